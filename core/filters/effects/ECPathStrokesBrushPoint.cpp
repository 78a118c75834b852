// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECPathStrokesBrushPoint.h"

#include "core/filters/effects/ECPathStrokesBrushSegment.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECPropertyUndo.h"
#include "platform/foundation/StringTables.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps a brush point inside the pattern unit and passes edits on to its parent segment. Every
// position goes through this clamp before being stored: (1.3, -0.7) becomes (1, -0.5), and a
// coordinate that isn't finite becomes 0.
QPointF clampedToUnit(const QPointF& p)
{
    const double x = std::isfinite(p.x()) ? p.x() : 0.0;
    const double y = std::isfinite(p.y()) ? p.y() : 0.0;
    return QPointF(std::clamp(x, 0.0, 1.0), std::clamp(y, -0.5, 0.5));
}
} // namespace

ECPathStrokesBrushPoint::ECPathStrokesBrushPoint(const QPointF& position, ECPathStrokesBrushSegment* segment)
    : QObject(segment)
    , m_position(clampedToUnit(position))
{
}

void ECPathStrokesBrushPoint::setPosition(const QPointF& position)
{
    const QPointF p = clampedToUnit(position);
    // Compared after clamping, so dragging further beyond an edge that has already been reached
    // adds no undo entry.
    if (p == m_position)
        return;
    const QPointF old = m_position;
    m_position = p;
    // Undo and change reporting both go through the segment; a point without one just stores the
    // value.
    if (auto* segment = qobject_cast<ECPathStrokesBrushSegment*>(parent())) {
        ECPropertyUndo::record(segment->undoManager(), this, QStringLiteral("position"), old, p);
        segment->didChange();
    }
}

QVariantList ECPathStrokesBrushPoint::customPropertyEditDictionaries() const
{
    return { ECBaseObject::valueDescription(
        QStringLiteral("PointValueEditor"), QStringLiteral("ECPathStrokesBrushPoint.position"), 900,
        QStringLiteral("position"), localized(QStringLiteral("_Effect_Position"))) };
}
