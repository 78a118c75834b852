// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECFreeformGradientSingleObjectToolsModeAdaptor.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECFillToolsModeGeometry.h"
#include "core/filters/ECFillWithFreeformGradientFilter.h"
#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/filters/ECFreeformGradientPoint.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace K = ECValueDescriptionKeys;

namespace {

// View-space radius of a point's dot. Painting and hit testing both work in view coordinates, so
// dots keep their size and their grab area at every zoom factor.
constexpr double dotRadius = 6.0;
// Also measured in view coordinates, to either side of a line segment.
constexpr double lineHitDistance = 5.0;

QColor editColor() { return QColor(0, 122, 255); }

// Projects p onto the line through a and b, clamps the projection to the segment and measures from
// there. With a = (0, 0) and b = (10, 0), p = (5, 3) gives t = 0.5 and distance 3, while p = (14,
// 3) gives t = 1.4, clamped to 1, and distance 5.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    // Endpoints that coincide would divide by zero, so t stays 0 and the result is the distance to
    // a.
    double t = length2 > 1e-12 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return QLineF(a + d * t, p).length();
}

} // namespace

ECFreeformGradientSingleObjectToolsModeAdaptor* ECFreeformGradientSingleObjectToolsModeAdaptor::adaptorForSubject(
    ECDocumentCanvasView* canvas, QObject* subject)
{
    auto* filter = qobject_cast<ECFillWithFreeformGradientFilter*>(subject);
    if (!filter || !filter->object() || !filter->gradient())
        return nullptr;
    // The adaptor is created without a QObject parent, so its lifetime is up to the caller.
    return new ECFreeformGradientSingleObjectToolsModeAdaptor(canvas, filter);
}

// Canvas, filter and gradient are held through QPointer because they can be destroyed before the
// adaptor; the methods test them before use. The gradient is taken from the filter once, here, and
// is not looked up again.
ECFreeformGradientSingleObjectToolsModeAdaptor::ECFreeformGradientSingleObjectToolsModeAdaptor(
    ECDocumentCanvasView* canvas, ECFillWithFreeformGradientFilter* filter)
    : m_canvas(canvas)
    , m_filter(filter)
    , m_gradient(filter ? filter->gradient() : nullptr)
{
    // mousePress compares the current tool's identifier with "addPoint" and "addLine"; whatever
    // else is current acts as the select tool. A renamed identifier has to change there too.
    m_tools << new ECDocumentCanvasViewSingleObjectTool(QStringLiteral("select"),
                                                        localized(QStringLiteral("_FreeformGradientEditTool_Select")),
                                                        QIcon(QStringLiteral(":/images/ToolModeSelectTool.svg")), this)
            << new ECDocumentCanvasViewSingleObjectTool(
                   QStringLiteral("addPoint"), localized(QStringLiteral("_FreeformGradientEditTool_AddPoint")),
                   QIcon(QStringLiteral(":/images/FreeformGradientToolAddPoint.svg")), this)
            << new ECDocumentCanvasViewSingleObjectTool(
                   QStringLiteral("addLine"), localized(QStringLiteral("_FreeformGradientEditTool_AddLine")),
                   QIcon(QStringLiteral(":/images/FreeformGradientToolAddLine.svg")), this);
    // The gradient can also change by other routes than this adaptor, so each change first drops
    // selected items that are no longer in it and then repaints the handles.
    if (m_gradient)
        connect(m_gradient, &ECFreeformGradient::valueChanged, this, [this] {
            pruneSelection();
            if (m_canvas)
                m_canvas->update();
        });
    // Handle positions are derived from the object's outline and transform, so a change to the
    // object has to redraw the overlay as well.
    if (ECBaseObject* object = editedObject())
        connect(object, &ECBaseObject::valueChanged, this, [this] {
            if (m_canvas)
                m_canvas->update();
        });
}

// Closes an undo group that a drag may still hold open, so the stack is not left inside it.
ECFreeformGradientSingleObjectToolsModeAdaptor::~ECFreeformGradientSingleObjectToolsModeAdaptor() { finishDrag(); }

ECFreeformGradient* ECFreeformGradientSingleObjectToolsModeAdaptor::gradient() const { return m_gradient.data(); }

ECBaseObject* ECFreeformGradientSingleObjectToolsModeAdaptor::editedObject() const
{
    return m_filter ? m_filter->object() : nullptr;
}

// MARK: selection

