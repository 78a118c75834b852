// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewPointOfInterestExternalCustomLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "platform/foundation/StringTables.h"

#include <QLoggingCategory>

#include <optional>

// Common ground for presets that build a document the user can adjust. Presets are created by
// class name through a registry, and a replaceable list decides which names are offered. Each
// keeps points of interest, which become clickable layers on a canvas; a click comes back by
// identifier and is passed to the delegate, either as a request for clipart or with the point
// itself. Chosen clipart returns to the preset and replaces its icon. The description helpers
// produce editor entries that act on the preset.
Q_LOGGING_CATEGORY(ecPresets, "emblara.core.presets")

namespace {

// One list for the whole process, built on first use and returned by reference so that callers can
// set or reset it. No value means the built-in order, while an empty list is a real override that
// offers no presets.
std::optional<QStringList>& presetClassesOverride()
{
    static std::optional<QStringList> list;
    return list;
}

} // namespace

ECBaseConfigurableObjectsContainerPreset::ECBaseConfigurableObjectsContainerPreset(const QString& categoryKey,
                                                                                   const QString& subCategoryKey,
                                                                                   const QString& titleKey)
    : m_categoryKey(categoryKey)
    , m_subCategoryKey(subCategoryKey)
    , m_titleKey(titleKey)
{
}

ECBaseConfigurableObjectsContainerPreset::~ECBaseConfigurableObjectsContainerPreset()
{
    // Only an owned document is destroyed, and teardown() has to come before the delete. After
    // takeDocument() the pointer is null and nothing happens here.
    if (m_document && m_ownsDocument) {
        m_document->teardown();
        delete m_document;
    }
}

QStringList ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses()
{
    // Done even when an override is set, so that the built-in classes are registered whichever
    // list is returned.
    registerBuiltInPresetClasses();
    if (presetClassesOverride())
        return *presetClassesOverride();
    // The one place that orders the presets: category by category, as the tabs should read.
    return {
        QStringLiteral("ECRoundEmblemPreset"),
        QStringLiteral("ECShieldEmblemPreset"),
        QStringLiteral("ECMonogramProfilePicturePreset"),
        QStringLiteral("ECWaveBannerPreset"),
        QStringLiteral("ECBusinessCardPreset"),
        QStringLiteral("ECPriceStickerPreset"),
    };
}

void ECBaseConfigurableObjectsContainerPreset::setAvailablePresetClassesOverride(const QStringList& classNames)
{
    // Replaces the built-in list completely, order included; nothing is merged or checked against
    // the registry.
    presetClassesOverride() = classNames;
}

void ECBaseConfigurableObjectsContainerPreset::resetAvailablePresetClasses() { presetClassesOverride().reset(); }

ECBaseConfigurableObjectsContainerPreset* ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(
    const QString& className)
{
    // Registered here too, so a preset can be created without first asking for the available
    // classes.
    registerBuiltInPresetClasses();
    ECBaseConfigurableObjectsContainerPreset* preset = Registry::instance().create(className);
    // An unknown name is logged and null is returned, so callers have to test the result.
    if (!preset)
        qCWarning(ecPresets).noquote() << "No configurable preset class" << className;
    return preset;
}

// The three names are stored as keys and looked up on each call, unlike the titles of points,
// which are translated when added.
QString ECBaseConfigurableObjectsContainerPreset::categoryName() const { return localized(m_categoryKey); }
QString ECBaseConfigurableObjectsContainerPreset::subCategoryName() const { return localized(m_subCategoryKey); }
QString ECBaseConfigurableObjectsContainerPreset::title() const { return localized(m_titleKey); }

ECDocument* ECBaseConfigurableObjectsContainerPreset::takeDocument()
{
    // Read before the members are cleared. The caller becomes the owner and a second call returns
    // null; a document the preset does not own also yields null, and the preset lets go of it.
    ECDocument* document = m_ownsDocument ? m_document : nullptr;
    m_ownsDocument = false;
    m_document = nullptr;
    return document;
}

ECBaseConfigurableObjectsContainerPresetPointOfInterest
ECBaseConfigurableObjectsContainerPreset::pointOfInterestWithIdentifier(const QString& identifier) const
{
    // The first match wins, so identifiers should be unique within a preset. Without a match a
    // default point is returned, which callers test with isValid().
    for (const auto& point : m_points)
        if (point.identifier == identifier)
            return point;
    return {};
}

void ECBaseConfigurableObjectsContainerPreset::addPointOfInterest(const QString& identifier, const QString& titleKey,
                                                                  const QPointF& position, int kind)
{
    // The title is translated now and stored as text; the identifier is kept as given, because
    // clicks are matched against it.
    m_points.append({ identifier, localized(titleKey), position, kind });
}

