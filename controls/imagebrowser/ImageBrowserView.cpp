// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserView.h"

#include "controls/imagebrowser/ImageBrowserGroupItemView.h"
#include "controls/imagebrowser/ImageBrowserItemView.h"
#include "controls/imagebrowser/ImageBrowserItemViewNameBadge.h"
#include "controls/imagebrowser/ImageBrowserViewQueryState.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/toolkit/SpinnerView.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QCursor>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cmath>

// Lays out items as rows of cells broken by full-width group rows, keeps one cell widget for each
// item object and loads missing images in batches near the visible area. New items go through
// rebuild(), which matches cells to items, then align(), which places them, then
// checkForMissingImages(). One batch runs at a time: applyBatch() stores its images and asks for
// the next. The generation number in the shared query state tells current results from stale ones.
// Scrolling and resizing come back in at the layout, visibility and request steps, and teardown()
// ends it all for good.
Q_LOGGING_CATEGORY(lcImageBrowser, "emblara.imagebrowser")

namespace {

// The smallest rect with whole-point edges that contains r.
QRect integralRect(const QRectF& r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return {};
    // Edges are rounded outwards one by one, not the size: x 10.5 with width 20 runs from 10 to
    // 31, so the result is 21 wide and nothing of r is cut off.
    const int left = int(std::floor(r.left()));
    const int top = int(std::floor(r.top()));
    const int right = int(std::ceil(r.left() + r.width()));
    const int bottom = int(std::ceil(r.top() + r.height()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

ImageBrowserView::ImageBrowserView(QWidget* parent)
    : QWidget(parent)
{
    initializeProperties();
}

ImageBrowserView::ImageBrowserView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    // Set before initializeProperties(), which may look for a scroll area and compares its
    // viewport's width with the width set here.
    setGeometry(frame);
    initializeProperties();
}

// Runs while the members still exist, as teardown() needs the query state, the cells and the
// connections. It does nothing more if teardown() was already called.
ImageBrowserView::~ImageBrowserView() { teardown(); }

void ImageBrowserView::initializeProperties()
{
    // The query state doubles as the mark that set-up is done, so a second call can't connect the
    // signals twice.
    if (m_queryState)
        return;
    m_cellSize = QSizeF(96, 64);
    m_cellSpacing = 8;
    m_innerCellPadding = 0;
    m_queryState = std::make_shared<ImageBrowserViewQueryState>(this, new QObject);

    WindowActivityTracker& tracker = WindowActivityTracker::shared();
    m_windowConnections << connect(&tracker, &WindowActivityTracker::windowDidBecomeMain, this,
                                   &ImageBrowserView::windowDidChangeMain)
                        << connect(&tracker, &WindowActivityTracker::windowDidResignMain, this,
                                   &ImageBrowserView::windowDidChangeMain);
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) {
            update();
            forceRedrawItemViews();
        },
        this);
    // A parent given to the constructor is set while the QWidget part is being built, when this
    // class's event() can't be reached yet, so the scroll area has to be looked up here.
    if (parentWidget())
        viewDidMoveToSuperview();
}

// MARK: - Items

void ImageBrowserView::setItems(const QList<ImageBrowserBaseItemPtr>& items)
{
    if (m_tornDown)
        return;
    // The list A, null, B, A becomes A, B: the first place counts. Other methods rely on this and
    // use the entries of m_items without null checks.
    QList<ImageBrowserBaseItemPtr> kept;
    kept.reserve(items.size());
    QSet<const ImageBrowserBaseItem*> seen;
    for (const ImageBrowserBaseItemPtr& item : items) {
        if (!item)
            continue;
        if (!dynamic_cast<ImageBrowserItem*>(item.data()) && !dynamic_cast<ImageBrowserGroupItem*>(item.data())) {
            qCWarning(lcImageBrowser) << "ImageBrowserView: skipping an item that is neither an image nor a group item";
            continue;
        }
        // One cell per item object: a repeated item would share (and fight over) one cell.
        if (seen.contains(item.data()))
            continue;
        seen.insert(item.data());
        kept.append(item);
    }
    m_items = kept;
    // Must come before rebuild(), so that a batch started there carries the new number while one
    // still running for the old items is dropped by applyBatch(). Zero is left as it is:
    // newGeneration() doesn't pick it, and applyBatch() starts no follow-up for it.
    if (m_queryState->generation.load() != 0)
        newGeneration();
    rebuild();
}

// Searches in item order, so with a repeated identifier the first item wins. No match gives a null
// pointer.
ImageBrowserBaseItemPtr ImageBrowserView::itemWithIdentifier(const QString& identifier) const
{
    for (const ImageBrowserBaseItemPtr& item : m_items) {
        if (item->identifier() == identifier)
            return item;
    }
    return {};
}

ImageBrowserBaseItemPtr ImageBrowserView::itemWithRepresentedObject(const QVariant& object) const
{
    for (const ImageBrowserBaseItemPtr& item : m_items) {
        if (ImageBrowserBaseItem::isSameObject(item->representedObject(), object))
            return item;
    }
    return {};
}

ImageBrowserBaseItemPtr ImageBrowserView::itemWithUserInfo(const QVariant& userInfo) const
{
    for (const ImageBrowserBaseItemPtr& item : m_items) {
        if (ImageBrowserBaseItem::isSameObject(item->userInfo(), userInfo))
            return item;
    }
    return {};
}

// Compares the values with ==, where itemWithUserInfo() leaves the test to isSameObject(). Invalid
// values are ruled out on both sides, so a search for "no info" doesn't find the first item
// without any.
ImageBrowserBaseItemPtr ImageBrowserView::itemWithUserInfoEquals(const QVariant& userInfo) const
{
    if (!userInfo.isValid())
        return {};
    for (const ImageBrowserBaseItemPtr& item : m_items) {
        const QVariant info = item->userInfo();
        if (info.isValid() && info == userInfo)
            return item;
    }
    return {};
}

// MARK: - Properties

QSizeF ImageBrowserView::cellSize() const
{
    // A size is two numbers; the lock keeps a reader on another thread from getting the width of
    // one size with the height of another.
    QMutexLocker locker(&m_cellSizeMutex);
    return m_cellSize;
}

void ImageBrowserView::setCellSize(const QSizeF& size)
{
    {
        // The lock ends with this block because align() calls cellSize(), which takes the same
        // mutex. Negative sides become 0, so the layout doesn't have to handle them.
        QMutexLocker locker(&m_cellSizeMutex);
        m_cellSize = QSizeF(qMax(0.0, size.width()), qMax(0.0, size.height()));
    }
    align();
    checkForMissingImagesBecauseFrameChanged();
}

void ImageBrowserView::setCellSpacing(qint64 spacing)
{
    m_cellSpacing = qMax<qint64>(0, spacing);
    align();
    checkForMissingImagesBecauseFrameChanged();
}

void ImageBrowserView::setInnerCellPadding(qint64 padding)
{
    m_innerCellPadding = padding;
    rebuild();
}

void ImageBrowserView::setEmptyPlaceholderString(const QString& placeholder) { m_emptyPlaceholderString = placeholder; }

void ImageBrowserView::setDelegate(ImageBrowserViewDelegateProtocol* delegate)
{
    if (m_tornDown)
        return;
    // The delegate is held both here and in the query state, and the two are set together. After
    // teardown() neither can be set again.
    m_delegate = delegate;
    m_queryState->setDelegate(delegate);
}

qint64 ImageBrowserView::currentQueryImagesItemMagicNumber() const { return m_queryState->generation.load(); }

void ImageBrowserView::enlargeCellSizeForCurrentWidthToFillWidth()
{
    const QSizeF cell = cellSize();
    const double w = cell.width();
    const double h = cell.height();
    const double s = double(m_cellSpacing);
    // One spacing is set aside for the margin, just as layoutHeight() does, so both arrive at the
    // same number of columns.
    const double available = double(width()) - s;
    if (w <= 0 || !(available > w))
        return;
    // With width 500, cells of 96 by 64 and spacing 8, 492 is available and n is floor(492 / 104)
    // = 4.
    const double n = std::floor(available / (w + s));
    // Between w and w + s no whole cell plus spacing fits: nothing to share out.
    if (n < 1)
        return;
    // In the same example 492 - 416 = 76 is left over, 19 for each column, so cells become 115
    // wide and about 76.7 high. Rounding down keeps the four columns from outgrowing the row.
    const double newWidth = w + std::floor(std::trunc(available - n * (w + s)) / n);
    setCellSize(QSizeF(newWidth, h * newWidth / w));
}

// MARK: - Selection

void ImageBrowserView::setSelectedItems(const QList<ImageBrowserBaseItemPtr>& items)
{
    // The old selection is kept so that cells losing their selected look repaint too. An item in
    // both lists is updated twice, which Qt merges into one paint.
    const QList<ImageBrowserBaseItemPtr> previous = m_selectedItems;
    m_selectedItems = items;
    for (const ImageBrowserBaseItemPtr& item : previous) {
        if (ImageBrowserBaseItemView* view = itemViewForItem(item))
            view->update();
    }
    for (const ImageBrowserBaseItemPtr& item : items) {
        if (ImageBrowserBaseItemView* view = itemViewForItem(item))
            view->update();
    }
}

bool ImageBrowserView::isItemSelected(const ImageBrowserBaseItem* item) const
{
    if (!item)
        return false;
    // Compares objects, not contents: another item with the same identifier doesn't count as
    // selected.
    for (const ImageBrowserBaseItemPtr& selected : m_selectedItems) {
        if (selected.data() == item)
            return true;
    }
    return false;
}

// MARK: - Rebuild

ImageBrowserBaseItemView* ImageBrowserView::itemViewForItem(const ImageBrowserBaseItem* item) const
{
    if (!item)
        return nullptr;
    for (ImageBrowserBaseItemView* view : m_itemViews) {
        if (view->item().data() == item)
            return view;
    }
    return nullptr;
}

ImageBrowserBaseItemView* ImageBrowserView::itemViewForItem(const ImageBrowserBaseItemPtr& item,
                                                            bool andResortToLastInItemViewArray)
{
    ImageBrowserBaseItemView* view = itemViewForItem(item.data());
    if (view && andResortToLastInItemViewArray) {
        m_itemViews.removeOne(view);
        m_itemViews.append(view);
    }
    return view;
}

void ImageBrowserView::forceRedrawItemViews()
{
    // The badge is a sibling of its cell, so updating the cell doesn't repaint it. Items without a
    // badge and group cells need the first update alone.
    for (ImageBrowserBaseItemView* view : std::as_const(m_itemViews)) {
        view->update();
        if (auto* imageView = qobject_cast<ImageBrowserItemView*>(view)) {
            if (ImageBrowserItemViewNameBadge* badge = imageView->nameBadge())
                badge->update();
        }
    }
}

void ImageBrowserView::rebuild()
{
    if (m_tornDown)
        return;
    removeProgressIndicator();

    // Cells are reused by item object; the new list is in item order.
    QHash<const ImageBrowserBaseItem*, ImageBrowserBaseItemView*> existing;
    existing.reserve(m_itemViews.size());
    for (ImageBrowserBaseItemView* view : std::as_const(m_itemViews))
        existing.insert(view->item().data(), view);

    QList<ImageBrowserBaseItemView*> ordered;
    ordered.reserve(m_items.size());
    for (const ImageBrowserBaseItemPtr& item : std::as_const(m_items)) {
        // Taking the cell out of the map leaves the unused ones behind. With cells for A, B, C and
        // new items C, D, the cell of C is kept, D gets a new one, and A and B remain for removal
        // below.
        ImageBrowserBaseItemView* view = existing.take(item.data());
        if (!view) {
            if (dynamic_cast<ImageBrowserGroupItem*>(item.data()))
                view = new ImageBrowserGroupItemView(item, this);
            else
                view = new ImageBrowserItemView(item, this);
        }
        ordered.append(view);
    }
    for (ImageBrowserBaseItemView* unused : std::as_const(existing)) {
        unused->setView(nullptr);
        unused->setInBrowserHierarchy(false);
        // Later: the cell may be handling the click that replaced the items.
        unused->deleteLater();
    }
    // Replaced before align(), which walks this list. From here on no list holds the discarded
    // cells, though they live until the event loop deletes them.
    m_itemViews = ordered;

    align();
    update();
    // Comes after align(), because requestNextImages() picks items by the frames of their cells.
    checkForMissingImages();
}

// MARK: - Layout

qint64 ImageBrowserView::layoutHeight(qint64 boundsWidth, QList<QRect>* frames, int* columns) const
{
    // Walks the items once, with y as the top of the current row and column as the next free slot.
    // Both outputs may be null, so requiredSizeForEverythingVisibleForWidth() can measure another
    // width without moving a widget.
    const QSizeF cell = cellSize();
    const double w = cell.width();
    const double h = cell.height();
    const qint64 s = m_cellSpacing;

    int n = 0;
    // If width and spacing are both 0, the division is skipped and n stays 0. The last column is
    // then -1, so each cell but the last one ends its row.
    if (w + double(s) > 0) {
        const float perRow = std::floor(float(boundsWidth - s) / float(w + double(s)));
        // A cell wider than the view still gets a column of its own, from the left edge.
        n = perRow > 0 ? int(perRow) : 1;
    }
    const int lastColumn = n - 1;
    // Centres the columns: width 500 with four columns of 96 and spacing 8 gives 500 + 4 - 416 =
    // 88, so x0 is 44. A view 80 wide has one column and gives -10, which is raised to 0 so that
    // the cell isn't cut at the left.
    const double x0 = std::max(0.0, 0.5 * std::trunc(float(double(boundsWidth + s / 2) - n * (w + double(s)))));

    const bool leadingGroup = !m_items.isEmpty() && dynamic_cast<ImageBrowserGroupItem*>(m_items.first().data());
    // A group at the very start sits flush with the top edge; otherwise the first row is one
    // spacing down.
    double y = leadingGroup ? 0 : double(s);
    int column = 0;
    int cellsSinceGroup = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ImageBrowserBaseItem* item = m_items.at(i).data();
        if (const auto* group = dynamic_cast<const ImageBrowserGroupItem*>(item)) {
            const double g = group->rowHeight();
            double top = y;
            // Directly after another group, a row's worth of group height is left blank: with g 20
            // and s 8, a first group at 0 sets y to 28 and a second one goes to 28 + 20 + 8 = 56.
            // After a partly filled row, the group goes below that row. After a full row, y has
            // already moved on.
            if (cellsSinceGroup == 0)
                top = y > double(s) ? y + g + double(s) : y;
            else if (column > 0)
                top = std::trunc(y + double(s) + h);
            if (frames)
                frames->append(QRect(0, int(top), int(boundsWidth), int(g)));
            y = top + g + double(s);
            column = 0;
            cellsSinceGroup = 0;
        } else {
            if (frames)
                frames->append(integralRect(QRectF(x0 + column * (w + double(s)), y, w, h)));
            // The last item doesn't start a new row, since the return value adds the height of the
            // current one. Four cells of height 64 in four columns give 8 + 64 + 8 = 80; wrapping
            // after the fourth would give 152.
            if (i != m_items.size() - 1 && column >= lastColumn) {
                y = std::trunc(y + h + double(s));
                column = 0;
            } else {
                ++column;
            }
            ++cellsSinceGroup;
        }
    }
    if (columns)
        *columns = n;
    // One cell height is added whatever came last, so an empty list is as high as one row, and a
    // list ending in a group keeps room for a row below it.
    return qint64(std::ceil(y + h + double(s)));
}

