// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"
#include "propertyeditor/SelectObjectWidget.h"

#include <QPointer>

class ECBaseObject;
class PropertyEditorViewButton;
class PropertyEditorViewTextField;

// An object picked among "ObjectsToSelect" of "Document" in a popover. The pick is written
// to the target only; additional targets and the delegate are not told.
class SelectObjectValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    PropertyEditorViewTextField* objectNameLabel() const { return m_objectNameLabel; }
    PropertyEditorViewButton* selectButton() const { return m_selectButton; }
    ECBaseObject* baseObject() const;
    // The popover last opened, while it exists.
    SelectObjectWidget* selectObjectWidget() const { return m_widget; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

    void selectButtonClicked();
    Q_INVOKABLE void selectObjectWidgetDidCommit(QObject* widget);

private:
    PropertyEditorViewTextField* m_objectNameLabel = nullptr;
    PropertyEditorViewButton* m_selectButton = nullptr;
    QPointer<SelectObjectWidget> m_widget;
};
