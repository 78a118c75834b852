// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsContentViewButtonItemView.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/foundation/Selector.h"
#include "platform/toolkit/WindowState.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Paints a clickable image with a title below it and turns mouse events into an action call. The
// handlers reduce events to three flags (down, down inside, pointer inside), whose setters repaint
// only on a change, and drawButton() derives the look from those flags, the enabled flag and the
// window's active state. The static geometry functions build on one another: the title band is
// fixed at the bottom, and the image gets the space above it. A click arms on press and acts on
// release, when the target is looked up.
ToolsContentViewButtonItemView::ToolsContentViewButtonItemView(ToolsContentView* toolsContentView, QWidget* parent)
    : BaseToolsContentViewItemView(toolsContentView, parent)
{
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent()
    // could not keep the hover state current.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this,
            [this] { update(); });
}

void ToolsContentViewButtonItemView::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    // The title under the icon is painted: screen readers and a column cut short of it still
    // name the button.
    setAccessibleName(title);
    setToolTip(title);
    update();
}

void ToolsContentViewButtonItemView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ToolsContentViewButtonItemView::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    // This is the class's own flag and does not disable the QWidget, so mouse events still arrive
    // and the press and release handlers check it themselves.
    m_enabled = enabled;
    update();
}

QObject* ToolsContentViewButtonItemView::effectiveTarget() const
{
    // A provider takes precedence even when it returns nullptr; the stored target is then not used
    // as a fallback.
    if (m_targetProvider)
        return m_targetProvider();
    return m_target;
}

int ToolsContentViewButtonItemView::requiredHeightForWidth(int) const { return ButtonHeight; }

void ToolsContentViewButtonItemView::teardown()
{
    m_image = QImage();
    m_title.clear();
    m_target = nullptr;
    // Dropping the provider also releases whatever it captured. With the action empty too, a late
    // release does nothing.
    m_targetProvider = nullptr;
    m_action.clear();
    BaseToolsContentViewItemView::teardown();
}

QFont ToolsContentViewButtonItemView::titleFont()
{
    // Sizes in this interface are points of 1/72 in at 72 dpi: a 10-point title is 10 pixels.
    QFont font = QApplication::font();
    font.setPixelSize(10);
    return font;
}

QRectF ToolsContentViewButtonItemView::spaceForTitle(const QRectF& bounds)
{
    // In a view 44 high the band runs from y = 30 to y = 42, leaving 2 points free below.
    return QRectF(bounds.x(), bounds.y() + bounds.height() - 14, bounds.width(), 12);
}

QRectF ToolsContentViewButtonItemView::rectForTitle(const QRectF& bounds, const QString& title)
{
    const QRectF band = spaceForTitle(bounds);
    const QFontMetricsF metrics(titleFont());
    QSizeF size
        = metrics.boundingRect(QRectF(QPointF(0, 0), band.size()), Qt::AlignHCenter | Qt::AlignTop, title).size();
    // A title too long for the band is cut to the band's size, so the centred rectangle never
    // starts left of it. drawButton() uses this rectangle for the hover outline and paints the
    // text in the whole band.
    size = size.boundedTo(band.size());
    return QRectF(band.x() + (band.width() - size.width()) / 2, band.y(), size.width(), size.height());
}

QRectF ToolsContentViewButtonItemView::spaceForImage(const QRectF& bounds)
{
    const QRectF band = spaceForTitle(bounds);
    // For a height of 44 this is y = 2 to y = 30, ending where the title band starts.
    return QRectF(bounds.x(), bounds.y() + 2, bounds.width(), band.top() - 2 - bounds.y());
}

QRectF ToolsContentViewButtonItemView::rectForImage(const QRectF& bounds, const QSizeF& imagePointSize)
{
    const QRectF space = spaceForImage(bounds);
    // The zero-sized result makes drawButton() skip the image, and the hover outline then
    // surrounds the title alone.
    if (imagePointSize.isEmpty() || space.isEmpty())
        return QRectF(space.center(), QSizeF(0, 0));
    // The image is asked for at 1.3 times its point size, so 16 points become 20.8, and is fitted
    // into the space.
    return KTGeometryHelper::fittedRectInBounds(space, imagePointSize * 1.3);
}

QSizeF ToolsContentViewButtonItemView::pointSizeOfImage(const QImage& image)
{
    if (image.isNull())
        return {};
    return QSizeF(image.size()) / image.devicePixelRatio();
}

bool ToolsContentViewButtonItemView::drawsInActiveWindow() const
{
    return windowIsInActiveState(const_cast<ToolsContentViewButtonItemView*>(this));
}

double ToolsContentViewButtonItemView::drawingOpacity() const
{
    // The factors multiply: a disabled button in an inactive window gets 0.5 * 0.5 = 0.25.
    double opacity = m_enabled ? 1.0 : 0.5;
    if (!drawsInActiveWindow())
        opacity *= 0.5;
    return opacity;
}

void ToolsContentViewButtonItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawButton(&painter);
}

