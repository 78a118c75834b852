// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panelkit/ContainerView.h"

#include <QPointer>

#include <functional>

class FloatingWindowContainerViewWindow;

/*
 * A panel container in a tool window of its own beside its document window: one per panel
 * class placed in its own window. The window follows the panels' size limits, takes the
 * front panel's name as title, is shown only while its document window is the active one,
 * and remembers its frame under "FloatingWindowAutosave_<name>_<class names>".
 *
 * The document window makes it (with itself as parent), sets the canvas, document, observed
 * window and class names, then calls setInitialWindowPositionForName and
 * updateWindowVisibility; teardown closes and deletes the window (and with it the container).
 */
class FloatingWindowContainerView : public ContainerView {
    Q_OBJECT
public:
    explicit FloatingWindowContainerView(QWidget* documentWindow = nullptr);
    ~FloatingWindowContainerView() override;
    void teardown() override;

    FloatingWindowContainerViewWindow* floatingWindow() const;
    QString windowPositionAutosaveName() const { return m_windowPositionAutosaveName; }

    // Where the default placement of a class comes from (the document window's table); without
    // one the window keeps its frame.
    void setDefaultSubViewPlacementForClassName(std::function<int(const QString&)> function)
    {
        m_defaultPlacementForClassName = std::move(function);
    }
    // A stored frame that lies on a present screen, else the corner of the default placement
    // of the first class in the document window's content (once that window is on screen).
    void setInitialWindowPositionForName(const QString& name);
    void savePositionIfPossible();
    void updateMinMaxSizeOfWindow();
    // Shown while the document window is visible and in the active state; hidden when it is
    // hidden or another of our windows is active. While no window is active it stays as it is.
    void updateWindowVisibility();

    // The window origin (top-left) for a default placement in an area; current for placements
    // without a corner.
    static QPoint defaultWindowOrigin(int placement, const QRect& availableGeometry, const QSize& windowSize,
                                      const QPoint& current);
    // Whether a stored frame can be used: a size, and enough of it on one of the screens.
    static bool isUsableStoredFrame(const QRect& frame, const QList<QRect>& screenGeometries);

    void setCurrentFrontContentView(BaseContainerContentView* view) override;
    void setCurrentRolloverContentView(BaseContainerContentView* view) override;
    QWidget* windowToDisplaySheets() const override;

protected:
    void rebuildAllContentViews() override;
    void windowStateDidChange(QWidget* window) override;

private:
    friend class FloatingWindowContainerViewWindow;
    QPointer<FloatingWindowContainerViewWindow> m_window;
    QString m_windowPositionAutosaveName;
    void applyDefaultPlacementIfPending();

    std::function<int(const QString&)> m_defaultPlacementForClassName;
    bool m_defaultPlacementPending = false;
    bool m_floatingTornDown = false;
};
