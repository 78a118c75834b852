// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hostile and enormous documents, made by small generators so that each shows its fault
// plainly. The structures a writer would refuse are put together as stored data.

#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiver.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECRectObject.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>

namespace HostileFixtures {

// How a reader must answer a fixture.
struct Fixture {
    QString name;
    QString fileName;
    bool opens = false; // the document opens (with what can be read)
    QString message; // part of the reason when it does not
    int seconds = 20; // a hang beyond this fails
    // Large enough that the thumbnailer may spend its processor budget on it, depending on
    // the machine: it then stops with that reason instead of a picture.
    bool mayExhaustThumbnailBudget = false;
};

inline QByteArray bytesOf(ECDocument* document)
{
    const QByteArray bytes = ECArchiver::archiveDocument(document);
    document->teardown();
    delete document;
    return bytes;
}

inline QByteArray wrapMap(const QCborMap& map)
{
    return ECArchiveFormat::wrap(QCborValue(map).toCbor(), quint32(ECDocument::currentDocumentVersion()));
}

inline QCborMap emptyDocumentMap()
{
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    const QCborMap map = ECArchiver::encodeDocument(document.get());
    document->teardown();
    return map;
}

// A document whose first artboard holds the given stored objects.
inline QByteArray documentWithObjects(const QCborArray& objects)
{
    QCborMap map = emptyDocumentMap();
    QCborArray containers = map.value(QStringLiteral("containers")).toArray();
    QCborMap first = containers.at(0).toMap();
    first.insert(QStringLiteral("objects"), objects);
    containers[0] = first;
    map.insert(QStringLiteral("containers"), containers);
    return wrapMap(map);
}

inline QCborMap storedObject(ECBaseObject* object)
{
    const QCborMap map = ECArchiver::encodeObject(object);
    object->teardown();
    delete object;
    return map;
}

inline QCborMap withProp(QCborMap object, const QString& key, const QCborValue& value)
{
    QCborMap props = object.value(QStringLiteral("props")).toMap();
    props.insert(key, value);
    object.insert(QStringLiteral("props"), props);
    return object;
}

inline QCborMap embeddedObject()
{
    auto* object = new ECEmbeddedDocumentObject(nullptr);
    object->setPosition(QPointF(100, 100));
    object->setScale(QSizeF(100, 100));
    return storedObject(object);
}

// A document with one embedded-document object linked to the given file.
inline QByteArray linkingDocument(const QString& target)
{
    return documentWithObjects(
        { withProp(embeddedObject(), QStringLiteral("fileURL"), QUrl::fromLocalFile(target).toString()) });
}

// Files fan0 … fan<depth>.emblara in folder, each linking the next `links` times: links^depth
// documents if every link were built anew. Answers the first file's path.
inline QString writeLinkFanOut(const QString& folder, const QString& prefix, int links, int depth)
{
    const QDir dir(folder);
    auto name = [&](int level) { return dir.filePath(QStringLiteral("%1%2.emblara").arg(prefix).arg(level)); };
    for (int level = 0; level < depth; ++level) {
        QCborArray objects;
        const QCborMap linking
            = withProp(embeddedObject(), QStringLiteral("fileURL"), QUrl::fromLocalFile(name(level + 1)).toString());
        for (int i = 0; i < links; ++i)
            objects.append(linking);
        QFile file(name(level));
        if (file.open(QIODevice::WriteOnly))
            file.write(documentWithObjects(objects));
    }
    QFile last(name(depth));
    if (last.open(QIODevice::WriteOnly))
        last.write(documentWithObjects({}));
    return name(0);
}

// Embedded documents inside each other, levels deep, built from the inside out.
inline QByteArray nestedEmbeddedDocuments(int levels)
{
    QByteArray inner = bytesOf(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    const QCborMap holder = embeddedObject();
    for (int i = 0; i < levels; ++i)
        inner = documentWithObjects({ withProp(holder, QStringLiteral("embeddedDocumentData"), inner) });
    return inner;
}

inline QCborMap rectangle()
{
    auto* rect = new ECRectObject(nullptr);
    rect->setPosition(QPointF(50, 50));
    rect->setScale(QSizeF(40, 40));
    return storedObject(rect);
}

// Groups inside each other, levels deep, around one rectangle.
inline QByteArray nestedGroups(int levels)
{
    auto* group = new ECGroupObject(nullptr);
    QCborMap groupMap = storedObject(group);
    QCborMap object = rectangle();
    for (int i = 0; i < levels; ++i) {
        QCborMap g = groupMap;
        g.insert(QStringLiteral("subObjects"), QCborArray { object });
        object = g;
    }
    return documentWithObjects({ object });
}

inline QCborMap instanceOf(const QString& identifier, const QString& root)
{
    auto* instance = new ECInstanceObject(nullptr);
    instance->setPosition(QPointF(150, 150));
    instance->setScale(QSizeF(60, 60));
    instance->setUniqueIdentifier(identifier);
    QCborMap map = storedObject(instance);
    return withProp(map, QStringLiteral("rootObjectIdentifier"), root);
}

inline QByteArray instancesShowingEachOther()
{
    return documentWithObjects(
        { instanceOf(QStringLiteral("a"), QStringLiteral("b")), instanceOf(QStringLiteral("b"), QStringLiteral("a")) });
}

inline QByteArray instanceShowingItself()
{
    return documentWithObjects({ instanceOf(QStringLiteral("a"), QStringLiteral("a")) });
}

inline QByteArray instanceInsideTheGroupItShows()
{
    auto* group = new ECGroupObject(nullptr);
    group->setUniqueIdentifier(QStringLiteral("g"));
    QCborMap g = storedObject(group);
    g.insert(QStringLiteral("subObjects"),
             QCborArray { rectangle(), instanceOf(QStringLiteral("i"), QStringLiteral("g")) });
    return documentWithObjects({ g });
}

// Each instance shows the one before; the first shows a rectangle.
inline QByteArray instanceChain(int length)
{
    QCborArray objects;
    objects.append(withProp(rectangle(), QStringLiteral("uniqueIdentifier"), QStringLiteral("i0")));
    for (int i = 1; i <= length; ++i)
        objects.append(instanceOf(QStringLiteral("i%1").arg(i), QStringLiteral("i%1").arg(i - 1)));
    return documentWithObjects(objects);
}

// A rectangle filled with a gradient of the given number of steps.
inline QByteArray gradientWithSteps(int steps)
{
    auto* rect = new ECRectObject(nullptr);
    rect->setPosition(QPointF(50, 50));
    rect->setScale(QSizeF(40, 40));
    rect->addFilter(new ECFillWithGradientFilter());
    QCborMap object = storedObject(rect);
    QCborArray filters = object.value(QStringLiteral("filters")).toArray();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        QCborMap filter = filters.at(i).toMap();
        QCborMap extra = filter.value(QStringLiteral("extra")).toMap();
        if (!extra.contains(QStringLiteral("gradient")))
            continue;
        QCborArray list;
        for (int step = 0; step < steps; ++step)
            list.append(QCborArray { double(step) / std::max(1, steps - 1), step % 2 ? 1.0 : 0.0, 0.5, 0.25, 1.0 });
        extra.insert(QStringLiteral("gradient"), QCborMap { { QStringLiteral("steps"), list } });
        filter.insert(QStringLiteral("extra"), extra);
        filters[i] = filter;
    }
    object.insert(QStringLiteral("filters"), filters);
    return documentWithObjects({ object });
}

// Many objects sharing one artboard colour as their fill.
inline QByteArray sharedColour(int objects)
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    auto* colour = new ECColor(nullptr);
    colour->setR(0.2f, 0.4f, 0.6f, 1.0f);
    container->colorsContainer()->insertColorRaw(colour, 0);
    for (int i = 0; i < objects; ++i) {
        auto* rect = new ECRectObject(container);
        rect->setPosition(QPointF(i % 300, i / 300));
        rect->setScale(QSizeF(2, 2));
        container->placeObjectRaw(rect, nullptr, i);
        for (ECColorSlot* fill : ECColorSlot::slotsWithin(rect))
            fill->attachToContainerColorRaw(colour);
    }
    return bytesOf(document);
}

