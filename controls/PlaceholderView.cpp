// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/PlaceholderView.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/toolkit/OpacityHelper.h"

#include <QPainter>

// Shows a message centred in a widget, painted over an optional background fill. The same font()
// serves measuring and painting, so the height that requiredHeightForWidth finds goes with the
// text that paintEvent draws. The setters only schedule a repaint; they leave the geometry alone,
// so a longer message needs another centring call to get its new height.
PlaceholderView::PlaceholderView(const QRect& frame, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
{
    setGeometry(frame);
}

void PlaceholderView::setMessage(const QString& message)
{
    if (message == m_message)
        return;
    m_message = message;
    update();
}

void PlaceholderView::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

QFont PlaceholderView::font()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

int PlaceholderView::requiredHeightForWidth(int width) const
{
    return int(KTTextDrawingHelper::sizeOfString(m_message, font(), QSizeF(width, 10000)).height());
}

void PlaceholderView::centerInBounds(const QRect& bounds)
{
    // Bounds 300 wide measure the text at 268, and that width decides how many lines it wraps to
    // and so the height.
    const int width = int(bounds.width() - 32);
    const int height = requiredHeightForWidth(width);
    // Centred at its own size (never enlarged), keeping the 16-point margins.
    const QRectF fitted = KTGeometryHelper::scaledRectInBounds(bounds, QSizeF(width, height));
    // toAlignedRect rounds outwards to whole pixels, so a fractional centre does not cut off an
    // edge.
    setGeometry(fitted.toAlignedRect());
}

void PlaceholderView::centerInCurrentSuperview() { centerInBounds(parentWidget() ? parentWidget()->rect() : QRect()); }

void PlaceholderView::removePlaceholderFromSuperview()
{
    // Deletion waits for the event loop, so the view is hidden and detached first and the old
    // parent no longer counts it as a child. Callers must drop their pointer after this.
    hide();
    setParent(nullptr);
    deleteLater();
}

PlaceholderView* PlaceholderView::displayPlaceholderInViewSuperview(QWidget* view, const QString& withMessage)
{
    auto* placeholder = new PlaceholderView(QRect(0, 0, 100, 100), withMessage, view);
    // Made transparent before show(), otherwise it could flash at full opacity before the fade
    // starts.
    OpacityHelper::setAlphaValue(placeholder, 0.0);
    placeholder->show();
    OpacityHelper::animateAlphaValue(placeholder, 1.0, FadeInDurationMs);
    return placeholder;
}

void PlaceholderView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_backgroundColor.isValid())
        p.fillRect(rect(), m_backgroundColor);
    // Drawn wrapped, as it is measured.
    KTTextDrawingHelper::drawString(&p, m_message, rect(), font(),
                                    ECAppearanceHelper::sharedAppearanceHelper()->vibrantSecondaryLabelColor(),
                                    KTTextDrawingHelper::AlignCenter, KTTextDrawingHelper::WrapWord);
}
