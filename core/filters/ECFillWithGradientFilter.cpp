// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithGradientFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

namespace {

// Registers a gradient fill when the library loads and paints it with a brush that an owned
// ECGradient makes for the outline's bounds. The gradient holds all the values: the filter's
// getters and setters pass straight through to it, and its valueChanged signal is turned into the
// filter's own change notices. Those notices also cover the list of editors, whose entries depend
// on the gradient's kind. Saving, restoring and copying work on the same object, which the
// constructor makes once and nothing here replaces.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECFillWithGradientFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryFill;
    d.groupNameKey = QStringLiteral("_FilterGroup_Gradients");
    d.filterType = ECBaseFilter::FilterTypeMaskReplace;
    // The filters are made without an owner, so they belong to the caller. colorPairs already
    // stops at maximum and answers an empty list for a null container, so the loop needs no check
    // of its own.
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const auto pairs = ECFilterSuggestions::colorPairs(container, maximum);
        for (int i = 0; i < pairs.size(); ++i) {
            auto* filter = new ECFillWithGradientFilter();
            ECGradient* gradient = filter->gradient();
            // Steps that a new gradient brings along are dropped first, so that the pair's two
            // colours are the whole run from 0.0 to 1.0.
            gradient->removeAllGradientSteps();
            gradient->addGradientStep(0.0, pairs.at(i).first);
            gradient->addGradientStep(1.0, pairs.at(i).second);
            // Vary the kinds and directions so suggestions differ in more than colour.
            switch (i % 3) {
            // Pair 0 keeps the direction of a new gradient, pair 1 runs from the centre to the
            // middle of the right edge, pair 2 runs from top to bottom, and pair 3 starts the
            // cycle again.
            case 1:
                gradient->setGradientType(ECGradient::Radial);
                gradient->setStartPoint({ 0.5, 0.5 });
                gradient->setEndPoint({ 1.0, 0.5 });
                break;
            case 2:
                gradient->setStartPoint({ 0.5, 0.0 });
                gradient->setEndPoint({ 0.5, 1.0 });
                break;
            default:
                break;
            }
            list.append(filter);
        }
        return list;
    };
    return d;
}

// The variable exists for its initialiser, which registers the class while static objects are set
// up, without a call from elsewhere.
const bool registered = ECBaseFilter::registerFilterClass<ECFillWithGradientFilter>(classDescription());

} // namespace

ECFillWithGradientFilter::ECFillWithGradientFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_gradient(new ECGradient(this))
{
    // Observers of the filter hear the single key "gradient" whichever gradient value changed.
    // Passing this as the context ends the connection together with the filter.
    connect(m_gradient, &ECGradient::valueChanged, this, [this](const QString& key) {
        didChangeValue(QStringLiteral("gradient"));
        // Spread and focal point are offered only for the kinds that use them.
        if (key == QLatin1String("gradientType"))
            didChangeValue(QStringLiteral("propertyEditDictionaries"));
    });
}

// The gradient is a QObject child of the filter, so Qt deletes it along with its parent.
ECFillWithGradientFilter::~ECFillWithGradientFilter() = default;

int ECFillWithGradientFilter::gradientType() const { return m_gradient->gradientType(); }

// The filter keeps no copy of the value, so this and the setters below announce nothing
// themselves; notices come from the gradient's signal through the constructor's handler.
void ECFillWithGradientFilter::setGradientType(int type) { m_gradient->setGradientType(type); }

QPointF ECFillWithGradientFilter::startPoint() const { return m_gradient->startPoint(); }

void ECFillWithGradientFilter::setStartPoint(const QPointF& point) { m_gradient->setStartPoint(point); }

QPointF ECFillWithGradientFilter::endPoint() const { return m_gradient->endPoint(); }

void ECFillWithGradientFilter::setEndPoint(const QPointF& point) { m_gradient->setEndPoint(point); }

int ECFillWithGradientFilter::spreadMethod() const { return m_gradient->spreadMethod(); }

void ECFillWithGradientFilter::setSpreadMethod(int method) { m_gradient->setSpreadMethod(method); }

QPointF ECFillWithGradientFilter::focalPoint() const { return m_gradient->focalPoint(); }

