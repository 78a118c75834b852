// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

class ECBaseObject;
class ECDocumentCanvasView;

// Where a fill's unit square (0..1 over the object's outline bounds) lies in a canvas view:
// the gradient modes place their knobs and read their drags through it.
namespace ECFillToolsModeGeometry {
QRectF fillBounds(const ECBaseObject* object);
QTransform objectToView(const ECBaseObject* object, const ECDocumentCanvasView* canvas);
QPointF unitToView(const ECBaseObject* object, const ECDocumentCanvasView* canvas, const QPointF& unit);
// A null point when the view cannot be mapped back (no canvas, an outline without area).
QPointF viewToUnit(const ECBaseObject* object, const ECDocumentCanvasView* canvas, const QPointF& view);
}
