// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ButtonBarItem.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHash>
#include <QList>
#include <QWidget>

class ButtonBarItemView;
class QTimer;

// A horizontal strip of small buttons described by ButtonBarItems, in three groups (left,
// centre, right). Buttons switch to their condensed form together when the groups do not
// fit; a centre button that would reach the right group is hidden. Item changes are
// coalesced into one rebuild 10 ms later; views are reused by item identifier.
class ButtonBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int RebuildDelayMs = 10;

    explicit ButtonBar(QWidget* parent = nullptr);
    ~ButtonBar() override;

    // 0 none, 1 opaque background, 2 control background, 3 header gradient.
    int backgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(int mode) { m_backgroundMode = mode; }
    bool drawsTopSeparator() const { return m_drawsTopSeparator; }
    void setDrawsTopSeparator(bool draws) { m_drawsTopSeparator = draws; }
    void setDrawsBottomSeparator(bool draws) { m_drawsBottomSeparator = draws; }
    double topSideSpacing() const { return m_topSideSpacing; }

    QList<ButtonBarItemPtr> items() const { return m_items; }
    void addItem(const ButtonBarItemPtr& item);
    void removeItem(const ButtonBarItemPtr& item);
    // Nothing happens for a list equal to the current one.
    void setItems(const QList<ButtonBarItemPtr>& items) { setItems(items, true); }
    void setItems(const QList<ButtonBarItemPtr>& items, bool andDelayRebuild);
    void setItemsAndRebuildWithoutDelay(const QList<ButtonBarItemPtr>& items) { setItems(items, false); }
    void rebuild(bool delay);
    bool isRebuildPending() const;

    ButtonBarItemView* findViewForItem(const ButtonBarItem* item) const;
    ButtonBarItemView* viewForIdentifier(const QString& identifier) const
    {
        return m_viewsByIdentifier.value(identifier);
    }
    QList<ButtonBarItemView*> itemViews() const { return m_viewsByIdentifier.values(); }
    // How many views were made so far (reuse shows as no growth).
    int createdViewCount() const { return m_createdViewCount; }

    // Removes views (and their map entries), tearing them down.
    void removeViewsForItems(const QList<ButtonBarItemPtr>& items);

    void alignViews();
    // Lets go of everything, items included; the bar is not used afterwards.
    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void delayedRebuild();
    ButtonBarItemView* findOrCreateViewForItem(const ButtonBarItemPtr& item);
    void removeView(ButtonBarItemView* view);
    void removeViewsForItemsNotContainedInItems(const QList<ButtonBarItemPtr>& items);
    void windowDidChangeMain(QWidget* window);

    int m_backgroundMode = 0;
    bool m_drawsTopSeparator = false;
    bool m_drawsBottomSeparator = false;
    double m_leftSideSpacing = 8;
    double m_rightSideSpacing = 8;
    double m_topSideSpacing = 4;
    double m_bottomSideSpacing = 4;
    double m_interButtonSpacing = 12;
    QList<ButtonBarItemPtr> m_items;
    QHash<QString, ButtonBarItemView*> m_viewsByIdentifier;
    QTimer* m_rebuildTimer = nullptr;
    int m_createdViewCount = 0;
    bool m_tornDown = false;
    NotificationCenter::Token m_tintObservation;
    QList<QMetaObject::Connection> m_windowConnections;
};
