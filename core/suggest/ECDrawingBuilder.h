// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECGradient.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <QString>

class ECFillWithColorFilter;
class ECFillWithGradientFilter;
class ECPathObject;
class ECTextObject;
class QPainterPath;

// Short calls that build drawings in code: the configurable presets and the sample generator
// compose their logos from them.
namespace ECDrawingBuilder {

using Stops = QList<QPair<double, QColor>>;

// A new object of the kind at `centre`, added to the group when given, else to the artboard.
template <class Kind>
Kind* place(ECObjectsContainer* board, const QPointF& centre, const QSizeF& size, ECGroupObject* group = nullptr)
{
    auto* object = new Kind(board);
    object->setPosition(centre);
    object->setScale(size);
    if (group)
        group->addSubObject(object);
    else
        board->addObject(object);
    return object;
}

// A shadow, glow or other light effect of the given kind.
template <class Effect>
void lightEffect(ECBaseObject* object, const QColor& color, double opacity, double radius, double angle = 270,
                 double distance = 0)
{
    auto* filter = new Effect();
    filter->setColor(color);
    filter->setOpacity(opacity);
    filter->setRadius(radius);
    filter->setAngle(angle);
    filter->setDistance(distance);
    object->addFilter(filter);
}

ECFillWithColorFilter* fill(ECBaseObject* object, const QColor& color);
ECFillWithGradientFilter* gradient(ECBaseObject* object, const Stops& stops, const QPointF& start = { 0.5, 0 },
                                   const QPointF& end = { 0.5, 1 }, int type = ECGradient::Linear);
void stroke(ECBaseObject* object, const QColor& color, double width);
void shadow(ECBaseObject* object, const QColor& color, double opacity, double radius, double distance);
void glow(ECBaseObject* object, const QColor& color, double opacity, double radius);
void bevel(ECBaseObject* object, double depth, double strength);
ECTextObject* text(ECObjectsContainer* board, const QString& string, const QPointF& centre, const QString& family,
                   const QString& style, double size, double letterSpacing = 0);
ECPathObject* path(ECObjectsContainer* board, const QPainterPath& shape);

} // namespace ECDrawingBuilder
