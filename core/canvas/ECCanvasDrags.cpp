// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasDrags.h"

#include "core/canvas/ECCanvasSnapper.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerBatches.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Movement, in view points, after which a press on the selection becomes a move.
constexpr double moveThreshold = 3.0;
// Movement, in view points, after which a press on empty space becomes a rubber band.
constexpr double bandThreshold = 3.0;
// Sides never shrink below this many points, so that a frame never flips or vanishes.
constexpr double minimumSide = 1.0;

// Deleted objects have turned into null QPointers and are left out, so the set handed to the
// snapper never holds a null.
QSet<const ECBaseObject*> asConstSet(const QList<QPointer<ECBaseObject>>& objects)
{
    QSet<const ECBaseObject*> set;
    for (const QPointer<ECBaseObject>& object : objects) {
        if (object)
            set.insert(object);
    }
    return set;
}

QColor bandColor() { return QColor(0, 122, 255); }

} // namespace

// MARK: ECCanvasDrag

ECCanvasModifiersHelpStack& ECCanvasDrag::modifiersHelp(ECDocumentCanvasView* canvas)
{
    // These members lie outside the canvas's public interface, and C++ friendship is not
    // inherited, so the concrete drags have to come through these static functions of the base
    // class.
    return canvas->m_modifiersHelp;
}

ECCanvasRulers& ECCanvasDrag::rulers(ECDocumentCanvasView* canvas) { return canvas->m_rulers; }

void ECCanvasDrag::setLiveDrawnObjects(ECDocumentCanvasView* canvas, const QList<QPointer<ECBaseObject>>& objects)
{
    canvas->setLiveDrawnObjects(objects);
}

QList<ECBaseObject*> ECCanvasDrag::objectsPickedByRubberBand(const ECDocumentCanvasView* canvas, const QRectF& band,
                                                             ECObjectsContainer* container,
                                                             const QList<ECBaseObject*>& picked)
{
    return canvas->objectsPickedByRubberBand(band, container, picked);
}

// MARK: ECCanvasTransformDrag

ECCanvasTransformDrag::ECCanvasTransformDrag(const QList<ECBaseObject*>& objects, const QPointF& viewPoint)
    : m_pressPoint(viewPoint)
    , m_lastPoint(viewPoint)
{
    for (ECBaseObject* object : objects) {
        // The first object that has an artboard decides the one the whole drag works in.
        if (!m_container)
            m_container = object->objectsContainer();
        // m_objects and m_startPositions run in parallel, and nothing is taken out of either
        // later: an object deleted during the drag leaves a null entry, so index i keeps meaning
        // the same object.
        m_objects.append(object);
        m_startPositions.append(object->position());
    }
}

ECCanvasTransformDrag::~ECCanvasTransformDrag() = default;

bool ECCanvasTransformDrag::mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    moveTo(canvas, event->position(), event->modifiers());
    return true;
}

bool ECCanvasTransformDrag::modifiersChanged(ECDocumentCanvasView* canvas, Qt::KeyboardModifiers modifiers)
{
    // The last point is replayed with the new keys, so Shift, Alt or Ctrl takes effect without the
    // mouse moving. Before the drag is underway the key is still consumed, but nothing changes.
    if (isUnderway())
        moveTo(canvas, m_lastPoint, modifiers);
    return true;
}

void ECCanvasTransformDrag::moveTo(ECDocumentCanvasView* canvas, const QPointF& viewPoint,
                                   Qt::KeyboardModifiers modifiers)
{
    // Point and keys are stored before apply() runs, because the subclasses read m_lastPoint and
    // m_modifiers there instead of getting them as arguments.
    m_lastPoint = viewPoint;
    m_modifiers = modifiers;
    modifiersHelp(canvas).updateForModifiers(modifiers);
    ECObjectsContainer* container = m_container;
    if (!container || !canvas->document()) {
        // Without the artboard or the document there is nothing left to change; the drag only
        // marks itself lost here and leaves the ending to the canvas.
        lose();
        return;
    }
    // From document to artboard points: document point (340, 220) on an artboard at (300, 200)
    // becomes (40, 20).
    const QPointF point = canvas->convertPointFromViewToDocument(m_lastPoint) - container->position();
    // Cleared at each step, since apply() reports lines only when it snaps. Otherwise a line found
    // earlier would stay on screen after Ctrl goes down.
    m_snappedX = m_snappedY = false;
    apply(canvas, point, !(m_modifiers & Qt::ControlModifier));
    canvas->update();
}