void ImageBrowserView::align()
{
    if (m_tornDown)
        return;
    QList<QRect> frames;
    frames.reserve(m_items.size());
    qint64 height = layoutHeight(width(), &frames, nullptr);
    // Pairs cells and frames by position, which relies on rebuild() filling m_itemViews in item
    // order. Image cells go through setFrame(), as setGeometry() alone would leave their badge
    // behind.
    for (qsizetype i = 0; i < m_itemViews.size() && i < frames.size(); ++i) {
        ImageBrowserBaseItemView* view = m_itemViews.at(i);
        if (auto* imageView = qobject_cast<ImageBrowserItemView*>(view))
            imageView->setFrame(frames.at(i));
        else
            view->setGeometry(frames.at(i));
    }
    // Fills the viewport at least, so that the placeholder text and the spinner, both centred in
    // this widget, appear in the middle of what the user sees.
    if (m_scrollArea && parentWidget() == m_scrollArea->viewport())
        height = qMax<qint64>(height, m_scrollArea->viewport()->height());
    if (height != this->height()) {
        // Marks the resize as the view's own, so that resizeEvent() doesn't start another layout
        // from inside this one.
        m_isResizingSelf = true;
        resize(width(), int(height));
        m_isResizingSelf = false;
    }
    // Both calls test the frames just set, and hover comes second because it skips cells outside
    // the hierarchy.
    updateItemViewSuperviewsForVisibleRectChange();
    updateHoverAfterRelayout();
}

