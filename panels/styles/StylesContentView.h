// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panelkit/BaseContainerContentView.h"
#include "panels/styles/StylesContentViewAddFiltersView.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

class ECBaseObject;
#include <QAbstractAnimation>
class QScrollArea;
class StylesContentViewBaseSubView;
class StylesContentViewSubViewsContainerView;

/*
 * The styles panel: the filter stack of the one selected object as cards, the last filter
 * on top. Cards are kept per filter across rebuilds, slide into place and are reordered by
 * dragging their titles. Several changes of the stack in one event turn give one rebuild.
 * The band of 58 pt at the top belongs to the add-filters strip.
 */
class StylesContentView : public BaseContainerContentView {
    Q_OBJECT
public:
    static constexpr int AddFilterViewHeight = 58;
    static constexpr int PlaceholderHeight = 75;
    static constexpr double AnimationDuration = 0.5;

    explicit StylesContentView(ContainerView* containerView);
    ~StylesContentView() override;

    static bool shouldBeAddedToContainerView(ContainerView* containerView);
    // Registers StylesContentView and EmbeddedNonScrollingStylesContentView (idempotent).
    static void registerContentViewClasses();

    void teardown() override;
    void createSubviews() override;
    void didAddToContainerView() override;
    void selectedObjectsDidChange() override;
    void documentInContainerDidChange() override;
    void measurementUnitManagerInContainerDidChange() override;
    void frameDidChange() override;
    QString displayName() const override;
    QSize requiredSizeForCompleteContentForWidth(int width) const override;
    QString placeholderString() const override;
    QRect rectForPlaceholderString() const override;

    void rebuild();
    void rebuildAnimated(bool animated, bool specialAnimateInsertsAndRemoves, bool align);
    void observeObjects(const QList<ECBaseObject*>& objects);
    void flushObservedObjects();
    void rebuildSubViews();
    StylesContentViewBaseSubView* findSubViewForObjectToCompare(QObject* object) const;
    StylesContentViewBaseSubView* findOrCreateSubViewForObjectToCompare(QObject* object);
    void removeSubView(StylesContentViewBaseSubView* subView);
    bool isFirstSubView(const StylesContentViewBaseSubView* subView) const;
    bool isLastSubView(const StylesContentViewBaseSubView* subView) const;
    void alignSubViewsAnimated(bool animated, bool specialAnimateInsertsAndRemoves);
    void orderStylesContentViewSubViewToFront(StylesContentViewBaseSubView* subView);
    bool adjustFilterAndDistorterOrderForCurrentlyMovingSubView(StylesContentViewBaseSubView* subView, int yPosition);
    virtual bool embedFiltersAndDistortersInScrollView() const { return true; }

    QList<StylesContentViewBaseSubView*> subviews() const { return m_subviews; }
    StylesContentViewAddFiltersView* addFilterView() const { return m_addFilterView; }
    // The strip shows when filters can be added: exactly one object selected and filter
    // classes that apply to it.
    bool isAddFilterViewVisible() const;
    QScrollArea* subViewsScrollView() const { return m_subViewsScrollView; }
    StylesContentViewSubViewsContainerView* subViewsContainerView() const { return m_subViewsContainerView; }
    // Counters for the curious (and the tests): rebuilds of the card list, animation groups run.
    int rebuildCount() const { return m_rebuildCount; }
    int animationGroupCount() const { return m_animationGroupCount; }
    bool isRebuildScheduled() const { return m_rebuildTimer.isActive(); }

private:
    void scheduleRebuild();
    void updateAddFilterViewVisibility();

    StylesContentViewAddFiltersView* m_addFilterView = nullptr;
    QList<StylesContentViewBaseSubView*> m_subviews;
    int m_topBottomMarginForSubviews = 8;
    QScrollArea* m_subViewsScrollView = nullptr;
    StylesContentViewSubViewsContainerView* m_subViewsContainerView = nullptr;
    QList<QPointer<ECBaseObject>> m_currentlyObservedObjects;
    QList<QMetaObject::Connection> m_observations;
    int m_latestContentHeight = -1;
    QTimer m_rebuildTimer;
    QPointer<QAbstractAnimation> m_alignAnimation;
    int m_rebuildCount = 0;
    int m_animationGroupCount = 0;
    bool m_tornDownStyles = false;
};
