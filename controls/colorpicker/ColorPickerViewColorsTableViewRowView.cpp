// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewColorsTableViewRowView.h"

#include "controls/colorpicker/ColorPickerViewColorsTableView.h"
#include "controls/colorpicker/ColorPickerViewColorsTableViewCellView.h"
#include "core/support/ECAppearanceHelper.h"

#include <QMouseEvent>
#include <QPainter>

// One row of the list: it paints the background, holds a content view stretched over its whole
// area and passes left clicks to the table view with its own index. Selection comes from the table
// view through setSelected, which hands it on to a colour cell. The index is fixed at
// construction, so a changed order needs new rows.
ColorPickerViewColorsTableViewRowView::ColorPickerViewColorsTableViewRowView(ColorPickerViewColorsTableView* tableView,
                                                                             int row, bool isGroupRow, QWidget* parent)
    : QWidget(parent)
    , m_tableView(tableView)
    , m_row(row)
    , m_isGroupRow(isGroupRow)
{
}

ColorPickerViewColorsTableViewRowView::~ColorPickerViewColorsTableViewRowView() = default;

void ColorPickerViewColorsTableViewRowView::setContentView(QWidget* view)
{
    if (m_contentView)
        m_contentView->deleteLater();
    m_contentView = view;
    if (view) {
        // setParent hides the widget, hence the show() below.
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

void ColorPickerViewColorsTableViewRowView::setSelected(bool selected)
{
    // Stops here when nothing changes, since setting the cell's style would end a running name
    // edit.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Content that is not a colour cell gets no style; only the row's background shows its
    // selection.
    if (auto* cell = qobject_cast<ColorPickerViewColorsTableViewCellView*>(m_contentView.data()))
        cell->setBackgroundStyle(selected ? 1 : 0);
    update();
}

void ColorPickerViewColorsTableViewRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
    if (m_selected) {
        look->drawSelectionGradientInRect(&painter, QRectF(rect()), 1.0, true);
        return;
    }
    // Rows 1, 3, 5 and so on are shaded; group rows stay plain but still count in the numbering.
    if (!m_isGroupRow && m_row % 2 == 1)
        painter.fillRect(rect(), look->opaqueBackgroundColorForControlsAlternate(true));
}

void ColorPickerViewColorsTableViewRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_contentView)
        m_contentView->setGeometry(rect());
}

void ColorPickerViewColorsTableViewRowView::mousePressEvent(QMouseEvent* event)
{
    // The colour cell handles no mouse presses itself, so they reach the row; those on its delete
    // button stay with the button.
    if (event->button() == Qt::LeftButton && m_tableView)
        m_tableView->clickRow(m_row);
}

void ColorPickerViewColorsTableViewRowView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_tableView)
        m_tableView->doubleClickRow(m_row);
}
