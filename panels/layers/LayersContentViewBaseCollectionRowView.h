// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/layers/LayersContentViewBaseRowView.h"

// Rows with a disclosure triangle (groups and objects containers).
class LayersContentViewBaseCollectionRowView : public LayersContentViewBaseRowView {
    Q_OBJECT
public:
    using LayersContentViewBaseRowView::LayersContentViewBaseRowView;
    virtual void setIsCollapsed(bool collapsed);
    QRectF rectForCollapseArrow() const;
    bool hasJustBeenExpanded = false;

protected:
    // Sets the model's collapse state and rebuilds the panel when it changed.
    void applyCollapsed(QObject* model, bool collapsed);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_mouseDownInCollapseArrow = false;
};
