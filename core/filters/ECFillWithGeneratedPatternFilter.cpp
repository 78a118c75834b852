// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithGeneratedPatternFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QCborArray>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Fills an outline with a background colour and lays a repeated pattern over it in a foreground
// colour: stripes, dots, checks, waves or a custom motif path. The numeric setters bring their
// input into range before storing it with undo, and drawFill() relies on those ranges when it
// works out its grid. The two colours live in handles whose colour changes are both announced as
// "colors". The motif is archived as a list of path elements, so archivePath() and unarchivePath()
// must agree on that layout.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECFillWithGeneratedPatternFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryFill;
    d.groupNameKey = QStringLiteral("_FilterGroup_Patterns");
    d.filterType = ECBaseFilter::FilterTypeMaskReplace;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const auto pairs = ECFilterSuggestions::colorPairs(container, maximum);
        for (int i = 0; i < pairs.size(); ++i) {
            auto* filter = new ECFillWithGeneratedPatternFilter();
            // The remainder runs through kinds 0 to 3, so suggestions never use kind 4, the motif,
            // which would look the same in all of them until a path is set.
            filter->setGeneratedPattern(i % 4);
            filter->setForegroundColor(pairs.at(i).first);
            filter->setBackgroundColor(pairs.at(i).second);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECFillWithGeneratedPatternFilter>(classDescription());

QColor handleColor(const ECColorHandle* handle)
{
    ECColor* c = handle->color();
    return c ? c->platformColor() : QColor(Qt::black);
}

void setHandleColor(ECColorHandle* handle, const QColor& color)
{
    // Despite its name, setR() is given all four components here. A handle without a colour is
    // left alone, as handleColor() answers black for it.
    if (ECColor* c = handle->color())
        c->setR(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()), handle);
}

// Builds a five-pointed star about the origin from ten corners 36 degrees apart, alternating
// between radius 1 and 0.45. It starts at -90 degrees, which points up because y grows downwards:
// corner 0 is (0, -1) and corner 1 about (0.26, -0.36).
QPainterPath defaultMotif()
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 1.0 : 0.45;
        const double angle = -M_PI / 2.0 + i * M_PI / 5.0;
        const QPointF point(std::cos(angle) * radius, std::sin(angle) * radius);
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

// [fill rule, [type, x, y], …] with the element types of QPainterPath.
QCborArray archivePath(const QPainterPath& path)
{
    // An odd-even path with a line from (0, 0) to (5, 0) becomes [0, [0, 0, 0], [1, 5, 0]].
    QCborArray elements { path.fillRule() == Qt::WindingFill ? 1 : 0 };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.append(QCborArray { int(e.type), e.x, e.y });
    }
    return elements;
}

// Rebuilds a path; anything malformed (wrong shape, a curve without its two data points,
// non-finite numbers) answers an empty path.
QPainterPath unarchivePath(const QCborArray& elements)
{
    // The fill rule must come first and be an integer; a value other than 1 reads as odd-even.
    if (elements.isEmpty() || !elements.at(0).isInteger())
        return {};
    QPainterPath path;
    path.setFillRule(elements.at(0).toInteger() == 1 ? Qt::WindingFill : Qt::OddEvenFill);
    // Collects the points of a curve until it is complete. QPainterPath stores a cubic as one
    // CurveToElement followed by two CurveToDataElements, but cubicTo() needs all three points at
    // once.
    QList<QPointF> pending;
    for (qsizetype i = 1; i < elements.size(); ++i) {
        const QCborArray e = elements.at(i).toArray();
        if (e.size() != 3 || !e.at(0).isInteger())
            return {};
        // The NaN default makes a coordinate that is not a number fail the finite check below,
        // instead of quietly turning into 0.
        const double x = e.at(1).toDouble(qQNaN());
        const double y = e.at(2).toDouble(qQNaN());
        if (!std::isfinite(x) || !std::isfinite(y))
            return {};
        const qint64 type = e.at(0).toInteger();
        if (type == QPainterPath::CurveToDataElement) {
            // A data point is valid only after a CurveToElement has opened a curve.
            if (pending.isEmpty() || pending.size() > 2)
                return {};
            pending.append({ x, y });
            if (pending.size() == 3) {
                path.cubicTo(pending.at(0), pending.at(1), pending.at(2));
                pending.clear();
            }
            continue;
        }
        // Another element has begun while a curve still lacks points, so the whole path is
        // refused.
        if (!pending.isEmpty())
            return {};
        if (type == QPainterPath::MoveToElement)
            path.moveTo(x, y);
        else if (type == QPainterPath::LineToElement)
            path.lineTo(x, y);
        else if (type == QPainterPath::CurveToElement)
            pending.append({ x, y });
        else
            return {};
    }
    // Input that ends in the middle of a curve is refused too, not cut short.
    return pending.isEmpty() ? path : QPainterPath();
}

} // namespace

