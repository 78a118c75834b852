// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECFillToolsModeGeometry.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"

namespace ECFillToolsModeGeometry {

// A null object gives an empty rectangle, which viewToUnit rejects before it divides by the width
// and height.
QRectF fillBounds(const ECBaseObject* object) { return object ? object->outlinePath().boundingRect() : QRectF(); }

QTransform objectToView(const ECBaseObject* object, const ECDocumentCanvasView* canvas)
{
    if (!object || !canvas || !object->objectsContainer())
        return {};
    const QPointF offset = object->objectsContainer()->position();
    const QPointF origin = canvas->scrollOrigin();
    const double zoom = canvas->zoomFactor();
    // QTransform products apply from left to right: object transform, container offset less scroll
    // origin, then zoom. With offset 100, origin 40 and zoom 2, x = 10 after the object's
    // transform becomes (10 + 60) * 2 = 140.
    return object->transform() * QTransform::fromTranslate(offset.x() - origin.x(), offset.y() - origin.y())
        * QTransform::fromScale(zoom, zoom);
}

QPointF unitToView(const ECBaseObject* object, const ECDocumentCanvasView* canvas, const QPointF& unit)
{
    const QRectF b = fillBounds(object);
    // For bounds at (10, 20) sized 200 x 100, unit (0.5, 0.5) is the object point (110, 70).
    return objectToView(object, canvas).map(b.topLeft() + QPointF(unit.x() * b.width(), unit.y() * b.height()));
}

QPointF viewToUnit(const ECBaseObject* object, const ECDocumentCanvasView* canvas, const QPointF& view)
{
    bool invertible = false;
    const QTransform inverse = objectToView(object, canvas).inverted(&invertible);
    const QRectF b = fillBounds(object);
    // A zoom of zero, for one, makes the matrix singular.
    if (!invertible || b.width() <= 0 || b.height() <= 0)
        return {};
    const QPointF p = inverse.map(view);
    return QPointF((p.x() - b.x()) / b.width(), (p.y() - b.y()) / b.height());
}

} // namespace ECFillToolsModeGeometry
