// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QtTest>

#include <memory>

// Windows of two documents and the satellites of the first; the active window is handed in,
// since the offscreen platform cannot put another application in front.
struct WindowSet {
    // These four windows have no widget parent, so the set owns them. The raw pointers below
    // belong to docA's widget tree and are deleted with it; deleting one here as well would free
    // it twice.
    std::unique_ptr<QMainWindow> docA = std::make_unique<QMainWindow>();
    std::unique_ptr<QMainWindow> docB = std::make_unique<QMainWindow>();
    std::unique_ptr<QWidget> looseTool = std::make_unique<QWidget>(nullptr, Qt::Tool);
    std::unique_ptr<QWidget> transientPanel = std::make_unique<QWidget>(nullptr, Qt::Tool);
    QDialog* sheetA = nullptr;
    QDialog* plainDialogA = nullptr;
    QWidget* panelA = nullptr;
    QWidget* popoverA = nullptr;
    QLabel* childA = nullptr;
    QLabel* panelChildA = nullptr;

    // Builds each kind of satellite from its parent, window flag and modality. The two dialogs
    // differ in modality alone: the window-modal one is the sheet, the other stands for an
    // ordinary dialog.
    WindowSet()
    {
        childA = new QLabel(QStringLiteral("content"));
        docA->setCentralWidget(childA);
        sheetA = new QDialog(docA.get());
        sheetA->setWindowModality(Qt::WindowModal);
        plainDialogA = new QDialog(docA.get());
        panelA = new QWidget(docA.get(), Qt::Tool);
        popoverA = new QWidget(docA.get(), Qt::Popup);
        panelChildA = new QLabel(QStringLiteral("panel content"), panelA);
        // winId() forces the native windows into being; before that windowHandle() is null and
        // there would be nothing to link. The transient panel is tied to docA by this link alone,
        // since it has no widget parent.
        docA->winId();
        transientPanel->winId();
        transientPanel->windowHandle()->setTransientParent(docA->windowHandle());
    }

    // Data rows are built before any window exists, so they carry names that are looked up here
    // for the set of the current row. An empty name gives null, which stands for no widget or for
    // another application in front. A misspelt name gives null too, so a new row must use a name
    // from this table.
    QWidget* byName(const QString& name) const
    {
        const QHash<QString, QWidget*> all {
            { "docA", docA.get() },
            { "docB", docB.get() },
            { "sheetA", sheetA },
            { "plainDialogA", plainDialogA },
            { "panelA", panelA },
            { "popoverA", popoverA },
            { "childA", childA },
            { "panelChildA", panelChildA },
            { "looseTool", looseTool.get() },
            { "transientPanel", transientPanel.get() },
        };
        return all.value(name, nullptr);
    }
};

// The first tests hand in the active window or the next one directly and so need no real
// activation; the last one shows windows and follows what the platform activates. Rows with
// windows build a WindowSet of their own, so no state passes from one to the next except the
// active window provider, which cleanup() resets.
class TestWindowState : public QObject {
    Q_OBJECT
private slots:
    // The provider installed by activeState() holds a plain pointer into that row's WindowSet.
    // Dropping it after each row keeps later queries from reaching a deleted window, also when the
    // row failed halfway.
    void cleanup() { setActiveWindowProvider({}); }

    void activeState_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("active"); // "" = another application is in front
        QTest::addColumn<bool>("expected");

