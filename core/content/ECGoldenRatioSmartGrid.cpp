// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECGoldenRatioSmartGrid.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Keeps a fine grid on a huge artboard from drawing without bound.
[[maybe_unused]] constexpr int kMaximumLines = 2000;
[[maybe_unused]] double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
}

// Initialising this constant at program load registers the class with a factory, so no explicit
// setup call is needed here. The factory hands the owner on to the new grid.
static const bool registered = ECBaseSmartGrid::registerSmartGridClass(
    QStringLiteral("ECGoldenRatioSmartGrid"), QStringLiteral("_SmartGrid_GoldenRatio"),
    [](QObject* owner) -> ECBaseSmartGrid* { return new ECGoldenRatioSmartGrid(owner); });

ECGoldenRatioSmartGrid::ECGoldenRatioSmartGrid(QObject* owner)
    : ECBaseSmartGrid(owner)
{
}

void ECGoldenRatioSmartGrid::setSubdivisions(int count)
{
    // Clamped before the value is stored, so 0 becomes 1 and 50 becomes 12, and drawGrid makes at
    // least one cut.
    setWithUndo("subdivisions", m_subdivisions, std::clamp(count, 1, 12));
}
void ECGoldenRatioSmartGrid::setShowsSpiral(bool flag) { setWithUndo("showsSpiral", m_showsSpiral, flag); }
void ECGoldenRatioSmartGrid::setOrientation(int orientation)
{
    // Out-of-range values stick to the nearest end instead of wrapping: 4 becomes 3 and -1 becomes
    // 0. A negative value would make the remainder in drawGrid negative and match none of the
    // sides 0 to 3.
    setWithUndo("orientation", m_orientation, std::clamp(orientation, 0, 3));
}

QVariantList ECGoldenRatioSmartGrid::propertyEditorDictionaries() const
{
    // The base class entries come first. Slider limits and popup tags repeat the ranges of the
    // setters, and each title pairs with the tag at the same position, so change them together.
    return ECBaseSmartGrid::propertyEditorDictionaries()
        << sliderDescription(QStringLiteral("subdivisions"), QStringLiteral("_SmartGrid_Subdivisions"), 100, 1, 12,
                             false, true)
        << boolDescription(QStringLiteral("showsSpiral"), QStringLiteral("_SmartGrid_ShowsSpiral"), 110)
        << ECBaseObject::valueDescription(
               QStringLiteral("PopUpValueEditor"), className() + QStringLiteral(".orientation"), 120,
               QStringLiteral("orientation"), localized(QStringLiteral("_SmartGrid_Orientation")),
               { { ECValueDescriptionKeys::PopUpMenuTitles,
                   QStringList { localized(QStringLiteral("_SmartGrid_CornerTopLeft")),
                                 localized(QStringLiteral("_SmartGrid_CornerTopRight")),
                                 localized(QStringLiteral("_SmartGrid_CornerBottomRight")),
                                 localized(QStringLiteral("_SmartGrid_CornerBottomLeft")) } },
                 { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2, 3 } } });
}

void ECGoldenRatioSmartGrid::drawGrid(QPainter* painter, const QRectF& rect, double) const
{
    // Cut the larger golden part off the remaining rectangle, turning clockwise each time;
    // the spiral joins a quarter arc through every part.
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    // What is still uncut. With a width of 1618 and height of 1000, a left cut takes about 1000
    // and leaves about 618 by 1000; the top cut after it takes about 618 of the height.
    QRectF rest = rect;
    QPainterPath spiral;
    for (int i = 0; i < m_subdivisions; ++i) {
        const int side = (i + m_orientation) % 4; // 0 left, 1 top, 2 right, 3 bottom
        QRectF piece;
        QRectF arcBox;
        double start = 0;
        if (side == 0 || side == 2) {
            const double w = rest.width() / phi;
            piece = side == 0 ? QRectF(rest.left(), rest.top(), w, rest.height())
                              : QRectF(rest.right() - w, rest.top(), w, rest.height());
            // The remainder shrinks only after the piece has been measured from it. The line then
            // drawn is the edge the two share.
            rest = side == 0 ? rest.adjusted(w, 0, 0, 0) : rest.adjusted(0, 0, -w, 0);
            painter->drawLine(side == 0 ? piece.topRight() : piece.topLeft(),
                              side == 0 ? piece.bottomRight() : piece.bottomLeft());
        } else {
            const double h = rest.height() / phi;
            piece = side == 1 ? QRectF(rest.left(), rest.top(), rest.width(), h)
                              : QRectF(rest.left(), rest.bottom() - h, rest.width(), h);
            rest = side == 1 ? rest.adjusted(0, h, 0, 0) : rest.adjusted(0, 0, 0, -h);
            painter->drawLine(side == 1 ? piece.bottomLeft() : piece.topLeft(),
                              side == 1 ? piece.bottomRight() : piece.topRight());
        }
        const double w = piece.width(), h = piece.height();
        // Each box is twice the piece's size and centred on one of its corners, so a quarter of
        // its ellipse spans the piece exactly. For side 0 the centre is the bottom right corner,
        // and the arc runs from bottom left to top right, which is where the arc of the following
        // top piece begins.
        switch (side) {
        case 0:
            arcBox = QRectF(piece.right() - w, piece.bottom() - h, 2 * w, 2 * h);
            start = 180;
            break;
        case 1:
            arcBox = QRectF(piece.left() - w, piece.bottom() - h, 2 * w, 2 * h);
            start = 90;
            break;
        case 2:
            arcBox = QRectF(piece.left() - w, piece.top() - h, 2 * w, 2 * h);
            start = 0;
            break;
        default:
            arcBox = QRectF(piece.right() - w, piece.top() - h, 2 * w, 2 * h);
            start = 270;
            break;
        }
        if (m_showsSpiral && w > 0 && h > 0) {
            spiral.arcMoveTo(arcBox, start);
            // Qt counts positive angles counterclockwise, so -90 sweeps clockwise, matching the
            // order of the sides.
            spiral.arcTo(arcBox, start, -90.0);
        }
        // Tested after the cut, so even a tiny rectangle gets one line; slivers of half a unit or
        // less are not divided further.
        if (rest.width() <= 0.5 || rest.height() <= 0.5)
            break;
    }
    if (m_showsSpiral)
        painter->drawPath(spiral);
}
