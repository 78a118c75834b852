// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/GridConfigurationWidget.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcGridConfigurationWidget, "emblara.popovers")

GridConfigurationWidget::GridConfigurationWidget(ECDocument* document, ECObjectsContainer* objectsContainer)
    : m_document(document)
    , m_objectsContainer(objectsContainer)
{
}

void GridConfigurationWidget::showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge)
{
    m_attachedToView = view;
    m_requestedSize = withSize;
    m_preferredEdge = andPreferredEdge;
    notAvailable(view);
}

void GridConfigurationWidget::showAtCursorPositionInView(QWidget* view)
{
    m_attachedToView = view;
    m_shownAtCursor = true;
    notAvailable(view);
}

void GridConfigurationWidget::notAvailable(QWidget* view)
{
    // A child of the anchor's window until released, so the window's tests and tools see it.
    setParent(view ? view->window() : nullptr);
    qCInfo(lcGridConfigurationWidget, "GridConfigurationWidget is not available yet");
    deleteLater();
}