void ECCanvasTransformDrag::openUndoGroup(ECDocumentCanvasView* canvas, const QString& nameKey)
{
    // Called at each step, but only the first one opens a group. A press released without a step
    // therefore leaves no undo entry.
    if (m_groupOpen || !canvas->document())
        return;
    ECUndo::beginGroup(canvas->document()->undoManager(), localized(nameKey));
    m_groupOpen = true;
}

ECCanvasSnapper& ECCanvasTransformDrag::snapper(ECDocumentCanvasView* canvas)
{
    // The artboard's compositor holds every object's current outline: the snapper reads
    // bounds from it instead of remaking each outline at the first step.
    if (!m_snapper) {
        ECObjectsContainerLayer* layer = canvas->objectsContainerLayerForObjectsContainer(m_container);
        // Made once and kept for the rest of the drag, so the set of dragged objects it receives
        // is the one from the first snapping step. Without a layer it gets a null compositor.
        m_snapper = std::make_unique<ECCanvasSnapper>(m_container, asConstSet(m_objects),
                                                      layer ? layer->compositor() : nullptr);
    }
    return *m_snapper;
}

void ECCanvasTransformDrag::setSnapped(bool x, double lineX, bool y, double lineY)
{
    m_snappedX = x;
    m_snapLineX = lineX;
    m_snappedY = y;
    m_snapLineY = lineY;
}

void ECCanvasTransformDrag::end(ECDocumentCanvasView* canvas, bool cancel)
{
    // Expects to run once per drag, as m_groupOpen is not reset here. The undo group exists only
    // if a step got as far as changing objects, so it is checked apart from isUnderway().
    setLiveDrawnObjects(canvas, {});
    if (m_groupOpen && canvas->document()) {
        // A cancelled drag leaves nothing the user could redo.
        if (cancel)
            ECUndo::endGroupAndDiscard(canvas->document()->undoManager());
        else
            ECUndo::endGroup(canvas->document()->undoManager());
    }
    // Undoes the help push and the canvas flag set when the drag got underway: at the press for
    // grips, past the threshold for a move. A press that never became a move has pushed nothing
    // and so must pop nothing.
    if (isUnderway()) {
        modifiersHelp(canvas).pop();
        canvas->setUserIsCurrentlyModifyingObjects(false);
    }
}

void ECCanvasTransformDrag::paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter)
{
    if (!(m_snappedX || m_snappedY) || !m_container)
        return;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QColor(255, 0, 170), 1));
    const QPointF offset = m_container->position();
    const QRectF view = canvas->viewportRect();
    if (m_snappedX) {
        // Rounding and adding 0.5 puts the one-wide pen in the middle of a column: view x 120.3
        // becomes 120, then 120.5. The snapped line is kept in artboard points, so the artboard's
        // position is added before converting.
        const double x = std::round(canvas->convertPointFromDocumentToView(QPointF(m_snapLineX, 0) + offset).x()) + 0.5;
        painter->drawLine(QPointF(x, view.top()), QPointF(x, view.bottom()));
    }
    if (m_snappedY) {
        const double y = std::round(canvas->convertPointFromDocumentToView(QPointF(0, m_snapLineY) + offset).y()) + 0.5;
        painter->drawLine(QPointF(view.left(), y), QPointF(view.right(), y));
    }
}

// MARK: ECCanvasMoveDrag

std::unique_ptr<ECCanvasMoveDrag> ECCanvasMoveDrag::begin(const QList<ECBaseObject*>& selectedRoots,
                                                          const QPointF& viewPoint)
{
    QList<ECBaseObject*> objects;
    QRectF bounds;
    for (ECBaseObject* object : selectedRoots) {
        // Locked objects stay behind while the rest of the selection moves. They do not count
        // towards the bounds either, so snapping uses the box of what is really carried.
        if (object->locked() || !object->objectsContainer())
            continue;
        objects.append(object);
        const QRectF r = object->transformedBoundingRect();
        bounds = bounds.isNull() ? r : (bounds | r);
    }
    if (objects.isEmpty())
        return nullptr;
    std::unique_ptr<ECCanvasMoveDrag> drag(new ECCanvasMoveDrag(objects, viewPoint));
    drag->m_startBounds = bounds;
    return drag;
}

