// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/filters/ECFillWithFreeformGradientFilter.h"
#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/filters/ECFreeformGradientPoint.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTransform>

class ECDocumentCanvasView;
class ECDocumentCanvasViewSingleObjectTool;

/*
 * Tool mode 3: the points and lines of a freeform gradient fill. The selection is a set of
 * geometries and a set of points of those geometries ("selectedHandles" announces either
 * changing). Tools: "select" (a point selects it and its geometry, a line's body the
 * geometry, Shift adds; dragging moves the selected points, one undo step per drag),
 * "addPoint" (a point coloured as the gradient is there) and "addLine" (clicks add points
 * to one new line; Return or Escape ends it). The selected points' colour and spread are
 * handed to the panel's editor.
 */
class ECFreeformGradientSingleObjectToolsModeAdaptor : public QObject,
                                                       public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> selectedHandles READ selectedHandles)
    Q_PROPERTY(
        QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas READ customPropertyEditDictionary)

public:
    // nullptr unless the subject is a freeform gradient fill that belongs to an object.
    static ECFreeformGradientSingleObjectToolsModeAdaptor* adaptorForSubject(ECDocumentCanvasView* canvas,
                                                                             QObject* subject);
    ECFreeformGradientSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas,
                                                   ECFillWithFreeformGradientFilter* filter);
    ~ECFreeformGradientSingleObjectToolsModeAdaptor() override;

    ECFillWithFreeformGradientFilter* filter() const { return m_filter.data(); }
    ECFreeformGradient* gradient() const;

    // The selected geometries, then the selected points (gradient order).
    QList<QObject*> selectedHandles() const;
    QList<ECFreeformGradientGeometry*> selectedGeometriesFromHandles() const;
    QList<ECFreeformGradientPoint*> selectedSubGeometriesFromHandles() const;
    // The points of the selected geometries, in gradient then point order.
    QList<ECFreeformGradientPoint*> allSubGeometriesFromSelectedGeometries() const;
    // Points outside the given geometries (or not in the gradient) are dropped.
    void setSelectedGeometries(const QList<ECFreeformGradientGeometry*>& geometries,
                               const QList<ECFreeformGradientPoint*>& subGeometries);
    // One undo step each.
    Q_INVOKABLE void removeSelectedGeometries(bool flag = true);
    Q_INVOKABLE void removeSelectedSubGeometries();

    QPointF unitToView(const QPointF& unit) const;
    QPointF viewToUnit(const QPointF& view) const;

    // ECDocumentCanvasViewSingleObjectToolsModeProtocol
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override;
    QList<ECDocumentCanvasViewSingleObjectTool*> availableTools() const override { return m_tools; }
    QString toolIdentifierToSelectFirst() const override { return QStringLiteral("select"); }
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
    void currentToolDidChange(ECDocumentCanvasView* canvas, ECDocumentCanvasViewSingleObjectTool* tool) override;
    void modeWillEnd(ECDocumentCanvasView* canvas) override;

signals:
    void valueChanged(const QString& key);

private:
    QTransform objectToView() const;
    QRectF fillBounds() const;
    ECFreeformGradientPoint* pointAtViewPoint(const QPointF& view, ECFreeformGradientGeometry** geometry) const;
    ECFreeformGradientGeometry* lineAtViewPoint(const QPointF& view) const;
    // Drops what left the gradient; announces a change.
    void pruneSelection();
    void selectionDidChange();
    void finishDrag();
    void endLine();

    QPointer<ECDocumentCanvasView> m_canvas;
    QPointer<ECFillWithFreeformGradientFilter> m_filter;
    QPointer<ECFreeformGradient> m_gradient;
    QList<QPointer<ECFreeformGradientGeometry>> m_selectedGeometries;
    QList<QPointer<ECFreeformGradientPoint>> m_selectedPoints;
    QList<ECDocumentCanvasViewSingleObjectTool*> m_tools;
    QPointer<ECFreeformGradientGeometry> m_newLine;
    bool m_dragging = false;
    bool m_dragMoved = false;
    bool m_groupOpen = false;
    QPointF m_pressUnit;
    QList<QPointF> m_startPositions;
};
