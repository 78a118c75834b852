// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/OpacityHelper.h"
#include "platform/toolkit/Popover.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// Two screens side by side, the right one smaller: a window mostly on the left screen whose
// button sits on the right one.
class TestPopoverScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Presumably no frames of a fade are wanted here: the geometry is read straight after the
        // popover is shown, with no wait in between.
        OpacityHelper::setAnimationsEnabled(false);
        // A skip in initTestCase skips the whole test class, so a run on an ordinary single-screen
        // display reports a skip, not a failure.
        if (QGuiApplication::screens().size() != 2)
            QSKIP("needs the two-screen offscreen display");
    }

    void popoverStaysOnTheAnchorsScreen_data()
    {
        QTest::addColumn<QPoint>("anchorInWindow");
        QTest::addColumn<QString>("screenName");
        // The anchor covers x 1050 to 1089 and y 350 to 369. The right screen ends at y 400, so
        // only 30 pixels remain below the anchor, too few for the 120-pixel content, while the
        // left screen would still have room at that height.
        QTest::newRow("anchor on the small screen") << QPoint(1050, 350) << QStringLiteral("right");
        QTest::newRow("anchor on the window's screen") << QPoint(700, 750) << QStringLiteral("left");
    }
    void popoverStaysOnTheAnchorsScreen()
    {
        QFETCH(QPoint, anchorInWindow);
        QFETCH(QString, screenName);
        QWidget host;
        // 1000 of the 1400 pixels of width lie on the left screen, so the window belongs to it
        // even when the anchor does not. The check on the screen name below confirms this
        // precondition.
        host.setGeometry(0, 0, 1400, 790);
        auto* anchor = new QWidget(&host);
        anchor->setGeometry(QRect(anchorInWindow, QSize(40, 20)));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(host.screen()->name(), QStringLiteral("left"));

        Popover popover;
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(200, 120));
        popover.showRelativeToRect(anchor->rect(), anchor, Popover::MinYEdge);
        QScreen* expected = nullptr;
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == screenName)
                expected = screen;
        }
        QVERIFY(expected);
        const QRect frame = popover.window()->geometry();
        // The whole frame must fit, so a popover straddling the border at x 1000 fails too.
        QVERIFY2(expected->availableGeometry().contains(frame),
                 qPrintable(QStringLiteral("popover at %1,%2 %3x%4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        popover.close();
    }
};

int main(int argc, char** argv)
{
    // The offscreen display reads its screens from a file named in the platform's options.
    QTemporaryDir dir;
    // Only the bare platform name matches; a value that already carries options is left alone.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
        QFile config(dir.filePath(QStringLiteral("screens.json")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens":[{"name":"left","x":0,"y":0,"width":1000,"height":800},)"
                         R"({"name":"right","x":1000,"y":0,"width":600,"height":400}]})");
            // Closing flushes the JSON to disk before the platform plugin reads it.
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
        }
    }
    // The platform plugin loads in this constructor, so the variable must be set by now.
    QApplication app(argc, argv);
    TestPopoverScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_popoverscreens.moc"
