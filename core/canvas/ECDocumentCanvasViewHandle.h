// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"
#include "core/model/ECColorHandle.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

// One grip the canvas shows: a resize or rotate grip of the selection, or a colour stop of
// the selected object's gradient. Handles live as long as the canvas shows them; the same
// grip keeps the same handle object across updates so that others may hold on to it.
class ECDocumentCanvasViewHandle : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(QPointF currentPositionInViewCoordinates READ currentPositionInViewCoordinates)
    Q_PROPERTY(ECColorHandle* colorHandle READ colorHandle CONSTANT)

public:
    enum Kind { Resize = 0, Rotate = 1, Color = 2 };

    ECDocumentCanvasViewHandle(Kind kind, int index, ECBaseObject* object, ECColorHandle* colorHandle,
                               QObject* associatedObject, QObject* parent = nullptr);

    int kind() const { return m_kind; }
    // Resize grips: 0 top left, 1 top, 2 top right, 3 right, 4 bottom right, 5 bottom,
    // 6 bottom left, 7 left. Colour grips: the stop's index in its gradient.
    int index() const { return m_index; }
    ECBaseObject* object() const { return m_object.data(); }
    ECColorHandle* colorHandle() const { return m_colorHandle.data(); }
    // The gradient stop (for colour grips).
    QObject* associatedObject() const { return m_associated.data(); }
    QPointF currentPositionInViewCoordinates() const { return m_position; }
    void setCurrentPositionInViewCoordinates(const QPointF& point) { m_position = point; }

    bool isSameGrip(Kind kind, int index, const ECBaseObject* object, const QObject* associatedObject) const;

private:
    Kind m_kind;
    int m_index;
    QPointer<ECBaseObject> m_object;
    QPointer<ECColorHandle> m_colorHandle;
    QPointer<QObject> m_associated;
    QPointF m_position;
};