QSizeF ImageBrowserView::requiredSizeForEverythingVisibleForWidth(qint64 width) const
{
    int n = 0;
    const qint64 height = layoutHeight(width, nullptr, &n);
    const QSizeF cell = cellSize();
    // For width 500 with cells 96 wide and spacing 8, four columns give 4 * 104 + 16 = 432, so the
    // result can be narrower than the width asked for.
    return QSizeF(n * (cell.width() + double(m_cellSpacing)) + 2.0 * double(m_cellSpacing), double(height));
}

void ImageBrowserView::scrollItemToVisible(const ImageBrowserBaseItemPtr& item)
{
    if (!item)
        return;
    ImageBrowserBaseItemView* view = itemViewForItem(item);
    if (!view || !m_scrollArea)
        return;
    // Asks for 16 points around the cell as well. ensureVisible() takes a point and margins, so
    // the rect is passed as its centre and half its size: a 96 by 64 cell becomes 128 by 96, with
    // margins 64 and 48.
    const QRect target = view->geometry().adjusted(-16, -16, 16, 16);
    const int xMargin = (target.width() + 1) / 2;
    const int yMargin = (target.height() + 1) / 2;
    m_scrollArea->ensureVisible(target.x() + xMargin, target.y() + yMargin, xMargin, yMargin);
}

