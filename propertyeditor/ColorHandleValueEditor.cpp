// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/ColorHandleValueEditor.h"

#include "controls/colorpicker/ColorPickerControlView.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/KeyValueCoding.h"
#include "propertyeditor/PropertyEditorView.h"

#include <algorithm>

namespace K = ECValueDescriptionKeys;

// Puts the colour handle found at the target's key path into a colour picker control and takes the
// control's action back in colorPickerControlDidChange(). From there the colour goes out to the
// view's additional targets only, guarded by a flag against calls that come back during that
// round. A value that is no colour handle gives null here, and the change handler then does
// nothing.
ECColorHandle* ColorHandleValueEditor::colorHandle() const
{
    return qobject_cast<ECColorHandle*>(objectFromVariant(targetValue(true)));
}

void ColorHandleValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_colorPickerControlView = new ColorPickerControlView(QRect(0, 0, 40, 24), colorHandle(), this);
    // A description without this key reads as false, so canvas colours are offered by default.
    m_colorPickerControlView->setShowColorsFromCanvasIfPossible(
        !valueDescription().value(K::DisableColorsFromCanvas).toBool());
    m_colorPickerControlView->setTarget(this);
    // The control calls back by this name, so the string has to follow the invokable method when
    // that is renamed.
    m_colorPickerControlView->setAction(QStringLiteral("colorPickerControlDidChange:"));
    m_colorPickerControlView->setEnabled(currentlyEnabled());
    m_colorPickerControlView->show();
}

void ColorHandleValueEditor::valueInTargetDidChange()
{
    // The target may hand out another handle at the key path.
    if (m_colorPickerControlView)
        m_colorPickerControlView->setColorHandle(colorHandle());
}

void ColorHandleValueEditor::colorPickerControlDidChange(QObject*)
{
    // Writing to an additional target can change the shared colour again and call back here.
    if (m_isCallingAdditionalTargets || isTornDown())
        return;
    PropertyEditorView* view = propertyEditorView();
    ECColorHandle* handle = m_colorPickerControlView ? m_colorPickerControlView->colorHandle() : nullptr;
    if (!view || !handle || view->additionalValueTargets().isEmpty())
        return;
    // The flag is set and cleared by hand. A return added between the two lines would leave it set
    // and block all later changes.
    m_isCallingAdditionalTargets = true;
    // The invalid variant means that there is no delta: the additional targets get the colour
    // string itself.
    view->changeForAdditionalValueTargetsValueForKey(valueTargetKey(), handle->colorString(), QVariant());
    m_isCallingAdditionalTargets = false;
}

void ColorHandleValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_colorPickerControlView)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    // In a row of the minimum height, 28, the control starts at 14 - 12 = 2 and ends at 26. The
    // width stops at 0 when the label column takes the whole row.
    m_colorPickerControlView->setGeometry(D, height() / 2 - 12, std::max(0, W - D), 24);
}

int ColorHandleValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 28); }

void ColorHandleValueEditor::setEnable(bool enable)
{
    if (m_colorPickerControlView)
        m_colorPickerControlView->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