QList<ECFreeformGradientGeometry*> ECFreeformGradientSingleObjectToolsModeAdaptor::selectedGeometriesFromHandles() const
{
    // Walks the gradient rather than the stored list. The result therefore follows gradient order
    // whatever the order of clicks, and leaves out stored geometries that were destroyed or
    // removed from the gradient.
    QList<ECFreeformGradientGeometry*> result;
    if (!m_gradient)
        return result;
    for (ECFreeformGradientGeometry* geometry : m_gradient->gradientGeometries()) {
        for (const QPointer<ECFreeformGradientGeometry>& selected : m_selectedGeometries) {
            if (selected == geometry) {
                result.append(geometry);
                break;
            }
        }
    }
    return result;
}

QList<ECFreeformGradientPoint*> ECFreeformGradientSingleObjectToolsModeAdaptor::selectedSubGeometriesFromHandles() const
{
    // Searches only the points of selected geometries, so a stored point whose geometry is no
    // longer selected does not come back.
    QList<ECFreeformGradientPoint*> result;
    for (ECFreeformGradientPoint* point : allSubGeometriesFromSelectedGeometries()) {
        for (const QPointer<ECFreeformGradientPoint>& selected : m_selectedPoints) {
            if (selected == point) {
                result.append(point);
                break;
            }
        }
    }
    return result;
}

QList<ECFreeformGradientPoint*> ECFreeformGradientSingleObjectToolsModeAdaptor::allSubGeometriesFromSelectedGeometries()
    const
{
    QList<ECFreeformGradientPoint*> result;
    for (ECFreeformGradientGeometry* geometry : selectedGeometriesFromHandles())
        result.append(geometry->subGeometries());
    return result;
}

QList<QObject*> ECFreeformGradientSingleObjectToolsModeAdaptor::selectedHandles() const
{
    QList<QObject*> result;
    for (ECFreeformGradientGeometry* geometry : selectedGeometriesFromHandles())
        result.append(geometry);
    for (ECFreeformGradientPoint* point : selectedSubGeometriesFromHandles())
        result.append(point);
    return result;
}

// Replaces the whole selection and keeps it consistent: entries are non-null and unique,
// geometries belong to the gradient, and points belong to one of the accepted geometries.
// Geometries are stored first because the points are checked against them.
void ECFreeformGradientSingleObjectToolsModeAdaptor::setSelectedGeometries(
    const QList<ECFreeformGradientGeometry*>& geometries, const QList<ECFreeformGradientPoint*>& subGeometries)
{
    // Taken before the lists are cleared, to tell below whether anything really changed.
    const QList<QObject*> before = selectedHandles();
    m_selectedGeometries.clear();
    m_selectedPoints.clear();
    const QList<ECFreeformGradientGeometry*> all
        = m_gradient ? m_gradient->gradientGeometries() : QList<ECFreeformGradientGeometry*>();
    for (ECFreeformGradientGeometry* geometry : geometries) {
        if (geometry && all.contains(geometry) && !m_selectedGeometries.contains(geometry))
            m_selectedGeometries.append(geometry);
    }
    for (ECFreeformGradientPoint* point : subGeometries) {
        if (!point || m_selectedPoints.contains(point))
            continue;
        for (const QPointer<ECFreeformGradientGeometry>& geometry : m_selectedGeometries) {
            if (geometry && geometry->subGeometries().contains(point)) {
                m_selectedPoints.append(point);
                break;
            }
        }
    }
    // Both lists come in gradient order, so selecting the same items again in another order
    // announces nothing.
    if (selectedHandles() != before)
        selectionDidChange();
}

// Compares the stored lists with what the gradient still contains. Comparing sizes is enough,
// because the filtered lists can only lose entries: the stored ones hold no duplicates, and a
// destroyed item leaves a null pointer that matches nothing. Three stored points of which one was
// removed give 2 against 3.
void ECFreeformGradientSingleObjectToolsModeAdaptor::pruneSelection()
{
    // Both lists must be read before the members are cleared, since they are computed from them.
    const QList<ECFreeformGradientGeometry*> geometries = selectedGeometriesFromHandles();
    const QList<ECFreeformGradientPoint*> points = selectedSubGeometriesFromHandles();
    if (geometries.size() != m_selectedGeometries.size() || points.size() != m_selectedPoints.size()) {
        m_selectedGeometries.clear();
        m_selectedPoints.clear();
        for (ECFreeformGradientGeometry* geometry : geometries)
            m_selectedGeometries.append(geometry);
        for (ECFreeformGradientPoint* point : points)
            m_selectedPoints.append(point);
        selectionDidChange();
    }
}

