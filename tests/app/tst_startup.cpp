// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EmblaraApplication.h"

#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void mainWindowShowsTitled()
    {
        QPointer<QMainWindow> window = EmblaraApplication::createMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Emblara"));
        window->close();
        QTRY_VERIFY(window.isNull());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
