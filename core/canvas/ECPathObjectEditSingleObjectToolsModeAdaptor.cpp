// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECPathObjectEditSingleObjectToolsModeAdaptor.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECFillToolsModeGeometry.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Distances and sizes here are in view units: hit tests map path points to the view before
// measuring, so the reach of the mouse stays the same at every zoom.
constexpr double nodeHitDistance = 6.0;
constexpr double segmentHitDistance = 6.0;
constexpr double nodeSize = 7.0;

QColor editColor() { return QColor(0, 122, 255); }

// Cubic Bézier in path coordinates, with the four points weighted by the Bernstein terms. At t =
// 0.5 the weights are 1/8, 3/8, 3/8 and 1/8; t = 0 gives p0 and t = 1 gives p1.
QPointF bezierPoint(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p1, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

// The start of the segment that element index ends, or false when it draws nothing.
bool segmentStart(const QList<ECPathElement>& elements, int index, QPointF* start)
{
    // Element 0 has nothing before it to start from, so a segment index is at least 1.
    if (index <= 0 || index >= elements.size())
        return false;
    const ECPathElement& e = elements.at(index);
    if (e.type == ECPathElement::MoveTo)
        return false;
    // After a close there is no node to continue from, so an element that directly follows one is
    // not treated as a segment.
    const ECPathElement& previous = elements.at(index - 1);
    if (previous.type == ECPathElement::Close)
        return false;
    *start = previous.point;
    return true;
}

// For a close: the first node of its run.
QPointF runStart(const QList<ECPathElement>& elements, int closeIndex)
{
    // Walks back to the nearest MoveTo, so that each run closes to its own start. In MoveTo,
    // LineTo, Close, MoveTo, LineTo, Close, the close at index 5 finds index 3, not index 0.
    for (int i = closeIndex - 1; i >= 0; --i) {
        if (elements.at(i).type == ECPathElement::MoveTo)
            return elements.at(i).point;
    }
    return elements.value(0).point;
}

// A close carries no node of its own: MoveTo, LineTo, LineTo, Close counts as 3 nodes although the
// list has 4 elements. Node indices are still element indices, so the two must not be mixed.
int nodeCount(const QList<ECPathElement>& elements)
{
    return int(std::count_if(elements.cbegin(), elements.cend(),
                             [](const ECPathElement& e) { return e.type != ECPathElement::Close; }));
}

QVariantList dataOf(const QList<ECPathElement>& elements)
{
    QVariantList data;
    for (const ECPathElement& e : elements)
        data.append(e.toVariantMap());
    return data;
}

} // namespace

ECPathObjectEditSingleObjectToolsModeAdaptor* ECPathObjectEditSingleObjectToolsModeAdaptor::adaptorForObject(
    ECDocumentCanvasView* canvas, ECBaseObject* object)
{
    auto* path = qobject_cast<ECPathObject*>(object);
    return path ? new ECPathObjectEditSingleObjectToolsModeAdaptor(canvas, path) : nullptr;
}

