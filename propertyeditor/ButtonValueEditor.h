// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseValueEditor.h"

class PropertyEditorViewButton;

// A command button: "Title", sending "Action" to "Target" with the button itself as the
// argument (its associatedValueEditor leads back here). It sits right of the label column
// when its title fits there, else it spans the row. With a "DisabledReason" the command
// cannot run on this system: the button stays disabled and tells why in its tool tip.
class ButtonValueEditor : public BaseValueEditor {
    Q_OBJECT

public:
    using BaseValueEditor::BaseValueEditor;

    static inline const QString DisabledReasonKey = QStringLiteral("DisabledReason");

    PropertyEditorViewButton* button() const { return m_button; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void setEnable(bool enable) override;
    void updateWithNewValueDescription(const QVariantMap& description) override;

private:
    void buttonPressed();
    void applyDisabledReason();

    PropertyEditorViewButton* m_button = nullptr;
};
