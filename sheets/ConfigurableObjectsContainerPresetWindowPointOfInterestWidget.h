// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QPointer>

// The popover of one point of interest: a property editor over the preset's values for
// that point. Opening another popover leaves it open; only a forced close ends it.
class ConfigurableObjectsContainerPresetWindowPointOfInterestWidget : public BaseFloatingWidget,
                                                                      public PropertyEditorViewDelegateProtocol {
    Q_OBJECT
public:
    static constexpr int WidgetWidth = 375;
    // Room above and below the editor.
    static constexpr int VerticalPadding = 40;

    // Made through BaseFloatingWidget::create<ConfigurableObjectsContainerPresetWindowPointOfInterestWidget>(preset,
    // point).
    ConfigurableObjectsContainerPresetWindowPointOfInterestWidget(
        ECBaseConfigurableObjectsContainerPreset* preset,
        const ECBaseConfigurableObjectsContainerPresetPointOfInterest& pointOfInterest);
    ~ConfigurableObjectsContainerPresetWindowPointOfInterestWidget() override;

    ECBaseConfigurableObjectsContainerPreset* preset() const { return m_preset; }
    ECBaseConfigurableObjectsContainerPresetPointOfInterest pointOfInterest() const { return m_pointOfInterest; }
    PropertyEditorView* propertyEditorView() const { return m_propertyEditorView; }

    // PropertyEditorViewDelegateProtocol
    void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) override;
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) override;

protected:
    void initialize() override;
    void interfaceDidLoad() override;
    void widgetDidOpen() override;
    void widgetDidClose() override;

private:
    static void registerInterface();
    void sizeToEditor();
    void teardownWidget();

    QPointer<ECBaseConfigurableObjectsContainerPreset> m_preset;
    ECBaseConfigurableObjectsContainerPresetPointOfInterest m_pointOfInterest;
    QPointer<PropertyEditorView> m_propertyEditorView;
    QVariant m_colorDialogKeptPopoversOpen;
    bool m_changedColorDialog = false;
    bool m_tornDown = false;
};
