// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/KTBaseSheet.h"

#include <QPointer>
#include <QWidget>

class KTBaseSheet;

// The 40-point title strip at the top of a titled sheet.
class KTBaseSheetHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit KTBaseSheetHeaderView(KTBaseSheet* sheet, QWidget* parent = nullptr);

    KTBaseSheet* sheet() const { return m_sheet; }
    void setSheet(KTBaseSheet* sheet) { m_sheet = sheet; }
    static QFont titleFont();
    // Where the title is drawn within bounds.
    static QRectF titleRect(const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<KTBaseSheet> m_sheet;
};