ECFillWithGeneratedPatternFilter::ECFillWithGeneratedPatternFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_foreground(new ECColorHandle(nullptr, nullptr, this))
    , m_background(new ECColorHandle(nullptr, nullptr, this))
    , m_motif(defaultMotif())
{
    // The defaults are set before the connections below, so they are not announced as changes.
    setHandleColor(m_foreground, QColor(30, 30, 30));
    setHandleColor(m_background, QColor(245, 245, 245));
    for (ECColorHandle* handle : { m_foreground, m_background }) {
        // Only the handle's "color" key is passed on; its other changes stay unannounced by this
        // filter.
        connect(handle, &ECColorHandle::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("color"))
                didChangeValue(QStringLiteral("colors"));
        });
    }
}

ECFillWithGeneratedPatternFilter::~ECFillWithGeneratedPatternFilter() = default;

void ECFillWithGeneratedPatternFilter::setGeneratedPattern(int kind)
{
    // The range matches the tags of the pop-up menu, so 7 becomes 4. A further kind needs this
    // limit, the menu's titles and tags, and the switch in drawFill() changed together.
    setValueWithUndo("generatedPattern", m_kind, std::clamp(kind, 0, 4));
}

void ECFillWithGeneratedPatternFilter::setPathRef(const QPainterPath& path)
{
    const QRectF bounds = path.boundingRect();
    // A path whose bounds have no area leaves the present motif in place. drawFill() divides by
    // the larger side of the bounds, which must not be zero.
    if (path.isEmpty() || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()) || bounds.isEmpty())
        return;
    setValueWithUndo("pathRef", m_motif, path);
}

void ECFillWithGeneratedPatternFilter::setSpacing(double spacing)
{
    // The finite check has to come before the clamp, since std::clamp lets NaN through. The lower
    // limit keeps the period in drawFill() above zero, where it is a divisor and a loop step. The
    // setter accepts up to 500, although the slider stops at 200.
    setValueWithUndo("spacing", m_spacing, std::clamp(std::isfinite(spacing) ? spacing : 12.0, 2.0, 500.0));
}

void ECFillWithGeneratedPatternFilter::setThickness(double thickness)
{
    // Thickness is a share of the spacing. Staying below 1 leaves a gap between neighbouring
    // stripes or dots, so the background shows.
    setValueWithUndo("thickness", m_thickness, std::clamp(std::isfinite(thickness) ? thickness : 0.5, 0.05, 0.95));
}

void ECFillWithGeneratedPatternFilter::setAngle(double degrees)
{
    // The remainder keeps the sign: 450 becomes 90, -450 becomes -90 and 360 becomes 0.
    setValueWithUndo("angle", m_angle, std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0);
}

QColor ECFillWithGeneratedPatternFilter::foregroundColor() const { return handleColor(m_foreground); }

void ECFillWithGeneratedPatternFilter::setForegroundColor(const QColor& color) { setHandleColor(m_foreground, color); }

