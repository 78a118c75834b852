// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECCanvasFocusMode.h"
#include "core/canvas/ECCanvasHandles.h"
#include "core/canvas/ECCanvasModifiersHelpStack.h"
#include "core/canvas/ECCanvasRulers.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECDocumentDelegate.h"
#include "core/model/ECObjectPlacementHost.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class ECBaseObject;
class ECCanvasDrag;
class ECDocument;
class ECDocumentCanvasViewCustomExternalLayer;
class ECCanvasSnapper;
class ECDocumentCanvasViewDelegate;
class ECDocumentCanvasViewHandle;
class ECDocumentCanvasViewInteraction;
class ECDocumentCanvasViewModifiersHelp;
class ECDocumentCanvasViewSingleObjectTool;
class ECDocumentCanvasViewSingleObjectToolsModeProtocol;
class ECObjectsContainer;
class ECObjectsContainerLayer;
class ECObjectsContainerRulerGuide;
class QMenu;
class QNativeGestureEvent;
class QScrollBar;

/*
 * ECDocumentCanvasView — the document's artboards laid out on a pasteboard at their
 * document positions, zoomable and scrollable, with the object selection.
 *
 * Coordinates: document points (the artboards' positions), artboard points (an artboard's
 * own, origin at its top left) and view points (this widget, origin top left). The view
 * shows the document from `scrollOrigin` (the document point at the view's top left) at
 * `zoomFactor` view points per document point.
 *
 * Events: every mouse and key event is first offered to the delegates
 * (`canvasShouldHandleEvent`), then, while the canvas is user editable, to the installed
 * interactions (direct manipulation, see ECDocumentCanvasViewInteraction), and last to the
 * canvas's own selection handling (click, Shift-click, Ctrl-click into groups, rubber band,
 * context menu). Wheel and pinch zoom and scroll need no editing rights.
 *
 * Editing (user editable only): the selection is moved by dragging it and with the arrow
 * keys, resized and rotated by its grips; every drag is one undo step and snaps to what
 * the artboard's snapping flags allow. The rulers (when the active artboard shows them)
 * measure in the document's unit from the artboard's top left; guides are dragged out of
 * them, moved, and deleted by dragging them back. While a single-object tool mode lasts,
 * its mode object gets every event first.
 *
 * Parts: the rulers and guides (ECCanvasRulers), the grips (ECCanvasHandles), focus mode
 * (ECCanvasFocusMode) and the modifier hints (ECCanvasModifiersHelpStack) are members of
 * their own. Each asks the canvas only what its host interface or callback names and knows
 * none of the others; the canvas routes events to them and tells its delegates. The drag in
 * progress (move, resize, rotate, guide, rubber band: ECCanvasDrags.h) is an object of its
 * own, made at the press that starts it and offered the events the installed interactions
 * leave.
 */
class QMimeData;

class ECDocumentCanvasView : public QWidget,
                             public ECDocumentDelegate,
                             public ECObjectPlacementHost,
                             private ECCanvasRulers::Host,
                             private ECCanvasHandles::Host {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECDocument.h")
    Q_MOC_INCLUDE("core/model/ECObjectsContainer.h")
    Q_MOC_INCLUDE("core/model/ECBaseObject.h")
    Q_PROPERTY(ECDocument* document READ document WRITE setDocument)
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactor)
    Q_PROPERTY(double minimumZoomFactor READ minimumZoomFactor CONSTANT)
    Q_PROPERTY(double maximumZoomFactor READ maximumZoomFactor CONSTANT)
    Q_PROPERTY(int renderingMode READ renderingMode WRITE setRenderingMode)
    Q_PROPERTY(QList<ECBaseObject*> selectedObjects READ selectedObjects WRITE setSelectedObjects)
    Q_PROPERTY(ECObjectsContainer* activeObjectsContainer READ activeObjectsContainer)
    Q_PROPERTY(ECObjectsContainer* directlySelectedObjectsContainer READ directlySelectedObjectsContainer WRITE
                   setDirectlySelectedObjectsContainer)
    Q_PROPERTY(bool isUserEditable READ isUserEditable WRITE setIsUserEditable)
    Q_PROPERTY(bool isUserZoomable READ isUserZoomable WRITE setIsUserZoomable)
    Q_PROPERTY(bool isInFocusMode READ isInFocusMode)
    Q_PROPERTY(bool anyObjectContainerLayerCompositorIsRebuilding READ anyObjectContainerLayerCompositorIsRebuilding)
    Q_PROPERTY(bool userIsCurrentlyModifyingObjects READ userIsCurrentlyModifyingObjects)
    Q_PROPERTY(bool isInSingleObjectToolMode READ isInSingleObjectToolMode)
    Q_PROPERTY(bool isNotInSingleObjectToolMode READ isNotInSingleObjectToolMode)
    Q_PROPERTY(QObject* objectForSingleObjectToolMode READ objectForSingleObjectToolMode)
    Q_PROPERTY(
        int requestedSingleObjectToolsMode READ requestedSingleObjectToolsMode WRITE setRequestedSingleObjectToolsMode)
    Q_PROPERTY(QObject* currentTool READ currentToolObject)
    Q_PROPERTY(QObject* topmostModifiersHelpToDisplay READ topmostModifiersHelpObject)
    Q_PROPERTY(bool autoAdjustZoomSizeToFitIfViewIsResized READ autoAdjustZoomSizeToFitIfViewIsResized WRITE
                   setAutoAdjustZoomSizeToFitIfViewIsResized)

