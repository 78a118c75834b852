// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ImageMaskingSheetImageView.h"

#include "core/imaging/ECImageSegmentationMaskGenerator.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/WindowState.h"
#include "sheets/ImageMaskingSheet.h"
#include "sheets/ImageMaskingSheetIcons.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace {
// The smallest display level is no smaller than this on its long side.
constexpr int SmallestLevelSide = 256;
} // namespace

// MARK: - Tool indicator

bool ImageMaskingSheetImageViewToolLayer::shouldShowToolLayerInImageView(const ImageMaskingSheetImageView* view)
{
    // updateToolLayer asks this before it creates or updates the layer, whose other methods use
    // the sheet without a null test.
    if (!view || !view->imageMaskingSheet())
        return false;
    switch (view->imageMaskingSheet()->currentTool()) {
    case ImageMaskingSheetToolMagicWand:
    case ImageMaskingSheetToolBrush:
        // The pair (-1, -1) marks a pointer off the canvas. Because of the "or", a real position
        // such as (-1, 12) still shows the ring.
        return view->mousePosition().x() != -1 || view->mousePosition().y() != -1;
    case ImageMaskingSheetToolRectangle:
    case ImageMaskingSheetToolEllipse: {
        // A press sets the end point to (-1, -1), so no shape is drawn until the first drag gives
        // it a real end.
        const QPointF a = view->shapeStartPoint(), b = view->shapeEndPoint();
        return a.x() != -1 && a.y() != -1 && b.x() != -1 && b.y() != -1;
    }
    case ImageMaskingSheetToolLasso: {
        const QList<QPointF> points = view->freehandPointValues();
        if (points.size() < 3)
            return false;
        // A perfectly horizontal or vertical stroke has a box with no height or width, encloses
        // nothing and stays hidden.
        const QRectF box = KTGeometryHelper::boundsOfPoints(points);
        return box.width() >= 1 && box.height() >= 1;
    }
    default:
        return true;
    }
}

// Converts the sheet's radius from image pixels to view units: 20 at a scale of 0.5 gives 10.
double ImageMaskingSheetImageViewToolLayer::radiusInView() const
{
    const ImageMaskingSheet* sheet = m_imageView->imageMaskingSheet();
    const double radius
        = sheet->currentTool() == ImageMaskingSheetToolBrush ? sheet->brushRadius() : sheet->magicWandRadius();
    return radius * m_imageView->scalingOfImage();
}

// Recomputes the frame from the canvas's present state. It has to run after a change of pointer,
// points, scale or radius and before drawInContext, which takes its size from the frame.
void ImageMaskingSheetImageViewToolLayer::update()
{
    const ImageMaskingSheet* sheet = m_imageView->imageMaskingSheet();
    switch (sheet->currentTool()) {
    case ImageMaskingSheetToolMagicWand:
    case ImageMaskingSheetToolBrush: {
        const double r = radiusInView();
        const QPointF p = m_imageView->mousePosition();
        // Leaves 10 units around the ring for the pen. With a radius of 20 and the pointer at
        // (100, 100) the frame starts at (70, 70) and is 60 wide, so its centre is the pointer.
        m_frame = QRectF(p.x() - r - 10, p.y() - r - 10, 2 * r + 20, 2 * r + 20);
        break;
    }
    case ImageMaskingSheetToolRectangle:
    case ImageMaskingSheetToolEllipse:
        // Rounded outward to whole units, so that the half-unit insets in drawInContext put the
        // one-unit outlines on pixel centres.
        m_frame = QRectF(KTGeometryHelper::rectFromPoint(m_imageView->shapeStartPoint(), m_imageView->shapeEndPoint())
                             .toAlignedRect());
        break;
    default: {
        // The box without padding is kept as well, because drawInContext needs its corner to move
        // the path into the frame.
        m_freehandBox = QRectF(KTGeometryHelper::boundsOfPoints(m_imageView->freehandPointValues()).toAlignedRect());
        m_frame = m_freehandBox.adjusted(-10, -10, 10, 10);
        break;
    }
    }
}

// Joins the points in order and leaves the path open; drawInContext closes it when the stroke is
// over. An empty list gives an empty path.
QPainterPath ImageMaskingSheetImageViewToolLayer::createPathRefForFreehandPoints(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// Draws with the frame's top left corner as the origin, so the painter has to be translated there
// first, as paintEvent does.
void ImageMaskingSheetImageViewToolLayer::drawInContext(QPainter* painter) const
{
    const ImageMaskingSheet* sheet = m_imageView->imageMaskingSheet();
    const QRectF bounds(QPointF(0, 0), m_frame.size());
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor halfBlack(0, 0, 0, 128);
    switch (sheet->currentTool()) {
    case ImageMaskingSheetToolMagicWand:
    case ImageMaskingSheetToolBrush: {
        const double r = radiusInView();
        const QPointF centre = bounds.center();
        painter->setBrush(Qt::NoBrush);
        // The wide dark ring goes first and the thin white one over it, which leaves a dark edge
        // on both sides of the white and keeps the ring visible on light and dark images.
        painter->setPen(QPen(halfBlack, 3));
        painter->drawEllipse(centre, r, r);
        painter->setPen(QPen(Qt::white, 1));
        painter->drawEllipse(centre, r, r);
        break;
    }
    case ImageMaskingSheetToolRectangle:
    case ImageMaskingSheetToolEllipse: {
        const bool ellipse = sheet->currentTool() == ImageMaskingSheetToolEllipse;
        auto draw = [&](const QRectF& r) {
            if (ellipse)
                painter->drawEllipse(r);
            else
                painter->drawRect(r);
        };
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 77));
        draw(bounds);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::white, 1));
        // The insets of 0.5 and 1.5 lay a white and a dark line side by side, both inside the
        // frame.
        draw(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->setPen(QPen(halfBlack, 1));
        draw(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
        break;
    }
    default: {
        QPainterPath path = createPathRefForFreehandPoints(m_imageView->freehandPointValues());
        // While a button is down the outline stays open. After the release it is closed and
        // filled, to show the region that the choice in the shape widget will apply to.
        const bool closed = !m_imageView->anyMouseButtonDown();
        if (closed)
            path.closeSubpath();
        // Moves the path from canvas to frame coordinates, matching the padding of 10 added in
        // update. With the box at (200, 150), the canvas point (210, 160) lands on (20, 20).
        path.translate(10 - m_freehandBox.x(), 10 - m_freehandBox.y());
        if (closed)
            painter->fillPath(path, QColor(255, 255, 255, 77));
        painter->strokePath(path, QPen(halfBlack, 3));
        painter->strokePath(path, QPen(Qt::white, 1));
        break;
    }
    }
}

