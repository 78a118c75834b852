// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class QLabel;

// Read-only centred text: "LabelString", else the target's value, followed as it changes.
class LabelValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    QLabel* label() const { return m_label; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;

protected:
    void appearanceDidChange() override;

private:
    QString shownText() const;
    int valueTextHeightForWidth(int width) const;

    QLabel* m_label = nullptr;
};
