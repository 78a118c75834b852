// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class ColorPickerView;
class ColorPickerViewColorsTableViewRowView;

// The colours list: rows drawn by hand in a scroll area, asking the picker view for the
// number of rows, their views and heights, and which selection a click may make.
class ColorPickerViewColorsTableView : public QScrollArea {
    Q_OBJECT
public:
    ColorPickerViewColorsTableView(ColorPickerView* pickerView, QWidget* parent = nullptr);
    ~ColorPickerViewColorsTableView() override;

    void reloadData();
    int numberOfRows() const { return int(m_rows.size()); }
    int selectedRow() const { return m_selectedRow; }
    // Selects without asking the picker (-1 clears).
    void selectRow(int row);
    // The row's existing content view (nullptr when out of range).
    QWidget* viewAtRow(int row) const;
    ColorPickerViewColorsTableViewRowView* rowViewAtRow(int row) const;

    // A click on a row, as the mouse makes it: the picker may replace the proposal.
    void clickRow(int row);
    void doubleClickRow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows();

    ColorPickerView* m_pickerView;
    QWidget* m_documentView;
    QList<ColorPickerViewColorsTableViewRowView*> m_rows;
    int m_selectedRow = -1;
};
