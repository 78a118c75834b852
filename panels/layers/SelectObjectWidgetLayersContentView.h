// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/layers/LayersContentView.h"
#include "propertyeditor/ObjectPickerPanel.h"
#include "propertyeditor/SelectObjectWidget.h"

#include <QPointer>

// The layers panel as an object picker: only the widget's candidates, every group open, no
// row buttons; a click on an object or group row picks that object.
class SelectObjectWidgetLayersContentView : public LayersContentView, public ObjectPickerPanel {
    Q_OBJECT

public:
    using LayersContentView::LayersContentView;

    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView*) { return true; }

    SelectObjectWidget* selectObjectWidget() const override { return m_selectObjectWidget; }
    void setSelectObjectWidget(SelectObjectWidget* widget) override;

    std::optional<QSet<QObject*>> onlyDisplayObjects() const override;
    bool groupsAreForceExpanded() const override { return true; }
    bool showButtonsInRows() const override { return false; }
    void rowHasBeenClicked(LayersContentViewBaseRowView* row, int clickCount, Qt::KeyboardModifiers modifiers) override;

private:
    QPointer<SelectObjectWidget> m_selectObjectWidget;
};
