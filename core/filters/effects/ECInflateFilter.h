// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECDistortFilter.h"

// Pushes outline points away from the centre (negative: pulls them in), by at most `amount`, most where they are
// nearest to it.
class ECInflateFilter : public ECDistortFilter {
    Q_OBJECT
    Q_PROPERTY(double amount READ amount WRITE setAmount)

public:
    explicit ECInflateFilter(QObject* owner = nullptr);
    double amount() const { return m_amount; }
    void setAmount(double amount); // -500..500 points
    QVariantList propertyEditDictionaries() const override;

protected:
    QPointF distortedPoint(const QPointF& point, const QRectF& bounds, int index, double effectsScaling) const override;

private:
    double m_amount = 10.0;
};
