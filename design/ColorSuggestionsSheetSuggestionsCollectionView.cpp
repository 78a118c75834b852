// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/ColorSuggestionsSheetSuggestionsCollectionView.h"

#include "core/model/ECColor.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/support/KTGeometryHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/foundation/StringTables.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// Shows colour suggestions as a grid of rendered pictures that react to hover and clicks. New
// suggestions rebuild the tiles, the layout gives each a frame from the scroll area's visible
// width, and a changed frame starts a render on the thread pool while the main thread waits.
// Workers leave their picture in the tile's cached image, which a lock guards and painting reads
// later. The grid has to sit inside a scroll area, since without one the available width is 0 and
// nothing is laid out. Clicks go to the delegate, either for the tile or for its new-document
// button.
QFont systemFont(double points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

// Finds the nearest scroll area above the widget, starting at its parent, so the widget itself
// does not count. Returns null for a null widget or one outside any scroll area.
QScrollArea* enclosingScrollArea(const QWidget* widget)
{
    for (QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// A tile

ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::
    ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView(
        const QRect& frame, ECObjectsContainerColorDesignSuggestion* suggestion,
        ColorSuggestionsSheetSuggestionsCollectionView* collectionView)
    : QWidget(collectionView)
    , m_collectionView(collectionView)
    , m_suggestion(suggestion)
{
    setObjectName(QStringLiteral("ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView"));
    setGeometry(frame);
    setMouseTracking(true);
    // Without an artboard there is no compositor, and the render method then returns early and
    // leaves the cached picture empty.
    if (suggestion && suggestion->objectsContainer())
        m_compositor = std::make_unique<ECCompositor>(suggestion->objectsContainer(), nullptr, 0);
}

// Defined here because the header only forward declares ECCompositor, and destroying the
// unique_ptr needs the complete type. The teardown comes first, while the compositor still exists.
ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::
    ~ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView()
{
    if (m_compositor)
        m_compositor->teardown();
}

// The margin of 12 on each side is the same 24 that requiredHeightForWidth takes off the width and
// adds to the height. Change both together, or the pictures stop filling their tiles.
QRectF ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::rectForPreviewImage() const
{
    return QRectF(rect()).adjusted(12, 12, -12, -12);
}

// Sizes the button to its localized text plus 12 and places it 6 in from the right edge of the
// preview. Text too wide for that gives a button of the preview's width less 16, starting 6 from
// the left. Painting and hit testing both call this, so the drawn button and the clickable area
// agree.
QRectF ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::rectForCreateDocumentButton() const
{
    const QRectF p = rectForPreviewImage();
    const double t
        = KTTextDrawingHelper::sizeOfString(
              localized(QStringLiteral("_ColorSuggestionsSheetSuggestionsCollectionView_CreateNewDocumentButton")),
              systemFont(10))
              .width()
        + 12;
    if (t > p.width() - 12)
        return QRectF(p.x() + 6, p.y() + 8, p.width() - 16, 20);
    return QRectF(p.right() - 6 - t, p.y() + 8, t, 20);
}

// Keeps the artboard's proportions inside the margins. An artboard of 800 by 600 in a tile 200
// wide gets a picture 176 wide and 132 high, so the tile is 132 + 24 = 156 high.
int ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::requiredHeightForWidth(int width) const
{
    const QSizeF size
        = m_suggestion && m_suggestion->objectsContainer() ? m_suggestion->objectsContainer()->size() : QSizeF();
    // An artboard without area gets a square tile.
    if (!(size.width() > 0) || !(size.height() > 0))
        return width;
    return int(size.height() * float(width - 24) / size.width() + 24);
}

int ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::hoverBarHeight() const
{
    // 24 for the label line on top of the 32 for the row of colours; paintEvent lays both out with
    // the same numbers.
    return m_suggestion && !m_suggestion->label().isEmpty() ? 56 : 32;
}

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::setLiveUpdatesDisabled(bool flag)
{
    m_liveUpdatesDisabled = flag;
    update();
}

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::setMouseIsInside(bool inside)
{
    if (m_mouseIsInside == inside)
        return;
    m_mouseIsInside = inside;
    update();
}

// Called from the pool while the main thread is blocked, so it takes the rect as an argument and
// uses the scale factor stored beforehand. Leaves the previous picture in place when there is
// nothing to render or a width is zero.
void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::renderAndCacheImageWithResolutionFactor(
    float factor, const QRectF& rect)
{
    if (!m_compositor || !m_suggestion || !m_suggestion->objectsContainer())
        return;
    ECObjectsContainer* container = m_suggestion->objectsContainer();
    const QSizeF size = container->size();
    if (!(size.width() > 0) || !(rect.width() > 0))
        return;
    // Device pixels per artboard unit: a preview 176 wide of an artboard 800 wide, on a display
    // with factor 2, gives 2 * 176 / 800 = 0.44.
    const double scale = m_backingScaleFactor * factor * rect.width() / size.width();
    QImage image = m_compositor
                       ->compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                           {}, QRectF(), true, container->backgroundColor(), scale)
                       .createCGImageRef();
    // The slow render is finished before the lock is taken, so the lock covers just the swap and a
    // reader does not wait for a whole render.
    QMutexLocker locker(&m_drawLock);
    m_cachedImage = std::move(image);
}

// The copy is made under the lock. QImage shares its pixels, so this is cheap and the caller keeps
// its picture even if a later render replaces the cached one.
QImage ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::cachedImage() const
{
    QMutexLocker locker(&m_drawLock);
    return m_cachedImage;
}

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::addPopInAnimation(int index, int count)
{
    // A running pop-in is dropped first, or two animations would write the same scale and opacity.
    // Finished ones delete themselves, which leaves these pointers null, and deleting null does
    // nothing.
    delete m_scaleAnimation.data();
    delete m_opacityAnimation.data();
    const int n = std::max(count, 1);
    // Later tiles take longer, which staggers the grid: of four tiles the first takes 0.5 + 0.5 *
    // 1 / 4 = 0.625 seconds and the last takes 1.
    m_popInDuration = 0.5 + 0.5 * float(index + 1) / float(n);
    auto* scale = new QVariantAnimation(this);
    scale->setDuration(int(std::lround(m_popInDuration * 1000)));
    scale->setStartValue(0.01);
    // At 80 percent the tile is slightly larger than its final size and then settles back to 1.
    scale->setKeyValueAt(0.8, 1.05);
    scale->setEndValue(1.0);
    scale->setEasingCurve(QEasingCurve::OutCubic);
    connect(scale, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_popInScale = v.toDouble();
        update();
    });
    auto* opacity = new QVariantAnimation(this);
    opacity->setDuration(300);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    connect(opacity, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_popInOpacity = v.toDouble();
        update();
    });
    // The starting values are set by hand so that a paint before the first animation step cannot
    // flash the tile at full size.
    m_popInScale = 0.01;
    m_popInOpacity = 0;
    m_scaleAnimation = scale;
    m_opacityAnimation = opacity;
    scale->start(QAbstractAnimation::DeleteWhenStopped);
    opacity->start(QAbstractAnimation::DeleteWhenStopped);
}

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_popInScale != 1.0) {
        // Moving the origin to the centre and back makes the tile grow from its middle instead of
        // its top left corner.
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.translate(centre);
        painter.scale(m_popInScale, m_popInScale);
        painter.translate(-centre);
    }
    painter.setOpacity(m_popInOpacity);
    QRectF p = rectForPreviewImage();
    {
        QMutexLocker locker(&m_drawLock);
        if (!m_cachedImage.isNull()) {
            const QSizeF pixels(m_cachedImage.size());
            QRectF fitted = KTGeometryHelper::scaledRectInBounds(p, pixels);
            fitted.moveTopLeft(QPointF(std::floor(fitted.x()), std::floor(fitted.y())));
            painter.setOpacity(m_popInOpacity * (m_liveUpdatesDisabled ? 0.2 : 1.0));
            painter.drawImage(fitted, m_cachedImage);
            // From here on the frame and bar follow the picture as drawn. Until a picture exists
            // they use the whole preview rect.
            p = fitted;
        }
    }
    if (!m_mouseIsInside)
        return;
    painter.setPen(QPen(QColor(255, 255, 255, 153), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(p.adjusted(-2.5, -2.5, 2.5, 2.5));
    // The bar along the bottom of the picture.
    const int barHeight = hoverBarHeight();
    const QRectF bar(p.x(), p.bottom() - barHeight, p.width(), barHeight);
    painter.fillRect(bar, QColor(0, 0, 0, 102));
    const QString label = m_suggestion ? m_suggestion->label() : QString();
    if (!label.isEmpty())
        KTTextDrawingHelper::drawString(&painter, label, QRectF(p.x(), bar.y(), p.width(), 24).adjusted(10, 4, -10, -4),
                                        systemFont(12), Qt::white, 2, 5);
    const QList<ECObjectsContainerColorDesignSuggestion::AdjustableColor*> colors = m_suggestion
        ? m_suggestion->adjustableColors()
        : QList<ECObjectsContainerColorDesignSuggestion::AdjustableColor*>();
    if (!colors.isEmpty()) {
        const QRectF strip = QRectF(p.x(), p.bottom() - 32, p.width(), 32).adjusted(4, 4, -4, -4);
        // Each colour takes 32, so 16 per colour is half the row and centres it. A row wider than
        // the strip starts at the strip's left edge instead.
        int x = std::max(int(strip.x() + strip.width() / 2 - 16 * colors.size()), int(strip.x()));
        for (const auto* color : colors) {
            ECColor::drawColorIndicatorOfColor(color->adjustedColor(), &painter,
                                               QRectF(x + 2, strip.y(), 28, strip.height()), true, false);
            // As designed: measured against the strip's width, not its right edge.
            if (x + 64 > strip.width())
                break;
            x += 32;
        }
    }
    const QRectF button = rectForCreateDocumentButton();
    QPainterPath rounded;
    rounded.addRoundedRect(button, 6, 6);
    painter.fillPath(rounded, QColor(0, 0, 0, 102));
    KTTextDrawingHelper::drawString(
        &painter, localized(QStringLiteral("_ColorSuggestionsSheetSuggestionsCollectionView_CreateNewDocumentButton")),
        button.adjusted(0, 3, 0, -3), systemFont(10), Qt::white, 2, 5);
}

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::enterEvent(QEnterEvent*) { setMouseIsInside(true); }

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::leaveEvent(QEvent*) { setMouseIsInside(false); }

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes this tile the receiver of the matching release, where the click is
    // handled.
    event->accept();
}

void ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_collectionView)
        return;
    ColorSuggestionsSheetSuggestionsCollectionViewDelegate* delegate = m_collectionView->delegate();
    if (!delegate)
        return;
    const QPointF at = event->position();
    QPointer<ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView> self = this;
    // The button lies within the tile, so it has to be tested first or its clicks would count as
    // clicks on the tile.
    if (rectForCreateDocumentButton().contains(at))
        delegate->suggestionsCollectionViewWantsNewDocumentForSuggestionView(m_collectionView, this);
    else if (rect().contains(at.toPoint()))
        delegate->suggestionsCollectionViewDidClickOnSuggestionView(m_collectionView, this);
}

// ---------------------------------------------------------------------------------------
// The grid

ColorSuggestionsSheetSuggestionsCollectionView::ColorSuggestionsSheetSuggestionsCollectionView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorSuggestionsSheetSuggestionsCollectionView"));
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

ColorSuggestionsSheetSuggestionsCollectionView::~ColorSuggestionsSheetSuggestionsCollectionView()
{
    m_delegate = nullptr;
    m_pool.waitForDone();
}

// The suggestions are held weakly, so those deleted elsewhere are left out and the list can be
// shorter than the one that was set.
QList<ECObjectsContainerColorDesignSuggestion*> ColorSuggestionsSheetSuggestionsCollectionView::suggestions() const
{
    QList<ECObjectsContainerColorDesignSuggestion*> list;
    for (const auto& s : m_suggestions)
        if (s)
            list.append(s);
    return list;
}

