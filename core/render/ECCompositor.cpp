// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECCompositor.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/render/ECCompositorDelegate.h"
#include "core/render/ECDrawingContext.h"
#include "core/render/ECDrawingThread.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECDrawingContextProvider.h"
#include "core/support/ECLogging.h"
#include "platform/foundation/StringTables.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// The two limits work together: 32768 by 32768 passes the side limit but has over a billion pixels
// and is refused, while 20000 by 20000 is exactly 400 million and still passes.
constexpr int kMaximumSide = 32768;
constexpr qint64 kMaximumPixels = 400LL * 1000 * 1000;

bool usableSize(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaximumSide && size.height() <= kMaximumSide
        && qint64(size.width()) * size.height() <= kMaximumPixels;
}

// Without an application object there is no main thread to compare with, so every thread counts as
// the main one and nothing is refused.
bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Live objects belong to the main thread; workers must be handed copies or documents they
// unarchived themselves.
bool refuseLiveObjectOffMainThread(const ECObjectsContainer* container)
{
    // A container without a document is taken for a detached copy and may be drawn on any thread.
    if (onMainThread() || !container || !container->document())
        return false;
    // A document that lives on the calling thread is one the worker made for itself, so it passes
    // too.
    if (container->document()->thread() == QThread::currentThread())
        return false;
    qCWarning(ecRender) << "Refusing to render an artboard of an open document off the main thread; render a copy";
    return true;
}

QColor fallbackColorFor(bool useFallback)
{
    // An invalid colour stands for "no fallback" in the renderer options.
    if (!useFallback)
        return {};
    return ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
}

// True only when the object's own opacity is full and no filter reports a translucent colour. The
// colour is read through the property system, so a filter without a "color" property does not
// count against the object.
bool isOpaqueFilterSet(const ECBaseObject* object)
{
    if (object->opacity() < 1.0)
        return false;
    for (QObject* f : object->filters()) {
        const QVariant color = f->property("color");
        if (color.isValid() && color.value<QColor>().alphaF() < 1.0)
            return false;
    }
    return true;
}

} // namespace

// A null container is allowed: fittedImage passes one to draw a single object, and drawList then
// uses just the objects asked for. Optimization mode 2 switches the image cache off.
ECCompositor::ECCompositor(ECObjectsContainer* container, ECCompositorDelegate* delegate, int optimizationMode)
    : m_container(container)
    , m_delegate(delegate)
    , m_optimizationMode(optimizationMode)
{
}

// Out of line: the header knows the container class by name only.
ECObjectsContainer* ECCompositor::objectsContainer() const { return m_container.data(); }

ECCompositor::~ECCompositor() { clearRepresentations(); }

// Takes ownership of the representation and frees the one it replaces. For a new object the table
// first makes a null slot, and deleting null does nothing. Pointers to the old representation or
// its outline end here.
void ECCompositor::setRepresentation(const ECBaseObject* object, ECObjectRepresentation* representation)
{
    ECObjectRepresentation*& slot = m_representations[object];
    delete slot;
    slot = representation;
}

// For an unknown object take() yields null, so the call is harmless.
void ECCompositor::removeRepresentation(const ECBaseObject* object) { delete m_representations.take(object); }

void ECCompositor::clearRepresentations()
{
    // qDeleteAll frees the values but leaves their pointers in the table, so the clear has to
    // follow at once.
    qDeleteAll(m_representations);
    m_representations.clear();
}

void ECCompositor::setContentsScale(double scale)
{
    // Values are held between 1 and 8: 0.5 becomes 1 and 20 becomes 8. The finite test comes first
    // because clamping a NaN returns the NaN, which would differ from the stored scale at every
    // call.
    scale = std::isfinite(scale) ? std::clamp(scale, 1.0, 8.0) : 1.0;
    if (scale != m_contentsScale) {
        m_contentsScale = scale;
        // The cached image was painted for the old scale, so it goes. The representations stay, as
        // outlines and bounds do not depend on this scale.
        m_cache = {};
    }
}

void ECCompositor::setRenderingMode(int mode)
{
    mode = std::clamp(mode, 0, 2);
    // Setting the same mode again keeps the cache; a real change drops it because every pixel may
    // differ.
    if (mode != m_renderingMode) {
        m_renderingMode = mode;
        m_cache = {};
    }
}

// After this the rebuild, draw and composite methods return early. The delegate and container are
// let go, so neither is reached through a compositor that outlives them.
void ECCompositor::teardown()
{
    m_tornDown = true;
    clearRepresentations();
    m_cache = {};
    m_container.clear();
    m_delegate = nullptr;
}

// Gives null when the object was never built, has changed since, or keeps no outline because it is
// drawn in pieces. Do not hold the pointer across a rebuild, which deletes the representation
// behind it.
const QPainterPath* ECCompositor::currentOutlineOfObject(const ECBaseObject* object) const
{
    const auto it = m_representations.constFind(object);
    if (it == m_representations.constEnd() || !object
        || (*it)->contentMagicNumber() != object->contentIsDirtyMagicNumber())
        return nullptr;
    return (*it)->keptOutline();
}