// Both announced properties are computed from the selection, so they have to be signalled
// together; the overlay shows the selection too and is repainted.
void ECFreeformGradientSingleObjectToolsModeAdaptor::selectionDidChange()
{
    emit valueChanged(QStringLiteral("selectedHandles"));
    emit valueChanged(QStringLiteral("customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas"));
    if (m_canvas)
        m_canvas->update();
}

void ECFreeformGradientSingleObjectToolsModeAdaptor::removeSelectedGeometries(bool flag)
{
    (void)flag;
    // A separate list is needed because each removal changes the gradient, and its change signal
    // can prune the stored selection during the loop.
    const QList<ECFreeformGradientGeometry*> geometries = selectedGeometriesFromHandles();
    if (!m_gradient || geometries.isEmpty())
        return;
    {
        // The guard's scope gathers the removals into one group and ends before the selection is
        // cleared.
        KTUndoGroupGuard group(m_gradient->undoManager(),
                               localized(QStringLiteral("_FreeformGradientEditTool_UndoRemove")));
        for (ECFreeformGradientGeometry* geometry : geometries)
            m_gradient->removeGeometry(geometry);
    }
    // Announces a change only if something was still selected at this point.
    setSelectedGeometries({}, {});
}

void ECFreeformGradientSingleObjectToolsModeAdaptor::removeSelectedSubGeometries()
{
    const QList<ECFreeformGradientPoint*> points = selectedSubGeometriesFromHandles();
    if (!m_gradient || points.isEmpty())
        return;
    // Weak pointers let the loop skip a point that is destroyed while an earlier one is being
    // removed.
    QList<QPointer<ECFreeformGradientPoint>> guarded;
    for (ECFreeformGradientPoint* point : points)
        guarded.append(point);
    {
        KTUndoGroupGuard group(m_gradient->undoManager(),
                               localized(QStringLiteral("_FreeformGradientEditTool_UndoRemove")));
        for (const QPointer<ECFreeformGradientPoint>& point : guarded) {
            // The owning geometry is looked up afresh for each point, as an earlier removal may
            // have changed the gradient's list.
            for (ECFreeformGradientGeometry* geometry : m_gradient->gradientGeometries()) {
                if (point && geometry->subGeometries().contains(point.data())) {
                    geometry->removeSubGeometry(point.data());
                    break;
                }
            }
        }
    }
    // Only the points are deselected here. Their geometries stay selected unless pruning finds
    // that they have left the gradient.
    m_selectedPoints.clear();
    pruneSelection();
    selectionDidChange();
}

// MARK: descriptions

QVariantList
ECFreeformGradientSingleObjectToolsModeAdaptor::customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
    ECDocumentCanvasView*) const
{
    // Colour and spread belong to points, so a selection of geometries alone offers no editors.
    if (selectedSubGeometriesFromHandles().isEmpty())
        return {};
    return { ECBaseObject::valueDescription(
                 QStringLiteral("ColorValueEditor"), QStringLiteral("ECFreeformGradientPoint.color"), 20,
                 QStringLiteral("color"), localized(QStringLiteral("_FreeformGradientEditTool_Color"))),
             ECBaseObject::valueDescription(
                 QStringLiteral("SliderValueEditor"), QStringLiteral("ECFreeformGradientPoint.spread"), 10,
                 QStringLiteral("spread"), localized(QStringLiteral("_FreeformGradientEditTool_Spread")),
                 { { K::MinValue, 0.05 }, { K::MaxValue, 1.0 } }) };
}

QList<QObject*> ECFreeformGradientSingleObjectToolsModeAdaptor::
    objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(ECDocumentCanvasView*) const
{
    // These are the objects the colour and spread editors act on: the same point list that decides
    // whether the descriptions exist.
    QList<QObject*> result;
    for (ECFreeformGradientPoint* point : selectedSubGeometriesFromHandles())
        result.append(point);
    return result;
}

// MARK: geometry

QRectF ECFreeformGradientSingleObjectToolsModeAdaptor::fillBounds() const
{
    return ECFillToolsModeGeometry::fillBounds(editedObject());
}

QTransform ECFreeformGradientSingleObjectToolsModeAdaptor::objectToView() const
{
    return ECFillToolsModeGeometry::objectToView(editedObject(), m_canvas);
}

