// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECObjectRenderer.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/export/writers/ECCairoPaintEngine.h"

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECUnsharedPath.h"

#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Objects whose drawing bounds on the device are smaller than this (in pixels) are asked
// whether they are smaller than a pixel: bounds reach beyond the shape by miter spikes.
constexpr double kPatchCandidateSide = 2;

QList<const ECBaseFilter*> enabledFilters(const ECBaseObject* object)
{
    QList<const ECBaseFilter*> list;
    for (const ECBaseFilter* filter : object->filters()) {
        if (filter->enabled())
            list.append(filter);
    }
    return list;
}

bool isFill(const ECBaseFilter* filter) { return filter->filterType() == ECBaseFilter::FilterTypeMaskReplace; }

// The object being drawn into its own layer: inside it, its opacity and blend mode wait for
// the layer to be composited.
thread_local const ECBaseObject* t_layerObject = nullptr;

// The root an instance is drawing: it shows there even while hidden in its own artboard.
thread_local const ECBaseObject* t_shownRoot = nullptr;
class ShownRoot {
public:
    explicit ShownRoot(const ECBaseObject* root)
        : m_previous(std::exchange(t_shownRoot, root))
    {
    }
    ~ShownRoot() { t_shownRoot = m_previous; }
    ShownRoot(const ShownRoot&) = delete;
    ShownRoot& operator=(const ShownRoot&) = delete;

private:
    const ECBaseObject* m_previous;
};

bool isShown(const ECBaseObject* object) { return object->enabled() || object == t_shownRoot; }

// The body of an object without fills: an instance's picture, else the kind's own drawing.
void drawPlainBody(QPainter* painter, const ECBaseObject* object, const ECObjectRenderer::Options& options)
{
    if (const auto* instance = qobject_cast<const ECInstanceObject*>(object))
        ECObjectRenderer::drawInstancePicture(painter, instance, options);
    else
        object->drawPlain(painter);
}

// The blend modes QPainter composites itself; the last four (hue, saturation, colour,
// luminosity) are mixed here.
QPainter::CompositionMode compositionMode(int blendMode)
{
    static const QPainter::CompositionMode modes[] = {
        QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Multiply,   QPainter::CompositionMode_Screen,
        QPainter::CompositionMode_Overlay,    QPainter::CompositionMode_Darken,     QPainter::CompositionMode_Lighten,
        QPainter::CompositionMode_ColorDodge, QPainter::CompositionMode_ColorBurn,  QPainter::CompositionMode_HardLight,
        QPainter::CompositionMode_SoftLight,  QPainter::CompositionMode_Difference, QPainter::CompositionMode_Exclusion
    };
    return blendMode >= 0 && blendMode < int(std::size(modes)) ? modes[blendMode]
                                                               : QPainter::CompositionMode_SourceOver;
}

bool isNonSeparable(int blendMode)
{
    return blendMode >= ECBaseObject::BlendHue && blendMode <= ECBaseObject::BlendLuminosity;
}

struct RGB {
    double r, g, b;
};
double lum(const RGB& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }
RGB clipColor(RGB c)
{
    const double l = lum(c), n = std::min({ c.r, c.g, c.b }), x = std::max({ c.r, c.g, c.b });
    if (n < 0)
        c = { l + (c.r - l) * l / (l - n), l + (c.g - l) * l / (l - n), l + (c.b - l) * l / (l - n) };
    if (x > 1)
        c = { l + (c.r - l) * (1 - l) / (x - l), l + (c.g - l) * (1 - l) / (x - l), l + (c.b - l) * (1 - l) / (x - l) };
    return c;
}
RGB setLum(const RGB& c, double l)
{
    const double d = l - lum(c);
    return clipColor({ c.r + d, c.g + d, c.b + d });
}
double sat(const RGB& c) { return std::max({ c.r, c.g, c.b }) - std::min({ c.r, c.g, c.b }); }
RGB setSat(RGB c, double s)
{
    double* v[3] = { &c.r, &c.g, &c.b };
    std::sort(v, v + 3, [](double* a, double* b) { return *a < *b; });
    if (*v[2] > *v[0]) {
        *v[1] = (*v[1] - *v[0]) * s / (*v[2] - *v[0]);
        *v[2] = s;
    } else {
        *v[1] = *v[2] = 0;
    }
    *v[0] = 0;
    return c;
}

