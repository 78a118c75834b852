// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFreeformGradient.h"

#include "core/archive/ECDocumentLimits.h"

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/filters/ECFreeformGradientPoint.h"
#include "core/model/ECAttachStep.h"
#include "core/model/ECBaseObject.h"

#include <QCborArray>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// What one pixel blends: points, and segments whose colour runs from a to b.
struct Source {
    // Ends in area units, not unit coordinates. A point source has a equal to b and the same
    // colour at both.
    QPointF a;
    QPointF b;
    float colorA[4]; // premultiplied, 0..1
    float colorB[4];
    // Kept squared because blendAt divides it by a squared distance, which spares a square root
    // for each pixel.
    double spreadSquared;
    bool segment;
};

// Blending premultiplied values keeps a transparent source from tinting its neighbours with a
// colour nobody sees. Pure red at alpha 0.5 becomes (0.5, 0, 0, 0.5).
void premultiplied(const QColor& color, float out[4])
{
    const float alpha = float(color.alphaF());
    out[0] = float(color.redF()) * alpha;
    out[1] = float(color.greenF()) * alpha;
    out[2] = float(color.blueF()) * alpha;
    out[3] = alpha;
}

// Flattens the enabled geometries into one list, so the pixel loop touches no QObject. A line of n
// points gives n - 1 segments, and other geometries give one source per point.
std::vector<Source> sourcesFor(const QList<ECFreeformGradientGeometry*>& geometries, const QSizeF& size)
{
    std::vector<Source> sources;
    // Spreads are shares of the area's diagonal: in a 300 by 400 area the diagonal is 500, so a
    // spread of 0.1 reaches 50 units and is stored as 2500. The lower bound keeps the diagonal
    // above zero for an empty area.
    const double diagonal = std::max(1e-9, std::hypot(size.width(), size.height()));
    auto place = [&size](const QPointF& unit) { return QPointF(unit.x() * size.width(), unit.y() * size.height()); };
    for (const ECFreeformGradientGeometry* geometry : geometries) {
        if (!geometry->enabled())
            continue;
        const QList<ECFreeformGradientPoint*> points = geometry->subGeometries();
        // A line with a single point has no segment, so it is treated as a point and still shows
        // its colour.
        const bool line = geometry->geometryType() == ECFreeformGradientGeometry::LineGeometry && points.size() > 1;
        if (!line) {
            for (const ECFreeformGradientPoint* point : points) {
                Source s {};
                s.a = s.b = place(point->position());
                premultiplied(point->color(), s.colorA);
                std::copy(s.colorA, s.colorA + 4, s.colorB);
                const double spread = point->spread() * diagonal;
                s.spreadSquared = spread * spread;
                s.segment = false;
                sources.push_back(s);
            }
            continue;
        }
        for (qsizetype i = 1; i < points.size(); ++i) {
            Source s {};
            s.a = place(points.at(i - 1)->position());
            s.b = place(points.at(i)->position());
            premultiplied(points.at(i - 1)->color(), s.colorA);
            premultiplied(points.at(i)->color(), s.colorB);
            // A segment has one spread, the mean of its ends: 0.1 and 0.3 give 0.2.
            const double spread = (points.at(i - 1)->spread() + points.at(i)->spread()) / 2.0 * diagonal;
            s.spreadSquared = spread * spread;
            s.segment = true;
            sources.push_back(s);
        }
    }
    return sources;
}

// Premultiplied RGBA 0..1 at p (area units).
void blendAt(const std::vector<Source>& sources, const QPointF& p, double epsilon, float out[4])
{
    double sum[4] = { 0, 0, 0, 0 };
    double total = 0;
    for (const Source& s : sources) {
        double t = 0;
        QPointF nearest = s.a;
        if (s.segment) {
            const QPointF d = s.b - s.a;
            const double length = QPointF::dotProduct(d, d);
            // t is where p falls on the segment, held to 0..1 so that pixels beyond an end measure
            // from that end. It also mixes the two end colours below. Coinciding ends have length
            // 0 and would divide by zero, so t stays 0.
            t = length > 0 ? std::clamp(QPointF::dotProduct(p - s.a, d) / length, 0.0, 1.0) : 0.0;
            nearest = s.a + d * t;
        }
        const QPointF v = p - nearest;
        // Weight falls with the square of the distance. Two sources of equal spread at distances
        // 30 and 10 weigh 1 to 9, so the nearer one gives 90 percent. Epsilon keeps the division
        // finite on the source itself, where the weight is so large that its own colour wins.
        const double w = s.spreadSquared / (QPointF::dotProduct(v, v) + epsilon);
        for (int c = 0; c < 4; ++c)
            sum[c] += w * (s.colorA[c] + (s.colorB[c] - s.colorA[c]) * t);
        total += w;
    }
    // The total is zero without sources or when all spreads are zero; the result is then fully
    // transparent.
    for (int c = 0; c < 4; ++c)
        out[c] = total > 0 ? float(sum[c] / total) : 0.0f;
}

} // namespace