QPointF ECFreeformGradientSingleObjectToolsModeAdaptor::unitToView(const QPointF& unit) const
{
    return ECFillToolsModeGeometry::unitToView(editedObject(), m_canvas, unit);
}

QPointF ECFreeformGradientSingleObjectToolsModeAdaptor::viewToUnit(const QPointF& view) const
{
    return ECFillToolsModeGeometry::viewToUnit(editedObject(), m_canvas, view);
}

// Returns the topmost point under the position, or null. The owner is written to geometry only on
// a hit and only if the caller passed a pointer, so callers should initialise it.
ECFreeformGradientPoint* ECFreeformGradientSingleObjectToolsModeAdaptor::pointAtViewPoint(
    const QPointF& view, ECFreeformGradientGeometry** geometry) const
{
    if (!m_gradient)
        return nullptr;
    const QList<ECFreeformGradientGeometry*> geometries = m_gradient->gradientGeometries();
    // paintOverlay draws geometries and points from first to last, so searching backwards finds
    // the one drawn on top where dots overlap.
    for (auto g = geometries.crbegin(); g != geometries.crend(); ++g) {
        const QList<ECFreeformGradientPoint*> points = (*g)->subGeometries();
        for (auto p = points.crbegin(); p != points.crend(); ++p) {
            // The extra unit takes in the outer ring, drawn at radius 7 around an unselected dot.
            if (QLineF(unitToView((*p)->position()), view).length() <= dotRadius + 1) {
                if (geometry)
                    *geometry = *g;
                return *p;
            }
        }
    }
    return nullptr;
}

ECFreeformGradientGeometry* ECFreeformGradientSingleObjectToolsModeAdaptor::lineAtViewPoint(const QPointF& view) const
{
    if (!m_gradient)
        return nullptr;
    // Runs backwards for the same reason as in pointAtViewPoint.
    const QList<ECFreeformGradientGeometry*> geometries = m_gradient->gradientGeometries();
    for (auto g = geometries.crbegin(); g != geometries.crend(); ++g) {
        const QList<ECFreeformGradientPoint*> points = (*g)->subGeometries();
        // Each segment joins point i - 1 to point i, so a geometry with a single point has no
        // segment and cannot be hit here.
        for (int i = 1; i < points.size(); ++i) {
            if (distanceToSegment(view, unitToView(points.at(i - 1)->position()), unitToView(points.at(i)->position()))
                <= lineHitDistance)
                return *g;
        }
    }
    return nullptr;
}

// MARK: events

void ECFreeformGradientSingleObjectToolsModeAdaptor::finishDrag()
{
    // Resets the drag and closes its undo group. Release, Escape, the end of the mode and the
    // destructor all come through here, and a repeated call does nothing more. Moved points stay
    // where they are, as the start positions are dropped rather than restored.
    m_dragging = false;
    m_dragMoved = false;
    m_startPositions.clear();
    if (!m_groupOpen)
        return;
    // Cleared before the group is ended, so each opened group is ended at most once.
    m_groupOpen = false;
    if (QUndoStack* stack = m_gradient ? m_gradient->undoManager() : nullptr)
        KTUndoManagerHelper::endUndoGroup(stack);
}

void ECFreeformGradientSingleObjectToolsModeAdaptor::endLine()
{
    // Only forgets which line is being extended. Its points stay in the gradient, and the next
    // "addLine" click starts another line.
    m_newLine = nullptr;
    if (m_canvas)
        m_canvas->update();
}