void ECCanvasMoveDrag::moveTo(ECDocumentCanvasView* canvas, const QPointF& viewPoint, Qt::KeyboardModifiers modifiers)
{
    if (!m_moving) {
        m_lastPoint = viewPoint;
        m_modifiers = modifiers;
        // Pressing at (100, 100) and moving to (102, 102) is about 2.8 points and does nothing;
        // (102, 103) is about 3.6 and starts the move. After that m_moving stays set, so coming
        // back near the press point still moves the objects.
        if (QLineF(m_pressPoint, viewPoint).length() < moveThreshold)
            return;
        m_moving = true;
        setLiveDrawnObjects(canvas, m_objects);
        auto* help = new ECDocumentCanvasViewModifiersHelp(QStringLiteral("Move"), canvas);
        help->addEntry(Qt::ShiftModifier, localized(QStringLiteral("_CanvasModifiersHelp_MoveStraight")));
        help->addEntry(Qt::ControlModifier, localized(QStringLiteral("_CanvasModifiersHelp_NoSnapping")));
        // The help has to be pushed before the base class's moveTo() below, which updates it for
        // the current keys, and together with m_moving, which decides in end() whether it is
        // popped.
        modifiersHelp(canvas).push(help);
        canvas->setUserIsCurrentlyModifyingObjects(true);
    }
    ECCanvasTransformDrag::moveTo(canvas, viewPoint, modifiers);
}

void ECCanvasMoveDrag::apply(ECDocumentCanvasView* canvas, const QPointF&, bool snapping)
{
    // The whole way from the press, not from the previous step, so rounding and earlier snaps do
    // not add up and letting go of Shift brings the other axis back. 60 view points at zoom 2 are
    // 30 artboard points.
    QPointF delta = (m_lastPoint - m_pressPoint) / canvas->zoomFactor();
    const bool straight = m_modifiers & Qt::ShiftModifier;
    bool horizontalOnly = false, verticalOnly = false;
    if (straight) {
        // The longer way wins and a tie goes to horizontal: (12, -5) becomes (12, 0). It is
        // decided anew at each step, so the axis can change during the drag.
        horizontalOnly = std::abs(delta.x()) >= std::abs(delta.y());
        verticalOnly = !horizontalOnly;
        delta = horizontalOnly ? QPointF(delta.x(), 0) : QPointF(0, delta.y());
    }
    if (snapping) {
        // Both edges and the centre of the box, as it was at the press plus the movement, are
        // offered on each axis.
        const QRectF r = m_startBounds.translated(delta);
        const ECCanvasSnapper::Result snap
            = snapper(canvas).snap({ r.left(), r.center().x(), r.right() }, { r.top(), r.center().y(), r.bottom() },
                                   canvas->snappingThresholdInPoints());
        // With Shift, the axis held at zero must not snap, or the objects would leave the straight
        // line.
        const bool snapX = snap.snappedX && !verticalOnly;
        const bool snapY = snap.snappedY && !horizontalOnly;
        if (snapX)
            delta.rx() += snap.offset.x();
        if (snapY)
            delta.ry() += snap.offset.y();
        setSnapped(snapX, snap.lineX, snapY, snap.lineY);
    }
    // Has to come before the first setPosition(), so that the change falls inside the undo group.
    openUndoGroup(canvas, QStringLiteral("_CanvasUndo_Move"));
    QList<ECBaseObject*> moved;
    for (const QPointer<ECBaseObject>& object : m_objects)
        moved.append(object.data());
    // Lives until the function returns and so spans all the setPosition() calls below.
    const ECObjectsContainerBatches batch(moved);
    for (int i = 0; i < m_objects.size(); ++i) {
        if (m_objects.at(i))
            m_objects.at(i)->setPosition(m_startPositions.at(i) + delta);
    }
}

// MARK: grips

