// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/ResponderChain.h"
#include "platform/toolkit/StandardKeys.h"
#include "platform/toolkit/StrayClickGuard.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QStyleHints>
#include <QtTest>

// A widget that counts the mouse events it gets.
class ClickCounter : public QWidget {
public:
    int presses = 0;
    int doubleClicks = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

class TestDesktopConventions : public QObject {
    Q_OBJECT
private slots:
    // Where no desktop is set, Qt's key scheme has no Save As and only one key for Redo and
    // Zoom In; the keys people know from the other desktops are there all the same, after
    // the scheme's own.
    void standardKeysHaveTheirFallbacks_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("save as") << int(QKeySequence::SaveAs) << "Ctrl+Shift+S";
        QTest::newRow("redo, shift") << int(QKeySequence::Redo) << "Ctrl+Shift+Z";
        QTest::newRow("redo, Y") << int(QKeySequence::Redo) << "Ctrl+Y";
        QTest::newRow("zoom in, plus") << int(QKeySequence::ZoomIn) << "Ctrl++";
        QTest::newRow("zoom in, equals") << int(QKeySequence::ZoomIn) << "Ctrl+=";
        QTest::newRow("save") << int(QKeySequence::Save) << "Ctrl+S";
    }
    void standardKeysHaveTheirFallbacks()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        const auto standard = QKeySequence::StandardKey(key);
        const QList<QKeySequence> keys = StandardKeys::bindings(standard);
        QVERIFY2(keys.contains(QKeySequence::fromString(expected)), qPrintable(expected));
        // The scheme's own keys keep their order in front (the menu shows the first).
        const QList<QKeySequence> scheme = QKeySequence::keyBindings(standard);
        QCOMPARE(keys.mid(0, scheme.size()), scheme);
        QCOMPARE(QSet<QKeySequence>(keys.cbegin(), keys.cend()).size(), keys.size());
        // A menu action made for the standard key answers each of them.
        QMainWindow window;
        ResponderChain chain(&window);
        QAction* action = chain.addAction(QStringLiteral("someAction"), QStringLiteral("Some"), standard);
        QVERIFY(action->shortcuts().contains(QKeySequence::fromString(expected)));
        QVERIFY(!action->shortcut().isEmpty());
    }

    // A window that closes on the first click of a double click leaves the second one to what
    // lies beneath: the guard eats that second click there and nothing else.
    void strayClickIsEaten_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("eaten");
        QTest::newRow("same place") << QPoint(0, 0) << true;
        QTest::newRow("a pixel off") << QPoint(1, 1) << true;
        QTest::newRow("elsewhere") << QPoint(60, 40) << false;
    }
    void strayClickIsEaten()
    {
        QFETCH(QPoint, offset);
        QFETCH(bool, eaten);
        ClickCounter beneath;
        beneath.resize(200, 150);
        beneath.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));
        const QPoint first(50, 50);
        QPointer<StrayClickGuard> guard = StrayClickGuard::arm(beneath.mapToGlobal(first));
        QTest::mouseClick(&beneath, Qt::LeftButton, {}, first + offset);
        QCOMPARE(beneath.presses, eaten ? 0 : 1);
        QCOMPARE(beneath.releases, eaten ? 0 : 1);
        // The guard is gone after its one click (or a click elsewhere): the next goes through.
        QTRY_VERIFY(!guard);
        QTest::mouseClick(&beneath, Qt::LeftButton, {}, first + offset);
        QCOMPARE(beneath.presses, eaten ? 1 : 2);
    }

    void strayClickGuardEndsWithTheDoubleClickInterval()
    {
        ClickCounter beneath;
        beneath.resize(200, 150);
        beneath.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));
        QPointer<StrayClickGuard> guard = StrayClickGuard::arm(beneath.mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY_WITH_TIMEOUT(!guard, QGuiApplication::styleHints()->mouseDoubleClickInterval() + 60000);
        QTest::mouseClick(&beneath, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(beneath.presses, 1);
    }
};

QTEST_MAIN(TestDesktopConventions)
#include "tst_desktopconventions.moc"