public:
    static const QString ShouldSelectObjectsNotification; // "ECDocumentCanvasView_ShouldSelectObjectsNotification"

    explicit ECDocumentCanvasView(QWidget* parent = nullptr);
    ~ECDocumentCanvasView() override;
    // Drops the document, layers, delegates and observations; idempotent.
    void teardown();

    ECDocument* document() const { return m_document.data(); }
    void setDocument(ECDocument* document); // nullptr allowed

    void addDelegate(ECDocumentCanvasViewDelegate* delegate);
    void removeDelegate(ECDocumentCanvasViewDelegate* delegate);

    // Direct manipulation hooks (higher priority first; equal priorities in install order).
    void installInteraction(ECDocumentCanvasViewInteraction* interaction, int priority = 0);
    void removeInteraction(ECDocumentCanvasViewInteraction* interaction);

    // Access
    bool isUserEditable() const { return m_isUserEditable; }
    void setIsUserEditable(bool flag);
    bool isUserZoomable() const { return m_isUserZoomable; }
    void setIsUserZoomable(bool flag) { m_isUserZoomable = flag; }

    // Layers
    ECObjectsContainerLayer* objectsContainerLayerForObjectsContainer(const ECObjectsContainer* container) const;
    bool anyObjectContainerLayerCompositorIsRebuilding() const { return m_anyRebuilding; }
    void suspendRebuildingCompositorsOnChangesToView();
    void resumeRebuildingCompositorOnChangesToView();
    int renderingMode() const { return m_renderingMode; }
    void setRenderingMode(int mode); // 0 full, 1 pixel aligned, 2 wireframe; others refused

    // Geometry
    QRectF requiredRectOfAllObjectContainerLayersZoomed(bool zoomed, bool includingMargins,
                                                        bool includingOverlappingObjects) const;
    bool overlappingObjectsExtendScrollableSize() const { return m_overlappingObjectsExtendScrollableSize; }
    void setOverlappingObjectsExtendScrollableSize(bool flag);
    QRectF viewportRect() const; // the area left of and above the scroll bars
    QPointF scrollOrigin() const { return m_origin; }
    void scrollToOrigin(const QPointF& documentPoint);
    QRectF visibleRectInDocument() const;
    // For the container's centring forms of addNewlyCreatedObject: the visible part of the
    // artboard in its own points (the whole visible rectangle mapped when none of it shows).
    Q_INVOKABLE QVariant visibleRectInObjectsContainer(const QVariant& container) const;
    double placementZoomFactor() const override;
    QRectF placementVisibleRect(const ECObjectsContainer* container) const override;
    QList<ECBaseObject*> placementSelectedObjects() const override;
    QPointF convertPointFromDocumentToView(const QPointF& point) const;
    QPointF convertPointFromViewToDocument(const QPointF& point) const;
    QRectF convertRectFromDocumentToView(const QRectF& rect) const;
    QRectF convertRectFromViewToDocument(const QRectF& rect) const;
    QPointF convertPointFromViewToObjectsContainer(const QPointF& point, const ECObjectsContainer* container) const;
    ECObjectsContainer* objectsContainerAtViewPoint(const QPointF& point) const;
    QPointF currentMousePositionOutsideOfEventStream() const;
    static QColor pasteboardColor();

    // Zoom
    double zoomFactor() const { return m_zoom; }
    void setZoomFactor(double zoom); // clamped; keeps the view's centre
    void setZoomFactor(double zoom, const QPointF& keepingViewPoint);
    // The hover outline drawn for an outline in view coordinates: the outline itself, or for
    // one of more than maximumHighlightOutlineElements elements, its points closer than a
    // pixel merged, or when that is still too many, the frame. Drawing a huge crossing
    // outline antialiased takes the interface thread minutes.
    static constexpr int maximumHighlightOutlineElements = 10000;
    static QPainterPath boundedHighlightOutline(const QPainterPath& outlineInView, const QPolygonF& frameInView);
    static double minimumZoomFactor() { return 0.05; }
    static double maximumZoomFactor() { return 32.0; }
    static QList<double> zoomLevels();
    bool autoAdjustZoomSizeToFitIfViewIsResized() const { return m_autoAdjustZoom; }
    void setAutoAdjustZoomSizeToFitIfViewIsResized(bool flag);
    void willBeginLiveZoom();
    void didEndLiveZoom();
    bool isInLiveZoom() const { return m_liveZoomDepth > 0; }

