// SPDX-License-Identifier: GPL-3.0-or-later
// Selection, hit testing and the canvas's own mouse and key handling.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECCanvasDrags.h"
#include "core/canvas/ECDocumentCanvasViewCustomExternalLayer.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECDocumentCanvasViewInteraction.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the selection and turns mouse and key events into changes to it. An event passes the
// delegates first, then the interactions, then the canvas's own handling; an interaction that
// takes a press keeps the moves and the release that follow. Hit testing supplies the object for a
// press, hover or menu. Selected objects are held as weak pointers and belong to one artboard, and
// changes end in selectionDidChange, which refreshes the grips before listeners are told.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// The modifiers after a modifier key went down or up (some platforms report them from
// before the event).
Qt::KeyboardModifiers modifiersWithKey(const QKeyEvent* event, bool down)
{
    // For other keys the bit stays NoModifier, and setting or clearing that changes nothing.
    Qt::KeyboardModifier bit = Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Shift:
        bit = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        bit = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        bit = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
        bit = Qt::MetaModifier;
        break;
    default:
        break;
    }
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // When Shift goes down with Ctrl held, an event that still reports Ctrl alone gives Ctrl+Shift
    // here; on release the bit is taken out in the same way.
    modifiers.setFlag(bit, down);
    return modifiers;
}

// How far from a thin outline a click still hits it, in view points.
constexpr double hitTolerance = 3.0;

QColor defaultSelectionColor() { return QColor(0, 122, 255); }

QPainterPath outlineInContainer(const ECBaseObject* object) { return object->transform().map(object->outlinePath()); }

QPolygonF frameInContainer(const ECBaseObject* object)
{
    // Mapped as a polygon so that a rotation survives; mapping the rectangle itself would give the
    // upright box around it.
    return object->transform().map(QPolygonF(QRectF(QPointF(), object->scale())));
}

} // namespace

// MARK: selection API

QList<ECBaseObject*> ECDocumentCanvasView::selectedObjects() const
{
    QList<ECBaseObject*> objects;
    // Objects deleted since they were selected read as null and are left out, so callers need not
    // check for null.
    for (const QPointer<ECBaseObject>& object : m_selection) {
        if (object)
            objects.append(object);
    }
    return objects;
}

void ECDocumentCanvasView::setSelectedObjects(const QList<ECBaseObject*>& objects)
{
    QList<QPointer<ECBaseObject>> selection;
    // A set for the duplicate check: a paste of thousands selects them all at once.
    QSet<const ECBaseObject*> taken;
    ECObjectsContainer* container = nullptr;
    for (ECBaseObject* object : objects) {
        // An object without a layer on this canvas could be neither drawn nor hit here, so it
        // cannot be selected.
        if (!object || !object->objectsContainer()
            || !objectsContainerLayerForObjectsContainer(object->objectsContainer()))
            continue;
        // An object can still point to an artboard that no longer contains it, for instance while
        // it is being removed.
        if (!object->objectsContainer()->containsObject(object))
            continue;
        // A selection lives in one artboard: the first object's.
        if (!container)
            container = object->objectsContainer();
        // Objects of other artboards are dropped without a word; the order of the list decides
        // which artboard wins.
        if (object->objectsContainer() != container)
            continue;
        if (!taken.contains(object)) {
            taken.insert(object);
            selection.append(object);
        }
    }
    // The comparison includes the order: the same objects in another order count as a change.
    if (selection == m_selection)
        return;
    m_selection = selection;
    // An empty list clears the objects but leaves a directly selected artboard and the last active
    // one as they are.
    if (container) {
        m_directlySelectedContainer = nullptr;
        m_lastActiveContainer = container;
    }
    selectionDidChange();
}

void ECDocumentCanvasView::addObjectsToSelectedObjects(const QList<ECBaseObject*>& objects)
{
    // New objects go behind those already selected, so the artboard of the selection stays the
    // first object's.
    QList<ECBaseObject*> combined = selectedObjects();
    for (ECBaseObject* object : objects) {
        if (object && !combined.contains(object))
            combined.append(object);
    }
    // Objects of another artboard than the selection's replace it.
    if (!combined.isEmpty() && !objects.isEmpty() && objects.first()
        && combined.first()->objectsContainer() != objects.first()->objectsContainer())
        combined = objects;
    setSelectedObjects(combined);
}

