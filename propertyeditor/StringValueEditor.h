// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseSingleFieldValueEditor.h"

// A one-line string, written at every keystroke.
class StringValueEditor : public BaseSingleFieldValueEditor {
    Q_OBJECT

public:
    using BaseSingleFieldValueEditor::BaseSingleFieldValueEditor;

    void buildContent() override;
    void valueInTargetDidChange() override;
};
