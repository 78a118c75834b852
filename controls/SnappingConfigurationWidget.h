// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"

#include "core/model/ECDocument.h"
#include "core/model/ECDocumentDelegate.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/KeyValueObservation.h"

#include <QCheckBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

// The snapping settings of an artboard: one check box per setting, written through to the
// artboard (an undo step each) and following changes made anywhere else. The popover
// closes when its artboard leaves the document or goes away.
class SnappingConfigurationWidget : public BaseFloatingWidget, public ECDocumentDelegate {
    Q_OBJECT
public:
    explicit SnappingConfigurationWidget(ECObjectsContainer* objectsContainer);
    ~SnappingConfigurationWidget() override;

    // The artboard properties the boxes stand for, in their order.
    static QStringList snappingKeys();

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    // The box of a key of snappingKeys(), or nullptr.
    QCheckBox* checkBoxForKey(const QString& key) const;

    // ECDocumentDelegate
    void documentDidRemoveObjectsContainer(ECDocument* document, ECObjectsContainer* container) override;

protected:
    friend class BaseFloatingWidget;
    void interfaceDidLoad() override;
    void widgetWillClose() override;

private:
    static void registerInterface();
    void bind();
    void unbind();

    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocument> m_document;
    QList<QPointer<QCheckBox>> m_checkBoxes;
    std::vector<KeyValueObservation> m_observations;
};
