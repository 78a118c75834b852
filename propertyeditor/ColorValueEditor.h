// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class ColorWell;

// A plain colour (not a document colour) in a colour well that joins the shared colour
// dialog.
class ColorValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    ColorWell* colorWell() const { return m_colorWell; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;
    void propertyEditorViewDidBecomeVisible() override;

    void colorWellChanged();

private:
    // With the shared dialog open, this well becomes the one it edits.
    void joinVisibleColorDialog();

    ColorWell* m_colorWell = nullptr;
    bool m_isShowingValue = false;
};
