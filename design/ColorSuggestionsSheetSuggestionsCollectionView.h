// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerColorDesignSuggestion.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <memory>

class ECCompositor;
class QVariantAnimation;
class ColorSuggestionsSheetSuggestionsCollectionView;
class ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView;

class ColorSuggestionsSheetSuggestionsCollectionViewDelegate {
public:
    virtual ~ColorSuggestionsSheetSuggestionsCollectionViewDelegate() = default;
    virtual void suggestionsCollectionViewDidClickOnSuggestionView(
        ColorSuggestionsSheetSuggestionsCollectionView* collectionView,
        ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView* suggestionView)
        = 0;
    virtual void suggestionsCollectionViewWantsNewDocumentForSuggestionView(
        ColorSuggestionsSheetSuggestionsCollectionView* collectionView,
        ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView* suggestionView)
        = 0;
};

// One suggestion as a rendered picture; on hover its name, its colours and a button that
// opens it as a new document.
class ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView : public QWidget {
    Q_OBJECT
public:
    ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView(
        const QRect& frame, ECObjectsContainerColorDesignSuggestion* suggestion,
        ColorSuggestionsSheetSuggestionsCollectionView* collectionView);
    ~ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView() override;

    ECObjectsContainerColorDesignSuggestion* suggestion() const { return m_suggestion; }
    QRectF rectForPreviewImage() const;
    QRectF rectForCreateDocumentButton() const;
    int requiredHeightForWidth(int width) const;
    bool liveUpdatesDisabled() const { return m_liveUpdatesDisabled; }
    void setLiveUpdatesDisabled(bool flag);
    bool mouseIsInside() const { return m_mouseIsInside; }
    void setMouseIsInside(bool inside);
    // Height of the hover bar: 32, or 56 with a label.
    int hoverBarHeight() const;

    // Runs on a worker thread: renders the suggestion's artboard for the rect and swaps the
    // cached picture under the lock.
    void renderAndCacheImageWithResolutionFactor(float factor, const QRectF& rectForPreviewImage);
    QImage cachedImage() const;
    // Taken on the main thread before a render.
    void setBackingScaleFactor(float factor) { m_backingScaleFactor = factor; }

    void addPopInAnimation(int index, int count);
    // Seconds; 0 without a pop-in.
    double popInDuration() const { return m_popInDuration; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<ColorSuggestionsSheetSuggestionsCollectionView> m_collectionView;
    QPointer<ECObjectsContainerColorDesignSuggestion> m_suggestion;
    std::unique_ptr<ECCompositor> m_compositor;
    mutable QMutex m_drawLock;
    QImage m_cachedImage;
    float m_backingScaleFactor = 1.0f;
    bool m_liveUpdatesDisabled = false;
    bool m_mouseIsInside = false;
    double m_popInScale = 1.0;
    double m_popInOpacity = 1.0;
    double m_popInDuration = 0;
    QPointer<QVariantAnimation> m_scaleAnimation;
    QPointer<QVariantAnimation> m_opacityAnimation;
};

// The tiles in columns from a proposed width, rendered in parallel on a pool of the grid's
// own while the main thread waits.
class ColorSuggestionsSheetSuggestionsCollectionView : public QWidget {
    Q_OBJECT
public:
    using SuggestionView = ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView;
    static constexpr double LiveRenderBudget = 0.2; // seconds

    explicit ColorSuggestionsSheetSuggestionsCollectionView(QWidget* parent = nullptr);
    ~ColorSuggestionsSheetSuggestionsCollectionView() override;

    QList<ECObjectsContainerColorDesignSuggestion*> suggestions() const;
    void setSuggestions(const QList<ECObjectsContainerColorDesignSuggestion*>& suggestions);
    void setSuggestionsAndAnimate(const QList<ECObjectsContainerColorDesignSuggestion*>& suggestions);
    QList<SuggestionView*> suggestionViews() const;

    int proposedSuggestionViewWidth() const { return m_proposedWidth; }
    void setProposedSuggestionViewWidth(int width); // at least 1

    bool isCurrentlyChangingSuggestions() const { return m_isChanging; }
    bool preventLiveUpdatesDuringChanges() const { return m_preventLiveUpdates; }
    void willBeginToChangeSuggestions();
    void didEndToChangeSuggestions();
    void renderSuggestionViewsWithLiveChangesIfFastEnough(bool live);
    void layoutViewsAndAddPopInAnimation(bool popIn);
    void rebuild();
    // The width the tiles are laid out in: the enclosing scroll area's visible width.
    int availableWidth() const;

    ColorSuggestionsSheetSuggestionsCollectionViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ColorSuggestionsSheetSuggestionsCollectionViewDelegate* delegate) { m_delegate = delegate; }

    // Renders made so far (tests), and a stand-in for a tile render (tests of the cut-off).
    int renderCount() const { return m_renderCount; }
    void setTileRenderHookForTesting(std::function<void(SuggestionView*)> hook) { m_renderHook = std::move(hook); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<ECObjectsContainerColorDesignSuggestion>> m_suggestions;
    QList<SuggestionView*> m_views;
    int m_proposedWidth = 400;
    bool m_isChanging = false;
    bool m_preventLiveUpdates = false;
    bool m_isFirstRender = true;
    int m_renderCount = 0;
    QThreadPool m_pool;
    ColorSuggestionsSheetSuggestionsCollectionViewDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_watchedViewport;
    std::function<void(SuggestionView*)> m_renderHook;
};
