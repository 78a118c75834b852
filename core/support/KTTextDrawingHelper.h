// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Measures and draws short interface texts. Alignment: 0 left, 1 right, 2 centre,
// 3 justified, 4 natural (left). Wrap: 0 word wrap, 1 character wrap, 2 clip, 3 truncate
// the head, 4 truncate the tail, 5 truncate the middle (the last four keep one line).
class KTTextDrawingHelper {
public:
    enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignJustified = 3, AlignNatural = 4 };
    enum WordWrap { WrapWord = 0, WrapChar = 1, WrapClip = 2, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };

    // The single-line size.
    static QSizeF sizeOfString(const QString& text, const QFont& font);
    // The size of the word-wrapped text within the given width (height may exceed it).
    static QSizeF sizeOfString(const QString& text, const QFont& font, const QSizeF& constrainedToSize);
    // The text as it will be drawn in the width with the wrap mode (elided for truncation).
    static QString displayedString(const QString& text, const QFont& font, double width, int wordWrap);
    static void drawString(QPainter* painter, const QString& text, const QRectF& rect, const QFont& font,
                           const QColor& color, int alignment, int wordWrap);
};