ECPathObjectEditSingleObjectToolsModeAdaptor::ECPathObjectEditSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas,
                                                                                           ECPathObject* path)
    : m_canvas(canvas)
    , m_path(path)
{
    // mousePress compares these identifiers as plain strings, so a change to one has to be made
    // there too. Whatever is neither "addNode" nor "deleteNode" is handled there as the select
    // tool.
    m_tools << new ECDocumentCanvasViewSingleObjectTool(QStringLiteral("select"),
                                                        localized(QStringLiteral("_PathEditTool_Select")),
                                                        QIcon(QStringLiteral(":/images/ToolModeSelectTool.svg")), this)
            << new ECDocumentCanvasViewSingleObjectTool(QStringLiteral("addNode"),
                                                        localized(QStringLiteral("_PathEditTool_AddNode")),
                                                        QIcon(QStringLiteral(":/images/PathToolAddNode.svg")), this)
            << new ECDocumentCanvasViewSingleObjectTool(QStringLiteral("deleteNode"),
                                                        localized(QStringLiteral("_PathEditTool_DeleteNode")),
                                                        QIcon(QStringLiteral(":/images/PathToolDeleteNode.svg")), this);
    // Node indices change with the path; selections that no longer fit are dropped.
    connect(path, &ECBaseObject::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("pathElementsData")) {
            QList<int> kept = m_selected;
            const QList<ECPathElement> elements = m_path ? m_path->pathElements() : QList<ECPathElement>();
            // With nodes 1 and 4 selected, a path that shrinks to three elements keeps only node
            // 1. An index that now falls on a close goes as well, since a close cannot be
            // selected.
            kept.removeIf(
                [&elements](int i) { return i >= elements.size() || elements.at(i).type == ECPathElement::Close; });
            if (kept != m_selected)
                setSelectedNodeIndexes(kept);
        }
        // Repaints for every changed value, not just the elements, because the overlay also
        // depends on where the object sits and on its fill rule.
        if (m_canvas)
            m_canvas->update();
    });
}

// Closes an undo group that a drag may have left open; the call does nothing when no group is
// open.
ECPathObjectEditSingleObjectToolsModeAdaptor::~ECPathObjectEditSingleObjectToolsModeAdaptor() { endUndoGroup(); }

// Keeps m_selected valid, free of duplicates and in ascending order. For MoveTo, LineTo, LineTo,
// Close, the request 5, 2, 3, 2, 0 becomes 0, 2: 5 is out of range, 3 is the close and the second
// 2 is a repeat. deleteSelectedNodes relies on the order.
void ECPathObjectEditSingleObjectToolsModeAdaptor::setSelectedNodeIndexes(const QList<int>& indexes)
{
    QList<int> valid;
    const QList<ECPathElement> elements = m_path ? m_path->pathElements() : QList<ECPathElement>();
    for (int i : indexes) {
        if (i >= 0 && i < elements.size() && elements.at(i).type != ECPathElement::Close && !valid.contains(i))
            valid.append(i);
    }
    std::sort(valid.begin(), valid.end());
    // Both lists are sorted, so the same nodes picked in another order count as no change and
    // observers are not told.
    if (valid == m_selected)
        return;
    m_selected = valid;
    selectionDidChange();
}

// Code that assigns m_selected directly has to call this itself; setSelectedNodeIndexes calls it
// only when the selection really differs.
void ECPathObjectEditSingleObjectToolsModeAdaptor::selectionDidChange()
{
    emit valueChanged(QStringLiteral("selectedNodeIndexes"));
    emit valueChanged(QStringLiteral("customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas"));
    if (m_canvas)
        m_canvas->update();
}

QList<ECDocumentCanvasViewSingleObjectTool*> ECPathObjectEditSingleObjectToolsModeAdaptor::availableTools() const
{
    return m_path ? m_tools : QList<ECDocumentCanvasViewSingleObjectTool*>();
}

QVariantList ECPathObjectEditSingleObjectToolsModeAdaptor::availableToolActions() const
{
    // The action map carries its target as a non-const QObject pointer, while this getter is
    // const. The methods are given by name, so renaming one of the three means changing its string
    // here.
    auto* self = const_cast<ECPathObjectEditSingleObjectToolsModeAdaptor*>(this);
    const auto action = [self](const char* titleKey, const char* method) {
        return QVariantMap { { QStringLiteral("title"), localized(QString::fromLatin1(titleKey)) },
                             { QStringLiteral("actionString"), QString::fromLatin1(method) },
                             { QStringLiteral("target"), QVariant::fromValue<QObject*>(self) } };
    };
    return { action("_PathEditAction_DeleteNodes", "deleteSelectedNodes"),
             action("_PathEditAction_MakeCorner", "makeSelectedNodesCorner"),
             action("_PathEditAction_MakeSmooth", "makeSelectedNodesSmooth") };
}

