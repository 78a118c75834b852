// SPDX-License-Identifier: GPL-3.0-or-later
// Rulers in the document's unit and the active artboard's ruler guides.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/support/ECMeasurementUnits.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Distance, in view points, within which a press grabs a guide.
constexpr double guideHitDistance = 4.0;
// Labelled ticks are at least this far apart on screen.
constexpr double minimumLabelSpacing = 56.0;

QColor rulerBackground() { return QColor(0xF4, 0xF4, 0xF5); }
QColor rulerInk() { return QColor(0x55, 0x57, 0x5C); }
QColor rulerEdge() { return QColor(0xB8, 0xBA, 0xBF); }

// The labelled step in units: 1, 2 or 5 times a power of ten, the smallest that leaves room.
double labelStepInUnits(double pixelsPerUnit)
{
    if (!(pixelsPerUnit > 0))
        return 1;
    const double minimum = minimumLabelSpacing / pixelsPerUnit;
    const double power = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (m * power >= minimum)
            return m * power;
    }
    return 10 * power;
}

QString labelForValue(double value, double step)
{
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(value, 'f', std::max(0, decimals));
}

} // namespace

bool ECDocumentCanvasView::showsRulers() const
{
    ECObjectsContainer* container = activeObjectsContainer();
    return container && container->showRulers() && objectsContainerLayerForObjectsContainer(container);
}

QRectF ECDocumentCanvasView::horizontalRulerRect() const
{
    const QRectF view = viewportRect();
    return QRectF(view.left() + rulerThickness, view.top(), std::max(0.0, view.width() - rulerThickness), rulerThickness);
}

QRectF ECDocumentCanvasView::verticalRulerRect() const
{
    const QRectF view = viewportRect();
    return QRectF(view.left(), view.top() + rulerThickness, rulerThickness, std::max(0.0, view.height() - rulerThickness));
}

double ECDocumentCanvasView::guidePositionForViewPoint(const QPointF& point) const
{
    const QPointF inContainer = convertPointFromViewToObjectsContainer(point, m_drag.container);
    return m_drag.guideIsHorizontal ? inContainer.y() : inContainer.x();
}

bool ECDocumentCanvasView::guideDropRemoves(const QPointF& point) const
{
    // Back onto its ruler, or out of the view.
    const QRectF view = viewportRect();
    if (!view.contains(point))
        return true;
    return m_drag.guideIsHorizontal ? point.y() < rulerThickness && showsRulers() : point.x() < rulerThickness && showsRulers();
}

ECObjectsContainerRulerGuide* ECDocumentCanvasView::guideAtViewPoint(const QPointF& point) const
{
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container || !container->showRulerGuides())
        return nullptr;
    const QPointF p = convertPointFromViewToObjectsContainer(point, container);
    ECObjectsContainerRulerGuide* found = nullptr;
    double best = guideHitDistance / m_zoom;
    for (ECObjectsContainerRulerGuide* guide : container->rulerGuides()) {
        const double d = std::abs((guide->isHorizontal() ? p.y() : p.x()) - guide->position());
        if (d <= best) {
            best = d;
            found = guide;
        }
    }
    return found;
}

bool ECDocumentCanvasView::rulersMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF point = event->position();
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container)
        return false;
    DragState drag;
    drag.kind = DragKind::Guide;
    drag.container = container;
    drag.pressPoint = point;
    drag.lastPoint = point;
    if (showsRulers() && (horizontalRulerRect().contains(point) || verticalRulerRect().contains(point))) {
        // Out of the top ruler comes a horizontal guide, out of the left one a vertical.
        drag.guideIsHorizontal = horizontalRulerRect().contains(point);
        if (!container->showRulerGuides())
            container->setShowRulerGuides(true);
    } else if (showsRulers() && point.x() < rulerThickness && point.y() < rulerThickness) {
        return true; // the corner square
    } else if (ECObjectsContainerRulerGuide* guide = guideAtViewPoint(point)) {
        drag.guide = guide;
        drag.guideIsHorizontal = guide->isHorizontal();
    } else {
        return false;
    }
    m_drag = drag;
    m_drag.guidePosition = guidePositionForViewPoint(point);
    m_drag.guideOverRuler = guideDropRemoves(point);
    update();
    return true;
}

void ECDocumentCanvasView::paintGuides(QPainter* painter)
{
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container)
        return;
    const bool dragging = m_drag.kind == DragKind::Guide && m_drag.container == container;
    if (!container->showRulerGuides() && !dragging)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF view = viewportRect();
    const QPointF offset = container->position();
    const auto drawGuide = [&](bool horizontal, double position, const QColor& color, Qt::PenStyle style) {
        painter->setPen(QPen(color, 1, style));
        if (horizontal) {
            const double y = std::round(convertPointFromDocumentToView(QPointF(0, position) + offset).y()) + 0.5;
            painter->drawLine(QPointF(view.left(), y), QPointF(view.right(), y));
        } else {
            const double x = std::round(convertPointFromDocumentToView(QPointF(position, 0) + offset).x()) + 0.5;
            painter->drawLine(QPointF(x, view.top()), QPointF(x, view.bottom()));
        }
    };
    QColor color = container->rulerGuideColor();
    if (container->showRulerGuides()) {
        for (ECObjectsContainerRulerGuide* guide : container->rulerGuides()) {
            if (dragging && guide == m_drag.guide)
                continue;
            drawGuide(guide->isHorizontal(), guide->position(), color, Qt::SolidLine);
        }
    }
    if (dragging && m_drag.lastPoint != m_drag.pressPoint) {
        QColor dragColor = color;
        if (m_drag.guideOverRuler)
            dragColor.setAlphaF(0.35);
        drawGuide(m_drag.guideIsHorizontal, std::round(m_drag.guidePosition), dragColor, m_drag.guideOverRuler ? Qt::DashLine : Qt::SolidLine);
    }
    painter->restore();
}

