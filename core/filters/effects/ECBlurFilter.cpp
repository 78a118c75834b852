// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECBlurFilter.h"

#include "core/filters/effects/ECBoxBlur.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Softens an image body by running the shared box blur on a copy of its pixels. The class
// description limits the filter to objects that pass the image check. The radius is scaled to
// image pixels for the blur, while drawingBounds leaves the image scale out.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECBlurFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryImageAdjustment;
    d.groupNameKey = QStringLiteral("_FilterGroup_ImageAdjustments");
    d.isValidForObject = &ECImageAdjustmentFilter::isValidImageObject;
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECBlurFilter>(classDescription());

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

ECBlurFilter::ECBlurFilter(QObject* owner)
    : ECImageAdjustmentFilter(owner)
{
}

void ECBlurFilter::setRadius(double radius)
{
    setValueWithUndo("radius", m_radius, std::clamp(finiteOr(radius, 0.0), 0.0, 1000.0));
}

QVariantList ECBlurFilter::propertyEditDictionaries() const
{
    return sliderDescriptions({ { QStringLiteral("radius"), QStringLiteral("_Effect_Radius"), 0.0, 100.0 } });
}

QImage ECBlurFilter::filteredBodyImage(const QImage& body, const ECFilterRenderContext& context) const
{
    QImage blurred = body;
    // Radius 6 with effectsScaling 1 and imageScale 2 blurs by 12 pixels; a product of 0.25 or
    // less returns the body unchanged.
    ECBoxBlur::blurImage(blurred, m_radius * context.effectsScaling * context.imageScale);
    return blurred;
}

QRectF ECBlurFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    // blurImage takes half the radius as sigma, so 1.5 radii cover three sigmas. Radius 6 at
    // scaling 1 grows each side by 10.
    const double spread = m_radius * context.effectsScaling * 1.5 + 1.0;
    return outlineBounds.adjusted(-spread, -spread, spread, spread);
}
