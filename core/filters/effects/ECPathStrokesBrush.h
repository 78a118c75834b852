// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECPathBrush.h"

class ECPathStrokesBrushSegment;

// A brush whose pattern is a set of strokes (segments of points) of `strokeWidth` units.
class ECPathStrokesBrush : public ECPathBrush {
    Q_OBJECT
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth)

public:
    // A new brush: one diagonal hatch stroke.
    explicit ECPathStrokesBrush(QObject* owner = nullptr);

    QList<ECPathStrokesBrushSegment*> segments() const { return m_segments; }
    // Additions and removal are undoable; a removed segment is kept by its undo step.
    ECPathStrokesBrushSegment* addNewSegment();
    // Takes ownership.
    void addSegment(ECPathStrokesBrushSegment* segment);
    void removeSegment(ECPathStrokesBrushSegment* segment);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width); // 0.01..1 unit

    QPainterPath brushPattern() const override;
    ECPathBrush* copy(QObject* owner = nullptr) const override;
    QCborMap archive() const override;
    bool restoreFromArchive(const QCborMap& map) override;

private:
    void attachSegment(ECPathStrokesBrushSegment* segment, int index);
    void detachSegment(ECPathStrokesBrushSegment* segment);

    QList<ECPathStrokesBrushSegment*> m_segments;
    double m_strokeWidth = 0.12;
};