// Handles left presses only. The add tools insert at the press position and return; the select
// tool tries points before lines, because a line's end and corner dots lie on the line itself, and
// prepares a drag only when a point was hit.
bool ECFreeformGradientSingleObjectToolsModeAdaptor::mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    if (!m_gradient || !editedObject())
        return true;
    const QPointF view = event->position();
    // Without a current tool the press is treated as a selection.
    const QString tool = canvas->currentTool() ? canvas->currentTool()->identifier() : QStringLiteral("select");
    const QPointF unit = viewToUnit(view);
    const QRectF bounds = fillBounds();
    // The new point takes the gradient's colour at its position. Where that is fully transparent,
    // white is used, and alpha is then forced to 255, so added points start opaque.
    QColor color = m_gradient->colorAt(unit, bounds.size());
    if (color.alpha() == 0)
        color = Qt::white;
    color.setAlpha(255);
    if (tool == QLatin1String("addPoint")) {
        ECFreeformGradientGeometry* geometry = m_gradient->addPointGeometry(unit, color);
        if (geometry)
            setSelectedGeometries({ geometry }, geometry->subGeometries());
        return true;
    }
    if (tool == QLatin1String("addLine")) {
        // The line may have been taken out of the gradient since the last click; in that case this
        // click starts a new line instead of extending one that is gone.
        if (m_newLine && m_gradient->gradientGeometries().contains(m_newLine.data())) {
            ECFreeformGradientPoint* point = m_newLine->addSubGeometry(unit, color);
            setSelectedGeometries({ m_newLine.data() }, { point });
        } else {
            // The first click creates a line with a single point; later clicks append to it and
            // select just the appended point.
            m_newLine = m_gradient->addLineGeometry({ unit }, { color });
            if (m_newLine)
                setSelectedGeometries({ m_newLine.data() }, m_newLine->subGeometries());
        }
        return true;
    }
    const bool adding = event->modifiers() & Qt::ShiftModifier;
    ECFreeformGradientGeometry* geometry = nullptr;
    if (ECFreeformGradientPoint* point = pointAtViewPoint(view, &geometry)) {
        QList<ECFreeformGradientGeometry*> geometries = selectedGeometriesFromHandles();
        QList<ECFreeformGradientPoint*> points = selectedSubGeometriesFromHandles();
        if (adding) {
            // Shift only adds: pressing a point that is already selected leaves it selected. The
            // geometry goes in along with the point because setSelectedGeometries drops points
            // without a selected owner.
            if (!geometries.contains(geometry))
                geometries.append(geometry);
            if (!points.contains(point))
                points.append(point);
            setSelectedGeometries(geometries, points);
        } else if (!points.contains(point)) {
            // Reached only for an unselected point. Pressing one that is already selected keeps
            // the whole selection, so several points can be dragged together.
            setSelectedGeometries({ geometry }, { point });
        }
        m_dragging = true;
    } else if (ECFreeformGradientGeometry* line = lineAtViewPoint(view)) {
        QList<ECFreeformGradientGeometry*> geometries
            = adding ? selectedGeometriesFromHandles() : QList<ECFreeformGradientGeometry*>();
        if (!geometries.contains(line))
            geometries.append(line);
        // Without Shift, a press on a line selects the geometry with none of its points, so Delete
        // then removes the whole geometry.
        setSelectedGeometries(geometries,
                              adding ? selectedSubGeometriesFromHandles() : QList<ECFreeformGradientPoint*>());
    } else if (!adding) {
        // With Shift held, a press on empty space keeps the selection.
        setSelectedGeometries({}, {});
    }
    // Recorded after the selection is updated, because mouseMove pairs these positions by index
    // with the selected points. Both lists come from the same method and so share its order.
    if (m_dragging) {
        m_pressUnit = unit;
        m_startPositions.clear();
        for (ECFreeformGradientPoint* point : selectedSubGeometriesFromHandles())
            m_startPositions.append(point->position());
    }
    return true;
}

bool ECFreeformGradientSingleObjectToolsModeAdaptor::mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (!m_dragging || !m_gradient)
        return false;
    // The undo group opens with the first move rather than the press, so a plain click leaves no
    // empty undo step.
    if (!m_dragMoved) {
        m_dragMoved = true;
        if (QUndoStack* stack = m_gradient->undoManager()) {
            KTUndoManagerHelper::beginUndoGroup(stack, localized(QStringLiteral("_FreeformGradientEditTool_UndoMove")));
            m_groupOpen = true;
        }
        canvas->setUserIsCurrentlyModifyingObjects(true);
    }
    // Measured from the press rather than from the last move, so errors do not build up. Pressed
    // at x = 0.2 and now at 0.5, a point that started at 0.4 goes to 0.7. Positions are not
    // limited to 0..1 here.
    const QPointF delta = viewToUnit(event->position()) - m_pressUnit;
    const QList<ECFreeformGradientPoint*> points = selectedSubGeometriesFromHandles();
    // The second bound matters if the selection changes in size during the drag, as a change in
    // the gradient can prune it.
    for (int i = 0; i < points.size() && i < m_startPositions.size(); ++i)
        points.at(i)->setPosition(m_startPositions.at(i) + delta);
    return true;
}

bool ECFreeformGradientSingleObjectToolsModeAdaptor::mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    (void)event;
    if (!m_dragging)
        return true;
    // Read before finishDrag resets it. The canvas flag is cleared only if a move had set it, and
    // after the undo group has ended.
    const bool moved = m_dragMoved;
    finishDrag();
    if (moved)
        canvas->setUserIsCurrentlyModifyingObjects(false);
    return true;
}

