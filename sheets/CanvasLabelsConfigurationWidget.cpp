// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/CanvasLabelsConfigurationWidget.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcCanvasLabelsConfigurationWidget, "emblara.popovers")

CanvasLabelsConfigurationWidget::CanvasLabelsConfigurationWidget(ECDocumentCanvasView* documentCanvasView, QWidget* windowForSheet)
    : m_documentCanvasView(documentCanvasView)
    , m_windowForSheet(windowForSheet)
{
}

void CanvasLabelsConfigurationWidget::showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge)
{
    m_attachedToView = view;
    m_requestedSize = withSize;
    m_preferredEdge = andPreferredEdge;
    notAvailable(view);
}

void CanvasLabelsConfigurationWidget::showAtCursorPositionInView(QWidget* view)
{
    m_attachedToView = view;
    m_shownAtCursor = true;
    notAvailable(view);
}

void CanvasLabelsConfigurationWidget::notAvailable(QWidget* view)
{
    // A child of the anchor's window until released, so the window's tests and tools see it.
    setParent(view ? view->window() : nullptr);
    qCInfo(lcCanvasLabelsConfigurationWidget, "CanvasLabelsConfigurationWidget is not available yet");
    deleteLater();
}
