// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECObjectsContainerLayer.h"

#include "core/canvas/ECCanvasRenderSnapshot.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECBaseSmartGrid.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRenderer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThreadPool>

#include <cmath>

namespace {

// Canvas renders get a pool of their own so that thumbnails and exports on the global pool
// never hold them up (and the other way round).
QThreadPool* canvasRenderPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(qApp);
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        return p;
    }();
    return pool;
}

// Objects outside the focus roots are drawn faint; groups that hold a root stay as they are
// so that the root keeps its own look.
constexpr double focusModeFadedOpacity = 0.2;

void fadeOutsideFocus(ECBaseObject* object, const QSet<QString>& roots)
{
    if (roots.contains(object->uniqueIdentifier()))
        return;
    if (auto* group = qobject_cast<ECGroupObject*>(object)) {
        bool holdsRoot = false;
        for (ECBaseObject* member : group->collectAllSubObjectsRecursively())
            holdsRoot = holdsRoot || roots.contains(member->uniqueIdentifier());
        if (holdsRoot) {
            for (ECBaseObject* member : group->subObjects())
                fadeOutsideFocus(member, roots);
            return;
        }
    }
    object->setOpacity(object->opacity() * focusModeFadedOpacity);
}

bool holdsAnyOf(ECBaseObject* object, const QSet<QString>& identifiers)
{
    auto* group = qobject_cast<ECGroupObject*>(object);
    if (!group)
        return false;
    for (ECBaseObject* member : group->collectAllSubObjectsRecursively()) {
        if (identifiers.contains(member->uniqueIdentifier()))
            return true;
    }
    return false;
}

// A member to switch off in the render copy: one carrying a hidden label itself, or a leaf
// with no label on its way up when unlabelled objects are hidden. Unlabelled groups are left
// on, their members decide.
bool memberIsHiddenByLabel(const ECBaseObject* member, const QSet<ECLabel*>& visible)
{
    if (ECLabel* label = member->assignedLabel())
        return !visible.contains(label);
    if (qobject_cast<const ECGroupObject*>(member) || visible.contains(nullptr))
        return false;
    for (const ECBaseObject* o = member->enclosingGroupObject(); o; o = o->enclosingGroupObject()) {
        if (o->assignedLabel())
            return false;
    }
    return true;
}

bool holdsHiddenLabel(ECBaseObject* object, const QSet<ECLabel*>& visibleLabels)
{
    auto* group = qobject_cast<ECGroupObject*>(object);
    if (!group)
        return false;
    for (ECBaseObject* member : group->collectAllSubObjectsRecursively()) {
        if (memberIsHiddenByLabel(member, visibleLabels))
            return true;
    }
    return false;
}

// Whether a recording paints pixels made at its density (raster effects, images).
bool dependsOnDensity(const ECRenderRecording& recording) { return recording.containsImages(); }

} // namespace

ECObjectsContainerLayer::ECObjectsContainerLayer(ECObjectsContainer* container, ECDocumentCanvasView* canvas)
    : QObject(canvas)
    , m_container(container)
    , m_canvas(canvas)
    , m_renderer(std::make_shared<ECCanvasSnapshotRenderer>())
{
}

ECObjectsContainerLayer::~ECObjectsContainerLayer() { teardown(); }

void ECObjectsContainerLayer::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    ++m_generation; // a render still running is dropped when it comes back
    m_jobInFlight = false;
    m_dirty = false;
    if (m_compositor) {
        m_compositor->teardown();
        delete m_compositor;
        m_compositor = nullptr;
    }
    m_recordings.clear();
    m_renderer.reset();
    m_image = QImage();
}

ECCompositor* ECObjectsContainerLayer::compositor()
{
    if (!m_compositor && !m_tornDown && m_container)
        m_compositor = new ECCompositor(m_container, nullptr, 0);
    return m_compositor;
}

QRectF ECObjectsContainerLayer::rectInDocument() const
{
    return m_container ? m_container->rectInDocument() : QRectF();
}

QRectF ECObjectsContainerLayer::contentRectInDocument() const
{
    if (!m_container)
        return {};
    QRectF rect = m_container->rectInDocument();
    if (m_container->clipsToBounds())
        return rect;
    const QPointF origin = m_container->position();
    // The compositor keeps every object's bounds until the object changes.
    ECCompositor* compositor = const_cast<ECObjectsContainerLayer*>(this)->compositor();
    if (compositor)
        compositor->updateObjectRepresentations();
    for (ECBaseObject* object : m_container->objects()) {
        if (!object->visible())
            continue;
        const QRectF bounds = compositor ? compositor->drawingBoundsOfObject(object)
                                         : ECObjectRenderer::drawingBounds(object, ECObjectRenderer::Options());
        if (bounds.isValid() && std::isfinite(bounds.width()) && std::isfinite(bounds.height()))
            rect |= bounds.translated(origin);
    }
    return rect;
}

