// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECShadedMaterialFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/effects/ECBoxBlur.h"
#include "core/filters/effects/ECEffectRaster.h"
#include "core/filters/effects/ECShadedMaterial.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECShadedMaterialFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryLightAndShadow;
    d.groupNameKey = QStringLiteral("_FilterGroup_Materials");
    d.filterType = ECBaseFilter::FilterTypeMaskReplace;
    // Offers one filter per usable colour, each with its own material. The caller receives them
    // without a QObject parent.
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        for (const QColor& color : ECFilterSuggestions::usableColors(container, maximum)) {
            auto* filter = new ECShadedMaterialFilter();
            filter->shadedMaterial()->setBackgroundColor(color);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECShadedMaterialFilter>(classDescription());

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

ECShadedMaterialFilter::ECShadedMaterialFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_material(new ECShadedMaterial(this))
{
    // The filter reports a change inside its material as a change of its own "shadedMaterial"
    // value. The observation is tied to this one material object, which is why the other methods
    // copy into m_material and do not replace it.
    m_materialObservation = NotificationCenter::defaultCenter().addObserver(
        ECShadedMaterialChangedNotificationName, m_material,
        [this](const Notification&) {
            if (!m_disableUpdates)
                didChangeValue(QStringLiteral("shadedMaterial"));
        },
        this);
}

// The material is a child object and is destroyed later, in the QObject destructor; the callback
// is released before that.
ECShadedMaterialFilter::~ECShadedMaterialFilter() { m_materialObservation.release(); }

// Copies the values, so the caller keeps its material and later edits to that one have no effect
// here. Null and the filter's own material are ignored.
void ECShadedMaterialFilter::setShadedMaterial(const ECShadedMaterial* material)
{
    if (material && material != m_material)
        m_material->copyFrom(*material);
}

// While set, the observer above drops material notifications. They are not queued, so changes made
// meanwhile are not reported afterwards.
void ECShadedMaterialFilter::setDisableUpdatesFromShadedMaterial(bool disable) { m_disableUpdates = disable; }

void ECShadedMaterialFilter::setDepth(double depth)
{
    // The lower limit keeps some slope in the shading. The slider offers up to 100, the setter
    // accepts up to 500.
    setValueWithUndo("depth", m_depth, std::clamp(finiteOr(depth, 12.0), 0.5, 500.0));
}

void ECShadedMaterialFilter::setRotation(double degrees)
{
    // Brings the angle into one turn. fmod keeps the sign, so -90 stays -90 and needs the added
    // 360 to become 270; 360 itself becomes 0.
    double a = std::fmod(finiteOr(degrees, 0.0), 360.0);
    if (a < 0)
        a += 360.0;
    setValueWithUndo("rotation", m_rotation, a);
}

QVariantList ECShadedMaterialFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("depth")), 890,
        QStringLiteral("depth"), localized(QStringLiteral("_Effect_Depth")),
        { { ECValueDescriptionKeys::MinValue, 0.5 }, { ECValueDescriptionKeys::MaxValue, 100.0 } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("rotation")), 880,
        QStringLiteral("rotation"), localized(QStringLiteral("_Effect_Angle")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 360.0 } });
    return list;
}