// Source-over with a non-separable blend: the layer `source` (premultiplied, already at
// the object's opacity) onto `target` at `origin`.
void blendNonSeparable(QImage& target, const QImage& source, const QPoint& origin, int mode, const QRect& within)
{
    const QRect area = QRect(origin, source.size()).intersected(target.rect()).intersected(within);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y - origin.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb sp = src[x - origin.x()];
            const int sa = qAlpha(sp);
            if (sa == 0)
                continue;
            const QRgb dp = dst[x];
            const double as = sa / 255.0, ab = qAlpha(dp) / 255.0;
            const RGB cs { qRed(sp) / 255.0 / as, qGreen(sp) / 255.0 / as, qBlue(sp) / 255.0 / as };
            const RGB cb = ab > 0 ? RGB { qRed(dp) / 255.0 / ab, qGreen(dp) / 255.0 / ab, qBlue(dp) / 255.0 / ab }
                                  : RGB { 0, 0, 0 };
            RGB b;
            switch (mode) {
            case ECBaseObject::BlendHue:
                b = setLum(setSat(cs, sat(cb)), lum(cb));
                break;
            case ECBaseObject::BlendSaturation:
                b = setLum(setSat(cb, sat(cs)), lum(cb));
                break;
            case ECBaseObject::BlendColor:
                b = setLum(cs, lum(cb));
                break;
            default:
                b = setLum(cb, lum(cs));
                break;
            }
            // Premultiplied result of source-over with the blended colour where both show.
            const double ao = as + ab * (1 - as);
            auto channel = [&](double s, double d, double m) {
                const double v = as * (1 - ab) * s + as * ab * m + (1 - as) * ab * d;
                return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            };
            dst[x] = qRgba(channel(cs.r, cb.r, b.r), channel(cs.g, cb.g, b.g), channel(cs.b, cb.b, b.b),
                           int(std::lround(ao * 255)));
        }
    }
}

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

ECFilterRenderContext makeContext(const ECBaseObject* object, const QPainterPath& outline,
                                  const ECObjectRenderer::Options& options)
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
void drawStyled(QPainter* painter, const ECBaseObject* object, const QPainterPath& outline,
                const ECObjectRenderer::Options& options, const std::function<void(QPainter*)>& plainBody,
                const FillHook& fillHook = {});

// PDF keeps text as text (with its font embedded); every other device gets outlines.
bool keepsTextAsText(QPainter* painter)
{
    // Engines that embed the fonts: Qt's PDF engine, the PDF writer's cairo engine.
    const QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
    return engine
        && (engine->type() == ECCairoPaintEngine::textKeepingEngineType || engine->type() == QPaintEngine::Pdf);
}

// The body of a member-drawing group: each member with its own filters.
void drawMembers(QPainter* painter, const ECGroupObject* group, const ECObjectRenderer::Options& options)
{
    // Members lie a level below their group: beyond the nesting limit nothing more is drawn.
    const ECWalkDepthGuard depth;
    if (!depth.isWithinLimit())
        return;
    const QTransform toGroup = QTransform::fromTranslate(-group->frame().left(), -group->frame().top());
    const QList<ECBaseObject*> members = group->subObjects();
    ECObjectRenderer::Options memberOptions = options;
    for (qsizetype index = 0; index < members.size(); ++index) {
        const ECBaseObject* sub = members[index];
        if (!sub->enabled())
            continue;
        if (options.drawBackdrop) {
            // A member that blends in a vector output mixes with what lies below the group
            // and with the members drawn before it, in the group's container frame.
            memberOptions.drawBackdrop = [&, index](QPainter* p) {
                ECObjectRenderer::Options below = options;
                below.isVectorContext = false;
                below.drawBackdrop = nullptr;
                p->save();
                p->setTransform((toGroup * group->transform()).inverted(), true);
                options.drawBackdrop(p);
                p->restore();
                // The painter is in the members' frame already.
                for (qsizetype i = 0; i < index; ++i)
                    if (members[i]->enabled())
                        ECObjectRenderer::drawObject(p, members[i], below);
            };
        }
        painter->save();
        // drawObject applies the member's transform; bring the painter to the group's
        // container frame first.
        painter->setTransform(toGroup, true);
        ECObjectRenderer::drawObject(painter, sub, memberOptions);
        painter->restore();
    }
}

