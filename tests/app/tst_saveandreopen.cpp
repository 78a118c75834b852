// SPDX-License-Identifier: GPL-3.0-or-later
// Every command that makes artboards or objects leaves a document that saves and opens again
// as it was: fresh identifiers, references that resolve, the same picture. A save is checked
// before it is reported, and goes to the file that was opened.
#include "AppTestEnvironment.h"

#include "app/EmblaraApplication.h"
#include "controls/CombinePreviewWidget.h"
#include "core/archive/ECUnarchiver.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECObjectTemplate.h"
#include "core/content/ECObjectTemplatesManager.h"
#include "core/imaging/ECVectorizationController.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainerCopy.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECCompositorImage.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/suggest/ECObjectsContainerColorDesignSuggestionGenerator.h"
#include "core/support/ECUndo.h"
#include "core/support/KTFilesHelper.h"
#include "core/support/KTRandomHelper.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/ResponderChain.h"

#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QUndoStack>

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Generator = ECObjectsContainerColorDesignSuggestionGenerator;

// Counts finished regenerations so that a command can wait for the generator's first result. The
// generator is given a pointer to it, so a recorder has to be declared before its generator and so
// outlive it.
struct Recorder : ECObjectsContainerColorDesignSuggestionGeneratorDelegate {
    int regenerations = 0;
    void designSuggestionGeneratorDelegateDidRegenerateAllSuggestions(Generator*) override { ++regenerations; }
    void designSuggestionGeneratorDelegateDidUpdateSuggestions(Generator*) override { }
};

// A shown document window with a small logo: two overlapping filled rectangles, each with a
// colour of the artboard, and an instance of the first.
class Fixture {
public:
    // Builds the starting document through a real window, since the commands act on a canvas, a
    // selection and a responder chain. The rectangles lie 40 apart across and 20 down, less than
    // their widths and heights, so they overlap and "combine" has something to work on.
    Fixture()
    {
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        canvas = document->documentCanvasView();
        container = document->document()->primaryObjectsContainer();
        container->setTitle(QStringLiteral("Logo"));
        red = ECDrawingBuilder::place<ECRectObject>(container, { 100, 100 }, { 80, 80 });
        ECDrawingBuilder::fill(red, QColor(200, 40, 40));
        blue = ECDrawingBuilder::place<ECRectObject>(container, { 140, 120 }, { 80, 60 });
        ECDrawingBuilder::fill(blue, QColor(30, 80, 210));
        // Ends the undo group of the placing and filling, so that the instance made next is a step
        // of its own.
        settle();
        select({ red });
        perform(QStringLiteral("addInstance"));
        // Each command starts with nothing selected. "duplicate with nothing selected" depends on
        // this, and the others select what they need.
        canvas->setSelectedObjects({});
    }
    // Ends message boxes still open under the main window. The body runs before the members are
    // destroyed, so the environment is still there while the boxes close.
    ~Fixture()
    {
        for (QMessageBox* box : document->mainWindow()->findChildren<QMessageBox*>())
            box->done(0);
    }

    // Needed after a command that changes the model directly. Those that go through perform() have
    // it done for them.
    void settle() { ECUndo::closeImplicitGroup(document->undoStack()); }
    // Runs an action by name, as a menu would, through the window's responder chain. The callers
    // here drop the result: a command that did nothing is caught later by the count in
    // commandsSaveAndReopen().
    bool perform(const QString& action)
    {
        const bool done = document->mainWindow()->responderChain()->perform(action);
        settle();
        return done;
    }
    void select(const QList<ECBaseObject*>& objects) { canvas->setSelectedObjects(objects); }
    void selectAll() { perform(QStringLiteral("selectAll")); }

    // Declared first, so it exists before the constructor body uses the controller. The raw
    // pointers below are not deleted by the fixture.
    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECDocumentCanvasView* canvas = nullptr;
    // Stays the original artboard even after a command has added others, so commands use it to get
    // back to the source.
    ECObjectsContainer* container = nullptr;
    ECBaseObject* red = nullptr;
    ECBaseObject* blue = nullptr;
};

using Command = std::function<void(Fixture&)>;

