// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECArchiver.h"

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
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECLogging.h"

#include <QBuffer>
#include <QCborStreamWriter>
#include <QMetaProperty>
#include <QSet>
#include <QVarLengthArray>

#include <memory>
#include <optional>

#include <zstd.h>

namespace {

const QString kClass = QStringLiteral("class");
const QString kProps = QStringLiteral("props");

void mergeUnknown(QCborMap& map, const QCborMap& unknown)
{
    for (auto it = unknown.constBegin(); it != unknown.constEnd(); ++it) {
        if (it.key().toString() == kProps && it.value().isMap() && map.value(kProps).isMap()) {
            QCborMap props = map.value(kProps).toMap();
            const QCborMap extra = it.value().toMap();
            for (auto p = extra.constBegin(); p != extra.constEnd(); ++p) {
                if (!props.contains(p.key()))
                    props.insert(p.key(), p.value());
            }
            map.insert(kProps, props);
        } else if (!map.contains(it.key())) {
            map.insert(it.key(), it.value());
        }
    }
}

// While the compact file's objects of an artboard are written: the place of each of its
// colours in its list. A colour is then named by its place, its identifier written once.
thread_local const QHash<const ECColor*, qint64>* t_colorPlaces = nullptr;

QCborValue encodeColorSlot(const ECColorSlot* handle)
{
    QCborMap map;
    if (handle) {
        ECColor* color = handle->color();
        if (color && handle->colorsContainer() && color->colorsContainer() == handle->colorsContainer()) {
            const auto place
                = t_colorPlaces ? t_colorPlaces->constFind(color) : QHash<const ECColor*, qint64>::const_iterator();
            if (t_colorPlaces && place != t_colorPlaces->constEnd())
                map.insert(QStringLiteral("colorIndex"), *place);
            else
                map.insert(QStringLiteral("colorRef"), color->uniqueIdentifier());
        } else if (color) {
            QCborArray components { double(color->r()), double(color->g()), double(color->b()), double(color->a()) };
            map.insert(QStringLiteral("color"), components);
        }
    }
    return map;
}

QCborValue encodeOwnedObject(const QObject* object)
{
    if (!object)
        return QCborValue(QCborValue::Null);
    if (auto* handle = qobject_cast<const ECColorHandle*>(object))
        return encodeColorSlot(handle->slot());
    return ECArchiver::encodeValueObject(object);
}

struct PropertyEntry {
    const char* name;
    QCborValue value;
    bool owned = false;
};
using PropertyEntries = QVarLengthArray<PropertyEntry, 32>;

// The stored properties of an object in declaration order, as encodeProperties keeps them.
// Compact: as the compact file keeps them (a path's elements packed).
PropertyEntries collectProperties(const QObject* object, bool compact = false)
{
    PropertyEntries entries;
    const QMetaObject* meta = object->metaObject();
    const auto* path = compact ? qobject_cast<const ECPathObject*>(object) : nullptr;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored() || qstrcmp(property.name(), "objectName") == 0)
            continue;
        if (path && property.isWritable() && qstrcmp(property.name(), "pathElementsData") == 0) {
            entries.append({ property.name(), path->packedPathElements() });
            continue;
        }
        // A use of a colour its owner keeps without a handle is written from the bare slot.
        if (const ECColorSlot* slot = ECColorSlot::bareSlotOfProperty(object, property)) {
            entries.append({ property.name(), encodeColorSlot(slot), true });
            continue;
        }
        const QVariant value = property.read(object);
        if (value.metaType().flags() & QMetaType::PointerToQObject) {
            // Owned value objects (a gradient, a colour handle); their owner creates them.
            entries.append({ property.name(), encodeOwnedObject(value.value<QObject*>()), true });
            continue;
        }
        if (!property.isWritable())
            continue;
        QCborValue encoded = ECArchiveValueCoder::encode(value);
        if (encoded.isUndefined()) {
            qCWarning(ecArchive) << "Cannot store property" << property.name() << "of type" << value.metaType().name()
                                 << "of" << meta->className();
            continue;
        }
        entries.append({ property.name(), std::move(encoded) });
    }
    return entries;
}

