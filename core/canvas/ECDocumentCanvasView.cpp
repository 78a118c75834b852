// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/support/ECDrawingContextProvider.h"
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/UserDefaults.h"

#include "core/canvas/ECCanvasDrags.h"
#include "core/canvas/ECDocumentCanvasViewCustomExternalLayer.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/canvas/ECDocumentCanvasViewInteraction.h"
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Space around the artboards, in view points, so that their edges never touch the view's.
constexpr double pasteboardMargin = 40.0;

// Zoom factors are single precision, so that values compare equal wherever they travel.
double asZoomValue(double zoom) { return double(float(zoom)); }

} // namespace

const QString ECDocumentCanvasView::ShouldSelectObjectsNotification
    = QStringLiteral("ECDocumentCanvasView_ShouldSelectObjectsNotification");

ECDocumentCanvasView::ECDocumentCanvasView(QWidget* parent)
    : QWidget(parent)
    , m_focusMode([this](const ECObjectsContainer* container) {
        // For focus mode an artboard counts as present while it has a layer here.
        return objectsContainerLayerForObjectsContainer(container) != nullptr;
    })
    , m_modifiersHelp(this, [this] {
        emit valueChanged(QStringLiteral("topmostModifiersHelpToDisplay"));
        forEachDelegate(
            [this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidChangeModifierHelpStack(this); });
    })
{
    // A changed anti-aliasing choice renders the artboards again (their state differs).
    if (UserDefaults* defaults = ECPreferenceController::userDefaults()) {
        connect(defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
            if (key == ECPreferenceController::AntiAliasingModeStandardDensityKey
                || key == ECPreferenceController::AntiAliasingModeHighDensityKey)
                scheduleLayerUpdate();
        });
    }
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent fills the whole widget with the pasteboard colour, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setMinimumSize(60, 60);
    m_horizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_verticalScrollBar = new QScrollBar(Qt::Vertical, this);
    m_horizontalScrollBar->hide();
    m_verticalScrollBar->hide();
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this, [this] { scrollBarMoved(); });
    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this, [this] { scrollBarMoved(); });
    observeShouldSelectNotification();
}

ECDocumentCanvasView::~ECDocumentCanvasView() { teardown(); }

// Ends what is running and lets go of the document, layers and helpers. It may be called ahead of
// the destructor; the second call returns at once.
void ECDocumentCanvasView::teardown()
{
    if (m_tornDown)
        return;
    // Nobody is told about what teardown ends.
    m_delegates.clear();
    exitSingleObjectToolMode();
    endDrag(false);
    setDocument(nullptr);
    // Set only after setDocument(nullptr), which does nothing once this flag is on; the document
    // would otherwise keep this view as its delegate. Layer updates still waiting on a timer see
    // the flag and return.
    m_tornDown = true;
    m_modifiersHelp.clear();
    m_handles.clear();
    m_shouldSelectToken.release();
    removeAllCustomExternalLayers();
    m_delegates.clear();
    m_interactions.clear();
    m_capturingInteraction = nullptr;
}

// MARK: document

void ECDocumentCanvasView::setDocument(ECDocument* document)
{
    if (m_tornDown || document == m_document)
        return;
    // Tool mode, drag and focus end while m_document and the layers are still the old ones,
    // because what they redraw or report belongs to the old document.
    exitSingleObjectToolMode();
    endDrag(false);
    exitFocusMode();
    if (m_document)
        m_document->removeDelegate(this);
    m_document = document;
    // These refer to objects of the old document, so they go before rebuildLayers and
    // selectionDidChange look at the selection.
    m_selection.clear();
    m_directlySelectedContainer = nullptr;
    m_lastActiveContainer = nullptr;
    m_highlightIfNoneUnderMouse.clear();
    m_objectUnderMouse = nullptr;
    disconnect(m_documentUnitConnection);
    if (m_document) {
        m_document->addDelegate(this);
        connect(m_document, &QObject::destroyed, this, [this] { rebuildLayers(); });
        // The rulers measure in the document's unit.
        m_documentUnitConnection = connect(m_document, &ECDocument::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("measurementUnit"))
                update();
        });
    }
    rebuildLayers();
    // Comes after rebuildLayers, since the centre is taken from the layers' rectangles.
    canvasCenter();
    emit valueChanged(QStringLiteral("document"));
    selectionDidChange();
}

// Brings m_layers in line with the document's artboards, in their order. A layer whose artboard is
// still there is reused and keeps its picture; new artboards get a new layer, and what is left in
// the old list is torn down. Selection, focus mode, scroll bars and handles follow, as each may
// depend on an artboard that has gone.
void ECDocumentCanvasView::rebuildLayers()
{
    // All artboards are observed afresh below; without this, a reused layer's artboard would be
    // connected twice and report each change twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_containerConnections))
        disconnect(connection);
    m_containerConnections.clear();
    QList<ECObjectsContainerLayer*> old = m_layers;
    m_layers.clear();
    if (m_document && !m_tornDown) {
        for (ECObjectsContainer* container : m_document->objectsContainers()) {
            auto it = std::find_if(old.begin(), old.end(), [container](ECObjectsContainerLayer* layer) {
                return layer->objectsContainer() == container;
            });
            if (it != old.end()) {
                m_layers.append(*it);
                // Taken out of the old list so that the clean-up loop below does not tear down a
                // layer still in use.
                old.erase(it);
            } else {
                m_layers.append(new ECObjectsContainerLayer(container, this));
            }
            observeContainer(container);
        }
    }
    for (ECObjectsContainerLayer* layer : old) {
        layer->teardown();
        // Deleted from the event loop rather than here, so that a call still running in the layer
        // can return.
        layer->deleteLater();
    }
    pruneSelection();
    validateFocusMode();
    updateScrollBars();
    scheduleLayerUpdate();
    viewGeometryDidChange();
    update();
}

void ECDocumentCanvasView::observeContainer(ECObjectsContainer* container)
{
    m_containerConnections.append(connect(container, &ECObjectsContainer::valueChanged, this,
                                          [this, container](const QString&) { containerDidChange(container); }));
    // A removed object leaves the selection before anyone can ask for it.
    m_containerConnections.append(
        connect(container, &ECObjectsContainer::objectsWereRemoved, this, [this](const QList<ECBaseObject*>&) {
            pruneSelection();
            validateFocusMode();
        }));
}

