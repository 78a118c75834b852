// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QVariantList>

// A dash pattern in points: alternating dash and gap lengths, and a phase (the distance
// into the pattern at which the line starts). Held by value; an absent descriptor means a
// solid line.
class ECLineDashDescriptor {
public:
    ECLineDashDescriptor();

    int dashLengthsCount() const { return int(m_lengths.size()); }
    // New entries are 1 point long; at least one entry stays.
    void setDashLengthsCount(int count);
    QList<double> dashLengths() const { return m_lengths; }
    // Lengths below a tenth of a point (or not finite) are raised to that.
    void setDashLengths(const QList<double>& lengths);
    void setDashLengthAtIndex(int index, double length);
    double phase() const { return m_phase; }
    void setPhase(double phase);
    ECLineDashDescriptor copy() const { return *this; }

    // Qt's dash pattern for a pen of this width: units of pen widths and an even count (an
    // odd list repeats once, so dashes and gaps alternate). Empty for width 0.
    QList<qreal> qtDashPatternForPenWidth(double width) const;
    double qtDashOffsetForPenWidth(double width) const;

    QVariantList toVariantList() const; // [phase, length, length, …]
    static bool fromVariantList(const QVariantList& list, ECLineDashDescriptor* out);

    bool operator==(const ECLineDashDescriptor& other) const = default;

private:
    QList<double> m_lengths;
    double m_phase = 0.0;
};

Q_DECLARE_METATYPE(ECLineDashDescriptor)