ECCanvasGripDrag::ECCanvasGripDrag(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                                   const ECCanvasHandles::GripGeometry& frame, const QPointF& viewPoint)
    : ECCanvasTransformDrag(objects, viewPoint)
    , m_startCentre(frame.centre)
    , m_startSize(frame.size)
    , m_startRotation(frame.rotation)
    , m_severalObjects(objects.size() > 1)
{
    for (ECBaseObject* object : objects) {
        // Parallel to m_objects, like the start positions. Each step works from these values, not
        // from the objects' current ones.
        m_startScales.append(object->scale());
        m_startRotations.append(object->rotation());
    }
    setLiveDrawnObjects(canvas, m_objects);
}

std::unique_ptr<ECCanvasResizeDrag> ECCanvasResizeDrag::begin(ECDocumentCanvasView* canvas,
                                                              const QList<ECBaseObject*>& objects,
                                                              const ECCanvasHandles::GripGeometry& frame, int grip,
                                                              const QPointF& viewPoint)
{
    // Checked before anything is constructed, because the constructor already pushes the help and
    // changes the canvas's state.
    if (grip < 0 || grip > 7 || !frame.valid || objects.isEmpty())
        return nullptr;
    return std::unique_ptr<ECCanvasResizeDrag>(new ECCanvasResizeDrag(canvas, objects, frame, grip, viewPoint));
}

ECCanvasResizeDrag::ECCanvasResizeDrag(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                                       const ECCanvasHandles::GripGeometry& frame, int grip, const QPointF& viewPoint)
    : ECCanvasGripDrag(canvas, objects, frame, viewPoint)
    , m_grip(grip)
{
    auto* help = new ECDocumentCanvasViewModifiersHelp(QStringLiteral("Resize"), canvas);
    help->addEntry(Qt::ShiftModifier, localized(QStringLiteral("_CanvasModifiersHelp_KeepProportions")));
    help->addEntry(Qt::AltModifier, localized(QStringLiteral("_CanvasModifiersHelp_FromCentre")));
    help->addEntry(Qt::ControlModifier, localized(QStringLiteral("_CanvasModifiersHelp_NoSnapping")));
    // A grip drag counts as underway from the press, so the flag and the help are set here for
    // end() to take back, even if the mouse never moves.
    canvas->setUserIsCurrentlyModifyingObjects(true);
    modifiersHelp(canvas).push(help);
}

