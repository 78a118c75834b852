// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/SelectObjectValueEditor.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "propertyeditor/PropertyEditorViewTextField.h"
#include "propertyeditor/SelectObjectWidget.h"

#include <algorithm>

namespace K = ECValueDescriptionKeys;

ECBaseObject* SelectObjectValueEditor::baseObject() const { return targetObject(); }

// Sets up the path of a pick: the button opens the popover, the popover calls
// selectObjectWidgetDidCommit(), and that writes the object to the target. The label is filled at
// the end, once it exists.
void SelectObjectValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_objectNameLabel = makeObjectNameLabel();
    m_objectNameLabel->setAlignment(Qt::AlignCenter);

    m_selectButton
        = new PropertyEditorViewButton(localized(QStringLiteral("_SelectObjectValueEditor_SelectObject")), this);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_selectButton->setAssociatedValueEditor(this);
    connect(m_selectButton, &QPushButton::clicked, this, [this] { selectButtonClicked(); });
    m_selectButton->show();
    valueInTargetDidChange();
}

// Does nothing until buildContent() has made the label.
void SelectObjectValueEditor::valueInTargetDidChange()
{
    if (!m_objectNameLabel)
        return;
    showTargetObjectName(m_objectNameLabel, localized(QStringLiteral("_SelectObjectValueEditor_NoObjectSelected")));
}

void SelectObjectValueEditor::selectButtonClicked()
{
    if (isTornDown() || !m_selectButton)
        return;
    const QVariantMap description = valueDescription();
    QList<QObject*> candidates;
    // Entries that do not resolve to an object are dropped, so the popover gets no null
    // candidates.
    for (const QVariant& entry : description.value(K::ObjectsToSelect).toList())
        if (QObject* object = objectFromVariant(entry))
            candidates.append(object);
    // Null if the description has no document or the object is of another type.
    auto* document = qobject_cast<ECDocument*>(objectFromVariant(description.value(K::Document)));
    auto* widget = BaseFloatingWidget::create<SelectObjectWidget>(candidates, document);
    widget->setCommitTarget(this);
    // The action is a string naming the invokable method below. The compiler does not check it, so
    // renaming that method means changing this text as well.
    widget->setCommitAction(QStringLiteral("selectObjectWidgetDidCommit:"));
    m_widget = widget;
    widget->showAttachedToView(m_selectButton, QSize(0, 0), 0);
    // Open, it keeps itself alive; never opened, nothing else would release it.
    if (!widget->isOpen())
        widget->deleteLater();
}

// Takes a plain QObject so that it can be invoked by name; the cast rejects a sender of any other
// type.
void SelectObjectValueEditor::selectObjectWidgetDidCommit(QObject* widget)
{
    auto* picker = qobject_cast<SelectObjectWidget*>(widget);
    QObject* target = valuesTarget();
    if (!picker || !target || valueTargetKey().isEmpty() || isTornDown())
        return;
    // Written to the target only: a pick is about this one object.
    ECBaseObject* object = picker->selectedObject();
    // Without a selected object an invalid variant is written instead of a null pointer.
    setValueForKey(target, valueTargetKey(), object ? QVariant::fromValue<QObject*>(object) : QVariant());
}

void SelectObjectValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_objectNameLabel || !m_selectButton)
        return;
    const int W = width();
    const int H = height();
    const int D = textDescriptionWidthForWidth(W);
    // With W = 200, H = 48 and D = 70 the label covers x 70 to 196 in the top 18 pixels, and the
    // button x 70 to 200 from y 24 down. The clamps keep sizes from going negative in a narrow
    // view.
    m_objectNameLabel->setGeometry(D, 0, std::max(0, W - 4 - D), 18);
    m_selectButton->setGeometry(D, std::max(0, H - 24), std::max(0, W - D), 24);
}

// Independent of the width: 18 for the label, 24 for the button and a gap of 6.
int SelectObjectValueEditor::requiredHeightForWidth(double) const { return 48; }

void SelectObjectValueEditor::setEnable(bool enable)
{
    if (m_selectButton)
        m_selectButton->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
