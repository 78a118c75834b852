// SPDX-License-Identifier: GPL-3.0-or-later
// The grips of the selection and the colour stops of the selected object's gradients.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECObjectsContainer.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Unit directions of the resize grips, clockwise from the top left.
constexpr int gripDirections[8][2] = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 } };
// How far above the frame's top edge the rotate grip sits, in view points.
constexpr double rotateGripDistance = 24.0;
constexpr double resizeGripSize = 8.0;
constexpr double colorGripRadius = 6.0;

QColor gripColor() { return QColor(0, 122, 255); }

} // namespace

QList<ECBaseObject*> ECDocumentCanvasView::transformableSelection() const
{
    if (m_toolsMode)
        return {};
    QList<ECBaseObject*> objects;
    for (ECBaseObject* object : allSelectedRootObjects()) {
        if (!object->objectsContainer())
            continue;
        // A locked object in the selection keeps the grips away from all of it.
        if (object->locked())
            return {};
        if (!objects.isEmpty() && object->objectsContainer() != objects.first()->objectsContainer())
            continue;
        objects.append(object);
    }
    return objects;
}

ECDocumentCanvasView::GripGeometry ECDocumentCanvasView::gripGeometry() const
{
    GripGeometry g;
    const QList<ECBaseObject*> objects = transformableSelection();
    if (objects.isEmpty())
        return g;
    g.valid = true;
    if (objects.size() == 1) {
        // One object: its own turned frame.
        g.centre = objects.first()->position();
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
        const QPointF local(gripDirections[i][0] * g.size.width() / 2, gripDirections[i][1] * g.size.height() / 2);
        g.points[i] = g.centre + rotation.map(local);
    }
    g.containerOffset = objects.first()->objectsContainer()->position();
    g.topCentreInView = convertPointFromDocumentToView(g.points[1] + g.containerOffset);
    // Straight up from the top edge, turned with the frame.
    const QPointF up = rotation.map(QPointF(0, -1));
    g.rotateGrip = g.topCentreInView + up * rotateGripDistance;
    return g;
}

void ECDocumentCanvasView::updateHandles()
{
    if (m_tornDown)
        return;
    QList<ECDocumentCanvasViewHandle*> old = m_handles;
    QList<ECDocumentCanvasViewHandle*> handles;
    const auto take = [&](ECDocumentCanvasViewHandle::Kind kind, int index, ECBaseObject* object, ECColorHandle* colorHandle,
                          QObject* associated, const QPointF& viewPoint) {
        ECDocumentCanvasViewHandle* handle = nullptr;
        for (auto it = old.begin(); it != old.end(); ++it) {
            if ((*it)->isSameGrip(kind, index, object, associated) && (*it)->colorHandle() == colorHandle) {
                handle = *it;
                old.erase(it);
                break;
            }
        }
        if (!handle)
            handle = new ECDocumentCanvasViewHandle(kind, index, object, colorHandle, associated, this);
        handle->setCurrentPositionInViewCoordinates(viewPoint);
        handles.append(handle);
    };
    if (m_isUserEditable) {
        const GripGeometry g = gripGeometry();
        if (g.valid) {
            ECBaseObject* object = transformableSelection().first();
            for (int i = 0; i < 8; ++i)
                take(ECDocumentCanvasViewHandle::Resize, i, object, nullptr, nullptr, convertPointFromDocumentToView(g.points[i] + g.containerOffset));
            take(ECDocumentCanvasViewHandle::Rotate, 0, object, nullptr, nullptr, g.rotateGrip);
        }
    }
    // Colour stops: of a single selected object that may be edited, also in tool modes.
    const QList<ECBaseObject*> selection = selectedObjects();
    if (m_isUserEditable && selection.size() == 1 && selection.first()->objectsContainer() && !selection.first()->locked()) {
        ECBaseObject* object = selection.first();
        const QRectF bounds = object->outlinePath().boundingRect();
        const QTransform toView = object->transform() * QTransform::fromTranslate(object->objectsContainer()->position().x(), object->objectsContainer()->position().y())
            * QTransform::fromTranslate(-m_origin.x(), -m_origin.y()) * QTransform::fromScale(m_zoom, m_zoom);
        for (QObject* filterObject : object->filters()) {
            auto* filter = qobject_cast<ECFillWithGradientFilter*>(filterObject);
            if (!filter || !filter->gradient())
                continue;
            ECGradient* gradient = filter->gradient();
            const QPointF start = bounds.topLeft() + QPointF(gradient->startPoint().x() * bounds.width(), gradient->startPoint().y() * bounds.height());
            const QPointF end = bounds.topLeft() + QPointF(gradient->endPoint().x() * bounds.width(), gradient->endPoint().y() * bounds.height());
            const QList<ECGradientStep*> steps = gradient->gradientSteps();
            for (int i = 0; i < steps.size(); ++i) {
                const QPointF at = start + (end - start) * steps.at(i)->position();
                take(ECDocumentCanvasViewHandle::Color, i, object, steps.at(i)->colorHandle(), steps.at(i), toView.map(at));
            }
        }
    }
    const bool changed = handles != m_handles || !old.isEmpty() || !handles.isEmpty();
    m_handles = handles;
    for (ECDocumentCanvasViewHandle* handle : old)
        handle->deleteLater();
    if (changed)
        forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidUpdateHandles(this); });
}

