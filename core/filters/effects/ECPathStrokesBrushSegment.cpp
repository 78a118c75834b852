// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECPathStrokesBrushSegment.h"

#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/filters/effects/ECPathStrokesBrushPoint.h"
#include "core/model/ECAttachStep.h"

#include <QCborArray>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// Both addPoint and restoreFromArchive apply this limit, so a segment filled through addPoint can
// still be read back.
constexpr int maximumPoints = 256;
}

ECPathStrokesBrushSegment::ECPathStrokesBrushSegment(ECPathStrokesBrush* brush)
    : QObject(brush)
{
    m_points << new ECPathStrokesBrushPoint(QPointF(0.0, 0.0), this)
             << new ECPathStrokesBrushPoint(QPointF(1.0, 0.0), this);
}

// m_points stays in insertion order; sorting works on a copy. The sort is stable, so points with
// equal x keep their list order and a vertical step in the line is drawn the same way each time.
QList<ECPathStrokesBrushPoint*> ECPathStrokesBrushSegment::sortedPointsByXPosition() const
{
    QList<ECPathStrokesBrushPoint*> sorted = m_points;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ECPathStrokesBrushPoint* a, const ECPathStrokesBrushPoint* b) {
                         return a->position().x() < b->position().x();
                     });
    return sorted;
}

// Returns nullptr once the segment is full. The point is attached before the step is recorded,
// with the index at which attachPoint would put it back.
ECPathStrokesBrushPoint* ECPathStrokesBrushSegment::addPoint(const QPointF& position)
{
    if (m_points.size() >= maximumPoints)
        return nullptr;
    auto* point = new ECPathStrokesBrushPoint(position, this);
    const int index = int(m_points.size());
    attachPoint(point, index);
    ECAttachStep::recordAdded(this, point, index, tr("Add Brush Point"), &ECPathStrokesBrushSegment::attachPoint,
                              &ECPathStrokesBrushSegment::detachPoint);
    return point;
}

ECPathStrokesBrushPoint* ECPathStrokesBrushSegment::addNewPoint()
{
    const QList<ECPathStrokesBrushPoint*> sorted = sortedPointsByXPosition();
    QPointF best(0.5, 0.0);
    double widest = -1;
    for (int i = 0; i + 1 < sorted.size(); ++i) {
        const QPointF a = sorted[i]->position(), b = sorted[i + 1]->position();
        // The strict comparison lets the leftmost of equal gaps win: after 0, 0.5, 1 the next
        // point goes to 0.25. Starting from -1 lets a gap of zero width count too.
        if (b.x() - a.x() > widest) {
            widest = b.x() - a.x();
            best = (a + b) / 2.0;
        }
    }
    return addPoint(best);
}

bool ECPathStrokesBrushSegment::removePoint(ECPathStrokesBrushPoint* point)
{
    // The index has to be read before detachPoint takes the point out of the list, because undo
    // needs it to restore the old place.
    const int index = int(m_points.indexOf(point));
    if (m_points.size() <= 2 || index < 0)
        return false;
    detachPoint(point);
    // The step keeps the point while it is out; without an undo manager it is deleted.
    ECAttachStep::recordRemoved(this, point, index, tr("Remove Brush Point"), &ECPathStrokesBrushSegment::attachPoint,
                                &ECPathStrokesBrushSegment::detachPoint);
    return true;
}

QUndoStack* ECPathStrokesBrushSegment::undoManager() const
{
    auto* brush = qobject_cast<ECPathStrokesBrush*>(parent());
    return brush ? brush->undoManager() : nullptr;
}

// Also serves as the undo callback, so the index is clamped in case the list has become shorter
// since it was recorded.
void ECPathStrokesBrushSegment::attachPoint(ECPathStrokesBrushPoint* point, int index)
{
    point->setParent(this);
    m_points.insert(std::clamp<qsizetype>(index, 0, m_points.size()), point);
    didChange();
}

// Gives up ownership, so deleting the segment no longer deletes the point. A point that is not in
// the list is ignored without a change notice.
void ECPathStrokesBrushSegment::detachPoint(ECPathStrokesBrushPoint* point)
{
    if (!m_points.removeOne(point))
        return;
    point->setParent(nullptr);
    didChange();
}

QPainterPath ECPathStrokesBrushSegment::createPathRefForSegment() const
{
    QPainterPath path;
    const QList<ECPathStrokesBrushPoint*> sorted = sortedPointsByXPosition();
    for (int i = 0; i < sorted.size(); ++i) {
        if (i == 0)
            path.moveTo(sorted[i]->position());
        else
            path.lineTo(sorted[i]->position());
    }
    return path;
}

// The two default points made by the constructor are replaced by the archived ones.
ECPathStrokesBrushSegment* ECPathStrokesBrushSegment::copy(ECPathStrokesBrush* brush) const
{
    auto* segment = new ECPathStrokesBrushSegment(brush);
    segment->restoreFromArchive(archive());
    return segment;
}

// Writes the points in list order, not sorted, so the order of points with equal x survives a
// round trip.
QCborMap ECPathStrokesBrushSegment::archive() const
{
    QCborArray points;
    for (const ECPathStrokesBrushPoint* point : m_points)
        points.append(QCborArray { point->position().x(), point->position().y() });
    return QCborMap { { QStringLiteral("points"), points } };
}

// Reads and checks the whole archive before touching m_points, so a false return leaves the
// segment as it was. It records no undo step.
bool ECPathStrokesBrushSegment::restoreFromArchive(const QCborMap& map)
{
    const QCborArray points = map.value(QStringLiteral("points")).toArray();
    if (points.size() < 2 || points.size() > maximumPoints)
        return false;
    QList<QPointF> positions;
    for (const QCborValue& value : points) {
        const QCborArray xy = value.toArray();
        if (xy.size() != 2)
            return false;
        // NAN as the default makes a value that is not a number fail the finite check below.
        const double x = xy.at(0).toDouble(NAN), y = xy.at(1).toDouble(NAN);
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        positions << QPointF(x, y);
    }
    qDeleteAll(m_points);
    m_points.clear();
    for (const QPointF& p : positions)
        m_points << new ECPathStrokesBrushPoint(p, this);
    return true;
}

void ECPathStrokesBrushSegment::didChange()
{
    if (auto* brush = qobject_cast<ECPathStrokesBrush*>(parent()))
        brush->postBrushChangedNotification();
}
