// SPDX-License-Identifier: GPL-3.0-or-later
// Reordering and regrouping by dragging rows. The drag is a real QDrag with private data;
// the rows stay in place (half transparent) while a picture of them follows the pointer,
// and the model changes only on the drop, as one undo step.
#include "panels/layers/LayersContentView.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "panels/layers/LayersContentViewDragTargetMarkerView.h"
#include "panels/layers/LayersContentViewGroupRowView.h"
#include "panels/layers/LayersContentViewObjectsContainerRowView.h"
#include "panels/layers/LayersContentViewRowsContainerView.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Beep.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>

#include <algorithm>

// Carries a row drag from the first grab to the model change. beginDraggingWithRow settles the
// selection and records the moving rows, prepareRowDrag packs them into a QDrag, and
// startDraggingWithRow runs it. While it runs, the rows container reports moves, which update the
// drag origin, the target marker and the autoscroll step. A drop ends in concludeRowDragging,
// which works out the target, clears the drag state and then edits the model; other endings go
// through cancelRowDragging. m_draggingRow being set is what marks a drag as under way, and the
// marker's presence stands for a valid target.
const QString LayersContentView::LayerRowsMimeType = QStringLiteral("application/x-emblara-layer-rows");
const QString LayersContentView::MoveLayersUndoKey = QStringLiteral("_LayersContentView_Undo_MoveLayers");

namespace {

// Parent and index path of an object, artboard first; used to sort moving objects.
QList<qint64> stackingPath(ECBaseObject* object, ECDocument* document)
{
    // The third member of the second group in the first artboard gives 0, 1, 2. The object must
    // not be null; the counter ends the climb should the groups ever form a loop.
    QList<qint64> path;
    int guard = 0;
    for (ECBaseObject* o = object; o && guard < 10000; o = o->enclosingGroupObject(), ++guard)
        path.prepend(o->indexInParent());
    ECObjectsContainer* container = object->objectsContainer();
    // Without a document or container the path starts with -1, which isBehindInDisplay sorts in
    // front of the artboards.
    path.prepend(document && container ? document->objectsContainers().indexOf(container) : -1);
    return path;
}

// Back-most first: artboards from last to first (as the panel lists them from first to
// last), inside each from the back to the front.
bool isBehindInDisplay(const QList<qint64>& a, const QList<qint64>& b)
{
    // A higher artboard index counts as further behind, so 1, 0 comes before 0, 5.
    if (a.value(0) != b.value(0))
        return a.value(0) > b.value(0);
    for (qsizetype i = 1; i < std::min(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i))
            return a.at(i) < b.at(i);
    // One path is the start of the other here, so a group comes before its own members.
    return a.size() < b.size();
}

// Lists direct members from back to front; anything else, null included, gives an empty list.
QList<ECBaseObject*> childrenOf(QObject* parent)
{
    if (auto* group = qobject_cast<ECGroupObject*>(parent))
        return group->subObjects();
    if (auto* container = qobject_cast<ECObjectsContainer*>(parent))
        return container->objects();
    return {};
}

} // namespace

QList<LayersContentViewBaseRowView*> LayersContentView::furtherDraggingRows() const
{
    // The rows are held weakly and may be deleted by a rebuild during the drag, so the dead ones
    // are left out.
    QList<LayersContentViewBaseRowView*> rows;
    for (const auto& row : m_furtherDraggingRows)
        if (row)
            rows.append(row.data());
    return rows;
}

