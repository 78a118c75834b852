// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECShapeGeometry.h"

#include <QPolygonF>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Kind = ECShapeGeometry::Kind;

constexpr double kPi = M_PI;
constexpr double kTop = -M_PI / 2; // angle of twelve o'clock in screen coordinates (y down)
// Beyond this a coordinate is not a drawing any more; such rectangles give no outline.
constexpr double kMaxCoordinate = 1e9;

// Brings a raw argument into the range registered for this kind and key. The key must be in the
// kind's list: an unknown one gives 0 whatever the value was.
double param(Kind kind, const char* key, double value)
{
    return ECShapeGeometry::clampedValue(kind, QString::fromLatin1(key), value);
}

// Integral parameters come back already rounded, so the cast loses nothing for them.
int intParam(Kind kind, const char* key, int value) { return int(param(kind, key, value)); }

// A usable rectangle (normalised, finite, non-empty, not absurdly large), or none.
bool usableRect(const QRectF& in, QRectF* out)
{
    // A rectangle with negative width or height is flipped first, so (10, 0, -10, 5) becomes (0,
    // 0, 10, 5) and is accepted.
    const QRectF r = in.normalized();
    for (double v : { r.left(), r.top(), r.right(), r.bottom() }) {
        // This has to come before the size test, because comparisons with NaN are false and would
        // let it through there.
        if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate)
            return false;
    }
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    *out = r;
    // `out` is written just on success, so callers must return when this gives false.
    return true;
}

// Signed area on screen (y down): positive for clockwise runs. Exact for the cubic pieces
// (Green's theorem on each curve), so no curve is flattened; every subpath counts as closed.
double signedArea(const QPainterPath& path)
{
    // Twice the signed area of the triangle formed by the origin, a and b. Summed along a closed
    // run, the parts outside the shape cancel.
    const auto cross = [](const QPointF& a, const QPointF& b) { return a.x() * b.y() - b.x() * a.y(); };
    double twice = 0;
    QPointF start;
    QPointF last;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            // For the first subpath both points are still the origin, so this adds nothing.
            twice += cross(last, start); // closes the previous subpath
            start = last = element;
            break;
        case QPainterPath::LineToElement:
            twice += cross(last, element);
            last = element;
            break;
        case QPainterPath::CurveToElement: {
            // A curve takes three elements, this one and two data elements. An incomplete one ends
            // the sum with what has been gathered.
            if (i + 2 >= count)
                return twice / 2;
            const QPointF p0 = last;
            const QPointF p1 = element;
            const QPointF p2 = path.elementAt(i + 1);
            const QPointF p3 = path.elementAt(i + 2);
            // With the control points on the ends (p1 = p0, p2 = p3) the terms add up to 10 ×
            // cross(p0, p3) / 10, which is what a straight line contributes.
            twice += (6 * cross(p0, p1) + 3 * cross(p0, p2) + cross(p0, p3) + 3 * cross(p1, p2) + 3 * cross(p1, p3)
                      + 6 * cross(p2, p3))
                / 10;
            last = p3;
            // Skips the two data elements just read; the loop itself steps over the third.
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    twice += cross(last, start);
    // The square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2 and gives +1, a clockwise run with y
    // down.
    return twice / 2;
}

// Gives a piece the wanted direction, reversing it when the sign of its area disagrees. The test
// uses the net area of the whole path, so pieces are turned one by one before they are joined. A
// path without area has no direction and is returned as it is.
QPainterPath oriented(const QPainterPath& path, bool clockwise)
{
    const double area = signedArea(path);
    if ((area > 0) == clockwise || area == 0)
        return path;
    return path.toReversed();
}

// A filled piece and a hole of that piece.
QPainterPath solid(const QPainterPath& path) { return oriented(path, true); }
// Under winding fill a solid counts +1 and a hole -1, so they cancel to an empty 0 inside the
// hole, while two overlapping solids count 2 and stay filled. The outlines below rely on this, so
// each piece must go through solid() or hole().
QPainterPath hole(const QPainterPath& path) { return oriented(path, false); }

// Because y points down, angle 0 is three o'clock and kTop gives (0, -radius), straight up.
QPointF polar(double radius, double angle, const QPointF& center = {})
{
    return center + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

// Circular arc around `center` from angle `from` to `to` (radians, screen convention: growing
// angles turn clockwise on screen). Starts with a line to the arc's start when needed.
void arcAround(QPainterPath& path, const QPointF& center, double radius, double from, double to)
{
    // An arc without radius shrinks to its centre. The line keeps that point in the outline, as
    // for a blade whose inner radius is 0.
    if (radius <= 1e-12) {
        path.lineTo(center);
        return;
    }
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // Qt counts arc degrees counter-clockwise and this code clockwise, hence both minus signs:
    // kTop is -90 degrees here and is passed as 90.
    path.arcTo(box, -qRadiansToDegrees(from), -qRadiansToDegrees(to - from));
}

QPainterPath polygonPath(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    // Adds the last edge back to the first point, so callers don't repeat that point.
    path.closeSubpath();
    return path;
}

// A polygon whose corners are rounded by up to `radius` (never more than half an edge).
QPainterPath roundedPolygon(const QList<QPointF>& points, double radius)
{
    const qsizetype n = points.size();
    // Too few points for a corner, or nothing to round, gives the plain polygon.
    if (n < 3 || radius <= 1e-9)
        return polygonPath(points);
    QPainterPath path;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF v = points.at(i);
        // Adding n before the modulo keeps the index from going negative at the first point.
        const QPointF toPrev = points.at((i + n - 1) % n) - v;
        const QPointF toNext = points.at((i + 1) % n) - v;
        const double lp = std::hypot(toPrev.x(), toPrev.y());
        const double ln = std::hypot(toNext.x(), toNext.y());
        // How far the corner is cut back along both edges. The limit of half an edge lets
        // neighbouring cuts meet in the middle but not cross: radius 3 between edges of 10 and 4
        // gives min(3, 5, 2) = 2.
        const double t = std::min({ radius, lp / 2, ln / 2 });
        // Repeated points make an edge of length 0. Such a corner stays sharp, which also avoids
        // the divisions by lp and ln below.
        if (t <= 1e-9 || lp <= 0 || ln <= 0) {
            i == 0 ? path.moveTo(v) : path.lineTo(v);
            continue;
        }
        const QPointF a = v + toPrev * (t / lp);
        const QPointF b = v + toNext * (t / ln);
        i == 0 ? path.moveTo(a) : path.lineTo(a);
        // With the corner itself as control point the curve leaves and meets both edges along
        // their direction, so there is no kink. It is a parabola, so the radius is a cut-back
        // distance and not that of a circle.
        path.quadTo(v, b);
    }
    path.closeSubpath();
    return path;
}

// Scales a unit-space outline down (never up) so that it stays inside the unit square; curves
// that bulge (petals, bumps, rotated ellipses' Bézier approximations) may reach slightly out.
QPainterPath fitInsideUnit(const QPainterPath& path)
{
    const QRectF b = path.boundingRect();
    // The farthest reach from the origin on any of the four sides. Scaling by one factor about the
    // origin keeps the centre and the proportions: a reach of 1.25 scales everything by 0.8.
    const double extent = std::max({ -b.left(), b.right(), -b.top(), b.bottom() });
    // Also takes the empty path, whose extent of 0 must not reach the division.
    if (extent <= 1.0)
        return path;
    return QTransform::fromScale(1 / extent, 1 / extent).map(path);
}

// Radial shapes are built in the unit square [-1, 1]² and stretched onto the rectangle.
QPainterPath toRect(const QPainterPath& unitPath, const QRectF& r)
{
    QTransform t;
    // Qt applies the later call first, so points are scaled and then moved. For a 200 by 100
    // rectangle at the origin, (0, -1) becomes (0, -50) and then (100, 0), the middle of the top
    // edge.
    t.translate(r.center().x(), r.center().y());
    t.scale(r.width() / 2, r.height() / 2);
    QPainterPath out = t.map(fitInsideUnit(unitPath));
    // Both scale factors are positive, so the directions set by solid() and hole() survive the
    // mapping and winding fill can rely on them.
    out.setFillRule(Qt::WindingFill);
    return out;
}

// Qt's default is the odd-even rule, which would leave gaps where two solids overlap, such as a
// crown's balls on its points. Functions that don't end in toRect() finish with this instead.
QPainterPath withWinding(QPainterPath path)
{
    path.setFillRule(Qt::WindingFill);
    return path;
}

// A bar of width `width` from `from` to `to`, optionally ending in a point at `to`.
QPainterPath bar(const QPointF& from, const QPointF& to, double width, bool pointedEnd)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Without a length there is no direction to divide out, so the bar is left out.
    if (length <= 1e-12)
        return {};
    const QPointF u = d / length;
    // The direction turned by a quarter, used to step half the width to either side.
    const QPointF n(-u.y(), u.x());
    const double h = width / 2;
    // A tip as long as half the width gives a right-angled point. Width 0.2 and length 1 put the
    // shoulders at 0.9; a bar shorter than its tip is all tip.
    const double tip = pointedEnd ? std::min(h, length) : 0.0;
    QList<QPointF> points { from + n * h, to - u * tip + n * h };
    if (pointedEnd)
        points << to;
    points << to - u * tip - n * h << from - n * h;
    return solid(polygonPath(points));
}

