// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewColorView.h"

#include "controls/BaseFloatingWidget.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustView.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "platform/toolkit/Popover.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

// Paints one colour of the grid as a clickable swatch, tells the grid when the mouse is over it
// and edits the colour through a picker. A click gives the picker a handle holding the colour;
// each change to that handle comes back through the delegate call, is written into the swatch's
// colour and then passed to the grid for the styles sharing it. The colour's change signal in turn
// repaints the swatch. Opening the picker suspends the colour clean-up and closing it resumes it,
// so the two calls must stay paired.
ObjectsContainerColorsAdjustViewColorView::ObjectsContainerColorsAdjustViewColorView(
    const QRect& frame, ECColor* andColor, ObjectsContainerColorsAdjustView* andObjectsContainerColorsAdjustView)
    : QWidget(andObjectsContainerColorsAdjustView)
    , m_objectsContainerColorsAdjustView(andObjectsContainerColorsAdjustView)
{
    setGeometry(frame);
    setCursor(Qt::PointingHandCursor);
    setColor(andColor);
}

ObjectsContainerColorsAdjustViewColorView::~ObjectsContainerColorsAdjustViewColorView()
{
    disconnect(m_colorConnection);
    // A swatch going while its picker is open (a rebuild) closes the picker, which ends the
    // picker's undo group and lets the colours container clean up again.
    closeColorPickerWidget();
    // Catches a suspension that closing the picker did not end, for example when no open picker
    // was found. Without it the container's suspend count would stay raised.
    if (m_suspendedCleaningUp) {
        m_suspendedCleaningUp = false;
        if (m_suspendedColorsContainer)
            m_suspendedColorsContainer->resumeCleaningUpColorsAndCleanUpIfSuspendCountIsZero(false);
    }
}

void ObjectsContainerColorsAdjustViewColorView::setColor(ECColor* color)
{
    // Setting the same colour again keeps the existing connection. Null is allowed and leaves the
    // swatch unconnected with an empty tooltip.
    if (color == m_color)
        return;
    disconnect(m_colorConnection);
    m_color = color;
    if (color)
        m_colorConnection
            = connect(color, &ECColor::valueChanged, this, &ObjectsContainerColorsAdjustViewColorView::colorDidChange);
    setToolTip(color ? color->userColorDescription() : QString());
    update();
}

void ObjectsContainerColorsAdjustViewColorView::colorDidChange(const QString& key)
{
    // The signal names the property that changed: the hash stands for the look, the description
    // for the tooltip. Other keys are ignored.
    if (key == QLatin1String("colorHash"))
        update();
    else if (key == QLatin1String("userColorDescription"))
        setToolTip(m_color ? m_color->userColorDescription() : QString());
}

ColorPickerWidget* ObjectsContainerColorsAdjustViewColorView::colorPickerWidget() const
{
    // A picker that has closed but still exists counts as none.
    return m_colorPickerWidget && m_colorPickerWidget->isOpen() ? m_colorPickerWidget.data() : nullptr;
}

void ObjectsContainerColorsAdjustViewColorView::closeColorPickerWidget()
{
    if (ColorPickerWidget* widget = colorPickerWidget())
        widget->close();
}

void ObjectsContainerColorsAdjustViewColorView::mouseDown()
{
    // Must be read before the line that closes every open widget, or it would be false each time.
    // A second click on the same swatch thus only closes its picker.
    const bool wasOpen = BaseFloatingWidget::isAnyWidgetVisibleWithOpenerInformation(this);
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    if (wasOpen || !m_color)
        return;

    // The picker edits a free copy; each change is written into the document colour.
    auto* handle = new ECColorHandle(nullptr, nullptr, nullptr);
    handle->setColor(m_color);
    // A shadow's colour of its own is no document colour: its edits go to the artboard's
    // history all the same.
    ECColorsContainer* colors = colorPickerColorsContainerForFreeHandle(nullptr);
    // The colour's own undo manager comes first, then that of the container found above, and null
    // if there is neither.
    handle->setLatestUndoManager(m_color->undoManager() ? m_color->undoManager()
                                     : colors           ? colors->undoManager()
                                                        : nullptr);
    handle->setDelegate(this);

    auto* widget = BaseFloatingWidget::create<ColorPickerWidget>(handle, static_cast<ColorPickerDelegate*>(this));
    handle->setParent(widget); // goes with the popover
    widget->setRetainsDelegate(true);
    widget->setDelegate(this);
    // This is what the check at the top looks for on the next click.
    widget->setOpenerInformation(this);
    // Both members are set before the picker is shown: the change callback drops any handle other
    // than this one, and the close callback compares its sender with the widget.
    m_colorHandle = handle;
    m_colorPickerWidget = widget;
    if (QWidget* grid = m_objectsContainerColorsAdjustView.data())
        widget->showWithRect(pickerAnchorRect(), grid, Popover::MinXEdge);
    else
        widget->showAttachedToView(this, QSize(0, 0), Popover::MinXEdge);
    if (!widget->isOpen()) {
        // Not shown (the swatch is not on screen): nobody else would release it.
        m_colorPickerWidget = nullptr;
        widget->deleteLater();
    }
}

