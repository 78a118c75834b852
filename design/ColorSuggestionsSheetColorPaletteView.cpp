// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/ColorSuggestionsSheetColorPaletteView.h"

#include "controls/colorpicker/ColorPickerWidget.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/support/KTGeometryHelper.h"
#include "design/ColorSuggestionsSheet.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Popover.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// The five colours of the "pick at random" rainbow, at 135°.
QLinearGradient rainbow(const QRectF& rect, double alpha)
{
    // The axis runs from corner to corner, so its slope follows the proportions of the rect and is
    // an even diagonal only on a square.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const QList<QColor> colors { Qt::red, Qt::yellow, Qt::green, Qt::blue, Qt::magenta };
    for (int i = 0; i < colors.size(); ++i) {
        QColor c = colors[i];
        c.setAlphaF(float(alpha));
        // Five colours give the stops 0, 0.25, 0.5, 0.75 and 1. Without the cast to double the
        // division would be done in integers and put the first four at 0.
        gradient.setColorAt(double(i) / (colors.size() - 1), c);
    }
    return gradient;
}

// Returns a fully transparent image when the SVG cannot be loaded. Used as a mask, that leaves
// nothing of the mark, so the rainbow half is then shown without a wand.
QImage magicWandMask(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn over it.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/images/ColorSuggestionsMagicWandMask.svg"));
    if (renderer.isValid()) {
        QPainter p(&image);
        renderer.render(&p);
    }
    return image;
}

} // namespace

// ---------------------------------------------------------------------------------------
// A colour

ColorSuggestionsSheetColorPaletteViewAdjustableColorView::ColorSuggestionsSheetColorPaletteViewAdjustableColorView(
    const QRect& frame, AdjustableColor* adjustableColor, ColorSuggestionsSheetColorPaletteView* paletteView)
    : QWidget(paletteView ? paletteView->contentView() : nullptr)
    , m_adjustableColor(adjustableColor)
    , m_paletteView(paletteView)
{
    // The parent set above is the palette's content view, not the palette itself, so the swatch
    // scrolls along with its neighbours.
    setObjectName(QStringLiteral("ColorSuggestionsSheetColorPaletteViewAdjustableColorView"));
    setGeometry(frame);
    if (m_adjustableColor) {
        // Either colour or the randomize flag can change from outside this view, for instance
        // through the picker, so each of them asks for a repaint. The callbacks capture this,
        // hence the explicit clearing in the destructor.
        for (const char* path :
             { "originalColor.colorHash", "adjustedColor.colorHash", "shouldRandomizeAdjustedColor" })
            m_observations.push_back(KeyValueObservation(m_adjustableColor, QString::fromLatin1(path),
                                                         [this](const KeyValueObservation::Change&) { update(); }));
    }
}

ColorSuggestionsSheetColorPaletteViewAdjustableColorView::~ColorSuggestionsSheetColorPaletteViewAdjustableColorView()
{
    // Goes first, so that no callback can reach a view that is partly destroyed.
    m_observations.clear();
    // The handle belongs to the picker popover, which can outlive this view. Without the reset it
    // would keep a dangling delegate.
    if (m_handle)
        m_handle->setDelegate(nullptr);
}

