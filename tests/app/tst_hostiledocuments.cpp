// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "core/archive/ECArchiver.h"
#include "core/archive/ECUnarchiver.h"

#include "archive/HostileFixtures.h"
#include "core/support/ECUndo.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStorageInfo>
#include <QUndoStack>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A 256 KB file system of this process's own, mounted before any thread starts; empty when
// this system does not let a test mount one.
QString& tinyDisk()
{
    // Built on the first call, so mountTinyDisk can fill it in before the application object
    // exists. The reference lets main and the disk tests read what was stored there.
    static QString path;
    return path;
}

// The folder made by mkdtemp, stored before mounting is tried. It can thus be set while tinyDisk
// is still empty, and main uses it to remove the folder after a failed mount too.
QByteArray& tinyDiskFolder()
{
    static QByteArray folder;
    return folder;
}

// A read-only file system beside it, made the same way.
QByteArray& readOnlyDisk()
{
    // Set after a successful mount and not before, so a non-empty value means there is something
    // to unmount.
    static QByteArray folder;
    return folder;
}

// Works in a fixed order: folder, mount namespace, private propagation, then the two mounts. Any
// failure before the first mount returns early with tinyDisk empty, and the tests that need the
// disk skip themselves.
void mountTinyDisk()
{
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // chose.
    char pattern[] = "/tmp/emblara-tinydisk-XXXXXX";
    if (!::mkdtemp(pattern))
        return;
    tinyDiskFolder() = pattern;
    // The ids must be read before unshare. Inside a new user namespace with no mapping yet, getuid
    // and getgid return the overflow id, which would be the wrong number to map.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // A plain mount namespace needs administrator rights. An ordinary user gets the same through a
    // user namespace, in which the process holds those rights.
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount here, a namespace of our own gives it.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return;
        // The QFile closes when the lambda returns, so the text has been handed to the kernel
        // before the next file is opened.
        auto writeTo = [](const char* file, const QByteArray& text) {
            QFile out(QString::fromLatin1(file));
            return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
        };
        // The kernel lets an unprivileged process write gid_map only after setgroups has been
        // denied, so this has to come first.
        writeTo("/proc/self/setgroups", "deny");
        // The three numbers are the id inside, the id outside and the length of the range. For
        // user 1000 the line is "1000 1000 1", so the process keeps its own id and its files keep
        // their owner.
        if (!writeTo("/proc/self/uid_map", QByteArray::number(uid) + " " + QByteArray::number(uid) + " 1")
            || !writeTo("/proc/self/gid_map", QByteArray::number(gid) + " " + QByteArray::number(gid) + " 1"))
            return;
    }
    // A new namespace copies the propagation of the old one, and / is often shared. Making the
    // whole tree private keeps the mounts below from showing up in the rest of the system.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    // The size option is the hard limit that the full-disk tests run into.
    if (::mount("tmpfs", pattern, "tmpfs", 0, "size=256k") != 0)
        return;
    // Stored once the mount has succeeded, since the tests take a non-empty path to mean a working
    // small disk.
    tinyDisk() = QString::fromLocal8Bit(pattern);
    // This second disk is optional: if it can't be made, the small one stays usable and just the
    // read-only volume test is skipped.
    char readOnly[] = "/tmp/emblara-readonly-XXXXXX";
    if (::mkdtemp(readOnly)) {
        // Mounted read-only from the start, so it is empty and stays so, which
        // saveAsOntoAReadOnlyVolume checks. If the mount fails the folder is removed here, because
        // readOnlyDisk stays empty and main would not know of it.
        if (::mount("tmpfs", readOnly, "tmpfs", MS_RDONLY, "size=64k") == 0)
            readOnlyDisk() = readOnly;
        else
            ::rmdir(readOnly);
    }
}