        QTest::newRow("sheet on the main window") << "sheetA"
                                                  << "docA" << true;
        // Panels count as active whatever is in front: here nothing of this application, further
        // down another document. A document window in the same situation is inactive, as the next
        // row shows.
        QTest::newRow("panel while another app is active") << "panelA"
                                                           << "" << true;
        QTest::newRow("document window while another app is active") << "docA"
                                                                     << "" << false;
        QTest::newRow("main window while its sheet is active") << "docA"
                                                               << "sheetA" << true;
        QTest::newRow("main window while its floating panel is active") << "docA"
                                                                        << "panelA" << true;
        QTest::newRow("main window while its popover is active") << "docA"
                                                                 << "popoverA" << true;
        QTest::newRow("main window while its transient panel is active") << "docA"
                                                                         << "transientPanel" << true;
        QTest::newRow("view inside the main window") << "childA"
                                                     << "docA" << true;
        // Two steps in one: the label stands for its window docA, and the active panel stands for
        // docA as well, so both sides meet in the same document.
        QTest::newRow("view while its window's panel is active") << "childA"
                                                                 << "panelA" << true;
        QTest::newRow("panel of a window that is not main") << "panelA"
                                                            << "docB" << true;
        QTest::newRow("view inside a panel while another app is active") << "panelChildA"
                                                                         << "" << true;
        // Unlike a panel, a sheet follows its document: it is active with docA in front and
        // inactive with docB in front.
        QTest::newRow("sheet of a window that is not main") << "sheetA"
                                                            << "docB" << false;
        QTest::newRow("other document window") << "docB"
                                               << "docA" << false;
        QTest::newRow("main window while another document is active") << "docA"
                                                                      << "docB" << false;
        // The counterpart of the sheet row above: same parent, but without window modality the
        // dialog is a window of its own and takes the active state away from docA.
        QTest::newRow("non-modal dialog is not a sheet") << "docA"
                                                         << "plainDialogA" << false;
        QTest::newRow("panel of no window while the app is active") << "looseTool"
                                                                    << "docB" << true;
        QTest::newRow("no widget") << ""
                                   << "docA" << false;
    }

    void activeState()
    {
        QFETCH(QString, asked);
        QFETCH(QString, active);
        QFETCH(bool, expected);
        WindowSet windows;
        QWidget* askedWidget = windows.byName(asked);
        QWidget* activeWindow = windows.byName(active);

        // Asks twice, with the active window as an argument and then through the provider, and
        // both ways must give the same answer.
        QCOMPARE(windowIsInActiveState(askedWidget, activeWindow), expected);
        setActiveWindowProvider([activeWindow] { return activeWindow; });
        QCOMPARE(windowIsInActiveState(askedWidget), expected);
    }

    void documentWindowOfSatellites()
    {
        WindowSet windows;
        // The casts give the braced list one element type; QDialog, QLabel and QWidget pointers
        // side by side would not deduce one. The loop covers each way of belonging to docA:
        // modality, tool or popup flag, plain child and transient parent.
        for (QWidget* widget : { static_cast<QWidget*>(windows.sheetA), windows.panelA, windows.popoverA,
                                 static_cast<QWidget*>(windows.childA), windows.transientPanel.get() })
            QCOMPARE(documentWindowOf(widget), windows.docA.get());
        // Having docA as parent is not enough: the non-modal dialog is its own document window,
        // which is why docA loses the active state to it.
        QCOMPARE(documentWindowOf(windows.plainDialogA), windows.plainDialogA);
        QCOMPARE(documentWindowOf(nullptr), nullptr);
    }

    void backingScale_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<qreal>("expected");
        // The test runs with a scale factor of 2 (see main), so 1.0 is never an accident.
        QTest::newRow("no widget") << "" << 1.0;
        QTest::newRow("widget with no window") << "unshown" << 1.0;
        QTest::newRow("shown window") << "window" << 2.0;
        QTest::newRow("view in a shown window") << "child" << 2.0;
    }

    void backingScale()
    {
        QFETCH(QString, widget);
        QFETCH(qreal, expected);
        QWidget window;
        auto* child = new QLabel(QStringLiteral("x"), &window);
        window.resize(100, 100);
        window.show();
        // The scale is read from a window that is really on screen, so the test waits for the
        // exposure before it asks.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget unshown;
        // The empty name of the first row matches none of the three and ends as null.
        QWidget* asked = widget == "window" ? &window
            : widget == "child"             ? child
            : widget == "unshown"           ? &unshown
                                            : nullptr;
        QCOMPARE(backingScaleFactorIfAvailable(asked), expected);
    }

    void trackerFiltersOwnSatellites_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QStringList>("resigned");
        QTest::addColumn<QStringList>("became");

        // The tracker starts from docA in all rows. A move within docA's group emits nothing, a
        // move to docB emits one resign and one become, and a move to another application emits
        // the resign alone, as no window takes over.
        QTest::newRow("to own floating panel") << "panelA" << QStringList {} << QStringList {};
        QTest::newRow("to own sheet") << "sheetA" << QStringList {} << QStringList {};
        QTest::newRow("to own popover") << "popoverA" << QStringList {} << QStringList {};
        QTest::newRow("to a view's window again") << "childA" << QStringList {} << QStringList {};
        QTest::newRow("to another document") << "docB" << QStringList { "docA" } << QStringList { "docB" };
        QTest::newRow("to another application") << "" << QStringList { "docA" } << QStringList {};
    }

    void trackerFiltersOwnSatellites()
    {
        QFETCH(QString, next);
        QFETCH(QStringList, resigned);
        QFETCH(QStringList, became);
        WindowSet windows;
        WindowActivityTracker tracker;
        QSignalSpy becameSpy(&tracker, &WindowActivityTracker::windowDidBecomeMain);
        QSignalSpy resignedSpy(&tracker, &WindowActivityTracker::windowDidResignMain);

        tracker.activeWindowChanged(windows.docA.get());
        QCOMPARE(becameSpy.count(), 1);
        // takeFirst() also empties the spy, so what it holds at the end comes from the switch
        // under test and not from this first activation.
        QCOMPARE(becameSpy.takeFirst().at(0).value<QWidget*>(), windows.docA.get());

        tracker.activeWindowChanged(windows.byName(next));
        // Going back and forth inside one group never repeats a signal either.
        tracker.activeWindowChanged(windows.byName(next));

        // Turns the recorded window pointers back into names, in order of emission, so they
        // compare with the row's lists. A window other than the two documents adds no name.
        auto names = [&windows](QSignalSpy& spy) {
            QStringList list;
            for (const auto& arguments : spy) {
                for (const char* name : { "docA", "docB" }) {
                    if (windows.byName(name) == arguments.at(0).value<QWidget*>())
                        list << name;
                }
            }
            return list;
        };
        QCOMPARE(names(resignedSpy), resigned);
        QCOMPARE(names(becameSpy), became);
        // For the row with another application in front, both sides are null.
        QCOMPARE(tracker.mainWindow(), documentWindowOf(windows.byName(next)));
    }

    void trackerForgetsDeletedMainWindow()
    {
        WindowActivityTracker tracker;
        auto doc = std::make_unique<QMainWindow>();
        tracker.activeWindowChanged(doc.get());
        doc.reset();
        // The document is gone before the spy is attached, so it counts what the next call emits.
        // A resign signal there would carry a pointer to a deleted window.
        QSignalSpy resignedSpy(&tracker, &WindowActivityTracker::windowDidResignMain);
        tracker.activeWindowChanged(nullptr);
        QCOMPARE(resignedSpy.count(), 0);
        QCOMPARE(tracker.mainWindow(), nullptr);
    }

    void sharedTrackerFollowsActivation()
    {
        QMainWindow doc;
        auto* panel = new QWidget(&doc, Qt::Tool);
        doc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&doc));
        WindowActivityTracker& tracker = WindowActivityTracker::shared();
        doc.activateWindow();
        // Activation arrives through the event loop, so the value is polled. The spies are
        // attached after this point and do not see the document becoming main.
        QTRY_COMPARE(tracker.mainWindow(), &doc);
        QVERIFY(windowIsInActiveState(&doc));

        QSignalSpy becameSpy(&tracker, &WindowActivityTracker::windowDidBecomeMain);
        QSignalSpy resignedSpy(&tracker, &WindowActivityTracker::windowDidResignMain);
        panel->show();
        panel->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), panel);
        // Delivers what is still queued after the panel became active, so that a late signal would
        // be in the spies before they are compared with zero.
        QCoreApplication::processEvents();
        QVERIFY(windowIsInActiveState(&doc));
        QCOMPARE(becameSpy.count(), 0);
        QCOMPARE(resignedSpy.count(), 0);
    }
};

// Written out in place of QTEST_MAIN because Qt reads the scale factor when the application object
// is constructed; setting the variable any later would leave the scale at the platform's own.
int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowState test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowstate.moc"