void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::paintEvent(QPaintEvent*)
{
    if (!m_adjustableColor)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, 5, 5);
    // The clip gives both halves the rounded outer corners. It is undone before the border is
    // drawn, since it would otherwise cut into the stroke.
    p.save();
    p.setClipPath(rounded);
    const QRectF left(bounds.x(), bounds.y(), bounds.width() / 2, bounds.height());
    const QRectF right(bounds.x() + bounds.width() / 2, bounds.y(), bounds.width() / 2, bounds.height());
    // The left half shows the original colour and the right half what replaces it: the adjusted
    // colour, or a pale rainbow while the colour is to be picked at random.
    p.fillRect(left, m_adjustableColor->originalColor()->opaquePlatformColor());
    if (m_adjustableColor->shouldRandomizeAdjustedColor()) {
        p.fillRect(right, rainbow(right, 0.25));
        // The wand gets the largest square that fits the half after a 4 pixel inset, widened to
        // whole pixels because it sizes an image.
        const QRect wand
            = KTGeometryHelper::fittedRectInBounds(right.adjusted(4, 4, -4, -4), QSizeF(1, 1)).toAlignedRect();
        if (!wand.isEmpty()) {
            // The wand drawn in the full rainbow through the mask image.
            QImage mark(wand.size(), QImage::Format_ARGB32_Premultiplied);
            mark.fill(Qt::transparent);
            {
                // The inner block ends this painter before the image is drawn onto the widget.
                QPainter m(&mark);
                m.fillRect(mark.rect(), rainbow(QRectF(mark.rect()), 1.0));
                // DestinationIn keeps what is already painted only where the mask is opaque, so
                // the rainbow has to be filled in first.
                m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                m.drawImage(0, 0, magicWandMask(wand.size()));
            }
            p.drawImage(wand.topLeft(), mark);
        }
    } else {
        p.fillRect(right, m_adjustableColor->adjustedColor()->opaquePlatformColor());
    }
    p.restore();
    QPainterPath border;
    // A one pixel pen is centred on its path. The half pixel inset puts the stroke inside a single
    // row of pixels and keeps its outer half from being cut off at the widget's edge.
    border.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setPen(QPen(QColor(255, 255, 255, 77), 1));
    p.drawPath(border);
}

void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // the release decides
    // A right press randomizes at once without a menu. The release that follows is ignored, as it
    // is not from the left button.
    if (event->button() == Qt::RightButton)
        randomizeColor();
}

void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the swatch cancels the click, as on a push button.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !m_adjustableColor)
        return;
    // The menu is worth showing only if its randomize entry would start random mode. If that mode
    // is already on, or there is no original randomized colour, the click goes straight to the
    // picker.
    if (m_adjustableColor->shouldRandomizeAdjustedColor() || !m_adjustableColor->originalRandomizedColor()) {
        showColorPicker();
        return;
    }
    // Removes a menu left from an earlier click; deleting null does nothing.
    delete m_menu;
    m_menu = new QMenu(this);
    // popup() returns at once, so the menu must live on the heap and delete itself when it closes.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->addAction(
        localized(QStringLiteral("_ColorSuggestionsSheetColorPaletteViewAdjustableColorView_RandomizeColorMenuItem")),
        this, [this] { randomizeColor(); });
    m_menu->addSeparator();
    m_menu->addAction(localized(QStringLiteral(
                          "_ColorSuggestionsSheetColorPaletteViewAdjustableColorView_ChooseDifferentColorMenuItem")),
                      this, [this] { chooseDifferentColor(); });
    m_menu->popup(event->globalPosition().toPoint());
}

// Has two outcomes. With an original randomized colour it only turns the random flag on; without
// one it puts the adjusted colour back to the original's components.
void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::randomizeColor(QObject*)
{
    if (!m_adjustableColor)
        return;
    if (m_adjustableColor->originalRandomizedColor()) {
        m_adjustableColor->setShouldRandomizeAdjustedColor(true);
    } else if (const ECColor* original = m_adjustableColor->originalColor()) {
        m_adjustableColor->setAdjustedAndSimilarColor(original->r(), original->g(), original->b(), original->a());
    }
}

void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::chooseDifferentColor(QObject*) { showColorPicker(); }

// Opens the picker on a separate handle. The order matters: the handle gets its colour, the picker
// is built and shown on it, and only then does this view start to listen.
void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::showColorPicker()
{
    if (!m_adjustableColor)
        return;
    ColorPickerWidget::closeCurrentlyOpenWidgets();
    // The picker edits a free colour of its own; each change reaches the adjustable colour.
    auto* handle = new ECColorHandle(nullptr, nullptr, nullptr);
    // Starts from the adjusted colour, so reopening the picker continues from the last choice; the
    // original serves when there is none.
    const ECColor* start
        = m_adjustableColor->adjustedColor() ? m_adjustableColor->adjustedColor() : m_adjustableColor->originalColor();
    handle->setColor(const_cast<ECColor*>(start));
    auto* widget = BaseFloatingWidget::create<ColorPickerWidget>(handle, static_cast<ColorPickerDelegate*>(this));
    // The handle was made without a parent, so this is what gets it deleted.
    handle->setParent(widget); // goes with the popover
    widget->setOpenerInformation(this);
    // Replaces any earlier handle; the change callback ignores all handles but this one.
    m_handle = handle;
    m_picker = widget;
    widget->showAttachedToView(this, QSize(0, 0), Popover::MinYEdge);
    // Set last, so that giving the handle its first colour or opening the picker is not taken for
    // a user's choice, which would turn random mode off.
    handle->setDelegate(this);
    // If the popover did not open, no closing will clean it up. Deleting it takes the handle
    // along, and m_picker is cleared now because the deletion is deferred.
    if (!widget->isOpen()) {
        m_picker = nullptr;
        widget->deleteLater();
    }
}