// MARK: - Canvas

ImageMaskingSheetImageView::ImageMaskingSheetImageView(ImageMaskingSheet* sheet, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
{
    // Without tracking, Qt sends move events only while a button is held, and the ring could not
    // follow a resting hand's pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this set, so paintEvent has to cover the whole
    // exposed rectangle itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    createLayers();
}

ImageMaskingSheetImageView::~ImageMaskingSheetImageView() { teardown(); }

// Null when there is no sheet or the sheet has no generator. Callers test it, or run behind a
// caller that has.
ECImageSegmentationMaskGenerator* ImageMaskingSheetImageView::generator() const
{
    return m_sheet ? m_sheet->imageSegmentationGenerator() : nullptr;
}

// Can be called ahead of destruction; the destructor calls it again, and the flag turns that
// second run into nothing.
void ImageMaskingSheetImageView::teardown()
{
    if (m_tornDown)
        return;
    // Set before the shape widget is closed below. Closing it leads through widgetWillClose to
    // resetShapePoints and updateToolLayer, which returns at once when it sees the flag and so
    // does not rebuild the indicator.
    m_tornDown = true;
    if (m_scrollView)
        m_scrollView->viewport()->removeEventFilter(this);
    disconnect(m_screenConnection);
    if (m_previewAnimation)
        m_previewAnimation->stop();
    if (m_shapeModeWidget)
        m_shapeModeWidget->close();
    m_levels.clear();
    m_previewOverlay = QImage();
    m_toolLayer.reset();
    m_freehandPoints.clear();
}

// Moves the resize filter from the former viewport to the new one, so that only the current scroll
// area drives the canvas size.
void ImageMaskingSheetImageView::setScrollView(QScrollArea* scrollView)
{
    if (m_scrollView)
        m_scrollView->viewport()->removeEventFilter(this);
    m_scrollView = scrollView;
    if (m_scrollView) {
        m_scrollView->viewport()->installEventFilter(this);
        // Scrolling moves the canvas under a resting pointer: the indicator follows the pointer.
        auto follow = [this] {
            // During a stroke the mouse handlers own the pointer position, and (-1, -1) means the
            // pointer is elsewhere. Scrolling overwrites neither.
            if (m_tornDown || m_strokeButton != Qt::NoButton || m_mousePosition == QPointF(-1, -1))
                return;
            m_mousePosition = mapFromGlobal(QCursor::pos());
            updateToolLayer();
        };
        connect(m_scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
        connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    }
    updateFrame();
}

// A viewport resize changes both the fitted zoom and the smallest canvas size, so updateFrame
// works them out again. The event still goes on to the base class.
bool ImageMaskingSheetImageView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        updateFrame();
    return QWidget::eventFilter(watched, event);
}

// MARK: Geometry

QSizeF ImageMaskingSheetImageView::zoomedImageSize() const
{
    ECImageSegmentationMaskGenerator* g = generator();
    auto image = g ? g->imageDescriptor() : nullptr;
    // The empty result is Qt's invalid size, -1 by -1, which makes updateFrame fall back to the
    // viewport's size or a canvas of little more than margins.
    if (!image)
        return {};
    return QSizeF(image->size()) * m_zoomFactor;
}

QRectF ImageMaskingSheetImageView::rectForImage() const
{
    ECImageSegmentationMaskGenerator* g = generator();
    if (!g || !g->imageDescriptor() || g->imageDescriptor()->isNull())
        return {};
    // Centred in the widget. As updateFrame makes the widget at least two margins larger than the
    // zoomed image, a full margin stays free on each side.
    return KTGeometryHelper::centerRect(QRectF(QPointF(0, 0), zoomedImageSize()), QRectF(rect()));
}

// View units per image pixel, from the rectangle really drawn: a 4000 pixel wide image shown 1000
// wide gives 0.25. With nothing to show it is 1, so a radius is left unscaled.
double ImageMaskingSheetImageView::scalingOfImage() const
{
    ECImageSegmentationMaskGenerator* g = generator();
    const QRectF r = rectForImage();
    if (!g || !g->imageDescriptor() || g->imageDescriptor()->size().width() <= 0 || r.isEmpty())
        return 1.0;
    return r.width() / g->imageDescriptor()->size().width();
}

// Does not clamp: a point in the margin gives a coordinate below zero or beyond the image. For an
// image 800 wide drawn 400 wide from x = 20, view x 120 becomes 800 * 100 / 400 = 200. Without an
// image the point comes back unchanged.
QPointF ImageMaskingSheetImageView::pointInViewToPointInImage(const QPointF& point) const
{
    ECImageSegmentationMaskGenerator* g = generator();
    const QRectF r = rectForImage();
    if (!g || !g->imageDescriptor() || r.width() <= 0 || r.height() <= 0)
        return point;
    const QSize size = g->imageDescriptor()->size();
    return QPointF(size.width() * (point.x() - r.x()) / r.width(), size.height() * (point.y() - r.y()) / r.height());
}

// The inverse of pointInViewToPointInImage: with the same numbers, image x 200 becomes 20 + 200 *
// 400 / 800 = 120. The two have to stay matched, since setZoomFactor sends the centre through
// both.
QPointF ImageMaskingSheetImageView::pointInImageToPointInView(const QPointF& point) const
{
    ECImageSegmentationMaskGenerator* g = generator();
    const QRectF r = rectForImage();
    if (!g || !g->imageDescriptor() || g->imageDescriptor()->size().isEmpty())
        return point;
    const QSize size = g->imageDescriptor()->size();
    return QPointF(r.x() + point.x() * r.width() / size.width(), r.y() + point.y() * r.height() / size.height());
}

// Works out the fitted zoom if wanted, then sizes the canvas to the image and its margins. A
// change of zoom, fit mode or viewport size takes effect through this method.
void ImageMaskingSheetImageView::updateFrame()
{
    const QSize visible = m_scrollView ? m_scrollView->viewport()->size() : QSize(0, 0);
    ECImageSegmentationMaskGenerator* g = generator();
    auto image = g ? g->imageDescriptor() : nullptr;
    if (m_alwaysZoomToFit && image && !image->size().isEmpty() && !visible.isEmpty()) {
        const QSize size = image->size();
        // The smaller ratio lets both sides fit. With 500 by 400 units left inside the margins, a
        // 1000 by 500 image gets min(0.5, 0.8) = 0.5.
        m_zoomFactor = std::min(double(visible.width() - 2 * Margin) / size.width(),
                                double(visible.height() - 2 * Margin) / size.height());
        // A viewport no wider or higher than two margins gives zero or less. A tiny positive zoom
        // keeps the image rectangle from being empty or turned inside out.
        if (m_zoomFactor <= 0)
            m_zoomFactor = 0.01;
    }
    const QSizeF zoomed = zoomedImageSize();
    // At least as large as the viewport, so that a small image can be centred in it and the canvas
    // background fills the whole area.
    const QSize size(std::max(int(std::ceil(zoomed.width())) + 2 * Margin, visible.width()),
                     std::max(int(std::ceil(zoomed.height())) + 2 * Margin, visible.height()));
    if (size != this->size())
        resize(size);
    layoutLayers();
    update();
}

void ImageMaskingSheetImageView::setZoomFactor(double zoom)
{
    // NaN has to be stopped here, since it compares false with both limits and would come through
    // std::clamp unchanged.
    if (!std::isfinite(zoom) || zoom == m_zoomFactor)
        return;
    // The image point at the centre of the visible area stays there.
    QPointF centreInImage;
    bool keepCentre = false;
    if (m_scrollView) {
        // The scroll offset plus half the viewport is the visible centre in canvas coordinates. It
        // is converted now, while rectForImage still describes the old zoom.
        const QPointF centre(m_scrollView->horizontalScrollBar()->value() + m_scrollView->viewport()->width() / 2.0,
                             m_scrollView->verticalScrollBar()->value() + m_scrollView->viewport()->height() / 2.0);
        centreInImage = pointInViewToPointInImage(centre);
        keepCentre = true;
    }
    // In fit mode updateFrame replaces this value straight away, so a caller who wants a fixed
    // zoom turns fit off first, as wheelEvent does.
    m_zoomFactor = std::clamp(zoom, MinimumZoom, MaximumZoom);
    updateFrame();
    if (m_sheet)
        m_sheet->updateZoomPopupButton();
    if (keepCentre) {
        // Has to follow updateFrame: a scroll bar clamps its value to its range, and the range
        // depends on the new canvas size.
        const QPointF centre = pointInImageToPointInView(centreInImage);
        m_scrollView->horizontalScrollBar()->setValue(
            int(std::lround(centre.x() - m_scrollView->viewport()->width() / 2.0)));
        m_scrollView->verticalScrollBar()->setValue(
            int(std::lround(centre.y() - m_scrollView->viewport()->height() / 2.0)));
    }
}

// Turning fit off keeps the zoom that was last fitted; turning it on recomputes the zoom at once
// through updateFrame.
void ImageMaskingSheetImageView::setAlwaysZoomToFit(bool fit)
{
    if (fit == m_alwaysZoomToFit)
        return;
    m_alwaysZoomToFit = fit;
    updateFrame();
    if (m_sheet)
        m_sheet->updateZoomPopupButton();
}

// MARK: Drawing

void ImageMaskingSheetImageView::createLayers()
{
    ECImageSegmentationMaskGenerator* g = generator();
    auto image = g ? g->imageDescriptor() : nullptr;
    // Made once per image and pixel ratio: the sheet asks again before it shows.
    if (image && image.get() == m_layersImage && devicePixelRatioF() == m_devicePixelRatio && !m_levels.empty())
        return;
    // Dropped before the image is tested, so a canvas that has lost its image does not go on
    // painting the old one.
    m_levels.clear();
    m_previewOverlay = QImage();
    m_layersImage = image.get();
    if (!image || image->isNull())
        return;
    // A pyramid, each level half the one before; the masked images are made when first drawn.
    QImage level = image->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    while (true) {
        // The second image starts null, which paintEvent takes as the sign to build it and
        // updateMasked as the sign to skip the level.
        m_levels.push_back({ level, QImage() });
        // Halving goes on while the long side is above 256: 4000 gives 2000, 1000, 500 and 250,
        // and stops there. An image already within 256 has one level. The tests against 2 keep a
        // one-pixel strip from being halved to nothing.
        if (std::max(level.width(), level.height()) <= SmallestLevelSide || level.width() < 2 || level.height() < 2)
            break;
        level = level.scaled(level.width() / 2, level.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_devicePixelRatio = devicePixelRatioF();
    update();
}

void ImageMaskingSheetImageView::layoutLayers()
{
    // Zero is passed over because createLayers records a ratio only after it has built a pyramid,
    // so there is nothing to rebuild yet.
    if (m_devicePixelRatio != 0 && devicePixelRatioF() != m_devicePixelRatio)
        createLayers();
    update();
}

// Finds the smallest level still at least as wide as asked. Widths fall as the index rises, so the
// last match wins: with 4000, 2000 and 1000, a need of 1500 picks index 1. If even the full image
// is too narrow the answer is 0. An empty pyramid also gives 0, so callers check for that before
// indexing.
int ImageMaskingSheetImageView::displayLevelForWidth(double width) const
{
    int chosen = 0;
    for (int i = 0; i < int(m_levels.size()); ++i)
        if (m_levels[size_t(i)].image.width() >= width)
            chosen = i;
    return chosen;
}

// The new image starts with undefined pixels and relies on updateMasked to write them, hence the
// rectangle of the whole mask. The generator is not tested here; paintEvent has done so.
void ImageMaskingSheetImageView::buildMasked(DisplayLevel& level, int index)
{
    level.masked = QImage(level.image.size(), QImage::Format_ARGB32_Premultiplied);
    updateMasked(level, index, QRect(QPoint(0, 0), generator()->mask().size()));
}

// Recomposes the part of one level that a rectangle in mask pixels touches. A level not yet built
// is skipped without loss, because its first painting reads the whole current mask.
void ImageMaskingSheetImageView::updateMasked(DisplayLevel& level, int index, const QRect& imageRect)
{
    ECImageSegmentationMaskGenerator* g = generator();
    if (!g || level.masked.isNull())
        return;
    const QSize full = g->mask().size();
    if (full.isEmpty())
        return;
    // Level pixels per mask pixel. QRect's right and bottom are inclusive, hence the + 1 and - 1
    // below: at 0.25, mask columns 10 to 21 reach from floor(2.5) = 2 to ceil(5.5) - 1 = 5.
    const double sx = double(level.image.width()) / full.width(), sy = double(level.image.height()) / full.height();
    // The level's pixels that the rectangle reaches, and the mask pixels they cover.
    QRect levelRect(
        QPoint(int(std::floor(imageRect.left() * sx)), int(std::floor(imageRect.top() * sy))),
        QPoint(int(std::ceil((imageRect.right() + 1) * sx)) - 1, int(std::ceil((imageRect.bottom() + 1) * sy)) - 1));
    // Keeps the row and column offsets used in the loop inside the level's memory.
    levelRect = levelRect.intersected(level.image.rect());
    if (levelRect.isEmpty())
        return;
    QImage maskPiece;
    if (index == 0) {
        maskPiece = g->maskImageInRect(levelRect);
    } else {
        // Goes back from whole level pixels to the mask: columns 2 to 5 at 0.25 cover 8 to 23,
        // more than the 10 to 21 that changed. Each level pixel touched is thus averaged from its
        // full share of the mask.
        const QRect source
            = QRect(QPoint(int(std::floor(levelRect.left() / sx)), int(std::floor(levelRect.top() / sy))),
                    QPoint(int(std::ceil((levelRect.right() + 1) / sx)) - 1,
                           int(std::ceil((levelRect.bottom() + 1) / sy)) - 1))
                  .intersected(QRect(QPoint(0, 0), full));
        maskPiece
            = g->maskImageInRect(source).scaled(levelRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The loop reads the piece with the level rectangle's bounds, so a null or smaller piece would
    // be read past its end.
    if (maskPiece.size() != levelRect.size())
        return;
    for (int y = 0; y < levelRect.height(); ++y) {
        const QRgb* in
            = reinterpret_cast<const QRgb*>(level.image.constScanLine(levelRect.top() + y)) + levelRect.left();
        QRgb* out = reinterpret_cast<QRgb*>(level.masked.scanLine(levelRect.top() + y)) + levelRect.left();
        const uchar* m = maskPiece.constScanLine(y);
        for (int x = 0; x < levelRect.width(); ++x) {
            const uint a = m[x];
            const QRgb p = in[x];
            // 255 keeps the pixel and 0 clears it. In between, all four channels are scaled
            // because the format is premultiplied: opaque red at a mask value of 128 becomes red
            // 128 with alpha 128.
            if (a == 255)
                out[x] = p;
            else if (a == 0)
                out[x] = 0;
            else
                out[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, qAlpha(p) * a / 255);
        }
    }
}

// Brings the canvas up to date after the generator has changed its mask, touching only the
// rectangle it reports. The preview is refreshed even when that rectangle is empty, as a preview
// can come or go while the mask stays the same.
void ImageMaskingSheetImageView::updateForUpdatedMask()
{
    ECImageSegmentationMaskGenerator* g = generator();
    if (!g || m_tornDown)
        return;
    const QRect changed = g->lastUpdatedRect();
    if (!changed.isEmpty()) {
        for (size_t i = 0; i < m_levels.size(); ++i)
            updateMasked(m_levels[i], int(i), changed);
        const QRectF r = rectForImage();
        const QSize size = g->mask().size();
        if (!size.isEmpty()) {
            const QRectF inView(
                r.x() + changed.x() * r.width() / size.width(), r.y() + changed.y() * r.height() / size.height(),
                changed.width() * r.width() / size.width(), changed.height() * r.height() / size.height());
            // One unit wider on each side, since smooth scaling can blend a changed pixel into its
            // neighbours and the edges fall between whole units.
            update(inView.toAlignedRect().adjusted(-1, -1, 1, 1));
        }
    }
    updatePreviewOverlay();
}

void ImageMaskingSheetImageView::updatePreviewOverlay()
{
    ECImageSegmentationMaskGenerator* g = generator();
    auto difference = g ? g->previewMaskDifferenceMask() : nullptr;
    // With no preview, the canvas is repainted only if an overlay was showing.
    // updateForUpdatedMask comes through here on each mask change, so strokes without a preview
    // cost nothing extra.
    if (!difference) {
        if (!m_previewOverlay.isNull()) {
            m_previewOverlay = QImage();
            if (m_previewAnimation)
                m_previewAnimation->stop();
            update();
        }
        return;
    }
    // Red wherever the preview differs, at a display level's size.
    const int levelIndex = displayLevelForWidth(rectForImage().width() * devicePixelRatioF());
    const QSize size = m_levels.empty() ? difference->size() : m_levels[size_t(levelIndex)].image.size();
    QImage alpha = difference->image();
    if (alpha.size() != size)
        alpha = alpha.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* a = alpha.constScanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        // In premultiplied form pure red has its red channel equal to its alpha: a difference of
        // 128 gives red at about half strength.
        for (int x = 0; x < size.width(); ++x)
            out[x] = qRgba(a[x], 0, 0, a[x]);
    }
    m_previewOverlay = overlay;
    if (!m_previewAnimation) {
        m_previewAnimation = new QVariantAnimation(this);
        m_previewAnimation->setDuration(1000);
        m_previewAnimation->setStartValue(0.0);
        // The opacity climbs from 0 to 1 in the first 100 ms, then sinks to 0.2 over the other 900
        // ms and rests there while the overlay lasts.
        m_previewAnimation->setKeyValueAt(0.1, 1.0);
        m_previewAnimation->setEndValue(0.2);
        connect(m_previewAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_previewOpacity = value.toDouble();
            update(rectForImage().toAlignedRect());
        });
    }
    // A new flash replaces a running one; the last value stays after it ends.
    m_previewAnimation->stop();
    // Stopping leaves the old opacity in place. Without this reset a repaint could show the new
    // overlay at the former strength before its flash begins.
    m_previewOpacity = 0.0;
    m_previewAnimation->start();
    update();
}

// Paints from the bottom up: background, faint original, masked image, red preview, tool
// indicator. Changing the order would hide one under another.
void ImageMaskingSheetImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(
        event->rect(),
        ECAppearanceHelper::sharedAppearanceHelper()->canvasBackgroundColorWithPatternBlendedWithColor(QColor()));
    const QRectF r = rectForImage();
    if (!m_levels.empty() && !r.isEmpty() && generator()) {
        // Only the exposed part, from the smallest level at least as large as what is shown.
        const QRectF exposed = QRectF(event->rect()).intersected(r);
        if (!exposed.isEmpty()) {
            // Measured in device pixels: an image 800 units wide on a screen with a ratio of 2
            // needs a level of at least 1600 pixels.
            const int index = displayLevelForWidth(r.width() * devicePixelRatioF());
            DisplayLevel& level = m_levels[size_t(index)];
            if (level.masked.isNull())
                buildMasked(level, index);
            // Level pixels per view unit. For a level 1000 wide shown 500 wide this is 2, so an
            // exposed part that starts 50 units into the image reads from pixel 100.
            const double sx = level.image.width() / r.width(), sy = level.image.height() / r.height();
            const QRectF source((exposed.x() - r.x()) * sx, (exposed.y() - r.y()) * sy, exposed.width() * sx,
                                exposed.height() * sy);
            // Smooths only when the level is being reduced. At or above its own size the pixels
            // keep hard edges, so single mask pixels can be told apart when zoomed in. For a ratio
            // of 2 the limit is 0.5, where one level pixel fills one device pixel.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, sx > 1.0 / devicePixelRatioF());
            // The untouched image at a tenth of its strength lets the user still make out what the
            // mask hides.
            painter.setOpacity(0.1);
            painter.drawImage(exposed, level.image, source);
            painter.setOpacity(1.0);
            painter.drawImage(exposed, level.masked, source);
            if (!m_previewOverlay.isNull() && m_previewOpacity > 0) {
                // The overlay has its own scale because it keeps the size chosen when it was made,
                // while a later zoom may have moved the image to another level.
                const double ox = m_previewOverlay.width() / r.width(), oy = m_previewOverlay.height() / r.height();
                painter.setOpacity(m_previewOpacity);
                painter.drawImage(exposed, m_previewOverlay,
                                  QRectF((exposed.x() - r.x()) * ox, (exposed.y() - r.y()) * oy, exposed.width() * ox,
                                         exposed.height() * oy));
                painter.setOpacity(1.0);
            }
        }
    }
    if (m_toolLayer) {
        painter.save();
        painter.translate(m_toolLayer->frame().topLeft());
        m_toolLayer->drawInContext(&painter);
        painter.restore();
    }
}

// Repaints the frame drawn last together with the present one, as otherwise the old ring would
// stay behind as a trail. With no layer the present frame is empty, so hiding the indicator wipes
// its last place.
void ImageMaskingSheetImageView::repaintToolArea()
{
    QRectF area = m_paintedToolFrame;
    m_paintedToolFrame = m_toolLayer ? m_toolLayer->frame() : QRectF();
    area |= m_paintedToolFrame;
    if (!area.isEmpty())
        update(area.toAlignedRect().adjusted(-3, -3, 3, 3));
}

// Creates, moves or removes the indicator according to the current state. Code that changes the
// pointer or the shape points calls this afterwards to make the change visible.
void ImageMaskingSheetImageView::updateToolLayer()
{
    if (m_tornDown)
        return;
    if (ImageMaskingSheetImageViewToolLayer::shouldShowToolLayerInImageView(this)) {
        if (!m_toolLayer)
            m_toolLayer.emplace(this);
        m_toolLayer->update();
    } else {
        m_toolLayer.reset();
    }
    repaintToolArea();
}

void ImageMaskingSheetImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on show because the native window handle may not exist any earlier, and without it
    // there is no signal to connect to.
    watchScreen();
    updateFrame();
}

void ImageMaskingSheetImageView::watchScreen()
{
    QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    if (!window)
        return;
    // Each show connects again, so the former connection goes first; otherwise the handlers would
    // pile up.
    disconnect(m_screenConnection);
    // Qt has no event for a change of the backing scale: compare on each screen change.
    m_screenConnection = connect(window, &QWindow::screenChanged, this, [this] {
        if (devicePixelRatioF() != m_devicePixelRatio)
            createLayers();
        layoutLayers();
        updateToolLayer();
    });
}

// MARK: Mouse

void ImageMaskingSheetImageView::mousePressEvent(QMouseEvent* event)
{
    m_pressedButtons = event->buttons();
    if (m_strokeButton != Qt::NoButton) {
        // A second button during a stroke changes nothing.
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        event->ignore();
        return;
    }
    // The first button owns the gesture until it comes up. Which one it was matters later too,
    // since the right button inverts the wand.
    m_strokeButton = event->button();
    handleMouseDown(event);
}

void ImageMaskingSheetImageView::mouseMoveEvent(QMouseEvent* event)
{
    m_pressedButtons = event->buttons();
    if (m_strokeButton == Qt::NoButton) {
        m_mousePosition = event->position();
        updateToolLayer();
        return;
    }
    handleMouseDragged(event);
}

void ImageMaskingSheetImageView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedButtons = event->buttons();
    if (event->button() != m_strokeButton || m_strokeButton == Qt::NoButton)
        return;
    handleMouseUp(event);
    // Cleared only after handleMouseUp, whose last wand call still reads the button to decide
    // whether to invert.
    m_strokeButton = Qt::NoButton;
}

