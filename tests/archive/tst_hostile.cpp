// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostileFixtures.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/archive/ECUnarchiver.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QUndoStack>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace HostileFixtures;

namespace {

ECDocument* read(const QString& path, QString* reason)
{
    return ECUnarchiver::unarchiveDocumentFromPath(path, nullptr, reason);
}

// Draws the primary artboard and every object's outline: the walks that recursed without end.
void drawEverything(ECDocument* document)
{
    ECObjectsContainer* container = document->primaryObjectsContainer();
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
        (void)object->outlinePath();
        painter.save();
        painter.setTransform(object->transform(), true);
        object->drawPlain(&painter);
        painter.restore();
    }
}

} // namespace

// Documents from strangers: cycles, devices, deep nesting, enormous parts and damage are
// answered with a reason, in bounded time and memory, by every reader.
class TestHostileDocuments : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QList<Fixture> m_fixtures;

    static QString binary(const QString& name)
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    }
    void fixtureRows()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("mayExhaustThumbnailBudget");
        for (const Fixture& fixture : std::as_const(m_fixtures))
            QTest::newRow(qPrintable(fixture.name))
                << m_dir.filePath(fixture.fileName) << fixture.opens << fixture.message << fixture.seconds
                << fixture.mayExhaustThumbnailBudget;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Kept for a look by hand (in the application, the file manager) when asked.
        if (qEnvironmentVariableIsSet("EMBLARA_KEEP_FIXTURES")) {
            m_dir.setAutoRemove(false);
            qInfo().noquote() << "fixtures in" << m_dir.path();
        }
        m_fixtures = writeAll(m_dir.path());
    }

    // The core reader: no crash or hang, the stated reason, and what opens can be drawn,
    // outlined and written again.
    void coreReader_data() { fixtureRows(); }
    void coreReader()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        QFETCH(int, seconds);
        QElapsedTimer timer;
        timer.start();
        QString reason;
        std::unique_ptr<ECDocument> document(read(file, &reason));
        QCOMPARE(document != nullptr, opens);
        if (!opens)
            QVERIFY2(reason.contains(message), qPrintable(reason));
        if (document) {
            drawEverything(document.get());
            QString writeReason;
            QVERIFY2(!ECArchiver::archiveDocument(document.get(), &writeReason).isEmpty(), qPrintable(writeReason));
            document->teardown();
        }
        // Reported, not judged: what a row costs depends on the machine. A hang is what the
        // test's own timeout catches.
        qInfo().noquote() << QFileInfo(file).fileName() << "read, drawn and written in" << timer.elapsed() << "ms";
        Q_UNUSED(seconds);
    }

    // The thumbnail program opens no link: every fixture ends, with a picture or an error.
    // Where the document is large enough that this machine's speed decides whether it fits
    // the thumbnailer's processor budget, stopping on that budget (with its reason, and no
    // picture) is the other right answer.
    void thumbnailer_data() { fixtureRows(); }
    void thumbnailer()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(int, seconds);
        QFETCH(bool, mayExhaustThumbnailBudget);
        const QString out = m_dir.filePath(QStringLiteral("thumb.png"));
        QFile::remove(out);
        QProcess process;
        process.start(binary(QStringLiteral("emblara-thumbnailer")),
                      { QStringLiteral("-s"), QStringLiteral("128"), file, out });
        QVERIFY2(process.waitForFinished(seconds * 1000), "the thumbnailer hung");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray errors = process.readAllStandardError();
        if (mayExhaustThumbnailBudget && process.exitCode() != 0) {
            QVERIFY2(errors.contains("stopped: the thumbnail needs more than its budget of")
                         && errors.contains(" s of processor time"),
                     errors.constData());
            QVERIFY(!QFile::exists(out));
            return;
        }
        QVERIFY2((process.exitCode() == 0) == opens, errors.constData());
        QCOMPARE(QFile::exists(out), opens);
    }

    // emblara-bench render, likewise.
    void benchRender_data() { fixtureRows(); }
    void benchRender()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(int, seconds);
        QProcess process;
        process.start(binary(QStringLiteral("emblara-bench")),
                      { QStringLiteral("render"), file, m_dir.filePath(QStringLiteral("render.png")),
                        QStringLiteral("--size"), QStringLiteral("64") });
        QVERIFY2(process.waitForFinished(seconds * 1000), "emblara-bench render hung");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode() == 0, opens);
    }

    // Files that link the next one many times: each file is read once per load and the
    // documents built from them are bounded, so the load opens or is refused with the
    // reason instead of building links^depth documents.
    void linkFanOut_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("opens");
        QTest::newRow("3 links, 3 deep") << 3 << 3 << true;
        QTest::newRow("10 links, 2 deep") << 10 << 2 << true;
        QTest::newRow("20 links, 5 deep") << 20 << 5 << false;
        QTest::newRow("2 links, 30 deep") << 2 << 30 << false;
    }
    void linkFanOut()
    {
        QFETCH(int, links);
        QFETCH(int, depth);
        QFETCH(bool, opens);
        QTemporaryDir folder;
        const QString first = writeLinkFanOut(folder.path(), QStringLiteral("fan"), links, depth);
        QString reason;
        std::unique_ptr<ECDocument> document(read(first, &reason));
        const ECLoadUsage usage = ECLoadScope::lastLoadUsage();
        QCOMPARE(document != nullptr, opens);
        // Every linked file once, however often it is linked.
        QCOMPARE(usage.linkedFilesRead, qint64(depth));
        QVERIFY(usage.linkedDocuments <= ECLoadScope::maximumLinkedDocuments);
        if (document) {
            qint64 built = 0;
            for (qint64 level = 1, count = 1; level <= depth; ++level)
                built += (count *= links);
            QCOMPARE(usage.linkedDocuments, built);
            document->teardown();
        } else {
            QVERIFY2(reason.contains(QStringLiteral("linked documents")), qPrintable(reason));
        }
        // The bench's renderer answers the same way in bounded memory.
        QByteArray errors;
        const int status = runCapped(binary(QStringLiteral("emblara-bench")),
                                     { QStringLiteral("render"), first, folder.filePath(QStringLiteral("out.png")),
                                       QStringLiteral("--size"), QStringLiteral("64") },
                                     qint64(1024) << 20, 60, &errors);
        QCOMPARE(status == 0, opens);
        if (!opens)
            QVERIFY2(status > 0 && errors.contains("linked documents"), errors.constData());
    }

    // A file whose name is not valid UTF-8 is read by the bytes of its name, as a file
    // manager hands it over.
    void namesThatAreNotTextAreRead_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("thumbnailer") << QStringLiteral("emblara-thumbnailer -s 64");
        QTest::newRow("bench render") << QStringLiteral("emblara-bench render");
    }
    void namesThatAreNotTextAreRead()
    {
        QFETCH(QString, program);
        const QByteArray name = QFile::encodeName(m_dir.path()) + "/bad\xff\xfe.emblara";
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(descriptor >= 0);
        const QByteArray bytes = plainDocument();
        QCOMPARE(::write(descriptor, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(descriptor);
        // The shell writes the name's bytes itself: a program's arguments are text here.
        const QStringList words = program.split(QLatin1Char(' '));
        const QString script = QStringLiteral("exec \"$0\" %1 \"$(printf '%2/bad\\377\\376.emblara')\" \"$1\"")
                                   .arg(words.mid(1).join(QLatin1Char(' ')), m_dir.path());
        QProcess process;
        process.start(
            QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), script, binary(words.first()), m_dir.filePath(QStringLiteral("bad-name.png")) });
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAllStandardError().constData());
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("bad-name.png"))));
        QFile::remove(m_dir.filePath(QStringLiteral("bad-name.png")));
        ::unlink(name.constData());
    }

    // Everything a load builds is charged to its one budget: objects, path points, pixels.
    void loadChargesWhatItBuilds_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("opens");
        QTest::newRow("three small pictures") << 3 << 64 << true;
        QTest::newRow("seven pictures of 8192 × 8192 in header only") << 7 << 8192 << false;
        QTest::newRow("nine pictures of 8192 × 8192 in header only") << 9 << 8192 << false;
    }
    void loadChargesWhatItBuilds()
    {
        QFETCH(int, pictures);
        QFETCH(int, side);
        QFETCH(bool, opens);
        QByteArray png;
        if (opens) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage picture(side, side / 2, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            picture.save(&buffer, "PNG");
        } else {
            png = pngHeaderOnly(side, side);
        }
        const QString path = m_dir.filePath(QStringLiteral("pictures.emblara"));
        write(path, documentWithImages(png, pictures));
        QString reason;
        std::unique_ptr<ECDocument> document(read(path, &reason));
        const ECLoadUsage usage = ECLoadScope::lastLoadUsage();
        QCOMPARE(document != nullptr, opens);
        if (document) {
            QCOMPARE(usage.pixels, qint64(pictures) * side * (side / 2));
            QVERIFY(usage.objects >= pictures);
            QVERIFY(usage.bytes
                    >= usage.pixels * ECLoadScope::bytesPerPixel + usage.objects * ECLoadScope::bytesPerObject);
            document->teardown();
        } else if (qint64(pictures) * side * side * ECLoadScope::bytesPerPixel > ECDocumentLimits::memoryBudget) {
            // Refused from the declared sizes, before any picture was decoded.
            QVERIFY2(reason.contains(QStringLiteral("pictures need more than")), qPrintable(reason));
            QCOMPARE(usage.pixels, 0);
        } else {
            // Under the budget together: each is decoded (and found damaged here).
            QVERIFY(!reason.contains(QStringLiteral("pictures need more than")));
        }
    }

    // Links are refused for what they name, with the reason on the object.
    void linkReasons_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("itself") << QStringLiteral("self.emblara") << QStringLiteral("form a cycle");
        QTest::newRow("each other") << QStringLiteral("ping.emblara") << QStringLiteral("form a cycle");
        QTest::newRow("device") << QStringLiteral("zero.emblara") << QStringLiteral("not a regular file");
        QTest::newRow("pipe") << QStringLiteral("pipe.emblara") << QStringLiteral("not a regular file");
        QTest::newRow("symbolic link to a device")
            << QStringLiteral("symlink.emblara") << QStringLiteral("not a regular file");
        QTest::newRow("text file") << QStringLiteral("textlink.emblara") << QStringLiteral("not an Emblara document");
        QTest::newRow("folder") << QStringLiteral("folderlink.emblara") << QStringLiteral("not a regular file");
    }
    void linkReasons()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QString ignored;
        std::unique_ptr<ECDocument> document(read(m_dir.filePath(file), &ignored));
        QVERIFY(document);
        // The cycle closes one link further in for a pair; find the object that says so.
        QStringList reasons;
        QList<ECDocument*> documents { document.get() };
        while (!documents.isEmpty()) {
            ECDocument* next = documents.takeLast();
            for (ECBaseObject* object : next->primaryObjectsContainer()->allObjectsIncludingSubObjects()) {
                if (auto* embedded = qobject_cast<ECEmbeddedDocumentObject*>(object)) {
                    reasons << embedded->loadFailureReason();
                    if (embedded->embeddedDocument())
                        documents << embedded->embeddedDocument();
                }
            }
        }
        QVERIFY2(reasons.join(QLatin1Char('|')).contains(reason), qPrintable(reasons.join(QLatin1Char('|'))));
        document->teardown();
    }

    // A device or a pipe named as the document itself is refused before it is read.
    void documentThatIsNoFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
        QTest::newRow("named pipe") << m_dir.filePath(QStringLiteral("pipe"));
        QTest::newRow("symbolic link to /dev/zero") << m_dir.filePath(QStringLiteral("zero-link"));
        QTest::newRow("folder") << m_dir.path();
    }
    void documentThatIsNoFile()
    {
        QFETCH(QString, path);
        QString reason;
        QVERIFY(!read(path, &reason));
        QVERIFY2(reason.contains(QStringLiteral("not a regular file")), qPrintable(reason));
    }

    // Memory stays bounded where nesting multiplied it: measured in a child process whose
    // address space may grow by a fixed amount (the unfixed reader took gigabytes here).
    void memoryIsBounded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("levels");
        QTest::newRow("1,500 nested documents") << QStringLiteral("documents") << 1500;
        QTest::newRow("5,000 nested groups") << QStringLiteral("groups") << 5000;
    }
    void memoryIsBounded()
    {
        QFETCH(QString, kind);
        QFETCH(int, levels);
        const QString path = m_dir.filePath(QStringLiteral("memory.emblara"));
        write(path, kind == QLatin1String("documents") ? nestedEmbeddedDocuments(levels) : nestedGroups(levels));
        // The thumbnail program reads it under a cap of 1 GB of address space: it must
        // refuse the file (status 1), not crash or be stopped.
        const int status = runCapped(
            binary(QStringLiteral("emblara-thumbnailer")),
            { QStringLiteral("-s"), QStringLiteral("64"), path, m_dir.filePath(QStringLiteral("memory.png")) },
            qint64(1024) << 20, 60);
        QCOMPARE(status, 1);
    }

    // A packed file of some 20 KB whose one name unpacks to 600 MB is refused from the length
    // it declares, in bounded memory; a sound document larger than the memory available is
    // said to be so. Neither ends the program that reads it (both did, on std::bad_alloc).
    void memoryRunsOutWithAnAnswer_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QByteArray>("said");
        const QByteArray longName = packedDocumentWithString(QStringLiteral("userName"), 3, qint64(600) << 20);
        QVERIFY(longName.size() < 32 * 1024);
        // Within every limit (an unknown value of 900 MB), and more than 1 GB of memory.
        const QByteArray large = packedDocumentWithString(QStringLiteral("padding"), 2, qint64(900) << 20);
        const QByteArray refused("a name or text of 600.0 MB is longer than the limit of 16 MB");
        for (const QString& program : { QStringLiteral("emblara-bench"), QStringLiteral("emblara-thumbnailer") })
            QTest::addRow("%s, a name of 600 MB", qPrintable(program))
                << program << longName << (qint64(1536) << 20) << refused;
        QTest::newRow("emblara-bench, 900 MB in 1 GB")
            << QStringLiteral("emblara-bench") << large << (qint64(1024) << 20)
            << QByteArray("too large for the memory available");
        // The thumbnailer's memory is its budget, and is said as such.
        QTest::newRow("emblara-thumbnailer, 900 MB in 1 GB")
            << QStringLiteral("emblara-thumbnailer") << large << (qint64(1024) << 20)
            << QByteArray("needs more than its budget of 1024 MB of memory");
    }
    void memoryRunsOutWithAnAnswer()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, data);
        QFETCH(qint64, cap);
        QFETCH(QByteArray, said);
        const QString path = m_dir.filePath(QStringLiteral("memory-answer.emblara"));
        write(path, data);
        const QString out = m_dir.filePath(QStringLiteral("memory-answer.png"));
        const QStringList arguments = program == QLatin1String("emblara-bench")
            ? QStringList { QStringLiteral("render"), path, out, QStringLiteral("--size"), QStringLiteral("64") }
            : QStringList { QStringLiteral("-s"), QStringLiteral("64"), path, out };
        QByteArray errors;
        const int status = runCapped(binary(program), arguments, cap, 120, &errors);
        QCOMPARE(status, 1);
        QVERIFY(!QFile::exists(out));
        // Unpacking hundreds of megabytes may use up the thumbnailer's processor budget first
        // where page faults are dear: that stop, with its reason, is the other right answer.
        if (program == QLatin1String("emblara-thumbnailer")
            && errors.contains("stopped: the thumbnail needs more than its budget of")
            && errors.contains(" s of processor time"))
            return;
        QVERIFY2(errors.contains(said), errors.constData());
    }

    // What the reader refuses the writer refuses too, before writing anything.
    void writerRefusesWhatTheReaderRefuses()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* outer = new ECGroupObject(container);
        container->addObject(outer);
        ECGroupObject* group = outer;
        for (int level = 2; level <= ECDocumentLimits::maximumObjectNesting; ++level) {
            auto* inner = new ECGroupObject(container);
            group->addSubObject(inner);
            group = inner;
        }
        QString reason;
        QVERIFY(!ECArchiver::archiveDocument(document.get(), &reason).isEmpty());
        // One more level is one too many.
        group->addSubObject(new ECRectObject(container));
        QVERIFY(ECArchiver::archiveDocument(document.get(), &reason).isEmpty());
        QVERIFY2(reason.contains(QStringLiteral("nested more than")), qPrintable(reason));
        document->teardown();
    }

    // An instance that would show itself through a group draws nothing there, however it came.
    void instanceGroupedIntoItsRootShowsNothing()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* group = new ECGroupObject(container);
        auto* rect = new ECRectObject(container);
        rect->setScale(QSizeF(20, 20));
        group->addSubObject(rect);
        container->addObject(group);
        auto* instance = new ECInstanceObject(container);
        container->addObject(instance);
        QVERIFY(instance->setRootObjectOfInstance(group));
        QCOMPARE(instance->rootObjectOfInstance(), group);
        // An instance cannot show another one.
        auto* second = new ECInstanceObject(container);
        container->addObject(second);
        QVERIFY(!second->setRootObjectOfInstance(instance));
        // Nor by naming it (the property editor, a script): nothing changes, no undo step.
        QUndoStack stack;
        document->setUndoManager(&stack);
        second->setRootObjectIdentifier(instance->uniqueIdentifier());
        second->setRootObjectIdentifier(second->uniqueIdentifier());
        QVERIFY(second->rootObjectIdentifier().isEmpty());
        QCOMPARE(stack.count(), 0);
        document->setUndoManager(nullptr);
        document->teardown();
        // Inside the group it shows (only a document from elsewhere holds that), it shows
        // nothing instead of itself without end.
        write(m_dir.filePath(QStringLiteral("inside.emblara")), instanceInsideTheGroupItShows());
        std::unique_ptr<ECDocument> loaded(read(m_dir.filePath(QStringLiteral("inside.emblara")), nullptr));
        QVERIFY(loaded);
        auto* inside = qobject_cast<ECInstanceObject*>(
            loaded->primaryObjectsContainer()->objectWithUniqueIdentifier(QStringLiteral("i")));
        QVERIFY(inside && inside->enclosingGroupObject());
        QCOMPARE(inside->rootObjectOfInstance(), nullptr);
        QVERIFY(inside->outlinePath().isEmpty());
        drawEverything(loaded.get());
        loaded->teardown();
    }

    // Grouping that would put an instance inside what it shows is refused by every way of
    // moving an object into a group, with no undo step; chains through the instances a root
    // holds count too.
    void editThatClosesAnInstanceCycleIsRefused_data()
    {
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("into");
        QTest::addColumn<bool>("refused");
        QTest::newRow("instance into the group it shows") << "instance"
                                                          << "root" << true;
        QTest::newRow("instance into a group inside what it shows") << "instance"
                                                                    << "inner" << true;
        QTest::newRow("group holding an instance into what it shows") << "holder"
                                                                      << "root" << true;
        QTest::newRow("group holding an instance deeper inside") << "holder"
                                                                 << "inner" << true;
        QTest::newRow("instance whose root holds an instance of the group") << "chained"
                                                                            << "other" << true;
        QTest::newRow("instance beside what it shows") << "instance"
                                                       << "around" << false;
        QTest::newRow("instance into an unrelated group") << "instance"
                                                          << "other" << false;
    }
    void editThatClosesAnInstanceCycleIsRefused()
    {
        QFETCH(QString, moved);
        QFETCH(QString, into);
        QFETCH(bool, refused);
        enum Way { Move, Insert, AddSubObject };
        for (const Way way : { Move, Insert, AddSubObject }) {
            // around { root { rect, inner { rect } } }, instance -> root, holder { instance -> root },
            // other { rect }, chained -> link { rect, instance -> other }.
            std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
            ECObjectsContainer* container = document->primaryObjectsContainer();
            QHash<QString, ECBaseObject*> named;
            auto group = [&](const QString& name, ECGroupObject* parent) {
                auto* made = new ECGroupObject(container);
                made->addSubObject(new ECRectObject(container));
                if (parent)
                    parent->addSubObject(made);
                else
                    container->addObject(made);
                named.insert(name, made);
                return made;
            };
            auto instance = [&](const QString& name, const QString& root, ECGroupObject* parent) {
                auto* made = new ECInstanceObject(container);
                if (parent)
                    parent->addSubObject(made);
                else
                    container->addObject(made);
                QVERIFY(made->setRootObjectOfInstance(named.value(root)));
                named.insert(name, made);
            };
            ECGroupObject* around = group(QStringLiteral("around"), nullptr);
            ECGroupObject* root = group(QStringLiteral("root"), around);
            group(QStringLiteral("inner"), root);
            instance(QStringLiteral("instance"), QStringLiteral("root"), nullptr);
            instance(QStringLiteral("inHolder"), QStringLiteral("root"), group(QStringLiteral("holder"), nullptr));
            group(QStringLiteral("other"), nullptr);
            ECGroupObject* link = group(QStringLiteral("link"), nullptr);
            instance(QStringLiteral("chained"), QStringLiteral("link"), nullptr);
            instance(QStringLiteral("inLink"), QStringLiteral("other"), link);

            ECBaseObject* object = named.value(moved);
            auto* target = qobject_cast<ECGroupObject*>(named.value(into));
            QVERIFY(object && target);
            ECGroupObject* before = object->enclosingGroupObject();
            QUndoStack stack;
            document->setUndoManager(&stack);
            QCOMPARE(object->canBeIncludedAsSubObjectInGroup(target), !refused);
            switch (way) {
            case Move:
                container->moveObject(object, target);
                break;
            case Insert:
                container->insertObject(object, target, 0);
                break;
            case AddSubObject:
                target->addSubObject(object);
                break;
            }
            ECUndo::closeImplicitGroup(&stack);
            QCOMPARE(object->enclosingGroupObject(), refused ? before : target);
            QCOMPARE(stack.count(), refused ? 0 : 1);
            drawEverything(document.get());
            document->setUndoManager(nullptr);
            document->teardown();
        }
    }

    // Groups nested in memory (no reader in the way) are drawn, outlined and copied as far as
    // the nesting limit and no further, instead of running off the stack.
    void deepGroupsStopAtTheNestingLimit_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<int>("levels");
        const int limit = ECDocumentLimits::maximumObjectNesting;
        const QList<std::pair<QString, int>> depths { { QStringLiteral("one below the limit"), limit - 1 },
                                                      { QStringLiteral("at the limit"), limit },
                                                      { QStringLiteral("one beyond the limit"), limit + 1 },
                                                      { QStringLiteral("two beyond the limit"), limit + 2 },
                                                      { QStringLiteral("beyond the limit"), limit + 20 },
                                                      { QStringLiteral("far beyond the limit"), 5000 } };
        for (const QString walk : { "outline", "filtered outline", "drawing bounds", "plain drawing", "drawing",
                                    "artboard image", "copy" }) {
            for (const auto& [name, levels] : depths) {
                // The artboard's own lists of objects are not part of this walk: kept shallow.
                if (walk == QLatin1String("artboard image") && levels > 1000)
                    continue;
                QTest::newRow(qPrintable(walk + QStringLiteral(", ") + name)) << walk << levels;
            }
        }
    }
    void deepGroupsStopAtTheNestingLimit()
    {
        QFETCH(QString, walk);
        QFETCH(int, levels);
        const bool within = levels <= ECDocumentLimits::maximumObjectNesting;
        // A square at the deepest level, below levels - 1 groups; built from the inside out.
        auto* square = new ECRectObject(nullptr);
        square->setFrame(QRectF(0, 0, 20, 20));
        ECBaseObject* inner = square;
        for (int level = levels - 1; level >= 1; --level) {
            auto* group = new ECGroupObject(nullptr);
            group->addSubObject(inner);
            inner = group;
        }
        std::unique_ptr<ECBaseObject> top(inner);
        const QPointF centre(10, 10);
        if (walk == QLatin1String("outline")) {
            QCOMPARE(top->outlinePath().contains(centre), within);
        } else if (walk == QLatin1String("filtered outline")) {
            QCOMPARE(ECObjectRenderer::filteredOutline(top.get(), {}).contains(centre), within);
        } else if (walk == QLatin1String("drawing bounds")) {
            QCOMPARE(ECObjectRenderer::drawingBounds(top.get(), {}).contains(centre), within);
        } else if (walk == QLatin1String("copy")) {
            // The copy holds the levels within the limit, not one more.
            std::unique_ptr<ECBaseObject> copy(top->copy());
            int copied = 1;
            for (auto* group = qobject_cast<ECGroupObject*>(copy.get()); group && !group->subObjects().isEmpty();
                 group = qobject_cast<ECGroupObject*>(group->subObjects().first()))
                ++copied;
            QCOMPARE(copied, std::min(levels, ECDocumentLimits::maximumObjectNesting));
        } else if (walk == QLatin1String("artboard image")) {
            ECObjectsContainer artboard;
            artboard.setSize(QSizeF(40, 40));
            artboard.addObject(top.release());
            const QImage image = ECCompositor::imageFromObjectsContainer(&artboard, QSizeF(40, 40), 1.0, false, true)
                                     .createCGImageRef();
            QCOMPARE(qAlpha(image.pixel(10, 10)) > 0, within);
        } else {
            QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (walk == QLatin1String("plain drawing")) {
                painter.setTransform(top->transform());
                top->drawPlain(&painter);
            } else {
                ECObjectRenderer::Options options;
                options.fallbackColor = Qt::red;
                ECObjectRenderer::drawObject(&painter, top.get(), options);
            }
            painter.end();
            QCOMPARE(qAlpha(image.pixel(10, 10)) > 0, within);
        }
    }

    // The walks that every object takes part in (collecting members, giving them their
    // artboard, hiding, tearing down, deleting) go through a nesting far deeper than any
    // reader allows without running off the stack.
    void veryDeepNestingIsWalkedWithoutRecursion()
    {
        const int levels = 200000;
        // Built from the outside in, every frame empty, so that no frame changes on the way
        // and the building stays linear.
        auto made = [](ECBaseObject* object) {
            object->setScale(QSizeF(0, 0));
            return object;
        };
        auto* top = static_cast<ECGroupObject*>(made(new ECGroupObject(nullptr)));
        ECGroupObject* group = top;
        for (int level = 2; level < levels; ++level) {
            auto* inner = static_cast<ECGroupObject*>(made(new ECGroupObject(nullptr)));
            group->insertSubObjectRaw(inner, 0);
            group = inner;
        }
        auto* square = static_cast<ECRectObject*>(made(new ECRectObject(nullptr)));
        group->insertSubObjectRaw(square, 0);
        const QList<ECBaseObject*> members = top->collectAllSubObjectsRecursively();
        QCOMPARE(members.size(), levels - 1);
        QCOMPARE(members.first(), top->subObjects().first());
        QCOMPARE(members.last(), square);
        QVERIFY(!top->hasAnyContentToPreview());
        // Content two levels down counts; groups alone are none.
        ECGroupObject outer;
        auto* inner = new ECGroupObject(nullptr);
        outer.insertSubObjectRaw(inner, 0);
        QVERIFY(!outer.hasAnyContentToPreview());
        inner->insertSubObjectRaw(new ECRectObject(nullptr), 0);
        QVERIFY(outer.hasAnyContentToPreview());

        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        top->setObjectsContainer(container);
        QCOMPARE(square->objectsContainer(), container);
        QCOMPARE(group->objectsContainer(), container);
        top->setEnabled(false);
        QVERIFY(!square->visible());
        // Moving the outermost group moves its members as far as the nesting limit.
        top->setPosition(QPointF(50, 0));
        ECBaseObject* member = top;
        for (int level = 1; level <= ECDocumentLimits::maximumObjectNesting;
             ++level, member = qobject_cast<ECGroupObject*>(member)->subObjects().first())
            QCOMPARE(member->position(), QPointF(50, 0));
        QCOMPARE(member->position(), QPointF(0, 0));
        top->teardown();
        top->setObjectsContainer(nullptr);
        QCOMPARE(square->objectsContainer(), nullptr);
        QPointer<ECRectObject> watched(square);
        delete top;
        QVERIFY(watched.isNull());
        document->teardown();
    }

    // A drawing whose document could not be saved is refused when it is imported, not at
    // the next save.
    void importRefusesWhatCouldNotBeSaved_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("message");
        const QByteArray head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">";
        const int levels = ECDocumentLimits::maximumObjectNesting + 50;
        QTest::newRow("150 nested groups")
            << head + QByteArray("<g>").repeated(levels) + "<rect width=\"10\" height=\"10\"/>"
                + QByteArray("</g>").repeated(levels) + "</svg>"
            << QStringLiteral("nested more than 100 levels deep, so a document holding the drawing could not be saved");
        QByteArray path = "M0 0";
        for (qint64 i = 1; i <= ECDocumentLimits::maximumPathElements; ++i)
            path += " L" + QByteArray::number(i % 1000) + ' ' + QByteArray::number(i / 1000);
        QTest::newRow("a path over the limit of points") << head + "<path d=\"" + path
                + "\"/></svg>" << QStringLiteral("is larger than the limit of 1000000 points");
    }
    void importRefusesWhatCouldNotBeSaved()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, message);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECSVGImporter importer(svg, document->primaryObjectsContainer());
        const Error error = importer.import();
        importer.teardown();
        QVERIFY(!error.isNull());
        QVERIFY2(error.localizedDescription().contains(message), qPrintable(error.localizedDescription()));
        QCOMPARE(document->primaryObjectsContainer()->objectsCount(), 0);
        QString reason;
        QVERIFY2(!ECArchiver::archiveDocument(document.get(), &reason).isEmpty(), qPrintable(reason));
        document->teardown();
    }

    // An enormous single path is refused as soon as it passes the limit of points, not
    // after the whole of it has been read into memory (which took gigabytes): imported by
    // the bench program under a cap on its address space.
    void enormousPathIsRefusedWhileRead()
    {
        const QString svg = m_dir.filePath(QStringLiteral("enormous-path.svg"));
        {
            QFile file(svg);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><path d=\"M0 0");
            QByteArray chunk;
            qint64 written = 0;
            for (qint64 i = 1; written < (qint64(50) << 20); ++i) {
                chunk += " L" + QByteArray::number(i % 1000) + ' ' + QByteArray::number((i / 1000) % 1000);
                if (chunk.size() > (1 << 20)) {
                    written += file.write(chunk);
                    chunk.clear();
                }
            }
            file.write(chunk + "\"/></svg>");
        }
        QByteArray errors;
        const int status
            = runCapped(binary(QStringLiteral("emblara-bench")),
                        { QStringLiteral("import"), svg, m_dir.filePath(QStringLiteral("enormous-path.emblara")) },
                        qint64(1536) << 20, 120, &errors);
        QFile::remove(svg);
        QCOMPARE(status, 1);
        QVERIFY2(errors.contains("is larger than the limit of 1000000 points"), errors.constData());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("enormous-path.emblara"))));
    }

    // A rotation a hair below zero settles on a value that stays itself.
    void rotationSettles_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("expected");
        QTest::newRow("-1.5e-154") << -1.5e-154 << 0.0;
        QTest::newRow("-1e-14") << -1e-14 << 0.0;
        QTest::newRow("-360") << -360.0 << 0.0;
        QTest::newRow("720.5") << 720.5 << 0.5;
        QTest::newRow("-90") << -90.0 << 270.0;
    }
    void rotationSettles()
    {
        QFETCH(double, degrees);
        QFETCH(double, expected);
        ECRectObject rect(nullptr);
        rect.setRotation(degrees);
        QCOMPARE(rect.rotation(), expected);
        rect.setRotation(rect.rotation());
        QCOMPARE(rect.rotation(), expected);
    }

    // A link that would lead back to the document is refused at edit time, without an undo step.
    void editThatClosesALinkCycleIsRefused()
    {
        const QString own = m_dir.filePath(QStringLiteral("own.emblara"));
        const QString other = m_dir.filePath(QStringLiteral("other.emblara"));
        write(own, plainDocument());
        write(other, linkingDocument(own));
        std::unique_ptr<ECDocument> document(read(own, nullptr));
        QVERIFY(document);
        ECEmbeddedDocumentObject::setFileLocationOfDocument(document.get(), own);
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* object = new ECEmbeddedDocumentObject(container);
        container->addObject(object);
        QUndoStack stack;
        document->setUndoManager(&stack);
        const int steps = stack.count();
        for (const QString& target : { own, other }) {
            object->setFileURL(QUrl::fromLocalFile(target));
            QVERIFY(object->fileURL().isEmpty());
            QVERIFY2(object->loadFailureReason().contains(QStringLiteral("leads back")),
                     qPrintable(object->loadFailureReason()));
        }
        QCOMPARE(stack.count(), steps);
        // A harmless link is taken.
        const QString plain = m_dir.filePath(QStringLiteral("plain.emblara"));
        write(plain, plainDocument());
        object->setFileURL(QUrl::fromLocalFile(plain));
        QCOMPARE(object->fileURL(), QUrl::fromLocalFile(plain));
        QVERIFY(object->embeddedDocument());
        ECEmbeddedDocumentObject::setFileLocationOfDocument(document.get(), QString());
        document->setUndoManager(nullptr);
        document->teardown();
    }
};

QTEST_MAIN(TestHostileDocuments)
#include "tst_hostile.moc"