ECFreeformGradient::ECFreeformGradient(QObject* owner)
    : QObject(owner)
{
    const struct {
        QPointF position;
        QColor color;
    } corners[] = { { { 0.2, 0.2 }, QColor(255, 94, 58) },
                    { { 0.8, 0.2 }, QColor(255, 204, 0) },
                    { { 0.2, 0.8 }, QColor(90, 200, 250) },
                    { { 0.8, 0.8 }, QColor(175, 82, 222) } };
    // The starting geometries go straight into the lists, so they leave no undo step and send no
    // change signal.
    for (const auto& corner : corners) {
        auto* geometry = new ECFreeformGradientGeometry(ECFreeformGradientGeometry::PointGeometry, this);
        auto* point = new ECFreeformGradientPoint(nullptr);
        point->setPosition(corner.position);
        point->setColor(corner.color);
        point->setParent(geometry);
        geometry->m_points.append(point);
        m_geometries.append(geometry);
    }
}

ECFreeformGradient::~ECFreeformGradient() = default;

QUndoStack* ECFreeformGradient::undoManager() const
{
    // The nearest filter or object up the parent chain supplies the undo stack. A gradient without
    // such an ancestor has none, and the answer is nullptr.
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* filter = qobject_cast<ECBaseFilter*>(p))
            return filter->undoManager();
        if (auto* object = qobject_cast<ECBaseObject*>(p))
            return object->undoManager();
    }
    return nullptr;
}

void ECFreeformGradient::geometryDidChange() { emit valueChanged(QStringLiteral("gradientGeometries")); }

void ECFreeformGradient::attachGeometry(ECFreeformGradientGeometry* geometry, int index)
{
    // The gradient becomes the QObject parent and so the owner. Clamping keeps an index valid that
    // was recorded when the list was longer.
    geometry->setParent(this);
    m_geometries.insert(std::clamp<qsizetype>(index, 0, m_geometries.size()), geometry);
    geometryDidChange();
}

void ECFreeformGradient::detachGeometry(ECFreeformGradientGeometry* geometry)
{
    if (!m_geometries.removeOne(geometry))
        return;
    // The geometry is released, not deleted, because an undo step may put it back. Without
    // clearing the parent, the gradient's destruction would delete it too.
    geometry->setParent(nullptr);
    geometryDidChange();
}

ECFreeformGradientGeometry* ECFreeformGradient::addGeometry(ECFreeformGradientGeometry* geometry,
                                                            const QString& stepText)
{
    const int index = int(m_geometries.size());
    attachGeometry(geometry, index);
    // The attach and detach methods are handed over as a pair, so undo and redo use the same code
    // as the first change, signal included.
    ECAttachStep::recordAdded(this, geometry, index, stepText, &ECFreeformGradient::attachGeometry,
                              &ECFreeformGradient::detachGeometry);
    return geometry;
}

ECFreeformGradientGeometry* ECFreeformGradient::addPointGeometry(const QPointF& position, const QColor& color)
{
    // The geometry is filled before it joins the gradient, so the addition is one undo step and
    // one change signal.
    auto* geometry = new ECFreeformGradientGeometry(ECFreeformGradientGeometry::PointGeometry);
    auto* point = new ECFreeformGradientPoint(geometry);
    point->setPosition(position);
    point->setColor(color);
    geometry->m_points.append(point);
    return addGeometry(geometry, tr("Add Gradient Point"));
}

ECFreeformGradientGeometry* ECFreeformGradient::addLineGeometry(const QList<QPointF>& positions,
                                                                const QList<QColor>& colors)
{
    if (positions.isEmpty())
        return nullptr;
    auto* geometry = new ECFreeformGradientGeometry(ECFreeformGradientGeometry::LineGeometry);
    for (qsizetype i = 0; i < positions.size(); ++i) {
        auto* point = new ECFreeformGradientPoint(geometry);
        point->setPosition(positions.at(i));
        // Missing colours repeat the last one: three positions with red and blue give red, blue,
        // blue. With no colours at all, every point is white.
        point->setColor(colors.value(i, colors.isEmpty() ? QColor(Qt::white) : colors.last()));
        geometry->m_points.append(point);
    }
    return addGeometry(geometry, tr("Add Gradient Line"));
}

