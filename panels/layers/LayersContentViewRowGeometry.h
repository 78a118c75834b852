// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>

// The layers rows' metrics and drawing geometry as pure functions, so that the drawing code
// only paints what these answer.
class LayersContentViewRowGeometry {
public:
    // Metrics by level; `focus` is the canvas's focus mode.
    static int rowLevelInsetForLevel(int baseInset, qint64 level, bool focus);
    static int iconViewSizeForRowLevel(qint64 level, bool focus);
    static int requiredHeightForRowLevel(qint64 level, bool focus);
    // Bounds inset by 4; group rows leave 18 more on the left for the disclosure triangle.
    static QRectF frameForContent(const QRectF& bounds, bool isGroupRow);

    // Separators are skipped on both sides of a selected row.
    static bool drawsSeparators(bool rowIsSelected, bool previousRowIsSelected);
    static bool drawsTopSeparator(qint64 rowIndex, bool previousRowHasFullSeparators);

    enum class Stripe { None, Solid, Hatched };
    static Stripe stripeFor(bool hasLabel, bool hasInheritedLabel, bool objectIsVisible);
    static QRectF stripeRect(const QRectF& bounds)
    {
        return QRectF(bounds.right() - 4, bounds.top(), 4, bounds.height());
    }

    // One connector piece at one level of a row's path to its container.
    enum class Connector { None, Stem, EndWithDot, FullLine };
    struct ConnectorLevel {
        bool isOwnLevel = false;
        bool objectIsGroup = false; // O at this level is a group
        bool groupIsExpandedWithMembers = false; // own level only
        bool rowObjectIsFirstSubObject = false; // the row's object is O's sub-object 0
        bool previousIsGroupAndFirstSubObject = false; // the O one level up is a group and O's sub-object 0
    };
    static Connector connectorFor(const ConnectorLevel& level);
    // Rectangles filled for a piece at centre x and row height h (the dot is the second).
    static QList<QRectF> connectorRects(Connector connector, int x, double h);

    struct TextRects {
        QRectF title;
        QRectF subtitle;
        bool drawsTitle = false;
    };
    // Title and subtitle rectangles in content rectangle R after `iconCount` filter icons.
    static TextRects textRects(const QRectF& content, int iconSize, bool hasSubtitle, int iconCount);
    static QRectF rectForTitle(const QRectF& content, int iconSize, bool hasSubtitle);
    static QRectF rectForCollapseArrow(const QRectF& content, int inset);
    static QPolygonF disclosureTriangle(const QRectF& arrowRect, bool collapsed);
    // Sum of the right-side buttons with their gaps, 0 without visible buttons.
    static int rightSideButtonsWidth(const QList<int>& visibleButtonWidths);
};
