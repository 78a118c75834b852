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
#include "core/support/ECLogging.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaProperty>
#include <QtEndian>

#include <limits>
#include <memory>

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

bool restoreColorHandle(ECColorHandle* handle, const QCborValue& value, ECObjectsContainer* colorsFrom, QString* reason)
{
    if (!value.isMap())
        return fail(reason, QStringLiteral("a colour reference is not a map"));
    const QCborMap map = value.toMap();
    const QCborValue reference = map.value(QStringLiteral("colorRef"));
    if (reference.isString()) {
        ECColor* color = colorsFrom ? colorsFrom->colorsContainer()->colorWithUniqueIdentifier(reference.toString()) : nullptr;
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

// Fills an existing value object from its map: properties, the data it stores itself and
// keys of newer versions (kept when the object can hold them).
bool restoreValueObject(QObject* object, const QCborMap& map, ECObjectsContainer* colorsFrom, int depth, QString* reason);

} // namespace

bool ECUnarchiver::decodeProperties(QObject* object, const QCborMap& props, QCborMap* unknown, ECObjectsContainer* colorsFrom,
                                    int depth, QString* reason)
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
            QObject* owned = property.read(object).value<QObject*>();
            if (it.value().isNull()) {
                if (property.isWritable() && owned)
                    property.write(object, QVariant::fromValue<QObject*>(nullptr));
                continue;
            }
            if (!it.value().isMap())
                return fail(reason, QStringLiteral("property %1 of %2 is not an object").arg(name, QString::fromLatin1(object->metaObject()->className())));
            if (auto* handle = qobject_cast<ECColorHandle*>(owned)) {
                if (!restoreColorHandle(handle, it.value(), colorsFrom, reason))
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
            if (!property.isWritable()) {
                unknownProps.insert(it.key(), it.value());
                continue;
            }
            QObject* created = decodeValueObject(map, object, colorsFrom, depth + 1, reason);
            if (!created) {
                if (!ECValueObjectRegistry::instance().contains(className)) {
                    unknownProps.insert(it.key(), it.value());
                    continue;
                }
                return false;
            }
            property.write(object, QVariant::fromValue(created));
            continue;
        }
        if (!property.isWritable()) {
            unknownProps.insert(it.key(), it.value());
            continue;
        }
        QVariant value;
        QString valueReason;
        if (!ECArchiveValueCoder::decode(it.value(), property.metaType(), &value, &valueReason)) {
            if (!valueReason.isEmpty())
                return fail(reason, valueReason);
            return fail(reason, QStringLiteral("property %1 of %2 has a value of the wrong kind").arg(name, QString::fromLatin1(object->metaObject()->className())));
        }
        property.write(object, value);
    }
    if (unknown && !unknownProps.isEmpty())
        unknown->insert(kProps, unknownProps);
    return true;
}

QObject* ECUnarchiver::decodeValueObject(const QCborMap& map, QObject* owner, ECObjectsContainer* colorsFrom, int depth, QString* reason)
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

bool restoreValueObject(QObject* object, const QCborMap& map, ECObjectsContainer* colorsFrom, int depth, QString* reason)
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
            return fail(reason, QStringLiteral("the data of a %1 is damaged").arg(QString::fromLatin1(object->metaObject()->className())));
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

std::unique_ptr<ECBaseObject> ECUnarchiver::readObject(ECObjectsContainer* container, const QCborValue& value, int depth, QString* reason)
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
            std::unique_ptr<QObject> decoded(ECUnarchiver::decodeValueObject(f.toMap(), object.get(), container, depth + 1, reason));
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
        fail(reason, refusal.isEmpty() ? QStringLiteral("the data of a %1 is damaged").arg(className.toString()) : refusal);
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

template <class T>
bool readList(const QCborMap& map, const QString& key, QString* reason, T&& each)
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

