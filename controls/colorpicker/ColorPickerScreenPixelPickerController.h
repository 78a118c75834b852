// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindow.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerShieldingWindow.h"
#include "core/support/ECGuardedDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariant>

#include <functional>

class ColorPickerScreenPixelPickerControllerCursorWindow;
class ColorPickerScreenPixelPickerControllerDelegate;
class ColorPickerScreenPixelPickerControllerShieldingWindow;
#include <QMessageBox>
class QTimer;

// The pipette: while picking, a ring following the mouse shows the screen pixel under it
// and the cursor is a crosshair; a click hands that colour to the delegate, any key
// cancels. The screen under the mouse is captured once when the mouse enters it and shown
// frozen by a window covering it, so the picker's own windows never get sampled.
class ColorPickerScreenPixelPickerController : public QObject {
    Q_OBJECT
public:
    // Captures a rectangle of the desktop (global coordinates); a null image when the
    // platform refuses (no permission, Wayland).
    using CaptureFunction = std::function<QImage(const QRect& globalRect)>;
    using CursorFunction = std::function<QPointF()>;
    // Replace the platform's capture and cursor (tests); an empty function restores it.
    static void setCaptureFunction(CaptureFunction capture);
    static void setCursorFunction(CursorFunction cursor);
    static QImage captureScreenRect(const QRect& globalRect);
    static QPointF currentMouseLocation();
    // The geometry of the screen holding a global point (the primary screen's when none).
    static QRect screenGeometryAt(const QPointF& globalPoint);

    explicit ColorPickerScreenPixelPickerController(ColorPickerScreenPixelPickerControllerDelegate* delegate,
                                                    QObject* parent = nullptr);
    ~ColorPickerScreenPixelPickerController() override;

    void start();
    void stop();
    bool isPicking() const;
    // Follows the mouse; run every 0.05 s while picking.
    void update();
    static bool canRecordScreen();

    void pickCurrentColorFromShieldingWindow();
    void cancelFromShieldingWindow();

    QVariant userData() const { return m_userData; }
    void setUserData(const QVariant& data) { m_userData = data; }

    // The ring's frame for a mouse location: the mouse at its centre.
    static QRect cursorWindowFrameForMouseLocation(const QPointF& location);

    // The pixel under the mouse from the current capture; false (values untouched) without one.
    bool getCenterPixelFromScreen(float* r, float* andG, float* andB);
    ColorPickerScreenPixelPickerControllerCursorWindow* cursorWindow() const { return m_cursorWindow; }
    ColorPickerScreenPixelPickerControllerShieldingWindow* shieldingWindow() const { return m_shieldingWindow; }
    // The "no permission" alert of the last start that could not capture (for tests).
    QMessageBox* permissionAlert() const { return m_permissionAlert; }

private:
    void captureScreenUnderMouseIfNeeded();

    ECGuardedDelegate<ColorPickerScreenPixelPickerControllerDelegate> m_delegate;
    QPointer<ColorPickerScreenPixelPickerControllerCursorWindow> m_cursorWindow;
    QPointer<ColorPickerScreenPixelPickerControllerShieldingWindow> m_shieldingWindow;
    QTimer* m_updateTimer = nullptr;
    QVariant m_userData;
    QRect m_capturedRect;
    QImage m_capture;
    QPointer<QMessageBox> m_permissionAlert;
    bool m_overrideCursorSet = false;
};
