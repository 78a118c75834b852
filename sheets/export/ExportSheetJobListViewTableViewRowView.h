// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class ExportSheetJobListView;
class ExportSheetJobListViewTableViewCell;

// One row of the job list: the cell, with the selection drawn behind it.
class ExportSheetJobListViewTableViewRowView : public QWidget {
    Q_OBJECT
public:
    ExportSheetJobListViewTableViewRowView(ExportSheetJobListView* list, int row, QWidget* parent = nullptr);

    ExportSheetJobListViewTableViewCell* cell() const { return m_cell; }
    void setCell(ExportSheetJobListViewTableViewCell* cell);
    int row() const { return m_row; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    static constexpr int RowHeight = 64;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void drawSelectionInRect(QPainter* painter, const QRectF& rect);

    QPointer<ExportSheetJobListView> m_list;
    QPointer<ExportSheetJobListViewTableViewCell> m_cell;
    int m_row;
    bool m_selected = false;
};
