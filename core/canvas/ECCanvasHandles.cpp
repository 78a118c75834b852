// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasHandles.h"

#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECObjectsContainer.h"

#include <QLineF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Works out where grips sit around the selection, keeps one handle object for each, and hit-tests
// and paints them. gripGeometry computes in container points from the host's objects; refresh
// converts the result to view points and stores handles in m_handles. handleAt and the colour
// stops in paint read those stored positions, while paint takes the other grips from a fresh
// gripGeometry. So refresh has to follow a change of selection or view, or hits and drawing
// disagree. The order of this table is also the order of GripGeometry::points and of the resize
// handles' indexes.
constexpr int gripDirections[8][2]
    = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 } };
// How far above the frame's top edge the rotate grip sits, in view points.
constexpr double rotateGripDistance = 24.0;
constexpr double resizeGripSize = 8.0;
// Equal to hitRadius, so the dark ring drawn at radius 8 lies outside the area that takes a hit.
constexpr double colorGripRadius = 6.0;

QColor gripColor() { return QColor(0, 122, 255); }

} // namespace

QPointF ECCanvasHandles::gripDirection(int grip)
{
    if (grip < 0 || grip > 7)
        return {};
    return QPointF(gripDirections[grip][0], gripDirections[grip][1]);
}

ECCanvasHandles::GripGeometry ECCanvasHandles::gripGeometry() const
{
    GripGeometry g;
    const QList<ECBaseObject*> objects = m_host.handlesTransformableObjects();
    // With no objects, valid stays false and the other fields keep their defaults, so callers test
    // valid first.
    if (objects.isEmpty())
        return g;
    g.valid = true;
    if (objects.size() == 1) {
        // One object: its own turned frame.
        g.centre = objects.first()->position();
        // scale() serves as the frame's width and height here, not as a factor.
        g.size = objects.first()->scale();
        g.rotation = objects.first()->rotation();
    } else {
        // Several: the upright box around all of them.
        QRectF bounds;
        for (ECBaseObject* object : objects)
            bounds = bounds.isNull() ? object->transformedBoundingRect() : (bounds | object->transformedBoundingRect());
        g.centre = bounds.center();
        g.size = bounds.size();
        g.rotation = 0;
    }
    QTransform rotation;
    rotation.rotate(g.rotation);
    for (int i = 0; i < 8; ++i) {
        // Half the frame along the grip's direction, then turned about the centre. In a 100 by 40
        // frame grip 2 is at (50, -20) from the centre; a 90 degree turn takes it to (20, 50).
        const QPointF local(gripDirections[i][0] * g.size.width() / 2, gripDirections[i][1] * g.size.height() / 2);
        g.points[i] = g.centre + rotation.map(local);
    }
    // The host gives objects of one artboard, so the first one's container stands for them all. It
    // must not be null.
    g.containerOffset = objects.first()->objectsContainer()->position();
    g.topCentreInView = m_host.handlesViewTransform().toView(g.points[1] + g.containerOffset);
    // Straight up from the top edge, turned with the frame.
    const QPointF up = rotation.map(QPointF(0, -1));
    // Added after the conversion to view points, so the stalk stays 24 long at any zoom. An
    // upright frame with its top centre at (200, 100) gets the grip at (200, 76).
    g.rotateGrip = g.topCentreInView + up * rotateGripDistance;
    return g;
}