// The full response to a change: the layer's picture is marked stale, and the selection, focus,
// handles and scroll bars are brought up to date. The picture itself is redrawn later through
// scheduleLayerUpdate.
void ECDocumentCanvasView::containerDidChange(ECObjectsContainer* container)
{
    if (ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(container))
        layer->setNeedsDisplay();
    pruneSelection();
    validateFocusMode();
    updateHandles();
    updateScrollBars();
    scheduleLayerUpdate();
    update();
}

void ECDocumentCanvasView::documentDidAddObjectsContainer(ECDocument*, ECObjectsContainer*) { rebuildLayers(); }

void ECDocumentCanvasView::documentDidReorderObjectsContainers(ECDocument*) { rebuildLayers(); }

void ECDocumentCanvasView::documentDidRemoveObjectsContainer(ECDocument*, ECObjectsContainer* container)
{
    // Both pointers are cleared before rebuildLayers, whose selection and focus checks should not
    // meet the removed artboard.
    if (m_directlySelectedContainer == container)
        m_directlySelectedContainer = nullptr;
    if (m_lastActiveContainer == container)
        m_lastActiveContainer = nullptr;
    rebuildLayers();
}

void ECDocumentCanvasView::objectsInObjectsContainer(ECObjectsContainer* container, ECDocument*,
                                                     const QList<ECBaseObject*>& objects, ECChangeAspects)
{
    // Objects drawn live are left out of the layer's picture by renderStateForLayer and painted
    // over it in paintEvent. A change to them alone therefore needs a repaint but no new render,
    // which keeps a drag cheap.
    if (changeConcernsOnlyLiveDrawnObjects(container, objects)) {
        // The picture of the rest stays; the objects are drawn as they are now.
        updateHandles();
        update();
        return;
    }
    containerDidChange(container);
}

void ECDocumentCanvasView::objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container, ECDocument*,
                                                                            ECBaseObject*)
{
    if (container)
        containerDidChange(container);
}

// MARK: delegates and interactions

void ECDocumentCanvasView::addDelegate(ECDocumentCanvasViewDelegate* delegate)
{
    if (delegate && !m_delegates.contains(delegate))
        m_delegates.append(delegate);
}

void ECDocumentCanvasView::removeDelegate(ECDocumentCanvasViewDelegate* delegate) { m_delegates.removeAll(delegate); }

// One refusal is enough: after it the remaining delegates are not asked. With no delegates the
// event is allowed.
bool ECDocumentCanvasView::delegatesAllowEvent(QEvent* event)
{
    bool allowed = true;
    forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) {
        if (allowed && !delegate->canvasShouldHandleEvent(this, event))
            allowed = false;
    });
    return allowed;
}

void ECDocumentCanvasView::installInteraction(ECDocumentCanvasViewInteraction* interaction, int priority)
{
    if (!interaction)
        return;
    // Installing again moves an interaction to its new priority instead of listing it twice.
    removeInteraction(interaction);
    // Keeps the list in descending priority. Among equals the newcomer goes last: a 5 added to 10,
    // 5, 1 lands just before the 1.
    auto it = std::find_if(m_interactions.begin(), m_interactions.end(),
                           [priority](const InstalledInteraction& i) { return i.priority < priority; });
    m_interactions.insert(it, { interaction, priority });
    update();
}

void ECDocumentCanvasView::removeInteraction(ECDocumentCanvasViewInteraction* interaction)
{
    m_interactions.removeIf([interaction](const InstalledInteraction& i) { return i.interaction == interaction; });
    // A removed interaction must not stay the capturing one, as it may be deleted once it is out
    // of the list.
    if (m_capturingInteraction == interaction)
        m_capturingInteraction = nullptr;
    update();
}

// Turning editing off also ends whatever editing is under way: tool mode, drag, mouse capture and
// the highlight under the mouse. updateHandles then finds no transformable objects.
void ECDocumentCanvasView::setIsUserEditable(bool flag)
{
    if (m_isUserEditable == flag)
        return;
    m_isUserEditable = flag;
    if (!flag) {
        exitSingleObjectToolMode();
        endDrag(false);
        m_capturingInteraction = nullptr;
        setUserIsCurrentlyModifyingObjects(false);
        if (m_objectUnderMouse) {
            m_objectUnderMouse = nullptr;
            update();
        }
    }
    emit valueChanged(QStringLiteral("isUserEditable"));
    updateHandles();
    update();
}

// MARK: layers

ECObjectsContainerLayer* ECDocumentCanvasView::objectsContainerLayerForObjectsContainer(
    const ECObjectsContainer* container) const
{
    if (!container)
        return nullptr;
    for (ECObjectsContainerLayer* layer : m_layers) {
        if (layer->objectsContainer() == container)
            return layer;
    }
    return nullptr;
}

// Calls nest: layers render again only when every suspend has had its resume.
void ECDocumentCanvasView::suspendRebuildingCompositorsOnChangesToView() { ++m_suspendRebuildDepth; }

void ECDocumentCanvasView::resumeRebuildingCompositorOnChangesToView()
{
    // A resume without a matching suspend is ignored, so the count cannot drop below zero.
    if (m_suspendRebuildDepth == 0)
        return;
    if (--m_suspendRebuildDepth == 0)
        scheduleLayerUpdate();
}

void ECDocumentCanvasView::setRenderingMode(int mode)
{
    // Accepts modes 0 to 2; another number, or the current mode, changes nothing and tells nobody.
    if (mode < 0 || mode > 2 || mode == m_renderingMode)
        return;
    m_renderingMode = mode;
    emit valueChanged(QStringLiteral("renderingMode"));
    scheduleLayerUpdate();
}