QList<ColorSuggestionsSheetSuggestionsCollectionView::SuggestionView*>
ColorSuggestionsSheetSuggestionsCollectionView::suggestionViews() const
{
    return m_views;
}

void ColorSuggestionsSheetSuggestionsCollectionView::setSuggestions(
    const QList<ECObjectsContainerColorDesignSuggestion*>& suggestions)
{
    m_suggestions.clear();
    for (auto* s : suggestions)
        m_suggestions.append(s);
    rebuild();
}

void ColorSuggestionsSheetSuggestionsCollectionView::setSuggestionsAndAnimate(
    const QList<ECObjectsContainerColorDesignSuggestion*>& suggestions)
{
    // Has to be set before the suggestions, because the render that starts the pop-in already
    // happens inside that call.
    m_isFirstRender = true;
    setSuggestions(suggestions);
}

void ColorSuggestionsSheetSuggestionsCollectionView::setProposedSuggestionViewWidth(int width)
{
    // The layout divides by this width, so it must not be zero.
    width = std::max(width, 1);
    if (width == m_proposedWidth)
        return;
    m_proposedWidth = width;
    layoutViewsAndAddPopInAnimation(false);
}

void ColorSuggestionsSheetSuggestionsCollectionView::willBeginToChangeSuggestions() { m_isChanging = true; }

// Ends a series of changes with a full render, which also lifts the block that a slow live render
// may have set.
void ColorSuggestionsSheetSuggestionsCollectionView::didEndToChangeSuggestions()
{
    m_isChanging = false;
    renderSuggestionViewsWithLiveChangesIfFastEnough(false);
}

