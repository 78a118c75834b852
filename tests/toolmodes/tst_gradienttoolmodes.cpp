// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ToolModesFixture.h"

#include "mainwindow/MainWindow.h"

#include "controls/colorpicker/ColorPickerView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECFreeformGradientSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECGradientSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECPatternSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECFillWithFreeformGradientFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/filters/ECFreeformGradientPoint.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECColorHandle.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "platform/foundation/StringTables.h"
#include "propertyeditor/EnterSingleObjectsToolsModeValueEditor.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "toolmodes/EditFreeformGradientObjectToolsModeContentView.h"
#include "toolmodes/EditGradientObjectToolsModeContentView.h"
#include "toolmodes/EditPatternObjectToolsModeContentView.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// Delivers one left-button event straight to the widget and returns after it was handled.
// Following Qt's convention, a move names no button but has the left one held, while a release
// names the left one with none held any more. Drag code that looks at the held buttons would
// ignore a move built without them.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& point,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// Turns a gradient position into a point on the strip: with a gradient rectangle starting at x =
// 10 and 200 wide, 0.4 lands on x = 90. Values outside 0 to 1 give points beside the bar. The
// height is fixed at 20.
QPointF atPosition(EditGradientObjectToolsModeContentViewStepsView* strip, double p)
{
    const QRectF g = strip->rectForGradient();
    return QPointF(g.x() + p * g.width(), 20);
}