QRectF ECObjectsContainerLayer::unclippedVisibleRectInObjectSpace() const
{
    if (!m_container || !m_canvas)
        return {};
    return m_canvas->visibleRectInDocument().translated(-m_container->position());
}

bool ECObjectsContainerLayer::canDisplaySmartGrid() const
{
    // A smart grid is laid over the artboard itself; any live artboard with an area has room.
    return !m_tornDown && m_container && !m_container->size().isEmpty();
}

void ECObjectsContainerLayer::setNeedsDisplay()
{
    if (m_tornDown)
        return;
    m_dirty = true;
}

bool ECObjectsContainerLayer::needsRenderFor(const QRectF& visibleDocumentRect, const RenderState& state) const
{
    if (m_tornDown || !m_container)
        return false;
    const QRectF wantedDoc = visibleDocumentRect & contentRectInDocument();
    if (wantedDoc.isEmpty())
        return false; // off screen: rendered when it comes into view
    const QRectF wanted = wantedDoc.translated(-m_container->position());
    // The picture's area is rounded to whole pixels, which may leave its edge a rounding
    // error inside the wanted area; a sliver under a pixel wide counts as covered, or the
    // layer would render the same picture again and again.
    const double slack = state.pixelsPerPoint > 0 ? 0.5 / state.pixelsPerPoint : 0.0;
    const bool covered = !m_image.isNull() && m_imageArea.adjusted(-slack, -slack, slack, slack).contains(wanted)
        && m_imageState == state;
    return m_dirty || !covered;
}

bool ECObjectsContainerLayer::updateIfNeeded(const QRectF& visibleDocumentRect, const RenderState& state)
{
    if (m_jobInFlight)
        return true; // the finish handler asks again
    if (!needsRenderFor(visibleDocumentRect, state))
        return false;
    const QRectF content = contentRectInDocument();
    const QPointF origin = m_container->position();
    const QRectF wanted = (visibleDocumentRect & content).translated(-origin);
    // Render a margin around the visible part so that small scrolls need no new render,
    // within a bound on the picture's size.
    QRectF area = wanted;
    const double marginX = visibleDocumentRect.width() * 0.25;
    const double marginY = visibleDocumentRect.height() * 0.25;
    area = area.adjusted(-marginX, -marginY, marginX, marginY) & content.translated(-origin);
    constexpr double maximumPixels = 6000.0 * 6000.0;
    if (area.width() * area.height() * state.pixelsPerPoint * state.pixelsPerPoint * samplesFor(state) > maximumPixels)
        area = wanted;
    // Whole device pixels of the view, so that edges land on the screen's pixels.
    const double ppp = state.pixelsPerPoint;
    const QPointF viewOrigin = visibleDocumentRect.topLeft() - origin;
    const double left = std::floor((area.left() - viewOrigin.x()) * ppp + 1e-6);
    const double top = std::floor((area.top() - viewOrigin.y()) * ppp + 1e-6);
    const double right = std::ceil((area.right() - viewOrigin.x()) * ppp - 1e-6);
    const double bottom = std::ceil((area.bottom() - viewOrigin.y()) * ppp - 1e-6);
    area = QRectF(QPointF(left / ppp, top / ppp) + viewOrigin, QPointF(right / ppp, bottom / ppp) + viewOrigin);
    startRender(area, state);
    return true;
}

std::shared_ptr<const ECRenderRecording> ECObjectsContainerLayer::recordingOfObject(ECBaseObject* object,
                                                                                    const RenderState& state,
                                                                                    const QRectF& area)
{
    const double ppp = state.pixelsPerPoint;
    // Pixel-aligned drawing snaps to the device grid: the phase of the picture's origin on it.
    QPointF phase;
    if (state.renderingMode == ECCompositor::RenderingModePixelAligned) {
        const double x = -area.left() * ppp, y = -area.top() * ppp;
        phase = QPointF(x - std::floor(x), y - std::floor(y));
    }
    const auto it = m_recordings.constFind(object);
    if (it != m_recordings.constEnd() && it->object == object && it->magic == object->contentIsDirtyMagicNumber()
        && it->renderingMode == state.renderingMode && (it->pixelsPerPoint == 0 || it->pixelsPerPoint == ppp)
        && it->devicePhase == phase)
        return it->recording;
    ECCompositor* compositor = this->compositor();
    const int mode = state.renderingMode;
    const QTransform recordingTransform = QTransform::fromTranslate(phase.x(), phase.y()).scale(ppp, ppp);
    std::shared_ptr<const ECRenderRecording> recording = ECRenderRecording::record(
        [&](QPainter* painter) {
            painter->setRenderHint(QPainter::Antialiasing, mode != ECCompositor::RenderingModePixelAligned);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            compositor->drawObjectRepresentation(painter, object, ppp);
        },
        recordingTransform);
    Recorded recorded;
    recorded.object = object;
    recorded.magic = object->contentIsDirtyMagicNumber();
    recorded.renderingMode = mode;
    recorded.pixelsPerPoint = mode == ECCompositor::RenderingModePixelAligned || dependsOnDensity(*recording) ? ppp : 0;
    recorded.devicePhase = phase;
    recorded.recording = recording;
    m_recordings.insert(object, recorded);
    return recording;
}

