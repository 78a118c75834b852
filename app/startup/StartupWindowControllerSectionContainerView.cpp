// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowControllerSectionContainerView.h"
#include "app/startup/StartupWindowControllerTypographySuggestionsSection.h"

#include "app/startup/StartupWindowControllerSections.h"
#include "app/startup/StartupWindowGeometry.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVariantAnimation>

#include <cmath>

namespace G = StartupWindowGeometry;

namespace {

// Draws a startup section as a scrolling column of bands, one per sub-section, each holding rows
// of clickable document tiles. Data flows down: the section view asks the section for its
// sub-sections, each band asks its sub-section for documents, and each tile listens to its
// document for a new thumbnail. Views are built first and aligned afterwards, because a band's
// height follows from its number of tiles. A click goes the other way, from the tile to its
// document, which reports back through a completion handler.
QFont systemFontOfSize(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The pixel size is whole, so a fraction is dropped: 13.5 would give 13.
    font.setPixelSize(int(size));
    return font;
}

double backingScale(const QWidget* widget) { return widget ? widget->devicePixelRatioF() : 1.0; }

} // namespace

// --- Base

void StartupWindowControllerBaseSectionContainerView::registerViewClasses()
{
    // The static makes this registration run once, on the first call, however often the function
    // is called.
    static const bool registered = Registry::instance().registerClass(
        QStringLiteral("StartupWindowControllerSectionContainerView"),
        [](StartupWindowControllerBaseSection* section,
           QWidget* parent) -> StartupWindowControllerBaseSectionContainerView* {
            return new StartupWindowControllerSectionContainerView(section, parent);
        });
    Q_UNUSED(registered);
    StartupWindowControllerTypographySuggestionsSectionContainerView::registerClasses();
}

StartupWindowControllerBaseSectionContainerView::StartupWindowControllerBaseSectionContainerView(
    StartupWindowControllerBaseSection* section, QWidget* parent)
    : QWidget(parent)
    , m_section(section)
{
}

// --- Section view

StartupWindowControllerSectionContainerView::StartupWindowControllerSectionContainerView(
    StartupWindowControllerBaseSection* section, QWidget* parent)
    : StartupWindowControllerBaseSectionContainerView(section, parent)
{
}

// Null when there is no section or it is of another kind, so callers check before use.
StartupWindowControllerSection* StartupWindowControllerSectionContainerView::tileSection() const
{
    return qobject_cast<StartupWindowControllerSection*>(section());
}

// The scroll area is made on the first call only. Later calls refresh the bands and return to the
// top.
void StartupWindowControllerSectionContainerView::buildViews()
{
    if (!m_scrollView) {
        m_scrollView = new QScrollArea(this);
        m_scrollView->setFrameShape(QFrame::NoFrame);
        m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // alignSubviews sizes the document view itself; a resizable widget would have that size
        // overridden by the scroll area.
        m_scrollView->setWidgetResizable(false);
        m_scrollView->setAutoFillBackground(false);
        m_scrollView->viewport()->setAutoFillBackground(false);
        m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_documentView = new QWidget;
        m_documentView->setAutoFillBackground(false);
        // The scroll view covers the section: the placeholder is drawn on what it shows.
        m_documentView->installEventFilter(this);
        // The scroll area takes ownership of the document view, which was made without a parent.
        m_scrollView->setWidget(m_documentView);
        m_scrollView->setGeometry(rect());
        m_scrollView->show();
    }
    rebuildSubviews();
    m_scrollView->verticalScrollBar()->setValue(0);
}

// Matches bands to sub-sections by pointer, so a band that already exists keeps its tiles and
// their running animations.
void StartupWindowControllerSectionContainerView::rebuildSubviews()
{
    StartupWindowControllerSection* section = tileSection();
    if (!section || !m_documentView)
        return;
    for (StartupWindowControllerSubSection* subSection : section->subSections()) {
        StartupWindowControllerSectionContainerViewSubSectionView* band = nullptr;
        for (auto* existing : std::as_const(m_subSectionViews))
            if (existing->subSection() == subSection)
                band = existing;
        if (!band) {
            band = new StartupWindowControllerSectionContainerViewSubSectionView(subSection, m_documentView);
            m_subSectionViews.append(band);
            // A child added to a parent that is already visible stays hidden until shown.
            band->show();
        }
        band->buildSubviews();
    }
    update();
    m_documentView->update();
    // Must follow the loop: heights are computed from the tiles that buildSubviews has just
    // settled.
    alignSubviews();
}