void ECDocumentCanvasView::removeObjectsFromSelectedObjects(const QSet<ECBaseObject*>& objects)
{
    QList<ECBaseObject*> remaining = selectedObjects();
    // The set holds pointers for comparison; objects that were not selected have no effect.
    remaining.removeIf([&objects](ECBaseObject* object) { return objects.contains(object); });
    setSelectedObjects(remaining);
}

QList<ECBaseObject*> ECDocumentCanvasView::allSelectedRootObjects() const
{
    return ECObjectsContainer::rootObjectsOfObjects(selectedObjects());
}

ECObjectsContainer* ECDocumentCanvasView::activeObjectsContainer() const
{
    // The sources go from the most to the least explicit: selected object, directly selected
    // artboard, focused artboard, last active one, the document's primary one. Remembered
    // artboards count while they still have a layer here. Without a document the result may be
    // null.
    for (const QPointer<ECBaseObject>& object : m_selection) {
        if (object && object->objectsContainer())
            return object->objectsContainer();
    }
    if (m_directlySelectedContainer && objectsContainerLayerForObjectsContainer(m_directlySelectedContainer))
        return m_directlySelectedContainer;
    if (ECObjectsContainer* focused = m_focusMode.container())
        return focused;
    if (m_lastActiveContainer && objectsContainerLayerForObjectsContainer(m_lastActiveContainer))
        return m_lastActiveContainer;
    return m_document ? m_document->primaryObjectsContainer() : nullptr;
}

void ECDocumentCanvasView::setDirectlySelectedObjectsContainer(ECObjectsContainer* container, bool andScrollToVisible)
{
    // An artboard that is not laid out here is treated like null, which ends the direct selection.
    if (container && !objectsContainerLayerForObjectsContainer(container))
        container = nullptr;
    // Worked out before the members change. Choosing the same artboard again still counts as a
    // change when objects were selected, since these are about to be dropped.
    const bool changed = container != m_directlySelectedContainer || (container && !m_selection.isEmpty());
    if (container) {
        // Selected objects and a directly selected artboard exclude each other.
        m_selection.clear();
        m_lastActiveContainer = container;
    }
    m_directlySelectedContainer = container;
    if (container && andScrollToVisible) {
        const QRectF visible = visibleRectInDocument();
        const QRectF rect = container->rectInDocument();
        // The zoom stays; the artboard comes to the middle (its top left when it is larger).
        if (!visible.contains(rect)) {
            const QSizeF size = visible.size();
            // With 400 points visible, an artboard from 500 to 600 has its centre at 550, so the
            // view starts at 350. One 1000 wide would lose its left edge that way, so its left
            // edge is used instead.
            QPointF origin = rect.center() - QPointF(size.width() / 2, size.height() / 2);
            if (rect.width() > size.width())
                origin.setX(rect.left());
            if (rect.height() > size.height())
                origin.setY(rect.top());
            scrollToOrigin(origin);
        }
    }
    if (changed)
        selectionDidChange();
}

void ECDocumentCanvasView::deleteSelection()
{
    const QList<ECBaseObject*> roots = allSelectedRootObjects();
    if (roots.isEmpty() || !m_isUserEditable)
        return;
    // One artboard is enough to ask, because the whole selection lies in the first object's.
    ECObjectsContainer* container = roots.first()->objectsContainer();
    if (!container)
        return;
    container->deleteObjects(roots);
    // The deleted objects are still in m_selection at this point; this drops them and tells the
    // listeners.
    pruneSelection();
}

void ECDocumentCanvasView::pruneSelection()
{
    const qsizetype before = m_selection.size();
    // The null test finds destroyed objects. The others find objects that live on but were taken
    // out of their artboard, or whose artboard is no longer laid out.
    m_selection.removeIf([this](const QPointer<ECBaseObject>& object) {
        return !object || !object->objectsContainer() || !object->objectsContainer()->containsObject(object)
            || !objectsContainerLayerForObjectsContainer(object->objectsContainer());
    });
    m_highlightIfNoneUnderMouse.removeIf(
        [](const QPointer<ECBaseObject>& object) { return !object || !object->objectsContainer(); });
    if (m_objectUnderMouse
        && (!m_objectUnderMouse->objectsContainer()
            || !m_objectUnderMouse->objectsContainer()->containsObject(m_objectUnderMouse)))
        m_objectUnderMouse = nullptr;
    if (m_directlySelectedContainer && !objectsContainerLayerForObjectsContainer(m_directlySelectedContainer))
        m_directlySelectedContainer = nullptr;
    // Objects are just removed here, so an equal size means an unchanged selection.
    if (m_selection.size() != before)
        selectionDidChange();
}