inline QByteArray longText(int characters)
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    auto* text = new ECTextObject(container);
    text->setPosition(QPointF(100, 100));
    text->setScale(QSizeF(200, 50));
    container->addObject(text);
    QCborMap map = ECArchiver::encodeDocument(document);
    document->teardown();
    delete document;
    // The text is put in as stored data: an edit would refuse it.
    QString content;
    content.reserve(characters);
    const QString word = QStringLiteral("hostile ");
    while (content.size() < characters)
        content += word;
    content.truncate(characters);
    QCborArray containers = map.value(QStringLiteral("containers")).toArray();
    QCborMap first = containers.at(0).toMap();
    QCborArray objects = first.value(QStringLiteral("objects")).toArray();
    QCborMap object = objects.at(0).toMap();
    QCborMap extra = object.value(QStringLiteral("extra")).toMap();
    QCborMap textMap = extra.value(QStringLiteral("textContainer")).toMap();
    if (textMap.isEmpty()) {
        // Stored among the properties instead.
        object = withProp(object, QStringLiteral("text"), content);
    } else {
        QCborMap props = textMap.value(QStringLiteral("props")).toMap();
        if (props.isEmpty())
            textMap.insert(QStringLiteral("text"), content);
        else {
            props.insert(QStringLiteral("text"), content);
            textMap.insert(QStringLiteral("props"), props);
        }
        extra.insert(QStringLiteral("textContainer"), textMap);
        object.insert(QStringLiteral("extra"), extra);
    }
    objects[0] = object;
    first.insert(QStringLiteral("objects"), objects);
    containers[0] = first;
    map.insert(QStringLiteral("containers"), containers);
    return wrapMap(map);
}