void ECFreeformGradient::removeGeometry(ECFreeformGradientGeometry* geometry)
{
    // The index has to be read before detaching, since afterwards the geometry's place in the list
    // is lost and undo could not restore the order.
    const int index = int(m_geometries.indexOf(geometry));
    if (index < 0)
        return;
    detachGeometry(geometry);
    ECAttachStep::recordRemoved(this, geometry, index, tr("Remove Gradient Geometry"),
                                &ECFreeformGradient::attachGeometry, &ECFreeformGradient::detachGeometry);
}

void ECFreeformGradient::removeAllGeometries()
{
    // Each removal records its own step. Working from the end means that undoing them in reverse
    // order puts the geometries back at 0, 1, 2 and so on, each index valid when used.
    while (!m_geometries.isEmpty())
        removeGeometry(m_geometries.last());
}

QColor ECFreeformGradient::colorAt(const QPointF& unitPosition, const QSizeF& areaSize) const
{
    // Uses the same sources, blend and epsilon as renderImage, so a picked colour matches the
    // drawn one apart from rounding.
    const std::vector<Source> sources = sourcesFor(m_geometries, areaSize);
    const double diagonal = std::hypot(areaSize.width(), areaSize.height());
    float c[4];
    blendAt(sources, QPointF(unitPosition.x() * areaSize.width(), unitPosition.y() * areaSize.height()),
            1e-10 * diagonal * diagonal + 1e-12, c);
    // Leaves before the division by alpha that undoes the premultiplying. A blend of (0.25, 0, 0,
    // 0.5) comes out as red 0.5 at alpha 0.5.
    if (c[3] <= 0)
        return QColor(0, 0, 0, 0);
    return QColor::fromRgbF(std::clamp(c[0] / c[3], 0.0f, 1.0f), std::clamp(c[1] / c[3], 0.0f, 1.0f),
                            std::clamp(c[2] / c[3], 0.0f, 1.0f), std::clamp(c[3], 0.0f, 1.0f));
}

QImage ECFreeformGradient::renderImage(const QSize& pixels, const QSizeF& areaSize) const
{
    if (pixels.isEmpty() || areaSize.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its memory could not be allocated, and writing rows would then fail.
    if (image.isNull())
        return {};
    const std::vector<Source> sources = sourcesFor(m_geometries, areaSize);
    const double diagonal = std::hypot(areaSize.width(), areaSize.height());
    const double epsilon = 1e-10 * diagonal * diagonal + 1e-12;
    const double sx = areaSize.width() / pixels.width();
    const double sy = areaSize.height() / pixels.height();
    auto rows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                float c[4];
                // Samples are taken at pixel centres: 4 pixels across 200 units are 50 wide and
                // sampled at 25, 75, 125 and 175.
                blendAt(sources, QPointF((x + 0.5) * sx, (y + 0.5) * sy), epsilon, c);
                auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
                const int alpha = byte(c[3]);
                // The premultiplied format requires that no colour channel exceeds alpha, so each
                // rounded value is capped by it.
                row[x] = qRgba(std::min(byte(c[0]), alpha), std::min(byte(c[1]), alpha), std::min(byte(c[2]), alpha),
                               alpha);
            }
        }
    };
    // Every pixel stands alone: large images split their rows over a few threads (each
    // pixel is computed the same way whichever thread takes it).
    const int h = pixels.height();
    // The work is pixels times sources, counted in 64 bits to avoid overflow. 500 by 400 with 4
    // sources is 800,000 and stays on one thread. hardware_concurrency may answer 0, which the
    // clamp raises to 1.
    const int parts = qint64(pixels.width()) * h * qint64(std::max<size_t>(1, sources.size())) < 1'000'000
        ? 1
        : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> threads;
    // Ranges are half-open and meet without gap or overlap: 10 rows in 4 parts are 0-2, 2-5, 5-7
    // and 7-10. The calling thread takes the first.
    for (int p = 1; p < parts; ++p)
        threads.emplace_back(rows, h * p / parts, h * (p + 1) / parts);
    rows(0, h / parts);
    // The workers refer to local variables and write into the image, so all must finish before
    // this method returns.
    for (std::thread& thread : threads)
        thread.join();
    return image;
}