// Rectangle with corners of size `radius` (absolute, clamped to half the shorter side).
QPainterPath cornerRect(const QRectF& r, int edgeMode, double radius)
{
    const double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    // Half the shorter side is the most two corners can share: at most 20 on a 100 by 40
    // rectangle.
    const double R = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    QPainterPath path;
    // A radius of 0 makes all modes the same plain rectangle and keeps degenerate arcs and curves
    // out of the cases below.
    if (R <= 1e-9 || edgeMode == ECShapeGeometry::EdgeSquare) {
        path.addRect(r);
        return solid(path);
    }
    switch (edgeMode) {
    case ECShapeGeometry::EdgeRounded:
        path.addRoundedRect(r, R, R);
        break;
    case ECShapeGeometry::EdgeChamfered:
        path = polygonPath({ { x0 + R, y0 },
                             { x1 - R, y0 },
                             { x1, y0 + R },
                             { x1, y1 - R },
                             { x1 - R, y1 },
                             { x0 + R, y1 },
                             { x0, y1 - R },
                             { x0, y0 + R } });
        break;
    case ECShapeGeometry::EdgeConcave:
        // Quarter circles cut out around each corner.
        path.moveTo(x0 + R, y0);
        path.lineTo(x1 - R, y0);
        // The arc is centred on the corner itself and runs from (x1 - R, y0) to (x1, y0 + R). Its
        // angle falls while the outline as a whole runs clockwise, which is what makes it bite
        // inwards. The other three corners work the same way.
        arcAround(path, { x1, y0 }, R, kPi, kPi / 2);
        path.lineTo(x1, y1 - R);
        arcAround(path, { x1, y1 }, R, -kPi / 2, -kPi);
        path.lineTo(x0 + R, y1);
        arcAround(path, { x0, y1 }, R, 0, -kPi / 2);
        path.lineTo(x0, y0 + R);
        arcAround(path, { x0, y0 }, R, kPi / 2, 0);
        path.closeSubpath();
        break;
    default: {
        // Smooth corners: a longer, flatter curve than a circle, without a visible joint.
        const double E = std::min(R * 1.6, std::min(r.width(), r.height()) / 2);
        // Distance of the control points from the corner. R = 20 on a 100 by 100 rectangle gives E
        // = 32 and c = 5.76. E is capped at half the shorter side, so from R = 31.25 on the
        // outline of that rectangle stays the same.
        const double c = E * 0.18;
        path.moveTo(x0 + E, y0);
        path.lineTo(x1 - E, y0);
        path.cubicTo(x1 - c, y0, x1, y0 + c, x1, y0 + E);
        path.lineTo(x1, y1 - E);
        path.cubicTo(x1, y1 - c, x1 - c, y1, x1 - E, y1);
        path.lineTo(x0 + E, y1);
        path.cubicTo(x0 + c, y1, x0, y1 - c, x0, y1 - E);
        path.lineTo(x0, y0 + E);
        path.cubicTo(x0, y0 + c, x0 + c, y0, x0 + E, y0);
        path.closeSubpath();
        break;
    }
    }
    // Sets the direction for all modes at once, so no case has to care; hole() can still turn the
    // result round.
    return solid(path);
}

