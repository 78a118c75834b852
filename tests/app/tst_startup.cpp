// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "app/EmblaraApplication.h"
#include "app/StartupWindowController.h"
#include "mainwindow/MainWindow.h"

#include <QMenuBar>
#include <QMessageBox>

// What a launch opens.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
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
        startup->hide();
    }

    void launchOpensTheNamedFilesOnly()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("a.emblara")), AppTestEnvironment::starDocumentBytes());
        AppTestEnvironment::writeFile(env.path(QStringLiteral("broken.emblara")), QByteArray("not a document"));
        const int open = EmblaraApplication::openLaunchFiles(
            env.controller(), { env.path(QStringLiteral("a.emblara")), env.path(QStringLiteral("broken.emblara")) });
        QCOMPARE(open, 1);
        QCOMPARE(env.controller()->documents().first()->fileUrl(), env.url(QStringLiteral("a.emblara")));
        // The broken file is reported, not turned into an empty document.
        QTRY_VERIFY(!QApplication::topLevelWidgets().isEmpty());
        bool told = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->text().contains(QStringLiteral("The file “broken.emblara” is not an Emblara document.")))
                told = true;
        QVERIFY(told);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