// MARK: - Progress indicator

SpinnerView* ImageBrowserView::showProgressIndicatorUntilRebuild(bool flag)
{
    (void)flag; // Shown whichever the argument, as it always was.
    if (m_tornDown)
        return nullptr;
    // A spinner already showing is returned again, so repeated calls don't stack them. rebuild()
    // and teardown() take it away.
    if (!m_progressIndicator) {
        auto* spinner = new SpinnerView(this);
        spinner->setDisplayedWhenStopped(true);
        spinner->resize(spinner->sizeHint());
        m_progressIndicator = spinner;
        // Placed before it is shown, so it doesn't flash in the corner. show() is needed because a
        // child added to a visible parent stays hidden.
        updateProgressIndicatorFrame();
        spinner->show();
        spinner->raise();
        spinner->startAnimation();
    }
    return m_progressIndicator;
}

void ImageBrowserView::updateProgressIndicatorFrame()
{
    if (!m_progressIndicator)
        return;
    const QSize size = m_progressIndicator->size();
    const QRectF centred = KTGeometryHelper::centerRect(QRectF(QPointF(), QSizeF(size)), QRectF(rect()));
    m_progressIndicator->move(int(std::round(centred.x())), int(std::round(centred.y())));
}

void ImageBrowserView::removeProgressIndicator() { teardownProgressIndicator(); }