void ImageMaskingSheetImageView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_mousePosition = event->position();
    updateToolLayer();
}

void ImageMaskingSheetImageView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // A stroke keeps its pointer until the button comes up.
    if (m_strokeButton != Qt::NoButton)
        return;
    m_mousePosition = QPointF(-1, -1);
    updateToolLayer();
}

// Starts a gesture. The wand and brush open a mask edit that handleMouseUp closes, while shapes
// only collect view points, which reach the mask in createShape.
void ImageMaskingSheetImageView::handleMouseDown(QMouseEvent* event)
{
    ImageMaskingSheet* sheet = m_sheet;
    ECImageSegmentationMaskGenerator* g = generator();
    if (!sheet || !g)
        return;
    const int tool = sheet->currentTool();
    const bool radiusTool = tool == ImageMaskingSheetToolMagicWand || tool == ImageMaskingSheetToolBrush;
    // Control on a radius tool begins a radius drag and returns before a mask edit is opened, so
    // resizing leaves the mask untouched.
    if (radiusTool && (event->modifiers() & Qt::ControlModifier)) {
        m_resizeToolRadiusMouseDownPoint = event->position();
        m_radiusChangedDuringDrag = false;
        return;
    }
    m_mousePosition = event->position();
    switch (tool) {
    case ImageMaskingSheetToolMagicWand:
        g->startManipulatingMaskBytes();
        // Remembers that a start call awaits its done call, so the release ends an edit only if
        // one was begun.
        m_strokeOpen = true;
        addLabelsMaskWithEvent(event->position(), event->modifiers());
        break;
    case ImageMaskingSheetToolBrush:
        g->startManipulatingMaskBytes();
        m_strokeOpen = true;
        // The stroke starts from its own first point; otherwise the first dab would draw a line
        // from where the previous stroke ended.
        m_lastBrushPoint = pointInViewToPointInImage(event->position());
        brushWithEvent(event->position(), event->modifiers());
        break;
    case ImageMaskingSheetToolRectangle:
    case ImageMaskingSheetToolEllipse:
        m_shapeEndPoint = QPointF(-1, -1);
        m_shapeStartPoint = event->position();
        break;
    default:
        m_freehandPoints.clear();
        m_freehandPoints.append(event->position());
        break;
    }
    updateToolLayer();
}

