// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECStrokeFilter.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFilterSuggestions.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECPathObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

// Strokes an object's outline after its fill, and can turn that stroke into a separate filled path
// object. The setters bring values into range before storing them with undo, and pen() builds a Qt
// pen from the stored values for both drawing and conversion. The colour is kept in a slot that
// reports changes to the filter as its delegate. The dash is stored as a plain list and read
// through a descriptor, an empty list meaning a solid line. This function describes the class for
// registration, which happens during static initialisation.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECStrokeFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryStroke;
    d.groupNameKey = QStringLiteral("_FilterGroup_Strokes");
    d.filterType = ECBaseFilter::FilterTypeAddition;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const QList<QColor> colors = ECFilterSuggestions::usableColors(container, maximum);
        static const double widths[] = { 2.0, 6.0, 12.0 };
        // Widths cycle through 2, 6 and 12, and each third suggestion also gets round joins; a
        // fourth colour starts again at width 2.
        for (int i = 0; i < colors.size(); ++i) {
            auto* filter = new ECStrokeFilter();
            filter->setColor(colors.at(i));
            filter->setWidth(widths[i % 3]);
            if (i % 3 == 2)
                filter->setLineJoin(ECStrokeFilter::JoinRound);
            list.append(filter);
        }
        return list;
    };
    return d;
}

// Registration is the side effect of this initialiser, which runs before the application object
// can be relied on. The description therefore carries text keys instead of translated strings, and
// the suggestions are a function to be called later.
const bool registered = ECBaseFilter::registerFilterClass<ECStrokeFilter>(classDescription());

// std::clamp passes NaN on unchanged, so the setters for width and miter limit replace such values
// before clamping.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

ECStrokeFilter::ECStrokeFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_colorSlot(this)
{
    m_colorSlot.setDelegate(this);
}

void ECStrokeFilter::colorInColorHandleDidChange(ECColorHandle* handle)
{
    (void)handle; // its only handle, if made
    didChangeValue(QStringLiteral("color"));
}

ECStrokeFilter::~ECStrokeFilter()
{
    // The slot goes right after this part of the filter: it tells it nothing meanwhile.
    m_colorSlot.setDelegate(nullptr);
}

QColor ECStrokeFilter::color() const
{
    ECColor* c = m_colorSlot.color();
    return c ? c->platformColor() : QColor(Qt::black);
}

void ECStrokeFilter::setColor(const QColor& color)
{
    // If the slot yields no colour, the call does nothing, and color() goes on answering black.
    if (ECColor* c = m_colorSlot.color())
        c->setComponentsThrough(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()),
                                &m_colorSlot);
}

void ECStrokeFilter::setWidth(double width)
{
    // Zero is a valid width and means that nothing is drawn.
    setValueWithUndo("width", m_width, std::clamp(finiteOr(width, 0.0), 0.0, 1000.0));
}

// Join and cap must stay within 0..2 because pen() uses them directly as indexes into tables of
// three.
void ECStrokeFilter::setLineJoin(int join) { setValueWithUndo("lineJoin", m_lineJoin, std::clamp(join, 0, 2)); }

void ECStrokeFilter::setLineCap(int cap) { setValueWithUndo("lineCap", m_lineCap, std::clamp(cap, 0, 2)); }

void ECStrokeFilter::setMiterLimit(double limit)
{
    setValueWithUndo("miterLimit", m_miterLimit, std::clamp(finiteOr(limit, 10.0), 1.0, 100.0));
}

void ECStrokeFilter::setLineDash(const QVariantList& dash)
{
    if (dash.isEmpty()) {
        setValueWithUndo("lineDash", m_lineDash, QVariantList());
    } else if (ECLineDashDescriptor descriptor; ECLineDashDescriptor::fromVariantList(dash, &descriptor)) {
        // The list is stored as the descriptor gives it back, with its lengths already raised to
        // the minimum: 0, 4, 0.05 is kept as 0, 4, 0.1.
        setValueWithUndo("lineDash", m_lineDash, descriptor.toVariantList());
    } else {
        // A malformed list keeps the present dash and announces nothing.
        return;
    }
    // The same data can be read under a second name, so the change is announced for that name as
    // well; the setter above was given only "lineDash".
    didChangeValue(QStringLiteral("lineDashDescriptor"));
}

std::optional<ECLineDashDescriptor> ECStrokeFilter::lineDashDescriptor() const
{
    ECLineDashDescriptor descriptor;
    if (m_lineDash.isEmpty() || !ECLineDashDescriptor::fromVariantList(m_lineDash, &descriptor))
        return std::nullopt;
    return descriptor;
}

void ECStrokeFilter::setLineDashDescriptor(const std::optional<ECLineDashDescriptor>& descriptor)
{
    setLineDash(descriptor ? descriptor->toVariantList() : QVariantList());
}

