// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>

// Joins two kinds of document in one window: the owning Document, given once to the constructor
// for actions and undo, and the ECDocument that the canvas shows, which setDocument() can replace.
class Document;
class ECDocument;
class ECDocumentCanvasView;
class ResponderChain;
class WindowUpdateTimer;

// A document's window: the menu bar and the document's canvas.
class PlainDocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    // The owner may be null; then no undo stack is watched.
    explicit PlainDocumentWindow(Document* owner);
    ~PlainDocumentWindow() override;

    void setDocument(ECDocument* document);
    ECDocument* document() const;
    ECDocumentCanvasView* canvasView() const { return m_canvas; }
    ResponderChain* responderChain() const { return m_chain; }

    // The window frame kept per file name (untitled documents share one).
    void restorePositionsWithFileName(const QString& fileName);
    void savePositionsWithFileName(const QString& fileName) const;
    static QString positionsKey(const QString& fileName);

    void canvasZoomSizeToFit();
    void canvasCenter();
    void setAutoAdjustZoomSizeToFitIfViewIsResized(bool flag);
    void updateTouchBarItemStates();
    void documentIsDoneLoadingMainWindow();
    bool isDoneLoading() const { return m_doneLoading; }
    void teardown();

private:
    // The canvas, chain and timer are made in the constructor with the window as parent, so Qt
    // deletes them with it.
    ECDocumentCanvasView* m_canvas = nullptr;
    ResponderChain* m_chain = nullptr;
    WindowUpdateTimer* m_updateTimer = nullptr;
    bool m_doneLoading = false;
};