void ImageMaskingSheetImageView::handleMouseDragged(QMouseEvent* event)
{
    ImageMaskingSheet* sheet = m_sheet;
    if (!sheet || !generator())
        return;
    const int tool = sheet->currentTool();
    if (m_resizeToolRadiusMouseDownPoint) {
        // A hand's wobble is still a Control-click; the radius follows once the pointer left.
        if (!m_radiusChangedDuringDrag
            && (event->position() - *m_resizeToolRadiusMouseDownPoint).manhattanLength()
                < QApplication::startDragDistance())
            return;
        // Both points are converted first, so the radius comes out in image pixels at whatever
        // zoom. At a scale of 0.5 a drag of 30 right and 40 down is 60 by 80 pixels, which gives a
        // radius of 100.
        const QPointF a = pointInViewToPointInImage(*m_resizeToolRadiusMouseDownPoint);
        const QPointF b = pointInViewToPointInImage(event->position());
        const float radius = float(std::hypot(b.x() - a.x(), b.y() - a.y()));
        // Set even when the radius is too small to apply, so a drag that ends back at its start is
        // not taken for a Control-click.
        m_radiusChangedDuringDrag = true;
        if (radius >= 1.0f) {
            if (tool == ImageMaskingSheetToolMagicWand)
                sheet->setMagicWandRadius(radius);
            else if (tool == ImageMaskingSheetToolBrush)
                sheet->setBrushRadius(radius);
        }
        return;
    }
    m_mousePosition = event->position();
    switch (tool) {
    case ImageMaskingSheetToolMagicWand:
        addLabelsMaskWithEvent(event->position(), event->modifiers());
        break;
    case ImageMaskingSheetToolBrush:
        brushWithEvent(event->position(), event->modifiers());
        break;
    case ImageMaskingSheetToolRectangle:
    case ImageMaskingSheetToolEllipse:
        m_shapeEndPoint = event->position();
        break;
    default:
        m_freehandPoints.append(event->position());
        break;
    }
    updateToolLayer();
}

