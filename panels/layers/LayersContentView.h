// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panelkit/BaseContainerContentView.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <optional>
#include <utility>

#include "panels/layers/LayersContentViewBaseRowView.h"
#include "panels/layers/LayersContentViewDragTarget.h"
#include "panels/layers/LayersContentViewDragTargetMarkerView.h"
class LayersContentViewRowsContainerView;
class QDrag;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QScreen;
class QScrollArea;

/*
 * The layers panel: the document's objects containers (or the focus-mode roots) with their
 * groups and objects as a tree of rows. Level 0 runs in model order, deeper levels in
 * reversed model order (front first). Rows are made once per object and reused; a rebuild
 * re-levels, re-indexes and re-flags them; rows far outside the visible area leave the
 * widget tree.
 */
class LayersContentView : public BaseContainerContentView {
    Q_OBJECT
public:
    static const QString RevealObjectNotification; // "LayersContentView_RevealObjectNotification"
    static const QString ObjectToRevealKey; // "objectToReveal"

    explicit LayersContentView(ContainerView* containerView);
    ~LayersContentView() override;
    void teardown() override;

    // Puts this panel class (and later the picker subclass) into the panel registry.
    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView* containerView);

    // Hooks.
    void createSubviews() override;
    void frameDidChange() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer,
                          ECChangeAspects aspects = ECAllChangeAspects) override;
    void documentInContainerDidChange() override;
    void didAddToContainerView() override;
    void selectedObjectsDidChange() override;
    QString placeholderString() const override;
    QString displayName() const override;
    void principalBackgroundColorDidChange() override;
    void canvasDidEnterFocusMode() override;
    void canvasDidExitFocusMode() override;
    void canvasDidChangeRootLevelObjectsForFocusMode() override;
    void windowDidEnterFullScreen() override;
    void windowDidExitFullScreen() override;
    void windowStateDidChange() override;
    QList<ButtonBarItemPtr> topButtonBarItems() override;
    QSize minimumSize() const override;
    void appearanceChanged();

    // Rows.
    void rebuildRowsAnimated(bool animated);
    void alignRowsAnimated(bool animated);
    void updateSelectionStates();
    bool isCurrentlyRebuilding() const { return m_isCurrentlyRebuilding; }
    const QList<LayersContentViewBaseRowView*>& currentRows() const { return m_currentRows; }
    LayersContentViewRowsContainerView* rowsContainerView() const { return m_rowsContainerView; }
    QScrollArea* rowsScrollView() const { return m_rowsScrollView; }

    virtual void rowHasBeenClicked(LayersContentViewBaseRowView* row, int clickCount, Qt::KeyboardModifiers modifiers);

    void revealObject(QObject* object);
    bool isRowForObjectVisible(QObject* object) const;

    LayersContentViewBaseRowView* findRowForObject(QObject* object) const;
    LayersContentViewBaseRowView* createRowForObject(QObject* object);
    LayersContentViewBaseRowView* rowForObject(QObject* object, bool* hasJustBeenCreated = nullptr);
    LayersContentViewBaseRowView* previousRowForRow(const LayersContentViewBaseRowView* row) const;
    LayersContentViewBaseRowView* nextRowForRow(const LayersContentViewBaseRowView* row) const;
    QList<LayersContentViewBaseRowView*> findAllDirectSubRowsOfRow(const LayersContentViewBaseRowView* row) const;
    QList<LayersContentViewBaseRowView*> findAllSubRowsOfRow(const LayersContentViewBaseRowView* row) const;
    void removeRow(LayersContentViewBaseRowView* row);
    void forceRemoveLayerNameTextFieldFromAllRows();

    // Hover highlighting on the canvas.
    const QSet<LayersContentViewBaseRowView*>& currentlyHoveredRowViews() const { return m_hoveredRows; }
    void addHoveredRowView(LayersContentViewBaseRowView* row);
    void removeHoveredRowView(LayersContentViewBaseRowView* row);
    void flushHoveredRowViews();

    // Visible window: the visible rect, with outset 50 left and right and 1000 up and down.
    QRect visibleRectToTestForRowsWithOutset(bool withOutset) const;
    void beginCalculatingVisibility();
    bool isRowWithFrameVisible(const QRect& frame, bool withOutset) const;
    void endCalculatingVisibility();
    void updateRowSuperviewsForVisibleRectChange();

    void clearSelection();
    qint64 requiredMinimumWidth() const;

    // Hooks for subclasses (the object picker).
    virtual std::optional<QSet<QObject*>> onlyDisplayObjects() const { return std::nullopt; }
    virtual bool groupsAreForceExpanded() const { return false; }
    virtual bool showButtonsInRows() const { return true; }

    bool isInFocusMode() const;

    // Previews: an ordered queue of objects (each once), rendered one at a time on a worker
    // from detached copies, rows in view first; results are cached by unique identifier
    // with the content number the copy was made from and the requested size. Only rows in
    // the view tree (in or near the visible area) are queued; a row that enters the tree
    // without a preview asks for its own.
    void addObjectToCalculatePreview(QObject* object);
    void rowDidEnterRowsContainer(LayersContentViewBaseRowView* row);
    // Queued ones and the one rendering now.
    int pendingPreviewCount() const { return int(m_objectsToCalculatePreviews.size()) + (m_previewInFlight ? 1 : 0); }
    bool isCalculatingPreview() const { return m_previewInFlight; }
    // A row's picture of an object, put on a backdrop when the object's ink would not stand
    // out from the row's background (white text on a light panel, black on a dark one).
    static QImage previewOnContrastingBackdrop(const QImage& image, const QColor& rowBackground);
    void invalidatePreviewCacheForObject(QObject* object);
    void invalidatePreviewCache();
    bool hasCachedPreviewForObject(QObject* object) const;
    // The object, its enclosing groups and the instances showing any of them, transitively.
    static void collectObjectsToInvalidateForObject(ECBaseObject* object, QSet<ECBaseObject*>& set);
    void beginRebuildPreviewsTimerIfNecessary();
    void rebuildNextPreview();
    void backingStoreScaleDidChangeToForObjectPreviews(qreal scale);
    qreal backingStoreScaleForObjectPreviews() const { return m_lastKnownBackingStoreScale; }

    // Previews follow the screen's pixel ratio.
    void backingStoreScaleMayHaveChanged();
    bool isPreviewTimerPending() const { return m_previewTimer.isActive(); }

    // Row dragging. A drag carries the dragged objects' identifiers and a token of this
    // panel's drag under a private type; only this panel, while its drag runs, takes it.
    static const QString LayerRowsMimeType; // "application/x-emblara-layer-rows"
    static const QString MoveLayersUndoKey; // "_LayersContentView_Undo_MoveLayers"
    // From the row's first drag step; runs the whole drag (a nested loop) and answers
    // whether one was started.
    bool startDraggingWithRow(LayersContentViewBaseRowView* row, Qt::KeyboardModifiers modifiers,
                              const QPoint& hotSpot);
    // The parts of a start: the dragging state (refused without an editable canvas), then
    // the QDrag, not yet executed.
    bool beginDraggingWithRow(LayersContentViewBaseRowView* row, Qt::KeyboardModifiers modifiers,
                              const QPoint& hotSpot);
    QDrag* prepareRowDrag();
    void draggingRowDraggedToPoint(const QPoint& point);
    void concludeRowDragging();
    void cancelRowDragging();
    // Where the rows would land now; the container of an artboard drag stays null.
    LayersDragTarget getDraggingTarget() const;
    bool reorderRowWithRepresentedObject(ECBaseObject* object, QObject* toContainer, ECBaseObject* inFrontOf,
                                         ECBaseObject** representedObjectUsed);
    LayersContentViewBaseRowView* draggingRow() const { return m_draggingRow.data(); }
    QList<LayersContentViewBaseRowView*> furtherDraggingRows() const;
    LayersContentViewDragTargetMarkerView* dragTargetMarkerView() const { return m_dragTargetMarkerView.data(); }
    // The table the target computation runs on.
    LayersDragTargetQuery dragTargetQuery() const;
    // Drag events of the rows container.
    bool acceptsRowDrag(const QMimeData* data, QObject* source) const;
    void rowsContainerDragMoved(QDragMoveEvent* event);
    void rowsContainerDragLeft();
    void rowsContainerDropped(QDropEvent* event);