// Gathers any number of changes in one turn of the event loop into a single updateLayers call. The
// flag is cleared before that call, so a change made during the update can schedule another.
void ECDocumentCanvasView::scheduleLayerUpdate()
{
    if (m_tornDown)
        return;
    if (!m_layerUpdateScheduled) {
        m_layerUpdateScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_layerUpdateScheduled = false;
            updateLayers();
        });
    }
    // Done now and not only in the timer, so that observers learn of a due render as soon as the
    // change is made.
    updateRebuildingState();
}

// Describes the picture a layer should have now. updateLayers and updateRebuildingState both pass
// it on, so whatever affects the picture has to be part of it, or a change to it would not lead to
// a new render.
ECObjectsContainerLayer::RenderState ECDocumentCanvasView::renderStateForLayer(
    const ECObjectsContainerLayer* layer) const
{
    ECObjectsContainerLayer::RenderState state;
    // Device pixels per document point: zoom 2 on a screen of density 2 asks for 4.
    state.pixelsPerPoint = m_zoom * devicePixelRatioF();
    state.renderingMode = m_renderingMode;
    // The user's anti-aliasing for this window's screen density, when the renderer can.
    const int mode = ECPreferenceController::antiAliasingMode(devicePixelRatioF() >= 1.5);
    const int samples = mode == 2 ? 4 : mode == 1 ? 2 : 1;
    // Without support for the wanted count the state keeps its default sample count.
    if (samples > 1 && ECDrawingContextProvider::metalDevice().supportsTextureSampleCount(samples))
        state.samplesPerPixel = samples;
    if (m_liveContainer && layer->objectsContainer() == m_liveContainer) {
        for (const QPointer<ECBaseObject>& object : m_liveObjects) {
            // Identifiers of live objects are left out of the picture, because
            // paintLiveDrawnObjects draws them; otherwise they would appear twice. Objects deleted
            // meanwhile are skipped.
            if (object)
                state.excludedRootIdentifiers.insert(object->uniqueIdentifier());
        }
    }
    state.focusRootIdentifiers = m_focusMode.rootIdentifiersFor(layer->objectsContainer());
    return state;
}

void ECDocumentCanvasView::updateLayers()
{
    if (m_tornDown)
        return;
    // While rebuilding is suspended or a live zoom runs, layers keep the pictures they have. The
    // end of either schedules this update again.
    if (m_suspendRebuildDepth == 0 && m_liveZoomDepth == 0) {
        const QRectF visible = visibleRectInDocument();
        for (ECObjectsContainerLayer* layer : std::as_const(m_layers))
            layer->updateIfNeeded(visible, renderStateForLayer(layer));
    }
    updateRebuildingState();
}

void ECDocumentCanvasView::updateRebuildingState()
{
    // Rebuilding: a render runs, or one will start at the next turn of the event loop.
    bool rebuilding = false;
    // A layer that needs a render counts as rebuilding only if updateLayers would start one; while
    // suspended or zooming live, only renders already running count.
    const bool mayStart = m_suspendRebuildDepth == 0 && m_liveZoomDepth == 0 && !m_tornDown;
    const QRectF visible = visibleRectInDocument();
    for (ECObjectsContainerLayer* layer : std::as_const(m_layers)) {
        if (layer->isRenderInFlight() || (mayStart && layer->needsRenderFor(visible, renderStateForLayer(layer)))) {
            rebuilding = true;
            break;
        }
    }
    // Tells observers only when the answer flips, however often this is called.
    if (rebuilding != m_anyRebuilding) {
        m_anyRebuilding = rebuilding;
        emit valueChanged(QStringLiteral("anyObjectContainerLayerCompositorIsRebuilding"));
    }
}

void ECDocumentCanvasView::layerDidFinishRendering(ECObjectsContainerLayer*)
{
    update();
    // The layer may have changed again while it rendered.
    scheduleLayerUpdate();
}

// MARK: geometry

QRectF ECDocumentCanvasView::requiredRectOfAllObjectContainerLayersZoomed(bool zoomed, bool includingMargins,
                                                                          bool includingOverlappingObjects) const
{
    QRectF rect;
    for (ECObjectsContainerLayer* layer : m_layers) {
        const QRectF r = includingOverlappingObjects ? layer->contentRectInDocument() : layer->rectInDocument();
        // The first rectangle is taken as it is, so that an empty start does not pull the
        // document's zero point into the union.
        rect = rect.isNull() ? r : (rect | r);
    }
    if (rect.isNull())
        return {};
    if (includingMargins) {
        // The margin is fixed in view points, so in document points it shrinks with the zoom: 40
        // is 20 at zoom 2.
        const double margin = pasteboardMargin / m_zoom;
        rect.adjust(-margin, -margin, margin, margin);
    }
    if (zoomed)
        rect = QRectF(rect.topLeft() * m_zoom, rect.size() * m_zoom);
    return rect;
}

void ECDocumentCanvasView::setOverlappingObjectsExtendScrollableSize(bool flag)
{
    if (m_overlappingObjectsExtendScrollableSize == flag)
        return;
    m_overlappingObjectsExtendScrollableSize = flag;
    updateScrollBars();
}

QRectF ECDocumentCanvasView::viewportRect() const
{
    QRectF r = rect();
    if (m_verticalScrollBar->isVisible())
        r.setRight(r.right() - m_verticalScrollBar->width());
    if (m_horizontalScrollBar->isVisible())
        r.setBottom(r.bottom() - m_horizontalScrollBar->height());
    // At least 1 by 1, so that sizes derived from it stay positive even in a tiny view.
    return QRectF(0, 0, std::max(1.0, std::round(r.width())), std::max(1.0, std::round(r.height())));
}

QRectF ECDocumentCanvasView::visibleRectInDocument() const
{
    const QRectF viewport = viewportRect();
    return QRectF(m_origin, viewport.size() / m_zoom);
}

// Takes and returns variants, so that having no visible area can be told as an invalid one: this
// happens for a value that is not an artboard, or for an artboard without a layer here.
QVariant ECDocumentCanvasView::visibleRectInObjectsContainer(const QVariant& containerValue) const
{
    const QRectF visible = placementVisibleRect(qobject_cast<ECObjectsContainer*>(containerValue.value<QObject*>()));
    return visible.isNull() ? QVariant() : QVariant(visible);
}