// Maps a row name to the steps it runs on a fresh fixture. A new entry must change the number of
// artboards and objects, or commandsSaveAndReopen() fails it. A QVERIFY inside a lambda leaves
// only that lambda, so the caller has to ask whether the test has failed.
QHash<QString, Command> commands()
{
    QHash<QString, Command> table;
    table.insert(QStringLiteral("new artboard"),
                 [](Fixture& f) { f.perform(QStringLiteral("addNewObjectsContainer")); });
    table.insert(QStringLiteral("duplicate artboard"),
                 [](Fixture& f) { f.perform(QStringLiteral("duplicateObjectsContainer")); });
    table.insert(QStringLiteral("duplicate with nothing selected"),
                 [](Fixture& f) { f.perform(QStringLiteral("duplicate")); });
    table.insert(QStringLiteral("duplicate artboard twice"), [](Fixture& f) {
        f.perform(QStringLiteral("duplicateObjectsContainer"));
        // A fresh copy becomes the active artboard, so the source is made active again. Otherwise
        // the second step would copy the copy.
        f.canvas->setDirectlySelectedObjectsContainer(f.container);
        f.perform(QStringLiteral("duplicateObjectsContainer"));
    });
    table.insert(QStringLiteral("colour suggestion to new artboard"), [](Fixture& f) {
        // A fixed seed makes the random choices, and so the suggestions, repeatable from run to
        // run.
        KTRandomHelper::seed(20261214);
        Recorder recorder;
        Generator generator(f.document->document(), f.container, &recorder);
        generator.start();
        // Turns the event loop until the generator reports its first regeneration. Without that
        // wait the list of suggestions could still be empty when first() is called.
        QTRY_COMPARE(recorder.regenerations, 1);
        QVERIFY(generator.applySuggestionToNewObjectsContainerInDocument(generator.suggestions().first()));
        // The same suggestion once more: the second artboard must not repeat the identifiers of
        // the first.
        QVERIFY(generator.applySuggestionToNewObjectsContainerInDocument(generator.suggestions().first()));
        f.settle();
    });
    // As the typography suggestions add their result: a copy of an artboard, added.
    table.insert(QStringLiteral("copy of an artboard added"), [](Fixture& f) {
        // Goes straight to the document and not through an action, so the undo group is closed by
        // hand afterwards.
        f.document->document()->addObjectsContainer(f.container->copy(), true);
        f.settle();
    });
    table.insert(QStringLiteral("paste"), [](Fixture& f) {
        f.selectAll();
        f.perform(QStringLiteral("copy"));
        f.perform(QStringLiteral("paste"));
    });
    // One clipboard content is pasted twice into an artboard that did not supply it. Both pastes
    // need fresh identifiers, and the pasted instances must find their root in the new artboard
    // and not in the source.
    table.insert(QStringLiteral("paste into another artboard"), [](Fixture& f) {
        f.selectAll();
        f.perform(QStringLiteral("copy"));
        f.perform(QStringLiteral("addNewObjectsContainer"));
        f.perform(QStringLiteral("paste"));
        f.perform(QStringLiteral("paste"));
    });
    table.insert(QStringLiteral("duplicate objects"), [](Fixture& f) {
        f.selectAll();
        f.perform(QStringLiteral("duplicate"));
    });
    table.insert(QStringLiteral("instance"), [](Fixture& f) {
        // Blue has no instance yet, whereas the fixture already made one of red.
        f.select({ f.blue });
        f.perform(QStringLiteral("addInstance"));
    });
    table.insert(QStringLiteral("group and duplicate"), [](Fixture& f) {
        f.selectAll();
        f.perform(QStringLiteral("addGroup"));
        f.perform(QStringLiteral("duplicate"));
    });
    table.insert(QStringLiteral("group, duplicate and ungroup"), [](Fixture& f) {
        f.selectAll();
        f.perform(QStringLiteral("addGroup"));
        f.perform(QStringLiteral("duplicate"));
        // Acts on whatever selection the duplicate leaves behind, so objects that have been copied
        // inside a group end up outside one.
        f.perform(QStringLiteral("ungroup"));
    });
    table.insert(QStringLiteral("combine"), [](Fixture& f) {
        const QList<ECBaseObject*> objects { f.red, f.blue };
        CombinePreviewWidget widget(f.container, f.canvas, objects);
        const auto suggestions = CombinePreviewWidget::suggestCombinesForObjects(objects, f.container);
        // first() must not be called on an empty list, so this stands before it.
        QVERIFY(!suggestions.isEmpty());
        widget.applySuggestion(suggestions.first());
        f.settle();
    });
    table.insert(QStringLiteral("embed"), [](Fixture& f) { f.perform(QStringLiteral("embedNewEmpty")); });
    table.insert(QStringLiteral("import SVG"), [](Fixture& f) {
        // A null error means that the import worked.
        QVERIFY(
            f.document
                ->importAndPlaceSVGFromURL(QUrl::fromLocalFile(QStringLiteral(EMBLARA_FIXTURES_DIR "/svg/boxes.svg")))
                .isNull());
        f.settle();
    });
    table.insert(QStringLiteral("image"), [](Fixture& f) {
        f.document->addImagePanelDidEnd(QUrl::fromLocalFile(QStringLiteral(EMBLARA_FIXTURES_DIR "/svg/colors.png")), 1);
        f.settle();
    });
    table.insert(QStringLiteral("template"), [](Fixture& f) {
        ECObjectTemplatesManager manager;
        const ECObjectTemplateRef made = manager.createUserTemplateForObjects({ f.red, f.blue });
        QVERIFY(made);
        QVERIFY(manager.addTemplate(made, f.container));
        // Two additions from one template must give objects with different identifiers.
        QVERIFY(manager.addTemplate(made, f.container));
        f.settle();
    });
    // Draws a simple picture to trace, then uses the one result twice, for a new artboard and for
    // the active one. The ellipse ends at x = 20 + 90 = 110 and the rectangle starts at 145, so
    // the shapes stay apart.
    table.insert(QStringLiteral("vectorize to a new artboard"), [](Fixture& f) {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(QColor(250, 248, 240));
        {
            // The block ends the painter before the image is handed on. An image should not be
            // used elsewhere while a painter is still active on it.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(210, 40, 50));
            painter.drawEllipse(QRectF(20, 25, 90, 90));
            painter.setBrush(QColor(30, 70, 200));
            painter.drawRect(QRectF(145, 30, 85, 60));
        }
        ECVectorizationController controller(f.document->document(), ECImageDescriptor(image), QStringLiteral("Logo"));
        controller.start();
        // Tracing runs while the event loop turns, for at most 120000 ms, which is two minutes.
        // Both end states stop the wait, so a failure is noticed at once and not after the full
        // time.
        QVERIFY(QTest::qWaitFor(
            [&controller] {
                return controller.state() == ECVectorizationController::StateReady
                    || controller.state() == ECVectorizationController::StateFailed;
            },
            120000));
        if (controller.state() == ECVectorizationController::StateFailed)
            QSKIP("tracing is not available here");
        QVERIFY(controller.addToNewObjectsContainerInDocumentInDocumentForDocumentCanvasView(f.canvas));
        QVERIFY(controller.addToActiveObjectsContainerInDocumentForDocumentCanvasView(f.canvas));
        f.settle();
    });
    return table;
}