signals:
    // After every rebuild; the count of rows.
    void rowsRebuilt(int rowCount);

protected:
    bool event(QEvent* event) override;

private:
    void rebuildRowsForObjects(const QList<QObject*>& objects, LayersContentViewBaseRowView* superRow, qint64 level,
                               bool superGroupRowHasJustBeenExpanded, QSet<LayersContentViewBaseRowView*>& usedRows,
                               qint64& rowIndex);
    qint64 alignRows(const QList<LayersContentViewBaseRowView*>& rows, int startY, bool animated, int& minimumWidth);
    void setFinalFramesAfterAnimation();
    void delayedUpdateHighlightedObjectInCanvas();
    void scheduleHighlightUpdate();
    void updateTopButtonBar();
    struct PreviewCacheEntry {
        QImage image;
        quint64 contentNumber = 0;
        QSize requestedSize;
    };
    void watchScreenForBackingStoreScale(QScreen* screen);
    void previewDidFinish(const QPointer<QObject>& object, const QString& identifier, quint64 contentNumber,
                          quint64 invalidation, const QSize& size, const QImage& image);
    static QString previewIdentifierForObject(QObject* object);
    static quint64 previewContentNumberForObject(QObject* object);
    bool animatesNow(bool animated) const;
    void removeDragTargetMarker();
    void autoscrollForDrag();
    QPixmap pictureOfDraggedRows(QPoint* hotSpot) const;

    QList<LayersContentViewBaseRowView*> m_currentRows;
    QHash<QObject*, LayersContentViewBaseRowView*> m_rowMap;
    QScrollArea* m_rowsScrollView = nullptr;
    LayersContentViewRowsContainerView* m_rowsContainerView = nullptr;
    QPointer<LayersContentViewBaseRowView> m_lastClickedRowForShiftSelection;
    QSet<LayersContentViewBaseRowView*> m_hoveredRows;
    // The queue keeps each object's address beside its guard, so that the set entry of an
    // object deleted while queued still goes with it.
    QList<std::pair<QObject*, QPointer<QObject>>> m_objectsToCalculatePreviews;
    QSet<QObject*> m_queuedPreviewObjects; // the queue's members, for the duplicate check
    QTimer m_previewTimer;
    QHash<QString, PreviewCacheEntry> m_objectIdentifierToPreviewImageMap;
    // Bumped per identifier by every invalidation: a result that was rendered before one
    // is shown no longer and never cached.
    QHash<QString, quint64> m_previewInvalidations;
    bool m_previewInFlight = false;
    QTimer m_highlightTimer;
    QTimer m_finalFramesTimer;
    bool m_isFirstRebuildAndAlign = true;
    bool m_isCurrentlyRebuilding = false;
    QRect m_visibleWithOutset;
    QRect m_visibleWithoutOutset;
    qreal m_lastKnownBackingStoreScale = 0;
    QMetaObject::Connection m_screenConnection;
    QList<QMetaObject::Connection> m_screenScaleConnections;
    QPointer<LayersContentViewBaseRowView> m_draggingRow;
    QList<QPointer<LayersContentViewBaseRowView>> m_furtherDraggingRows;
    QPointer<LayersContentViewDragTargetMarkerView> m_dragTargetMarkerView;
    QPointer<QDrag> m_drag;
    QPoint m_dragHotSpot;
    QPoint m_dragOrigin;
    QString m_dragToken;
    QTimer m_autoscrollTimer;
    int m_autoscrollStep = 0;
    bool m_dragIsExecuting = false;
    NotificationCenter::Token m_revealToken;
    NotificationCenter::Token m_tintToken;
};
