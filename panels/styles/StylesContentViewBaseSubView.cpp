// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/StylesContentViewBaseSubView.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/KTGeometryHelper.h"
#include "panels/styles/StylesContentView.h"
#include "panels/styles/StylesContentViewBaseSubViewTitleButton.h"
#include "panels/styles/StylesPanelImages.h"
#include "platform/toolkit/WindowState.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

// Draws and runs one card of the styles panel: a title band with buttons, an optional warning and
// a property editor below them. Key changes are handled only between startObservingOwnKeys and
// teardown. Heights travel upwards: the card adds up its parts and tells the panel when they
// change, and a new size comes back through resizeEvent to layoutSubviews. While its title is
// dragged the card moves itself and asks the panel to reorder; on release the panel puts it into
// its place.
StylesContentViewBaseSubView::StylesContentViewBaseSubView(const QRect& frame, StylesContentView* stylesContentView,
                                                           QWidget* parent)
    : QWidget(parent)
    , m_stylesContentView(stylesContentView)
{
    setGeometry(frame);
    // Without tracking, Qt sends moves only while a button is down, and the title highlight would
    // not follow the pointer.
    setMouseTracking(true);
    createSubViews();
    m_tintConnection = connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged,
                               this, [this] { update(); });
}

StylesContentViewBaseSubView::~StylesContentViewBaseSubView() { teardown(); }

void StylesContentViewBaseSubView::createSubViews()
{
    m_propertyEditorView = new PropertyEditorView(
        nullptr, {}, {}, m_stylesContentView ? m_stylesContentView->measurementUnitManager() : nullptr, this);
    // A provisional place; layoutSubviews moves the editor below the title band and the warning.
    m_propertyEditorView->setGeometry(LeftMargin, 0, std::max(0, width() - LeftMargin), height());
    m_propertyEditorView->setLeftAndRightSpacing(16);
    m_propertyEditorView->setTopSpacing(8);
    m_propertyEditorView->setBottomSpacing(12);
    // Through this link the editor reports that its height changes, which restacks the cards.
    // teardown cuts it again.
    m_propertyEditorView->setDelegate(this);

    m_invalidWarningLabel = new QLabel(this);
    m_invalidWarningLabel->setGeometry(0, 0, 0, 0);
    m_invalidWarningLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_invalidWarningLabel->setWordWrap(true);
    m_invalidWarningLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = m_invalidWarningLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(220, 30, 30));
    m_invalidWarningLabel->setPalette(palette);
    m_invalidWarningLabel->setAutoFillBackground(false);
    // Hides the label when there is no warning, so that it adds nothing to the card's height.
    updateWarningLabel();
}

void StylesContentViewBaseSubView::startObservingOwnKeys()
{
    if (m_observersAdded)
        return;
    // Must be set before the calls below, which return at once while it is false. The warning
    // needs no call here, as createSubViews has already filled its label.
    m_observersAdded = true;
    // Initial values: each handler runs once now.
    didChangeValueForKey(QStringLiteral("titleButtons"));
    didChangeValueForKey(QStringLiteral("icon"));
    didChangeValueForKey(QStringLiteral("title"));
}

void StylesContentViewBaseSubView::teardown()
{
    if (m_tornDown)
        return;
    // Set first, so a second call, such as the one from the destructor after an earlier teardown,
    // does nothing.
    m_tornDown = true;
    m_observersAdded = false;
    disconnect(m_tintConnection);
    // The buttons are hidden and forgotten but not deleted here.
    for (StylesContentViewBaseSubViewTitleButton* button : std::as_const(m_currentTitleButtons))
        button->hide();
    m_currentTitleButtons.clear();
    // From here on the height reports and the drag calls that go to the panel are skipped.
    m_stylesContentView = nullptr;
    if (m_propertyEditorView) {
        // Detached before its own teardown, so nothing the editor reports while closing down
        // reaches this card.
        m_propertyEditorView->setDelegate(nullptr);
        m_propertyEditorView->teardown();
    }
}

void StylesContentViewBaseSubView::didChangeValueForKey(const QString& key)
{
    if (!m_observersAdded)
        return;
    if (key == QLatin1String("titleButtons")) {
        updateTitleButtons();
    } else if (key == QLatin1String("icon") || key == QLatin1String("title")) {
        update();
        layoutSubviews();
    } else if (key == QLatin1String("invalidWarningString")) {
        update();
        // The label comes first, because the height reported next is measured from its new text
        // and visibility.
        updateWarningLabel();
        noteHeightDidChange();
        layoutSubviews();
    }
}