// Works in two passes: the first adds up the heights to size the document view, the second places
// the bands. A resize may arrive before buildViews, hence the early return.
void StartupWindowControllerSectionContainerView::alignSubviews()
{
    if (!m_scrollView)
        return;
    m_scrollView->setGeometry(rect());
    // The viewport's own size lags behind until the scroll area lays out; the scroll bar's
    // room is kept free whether it shows or not.
    const int w = std::max(0, width() - m_scrollView->verticalScrollBar()->sizeHint().width());
    // Starts at the same 8 as y below, the margin above the first band. Bands of 300 and 150 give
    // a total of 458 and sit at 8 and 308.
    int total = 8;
    for (auto* band : std::as_const(m_subSectionViews))
        total += band->requiredHeightForWidth(w);
    // Never shorter than the section, so an empty section still has a full area on which to paint
    // the placeholder.
    m_documentView->resize(w, std::max(total, height()));
    int y = 8;
    for (auto* band : std::as_const(m_subSectionViews)) {
        const int h = band->requiredHeightForWidth(w);
        band->setGeometry(0, y, w, h);
        // After setGeometry, since the band lays out its tiles from its own current width.
        band->alignSubviews();
        y += h;
    }
}

void StartupWindowControllerSectionContainerView::startQueryingImages()
{
    if (StartupWindowControllerSection* section = tileSection())
        section->startQueryingImages();
}

