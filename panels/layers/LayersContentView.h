// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/BaseContainerContentView.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <optional>
#include <utility>

#include "panels/layers/LayersContentViewBaseRowView.h"
class LayersContentViewRowsContainerView;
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
    static const QString ObjectToRevealKey;        // "objectToReveal"

    explicit LayersContentView(ContainerView* containerView);
    ~LayersContentView() override;
    void teardown() override;

    // Puts this panel class (and later the picker subclass) into the panel registry.
    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView* containerView);

    // Hooks.
    void createSubviews() override;
    void frameDidChange() override;
    void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer) override;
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
    LayersContentViewBaseRowView* lastClickedRowForShiftSelection() const { return m_lastClickedRowForShiftSelection; }
    void setViewToMakeKeyAfterSelectedObjectsDidChange(QWidget* view) { m_viewToMakeKey = view; }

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
    QList<QObject*> allRepresentedObjectsFromRows(const QList<LayersContentViewBaseRowView*>& rows) const;
    void forceRemoveLayerNameTextFieldFromAllRows();

    // Hover highlighting on the canvas.
    const QSet<LayersContentViewBaseRowView*>& currentyHoveredRowViews() const { return m_hoveredRows; }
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
    bool isFirstRebuildAndAlign() const { return m_isFirstRebuildAndAlign; }

    // Preview queue: only rows in the view tree (in or near the visible area) are queued,
    // visible ones rendered first, a few per timer tick; a row that enters the tree without
    // a preview asks for its own.
    void addObjectToCalculatePreview(QObject* object);
    void rowDidEnterRowsContainer(LayersContentViewBaseRowView* row);
    int pendingPreviewCount() const { return int(m_objectsToCalculatePreviews.size()); }
    void invalidatePreviewCacheForObject(QObject* object);
    static void collectObjectsToInvalidateForObject(ECBaseObject* object, QSet<ECBaseObject*>& set);

    // Row drag entry points (the drag itself comes with row dragging).
    void cancelRowDragging() {}

    // Previews follow the screen's pixel ratio.
    void backingStoreScaleMayHaveChanged();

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
    void calculateNextPreview();
    bool animatesNow(bool animated) const;

    QList<LayersContentViewBaseRowView*> m_currentRows;
    QHash<QObject*, LayersContentViewBaseRowView*> m_rowMap;
    QScrollArea* m_rowsScrollView = nullptr;
    LayersContentViewRowsContainerView* m_rowsContainerView = nullptr;
    QPointer<LayersContentViewBaseRowView> m_lastClickedRowForShiftSelection;
    QPointer<QWidget> m_viewToMakeKey;
    QSet<LayersContentViewBaseRowView*> m_hoveredRows;
    // The queue keeps each object's address beside its guard, so that the set entry of an
    // object deleted while queued still goes with it.
    QList<std::pair<QObject*, QPointer<QObject>>> m_objectsToCalculatePreviews;
    QSet<QObject*> m_queuedPreviewObjects; // the queue's members, for the duplicate check
    QTimer m_previewTimer;
    QTimer m_highlightTimer;
    QTimer m_finalFramesTimer;
    bool m_isFirstRebuildAndAlign = true;
    bool m_isCurrentlyRebuilding = false;
    QRect m_visibleWithOutset;
    QRect m_visibleWithoutOutset;
    qreal m_lastKnownBackingStoreScale = 0;
    QMetaObject::Connection m_screenConnection;
    NotificationCenter::Token m_revealToken;
    NotificationCenter::Token m_tintToken;
};
