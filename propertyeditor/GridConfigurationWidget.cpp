// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/GridConfigurationWidget.h"

#include <QWidget>

GridConfigurationWidget::GridConfigurationWidget(ECDocument* document, ECObjectsContainer* objectsContainer)
    : m_document(document)
    , m_objectsContainer(objectsContainer)
{
}