// Glides back to the top. No start value is set, so the animation begins at the current scroll
// position, and it deletes itself when done.
void StartupWindowControllerSectionContainerView::sectionShouldCollapseToDefault()
{
    if (!m_scrollView)
        return;
    auto* animation = new QPropertyAnimation(m_scrollView->verticalScrollBar(), "value", this);
    animation->setDuration(250);
    animation->setEndValue(0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// True only when the section has a placeholder text and no documents. It also guarantees a
// non-null section, which drawPlaceholder relies on.
bool StartupWindowControllerSectionContainerView::showsPlaceholder() const
{
    const StartupWindowControllerSection* section = tileSection();
    return section && !section->noDocumentsPlaceholderString().isEmpty() && !section->hasDocuments();
}

bool StartupWindowControllerSectionContainerView::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the document view's own painting and does not consume the event; the bands,
    // being children, are painted later and lie on top.
    if (watched == m_documentView && event->type() == QEvent::Paint)
        drawPlaceholder(m_documentView);
    return StartupWindowControllerBaseSectionContainerView::eventFilter(watched, event);
}

void StartupWindowControllerSectionContainerView::drawPlaceholder(QWidget* onto)
{
    if (!showsPlaceholder())
        return;
    QPainter painter(onto);
    QColor color = ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
    color.setAlphaF(color.alphaF() * 0.5);
    const double w = width();
    const double h = height();
    // Centred in the section, wherever the document view is scrolled.
    const QPointF origin = onto->mapFrom(this, QPoint(0, 0));
    // The origin is the section's top left corner in document coordinates. In a section of 600 by
    // 400 scrolled down by 100 it is (0, 100), so the text box starts at (64, 268) and measures
    // 472 by 64.
    KTTextDrawingHelper::drawString(&painter, tileSection()->noDocumentsPlaceholderString(),
                                    QRectF(origin.x() + 64, origin.y() + h * 0.5 - 32, w - 128, 64),
                                    systemFontOfSize(13), color, KTTextDrawingHelper::AlignCenter,
                                    KTTextDrawingHelper::WrapWord);
}

void StartupWindowControllerSectionContainerView::resizeEvent(QResizeEvent*) { alignSubviews(); }

// --- Band

StartupWindowControllerSectionContainerViewSubSectionView::StartupWindowControllerSectionContainerViewSubSectionView(
    StartupWindowControllerSubSection* subSection, QWidget* parent)
    : QWidget(parent)
    , m_subSection(subSection)
{
}

// Depends on the current tile count, so it is right only after buildSubviews.
int StartupWindowControllerSectionContainerViewSubSectionView::requiredHeightForWidth(int width) const
{
    return G::bandHeight(int(m_documentViews.size()), width);
}

// Brings the tiles in line with the sub-section's documents, in their order. A tile whose document
// remains is reused with its picture and animation state; without a sub-section the list is empty
// and every tile goes.
void StartupWindowControllerSectionContainerViewSubSectionView::buildSubviews()
{
    const QList<StartupWindowDocumentPointer> documents
        = m_subSection ? m_subSection->documents() : QList<StartupWindowDocumentPointer>();
    QList<StartupWindowControllerSectionContainerViewDocumentView*> ordered;
    for (const StartupWindowDocumentPointer& document : documents) {
        StartupWindowControllerSectionContainerViewDocumentView* tile = nullptr;
        for (auto* existing : std::as_const(m_documentViews))
            if (existing->document() == document)
                tile = existing;
        if (!tile) {
            tile = new StartupWindowControllerSectionContainerViewDocumentView(document, this);
            tile->show();
        }
        ordered.append(tile);
    }
    for (auto* tile : std::as_const(m_documentViews))
        if (!ordered.contains(tile))
            tile->deleteLater();
    m_documentViews = ordered;
    update();
}

// Frames and tiles are paired by index, so the frame list must hold at least one entry per tile.
void StartupWindowControllerSectionContainerViewSubSectionView::alignSubviews()
{
    const QList<QRect> frames = G::tileFrames(int(m_documentViews.size()), width());
    for (int i = 0; i < m_documentViews.size(); ++i)
        m_documentViews.at(i)->setGeometry(frames.at(i));
}

// Paints, for each row, a shaded separator along its bottom edge and, where the row is tall
// enough, the sub-section's title running upwards at the left.
void StartupWindowControllerSectionContainerViewSubSectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    const double scale = backingScale(this);
    const bool titled = m_subSection && !m_subSection->title().isEmpty();
    // The separators fade out towards both ends.
    QLinearGradient fade(0, 0, w, 0);
    // Avoids dividing by zero. At a width of 800 the stops are 0.02, 0.06, 0.94 and 0.98; the
    // clamps matter on narrow bands, where 48 / w can exceed 1 and gradient stops must lie within
    // 0 to 1.
    if (w > 0) {
        fade.setColorAt(std::clamp(16 / w, 0.0, 1.0), QColor(0, 0, 0, 0));
        fade.setColorAt(std::clamp(48 / w, 0.0, 1.0), QColor(0, 0, 0, 255));
        fade.setColorAt(std::clamp((w - 48) / w, 0.0, 1.0), QColor(0, 0, 0, 255));
        fade.setColorAt(std::clamp((w - 16) / w, 0.0, 1.0), QColor(0, 0, 0, 0));
    }
    // Rows counted from the bottom, as the tiles fill from the top: the line sits under each row.
    for (double yUp = 0; yUp < h - (titled ? 20 : 0); yUp = std::trunc(yUp + G::TileHeight)) {
        // With a height of 400 and a tile height of 200, y would be 400 and then 200.
        const double y = h - yUp; // the row's bottom edge in our coordinates
        // Drawn off screen so that the fade below cuts only the strip and not what the band
        // already shows. The size is in device pixels: 800 wide at scale 2 gives 1600 by 32, while
        // painting still uses logical units.
        QImage strip(int(std::ceil(w * scale)), int(std::ceil(16 * scale)), QImage::Format_ARGB32_Premultiplied);
        strip.setDevicePixelRatio(scale);
        // A new QImage has undefined contents, so it must be cleared before blending.
        strip.fill(Qt::transparent);
        {
            QPainter p(&strip);
            QLinearGradient shade(0, 16 - (scale > 1 ? 0.5 : 0), 0, 0);
            // Darkest at the bottom edge, with an alpha of 20 out of 255, and clear at the top of
            // the strip.
            shade.setColorAt(0, QColor(0, 0, 0, int(255 * 0.08)));
            shade.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillRect(QRectF(0, 0, w, 16), shade);
            // The line is one device pixel thick, so it gets more opaque as pixels shrink: alpha
            // 25 at scale 1, 51 at scale 2.
            QPen line(QColor(255, 255, 255, int(255 * std::min(1.0, 0.1 * scale))));
            line.setWidthF(1 / scale);
            p.setPen(line);
            // Gives 15.5 at scale 1 and 15.25 at scale 2, both the centre of a device pixel row,
            // which keeps the line sharp.
            const double ly = 16 - (scale > 1 ? 0.5 * scale - 0.25 : 0.5 * scale);
            p.drawLine(QPointF(0, ly), QPointF(w, ly));
            // Multiplies what is already in the strip by the gradient's alpha and ignores its
            // colour, so it has to come after the shade and the line.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(QRectF(0, 0, w, 16), fade);
        }
        painter.drawImage(QPointF(0, y - 16), strip);
        // The title needs a full tile height above the row's bottom edge; the -1 tolerates a
        // rounding difference.
        if (titled && y - G::TileHeight >= -1) {
            painter.save();
            painter.translate(30, y);
            // After the turn the text runs upwards: the box from -20 to 0 covers x from 10 to 30,
            // and its length spans the row's height.
            painter.rotate(-90);
            QColor color = ECAppearanceHelper::sharedAppearanceHelper()->vibrantLabelColor();
            color.setAlphaF(color.alphaF() * 0.5);
            KTTextDrawingHelper::drawString(&painter, m_subSection->title(), QRectF(0, -20, G::TileHeight, 20),
                                            systemFontOfSize(16), color, KTTextDrawingHelper::AlignCenter,
                                            KTTextDrawingHelper::TruncateMiddle);
            painter.restore();
        }
    }
}