// The caller's list is searched first and wins over the compositor's own table; null entries in it
// are skipped. No dirty number is compared here, so bring the representations up to date before
// asking about a changed object.
const ECObjectRepresentation* ECCompositor::findObjectRepresentationForObject(
    const ECBaseObject* object, const QList<const ECObjectRepresentation*>& fromInstanceObjectRepresentations) const
{
    for (const ECObjectRepresentation* rep : fromInstanceObjectRepresentations) {
        if (rep && rep->object() == object)
            return rep;
    }
    const auto it = m_representations.constFind(object);
    if (it == m_representations.constEnd())
        return nullptr;
    // Planes are only needed by callers that ask for them: made on first request.
    if ((*it)->planes().isEmpty() && object->enabled())
        (*it)->setPlanes(buildPlanes(object, false));
    return *it;
}

// Planes come out in the order fill, then strokes. A combining group gives one plane with its
// members' planes nested in it, a group with mask-replacing filters gives one plane of its
// outline, any other group gives its members' planes directly, and a plain object gives one. A
// disabled object gives none, so its members are left out as well.
QList<ECCompositorPlane> ECCompositor::buildPlanes(const ECBaseObject* object, bool insideCombine) const
{
    QList<ECCompositorPlane> planes;
    if (!object->enabled())
        return planes;
    // Members beyond the nesting limit make no planes.
    const auto membersPlanes = [this](const ECGroupObject* group, bool inside) {
        QList<ECCompositorPlane> result;
        // The guard lives until the lambda returns, so it covers the whole recursion below this
        // group.
        const ECWalkDepthGuard depth;
        if (depth.isWithinLimit()) {
            for (const ECBaseObject* sub : group->subObjects())
                result += buildPlanes(sub, inside);
        }
        return result;
    };
    const ECObjectRenderer::Options options;
    const QTransform toContainer = object->transform();
    const QPainterPath outline = ECObjectRenderer::filteredOutline(object, options);
    const auto* group = qobject_cast<const ECGroupObject*>(object);
    const bool opaque = isOpaqueFilterSet(object);
    if (group && ECObjectRenderer::groupCombinesMembers(group)) {
        ECCompositorPlane plane;
        plane.typeFlags = ECCompositorPlane::TypeCombine | ECCompositorPlane::TypeFill;
        plane.path = toContainer.map(outline);
        plane.fullyOpaque = opaque;
        plane.insideCombinePlane = insideCombine;
        plane.usedInCurrentRenderingPass = true;
        // The members are marked as inside a combine plane, and that mark is passed down through
        // nested groups, so combinePlanesInPathDescriptor can tell them from the combined shape
        // that already covers them.
        plane.subPlanes = membersPlanes(group, true);
        planes.append(plane);
    } else if (group) {
        if (group->hasMaskReplaceFilters()) {
            ECCompositorPlane plane;
            plane.path = toContainer.map(outline);
            plane.fullyOpaque = opaque;
            plane.insideCombinePlane = insideCombine;
            plane.usedInCurrentRenderingPass = true;
            planes.append(plane);
        } else {
            // Hands on the caller's mark unchanged: a plain group within a combining group still
            // yields marked planes.
            planes += membersPlanes(group, insideCombine);
        }
    } else {
        ECCompositorPlane plane;
        plane.path = toContainer.map(outline);
        plane.fullyOpaque = opaque;
        plane.insideCombinePlane = insideCombine;
        plane.usedInCurrentRenderingPass = true;
        planes.append(plane);
    }
    for (QObject* f : object->filters()) {
        auto* stroke = qobject_cast<const ECStrokeFilter*>(f);
        // Written as a negated comparison so that a width that is not a number is skipped along
        // with zero and negative ones.
        if (!stroke || !stroke->enabled() || !(stroke->width() > 0))
            continue;
        QPainterPathStroker stroker(stroke->pen());
        ECCompositorPlane plane;
        plane.typeFlags = ECCompositorPlane::TypeStroke;
        // The stroke is made in the object's own coordinates and mapped afterwards, so the
        // transform acts on its width too: a width of 2 under a threefold scale covers 6 units.
        plane.path = toContainer.map(stroker.createStroke(outline));
        plane.fullyOpaque = stroke->color().alphaF() >= 1.0 && object->opacity() >= 1.0;
        plane.insideCombinePlane = insideCombine;
        plane.usedInCurrentRenderingPass = true;
        planes.append(plane);
    }
    return planes;
}