/*
 * The document written straight into the byte stream. The bytes are exactly those of
 * QCborValue(encodeDocument(...)).toCbor(): the same keys in the same order with the same
 * counts. Only the tree of maps in between is skipped, which is most of the time a large
 * document takes. Parts that carry keys of newer versions are rare and merge them in
 * involved ways, so they go through the map-building encoders.
 */
void writeLatin1(QCborStreamWriter& writer, const char* text) { writer.append(QLatin1StringView(text)); }

// The plain stored values of a newly made object of the object's class, as the reader makes
// it before restoring what the file holds; nullptr for a class that the reader does not make
// alone (its values are then all written).
const QHash<QByteArray, QCborValue>* defaultValuesOf(const QObject* object)
{
    thread_local QHash<const QMetaObject*, std::optional<QHash<QByteArray, QCborValue>>> cache;
    const QMetaObject* meta = object->metaObject();
    auto it = cache.find(meta);
    if (it == cache.end()) {
        std::unique_ptr<QObject> fresh;
        const QString className = QString::fromLatin1(meta->className());
        if (qobject_cast<const ECBaseObject*>(object))
            fresh.reset(ECBaseObject::createObjectOfKind(className, nullptr));
        else if (qobject_cast<const ECColor*>(object))
            fresh = std::make_unique<ECColor>(nullptr);
        else if (qobject_cast<const ECLabel*>(object))
            fresh = std::make_unique<ECLabel>();
        else if (qobject_cast<const ECObjectsContainerRulerGuide*>(object))
            fresh = std::make_unique<ECObjectsContainerRulerGuide>();
        else if (ECValueObjectRegistry::instance().contains(className))
            fresh.reset(ECValueObjectRegistry::instance().create(className, nullptr));
        std::optional<QHash<QByteArray, QCborValue>> values;
        if (fresh && fresh->metaObject() == meta) {
            values.emplace();
            for (PropertyEntry& entry : collectProperties(fresh.get(), true)) {
                if (!entry.owned)
                    values->insert(QByteArray(entry.name), std::move(entry.value));
            }
        }
        it = cache.insert(meta, std::move(values));
    }
    return it->has_value() ? &**it : nullptr;
}

// The settings every kind has that no other setting of an object changes as it is read. A
// kind's own settings and its geometry are always written: setting one may change another
// (a text box measures itself when its text is set), so a value left out as the default of
// a new object would come back as what the others made of it.
bool isPlainObjectSetting(const char* name)
{
    static const QSet<QByteArray> plain { "userName",
                                          "enabled",
                                          "locked",
                                          "opacity",
                                          "mirroredHorizontally",
                                          "mirroredVertically",
                                          "enclosingGroupObjectCombineMode",
                                          "assignedLabelIdentifier",
                                          "isBackgroundObject" };
    return plain.contains(QByteArray::fromRawData(name, qsizetype(qstrlen(name))));
}

void writeProperties(QCborStreamWriter& writer, const QObject* object, bool compact = false)
{
    PropertyEntries entries = collectProperties(object, compact);
    if (compact) {
        // What every object of the kind has is left out: the reader starts from the same.
        if (const QHash<QByteArray, QCborValue>* defaults = defaultValuesOf(object)) {
            const bool isKind = qobject_cast<const ECBaseObject*>(object) != nullptr;
            PropertyEntries kept;
            for (PropertyEntry& entry : entries) {
                const auto found
                    = defaults->constFind(QByteArray::fromRawData(entry.name, qsizetype(qstrlen(entry.name))));
                if (entry.owned || found == defaults->constEnd() || *found != entry.value
                    || (isKind && !isPlainObjectSetting(entry.name)))
                    kept.append(std::move(entry));
            }
            entries = std::move(kept);
        }
    }
    // A name declared again by a subclass replaces the earlier entry in a map; leave that
    // to the map.
    for (qsizetype i = 1; i < entries.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (qstrcmp(entries[i].name, entries[j].name) == 0) {
                QCborMap props;
                for (const PropertyEntry& entry : entries)
                    props.insert(QString::fromLatin1(entry.name), entry.value);
                QCborValue(props).toCbor(writer);
                return;
            }
        }
    }
    writer.startMap(quint64(entries.size()));
    for (const PropertyEntry& entry : entries) {
        writeLatin1(writer, entry.name);
        entry.value.toCbor(writer);
    }
    writer.endMap();
}