// A PNG that claims a picture of width × height pixels (header only, no pixels).
inline QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        out += type + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(ECArchiveFormat::crc32(type + data), crc.data());
        return out + crc;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr)
        + chunk("IDAT", QByteArray::fromHex("789c030000000001")) + chunk("IEND", {});
}

inline QByteArray documentWithImage(const QByteArray& png)
{
    QCborMap object = ECArchiver::encodeObject([] {
        static std::unique_ptr<ECBaseObject> image(
            ECBaseObject::createObjectOfKind(QStringLiteral("ECImageObject"), nullptr));
        image->setPosition(QPointF(100, 100));
        image->setScale(QSizeF(100, 100));
        return image.get();
    }());
    return documentWithObjects({ withProp(object, QStringLiteral("imageRef"), png) });
}

// Pictures of the given size (header only: never decoded when refused).
inline QByteArray documentWithImages(const QByteArray& png, int count)
{
    QCborMap object = ECArchiver::encodeObject([] {
        static std::unique_ptr<ECBaseObject> image(
            ECBaseObject::createObjectOfKind(QStringLiteral("ECImageObject"), nullptr));
        image->setPosition(QPointF(100, 100));
        image->setScale(QSizeF(100, 100));
        return image.get();
    }());
    QCborArray objects;
    for (int i = 0; i < count; ++i)
        objects.append(withProp(object, QStringLiteral("imageRef"), png));
    return documentWithObjects(objects);
}

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QByteArray withByteFlipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes.at(at) ^ 0x5A);
    return bytes;
}

inline QByteArray withDocumentVersion(QByteArray bytes, quint32 version)
{
    qToBigEndian(version, bytes.data() + 12);
    return bytes;
}

inline QByteArray plainDocument()
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    auto* rect = new ECRectObject(container);
    rect->setPosition(QPointF(100, 100));
    rect->setScale(QSizeF(80, 80));
    container->addObject(rect);
    return bytesOf(document);
}

// A packed payload (one zstd frame) that unpacks to prefix, then count copies of byte, then
// suffix, stating its size unless told not to: made of raw and run-length blocks of 128 KB,
// so that a few kilobytes unpack to any size without the test ever holding it.
inline QByteArray runLengthFrame(const QByteArray& prefix, char byte, qint64 count, const QByteArray& suffix,
                                 bool statesSize = true)
{
    constexpr qint64 blockSize = 128 * 1024;
    QByteArray frame("\x28\xb5\x2f\xfd", 4);
    // The content size in eight bytes, or none; a window descriptor comes first.
    frame += char(statesSize ? 0xc0 : 0x00);
    frame += char((17 - 10) << 3); // a window of 128 KB
    if (statesSize) {
        QByteArray size(8, '\0');
        qToLittleEndian<quint64>(quint64(prefix.size() + count + suffix.size()), size.data());
        frame += size;
    }
    auto block = [&frame](int type, qint64 length, bool last) {
        const quint32 header = quint32(last) | quint32(type) << 1 | quint32(length) << 3;
        frame += char(header & 0xff);
        frame += char(header >> 8 & 0xff);
        frame += char(header >> 16 & 0xff);
    };
    for (qsizetype at = 0; at < prefix.size(); at += blockSize) {
        const QByteArray part = prefix.mid(at, blockSize);
        block(0, part.size(), false);
        frame += part;
    }
    for (qint64 left = count; left > 0; left -= blockSize) {
        block(1, std::min(left, blockSize), false);
        frame += byte;
    }
    block(0, suffix.size(), true);
    frame += suffix;
    return frame;
}

