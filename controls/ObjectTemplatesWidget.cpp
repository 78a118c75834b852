// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ObjectTemplatesWidget.h"

#include <QWidget>

ObjectTemplatesWidget::ObjectTemplatesWidget(ECDocumentCanvasView* documentCanvasView)
    : m_documentCanvasView(documentCanvasView)
{
}
