// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithColorFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

namespace {

// Paints an outline in one flat colour that is held in a colour slot. At program start the class
// is registered with a description, whose suggestion callback builds one filter per usable colour.
// Drawing reads the colour through the slot afresh, so the filter keeps no second copy that could
// go stale. Setting a colour changes the components of the ECColor in the slot, while copying
// hands the slot the source's ECColor object. Changes come back through the delegate callback,
// which announces them under the key "color".
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECFillWithColorFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryFill;
    d.groupNameKey = QStringLiteral("_FilterGroup_Colors");
    d.filterType = ECBaseFilter::FilterTypeMaskReplace;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        for (const QColor& color : ECFilterSuggestions::usableColors(container, maximum)) {
            auto* filter = new ECFillWithColorFilter();
            filter->setColor(color);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECFillWithColorFilter>(classDescription());

} // namespace

ECFillWithColorFilter::ECFillWithColorFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_colorSlot(this)
{
    // The default goes in before the delegate is set, so the delegate callback does not run for
    // it.
    m_colorSlot.color()->setFromPlatformColor(QColor(0, 122, 255));
    m_colorSlot.setDelegate(this);
}

void ECFillWithColorFilter::colorInColorHandleDidChange(ECColorHandle* handle)
{
    (void)handle; // its only handle, if made
    didChangeValue(QStringLiteral("color"));
}

ECFillWithColorFilter::~ECFillWithColorFilter()
{
    // The slot goes right after this part of the filter: it tells it nothing meanwhile.
    m_colorSlot.setDelegate(nullptr);
}

QColor ECFillWithColorFilter::color() const
{
    // The slot may answer no colour; black then stands in, so drawFill() still has something to
    // paint with.
    ECColor* c = m_colorSlot.color();
    return c ? c->platformColor() : QColor(Qt::black);
}

void ECFillWithColorFilter::setColor(const QColor& color)
{
    // With no ECColor in the slot the call does nothing; it does not make one.
    if (ECColor* c = m_colorSlot.color())
        c->setComponentsThrough(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()),
                                &m_colorSlot);
}

QVariantList ECFillWithColorFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << ECBaseObject::valueDescription(QStringLiteral("ColorHandleValueEditor"),
                                           descriptionIdentifier(QStringLiteral("colorHandle")), 900,
                                           QStringLiteral("colorHandle"), localized(QStringLiteral("_Filter_Color")),
                                           { { ECValueDescriptionKeys::ValueTargetKeyForAdditionalValueTargets,
                                               QStringLiteral("colorHandle.colorString") } });
    return list;
}

void ECFillWithColorFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    painter->fillPath(context.outline, color());
}

void ECFillWithColorFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    // A source of another class, or one without a colour, leaves this filter's colour as it was.
    if (auto* other = qobject_cast<const ECFillWithColorFilter*>(&source)) {
        if (ECColor* c = other->m_colorSlot.color())
            m_colorSlot.setColor(c);
    }
}
