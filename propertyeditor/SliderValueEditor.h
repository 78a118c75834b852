// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewSlider;
class PropertyEditorViewTextField;

// A slider over "MinValue".."MaxValue" with a number field; a range within 0..1 shows as a
// whole percentage, "RoundValue" keeps whole numbers. Reads and writes by key path.
class SliderValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    PropertyEditorViewSlider* slider() const { return m_slider; }
    PropertyEditorViewTextField* sliderValueTextField() const { return m_field; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;
    QWidget* controlForKeyViewChain() const override;
    void teardown() override;

    void sliderChanged();
    void updateValue();
    void updateSliderValue();

private:
    void controlTextDidChange();

    PropertyEditorViewSlider* m_slider = nullptr;
    PropertyEditorViewTextField* m_field = nullptr;
    bool m_roundValue = false;
    bool m_percentageValue = false;
    bool m_controlTextIsChanging = false;
};
