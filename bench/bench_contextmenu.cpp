// SPDX-License-Identifier: GPL-3.0-or-later
// The objects context menu: building it whole for a text object with three filters, and
// opening one suggestions submenu with its 15 previews at scale 2.
#include "BenchDocumentWindow.h"
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "controls/FilterMenuBuilder.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "panels/ObjectsOptionsMenuBuilder.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures the objects context menu on a document window holding one selected text object. The
// struct adds the text, up to three filters and the selection to the window set up by its base,
// and each benchmark makes one before its timed loop. One benchmark builds the whole menu anew in
// each iteration; the other builds a single suggestions submenu and then repeats only the signal
// that announces its opening.
struct MenuBenchDocument : BenchDocumentWindow {
    ECTextObject* text = nullptr;

    MenuBenchDocument()
    {
        ECObjectsContainer* container = document->document()->primaryObjectsContainer();
        text = new ECTextObject(container);
        text->setPosition(QPointF(100, 100));
        text->setScale(QSizeF(160, 60));
        container->addObject(text);
        int added = 0;
        // Takes the first three classes that yield a filter. A class for which none is created is
        // passed over and does not count towards the three.
        for (const QString& className : ECBaseFilter::filterClassesForObjects({ text })) {
            if (added == 3)
                break;
            if (ECBaseFilter* filter = ECBaseFilter::createFilterOfClass(className)) {
                text->addNewlyCreatedFilterAndInsertWhereAppropriate(filter);
                ++added;
            }
        }
        document->documentCanvasView()->setSelectedObjects({ text });
        // Closes the undo group that the edits above may have opened, so that the setup does not
        // stay open while the benchmarks run.
        ECUndo::closeImplicitGroup(document->undoStack());
    }
};

void buildObjectsMenuForTextWithThreeFilters(benchmark::State& state)
{
    MenuBenchDocument bench;
    ECDocumentCanvasView* canvas = bench.document->documentCanvasView();
    for (auto _ : state) {
        auto* builder = new ObjectsOptionsMenuBuilder(canvas, nullptr, bench.document->mainWindow());
        QMenu* menu = builder->menuForSelectedObjects({ bench.text }, { bench.text }, 2.0);
        // Building can leave jobs on the global pool and events in the queue. They are finished
        // off the clock and before the menu is deleted, so that they neither count in this build
        // nor run into the next one.
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        delete menu;
        state.ResumeTiming();
    }
}

void openSuggestionsSubmenuWith15PreviewsAtScale2(benchmark::State& state)
{
    MenuBenchDocument bench;
    // The first class with 15 suggestions for the text.
    QString className;
    for (const QString& candidate : ECBaseFilter::filterClassesForObjects({ bench.text })) {
        // Asks for at most 15, so a full list has exactly 15. The filters belong to the caller and
        // are deleted once counted; only the class name is kept.
        const QList<ECBaseFilter*> suggestions = ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(
            candidate, bench.text->objectsContainer(), 15);
        const bool full = suggestions.size() == 15;
        qDeleteAll(suggestions);
        if (full) {
            className = candidate;
            break;
        }
    }
    // Without a full class there would be fewer previews than the benchmark's name promises, so it
    // is skipped with an error.
    if (className.isEmpty()) {
        state.SkipWithError("no filter class with 15 suggestions");
        return;
    }
    std::unique_ptr<QMenu> menu(FilterMenuBuilder::suggestionsSubMenuForFilterClass(
        className, { bench.text }, nullptr, nullptr, 2.0, QColorSpace(QColorSpace::SRgb)));
    // Emitting the signal runs whatever is connected to it without showing a popup. The iterations
    // share one menu.
    for (auto _ : state)
        emit menu->aboutToShow();
    // The class depends on which one came first with 15 suggestions, so the result names it.
    state.SetLabel(className.toStdString());
}

} // namespace

BENCHMARK(buildObjectsMenuForTextWithThreeFilters)->Unit(benchmark::kMillisecond);
BENCHMARK(openSuggestionsSubmenuWith15PreviewsAtScale2)->Unit(benchmark::kMillisecond);
