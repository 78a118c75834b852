// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/OpacityHelper.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace {
// Fades widgets through a helper object attached to each as a direct child. The static calls find
// or create that helper and pass the value on; both the immediate and the animated path end in
// apply, which clamps it, updates the effect and emits the signal. The flag here is shared by all
// helpers and is read when a fade begins, so clearing it does not stop one already running.
bool s_animationsEnabled = true;
}

OpacityHelper::OpacityHelper(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    setObjectName(QStringLiteral("OpacityHelper"));
}

OpacityHelper* OpacityHelper::existingForWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Direct children only, otherwise the helper of a nested widget could be taken for this
    // widget's own.
    return widget->findChild<OpacityHelper*>(QString(), Qt::FindDirectChildrenOnly);
}

OpacityHelper* OpacityHelper::forWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (OpacityHelper* existing = existingForWidget(widget))
        return existing;
    return new OpacityHelper(widget);
}

qreal OpacityHelper::alphaValue(const QWidget* widget)
{
    const OpacityHelper* helper = existingForWidget(widget);
    return helper ? helper->alphaValue() : 1.0;
}

void OpacityHelper::setAlphaValue(QWidget* widget, qreal alpha)
{
    if (OpacityHelper* helper = forWidget(widget))
        helper->setAlphaValue(alpha);
}

void OpacityHelper::animateAlphaValue(QWidget* widget, qreal alpha, int durationMs)
{
    if (OpacityHelper* helper = forWidget(widget))
        helper->animateTo(alpha, durationMs);
}

bool OpacityHelper::animationsEnabled() { return s_animationsEnabled; }

void OpacityHelper::setAnimationsEnabled(bool enabled) { s_animationsEnabled = enabled; }

bool OpacityHelper::isAnimating() const { return m_animation && m_animation->state() == QAbstractAnimation::Running; }

void OpacityHelper::setAlphaValue(qreal alpha)
{
    // A fade left running would overwrite the new value at its next step.
    if (m_animation)
        m_animation->stop();
    apply(alpha);
}

void OpacityHelper::animateTo(qreal alpha, int durationMs)
{
    if (durationMs <= 0 || !s_animationsEnabled) {
        setAlphaValue(alpha);
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { apply(value.toReal()); });
    }
    // The fade starts from the current alpha, so one interrupted at 0.4 continues from 0.4 without
    // a jump.
    m_animation->stop();
    m_animation->setStartValue(m_alpha);
    m_animation->setEndValue(qBound(0.0, alpha, 1.0));
    m_animation->setDuration(durationMs);
    m_animation->start();
}

void OpacityHelper::apply(qreal alpha)
{
    alpha = qBound(0.0, alpha, 1.0);
    // An unchanged value emits nothing and installs no effect: setting 1.0 on a new helper leaves
    // the widget without one.
    if (qFuzzyCompare(alpha, m_alpha))
        return;
    m_alpha = alpha;
    if (m_widget) {
        // The widget may have lost the effect to another one; a fresh one is installed.
        if (!m_effect || m_widget->graphicsEffect() != m_effect) {
            m_effect = new QGraphicsOpacityEffect(m_widget);
            // The widget takes ownership of the effect and deletes the one it had before.
            m_widget->setGraphicsEffect(m_effect);
        }
        m_effect->setOpacity(alpha);
    }
    emit alphaValueChanged(alpha);
}