// Ring between two ellipses inside `r`, the inner one inset by `inset`.
QPainterPath ellipseRing(const QRectF& r, double inset)
{
    QPainterPath outer;
    outer.addEllipse(r);
    QPainterPath path = solid(outer);
    const QRectF inner = r.adjusted(inset, inset, -inset, -inset);
    // An inset of half the shorter side or more leaves no room for a hole, and the result is the
    // full ellipse: inset 30 in 100 by 60 leaves height 0.
    if (inner.width() > 1e-9 && inner.height() > 1e-9) {
        QPainterPath in;
        in.addEllipse(inner);
        path.addPath(hole(in));
    }
    return path;
}

// Point of a circle through three points; false when they are (nearly) collinear.
bool circumcircle(const QPointF& a, const QPointF& b, const QPointF& c, QPointF* center, double* radius)
{
    // Four times the signed area of the triangle, so it nears 0 as the points line up. The limit
    // is an absolute number and fits shapes of about unit size, such as the cloud's bumps.
    const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    if (std::abs(d) < 1e-12)
        return false;
    const double a2 = a.x() * a.x() + a.y() * a.y();
    const double b2 = b.x() * b.x() + b.y() * b.y();
    const double c2 = c.x() * c.x() + c.y() * c.y();
    // For (1, 0), (0, 1), (-1, 0), d is 4 and the squared lengths are all 1; both numerators
    // cancel to 0, so the centre is the origin and the radius 1.
    const QPointF m((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                    (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
    *center = m;
    *radius = std::hypot(a.x() - m.x(), a.y() - m.y());
    return std::isfinite(*radius);
}

double wrapAngle(double a)
{
    // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -π/2
    // becomes 3π/2.
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

struct KindEntry {
    QList<ECShapeGeometry::Parameter> parameters;
    // Stays null until the kind is registered; outline() then gives an empty path.
    ECShapeGeometry::OutlineFunction outline = nullptr;
};

// Filled by the kind classes while the library loads; read-only afterwards, so worker threads
// drawing copies may share it.
std::array<KindEntry, size_t(Kind::Wave) + 1>& kindTable()
{
    // A local static is created on first use, so the registrations can run in whatever order the
    // static initialisers of the kind classes come. The size depends on Wave having the highest
    // value; a kind placed after it would be refused by registerKind().
    static std::array<KindEntry, size_t(Kind::Wave) + 1> table;
    return table;
}

const KindEntry* entry(Kind kind)
{
    // Null for a number outside the enum. A kind in range but not registered still gives an entry,
    // with no parameters and no outline function.
    return int(kind) >= 0 && size_t(kind) < kindTable().size() ? &kindTable()[size_t(kind)] : nullptr;
}

const QList<ECShapeGeometry::Parameter>& buildParameters(Kind kind)
{
    // Gives the reference something to refer to when there is no entry.
    static const QList<ECShapeGeometry::Parameter> none;
    const KindEntry* e = entry(kind);
    return e ? e->parameters : none;
}

} // namespace

QList<ECShapeGeometry::Kind> ECShapeGeometry::allKinds()
{
    QList<Kind> kinds;
    // Counts through the numeric values, so the enumerators from Line to Wave must stay
    // consecutive.
    for (int k = int(Kind::Line); k <= int(Kind::Wave); ++k)
        kinds << Kind(k);
    return kinds;
}

QList<ECShapeGeometry::Parameter> ECShapeGeometry::parameters(Kind kind) { return buildParameters(kind); }

QVariantMap ECShapeGeometry::defaultValues(Kind kind)
{
    QVariantMap values;
    for (const Parameter& p : buildParameters(kind))
        values.insert(p.key, p.defaultValue);
    return values;
}

double ECShapeGeometry::defaultValue(Kind kind, const QString& key)
{
    for (const Parameter& p : buildParameters(kind)) {
        // Keys are compared exactly, including case.
        if (p.key == key)
            return p.defaultValue;
    }
    // An unknown key or an unregistered kind can't be told from a real default of 0.
    return 0;
}

double ECShapeGeometry::clampedValue(const Parameter& parameter, const QVariant& value)
{
    bool ok = false;
    double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return parameter.defaultValue;
    v = std::clamp(v, parameter.minimum, parameter.maximum);
    // Rounding after the clamp stays in range as long as the limits of an integral parameter are
    // whole numbers.
    return parameter.integral ? std::round(v) : v;
}

double ECShapeGeometry::clampedValue(Kind kind, const QString& key, const QVariant& value)
{
    for (const Parameter& p : buildParameters(kind)) {
        if (p.key == key)
            return clampedValue(p, value);
    }
    return 0;
}

bool ECShapeGeometry::registerKind(Kind kind, QList<Parameter> parameters, OutlineFunction outline)
{
    if (int(kind) < 0 || size_t(kind) >= kindTable().size())
        return false;
    // Registering a kind again replaces its earlier entry.
    kindTable()[size_t(kind)] = KindEntry { std::move(parameters), outline };
    return true;
}

ECShapeGeometry::Values::Values(Kind kind, const QVariantMap& values)
    : m_kind(kind)
    , m_values(values)
{
}

// Returns the stored value unclamped, or the registered default when the key is missing. The shape
// functions below clamp their arguments themselves.
double ECShapeGeometry::Values::real(const char* key) const
{
    const QString k = QString::fromLatin1(key);
    const auto it = m_values.constFind(k);
    return it != m_values.constEnd() ? it->toDouble() : defaultValue(m_kind, k);
}

// Clamps before the cast, because casting NaN or a number too large for int is undefined in C++.
int ECShapeGeometry::Values::integer(const char* key) const { return int(param(m_kind, key, real(key))); }

// Finds the kind's registered function and gives it the rectangle with the values wrapped so that
// missing ones fall back to defaults. A registered function such as ECRectObject::kindOutline
// reads its values by key and calls the matching shape function below.
QPainterPath ECShapeGeometry::outline(Kind kind, const QRectF& r, const QVariantMap& values)
{
    const KindEntry* e = entry(kind);
    return e && e->outline ? e->outline(r, Values(kind, values)) : QPainterPath();
}

QPainterPath ECShapeGeometry::line(const QRectF& rect, int capStyle)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    capStyle = intParam(Kind::Line, "capStyle", capStyle);
    // The rectangle's height is the line's thickness, so a cap is half of that long. Half the
    // width is the other limit, so the two caps can't overlap on a short line.
    const double h = std::min(r.height() / 2, r.width() / 2);
    QPainterPath path;
    if (capStyle == CapRound) {
        path.addRoundedRect(r, h, h);
        return withWinding(solid(path));
    }
    if (capStyle == CapPointed) {
        const double cy = r.center().y();
        // When the width sets the limit, the upper shoulders fall on one point, as do the lower
        // ones, and the outline becomes a diamond.
        return withWinding(solid(polygonPath({ { r.left(), cy },
                                               { r.left() + h, r.top() },
                                               { r.right() - h, r.top() },
                                               { r.right(), cy },
                                               { r.right() - h, r.bottom() },
                                               { r.left() + h, r.bottom() } })));
    }
    // Other cap styles end flat and fill the whole rectangle.
    path.addRect(r);
    return withWinding(solid(path));
}

QPainterPath ECShapeGeometry::rect(const QRectF& rect, int edgeMode, double cornerSize)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    edgeMode = intParam(Kind::Rect, "edgeMode", edgeMode);
    cornerSize = param(Kind::Rect, "cornerSize", cornerSize);
    // Turns the fraction into a length; size 1 rounds the shorter side completely.
    const double half = std::min(r.width(), r.height()) / 2;
    return withWinding(cornerRect(r, edgeMode, cornerSize * half));
}

QPainterPath ECShapeGeometry::strokedRect(const QRectF& rect, double thickness, int edgeMode, double cornerSize)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    thickness = param(Kind::StrokedRect, "thickness", thickness);
    edgeMode = intParam(Kind::StrokedRect, "edgeMode", edgeMode);
    cornerSize = param(Kind::StrokedRect, "cornerSize", cornerSize);
    const double half = std::min(r.width(), r.height()) / 2;
    const double R = cornerSize * half;
    // Measured like the corner size: 0.2 on a 100 by 60 rectangle gives a frame 6 wide.
    const double T = thickness * half;
    QPainterPath path = cornerRect(r, edgeMode, R);
    const QRectF inner = r.adjusted(T, T, -T, -T);
    // When the frame is so thick that nothing is left inside, the hole is dropped and the shape is
    // solid.
    if (inner.width() > 1e-9 && inner.height() > 1e-9) {
        // Inner corners follow the outer ones at the frame's distance.
        double innerR = R;
        switch (edgeMode) {
        case EdgeRounded:
        case EdgeSmooth:
            // Both arcs share a centre, so the radius shrinks by the thickness: 20 with a frame of
            // 5 gives 15.
            innerR = R - T;
            break;
        case EdgeChamfered:
            // Moving the slanted edge in by T while the corner moves by T both ways shortens the
            // cut by about 0.586 T: R = 20 and T = 5 give about 17.07.
            innerR = R - T * (2 - M_SQRT2);
            break;
        case EdgeConcave:
            // Keeps the distance T on the corner's diagonal: the inner corner lies T√2 further in,
            // the arc must lie T further in, and R + T - T√2 remains. R = 20 and T = 5 give about
            // 17.93.
            innerR = R - T * (M_SQRT2 - 1);
            break;
        default:
            break;
        }
        // A frame thicker than its corners would give a negative radius; 0 makes the inner corners
        // square.
        path.addPath(hole(cornerRect(inner, edgeMode, std::max(0.0, innerR))));
    }
    return withWinding(path);
}

