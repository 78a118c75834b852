// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class ColorPickerViewColorsTableView;

// One row of the colours list: alternating background, the selection gradient when
// selected, and the row's content view laid over it.
class ColorPickerViewColorsTableViewRowView : public QWidget {
    Q_OBJECT
public:
    ColorPickerViewColorsTableViewRowView(ColorPickerViewColorsTableView* tableView, int row, bool isGroupRow,
                                          QWidget* parent);
    ~ColorPickerViewColorsTableViewRowView() override;

    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_contentView; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    int row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ColorPickerViewColorsTableView* m_tableView;
    QPointer<QWidget> m_contentView;
    int m_row;
    bool m_isGroupRow;
    bool m_selected = false;
};
