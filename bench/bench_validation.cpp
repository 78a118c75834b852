// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and toolbar validation runs after every event: every action of the menu bar and every
// toolbar identifier, with 1,000 objects selected.
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/ResponderChain.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures one full validation pass over the menus and the toolbar of a document window with 1,000
// selected rectangles. It first sets up the application's shared state in a temporary folder
// (bundle path, user defaults and document controller), then the document and its selection, and
// takes it down in the opposite order after the loop. One iteration covers both the responder
// chain and the toolbar identifiers, so the time is their sum.
void validateMenusAndToolbarWith1000Selected(benchmark::State& state)
{
    // Declared first so that the folder is removed last, after the objects that use paths in it.
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral("bundle")));
    MyDocumentController::setMainBundlePath(home.filePath(QStringLiteral("bundle")));
    auto defaults = std::make_unique<UserDefaults>(home.filePath(QStringLiteral("defaults.ini")));
    // Only a plain pointer is handed over; the unique_ptr here stays the owner. That is why the
    // standard defaults are set back to null at the end, before the object is destroyed.
    UserDefaults::setStandard(defaults.get());
    auto controller = std::make_unique<MyDocumentController>();
    DocumentController::setSharedDocumentController(controller.get());

    auto* document = new MyDocument;
    controller->addDocument(document);
    document->makeWindowControllers();
    ECDocumentCanvasView* canvas = document->documentCanvasView();
    ECObjectsContainer* container = document->document()->primaryObjectsContainer();
    QList<ECBaseObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        auto* rect = new ECRectObject(container);
        // Rows of 40 at steps of 20: number 85 lies at x = 10 + 5 × 20 = 110 and y = 10 + 2 × 20 =
        // 50.
        rect->setPosition(QPointF(10 + (i % 40) * 20, 10 + (i / 40) * 20));
        rect->setScale(QSizeF(12, 12));
        container->addObject(rect);
        objects << rect;
    }
    // Selected in one call after the objects are added, so the selection changes once and not
    // 1,000 times.
    canvas->setSelectedObjects(objects);
    ECUndo::closeImplicitGroup(document->undoStack());
    ResponderChain* chain = document->mainWindow()->responderChain();
    const QStringList identifiers
        = { QStringLiteral("Delete"), QStringLiteral("Duplicate"),  QStringLiteral("Focus"), QStringLiteral("Combine"),
            QStringLiteral("Align"),  QStringLiteral("Distribute"), QStringLiteral("Undo"),  QStringLiteral("Redo") };
    for (auto _ : state) {
        chain->validateAll();
        for (const QString& identifier : identifiers)
            benchmark::DoNotOptimize(document->validateToolbarItem(identifier));
    }
    // The document is closed while its controller still exists, and the controller goes before the
    // defaults are withdrawn.
    document->close();
    controller.reset();
    UserDefaults::setStandard(nullptr);
}

} // namespace

BENCHMARK(validateMenusAndToolbarWith1000Selected)->Unit(benchmark::kMillisecond);