QPainterPath ECShapeGeometry::loopedRect(const QRectF& rect, double thickness, double loopSize)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    thickness = param(Kind::LoopedRect, "thickness", thickness);
    loopSize = param(Kind::LoopedRect, "loopSize", loopSize);
    // A frame whose corners are threaded through rings: the rings are centred on the
    // frame's centre line, and everything stays inside the rectangle.
    const double s = std::min(r.width(), r.height());
    const double T = thickness * s * 0.2;
    // Outer radius of a ring. With s = 100 and both parameters at 0.5, T is 10 and the loop 20.
    // The cap of 0.45 s keeps at least a tenth of the shorter side between the ring centres.
    const double loop = std::min(T + loopSize * s * 0.2, s * 0.45);
    // Inset by a full ring radius, so the corner rings just touch the rectangle's sides.
    const QRectF centre = r.adjusted(loop, loop, -loop, -loop);
    QPainterPath path;
    QPainterPath frameOuter;
    frameOuter.addRect(centre.adjusted(-T / 2, -T / 2, T / 2, T / 2));
    path.addPath(solid(frameOuter));
    const QRectF frameInner = centre.adjusted(T / 2, T / 2, -T / 2, -T / 2);
    if (frameInner.width() > 1e-9 && frameInner.height() > 1e-9) {
        QPainterPath in;
        in.addRect(frameInner);
        path.addPath(hole(in));
    }
    // Radius of the ring's opening. If it isn't positive, the inset passed below equals the whole
    // radius and ellipseRing() gives a disc.
    const double innerLoop = loop - T;
    for (const QPointF& c : { centre.topLeft(), centre.topRight(), centre.bottomRight(), centre.bottomLeft() }) {
        const QRectF box(c.x() - loop, c.y() - loop, 2 * loop, 2 * loop);
        // A ring adds 0 inside its own opening, so the frame's bars still count 1 there and stay
        // visible as they pass through.
        path.addPath(ellipseRing(box, loop - std::max(innerLoop, 0.0)));
    }
    return withWinding(path);
}

QPainterPath ECShapeGeometry::triangle(const QRectF& rect, double apexPosition, double cornerRadius)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    apexPosition = param(Kind::Triangle, "apexPosition", apexPosition);
    cornerRadius = param(Kind::Triangle, "cornerRadius", cornerRadius);
    // The apex slides along the top edge: 0 puts it above the left corner, 0.5 in the middle.
    const QList<QPointF> points { { r.left() + apexPosition * r.width(), r.top() }, r.bottomRight(), r.bottomLeft() };
    const double radius = cornerRadius * std::min(r.width(), r.height()) * 0.5;
    return withWinding(solid(roundedPolygon(points, radius)));
}

