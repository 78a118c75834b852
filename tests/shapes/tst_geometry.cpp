// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECShapeGeometry.h"

#include <QtTest>

#include <cmath>
#include <limits>

using Kind = ECShapeGeometry::Kind;
// Lets the enum travel through QVariant, which QTest::addColumn and QFETCH need. It has to stand
// at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ECShapeGeometry::Kind)

namespace {

// Centre (100, 100) and radius 100, the numbers that unit() and most expected values below are
// built on.
const QRectF kSquare(0, 0, 200, 200);

// A point of the square given in unit coordinates (centre 0, radius 1).
QPointF unit(double x, double y) { return { 100 + 100 * x, 100 + 100 * y }; }
// Angles are in degrees and run clockwise on screen, because y grows downwards: 0 is right, 90 is
// the bottom and -90 the top. For example, radius 0.9 at -90 gives (100, 10). The angles given to
// arcs run the other way.
QPointF unitPolar(double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return unit(radius * std::cos(a), radius * std::sin(a));
}

// Separate filled stretches met walking once around a circle of the square.
int runsAroundCircle(const QPainterPath& path, double radius)
{
    // One sample every 0.05 degrees, starting at the top. With 150 teeth that still leaves 48
    // samples for each tooth and its gap. The extra 0.01 degrees keeps samples off the symmetry
    // axes, where corners and edges tend to lie.
    const int samples = 7200;
    QList<bool> inside;
    for (int i = 0; i < samples; ++i)
        inside << path.contains(unitPolar(radius, 360.0 * i / samples - 90 + 0.01));
    int runs = 0;
    // Counts the steps from outside to inside. Sample 0 is compared with sample 7199, so a stretch
    // lying across the starting angle is counted once, not twice. A circle that is filled all the
    // way round has no such step and gives 0, like an empty one.
    for (int i = 0; i < samples; ++i) {
        if (inside.at(i) && !inside.at((i + samples - 1) % samples))
            ++runs;
    }
    return runs;
}

// Unlike the walk around a circle, this one has a beginning: a segment that starts inside the
// shape counts that stretch as its first run. Callers that want whole features start outside or in
// a gap.
int runsAlongSegment(const QPainterPath& path, const QPointF& from, const QPointF& to)
{
    const int samples = 4000;
    int runs = 0;
    bool previous = false;
    for (int i = 0; i <= samples; ++i) {
        const bool in = path.contains(from + (to - from) * (double(i) / samples));
        if (in && !previous)
            ++runs;
        previous = in;
    }
    return runs;
}

// Signed area by the shoelace formula, summed over all subpaths. An outline running clockwise on
// screen counts positive and one running the other way negative, so a hole is subtracted only if
// it is wound against its body. Curves are flattened into polygons first, so curved areas are
// approximate.
double polygonArea(const QPainterPath& path)
{
    double area = 0;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon.at(i);
            // The modulo joins the last point to the first. If the polygon already repeats its
            // first point at the end, that extra edge has no length and adds nothing.
            const QPointF& b = polygon.at((i + 1) % polygon.size());
            area += a.x() * b.y() - b.x() * a.y();
        }
    }
    return area / 2;
}

// The distinct corners of a single closed polygonal outline.
QList<QPointF> vertices(const QPainterPath& path)
{
    // An outline with several subpaths, or none, gives an empty list, which then fails the
    // callers' check on the number of corners.
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    if (polygons.size() != 1)
        return {};
    QList<QPointF> points = polygons.first().toList();
    // A closed subpath repeats its starting point at the end. Dropping it leaves one entry per
    // corner, so a five-pointed star gives 10 points and not 11.
    if (points.size() > 1 && QLineF(points.first(), points.last()).length() < 1e-9)
        points.removeLast();
    return points;
}

bool allFinite(const QPainterPath& path)
{
    // Elements include the control points of curves, so a bad control point is caught even when
    // the curve's end points are fine.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            return false;
    }
    return true;
}