void ECDocumentCanvasView::selectionDidChange()
{
    // First, so that listeners who look at the grips find those of the new selection.
    updateHandles();
    emit valueChanged(QStringLiteral("selectedObjects"));
    // activeObjectsContainer is derived from the selection and may have changed with it.
    emit valueChanged(QStringLiteral("activeObjectsContainer"));
    forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) {
        delegate->selectedObjectsDidChangeInDocumentCanvasView(this);
    });
    update();
}

void ECDocumentCanvasView::observeShouldSelectNotification()
{
    m_shouldSelectToken = NotificationCenter::defaultCenter().addObserver(
        ShouldSelectObjectsNotification, nullptr,
        [this](const Notification& notification) {
            auto* container = qobject_cast<ECObjectsContainer*>(notification.object);
            // The observer is not bound to one sender, so requests for artboards this canvas does
            // not show arrive here too.
            if (!container || !objectsContainerLayerForObjectsContainer(container))
                return;
            const QVariant value = notification.userInfo.value(QStringLiteral("objects"));
            // Senders may pass a typed list of objects or a plain list of QObject pointers; the
            // second form is tried when the first gives nothing.
            QList<ECBaseObject*> objects = value.value<QList<ECBaseObject*>>();
            if (objects.isEmpty()) {
                for (const QVariant& item : value.toList()) {
                    if (auto* object = qobject_cast<ECBaseObject*>(item.value<QObject*>()))
                        objects.append(object);
                }
            }
            // Strays from other artboards go first; otherwise one at the front would decide the
            // artboard in setSelectedObjects.
            objects.removeIf(
                [container](ECBaseObject* object) { return !object || object->objectsContainer() != container; });
            setSelectedObjects(objects);
        },
        this);
}

// MARK: highlight

void ECDocumentCanvasView::setObjectsToHighlightIfNoneIsUnderMouse(const QList<ECBaseObject*>& objects)
{
    // Replaces the earlier list. The objects are held weakly, so one deleted later drops out by
    // itself.
    m_highlightIfNoneUnderMouse.clear();
    for (ECBaseObject* object : objects) {
        if (object)
            m_highlightIfNoneUnderMouse.append(object);
    }
    update();
}

QList<ECBaseObject*> ECDocumentCanvasView::objectsToHighlightIfNoneIsUnderMouse() const
{
    QList<ECBaseObject*> objects;
    for (const QPointer<ECBaseObject>& object : m_highlightIfNoneUnderMouse) {
        if (object)
            objects.append(object);
    }
    return objects;
}

void ECDocumentCanvasView::updateObjectUnderMouse(const QPointF& viewPoint)
{
    // Only an editable canvas outlines what lies under the pointer.
    ECBaseObject* object = m_isUserEditable && viewportRect().contains(viewPoint)
        ? objectForClickAtViewPoint(viewPoint, false)
        : nullptr;
    // Repaints just when another object comes under the pointer, not on each move.
    if (object != m_objectUnderMouse) {
        m_objectUnderMouse = object;
        update();
    }
}

// MARK: hit testing

bool ECDocumentCanvasView::objectIsShown(const ECBaseObject* object) const
{
    if (!object || !object->visible())
        return false;
    ECObjectsContainer* container = object->objectsContainer();
    if (!container)
        return false;
    // No value means that no label filter is set. A set that is empty is still a filter and goes
    // through the test.
    const std::optional<QSet<ECLabel*>> labels = container->visibleLabelsOfObjects();
    return !labels || ECObjectsContainer::objectIsShownForVisibleLabels(object, *labels);
}

