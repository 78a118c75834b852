// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PropertyEditorViewButton.h"

#include "propertyeditor/BaseValueEditor.h"

// Keeps the owning editor in a weak QWidget pointer and casts it back on reading, giving null once
// the editor is destroyed.
BaseValueEditor* PropertyEditorViewButton::associatedValueEditor() const
{
    return qobject_cast<BaseValueEditor*>(m_associatedValueEditor.data());
}

void PropertyEditorViewButton::setAssociatedValueEditor(BaseValueEditor* editor) { m_associatedValueEditor = editor; }
