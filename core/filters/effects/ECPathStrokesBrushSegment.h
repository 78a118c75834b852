// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborMap>
#include <QList>
#include <QObject>
#include <QPainterPath>

class ECPathStrokesBrush;
class ECPathStrokesBrushPoint;
class QUndoStack;

// One stroke of a strokes brush: a line through its points, ordered by x.
class ECPathStrokesBrushSegment : public QObject {
    Q_OBJECT

public:
    // A new segment runs straight across the unit's middle.
    explicit ECPathStrokesBrushSegment(ECPathStrokesBrush* brush = nullptr);

    QList<ECPathStrokesBrushPoint*> points() const { return m_points; }
    // A point in the middle of the widest gap along x, on the line there.
    ECPathStrokesBrushPoint* addNewPoint();
    ECPathStrokesBrushPoint* addPoint(const QPointF& position);
    // Segments keep at least two points.
    bool removePoint(ECPathStrokesBrushPoint* point);
    QList<ECPathStrokesBrushPoint*> sortedPointsByXPosition() const;
    // The open polyline through the sorted points (unit coordinates).
    QPainterPath createPathRefForSegment() const;
    ECPathStrokesBrushSegment* copy(ECPathStrokesBrush* brush = nullptr) const;

    QCborMap archive() const;
    bool restoreFromArchive(const QCborMap& map);

    // Announces a change through the owning brush.
    void didChange();
    // The owning brush's filter's undo manager, if any.
    QUndoStack* undoManager() const;

private:
    void attachPoint(ECPathStrokesBrushPoint* point, int index);
    void detachPoint(ECPathStrokesBrushPoint* point);

    QList<ECPathStrokesBrushPoint*> m_points;
};