QPainterPath ECShapeGeometry::strokedTriangle(const QRectF& rect, double apexPosition, double thickness)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    apexPosition = param(Kind::StrokedTriangle, "apexPosition", apexPosition);
    thickness = param(Kind::StrokedTriangle, "thickness", thickness);
    const QPointF a(r.left() + apexPosition * r.width(), r.top());
    const QPointF b = r.bottomRight();
    const QPointF c = r.bottomLeft();
    QPainterPath path = solid(polygonPath({ a, b, c }));
    // The inner edges run parallel to the outer ones: a homothety about the incentre.
    const double la = std::hypot(b.x() - c.x(), b.y() - c.y());
    const double lb = std::hypot(a.x() - c.x(), a.y() - c.y());
    const double lc = std::hypot(a.x() - b.x(), a.y() - b.y());
    const double perimeter = la + lb + lc;
    const double area = std::abs(signedArea(path));
    // A flat triangle has no incentre to work from, and at thickness 1 the hole would shrink to a
    // point, so both stay solid.
    if (perimeter > 0 && area > 0 && thickness < 1) {
        const QPointF incentre = (a * la + b * lb + c * lc) / perimeter;
        // The incentre is equally far from all three edges, so one factor moves them in by the
        // same amount. With an inradius of 1, thickness 0.25 gives a band 0.25 wide.
        const double factor = 1 - thickness; // inradius shrinks by thickness × inradius
        const auto shrink = [&](const QPointF& p) { return incentre + (p - incentre) * factor; };
        path.addPath(hole(polygonPath({ shrink(a), shrink(b), shrink(c) })));
    }
    return withWinding(path);
}

QPainterPath ECShapeGeometry::ellipse(const QRectF& rect)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    QPainterPath path;
    path.addEllipse(r);
    return withWinding(solid(path));
}

QPainterPath ECShapeGeometry::strokedEllipse(const QRectF& rect, double thickness)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    thickness = param(Kind::StrokedEllipse, "thickness", thickness);
    return withWinding(ellipseRing(r, thickness * std::min(r.width(), r.height()) / 2));
}

QPainterPath ECShapeGeometry::arc(const QRectF& rect, double startAngle, double endAngle, double thickness)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    // Angles outside the editor's range still mean the same direction.
    const auto angle = [](double a, double fallback) { return std::isfinite(a) ? std::fmod(a, 360.0) : fallback; };
    // Folded by whole turns where param() would cut them to a limit; only a value that isn't
    // finite falls back to 0 or 180.
    startAngle = angle(startAngle, 0);
    endAngle = angle(endAngle, 180);
    thickness = param(Kind::Arc, "thickness", thickness);
    // The arc runs counter-clockwise from start to end. Start 90 and end 0 give -90, corrected to
    // 270; equal angles give 0, corrected to a full turn.
    double sweep = std::fmod(endAngle - startAngle, 360.0);
    if (sweep <= 1e-9)
        sweep += 360;
    const double T = thickness * std::min(r.width(), r.height()) / 2;
    // A full turn is drawn as two closed ellipses, which avoids a seam where start and end would
    // meet.
    if (sweep >= 360 - 1e-9)
        return withWinding(ellipseRing(r, T));
    const QRectF inner = r.adjusted(T, T, -T, -T);
    QPainterPath path;
    path.arcMoveTo(r, startAngle);
    // These angles are already in Qt's sense, degrees counter-clockwise, so unlike in arcAround()
    // the sign stays.
    path.arcTo(r, startAngle, sweep);
    if (inner.width() > 1e-9 && inner.height() > 1e-9) {
        QPainterPath probe;
        // A helper path finds where the inner arc begins. Calling arcMoveTo() on the real path
        // would start a new subpath and split the band.
        probe.arcMoveTo(inner, startAngle + sweep);
        path.lineTo(probe.currentPosition());
        path.arcTo(inner, startAngle + sweep, -sweep);
    } else {
        // Too thick for an inner edge, so the band becomes a pie slice.
        path.lineTo(r.center());
    }
    path.closeSubpath();
    return withWinding(solid(path));
}

QPainterPath ECShapeGeometry::arrow(const QRectF& rect, double headLength, double headWidth, double shaftWidth,
                                    bool doubleHeaded)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    headLength = param(Kind::Arrow, "headLength", headLength);
    headWidth = param(Kind::Arrow, "headWidth", headWidth);
    shaftWidth = param(Kind::Arrow, "shaftWidth", shaftWidth);
    const double cy = r.center().y();
    const double hh = headWidth * r.height() / 2;
    const double sh = shaftWidth * hh; // the shaft is never wider than the head
    // With two heads the length is a share of half the width, so they can meet but not cross: 0.4
    // of a width of 100 is 40 for one head and 20 for each of two.
    const double hl = headLength * (doubleHeaded ? r.width() / 2 : r.width());
    const double x0 = r.left(), x1 = r.right();
    QList<QPointF> points;
    if (doubleHeaded)
        points << QPointF(x0, cy) << QPointF(x0 + hl, cy - hh) << QPointF(x0 + hl, cy - sh);
    else
        points << QPointF(x0, cy - sh);
    // The points run along the upper side to the right tip and back along the lower side. The left
    // end is added before and after in matching order, or the edges would cross.
    points << QPointF(x1 - hl, cy - sh) << QPointF(x1 - hl, cy - hh) << QPointF(x1, cy) << QPointF(x1 - hl, cy + hh)
           << QPointF(x1 - hl, cy + sh);
    if (doubleHeaded)
        points << QPointF(x0 + hl, cy + sh) << QPointF(x0 + hl, cy + hh);
    else
        points << QPointF(x0, cy + sh);
    return withWinding(solid(polygonPath(points)));
}

QPainterPath ECShapeGeometry::star(const QRectF& rect, int numberOfPoints, double innerRadius)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Star, "numberOfPoints", numberOfPoints);
    innerRadius = param(Kind::Star, "innerRadius", innerRadius);
    QList<QPointF> points;
    // Even steps are tips and odd ones notches, half a period apart: five points give ten corners
    // 36 degrees apart.
    for (int k = 0; k < 2 * n; ++k)
        points << polar(k % 2 == 0 ? 1.0 : innerRadius, kTop + k * kPi / n);
    return toRect(solid(polygonPath(points)), r);
}

