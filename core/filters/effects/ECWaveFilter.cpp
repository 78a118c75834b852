// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECWaveFilter.h"

#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Registers the wave during static initialisation. The setters keep the values in range, and
// distortedPoint offsets one coordinate by a sine of the other.
const bool registered = ECBaseFilter::registerFilterClass<ECWaveFilter>(
    ECDistortFilter::distorterDescription(QStringLiteral("_ECWaveFilter_DisplayName")));

} // namespace

ECWaveFilter::ECWaveFilter(QObject* owner)
    : ECDistortFilter(owner)
{
}

void ECWaveFilter::setAmplitude(double amplitude)
{
    setValueWithUndo("amplitude", m_amplitude, std::clamp(finiteOr(amplitude, 0.0), 0.0, 500.0));
}

void ECWaveFilter::setWavelength(double wavelength)
{
    // The lower limit of 1 matters because distortedPoint divides by the wavelength. A non-finite
    // value falls back to 40, the initial wavelength.
    setValueWithUndo("wavelength", m_wavelength, std::clamp(finiteOr(wavelength, 40.0), 1.0, 5000.0));
}

void ECWaveFilter::setVertical(bool vertical) { setValueWithUndo("vertical", m_vertical, vertical); }

QPointF ECWaveFilter::distortedPoint(const QPointF& point, const QRectF& bounds, int index, double effectsScaling) const
{
    (void)index;
    // Amplitude and wavelength are scaled together, so the wave keeps its proportions at any
    // effects scaling.
    const double amplitude = m_amplitude * effectsScaling;
    const double wavelength = m_wavelength * effectsScaling;
    if (m_vertical)
        return point + QPointF(amplitude * std::sin(2 * M_PI * (point.y() - bounds.top()) / wavelength), 0);
    // The phase is counted from the left edge, so the wave travels with the outline when it is
    // moved. With amplitude 6, wavelength 40 and scaling 1, a point 10 from the edge shifts by 6,
    // one at 20 by nothing and one at 30 by -6.
    return point + QPointF(0, amplitude * std::sin(2 * M_PI * (point.x() - bounds.left()) / wavelength));
}

QVariantList ECWaveFilter::propertyEditDictionaries() const
{
    QVariantList list
        = sliderDescriptions({ { QStringLiteral("amplitude"), QStringLiteral("_Effect_Amplitude"), 0.0, 100.0 },
                               { QStringLiteral("wavelength"), QStringLiteral("_Effect_Wavelength"), 1.0, 500.0 } });
    list << ECBaseObject::valueDescription(QStringLiteral("BoolValueEditor"),
                                           descriptionIdentifier(QStringLiteral("vertical")), 800,
                                           QStringLiteral("vertical"), localized(QStringLiteral("_Effect_Vertical")));
    return list;
}