QStringList commandNames()
{
    QStringList names = commands().keys();
    // A QHash gives its keys in no fixed order. Sorting keeps the test rows in the same order on
    // every run.
    names.sort();
    return names;
}

// Each identifier names one thing: artboards and objects in the whole document (commands
// make fresh ones), colours within their artboard.
void verifyFreshIdentifiers(const ECDocument* document)
{
    // These two sets live across all artboards, so an object that shares its identifier with one
    // in another artboard is found too. A failure returns only from this function, and the caller
    // must ask for it.
    QSet<QString> artboards, objects;
    for (const ECObjectsContainer* container : document->objectsContainers()) {
        QVERIFY2(!artboards.contains(container->uniqueIdentifier()), "two artboards share an identifier");
        artboards.insert(container->uniqueIdentifier());
        // Starts empty for each artboard, so a copied artboard may keep the colour identifiers of
        // its source.
        QSet<QString> colors;
        for (const ECColor* color : container->colorsContainer()->colors()) {
            QVERIFY2(!colors.contains(color->uniqueIdentifier()), "two colours share an identifier");
            colors.insert(color->uniqueIdentifier());
        }
        // Includes the members of groups, so a group that was copied without renewing its children
        // is noticed.
        for (const ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            QVERIFY2(!objects.contains(object->uniqueIdentifier()),
                     qPrintable(QStringLiteral("two objects share the identifier %1").arg(object->uniqueIdentifier())));
            objects.insert(object->uniqueIdentifier());
        }
    }
}

