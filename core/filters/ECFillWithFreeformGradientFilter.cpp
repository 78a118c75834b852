// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithFreeformGradientFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Paints an outline with a smooth blend that an ECFreeformGradient renders as an image. The filter
// creates that gradient in its constructor and keeps it for life: archiving, restoring and copying
// pass straight through to it, and its change signals are announced again as changes of
// "gradient". Drawing asks it for an image of limited size, then stretches the image over the
// outline's bounds behind a clip. Suggestions are built by replacing the gradient's points with
// colours from a suggested pair.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECFillWithFreeformGradientFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryFill;
    d.groupNameKey = QStringLiteral("_FilterGroup_Gradients");
    d.filterType = ECBaseFilter::FilterTypeMaskReplace;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const auto pairs = ECFilterSuggestions::colorPairs(container, maximum);
        for (int i = 0; i < pairs.size(); ++i) {
            auto* filter = new ECFillWithFreeformGradientFilter();
            ECFreeformGradient* gradient = filter->gradient();
            // Clears whatever a new gradient starts with, so that the suggestion holds just the
            // three points added below.
            gradient->removeAllGeometries();
            // The pair on opposite corners, turning with each suggestion.
            const QPointF corners[] = { { 0.15, 0.15 }, { 0.85, 0.15 }, { 0.85, 0.85 }, { 0.15, 0.85 } };
            // For i = 1 the first colour lands at (0.85, 0.15), the second opposite at (0.15,
            // 0.85), and a 30% brighter first colour at (0.85, 0.85). The remaining corner gets no
            // point, and the placing repeats from i = 4.
            gradient->addPointGeometry(corners[i % 4], pairs.at(i).first);
            gradient->addPointGeometry(corners[(i + 2) % 4], pairs.at(i).second);
            gradient->addPointGeometry(corners[(i + 1) % 4], pairs.at(i).first.lighter(130));
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECFillWithFreeformGradientFilter>(classDescription());

} // namespace

ECFillWithFreeformGradientFilter::ECFillWithFreeformGradientFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_gradient(new ECFreeformGradient(this))
{
    // The gradient's own key is dropped: whatever changed inside it, observers of the filter hear
    // "gradient".
    connect(m_gradient, &ECFreeformGradient::valueChanged, this,
            [this](const QString&) { didChangeValue(QStringLiteral("gradient")); });
}

ECFillWithFreeformGradientFilter::~ECFillWithFreeformGradientFilter() = default;

QVariantList ECFillWithFreeformGradientFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << toolsModeEditDictionary(QStringLiteral("editFreeformGradient"), 900, 3,
                                    QStringLiteral("_ECFillWithFreeformGradientFilter_Edit"));
    return list;
}

void ECFillWithFreeformGradientFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    const QRectF bounds = context.outline.boundingRect();
    // An outline without width or height, such as a straight line, paints nothing. Non-finite
    // sizes must stop here because they cannot be converted to int below.
    if (bounds.isEmpty() || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return;
    // The blend is smooth: render at the output density up to a bound and let the painter
    // enlarge it.
    const double scale = std::isfinite(context.imageScale) && context.imageScale > 0 ? context.imageScale : 1.0;
    // The sides are limited separately, so bounds of 1000 by 100 at scale 1 give 512 by 100
    // pixels. The gradient therefore also gets the true size, and drawImage() stretches the result
    // back to the right proportions.
    const QSize pixels(std::clamp(int(std::ceil(bounds.width() * scale)), 2, maximumImageSide),
                       std::clamp(int(std::ceil(bounds.height() * scale)), 2, maximumImageSide));
    const QImage blend = m_gradient->renderImage(pixels, bounds.size());
    if (blend.isNull())
        return;
    painter->save();
    // The image is a rectangle, so the clip gives it the outline's shape. Intersecting keeps a
    // clip that the caller has already set.
    painter->setClipPath(context.outline, Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(bounds, blend);
    painter->restore();
}

void ECFillWithFreeformGradientFilter::archiveAdditionalData(QCborMap& map) const
{
    map.insert(QStringLiteral("freeformGradient"), m_gradient->archive());
}

bool ECFillWithFreeformGradientFilter::unarchiveAdditionalData(const QCborMap& map)
{
    return restoreOptionalMap(map, QStringLiteral("freeformGradient"),
                              [this](const QCborMap& gradient) { return m_gradient->restoreFromArchive(gradient); });
}

void ECFillWithFreeformGradientFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    // Copies into the existing gradient instead of replacing the object, so the signal connection
    // made in the constructor stays valid.
    if (auto* other = qobject_cast<const ECFillWithFreeformGradientFilter*>(&source))
        m_gradient->copyFrom(*other->m_gradient);
}