QPainterPath ECShapeGeometry::atom(const QRectF& rect, int numberOfOrbits, double orbitWidth, double orbitThickness,
                                   double nucleusRadius)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Atom, "numberOfOrbits", numberOfOrbits);
    orbitWidth = param(Kind::Atom, "orbitWidth", orbitWidth);
    orbitThickness = param(Kind::Atom, "orbitThickness", orbitThickness);
    nucleusRadius = param(Kind::Atom, "nucleusRadius", nucleusRadius);
    QPainterPath unit;
    for (int k = 0; k < n; ++k) {
        QPainterPath orbit;
        orbit.addEllipse(QPointF(0, 0), 1.0, orbitWidth);
        QPainterPath piece = solid(orbit);
        // The thickness comes off both half axes. When it uses up the narrow one, the orbit is a
        // filled ellipse.
        const double ib = orbitWidth - orbitThickness;
        if (ib > 1e-6) {
            QPainterPath in;
            in.addEllipse(QPointF(0, 0), 1.0 - orbitThickness, ib);
            piece.addPath(hole(in));
        }
        // An ellipse looks the same after half a turn, so the orbits share 180 degrees: three
        // stand at 0, 60 and 120. Turning doesn't change the winding direction.
        unit.addPath(QTransform().rotate(180.0 * k / n).map(piece));
    }
    if (nucleusRadius > 1e-6) {
        QPainterPath nucleus;
        nucleus.addEllipse(QPointF(0, 0), nucleusRadius, nucleusRadius);
        unit.addPath(solid(nucleus));
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::radioactive(const QRectF& rect, double centerRadius, double bladeInnerRadius,
                                          double bladeAngle)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    centerRadius = param(Kind::Radioactive, "centerRadius", centerRadius);
    bladeInnerRadius = param(Kind::Radioactive, "bladeInnerRadius", bladeInnerRadius);
    bladeAngle = qDegreesToRadians(param(Kind::Radioactive, "bladeAngle", bladeAngle));
    QPainterPath unit;
    // One blade points down, two point up-left and up-right.
    for (int k = 0; k < 3; ++k) {
        const double mid = kPi / 2 + k * 2 * kPi / 3;
        const double a0 = mid - bladeAngle / 2, a1 = mid + bladeAngle / 2;
        QPainterPath blade;
        blade.moveTo(polar(bladeInnerRadius, a0));
        blade.lineTo(polar(1, a0));
        arcAround(blade, {}, 1, a0, a1);
        blade.lineTo(polar(bladeInnerRadius, a1));
        // Runs back along the inner edge, so its angles are swapped. With inner radius 0 it is
        // just a line to the centre.
        arcAround(blade, {}, bladeInnerRadius, a1, a0);
        blade.closeSubpath();
        unit.addPath(solid(blade));
    }
    // Added as a further solid, so it stays filled even where it overlaps the blades.
    if (centerRadius > 1e-6) {
        QPainterPath disc;
        disc.addEllipse(QPointF(0, 0), centerRadius, centerRadius);
        unit.addPath(solid(disc));
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::shine(const QRectF& rect, int numberOfRays, double rayWidth, double innerRadius)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Shine, "numberOfRays", numberOfRays);
    rayWidth = param(Kind::Shine, "rayWidth", rayWidth);
    innerRadius = param(Kind::Shine, "innerRadius", innerRadius);
    const double period = 2 * kPi / n;
    // Half the angle one ray covers. Twelve rays have a period of 30 degrees, and width 0.5 gives
    // about 7.5 to either side.
    const double half = rayWidth * period / 2 * 0.999; // full width leaves hairline seams, not overlaps
    QPainterPath unit;
    for (int k = 0; k < n; ++k) {
        const double mid = kTop + k * period;
        QPainterPath ray;
        ray.moveTo(polar(innerRadius, mid - half));
        ray.lineTo(polar(1, mid - half));
        arcAround(ray, {}, 1, mid - half, mid + half);
        if (innerRadius > 1e-6) {
            ray.lineTo(polar(innerRadius, mid + half));
            arcAround(ray, {}, innerRadius, mid + half, mid - half);
        } else {
            ray.lineTo(0, 0);
        }
        ray.closeSubpath();
        unit.addPath(solid(ray));
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::flower(const QRectF& rect, int numberOfPetals, double petalDepth)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Flower, "numberOfPetals", numberOfPetals);
    petalDepth = param(Kind::Flower, "petalDepth", petalDepth);
    // Petals are cubic bulges between valley points on the inner circle; the control points
    // leave the valleys radially, and their distance makes each petal's tip reach radius 1.
    const double valley = 1 - petalDepth;
    const double period = 2 * kPi / n;
    const double c = std::cos(period / 2);
    // On the petal's axis the curve's midpoint lies at (2 × valley × c + 6 × controlRadius × c) /
    // 8; setting that to 1 gives this formula. Six petals of depth 0.4 have valley 0.6 and c about
    // 0.866, so the controls lie at about 1.34. It needs at least three petals, since c is 0 for
    // two.
    const double controlRadius = (8 - 2 * valley * c) / (6 * c);
    QPainterPath unit;
    // Starting half a period early makes the first petal point up.
    const double start = kTop - period / 2;
    unit.moveTo(polar(valley, start));
    for (int k = 0; k < n; ++k) {
        const double a0 = start + k * period, a1 = a0 + period;
        unit.cubicTo(polar(controlRadius, a0), polar(controlRadius, a1), polar(valley, a1));
    }
    unit.closeSubpath();
    return toRect(solid(unit), r);
}