ECObjectsContainer* ECUnarchiver::decodeObjectsContainer(const QCborMap& map, QString* reason)
{
    ECLoadScope scope;
    auto container = std::make_unique<ECObjectsContainer>(nullptr);
    QCborMap unknown;
    if (!decodeProperties(container.get(), map.value(kProps).toMap(), &unknown, container.get(), 1, reason))
        return nullptr;
    ECColorsContainer* colors = container->colorsContainer();
    bool ok = readList(map, QStringLiteral("colors"), reason, [&](const QCborMap& entry) {
        auto color = std::make_unique<ECColor>(nullptr);
        if (!decodeProperties(color.get(), entry, nullptr, nullptr, 2, reason))
            return false;
        if (colors->colorWithUniqueIdentifier(color->uniqueIdentifier()))
            return fail(reason, QStringLiteral("two colours share an identifier"));
        // The count taken first: a copy of the list alive during the insertion would make it
        // copy the whole list for every colour read.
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
    ok = ok && readList(map, QStringLiteral("objects"), reason, [&](const QCborMap& entry) {
        std::unique_ptr<ECBaseObject> object = readObject(container.get(), entry, 2, reason);
        if (!object)
            return false;
        ECBaseObject* raw = object.release();
        container->placeObjectRaw(raw, nullptr, container->objectsCount());
        if (auto* group = qobject_cast<ECGroupObject*>(raw)) {
            // Members were read without their container; give it to them, outermost last.
            group->setObjectsContainer(container.get());
            updateGroupFramesBottomUp(group);
        }
        return true;
    });
    if (!ok)
        return nullptr;
    // Files written before colours were told apart in sixteen bits may list one colour more
    // than once; it is shown and saved once.
    colors->mergeEqualGeneratedColorsRaw();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString key = it.key().toString();
        if (key != kProps && key != QLatin1String("colors") && key != QLatin1String("labels") && key != QLatin1String("guides")
            && key != QLatin1String("objects"))
            unknown.insert(it.key(), it.value());
    }
    if (!unknown.isEmpty())
        container->setUnknownArchiveValues(unknown);
    return container.release();
}

ECDocument* ECUnarchiver::decodeDocument(const QCborMap& map, QString* reason)
{
    // Entered directly too (the payload alone): the documents nested in it still add up.
    ECLoadScope scope;
    auto document = std::make_unique<ECDocument>();
    const QCborValue props = map.value(kProps);
    if (!props.isUndefined() && !props.isMap()) {
        fail(reason, QStringLiteral("the document properties are not a map"));
        return nullptr;
    }
    if (!decodeProperties(document.get(), props.toMap(), nullptr, nullptr, 1, reason))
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
        ECObjectsContainer* container = decodeObjectsContainer(entry.toMap(), reason);
        if (!container)
            return nullptr;
        if (document->objectsContainerWithUniqueIdentifier(container->uniqueIdentifier())) {
            delete container;
            fail(reason, QStringLiteral("two artboards share an identifier"));
            return nullptr;
        }
        document->insertObjectsContainerRaw(container, document->objectsContainersCount());
    }
    const QCborValue jobs = map.value(QStringLiteral("exportJobs"));
    if (!jobs.isUndefined() && !jobs.isMap()) {
        fail(reason, QStringLiteral("the export jobs are not a map"));
        return nullptr;
    }
    ECExportControllerJobContainer* jobContainer = document->exportControllerJobContainer();
    const QCborMap jobMap = jobs.toMap();
    for (auto it = jobMap.constBegin(); it != jobMap.constEnd(); ++it) {
        if (!it.key().isInteger() || !it.value().isArray()) {
            fail(reason, QStringLiteral("an export job entry is malformed"));
            return nullptr;
        }
        const int mode = int(std::clamp<qint64>(it.key().toInteger(), -1000000, 1000000));
        QList<QObject*> list;
        QCborArray unknownJobs;
        for (const QCborValue& job : it.value().toArray()) {
            if (!job.isMap()) {
                qDeleteAll(list);
                fail(reason, QStringLiteral("an export job is not a map"));
                return nullptr;
            }
            // Jobs of classes this build lacks stay archived values until it has them.
            if (!ECValueObjectRegistry::instance().contains(job.toMap().value(kClass).toString())) {
                unknownJobs.append(job);
                continue;
            }
            QObject* decoded = decodeValueObject(job.toMap(), jobContainer, nullptr, 2, reason);
            if (!decoded) {
                qDeleteAll(list);
                return nullptr;
            }
            list.append(decoded);
        }
        if (!list.isEmpty() || unknownJobs.isEmpty())
            jobContainer->setJobsRaw(list, mode);
        if (!unknownJobs.isEmpty())
            jobContainer->setUnknownArchivedJobs(mode, unknownJobs);
    }
    return document.release();
}