QRectF ECDocumentCanvasView::placementVisibleRect(const ECObjectsContainer* container) const
{
    if (!container || !objectsContainerLayerForObjectsContainer(container))
        return {};
    const QRectF visible = visibleRectInDocument();
    const QRectF shown = visible & container->rectInDocument();
    // The visible part of the artboard, or the whole visible area when the two do not meet, in the
    // artboard's own coordinates. With 800 by 600 visible from 0, 0 and an artboard at 1000, 0,
    // the result starts at -1000, 0.
    return (shown.isEmpty() ? visible : shown).translated(-container->position());
}

double ECDocumentCanvasView::placementZoomFactor() const { return zoomFactor(); }

QList<ECBaseObject*> ECDocumentCanvasView::placementSelectedObjects() const { return selectedObjects(); }

QPointF ECDocumentCanvasView::convertPointFromDocumentToView(const QPointF& point) const
{
    return (point - m_origin) * m_zoom;
}

QPointF ECDocumentCanvasView::convertPointFromViewToDocument(const QPointF& point) const
{
    return m_origin + point / m_zoom;
}

QRectF ECDocumentCanvasView::convertRectFromDocumentToView(const QRectF& rect) const
{
    return QRectF(convertPointFromDocumentToView(rect.topLeft()), rect.size() * m_zoom);
}

QRectF ECDocumentCanvasView::convertRectFromViewToDocument(const QRectF& rect) const
{
    return QRectF(convertPointFromViewToDocument(rect.topLeft()), rect.size() / m_zoom);
}

QPointF ECDocumentCanvasView::convertPointFromViewToObjectsContainer(const QPointF& point,
                                                                     const ECObjectsContainer* container) const
{
    const QPointF document = convertPointFromViewToDocument(point);
    // Without an artboard the point stays in document coordinates.
    return container ? document - container->position() : document;
}

ECObjectsContainer* ECDocumentCanvasView::objectsContainerAtViewPoint(const QPointF& point) const
{
    const QPointF document = convertPointFromViewToDocument(point);
    // Later artboards lie on top of earlier ones.
    for (auto it = m_layers.crbegin(); it != m_layers.crend(); ++it) {
        if ((*it)->rectInDocument().contains(document))
            return (*it)->objectsContainer();
    }
    return nullptr;
}

QPointF ECDocumentCanvasView::currentMousePositionOutsideOfEventStream() const { return mapFromGlobal(QCursor::pos()); }

QObject* ECDocumentCanvasView::topmostModifiersHelpObject() const { return topmostModifiersHelpToDisplay(); }

QColor ECDocumentCanvasView::pasteboardColor() { return QColor(0xD9, 0xDA, 0xDC); }

// MARK: scrolling

QPointF ECDocumentCanvasView::clampedOrigin(const QPointF& origin) const
{
    const QRectF required
        = requiredRectOfAllObjectContainerLayersZoomed(false, true, m_overlappingObjectsExtendScrollableSize);
    if (required.isNull())
        return origin;
    const QSizeF visible = viewportRect().size() / m_zoom;
    // Bigger than the view: the view stays inside; smaller: the content stays inside.
    const double ax = required.left(), bx = required.right() - visible.width();
    const double ay = required.top(), by = required.bottom() - visible.height();
    return QPointF(std::clamp(origin.x(), std::min(ax, bx), std::max(ax, bx)),
                   std::clamp(origin.y(), std::min(ay, by), std::max(ay, by)));
}

void ECDocumentCanvasView::scrollToOrigin(const QPointF& documentPoint) { setOriginAndNotify(documentPoint, true); }

// The way scrolling and centring change the origin: it clamps if asked, rounds to device pixels,
// and tells scroll bars, layers, interactions and delegates. zooming sets m_origin itself.
void ECDocumentCanvasView::setOriginAndNotify(const QPointF& origin, bool clamp)
{
    QPointF target = clamp ? clampedOrigin(origin) : origin;
    // Whole view pixels, so that cached pictures stay on the pixel grid.
    const double step = 1.0 / (m_zoom * devicePixelRatioF());
    target = QPointF(std::round(target.x() / step) * step, std::round(target.y() / step) * step);
    if (target == m_origin) {
        // The origin stays, but the bars may not: a moved bar whose value rounds back to the same
        // origin has to be reset.
        updateScrollBars();
        return;
    }
    m_origin = target;
    updateScrollBars();
    scheduleLayerUpdate();
    viewGeometryDidChange();
    forEachDelegate(
        [this](ECDocumentCanvasViewDelegate* delegate) { delegate->scrollOffsetOfDocumentsCanvasViewDidChange(this); });
    update();
}

// Decides which bars are needed, places them, and sets their range and value from the current
// origin and zoom. Anything that changes the origin, the zoom, the view's size or the content
// calls it.
void ECDocumentCanvasView::updateScrollBars()
{
    if (m_updatingScrollBars)
        return;
    // Setting a bar's range or value sends valueChanged, which leads to scrollBarMoved. The flag
    // stops that from moving the origin in the middle of the update, and stops this method from
    // entering itself.
    m_updatingScrollBars = true;
    const QRectF required
        = requiredRectOfAllObjectContainerLayersZoomed(false, true, m_overlappingObjectsExtendScrollableSize);
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Whether a bar is needed depends on the other bar's room; two passes settle it.
    bool needH = false, needV = false;
    // With a view of 800 by 600, bars of 15 and content of 790 by 700, the first pass finds only
    // the vertical bar needed. That leaves 785 of width, so the second pass adds the horizontal
    // one. The half point absorbs rounding.
    for (int pass = 0; pass < 2; ++pass) {
        const double w = width() - (needV ? barExtent : 0);
        const double h = height() - (needH ? barExtent : 0);
        needH = !required.isNull() && required.width() * m_zoom > w + 0.5;
        needV = !required.isNull() && required.height() * m_zoom > h + 0.5;
    }
    m_horizontalScrollBar->setVisible(needH);
    m_verticalScrollBar->setVisible(needV);
    m_horizontalScrollBar->setGeometry(0, height() - barExtent, width() - (needV ? barExtent : 0), barExtent);
    m_verticalScrollBar->setGeometry(width() - barExtent, 0, barExtent, height() - (needH ? barExtent : 0));

    // Read after the bars are shown or hidden, because viewportRect leaves out their room.
    const QRectF visible = visibleRectInDocument();
    // Includes what is visible now, since zooming and centring may put the view outside the
    // content; the bars can then still express the current origin. scrollBarMoved measures from
    // this rectangle.
    m_scrollableRect = required.isNull() ? visible : (required | visible);
    const auto setBar
        = [](QScrollBar* bar, double start, double length, double visibleStart, double visibleLength, double zoom) {
              // Bar values are whole view points from the start of the scrollable area. For a
              // length of 1000 with 400 visible at zoom 2 the range is 0 to 1200, and a view
              // starting 100 in has the value 200.
              bar->setRange(0, std::max(0, int(std::lround((length - visibleLength) * zoom))));
              bar->setPageStep(std::max(1, int(visibleLength * zoom)));
              bar->setSingleStep(20);
              bar->setValue(int(std::lround((visibleStart - start) * zoom)));
          };
    setBar(m_horizontalScrollBar, m_scrollableRect.left(), m_scrollableRect.width(), visible.left(), visible.width(),
           m_zoom);
    setBar(m_verticalScrollBar, m_scrollableRect.top(), m_scrollableRect.height(), visible.top(), visible.height(),
           m_zoom);
    m_updatingScrollBars = false;
}