void ImageBrowserView::teardownProgressIndicator()
{
    if (SpinnerView* spinner = m_progressIndicator.data()) {
        spinner->stopAnimation();
        spinner->hide();
        spinner->deleteLater();
    }
    // Cleared at once, although the widget is deleted later, so a new spinner can be made straight
    // away.
    m_progressIndicator = nullptr;
}

// MARK: - Image requests

void ImageBrowserView::newGeneration()
{
    const qint64 old = m_queryState->generation.load();
    qint64 next = old;
    // Draws until the number differs from the current one; if the same number came up again,
    // applyBatch() would take stale images for current ones.
    while (next == old || next == 0)
        next = qint64(QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max()));
    m_queryState->generation = next;
}

// Empties the waiting list and leaves a running batch alone: its images are still applied, but no
// further batch follows until checkForMissingImages() fills the list again.
void ImageBrowserView::suspendCheckForMissingImages() { m_itemsWithMissingImage.clear(); }

void ImageBrowserView::requeryAllImages()
{
    if (m_tornDown)
        return;
    // Changed before the wait below, so results that arrive later carry the old number and can't
    // be put back on the items cleared here.
    newGeneration();
    // Waits for a running batch: its results are stale now.
    {
        QMutexLocker locker(&m_queryState->queryLock);
    }
    for (const ImageBrowserBaseItemPtr& item : std::as_const(m_items)) {
        auto* imageItem = dynamic_cast<ImageBrowserItem*>(item.data());
        if (imageItem && imageItem->hasImage()) {
            imageItem->setImageRef(QImage());
            if (ImageBrowserBaseItemView* view = itemViewForItem(item))
                view->update();
        }
    }
    checkForMissingImages();
}

void ImageBrowserView::checkForMissingImages()
{
    if (m_tornDown)
        return;
    // Built afresh from the items, so entries for replaced items don't linger. Group items have no
    // image and are passed over.
    m_itemsWithMissingImage.clear();
    for (const ImageBrowserBaseItemPtr& item : std::as_const(m_items)) {
        ImageBrowserItemPtr imageItem = qSharedPointerDynamicCast<ImageBrowserItem>(item);
        if (imageItem && !imageItem->hasImage())
            m_itemsWithMissingImage.append(imageItem);
    }
    if (!m_itemsWithMissingImage.isEmpty())
        requestNextImages();
}

