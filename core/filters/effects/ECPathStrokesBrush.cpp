// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECPathStrokesBrush.h"

#include "core/filters/effects/ECPathStrokesBrushPoint.h"
#include "core/filters/effects/ECPathStrokesBrushSegment.h"

#include "core/model/ECAttachStep.h"
#include "core/model/ECPropertyUndo.h"

#include <QCborArray>
#include <QPainterPathStroker>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// Builds a brush pattern by widening a list of centre lines into rounded strokes and merging them
// into one shape. The brush owns its segments as QObject children and keeps their order in a list;
// both must change together, which the attach and detach pair does for edits and undo steps alike.
// Public edits add undo recording on top of that pair, while archives serve both storage and
// copying. This limit applies to additions and to restored archives.
constexpr int maximumSegments = 64;
}

ECPathStrokesBrush::ECPathStrokesBrush(QObject* owner)
    : ECPathBrush(owner)
{
    auto* segment = new ECPathStrokesBrushSegment(this);
    // Relies on a new segment already having at least two points, which are moved here to form the
    // diagonal.
    segment->points().at(0)->setPosition(QPointF(0.2, 0.4));
    segment->points().at(1)->setPosition(QPointF(0.8, -0.4));
    m_segments << segment;
}

// Shared by the public methods and their undo steps, so it records nothing itself. The index is
// clamped, so a position past the end appends.
void ECPathStrokesBrush::attachSegment(ECPathStrokesBrushSegment* segment, int index)
{
    segment->setParent(this);
    m_segments.insert(std::clamp<qsizetype>(index, 0, m_segments.size()), segment);
    postBrushChangedNotification();
}

void ECPathStrokesBrush::detachSegment(ECPathStrokesBrushSegment* segment)
{
    if (!m_segments.removeOne(segment))
        return;
    // Without a parent, the segment is no longer deleted along with this brush, so the undo step
    // can keep it.
    segment->setParent(nullptr);
    postBrushChangedNotification();
}

ECPathStrokesBrushSegment* ECPathStrokesBrush::addNewSegment()
{
    if (m_segments.size() >= maximumSegments)
        return nullptr;
    auto* segment = new ECPathStrokesBrushSegment(nullptr);
    // Read before attaching, when the size equals the position the new segment will take.
    const int index = int(m_segments.size());
    attachSegment(segment, index);
    ECAttachStep::recordAdded(this, segment, index, tr("Add Brush Stroke"), &ECPathStrokesBrush::attachSegment,
                              &ECPathStrokesBrush::detachSegment);
    return segment;
}

void ECPathStrokesBrush::addSegment(ECPathStrokesBrushSegment* segment)
{
    // When refused as a duplicate or because the brush is full, the segment isn't reparented, so
    // ownership stays as it was.
    if (!segment || m_segments.contains(segment) || m_segments.size() >= maximumSegments)
        return;
    const int index = int(m_segments.size());
    attachSegment(segment, index);
    ECAttachStep::recordAdded(this, segment, index, tr("Add Brush Stroke"), &ECPathStrokesBrush::attachSegment,
                              &ECPathStrokesBrush::detachSegment);
}

void ECPathStrokesBrush::removeSegment(ECPathStrokesBrushSegment* segment)
{
    // Looked up before detaching, since the position is lost afterwards. Removing the middle of
    // three segments records index 1, and undo puts it back there.
    const int index = int(m_segments.indexOf(segment));
    if (index < 0)
        return;
    detachSegment(segment);
    ECAttachStep::recordRemoved(this, segment, index, tr("Remove Brush Stroke"), &ECPathStrokesBrush::attachSegment,
                                &ECPathStrokesBrush::detachSegment);
}

void ECPathStrokesBrush::setStrokeWidth(double width)
{
    // A width that isn't finite falls back to the default 0.12; otherwise 0 becomes 0.01 and 5
    // becomes 1.
    const double w = std::clamp(std::isfinite(width) ? width : 0.12, 0.01, 1.0);
    if (w == m_strokeWidth)
        return;
    const double old = m_strokeWidth;
    m_strokeWidth = w;
    ECPropertyUndo::record(undoManager(), this, QStringLiteral("strokeWidth"), old, w);
    postBrushChangedNotification();
}

QPainterPath ECPathStrokesBrush::brushPattern() const
{
    QPainterPathStroker stroker;
    stroker.setWidth(m_strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath pattern;
    // With winding fill, strokes of the same direction that cross stay filled where they overlap,
    // before simplified() merges them into outlines without intersections.
    pattern.setFillRule(Qt::WindingFill);
    for (const ECPathStrokesBrushSegment* segment : m_segments)
        pattern.addPath(stroker.createStroke(segment->createPathRefForSegment()));
    return pattern.simplified();
}

ECPathBrush* ECPathStrokesBrush::copy(QObject* owner) const
{
    auto* brush = new ECPathStrokesBrush(owner);
    // The copy carries just what archive() writes: segments, stroke width and title. Preset
    // identity is not among them. The default segment made by the constructor is replaced here.
    brush->restoreFromArchive(archive());
    return brush;
}

QCborMap ECPathStrokesBrush::archive() const
{
    QCborArray segments;
    for (const ECPathStrokesBrushSegment* segment : m_segments)
        segments.append(segment->archive());
    return QCborMap { { QStringLiteral("segments"), segments },
                      { QStringLiteral("strokeWidth"), m_strokeWidth },
                      { QStringLiteral("title"), title() } };
}

bool ECPathStrokesBrush::restoreFromArchive(const QCborMap& map)
{
    const QCborValue segmentsValue = map.value(QStringLiteral("segments"));
    // Too many segments reject the archive as a whole instead of being cut off at the limit.
    if (!segmentsValue.isArray() || segmentsValue.toArray().size() > maximumSegments)
        return false;
    // Everything is parsed into unowned segments first, so a bad entry can free them and return
    // with the brush unchanged.
    QList<ECPathStrokesBrushSegment*> restored;
    for (const QCborValue& value : segmentsValue.toArray()) {
        auto* segment = new ECPathStrokesBrushSegment(nullptr);
        if (!value.isMap() || !segment->restoreFromArchive(value.toMap())) {
            delete segment;
            qDeleteAll(restored);
            return false;
        }
        restored << segment;
    }
    // Segment pointers obtained earlier from segments() are invalid after this. No undo step is
    // recorded for a restore.
    qDeleteAll(m_segments);
    m_segments.clear();
    for (ECPathStrokesBrushSegment* segment : restored) {
        segment->setParent(this);
        m_segments << segment;
    }
    m_strokeWidth = std::clamp(map.value(QStringLiteral("strokeWidth")).toDouble(0.12), 0.01, 1.0);
    // NaN passes through std::clamp because both of its comparisons are false, so it needs its own
    // check.
    if (!std::isfinite(m_strokeWidth))
        m_strokeWidth = 0.12;
    const QSignalBlocker blocker(this);
    setTitle(map.value(QStringLiteral("title")).toString());
    postBrushChangedNotification();
    return true;
}
