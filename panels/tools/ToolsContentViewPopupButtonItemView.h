// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/tools/ToolsContentViewButtonItemView.h"

#include <QMenu>

// A tools button that pops up a menu of variants on press. It asks its target for a fresh
// menu every time, also when disabled: the menu's own items say what can be chosen.
class ToolsContentViewPopupButtonItemView : public ToolsContentViewButtonItemView {
    Q_OBJECT
public:
    explicit ToolsContentViewPopupButtonItemView(ToolsContentView* toolsContentView, QWidget* parent = nullptr);
    ~ToolsContentViewPopupButtonItemView() override;

    void setTargetToAskForMenu(QObject* target) { m_targetToAskForMenu = target; }
    // A method of the target taking the item view and answering a QMenu*.
    void setActionToAskForMenu(const QString& action) { m_actionToAskForMenu = action; }

    // The menu shown now, if any.
    QMenu* currentMenu() const { return m_menu; }
    // The triangle's corners for an image rectangle.
    static QPolygonF popupTrianglePolygon(const QRectF& imageRect);

    void teardown() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMenu* askForMenu();

    QPointer<QObject> m_targetToAskForMenu;
    QString m_actionToAskForMenu;
    QPointer<QMenu> m_menu;
};
