// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECRoughenFilter.h"

#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <algorithm>
#include <cmath>

namespace {

const bool registered = ECBaseFilter::registerFilterClass<ECRoughenFilter>(
    ECDistortFilter::distorterDescription(QStringLiteral("_ECRoughenFilter_DisplayName")));

// A repeatable value in −1..1 from the seed and a point index.
double noise(int seed, int index, int channel)
{
    // The shift by two leaves the low bits for the channel, which must stay within 0..3 or it
    // would collide with the index.
    quint64 x = quint64(quint32(seed)) * 0x9E3779B97F4A7C15ULL ^ (quint64(quint32(index)) << 2 | quint64(channel));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    // The top 53 bits fit a double exactly. Dividing gives 0 up to just under 1, which is then
    // stretched to -1 up to just under 1.
    return double(x >> 11) / double(1ULL << 53) * 2.0 - 1.0;
}

} // namespace

ECRoughenFilter::ECRoughenFilter(QObject* owner)
    : ECDistortFilter(owner)
{
}

void ECRoughenFilter::setAmount(double amount)
{
    setValueWithUndo("amount", m_amount, std::clamp(finiteOr(amount, 0.0), 0.0, 500.0));
}

void ECRoughenFilter::setDetail(double detail)
{
    // The lower limit of 1 also keeps stepLength from dividing by zero.
    setValueWithUndo("detail", m_detail, std::clamp(finiteOr(detail, 20.0), 1.0, 100.0));
}

void ECRoughenFilter::setSeed(int seed) { setValueWithUndo("seed", m_seed, seed); }

double ECRoughenFilter::stepLength(const QRectF& bounds) const
{
    (void)bounds;
    // Detail 20 gives a step of 5, detail 100 a step of 1.
    return 100.0 / m_detail;
}

QPointF ECRoughenFilter::distortedPoint(const QPointF& point, const QRectF& bounds, int index,
                                        double effectsScaling) const
{
    (void)bounds;
    // Channels 0 and 1 shift x and y independently.
    const double amount = m_amount * effectsScaling;
    return point + QPointF(noise(m_seed, index, 0), noise(m_seed, index, 1)) * amount;
}

QVariantList ECRoughenFilter::propertyEditDictionaries() const
{
    return sliderDescriptions({ { QStringLiteral("amount"), QStringLiteral("_Effect_Amount"), 0.0, 50.0 },
                                { QStringLiteral("detail"), QStringLiteral("_Effect_Detail"), 1.0, 100.0 } });
}