void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::colorInColorHandleDidChange(ECColorHandle* handle)
{
    // Drops calls from a handle of an earlier picker, and calls that come after the adjustable
    // colour is gone.
    if (!handle || handle != m_handle || !m_adjustableColor || !handle->color())
        return;
    const ECColor* picked = handle->color();
    // Choosing a colour ends random mode; with the flag still on, painting would go on showing the
    // rainbow instead of the pick.
    m_adjustableColor->setShouldRandomizeAdjustedColor(false);
    m_adjustableColor->setAdjustedAndSimilarColor(picked->r(), picked->g(), picked->b(), picked->a());
}

// This and the two methods below pass on only the timing of an edit, through the palette to the
// sheet. The colour itself travels through colorInColorHandleDidChange.
void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::colorPickerWillBeginChangingColorHandle(ColorPickerView*)
{
    if (m_paletteView)
        m_paletteView->colorViewWillBeginChangingColor();
}

void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::colorPickerDidChangeColorHandle(ColorPickerView*)
{
    if (m_paletteView)
        m_paletteView->colorViewChangedColor();
}

void ColorSuggestionsSheetColorPaletteViewAdjustableColorView::colorPickerDidEndChangingColorHandle(ColorPickerView*)
{
    if (m_paletteView)
        m_paletteView->colorViewDidEndChangingColor();
}

// ---------------------------------------------------------------------------------------
// The strip

ColorSuggestionsSheetColorPaletteView::ColorSuggestionsSheetColorPaletteView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorSuggestionsSheetColorPaletteView"));
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layoutViews() sizes the content by hand, so the scroll area must not resize it.
    m_scrollView->setWidgetResizable(false);
    // A transparent scroll area lets the ground painted by the strip's own paintEvent show
    // through.
    m_scrollView->setStyleSheet(
        QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport { background: transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("ColorSuggestionsSheetColorPaletteViewContentView"));
    m_contentView->setAutoFillBackground(false);
    // The scroll area takes ownership of the content view, which was created without a parent.
    m_scrollView->setWidget(m_contentView);
    m_scrollView->setGeometry(rect());
}

QList<ColorSuggestionsSheetColorPaletteView::AdjustableColor*> ColorSuggestionsSheetColorPaletteView::adjustableColors()
    const
{
    // Null entries are skipped, so the result can be shorter than the list that was set. It keeps
    // the order given, not the order on screen.
    QList<AdjustableColor*> colors;
    for (const auto& color : m_adjustableColors)
        if (color)
            colors.append(color);
    return colors;
}

void ColorSuggestionsSheetColorPaletteView::setAdjustableColors(const QList<AdjustableColor*>& colors)
{
    // Only the list of pointers is replaced. The rebuild then recreates every swatch, even for
    // colours that were already shown, and all of them fade in again.
    m_adjustableColors.clear();
    for (AdjustableColor* color : colors)
        m_adjustableColors.append(color);
    rebuild();
}

QList<ColorSuggestionsSheetColorPaletteViewAdjustableColorView*>
ColorSuggestionsSheetColorPaletteView::adjustableColorViews() const
{
    // Follows the order on screen, because rebuild() appends the views after sorting.
    QList<ColorSuggestionsSheetColorPaletteViewAdjustableColorView*> views;
    for (const auto& view : m_views)
        if (view)
            views.append(view);
    return views;
}

