// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECObjectRenderer.h"

#include "core/export/writers/ECCairoPaintEngine.h"

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECUnsharedPath.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QList<const ECBaseFilter*> enabledFilters(const ECBaseObject* object)
{
    QList<const ECBaseFilter*> list;
    for (QObject* f : object->filters()) {
        if (auto* filter = qobject_cast<const ECBaseFilter*>(f); filter && filter->enabled())
            list.append(filter);
    }
    return list;
}

bool isFill(const ECBaseFilter* filter) { return filter->filterType() == ECBaseFilter::FilterTypeMaskReplace; }

// Member coordinates → group object coordinates.
QTransform memberToGroup(const ECBaseObject* member, const ECGroupObject* group)
{
    return member->transform() * QTransform::fromTranslate(-group->frame().left(), -group->frame().top());
}

const ECBaseObject* backMember(const ECGroupObject* group)
{
    for (const ECBaseObject* sub : group->subObjects()) {
        if (sub->enabled())
            return sub;
    }
    return nullptr;
}

ECFilterRenderContext makeContext(const ECBaseObject* object, const QPainterPath& outline, const ECObjectRenderer::Options& options)
{
    ECFilterRenderContext context;
    context.object = object;
    context.outline = outline;
    context.imageScale = options.imageScale;
    context.isVectorContext = options.isVectorContext;
    context.renderingMode = options.renderingMode;
    context.effectsScaling = object->effectsScaling();
    return context;
}

void drawWireframe(QPainter* painter, const ECBaseObject* object, const ECObjectRenderer::Options& options);
// Fills that can paint the body another way (text as text) answer true from fillHook.
using FillHook = std::function<bool(QPainter*, const ECBaseFilter*)>;
void drawStyled(QPainter* painter, const ECBaseObject* object, const QPainterPath& outline, const ECObjectRenderer::Options& options,
                const std::function<void(QPainter*)>& plainBody, const FillHook& fillHook = {});

// PDF keeps text as text (with its font embedded); every other device gets outlines.
bool keepsTextAsText(QPainter* painter)
{
    // Engines that embed the fonts: Qt's PDF engine, the PDF writer's cairo engine.
    const QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
    if (engine && engine->type() == ECCairoPaintEngine::engineType)
        return static_cast<const ECCairoPaintEngine*>(engine)->keepsTextAsText();
    return engine && engine->type() == QPaintEngine::Pdf;
}

// The body of a member-drawing group: each member with its own filters.
void drawMembers(QPainter* painter, const ECGroupObject* group, const ECObjectRenderer::Options& options)
{
    const QTransform toGroup = QTransform::fromTranslate(-group->frame().left(), -group->frame().top());
    for (const ECBaseObject* sub : group->subObjects()) {
        if (!sub->enabled())
            continue;
        painter->save();
        // drawObject applies the member's transform; bring the painter to the group's
        // container frame first.
        painter->setTransform(toGroup, true);
        ECObjectRenderer::drawObject(painter, sub, options);
        painter->restore();
    }
}

void drawStyled(QPainter* painter, const ECBaseObject* object, const QPainterPath& outline, const ECObjectRenderer::Options& options,
                const std::function<void(QPainter*)>& plainBody, const FillHook& fillHook)
{
    const QList<const ECBaseFilter*> filters = enabledFilters(object);
    ECFilterRenderContext context = makeContext(object, outline, options);
    const bool hasFills = std::any_of(filters.cbegin(), filters.cend(), isFill);
    context.drawBody = [&](QPainter* p) {
        if (hasFills) {
            for (const ECBaseFilter* filter : filters) {
                if (isFill(filter) && !(fillHook && fillHook(p, filter)))
                    filter->drawFill(p, context);
            }
        } else {
            plainBody(p);
        }
    };
    for (const ECBaseFilter* filter : filters)
        filter->drawBeforeFill(painter, context);
    const bool altersBody = std::any_of(filters.cbegin(), filters.cend(), [](const ECBaseFilter* f) { return f->altersBodyImage(); });
    if (altersBody) {
        // Render the body at device resolution, let the filters change its pixels, then
        // place it back where it was drawn.
        const QTransform device = painter->deviceTransform();
        QRectF bounds = outline.boundingRect();
        for (const ECBaseFilter* filter : filters)
            bounds = bounds.united(filter->drawingBounds(outline.boundingRect(), context));
        const QRect deviceRect = device.mapRect(bounds).toAlignedRect();
        if (!deviceRect.isEmpty() && deviceRect.width() < 16384 && deviceRect.height() < 16384) {
            QImage body(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
            body.fill(Qt::transparent);
            {
                QPainter p(&body);
                p.setRenderHints(painter->renderHints());
                p.setTransform(device * QTransform::fromTranslate(-deviceRect.left(), -deviceRect.top()));
                context.drawBody(&p);
            }
            for (const ECBaseFilter* filter : filters) {
                if (filter->altersBodyImage())
                    body = filter->filteredBodyImage(body, context);
            }
            painter->save();
            painter->resetTransform();
            painter->drawImage(deviceRect.topLeft(), body);
            painter->restore();
        }
    } else {
        context.drawBody(painter);
    }
    for (const ECBaseFilter* filter : filters)
        filter->drawAfterFill(painter, context);
}

void drawWireframe(QPainter* painter, const ECBaseObject* object, const ECObjectRenderer::Options& options)
{
    if (auto* group = qobject_cast<const ECGroupObject*>(object); group && !ECObjectRenderer::groupCombinesMembers(group)) {
        drawMembers(painter, group, options);
        return;
    }
    QPen pen(QColor(0, 0, 0), 0); // cosmetic: one device pixel whatever the zoom
    painter->strokePath(ECObjectRenderer::filteredOutline(object, options), pen);
}

} // namespace

