// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ButtonBarItemView.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/foundation/Selector.h"
#include "platform/toolkit/WindowState.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// Draws one item and turns clicks on it into the item's actions. The bar sets the condensed flag,
// asks for the required width, sets the geometry and calls alignContent, which takes in the item's
// custom view as a child. hasTitleShown decides for both measuring and painting whether the title
// counts, so the two agree. After teardown the item pointer is null: the width is then 0, nothing
// is painted and clicks do nothing.
ButtonBarItemView::ButtonBarItemView(const ButtonBarItemPtr& item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
{
    if (m_item) {
        // Only the enabled flag repaints by itself. Setting a title or icon on the item emits
        // nothing, so whoever does it must have the bar laid out again.
        connect(m_item.data(), &ButtonBarItem::enabledChanged, this, [this] { update(); });
        // Named for screen readers also when only its icon shows.
        setAccessibleName(m_item->title());
    }
}

ButtonBarItemView::~ButtonBarItemView() { teardown(); }

QFont ButtonBarItemView::titleFont()
{
    QFont font;
    // Measuring, painting and placing the custom view share this font; a different one in any of
    // them would cut off or misplace the title.
    font.setPixelSize(11);
    return font;
}

void ButtonBarItemView::teardown()
{
    // The custom view belongs to the item, which a later button may show again: hand it
    // back rather than let it go with this button. Unclaimed, it goes with its item.
    QWidget* custom = m_embeddedCustomView;
    // The parent is checked because another button may have taken the widget over already, in
    // which case it must be left alone.
    if (m_item && custom && custom->parentWidget() == this && !m_item->isTornDown()) {
        custom->hide();
        custom->setParent(nullptr);
        // The unique connection keeps a widget that is handed back several times from gathering
        // duplicates.
        connect(m_item.data(), &QObject::destroyed, custom, &QObject::deleteLater, Qt::UniqueConnection);
    }
    // The item may live on in the bar or elsewhere, so its signals to this view are cut before the
    // reference goes.
    if (m_item)
        m_item->disconnect(this);
    m_item.reset();
    m_embeddedCustomView = nullptr;
}

void ButtonBarItemView::setShouldShowCondensed(bool condensed)
{
    // On a narrow bar alignViews passes false and then true at each layout, so the tool tip is set
    // anew and picks up a changed title.
    if (condensed == m_condensed)
        return;
    m_condensed = condensed;
    const QString title = m_item ? m_item->title() : QString();
    setToolTip(condensed && !title.isEmpty() ? title : QString());
}

bool ButtonBarItemView::hasTitleShown() const
{
    if (!m_item || m_item->title().isEmpty())
        return false;
    // A condensed button with neither icon nor custom view keeps its title, as it would otherwise
    // be blank.
    const bool hasIconOrView = !m_item->icon().isNull() || m_item->customView();
    return !m_condensed || !hasIconOrView;
}

double ButtonBarItemView::requiredWidthForHeight(double) const
{
    if (!m_item)
        return 0;
    const bool hasIcon = !m_item->icon().isNull();
    double w = hasIcon ? m_item->icon().deviceIndependentSize().width() : 0;
    if (QWidget* custom = m_item->customView())
        w += custom->width();
    // An icon 16 wide, a title advance of 40.2 and a padding of 8 give 16 + 4 + 41 + 16 = 77,
    // which the default limits of 16 and 500 leave as it is.
    if (hasTitleShown()) {
        if (hasIcon || m_item->customView())
            w += 4;
        w += qCeil(float(QFontMetricsF(titleFont()).horizontalAdvance(m_item->title())));
    }
    w += 2 * m_item->innerLeftRightPadding();
    if (w > m_item->maxWidth())
        return m_item->maxWidth();
    if (w < m_item->minWidth())
        return m_item->minWidth();
    return w;
}

double ButtonBarItemView::drawingOpacity() const
{
    if (!m_item)
        return 1.0;
    // The factors multiply: a disabled button in an inactive window gets 0.3 * 0.6 = 0.18. The
    // pressed look needs an active window, a live target and at least one action, so a button that
    // does nothing does not react.
    double a = m_item->isEnabled() ? 1.0 : 0.3;
    const bool active = windowIsInActiveState(const_cast<ButtonBarItemView*>(this));
    const bool hasAction = !m_item->mouseUpAction().isEmpty() || !m_item->mouseDownAction().isEmpty();
    if (active && m_mouseIsDown && m_item->target() && hasAction)
        a *= 0.8;
    if (!active)
        a *= 0.6;
    return a;
}

void ButtonBarItemView::alignContent()
{
    QWidget* custom = m_item ? m_item->customView() : nullptr;
    if (m_embeddedCustomView != custom) {
        // The former widget is released only if it is still a child here; another button may have
        // claimed it since.
        if (m_embeddedCustomView && m_embeddedCustomView->parentWidget() == this)
            m_embeddedCustomView->setParent(nullptr);
        m_embeddedCustomView = custom;
        if (custom) {
            // Changing the parent hides a widget, hence the show that follows.
            custom->setParent(this);
            custom->show();
        }
    }
    if (!custom)
        return;
    QRectF frame = KTGeometryHelper::centerRect(QRectF(QPointF(0, 0), custom->size()), rect());
    // Next to a title the widget leaves the centre and starts 4 pixels after the title's advance:
    // 40 gives x = 44. Its vertical centring stays.
    if (m_item && !m_item->title().isEmpty() && !m_condensed)
        frame.moveLeft(QFontMetricsF(titleFont()).horizontalAdvance(m_item->title()) + 4);
    custom->move(qFloor(frame.x()), qFloor(frame.y()));
}

void ButtonBarItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    alignContent();
}