void ECFreeformGradient::clearGeometries()
{
    // Deletes without a signal or an undo step; the caller announces the change once the new
    // geometries are in place.
    qDeleteAll(m_geometries);
    m_geometries.clear();
}

void ECFreeformGradient::copyFrom(const ECFreeformGradient& other)
{
    // Copying goes through the archive form, so a value missing there would be lost in copies too.
    // The blocker silences the signal that restoreFromArchive sends at its end.
    const QSignalBlocker blocker(this);
    restoreFromArchive(other.archive());
}

QCborMap ECFreeformGradient::archive() const
{
    QCborArray geometries;
    for (const ECFreeformGradientGeometry* geometry : m_geometries) {
        QCborArray points;
        for (const ECFreeformGradientPoint* point : geometry->subGeometries()) {
            const QColor c = point->color();
            // The seven numbers are x, y, red, green, blue, alpha and spread. restoreFromArchive
            // reads them by position, so order and count must change in both places.
            points.append(QCborArray { point->position().x(), point->position().y(), c.redF(), c.greenF(), c.blueF(),
                                       c.alphaF(), point->spread() });
        }
        geometries.append(QCborArray { geometry->geometryType(), geometry->enabled(), points });
    }
    return QCborMap { { QStringLiteral("geometries"), geometries } };
}

bool ECFreeformGradient::restoreFromArchive(const QCborMap& map)
{
    const QCborValue list = map.value(QStringLiteral("geometries"));
    if (!list.isArray())
        return false;
    // Everything is read into plain values first and the present geometries are cleared only after
    // the last check, so a refused map leaves the gradient as it was.
    struct Read {
        int type;
        bool enabled;
        QList<std::array<double, 7>> points;
    };
    // Counted before a point is made: each pixel the gradient fills walks them all.
    qsizetype points = 0;
    for (const QCborValue& entry : list.toArray())
        points += entry.isArray() ? std::max<qsizetype>(entry.toArray().at(2).toArray().size(), 1) : 1;
    if (points > ECDocumentLimits::maximumFreeformGradientPoints) {
        ECLoadScope::noteRefusal(ECDocumentLimits::freeformGradientTooLargeReason(points));
        return false;
    }
    QList<Read> read;
    for (const QCborValue& entry : list.toArray()) {
        const QCborArray g = entry.toArray();
        if (!entry.isArray() || g.size() != 3 || !g.at(0).isInteger() || !g.at(1).isBool() || !g.at(2).isArray())
            return false;
        Read r { int(std::clamp<qint64>(g.at(0).toInteger(), 0, 1)), g.at(1).toBool(), {} };
        for (const QCborValue& p : g.at(2).toArray()) {
            const QCborArray a = p.toArray();
            if (!p.isArray() || a.size() != 7)
                return false;
            std::array<double, 7> v {};
            for (int i = 0; i < 7; ++i) {
                if (!a.at(i).isDouble() && !a.at(i).isInteger())
                    return false;
                v[size_t(i)] = a.at(i).toDouble();
                if (!std::isfinite(v[size_t(i)]))
                    return false;
            }
            r.points.append(v);
        }
        // A geometry without points is refused, so each restored one has at least one point.
        if (r.points.isEmpty())
            return false;
        read.append(r);
    }
    // Nothing below can refuse the data any more.
    clearGeometries();
    for (const Read& r : read) {
        auto* geometry = new ECFreeformGradientGeometry(r.type, this);
        geometry->m_enabled = r.enabled;
        for (const auto& v : r.points) {
            auto* point = new ECFreeformGradientPoint(nullptr);
            point->setPosition({ v[0], v[1] });
            // Colour channels are brought into 0..1 here, so a stored 1.2 becomes 1.0; position
            // and spread are passed on as read.
            point->setColor(QColor::fromRgbF(float(std::clamp(v[2], 0.0, 1.0)), float(std::clamp(v[3], 0.0, 1.0)),
                                             float(std::clamp(v[4], 0.0, 1.0)), float(std::clamp(v[5], 0.0, 1.0))));
            point->setSpread(v[6]);
            point->setParent(geometry);
            geometry->m_points.append(point);
        }
        m_geometries.append(geometry);
    }
    // One signal covers the whole replacement, after the list is complete.
    geometryDidChange();
    return true;
}