void ECDocumentCanvasView::paintRulers(QPainter* painter)
{
    if (!showsRulers())
        return;
    ECObjectsContainer* container = activeObjectsContainer();
    const ECMeasurementUnit unit = ECMeasurementUnits::unitFromInt(m_document ? m_document->measurementUnit() : 0).value_or(ECMeasurementUnit::Points);
    const double pointsPerUnit = ECMeasurementUnits::pointsPerUnit(unit);
    const double pixelsPerUnit = pointsPerUnit * m_zoom;
    const double step = labelStepInUnits(pixelsPerUnit);
    // Minor ticks: tenths, fifths or halves of the step, whichever stays readable.
    int subdivisions = 10;
    while (subdivisions > 1 && step * pixelsPerUnit / subdivisions < 5)
        subdivisions = subdivisions == 10 ? 5 : (subdivisions == 5 ? 2 : 1);
    const QPointF originInView = convertPointFromDocumentToView(container->position());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF top = horizontalRulerRect();
    const QRectF left = verticalRulerRect();
    const double opacity = std::clamp(container->rulerOpacity(), 0.3, 1.0);
    painter->setOpacity(opacity);
    painter->fillRect(top, rulerBackground());
    painter->fillRect(left, rulerBackground());
    painter->fillRect(QRectF(0, 0, rulerThickness, rulerThickness), rulerBackground());
    painter->setOpacity(1.0);

    // The selection's extent, shaded on both rulers.
    QRectF selectionRect;
    for (ECBaseObject* object : selectedObjects()) {
        if (object->objectsContainer() != container)
            continue;
        const QRectF r = object->transformedBoundingRect();
        selectionRect = selectionRect.isNull() ? r : (selectionRect | r);
    }
    if (!selectionRect.isNull()) {
        const QRectF v = convertRectFromDocumentToView(selectionRect.translated(container->position()));
        const QColor shade(0, 122, 255, 40);
        painter->fillRect(QRectF(v.left(), top.top(), v.width(), top.height()) & top, shade);
        painter->fillRect(QRectF(left.left(), v.top(), left.width(), v.height()) & left, shade);
    }

    QFont font = painter->font();
    font.setPixelSize(9);
    painter->setFont(font);
    painter->setPen(QPen(rulerInk(), 1));
    const auto drawScale = [&](bool horizontal) {
        const QRectF area = horizontal ? top : left;
        const double origin = horizontal ? originInView.x() : originInView.y();
        const double from = ((horizontal ? area.left() : area.top()) - origin) / pixelsPerUnit;
        const double to = ((horizontal ? area.right() : area.bottom()) - origin) / pixelsPerUnit;
        const double minorStep = step / subdivisions;
        const long long first = (long long)std::floor(from / minorStep);
        const long long last = (long long)std::ceil(to / minorStep);
        for (long long i = first; i <= last && i - first < 20000; ++i) {
            const double value = i * minorStep;
            const double at = std::round(origin + value * pixelsPerUnit) + 0.5;
            const bool major = i % subdivisions == 0;
            const bool half = subdivisions % 2 == 0 && i % (subdivisions / 2) == 0;
            const double length = major ? rulerThickness : (half ? rulerThickness * 0.45 : rulerThickness * 0.25);
            if (horizontal) {
                if (at < area.left() || at > area.right())
                    continue;
                painter->drawLine(QPointF(at, area.bottom() - length), QPointF(at, area.bottom()));
                if (major)
                    painter->drawText(QPointF(at + 3, area.top() + 10), labelForValue(value, step));
            } else {
                if (at < area.top() || at > area.bottom())
                    continue;
                painter->drawLine(QPointF(area.right() - length, at), QPointF(area.right(), at));
                if (major) {
                    painter->save();
                    painter->translate(area.left() + 10, at + 3);
                    painter->rotate(-90);
                    painter->drawText(QPointF(-QFontMetricsF(font).horizontalAdvance(labelForValue(value, step)), 0), labelForValue(value, step));
                    painter->restore();
                }
            }
        }
    };
    painter->setClipRect(top);
    drawScale(true);
    painter->setClipRect(left);
    drawScale(false);
    painter->setClipping(false);
    // Edges and the corner with the unit.
    painter->setPen(QPen(rulerEdge(), 1));
    painter->drawLine(QPointF(0, rulerThickness - 0.5), QPointF(top.right(), rulerThickness - 0.5));
    painter->drawLine(QPointF(rulerThickness - 0.5, 0), QPointF(rulerThickness - 0.5, left.bottom()));
    painter->setPen(rulerInk());
    painter->drawText(QRectF(0, 0, rulerThickness, rulerThickness), Qt::AlignCenter, ECMeasurementUnits::abbreviation(unit));
    painter->restore();
}
