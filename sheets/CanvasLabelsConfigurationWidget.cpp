// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/CanvasLabelsConfigurationWidget.h"

#include <QWidget>

CanvasLabelsConfigurationWidget::CanvasLabelsConfigurationWidget(ECDocumentCanvasView* documentCanvasView, QWidget* windowForSheet)
    : m_documentCanvasView(documentCanvasView)
    , m_windowForSheet(windowForSheet)
{
}
