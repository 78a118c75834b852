// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewRowGeometry.h"

// Turns a layer row's level, flags and rectangles into sizes, rectangles and drawing choices;
// nothing here keeps state, so calls may come in any order. Insets, icon sizes and heights are
// picked by level, with a separate scale for focus mode. The text and arrow functions work inside
// a content rectangle such as frameForContent returns, while connectorFor picks a piece that
// connectorRects turns into rectangles to fill.
int LayersContentViewRowGeometry::rowLevelInsetForLevel(int baseInset, qint64 level, bool focus)
{
    if (level < 1)
        return baseInset;
    if (focus)
        return int(baseInset + 40 * level + 10);
    // Level 1 sits closer than the formula below would put it, at 15 instead of 25. With a base of
    // 0, level 2 gives 65; in focus mode levels 1 and 2 give 50 and 90.
    if (level == 1)
        return baseInset + 15;
    return int(baseInset + 40 * level - 15);
}

int LayersContentViewRowGeometry::iconViewSizeForRowLevel(qint64 level, bool focus)
{
    if (focus)
        return level == 0 ? 48 : 28;
    if (level == 0)
        return 24;
    return level == 1 ? 48 : 28;
}

// Keeps 6 more than iconViewSizeForRowLevel in each case (24 and 30, 28 and 34, 48 and 54), so the
// two must change together.
int LayersContentViewRowGeometry::requiredHeightForRowLevel(qint64 level, bool focus)
{
    if (focus)
        return level == 0 ? 54 : 34;
    if (level == 0)
        return 30;
    return level == 1 ? 54 : 34;
}

QRectF LayersContentViewRowGeometry::frameForContent(const QRectF& bounds, bool isGroupRow)
{
    QRectF r = bounds.adjusted(4, 4, -4, -4);
    if (isGroupRow)
        r.setLeft(r.left() + 18);
    return r;
}

bool LayersContentViewRowGeometry::drawsSeparators(bool rowIsSelected, bool previousRowIsSelected)
{
    return !rowIsSelected && !previousRowIsSelected;
}

bool LayersContentViewRowGeometry::drawsTopSeparator(qint64 rowIndex, bool previousRowHasFullSeparators)
{
    return rowIndex > 0 && !previousRowHasFullSeparators;
}

LayersContentViewRowGeometry::Stripe LayersContentViewRowGeometry::stripeFor(bool hasLabel, bool hasInheritedLabel,
                                                                             bool objectIsVisible)
{
    if (hasLabel)
        return objectIsVisible ? Stripe::Solid : Stripe::Hatched;
    // A hidden object that inherits a label falls through to no stripe.
    if (!hasInheritedLabel && !objectIsVisible)
        return Stripe::Hatched;
    return Stripe::None;
}

LayersContentViewRowGeometry::Connector LayersContentViewRowGeometry::connectorFor(const ConnectorLevel& level)
{
    if (level.isOwnLevel)
        return level.objectIsGroup && level.groupIsExpandedWithMembers ? Connector::Stem : Connector::None;
    if (!level.objectIsGroup)
        return Connector::None;
    if (level.rowObjectIsFirstSubObject)
        return Connector::EndWithDot;
    if (!level.previousIsGroupAndFirstSubObject)
        return Connector::FullLine;
    return Connector::None;
}

QList<QRectF> LayersContentViewRowGeometry::connectorRects(Connector connector, int x, double h)
{
    switch (connector) {
    case Connector::Stem:
        return { QRectF(x + 2, 5 * h / 6, 2, h / 6) };
    case Connector::EndWithDot:
        return { QRectF(x + 2, 0, 2, h / 2), QRectF(x - 2, h / 2 - 5, 10, 10) };
    case Connector::FullLine:
        return { QRectF(x + 2, 0, 2, h) };
    case Connector::None:
        break;
    }
    return {};
}

LayersContentViewRowGeometry::TextRects LayersContentViewRowGeometry::textRects(const QRectF& r, int s,
                                                                                bool hasSubtitle, int iconCount)
{
    TextRects t;
    const double m = r.top() + r.height() / 2 - 9;
    t.title = QRectF(r.left() + s + 6, m, r.width() - (s + 6), 17);
    if (hasSubtitle) {
        t.title.moveTop(m - 5);
        t.subtitle = QRectF(r.left() + s + 6, m + 11, r.width() - (s + 6), 12);
    }
    // setLeft keeps the right edge, so each icon costs 16 of width. From 90, four icons leave 26
    // and the title is drawn; five leave 10 and it is not.
    for (int i = 0; i < iconCount; ++i) {
        t.title.setLeft(t.title.left() + 16);
    }
    t.drawsTitle = t.title.width() > 16;
    return t;
}

QRectF LayersContentViewRowGeometry::rectForTitle(const QRectF& r, int s, bool hasSubtitle)
{
    const double mid = r.top() + r.height() / 2;
    return QRectF(r.left() + s + 6, hasSubtitle ? mid - 15 : mid - 9, r.width() - (s + 6), 16);
}

QRectF LayersContentViewRowGeometry::rectForCollapseArrow(const QRectF& r, int inset)
{
    return QRectF(r.left() + inset - 12, r.top() - 5 + r.height() / 2, 10, 10);
}

QPolygonF LayersContentViewRowGeometry::disclosureTriangle(const QRectF& a, bool collapsed)
{
    if (collapsed)
        return QPolygonF({ a.topLeft(), a.bottomLeft(), QPointF(a.right(), a.center().y()) });
    return QPolygonF({ a.topLeft(), a.topRight(), QPointF(a.center().x(), a.bottom()) });
}

int LayersContentViewRowGeometry::rightSideButtonsWidth(const QList<int>& widths)
{
    if (widths.isEmpty())
        return 0;
    // Widths 16 and 20 give 8 + 20 + 24 = 52.
    int sum = 8;
    for (int w : widths)
        sum += 4 + w;
    return sum;
}