bool ECCanvasHandles::refresh()
{
    const ECCanvasViewTransform transform = m_host.handlesViewTransform();
    // Starts with all present handles; take removes those it reuses, so what remains at the end is
    // stale.
    QList<ECDocumentCanvasViewHandle*> old = m_handles;
    QList<ECDocumentCanvasViewHandle*> handles;
    const auto take = [&](ECDocumentCanvasViewHandle::Kind kind, int index, ECBaseObject* object,
                          ECColorHandle* colorHandle, QObject* associated, const QPointF& viewPoint) {
        ECDocumentCanvasViewHandle* handle = nullptr;
        for (auto it = old.begin(); it != old.end(); ++it) {
            // Reuse keeps a handle's address stable across refreshes for as long as its grip
            // exists.
            if ((*it)->isSameGrip(kind, index, object, associated) && (*it)->colorHandle() == colorHandle) {
                handle = *it;
                old.erase(it);
                break;
            }
        }
        if (!handle)
            handle = new ECDocumentCanvasViewHandle(kind, index, object, colorHandle, associated, m_owner);
        handle->setCurrentPositionInViewCoordinates(viewPoint);
        handles.append(handle);
    };
    const GripGeometry g = gripGeometry();
    if (g.valid) {
        // With several objects selected, the grips enclose them all but the handles carry only the
        // first.
        ECBaseObject* object = m_host.handlesTransformableObjects().first();
        for (int i = 0; i < 8; ++i)
            take(ECDocumentCanvasViewHandle::Resize, i, object, nullptr, nullptr,
                 transform.toView(g.points[i] + g.containerOffset));
        take(ECDocumentCanvasViewHandle::Rotate, 0, object, nullptr, nullptr, g.rotateGrip);
    }
    if (ECBaseObject* object = m_host.handlesColorStopsObject()) {
        const QRectF bounds = object->outlinePath().boundingRect();
        const QPointF offset = object->objectsContainer()->position();
        // QTransform products apply from left to right: object, container offset, view origin,
        // zoom. If the object's transform gives (10, 20), then offset (100, 0), origin (50, 0) and
        // zoom 2 lead to (120, 40).
        const QTransform toView = object->transform() * QTransform::fromTranslate(offset.x(), offset.y())
            * QTransform::fromTranslate(-transform.origin.x(), -transform.origin.y())
            * QTransform::fromScale(transform.zoom, transform.zoom);
        for (QObject* filterObject : object->filters()) {
            auto* filter = qobject_cast<ECFillWithGradientFilter*>(filterObject);
            if (!filter || !filter->gradient())
                continue;
            ECGradient* gradient = filter->gradient();
            // Gradient points are fractions of the untransformed outline's bounds. For bounds at
            // (10, 10) sized 200 by 100, a start point of (0.5, 0) lands on (110, 10).
            const QPointF start = bounds.topLeft()
                + QPointF(gradient->startPoint().x() * bounds.width(), gradient->startPoint().y() * bounds.height());
            const QPointF end = bounds.topLeft()
                + QPointF(gradient->endPoint().x() * bounds.width(), gradient->endPoint().y() * bounds.height());
            const QList<ECGradientStep*> steps = gradient->gradientSteps();
            for (int i = 0; i < steps.size(); ++i) {
                const QPointF at = start + (end - start) * steps.at(i)->position();
                // The index restarts with each gradient filter, so the step passed as associated
                // object tells equal indexes apart.
                take(ECDocumentCanvasViewHandle::Color, i, object, steps.at(i)->colorHandle(), steps.at(i),
                     toView.map(at));
            }
        }
    }
    // Equal lists can still hold handles that moved, so this is false only when there were no
    // handles before and there are none now.
    const bool changed = handles != m_handles || !old.isEmpty() || !handles.isEmpty();
    m_handles = handles;
    // Deletion waits for the event loop, so code further up the call stack may still finish with a
    // stale handle.
    for (ECDocumentCanvasViewHandle* handle : old)
        handle->deleteLater();
    return changed;
}

ECDocumentCanvasViewHandle* ECCanvasHandles::handleAt(const QPointF& viewPoint) const
{
    ECDocumentCanvasViewHandle* found = nullptr;
    double bestDistance = hitRadius;
    // Colour stops go first, and the second pass runs only if none was hit: a stop 5 points away
    // beats a resize grip 1 point away. Within a pass the nearest wins, and the later one on a
    // tie.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (ECDocumentCanvasViewHandle* handle : m_handles) {
            if ((handle->kind() == ECDocumentCanvasViewHandle::Color) != (pass == 0))
                continue;
            const double d = QLineF(handle->currentPositionInViewCoordinates(), viewPoint).length();
            if (d <= bestDistance) {
                bestDistance = d;
                found = handle;
            }
        }
    }
    return found;
}

