// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasRulers.h"

#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/support/ECMeasurementUnits.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Lays out and paints the canvas rulers and ruler guides, and carries a guide drag from press to
// drop. The view and the artboard are asked of m_host at each call, so the one thing that changes
// here is the drag in m_drag. mousePress fills it, dragGuide keeps it up to date, and dropGuide or
// cancelGuideDrag clears it; a guide in the artboard moves, appears or goes at the drop. Guides
// and rulers paint separately, so that a caller can draw other things between them.
QColor rulerBackground() { return QColor(0xF4, 0xF4, 0xF5); }
QColor rulerInk() { return QColor(0x55, 0x57, 0x5C); }
QColor rulerEdge() { return QColor(0xB8, 0xBA, 0xBF); }

// Takes the smallest of 1, 2, 5 or 10 times a power of ten that keeps labels minimumLabelSpacing
// apart. At 2 pixels per unit the minimum is 56 / 2 = 28 units and the power is 10; 10 and 20 fall
// short, so the step is 50.
double labelStepInUnits(double pixelsPerUnit)
{
    // Negated so that NaN ends here too, along with zero and negative scales, before the division
    // and the logarithm.
    if (!(pixelsPerUnit > 0))
        return 1;
    const double minimum = ECCanvasRulers::minimumLabelSpacing / pixelsPerUnit;
    const double power = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (m * power >= minimum)
            return m * power;
    }
    return 10 * power;
}

// Prints as many decimals as the step needs: none from 1 up, one for 0.5 or 0.2, two for 0.05. The
// 1e-9 keeps rounding noise in log10 from giving a step of 0.1 a second decimal.
QString labelForValue(double value, double step)
{
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(value, 'f', std::max(0, decimals));
}

} // namespace

ECCanvasRulers::Scale ECCanvasRulers::scaleForPixelsPerUnit(double pixelsPerUnit)
{
    Scale scale;
    scale.step = labelStepInUnits(pixelsPerUnit);
    scale.subdivisions = 10;
    // Goes down 10, 5, 2, 1 until minor ticks are 5 view points apart, and stops at 1 whatever the
    // scale: for 0 pixels per unit the step is 1 and the loop runs to the end.
    while (scale.subdivisions > 1 && scale.step * pixelsPerUnit / scale.subdivisions < 5)
        scale.subdivisions = scale.subdivisions == 10 ? 5 : (scale.subdivisions == 5 ? 2 : 1);
    return scale;
}

QList<ECCanvasRulers::Tick> ECCanvasRulers::ticks(double from, double to, double origin, double pixelsPerUnit)
{
    QList<Tick> ticks;
    if (!(pixelsPerUnit > 0))
        return ticks;
    const Scale scale = scaleForPixelsPerUnit(pixelsPerUnit);
    const double minorStep = scale.step / scale.subdivisions;
    // Ticks are numbered from value 0, not from the visible edge, so they keep their values and
    // labels while the view scrolls. With from 20, to 120, origin 50 and 1 pixel per unit the
    // minor step is 10, and i runs from -3 to 7.
    const long long first = (long long)std::floor((from - origin) / pixelsPerUnit / minorStep);
    const long long last = (long long)std::ceil((to - origin) / pixelsPerUnit / minorStep);
    // The cap bounds the work, however long the range is compared with the minor step.
    for (long long i = first; i <= last && i - first < 20000; ++i) {
        const double value = i * minorStep;
        // Half a pixel past a whole one is the middle of a pixel, where a line one pixel wide
        // stays sharp. The rounding can push an end tick out of the range, hence the test that
        // follows.
        const double at = std::round(origin + value * pixelsPerUnit) + 0.5;
        if (at < from || at > to)
            continue;
        const bool major = i % scale.subdivisions == 0;
        // A middle tick exists only for an even division: with 10 parts, every i divisible by 5
        // that is not major gets the 0.45 length.
        const bool half = scale.subdivisions % 2 == 0 && i % (scale.subdivisions / 2) == 0;
        Tick tick;
        tick.at = at;
        tick.length = major ? thickness : (half ? thickness * 0.45 : thickness * 0.25);
        if (major)
            tick.label = labelForValue(value, scale.step);
        ticks.append(tick);
    }
    return ticks;
}

bool ECCanvasRulers::isShown() const
{
    ECObjectsContainer* container = m_host.rulersObjectsContainer();
    return container && container->showRulers() && m_host.rulersObjectsContainerIsLaidOut(container);
}

QRectF ECCanvasRulers::horizontalRect() const
{
    // Starts after the corner square, which belongs to neither ruler; a view narrower than the
    // corner gives an empty width, not a negative one.
    const QRectF view = m_host.rulersViewport();
    return QRectF(view.left() + thickness, view.top(), std::max(0.0, view.width() - thickness), thickness);
}