bool LayersContentView::beginDraggingWithRow(LayersContentViewBaseRowView* row, Qt::KeyboardModifiers modifiers,
                                             const QPoint& hotSpot)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    // Without an editable canvas (the object picker, a read-only view) rows never move.
    if (!row || !canvas || !canvas->isUserEditable() || isTornDown() || m_draggingRow || !m_currentRows.contains(row)
        || row->layerNameTextField() || !row->representedObject())
        return false;
    // Collects the rows that move along. addOnce leaves out the grabbed row and duplicates, which
    // arise when a group and one of its members are both selected.
    QList<LayersContentViewBaseRowView*> further;
    const auto addOnce = [&](LayersContentViewBaseRowView* candidate) {
        if (candidate && candidate != row && !further.contains(candidate))
            further.append(candidate);
    };
    if (auto* container = qobject_cast<ECObjectsContainer*>(row->representedObject())) {
        if (!row->isSelected())
            canvas->setDirectlySelectedObjectsContainer(container);
        for (LayersContentViewBaseRowView* sub : findAllSubRowsOfRow(row))
            addOnce(sub);
    } else if (ECBaseObject* object = row->representedBaseObject()) {
        // The drop moves the canvas selection, so a grabbed row outside it has to be selected
        // first. With Control it joins the selection, otherwise it replaces it.
        if (!row->isSelected()) {
            if (modifiers & Qt::ControlModifier)
                canvas->addObjectsToSelectedObjects({ object });
            else
                canvas->setSelectedObjects({ object });
        }
        for (ECBaseObject* selected : canvas->selectedObjects())
            if (LayersContentViewBaseRowView* selectedRow = findRowForObject(selected)) {
                addOnce(selectedRow);
                for (LayersContentViewBaseRowView* sub : findAllSubRowsOfRow(selectedRow))
                    addOnce(sub);
            }
        for (LayersContentViewBaseRowView* sub : findAllDirectSubRowsOfRow(row))
            addOnce(sub);
    }
    // The selection change may have rebuilt rows; the dragging row must still be ours.
    if (!m_currentRows.contains(row))
        return false;
    // From here the drag counts as begun. The refusals above leave no drag state behind, though
    // the selection may already have changed.
    m_draggingRow = row;
    m_furtherDraggingRows.clear();
    for (LayersContentViewBaseRowView* r : std::as_const(further))
        m_furtherDraggingRows.append(r);
    m_dragHotSpot = hotSpot;
    // Starts at the row's own top left corner, in the rows container's coordinates; each move
    // replaces it.
    m_dragOrigin = row->frameFromLastAlign().topLeft();
    // A fresh token for each drag lets acceptsRowDrag tell this drag's data from that of an
    // earlier one or of another panel.
    m_dragToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row->setIsCurrentlyDragging(true);
    for (LayersContentViewBaseRowView* r : std::as_const(further))
        r->setIsCurrentlyDragging(true);
    return true;
}