int StylesContentViewBaseSubView::warningHeightForWidth(double width) const
{
    // isHidden looks at the label's own state and not at its parents, so a card that is not on
    // screen yet still counts its warning.
    if (!m_invalidWarningLabel || m_invalidWarningLabel->isHidden())
        return 0;
    const int labelWidth = std::max(1, int(width) - 16 - LeftMargin);
    // The extra 8 points are a gap below the text, and layoutSubviews takes them off again: a text
    // 32 high reserves 40, and the label itself gets 32.
    return int(m_invalidWarningLabel->heightForWidth(labelWidth) + 8);
}

int StylesContentViewBaseSubView::requiredHeightForWidth(double width) const
{
    // The editor is measured at the same width that layoutSubviews gives it; if the two differ,
    // its rows no longer fit the height.
    const int editorHeight
        = m_propertyEditorView ? m_propertyEditorView->requiredHeightForWidth(width - LeftMargin) : 0;
    return TitleHeight + editorHeight + warningHeightForWidth(width);
}

void StylesContentViewBaseSubView::frameDidChange() { layoutSubviews(); }

void StylesContentViewBaseSubView::layoutSubviews()
{
    layoutTitleButtons();
    const int w = width();
    const int warningHeight = warningHeightForWidth(w);
    // The editor takes whatever height is left. A card lower than its title and warning together
    // gives it 0 and not a negative height.
    if (m_propertyEditorView)
        m_propertyEditorView->setGeometry(LeftMargin, TitleHeight + warningHeight, std::max(0, w - LeftMargin),
                                          std::max(0, height() - warningHeight - TitleHeight));
    if (m_invalidWarningLabel && !m_invalidWarningLabel->isHidden())
        m_invalidWarningLabel->setGeometry(LeftMargin + 8, 28, std::max(0, w - 16 - LeftMargin),
                                           std::max(0, warningHeight - 8));
}

void StylesContentViewBaseSubView::noteHeightDidChange()
{
    // The card does not resize itself; it only tells the panel that the needed height may be
    // different.
    if (m_stylesContentView)
        m_stylesContentView->didChangeValueForKey(QStringLiteral("requiredSizeForCompleteContentForWidthAnimated"));
}

void StylesContentViewBaseSubView::updateShadow()
{
    if (!m_isCurrentlyMovingByUser) {
        // The widget owns its effect, so setting null also deletes the shadow of the drag.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    const int tint = ECAppearanceHelper::sharedAppearanceHelper()->generalTint();
    if (tint == 2)
        shadow->setColor(QColor(0, 0, 0, 77));
    else if (tint == 1)
        shadow->setColor(Qt::black);
    else
        shadow->setColor(QColor(0, 0, 0, 85));
    setGraphicsEffect(shadow);
}

void StylesContentViewBaseSubView::updateWarningLabel()
{
    if (!m_invalidWarningLabel)
        return;
    const QString warning = invalidWarningString();
    if (warning.isEmpty()) {
        m_invalidWarningLabel->hide();
    } else {
        m_invalidWarningLabel->setText(warning);
        m_invalidWarningLabel->setVisible(true);
    }
}

void StylesContentViewBaseSubView::updateTitleButtons()
{
    const QList<StylesContentViewBaseSubViewTitleButton*> wanted = titleButtons();
    for (StylesContentViewBaseSubViewTitleButton* button : wanted) {
        // Only a button that is not shown yet gets a new effect. Replacing the effect of a shown
        // one would delete it together with any fade running on it.
        if (!m_currentTitleButtons.contains(button)) {
            m_currentTitleButtons.append(button);
            button->setParent(this);
            button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
            button->show();
        }
    }
    // A copy, because the loop removes entries from the member list.
    const QList<StylesContentViewBaseSubViewTitleButton*> shown = m_currentTitleButtons;
    for (StylesContentViewBaseSubViewTitleButton* button : shown) {
        if (!wanted.contains(button)) {
            m_currentTitleButtons.removeAll(button);
            button->hide();
        }
    }
    // Keep the list in the wanted order: the first listed sits at the right end.
    std::sort(m_currentTitleButtons.begin(), m_currentTitleButtons.end(),
              [&wanted](auto* a, auto* b) { return wanted.indexOf(a) < wanted.indexOf(b); });
    layoutTitleButtons();
    // Applied directly, so a new button appears with the right opacity and does not fade to it.
    updateTitleButtonsOpacitiesAnimated(false);
}

void StylesContentViewBaseSubView::layoutTitleButtons()
{
    // Runs from right to left, 16 points wide with gaps of 4: in a card 300 wide the first button
    // covers 268 to 284 and the second 248 to 264.
    int x0 = int(width() - 16);
    for (StylesContentViewBaseSubViewTitleButton* button : std::as_const(m_currentTitleButtons)) {
        button->setGeometry(x0 - 16, 2, 16, 20);
        x0 -= 20;
    }
}

double StylesContentViewBaseSubView::titleButtonOpacity(StylesContentViewBaseSubViewTitleButton* button) const
{
    // A null button, or one without an opacity effect, counts as fully opaque.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button ? button->graphicsEffect() : nullptr);
    return effect ? effect->opacity() : 1.0;
}

void StylesContentViewBaseSubView::updateTitleButtonsOpacitiesAnimated(bool animated)
{
    const double opacity = m_mouseIsInsideTitle ? 1.0 : 0.25;
    for (StylesContentViewBaseSubViewTitleButton* button : std::as_const(m_currentTitleButtons)) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
        if (!effect)
            continue;
        if (animated && ECPreferenceController::animateGUI()) {
            // Owned by the effect, so it goes when the effect does. With no start value it begins
            // at the present opacity, so a pointer that leaves early fades the button back from
            // where it was.
            auto* animation = new QPropertyAnimation(effect, "opacity", effect);
            animation->setDuration(250);
            animation->setEndValue(opacity);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            effect->setOpacity(opacity);
        }
    }
}

