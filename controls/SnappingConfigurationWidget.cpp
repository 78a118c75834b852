// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SnappingConfigurationWidget.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcSnappingConfigurationWidget, "emblara.popovers")

SnappingConfigurationWidget::SnappingConfigurationWidget(ECObjectsContainer* objectsContainer)
    : m_objectsContainer(objectsContainer)
{
}

void SnappingConfigurationWidget::showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge)
{
    m_attachedToView = view;
    m_requestedSize = withSize;
    m_preferredEdge = andPreferredEdge;
    notAvailable(view);
}

void SnappingConfigurationWidget::showAtCursorPositionInView(QWidget* view)
{
    m_attachedToView = view;
    m_shownAtCursor = true;
    notAvailable(view);
}

void SnappingConfigurationWidget::notAvailable(QWidget* view)
{
    // A child of the anchor's window until released, so the window's tests and tools see it.
    setParent(view ? view->window() : nullptr);
    qCInfo(lcSnappingConfigurationWidget, "SnappingConfigurationWidget is not available yet");
    deleteLater();
}
