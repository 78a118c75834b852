// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/ButtonValueEditor.h"

// The button that puts "ObjectForToolsMode" into single-object tool mode; the panel gives it
// the target and action.
class EnterSingleObjectsToolsModeValueEditor : public ButtonValueEditor {
    Q_OBJECT

public:
    using ButtonValueEditor::ButtonValueEditor;
};
