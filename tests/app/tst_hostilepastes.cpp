// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "archive/HostileFixtures.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/ResponderChain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QRandomGenerator>
#include <QUndoStack>

using namespace HostileFixtures;

namespace {

// Used both as the MIME type on the clipboard and as the "format" entry inside the data. The
// "foreign format" row makes the two disagree.
const QString objectsType = ECObjectsContainer::objectsPasteboardMimeType;

// Pasteboard data as a copy writes it, around the given stored objects.
QCborMap pasteMap(const QCborArray& objects)
{
    // An empty container is encoded to get a well-formed artboard map, and the given objects then
    // replace its own list.
    ECObjectsContainer scratch;
    QCborMap board = ECArchiver::encodeObjectsContainer(&scratch);
    board.insert(QStringLiteral("objects"), objects);
    QCborMap map;
    // Returned as a map and not as bytes, so a row can spoil a single entry, such as the version,
    // and leave the rest sound.
    map.insert(QStringLiteral("format"), objectsType);
    map.insert(QStringLiteral("version"), 1);
    map.insert(QStringLiteral("artboard"), board);
    return map;
}
QByteArray pasteOf(const QCborArray& objects) { return QCborValue(pasteMap(objects)).toCbor(); }

// Wraps inner in as many groups as levels says; 0 gives inner back unchanged. With 2 the result is
// a group holding a group holding inner.
QCborMap groupAround(const QCborMap& inner, int levels)
{
    auto* group = new ECGroupObject(nullptr);
    // The group is encoded once and the map copied for each level. The nesting exists just as
    // stored data, so it can go deeper than the limits for real objects.
    const QCborMap groupMap = storedObject(group);
    QCborMap object = inner;
    for (int i = 0; i < levels; ++i) {
        QCborMap g = groupMap;
        g.insert(QStringLiteral("subObjects"), QCborArray { object });
        object = g;
    }
    return object;
}

QCborMap imageObject(const QByteArray& png)
{
    std::unique_ptr<ECBaseObject> image(ECBaseObject::createObjectOfKind(QStringLiteral("ECImageObject"), nullptr));
    image->setPosition(QPointF(100, 100));
    image->setScale(QSizeF(100, 100));
    // The bytes are put into the encoded map, not into the object, so a broken or huge picture is
    // first met by the paste under test.
    return withProp(ECArchiver::encodeObject(image.get()), QStringLiteral("imageRef"), png);
}

// The list is likewise added to the stored form, so the path object made here never holds the
// elements itself.
QCborMap pathObject(qint64 elements)
{
    auto* path = new ECPathObject(nullptr);
    QCborMap map = storedObject(path);
    QCborArray list;
    // The points repeat within a small area: element 137 is at (37, 26). It is the number of
    // elements that matters, not the shape.
    for (qint64 i = 0; i < elements; ++i)
        list.append(QCborArray { 0, double(i % 100), double(i % 37) });
    return withProp(map, QStringLiteral("pathElementsData"), list);
}

// The same seed gives the same bytes on each run, so a failing row can be repeated.
QByteArray garbage(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// CBOR arrays inside each other, levels deep: one byte each.
QByteArray nestedArrays(int levels) { return QByteArray(levels, char(0x81)) + char(0x00); }

// An SVG whose entities expand a billion times.
QByteArray svgBomb()
{
    // Entity a is ten letters, and each later one holds the one before it ten times: b makes 100
    // letters, c 1000, and j 10,000,000,000, from a text of well under 2 KB.
    QByteArray svg = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (char c = 'b'; c <= 'j'; ++c) {
        // The letter before c is the entity defined in the previous round, so each definition
        // refers to one that already exists.
        const char previous = char(c - 1);
        svg += QByteArray("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i)
            svg += QByteArray("&") + previous + ";";
        svg += "\">\n";
    }
    svg += "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&j;</text></svg>\n";
    return svg;
}

// A shown document window with one rectangle; pastes run as the menu runs them.
class PasteFixture {
public:
    // The window is made before the canvas is asked for, and the rectangle's undo group is closed
    // at the end. Without that, a paste could join the same step and the count in
    // hostilePasteboard would be off.
    PasteFixture()
    {
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        canvas = document->documentCanvasView();
        container = document->document()->primaryObjectsContainer();
        auto* rect = new ECRectObject(container);
        rect->setPosition(QPointF(60, 60));
        rect->setScale(QSizeF(40, 30));
        container->addNewlyCreatedObject(rect);
        ECUndo::closeImplicitGroup(document->undoStack());
    }
    // Runs before env is destroyed, so a message left open by a failed check is closed while its
    // window can still handle it.
    ~PasteFixture() { closeMessages(); }
    // Skips hidden boxes, because one that was closed may still be a child of the window.
    QMessageBox* messageBox() const
    {
        for (QMessageBox* box : document->mainWindow()->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    void closeMessages()
    {
        // Ends each box as if it had been answered, whether or not it is visible, and then lets
        // the queued events run.
        for (QMessageBox* box : document->mainWindow()->findChildren<QMessageBox*>())
            box->done(0);
        QCoreApplication::processEvents();
    }
    bool paste()
    {
        const bool done = document->mainWindow()->responderChain()->perform(QStringLiteral("paste"));
        // Closes the undo group so that the step count is final when the test reads it. The events
        // after it give a message box the chance to appear.
        ECUndo::closeImplicitGroup(document->undoStack());
        QCoreApplication::processEvents();
        return done;
    }

    // Declared first, so it is built before the constructor body uses its controller and destroyed
    // after the other members. The pointers below own nothing.
    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECDocumentCanvasView* canvas = nullptr;
    ECObjectsContainer* container = nullptr;
};

// Refused and Added fix the result. Either accepts both, but the checks for whichever happened
// still apply. NotOffered means the paste command must be off for that type.
enum class Outcome { Refused, Added, Either, NotOffered };

} // namespace

// Whatever the pasteboard holds, a paste ends, adds only objects the document can save and
// read back, or adds nothing and says why.
class TestHostilePastes : public QObject {
    Q_OBJECT
private slots:
    // Starts without whatever the clipboard held before.
    void initTestCase() { QGuiApplication::clipboard()->clear(); }

    void hostilePasteboard_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("outcome");
        // Stores the outcome as an int, which Qt Test can hold in a column without registering the
        // enum; hostilePasteboard casts it back.
        const auto row = [](const char* name, const QString& type, const QByteArray& data, Outcome outcome) {
            QTest::newRow(name) << type << data << int(outcome);
        };
        // Also the source of the truncated row, which cuts these bytes in half.
        const QByteArray sound = pasteOf({ rectangle(), rectangle() });
        row("sound", objectsType, sound, Outcome::Added);
        row("garbage", objectsType, garbage(4096, 7), Outcome::Refused);
        row("truncated", objectsType, sound.left(sound.size() / 2), Outcome::Refused);
        // In CBOR this byte opens a map of one pair, and then the data ends before the key.
        row("one byte", objectsType, QByteArray(1, '\xa1'), Outcome::Refused);
        row("not a map", objectsType, QCborValue(QCborArray { 1, 2 }).toCbor(), Outcome::Refused);
        // From here on several rows take a sound map and change one entry, so a refusal can be put
        // down to that entry.
        QCborMap foreign = pasteMap({ rectangle() });
        foreign.insert(QStringLiteral("format"), QStringLiteral("text/plain"));
        row("foreign format", objectsType, QCborValue(foreign).toCbor(), Outcome::Refused);
        QCborMap newer = pasteMap({ rectangle() });
        newer.insert(QStringLiteral("version"), 99);
        row("newer version", objectsType, QCborValue(newer).toCbor(), Outcome::Refused);
        QCborMap noBoard = pasteMap({});
        noBoard.insert(QStringLiteral("artboard"), 5);
        row("artboard not a map", objectsType, QCborValue(noBoard).toCbor(), Outcome::Refused);
        row("no objects", objectsType, pasteOf({}), Outcome::Refused);
        row("objects not maps", objectsType, pasteOf({ 1, QStringLiteral("x"), QCborArray {} }), Outcome::Refused);
        QCborMap unknownKind = rectangle();
        unknownKind.insert(QStringLiteral("class"), QStringLiteral("NoSuchObject"));
        row("unknown kind", objectsType, pasteOf({ unknownKind }), Outcome::Either);
        QCborMap wrongKinds = withProp(rectangle(), QStringLiteral("position"), QStringLiteral("left"));
        // Both numbers are finite, but the largest double is about 1.8e308, so doubling either one
        // overflows to infinity.
        wrongKinds = withProp(wrongKinds, QStringLiteral("scale"), QCborArray { 1e308, -1e308 });
        wrongKinds = withProp(wrongKinds, QStringLiteral("rotation"), QCborMap {});
        row("values of the wrong kind", objectsType, pasteOf({ wrongKinds }), Outcome::Either);
        row("groups nested too deep", objectsType,
            pasteOf({ groupAround(rectangle(), ECDocumentLimits::maximumObjectNesting + 20) }), Outcome::Refused);
        row("groups nested past the structure limit", objectsType,
            pasteOf({ groupAround(rectangle(), ECDocumentLimits::maximumStructureDepth + 50) }), Outcome::Refused);
        // The data is just 100,001 bytes long, yet a reader that calls itself for each level would
        // need a hundred thousand nested calls.
        row("arrays nested a hundred thousand deep", objectsType, nestedArrays(100000), Outcome::Refused);
        QCborMap deepValue = pasteMap({ rectangle() });
        // Builds 5000 arrays inside each other under a key that a copy does not write. The object
        // beside it is sound, so the paste may add it or refuse the whole.
        QCborValue deep = 1;
        for (int i = 0; i < 5000; ++i)
            deep = QCborArray { deep };
        deepValue.insert(QStringLiteral("extra"), deep);
        row("deep value beside the objects", objectsType, QCborValue(deepValue).toCbor(), Outcome::Either);
        row("path over the element limit", objectsType,
            pasteOf({ pathObject(ECDocumentLimits::maximumPathElements + 1) }), Outcome::Refused);
        // The header claims 40,000,000,000 pixels, so memory must not be set aside on the strength
        // of that claim.
        row("picture declaring a huge size", objectsType, pasteOf({ imageObject(pngHeaderOnly(200000, 200000)) }),
            Outcome::Either);
        // Each picture claims 256 million pixels and the forty together 10,240 million, so the sum
        // has to be counted and not just each picture by itself.
        row("pictures over the memory budget", objectsType, pasteOf([] {
                QCborArray images;
                for (int i = 0; i < 40; ++i)
                    images.append(imageObject(pngHeaderOnly(16000, 16000)));
                return images;
            }()),
            Outcome::Refused);
        row("damaged picture", objectsType, pasteOf({ imageObject(garbage(300, 3)) }), Outcome::Either);
        row("embedded document of garbage", objectsType,
            pasteOf({ withProp(embeddedObject(), QStringLiteral("embeddedDocumentData"), garbage(2000, 5)) }),
            Outcome::Either);
        row("embedded documents nested too deep", objectsType,
            pasteOf({ withProp(embeddedObject(), QStringLiteral("embeddedDocumentData"),
                               nestedEmbeddedDocuments(ECDocumentLimits::maximumObjectNesting + 5)) }),
            Outcome::Either);
        // This row and the next hold circles of one and of two instances; following the references
        // without a check would never end.
        row("instance showing itself", objectsType, pasteOf({ instanceOf(QStringLiteral("a"), QStringLiteral("a")) }),
            Outcome::Either);
        row("instances showing each other", objectsType,
            pasteOf({ instanceOf(QStringLiteral("a"), QStringLiteral("b")),
                      instanceOf(QStringLiteral("b"), QStringLiteral("a")) }),
            Outcome::Either);
        // A large number of sound objects is no reason to refuse, and they must still arrive as
        // one undo step.
        QCborArray many;
        for (int i = 0; i < 20000; ++i)
            many.append(rectangle());
        row("twenty thousand objects", objectsType, pasteOf(many), Outcome::Added);
        // Only the program's own objects are pasted: other kinds leave the command off.
        row("svg bomb", QStringLiteral("image/svg+xml"), svgBomb(), Outcome::NotOffered);
        row("png declaring a huge size", QStringLiteral("image/png"), pngHeaderOnly(100000, 100000),
            Outcome::NotOffered);
        row("garbage png", QStringLiteral("image/png"), garbage(5000, 9), Outcome::NotOffered);
        // The first address never stops giving data and the second leads nowhere, so neither may
        // be opened.
        row("uri list", QStringLiteral("text/uri-list"), QByteArray("file:///dev/zero\r\nfile:///nonexistent\r\n"),
            Outcome::NotOffered);
    }
    void hostilePasteboard()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        QFETCH(int, outcome);
        // A new window and document for each row, so that no row sees what an earlier one pasted.
        PasteFixture f;
        // Holds the object pointers themselves, so comparing the lists later shows that the same
        // objects are there in the same order, not just as many.
        const QList<ECBaseObject*> before = f.container->allObjectsIncludingSubObjects();
        const int steps = f.document->undoStack()->count();
        auto* mime = new QMimeData;
        mime->setData(type, data);
        // The clipboard takes ownership of the data, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(mime);

        if (Outcome(outcome) == Outcome::NotOffered) {
            QVERIFY(!f.canvas->canAddObjectsFromPasteboard(QGuiApplication::clipboard()->mimeData()));
            // Performed although the command is off, to show that calling it anyway changes
            // nothing.
            f.paste();
            QCOMPARE(f.container->allObjectsIncludingSubObjects(), before);
            return;
        }
        // Even data that will be refused is offered here: the type decides that, and the contents
        // are judged during the paste.
        QVERIFY(f.canvas->canAddObjectsFromPasteboard(QGuiApplication::clipboard()->mimeData()));
        f.paste();
        const QList<ECBaseObject*> after = f.container->allObjectsIncludingSubObjects();
        // Objects inside groups are counted as well, on both sides of the comparison.
        const bool added = after.size() > before.size();
        if (Outcome(outcome) == Outcome::Refused)
            QVERIFY2(!added, "pasted what should be refused");
        if (Outcome(outcome) == Outcome::Added)
            QVERIFY2(added, "nothing pasted");
        if (added) {
            // One step, and nothing said.
            QCOMPARE(f.document->undoStack()->count(), steps + 1);
            QVERIFY(!f.messageBox());
        } else {
            // Nothing changed, and the user is told why.
            QCOMPARE(after, before);
            // A refused paste must not leave an empty step that Undo would then appear to do
            // nothing with.
            QCOMPARE(f.document->undoStack()->count(), steps);
            QMessageBox* box = f.messageBox();
            QVERIFY2(box, "a refusal without a message");
            QVERIFY(!box->informativeText().isEmpty());
            f.closeMessages();
        }
        // Whatever was added is sound: the document saves and reads back with it whole.
        QString reason;
        // Asked before archiving, so that a failure prints the reason. These checks run after a
        // refusal too, when the document must be as sound as before.
        QVERIFY2(ECDocumentLimits::checkWritable(f.document->document(), &reason), qPrintable(reason));
        const QByteArray saved = ECDocument::archiveDocument(f.document->document());
        QVERIFY(!saved.isEmpty());
        std::unique_ptr<ECDocument> reread(ECDocument::unarchiveDocumentWithData(saved));
        QVERIFY(reread);
        // An object that was added but lost in writing or reading would make this number smaller.
        QCOMPARE(reread->primaryObjectsContainer()->allObjectsIncludingSubObjects().size(), after.size());
        reread->teardown();
        // And it goes again with Undo.
        if (added) {
            // A single undo must take back the whole paste, even twenty thousand objects, and
            // leave the original rectangle in place.
            QVERIFY(ECUndo::undo(f.document->undoStack()));
            QCOMPARE(f.container->allObjectsIncludingSubObjects(), before);
        }
    }
};

// Supplies a main that makes the application object first, which the windows and the clipboard
// need.
QTEST_MAIN(TestHostilePastes)
#include "tst_hostilepastes.moc"
