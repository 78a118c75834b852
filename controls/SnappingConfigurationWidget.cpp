// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SnappingConfigurationWidget.h"

#include <QWidget>

SnappingConfigurationWidget::SnappingConfigurationWidget(ECObjectsContainer* objectsContainer)
    : m_objectsContainer(objectsContainer)
{
}
