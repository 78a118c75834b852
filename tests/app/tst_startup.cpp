// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "app/EmblaraApplication.h"
#include "mainwindow/MainWindow.h"

#include <QMenuBar>
#include <QMessageBox>

// What a launch opens.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void launchWithoutFilesOpensAnUntitledWindow()
    {
        AppTestEnvironment env;
        QCOMPARE(EmblaraApplication::openLaunchFiles(env.controller(), {}), 1);
        auto* document = qobject_cast<MyDocument*>(env.controller()->documents().first());
        QVERIFY(document && document->mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(document->mainWindow()));
        QVERIFY(document->fileUrl().isEmpty());
        QVERIFY(document->mainWindow()->windowTitle().startsWith(QStringLiteral("Untitled")));
        QVERIFY(document->mainWindow()->menuBar()->actions().size() >= 3);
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
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->text().contains(QStringLiteral("not a Emblara document")))
                told = true;
        QVERIFY(told);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