// A packed document whose one rectangle stores, under the property key, a text (major type 3)
// or byte string (2) of the given length: the string is put together in the frame, never
// made here.
inline QByteArray packedDocumentWithString(const QString& key, int majorType, qint64 length, bool statesSize = true)
{
    const QByteArray marker("@@mark@@");
    QCborMap map = emptyDocumentMap();
    QCborArray containers = map.value(QStringLiteral("containers")).toArray();
    QCborMap first = containers.at(0).toMap();
    const QCborValue placeholder = majorType == 3 ? QCborValue(QString::fromLatin1(marker)) : QCborValue(marker);
    first.insert(QStringLiteral("objects"), QCborArray { withProp(rectangle(), key, placeholder) });
    containers[0] = first;
    map.insert(QStringLiteral("containers"), containers);
    const QByteArray cbor = QCborValue(map).toCbor();
    const QByteArray encodedMarker = char(majorType << 5 | marker.size()) + marker;
    const qsizetype at = cbor.indexOf(encodedMarker);
    QByteArray head(5, '\0');
    head[0] = char(majorType << 5 | 26); // a length of four bytes follows
    qToBigEndian<quint32>(quint32(length), head.data() + 1);
    const QByteArray frame
        = runLengthFrame(cbor.left(at) + head, 'a', length, cbor.mid(at + encodedMarker.size()), statesSize);
    return ECArchiveFormat::wrap(frame, quint32(ECDocument::currentDocumentVersion()), ECArchiveFormat::formatMinor,
                                 ECArchiveFormat::formatMajor);
}

// A document whose artboards, colours or objects repeat an identifier, as a command that
// copied them without new ones once saved them: two artboards of one identifier, each with a
// rectangle of one identifier filled with one of two colours of one identifier.
inline QByteArray repeatedIdentifiers(const QString& part)
{
    const QString same = QStringLiteral("repeated");
    auto identified = [&](QCborMap entry, const QString& identifier) {
        QCborMap props = entry.value(QStringLiteral("props")).toMap();
        props.insert(QStringLiteral("uniqueIdentifier"), identifier);
        entry.insert(QStringLiteral("props"), props);
        return entry;
    };
    QCborMap map = emptyDocumentMap();
    QCborMap board = map.value(QStringLiteral("containers")).toArray().at(0).toMap();
    const bool colours = part == QLatin1String("colours");
    const bool objects = part == QLatin1String("objects");
    QCborArray list;
    for (int i = 0; i < 2; ++i) {
        QCborMap entry = identified(withProp(board, QStringLiteral("title"), QStringLiteral("Board %1").arg(i + 1)),
                                    part == QLatin1String("artboards") ? same : QStringLiteral("board%1").arg(i));
        QCborArray colourList;
        for (int c = 0; c < 2; ++c)
            colourList.append(
                QCborMap { { QStringLiteral("uniqueIdentifier"), colours ? same : QStringLiteral("colour%1").arg(c) },
                           { QStringLiteral("r"), c ? 0.1 : 0.9 },
                           { QStringLiteral("g"), 0.2 },
                           { QStringLiteral("b"), c ? 0.9 : 0.1 },
                           { QStringLiteral("a"), 1.0 },
                           { QStringLiteral("isUserCreated"), true } });
        entry.insert(QStringLiteral("colors"), colourList);
        QCborArray objectList;
        for (int o = 0; o < 2; ++o)
            objectList.append(
                identified(withProp(rectangle(), QStringLiteral("position"), QCborArray { 40.0 + 80 * o, 60.0 }),
                           objects ? same : QStringLiteral("object%1%2").arg(i).arg(o)));
        entry.insert(QStringLiteral("objects"), objectList);
        list.append(entry);
    }
    map.insert(QStringLiteral("containers"), list);
    return wrapMap(map);
}