namespace {

// Lists whose length a document limit bounds, by the key they are stored under: path
// elements (of path objects and of stored outlines).
bool isPathElementsKey(QStringView key) { return key == u"pathElementsData" || key == u"elements"; }

// Reads the stored data once as a stream, without building it, for sizes over a limit that
// the data declares itself: a path's million points would otherwise become a tree of a
// million values before any count could refuse it. Damaged data is left to the decoder.
bool refuseDeclaredSizes(const QByteArray& payload, QString* reason)
{
    struct Frame {
        bool isMap = false;
        bool keyNext = true; // in a map: the next item is a key
        bool countsPathElements = false;
        qint64 items = 0;
        QString key; // in a map: the key of the value being read
    };
    QCborStreamReader reader(payload);
    QList<Frame> stack;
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
        if (frame && frame->isMap && frame->keyNext) {
            frame->keyNext = false;
            frame->key.clear();
            // Only keys of the lengths looked for are read.
            if (reader.isString() && reader.isLengthKnown() && (reader.length() == 8 || reader.length() == 16)) {
                auto chunk = reader.readString();
                while (chunk.status == QCborStreamReader::Ok) {
                    frame->key += chunk.data;
                    chunk = reader.readString();
                }
            } else {
                reader.next();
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
        if (reader.isArray() || reader.isMap()) {
            const bool isArray = reader.isArray();
            if (isArray && countsPathElements && reader.isLengthKnown() && reader.length() > quint64(ECDocumentLimits::maximumPathElements))
                return fail(reason, ECDocumentLimits::pathTooLargeReason(qint64(std::min<quint64>(reader.length(), quint64(std::numeric_limits<qint64>::max())))));
            if (!reader.enterContainer())
                break;
            stack.append({ !isArray, true, isArray && countsPathElements, 0, {} });
            continue;
        }
        reader.next();
    }
    return true;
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

// The payload once its declared sizes are known to be within the limits.
ECDocument* decodeMeasuredPayload(const QByteArray& payload, QString* reason)
{
    QCborStreamReader reader(payload);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() == QCborError::NestingTooDeep) {
        fail(reason, ECDocumentLimits::nestingTooDeepReason());
        return nullptr;
    }
    if (reader.lastError() != QCborError::NoError) {
        fail(reason, QStringLiteral("the document is not valid CBOR (%1)").arg(reader.lastError().toString()));
        return nullptr;
    }
    if (!value.isMap()) {
        fail(reason, QStringLiteral("the document is not a map"));
        return nullptr;
    }
    if (const qint64 pictures = declaredPicturePixels(value) * ECLoadScope::bytesPerPixel; pictures > ECLoadScope::remainingBytes()) {
        fail(reason, QStringLiteral("the document's pictures need more than the %1 MB of memory a document may use").arg(ECDocumentLimits::memoryBudget >> 20));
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

ECDocument* ECUnarchiver::unarchiveDocument(const QByteArray& data, int* foundVersion, QString* reasonOut)
{
    QString reason;
    if (foundVersion)
        *foundVersion = 0;
    // Shared with the documents nested in this one: their levels and memory add up.
    ECLoadScope scope;
    ECLoadScope::NestedDocument nested;
    // Instances find their roots once everything is read, through one index.
    ECInstanceObject::DeferredConnections instances;
    const ECArchiveFormat::Header header = ECArchiveFormat::readHeader(data);
    if (!header.valid) {
        qCWarning(ecArchive) << "Cannot open document: not an Emblara document";
        if (reasonOut)
            *reasonOut = QStringLiteral("not an Emblara document");
        return nullptr;
    }
    if (foundVersion)
        *foundVersion = int(std::min<quint32>(header.documentVersion, quint32(std::numeric_limits<int>::max())));
    if (header.documentVersion > quint32(ECDocument::currentDocumentVersion()) || header.major > ECArchiveFormat::formatMajor) {
        reason = QStringLiteral("the document was made by a newer version (document version %1, format %2.%3)")
                     .arg(header.documentVersion).arg(header.major).arg(header.minor);
    } else if (header.documentVersion < 1 || header.major < 1) {
        reason = QStringLiteral("the header is damaged");
    } else if (data.size() > ECDocumentLimits::maximumFileSize) {
        reason = QStringLiteral("the file is too large");
    } else {
        // A nested document's bytes are held twice while it is read: in the embedding
        // document's decoded tree and as its own data.
        ECLoadScope::charge(ECLoadScope::levelBase() > 0 ? 2 * data.size() : data.size(), &reason);
    }
    ECDocument* document = nullptr;
    // The sizes the data declares are measured before its checksum: both read all of it,
    // and a file over a limit is refused without working the checksum out first.
    const QByteArray unchecked = reason.isEmpty() ? ECArchiveFormat::uncheckedPayloadView(data) : QByteArray();
    const bool measured = !unchecked.isEmpty();
    if (measured)
        refuseDeclaredSizes(unchecked, &reason);
    if (reason.isEmpty()) {
        // A view into data: nested documents would otherwise hold one more copy per level.
        const QByteArray payload = ECArchiveFormat::unwrapView(data, &reason);
        if (reason.isEmpty())
            document = measured ? decodeMeasuredPayload(payload, &reason) : decodeDocumentPayload(payload, &reason);
    }
    if (!document) {
        if (reason.isEmpty())
            reason = QStringLiteral("unknown error");
        qCWarning(ecArchive).noquote() << "Cannot open document:" << reason;
        if (reasonOut)
            *reasonOut = reason;
        return nullptr;
    }
    document->setDocumentVersion(int(header.documentVersion));
    return document;
}

ECDocument* ECUnarchiver::unarchiveDocumentFromPath(const QString& path, int* foundVersion, QString* reason)
{
    if (foundVersion)
        *foundVersion = 0;
    auto refuse = [&](const QString& text) -> ECDocument* {
        qCWarning(ecArchive).noquote() << "Cannot open document" << path << ":" << text;
        if (reason)
            *reason = text;
        return nullptr;
    };
    // Only a regular file is read, and only after its size is known: a device or a pipe
    // would read without end or block, and a link may name either.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return refuse(QStringLiteral("the file does not exist"));
    // What the path leads to, links followed; the canonical name only names it (a file
    // reached through its descriptor has a name that may not be spelled back).
    const QFileInfo target(info.exists() ? path : canonical);
    if (!target.isFile())
        return refuse(QStringLiteral("it is not a regular file"));
    if (target.size() > ECDocumentLimits::maximumFileSize)
        return refuse(QStringLiteral("the file is too large (%1 MB; the limit is %2 MB)")
                          .arg(target.size() >> 20)
                          .arg(ECDocumentLimits::maximumFileSize >> 20));
    const bool linked = ECLoadScope::isLoading();
    ECLoadScope scope;
    if (ECLoadScope::isInLinkChain(canonical))
        return refuse(QStringLiteral("the linked documents form a cycle"));
    QString budgetReason;
    if (linked && !ECLoadScope::chargeLinkedDocument(&budgetReason))
        return refuse(budgetReason);
    // A file linked many times is read once per load; each document built from it is
    // charged for what it builds.
    QByteArray data;
    if (const QByteArray* known = linked ? ECLoadScope::readLinkedFile(canonical) : nullptr) {
        data = *known;
    } else {
        QFile file(target.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return refuse(file.errorString());
        // Read no more than was measured (a file that grows meanwhile is cut, then refused),
        // and ask for no more: a read reserves what it is asked for.
        data = file.read(target.size());
        file.close();
        if (linked)
            ECLoadScope::rememberLinkedFile(canonical, data);
    }
    ECLoadScope::pushLink(canonical);
    ECDocument* document = unarchiveDocument(data, foundVersion, reason);
    ECLoadScope::popLink(canonical);
    return document;
}