void drawStyled(QPainter* painter, const ECBaseObject* object, const QPainterPath& outline,
                const ECObjectRenderer::Options& options, const std::function<void(QPainter*)>& plainBody,
                const FillHook& fillHook)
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
    const bool altersBody
        = std::any_of(filters.cbegin(), filters.cend(), [](const ECBaseFilter* f) { return f->altersBodyImage(); });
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

// A text whose letters are drawn and measured a piece at a time, so that a long one is never
// one path: its fills and strokes work on each letter alone (plain colours, solid strokes),
// nothing reshapes the letters or works on them as a whole.
const ECTextObject* textInPieces(const ECBaseObject* object)
{
    if (!object || object->metaObject() != &ECTextObject::staticMetaObject)
        return nullptr;
    for (const ECBaseFilter* filter : object->filters()) {
        if (!filter->enabled() || filter->metaObject() == &ECFillWithColorFilter::staticMetaObject)
            continue;
        if (filter->metaObject() != &ECStrokeFilter::staticMetaObject)
            return nullptr;
    }
    return static_cast<const ECTextObject*>(object);
}

// Whether drawing the text's pieces one after the other leaves the pixels of the whole: only
// opaque colours laid over what is there, where a letter painted twice looks painted once.
bool drawsSameInPieces(const QPainter* painter, const ECTextObject* text, const ECObjectRenderer::Options& options)
{
    if (options.isVectorContext || options.renderingMode == 2 || keepsTextAsText(const_cast<QPainter*>(painter))
        || painter->opacity() < 1 || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || text->blendMode() != ECBaseObject::BlendNormal)
        return false;
    bool anyFilter = false;
    for (const ECBaseFilter* filter : text->filters()) {
        if (!filter->enabled())
            continue;
        anyFilter = true;
        if (const auto* fill = qobject_cast<const ECFillWithColorFilter*>(filter)) {
            if (fill->color().alpha() != 255)
                return false;
        } else if (const auto* stroke = qobject_cast<const ECStrokeFilter*>(filter)) {
            // Dashes run along the whole outline.
            if (stroke->lineDashDescriptor() || (stroke->width() > 0 && stroke->color().alpha() != 255))
                return false;
        }
    }
    if (anyFilter)
        return true;
    const bool fallback = options.fallbackColor.isValid() && text->filters().isEmpty();
    return (fallback ? options.fallbackColor : text->plainFillColor()).alpha() == 255;
}

// The text's fills, then its strokes, each laid down over all the pieces before the next, as
// drawStyled lays them over the whole outline.
void drawTextInPieces(QPainter* painter, const ECTextObject* text, const ECObjectRenderer::Options& options)
{
    const QList<const ECBaseFilter*> filters = enabledFilters(text);
    ECFilterRenderContext context = makeContext(text, QPainterPath(), options);
    const auto eachPiece = [&](const std::function<void()>& draw) {
        text->forEachOutlinePiece([&](const QPainterPath& piece) {
            context.outline = piece;
            draw();
            // Released before the piece is refilled, which would otherwise copy it.
            context.outline = QPainterPath();
        });
    };
    if (std::any_of(filters.cbegin(), filters.cend(), isFill)) {
        for (const ECBaseFilter* filter : filters) {
            if (isFill(filter))
                eachPiece([&] { filter->drawFill(painter, context); });
        }
    } else {
        const QColor color = options.fallbackColor.isValid() && text->filters().isEmpty() ? options.fallbackColor
                                                                                          : text->plainFillColor();
        eachPiece([&] { painter->fillPath(context.outline, color); });
    }
    for (const ECBaseFilter* filter : filters) {
        if (!isFill(filter))
            eachPiece([&] { filter->drawAfterFill(painter, context); });
    }
}

void drawWireframe(QPainter* painter, const ECBaseObject* object, const ECObjectRenderer::Options& options)
{
    if (auto* group = qobject_cast<const ECGroupObject*>(object);
        group && !ECObjectRenderer::groupCombinesMembers(group)) {
        drawMembers(painter, group, options);
        return;
    }
    QPen pen(QColor(0, 0, 0), 0); // cosmetic: one device pixel whatever the zoom
    painter->strokePath(ECObjectRenderer::filteredOutline(object, options), pen);
}

} // namespace

bool ECObjectRenderer::kindHasOwnContent(const ECBaseObject* object)
{
    return object
        && ECObjectKindRegistry::instance().info(object->className(), QStringLiteral("hasOwnContent")).toBool();
}