// Shades a region as if it were a raised cushion. The region is drawn as an alpha mask, a blurred
// copy of the mask serves as a height map, and the slope at each pixel gives a normal whose colour
// is looked up in the lit sphere. The callback decides the shape, so the border filter reuses this
// with its band.
void ECShadedMaterialFilter::drawShaded(QPainter* painter, const ECFilterRenderContext& context, const QRectF& bounds,
                                        const std::function<void(QPainter*)>& drawRegion, double slopeDepth) const
{
    const ECEffectRaster::Area area
        = ECEffectRaster::areaFor(bounds.adjusted(-2, -2, 2, 2), ECEffectRaster::resolution(painter, context));
    if (!area.isValid())
        return;
    const QImage mask = ECEffectRaster::renderAlpha(area, drawRegion);
    // The copy shares its pixels until the blur writes to it, which leaves the mask sharp for use
    // as coverage below.
    QImage height = mask;
    // The depth is converted to raster pixels, so the look holds at different resolutions: depth
    // 12 at scale 2 and effects scaling 1 gives 24. At least one pixel is kept.
    const double depthPixels = std::max(1.0, slopeDepth * context.effectsScaling * area.scale);
    ECBoxBlur::blurImage(height, depthPixels);
    // Height falls in the mask's edge, so blur at depth/2 makes slopes where the
    // cushion bends; the scale turns byte differences into slopes near 1 at the rim.
    const double slopeScale = depthPixels / 255.0;
    constexpr int mapSize = 256;
    // Lights are evaluated once for the map and not for each output pixel, and the rotation is
    // already worked into it.
    const QImage sphere = m_material->sphereMapWithSuggestedSize(QSize(mapSize, mapSize), m_rotation);
    QImage out(area.size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const int w = area.size.width(), h = area.size.height();
    for (int y = 0; y < h; ++y) {
        const uchar* m = mask.constScanLine(y);
        // Rows and columns are clamped at the image border, where the pixel itself stands in for
        // the missing neighbour.
        const uchar* up = height.constScanLine(std::max(0, y - 1));
        const uchar* row = height.constScanLine(y);
        const uchar* down = height.constScanLine(std::min(h - 1, y + 1));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The blur spreads height beyond the shape; pixels outside the mask are skipped and
            // stay transparent.
            if (!m[x])
                continue;
            // With a depth of 24 pixels a difference of 10 becomes a slope of 0.94.
            const double gx = (row[std::min(w - 1, x + 1)] - row[std::max(0, x - 1)]) * slopeScale;
            const double gy = (down[x] - up[x]) * slopeScale;
            // The surface z = height has normal (−∂x, −∂y, 1): outward on the rim.
            const KTNormalValue n = ECShadedMaterialLight::normalizedNormal(-gx, -gy, 1.0);
            // Maps -1..1 to 0..255. A slope of 0.94 gives n.x of about -0.69 and column 40; a flat
            // area gives 128, the middle of the sphere.
            const int sx = std::clamp(int((n.x * 0.5 + 0.5) * (mapSize - 1) + 0.5), 0, mapSize - 1);
            const int sy = std::clamp(int((n.y * 0.5 + 0.5) * (mapSize - 1) + 0.5), 0, mapSize - 1);
            QRgb c = sphere.pixel(sx, sy);
            if (!qAlpha(c))
                c = qPremultiply(m_material->shadedColorForNormal(n).rgba());
            const int a = m[x];
            // The colour is premultiplied, so coverage scales alpha and colour alike: 200 at
            // coverage 128 becomes 100. This gives soft edges.
            dst[x] = qRgba(qRed(c) * a / 255, qGreen(c) * a / 255, qBlue(c) * a / 255, qAlpha(c) * a / 255);
        }
    }
    ECEffectRaster::drawArea(painter, area, out);
}

void ECShadedMaterialFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    const QPainterPath outline = context.outline;
    drawShaded(
        painter, context, outline.boundingRect(), [&](QPainter* p) { p->fillPath(outline, Qt::black); }, m_depth);
}

void ECShadedMaterialFilter::archiveAdditionalData(QCborMap& map) const
{
    map.insert(QStringLiteral("shadedMaterial"), m_material->archive());
}

// A material that fails to restore keeps its previous state, since restoreFromArchive checks
// before it replaces.
bool ECShadedMaterialFilter::unarchiveAdditionalData(const QCborMap& map)
{
    return restoreOptionalMap(map, QStringLiteral("shadedMaterial"),
                              [this](const QCborMap& material) { return m_material->restoreFromArchive(material); });
}

void ECShadedMaterialFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    // The cast also accepts subclasses, so a border filter and a plain material filter can take
    // over each other's material. Other filter types leave it unchanged.
    if (auto* other = qobject_cast<const ECShadedMaterialFilter*>(&source))
        m_material->copyFrom(*other->m_material);
}
