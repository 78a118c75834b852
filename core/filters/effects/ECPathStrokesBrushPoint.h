// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QVariantList>

class ECPathStrokesBrushSegment;

// One point of a brush segment, in pattern units (x 0..1 along, y −0.5..0.5 across).
class ECPathStrokesBrushPoint : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPointF position READ position WRITE setPosition)

public:
    explicit ECPathStrokesBrushPoint(const QPointF& position = QPointF(), ECPathStrokesBrushSegment* segment = nullptr);

    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position); // clamped into the unit
    QVariantList customPropertyEditDictionaries() const;

private:
    QPointF m_position;
};