// A value object as encodeValueObject has it; compact leaves its defaults out.
void writeValueObject(QCborStreamWriter& writer, const QObject* object, bool compact)
{
    const QVariant unknown = object->property("unknownArchiveValues");
    if (!compact || (unknown.canConvert<QCborMap>() && !unknown.value<QCborMap>().isEmpty())) {
        QCborValue(ECArchiver::encodeValueObject(object)).toCbor(writer);
        return;
    }
    QCborMap extra;
    if (auto* archivable = qobject_cast<const ECArchivable*>(object))
        archivable->archiveAdditionalData(extra);
    writer.startMap(2 + quint64(!extra.isEmpty()));
    writeLatin1(writer, "class");
    writeLatin1(writer, object->metaObject()->className());
    writeLatin1(writer, "props");
    writeProperties(writer, object, true);
    if (!extra.isEmpty()) {
        writeLatin1(writer, "extra");
        QCborValue(extra).toCbor(writer);
    }
    writer.endMap();
}

void writeObject(QCborStreamWriter& writer, const ECBaseObject* object, bool compact)
{
    if (!object->unknownArchiveValues().isEmpty()) {
        QCborValue(ECArchiver::encodeObject(object)).toCbor(writer);
        return;
    }
    const QList<ECBaseFilter*> filters = object->filters();
    const auto* group = qobject_cast<const ECGroupObject*>(object);
    QCborMap extra;
    object->archiveAdditionalData(extra);
    writer.startMap(2 + quint64(!filters.isEmpty()) + quint64(group != nullptr) + quint64(!extra.isEmpty()));
    writeLatin1(writer, "class");
    writer.append(object->className());
    writeLatin1(writer, "props");
    writeProperties(writer, object, compact);
    if (!filters.isEmpty()) {
        writeLatin1(writer, "filters");
        writer.startArray(quint64(filters.size()));
        for (const QObject* filter : filters)
            writeValueObject(writer, filter, compact);
        writer.endArray();
    }
    if (group) {
        writeLatin1(writer, "subObjects");
        const QList<ECBaseObject*> members = group->subObjects();
        writer.startArray(quint64(members.size()));
        for (const ECBaseObject* member : members)
            writeObject(writer, member, compact);
        writer.endArray();
    }
    if (!extra.isEmpty()) {
        writeLatin1(writer, "extra");
        QCborValue(extra).toCbor(writer);
    }
    writer.endMap();
}

template <class List>
void writePropertiesList(QCborStreamWriter& writer, const char* key, const List& list, bool compact)
{
    writeLatin1(writer, key);
    writer.startArray(quint64(list.size()));
    for (const auto* item : list)
        writeProperties(writer, item, compact);
    writer.endArray();
}

void writeObjectsContainer(QCborStreamWriter& writer, const ECObjectsContainer* container, bool compact)
{
    if (!container->unknownArchiveValues().isEmpty()) {
        QCborValue(ECArchiver::encodeObjectsContainer(container)).toCbor(writer);
        return;
    }
    writer.startMap(5);
    writeLatin1(writer, "props");
    writeProperties(writer, container);
    writePropertiesList(writer, "colors", container->colorsContainer()->colors(), compact);
    writePropertiesList(writer, "labels", container->availableLabels(), compact);
    writePropertiesList(writer, "guides", container->rulerGuides(), compact);
    writeLatin1(writer, "objects");
    QHash<const ECColor*, qint64> places;
    if (compact) {
        const QList<ECColor*> colors = container->colorsContainer()->colors();
        places.reserve(colors.size());
        for (qsizetype i = 0; i < colors.size(); ++i)
            places.insert(colors.at(i), qint64(i));
    }
    const QHash<const ECColor*, qint64>* outer = std::exchange(t_colorPlaces, compact ? &places : nullptr);
    const QList<ECBaseObject*> objects = container->objects();
    writer.startArray(quint64(objects.size()));
    for (const ECBaseObject* object : objects)
        writeObject(writer, object, compact);
    writer.endArray();
    t_colorPlaces = outer;
    writer.endMap();
}

