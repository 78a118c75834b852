// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BackgroundView.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/model/ECDocumentDelegate.h"

#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QSize>
#include <QStringList>
#include <QVariant>

class BaseContainerContentView;
class ContainerViewContentViewSelectionView;
class ContainerViewRolloverTargetView;
class ECDocument;
class ECDocumentCanvasView;
class ECMeasurementUnitManager;

/*
 * Hosts side panels: makes one panel per registered class name, shows one at a time (the
 * front panel) with a tab strip above it when there are two or more, and is the only path by
 * which panels hear of document, canvas and window events. Every event is passed to all
 * panels in list order, the roll-over panel last.
 *
 * Announcements (valueChanged(key)):
 *   "allContentViews", "currentFrontContentView" after a rebuild or a front change;
 *   combined sizes, after a panel reports a change (never during a rebuild), in this order:
 *     "combinedRequiredSizeForCompleteContentOfContentViews" (or "...Animated"),
 *     "combinedMaximumSizeOfContentViews",
 *     "combinedMinimumSizeOfContentViews".
 *
 * Set-up: setBackgroundMode, setDocumentCanvasView, setContainerWindowToObserveForWindowState,
 * setContentViewClassNames, setDocument; teardown before deletion (the destructor calls it).
 */
class ContainerView : public BackgroundView, public ECDocumentDelegate, public ECDocumentCanvasViewDelegate {
    Q_OBJECT
public:
    static constexpr int SelectionViewHeight = 32;

    explicit ContainerView(QWidget* parent = nullptr);
    ~ContainerView() override;
    // Idempotent; the roll-over panel goes first.
    virtual void teardown();

    ECDocument* document() const;
    void setDocument(ECDocument* document);
    ECDocumentCanvasView* documentCanvasView() const;
    void setDocumentCanvasView(ECDocumentCanvasView* canvas);
    ECMeasurementUnitManager* measurementUnitManager() const { return m_measurementUnitManager; }
    QWidget* containerWindowToObserveForWindowState() const { return m_windowToObserve; }
    void setContainerWindowToObserveForWindowState(QWidget* window);

    QStringList contentViewClassNames() const { return m_contentViewClassNames; }
    void setContentViewClassNames(const QStringList& classNames);
    QList<BaseContainerContentView*> allContentViews() const;
    QList<BaseContainerContentView*> allContentViewsIncludingRolloverContentView() const;
    BaseContainerContentView* currentFrontContentView() const;
    virtual void setCurrentFrontContentView(BaseContainerContentView* view);

    QVariant userDataForContentViews() const { return m_userDataForContentViews; }
    void setUserDataForContentViews(const QVariant& userData);
    // top, left, bottom, right
    void setContentEdgeInsets(const QMargins& insets);

    // The panel shown over the content for a while (ContainerView_RolloverContentView.cpp).
    // The container takes it: it slides in over the regular panels (or into the area the
    // observed window supplies when the container is smaller than the panel's minimum) and
    // receives every hook after the regular panels. nullptr or a new panel slides the current
    // one out after the current event; no hook reaches it once its removal began. A panel of
    // another container, another container's roll-over panel or a torn-down panel is refused.
    BaseContainerContentView* currentRolloverContentView() const;
    virtual void setCurrentRolloverContentView(BaseContainerContentView* view);
    ContainerViewRolloverTargetView* currentRolloverTargetView() const;
    QList<ContainerViewRolloverTargetView*> currentlyOrderingOutRolloverTargetViews() const;
    void addRolloverContentView(BaseContainerContentView* view);
    void removeRolloverContentView();
    // Immediate: sliding panels and the current one are torn down now.
    void teardownRolloverContentView();

    ContainerViewContentViewSelectionView* selectionView() const;

    // Per dimension the largest minimum, the smallest maximum (0 = unset) and the largest
    // required size of all panels, the roll-over panel included.
    QSize combinedMinimumSizeOfContentViews() const;
    QSize combinedMaximumSizeOfContentViews() const;
    QSize combinedRequiredHeightForCompleteContentOfContentViewsForWidth(int width) const;
    bool hasContentViews() const { return !m_allContentViews.isEmpty(); }

    QRect rectOfFrontContentView() const;
    QRect rectOfSelectionView() const;
    QRect rectOfRolloverTargetView() const;

    // The canvas of the observed window, where focus goes back to.
    QWidget* defaultViewToMakeFirstResponderInWindow() const;
    virtual QWidget* windowToDisplaySheets() const;

    // Called by panels when their sizes changed.
    void updateForChangedMinimumMaximumCompleteContentSizes(bool animated);
    void principalBackgroundColorDidChange() override;
    void frameDidChange();
    // Shown while a front panel of one height (minimum and maximum alike) needs more height
    // than the container has (a small window): the panel keeps its height and scrolls under it.
    QScrollBar* overflowScrollBar() const { return m_overflowScrollBar; }

    // ECDocumentDelegate
    void documentDidAddObjectsContainer(ECDocument* document, ECObjectsContainer* container) override;
    void documentDidRemoveObjectsContainer(ECDocument* document, ECObjectsContainer* container) override;
    void documentDidReorderObjectsContainers(ECDocument* document) override;
    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                   const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects) override;
    // ECDocumentCanvasViewDelegate
    void selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView* canvas) override;
    void canvasDidEnterSingleObjectToolMode(ECDocumentCanvasView* canvas) override;
    void canvasDidExitSingleObjectToolMode(ECDocumentCanvasView* canvas) override;
    void canvasDidEnterFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer,
                                 const QList<ECBaseObject*>& andRootObjects) override;
    void canvasDidExitFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer) override;
    void canvasDidChangeRootLevelObjectsForFocusMode(ECDocumentCanvasView* canvas) override;

signals:
    void valueChanged(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void rebuildAllContentViews();
    // The observed window became or resigned main: every panel hears it.
    virtual void windowStateDidChange(QWidget* window);

private:
    void forEachContentView(const std::function<void(BaseContainerContentView*)>& call) const;
    void canvasValueChanged(const QString& key);
    void raiseRolloverTargetView();
    // Where the front panel goes: its frame, or taller and moved by the scroll bar when the
    // frame is lower than the panel's minimum.
    QRect scrolledFrontContentFrame(BaseContainerContentView* front);

    QPointer<ECDocument> m_document;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QMetaObject::Connection m_canvasObservation;
    ECMeasurementUnitManager* m_measurementUnitManager = nullptr;
    QPointer<QWidget> m_windowToObserve;
    QList<QMetaObject::Connection> m_windowConnections;
    bool m_windowIsFullScreen = false;
    QStringList m_contentViewClassNames;
    QList<QPointer<BaseContainerContentView>> m_allContentViews;
    QPointer<BaseContainerContentView> m_currentFrontContentView;
    bool m_isRebuildingContentViews = false;
    QVariant m_userDataForContentViews;
    QPointer<BaseContainerContentView> m_currentRolloverContentView;
    QPointer<ContainerViewRolloverTargetView> m_currentRolloverTargetView;
    QList<QPointer<ContainerViewRolloverTargetView>> m_currentlyOrderingOutRolloverTargetViews;
    QMargins m_contentEdgeInsets;
    QPointer<ContainerViewContentViewSelectionView> m_selectionView;
    QPointer<QScrollBar> m_overflowScrollBar;
    bool m_tornDown = false;
};
