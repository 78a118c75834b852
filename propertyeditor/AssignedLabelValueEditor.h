// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/KeyValueObservation.h"
#include "propertyeditor/BaseTextDescriptionValueEditor.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class QMenu;
class VibrancyPopUpButton;

// The label assigned to an object, chosen from the artboard's labels; the last item asks for
// the labels sheet. The menu follows the labels' titles and icons as they change.
class AssignedLabelValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    static inline const QString LabelsEditRequestNotification
        = QStringLiteral("ECLabelsEditRequestInObjectsContainerNotification");
    // The tag of the "Edit labels…" item.
    static constexpr int EditLabelsTag = 1;
    // Item data of the pop-up: the tag and the represented label (nil for "No label").
    enum ItemRole {
        TagRole = Qt::UserRole + 1,
        RepresentedObjectRole,
    };

    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;
    ~AssignedLabelValueEditor() override;

    // "No label", then the container's labels (action data: the label); icons fit 14 × 14.
    // The caller owns the menu.
    static QMenu* labelsMenuInObjectsContainer(ECObjectsContainer* container, QWidget* parent = nullptr);

    VibrancyPopUpButton* popUpButton() const { return m_popUpButton; }
    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    QList<ECLabel*> observedLabels() const;

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;
    void teardown() override;

    void rebuildMenu();
    void addObserversToAllLabels();
    void removeLabelObservers();
    // The user chose the item at the index.
    void popUpChanged(int index);

private:
    VibrancyPopUpButton* m_popUpButton = nullptr;
    QPointer<ECObjectsContainer> m_objectsContainer;
    QList<QPointer<ECLabel>> m_observedLabels;
    std::vector<std::unique_ptr<KeyValueObservation>> m_labelObservations;
    KeyValueObservation m_containerObservation;
};
