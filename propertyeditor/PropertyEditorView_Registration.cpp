// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PropertyEditorView.h"

#include "propertyeditor/AssignedLabelValueEditor.h"
#include "propertyeditor/BoolValueEditor.h"
#include "propertyeditor/ButtonValueEditor.h"
#include "propertyeditor/ColorHandleValueEditor.h"
#include "propertyeditor/ColorValueEditor.h"
#include "propertyeditor/EmbeddedSubViewValueEditor.h"
#include "propertyeditor/EnterSingleObjectsToolsModeValueEditor.h"
#include "propertyeditor/GroupValueEditor.h"
#include "propertyeditor/HeadlineValueEditor.h"
#include "propertyeditor/HelpLabelValueEditor.h"
#include "propertyeditor/LabelValueEditor.h"
#include "propertyeditor/NormalValueEditor.h"
#include "propertyeditor/NumberValueEditor.h"
#include "propertyeditor/ObjectRelationValueEditor.h"
#include "propertyeditor/PointValueEditor.h"
#include "propertyeditor/PopUpValueEditor.h"
#include "propertyeditor/RectValueEditor.h"
#include "propertyeditor/SelectObjectValueEditor.h"
#include "propertyeditor/SliderValueEditor.h"
#include "propertyeditor/StringValueEditor.h"
#include "propertyeditor/TextValueEditor.h"
#include "propertyeditor/TimeValueEditor.h"
#include "propertyeditor/VectorValueEditor.h"

// Registered from here rather than from each editor's own file: the application is a
// static library, and a file nothing refers to would be left out of the link.
void PropertyEditorView::registerValueEditorClasses()
{
    // The lambda runs while the local static is initialised, so registration happens on the first
    // call and later calls skip it. The language makes this initialisation thread-safe: a
    // concurrent caller waits until the whole list is done.
    static const bool registered = [] {
        // Each editor is passed as a template argument, so adding one takes both its include above
        // and a line here. Without the line, this function does not register the class, and a
        // description that names it cannot rely on this list.
        BaseValueEditor::registerEditorClass<SliderValueEditor>();
        BaseValueEditor::registerEditorClass<NumberValueEditor>();
        BaseValueEditor::registerEditorClass<TimeValueEditor>();
        BaseValueEditor::registerEditorClass<PointValueEditor>();
        // Shared bases such as NumberFieldsValueEditor, from which this editor derives, have no
        // line of their own; the list holds the editors built on them.
        BaseValueEditor::registerEditorClass<RectValueEditor>();
        BaseValueEditor::registerEditorClass<VectorValueEditor>();
        BaseValueEditor::registerEditorClass<NormalValueEditor>();
        BaseValueEditor::registerEditorClass<PopUpValueEditor>();
        BaseValueEditor::registerEditorClass<BoolValueEditor>();
        BaseValueEditor::registerEditorClass<StringValueEditor>();
        BaseValueEditor::registerEditorClass<TextValueEditor>();
        BaseValueEditor::registerEditorClass<LabelValueEditor>();
        BaseValueEditor::registerEditorClass<HelpLabelValueEditor>();
        BaseValueEditor::registerEditorClass<HeadlineValueEditor>();
        BaseValueEditor::registerEditorClass<ButtonValueEditor>();
        BaseValueEditor::registerEditorClass<EnterSingleObjectsToolsModeValueEditor>();
        BaseValueEditor::registerEditorClass<GroupValueEditor>();
        BaseValueEditor::registerEditorClass<EmbeddedSubViewValueEditor>();
        BaseValueEditor::registerEditorClass<AssignedLabelValueEditor>();
        BaseValueEditor::registerEditorClass<ColorValueEditor>();
        BaseValueEditor::registerEditorClass<ColorHandleValueEditor>();
        BaseValueEditor::registerEditorClass<SelectObjectValueEditor>();
        BaseValueEditor::registerEditorClass<ObjectRelationValueEditor>();
        // The result carries no information; it only gives the static a value to be initialised
        // with.
        return true;
    }();
    // The variable is never read, which would otherwise raise a compiler warning.
    Q_UNUSED(registered);
}
