// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewTextField;

// A duration in seconds shown and typed as "mm:ss:SSS" (minutes, seconds, milliseconds).
class TimeValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    PropertyEditorViewTextField* stringField() const { return m_field; }

    static QString formatTime(double seconds);
    // nullopt unless the text is minutes:seconds:milliseconds.
    static std::optional<double> parseTime(const QString& text);

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

private:
    void controlTextDidChange();

    PropertyEditorViewTextField* m_field = nullptr;
    bool m_controlTextIsChanging = false;
};