public slots:
    void canvasZoomIn(QObject* sender = nullptr);
    void canvasZoomOut(QObject* sender = nullptr);
    void canvasZoom100Percent(QObject* sender = nullptr);
    void canvasZoomSizeToFit(QObject* sender = nullptr);
    void canvasZoomSizeToFitButNotOver100Percent(QObject* sender = nullptr);
    void canvasZoomSizeToFitToNearestLevel(QObject* sender = nullptr);
    void canvasCenter(QObject* sender = nullptr);
    void exitFocusMode();

public:
    // Selection (ECDocumentCanvasView_Selection.cpp)
    QList<ECBaseObject*> selectedObjects() const;
    void setSelectedObjects(const QList<ECBaseObject*>& objects); // empty clears
    void addObjectsToSelectedObjects(const QList<ECBaseObject*>& objects);
    void removeObjectsFromSelectedObjects(const QSet<ECBaseObject*>& objects);
    QList<ECBaseObject*> allSelectedRootObjects() const;
    ECObjectsContainer* activeObjectsContainer() const;
    ECObjectsContainer* directlySelectedObjectsContainer() const { return m_directlySelectedContainer.data(); }
    void setDirectlySelectedObjectsContainer(ECObjectsContainer* container)
    {
        setDirectlySelectedObjectsContainer(container, false);
    }
    void setDirectlySelectedObjectsContainer(ECObjectsContainer* container, bool andScrollToVisible);
    void deleteSelection(); // one undo step

    // Editing (ECDocumentCanvasView_Editing.cpp): each is one undo step, refused while the
    // canvas is not user-editable; what was made becomes the selection.
    bool canAddObjectsFromPasteboard(const QMimeData* pasteboard) const;
    QList<ECBaseObject*> addObjectsFromPasteboard(const QMimeData* pasteboard);
    bool canConvertObjectsToPathObjects(const QList<ECBaseObject*>& objects) const;
    QList<ECBaseObject*> convertObjectsToPathObjects(const QList<ECBaseObject*>& objects);
    // Everything visible under a view point, front-most first; a group comes before its hit
    // members.
    QList<ECBaseObject*> hitObjectsAtViewPoint(const QPointF& point) const;
    // The object a click selects: the front-most hit root (a group as a whole), or with
    // intoGroups the front-most hit leaf. Locked and hidden objects are passed over.
    ECBaseObject* objectForClickAtViewPoint(const QPointF& point, bool intoGroups) const;
    void setObjectsToHighlightIfNoneIsUnderMouse(const QList<ECBaseObject*>& objects); // empty clears
    QList<ECBaseObject*> objectsToHighlightIfNoneIsUnderMouse() const;
    ECBaseObject* objectUnderMouse() const { return m_objectUnderMouse.data(); }
    bool handleESCKeyEvent(QKeyEvent* event);
    bool userIsCurrentlyModifyingObjects() const { return m_userIsModifying; }
    // Interactions set this during drags and edits.
    void setUserIsCurrentlyModifyingObjects(bool flag);

    // Handles (ECCanvasHandles): the grips shown now, in view points.
    QList<ECDocumentCanvasViewHandle*> currentHandles() const;
    ECDocumentCanvasViewHandle* handleAtViewPoint(const QPointF& point) const;

    // Moving (ECDocumentCanvasView_Transform.cpp): the unlocked selected roots by a delta
    // in points; one undo step. The arrow keys nudge by 1 point, with Shift by 10.
    void moveSelectionByDelta(const QPointF& delta);

    // Snapping (ECCanvasSnapper, during drags): the distance in view points within which
    // dragged geometry snaps.
    static constexpr double snappingThreshold = 6.0;
    double snappingThresholdInPoints() const { return snappingThreshold / m_zoom; }

    // Rulers (ECCanvasRulers), drawn along the top and left of the view when the active
    // artboard shows them.
    bool showsRulers() const { return m_rulers.isShown(); }
    QRectF horizontalRulerRect() const { return m_rulers.horizontalRect(); }
    QRectF verticalRulerRect() const { return m_rulers.verticalRect(); }

    // What held modifiers do during the current gesture; nullptr when nothing is being dragged.
    ECDocumentCanvasViewModifiersHelp* topmostModifiersHelpToDisplay() const { return m_modifiersHelp.topmost(); }
    QObject* topmostModifiersHelpObject() const;

    // Single-object tool modes (ECDocumentCanvasView_ToolModes.cpp). The requested mode
    // (0 edit path, 1 make symmetrical, 2 gradient, 3 freeform gradient, 4 pattern, 5 text
    // container, 6 clipart, 7 align letters) decides which mode object entering makes.
    // The subject is the object, or for the filter-editing modes (2 gradient, 3 freeform
    // gradient, 4 pattern) the filter, which edits its object.
    using SingleObjectToolsModeFactory
        = std::function<ECDocumentCanvasViewSingleObjectToolsModeProtocol*(ECDocumentCanvasView*, QObject*)>;
    // The factory answers nullptr for a subject the mode cannot edit; that alone refuses
    // the mode (a mode without tools is fine).
    static void registerSingleObjectToolsMode(int mode, SingleObjectToolsModeFactory factory);
    int requestedSingleObjectToolsMode() const { return m_requestedToolsMode; }
    void setRequestedSingleObjectToolsMode(int mode); // 0..7; others refused
    // False (and logged) when the canvas is not editable, the edited object is not on it
    // or locked, or the mode cannot edit the subject. A filter subject edits its object
    // and the mode ends when the filter leaves it.
    bool enterSingleObjectToolModeForObject(QObject* subject, int mode);
    // The same with the requested mode.
    bool enterSingleObjectToolModeForObject(ECBaseObject* object);
    // The mode an object's kind is edited in (its registration), -1 for none.
    static int singleObjectToolsModeForObject(const ECBaseObject* object);
    // Whether entering that mode for the object would succeed; enters nothing.
    bool canEnterSingleObjectToolModeForObject(ECBaseObject* object);
    bool isInSingleObjectToolMode() const { return m_toolsMode != nullptr; }
    bool isNotInSingleObjectToolMode() const { return m_toolsMode == nullptr; }
    void exitSingleObjectToolMode();
    // The mode object (answering ECDocumentCanvasViewSingleObjectToolsModeProtocol).
    QObject* objectForSingleObjectToolMode() const;
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* singleObjectToolsMode() const { return m_toolsMode; }
    ECDocumentCanvasViewSingleObjectTool* currentTool() const { return m_currentTool.data(); }
    QObject* currentToolObject() const;
    void setCurrentTool(ECDocumentCanvasViewSingleObjectTool* tool); // nullptr allowed

    // Focus mode (ECCanvasFocusMode; the canvas redraws and notifies)
    bool canEnterFocusModeForObjects(const QList<ECBaseObject*>& objects) const;
    void enterFocusModeForObjects(const QList<ECBaseObject*>& objects);
    bool isInFocusMode() const { return m_focusMode.isActive(); }
    QList<ECBaseObject*> rootLevelObjectsForFocusMode() const { return m_focusMode.roots(); }
    void addToObjectFocusModeRootObjects(const QList<ECBaseObject*>& objects);
    // Drops roots that left the artboard; leaves focus mode when none is left.
    void validateFocusMode();
    // In focus mode only the roots and what they hold can be picked.
    bool objectIsSelectableInFocusMode(const ECBaseObject* object) const { return m_focusMode.isSelectable(object); }

    // Custom layers (owned; drawn above the artboards in the order added)
    void addCustomExternalLayer(ECDocumentCanvasViewCustomExternalLayer* layer);
    void removeAllCustomExternalLayers();
    QList<ECDocumentCanvasViewCustomExternalLayer*> customExternalLayers() const;

    // ECDocumentDelegate
    void documentDidAddObjectsContainer(ECDocument* document, ECObjectsContainer* container) override;
    void documentDidRemoveObjectsContainer(ECDocument* document, ECObjectsContainer* container) override;
    void documentDidReorderObjectsContainers(ECDocument* document) override;
    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                   const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects) override;
    void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                          ECDocument* inDocumentDidChange,
                                                          ECBaseObject* withChangedObject) override;

    // Called by a layer whose picture is ready.
    void layerDidFinishRendering(ECObjectsContainerLayer* layer);