// Writes every fixture into folder and says how each must be answered.
inline QList<Fixture> writeAll(const QString& folder)
{
    const QDir dir(folder);
    QList<Fixture> fixtures;
    auto add = [&](const QString& name, const QString& file, const QByteArray& bytes, bool opens,
                   const QString& message, int seconds = 20) {
        write(dir.filePath(file), bytes);
        fixtures.append({ name, file, opens, message, seconds });
    };
    // Linked documents that form cycles, and links to what is no document file.
    add(QStringLiteral("links to itself"), QStringLiteral("self.emblara"),
        linkingDocument(dir.filePath(QStringLiteral("self.emblara"))), true, {});
    add(QStringLiteral("two documents link each other"), QStringLiteral("ping.emblara"),
        linkingDocument(dir.filePath(QStringLiteral("pong.emblara"))), true, {});
    write(dir.filePath(QStringLiteral("pong.emblara")), linkingDocument(dir.filePath(QStringLiteral("ping.emblara"))));
    for (int i = 0; i < 30; ++i)
        write(dir.filePath(QStringLiteral("ring%1.emblara").arg(i)),
              linkingDocument(dir.filePath(QStringLiteral("ring%1.emblara").arg((i + 1) % 30))));
    fixtures.append({ QStringLiteral("a ring of thirty links"), QStringLiteral("ring0.emblara"), true, {}, 20 });
    add(QStringLiteral("link to /dev/zero"), QStringLiteral("zero.emblara"),
        linkingDocument(QStringLiteral("/dev/zero")), true, {});
    add(QStringLiteral("link to /dev/urandom"), QStringLiteral("urandom.emblara"),
        linkingDocument(QStringLiteral("/dev/urandom")), true, {});
    ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600);
    add(QStringLiteral("link to a named pipe"), QStringLiteral("pipe.emblara"),
        linkingDocument(dir.filePath(QStringLiteral("pipe"))), true, {});
    QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero-link")));
    add(QStringLiteral("link to a symbolic link to a device"), QStringLiteral("symlink.emblara"),
        linkingDocument(dir.filePath(QStringLiteral("zero-link"))), true, {});
    write(dir.filePath(QStringLiteral("text.txt")), QByteArray("root:x:0:0:root:/root:/bin/sh\n"));
    add(QStringLiteral("link to a text file"), QStringLiteral("textlink.emblara"),
        linkingDocument(dir.filePath(QStringLiteral("text.txt"))), true, {});
    add(QStringLiteral("link to a folder"), QStringLiteral("folderlink.emblara"), linkingDocument(folder), true, {});
    // Instances that point at each other.
    add(QStringLiteral("two instances show each other"), QStringLiteral("instance-pair.emblara"),
        instancesShowingEachOther(), true, {});
    add(QStringLiteral("an instance shows itself"), QStringLiteral("instance-self.emblara"), instanceShowingItself(),
        true, {});
    add(QStringLiteral("an instance inside the group it shows"), QStringLiteral("instance-group.emblara"),
        instanceInsideTheGroupItShows(), true, {});
    add(QStringLiteral("a chain of 1,000 instances"), QStringLiteral("instance-chain.emblara"), instanceChain(1000),
        true, {}, 30);
    // Seconds of processor time: on a busy machine a minute may pass; a hang waits for nothing.
    add(QStringLiteral("a chain of 100,000 instances"), QStringLiteral("instance-chain-100k.emblara"),
        instanceChain(100000), true, {}, 120);
    fixtures.last().mayExhaustThumbnailBudget = true;
    // Gradients: every pixel they fill walks their steps.
    add(QStringLiteral("a gradient at the step limit"), QStringLiteral("gradient-limit.emblara"),
        gradientWithSteps(ECDocumentLimits::maximumGradientSteps), true, {});
    add(QStringLiteral("a gradient of a million steps"), QStringLiteral("gradient-million.emblara"),
        gradientWithSteps(1000000), false,
        QStringLiteral("a gradient of 1000000 steps is larger than the limit of %1 steps")
            .arg(ECDocumentLimits::maximumGradientSteps));
    add(QStringLiteral("an empty file"), QStringLiteral("empty.emblara"), QByteArray(), false,
        QStringLiteral("not an Emblara document"));
    // Nesting beyond what the reader takes.
    const QString tooDeep
        = QStringLiteral("nested more than %1 levels deep").arg(ECDocumentLimits::maximumObjectNesting);
    add(QStringLiteral("100 embedded documents deep"), QStringLiteral("nested-100.emblara"),
        nestedEmbeddedDocuments(ECDocumentLimits::maximumObjectNesting), true, {});
    add(QStringLiteral("101 embedded documents deep"), QStringLiteral("nested-101.emblara"),
        nestedEmbeddedDocuments(ECDocumentLimits::maximumObjectNesting + 1), false, tooDeep);
    add(QStringLiteral("500 embedded documents deep"), QStringLiteral("nested-500.emblara"),
        nestedEmbeddedDocuments(500), false, tooDeep);
    add(QStringLiteral("250 nested groups"), QStringLiteral("groups-250.emblara"), nestedGroups(250), false, tooDeep);
    // Deeper than the stored data's decoder goes: still said as the nesting limit.
    add(QStringLiteral("10,000 nested groups"), QStringLiteral("groups-10000.emblara"), nestedGroups(10000), false,
        tooDeep);
    // Load-time cliffs.
    add(QStringLiteral("one colour shared by 20,000 objects"), QStringLiteral("shared-colour.emblara"),
        sharedColour(20000), true, {}, 60);
    add(QStringLiteral("a text at the length limit"), QStringLiteral("text-limit.emblara"),
        longText(ECDocumentLimits::maximumTextLength), true, {}, 60);
    add(QStringLiteral("a text of a million characters"), QStringLiteral("text-million.emblara"), longText(1000000),
        false, QStringLiteral("longer than the limit"));
    // Messages that name the cause.
    const QByteArray plain = plainDocument();
    add(QStringLiteral("checksum does not match"), QStringLiteral("damaged.emblara"),
        withByteFlipped(plain, plain.size() - 10), false, QStringLiteral("checksum does not match"));
    add(QStringLiteral("cut short"), QStringLiteral("truncated.emblara"), plain.left(plain.size() / 2), false,
        QStringLiteral("body is not valid CBOR"));
    add(QStringLiteral("newer version"), QStringLiteral("newer.emblara"),
        withDocumentVersion(plain, quint32(ECDocument::currentDocumentVersion() + 1)), false,
        QStringLiteral("newer version"));
    add(QStringLiteral("not a document"), QStringLiteral("garbage.emblara"), QByteArray("GIF89a and then some bytes"),
        false, QStringLiteral("not an Emblara document"));
    // Each under the pixel limit, together over the memory a load may use: refused before
    // any is decoded.
    add(QStringLiteral("nine pictures of 8192 × 8192 pixels"), QStringLiteral("images-nine.emblara"),
        documentWithImages(pngHeaderOnly(8192, 8192), 9), false, QStringLiteral("pictures need more than"));
    add(QStringLiteral("an image of 20,000 × 20,000 pixels"), QStringLiteral("image-huge.emblara"),
        documentWithImage(pngHeaderOnly(20000, 20000)), false,
        QStringLiteral("an image of 20000 × 20000 pixels is larger than the limit"));
    // Repeated identifiers are mended as the document is read.
    for (const QString& part : { QStringLiteral("artboards"), QStringLiteral("colours"), QStringLiteral("objects") })
        add(QStringLiteral("two %1 share an identifier").arg(part), QStringLiteral("repeated-%1.emblara").arg(part),
            repeatedIdentifiers(part), true, {});
    // A name far longer than any name, in a small packed file: refused from the length it
    // declares, before the name is made.
    add(QStringLiteral("a name of 64 MB in a packed file"), QStringLiteral("long-name.emblara"),
        packedDocumentWithString(QStringLiteral("userName"), 3, qint64(64) << 20), false,
        QStringLiteral("a name or text of 64.0 MB is longer than the limit of 16 MB"));
    return fixtures;
}

