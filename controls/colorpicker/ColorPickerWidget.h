// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "core/model/ECColorHandle.h"
#include "core/support/ECGuardedDelegate.h"

#include <QPointer>

class ColorPickerDelegate;
class ColorPickerView;
class ECColorHandle;

// A popover holding one colour picker view for a handle; the picker starts when the
// popover opens and stops (closing its undo group) when it closes.
class ColorPickerWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    // The popover's content width.
    static constexpr int DefaultWidth = 300;

    ~ColorPickerWidget() override;

    ECColorHandle* colorHandle() const { return m_colorHandle; }
    ColorPickerView* colorPickerView() const { return m_colorPickerView; }
    ColorPickerDelegate* colorPickerDelegate() const;
    void setColorPickerDelegate(ColorPickerDelegate* delegate);

protected:
    friend class BaseFloatingWidget;
    ColorPickerWidget(ECColorHandle* colorHandle, ColorPickerDelegate* andDelegate);

    void customizeWindowContentViewAfterCreation(QWidget* contentView) override;
    void interfaceDidLoad() override;
    void widgetDidOpen() override;
    void widgetWillClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ECColorHandle> m_colorHandle;
    QPointer<ColorPickerView> m_colorPickerView;
    ECGuardedDelegate<ColorPickerDelegate> m_colorPickerDelegate;
};