void ImageBrowserView::requestNextImages()
{
    // The flag keeps a second batch from starting beside the first; applyBatch() calls here again
    // when that one ends. A hidden view asks for nothing, and showEvent() repeats the check.
    if (m_tornDown || m_isCurrentlyCheckingForMissingImages || m_itemsWithMissingImage.isEmpty() || !isVisible())
        return;
    m_isCurrentlyCheckingForMissingImages = true;

    // A set, since each cell is looked up in it and searching the list for every cell would be
    // slow with many items.
    QSet<const ImageBrowserBaseItem*> missing;
    missing.reserve(m_itemsWithMissingImage.size());
    for (const ImageBrowserItemPtr& item : std::as_const(m_itemsWithMissingImage))
        missing.insert(item.data());

    const QRect near
        = visibleRect().adjusted(-ImageRequestOutset, -ImageRequestOutset, ImageRequestOutset, ImageRequestOutset);
    QList<ImageBrowserItemPtr> batch;
    // Goes by cells because they have the frames. Items too far away stay in the waiting list
    // until scrolling or a new layout brings them near.
    for (ImageBrowserBaseItemView* view : std::as_const(m_itemViews)) {
        if (!missing.contains(view->item().data()) || !view->geometry().intersects(near))
            continue;
        ImageBrowserItemPtr item = qSharedPointerDynamicCast<ImageBrowserItem>(view->item());
        if (!item)
            continue;
        batch.append(item);
        // Removed when requested, not when the image arrives: an item whose image comes back null
        // isn't asked for over and over, but waits for the next full check.
        m_itemsWithMissingImage.removeOne(item);
        if (batch.size() >= MaximumImagesPerBatch)
            break;
    }
    if (batch.isEmpty()) {
        // No batch starts, so applyBatch() won't come to clear the flag; left set, it would block
        // later requests.
        m_isCurrentlyCheckingForMissingImages = false;
        return;
    }
    // The current generation travels with the batch and comes back to applyBatch() for comparison.
    // The callback is handed the browser instead of capturing this.
    ImageBrowserViewQueryState::startBatch(
        m_queryState, m_queryState->generation.load(), batch, backingScaleFactor(),
        [](ImageBrowserView* browser, qint64 generation, const QList<ImageBrowserItemPtr>& items,
           const QList<QImage>& images) { browser->applyBatch(generation, items, images); });
}

void ImageBrowserView::applyBatch(qint64 generation, const QList<ImageBrowserItemPtr>& items,
                                  const QList<QImage>& images)
{
    if (m_tornDown)
        return;
    const qint64 current = m_queryState->generation.load();
    if (current != generation) {
        // Stale: the items were replaced or the scale changed; the images are dropped.
        m_isCurrentlyCheckingForMissingImages = false;
        if (current != 0)
            requestNextImages();
        return;
    }
    int applied = 0;
    for (qsizetype i = 0; i < items.size() && i < images.size(); ++i) {
        if (images.at(i).isNull())
            continue;
        items.at(i)->setImageRef(images.at(i));
        if (ImageBrowserBaseItemView* view = itemViewForItem(items.at(i)))
            view->update();
        ++applied;
    }
    // Cleared before the signal and the next request, since requestNextImages() returns at once
    // while it is set. The cycle ends when no waiting item is near the visible area.
    m_isCurrentlyCheckingForMissingImages = false;
    emit imagesApplied(applied);
    requestNextImages();
}

double ImageBrowserView::backingScaleFactor() const
{
    return backingScaleFactorIfAvailable(const_cast<ImageBrowserView*>(this));
}

void ImageBrowserView::viewDidChangeBackingProperties()
{
    if (m_tornDown)
        return;
    const double scale = backingScaleFactor();
    const double previous = m_lastUsedBackingScaleFactor;
    m_lastUsedBackingScaleFactor = scale;
    // The first call just records the scale, as 0 means none was known. A later change, such as
    // from 1 to 2, requests the images again, because each batch is made for one scale. The fuzzy
    // compare ignores rounding noise.
    if (previous != 0 && !qFuzzyCompare(previous, scale))
        requeryAllImages();
}

// MARK: - Visibility

QRect ImageBrowserView::visibleRect() const
{
    // Inside a scroll area the widget's position is the negative scroll offset: at (0, -300) in a
    // viewport of 500 by 400, the visible part starts at y 300. It is clipped to the widget.
    // Without a scroll area the whole widget counts as visible.
    if (m_scrollArea && parentWidget() == m_scrollArea->viewport()) {
        const QWidget* viewport = m_scrollArea->viewport();
        return QRect(-pos(), viewport->size()) & rect();
    }
    return rect();
}

QRect ImageBrowserView::visibleRectToTestForRowsWithOutset(bool outset) const
{
    const QRect visible = visibleRect();
    if (!outset)
        return visible;
    return visible.adjusted(-VisibilityOutsetX, -VisibilityOutsetY, VisibilityOutsetX, VisibilityOutsetY);
}

void ImageBrowserView::updateItemViewSuperviewsForVisibleRectChange()
{
    // Both test rects are worked out once for the pass instead of once for each cell. They are
    // null again afterwards, and isFrameVisible() then answers false for any frame.
    beginCalculatingVisibility();
    for (ImageBrowserBaseItemView* view : std::as_const(m_itemViews))
        view->setInBrowserHierarchy(isFrameVisible(view->geometry(), true));
    endCalculatingVisibility();
}

void ImageBrowserView::beginCalculatingVisibility()
{
    m_currentVisibleRectWithOutsetInContainerView = visibleRectToTestForRowsWithOutset(true);
    m_currentVisibleRectWithoutOutsetInContainerView = visibleRectToTestForRowsWithOutset(false);
}

