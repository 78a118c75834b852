// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class VibrancyPopUpButton;

// A choice from a menu: titles ("---" a separator), tags, represented objects, icons and
// command items, all taken by the same index. A number value selects by tag, any other by
// represented object (strings and numbers by value, objects by identity).
class PopUpValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    enum ItemRole {
        TagRole = Qt::UserRole + 1,
        RepresentedObjectRole,
        HasRepresentedObjectRole,
    };

    VibrancyPopUpButton* popUpButton() const { return m_popUpButton; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

    // The user chose the item at the index (also the current one again).
    void popUpChanged(int index);

private:
    VibrancyPopUpButton* m_popUpButton = nullptr;
    qint64 m_currentlySelectedTag = -1;
    int m_shownIndex = -1;
    QVariant m_currentlySelectedRepresentedObject;
};
