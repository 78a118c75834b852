// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorPickerTestSupport.h"

#include "controls/colorpicker/ColorPickerColorChooserColorSliderView.h"
#include "controls/colorpicker/ColorPickerColorChooserColorWheelView.h"
#include "controls/colorpicker/ColorPickerColorChooserView.h"
#include "controls/colorpicker/ColorPickerColorCollectionView.h"
#include "controls/colorpicker/ColorPickerColorCollectionViewColorCell.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerController.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "controls/colorpicker/ColorPickerViewColorsTableView.h"
#include "controls/colorpicker/ColorPickerViewColorsTableViewCellView.h"
#include "controls/colorpicker/ColorPickerViewTouchBarView.h"
#include "controls/colorpicker/ColorPickerViewTouchBarViewBaseSlideView.h"
#include "core/support/ECUndo.h"
#include "core/support/KTColorHelper.h"
#include "platform/toolkit/TouchBar.h"

#include <QApplication>
#include <QColorDialog>
#include <QTabBar>
#include <QtTest>

namespace {
// Shows the picker before handing it over, because tests that check isVisible on its tabs need a
// shown parent. The default height of 505 is what requiredHeight expects for a width of 300 with
// colours. The handle and delegate go in as raw pointers, so callers declare them before the
// returned picker and they outlive it.
std::unique_ptr<ColorPickerView> makePicker(ECColorHandle* handle, ColorPickerDelegate* delegate = nullptr,
                                            int height = 505)
{
    auto picker = std::make_unique<ColorPickerView>(QRect(0, 0, 300, height), handle, delegate);
    picker->show();
    return picker;
}

// The offsets are relative to the centre of the wheel and y grows downwards, as in any widget. The
// drag goes through the midpoint: from (40, 0) to (0, -60) it passes (20, -30). The end point sets
// the colour the tests look at, so (-60, 0), straight left of the centre, ends at half a turn, hue
// 0.5.
void dragWheel(ColorPickerView* picker, QPointF from, QPointF to)
{
    ColorPickerColorChooserColorWheelView* wheel = picker->colorChooserView()->colorWheelView();
    const QPointF c = wheel->rectForColorWheel().center();
    dragAcross(wheel, { (c + from).toPoint(), (c + (from + to) / 2).toPoint(), (c + to).toPoint() });
}

// Compares red, green and blue and leaves alpha out, so tests that care about alpha check it
// themselves. The tolerance of 0.001 absorbs float rounding but is smaller than one 8-bit step
// (1/255, about 0.0039), so neighbouring 8-bit shades still count as different.
bool sameColor(const ECColor* color, float r, float g, float b)
{
    return qAbs(color->r() - r) < 1e-3f && qAbs(color->g() - g) < 1e-3f && qAbs(color->b() - b) < 1e-3f;
}
}