// Builds members, then outline, then bounds, then stores the result, each step using the one
// before. The object's dirty number is stored along with it, and a later mismatch with that number
// is what marks the representation as stale.
void ECCompositor::buildRepresentation(const ECBaseObject* object)
{
    ECObjectRenderer::Options options;
    options.renderingMode = m_renderingMode;
    // Looks in the table at the moment it is called, so it also finds the member representations
    // that the loop below is about to add. A stale entry counts as missing.
    options.cachedOutline = [this](const ECBaseObject* o) -> const QPainterPath* {
        const auto it = m_representations.constFind(o);
        if (it == m_representations.constEnd() || (*it)->contentMagicNumber() != o->contentIsDirtyMagicNumber())
            return nullptr;
        return (*it)->keptOutline();
    };
    // Members first, so the group's outline reuses theirs (within the nesting limit).
    if (auto* group = qobject_cast<const ECGroupObject*>(object)) {
        const ECWalkDepthGuard depth;
        // Past the nesting limit the loop runs over an empty list; the group itself still gets a
        // representation.
        for (const ECBaseObject* sub : depth.isWithinLimit() ? group->subObjects() : QList<ECBaseObject*>()) {
            // Members whose number still matches are kept, so changing one member of a large group
            // does not rebuild the others.
            const auto it = m_representations.constFind(sub);
            if (it == m_representations.constEnd() || (*it)->contentMagicNumber() != sub->contentIsDirtyMagicNumber())
                buildRepresentation(sub);
        }
    }
    // A long text is drawn a piece at a time: its outline is not kept whole here.
    const bool keepsOutline = !ECObjectRenderer::outlineDrawnInPieces(object);
    const QPainterPath outline = keepsOutline ? ECObjectRenderer::filteredOutline(object, options) : QPainterPath();
    // The bounds reuse the outline just made.
    ECObjectRenderer::Options measuring = options;
    // The table still holds the old representation of this object, or none, so the object itself
    // must be answered from the fresh local outline. For text drawn in pieces the answer is null,
    // since the empty path made above would give wrong bounds. The lambda refers to locals and
    // must not outlive this call.
    measuring.cachedOutline = [&](const ECBaseObject* o) -> const QPainterPath* {
        return o == object ? (keepsOutline ? &outline : nullptr) : options.cachedOutline(o);
    };
    const QRectF bounds = ECObjectRenderer::drawingBounds(object, measuring);
    setRepresentation(
        object, new ECObjectRepresentation(object, object->contentIsDirtyMagicNumber(), outline, bounds, keepsOutline));
}

// Brings the table in line with the container: roots that are new or changed are built, and
// entries for objects no longer there are removed. With force, every root is built whatever its
// number says.
void ECCompositor::rebuildRepresentations(bool force)
{
    if (!m_container)
        return;
    const QList<ECBaseObject*> all = m_container->allObjectsIncludingSubObjects();
    QSet<const ECBaseObject*> present;
    present.reserve(all.size());
    bool rebuiltAny = false;
    // allObjectsIncludingSubObjects lists groups before members; build roots (which
    // build their members first).
    for (const ECBaseObject* object : all)
        present.insert(object);
    // Only roots are compared, so a changed member is noticed here only if the change shows in its
    // root's number.
    for (const ECBaseObject* object : m_container->objects()) {
        const auto it = m_representations.constFind(object);
        if (force || it == m_representations.constEnd()
            || (*it)->contentMagicNumber() != object->contentIsDirtyMagicNumber()) {
            // buildRepresentation skips members whose number matches, so a forced rebuild has to
            // throw their entries away first. The root needs no such step, because its entry is
            // replaced.
            if (force) {
                if (auto* group = qobject_cast<const ECGroupObject*>(object)) {
                    for (const ECBaseObject* sub : group->collectAllSubObjectsRecursively())
                        removeRepresentation(sub);
                }
            }
            buildRepresentation(object);
            rebuiltAny = true;
        }
    }
    // Nothing is written when nothing changed, so export threads may draw through one
    // compositor at once.
    QList<const ECBaseObject*> gone;
    // Collected first and removed afterwards, as removing from the table would upset the running
    // iteration. An object that is gone may be deleted already, so its key is compared as an
    // address and not followed.
    for (auto it = m_representations.constBegin(); it != m_representations.constEnd(); ++it) {
        if (!present.contains(it.key()))
            gone.append(it.key());
    }
    for (const ECBaseObject* object : std::as_const(gone))
        removeRepresentation(object);
    // The delegate hears of rebuilt objects only; a pass that merely removes entries is silent.
    if (rebuiltAny && m_delegate)
        m_delegate->compositorDidRebuildObjectRepresentations(this);
}

void ECCompositor::rebuildAndRenderObjectRepresentationsSynchronously()
{
    // The scope can refuse the call, in which case nothing is rebuilt and the cached image stays.
    ECDrawingCallScope scope;
    if (!scope || m_tornDown)
        return;
    rebuildRepresentations(true);
    // No pixels are made here: with the cache empty, the next composite paints its whole image.
    m_cache = {};
}

void ECCompositor::updateObjectRepresentations()
{
    if (!m_tornDown)
        rebuildRepresentations(false);
}

