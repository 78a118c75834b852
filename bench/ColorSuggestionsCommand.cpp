// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorSuggestionsCommand.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/suggest/ECObjectsContainerColorDesignSuggestionGenerator.h"
#include "core/support/KTRandomHelper.h"
#include "design/ColorSuggestionsSheetSuggestionsCollectionView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

// Fills a board with 200 shapes from a fixed seed, waits for a generator to make colour
// suggestions, then shows them in a grid. Nine runs rewrite one colour cluster and time two ways
// of rendering the tiles, keeping each figure in its own list for the medians. Waiter is the link
// between generator and command: its flag ends the event loop that the command spins, and only
// then are the suggestions read.
struct Waiter : ECObjectsContainerColorDesignSuggestionGeneratorDelegate {
    bool ready = false;
    void designSuggestionGeneratorDelegateDidRegenerateAllSuggestions(
        ECObjectsContainerColorDesignSuggestionGenerator*) override
    {
        ready = true;
    }
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper of the two middle values; the nine runs here give
    // index 4, the true middle. An empty list gives 0.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

bool isColorSuggestionsCommand(const QStringList& arguments)
{
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("color-suggestions");
}

int runColorSuggestionsCommand(const QStringList&)
{
    KTRandomHelper::seed(1);
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* board = document->primaryObjectsContainer();
    board->setSize({ 800, 600 });
    const QList<QColor> palette { QColor(40, 80, 200),  QColor(60, 110, 230), QColor(230, 120, 40),
                                  QColor(240, 200, 60), QColor(20, 20, 20),   QColor(160, 60, 180) };
    for (int i = 0; i < 200; ++i) {
        // The steps wrap inside the board, so x stays within 40 to 759 and y within 40 to 559. For
        // i = 20, 740 % 720 and 1060 % 520 both leave 20, which gives (60, 60).
        const QPointF at(40 + (i * 37) % 720, 40 + (i * 53) % 520);
        ECBaseObject* object = i % 2
            ? static_cast<ECBaseObject*>(ECDrawingBuilder::place<ECEllipseObject>(board, at, { 60, 40 }))
            : static_cast<ECBaseObject*>(ECDrawingBuilder::place<ECRectObject>(board, at, { 50, 50 }));
        if (i % 10 == 0)
            ECDrawingBuilder::gradient(object, { { 0, palette[i % 6] }, { 1, palette[(i + 1) % 6] } });
        else
            ECDrawingBuilder::fill(object, palette[i % 6]);
    }
    // Declared before the generator that holds its address, so it is destroyed after it.
    Waiter waiter;
    ECObjectsContainerColorDesignSuggestionGenerator generator(document.get(), board, &waiter);
    generator.start();
    while (!waiter.ready)
        QCoreApplication::processEvents();

    QScrollArea area;
    area.setWidgetResizable(false);
    auto* grid = new ColorSuggestionsSheetSuggestionsCollectionView;
    area.setWidget(grid);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(1200, 800);
    area.show();
    grid->setProposedSuggestionViewWidth(400);
    grid->setSuggestions(generator.suggestions());

    QList<double> live, serial;
    auto* cluster = generator.adjustableColors().first();
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The clock is already running, so the live figure includes rewriting the cluster. The
        // serial pass rewrites before its restart and therefore times rendering alone.
        cluster->setAdjustedAndSimilarColor(0.1f * float(run % 10), 0.5f, 0.7f, 1);
        grid->renderSuggestionViewsWithLiveChangesIfFastEnough(true);
        live.append(timer.nsecsElapsed() / 1e6);
        // The peer renders the same change, one tile after the other.
        cluster->setAdjustedAndSimilarColor(0.05f + 0.1f * float(run % 10), 0.6f, 0.4f, 1);
        timer.restart();
        for (auto* tile : grid->suggestionViews())
            tile->renderAndCacheImageWithResolutionFactor(1.0f, tile->rectForPreviewImage());
        serial.append(timer.nsecsElapsed() / 1e6);
    }
    QTextStream out(stdout);
    const QImage sample = grid->suggestionViews().first()->cachedImage();
    out << "color suggestions: " << grid->suggestionViews().size() << " tiles of "
        << grid->suggestionViews().first()->width() << " points (" << sample.width() << " x " << sample.height()
        << " pixels), 200 objects\n";
    out << "live update (rewrite one cluster, render all tiles in parallel): median " << median(live)
        << " ms (budget 200 ms)\n";
    // A ratio below 1 means the live update was quicker: 40 ms against 160 ms prints 0.25. The
    // lower bound keeps the divisor above zero.
    out << "same tiles rendered one by one: median " << median(serial) << " ms; ratio "
        << median(live) / std::max(median(serial), 1e-9) << "\n";
    // The grid lets go of the suggestions while the generator and the document still exist.
    grid->setSuggestions({});
    document->teardown();
    return 0;
}
