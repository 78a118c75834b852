// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/FloatingWindowContainerView.h"

#include "core/support/ECLogging.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/FloatingWindowContainerViewWindow.h"
#include "platform/foundation/RectStrings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/WindowState.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int ReachableEdge = 40;

int sizeLimit(int value) { return value > 0 ? std::min(value, QWIDGETSIZE_MAX) : QWIDGETSIZE_MAX; }
}

FloatingWindowContainerView::FloatingWindowContainerView(QWidget* documentWindow)
    : ContainerView(nullptr)
{
    resize(300, 500);
    m_window = new FloatingWindowContainerViewWindow(this, documentWindow);
}

FloatingWindowContainerView::~FloatingWindowContainerView() { FloatingWindowContainerView::teardown(); }

void FloatingWindowContainerView::teardown()
{
    if (m_floatingTornDown)
        return;
    m_floatingTornDown = true;
    // Hiding and closing must not overwrite the remembered frame.
    m_windowPositionAutosaveName.clear();
    m_defaultPlacementForClassName = nullptr;
    if (FloatingWindowContainerViewWindow* window = m_window) {
        m_window = nullptr;
        window->teardown();
        window->hide();
        // Deletes this container too (it is the window's content), after the current event.
        window->deleteLater();
    }
    ContainerView::teardown();
}

FloatingWindowContainerViewWindow* FloatingWindowContainerView::floatingWindow() const { return m_window; }

QPoint FloatingWindowContainerView::defaultWindowOrigin(int placement, const QRect& available, const QSize& size,
                                                        const QPoint& current)
{
    const int vx = available.x();
    const int vy = available.y();
    const int vw = available.width();
    const int vh = available.height();
    const int w = size.width();
    const int h = size.height();
    switch (placement) {
    case 0:
        return QPoint(vx + 112, vy + 12);
    case 1:
        return QPoint(vx + 112, vy + vh - h - 12);
    case 2:
        return QPoint(vx + vw - w - 12, vy + 12);
    case 3:
        return QPoint(vx + vw - w - 12, vy + vh - h - 12);
    case 4:
        return QPoint(vx + 12, vy + 12);
    default:
        return current;
    }
}

bool FloatingWindowContainerView::isUsableStoredFrame(const QRect& frame, const QList<QRect>& screenGeometries)
{
    if (frame.width() < 1 || frame.height() < 1)
        return false;
    // Enough of it must be on one screen for the user to reach and drag it.
    const int needWidth = std::min(ReachableEdge, frame.width());
    const int needHeight = std::min(ReachableEdge, frame.height());
    for (const QRect& screen : screenGeometries) {
        const QRect visible = screen.intersected(frame);
        if (visible.width() >= needWidth && visible.height() >= needHeight)
            return true;
    }
    return false;
}

void FloatingWindowContainerView::setInitialWindowPositionForName(const QString& name)
{
    if (!m_window || m_floatingTornDown)
        return;
    m_defaultPlacementPending = false;
    m_windowPositionAutosaveName = QStringLiteral("FloatingWindowAutosave_") + name + QLatin1Char('_')
        + contentViewClassNames().join(QLatin1Char(','));
    const QString stored = UserDefaults::standard()->stringValue(m_windowPositionAutosaveName);
    if (!stored.isEmpty()) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->geometry());
        const std::optional<QRectF> frame = rectFromString(stored);
        if (frame && isUsableStoredFrame(frame->toRect(), screens)) {
            m_window->setGeometry(frame->toRect());
            return;
        }
        // A monitor that is gone, or a damaged value: the default corner is reachable.
        ECLogging::logFromObject(this, ECLogging::TypeInfo,
                                 QStringLiteral("Stored frame %1 of %2 is not on any screen; using the default place")
                                     .arg(stored, m_windowPositionAutosaveName));
    }
    // The document window's screen is known once it is on screen; until then the place waits.
    m_defaultPlacementPending = true;
    QWidget* documentWindow = containerWindowToObserveForWindowState();
    if (!documentWindow || documentWindow->isVisible())
        applyDefaultPlacementIfPending();
}