// Fills the disk up to about `left` free bytes.
void fillDisk(const QString& folder, qint64 left)
{
    // The filler stays on the disk after this returns, and the caller removes it. A failing
    // QVERIFY here leaves this helper but not the test that called it.
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    // Small blocks let the loop stop close to the target. With left at 8192 it writes while more
    // than 9216 bytes are free. On 4 KB pages free space goes from 12288 to 8192, and there it
    // stops.
    const QByteArray block(1024, 'f');
    // QStorageInfo keeps the figures it read when built, so a new one is made for each round. The
    // flush matters as much: bytes still in the QFile buffer would not lower the free space.
    while (QStorageInfo(folder).bytesAvailable() > left + block.size()) {
        if (filler.write(block) != block.size() || !filler.flush())
            break;
    }
}

// Each star goes through addNewlyCreatedObject, so the document counts as changed, which the save
// and autosave tests depend on.
void addStars(ECDocument* document, int count)
{
    ECObjectsContainer* container = document->primaryObjectsContainer();
    for (int i = 0; i < count; ++i) {
        auto* star = new ECStarObject(container);
        // Rows of 200, one unit apart: star 199 lands at (209, 10) and star 200 at (10, 11). Stars
        // of one call therefore do not share a position.
        star->setPosition(QPointF(10 + i % 200, 10 + i / 200));
        star->setScale(QSizeF(20, 20));
        container->addNewlyCreatedObject(star);
    }
    // Ends the undo group that the additions fell into, so that it is not left open when the test
    // goes on to save.
    ECUndo::closeImplicitGroup(document->undoManager());
}

} // namespace

// The application's open and save paths under hostile documents and a failing disk.
class TestHostileDocuments : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object and is deleted with its contents afterwards, so the fixture
    // files are there for each row of openPath.
    QTemporaryDir m_dir;
    // Filled by initTestCase, which Qt Test runs before it asks openPath_data for rows.
    QList<HostileFixtures::Fixture> m_fixtures;