void ObjectsContainerColorsAdjustViewColorView::widgetWillOpen(QObject*)
{
    // While the picker is open, colours that no object uses any more stay (the user may
    // pick one of them again).
    ECColorsContainer* container = m_color ? m_color->colorsContainer() : nullptr;
    // At most one suspension is held per swatch. A colour outside any container has nothing to
    // suspend.
    if (!container || m_suspendedCleaningUp)
        return;
    container->suspendCleaningUpColors();
    // Remembered so that the resume reaches the container that was suspended, even if the swatch's
    // colour has changed by then.
    m_suspendedColorsContainer = container;
    m_suspendedCleaningUp = true;
}

void ObjectsContainerColorsAdjustViewColorView::widgetDidClose(QObject* widget)
{
    // A late close from an earlier picker must not clear the pointer to a newer one.
    if (widget && widget == m_colorPickerWidget)
        m_colorPickerWidget = nullptr;
    if (m_suspendedCleaningUp) {
        // Cleared before the resume, so that a nested close caused by the clean-up cannot resume a
        // second time.
        m_suspendedCleaningUp = false;
        if (m_suspendedColorsContainer)
            m_suspendedColorsContainer->resumeCleaningUpColorsAndCleanUpIfSuspendCountIsZero(false);
        m_suspendedColorsContainer = nullptr;
    }
}

void ObjectsContainerColorsAdjustViewColorView::colorInColorHandleDidChange(ECColorHandle* handle)
{
    // Changes from a handle of an earlier picker are ignored.
    if (!handle || handle != m_colorHandle || !m_color)
        return;
    const ECColor* picked = handle->color();
    if (!picked)
        return;
    m_color->setR(picked->r(), picked->g(), picked->b(), picked->a(), handle);
    // The grid finds the styles by the colour object, not by its value, so the lookup still works
    // after the value was changed above.
    if (m_objectsContainerColorsAdjustView)
        m_objectsContainerColorsAdjustView->writeColorToEffectFilters(m_color, picked->platformColor());
}

ECColorsContainer* ObjectsContainerColorsAdjustViewColorView::colorPickerColorsContainerForFreeHandle(ColorPickerView*)
{
    // A colour made by the grid for a style has no container of its own and falls back to the
    // grid's. The picker view argument is not used, so null will do.
    if (m_color && m_color->colorsContainer())
        return m_color->colorsContainer();
    return m_objectsContainerColorsAdjustView ? m_objectsContainerColorsAdjustView->colorsContainer() : nullptr;
}

QRect ObjectsContainerColorsAdjustViewColorView::pickerAnchorRect() const
{
    // The whole grid is the anchor, in the grid's own coordinates, so the picker's place does not
    // depend on which swatch was clicked.
    const QWidget* grid = m_objectsContainerColorsAdjustView.data();
    return grid ? grid->rect() : rect();
}

void ObjectsContainerColorsAdjustViewColorView::mouseEntered()
{
    // Both Qt's enter event and the tracking check can report the same entry; the flag lets the
    // grid hear of it once and pairs each add with one remove.
    if (m_hovered)
        return;
    m_hovered = true;
    if (m_objectsContainerColorsAdjustView)
        m_objectsContainerColorsAdjustView->addCurrentlyHoveredColorView(this);
}

void ObjectsContainerColorsAdjustViewColorView::mouseExited()
{
    if (!m_hovered)
        return;
    m_hovered = false;
    if (m_objectsContainerColorsAdjustView)
        m_objectsContainerColorsAdjustView->removeCurrentlyHoveredColorView(this);
}

void ObjectsContainerColorsAdjustViewColorView::updateTrackingAreas()
{
    if (!isVisible()) {
        mouseExited();
        return;
    }
    const QPoint global = QCursor::pos();
    // The position alone is not enough, since another widget may cover the swatch; the second test
    // demands that the swatch itself is topmost there. In a 40 by 40 swatch, local point (39, 39)
    // is inside and (40, 40) is not.
    const bool inside = rect().contains(mapFromGlobal(global)) && QApplication::widgetAt(global) == this;
    if (inside)
        mouseEntered();
    else
        mouseExited();
}

void ObjectsContainerColorsAdjustViewColorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ECColor::drawColorIndicatorOfColor(m_color, &painter, QRectF(rect()), true, false);
}

void ObjectsContainerColorsAdjustViewColorView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class leaves the press unaccepted, so other buttons reach the parent.
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    mouseDown();
}

void ObjectsContainerColorsAdjustViewColorView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void ObjectsContainerColorsAdjustViewColorView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

void ObjectsContainerColorsAdjustViewColorView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The swatch may have slid under or away from a resting mouse. Moves while hidden can be
    // skipped because showing it checks again.
    if (isVisible())
        updateTrackingAreas();
}

void ObjectsContainerColorsAdjustViewColorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        updateTrackingAreas();
}

void ObjectsContainerColorsAdjustViewColorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTrackingAreas();
}

void ObjectsContainerColorsAdjustViewColorView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Ends the hover without waiting for a leave event, so the grid does not go on counting a
    // hidden swatch as hovered.
    mouseExited();
}
