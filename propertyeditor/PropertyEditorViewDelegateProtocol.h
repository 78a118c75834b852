// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class PropertyEditorView;

// The owner of a property editor view: told of every edit and decides the view's height.
class PropertyEditorViewDelegateProtocol {
public:
    virtual ~PropertyEditorViewDelegateProtocol() = default;
    virtual void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) = 0;
    // The delegate sets the view's frame, as a rule to requiredHeightForWidth(width()).
    virtual void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) = 0;
};