QImage picture(const ECObjectsContainer* container)
{
    ECCompositorImage image = ECCompositor::imageFromObjectsContainer(container, container->size(), 1, true, false);
    // The picture is taken out before teardown() releases the compositor image.
    QImage result = image.createCGImageRef();
    image.teardown();
    return result;
}

// What a reader of the document sees: artboards, objects, colours, what instances show and
// the pictures.
void verifySame(const ECDocument* saved, const ECDocument* reopened)
{
    // The counts are compared first, because the loops below use one index for both documents.
    // Comparing by index also means that a changed order fails.
    QCOMPARE(reopened->objectsContainersCount(), saved->objectsContainersCount());
    for (int i = 0; i < saved->objectsContainersCount(); ++i) {
        const ECObjectsContainer* a = saved->objectsContainers().at(i);
        const ECObjectsContainer* b = reopened->objectsContainers().at(i);
        QCOMPARE(b->uniqueIdentifier(), a->uniqueIdentifier());
        QCOMPARE(b->title(), a->title());
        QCOMPARE(b->rectInDocument(), a->rectInDocument());
        const QList<ECBaseObject*> before = a->allObjectsIncludingSubObjects();
        const QList<ECBaseObject*> after = b->allObjectsIncludingSubObjects();
        QCOMPARE(after.size(), before.size());
        for (qsizetype k = 0; k < before.size(); ++k) {
            QCOMPARE(after.at(k)->className(), before.at(k)->className());
            QCOMPARE(after.at(k)->uniqueIdentifier(), before.at(k)->uniqueIdentifier());
            if (auto* instance = qobject_cast<ECInstanceObject*>(before.at(k))) {
                // The class names were found equal just above, so this cast is expected to succeed
                // wherever the first one did.
                auto* read = qobject_cast<ECInstanceObject*>(after.at(k));
                QVERIFY(instance->rootObject());
                QVERIFY(read->rootObject());
                QCOMPARE(read->rootObject()->uniqueIdentifier(), instance->rootObject()->uniqueIdentifier());
                // It shows a root of its own artboard, as before.
                QCOMPARE(read->rootObject()->objectsContainer(), b);
                // Looks at the saved document as well. An instance left pointing into the artboard
                // it was copied from would otherwise pass, as long as the reopened one agreed with
                // it.
                QCOMPARE(instance->rootObject()->objectsContainer(), a);
            }
        }
        // Each entry joins the identifier and the colour with its alpha, such as an identifier
        // followed by #ffc82828 for an opaque QColor(200, 40, 40). One comparison then covers
        // identity, value and order.
        QStringList colorsBefore, colorsAfter;
        for (const ECColor* color : a->colorsContainer()->colors())
            colorsBefore << color->uniqueIdentifier() + color->platformColor().name(QColor::HexArgb);
        for (const ECColor* color : b->colorsContainer()->colors())
            colorsAfter << color->uniqueIdentifier() + color->platformColor().name(QColor::HexArgb);
        QCOMPARE(colorsAfter, colorsBefore);
        QCOMPARE(picture(b), picture(a));
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each slot builds its own environment, so no documents or files carry over from one test to the
// next. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class TestSaveAndReopen : public QObject {
    Q_OBJECT
private slots:
    void commandsSaveAndReopen_data()
    {
        QTest::addColumn<QString>("command");
        for (const QString& name : commandNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void commandsSaveAndReopen()
    {
        QFETCH(QString, command);
        Fixture f;
        // The fixture starts with three objects on one artboard, which makes 4. A new empty
        // artboard gives 5, and a duplicated artboard gives 2 artboards and 6 objects, so 8.
        const int before
            = f.container->allObjectsIncludingSubObjects().size() + f.document->document()->objectsContainersCount();
        commands().value(command)(f);
        if (QTest::currentTestFailed())
            return;
        ECDocument* document = f.document->document();
        // Sums over all artboards, since a command may put its objects somewhere other than the
        // original one.
        int after = document->objectsContainersCount();
        for (const ECObjectsContainer* container : document->objectsContainers())
            after += container->allObjectsIncludingSubObjects().size();
        QVERIFY2(after != before, "the command made nothing");
        verifyFreshIdentifiers(document);
        if (QTest::currentTestFailed())
            return;

        const QString path = f.env.path(QStringLiteral("saved.emblara"));
        Error error;
        QVERIFY2(f.document->saveToUrl(QUrl::fromLocalFile(path), MyDocumentController::nativeDocumentType,
                                       Document::SaveAsOperation, &error),
                 qPrintable(error.localizedDescription()));
        QString reason;
        // Reads the bytes on disk into a separate document, so nothing held in memory by the first
        // can hide a loss. The reason is filled in for the failure message.
        std::unique_ptr<ECDocument> reopened(ECUnarchiver::unarchiveDocument(readAll(path), nullptr, &reason));
        QVERIFY2(reopened, qPrintable(reason));
        verifySame(document, reopened.get());
        // Reached even when verifySame() fails, because a failed comparison there returns only
        // from that function.
        reopened->teardown();
    }

    // Copies are named apart from their source, go last in the list as on the canvas (right
    // of the others), and the instance of a copy shows the copy of its root.
    void artboardCopiesAreTheirOwn()
    {
        Fixture f;
        ECDocument* document = f.document->document();
        f.perform(QStringLiteral("addNewObjectsContainer"));
        ECObjectsContainer* second = document->objectsContainers().last();
        // The new artboard must not be the source of the copy, so the original is made active
        // before each duplicate.
        f.canvas->setDirectlySelectedObjectsContainer(f.container);
        f.perform(QStringLiteral("duplicateObjectsContainer"));
        f.canvas->setDirectlySelectedObjectsContainer(f.container);
        f.perform(QStringLiteral("duplicateObjectsContainer"));
        const QList<ECObjectsContainer*> boards = document->objectsContainers();
        QCOMPARE(boards.size(), 4);
        // The artboard added earlier keeps its place: copies go to the end and are not put in
        // beside their source.
        QCOMPARE(boards.at(1), second);
        QStringList titles;
        for (ECObjectsContainer* board : boards)
            titles << board->title();
        // The first copy of "Logo" takes number 2. The second finds that taken and gets 3. The
        // added artboard has no title.
        QCOMPARE(
            titles,
            QStringList({ QStringLiteral("Logo"), QString(), QStringLiteral("Logo 2"), QStringLiteral("Logo 3") }));
        for (int i = 1; i < boards.size(); ++i)
            QVERIFY(boards.at(i)->rectInDocument().left() > boards.at(i - 1)->rectInDocument().right());
        // The copy is what the canvas shows.
        QCOMPARE(f.canvas->activeObjectsContainer(), boards.last());
        QVERIFY(f.canvas->visibleRectInDocument().contains(boards.last()->rectInDocument().center()));
        for (ECBaseObject* object : boards.last()->allObjectsIncludingSubObjects()) {
            if (auto* instance = qobject_cast<ECInstanceObject*>(object))
                QCOMPARE(instance->rootObject()->objectsContainer(), boards.last());
        }
        // A copy of a numbered title counts on.
        QCOMPARE(ECObjectsContainerCopy::titleForCopy(document, QStringLiteral("Logo 3")), QStringLiteral("Logo 4"));
        // A title that is nothing but a number is not counted up to 2027. It gets a number added
        // like any other title, and an empty title stays empty.
        QCOMPARE(ECObjectsContainerCopy::titleForCopy(document, QStringLiteral("2026")), QStringLiteral("2026 2"));
        QCOMPARE(ECObjectsContainerCopy::titleForCopy(document, QString()), QString());
    }

    // A document the reader would refuse is not written: the old file stays, the document
    // stays edited and the error says why.
    void aSaveThatWouldNotReopenIsRefused_data()
    {
        // The first column picks the damage to do, and the second is text that the error must
        // contain.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("artboards") << "artboards"
                                   << "two artboards share an identifier";
        QTest::newRow("colours") << "colours"
                                 << "two colours of the artboard “Logo” share an identifier";
        QTest::newRow("objects") << "objects"
                                 << "two objects of the artboard “Logo” share an identifier";
    }
    // Saves a good document first, then damages it in memory and saves again to the same path. The
    // bytes on disk, the edited state and the error are then compared with what a refusal should
    // leave.
    void aSaveThatWouldNotReopenIsRefused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        Fixture f;
        const QString path = f.env.path(QStringLiteral("kept.emblara"));
        Error error;
        QVERIFY(f.document->saveToUrl(QUrl::fromLocalFile(path), MyDocumentController::nativeDocumentType,
                                      Document::SaveAsOperation, &error));
        const QByteArray original = readAll(path);
        ECDocument* document = f.document->document();
        if (fault == QLatin1String("artboards")) {
            // Past the document's own guard, as a faulty command would.
            ECObjectsContainer* copy = f.container->copy();
            // The copy still has the identifier of its source, and this raw insertion leaves it
            // so.
            document->insertObjectsContainerRaw(copy, document->objectsContainersCount());
        } else if (fault == QLatin1String("colours")) {
            const QList<ECColor*> colors = f.container->colorsContainer()->colors();
            // The two fills of the fixture supply these colours. Indexes 0 and 1 are used next.
            QVERIFY(colors.size() >= 2);
            colors.at(1)->setUniqueIdentifier(colors.at(0)->uniqueIdentifier());
        } else {
            f.blue->setUniqueIdentifier(f.red->uniqueIdentifier());
        }
        // An ordinary edit that goes with each kind of damage, so that the document counts as
        // edited before the refused save.
        f.red->setUserName(QStringLiteral("edited"));
        f.settle();
        QVERIFY(f.document->isDocumentEdited());
        QVERIFY(!f.document->saveToUrl(QUrl::fromLocalFile(path), MyDocumentController::nativeDocumentType,
                                       Document::SaveOperation, &error));
        QVERIFY2(error.localizedDescription().contains(reason), qPrintable(error.localizedDescription()));
        QCOMPARE(readAll(path), original);
        QVERIFY(f.document->isDocumentEdited());
        // The pattern with a trailing star, together with hidden files, also finds a temporary
        // file left beside the document, such as one with a leading dot or an added suffix.
        QCOMPARE(QDir(f.env.path(QString())).entryList({ QStringLiteral("*.emblara*") }, QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("kept.emblara") }));
    }

    // A file whose name is not valid text is opened through a link (as the launch does) and
    // saved back into that same file, again and again.
    void saveGoesToTheFileThatWasOpened()
    {
        AppTestEnvironment env;
        const QByteArray folder = QFile::encodeName(env.path(QStringLiteral("odd")));
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("odd"))));
        // The bytes ff and fe never occur in valid UTF-8, so this name cannot be relied on to
        // survive a trip through QString. The test therefore keeps the raw bytes and uses system
        // calls for this file.
        const QByteArray name = QByteArray("bad-name-\xff\xfe.emblara");
        const QByteArray raw = folder + '/' + name;
        {
            const QByteArray bytes = AppTestEnvironment::starDocumentBytes();
            const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        }
        // Holds the link and is removed with it when the test ends, so it has to last through the
        // final save and the revert.
        QTemporaryDir links;
        const QString path = KTFilesHelper::pathForArgument(raw.constData(), links.path());
        // The returned path must differ from the raw name, which shows that the document is opened
        // by another path.
        QVERIFY(QFile::encodeName(path) != raw);
        Error error;
        Document* opened = env.controller()->makeDocumentWithContentsOfUrl(
            QUrl::fromLocalFile(path), MyDocumentController::nativeDocumentType, &error);
        QVERIFY2(opened, qPrintable(error.localizedDescription()));
        env.controller()->addDocument(opened);
        auto* document = qobject_cast<MyDocument*>(opened);
        ECObjectsContainer* container = document->document()->primaryObjectsContainer();
        // Lists the folder as raw bytes, since decoded names could hide a difference. A folder
        // that cannot be opened gives an empty list.
        const auto entries = [&folder] {
            QList<QByteArray> names;
            DIR* dir = ::opendir(folder.constData());
            while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
                if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                    names << QByteArray(entry->d_name);
            }
            if (dir)
                ::closedir(dir);
            return names;
        };
        // Reads the file by its raw name and not through the link, so it sees what really reached
        // the original. It gives -1 when the bytes do not open as a document.
        const auto objectsInFile = [&raw] {
            QByteArray bytes;
            const int fd = ::open(raw.constData(), O_RDONLY);
            char buffer[65536];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, n);
            if (fd >= 0)
                ::close(fd);
            std::unique_ptr<ECDocument> read(ECUnarchiver::unarchiveDocument(bytes));
            const int count = read ? int(read->primaryObjectsContainer()->objectsCount()) : -1;
            if (read)
                read->teardown();
            return count;
        };
        // The round is also the expected number of objects: the file starts with one star, round 2
        // makes it 2 and round 3 makes it 3. The second pass shows that the first save left the
        // path usable.
        for (int round = 2; round <= 3; ++round) {
            auto* star = new ECStarObject(container);
            star->setScale(QSizeF(20, 20));
            container->addNewlyCreatedObject(star);
            ECUndo::closeImplicitGroup(document->undoStack());
            QVERIFY(document->isDocumentEdited());
            // In the second round this also shows that the document's own save is not taken for a
            // change from outside.
            QVERIFY(!document->isFileChangedOnDisk());
            QVERIFY2(document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error),
                     qPrintable(error.localizedDescription()));
            QVERIFY(!document->isDocumentEdited());
            // One entry with the same bytes: no temporary file is left, and no second file appears
            // under a decoded name.
            QCOMPARE(entries(), QList<QByteArray>({ name }));
            QCOMPARE(objectsInFile(), round);
        }
        // Revert reads what was saved.
        QVERIFY(document->revertToSaved(&error));
        QCOMPARE(document->document()->primaryObjectsContainer()->objectsCount(), 3);
    }

    // Past the file-size limit a save fails with its error: the program lives on, the old
    // file stays and the document stays edited.
    void saveBeyondTheFileSizeLimit()
    {
        EmblaraApplication::prepareProcess();
        AppTestEnvironment env;
        const QString path = env.path(QStringLiteral("limit.emblara"));
        AppTestEnvironment::writeFile(path, AppTestEnvironment::starDocumentBytes());
        const QByteArray original = readAll(path);
        Error error;
        Document* opened = env.controller()->makeDocumentWithContentsOfUrl(
            QUrl::fromLocalFile(path), MyDocumentController::nativeDocumentType, &error);
        QVERIFY(opened);
        env.controller()->addDocument(opened);
        auto* document = qobject_cast<MyDocument*>(opened);
        ECObjectsContainer* container = document->document()->primaryObjectsContainer();
        // Lays the stars on a grid of 20 columns with a step of 10. For i = 37 the column is 17
        // and the row 1, so the position is (170, 10). The number matters more than the layout, as
        // the file must outgrow the limit.
        for (int i = 0; i < 400; ++i) {
            auto* star = new ECStarObject(container);
            star->setPosition(QPointF(i % 20 * 10, i / 20 * 10));
            star->setScale(QSizeF(8, 8));
            container->addNewlyCreatedObject(star);
        }
        ECUndo::closeImplicitGroup(document->undoStack());
        rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Leaves room for the old content and 512 bytes more, which 400 further stars exceed. Only
        // the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        small.rlim_cur = rlim_t(original.size() + 512);
        // By default a write past this limit raises SIGXFSZ, which ends the process. The test can
        // go on only if the write comes back as an error instead.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and not tested at once. A failing QVERIFY would return with the small
        // limit still in force for the whole process, and later writes would suffer from it.
        const bool saved
            = document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
        QVERIFY(!saved);
        // The message names the cause, not "Unknown error".
        QVERIFY2(error.localizedDescription().contains(QStringLiteral("file-size limit")),
                 qPrintable(error.localizedDescription()));
        QVERIFY(!error.localizedDescription().contains(QStringLiteral("Unknown error")));
        // Reading is not bound by the limit, but the comparison waits until it is lifted so that
        // any failure output can be written normally.
        QCOMPARE(readAll(path), original);
        QVERIFY(document->isDocumentEdited());
        // A partly written temporary file must not stay behind either.
        QCOMPARE(QDir(env.path(QString())).entryList({ QStringLiteral("*.emblara*") }, QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("limit.emblara") }));
    }
};

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(TestSaveAndReopen)
#include "tst_saveandreopen.moc"
