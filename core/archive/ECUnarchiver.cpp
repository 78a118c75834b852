// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECUnarchiver.h"

#include "core/archive/ECArchivable.h"
#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiveValueCoder.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECLogging.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaProperty>
#include <QUuid>
#include <QtEndian>

#include <limits>
#include <memory>
#include <new>

namespace {

const QString kClass = QStringLiteral("class");
const QString kProps = QStringLiteral("props");

bool fail(QString* reason, const QString& text)
{
    if (reason && reason->isEmpty())
        *reason = text;
    return false;
}

// Property lookup by name, cached per class (setProperty by name is slow for big files).
QHash<QString, QMetaProperty> propertiesOf(const QMetaObject* meta)
{
    QHash<QString, QMetaProperty> map;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        map.insert(QString::fromLatin1(property.name()), property);
    }
    return map;
}

// Answered by value (a shared copy): reading nested objects adds classes to the cache, and a
// reference into it would not survive the cache growing.
QHash<QString, QMetaProperty> cachedProperties(const QMetaObject* meta)
{
    thread_local QHash<const QMetaObject*, QHash<QString, QMetaProperty>> cache;
    auto it = cache.find(meta);
    if (it == cache.end())
        it = cache.insert(meta, propertiesOf(meta));
    return it.value();
}

bool restoreColorSlot(ECColorSlot* handle, const QCborValue& value, ECObjectsContainer* colorsFrom, QString* reason)
{
    if (!value.isMap())
        return fail(reason, QStringLiteral("a colour reference is not a map"));
    const QCborMap map = value.toMap();
    const QCborValue place = map.value(QStringLiteral("colorIndex"));
    if (place.isInteger()) {
        // The compact file names an artboard's colour by its place in the artboard's list.
        const QList<ECColor*> colors = colorsFrom ? colorsFrom->colorsContainer()->colors() : QList<ECColor*>();
        if (place.toInteger() < 0 || place.toInteger() >= colors.size())
            return fail(reason, QStringLiteral("a colour reference names no colour of its artboard"));
        handle->attachToContainerColorRaw(colors.at(qsizetype(place.toInteger())));
        return true;
    }
    const QCborValue reference = map.value(QStringLiteral("colorRef"));
    if (reference.isString()) {
        ECColor* color
            = colorsFrom ? colorsFrom->colorsContainer()->colorWithUniqueIdentifier(reference.toString()) : nullptr;
        if (!color)
            return fail(reason, QStringLiteral("a colour reference names no colour of its artboard"));
        // Straight to the stored colour: going through the handle's default would leave that
        // default behind in the artboard's colours.
        handle->attachToContainerColorRaw(color);
        return true;
    }
    const QCborValue components = map.value(QStringLiteral("color"));
    QVariant rect;
    if (!ECArchiveValueCoder::decode(components, QMetaType::fromType<QRectF>(), &rect))
        return fail(reason, QStringLiteral("a free colour has no components"));
    const QRectF c = rect.toRectF();
    auto* free = new ECColor(nullptr);
    free->setR(float(c.x()), float(c.y()), float(c.width()), float(c.height()));
    handle->setColor(free);
    delete free;
    return true;
}

// Packed path points: a pair of byte strings, which no list of element maps can be.
bool isPackedPath(const QCborValue& value)
{
    if (!value.isArray())
        return false;
    const QCborArray pair = value.toArray();
    return pair.size() == 2 && pair.at(0).isByteArray() && pair.at(1).isByteArray();
}

// Fills an existing value object from its map: properties, the data it stores itself and
// keys of newer versions (kept when the object can hold them).
bool restoreValueObject(QObject* object, const QCborMap& map, ECObjectsContainer* colorsFrom, int depth,
                        QString* reason);

} // namespace

bool ECUnarchiver::decodeProperties(QObject* object, const QCborMap& props, QCborMap* unknown,
                                    ECObjectsContainer* colorsFrom, int depth, QString* reason)
{
    if (depth + ECLoadScope::levelBase() > ECDocumentLimits::maximumStructureDepth)
        return fail(reason, QStringLiteral("the structure is nested too deeply"));
    const QHash<QString, QMetaProperty> properties = cachedProperties(object->metaObject());
    QCborMap unknownProps;
    for (auto it = props.constBegin(); it != props.constEnd(); ++it) {
        if (!it.key().isString())
            return fail(reason, QStringLiteral("a property name is not a string"));
        const QString name = it.key().toString();
        auto found = properties.constFind(name);
        if (found == properties.constEnd() || !found->isStored()) {
            unknownProps.insert(it.key(), it.value());
            continue;
        }
        const QMetaProperty& property = *found;
        if (property.metaType().flags() & QMetaType::PointerToQObject) {
            // A use of a colour its owner keeps without a handle is read into the bare slot.
            ECColorSlot* bare = ECColorSlot::bareSlotOfProperty(object, property);
            QObject* owned = bare ? nullptr : property.read(object).value<QObject*>();
            if (it.value().isNull()) {
                if (property.isWritable() && owned)
                    property.write(object, QVariant::fromValue<QObject*>(nullptr));
                continue;
            }
            if (!it.value().isMap())
                return fail(reason,
                            QStringLiteral("property %1 of %2 is not an object")
                                .arg(name, QString::fromLatin1(object->metaObject()->className())));
            auto* handle = qobject_cast<ECColorHandle*>(owned);
            if (ECColorSlot* slot = bare ? bare : handle ? handle->slot() : nullptr) {
                if (!restoreColorSlot(slot, it.value(), colorsFrom, reason))
                    return false;
                continue;
            }
            const QCborMap map = it.value().toMap();
            const QString className = map.value(kClass).toString();
            if (owned && QString::fromLatin1(owned->metaObject()->className()) == className) {
                if (!restoreValueObject(owned, map, colorsFrom, depth, reason))
                    return false;
                continue;
            }
            // A stored value object the object cannot take (of another class, or of one this
            // build lacks) leaves the object's own in place. It is not kept as an unknown value:
            // the object's own is written under that name, so it would only make the first save
            // differ from the next.
            if (!property.isWritable())
                continue;
            QObject* created = decodeValueObject(map, object, colorsFrom, depth + 1, reason);
            if (!created) {
                if (!ECValueObjectRegistry::instance().contains(className))
                    continue;
                return false;
            }
            property.write(object, QVariant::fromValue(created));
            continue;
        }
        if (!property.isWritable()) {
            unknownProps.insert(it.key(), it.value());
            continue;
        }
        auto* path = isPackedPath(it.value()) && name == QLatin1String("pathElementsData")
            ? qobject_cast<ECPathObject*>(object)
            : nullptr;
        if (path) {
            // The compact file's path points, counted before anything is built.
            if (!path->setPackedPathElements(it.value(), ECDocumentLimits::maximumPathElements, reason))
                return false;
            continue;
        }
        QVariant value;
        QString valueReason;
        if (!ECArchiveValueCoder::decode(it.value(), property.metaType(), &value, &valueReason)) {
            if (!valueReason.isEmpty())
                return fail(reason, valueReason);
            return fail(reason,
                        QStringLiteral("property %1 of %2 has a value of the wrong kind")
                            .arg(name, QString::fromLatin1(object->metaObject()->className())));
        }
        property.write(object, value);
    }
    if (unknown && !unknownProps.isEmpty())
        unknown->insert(kProps, unknownProps);
    return true;
}

