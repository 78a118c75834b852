// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerWidget.h"

#include "controls/colorpicker/ColorPickerDelegate.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QEvent>
#include <QWidget>

namespace {
// Puts a ColorPickerView into a floating popover and ties its running time to the popover's. The
// constructor has the builder of the empty content view registered once per process;
// interfaceDidLoad() fills that view with the picker, and an event filter keeps the two the same
// size. start() follows the opening and stop() the closing and the destruction, so stop() can be
// called twice and must bear it.
void registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The popover's content: a view of the popover's width; its height is set when built.
    InterfaceLibrary::shared().registerBuilder(QStringLiteral("ColorPickerWidget"), [](QObject*) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("ColorPickerWidgetContentView"));
        content->resize(ColorPickerWidget::DefaultWidth, ColorPickerWidget::DefaultWidth);
        return content;
    });
}
}

ColorPickerWidget::ColorPickerWidget(ECColorHandle* colorHandle, ColorPickerDelegate* andDelegate)
    : m_colorHandle(colorHandle)
{
    registerInterface();
    setColorPickerDelegate(andDelegate);
}

ColorPickerWidget::~ColorPickerWidget()
{
    // Closed with its window without a close call: the picker still ends its group.
    if (m_colorPickerView)
        m_colorPickerView->stop();
}

ColorPickerDelegate* ColorPickerWidget::colorPickerDelegate() const { return m_colorPickerDelegate.live(); }

// Stored for a picker still to be created, and passed on at once to one that exists.
void ColorPickerWidget::setColorPickerDelegate(ColorPickerDelegate* delegate)
{
    m_colorPickerDelegate.set(delegate);
    if (m_colorPickerView)
        m_colorPickerView->setDelegate(delegate);
}

// The width is kept, and the height follows from what the picker will show at that width. Without
// a delegate the canvas colours count as shown.
void ColorPickerWidget::customizeWindowContentViewAfterCreation(QWidget* contentView)
{
    BaseFloatingWidget::customizeWindowContentViewAfterCreation(contentView);
    ColorPickerDelegate* host = colorPickerDelegate();
    const bool showColors = !host || host->colorPickerShowColorsFromCanvasIfPossible(nullptr);
    const int width = contentView->width();
    contentView->resize(width, ColorPickerView::requiredFrameHeightForWidth(width, m_colorHandle, showColors, host));
}

void ColorPickerWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    QWidget* content = contentView();
    if (!content)
        return;
    // A child of the content view, so it can go before this object; the QPointer then turns null
    // and stop() is skipped.
    m_colorPickerView = new ColorPickerView(content->rect(), m_colorHandle, colorPickerDelegate(), content);
    m_colorPickerView->show();
    content->installEventFilter(this);
}

bool ColorPickerWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed; the event still goes on to the base class.
    if (watched == contentView() && event->type() == QEvent::Resize && m_colorPickerView)
        m_colorPickerView->setGeometry(contentView()->rect());
    return BaseFloatingWidget::eventFilter(watched, event);
}

void ColorPickerWidget::widgetDidOpen()
{
    BaseFloatingWidget::widgetDidOpen();
    if (m_colorPickerView)
        m_colorPickerView->start();
}

void ColorPickerWidget::widgetWillClose()
{
    BaseFloatingWidget::widgetWillClose();
    if (m_colorPickerView)
        m_colorPickerView->stop();
}