void ImageMaskingSheetImageView::handleMouseUp(QMouseEvent* event)
{
    ImageMaskingSheet* sheet = m_sheet;
    ECImageSegmentationMaskGenerator* g = generator();
    if (m_resizeToolRadiusMouseDownPoint) {
        const QPointF down = *m_resizeToolRadiusMouseDownPoint;
        // Reset before the tests below, so the radius drag is over whichever way this returns.
        m_resizeToolRadiusMouseDownPoint.reset();
        // Ctrl is both the radius drag and, here, the Control key: released where it was
        // pressed without changing the radius, it was a Control-click, which inverts the wand.
        const bool click = !m_radiusChangedDuringDrag
            && (event->position() - down).manhattanLength() < QApplication::startDragDistance();
        if (click && sheet && g && sheet->currentTool() == ImageMaskingSheetToolMagicWand) {
            // The Control press opened no edit, so the click makes its own pair of start and done
            // calls.
            g->startManipulatingMaskBytes();
            // Adding Meta makes addLabelsMaskWithEvent invert the mode. It joins Meta and the
            // right button with "or", so a right click with Control inverts once, not twice.
            addLabelsMaskWithEvent(down, event->modifiers() | Qt::MetaModifier);
            g->doneManipulatingMaskBytes(false);
            updateToolLayer();
        }
        return;
    }
    if (!sheet || !g)
        return;
    m_mousePosition = event->position();
    switch (sheet->currentTool()) {
    case ImageMaskingSheetToolMagicWand:
        addLabelsMaskWithEvent(event->position(), event->modifiers());
        if (m_strokeOpen)
            g->doneManipulatingMaskBytes(false);
        m_strokeOpen = false;
        break;
    case ImageMaskingSheetToolBrush:
        brushWithEvent(event->position(), event->modifiers());
        if (m_strokeOpen)
            g->doneManipulatingMaskBytes(false);
        m_strokeOpen = false;
        break;
    case ImageMaskingSheetToolRectangle:
    case ImageMaskingSheetToolEllipse: {
        m_shapeEndPoint = event->position();
        const QRectF shape = KTGeometryHelper::rectFromPoint(m_shapeStartPoint, m_shapeEndPoint);
        // A click or a sliver at most one unit wide or high is dropped without asking what to do
        // with it.
        if (shape.width() <= 1 || shape.height() <= 1)
            resetShapePoints();
        else
            continueAfterShapeHasBeenFinishedWithEvent(event->modifiers());
        break;
    }
    default:
        m_freehandPoints.append(event->position());
        // A plain click contributes just two points, the press and the release, and is dropped
        // here.
        if (m_freehandPoints.size() < 3)
            resetShapePoints();
        else
            continueAfterShapeHasBeenFinishedWithEvent(event->modifiers());
        break;
    }
    // Released outside the scroll area: no indicator.
    if (m_scrollView) {
        const QPoint inScroll = m_scrollView->mapFromGlobal(event->globalPosition().toPoint());
        if (!m_scrollView->rect().contains(inScroll))
            m_mousePosition = QPointF(-1, -1);
    }
    updateToolLayer();
}

