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
#include "core/support/ECLogging.h"

#include <QBuffer>
#include <QCborStreamWriter>
#include <QMetaProperty>
#include <QVarLengthArray>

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

QCborValue encodeOwnedObject(const QObject* object)
{
    if (!object)
        return QCborValue(QCborValue::Null);
    if (auto* handle = qobject_cast<const ECColorHandle*>(object)) {
        QCborMap map;
        ECColor* color = handle->color();
        if (color && handle->colorsContainer() && color->colorsContainer() == handle->colorsContainer()) {
            map.insert(QStringLiteral("colorRef"), color->uniqueIdentifier());
        } else if (color) {
            QCborArray components { double(color->r()), double(color->g()), double(color->b()), double(color->a()) };
            map.insert(QStringLiteral("color"), components);
        }
        return map;
    }
    return ECArchiver::encodeValueObject(object);
}

struct PropertyEntry {
    const char* name;
    QCborValue value;
};
using PropertyEntries = QVarLengthArray<PropertyEntry, 32>;

// The stored properties of an object in declaration order, as encodeProperties keeps them.
PropertyEntries collectProperties(const QObject* object)
{
    PropertyEntries entries;
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored() || qstrcmp(property.name(), "objectName") == 0)
            continue;
        const QVariant value = property.read(object);
        if (value.metaType().flags() & QMetaType::PointerToQObject) {
            // Owned value objects (a gradient, a colour handle); their owner creates them.
            entries.append({ property.name(), encodeOwnedObject(value.value<QObject*>()) });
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

void writeProperties(QCborStreamWriter& writer, const QObject* object)
{
    const PropertyEntries entries = collectProperties(object);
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

void writeObject(QCborStreamWriter& writer, const ECBaseObject* object)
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
    writeProperties(writer, object);
    if (!filters.isEmpty()) {
        writeLatin1(writer, "filters");
        writer.startArray(quint64(filters.size()));
        for (const QObject* filter : filters)
            QCborValue(ECArchiver::encodeValueObject(filter)).toCbor(writer);
        writer.endArray();
    }
    if (group) {
        writeLatin1(writer, "subObjects");
        const QList<ECBaseObject*> members = group->subObjects();
        writer.startArray(quint64(members.size()));
        for (const ECBaseObject* member : members)
            writeObject(writer, member);
        writer.endArray();
    }
    if (!extra.isEmpty()) {
        writeLatin1(writer, "extra");
        QCborValue(extra).toCbor(writer);
    }
    writer.endMap();
}

template <class List>
void writePropertiesList(QCborStreamWriter& writer, const char* key, const List& list)
{
    writeLatin1(writer, key);
    writer.startArray(quint64(list.size()));
    for (const auto* item : list)
        writeProperties(writer, item);
    writer.endArray();
}

void writeObjectsContainer(QCborStreamWriter& writer, const ECObjectsContainer* container)
{
    if (!container->unknownArchiveValues().isEmpty()) {
        QCborValue(ECArchiver::encodeObjectsContainer(container)).toCbor(writer);
        return;
    }
    writer.startMap(5);
    writeLatin1(writer, "props");
    writeProperties(writer, container);
    writePropertiesList(writer, "colors", container->colorsContainer()->colors());
    writePropertiesList(writer, "labels", container->availableLabels());
    writePropertiesList(writer, "guides", container->rulerGuides());
    writeLatin1(writer, "objects");
    const QList<ECBaseObject*> objects = container->objects();
    writer.startArray(quint64(objects.size()));
    for (const ECBaseObject* object : objects)
        writeObject(writer, object);
    writer.endArray();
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

void writePayload(QIODevice* device, const ECDocument* document)
{
    QCborStreamWriter writer(device);
    writer.startMap(3);
    writeLatin1(writer, "props");
    writeProperties(writer, document);
    writeLatin1(writer, "containers");
    const QList<ECObjectsContainer*> containers = document->objectsContainers();
    writer.startArray(quint64(containers.size()));
    for (const ECObjectsContainer* container : containers)
        writeObjectsContainer(writer, container);
    writer.endArray();
    writeLatin1(writer, "exportJobs");
    QCborValue(encodeExportJobs(document)).toCbor(writer);
    writer.endMap();
}

// The payload follows room for the file's envelope, which is then made around it in place.
QByteArray writeDocument(const ECDocument* document)
{
    QByteArray payload(ECArchiveFormat::wrapRoom, '\0');
    QBuffer device(&payload);
    device.open(QIODevice::WriteOnly | QIODevice::Append);
    writePayload(&device, document);
    return payload;
}

// Measures and checksums the payload as it is encoded and, given a target, passes it on
// in large pieces.
class PayloadSink : public QIODevice {
public:
    PayloadSink(quint32 documentVersion, QIODevice* target)
        : m_target(target), m_running(ECArchiveFormat::startChecksum(documentVersion))
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        if (m_target)
            m_pending.reserve(pieceSize);
    }
    quint32 running() const { return m_running; }
    quint64 length() const { return m_length; }
    bool failed() const { return m_failed; }
    bool finish() { return pass() && !m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return -1;
        m_running = ECArchiveFormat::updateChecksum(m_running, data, qsizetype(size));
        m_length += quint64(size);
        if (m_target) {
            m_pending.append(data, qsizetype(size));
            if (m_pending.size() >= pieceSize && !pass())
                return -1;
        }
        return size;
    }

private:
    static constexpr qsizetype pieceSize = 1 << 18;
    bool pass()
    {
        if (!m_target || m_pending.isEmpty())
            return true;
        if (m_target->write(m_pending) != m_pending.size())
            m_failed = true;
        m_pending.clear();
        return !m_failed;
    }
    QIODevice* m_target;
    QByteArray m_pending;
    quint32 m_running;
    quint64 m_length = 0;
    bool m_failed = false;
};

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
    auto refuse = [reason](const QString& text) {
        refuseToArchive(text, reason);
        return QByteArray();
    };
    if (!checkArchivable(document, reason))
        return QByteArray();
    QByteArray payload = writeDocument(document);
    if (payload.size() <= ECArchiveFormat::wrapRoom)
        return refuse(QStringLiteral("the document encoded to nothing"));
    return ECArchiveFormat::wrapInPlace(std::move(payload), quint32(ECDocument::currentDocumentVersion()));
}

bool ECArchiver::archiveDocument(const ECDocument* document, QIODevice* device, QString* reason)
{
    if (!checkArchivable(document, reason))
        return false;
    if (!device || !device->isWritable())
        return refuseToArchive(QStringLiteral("the file is not open for writing"), reason);
    // The file's front holds the payload's checksum and length: the payload is encoded once
    // to measure it and once more into the file, which costs time but never its size in memory.
    const quint32 version = quint32(ECDocument::currentDocumentVersion());
    PayloadSink measure(version, nullptr);
    writePayload(&measure, document);
    if (measure.length() == 0)
        return refuseToArchive(QStringLiteral("the document encoded to nothing"), reason);
    const QByteArray front = ECArchiveFormat::front(measure.running(), measure.length(), version);
    if (device->write(front) != front.size())
        return refuseToArchive(device->errorString(), reason);
    PayloadSink sink(version, device);
    writePayload(&sink, document);
    if (!sink.finish())
        return refuseToArchive(device->errorString(), reason);
    // Encoding the same document twice gives the same bytes; anything else would be a file
    // whose checksum does not match, which is refused here rather than when it is opened.
    if (sink.length() != measure.length() || sink.running() != measure.running())
        return refuseToArchive(QStringLiteral("the document changed while it was written"), reason);
    return true;
}
