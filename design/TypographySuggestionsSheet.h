// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include "core/canvas/ECDocumentCanvasView.h"
#include <QWidget>

// Suggests fonts for the text objects of the canvas's artboard.
class TypographySuggestionsSheet : public QObject {
    Q_OBJECT
public:
    TypographySuggestionsSheet(ECDocumentCanvasView* documentCanvasView);

    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }

    // Opens window-modal on the window; until the sheet is built it only says so.
    void openAsSheetModalForWindow(QWidget* window);

private:
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
};