void FloatingWindowContainerView::applyDefaultPlacementIfPending()
{
    if (!m_defaultPlacementPending || !m_window || m_floatingTornDown)
        return;
    m_defaultPlacementPending = false;
    const int placement
        = m_defaultPlacementForClassName ? m_defaultPlacementForClassName(contentViewClassNames().value(0)) : -1;
    QWidget* documentWindow = containerWindowToObserveForWindowState();
    const QScreen* screen = documentWindow ? documentWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The corner is one of the screen's available area, not of the document window: inside the
    // document window a tools window covered the panels of the left column. On this desktop
    // the menu bar is the document window's own, so beside a maximised document window the
    // corner lies over its title and menu bar; it stays there all the same, where users look
    // for the panel whatever the document window's size. The commands keep their shortcuts,
    // and a panel moved away keeps its new frame.
    const QRect available = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    QPoint origin = defaultWindowOrigin(placement, available, frame.size(), frame.topLeft());
    if (origin == frame.topLeft())
        return;
    // Whole on the screen where it fits; its title bar at least where it does not.
    origin.setX(std::max(available.left(), std::min(origin.x(), available.right() + 1 - frame.width())));
    origin.setY(std::max(available.top(), std::min(origin.y(), available.bottom() + 1 - frame.height())));
    m_window->move(origin);
}

void FloatingWindowContainerView::savePositionIfPossible()
{
    if (m_windowPositionAutosaveName.isEmpty() || !m_window)
        return;
    UserDefaults::standard()->setValue(m_windowPositionAutosaveName, stringFromRect(QRectF(m_window->geometry())));
}

void FloatingWindowContainerView::updateMinMaxSizeOfWindow()
{
    if (!m_window || m_floatingTornDown)
        return;
    const QSize combinedMinimum = combinedMinimumSizeOfContentViews();
    const QSize combinedMaximum = combinedMaximumSizeOfContentViews();
    const QSize minimum(std::clamp(combinedMinimum.width(), 0, QWIDGETSIZE_MAX),
                        std::clamp(combinedMinimum.height(), 0, QWIDGETSIZE_MAX));
    // Panels that disagree get their minimum: a panel squeezed below it cannot lay out.
    const QSize maximum
        = QSize(sizeLimit(combinedMaximum.width()), sizeLimit(combinedMaximum.height())).expandedTo(minimum);
    m_window->setMinimumSize(minimum);
    m_window->setMaximumSize(maximum);
    const QSize size = m_window->size().expandedTo(minimum).boundedTo(maximum);
    if (size != m_window->size())
        m_window->resize(size);
}

void FloatingWindowContainerView::updateWindowVisibility()
{
    if (!m_window || m_floatingTornDown)
        return;
    QWidget* documentWindow = containerWindowToObserveForWindowState();
    bool shown = documentWindow && documentWindow->isVisible() && hasContentViews();
    if (shown && !windowIsInActiveState(documentWindow)) {
        // No active window at all is also what X11 reports while the window manager holds
        // its grab to move this very window: hiding then would drop the window mid-drag.
        // Only another window of ours becoming active hides it.
        shown = !currentActiveWindow() && m_window->isVisible();
    }
    if (shown && !m_window->isVisible()) {
        applyDefaultPlacementIfPending();
        m_window->show();
    } else if (!shown && m_window->isVisible()) {
        m_window->hide();
    }
}

void FloatingWindowContainerView::setCurrentFrontContentView(BaseContainerContentView* view)
{
    ContainerView::setCurrentFrontContentView(view);
    if (!m_window)
        return;
    BaseContainerContentView* front = currentFrontContentView();
    m_window->setWindowTitle(front ? front->displayName() : QString());
}

void FloatingWindowContainerView::setCurrentRolloverContentView(BaseContainerContentView* view)
{
    ContainerView::setCurrentRolloverContentView(view);
    updateMinMaxSizeOfWindow();
}

QWidget* FloatingWindowContainerView::windowToDisplaySheets() const
{
    if (QWidget* documentWindow = containerWindowToObserveForWindowState())
        return documentWindow;
    return ContainerView::windowToDisplaySheets();
}

void FloatingWindowContainerView::rebuildAllContentViews()
{
    ContainerView::rebuildAllContentViews();
    updateMinMaxSizeOfWindow();
}

void FloatingWindowContainerView::windowStateDidChange(QWidget* window)
{
    ContainerView::windowStateDidChange(window);
    // Any window's change counts: after a spell without an active window, another of our
    // windows becoming main is what hides this one.
    updateWindowVisibility();
}