QList<ECDocumentCanvasViewHandle*> ECDocumentCanvasView::currentHandles() const { return m_handles; }

ECDocumentCanvasViewHandle* ECDocumentCanvasView::handleAtViewPoint(const QPointF& point) const
{
    // Colour stops lie inside the object, above its grips.
    ECDocumentCanvasViewHandle* found = nullptr;
    double bestDistance = handleHitRadius;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (ECDocumentCanvasViewHandle* handle : m_handles) {
            if ((handle->kind() == ECDocumentCanvasViewHandle::Color) != (pass == 0))
                continue;
            const double d = QLineF(handle->currentPositionInViewCoordinates(), point).length();
            if (d <= bestDistance) {
                bestDistance = d;
                found = handle;
            }
        }
    }
    return found;
}

bool ECDocumentCanvasView::handlesMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    ECDocumentCanvasViewHandle* handle = handleAtViewPoint(event->position());
    if (!handle)
        return false;
    switch (handle->kind()) {
    case ECDocumentCanvasViewHandle::Color: {
        bool accepted = false;
        QPointer<ECDocumentCanvasViewHandle> guard(handle);
        forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) {
            if (!accepted && guard && guard->colorHandle())
                accepted = delegate->canvasRequestsEditOfColorHandle(this, guard->colorHandle(), event->position(), guard);
        });
        return accepted;
    }
    case ECDocumentCanvasViewHandle::Resize:
        beginResize(handle->index(), event->position());
        return true;
    case ECDocumentCanvasViewHandle::Rotate:
        beginRotate(event->position());
        return true;
    }
    return false;
}

void ECDocumentCanvasView::paintHandles(QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const GripGeometry g = m_isUserEditable ? gripGeometry() : GripGeometry();
    if (g.valid && m_drag.kind != DragKind::Move) {
        const QPointF offset = g.containerOffset;
        // The box around several objects.
        if (transformableSelection().size() > 1) {
            painter->setPen(QPen(gripColor(), 1, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(convertRectFromDocumentToView(QRectF(g.points[0], g.points[4]).translated(offset)));
        }
        // The stalk of the rotate grip, then the grips.
        painter->setPen(QPen(gripColor(), 1));
        painter->drawLine(g.topCentreInView, g.rotateGrip);
        painter->setBrush(Qt::white);
        painter->drawEllipse(g.rotateGrip, 4.5, 4.5);
        for (const QPointF& p : g.points) {
            const QPointF v = convertPointFromDocumentToView(p + offset);
            const QRectF square(v.x() - resizeGripSize / 2, v.y() - resizeGripSize / 2, resizeGripSize, resizeGripSize);
            painter->setPen(QPen(gripColor(), 1));
            painter->setBrush(Qt::white);
            painter->drawRect(square.translated(0.5, 0.5).adjusted(0, 0, -1, -1));
        }
    }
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
            painter->drawPie(QRectF(c.x() - colorGripRadius, c.y() - colorGripRadius, 2 * colorGripRadius, 2 * colorGripRadius), 0, 90 * 16);
            painter->drawPie(QRectF(c.x() - colorGripRadius, c.y() - colorGripRadius, 2 * colorGripRadius, 2 * colorGripRadius), 180 * 16, 90 * 16);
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

void ECDocumentCanvasView::updateCursorForViewPoint(const QPointF& point)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!m_isUserEditable || m_toolsMode) {
        // The mode draws its own grips; the plain arrow suits them.
    } else if (showsRulers() && (horizontalRulerRect().contains(point) || verticalRulerRect().contains(point))) {
        shape = horizontalRulerRect().contains(point) ? Qt::SplitVCursor : Qt::SplitHCursor;
    } else if (ECDocumentCanvasViewHandle* handle = handleAtViewPoint(point)) {
        if (handle->kind() == ECDocumentCanvasViewHandle::Color) {
            shape = Qt::PointingHandCursor;
        } else if (handle->kind() == ECDocumentCanvasViewHandle::Rotate) {
            shape = Qt::CrossCursor;
        } else {
            // The grip's outward direction, turned with the frame, picks the double arrow.
            const GripGeometry g = gripGeometry();
            QTransform rotation;
            rotation.rotate(g.rotation);
            const QPointF direction = rotation.map(QPointF(gripDirections[handle->index()][0], gripDirections[handle->index()][1]));
            double angle = std::atan2(direction.y(), direction.x()) * 180.0 / M_PI;
            angle = std::fmod(angle + 180.0 + 22.5, 180.0);
            static constexpr Qt::CursorShape shapes[4] = { Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor };
            shape = shapes[std::clamp(int(angle / 45.0), 0, 3)];
        }
    } else if (ECObjectsContainerRulerGuide* guide = m_rulers.guideAt(point)) {
        shape = guide->isHorizontal() ? Qt::SplitVCursor : Qt::SplitHCursor;
    }
    if (cursor().shape() != shape)
        setCursor(shape);
}