ECCanvasRenderSnapshot ECObjectsContainerLayer::makeSnapshot(const QRectF& area, const RenderState& state)
{
    ECCanvasRenderSnapshot snapshot;
    snapshot.area = area;
    snapshot.pixelsPerPoint = state.pixelsPerPoint;
    snapshot.renderingMode = state.renderingMode;
    ECCompositor* compositor = this->compositor();
    if (!compositor || !m_container)
        return snapshot;
    compositor->setRenderingMode(state.renderingMode);
    compositor->updateObjectRepresentations();
    const std::optional<QSet<ECLabel*>> visibleLabels = m_container->visibleLabelsOfObjects();
    const bool focus = !state.focusRootIdentifiers.isEmpty();
    const double margin = 2.0 / std::max(state.pixelsPerPoint, 1e-6);
    const QRectF reach = area.adjusted(-margin, -margin, margin, margin);
    const QList<ECBaseObject*> roots = m_container->objects();
    snapshot.items.reserve(roots.size());
    for (ECBaseObject* object : roots) {
        if (!object->enabled() || object->opacity() <= 0.0
            || (!state.excludedRootIdentifiers.isEmpty()
                && state.excludedRootIdentifiers.contains(object->uniqueIdentifier())))
            continue;
        if (visibleLabels && !ECObjectsContainer::objectIsShownForVisibleLabels(object, *visibleLabels))
            continue;
        const QRectF bounds = compositor->drawingBoundsOfObject(object);
        if (!bounds.intersects(reach))
            continue;
        const bool isFocusRoot = focus && state.focusRootIdentifiers.contains(object->uniqueIdentifier());
        const bool holdsFocusRoot = focus && !isFocusRoot && holdsAnyOf(object, state.focusRootIdentifiers);
        if (holdsFocusRoot || (visibleLabels && holdsHiddenLabel(object, *visibleLabels))) {
            // Members differ from the artboard's (hidden by label, faded around a focus
            // root): a copy with those changes is recorded, used for this render only.
            std::unique_ptr<ECBaseObject> copy(object->copy());
            if (!copy)
                continue;
            if (visibleLabels && qobject_cast<ECGroupObject*>(object)) {
                const QList<ECBaseObject*> originals
                    = qobject_cast<ECGroupObject*>(object)->collectAllSubObjectsRecursively();
                const QList<ECBaseObject*> twins
                    = qobject_cast<ECGroupObject*>(copy.get())->collectAllSubObjectsRecursively();
                for (int i = 0; i < originals.size() && i < twins.size(); ++i) {
                    if (memberIsHiddenByLabel(originals.at(i), *visibleLabels))
                        twins.at(i)->setEnabled(false);
                }
            }
            if (holdsFocusRoot)
                fadeOutsideFocus(copy.get(), state.focusRootIdentifiers);
            const int mode = state.renderingMode;
            const double ppp = state.pixelsPerPoint;
            auto recording = ECRenderRecording::record(
                [&](QPainter* painter) {
                    painter->setRenderHint(QPainter::Antialiasing, mode != ECCompositor::RenderingModePixelAligned);
                    painter->setRenderHint(QPainter::SmoothPixmapTransform);
                    ECObjectRenderer::Options options;
                    options.imageScale = ppp;
                    options.renderingMode = mode;
                    ECObjectRenderer::drawObject(painter, copy.get(), options);
                },
                QTransform::fromScale(ppp, ppp));
            snapshot.items.append(
                { recording, ECObjectRenderer::drawingBounds(copy.get(), ECObjectRenderer::Options()) | bounds, 1.0 });
            continue;
        }
        const double opacity = focus && !isFocusRoot ? focusModeFadedOpacity : 1.0;
        snapshot.items.append({ recordingOfObject(object, state, area), bounds, opacity });
    }
    // Forget objects that are gone.
    if (m_recordings.size() > 2 * roots.size() + 64) {
        for (auto it = m_recordings.begin(); it != m_recordings.end();) {
            if (!it->object || it->object->objectsContainer() != m_container || it->object->enclosingGroupObject())
                it = m_recordings.erase(it);
            else
                ++it;
        }
    }
    return snapshot;
}

