// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorPickerTestSupport.h"

#include "controls/colorpicker/ColorPickerColorChooserColorWheelView.h"
#include "controls/colorpicker/ColorPickerColorChooserView.h"
#include "controls/colorpicker/ColorPickerColorCollectionView.h"
#include "controls/colorpicker/ColorPickerControlView.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "controls/colorpicker/ColorPickerViewColorsTableView.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "controls/colorpicker/ColorWellPopover.h"
#include "core/support/ECUndo.h"
#include "platform/toolkit/ColorWell.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

// Drives colour wells with simulated clicks and checks the popover each opens, the colour that
// travels between well and picker, and what lands on the undo stack. Two kinds of well appear:
// ColorPickerControlView, which edits a handle taken from a ColorBoard, and the plain ColorWell,
// which holds its own colour and emits colorChanged. A typical test builds the board, puts wells
// in a shown window, clicks one, then finds its picker through openPickerOf or
// ColorWellPopover::current. The open popovers and the active ColorWell are reached through static
// calls, so they are shared between tests and cleanup has to empty them.
class ActionCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
    QObject* lastSender = nullptr;
public slots:
    void colorChanged(QObject* sender)
    {
        ++count;
        lastSender = sender;
    }
};

namespace {
// Finds the popover that belongs to one well by comparing the opener each open widget recorded.
// The result is null when the well has nothing open, and tests rely on that to assert closing as
// well as opening. It is also null if the matching widget is of another type.
ColorPickerWidget* openPickerOf(const ColorPickerControlView* well)
{
    for (BaseFloatingWidget* widget : BaseFloatingWidget::currentlyOpenWidgets())
        if (widget->openerInformation() == well)
            return qobject_cast<ColorPickerWidget*>(widget);
    return nullptr;
}
}