bool ECObjectRenderer::outlineDrawnInPieces(const ECBaseObject* object) { return textInPieces(object) != nullptr; }

bool ECObjectRenderer::groupCombinesMembers(const ECGroupObject* group) { return group && group->combinesMembers(); }

QPainterPath ECObjectRenderer::combinedOutlineOfGroup(const ECGroupObject* group, const Options& options)
{
    QList<ECGroupObject::MemberOutline> members;
    const ECWalkDepthGuard depth;
    if (!depth.isWithinLimit())
        return {};
    for (const ECBaseObject* sub : group->subObjects()) {
        if (sub->enabled())
            members.append({ memberToGroup(sub, group).map(filteredOutline(sub, options)),
                             sub->enclosingGroupObjectCombineMode() });
    }
    return ECGroupObject::combineMemberOutlines(members);
}

QPainterPath ECObjectRenderer::filteredOutline(const ECBaseObject* object, const Options& options)
{
    if (options.cachedOutline) {
        // Prepared by the cache (ECObjectRepresentation): a large one is shared, not copied.
        if (const QPainterPath* cached = options.cachedOutline(object))
            return ecReadableCopy(*cached);
    }
    QPainterPath outline;
    const QList<const ECBaseFilter*> filters = enabledFilters(object);
    if (auto* group = qobject_cast<const ECGroupObject*>(object)) {
        if (groupCombinesMembers(group) || !filters.isEmpty()) {
            outline = combinedOutlineOfGroup(group, options);
        } else {
            // Only bounds and wireframes use it: the members' outlines side by side.
            outline.setFillRule(Qt::WindingFill);
            const ECWalkDepthGuard depth;
            for (const ECBaseObject* sub : depth.isWithinLimit() ? group->subObjects() : QList<ECBaseObject*>()) {
                if (sub->enabled())
                    outline.addPath(memberToGroup(sub, group).map(filteredOutline(sub, options)));
            }
        }
    } else {
        outline = object->outlinePath();
    }
    // A text keeps its letters prepared for shared reading (ECTextObject::outlinePath; a
    // text on a guide makes them anew for each caller). Text boxes hand out their layout's.
    const bool preparedText = object->metaObject() == &ECTextObject::staticMetaObject;
    const QPainterPath own = preparedText ? outline : QPainterPath();
    ECFilterRenderContext context = makeContext(object, outline, options);
    for (const ECBaseFilter* filter : filters) {
        outline = filter->filteredOutlinePath(outline, context);
        context.outline = outline;
    }
    if (preparedText && outline == own)
        return ecReadableCopy(outline);
    // The object or a filter may hand out a path it keeps.
    return ecUnsharedCopy(outline);
}

QRectF ECObjectRenderer::drawingBounds(const ECBaseObject* object, const Options& options)
{
    if (!object || !isShown(object))
        return {};
    QRectF local;
    // A text drawn in pieces is measured without making its outline.
    const ECTextObject* text = textInPieces(object);
    const QPainterPath outline = text ? QPainterPath() : filteredOutline(object, options);
    if (auto* group = qobject_cast<const ECGroupObject*>(object); group && !groupCombinesMembers(group)) {
        const QTransform fromGroup = object->transform().inverted();
        const ECWalkDepthGuard depth;
        for (const ECBaseObject* sub : depth.isWithinLimit() ? group->subObjects() : QList<ECBaseObject*>()) {
            // Member bounds come back in container coordinates of the group's frame.
            const QRectF subBounds = drawingBounds(sub, options);
            if (!subBounds.isEmpty())
                local = local.united(fromGroup.mapRect(subBounds));
        }
    }
    if (const auto* instance = qobject_cast<const ECInstanceObject*>(object)) {
        // The root's picture reaches as far as its styles paint.
        const ECInstanceObject::Picture picture(instance);
        if (const ECBaseObject* root = picture.root()) {
            const ShownRoot shown(root);
            const QRectF rootBounds = drawingBounds(root, options);
            if (!rootBounds.isEmpty())
                local = local.united(picture.toInstance().mapRect(rootBounds));
        }
    }
    local = local.united(text ? text->outlineBoundingRect() : outline.boundingRect());
    const ECFilterRenderContext context = makeContext(object, outline, options);
    QRectF filtered = local;
    for (const ECBaseFilter* filter : enabledFilters(object))
        filtered = filtered.united(filter->drawingBounds(local, context));
    return object->transform().mapRect(filtered);
}

