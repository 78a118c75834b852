// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorWellPopover.h"

#include "controls/DocumentWindow.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/toolkit/ColorWell.h"
#include "platform/toolkit/Popover.h"
#include "platform/toolkit/PopoverWindow.h"

namespace {
// Opens a colour picker popover for a colour well and keeps the two colours in step. The toolkit
// reaches open() and close() through the callbacks set by install(). One record holds the open
// popover; being a QPointer, it empties itself when the popover is deleted. Picker changes arrive
// in colorInColorHandleDidChange(), changes made to the well in wellColorChanged(), and
// m_writingWell keeps one from setting off the other.
QPointer<ColorWellPopover>& openPopover()
{
    static QPointer<ColorWellPopover> popover;
    return popover;
}
}

void ColorWellPopover::install() { ColorWell::setPopover(&ColorWellPopover::open, &ColorWellPopover::close); }

ColorWellPopover* ColorWellPopover::current() { return openPopover(); }

ColorWell* ColorWellPopover::well() const { return m_well; }

ColorPickerWidget* ColorWellPopover::widget() const { return m_widget; }

ECColorHandle* ColorWellPopover::colorHandle() const { return m_handle; }

ECColorsContainer* ColorWellPopover::colorsContainerForWell(const ColorWell* well)
{
    // The nearest widget with the property wins, starting at the well itself. A null well passes
    // both loops and gives nullptr.
    for (const QWidget* widget = well; widget; widget = widget->parentWidget()) {
        if (auto* colors = qobject_cast<ECColorsContainer*>(widget->property("colorsContainer").value<QObject*>()))
            return colors;
    }
    // A sheet's window stands on its document window.
    for (const QObject* object = well ? well->window() : nullptr; object; object = object->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (!widget)
            continue;
        // The first document window met settles the answer, even when it has no active artboard
        // and the result is nullptr.
        if (DocumentWindow* window = DocumentWindow::of(const_cast<QWidget*>(widget->window()))) {
            ECDocumentCanvasView* canvas = window->documentCanvasView();
            ECObjectsContainer* artboard = canvas ? canvas->activeObjectsContainer() : nullptr;
            return artboard ? artboard->colorsContainer() : nullptr;
        }
    }
    return nullptr;
}

ColorWellPopover::ColorWellPopover(ColorWell* well)
    : m_well(well)
    , m_colors(colorsContainerForWell(well))
{
    // A free handle: picking writes the well, and only the well's owner writes the document.
    m_handle = new ECColorHandle(nullptr, nullptr, this);
    m_handle->color()->setFromPlatformColor(well->color());
    if (m_colors)
        m_handle->setLatestUndoManager(m_colors->undoManager());
    // Set after the starting colour, so that copying the well's colour in does not count as a pick
    // and write it back.
    m_handle->setDelegate(this);
    connect(well, &ColorWell::colorChanged, this, &ColorWellPopover::wellColorChanged);
}

void ColorWellPopover::open(ColorWell* well)
{
    if (ColorWellPopover* previous = openPopover()) {
        if (previous->m_well == well && previous->m_widget && previous->m_widget->isOpen())
            return;
        if (ColorPickerWidget* widget = previous->m_widget)
            widget->close();
    }
    auto* popover = new ColorWellPopover(well);
    auto* widget = BaseFloatingWidget::create<ColorPickerWidget>(popover->m_handle.data(),
                                                                 static_cast<ColorPickerDelegate*>(popover));
    popover->setParent(widget); // goes with the popover
    popover->m_widget = widget;
    widget->setOpenerInformation(well);
    // Recorded before showing, so that a close() for this well during the showing finds it.
    openPopover() = popover;
    QPointer<ColorWell> guard(well);
    // The well can be deleted before its popover, hence the guarded pointer.
    connect(widget->popover(), &Popover::didClose, popover, [guard] {
        if (guard && guard->isActive())
            guard->deactivate();
    });
    widget->showAttachedToView(well, QSize(0, 0), Popover::MinYEdge);
    // A well inside a popover (a preset's point): picking here keeps that popover, and the
    // well, in place.
    if (QWidget* window = widget->popover()->window())
        window->setProperty(PopoverWindow::KeepsPopoversOpenProperty, true);
    if (!widget->isOpen()) {
        // Not shown (the well is not on screen): nobody else would release it.
        openPopover() = nullptr;
        // Takes the popover object and its handle along, as that object is the widget's child.
        widget->deleteLater();
        if (guard)
            guard->deactivate();
    }
}

void ColorWellPopover::close(ColorWell* well)
{
    ColorWellPopover* popover = openPopover();
    if (!popover || popover->m_well != well)
        return;
    // Cleared before the widget closes: didClose may deactivate the well, and a nested close()
    // then finds no record and returns. With m_well null, late picker changes no longer reach the
    // well.
    openPopover() = nullptr;
    popover->m_well = nullptr;
    ColorPickerWidget* widget = popover->m_widget;
    if (widget && widget->isOpen())
        widget->close();
}

void ColorWellPopover::colorInColorHandleDidChange(ECColorHandle* handle)
{
    if (handle != m_handle || !m_well || !handle->color() || m_writingWell)
        return;
    // While this is set, wellColorChanged() ignores the signal that the write causes. That method
    // sets the same flag for the opposite direction.
    m_writingWell = true;
    m_well->setColor(handle->color()->platformColor());
    m_writingWell = false;
}

void ColorWellPopover::wellColorChanged()
{
    // Set from elsewhere (an undo under the open popover): the picker shows it.
    if (m_writingWell || !m_well || !m_handle || !m_handle->color())
        return;
    m_writingWell = true;
    m_handle->color()->setFromPlatformColor(m_well->color());
    m_writingWell = false;
}

ECColorsContainer* ColorWellPopover::colorPickerColorsContainerForFreeHandle(ColorPickerView*) { return m_colors; }
