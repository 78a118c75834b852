// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/model/objects/ECPathObject.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class ECDocumentCanvasView;
class ECDocumentCanvasViewSingleObjectTool;

/*
 * Tool mode 0: editing the nodes of a path object on the canvas. Tools: "select" (click a
 * node to select it, Shift-click to add it, drag selected nodes or their control points,
 * double-click toggles corner and smooth), "addNode" (click on the outline; on a path of
 * fewer than two nodes, anywhere: the click becomes the next node) and
 * "deleteNode" (click a node). Delete or Backspace removes the selected nodes. Every drag
 * and every click that changes the path is one undo step.
 */
class ECPathObjectEditSingleObjectToolsModeAdaptor : public QObject,
                                                     public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
    Q_PROPERTY(ECPathObject* pathObject READ pathObject CONSTANT)
    Q_PROPERTY(QList<int> selectedNodeIndexes READ selectedNodeIndexes WRITE setSelectedNodeIndexes)
    Q_PROPERTY(
        QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas READ customPropertyEditDictionary)

public:
    // nullptr unless the object is a path object.
    static ECPathObjectEditSingleObjectToolsModeAdaptor* adaptorForObject(ECDocumentCanvasView* canvas,
                                                                          ECBaseObject* object);
    ECPathObjectEditSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas, ECPathObject* path);
    ~ECPathObjectEditSingleObjectToolsModeAdaptor() override;

    ECPathObject* pathObject() const { return m_path.data(); }
    QList<int> selectedNodeIndexes() const { return m_selected; }
    void setSelectedNodeIndexes(const QList<int>& indexes);

    // Tool actions
    Q_INVOKABLE void deleteSelectedNodes();
    Q_INVOKABLE void makeSelectedNodesCorner();
    Q_INVOKABLE void makeSelectedNodesSmooth();
    // Splits the drawn segment ending at element index at parameter t (0..1); the new node
    // is selected. False when index is no drawn segment.
    bool insertNodeInSegment(int index, double t);
    // Adds a node at a view point after the last one: how Add Point starts a path that has
    // fewer than two nodes (no segment to split yet). The first click into an empty path is
    // held until the second one makes the first segment. The new node is selected.
    bool appendNodeAtViewPoint(const QPointF& viewPoint);

    // Where an element's node, or a control point, is in view points.
    QPointF nodeInView(int index) const;
    QPointF pathPointInView(const QPointF& pathPoint) const;

    // ECDocumentCanvasViewSingleObjectToolsModeProtocol
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override { return m_path.data(); }
    QList<ECDocumentCanvasViewSingleObjectTool*> availableTools() const override;
    QString toolIdentifierToSelectFirst() const override { return QStringLiteral("select"); }
    QVariantList availableToolActions() const override;
    QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const override;
    QList<QObject*> objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const override;
    QVariantList customPropertyEditDictionary() const
    {
        return customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(m_canvas);
    }

    bool mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool keyPress(ECDocumentCanvasView* canvas, QKeyEvent* event) override;
    bool handleEscape(ECDocumentCanvasView* canvas) override;
    void paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter) override;
    void modeWillEnd(ECDocumentCanvasView* canvas) override;

signals:
    void valueChanged(const QString& key);

private:
    enum class Drag { None, Nodes, Control };
    QTransform pathToView() const;
    QPointF viewToPath(const QPointF& viewPoint) const;
    int nodeAtViewPoint(const QPointF& point) const;
    // A control point of a selected node: element index and which control (1 or 2).
    bool controlAtViewPoint(const QPointF& point, int* element, int* which) const;
    // The drawn segment nearest to the point within the hit distance: the element ending it
    // (a close for the closing line) and the parameter.
    bool segmentAtViewPoint(const QPointF& point, int* element, double* t) const;
    void storeElements(const QList<ECPathElement>& elements);
    void beginUndoGroup();
    void endUndoGroup();
    void finishDrag();
    void selectionDidChange();

    QPointer<ECDocumentCanvasView> m_canvas;
    QPointer<ECPathObject> m_path;
    QList<ECDocumentCanvasViewSingleObjectTool*> m_tools;
    QList<int> m_selected;
    Drag m_drag = Drag::None;
    QPointF m_pressPath; // press point in path coordinates
    QList<ECPathElement> m_startElements;
    int m_controlElement = -1;
    int m_controlWhich = 0;
    bool m_dragMoved = false;
    bool m_groupOpen = false;
    // The first node clicked into an empty path, until the second makes a segment.
    std::optional<QPointF> m_pendingStart;
};
