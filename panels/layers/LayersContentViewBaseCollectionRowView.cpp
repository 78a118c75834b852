// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewBaseCollectionRowView.h"

#include "core/support/ECAppearanceHelper.h"
#include "panels/layers/LayersContentView.h"
#include "panels/layers/LayersContentViewRowGeometry.h"
#include "platform/toolkit/WindowState.h"

#include <QMouseEvent>
#include <QPainter>

// Adds a disclosure triangle to a layers row and turns a click on it into a collapse toggle. A
// press inside the arrow is kept from the base row, so it can neither click nor drag; the release,
// if still inside, calls setIsCollapsed(), which does nothing here and is meant to be overridden.
// Such an override can use applyCollapsed() to write the model and rebuild the panel. While the
// panel force-expands groups, the triangle is neither drawn nor clickable.
void LayersContentViewBaseCollectionRowView::setIsCollapsed(bool) { }

QRectF LayersContentViewBaseCollectionRowView::rectForCollapseArrow() const
{
    return LayersContentViewRowGeometry::rectForCollapseArrow(frameForContent(QRectF(rect())),
                                                              rowLevelInsetForLevel(rowLevel()));
}

void LayersContentViewBaseCollectionRowView::applyCollapsed(QObject* model, bool collapsed)
{
    // An unchanged state returns here and so costs no rebuild of the rows.
    if (!model || model->property("isCollapsed").toBool() == collapsed)
        return;
    model->setProperty("isCollapsed", collapsed);
    if (layersContentView())
        layersContentView()->rebuildRowsAnimated(true);
    update();
}

void LayersContentViewBaseCollectionRowView::paintEvent(QPaintEvent* event)
{
    LayersContentViewBaseRowView::paintEvent(event);
    if (layersContentView() && layersContentView()->groupsAreForceExpanded())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    QColor color
        = isSelected() ? helper->labelColorOnSelection(windowIsInActiveState(this)) : helper->opaqueLabelColor();
    color.setAlphaF(isSelected() ? 0.75f : 0.35f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(LayersContentViewRowGeometry::disclosureTriangle(rectForCollapseArrow(), isCollapsed()));
}

void LayersContentViewBaseCollectionRowView::mousePressEvent(QMouseEvent* event)
{
    m_mouseDownInCollapseArrow = false;
    if (!(layersContentView() && layersContentView()->groupsAreForceExpanded()) && event->button() == Qt::LeftButton
        && rectForCollapseArrow().contains(event->position())) {
        m_mouseDownInCollapseArrow = true;
        event->accept();
        return;
    }
    LayersContentViewBaseRowView::mousePressEvent(event);
}

void LayersContentViewBaseCollectionRowView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseDownInCollapseArrow)
        return;
    LayersContentViewBaseRowView::mouseMoveEvent(event);
}

void LayersContentViewBaseCollectionRowView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_mouseDownInCollapseArrow && rectForCollapseArrow().contains(event->position())) {
        m_mouseDownInCollapseArrow = false;
        const bool collapsed = isCollapsed();
        // Set before setIsCollapsed(), because applyCollapsed() rebuilds the rows within that call
        // and a later flag would miss the rebuild.
        if (collapsed)
            hasJustBeenExpanded = true;
        setIsCollapsed(!collapsed);
        return;
    }
    // A release outside the arrow toggles nothing; the base row never saw the press, so it reports
    // no click either.
    m_mouseDownInCollapseArrow = false;
    LayersContentViewBaseRowView::mouseReleaseEvent(event);
}