void ImageMaskingSheetImageView::addLabelsMaskWithEvent(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    ImageMaskingSheet* sheet = m_sheet;
    ECImageSegmentationMaskGenerator* g = generator();
    if (!sheet || !g)
        return;
    bool makeTransparent = sheet->magicWandShouldMakeTransparent();
    // The right button or the Control key (Meta here: Ctrl is the radius drag) inverts the mode.
    if (m_strokeButton == Qt::RightButton || (modifiers & Qt::MetaModifier))
        makeTransparent = !makeTransparent;
    // The wand acts at the pointer's present place only. Unlike the brush, it does not fill in the
    // way from the previous event.
    const QList<QPointF> points { pointInViewToPointInImage(point) };
    const int radius = int(sheet->magicWandRadius());
    const int level = int(sheet->magicWandDetailLevel());
    if (makeTransparent)
        g->addLabelsAtPointsToMask(points, radius, level);
    else
        g->removeLabelsAtPointsFromMask(points, radius, level);
}

void ImageMaskingSheetImageView::brushWithEvent(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    ImageMaskingSheet* sheet = m_sheet;
    ECImageSegmentationMaskGenerator* g = generator();
    if (!sheet || !g)
        return;
    const QPointF p = pointInViewToPointInImage(point);
    bool makeTransparent = sheet->brushShouldMakeTransparent();
    // Control can only mean inversion here: held at the press it would have begun a radius drag,
    // so it must have gone down during the stroke.
    if (modifiers & Qt::ControlModifier)
        makeTransparent = !makeTransparent;
    // Covers the line from the last point to this one, so a fast move that skips positions leaves
    // no gaps. The stored point has to be updated afterwards for the next piece.
    g->brushWithTargetPointFromPoint(p, m_lastBrushPoint, int(sheet->brushRadius()), makeTransparent);
    m_lastBrushPoint = p;
}

