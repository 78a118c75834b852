// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECDrawingBuilder.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECBevelFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/filters/effects/ECOuterGlowFilter.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"

#include <QPainterPath>

namespace ECDrawingBuilder {

// Each helper makes one filter or object, sets it up, and hands it to the target or artboard as
// its last step, so nothing half configured is attached. Helpers for fills, gradients, text and
// paths return the new item for later adjustment, while those for strokes, shadows, glows and
// bevels return nothing.
ECFillWithColorFilter* fill(ECBaseObject* object, const QColor& color)
{
    auto* filter = new ECFillWithColorFilter();
    filter->setColor(color);
    object->addFilter(filter);
    return filter;
}

ECFillWithGradientFilter* gradient(ECBaseObject* object, const Stops& stops, const QPointF& start, const QPointF& end,
                                   int type)
{
    auto* filter = new ECFillWithGradientFilter();
    ECGradient* g = filter->gradient();
    // Drops whatever steps a new gradient starts with, so the caller's stops are the complete
    // ramp.
    g->removeAllGradientSteps();
    for (const auto& stop : stops)
        g->addGradientStep(stop.first, stop.second);
    filter->setGradientType(type);
    filter->setStartPoint(start);
    filter->setEndPoint(end);
    object->addFilter(filter);
    return filter;
}

void stroke(ECBaseObject* object, const QColor& color, double width)
{
    auto* filter = new ECStrokeFilter();
    filter->setColor(color);
    filter->setWidth(width);
    // Round joins are fixed for every stroke made here; the caller gets no pointer back to change
    // them.
    filter->setLineJoin(ECStrokeFilter::JoinRound);
    object->addFilter(filter);
}

void shadow(ECBaseObject* object, const QColor& color, double opacity, double radius, double distance)
{
    lightEffect<ECDropShadowFilter>(object, color, opacity, radius, 270, distance);
}

void glow(ECBaseObject* object, const QColor& color, double opacity, double radius)
{
    // Uses the same angle as shadow() but a distance of 0, which leaves no offset for the angle to
    // steer.
    lightEffect<ECOuterGlowFilter>(object, color, opacity, radius, 270, 0);
}

void bevel(ECBaseObject* object, double depth, double strength)
{
    auto* filter = new ECBevelFilter();
    filter->setDepth(depth);
    filter->setStrength(strength);
    object->addFilter(filter);
}

ECTextObject* text(ECObjectsContainer* board, const QString& string, const QPointF& centre, const QString& family,
                   const QString& style, double size, double letterSpacing)
{
    // Giving the board to the constructor does not replace the addObject() call below; both steps
    // are made for each object.
    auto* object = new ECTextObject(board);
    ECTextContainer* container = object->textContainer();
    // Font and spacing go in before the string, so the text enters a container that is already
    // styled.
    container->setFontFamily(family);
    container->setFontStyleName(style);
    container->setFontSize(size);
    container->setLetterSpacing(letterSpacing);
    container->setText(string);
    object->setPosition(centre);
    board->addObject(object);
    return object;
}

ECPathObject* path(ECObjectsContainer* board, const QPainterPath& shape)
{
    // No position is set, unlike in text(): the coordinates inside the shape are the only
    // placement passed on.
    auto* object = ECPathObject::pathObjectWithPainterPath(shape, board);
    board->addObject(object);
    return object;
}

} // namespace ECDrawingBuilder