private slots:
    // If the check fails here, Qt Test runs none of the test functions, so they need not test the
    // folder again.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixtures = HostileFixtures::writeAll(m_dir.path());
    }

    // Opening each fixture as a user would: it opens, or an error names the cause.
    void openPath_data()
    {
        // QFETCH finds a column by name and type, so these must match the fetches in openPath
        // exactly.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        for (const HostileFixtures::Fixture& fixture : std::as_const(m_fixtures))
            QTest::newRow(qPrintable(fixture.name))
                << m_dir.filePath(fixture.fileName) << fixture.opens << fixture.message;
        // For these two paths the refusal has to come before reading: opening a pipe that has no
        // writer can block, and /dev/zero never ends.
        QTest::newRow("a named pipe") << m_dir.filePath(QStringLiteral("pipe")) << false
                                      << QStringLiteral("not a regular file");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << false << QStringLiteral("not a regular file");
    }
    void openPath()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        AppTestEnvironment env;
        Error error;
        Document* document = env.controller()->makeDocumentWithContentsOfUrl(
            QUrl::fromLocalFile(file), MyDocumentController::nativeDocumentType, &error);
        QCOMPARE(document != nullptr, opens);
        // Nothing here hands the document to the controller with addDocument, as
        // failedAutosaveIsShownOnce does, so the test deletes it itself.
        if (document) {
            delete document;
            return;
        }
        const QString text = error.localizedDescription();
        // These two error codes have fixed wording of their own, checked here. The message stored
        // with the fixture is compared just for the other codes.
        if (error.code() == MyDocument::NewerDocumentVersionError)
            QVERIFY2(text.contains(QStringLiteral("newer version")), qPrintable(text));
        else if (error.code() == MyDocument::NotADocumentError) {
            // Named, with the right article; an empty file says so.
            QVERIFY2(text.startsWith(QStringLiteral("The file “%1” ").arg(QFileInfo(file).fileName())),
                     qPrintable(text));
            QVERIFY2(text.endsWith(QStringLiteral("not an Emblara document.")), qPrintable(text));
            // Compares two truths: an empty file must be called empty, and a file with bytes in it
            // must not be.
            QCOMPARE(text.contains(QStringLiteral("is empty")), QFileInfo(file).size() == 0);
        } else
            QVERIFY2(text.contains(message), qPrintable(text));
    }

    // Each cause has its own code and words.
    void readErrorsNameTheCause_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        // The rows for the checksum, the cut and the newer version each alter this one sound
        // document, so the single alteration is what causes the error.
        const QByteArray good = AppTestEnvironment::starDocumentBytes();
        QTest::newRow("checksum") << HostileFixtures::withByteFlipped(good, good.size() - 8)
                                  << int(MyDocument::DamagedDocumentError)
                                  << QStringLiteral(
                                         "is damaged and can’t be opened: its checksum does not match its contents");
        // Gives the same code as the checksum row, but the words checked are looser, since here
        // the cause is missing bytes.
        QTest::newRow("cut short") << good.left(good.size() - 5) << int(MyDocument::DamagedDocumentError)
                                   << QStringLiteral("is damaged");
        // One above the current version is the lowest number that is too new, and the row stays
        // right when the current version is raised.
        QTest::newRow("newer") << HostileFixtures::withDocumentVersion(
            good, quint32(ECDocument::currentDocumentVersion() + 1))
                               << int(MyDocument::NewerDocumentVersionError)
                               << QStringLiteral("newer version of Emblara");
        QTest::newRow("not a document") << QByteArray("%PDF-1.7") << int(MyDocument::NotADocumentError)
                                        << QStringLiteral("This is not an Emblara document.");
        // 30000 × 10000 is 300 million pixels, well over the 67 megapixels allowed.
        QTest::newRow("image too large")
            << HostileFixtures::documentWithImage(HostileFixtures::pngHeaderOnly(30000, 10000))
            << int(MyDocument::UnreadableDocumentError)
            << QStringLiteral("an image of 30000 × 10000 pixels is larger than the limit of 67 megapixels");
        QTest::newRow("nested too deeply")
            << HostileFixtures::nestedGroups(150) << int(MyDocument::UnreadableDocumentError)
            << QStringLiteral("nested more than 100 levels deep");
        // The shift makes 67,108,864 bytes, which the message must print as 64.0 MB, so a megabyte
        // here is 1024 × 1024 bytes.
        QTest::newRow("a name of 64 MB")
            << HostileFixtures::packedDocumentWithString(QStringLiteral("userName"), 3, qint64(64) << 20)
            << int(MyDocument::UnreadableDocumentError)
            << QStringLiteral("can’t be opened: a name or text of 64.0 MB is longer than the limit of 16 MB");
    }
    // Reads straight from bytes, so there is no file to name: the text says "This is not an
    // Emblara document." where openPath expects the file name.
    void readErrorsNameTheCause()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(QString, words);
        AppTestEnvironment env;
        MyDocument document;
        Error error;
        QVERIFY(!document.readFromData(bytes, MyDocumentController::nativeDocumentType, &error));
        // The code is compared before the words, as several rows share a code and the words then
        // tell them apart.
        QCOMPARE(error.code(), code);
        QVERIFY2(error.localizedDescription().contains(words), qPrintable(error.localizedDescription()));
    }

    // Running out of memory is said as such, never as damage.
    void memoryRunningOutIsNotDamage()
    {
        // The result is filled in by hand, so the mapping to an error is tested without using up
        // any memory.
        ECReadResult result;
        result.kind = ECReadResult::Kind::TooLargeForMemory;
        result.detail = QStringLiteral("the document is too large for the memory available");
        const Error error = MyDocument::readErrorForResult(result);
        QCOMPARE(error.code(), int(MyDocument::TooLargeForMemoryError));
        // The whole sentence is compared. It says "it is too large" where the detail says "the
        // document is too large", so the detail may not simply be pasted in.
        QCOMPARE(error.localizedDescription(),
                 QStringLiteral("This Emblara document can’t be opened: it is too large for the memory available."));
    }

    // A document the reader would refuse is not written: the old file stays, the error says why.
    void saveRefusesWhatCannotBeReadBack()
    {
        AppTestEnvironment env;
        const QString path = env.path(QStringLiteral("deep.emblara"));
        // A sound file is put in place first, so that the last check can show the refused save
        // left its bytes alone.
        AppTestEnvironment::writeFile(path, AppTestEnvironment::starDocumentBytes());
        const QByteArray before = AppTestEnvironment::readFile(path);
        MyDocument document;
        ECObjectsContainer* container = document.document()->primaryObjectsContainer();
        auto* group = new ECGroupObject(container);
        container->addObject(group);
        // The outer group plus one more for each allowed level goes one past the limit: with the
        // limit of 100 named in the message, 101 groups.
        for (int level = 0; level < ECDocumentLimits::maximumObjectNesting; ++level) {
            auto* inner = new ECGroupObject(container);
            group->addSubObject(inner);
            group = inner;
        }
        Error error;
        QVERIFY(!document.saveToUrl(QUrl::fromLocalFile(path), MyDocumentController::nativeDocumentType,
                                    Document::SaveAsOperation, &error));
        QVERIFY2(error.localizedDescription().contains(QStringLiteral("nested more than 100 levels deep")),
                 qPrintable(error.localizedDescription()));
        QCOMPARE(AppTestEnvironment::readFile(path), before);
    }

    // A folder nobody may write into is called read-only, not a matter of permission.
    void saveIntoAReadOnlyFolder()
    {
        AppTestEnvironment env;
        const QString folder = env.path(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        // Reading and entering stay allowed while creating files does not, so the save fails on
        // writing and not on finding the folder.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // An administrator is not held back by permission bits, so the save would succeed and
        // prove nothing. The write permission is given back before the skip.
        if (QFileInfo(folder).isWritable()) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this user may write into any folder");
        }
        MyDocument document;
        addStars(document.document(), 1);
        Error error;
        QVERIFY(!document.saveToUrl(QUrl::fromLocalFile(folder + QStringLiteral("/logo.emblara")),
                                    MyDocumentController::nativeDocumentType, Document::SaveAsOperation, &error));
        // Restored ahead of the check below, because a failing QVERIFY2 returns from the function
        // at once.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY2(error.localizedDescription().contains(QStringLiteral("because the folder “locked” is read-only")),
                 qPrintable(error.localizedDescription()));
    }

    // A save on a full disk keeps the old file whole and says the disk is full; a document
    // small enough to sit in the write buffer must fail as surely as a large one.
    void saveOnAFullDisk_data()
    {
        QTest::addColumn<int>("addedStars");
        QTest::addColumn<int>("freeBytes");
        // The two numbers work together: 400 stars must need more than the roughly 8 KB that
        // fillDisk leaves.
        QTest::newRow("larger than the write buffer") << 400 << 8 * 1024;
        // With 0 the filler grows until 1024 bytes or fewer are free, so even a document with one
        // more star finds no room.
        QTest::newRow("within the write buffer") << 1 << 0;
    }
    void saveOnAFullDisk()
    {
        QFETCH(int, addedStars);
        QFETCH(int, freeBytes);
        if (tinyDisk().isEmpty())
            QSKIP("this system does not let the test mount a small file system");
        AppTestEnvironment env;
        // The disk tests share one small disk, so each keeps to a folder of its own.
        const QString folder = tinyDisk() + QStringLiteral("/save");
        QDir().mkpath(folder);
        const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/logo.emblara"));
        MyDocument document;
        addStars(document.document(), 3);
        Error error;
        // This save has room and must succeed. It creates the old file and gives the document its
        // place on disk, which the second save then overwrites.
        QVERIFY2(document.saveToUrl(url, MyDocumentController::nativeDocumentType, Document::SaveAsOperation, &error),
                 qPrintable(error.localizedDescription()));
        const QByteArray before = AppTestEnvironment::readFile(url.toLocalFile());
        QVERIFY(!before.isEmpty());
        // The disk is filled after the first save and before the second. Filled earlier, there
        // would be no old file to protect.
        fillDisk(folder, freeBytes);
        addStars(document.document(), addedStars);
        QVERIFY(!document.saveToUrl(url, MyDocumentController::nativeDocumentType, Document::SaveOperation, &error));
        qInfo().noquote() << error.localizedDescription();
        QVERIFY2(error.localizedDescription().contains(QStringLiteral("because the disk is full")),
                 qPrintable(error.localizedDescription()));
        // What is needed is the whole document, not what reached the disk before it filled.
        const QString needed
            = QLocale().formattedDataSize(ECArchiver::archiveDocument(document.document(), nullptr).size());
        QVERIFY2(error.localizedDescription().contains(needed + QStringLiteral(" needed")),
                 qPrintable(error.localizedDescription()));
        QCOMPARE(AppTestEnvironment::readFile(url.toLocalFile()), before);
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("filler"), QStringLiteral("logo.emblara") }));
        // A failed save must leave the document marked as changed, or it could be closed without a
        // question and the work lost.
        QVERIFY(document.isDocumentEdited());
        // Gives the space back to the next row and to the other tests on the same disk.
        QFile::remove(folder + QStringLiteral("/filler"));
    }

    // Save As onto a read-only volume says so, not that the user lacks permission.
    void saveAsOntoAReadOnlyVolume()
    {
        if (readOnlyDisk().isEmpty())
            QSKIP("this system does not let the test mount a read-only file system");
        AppTestEnvironment env;
        const QString folder = QString::fromLocal8Bit(readOnlyDisk());
        MyDocument document;
        addStars(document.document(), 3);
        Error error;
        QVERIFY(!document.saveToUrl(QUrl::fromLocalFile(folder + QStringLiteral("/logo.emblara")),
                                    MyDocumentController::nativeDocumentType, Document::SaveAsOperation, &error));
        const QString text = error.localizedDescription();
        // The volume is named by its mount point, which is the very folder the test saves into.
        QVERIFY2(
            text.contains(
                QStringLiteral("couldn’t be saved as “logo.emblara” because the volume “%1” is read-only").arg(folder)),
            qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("permission")), qPrintable(text));
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // As on the full disk, a save that failed must not count as saved.
        QVERIFY(document.isDocumentEdited());
    }

    // emblara-bench stress --out writes whole or not at all.
    void benchStressOutOnAFullDisk()
    {
        if (tinyDisk().isEmpty())
            QSKIP("this system does not let the test mount a small file system");
        const QString folder = tinyDisk() + QStringLiteral("/bench");
        QDir().mkpath(folder);
        const QString out = folder + QStringLiteral("/stress.emblara");
        const QByteArray before = AppTestEnvironment::starDocumentBytes();
        AppTestEnvironment::writeFile(out, before);
        fillDisk(folder, 8 * 1024);
        // A child process inherits the mount namespace, so the tool sees the small disk at the
        // same path although the rest of the system does not.
        QProcess bench;
        bench.start(QCoreApplication::applicationDirPath() + QStringLiteral("/emblara-bench"),
                    { QStringLiteral("stress"), QStringLiteral("--objects"), QStringLiteral("2000"),
                      QStringLiteral("--out"), out });
        // Also false when the program could not be started, so a missing tool fails here and not
        // in the checks that follow. The limit is two minutes.
        QVERIFY(bench.waitForFinished(120000));
        QVERIFY(bench.exitCode() != 0);
        // A crash could end with a non-zero code as well; the words on standard error show that
        // the tool noticed the full disk itself.
        const QByteArray said = bench.readAllStandardError();
        QVERIFY2(said.contains("the disk is full"), said.constData());
        QCOMPARE(AppTestEnvironment::readFile(out), before);
        QFile::remove(folder + QStringLiteral("/filler"));
    }

    // A failed autosave is shown once, without blocking the window.
    void failedAutosaveIsShownOnce()
    {
        if (tinyDisk().isEmpty())
            QSKIP("this system does not let the test mount a small file system");
        AppTestEnvironment env;
        const QString folder = tinyDisk() + QStringLiteral("/autosave");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/logo.emblara");
        AppTestEnvironment::writeFile(path, AppTestEnvironment::starDocumentBytes());
        Error error;
        auto* document = qobject_cast<MyDocument*>(env.controller()->makeDocumentWithContentsOfUrl(
            QUrl::fromLocalFile(path), MyDocumentController::nativeDocumentType, &error));
        QVERIFY(document);
        // From here the document is the controller's to autosave, and the test ends with close()
        // instead of deleting it.
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        // The autosaved copy goes to the data folder: put that on the full disk.
        qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toLocal8Bit());
        // Filled after the document was opened and its file written, so the autosaved copy is the
        // first thing that finds no room.
        fillDisk(folder, 4 * 1024);
        // Shortened so that an autosave comes round within the waits below.
        env.controller()->setAutosavingDelay(0.05);
        // Counts the visible warnings, but gives -1 as soon as one of them is modal. Both
        // comparisons with 1 then fail, so one number checks the count and that the window is not
        // blocked.
        auto warnings = [] {
            int count = 0;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("autosaveFailureWarning") && widget->isVisible()) {
                    ++count;
                    if (widget->isModal() || widget->windowModality() != Qt::NonModal)
                        return -1;
                }
            }
            return count;
        };
        addStars(document->document(), 300);
        // The warning comes from a timer, so this keeps running the event loop and counting until
        // the number is 1 or the time is up.
        QTRY_COMPARE(warnings(), 1);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->objectName() == QLatin1String("autosaveFailureWarning"))
                QVERIFY2(box->text().contains(QStringLiteral(
                             "The autosaved copy of “logo.emblara” couldn’t be written because the disk is full")),
                         qPrintable(box->text()));
        }
        // A second change leads to another failing autosave, which must not bring up a second
        // warning.
        addStars(document->document(), 300);
        // A plain wait, because nothing new is expected: QTRY_COMPARE would pass at once on the
        // warning already shown, before the next autosave had run.
        QTest::qWait(300);
        QCOMPARE(warnings(), 1);
        // Neither failed autosave may clear the changed state, since the changes are not in the
        // file.
        QVERIFY(document->isDocumentEdited());
        // The space is freed before the document closes, and for the tests that come after.
        QFile::remove(folder + QStringLiteral("/filler"));
        document->close();
    }
};

// Written out instead of using QTEST_MAIN, because the mounts must be made before the application
// object and any thread it starts.
int main(int argc, char** argv)
{
    // Before any thread exists: a new mount namespace needs a single-threaded process.
    mountTinyDisk();
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    // No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        // The inner block destroys the test and the application before the disks are unmounted
        // below.
        QApplication app(argc, argv);
        TestHostileDocuments test;
        result = QTest::qExec(&test, argc, argv);
    }
    // The mount exists in this process's namespace only; its folder stays in the shared one.
    if (!tinyDisk().isEmpty())
        ::umount2(tinyDiskFolder().constData(), MNT_DETACH);
    // Checked apart from tinyDisk, so the folder also goes when the mount failed. It has to follow
    // the unmount, as a mount point can't be removed.
    if (!tinyDiskFolder().isEmpty())
        ::rmdir(tinyDiskFolder().constData());
    // One test covers both calls here, since this path is set just when the mount succeeded.
    if (!readOnlyDisk().isEmpty()) {
        ::umount2(readOnlyDisk().constData(), MNT_DETACH);
        ::rmdir(readOnlyDisk().constData());
    }
    // The number of failed tests, so the process ends with 0 when the tests passed.
    return result;
}
#include "tst_hostiledocuments.moc"