void ButtonBarItemView::paintEvent(QPaintEvent*)
{
    if (!m_item)
        return;
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    const double a = drawingOpacity();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    if (m_item->border() == 1 || m_item->border() == 2) {
        // The rounded clip is confined to the border fill; the restore lifts it before the icon
        // and title are drawn.
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(bounds, 6, 6);
        p.setClipPath(clip);
        if (m_item->border() == 1) {
            appearance->drawSelectionGradientInRect(&p, bounds, a, active);
        } else {
            QColor fill = appearance->opaqueBackgroundColor();
            // The opacity is multiplied into the colour's own alpha, so a fill that is already
            // translucent stays so.
            fill.setAlphaF(fill.alphaF() * a);
            p.fillRect(bounds, fill);
        }
        p.restore();
    }

    double x = int(m_item->innerLeftRightPadding());
    const QPixmap icon = m_item->icon();
    if (!icon.isNull()) {
        const QSizeF iconSize = icon.deviceIndependentSize();
        const QRect imageRect
            = KTGeometryHelper::fittedRectInBounds(QRectF(x, 0, iconSize.width(), bounds.height()), iconSize)
                  .toAlignedRect();
        const QPixmap drawn = appearance->tintPlatformImageAccordingToGeneralTint(icon);
        p.save();
        p.setOpacity(a);
        p.drawPixmap(imageRect, drawn);
        p.restore();
        // The title follows the icon (the padding is already in the icon's position).
        x = int(imageRect.x() + imageRect.width());
    }

    if (hasTitleShown()) {
        const QFont font = titleFont();
        // This gap of 4 is the one requiredWidthForHeight counted; change both together.
        const double left = icon.isNull() ? x : x + 4;
        const double textHeight = QFontMetricsF(font).height();
        const QRectF textRect(left, (bounds.height() - textHeight) / 2, bounds.width() - left, textHeight);
        QColor color
            = m_item->border() == 1 ? appearance->labelColorOnSelection(active) : appearance->vibrantLabelColor();
        color.setAlphaF(color.alphaF() * a);
        p.setFont(font);
        p.setPen(color);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_item->title());
    }
}

void ButtonBarItemView::send(const QString& action)
{
    if (m_item && m_item->target() && !action.isEmpty())
        invokeSelector(m_item->target(), action, QVariant::fromValue(static_cast<QObject*>(this)));
}

void ButtonBarItemView::mousePressEvent(QMouseEvent* event)
{
    if (!m_item || !m_item->isEnabled() || event->button() != Qt::LeftButton) {
        // Ignoring the event passes the press on to the parent widget.
        event->ignore();
        return;
    }
    if (!rect().contains(event->position().toPoint()))
        return;
    m_mouseIsDown = true;
    // The action may delete this view, so the guard is asked before the view is touched again. The
    // pressed state is set earlier so that the action can already see it.
    QPointer<ButtonBarItemView> self(this);
    send(m_item->mouseDownAction());
    if (self)
        update();
}

void ButtonBarItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_item || !m_item->isEnabled())
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // The state is read, cleared and repainted before the action goes out, because the view may be
    // gone after it. A press that ends outside the button sends nothing.
    const bool wasDown = m_mouseIsDown;
    m_mouseIsDown = false;
    update();
    if (inside && wasDown)
        send(m_item->mouseUpAction());
}