bool ECObjectRenderer::kindHasOwnContent(const ECBaseObject* object)
{
    return object && ECObjectKindRegistry::instance().info(object->className(), QStringLiteral("hasOwnContent")).toBool();
}

bool ECObjectRenderer::groupCombinesMembers(const ECGroupObject* group) { return group && group->combinesMembers(); }

QPainterPath ECObjectRenderer::combinedOutlineOfGroup(const ECGroupObject* group, const Options& options)
{
    QList<ECGroupObject::MemberOutline> members;
    for (const ECBaseObject* sub : group->subObjects()) {
        if (sub->enabled())
            members.append({ memberToGroup(sub, group).map(filteredOutline(sub, options)), sub->enclosingGroupObjectCombineMode() });
    }
    return ECGroupObject::combineMemberOutlines(members);
}


QPainterPath ECObjectRenderer::filteredOutline(const ECBaseObject* object, const Options& options)
{
    if (options.cachedOutline) {
        if (const QPainterPath* cached = options.cachedOutline(object))
            return ecUnsharedCopy(*cached);
    }
    QPainterPath outline;
    const QList<const ECBaseFilter*> filters = enabledFilters(object);
    if (auto* group = qobject_cast<const ECGroupObject*>(object)) {
        if (groupCombinesMembers(group) || !filters.isEmpty()) {
            outline = combinedOutlineOfGroup(group, options);
        } else {
            // Only bounds and wireframes use it: the members' outlines side by side.
            outline.setFillRule(Qt::WindingFill);
            for (const ECBaseObject* sub : group->subObjects()) {
                if (sub->enabled())
                    outline.addPath(memberToGroup(sub, group).map(filteredOutline(sub, options)));
            }
        }
    } else {
        outline = object->outlinePath();
    }
    ECFilterRenderContext context = makeContext(object, outline, options);
    for (const ECBaseFilter* filter : filters) {
        outline = filter->filteredOutlinePath(outline, context);
        context.outline = outline;
    }
    // The object or a filter may hand out a path it keeps.
    return ecUnsharedCopy(outline);
}

QRectF ECObjectRenderer::drawingBounds(const ECBaseObject* object, const Options& options)
{
    if (!object || !object->enabled())
        return {};
    QRectF local;
    const QPainterPath outline = filteredOutline(object, options);
    if (auto* group = qobject_cast<const ECGroupObject*>(object); group && !groupCombinesMembers(group)) {
        const QTransform fromGroup = object->transform().inverted();
        for (const ECBaseObject* sub : group->subObjects()) {
            // Member bounds come back in container coordinates of the group's frame.
            const QRectF subBounds = drawingBounds(sub, options);
            if (!subBounds.isEmpty())
                local = local.united(fromGroup.mapRect(subBounds));
        }
    }
    local = local.united(outline.boundingRect());
    const ECFilterRenderContext context = makeContext(object, outline, options);
    QRectF filtered = local;
    for (const ECBaseFilter* filter : enabledFilters(object))
        filtered = filtered.united(filter->drawingBounds(local, context));
    return object->transform().mapRect(filtered);
}

