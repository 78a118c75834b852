// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Rectangle arithmetic used all over the interface.
class KTGeometryHelper {
public:
    // A rectangle of rect's size centred in inRect.
    static QRectF centerRect(const QRectF& rect, const QRectF& inRect);
    // The largest rectangle with size's aspect ratio inside bounds, centred; scales up or
    // down. An empty size gives a zero-size rectangle at the centre of bounds.
    static QRectF fittedRectInBounds(const QRectF& bounds, const QSizeF& size);
    // Like fittedRectInBounds, but never enlarges: an image smaller than bounds keeps its
    // pixel size and is centred.
    static QRectF scaledRectInBounds(const QRectF& bounds, const QSizeF& size);
    // size scaled with its aspect ratio so that it fits in toFitInSize (up or down).
    static QSizeF proportionallyScaleSize(const QSizeF& size, const QSizeF& toFitInSize);
    // rect scaled about its centre.
    static QRectF scaleRect(const QRectF& rect, double factor);
    static QRectF boundsOfPoints(const QList<QPointF>& points);
    static QRectF rectFromPoint(const QPointF& from, const QPointF& toPoint);
};
