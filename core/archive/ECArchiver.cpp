// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECArchiver.h"

#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiveValueCoder.h"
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

#include <QMetaProperty>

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

} // namespace

QCborMap ECArchiver::encodeProperties(const QObject* object)
{
    QCborMap props;
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored() || qstrcmp(property.name(), "objectName") == 0)
            continue;
        const QVariant value = property.read(object);
        if (value.metaType().flags() & QMetaType::PointerToQObject) {
            // Owned value objects (a gradient, a colour handle); their owner creates them.
            props.insert(QString::fromLatin1(property.name()), encodeOwnedObject(value.value<QObject*>()));
            continue;
        }
        if (!property.isWritable())
            continue;
        const QCborValue encoded = ECArchiveValueCoder::encode(value);
        if (encoded.isUndefined()) {
            qCWarning(ecArchive) << "Cannot store property" << property.name() << "of type" << value.metaType().name()
                                 << "of" << meta->className();
            continue;
        }
        props.insert(QString::fromLatin1(property.name()), encoded);
    }
    return props;
}

QCborMap ECArchiver::encodeValueObject(const QObject* object)
{
    QCborMap map;
    map.insert(kClass, QString::fromLatin1(object->metaObject()->className()));
    map.insert(kProps, encodeProperties(object));
    // Value objects with data that is not a property answer it themselves.
    QCborMap extra;
    if (object->metaObject()->indexOfMethod("archiveAdditionalData()") >= 0) {
        QMetaObject::invokeMethod(const_cast<QObject*>(object), "archiveAdditionalData", Qt::DirectConnection,
                                  Q_RETURN_ARG(QCborMap, extra));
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
    QCborMap jobs;
    ECExportControllerJobContainer* jobContainer = document->exportControllerJobContainer();
    for (int mode : jobContainer->modes()) {
        if (jobContainer->hasEntryForMode(mode)) {
            QCborArray list;
            for (const QObject* job : jobContainer->jobsForMode(mode, false))
                list.append(encodeValueObject(job));
            jobs.insert(qint64(mode), list);
        } else {
            jobs.insert(qint64(mode), jobContainer->unknownArchivedJobs().value(mode));
        }
    }
    map.insert(QStringLiteral("exportJobs"), jobs);
    return map;
}

QByteArray ECArchiver::archiveDocument(const ECDocument* document)
{
    if (!document) {
        qCWarning(ecArchive) << "Cannot archive: no document";
        return {};
    }
    // The reader refuses a document without artboards; writing one would report success for
    // a file that never opens again.
    if (document->objectsContainersCount() == 0) {
        qCWarning(ecArchive) << "Cannot archive: the document has no artboards";
        return {};
    }
    const QByteArray payload = QCborValue(encodeDocument(document)).toCbor();
    if (payload.isEmpty()) {
        qCWarning(ecArchive) << "Cannot archive: the document encoded to nothing";
        return {};
    }
    return ECArchiveFormat::wrap(payload, quint32(ECDocument::currentDocumentVersion()));
}
