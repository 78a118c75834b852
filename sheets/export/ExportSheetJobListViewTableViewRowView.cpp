// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobListViewTableViewRowView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"
#include "sheets/export/ExportSheetJobListView.h"
#include "sheets/export/ExportSheetJobListViewTableViewCell.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ExportSheetJobListViewTableViewRowView::ExportSheetJobListViewTableViewRowView(ExportSheetJobListView* list, int row,
                                                                               QWidget* parent)
    : QWidget(parent)
    , m_list(list)
    , m_row(row)
{
    setObjectName(QStringLiteral("ExportSheetJobListViewTableViewRowView"));
    setFixedHeight(RowHeight);
}

void ExportSheetJobListViewTableViewRowView::setCell(ExportSheetJobListViewTableViewCell* cell)
{
    m_cell = cell;
    if (cell) {
        cell->setParent(this);
        cell->setSelected(m_selected);
        cell->setGeometry(rect());
        cell->show();
    }
}

void ExportSheetJobListViewTableViewRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (m_cell)
        m_cell->setSelected(selected);
    update();
}

void ExportSheetJobListViewTableViewRowView::drawSelectionInRect(QPainter* painter, const QRectF& rect)
{
    if (!m_selected)
        return;
    const bool emphasized = m_list && m_list->isEmphasized();
    ECAppearanceHelper::sharedAppearanceHelper()->drawSelectionGradientInRect(painter, rect, emphasized ? 1.0 : 0.5,
                                                                              isWindowActive(this));
}

void ExportSheetJobListViewTableViewRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawSelectionInRect(&painter, QRectF(rect()));
}

void ExportSheetJobListViewTableViewRowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_list)
        m_list->rowClicked(m_row);
    QWidget::mousePressEvent(event);
}

void ExportSheetJobListViewTableViewRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_cell)
        m_cell->setGeometry(rect());
}

bool ExportSheetJobListViewTableViewRowView::event(QEvent* event)
{
    if (isWindowActiveStateChange(event))
        update();
    return QWidget::event(event);
}
