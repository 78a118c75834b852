// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// The wheel scrolls what lies under the pointer and changes the value of a slider, spin box
// or pop-up only while that control has the keyboard focus. Installed once on the
// application, the filter hands the wheel of an unfocused value control on to the
// control's parents, so a panel scrolls past its controls instead of editing them.
class ValueControlWheelFilter : public QObject {
    Q_OBJECT

public:
    // Idempotent; the filter lives as long as the application.
    static void installOnApplication();
    // Sliders (not scroll bars), spin boxes and pop-up buttons.
    static bool isValueControl(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