QRectF ECCanvasRulers::verticalRect() const
{
    const QRectF view = m_host.rulersViewport();
    return QRectF(view.left(), view.top() + thickness, thickness, std::max(0.0, view.height() - thickness));
}

ECObjectsContainerRulerGuide* ECCanvasRulers::guideAt(const QPointF& viewPoint) const
{
    ECObjectsContainer* container = m_host.rulersObjectsContainer();
    if (!container || !container->showRulerGuides())
        return nullptr;
    const ECCanvasViewTransform transform = m_host.rulersViewTransform();
    const QPointF p = transform.toDocument(viewPoint) - container->position();
    ECObjectsContainerRulerGuide* found = nullptr;
    // The hit distance is in view points but guides are compared in artboard points, so it is
    // divided by the zoom: at zoom 2, 4 view points are 2 artboard points.
    double best = guideHitDistance / transform.zoom;
    for (ECObjectsContainerRulerGuide* guide : container->rulerGuides()) {
        const double d = std::abs((guide->isHorizontal() ? p.y() : p.x()) - guide->position());
        // With equal distances the later guide wins, which is also the one paintGuides draws on
        // top.
        if (d <= best) {
            best = d;
            found = guide;
        }
    }
    return found;
}

// Reads the container and direction from m_drag, so m_drag must be set before the call and still
// be set during it.
double ECCanvasRulers::guidePositionForViewPoint(const QPointF& viewPoint) const
{
    QPointF inContainer = m_host.rulersViewTransform().toDocument(viewPoint);
    if (m_drag.container)
        inContainer -= m_drag.container->position();
    return m_drag.isHorizontal ? inContainer.y() : inContainer.x();
}

bool ECCanvasRulers::guideDropRemoves(const QPointF& viewPoint) const
{
    // Back onto its ruler, or out of the view.
    if (!m_host.rulersViewport().contains(viewPoint))
        return true;
    // Only the guide's own ruler removes it: a horizontal guide goes at y below 20, while crossing
    // the left ruler leaves it alone.
    return (m_drag.isHorizontal ? viewPoint.y() : viewPoint.x()) < thickness && isShown();
}

ECCanvasRulers::Press ECCanvasRulers::mousePress(const QPointF& viewPoint)
{
    ECObjectsContainer* container = m_host.rulersObjectsContainer();
    if (!container)
        return Press::Ignored;
    GuideDrag drag;
    drag.active = true;
    drag.container = container;
    drag.pressPoint = viewPoint;
    drag.lastPoint = viewPoint;
    // Rulers are tested before guides, so a press on a ruler starts a new guide even where an
    // existing one runs beneath it.
    if (isShown() && (horizontalRect().contains(viewPoint) || verticalRect().contains(viewPoint))) {
        // Out of the top ruler comes a horizontal guide, out of the left one a vertical.
        drag.isHorizontal = horizontalRect().contains(viewPoint);
        // A new guide would be invisible after the drop if guides stayed hidden.
        if (!container->showRulerGuides())
            container->setShowRulerGuides(true);
    } else if (isShown() && viewPoint.x() < thickness && viewPoint.y() < thickness) {
        return Press::Corner;
    } else if (ECObjectsContainerRulerGuide* guide = guideAt(viewPoint)) {
        drag.guide = guide;
        drag.isHorizontal = guide->isHorizontal();
    } else {
        return Press::Ignored;
    }
    // Stored first, because the two helpers below read m_drag for the direction and the
    // container's position.
    m_drag = drag;
    m_drag.position = guidePositionForViewPoint(viewPoint);
    m_drag.overRuler = guideDropRemoves(viewPoint);
    return Press::GuideDrag;
}

void ECCanvasRulers::dragGuide(const QPointF& viewPoint)
{
    if (!m_drag.active)
        return;
    m_drag.lastPoint = viewPoint;
    m_drag.position = guidePositionForViewPoint(viewPoint);
    m_drag.overRuler = guideDropRemoves(viewPoint);
}

void ECCanvasRulers::dropGuide(const QPointF& viewPoint)
{
    const GuideDrag drag = m_drag;
    ECObjectsContainer* container = drag.container;
    if (!drag.active || !container)
        return cancelGuideDrag();
    // Both results are worked out before m_drag is reset, since the helpers depend on it. Guides
    // land on whole points: 12.6 becomes 13.
    const bool remove = guideDropRemoves(viewPoint);
    const int position = int(std::lround(guidePositionForViewPoint(viewPoint)));
    m_drag = GuideDrag();
    if (drag.guide) {
        if (remove)
            container->removeRulerGuide(drag.guide);
        else
            drag.guide->setPosition(position);
    } else if (!remove) {
        auto* guide = new ECObjectsContainerRulerGuide();
        guide->setIsHorizontal(drag.isHorizontal);
        guide->setPosition(position);
        container->addRulerGuide(guide);
    }
}

