// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostileFixtures.h"
#include "helper_ArchiveKinds.h"

#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiver.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/archive/ECUnarchiver.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/support/ECUndo.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborStreamWriter>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

namespace {

// Takes room bytes, then fails as a full disk does.
class LimitedDevice : public QIODevice {
public:
    explicit LimitedDevice(qint64 room)
        : m_room(room)
    {
    }
    qint64 taken() const { return m_taken; }

protected:
    // The device is only ever written to, so a read answers with an error and not with an empty
    // result that could pass for the end of the data.
    qint64 readData(char*, qint64) override { return -1; }
    // A block is taken whole or refused whole, and a refusal leaves the count as it was. With room
    // for 100 bytes and 60 taken, a block of 40 fits exactly (100 is not more than 100), while a
    // block of 50 would make 110 and is refused with the count still at 60.
    qint64 writeData(const char*, qint64 size) override
    {
        if (m_taken + size > m_room) {
            setErrorString(QStringLiteral("device is full"));
            return -1;
        }
        m_taken += size;
        return size;
    }

private:
    qint64 m_room;
    qint64 m_taken = 0;
};

// The folder comes from a macro that expands to a string literal, which the compiler joins to the
// file name, so the paths are fixed when the test is built and do not depend on the working
// folder.
const QString fixturePath = QStringLiteral(EMBLARA_FIXTURES_DIR "/model-v1.emblara");
const QString compactFixturePath = QStringLiteral(EMBLARA_FIXTURES_DIR "/model-v2.emblara");

// A file that cannot be opened gives an empty array and no message. Tests that depend on the
// content therefore check for emptiness first, or a missing fixture would look like a file that
// failed to read.
QByteArray readFixture(const QString& path = fixturePath)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The encoded document inside a file of the current format.
QByteArray unpackedPayload(const QByteArray& file)
{
    // Two layers come off in turn: unwrap removes the header and the checksummed envelope, then
    // unpackPayload undoes the compression, up to 1,073,741,824 bytes here. This works on the
    // current format only, since a payload of the earlier one is the bare map and unpackPayload
    // refuses it as not compressed.
    QString reason;
    QByteArray unpacked;
    if (!ECArchiveFormat::unpackPayload(ECArchiveFormat::unwrap(file, &reason), qint64(1) << 30, &unpacked, &reason))
        qWarning() << "cannot unpack:" << reason;
    return unpacked;
}

// A picture of each artboard, for documents that must look the same.
QList<QImage> renders(const ECDocument* document)
{
    // Every artboard is drawn into the same 200 by 200 size at scale 1, whatever its own size,
    // which keeps the pictures small and comparable pixel by pixel. They come in the order of the
    // artboards, so two lists can be compared by index once their sizes are known to match.
    QList<QImage> images;
    for (const ECObjectsContainer* container : document->objectsContainers())
        images.append(
            ECCompositor::imageFromObjectsContainer(container, QSizeF(200, 200), 1.0, true, false).createCGImageRef());
    return images;
}

// The documents a file can hold: the committed ones, and the samples as built.
QStringList documentFixtures()
{
    QStringList paths;
    // The fixture folder is searched with its subfolders, so a document added anywhere below it
    // joins the tests without a change here. The samples further down are taken from one folder
    // only.
    QDirIterator fixtures(QStringLiteral(EMBLARA_FIXTURES_DIR), { QStringLiteral("*.emblara") }, QDir::Files,
                          QDirIterator::Subdirectories);
    while (fixtures.hasNext())
        paths.append(fixtures.next());
    // The samples are found from the place of the test program, not from the source tree: a
    // program in /build/bin looks in /build/bin/../share/emblara/SamplesEmblara. The application
    // object must exist by then, so this cannot run while globals are being set up.
    const QDir samples(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/emblara/SamplesEmblara"));
    for (const QString& name : samples.entryList({ QStringLiteral("*.emblara") }, QDir::Files))
        paths.append(samples.filePath(name));
    // The order in which a folder lists its files is not fixed; sorting gives the test rows the
    // same order on each run.
    paths.sort();
    return paths;
}

// Overwrites the eight bytes after the eight-byte signature with two big-endian numbers, format
// first. Format 1 << 16 becomes 00 01 00 00 and document version 7 becomes 00 00 00 07. The length
// of the file does not change, and neither does its stored checksum, which covers the header too:
// a file altered here no longer matches it, so a newer version has to be noticed before the
// checksum is looked at. The data is taken by value and the caller's copy stays intact.
QByteArray withHeaderNumbers(QByteArray data, quint32 format, quint32 documentVersion)
{
    uchar numbers[8];
    qToBigEndian<quint32>(format, numbers);
    qToBigEndian<quint32>(documentVersion, numbers + 4);
    data.replace(8, 8, reinterpret_cast<const char*>(numbers), 8);
    return data;
}

// A document with one path object of the given number of stored points (line elements).
// The list is written as a stream into the document's bytes: as values it would be larger
// than the test needs to be.
QByteArray pathWithPoints(qint64 points, bool lengthKnown)
{
    using namespace HostileFixtures;
    // A short text stands where the path's elements belong while the rest of the document is built
    // as ordinary values. Once everything is encoded, the bytes of that text are exchanged for the
    // streamed list. CBOR arrays and maps state how many entries they have, not how many bytes, so
    // an entry can be replaced by a longer one without correcting anything around it.
    const QString marker = QStringLiteral("the path's elements");
    QCborMap object = withProp(storedObject(ECBaseObject::createObjectOfKind(QStringLiteral("ECPathObject"), nullptr)),
                               QStringLiteral("pathElementsData"), marker);
    QCborMap map = emptyDocumentMap();
    QCborArray containers = map.value(QStringLiteral("containers")).toArray();
    // Values taken out of a CBOR array or map are copies. The changed artboard has to go back into
    // the list, and the list back into the map, or the change is lost.
    QCborMap first = containers.at(0).toMap();
    first.insert(QStringLiteral("objects"), QCborArray { object });
    containers[0] = first;
    map.insert(QStringLiteral("containers"), containers);
    QByteArray elements;
    QCborStreamWriter writer(&elements);
    // With a stated length the reader can refuse the list from its first bytes. Without one the
    // list runs until an end mark, so the reader has to count the elements as they pass; both ways
    // must lead to the same limit.
    if (lengthKnown)
        writer.startArray(quint64(points));
    else
        writer.startArray();
    // The first element has type 0 and all later ones type 1. The points run along rows of a
    // thousand: element 2345 lies at (345, 2), so neighbours differ and the coordinates stay
    // small.
    for (qint64 i = 0; i < points; ++i) {
        writer.startMap(2);
        writer.append(QLatin1StringView("type"));
        writer.append(i == 0 ? 0 : 1);
        writer.append(QLatin1StringView("points"));
        writer.startArray(2);
        writer.append(double(i % 1000));
        writer.append(double(i / 1000));
        writer.endArray();
        writer.endMap();
    }
    writer.endArray();
    QByteArray payload = QCborValue(map).toCbor();
    const QByteArray stored = QCborValue(marker).toCbor();
    // The exchange is only right if the marker's bytes occur exactly once. Otherwise the answer is
    // empty, which limitsRefuseBeforeTheWork checks for before it reads, so a spoilt setup is not
    // taken for a refusal.
    if (payload.count(stored) != 1)
        return {};
    payload.replace(stored, elements);
    return ECArchiveFormat::wrap(payload, quint32(ECDocument::currentDocumentVersion()));
}

// The same document without the letters its texts keep laid out: a reader lays them out.
QByteArray withoutStoredLayouts(const QByteArray& file)
{
    // The file has to be in the earlier format, whose payload is the plain map: it is parsed
    // directly after unwrap with no unpacking in between.
    QString reason;
    QCborMap map = QCborValue::fromCbor(ECArchiveFormat::unwrap(file, &reason)).toMap();
    QCborArray containers = map.value(QStringLiteral("containers")).toArray();
    for (qsizetype c = 0; c < containers.size(); ++c) {
        QCborMap container = containers.at(c).toMap();
        QCborArray objects = container.value(QStringLiteral("objects")).toArray();
        for (qsizetype o = 0; o < objects.size(); ++o) {
            QCborMap object = objects.at(o).toMap();
            // Each level is a copy, so the change is carried back outwards step by step: extra
            // into the object, the object into its list, the list into the artboard, the artboard
            // into the document. Leaving out one of these steps would drop the change silently. An
            // object that had no extra part gets an empty one.
            QCborMap extra = object.value(QStringLiteral("extra")).toMap();
            extra.remove(QStringLiteral("textLayout"));
            object.insert(QStringLiteral("extra"), extra);
            objects[o] = object;
        }
        container.insert(QStringLiteral("objects"), objects);
        containers[c] = container;
    }
    map.insert(QStringLiteral("containers"), containers);
    // Wrapping again computes a new checksum over the changed payload; the old envelope would be
    // refused as damaged before any limit was reached.
    return ECArchiveFormat::wrap(QCborValue(map).toCbor(), quint32(ECDocument::currentDocumentVersion()));
}

// The most memory this process has held since the mark was last reset, in bytes.
qint64 peakMemory()
{
    // The value is a line such as "VmHWM: 123456 kB". The label's six characters are cut off, the
    // rest is trimmed, and the first word is the number in units of 1024 bytes: 123456 gives
    // 126,418,944. Where the file or the line is not there the answer is 0, so a difference of two
    // readings is 0 as well and a memory bound built on it holds trivially.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Starts the peak over from what the process holds now (where the system allows it; the
// mark otherwise only ever rises, which can hide a peak but never invent one).
void resetPeakMemory()
{
    // Where the mark cannot be reset nothing is reported, and the next reading still contains the
    // earlier peak. A caller should therefore take its starting value after this call and compare
    // with that, not with zero.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data runs first
// and fills a table, and the slot without the ending then runs once for each row, taking its
// columns with QFETCH by name and type. Helpers that are not tests have to stay outside the slots
// section. Most tests follow one pattern: build or load a document, turn it into bytes, perhaps
// spoil them, and look at what the reader answers.
class TestArchive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Makes the compact fixture from the earlier one on request; both must otherwise never
        // change.
        if (qEnvironmentVariableIsSet("EMBLARA_WRITE_FIXTURES")) {
            // The earlier fixture is read and checked before the compact file is opened, since
            // opening for writing empties it. If the earlier one could not be read, the existing
            // compact fixture would be left as it was.
            std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(readFixture()));
            QVERIFY(document);
            QFile compact(compactFixturePath);
            QVERIFY(compact.open(QIODevice::WriteOnly));
            compact.write(ECDocument::archiveDocument(document.get()));
        }
    }

    // A drawing keeps the colours of its fills and strokes without an object per use: reading,
    // drawing and writing make none. One is made when asked for, and it is that use: edits
    // through it reach the style and undo, and it goes with the style.
    void styleColoursNeedNoHandleUntilAsked()
    {
        std::unique_ptr<ECDocument> made(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* shape = ECDrawingBuilder::place<ECRectObject>(made->primaryObjectsContainer(), { 50, 50 }, { 40, 40 });
        ECDrawingBuilder::fill(shape, QColor(200, 20, 20));
        ECDrawingBuilder::stroke(shape, QColor(0, 0, 200), 2);
        // These bytes are the yardstick for the first half of the test: the copy must give exactly
        // them again after its colours were read and its artboard drawn.
        const QByteArray bytes = ECDocument::archiveDocument(made.get());
        std::unique_ptr<ECDocument> copy(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(copy);
        ECObjectsContainer* board = copy->primaryObjectsContainer();
        ECBaseObject* object = board->objects().value(0);
        QVERIFY(object);
        ECFillWithColorFilter* fill = nullptr;
        ECStrokeFilter* stroke = nullptr;
        for (ECBaseFilter* filter : object->filters()) {
            // Keeps the first filter of each kind: once one is found, later filters no longer
            // replace it. Their order in the list does not matter here.
            fill = fill ? fill : qobject_cast<ECFillWithColorFilter*>(filter);
            stroke = stroke ? stroke : qobject_cast<ECStrokeFilter*>(filter);
        }
        QVERIFY(fill && stroke);
        QCOMPARE(fill->color(), QColor(200, 20, 20));
        QCOMPARE(stroke->color(), QColor(0, 0, 200));
        // The picture has the artboard's own size at scale 1, so a pixel's position is the same as
        // the position in the drawing.
        const QImage image
            = ECCompositor::imageFromObjectsContainer(board, board->size(), 1.0, true, false).createCGImageRef();
        QCOMPARE(image.pixelColor(50, 50), QColor(200, 20, 20));
        QCOMPARE(ECDocument::archiveDocument(copy.get()), bytes);
        // All checks that need a document without handles must stand before the call to
        // colorHandle below, since that call makes one. The search covers all descendants of the
        // document, so a handle made anywhere by reading, drawing or writing would be found.
        QVERIFY(copy->findChildren<ECColorHandle*>().isEmpty());
        // Each colour counts its use once, handle or not.
        ECColor* red = ECColorSlot::slotsWithin(fill).value(0)->color();
        QCOMPARE(red->colorSlots().size(), 1);
        QCOMPARE(ECColorsContainer::usageCount(red), 1);

        // The first call makes the handle and the next must return the same one. It belongs to the
        // fill as its parent, and the colour still counts one slot afterwards: the handle is
        // another view of the same use, not a second use.
        ECColorHandle* handle = fill->colorHandle();
        QVERIFY(handle);
        QCOMPARE(fill->colorHandle(), handle);
        QCOMPARE(handle->parent(), fill);
        QCOMPARE(handle->color(), red);
        QCOMPARE(red->colorHandles(), QList<ECColorHandle*> { handle });
        QCOMPARE(red->colorSlots().size(), 1);
        QSignalSpy told(handle, &ECColorHandle::valueChanged);
        ECColor* green = board->colorsContainer()->colorMatchingOrAdding(0, 0.5f, 0, 1);
        // Adding the green colour is closed off as its own undo step, so that the single undo
        // further down takes back only the change made through the handle. Left open, both could
        // fall into one step.
        ECUndo::closeImplicitGroup(copy->undoManager());
        handle->setColor(green);
        QCOMPARE(fill->color(), green->platformColor());
        QVERIFY(told.count() > 0);
        ECUndo::closeImplicitGroup(copy->undoManager());
        // One undo brings back the first colour in the style and in the handle together, which
        // shows that both read from the same place.
        copy->undoManager()->undo();
        QCOMPARE(fill->color(), QColor(200, 20, 20));
        QCOMPARE(handle->color(), red);
        // An edit of the colour itself reaches the handle and the style alike.
        told.clear();
        // The colour object itself is edited here, not the fill's choice of colour. Red 1, green
        // 1, blue 0 and alpha 1 give 255, 255, 0 and the text #ffff00ff. The spy was emptied just
        // before, so its count can only come from this edit and not from the earlier change and
        // undo.
        red->setR(1, 1, 0, 1);
        QCOMPARE(fill->color(), QColor(255, 255, 0));
        QCOMPARE(handle->colorString(), QStringLiteral("#ffff00ff"));
        QVERIFY(told.count() > 0);
        // Written through the bare slot and through the handle alike.
        std::unique_ptr<ECDocument> again(
            ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(copy.get())));
        QVERIFY(again);
        // The fill is looked up at the place it had in the original list: index 0 if it came first
        // there, otherwise 1, as the shape carries one fill and one stroke. The reopened document
        // has objects of its own, so the old pointer cannot be used.
        auto* readFill = qobject_cast<ECFillWithColorFilter*>(
            again->primaryObjectsContainer()->objects().value(0)->filters().value(
                fill == object->filters().value(0) ? 0 : 1));
        QVERIFY(readFill);
        QCOMPARE(readFill->color(), QColor(255, 255, 0));
        // The handle goes with its style, and its colour no longer counts it.
        QPointer<ECColorHandle> guard = handle;
        QPointer<ECFillWithColorFilter> fillGuard = fill;
        object->removeFilter(fill);
        ECUndo::closeImplicitGroup(copy->undoManager());
        // An undoable removal can keep the filter for a later undo. Closing the group and clearing
        // the stack leaves no step that could bring it back. QTRY_VERIFY runs the event loop while
        // it waits, so a deletion put off until then counts too. The handle must then be gone
        // without a further wait, because it is a child of the fill.
        copy->undoManager()->clear();
        QTRY_VERIFY(fillGuard.isNull());
        QVERIFY(guard.isNull());
        QVERIFY(red->colorSlots().isEmpty());
        QVERIFY(red->colorHandles().isEmpty());
    }

    void roundTripKeepsEveryProperty()
    {
        std::unique_ptr<ECDocument> original(makeRichDocument());
        const QByteArray bytes = ECDocument::archiveDocument(original.get());
        // The length 8 is given because the signature ends in a zero byte, which is part of it;
        // built from the literal alone the array would stop before that byte.
        QVERIFY(bytes.startsWith(QByteArray("EMBLARA\0", 8)));
        std::unique_ptr<ECDocument> copy(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(copy);
        // Three comparisons back each other up: the properties of the two object trees, the bytes
        // written from the copy, and the map encoding of both. The first names the place of a
        // difference, which the byte comparison cannot do.
        const QString difference = firstDifference(original.get(), copy.get());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Writing again gives the same bytes: nothing was lost or invented.
        QCOMPARE(ECDocument::archiveDocument(copy.get()), bytes);
        // Written in the current format; read back, it has every value of the map encoding
        // (also used for the clipboard).
        QCOMPARE(ECArchiveFormat::readHeader(bytes).major, ECArchiveFormat::formatMajor);
        QCOMPARE(ECArchiver::encodeDocument(copy.get()), ECArchiver::encodeDocument(original.get()));
        // The unarchived document records nothing and is fully wired.
        QCOMPARE(copy->undoManager()->count(), 0);
        ECObjectsContainer* first = copy->primaryObjectsContainer();
        auto* shape = qobject_cast<ArchiveShape*>(first->objects().first());
        QCOMPARE(shape->assignedLabel(), first->availableLabels().first());
        // Checks the references between parts, not just their values: the handle leads to the
        // named colour, and that colour in turn lists the handle.
        auto* fill = qobject_cast<ArchiveFillFilter*>(shape->filters().first());
        QCOMPARE(fill->colorHandle()->color()->userColorDescription(), QStringLiteral("Sea"));
        QVERIFY(fill->colorHandle()->color()->colorHandles().contains(fill->colorHandle()));
        QCOMPARE(shape->image().pixelColor(1, 1), QColor(Qt::red));
        shape->setOpacity(0.1);
        ECUndo::closeImplicitGroup(copy->undoManager());
        QCOMPARE(copy->undoManager()->count(), 1);
    }

    void committedFixtureKeepsOpening()
    {
        const QByteArray bytes = readFixture();
        QVERIFY2(!bytes.isEmpty(), "the fixture document is missing");
        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(document);
        std::unique_ptr<ECDocument> expected(makeRichDocument());
        // Identifiers are new in every made document; everything else must match.
        QCOMPARE(document->objectsContainersCount(), 2);
        ECObjectsContainer* first = document->primaryObjectsContainer();
        QCOMPARE(first->title(), QStringLiteral("Logo"));
        QCOMPARE(first->size(), QSizeF(640, 480));
        // The class names of the top-level objects joined by a space test the kinds and their
        // order in a single comparison.
        QCOMPARE(orderOf(first), QStringLiteral("ArchiveShape ECGroupObject"));
        auto* group = qobject_cast<ECGroupObject*>(first->objects().at(1));
        // Counts the group's members at every depth, so a nested group that lost its content would
        // be noticed here even though the artboard's own list looks complete.
        QCOMPARE(group->collectAllSubObjectsRecursively().size(), 4);
        QCOMPARE(document->measurementUnit(), 2);
        QCOMPARE(document->printInfoData().value(QStringLiteral("copies")).toInt(), 3);
        QCOMPARE(document->exportControllerJobContainer()->jobsForMode(10, false).size(), 1);
        QCOMPARE(first->availableLabels().size(), 2);
        QCOMPARE(first->rulerGuides().first()->position(), 120);
        std::unique_ptr<ECDocument> fromPath(ECDocument::unarchiveDocumentFromPath(fixturePath));
        QVERIFY(fromPath);
        // The file of the earlier format, written again in it, gives its bytes back: nothing
        // of it was lost in reading.
        QCOMPARE(ECArchiveFormat::wrap(QCborValue(ECArchiver::encodeDocument(document.get())).toCbor(), 1), bytes);
        // The compact fixture of the same document reads as the same document, and the writer
        // still encodes it as when it was made.
        const QByteArray compact = readFixture(compactFixturePath);
        QVERIFY2(!compact.isEmpty(), "the compact fixture document is missing");
        QCOMPARE(ECArchiveFormat::readHeader(compact).major, quint16(2));
        std::unique_ptr<ECDocument> fromCompact(ECDocument::unarchiveDocumentWithData(compact));
        QVERIFY(fromCompact);
        QCOMPARE(ECArchiver::encodeDocument(fromCompact.get()), ECArchiver::encodeDocument(document.get()));
        // The unpacked contents are compared and not the files, so a compressor that packs the
        // same contents into other bytes does not fail the test. A change in what the compact
        // writer stores still does.
        QCOMPARE(unpackedPayload(ECDocument::archiveDocument(fromCompact.get())), unpackedPayload(compact));
    }

    void truncatedFilesAnswerNil()
    {
        const QByteArray bytes = readFixture();
        QVERIFY(!bytes.isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open document")));
        // Each length from nothing up to one byte short of the file is tried. The complete file is
        // left out, as it must open.
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            // Qt Test uses up one expected message for each warning that arrives, and an expected
            // message that never comes fails the test. One is therefore needed for each read: the
            // one for length 0 was registered before the loop, the others are registered here.
            if (length > 0)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open document")));
            std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(bytes.left(length)));
            QVERIFY2(!document, qPrintable(QStringLiteral("a file cut at %1 bytes opened").arg(length)));
        }
    }

    void bitFlippedFilesAnswerNil()
    {
        const QByteArray bytes = readFixture();
        QVERIFY(!bytes.isEmpty());
        // Every bit of the header, then a spread through the body.
        QList<qsizetype> bits;
        // The whole header is covered bit by bit because it is short and each field matters. The
        // body is only sampled, to keep the number of reads within reason.
        for (qsizetype bit = 0; bit < ECArchiveFormat::headerSize * 8; ++bit)
            bits.append(bit);
        // The step of 13 shares no factor with 8, so the flipped bit wanders through all positions
        // in a byte: 0, 5, 2, 7, 4, 1, 6, 3 and again 0. A step of 8 or 16 would only ever touch
        // the lowest bit.
        for (qsizetype bit = ECArchiveFormat::headerSize * 8; bit < bytes.size() * 8; bit += 13)
            bits.append(bit);
        for (qsizetype bit : bits) {
            QByteArray damaged = bytes;
            // Bit 77 lies in byte 77 / 8 = 9 at position 77 % 8 = 5, so byte 9 is combined with
            // 0x20. The array is a fresh copy in each round; with a shared one the damage would
            // add up and a second flip could hide the first.
            damaged[bit / 8] = char(damaged[bit / 8] ^ (1 << (bit % 8)));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open document")));
            std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(damaged));
            QVERIFY2(!document, qPrintable(QStringLiteral("a file with bit %1 flipped opened").arg(bit)));
        }
    }

    void newerDocumentIsRecognisedFromTheHeader_data()
    {
        QTest::addColumn<quint32>("format");
        QTest::addColumn<quint32>("documentVersion");
        QTest::addColumn<bool>("damagedBody");
        // The format number holds the major version in its upper 16 bits and the minor in the
        // lower ones, so 1 << 16 is 0x00010000, major 1 and minor 0. The first two rows raise the
        // document version only, the last one raises the major format and leaves the document
        // version at 1.
        QTest::newRow("newer document version") << (quint32(1) << 16) << quint32(2) << false;
        QTest::newRow("newer document version, unreadable body") << (quint32(1) << 16) << quint32(7) << true;
        QTest::newRow("newer format") << (quint32(ECArchiveFormat::formatMajor + 1) << 16) << quint32(1) << false;
    }

    void newerDocumentIsRecognisedFromTheHeader()
    {
        QFETCH(quint32, format);
        QFETCH(quint32, documentVersion);
        QFETCH(bool, damagedBody);
        std::unique_ptr<ECDocument> original(makeRichDocument());
        // The numbers are changed in the finished file, so the rest of it still belongs to the
        // version it was written in. Only the header can make the reader call it newer.
        QByteArray bytes = withHeaderNumbers(ECDocument::archiveDocument(original.get()), format, documentVersion);
        if (damagedBody)
            bytes = bytes.left(ECArchiveFormat::headerSize) + QByteArray("\xff\xfe garbage", 10);
        // Starts at a value that no row uses, so a match at the end proves that the reader filled
        // it in, even in the row whose body is unreadable and where the header is the only source.
        int found = -1;
        QString reason;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("newer version")));
        std::unique_ptr<ECDocument> document(ECUnarchiver::unarchiveDocument(bytes, &found, &reason));
        QVERIFY(!document);
        QCOMPARE(found, int(documentVersion));
        QVERIFY(reason.contains(QStringLiteral("newer")));
    }

    void newerMinorFormatKeepsUnknownKeys()
    {
        std::unique_ptr<ECDocument> original(makeRichDocument());
        // Keys and classes this build does not know are added at each level in turn: the document,
        // an artboard, an object, its properties, its filters and the export jobs. Each level is
        // read by different code and has to hold on to its own strangers.
        QCborMap map = ECArchiver::encodeDocument(original.get());
        map.insert(QStringLiteral("futureDocumentKey"), QStringLiteral("d"));
        QCborArray containers = map.value(QStringLiteral("containers")).toArray();
        QCborMap container = containers.at(0).toMap();
        container.insert(QStringLiteral("futureContainerKey"), 42);
        QCborArray objects = container.value(QStringLiteral("objects")).toArray();
        QCborMap object = objects.at(0).toMap();
        object.insert(QStringLiteral("futureObjectKey"), QCborArray { 1, 2 });
        QCborMap props = object.value(QStringLiteral("props")).toMap();
        props.insert(QStringLiteral("futureProperty"), 3.5);
        object.insert(QStringLiteral("props"), props);
        QCborArray filters = object.value(QStringLiteral("filters")).toArray();
        // An unknown filter class cannot become a filter object. Its stored form is expected back
        // under the object's unknownFilters key, apart from the filters that could be made.
        filters.append(QCborMap { { QStringLiteral("class"), QStringLiteral("FutureFilter") },
                                  { QStringLiteral("props"), QCborMap {} } });
        object.insert(QStringLiteral("filters"), filters);
        // The values were copied out on the way in, so they go back from the inside outwards
        // before the map is encoded. An insert that is not carried back up would leave the file
        // without the key, and the test would then look for something that never was in it.
        objects[0] = object;
        container.insert(QStringLiteral("objects"), objects);
        containers[0] = container;
        map.insert(QStringLiteral("containers"), containers);
        QCborMap jobs = map.value(QStringLiteral("exportJobs")).toMap();
        // The export jobs are keyed by whole numbers and not by texts, hence the qint64: the text
        // "99" would be a different key.
        jobs.insert(qint64(99), QCborArray { QCborMap { { QStringLiteral("class"), QStringLiteral("FutureJob") } } });
        map.insert(QStringLiteral("exportJobs"), jobs);
        // Only the minor number is raised, by five. A higher minor format may be opened with its
        // unknown parts kept, whereas a higher major one is refused, as the test before this one
        // shows.
        const QByteArray bytes = ECArchiveFormat::wrap(QCborValue(map).toCbor(), 1, ECArchiveFormat::formatMinor + 5);

        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(document);
        const QCborMap again = ECArchiver::encodeDocument(document.get());
        const QCborMap againContainer = again.value(QStringLiteral("containers")).toArray().at(0).toMap();
        const QCborMap againObject = againContainer.value(QStringLiteral("objects")).toArray().at(0).toMap();
        QCOMPARE(againContainer.value(QStringLiteral("futureContainerKey")).toInteger(), 42);
        QCOMPARE(againObject.value(QStringLiteral("futureObjectKey")).toArray().size(), 2);
        QCOMPARE(againObject.value(QStringLiteral("props")).toMap().value(QStringLiteral("futureProperty")).toDouble(),
                 3.5);
        QVERIFY(againObject.value(QStringLiteral("unknownFilters")).isArray());
        QVERIFY(again.value(QStringLiteral("exportJobs")).toMap().value(qint64(99)).isArray());
        // The file keeps those keys exactly as the map encoding does.
        std::unique_ptr<ECDocument> reread(
            ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(document.get())));
        QVERIFY(reread);
        // The reread document must encode to the same map, which includes the unknown keys. That
        // covers the compact file format, which leaves out and repacks some values, in addition to
        // the map encoding checked above.
        QCOMPARE(ECArchiver::encodeDocument(reread.get()), again);
    }

    // A value object its owner already holds (read in place) gets back what it stores itself
    // and the keys of newer versions, as one read from scratch does.
    void ownedValueObjectsKeepTheirOwnData()
    {
        ArchiveSwatch swatch;
        swatch.shades()->setTitle(QStringLiteral("Warm"));
        swatch.shades()->setShades({ 0.1, 0.5, 0.875 });
        QCborMap map = ECArchiver::encodeValueObject(&swatch);
        QCborMap props = map.value(QStringLiteral("props")).toMap();
        QCborMap owned = props.value(QStringLiteral("shades")).toMap();
        // The shades are not a property, so they must appear in the extra part. If this part were
        // absent, the later comparison could still pass on the title alone.
        QVERIFY(owned.value(QStringLiteral("extra")).isMap());
        owned.insert(QStringLiteral("futureKey"), 7);
        QCborMap ownedProps = owned.value(QStringLiteral("props")).toMap();
        ownedProps.insert(QStringLiteral("futureProperty"), QStringLiteral("f"));
        owned.insert(QStringLiteral("props"), ownedProps);
        props.insert(QStringLiteral("shades"), owned);
        map.insert(QStringLiteral("props"), props);

        QString reason;
        // The swatch's property has no setter, so the reader has to fill the shades object the new
        // swatch made for itself. A reader that built a separate object could not hand it over.
        std::unique_ptr<QObject> read(ECUnarchiver::decodeValueObject(map, nullptr, nullptr, 1, &reason));
        QVERIFY2(read, qPrintable(reason));
        auto* again = qobject_cast<ArchiveSwatch*>(read.get());
        QVERIFY(again);
        QCOMPARE(again->shades()->title(), QStringLiteral("Warm"));
        QCOMPARE(again->shades()->shades(), swatch.shades()->shades());
        // Comparing with the altered map, and not with the encoding of the original swatch,
        // requires the two added keys to come back at the place where they were inserted.
        QCOMPARE(ECArchiver::encodeValueObject(again), map);

        // Damaged data of the owned object fails the read with a reason.
        owned.insert(QStringLiteral("extra"), QCborMap { { QStringLiteral("shades"), QStringLiteral("dark") } });
        // Again copies: the damaged part has to be put back into the properties and those into the
        // map, or the sound map would be read a second time.
        props.insert(QStringLiteral("shades"), owned);
        map.insert(QStringLiteral("props"), props);
        // The text is emptied so that a reason found afterwards can only come from the second
        // read.
        reason.clear();
        // The result is held by a smart pointer even though none is expected, so an object
        // returned by mistake would be freed and not leak while the test reports it.
        QVERIFY(!std::unique_ptr<QObject>(ECUnarchiver::decodeValueObject(map, nullptr, nullptr, 1, &reason)));
        QVERIFY2(reason.contains(QStringLiteral("ArchiveShades")), qPrintable(reason));
    }

    // A filter's value object stored in a form the filter cannot take (a class this build
    // lacks, or no class at all) leaves the filter its own: the first save and the next are
    // the same file.
    void valueObjectsOfAnUnknownClassSaveAsTheyReopen_data()
    {
        QTest::addColumn<QString>("classKey");
        QTest::addColumn<QString>("className");
        // The first row keeps the usual key and names a class that does not exist here. The second
        // keeps a known class name but stores it under another key, so the reader finds no class
        // at all.
        QTest::newRow("class of a newer version") << QStringLiteral("class") << QStringLiteral("FutureGradient");
        QTest::newRow("no class") << QStringLiteral("clas{") << QStringLiteral("ECGradient");
    }
    void valueObjectsOfAnUnknownClassSaveAsTheyReopen()
    {
        QFETCH(QString, classKey);
        QFETCH(QString, className);
        auto* rect = new ECRectObject(nullptr);
        rect->setFrame(QRectF(20, 20, 60, 40));
        rect->addFilter(new ECFillWithGradientFilter());
        QCborMap object = HostileFixtures::storedObject(rect);
        QCborArray filters = object.value(QStringLiteral("filters")).toArray();
        // Remembers whether a gradient was found. Without the check after the loop, a renamed
        // property would leave the object unaltered and the test would pass without having tested
        // anything.
        bool changed = false;
        for (qsizetype f = 0; f < filters.size(); ++f) {
            QCborMap filter = filters.at(f).toMap();
            QCborMap props = filter.value(QStringLiteral("props")).toMap();
            QCborMap gradient = props.value(QStringLiteral("gradient")).toMap();
            if (gradient.isEmpty())
                continue;
            // The old entry is removed first so that the second row ends up without a class. In
            // the first row the same two steps simply replace the name.
            gradient.remove(QStringLiteral("class"));
            gradient.insert(classKey, className);
            props.insert(QStringLiteral("gradient"), gradient);
            filter.insert(QStringLiteral("props"), props);
            filters[f] = filter;
            changed = true;
        }
        QVERIFY2(changed, "a gradient fill stores its gradient");
        object.insert(QStringLiteral("filters"), filters);

        std::unique_ptr<ECDocument> document(
            ECDocument::unarchiveDocumentWithData(HostileFixtures::documentWithObjects({ object })));
        QVERIFY(document);
        // The stored input is not expected to come back as it was; what has to hold is that the
        // first file written is stable. The second save is therefore compared with the first and
        // not with the altered input.
        const QByteArray first = ECDocument::archiveDocument(document.get());
        std::unique_ptr<ECDocument> reopened(ECDocument::unarchiveDocumentWithData(first));
        QVERIFY(reopened);
        QVERIFY(ECDocument::archiveDocument(reopened.get()) == first);
    }

    void malformedInputAnswersNil_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray header = ECArchiveFormat::makeHeader(1);
        // Gives each payload a proper header and a matching checksum. These rows thereby get past
        // the envelope, and it is their content that has to be refused; otherwise all of them
        // would fail for the same reason.
        auto wrapped = [](const QCborValue& payload) { return ECArchiveFormat::wrap(payload.toCbor(), 1); };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello, world");
        QTest::newRow("header only") << header;
        QTest::newRow("header and garbage") << header + QByteArray(64, '\xff');
        QTest::newRow("payload not a map") << wrapped(QCborArray { 1, 2, 3 });
        QTest::newRow("no artboards") << wrapped(QCborMap { { QStringLiteral("containers"), QCborArray {} } });
        QTest::newRow("artboard not a map") << wrapped(QCborMap { { QStringLiteral("containers"), QCborArray { 5 } } });
        // QObject is a real class, but not a kind of drawing object. A class name in a file must
        // be looked up among the known kinds only.
        QTest::newRow("unknown kind") << wrapped(QCborMap {
            { QStringLiteral("containers"),
              QCborArray { QCborMap { { QStringLiteral("objects"),
                                        QCborArray { QCborMap { { QStringLiteral("class"), QStringLiteral("QObject") },
                                                                { QStringLiteral("props"), QCborMap {} } } } } } } } });
        QTest::newRow("wrong property type") << wrapped(QCborMap {
            { QStringLiteral("containers"),
              QCborArray { QCborMap {
                  { QStringLiteral("props"), QCborMap { { QStringLiteral("size"), QStringLiteral("big") } } } } } } });
        // An infinity is a valid CBOR number and passes a check of the type alone; as a size it
        // has to be refused for its value.
        QTest::newRow("infinite size") << wrapped(QCborMap {
            { QStringLiteral("containers"),
              QCborArray { QCborMap { { QStringLiteral("props"),
                                        QCborMap { { QStringLiteral("size"), QCborArray { qInf(), 3 } } } } } } } });
        // The fill refers to a colour by name, but the artboard has no list of colours. The
        // reference must fail the read and not leave a handle without a colour.
        QTest::newRow("dangling colour reference") << wrapped(QCborMap {
            { QStringLiteral("containers"),
              QCborArray { QCborMap {
                  { QStringLiteral("objects"),
                    QCborArray { QCborMap {
                        { QStringLiteral("class"), QStringLiteral("ArchiveShape") },
                        { QStringLiteral("props"), QCborMap {} },
                        { QStringLiteral("filters"),
                          QCborArray { QCborMap {
                              { QStringLiteral("class"), QStringLiteral("ArchiveFillFilter") },
                              { QStringLiteral("props"),
                                QCborMap { { QStringLiteral("colorHandle"),
                                             QCborMap { { QStringLiteral("colorRef"),
                                                          QStringLiteral("nope") } } } } } } } } } } } } } } });
        // The same dangling reference in its other form, a place in the list: place 3 of a list
        // that is not there. The index has to be checked against the list's length before it is
        // used.
        QTest::newRow("colour place past the list") << wrapped(QCborMap {
            { QStringLiteral("containers"),
              QCborArray { QCborMap {
                  { QStringLiteral("objects"),
                    QCborArray { QCborMap {
                        { QStringLiteral("class"), QStringLiteral("ArchiveShape") },
                        { QStringLiteral("props"), QCborMap {} },
                        { QStringLiteral("filters"),
                          QCborArray { QCborMap { { QStringLiteral("class"), QStringLiteral("ArchiveFillFilter") },
                                                  { QStringLiteral("props"),
                                                    QCborMap { { QStringLiteral("colorHandle"),
                                                                 QCborMap { { QStringLiteral("colorIndex"),
                                                                              3 } } } } } } } } } } } } } } });
        // A path element whose kind is no kind, far outside any whole number.
        for (const double kind : { 1.28849e+10, -8.37116e+298 })
            QTest::addRow("path element of kind %g", kind) << wrapped(QCborMap {
                { QStringLiteral("containers"),
                  QCborArray { QCborMap {
                      { QStringLiteral("objects"),
                        QCborArray { QCborMap {
                            { QStringLiteral("class"), QStringLiteral("ArchiveShape") },
                            { QStringLiteral("props"),
                              QCborMap { { QStringLiteral("customPath"),
                                           QCborMap { { QStringLiteral("elements"),
                                                        QCborArray { QCborArray { kind, 0.0, 0.0 } } },
                                                      { QStringLiteral("fillRule"), 0 } } } } } } } } } } } });
        // Groups nested far deeper than any drawing: refused, not a stack overflow.
        QCborValue deep = QCborMap { { QStringLiteral("class"), QStringLiteral("ECGroupObject") },
                                     { QStringLiteral("props"), QCborMap {} } };
        // Each round wraps the value so far into one more group, so 400 rounds around the
        // innermost one give 401 nested groups, about four times the limit of 100 levels. The
        // value is built from the inside out, since an inner part cannot be changed once it has
        // been copied into its parent.
        for (int i = 0; i < 400; ++i)
            deep = QCborMap { { QStringLiteral("class"), QStringLiteral("ECGroupObject") },
                              { QStringLiteral("props"), QCborMap {} },
                              { QStringLiteral("subObjects"), QCborArray { deep } } };
        QTest::newRow("deep nesting") << wrapped(
            QCborMap { { QStringLiteral("containers"),
                         QCborArray { QCborMap { { QStringLiteral("objects"), QCborArray { deep } } } } } });
        // A byte string that claims far more bytes than the file has.
        QByteArray claim = header;
        // The length of 28 is counted by hand, as the bytes contain zeros and a plain C string
        // would end at the first of them. It is the sum of the pieces, 2 + 8 + 1 + 1 + 7 + 9, and
        // has to follow a change to the literal.
        claim += QByteArray("\xa2\x68"
                            "checksum"
                            "\x00"
                            "\x67"
                            "payload"
                            "\x5b\x00\x00\x00\x10\x00\x00\x00\x00",
                            28);
        QTest::newRow("huge length claim") << claim;
    }

    void malformedInputAnswersNil()
    {
        QFETCH(QByteArray, data);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open document")));
        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(data));
        // No document is the whole demand here; which kind of failure it was is tested in
        // readResultsSayTheKind.
        QVERIFY(!document);
    }

    // Every read answers with the kind of its failure: the application and the thumbnailer
    // word their messages from it, without reading the file again.
    void readResultsSayTheKind_data()
    {
        using namespace HostileFixtures;
        using Kind = ECReadResult::Kind;
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("path"); // read from this file instead, when given
        QTest::addColumn<int>("kind");
        // One good file serves as the base for several rows, each of which changes a single thing
        // about it, so the kind answered can be traced to that change.
        const QByteArray good = plainDocument();
        // The kind goes into the table as an int, because a column needs a type Qt Test can store
        // and print. The path stays empty, which tells the test to read from the bytes.
        auto row = [](const char* name, const QByteArray& data, Kind kind) {
            QTest::newRow(name) << data << QString() << int(kind);
        };
        row("a document", good, Kind::Read);
        row("text", QByteArray("hello, world"), Kind::NotADocument);
        row("newer", withDocumentVersion(good, quint32(ECDocument::currentDocumentVersion() + 1)), Kind::NewerVersion);
        // One byte near the end is altered without changing the length, so the structure of the
        // file can still be followed and the checksum has to catch it. The next row shortens the
        // file by five bytes instead.
        row("checksum", withByteFlipped(good, good.size() - 8), Kind::Damaged);
        row("cut short", good.left(good.size() - 5), Kind::Damaged);
        row("a part of the wrong kind",
            ECArchiveFormat::wrap(QCborValue(QCborMap { { QStringLiteral("containers"), QCborArray { 5 } } }).toCbor(),
                                  1),
            Kind::Damaged);
        // One element more than allowed, so the row tests the limit itself and not merely some
        // very large path.
        row("a path over the limit", pathWithPoints(ECDocumentLimits::maximumPathElements + 1, true), Kind::OverLimit);
        row("groups nested too deeply", nestedGroups(150), Kind::OverLimit);
        row("documents nested too deeply", nestedEmbeddedDocuments(ECDocumentLimits::maximumObjectNesting + 1),
            Kind::OverLimit);
        // 64 << 20 is 67,108,864 characters. The rows of 12 MB and 64 MB without a stated size
        // show that the bound neither depends on the file declaring its size nor turns down a long
        // name that is within it.
        row("a name of 64 MB", packedDocumentWithString(QStringLiteral("userName"), 3, qint64(64) << 20),
            Kind::OverLimit);
        // A frame that does not say what it unpacks to is read as it is unpacked, to the same
        // bounds.
        row("a name of 12 MB, its size not stated",
            packedDocumentWithString(QStringLiteral("userName"), 3, qint64(12) << 20, false), Kind::Read);
        row("a name of 64 MB, its size not stated",
            packedDocumentWithString(QStringLiteral("userName"), 3, qint64(64) << 20, false), Kind::OverLimit);
        row("a payload past the file limit, its size not stated",
            packedDocumentWithString(QStringLiteral("padding"), 2, ECDocumentLimits::maximumFileSize, false),
            Kind::OverLimit);
        // Each picture declares 8192 × 8192 = 67,108,864 pixels, and nine of them 603,979,776.
        // They consist of a header only, so the refusal must come from adding up the declared
        // sizes, before any pixels are decoded.
        row("pictures over the memory a load may use", documentWithImages(pngHeaderOnly(8192, 8192), 9),
            Kind::OverLimit);
        // These two rows leave the bytes empty and give a path. A missing file and a folder both
        // have to be told apart from a file with bad contents: nothing was read, so nothing can be
        // said about a document.
        QTest::newRow("no such file") << QByteArray() << QStringLiteral("/nonexistent/none.emblara")
                                      << int(Kind::CannotReadFile);
        QTest::newRow("a folder") << QByteArray() << QDir::tempPath() << int(Kind::CannotReadFile);
    }
    void readResultsSayTheKind()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, path);
        QFETCH(int, kind);
        // A successful read gives no warning, and expecting one that does not come would fail that
        // row.
        if (kind != int(ECReadResult::Kind::Read))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open document")));
        const ECReadResult result
            = path.isEmpty() ? ECUnarchiver::readDocument(data) : ECUnarchiver::readDocumentFromPath(path);
        std::unique_ptr<ECDocument> document(result.document);
        QCOMPARE(int(result.kind), kind);
        // A document comes exactly with the kind Read, and a detail text exactly with every other
        // kind. A caller can thus rely on any one of the three to know how the read went.
        QCOMPARE(document != nullptr, kind == int(ECReadResult::Kind::Read));
        QCOMPARE(result.detail.isEmpty(), kind == int(ECReadResult::Kind::Read));
        // The document is taken down while it is still whole, before the smart pointer deletes it
        // at the end of the test.
        if (document)
            document->teardown();
    }

    // Each limit is checked from the sizes the stored data declares, before the objects are
    // built or laid out; the reason names the limit. Built or laid out first, the path and
    // the text would take several hundred megabytes before they were refused.
    void limitsRefuseBeforeTheWork_data()
    {
        using namespace HostileFixtures;
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("limit");
        const int nesting = ECDocumentLimits::maximumObjectNesting;
        // The stored layouts are removed so that the reader would have to lay out the 50,001
        // letters itself. That is the costly work the limit must come before.
        QTest::newRow("a text of 50,001 characters")
            << withoutStoredLayouts(longText(ECDocumentLimits::maximumTextLength + 1))
            << QStringLiteral("limit of 50000 characters");
        QTest::newRow("a path of 1,000,001 points") << pathWithPoints(ECDocumentLimits::maximumPathElements + 1, true)
                                                    << QStringLiteral("limit of 1000000 points");
        // The same path as in the row above, but its list does not say how long it is. The limit
        // can then only be noticed by counting, and the memory bound below still applies.
        QTest::newRow("a path of 1,000,001 points in a list of no stated length")
            << pathWithPoints(ECDocumentLimits::maximumPathElements + 1, false)
            << QStringLiteral("limit of 1000000 points");
        // The builder's number counts the groups around the innermost one, so 100 gives the 101
        // levels of the row's name. The builder for embedded documents in the next row needs 101
        // for the same depth.
        QTest::newRow("groups 101 levels deep") << nestedGroups(nesting) << QStringLiteral("more than 100 levels");
        QTest::newRow("documents embedded 101 levels deep")
            << nestedEmbeddedDocuments(nesting + 1) << QStringLiteral("more than 100 levels");
        QTest::newRow("a gradient of 1,001 steps")
            << gradientWithSteps(ECDocumentLimits::maximumGradientSteps + 1) << QStringLiteral("limit of 1000 steps");
        // The picture declares 400,000,000 pixels, about six times the limit. Its file holds only
        // the header, so the size is known without a single pixel being there.
        QTest::newRow("a picture of 20,000 × 20,000 pixels")
            << documentWithImage(pngHeaderOnly(20000, 20000)) << QStringLiteral("limit of 67 megapixels");
    }
    void limitsRefuseBeforeTheWork()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, limit);
        // A builder that could not make its file answers with nothing, and an empty file would be
        // refused as well, though for another reason.
        QVERIFY(!data.isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open document")));
        QString reason;
        // The order matters: reset the mark, take the starting value, read, and take it again. The
        // test data already exists at this point, so its own size is part of the starting value
        // and does not count against the reader.
        resetPeakMemory();
        const qint64 peakBefore = peakMemory();
        std::unique_ptr<ECDocument> document(ECUnarchiver::unarchiveDocument(data, nullptr, &reason));
        QVERIFY(!document);
        QVERIFY2(reason.contains(limit), qPrintable(reason));
        const qint64 raised = peakMemory() - peakBefore;
        // The bound is 104,857,600 bytes, far below the several hundred megabytes the work itself
        // would need, yet with room for reading the file. The message shifts by 20 bits to show
        // megabytes: 157,286,400 becomes 150.
        QVERIFY2(raised < 100 * 1024 * 1024, qPrintable(QStringLiteral("the refusal took %1 MB").arg(raised >> 20)));
    }

    // A drawing's text becomes a text object: one longer than a text object may be is
    // refused with the limit before its letters are laid out, never taken in cut or replaced.
    // A drawing's text longer than a text object may hold comes in cut to the limit, with a
    // warning, before its letters are laid out.
    void drawingTextOverTheLimitIsCut_data()
    {
        QTest::addColumn<QByteArray>("svg");
        // One letter over the limit of 50,000, so the cut has to remove exactly one. An error by
        // one in either direction shows in the length compared later.
        const QByteArray letters(ECDocumentLimits::maximumTextLength + 1, 'a');
        const QByteArray head = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'><text x='10' y='50' "
                                "font-family='DejaVu Sans'>";
        QTest::newRow("in the text") << head + letters + "</text></svg>";
        // In this row the same letters sit in a nested element, so the limit has to hold for the
        // text as a whole and not just for what stands directly in the outer element.
        QTest::newRow("in a span") << head + "<tspan>" + letters + "</tspan></text></svg>";
    }
    void drawingTextOverTheLimitIsCut()
    {
        QFETCH(QByteArray, svg);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECSVGImporter importer(svg, document->primaryObjectsContainer());
        const Error error = importer.import();
        // An Error that converts to false means success. The import as a whole must succeed even
        // though the text was cut, and the cut is reported through leftOut instead.
        QVERIFY2(!error, qPrintable(error.localizedFailureReason()));
        QVERIFY2(importer.leftOut().contains(QStringLiteral("limit of 50000 characters")),
                 qPrintable(importer.leftOut()));
        const auto* text = qobject_cast<const ECTextObject*>(document->primaryObjectsContainer()->objects().value(0));
        QVERIFY(text);
        // The length must be exactly the limit. A text that was dropped or replaced by a short
        // notice would also keep within it, but would not pass this.
        QCOMPARE(text->textContainer()->text().size(), ECDocumentLimits::maximumTextLength);
        importer.teardown();

        // A short one is taken in as it stands.
        std::unique_ptr<ECDocument> other(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECSVGImporter shortText("<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'><text x='10' y='50' "
                                "font-family='DejaVu Sans'>Kept</text></svg>",
                                other->primaryObjectsContainer());
        // A text within the limit goes through the same importer, which shows that the cut does
        // not touch ordinary texts. Here the negation demands that no error came back.
        QVERIFY(!shortText.import());
        const auto* kept = qobject_cast<const ECTextObject*>(other->primaryObjectsContainer()->objects().value(0));
        QVERIFY(kept);
        QCOMPARE(kept->textContainer()->text(), QStringLiteral("Kept"));
        shortText.teardown();
    }

    // Group frames follow their members when read, however the file states them: inner
    // groups are measured before the groups around them.
    void nestedGroupFramesAreMeasuredFromTheirMembers()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        // Three groups are nested in each other: outer holds inner, and inner holds deepest. Each
        // one then gets a shape of its own, so each level adds something to the frame of the level
        // around it.
        auto* outer = new ECGroupObject(container);
        container->addObject(outer);
        auto* inner = new ECGroupObject(container);
        outer->addSubObject(inner);
        auto* deepest = new ECGroupObject(container);
        inner->addSubObject(deepest);
        // The first frame goes into the deepest group, the second into the inner one and the third
        // into the outer one.
        const QList<QRectF> frames { QRectF(10, 20, 30, 40), QRectF(100, 50, 20, 20), QRectF(-40, 5, 10, 10) };
        for (int i = 0; i < frames.size(); ++i) {
            auto* shape = new ArchiveShape(container);
            shape->setFrame(frames.at(i));
            (i == 0 ? deepest : i == 1 ? inner : outer)->addSubObject(shape);
        }
        // Worked from the inside: the deepest group covers x 10 to 40 and y 20 to 60. The inner
        // one adds a shape up to x 120 and y 70, which makes (10, 20, 110, 50). The outer one adds
        // a shape starting at (-40, 5) and so spans x -40 to 120 and y 5 to 70, which is (-40, 5,
        // 160, 65). The same numbers are expected again after reading.
        QCOMPARE(outer->frame(), QRectF(-40, 5, 160, 65));
        QCborMap map = ECArchiver::encodeDocument(document.get());
        // Spoil the stored frames of all three groups.
        std::function<void(QCborMap&)> spoil = [&](QCborMap& object) {
            QCborMap props = object.value(QStringLiteral("props")).toMap();
            // Only the groups receive false positions and sizes. The shapes keep theirs, since
            // they are what the right frames have to be worked out from.
            props.insert(QStringLiteral("position"), QCborArray { 999, 999 });
            props.insert(QStringLiteral("scale"), QCborArray { 1, 1 });
            object.insert(QStringLiteral("props"), props);
            QCborArray members = object.value(QStringLiteral("subObjects")).toArray();
            for (qsizetype i = 0; i < members.size(); ++i) {
                QCborMap member = members.at(i).toMap();
                if (member.value(QStringLiteral("class")).toString() == QLatin1String("ECGroupObject")) {
                    // The call changes a copy of the member, which the next line puts back into
                    // the list. Members of other kinds are passed over and stay as stored.
                    spoil(member);
                    members[i] = member;
                }
            }
            object.insert(QStringLiteral("subObjects"), members);
        };
        QCborArray containers = map.value(QStringLiteral("containers")).toArray();
        QCborMap containerMap = containers.at(0).toMap();
        QCborArray objects = containerMap.value(QStringLiteral("objects")).toArray();
        QCborMap outerMap = objects.at(0).toMap();
        spoil(outerMap);
        objects[0] = outerMap;
        containerMap.insert(QStringLiteral("objects"), objects);
        containers[0] = containerMap;
        map.insert(QStringLiteral("containers"), containers);
        std::unique_ptr<ECDocument> read(
            ECDocument::unarchiveDocumentWithData(ECArchiveFormat::wrap(QCborValue(map).toCbor(), 1)));
        QVERIFY(read);
        auto* readOuter = qobject_cast<ECGroupObject*>(read->primaryObjectsContainer()->objects().first());
        QVERIFY(readOuter);
        // A reader that measured the outer group before the inner ones would take the false frames
        // at 999 into it. The right result thus also tests the order of measuring.
        QCOMPARE(readOuter->frame(), QRectF(-40, 5, 160, 65));
        // The inner group was added before the outer group's own shape, so it is the first member.
        auto* readInner = qobject_cast<ECGroupObject*>(readOuter->subObjects().first());
        QVERIFY(readInner);
        QCOMPARE(readInner->frame(), QRectF(10, 20, 110, 50));
        QCOMPARE(readInner->subObjects().first()->frame(), QRectF(10, 20, 30, 40));
    }

    // Every document there is, read from a file of the earlier format and from one of the
    // current format, is the same document and looks the same.
    void earlierFormatFilesReadAsBefore_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList paths = documentFixtures();
        // Guards against a folder that was not found: with few or no files the test would have
        // next to no rows and would pass without saying much.
        QVERIFY(paths.size() >= 10);
        for (const QString& path : paths)
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }

    void earlierFormatFilesReadAsBefore()
    {
        QFETCH(QString, path);
        const QByteArray stored = readFixture(path);
        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(stored));
        QVERIFY(document);
        const QCborMap map = ECArchiver::encodeDocument(document.get());
        // The earlier format's file of the document is its map encoding.
        const quint32 version = quint32(document->documentVersion());
        // A fixture that is already in the earlier format is used with its bytes as they are,
        // which tests real files of that age. For the others such a file is made from the map
        // encoding, with the version the document itself states.
        const QByteArray earlier = ECArchiveFormat::readHeader(stored).major == 1
            ? stored
            : ECArchiveFormat::wrap(QCborValue(map).toCbor(), version);
        const QByteArray current = ECDocument::archiveDocument(document.get());
        QCOMPARE(ECArchiveFormat::readHeader(current).major, ECArchiveFormat::formatMajor);
        // The current format must be strictly smaller for each document, including small ones
        // where the cost of the packing itself weighs most.
        QVERIFY2(current.size() < earlier.size(),
                 qPrintable(QStringLiteral("%1 bytes, %2 before").arg(current.size()).arg(earlier.size())));
        std::unique_ptr<ECDocument> fromEarlier(ECDocument::unarchiveDocumentWithData(earlier));
        std::unique_ptr<ECDocument> fromCurrent(ECDocument::unarchiveDocumentWithData(current));
        QVERIFY(fromEarlier);
        QVERIFY(fromCurrent);
        // Both files are compared with the map of the document first read, so they are compared
        // with each other too. Looking at the pictures afterwards covers what is worked out on
        // reading and not stored.
        QCOMPARE(ECArchiver::encodeDocument(fromEarlier.get()), map);
        QCOMPARE(ECArchiver::encodeDocument(fromCurrent.get()), map);
        const QList<QImage> expected = renders(fromEarlier.get());
        const QList<QImage> seen = renders(fromCurrent.get());
        // The number of pictures is compared first, as the loop goes by the length of one list and
        // reads the other at the same places.
        QCOMPARE(seen.size(), expected.size());
        for (qsizetype i = 0; i < seen.size(); ++i)
            QVERIFY2(seen.at(i) == expected.at(i), qPrintable(QStringLiteral("artboard %1 looks different").arg(i)));
    }

    // The compact file leaves out what every object of a kind has and packs path points: a
    // drawing of many small paths is a fraction of its map encoding, though its points do
    // not pack.
    void compactFileLeavesOutDefaults()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        // The fixed seed gives the same drawing on every run, so the sizes compared below do not
        // vary and a failure can be repeated.
        QRandomGenerator random(68);
        // Each of the 300 paths has one move, twelve lines, one curve and a close. The lines go up
        // to 10 units in each direction from the last point, so the coordinates are irregular
        // fractions that compression can do little with, and the saving has to come from the way
        // they are stored.
        for (int i = 0; i < 300; ++i) {
            QPainterPath path;
            path.moveTo(random.bounded(500.0), random.bounded(500.0));
            for (int k = 0; k < 12; ++k)
                path.lineTo(path.currentPosition() + QPointF(random.bounded(20.0) - 10, random.bounded(20.0) - 10));
            path.cubicTo(path.currentPosition() + QPointF(5, 0), path.currentPosition() + QPointF(5, 5),
                         path.currentPosition() + QPointF(0, 5));
            path.closeSubpath();
            ECPathObject* object = ECPathObject::pathObjectWithPainterPath(path, container);
            QVERIFY(object);
            container->addObject(object);
            // A random number serves as the colour. Its upper byte is not taken as alpha by
            // fromRgb, so the fills are opaque.
            ECDrawingBuilder::fill(object, QColor::fromRgb(random.generate()));
        }
        const QByteArray current = ECDocument::archiveDocument(document.get());
        const QByteArray plain = QCborValue(ECArchiver::encodeDocument(document.get())).toCbor();
        // The file must be smaller than a third of the plain encoding: for 900,000 bytes of plain
        // map it may take at most 299,999.
        QVERIFY2(current.size() * 3 < plain.size(),
                 qPrintable(QStringLiteral("%1 bytes of %2").arg(current.size()).arg(plain.size())));
        const QCborMap payload = QCborValue::fromCbor(unpackedPayload(current)).toMap();
        const QCborMap first = payload.value(QStringLiteral("containers"))
                                   .toArray()
                                   .at(0)
                                   .toMap()
                                   .value(QStringLiteral("objects"))
                                   .toArray()
                                   .at(0)
                                   .toMap();
        const QCborMap props = first.value(QStringLiteral("props")).toMap();
        // The elements are stored as a list whose second entry is one string of bytes, in place of
        // a map for each element. This checks the packed form itself, since the size alone could
        // also be met by compression.
        QVERIFY(props.value(QStringLiteral("pathElementsData")).isArray());
        QVERIFY(props.value(QStringLiteral("pathElementsData")).toArray().at(1).isByteArray());
        // These properties still have their default values on the first object and must not appear
        // in the file. The comparison at the end of the test shows that they are nevertheless
        // right after reading, as a new object starts out with them.
        for (const char* atDefault : { "enabled", "locked", "opacity", "mirroredHorizontally", "isBackgroundObject" })
            QVERIFY2(!props.contains(QString::fromLatin1(atDefault)), atDefault);
        std::unique_ptr<ECDocument> read(ECDocument::unarchiveDocumentWithData(current));
        QVERIFY(read);
        const QString difference = firstDifference(document.get(), read.get());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A document is unpacked as it is read; parts longer than one piece of it (a path of
    // 30,000 points, a colour's description of 100,000 letters) still read back whole.
    void longPartsReadBackWhole()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QRandomGenerator random(74);
        QPainterPath path;
        path.moveTo(0, 0);
        // The points are spread at random, so the compressed data cannot shrink to something that
        // fits into a single piece and the path is very likely to be cut somewhere while it is
        // unpacked.
        for (int k = 0; k < 30000; ++k)
            path.lineTo(random.bounded(500.0), random.bounded(500.0));
        ECPathObject* object = ECPathObject::pathObjectWithPainterPath(path, container);
        QVERIFY(object);
        container->addObject(object);
        ECDrawingBuilder::fill(object, QColor(10, 20, 30));
        QVERIFY(!container->colorsContainer()->colors().isEmpty());
        // Nine million equal letters make the payload large while the compressed file stays small.
        // One letter takes one byte in UTF-8, so this text alone is nine million bytes.
        const QString description(9000000, u'd');
        container->colorsContainer()->colors().first()->setUserColorDescription(description);
        const QByteArray file = ECDocument::archiveDocument(document.get());
        // Small payloads may be unpacked in one go, which would not test anything here. This makes
        // sure that the document is over that size; if the constant is raised, the description has
        // to grow with it.
        QVERIFY(unpackedPayload(file).size() > ECUnarchiver::unpackedWholeUpTo);
        std::unique_ptr<ECDocument> read(ECDocument::unarchiveDocumentWithData(file));
        QVERIFY(read);
        const ECObjectsContainer* readContainer = read->primaryObjectsContainer();
        QCOMPARE(readContainer->colorsContainer()->colors().first()->userColorDescription(), description);
        const auto* readPath = qobject_cast<const ECPathObject*>(readContainer->objects().value(0));
        QVERIFY(readPath);
        // The elements are compared directly first, which tells a wrong path apart from a
        // difference elsewhere in the document.
        QCOMPARE(readPath->pathElements(), object->pathElements());
        const QString difference = firstDifference(document.get(), read.get());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Packed path points come back exactly, curves, closes and smooth nodes too; a damaged
    // or oversized packing is refused before anything is built.
    void packedPathElements_data()
    {
        QTest::addColumn<QCborValue>("packed");
        QTest::addColumn<QString>("refusal"); // empty: reads back as the source path
        ECPathObject source;
        QPainterPath path;
        // Six elements result: move, line, curve, close, move, line. The values are chosen to
        // expose rounding: 0.1 has no exact binary form, and 1e-9 and 4e9 stand far apart in one
        // curve.
        path.moveTo(0.1, 0.2);
        path.lineTo(10.123456789, -3);
        path.cubicTo(1e-9, 2, 3, 4e9, 5, 6);
        path.closeSubpath();
        path.moveTo(50, 50);
        path.lineTo(60, 61);
        source.setPathInObjectCoordinates(path);
        // Element 1 is the line. A node type other than the default has to be carried along with
        // the element's type.
        source.setNodeTypeAtIndex(1, ECPathElement::Smooth);
        const QCborValue packed = source.packedPathElements();
        // The packed form is a pair: one string of bytes for the types and one for the points.
        // Both are taken apart here so that each row can spoil one and keep the other.
        const QByteArray types = packed.toArray().at(0).toByteArray();
        const QByteArray points = packed.toArray().at(1).toByteArray();
        QTest::newRow("as written") << packed << QString();
        // Sixteen bytes are two doubles, the x and y of one point. The types then call for one
        // more point than there is, which must be noticed before reading past the end.
        QTest::newRow("a point short") << QCborValue(QCborArray { types, points.chopped(16) })
                                       << QStringLiteral("damaged");
        QTest::newRow("unknown node type")
            << QCborValue(QCborArray { QByteArray(1, char(0x0c)) + types.mid(1), points }) << QStringLiteral("damaged");
        QTest::newRow("not a pair") << QCborValue(QCborArray { types }) << QStringLiteral("damaged");
        // Close elements need no points, so 2000 of them with an empty second part agree with each
        // other and are refused for their number alone, as the test allows 1000.
        QTest::newRow("over the limit") << QCborValue(
            QCborArray { QByteArray(2000, char(ECPathElement::Close)), QByteArray() })
                                        << QStringLiteral("larger than the limit");
    }

    void packedPathElements()
    {
        QFETCH(QCborValue, packed);
        QFETCH(QString, refusal);
        ECPathObject read;
        QString reason;
        const bool ok = read.setPackedPathElements(packed, 1000, &reason);
        QCOMPARE(ok, refusal.isEmpty());
        if (!ok) {
            QVERIFY2(reason.contains(refusal), qPrintable(reason));
            // A refusal leaves the object without elements, not with those that came before the
            // damage. The return keeps the checks for a good path away from it.
            QCOMPARE(read.pathElementCount(), 0);
            return;
        }
        // Packing the path again must give the same bytes, which compares every coordinate exactly
        // and not within a tolerance as a comparison of points would.
        QCOMPARE(read.packedPathElements(), packed);
        QCOMPARE(read.pathElementCount(), 6);
        QCOMPARE(read.pathElements().at(1).nodeType, ECPathElement::Smooth);
        // The curve is a single element, and its point is where it ends, (5, 6); the two control
        // points do not count as elements of their own.
        QCOMPARE(read.pathElements().at(2).point, QPointF(5, 6));
        QCOMPARE(read.pathElements().at(3).type, ECPathElement::Close);
    }

    // A packed payload is refused, with its reason, when it is damaged or unpacks to more
    // than the bound; the size the frame states is checked before anything is unpacked.
    void packedPayloadsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<QString>("refusal"); // empty: unpacks
        std::unique_ptr<ECDocument> document(makeRichDocument());
        QString reason;
        // Only the envelope is removed here, so the rows work on the compressed payload itself.
        // Through a whole file the checksum would refuse the damaged rows first.
        const QByteArray packed = ECArchiveFormat::unwrap(ECDocument::archiveDocument(document.get()), &reason);
        const qint64 size = unpackedPayload(ECDocument::archiveDocument(document.get())).size();
        // The bound is the exact size in this row and one byte less in the next: a payload as
        // large as the bound is accepted, one byte more is not.
        QTest::newRow("as written") << packed << size << QString();
        QTest::newRow("larger than the bound") << packed << size - 1 << QStringLiteral("too large");
        QTest::newRow("cut short") << packed.chopped(5) << size << QStringLiteral("compressed contents");
        // The compressed data is complete here and followed by a stray byte. Unpacking alone would
        // succeed, so the leftover has to be looked for separately.
        QTest::newRow("bytes after it") << packed + QByteArray("x") << size << QStringLiteral("unexpected bytes");
        QTest::newRow("not packed") << QCborValue(QCborMap {}).toCbor() << size
                                    << QStringLiteral("not a compressed document");
    }

    void packedPayloadsAreBounded()
    {
        QFETCH(QByteArray, packed);
        QFETCH(qint64, bound);
        QFETCH(QString, refusal);
        QByteArray unpacked;
        QString reason;
        QCOMPARE(ECArchiveFormat::unpackPayload(packed, bound, &unpacked, &reason), refusal.isEmpty());
        // An empty text is contained in any text, so rows that must succeed pass this line
        // whatever the reason holds.
        QVERIFY2(reason.contains(refusal), qPrintable(reason));
        if (refusal.isEmpty())
            QCOMPARE(unpacked.size(), bound);
        // Measured without being kept: the same answer.
        qint64 measured = -1;
        QString measureReason;
        // Measuring has to agree with unpacking in its answer, its reason and the size. Code that
        // measures first and unpacks later would otherwise take a payload in one step and refuse
        // it in the other.
        QCOMPARE(ECArchiveFormat::measurePackedPayload(packed, bound, &measured, &measureReason), refusal.isEmpty());
        QCOMPARE(measureReason, reason);
        if (refusal.isEmpty())
            QCOMPARE(measured, bound);
    }

    // A payload laid out otherwise than the writer lays it out (parts in another order) is
    // read whole and gives the same document as the usual layout.
    void otherLayoutsReadAsTheUsualOne_data()
    {
        QTest::addColumn<bool>("propsLast");
        QTest::addColumn<bool>("objectsFirst");
        QTest::newRow("document properties last") << true << false;
        QTest::newRow("objects before colours") << false << true;
        QTest::newRow("both") << true << true;
    }

    void otherLayoutsReadAsTheUsualOne()
    {
        QFETCH(bool, propsLast);
        QFETCH(bool, objectsFirst);
        std::unique_ptr<ECDocument> original(makeRichDocument());
        const QCborMap map = ECArchiver::encodeDocument(original.get());
        // A CBOR map in Qt keeps the order in which keys were inserted, so the order is changed by
        // building a new map. The chosen key is put in before or after the others, which keep
        // their order: props and containers with props moved to the back become containers and
        // props.
        auto moved = [](const QCborMap& from, const QString& key, bool toFront) {
            QCborMap result;
            if (toFront)
                result.insert(key, from.value(key));
            for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
                if (it.key().toString() != key)
                    result.insert(it.key(), it.value());
            }
            if (!toFront)
                result.insert(key, from.value(key));
            return result;
        };
        QCborMap reordered = propsLast ? moved(map, QStringLiteral("props"), false) : map;
        if (objectsFirst) {
            QCborArray containers;
            // With the objects first, their fills refer to colours that have not been read yet.
            // The reader must wait for them or come back, and cannot treat the reference as a
            // dangling one.
            for (const QCborValue& container : map.value(QStringLiteral("containers")).toArray())
                containers.append(moved(container.toMap(), QStringLiteral("objects"), true));
            reordered.insert(QStringLiteral("containers"), containers);
        }
        std::unique_ptr<ECDocument> read(
            ECDocument::unarchiveDocumentWithData(ECArchiveFormat::wrap(QCborValue(reordered).toCbor(), 1)));
        QVERIFY(read);
        // The document read is encoded anew in the writer's own order, so it is compared with the
        // original map and not with the reordered one.
        QCOMPARE(ECArchiver::encodeDocument(read.get()), map);
    }

    void checksumIsStandardCrc32()
    {
        // The nine digits are the usual check input of this CRC and 0xCBF43926 is its known
        // result. Empty input gives 0, because the starting value and the final inversion cancel
        // out.
        QCOMPARE(ECArchiveFormat::crc32(QByteArray("123456789")), 0xCBF43926u);
        QCOMPARE(ECArchiveFormat::crc32(QByteArray()), 0u);
        // Lengths around the eight-byte steps agree with the bytewise definition.
        QByteArray bytes;
        for (int i = 0; i < 40; ++i) {
            // The checksum is worked out here one bit at a time with the reversed polynomial,
            // slowly but plainly. Lengths from 0 to 39 cover whole eight-byte steps as well as
            // each possible remainder after them.
            quint32 crc = 0xFFFFFFFFu;
            for (const char byte : std::as_const(bytes)) {
                // The cast keeps a byte above 0x7F from being extended by its sign: as a negative
                // char, 0xF0 would change all the upper bits of the checksum.
                crc ^= uchar(byte);
                for (int k = 0; k < 8; ++k)
                    crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
            }
            QCOMPARE(ECArchiveFormat::crc32(bytes), crc ^ 0xFFFFFFFFu);
            // One byte is added after each comparison, so the first round tests the empty array.
            // The values run on modulo 256: 11, 48, 85 and so on, with 270 at i = 7 kept as 14.
            bytes.append(char(i * 37 + 11));
        }
    }

    // Envelopes laid out otherwise than the writer does (other key order, chunked payload)
    // still open; a damaged checksum is refused in every layout.
    void envelopeLayouts_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("opens");
        const QByteArray file = readFixture();
        const QByteArray header = file.left(ECArchiveFormat::headerSize);
        QString reason;
        const QByteArray payload = ECArchiveFormat::unwrap(file, &reason);
        QVERIFY2(!payload.isEmpty(), qPrintable(reason));
        // The checksum covers the header together with the payload, not the payload alone. Since
        // only the envelope is laid out anew, one sum is right for all the good rows.
        const qint64 checksum = qint64(ECArchiveFormat::crc32(header + payload));
        auto envelope = [&](bool payloadFirst, bool chunked, qint64 sum) {
            // The envelope is put together from encoded pieces by hand, because the encoder would
            // choose one form by itself. The leading byte 0xa2 announces a map of two entries,
            // which may come in either order.
            QByteArray value = QCborValue(payload).toCbor();
            if (chunked) // an indefinite byte string of two chunks
                value = char(0x5f) + QCborValue(payload.left(10)).toCbor() + QCborValue(payload.mid(10)).toCbor()
                    + char(0xff);
            const QByteArray payloadEntry = QCborValue(QStringLiteral("payload")).toCbor() + value;
            const QByteArray checksumEntry = QCborValue(QStringLiteral("checksum")).toCbor() + QCborValue(sum).toCbor();
            return header + char(0xa2) + (payloadFirst ? payloadEntry + checksumEntry : checksumEntry + payloadEntry);
        };
        // Shows that the hand-made envelope is right before it is varied: laid out in the usual
        // way it must equal the fixture byte for byte.
        QCOMPARE(envelope(false, false, checksum), file); // the writer's own layout
        QTest::newRow("as written") << envelope(false, false, checksum) << true;
        QTest::newRow("payload first") << envelope(true, false, checksum) << true;
        QTest::newRow("chunked payload") << envelope(false, true, checksum) << true;
        // Flipping the lowest bit is the smallest possible error in the sum. With the payload
        // first the stored checksum only becomes known after the payload has been read, so this
        // order needs a row of its own.
        QTest::newRow("as written, wrong checksum") << envelope(false, false, checksum ^ 1) << false;
        QTest::newRow("payload first, wrong checksum") << envelope(true, false, checksum ^ 1) << false;
        // Adding 2 to the power of 32 leaves the lower 32 bits as they were: 0x12345678 becomes
        // 0x112345678. A reader that cut the number to 32 bits before comparing would accept it.
        QTest::newRow("checksum too large") << envelope(false, false, checksum + (qint64(1) << 32)) << false;
        QTest::newRow("trailing byte") << envelope(false, false, checksum) + QByteArray(1, '\0') << false;
    }

    void envelopeLayouts()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, opens);
        // The header is the same in all rows, so a refusal can only come from the envelope.
        QCOMPARE(data.left(ECArchiveFormat::headerSize), readFixture().left(ECArchiveFormat::headerSize));
        if (!opens)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open document")));
        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(data));
        QCOMPARE(bool(document), opens);
    }

    // The envelope made around a payload written in place is byte for byte the usual one, at
    // every width of the payload's length.
    void wrapInPlaceMatchesWrap_data()
    {
        QTest::addColumn<int>("length");
        // CBOR writes a length up to 23 into the first byte itself, up to 255 into one further
        // byte, up to 65535 into two and beyond that into four. The list takes both sides of each
        // step, as the space needed before the payload changes there.
        for (const int length : { 0, 1, 23, 24, 255, 256, 65535, 65536, 300000 })
            QTest::newRow(qPrintable(QString::number(length))) << length;
    }

    void wrapInPlaceMatchesWrap()
    {
        QFETCH(int, length);
        QByteArray payload(length, Qt::Uninitialized);
        // The pattern depends on the position and on the length, so a payload shifted by a byte
        // would be noticed.
        for (int i = 0; i < length; ++i)
            payload[i] = char(i * 131 + length);
        for (const quint16 minor : { ECArchiveFormat::formatMinor, quint16(ECArchiveFormat::formatMinor + 3) }) {
            const QByteArray expected = ECArchiveFormat::wrap(payload, 7, minor);
            // The payload begins after a stretch of wrapRoom bytes, into which the header and the
            // start of the envelope are written. That stretch is filled with a letter, so any part
            // of it left over would show in the comparison.
            const QByteArray made
                = ECArchiveFormat::wrapInPlace(QByteArray(ECArchiveFormat::wrapRoom, 'x') + payload, 7, minor);
            QCOMPARE(made.size(), expected.size());
            QVERIFY(made == expected);
        }
        // A buffer shorter than the reserved stretch cannot hold a payload behind it; the answer
        // is an empty array.
        QVERIFY(ECArchiveFormat::wrapInPlace(QByteArray(ECArchiveFormat::wrapRoom - 1, 'x'), 7).isEmpty());
    }

    void nothingToWriteIsAFailure()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot archive")));
        // A null document is answered with an empty array and a warning, so callers have to treat
        // empty bytes as a failure and not save them.
        QVERIFY(ECDocument::archiveDocument(nullptr).isEmpty());
        // A document whose last artboard was deleted would give a file that never opens.
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        // The removal goes through undo, which the last part of the test makes use of: the same
        // document is refused now and written again once the artboard is back.
        document->removeObjectsContainer(document->primaryObjectsContainer());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Cannot archive: the document has no artboards")));
        QVERIFY(ECDocument::archiveDocument(document.get()).isEmpty());
        // Undoing the removal makes it writable again.
        ECUndo::undo(document->undoManager());
        QVERIFY(!ECDocument::archiveDocument(document.get()).isEmpty());
    }

    void unarchivesOnWorkerThreads()
    {
        std::unique_ptr<ECDocument> original(makeRichDocument());
        const QByteArray bytes = ECDocument::archiveDocument(original.get());
        QThreadPool pool;
        // Eight tasks on four threads make reads overlap, and threads are used for more than one
        // document, so state shared between reads or left behind by one would show.
        pool.setMaxThreadCount(4);
        QList<QFuture<QString>> futures;
        for (int i = 0; i < 8; ++i) {
            // The bytes are captured by value, so each task has its own handle to them and does
            // not depend on the variable outside. The document is made, written and deleted within
            // the task, all on one thread.
            futures.append(QtConcurrent::run(&pool, [bytes] {
                std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(bytes));
                if (!document)
                    return QStringLiteral("failed");
                // A QObject belongs to the thread that makes it. If the reader created the
                // document elsewhere, using and deleting it here would not be allowed.
                if (document->thread() != QThread::currentThread())
                    return QStringLiteral("wrong thread");
                // Text carries both outcomes: the two failure words contain nothing that could
                // equal the encoded file, and the comparison outside shows which one it was.
                return QString::fromLatin1(ECDocument::archiveDocument(document.get()).toBase64());
            }));
        }
        // Asking for a result waits for its task. Should a comparison end the test early, the pool
        // waits for its remaining tasks when it is destroyed.
        for (QFuture<QString>& future : futures)
            QCOMPARE(future.result(), QString::fromLatin1(bytes.toBase64()));
    }

    // Saving and reopening makes no colours: a gradient stop that went through a platform
    // colour finds its colour again, and equal colours of an older file are listed once.
    void savingAndReopeningMakesNoColours_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("colours");
        QTest::newRow("badge with a gradient and three equal whites")
            << QStringLiteral(EMBLARA_FIXTURES_DIR "/harbor-bakery.emblara") << 3;
        QTest::newRow("colours between the platform's steps") << QString() << 2;
    }

    void savingAndReopeningMakesNoColours()
    {
        QFETCH(QString, path);
        QFETCH(int, colours);
        std::unique_ptr<ECDocument> document;
        if (path.isEmpty()) {
            document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer());
            ECObjectsContainer* board = document->primaryObjectsContainer();
            auto* plain = ECDrawingBuilder::place<ECRectObject>(board, { 50, 50 }, { 40, 40 });
            // The fill starts black and its colour is then set to values a QColor cannot hold
            // exactly. With 16 bits per channel, 0.1234567 becomes 8091 / 65535, about 0.1234607.
            // The gradient's first stop below goes through a QColor and has to be recognised as
            // this same colour, so that two colours are listed and not three.
            ECDrawingBuilder::fill(plain, Qt::black)
                ->colorHandle()
                ->color()
                ->setR(0.1234567f, 0.7654321f, 0.3333333f, 1);
            auto* shaded = ECDrawingBuilder::place<ECRectObject>(board, { 150, 50 }, { 40, 40 });
            ECDrawingBuilder::gradient(shaded,
                                       { { 0, QColor::fromRgbF(0.1234567f, 0.7654321f, 0.3333333f) },
                                         { 1, QColor::fromRgbF(0.9876543f, 0.5f, 0.0123457f) } });
            // The edits are closed and the undo stack is emptied, so that nothing recorded there
            // can keep a replaced colour in use while the list is counted.
            ECUndo::closeImplicitGroup(document->undoManager());
            document->undoManager()->clear();
        } else {
            document.reset(ECDocument::unarchiveDocumentFromPath(path));
        }
        QVERIFY(document);
        const auto listed
            = [](const ECDocument* d) { return d->primaryObjectsContainer()->colorsContainer()->colors().size(); };
        QCOMPARE(listed(document.get()), colours);
        // A listed colour that nothing uses would raise the number without being seen, so each one
        // must have at least one use.
        for (ECColor* color : document->primaryObjectsContainer()->colorsContainer()->colors())
            QVERIFY2(ECColorsContainer::usageCount(color) > 0, qPrintable(color->colorHash()));
        QByteArray bytes = ECDocument::archiveDocument(document.get());
        // A file of an older make may change on its first save, so round 1 compares only the
        // number of colours. From round 2 on, each save must give the bytes of the one before.
        // Several rounds are needed since a slow growth would not show in one.
        for (int round = 1; round <= 3; ++round) {
            std::unique_ptr<ECDocument> reopened(ECDocument::unarchiveDocumentWithData(bytes));
            QVERIFY(reopened);
            QCOMPARE(listed(reopened.get()), colours);
            const QByteArray again = ECDocument::archiveDocument(reopened.get());
            if (round > 1)
                QCOMPARE(again, bytes);
            bytes = again;
            reopened->teardown();
        }
        document->teardown();
    }

    // An artboard, colour or object whose identifier an earlier one already has is given a
    // new one as the document is read: the first keeps it, references keep naming the first,
    // and the mended document saves and reopens as it is.
    void repeatedIdentifiersAreMended_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("data");
        const QString props = QStringLiteral("props");
        const QString shared = QStringLiteral("shared");
        // The entry is taken by value and returned changed, so the original map can be used for
        // the other rows.
        auto withIdentifier = [&](QCborMap entry, const QString& identifier) {
            QCborMap p = entry.value(props).toMap();
            p.insert(QStringLiteral("uniqueIdentifier"), identifier);
            entry.insert(props, p);
            return entry;
        };
        // One artboard: a colour and a rectangle filled with it, a second rectangle and an
        // instance showing the first.
        std::unique_ptr<ECDocument> made(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* board = made->primaryObjectsContainer();
        // The artboard, the first rectangle and its colour all get the same identifier. That is no
        // conflict, as the three are looked up separately; only a repetition within one sort has
        // to be mended.
        board->setUniqueIdentifier(shared);
        auto* first = ECDrawingBuilder::place<ECRectObject>(board, { 50, 50 }, { 40, 40 });
        first->setUniqueIdentifier(shared);
        ECDrawingBuilder::fill(first, QColor(200, 20, 20));
        ECColor* red = ECColorSlot::slotsWithin(first).value(0)->color();
        red->setIsUserCreated(true);
        red->setUniqueIdentifier(shared);
        auto* second = ECDrawingBuilder::place<ECRectObject>(board, { 150, 50 }, { 40, 40 });
        second->setUniqueIdentifier(QStringLiteral("second"));
        auto* instance = new ECInstanceObject(board);
        instance->setPosition(QPointF(100, 150));
        instance->setScale(QSizeF(40, 40));
        board->addObject(instance);
        instance->setRootObjectIdentifier(shared);
        // The sound document is encoded before it is taken down; from here on only maps are
        // altered. The setters might not allow the repetitions that the rows need.
        const QCborMap map = ECArchiver::encodeDocument(made.get());
        made->teardown();
        QCborArray containers = map.value(QStringLiteral("containers")).toArray();
        QCborMap artboard = containers.at(0).toMap();
        // Builds a file from the common document map with the given artboard and any further ones
        // behind it. The order counts, as the first of two equal identifiers keeps it.
        auto document = [&](const QCborMap& a, const QCborArray& more = {}) {
            QCborMap m = map;
            QCborArray list { a };
            for (const QCborValue& v : more)
                list.append(v);
            m.insert(QStringLiteral("containers"), list);
            return HostileFixtures::wrapMap(m);
        };
        // A blue colour of the same identifier after the red one.
        QCborMap colours = artboard;
        QCborArray colourList = colours.value(QStringLiteral("colors")).toArray();
        // The second colour is a copy of the first with red 0 and blue 1. It keeps the identifier,
        // and its different value later shows which of the two was kept.
        QCborMap blue = colourList.at(0).toMap();
        blue.insert(QStringLiteral("r"), 0.0);
        blue.insert(QStringLiteral("b"), 1.0);
        colourList.append(blue);
        colours.insert(QStringLiteral("colors"), colourList);
        QTest::newRow("colour") << QStringLiteral("colour") << document(colours);
        // The second rectangle takes the first's identifier, before and after the instance.
        QCborMap objects = artboard;
        QCborArray objectList = objects.value(QStringLiteral("objects")).toArray();
        // Entry 1 is the second rectangle. The instance in entry 2 names the shared identifier,
        // which after this change two rectangles carry.
        objectList[1] = withIdentifier(objectList.at(1).toMap(), shared);
        objects.insert(QStringLiteral("objects"), objectList);
        QTest::newRow("object") << QStringLiteral("object") << document(objects);
        // A second artboard of the same identifier, whose objects repeat those of the first.
        QCborMap copy = artboard;
        QCborMap copyProps = copy.value(props).toMap();
        // The title is the only thing that tells the second artboard from the first; everything
        // else, down to the identifiers of its objects, is repeated.
        copyProps.insert(QStringLiteral("title"), QStringLiteral("copy"));
        copy.insert(props, copyProps);
        QTest::newRow("artboard") << QStringLiteral("artboard") << document(artboard, { copy });
    }

    void repeatedIdentifiersAreMended()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, data);
        const QString shared = QStringLiteral("shared");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Repeated identifiers mended: ")));
        const ECReadResult read = ECUnarchiver::readDocument(data);
        QVERIFY2(read.document, qPrintable(read.detail));
        std::unique_ptr<ECDocument> document(read.document);
        const QList<ECObjectsContainer*> boards = document->objectsContainers();
        QCOMPARE(boards.size(), part == QLatin1String("artboard") ? 2 : 1);
        // Every identifier once, of artboards, of each artboard's colours, of all objects.
        QSet<QString> boardIdentifiers, objectIdentifiers;
        qsizetype objectCount = 0;
        for (ECObjectsContainer* board : boards) {
            boardIdentifiers.insert(board->uniqueIdentifier());
            QSet<QString> colourIdentifiers;
            for (ECColor* colour : board->colorsContainer()->colors())
                colourIdentifiers.insert(colour->uniqueIdentifier());
            QCOMPARE(colourIdentifiers.size(), board->colorsContainer()->colors().size());
            for (ECBaseObject* object : board->allObjectsIncludingSubObjects()) {
                objectIdentifiers.insert(object->uniqueIdentifier());
                ++objectCount;
            }
        }
        QCOMPARE(boardIdentifiers.size(), boards.size());
        QCOMPARE(objectIdentifiers.size(), objectCount);
        // The first of each keeps the identifier, and what named it names the first.
        ECObjectsContainer* board = boards.first();
        QCOMPARE(board->uniqueIdentifier(), shared);
        QCOMPARE(document->objectsContainerWithUniqueIdentifier(shared), board);
        // Both artboards came with the same identifier, so the title has to show that it was the
        // first one that kept it.
        QVERIFY(board->title() != QLatin1String("copy"));
        ECBaseObject* first = board->objects().at(0);
        QCOMPARE(first->uniqueIdentifier(), shared);
        QCOMPARE(board->objectWithUniqueIdentifier(shared), first);
        // The instance is the third object. It must show the first rectangle and not the one that
        // received a new identifier.
        auto* instance = qobject_cast<ECInstanceObject*>(board->objects().at(2));
        QVERIFY(instance);
        QCOMPARE(instance->rootObject(), first);
        ECColor* red = board->colorsContainer()->colorWithUniqueIdentifier(shared);
        QVERIFY(red);
        QCOMPARE(board->colorsContainer()->colors().first(), red);
        QCOMPARE(ECColorSlot::slotsWithin(first).value(0)->color(), red);
        // The blue colour has a red part of 0, so this tells the two apart even though both were
        // stored under one identifier.
        QVERIFY(red->r() > 0.5f);
        // Saved and reopened as it is: nothing more to mend, the same bytes again.
        const QByteArray saved = ECDocument::archiveDocument(document.get());
        std::unique_ptr<ECDocument> reopened(ECDocument::unarchiveDocumentWithData(saved));
        QVERIFY(reopened);
        // New identifiers may only be given once. If they were made anew on each read, references
        // from outside would break and the saved bytes would differ.
        QCOMPARE(ECDocument::archiveDocument(reopened.get()), saved);
        QCOMPARE(renders(reopened.get()), renders(document.get()));
        reopened->teardown();
        document->teardown();
    }

    // The shipped samples carry real objects and filter stacks of every family; reading
    // one and writing it again must give its bytes back.
    void shippedSamplesWriteBackByteForByte_data()
    {
        QTest::addColumn<QString>("path");
        const QDir samples(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/emblara/SamplesEmblara"));
        const QStringList names = samples.entryList({ QStringLiteral("*.emblara") }, QDir::Files);
        // With no samples found there would be no rows and nothing tested; the message gives the
        // folder that was searched.
        QVERIFY2(!names.isEmpty(), qPrintable(samples.path()));
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << samples.filePath(name);
    }

    void shippedSamplesWriteBackByteForByte()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(document);
        // At least one object at any depth must have filters, or equal bytes would prove little
        // about them.
        bool hasFilters = false;
        for (ECObjectsContainer* container : document->objectsContainers())
            for (ECBaseObject* object : container->allObjectsIncludingSubObjects())
                hasFilters = hasFilters || object->hasFilters();
        QVERIFY(hasFilters);
        QCOMPARE(ECDocument::archiveDocument(document.get()), bytes);
        // Written into a file in pieces, the same bytes.
        QByteArray streamed;
        QBuffer device(&streamed);
        device.open(QIODevice::WriteOnly);
        QString reason;
        // The same archive is written straight into a device and not returned as an array. Both
        // ways must give the same file, so which of them a caller uses makes no difference to the
        // result.
        QVERIFY2(ECArchiver::archiveDocument(document.get(), &device, &reason), qPrintable(reason));
        QCOMPARE(streamed, bytes);
    }

    // Writing into a file refuses what the reader would refuse before the first byte, and
    // a device that stops taking bytes is a failure with its reason, never a success.
    void writingIntoAFileFails_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint64>("room"); // bytes the device takes before it fails
        QTest::addColumn<QString>("reason");
        // The room is far more than the document needs in this row and in the last one, so the
        // device cannot be the cause of those failures.
        QTest::newRow("no artboards") << "no artboards" << qint64(1 << 30) << "the document has no artboards";
        QTest::newRow("full at once") << "rich" << qint64(0) << "device is full";
        // A hundred bytes let the writing begin and then run out, so the error arrives in the
        // middle and has to be passed on from there.
        QTest::newRow("full in the payload") << "rich" << qint64(100) << "device is full";
        QTest::newRow("not open") << "closed" << qint64(1 << 30) << "not open for writing";
    }
    void writingIntoAFileFails()
    {
        QFETCH(QString, what);
        QFETCH(qint64, room);
        QFETCH(QString, reason);
        std::unique_ptr<ECDocument> document(makeRichDocument());
        if (what == QLatin1String("no artboards")) {
            for (ECObjectsContainer* container : document->objectsContainers())
                document->removeObjectsContainer(container);
        }
        LimitedDevice device(room);
        // One row leaves the device closed on purpose; the writer must check that itself and say
        // so.
        if (what != QLatin1String("closed"))
            device.open(QIODevice::WriteOnly);
        QString said;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot archive")));
        QVERIFY(!ECArchiver::archiveDocument(document.get(), &device, &said));
        QVERIFY2(said.contains(reason), qPrintable(said));
        // Nothing may have reached the device, except in the row with room for 100 bytes, where
        // part of the file can already be written when it fails. A caller therefore cannot rely on
        // an untouched target after a failure.
        if (room == 0 || what != QLatin1String("rich"))
            QCOMPARE(device.taken(), qint64(0));
    }

private:
    // Names the top-level objects only, in their stored order; members of a group do not appear.
    static QString orderOf(const ECObjectsContainer* container)
    {
        QStringList names;
        for (ECBaseObject* object : container->objects())
            names.append(object->className());
        return names.join(QLatin1Char(' '));
    }
};

// Provides the main function and the application object that the sample paths and the drawing
// need. The generated file included after it is necessary because the test class is declared in a
// source file and not in a header.
QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
