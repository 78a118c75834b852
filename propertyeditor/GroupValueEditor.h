// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/GroupView.h"
#include "controls/GroupViewDelegate.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QPointer>

// A titled group holding a nested property editor view for "GroupValueDescriptionProperties".
// The nested editors edit the outer view's target; a multi-selection reaches into the group
// only when every additional target has a group of the same "Identifier".
class GroupValueEditor : public BaseValueEditor, public PropertyEditorViewDelegateProtocol, public GroupViewDelegate {
    Q_OBJECT

public:
    using BaseValueEditor::BaseValueEditor;
    ~GroupValueEditor() override;

    GroupView* groupView() const { return m_groupView; }
    PropertyEditorView* subPropertyEditorView() const { return m_subPropertyEditorView; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void updateWithNewValueDescription(const QVariantMap& description) override;
    void propertyEditorViewDidBecomeVisible() override;
    void teardown() override;

    // Gives the nested view the outer view's additional targets with their nested arrays,
    // or none when any of them lacks this group.
    void updateAdditionalValueTargetsInSubPropertyEditorView();

    // GroupViewDelegate
    void layoutContentForGroupView(GroupView* groupView) override;
    void groupViewBackgroundColorDidChange(GroupView* groupView) override;
    bool shouldDrawBackgroundColor() const override { return false; }
    int leftRightMargins() const override { return int(m_leftRightMargins); }

    // PropertyEditorViewDelegateProtocol, as the nested view's owner.
    void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) override;
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) override;

private:
    QObject* outerValuesTarget() const;

    QPointer<GroupView> m_groupView;
    QPointer<PropertyEditorView> m_subPropertyEditorView;
    double m_leftRightMargins = 0;
};