QObject* ECUnarchiver::decodeValueObject(const QCborMap& map, QObject* owner, ECObjectsContainer* colorsFrom, int depth,
                                         QString* reason)
{
    const QCborValue className = map.value(kClass);
    if (!className.isString()) {
        fail(reason, QStringLiteral("a value object has no class"));
        return nullptr;
    }
    QObject* object = ECValueObjectRegistry::instance().create(className.toString(), owner);
    if (!object) {
        fail(reason, QStringLiteral("unknown class %1").arg(className.toString()));
        return nullptr;
    }
    std::unique_ptr<QObject> guard(object);
    if (object->parent() == owner && owner)
        object->setParent(nullptr);
    if (!restoreValueObject(object, map, colorsFrom, depth, reason))
        return nullptr;
    return guard.release();
}

namespace {

bool restoreValueObject(QObject* object, const QCborMap& map, ECObjectsContainer* colorsFrom, int depth,
                        QString* reason)
{
    QCborMap unknown;
    if (!ECUnarchiver::decodeProperties(object, map.value(kProps).toMap(), &unknown, colorsFrom, depth + 1, reason))
        return false;
    const QCborValue extra = map.value(QStringLiteral("extra"));
    if (auto* archivable = qobject_cast<ECArchivable*>(object); archivable && extra.isMap()) {
        if (!archivable->unarchiveAdditionalData(extra.toMap())) {
            // A limit says which; anything else is damage.
            const QString refusal = ECLoadScope::takeRefusal();
            if (!refusal.isEmpty())
                return fail(reason, refusal);
            return fail(reason,
                        QStringLiteral("the data of a %1 is damaged")
                            .arg(QString::fromLatin1(object->metaObject()->className())));
        }
    }
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString key = it.key().toString();
        if (key != kClass && key != kProps && key != QLatin1String("extra"))
            unknown.insert(it.key(), it.value());
    }
    if (!unknown.isEmpty() && object->metaObject()->indexOfProperty("unknownArchiveValues") >= 0)
        object->setProperty("unknownArchiveValues", QVariant::fromValue(unknown));
    return true;
}

} // namespace

std::unique_ptr<ECBaseObject> ECUnarchiver::readObject(ECObjectsContainer* container, const QCborValue& value,
                                                       int depth, QString* reason)
{
    // Top-level objects are read at depth 2; documents nested in an object continue
    // below it, so the limit holds across them.
    const int level = depth - 1 + ECLoadScope::levelBase();
    if (level > ECDocumentLimits::maximumObjectNesting) {
        fail(reason, ECDocumentLimits::nestingTooDeepReason());
        return nullptr;
    }
    if (!value.isMap()) {
        fail(reason, QStringLiteral("an object is not a map"));
        return nullptr;
    }
    const QCborMap map = value.toMap();
    const QCborValue className = map.value(kClass);
    if (!className.isString()) {
        fail(reason, QStringLiteral("an object has no class"));
        return nullptr;
    }
    std::unique_ptr<ECBaseObject> object(ECBaseObject::createObjectOfKind(className.toString(), nullptr));
    if (!object) {
        fail(reason, QStringLiteral("unknown object kind %1").arg(className.toString()));
        return nullptr;
    }
    if (!ECLoadScope::chargeObject(reason))
        return nullptr;
    const QCborValue props = map.value(kProps);
    if (!props.isMap()) {
        fail(reason, QStringLiteral("a %1 has no properties").arg(className.toString()));
        return nullptr;
    }
    // Sizes the map declares are refused before the object is built or laid out.
    if (!ECDocumentLimits::checkStoredObject(map, reason))
        return nullptr;
    QCborMap unknown;
    ECLoadScope::setCurrentObjectLevel(level);
    if (!ECUnarchiver::decodeProperties(object.get(), props.toMap(), &unknown, container, depth + 1, reason))
        return nullptr;
    if (auto* embedded = qobject_cast<ECEmbeddedDocumentObject*>(object.get())) {
        // A linked document may fail alone, but not for the load's budget: what it would
        // have built counts against the whole load.
        if (const QString spent = ECLoadScope::budgetRefusal(); !spent.isEmpty()) {
            fail(reason, spent);
            return nullptr;
        }
        // A document stored inside that cannot be read would be lost at the next save.
        if (embedded->fileURL().isEmpty() && !embedded->loadFailureReason().isEmpty()) {
            fail(reason, embedded->loadFailureReason());
            return nullptr;
        }
    }
    const QCborValue filters = map.value(QStringLiteral("filters"));
    if (!filters.isUndefined()) {
        if (!filters.isArray()) {
            fail(reason, QStringLiteral("the filters of a %1 are not a list").arg(className.toString()));
            return nullptr;
        }
        QCborArray unknownFilters;
        for (const QCborValue& f : filters.toArray()) {
            if (!f.isMap()) {
                fail(reason, QStringLiteral("a filter is not a map"));
                return nullptr;
            }
            if (!ECBaseFilter::isFilterClass(f.toMap().value(kClass).toString())) {
                // A filter of a newer version: kept as it was.
                unknownFilters.append(f);
                continue;
            }
            std::unique_ptr<QObject> decoded(
                ECUnarchiver::decodeValueObject(f.toMap(), object.get(), container, depth + 1, reason));
            auto* filter = qobject_cast<ECBaseFilter*>(decoded.get());
            if (!filter)
                return nullptr;
            decoded.release();
            filter->setParent(object.get());
            object->m_filters.append(filter);
        }
        if (!unknownFilters.isEmpty())
            unknown.insert(QStringLiteral("unknownFilters"), unknownFilters);
    }
    if (auto* group = qobject_cast<ECGroupObject*>(object.get())) {
        const QCborValue subObjects = map.value(QStringLiteral("subObjects"));
        if (!subObjects.isUndefined() && !subObjects.isArray()) {
            fail(reason, QStringLiteral("the members of a group are not a list"));
            return nullptr;
        }
        group->m_updatingFrame = true;
        for (const QCborValue& sub : subObjects.toArray()) {
            std::unique_ptr<ECBaseObject> member = readObject(container, sub, depth + 1, reason);
            if (!member)
                return nullptr;
            ECBaseObject* raw = member.release();
            raw->setParent(group);
            group->m_subObjects.append(raw);
        }
        group->m_updatingFrame = false;
    }
    const QCborValue extra = map.value(QStringLiteral("extra"));
    if (extra.isMap() && !object->unarchiveAdditionalData(extra.toMap())) {
        // A limit says which; anything else is damage.
        const QString refusal = ECLoadScope::takeRefusal();
        fail(reason,
             refusal.isEmpty() ? QStringLiteral("the data of a %1 is damaged").arg(className.toString()) : refusal);
        return nullptr;
    }
    if (!ECDocumentLimits::checkOwnContent(object.get(), reason))
        return nullptr;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString key = it.key().toString();
        if (key != kClass && key != kProps && key != QLatin1String("filters") && key != QLatin1String("subObjects")
            && key != QLatin1String("extra"))
            unknown.insert(it.key(), it.value());
    }
    if (!unknown.isEmpty())
        object->setUnknownArchiveValues(unknown);
    return object;
}

