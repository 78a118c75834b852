// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancyButton.h"

#include <QPointer>

class BaseValueEditor;

// A property editor button that knows the editor owning it, so that the receiver of its
// action can reach the editor's description.
class PropertyEditorViewButton : public VibrancyButton {
    Q_OBJECT

public:
    using VibrancyButton::VibrancyButton;

    BaseValueEditor* associatedValueEditor() const;
    void setAssociatedValueEditor(BaseValueEditor* editor);

private:
    QPointer<QWidget> m_associatedValueEditor;
};
