// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

// Declares an editor whose text view exists only from buildContent() on, so the overrides that use
// it test the pointer first.
class PropertyEditorViewTextView;

// A multi-line plain text, written at every change; reads and writes by key path.
class TextValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    PropertyEditorViewTextView* textView() const { return m_textView; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

protected:
    void appearanceDidChange() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textDidChange();

    PropertyEditorViewTextView* m_textView = nullptr;
    // True while textDidChange() writes; valueInTargetDidChange() then returns without touching
    // the text.
    bool m_controlTextIsChanging = false;
    // True while valueInTargetDidChange() fills the view; textDidChange() then writes nothing.
    bool m_showingValue = false;
};