void ECObjectRenderer::drawInstancePicture(QPainter* painter, const ECInstanceObject* instance, const Options& options)
{
    if (!painter || !instance)
        return;
    const ECInstanceObject::Picture picture(instance);
    const ECBaseObject* root = picture.root();
    if (!root)
        return;
    Options inner = options;
    // The root's cached bounds are where it lies in its artboard (none while it is hidden);
    // here it is drawn elsewhere, so nothing is skipped by them.
    inner.cachedDrawingBounds = nullptr;
    if (options.drawBackdrop) {
        // What lies below, drawn in the artboard's coordinates rather than the root's.
        const QTransform toContainer = picture.toInstance() * instance->transform();
        inner.drawBackdrop = [&options, toContainer](QPainter* p) {
            p->save();
            p->setTransform(toContainer.inverted(), true);
            options.drawBackdrop(p);
            p->restore();
        };
    }
    const ShownRoot shown(root);
    painter->save();
    painter->setTransform(picture.toInstance(), true);
    drawObject(painter, root, inner);
    painter->restore();
}

void ECObjectRenderer::drawObject(QPainter* painter, const ECBaseObject* object, const Options& options)
{
    if (!painter || !object || !isShown(object) || object->opacity() <= 0.0)
        return;
    const bool inLayer = t_layerObject == object;
    if (inLayer)
        t_layerObject = nullptr;
    const auto* layeredGroup = qobject_cast<const ECGroupObject*>(object);
    const bool raster = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
    // A large drawing at a small size is mostly objects that cannot be seen there: those off
    // the device are skipped, those smaller than a pixel leave their colour without being
    // rasterised as paths.
    if (raster && !inLayer && !options.isVectorContext && options.cachedDrawingBounds && painter->device()) {
        QRectF bounds;
        if (options.cachedDrawingBounds(object, &bounds)) {
            const QRectF onDevice = painter->deviceTransform().mapRect(bounds);
            const QPaintDevice* device = painter->device();
            const double ratio = device->devicePixelRatioF();
            const QRectF deviceArea(0, 0, device->width() * ratio, device->height() * ratio);
            // Antialiased edges reach a pixel beyond the geometry.
            if (!onDevice.adjusted(-1, -1, 1, 1).intersects(deviceArea))
                return;
            // The bounds allow for miter spikes; whether the shape itself is smaller than a
            // pixel is for drawAsPatch to tell.
            if (options.renderingMode == 0 && onDevice.width() < kPatchCandidateSide
                && onDevice.height() < kPatchCandidateSide && drawAsPatch(painter, object, options))
                return;
        }
    }
    // Blending, and a group's opacity over members that overlap, need the object drawn
    // alone first (on raster devices; vector outputs take the separable modes as they are).
    const bool needsLayer = object->blendMode() != ECBaseObject::BlendNormal
        || (layeredGroup && object->opacity() < 1 && layeredGroup->subObjectsCount() > 1)
        || (layeredGroup && layeredGroup->isolatesBlending() && layeredGroup->hasBlendingMember());
    if (!inLayer && options.renderingMode != 2 && needsLayer) {
        if (raster) {
            drawObjectInLayer(painter, object, options);
            return;
        }
        if (options.isVectorContext) {
            drawObjectAsBlendedImage(painter, object, options);
            return;
        }
        if (layeredGroup && !isNonSeparable(object->blendMode())) {
            drawGroupAsRecordedLayer(painter, object, options);
            return;
        }
    }
    painter->save();
    if (!inLayer && object->blendMode() != ECBaseObject::BlendNormal && !isNonSeparable(object->blendMode()))
        painter->setCompositionMode(compositionMode(object->blendMode()));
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
    painter->setOpacity(painter->opacity() * (inLayer ? 1.0 : object->opacity()));
    if (options.renderingMode == 2) {
        drawWireframe(painter, object, options);
        painter->restore();
        return;
    }
    if (const ECTextObject* text = textInPieces(object); text && drawsSameInPieces(painter, text, options)) {
        drawTextInPieces(painter, text, options);
        painter->restore();
        return;
    }
    const QPainterPath outline = filteredOutline(object, options);
    const auto* group = qobject_cast<const ECGroupObject*>(object);
    if (group && groupCombinesMembers(group)) {
        const QList<ECBaseFilter*> groupFilters = object->filters();
        const bool groupHasFills
            = std::any_of(groupFilters.cbegin(), groupFilters.cend(),
                          [](const ECBaseFilter* filter) { return filter->enabled() && isFill(filter); });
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
                    drawPlainBody(p, back, options);
                p->restore();
            });
            painter->restore();
            // The group's own effects and strokes around the combined shape.
            drawStyled(painter, object, outline, options, [](QPainter*) {});
        } else {
            drawStyled(painter, object, outline, options, [&](QPainter* p) {
                p->fillPath(outline,
                            options.fallbackColor.isValid() ? options.fallbackColor : object->plainFillColor());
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
        // content of their own are cut to it. Asked only when it matters: a kind may build its
        // outline anew each time.
        const auto distorted = [&] { return outline != object->outlinePath(); };
        const auto* text = !options.isVectorContext ? nullptr : qobject_cast<const ECTextObject*>(object);
        if (text && distorted())
            text = nullptr;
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
        drawStyled(
            painter, object, outline, options,
            [&](QPainter* p) {
                if (text && keepsTextAsText(p) && !kindHasOwnContent(object)) {
                    const bool fallback = options.fallbackColor.isValid() && object->filters().isEmpty();
                    text->drawLettersAsText(p, fallback ? options.fallbackColor : object->plainFillColor());
                } else if (options.fallbackColor.isValid() && object->filters().isEmpty()
                           && !kindHasOwnContent(object)) {
                    p->fillPath(outline, options.fallbackColor);
                } else if (const bool isDistorted = distorted(); isDistorted && !kindHasOwnContent(object)) {
                    p->fillPath(outline, object->plainFillColor());
                } else if (isDistorted) {
                    p->save();
                    p->setClipPath(outline, Qt::IntersectClip);
                    drawPlainBody(p, object, options);
                    p->restore();
                } else {
                    drawPlainBody(p, object, options);
                }
            },
            textFill);
    }
    painter->restore();
}

bool ECObjectRenderer::drawAsPatch(QPainter* painter, const ECBaseObject* object, const Options& options)
{
    if (qobject_cast<const ECGroupObject*>(object) || object->blendMode() != ECBaseObject::BlendNormal)
        return false;
    // Only plain colours: what they paint over a pixel is their colour times their coverage.
    // Their colours are read once the shape has proved that small.
    QVarLengthArray<const ECBaseFilter*, 4> fills, strokes;
    double widest = 0;
    bool anyFilter = false;
    for (const ECBaseFilter* filter : object->filters()) {
        if (!filter->enabled())
            continue;
        anyFilter = true;
        if (filter->metaObject() == &ECFillWithColorFilter::staticMetaObject) {
            fills.append(filter);
        } else if (filter->metaObject() == &ECStrokeFilter::staticMetaObject) {
            const auto* stroke = static_cast<const ECStrokeFilter*>(filter);
            if (stroke->lineDashDescriptor())
                return false;
            if (stroke->width() > 0)
                strokes.append(filter);
            widest = std::max(widest, stroke->width());
        } else {
            return false;
        }
    }
    // Without filters the kind draws itself, unless the fallback colour stands in.
    if (!anyFilter && !options.fallbackColor.isValid())
        return false;
    // The outline's extent, area and length on the device, curves taken by their control
    // points (which hold the curve). The path is only read: others may draw it at once.
    const QPainterPath* cached = options.cachedOutline ? options.cachedOutline(object) : nullptr;
    const QPainterPath computed = cached ? QPainterPath() : filteredOutline(object, options);
    const QPainterPath& outline = cached ? *cached : computed;
    const QTransform toDevice = object->transform() * painter->deviceTransform();
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    // A thin stroke is laid down a segment at a time, each over what the others left.
    double area = 0, subpath = 0, strokeLeaves = 1;
    double left = qInf(), top = qInf(), right = -qInf(), bottom = -qInf();
    QPointF start, last;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        const QPointF point = toDevice.map(QPointF(element.x, element.y));
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
        // Stop early on an object that is not that small after all.
        if (right - left + widest * scale >= 1 || bottom - top + widest * scale >= 1)
            return false;
        if (element.isMoveTo()) {
            area += std::abs(subpath + last.x() * start.y() - start.x() * last.y());
            subpath = 0;
            start = last = point;
            continue;
        }
        const auto lineTo = [&](const QPointF& to) {
            subpath += last.x() * to.y() - to.x() * last.y();
            strokeLeaves *= 1 - std::min(1.0, QLineF(last, to).length() * widest * scale);
            last = to;
        };
        if (element.isCurveTo() && i + 2 < outline.elementCount()) {
            // A few points on the curve: its control points lie outside it.
            const QPointF c2 = toDevice.map(QPointF(outline.elementAt(i + 1).x, outline.elementAt(i + 1).y));
            const QPointF end = toDevice.map(QPointF(outline.elementAt(i + 2).x, outline.elementAt(i + 2).y));
            for (const QPointF& p : { c2, end }) {
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
            const QPointF from = last;
            for (int step = 1; step <= 4; ++step) {
                const double t = step / 4.0, u = 1 - t;
                lineTo(u * u * u * from + 3 * u * u * t * point + 3 * u * t * t * c2 + t * t * t * end);
            }
            i += 2;
            continue;
        }
        lineTo(point);
    }
    if (right - left + widest * scale >= 1 || bottom - top + widest * scale >= 1 || kindHasOwnContent(object))
        return false;
    if (outline.elementCount() == 0)
        return true; // nothing to draw
    area = (area + std::abs(subpath + last.x() * start.y() - start.x() * last.y())) / 2;
    // The shape with its stroke: what the patch may cover at most.
    const QRectF onDevice
        = QRectF(QPointF(left, top), QPointF(right, bottom))
              .adjusted(-widest * scale / 2, -widest * scale / 2, widest * scale / 2, widest * scale / 2);
    const double box = onDevice.width() * onDevice.height();
    painter->save();
    painter->resetTransform();
    painter->setOpacity(painter->opacity() * object->opacity());
    // Fills first, strokes over them, as the full drawing lays them down; each a patch of the
    // bounds' proportions and of the area it covers, centred where the object is.
    const auto lay = [&](const QColor& color, double coverage) {
        coverage = std::min(coverage, box);
        if (!(coverage > 0) || color.alpha() == 0)
            return;
        const double factor = std::sqrt(coverage / box);
        QRectF patch(QPointF(), onDevice.size() * factor);
        patch.moveCenter(onDevice.center());
        painter->fillRect(patch, color);
    };
    if (!anyFilter)
        lay(options.fallbackColor, area);
    for (const ECBaseFilter* fill : fills)
        lay(static_cast<const ECFillWithColorFilter*>(fill)->color(), area);
    for (const ECBaseFilter* filter : strokes) {
        const auto* stroke = static_cast<const ECStrokeFilter*>(filter);
        lay(stroke->color(), (1 - strokeLeaves) * stroke->width() / widest);
    }
    painter->restore();
    return true;
}

void ECObjectRenderer::drawObjectInLayer(QPainter* painter, const ECBaseObject* object, const Options& options)
{
    const double ratio = painter->device()->devicePixelRatioF();
    const QRect deviceArea(0, 0, int(painter->device()->width() * ratio), int(painter->device()->height() * ratio));
    QRect area = painter->deviceTransform()
                     .mapRect(drawingBounds(object, options))
                     .toAlignedRect()
                     .adjusted(-1, -1, 1, 1)
                     .intersected(deviceArea);
    if (painter->hasClipping())
        area = area.intersected(
            painter->deviceTransform().mapRect(painter->clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1));
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter->renderHints());
        layerPainter.setTransform(painter->deviceTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
        t_layerObject = object;
        drawObject(&layerPainter, object, options);
        t_layerObject = nullptr;
    }
    const int mode = object->blendMode();
    const double opacity = painter->opacity() * object->opacity();
    auto* target = painter->device()->devType() == QInternal::Image ? static_cast<QImage*>(painter->device()) : nullptr;
    if (isNonSeparable(mode) && target && target->format() == QImage::Format_ARGB32_Premultiplied) {
        // Mixed by hand, so the painter's clip is honoured by its bounds.
        if (opacity < 1) {
            QPainter fade(&layer);
            fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            fade.fillRect(layer.rect(), QColor(0, 0, 0, int(std::lround(opacity * 255))));
        }
        blendNonSeparable(*target, layer, area.topLeft(), mode, area);
        return;
    }
    painter->save();
    painter->resetTransform();
    painter->setOpacity(opacity);
    painter->setCompositionMode(compositionMode(mode));
    painter->drawImage(QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio), layer);
    painter->restore();
}

