// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditPathStrokesBrushSheetEditView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/Beep.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

// Shows a brush pattern at a fixed scale and lets the user select, drag, add and remove the points
// of one of its segments. Edits go straight to the core point or segment; the brush's change
// notification then comes back to brushDidChange, which refreshes the point's value editors and
// repaints. Painting, hit testing and dragging share m_translation, which updateFrameAndDrawing
// computes from the pattern's bounds and the viewport's size. While the left button is held that
// layout is frozen, so a handle does not slide away from the pointer.
EditPathStrokesBrushSheetEditView::EditPathStrokesBrushSheetEditView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editView"));
    updateFrameAndDrawing();
}

EditPathStrokesBrushSheetEditView::~EditPathStrokesBrushSheetEditView()
{
    // The observer's callback captures this view, so it has to end before the view does.
    m_brushObservation.release();
    if (m_scrollViewport)
        m_scrollViewport->removeEventFilter(this);
}

void EditPathStrokesBrushSheetEditView::setEnclosingScrollArea(QScrollArea* scrollArea)
{
    // The old viewport is let go first, so only the current scroll area's resizes cause a layout.
    // With nullptr the view falls back to its own size.
    if (m_scrollViewport)
        m_scrollViewport->removeEventFilter(this);
    m_scrollArea = scrollArea;
    m_scrollViewport = scrollArea ? scrollArea->viewport() : nullptr;
    if (m_scrollViewport)
        m_scrollViewport->installEventFilter(this);
    updateFrameAndDrawing();
}

bool EditPathStrokesBrushSheetEditView::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only watched, not consumed: the viewport still handles it itself.
    if (event->type() == QEvent::Resize && watched == m_scrollViewport && m_scrollArea)
        updateFrameAndDrawing();
    return QWidget::eventFilter(watched, event);
}

void EditPathStrokesBrushSheetEditView::setCurrentBrush(ECPathStrokesBrush* brush)
{
    // The observation is bound to one brush, so it is renewed with each new one; a null brush
    // leaves none. The current segment and point are not touched here.
    m_brushObservation.release();
    m_currentBrush = brush;
    if (brush)
        m_brushObservation = NotificationCenter::defaultCenter().addObserver(
            ECPathBrushChangedNotificationName, brush, [this](const Notification&) { brushDidChange(); }, this);
    updateFrameAndDrawing();
}

// Runs on every change of the brush, drag steps included. The editors are refreshed only if they
// still show the current point, as the editor view may have been given another target.
void EditPathStrokesBrushSheetEditView::brushDidChange()
{
    // Points announce their moves only through the brush: the point's editors follow here.
    if (m_pointPropertyEditorView && m_currentPoint && m_pointPropertyEditorView->valuesTarget() == m_currentPoint)
        for (BaseValueEditor* editor : m_pointPropertyEditorView->valueEditors())
            editor->valueInTargetDidChange();
    updateFrameAndDrawing();
}

void EditPathStrokesBrushSheetEditView::setCurrentSegment(ECPathStrokesBrushSegment* segment)
{
    m_currentSegment = segment;
    m_currentPoint = nullptr;
    // Going through setCurrentPoint even with nullptr empties the point editors when the segment
    // is null or has no points.
    setCurrentPoint(segment && !segment->points().isEmpty() ? segment->points().first() : nullptr);
}

void EditPathStrokesBrushSheetEditView::setCurrentPoint(ECPathStrokesBrushPoint* point)
{
    m_currentPoint = point;
    rebuildPointEditor();
    updateFrameAndDrawing();
}

void EditPathStrokesBrushSheetEditView::rebuildPointEditor()
{
    if (!m_pointPropertyEditorView)
        return;
    // Without a point, the empty list and null target clear the editors, so none is left bound to
    // an earlier point.
    if (m_currentPoint)
        m_pointPropertyEditorView->rebuildForValueDescriptionProperties(
            m_currentPoint->customPropertyEditDictionaries(), m_currentPoint, false);
    else
        m_pointPropertyEditorView->rebuildForValueDescriptionProperties({}, nullptr, false);
}