int ECObjectsContainerLayer::samplesFor(const RenderState& state)
{
    if (state.renderingMode == ECCompositor::RenderingModePixelAligned)
        return 1;
    return state.samplesPerPixel >= 4 ? 4 : state.samplesPerPixel >= 2 ? 2 : 1;
}

void ECObjectsContainerLayer::startRender(const QRectF& area, const RenderState& state)
{
    m_dirty = false;
    m_jobInFlight = true;
    const quint64 generation = ++m_generation;

    // Supersampled pictures are rendered denser and reduced to the view's density.
    const double factor = std::sqrt(double(samplesFor(state)));
    RenderState renderState = state;
    renderState.pixelsPerPoint = state.pixelsPerPoint * factor;
    const QSize viewPixels(int(std::ceil(area.width() * state.pixelsPerPoint - 1e-6)),
                           int(std::ceil(area.height() * state.pixelsPerPoint - 1e-6)));

    // Taken here, on the main thread: recordings of the objects, no live object crosses.
    auto snapshot = std::make_shared<const ECCanvasRenderSnapshot>(makeSnapshot(area, renderState));
    std::shared_ptr<ECCanvasSnapshotRenderer> renderer = m_renderer;
    QPointer<ECObjectsContainerLayer> guard(this);
    canvasRenderPool()->start([snapshot, renderer, area, state, generation, guard, factor, viewPixels]() {
        QImage image = renderer->render(*snapshot);
        if (factor > 1 && !image.isNull() && !viewPixels.isEmpty())
            image = image.scaled(viewPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // qApp lives on the main thread for the whole run: the call lands there, where the
        // guard is checked. The snapshot is released there too.
        QMetaObject::invokeMethod(
            qApp,
            [guard, generation, image, area, state, snapshot]() {
                if (guard)
                    guard->renderDidFinish(generation, image, area, state);
            },
            Qt::QueuedConnection);
    });
}

void ECObjectsContainerLayer::renderDidFinish(quint64 generation, const QImage& image, const QRectF& area,
                                              const RenderState& state)
{
    if (generation != m_generation || m_tornDown)
        return;
    m_jobInFlight = false;
    m_image = image;
    m_imageArea = image.isNull() ? QRectF() : area;
    m_imageState = state;
    if (m_canvas)
        m_canvas->layerDidFinishRendering(this);
}

void ECObjectsContainerLayer::paint(QPainter* painter, const QRectF& visibleDocumentRect)
{
    if (!m_container || !m_canvas)
        return;
    const QRectF artboard = m_container->rectInDocument();
    const QRectF artboardInView = m_canvas->convertRectFromDocumentToView(artboard);
    painter->save();
    // A soft edge so that a white artboard stands out on a light pasteboard.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 40));
    painter->drawRect(artboardInView.translated(0, 1).adjusted(-1, -1, 1, 1));
    painter->fillRect(artboardInView, m_container->backgroundColor());
    auto* grid = canDisplaySmartGrid() ? qobject_cast<ECBaseSmartGrid*>(m_container->grid()) : nullptr;
    if (grid && !grid->floatsAboveObjects())
        drawSmartGrid(painter, grid, artboardInView);
    if (!m_image.isNull() && !m_imageArea.isEmpty()) {
        const QRectF target = m_canvas->convertRectFromDocumentToView(m_imageArea.translated(m_container->position()));
        if (target.intersects(m_canvas->convertRectFromDocumentToView(visibleDocumentRect))) {
            if (m_container->clipsToBounds())
                painter->setClipRect(artboardInView);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, m_image);
        }
    }
    if (grid && grid->floatsAboveObjects())
        drawSmartGrid(painter, grid, artboardInView);
    painter->restore();
}

// The grid draws in artboard points; its lines stay one view pixel wide at any zoom.
void ECObjectsContainerLayer::drawSmartGrid(QPainter* painter, const ECBaseSmartGrid* grid,
                                            const QRectF& artboardInView) const
{
    const double zoom = m_canvas->zoomFactor();
    if (zoom <= 0)
        return;
    painter->save();
    painter->setClipRect(artboardInView);
    painter->translate(artboardInView.topLeft());
    painter->scale(zoom, zoom);
    grid->drawInRect(painter, QRectF(QPointF(), m_container->size()), 1.0 / zoom);
    painter->restore();
}
