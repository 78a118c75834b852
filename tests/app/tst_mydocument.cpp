// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "app/MyEmbeddedDocument.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/objects/ECImageObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/RectStrings.h"
#include "platform/toolkit/ResponderChain.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QUndoStack>
#include <QtEndian>

namespace {

// Takes the bytes by value, so the caller's array stays as it was.
QByteArray withDocumentVersion(QByteArray bytes, quint32 version)
{
    // Overwrites bytes 12 to 15 with the version, highest byte first: version 7 becomes 00 00 00
    // 07. The array must hold at least 16 bytes, as nothing checks its length here.
    qToBigEndian(version, bytes.data() + 12);
    return bytes;
}

// Opens a file as a native document without showing a window. Making a document does not list it
// with the controller, so that is done here. Returns null if reading fails; callers that pass no
// error simply lose the reason.
MyDocument* openDocument(AppTestEnvironment& env, const QString& name, Error* error = nullptr)
{
    Error ignored;
    Document* document = env.controller()->makeDocumentWithContentsOfUrl(
        env.url(name), MyDocumentController::nativeDocumentType, error ? error : &ignored);
    // A failed read gives null, which must not reach the controller's list.
    if (document)
        env.controller()->addDocument(document);
    return qobject_cast<MyDocument*>(document);
}

// Adds one star as a finished undo step, so that a test can count steps by counting calls.
ECStarObject* addStar(ECDocument* document)
{
    auto* star = new ECStarObject(document->primaryObjectsContainer());
    star->setPosition(QPointF(100, 100));
    star->setScale(QSizeF(80, 80));
    // Position and scale are set before the star joins the container, so they belong to its
    // initial state and undo removes the star as a whole.
    document->primaryObjectsContainer()->addNewlyCreatedObject(star);
    // Changes made in one event form one step once control returns to the event loop.
    ECUndo::closeImplicitGroup(document->undoManager());
    return star;
}

// Takes the addresses the program hands to the desktop instead of opening a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name through the desktop services, so it must remain a slot that takes a single
    // address.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// Reading, writing, autosave and revert of documents, and embedded documents.
class TestMyDocument : public QObject {
    Q_OBJECT
private slots:
    // The codes separate three cases: 100 for a file from a newer version, 200 for bytes that are
    // no document, 300 for a damaged document.
    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        const QByteArray good = AppTestEnvironment::starDocumentBytes();
        // One above the current version is the smallest number that must be refused, which tests
        // the limit itself.
        QTest::newRow("newer version") << withDocumentVersion(good, ECDocument::currentDocumentVersion() + 1) << 100;
        QTest::newRow("garbage") << QByteArray("garbage bytes, no header at all") << 200;
        QTest::newRow("empty") << QByteArray() << 200;
        // A cut-off file is damage, told apart from a file that never was a document.
        QTest::newRow("truncated") << good.left(good.size() / 2) << 300;
    }
    void readErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        AppTestEnvironment env;
        MyDocument document;
        ECDocument* before = document.document();
        // The star gives the document something to lose if a failed read were to replace its
        // contents.
        addStar(before);
        Error error;
        QVERIFY(!document.readFromData(bytes, MyDocumentController::nativeDocumentType, &error));
        QCOMPARE(error.domain(), QStringLiteral("EmblaraDocument"));
        QCOMPARE(error.code(), code);
        QVERIFY(!error.localizedFailureReason().isEmpty());
        // The exact wording is checked only for files that are no document; the other cases just
        // need some reason to show.
        if (code == 200)
            QCOMPARE(error.localizedFailureReason(), QStringLiteral("This is not an Emblara document."));
        // The document keeps what it had.
        QCOMPARE(document.document(), before);
        QCOMPARE(before->primaryObjectsContainer()->objectsCount(), 1);
        // The core document must still record into this document's stack, or edits after a failed
        // read could not be undone.
        QCOMPARE(before->undoManager(), document.undoStack());
    }

    void foreignTypeIsRefusedWithAReadableError()
    {
        AppTestEnvironment env;
        MyDocument document;
        Error error;
        // The bytes are a valid document, so the refusal can come only from the type that is
        // passed along.
        QVERIFY(!document.readFromData(AppTestEnvironment::starDocumentBytes(), QStringLiteral("public.png"), &error));
        QVERIFY(!error.isNull());
        QVERIFY(!error.localizedFailureReason().isEmpty());
    }

    void defaultCanvasSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSizeF>("expected");
        // The fallback size is asked of the core itself, so the table does not repeat a number
        // that may change there.
        const QSizeF coreDefault
            = ECDocument::configuredDocumentWithEmptyObjectsContainer()->primaryObjectsContainer()->size();
        // One side that is too small discards both: 16 by 500 does not become a canvas 500 high
        // but falls back to the core's own size. The next row shows that 17 is already accepted.
        QTest::newRow("16 wide is too small") << 16 << 500 << coreDefault;
        QTest::newRow("17 by 17") << 17 << 17 << QSizeF(17, 17);
        QTest::newRow("wide") << 1200 << 300 << QSizeF(1200, 300);
    }
    void defaultCanvasSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSizeF, expected);
        AppTestEnvironment env;
        // The preferences are stored before the document is constructed, because the constructor
        // is where a new document takes its canvas size.
        env.defaults()->setValue(QStringLiteral("DefaultCanvasWidth"), width);
        env.defaults()->setValue(QStringLiteral("DefaultCanvasHeight"), height);
        MyDocument document;
        QCOMPARE(document.document()->primaryObjectsContainer()->size(), expected);
        QCOMPARE(document.document()->undoManager(), document.undoStack());
        // Applying the preferred size must not count as an edit, or each new document would ask to
        // be saved when closed untouched.
        QVERIFY(!document.isDocumentEdited());
        QCOMPARE(document.undoStack()->count(), 0);
    }

    void undoStackIsSharedWithTheCore()
    {
        AppTestEnvironment env;
        MyDocument document;
        QVERIFY(!document.isDocumentEdited());
        addStar(document.document());
        // Only a lower limit is asked for: the point is that an edit made through the core appears
        // on the document's own stack.
        QVERIFY(document.undoStack()->count() >= 1);
        QVERIFY(document.isDocumentEdited());
        // Undoes whatever number of steps the edit produced. Ending up clean and empty shows that
        // the stack held the whole change.
        while (document.undoStack()->canUndo())
            document.undoStack()->undo();
        QVERIFY(!document.isDocumentEdited());
        QCOMPARE(document.document()->primaryObjectsContainer()->objectsCount(), 0);
    }

    // Undoing or redoing to the state last saved (or opened) makes the document clean again
    // and leaving it makes it edited, across saves, autosaves and grouped steps: the title
    // drops its mark and closing asks nothing.
    void undoBackToTheSavedStateIsClean_data()
    {
        QTest::addColumn<QStringList>("steps"); // action=edited afterwards
        // Two deletions need two undos. After the first undo one deletion still remains, so the
        // document stays edited.
        QTest::newRow("delete two, undo both") << QStringList { "delete=1", "delete=1", "undo=1", "undo=0" };
        QTest::newRow("redo away and undo back") << QStringList { "delete=1", "undo=0", "redo=1", "undo=0", "redo=1" };
        // Saving moves the clean state to one deletion. Undoing the second deletion is clean,
        // undoing the first goes before the save and is edited, and redoing passes through clean
        // to edited again.
        QTest::newRow("saved between") << QStringList { "delete=1", "save=0", "delete=1", "undo=0",
                                                        "undo=1",   "redo=0", "redo=1" };
        // An autosave does not move the clean state, since the user's file is unchanged. Undoing
        // back to the autosaved contents is still edited; only the second undo reaches the file's
        // state.
        QTest::newRow("autosaved between")
            << QStringList { "delete=1", "autosave=1", "delete=1", "undo=1", "undo=0", "redo=1" };
        QTest::newRow("grouped step") << QStringList { "ungroup=1", "undo=0", "redo=1", "undo=0" };
        // The save happens in the middle of the stack, with one deletion applied and one still to
        // redo. Undo and redo must both leave that clean state, and coming back from either side
        // must restore it.
        QTest::newRow("saved after an undo")
            << QStringList { "delete=1", "delete=1", "undo=1", "save=0", "undo=1", "redo=0", "redo=1", "undo=0" };
    }

    void undoBackToTheSavedStateIsClean()
    {
        QFETCH(QStringList, steps);
        AppTestEnvironment env;
        // The steps save the document, so they work on a copy and leave the fixture alone.
        QFile::copy(QStringLiteral(EMBLARA_FIXTURES_DIR "/harbor-bakery.emblara"),
                    env.path(QStringLiteral("badge.emblara")));
        // Copying a file also copies its permissions. If the fixture is read-only, the save steps
        // would fail without this.
        QFile(env.path(QStringLiteral("badge.emblara")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        MyDocument* document = openDocument(env, QStringLiteral("badge.emblara"));
        QVERIFY(document);
        // The steps run through the window's responder chain and the canvas selection, as a user's
        // commands do, so a real window is needed.
        document->makeWindowControllers();
        document->showWindows();
        QVERIFY(QTest::qWaitForWindowExposed(document->mainWindow()));
        // Work queued while the window was opening finishes before the first check; it must not
        // have marked the document edited.
        QCoreApplication::processEvents();
        QVERIFY(!document->isDocumentEdited());
        ResponderChain* chain = document->mainWindow()->responderChain();
        ECDocumentCanvasView* canvas = document->documentCanvasView();
        ECObjectsContainer* board = document->document()->primaryObjectsContainer();
        for (const QString& step : std::as_const(steps)) {
            // Splits a step at the equals sign: "undo=1" performs undo and then expects an edited
            // document.
            const QString action = step.section(QLatin1Char('='), 0, 0);
            const bool edited = step.section(QLatin1Char('='), 1) == QLatin1String("1");
            Error error;
            if (action == QLatin1String("delete")) {
                // The list is read afresh for each deletion because earlier steps changed it. The
                // last entry may lie inside a group, so this also covers deleting a nested object.
                const QList<ECBaseObject*> all = board->allObjectsIncludingSubObjects();
                canvas->setSelectedObjects({ all.last() });
                QVERIFY(chain->perform(action));
            } else if (action == QLatin1String("ungroup")) {
                // Relies on the fixture's first top-level object being a group that can be
                // ungrouped.
                canvas->setSelectedObjects({ board->objects().first() });
                QVERIFY(chain->perform(action));
            } else if (action == QLatin1String("undo") || action == QLatin1String("redo")) {
                QVERIFY2(chain->perform(action), qPrintable(step));
            } else if (action == QLatin1String("save")) {
                QVERIFY(
                    document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error));
            } else if (action == QLatin1String("autosave")) {
                QVERIFY2(document->autosave(&error), qPrintable(error.localizedDescription()));
            }
            // As after the user's event: the event's group closes, views catch up.
            QTest::qWait(20);
            // The message names the whole sequence and the step reached, because the data row
            // alone would not tell which step in the loop failed.
            QVERIFY2(document->isDocumentEdited() == edited,
                     qPrintable(steps.join(QLatin1Char(' ')) + QStringLiteral(" at ") + step));
            // The window's own mark is a separate state, so it has to be compared along with the
            // document's.
            QCOMPARE(document->mainWindow()->isWindowModified(), edited);
        }
        // Closing an edited document would put up a question, so rows that end edited stop here.
        if (document->isDocumentEdited())
            return;
        // Clean: closing (and so quitting) asks nothing.
        bool mayClose = false;
        // The answer must come within the call. The flag starts as false, so a handler that is put
        // off or never called fails the check.
        document->canCloseDocument([&](bool may) { mayClose = may; });
        QVERIFY(mayClose);
        QVERIFY(!document->saveChangesQuestion());
    }

    void printSettingsRoundTrip()
    {
        AppTestEnvironment env;
        const QVariantMap custom { { QStringLiteral("PaperName"), QStringLiteral("A3") },
                                   { QStringLiteral("Orientation"), 1 } };
        {
            // The first document lives only in this block, so what is read afterwards must come
            // from the file.
            MyDocument document;
            // A new document starts with the application's page set-up until it is given its own.
            QCOMPARE(document.printInfo(), MyDocument::sharedPrintInfo());
            addStar(document.document());
            document.setPrintInfo(custom);
            Error error;
            // The file is new, so this saves under a new address; afterwards the set-up and the
            // star both count as saved.
            QVERIFY(document.saveToUrl(env.url(QStringLiteral("printed.emblara")),
                                       MyDocumentController::nativeDocumentType, Document::SaveAsOperation, &error));
            QVERIFY(!document.isDocumentEdited());
        }
        MyDocument* reopened = openDocument(env, QStringLiteral("printed.emblara"));
        QVERIFY(reopened);
        // The whole map is compared, so the number 1 has to come back as a value equal to it,
        // along with the text.
        QCOMPARE(reopened->printInfo(), custom);
        QCOMPARE(reopened->document()->primaryObjectsContainer()->objectsCount(), 1);
        // Applying the stored page set-up while reading must not look like an edit by the user.
        QVERIFY(!reopened->isDocumentEdited());

        // A file without page set-up gets the application's.
        AppTestEnvironment::writeFile(env.path(QStringLiteral("plain.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        MyDocument* plain = openDocument(env, QStringLiteral("plain.emblara"));
        QVERIFY(plain);
        QCOMPARE(plain->printInfo(), MyDocument::sharedPrintInfo());
    }

    void failedSaveLeavesTheFileAlone()
    {
        AppTestEnvironment env;
        const QByteArray original = AppTestEnvironment::starDocumentBytes();
        AppTestEnvironment::writeFile(env.path(QStringLiteral("keep.emblara")), original);
        MyDocument* document = openDocument(env, QStringLiteral("keep.emblara"));
        QVERIFY(document);
        addStar(document->document());
        // Both the file and its folder are locked. A save that writes a temporary file and renames
        // it needs only the folder to be writable, so locking the file alone might not stop it.
        QFile(env.path(QStringLiteral("keep.emblara"))).setPermissions(QFileDevice::ReadOwner);
        QDir dir(env.path(QString()));
        QFile(env.path(QString())).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Error error;
        const bool saved
            = document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error);
        // Write access to the folder returns before any check can end the test, since the
        // temporary folder could not be cleared away otherwise.
        QFile(env.path(QString()))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // An administrator account can write regardless of these permission bits. The failure
        // cannot be produced then, so the test is skipped.
        if (saved)
            QSKIP("The file system lets this user write anyway");
        QVERIFY(!error.isNull());
        // The file must match byte for byte: a failed save may not leave it shortened or half
        // written.
        QCOMPARE(AppTestEnvironment::readFile(env.path(QStringLiteral("keep.emblara"))), original);
        // The star is still unsaved, so the document stays edited and the user can try again
        // elsewhere.
        QVERIFY(document->isDocumentEdited());
    }

    void autosaveReopensWithTheEditAndRevertRestoresTheFile()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("auto.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        MyDocument* document = openDocument(env, QStringLiteral("auto.emblara"));
        QVERIFY(document);
        QVERIFY(document->autosavesInPlace());
        addStar(document->document());
        Error error;
        QVERIFY2(document->autosave(&error), qPrintable(error.localizedDescription()));
        // The autosaved copy has an address of its own, apart from the document's file, which
        // revert reads further down.
        const QString copy = document->autosavedContentsFileUrl().toLocalFile();
        QVERIFY(QFileInfo::exists(copy));

        // The next run finds the copy and reopens it, edited, at the file's place.
        {
            // A second controller stands for the next start of the program and finds the copy
            // without help from the first.
            MyDocumentController second;
            const QList<Document*> reopened = second.reopenAutosavedDocuments(false);
            QCOMPARE(reopened.size(), 1);
            auto* again = qobject_cast<MyDocument*>(reopened.first());
            QVERIFY(again);
            // One star comes from the file and one from the unsaved edit, so two objects show that
            // the copy was read and not the file.
            QCOMPARE(again->document()->primaryObjectsContainer()->objectsCount(), 2);
            QCOMPARE(again->fileUrl(), env.url(QStringLiteral("auto.emblara")));
            QVERIFY(again->isDocumentEdited());
            // The environment's controller is made the shared one again before the second
            // controller is destroyed at the end of this block; the rest of the test works with
            // the first.
            DocumentController::setSharedDocumentController(env.controller());
        }

        // Revert reads the file on disk and forgets the edit.
        QVERIFY(document->revertToSaved(&error));
        QCOMPARE(document->document()->primaryObjectsContainer()->objectsCount(), 1);
        QVERIFY(!document->isDocumentEdited());
        // Reverting may bring in a new core document, so its link to the stack is checked again.
        QCOMPARE(document->document()->undoManager(), document->undoStack());
        QCOMPARE(document->undoStack()->count(), 0);
    }

    void svgOpensAsAnUntitledDocument_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<int>("objects"); // -1: refused
        // Two shapes must give two objects; were they wrapped in a group, the count would be 1.
        QTest::newRow("two shapes") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                                                  "<rect x='10' y='10' width='80' height='40' fill='#c03020'/>"
                                                  "<circle cx='150' cy='50' r='30' fill='blue'/></svg>")
                                    << 2;
        QTest::newRow("not svg") << QByteArray("this is no drawing <<<") << -1;
    }
    void svgOpensAsAnUntitledDocument()
    {
        QFETCH(QByteArray, svg);
        QFETCH(int, objects);
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("drawing.SVG")), svg);
        Error error;
        Document* document = env.controller()->makeDocumentWithContentsOfUrl(
            env.url(QStringLiteral("drawing.SVG")), MyDocumentController::svgDocumentType, &error);
        // A refused file yields no document, and the error keeps the importer's own domain instead
        // of being replaced by a general one.
        if (objects < 0) {
            QVERIFY(!document);
            QVERIFY(!error.isNull());
            QCOMPARE(error.domain(), ECSVGImporter::errorDomain);
            return;
        }
        QVERIFY2(document, qPrintable(error.localizedDescription()));
        env.controller()->addDocument(document);
        auto* opened = qobject_cast<MyDocument*>(document);
        // The event loop turns before the user can reach Edit: nothing of the import may be
        // left to undo then.
        QTest::qWait(0);
        QCOMPARE(opened->document()->primaryObjectsContainer()->objectsCount(), objects);
        // The canvas takes its size from the width and height of the SVG, not from the preferred
        // size for new documents.
        QCOMPARE(opened->document()->primaryObjectsContainer()->size(), QSizeF(200, 100));
        QVERIFY(!ECUndo::canUndo(opened->undoStack()));
        QVERIFY(opened->fileUrl().isEmpty());
        // The type changes to the native one and the address stays empty, so a later save cannot
        // write native data over the SVG file.
        QCOMPARE(opened->fileType(), MyDocumentController::nativeDocumentTypeName);
        QCOMPARE(opened->undoStack()->count(), 0);
        QVERIFY(!opened->isDocumentEdited());
        QCOMPARE(opened->document()->undoManager(), opened->undoStack());
        // Edits after the import are undoable and mark the document edited.
        addStar(opened->document());
        // Exactly one step: the import has left nothing on the stack that could join the first
        // edit.
        QCOMPARE(opened->undoStack()->count(), 1);
        QVERIFY(opened->isDocumentEdited());
    }

    // An SVG opened as a document brings the pictures beside it in as Import does; links
    // that lead out of its folder stay refused.
    void svgOpenedAsADocumentReadsPicturesBesideIt_data()
    {
        QTest::addColumn<QString>("href"); // OUTSIDE: the absolute path of a picture outside
        QTest::addColumn<bool>("placed");
        QTest::newRow("beside it") << "dot.png" << true;
        QTest::newRow("in a folder below") << "pictures/dot.png" << true;
        QTest::newRow("up a folder") << "../outside.png" << false;
        QTest::newRow("absolute path outside") << "OUTSIDE" << false;
        // By its name this file lies in the drawing's folder. Only following the link reveals that
        // its contents lie outside.
        QTest::newRow("link to a file outside") << "linked.png" << false;
    }
    void svgOpenedAsADocumentReadsPicturesBesideIt()
    {
        QFETCH(QString, href);
        QFETCH(bool, placed);
        AppTestEnvironment env;
        QImage dot(4, 4, QImage::Format_ARGB32);
        dot.fill(Qt::blue);
        // Creates the drawing folder on the way to the folder below it.
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("drawing/pictures"))));
        QVERIFY(dot.save(env.path(QStringLiteral("drawing/dot.png"))));
        QVERIFY(dot.save(env.path(QStringLiteral("drawing/pictures/dot.png"))));
        // The outside picture exists and can be read, so a missing picture in the result means a
        // refusal and not a file that was not found.
        QVERIFY(dot.save(env.path(QStringLiteral("outside.png"))));
        QVERIFY(QFile::link(env.path(QStringLiteral("outside.png")), env.path(QStringLiteral("drawing/linked.png"))));
        // The temporary folder is known only while the test runs, so the table holds a marker that
        // is replaced here.
        if (href == QLatin1String("OUTSIDE"))
            href = env.path(QStringLiteral("outside.png"));
        // The red rectangle is there in each case, so the drawing has something to open with even
        // when its picture is refused.
        AppTestEnvironment::writeFile(
            env.path(QStringLiteral("drawing/logo.svg")),
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200' "
            "height='100'>"
            "<rect width='50' height='50' fill='red'/><image x='100' y='10' width='40' height='40' xlink:href='"
                + href.toUtf8() + "'/></svg>");
        Error error;
        Document* document = env.controller()->makeDocumentWithContentsOfUrl(
            env.url(QStringLiteral("drawing/logo.svg")), MyDocumentController::svgDocumentType, &error);
        QVERIFY2(document, qPrintable(error.localizedDescription()));
        env.controller()->addDocument(document);
        ECObjectsContainer* container = qobject_cast<MyDocument*>(document)->document()->primaryObjectsContainer();
        QList<ECImageObject*> images;
        // Searches nested objects as well, so a picture placed inside a group would still be
        // found.
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects())
            if (auto* image = qobject_cast<ECImageObject*>(object))
                images << image;
        QCOMPARE(images.size(), placed ? 1 : 0);
        if (placed) {
            // The picture keeps its own 4 by 4 pixels although the drawing shows it at 40 by 40.
            // The blue pixel then proves that the right contents were read.
            QCOMPARE(images.first()->imageRef().size(), QSize(4, 4));
            QCOMPARE(images.first()->imageRef().pixelColor(1, 1), QColor(Qt::blue));
        }
        // Rectangle and picture make 2. A refused picture leaves only the rectangle, with no empty
        // object in its place.
        QCOMPARE(container->objectsCount(), placed ? 2 : 1);
    }

    // The warning about pictures left out comes up over the new window and takes the keys:
    // Escape closes it, as it closes every message.
    void importWarningTakesTheKeys()
    {
        AppTestEnvironment env;
        QImage dot(4, 4, QImage::Format_ARGB32);
        dot.fill(Qt::blue);
        QVERIFY(dot.save(env.path(QStringLiteral("outside.png"))));
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("drawing"))));
        // The link leads up out of the drawing's folder, so the picture is left out and there is
        // something to warn about.
        AppTestEnvironment::writeFile(env.path(QStringLiteral("drawing/logo.svg")),
                                      "<svg xmlns='http://www.w3.org/2000/svg' "
                                      "xmlns:xlink='http://www.w3.org/1999/xlink' width='200' height='100'>"
                                      "<rect width='50' height='50' fill='red'/><image width='40' height='40' "
                                      "xlink:href='../outside.png'/></svg>");
        Error error;
        Document* document = env.controller()->makeDocumentWithContentsOfUrl(
            env.url(QStringLiteral("drawing/logo.svg")), MyDocumentController::svgDocumentType, &error);
        QVERIFY2(document, qPrintable(error.localizedDescription()));
        env.controller()->addDocument(document);
        auto* opened = qobject_cast<MyDocument*>(document);
        // The warning is looked up as a child of the main window, so the window has to exist
        // first.
        opened->makeWindowControllers();
        opened->showWindows();
        QVERIFY(QTest::qWaitForWindowExposed(opened->mainWindow()));
        // Guarded, because the box may be deleted once it closes and the last check still looks at
        // it.
        QPointer<QMessageBox> box;
        // The assignment is part of the condition on purpose: each try searches again and keeps
        // what it finds. The extra parentheses mark it as intended.
        QTRY_VERIFY((box = opened->mainWindow()->findChild<QMessageBox*>(QStringLiteral("importWarning"))));
        // On X the new document window is activated after the box has shown.
        opened->mainWindow()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(opened->mainWindow()));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(box.data()));
        // Sends the key to the widget that has the focus, as the window system would, and to the
        // box only if none has it. Sending it to the box at once would not show that it takes the
        // keys.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box.data(), Qt::Key_Escape);
        // A deleted box and a hidden one both count as closed.
        QTRY_VERIFY(!box || !box->isVisible());
    }

    // The sample logos shipped in the resource folder open as ordinary, unedited documents.
    void shippedSamplesOpen()
    {
        // The path starts from the folder of the test program, so the resources must lie in the
        // share folder next to that folder.
        const QDir samples(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/emblara/SamplesEmblara"));
        const QStringList names = samples.entryList({ QStringLiteral("*.emblara") }, QDir::Files);
        // Without this a missing or empty folder would pass, because the loop below would run no
        // checks at all.
        QVERIFY2(names.size() >= 8, qPrintable(samples.path()));
        AppTestEnvironment env;
        for (const QString& name : names) {
            Error error;
            Document* document = env.controller()->makeDocumentWithContentsOfUrl(
                QUrl::fromLocalFile(samples.filePath(name)), MyDocumentController::nativeDocumentType, &error);
            QVERIFY2(document, qPrintable(name + QStringLiteral(": ") + error.localizedDescription()));
            env.controller()->addDocument(document);
            auto* opened = qobject_cast<MyDocument*>(document);
            // Guards against a sample that reads without error but comes out nearly empty.
            QVERIFY2(opened->document()->primaryObjectsContainer()->objectsCount() >= 4, qPrintable(name));
            QVERIFY(!opened->isDocumentEdited());
            QCOMPARE(opened->undoStack()->count(), 0);
        }
    }

    void windowShowsTheDocumentWithTheMenuBar()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("shown.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        MyDocument* document = openDocument(env, QStringLiteral("shown.emblara"));
        QVERIFY(document);
        document->makeWindowControllers();
        document->showWindows();
        MainWindow* window = document->mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->documentHasFullyLoadedAndConfiguredMainWindow());
        QCOMPARE(window->document(), document->document());
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("shown.emblara")));

        // The menu commands reach the document through the chain.
        ResponderChain* chain = window->responderChain();
        // Saving belongs to the document and the preferences to the controller, so the window's
        // chain has to reach beyond the window to both.
        QCOMPARE(chain->targetForAction(QStringLiteral("saveDocument")), document);
        QCOMPARE(chain->targetForAction(QStringLiteral("openPreferenceWindow")), env.controller());
        // A freshly opened document has nothing to undo, so the command must be refused until the
        // first star is added.
        QVERIFY(!chain->validateActionNamed(QStringLiteral("undo")));
        addStar(document->document());
        QVERIFY(chain->validateActionNamed(QStringLiteral("undo")));
        // Undo also takes back a change whose event group is still open.
        addStar(document->document());
        // This star is added without closing its group, unlike those from addStar. With the one in
        // the file there are now four.
        auto* extra = new ECStarObject(document->document()->primaryObjectsContainer());
        document->document()->primaryObjectsContainer()->addNewlyCreatedObject(extra);
        // The first undo has to close the open group and take back only the last star, from 4 to
        // 3. The two further undos go to 2 and then to the 1 from the file.
        QVERIFY(chain->perform(QStringLiteral("undo")));
        QCOMPARE(document->document()->primaryObjectsContainer()->objectsCount(), 3);
        QVERIFY(chain->perform(QStringLiteral("undo")));
        QVERIFY(chain->perform(QStringLiteral("undo")));
        QCOMPARE(document->document()->primaryObjectsContainer()->objectsCount(), 1);

        // The star is drawn in the middle of the artboard.
        window->canvasView()->resize(400, 300);
        window->canvasView()->canvasZoomSizeToFit();
        // Taken after resizing and zooming, because both change where the artboard lies in the
        // view.
        const QRectF board = window->canvasView()->convertRectFromDocumentToView(
            document->document()->primaryObjectsContainer()->rectInDocument());
        // Compares two pixels of the drawn view, the artboard's centre and a point 3 units inside
        // its corner. Rectangles are in view units and the image in device pixels, hence the
        // factor: at a ratio of 2, the point (200, 150) is pixel (400, 300).
        const auto centreDiffersFromCorner = [&] {
            const QImage shot = window->canvasView()->grab().toImage();
            const QColor centre = shot.pixelColor((board.center() * shot.devicePixelRatio()).toPoint());
            const QColor corner
                = shot.pixelColor(((board.topLeft() + QPointF(3, 3)) * shot.devicePixelRatio()).toPoint());
            return centre != corner;
        };
        // Drawing may finish later than the zoom, so the view is grabbed anew until the star
        // shows.
        QTRY_VERIFY(centreDiffersFromCorner());
    }

    // The window frame stored for a file is used only while it lies on a present screen.
    void storedFrameMustLieOnAScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("used");
        // The rows are built from the actual screen, so they hold on a display of any size or
        // position.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("on the screen") << QRect(screen.x() + 20, screen.y() + 30, 900, 650) << true;
        // The right edge of a QRect is its last pixel, one less than left plus width. On a screen
        // from 0 to 1919 this frame starts at 1800 and leaves 120 columns visible; the next row
        // starts at 1860 and leaves 60.
        QTest::newRow("mostly off, 120 points on") << QRect(screen.right() - 119, screen.y() + 10, 900, 650) << true;
        QTest::newRow("only 60 points on") << QRect(screen.right() - 59, screen.y() + 10, 900, 650) << false;
        QTest::newRow("on a screen that is gone") << QRect(screen.right() + 500, screen.y() + 10, 900, 650) << false;
        QTest::newRow("far above") << QRect(screen.x() + 10, screen.y() - 5000, 900, 650) << false;
    }
    void storedFrameMustLieOnAScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, used);
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("placed.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        // Stored before the file is opened, since the frame is needed when the window is set up.
        // The key depends on the file name, so it must match the file written above.
        env.defaults()->setValue(MainWindow::positionsKeyForFileName(QStringLiteral("placed.emblara")),
                                 stringFromRect(QRectF(stored)));
        Document* opened = nullptr;
        env.controller()->openDocumentWithContentsOfUrl(
            env.url(QStringLiteral("placed.emblara")), true,
            [&](Document* document, bool, const Error&) { opened = document; });
        auto* document = qobject_cast<MyDocument*>(opened);
        QVERIFY(document);
        MainWindow* window = document->mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (used) {
            // A usable frame is restored exactly, even where most of it lies beyond the screen's
            // edge.
            QCOMPARE(window->geometry(), stored);
        } else {
            QVERIFY(window->geometry() != stored);
            // The intersection is the part the user can see. At least 100 by 100 of it must
            // remain, so that the window can still be reached.
            const QRect shared = window->geometry() & QGuiApplication::primaryScreen()->geometry();
            QVERIFY2(shared.width() >= 100 && shared.height() >= 100,
                     qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));
        }
        document->close();
    }

    // Help ▸ Contact Support leads to the address the settings name, and is hidden without one.
    void supportCommandFollowsTheSetting()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("help.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        MyDocument* document = openDocument(env, QStringLiteral("help.emblara"));
        QVERIFY(document);
        document->makeWindowControllers();
        document->showWindows();
        MainWindow* window = document->mainWindow();
        QVERIFY(window);
        QAction* item = window->responderChain()->action(QStringLiteral("contactSupport"));
        QVERIFY(item);
        QMenu* help = nullptr;
        // The menu is found through the command it contains, so the test does not depend on its
        // translated title.
        for (QAction* top : window->menuBar()->actions()) {
            if (top->menu() && top->menu()->actions().contains(item))
                help = top->menu();
        }
        QVERIFY(help);
        UrlCatcher catcher;
        // Registered for the whole process, so each https address opened from here on goes to the
        // catcher and no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");

        // The command's state is brought up to date when its menu is about to open. Emitting the
        // signal by hand does that without showing the menu.
        emit help->aboutToShow();
        QVERIFY(!item->isVisible());
        // Without an address the command may be refused or may do nothing; either is accepted as
        // long as no address is opened.
        QVERIFY(!window->responderChain()->perform(QStringLiteral("contactSupport")) || catcher.opened.isEmpty());
        QVERIFY(catcher.opened.isEmpty());

        env.defaults()->setValue(MyDocumentController::supportAddressKey,
                                 QStringLiteral("https://help.example.net/emblara"));
        emit help->aboutToShow();
        QVERIFY(item->isVisible() && item->isEnabled());
        item->trigger();
        // Comparing the whole list shows that the address was opened once and that nothing was
        // opened earlier.
        QCOMPARE(catcher.opened, QList<QUrl> { QUrl(QStringLiteral("https://help.example.net/emblara")) });

        // Text that is no address counts as none.
        env.defaults()->setValue(MyDocumentController::supportAddressKey, QStringLiteral("not an address"));
        emit help->aboutToShow();
        QVERIFY(!item->isVisible());
        // The handler is withdrawn while the catcher still exists; it is a local object and must
        // not be called after this test.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        document->close();
    }

    void embeddedDocuments()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("Host.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        MyDocument* embedder = openDocument(env, QStringLiteral("Host.emblara"));
        QVERIFY(embedder);
        // The test owns the inner document and the window only shows it, which the last check
        // relies on.
        std::unique_ptr<ECDocument> inner(ECDocument::configuredDocumentWithEmptyObjectsContainer());

        MyDocument* opened = MyEmbeddedDocument::openEmbeddedDocumentForEmbedderDocument(embedder, inner.get());
        auto* embedded = qobject_cast<MyEmbeddedDocument*>(opened);
        QVERIFY(embedded);
        // Opening the same inner document again must return the window already there. The
        // controller therefore lists two documents, host and embedded, and not three.
        QCOMPARE(MyEmbeddedDocument::openEmbeddedDocumentForEmbedderDocument(embedder, inner.get()), opened);
        QCOMPARE(env.controller()->documents().size(), 2);
        QCOMPARE(embedded->displayName(), QStringLiteral("Embedded Document in Host.emblara"));
        // An embedded document has no file of its own to autosave; its contents are kept through
        // the embedder.
        QVERIFY(!embedded->autosavesInPlace());

        ResponderChain* chain = embedded->mainWindow()->responderChain();
        // Saving and reverting need a file, so these commands are off in the embedded window,
        // while closing it stays possible.
        for (const char* refused : { "saveDocument", "saveDocumentAs", "revertDocumentToSaved" })
            QVERIFY2(!chain->validateActionNamed(QString::fromLatin1(refused)), refused);
        QVERIFY(chain->validateActionNamed(QStringLiteral("performClose")));

        // Edits in the embedded window mark the embedder, never the embedded document.
        QVERIFY(!embedder->isDocumentEdited());
        // The inner document is edited directly, yet the change has to reach the embedder, whose
        // file will hold it.
        addStar(inner.get());
        QVERIFY(!embedded->isDocumentEdited());
        QVERIFY(embedder->isDocumentEdited());

        QPointer<MyEmbeddedDocument> guard(embedded);
        embedded->close();
        QTRY_VERIFY(guard.isNull());
        // Closing the window leaves the inner document alive with the star added to it, so the
        // edit is not lost.
        QCOMPARE(inner->primaryObjectsContainer()->objectsCount(), 1);
    }
};

// Runs the tests of this file as a program of its own. The moc output included below also serves
// the address catcher, which needs it for its slot.
QTEST_MAIN(TestMyDocument)
#include "tst_mydocument.moc"
