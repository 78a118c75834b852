// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseValueEditor.h"

// A full-width headline in heavy type on the emphasised label background.
class HeadlineValueEditor : public BaseValueEditor {
    Q_OBJECT

public:
    using BaseValueEditor::BaseValueEditor;

    int requiredHeightForWidth(double width) const override;
    double ySpacingToPreviousElement() const override { return 8; }
    double ySpacingToNextElement() const override { return 8; }
    float leftAndRightSpacingFactor() const override { return 0.0f; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