// --- Tile

StartupWindowControllerSectionContainerViewDocumentView::StartupWindowControllerSectionContainerViewDocumentView(
    const StartupWindowDocumentPointer& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    // Without tracking, moves arrive only while a button is held, and the hover zoom could not
    // follow the pointer onto the card.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_orderIn = new QVariantAnimation(this);
    m_orderIn->setStartValue(0.0);
    m_orderIn->setEndValue(1.0);
    m_orderIn->setDuration(400);
    m_hover = new QVariantAnimation(this);
    // Hover and press begin and end at 1.0, a neutral scale, until an event gives them other ends.
    m_hover->setStartValue(1.0);
    m_hover->setEndValue(1.0);
    m_hover->setDuration(1000);
    m_hover->setEasingCurve(QEasingCurve::OutCubic);
    m_press = new QVariantAnimation(this);
    m_press->setStartValue(1.0);
    m_press->setEndValue(1.0);
    m_progressFade = new QVariantAnimation(this);
    m_progressFade->setStartValue(0.0);
    m_progressFade->setEndValue(1.0);
    m_progressFade->setDuration(300);
    // The animations only hold values; each step asks for a repaint, and paintEvent reads them.
    for (QVariantAnimation* animation : { m_orderIn, m_hover, m_press, m_progressFade })
        connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Passing this as context ends the connection with the tile, so a document that outlives it
    // cannot call into it.
    connect(m_document.data(), &StartupWindowControllerSectionBaseDocument::valueChanged, this,
            [this](const QString& key) {
                if (key == QLatin1String("thumbnail"))
                    updateLayersWithOrderInAnimation(true);
            });
    // The first picture, if there is one already, appears at once without the entrance.
    updateLayersWithOrderInAnimation(false);
}

StartupWindowControllerSectionContainerViewDocumentView::~StartupWindowControllerSectionContainerViewDocumentView()
    = default;

void StartupWindowControllerSectionContainerViewDocumentView::updateLayersWithOrderInAnimation(bool animate)
{
    const QImage thumbnail = m_document->thumbnailImage();
    // A dropped thumbnail keeps the old picture until a new one arrives.
    if (!thumbnail.isNull() && thumbnail.cacheKey() != m_thumbnail.cacheKey()) {
        m_thumbnail = thumbnail;
        if (animate) {
            // Starting a running animation does nothing, so it is stopped first to begin again
            // from 0.
            m_orderIn->stop();
            m_orderIn->start();
        }
    }
    update();
}

