// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>

// How the canvas shows the document: from `origin` (the document point at the view's top
// left) at `zoom` view points per document point.
struct ECCanvasViewTransform {
    QPointF origin;
    double zoom = 1.0;

    QPointF toView(const QPointF& documentPoint) const { return (documentPoint - origin) * zoom; }
    QPointF toDocument(const QPointF& viewPoint) const { return origin + viewPoint / zoom; }
    QRectF toView(const QRectF& documentRect) const
    {
        return QRectF(toView(documentRect.topLeft()), documentRect.size() * zoom);
    }
};
