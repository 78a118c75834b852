// SPDX-License-Identifier: GPL-3.0-or-later
// Moving, resizing and rotating the selection by mouse and keys.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECCanvasSnapper.h"
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Movement, in view points, after which a press on the selection becomes a move.
constexpr double moveThreshold = 3.0;
// Sides never shrink below this many points, so that a frame never flips or vanishes.
constexpr double minimumSide = 1.0;

QSet<const ECBaseObject*> asConstSet(const QList<QPointer<ECBaseObject>>& objects)
{
    QSet<const ECBaseObject*> set;
    for (const QPointer<ECBaseObject>& object : objects) {
        if (object)
            set.insert(object);
    }
    return set;
}

} // namespace

void ECDocumentCanvasView::moveSelectionByDelta(const QPointF& delta)
{
    if (!m_isUserEditable || m_toolsMode || !std::isfinite(delta.x()) || !std::isfinite(delta.y()) || delta.isNull())
        return;
    const QList<ECBaseObject*> roots = allSelectedRootObjects();
    for (ECBaseObject* object : roots) {
        if (!object->locked())
            object->moveByDelta(delta);
    }
}

bool ECDocumentCanvasView::arrowKeyPress(QKeyEvent* event)
{
    QPointF direction;
    switch (event->key()) {
    case Qt::Key_Left:
        direction = QPointF(-1, 0);
        break;
    case Qt::Key_Right:
        direction = QPointF(1, 0);
        break;
    case Qt::Key_Up:
        direction = QPointF(0, -1);
        break;
    case Qt::Key_Down:
        direction = QPointF(0, 1);
        break;
    default:
        return false;
    }
    if (m_toolsMode || m_drag.kind != DragKind::None || selectedObjects().isEmpty())
        return false;
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10.0 : 1.0;
    moveSelectionByDelta(direction * step);
    return true;
}

void ECDocumentCanvasView::beginPendingMove(const QPointF& viewPoint)
{
    m_drag = DragState();
    const QList<ECBaseObject*> roots = allSelectedRootObjects();
    for (ECBaseObject* object : roots) {
        if (object->locked() || !object->objectsContainer())
            continue;
        if (!m_drag.container)
            m_drag.container = object->objectsContainer();
        m_drag.objects.append(object);
        m_drag.startPositions.append(object->position());
        const QRectF r = object->transformedBoundingRect();
        m_drag.startBounds = m_drag.startBounds.isNull() ? r : (m_drag.startBounds | r);
    }
    if (m_drag.objects.isEmpty())
        return;
    m_drag.kind = DragKind::PendingMove;
    m_drag.pressPoint = viewPoint;
    m_drag.lastPoint = viewPoint;
}

bool ECDocumentCanvasView::beginGripDrag(DragKind kind, const QPointF& viewPoint)
{
    const ECCanvasHandles::GripGeometry g = m_handles.gripGeometry();
    const QList<ECBaseObject*> objects = transformableSelection();
    if (!g.valid || objects.isEmpty())
        return false;
    m_drag = DragState();
    m_drag.kind = kind;
    m_drag.container = objects.first()->objectsContainer();
    for (ECBaseObject* object : objects) {
        m_drag.objects.append(object);
        m_drag.startPositions.append(object->position());
        m_drag.startScales.append(object->scale());
        m_drag.startRotations.append(object->rotation());
    }
    m_drag.severalObjects = objects.size() > 1;
    m_drag.startCentre = g.centre;
    m_drag.startSize = g.size;
    m_drag.startRotation = g.rotation;
    m_drag.pressPoint = viewPoint;
    m_drag.lastPoint = viewPoint;
    setLiveDrawnObjects(m_drag.objects);
    return true;
}

