// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTTextDrawingHelper.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// Measures text with QFontMetricsF and draws it through the caller's painter, keeping no state
// between calls. Sizes are rounded up to whole units, so that a rectangle made from them does not
// cut off the last fraction. drawString turns the alignment and wrap numbers into Qt flags and
// takes the shortened text of the truncating modes from displayedString, so both agree on it.
QSizeF KTTextDrawingHelper::sizeOfString(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return QSizeF(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
}

QSizeF KTTextDrawingHelper::sizeOfString(const QString& text, const QFont& font, const QSizeF& constrainedToSize)
{
    const QFontMetricsF metrics(font);
    // A width of zero or less counts as no limit. The height passed in is not read.
    const double width = constrainedToSize.width() > 0 ? constrainedToSize.width() : 1.0e6;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1.0e6), Qt::TextWordWrap, text);
    // A word too long to break can make the bounds wider than the limit, so the limit wins: 130.4
    // within 100 gives 100. Rounding comes last, so a limit of 99.5 can return 100.
    return QSizeF(std::ceil(qMin(bounds.width(), width)), std::ceil(bounds.height()));
}

QString KTTextDrawingHelper::displayedString(const QString& text, const QFont& font, double width, int wordWrap)
{
    const QFontMetricsF metrics(font);
    switch (wordWrap) {
    case TruncateHead:
        return metrics.elidedText(text, Qt::ElideLeft, width);
    case TruncateTail:
        return metrics.elidedText(text, Qt::ElideRight, width);
    case TruncateMiddle:
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    // The wrapping and clipping modes, and unknown numbers, keep the whole text.
    default:
        return text;
    }
}

void KTTextDrawingHelper::drawString(QPainter* painter, const QString& text, const QRectF& rect, const QFont& font,
                                     const QColor& color, int alignment, int wordWrap)
{
    if (!painter || !painter->isActive() || text.isEmpty() || rect.isEmpty())
        return;
    int flags = Qt::AlignTop;
    switch (alignment) {
    case AlignRight:
        flags |= Qt::AlignRight;
        break;
    case AlignCenter:
        flags |= Qt::AlignHCenter;
        break;
    case AlignJustified:
        flags |= Qt::AlignJustify;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    QString shown = text;
    switch (wordWrap) {
    case WrapWord:
        flags |= Qt::TextWordWrap;
        break;
    case WrapChar:
        flags |= Qt::TextWrapAnywhere;
        break;
    case WrapClip:
        flags |= Qt::TextSingleLine;
        break;
    // The truncating modes arrive here. An unknown number does too, and draws one unshortened line
    // that the clip cuts.
    default:
        flags |= Qt::TextSingleLine;
        shown = displayedString(text, font, rect.width(), wordWrap);
        break;
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    // Intersecting narrows a clip the caller has set instead of replacing it; restore() brings the
    // caller's clip back.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->drawText(rect, flags, shown);
    painter->restore();
}