void ECCanvasRulers::paintGuides(QPainter* painter) const
{
    ECObjectsContainer* container = m_host.rulersObjectsContainer();
    if (!container)
        return;
    // A running drag is painted even where the artboard hides its guides, but only on the artboard
    // it began on.
    const bool dragging = m_drag.active && m_drag.container == container;
    if (!container->showRulerGuides() && !dragging)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF view = m_host.rulersViewport();
    const ECCanvasViewTransform transform = m_host.rulersViewTransform();
    const QPointF offset = container->position();
    const auto drawGuide = [&](bool horizontal, double position, const QColor& color, Qt::PenStyle style) {
        painter->setPen(QPen(color, 1, style));
        if (horizontal) {
            const double y = std::round(transform.toView(QPointF(0, position) + offset).y()) + 0.5;
            painter->drawLine(QPointF(view.left(), y), QPointF(view.right(), y));
        } else {
            const double x = std::round(transform.toView(QPointF(position, 0) + offset).x()) + 0.5;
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
        if (m_drag.overRuler)
            dragColor.setAlphaF(0.35);
        // Rounded as dropGuide rounds, so the line shows where the guide will land.
        drawGuide(m_drag.isHorizontal, std::round(m_drag.position), dragColor,
                  m_drag.overRuler ? Qt::DashLine : Qt::SolidLine);
    }
    painter->restore();
}

void ECCanvasRulers::paintRulers(QPainter* painter) const
{
    if (!isShown())
        return;
    ECObjectsContainer* container = m_host.rulersObjectsContainer();
    const ECCanvasViewTransform transform = m_host.rulersViewTransform();
    const ECMeasurementUnit unit
        = ECMeasurementUnits::unitFromInt(m_host.rulersMeasurementUnit()).value_or(ECMeasurementUnit::Points);
    const double pixelsPerUnit = ECMeasurementUnits::pointsPerUnit(unit) * transform.zoom;
    const QPointF originInView = transform.toView(container->position());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF top = horizontalRect();
    const QRectF left = verticalRect();
    // The artboard's opacity applies to the background alone, never below 0.3; it returns to 1
    // below, so that ticks and labels stay readable.
    painter->setOpacity(std::clamp(container->rulerOpacity(), 0.3, 1.0));
    painter->fillRect(top, rulerBackground());
    painter->fillRect(left, rulerBackground());
    painter->fillRect(QRectF(0, 0, thickness, thickness), rulerBackground());
    painter->setOpacity(1.0);

    // The selection's extent, shaded on both rulers.
    const QRectF selectionRect = m_host.rulersSelectionBounds(container);
    if (!selectionRect.isNull()) {
        const QRectF v = transform.toView(selectionRect.translated(container->position()));
        const QColor shade(0, 122, 255, 40);
        // Cut to the ruler, as the selection may reach far beyond the view or into the corner.
        painter->fillRect(QRectF(v.left(), top.top(), v.width(), top.height()) & top, shade);
        painter->fillRect(QRectF(left.left(), v.top(), left.width(), v.height()) & left, shade);
    }

    QFont font = painter->font();
    font.setPixelSize(9);
    painter->setFont(font);
    painter->setPen(QPen(rulerInk(), 1));
    painter->setClipRect(top);
    // originInView is where value 0 lies, so the numbers count from the artboard's top left, not
    // the document's.
    for (const Tick& tick : ticks(top.left(), top.right(), originInView.x(), pixelsPerUnit)) {
        painter->drawLine(QPointF(tick.at, top.bottom() - tick.length), QPointF(tick.at, top.bottom()));
        if (!tick.label.isEmpty())
            painter->drawText(QPointF(tick.at + 3, top.top() + 10), tick.label);
    }
    painter->setClipRect(left);
    for (const Tick& tick : ticks(left.top(), left.bottom(), originInView.y(), pixelsPerUnit)) {
        painter->drawLine(QPointF(left.right() - tick.length, tick.at), QPointF(left.right(), tick.at));
        if (!tick.label.isEmpty()) {
            painter->save();
            painter->translate(left.left() + 10, tick.at + 3);
            painter->rotate(-90);
            // Turned by -90 degrees, text runs upwards. Starting it one text width back makes it
            // end 3 view points below its tick.
            painter->drawText(QPointF(-QFontMetricsF(font).horizontalAdvance(tick.label), 0), tick.label);
            painter->restore();
        }
    }
    painter->setClipping(false);
    // Edges and the corner with the unit.
    painter->setPen(QPen(rulerEdge(), 1));
    painter->drawLine(QPointF(0, thickness - 0.5), QPointF(top.right(), thickness - 0.5));
    painter->drawLine(QPointF(thickness - 0.5, 0), QPointF(thickness - 0.5, left.bottom()));
    painter->setPen(rulerInk());
    painter->drawText(QRectF(0, 0, thickness, thickness), Qt::AlignCenter, ECMeasurementUnits::abbreviation(unit));
    painter->restore();
}