void ECObjectRenderer::drawGroupAsRecordedLayer(QPainter* painter, const ECBaseObject* object, const Options& options)
{
    QRectF bounds = drawingBounds(object, options);
    if (painter->hasClipping())
        bounds = bounds.intersected(painter->clipBoundingRect());
    if (!(bounds.width() > 0) || !(bounds.height() > 0))
        return;
    // The device's density, bounded so that a deep zoom cannot ask for a huge image.
    constexpr double maximumPixels = 4096.0 * 1024.0;
    const double deviceScale = std::sqrt(std::abs(painter->deviceTransform().determinant()));
    const double density
        = std::min(std::max(deviceScale, 1e-3), std::sqrt(maximumPixels / (bounds.width() * bounds.height())));
    QSize pixels = (bounds.size() * density).toSize().expandedTo(QSize(1, 1));
    const QTransform device = painter->deviceTransform();
    if (device.type() <= QTransform::TxScale && density == deviceScale) {
        // On the device's own pixel grid, so that the replay puts each pixel back unchanged.
        const QRect aligned = device.mapRect(bounds).toAlignedRect();
        bounds = device.inverted().mapRect(QRectF(aligned));
        pixels = aligned.size();
    }
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(painter->renderHints());
        p.setTransform(QTransform::fromTranslate(-bounds.x(), -bounds.y())
                       * QTransform::fromScale(pixels.width() / bounds.width(), pixels.height() / bounds.height()));
        Options raster = options;
        raster.imageScale = density;
        t_layerObject = object;
        drawObject(&p, object, raster);
        t_layerObject = nullptr;
    }
    painter->save();
    painter->setOpacity(painter->opacity() * object->opacity());
    painter->setCompositionMode(compositionMode(object->blendMode()));
    painter->drawImage(bounds, layer);
    painter->restore();
}

