// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Document;
class ECDocumentCanvasView;
class QWidget;

// A window that shows one of the application's documents, as the panels in it see it: the
// document their actions go to and the canvas they work on.
class DocumentWindow {
public:
    // The window as a document window, nullptr for any other window.
    static DocumentWindow* of(QWidget* window);

    virtual Document* windowDocument() const = 0;
    virtual ECDocumentCanvasView* documentCanvasView() const = 0;

protected:
    ~DocumentWindow() = default;
};