namespace {

bool shapeContains(const ECBaseObject* object, const QPointF& point, double tolerance)
{
    const QPainterPath path = outlineInContainer(object);
    // Cheap rejection before the exact tests: the box of the control points encloses the curves,
    // and the margin keeps near misses within the tolerance.
    if (!path.controlPointRect().adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point))
        return false;
    if (path.contains(point))
        return true;
    // A stroke around a huge outline costs more than a pointer move may: there the distance
    // to the lines through its points counts (a curve by its control points).
    if (path.elementCount() > ECDocumentCanvasView::maximumHighlightOutlineElements) {
        QPointF previous;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            const QPointF p(element.x, element.y);
            // A MoveTo starts a new subpath, so no line leads to it from the point before.
            if (element.type != QPainterPath::MoveToElement) {
                const QPointF d = p - previous;
                const double lengthSquared = QPointF::dotProduct(d, d);
                // Position of the nearest point along the line, held between its ends. For the
                // line (0,0) to (10,0) and the point (13,4) it is 130/100, cut to 1, so the
                // nearest point is (10,0) at distance 5. A line of no length uses its start and
                // avoids the division by zero.
                const double t = lengthSquared > 0
                    ? std::clamp(QPointF::dotProduct(point - previous, d) / lengthSquared, 0.0, 1.0)
                    : 0.0;
                const QPointF nearest = previous + t * d;
                if (QLineF(nearest, point).length() <= tolerance)
                    return true;
            }
            previous = p;
        }
        return false;
    }
    QPainterPathStroker stroker;
    // The stroke reaches half its width to each side, so twice the tolerance is needed.
    stroker.setWidth(2 * tolerance);
    return stroker.createStroke(path).contains(point);
}

} // namespace

QList<ECBaseObject*> ECDocumentCanvasView::hitObjectsAtViewPoint(const QPointF& viewPoint) const
{
    QList<ECBaseObject*> hits;
    ECObjectsContainer* container = objectsContainerAtViewPoint(viewPoint);
    // Objects may reach out of their artboard: try every artboard, top one first.
    QList<ECObjectsContainer*> containers;
    if (container)
        containers.append(container);
    // Artboards that clip are left out, since nothing of theirs shows beyond their own area.
    for (auto it = m_layers.crbegin(); it != m_layers.crend(); ++it) {
        if ((*it)->objectsContainer() && (*it)->objectsContainer() != container
            && !(*it)->objectsContainer()->clipsToBounds())
            containers.append((*it)->objectsContainer());
    }
    // Hits are tested in document points: at zoom 2 the 3 view points become 1.5, so the reach on
    // screen is the same at each zoom.
    const double tolerance = hitTolerance / m_zoom;
    for (ECObjectsContainer* c : containers) {
        const QPointF point = convertPointFromViewToObjectsContainer(viewPoint, c);
        // Parts of objects that the artboard cuts off cannot be hit.
        if (c->clipsToBounds() && !QRectF(QPointF(), c->size()).contains(point))
            continue;
        // Depth first, front-most first; a group before its hit members.
        std::function<bool(ECBaseObject*)> visit = [&](ECBaseObject* object) -> bool {
            if (!objectIsShown(object))
                return false;
            if (auto* group = qobject_cast<ECGroupObject*>(object)) {
                QList<ECBaseObject*> members;
                const QList<ECBaseObject*> subObjects = group->subObjects();
                // Remembers where the group belongs. If A was hit before and the members B and C
                // are hit now, the group goes in at index 1 and the list reads A, group, B, C.
                const qsizetype at = hits.size();
                bool any = false;
                for (auto it = subObjects.crbegin(); it != subObjects.crend(); ++it)
                    any = visit(*it) || any;
                if (any)
                    hits.insert(at, group);
                return any;
            }
            if (shapeContains(object, point, tolerance)) {
                hits.append(object);
                return true;
            }
            return false;
        };
        const QList<ECBaseObject*> roots = c->objects();
        for (auto it = roots.crbegin(); it != roots.crend(); ++it)
            visit(*it);
        // The first artboard with a hit settles it; hits from two artboards are not mixed.
        if (!hits.isEmpty())
            break;
    }
    return hits;
}