void ECDocumentCanvasView::beginResize(int grip, const QPointF& viewPoint)
{
    if (grip < 0 || grip > 7 || !beginGripDrag(DragKind::Resize, viewPoint))
        return;
    m_drag.grip = grip;
    auto* help = new ECDocumentCanvasViewModifiersHelp(QStringLiteral("Resize"), this);
    help->addEntry(Qt::ShiftModifier, localized(QStringLiteral("_CanvasModifiersHelp_KeepProportions")));
    help->addEntry(Qt::AltModifier, localized(QStringLiteral("_CanvasModifiersHelp_FromCentre")));
    help->addEntry(Qt::ControlModifier, localized(QStringLiteral("_CanvasModifiersHelp_NoSnapping")));
    setUserIsCurrentlyModifyingObjects(true);
    m_modifiersHelp.push(help);
}

void ECDocumentCanvasView::beginRotate(const QPointF& viewPoint)
{
    if (!beginGripDrag(DragKind::Rotate, viewPoint))
        return;
    auto* help = new ECDocumentCanvasViewModifiersHelp(QStringLiteral("Rotate"), this);
    help->addEntry(Qt::ShiftModifier, localized(QStringLiteral("_CanvasModifiersHelp_RotateInSteps")));
    setUserIsCurrentlyModifyingObjects(true);
    m_modifiersHelp.push(help);
}

void ECDocumentCanvasView::openDragUndoGroup(const QString& nameKey)
{
    if (m_drag.groupOpen || !m_document)
        return;
    ECUndo::beginGroup(m_document->undoManager(), localized(nameKey));
    m_drag.groupOpen = true;
}

void ECDocumentCanvasView::dragMouseMove(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers)
{
    m_drag.lastPoint = viewPoint;
    m_drag.modifiers = modifiers;
    if (m_drag.kind == DragKind::PendingMove) {
        if (QLineF(m_drag.pressPoint, viewPoint).length() < moveThreshold)
            return;
        m_drag.kind = DragKind::Move;
        setLiveDrawnObjects(m_drag.objects);
        auto* help = new ECDocumentCanvasViewModifiersHelp(QStringLiteral("Move"), this);
        help->addEntry(Qt::ShiftModifier, localized(QStringLiteral("_CanvasModifiersHelp_MoveStraight")));
        help->addEntry(Qt::ControlModifier, localized(QStringLiteral("_CanvasModifiersHelp_NoSnapping")));
        m_modifiersHelp.push(help);
        setUserIsCurrentlyModifyingObjects(true);
    }
    if (m_drag.kind == DragKind::Guide) {
        m_rulers.dragGuide(viewPoint);
        update();
        return;
    }
    m_modifiersHelp.updateForModifiers(modifiers);
    applyDrag();
}

void ECDocumentCanvasView::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    if (m_drag.kind == DragKind::None || m_drag.kind == DragKind::PendingMove || m_drag.kind == DragKind::Guide)
        return;
    dragMouseMove(m_drag.lastPoint, modifiers);
}