void ColorSuggestionsSheetColorPaletteView::rebuild()
{
    // The views are deleted at once, not deferred, so this must not run inside an event handler of
    // one of them.
    for (const auto& view : std::as_const(m_views))
        delete view.data();
    m_views.clear();
    QList<AdjustableColor*> sorted = adjustableColors();
    // Most used first. The sort is stable, so equal counts keep their given order: counts of 2, 5,
    // 2 come out as 5, then the first 2, then the second.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AdjustableColor* a, const AdjustableColor* b) {
        return a->usageCount() > b->usageCount();
    });
    for (AdjustableColor* color : sorted) {
        // Position and height are placeholders until layoutViews() runs at the end.
        auto* view = new ColorSuggestionsSheetColorPaletteViewAdjustableColorView(
            QRect(0, 0, AdjustableColorViewsDefaultWidth, 50), color, this);
        auto* effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(0);
        view->setGraphicsEffect(effect);
        // Parented to the view, so a rebuild in the middle of a fade removes the animation
        // together with its swatch.
        auto* fade = new QPropertyAnimation(effect, "opacity", view);
        fade->setDuration(1500);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // The effect goes at the end: a finished fade leaves nothing to composite.
        connect(fade, &QPropertyAnimation::finished, view, [view] { view->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        view->show();
        m_views.append(view);
    }
    layoutViews();
}

int ColorSuggestionsSheetColorPaletteView::requiredWidthForAdjustableColorViews() const
{
    const int n = int(adjustableColorViews().size());
    // There is a gap of 10 between neighbours and none after the last: three views need three
    // widths plus 20. The zero case is separate because the formula would give -10.
    return n == 0 ? 0 : n * AdjustableColorViewsDefaultWidth + n * 10 - 10;
}

void ColorSuggestionsSheetColorPaletteView::layoutViews()
{
    // Comes first, because the sizes below are read from the scroll view.
    m_scrollView->setGeometry(rect());
    const int required = requiredWidthForAdjustableColorViews();
    // The extra 16 leaves at least 8 on each side. A strip with room to spare gets content as wide
    // as itself, so the swatches can be centred.
    const int width = std::max(required + 16, m_scrollView->width());
    // Room for a scroll bar that is always shown.
    const bool legacy = m_scrollView->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // When the content is wider than the strip, the horizontal bar takes its height from the
    // bottom. Without subtracting it, the lower edge would be out of reach, since there is no
    // vertical bar.
    const int height = std::max(
        0,
        m_scrollView->height() - (legacy ? 14 : 0)
            - (width > m_scrollView->width() ? m_scrollView->horizontalScrollBar()->sizeHint().height() : 0));
    m_contentView->setGeometry(0, 0, width, height);
    // Centres the row: a required width of 200 in a content width of 300 starts at 150 - 100 = 50,
    // and in the minimum of 216 at 8.
    int x = width / 2 - required / 2;
    for (ColorSuggestionsSheetColorPaletteViewAdjustableColorView* view : adjustableColorViews()) {
        // Keeps 10 free above and below; a strip lower than 20 gives a height of zero, not a
        // negative one.
        view->setGeometry(x, 10, AdjustableColorViewsDefaultWidth, std::max(0, height - 20));
        x += AdjustableColorViewsDefaultWidth + 10;
    }
}

void ColorSuggestionsSheetColorPaletteView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 64));
    p.setPen(QPen(QColor(255, 255, 255, 64), 1));
    // The half pixel offsets place each line within one row of pixels, at the top and bottom
    // edges.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

void ColorSuggestionsSheetColorPaletteView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll view is in no layout, so each resize has to place it and the swatches again.
    layoutViews();
}

// Passes the event on with this strip as the argument. Without a sheet the edit still reaches the
// adjustable colour, but nobody is told when it begins, changes or ends.
void ColorSuggestionsSheetColorPaletteView::colorViewWillBeginChangingColor()
{
    if (m_sheet)
        m_sheet->paletteViewWillBeginChangingColor(this);
}

void ColorSuggestionsSheetColorPaletteView::colorViewChangedColor()
{
    if (m_sheet)
        m_sheet->paletteViewChangedColor(this);
}

void ColorSuggestionsSheetColorPaletteView::colorViewDidEndChangingColor()
{
    if (m_sheet)
        m_sheet->paletteViewDidEndChangingColor(this);
}
