// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECBaseFilter.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECPropertyUndo.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECLogging.h"
#include "platform/foundation/StringTables.h"

#include <QHash>
#include <QPainter>
#include <QReadWriteLock>

#include <algorithm>

namespace {

// Keeps what the program knows about filter classes and supplies the behaviour every filter starts
// from. Class descriptions sit in the shared value-object registry under one key, and the
// class-level questions look them up by name; the instance answers pass their own meta-object name
// to the same functions. Category names and icons live in a separate table behind a lock, filled
// at library load. A filter finds its object through its QObject parent, and undo, validity and
// change notices all depend on that link. The drawing methods are neutral defaults that leave
// outline, body and bounds as they were.
struct CategoryEntry {
    QString nameKey;
    QString iconName;
};

// Written at library load (and by tests), read from any thread afterwards.
struct CategoryTable {
    QReadWriteLock lock;
    QMap<int, CategoryEntry> categories;
};

// The table is built on first use, so registrations that run during static initialisation
// elsewhere find it ready whatever the order of the files.
CategoryTable& table()
{
    static CategoryTable instance;
    return instance;
}

// Filter classes live in the value-object registry with the other classes the archive
// creates by name; their description travels in the registration under this key.
QString descriptionKey() { return QStringLiteral("filterClassDescription"); }

// A name without a description yields a default-constructed one. Callers therefore test its
// factory, or use its default fields as the neutral answer.
ECFilterClassDescription descriptionFor(const QString& className)
{
    return ECValueObjectRegistry::instance().info(className, descriptionKey()).value<ECFilterClassDescription>();
}

// The result carries no information; it exists so that a static constant can trigger the call.
bool registerDefaultCategories()
{
    ECBaseFilter::registerPrincipalCategory(ECBaseFilter::CategoryFill, QStringLiteral("_FilterCategory_Fill"),
                                            QStringLiteral("fill"));
    ECBaseFilter::registerPrincipalCategory(ECBaseFilter::CategoryStroke, QStringLiteral("_FilterCategory_Stroke"),
                                            QStringLiteral("stroke"));
    ECBaseFilter::registerPrincipalCategory(ECBaseFilter::CategoryLightAndShadow,
                                            QStringLiteral("_FilterCategory_LightAndShadow"), QStringLiteral("light"));
    ECBaseFilter::registerPrincipalCategory(ECBaseFilter::CategoryDistort, QStringLiteral("_FilterCategory_Distort"),
                                            QStringLiteral("distort"));
    ECBaseFilter::registerPrincipalCategory(ECBaseFilter::CategoryImageAdjustment,
                                            QStringLiteral("_FilterCategory_Image"), QStringLiteral("image"));
    return true;
}

// Initialising this constant registers the five built-in categories when the library loads.
const bool categoriesRegistered = registerDefaultCategories();

// Icons are drawn from geometry so they scale and tint cleanly.
void drawCategoryIcon(QPainter* p, const QString& iconName, const QRectF& r, const QColor& color)
{
    p->setRenderHint(QPainter::Antialiasing);
    // A margin of 15% on each side: a 64 pixel icon keeps a square of 44.8 pixels, from 9.6 to
    // 54.4.
    const QRectF inner = r.adjusted(r.width() * 0.15, r.height() * 0.15, -r.width() * 0.15, -r.height() * 0.15);
    // A tenth of the width, 6.4 for a 64 pixel icon, but never thinner than one unit.
    const double line = std::max(1.0, r.width() / 10.0);
    if (iconName == QLatin1String("fill")) {
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawEllipse(inner);
    } else if (iconName == QLatin1String("stroke")) {
        p->setPen(QPen(color, line));
        p->setBrush(Qt::NoBrush);
        // A pen paints half its width to either side of the path, so the ellipse shrinks by that
        // half to keep the ring inside the margin.
        p->drawEllipse(inner.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    } else if (iconName == QLatin1String("light")) {
        QColor faint = color;
        faint.setAlphaF(color.alphaF() * 0.4f);
        p->setPen(Qt::NoPen);
        p->setBrush(faint);
        // The faint disc goes first, shifted right and down, so the solid one covers it and leaves
        // only a shadow edge showing.
        p->drawEllipse(inner.translated(r.width() * 0.08, r.height() * 0.08));
        p->setBrush(color);
        p->drawEllipse(inner.adjusted(0, 0, -r.width() * 0.08, -r.height() * 0.08));
    } else if (iconName == QLatin1String("distort")) {
        QPainterPath wave;
        wave.moveTo(inner.left(), inner.center().y());
        // One control point lies at the top and the other at the bottom, which bends the line into
        // an S through the centre.
        wave.cubicTo(inner.left() + inner.width() * 0.33, inner.top(), inner.left() + inner.width() * 0.66,
                     inner.bottom(), inner.right(), inner.center().y());
        p->setPen(QPen(color, line * 1.5, Qt::SolidLine, Qt::RoundCap));
        p->drawPath(wave);
    } else {
        // The picture frame with a mountain serves \"image\" and also every icon name not handled
        // above.
        p->setPen(QPen(color, line));
        p->setBrush(Qt::NoBrush);
        p->drawRect(inner);
        QPainterPath mountain;
        mountain.moveTo(inner.bottomLeft());
        mountain.lineTo(inner.left() + inner.width() * 0.4, inner.top() + inner.height() * 0.45);
        mountain.lineTo(inner.right(), inner.bottom());
        mountain.closeSubpath();
        p->fillPath(mountain, color);
    }
}

} // namespace

ECBaseFilter::ECBaseFilter(QObject* owner)
    : QObject(owner)
{
}

ECBaseFilter::~ECBaseFilter() = default;

bool ECBaseFilter::registerFilterClassDescription(const ECFilterClassDescription& description)
{
    // A description without a factory is refused here, which is why createFilterOfClass can take a
    // missing factory to mean an unknown class.
    if (description.className.isEmpty() || !description.factory) {
        qCWarning(ecCore) << "Refusing a filter class without a name or factory";
        return false;
    }
    // The lambda keeps its own copy of the factory, since the description is only a reference and
    // may be gone when the registry creates an object.
    const auto factory = description.factory;
    return ECValueObjectRegistry::instance().registerClass(
        description.className, [factory](QObject* owner) -> QObject* { return factory(owner); },
        { { descriptionKey(), QVariant::fromValue(description) } });
}

QStringList ECBaseFilter::allFilterClasses()
{
    QStringList classes = ECValueObjectRegistry::instance().classNames();
    // The registry also holds classes that are not filters; those carry no filter description and
    // drop out, while the order of the rest stays.
    classes.removeIf([](const QString& className) { return !isFilterClass(className); });
    return classes;
}

// Having a description in the registration is what makes a class a filter; being registered alone
// is not enough.
bool ECBaseFilter::isFilterClass(const QString& className)
{
    return ECValueObjectRegistry::instance().info(className, descriptionKey()).isValid();
}

ECBaseFilter* ECBaseFilter::createFilterOfClass(const QString& className, QObject* owner)
{
    const ECFilterClassDescription description = descriptionFor(className);
    if (!description.factory) {
        qCWarning(ecCore) << "Unknown filter class" << className;
        return nullptr;
    }
    return description.factory(owner);
}

QString ECBaseFilter::displayNameForFilterClass(const QString& className)
{
    const ECFilterClassDescription description = descriptionFor(className);
    // Without a name key the raw class name is shown, so an unknown class still gets a readable
    // label.
    return description.displayNameKey.isEmpty() ? className : localized(description.displayNameKey);
}

int ECBaseFilter::principalCategoryForFilterClass(const QString& className)
{
    return descriptionFor(className).principalCategory;
}

ECBaseFilter::FilterType ECBaseFilter::filterTypeForFilterClass(const QString& className)
{
    return FilterType(descriptionFor(className).filterType);
}

QString ECBaseFilter::groupNameKeyForFilterClass(const QString& className)
{
    return descriptionFor(className).groupNameKey;
}

bool ECBaseFilter::filterClassDependsOnCompositorImages(const QString& className)
{
    return descriptionFor(className).dependsOnCompositorImages;
}

// The checks run from general to specific: known class, object present, the object's own veto,
// then the class's own test. The reason is cleared first, so it stays empty when the answer is
// true.
bool ECBaseFilter::isValidForObject(const QString& className, const ECBaseObject* object, QString* reasonString)
{
    if (reasonString)
        reasonString->clear();
    if (!isFilterClass(className)) {
        if (reasonString)
            *reasonString = localized(QStringLiteral("_Filter_UnknownFilterClass"));
        return false;
    }
    // A filter without an object has nothing to conflict with, so a known class is valid here.
    if (!object)
        return true;
    if (!object->supportsFilterClass(className)) {
        if (reasonString)
            *reasonString = localized(QStringLiteral("_Filter_NotSupportedByObject"));
        return false;
    }
    const ECFilterClassDescription description = descriptionFor(className);
    if (!description.isValidForObject)
        return true;
    // The class's test always gets a place for its reason, even if the caller wants none, and the
    // text is passed on only when the answer is no.
    QString reason;
    const bool valid = description.isValidForObject(object, &reason);
    if (!valid && reasonString)
        *reasonString = reason;
    return valid;
}

QStringList ECBaseFilter::filterClassesForObjects(const QList<ECBaseObject*>& objects)
{
    QStringList classes;
    // std::all_of is true for an empty range, so without this exit an empty selection would be
    // offered every filter.
    if (objects.isEmpty())
        return classes;
    for (const QString& className : allFilterClasses()) {
        // A null entry in the list makes the test fail for every class, and the result is then
        // empty.
        const bool validForAll = std::all_of(objects.cbegin(), objects.cend(), [&](const ECBaseObject* object) {
            return object && isValidForObject(className, object);
        });
        if (validForAll)
            classes.append(className);
    }
    return classes;
}

QMap<int, QStringList> ECBaseFilter::groupedFilterClassesByPrincipalCategory(const QStringList& classes)
{
    // QMap sorts by key, so groups come out by category number whatever the input order: fill (1)
    // before distort (4). Names that are not filter classes are dropped.
    QMap<int, QStringList> groups;
    for (const QString& className : classes) {
        if (isFilterClass(className))
            groups[principalCategoryForFilterClass(className)].append(className);
    }
    return groups;
}

QVariantList ECBaseFilter::groupedFilterClassDictionariesWithCategoryNamesAndOrder(const QStringList& classes)
{
    QStringList groupOrder;
    QHash<QString, QStringList> members;
    for (const QString& className : classes) {
        if (!isFilterClass(className))
            continue;
        QString key = groupNameKeyForFilterClass(className);
        // A class without a group name is grouped under its display name key, so it normally
        // stands alone. Classes that have neither share the empty key and get an empty title.
        if (key.isEmpty())
            key = descriptionFor(className).displayNameKey;
        // QHash keeps no order, so the first appearance of each key is noted separately and drives
        // the output below.
        if (!members.contains(key))
            groupOrder.append(key);
        members[key].append(className);
    }
    QVariantList result;
    for (const QString& key : groupOrder) {
        result.append(QVariantMap { { QStringLiteral("nameKey"), key.isEmpty() ? QString() : localized(key) },
                                    { QStringLiteral("classes"), members.value(key) } });
    }
    return result;
}

// Compares group name keys, not principal category numbers. Classes without a group name all count
// as one group here, with no fall back to the display name, and an empty list answers true.
bool ECBaseFilter::areAllFilterClassesOfSameCategory(const QStringList& classes)
{
    QStringList groups;
    for (const QString& className : classes) {
        const QString key = groupNameKeyForFilterClass(className);
        if (!groups.contains(key))
            groups.append(key);
    }
    return groups.size() <= 1;
}

QList<ECBaseFilter*> ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(const QString& className,
                                                                                  const ECObjectsContainer* container,
                                                                                  int maximumSuggestions)
{
    const ECFilterClassDescription description = descriptionFor(className);
    // A class without a suggestion function, a missing container or a limit of zero or less gives
    // an empty list before anything is created.
    if (!description.suggestions || !container || maximumSuggestions <= 0)
        return {};
    QList<ECBaseFilter*> suggestions = description.suggestions(container, maximumSuggestions);
    // The caller owns what is returned, so surplus filters must be deleted here. They go from the
    // end: of 7 suggestions with a limit of 5, the first 5 remain.
    while (suggestions.size() > maximumSuggestions)
        delete suggestions.takeLast();
    return suggestions;
}

void ECBaseFilter::registerPrincipalCategory(int category, const QString& nameKey, const QString& iconName)
{
    CategoryTable& t = table();
    QWriteLocker locker(&t.lock);
    // Inserting under a number already in use replaces its name and icon.
    t.categories.insert(category, CategoryEntry { nameKey, iconName });
}

QString ECBaseFilter::principalCategoryNameForPrincipalCategory(int category)
{
    CategoryTable& t = table();
    QReadLocker locker(&t.lock);
    const auto it = t.categories.constFind(category);
    // An unknown category gives an empty name. The iterator points into the table, so it is read
    // while the lock is still held.
    return it == t.categories.constEnd() ? QString() : localized(it->nameKey);
}

QImage ECBaseFilter::principalCategoryIconForPrincipalCategory(int category, bool tintedToAppearance)
{
    QString iconName;
    {
        // The lock covers only the copying of the icon name; it is released before the appearance
        // helper is asked and the icon is drawn.
        CategoryTable& t = table();
        QReadLocker locker(&t.lock);
        const auto it = t.categories.constFind(category);
        if (it == t.categories.constEnd())
            return {};
        iconName = it->iconName;
    }
    QColor color = Qt::black;
    if (tintedToAppearance)
        color = ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted with
    // transparency around it.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    drawCategoryIcon(&painter, iconName, QRectF(0, 0, 64, 64), color);
    return icon;
}

// metaObject() is virtual and gives the most derived class that has Q_OBJECT. registerFilterClass
// takes the name from the same meta-object data, so a subclass without the macro would answer with
// its base class's name.
QString ECBaseFilter::className() const { return QString::fromLatin1(metaObject()->className()); }

QString ECBaseFilter::displayName() const { return displayNameForFilterClass(className()); }

ECBaseFilter::FilterType ECBaseFilter::filterType() const { return filterTypeForFilterClass(className()); }

int ECBaseFilter::principalCategory() const { return principalCategoryForFilterClass(className()); }

bool ECBaseFilter::dependsOnCompositorImages() const { return filterClassDependsOnCompositorImages(className()); }

// Setting the current value again does nothing: no undo step and no signal.
void ECBaseFilter::setEnabled(bool enabled) { setValueWithUndo("enabled", m_enabled, enabled); }

// Being the QObject parent is not enough: the filter must also be in that object's stack. A filter
// created with an owner but not yet added therefore counts as free, and its changes reach neither
// undo nor the owner.
ECBaseObject* ECBaseFilter::object() const
{
    auto* owner = qobject_cast<ECBaseObject*>(parent());
    return owner && owner->filters().contains(const_cast<ECBaseFilter*>(this)) ? owner : nullptr;
}

bool ECBaseFilter::isValid() const { return isValidForObject(className(), object()); }

QString ECBaseFilter::invalidReason() const
{
    QString reason;
    isValidForObject(className(), object(), &reason);
    return reason;
}

// The class name keeps identifiers apart when two filter classes use the same key, as in
// ECStrokeFilter.enabled.
QString ECBaseFilter::descriptionIdentifier(const QString& key) const { return className() + QLatin1Char('.') + key; }

QVariantList ECBaseFilter::baseEditDictionaries() const
{
    // The order value 1000 lies above the 900 at which sliderDescriptions begins, so the switch
    // and the sliders do not collide.
    return { ECBaseObject::valueDescription(QStringLiteral("BoolValueEditor"),
                                            descriptionIdentifier(QStringLiteral("enabled")), 1000,
                                            QStringLiteral("enabled"), localized(QStringLiteral("_Filter_Enabled"))) };
}

QVariantMap ECBaseFilter::toolsModeEditDictionary(const QString& key, int order, int toolsMode,
                                                  const QString& titleKey) const
{
    // The key only forms the identifier, and the value key and label are left empty because this
    // entry edits no property. The description carries a plain pointer to this filter, so it must
    // not be used after the filter is deleted.
    return ECBaseObject::valueDescription(QStringLiteral("EnterSingleObjectsToolsModeValueEditor"),
                                          descriptionIdentifier(key), order, QString(), QString(),
                                          { { ECValueDescriptionKeys::ToolsMode, toolsMode },
                                            { ECValueDescriptionKeys::ObjectForToolsMode,
                                              QVariant::fromValue<QObject*>(const_cast<ECBaseFilter*>(this)) },
                                            { ECValueDescriptionKeys::Title, localized(titleKey) } });
}

QVariantList ECBaseFilter::sliderDescriptions(const QList<std::tuple<QString, QString, double, double>>& sliders) const
{
    QVariantList list = baseEditDictionaries();
    int order = 900;
    for (const auto& [key, titleKey, minimum, maximum] : sliders) {
        list << ECBaseObject::valueDescription(
            QStringLiteral("SliderValueEditor"), descriptionIdentifier(key), order, key, localized(titleKey),
            { { ECValueDescriptionKeys::MinValue, minimum }, { ECValueDescriptionKeys::MaxValue, maximum } });
        // Order values fall by ten per slider: the first gets 900, the next 890, then 880.
        order -= 10;
    }
    return list;
}

bool ECBaseFilter::restoreOptionalMap(const QCborMap& map, const QString& key,
                                      const std::function<bool(const QCborMap&)>& restore)
{
    // A missing key reads as undefined and counts as success without calling restore. A key that
    // is present but holds something other than a map, even null, is a failure.
    const QCborValue value = map.value(key);
    if (value.isUndefined())
        return true;
    return value.isMap() && restore(value.toMap());
}

QVariantList ECBaseFilter::propertyEditDictionaries() const { return baseEditDictionaries(); }

QUndoStack* ECBaseFilter::undoManager() const
{
    ECBaseObject* owner = object();
    // A free filter has no undo stack, since the stack belongs to the object's side.
    return owner ? owner->undoManager() : nullptr;
}

// The new filter is made by class name through the registry, so an unregistered class cannot be
// copied and gives null.
ECBaseFilter* ECBaseFilter::copyWithOwner(QObject* owner) const
{
    ECBaseFilter* filter = createFilterOfClass(className(), owner);
    if (!filter)
        return nullptr;
    ECBaseObject::copyStoredProperties(this, filter);
    // This property is declared STORED false, so it is carried over by hand. Values from the
    // archive that this program does not know thus survive a copy.
    filter->m_unknownArchiveValues = m_unknownArchiveValues;
    // Called on the new filter with this one as the source, and last, so an override finds the
    // plain properties already set.
    filter->copyAdditionalDataFrom(*this);
    return filter;
}

// The copy has no parent, so the caller must delete it or give it an owner.
ECBaseFilter* ECBaseFilter::copy() const { return copyWithOwner(nullptr); }

// Subclasses that own further objects override this; otherwise a copy would lack that state.
void ECBaseFilter::copyAdditionalDataFrom(const ECBaseFilter& source) { (void)source; }

// Returning the outline unchanged lets the compositor run every filter in turn without asking
// which ones distort.
QPainterPath ECBaseFilter::filteredOutlinePath(const QPainterPath& outline, const ECFilterRenderContext& context) const
{
    (void)context;
    return outline;
}

void ECBaseFilter::drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    (void)painter;
    (void)context;
}

void ECBaseFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    (void)painter;
    (void)context;
}

void ECBaseFilter::drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    (void)painter;
    (void)context;
}

// The default hands the body back as it came, in line with altersBodyImage() answering false.
QImage ECBaseFilter::filteredBodyImage(const QImage& body, const ECFilterRenderContext& context) const
{
    (void)context;
    return body;
}

// A filter that paints outside the outline must override this, or its caller will not know about
// the extra area.
QRectF ECBaseFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    (void)context;
    return outlineBounds;
}

void ECBaseFilter::recordPropertyUndo(const char* key, const QVariant& oldValue, const QVariant& newValue)
{
    // setValueWithUndo calls this after the member has its new value and before the change is
    // announced. For a free filter undoManager() is null, and that null is passed along.
    ECPropertyUndo::record(undoManager(), this, QString::fromLatin1(key), oldValue, newValue);
}

void ECBaseFilter::didChangeValue(const QString& key)
{
    // The signal names the property, while the owner only hears that its filter values changed.
    // The owner is looked up after the signal, so if a slot takes the filter out of the stack, the
    // former owner is not notified here.
    emit valueChanged(key);
    if (ECBaseObject* owner = object())
        owner->didChangeValue(QStringLiteral("filterValues"));
}

// The base class makes no path object and answers false; filters that can be converted override
// this together with the matching query.
bool ECBaseFilter::convertToPathObjectUsingCompositor(ECCompositor* compositor, QWidget* inDocumentCanvasView)
{
    Q_UNUSED(compositor)
    Q_UNUSED(inDocumentCanvasView)
    return false;
}