void ECUnarchiver::updateGroupFramesBottomUp(ECGroupObject* group)
{
    // Held while its members settle, so their changes do not measure it again and again.
    group->m_updatingFrame = true;
    for (ECBaseObject* member : std::as_const(group->m_subObjects)) {
        if (auto* inner = qobject_cast<ECGroupObject*>(member))
            updateGroupFramesBottomUp(inner);
    }
    group->m_updatingFrame = false;
    group->updateFrameFromSubObjects();
}

namespace {

template <class T> bool readList(const QCborMap& map, const QString& key, QString* reason, T&& each)
{
    const QCborValue value = map.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return fail(reason, QStringLiteral("%1 is not a list").arg(key));
    for (const QCborValue& item : value.toArray()) {
        if (!item.isMap())
            return fail(reason, QStringLiteral("an entry of %1 is not a map").arg(key));
        if (!each(item.toMap()))
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<ECObjectsContainer> ECUnarchiver::beginObjectsContainer(const QCborMap& map, QCborMap* unknown,
                                                                        QString* reason)
{
    auto container = std::make_unique<ECObjectsContainer>(nullptr);
    if (!decodeProperties(container.get(), map.value(kProps).toMap(), unknown, container.get(), 1, reason))
        return nullptr;
    ECColorsContainer* colors = container->colorsContainer();
    bool ok = readList(map, QStringLiteral("colors"), reason, [&](const QCborMap& entry) {
        auto color = std::make_unique<ECColor>(nullptr);
        if (!decodeProperties(color.get(), entry, nullptr, nullptr, 2, reason))
            return false;
        // A repeated identifier is mended once the artboard is read; references name the
        // first colour of an identifier meanwhile. The count taken first: a copy of the list alive during the insertion
        // would make it copy the whole list for every colour read.
        const int end = int(colors->colors().size());
        colors->insertColorRaw(color.release(), end);
        return true;
    });
    ok = ok && readList(map, QStringLiteral("labels"), reason, [&](const QCborMap& entry) {
             auto label = std::make_unique<ECLabel>();
             if (!decodeProperties(label.get(), entry, nullptr, nullptr, 2, reason))
                 return false;
             container->attachLabelRaw(label.release(), int(container->availableLabels().size()));
             return true;
         });
    ok = ok && readList(map, QStringLiteral("guides"), reason, [&](const QCborMap& entry) {
             auto guide = std::make_unique<ECObjectsContainerRulerGuide>();
             if (!decodeProperties(guide.get(), entry, nullptr, nullptr, 2, reason))
                 return false;
             container->attachGuideRaw(guide.release(), int(container->rulerGuides().size()));
             return true;
         });
    if (!ok)
        return nullptr;
    return container;
}

bool ECUnarchiver::placeObjectInContainer(ECObjectsContainer* container, const QCborMap& entry, QString* reason)
{
    std::unique_ptr<ECBaseObject> object = readObject(container, entry, 2, reason);
    if (!object)
        return false;
    ECBaseObject* raw = object.release();
    container->placeObjectRaw(raw, nullptr, container->objectsCount());
    if (auto* group = qobject_cast<ECGroupObject*>(raw)) {
        // Members were read without their container; give it to them, outermost last.
        group->setObjectsContainer(container);
        updateGroupFramesBottomUp(group);
    }
    return true;
}

void ECUnarchiver::finishObjectsContainer(ECObjectsContainer* container, const QCborMap& map, QCborMap unknown)
{
    // Files written before colours were told apart in sixteen bits may list one colour more
    // than once; it is shown and saved once.
    container->colorsContainer()->mergeEqualGeneratedColorsRaw();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString key = it.key().toString();
        if (key != kProps && key != QLatin1String("colors") && key != QLatin1String("labels")
            && key != QLatin1String("guides") && key != QLatin1String("objects"))
            unknown.insert(it.key(), it.value());
    }
    if (!unknown.isEmpty())
        container->setUnknownArchiveValues(unknown);
}

namespace {

QString newIdentifier() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The items of a list whose identifier an earlier item has, in list order. Found through
// sorted hashes, sixteen bytes an item: a set of the identifiers of a drawing of 200,000
// objects costs three times that, at the moment a file read holds the most.
template <class T> QList<T*> repeatedAfterFirst(const QList<T*>& items)
{
    std::vector<std::pair<size_t, qsizetype>> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.emplace_back(qHash(items.at(i)->identifierKey()), i);
    std::sort(keys.begin(), keys.end());
    std::vector<qsizetype> repeated;
    for (size_t run = 0; run < keys.size();) {
        size_t end = run + 1;
        while (end < keys.size() && keys[end].first == keys[run].first)
            ++end;
        // One hash, nearly always one item; many (a damaged file) are told apart in a set.
        if (end - run > 1) {
            QSet<ECIdentifier> seen;
            for (size_t i = run; i < end; ++i) {
                const ECIdentifier& key = items.at(keys[i].second)->identifierKey();
                if (seen.contains(key))
                    repeated.push_back(keys[i].second);
                else
                    seen.insert(key);
            }
        }
        run = end;
    }
    std::sort(repeated.begin(), repeated.end());
    QList<T*> result;
    result.reserve(qsizetype(repeated.size()));
    for (const qsizetype at : repeated)
        result.append(items.at(at));
    return result;
}

// Colours of one artboard whose identifier an earlier one has get new ones; answers how many.
int renameRepeatedColours(ECObjectsContainer* container)
{
    const QList<ECColor*> repeated = repeatedAfterFirst(container->colorsContainer()->colors());
    for (ECColor* color : repeated)
        color->setUniqueIdentifier(newIdentifier());
    return int(repeated.size());
}

void logRepairs(int artboards, int colours, int objects)
{
    if (artboards + colours + objects == 0)
        return;
    qCWarning(ecArchive).noquote()
        << QStringLiteral("Repeated identifiers mended: %1 artboards, %2 colours and %3 objects got new identifiers")
               .arg(artboards)
               .arg(colours)
               .arg(objects);
}

} // namespace

void ECUnarchiver::repairRepeatedIdentifiers(ECDocument* document)
{
    int artboards = 0, colours = 0;
    QSet<QString> artboardIdentifiers;
    // Objects are told apart across the whole document (an instance may show an object of
    // another artboard); the first in the document's order keeps its identifier.
    QList<ECBaseObject*> all;
    for (ECObjectsContainer* container : document->objectsContainers()) {
        if (artboardIdentifiers.contains(container->uniqueIdentifier())) {
            container->setUniqueIdentifier(newIdentifier());
            ++artboards;
        }
        artboardIdentifiers.insert(container->uniqueIdentifier());
        colours += renameRepeatedColours(container);
        all.append(container->allObjectsIncludingSubObjects());
    }
    const QList<ECBaseObject*> repeated = repeatedAfterFirst(all);
    all = {};
    for (ECBaseObject* object : repeated)
        object->setUniqueIdentifier(newIdentifier());
    const int objects = int(repeated.size());
    logRepairs(artboards, colours, objects);
}

ECObjectsContainer* ECUnarchiver::decodeObjectsContainer(const QCborMap& map, QString* reason)
{
    ECObjectsContainer* container = readObjectsContainer(map, reason);
    if (container)
        logRepairs(0, renameRepeatedColours(container), 0);
    return container;
}

ECObjectsContainer* ECUnarchiver::readObjectsContainer(const QCborMap& map, QString* reason)
{
    ECLoadScope scope;
    QCborMap unknown;
    std::unique_ptr<ECObjectsContainer> container = beginObjectsContainer(map, &unknown, reason);
    if (!container)
        return nullptr;
    const bool ok = readList(map, QStringLiteral("objects"), reason, [&](const QCborMap& entry) {
        return placeObjectInContainer(container.get(), entry, reason);
    });
    if (!ok)
        return nullptr;
    finishObjectsContainer(container.get(), map, std::move(unknown));
    return container.release();
}

bool ECUnarchiver::insertObjectsContainer(ECDocument* document, ECObjectsContainer* container)
{
    if (!container)
        return false;
    // A repeated identifier is mended once the document is read (repairRepeatedIdentifiers).
    document->insertObjectsContainerRaw(container, document->objectsContainersCount());
    return true;
}

bool ECUnarchiver::decodeDocumentProperties(ECDocument* document, const QCborValue& props, QString* reason)
{
    if (!props.isUndefined() && !props.isMap())
        return fail(reason, QStringLiteral("the document properties are not a map"));
    return decodeProperties(document, props.toMap(), nullptr, nullptr, 1, reason);
}

bool ECUnarchiver::decodeExportJobs(ECDocument* document, const QCborValue& jobs, QString* reason)
{
    if (!jobs.isUndefined() && !jobs.isMap())
        return fail(reason, QStringLiteral("the export jobs are not a map"));
    ECExportControllerJobContainer* jobContainer = document->exportControllerJobContainer();
    const QCborMap jobMap = jobs.toMap();
    for (auto it = jobMap.constBegin(); it != jobMap.constEnd(); ++it) {
        if (!it.key().isInteger() || !it.value().isArray()) {
            fail(reason, QStringLiteral("an export job entry is malformed"));
            return false;
        }
        const int mode = int(std::clamp<qint64>(it.key().toInteger(), -1000000, 1000000));
        QList<QObject*> list;
        QCborArray unknownJobs;
        for (const QCborValue& job : it.value().toArray()) {
            if (!job.isMap()) {
                qDeleteAll(list);
                fail(reason, QStringLiteral("an export job is not a map"));
                return false;
            }
            // Jobs of classes this build lacks stay archived values until it has them.
            if (!ECValueObjectRegistry::instance().contains(job.toMap().value(kClass).toString())) {
                unknownJobs.append(job);
                continue;
            }
            QObject* decoded = decodeValueObject(job.toMap(), jobContainer, nullptr, 2, reason);
            if (!decoded) {
                qDeleteAll(list);
                return false;
            }
            list.append(decoded);
        }
        if (!list.isEmpty() || unknownJobs.isEmpty())
            jobContainer->setJobsRaw(list, mode);
        if (!unknownJobs.isEmpty())
            jobContainer->setUnknownArchivedJobs(mode, unknownJobs);
    }
    return true;
}

ECDocument* ECUnarchiver::decodeDocument(const QCborMap& map, QString* reason)
{
    // Entered directly too (the payload alone): the documents nested in it still add up.
    ECLoadScope scope;
    auto document = std::make_unique<ECDocument>();
    if (!decodeDocumentProperties(document.get(), map.value(kProps), reason))
        return nullptr;
    const QCborValue containers = map.value(QStringLiteral("containers"));
    if (!containers.isArray() || containers.toArray().isEmpty()) {
        fail(reason, QStringLiteral("the document has no artboards"));
        return nullptr;
    }
    for (const QCborValue& entry : containers.toArray()) {
        if (!entry.isMap()) {
            fail(reason, QStringLiteral("an artboard is not a map"));
            return nullptr;
        }
        if (!insertObjectsContainer(document.get(), readObjectsContainer(entry.toMap(), reason)))
            return nullptr;
    }
    if (!decodeExportJobs(document.get(), map.value(QStringLiteral("exportJobs")), reason))
        return nullptr;
    repairRepeatedIdentifiers(document.get());
    return document.release();
}

namespace {

// Why the decoder stopped. It answers a string it had no memory for as an error of the data
// (a code of its own, outside the documented ones): that is memory, not damage, and ends the
// load as running out of memory does anywhere else.
QString cborFailure(QCborStreamReader& reader)
{
    if (int(reader.lastError().c) == std::numeric_limits<int>::min())
        throw std::bad_alloc();
    return QStringLiteral("the document is not valid CBOR (%1)").arg(reader.lastError().toString());
}

// Reading a document as a stream: each object is decoded, built and let go before the next,
// so the decoded tree of the whole document is never held. Parts laid out otherwise than the
// writer lays them out (keys out of order or repeated, something not a map or list where one
// is expected) set `unusual`; the caller then reads the whole tree instead, which gives the
// same document or the same refusal.
struct StreamRead {
    QCborStreamReader& reader;
    QString* reason;
    bool unusual = false;

    bool cborFailed() const { return reader.lastError() != QCborError::NoError; }
    bool failCbor() { return fail(reason, cborFailure(reader)); }
    bool markUnusual()
    {
        unusual = true;
        return false;
    }
    bool readKey(QString* key)
    {
        if (!reader.isString())
            return markUnusual();
        const QCborValue value = QCborValue::fromCbor(reader);
        if (cborFailed())
            return failCbor();
        *key = value.toString();
        return true;
    }
    bool readValue(QCborValue* value)
    {
        *value = QCborValue::fromCbor(reader);
        return !cborFailed() || failCbor();
    }
};

bool isContainerPart(const QString& key)
{
    return key == kProps || key == QLatin1String("colors") || key == QLatin1String("labels")
        || key == QLatin1String("guides") || key == QLatin1String("objects");
}

} // namespace

ECObjectsContainer* ECUnarchiver::streamObjectsContainer(void* streamRead)
{
    StreamRead& read = *static_cast<StreamRead*>(streamRead);
    QCborStreamReader& reader = read.reader;
    if (!reader.isMap() || !reader.enterContainer()) {
        read.markUnusual();
        return nullptr;
    }
    ECLoadScope scope;
    QCborMap parts; // every part but the objects, in the file's order
    QCborMap unknown;
    std::unique_ptr<ECObjectsContainer> container;
    while (reader.hasNext()) {
        QString key;
        if (!read.readKey(&key))
            return nullptr;
        if (parts.contains(key) || (container && isContainerPart(key))) {
            read.markUnusual();
            return nullptr;
        }
        if (key != QLatin1String("objects")) {
            QCborValue value;
            if (!read.readValue(&value))
                return nullptr;
            parts.insert(key, value);
            continue;
        }
        // The writer puts every other part first; objects before them may name colours
        // that come later.
        for (const char* part : { "props", "colors", "labels", "guides" }) {
            if (!parts.contains(QLatin1String(part))) {
                read.markUnusual();
                return nullptr;
            }
        }
        container = beginObjectsContainer(parts, &unknown, read.reason);
        if (!container)
            return nullptr;
        // Built, so let go while the objects are read: a drawing may hold a colour per path.
        for (const char* part : { "props", "colors", "labels", "guides" })
            parts.insert(QLatin1String(part), QCborValue());
        if (!reader.isArray() || !reader.enterContainer()) {
            QCborValue value;
            if (!read.readValue(&value))
                return nullptr;
            read.markUnusual();
            return nullptr;
        }
        while (reader.hasNext()) {
            QCborValue entry;
            if (!read.readValue(&entry))
                return nullptr;
            if (!entry.isMap()) {
                fail(read.reason, QStringLiteral("an entry of objects is not a map"));
                return nullptr;
            }
            if (!placeObjectInContainer(container.get(), entry.toMap(), read.reason))
                return nullptr;
        }
        if (read.cborFailed() || !reader.leaveContainer()) {
            read.failCbor();
            return nullptr;
        }
    }
    if (read.cborFailed() || !reader.leaveContainer()) {
        read.failCbor();
        return nullptr;
    }
    if (!container) {
        container = beginObjectsContainer(parts, &unknown, read.reason);
        if (!container)
            return nullptr;
    }
    finishObjectsContainer(container.get(), parts, std::move(unknown));
    return container.release();
}

ECDocument* ECUnarchiver::streamDocument(QCborStreamReader& reader, QString* reason, bool* unusual)
{
    ECLoadScope scope;
    StreamRead read { reader, reason };
    auto result = [&](ECDocument* document) {
        *unusual = read.unusual;
        return document;
    };
    if (!reader.isMap() || !reader.enterContainer()) {
        read.markUnusual();
        return result(nullptr);
    }
    auto document = std::make_unique<ECDocument>();
    bool propsRead = false, containersRead = false;
    QCborValue jobs;
    QSet<QString> seen;
    while (reader.hasNext()) {
        QString key;
        if (!read.readKey(&key))
            return result(nullptr);
        if (seen.contains(key) || (key == kProps && containersRead)) {
            read.markUnusual();
            return result(nullptr);
        }
        seen.insert(key);
        if (key == QLatin1String("containers")) {
            if (!propsRead && !decodeDocumentProperties(document.get(), QCborValue(), reason))
                return result(nullptr);
            propsRead = containersRead = true;
            if (!reader.isArray() || !reader.enterContainer()) {
                read.markUnusual();
                return result(nullptr);
            }
            while (reader.hasNext()) {
                if (!reader.isMap()) {
                    read.markUnusual();
                    return result(nullptr);
                }
                ECObjectsContainer* container = streamObjectsContainer(&read);
                if (!container && (read.unusual || read.cborFailed()))
                    return result(nullptr);
                if (!insertObjectsContainer(document.get(), container))
                    return result(nullptr);
            }
            if (read.cborFailed() || !reader.leaveContainer()) {
                read.failCbor();
                return result(nullptr);
            }
            continue;
        }
        QCborValue value;
        if (!read.readValue(&value))
            return result(nullptr);
        if (key == kProps) {
            if (!decodeDocumentProperties(document.get(), value, reason))
                return result(nullptr);
            propsRead = true;
        } else if (key == QLatin1String("exportJobs")) {
            jobs = value;
        }
    }
    if (read.cborFailed() || !reader.leaveContainer()) {
        read.failCbor();
        return result(nullptr);
    }
    if (document->objectsContainersCount() == 0) {
        // The whole tree tells a missing list from an empty one or one of other things.
        read.markUnusual();
        return result(nullptr);
    }
    if (!decodeExportJobs(document.get(), jobs, reason))
        return result(nullptr);
    repairRepeatedIdentifiers(document.get());
    return result(document.release());
}

namespace {

QString picturesOverBudgetReason()
{
    return ECLoadScope::refusedForLimit(
        QStringLiteral("the document's pictures need more than the %1 MB of memory a document may use")
            .arg(ECDocumentLimits::memoryBudget >> 20));
}

// Lists whose length a document limit bounds, by the key they are stored under: path
// elements (of path objects and of stored outlines).
bool isPathElementsKey(QStringView key) { return key == u"pathElementsData" || key == u"elements"; }

// Moves past the item, a string without copying it: the reader's own next() reads a string
// into one first, which for the keys of a list of a million points is two million copies.
// Answers the bytes of a text string (0 for anything else).
qint64 skipItem(QCborStreamReader& reader)
{
    if (reader.isString() || reader.isByteArray()) {
        const bool text = reader.isString();
        qint64 bytes = 0;
        QCborStreamReader::StringResult<qsizetype> chunk;
        do {
            const qsizetype size = reader.currentStringChunkSize();
            chunk = reader.readStringChunk(nullptr, 0);
            if (chunk.status == QCborStreamReader::Ok && size > 0)
                bytes += size;
        } while (chunk.status == QCborStreamReader::Ok);
        return text ? bytes : 0;
    }
    reader.next();
    return 0;
}

// The bytes a text string declares before it is read; -1 when it comes in pieces of unknown
// length (measured as it is skipped).
qint64 declaredStringBytes(const QCborStreamReader& reader)
{
    if (!reader.isString() || !reader.isLengthKnown())
        return -1;
    return qint64(std::min<quint64>(reader.length(), quint64(std::numeric_limits<qint64>::max())));
}

// Names and texts become strings of two bytes a character, all held by the document.
constexpr qint64 memoryPerStringByte = 2;

QString overBudgetReason()
{
    return ECLoadScope::refusedForLimit(QStringLiteral("the document needs more than %1 MB of memory to open")
                                            .arg(ECDocumentLimits::memoryBudget >> 20));
}

// Reads the stored data once as a stream, without building it, for sizes over a limit that
// the data declares itself: a path's million points would otherwise become a tree of a
// million values before any count could refuse it. Damaged data is left to the decoder.
bool refuseDeclaredSizes(QCborStreamReader& reader, QString* reason)
{
    struct Frame {
        bool isMap = false;
        bool keyNext = true; // in a map: the next item is a key
        bool countsPathElements = false;
        qint64 items = 0;
        QString key; // in a map: the key of the value being read
    };
    QList<Frame> stack;
    qint64 picturePixels = 0;
    qint64 stringBytes = 0;
    // Every string, a map's keys too, is measured before it is made; the values are held as
    // long as the document and count against the load's memory with its pictures.
    auto refuseString = [&](qint64 bytes, bool isKey) {
        if (bytes > ECDocumentLimits::maximumStoredStringBytes)
            return !fail(reason, ECDocumentLimits::stringTooLongReason(bytes));
        if (!isKey && bytes > 0) {
            stringBytes += bytes;
            if (stringBytes * memoryPerStringByte + picturePixels * ECLoadScope::bytesPerPixel
                > ECLoadScope::remainingBytes())
                return !fail(reason, overBudgetReason());
        }
        return false;
    };
    while (reader.lastError() == QCborError::NoError) {
        if (!reader.hasNext()) {
            if (stack.isEmpty() || !reader.leaveContainer())
                break;
            stack.removeLast();
            continue;
        }
        if (reader.isTag()) { // a prefix of the item that follows
            reader.next();
            continue;
        }
        Frame* frame = stack.isEmpty() ? nullptr : &stack.last();
        const bool isKey = frame && frame->isMap && frame->keyNext;
        if (refuseString(declaredStringBytes(reader), isKey))
            return false;
        if (isKey) {
            frame->keyNext = false;
            frame->key.clear();
            // Only keys of the lengths looked for are read.
            if (reader.isString() && reader.isLengthKnown() && (reader.length() == 8 || reader.length() == 16)) {
                auto chunk = reader.readString();
                while (chunk.status == QCborStreamReader::Ok) {
                    frame->key += chunk.data;
                    chunk = reader.readString();
                }
            } else if (!reader.isString() || reader.isLengthKnown()) {
                skipItem(reader);
            } else if (refuseString(skipItem(reader), true)) {
                return false;
            }
            continue;
        }
        bool countsPathElements = false;
        if (frame) {
            if (frame->isMap) {
                frame->keyNext = true;
                countsPathElements = isPathElementsKey(frame->key);
            } else if (frame->countsPathElements && ++frame->items > ECDocumentLimits::maximumPathElements) {
                return fail(reason, ECDocumentLimits::pathOverLimitReason());
            }
        }
        if (reader.isByteArray() && reader.isLengthKnown() && reader.length() >= 24) {
            // A picture's header declares its size: all of them together are charged before
            // the first is decoded. Only the head of the bytes is read: the rest of a byte
            // string of any length is passed over without being held.
            QByteArray bytes(24, '\0');
            auto chunk = reader.readStringChunk(bytes.data(), bytes.size());
            bytes.truncate(chunk.status == QCborStreamReader::Ok ? chunk.data : 0);
            while (chunk.status == QCborStreamReader::Ok)
                chunk = reader.readStringChunk(nullptr, 0);
            if (bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.mid(12, 4) == "IHDR") {
                const qint64 width = qFromBigEndian<quint32>(bytes.constData() + 16);
                const qint64 height = qFromBigEndian<quint32>(bytes.constData() + 20);
                picturePixels += std::min(width * height, ECDocumentLimits::memoryBudget);
                if (picturePixels * ECLoadScope::bytesPerPixel + stringBytes * memoryPerStringByte
                    > ECLoadScope::remainingBytes())
                    return fail(reason, picturesOverBudgetReason());
            }
            continue;
        }
        if (reader.isArray() || reader.isMap()) {
            const bool isArray = reader.isArray();
            if (isArray && countsPathElements && reader.isLengthKnown()
                && reader.length() > quint64(ECDocumentLimits::maximumPathElements))
                return fail(reason,
                            ECDocumentLimits::pathTooLargeReason(qint64(
                                std::min<quint64>(reader.length(), quint64(std::numeric_limits<qint64>::max())))));
            if (!reader.enterContainer())
                break;
            stack.append({ !isArray, true, isArray && countsPathElements, 0, {} });
            continue;
        }
        if (!reader.isString() || reader.isLengthKnown())
            skipItem(reader);
        else if (refuseString(skipItem(reader), false))
            return false;
    }
    return true;
}

bool refuseDeclaredSizes(const QByteArray& payload, QString* reason)
{
    QCborStreamReader reader(payload);
    return refuseDeclaredSizes(reader, reason);
}

// The pixels of every picture stored in the document, from the sizes their headers declare:
// a document whose pictures together overspend the load's budget is refused before the
// first one is decoded. Walked without recursion; documents stored inside are byte strings
// of their own, measured when they are read.
qint64 declaredPicturePixels(const QCborValue& root)
{
    qint64 pixels = 0;
    QList<QCborValue> pending { root };
    while (!pending.isEmpty()) {
        const QCborValue value = pending.takeLast();
        if (value.isMap()) {
            const QCborMap map = value.toMap();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                pending.append(it.value());
        } else if (value.isArray()) {
            for (const QCborValue& item : value.toArray())
                pending.append(item);
        } else if (value.isByteArray()) {
            const QByteArray bytes = value.toByteArray();
            if (bytes.size() >= 24 && bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.mid(12, 4) == "IHDR") {
                const qint64 width = qFromBigEndian<quint32>(bytes.constData() + 16);
                const qint64 height = qFromBigEndian<quint32>(bytes.constData() + 20);
                pixels += std::min(width * height, ECDocumentLimits::memoryBudget);
            }
        }
        if (pixels > ECDocumentLimits::memoryBudget)
            break;
    }
    return pixels;
}

// The document read as a stream; false with `unusual` set when it is laid out otherwise than
// the writer lays it out, and must be read whole.
ECDocument* streamMeasuredPayload(QCborStreamReader& reader, bool* unusual, QString* reason)
{
    QString streamReason;
    if (ECDocument* document = ECUnarchiver::streamDocument(reader, &streamReason, unusual))
        return document;
    // The decoder's own words for a document nested past what it can read are not the user's.
    if (reader.lastError() == QCborError::NestingTooDeep)
        fail(reason, ECDocumentLimits::nestingTooDeepReason());
    else if (!*unusual)
        fail(reason, streamReason);
    return nullptr;
}

ECDocument* decodeWholePayload(const QByteArray& payload, QString* reason);

// The payload once its declared sizes are known to be within the limits.
ECDocument* decodeMeasuredPayload(const QByteArray& payload, QString* reason)
{
    {
        QCborStreamReader reader(payload);
        bool unusual = false;
        if (ECDocument* document = streamMeasuredPayload(reader, &unusual, reason))
            return document;
        if (!unusual)
            return nullptr;
    }
    return decodeWholePayload(payload, reason);
}

// A packed payload (format 2), unpacked as it is read: measured in one pass, read in the
// next, so the unpacked document is never held whole; only one laid out unusually is.
ECDocument* decodePackedPayload(const QByteArray& packed, qint64 maximumSize, qint64 unpackedSize, QString* reason)
{
    {
        ECUnpackingDevice device(packed, maximumSize, unpackedSize);
        device.open(QIODevice::ReadOnly);
        QCborStreamReader reader(&device);
        if (!refuseDeclaredSizes(reader, reason))
            return nullptr;
    }
    {
        ECUnpackingDevice device(packed, maximumSize, unpackedSize);
        device.open(QIODevice::ReadOnly);
        QCborStreamReader reader(&device);
        bool unusual = false;
        if (ECDocument* document = streamMeasuredPayload(reader, &unusual, reason))
            return document;
        if (!unusual)
            return nullptr;
    }
    QByteArray unpacked;
    if (!ECArchiveFormat::unpackPayload(packed, maximumSize, &unpacked, reason))
        return nullptr;
    return decodeWholePayload(unpacked, reason);
}

// The decoded tree of the whole payload, for a document laid out otherwise than the writer
// lays it out.
ECDocument* decodeWholePayload(const QByteArray& payload, QString* reason)
{
    QCborStreamReader reader(payload);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() == QCborError::NestingTooDeep) {
        fail(reason, ECDocumentLimits::nestingTooDeepReason());
        return nullptr;
    }
    if (reader.lastError() != QCborError::NoError) {
        fail(reason, cborFailure(reader));
        return nullptr;
    }
    if (!value.isMap()) {
        fail(reason, QStringLiteral("the document is not a map"));
        return nullptr;
    }
    if (const qint64 pictures = declaredPicturePixels(value) * ECLoadScope::bytesPerPixel;
        pictures > ECLoadScope::remainingBytes()) {
        fail(reason, picturesOverBudgetReason());
        return nullptr;
    }
    return ECUnarchiver::decodeDocument(value.toMap(), reason);
}

} // namespace

ECDocument* ECUnarchiver::decodeDocumentPayload(const QByteArray& payload, QString* reason)
{
    if (!refuseDeclaredSizes(payload, reason))
        return nullptr;
    return decodeMeasuredPayload(payload, reason);
}

namespace {

ECReadResult failedRead(ECReadResult::Kind kind, const QString& detail, int foundVersion = 0)
{
    ECReadResult result;
    result.kind = kind;
    result.detail = detail.isEmpty() ? QStringLiteral("unknown error") : detail;
    result.foundVersion = foundVersion;
    return result;
}

ECReadResult outOfMemory()
{
    qCWarning(ecArchive) << "Cannot open document: it is too large for the memory available";
    return failedRead(ECReadResult::Kind::TooLargeForMemory,
                      QStringLiteral("the document is too large for the memory available"));
}

// Running out of memory anywhere in a load ends the whole load: the outermost read answers
// it, the reads nested in it (embedded and linked documents) let it pass.
template <class Read> ECReadResult answeringOutOfMemory(Read&& read)
{
    if (ECLoadScope::isLoading())
        return read();
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

} // namespace

ECReadResult ECUnarchiver::readDocument(const QByteArray& data)
{
    return answeringOutOfMemory([&] { return readDocumentData(data); });
}

ECReadResult ECUnarchiver::readDocumentData(const QByteArray& data)
{
    using Kind = ECReadResult::Kind;
    // Shared with the documents nested in this one: their levels and memory add up.
    ECLoadScope scope;
    ECLoadScope::NestedDocument nested;
    // Instances find their roots once everything is read, through one index.
    ECInstanceObject::DeferredConnections instances;
    const ECArchiveFormat::Header header = ECArchiveFormat::readHeader(data);
    if (!header.valid) {
        qCWarning(ecArchive) << "Cannot open document: not an Emblara document";
        return failedRead(Kind::NotADocument, QStringLiteral("not an Emblara document"));
    }
    const int foundVersion = int(std::min<quint32>(header.documentVersion, quint32(std::numeric_limits<int>::max())));
    QString reason;
    Kind kind = Kind::Damaged;
    if (header.documentVersion > quint32(ECDocument::currentDocumentVersion())
        || header.major > ECArchiveFormat::formatMajor) {
        kind = Kind::NewerVersion;
        reason = QStringLiteral("the document was made by a newer version (document version %1, format %2.%3)")
                     .arg(header.documentVersion)
                     .arg(header.major)
                     .arg(header.minor);
    } else if (header.documentVersion < 1 || header.major < 1) {
        reason = QStringLiteral("the header is damaged");
    } else if (data.size() > ECDocumentLimits::maximumFileSize) {
        reason = ECLoadScope::refusedForLimit(QStringLiteral("the file is too large"));
    } else {
        // A nested document's bytes are held twice while it is read: in the embedding
        // document's decoded tree and as its own data.
        ECLoadScope::charge(ECLoadScope::levelBase() > 0 ? 2 * data.size() : data.size(), &reason);
    }
    ECDocument* document = nullptr;
    // The sizes the data declares are measured before its checksum: both read all of it,
    // and a file over a limit is refused without working the checksum out first.
    // A packed payload is measured once unpacked (decodeDocumentPayload).
    const QByteArray unchecked
        = reason.isEmpty() && header.major < 2 ? ECArchiveFormat::uncheckedPayloadView(data) : QByteArray();
    const bool measured = !unchecked.isEmpty();
    if (measured)
        refuseDeclaredSizes(unchecked, &reason);
    if (reason.isEmpty()) {
        // A view into data: nested documents would otherwise hold one more copy per level.
        QByteArray payload = ECArchiveFormat::unwrapView(data, &reason);
        qint64 packedRoom = 0;
        qint64 unpackedSize = 0;
        bool streamed = false;
        if (reason.isEmpty() && header.major >= 2) {
            // Unpacked no larger than a file of the earlier format may be nor than what the
            // load may still spend, and charged as its bytes before anything is built. A
            // large one is unpacked again as it is read, never held whole: what a document
            // may hold does not depend on how it is read.
            bool tooLarge = false;
            packedRoom = std::min(ECDocumentLimits::maximumFileSize, ECLoadScope::remainingBytes());
            const qint64 declared = ECArchiveFormat::declaredUnpackedSize(payload);
            streamed = declared < 0 || declared > unpackedWholeUpTo;
            QByteArray unpacked;
            const bool unpackedOk = streamed
                ? ECArchiveFormat::measurePackedPayload(payload, packedRoom, &unpackedSize, &reason, &tooLarge)
                : ECArchiveFormat::unpackPayload(payload, packedRoom, &unpacked, &reason, &tooLarge);
            if (!unpackedOk) {
                if (tooLarge)
                    ECLoadScope::refusedForLimit(reason);
            } else if (ECLoadScope::charge(streamed ? unpackedSize : unpacked.size(), &reason) && !streamed) {
                payload = std::move(unpacked);
            }
        }
        if (reason.isEmpty())
            document = streamed ? decodePackedPayload(payload, packedRoom, unpackedSize, &reason)
                : measured      ? decodeMeasuredPayload(payload, &reason)
                                : decodeDocumentPayload(payload, &reason);
    }
    if (!document) {
        if (reason.isEmpty())
            reason = QStringLiteral("unknown error");
        if (kind != Kind::NewerVersion && ECLoadScope::isLimitRefusal(reason))
            kind = Kind::OverLimit;
        qCWarning(ecArchive).noquote() << "Cannot open document:" << reason;
        return failedRead(kind, reason, foundVersion);
    }
    document->setDocumentVersion(int(header.documentVersion));
    ECReadResult result;
    result.document = document;
    result.foundVersion = foundVersion;
    return result;
}

namespace {

// The older answer of the two readers: the document, with the version and reason beside it.
ECDocument* documentOfResult(const ECReadResult& result, int* foundVersion, QString* reason)
{
    if (foundVersion)
        *foundVersion = result.foundVersion;
    if (reason)
        *reason = result.detail;
    return result.document;
}

} // namespace

ECDocument* ECUnarchiver::unarchiveDocument(const QByteArray& data, int* foundVersion, QString* reason)
{
    return documentOfResult(readDocument(data), foundVersion, reason);
}

ECReadResult ECUnarchiver::readDocumentFromPath(const QString& path)
{
    return answeringOutOfMemory([&] { return readDocumentFile(path); });
}

ECReadResult ECUnarchiver::readDocumentFile(const QString& path)
{
    using Kind = ECReadResult::Kind;
    auto refuse = [&](Kind kind, const QString& text) {
        qCWarning(ecArchive).noquote() << "Cannot open document" << path << ":" << text;
        return failedRead(kind, text);
    };
    // Only a regular file is read, and only after its size is known: a device or a pipe
    // would read without end or block, and a link may name either.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return refuse(Kind::CannotReadFile, QStringLiteral("the file does not exist"));
    // What the path leads to, links followed; the canonical name only names it (a file
    // reached through its descriptor has a name that may not be spelled back).
    const QFileInfo target(info.exists() ? path : canonical);
    if (!target.isFile())
        return refuse(Kind::CannotReadFile, QStringLiteral("it is not a regular file"));
    if (target.size() > ECDocumentLimits::maximumFileSize)
        return refuse(Kind::OverLimit,
                      QStringLiteral("the file is too large (%1 MB; the limit is %2 MB)")
                          .arg(target.size() >> 20)
                          .arg(ECDocumentLimits::maximumFileSize >> 20));
    const bool linked = ECLoadScope::isLoading();
    ECLoadScope scope;
    if (ECLoadScope::isInLinkChain(canonical))
        return refuse(Kind::Damaged, QStringLiteral("the linked documents form a cycle"));
    QString budgetReason;
    if (linked && !ECLoadScope::chargeLinkedDocument(&budgetReason))
        return refuse(Kind::OverLimit, budgetReason);
    // A file linked many times is read once per load; each document built from it is
    // charged for what it builds.
    QByteArray data;
    if (const QByteArray* known = linked ? ECLoadScope::readLinkedFile(canonical) : nullptr) {
        data = *known;
    } else {
        QFile file(target.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return refuse(Kind::CannotReadFile, file.errorString());
        // Read no more than was measured (a file that grows meanwhile is cut, then refused),
        // and ask for no more: a read reserves what it is asked for.
        data = file.read(target.size());
        file.close();
        if (linked)
            ECLoadScope::rememberLinkedFile(canonical, data);
    }
    ECLoadScope::pushLink(canonical);
    ECReadResult result = readDocumentData(data);
    ECLoadScope::popLink(canonical);
    return result;
}

ECDocument* ECUnarchiver::unarchiveDocumentFromPath(const QString& path, int* foundVersion, QString* reason)
{
    return documentOfResult(readDocumentFromPath(path), foundVersion, reason);
}
