// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/GroupValueEditor.h"

#include "controls/GroupView.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "propertyeditor/PropertyEditorView.h"

#include <algorithm>

namespace K = ECValueDescriptionKeys;

// Shows a titled group whose rows belong to a nested property editor view working on the outer
// view's target. Building makes the group view first, then the nested view inside its content
// widget, and a new description refreshes both through the same rebuild call. Row height is found
// by asking the nested view for its height at the width the group leaves free, and size changes
// inside travel outward to the outer view. Both child views can be gone after teardown, so the
// methods check them before use.
GroupValueEditor::~GroupValueEditor() { teardown(); }

QObject* GroupValueEditor::outerValuesTarget() const
{
    // Nested editors edit what the outer view edits, never the group's own "ValueTarget".
    PropertyEditorView* outer = propertyEditorView();
    // Without an outer view there is no target, and the nested view is rebuilt with nullptr.
    return outer ? outer->valuesTarget() : nullptr;
}

void GroupValueEditor::buildContent()
{
    BaseValueEditor::buildContent();
    const QVariantMap description = valueDescription();
    PropertyEditorView* outer = propertyEditorView();

    m_groupView = new GroupView(rect(), this, this);
    m_groupView->setTitle(description.value(K::Title).toString());
    m_groupView->show();

    const int m = GroupView::groupViewOptimalLeftRightMargin();
    QWidget* content = m_groupView->viewForSubviews();
    m_subPropertyEditorView = new PropertyEditorView(
        nullptr, QVariantList(), description.value(K::GroupPropertyGroupKeysToDisplay).toStringList(),
        outer ? outer->measurementUnitManager() : nullptr, content);
    // A provisional frame so that the nested view has a width while its rows are built;
    // layoutContentForGroupView() at the end replaces it with the content widget's rectangle.
    m_subPropertyEditorView->setGeometry(m, 0, std::max(0, width() - 2 * m), height());
    m_subPropertyEditorView->setAnimationsEnabled(true);
    int side = 10;
    int top = 6;
    int bottom = 10;
    if (description.contains(K::InnerLeftAndRightSpacing))
        side = int(description.value(K::InnerLeftAndRightSpacing).toFloat());
    // One key sets both vertical spacings: a value of 4 gives top 4 and bottom 4, while without
    // the key they stay at 6 and 10. Fractions are cut off, so 7.9 becomes 7.
    if (description.contains(K::InnerTopAndBottomSpacing)) {
        top = int(description.value(K::InnerTopAndBottomSpacing).toFloat());
        bottom = top;
    }
    m_subPropertyEditorView->setLeftAndRightSpacing(side);
    m_subPropertyEditorView->setTopSpacing(top);
    m_subPropertyEditorView->setBottomSpacing(bottom);

    // The additional targets are handed over before the rebuild, so they are already in place when
    // the nested rows are made.
    updateAdditionalValueTargetsInSubPropertyEditorView();
    m_subPropertyEditorView->rebuildForValueDescriptionProperties(
        description.value(K::GroupValueDescriptionProperties).toList(), outerValuesTarget(), false);
    // Set only after the first build, so this editor gets no delegate calls from rows that are
    // still being made.
    m_subPropertyEditorView->setDelegate(this);
    m_subPropertyEditorView->show();
    layoutContentForGroupView(m_groupView);
}

void GroupValueEditor::layoutContent()
{
    BaseValueEditor::layoutContent();
    if (m_groupView)
        m_groupView->setGeometry(rect());
}

// Goes from the outside in and back: the row width gives the content width, that gives the nested
// height, and the group view turns it into its full height. Before the build and after teardown
// the result is 0.
int GroupValueEditor::requiredHeightForWidth(double width) const
{
    if (!m_groupView || !m_subPropertyEditorView)
        return 0;
    const qint64 contentWidth = m_groupView->availableContentWidthForGroupViewWidth(qint64(width));
    return int(m_groupView->groupViewHeightForContentHeight(
        m_subPropertyEditorView->requiredHeightForWidth(double(contentWidth))));
}

