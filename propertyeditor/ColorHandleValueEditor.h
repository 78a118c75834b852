// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerControlView.h"
#include "propertyeditor/BaseTextDescriptionValueEditor.h"

#include <QPointer>

class ECColorHandle;

// A document colour edited in place through the target's own colour handle: the colour
// control changes the handle, so nothing is written to the target. Each change is passed
// on to additional targets as the colour's string form.
class ColorHandleValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    ColorPickerControlView* colorPickerControlView() const { return m_colorPickerControlView; }
    ECColorHandle* colorHandle() const;

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

    Q_INVOKABLE void colorPickerControlDidChange(QObject* sender);

private:
    QPointer<ColorPickerControlView> m_colorPickerControlView;
    bool m_isCallingAdditionalTargets = false;
};
