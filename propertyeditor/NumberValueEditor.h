// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseSingleFieldValueEditor.h"

// A number in the target's own units (no conversion; the usage only picks the format),
// written as a double when the typed edit is committed.
class NumberValueEditor : public BaseSingleFieldValueEditor {
    Q_OBJECT

public:
    using BaseSingleFieldValueEditor::BaseSingleFieldValueEditor;

    void buildContent() override;
    void valueInTargetDidChange() override;

private:
    void controlTextDidChange();

    bool m_controlTextIsChanging = false;
};