void ToolsContentViewButtonItemView::drawButton(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const QRectF imageRect = rectForImage();
    const QRectF titleRect = rectForTitle();

    if (m_mouseIsInside) {
        QColor hover = appearance->invertedOpaqueBackgroundColor();
        hover.setAlphaF(0.05f);
        const QRectF around = imageRect.united(titleRect).adjusted(-8, -2, 8, 2);
        QPainterPath path;
        path.addRoundedRect(around, 6, 6);
        painter->fillPath(path, hover);
    }

    const bool active = drawsInActiveWindow();
    double opacity = drawingOpacity();
    if (!m_image.isNull() && !imageRect.isEmpty()) {
        QImage image = m_image;
        if (m_mouseIsDownInside || !active) {
            // The tint goes onto a converted copy, so m_image stays as it was set for the next
            // paint.
            image = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter tint(&image);
            // SourceAtop keeps the image's own alpha: the fill colours the drawn pixels and leaves
            // the transparent surroundings empty.
            tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            if (m_mouseIsDownInside) {
                // The painter on the image works in points because of the device pixel ratio,
                // hence the point size and not the pixel size.
                tint.fillRect(QRectF(QPointF(0, 0), pointSizeOfImage(image)), QColor::fromRgbF(0, 0, 0, 0.3f));
            } else {
                tint.fillRect(QRectF(QPointF(0, 0), pointSizeOfImage(image)),
                              QApplication::palette().color(QPalette::Active, QPalette::Mid));
                // This comes on top of drawingOpacity(): an enabled button in an inactive window
                // ends at 0.5 * 0.7 = 0.35. The title below uses the reduced value too.
                opacity *= 0.7;
            }
        }
        painter->save();
        painter->setOpacity(opacity);
        painter->drawImage(imageRect, image);
        painter->restore();
    }

    if (!m_title.isEmpty()) {
        QColor colour = appearance->opaqueLabelColor();
        colour.setAlphaF(float(colour.alphaF() * opacity * 0.9));
        painter->setPen(colour);
        painter->setFont(titleFont());
        painter->drawText(spaceForTitle(QRectF(rect())), Qt::AlignHCenter | Qt::AlignTop, m_title);
    }
}

void ToolsContentViewButtonItemView::setMouseIsDown(bool down, bool inside)
{
    if (m_mouseIsDown == down && m_mouseIsDownInside == inside)
        return;
    m_mouseIsDown = down;
    m_mouseIsDownInside = inside;
    update();
}

void ToolsContentViewButtonItemView::setMouseIsInside(bool inside)
{
    if (m_mouseIsInside == inside)
        return;
    m_mouseIsInside = inside;
    update();
}

void ToolsContentViewButtonItemView::updateMouseIsInsideNow()
{
    // Asked of the pointer itself: a menu that grabbed the pointer leaves the enter state stale.
    setMouseIsInside(isVisible() && rect().contains(mapFromGlobal(QCursor::pos())));
}

void ToolsContentViewButtonItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The press is accepted even when disabled, so it does not travel on to the parent widget, but
    // the button is not armed.
    if (!m_enabled)
        return;
    setMouseIsDown(true, true);
}

void ToolsContentViewButtonItemView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseIsDown) {
        setMouseIsInside(rect().contains(event->position().toPoint()));
        return;
    }
    // Qt keeps sending moves to the pressed widget when the pointer leaves it. Dragging out lifts
    // the pressed look and dragging back restores it, while the button stays armed.
    setMouseIsDown(true, rect().contains(event->position().toPoint()));
}

void ToolsContentViewButtonItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_enabled || !m_mouseIsDown)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // The flags are reset before the action runs, so an action that opens a menu does not find the
    // button still marked as pressed.
    setMouseIsDown(false, false);
    setMouseIsInside(inside);
    if (!inside || m_action.isEmpty())
        return;
    QObject* target = effectiveTarget();
    if (!target)
        return;
    // The sender is wrapped as a plain QObject*, the parameter type that the panel's menu slots
    // declare.
    invokeSelector(target, m_action, QVariant::fromValue(static_cast<QObject*>(this)));
}

void ToolsContentViewButtonItemView::enterEvent(QEnterEvent* event)
{
    BaseToolsContentViewItemView::enterEvent(event);
    setMouseIsInside(true);
}

void ToolsContentViewButtonItemView::leaveEvent(QEvent* event)
{
    BaseToolsContentViewItemView::leaveEvent(event);
    setMouseIsInside(false);
}

void ToolsContentViewButtonItemView::resizeEvent(QResizeEvent* event)
{
    BaseToolsContentViewItemView::resizeEvent(event);
    // A layout change can move the edges past a resting pointer without any mouse event, so the
    // hover state is checked again.
    updateMouseIsInsideNow();
}

void ToolsContentViewButtonItemView::showEvent(QShowEvent* event)
{
    BaseToolsContentViewItemView::showEvent(event);
    updateMouseIsInsideNow();
}

bool ToolsContentViewButtonItemView::event(QEvent* event)
{
    // Opacity and tint depend on the window's active state, so a change of it needs a repaint. The
    // event still goes on to the base class.
    if (isWindowActiveStateChange(event))
        update();
    return BaseToolsContentViewItemView::event(event);
}