QPainterPath ECShapeGeometry::snowFlake(const QRectF& rect, int numberOfArms, int numberOfBranches, double armThickness)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::SnowFlake, "numberOfArms", numberOfArms);
    const int branches = intParam(Kind::SnowFlake, "numberOfBranches", numberOfBranches);
    armThickness = param(Kind::SnowFlake, "armThickness", armThickness);
    const double branchAngle = qDegreesToRadians(50.0);
    QPainterPath unit;
    for (int k = 0; k < n; ++k) {
        const double a = kTop + k * 2 * kPi / n;
        unit.addPath(bar({}, polar(1, a), armThickness, true));
        // Branches shorten towards the tip and always end well inside the arm's reach.
        for (int j = 0; j < branches; ++j) {
            // Spreads the branches evenly between 0.25 and 0.85 of the arm. Three of them sit at
            // 0.35, 0.55 and 0.75, with lengths 0.39, 0.27 and 0.15.
            const double at = 0.25 + 0.6 * (j + 0.5) / branches;
            const double length = 0.6 * (1 - at);
            const QPointF base = polar(at, a);
            // One branch to each side. They overlap the arm, which is harmless because bar()
            // returns solids.
            for (double side : { -1.0, 1.0 })
                unit.addPath(bar(base, base + polar(length, a + side * branchAngle), armThickness * 0.8, true));
        }
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::spiderWeb(const QRectF& rect, int numberOfSpokes, int numberOfRings,
                                        double threadThickness)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::SpiderWeb, "numberOfSpokes", numberOfSpokes);
    const int rings = intParam(Kind::SpiderWeb, "numberOfRings", numberOfRings);
    const double t = param(Kind::SpiderWeb, "threadThickness", threadThickness);
    const double period = 2 * kPi / n;
    QPainterPath unit;
    // Spokes stop where their corners touch the unit circle.
    const double spoke = std::sqrt(1 - t * t / 4);
    // At half the width t / 2 to the side, the shortened length puts the end corners at distance 1
    // exactly.
    for (int k = 0; k < n; ++k)
        unit.addPath(bar({}, polar(spoke, kTop + k * period), t, false));
    // Rings are polygons through the spokes, their bands measured across the straight threads.
    const double outerMost = 1 - t / 2 / std::cos(period / 2);
    for (int j = 1; j <= rings; ++j) {
        const double radius = outerMost * j / rings;
        // The corners lie on the spokes, which meet the threads at a slant, so the half thickness
        // is stretched by 1 / cos. Eight spokes and t = 0.04 give about 0.0216. The outermost
        // radius is reduced by the same amount, so its outer corners lie on the unit circle.
        const double halfBand = t / 2 / std::cos(period / 2);
        QList<QPointF> outer, inner;
        for (int k = 0; k < n; ++k) {
            outer << polar(radius + halfBand, kTop + k * period);
            inner << polar(std::max(0.0, radius - halfBand), kTop + k * period);
        }
        unit.addPath(solid(polygonPath(outer)));
        // A ring whose band reaches the centre has no opening and stays a filled polygon.
        // Otherwise the hole cancels just its own ring, so smaller rings inside are unaffected.
        if (radius - halfBand > 1e-6)
            unit.addPath(hole(polygonPath(inner)));
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::whirl(const QRectF& rect, int numberOfArms, double twist, double armWidth)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Whirl, "numberOfArms", numberOfArms);
    twist = qDegreesToRadians(param(Kind::Whirl, "twist", twist));
    armWidth = param(Kind::Whirl, "armWidth", armWidth);
    const double width = armWidth * 2 * kPi / n * 0.999;
    // Each arm lies between two spirals angle = a + twist × radius; more twist, more samples.
    const int samples = 16 + int(std::abs(twist) * 12);
    QPainterPath unit;
    for (int k = 0; k < n; ++k) {
        const double a = kTop + k * 2 * kPi / n;
        QPainterPath arm;
        arm.moveTo(0, 0);
        // Follows the first spiral outwards. A twist of 180 degrees gives 16 + 37 = 53 samples.
        for (int i = 1; i <= samples; ++i) {
            const double radius = double(i) / samples;
            arm.lineTo(polar(radius, a + twist * radius));
        }
        arcAround(arm, {}, 1, a + twist, a + twist + width);
        // Comes back along the second spiral. The rim arc has already reached its outer end, and
        // closing the path leads to the centre, so both end samples are left out.
        for (int i = samples - 1; i >= 1; --i) {
            const double radius = double(i) / samples;
            arm.lineTo(polar(radius, a + width + twist * radius));
        }
        arm.closeSubpath();
        unit.addPath(solid(arm));
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::dotCircle(const QRectF& rect, int numberOfDots, double dotSize)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::DotCircle, "numberOfDots", numberOfDots);
    dotSize = param(Kind::DotCircle, "dotSize", dotSize);
    const double d = dotSize * 0.3;
    QPainterPath unit;
    for (int k = 0; k < n; ++k) {
        QPainterPath dot;
        // Centred one dot radius inside the unit circle, so the dots touch it from within. Size 1
        // gives a radius of 0.3.
        dot.addEllipse(polar(1 - d, kTop + k * 2 * kPi / n), d, d);
        unit.addPath(solid(dot));
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::cogwheel(const QRectF& rect, int numberOfTeeth, double toothDepth, double holeRadius)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Cogwheel, "numberOfTeeth", numberOfTeeth);
    toothDepth = param(Kind::Cogwheel, "toothDepth", toothDepth);
    holeRadius = param(Kind::Cogwheel, "holeRadius", holeRadius);
    const double root = 1 - toothDepth;
    const double p = 2 * kPi / n;
    // Per period: tip 30 %, flank 10 %, root gap 50 %, flank 10 %; tooth 0 points up.
    QPainterPath body;
    // The left corner of the top tooth's tip, where the first arc begins.
    body.moveTo(polar(1, kTop - 0.15 * p));
    for (int k = 0; k < n; ++k) {
        const double c = kTop + k * p;
        arcAround(body, {}, 1, c - 0.15 * p, c + 0.15 * p);
        body.lineTo(polar(root, c + 0.25 * p));
        arcAround(body, {}, root, c + 0.25 * p, c + 0.75 * p);
        // 0.85 of a period after this tooth is 0.15 before the next, exactly where the next tip
        // arc starts; the last one ends at the starting point.
        body.lineTo(polar(1, c + 0.85 * p));
    }
    body.closeSubpath();
    QPainterPath unit = solid(body);
    if (holeRadius > 1e-6) {
        QPainterPath in;
        // The hole is a share of the root radius, so it scales with the body inside the teeth: 0.5
        // with teeth 0.2 deep gives 0.4.
        in.addEllipse(QPointF(0, 0), holeRadius * root, holeRadius * root);
        unit.addPath(hole(in));
    }
    return toRect(unit, r);
}

QPainterPath ECShapeGeometry::regularConvex(const QRectF& rect, int numberOfSides, double cornerRadius)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::RegularConvex, "numberOfSides", numberOfSides);
    cornerRadius = param(Kind::RegularConvex, "cornerRadius", cornerRadius);
    QList<QPointF> points;
    for (int k = 0; k < n; ++k)
        points << polar(1, kTop + k * 2 * kPi / n);
    // Half an edge of a polygon with its corners on the unit circle, 0.5 for a hexagon. Rounding 1
    // thus reaches the limit in roundedPolygon(), where neighbouring curves meet.
    const double halfEdge = std::sin(kPi / n);
    return toRect(solid(roundedPolygon(points, cornerRadius * halfEdge)), r);
}