void ECDocumentCanvasView::applyDrag()
{
    ECObjectsContainer* container = m_drag.container;
    // The artboard's compositor holds every object's current outline: the snapper reads
    // bounds from it instead of remaking each outline at the first step.
    const auto makeDragSnapper = [this](ECObjectsContainer* forContainer) {
        ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(forContainer);
        return std::make_shared<ECCanvasSnapper>(forContainer, asConstSet(m_drag.objects),
                                                 layer ? layer->compositor() : nullptr);
    };
    if (!container || !m_document) {
        endDrag(true);
        return;
    }
    const QPointF containerOffset = container->position();
    const QPointF point = convertPointFromViewToDocument(m_drag.lastPoint) - containerOffset;
    const bool snapping = !(m_drag.modifiers & Qt::ControlModifier);
    m_drag.snappedX = m_drag.snappedY = false;

    switch (m_drag.kind) {
    case DragKind::Move: {
        QPointF delta = (m_drag.lastPoint - m_drag.pressPoint) / m_zoom;
        const bool straight = m_drag.modifiers & Qt::ShiftModifier;
        bool horizontalOnly = false, verticalOnly = false;
        if (straight) {
            horizontalOnly = std::abs(delta.x()) >= std::abs(delta.y());
            verticalOnly = !horizontalOnly;
            delta = horizontalOnly ? QPointF(delta.x(), 0) : QPointF(0, delta.y());
        }
        if (snapping) {
            if (!m_drag.snapper)
                m_drag.snapper = makeDragSnapper(container);
            const QRectF r = m_drag.startBounds.translated(delta);
            const ECCanvasSnapper::Result snap
                = m_drag.snapper->snap({ r.left(), r.center().x(), r.right() }, { r.top(), r.center().y(), r.bottom() },
                                       snappingThresholdInPoints());
            if (snap.snappedX && !verticalOnly) {
                delta.rx() += snap.offset.x();
                m_drag.snappedX = true;
                m_drag.snapLineX = snap.lineX;
            }
            if (snap.snappedY && !horizontalOnly) {
                delta.ry() += snap.offset.y();
                m_drag.snappedY = true;
                m_drag.snapLineY = snap.lineY;
            }
        }
        openDragUndoGroup(QStringLiteral("_CanvasUndo_Move"));
        for (int i = 0; i < m_drag.objects.size(); ++i) {
            if (m_drag.objects.at(i))
                m_drag.objects.at(i)->setPosition(m_drag.startPositions.at(i) + delta);
        }
        break;
    }
    case DragKind::Resize: {
        ECBaseObject* object = m_drag.objects.value(0);
        if (!object)
            break;
        const int sx = int(ECCanvasHandles::gripDirection(m_drag.grip).x());
        const int sy = int(ECCanvasHandles::gripDirection(m_drag.grip).y());
        QPointF p = point;
        const bool axisAligned = std::fmod(std::abs(m_drag.startRotation), 90.0) < 1e-9;
        if (snapping && axisAligned) {
            if (!m_drag.snapper)
                m_drag.snapper = makeDragSnapper(container);
            const ECCanvasSnapper::Result snap
                = m_drag.snapper->snap(sx ? QList<double> { p.x() } : QList<double>(),
                                       sy ? QList<double> { p.y() } : QList<double>(), snappingThresholdInPoints());
            p += snap.offset;
            m_drag.snappedX = snap.snappedX;
            m_drag.snappedY = snap.snappedY;
            m_drag.snapLineX = snap.lineX;
            m_drag.snapLineY = snap.lineY;
        }
        QTransform rotation;
        rotation.rotate(m_drag.startRotation);
        const QPointF local = rotation.inverted().map(p - m_drag.startCentre);
        const double w0 = m_drag.startSize.width(), h0 = m_drag.startSize.height();
        const bool fromCentre = m_drag.modifiers & Qt::AltModifier;
        const bool proportional = m_drag.modifiers & Qt::ShiftModifier;
        // The fixed point: the opposite grip, or the centre with Alt.
        const QPointF anchor = fromCentre ? QPointF() : QPointF(-sx * w0 / 2, -sy * h0 / 2);
        double w = w0, h = h0;
        if (sx)
            w = std::max(minimumSide, fromCentre ? 2 * sx * local.x() : sx * (local.x() - anchor.x()));
        if (sy)
            h = std::max(minimumSide, fromCentre ? 2 * sy * local.y() : sy * (local.y() - anchor.y()));
        if (proportional && w0 > 0 && h0 > 0) {
            double f;
            if (sx && sy)
                f = std::max(w / w0, h / h0);
            else
                f = sx ? w / w0 : h / h0;
            w = std::max(minimumSide, w0 * f);
            h = std::max(minimumSide, h0 * f);
        }
        // The new centre in the frame's own axes; an edge grip keeps the other axis centred.
        QPointF centreLocal;
        if (!fromCentre) {
            centreLocal.setX(sx ? anchor.x() + sx * w / 2 : 0);
            centreLocal.setY(sy ? anchor.y() + sy * h / 2 : 0);
        }
        openDragUndoGroup(QStringLiteral("_CanvasUndo_Resize"));
        if (!m_drag.severalObjects) {
            object->setScale(QSizeF(w, h));
            object->setPosition(m_drag.startCentre + rotation.map(centreLocal));
            break;
        }
        // Several objects: the box scales, and each object's place and size with it.
        const double fx = w0 > 0 ? w / w0 : 1.0, fy = h0 > 0 ? h / h0 : 1.0;
        const QPointF centre = m_drag.startCentre + centreLocal;
        for (int i = 0; i < m_drag.objects.size(); ++i) {
            ECBaseObject* member = m_drag.objects.at(i);
            if (!member)
                continue;
            const QPointF relative = m_drag.startPositions.at(i) - m_drag.startCentre;
            const QSizeF size = m_drag.startScales.at(i);
            member->setScale(QSizeF(size.width() * fx, size.height() * fy));
            member->setPosition(centre + QPointF(relative.x() * fx, relative.y() * fy));
        }
        break;
    }
    case DragKind::Rotate: {
        ECBaseObject* object = m_drag.objects.value(0);
        if (!object)
            break;
        const QPointF press = convertPointFromViewToDocument(m_drag.pressPoint) - containerOffset;
        const double a0 = std::atan2(press.y() - m_drag.startCentre.y(), press.x() - m_drag.startCentre.x());
        const double a1 = std::atan2(point.y() - m_drag.startCentre.y(), point.x() - m_drag.startCentre.x());
        double degrees = m_drag.startRotation + (a1 - a0) * 180.0 / M_PI;
        if (m_drag.modifiers & Qt::ShiftModifier)
            degrees = std::round(degrees / 15.0) * 15.0;
        openDragUndoGroup(QStringLiteral("_CanvasUndo_Rotate"));
        if (!m_drag.severalObjects) {
            object->setRotation(degrees);
            break;
        }
        // Several objects turn together about the box's centre.
        QTransform turn;
        turn.rotate(degrees);
        for (int i = 0; i < m_drag.objects.size(); ++i) {
            ECBaseObject* member = m_drag.objects.at(i);
            if (!member)
                continue;
            member->setPosition(m_drag.startCentre + turn.map(m_drag.startPositions.at(i) - m_drag.startCentre));
            member->setRotation(m_drag.startRotations.at(i) + degrees);
        }
        break;
    }
    default:
        break;
    }
    update();
}