void ECCanvasResizeDrag::apply(ECDocumentCanvasView* canvas, const QPointF& point, bool snapping)
{
    // The first object stands for the whole drag: once it is deleted, the steps do nothing, also
    // when several objects are resized.
    ECBaseObject* object = m_objects.value(0);
    if (!object)
        return;
    // Used as signs: 1 or -1 for the side being pulled, 0 for an axis on which the grip does not
    // pull.
    const int sx = int(ECCanvasHandles::gripDirection(m_grip).x());
    const int sy = int(ECCanvasHandles::gripDirection(m_grip).y());
    QPointF p = point;
    // True for turns such as 0, -90 and 180, false for 30. On a tilted frame, shifting the point
    // along one artboard axis would change both sides at once.
    const bool axisAligned = std::fmod(std::abs(m_startRotation), 90.0) < 1e-9;
    if (snapping && axisAligned) {
        const ECCanvasSnapper::Result snap
            = snapper(canvas).snap(sx ? QList<double> { p.x() } : QList<double>(),
                                   sy ? QList<double> { p.y() } : QList<double>(), canvas->snappingThresholdInPoints());
        p += snap.offset;
        setSnapped(snap.snappedX, snap.lineX, snap.snappedY, snap.lineY);
    }
    QTransform rotation;
    rotation.rotate(m_startRotation);
    // The mouse in the frame's own axes, measured from its centre at the press. With a rotation of
    // 90, centre (100, 100) and mouse (100, 150), the offset (0, 50) turns back into (50, 0).
    const QPointF local = rotation.inverted().map(p - m_startCentre);
    const double w0 = m_startSize.width(), h0 = m_startSize.height();
    const bool fromCentre = m_modifiers & Qt::AltModifier;
    const bool proportional = m_modifiers & Qt::ShiftModifier;
    // The fixed point: the opposite grip, or the centre with Alt.
    const QPointF anchor = fromCentre ? QPointF() : QPointF(-sx * w0 / 2, -sy * h0 / 2);
    double w = w0, h = h0;
    // With w0 = 100, the right grip and local x = 80, the anchor is at -50 and the width 130; with
    // Alt the distance from the centre counts twice, giving 160. Pulling past the anchor would
    // make the value negative, so it stops at minimumSide.
    if (sx)
        w = std::max(minimumSide, fromCentre ? 2 * sx * local.x() : sx * (local.x() - anchor.x()));
    if (sy)
        h = std::max(minimumSide, fromCentre ? 2 * sy * local.y() : sy * (local.y() - anchor.y()));
    // A corner follows the side that grew more: 100 x 50 pulled to 150 x 60 gives the factors 1.5
    // and 1.2, so the result is 150 x 75. An edge grip takes its own side's factor for both. A
    // start side of zero skips this, as it would be divided by.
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
    // Taken from the final w and h, after limits and proportions, so the anchor stays put. Going
    // from 100 to 130 wide with the anchor at -50 moves the centre to 15, and 15 - 65 is -50
    // again. With Alt the centre does not move.
    if (!fromCentre) {
        centreLocal.setX(sx ? anchor.x() + sx * w / 2 : 0);
        centreLocal.setY(sy ? anchor.y() + sy * h / 2 : 0);
    }
    openUndoGroup(canvas, QStringLiteral("_CanvasUndo_Resize"));
    if (!m_severalObjects) {
        // For a single object, the frame's new size is its scale and the frame's centre its
        // position, with the shift turned back into artboard axes.
        object->setScale(QSizeF(w, h));
        object->setPosition(m_startCentre + rotation.map(centreLocal));
        return;
    }
    // Several objects: the box scales, and each object's place and size with it.
    const double fx = w0 > 0 ? w / w0 : 1.0, fy = h0 > 0 ? h / h0 : 1.0;
    // Here the shift is added without turning it, so the common box is taken to lie along the
    // artboard's axes.
    const QPointF centre = m_startCentre + centreLocal;
    for (int i = 0; i < m_objects.size(); ++i) {
        ECBaseObject* member = m_objects.at(i);
        if (!member)
            continue;
        // Distances from the old centre scale with the box: an object 20 to the right of it, at fx
        // = 1.5, ends 30 to the right of the new centre.
        const QPointF relative = m_startPositions.at(i) - m_startCentre;
        const QSizeF size = m_startScales.at(i);
        member->setScale(QSizeF(size.width() * fx, size.height() * fy));
        member->setPosition(centre + QPointF(relative.x() * fx, relative.y() * fy));
    }
}

std::unique_ptr<ECCanvasRotateDrag> ECCanvasRotateDrag::begin(ECDocumentCanvasView* canvas,
                                                              const QList<ECBaseObject*>& objects,
                                                              const ECCanvasHandles::GripGeometry& frame,
                                                              const QPointF& viewPoint)
{
    if (!frame.valid || objects.isEmpty())
        return nullptr;
    return std::unique_ptr<ECCanvasRotateDrag>(new ECCanvasRotateDrag(canvas, objects, frame, viewPoint));
}

ECCanvasRotateDrag::ECCanvasRotateDrag(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                                       const ECCanvasHandles::GripGeometry& frame, const QPointF& viewPoint)
    : ECCanvasGripDrag(canvas, objects, frame, viewPoint)
{
    auto* help = new ECDocumentCanvasViewModifiersHelp(QStringLiteral("Rotate"), canvas);
    help->addEntry(Qt::ShiftModifier, localized(QStringLiteral("_CanvasModifiersHelp_RotateInSteps")));
    canvas->setUserIsCurrentlyModifyingObjects(true);
    modifiersHelp(canvas).push(help);
}