bool ECFreeformGradientSingleObjectToolsModeAdaptor::keyPress(ECDocumentCanvasView* canvas, QKeyEvent* event)
{
    (void)canvas;
    // Return and Enter are taken only while a line is being drawn; otherwise they are left
    // unhandled.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_newLine) {
        endLine();
        return true;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Selected points go first, so with a point and its geometry both selected only the point
        // is removed. Geometries are removed whole only when no point is selected.
        if (!selectedSubGeometriesFromHandles().isEmpty())
            removeSelectedSubGeometries();
        else if (!selectedGeometriesFromHandles().isEmpty())
            removeSelectedGeometries(true);
        else
            return false;
        return true;
    }
    return false;
}

bool ECFreeformGradientSingleObjectToolsModeAdaptor::handleEscape(ECDocumentCanvasView* canvas)
{
    // Each press undoes one level: it ends a drag, else ends the line being drawn, else clears the
    // selection. With none of these the key is left unhandled.
    if (m_dragging) {
        const bool moved = m_dragMoved;
        finishDrag();
        if (moved)
            canvas->setUserIsCurrentlyModifyingObjects(false);
        return true;
    }
    if (m_newLine) {
        endLine();
        return true;
    }
    if (!m_selectedGeometries.isEmpty() || !m_selectedPoints.isEmpty()) {
        setSelectedGeometries({}, {});
        return true;
    }
    return false;
}

void ECFreeformGradientSingleObjectToolsModeAdaptor::currentToolDidChange(ECDocumentCanvasView* canvas,
                                                                          ECDocumentCanvasViewSingleObjectTool* tool)
{
    (void)canvas;
    (void)tool;
    // Another tool ends the line being drawn.
    m_newLine = nullptr;
}

void ECFreeformGradientSingleObjectToolsModeAdaptor::modeWillEnd(ECDocumentCanvasView* canvas)
{
    (void)canvas;
    // The mode can end in mid-drag without a release, which would otherwise leave the undo group
    // open.
    finishDrag();
}

void ECFreeformGradientSingleObjectToolsModeAdaptor::paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter)
{
    (void)canvas;
    // Without a gradient or an object there is nothing to place the handles on.
    if (!m_gradient || !editedObject())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Fetched once for the whole pass instead of once per geometry and point.
    const QList<ECFreeformGradientGeometry*> selectedGeometries = selectedGeometriesFromHandles();
    const QList<ECFreeformGradientPoint*> selectedPoints = selectedSubGeometriesFromHandles();
    for (ECFreeformGradientGeometry* geometry : m_gradient->gradientGeometries()) {
        const QList<ECFreeformGradientPoint*> points = geometry->subGeometries();
        if (points.size() > 1) {
            QPolygonF polyline;
            for (ECFreeformGradientPoint* point : points)
                polyline << unitToView(point->position());
            painter->setBrush(Qt::NoBrush);
            // A wide, nearly opaque white line goes under the thinner coloured one, so the path
            // stays visible on dark and light fills alike.
            painter->setPen(QPen(QColor(255, 255, 255, 220), 3));
            painter->drawPolyline(polyline);
            painter->setPen(QPen(selectedGeometries.contains(geometry) ? editColor() : QColor(0, 0, 0, 160),
                                 selectedGeometries.contains(geometry) ? 2 : 1));
            painter->drawPolyline(polyline);
        }
        for (ECFreeformGradientPoint* point : points) {
            const QPointF at = unitToView(point->position());
            const bool selected = selectedPoints.contains(point);
            painter->setBrush(point->color());
            // The dot shows the point's own colour; its border is white, or gray when the geometry
            // is disabled.
            painter->setPen(QPen(geometry->enabled() ? QColor(Qt::white) : QColor(Qt::gray), 2));
            painter->drawEllipse(at, dotRadius, dotRadius);
            // Points of a selected geometry get a thin ring, selected points a bold one.
            const bool inSelectedGeometry = selectedGeometries.contains(geometry);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(
                QPen(selected || inSelectedGeometry ? editColor() : QColor(0, 0, 0, 160), selected ? 3 : 1));
            // A selected point gets radius 8 with a pen of 3, others radius 7 with a pen of 1, so
            // both rings lie outside the dot's radius of 6.
            painter->drawEllipse(at, dotRadius + (selected ? 2 : 1), dotRadius + (selected ? 2 : 1));
        }
    }
    painter->restore();
}