// Answers from the table while the entry is current, and otherwise measures the object without
// storing the result, which lets the method stay const.
QRectF ECCompositor::drawingBoundsOfObject(const ECBaseObject* object) const
{
    if (!object)
        return {};
    const auto it = m_representations.constFind(object);
    if (it != m_representations.constEnd() && (*it)->contentMagicNumber() == object->contentIsDirtyMagicNumber())
        return (*it)->drawingBounds();
    return ECObjectRenderer::drawingBounds(object, ECObjectRenderer::Options());
}

// The null area passed on turns off both the culling and its bounds lookup, so the object is drawn
// wherever it lies. A scale that is zero, negative or not a number becomes 1.
void ECCompositor::drawObjectRepresentation(QPainter* painter, const ECBaseObject* object, double imageScale) const
{
    if (!painter || !object || m_tornDown)
        return;
    // One object (a canvas recording): no hand-off for it alone.
    drawListHere(painter, { const_cast<ECBaseObject*>(object) }, QRectF(), false, imageScale > 0 ? imageScale : 1.0);
}

// An empty request means all root objects of the container. Otherwise each requested object
// appears once, members of groups included. With container order A, B, C and a request for C, X,
// A, where X is not in the container, the result is A, C, X.
QList<ECBaseObject*> ECCompositor::drawList(const QList<ECBaseObject*>& only) const
{
    if (only.isEmpty())
        return m_container ? m_container->objects() : QList<ECBaseObject*>();
    if (!m_container)
        return only;
    // Container order (back to front) for the asked objects, wherever they sit.
    QList<ECBaseObject*> ordered;
    for (ECBaseObject* object : m_container->allObjectsIncludingSubObjects()) {
        if (only.contains(object))
            ordered.append(object);
    }
    // Objects the container does not hold go last, in front of the others, in the order they were
    // asked for.
    for (ECBaseObject* object : only) {
        if (!ordered.contains(object))
            ordered.append(object);
    }
    return ordered;
}

void ECCompositor::drawList(QPainter* painter, const QList<ECBaseObject*>& list, const QRectF& area, bool isVector,
                            double imageScale) const
{
    // Many small fills are drawn where Qt fills each on the drawing thread (see ECDrawingThread).
    ECDrawingThread::runFor(painter, [&] { drawListHere(painter, list, area, isVector, imageScale); });
}

void ECCompositor::drawListHere(QPainter* painter, const QList<ECBaseObject*>& list, const QRectF& area, bool isVector,
                                double imageScale) const
{
    ECObjectRenderer::Options options;
    options.imageScale = imageScale;
    options.isVectorContext = isVector;
    options.renderingMode = m_renderingMode;
    options.fallbackColor = m_fallbackColor;
    options.cachedOutline = [this](const ECBaseObject* o) -> const QPainterPath* {
        const auto it = m_representations.constFind(o);
        if (it == m_representations.constEnd() || (*it)->contentMagicNumber() != o->contentIsDirtyMagicNumber())
            return nullptr;
        return (*it)->keptOutline();
    };
    // The rectangle is written only when true is returned; on false the renderer has to measure
    // for itself.
    options.cachedDrawingBounds = [this](const ECBaseObject* o, QRectF* bounds) {
        const auto it = m_representations.constFind(o);
        if (it == m_representations.constEnd() || (*it)->contentMagicNumber() != o->contentIsDirtyMagicNumber())
            return false;
        *bounds = (*it)->drawingBounds();
        return true;
    };
    for (qsizetype index = 0; index < list.size(); ++index) {
        const ECBaseObject* object = list[index];
        if (!object->enabled())
            continue;
        // The function redraws everything beneath this object: for index 2 it draws objects 0 and
        // 1. The index is captured by value to stay fixed. The copied options are non-vector and
        // carry no backdrop function, so redrawing cannot start another backdrop.
        if (isVector) {
            // What lies below an object that blends, for outputs that cannot blend.
            options.drawBackdrop = [&, index](QPainter* p) {
                ECObjectRenderer::Options below = options;
                below.isVectorContext = false;
                below.drawBackdrop = nullptr;
                for (qsizetype i = 0; i < index; ++i)
                    if (list[i]->enabled())
                        ECObjectRenderer::drawObject(p, list[i], below);
            };
        }
        // Objects outside the area are skipped; a null area means no culling at all.
        if (!area.isNull()) {
            const auto it = m_representations.constFind(object);
            const QRectF bounds = (it != m_representations.constEnd()
                                   && (*it)->contentMagicNumber() == object->contentIsDirtyMagicNumber())
                ? (*it)->drawingBounds()
                : ECObjectRenderer::drawingBounds(object, options);
            // Antialiased edges reach up to a pixel beyond the geometry.
            const double margin = 2.0 / std::max(imageScale, 1e-6);
            // The margin is two device pixels in container units, so 0.5 at an image scale of 4.
            // The lower bound of 1e-6 avoids a division by zero.
            if (!bounds.adjusted(-margin, -margin, margin, margin).intersects(area))
                continue;
        }
        ECObjectRenderer::drawObject(painter, object, options);
    }
}

