// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlainDocumentWindow.h"

#include "app/MainMenu.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "platform/appkit/Document.h"
#include "platform/appkit/ResponderChain.h"
#include "platform/appkit/WindowUpdateTimer.h"
#include "platform/foundation/UserDefaults.h"

#include <QUndoStack>

// Assembles a document window from a canvas, a responder chain behind the menu bar and an update
// timer. The owner goes to the chain, and its undo stack to the timer, whose signals then validate
// the chain and repaint the canvas. The model document comes separately through setDocument() and
// is kept by the canvas alone. teardown() takes both apart: the canvas is torn down and the chain
// lets go of the owner.
PlainDocumentWindow::PlainDocumentWindow(Document* owner)
{
    resize(1000, 720);
    m_canvas = new ECDocumentCanvasView(this);
    setCentralWidget(m_canvas);
    m_chain = new ResponderChain(this);
    m_chain->setDocument(owner);
    MainMenu::install(this, m_chain);
    m_updateTimer = new WindowUpdateTimer(this);
    if (owner)
        m_updateTimer->watchUndoStack(owner->undoStack());
    connect(m_updateTimer, &WindowUpdateTimer::validationRequested, m_chain, &ResponderChain::validateAll);
    connect(m_updateTimer, &WindowUpdateTimer::updateRequested, m_canvas, qOverload<>(&QWidget::update));
}

PlainDocumentWindow::~PlainDocumentWindow() = default;

void PlainDocumentWindow::setDocument(ECDocument* document) { m_canvas->setDocument(document); }

ECDocument* PlainDocumentWindow::document() const { return m_canvas->document(); }

QString PlainDocumentWindow::positionsKey(const QString& fileName)
{
    // A document whose name really is "Untitled" shares its key with those that have no name.
    return QStringLiteral("DocumentWindowFrame %1").arg(fileName.isEmpty() ? QStringLiteral("Untitled") : fileName);
}

void PlainDocumentWindow::restorePositionsWithFileName(const QString& fileName)
{
    const QByteArray geometry = UserDefaults::standard()->value(positionsKey(fileName)).toByteArray();
    // With nothing stored the array is empty and the window keeps its present frame, at first the
    // constructor's 1000 x 720.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void PlainDocumentWindow::savePositionsWithFileName(const QString& fileName) const
{
    UserDefaults::standard()->setValue(positionsKey(fileName), saveGeometry());
}

void PlainDocumentWindow::canvasZoomSizeToFit() { m_canvas->canvasZoomSizeToFit(); }

void PlainDocumentWindow::setAutoAdjustZoomSizeToFitIfViewIsResized(bool flag)
{
    m_canvas->setAutoAdjustZoomSizeToFitIfViewIsResized(flag);
}

void PlainDocumentWindow::canvasCenter() { m_canvas->canvasCenter(); }

void PlainDocumentWindow::updateTouchBarItemStates() { m_updateTimer->scheduleUpdate(); }

void PlainDocumentWindow::documentIsDoneLoadingMainWindow()
{
    // Set before the validation, so whatever asks isDoneLoading() during it gets true.
    m_doneLoading = true;
    m_chain->validateAll();
}

void PlainDocumentWindow::teardown()
{
    m_canvas->teardown();
    m_chain->setDocument(nullptr);
}
