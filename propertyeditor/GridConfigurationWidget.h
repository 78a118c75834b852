// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/StandInPopover.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include <QWidget>

// The smart grid settings of an artboard.
class GridConfigurationWidget : public StandInPopover {
    Q_OBJECT
public:
    GridConfigurationWidget(ECDocument* document, ECObjectsContainer* objectsContainer);

    ECDocument* document() const { return m_document; }
    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }

private:
    QPointer<ECDocument> m_document;
    QPointer<ECObjectsContainer> m_objectsContainer;
};