void GroupValueEditor::updateWithNewValueDescription(const QVariantMap& description)
{
    BaseValueEditor::updateWithNewValueDescription(description);
    if (m_groupView)
        m_groupView->setTitle(description.value(K::Title).toString());
    if (!m_subPropertyEditorView)
        return;
    // Reads the identifier from valueDescription(), not from the argument, hence after the base
    // class has handled the new description.
    updateAdditionalValueTargetsInSubPropertyEditorView();
    // Nested editors are reused by their own identifiers.
    m_subPropertyEditorView->rebuildForValueDescriptionProperties(
        description.value(K::GroupValueDescriptionProperties).toList(), outerValuesTarget(), false);
}

void GroupValueEditor::updateAdditionalValueTargetsInSubPropertyEditorView()
{
    if (!m_subPropertyEditorView)
        return;
    PropertyEditorView* outer = propertyEditorView();
    const QList<QObject*> targets = outer ? outer->additionalValueTargets() : QList<QObject*>();
    // Also covers a missing outer view, which yields an empty list; below this point outer is not
    // null.
    if (targets.isEmpty()) {
        m_subPropertyEditorView->setAdditionalValueTargets({}, {});
        return;
    }
    const QString identifier = valueDescription().value(K::Identifier).toString();
    const QList<QVariantList> outerArrays = outer->additionalValueDescriptionDictionaries();
    QList<QVariantList> collected;
    for (const QVariantList& descriptions : outerArrays) {
        for (const QVariant& entry : descriptions) {
            const QVariantMap candidate = entry.toMap();
            // A group without an identifier matches nothing, so it ends up with no additional
            // targets.
            if (!identifier.isEmpty() && candidate.value(K::Identifier).toString() == identifier) {
                collected.append(candidate.value(K::GroupValueDescriptionProperties).toList());
                // Takes at most one match per array, so a repeated identifier cannot raise the
                // count compared below. With two targets, groups found in both arrays give 2 == 2
                // and are passed on; found in one, 1 != 2 clears them.
                break;
            }
        }
    }
    // All of them or none: a group missing anywhere edits only the primary target.
    if (collected.size() == targets.size())
        m_subPropertyEditorView->setAdditionalValueTargets(targets, collected);
    else
        m_subPropertyEditorView->setAdditionalValueTargets({}, {});
}

void GroupValueEditor::propertyEditorViewDidBecomeVisible()
{
    if (m_subPropertyEditorView)
        m_subPropertyEditorView->propertyEditorViewDidBecomeVisible();
}

void GroupValueEditor::layoutContentForGroupView(GroupView* groupView)
{
    // Called from the group view's constructor too, before the nested view exists.
    if (!groupView || !m_subPropertyEditorView)
        return;
    if (QWidget* content = groupView->viewForSubviews())
        m_subPropertyEditorView->setGeometry(content->rect());
}

void GroupValueEditor::groupViewBackgroundColorDidChange(GroupView*) { }

void GroupValueEditor::valueInPropertyEditorViewDidChange(PropertyEditorView*, const QString&)
{
    // Edits inside the group are not reported outward.
}

void GroupValueEditor::frameOfPropertyEditorViewNeedsToChange(PropertyEditorView*, bool animated)
{
    // A nested row that changes height changes the height of this group too, so the outer view's
    // delegate has to hear of it.
    if (PropertyEditorView* outer = propertyEditorView())
        outer->callDelegateBecausePropertyEditorViewFrameHasToChange(animated);
}

// Runs again from the destructor; the pointers cleared here make the second pass skip both views.
// The delegate is detached first so that the nested view cannot call back while it is torn down,
// and the nested view goes before the group view that contains it.
void GroupValueEditor::teardown()
{
    if (m_subPropertyEditorView) {
        m_subPropertyEditorView->setDelegate(nullptr);
        m_subPropertyEditorView->teardown();
        m_subPropertyEditorView->deleteLater();
        m_subPropertyEditorView = nullptr;
    }
    if (m_groupView) {
        m_groupView->teardown();
        m_groupView->deleteLater();
        m_groupView = nullptr;
    }
    BaseValueEditor::teardown();
}