// Empty without a picture, which also keeps such a tile from reacting to hover or press. The
// logical size is used, so a high-density thumbnail is not taken for a larger one.
QRectF StartupWindowControllerSectionContainerViewDocumentView::rectForImage() const
{
    if (m_thumbnail.isNull())
        return {};
    return G::rectForImage(size(), m_thumbnail.deviceIndependentSize());
}

void StartupWindowControllerSectionContainerViewDocumentView::paintEvent(QPaintEvent*)
{
    if (m_thumbnail.isNull())
        return;
    const QRectF card = rectForImage();
    if (card.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An animation that is not running counts as finished, otherwise a picture set without one
    // would stay invisible.
    const double order = m_orderIn->state() == QAbstractAnimation::Running ? m_orderIn->currentValue().toDouble() : 1.0;
    // Halfway, order is 0.5: the eased progress is 0.875, the scale about 0.98 and the opacity
    // about 0.67. Full opacity comes at three quarters of the time.
    const double orderScale = 0.85 + 0.15 * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(order);
    const double opacity = std::min(1.0, order / 0.75);
    const double press = m_press->currentValue().isValid() ? m_press->currentValue().toDouble() : 1.0;
    // The card scales about the middle of its bottom edge.
    painter.translate(card.center().x(), height());
    painter.scale(orderScale * press, orderScale * press);
    painter.translate(-card.center().x(), -height());
    painter.setOpacity(opacity);

    const bool light
        = ECAppearanceHelper::sharedAppearanceHelper()->generalTint() == ECAppearanceHelper::GeneralTintLight;
    // A soft shadow: offset 3 to the right, blur about 6.
    const double shadowAlpha = light ? 0.15 : 0.45;
    // Six translucent layers, widest first, pile up towards the card and so imitate a blur. The
    // widest reaches 3 beyond the card on each side before the offset.
    for (int i = 6; i >= 1; --i) {
        QColor c(0, 0, 0, int(255 * shadowAlpha / 6.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawRoundedRect(card.translated(3, 0).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5), i * 0.5, i * 0.5);
    }
    // A backing that shows through the transparent parts of a picture.
    painter.fillRect(card, light ? QColor(255, 255, 255) : QColor(128, 128, 128));

    painter.save();
    // The hover zoom enlarges the picture within a fixed card: at 1.1 a card 200 wide gets a
    // picture 220 wide, with 10 cut off at either side.
    painter.setClipRect(card);
    const double hover = m_hover->currentValue().isValid() ? m_hover->currentValue().toDouble() : 1.0;
    painter.translate(card.center());
    painter.scale(hover, hover);
    painter.translate(-card.center());
    painter.drawImage(card, m_thumbnail);
    painter.restore();

    if (m_showsProgress) {
        // Loaded at the first use and shared by all tiles.
        static QSvgRenderer renderer(QStringLiteral(":/images/ProgressIndicator.svg"));
        const double scale = devicePixelRatioF();
        QImage mark(int(24 * scale), int(24 * scale), QImage::Format_ARGB32_Premultiplied);
        mark.fill(Qt::transparent);
        {
            QPainter p(&mark);
            renderer.render(&p);
        }
        mark = ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(mark);
        // Set only now, so that the mark was rendered over its full pixel size, 48 by 48 at scale
        // 2, and is then drawn as 24 by 24.
        mark.setDevicePixelRatio(scale);
        const QRectF where(card.center() - QPointF(12, 12), QSizeF(24, 24));
        painter.setOpacity(opacity * m_progressFade->currentValue().toDouble());
        // A halo that keeps the mark readable on any picture.
        painter.setPen(Qt::NoPen);
        painter.setBrush(light ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 120));
        painter.drawEllipse(where.adjusted(-2, -2, 2, 2));
        painter.drawImage(where, mark);
    }
}

// Starts the zoom only when the pointer crosses the card's edge, not on every move. The card is
// first cut to the bounds of the tile's visible part, as scrolling may hide some of it.
void StartupWindowControllerSectionContainerViewDocumentView::checkMouseInsideImageRect(const QPointF& position,
                                                                                        bool inside)
{
    const QRectF card = rectForImage().intersected(QRectF(visibleRegion().boundingRect()));
    const bool now = inside && !card.isEmpty() && card.contains(position);
    if (now == m_mouseIsInsideImageRect)
        return;
    m_mouseIsInsideImageRect = now;
    const double current = m_hover->currentValue().isValid() ? m_hover->currentValue().toDouble() : 1.0;
    m_hover->stop();
    // Begins at the present scale, so leaving midway, say at 1.06, shrinks from there without a
    // jump.
    m_hover->setStartValue(current);
    m_hover->setEndValue(now ? 1.1 : 1.0);
    m_hover->start();
}

void StartupWindowControllerSectionContainerViewDocumentView::enterEvent(QEnterEvent* event)
{
    m_mouseIsInside = true;
    checkMouseInsideImageRect(event->position(), true);
}

void StartupWindowControllerSectionContainerViewDocumentView::leaveEvent(QEvent*)
{
    checkMouseInsideImageRect(QPointF(), false);
    m_mouseIsInside = false;
}

void StartupWindowControllerSectionContainerViewDocumentView::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the tile keeps receiving moves from outside its bounds, so the
    // position is tested.
    checkMouseInsideImageRect(event->position(), rect().contains(event->position().toPoint()));
}