void ECDocumentCanvasView::dragMouseRelease()
{
    if (m_drag.kind == DragKind::Guide && m_document)
        m_rulers.dropGuide(m_drag.lastPoint);
    endDrag(false);
}

void ECDocumentCanvasView::endDrag(bool cancel)
{
    const DragKind kind = m_drag.kind;
    const bool groupOpen = m_drag.groupOpen;
    m_drag = DragState();
    m_rulers.cancelGuideDrag();
    setLiveDrawnObjects({});
    if (groupOpen && m_document) {
        // A cancelled drag leaves nothing the user could redo.
        if (cancel)
            ECUndo::endGroupAndDiscard(m_document->undoManager());
        else
            ECUndo::endGroup(m_document->undoManager());
    }
    if (kind == DragKind::Move || kind == DragKind::Resize || kind == DragKind::Rotate) {
        m_modifiersHelp.pop();
        setUserIsCurrentlyModifyingObjects(false);
    }
    updateHandles();
    update();
}

void ECDocumentCanvasView::paintSnapLines(QPainter* painter)
{
    if (!(m_drag.snappedX || m_drag.snappedY) || !m_drag.container)
        return;
    if (m_drag.kind != DragKind::Move && m_drag.kind != DragKind::Resize)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QColor(255, 0, 170), 1));
    const QPointF offset = m_drag.container->position();
    const QRectF view = viewportRect();
    if (m_drag.snappedX) {
        const double x = std::round(convertPointFromDocumentToView(QPointF(m_drag.snapLineX, 0) + offset).x()) + 0.5;
        painter->drawLine(QPointF(x, view.top()), QPointF(x, view.bottom()));
    }
    if (m_drag.snappedY) {
        const double y = std::round(convertPointFromDocumentToView(QPointF(0, m_drag.snapLineY) + offset).y()) + 0.5;
        painter->drawLine(QPointF(view.left(), y), QPointF(view.right(), y));
    }
    painter->restore();
}