ECPathStrokesBrushPoint* EditPathStrokesBrushSheetEditView::addPoint()
{
    if (!m_currentSegment)
        return nullptr;
    ECPathStrokesBrushPoint* point = m_currentSegment->addNewPoint();
    if (!point) {
        beep();
        return nullptr;
    }
    const QList<ECPathStrokesBrushPoint*> sorted = m_currentSegment->sortedPointsByXPosition();
    if (!sorted.isEmpty()) {
        const QPointF rightmost = sorted.last()->position();
        // The offset is in view points and positions are in units: 20 / 240 is about 0.083. A
        // rightmost point at x = 0.5 gives 0.583; one at 0.95 gives 1.033, beyond the unit, and
        // the new point stays where the core put it.
        const double x = rightmost.x() + NewPointOffset / PointsPerUnit;
        // Past the unit's end the core's own place is the better one.
        if (x <= 1.0)
            point->setPosition(QPointF(x, rightmost.y()));
    }
    setCurrentPoint(point);
    return point;
}

bool EditPathStrokesBrushSheetEditView::removePoint()
{
    if (!m_currentSegment || !m_currentPoint)
        return false;
    // A refusal keeps the selection as it was. After a removal no point is selected, so a second
    // call returns false without a beep until another is picked.
    if (!m_currentSegment->removePoint(m_currentPoint)) {
        beep();
        return false;
    }
    setCurrentPoint(nullptr);
    return true;
}

QRectF EditPathStrokesBrushSheetEditView::scaledPatternBounds() const
{
    if (!m_currentBrush)
        return {};
    const QRectF unit = m_currentBrush->brushPatternBounds();
    // Flat or missing patterns give an empty rect, which updateFrameAndDrawing lays out as zero
    // width and height.
    if (unit.width() <= 0 || unit.height() <= 0)
        return {};
    return QRectF(unit.topLeft() * PointsPerUnit, unit.size() * PointsPerUnit);
}

QPointF EditPathStrokesBrushSheetEditView::viewPointForPatternPoint(const QPointF& unitPoint) const
{
    // Must stay the exact inverse of patternPointForViewPoint, or a dragged handle would part from
    // the pointer. With a translation of (16, 100), unit (0.5, 0) maps to (136, 100), and (136 -
    // 16) / 240 gives 0.5 again.
    return unitPoint * PointsPerUnit + m_translation;
}

QPointF EditPathStrokesBrushSheetEditView::patternPointForViewPoint(const QPointF& viewPoint) const
{
    return (viewPoint - m_translation) / PointsPerUnit;
}

QRectF EditPathStrokesBrushSheetEditView::rectForPoint(const ECPathStrokesBrushPoint* point) const
{
    if (!point)
        return {};
    // Painting and hit testing both use this square, so the corners outside the drawn circle also
    // take a press.
    const QPointF centre = viewPointForPatternPoint(point->position());
    return QRectF(centre.x() - HandleSize / 2.0, centre.y() - HandleSize / 2.0, HandleSize, HandleSize);
}

void EditPathStrokesBrushSheetEditView::updateFrameAndDrawing()
{
    // A drag keeps the layout still under the pointer; the release lays out again.
    if (m_mouseIsDown) {
        update();
        return;
    }
    const QRectF pattern = scaledPatternBounds();
    const QSize content = m_scrollArea && m_scrollArea->viewport() ? m_scrollArea->viewport()->size() : size();
    // Padding counts on both sides: a 240 by 120 pattern in a 200 by 300 viewport gives a frame of
    // 272 by 300, which scrolls sideways.
    const QSize frame(std::max(content.width(), int(std::ceil(pattern.width())) + 2 * Padding),
                      std::max(content.height(), int(std::ceil(pattern.height())) + 2 * Padding));
    if (frame != size())
        resize(frame);
    // Read after the resize, so the centring uses the new height.
    const double boundsHeight = height();
    const double x = Padding - pattern.x();
    // Subtracting the pattern's own origin places its edge, not its zero point. With height 300
    // and a pattern 120 high starting at y = -60, the top lands at 90 and the baseline at 90 + 60
    // = 150.
    const double y = (pattern.height() < boundsHeight - 2 * Padding ? (boundsHeight - pattern.height()) / 2.0 : Padding)
        - pattern.y();
    m_translation = QPointF(x, y);
    update();
}

