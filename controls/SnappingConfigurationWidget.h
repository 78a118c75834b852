// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/StandInPopover.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include "core/model/ECObjectsContainer.h"
#include <QWidget>

// The snapping settings of an artboard.
class SnappingConfigurationWidget : public StandInPopover {
    Q_OBJECT
public:
    explicit SnappingConfigurationWidget(ECObjectsContainer* objectsContainer);

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }

private:
    QPointer<ECObjectsContainer> m_objectsContainer;
};