void StartupWindowControllerSectionContainerViewDocumentView::mousePressEvent(QMouseEvent* event)
{
    // While the progress mark shows, a document is still opening, and refusing the press prevents
    // a second opening.
    if (event->button() != Qt::LeftButton || m_mouseDownInside || m_showsProgress)
        return;
    if (!rectForImage().contains(event->position()))
        return;
    m_mouseDownInside = true;
    m_press->stop();
    m_press->setStartValue(1.0);
    m_press->setEndValue(0.95);
    m_press->setDuration(175);
    m_press->setEasingCurve(QEasingCurve::InOutQuad);
    m_press->start();
}

// Returns the card to full size from wherever the press animation has got to, after a cancelled
// click as well as after an opening.
void StartupWindowControllerSectionContainerViewDocumentView::springBack()
{
    const double current = m_press->currentValue().isValid() ? m_press->currentValue().toDouble() : 0.95;
    m_press->stop();
    m_press->setStartValue(current);
    m_press->setEndValue(1.0);
    m_press->setDuration(300);
    m_press->start();
}

// Only a release over the card opens the document; dragging off it first cancels the click.
void StartupWindowControllerSectionContainerViewDocumentView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseDownInside)
        return;
    m_mouseDownInside = false;
    if (!rectForImage().contains(event->position())) {
        springBack();
        return;
    }
    // Before the opening: if the handler ran at once and the mark were shown afterwards, it would
    // stay and block later presses.
    showProgressIndicator();
    QPointer<StartupWindowControllerSectionContainerViewDocumentView> self(this);
    // The item may finish at once or later; the tile may be gone by then.
    StartupWindowDocumentPointer document = m_document;
    // The handler holds a guarded pointer, which turns null when the tile is destroyed.
    document->openWithCompletionHandler([self] {
        if (!self)
            return;
        self->springBack();
        self->hideProgressIndicator();
    });
}

void StartupWindowControllerSectionContainerViewDocumentView::showProgressIndicator()
{
    if (m_showsProgress)
        return;
    m_showsProgress = true;
    m_progressFade->start();
    update();
}

// Disappears at once, without fading out, and lets the tile accept presses again.
void StartupWindowControllerSectionContainerViewDocumentView::hideProgressIndicator()
{
    m_showsProgress = false;
    m_progressFade->stop();
    update();
}

void StartupWindowControllerSectionContainerViewDocumentView::contextMenuEvent(QContextMenuEvent* event)
{
    // Requests from the keyboard are ignored, as they do not point at a tile.
    if (event->reason() != QContextMenuEvent::Mouse)
        return;
    QMenu* menu = m_document->contextualMenu(this);
    if (!menu)
        return;
    // popup returns immediately, so the menu has to delete itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