QVariantList
ECPathObjectEditSingleObjectToolsModeAdaptor::customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
    ECDocumentCanvasView*) const
{
    // The path's own values (fill rule and the like) while no node is selected; buttons that
    // enter a mode (this one among them) have no place inside a mode.
    QVariantList list;
    if (!m_path)
        return list;
    for (const QVariant& entry : m_path->propertyEditDictionaries()) {
        const QVariantMap map = entry.toMap();
        if (map.contains(QStringLiteral("PlaceholderType"))
            || map.value(QStringLiteral("PropertyEditorClassName")).toString()
                == QLatin1String("EnterSingleObjectsToolsModeValueEditor"))
            continue;
        list << entry;
    }
    return list;
}

QList<QObject*> ECPathObjectEditSingleObjectToolsModeAdaptor::
    objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(ECDocumentCanvasView*) const
{
    if (!m_path)
        return {};
    return { m_path.data() };
}

// MARK: geometry

QTransform ECPathObjectEditSingleObjectToolsModeAdaptor::pathToView() const
{
    // Without a path, canvas or container the result is the identity, which can be inverted:
    // viewToPath then returns the view point unchanged instead of reporting a failure.
    if (!m_path || !m_canvas || !m_path->objectsContainer())
        return {};
    // QTransform applies the left factor first: path to object, then object to view. Swapping the
    // factors would give wrong positions as soon as either one scales or rotates.
    return m_path->pathToObject() * ECFillToolsModeGeometry::objectToView(m_path, m_canvas);
}

QPointF ECPathObjectEditSingleObjectToolsModeAdaptor::viewToPath(const QPointF& viewPoint) const
{
    // A transform that cannot be inverted, such as one that scales a side to zero, yields the
    // origin, which a caller cannot tell from a real point there. appendNodeAtViewPoint inverts
    // for itself for that reason.
    bool invertible = false;
    const QTransform inverse = pathToView().inverted(&invertible);
    return invertible ? inverse.map(viewPoint) : QPointF();
}

QPointF ECPathObjectEditSingleObjectToolsModeAdaptor::pathPointInView(const QPointF& pathPoint) const
{
    return pathToView().map(pathPoint);
}

QPointF ECPathObjectEditSingleObjectToolsModeAdaptor::nodeInView(int index) const
{
    if (!m_path || index < 0 || index >= m_path->elementCount())
        return {};
    return pathPointInView(m_path->pathElements().at(index).point);
}