QVariant ECStrokeFilter::lineDashDescriptorVariant() const
{
    const auto descriptor = lineDashDescriptor();
    return descriptor ? QVariant::fromValue(*descriptor) : QVariant();
}

void ECStrokeFilter::setLineDashDescriptorVariant(const QVariant& descriptor)
{
    // canConvert alone would also admit other types that can be converted, so the exact type is
    // checked too. Anything else removes the dash, including the invalid variant with which
    // lineDashDescriptorVariant reports a solid line.
    if (descriptor.canConvert<ECLineDashDescriptor>()
        && descriptor.metaType() == QMetaType::fromType<ECLineDashDescriptor>())
        setLineDashDescriptor(descriptor.value<ECLineDashDescriptor>());
    else
        setLineDashDescriptor(std::nullopt);
}

QPen ECStrokeFilter::pen() const
{
    QPen pen(color(), m_width);
    static const Qt::PenJoinStyle joins[] = { Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin };
    static const Qt::PenCapStyle caps[] = { Qt::FlatCap, Qt::RoundCap, Qt::SquareCap };
    pen.setJoinStyle(joins[m_lineJoin]);
    pen.setCapStyle(caps[m_lineCap]);
    // Qt measures a miter from the path itself, half the usual inner-to-outer length.
    pen.setMiterLimit(m_miterLimit / 2.0);
    // The pattern is divided by the pen width, so width 0 has no usable pattern and is skipped. At
    // width 4, lengths of 4 and 2 points become 1 and 0.5. Setting a pattern also switches the pen
    // to CustomDashLine, the style that drawAfterFill tests for.
    if (const auto descriptor = lineDashDescriptor(); descriptor && m_width > 0) {
        pen.setDashPattern(descriptor->qtDashPatternForPenWidth(m_width));
        pen.setDashOffset(descriptor->qtDashOffsetForPenWidth(m_width));
    }
    return pen;
}

QVariantList ECStrokeFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << ECBaseObject::valueDescription(QStringLiteral("ColorHandleValueEditor"),
                                           descriptionIdentifier(QStringLiteral("colorHandle")), 900,
                                           QStringLiteral("colorHandle"), localized(QStringLiteral("_Filter_Color")),
                                           { { ECValueDescriptionKeys::ValueTargetKeyForAdditionalValueTargets,
                                               QStringLiteral("colorHandle.colorString") } });
    // The slider ends at 100, but the setter accepts widths up to 1000 from elsewhere.
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("width")), 890,
        QStringLiteral("width"), localized(QStringLiteral("_ECStrokeFilter_Width")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 100.0 } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("PopUpValueEditor"), descriptionIdentifier(QStringLiteral("lineJoin")), 880,
        QStringLiteral("lineJoin"), localized(QStringLiteral("_ECStrokeFilter_Join")),
        { { ECValueDescriptionKeys::PopUpMenuTitles,
            QStringList { localized(QStringLiteral("_ECStrokeFilter_JoinMiter")),
                          localized(QStringLiteral("_ECStrokeFilter_JoinRound")),
                          localized(QStringLiteral("_ECStrokeFilter_JoinBevel")) } },
          { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2 } } });
    // Titles and tags are matched by position, and the tags are the values stored in the property.
    // Their order must agree with the cap table in pen(), and the same holds for the joins.
    list << ECBaseObject::valueDescription(QStringLiteral("PopUpValueEditor"),
                                           descriptionIdentifier(QStringLiteral("lineCap")), 870,
                                           QStringLiteral("lineCap"), localized(QStringLiteral("_ECStrokeFilter_Cap")),
                                           { { ECValueDescriptionKeys::PopUpMenuTitles,
                                               QStringList { localized(QStringLiteral("_ECStrokeFilter_CapButt")),
                                                             localized(QStringLiteral("_ECStrokeFilter_CapRound")),
                                                             localized(QStringLiteral("_ECStrokeFilter_CapSquare")) } },
                                             { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2 } } });
    // The limit affects only miter joins, so its editor is listed only for them. The list thus
    // depends on the current join and has to be fetched again after the join changes.
    if (m_lineJoin == JoinMiter) {
        list << ECBaseObject::valueDescription(
            QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("miterLimit")), 860,
            QStringLiteral("miterLimit"), localized(QStringLiteral("_ECStrokeFilter_MiterLimit")),
            { { ECValueDescriptionKeys::MinValue, 1.0 }, { ECValueDescriptionKeys::MaxValue, 100.0 } });
    }
    list << ECBaseObject::valueDescription(
        QStringLiteral("ButtonValueEditor"), descriptionIdentifier(QStringLiteral("lineDash")), 850,
        QStringLiteral("lineDashDescriptor"), QString(),
        { { ECValueDescriptionKeys::PlaceholderType, QStringLiteral("EditLineDashButtonPlaceholder") },
          { ECValueDescriptionKeys::Title, localized(QStringLiteral("_ECStrokeFilter_Dash")) } });
    return list;
}