// Drives a real picker with mouse events and direct calls, then checks four things against each
// other: the colour behind the handle, the undo stack of the board, the calls the delegate
// recorded and what the views show. Qt Test runs each private slot as a test and feeds it the rows
// of the slot with the same name plus "_data". Most tests follow one order: put colours on a
// board, clear the history if steps are counted, make the picker, edit, settle, check.
class TestColorPickerView : public QObject {
    Q_OBJECT
private slots:
    void requiredHeight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("container");
        QTest::addColumn<bool>("showColors");
        QTest::addColumn<int>("height");
        // The expected heights fit five quarters of the width, rounded down: 300 gives 375 and 301
        // gives 376.25, so 376. Showing the colours adds 130, which makes 505.
        QTest::newRow("300") << 300 << true << false << 375;
        QTest::newRow("300 with colours") << 300 << true << true << 505;
        QTest::newRow("301 truncates") << 301 << true << false << 376;
        // Asking for colours has no effect when the handle belongs to no container: the height
        // stays 375 although showColors is true.
        QTest::newRow("no container has no colours") << 300 << false << true << 375;
    }
    void requiredHeight()
    {
        QFETCH(int, width);
        QFETCH(bool, container);
        QFETCH(bool, showColors);
        QFETCH(int, height);
        ColorBoard board;
        ECColorHandle freeHandle;
        ECColorHandle* handle = container ? board.handleOn(1, 0, 0) : &freeHandle;
        QCOMPARE(ColorPickerView::requiredFrameHeightForWidth(width, handle, showColors), height);
    }

    // The same three drags are counted in both modes. Held open until stop they make one undo
    // step, and closed after each change they make three.
    void pickerEditsAreOneUndoStep_data()
    {
        QTest::addColumn<bool>("closeEachChange");
        QTest::addColumn<int>("steps");
        QTest::newRow("until stop") << false << 1;
        QTest::newRow("per change") << true << 3;
    }
    void pickerEditsAreOneUndoStep()
    {
        QFETCH(bool, closeEachChange);
        QFETCH(int, steps);
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        // Putting the colour on the board may leave history of its own. It is cleared so that the
        // count below covers just what the picker did.
        board.clearHistory();
        auto picker = makePicker(handle);
        picker->setShouldCloseUndoGroupImmediatelyAfterColorDidEndToChange(closeEachChange);
        picker->start();
        dragWheel(picker.get(), QPointF(40, 0), QPointF(0, -60));
        dragWheel(picker.get(), QPointF(-60, 0), QPointF(-30, 30));
        ColorPickerColorChooserColorSliderView* alpha = picker->colorChooserView()->alphaSlider();
        // The third edit changes alpha instead of the hue or saturation, so the group has to span
        // different controls of the chooser. The check below makes sure that the drag really
        // lowered alpha from 1, as a drag without effect would upset the count of three.
        dragAcross(alpha, { QPoint(200, 8), QPoint(150, 8), QPoint(120, 8) });
        QVERIFY(handle->color()->a() < 1.0f);
        // Read before stop, while the difference between the modes is still visible: one long
        // group is open in the first and none is left open in the second.
        QCOMPARE(picker->undoGroupBegan(), !closeEachChange);
        picker->stop();
        board.settle();
        // A level of 0 means that no group is left open. Otherwise the steps would not yet be
        // complete on the stack and the count below would say little.
        QCOMPARE(ECUndo::groupingLevel(board.stack()), 0);
        QCOMPARE(board.stack()->count(), steps);
        for (int i = 0; i < steps; ++i)
            QCOMPARE(board.stack()->text(i), ECUndo::textForGroupName(ColorPickerView::UndoGroupLabel));
        // Undoing all of it brings back the colour the picker started with.
        while (ECUndo::undo(board.stack())) { }
        QVERIFY(sameColor(handle->color(), 1, 0, 0));
        QCOMPARE(handle->color()->a(), 1.0f);
    }

    // Covers both directions between picker and history: the picker withholds undo while its own
    // group is open, and it takes over a colour that an undo on the stack puts back.
    void outsideUndoUpdatesTheChooserAndUndoWaitsForTheGroup()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        board.clearHistory();
        auto picker = makePicker(handle);
        picker->start();
        // Ends left of the centre, so the hue becomes 0.5, the cyan opposite the red the handle
        // started with. That gives the undo and redo below two clearly different hues to tell
        // apart.
        dragWheel(picker.get(), QPointF(0, 0), QPointF(-60, 0));
        board.settle();
        // While the picker holds its group, a focused picker offers no Undo.
        QVERIFY(!picker->validateAction(QStringLiteral("undo"), nullptr));
        picker->stop();
        board.settle();
        QVERIFY(picker->validateAction(QStringLiteral("undo"), nullptr));
        QVERIFY(!picker->validateAction(QStringLiteral("redo"), nullptr));
        QVERIFY(qAbs(picker->colorChooserView()->h() - 0.5f) < 1e-3f);

        // Undo is called on the stack and not on the picker, so the chooser can learn of it just
        // through the colour. Red comes back as hue 0 with saturation 1.
        ECUndo::undo(board.stack());
        ColorPickerColorChooserView* chooser = picker->colorChooserView();
        QCOMPARE(chooser->h(), 0.0f);
        QCOMPARE(chooser->s(), 1.0f);
        // Taking over the undone colour must not count as an edit by the picker. A group opened
        // here would put a new step on the stack and cost the user the redo that is checked next.
        QVERIFY(!picker->undoGroupBegan());
        QCOMPARE(ECUndo::groupingLevel(board.stack()), 0);
        QVERIFY(picker->validateAction(QStringLiteral("redo"), nullptr));
        picker->redo();
        QVERIFY(qAbs(chooser->h() - 0.5f) < 1e-3f);
    }

    // A grey has no hue in its RGB values, so a chooser that recomputed its state after each
    // change would lose the hue the user had set. The chooser keeps its hue as long as the
    // incoming RGB matches what it already shows, and recomputes it when the value differs.
    void greyFromOutsideKeepsTheChoosersHue()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(0.5f, 0.5f, 0.5f);
        auto picker = makePicker(handle);
        ColorPickerColorChooserView* chooser = picker->colorChooserView();
        // With saturation 0 the hue has no influence: HSV (0.3, 0, 0.5) is RGB (0.5, 0.5, 0.5),
        // exactly what the handle holds.
        chooser->setH(0.3f, 0.0f, 0.5f, 1.0f); // the same grey, with a hue of its own
        handle->color()->setR(0.5f, 0.5f, 0.5f, 1.0f, nullptr);
        QCOMPARE(chooser->h(), 0.3f);
        handle->color()->setR(0.25f, 0.25f, 0.25f, 1.0f, nullptr); // another grey
        QCOMPARE(chooser->v(), 0.25f);
        // The new grey of 0.25 does not match the 0.5 shown, so the state is derived afresh from
        // RGB. The value becomes 0.25 and the hue falls back to 0.
        QCOMPARE(chooser->h(), 0.0f);
    }

    // The list tab and the strip need both a container and a delegate that allows colours. If
    // either is missing, one segment remains and the picker opens on it. With both, the kind of
    // colour decides the tab: a canvas colour opens the first and a user colour the second.
    void opensOnTheRightTab_data()
    {
        QTest::addColumn<int>("kind"); // 0 canvas colour, 1 user colour, 2 free handle, 3 delegate refuses
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("strips");
        QTest::newRow("canvas colour") << 0 << 2 << 0 << true;
        QTest::newRow("user colour") << 1 << 2 << 1 << true;
        QTest::newRow("no container") << 2 << 1 << 0 << false;
        QTest::newRow("delegate refuses colours") << 3 << 1 << 0 << false;
    }
    void opensOnTheRightTab()
    {
        QFETCH(int, kind);
        QFETCH(int, segments);
        QFETCH(int, current);
        QFETCH(bool, strips);
        ColorBoard board;
        ECColorHandle freeHandle;
        RecordingPickerDelegate delegate;
        delegate.showColors = kind != 3;
        // Kind 3 gets a normal handle on the board, so the refusing delegate is the sole reason
        // for the missing tab in that row.
        ECColorHandle* handle = kind == 2 ? &freeHandle : board.handleOn(0.2f, 0.4f, 0.6f);
        if (kind == 1)
            handle->setColor(board.userColor(0.1f, 0.2f, 0.3f));
        auto picker = makePicker(handle, &delegate);
        QCOMPARE(picker->segmentedControl()->count(), segments);
        QCOMPARE(picker->segmentedControl()->currentIndex(), current);
        QCOMPARE(picker->autogeneratedColorsCollectionView() != nullptr, strips);
        QCOMPARE(picker->colorsTableView() != nullptr, strips);
        QWidget* visibleTab = current == 1 ? picker->colorListView() : picker->fixedColorView();
        QVERIFY(visibleTab->isVisible());
        if (strips) {
            // With two segments, 1 - current is the other one. Without the strips there is a
            // single segment and nothing to switch to.
            picker->segmentedControl()->setCurrentIndex(1 - current);
            QVERIFY(!visibleTab->isVisible());
        }
        // Checked after the switch above, so changing tabs is covered as well.
        QVERIFY(delegate.calls.isEmpty()); // building sends nothing
    }

    void swatchClickCopiesTheColour()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        // This handle is there to put a second canvas colour on the board, which gives the strip a
        // swatch that differs from the handle's red.
        ECColorHandle* other = board.handleOn(0, 0.5f, 1);
        Q_UNUSED(other);
        RecordingPickerDelegate delegate;
        auto picker = makePicker(handle, &delegate);
        ECColor* own = handle->color();
        ColorPickerColorCollectionView* strip = picker->autogeneratedColorsCollectionView();
        QVERIFY(strip->colorCells().size() >= 2);
        ColorPickerColorCollectionViewColorCell* blueCell = nullptr;
        // Slots without a colour return null and have to be skipped before comparing.
        for (auto* cell : strip->colorCells())
            if (cell->color() && sameColor(cell->color(), 0, 0.5f, 1))
                blueCell = cell;
        QVERIFY(blueCell);
        QTest::mouseClick(blueCell, Qt::LeftButton);
        // The order of the calls matters as much as their number: one click is a complete change,
        // announced, made and ended.
        QCOMPARE(delegate.calls, QStringList({ "will", "did", "end" }));
        // Compares pointers. The next line then shows that this same object now holds the
        // components of the swatch.
        QCOMPARE(handle->color(), own); // the handle keeps its colour, only the components change
        QVERIFY(sameColor(own, 0, 0.5f, 1));
        // An empty slot does nothing.
        delegate.calls.clear();
        // Two canvas colours do not fill the strip, so its last slot is empty. The check below
        // confirms this before the click.
        ColorPickerColorCollectionViewColorCell* empty = strip->colorCells().last();
        QVERIFY(!empty->color());
        QTest::mouseClick(empty, Qt::LeftButton);
        QVERIFY(delegate.calls.isEmpty());
    }

    void systemDialogIsLiveAndCancelRestores_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancel") << false;
        QTest::newRow("accept") << true;
    }
    // The dialog writes into the colour while it is open, so cancelling has to put the old
    // components back. Alpha is set to 0.5 first to show that the opaque colours of the dialog
    // leave it alone in both cases, and the delegate hears nothing either way.
    void systemDialogIsLiveAndCancelRestores()
    {
        QFETCH(bool, accept);
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(0.2f, 0.4f, 0.6f);
        handle->color()->setA(0.5f);
        RecordingPickerDelegate delegate;
        auto picker = makePicker(handle, &delegate);
        bool sawLiveColour = false;
        // The call that opens the dialog blocks until it is closed, so the checks are queued
        // beforehand and run from the event loop of the dialog. A failed check in here returns
        // from the lambda and not from the test, which is why the result is carried out in
        // sawLiveColour.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // QColor compares alpha too, and this expected colour is opaque. The dialog is
            // therefore opened without the 0.5 alpha of the handle's colour.
            QCOMPARE(dialog->currentColor(), QColor::fromRgbF(0.2f, 0.4f, 0.6f));
            dialog->setCurrentColor(QColor(0, 255, 0));
            // Read before the dialog is closed. After accept the colour would be green even if the
            // dialog wrote it just at the end.
            sawLiveColour = sameColor(handle->color(), 0, 1, 0);
            accept ? dialog->accept() : dialog->reject();
        });
        picker->startPickingColorWithColorDialog();
        QVERIFY(sawLiveColour);
        if (accept)
            QVERIFY(sameColor(handle->color(), 0, 1, 0));
        else
            QVERIFY(sameColor(handle->color(), 0.2f, 0.4f, 0.6f));
        QCOMPARE(handle->color()->a(), 0.5f);
        QVERIFY(delegate.calls.isEmpty());
    }

    // A pixel pick changes the colour without any will, did or end call to the delegate, unlike a
    // click on a swatch.
    void pixelPickWritesWithoutBrackets()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 1, 1);
        RecordingPickerDelegate delegate;
        auto picker = makePicker(handle, &delegate);
        // The cursor and capture functions are replaced so that the result does not depend on the
        // real screen or mouse. They are static and shared by all pickers, so they are reset after
        // the pick to keep later tests unaffected.
        ColorPickerScreenPixelPickerController::setCursorFunction([] { return QPointF(5, 5); });
        ColorPickerScreenPixelPickerController::setCaptureFunction([](const QRect& rect) {
            QImage image(rect.size(), QImage::Format_RGB32);
            // The image has one colour throughout, so it does not matter which pixel is sampled.
            // Dividing by 255 turns 51, 102 and 204 into the 0.2, 0.4 and 0.8 expected below.
            image.fill(QColor(51, 102, 204));
            return image;
        });
        picker->startPickingColorFromColorChooserView(picker->colorChooserView());
        QVERIFY(picker->screenPixelPicker() && picker->screenPixelPicker()->isPicking());
        picker->screenPixelPicker()->pickCurrentColorFromShieldingWindow();
        ColorPickerScreenPixelPickerController::setCursorFunction({});
        ColorPickerScreenPixelPickerController::setCaptureFunction({});
        QVERIFY(sameColor(handle->color(), 0.2f, 0.4f, 0.8f));
        QVERIFY(!picker->screenPixelPicker()->isPicking());
        QVERIFY(delegate.calls.isEmpty());
    }

    // Every way the picker writes a colour, on a colour the handle shares with another
    // object: the wheel, a swatch and the pixel picker started from them change this handle
    // only (it gets a colour of its own); the colours list's chooser and its pixel picker edit
    // the colour itself, as does any edit of a colour the user created. Undo restores all.
    void writesThroughTheHandleStayWithIt_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("userCreated");
        QTest::addColumn<bool>("otherFollows");
        // For the first three origins the other handle follows just when the colour is
        // user-created, so the expectation equals the flag itself. The two list origins edit the
        // shared object in either case.
        for (bool user : { false, true }) {
            const char* kind = user ? "user colour" : "canvas colour";
            QTest::addRow("wheel, %s", kind) << QStringLiteral("wheel") << user << user;
            QTest::addRow("swatch, %s", kind) << QStringLiteral("swatch") << user << user;
            QTest::addRow("pixel picker from the wheel, %s", kind) << QStringLiteral("pixel") << user << user;
            QTest::addRow("list's chooser, %s", kind) << QStringLiteral("list") << user << true;
            QTest::addRow("pixel picker from the list, %s", kind) << QStringLiteral("listPixel") << user << true;
        }
    }
    void writesThroughTheHandleStayWithIt()
    {
        QFETCH(QString, origin);
        QFETCH(bool, userCreated);
        QFETCH(bool, otherFollows);
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(0, 0, 1);
        ECColorHandle* other = board.handleOn(1, 1, 1);
        board.handleOn(0, 1, 0); // a swatch to click
        if (userCreated)
            handle->setColor(board.userColor(0, 0, 1));
        // From here both handles point at one colour object. Whether they still do after the edit
        // is what the test decides.
        other->setColor(handle->color());
        ECColor* shared = handle->color();
        // Cleared after the sharing is set up. Otherwise the undo loop at the end would go back
        // past it and the handles would no longer point at the shared colour.
        board.clearHistory();
        auto picker = makePicker(handle);
        picker->start();
        // The chooser passed in is the one the pick was started from. It is the single difference
        // between the "pixel" and "listPixel" origins, and it decides whether the handle or the
        // colour itself is written.
        const auto pickPixel = [&](ColorPickerColorChooserView* chooser) {
            ColorPickerScreenPixelPickerController::setCursorFunction([] { return QPointF(5, 5); });
            ColorPickerScreenPixelPickerController::setCaptureFunction([](const QRect& rect) {
                QImage image(rect.size(), QImage::Format_RGB32);
                image.fill(QColor(51, 102, 204));
                return image;
            });
            picker->startPickingColorFromColorChooserView(chooser);
            picker->screenPixelPicker()->pickCurrentColorFromShieldingWindow();
            ColorPickerScreenPixelPickerController::setCursorFunction({});
            ColorPickerScreenPixelPickerController::setCaptureFunction({});
        };
        // A user colour opens the list; the other origins are on the first tab.
        picker->segmentedControl()->setCurrentIndex(origin.startsWith(QLatin1String("list")) ? 1 : 0);
        if (origin == QLatin1String("wheel")) {
            dragWheel(picker.get(), QPointF(40, 0), QPointF(0, -60));
        } else if (origin == QLatin1String("swatch")) {
            ColorPickerColorCollectionViewColorCell* green = nullptr;
            for (auto* cell : picker->autogeneratedColorsCollectionView()->colorCells())
                if (cell->color() && sameColor(cell->color(), 0, 1, 0))
                    green = cell;
            QVERIFY(green);
            QTest::mouseClick(green, Qt::LeftButton);
        } else if (origin == QLatin1String("pixel")) {
            pickPixel(picker->colorChooserView());
        } else if (origin == QLatin1String("list")) {
            dragAcross(picker->colorChooserViewInColorList()->redSlider(),
                       { QPoint(20, 8), QPoint(120, 8), QPoint(200, 8) });
        } else {
            pickPixel(picker->colorChooserViewInColorList());
        }
        picker->stop();
        board.settle();

        // Makes sure that the edit had an effect. Without it, a drag that missed its control could
        // pass some of the checks below.
        QVERIFY(!sameColor(handle->color(), 0, 0, 1));
        // The first two checks are about identity: the handle stays on the shared object just when
        // the other is meant to follow, while the other handle is not moved in any case. The third
        // is about value: the other handle still shows blue unless the shared object was edited.
        QCOMPARE(handle->color() == shared, otherFollows);
        QCOMPARE(other->color(), shared);
        QCOMPARE(sameColor(other->color(), 0, 0, 1), !otherFollows);
        while (ECUndo::undo(board.stack())) { }
        // Undo has to restore the pointer as well as the components. Where the handle was given a
        // colour of its own, it must go back to the shared object and not to an equal copy.
        QCOMPARE(handle->color(), shared);
        QVERIFY(sameColor(shared, 0, 0, 1));
    }

    void teardownClosesAForgottenGroup()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        board.clearHistory();
        auto picker = makePicker(handle);
        picker->start();
        dragWheel(picker.get(), QPointF(0, 0), QPointF(0, 60));
        QVERIFY(picker->undoGroupBegan());
        // While the group is open, the container holds back its cleaning up. Both are tied to the
        // picker, so its destruction has to release both.
        QVERIFY(board.colors()->isCleaningUpSuspended());
        picker.reset(); // the host never called stop
        board.settle();
        QCOMPARE(ECUndo::groupingLevel(board.stack()), 0);
        QVERIFY(!board.colors()->isCleaningUpSuspended());
        QCOMPARE(board.stack()->count(), 1);
        // Later edits are steps of their own again.
        handle->color()->setR(0, 0, 1, 1, handle);
        board.settle();
        QCOMPARE(board.stack()->count(), 2);
    }

    // With no user colours the rows are: 0 a group row, 1 the add button, 2 a second group row,
    // and from 3 on the canvas colours. That explains N + 3 rows. A user colour goes in at row 1
    // and moves the canvas colours down by one.
    void listRowsFollowTheContainer()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        board.handleOn(0, 1, 0);
        board.handleOn(0, 0, 1);
        auto picker = makePicker(handle);
        const int N = int(board.colors()->autogeneratedColorsSortedByUsage().size());
        QVERIFY(N >= 3);
        QCOMPARE(picker->numberOfRowsInTableView(), N + 3);
        QCOMPARE(picker->colorsTableView()->numberOfRows(), N + 3);
        QVERIFY(picker->isGroupRow(0));
        QVERIFY(picker->isGroupRow(2));
        QCOMPARE(picker->colorForRow(1), nullptr); // the add-button row
        // For the colour rows the two lookups are inverses of each other. The selection depends on
        // that, since it is found by going from the colour to the row.
        for (int row = 3; row < N + 3; ++row)
            QCOMPARE(picker->rowForColor(picker->colorForRow(row)), row);
        // Rows are found by object and not by value, so an equal copy gives -1. The copy is not in
        // the container and the test deletes it itself.
        ECColor* lookalike = handle->color()->copy(); // equal, yet not in the list
        QCOMPARE(picker->rowForColor(lookalike), -1);
        delete lookalike;
        // The handle's colour is selected and the list's chooser shows it.
        QCOMPARE(picker->colorsTableView()->selectedRow(), picker->rowForColor(handle->color()));

        ECColor* mine = board.userColor(0.3f, 0.3f, 0.9f);
        QCOMPARE(picker->numberOfRowsInTableView(), N + 4);
        QCOMPARE(picker->rowForColor(mine), 1);
        // The selection moves down with its colour. A selection kept by row number would now be
        // one row too high.
        QCOMPARE(picker->rowForColor(handle->color()), picker->colorsTableView()->selectedRow());
    }

    // Two generated colours of one value are one colour to the user: the strip and the list
    // show it once, by the handle's own colour when it has that value, and select its row.
    void equalCanvasColoursAreListedOnce_data()
    {
        QTest::addColumn<bool>("ownColour");
        QTest::addColumn<bool>("whiteStays");
        QTest::newRow("a colour edited to match another") << false << false;
        QTest::newRow("the handle given a colour of its own") << true << true;
    }
    // Reaches two equal gold colours in two ways. In the first the white of the handle is edited
    // in place, so no white is left. In the second the handle is pointed at a new gold colour
    // while another letter stays white, so white must still be listed once.
    void equalCanvasColoursAreListedOnce()
    {
        QFETCH(bool, ownColour);
        QFETCH(bool, whiteStays);
        ColorBoard board;
        board.handleOn(1, 0.85f, 0.5f); // gold, on a gradient stop
        ECColorHandle* handle = board.handleOn(1, 1, 1); // white, on a letter
        if (ownColour)
            board.handleOn(1, 1, 1); // another white letter
        auto picker = makePicker(handle);
        picker->segmentedControl()->setCurrentIndex(1);
        if (ownColour) {
            auto* own = new ECColor(board.colors());
            // The new colour joins the container before it gets its value and before the handle
            // uses it. The open picker thus has to cope with the duplicate appearing through a
            // later edit.
            board.colors()->addColor(own);
            own->setR(1, 0.85f, 0.5f, 1);
            handle->setColor(own);
        } else {
            handle->color()->setR(1, 0.85f, 0.5f, 1);
        }
        // Null entries are skipped: the lists below may contain them, as empty slots of the strip
        // give null.
        const auto count = [](const QList<ECColor*>& colors, float r, float g, float b) {
            return std::count_if(colors.cbegin(), colors.cend(),
                                 [=](const ECColor* c) { return c && sameColor(c, r, g, b); });
        };
        QList<ECColor*> listed;
        for (int row = 0; row < picker->numberOfRowsInTableView(); ++row)
            if (ECColor* color = picker->colorForRow(row); color && !color->isUserCreated())
                listed << color;
        QList<ECColor*> swatches;
        for (ColorPickerColorCollectionViewColorCell* cell : picker->autogeneratedColorsCollectionView()->colorCells())
            swatches << cell->color();
        QCOMPARE(count(listed, 1, 0.85f, 0.5f), 1);
        QCOMPARE(count(swatches, 1, 0.85f, 0.5f), 1);
        QCOMPARE(count(listed, 1, 1, 1), whiteStays ? 1 : 0);
        QCOMPARE(count(swatches, 1, 1, 1), whiteStays ? 1 : 0);
        QCOMPARE(picker->colorsTableView()->selectedRow(), picker->rowForColor(handle->color()));
        // rowForColor gives -1 for a colour that is not listed, and the comparison above could
        // also hold if there were no selection at all. This rules that out.
        QVERIFY(picker->rowForColor(handle->color()) > 0);
    }

    // Two shades of one name (both "Cyan") are told apart in the list by their values; a
    // name no other listed colour has stays plain.
    void sharedNamesShowTheirValues()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(0, 0.75f, 0.75f);
        board.handleOn(0.1f, 0.85f, 0.9f);
        board.handleOn(1, 0, 0);
        auto picker = makePicker(handle);
        picker->segmentedControl()->setCurrentIndex(1);
        QStringList cyan;
        QString red;
        for (int row = 0; row < picker->numberOfRowsInTableView(); ++row) {
            // The group rows and the add button have no colour to show. The cast or the colour
            // check drops them, so just real colour rows are compared.
            auto* cell
                = qobject_cast<ColorPickerViewColorsTableViewCellView*>(picker->colorsTableView()->viewAtRow(row));
            if (!cell || !cell->color())
                continue;
            if (cell->color()->generatedColorDescription() == QLatin1String("Cyan"))
                cyan << cell->displayedText();
            else if (sameColor(cell->color(), 1, 0, 0))
                red = cell->displayedText();
        }
        // Must come first, as first() and last() need a non-empty list and comparing them means
        // something just with two entries.
        QCOMPARE(cyan.size(), 2);
        QVERIFY2(cyan.first() != cyan.last(), qPrintable(cyan.join(QLatin1String(" | "))));
        QVERIFY(cyan.first().startsWith(QLatin1String("Cyan #")));
        QCOMPARE(red, QStringLiteral("Red"));
    }

    // The canvas strip shows the document as it is now: a colour changed elsewhere, and that
    // change undone, reach the open picker's swatches.
    void canvasStripFollowsChangesAndUndo()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        ECColorHandle* other = board.handleOn(0, 0, 1);
        board.clearHistory();
        auto picker = makePicker(handle);
        // Asks the strip for its cells at each call and keeps no pointers to them, because a
        // refresh may replace the cells.
        const auto stripHas = [&](float r, float g, float b) {
            for (ColorPickerColorCollectionViewColorCell* cell :
                 picker->autogeneratedColorsCollectionView()->colorCells())
                if (cell->color() && sameColor(cell->color(), r, g, b))
                    return true;
            return false;
        };
        QVERIFY(stripHas(0, 0, 1));
        other->color()->setR(0, 0, 0.4f, 1, nullptr); // blue became navy
        board.settle();
        // The strip may refresh a little later than the colour changes, so this retries while the
        // event loop runs. Once the new colour is there the old one must be gone, and a plain
        // check is enough for that.
        QTRY_VERIFY(stripHas(0, 0, 0.4f));
        QVERIFY(!stripHas(0, 0, 1));
        QVERIFY(ECUndo::undo(board.stack()));
        QTRY_VERIFY(stripHas(0, 0, 1));
        QVERIFY(!stripHas(0, 0, 0.4f));
    }

    void listSelectionRules()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        ECColorHandle* other = board.handleOn(0, 1, 0);
        ECColor* own = handle->color();
        RecordingPickerDelegate delegate;
        auto picker = makePicker(handle, &delegate);
        picker->segmentedControl()->setCurrentIndex(1);
        ColorPickerViewColorsTableView* table = picker->colorsTableView();
        const int ownRow = picker->rowForColor(own);
        QCOMPARE(table->selectedRow(), ownRow);

        // Neither this click nor the one on the row already selected is a change of colour. The
        // delegate list is checked after both, so it covers the two together.
        table->clickRow(1); // the add-button row
        QCOMPARE(table->selectedRow(), ownRow);
        table->clickRow(ownRow);
        QVERIFY(delegate.calls.isEmpty());

        table->clickRow(picker->rowForColor(other->color()));
        QCOMPARE(delegate.calls, QStringList({ "will", "did", "end" }));
        // Contrast this with a click on a swatch, which copies components into the handle's
        // colour. A list row swaps the colour object, so the former red stays as it was.
        QCOMPARE(handle->color(), other->color()); // re-pointed, not copied
        QVERIFY(sameColor(own, 1, 0, 0));
        QVERIFY(!picker->colorChooserViewInColorList()->isHidden());

        // The list's chooser writes straight to the colour, a full bracket per move.
        delegate.calls.clear();
        ColorPickerColorChooserColorSliderView* blue = picker->colorChooserViewInColorList()->blueSlider();
        // The handle now points at the green (0, 1, 0), so blue starts at 0 and the drag towards
        // the right end has to lift it above 0.5.
        dragAcross(blue, { QPoint(200, 8), QPoint(230, 8) });
        QVERIFY(handle->color()->b() > 0.5f);
        // The drag begins with a "will" of its own, and the first write then brings its full will,
        // did, end. The fifth entry is the start of the next one.
        QCOMPARE(delegate.calls.mid(0, 5), QStringList({ "will", "will", "did", "end", "will" }));
        QCOMPARE(delegate.calls.last(), QStringLiteral("end"));
        // The fixed tab's chooser follows through the colour.
        float r, g, b;
        ColorPickerColorChooserView* fixed = picker->colorChooserView();
        // The chooser on the first tab keeps its state as HSV, so it is converted back to RGB to
        // compare its blue with that of the colour.
        KTColorHelper::convertHSVtoRGB(fixed->h(), fixed->s(), fixed->v(), r, g, b);
        QVERIFY(qAbs(b - handle->color()->b()) < 1e-3f);
    }

    void addNameAndDelete()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        auto picker = makePicker(handle);
        ColorPickerViewColorsTableView* table = picker->colorsTableView();
        const int before = picker->numberOfRowsInTableView();
        picker->addUserDefinedColor();
        QCOMPARE(picker->numberOfRowsInTableView(), before + 1);
        // The new colour is at row 1, as user colours come before the add button.
        ECColor* added = picker->colorForRow(1);
        QVERIFY(added && added->isUserCreated());
        QCOMPARE(handle->color()->r(), 1.0f); // the handle keeps its colour

        // A double click names a user colour; a canvas colour row does not start editing.
        picker->colorsTableViewDoubleClicked(picker->rowForColor(handle->color()));
        auto* canvasCell = qobject_cast<ColorPickerViewColorsTableViewCellView*>(
            table->viewAtRow(picker->rowForColor(handle->color())));
        QVERIFY(canvasCell && !canvasCell->colorUserDescriptionNameTextField());
        picker->colorsTableViewDoubleClicked(1);
        auto* cell = qobject_cast<ColorPickerViewColorsTableViewCellView*>(table->viewAtRow(1));
        QVERIFY(cell && cell->colorUserDescriptionNameTextField());
        // The name is read back without Enter or a change of focus, so typing alone has to write
        // it to the colour.
        QTest::keyClicks(cell->colorUserDescriptionNameTextField(), QStringLiteral("Sky"));
        QCOMPARE(added->userColorDescription(), QStringLiteral("Sky"));

        // Unused: removed, and the list reloads.
        cell->deleteColor();
        // Looks for the pointer in the list and does not read the colour through it, which matters
        // because the colour has just been removed.
        QVERIFY(!board.colors()->colors().contains(added));
        QCOMPARE(picker->numberOfRowsInTableView(), before);

        // In use: it becomes a canvas colour instead.
        ECColor* used = board.userColor(0, 0, 0.5f);
        ECColorHandle* user = board.handleOn(0, 0, 0);
        user->setColor(used);
        // The cell is fetched again here, since adding and removing colours reloads the list and
        // earlier cell pointers may no longer fit.
        auto* usedCell
            = qobject_cast<ColorPickerViewColorsTableViewCellView*>(table->viewAtRow(picker->rowForColor(used)));
        QVERIFY(usedCell && usedCell->deleteButton());
        usedCell->deleteColor();
        QVERIFY(board.colors()->colors().contains(used));
        QVERIFY(!used->isUserCreated());
        // With no user colours left, rows 0 to 2 are the group rows and the add button, so a row
        // above 2 lies among the canvas colours.
        QVERIFY(picker->rowForColor(used) > 2);
    }

    void stripSlots_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("filled");
        // A slot is 34 wide with a gap of 4, so one starts every 38 pixels. A width of 100 holds 2
        // and a width of 292 holds 7. Extra colours are left out, missing ones leave empty slots,
        // and a width of 20 still gets one slot.
        QTest::newRow("100, 5 colours") << 100 << 5 << 2 << 2;
        QTest::newRow("292, 10 colours") << 292 << 10 << 7 << 7;
        QTest::newRow("100, none") << 100 << 0 << 2 << 0;
        QTest::newRow("narrow still shows one") << 20 << 3 << 1 << 1;
    }
    void stripSlots()
    {
        QFETCH(int, width);
        QFETCH(int, colours);
        QFETCH(int, cells);
        QFETCH(int, filled);
        QList<ECColor*> list;
        // The colours have this object as parent and are deleted with it. The strip is declared
        // later and so is destroyed first, while its colours still exist.
        QObject owner;
        for (int i = 0; i < colours; ++i) {
            auto* color = new ECColor;
            color->setParent(&owner);
            color->setR(i / 10.0f, 0, 0, 1);
            list << color;
        }
        ColorPickerColorCollectionView strip(list, QStringLiteral("Title"));
        strip.resize(width, 52);
        // The strip is not shown in this test, so the slots are laid out by a direct call. It has
        // to follow the resize because their number depends on the width.
        strip.rebuild();
        QCOMPARE(strip.colorCells().size(), cells);
        int withColour = 0;
        for (int i = 0; i < strip.colorCells().size(); ++i) {
            auto* cell = strip.colorCells()[i];
            QCOMPARE(cell->geometry(), QRect(38 * i, 16, 34, 36));
            withColour += cell->color() ? 1 : 0;
        }
        QCOMPARE(withColour, filled);
    }

    void touchBarLayoutAndSliders()
    {
        ColorPickerViewTouchBarView view;
        view.resize(100, 30);
        // The three sliders and two gaps of 8 fill the width exactly: 44 + 8 + 20 + 8 + 20 = 100.
        QCOMPARE(view.hueSliderView()->geometry(), QRect(0, 0, 44, 30));
        QCOMPARE(view.saturationSliderView()->geometry(), QRect(52, 0, 20, 30));
        QCOMPARE(view.brightnessSliderView()->geometry(), QRect(80, 0, 20, 30));

        view.setColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        const int changes = view.colorChangeCount();
        view.setColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        // Setting the colour already shown must not count as a change.
        QCOMPARE(view.colorChangeCount(), changes);

        // Hue on grey stays grey.
        view.hueSliderView()->panTo(20);
        QCOMPARE(view.color().redF(), view.color().blueF());
        QCOMPARE(view.s(), 0.0);

        // Past either end clamps.
        view.brightnessSliderView()->panTo(-40);
        QCOMPARE(view.v(), 0.0);
        view.brightnessSliderView()->panTo(400);
        QCOMPARE(view.v(), 1.0);
        view.saturationSliderView()->panTo(1000);
        QCOMPARE(view.s(), 1.0);
    }

    // Under each slider's knob the bar shows the colour the knob stands for, and the knob
    // reaches the top of its view.
    void touchBarKnobSitsOnItsColour_data()
    {
        QTest::addColumn<int>("slider"); // 0 hue, 1 saturation, 2 brightness
        QTest::addColumn<QColor>("color");
        QTest::newRow("hue") << 0 << QColor::fromHsvF(0.3f, 0.9f, 0.9f);
        QTest::newRow("hue near the start") << 0 << QColor::fromHsvF(0.12f, 1.0f, 1.0f);
        QTest::newRow("saturation") << 1 << QColor::fromHsvF(0.6f, 0.25f, 0.9f);
        QTest::newRow("brightness") << 2 << QColor::fromHsvF(0.0f, 0.8f, 0.3f);
    }
    void touchBarKnobSitsOnItsColour()
    {
        QFETCH(int, slider);
        QFETCH(QColor, color);
        ColorPickerViewTouchBarView view;
        // Much wider than in the layout test, so neighbouring pixels of the bar differ little and
        // rounding the position to a whole pixel stays within the tolerance.
        view.resize(600, 30);
        view.setColor(color);
        // The order has to match the slider numbers in the data rows: 0 hue, 1 saturation, 2
        // brightness.
        ColorPickerViewTouchBarViewBaseSlideView* views[]
            = { view.hueSliderView(), view.saturationSliderView(), view.brightnessSliderView() };
        ColorPickerViewTouchBarViewBaseSlideView* slide = views[slider];
        const QImage shot = slide->grab().toImage();
        const QRectF bar = slide->barRect();
        const double position = slide->currentPosition();
        double r, g, b;
        slide->returnColorValuesForPosition(position, r, g, b);
        // The position is a fraction of the bar, so 0.5 is its middle. The sample is taken at half
        // the height of the bar, where the colour shows through the knob.
        const QColor under = shot.pixelColor(int(bar.x() + position * bar.width()), int(bar.center().y()));
        // Allows 6 of 255 per channel: an expected 0.5 is 127.5, so 122 to 133 pass.
        const auto near = [](double expected, int actual) { return std::abs(expected * 255 - actual) <= 6; };
        QVERIFY2(near(r, under.red()) && near(g, under.green()) && near(b, under.blue()),
                 qPrintable(QStringLiteral("%1 under the knob, %2 wanted")
                                .arg(under.name(), QColor::fromRgbF(float(r), float(g), float(b)).name())));
        // One pixel below the top edge, in the column of the knob, the white of the knob itself
        // must appear.
        const QColor top = shot.pixelColor(int(bar.x() + position * bar.width()), 1);
        QCOMPARE(top, QColor(Qt::white));
    }

    // Follows a colour through the touch bar in both directions: a slide there reaches the handle
    // and the chooser, and an edit in the chooser or an undo comes back to the touch bar.
    void touchBarSlideWritesTheHandle()
    {
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(1, 0, 0);
        auto picker = makePicker(handle);
        TouchBar* bar = qobject_cast<TouchBar*>(picker->property("touchBar").value<QObject*>());
        QVERIFY(bar);
        QVERIFY(bar->itemForIdentifier(QStringLiteral("ColorPicker")));
        ColorPickerViewTouchBarView* view = picker->touchBarView();
        QVERIFY(view);
        QCOMPARE(view->color(), QColor::fromRgbF(1, 0, 0));
        // A position before the start clamps to brightness 0, so red turns black.
        view->brightnessSliderView()->panTo(-10);
        QVERIFY(sameColor(handle->color(), 0, 0, 0));
        QCOMPARE(picker->colorChooserView()->v(), 0.0f);
        // A change in the picker moves the knobs.
        ColorPickerColorChooserColorSliderView* lightness = picker->colorChooserView()->lightnessSlider();
        // This slider is vertical: x stays at 8 while y goes from near the bottom up to 10, which
        // raises the value from black.
        dragAcross(lightness, { QPoint(8, lightness->height() - 20), QPoint(8, 10) });
        QVERIFY(handle->color()->r() > 0.5f);
        QCOMPARE(view->color(), handle->color()->platformColor());
        // So does an undo from outside.
        picker->stop();
        board.settle();
        // A single undo takes back the lightness drag and ends at black, not at the original red,
        // so the slide on the touch bar is a step of its own.
        ECUndo::undo(board.stack());
        QVERIFY(sameColor(handle->color(), 0, 0, 0));
        QCOMPARE(view->color(), handle->color()->platformColor());
    }
};

// Provides main with a QApplication, which the widgets need. The moc include after it is required
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestColorPickerView)
#include "tst_colorpickerview.moc"
