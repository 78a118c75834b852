// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/TypographySuggestionsSheet.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcTypographySuggestionsSheet, "emblara.sheets")

TypographySuggestionsSheet::TypographySuggestionsSheet(ECDocumentCanvasView* documentCanvasView)
    : m_documentCanvasView(documentCanvasView)
{
}

void TypographySuggestionsSheet::openAsSheetModalForWindow(QWidget* window)
{
    // A child of the window until released, so the window's tests and tools can see it.
    setParent(window);
    qCInfo(lcTypographySuggestionsSheet, "TypographySuggestionsSheet is not available yet");
    deleteLater();
}
