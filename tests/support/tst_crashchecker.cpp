// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/CrashChecker.h"

#include <QtTest>

// Checks where CrashChecker keeps its state and how it tells that the previous run died. One test
// walks a table of XDG_STATE_HOME values; the other plays four launches in a row, a separate
// object for each, with the state folder under a temporary directory carrying the news from one to
// the next. Within a launch the start call comes first, then the question, then the exit call.
class TestCrashChecker : public QObject {
    Q_OBJECT
private slots:
    void stateFolderFollowsXdg_data();
    void stateFolderFollowsXdg();
    void noticesAnUngracefulEnd();
};

void TestCrashChecker::stateFolderFollowsXdg_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/tmp/some-state") << QStringLiteral("/tmp/some-state/emblara");
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/state/emblara");
    // A base directory that isn't absolute is treated like an unset one, so the result falls back
    // to the home directory.
    QTest::newRow("relative is ignored") << QByteArray("relative/state")
                                         << QDir::homePath() + QStringLiteral("/.local/state/emblara");
}

void TestCrashChecker::stateFolderFollowsXdg()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    if (xdg.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", xdg);
    QCOMPARE(CrashChecker::defaultStateDirectory(), expected);
    if (saved.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", saved);
}

void TestCrashChecker::noticesAnUngracefulEnd()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_STATE_HOME", dir.path().toLocal8Bit());
    {
        CrashChecker first;
        QCOMPARE(first.stateDirectory(), dir.path() + QStringLiteral("/emblara"));
        first.appHasStartedUp();
        QVERIFY(!first.previousLaunchEndedUnexpectedly());
        first.appIsAboutToGracefullyExit();
    }
    {
        // Destroying the object doesn't count as an exit: this one goes out of scope without the
        // exit call, and the next launch has to report it.
        CrashChecker second;
        second.appHasStartedUp();
        QVERIFY(!second.previousLaunchEndedUnexpectedly());
        // This run "crashes": no graceful exit.
    }
    {
        CrashChecker afterCrash;
        afterCrash.appHasStartedUp();
        afterCrash.appHasStartedUp(); // a second start call counts once
        QVERIFY(afterCrash.previousLaunchEndedUnexpectedly());
        afterCrash.appIsAboutToGracefullyExit();
        afterCrash.appIsAboutToGracefullyExit(); // and so does a second exit call
    }
    // The verdict reaches back one launch, so after the exit above the older crash is no longer
    // reported.
    CrashChecker settled;
    settled.appHasStartedUp();
    QVERIFY(!settled.previousLaunchEndedUnexpectedly());
    settled.appIsAboutToGracefullyExit();
    qunsetenv("XDG_STATE_HOME");
}

QTEST_MAIN(TestCrashChecker)
#include "tst_crashchecker.moc"
