// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECLineDashDescriptor.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds a dash pattern in points and converts it to the pen-width units of Qt or to a flat list
// for storage. The setters keep 1 to 64 lengths of at least 0.1 each and a finite phase, and the
// conversions rely on that.
constexpr double kMinimumLength = 0.1;
constexpr int kMaximumCount = 64;

double saneLength(double length) { return std::isfinite(length) ? std::max(length, kMinimumLength) : kMinimumLength; }

} // namespace

ECLineDashDescriptor::ECLineDashDescriptor()
    : m_lengths { 4.0, 2.0 }
{
}

void ECLineDashDescriptor::setDashLengthsCount(int count)
{
    count = std::clamp(count, 1, kMaximumCount);
    while (m_lengths.size() > count)
        m_lengths.removeLast();
    while (m_lengths.size() < count)
        m_lengths.append(1.0);
}

void ECLineDashDescriptor::setDashLengths(const QList<double>& lengths)
{
    QList<double> sane;
    for (double length : lengths.mid(0, kMaximumCount))
        sane.append(saneLength(length));
    if (sane.isEmpty())
        sane.append(1.0);
    m_lengths = sane;
}

void ECLineDashDescriptor::setDashLengthAtIndex(int index, double length)
{
    if (index >= 0 && index < m_lengths.size())
        m_lengths[index] = saneLength(length);
}

void ECLineDashDescriptor::setPhase(double phase) { m_phase = std::isfinite(phase) ? phase : 0.0; }

QList<qreal> ECLineDashDescriptor::qtDashPatternForPenWidth(double width) const
{
    QList<qreal> pattern;
    if (!(width > 0))
        return pattern;
    for (double length : m_lengths)
        pattern.append(length / width);
    // Lengths 4, 2, 1 at width 2 become 2, 1, 0.5, 2, 1, 0.5.
    if (pattern.size() % 2 == 1)
        pattern += pattern;
    return pattern;
}

double ECLineDashDescriptor::qtDashOffsetForPenWidth(double width) const
{
    if (!(width > 0))
        return 0.0;
    double total = 0;
    for (double length : m_lengths)
        total += length;
    // The wrap length must match the doubled pattern: with the single length 3, phase 4 lies in
    // the gap, but wrapped at 3 it would become 1, inside the dash.
    if (m_lengths.size() % 2 == 1)
        total *= 2;
    // fmod keeps the sign of the phase, so the total is added and wrapped again: phase -1 with
    // total 6 gives 5.
    const double phase = total > 0 ? std::fmod(std::fmod(m_phase, total) + total, total) : 0.0;
    return phase / width;
}

QVariantList ECLineDashDescriptor::toVariantList() const
{
    QVariantList list { m_phase };
    for (double length : m_lengths)
        list.append(length);
    return list;
}

bool ECLineDashDescriptor::fromVariantList(const QVariantList& list, ECLineDashDescriptor* out)
{
    // A list needs the phase and at least one length, and at most 64 lengths.
    if (list.size() < 2 || list.size() > kMaximumCount + 1)
        return false;
    ECLineDashDescriptor descriptor;
    QList<double> lengths;
    for (int i = 0; i < list.size(); ++i) {
        bool ok = false;
        const double value = list.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        if (i == 0)
            descriptor.setPhase(value);
        else
            lengths.append(value);
    }
    descriptor.setDashLengths(lengths);
    // Written only once the whole list has been read, so a failure leaves the caller's descriptor
    // as it was.
    if (out)
        *out = descriptor;
    return true;
}