void StylesContentViewBaseSubView::setMouseIsInsideTitle(bool inside)
{
    // Each mouse move over the card ends up here; without this test every one of them would start
    // new fades.
    if (inside == m_mouseIsInsideTitle)
        return;
    m_mouseIsInsideTitle = inside;
    update();
    updateTitleButtonsOpacitiesAnimated(true);
}

void StylesContentViewBaseSubView::valueInPropertyEditorViewDidChange(PropertyEditorView*, const QString&) { }

void StylesContentViewBaseSubView::frameOfPropertyEditorViewNeedsToChange(PropertyEditorView*, bool animated)
{
    // The editor's height decides the card's: the panel restacks the cards.
    if (m_stylesContentView)
        m_stylesContentView->alignSubViewsAnimated(animated, false);
}

void StylesContentViewBaseSubView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

bool StylesContentViewBaseSubView::event(QEvent* event)
{
    if (isWindowActiveStateChange(event))
        update();
    return QWidget::event(event);
}

void StylesContentViewBaseSubView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setMouseIsInsideTitle(titleRectWithoutMargins().contains(event->position().toPoint()));
}

void StylesContentViewBaseSubView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setMouseIsInsideTitle(false);
}

void StylesContentViewBaseSubView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Dragging may start anywhere in titleRect, while the highlight tests titleRectWithoutMargins.
    m_mouseIsDownInTitle = titleRect().contains(event->position().toPoint());
    // Kept in the card's own coordinates, as the distance from its top edge to the grabbed point.
    m_mouseDownPoint = event->position();
    event->accept();
}

void StylesContentViewBaseSubView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        setMouseIsInsideTitle(titleRectWithoutMargins().contains(event->position().toPoint()));
        return;
    }
    if (!m_mouseIsDownInTitle)
        return;
    QWidget* superview = parentWidget();
    if (!superview)
        return;
    // The first move with the button down starts the drag, with no minimum distance. A click
    // without a move leaves the flag false, and the release then realigns nothing.
    if (!m_isCurrentlyMovingByUser) {
        m_isCurrentlyMovingByUser = true;
        update();
        updateShadow();
    }
    const QPointF pointer = mapToParent(event->position());
    // Keeps the grabbed point under the pointer: taken 10 below the top edge, with the pointer at
    // 95 in the container, the card goes to 85.
    double top = pointer.y() - m_mouseDownPoint.y();
    top = std::min(top, double(superview->height() - TitleHeight));
    // Applied after the upper limit, so a container lower than the title gives 0 and not a
    // negative position.
    top = std::max(top, 0.0);
    move(x(), int(top));
    if (m_stylesContentView) {
        m_stylesContentView->orderStylesContentViewSubViewToFront(this);
        // The pointer decides the new order, not the card's top edge, which the limits above may
        // have held back.
        m_stylesContentView->adjustFilterAndDistorterOrderForCurrentlyMovingSubView(this, int(pointer.y()));
    }
}

