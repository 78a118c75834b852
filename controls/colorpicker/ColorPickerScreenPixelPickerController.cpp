// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerScreenPixelPickerController.h"

#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindow.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerDelegate.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerShieldingWindow.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {
// Runs a screen colour pick from start() to stop(). start() tests whether the screen can be read,
// then creates the covering window, the ring and a 50 ms timer; each tick captures a newly entered
// screen and moves the ring. Ring and final click both sample the stored capture and not the live
// screen. The shielding window calls back to pick or cancel, and both end in stop(), which undoes
// what start() set up. Capture and cursor position go through replaceable functions shared by the
// whole process.
ColorPickerScreenPixelPickerController::CaptureFunction& captureOverride()
{
    static ColorPickerScreenPixelPickerController::CaptureFunction function;
    return function;
}

ColorPickerScreenPixelPickerController::CursorFunction& cursorOverride()
{
    static ColorPickerScreenPixelPickerController::CursorFunction function;
    return function;
}
}

void ColorPickerScreenPixelPickerController::setCaptureFunction(CaptureFunction capture)
{
    captureOverride() = std::move(capture);
}

void ColorPickerScreenPixelPickerController::setCursorFunction(CursorFunction cursor)
{
    cursorOverride() = std::move(cursor);
}

// The screen is chosen by the centre of the rectangle, with the primary screen as fallback;
// without any screen the result is a null image. grabWindow wants coordinates relative to its
// screen, so the origin is subtracted: on a screen starting at x 1920, a global x of 2000 becomes
// 80.
QImage ColorPickerScreenPixelPickerController::captureScreenRect(const QRect& globalRect)
{
    if (captureOverride())
        return captureOverride()(globalRect);
    QScreen* screen = QGuiApplication::screenAt(globalRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect geometry = screen->geometry();
    const QPixmap pixmap = screen->grabWindow(0, globalRect.x() - geometry.x(), globalRect.y() - geometry.y(),
                                              globalRect.width(), globalRect.height());
    return pixmap.toImage();
}

QPointF ColorPickerScreenPixelPickerController::currentMouseLocation()
{
    if (cursorOverride())
        return cursorOverride()();
    return QCursor::pos();
}

QRect ColorPickerScreenPixelPickerController::screenGeometryAt(const QPointF& globalPoint)
{
    QScreen* screen = QGuiApplication::screenAt(globalPoint.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

ColorPickerScreenPixelPickerController::ColorPickerScreenPixelPickerController(
    ColorPickerScreenPixelPickerControllerDelegate* delegate, QObject* parent)
    : QObject(parent)
{
    m_delegate.set(delegate);
}

// The two windows have no parent widget and are not children of this object, so without stop()
// they and the override cursor would outlive the controller.
ColorPickerScreenPixelPickerController::~ColorPickerScreenPixelPickerController() { stop(); }

// Probes by capturing the single pixel under the mouse: a null image is taken as a refusal.
bool ColorPickerScreenPixelPickerController::canRecordScreen()
{
    const QPoint at = currentMouseLocation().toPoint();
    return !captureScreenRect(QRect(at, QSize(1, 1))).isNull();
}

// Rounds up, then steps back 33 of the 65 pixels. A mouse at (100.2, 50) gives x = 101 - 33 = 68
// and y = 50 - 33 = 17, so the frame covers x 68 to 132, with 100 in the middle.
QRect ColorPickerScreenPixelPickerController::cursorWindowFrameForMouseLocation(const QPointF& location)
{
    return QRect(int(std::ceil(float(location.x()))) - 33, int(std::ceil(float(location.y()))) - 33, 65, 65);
}

// The timer doubles as the state flag: start() creates it last and stop() drops it first.
bool ColorPickerScreenPixelPickerController::isPicking() const { return m_updateTimer != nullptr; }

void ColorPickerScreenPixelPickerController::start()
{
    // A restart must first remove the old windows and timer, and pop the old override cursor,
    // which Qt keeps on a stack.
    stop();
    if (!canRecordScreen()) {
        Alert alert;
        alert.setMessageText(localized(QStringLiteral("_ColorPickerScreenPixelPickerController_NoPermissionMessage")));
        alert.setInformativeText(
            localized(QStringLiteral("_ColorPickerScreenPixelPickerController_NoPermissionInformative")));
        m_permissionAlert = alert.beginSheetModalForWindow(nullptr, {});
        return;
    }
    m_shieldingWindow = new ColorPickerScreenPixelPickerControllerShieldingWindow(this);
    m_cursorWindow = new ColorPickerScreenPixelPickerControllerCursorWindow(this);
    // Forgetting the last capture forces a fresh one, even when the mouse is still on the same
    // screen as in the previous pick.
    m_capturedRect = QRect();
    m_capture = QImage();
    captureScreenUnderMouseIfNeeded();
    m_shieldingWindow->show();
    m_shieldingWindow->raise();
    m_shieldingWindow->activateWindow();
    m_shieldingWindow->setFocus();
    m_cursorWindow->update();
    m_cursorWindow->show();
    m_cursorWindow->raise();
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    m_overrideCursorSet = true;

    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(50);
    connect(m_updateTimer, &QTimer::timeout, this, &ColorPickerScreenPixelPickerController::update);
    m_updateTimer->start();
}

// Captures once per screen entered and hands the image to the shielding window. If a capture
// fails, the old image and rectangle stay, so the rectangles still differ and the next tick tries
// again. Meanwhile the shielding window gets a null image, and sampling fails because the mouse is
// outside m_capturedRect.
void ColorPickerScreenPixelPickerController::captureScreenUnderMouseIfNeeded()
{
    const QRect screen = screenGeometryAt(currentMouseLocation());
    if (screen == m_capturedRect && !m_capture.isNull())
        return;
    // Captured before the shielding window moves there, so it shows the screen as it was.
    const QImage capture = captureScreenRect(screen);
    if (!capture.isNull()) {
        m_capture = capture;
        m_capturedRect = screen;
    }
    if (m_shieldingWindow)
        m_shieldingWindow->updateWithScreen(screen, m_capturedRect == screen ? m_capture : QImage());
}

void ColorPickerScreenPixelPickerController::update()
{
    if (!isPicking())
        return;
    captureScreenUnderMouseIfNeeded();
    if (m_cursorWindow)
        m_cursorWindow->update();
}

bool ColorPickerScreenPixelPickerController::getCenterPixelFromScreen(float* r, float* andG, float* andB)
{
    const QPointF mouse = currentMouseLocation();
    if (m_capture.isNull() || !m_capturedRect.contains(mouse.toPoint()))
        return false;
    // The capture may be in device pixels.
    const double sx = double(m_capture.width()) / m_capturedRect.width();
    const double sy = double(m_capture.height()) / m_capturedRect.height();
    // Maps the mouse from screen to image coordinates. With a screen at x 1920, 1920 wide, and a
    // capture 3840 wide, sx is 2, so a mouse at x 2020.5 reads column 100.5 * 2 = 201.
    const QPoint pixel(int((mouse.x() - m_capturedRect.x()) * sx), int((mouse.y() - m_capturedRect.y()) * sy));
    if (!m_capture.rect().contains(pixel))
        return false;
    const QRgb value = m_capture.pixel(pixel);
    *r = float(qRed(value)) / 255.0f;
    *andG = float(qGreen(value)) / 255.0f;
    *andB = float(qBlue(value)) / 255.0f;
    return true;
}

void ColorPickerScreenPixelPickerController::pickCurrentColorFromShieldingWindow()
{
    if (!isPicking())
        return;
    float r = 0, g = 0, b = 0;
    // Without a sample there is no colour to deliver: the pick ends as a cancel.
    const bool sampled = getCenterPixelFromScreen(&r, &g, &b);
    // The delegate may delete this controller inside the callback, for example by starting a new
    // pick, so stop() runs only if the object still exists.
    QPointer<ColorPickerScreenPixelPickerController> guard(this);
    if (ColorPickerScreenPixelPickerControllerDelegate* delegate = sampled ? m_delegate.live() : nullptr)
        delegate->colorPickerScreenPixelPickerControllerDidPickColor(this, r, g, b);
    if (guard)
        stop();
}

void ColorPickerScreenPixelPickerController::cancelFromShieldingWindow() { stop(); }

// Can be called at any time and repeatedly, since each part is undone only if present. It may run
// inside a handler of the timer or of a window, so those objects are deleted later, once control
// is back in the event loop. Pointers are cleared at once, which makes isPicking() false
// immediately.
void ColorPickerScreenPixelPickerController::stop()
{
    if (m_updateTimer) {
        m_updateTimer->stop();
        m_updateTimer->deleteLater();
        m_updateTimer = nullptr;
    }
    if (m_overrideCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        m_overrideCursorSet = false;
    }
    if (m_cursorWindow) {
        m_cursorWindow->close();
        m_cursorWindow->deleteLater();
        m_cursorWindow = nullptr;
    }
    if (m_shieldingWindow) {
        m_shieldingWindow->releaseKeyboard();
        m_shieldingWindow->close();
        m_shieldingWindow->deleteLater();
        m_shieldingWindow = nullptr;
    }
}