bool ImageBrowserView::isFrameVisible(const QRect& frame, bool withOutset) const
{
    const QRect& test
        = withOutset ? m_currentVisibleRectWithOutsetInContainerView : m_currentVisibleRectWithoutOutsetInContainerView;
    return frame.intersects(test);
}

void ImageBrowserView::endCalculatingVisibility()
{
    m_currentVisibleRectWithOutsetInContainerView = QRect();
    m_currentVisibleRectWithoutOutsetInContainerView = QRect();
}

void ImageBrowserView::updateHoverAfterRelayout()
{
    if (!isVisible())
        return;
    const QPoint global = QCursor::pos();
    // A layout or a scroll can move cells under a resting pointer without a mouse event, so hover
    // is worked out from the cursor position.
    const bool pointerInside = rect().contains(mapFromGlobal(global)) && visibleRect().contains(mapFromGlobal(global));
    for (ImageBrowserBaseItemView* view : std::as_const(m_itemViews)) {
        if (!view->isInBrowserHierarchy())
            continue;
        // With the pointer outside, cells that still count as hovered are the ones to update, so
        // that they can let go of it.
        if (pointerInside || view->isHovered())
            view->updateTrackingAreas(global);
    }
}

// MARK: - Following the scroll view and the window

void ImageBrowserView::viewDidMoveToSuperview()
{
    // Lets go of the previous scroll area first; otherwise its scroll bars and viewport would go
    // on driving this view after a move.
    for (const QMetaObject::Connection& connection : std::as_const(m_scrollConnections))
        disconnect(connection);
    m_scrollConnections.clear();
    if (m_scrollViewport)
        m_scrollViewport->removeEventFilter(this);
    m_scrollViewport = nullptr;
    m_scrollArea = nullptr;

    QWidget* parent = parentWidget();
    auto* scrollArea = parent ? qobject_cast<QScrollArea*>(parent->parentWidget()) : nullptr;
    // QScrollArea puts its widget inside a viewport, so the scroll area is the grandparent. Any
    // other arrangement leaves the view without scroll tracking.
    if (!scrollArea || scrollArea->viewport() != parent)
        return;
    m_scrollArea = scrollArea;
    m_scrollViewport = parent;
    parent->installEventFilter(this);
    m_scrollConnections << connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                   &ImageBrowserView::scrollViewDidScroll)
                        << connect(scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                                   &ImageBrowserView::scrollViewDidScroll);
    // Takes on the new viewport's width at once, as no resize event need follow.
    scrollViewFrameSizeChanged();
}

void ImageBrowserView::scrollViewFrameSizeChanged()
{
    if (m_tornDown || !m_scrollArea)
        return;
    const int viewportWidth = m_scrollArea->viewport()->width();
    // With the width unchanged the columns stay the same, but align() is still needed to fill a
    // viewport that became taller.
    if (viewportWidth == width()) {
        align();
        requestNextImages();
        updateProgressIndicatorFrame();
        return;
    }
    // A new width reflows the rows (a scroll bar appearing after a scroll-into-view does it
    // too): the cell the user looks at — the selected one if in view, else the top one —
    // keeps its place in the viewport instead of drifting away.
    const QRect visible = visibleRect();
    ImageBrowserBaseItemView* anchor = nullptr;
    for (const ImageBrowserBaseItemPtr& item : std::as_const(m_selectedItems)) {
        ImageBrowserBaseItemView* view = itemViewForItem(item);
        if (view && view->geometry().intersects(visible)) {
            anchor = view;
            break;
        }
    }
    // At the very top there is nothing to hold in place. Further down, the first cell reaching
    // below the top edge is the anchor.
    if (!anchor && visible.top() > 0) {
        for (ImageBrowserBaseItemView* view : std::as_const(m_itemViews)) {
            if (view->geometry().bottom() >= visible.top()) {
                anchor = view;
                break;
            }
        }
    }
    // With the visible part starting at 300 and the cell at 320 the offset is 20; it is negative
    // for a cell cut by the top edge.
    const int anchorOffset = anchor ? anchor->geometry().top() - visible.top() : 0;
    m_isResizingSelf = true;
    resize(viewportWidth, height());
    m_isResizingSelf = false;
    align();
    // The pointer was taken before the new layout, so it is looked up in the list again before it
    // is used.
    if (anchor && m_itemViews.contains(anchor)) {
        const QRect cell = anchor->geometry();
        const int viewportHeight = m_scrollArea->viewport()->height();
        // A cell now at 450 with offset 20 asks for 430. If it is 100 high in a viewport of 400,
        // the allowed range is 150 to 450, so 430 stands; an offset of -30 would ask for 480 and
        // get 450. The height test also keeps the lower bound from passing the upper one, which
        // std::clamp requires.
        int top = cell.top() - anchorOffset;
        // A cell that grew with the width stays whole in view when it fits.
        if (cell.height() <= viewportHeight)
            top = std::clamp(top, cell.bottom() + 1 - viewportHeight, cell.top());
        m_scrollArea->verticalScrollBar()->setValue(top);
    }
    requestNextImages();
    updateProgressIndicatorFrame();
}