#if defined(__SANITIZE_ADDRESS__)
#define EMBLARA_TESTS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMBLARA_TESTS_ADDRESS_SANITIZER 1
#endif
#endif

// Caps the memory of the program process will start at capBytes: its address space, or in an
// AddressSanitizer build (whose shadow memory takes terabytes of address space from the start)
// the sanitizer's own hard limit on the memory it holds, which our programs take as their budget.
inline void capMemory(QProcess& process, qint64 capBytes)
{
#ifdef EMBLARA_TESTS_ADDRESS_SANITIZER
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!options.isEmpty())
        options += QLatin1Char(':');
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options + QStringLiteral("hard_rss_limit_mb=%1").arg(capBytes >> 20));
    process.setProcessEnvironment(environment);
#else
    process.setChildProcessModifier([capBytes] {
        const rlimit limit { rlim_t(capBytes), rlim_t(capBytes) };
        ::setrlimit(RLIMIT_AS, &limit);
    });
#endif
}

// Runs program in a child process whose memory is capped at capBytes (see capMemory) and which
// is stopped after seconds; answers its exit code, or -1 when it crashed, ran out of memory or
// ran out of time.
inline int runCapped(const QString& program, const QStringList& arguments, qint64 capBytes, int seconds,
                     QByteArray* errors = nullptr)
{
    QProcess process;
    capMemory(process, capBytes);
    process.start(program, arguments);
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace HostileFixtures