void ImageMaskingSheetImageView::continueAfterShapeHasBeenFinishedWithEvent(Qt::KeyboardModifiers modifiers)
{
    // A key held at the release skips the widget and picks the combine mode directly. The tests
    // run in order, so Control with Alt counts as Control.
    if (modifiers & Qt::ControlModifier) {
        createShape(0);
    } else if (modifiers & Qt::AltModifier) {
        createShape(1);
    } else if (modifiers & Qt::MetaModifier) {
        createShape(2);
    } else {
        // The shape stays drawn while the widget asks what to do with it.
        auto* widget = BaseFloatingWidget::create<ImageMaskingSheetShapeModeWidget>(this);
        // Kept so that teardown can close the widget if the canvas goes first.
        m_shapeModeWidget = widget;
        widget->showAtCursorPositionInView(this);
    }
}

// Hands the drawn shape to the generator as type 0 for a rectangle, 1 for an ellipse and 2 for a
// lasso. Points stay in view coordinates until this moment and are converted here.
void ImageMaskingSheetImageView::createShape(int combineMode)
{
    ImageMaskingSheet* sheet = m_sheet;
    ECImageSegmentationMaskGenerator* g = generator();
    if (sheet && g) {
        QList<QPointF> points;
        int type = 2;
        if (sheet->currentTool() == ImageMaskingSheetToolRectangle
            || sheet->currentTool() == ImageMaskingSheetToolEllipse) {
            if (m_shapeStartPoint != QPointF(-1, -1) && m_shapeEndPoint != QPointF(-1, -1))
                points = { pointInViewToPointInImage(m_shapeStartPoint), pointInViewToPointInImage(m_shapeEndPoint) };
            type = sheet->currentTool() == ImageMaskingSheetToolRectangle ? 0 : 1;
        } else {
            for (const QPointF& p : std::as_const(m_freehandPoints))
                points.append(pointInViewToPointInImage(p));
        }
        if (!points.isEmpty())
            g->createShapeWithPoints(points, type, combineMode);
    }
    // Runs even if no shape was made, so the outline does not linger on the canvas.
    resetShapePoints();
}

void ImageMaskingSheetImageView::resetShapePoints()
{
    m_shapeStartPoint = QPointF(-1, -1);
    m_shapeEndPoint = QPointF(-1, -1);
    m_freehandPoints.clear();
    updateToolLayer();
}

// MARK: Wheel