void ImageBrowserView::scrollViewDidScroll()
{
    if (m_tornDown)
        return;
    // Comes first, because the hover update below skips cells that aren't in the hierarchy.
    updateItemViewSuperviewsForVisibleRectChange();
    requestNextImages();
    updateHoverAfterRelayout();
}

void ImageBrowserView::followWindow()
{
    // The view may have moved to another window, whose screen changes are the ones to follow now.
    disconnect(m_screenConnection);
    if (QWindow* handle = window()->windowHandle())
        m_screenConnection
            = connect(handle, &QWindow::screenChanged, this, [this] { viewDidChangeBackingProperties(); });
    // Called directly as well, since the scale may have changed without a signal while the view
    // was hidden or in another window.
    viewDidChangeBackingProperties();
}

void ImageBrowserView::windowDidChangeMain(QWidget* changed)
{
    // The tracker reports on other windows too, so a change elsewhere must not repaint these
    // cells.
    if (!changed || documentWindowOf(this) != changed)
        return;
    forceRedrawItemViews();
}

// MARK: - Events

bool ImageBrowserView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange && !m_tornDown)
        viewDidMoveToSuperview();
    return QWidget::event(event);
}

bool ImageBrowserView::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport already has its new size when this event arrives. The event is passed on, so
    // the scroll area still handles it.
    if (event->type() == QEvent::Resize && watched == m_scrollViewport && m_scrollArea)
        scrollViewFrameSizeChanged();
    return QWidget::eventFilter(watched, event);
}

void ImageBrowserView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_tornDown)
        return;
    // Goes first, so that images made for an earlier scale are cleared before the missing ones are
    // collected.
    followWindow();
    checkForMissingImages();
}

void ImageBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_tornDown)
        return;
    // The layout depends on the width alone, so a change of height just moves the spinner. Resizes
    // made by the view itself are followed by their own layout steps.
    if (!m_isResizingSelf && event->size().width() != event->oldSize().width()) {
        align();
        requestNextImages();
    }
    updateProgressIndicatorFrame();
}

void ImageBrowserView::paintEvent(QPaintEvent*)
{
    if (m_emptyPlaceholderString.isEmpty() || !m_items.isEmpty())
        return;
    QPainter painter(this);
    QFont font;
    font.setPixelSize(12);
    const QRectF bounds(rect());
    // Wraps the text at 70 % of the width, so a view 500 wide breaks its lines at 350.
    const QSizeF size = KTTextDrawingHelper::sizeOfString(m_emptyPlaceholderString, font,
                                                          QSizeF(bounds.width() * 0.7, bounds.height()));
    const QRectF textRect = KTGeometryHelper::fittedRectInBounds(bounds, size);
    KTTextDrawingHelper::drawString(&painter, m_emptyPlaceholderString, textRect, font, QColor(170, 170, 170),
                                    KTTextDrawingHelper::AlignCenter, KTTextDrawingHelper::WrapWord);
}

// MARK: - Teardown

void ImageBrowserView::teardown()
{
    if (m_tornDown)
        return;
    // Set before anything is taken apart, so that methods reached during the steps below return
    // early instead of using half-cleared state.
    m_tornDown = true;
    // No delegate call after this: waits for calls in progress and for a running batch.
    m_queryState->tearDown();
    m_delegate = nullptr;
    m_isCurrentlyCheckingForMissingImages = false;

    // The cells are cut off from the browser before their deletion is queued, as in rebuild(),
    // because one of them may still be handling an event.
    for (ImageBrowserBaseItemView* view : std::as_const(m_itemViews)) {
        view->setView(nullptr);
        view->setInBrowserHierarchy(false);
        view->deleteLater();
    }
    m_itemViews.clear();
    m_items.clear();
    m_itemsWithMissingImage.clear();
    m_emptyPlaceholderString.clear();
    m_selectedItems.clear();

    for (const QMetaObject::Connection& connection : std::as_const(m_scrollConnections))
        disconnect(connection);
    m_scrollConnections.clear();
    for (const QMetaObject::Connection& connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
    disconnect(m_screenConnection);
    if (m_scrollViewport)
        m_scrollViewport->removeEventFilter(this);
    m_scrollViewport = nullptr;
    m_scrollArea = nullptr;
    // The observer's closure uses this, so it has to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(m_tintObservation);
    teardownProgressIndicator();
}
