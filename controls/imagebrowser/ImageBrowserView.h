// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/toolkit/SpinnerView.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSet>
#include <QSizeF>
#include <QWidget>

#include <memory>

class ImageBrowserBaseItemView;
class ImageBrowserViewQueryState;

// The thumbnail grid behind the galleries: fixed-size image cells flowing left to right in
// rows, interrupted by full-width group rows. It lives as the widget of a QScrollArea, which
// it follows (width, scrolling). Images are asked from the delegate lazily, at most five at a
// time, on worker threads, and only for cells near the visible part; cells far outside it are
// hidden. Selection belongs to the client.
class ImageBrowserView : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaximumImagesPerBatch = 5;
    // Cells within this distance of the visible rect get their images asked for.
    static constexpr int ImageRequestOutset = 100;
    // Cells within this horizontal / vertical distance of the visible rect stay shown.
    static constexpr int VisibilityOutsetX = 50;
    static constexpr int VisibilityOutsetY = 200;

    explicit ImageBrowserView(QWidget* parent = nullptr);
    explicit ImageBrowserView(const QRect& frame, QWidget* parent = nullptr);
    ~ImageBrowserView() override;

    // Items: ImageBrowserItem or ImageBrowserGroupItem; the browser keeps its own list.
    void setItems(const QList<ImageBrowserBaseItemPtr>& items);
    QList<ImageBrowserBaseItemPtr> items() const { return m_items; }
    QList<ImageBrowserItemPtr> itemsWithMissingImage() const { return m_itemsWithMissingImage; }
    // One cell view per item, in item order.
    QList<ImageBrowserBaseItemView*> itemViews() const { return m_itemViews; }

    // Look-ups: the first item in item order, or null.
    ImageBrowserBaseItemPtr itemWithIdentifier(const QString& identifier) const;
    ImageBrowserBaseItemPtr itemWithRepresentedObject(const QVariant& object) const;
    ImageBrowserBaseItemPtr itemWithUserInfo(const QVariant& userInfo) const;
    ImageBrowserBaseItemPtr itemWithUserInfoEquals(const QVariant& userInfo) const;

    // Safe to read from any thread (delegates size their images by it).
    QSizeF cellSize() const;
    void setCellSize(const QSizeF& size);
    qint64 cellSpacing() const { return m_cellSpacing; }
    void setCellSpacing(qint64 spacing);
    qint64 innerCellPadding() const { return m_innerCellPadding; }
    void setInnerCellPadding(qint64 padding);
    void setEmptyPlaceholderString(const QString& placeholder);
    // 0 normal, 1 opaque, any other value no cell background.
    int itemBackgroundMode() const { return m_itemBackgroundMode; }
    void setItemBackgroundMode(int mode) { m_itemBackgroundMode = mode; }
    ImageBrowserViewDelegateProtocol* delegate() const { return m_delegate; }
    // Waits for delegate calls in progress on worker threads, so the old delegate is free
    // once this returns.
    void setDelegate(ImageBrowserViewDelegateProtocol* delegate);

    // Widens the cells (keeping their aspect) so that the columns that fit fill the width.
    void enlargeCellSizeForCurrentWidthToFillWidth();

    // Selection (owned by the client).
    void setSelectedItems(const QList<ImageBrowserBaseItemPtr>& items);
    QList<ImageBrowserBaseItemPtr> selectedItems() const { return m_selectedItems; }
    bool isItemSelected(const ImageBrowserBaseItem* item) const;
    bool isItemSelected(const ImageBrowserBaseItemPtr& item) const { return isItemSelected(item.data()); }

    // Rebuild.
    ImageBrowserBaseItemView* itemViewForItem(const ImageBrowserBaseItem* item) const;
    ImageBrowserBaseItemView* itemViewForItem(const ImageBrowserBaseItemPtr& item) const
    {
        return itemViewForItem(item.data());
    }
    ImageBrowserBaseItemView* itemViewForItem(const ImageBrowserBaseItemPtr& item, bool andResortToLastInItemViewArray);
    void forceRedrawItemViews();
    void rebuild();

    // Layout.
    void align();
    QSizeF requiredSizeForEverythingVisibleForWidth(qint64 width) const;
    void scrollItemToVisible(const ImageBrowserBaseItemPtr& item);

    // Progress indicator, shown centred until the next rebuild.
    SpinnerView* showProgressIndicatorUntilRebuild(bool flag);
    SpinnerView* progressIndicator() const { return m_progressIndicator; }
    void updateProgressIndicatorFrame();
    void removeProgressIndicator();
    void teardownProgressIndicator();

    // Image requests.
    void suspendCheckForMissingImages();
    void requeryAllImages();
    void requestNextImages();
    void checkForMissingImagesBecauseFrameChanged() { requestNextImages(); }
    void checkForMissingImages();
    bool isCurrentlyCheckingForMissingImages() const { return m_isCurrentlyCheckingForMissingImages; }
    qint64 currentQueryImagesItemMagicNumber() const;
    double lastUsedBackingScaleFactor() const { return m_lastUsedBackingScaleFactor; }
    // Re-asks every image when the window's scale changed (not for the first scale seen).
    void viewDidChangeBackingProperties();

    // Cell visibility.
    QRect visibleRect() const;
    QRect visibleRectToTestForRowsWithOutset(bool outset) const;
    void updateItemViewSuperviewsForVisibleRectChange();
    void beginCalculatingVisibility();
    bool isFrameVisible(const QRect& frame, bool withOutset) const;
    void endCalculatingVisibility();

    QScrollArea* enclosingScrollView() const { return m_scrollArea; }

    // Lets go of items, cells, delegate and observations; waits for a running image batch.
    // Idempotent; the destructor calls it.
    void teardown();
    bool isTornDown() const { return m_tornDown; }