void ECDocumentCanvasView::scrollBarMoved()
{
    if (m_updatingScrollBars)
        return;
    // The reverse of setBar: the value over the zoom, added to the start of the scrollable area.
    // No clamping is needed, as the bar's range already limits it.
    const QPointF origin(m_scrollableRect.left() + m_horizontalScrollBar->value() / m_zoom,
                         m_scrollableRect.top() + m_verticalScrollBar->value() / m_zoom);
    setOriginAndNotify(origin, false);
}

void ECDocumentCanvasView::viewGeometryDidChange()
{
    updateHandles();
    // Works on a copy, since an interaction may install or remove interactions while it is being
    // told.
    const QList<InstalledInteraction> interactions = m_interactions;
    for (const InstalledInteraction& i : interactions)
        i.interaction->viewGeometryDidChange(this);
}

// MARK: zoom

QList<double> ECDocumentCanvasView::zoomLevels()
{
    return { 0.125, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 6.0, 8.0, 10.0 };
}

void ECDocumentCanvasView::setZoomFactor(double zoom) { setZoomFactor(zoom, viewportRect().center()); }

// Zooms so that the document point under keepingViewPoint stays there. The factor is limited and
// made single precision first, so asking for the current zoom again is recognised and ignored.
void ECDocumentCanvasView::setZoomFactor(double zoom, const QPointF& keepingViewPoint)
{
    // NaN would pass through the clamp and spoil every conversion made with m_zoom.
    if (!std::isfinite(zoom))
        return;
    zoom = asZoomValue(std::clamp(zoom, minimumZoomFactor(), maximumZoomFactor()));
    if (zoom == m_zoom)
        return;
    const QPointF anchor = convertPointFromViewToDocument(keepingViewPoint);
    m_zoom = zoom;
    // Going from zoom 1 to 2 about view point 100 with origin 0, the anchor is 100 and the new
    // origin 100 - 50 = 50; (100 - 50) * 2 is 100 again.
    m_origin = anchor - keepingViewPoint / m_zoom;
    updateScrollBars();
    scheduleLayerUpdate();
    viewGeometryDidChange();
    emit valueChanged(QStringLiteral("zoomFactor"));
    forEachDelegate(
        [this](ECDocumentCanvasViewDelegate* delegate) { delegate->zoomFactorOfDocumentsCanvasViewDidChange(this); });
    update();
}

// The smaller of the two ratios, so that both dimensions fit. For a view of 1080 by 880 and
// content of 2000 by 1000, the room is 1000 by 800 and the ratios are 0.5 and 0.8, so the result
// is 0.5.
double ECDocumentCanvasView::fitZoomFactor() const
{
    const QRectF required
        = requiredRectOfAllObjectContainerLayersZoomed(false, false, m_overlappingObjectsExtendScrollableSize);
    // Nothing to fit, or a side of zero, which would make the divisions below meaningless.
    if (required.isEmpty())
        return 1.0;
    // The room without scroll bars: a fitted document needs none.
    const double w = std::max(1.0, width() - 2 * pasteboardMargin);
    const double h = std::max(1.0, height() - 2 * pasteboardMargin);
    return std::clamp(std::min(w / required.width(), h / required.height()), minimumZoomFactor(), maximumZoomFactor());
}

void ECDocumentCanvasView::zoomToFactorAndCenter(double zoom)
{
    // The zoom comes first, because centring depends on how much of the document the new zoom
    // shows.
    setZoomFactor(zoom);
    canvasCenter();
}

void ECDocumentCanvasView::canvasZoomIn(QObject*)
{
    for (double level : zoomLevels()) {
        // The next level strictly above: from 1.0 to 1.5, from 0.6 to 0.75. The tolerance keeps a
        // zoom that is a hair below a level from stepping onto that same level.
        if (level > m_zoom * (1 + 1e-6))
            return setZoomFactor(level);
    }
    setZoomFactor(maximumZoomFactor());
}

void ECDocumentCanvasView::canvasZoomOut(QObject*)
{
    const QList<double> levels = zoomLevels();
    // Walks the levels downwards and takes the first one below the zoom: 0.6 goes to 0.5. Below
    // the lowest level it ends at the minimum zoom.
    for (auto it = levels.crbegin(); it != levels.crend(); ++it) {
        if (*it < m_zoom * (1 - 1e-6))
            return setZoomFactor(*it);
    }
    setZoomFactor(minimumZoomFactor());
}

void ECDocumentCanvasView::canvasZoom100Percent(QObject*) { setZoomFactor(1.0); }

void ECDocumentCanvasView::canvasZoomSizeToFit(QObject*)
{
    // A view not yet shown may still have a provisional size, so resizeEvent repeats the fit until
    // the first paint.
    if (!isVisible())
        m_fitUntilFirstPaint = true;
    zoomToFactorAndCenter(fitZoomFactor());
}