signals:
    void valueChanged(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct InstalledInteraction {
        ECDocumentCanvasViewInteraction* interaction;
        int priority;
    };
    // Over a copy, so that a delegate may remove itself (or another) during the call.
    template <class F> void forEachDelegate(F&& call)
    {
        const QList<ECDocumentCanvasViewDelegate*> delegates = m_delegates;
        for (ECDocumentCanvasViewDelegate* delegate : delegates) {
            if (m_delegates.contains(delegate))
                call(delegate);
        }
    }
    bool delegatesAllowEvent(QEvent* event);
    // The first installed interaction (in priority order, over a copy) for which `handles` is
    // true, or nullptr when none takes the event.
    template <class F> ECDocumentCanvasViewInteraction* interactionHandling(F&& handles)
    {
        const QList<InstalledInteraction> interactions = m_interactions;
        for (const InstalledInteraction& i : interactions) {
            if (handles(i.interaction))
                return i.interaction;
        }
        return nullptr;
    }

    // Layout and rendering (ECDocumentCanvasView.cpp)
    void rebuildLayers();
    void observeContainer(ECObjectsContainer* container);
    void containerDidChange(ECObjectsContainer* container);
    void updateScrollBars();
    void scrollBarMoved();
    void setOriginAndNotify(const QPointF& origin, bool clamp);
    QPointF clampedOrigin(const QPointF& origin) const;
    void scheduleLayerUpdate();
    ECObjectsContainerLayer::RenderState renderStateForLayer(const ECObjectsContainerLayer* layer) const;
    void updateLayers();
    void updateRebuildingState();
    void viewGeometryDidChange();
    double fitZoomFactor() const;
    void zoomToFactorAndCenter(double zoom);
    void paintSelection(QPainter* painter);
    void handleNativeGesture(QNativeGestureEvent* event);

    // Handles (ECDocumentCanvasView.cpp)
    ECCanvasViewTransform handlesViewTransform() const override;
    QList<ECBaseObject*> handlesTransformableObjects() const override;
    ECBaseObject* handlesColorStopsObject() const override;
    void updateHandles();
    bool handlesMousePress(QMouseEvent* event);
    void updateCursorForViewPoint(const QPointF& point);
    // The unlocked selected roots of one artboard the grips act on (none in a tool mode).
    QList<ECBaseObject*> transformableSelection() const;

    // Dragging (ECCanvasDrags.h; the drags reach the canvas's parts through ECCanvasDrag)
    friend class ECCanvasDrag;
    // Ends the drag in progress, if any; cancelled, it takes back what it did.
    void endDrag(bool cancel);
    // A drag whose objects or artboard went away during an event ends as cancelled.
    void endDragIfLost();
    bool arrowKeyPress(QKeyEvent* event);
    // What presses and releases share: the delegates' veto, a read-only view, interactions and
    // modifier changes during a drag. True once the event is answered.
    bool keyEventAnswered(QKeyEvent* event, bool pressed);
    // Dragged objects are drawn live over a picture of the rest.
    void setLiveDrawnObjects(const QList<QPointer<ECBaseObject>>& objects);
    bool changeConcernsOnlyLiveDrawnObjects(const ECObjectsContainer* container,
                                            const QList<ECBaseObject*>& objects) const;
    void paintLiveDrawnObjects(QPainter* painter, ECObjectsContainerLayer* layer);

    // Rulers and guides (ECDocumentCanvasView.cpp)
    QRectF rulersViewport() const override;
    ECCanvasViewTransform rulersViewTransform() const override;
    ECObjectsContainer* rulersObjectsContainer() const override;
    bool rulersObjectsContainerIsLaidOut(const ECObjectsContainer* container) const override;
    QRectF rulersSelectionBounds(const ECObjectsContainer* container) const override;
    int rulersMeasurementUnit() const override;
    bool rulersMousePress(QMouseEvent* event);

    // Tool modes
    bool toolsModeHandlesEscape();

    // Focus mode
    void redrawForFocusMode(const ECObjectsContainer* container);

    // Selection (ECDocumentCanvasView_Selection.cpp)
    void selectionMousePress(QMouseEvent* event);
    // What a rubber band (view points) picks, after `picked`: on `container`, else the first
    // artboard it crosses; nothing when `picked` lies on another artboard.
    QList<ECBaseObject*> objectsPickedByRubberBand(const QRectF& band, ECObjectsContainer* container,
                                                   QList<ECBaseObject*> picked) const;
    void requestMenuAtViewPoint(const QPointF& viewPoint, const QPoint& globalPoint);
    void pruneSelection();
    void selectionDidChange();
    void updateObjectUnderMouse(const QPointF& viewPoint);
    bool objectIsShown(const ECBaseObject* object) const;
    QColor selectionColorForObject(const ECBaseObject* object) const;
    void observeShouldSelectNotification();

    QPointer<ECDocument> m_document;
    QList<ECDocumentCanvasViewDelegate*> m_delegates;
    QList<InstalledInteraction> m_interactions;
    ECDocumentCanvasViewInteraction* m_capturingInteraction = nullptr;
    QList<ECObjectsContainerLayer*> m_layers;
    QList<QPointer<ECDocumentCanvasViewCustomExternalLayer>> m_customLayers;
    QList<QMetaObject::Connection> m_containerConnections;
    QMetaObject::Connection m_documentUnitConnection;
    NotificationCenter::Token m_shouldSelectToken;
    QScrollBar* m_horizontalScrollBar = nullptr;
    QScrollBar* m_verticalScrollBar = nullptr;
    QRectF m_scrollableRect; // document points the scroll bars span
    bool m_updatingScrollBars = false;

    double m_zoom = 1.0;
    QPointF m_origin;
    bool m_autoAdjustZoom = false;
    int m_liveZoomDepth = 0;
    int m_renderingMode = 0;
    bool m_overlappingObjectsExtendScrollableSize = false;
    bool m_isUserEditable = true;
    bool m_isUserZoomable = true;
    bool m_anyRebuilding = false;
    int m_suspendRebuildDepth = 0;
    bool m_layerUpdateScheduled = false;
    bool m_tornDown = false;
    bool m_didInitialLayout = false;
    // A fit asked for before the view was shown is redone at each resize until the first paint,
    // when the window has its final size.
    bool m_fitUntilFirstPaint = false;

    QList<QPointer<ECBaseObject>> m_selection;
    QPointer<ECObjectsContainer> m_directlySelectedContainer;
    QPointer<ECObjectsContainer> m_lastActiveContainer;
    QList<QPointer<ECBaseObject>> m_highlightIfNoneUnderMouse;
    QPointer<ECBaseObject> m_objectUnderMouse;
    bool m_userIsModifying = false;

    ECCanvasFocusMode m_focusMode;
    ECCanvasRulers m_rulers { *this };

    ECCanvasHandles m_handles { *this, this };
    ECCanvasModifiersHelpStack m_modifiersHelp;

    std::unique_ptr<ECCanvasDrag> m_drag;
    QList<QPointer<ECBaseObject>> m_liveObjects;
    QPointer<ECObjectsContainer> m_liveContainer;

    ECDocumentCanvasViewSingleObjectToolsModeProtocol* m_toolsMode = nullptr;
    QPointer<ECBaseObject> m_toolsModeObject;
    // What ends the mode from outside; dropped when the mode ends, as the mode object lives on until deleted later.
    QList<QMetaObject::Connection> m_toolsModeEndings;
    int m_requestedToolsMode = 0;
    QPointer<ECDocumentCanvasViewSingleObjectTool> m_currentTool;
};