void ECObjectRenderer::drawObject(QPainter* painter, const ECBaseObject* object, const Options& options)
{
    if (!painter || !object || !object->enabled() || object->opacity() <= 0.0)
        return;
    painter->save();
    QTransform transform = object->transform();
    if (options.renderingMode == 1) {
        // Pixel-aligned: snap the object's origin to whole device pixels.
        const QTransform device = transform * painter->deviceTransform();
        const QPointF origin = device.map(QPointF(0, 0));
        const QPointF snapped(std::round(origin.x()), std::round(origin.y()));
        const QTransform nudge = QTransform::fromTranslate(snapped.x() - origin.x(), snapped.y() - origin.y());
        transform = transform * painter->deviceTransform() * nudge * painter->deviceTransform().inverted();
    }
    painter->setTransform(transform, true);
    painter->setOpacity(painter->opacity() * object->opacity());
    if (options.renderingMode == 2) {
        drawWireframe(painter, object, options);
        painter->restore();
        return;
    }
    const QPainterPath outline = filteredOutline(object, options);
    const auto* group = qobject_cast<const ECGroupObject*>(object);
    if (group && groupCombinesMembers(group)) {
        const QList<QObject*> groupFilters = object->filters();
        const bool groupHasFills = std::any_of(groupFilters.cbegin(), groupFilters.cend(), [](QObject* f) {
            auto* filter = qobject_cast<ECBaseFilter*>(f);
            return filter && filter->enabled() && isFill(filter);
        });
        const ECBaseObject* back = backMember(group);
        if (!groupHasFills && back) {
            // The back member's style on the combined shape, in the member's coordinates.
            const QTransform toMember = memberToGroup(back, group).inverted();
            painter->save();
            painter->setTransform(memberToGroup(back, group), true);
            const QPainterPath memberOutline = toMember.map(outline);
            drawStyled(painter, back, memberOutline, options, [&](QPainter* p) {
                p->save();
                p->setClipPath(memberOutline, Qt::IntersectClip);
                if (options.fallbackColor.isValid() && back->filters().isEmpty() && !kindHasOwnContent(back))
                    p->fillPath(memberOutline, options.fallbackColor);
                else
                    back->drawPlain(p);
                p->restore();
            });
            painter->restore();
            // The group's own effects and strokes around the combined shape.
            drawStyled(painter, object, outline, options, [](QPainter*) {});
        } else {
            drawStyled(painter, object, outline, options, [&](QPainter* p) {
                p->fillPath(outline, options.fallbackColor.isValid() ? options.fallbackColor : object->plainFillColor());
            });
        }
    } else if (group) {
        const bool groupHasFills = object->hasMaskReplaceFilters();
        drawStyled(painter, object, outline, options, [&](QPainter* p) {
            if (groupHasFills)
                return;
            drawMembers(p, group, options);
        });
    } else {
        // A distorted outline replaces the kind's own shape: plain kinds fill it, kinds with
        // content of their own are cut to it.
        const bool distorted = outline != object->outlinePath();
        const auto* text = distorted || !options.isVectorContext ? nullptr : qobject_cast<const ECTextObject*>(object);
        FillHook textFill;
        if (text) {
            textFill = [&](QPainter* p, const ECBaseFilter* filter) {
                if (!keepsTextAsText(p))
                    return false;
                if (auto* solid = qobject_cast<const ECFillWithColorFilter*>(filter)) {
                    text->drawLettersAsText(p, solid->color());
                    return true;
                }
                if (auto* gradient = qobject_cast<const ECFillWithGradientFilter*>(filter)) {
                    text->drawLettersAsText(p, gradient->gradient()->brushForRect(outline.boundingRect()));
                    return true;
                }
                return false; // patterns and shaded fills stay outlines
            };
        }
        drawStyled(painter, object, outline, options, [&](QPainter* p) {
            if (text && keepsTextAsText(p) && !kindHasOwnContent(object)) {
                const bool fallback = options.fallbackColor.isValid() && object->filters().isEmpty();
                text->drawLettersAsText(p, fallback ? options.fallbackColor : object->plainFillColor());
            } else if (options.fallbackColor.isValid() && object->filters().isEmpty() && !kindHasOwnContent(object)) {
                p->fillPath(outline, options.fallbackColor);
            } else if (distorted && !kindHasOwnContent(object)) {
                p->fillPath(outline, object->plainFillColor());
            } else if (distorted) {
                p->save();
                p->setClipPath(outline, Qt::IntersectClip);
                object->drawPlain(p);
                p->restore();
            } else {
                object->drawPlain(p);
            }
        }, textFill);
    }
    painter->restore();
}