void ECDocumentCanvasView::canvasZoomSizeToFitButNotOver100Percent(QObject*)
{
    zoomToFactorAndCenter(std::min(1.0, fitZoomFactor()));
}

void ECDocumentCanvasView::canvasZoomSizeToFitToNearestLevel(QObject*)
{
    const double fit = fitZoomFactor();
    double chosen = zoomLevels().first();
    for (double level : zoomLevels()) {
        // The largest level that fits: a fit of 0.9 gives 0.75.
        if (level <= fit * (1 + 1e-6))
            chosen = level;
    }
    // When even the lowest level is too big the fit itself is used: for 0.1 the choice stays
    // 0.125, and the smaller value wins.
    zoomToFactorAndCenter(std::min(chosen, fit));
}

void ECDocumentCanvasView::canvasCenter(QObject*)
{
    const QRectF required
        = requiredRectOfAllObjectContainerLayersZoomed(false, false, m_overlappingObjectsExtendScrollableSize);
    const QSizeF visible = viewportRect().size() / m_zoom;
    // Without artboards the document's zero point goes to the middle.
    const QPointF centre = required.isNull() ? QPointF() : required.center();
    // Not clamped, so the content stands in the exact middle of the view.
    setOriginAndNotify(centre - QPointF(visible.width() / 2, visible.height() / 2), false);
}

void ECDocumentCanvasView::setAutoAdjustZoomSizeToFitIfViewIsResized(bool flag)
{
    if (m_autoAdjustZoom == flag)
        return;
    m_autoAdjustZoom = flag;
    emit valueChanged(QStringLiteral("autoAdjustZoomSizeToFitIfViewIsResized"));
    // Switching it on fits at once, without waiting for the next resize.
    if (flag)
        canvasZoomSizeToFit();
}

// Between this and didEndLiveZoom the zoom may change at every step without starting renders.
// Calls nest, and only the last end schedules one.
void ECDocumentCanvasView::willBeginLiveZoom() { ++m_liveZoomDepth; }

void ECDocumentCanvasView::didEndLiveZoom()
{
    if (m_liveZoomDepth == 0)
        return;
    if (--m_liveZoomDepth == 0)
        scheduleLayerUpdate();
}

// MARK: custom layers

void ECDocumentCanvasView::addCustomExternalLayer(ECDocumentCanvasViewCustomExternalLayer* layer)
{
    if (!layer)
        return;
    for (const auto& existing : std::as_const(m_customLayers)) {
        // Adding a layer twice leaves it in place, so it is painted once.
        if (existing == layer)
            return;
    }
    // As a child of the view the layer is deleted with it; the parent is also how
    // removeAllCustomExternalLayers tells whether the layer is still its to delete.
    layer->setParent(this);
    m_customLayers.append(layer);
    update();
}

void ECDocumentCanvasView::removeAllCustomExternalLayers()
{
    // The list is emptied before the layers go, so no paint in between can reach them. A layer
    // that has since been given another parent is left to that parent.
    const auto layers = m_customLayers;
    m_customLayers.clear();
    for (const auto& layer : layers) {
        if (layer && layer->parent() == this)
            layer->deleteLater();
    }
    update();
}

QList<ECDocumentCanvasViewCustomExternalLayer*> ECDocumentCanvasView::customExternalLayers() const
{
    QList<ECDocumentCanvasViewCustomExternalLayer*> layers;
    for (const auto& layer : m_customLayers) {
        if (layer)
            layers.append(layer);
    }
    return layers;
}

// MARK: painting

void ECDocumentCanvasView::paintEvent(QPaintEvent*)
{
    // The view now has the size it is shown at, so later resizes no longer repeat a pending fit.
    m_fitUntilFirstPaint = false;
    QPainter painter(this);
    const QRectF viewport = viewportRect();
    // Covers the whole widget, also the corner between the scroll bars; everything after it is
    // clipped to the viewport.
    painter.fillRect(rect(), pasteboardColor());
    painter.setClipRect(viewport);
    const QRectF visible = visibleRectInDocument();
    for (ECObjectsContainerLayer* layer : std::as_const(m_layers)) {
        layer->paint(&painter, visible);
        // Painted straight after their own artboard's picture, so that later artboards still cover
        // them.
        paintLiveDrawnObjects(&painter, layer);
    }
    m_rulers.paintGuides(&painter);
    paintSelection(&painter);
    if (m_drag) {
        painter.save();
        m_drag->paintOverlay(this, &painter);
        painter.restore();
    }
    m_handles.paint(&painter, !m_drag || m_drag->showsGrips());
    const QList<InstalledInteraction> interactions = m_interactions;
    // Backwards, because the list starts with the highest priority: that one is painted last and
    // ends up on top.
    for (auto it = interactions.crbegin(); it != interactions.crend(); ++it) {
        painter.save();
        it->interaction->paintOverlay(this, &painter);
        painter.restore();
    }
    for (ECDocumentCanvasViewCustomExternalLayer* layer : customExternalLayers()) {
        painter.save();
        layer->paint(this, &painter);
        painter.restore();
    }
    // After everything else, so that artboards, grips and overlays pass beneath the rulers.
    m_rulers.paintRulers(&painter);
    // A new density (another screen) needs new pictures.
    const double ppp = m_zoom * devicePixelRatioF();
    for (ECObjectsContainerLayer* layer : std::as_const(m_layers)) {
        // A live zoom changes the density all the time and an update already scheduled will take
        // care of it, so neither asks for another. One stale layer is enough, since the update
        // looks at all of them.
        if (!layer->cachedImage().isNull() && layer->cachedState().pixelsPerPoint != ppp && m_liveZoomDepth == 0
            && !m_layerUpdateScheduled) {
            scheduleLayerUpdate();
            break;
        }
    }
}

