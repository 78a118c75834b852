// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/TouchBarSegmentedControl.h"

#include "platform/foundation/Selector.h"

#include <QHBoxLayout>
#include <QToolButton>

// Shows a row of checkable buttons of which at most one is selected. m_selected is the state that
// counts: setSelectedSegment() changes it, and updateLook() then copies it to every button,
// overriding what a click did to the check mark.
TouchBarSegmentedControl::TouchBarSegmentedControl(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(labels.at(i));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QStringLiteral("segment%1").arg(i));
        connect(button, &QToolButton::clicked, this, [this, i]() {
            // The selection is updated before the action runs, so the target finds the new
            // segment. The action also runs for a click on the segment already selected, although
            // the signal is not emitted then.
            setSelectedSegment(i);
            if (m_target && !m_action.isEmpty())
                invokeSelector(m_target, m_action, QVariant::fromValue(static_cast<QObject*>(this)));
        });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    updateLook();
}

QToolButton* TouchBarSegmentedControl::buttonForSegment(int segment) const
{
    return segment >= 0 && segment < m_buttons.size() ? m_buttons.at(segment) : nullptr;
}

void TouchBarSegmentedControl::setSelectedSegment(int segment)
{
    // Any index without a button means no selection: with three segments, both 3 and -5 become -1.
    if (segment < -1 || segment >= m_buttons.size())
        segment = -1;
    if (segment == m_selected) {
        updateLook(); // a click on the selected segment must not uncheck it
        return;
    }
    m_selected = segment;
    updateLook();
    emit selectedSegmentChanged(segment);
}

void TouchBarSegmentedControl::setSelectedSegmentBezelColor(const QColor& color)
{
    m_selectedColor = color;
    updateLook();
}

void TouchBarSegmentedControl::updateLook()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton* button = m_buttons.at(i);
        // setChecked() does not emit clicked, so this cannot run the action again.
        button->setChecked(i == m_selected);
        QString style;
        if (i == m_selected && m_selectedColor.isValid())
            style = QStringLiteral("QToolButton { background: %1; }").arg(m_selectedColor.name());
        // The other buttons get an empty style sheet, which removes the colour from a segment that
        // was selected before.
        button->setStyleSheet(style);
    }
}
