// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/CrashChecker.h"

#include <QtTest>

class TestCrashChecker : public QObject {
    Q_OBJECT
private slots:
    void stateFolderFollowsXdg_data();
    void stateFolderFollowsXdg();
    void reviewOnlyAfterCleanLaunches();
};

void TestCrashChecker::stateFolderFollowsXdg_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/tmp/some-state") << QStringLiteral("/tmp/some-state/emblara");
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/state/emblara");
    QTest::newRow("relative is ignored") << QByteArray("relative/state") << QDir::homePath() + QStringLiteral("/.local/state/emblara");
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

void TestCrashChecker::reviewOnlyAfterCleanLaunches()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_STATE_HOME", dir.path().toLocal8Bit());

    auto cleanRun = [] {
        CrashChecker checker;
        checker.appHasStartedUp();
        QVERIFY(!checker.previousLaunchEndedUnexpectedly());
        checker.appIsAboutToGracefullyExit();
    };

    {
        CrashChecker first;
        QCOMPARE(first.stateDirectory(), dir.path() + QStringLiteral("/emblara"));
        first.appHasStartedUp();
        QVERIFY(!first.appropriateToAskForUserReview());
        first.appIsAboutToGracefullyExit();
    }
    cleanRun();
    {
        CrashChecker third;
        third.appHasStartedUp();
        QCOMPARE(third.cleanExitsInRow(), 2);
        QVERIFY(!third.appropriateToAskForUserReview());
        third.appIsAboutToGracefullyExit();
        QCOMPARE(third.cleanExitsInRow(), 3);
    }
    {
        CrashChecker fourth;
        fourth.appHasStartedUp();
        QVERIFY(fourth.appropriateToAskForUserReview());
        // This run "crashes": no graceful exit.
    }
    {
        CrashChecker afterCrash;
        afterCrash.appHasStartedUp();
        QVERIFY(afterCrash.previousLaunchEndedUnexpectedly());
        QCOMPARE(afterCrash.cleanExitsInRow(), 0);
        QVERIFY(!afterCrash.appropriateToAskForUserReview());
        afterCrash.appIsAboutToGracefullyExit();
        afterCrash.appIsAboutToGracefullyExit(); // a second exit call counts once
        QCOMPARE(afterCrash.cleanExitsInRow(), 1);
    }
    cleanRun();
    {
        CrashChecker again;
        again.appHasStartedUp();
        QVERIFY(!again.appropriateToAskForUserReview());
        again.appIsAboutToGracefullyExit();
    }
    CrashChecker settled;
    settled.appHasStartedUp();
    QVERIFY(settled.appropriateToAskForUserReview());
    settled.appIsAboutToGracefullyExit();

    // A damaged count file reads as no clean exits.
    QFile count(dir.path() + QStringLiteral("/emblara/clean-exits"));
    QVERIFY(count.open(QIODevice::WriteOnly));
    count.write("garbage\n");
    count.close();
    CrashChecker damaged;
    QCOMPARE(damaged.cleanExitsInRow(), 0);
    qunsetenv("XDG_STATE_HOME");
}

QTEST_MAIN(TestCrashChecker)
#include "tst_crashchecker.moc"