void ECFillWithGradientFilter::setFocalPoint(const QPointF& point) { m_gradient->setFocalPoint(point); }

QVariantList ECFillWithGradientFilter::propertyEditDictionaries() const
{
    // The list is built anew from the current kind on each call, so one fetched earlier is stale
    // once the kind changes.
    QVariantList list = baseEditDictionaries();
    // Titles and tags pair up by position, and the tag is the int for the gradientType property:
    // Linear 0, Radial 1, Angular 2. Reorder both lists together.
    list << ECBaseObject::valueDescription(
        QStringLiteral("PopUpValueEditor"), descriptionIdentifier(QStringLiteral("gradientType")), 900,
        QStringLiteral("gradientType"), localized(QStringLiteral("_ECFillWithGradientFilter_Kind")),
        { { ECValueDescriptionKeys::PopUpMenuTitles,
            QStringList { localized(QStringLiteral("_ECFillWithGradientFilter_Linear")),
                          localized(QStringLiteral("_ECFillWithGradientFilter_Radial")),
                          localized(QStringLiteral("_ECFillWithGradientFilter_Angular")) } },
          { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2 } } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("PointValueEditor"), descriptionIdentifier(QStringLiteral("startPoint")), 890,
        QStringLiteral("startPoint"), localized(QStringLiteral("_ECFillWithGradientFilter_Start")));
    list << ECBaseObject::valueDescription(
        QStringLiteral("PointValueEditor"), descriptionIdentifier(QStringLiteral("endPoint")), 880,
        QStringLiteral("endPoint"), localized(QStringLiteral("_ECFillWithGradientFilter_End")));
    // A linear gradient gets this entry alone, a radial one gets this and the focal point, and an
    // angular one gets neither.
    if (m_gradient->gradientType() != ECGradient::Angular) {
        list << ECBaseObject::valueDescription(
            QStringLiteral("PopUpValueEditor"), descriptionIdentifier(QStringLiteral("spreadMethod")), 875,
            QStringLiteral("spreadMethod"), localized(QStringLiteral("_ECFillWithGradientFilter_Spread")),
            { { ECValueDescriptionKeys::PopUpMenuTitles,
                QStringList { localized(QStringLiteral("_ECFillWithGradientFilter_SpreadPad")),
                              localized(QStringLiteral("_ECFillWithGradientFilter_SpreadReflect")),
                              localized(QStringLiteral("_ECFillWithGradientFilter_SpreadRepeat")) } },
              { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2 } } });
    }
    if (m_gradient->gradientType() == ECGradient::Radial)
        list << ECBaseObject::valueDescription(
            QStringLiteral("PointValueEditor"), descriptionIdentifier(QStringLiteral("focalPoint")), 872,
            QStringLiteral("focalPoint"), localized(QStringLiteral("_ECFillWithGradientFilter_Focal")));
    list << toolsModeEditDictionary(QStringLiteral("editGradient"), 870, 2,
                                    QStringLiteral("_ECFillWithGradientFilter_EditSteps"));
    return list;
}

void ECFillWithGradientFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    // The bounds are those of the outline as earlier filters left it. With bounds at (10, 20)
    // sized 200 by 100, the unit point (0.5, 0.5) lands on (110, 70).
    painter->fillPath(context.outline, m_gradient->brushForRect(context.outline.boundingRect()));
}

void ECFillWithGradientFilter::archiveAdditionalData(QCborMap& map) const
{
    // The key must stay the same as the one read in unarchiveAdditionalData, or saved gradients
    // are not found again.
    map.insert(QStringLiteral("gradient"), m_gradient->stepsArchive());
}

bool ECFillWithGradientFilter::unarchiveAdditionalData(const QCborMap& map)
{
    return restoreOptionalMap(map, QStringLiteral("gradient"),
                              [this](const QCborMap& steps) { return m_gradient->restoreStepsFromArchive(steps); });
}

void ECFillWithGradientFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    // Values are copied into this filter's own gradient and the pointer stays, so the two filters
    // remain independent and the constructor's connection still holds. A source of another class
    // changes nothing.
    if (auto* other = qobject_cast<const ECFillWithGradientFilter*>(&source))
        m_gradient->copyFrom(*other->m_gradient);
}