QCborMap encodeExportJobs(const ECDocument* document)
{
    QCborMap jobs;
    ECExportControllerJobContainer* jobContainer = document->exportControllerJobContainer();
    for (int mode : jobContainer->modes()) {
        if (jobContainer->hasEntryForMode(mode)) {
            QCborArray list;
            for (const QObject* job : jobContainer->jobsForMode(mode, false))
                list.append(ECArchiver::encodeValueObject(job));
            // Jobs of classes this build lacks go back as they came.
            for (const QCborValue& unknown : jobContainer->unknownArchivedJobs().value(mode))
                list.append(unknown);
            jobs.insert(qint64(mode), list);
        } else {
            jobs.insert(qint64(mode), jobContainer->unknownArchivedJobs().value(mode));
        }
    }
    return jobs;
}

// Compact: the payload of the current format before it is packed.
void writePayload(QIODevice* device, const ECDocument* document, bool compact)
{
    QCborStreamWriter writer(device);
    writer.startMap(3);
    writeLatin1(writer, "props");
    writeProperties(writer, document);
    writeLatin1(writer, "containers");
    const QList<ECObjectsContainer*> containers = document->objectsContainers();
    writer.startArray(quint64(containers.size()));
    for (const ECObjectsContainer* container : containers)
        writeObjectsContainer(writer, container, compact);
    writer.endArray();
    writeLatin1(writer, "exportJobs");
    QCborValue(encodeExportJobs(document)).toCbor(writer);
    writer.endMap();
}

// Counts the bytes of an encoded payload, keeping them while they stay within a limit.
class MeasuringSink : public QIODevice {
public:
    explicit MeasuringSink(qsizetype keepLimit)
        : m_keepLimit(keepLimit)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    quint64 length() const { return m_length; }
    // Whether every byte was kept.
    bool keptAll() const { return m_keeping; }
    const QByteArray& bytes() const { return m_bytes; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_length += quint64(size);
        if (m_keeping) {
            if (m_bytes.size() + size > m_keepLimit) {
                m_keeping = false;
                m_bytes = QByteArray();
            } else {
                m_bytes.append(data, size);
            }
        }
        return size;
    }

private:
    const qsizetype m_keepLimit;
    QByteArray m_bytes;
    quint64 m_length = 0;
    bool m_keeping = true;
};

// Packs the payload as it is encoded into one zstd frame that states the payload's length,
// after room for the file's envelope (made around it in place). Only the packed bytes are
// held, never the encoded payload.
class PackingSink : public QIODevice {
public:
    explicit PackingSink(quint64 pledgedLength)
        : m_context(ZSTD_createCCtx(), ZSTD_freeCCtx)
        , m_packed(ECArchiveFormat::wrapRoom, '\0')
    {
        // Level 3: most of what slower levels gain at a fraction of their time; a large
        // document packs at hundreds of megabytes a second.
        m_failed = !m_context || ZSTD_isError(ZSTD_CCtx_setParameter(m_context.get(), ZSTD_c_compressionLevel, 3))
            || ZSTD_isError(ZSTD_CCtx_setParameter(m_context.get(), ZSTD_c_checksumFlag, 0))
            || ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(m_context.get(), pledgedLength));
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // The packed bytes after the room, or empty when packing failed (the document did not
    // encode to the pledged length).
    QByteArray finish()
    {
        if (!m_failed)
            pack(nullptr, 0, ZSTD_e_end);
        if (m_failed)
            return QByteArray();
        return std::move(m_packed);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed || !pack(data, size_t(size), ZSTD_e_continue))
            return -1;
        return size;
    }

