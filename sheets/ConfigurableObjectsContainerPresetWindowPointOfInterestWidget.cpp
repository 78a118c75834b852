// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ConfigurableObjectsContainerPresetWindowPointOfInterestWidget.h"

#include "platform/toolkit/ColorWell.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/PopoverWindow.h"

#include <QColorDialog>

// Shows a property editor for one point of interest of a preset and keeps the floating widget as
// tall as that editor needs. The registered builder creates the editor, and interfaceDidLoad()
// then fills it from the preset and sizes the widget. While the widget is open it holds a changed
// property on the shared colour dialog. teardownWidget() gives that property back and empties the
// editor, and it runs from both the close and the destructor.
void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::registerInterface()
{
    static bool registered = false;
    // One registration serves all instances, because the builder captures nothing and gets the
    // widget it builds for as its argument.
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ConfigurableObjectsContainerPresetWindowPointOfInterestWidget>(
        QStringLiteral("ConfigurableObjectsContainerPresetWindowPointOfInterestWidget"),
        [](ConfigurableObjectsContainerPresetWindowPointOfInterestWidget* owner) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(
                QStringLiteral("ConfigurableObjectsContainerPresetWindowPointOfInterestWidgetContentView"));
            // Only the padding counts at first: the editor starts 20 down with no height, and
            // sizeToEditor() sets the real heights once the rows exist.
            content->resize(WidgetWidth, VerticalPadding);
            auto* editor = new PropertyEditorView(content);
            editor->setAutoFillBackground(false);
            editor->setGeometry(0, VerticalPadding / 2, WidgetWidth, 0);
            owner->m_propertyEditorView = editor;
            return content;
        });
}

ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::
    ConfigurableObjectsContainerPresetWindowPointOfInterestWidget(
        ECBaseConfigurableObjectsContainerPreset* preset,
        const ECBaseConfigurableObjectsContainerPresetPointOfInterest& pointOfInterest)
    : m_preset(preset)
    , m_pointOfInterest(pointOfInterest)
{
    registerInterface();
}

ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::
    ~ConfigurableObjectsContainerPresetWindowPointOfInterestWidget()
{
    teardownWidget();
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::initialize()
{
    BaseFloatingWidget::initialize();
    setDoNotForceCloseWidgetIfOtherWidgetWillOpen(true);
    loadInterfaceAndCreateViewsNow();
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    if (!m_propertyEditorView)
        return;
    m_propertyEditorView->setDelegate(this);
    m_propertyEditorView->resize(WidgetWidth, m_propertyEditorView->height());
    // If the preset is already gone, the editor is built with no rows and no target.
    const QVariantList descriptions
        = m_preset ? m_preset->propertyEditDictionariesForPointOfInterest(m_pointOfInterest) : QVariantList();
    m_propertyEditorView->rebuildForValueDescriptionProperties(descriptions, m_preset, false);
    // Must follow the rebuild, since the required height depends on the rows just made.
    sizeToEditor();
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::widgetDidOpen()
{
    BaseFloatingWidget::widgetDidOpen();
    if (m_propertyEditorView)
        m_propertyEditorView->propertyEditorViewDidBecomeVisible();
    // Picking a colour in the shared dialog must not close the popover whose well it feeds:
    // closed, the well is gone and the picked colour would reach nothing.
    QColorDialog* dialog = ColorWell::sharedColorDialog();
    // The old value is saved before it is overwritten. If the property was never set, this is an
    // invalid QVariant, and writing that back removes the dynamic property again.
    m_colorDialogKeptPopoversOpen = dialog->property(PopoverWindow::KeepsPopoversOpenProperty);
    dialog->setProperty(PopoverWindow::KeepsPopoversOpenProperty, true);
    m_changedColorDialog = true;
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::widgetDidClose()
{
    BaseFloatingWidget::widgetDidClose();
    teardownWidget();
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::sizeToEditor()
{
    if (!m_propertyEditorView || m_tornDown)
        return;
    // An editor without a width yet is measured at the full widget width. One that needs a height
    // of 200 is placed at 20 and makes the widget 240 tall, with 20 free above and below.
    const int width = m_propertyEditorView->width() > 0 ? m_propertyEditorView->width() : WidgetWidth;
    const int editorHeight = m_propertyEditorView->requiredHeightForWidth(width);
    m_propertyEditorView->setGeometry(0, VerticalPadding / 2, WidgetWidth, editorHeight);
    resizeToSize(QSize(WidgetWidth, editorHeight + VerticalPadding));
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::valueInPropertyEditorViewDidChange(
    PropertyEditorView*, const QString&)
{
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::frameOfPropertyEditorViewNeedsToChange(
    PropertyEditorView*, bool)
{
    sizeToEditor();
}

void ConfigurableObjectsContainerPresetWindowPointOfInterestWidget::teardownWidget()
{
    // The dialog has its own flag, apart from m_tornDown, so its property is restored exactly when
    // widgetDidOpen() changed it, and just once even if the destructor follows a close.
    if (m_changedColorDialog) {
        m_changedColorDialog = false;
        ColorWell::sharedColorDialog()->setProperty(PopoverWindow::KeepsPopoversOpenProperty,
                                                    m_colorDialogKeptPopoversOpen);
    }
    if (m_tornDown)
        return;
    m_tornDown = true;
    // The editors hold the preset as their target; none may outlive the popover.
    if (m_propertyEditorView) {
        // Cleared before the rebuild, so that emptying the editor cannot call back for a new size.
        m_propertyEditorView->setDelegate(nullptr);
        m_propertyEditorView->rebuildForValueDescriptionProperties({}, nullptr, false);
        m_propertyEditorView->teardown();
    }
}