class TestColorWell : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one. A
    // failing QVERIFY returns at once and may leave a popover open, which would spoil the next
    // test's checks on the list of open widgets.
    void cleanup()
    {
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        // Polls while events are processed, so a widget that leaves the list only from the event
        // loop still counts as closed.
        QTRY_VERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    }

    void popoverSizeFollowsTheColoursFlag_data()
    {
        QTest::addColumn<bool>("showColors");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("segments");
        // The flag adds 130 to the height (375 against 505) and a second segment, while the width
        // stays at DefaultWidth in both rows.
        QTest::newRow("colours off") << false << 375 << 1;
        QTest::newRow("colours on") << true << 505 << 2;
    }
    void popoverSizeFollowsTheColoursFlag()
    {
        QFETCH(bool, showColors);
        QFETCH(int, height);
        QFETCH(int, segments);
        // Declared before the window on purpose: locals are destroyed in reverse order, so the
        // window and the well it owns go first and the board outlives them.
        ColorBoard board;
        QWidget window;
        window.resize(400, 300);
        auto* well = new ColorPickerControlView(QRect(20, 20, 44, 22), board.handleOn(1, 0, 0), &window);
        // Set before the click, so the popover opens with the row's flag already in place.
        well->setShowColorsFromCanvasIfPossible(showColors);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(well, Qt::LeftButton);
        ColorPickerWidget* widget = openPickerOf(well);
        QVERIFY(widget);
        QCOMPARE(widget->contentView()->size(), QSize(ColorPickerWidget::DefaultWidth, height));
        QVERIFY(widget->colorPickerView());
        // The picker has to fill the content view exactly, so a change to either size must be made
        // in both.
        QCOMPARE(widget->colorPickerView()->size(), widget->contentView()->size());
        QCOMPARE(widget->colorPickerView()->segmentedControl()->count(), segments);
        // Open: the container keeps its unused colours until the picker stops.
        QVERIFY(board.colors()->isCleaningUpSuspended());
        widget->close();
        // Checked without polling: the suspension must be lifted by the time close() returns, not
        // at some later event.
        QVERIFY(!board.colors()->isCleaningUpSuspended());
    }

    void clicksToggleOneWellsPopover()
    {
        ColorBoard board;
        QWidget window;
        window.resize(400, 300);
        auto* a = new ColorPickerControlView(QRect(20, 20, 44, 22), board.handleOn(1, 0, 0), &window);
        auto* b = new ColorPickerControlView(QRect(20, 80, 44, 22), board.handleOn(0, 0, 1), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(openPickerOf(b));
        // One click does two things here: it closes the popover of the other well and opens its
        // own. The size check below shows that the two are never left open side by side.
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(!openPickerOf(b));
        QVERIFY(openPickerOf(a));
        QCOMPARE(BaseFloatingWidget::currentlyOpenWidgets().size(), 1);
        // The same well clicked while its popover is open closes it and does not open a new one,
        // so the list is empty straight away.
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    }

    void ignoredClicks_data()
    {
        QTest::addColumn<int>("kind"); // 0 disabled, 1 no handle, 2 released outside
        QTest::newRow("disabled") << 0;
        QTest::newRow("no handle") << 1;
        QTest::newRow("released outside") << 2;
    }
    void ignoredClicks()
    {
        QFETCH(int, kind);
        ColorBoard board;
        QWidget window;
        window.resize(400, 300);
        // Only the second row passes a null handle. The well must accept it at construction and
        // then ignore the click, as there is no colour to edit.
        auto* well
            = new ColorPickerControlView(QRect(20, 20, 44, 22), kind == 1 ? nullptr : board.handleOn(1, 0, 0), &window);
        well->setEnabled(kind != 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (kind == 2) {
            // The press is inside the well but the release at x = 80 is beyond its width of 44, so
            // the gesture is abandoned and must not count as a click.
            QTest::mousePress(well, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::mouseRelease(well, Qt::LeftButton, Qt::NoModifier, QPoint(80, 5));
        } else {
            QTest::mouseClick(well, Qt::LeftButton);
        }
        QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    }

    void everyColourChangeSendsTheAction()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        board.clearHistory();
        // The well has no parent and is never shown: sending the action depends on the colour
        // changing, not on visibility or an open popover.
        ColorPickerControlView well(QRect(0, 0, 44, 22), handle);
        ActionCounter counter;
        well.setTarget(&counter);
        // The name has to match the slot of ActionCounter followed by a colon, and the well passes
        // itself as the one argument. Renaming the slot without this string would leave the count
        // at zero.
        well.setAction(QStringLiteral("colorChanged:"));
        // Several components change in one call, yet the target hears of it once. The undo further
        // down brings the count to 2, so the well listens to the colour itself and not just to
        // edits made through a picker.
        handle->color()->setR(0, 1, 0, 1, nullptr);
        QCOMPARE(counter.count, 1);
        QCOMPARE(counter.lastSender, &well);
        board.settle();
        ECUndo::undo(board.stack()); // from outside, through undo
        QCOMPARE(counter.count, 2);
        handle->setUserColorDescription(QStringLiteral("Named")); // redisplay only
        QCOMPARE(counter.count, 2);
    }

    void closingThePopoverClosesTheGroup()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        // The stack count is compared with an absolute 1 at the end, so whatever building the
        // handle recorded must be gone before the drag.
        board.clearHistory();
        QWidget window;
        window.resize(400, 300);
        auto* well = new ColorPickerControlView(QRect(20, 20, 44, 22), handle, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(well, Qt::LeftButton);
        ColorPickerWidget* widget = openPickerOf(well);
        QVERIFY(widget);
        // The wheel's rectangle is read next and mouse events are sent to it, so the picker has to
        // be on screen first.
        QTRY_VERIFY(widget->colorPickerView()->isVisible());
        ColorPickerColorChooserColorWheelView* wheel = widget->colorPickerView()->colorChooserView()->colorWheelView();
        const QPoint c = wheel->rectForColorWheel().center().toPoint();
        // The drag starts at the centre, goes 40 down and then 40 left, which gives several colour
        // changes within one gesture.
        dragAcross(wheel, { c, c + QPoint(0, 40), c + QPoint(-40, 40) });
        // The group is still open after the mouse is released; it is closing the popover that ends
        // it. If it stayed open, the grouping level below would not return to 0 and later edits
        // would join the same undo step.
        QVERIFY(widget->colorPickerView()->undoGroupBegan());
        widget->close();
        board.settle();
        QCOMPARE(ECUndo::groupingLevel(board.stack()), 0);
        // The whole drag must collapse into one undo step, named after the picker's group label.
        QCOMPARE(board.stack()->count(), 1);
        QCOMPARE(board.stack()->text(0), ECUndo::textForGroupName(ColorPickerView::UndoGroupLabel));
    }

    // A plain colour well (an artboard's background, a shadow's colour) opens the colour
    // popover every fill uses, with the artboard's colours, and writes back every change.
    void plainWellsOpenTheColourPopover()
    {
        ColorBoard board;
        board.handleOn(0, 0.5f, 0.5f); // a colour of the artboard
        board.userColor(1, 0.5f, 0);
        QWidget window;
        window.resize(400, 300);
        // The wells get the board's colours through this property on their window. The pointer is
        // wrapped explicitly as QObject*, because a QVariant remembers the exact type it was
        // given.
        window.setProperty("colorsContainer", QVariant::fromValue<QObject*>(board.colors()));
        auto* a = new ColorWell(&window);
        auto* b = new ColorWell(&window);
        a->setGeometry(20, 20, 44, 22);
        b->setGeometry(20, 80, 44, 22);
        a->setColor(Qt::red);
        b->setColor(Qt::blue);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The spies are made after the initial colours are set, so they count only what happens
        // from the first click on.
        QSignalSpy aChanged(a, &ColorWell::colorChanged);
        QSignalSpy bChanged(b, &ColorWell::colorChanged);

        QTest::mouseClick(a, Qt::LeftButton);
        QCOMPARE(ColorWell::activeWell(), a);
        QVERIFY(!ColorWell::sharedColorDialog()->isVisible());
        ColorWellPopover* popover = ColorWellPopover::current();
        QVERIFY(popover);
        QCOMPARE(popover->well(), a);
        // A guarded pointer, since it is read again after the popover has been destroyed; it turns
        // null then, which is what the later check waits for.
        QPointer<ColorPickerWidget> widget = popover->widget();
        QVERIFY(widget && widget->isOpen());
        ColorPickerView* picker = widget->colorPickerView();
        QCOMPARE(picker->colorHandle()->color()->platformColor(), QColor(Qt::red));
        // The document's colours, the canvas strip and My Colors are offered.
        QCOMPARE(picker->segmentedControl()->count(), 2);
        QVERIFY(picker->autogeneratedColorsCollectionView());
        QVERIFY(!picker->autogeneratedColorsCollectionView()->colors().isEmpty());
        QVERIFY(aChanged.isEmpty()); // opening changes nothing
        board.clearHistory();

        // A colour taken from the canvas strip reaches the well, and the document only
        // through the well's owner.
        emit picker->autogeneratedColorsCollectionView()->didSelectColor(
            picker->autogeneratedColorsCollectionView(), picker->autogeneratedColorsCollectionView()->colors().first());
        // Compares 8 bits per channel, because 0.5 passes through float and may round differently
        // in QColor's 16-bit channels. The pure red and blue elsewhere have no such rounding and
        // are compared whole. The expected value also fixes the order of the strip: the artboard's
        // colour comes first.
        QCOMPARE(a->color().rgb(), QColor::fromRgbF(0, 0.5f, 0.5f).rgb());
        QCOMPARE(aChanged.count(), 1);
        board.settle();
        // The history was cleared after opening, so zero means that the pick recorded no undo step
        // of its own.
        QCOMPARE(board.stack()->count(), 0);
        // Set from elsewhere while open (an undo), the picker follows.
        a->setColor(Qt::green);
        QCOMPARE(picker->colorHandle()->color()->platformColor().rgb(), QColor(Qt::green).rgb());

        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(ColorWell::activeWell(), b);
        QVERIFY(!a->isActive());
        QTRY_VERIFY(!widget); // a's popover went
        QCOMPARE(ColorWellPopover::current()->well(), b);
        // Fetched again because the previous picker went with the first well's popover.
        picker = ColorWellPopover::current()->widget()->colorPickerView();
        QCOMPARE(picker->colorHandle()->color()->platformColor(), QColor(Qt::blue));
        // Changing the picker's colour object directly takes the same route as an edit in the
        // popover: it reaches the active well only, with one signal.
        picker->colorHandle()->color()->setFromPlatformColor(Qt::yellow);
        QCOMPARE(b->color(), QColor(Qt::yellow));
        QCOMPARE(a->color(), QColor(Qt::green));
        QCOMPARE(bChanged.count(), 1);

        QTest::mouseClick(b, Qt::LeftButton); // a second click lets go
        QVERIFY(!ColorWell::activeWell());
        QTRY_VERIFY(!ColorWellPopover::current());
        QTRY_VERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());

        // Closed by itself (Escape, a click elsewhere), the popover lets the well go.
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(ColorWellPopover::current());
        // Here the popover starts the closing, and the well must already be inactive when close()
        // returns, hence no polling.
        ColorWellPopover::current()->widget()->close();
        QVERIFY(!ColorWell::activeWell());
        QVERIFY(!a->isActive());

        // Gone while open, a well takes its popover along.
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(ColorWellPopover::current());
        // Deleting a child takes it out of its parent, so the window will not delete it a second
        // time. This must stay the last use of the well.
        delete b;
        QTRY_VERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    }

    // Without the popover installed (the toolkit alone) the shared dialog stands in.
    void plainWellsShareOneDialog()
    {
        // The popover hook is static and outlives this test. The guard below puts it back on any
        // exit, including the early return of a failed check.
        ColorWell::setPopover({}, {});
        const auto reinstall = qScopeGuard([] { ColorWellPopover::install(); });
        QWidget window;
        auto* a = new ColorWell(&window);
        auto* b = new ColorWell(&window);
        a->setColor(Qt::red);
        b->setColor(Qt::blue);
        window.show();
        QSignalSpy aChanged(a, &ColorWell::colorChanged);
        QSignalSpy bChanged(b, &ColorWell::colorChanged);
        QTest::mouseClick(a, Qt::LeftButton);
        QColorDialog* dialog = ColorWell::sharedColorDialog();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(ColorWell::activeWell(), a);
        QCOMPARE(dialog->currentColor(), QColor(Qt::red));
        QVERIFY(aChanged.isEmpty()); // opening changes nothing
        // A change in the dialog goes to whichever well is active at that moment; the same dialog
        // serves the second well further down.
        dialog->setCurrentColor(Qt::green);
        QCOMPARE(a->color(), QColor(Qt::green));
        QCOMPARE(aChanged.count(), 1);

        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(ColorWell::activeWell(), b);
        QVERIFY(!a->isActive());
        QCOMPARE(dialog->currentColor(), QColor(Qt::blue));
        dialog->setCurrentColor(Qt::yellow);
        QCOMPARE(b->color(), QColor(Qt::yellow));
        QCOMPARE(a->color(), QColor(Qt::green));
        QCOMPARE(bChanged.count(), 1);

        QTest::mouseClick(b, Qt::LeftButton); // a second click lets go
        QVERIFY(!ColorWell::activeWell());
        QTest::mouseClick(a, Qt::LeftButton);
        dialog->close();
        QVERIFY(!ColorWell::activeWell());
        // With no active well the dialog's changes go nowhere, so the first well keeps its green.
        // The dialog object itself survives closing and is used again.
        dialog->setCurrentColor(Qt::black);
        QCOMPARE(a->color(), QColor(Qt::green));
        QCOMPARE(ColorWell::sharedColorDialog(), dialog);
    }
};

// Supplies main() with a QApplication. The include after it is needed because Q_OBJECT classes are
// defined in a .cpp, and their generated code must be compiled along with it.
QTEST_MAIN(TestColorWell)
#include "tst_colorwell.moc"