void ECBaseConfigurableObjectsContainerPreset::addPointsOfInterestToCanvas(ECDocumentCanvasView* canvas)
{
    if (!canvas)
        return;
    for (const auto& point : std::as_const(m_points)) {
        auto* layer = new ECDocumentCanvasViewPointOfInterestExternalCustomLayer(point.position, point.identifier,
                                                                                 QSizeF(24, 24), canvas);
        layer->setTarget(this);
        // The action is named by a string, so the compiler does not notice if
        // pointOfInterestWasClicked() is renamed; both have to change together.
        layer->setAction(QStringLiteral("pointOfInterestWasClicked:"));
        canvas->addCustomExternalLayer(layer);
    }
}

void ECBaseConfigurableObjectsContainerPreset::pointOfInterestWasClicked(const QVariant& identifier)
{
    const auto point = pointOfInterestWithIdentifier(identifier.toString());
    // An identifier that matches no point, or a preset without a delegate, makes the click do
    // nothing.
    if (!point.isValid() || !m_delegate)
        return;
    // Icon points ask for clipart, and the choice comes back through delegateDidSelectClipart().
    // For other kinds the delegate receives the point and can ask for its editors with
    // propertyEditDictionariesForPointOfInterest().
    if (point.kind == ECBaseConfigurableObjectsContainerPresetPointOfInterest::Icon)
        m_delegate->configurableObjectsContainerPresetRequestsClipart(this);
    else
        m_delegate->configurableObjectsContainerPresetPointOfInterestHasBeenClicked(this, point);
}

QVariantList ECBaseConfigurableObjectsContainerPreset::propertyEditDictionariesForPointOfInterest(
    const ECBaseConfigurableObjectsContainerPresetPointOfInterest& point)
{
    // An invalid point gives an empty list without reaching descriptionsForPoint().
    return point.isValid() ? descriptionsForPoint(point.identifier) : QVariantList();
}

bool ECBaseConfigurableObjectsContainerPreset::delegateDidSelectClipart(const QString& path)
{
    ECPathClipartObject* icon = iconObject();
    if (!icon) {
        qCWarning(ecPresets).noquote() << presetClassName() << "has no icon to replace";
        return false;
    }
    // Looks through the whole library and stops at the first piece whose identifier equals the
    // given path. Nothing is loaded from disk here, so a path outside the library leaves the icon
    // unchanged and returns false.
    for (const auto& category : ECClipartManager::sharedManager().categories()) {
        for (const auto& piece : category.pieces) {
            if (piece.identifier != path)
                continue;
            icon->setPathRef(piece.path);
            icon->setTempFilePath(path);
            // Announced after both values are set, so whoever reacts finds the new shape and its
            // path together.
            icon->didChangeValue(QStringLiteral("pathRef"));
            return true;
        }
    }
    qCWarning(ecPresets).noquote() << "Clipart" << path << "is not in the library; the icon stays";
    return false;
}

namespace {

QVariantMap withTarget(QVariantMap description, QObject* target)
{
    // The description is passed by value, so the caller's map is not altered; a target already in
    // it is replaced.
    description.insert(ECValueDescriptionKeys::ValueTarget, QVariant::fromValue(target));
    return description;
}

} // namespace

QVariantMap ECBaseConfigurableObjectsContainerPreset::stringDescription(const QString& key, const QString& titleKey,
                                                                        int order)
{
    // The class name in front keeps equal keys of different presets apart: key "name" in a class
    // called ECBusinessCardPreset becomes "ECBusinessCardPreset.name". The plain key is passed as
    // well, and the target is this preset, not an object in the document.
    return withTarget(ECBaseObject::valueDescription(QStringLiteral("StringValueEditor"),
                                                     presetClassName() + QLatin1Char('.') + key, order, key,
                                                     localized(titleKey)),
                      this);
}

QVariantMap ECBaseConfigurableObjectsContainerPreset::colorDescription(const QString& key, const QString& titleKey,
                                                                       int order)
{
    return withTarget(ECBaseObject::valueDescription(QStringLiteral("ColorValueEditor"),
                                                     presetClassName() + QLatin1Char('.') + key, order, key,
                                                     localized(titleKey)),
                      this);
}

QVariantMap ECBaseConfigurableObjectsContainerPreset::sliderDescription(const QString& key, const QString& titleKey,
                                                                        int order, double min, double max)
{
    // Differs from the other helpers in passing the range along; min and max are handed on as
    // given, without a check of their order.
    return withTarget(ECBaseObject::valueDescription(
                          QStringLiteral("SliderValueEditor"), presetClassName() + QLatin1Char('.') + key, order, key,
                          localized(titleKey),
                          { { ECValueDescriptionKeys::MinValue, min }, { ECValueDescriptionKeys::MaxValue, max } }),
                      this);
}

QVariantMap ECBaseConfigurableObjectsContainerPreset::boolDescription(const QString& key, const QString& titleKey,
                                                                      int order)
{
    return withTarget(ECBaseObject::valueDescription(QStringLiteral("BoolValueEditor"),
                                                     presetClassName() + QLatin1Char('.') + key, order, key,
                                                     localized(titleKey)),
                      this);
}
