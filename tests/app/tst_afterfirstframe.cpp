// SPDX-License-Identifier: GPL-3.0-or-later
// Launch work held back until a window has been drawn.
#include "app/AfterFirstFrame.h"

#include <QWidget>
#include <QtTest>

#include <memory>

class TestAfterFirstFrame : public QObject {
    Q_OBJECT
private slots:
    // Runs in the order given, once, after the first window's paint and the drawing a window
    // held it for, and not for a context that went meanwhile; work given after that runs at
    // the next turn.
    void waitsForTheFirstFrame()
    {
        QObject context;
        auto gone = std::make_unique<QObject>();
        auto goneHolder = std::make_unique<QObject>();
        QObject holder;
        AfterFirstFrame::hold(&holder);
        AfterFirstFrame::hold(goneHolder.get());
        goneHolder.reset();
        QStringList ran;
        AfterFirstFrame::run(&context, [&ran] { ran << QStringLiteral("first"); });
        AfterFirstFrame::run(gone.get(), [&ran] { ran << QStringLiteral("gone"); });
        AfterFirstFrame::run(&context, [&ran] { ran << QStringLiteral("second"); });
        gone.reset();
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());
        QVERIFY(AfterFirstFrame::hasPendingWork());

        QWidget window;
        window.resize(120, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.repaint();
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());
        AfterFirstFrame::releaseAfterNextPaint(&holder, &window);
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());
        window.update();
        QTRY_COMPARE(ran, QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
        QVERIFY(!AfterFirstFrame::hasPendingWork());

        AfterFirstFrame::run(&context, [&ran] { ran << QStringLiteral("later"); });
        QTRY_COMPARE(ran.size(), 3);
        QCOMPARE(ran.last(), QStringLiteral("later"));
        QCoreApplication::processEvents();
        QCOMPARE(ran.size(), 3);
    }
};

QTEST_MAIN(TestAfterFirstFrame)
#include "tst_afterfirstframe.moc"