QPixmap LayersContentView::pictureOfDraggedRows(QPoint* hotSpot) const
{
    LayersContentViewBaseRowView* dragging = m_draggingRow.data();
    if (!dragging)
        return {};
    // The grabbed row is always in the picture. The others join only when they are in the
    // container and in view, which keeps the picture small for a large selection.
    const QRect visible = visibleRectToTestForRowsWithOutset(false);
    QList<LayersContentViewBaseRowView*> rows;
    for (LayersContentViewBaseRowView* row : m_currentRows) {
        const bool moving = row == dragging || furtherDraggingRows().contains(row);
        if (moving
            && (row == dragging
                || (row->parentWidget() == m_rowsContainerView && row->frameFromLastAlign().intersects(visible))))
            rows.append(row);
    }
    // As wide as the rows' icons and titles: the marker line, which runs the full width of
    // the list, stays visible beside the picture even where the picture cannot be
    // translucent (no compositing).
    int height = 0;
    int width = 0;
    // With a title that starts at 60 and is 90 wide, a row asks for 60 + 90 + 16 = 166. The result
    // is at least 120 but no more than the row's own width, and the widest row decides.
    for (LayersContentViewBaseRowView* row : rows) {
        height += row->height();
        const int titleEnd
            = int(row->rectForTitle().left()) + QFontMetrics(row->titleFont()).horizontalAdvance(row->title()) + 16;
        width = std::max(width, std::min(row->width(), std::max(120, titleEnd)));
    }
    // Sized in device pixels with at least one each way, since an empty size would give a null
    // pixmap that cannot be painted on.
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
    QPixmap picture(QSize(std::max(1, width), std::max(1, height)) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    int y = 0;
    for (LayersContentViewBaseRowView* row : rows) {
        // The picture shows the rows as they look, not in their half-transparent dragging state.
        const bool wasDragging = row->isCurrentlyDragging();
        row->setIsCurrentlyDragging(false);
        // Rows stacked above the grabbed one push the hot spot down: with 34 of them above, a grab
        // at height 5 becomes 39, and the pointer stays on the same spot of the row.
        if (row == dragging && hotSpot)
            *hotSpot = m_dragHotSpot + QPoint(0, y);
        // Only the children flag is passed, without the window background, so that areas a row
        // leaves unpainted stay transparent.
        row->render(&painter, QPoint(0, y), QRegion(), QWidget::DrawChildren);
        // Puts back the state taken away for the rendering; without it the rows in the list would
        // lose their dragging look.
        row->setIsCurrentlyDragging(wasDragging);
        y += row->height();
    }
    return picture;
}

QDrag* LayersContentView::prepareRowDrag()
{
    if (!m_draggingRow)
        return nullptr;
    // The grabbed row goes first, followed by those that still exist of the others.
    QJsonArray identifiers;
    QList<LayersContentViewBaseRowView*> rows = furtherDraggingRows();
    rows.prepend(m_draggingRow.data());
    for (LayersContentViewBaseRowView* row : std::as_const(rows)) {
        if (auto* base = row->representedBaseObject())
            identifiers.append(base->uniqueIdentifier());
        else if (auto* container = qobject_cast<ECObjectsContainer*>(row->representedObject()))
            identifiers.append(container->uniqueIdentifier());
    }
    QJsonObject payload;
    payload.insert(QStringLiteral("panel"), m_dragToken);
    payload.insert(QStringLiteral("objects"), identifiers);
    auto* data = new QMimeData;
    data->setData(LayerRowsMimeType, QJsonDocument(payload).toJson(QJsonDocument::Compact));
    // Parented to the panel: a rebuild during the drag may delete rows.
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    QPoint hotSpot = m_dragHotSpot;
    const QPixmap picture = pictureOfDraggedRows(&hotSpot);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    // Kept so that cancelRowDragging can dispose of a drag that never gets to run.
    m_drag = drag;
    return drag;
}

bool LayersContentView::startDraggingWithRow(LayersContentViewBaseRowView* row, Qt::KeyboardModifiers modifiers,
                                             const QPoint& hotSpot)
{
    if (!beginDraggingWithRow(row, modifiers, hotSpot))
        return false;
    QDrag* drag = prepareRowDrag();
    if (!drag) {
        cancelRowDragging();
        return false;
    }
    // exec runs its own event loop, in which the panel may be deleted. The weak pointer is checked
    // before any member is touched again.
    QPointer<LayersContentView> self = this;
    // Tells cancelRowDragging to leave the QDrag alone, as a cancel can arrive from inside exec
    // while that object is still in use.
    m_dragIsExecuting = true;
    const Qt::DropAction action = drag->exec(Qt::MoveAction, Qt::MoveAction);
    if (!self)
        return true;
    m_dragIsExecuting = false;
    // Escape, a drop elsewhere or a refused drop: nothing moves. A drop here has already
    // concluded and left no dragging row.
    if (action == Qt::IgnoreAction || m_draggingRow)
        cancelRowDragging();
    // Only forgets the pointer; Qt disposes of a drag that has been executed.
    m_drag = nullptr;
    if (!isTornDown())
        alignRowsAnimated(true);
    return true;
}

bool LayersContentView::acceptsRowDrag(const QMimeData* data, QObject* source) const
{
    // The test for an empty token matters below: data that does not parse yields an empty string,
    // which must not count as a match once the token has been cleared.
    if (!data || !m_draggingRow || m_dragToken.isEmpty() || !data->hasFormat(LayerRowsMimeType))
        return false;
    // Drags started elsewhere in this program name their source; only this panel's counts.
    if (source && source != this)
        return false;
    const QJsonObject payload = QJsonDocument::fromJson(data->data(LayerRowsMimeType)).object();
    return payload.value(QStringLiteral("panel")).toString() == m_dragToken;
}

// Takes a snapshot of rows, model positions and moving objects, from which layersDragTarget works
// out the target. Its rows keep the order of m_currentRows, so a row index in the answer can be
// used on that list directly.
LayersDragTargetQuery LayersContentView::dragTargetQuery() const
{
    LayersDragTargetQuery query;
    QHash<const LayersContentViewBaseRowView*, int> indexOfRow;
    for (int i = 0; i < m_currentRows.size(); ++i)
        indexOfRow.insert(m_currentRows.at(i), i);
    ECDocument* doc = document();
    const QList<ECObjectsContainer*> containers = doc ? doc->objectsContainers() : QList<ECObjectsContainer*>();
    for (LayersContentViewBaseRowView* row : m_currentRows) {
        LayersDragRow r;
        r.frame = row->frameFromLastAlign();
        r.frameWithSubRows = r.frame;
        r.level = row->rowLevel();
        // A row without a super row gets -1, which also ends the climb below.
        r.superRow = indexOfRow.value(row->superRow(), -1);
        r.object = row->representedObject();
        if (auto* group = qobject_cast<ECGroupObject*>(r.object)) {
            r.kind = LayersDragRow::Group;
            r.childCount = group->subObjectsCount();
        } else if (auto* container = qobject_cast<ECObjectsContainer*>(r.object)) {
            r.kind = LayersDragRow::ObjectsContainer;
            r.childCount = container->objectsCount();
            // An artboard's parent is the document and its index is its place among the document's
            // artboards; objects are placed in their group or, outside any group, in their
            // artboard.
            r.modelParent = doc;
            r.modelIndex = containers.indexOf(container);
        } else if (qobject_cast<ECBaseObject*>(r.object)) {
            r.kind = LayersDragRow::Object;
        }
        if (auto* base = qobject_cast<ECBaseObject*>(r.object)) {
            r.modelParent = base->enclosingGroupObject() ? static_cast<QObject*>(base->enclosingGroupObject())
                                                         : static_cast<QObject*>(base->objectsContainer());
            r.modelIndex = base->indexInParent();
        }
        query.rows.append(r);
    }
    // Each row's frame joins those of all its super rows, in one pass.
    for (int i = 0; i < query.rows.size(); ++i) {
        // A group at 0 to 34 with one member row at 34 to 68 ends up covering 0 to 68. The counter
        // bounds the climb by the number of rows.
        const QRect frame = query.rows.at(i).frame;
        int guard = 0;
        for (int s = query.rows.at(i).superRow; s >= 0 && guard <= query.rows.size();
             s = query.rows.at(s).superRow, ++guard)
            query.rows[s].frameWithSubRows = query.rows.at(s).frameWithSubRows.united(frame);
    }
    query.draggingRow = indexOfRow.value(m_draggingRow.data(), -1);
    QList<QObject*> moving;
    if (m_draggingRow)
        moving.append(m_draggingRow->representedObject());
    for (const auto& row : m_furtherDraggingRows)
        if (row) {
            // Rows no longer in the current list have no index to mark, yet their objects still
            // count as moving.
            const int index = indexOfRow.value(row.data(), -1);
            if (index >= 0)
                query.furtherRows.insert(index);
            moving.append(row->representedObject());
        }
    const int height = m_draggingRow ? m_draggingRow->frameFromLastAlign().height() : 0;
    // The probe is the middle of the dragged row, not the pointer: an origin at 100 with a height
    // of 34 gives 117.
    query.probeY = m_dragOrigin.y() + height / 2;
    query.focusMode = isInFocusMode();
    query.lastObjectsContainer = containers.isEmpty() ? nullptr : containers.last();
    // The moving objects are captured as plain pointers, so the query is to be used at once and
    // not kept across model changes. A target that is not a group is admitted here, and an
    // artboard among the moving objects rules out any group.
    query.groupAdmits = [moving](QObject* target) {
        auto* group = qobject_cast<ECGroupObject*>(target);
        if (!group)
            return true;
        QList<ECBaseObject*> objects;
        for (QObject* object : moving) {
            auto* base = qobject_cast<ECBaseObject*>(object);
            if (!base)
                return false;
            objects.append(base);
        }
        // Nested members are asked as well, so a single one that may not enter the group refuses
        // the whole set.
        const QList<ECBaseObject*> all = ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(
            ECObjectsContainer::rootObjectsOfObjects(objects));
        return std::all_of(all.begin(), all.end(),
                           [group](ECBaseObject* o) { return o->canBeIncludedAsSubObjectInGroup(group); });
    };
    return query;
}

// The answer depends on m_dragOrigin and the current rows, so it has to be asked for before
// cancelRowDragging clears the dragging row.
LayersDragTarget LayersContentView::getDraggingTarget() const
{
    if (!m_draggingRow)
        return {};
    return layersDragTarget(dragTargetQuery());
}

void LayersContentView::removeDragTargetMarker()
{
    if (m_dragTargetMarkerView) {
        m_dragTargetMarkerView->hide();
        // Deleted later and not at once, since this also runs inside drag events; hiding it first
        // takes it off the screen straight away.
        m_dragTargetMarkerView->deleteLater();
        m_dragTargetMarkerView = nullptr;
    }
}

// The point is the dragged row's top left corner, not the pointer. The marker is created, moved or
// removed to match, and rowsContainerDragMoved and rowsContainerDropped read its presence as the
// verdict on the target.
void LayersContentView::draggingRowDraggedToPoint(const QPoint& point)
{
    if (!m_draggingRow || !m_rowsContainerView)
        return;
    m_dragOrigin = point;
    const LayersDragTarget target = getDraggingTarget();
    if (!target.valid || target.targetRow < 0 || target.targetRow >= m_currentRows.size()) {
        removeDragTargetMarker();
        return;
    }
    LayersContentViewBaseRowView* targetRow = m_currentRows.at(target.targetRow);
    const QRect f = targetRow->frameFromLastAlign();
    QRect frame = f;
    // Mode 2 frames the whole row. The others get a strip 20 high centred on an edge: for a row at
    // 100 with a height of 34, mode 0 covers 90 to 110 and the other 124 to 144. The left edge is
    // then moved in to the target's level, which may differ from the row's.
    if (target.mode != 2) {
        frame = QRect(f.x(), (target.mode == 0 ? f.y() : f.y() + f.height()) - 10, f.width(), 20);
        const int inset = targetRow->rowLevelInsetForLevel(target.level);
        frame.adjust(inset, 0, 0, 0);
    }
    if (!m_dragTargetMarkerView) {
        m_dragTargetMarkerView = new LayersContentViewDragTargetMarkerView(frame, target.mode, m_rowsContainerView);
        m_dragTargetMarkerView->show();
    } else {
        m_dragTargetMarkerView->setDropTargetMode(target.mode);
        m_dragTargetMarkerView->setGeometry(frame);
    }
    // Rows are siblings of the marker, so it is raised to stay above them.
    m_dragTargetMarkerView->raise();
}

void LayersContentView::rowsContainerDragMoved(QDragMoveEvent* event)
{
    const QPoint pointer = event->position().toPoint();
    // Taking off the hot spot turns the pointer into the row's corner that the target search
    // expects.
    draggingRowDraggedToPoint(pointer - m_dragHotSpot);
    // Near the top or bottom edge the list scrolls while the pointer rests there.
    m_autoscrollStep = 0;
    if (m_rowsScrollView) {
        // Measured in the viewport, because the container itself scrolls. At 4 from the top the
        // step is -8, at 18 it is the minimum of -2, and beyond the edge it keeps growing.
        const int y = m_rowsContainerView->mapTo(m_rowsScrollView->viewport(), pointer).y();
        const int h = m_rowsScrollView->viewport()->height();
        if (y < 20)
            m_autoscrollStep = -std::max(2, (20 - y) / 2);
        else if (y > h - 20)
            m_autoscrollStep = std::max(2, (y - (h - 20)) / 2);
    }
    if (m_autoscrollStep != 0 && !m_autoscrollTimer.isActive())
        m_autoscrollTimer.start();
    else if (m_autoscrollStep == 0)
        m_autoscrollTimer.stop();
    // No marker means no valid target, so the event is refused at this spot while later moves are
    // judged anew.
    if (m_dragTargetMarkerView) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LayersContentView::autoscrollForDrag()
{
    if (!m_draggingRow || !m_rowsScrollView || m_autoscrollStep == 0) {
        m_autoscrollTimer.stop();
        return;
    }
    QScrollBar* bar = m_rowsScrollView->verticalScrollBar();
    // The scroll bar clamps its value, so the distance really moved is measured: from 3 with a
    // step of -8 it is -3. At the end of the list it is 0 and the target stays as it is.
    const int before = bar->value();
    bar->setValue(before + m_autoscrollStep);
    const int moved = bar->value() - before;
    if (moved == 0)
        return;
    // The pointer rests, the list moves under it.
    draggingRowDraggedToPoint(m_dragOrigin + QPoint(0, moved));
}

// Drops just the marker and the scrolling. The dragging row and token stay, so the drag can come
// back into the list and go on.
void LayersContentView::rowsContainerDragLeft()
{
    m_autoscrollTimer.stop();
    removeDragTargetMarker();
}

void LayersContentView::rowsContainerDropped(QDropEvent* event)
{
    // Works out the target once more for the exact drop position, which may differ from that of
    // the last move.
    draggingRowDraggedToPoint(event->position().toPoint() - m_dragHotSpot);
    // Read before concluding, which removes the marker.
    const bool valid = m_dragTargetMarkerView;
    concludeRowDragging();
    if (valid) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Also serves as the clean-up at the start of a successful drop, and does no harm when no drag is
// under way.
void LayersContentView::cancelRowDragging()
{
    removeDragTargetMarker();
    m_autoscrollTimer.stop();
    if (m_draggingRow)
        m_draggingRow->setIsCurrentlyDragging(false);
    for (const auto& row : std::as_const(m_furtherDraggingRows))
        if (row)
            row->setIsCurrentlyDragging(false);
    m_draggingRow = nullptr;
    m_furtherDraggingRows.clear();
    // With the token gone, acceptsRowDrag refuses whatever events still arrive from this drag.
    m_dragToken.clear();
    // A drag that was prepared but never executed (tests) goes with its state.
    if (m_drag && !m_dragIsExecuting) {
        m_drag->deleteLater();
        m_drag = nullptr;
    }
}

// Moves one object into a group or artboard and places it just in front of the anchor, or at the
// back without one. The result tells only whether the object went towards the back, and is false
// on failure too; success shows in representedObjectUsed, which stays null when nothing was moved.
bool LayersContentView::reorderRowWithRepresentedObject(ECBaseObject* object, QObject* toContainer,
                                                        ECBaseObject* inFrontOf, ECBaseObject** representedObjectUsed)
{
    if (representedObjectUsed)
        *representedObjectUsed = nullptr;
    auto* group = qobject_cast<ECGroupObject*>(toContainer);
    ECObjectsContainer* container = group ? group->objectsContainer() : qobject_cast<ECObjectsContainer*>(toContainer);
    if (!object || !container)
        return false;
    // Crossing to another artboard may yield a different object or none, so from here on the
    // returned one is used.
    if (object->objectsContainer() != container)
        object = container->migrateObjectFromDifferentContainer(object);
    if (!object)
        return false;
    // Has to be read before the move, which changes the enclosing group.
    const bool leavesGroup = !group && object->enclosingGroupObject();
    container->moveObject(object, group ? static_cast<QObject*>(group) : static_cast<QObject*>(container));
    // The model's answer is read from where the object ended up, not from a return value.
    if (object->enclosingGroupObject() != group || object->objectsContainer() != container) {
        // Refused by the model: stays where it is. Nesting past the limit is heard.
        if (group
            && !ECDocumentLimits::fitsNesting({ object }, ECDocumentLimits::levelOfMembers(group, container), nullptr))
            beep();
        return false;
    }
    // One conversion from the anchor to a final index: just in front of it, or at the back.
    const QList<ECBaseObject*> siblings = childrenOf(toContainer);
    const qsizetype from = siblings.indexOf(object);
    qsizetype index = 0;
    if (qsizetype anchor = inFrontOf ? siblings.indexOf(inFrontOf) : -1; anchor >= 0)
        index = (from < anchor ? anchor - 1 : anchor) + 1;
    container->reorderObject(object, index);
    if (representedObjectUsed)
        *representedObjectUsed = object;
    // An object taken out of its group in focus mode is made one of the mode's root objects.
    if (leavesGroup)
        if (ECDocumentCanvasView* canvas = documentCanvasView(); canvas && canvas->isInFocusMode())
            canvas->addToObjectFocusModeRootObjects({ object });
    return from > index;
}

void LayersContentView::concludeRowDragging()
{
    removeDragTargetMarker();
    m_autoscrollTimer.stop();
    if (!m_draggingRow)
        return;
    // Target and object are fetched first, because both need the dragging row that the cancel
    // below clears.
    const LayersDragTarget target = getDraggingTarget();
    QObject* draggedObject = m_draggingRow->representedObject();
    // Every change below reports to this panel, which would cancel the drag: end it first.
    cancelRowDragging();
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECDocument* doc = document();
    if (!target.valid || !canvas || !doc || !draggedObject)
        return;

    // Stays empty when an artboard is dragged or no object could be moved, and then the selection
    // is left alone.
    QList<ECBaseObject*> newSelection;
    {
        // Groups what happens up to the end of this block, early returns included, into one undo
        // step.
        KTUndoGroupGuard undoGroup(doc->undoManager(), StringTables::lookup(MoveLayersUndoKey));
        if (auto* container = qobject_cast<ECObjectsContainer*>(draggedObject)) {
            const qint64 from = doc->objectsContainers().indexOf(container);
            // The gap counts the artboard itself, so moving down loses one: from 1 to gap 3 ends
            // at 2, while from 3 to gap 1 ends at 1.
            if (from >= 0 && target.gap >= 0)
                doc->reorderObjectsContainer(container, from < target.gap ? target.gap - 1 : target.gap);
        } else if (target.container) {
            // The selection decides what moves, not the recorded rows; the dragged object is added
            // in case it is no longer selected.
            QList<ECBaseObject*> moving = canvas->selectedObjects();
            if (auto* base = qobject_cast<ECBaseObject*>(draggedObject); base && !moving.contains(base))
                moving.append(base);
            // Members of a group that moves are dropped from the list, since they travel inside
            // it.
            moving = ECObjectsContainer::rootObjectsOfObjects(moving);
            // Never into itself, and never part of the set.
            if (auto* group = qobject_cast<ECGroupObject*>(target.container)) {
                if (moving.contains(group))
                    return;
                for (ECGroupObject* enclosing : group->allEnclosingGroupObjects())
                    if (moving.contains(enclosing))
                        return;
                for (ECBaseObject* o : ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(moving))
                    if (!o->canBeIncludedAsSubObjectInGroup(group))
                        return;
            }
            // Paths are taken before anything moves, as each move changes the indexes they are
            // made of.
            QHash<ECBaseObject*, QList<qint64>> paths;
            for (ECBaseObject* o : std::as_const(moving))
                paths.insert(o, stackingPath(o, doc));
            std::stable_sort(moving.begin(), moving.end(), [&](ECBaseObject* a, ECBaseObject* b) {
                return isBehindInDisplay(paths.value(a), paths.value(b));
            });
            // The anchor: the nearest sibling below the gap that stays where it is.
            const QList<ECBaseObject*> children = childrenOf(target.container);
            ECBaseObject* anchor = nullptr;
            // With children A, B, C, D, a gap of 3 and C moving, C is skipped and B becomes the
            // anchor. A gap of 0 leaves none, which means the back.
            for (qint64 i = std::min<qint64>(target.gap, children.size()) - 1; i >= 0 && !anchor; --i)
                if (!moving.contains(children.at(i)))
                    anchor = children.at(i);
            // Each moved object becomes the anchor of the next, so the sorted set lands in one run
            // with its order kept: after B come C, then E. A refused object leaves the anchor
            // where it was.
            for (ECBaseObject* o : std::as_const(moving)) {
                ECBaseObject* used = nullptr;
                reorderRowWithRepresentedObject(o, target.container, anchor, &used);
                if (used) {
                    newSelection.append(used);
                    anchor = used;
                }
            }
        }
        if (!newSelection.isEmpty()) {
            canvas->addToObjectFocusModeRootObjects(newSelection);
            canvas->validateFocusMode();
        }
        // Runs before the new selection is set, so that the rows already match the changed model
        // by then.
        rebuildRowsAnimated(true);
        // Inside the group: what views do to the model when the selection changes (an
        // artboard's unused colours going) belongs to the same step.
        if (!newSelection.isEmpty())
            canvas->setSelectedObjects(newSelection);
    }
}
