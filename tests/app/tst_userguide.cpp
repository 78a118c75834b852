// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide: found beside the program, opened in the browser from the Help menu and the
// startup window, its pages whole, and a clear message when it is missing.
#include "AppTestEnvironment.h"

#include "app/CVHelp.h"
#include "app/StartupWindowController.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/ResponderChain.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

#include <optional>

namespace {

// Takes the URLs the application hands to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // QDesktopServices now passes file URLs opened in this process to the openUrl slot instead of
    // starting a program. Qt finds the slot by its name, so it has to stay a slot of a Q_OBJECT
    // class. The registration points at this object, which is why the destructor must take it
    // back.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl& url) { urls << url; }
};

// The desktop's answer to which program shows HTML pages: a stand-in xdg-mime first on the
// PATH answering `handler`, or (without one) no xdg-mime at all.
class DesktopHtmlHandler {
public:
    // Changes PATH for the whole process, so the old value is kept and put back by the destructor.
    // With a handler the temporary folder goes in front of the old PATH and other programs can
    // still be found. Without one PATH is that empty folder alone, so even an installed xdg-mime
    // is out of reach.
    explicit DesktopHtmlHandler(const std::optional<QString>& handler)
        : m_path(qgetenv("PATH"))
    {
        QDir folder(m_dir.path());
        if (handler) {
            QFile script(folder.filePath(QStringLiteral("xdg-mime")));
            if (script.open(QIODevice::WriteOnly)) {
                // The script accepts exactly one question and exits with 2 for other arguments, so
                // asking in a different way does not count as an answer.
                script.write("#!/bin/sh\n[ \"$*\" = \"query default text/html\" ] || exit 2\n");
                // An empty handler leaves the script without an echo: it then succeeds and prints
                // nothing, which stands for a desktop that was asked and knows no program for
                // HTML.
                if (!handler->isEmpty())
                    script.write("echo " + handler->toUtf8() + "\n");
                script.close();
                // A newly written file is not executable, and a search of the PATH would pass over
                // it.
                script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
            }
            qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
        } else {
            qputenv("PATH", QFile::encodeName(m_dir.path()));
        }
    }
    ~DesktopHtmlHandler() { qputenv("PATH", m_path); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

// The path is cleaned because the tests compare it as text: from /build/bin the joined path
// /build/bin/../share/emblara/userguide becomes /build/share/emblara/userguide.
QString guideFolderBesideTheProgram()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/emblara/userguide"));
}

// Message boxes are windows of their own, so they turn up among the top-level widgets whatever
// their parent is. Hidden ones are left out, because a box that was closed can still exist until
// its deferred deletion runs.
QList<QMessageBox*> messageBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

void closeMessageBoxes()
{
    for (QMessageBox* box : messageBoxes())
        box->done(0);
    // A deletion asked for with deleteLater waits for the event loop. Delivering those events here
    // removes closed boxes before the next row starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the way the user asks for the guide: "menu" (Help ▸ User Guide in a document window)
// or "startup" (the startup window's button).
void askForTheGuide(AppTestEnvironment& env, const QString& way, QPointer<MyDocument>& documentHolder)
{
    // A failing QVERIFY in this helper returns from the helper alone, so callers must look at
    // QTest::currentTestFailed() before they go on. The holder is filled as soon as the document
    // exists, which lets the caller's scope guard close it even when a later check fails.
    if (way == QLatin1String("menu")) {
        AppTestEnvironment::writeFile(env.path(QStringLiteral("badge.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        Error error;
        Document* document = env.controller()->makeDocumentWithContentsOfUrl(
            env.url(QStringLiteral("badge.emblara")), MyDocumentController::nativeDocumentType, &error);
        QVERIFY(document);
        documentHolder = qobject_cast<MyDocument*>(document);
        QVERIFY(documentHolder);
        env.controller()->addDocument(document);
        documentHolder->makeWindowControllers();
        documentHolder->showWindows();
        MainWindow* window = documentHolder->mainWindow();
        QVERIFY(window);
        QAction* action = window->responderChain()->action(QStringLiteral("openUserGuide"));
        QVERIFY(action);
        // Triggering a disabled action does nothing, so the action is validated first. A failure
        // then shows here and not as a missing URL later.
        QVERIFY(window->responderChain()->validate(action));
        action->trigger();
    } else {
        StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
        QVERIFY(startup->show());
        QPushButton* button = startup->userGuideButton();
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

} // namespace

class TestUserGuide : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ECDocument::initTempPath(); }
    void cleanup()
    {
        // cleanup() runs after each test function and each data row, failed ones included. The
        // override sits on the shared help object and would otherwise carry over into the next
        // row.
        CVHelp::sharedHelp()->setManualFoldersOverride(std::nullopt);
        closeMessageBoxes();
        if (StartupWindowController::sharedStartupWindowController()->window())
            StartupWindowController::sharedStartupWindowController()->hide();
    }

    // The build tree holds the guide beside bin/, as an installed tree does.
    void startPageIsFoundBesideTheProgram()
    {
        const QString path = CVHelp::sharedHelp()->manualPath();
        // On failure the message lists the folders that were searched.
        QVERIFY2(!path.isEmpty(), qPrintable(CVHelp::sharedHelp()->manualFolders().join(u',')));
        QCOMPARE(QFileInfo(path).absolutePath(), guideFolderBesideTheProgram());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("index.html"));
        // The folder beside the program must come first in the search order. value(0) gives an
        // empty string for an empty list, so that case fails the comparison instead of reading
        // past the end.
        QCOMPARE(CVHelp::sharedHelp()->manualFolders().value(0), guideFolderBesideTheProgram());
    }

    // Every page and picture a page names exists, and every page is reached from the start page.
    void pagesAreWhole()
    {
        const QDir guide(guideFolderBesideTheProgram());
        QVERIFY(guide.exists(QStringLiteral("index.html")));
        // Captures the file part of a link and drops its fragment: href="tools.html#pen" gives
        // tools.html. A target with a colon, such as a web address, does not match, and neither
        // does a link that is a fragment alone.
        const QRegularExpression reference(QStringLiteral(R"((?:href|src)="([^"#:]+)(?:#[^"]*)?")"));
        QStringList reached { QStringLiteral("index.html") };
        // The list is both the queue and the record of pages seen. The size is read again on each
        // pass, so pages appended below are visited too, and the contains() check keeps pages that
        // link to each other from looping for ever.
        for (int i = 0; i < reached.size(); ++i) {
            QFile page(guide.filePath(reached.at(i)));
            QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(reached.at(i)));
            const QString html = QString::fromUtf8(page.readAll());
            QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(reached.at(i)));
            for (auto it = reference.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                // Links must stay inside the guide folder, so that the guide still works wherever
                // the folder is installed.
                QVERIFY2(!target.contains(QStringLiteral("..")) && !target.startsWith(u'/'), qPrintable(target));
                QVERIFY2(guide.exists(target), qPrintable(reached.at(i) + QStringLiteral(" names missing ") + target));
                if (target.endsWith(QStringLiteral(".html")) && !reached.contains(target))
                    reached << target;
            }
        }
        // This lists the HTML files directly in the guide folder. A page that no other page links
        // to appears here but not among the reached ones, and a linked page in a subfolder does
        // the opposite; both make the comparison fail.
        const QStringList pages = guide.entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
        QStringList sortedReached = reached;
        sortedReached.sort();
        QCOMPARE(sortedReached, pages);
        QVERIFY(pages.size() > 1);
    }

    void helpOpensTheStartPageInTheBrowser_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Help menu") << QStringLiteral("menu");
        QTest::newRow("startup window button") << QStringLiteral("startup");
    }
    void helpOpensTheStartPageInTheBrowser()
    {
        QFETCH(QString, way);
        AppTestEnvironment env;
        UrlCatcher browser;
        // Fixes the answer about the HTML program, so the result does not depend on the desktop
        // the test runs on.
        DesktopHtmlHandler handler(QStringLiteral("browser.desktop"));
        QPointer<MyDocument> document;
        // Declared last and therefore run first: the document closes while the environment, the
        // URL catcher and the changed PATH are still in place. The QPointer is null when no
        // document was opened or it is already gone.
        auto close = qScopeGuard([&] {
            if (document)
                document->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        askForTheGuide(env, way, document);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(browser.urls.size(), 1);
        QVERIFY(browser.urls.first().isLocalFile());
        QCOMPARE(browser.urls.first().toLocalFile(), guideFolderBesideTheProgram() + QStringLiteral("/index.html"));
        QVERIFY(messageBoxes().isEmpty());
    }

    // Without the pages the user is told so, and no browser starts.
    void missingGuideIsReported_data() { helpOpensTheStartPageInTheBrowser_data(); }
    void missingGuideIsReported()
    {
        QFETCH(QString, way);
        AppTestEnvironment env;
        const QString empty = env.path(QStringLiteral("no-guide"));
        // The folder exists but holds no pages, so what is tested is the missing start page and
        // not a missing folder.
        QVERIFY(QDir().mkpath(empty));
        CVHelp::sharedHelp()->setManualFoldersOverride(QStringList { empty });
        QVERIFY(CVHelp::sharedHelp()->manualPath().isEmpty());
        UrlCatcher browser;
        QPointer<MyDocument> document;
        auto close = qScopeGuard([&] {
            closeMessageBoxes();
            if (document)
                document->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        // Has to be announced before the request. It also acts as a check, since Qt Test fails the
        // row when the announced warning does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No user guide in")));
        askForTheGuide(env, way, document);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(browser.urls.isEmpty());
        QTRY_COMPARE(messageBoxes().size(), 1);
        QMessageBox* box = messageBoxes().first();
        QCOMPARE(box->text(), QStringLiteral("The user guide could not be opened."));
        QVERIFY2(box->informativeText().contains(empty), qPrintable(box->informativeText()));
        QVERIFY(box->informativeText().contains(QStringLiteral("not installed")));
    }

    // The desktop is asked which program shows HTML pages before the guide is handed on:
    // starting the opener succeeds even when nothing can show the page.
    void desktopWithoutABrowserGetsTheGuidesFolder_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("asks"); // whether there is an xdg-mime to ask
        QTest::addColumn<QString>("handler");
        QTest::addColumn<bool>("opens");
        QTest::newRow("menu, a browser") << "menu" << true << "browser.desktop" << true;
        QTest::newRow("menu, no browser") << "menu" << true << "" << false;
        QTest::newRow("startup, no browser") << "startup" << true << "" << false;
        // Here the handler column is unused. With nothing to ask, the answer is unknown rather
        // than no, and the guide is still handed on.
        QTest::newRow("menu, nothing to ask: the opener decides") << "menu" << false << "" << true;
    }
    void desktopWithoutABrowserGetsTheGuidesFolder()
    {
        QFETCH(QString, way);
        QFETCH(bool, asks);
        QFETCH(QString, handler);
        QFETCH(bool, opens);
        AppTestEnvironment env;
        UrlCatcher browser;
        // An empty string and no value differ: the first installs a script that prints nothing,
        // the second installs no script. desktopHasHtmlHandler() must report them as false and as
        // no value, and a named program as true.
        DesktopHtmlHandler desktop(asks ? std::optional<QString>(handler) : std::nullopt);
        QCOMPARE(CVHelp::sharedHelp()->desktopHasHtmlHandler(),
                 asks ? std::optional<bool>(!handler.isEmpty()) : std::nullopt);
        QPointer<MyDocument> document;
        auto close = qScopeGuard([&] {
            closeMessageBoxes();
            if (document)
                document->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        // The warning is announced for the refusing rows alone, because an announced warning that
        // does not come would fail the others.
        if (!opens)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No browser opened")));
        askForTheGuide(env, way, document);
        if (QTest::currentTestFailed())
            return;
        if (opens) {
            QCOMPARE(browser.urls.size(), 1);
            QVERIFY(messageBoxes().isEmpty());
            return;
        }
        QVERIFY(browser.urls.isEmpty());
        QTRY_COMPARE(messageBoxes().size(), 1);
        QMessageBox* box = messageBoxes().first();
        QCOMPARE(box->text(), QStringLiteral("The user guide could not be opened."));
        // The colon right after the folder shows that the text names the folder itself and not the
        // path of a file in it. The start page is then looked for by its name.
        QVERIFY2(
            box->informativeText().contains(QDir::toNativeSeparators(guideFolderBesideTheProgram()) + QLatin1Char(':')),
            qPrintable(box->informativeText()));
        QVERIFY(box->informativeText().contains(QStringLiteral("index.html")));
    }
};

QTEST_MAIN(TestUserGuide)
#include "tst_userguide.moc"
