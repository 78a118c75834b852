// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/ButtonValueEditor.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Selector.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewButton.h"

namespace K = ECValueDescriptionKeys;

// Builds a push button from the description's title and turns a click into a call of the described
// action on the described target. Two things decide whether the button is enabled: the editor's
// own enable state and the disabled reason. The reason wins, so building, updating and setEnable()
// each take it into account.
void ButtonValueEditor::buildContent()
{
    m_button = new PropertyEditorViewButton(valueDescription().value(K::Title).toString(), this);
    QFont font = m_button->font();
    font.setPointSizeF(12);
    m_button->setFont(font);
    m_button->setAssociatedValueEditor(this);
    connect(m_button, &QPushButton::clicked, this, [this] { buttonPressed(); });
    applyDisabledReason();
    m_button->show();
}

// This can only disable. An empty reason leaves the state as it was, so a caller that may have to
// lift an earlier block must enable the button first.
void ButtonValueEditor::applyDisabledReason()
{
    const QString reason = valueDescription().value(DisabledReasonKey).toString();
    m_button->setToolTip(reason);
    if (!reason.isEmpty())
        m_button->setEnabled(false);
}

// Target and action are looked up at the click, so an updated description takes effect without
// connecting again.
void ButtonValueEditor::buttonPressed()
{
    const QVariantMap description = valueDescription();
    QObject* target = objectFromVariant(description.value(K::Target));
    const QString action = description.value(K::Action).toString();
    if (target && !action.isEmpty())
        invokeSelector(target, action, QVariant::fromValue(static_cast<QObject*>(m_button)));
}

void ButtonValueEditor::updateWithNewValueDescription(const QVariantMap& description)
{
    BaseValueEditor::updateWithNewValueDescription(description);
    if (m_button) {
        m_button->setText(description.value(K::Title).toString());
        // This has to come before applyDisabledReason(), which would otherwise have its block
        // undone.
        m_button->setEnabled(currentlyEnabled());
        applyDisabledReason();
    }
}

void ButtonValueEditor::layoutContent()
{
    if (!m_button)
        return;
    const int W = width();
    // Without a view the label column is taken as 35 percent: a row of 200 gives D = 70 and leaves
    // 130 for the button.
    const int D = propertyEditorView() ? propertyEditorView()->textDescriptionWidthForWidth(W) : int(W * 0.35);
    const QSize fitted = m_button->sizeHint();
    // Keeps 4 points free below the button: a 24-point button in a 40-point row starts at 12. One
    // too tall for that starts at 0.
    const int y = std::max(0, height() - 4 - fitted.height());
    // Qt's buttons have no bezel inset to make up for, so the frames keep to the row.
    if (!valueDescription().value(K::IsFullSizeButton).toBool() && W - D >= fitted.width())
        m_button->setGeometry(D, y, W - D, fitted.height());
    else
        m_button->setGeometry(0, y, W, fitted.height());
}

int ButtonValueEditor::requiredHeightForWidth(double) const { return 40; }

void ButtonValueEditor::setEnable(bool enable)
{
    if (m_button)
        m_button->setEnabled(enable && valueDescription().value(DisabledReasonKey).toString().isEmpty());
    BaseValueEditor::setEnable(enable);
}