// Draws into a painter the caller owns: its state is saved and restored on both ways out, and an
// inactive painter is refused. An empty rectangle stands for the whole container; if there is no
// container either, nothing is clipped or culled.
void ECCompositor::drawObjectRepresentationsOnlyIncludingObjects(
    const QList<ECBaseObject*>& objects, const QRectF& withRect, bool rebuildObjectRepresentationsBeforeDraw,
    const QColor& andBackgroundColorToDraw, QPainter* inDrawingContext, bool isVectorContext, double andImageScale)
{
    ECDrawingCallScope scope;
    if (!scope || m_tornDown || !inDrawingContext || !inDrawingContext->isActive())
        return;
    (void)rebuildObjectRepresentationsBeforeDraw; // changed objects are always rebuilt
    rebuildRepresentations(false);
    const QRectF area
        = !withRect.isEmpty() ? withRect : (m_container ? QRectF(QPointF(), m_container->size()) : QRectF());
    inDrawingContext->save();
    inDrawingContext->setRenderHint(QPainter::Antialiasing, m_renderingMode != RenderingModePixelAligned);
    inDrawingContext->setRenderHint(QPainter::SmoothPixmapTransform);
    // Intersecting keeps any clip the caller has set; replacing it could let the drawing spill
    // outside.
    if (!area.isEmpty())
        inDrawingContext->setClipRect(area, Qt::IntersectClip);
    const QList<ECBaseObject*> list = drawList(objects);
    // Hue, saturation, colour and luminosity are mixed pixel by pixel, which needs an image
    // to draw into; other raster devices (a window) get the drawing through one.
    const bool mixedByHand = std::any_of(list.cbegin(), list.cend(), [](const ECBaseObject* object) {
        const auto* group = qobject_cast<const ECGroupObject*>(object);
        const QList<ECBaseObject*> all = group ? group->collectAllSubObjectsRecursively() : QList<ECBaseObject*>();
        // Relies on the order of the blend mode values: hue and all modes numbered after it are
        // treated as non-separable.
        auto nonSeparable = [](const ECBaseObject* o) { return o->blendMode() >= ECBaseObject::BlendHue; };
        return nonSeparable(object) || std::any_of(all.cbegin(), all.cend(), nonSeparable);
    });
    QPaintDevice* device = inDrawingContext->device();
    // Applies only to raster devices that are not images themselves. Vector output and painters on
    // an image go on to the direct path below.
    if (mixedByHand && !isVectorContext && device && device->devType() != QInternal::Image
        && inDrawingContext->paintEngine() && inDrawingContext->paintEngine()->type() == QPaintEngine::Raster
        && !area.isEmpty()) {
        const double ratio = device->devicePixelRatioF();
        // Works in physical pixels: a window of 800 by 600 at ratio 2 gives a limit of 1600 by
        // 1200. The mapped area is rounded outwards and then cut to the device, so the image is no
        // larger than what can show. If nothing is left, the direct path runs instead.
        const QRect pixels = inDrawingContext->deviceTransform().mapRect(area).toAlignedRect().intersected(
            QRect(0, 0, int(device->width() * ratio), int(device->height() * ratio)));
        if (!pixels.isEmpty()) {
            QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter offscreen(&image);
                offscreen.setRenderHints(inDrawingContext->renderHints());
                // The shift comes after the painter's own transform and moves the corner of the
                // pixel area to the image's origin. If that area starts at (300, 200), a point
                // landing on device pixel (310, 220) lands on (10, 20) here.
                offscreen.setTransform(inDrawingContext->deviceTransform()
                                       * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
                if (andBackgroundColorToDraw.isValid() && andBackgroundColorToDraw.alpha() > 0)
                    offscreen.fillRect(area, andBackgroundColorToDraw);
                drawList(&offscreen, list, area, false, andImageScale > 0 ? andImageScale : 1.0);
            }
            // The image already contains the transform, so the painter's must go before it is
            // drawn. Painter coordinates are logical, hence the division: pixel 300 at ratio 2 is
            // position 150.
            inDrawingContext->resetTransform();
            inDrawingContext->drawImage(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio),
                                        image);
            inDrawingContext->restore();
            return;
        }
    }
    if (andBackgroundColorToDraw.isValid() && andBackgroundColorToDraw.alpha() > 0)
        inDrawingContext->fillRect(area, andBackgroundColorToDraw);
    drawList(inDrawingContext, list, area, isVectorContext, andImageScale > 0 ? andImageScale : 1.0);
    inDrawingContext->restore();
}

void ECCompositor::drawObjectRepresentationsOnlyIncludingObjects(const QList<ECBaseObject*>& objects,
                                                                 const QRectF& withRect,
                                                                 bool rebuildObjectRepresentationsBeforeDraw,
                                                                 const QColor& andBackgroundColorToDraw,
                                                                 ECDrawingContext* inDrawingContext)
{
    // endDrawingToPainter is reached only after a successful begin, so the two calls stay paired.
    if (!inDrawingContext || !inDrawingContext->beginDrawingToPainter())
        return;
    drawObjectRepresentationsOnlyIncludingObjects(
        objects, withRect, rebuildObjectRepresentationsBeforeDraw, andBackgroundColorToDraw,
        inDrawingContext->painter(), inDrawingContext->isVectorContext(), inDrawingContext->contentsScale());
    inDrawingContext->endDrawingToPainter();
}