signals:
    // A batch of images was applied to the items (for owners and tests).
    void imagesApplied(int count);

protected:
    // The scale images are asked for; the window's device pixel ratio.
    virtual double backingScaleFactor() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initializeProperties();
    void viewDidMoveToSuperview();
    void followWindow();
    void scrollViewFrameSizeChanged();
    void scrollViewDidScroll();
    void windowDidChangeMain(QWidget* window);
    void applyBatch(qint64 generation, const QList<ImageBrowserItemPtr>& items, const QList<QImage>& images);
    void updateHoverAfterRelayout();
    void newGeneration();
    qint64 layoutHeight(qint64 width, QList<QRect>* frames, int* columns) const;

    QList<ImageBrowserBaseItemPtr> m_items;
    QList<ImageBrowserItemPtr> m_itemsWithMissingImage;
    QList<ImageBrowserBaseItemView*> m_itemViews;
    mutable QMutex m_cellSizeMutex;
    QSizeF m_cellSize { 96, 64 };
    qint64 m_cellSpacing = 8;
    qint64 m_innerCellPadding = 0;
    QString m_emptyPlaceholderString;
    int m_itemBackgroundMode = 0;
    ImageBrowserViewDelegateProtocol* m_delegate = nullptr;
    QPointer<SpinnerView> m_progressIndicator;
    bool m_isCurrentlyCheckingForMissingImages = false;
    double m_lastUsedBackingScaleFactor = 0;
    std::shared_ptr<ImageBrowserViewQueryState> m_queryState;
    QList<ImageBrowserBaseItemPtr> m_selectedItems;
    QRect m_currentVisibleRectWithOutsetInContainerView;
    QRect m_currentVisibleRectWithoutOutsetInContainerView;

    QPointer<QScrollArea> m_scrollArea;
    // The scroll area's viewport (our parent), watched for its size: reached without the
    // scroll area, which may be part way through its destruction when the viewport is not.
    QPointer<QWidget> m_scrollViewport;
    QList<QMetaObject::Connection> m_scrollConnections;
    QMetaObject::Connection m_screenConnection;
    QList<QMetaObject::Connection> m_windowConnections;
    NotificationCenter::Token m_tintObservation;
    bool m_isResizingSelf = false;
    bool m_tornDown = false;
};
