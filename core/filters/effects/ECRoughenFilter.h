// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECDistortFilter.h"

// Moves every outline point by a random amount of at most `amount` (repeatable for a seed).
class ECRoughenFilter : public ECDistortFilter {
    Q_OBJECT
    Q_PROPERTY(double amount READ amount WRITE setAmount)
    Q_PROPERTY(double detail READ detail WRITE setDetail)
    Q_PROPERTY(int seed READ seed WRITE setSeed)

public:
    explicit ECRoughenFilter(QObject* owner = nullptr);
    double amount() const { return m_amount; }
    void setAmount(double amount); // 0..500 points
    // Points per 100 points of outline.
    double detail() const { return m_detail; }
    void setDetail(double detail); // 1..100
    int seed() const { return m_seed; }
    void setSeed(int seed);

protected:
    double stepLength(const QRectF& bounds) const override;
    QVariantList propertyEditDictionaries() const override;

protected:
    QPointF distortedPoint(const QPointF& point, const QRectF& bounds, int index, double effectsScaling) const override;

private:
    double m_amount = 5.0;
    double m_detail = 20.0;
    int m_seed = 1;
};