void ColorSuggestionsSheetSuggestionsCollectionView::rebuild()
{
    // The grid deletes its old tiles at once, so tile pointers obtained earlier from
    // suggestionViews are invalid after this.
    qDeleteAll(m_views);
    m_views.clear();
    for (ECObjectsContainerColorDesignSuggestion* suggestion : suggestions()) {
        auto* view = new SuggestionView(QRect(0, 0, 100, 100), suggestion, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        view->show();
        m_views.append(view);
    }
    layoutViewsAndAddPopInAnimation(false);
}

int ColorSuggestionsSheetSuggestionsCollectionView::availableWidth() const
{
    QScrollArea* area = enclosingScrollArea(this);
    return area ? area->viewport()->width() : 0;
}

void ColorSuggestionsSheetSuggestionsCollectionView::layoutViewsAndAddPopInAnimation(bool popIn)
{
    QScrollArea* area = enclosingScrollArea(this);
    if (area && m_watchedViewport != area->viewport()) {
        // The grid follows the visible width of its scroll area.
        if (m_watchedViewport)
            m_watchedViewport->removeEventFilter(this);
        m_watchedViewport = area->viewport();
        m_watchedViewport->installEventFilter(this);
    }
    // Read after the event filter is installed, so that even when there is no width yet, a later
    // resize of the viewport brings the layout back here.
    const int W = availableWidth();
    if (W < 1)
        return;
    // Rounding up keeps tiles from exceeding the proposed width: 1000 available at 400 proposed
    // gives 3 columns of 333.
    const int columns = std::max(1, int(std::ceil(float(W) / float(m_proposedWidth))));
    const int w = std::max(1, int(std::floor(float(W) / float(columns))));
    int x = 0, y = 0, rowHeight = 0;
    bool changed = false;
    const int count = int(m_views.size());
    for (int i = 0; i < count; ++i) {
        SuggestionView* view = m_views[i];
        const int h = view->requiredHeightForWidth(w);
        const QRect frame(x, y, w, h);
        if (view->geometry() != frame) {
            view->setGeometry(frame);
            changed = true;
        }
        if (popIn)
            view->addPopInAnimation(i, count);
        rowHeight = std::max(rowHeight, h);
        x += w;
        // Starts a new row when another tile would not fit. The row is as high as its tallest
        // tile.
        if (x + w > W) {
            y += rowHeight;
            rowHeight = 0;
            x = 0;
        }
    }
    // After a full last row rowHeight is already 0 and y includes that row, so the sum is right
    // for full and partial rows alike.
    resize(std::max(0, W - 2), y + rowHeight);
    if (changed)
        renderSuggestionViewsWithLiveChangesIfFastEnough(false);
}

void ColorSuggestionsSheetSuggestionsCollectionView::renderSuggestionViewsWithLiveChangesIfFastEnough(bool live)
{
    if (live && m_preventLiveUpdates)
        return;
    if (m_views.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    // View geometry is read here, on the main thread; the loop only renders.
    QList<QRectF> rects;
    for (SuggestionView* view : std::as_const(m_views)) {
        rects.append(view->rectForPreviewImage());
        view->setBackingScaleFactor(float(view->devicePixelRatioF()));
    }
    QList<int> indexes;
    for (int i = 0; i < m_views.size(); ++i)
        indexes.append(i);
    const QList<SuggestionView*> views = m_views;
    const auto hook = m_renderHook;
    // Capturing by reference works because the call returns after the last tile is done, so the
    // lists outlive the workers.
    QtConcurrent::blockingMap(&m_pool, indexes, [&views, &rects, &hook](int k) {
        if (hook)
            hook(views[k]);
        else
            views[k]->renderAndCacheImageWithResolutionFactor(1.0f, rects[k]);
    });
    ++m_renderCount;
    const double elapsed = timer.nsecsElapsed() / 1e9;
    // A live render over the budget of 0.2 seconds blocks further live renders and dims the tiles.
    // A render that is not live clears the flag however long it takes.
    m_preventLiveUpdates = live && elapsed > LiveRenderBudget;
    for (SuggestionView* view : std::as_const(m_views)) {
        view->setLiveUpdatesDisabled(m_preventLiveUpdates);
        view->update();
    }
    if (m_isFirstRender) {
        // Cleared before the layout runs again, or the two methods could call each other without
        // end. An empty grid returns earlier and keeps the flag for its first real render.
        m_isFirstRender = false;
        layoutViewsAndAddPopInAnimation(true);
    }
}

bool ColorSuggestionsSheetSuggestionsCollectionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedViewport && event->type() == QEvent::Resize)
        layoutViewsAndAddPopInAnimation(false);
    // The resize is observed, not consumed, so the viewport still handles it.
    return QWidget::eventFilter(watched, event);
}