void ECDocumentCanvasView::resizeEvent(QResizeEvent*)
{
    // The first resize places the document in a view whose size is only now known; later ones fit
    // again only if asked to, and otherwise keep origin and zoom.
    if (!m_didInitialLayout || m_fitUntilFirstPaint) {
        m_didInitialLayout = true;
        updateScrollBars();
        if (m_autoAdjustZoom || m_fitUntilFirstPaint)
            canvasZoomSizeToFit();
        else
            canvasCenter();
    } else if (m_autoAdjustZoom) {
        canvasZoomSizeToFit();
    } else {
        updateScrollBars();
    }
    scheduleLayerUpdate();
    viewGeometryDidChange();
}

void ECDocumentCanvasView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another style can have bars of another width, which changes the viewport.
    if (event->type() == QEvent::StyleChange)
        updateScrollBars();
}

// MARK: wheel and pinch

void ECDocumentCanvasView::wheelEvent(QWheelEvent* event)
{
    if (!delegatesAllowEvent(event)) {
        // A refused event is still accepted, so that it does not pass on to a parent widget and
        // scroll that.
        event->accept();
        return;
    }
    const QPointF at = event->position();
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_isUserZoomable) {
            // One notch of 120 is one step, a factor of 1.2; devices that report only pixels get a
            // step per 40. From zoom 1, two notches give 1.44, about the mouse position.
            const double steps
                = event->angleDelta().y() != 0 ? event->angleDelta().y() / 120.0 : event->pixelDelta().y() / 40.0;
            setZoomFactor(m_zoom * std::pow(1.2, steps), at);
        }
        event->accept();
        return;
    }
    // Pixel deltas are used as they come; a wheel notch counts as 48 view points. At zoom 2 a
    // notch of -120 moves the origin by 24 document points.
    QPointF pixels
        = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0 * 48.0;
    // Shift turns vertical scrolling sideways, unless the event already carries a horizontal part.
    if (event->modifiers() & Qt::ShiftModifier && pixels.x() == 0)
        pixels = QPointF(pixels.y(), 0);
    setOriginAndNotify(m_origin - pixels / m_zoom, true);
    // The mouse has not moved but the document beneath it has.
    updateObjectUnderMouse(at);
    event->accept();
}

void ECDocumentCanvasView::handleNativeGesture(QNativeGestureEvent* event)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        willBeginLiveZoom();
        break;
    case Qt::EndNativeGesture:
        didEndLiveZoom();
        break;
    case Qt::ZoomNativeGesture:
        if (m_isUserZoomable)
            setZoomFactor(m_zoom * (1.0 + event->value()), event->position());
        break;
    default:
        break;
    }
    event->accept();
}

bool ECDocumentCanvasView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        if (delegatesAllowEvent(event))
            handleNativeGesture(static_cast<QNativeGestureEvent*>(event));
        // Reported as handled even when a delegate refuses it, so the gesture goes no further.
        return true;
    }
    return QWidget::event(event);
}

// The grips: what they ask of the canvas, presses on them, and the cursor over the canvas's
// own parts.

QList<ECBaseObject*> ECDocumentCanvasView::transformableSelection() const
{
    // In tool modes the selection gets no resize or rotate grips.
    if (m_toolsMode)
        return {};
    QList<ECBaseObject*> objects;
    for (ECBaseObject* object : allSelectedRootObjects()) {
        if (!object->objectsContainer())
            continue;
        // A locked object in the selection keeps the grips away from all of it.
        if (object->locked())
            return {};
        // The grips work in one artboard, that of the first selected object; objects of others are
        // left out. The locked test above comes earlier, so a locked object in another artboard
        // also hides the grips.
        if (!objects.isEmpty() && object->objectsContainer() != objects.first()->objectsContainer())
            continue;
        objects.append(object);
    }
    return objects;
}

ECCanvasViewTransform ECDocumentCanvasView::handlesViewTransform() const { return { m_origin, m_zoom }; }

QList<ECBaseObject*> ECDocumentCanvasView::handlesTransformableObjects() const
{
    return m_isUserEditable ? transformableSelection() : QList<ECBaseObject*>();
}

ECBaseObject* ECDocumentCanvasView::handlesColorStopsObject() const
{
    // Of a single selected object that may be edited, also in tool modes.
    const QList<ECBaseObject*> selection = selectedObjects();
    if (m_isUserEditable && selection.size() == 1 && selection.first()->objectsContainer()
        && !selection.first()->locked())
        return selection.first();
    return nullptr;
}

void ECDocumentCanvasView::updateHandles()
{
    if (m_tornDown)
        return;
    // Delegates hear of it only when refresh reports a change.
    if (m_handles.refresh())
        forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidUpdateHandles(this); });
}

QList<ECDocumentCanvasViewHandle*> ECDocumentCanvasView::currentHandles() const { return m_handles.handles(); }

ECDocumentCanvasViewHandle* ECDocumentCanvasView::handleAtViewPoint(const QPointF& point) const
{
    return m_handles.handleAt(point);
}

bool ECDocumentCanvasView::handlesMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    ECDocumentCanvasViewHandle* handle = handleAtViewPoint(event->position());
    if (!handle)
        return false;
    switch (handle->kind()) {
    case ECDocumentCanvasViewHandle::Color: {
        bool accepted = false;
        // A delegate may change the document while it answers, and that can delete the handle; the
        // guarded pointer keeps the next delegate from being given a dead one.
        QPointer<ECDocumentCanvasViewHandle> guard(handle);
        forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) {
            if (!accepted && guard && guard->colorHandle())
                accepted
                    = delegate->canvasRequestsEditOfColorHandle(this, guard->colorHandle(), event->position(), guard);
        });
        // If no delegate takes the colour handle, the press counts as unhandled and can go on to
        // whatever lies beneath.
        return accepted;
    }
    case ECDocumentCanvasViewHandle::Resize:
        m_drag = ECCanvasResizeDrag::begin(this, transformableSelection(), m_handles.gripGeometry(), handle->index(),
                                           event->position());
        return true;
    case ECDocumentCanvasViewHandle::Rotate:
        m_drag = ECCanvasRotateDrag::begin(this, transformableSelection(), m_handles.gripGeometry(), event->position());
        return true;
    }
    return false;
}

