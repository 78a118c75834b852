// SPDX-License-Identifier: GPL-3.0-or-later
// The startup window's thumbnails: the nine samples and the presets rendered through the
// section query (in parallel) against the same renders one after another.
#include "app/MyDocumentController.h"
#include "app/startup/StartupWindowControllerSections.h"
#include "core/model/ECDocument.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Compares rendering the startup window's thumbnails through a section's query on a thread pool
// with rendering them one by one. Each iteration makes two sets of items, one for each way, so
// that neither finds thumbnails made by the other. The benchmark's own timer runs only around the
// query, and separate stopwatches add up both times for the counters.
QList<StartupWindowDocumentPointer> makeItems()
{
    QList<StartupWindowDocumentPointer> items;
    const QDir samples(QDir(MyDocumentController::mainBundlePath()).filePath(QStringLiteral("SamplesEmblara")));
    for (const QString& name : samples.entryList({ QStringLiteral("*.emblara") }, QDir::Files))
        items << makeStartupWindowDocument(new StartupWindowControllerSectionSampleDocument(samples.filePath(name)));
    for (const QString& className : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses())
        items << makeStartupWindowDocument(new StartupWindowControllerSectionPresetDocument(
            ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className)));
    return items;
}

void BM_StartupWindowThumbnails(benchmark::State& state)
{
    // One pool serves the iterations, so its threads can be used again instead of being started
    // for each query.
    QThreadPool pool;
    double parallel = 0;
    double serial = 0;
    qint64 count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<StartupWindowDocumentPointer> items = makeItems();
        count = items.size();
        StartupWindowControllerSection section;
        section.setThreadPool(&pool);
        section.setContentsScale(2.0f);
        auto* sub = new StartupWindowControllerSubSection;
        for (const auto& item : items)
            sub->addDocument(item);
        section.addSubSection(sub);
        QEventLoop loop;
        QObject::connect(&section, &StartupWindowControllerSection::thumbnailQueryFinished, &loop, &QEventLoop::quit);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        section.startQueryingImages();
        // Returns when the section signals that the query has finished. Until then the loop keeps
        // handling this thread's events.
        loop.exec();
        parallel += timer.elapsed() / 1000.0;

        state.PauseTiming();
        QList<StartupWindowDocumentPointer> again = makeItems();
        // Preparation is done before the stopwatch restarts, so the serial figure covers only the
        // generating calls.
        for (const auto& item : again)
            item->prepareThumbnailGeneration();
        timer.restart();
        // Uses the same scale of 2 as the section, so that the two ways render at equal density.
        for (const auto& item : again)
            item->generateThumbnailWithSize(QSizeF(174, 134), 2.0f, QColorSpace());
        serial += timer.elapsed() / 1000.0;
        // The timer is paused from the end of the query up to here and must run again before the
        // loop goes on.
        state.ResumeTiming();
    }
    // The stopwatch sums cover the whole loop, so they are divided by the iterations to give
    // seconds for one pass.
    const double n = double(state.iterations());
    state.counters["items"] = double(count);
    state.counters["parallel_s"] = parallel / n;
    state.counters["serial_s"] = serial / n;
    // The ratio of the sums equals the ratio of the averages: 6 s serial against 1.5 s parallel
    // gives 4. A parallel time of zero gives 0 instead of a division by zero.
    state.counters["speedup"] = parallel > 0 ? serial / parallel : 0;
}
BENCHMARK(BM_StartupWindowThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
