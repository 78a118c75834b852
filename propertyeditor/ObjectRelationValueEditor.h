// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class ECBaseObject;
class PropertyEditorViewTextField;
class QToolButton;

// A read-only link to a related object: its name and a button that selects it on the canvas.
class ObjectRelationValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;
    ~ObjectRelationValueEditor() override;

    // The reveal button's template image, drawn in code at twice the point size.
    static QImage jumpToButtonImage();

    PropertyEditorViewTextField* objectNameLabel() const { return m_objectNameLabel; }
    QToolButton* revealButton() const { return m_revealButton; }
    ECBaseObject* baseObject() const;

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;
    void teardown() override;

    void revealButtonClicked();
    void appearanceChanged();
    void updateRevealButtonImage();

private:
    PropertyEditorViewTextField* m_objectNameLabel = nullptr;
    QToolButton* m_revealButton = nullptr;
    NotificationCenter::Token m_tintObservation;
};