ECBaseObject* ECDocumentCanvasView::objectForClickAtViewPoint(const QPointF& viewPoint, bool intoGroups) const
{
    const QList<ECBaseObject*> hits = hitObjectsAtViewPoint(viewPoint);
    // Relies on the order of the hits, front-most first and groups before their members. Skipping
    // groups leads to the front-most single object; skipping members leads to the outermost group.
    for (ECBaseObject* object : hits) {
        // Locked objects let the click through to what lies behind them.
        if (object->locked())
            continue;
        if (!objectIsSelectableInFocusMode(object))
            continue;
        const bool isGroup = qobject_cast<ECGroupObject*>(object) != nullptr;
        if (intoGroups && isGroup)
            continue;
        if (!intoGroups && object->enclosingGroupObject()) {
            // A root of focus mode inside a group is picked itself; otherwise the outermost group.
            if (!(isInFocusMode() && objectIsSelectableInFocusMode(object)
                  && !objectIsSelectableInFocusMode(object->enclosingGroupObject())))
                continue;
        }
        return object;
    }
    return nullptr;
}

// MARK: events

void ECDocumentCanvasView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!delegatesAllowEvent(event))
        return;
    // Markers answer clicks on read-only canvases too: previews offer them as their only input.
    if (event->button() == Qt::LeftButton) {
        const QList<ECDocumentCanvasViewCustomExternalLayer*> layers = customExternalLayers();
        // Walks the list from its end. A marker whose frame is hit may still decline, as a round
        // one does in its corners; then the next one is asked.
        for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
            if ((*it)->frameInView(this).contains(event->position()) && (*it)->handleClick(this, event->position()))
                return;
        }
    }
    if (!m_isUserEditable)
        return;
    setFocus(Qt::MouseFocusReason);
    if (auto* taker
        = interactionHandling([&](ECDocumentCanvasViewInteraction* i) { return i->mousePress(this, event); })) {
        // From here on moves and the release go straight to this interaction, whatever else is
        // installed meanwhile.
        m_capturingInteraction = taker;
        return;
    }
    // A drag whose release never arrived is finished, not cancelled, before the new press can
    // start another.
    endDrag(false);
    // Rulers come before grips and grips before objects, so a grip lying over an object can be
    // grasped.
    if (rulersMousePress(event) || handlesMousePress(event))
        return;
    selectionMousePress(event);
}

void ECDocumentCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!delegatesAllowEvent(event))
        return;
    // Hover feedback pauses while the left button is down. On a read-only canvas this is all that
    // a move does, whatever the buttons.
    if (!(event->buttons() & Qt::LeftButton) || !m_isUserEditable) {
        updateObjectUnderMouse(event->position());
        updateCursorForViewPoint(event->position());
        if (!m_isUserEditable)
            return;
    }
    if (m_capturingInteraction) {
        m_capturingInteraction->mouseMove(this, event);
        return;
    }
    if (interactionHandling([&](ECDocumentCanvasViewInteraction* i) { return i->mouseMove(this, event); }))
        return;
    if (m_drag && (event->buttons() & Qt::LeftButton)) {
        m_drag->mouseMove(this, event);
        // The move may have shown that the drag has lost what it works on.
        endDragIfLost();
    }
}

void ECDocumentCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!delegatesAllowEvent(event) || !m_isUserEditable)
        return;
    if (ECDocumentCanvasViewInteraction* capturing = m_capturingInteraction) {
        // Cleared before the call, so the canvas is already free if the release leads to a new
        // press or a change of mode.
        m_capturingInteraction = nullptr;
        capturing->mouseRelease(this, event);
        return;
    }
    if (interactionHandling([&](ECDocumentCanvasViewInteraction* i) { return i->mouseRelease(this, event); }))
        return;
    // Releasing another button leaves a left-button drag running.
    if (m_drag && event->button() == Qt::LeftButton) {
        m_drag->mouseRelease(this, event);
        endDrag(false);
    }
}

void ECDocumentCanvasView::endDrag(bool cancel)
{
    if (!m_drag)
        return;
    // Off the canvas first: what the end changes must not reach the drag.
    const std::unique_ptr<ECCanvasDrag> drag = std::move(m_drag);
    // The local pointer keeps the drag alive through this call and the updates below, while m_drag
    // already reads as empty, so a nested endDrag returns at once.
    drag->end(this, cancel);
    updateHandles();
    update();
}

void ECDocumentCanvasView::endDragIfLost()
{
    // Ends as cancelled, since the drag can no longer reach a proper result.
    if (m_drag && m_drag->isLost())
        endDrag(true);
}

void ECDocumentCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press for whoever handles presses.
    mousePressEvent(event);
}

// True means that the canvas's own key handling must stop, not that the key was used: on a
// read-only canvas the event is ignored, so it travels on to the parent widget, yet the answer is
// true.
bool ECDocumentCanvasView::keyEventAnswered(QKeyEvent* event, bool pressed)
{
    if (!delegatesAllowEvent(event)) {
        event->accept();
        return true;
    }
    if (!m_isUserEditable) {
        event->ignore();
        return true;
    }
    if (interactionHandling([&](ECDocumentCanvasViewInteraction* i) {
            return pressed ? i->keyPress(this, event) : i->keyRelease(this, event);
        })) {
        event->accept();
        return true;
    }
    // Lets a running drag react to the key at once, without waiting for the next mouse move.
    if (isModifierKey(event->key()) && m_drag && m_drag->modifiersChanged(this, modifiersWithKey(event, pressed))) {
        endDragIfLost();
        event->accept();
        return true;
    }
    return false;
}

void ECDocumentCanvasView::keyPressEvent(QKeyEvent* event)
{
    if (keyEventAnswered(event, true))
        return;
    // Reached after the interactions have declined the key. Escape comes before the arrow keys,
    // and an Escape that changes nothing is passed on to the window.
    if (event->key() == Qt::Key_Escape && handleESCKeyEvent(event)) {
        event->accept();
        return;
    }
    if (arrowKeyPress(event)) {
        event->accept();
        return;
    }
    // Everything else belongs to the window (delete, return, shortcuts).
    event->ignore();
}

void ECDocumentCanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (!keyEventAnswered(event, false))
        event->ignore();
}

bool ECDocumentCanvasView::handleESCKeyEvent(QKeyEvent*)
{
    // One press undoes one level: first what an interaction has open, then a drag, then focus
    // mode, then the selection. During a drag in focus mode the first Escape cancels just the
    // drag.
    if (!m_isUserEditable)
        return false;
    // A tool mode hears Escape first; what it leaves ends the mode.
    if (m_toolsMode)
        return toolsModeHandlesEscape();
    if (interactionHandling([&](ECDocumentCanvasViewInteraction* i) { return i->handleEscape(this); }))
        return true;
    if (m_drag) {
        // Cancelled, in contrast to the mouse release, which completes the drag.
        endDrag(true);
        return true;
    }
    if (isInFocusMode()) {
        exitFocusMode();
        return true;
    }
    if (!m_selection.isEmpty()) {
        setSelectedObjects({});
        return true;
    }
    return false;
}

void ECDocumentCanvasView::setUserIsCurrentlyModifyingObjects(bool flag)
{
    // Signals real changes alone, so setting the same flag again is harmless.
    if (m_userIsModifying == flag)
        return;
    m_userIsModifying = flag;
    emit valueChanged(QStringLiteral("userIsCurrentlyModifyingObjects"));
}

void ECDocumentCanvasView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // No more moves arrive after the pointer has left, so the hover outline would otherwise stay.
    if (m_objectUnderMouse) {
        m_objectUnderMouse = nullptr;
        update();
    }
}

void ECDocumentCanvasView::contextMenuEvent(QContextMenuEvent* event)
{
    // Right presses already asked for the menu; this covers the menu key.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    if (!delegatesAllowEvent(event) || !m_isUserEditable)
        return;
    // A menu opened by key has no position of its own to rely on, so the middle of the viewport
    // stands in for the click.
    const QPointF point = viewportRect().center();
    requestMenuAtViewPoint(point, mapToGlobal(point.toPoint()));
}

void ECDocumentCanvasView::requestMenuAtViewPoint(const QPointF& viewPoint, const QPoint& globalPoint)
{
    const QList<ECBaseObject*> hits = hitObjectsAtViewPoint(viewPoint);
    // The object under the mouse becomes the selection unless it already belongs to it.
    if (ECBaseObject* object = objectForClickAtViewPoint(viewPoint, false);
        object && !selectedObjects().contains(object))
        setSelectedObjects({ object });
    QMenu* menu = nullptr;
    forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) {
        // The first delegate that supplies a menu wins; the others are not asked.
        if (!menu)
            menu = delegate->canvasRequestsMenuForHitObjects(this, hits);
    });
    if (!menu)
        return;
    // popup returns at once, so nobody here could delete the menu afterwards; it does so itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPoint);
}