void ImageMaskingSheetImageView::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent, which lets the scroll area scroll as usual.
    if (!(event->modifiers() & Qt::ControlModifier) || !windowIsInActiveState(this)) {
        event->ignore();
        return;
    }
    event->accept();
    // The glide after the fingers lift does not zoom.
    if (event->phase() == Qt::ScrollMomentum)
        return;
    double notches = event->angleDelta().y() / 120.0;
    // Some devices report only pixels. Those are divided by 120 too, the angle Qt gives for one
    // notch of a common mouse wheel.
    if (event->angleDelta().y() == 0 && !event->pixelDelta().isNull())
        notches = event->pixelDelta().y() / 120.0;
    if (notches == 0)
        return;
    // The old geometry has to be read before the two setters below, since both can resize and
    // scroll the canvas.
    const QRectF r0 = rectForImage();
    const QPointF global = event->globalPosition();
    const QPointF c0 = event->position();
    const double oldZoom = m_zoomFactor;
    // Each notch multiplies the zoom by 1.1, so two notches from 1.0 give 1.21, and a notch back
    // undoes a notch forward apart from rounding.
    const double zoom = double(float(oldZoom * std::pow(1.1, notches)));
    const QPointF scroll0 = m_scrollView
        ? QPointF(m_scrollView->horizontalScrollBar()->value(), m_scrollView->verticalScrollBar()->value())
        : QPointF();
    setAlwaysZoomToFit(false);
    setZoomFactor(zoom);
    if (!m_scrollView || r0.isEmpty())
        return;
    // setZoomFactor has already scrolled to hold the centre; the scroll values set below replace
    // that with the cursor's point.
    const QRectF r1 = rectForImage();
    // The image point under the cursor stays under it.
    const QPointF offset((c0.x() - r0.x()) * r1.width() / r0.width(), (c0.y() - r0.y()) * r1.height() / r0.height());
    // The cursor's place in the viewport, which must not change. Say x is 300 with a scroll of
    // 100, so 200 in the viewport, and the image starts at 20 and grows from 400 to 800 wide. The
    // offset is 280 * 2 = 560 and the new scroll 20 + 560 - 200 = 380.
    const QPointF inViewport = c0 - scroll0;
    const QPointF target = r1.topLeft() + offset - inViewport;
    m_scrollView->horizontalScrollBar()->setValue(int(std::lround(target.x())));
    m_scrollView->verticalScrollBar()->setValue(int(std::lround(target.y())));
    // The indicator keeps to the pointer at the new scale.
    if (m_mousePosition != QPointF(-1, -1)) {
        // The canvas has moved under the cursor, so the event's local position is out of date and
        // the global one is mapped again.
        m_mousePosition = mapFromGlobal(global);
        updateToolLayer();
    }
}

// MARK: - Shape mode widget

void ImageMaskingSheetShapeModeWidget::registerInterface()
{
    // The constructor calls this for each widget, while the builder needs registering only once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ImageMaskingSheetShapeModeWidget>(
        QStringLiteral("ImageMaskingSheetShapeModeWidget"), [](ImageMaskingSheetShapeModeWidget* owner) -> QWidget* {
            auto* content = new QWidget;
            auto* layout = new QHBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            const qreal ratio = owner->m_imageView ? owner->m_imageView->devicePixelRatioF() : 1.0;
            auto button = [&](const QString& key, void (ImageMaskingSheetShapeModeWidget::*action)(QObject*)) {
                auto* b = new QToolButton(content);
                b->setText(localized(key));
                b->setToolTip(localized(key));
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                b->setIconSize(QSize(32, 32));
                // A placeholder of the icon's size, so the popover is measured with it.
                QPixmap blank(QSize(32, 32) * ratio);
                // Without the ratio, the 64 pixel pixmap made for a ratio of 2 would count as 64
                // units instead of 32.
                blank.setDevicePixelRatio(ratio);
                blank.fill(Qt::transparent);
                b->setIcon(QIcon(blank));
                b->setMinimumSize(104, 64);
                // With the owner as context, the connection ends when the owner is destroyed. The
                // action is captured by value because the parameter is gone by the time of a
                // click.
                QObject::connect(b, &QToolButton::clicked, owner, [owner, action] { (owner->*action)(nullptr); });
                layout->addWidget(b);
                return b;
            };
            owner->m_makeInvisible
                = button(QStringLiteral("_ImageMaskingSheet_HideInside"), &ImageMaskingSheetShapeModeWidget::mask);
            owner->m_makeEverythingElseInvisible = button(QStringLiteral("_ImageMaskingSheet_HideOutside"),
                                                          &ImageMaskingSheetShapeModeWidget::invertMask);
            owner->m_makeVisible = button(QStringLiteral("_ImageMaskingSheet_ShowInside"),
                                          &ImageMaskingSheetShapeModeWidget::removeFromMask);
            content->adjustSize();
            return content;
        });
}

ImageMaskingSheetShapeModeWidget::ImageMaskingSheetShapeModeWidget(ImageMaskingSheetImageView* imageView)
    : m_imageView(imageView)
{
    registerInterface();
}

void ImageMaskingSheetShapeModeWidget::interfaceDidLoad()
{
    // The builder has created the buttons by now, so their blank icons can be replaced by real
    // ones of the same size.
    BaseFloatingWidget::interfaceDidLoad();
    const qreal ratio = m_imageView ? m_imageView->devicePixelRatioF() : 1.0;
    // In the popover's own colours, which need not follow the general tint.
    auto set = [ratio](QAbstractButton* button, const QString& name) {
        if (button)
            button->setIcon(QIcon(
                ImageMaskingSheetIcons::templateIcon(name, 32, ratio, button->palette().color(QPalette::ButtonText))));
    };
    set(m_makeInvisible, QStringLiteral("ImageMaskingSheetMakeInvisibleIcon"));
    set(m_makeEverythingElseInvisible, QStringLiteral("ImageMaskingSheetMakeEverythingElseInvisibleIcon"));
    set(m_makeVisible, QStringLiteral("ImageMaskingSheetMakeVisibleIcon"));
}

// The shape has to be made before close, because closing runs widgetWillClose, which clears the
// drawn points and the canvas pointer.
void ImageMaskingSheetShapeModeWidget::choose(int combineMode)
{
    if (m_imageView)
        m_imageView->createShape(combineMode);
    close();
}

// The numbers match the keys in continueAfterShapeHasBeenFinishedWithEvent: 0 hides the inside, 1
// hides the outside and 2 shows the inside.
void ImageMaskingSheetShapeModeWidget::mask(QObject*) { choose(0); }
void ImageMaskingSheetShapeModeWidget::invertMask(QObject*) { choose(1); }
void ImageMaskingSheetShapeModeWidget::removeFromMask(QObject*) { choose(2); }

void ImageMaskingSheetShapeModeWidget::widgetWillClose()
{
    BaseFloatingWidget::widgetWillClose();
    // Closed with or without a choice, the drawn shape goes.
    if (m_imageView)
        m_imageView->resetShapePoints();
    // Cleared last, since the reset above needs it. A choice arriving after this no longer reaches
    // the canvas.
    m_imageView = nullptr;
}
