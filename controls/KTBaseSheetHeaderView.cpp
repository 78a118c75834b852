// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheetHeaderView.h"

#include "controls/KTBaseSheet.h"
#include "core/support/ECAppearanceHelper.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

// Paints a tinted gradient, a line along the bottom edge and the sheet's title, in that order, so
// the text ends up on top. The title is asked of the sheet on every paint and not kept here, so a
// changed title shows at the next repaint.
KTBaseSheetHeaderView::KTBaseSheetHeaderView(KTBaseSheet* sheet, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
{
    setObjectName(QStringLiteral("KTBaseSheetHeaderView"));
}

QFont KTBaseSheetHeaderView::titleFont()
{
    QFont font;
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

QRectF KTBaseSheetHeaderView::titleRect(const QRectF& b)
{
    // Half the font's pixel size, rounded up, is taken off the middle: for a strip 40 high at y 0
    // this gives 0 - 1 + 20 - 8 = 11, which leaves a height of 29.
    const double y = b.y() - 1 + b.height() / 2 - qCeil(titleFont().pixelSize() / 2.0);
    return QRectF(b.x() + 10, y, b.width() - 20, b.height() - y);
}

void KTBaseSheetHeaderView::paintEvent(QPaintEvent*)
{
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool dark = appearance->generalTint() == ECAppearanceHelper::GeneralTintDark;
    QPainter p(this);
    const QRectF b = rect();

    const QColor base = dark ? QColor::fromRgbF(0.25, 0.25, 0.25) : QColor(Qt::white);
    const QColor end = QColor::fromRgbF(base.redF() * 0.95, base.greenF() * 0.95, base.blueF() * 0.95);
    QLinearGradient gradient(b.topLeft(), b.bottomLeft());
    gradient.setColorAt(0, base);
    gradient.setColorAt(1, end);
    p.fillRect(b, gradient);

    QColor line = dark ? QColor(Qt::white) : QColor(Qt::black);
    line.setAlphaF(0.25);
    p.setPen(QPen(line, 1));
    // The half pixel puts the one-wide pen on the middle of the last pixel row.
    p.drawLine(QPointF(0, b.height() - 0.5), QPointF(b.width(), b.height() - 0.5));

    // The pointer clears itself when the sheet is destroyed; the background is still painted then.
    if (!m_sheet)
        return;
    const QFont font = titleFont();
    const QRectF r = titleRect(b);
    QColor color = appearance->opaqueLabelColor();
    color.setAlphaF(0.75);
    const QString text = QFontMetricsF(font).elidedText(m_sheet->title(), Qt::ElideMiddle, r.width());
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}
