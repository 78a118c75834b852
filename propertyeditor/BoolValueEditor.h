// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class QCheckBox;

// A check box; the description takes all of the row but the last 48 points.
class BoolValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    QCheckBox* checkBoxButton() const { return m_checkBox; }

    int textDescriptionWidthForWidth(int width) const override { return width - 48; }
    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

    void checkBoxButtonChanged();

protected:
    void appearanceDidChange() override;

private:
    void updateCheckBoxEdge();

    QCheckBox* m_checkBox = nullptr;
};