void ECDocumentCanvasView::updateCursorForViewPoint(const QPointF& point)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!m_isUserEditable || m_toolsMode) {
        // The mode draws its own grips; the plain arrow suits them.
    } else if (showsRulers() && (horizontalRulerRect().contains(point) || verticalRulerRect().contains(point))) {
        // The cursor shows the way the new guide will travel: a horizontal one, pulled from the
        // top ruler, moves up and down.
        shape = horizontalRulerRect().contains(point) ? Qt::SplitVCursor : Qt::SplitHCursor;
    } else if (ECDocumentCanvasViewHandle* handle = handleAtViewPoint(point)) {
        shape = m_handles.cursorFor(handle);
    } else if (ECObjectsContainerRulerGuide* guide = m_rulers.guideAt(point)) {
        shape = guide->isHorizontal() ? Qt::SplitVCursor : Qt::SplitHCursor;
    }
    // Mouse moves come often, so the cursor is set only when its shape changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

// Focus mode: redrawing the focused artboard and telling the delegates.

void ECDocumentCanvasView::redrawForFocusMode(const ECObjectsContainer* container)
{
    // The picture depends on which objects are in focus, so the layer's present one is stale. A
    // null artboard finds no layer and leaves just the scheduled update.
    if (ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(container))
        layer->setNeedsDisplay();
    scheduleLayerUpdate();
}

bool ECDocumentCanvasView::canEnterFocusModeForObjects(const QList<ECBaseObject*>& objects) const
{
    return m_focusMode.canEnter(objects);
}

void ECDocumentCanvasView::enterFocusModeForObjects(const QList<ECBaseObject*>& objects)
{
    if (!canEnterFocusModeForObjects(objects))
        return;
    // Entering anew leaves the old focus first, so that its artboard is redrawn and delegates get
    // an exit for every enter.
    if (isInFocusMode())
        exitFocusMode();
    const QList<ECBaseObject*> roots = m_focusMode.enter(objects);
    ECObjectsContainer* container = m_focusMode.container();
    m_lastActiveContainer = container;
    redrawForFocusMode(container);
    // What lies outside the focus cannot stay selected.
    QList<ECBaseObject*> kept = selectedObjects();
    // Filtered after m_focusMode.enter, as the test depends on the new focus.
    kept.removeIf([this](ECBaseObject* object) { return !objectIsSelectableInFocusMode(object); });
    setSelectedObjects(kept);
    emit valueChanged(QStringLiteral("isInFocusMode"));
    forEachDelegate(
        [&](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidEnterFocusMode(this, container, roots); });
    update();
}

void ECDocumentCanvasView::exitFocusMode()
{
    if (!isInFocusMode())
        return;
    // The artboard is fetched from exit because the focus no longer knows it afterwards, while the
    // redraw and the delegates still need it.
    const QPointer<ECObjectsContainer> container = m_focusMode.exit();
    redrawForFocusMode(container);
    emit valueChanged(QStringLiteral("isInFocusMode"));
    forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidExitFocusMode(this, container); });
    update();
}

void ECDocumentCanvasView::addToObjectFocusModeRootObjects(const QList<ECBaseObject*>& objects)
{
    // False means the roots did not change, so there is nothing to redraw or report.
    if (!m_focusMode.addRoots(objects))
        return;
    redrawForFocusMode(m_focusMode.container());
    forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) {
        delegate->canvasDidChangeRootLevelObjectsForFocusMode(this);
    });
    update();
}

// Checks the focus after changes to artboards or objects. If only some roots went, delegates are
// told of the new set; if the focus is lost, the normal exit runs.
void ECDocumentCanvasView::validateFocusMode()
{
    switch (m_focusMode.validate()) {
    case ECCanvasFocusMode::Validation::Unchanged:
        break;
    case ECCanvasFocusMode::Validation::RootsDropped:
        forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) {
            delegate->canvasDidChangeRootLevelObjectsForFocusMode(this);
        });
        break;
    case ECCanvasFocusMode::Validation::Lost:
        exitFocusMode();
        break;
    case ECCanvasFocusMode::Validation::ArtboardGone:
        // The artboard no longer exists here, so there is no layer to redraw and exitFocusMode is
        // not used; delegates get nullptr in its place.
        emit valueChanged(QStringLiteral("isInFocusMode"));
        forEachDelegate(
            [this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidExitFocusMode(this, nullptr); });
        break;
    }
}

// The rulers: what they ask of the canvas, and guide drags as one of the canvas's drags.

QRectF ECDocumentCanvasView::rulersViewport() const { return viewportRect(); }

ECCanvasViewTransform ECDocumentCanvasView::rulersViewTransform() const { return { m_origin, m_zoom }; }

ECObjectsContainer* ECDocumentCanvasView::rulersObjectsContainer() const { return activeObjectsContainer(); }

bool ECDocumentCanvasView::rulersObjectsContainerIsLaidOut(const ECObjectsContainer* container) const
{
    return objectsContainerLayerForObjectsContainer(container) != nullptr;
}

QRectF ECDocumentCanvasView::rulersSelectionBounds(const ECObjectsContainer* container) const
{
    // The union of the selected objects on this artboard, in its points; it stays null when none
    // are there, and paintRulers then shades nothing.
    QRectF bounds;
    for (ECBaseObject* object : selectedObjects()) {
        if (object->objectsContainer() != container)
            continue;
        const QRectF r = object->transformedBoundingRect();
        bounds = bounds.isNull() ? r : (bounds | r);
    }
    return bounds;
}

int ECDocumentCanvasView::rulersMeasurementUnit() const { return m_document ? m_document->measurementUnit() : 0; }

bool ECDocumentCanvasView::rulersMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // Only a guide drag goes on below. A press in the corner is used up without any action, so
    // that it does not reach the artboard beneath.
    switch (m_rulers.mousePress(event->position())) {
    case ECCanvasRulers::Press::Ignored:
        return false;
    case ECCanvasRulers::Press::Corner:
        return true;
    case ECCanvasRulers::Press::GuideDrag:
        break;
    }
    // The guide's position lives in m_rulers; m_drag makes it count as the canvas's running drag,
    // so that endDrag and painting treat it like the others.
    m_drag = std::make_unique<ECCanvasGuideDrag>();
    update();
    return true;
}