void ECObjectRenderer::drawObjectAsBlendedImage(QPainter* painter, const ECBaseObject* object, const Options& options)
{
    QRectF bounds = drawingBounds(object, options);
    if (painter->hasClipping())
        bounds = bounds.intersected(painter->clipBoundingRect());
    if (!(bounds.width() > 0) || !(bounds.height() > 0))
        return;
    const double density
        = std::min(std::max(options.imageScale, 2.0), 4096 / std::max(bounds.width(), bounds.height()));
    const QSize pixels = (bounds.size() * density).toSize().expandedTo(QSize(1, 1));
    const QTransform toPixels = QTransform::fromTranslate(-bounds.x(), -bounds.y())
        * QTransform::fromScale(pixels.width() / bounds.width(), pixels.height() / bounds.height());
    Options raster = options;
    raster.isVectorContext = false;
    raster.imageScale = density;
    raster.drawBackdrop = nullptr;
    QImage backdrop(pixels, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(Qt::transparent);
    if (options.drawBackdrop) {
        QPainter p(&backdrop);
        p.setRenderHints(painter->renderHints());
        p.setTransform(toPixels);
        options.drawBackdrop(&p);
    }
    QImage source(pixels, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        QPainter p(&source);
        p.setRenderHints(painter->renderHints());
        p.setTransform(toPixels);
        t_layerObject = object;
        drawObject(&p, object, raster);
        t_layerObject = nullptr;
        const double opacity = painter->opacity() * object->opacity();
        if (opacity < 1) {
            p.resetTransform();
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(source.rect(), QColor(0, 0, 0, int(std::lround(opacity * 255))));
        }
    }
    // The whole mix, then less what the backdrop shows through the object: drawn over the
    // backdrop, that gives the mix back.
    QImage mixed = backdrop.copy();
    const int mode = object->blendMode();
    if (isNonSeparable(mode)) {
        blendNonSeparable(mixed, source, QPoint(), mode, mixed.rect());
    } else {
        QPainter p(&mixed);
        p.setCompositionMode(compositionMode(mode));
        p.drawImage(0, 0, source);
    }
    for (int y = 0; y < pixels.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(mixed.scanLine(y));
        const auto* back = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = qAlpha(src[x]);
            auto channel = [&](int f, int b) { return std::clamp(f - (255 - a) * b / 255, 0, a); };
            out[x] = a == 0 ? 0
                            : qRgba(channel(qRed(out[x]), qRed(back[x])), channel(qGreen(out[x]), qGreen(back[x])),
                                    channel(qBlue(out[x]), qBlue(back[x])), a);
        }
    }
    painter->save();
    painter->setOpacity(1);
    painter->drawImage(bounds, mixed);
    painter->restore();
}