void ECDocumentCanvasView::selectionMousePress(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (event->button() == Qt::RightButton) {
        requestMenuAtViewPoint(point, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Shift adds to or removes from the selection; Ctrl reaches past groups to the single object.
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool intoGroups = event->modifiers() & Qt::ControlModifier;
    ECBaseObject* object = objectForClickAtViewPoint(point, intoGroups);
    // Taken before the press changes anything: it decides below whether a drag may start and is
    // the base of a rubber band.
    QList<ECBaseObject*> selectionAtPress = selectedObjects();
    if (object) {
        if (extend) {
            if (selectionAtPress.contains(object))
                removeObjectsFromSelectedObjects({ object });
            else
                addObjectsToSelectedObjects({ object });
        } else if (!selectionAtPress.contains(object)) {
            // Pressing an object that is already selected keeps the others selected, so that they
            // can be dragged together.
            setSelectedObjects({ object });
        }
        // A drag from an object moves the selection it belongs to.
        if (selectedObjects().contains(object) && !(extend && !selectionAtPress.contains(object)))
            m_drag = ECCanvasMoveDrag::begin(allSelectedRootObjects(), point);
        return;
    }
    // Empty space: the artboard under the mouse becomes the active one; a drag becomes a
    // rubber band.
    ECObjectsContainer* container = objectsContainerAtViewPoint(point);
    if (container)
        m_lastActiveContainer = container;
    if (!extend) {
        if (!m_selection.isEmpty() || m_directlySelectedContainer) {
            // Cleared directly and not through setSelectedObjects, which would return early for an
            // empty selection and leave the artboard selected. This way both go and listeners are
            // told once.
            m_selection.clear();
            m_directlySelectedContainer = nullptr;
            selectionDidChange();
        } else {
            // Nothing was selected, but the line above may have made another artboard the active
            // one.
            emit valueChanged(QStringLiteral("activeObjectsContainer"));
            update();
        }
        // Without Shift the band starts from nothing; with Shift it adds to what was selected at
        // the press.
        selectionAtPress.clear();
    }
    m_drag = std::make_unique<ECCanvasRubberBandDrag>(point, container, extend, selectionAtPress);
}

QList<ECBaseObject*> ECDocumentCanvasView::objectsPickedByRubberBand(const QRectF& band, ECObjectsContainer* container,
                                                                     QList<ECBaseObject*> picked) const
{
    // The band began outside the artboards: it then works on the first layer in m_layers that it
    // touches.
    if (!container) {
        for (ECObjectsContainerLayer* layer : std::as_const(m_layers)) {
            if (convertRectFromDocumentToView(layer->rectInDocument()).intersects(band)) {
                container = layer->objectsContainer();
                break;
            }
        }
    }
    // Objects picked earlier on another artboard are returned unchanged, since a selection cannot
    // span two.
    if (container && (picked.isEmpty() || picked.first()->objectsContainer() == container)) {
        // From view to document, then to the artboard's own coordinates, in which the outlines are
        // given.
        const QRectF bandInContainer = convertRectFromViewToDocument(band).translated(-container->position());
        const QList<ECBaseObject*> candidates
            = m_focusMode.container() == container ? rootLevelObjectsForFocusMode() : container->objects();
        for (ECBaseObject* object : candidates) {
            if (!objectIsShown(object) || object->locked() || picked.contains(object))
                continue;
            // Touching the outline is enough; the object need not lie wholly inside the band.
            if (outlineInContainer(object).intersects(bandInContainer))
                picked.append(object);
        }
    }
    return picked;
}

// MARK: drawing the selection

QPainterPath ECDocumentCanvasView::boundedHighlightOutline(const QPainterPath& outlineInView,
                                                           const QPolygonF& frameInView)
{
    if (outlineInView.elementCount() <= maximumHighlightOutlineElements)
        return outlineInView;
    // Points within a pixel of the last one kept add nothing that shows.
    QPainterPath merged;
    int kept = 0;
    QPointF last;
    // Runs until one point too many has been kept, which is the sign below that merging did not
    // help.
    for (int i = 0; i < outlineInView.elementCount() && kept <= maximumHighlightOutlineElements; ++i) {
        const QPainterPath::Element element = outlineInView.elementAt(i);
        // Curves count by their end points: their control points only bend them.
        if (element.type == QPainterPath::CurveToElement
            || (element.type == QPainterPath::CurveToDataElement && i + 1 < outlineInView.elementCount()
                && outlineInView.elementAt(i + 1).type == QPainterPath::CurveToDataElement))
            continue;
        const QPointF point(element.x, element.y);
        if (element.type == QPainterPath::MoveToElement) {
            merged.moveTo(point);
        } else {
            // Measured from the last point kept, not the last one seen, so that many small steps
            // add up: after (10, 20) the point (10.4, 20.3) is dropped, while (11.2, 20.5) is
            // kept.
            if (std::abs(point.x() - last.x()) < 1 && std::abs(point.y() - last.y()) < 1)
                continue;
            merged.lineTo(point);
        }
        last = point;
        ++kept;
    }
    if (kept <= maximumHighlightOutlineElements)
        return merged;
    // Still too many points, so the object's frame stands in for its outline.
    QPainterPath frame;
    frame.addPolygon(frameInView);
    frame.closeSubpath();
    return frame;
}

QColor ECDocumentCanvasView::selectionColorForObject(const ECBaseObject* object) const
{
    ECObjectsContainer* container = object->objectsContainer();
    if (container && container->tintSelectionAndHighlightColorsAccordingToAssignedLabels()) {
        // An object without a label of its own or from a group above it falls back to the default
        // colour.
        if (ECLabel* label = object->assignedLabelOrNearestLabelFromSuperObject())
            return label->platformColor();
    }
    return defaultSelectionColor();
}

void ECDocumentCanvasView::paintSelection(QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto toView = [this](const ECBaseObject* object) {
        const QPointF origin = object->objectsContainer() ? object->objectsContainer()->position() : QPointF();
        // Applied from left to right: artboard position, scroll origin, zoom. The point x 10 on an
        // artboard at 100, with origin 50 and zoom 2, lands at (10 + 100 - 50) * 2 = 120.
        return QTransform::fromTranslate(origin.x(), origin.y())
            * QTransform::fromTranslate(-m_origin.x(), -m_origin.y()) * QTransform::fromScale(m_zoom, m_zoom);
    };
    // Hover and requested highlights: the outline.
    QList<ECBaseObject*> highlighted;
    // A hovered object replaces the requested highlights; they return when nothing lies under the
    // pointer.
    if (m_objectUnderMouse && objectIsShown(m_objectUnderMouse))
        highlighted.append(m_objectUnderMouse);
    else
        highlighted = objectsToHighlightIfNoneIsUnderMouse();
    for (ECBaseObject* object : highlighted) {
        if (!objectIsShown(object))
            continue;
        QColor color = selectionColorForObject(object);
        color.setAlphaF(0.8);
        painter->setPen(QPen(color, 2));
        painter->setBrush(Qt::NoBrush);
        const QTransform transform = toView(object);
        // Mapped to view points before it is simplified, because the merging of near points counts
        // in pixels on screen. The pen is set in view points too, so lines keep their width at
        // each zoom.
        painter->drawPath(boundedHighlightOutline(transform.map(outlineInContainer(object)),
                                                  transform.map(frameInContainer(object))));
    }
    // Selected objects: their frame, a light line under a coloured one.
    for (ECBaseObject* object : selectedObjects()) {
        const QPolygonF frame = toView(object).map(frameInContainer(object));
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor(255, 255, 255, 200), 3));
        painter->drawPolygon(frame);
        painter->setPen(QPen(selectionColorForObject(object), 1));
        painter->drawPolygon(frame);
    }
    // A directly selected artboard: its edge.
    if (m_directlySelectedContainer) {
        painter->setPen(QPen(defaultSelectionColor(), 2));
        // Grown by 1 on each side, half the pen's width, so the line lies outside the artboard and
        // covers none of its content.
        painter->drawRect(
            convertRectFromDocumentToView(m_directlySelectedContainer->rectInDocument()).adjusted(-1, -1, 1, 1));
    }
    painter->restore();
}