void StylesContentViewBaseSubView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_isCurrentlyMovingByUser) {
        // Cleared before the panel aligns the cards, so that the card already counts as released
        // during that call.
        m_isCurrentlyMovingByUser = false;
        if (m_stylesContentView)
            m_stylesContentView->alignSubViewsAnimated(true, false);
        update();
        updateShadow();
    }
    m_mouseIsDownInTitle = false;
    m_mouseDownPoint = QPointF();
}

void StylesContentViewBaseSubView::paintEvent(QPaintEvent*)
{
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    const QRectF B = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(B, appearance->opaqueBackgroundColorForControls(active));

    // The band starts with a round cap 12 pt in and runs out past the right edge.
    const QRectF band(B.x() + 12, B.y(), B.width() + 24, TitleHeight);
    QPainterPath bandPath;
    bandPath.addRoundedRect(band, 12, 12);
    QColor titleColor = appearance->vibrantLabelColor();
    painter.save();
    // Keeps the gradients inside the rounded band; the restore below lifts the clip again before
    // the text and icon are drawn.
    painter.setClipPath(bandPath);
    if (m_isCurrentlyMovingByUser || m_mouseIsInsideTitle) {
        // Dragging wins over hovering: full strength against 0.65, and only dragging changes the
        // title's colour.
        appearance->drawSelectionGradientInRect(&painter, band, m_isCurrentlyMovingByUser ? 1.0 : 0.65, active);
        if (m_isCurrentlyMovingByUser)
            titleColor = appearance->labelColorOnSelection(active);
    } else {
        appearance->drawOpaqueHeaderGradientInRect(&painter, band, active);
    }
    painter.restore();

    const QRect title = titleRect();
    QFont font = this->font();
    font.setPointSizeF(13);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(titleColor);
    // Of the 72 points taken off, 20 are on the left for the 16 point icon and 52 on the right for
    // the title buttons.
    const QRect textRect(title.x() + 20, title.y() + 3, std::max(0, title.width() - 72), title.height() - 6);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(this->title(), Qt::ElideMiddle, textRect.width()));

    const QImage iconImage = icon();
    if (!iconImage.isNull()) {
        // Only template images take the tint; other icons keep their own colours.
        const QImage tinted = StylesPanelImages::isTemplateImage(iconImage)
            ? appearance->tintPlatformImageAccordingToGeneralTint(iconImage)
            : iconImage;
        const QSizeF size = QSizeF(tinted.size()) / tinted.devicePixelRatio();
        painter.drawImage(KTGeometryHelper::fittedRectInBounds(QRectF(title.x(), title.y(), 16, 24), size), tinted);
    }

    // The connector: a dot and a line down the left margin.
    const bool isFirst = m_stylesContentView && m_stylesContentView->isFirstSubView(this);
    // Without a panel both flags are false and the card is drawn like one in the middle. They are
    // read on each paint, so a card needs a repaint when its place in the stack changes.
    const bool isLast = m_stylesContentView && m_stylesContentView->isLastSubView(this);
    QPainterPath connector;
    connector.addEllipse(QRectF(B.x() + 20, 7, 10, 10));
    // The first card's line starts at 12, the centre of the dot, so nothing sticks out above it.
    // Other cards start at 0 to meet the line of the card above.
    const double lineTop = isFirst ? 12 : 0;
    connector.addRect(QRectF(B.x() + 24, lineTop, 2, B.height() - lineTop));
    // The line runs through the dot; with the default odd-even rule their overlap would stay
    // empty.
    connector.setFillRule(Qt::WindingFill);
    QColor line = appearance->lineArtworkColor();
    line.setAlphaF(0.75);
    painter.setPen(Qt::NoPen);
    if (isLast) {
        QColor clear = line;
        clear.setAlphaF(0);
        // Fades out towards the bottom edge.
        QLinearGradient gradient(B.topLeft(), B.bottomLeft());
        gradient.setColorAt(0, line);
        gradient.setColorAt(1, clear);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(line);
    }
    painter.drawPath(connector);
}