void EditPathStrokesBrushSheetEditView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    // Pattern y = 0 lies at m_translation.y(), so this is the baseline; it is drawn even without a
    // brush.
    painter.drawLine(QPointF(0, m_translation.y()), QPointF(width(), m_translation.y()));
    if (!m_currentBrush)
        return;

    QTransform toView;
    // QTransform applies the later call first: points are scaled, then moved, as in
    // viewPointForPatternPoint. The other order would scale the translation too.
    toView.translate(m_translation.x(), m_translation.y());
    toView.scale(PointsPerUnit, PointsPerUnit);
    QColor artwork = ECAppearanceHelper::sharedAppearanceHelper()->lineArtworkColor();
    QColor patternColor = artwork;
    if (m_currentSegment)
        patternColor.setAlphaF(0.5);
    painter.fillPath(toView.map(m_currentBrush->brushPattern()), patternColor);

    if (!m_currentSegment)
        return;
    // The segment's path is an open polyline: its stroke outline is the highlighted shape.
    QPainterPathStroker stroker;
    // The path is already in view points, so the width must be scaled to match.
    stroker.setWidth(m_currentBrush->strokeWidth() * PointsPerUnit);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath segment = toView.map(m_currentSegment->createPathRefForSegment());
    if (!segment.isEmpty()) {
        artwork.setAlphaF(1.0);
        painter.fillPath(stroker.createStroke(segment), artwork);
    }

    painter.setBrush(Qt::NoBrush);
    for (const ECPathStrokesBrushPoint* point : m_currentSegment->points()) {
        const QColor color
            = point == m_currentPoint ? QColor::fromRgbF(1.0f, 0.25f, 0.1f) : QColor::fromRgbF(0.2f, 0.35f, 1.0f);
        painter.setPen(QPen(color, 3));
        painter.drawEllipse(rectForPoint(point));
    }
}

void EditPathStrokesBrushSheetEditView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Set before setCurrentPoint, whose layout call then only repaints and leaves the handle under
    // the pointer.
    m_mouseIsDown = true;
    m_mouseDownPoint = nullptr;
    m_mouseDownPosition = event->position();
    if (!m_currentSegment)
        return;
    // Where handles overlap, the earlier point in the segment's order takes the press. A press
    // beside all handles keeps the current point.
    for (ECPathStrokesBrushPoint* point : m_currentSegment->points()) {
        if (rectForPoint(point).contains(m_mouseDownPosition)) {
            m_mouseDownPoint = point;
            setCurrentPoint(point);
            return;
        }
    }
}

void EditPathStrokesBrushSheetEditView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseIsDown || !m_mouseDownPoint)
        return;
    // No repaint is asked for here; it follows from the brush's notification.
    m_mouseDownPoint->setPosition(patternPointForViewPoint(event->position()));
}

void EditPathStrokesBrushSheetEditView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseIsDown)
        return;
    // A flick may come with no move in between: the release lands the point too.
    if (m_mouseDownPoint && event->position() != m_mouseDownPosition)
        m_mouseDownPoint->setPosition(patternPointForViewPoint(event->position()));
    // Cleared before the layout call, which would otherwise only repaint. A plain click never
    // moves the point, since its release position equals the press.
    m_mouseIsDown = false;
    m_mouseDownPoint = nullptr;
    updateFrameAndDrawing();
}