int ECPathObjectEditSingleObjectToolsModeAdaptor::nodeAtViewPoint(const QPointF& point) const
{
    if (!m_path)
        return -1;
    const QList<ECPathElement> elements = m_path->pathElements();
    const QTransform toView = pathToView();
    int found = -1;
    double best = nodeHitDistance;
    for (int i = 0; i < elements.size(); ++i) {
        if (elements.at(i).type == ECPathElement::Close)
            continue;
        const double d = QLineF(toView.map(elements.at(i).point), point).length();
        // Starting from the hit distance makes it the limit as well: exactly 6 still hits. At
        // equal distance the later node wins, so of two nodes at the same spot the one painted on
        // top is found.
        if (d <= best) {
            best = d;
            found = i;
        }
    }
    return found;
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::controlAtViewPoint(const QPointF& point, int* element,
                                                                      int* which) const
{
    if (!m_path)
        return false;
    const QList<ECPathElement> elements = m_path->pathElements();
    const QTransform toView = pathToView();
    double best = nodeHitDistance;
    bool found = false;
    const auto consider = [&](int index, int control) {
        const ECPathElement& e = elements.at(index);
        const QPointF p = toView.map(control == 1 ? e.control1 : e.control2);
        const double d = QLineF(p, point).length();
        if (d <= best) {
            best = d;
            found = true;
            *element = index;
            *which = control;
        }
    };
    // Only the controls of selected nodes can be hit, the same ones paintOverlay draws. A node's
    // incoming control is control2 of its own element and its outgoing one is control1 of the next
    // element, so node 2 may answer with element 2, control 2 or with element 3, control 1.
    for (int node : m_selected) {
        if (node >= elements.size())
            continue;
        if (elements.at(node).type == ECPathElement::CurveTo)
            consider(node, 2);
        if (node + 1 < elements.size() && elements.at(node + 1).type == ECPathElement::CurveTo)
            consider(node + 1, 1);
    }
    return found;
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::segmentAtViewPoint(const QPointF& point, int* element,
                                                                      double* t) const
{
    if (!m_path)
        return false;
    const QList<ECPathElement> elements = m_path->pathElements();
    const QTransform toView = pathToView();
    double best = segmentHitDistance;
    bool found = false;
    for (int i = 1; i < elements.size(); ++i) {
        const ECPathElement& e = elements.at(i);
        QPointF start;
        if (!segmentStart(elements, i, &start))
            continue;
        const QPointF end = e.type == ECPathElement::Close ? runStart(elements, i) : e.point;
        const bool curve = e.type == ECPathElement::CurveTo;
        // Sampled, then refined around the best sample.
        constexpr int samples = 64;
        // Measures in the view, so that the limit means the same at every zoom, while s stays the
        // parameter that insertNodeInSegment expects as t.
        const auto at = [&](double s) {
            return toView.map(curve ? bezierPoint(start, e.control1, e.control2, end, s) : start + (end - start) * s);
        };
        double bestS = 0, bestD = std::numeric_limits<double>::max();
        for (int k = 0; k <= samples; ++k) {
            const double s = double(k) / samples;
            const double d = QLineF(at(s), point).length();
            if (d < bestD) {
                bestD = d;
                bestS = s;
            }
        }
        // The nearest point is looked for within one sample step on either side of the best
        // sample, cut off at the ends of the segment.
        double lo = std::max(0.0, bestS - 1.0 / samples), hi = std::min(1.0, bestS + 1.0 / samples);
        // Each round drops the third of the range next to the farther probe. Twenty rounds shrink
        // a range of 2/64 to about 0.00001, far finer than a click can aim.
        for (int k = 0; k < 20; ++k) {
            const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
            if (QLineF(at(a), point).length() < QLineF(at(b), point).length())
                hi = b;
            else
                lo = a;
        }
        bestS = (lo + hi) / 2;
        bestD = QLineF(at(bestS), point).length();
        // The ends are left out, since a node inserted there would lie on an existing one. The
        // outputs are written only on a hit, and a later segment at the same distance replaces an
        // earlier one.
        if (bestD <= best && bestS > 1e-3 && bestS < 1 - 1e-3) {
            best = bestD;
            found = true;
            *element = i;
            *t = bestS;
        }
    }
    return found;
}

// MARK: editing

void ECPathObjectEditSingleObjectToolsModeAdaptor::storeElements(const QList<ECPathElement>& elements)
{
    // Inserting, appending and dragging hand over the complete list here, so the path changes in
    // one assignment and not element by element.
    if (m_path)
        m_path->setPathElementsData(dataOf(elements));
}

void ECPathObjectEditSingleObjectToolsModeAdaptor::beginUndoGroup()
{
    // The flag lets only one group be open at a time. Without an undo manager it stays false, so
    // the matching endUndoGroup does nothing either.
    if (m_groupOpen || !m_path || !m_path->objectsContainer() || !m_path->objectsContainer()->undoManager())
        return;
    ECUndo::beginGroup(m_path->objectsContainer()->undoManager(), localized(QStringLiteral("_CanvasUndo_EditPath")));
    m_groupOpen = true;
}

void ECPathObjectEditSingleObjectToolsModeAdaptor::endUndoGroup()
{
    if (!m_groupOpen)
        return;
    // Cleared before the path is looked at, so the flag does not stay set when the path has gone
    // in the meantime.
    m_groupOpen = false;
    if (m_path && m_path->objectsContainer() && m_path->objectsContainer()->undoManager())
        ECUndo::endGroup(m_path->objectsContainer()->undoManager());
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::insertNodeInSegment(int index, double t)
{
    // Written as a negated range so that a NaN is refused along with 0, 1 and anything outside.
    if (!m_path || !(t > 0 && t < 1))
        return false;
    QList<ECPathElement> elements = m_path->pathElements();
    QPointF start;
    if (!segmentStart(elements, index, &start))
        return false;
    const ECPathElement e = elements.at(index);
    ECPathElement inserted;
    inserted.type = ECPathElement::LineTo;
    if (e.type == ECPathElement::CurveTo) {
        // De Casteljau: the curve becomes two that draw the same.
        const QPointF p01 = start + (e.control1 - start) * t;
        // Example with t = 0.5, start (0,0), controls (0,8) and (8,8), end (8,0): p01 is (0,4),
        // p12 (4,8), p23 (8,4), p012 (2,6), p123 (6,6) and the split point (4,6).
        const QPointF p12 = e.control1 + (e.control2 - e.control1) * t;
        const QPointF p23 = e.control2 + (e.point - e.control2) * t;
        const QPointF p012 = p01 + (p12 - p01) * t;
        const QPointF p123 = p12 + (p23 - p12) * t;
        const QPointF split = p012 + (p123 - p012) * t;
        // The new element takes the first half and the old one keeps its end point and becomes the
        // second half. p012, the split point and p123 lie on one line, which is why the new node
        // is smooth.
        inserted.type = ECPathElement::CurveTo;
        inserted.control1 = p01;
        inserted.control2 = p012;
        inserted.point = split;
        inserted.nodeType = ECPathElement::Smooth;
        elements[index].control1 = p123;
        elements[index].control2 = p23;
    } else {
        // On a close the new node goes in before it, and the close then draws from the new node.
        // With the last node at (0,10), the run's start at (0,0) and t = 0.25, the node lands at
        // (0,7.5).
        const QPointF end = e.type == ECPathElement::Close ? runStart(elements, index) : e.point;
        inserted.point = start + (end - start) * t;
    }
    elements.insert(index, inserted);
    storeElements(elements);
    // Set directly because the same index may have been selected before: it now means a different
    // node, and observers must be told even though the number is equal.
    m_selected = { index };
    selectionDidChange();
    return true;
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::appendNodeAtViewPoint(const QPointF& viewPoint)
{
    // The inverse is checked before anything is touched, so a click that cannot be mapped leaves
    // the path and the pending start as they were.
    bool invertible = false;
    const QTransform toPath = pathToView().inverted(&invertible);
    if (!m_path || !invertible)
        return false;
    QList<ECPathElement> elements = m_path->pathElements();
    const QPointF point = toPath.map(viewPoint);
    if (nodeCount(elements) == 0 && !m_pendingStart) {
        // A path holds no lone node: the first click is kept here, shown, and becomes the
        // path's start with the second.
        m_pendingStart = point;
        m_selected.clear();
        selectionDidChange();
        return true;
    }
    if (m_pendingStart) {
        ECPathElement start;
        start.type = ECPathElement::MoveTo;
        start.point = *m_pendingStart;
        // The list starts afresh with the remembered point as its MoveTo, and the new point
        // follows as a LineTo, so the path receives both nodes in a single store.
        elements = { start };
        m_pendingStart.reset();
    }
    ECPathElement added;
    added.type = ECPathElement::LineTo;
    added.point = point;
    elements.append(added);
    storeElements(elements);
    m_selected = { m_path->elementCount() - 1 };
    selectionDidChange();
    return true;
}

void ECPathObjectEditSingleObjectToolsModeAdaptor::deleteSelectedNodes()
{
    if (!m_path || m_selected.isEmpty())
        return;
    // Works on a copy and empties the selection first, so that the handler for path changes finds
    // nothing to prune during the removals. Observers hear of the selection once, at the end.
    const QList<int> nodes = m_selected;
    m_selected.clear();
    // From the back, so that the earlier indices stay valid; one step for all.
    beginUndoGroup();
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        m_path->removeNodeAtIndex(*it);
    endUndoGroup();
    selectionDidChange();
}

void ECPathObjectEditSingleObjectToolsModeAdaptor::makeSelectedNodesCorner()
{
    if (!m_path)
        return;
    // One group around the loop makes the change of several nodes a single undo step; the
    // selection stays as it is.
    beginUndoGroup();
    for (int node : m_selected)
        m_path->setNodeTypeAtIndex(node, ECPathElement::Corner);
    endUndoGroup();
}

void ECPathObjectEditSingleObjectToolsModeAdaptor::makeSelectedNodesSmooth()
{
    if (!m_path)
        return;
    beginUndoGroup();
    for (int node : m_selected)
        m_path->setNodeTypeAtIndex(node, ECPathElement::Smooth);
    endUndoGroup();
}

// MARK: events

bool ECPathObjectEditSingleObjectToolsModeAdaptor::mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    // Without a path a left press still counts as handled, while other buttons are left to the
    // canvas.
    if (!m_path || event->button() != Qt::LeftButton)
        return event->button() == Qt::LeftButton;
    const QPointF point = event->position();
    const QString tool = canvas->currentTool() ? canvas->currentTool()->identifier() : QStringLiteral("select");
    const int node = nodeAtViewPoint(point);
    if (tool == QLatin1String("deleteNode")) {
        if (node >= 0) {
            // The node under the mouse replaces the selection before the shared delete runs, so
            // other selected nodes are not deleted with it. A miss changes nothing.
            m_selected = { node };
            deleteSelectedNodes();
        }
        return true;
    }
    if (tool == QLatin1String("addNode")) {
        int element = -1;
        double t = 0;
        // With fewer than two nodes there is no segment to split, so a click adds to the path.
        // From two nodes on, a click must hit a segment to insert a node; one beside the path does
        // nothing, and one on a node selects it.
        if (node < 0 && nodeCount(m_path->pathElements()) < 2)
            appendNodeAtViewPoint(point);
        else if (node < 0 && segmentAtViewPoint(point, &element, &t))
            insertNodeInSegment(element, t);
        else if (node >= 0)
            setSelectedNodeIndexes({ node });
        return true;
    }
    // Select tool.
    int element = -1, which = 0;
    // Nodes come before controls: a control lying on a node within reach cannot be grabbed, and
    // the press goes to the node.
    if (node < 0 && controlAtViewPoint(point, &element, &which)) {
        m_drag = Drag::Control;
        m_controlElement = element;
        m_controlWhich = which;
    } else if (node >= 0) {
        // A double click switches between smooth and corner and returns before a drag is set up.
        if (event->type() == QEvent::MouseButtonDblClick) {
            const ECPathElement::NodeType type = m_path->pathElements().at(node).nodeType == ECPathElement::Smooth
                ? ECPathElement::Corner
                : ECPathElement::Smooth;
            m_path->setNodeTypeAtIndex(node, type);
            setSelectedNodeIndexes({ node });
            return true;
        }
        if (event->modifiers() & Qt::ShiftModifier) {
            QList<int> selection = m_selected;
            if (selection.contains(node))
                selection.removeAll(node);
            else
                selection.append(node);
            setSelectedNodeIndexes(selection);
            // Shift on a selected node took it out of the selection, so there is nothing to drag.
            // If shift added the node, the press goes on and can move the whole selection.
            if (!m_selected.contains(node))
                return true;
        } else if (!m_selected.contains(node)) {
            // Only a node outside the selection replaces it. Pressing one that is already selected
            // keeps the others, so that several nodes can be dragged together.
            setSelectedNodeIndexes({ node });
        }
        m_drag = Drag::Nodes;
    } else {
        setSelectedNodeIndexes({});
        return true;
    }
    // Each later step of the drag is computed from this point and these elements, and handleEscape
    // puts the same elements back.
    m_pressPath = viewToPath(point);
    m_startElements = m_path->pathElements();
    m_dragMoved = false;
    return true;
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (m_drag == Drag::None || !m_path)
        return false;
    // The undo group opens with the first movement and not with the press, so a plain click leaves
    // no undo step.
    if (!m_dragMoved) {
        m_dragMoved = true;
        beginUndoGroup();
        canvas->setUserIsCurrentlyModifyingObjects(true);
    }
    // The whole way since the press is applied to the saved elements, not to the last step's
    // result. A drag from x = 10 over 12 to 15 in path units moves a node by 5, not by 2 + 5.
    const QPointF delta = viewToPath(event->position()) - m_pressPath;
    QList<ECPathElement> elements = m_startElements;
    if (m_drag == Drag::Nodes) {
        for (int node : m_selected) {
            if (node >= elements.size())
                continue;
            elements[node].point += delta;
            // Both controls of a node travel with it, so its handles keep their direction and
            // length. When neighbouring nodes are both selected, each control still moves once,
            // because it belongs to just one of them.
            if (elements[node].type == ECPathElement::CurveTo)
                elements[node].control2 += delta;
            if (node + 1 < elements.size() && elements.at(node + 1).type == ECPathElement::CurveTo)
                elements[node + 1].control1 += delta;
        }
    } else if (m_controlElement >= 0 && m_controlElement < elements.size()) {
        ECPathElement& e = elements[m_controlElement];
        // Control 2 belongs to this element's node, control 1 to the previous node.
        const int nodeIndex = m_controlWhich == 2 ? m_controlElement : m_controlElement - 1;
        QPointF& moved = m_controlWhich == 2 ? e.control2 : e.control1;
        moved += delta;
        if (nodeIndex >= 0 && elements.at(nodeIndex).nodeType == ECPathElement::Smooth) {
            // A smooth node turns its other control with it, keeping that one's length.
            const QPointF node = elements.at(nodeIndex).point;
            QPointF* other = nullptr;
            if (m_controlWhich == 2 && nodeIndex + 1 < elements.size()
                && elements.at(nodeIndex + 1).type == ECPathElement::CurveTo)
                other = &elements[nodeIndex + 1].control1;
            else if (m_controlWhich == 1 && elements.at(nodeIndex).type == ECPathElement::CurveTo)
                other = &elements[nodeIndex].control2;
            // Example: the node is at (10,10) and its control was dragged to (10,4), so away is
            // (0,6). If the other control is 3 from the node, it goes to (10,13), on the opposite
            // side at its old distance.
            const QPointF away = node - (m_controlWhich == 2 ? e.control2 : e.control1);
            const double length = std::hypot(away.x(), away.y());
            // A control lying on its node gives no direction, and dividing by its length would
            // fail; the other control then stays where it is.
            if (other && length > 1e-9) {
                const QPointF otherVector = *other - node;
                const double otherLength = std::hypot(otherVector.x(), otherVector.y());
                *other = node + away / length * otherLength;
            }
        }
    }
    storeElements(elements);
    return true;
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    (void)event;
    if (m_drag == Drag::None)
        return true;
    finishDrag();
    canvas->setUserIsCurrentlyModifyingObjects(false);
    return true;
}

// Shared end of a drag for release, Escape and the end of the mode. It forgets the saved elements,
// so whoever still needs them must copy them first.
void ECPathObjectEditSingleObjectToolsModeAdaptor::finishDrag()
{
    m_drag = Drag::None;
    m_controlElement = -1;
    m_startElements.clear();
    m_dragMoved = false;
    endUndoGroup();
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::keyPress(ECDocumentCanvasView* canvas, QKeyEvent* event)
{
    (void)canvas;
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !m_selected.isEmpty()) {
        deleteSelectedNodes();
        return true;
    }
    return false;
}

bool ECPathObjectEditSingleObjectToolsModeAdaptor::handleEscape(ECDocumentCanvasView* canvas)
{
    if (m_drag != Drag::None) {
        // A drag in progress is taken back.
        const QList<ECPathElement> start = m_startElements;
        // Both values are taken before finishDrag clears them. If the mouse never moved, the path
        // was not changed and nothing needs to be stored.
        const bool moved = m_dragMoved;
        finishDrag();
        if (moved)
            storeElements(start);
        canvas->setUserIsCurrentlyModifyingObjects(false);
        return true;
    }
    // Escape works in stages: it ends a drag first, the next one clears the selection, and only
    // then does false leave the key to the canvas.
    if (!m_selected.isEmpty()) {
        setSelectedNodeIndexes({});
        return true;
    }
    return false;
}

void ECPathObjectEditSingleObjectToolsModeAdaptor::modeWillEnd(ECDocumentCanvasView* canvas)
{
    if (m_drag != Drag::None)
        finishDrag();
    (void)canvas;
}

void ECPathObjectEditSingleObjectToolsModeAdaptor::paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter)
{
    (void)canvas;
    if (!m_path)
        return;
    const QTransform toView = pathToView();
    const QList<ECPathElement> elements = m_path->pathElements();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // A wide, light line under the thin blue one leaves a rim of one unit on each side, so the
    // outline stands out from artwork of a similar colour.
    painter->setPen(QPen(QColor(255, 255, 255, 200), 3));
    const QPainterPath outline = toView.map(ECPathObject::painterPathFromElements(elements, m_path->windingFill()));
    painter->drawPath(outline);
    painter->setPen(QPen(editColor(), 1));
    painter->drawPath(outline);
    // Control points of the selected nodes.
    painter->setPen(QPen(editColor(), 1));
    // Handles are drawn before the nodes, so a node covers a control at the same place, in line
    // with mousePress, where the node wins too.
    for (int node : m_selected) {
        if (node >= elements.size())
            continue;
        // Points are mapped first and the marks drawn in view units, so handles and nodes keep
        // their size at any zoom.
        const QPointF n = toView.map(elements.at(node).point);
        QList<QPointF> controls;
        if (elements.at(node).type == ECPathElement::CurveTo)
            controls << toView.map(elements.at(node).control2);
        if (node + 1 < elements.size() && elements.at(node + 1).type == ECPathElement::CurveTo)
            controls << toView.map(elements.at(node + 1).control1);
        for (const QPointF& c : controls) {
            painter->setBrush(Qt::NoBrush);
            painter->drawLine(n, c);
            painter->setBrush(Qt::white);
            painter->drawEllipse(c, 3.5, 3.5);
        }
    }
    for (int i = 0; i < elements.size(); ++i) {
        if (elements.at(i).type == ECPathElement::Close)
            continue;
        const QPointF n = toView.map(elements.at(i).point);
        const bool selected = m_selected.contains(i);
        painter->setPen(QPen(editColor(), 1));
        painter->setBrush(selected ? editColor() : QColor(Qt::white));
        const QRectF square(n.x() - nodeSize / 2, n.y() - nodeSize / 2, nodeSize, nodeSize);
        // The shape shows the node type, a circle for smooth and a square for corner, and the fill
        // shows the selection.
        if (elements.at(i).nodeType == ECPathElement::Smooth)
            painter->drawEllipse(square);
        else
            painter->drawRect(square);
    }
    // The first click on an empty path is not part of the path yet, so the loop above cannot show
    // it.
    if (m_pendingStart && elements.isEmpty()) {
        const QPointF n = toView.map(*m_pendingStart);
        painter->setPen(QPen(editColor(), 1));
        painter->setBrush(editColor());
        painter->drawRect(QRectF(n.x() - nodeSize / 2, n.y() - nodeSize / 2, nodeSize, nodeSize));
    }
}
