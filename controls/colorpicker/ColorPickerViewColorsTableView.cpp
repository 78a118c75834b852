// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewColorsTableView.h"

#include "controls/colorpicker/ColorPickerView.h"
#include "controls/colorpicker/ColorPickerViewColorsTableViewRowView.h"
#include "core/support/ECAppearanceHelper.h"

#include <QScrollBar>

#include <algorithm>
#include <utility>

// Turns the picker view's answers into a scrolling stack of row widgets and keeps one selected
// index for them. reloadData rebuilds the rows, and layoutRows stacks them by height, again after
// a resize. A mouse press goes from a row to clickRow, which lets the picker choose the index,
// stores it through selectRow and then tells the picker. Calling selectRow directly sends no such
// notice.
ColorPickerViewColorsTableView::ColorPickerViewColorsTableView(ColorPickerView* pickerView, QWidget* parent)
    : QScrollArea(parent)
    , m_pickerView(pickerView)
{
    setObjectName(QStringLiteral("ColorPickerViewColorsTableView"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    setWidgetResizable(false);
    m_documentView = new QWidget;
    m_documentView->setAutoFillBackground(false);
    setWidget(m_documentView);
}

ColorPickerViewColorsTableView::~ColorPickerViewColorsTableView() = default;

void ColorPickerViewColorsTableView::reloadData()
{
    // A reload may come from a button inside a row (add, delete): the old rows go later.
    for (auto* rowView : std::as_const(m_rows)) {
        rowView->hide();
        rowView->deleteLater();
    }
    m_rows.clear();
    const int count = m_pickerView ? m_pickerView->numberOfRowsInTableView() : 0;
    for (int row = 0; row < count; ++row) {
        auto* rowView
            = new ColorPickerViewColorsTableViewRowView(this, row, m_pickerView->isGroupRow(row), m_documentView);
        rowView->setContentView(m_pickerView->viewForRow(row));
        // Sets the height that layoutRows later reads back from the row, so it must come before
        // the layout.
        rowView->setFixedHeight(m_pickerView->heightOfRow(row));
        rowView->show();
        m_rows.append(rowView);
    }
    // The selection is kept by index, not by item: with row 4 selected, a reload that leaves 4
    // rows clears it without telling the picker.
    if (m_selectedRow >= count)
        m_selectedRow = -1;
    for (int row = 0; row < count; ++row)
        m_rows[row]->setSelected(row == m_selectedRow);
    layoutRows();
}

void ColorPickerViewColorsTableView::layoutRows()
{
    const int w = viewport()->width();
    int y = 0;
    for (auto* rowView : m_rows) {
        rowView->setGeometry(0, y, w, rowView->height());
        y += rowView->height();
    }
    // Rows of 20, 28 and 28 start at 0, 20 and 48 and end at 76; in a viewport 200 high the
    // document still becomes 200.
    m_documentView->resize(w, std::max(y, viewport()->height()));
}

void ColorPickerViewColorsTableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
}

void ColorPickerViewColorsTableView::selectRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        row = -1;
    m_selectedRow = row;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(i == row);
    if (row >= 0)
        ensureWidgetVisible(m_rows[row], 0, 0);
}

QWidget* ColorPickerViewColorsTableView::viewAtRow(int row) const
{
    ColorPickerViewColorsTableViewRowView* rowView = rowViewAtRow(row);
    return rowView ? rowView->contentView() : nullptr;
}

ColorPickerViewColorsTableViewRowView* ColorPickerViewColorsTableView::rowViewAtRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

void ColorPickerViewColorsTableView::clickRow(int row)
{
    if (!m_pickerView || row < 0 || row >= m_rows.size())
        return;
    const int chosen = m_pickerView->selectionIndexForProposedSelection(row);
    // Choosing the selected row again sends no notice.
    if (chosen == m_selectedRow)
        return;
    // Selection first, so that the picker finds the new selectedRow() when it is told.
    selectRow(chosen);
    m_pickerView->tableViewSelectionDidChange();
}

void ColorPickerViewColorsTableView::doubleClickRow(int row)
{
    if (m_pickerView)
        m_pickerView->colorsTableViewDoubleClicked(row);
}
