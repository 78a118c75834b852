// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECGradientStep.h"

#include "core/filters/ECGradient.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECPropertyUndo.h"

#include <algorithm>
#include <cmath>

// Keeps one colour stop and reports a change twice, first by the step's own valueChanged signal
// and then to the parent gradient through stepDidChange. The colour lives in a handle that is a
// child of the step, so a change the handle reports as "color" takes this same route wherever it
// was made. The position is held here and records its own undo.
ECGradientStep::ECGradientStep(ECGradient* gradient)
    : QObject(gradient)
    , m_colorHandle(new ECColorHandle(nullptr, nullptr, this))
{
    connect(m_colorHandle, &ECColorHandle::valueChanged, this, [this](const QString& key) {
        if (key != QLatin1String("color"))
            return;
        emit valueChanged(QStringLiteral("color"));
        if (ECGradient* owner = this->gradient())
            owner->stepDidChange(this, QStringLiteral("color"));
    });
}

ECGradientStep::~ECGradientStep() = default;

ECGradient* ECGradientStep::gradient() const { return qobject_cast<ECGradient*>(parent()); }

void ECGradientStep::setPosition(double position)
{
    // std::clamp would let NaN through, so a value that is not finite becomes 0 first; even
    // positive infinity gives 0, not 1.
    position = std::clamp(std::isfinite(position) ? position : 0.0, 0.0, 1.0);
    if (position == m_position)
        return;
    const double old = m_position;
    m_position = position;
    ECGradient* owner = gradient();
    ECPropertyUndo::record(owner ? owner->undoManager() : nullptr, this, QStringLiteral("position"), old, position);
    emit valueChanged(QStringLiteral("position"));
    if (owner)
        owner->stepDidChange(this, QStringLiteral("position"));
}

QColor ECGradientStep::color() const
{
    ECColor* c = m_colorHandle->color();
    return c ? c->platformColor() : QColor(Qt::black);
}

void ECGradientStep::setColor(const QColor& color)
{
    if (ECColor* c = m_colorHandle->color())
        c->setR(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()), m_colorHandle);
}