// Each side may overshoot by the tolerance. A NaN edge makes its comparison false and so counts as
// outside. The bounds of an empty path are a null rectangle at the origin, which passes for
// kSquare, so tests that need a shape check for emptiness separately.
bool inside(const QRectF& inner, const QRectF& outer, double tolerance)
{
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance
        && inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

// Starts from the full set of defaults, so a row only names what it changes and the other
// parameters keep the values the expected points were chosen for.
QVariantMap with(Kind kind, const QVariantMap& changes)
{
    QVariantMap values = ECShapeGeometry::defaultValues(kind);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

} // namespace

// Rows come from the matching _data slot. Some tests call a shape's own function with direct
// arguments, others go through outline() with named values, which also exercises the lookup and
// clamping of parameters.
class TestShapeGeometry : public QObject {
    Q_OBJECT
private slots:
    void starHasAlternatingVertices_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("innerRadius");
        QTest::newRow("triangle star") << 3 << 0.3;
        QTest::newRow("five") << 5 << 0.382;
        QTest::newRow("eight, fat") << 8 << 0.8;
        QTest::newRow("twenty") << 20 << 0.5;
    }
    void starHasAlternatingVertices()
    {
        QFETCH(int, points);
        QFETCH(double, innerRadius);
        const QPainterPath path = ECShapeGeometry::star(kSquare, points, innerRadius);
        const QList<QPointF> corners = vertices(path);
        QCOMPARE(corners.size(), 2 * points);
        for (int k = 0; k < corners.size(); ++k) {
            // The outline starts at an outer tip, so even indices lie at radius 100 and odd ones
            // at the inner radius: with 0.382 the corners alternate between 100 and 38.2.
            const double radius = QLineF(kSquare.center(), corners.at(k)).length();
            QVERIFY2(std::abs(radius - (k % 2 == 0 ? 100 : 100 * innerRadius)) < 1e-6,
                     qPrintable(QStringLiteral("vertex %1 at radius %2").arg(k).arg(radius)));
        }
        // This circle lies halfway between the inner and outer corners, at 0.691 for the
        // five-pointed star, so it cuts through each point once and through the gaps between them.
        QCOMPARE(runsAroundCircle(path, (1 + innerRadius) / 2), points);
    }

    void regularConvexHasVerticesOnItsEllipse_data()
    {
        QTest::addColumn<int>("sides");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("triangle") << 3 << kSquare;
        QTest::newRow("square") << 4 << kSquare;
        QTest::newRow("hexagon, wide") << 6 << QRectF(10, 20, 300, 120);
        QTest::newRow("nine") << 9 << kSquare;
        QTest::newRow("fifty, tall") << 50 << QRectF(-40, -40, 80, 400);
    }
    void regularConvexHasVerticesOnItsEllipse()
    {
        QFETCH(int, sides);
        QFETCH(QRectF, rect);
        // The last argument asks for sharp corners. Rounded ones would add points to the outline,
        // and the corner count would no longer equal the number of sides.
        const QList<QPointF> corners = vertices(ECShapeGeometry::regularConvex(rect, sides, 0));
        QCOMPARE(corners.size(), sides);
        const double a = rect.width() / 2, b = rect.height() / 2;
        for (const QPointF& p : corners) {
            // Dividing by the half axes turns the ellipse into a unit circle. For the wide hexagon
            // these are 150 and 60 around (160, 80), so a top vertex at (160, 20) gives 0 and -1,
            // whose squares add up to 1.
            const double dx = (p.x() - rect.center().x()) / a, dy = (p.y() - rect.center().y()) / b;
            QVERIFY(std::abs(dx * dx + dy * dy - 1) < 1e-9);
        }
        // Equal edges on a circle.
        if (rect.width() == rect.height()) {
            // On a stretched ellipse the edges differ in length, so this is checked for square
            // rectangles only. The modulo includes the closing edge from the last corner to the
            // first.
            const double edge = QLineF(corners.at(0), corners.at(1)).length();
            for (int k = 0; k < sides; ++k)
                QVERIFY(std::abs(QLineF(corners.at(k), corners.at((k + 1) % sides)).length() - edge) < 1e-6);
        }
    }

    void areas_data()
    {
        QTest::addColumn<QPainterPath>("path");
        QTest::addColumn<double>("expected");
        QTest::newRow("ellipse 200x100") << ECShapeGeometry::ellipse(QRectF(0, 0, 200, 100)) << M_PI * 100 * 50;
        QTest::newRow("ellipse 30x300") << ECShapeGeometry::ellipse(QRectF(5, 5, 30, 300)) << M_PI * 15 * 150;
        // The hole counts negatively: its outline runs the other way.
        QTest::newRow("ring") << ECShapeGeometry::strokedEllipse(kSquare, 0.25) << M_PI * (100 * 100 - 75 * 75);
        // The thickness is a share of half the shorter side: 0.1 of 100 is 10 on each side,
        // leaving a hole of 280 by 180 and a filled area of 9600.
        QTest::newRow("frame") << ECShapeGeometry::strokedRect(QRectF(0, 0, 300, 200), 0.1, 0, 0)
                               << 300.0 * 200 - 280.0 * 180;
        // Half of a ring between radii 100 and 50, about 11781. A band closed along the wrong side
        // would change the area or its sign.
        QTest::newRow("half arc band") << ECShapeGeometry::arc(kSquare, 0, 180, 0.5)
                                       << M_PI * (100 * 100 - 50 * 50) / 2;
    }
    void areas()
    {
        QFETCH(QPainterPath, path);
        QFETCH(double, expected);
        // The area keeps its sign, so this also fixes the winding: a body drawn the wrong way
        // round comes out negative, and a hole wound like its body would add to the area. The 1%
        // allowance covers the flattening of curves.
        const double area = polygonArea(path);
        QVERIFY2(std::abs(area - expected) < 0.01 * expected, qPrintable(QString::number(area)));
    }

    void cogwheelHoleHasItsRadius()
    {
        // Root radius 80, hole ratio 0.5: a hole of radius 40 taken out of the body.
        const double with = polygonArea(ECShapeGeometry::cogwheel(kSquare, 12, 0.2, 0.5));
        // The same wheel without a hole. Subtracting the two areas cancels the teeth and leaves
        // the hole alone, about 5027.
        const double without = polygonArea(ECShapeGeometry::cogwheel(kSquare, 12, 0.2, 0));
        QVERIFY(std::abs((without - with) - M_PI * 40 * 40) < 0.01 * M_PI * 40 * 40);
        // The hole's edge is at 40, or 0.4 in unit coordinates, so points at 0.39 and 0.41 bracket
        // it closely.
        QVERIFY(!ECShapeGeometry::cogwheel(kSquare, 12, 0.2, 0.5).contains(unit(0, 0.39)));
        QVERIFY(ECShapeGeometry::cogwheel(kSquare, 12, 0.2, 0.5).contains(unit(0, 0.41)));
    }

    void countedFeatures_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("expected");
        // The radius of each row must cross the features and miss what joins them. Too near the
        // centre the circle runs through the solid body, and too far out it misses the features
        // altogether.
        const auto row = [](const char* name, Kind kind, const QVariantMap& values, double radius, int expected) {
            QTest::newRow(name) << kind << with(kind, values) << radius << expected;
        };
        row("cogwheel 3 teeth", Kind::Cogwheel, { { "numberOfTeeth", 3 } }, 0.9, 3);
        row("cogwheel 12 teeth", Kind::Cogwheel, { { "numberOfTeeth", 12 } }, 0.9, 12);
        // A tooth depth of 0.1 puts the roots at radius 0.9, so the circle moves out to 0.95,
        // halfway up the teeth.
        row("cogwheel 40 teeth", Kind::Cogwheel, { { "numberOfTeeth", 40 }, { "toothDepth", 0.1 } }, 0.95, 40);
        row("cogwheel 150 teeth", Kind::Cogwheel, { { "numberOfTeeth", 150 }, { "toothDepth", 0.1 } }, 0.95, 150);
        row("shine rays", Kind::Shine, { { "numberOfRays", 24 } }, 0.7, 24);
        row("flower petals", Kind::Flower, { { "numberOfPetals", 7 } }, 0.8, 7);
        row("flower many petals", Kind::Flower, { { "numberOfPetals", 30 }, { "petalDepth", 0.2 } }, 0.9, 30);
        row("snowflake arms", Kind::SnowFlake, { { "numberOfArms", 8 } }, 0.95, 8);
        row("spider web spokes", Kind::SpiderWeb, { { "numberOfSpokes", 11 } }, 0.3, 11);
        row("whirl arms", Kind::Whirl, { { "numberOfArms", 7 } }, 0.6, 7);
        row("dots", Kind::DotCircle, { { "numberOfDots", 20 } }, 0.88, 20);
        row("radioactive blades", Kind::Radioactive, {}, 0.7, 3);
        row("atom orbits cross a circle twice each", Kind::Atom, { { "numberOfOrbits", 4 } }, 0.6, 8);
    }
    void countedFeatures()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariantMap, values);
        QFETCH(double, radius);
        QFETCH(int, expected);
        QCOMPARE(runsAroundCircle(ECShapeGeometry::outline(kind, kSquare, values), radius), expected);
    }

    void straightCounts()
    {
        // Rings of a web, met walking out between two spokes.
        for (int rings : { 1, 4, 9 }) {
            // Eight spokes stand 45 degrees apart with one at the top, so 22.5 degrees further on
            // is midway between two. The walk starts at 0.05 to clear the middle, where the spokes
            // meet and would count as a run of their own.
            const QPainterPath web = ECShapeGeometry::spiderWeb(kSquare, 8, rings, 0.02);
            QCOMPARE(runsAlongSegment(web, unitPolar(0.05, -90 + 22.5), unitPolar(1.0, -90 + 22.5)), rings);
        }
        // Points of a crown, met walking across its top.
        for (int points : { 2, 5, 11 }) {
            // The line at y = 20 passes just below the tips and begins and ends one unit outside
            // the square, so the outermost points are met as complete runs.
            const QPainterPath crown = ECShapeGeometry::crown(kSquare, points, 0.6, 0);
            QCOMPARE(runsAlongSegment(crown, QPointF(-1, 20), QPointF(201, 20)), points);
        }
        // A wave of p periods rises and falls p times across its middle band.
        for (double periods : { 1.0, 3.0, 6.0 }) {
            // The line at y = 5 is close to the top of the 100 high rectangle, where only the
            // crests reach. Each period has one crest, so 3 periods give 3 runs.
            const QPainterPath wave = ECShapeGeometry::wave(QRectF(0, 0, 400, 100), periods, 1, 0.1);
            QCOMPARE(runsAlongSegment(wave, QPointF(0.5, 5), QPointF(399.5, 5)), int(periods));
        }
    }

    // Each row names one point and whether it is filled. Pairs of points on either side of an edge
    // pin down where that edge lies, and pairs with one changed value show what that parameter
    // does.
    void containsTable_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("expected");
        const QRectF wide(0, 0, 200, 100);
        const auto row = [](const QString& name, Kind kind, const QVariantMap& values, const QRectF& rect,
                            const QPointF& point, bool expected) {
            QTest::newRow(qPrintable(name)) << kind << with(kind, values) << rect << point << expected;
        };
        const QRectF lineRect(0, 0, 200, 20);
        row("line middle", Kind::Line, {}, lineRect, { 100, 10 }, true);
        row("line flat corner", Kind::Line, {}, lineRect, { 1, 1 }, true);
        row("line above", Kind::Line, {}, lineRect, { 100, -1 }, false);
        // The round cap has a radius of 10, half the line's height, centred at (10, 10). The
        // corner point (1, 1) is about 12.7 away and so outside, while (2, 10) is 8 away and
        // inside.
        row("line round corner", Kind::Line, { { "capStyle", 1 } }, lineRect, { 1, 1 }, false);
        row("line round end", Kind::Line, { { "capStyle", 1 } }, lineRect, { 2, 10 }, true);
        row("line pointed corner", Kind::Line, { { "capStyle", 2 } }, lineRect, { 198, 2 }, false);
        row("line pointed tip", Kind::Line, { { "capStyle", 2 } }, lineRect, { 198, 10 }, true);
        for (int mode = 0; mode <= 4; ++mode) {
            row(QStringLiteral("rect mode %1 centre").arg(mode), Kind::Rect, { { "edgeMode", mode } }, kSquare,
                { 100, 100 }, true);
            // Only mode 0 keeps its square corner; the other four all remove the point next to it,
            // while the centre and the middle of the edge stay filled in every mode.
            row(QStringLiteral("rect mode %1 corner").arg(mode), Kind::Rect, { { "edgeMode", mode } }, kSquare,
                { 1, 1 }, mode == 0);
            row(QStringLiteral("rect mode %1 edge middle").arg(mode), Kind::Rect, { { "edgeMode", mode } }, kSquare,
                { 100, 1 }, true);
        }
        // The points lie about 21 and 42 from the corner along the diagonal, so the default
        // concave cut must end somewhere between the two.
        row("concave corner cut", Kind::Rect, { { "edgeMode", 3 } }, kSquare, { 15, 15 }, false);
        row("concave beyond cut", Kind::Rect, { { "edgeMode", 3 } }, kSquare, { 30, 30 }, true);
        // Points meant for the middle sit slightly off the exact centre, so they do not fall on a
        // symmetry axis where edges or corners may meet and the answer would hang on rounding.
        row("stroked rect hole", Kind::StrokedRect, {}, kSquare, { 100.3, 100.7 }, false);
        row("stroked rect frame", Kind::StrokedRect, {}, kSquare, { 10, 100 }, true);
        row("stroked rect inside frame", Kind::StrokedRect, {}, kSquare, { 30, 100 }, false);
        row("rounded stroked rect corner", Kind::StrokedRect, { { "edgeMode", 1 } }, kSquare, { 1, 1 }, false);
        row("looped rect middle", Kind::LoopedRect, {}, kSquare, { 100.3, 100.7 }, false);
        row("looped rect frame", Kind::LoopedRect, {}, kSquare, { 34, 100 }, true);
        row("looped rect corner", Kind::LoopedRect, {}, kSquare, { 1, 1 }, false);
        row("looped rect loop's hole", Kind::LoopedRect, {}, kSquare, { 20, 20 }, false);
        // Frame and loop both cover this point. Under the winding rule the overlap stays filled,
        // where an odd-even rule would open a hole.
        row("looped rect frame crosses loop", Kind::LoopedRect, {}, kSquare, { 34, 34 }, true);
        row("looped rect loop", Kind::LoopedRect, {}, kSquare, { 34, 2 }, true);
        row("triangle body", Kind::Triangle, {}, kSquare, { 100, 150 }, true);
        row("triangle left of apex", Kind::Triangle, {}, kSquare, { 10, 10 }, false);
        row("triangle right of apex", Kind::Triangle, {}, kSquare, { 190, 10 }, false);
        row("triangle base corner", Kind::Triangle, {}, kSquare, { 3, 198 }, true);
        row("rounded triangle base corner", Kind::Triangle, { { "cornerRadius", 1 } }, kSquare, { 3, 198 }, false);
        row("right triangle corner", Kind::Triangle, { { "apexPosition", 0 } }, kSquare, { 3, 10 }, true);
        // With the apex at (100, 0) and a base of 200, the inscribed circle has a radius of about
        // 61.8. Its centre is therefore at y = 138, the point furthest from all three bands.
        row("stroked triangle incentre", Kind::StrokedTriangle, {}, kSquare, { 100, 138 }, false);
        row("stroked triangle base band", Kind::StrokedTriangle, {}, kSquare, { 100, 197 }, true);
        row("stroked triangle above band", Kind::StrokedTriangle, {}, kSquare, { 100, 170 }, false);
        row("ellipse centre", Kind::Ellipse, {}, wide, { 100, 50 }, true);
        row("ellipse corner", Kind::Ellipse, {}, wide, { 5, 5 }, false);
        row("ellipse top", Kind::Ellipse, {}, wide, { 100, 2 }, true);
        row("ellipse outside diagonal", Kind::Ellipse, {}, wide, { 30, 10 }, false);
        row("ring hole", Kind::StrokedEllipse, {}, kSquare, { 100.3, 100.7 }, false);
        row("ring band", Kind::StrokedEllipse, {}, kSquare, { 100, 10 }, true);
        row("ring inside band", Kind::StrokedEllipse, {}, kSquare, { 100, 30 }, false);
        // Arc angles start at the right and run counterclockwise on screen, so the default from 0
        // to 180 covers the upper half. This is opposite to unitPolar, which matters when adding
        // rows.
        row("arc top", Kind::Arc, {}, kSquare, { 100, 10 }, true);
        row("arc bottom", Kind::Arc, {}, kSquare, { 100, 190 }, false);
        row("arc centre", Kind::Arc, {}, kSquare, { 100.3, 100.7 }, false);
        row("arc upper left", Kind::Arc, {}, kSquare, { 40, 40 }, true);
        row("quarter arc upper right", Kind::Arc, { { "endAngle", 90 } }, kSquare, { 160, 40 }, true);
        row("quarter arc upper left", Kind::Arc, { { "endAngle", 90 } }, kSquare, { 40, 40 }, false);
        // A negative start angle must lead through 0 and not around the long way: the band covers
        // the right side from -45 to 45 and leaves the top empty.
        row("arc wrapping zero", Kind::Arc, { { "startAngle", -45 }, { "endAngle", 45 } }, kSquare, { 190, 100 }, true);
        row("arc wrapping zero, top", Kind::Arc, { { "startAngle", -45 }, { "endAngle", 45 } }, kSquare, { 100, 10 },
            false);
        row("full arc", Kind::Arc, { { "endAngle", 360 } }, kSquare, { 100, 190 }, true);
        row("full arc hole", Kind::Arc, { { "endAngle", 360 } }, kSquare, { 100.3, 100.7 }, false);
        row("arrow shaft", Kind::Arrow, {}, wide, { 50, 50 }, true);
        row("arrow beside shaft", Kind::Arrow, {}, wide, { 50, 20 }, false);
        row("arrow head", Kind::Arrow, {}, wide, { 150, 20 }, true);
        row("arrow tip", Kind::Arrow, {}, wide, { 195, 50 }, true);
        row("arrow tail beside", Kind::Arrow, {}, wide, { 30, 20 }, false);
        row("double arrow tail head", Kind::Arrow, { { "doubleHeaded", 1 } }, wide, { 30, 20 }, true);
        row("double arrow tail tip", Kind::Arrow, { { "doubleHeaded", 1 } }, wide, { 5, 50 }, true);
        row("star centre", Kind::Star, {}, kSquare, { 100.3, 100.7 }, true);
        row("star top point", Kind::Star, {}, kSquare, { 100, 2 }, true);
        row("star bottom notch", Kind::Star, {}, kSquare, { 100, 190 }, false);
        row("star corner", Kind::Star, {}, kSquare, { 5, 5 }, false);
        row("atom nucleus", Kind::Atom, {}, kSquare, { 100.3, 100.7 }, true);
        row("atom inside orbit", Kind::Atom, {}, kSquare, unit(0.5, 0), false);
        row("atom on orbit", Kind::Atom, {}, kSquare, unit(0.96, 0), true);
        row("radioactive centre", Kind::Radioactive, {}, kSquare, { 100.3, 100.7 }, true);
        row("radioactive lower blade", Kind::Radioactive, {}, kSquare, unit(0, 0.7), true);
        // The blades are centred at 90, 210 and 330 degrees of unitPolar, that is bottom, upper
        // left and upper right, which leaves a gap at the top.
        row("radioactive upper left blade", Kind::Radioactive, {}, kSquare, unitPolar(0.7, 210), true);
        row("radioactive gap at top", Kind::Radioactive, {}, kSquare, unit(0, -0.7), false);
        row("radioactive between disc and blade", Kind::Radioactive, {}, kSquare, unit(0, 0.24), false);
        row("shine ray", Kind::Shine, {}, kSquare, unit(0, -0.9), true);
        row("shine between rays", Kind::Shine, {}, kSquare, unitPolar(0.9, -90 + 11.25), false);
        row("shine centre", Kind::Shine, {}, kSquare, { 100.3, 100.7 }, false);
        row("flower centre", Kind::Flower, {}, kSquare, { 100.3, 100.7 }, true);
        row("flower petal tip", Kind::Flower, {}, kSquare, unit(0, -0.95), true);
        row("flower between petals", Kind::Flower, {}, kSquare, unitPolar(0.8, -60), false);
        row("snowflake centre", Kind::SnowFlake, {}, kSquare, { 100.3, 100.7 }, true);
        row("snowflake arm", Kind::SnowFlake, {}, kSquare, unit(0, -0.9), true);
        row("snowflake between arms", Kind::SnowFlake, {}, kSquare, unitPolar(0.9, -60), false);
        row("web spoke", Kind::SpiderWeb, {}, kSquare, unit(0, -0.5), true);
        row("web between threads", Kind::SpiderWeb, {}, kSquare, unitPolar(0.37, -67.5), false);
        // The ring threads run straight between spokes 45 degrees apart. Midway between two spokes
        // a thread is nearer the centre by the cosine of 22.5 degrees, so one that meets the
        // spokes at 0.4924 is found at about 0.455 here.
        row("web ring", Kind::SpiderWeb, {}, kSquare, unitPolar(0.4924 * std::cos(M_PI / 8), -67.5), true);
        row("whirl arm", Kind::Whirl, {}, kSquare, unitPolar(0.5, 18), true);
        row("whirl gap", Kind::Whirl, {}, kSquare, unitPolar(0.5, 54), false);
        row("untwisted whirl is sectors", Kind::Whirl, { { "twist", 0 } }, kSquare, unitPolar(0.9, -90 + 18), true);
        row("dot", Kind::DotCircle, {}, kSquare, unit(0, -0.88), true);
        row("dots' middle", Kind::DotCircle, {}, kSquare, { 100.3, 100.7 }, false);
        row("between dots", Kind::DotCircle, {}, kSquare, unitPolar(0.88, -75), false);
        row("cogwheel hole", Kind::Cogwheel, {}, kSquare, { 100.3, 100.7 }, false);
        row("cogwheel body", Kind::Cogwheel, {}, kSquare, unit(0, 0.5), true);
        row("cogwheel tooth", Kind::Cogwheel, {}, kSquare, unit(0, -0.98), true);
        row("cogwheel between teeth", Kind::Cogwheel, {}, kSquare, unitPolar(0.9, -75), false);
        row("cogwheel without hole", Kind::Cogwheel, { { "holeRadius", 0 } }, kSquare, { 100.3, 100.7 }, true);
        row("hexagon centre", Kind::RegularConvex, {}, kSquare, { 100.3, 100.7 }, true);
        row("hexagon top vertex", Kind::RegularConvex, {}, kSquare, { 100, 2 }, true);
        // A regular hexagon with a vertex at the top has a vertical right edge at 100 + 100 *
        // cos(30°), about 186.6. So x = 195 is outside although it lies within the square, and x =
        // 185 is inside.
        row("hexagon right edge outside", Kind::RegularConvex, {}, kSquare, { 195, 100 }, false);
        row("hexagon right edge inside", Kind::RegularConvex, {}, kSquare, { 185, 100 }, true);
        row("rounded hexagon top vertex", Kind::RegularConvex, { { "cornerRadius", 1 } }, kSquare, { 100, 2 }, false);
        row("cloud centre", Kind::Cloud, {}, kSquare, { 100.3, 100.7 }, true);
        row("cloud corner", Kind::Cloud, {}, kSquare, { 2, 2 }, false);
        row("flat cloud is an ellipse", Kind::Cloud, { { "bumpDepth", 0 } }, kSquare, unit(0, -0.99), true);
        row("crown band", Kind::Crown, {}, kSquare, { 100, 190 }, true);
        row("crown body", Kind::Crown, {}, kSquare, { 100, 120 }, true);
        row("crown notch", Kind::Crown, {}, kSquare, { 29.6, 40 }, false);
        row("crown point", Kind::Crown, {}, kSquare, { 53.1, 40 }, true);
        row("crown ball", Kind::Crown, {}, kSquare, { 6, 1 }, true);
        // The crest at x = 25 and the trough at x = 75 are a quarter and three quarters of a 100
        // wide period. The points above and below show that the wave is a band, not an area filled
        // down to the bottom.
        row("wave crest", Kind::Wave, {}, wide, { 25, 20 }, true);
        row("wave above crest", Kind::Wave, {}, wide, { 25, 8 }, false);
        row("wave below crest", Kind::Wave, {}, wide, { 25, 50 }, false);
        row("wave trough", Kind::Wave, {}, wide, { 75, 71 }, true);
        row("wave above trough", Kind::Wave, {}, wide, { 75, 50 }, false);
    }
    void containsTable()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariantMap, values);
        QFETCH(QRectF, rect);
        QFETCH(QPointF, point);
        QFETCH(bool, expected);
        const QPainterPath path = ECShapeGeometry::outline(kind, rect, values);
        // Holes and overlaps in these outlines depend on this rule: overlapping parts wound alike
        // merge, and a hole stays open because it is wound against its body.
        QCOMPARE(path.fillRule(), Qt::WindingFill);
        QCOMPARE(path.contains(point), expected);
        // Boolean operations see the same inside and outside (holes stay holes).
        QCOMPARE(path.simplified().contains(point), expected);
    }

    void everyParameterChangesTheOutline_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("base");
        // The rows are generated from the parameter tables, so an emptied table would quietly test
        // nothing. The minimum count at the end turns that into a failure.
        int rows = 0;
        for (Kind kind : ECShapeGeometry::allKinds()) {
            for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(kind)) {
                QVariantMap base = ECShapeGeometry::defaultValues(kind);
                // Corner sizes only matter with shaped corners.
                if (p.key == QLatin1String("cornerSize"))
                    base.insert(QStringLiteral("edgeMode"), 1);
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(int(kind)).arg(p.key))) << kind << p.key << base;
                ++rows;
            }
        }
        QVERIFY(rows >= 45);
    }
    void everyParameterChangesTheOutline()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, key);
        QFETCH(QVariantMap, base);
        const QPainterPath before = ECShapeGeometry::outline(kind, kSquare, base);
        // Two empty outlines would never differ, so there must be a shape to begin with.
        QVERIFY(!before.isEmpty());
        for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(kind)) {
            if (p.key != key)
                continue;
            const double current = base.value(key).toDouble();
            // Several other values across the range, each must show.
            for (double f : { 0.0, 0.3, 0.7, 1.0 }) {
                // The tried values are spread over the allowed range. For a count from 3 to 200,
                // the factor 0.3 gives 62.1, which is rounded to 62 as a whole number is required.
                double other = p.minimum + f * (p.maximum - p.minimum);
                if (p.integral)
                    other = std::round(other);
                // The current value itself cannot change the outline, so it is left out. This
                // happens whenever a default lies at one of the sampled places, such as the
                // minimum.
                if (std::abs(other - current) < 1e-9)
                    continue;
                // Angles a full turn apart are the same direction.
                if (key.endsWith(QLatin1String("Angle")) && std::abs(std::fmod(other - current, 360.0)) < 1e-9)
                    continue;
                // A fresh copy each time, so exactly one value differs from the base and a changed
                // outline can only come from it.
                QVariantMap changed = base;
                changed.insert(key, other);
                const QPainterPath after = ECShapeGeometry::outline(kind, kSquare, changed);
                QVERIFY2(after != before, qPrintable(QStringLiteral("%1 = %2").arg(key).arg(other)));
            }
        }
    }

    void edgeModesDiffer()
    {
        QList<QPainterPath> paths;
        for (int mode = 0; mode <= 4; ++mode)
            paths << ECShapeGeometry::rect(kSquare, mode, 0.4);
        // Compares each pair once, 10 pairs for the five modes, so two modes that fall back to the
        // same drawing are found.
        for (int i = 0; i < paths.size(); ++i)
            for (int j = i + 1; j < paths.size(); ++j)
                QVERIFY2(paths.at(i) != paths.at(j), qPrintable(QStringLiteral("%1 vs %2").arg(i).arg(j)));
        // Rounded corners are circular: the corner's diagonal point sits at the radius.
        const QPainterPath rounded = ECShapeGeometry::rect(kSquare, 1, 0.4);
        // The size 0.4 is taken of half the side, giving a radius of 40 centred at (40, 40). The
        // arc crosses the diagonal at 40 - 28.28 = 11.72, so 12.22 on both axes is inside and
        // 11.22 outside.
        const double r = 40, d = r - r / M_SQRT2;
        QVERIFY(rounded.contains(QPointF(d + 0.5, d + 0.5)));
        QVERIFY(!rounded.contains(QPointF(d - 0.5, d - 0.5)));
    }

    void outlinesStayInsideTheirRect_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QRectF>("rect");
        for (Kind kind : ECShapeGeometry::allKinds()) {
            const QList<ECShapeGeometry::Parameter> params = ECShapeGeometry::parameters(kind);
            // Defaults, all minima, all maxima and each extreme on its own.
            QList<QVariantMap> sets { ECShapeGeometry::defaultValues(kind) };
            // Maps holding each parameter's smallest or largest value at once. Together with the
            // single extremes they cover both one parameter at its limit and the limits acting on
            // each other.
            QVariantMap minima, maxima;
            for (const auto& p : params) {
                minima.insert(p.key, p.minimum);
                maxima.insert(p.key, p.maximum);
                sets << with(kind, { { p.key, p.minimum } }) << with(kind, { { p.key, p.maximum } });
            }
            sets << minima << maxima;
            int i = 0;
            for (const QVariantMap& values : sets) {
                // Besides the square, a flat rectangle with a negative origin and a tall narrow
                // one. They expose code that mixes up width and height or forgets the offset.
                for (const QRectF& rect : { kSquare, QRectF(-50, 30, 400, 60), QRectF(3, 3, 20, 180) })
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 set %2 %3x%4").arg(int(kind)).arg(i).arg(rect.width()).arg(rect.height())))
                        << kind << values << rect;
                ++i;
            }
        }
    }
    void outlinesStayInsideTheirRect()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariantMap, values);
        QFETCH(QRectF, rect);
        const QPainterPath path = ECShapeGeometry::outline(kind, rect, values);
        QVERIFY(!path.isEmpty());
        QVERIFY(allFinite(path));
        // The allowance grows with the width, to about 0.0004 for the 400 wide rectangle, so it
        // forgives rounding but no visible overshoot.
        QVERIFY2(inside(path.boundingRect(), rect, 1e-6 * rect.width() + 1e-6),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(path.boundingRect().x())
                                .arg(path.boundingRect().y())
                                .arg(path.boundingRect().width())
                                .arg(path.boundingRect().height())));
        // Something is filled, even with every thickness at its minimum.
        QVERIFY(polygonArea(path) > 1e-6 * rect.width() * rect.height());
    }

    void absurdInputIsClamped_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<double>("value");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        for (Kind kind : ECShapeGeometry::allKinds()) {
            // Covers values just and far below the ranges, far above them, and those that are not
            // finite. NaN needs a case of its own because comparing it with a limit is always
            // false, so a plain range check lets it through.
            for (double v : { 0.0, -1.0, -1e9, 1e9, 1e300, nan, inf, -inf })
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(int(kind)).arg(v))) << kind << v;
        }
    }
    void absurdInputIsClamped()
    {
        QFETCH(Kind, kind);
        QFETCH(double, value);
        QVariantMap values;
        // Every parameter gets the same absurd value at once, counts, sizes and angles alike, so
        // clamping one cannot hide that another was missed.
        for (const auto& p : ECShapeGeometry::parameters(kind))
            values.insert(p.key, value);
        const QPainterPath path = ECShapeGeometry::outline(kind, kSquare, values);
        QVERIFY(allFinite(path));
        // Bounds the work as well as the result: a count of 1e9 taken literally would build an
        // enormous path.
        QVERIFY(path.elementCount() < 200000);
        QVERIFY(inside(path.boundingRect(), kSquare, 1e-3));
        // Rectangles that cannot hold a shape give no outline rather than garbage.
        for (const QRectF& rect :
             { QRectF(), QRectF(10, 10, 0, 50), QRectF(0, 0, value, value), QRectF(0, 0, 1e300, 1e300) }) {
            // The test value is also used as the width and height, so NaN, infinite and negative
            // sizes reach the rectangle handling. An empty path passes these checks.
            const QPainterPath p = ECShapeGeometry::outline(kind, rect, values);
            QVERIFY(allFinite(p));
            QVERIFY(p.elementCount() < 200000);
        }
        // A rectangle given with a negative size means the same area.
        QCOMPARE(ECShapeGeometry::outline(kind, QRectF(200, 200, -200, -200)), ECShapeGeometry::outline(kind, kSquare));
    }

    void clampedValues()
    {
        // A whole-number parameter from 3 to 200 with a default of 12. The expectations below
        // follow from these numbers alone and not from the real cogwheel table.
        const ECShapeGeometry::Parameter teeth { QStringLiteral("numberOfTeeth"), 3, 200, 12, true };
        QCOMPARE(ECShapeGeometry::clampedValue(teeth, 0), 3.0);
        // Whole-number parameters are rounded to the nearest value, not cut off: 7.6 becomes 8.
        QCOMPARE(ECShapeGeometry::clampedValue(teeth, 7.6), 8.0);
        QCOMPARE(ECShapeGeometry::clampedValue(teeth, 1e12), 200.0);
        // NaN has no nearest limit, so it falls back to the default. The same goes for a value
        // that is not a number at all, like the text in the next check.
        QCOMPARE(ECShapeGeometry::clampedValue(teeth, std::numeric_limits<double>::quiet_NaN()), 12.0);
        QCOMPARE(ECShapeGeometry::clampedValue(teeth, QStringLiteral("many")), 12.0);
        // Out-of-range counts give the same outline as the nearest allowed one.
        QCOMPARE(ECShapeGeometry::star(kSquare, 1, 0.5), ECShapeGeometry::star(kSquare, 3, 0.5));
        // The shape functions clamp their direct arguments too, not only outline(): 100000 teeth
        // are drawn as 200, just as a star with 1 point gets 3.
        QCOMPARE(ECShapeGeometry::cogwheel(kSquare, 100000, 0.2, 0.3),
                 ECShapeGeometry::cogwheel(kSquare, 200, 0.2, 0.3));
    }
};

QTEST_MAIN(TestShapeGeometry)
#include "tst_geometry.moc"