QPainterPath ECShapeGeometry::cloud(const QRectF& rect, int numberOfBumps, double bumpDepth)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Cloud, "numberOfBumps", numberOfBumps);
    bumpDepth = param(Kind::Cloud, "bumpDepth", bumpDepth);
    // Circular bumps of uneven widths and heights between valley points, repeating in a
    // pattern so that the outline reads as a cloud rather than a gear. Depth 0 is a plain
    // ellipse.
    static constexpr double kWidths[] = { 1.0, 1.4, 0.8, 1.25, 0.9 };
    // A larger entry makes a lower bump: at full depth the tops lie between 0.88 and 1.
    static constexpr double kHeights[] = { 0.0, 0.55, 0.2, 0.8, 0.35 };
    // The widths are relative, so their sum is needed to make the bumps fill one turn. Five bumps
    // add up to 5.35, and the first takes 360 / 5.35, about 67 degrees.
    double totalWidth = 0;
    for (int k = 0; k < n; ++k)
        totalWidth += kWidths[k % 5];
    const double valley = 1 - 0.45 * bumpDepth;
    QPainterPath unit;
    double a0 = kTop - kPi / n;
    unit.moveTo(polar(valley, a0));
    for (int k = 0; k < n; ++k) {
        const double a1 = a0 + 2 * kPi * kWidths[k % 5] / totalWidth;
        const QPointF p0 = polar(valley, a0), p1 = polar(valley, a1);
        const QPointF apex = polar(1 - 0.15 * bumpDepth * kHeights[k % 5], (a0 + a1) / 2);
        // Moved on here, after its last use in this round, so that the `continue` below can't skip
        // it.
        a0 = a1;
        QPointF centre;
        double radius = 0;
        // Points in a line have no circle through them, so the valleys are joined directly.
        if (!circumcircle(p0, apex, p1, &centre, &radius)) {
            unit.lineTo(p1);
            continue;
        }
        const double f0 = std::atan2(p0.y() - centre.y(), p0.x() - centre.x());
        const double fa = std::atan2(apex.y() - centre.y(), apex.x() - centre.x());
        const double f1 = std::atan2(p1.y() - centre.y(), p1.x() - centre.x());
        const double forward = wrapAngle(f1 - f0);
        // Two arcs join the valleys, and this picks the one through the apex. From 0 to 180
        // degrees, an apex at 90 is met on the way and gives +180; one at 270 is not and gives
        // -180.
        const double sweep = wrapAngle(fa - f0) < forward ? forward : forward - 2 * kPi;
        arcAround(unit, centre, radius, f0, f0 + sweep);
    }
    unit.closeSubpath();
    return toRect(solid(unit), r);
}

QPainterPath ECShapeGeometry::crown(const QRectF& rect, int numberOfPoints, double pointDepth, double ballSize)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    const int n = intParam(Kind::Crown, "numberOfPoints", numberOfPoints);
    pointDepth = param(Kind::Crown, "pointDepth", pointDepth);
    ballSize = param(Kind::Crown, "ballSize", ballSize);
    // Limited by the gap between points and by the height. Five points on 100 by 100 at size 1
    // give min(8.75, 12) = 8.75. The divisions by n - 1 need at least two points.
    const double ball = ballSize * std::min(r.width() / (n - 1) * 0.35, r.height() * 0.12);
    // The points are moved in by a ball's radius, so the balls stay within the frame.
    const double xl = r.left() + ball, xr = r.right() - ball;
    const double tipY = r.top() + ball;
    const double bandTop = r.top() + r.height() * 0.75; // the band below the points
    // Depth 0 leaves a flat top at tip height, depth 1 takes the valleys down to the band.
    const double valleyY = tipY + pointDepth * (bandTop - tipY);
    const double step = (xr - xl) / (n - 1);
    QList<QPointF> points { { xl, r.bottom() } };
    for (int i = 0; i < n; ++i) {
        points << QPointF(xl + i * step, tipY);
        // There is one valley fewer than there are points, so none follows the last.
        if (i + 1 < n)
            points << QPointF(xl + (i + 0.5) * step, valleyY);
    }
    points << QPointF(xr, r.bottom());
    QPainterPath path = solid(polygonPath(points));
    if (ball > 1e-9) {
        for (int i = 0; i < n; ++i) {
            QPainterPath b;
            b.addEllipse(QPointF(xl + i * step, tipY), ball, ball);
            path.addPath(solid(b));
        }
    }
    return withWinding(path);
}

QPainterPath ECShapeGeometry::wave(const QRectF& rect, double numberOfPeriods, double amplitude, double thickness)
{
    QRectF r;
    if (!usableRect(rect, &r))
        return {};
    numberOfPeriods = param(Kind::Wave, "numberOfPeriods", numberOfPeriods);
    amplitude = param(Kind::Wave, "amplitude", amplitude);
    thickness = param(Kind::Wave, "thickness", thickness);
    // A band of constant vertical thickness around a sine; it starts rising on the left.
    const double band = thickness * r.height();
    // The swing gets what the band leaves over. Height 100 with thickness 0.2 has a band of 20 and
    // a swing of at most 40, so a crest reaches 50 - 40 - 10 = 0, the top edge.
    const double a = amplitude * (r.height() - band) / 2;
    const double cy = r.center().y();
    // 32 steps per period, with at least 32 and at most 2000 in all; beyond 62.5 periods each one
    // gets fewer.
    const int samples = std::clamp(int(std::ceil(numberOfPeriods * 32)), 32, 2000);
    QList<QPointF> top, bottom;
    for (int i = 0; i <= samples; ++i) {
        const double f = double(i) / samples;
        const double x = r.left() + f * r.width();
        // Subtracted because y points down, so the wave rises first.
        const double y = cy - a * std::sin(2 * kPi * numberOfPeriods * f);
        top << QPointF(x, y - band / 2);
        bottom << QPointF(x, y + band / 2);
    }
    // The lower edge has to run right to left, or the joined outline would cross itself.
    std::reverse(bottom.begin(), bottom.end());
    return withWinding(solid(polygonPath(top + bottom)));
}