// Compares each colour channel on its own, with the tolerance included: 100 and 116 pass at the
// default, 100 and 117 do not. Alpha is not looked at.
bool near(const QColor& a, const QColor& b, int tolerance = 16)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Collects the rows first and applies them in one call, so the table reports one change instead of
// one for each row. What was selected before is replaced.
void selectRows(QTableView* table, const QList<int>& rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(table->model()->index(row, 0), table->model()->index(row, table->model()->columnCount() - 1));
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> selectedRows(QTableView* table)
{
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order, so the rows are sorted before tests compare them with
    // a fixed list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Drives the gradient modes through real widgets: a test puts a fill on the fixture's rectangle,
// enters the mode on the canvas and then works on the panel, the canvas or the undo stack. Panel
// and adaptor are looked up again on each use, because they come and go with the mode and the
// selection; a pointer kept across such a change may be stale.
class TestGradientToolModes : public QObject {
    Q_OBJECT

    std::unique_ptr<ToolModesFixture> f;
    ECFillWithGradientFilter* gradientFilter = nullptr;
    ECFillWithFreeformGradientFilter* freeformFilter = nullptr;

    // Null when no panel is rolled over the inspector and also when it is a panel of another kind,
    // so a check for non-null proves both that the mode is on and that it shows the right panel.
    EditGradientObjectToolsModeContentView* gradientPanel() const
    {
        return qobject_cast<EditGradientObjectToolsModeContentView*>(f->rollover());
    }
    EditFreeformGradientObjectToolsModeContentView* freeformPanel() const
    {
        return qobject_cast<EditFreeformGradientObjectToolsModeContentView*>(f->rollover());
    }
    // The object the canvas is editing with, or null outside the gradient mode. It holds the
    // selected step that strip, picker and canvas share.
    ECGradientSingleObjectToolsModeAdaptor* gradientAdaptor() const
    {
        return qobject_cast<ECGradientSingleObjectToolsModeAdaptor*>(f->canvas->objectForSingleObjectToolMode());
    }
    ECFreeformGradientSingleObjectToolsModeAdaptor* freeformAdaptor() const
    {
        return qobject_cast<ECFreeformGradientSingleObjectToolsModeAdaptor*>(
            f->canvas->objectForSingleObjectToolMode());
    }
    EditGradientObjectToolsModeContentViewStepsView* strip() const
    {
        return gradientPanel() ? gradientPanel()->stepsView() : nullptr;
    }
    // Valid after enterGradient() has set the filter in the same test; the fixture does not set
    // it.
    ECGradient* gradient() const { return gradientFilter->gradient(); }
    // Adds the fill, enters mode 2 for it and lays the panel out, since the strip needs its real
    // width before knob positions mean anything. The undo stack is cleared last, so that adding
    // the filter is not counted and cannot be undone by the test.
    void enterGradient()
    {
        gradientFilter = new ECFillWithGradientFilter;
        f->addFilter(gradientFilter);
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(gradientFilter, 2));
        QVERIFY(gradientPanel());
        gradientPanel()->frameDidChange();
        QVERIFY(strip()->width() > 100);
        f->undo()->clear();
    }
    // The same path for the freeform fill, with mode 3. The lists and the editor are reached
    // through freeformPanel() afterwards.
    void enterFreeform()
    {
        freeformFilter = new ECFillWithFreeformGradientFilter;
        f->addFilter(freeformFilter);
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(freeformFilter, 3));
        QVERIFY(freeformPanel());
        freeformPanel()->frameDidChange();
        f->undo()->clear();
    }

private slots:
    void init() { f = std::make_unique<ToolModesFixture>(); }
    // Must destroy the fixture before the next init(). Assigning a new one over the old would
    // build the new settings first and then let the old destructor clear the shared settings
    // pointers they had just been installed in.
    void cleanup() { f.reset(); }

    // MARK: steps strip

    void snapping_data()
    {
        // The rows pin down how near a position must be to snap. 0.69 is about 0.023 from two
        // thirds and snaps, 0.276 is 0.026 from a quarter and stays, so the reach lies between the
        // two. 0.30 is 0.05 from a quarter and 0.033 from a third, outside both.
        QTest::addColumn<double>("dragged");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<double>("position");
        QTest::newRow("0.26 snaps to a quarter") << 0.26 << false << 0.25;
        QTest::newRow("0.276 stays") << 0.276 << false << 0.276;
        QTest::newRow("Ctrl keeps 0.26") << 0.26 << true << 0.26;
        // The thirds are the four-digit values. An exact third differs from 0.3333 by about
        // 0.00003, which is more than the tolerance of 0.00001 used below.
        QTest::newRow("0.32 snaps to a third") << 0.32 << false << 0.3333;
        QTest::newRow("0.69 snaps to two thirds") << 0.69 << false << 0.6666;
        QTest::newRow("0.30 is near neither") << 0.30 << false << 0.30;
        QTest::newRow("past the start") << -0.2 << false << 0.0;
        QTest::newRow("past the end") << 1.3 << false << 1.0;
        // Ctrl switches snapping off here, so the zero has to come from the handling of the range
        // and not from a snap.
        QTest::newRow("not a number") << qQNaN() << true << 0.0;
    }
    void snapping()
    {
        QFETCH(double, dragged);
        QFETCH(bool, ctrl);
        QFETCH(double, position);
        QVERIFY(qAbs(EditGradientObjectToolsModeContentViewStepsView::snappedPosition(dragged, ctrl) - position)
                < 1e-5);
    }

    // A drag is one undo step that puts the step back; a press alone records nothing.
    void dragIsOneUndoStep()
    {
        enterGradient();
        ECGradientStep* first = gradient()->gradientSteps().first();
        // Taken once, while the step is still at its start. The click leaves it there, so the same
        // point serves for the drag.
        const QPointF knob = strip()->rectForStep(first).center();
        sendMouse(strip(), QEvent::MouseButtonPress, knob);
        sendMouse(strip(), QEvent::MouseButtonRelease, knob);
        QCOMPARE(gradientAdaptor()->selectedGradientStep(), first);
        QCOMPARE(f->undoSteps(), 0);

        sendMouse(strip(), QEvent::MouseButtonPress, knob);
        // Three moves in one drag must end up as a single step. The last one holds Ctrl, so 0.26
        // is kept instead of snapping to 0.25; the release carries no modifier and must not snap
        // it afterwards.
        sendMouse(strip(), QEvent::MouseMove, atPosition(strip(), 0.1));
        sendMouse(strip(), QEvent::MouseMove, atPosition(strip(), 0.4));
        sendMouse(strip(), QEvent::MouseMove, atPosition(strip(), 0.26), Qt::ControlModifier);
        sendMouse(strip(), QEvent::MouseButtonRelease, atPosition(strip(), 0.26));
        QVERIFY(qAbs(first->position() - 0.26) < 0.01);
        QCOMPARE(f->undoSteps(), 1);
        QCOMPARE(f->undo()->text(0), EditGradientObjectToolsModeContentViewStepsView::undoGroupLabel);
        QVERIFY(ECUndo::undo(f->undo()));
        // One undo skips the places in between, 0.1 and 0.4, and goes back to where the drag
        // began.
        QCOMPARE(first->position(), 0.0);
    }

    // The panel going away in the middle of a drag leaves no group open for later edits.
    void dragCutShortClosesItsGroup()
    {
        enterGradient();
        ECGradientStep* first = gradient()->gradientSteps().first();
        sendMouse(strip(), QEvent::MouseButtonPress, strip()->rectForStep(first).center());
        sendMouse(strip(), QEvent::MouseMove, atPosition(strip(), 0.4));
        QVERIFY(strip()->didOpenUndoGroup());
        // Leaves the mode while the button is still down, so the strip sees no release and has to
        // close the group on its way out.
        f->canvas->exitSingleObjectToolMode();
        QVERIFY(!gradientPanel());
        f->rect->setOpacity(0.5);
        // One step for the drag and one for the opacity. With the group still open the opacity
        // change would have joined the drag, and the undo below would take back both.
        QCOMPARE(f->undoSteps(), 2);
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(f->rect->opacity(), 1.0);
        QVERIFY(qAbs(first->position() - 0.4) < 0.01);
    }

    void overlappingKnobsPickTheLaterStep()
    {
        enterGradient();
        // Both steps sit at 0.5, so their knobs cover each other exactly and the click cannot tell
        // them apart by place. The one added later wins.
        gradient()->addGradientStep(0.5, Qt::red);
        ECGradientStep* later = gradient()->addGradientStep(0.5, Qt::blue);
        sendMouse(strip(), QEvent::MouseButtonPress, strip()->rectForStep(later).center());
        sendMouse(strip(), QEvent::MouseButtonRelease, strip()->rectForStep(later).center());
        QCOMPARE(gradientAdaptor()->selectedGradientStep(), later);
        // A click on no knob clears the selection.
        sendMouse(strip(), QEvent::MouseButtonPress, QPointF(2, 100));
        sendMouse(strip(), QEvent::MouseButtonRelease, QPointF(2, 100));
        QVERIFY(!gradientAdaptor()->selectedGradientStep());
    }

    void stepButtons()
    {
        enterGradient();
        QVERIFY(strip()->addStepButton()->isEnabled());
        QVERIFY(!strip()->removeStepButton()->isEnabled());
        QVERIFY(!strip()->duplicateStepButton()->isEnabled());
        // Selecting a step enables Duplicate but not yet Remove, which needs a selection and more
        // than two steps.
        gradientAdaptor()->setSelectedGradientStep(gradient()->gradientSteps().first());
        // Two steps are the least a gradient keeps.
        QVERIFY(!strip()->removeStepButton()->isEnabled());
        QVERIFY(strip()->duplicateStepButton()->isEnabled());

        strip()->addStepButton()->click();
        QCOMPARE(gradient()->gradientSteps().size(), 3);
        // The list keeps the order of adding, not of position: the new step lies between the other
        // two and is still last. Later tests rely on this when they use last() for the newest step
        // and index 1 for the one at the end.
        ECGradientStep* added = gradient()->gradientSteps().last();
        QCOMPARE(gradientAdaptor()->selectedGradientStep(), added);
        QVERIFY(strip()->removeStepButton()->isEnabled());

        // The copy takes over the selection and the colour, so from here on the buttons work on
        // the copy and not on the step it was made from.
        strip()->duplicateStepButton()->click();
        QCOMPARE(gradient()->gradientSteps().size(), 4);
        QCOMPARE(gradient()->gradientSteps().last()->color(), added->color());
        QCOMPARE(gradientAdaptor()->selectedGradientStep(), gradient()->gradientSteps().last());

        // The first click goes from four steps to three and clears the selection, so the second
        // has nothing to remove even though three steps would allow it.
        strip()->removeStepButton()->click();
        strip()->removeStepButton()->click(); // nothing selected any more: no effect
        QCOMPARE(gradient()->gradientSteps().size(), 3);
        QVERIFY(!gradientAdaptor()->selectedGradientStep());
        QVERIFY(!strip()->removeStepButton()->isEnabled());
    }

    // Add puts a step into the widest gap in the colour the gradient has there, so the
    // gradient looks the same; the step's colour is one of the artboard's (the picker offers
    // them), and adding it and changing its colour are two undo steps of their own names.
    void addedStepTakesTheColourAtItsPlace_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("last");
        QTest::newRow("cyan to blue") << QColor(0, 200, 230) << QColor(20, 40, 200);
        QTest::newRow("black to white") << QColor(Qt::black) << QColor(Qt::white);
    }
    void addedStepTakesTheColourAtItsPlace()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, last);
        enterGradient();
        gradient()->gradientSteps().at(0)->setColor(first);
        gradient()->gradientSteps().at(1)->setColor(last);
        // The two colour changes belong to the setup. Closing their group before the count is
        // taken keeps them out of the step that Add makes.
        ECUndo::closeImplicitGroup(f->undo());
        const int before = f->undo()->count();
        // Read before the click, because afterwards the new step itself decides the colour at this
        // place.
        const QColor middle = gradient()->colorAtPosition(0.5);
        strip()->addStepButton()->click();
        ECUndo::closeImplicitGroup(f->undo());
        ECGradientStep* added = gradientAdaptor()->selectedGradientStep();
        QVERIFY(added);
        // With steps at 0 and 1 the widest gap is the whole line, and its middle is 0.5.
        QCOMPARE(added->position(), 0.5);
        QVERIFY2(near(added->color(), middle, 2),
                 qPrintable(added->color().name() + QLatin1String(" vs ") + middle.name()));
        // Checked on its own, since the comparison after it would also pass if neither step had a
        // container.
        QVERIFY(added->colorHandle()->colorsContainer());
        QCOMPARE(added->colorHandle()->colorsContainer(),
                 gradient()->gradientSteps().first()->colorHandle()->colorsContainer());
        QCOMPARE(f->undo()->count(), before + 1);
        QCOMPARE(f->undo()->undoText(), QStringLiteral("Add Gradient Step"));

        // The picker below has the document's colours, the canvas strip and My Colors.
        ColorPickerView* picker = gradientPanel()->colorPickerView();
        QVERIFY(picker);
        QCOMPARE(picker->segmentedControl()->count(), 2);
        QVERIFY(picker->autogeneratedColorsCollectionView());
        QVERIFY(picker->colorsTableView());
        // Plays a change made in the picker: the calls before and after the new colour frame it as
        // one undo group with the picker's label. The group of Add was closed before, so the two
        // do not merge.
        picker->colorWillBeginToChange();
        added->colorHandle()->color()->setR(1, 0.5f, 0, 1, added->colorHandle());
        picker->colorDidChange();
        picker->colorDidEndToChange();
        ECUndo::closeImplicitGroup(f->undo());
        QCOMPARE(f->undo()->count(), before + 2);
        QCOMPARE(f->undo()->undoText(), ECUndo::textForGroupName(ColorPickerView::UndoGroupLabel));
        QCOMPARE(f->undo()->undoText(), QStringLiteral("Change Color"));
        // The first undo gives the added step its blended colour back and leaves three steps; the
        // second removes the step.
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(gradient()->gradientSteps().size(), 3);
        QVERIFY(near(gradient()->gradientSteps().last()->color(), middle, 2));
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(gradient()->gradientSteps().size(), 2);
    }

    // The picker edits the selected step's colour, follows the selection and goes with it,
    // also when undo takes the selected step away.
    void pickerFollowsTheSelection()
    {
        enterGradient();
        QVERIFY(!gradientPanel()->colorPickerView());
        const QList<ECGradientStep*> steps = gradient()->gradientSteps();
        gradientAdaptor()->setSelectedGradientStep(steps.at(0));
        // Guarded, because changing the selection replaces the picker and the test wants to see
        // the old one go.
        QPointer<ColorPickerView> picker = gradientPanel()->colorPickerView();
        QVERIFY(picker);
        QCOMPARE(picker->colorHandle(), steps.at(0)->colorHandle());
        const QRect r = gradientPanel()->rectForContentViews();
        QCOMPARE(picker->geometry().topLeft(), QPoint(r.x() + 12, r.y() + 125));
        gradientAdaptor()->setSelectedGradientStep(steps.at(1));
        QVERIFY(gradientPanel()->colorPickerView());
        QCOMPARE(gradientPanel()->colorPickerView()->colorHandle(), steps.at(1)->colorHandle());
        // The new picker is there at once, while the old one may need a turn of the event loop to
        // be deleted, so this is polled.
        QTRY_VERIFY(!picker);

        // Add selects its step and so brings a picker. Undoing it deletes what is selected, and
        // neither the selection nor the picker may go on referring to that step.
        strip()->addStepButton()->click();
        ECUndo::closeImplicitGroup(f->undo());
        QVERIFY(gradientPanel()->colorPickerView());
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(gradient()->gradientSteps().size(), 2);
        QVERIFY(!gradientAdaptor()->selectedGradientStep());
        QVERIFY(!gradientPanel()->colorPickerView());
        // A step of another gradient is refused.
        ECGradient other;
        gradientAdaptor()->setSelectedGradientStep(other.gradientSteps().first());
        QVERIFY(!gradientAdaptor()->selectedGradientStep());
    }

    // The picker takes the focus after Add and Duplicate and so answers Edit ▸ Undo: it
    // names the step it would undo and offers it, as the document does.
    void pickerNamesTheUndoStep_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::newRow("add") << "add"
                             << "_EditGradientObjectToolsModeContentViewStepsView_AddUndo";
        QTest::newRow("duplicate") << "duplicate"
                                   << "_EditGradientObjectToolsModeContentViewStepsView_DuplicateButton";
    }
    void pickerNamesTheUndoStep()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        enterGradient();
        // Duplicate needs a selected step before its button can be clicked; Add works without one,
        // so both rows can share the setup.
        gradientAdaptor()->setSelectedGradientStep(gradient()->gradientSteps().first());
        ECUndo::closeImplicitGroup(f->undo());
        // Starts with an outdated title, so the comparison below passes only if validation writes
        // the title anew.
        QAction item(QStringLiteral("Undo Something Earlier"));
        (button == QLatin1String("add") ? strip()->addStepButton() : strip()->duplicateStepButton())->click();
        ColorPickerView* picker = gradientPanel()->colorPickerView();
        QVERIFY(picker);
        QVERIFY(picker->respondsToAction(QStringLiteral("undo")));
        QVERIFY(picker->validateAction(QStringLiteral("undo"), &item));
        QCOMPARE(item.text(), QStringLiteral("Undo ") + localized(key));
        QAction redo;
        // Nothing was undone yet, so Redo is refused and its title names no step.
        QVERIFY(!picker->validateAction(QStringLiteral("redo"), &redo));
        QCOMPARE(redo.text(), QStringLiteral("Redo"));

        QVERIFY(picker->performAction(QStringLiteral("undo"), nullptr));
        QCOMPARE(gradient()->gradientSteps().size(), 2);
        QPointer<ColorPickerView> guard(picker);
        if (guard) {
            QVERIFY(guard->validateAction(QStringLiteral("redo"), &redo));
            QCOMPARE(redo.text(), QStringLiteral("Redo ") + localized(key));
        }
    }

    // Left to right, as the knobs: under each knob's stem the bar shows that step's colour;
    // the selected knob has the thicker outline.
    void stripDrawsStepsOverTheirColours()
    {
        enterGradient();
        gradient()->gradientSteps().at(0)->setColor(Qt::red);
        gradient()->gradientSteps().at(1)->setColor(Qt::blue);
        // Appended to the list after the blue step but placed in the middle of the bar. Drawing by
        // list index instead of position would show green on the right.
        ECGradientStep* green = gradient()->addGradientStep(0.5, Qt::green);
        gradientAdaptor()->setSelectedGradientStep(green);
        // A grab has the screen's pixel density. Scaling it to the widget's size makes the strip's
        // own coordinates usable as pixel coordinates, whatever the scale factor.
        const QImage image = strip()->grab().toImage().scaled(strip()->size());
        const QRectF g = strip()->rectForGradient();
        const int y = int(g.center().y());
        // The samples at both ends are taken one pixel inside the bar, where a blend with the
        // surroundings does not reach.
        QVERIFY2(near(image.pixelColor(int(g.left()) + 1, y), Qt::red), "the first step on the left");
        QVERIFY2(near(image.pixelColor(int(g.center().x()), y), Qt::green), "the middle step in the middle");
        QVERIFY2(near(image.pixelColor(int(g.right()) - 1, y), Qt::blue), "the last step on the right");
        // Just outside the knob's oval: the outline of the selected knob reaches there.
        const auto outside = [&](ECGradientStep* step) {
            const QRectF k = strip()->rectForStep(step);
            return image.pixelColor(int(k.center().x()), int(k.top()) - 2);
        };
        // The corner serves as reference for the empty area. The tolerance of 8 is tighter than
        // usual so that a faint outline still counts as different from it.
        const QColor background = image.pixelColor(2, 2);
        QVERIFY(!near(outside(green), background, 8));
        QVERIFY(near(outside(gradient()->gradientSteps().at(0)), background, 8));
    }

    // MARK: canvas side of the gradient mode

    void canvasKnobsShareTheSelection()
    {
        enterGradient();
        ECGradientSingleObjectToolsModeAdaptor* adaptor = gradientAdaptor();
        ECGradientStep* last = gradient()->gradientSteps().last();
        // The adaptor converts the step's place on the line to canvas view coordinates, so the
        // click hits the knob at any zoom or scroll position. The selection made this way must
        // reach the panel, whose picker then shows the colour of the same step.
        const QPointF knob = adaptor->stepPointInView(last);
        QTest::mouseClick(f->canvas.get(), Qt::LeftButton, {}, knob.toPoint());
        QCOMPARE(adaptor->selectedGradientStep(), last);
        QCOMPARE(gradientPanel()->colorPickerView()->colorHandle(), last->colorHandle());
        // Delete needs a third step; Escape first drops the selection, then the mode.
        QTest::keyClick(f->canvas.get(), Qt::Key_Delete);
        QCOMPARE(gradient()->gradientSteps().size(), 2);
        QVERIFY(f->canvas->handleESCKeyEvent(nullptr));
        QVERIFY(!adaptor->selectedGradientStep());
        QVERIFY(f->canvas->isInSingleObjectToolMode());
        QVERIFY(f->canvas->handleESCKeyEvent(nullptr));
        QVERIFY(!f->canvas->isInSingleObjectToolMode());
    }

    // The canvas tools: "addStep" adds on the line with the gradient's colour there; a drag
    // of the end point is one undo step.
    void gradientCanvasTools()
    {
        enterGradient();
        ECGradientSingleObjectToolsModeAdaptor* adaptor = gradientAdaptor();
        const QPointF start = adaptor->startPointInView();
        const QPointF end = adaptor->endPointInView();
        // Tools are found by their identifier, which does not depend on their order in the list.
        for (ECDocumentCanvasViewSingleObjectTool* tool : adaptor->availableTools())
            if (tool->identifier() == QLatin1String("addStep"))
                f->canvas->setCurrentTool(tool);
        // A quarter of the way from start to end in view coordinates is position 0.25 on the
        // gradient, so the expected colour can be read from the gradient before the click adds
        // anything.
        const QPointF quarter = start + (end - start) * 0.25;
        const QColor expected = gradient()->colorAtPosition(0.25);
        QTest::mouseClick(f->canvas.get(), Qt::LeftButton, {}, quarter.toPoint());
        QCOMPARE(gradient()->gradientSteps().size(), 3);
        ECGradientStep* added = gradient()->gradientSteps().last();
        QCOMPARE(adaptor->selectedGradientStep(), added);
        // The click is rounded to whole pixels, so the position is compared with some room.
        QVERIFY(qAbs(added->position() - 0.25) < 0.02);
        QVERIFY(near(added->color(), expected, 4));
        // Far from the line nothing is added.
        QTest::mouseClick(f->canvas.get(), Qt::LeftButton, {}, (quarter + QPointF(0, 60)).toPoint());
        QCOMPARE(gradient()->gradientSteps().size(), 3);

        // Goes back from adding to the tool that drags, so that the press below takes hold of the
        // end point and adds no step.
        f->canvas->setCurrentTool(adaptor->availableTools().first());
        ECUndo::closeImplicitGroup(f->undo());
        f->undo()->clear();
        // The end's grip is the ring around the last step's knob.
        const QPointF endBefore = gradient()->endPoint();
        // Index 1 is the step at the end of the line; the one just added comes after it in the
        // list. Its position is relative to the line, so moving the end point must leave it
        // unchanged.
        const double positionBefore = gradient()->gradientSteps().at(1)->position();
        // Ten pixels below the end point is beside the step's knob but still on the ring. A press
        // on the centre would take the step instead.
        const QPointF grip = end + QPointF(0, 10);
        QTest::mousePress(f->canvas.get(), Qt::LeftButton, {}, grip.toPoint());
        // Built by hand so that it carries the left button as held, as a drag does.
        QMouseEvent move(QEvent::MouseMove, grip + QPointF(-20, 30), f->canvas->mapToGlobal(grip + QPointF(-20, 30)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f->canvas.get(), &move);
        QTest::mouseRelease(f->canvas.get(), Qt::LeftButton, {}, (grip + QPointF(-20, 30)).toPoint());
        QVERIFY(gradient()->endPoint() != endBefore);
        QCOMPARE(gradient()->gradientSteps().at(1)->position(), positionBefore);
        QCOMPARE(f->undoSteps(), 1);
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(gradient()->endPoint(), endBefore);
    }

    // MARK: freeform gradient

    void freeformCanvasTools()
    {
        enterFreeform();
        ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor = freeformAdaptor();
        ECFreeformGradient* g = adaptor->gradient();
        // A new freeform gradient already has geometries of its own, so the counts below are
        // relative to this number.
        const int before = int(g->gradientGeometries().size());
        // Switches to the tool with this identifier. With an unknown identifier the loop finds
        // nothing and the tool in use stays.
        const auto use = [&](const char* identifier) {
            for (ECDocumentCanvasViewSingleObjectTool* tool : adaptor->availableTools())
                if (tool->identifier() == QLatin1String(identifier))
                    f->canvas->setCurrentTool(tool);
        };
        // Takes a place in the unit square of the gradient, (0.5, 0.5) being the middle, and lets
        // the adaptor map it to the canvas, so the numbers hold for any size of the object.
        const auto clickAt = [&](const QPointF& unit) {
            QTest::mouseClick(f->canvas.get(), Qt::LeftButton, {}, adaptor->unitToView(unit).toPoint());
        };

        use("addPoint");
        clickAt(QPointF(0.5, 0.5));
        QCOMPARE(int(g->gradientGeometries().size()), before + 1);
        ECFreeformGradientGeometry* point = g->gradientGeometries().last();
        QCOMPARE(point->subGeometries().size(), 1);
        QCOMPARE(adaptor->selectedSubGeometriesFromHandles(), point->subGeometries());

        // A line takes every click until Return.
        use("addLine");
        clickAt(QPointF(0.2, 0.3));
        clickAt(QPointF(0.5, 0.3));
        clickAt(QPointF(0.8, 0.3));
        QTest::keyClick(f->canvas.get(), Qt::Key_Return);
        clickAt(QPointF(0.2, 0.8));
        // One point geometry, then the line of three clicks, then a new geometry begun by the
        // click after Return: before + 3. If Return had not ended the line, the fourth click would
        // have joined it and the count would be one less.
        QCOMPARE(int(g->gradientGeometries().size()), before + 3);
        // The point took index before, so the line is at before + 1.
        ECFreeformGradientGeometry* line = g->gradientGeometries().at(before + 1);
        QCOMPARE(line->subGeometries().size(), 3);
        QCOMPARE(g->gradientGeometries().last()->subGeometries().size(), 1);

        // Select: a point selects itself and its geometry; a drag moves it as one step.
        use("select");
        ECFreeformGradientPoint* middle = line->subGeometries().at(1);
        clickAt(QPointF(0.5, 0.3));
        QCOMPARE(adaptor->selectedGeometriesFromHandles(), QList<ECFreeformGradientGeometry*>({ line }));
        QCOMPARE(adaptor->selectedSubGeometriesFromHandles(), QList<ECFreeformGradientPoint*>({ middle }));
        // Drawing and selecting are finished and dropped here, so the single step counted after
        // the drag is the move itself.
        ECUndo::closeImplicitGroup(f->undo());
        f->undo()->clear();
        const QPointF from = adaptor->unitToView(middle->position());
        const QPointF to = adaptor->unitToView(QPointF(0.5, 0.5));
        QTest::mousePress(f->canvas.get(), Qt::LeftButton, {}, from.toPoint());
        QMouseEvent move(QEvent::MouseMove, to, f->canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f->canvas.get(), &move);
        QTest::mouseRelease(f->canvas.get(), Qt::LeftButton, {}, to.toPoint());
        // The drag went from y = 0.3 to 0.5; the tolerance covers the rounding to whole pixels.
        QVERIFY(qAbs(middle->position().y() - 0.5) < 0.02);
        QCOMPARE(f->undoSteps(), 1);
        // The line's body selects the whole line; Escape then drops the selection.
        clickAt(QPointF(0.35, 0.3 + 0.2 * 0.5)); // halfway between the first and the moved point
        QCOMPARE(adaptor->selectedGeometriesFromHandles(), QList<ECFreeformGradientGeometry*>({ line }));
        // The line is selected but none of its points, which is how a hit on the body differs from
        // a hit on a point.
        QVERIFY(adaptor->selectedSubGeometriesFromHandles().isEmpty());
        QVERIFY(f->canvas->handleESCKeyEvent(nullptr));
        QVERIFY(adaptor->selectedHandles().isEmpty());
        QVERIFY(f->canvas->isInSingleObjectToolMode());
    }

    void freeformEditorMinimum_data()
    {
        // The limit of 300 is itself still without a minimum. Above it the rows fit 40 percent of
        // the total with the fraction cut off: 301 gives 120.4 and so 120, and 700 gives 280.
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("minimum");
        QTest::newRow("300") << 300 << 0;
        QTest::newRow("301") << 301 << 120;
        QTest::newRow("700") << 700 << 280;
    }
    void freeformEditorMinimum()
    {
        QFETCH(int, total);
        QFETCH(int, minimum);
        enterFreeform();
        QCOMPARE(freeformPanel()->minimumHeightOfPropertyViewForTotalHeightWhenUsingOwnCustomSpace(total), minimum);
    }

    void freeformListsFollowTheCanvas()
    {
        enterFreeform();
        ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor = freeformAdaptor();
        EditFreeformGradientObjectToolsModeContentViewGeometryList* list = freeformPanel()->geometryList();
        const QList<ECFreeformGradientGeometry*> geometries = adaptor->gradient()->gradientGeometries();
        // The test uses the geometries at index 0 to 3, so it needs at least four of them.
        QVERIFY(geometries.size() >= 4);
        QCOMPARE(list->geometriesModel()->rowCount(), int(geometries.size()));
        QCOMPARE(list->geometriesModel()->data(list->geometriesModel()->index(0, 2), Qt::DisplayRole).toString(),
                 geometries.at(0)->title());
        // With no geometry chosen there are no points to list. isHidden() asks for the widget's
        // own state, while isVisible() would also be false because of a hidden parent.
        QVERIFY(list->subGeometriesTableView()->isHidden());
        QVERIFY(list->subGeometriesHeadline()->isHidden());
        QVERIFY(!list->removeGeometryButton()->isEnabled());

        // Two rows chosen in the list: both geometries on the canvas, their points listed.
        selectRows(list->geometriesTableView(), { 0, 1 });
        QCOMPARE(adaptor->selectedGeometriesFromHandles(),
                 QList<ECFreeformGradientGeometry*>({ geometries.at(0), geometries.at(1) }));
        // The second list shows the points of all chosen geometries in one sequence, in the order
        // of the rows: first those of geometry 0, then those of geometry 1.
        QList<ECFreeformGradientPoint*> expectedPoints
            = geometries.at(0)->subGeometries() + geometries.at(1)->subGeometries();
        QCOMPARE(list->subGeometriesModel()->rowCount(), int(expectedPoints.size()));
        for (int row = 0; row < expectedPoints.size(); ++row)
            QCOMPARE(list->subGeometriesModel()->objectAtRow(row), expectedPoints.at(row));
        QVERIFY(!list->subGeometriesTableView()->isHidden());
        QVERIFY(list->removeGeometryButton()->isEnabled());

        // The canvas choosing: the rows follow without a call back into the adaptor.
        QSignalSpy spy(adaptor, &ECFreeformGradientSingleObjectToolsModeAdaptor::valueChanged);
        adaptor->setSelectedGeometries({ geometries.at(2), geometries.at(3) },
                                       { geometries.at(3)->subGeometries().first() });
        // The first argument of the signal names the value that changed. One report for the
        // selection is right; a second would mean that the table, on taking over the new rows, had
        // written them back to the adaptor.
        int handleChanges = 0;
        for (const QList<QVariant>& args : spy)
            handleChanges += args.at(0).toString() == QLatin1String("selectedHandles");
        QCOMPARE(handleChanges, 1);
        QCOMPARE(selectedRows(list->geometriesTableView()), QList<int>({ 2, 3 }));
        // The row is the point's place in the combined list, so the points of geometry 2 come
        // before it.
        const int pointRow
            = int(adaptor->allSubGeometriesFromSelectedGeometries().indexOf(geometries.at(3)->subGeometries().first()));
        QCOMPARE(selectedRows(list->subGeometriesTableView()), QList<int>({ pointRow }));
        // A point selected gives the editor its colour and spread.
        QVERIFY(freeformPanel()->propertyEditorView());
        QCOMPARE(freeformPanel()->propertyEditorView()->valuesTarget(), geometries.at(3)->subGeometries().first());

        // An empty list selection leaves the canvas alone.
        list->geometriesTableView()->selectionModel()->clearSelection();
        QCOMPARE(adaptor->selectedGeometriesFromHandles().size(), 2);
    }

    // A point chosen in the "Points and Lines" list is chosen as a click on the canvas
    // chooses it: its point selected (drawn so on the canvas) and its colour and spread in the
    // editor; a line is chosen as a whole.
    void listChoosesPointsAsTheCanvasDoes()
    {
        enterFreeform();
        ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor = freeformAdaptor();
        EditFreeformGradientObjectToolsModeContentViewGeometryList* list = freeformPanel()->geometryList();
        // Makes sure that the gradient has a line as well as points.
        adaptor->gradient()->addLineGeometry({ QPointF(0.1, 0.9), QPointF(0.9, 0.9) }, { Qt::red, Qt::blue });
        const QList<ECFreeformGradientGeometry*> geometries = adaptor->gradient()->gradientGeometries();
        // Remembers the first row of each kind; -1 means none was found, which the check after the
        // loop rejects before the rows are used as an index.
        int pointRow = -1, lineRow = -1;
        for (int row = 0; row < geometries.size(); ++row) {
            const int type = geometries.at(row)->geometryType();
            if (type == ECFreeformGradientGeometry::PointGeometry && pointRow < 0)
                pointRow = row;
            if (type == ECFreeformGradientGeometry::LineGeometry && lineRow < 0)
                lineRow = row;
        }
        QVERIFY(pointRow >= 0 && lineRow >= 0);
        ECFreeformGradientPoint* point = geometries.at(pointRow)->subGeometries().first();

        selectRows(list->geometriesTableView(), { pointRow });
        QCOMPARE(adaptor->selectedSubGeometriesFromHandles(), QList<ECFreeformGradientPoint*>({ point }));
        QVERIFY(adaptor->selectedHandles().contains(point));
        QVERIFY(freeformPanel()->propertyEditorView());
        QCOMPARE(freeformPanel()->propertyEditorView()->valuesTarget(), point);

        // The selected point must be let go when the line is chosen; leaving it in place would
        // keep the editor on a point that is no longer the choice.
        selectRows(list->geometriesTableView(), { lineRow });
        QCOMPARE(adaptor->selectedGeometriesFromHandles(),
                 QList<ECFreeformGradientGeometry*>({ geometries.at(lineRow) }));
        QVERIFY(adaptor->selectedSubGeometriesFromHandles().isEmpty());
    }

    void uncheckingOneGeometry()
    {
        enterFreeform();
        EditFreeformGradientObjectToolsModeContentViewGeometryList* list = freeformPanel()->geometryList();
        const QList<ECFreeformGradientGeometry*> geometries = freeformAdaptor()->gradient()->gradientGeometries();
        // Column 0 holds the check box. Changing it through the model is what a click in the table
        // does, and the result is then read both from the geometries and from the model.
        QVERIFY(
            list->geometriesModel()->setData(list->geometriesModel()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        for (int i = 0; i < geometries.size(); ++i)
            QCOMPARE(geometries.at(i)->enabled(), i != 1);
        QCOMPARE(list->geometriesModel()->data(list->geometriesModel()->index(1, 0), Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        // A row past the end gives a null object and an invalid value instead of reading beyond
        // the list.
        QVERIFY(!list->geometriesModel()->objectAtRow(99));
        QVERIFY(!list->geometriesModel()->data(list->geometriesModel()->index(99, 2), Qt::DisplayRole).isValid());
    }

    void freeformListLayout()
    {
        enterFreeform();
        // 476 is the height of 500 used below less a margin of 12 at the top and at the bottom.
        // The points section takes 178 of it.
        QCOMPARE(EditFreeformGradientObjectToolsModeContentViewGeometryList::subGeometriesSectionHeight(476), 178);
        const QList<ECFreeformGradientGeometry*> geometries = freeformAdaptor()->gradient()->gradientGeometries();
        // Choosing a geometry brings up the points section; without it there would be one section
        // and nothing to divide.
        freeformAdaptor()->setSelectedGeometries({ geometries.first() }, {});
        EditFreeformGradientObjectToolsModeContentViewGeometryList* list = freeformPanel()->geometryList();
        list->setGeometry(0, 0, 300, 500);
        list->layoutSubviews();
        QCOMPARE(list->geometriesHeadline()->y(), 12);
        // bottom() of a QRect is the last row inside it, so one is added to get the edge. The
        // upper section ends at 298 and the lower one starts at 12 + 476 - 178 = 310, which leaves
        // a gap of 12; the lower one ends at 488.
        QCOMPARE(list->removeGeometryButton()->geometry().bottom() + 1, 12 + 286);
        QCOMPARE(list->subGeometriesHeadline()->y(), 12 + 476 - 178);
        QCOMPARE(list->removeSubGeometryButton()->geometry().bottom() + 1, 12 + 476);
    }

    void removingFromTheLists()
    {
        enterFreeform();
        ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor = freeformAdaptor();
        EditFreeformGradientObjectToolsModeContentViewGeometryList* list = freeformPanel()->geometryList();
        const QList<ECFreeformGradientGeometry*> geometries = adaptor->gradient()->gradientGeometries();
        const int count = int(geometries.size());
        // Two rows are removed with one click and must come back with one undo, in the gradient
        // and in the list alike.
        selectRows(list->geometriesTableView(), { 0, 1 });
        list->removeGeometryButton()->click();
        QCOMPARE(adaptor->gradient()->gradientGeometries().size(), count - 2);
        QVERIFY(adaptor->selectedHandles().isEmpty());
        QCOMPARE(list->geometriesModel()->rowCount(), count - 2);
        QCOMPARE(f->undoSteps(), 1);
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(adaptor->gradient()->gradientGeometries().size(), count);
        QCOMPARE(list->geometriesModel()->rowCount(), count);
    }

    // MARK: entering the modes

    void editButtonsEnterTheirMode_data()
    {
        // The buttons are where the Styles panel is: inside the inspector by standard, in the
        // Styles panel's own container once the user moves it out.
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("stylesPlacement");
        QTest::addColumn<int>("fill");
        const std::pair<const char*, int> places[]
            = { { "inspector", MainWindow::PlacementInInspector }, { "styles", MainWindow::PlacementLeftTop } };
        // Two places times three fills give six rows. The fill number is also the number of the
        // tool mode that the button has to ask for.
        for (const auto& [where, placement] : places) {
            QTest::addRow("%s, gradient", where) << QString::fromLatin1(where) << placement << 2;
            QTest::addRow("%s, freeform gradient", where) << QString::fromLatin1(where) << placement << 3;
            QTest::addRow("%s, pattern", where) << QString::fromLatin1(where) << placement << 4;
        }
    }
    void editButtonsEnterTheirMode()
    {
        QFETCH(QString, where);
        QFETCH(int, stylesPlacement);
        QFETCH(int, fill);
        // Set before the filter is added and the container shown, so the panels are built with the
        // placement already in force.
        f->settings.setStylesPlacement(stylesPlacement);
        // The casts give the three branches one common type, since pointers to different filter
        // classes do not convert to each other.
        ECBaseFilter* filter = fill == 2 ? static_cast<ECBaseFilter*>(new ECFillWithGradientFilter)
            : fill == 3                  ? static_cast<ECBaseFilter*>(new ECFillWithFreeformGradientFilter)
                                         : static_cast<ECBaseFilter*>(new ECFillWithPatternFilter);
        f->addFilter(filter);
        ContainerView* container
            = where == QLatin1String("styles") ? f->stylesContainer.get() : f->inspectorContainer.get();
        container->show();
        QCoreApplication::processEvents();
        PropertyEditorViewButton* button = nullptr;
        // The editors appear some time after the selection, so the search is repeated for up to
        // two seconds. An editor is matched by the object it would edit, so the button of some
        // other filter cannot be taken by mistake.
        QTRY_VERIFY_WITH_TIMEOUT(
            ([&] {
                for (EnterSingleObjectsToolsModeValueEditor* editor :
                     container->findChildren<EnterSingleObjectsToolsModeValueEditor*>()) {
                    if (editor->valueDescription().value(QStringLiteral("ObjectForToolsMode")).value<QObject*>()
                        == filter)
                        button = editor->findChild<PropertyEditorViewButton*>();
                }
                return button != nullptr;
            }()),
            2000);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f->canvas->requestedSingleObjectToolsMode(), fill);
        QVERIFY(f->canvas->isInSingleObjectToolMode());
        // Entering the mode leaves the rectangle selected, although it is the filter that is being
        // edited.
        QCOMPARE(f->canvas->selectedObjects(), QList<ECBaseObject*>({ f->rect }));
        // The adaptor must be of the kind that belongs to the fill and must edit this very filter,
        // and the panel over the inspector must be the matching one.
        if (fill == 4) {
            auto* pattern
                = qobject_cast<ECPatternSingleObjectToolsModeAdaptor*>(f->canvas->objectForSingleObjectToolMode());
            QVERIFY(pattern);
            QCOMPARE(pattern->filter(), filter);
            QVERIFY(qobject_cast<EditPatternObjectToolsModeContentView*>(f->rollover()));
        } else if (fill == 2) {
            QCOMPARE(gradientAdaptor()->filter(), filter);
            QVERIFY(gradientPanel());
        } else {
            QCOMPARE(freeformAdaptor()->filter(), filter);
            QVERIFY(freeformPanel());
        }
    }

    // Taking the filter away (undo of adding it) ends the mode, as removing the object does.
    void undoingTheFillEndsItsMode()
    {
        // Set up without enterGradient(), which clears the undo stack: here the adding of the
        // filter has to remain as the step to undo.
        gradientFilter = new ECFillWithGradientFilter;
        f->addFilter(gradientFilter);
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(gradientFilter, 2));
        QVERIFY(gradientPanel());
        QVERIFY(ECUndo::undo(f->undo()));
        QVERIFY(!f->rect->filters().contains(gradientFilter));
        QVERIFY(!f->canvas->isInSingleObjectToolMode());
        // The panel leaves together with the mode, so nothing stays on screen that edits a filter
        // without an object.
        QVERIFY(!f->rollover());
        // A filter that belongs to no object, or of another kind, is refused.
        QVERIFY(!f->canvas->enterSingleObjectToolModeForObject(gradientFilter, 2));
        auto* freeform = new ECFillWithFreeformGradientFilter;
        f->addFilter(freeform);
        // Mode 2 is for linear fills, so a freeform filter is refused there although it belongs to
        // an object; the rectangle itself is refused for mode 3. The same filter is then accepted
        // in its own mode, so neither refusal leaves the canvas blocked.
        QVERIFY(!f->canvas->enterSingleObjectToolModeForObject(freeform, 2));
        QVERIFY(!f->canvas->enterSingleObjectToolModeForObject(f->rect, 3));
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(freeform, 3));
        // Removing the filter directly, without undo, ends the mode in the same way.
        f->rect->removeFilter(freeform);
        QVERIFY(!f->canvas->isInSingleObjectToolMode());
    }
};

QTEST_MAIN(TestGradientToolModes)
#include "tst_gradienttoolmodes.moc"
