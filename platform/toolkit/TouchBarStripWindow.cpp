// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/TouchBarStripWindow.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/PopoverWindow.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarStrip.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

// Hosts a focus-following TouchBarStrip in a frameless tool window and keeps two user defaults,
// one for whether it is switched on and one for its frame. Switching on goes through
// setEnabledByUser(), which stores the choice, gets the single window from shared(), places it and
// then shows it. Later changes of the application state hide and show the window without touching
// the stored choice. Dragging moves the window, and moveEvent() stores the new frame unless
// m_placing marks the move as the code's own.
const QString TouchBarStripWindow::ShowDefaultsKey = QStringLiteral("ShowTouchBarStrip");
const QString TouchBarStripWindow::FrameDefaultsKey = QStringLiteral("TouchBarStripFrame");

namespace {
// The QPointer clears itself when the window is deleted at quit, so existing() then answers
// nullptr instead of a dangling pointer.
QPointer<TouchBarStripWindow>& sharedWindow()
{
    static QPointer<TouchBarStripWindow> window;
    return window;
}

QString frameToString(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Reads what frameToString() writes: "10 20 720 44" gives a 720 by 44 frame at (10, 20). Any other
// number of parts, or a part that is no integer, gives a null rectangle, which
// isFrameOnSomeScreen() refuses.
QRect frameFromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return {};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(values[0], values[1], values[2], values[3]);
}
} // namespace

TouchBarStripWindow::TouchBarStripWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TouchBarStripWindow"));
    // The colour picker's slides are used while its popover is open.
    setProperty(PopoverWindow::KeepsPopoversOpenProperty, true);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Leaves the corners outside the rounded shape drawn by paintEvent() see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(tr("Command Strip"));
    // The same dark strip in the light and the dark look.
    setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background-color: #4a4a4d; border: none; border-radius: 6px;"
        " padding: 3px 12px; min-height: 26px; min-width: 30px; font-weight: 500; }"
        "QToolButton:pressed { background-color: #6b6b70; }"
        "QToolButton:disabled { color: rgba(255,255,255,90); }"
        "QSlider::groove:horizontal { height: 4px; background: #5a5a5e; border-radius: 2px; }"
        "QSlider::handle:horizontal { width: 14px; margin: -6px 0; border-radius: 7px; background: white; }"
        "QLabel { color: white; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    m_strip = new TouchBarStrip(this);
    m_strip->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_strip);
    m_strip->setFollowsFocus(true);
    // Must come before placeInitially(), which centres the window by its current width and height.
    resize(720, 44);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TouchBarStripWindow::applicationStateChanged);
}

TouchBarStripWindow::~TouchBarStripWindow() = default;

TouchBarStripWindow* TouchBarStripWindow::shared()
{
    if (!sharedWindow()) {
        auto* window = new TouchBarStripWindow;
        sharedWindow() = window;
        // Goes with the application, not with any one document window.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return sharedWindow();
}

TouchBarStripWindow* TouchBarStripWindow::existing() { return sharedWindow(); }

bool TouchBarStripWindow::isEnabledByUser()
{
    UserDefaults* defaults = UserDefaults::standard();
    return defaults && defaults->boolValue(ShowDefaultsKey);
}

void TouchBarStripWindow::restoreFromUserDefaults()
{
    if (isEnabledByUser() && (!existing() || !existing()->isVisible()))
        setEnabledByUser(true);
}

void TouchBarStripWindow::setEnabledByUser(bool enabled)
{
    if (UserDefaults* defaults = UserDefaults::standard())
        defaults->setValue(ShowDefaultsKey, enabled);
    if (!enabled) {
        // Asks existing(), not shared(), so that switching off never makes a window just to hide
        // it.
        if (TouchBarStripWindow* window = existing())
            window->hide();
        return;
    }
    TouchBarStripWindow* window = shared();
    // A strip that is already visible stays where the user put it.
    if (!window->isVisible()) {
        window->placeInitially();
        // With another application in front the window is made and placed but stays hidden;
        // applicationStateChanged() shows it on activation.
        if (QGuiApplication::applicationState() == Qt::ApplicationActive || qEnvironmentVariableIsSet("EMBLARA_TESTING")
            || QGuiApplication::platformName() == QLatin1String("offscreen"))
            window->show();
    }
}

bool TouchBarStripWindow::isFrameOnSomeScreen(const QRect& frame)
{
    if (!frame.isValid() || frame.width() > 10000 || frame.height() > 10000)
        return false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Enough of it to grab and drag back.
        const QRect overlap = screen->availableGeometry().intersected(frame);
        // The overlap must be large enough on a single screen; parts on two screens are not added
        // up. A 720 by 44 frame with 40 columns left inside the right edge passes, with 39 it does
        // not.
        if (overlap.width() >= 40 && overlap.height() >= 20)
            return true;
    }
    return false;
}

void TouchBarStripWindow::placeInitially()
{
    m_placing = true;
    UserDefaults* defaults = UserDefaults::standard();
    const QRect stored = defaults ? frameFromString(defaults->value(FrameDefaultsKey).toString()) : QRect();
    if (isFrameOnSomeScreen(stored)) {
        // Only the stored position is used; the size stays the one set in the constructor.
        move(stored.topLeft());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred, 24 pixels above the bottom. For a 1920 by 1040 area at (0, 0) and a 720 by 44
        // window, the centre 959 and the bottom 1039 give (599, 971).
        move(area.center().x() - width() / 2, area.bottom() - height() - 24);
    }
    m_placing = false;
}

void TouchBarStripWindow::saveFrame() const
{
    if (UserDefaults* defaults = UserDefaults::standard())
        defaults->setValue(FrameDefaultsKey, frameToString(frameGeometry()));
}

void TouchBarStripWindow::applicationStateChanged(Qt::ApplicationState state)
{
    // The window outlives being switched off and still gets this signal, so without the check
    // activation would bring it back.
    if (!isEnabledByUser())
        return;
    if (state == Qt::ApplicationActive)
        show();
    else
        hide();
}

void TouchBarStripWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel outline on whole pixels, keeping it sharp and
    // inside the window.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(shape, QColor(24, 24, 26));
    p.setPen(QColor(70, 70, 74));
    p.drawPath(shape);
}

void TouchBarStripWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The grabbed point stays under the pointer: a press at (130, 210) on a window at (100,
        // 200) keeps (30, 10), so a pointer at (150, 215) moves the window to (120, 205).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void TouchBarStripWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void TouchBarStripWindow::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

void TouchBarStripWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Each step of a drag is stored, so no save is needed on release.
    if (!m_placing && isVisible())
        saveFrame();
}
