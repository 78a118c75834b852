// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ButtonBarItem.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

// The button a ButtonBar makes for one item: icon, title and custom view, drawn in the
// item's border style, condensed to the icon or custom view when the bar is short of room.
class ButtonBarItemView : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBarItemView(const ButtonBarItemPtr& item, QWidget* parent = nullptr);
    ~ButtonBarItemView() override;

    ButtonBarItem* item() const { return m_item.data(); }
    qint64 order() const { return m_order; }
    void setOrder(qint64 order) { m_order = order; }
    bool shouldShowCondensed() const { return m_condensed; }
    // On a real change; a condensed button carries its title as tool tip.
    void setShouldShowCondensed(bool condensed);
    bool mouseIsDown() const { return m_mouseIsDown; }

    static QFont titleFont();
    // The button's width for the bar's usable height (the height is not used).
    double requiredWidthForHeight(double height) const;
    // The opacity everything is drawn with.
    double drawingOpacity() const;
    // Places the item's custom view (also run on every resize).
    void alignContent();
    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hasTitleShown() const;
    void send(const QString& action);

    ButtonBarItemPtr m_item;
    QPointer<QWidget> m_embeddedCustomView;
    qint64 m_order = 0;
    bool m_condensed = false;
    bool m_mouseIsDown = false;
};
