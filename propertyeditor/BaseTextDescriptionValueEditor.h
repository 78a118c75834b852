// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseValueEditor.h"

class ECBaseObject;
class QLabel;
class PropertyEditorViewTextField;

// A value editor with the right-aligned description label in the left column (35 % of the
// width, minus 8); controls go into the rest of the row.
class BaseTextDescriptionValueEditor : public BaseValueEditor {
    Q_OBJECT

public:
    using BaseValueEditor::BaseValueEditor;

    QLabel* textDescription() const { return m_textDescription; }
    virtual int textDescriptionWidthForWidth(int width) const;
    int requiredHeightForTextDescriptionForWidth(int width, bool withAdditionalSpacingIfWordWrapping) const;
    int requiredHeightForTextDescriptionForWidth(int width) const
    {
        return requiredHeightForTextDescriptionForWidth(width, true);
    }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void setEnable(bool enable) override;
    void updateWithNewValueDescription(const QVariantMap& description) override;
    void teardown() override;

protected:
    void appearanceDidChange() override;
    static QFont descriptionFont();
    // A field of the editor's own; typing is reported through textEdited.
    PropertyEditorViewTextField* makeField();
    // A borderless, read-only field for the name of the object the target holds.
    PropertyEditorViewTextField* makeObjectNameLabel();
    // The object the target's value points at, if it is one.
    ECBaseObject* targetObject() const;
    // The target object's name (the user's, else its kind's) in label, fallback without one.
    void showTargetObjectName(PropertyEditorViewTextField* label, const QString& fallback) const;
    // The larger of a control's minimum height and the label's.
    int heightWithMinimum(double width, int minimum) const;
    // Places a pop-up button in the value column, centred vertically, to the row's edge.
    void layoutPopUpButtonInValueColumn(QWidget* popUpButton);

private:
    // Shows the description whole where each word fits the column, else cut at its end.
    void fitTextDescription(int column);

    QLabel* m_textDescription = nullptr;
};
