// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class EditLineDashSheet;

// One dash length: a number field over its caption ("line" for even indexes, "gap" for
// odd ones). Every keystroke reports the value to the sheet.
class EditLineDashSheetDashValueView : public QWidget {
    Q_OBJECT
public:
    static constexpr int FieldHeight = 24;
    static constexpr int CaptionHeight = 28;

    EditLineDashSheetDashValueView(const QRect& frame, int index, bool isGap, EditLineDashSheet* sheet,
                                   QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool isGap() const { return m_isGap; }
    QLineEdit* textField() const { return m_textField; }
    QLabel* gapLabel() const { return m_gapLabel; }

    // The field's value; below 1, empty or unreadable counts as 1.
    double value() const;
    void setValue(double value);

private:
    void textDidChange();

    EditLineDashSheet* m_sheet; // not owned: the sheet owns the view's window
    int m_index;
    bool m_isGap;
    QLineEdit* m_textField;
    QLabel* m_gapLabel;
};
