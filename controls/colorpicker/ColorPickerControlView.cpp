// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerControlView.h"

#include "controls/colorpicker/ColorPickerWidget.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "platform/foundation/Selector.h"

#include <QMouseEvent>
#include <QPainter>

// Shows the colour of a handle and lets the user edit it in a popover. Two observations on the
// handle drive the widget: a colour change repaints it and then calls the target's selector, while
// a description change only repaints. A left click released inside toggles the popover, which gets
// the same handle, so edits made there return through the observation and not through a direct
// call. The widget is also the popover's delegate and answers whether canvas colours may be
// offered.
ColorPickerControlView::ColorPickerControlView(QWidget* parent)
    : QWidget(parent)
{
    initProperties();
}

ColorPickerControlView::ColorPickerControlView(const QRect& frame, ECColorHandle* andColorHandle, QWidget* parent)
    : QWidget(parent)
{
    initProperties();
    setGeometry(frame);
    setColorHandle(andColorHandle);
}

// Dropping the handle ends both observations before the members go, since their callbacks capture
// this.
ColorPickerControlView::~ColorPickerControlView() { setColorHandle(nullptr); }

void ColorPickerControlView::initProperties()
{
    setEnabled(true);
    m_showColorsFromCanvasIfPossible = true;
    setCursor(Qt::PointingHandCursor);
}

// The old observations are ended before the handle is replaced, so no callback for the former
// handle can reach the well afterwards. Passing the current handle again keeps the running
// observations; null leaves the well without any.
void ColorPickerControlView::setColorHandle(ECColorHandle* handle)
{
    if (handle == m_colorHandle)
        return;
    m_colorObservation.invalidate();
    m_descriptionObservation.invalidate();
    m_colorHandle = handle;
    if (!handle)
        return;
    m_colorObservation = KeyValueObservation(handle, QStringLiteral("color"),
                                             [this](const KeyValueObservation::Change&) { colorOfHandleDidChange(); });
    m_descriptionObservation = KeyValueObservation(handle, QStringLiteral("userColorDescription"),
                                                   [this](const KeyValueObservation::Change&) { update(); });
}

// paintEvent reads isEnabled(), so a switch of the enabled state needs a repaint.
void ColorPickerControlView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

// The picker argument is not used and may be null. The picker asks while building its views, so a
// later change of the flag does not alter one that is already open.
bool ColorPickerControlView::colorPickerShowColorsFromCanvasIfPossible(ColorPickerView*)
{
    return m_showColorsFromCanvasIfPossible;
}

void ColorPickerControlView::colorOfHandleDidChange()
{
    update();
    // Sent last, after the repaint is queued: the target may run any code, and no member is used
    // after it returns.
    if (m_target && !m_action.isEmpty())
        invokeSelector(m_target, m_action, QVariant::fromValue<QObject*>(this));
}

void ColorPickerControlView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ECColor* color = isEnabled() && m_colorHandle ? m_colorHandle->color() : nullptr;
    ECColor::drawColorIndicatorOfColor(color, &painter, QRectF(rect()), true, true);
}

void ColorPickerControlView::mousePressEvent(QMouseEvent* event)
{
    // Taken so that the release comes here.
    event->accept();
}

void ColorPickerControlView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled() || !m_colorHandle
        || !rect().contains(event->position().toPoint()))
        return;
    // Read before closing. After the close the answer would be false, and a click on a well with
    // an open popover would open it again instead of closing it.
    const bool wasOpen = BaseFloatingWidget::isAnyWidgetVisibleWithOpenerInformation(this);
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    if (wasOpen)
        return;
    // The cast picks the delegate base explicitly, because create() forwards its arguments and
    // would otherwise see a pointer to the well's own class.
    auto* widget
        = BaseFloatingWidget::create<ColorPickerWidget>(m_colorHandle.data(), static_cast<ColorPickerDelegate*>(this));
    // This is the information the next click looks up to find that its popover is already open.
    widget->setOpenerInformation(this);
    widget->showAttachedToView(this, QSize(0, 0), 0);
}
