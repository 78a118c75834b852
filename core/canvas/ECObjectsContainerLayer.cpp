// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECObjectsContainerLayer.h"

#include "core/canvas/ECDocumentCanvasView.h"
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

} // namespace

ECObjectsContainerLayer::ECObjectsContainerLayer(ECObjectsContainer* container, ECDocumentCanvasView* canvas)
    : QObject(canvas)
    , m_container(container)
    , m_canvas(canvas)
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
    m_image = QImage();
}

ECCompositor* ECObjectsContainerLayer::compositor()
{
    if (!m_compositor && !m_tornDown && m_container)
        m_compositor = new ECCompositor(m_container, nullptr, 0);
    return m_compositor;
}

QRectF ECObjectsContainerLayer::rectInDocument() const { return m_container ? m_container->rectInDocument() : QRectF(); }

QRectF ECObjectsContainerLayer::contentRectInDocument() const
{
    if (!m_container)
        return {};
    QRectF rect = m_container->rectInDocument();
    if (m_container->clipsToBounds())
        return rect;
    const QPointF origin = m_container->position();
    for (ECBaseObject* object : m_container->objects()) {
        if (!object->visible())
            continue;
        const QRectF bounds = ECObjectRenderer::drawingBounds(object, ECObjectRenderer::Options());
        if (bounds.isValid() && std::isfinite(bounds.width()) && std::isfinite(bounds.height()))
            rect |= bounds.translated(origin);
    }
    return rect;
}

QRectF ECObjectsContainerLayer::visibleRectInObjectSpace() const
{
    if (!m_container || !m_canvas)
        return {};
    const QRectF visible = m_canvas->visibleRectInDocument() & m_container->rectInDocument();
    if (visible.isEmpty())
        return {};
    return visible.translated(-m_container->position());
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
    const bool covered = !m_image.isNull() && m_imageArea.adjusted(-slack, -slack, slack, slack).contains(wanted) && m_imageState == state;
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
    if (area.width() * area.height() * state.pixelsPerPoint * state.pixelsPerPoint > maximumPixels)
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

void ECObjectsContainerLayer::startRender(const QRectF& area, const RenderState& state)
{
    m_dirty = false;
    m_jobInFlight = true;
    const quint64 generation = ++m_generation;

    // The copy is made here, on the main thread; the worker only ever sees the copy.
    ECObjectsContainer* copy = m_container->copy();
    const QSet<ECLabel*> visibleLabels = m_container->visibleLabelsOfObjects();
    if (!visibleLabels.isEmpty()) {
        for (ECBaseObject* object : m_container->allObjectsIncludingSubObjects()) {
            ECLabel* label = object->assignedLabel();
            if (label && !visibleLabels.contains(label)) {
                if (ECBaseObject* twin = copy->objectWithUniqueIdentifier(object->uniqueIdentifier()))
                    twin->setEnabled(false);
            }
        }
    }
    for (const QString& identifier : state.excludedRootIdentifiers) {
        if (ECBaseObject* twin = copy->objectWithUniqueIdentifier(identifier))
            twin->setEnabled(false);
    }
    if (!state.focusRootIdentifiers.isEmpty()) {
        for (ECBaseObject* object : copy->objects())
            fadeOutsideFocus(object, state.focusRootIdentifiers);
    }
    copy->moveToThread(nullptr);

    QPointer<ECObjectsContainerLayer> guard(this);
    canvasRenderPool()->start([copy, area, state, generation, guard]() {
        copy->moveToThread(QThread::currentThread());
        QImage image;
        {
            ECCompositor compositor(copy, nullptr, 2);
            compositor.setRenderingMode(state.renderingMode);
            image = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, area, true, QColor(), state.pixelsPerPoint)
                        .createCGImageRef();
            compositor.teardown();
        }
        copy->teardown();
        delete copy;
        // qApp lives on the main thread for the whole run: the call lands there, where the
        // guard is checked.
        QMetaObject::invokeMethod(
            qApp,
            [guard, generation, image, area, state]() {
                if (guard)
                    guard->renderDidFinish(generation, image, area, state);
            },
            Qt::QueuedConnection);
    });
}

void ECObjectsContainerLayer::renderDidFinish(quint64 generation, const QImage& image, const QRectF& area, const RenderState& state)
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
    if (!m_image.isNull() && !m_imageArea.isEmpty()) {
        const QRectF target = m_canvas->convertRectFromDocumentToView(m_imageArea.translated(m_container->position()));
        if (target.intersects(m_canvas->convertRectFromDocumentToView(visibleDocumentRect))) {
            if (m_container->clipsToBounds())
                painter->setClipRect(artboardInView);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, m_image);
        }
    }
    painter->restore();
}
