// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/filters/effects/ECPathStrokesBrushPoint.h"
#include "core/filters/effects/ECPathStrokesBrushSegment.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

#include "propertyeditor/PropertyEditorView.h"
#include <QScrollArea>

// The brush pattern on its baseline, the selected stroke highlighted and its points as
// draggable handles. The pattern is one unit; it is drawn at a fixed scale of view points per
// unit, left-aligned with the padding and centred vertically when it fits.
class EditPathStrokesBrushSheetEditView : public QWidget {
    Q_OBJECT
public:
    static constexpr double PointsPerUnit = 240.0;
    static constexpr int Padding = 16;
    static constexpr int HandleSize = 12;
    // How far right of the rightmost point a new point goes, in view points.
    static constexpr double NewPointOffset = 20.0;

    explicit EditPathStrokesBrushSheetEditView(QWidget* parent = nullptr);
    ~EditPathStrokesBrushSheetEditView() override;

    // The scroll area it lives in; its viewport gives the content size it fills.
    void setEnclosingScrollArea(QScrollArea* scrollArea);
    void setPointPropertyEditorView(PropertyEditorView* view) { m_pointPropertyEditorView = view; }
    PropertyEditorView* pointPropertyEditorView() const { return m_pointPropertyEditorView; }

    ECPathStrokesBrush* currentBrush() const { return m_currentBrush; }
    void setCurrentBrush(ECPathStrokesBrush* brush);
    ECPathStrokesBrushSegment* currentSegment() const { return m_currentSegment; }
    // Selects the segment's first point.
    void setCurrentSegment(ECPathStrokesBrushSegment* segment);
    ECPathStrokesBrushPoint* currentPoint() const { return m_currentPoint; }
    void setCurrentPoint(ECPathStrokesBrushPoint* point);

    // Answers the new point, or nullptr (nothing selected, or the segment is full).
    ECPathStrokesBrushPoint* addPoint();
    // Answers whether a point was removed; the core keeps two points and a refusal beeps.
    bool removePoint();

    QPointF translationForBrushPath() const { return m_translation; }
    // The handle of a point, in view coordinates.
    QRectF rectForPoint(const ECPathStrokesBrushPoint* point) const;
    // Unit coordinates to view coordinates and back.
    QPointF viewPointForPatternPoint(const QPointF& unitPoint) const;
    QPointF patternPointForViewPoint(const QPointF& viewPoint) const;
    // The pattern's bounds in view points, before translation (the zero rect when flat).
    QRectF scaledPatternBounds() const;

    bool mouseIsDown() const { return m_mouseIsDown; }
    void updateFrameAndDrawing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPointEditor();
    void brushDidChange();

    QPointer<ECPathStrokesBrush> m_currentBrush;
    QPointer<ECPathStrokesBrushSegment> m_currentSegment;
    QPointer<ECPathStrokesBrushPoint> m_currentPoint;
    QPointer<ECPathStrokesBrushPoint> m_mouseDownPoint;
    QPointer<PropertyEditorView> m_pointPropertyEditorView;
    QPointer<QScrollArea> m_scrollArea;
    // Watched through a pointer of its own: the scroll area may be part way through its
    // destruction (no longer a scroll area) when this view goes with it.
    QPointer<QWidget> m_scrollViewport;
    NotificationCenter::Token m_brushObservation;
    QPointF m_translation;
    QPointF m_mouseDownPosition;
    bool m_mouseIsDown = false;
};