void ECStrokeFilter::drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    // Qt draws a pen of width 0 as a one-pixel cosmetic line, so without this return a zero width
    // would still leave a visible line.
    if (!(m_width > 0))
        return;
    const QPen stroke = pen();
    // Qt's dasher drops dashes outside the device and restarts the pattern slightly off, so a
    // picture drawn in strips would show its dashes shifted; on pixels the dashed outline is
    // filled as a shape instead. Vector devices keep real dashed strokes.
    const int device = painter->device() ? painter->device()->devType() : QInternal::Image;
    // A painter without a device is treated like an image. Solid strokes take the ordinary path
    // below on every device.
    if (stroke.style() == Qt::CustomDashLine
        && (device == QInternal::Image || device == QInternal::Pixmap || device == QInternal::Widget)) {
        // Built from the pen, the stroker takes over its width, joins, caps, miter limit and
        // dashes, so the filled shape follows the same settings as a real stroke.
        QPainterPathStroker stroker(stroke);
        painter->fillPath(stroker.createStroke(context.outline), stroke.brush());
        return;
    }
    painter->strokePath(context.outline, stroke);
}

QRectF ECStrokeFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    (void)context;
    // Miter joins reach out to half the miter limit times the width.
    const double reach = m_width / 2.0
        * (m_lineJoin == JoinMiter ? std::max(1.0, m_miterLimit) : (m_lineCap == CapSquare ? M_SQRT2 : 1.0));
    // With width 10, a miter limit of 4 gives a reach of 20, matching the halved limit in pen() (2
    // times the width). A bevel join with square caps reaches about 7.07, the diagonal of the half
    // width, and with flat caps 5.
    return outlineBounds.adjusted(-reach, -reach, reach, reach);
}

void ECStrokeFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    // A source of another class, or one whose slot yields no colour, leaves this filter's colour
    // alone.
    if (auto* other = qobject_cast<const ECStrokeFilter*>(&source)) {
        if (ECColor* c = other->m_colorSlot.color())
            m_colorSlot.setColor(c);
    }
}

bool ECStrokeFilter::filterCanBeConvertedToPathObjectWithPlanesFromCompositor() const
{
    const ECBaseObject* owner = object();
    // The container is required because the converted path is inserted into it.
    return enabled() && m_width > 0 && owner && owner->objectsContainer();
}

bool ECStrokeFilter::convertToPathObjectUsingCompositor(ECCompositor* compositor, QWidget* inDocumentCanvasView)
{
    Q_UNUSED(inDocumentCanvasView)
    if (!filterCanBeConvertedToPathObjectWithPlanesFromCompositor())
        return false;
    ECBaseObject* owner = object();
    ECObjectsContainer* container = owner->objectsContainer();
    const ECObjectRepresentation* representation
        = compositor ? compositor->findObjectRepresentationForObject(owner) : nullptr;
    const QPainterPath* kept
        = representation && representation->contentMagicNumber() == owner->contentIsDirtyMagicNumber()
        ? representation->keptOutline()
        : nullptr;
    // The outline kept by the compositor is reused only if its number equals the object's current
    // one, which shows that the content has not changed since. With no compositor, no
    // representation or an older number, the outline is computed anew.
    const QPainterPath outline = kept ? *kept : ECObjectRenderer::filteredOutline(owner, {});
    // A stroker's result can overlap itself, at tight bends for example; simplified() merges those
    // parts into one clean contour for the new path.
    const QPainterPath stroke = QPainterPathStroker(pen()).createStroke(outline).simplified();
    // Stroking happens in the object's own coordinates and the transform is applied to the result,
    // so the stroke scales with the object: width 10 on an object enlarged twice becomes 20.
    ECPathObject* path = ECPathObject::pathObjectWithPainterPath(owner->transform().map(stroke));
    if (!path)
        return false;
    // The stroke is now an area, so the stroke colour becomes the fill of the new path, which owns
    // the filter.
    auto* fill = new ECFillWithColorFilter(path);
    fill->setColor(color());
    path->addFilter(fill);
    path->setOpacity(owner->opacity());
    path->setAssignedLabelIdentifier(owner->assignedLabelIdentifier());
    // The group is opened only after the path exists and is set up, so the early failures above
    // leave no empty undo entry.
    KTUndoGroupGuard undo(container->undoManager(),
                          QCoreApplication::translate("ECStrokeFilter", "Convert Stroke to Path"));
    // The path goes into the same group directly after its source, so a source at index 3 puts it
    // at 4. The source object and this filter stay in place.
    container->insertObject(path, owner->enclosingGroupObject(), owner->indexInParent() + 1);
    return true;
}
