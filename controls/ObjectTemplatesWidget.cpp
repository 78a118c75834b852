// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ObjectTemplatesWidget.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcObjectTemplatesWidget, "emblara.popovers")

ObjectTemplatesWidget::ObjectTemplatesWidget(ECDocumentCanvasView* documentCanvasView)
    : m_documentCanvasView(documentCanvasView)
{
}

void ObjectTemplatesWidget::showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge)
{
    m_attachedToView = view;
    m_requestedSize = withSize;
    m_preferredEdge = andPreferredEdge;
    notAvailable(view);
}

void ObjectTemplatesWidget::showAtCursorPositionInView(QWidget* view)
{
    m_attachedToView = view;
    m_shownAtCursor = true;
    notAvailable(view);
}

void ObjectTemplatesWidget::notAvailable(QWidget* view)
{
    // A child of the anchor's window until released, so the window's tests and tools see it.
    setParent(view ? view->window() : nullptr);
    qCInfo(lcObjectTemplatesWidget, "ObjectTemplatesWidget is not available yet");
    deleteLater();
}
