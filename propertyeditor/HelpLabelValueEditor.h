// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseValueEditor.h"

class QLabel;

// A wrapping help text across the row ("LabelString", else the target's value), with an
// optional icon in a column on the left.
class HelpLabelValueEditor : public BaseValueEditor {
    Q_OBJECT

public:
    using BaseValueEditor::BaseValueEditor;

    QLabel* label() const { return m_label; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;

protected:
    void appearanceDidChange() override;

private:
    QString shownText() const;
    bool hasIcon() const;
    int textWidthForWidth(int width) const;
    int textHeightForWidth(int textWidth) const;

    QLabel* m_label = nullptr;
    QLabel* m_iconView = nullptr;
};
