// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class GroupView;

// Told after every frame change of a GroupView so that it can lay its content out; the
// other answers are optional and neutral by default.
class GroupViewDelegate {
public:
    virtual ~GroupViewDelegate() = default;
    virtual void layoutContentForGroupView(GroupView* groupView) { (void)groupView; }
    virtual void groupViewBackgroundColorDidChange(GroupView* groupView) { (void)groupView; }
    virtual bool shouldDrawBackgroundColor() const { return true; }
    // Taken off both sides of the content.
    virtual int leftRightMargins() const { return 0; }
};