Qt::CursorShape ECCanvasHandles::cursorFor(const ECDocumentCanvasViewHandle* handle) const
{
    if (handle->kind() == ECDocumentCanvasViewHandle::Color)
        return Qt::PointingHandCursor;
    if (handle->kind() == ECDocumentCanvasViewHandle::Rotate)
        return Qt::CrossCursor;
    // The grip's outward direction, turned with the frame, picks the double arrow.
    QTransform rotation;
    rotation.rotate(gripGeometry().rotation);
    const QPointF direction = rotation.map(gripDirection(handle->index()));
    double angle = std::atan2(direction.y(), direction.x()) * 180.0 / M_PI;
    // Opposite grips share an arrow, hence modulo 180. Adding 180 keeps the value from going
    // negative and 22.5 centres the 45 degree sectors. Unturned top left gives -135, then 67.5, so
    // index 1, the falling diagonal.
    angle = std::fmod(angle + 180.0 + 22.5, 180.0);
    static constexpr Qt::CursorShape shapes[4]
        = { Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor };
    return shapes[std::clamp(int(angle / 45.0), 0, 3)];
}

void ECCanvasHandles::paint(QPainter* painter, bool withGrips) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const ECCanvasViewTransform transform = m_host.handlesViewTransform();
    const GripGeometry g = gripGeometry();
    if (g.valid && withGrips) {
        const QPointF offset = g.containerOffset;
        // The box around several objects.
        if (m_host.handlesTransformableObjects().size() > 1) {
            painter->setPen(QPen(gripColor(), 1, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            // Points 0 and 4 are opposite corners. They span the whole box only because the
            // rotation is 0 for several objects.
            painter->drawRect(transform.toView(QRectF(g.points[0], g.points[4]).translated(offset)));
        }
        // The stalk of the rotate grip, then the grips.
        painter->setPen(QPen(gripColor(), 1));
        painter->drawLine(g.topCentreInView, g.rotateGrip);
        painter->setBrush(Qt::white);
        painter->drawEllipse(g.rotateGrip, 4.5, 4.5);
        for (const QPointF& p : g.points) {
            const QPointF v = transform.toView(p + offset);
            const QRectF square(v.x() - resizeGripSize / 2, v.y() - resizeGripSize / 2, resizeGripSize, resizeGripSize);
            painter->setPen(QPen(gripColor(), 1));
            painter->setBrush(Qt::white);
            // The half-point shift and the shrink by one keep the pen inside the square: the
            // outline runs from 0.5 to 7.5, so its stroke fills 0 to 8.
            painter->drawRect(square.translated(0.5, 0.5).adjusted(0, 0, -1, -1));
        }
    }
    // Colour stops are drawn even when withGrips is false.
    for (ECDocumentCanvasViewHandle* handle : m_handles) {
        if (handle->kind() != ECDocumentCanvasViewHandle::Color || !handle->colorHandle())
            continue;
        const QPointF c = handle->currentPositionInViewCoordinates();
        QColor color = Qt::black;
        if (auto* step = qobject_cast<ECGradientStep*>(handle->associatedObject()))
            color = step->color();
        // A chequer shows through translucent stops.
        if (color.alpha() < 255) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::white);
            painter->drawEllipse(c, colorGripRadius, colorGripRadius);
            painter->setBrush(QColor(200, 200, 200));
            // drawPie counts in sixteenths of a degree, so 90 * 16 is a quarter. Two opposite grey
            // quarters over the white disc make the chequer.
            painter->drawPie(
                QRectF(c.x() - colorGripRadius, c.y() - colorGripRadius, 2 * colorGripRadius, 2 * colorGripRadius), 0,
                90 * 16);
            painter->drawPie(
                QRectF(c.x() - colorGripRadius, c.y() - colorGripRadius, 2 * colorGripRadius, 2 * colorGripRadius),
                180 * 16, 90 * 16);
        }
        painter->setPen(QPen(QColor(0, 0, 0, 140), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(c, colorGripRadius + 2, colorGripRadius + 2);
        painter->setPen(QPen(Qt::white, 2));
        painter->setBrush(color);
        painter->drawEllipse(c, colorGripRadius, colorGripRadius);
    }
    painter->restore();
}

void ECCanvasHandles::clear()
{
    // Deletes immediately, unlike refresh, so pointers got earlier from handles() or handleAt are
    // dead afterwards.
    qDeleteAll(m_handles);
    m_handles.clear();
}