void ECCanvasRotateDrag::apply(ECDocumentCanvasView* canvas, const QPointF& point, bool)
{
    ECBaseObject* object = m_objects.value(0);
    if (!object)
        return;
    // The press is kept in view points and converted at each step. m_container can be used
    // unchecked because moveTo() has already returned if it is gone.
    const QPointF press = canvas->convertPointFromViewToDocument(m_pressPoint) - m_container->position();
    const double a0 = std::atan2(press.y() - m_startCentre.y(), press.x() - m_startCentre.x());
    const double a1 = std::atan2(point.y() - m_startCentre.y(), point.x() - m_startCentre.x());
    // Only the difference between the two angles counts, so the objects do not jump when the grip
    // is caught off its middle. From straight above the centre (-90) to its right (0) adds 90,
    // clockwise on screen as y points down. Crossing the half turn, say from 170 to -170, gives
    // -340 instead of 20, which is the same orientation.
    double degrees = m_startRotation + (a1 - a0) * 180.0 / M_PI;
    // The resulting angle is rounded, not the turn: an object at 10 turned by 30 goes to 45, not
    // 40.
    if (m_modifiers & Qt::ShiftModifier)
        degrees = std::round(degrees / 15.0) * 15.0;
    openUndoGroup(canvas, QStringLiteral("_CanvasUndo_Rotate"));
    if (!m_severalObjects) {
        object->setRotation(degrees);
        return;
    }
    // Several objects turn together about the box's centre.
    QTransform turn;
    // The angle now serves as the turn itself, which takes a common box that started at rotation
    // 0.
    turn.rotate(degrees);
    for (int i = 0; i < m_objects.size(); ++i) {
        ECBaseObject* member = m_objects.at(i);
        if (!member)
            continue;
        // Each object circles the box's centre and turns by the same angle about itself. Both
        // start from the values at the press, so repeated steps do not add up.
        member->setPosition(m_startCentre + turn.map(m_startPositions.at(i) - m_startCentre));
        member->setRotation(m_startRotations.at(i) + degrees);
    }
}

// MARK: ECCanvasGuideDrag

bool ECCanvasGuideDrag::mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    rulers(canvas).dragGuide(event->position());
    canvas->update();
    return true;
}

bool ECCanvasGuideDrag::mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (canvas->document())
        rulers(canvas).dropGuide(event->position());
    return true;
}

// The cancel flag is not needed: a release has put the guide down in mouseRelease(), which has to
// come before this call.
void ECCanvasGuideDrag::end(ECDocumentCanvasView* canvas, bool) { rulers(canvas).cancelGuideDrag(); }

// MARK: ECCanvasRubberBandDrag

ECCanvasRubberBandDrag::ECCanvasRubberBandDrag(const QPointF& viewPoint, ECObjectsContainer* container, bool adds,
                                               const QList<ECBaseObject*>& selectionAtPress)
    : m_pressPoint(viewPoint)
    , m_end(viewPoint)
    , m_adds(adds)
    , m_container(container)
{
    for (ECBaseObject* object : selectionAtPress)
        m_selectionAtPress.append(object);
}

QList<ECBaseObject*> ECCanvasRubberBandDrag::selectionAtPress() const
{
    // Objects deleted meanwhile are left out.
    QList<ECBaseObject*> objects;
    for (const QPointer<ECBaseObject>& object : m_selectionAtPress) {
        if (object)
            objects.append(object);
    }
    return objects;
}

bool ECCanvasRubberBandDrag::mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    m_end = event->position();
    // Short movements are consumed without touching the selection. Once active, the band keeps
    // selecting even when it shrinks below the threshold again.
    if (!m_active && QLineF(m_pressPoint, m_end).length() < bandThreshold)
        return true;
    m_active = true;
    // Dragging left or up gives negative sides: from (200, 100) to (150, 180) becomes a 50 x 80
    // rectangle at (150, 100).
    const QRectF band = QRectF(m_pressPoint, m_end).normalized();
    // Worked out afresh from the selection at the press, not from the current one, so objects the
    // band no longer touches drop out again.
    canvas->setSelectedObjects(
        objectsPickedByRubberBand(canvas, band, m_container, m_adds ? selectionAtPress() : QList<ECBaseObject*>()));
    canvas->update();
    return true;
}

void ECCanvasRubberBandDrag::end(ECDocumentCanvasView* canvas, bool cancel)
{
    // Without a cancel, the selection set by the last mouseMove() simply stays.
    if (cancel)
        canvas->setSelectedObjects(selectionAtPress());
}

void ECCanvasRubberBandDrag::paintOverlay(ECDocumentCanvasView*, QPainter* painter)
{
    if (!m_active)
        return;
    QColor fill = bandColor();
    fill.setAlphaF(0.15);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(bandColor(), 1));
    painter->setBrush(fill);
    painter->drawRect(QRectF(m_pressPoint, m_end).normalized());
}