// Paints at andImageScale times the contents scale and, when the contents scale is above 1,
// shrinks the result afterwards for smoother edges. Between calls the full-size image is kept, and
// only the parts touched by changed objects are painted again. A null image is returned for a
// refused scale, size or scope and for an empty area.
ECCompositorImage ECCompositor::compositeImageFromObjectRepresentationsOnlyIncludingObjects(
    const QList<ECBaseObject*>& objects, const QRectF& withRect, bool rebuildObjectRepresentationsBeforeDraw,
    const QColor& andBackgroundColorToDraw, double andImageScale)
{
    ECDrawingCallScope scope;
    if (!scope || m_tornDown)
        return {};
    // The finite test is needed besides the sign test because comparing a NaN with zero is always
    // false.
    if (!std::isfinite(andImageScale) || andImageScale <= 0) {
        qCWarning(ecRender) << "Refusing to composite at image scale" << andImageScale;
        return {};
    }
    const QRectF area
        = !withRect.isEmpty() ? withRect : (m_container ? QRectF(QPointF(), m_container->size()) : QRectF());
    if (area.isEmpty())
        return {};
    const double scale = andImageScale * m_contentsScale;
    // The small subtraction stops rounding noise from adding a pixel: 100 times 1.1 comes out
    // slightly above 110 in doubles and would be rounded up to 111.
    const QSize pixels(int(std::ceil(area.width() * scale - 1e-6)), int(std::ceil(area.height() * scale - 1e-6)));
    if (!usableSize(pixels)) {
        qCWarning(ecRender) << "Refusing to composite an image of" << pixels;
        return {};
    }
    (void)rebuildObjectRepresentationsBeforeDraw; // changed objects are always rebuilt
    rebuildRepresentations(false);
    const QList<ECBaseObject*> list = drawList(objects);
    QList<Entry> entries;
    entries.reserve(list.size());
    for (const ECBaseObject* object : list) {
        const auto it = m_representations.constFind(object);
        // Objects in the container have just been brought up to date, so their stored bounds are
        // used; an object from elsewhere is measured now.
        const QRectF bounds = it != m_representations.constEnd()
            ? (*it)->drawingBounds()
            : ECObjectRenderer::drawingBounds(object, ECObjectRenderer::Options());
        entries.append({ object, object->contentIsDirtyMagicNumber(), bounds });
    }
    const QSizeF containerSize = m_container ? m_container->size() : QSizeF();
    // Scales first and then moves the area's corner to pixel 0: with left at 10 and scale 2, x =
    // 15 maps to 30 - 20 = 10.
    const QTransform toDevice(scale, 0, 0, scale, -area.left() * scale, -area.top() * scale);

    // Anything that affects the image as a whole must be unchanged, or it is painted anew.
    // Differences in single objects are not tested here; the loop below turns them into a dirty
    // rectangle.
    bool reuse = m_optimizationMode != 2 && !m_cache.image.isNull() && m_cache.image.size() == pixels
        && m_cache.area == area && m_cache.scale == scale && m_cache.background == andBackgroundColorToDraw
        && m_cache.renderingMode == m_renderingMode && m_cache.only == objects && m_cache.containerSize == containerSize
        && m_cache.entries.size() == entries.size();
    QRectF dirty;
    if (reuse) {
        for (int i = 0; i < entries.size() && reuse; ++i) {
            const Entry& was = m_cache.entries.at(i);
            const Entry& now = entries.at(i);
            // Entries are compared by position, so an object added, removed or moved in the
            // stacking order forces a full repaint.
            if (was.object != now.object) {
                reuse = false;
            } else if (was.magic != now.magic || was.bounds != now.bounds) {
                // Both rectangles count: the old one so that the former drawing is erased, the new
                // one so that the present drawing appears.
                dirty = dirty.united(was.bounds).united(now.bounds);
            }
        }
    }
    QImage image;
    QRect deviceDirty;
    if (reuse) {
        // Taken out of the cache instead of copied, because painting on a QImage that shares its
        // data first copies all pixels. The cache gets the image back below.
        image = std::move(m_cache.image);
        m_cache.image = QImage();
        // With no change the device rectangle stays empty, the painting is skipped and the cached
        // pixels are returned as they are. Otherwise two extra pixels on each side take in
        // antialiased edges.
        if (!dirty.isEmpty())
            deviceDirty = toDevice.mapRect(dirty).toAlignedRect().adjusted(-2, -2, 2, 2).intersected(image.rect());
    } else {
        // A new QImage has undefined contents, so the whole of it is marked dirty and filled. It
        // can also be null when memory runs out.
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        deviceDirty = image.rect();
    }
    if (!deviceDirty.isEmpty()) {
        QPainter painter(&image);
        // Set before the transform, so the clip is in device pixels. It keeps objects that reach
        // out of the dirty part from being painted twice over pixels that are kept.
        painter.setClipRect(deviceDirty);
        // Source mode replaces the old pixels. Normal blending would leave them showing through a
        // transparent or translucent background.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(deviceDirty,
                         andBackgroundColorToDraw.isValid() ? andBackgroundColorToDraw : QColor(Qt::transparent));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing, m_renderingMode != RenderingModePixelAligned);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(toDevice);
        // Mapped back to container units because drawList compares this area with object bounds;
        // objects that do not touch the dirty part are skipped.
        const QRectF areaToDraw = toDevice.inverted().mapRect(QRectF(deviceDirty));
        drawList(&painter, list, areaToDraw, false, scale);
    }
    QImage result = image;
    // All the values tested for reuse are stored together with the pixels they describe; a new
    // input that affects the image needs a place both here and in that test.
    if (m_optimizationMode != 2) {
        m_cache.image = image;
        m_cache.area = area;
        m_cache.scale = scale;
        m_cache.background = andBackgroundColorToDraw;
        m_cache.renderingMode = m_renderingMode;
        m_cache.only = objects;
        m_cache.entries = entries;
        m_cache.containerSize = containerSize;
    }
    // An area of 100 by 50 at image scale 1 and contents scale 2 was painted as 200 by 100 and
    // comes back as 100 by 50. Only the result is reduced, since the cache needs the full-size
    // image for the next call.
    if (m_contentsScale > 1.0) {
        const QSize finalSize(std::max(1, int(std::ceil(area.width() * andImageScale - 1e-6))),
                              std::max(1, int(std::ceil(area.height() * andImageScale - 1e-6))));
        result = result.scaled(finalSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return ECCompositorImage(result);
}

// Unites the usable planes into one path. Gives no value when there are no planes or all of them
// are skipped, so callers can tell that from an empty path.
std::optional<ECPathDescriptor> ECCompositor::combinePlanesInPathDescriptor(
    const QList<ECCompositorPlane>& planes, bool andReturnRectFromAllPlanes,
    bool andSubstituteCombinePlanesWithApproximateOutline, bool andSubstituteOtherPlanesWithOutline,
    bool onlyUseFullyOpaquePlanes, double withFlatnessIfRequired)
{
    (void)andSubstituteOtherPlanesWithOutline; // planes are outlines already
    const bool hasCombine = std::any_of(planes.cbegin(), planes.cend(), [](const ECCompositorPlane& p) {
        return p.typeFlags & ECCompositorPlane::TypeCombine;
    });
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    QRectF allRect;
    bool any = false;
    for (const ECCompositorPlane& plane : planes) {
        // Taken before the tests below, so the rectangle over all planes includes the skipped
        // ones.
        allRect = allRect.united(plane.path.boundingRect());
        // The combined shape stands for its members. Adding them as well would fill in what the
        // combination had cut away.
        if (hasCombine && plane.insideCombinePlane)
            continue;
        if (onlyUseFullyOpaquePlanes && !plane.fullyOpaque)
            continue;
        QPainterPath path = plane.path;
        if ((plane.typeFlags & ECCompositorPlane::TypeCombine) && andSubstituteCombinePlanesWithApproximateOutline
            && path.isEmpty()) {
            path = QPainterPath();
            path.addRect(plane.path.boundingRect());
        }
        // The first path is only simplified, as there is nothing to unite it with yet.
        result = any ? result.united(path) : path.simplified();
        any = true;
    }
    if (!any)
        return std::nullopt;
    if (withFlatnessIfRequired > 0 && std::isfinite(withFlatnessIfRequired)) {
        // Qt flattens curves when polygons are made; keep curves unless they were asked away.
        (void)withFlatnessIfRequired;
    }
    ECPathDescriptor descriptor;
    descriptor.pathRef = result;
    descriptor.rect = andReturnRectFromAllPlanes ? allRect : result.boundingRect();
    return descriptor;
}

ECCompositorImage ECCompositor::fittedImage(const ECObjectsContainer* container, const QList<ECBaseObject*>& only,
                                            const QRectF& area, const QSizeF& maximumSize, double contentsScale,
                                            const QColor& background, const QColor& fallback,
                                            const QColorSpace& colorSpace)
{
    if (area.isEmpty() || !maximumSize.isValid() || maximumSize.isEmpty() || !std::isfinite(contentsScale)
        || contentsScale <= 0)
        return {};
    // The smaller ratio keeps the proportions: an area of 400 by 100 in a maximum of 200 by 200
    // gives min(0.5, 2) = 0.5, so 200 by 50. A ratio above 1 is allowed, so small content is
    // enlarged to fit.
    const double fit = std::min(maximumSize.width() / area.width(), maximumSize.height() / area.height());
    if (!std::isfinite(fit) || fit <= 0)
        return {};
    // A compositor for this one image: mode 2 spares it a cache that no second call would use.
    ECCompositor compositor(const_cast<ECObjectsContainer*>(container), nullptr, 2);
    compositor.m_fallbackColor = fallback;
    ECCompositorImage image = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects(
        only, area, true, background, fit * contentsScale);
    compositor.teardown();
    if (image.isNull())
        return image;
    QImage result = image.createCGImageRef();
    // Marks the extra pixels as density, not size: 400 by 100 pixels at a contents scale of 2 are
    // shown as 200 by 50.
    result.setDevicePixelRatio(contentsScale);
    if (colorSpace.isValid())
        result.setColorSpace(colorSpace);
    return ECCompositorImage(result);
}

ECCompositorImage ECCompositor::imageFromObjectsContainer(const ECObjectsContainer* container,
                                                          const QSizeF& withMaximumSize, double andContentsScale,
                                                          bool andIncludeBackgroundColor,
                                                          bool andUseAppearanceBasedFallbackColor,
                                                          const QColorSpace& withColorSpace)
{
    if (!container || refuseLiveObjectOffMainThread(container))
        return {};
    const QRectF area(QPointF(), container->size());
    // The empty list asks for all objects, and an invalid background colour leaves the image
    // transparent where nothing is drawn.
    return fittedImage(container, {}, area, withMaximumSize, andContentsScale,
                       andIncludeBackgroundColor ? container->backgroundColor() : QColor(),
                       fallbackColorFor(andUseAppearanceBasedFallbackColor), withColorSpace);
}

ECCompositorImage ECCompositor::imageFromObject(const ECBaseObject* object, const QSizeF& withMaximumSize,
                                                double andContentsScale, bool andIncludeBackgroundColor,
                                                bool andUseAppearanceBasedFallbackColor,
                                                const QColorSpace& withColorSpace)
{
    if (!object || refuseLiveObjectOffMainThread(object->objectsContainer()))
        return {};
    // Opened here because the bounds are measured before the composite call, which opens a scope
    // of its own.
    ECDrawingCallScope scope;
    if (!scope)
        return {};
    const QRectF area = ECObjectRenderer::drawingBounds(object, ECObjectRenderer::Options());
    QColor background;
    // An object outside any container has no background to borrow, so white takes its place.
    if (andIncludeBackgroundColor)
        background = object->objectsContainer() ? object->objectsContainer()->backgroundColor() : QColor(Qt::white);
    // The null container keeps the list to this object alone, and the area is its own drawing
    // bounds, not the artboard.
    return fittedImage(nullptr, { const_cast<ECBaseObject*>(object) }, area, withMaximumSize, andContentsScale,
                       background, fallbackColorFor(andUseAppearanceBasedFallbackColor), withColorSpace);
}

// Lists the visible objects that a vector export cannot keep purely as vectors, each with one
// reason at most. Blending and group opacity are tested first, then bitmaps, then filters, and the
// first match ends the search for that object.
QVariantList ECCompositor::generateComplaintsForVectorExportAndReturnObjectsAndReasonDescriptions() const
{
    QVariantList complaints;
    if (!m_container)
        return complaints;
    for (ECBaseObject* object : m_container->allObjectsIncludingSubObjects()) {
        if (!object->visible())
            continue;
        // Outputs that cannot blend get such objects as images (see ECObjectRenderer).
        const auto* group = qobject_cast<const ECGroupObject*>(object);
        // Group opacity matters only with more than one member: a group at 0.5 with two members is
        // reported, one with a single member is not. When blending applies as well, blending is
        // the reason given.
        if (object->blendMode() != ECBaseObject::BlendNormal
            || (group && object->opacity() < 1 && group->subObjectsCount() > 1)) {
            complaints.append(
                QVariantMap { { QStringLiteral("objectToSelect"), QVariant::fromValue(object) },
                              { QStringLiteral("reason"),
                                localized(object->blendMode() != ECBaseObject::BlendNormal
                                              ? QStringLiteral("_VectorExportComplaint_Blending")
                                              : QStringLiteral("_VectorExportComplaint_GroupOpacity")) } });
            continue;
        }
        // A bitmap stays a bitmap in any output.
        if (qobject_cast<const ECImageObject*>(object)) {
            complaints.append(QVariantMap {
                { QStringLiteral("objectToSelect"), QVariant::fromValue(object) },
                { QStringLiteral("reason"), localized(QStringLiteral("_VectorExportComplaint_Image")) } });
            continue;
        }
        for (const ECBaseFilter* filter : object->filters()) {
            if (!filter->enabled() || filter->rendersAsVector())
                continue;
            complaints.append(QVariantMap {
                { QStringLiteral("objectToSelect"), QVariant::fromValue(object) },
                { QStringLiteral("reason"),
                  localized(QStringLiteral("_VectorExportComplaint_RasterFilter")).arg(filter->displayName()) } });
            // One raster filter is enough to report the object, so only the first is named.
            break;
        }
    }
    return complaints;
}