private:
    bool pack(const char* data, size_t size, ZSTD_EndDirective mode)
    {
        ZSTD_inBuffer input { data, size, 0 };
        for (;;) {
            const qsizetype filled = m_packed.size();
            m_packed.resize(filled + qsizetype(ZSTD_CStreamOutSize()));
            ZSTD_outBuffer output { m_packed.data() + filled, ZSTD_CStreamOutSize(), 0 };
            const size_t left = ZSTD_compressStream2(m_context.get(), &output, &input, mode);
            m_packed.resize(filled + qsizetype(output.pos));
            if (ZSTD_isError(left)) {
                m_failed = true;
                return false;
            }
            if (mode == ZSTD_e_end ? left == 0 : input.pos == input.size)
                return true;
        }
    }
    std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> m_context;
    QByteArray m_packed;
    bool m_failed = false;
};

// A payload held whole, packed in one step into a frame that states its length, after room
// for the file's envelope; empty when packing failed.
QByteArray packWhole(const QByteArray& payload)
{
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    const size_t bound = ZSTD_compressBound(size_t(payload.size()));
    if (!context || ZSTD_isError(bound)
        || ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, 3))
        || ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 0)))
        return QByteArray();
    QByteArray packed(ECArchiveFormat::wrapRoom + qsizetype(bound), Qt::Uninitialized);
    std::fill_n(packed.data(), ECArchiveFormat::wrapRoom, '\0');
    const size_t written = ZSTD_compress2(context.get(), packed.data() + ECArchiveFormat::wrapRoom, bound,
                                          payload.constData(), size_t(payload.size()));
    if (ZSTD_isError(written))
        return QByteArray();
    packed.resize(ECArchiveFormat::wrapRoom + qsizetype(written));
    return packed;
}

// Payloads up to this size are encoded once and held while they are packed; larger ones are
// encoded twice instead (measured, then packed as they are encoded), so that a large
// document never holds its whole encoded payload.
constexpr qsizetype kPayloadHeldWhole = 16 << 20;

// The whole file in the current format. The frame states the payload's length: the reader
// checks it before it unpacks anything.
QByteArray writeDocument(const ECDocument* document, QString* reason)
{
    MeasuringSink measure(kPayloadHeldWhole);
    writePayload(&measure, document, true);
    if (measure.length() == 0) {
        *reason = QStringLiteral("the document encoded to nothing");
        return QByteArray();
    }
    QByteArray packed;
    if (measure.keptAll()) {
        packed = packWhole(measure.bytes());
        if (packed.isEmpty()) {
            *reason = QStringLiteral("the document could not be packed");
            return QByteArray();
        }
    } else {
        PackingSink sink(measure.length());
        writePayload(&sink, document, true);
        packed = sink.finish();
    }
    if (packed.isEmpty()) {
        // A frame whose length differs from its pledge fails to end.
        *reason = QStringLiteral("the document changed while it was written");
        return QByteArray();
    }
    packed.squeeze();
    return ECArchiveFormat::wrapInPlace(std::move(packed), quint32(ECDocument::currentDocumentVersion()),
                                        ECArchiveFormat::formatMinor, ECArchiveFormat::formatMajor);
}

} // namespace

QCborMap ECArchiver::encodeProperties(const QObject* object)
{
    QCborMap props;
    for (PropertyEntry& entry : collectProperties(object))
        props.insert(QString::fromLatin1(entry.name), std::move(entry.value));
    return props;
}

QCborMap ECArchiver::encodeValueObject(const QObject* object)
{
    QCborMap map;
    map.insert(kClass, QString::fromLatin1(object->metaObject()->className()));
    map.insert(kProps, encodeProperties(object));
    // Value objects with data that is not a property answer it themselves.
    if (auto* archivable = qobject_cast<const ECArchivable*>(object)) {
        QCborMap extra;
        archivable->archiveAdditionalData(extra);
        if (!extra.isEmpty())
            map.insert(QStringLiteral("extra"), extra);
    }
    const QVariant unknown = object->property("unknownArchiveValues");
    if (unknown.canConvert<QCborMap>())
        mergeUnknown(map, unknown.value<QCborMap>());
    return map;
}

