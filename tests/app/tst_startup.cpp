// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "app/EmblaraApplication.h"
#include "app/MyDocument.h"
#include "app/StartupWindowController.h"
#include "core/content/ECObjectTemplate.h"
#include "core/content/ECObjectTemplatesManager.h"
#include "core/support/KTFilesHelper.h"
#include "mainwindow/MainWindow.h"

#include <QBuffer>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

// What a launch opens.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The test never calls show() itself: openLaunchFiles, given an empty list, brings the startup
    // window up and returns the number of opened files, here 0.
    void launchWithoutFilesShowsTheStartupWindow()
    {
        AppTestEnvironment env;
        ECDocument::initTempPath();
        QCOMPARE(EmblaraApplication::openLaunchFiles(env.controller(), {}), 0);
        StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
        QVERIFY(startup->isShown());
        QVERIFY(QTest::qWaitForWindowExposed(startup->window()));
        QVERIFY(startup->window()->inherits("StartupWindow"));
        QVERIFY(env.controller()->documents().isEmpty());
        // The controller is shared by the whole process and outlives env, so a window left open
        // would fail the next test, which first expects it not to be shown.
        startup->hide();
    }

    // Named files open in place of the startup window: it is not built for the moment before
    // their windows come up, and a launch without files still shows it. The predefined
    // templates are installed once the document's window is drawn.
    void launchWithFilesLeavesTheStartupWindowOut()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("a.emblara")), AppTestEnvironment::starDocumentBytes());
        StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
        // The argument true announces that files will follow, which keeps the startup window
        // hidden. The same call without an argument, further down, shows it.
        env.controller()->applicationWillFinishLaunching(true);
        const QString templates = ECObjectTemplatesManager::sharedObjectsTemplatesManager()
                                      ->predefinedObjectTemplatesDirectoryURL()
                                      .toLocalFile();
        // Counts the files on disk anew at each call, so the same lambda serves before and after
        // the installation.
        auto installedTemplates = [&templates] {
            return QDir(templates)
                .entryList({ QStringLiteral("*.") + QLatin1String(ECObjectTemplate::fileExtension) }, QDir::Files)
                .size();
        };
        QVERIFY(!startup->isShown());
        QCOMPARE(installedTemplates(), 0);
        QCOMPARE(EmblaraApplication::openLaunchFiles(env.controller(), { env.path(QStringLiteral("a.emblara")) }), 1);
        auto* document = qobject_cast<MyDocument*>(env.controller()->documents().first());
        QVERIFY(document && document->mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(document->mainWindow()));
        QVERIFY(!startup->isShown());
        // The installation waits for the drawn window, so it happens in the event loop and has to
        // be polled for.
        QTRY_VERIFY(installedTemplates() > 0);
        // Compared as soon as the count leaves zero: a set installed piece by piece over several
        // turns of the event loop would fail here.
        QCOMPARE(installedTemplates(),
                 ECObjectTemplatesManager::sharedObjectsTemplatesManager()->predefinedObjectTemplates().size());
        document->close();
        env.controller()->applicationWillFinishLaunching();
        QVERIFY(startup->isShown());
        startup->hide();
        env.controller()->applicationWillTerminate();
    }

    void launchOpensTheNamedFilesOnly()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("a.emblara")), AppTestEnvironment::starDocumentBytes());
        AppTestEnvironment::writeFile(env.path(QStringLiteral("broken.emblara")), QByteArray("not a document"));
        // The return value counts the files that opened, not those named: two go in, one is
        // broken, 1 comes back.
        const int open = EmblaraApplication::openLaunchFiles(
            env.controller(), { env.path(QStringLiteral("a.emblara")), env.path(QStringLiteral("broken.emblara")) });
        QCOMPARE(open, 1);
        QCOMPARE(env.controller()->documents().first()->fileUrl(), env.url(QStringLiteral("a.emblara")));
        // The broken file is reported, not turned into an empty document: on the window that
        // opened, in front of it.
        auto told = [] {
            // Only descendants of the top-level windows are searched, so an alert without a parent
            // window would not be found and the test would fail.
            for (QWidget* window : QApplication::topLevelWidgets())
                for (QMessageBox* box : window->findChildren<QMessageBox*>())
                    if (box->isVisible()
                        && box->text().contains(
                            QStringLiteral("The file “broken.emblara” is not an Emblara document.")))
                        return true;
            return false;
        };
        QTRY_VERIFY(told());
    }

    // A name whose bytes are not UTF-8 still names the file: opened by its bytes.
    void launchOpensAFileWhoseNameIsNotText()
    {
        AppTestEnvironment env;
        // The bytes 0xff and 0xfe occur in no UTF-8 text, so decoding the name to a QString and
        // encoding it again would not give them back. The dot ends the second hexadecimal escape;
        // a letter from a to f in its place would be read as part of it.
        const QByteArray name = QFile::encodeName(env.path(QString())) + "/bad\xff\xfe.emblara";
        // QFile takes its name as a QString, which cannot carry these bytes, so the file is made
        // with the POSIX calls.
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(descriptor >= 0);
        const QByteArray bytes = AppTestEnvironment::starDocumentBytes();
        // A short write would leave a truncated document and fail the test for the wrong reason.
        QCOMPARE(::write(descriptor, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(descriptor);
        // Must outlive the call below: the directory and its contents are removed when links
        // leaves its scope.
        QTemporaryDir links;
        QCOMPARE(EmblaraApplication::openLaunchFiles(
                     env.controller(), { KTFilesHelper::pathForArgument(name.constData(), links.path()) }),
                 1);
        ::unlink(name.constData());
    }

    // A file manager opens documents by naming them at launch: a file that cannot be opened
    // is told in an alert on the window that comes up, not behind it and not only in the log.
    void launchFilesThatCannotBeOpenedAreTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A fragment of the alert's text, matched with contains().
        QTest::addColumn<QString>("reason");
        const QByteArray document = AppTestEnvironment::starDocumentBytes();
        QTest::newRow("empty") << QByteArray() << QStringLiteral("is empty");
        QTest::newRow("text") << QByteArray("a shopping list\nbread\n") << QStringLiteral("not an Emblara document");
        // A valid file of another kind under the document extension: the answer has to come from
        // the content, not from the name.
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QTest::newRow("PNG renamed") << png << QStringLiteral("not an Emblara document");
        // The first 32 bytes are enough to be recognised as a document, so the reason is damage
        // and not a foreign format.
        QTest::newRow("header only") << document.left(32) << QStringLiteral("damaged");
    }
    void launchFilesThatCannotBeOpenedAreTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        AppTestEnvironment env;
        ECDocument::initTempPath();
        AppTestEnvironment::writeFile(env.path(QStringLiteral("bad.emblara")), bytes);
        QCOMPARE(EmblaraApplication::openLaunchFiles(env.controller(), { env.path(QStringLiteral("bad.emblara")) }), 0);
        StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
        QMessageBox* told = nullptr;
        // The lambda runs again at each poll and leaves the alert it found in told for the checks
        // that follow.
        QTRY_VERIFY([&] {
            // window() can be null while nothing has been built, in which case an empty list keeps
            // the poll going.
            for (QMessageBox* box :
                 startup->window() ? startup->window()->findChildren<QMessageBox*>() : QList<QMessageBox*>())
                if (box->isVisible())
                    told = box;
            return told != nullptr;
        }());
        QVERIFY(startup->isShown());
        QVERIFY2(told->text().contains(reason), qPrintable(told->text()));
        // Closes the alert before its window, so that it does not stay on the shared window for
        // the next row.
        told->done(0);
        startup->hide();
    }
};

// Creates the QApplication and runs the private slots in the order of their declaration, taking
// the rows from the slot of the same name ending in _data.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
