// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class SelectObjectWidget;

// The panel an object picker shows its candidates in, registered by name by the feature
// that draws it (the layers panel): the picker hands itself over and hears of clicks.
class ObjectPickerPanel {
public:
    virtual SelectObjectWidget* selectObjectWidget() const = 0;
    virtual void setSelectObjectWidget(SelectObjectWidget* widget) = 0;

protected:
    ~ObjectPickerPanel() = default;
};