QColor ECFillWithGeneratedPatternFilter::backgroundColor() const { return handleColor(m_background); }

void ECFillWithGeneratedPatternFilter::setBackgroundColor(const QColor& color) { setHandleColor(m_background, color); }

QVariantList ECFillWithGeneratedPatternFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    // Titles and tags are paired by position, and the tag is the number stored as the pattern
    // kind.
    list << ECBaseObject::valueDescription(
        QStringLiteral("PopUpValueEditor"), descriptionIdentifier(QStringLiteral("generatedPattern")), 900,
        QStringLiteral("generatedPattern"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Kind")),
        { { ECValueDescriptionKeys::PopUpMenuTitles,
            QStringList { localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Stripes")),
                          localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Dots")),
                          localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Checks")),
                          localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Waves")),
                          localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Motif")) } },
          { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2, 3, 4 } } });
    list << ECBaseObject::valueDescription(QStringLiteral("ColorHandleValueEditor"),
                                           descriptionIdentifier(QStringLiteral("foreground")), 890,
                                           QStringLiteral("foregroundColorHandle"),
                                           localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Foreground")),
                                           { { ECValueDescriptionKeys::ValueTargetKeyForAdditionalValueTargets,
                                               QStringLiteral("foregroundColorHandle.colorString") } });
    list << ECBaseObject::valueDescription(QStringLiteral("ColorHandleValueEditor"),
                                           descriptionIdentifier(QStringLiteral("background")), 880,
                                           QStringLiteral("backgroundColorHandle"),
                                           localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Background")),
                                           { { ECValueDescriptionKeys::ValueTargetKeyForAdditionalValueTargets,
                                               QStringLiteral("backgroundColorHandle.colorString") } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("spacing")), 870,
        QStringLiteral("spacing"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Spacing")),
        { { ECValueDescriptionKeys::MinValue, 2.0 }, { ECValueDescriptionKeys::MaxValue, 200.0 } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("thickness")), 860,
        QStringLiteral("thickness"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Thickness")),
        { { ECValueDescriptionKeys::MinValue, 0.05 }, { ECValueDescriptionKeys::MaxValue, 0.95 } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("angle")), 850,
        QStringLiteral("angle"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Angle")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 360.0 } });
    return list;
}

void ECFillWithGeneratedPatternFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    const QRectF bounds = context.outline.boundingRect();
    if (bounds.isEmpty())
        return;
    painter->save();
    painter->fillPath(context.outline, backgroundColor());
    // The clip must be set before the frame is moved and turned, because the outline is given in
    // the painter's untransformed coordinates.
    painter->setClipPath(context.outline, Qt::IntersectClip);
    // Geometry is laid out in a frame turned about the outline's centre, over a square that
    // covers the outline whatever the angle.
    const QPointF centre = bounds.center();
    // Half the diagonal reaches the corners at any angle, and one more spacing gives a margin. For
    // bounds of 30 by 40 and a spacing of 12 this is 25 + 12 = 37, so count is 4 and the rows run
    // from -4 to 4.
    const double reach = std::hypot(bounds.width(), bounds.height()) / 2.0 + m_spacing;
    painter->translate(centre);
    painter->rotate(m_angle);
    const double period = m_spacing;
    const int count = int(std::ceil(reach / period));
    QPainterPath shapes;
    // With the winding rule, shapes that overlap in the same direction merge; odd-even filling
    // would cut holes where they cross.
    shapes.setFillRule(Qt::WindingFill);
    // A spacing of 12 and a thickness of 0.5 give a band of 6. It serves as the stripe height, the
    // dot diameter, the wave's line width or the motif's larger side; checks ignore it.
    const double band = period * m_thickness;
    switch (m_kind) {
    case Dots:
        for (int row = -count; row <= count; ++row) {
            for (int column = -count; column <= count; ++column)
                shapes.addEllipse(QPointF(column * period, row * period), band / 2.0, band / 2.0);
        }
        break;
    case Motif: {
        // The motif fitted (aspect kept) into a square of the band's size in every cell.
        const QRectF motifBounds = m_motif.boundingRect();
        // The default star is about 1.9 wide and 1.8 high, so its width decides: a band of 6 gives
        // a factor of about 3.15.
        const double fit = band / std::max(motifBounds.width(), motifBounds.height());
        for (int row = -count; row <= count; ++row) {
            for (int column = -count; column <= count; ++column) {
                // QTransform applies these calls to points in reverse: the motif's centre moves to
                // the origin, then it is scaled, then it goes to its cell. In another order the
                // shift to the cell would be scaled as well.
                QTransform place;
                place.translate(column * period, row * period);
                place.scale(fit, fit);
                place.translate(-motifBounds.center().x(), -motifBounds.center().y());
                shapes.addPath(place.map(m_motif));
            }
        }
        break;
    }
    case Checks:
        for (int row = -count; row <= count; ++row) {
            for (int column = -count; column <= count; ++column) {
                // Full cells are drawn where row and column add up to an even number. Negative
                // sums work too: -3 % 2 is -1, which is not 0.
                if ((row + column) % 2 == 0)
                    shapes.addRect(QRectF(column * period, row * period, period, period));
            }
        }
        break;
    case Waves: {
        for (int row = -count; row <= count; ++row) {
            QPainterPath wave;
            const double y = row * period;
            wave.moveTo(-reach, y);
            // One period is two mirrored curves, the first bulging up and the second down. Doubled
            // control points at 0.35 of the period give a real height of 0.75 times that, or 3.15
            // for a spacing of 12. The last period may run past reach, and the clip trims it.
            for (double x = -reach; x < reach; x += period) {
                wave.cubicTo(x + period * 0.25, y - period * 0.35, x + period * 0.25, y - period * 0.35,
                             x + period * 0.5, y);
                wave.cubicTo(x + period * 0.75, y + period * 0.35, x + period * 0.75, y + period * 0.35, x + period, y);
            }
            // The wave is turned into a closed shape of the band's width, so that the one
            // fillPath() at the end can paint it like the other patterns.
            QPainterPathStroker stroker;
            stroker.setWidth(band);
            shapes.addPath(stroker.createStroke(wave));
        }
        break;
    }
    // Stripes, kind 0 in the menu, are drawn here. With a period of 12 and a band of 6 they cover
    // 0 to 6, 12 to 18 and so on, across the full reach.
    default:
        for (int row = -count; row <= count; ++row)
            shapes.addRect(QRectF(-reach, row * period, 2 * reach, band));
        break;
    }
    painter->fillPath(shapes, foregroundColor());
    painter->restore();
}

void ECFillWithGeneratedPatternFilter::archiveAdditionalData(QCborMap& map) const
{
    map.insert(QStringLiteral("motif"), archivePath(m_motif));
}

bool ECFillWithGeneratedPatternFilter::unarchiveAdditionalData(const QCborMap& map)
{
    const QCborValue motif = map.value(QStringLiteral("motif"));
    if (motif.isUndefined())
        return true; // older files: the default motif
    // A value that is not an array and a malformed path both end up empty, so restoring fails and
    // the present motif stays.
    const QPainterPath path = motif.isArray() ? unarchivePath(motif.toArray()) : QPainterPath();
    if (path.isEmpty())
        return false;
    // Assigned directly, not through setPathRef(), so restoring does not go through
    // setValueWithUndo().
    m_motif = path;
    return true;
}

void ECFillWithGeneratedPatternFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    if (auto* other = qobject_cast<const ECFillWithGeneratedPatternFilter*>(&source)) {
        // The motif is taken over directly as well. The colours are passed to this filter's own
        // handles, which stay in place with their connections.
        m_motif = other->m_motif;
        if (ECColor* c = other->m_foreground->color())
            m_foreground->setColor(c);
        if (ECColor* c = other->m_background->color())
            m_background->setColor(c);
    }
}
