// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECPathBrush.h"

#include "core/filters/ECBaseFilter.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

// Bends a repeated pattern unit along arbitrary paths and paints the result as one filled shape. A
// subclass supplies the unit; it is subdivided, and each vertex is mapped by arc length to a point
// on the path and pushed sideways along the normal there. Thumbnails use the same route on a
// sample curve. Changes are announced through the notification centre, and undo is reached through
// the parent chain, so a brush needs a filter among its ancestors to find a stack.
const QString ECPathBrushChangedNotificationName = QStringLiteral("ECPathBrushChangedNotificationName");

namespace {

// Arc-length lookup along a polyline: position and unit tangent at a distance.
struct Polyline {
    QPolygonF points;
    std::vector<double> lengths; // cumulative, lengths[0] = 0

    // Points (0,0), (3,4), (3,10) give the cumulative lengths 0, 5, 11, one entry per point, so
    // both arrays share an index.
    explicit Polyline(const QPolygonF& polygon)
        : points(polygon)
    {
        lengths.reserve(size_t(points.size()));
        double total = 0;
        for (int i = 0; i < points.size(); ++i) {
            if (i > 0)
                total += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
            lengths.push_back(total);
        }
    }
    double length() const { return lengths.empty() ? 0.0 : lengths.back(); }
    // Needs at least two points, which the caller ensures by skipping subpaths without length. For
    // lengths 0, 5, 11 and s = 8, the search settles on piece 1, t is 3/6 = 0.5, and the point is
    // halfway along that piece.
    void at(double s, QPointF* point, QPointF* tangent) const
    {
        s = std::clamp(s, 0.0, length());
        auto it = std::upper_bound(lengths.begin(), lengths.end(), s);
        // At s equal to the full length the search runs off the end, so the index is held to the
        // last piece, keeping i + 1 valid.
        int i = std::clamp(int(it - lengths.begin()) - 1, 0, int(points.size()) - 2);
        // Skip zero-length pieces for a usable tangent.
        while (i + 1 < points.size() - 1 && lengths[size_t(i + 1)] - lengths[size_t(i)] <= 1e-12)
            ++i;
        const double piece = lengths[size_t(i + 1)] - lengths[size_t(i)];
        const QPointF a = points[i], b = points[i + 1];
        const double t = piece > 1e-12 ? (s - lengths[size_t(i)]) / piece : 0.0;
        *point = a + (b - a) * t;
        const QPointF d = b - a;
        const double n = std::hypot(d.x(), d.y());
        *tangent = n > 1e-12 ? d / n : QPointF(1, 0);
    }
};

} // namespace

ECPathBrush::ECPathBrush(QObject* owner)
    : QObject(owner)
{
}

void ECPathBrush::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    postBrushChangedNotification();
}

QRectF ECPathBrush::brushPatternBounds() const { return brushPattern().boundingRect(); }

QPainterPath ECPathBrush::pathAlongPath(const QPainterPath& path, double width) const
{
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    // Written as a negated comparison so that NaN is rejected too, since NaN > 0 is false.
    if (!(width > 0) || !std::isfinite(width) || path.isEmpty())
        return result;
    const QList<QPolygonF> unit = brushPattern().toFillPolygons();
    if (unit.isEmpty())
        return result;
    // Enough vertices along each unit that curved paths bend the pattern smoothly.
    QList<QPolygonF> dense;
    for (const QPolygonF& polygon : unit) {
        QPolygonF d;
        for (int i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[i + 1];
            // Only the x extent counts, because x follows the path's bends while y moves straight
            // across it. An extent of 0.52 gives ceil(10.4) = 11 pieces; a vertical edge gives 0,
            // raised to 1 so its start point is still emitted.
            const int pieces = std::clamp(int(std::ceil(std::abs(b.x() - a.x()) / 0.05)), 1, 40);
            for (int k = 0; k < pieces; ++k)
                d << a + (b - a) * (double(k) / pieces);
        }
        // The loop above emits the start of each piece, so the final vertex has to be added
        // separately.
        if (!polygon.isEmpty())
            d << polygon.last();
        dense << d;
    }
    for (const QPolygonF& sub : path.toSubpathPolygons()) {
        const Polyline line(sub);
        const double length = line.length();
        if (length <= 1e-9)
            continue;
        // Whole units (bounded so a huge path cannot exhaust memory).
        const int count = std::clamp(int(std::round(length / width)), 1, 100000);
        // A length of 100 at width 12 rounds to 8 units of 12.5 each. A path much shorter than the
        // width still gets one unit, squeezed to fit.
        const double unitLength = length / count;
        for (int i = 0; i < count; ++i) {
            for (const QPolygonF& polygon : dense) {
                QPolygonF mapped;
                mapped.reserve(polygon.size());
                for (const QPointF& p : polygon) {
                    QPointF point, tangent;
                    // Unit 2 with unitLength 12.5 and x = 0.4 lands at distance 30. Pattern parts
                    // beyond 0..1, such as round caps, are pinned to the unit's ends instead of
                    // running into its neighbour.
                    line.at((i + std::clamp(p.x(), 0.0, 1.0)) * unitLength, &point, &tangent);
                    const QPointF normal(-tangent.y(), tangent.x());
                    // The offset across uses width, not unitLength, so stretching units to fit the
                    // path doesn't change the stroke's thickness.
                    mapped << point + normal * (p.y() * width);
                }
                result.addPolygon(mapped);
                result.closeSubpath();
            }
        }
    }
    return result;
}

void ECPathBrush::drawAlongPath(QPainter* painter, const QPainterPath& path, double width, const QColor& color) const
{
    painter->fillPath(pathAlongPath(path, width), color);
}

QImage ECPathBrush::createThumbnailWithMaximumSize(const QSize& maximumSize) const
{
    const int w = std::clamp(maximumSize.width(), 1, 4096);
    const int h = std::clamp(maximumSize.height(), 1, 4096);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A QImage created from a size has uninitialised pixels, so it must be cleared before
    // painting.
    image.fill(Qt::transparent);
    const double width = std::max(2.0, h * 0.4);
    QPainterPath sample;
    // The ends are inset by half the brush width to leave room for the pattern: a 200 by 50 image
    // gets width 20 and a curve from x = 10 to x = 190.
    sample.moveTo(width / 2, h * 0.6);
    sample.cubicTo(w * 0.35, h * 0.05, w * 0.65, h * 0.95, w - width / 2, h * 0.4);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawAlongPath(&painter, sample, width, Qt::black);
    return image;
}

QUndoStack* ECPathBrush::undoManager() const
{
    // The nearest filter up the parent chain decides. A brush without one, such as a fresh unowned
    // copy, gets nullptr.
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* filter = qobject_cast<ECBaseFilter*>(p))
            return filter->undoManager();
    }
    return nullptr;
}

void ECPathBrush::postBrushChangedNotification()
{
    NotificationCenter::defaultCenter().post(ECPathBrushChangedNotificationName, this);
}
