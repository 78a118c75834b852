// SPDX-License-Identifier: GPL-3.0-or-later
// The startup window controller: showing, the newsletter reminder, quitting and the title band.
#include "AppTestEnvironment.h"
#include "support/WindowActiveStateChange.h"

#include "app/StartupWindowController.h"
#include "app/startup/StartupWindowControllerSectionContainerView.h"
#include "app/startup/StartupWindowControllerSections.h"
#include "app/startup/StartupWindowControllerSectionsContainerView.h"
#include "app/startup/StartupWindowControllerTopView.h"
#include "core/support/ECAppearanceHelper.h"
#include "marketing/CVNewsletterSubscription.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "platform/toolkit/TouchBarStrip.h"
#include "platform/toolkit/TouchBarStripWindow.h"
#include "platform/toolkit/WindowState.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// Returns the same object in each test, so whatever one test leaves in it is there for the next.
StartupWindowController* controller() { return StartupWindowController::sharedStartupWindowController(); }

// A test may ask the controller for its touch bar without showing anything, so hide() is called
// only when there is a window.
void closeStartupWindow()
{
    if (controller()->window())
        controller()->hide();
}

} // namespace

// The tests drive the one shared controller through real windows and synthetic events. Each test
// has its own documents and defaults in a local AppTestEnvironment, while the controller, the
// appearance helper and the command strip outlive it and carry state on.
class TestStartupController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ECDocument::initTempPath(); }
    // Runs after each test function and each data row, also when a failed check has returned
    // early. The local env is already destroyed by then.
    void cleanup()
    {
        closeStartupWindow();
        // The newsletter test switches the sign-up on for the whole process; the tests that follow
        // count on it being off.
        CVNewsletterSubscription::setSignUpAvailableForTesting(false);
    }

    // Covers the two ways of showing again: while the window is visible, and after it was hidden.
    void showBuildsTheWindowOnceWithOneTimer()
    {
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QVERIFY(controller()->isShown());
        QVERIFY(controller()->window()->inherits("StartupWindow"));
        QVERIFY(QTest::qWaitForWindowExposed(controller()->window()));
        QTimer* timer = controller()->refreshRecentDocumentsSectionTimer();
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 5000);
        QCOMPARE(controller()->topView()->animationGroup()->state(), QAbstractAnimation::Running);
        // Stopped by hand, so that an entrance started again by the second show() would be seen as
        // Running.
        controller()->topView()->animationGroup()->stop();
        QVERIFY(controller()->show());
        // The same pointer means that the second show() started no second timer beside the first.
        QCOMPARE(controller()->refreshRecentDocumentsSectionTimer(), timer);
        // Already visible: the entrance does not play again.
        QCOMPARE(controller()->topView()->animationGroup()->state(), QAbstractAnimation::Stopped);
        controller()->hide();
        QVERIFY(!controller()->isShown());
        // Hiding gives the timer up instead of only stopping it: the getter returns null until the
        // next show().
        QVERIFY(!controller()->refreshRecentDocumentsSectionTimer());
        // Kept to compare after the next show(): hiding must not throw the built views away.
        const QWidget* sections = controller()->sectionsContainerView();
        QVERIFY(controller()->show());
        QCOMPARE(controller()->sectionsContainerView(), sections);
        QCOMPARE(controller()->window()->windowTitle(), QStringLiteral("Welcome to Emblara"));
    }

    // File ▸ Show Startup Window brings the window back where the user left it, telling the
    // window system so: a window never moved by the program is placed anew at its whim.
    void shownAgainTheWindowKeepsItsFrame()
    {
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A place inside the screen, off its corner and off the centre.
        const QRect available = window->screen()->availableGeometry();
        // One point short of touching the right edge, and a twentieth of the height down. With
        // 1920 x 1080 available and a frame 1000 wide the offset is (919, 54). The lower bound of
        // 1 keeps it off the corner when the window is as wide as the screen.
        const QPoint place = available.topLeft()
            + QPoint(std::max(1, available.width() - window->frameGeometry().width() - 1),
                     std::max(1, available.height() / 20));
        // Done on the QWindow because QWidget::move() sets WA_Moved by itself, and the check of
        // that attribute below would then prove nothing.
        window->windowHandle()->setPosition(place); // as the window manager moves it
        // QWindow::setPosition() places the client area without the frame, so geometry() is
        // compared here and not pos(), which includes the frame.
        QTRY_COMPARE(window->geometry().topLeft(), place);
        const QRect before = window->geometry();
        // Twice, since the first return is from a place the window manager chose and the second
        // from one the program set. A shift by the frame's height could show in either.
        for (int time = 0; time < 2; ++time) {
            controller()->hide();
            QVERIFY(!window->isVisible());
            QVERIFY(controller()->show());
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->geometry(), before);
            // With this attribute Qt hands the position to the window system instead of leaving
            // the choice to it.
            QVERIFY(window->testAttribute(Qt::WA_Moved));
        }
    }

    // It has no menu bar: the File menu's close shortcut closes it as its title bar does.
    void closeShortcutClosesIt()
    {
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        window->activateWindow();
        // Shortcuts reach only the active window, so the key has to wait for the activation.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->isVisible());
    }

    // Without a menu bar of its own the window still knows the File menu's New and Open keys,
    // and Return presses the button that has the focus, as Space does.
    void fileKeysAndReturnPressTheButtons_data()
    {
        // The object name of the button that gets the focus; empty sends the key to the window
        // itself.
        QTest::addColumn<QString>("focused");
        // Keys and modifiers travel as plain int and are cast back to their Qt types when the key
        // is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opensAFile");
        QTest::newRow("Ctrl+N") << QString() << int(Qt::Key_N) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+O") << QString() << int(Qt::Key_O) << int(Qt::ControlModifier) << true;
        QTest::newRow("Return on Open") << "openButton" << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Return on New") << "newDocumentButton" << int(Qt::Key_Return) << 0 << false;
    }
    void fileKeysAndReturnPressTheButtons()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opensAFile);
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* target = window;
        if (!focused.isEmpty()) {
            target = window->findChild<QPushButton*>(focused);
            QVERIFY(target);
            target->setFocus(Qt::TabFocusReason);
            // Return acts on the button that has the focus, and setFocus() may take effect only
            // later, so the key waits for it.
            QTRY_VERIFY(target->hasFocus());
        }
        const qsizetype documents = env.controller()->documents().size();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (opensAFile) {
            QFileDialog* dialog = nullptr;
            // The assignment inside the polled expression leaves the panel in dialog. Looking
            // among the window's children also proves that the panel belongs to this window.
            QTRY_VERIFY((dialog = window->findChild<QFileDialog*>()) != nullptr && dialog->isVisible());
            dialog->reject();
            // With the panel cancelled the count is unchanged, so the key did not make a new
            // document on the side.
            QCOMPARE(env.controller()->documents().size(), documents);
        } else {
            QTRY_COMPARE(env.controller()->documents().size(), documents + 1);
            // The New key must not bring up the open panel as well.
            QVERIFY(!window->findChild<QFileDialog*>());
        }
    }

    // At a scale of 2 a 1920 x 1080 screen has 960 x 540 points: the window, asked 1000 x 700,
    // fits the available area, buttons and all.
    void windowFitsTheScreen()
    {
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        QVERIFY(window->frameGeometry().width() <= available.width());
        QVERIFY(window->frameGeometry().height() <= available.height());
        // A minimum taller than the screen would push the window past its edge at the next resize,
        // even if the current size fits.
        QVERIFY(window->minimumHeight() <= available.height());
    }

    // The rows stand on either side of two limits, the third against the fourth launch and 100
    // against 200 days. The last two show that a subscription silences a reminder that would
    // otherwise be due.
    void newsletterReminder_data()
    {
        QTest::addColumn<int>("launchCount");
        QTest::addColumn<int>("daysSinceAsked"); // -1: never asked
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<bool>("asks");
        QTest::newRow("third launch") << 3 << -1 << false << false;
        QTest::newRow("fourth launch, never asked") << 4 << -1 << false << true;
        QTest::newRow("asked 100 days ago") << 4 << 100 << false << false;
        QTest::newRow("asked 200 days ago") << 9 << 200 << false << true;
        QTest::newRow("subscribed") << 4 << -1 << true << false;
        QTest::newRow("subscribed, asked long ago") << 4 << 200 << true << false;
    }
    void newsletterReminder()
    {
        QFETCH(int, launchCount);
        QFETCH(int, daysSinceAsked);
        QFETCH(bool, subscribed);
        QFETCH(bool, asks);
        AppTestEnvironment env;
        // Without a sign-up there is no reminder and no button, whatever the defaults say.
        CVNewsletterSubscription::setSignUpAvailableForTesting(true);
        // The defaults are filled before show(), because the decision to ask follows from it.
        env.defaults()->setValue(QStringLiteral("LaunchCount"), launchCount);
        env.defaults()->setValue(QStringLiteral("hasSubscribedToNewsletter"), subscribed);
        // For -1 this gives tomorrow, a value that is not used: the date is stored only from 0
        // days up, so the key stays absent in the rows that were never asked.
        const QDateTime asked = QDateTime::currentDateTime().addDays(-daysSinceAsked);
        if (daysSinceAsked >= 0)
            env.defaults()->setValue(QStringLiteral("Newsletter_LastAskDate"), asked);
        QVERIFY(controller()->show());
        // The button depends on the subscription alone: on the third launch it is offered although
        // no reminder comes. isVisibleTo() answers for the button's own state, whether or not the
        // window is on the screen.
        QCOMPARE(controller()->subscribeToNewsletterButton()->isVisibleTo(controller()->window()), !subscribed);
        if (asks) {
            // Asking is recognised by the date it stores. A date 200 days old lies 17,280,000
            // seconds back, so that row passes only once the current time has replaced it.
            QTRY_VERIFY_WITH_TIMEOUT(env.defaults()
                                             ->value(QStringLiteral("Newsletter_LastAskDate"))
                                             .toDateTime()
                                             .secsTo(QDateTime::currentDateTime())
                                         < 60,
                                     4000);
        } else {
            // That nothing happens cannot be polled for, so a fixed time has to pass before the
            // date is looked at.
            QTest::qWait(2300);
            const QDateTime stored = env.defaults()->value(QStringLiteral("Newsletter_LastAskDate")).toDateTime();
            // The stored date must be as before: absent when never asked, otherwise the one
            // written above. The second of tolerance below allows for a store that drops
            // fractions.
            QCOMPARE(stored.isValid(), daysSinceAsked >= 0);
            if (stored.isValid())
                QVERIFY(qAbs(stored.secsTo(asked)) <= 1);
        }
    }

    void withoutASignUpServerNothingIsOffered()
    {
        AppTestEnvironment env;
        // Ten launches and no earlier question would make the reminder due, so only the lacking
        // sign-up can hold it back.
        env.defaults()->setValue(QStringLiteral("LaunchCount"), 10);
        QVERIFY(controller()->show());
        QVERIFY(!controller()->subscribeToNewsletterButton()->isVisibleTo(controller()->window()));
        QTest::qWait(2300);
        // Not even the date may be written, or a sign-up offered later would count the user as
        // already asked.
        QVERIFY(!env.defaults()->contains(QStringLiteral("Newsletter_LastAskDate")));
    }

    void quitAsksOnlyWithTheTypographySectionInFront()
    {
        AppTestEnvironment env;
        int terminations = 0;
        // Counts in place of ending the process, which would take the test down with it.
        controller()->setTerminateHandler([&terminations] { ++terminations; });
        QVERIFY(controller()->show());
        StartupWindowControllerSectionsContainerView* sections = controller()->sectionsContainerView();
        QVERIFY(sections->sections().size() >= 3);
        // The section at index 1 is the typography one, as the class name of its view confirms on
        // the next lines.
        sections->setFrontSection(sections->sections().at(1));
        QVERIFY(
            sections->frontSectionView()->inherits("StartupWindowControllerTypographySuggestionsSectionContainerView"));
        controller()->quit();
        QMessageBox* box = nullptr;
        // The question is open without blocking, so quit() has returned and the test itself can
        // press the buttons.
        QTRY_VERIFY((box = controller()->window()->findChild<QMessageBox*>()) != nullptr && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Do you really want to quit?"));
        QCOMPARE(box->buttons().size(), 2);
        // Cancel keeps the application running.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Cancel"))
                button->click();
        // Leaves time for a termination that comes late, which an immediate check would miss.
        QTest::qWait(50);
        QCOMPARE(terminations, 0);
        controller()->quit();
        // The cancelled box may still be a child of the window, so the poll also asks for
        // visibility and goes on until the new question shows.
        QTRY_VERIFY((box = controller()->window()->findChild<QMessageBox*>()) != nullptr && box->isVisible());
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Quit"))
                button->click();
        QTRY_COMPARE(terminations, 1);
        // Any other section quits at once.
        sections->setFrontSection(sections->sections().first());
        controller()->quit();
        // Compared without polling: here quit() has to call the handler before it returns.
        QCOMPARE(terminations, 2);
        // The handler refers to the local counter and the controller outlives it, so the handler
        // is removed before the counter goes.
        controller()->setTerminateHandler({});
    }

    void dialogsOnTheWindowSitBelowTheTitle()
    {
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A plain message box that knows nothing of the title band: the window has to place any
        // dialog opened on it.
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Title"), QStringLiteral("Text"),
                                    QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, where exec() would hold the test until the box is closed.
        box->open();
        QTRY_VERIFY(box->isVisible());
        // The title band is 170 points high: with the window's top at 100 the box starts at 270.
        QCOMPARE(box->geometry().top(), window->geometry().top() + 170);
        // Centres are whole numbers, so an odd difference in width can shift them by one.
        QVERIFY(qAbs(box->geometry().center().x() - window->geometry().center().x()) <= 1);
        box->close();
    }

    void touchBarHasTheNewDocumentButton()
    {
        // The bar is there without a shown window, and no environment is needed to ask for it.
        TouchBar* bar = controller()->touchBar();
        QCOMPARE(bar->defaultItemIdentifiers(), QStringList { QStringLiteral("NewDocumentButton") });
        QCOMPARE(bar->principalItemIdentifier(), QStringLiteral("NewDocumentButton"));
        auto* button = qobject_cast<QPushButton*>(bar->itemForIdentifier(QStringLiteral("NewDocumentButton"))->view());
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("New Document"));
        // An identifier the bar does not know gives null, so callers have to check the item before
        // they use its view.
        QVERIFY(!bar->itemForIdentifier(QStringLiteral("Other")));
    }

    // The command strip finds the window's bar from any widget inside it, and its New Document
    // button makes a document.
    void commandStripShowsTheNewDocumentButton()
    {
        AppTestEnvironment env;
        env.defaults()->setValue(TouchBarStripWindow::ShowDefaultsKey, true);
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        StartupWindowControllerSectionsContainerView* sections = controller()->sectionsContainerView();
        sections->setFrontSection(sections->sections().at(1));
        QCOMPARE(TouchBarStrip::touchBarForWidget(window), controller()->touchBar());
        // A view deep inside the window has no bar of its own here, so the search must climb to
        // the window's.
        QCOMPARE(TouchBarStrip::touchBarForWidget(sections->frontSectionView()), controller()->touchBar());
        TouchBarStripWindow* strip = TouchBarStripWindow::existing();
        QVERIFY(strip && strip->isVisible());
        window->activateWindow();
        sections->frontSectionView()->setFocus();
        // The strip follows the focus, and that change arrives through the event loop.
        QTRY_COMPARE(strip->strip()->touchBar(), controller()->touchBar());
        QAbstractButton* button = nullptr;
        // findChildren() also returns hidden buttons, so the one the user could press is chosen by
        // visibility and text.
        for (QAbstractButton* candidate : strip->findChildren<QAbstractButton*>())
            if (candidate->isVisible() && candidate->text() == QStringLiteral("New Document"))
                button = candidate;
        QVERIFY(button);
        const int before = int(env.controller()->documents().size());
        button->click();
        QTRY_COMPARE(int(env.controller()->documents().size()), before + 1);
        for (Document* document : env.controller()->documents())
            document->close();
        // The strip does not belong to env, so it is switched off here to keep it out of the tests
        // that follow.
        TouchBarStripWindow::setEnabledByUser(false);
    }

    // Presses on the background: only a press that moves while held moves the window, and
    // never past the screen's available area.
    void backgroundPressesMoveTheWindowOnlyWhenDragged_data()
    {
        QTest::addColumn<QList<QPoint>>("moves"); // screen offsets from the press while held
        QTest::addColumn<QPoint>("secondClick"); // a later click, relative to the first
        QTest::addColumn<QPoint>("expectedShift");
        // When true, the vertical position is compared with the screen's top and expectedShift is
        // not used.
        QTest::addColumn<bool>("clampedToTop");
        QTest::newRow("click") << QList<QPoint> {} << QPoint() << QPoint() << false;
        QTest::newRow("click then a quick click on the name field")
            << QList<QPoint> {} << QPoint(1, 1) << QPoint() << false;
        QTest::newRow("jitter below the drag distance")
            << QList<QPoint> { QPoint(1, 1), QPoint(2, 0) } << QPoint() << QPoint() << false;
        // Offsets count from the press and do not add up: the window ends at (40, 30), not at the
        // sum (50, 35).
        QTest::newRow("drag") << QList<QPoint> { QPoint(10, 5), QPoint(40, 30) } << QPoint() << QPoint(40, 30) << false;
        // Farther up than the window can go, and with no sideways part, so that x must stay
        // exactly as it was.
        QTest::newRow("flick far up") << QList<QPoint> { QPoint(0, -3000) } << QPoint() << QPoint() << true;
    }
    void backgroundPressesMoveTheWindowOnlyWhenDragged()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(QPoint, secondClick);
        QFETCH(QPoint, expectedShift);
        QFETCH(bool, clampedToTop);
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Room to move on the test screen.
        window->resize(window->minimumSize());
        const QRect available = window->screen()->availableGeometry();
        // Leaves room for the drag of (40, 30) and a distance of 100 above, so the flick has
        // something to cross before it is stopped.
        window->move(available.topLeft() + QPoint(60, 100));
        QTRY_COMPARE(window->pos(), available.topLeft() + QPoint(60, 100));
        StartupWindowControllerSectionsContainerView* sections = controller()->sectionsContainerView();
        sections->setFrontSection(sections->sections().at(1));
        QWidget* front = sections->frontSectionView();
        auto* name = front->findChild<QWidget*>(QStringLiteral("nameComponentControl"));
        auto* initials = front->findChild<QWidget*>(QStringLiteral("initialsComponentControl"));
        QVERIFY(name && initials);
        QTRY_VERIFY(name->isVisible());
        // The empty area left of the fields, at the height below the initials field.
        const QPoint pressGlobal
            = initials->mapToGlobal(QPoint(0, initials->height() + 20)) - QPoint(initials->x() / 2 + 1, 0);
        // The press point lies 20 below the initials field and about halfway into the margin at
        // its left: with the field at x 200, it is 101 left of the field's edge.
        QWidget* target = window->childAt(window->mapFromGlobal(pressGlobal));
        QVERIFY(target);
        // A press on an input field would edit text instead of dragging, and the rows would no
        // longer test the background.
        QVERIFY(!target->inherits("TypographySuggestionsInputComponentControl"));
        const QPoint start = window->pos();
        QTest::mousePress(window, Qt::LeftButton, {}, window->mapFromGlobal(pressGlobal));
        // Each position is mapped again because the window moves under the pointer: once it has
        // shifted by (10, 5), the same point of the screen has other coordinates inside it.
        for (const QPoint& offset : moves)
            QTest::mouseMove(window, window->mapFromGlobal(pressGlobal + offset));
        QTest::mouseRelease(window, Qt::LeftButton, {},
                            window->mapFromGlobal(pressGlobal + (moves.isEmpty() ? QPoint() : moves.last())));
        // Only whether the point is null matters here; the click itself goes to the middle of the
        // name field. The focus it takes shows that the earlier press did not swallow it.
        if (!secondClick.isNull()) {
            const QPoint onName = name->mapToGlobal(name->rect().center());
            QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(onName));
            QTRY_VERIFY(name->hasFocus());
        }
        // A move that comes late would otherwise slip past the rows that expect none.
        QTest::qWait(50);
        if (clampedToTop) {
            // The frame is compared, so the title bar too stays within the available area.
            QCOMPARE(window->frameGeometry().top(), available.top());
            QCOMPARE(window->pos().x(), start.x());
        } else {
            QCOMPARE(window->pos(), start + expectedShift);
        }
    }

    // Vectorize shows the window where it was, whole on the screen, with its open panel placed
    // below the title band and inside the screen.
    void vectorizeKeepsTheWindowAndPlacesTheOpenPanel_data()
    {
        QTest::addColumn<QPoint>("offset"); // of the window from the available area's top left
        QTest::addColumn<bool>("hidden"); // a document window was in front
        QTest::addColumn<QPoint>("expectedOffset");
        QTest::newRow("on screen") << QPoint(40, 30) << false << QPoint(40, 30);
        QTest::newRow("on screen, hidden") << QPoint(40, 30) << true << QPoint(40, 30);
        // Only the coordinate that is off the screen is corrected: y goes from -210 to 0 while x
        // stays at 40.
        QTest::newRow("title bar above the screen") << QPoint(40, -210) << false << QPoint(40, 0);
        QTest::newRow("hidden with its title bar above the screen") << QPoint(40, -210) << true << QPoint(40, 0);
        // Low but still whole on the screen, so the window must not be moved to make room for the
        // panel.
        QTest::newRow("low on the screen") << QPoint(40, 170) << false << QPoint(40, 170);
    }
    void vectorizeKeepsTheWindowAndPlacesTheOpenPanel()
    {
        QFETCH(QPoint, offset);
        QFETCH(bool, hidden);
        QFETCH(QPoint, expectedOffset);
        AppTestEnvironment env;
        QVERIFY(controller()->show());
        QWidget* window = controller()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // At its smallest size the window can stand at the offsets of the rows and still fit.
        window->resize(window->minimumSize());
        const QRect available = window->screen()->availableGeometry();
        window->move(available.topLeft() + offset);
        QTRY_COMPARE(window->pos(), available.topLeft() + offset);
        // Stands for a document window having taken its place; vectorize() then has to show the
        // window again, and at its old position.
        if (hidden)
            controller()->hide();
        env.controller()->vectorize();
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<QFileDialog*>()) != nullptr && dialog->isVisible());
        // A failing check returns from the function at once; the guard closes the panel on that
        // way out too, so it does not stay on the shared window.
        auto done = qScopeGuard([dialog] { dialog->reject(); });
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), available.topLeft() + expectedOffset);
        QVERIFY(available.contains(window->frameGeometry()));
        // The message gives the panel's x, y, width and height, which tell on which side it left
        // the screen.
        QVERIFY2(available.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())));
        QVERIFY(qAbs(dialog->geometry().center().x() - window->geometry().center().x()) <= 1);
        // Below the title band unless that would put it past the screen.
        const int below = window->geometry().top() + 170;
        // QRect::bottom() is the last row inside, hence the added 1. On a screen from 0 to 799
        // with the window's top at 170, a panel 480 high would start at 340 but has to end at 800,
        // so it starts at 320.
        QCOMPARE(dialog->geometry().top(), std::min(below, available.bottom() + 1 - dialog->frameGeometry().height()));
    }

    // Goes through the cases in turn with a single counter: a document taking over, a document
    // still open, another window showing, and at last nothing left.
    void closingTheWindowQuitsOnlyWhenNothingElseShows()
    {
        AppTestEnvironment env;
        int quits = 0;
        // The handler takes the place of the real quit and counts, so the test can go on after it.
        env.controller()->setQuitHandler([&quits] { ++quits; });
        env.controller()->setQuitsWhenNothingIsShown(true);
        // A document window loading hides the home window without quitting.
        QVERIFY(controller()->show());
        Error error;
        Document* document = env.controller()->openUntitledDocumentAndDisplay(true, &error);
        QVERIFY(document);
        QTRY_VERIFY(!controller()->isShown());
        // A decision to quit may be taken only in the event loop, so it gets a moment before the
        // counter is read.
        QTest::qWait(20);
        QCOMPARE(quits, 0);
        // Closed by the user while a document is open: keeps running.
        QVERIFY(controller()->show());
        // Closed through the widget as its title bar would, and not through the controller's
        // hide().
        controller()->window()->close();
        QTest::qWait(20);
        QCOMPARE(quits, 0);
        document->close();
        QTest::qWait(200); // the document's close shows the home window again
        QTRY_VERIFY(controller()->isShown());
        // Another window (a preset window) keeps the application running as well.
        QWidget other;
        // A bare widget the controller was never told of: what counts is whether any window shows,
        // not a list of known ones.
        other.show();
        controller()->window()->close();
        QTest::qWait(20);
        QCOMPARE(quits, 0);
        other.close();
        QVERIFY(controller()->show());
        controller()->window()->close();
        // The first time that neither a document nor another window remains, and it must quit
        // once.
        QTRY_COMPARE(quits, 1);
    }

    void titleBandColours_data()
    {
        QTest::addColumn<bool>("active");
        // In these rows 2 goes with the light look and 1 with the dark one.
        QTest::addColumn<int>("tint");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        QTest::newRow("active light") << true << 2 << QColor::fromRgbF(1.0, 0.9, 0.0)
                                      << QColor::fromRgbF(1.0, 0.6, 0.0);
        QTest::newRow("active dark") << true << 1 << QColor::fromRgbF(0.9, 0.6, 0.0) << QColor::fromRgbF(0.8, 0.4, 0.0);
        QTest::newRow("inactive light") << false << 2 << QColor::fromRgbF(1.0, 0.9, 0.3)
                                        << QColor::fromRgbF(1.0, 0.8, 0.25);
        QTest::newRow("inactive dark") << false << 1 << QColor::fromRgbF(0.7, 0.4, 0.0)
                                       << QColor::fromRgbF(0.6, 0.2, 0.0);
    }
    void titleBandColours()
    {
        QFETCH(bool, active);
        QFETCH(int, tint);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        // The colours come from a static function of state and tint, so the active pairs can be
        // checked without an active window.
        const auto colors = StartupWindowControllerTopView::bandColors(active, tint);
        QCOMPARE(colors.first, top);
        QCOMPARE(colors.second, bottom);
        // A band drawn while inactive (no active window offscreen) uses the inactive pair.
        if (!active) {
            // The view takes its tint from the shared helper, so it has to be set before the band
            // is drawn.
            ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(tint);
            StartupWindowControllerTopView view;
            view.resize(400, 170);
            // At the start of the entrance only the band shows.
            view.animate();
            // grab() renders the widget without showing it.
            const QImage image = view.grab().toImage();
            // Allows 3 of 255 steps per channel, because the first and last rows of a gradient
            // need not hit its end colours exactly.
            auto close = [](QColor a, QColor b) {
                return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3
                    && qAbs(a.blue() - b.blue()) <= 3;
            };
            // Taken near the left edge at the top and bottom rows. The bottom row comes from the
            // image's own height, since a grab on a scaled screen has more than 170 rows.
            QVERIFY2(close(image.pixelColor(2, 0), top),
                     qPrintable(image.pixelColor(2, 0).name() + QLatin1Char(' ') + top.name()));
            QVERIFY(close(image.pixelColor(2, image.height() - 1), bottom));
        }
    }

    // The band's colours follow the window's active state, but only the window itself is told
    // of an activation change: the band must draw again when its window becomes active or
    // inactive, or it keeps a stale look.
    void titleBandRedrawsOnActiveStateChange_data()
    {
        QTest::addColumn<bool>("activates");
        QTest::newRow("window becomes active") << true;
        QTest::newRow("window becomes inactive") << false;
    }
    void titleBandRedrawsOnActiveStateChange()
    {
        QFETCH(bool, activates);
        // The provider holds for the whole process, so it is taken back on each way out, a failed
        // check included.
        const auto restore = qScopeGuard([] { setActiveWindowProvider({}); });
        QWidget window;
        window.resize(400, 170);
        auto* view = new StartupWindowControllerTopView(&window);
        view->setGeometry(0, 0, 400, 170);
        // Sets the state before the change, the opposite of the row's outcome: a window that is to
        // become active starts with no active window at all.
        setActiveWindowProvider([&window, activates]() -> QWidget* { return activates ? nullptr : &window; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the paints caused by showing the window finish, so they are not taken for the
        // redraw under test.
        QTest::qWait(50);
        QVERIFY(repaintsOnActiveStateChange(window, view, activates));
    }

    void titleEntranceTiming()
    {
        StartupWindowControllerTopView view;
        const auto layers = view.layerAnimations();
        // One background, eight letters and one more layer, ten in all; the indexes below rely on
        // this order.
        QCOMPARE(layers.size(), 1 + 8 + 1);
        // The background: hidden 2 s, then to 60 % over 2 s.
        QCOMPARE(layers.first()->duration(), 4000);
        QCOMPARE(layers.first()->animationAt(0)->duration(), 2000);
        // Letter i starts 0.125 s after the one before; the last settles at 2.875 s.
        for (int i = 0; i < 8; ++i) {
            // The first part of each letter is its wait: 500 ms for the first and 500 + 125 * 7 =
            // 1375 ms for the eighth.
            QCOMPARE(layers.at(1 + i)->animationAt(0)->duration(), 500 + 125 * i);
            QCOMPARE(layers.at(1 + i)->animationAt(1)->duration(), 1500);
        }
        // Index 8 is the eighth letter, because the background takes index 0: 1375 + 1500 = 2875
        // ms.
        QCOMPARE(layers.at(8)->duration(), 2875);
        // The whole entrance outlasts both the background's 4000 ms and the last letter's 2875 ms.
        QCOMPARE(view.animationGroup()->duration(), 5000);
    }
};

// A class with Q_OBJECT in a source file needs its generated code included after the definition,
// which the last line does.
QTEST_MAIN(TestStartupController)
#include "tst_startupcontroller.moc"
