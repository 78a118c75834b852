// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class ContainerView;

// The tab strip over a container with two or more panels: equal tabs titled with the panels'
// display names; a click (on release) brings that tab's panel to the front.
class ContainerViewContentViewSelectionView : public QWidget {
    Q_OBJECT
public:
    ContainerViewContentViewSelectionView(const QRect& frame, ContainerView* containerView, QWidget* parent = nullptr);
    ~ContainerViewContentViewSelectionView() override;

    ContainerView* containerView() const;
    void teardown();

    // The tab width is the strip's width divided by the panel count, truncated.
    int tabWidth() const;
    // -1 where no tab is (right of the last whole tab, or no panels).
    int tabIndexAtPoint(const QPoint& point) const;

    // The tab titles' font: the system font at 12 points.
    static QFont titleFont();
    // The lines a title is drawn in within size: word-wrapped, as many as fit the height (at
    // least one), every line elided to the width and the last one ending in an ellipsis when
    // the rest does not fit.
    static QStringList titleLinesForTab(const QString& title, const QFont& font, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<ContainerView> m_containerView;
    QList<QMetaObject::Connection> m_connections;
};
