// SPDX-License-Identifier: GPL-3.0-or-later
#include "TypographyCommand.h"

#include "core/model/ECDocument.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGenerator.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Times typography generation in two stages and prints the figures. The first stage makes designs
// from a fixed name, initials and tagline; the second makes filter variants of the first design
// that the last run of the first stage delivered, so it cannot start without a result. In both
// stages a run builds a fresh generator, starts it, processes events until the completion handler
// sets a flag, notes the total time and the longest slice, and then tears the generator down.
constexpr int kRuns = 5;

// The list is taken by value, so sorting leaves the caller's list in run order, which the "first
// run" figures depend on. Five values give index 2, the middle one; an even count gives the upper
// of the two middle values, and an empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

// Index 0 holds the program's own name, so the command word is at index 1; the size check must
// come before at(1).
bool isTypographyCommand(const QStringList& arguments)
{
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("typography");
}

int runTypographyCommand(const QStringList&)
{
    ECDocument::initTempPath();
    ECObjectsContainerNameTypographySuggestionsGeneratorInput input;
    input.nameComponent()->appendString(QStringLiteral("Nordlichthof"));
    input.initialsComponent()->appendString(QStringLiteral("NH"));
    input.taglineComponent()->appendString(QStringLiteral("Coffee Roasters Bern"));

    // The first run also loads fonts and warms caches; it counts like the others.
    QList<double> totals;
    QList<double> slices;
    QList<ECTypographyResultPtr> results;
    for (int run = 0; run < kRuns; ++run) {
        ECObjectsContainerNameTypographySuggestionsGenerator generator(&input);
        bool done = false;
        QElapsedTimer timer;
        timer.start();
        generator.generateWithCompletionHandler([&](const QList<ECTypographyResultPtr>& delivered) {
            results = delivered;
            done = true;
        });
        // Events have to be processed while waiting: generation works in slices on this same
        // thread, and a blocking wait would keep them from running.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        // Nanoseconds divided by 1e6 keep the fraction of a millisecond: 1,234,500,000 ns becomes
        // 1234.5.
        totals << timer.nsecsElapsed() / 1e6;
        slices << double(generator.longestSliceMilliseconds());
        std::printf("typography run %d: %.1f ms, longest main-thread slice %lld ms, %d designs\n", run + 1,
                    totals.last(), generator.longestSliceMilliseconds(), int(results.size()));
        generator.teardown();
    }
    // Must come before the second stage, which calls results.first().
    if (results.isEmpty()) {
        std::fprintf(stderr, "emblara-bench: no typography designs were made (no fonts?)\n");
        return 1;
    }
    std::printf("typography all designs: %.1f ms median, %.1f ms first run (target 1500 ms)\n", median(totals),
                totals.first());
    std::printf("typography longest main-thread slice: %.0f ms worst of %d runs (target at most 50 ms)\n",
                *std::max_element(slices.begin(), slices.end()), kRuns);

    QList<double> variantTotals;
    QList<double> variantSlices;
    int variantCount = 0;
    for (int run = 0; run < kRuns; ++run) {
        ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager manager(results.first());
        bool done = false;
        QElapsedTimer timer;
        timer.start();
        manager.generateWithCompletionHandler([&](const QList<ECTypographyResultPtr>& variants) {
            variantCount = int(variants.size());
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        // The variants are timed in the same way, from just before the start until the handler has
        // run, without the teardown.
        variantTotals << timer.nsecsElapsed() / 1e6;
        variantSlices << double(manager.longestSliceMilliseconds());
        manager.teardown();
    }
    std::printf("typography filter variants of \"%s\": %.1f ms median, %.1f ms first run, %d variants, longest slice "
                "%.0f ms (target 500 ms)\n",
                qPrintable(results.first()->categoryName()), median(variantTotals), variantTotals.first(), variantCount,
                *std::max_element(variantSlices.begin(), variantSlices.end()));
    return 0;
}