QCborMap ECArchiver::encodeObject(const ECBaseObject* object)
{
    QCborMap map;
    map.insert(kClass, object->className());
    map.insert(kProps, encodeProperties(object));
    if (!object->filters().isEmpty()) {
        QCborArray filters;
        for (const QObject* filter : object->filters())
            filters.append(encodeValueObject(filter));
        map.insert(QStringLiteral("filters"), filters);
    }
    if (auto* group = qobject_cast<const ECGroupObject*>(object)) {
        QCborArray subObjects;
        for (const ECBaseObject* sub : group->subObjects())
            subObjects.append(encodeObject(sub));
        map.insert(QStringLiteral("subObjects"), subObjects);
    }
    QCborMap extra;
    object->archiveAdditionalData(extra);
    if (!extra.isEmpty())
        map.insert(QStringLiteral("extra"), extra);
    mergeUnknown(map, object->unknownArchiveValues());
    return map;
}

QCborMap ECArchiver::encodeObjectsContainer(const ECObjectsContainer* container)
{
    QCborMap map;
    map.insert(kProps, encodeProperties(container));
    QCborArray colors;
    for (const ECColor* color : container->colorsContainer()->colors())
        colors.append(encodeProperties(color));
    map.insert(QStringLiteral("colors"), colors);
    QCborArray labels;
    for (const ECLabel* label : container->availableLabels())
        labels.append(encodeProperties(label));
    map.insert(QStringLiteral("labels"), labels);
    QCborArray guides;
    for (const ECObjectsContainerRulerGuide* guide : container->rulerGuides())
        guides.append(encodeProperties(guide));
    map.insert(QStringLiteral("guides"), guides);
    QCborArray objects;
    for (const ECBaseObject* object : container->objects())
        objects.append(encodeObject(object));
    map.insert(QStringLiteral("objects"), objects);
    mergeUnknown(map, container->unknownArchiveValues());
    return map;
}

QCborMap ECArchiver::encodeDocument(const ECDocument* document)
{
    QCborMap map;
    map.insert(kProps, encodeProperties(document));
    QCborArray containers;
    for (const ECObjectsContainer* container : document->objectsContainers())
        containers.append(encodeObjectsContainer(container));
    map.insert(QStringLiteral("containers"), containers);
    map.insert(QStringLiteral("exportJobs"), encodeExportJobs(document));
    return map;
}

namespace {

bool refuseToArchive(const QString& text, QString* reason)
{
    qCWarning(ecArchive).noquote() << "Cannot archive:" << text;
    if (reason)
        *reason = text;
    return false;
}

// Whatever the reader would refuse is refused before any byte is written.
bool checkArchivable(const ECDocument* document, QString* reason)
{
    if (!document)
        return refuseToArchive(QStringLiteral("no document"), reason);
    // The reader refuses a document without artboards; writing one would report success for
    // a file that never opens again.
    if (document->objectsContainersCount() == 0)
        return refuseToArchive(QStringLiteral("the document has no artboards"), reason);
    QString limitReason;
    if (!ECDocumentLimits::checkWritable(document, &limitReason))
        return refuseToArchive(limitReason, reason);
    return true;
}

} // namespace

QByteArray ECArchiver::archiveDocument(const ECDocument* document) { return archiveDocument(document, nullptr); }

QByteArray ECArchiver::archiveDocument(const ECDocument* document, QString* reason)
{
    if (!checkArchivable(document, reason))
        return QByteArray();
    QString failure;
    QByteArray file = writeDocument(document, &failure);
    if (file.isEmpty())
        refuseToArchive(failure, reason);
    return file;
}

bool ECArchiver::archiveDocument(const ECDocument* document, QIODevice* device, QString* reason)
{
    if (!checkArchivable(document, reason))
        return false;
    if (!device || !device->isWritable())
        return refuseToArchive(QStringLiteral("the file is not open for writing"), reason);
    QString failure;
    const QByteArray file = writeDocument(document, &failure);
    if (file.isEmpty())
        return refuseToArchive(failure, reason);
    // In large pieces: a device may take only part of a long write.
    constexpr qsizetype pieceSize = 1 << 20;
    for (qsizetype at = 0; at < file.size(); at += pieceSize) {
        const qsizetype length = std::min(pieceSize, file.size() - at);
        if (device->write(file.constData() + at, length) != length)
            return refuseToArchive(device->errorString(), reason);
    }
    return true;
}
