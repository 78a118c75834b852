// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_LayersFixture.h"

#include "core/support/ECUndo.h"
#include "panels/layers/LayersContentViewObjectsContainerRowView.h"
#include "panels/layers/LayersContentViewRowsContainerView.h"
#include "platform/foundation/NotificationCenter.h"
#include "sheets/EditCanvasSheet.h"

#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

// Builds a layers panel over a real document and canvas, then checks that rows, model and canvas
// selection stay in step. Tests drive it three ways: by editing the model, by calling the panel or
// its rows directly, and by sending mouse and key events to the widgets. Results due within the
// same call are compared at once, while those that arrive through the event loop are polled with
// the QTRY macros, so swapping one kind for the other changes what a test proves. Each test
// function builds its own fixture, and only the defaults object is shared, living from before the
// first test until after the last.
class TestLayersPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<LayersTestDefaults> m_defaults;

    // Sorting makes the comparison independent of selection order, so expected lists must be
    // written alphabetically: a range shown as G, H, H1, G2, G1 is expected as G, G1, G2, H, H1.
    static QStringList names(const QList<ECBaseObject*>& objects)
    {
        QStringList result;
        for (ECBaseObject* object : objects)
            result.append(object->userName());
        result.sort();
        return result;
    }

private slots:
    // Qt Test calls this once before the first test function, so the defaults are in place before
    // any fixture builds a panel.
    void initTestCase() { m_defaults = std::make_unique<LayersTestDefaults>(); }
    void cleanupTestCase() { m_defaults.reset(); }

    void displayOrderLevelsAndCollapse()
    {
        LayersFixture f;
        QVERIFY(f.panel);
        // Rows run front to back, the reverse of the model order, so B comes first and A last. The
        // level counts enclosing containers: H1 sits in H, in G, in the artboard, which gives 3.
        QCOMPARE(f.rowsAndLevels(), QStringList({ "artboard@0", "B@1", "G@1", "H@2", "H1@3", "G2@2", "G1@2", "A@1" }));
        // Collapse state comes from the model; nested rows go, the group row stays.
        f.group("H")->setIsCollapsed(true);
        // The rebuild finishes inside the call, so the rows can be compared straight away without
        // polling.
        f.panel->rebuildRowsAnimated(false);
        QCOMPARE(f.rowsAndLevels(), QStringList({ "artboard@0", "B@1", "G@1", "H@2", "G2@2", "G1@2", "A@1" }));
        f.artboard()->setIsCollapsed(true);
        f.panel->rebuildRowsAnimated(false);
        QCOMPARE(f.rowsAndLevels(), QStringList({ "artboard@0" }));
        // Both flags are cleared again so that the focus mode list below shows H1 and the final
        // count finds the full set of rows.
        f.artboard()->setIsCollapsed(false);
        f.group("H")->setIsCollapsed(false);

        // Focus mode lists only the roots, at level 0.
        QVERIFY(f.canvas->canEnterFocusModeForObjects({ f.object("G") }));
        f.canvas->enterFocusModeForObjects({ f.object("G") });
        QTRY_COMPARE(f.rowsAndLevels(), QStringList({ "G@0", "H@1", "H1@2", "G2@1", "G1@1" }));
        // The same group row that sits at level 1 in the full list is a root here. A root asks for
        // a height of 54 and the row of a member inside it for 34.
        QCOMPARE(f.row("G")->requiredHeightForWidth(100), 54);
        QCOMPARE(f.row("G2")->requiredHeightForWidth(100), 34);
        f.canvas->exitFocusMode();
        // The full list is back: one artboard row plus A, G, G1, G2, H, H1 and B makes 8.
        QTRY_COMPARE(f.panel->currentRows().size(), 8);
    }

    void rowsAreReusedAndRemoved()
    {
        LayersFixture f;
        LayersContentViewBaseRowView* rowA = f.row("A");
        LayersContentViewBaseRowView* rowG1 = f.row("G1");
        // A QPointer turns null when its widget is destroyed, so the test can tell a deleted row
        // from one merely dropped from the list. A plain pointer would dangle.
        QPointer<LayersContentViewBaseRowView> rowB = f.row("B");
        // An empty list with a null container reports that everything changed. Even then the row
        // widgets must be the same instances, which is why addresses are compared and not titles.
        f.panel->objectsDidChange({}, nullptr);
        QCOMPARE(f.row("A"), rowA);
        QCOMPARE(f.row("G1"), rowG1);
        f.artboard()->removeObject(f.object("B"));
        QTRY_VERIFY(!f.panel->findRowForObject(f.object("B")));
        QTRY_VERIFY(!rowB);
        QCOMPARE(f.rowsAndLevels().first(2), QStringList({ "artboard@0", "G@1" }));
        QCOMPARE(f.row("A"), rowA);
    }

    // Each case sets a selection, optionally an anchor row, then clicks one row with modifiers.
    // Ranges follow display order and not model order, so a Shift click takes in the nested rows
    // that lie between its two ends.
    void clickSelection_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("after");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        QTest::newRow("plain") << QStringList({ "A", "B" }) << ""
                               << "G1" << none << QStringList({ "G1" });
        QTest::newRow("ctrl adds") << QStringList({ "A" }) << ""
                                   << "B" << ctrl << QStringList({ "A", "B" });
        QTest::newRow("ctrl removes only it") << QStringList({ "A", "B" }) << ""
                                              << "B" << ctrl << QStringList({ "A" });
        // From G down to G1 the panel shows G, H, H1, G2, G1, and all five become selected.
        QTest::newRow("shift from anchor") << QStringList() << "G"
                                           << "G1" << shift << QStringList({ "G", "G1", "G2", "H", "H1" });
        // With no anchor the range starts at G2, the selected row, and runs up to B: G2, H1, H, G,
        // B.
        QTest::newRow("shift without anchor uses last selected")
            << QStringList({ "G2" }) << ""
            << "B" << shift << QStringList({ "B", "G", "G2", "H", "H1" });
        // With neither an anchor nor a selection the range runs from the clicked row to the bottom
        // of the list: G1, then A.
        QTest::newRow("shift with nothing selected runs to last row") << QStringList() << ""
                                                                      << "G1" << shift << QStringList({ "A", "G1" });
        QTest::newRow("alt changes nothing") << QStringList({ "A" }) << ""
                                             << "B" << alt << QStringList({ "A" });
        QTest::newRow("shift ctrl changes nothing") << QStringList({ "A" }) << ""
                                                    << "B" << (shift | ctrl) << QStringList({ "A" });
    }

    void clickSelection()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, anchor);
        QFETCH(QString, clicked);
        QFETCH(int, modifiers);
        QFETCH(QStringList, after);
        LayersFixture f;
        // The anchor is set by a real click, because a selection made through the canvas is the
        // separate case of having no anchor.
        if (!anchor.isEmpty()) {
            f.click(anchor);
            if (anchor == QLatin1String("artboard"))
                f.canvas->setSelectedObjects({});
        }
        QList<ECBaseObject*> selection;
        for (const QString& name : before)
            selection.append(f.object(name));
        // Skipped when there is an anchor and no starting selection, since the anchor click has
        // already selected its row. In the case with anchor G, setting an empty selection here
        // would wipe G out again.
        if (!before.isEmpty() || anchor.isEmpty())
            f.canvas->setSelectedObjects(selection);
        f.click(clicked, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(names(f.canvas->selectedObjects()), after);
        // The rows must agree with the canvas as soon as the click returns. The sample covers rows
        // at artboard level, a group and a member inside it.
        for (const char* name : { "A", "B", "G", "G1" })
            QCOMPARE(f.row(name)->isSelected(), after.contains(name));
    }

    void shiftRangeAcrossAnArtboardChangesNothing()
    {
        LayersFixture f;
        ECObjectsContainer* second = f.document->duplicateAndAddObjectsContainer(f.artboard());
        // The copied objects are not in the fixture's name table, so their rows are found by
        // object pointer, and only once the panel has added them in a later event loop turn.
        QTRY_VERIFY(f.panel->findRowForObject(second->objects().value(0)));
        f.click("A");
        // The panel is called directly because the fixture's click helper takes names, and a name
        // would lead to the row in the first artboard.
        f.panel->rowHasBeenClicked(f.panel->findRowForObject(second->objects().value(0)), 1, Qt::ShiftModifier);
        QCOMPARE(names(f.canvas->selectedObjects()), QStringList({ "A" }));
        // Within one artboard the range is taken.
        f.click("B", Qt::ShiftModifier);
        // The refused click left the anchor on A, so this range runs from A up to B and takes all
        // seven objects.
        QCOMPARE(names(f.canvas->selectedObjects()), QStringList({ "A", "B", "G", "G1", "G2", "H", "H1" }));
    }

    void artboardRowClickSelectsTheArtboard()
    {
        LayersFixture f;
        ECObjectsContainer* second = f.document->duplicateAndAddObjectsContainer(f.artboard());
        QTRY_VERIFY(f.panel->findRowForObject(second));
        // Starts from a selected object so that the check below proves the artboard click cleared
        // it.
        f.canvas->setSelectedObjects({ f.object("A") });
        f.panel->rowHasBeenClicked(f.panel->findRowForObject(second), 1, Qt::NoModifier);
        QVERIFY(f.canvas->selectedObjects().isEmpty());
        QCOMPARE(f.canvas->directlySelectedObjectsContainer(), second);
        // The canvas changes within the click, but the artboard row's own selected state may
        // follow later, so it is polled.
        QTRY_VERIFY(f.panel->findRowForObject(second)->isSelected());
    }

    void emptySpaceClickClearsSelectionOnlyWhenEditable()
    {
        LayersFixture f;
        f.canvas->setSelectedObjects({ f.object("A") });
        f.canvas->setIsUserEditable(false);
        // The point lies 5 pixels above the lower edge of the rows container. This needs the rows
        // to end higher up, otherwise the click would land on a row instead of empty space.
        QTest::mouseClick(f.panel->rowsContainerView(), Qt::LeftButton, {},
                          QPoint(5, f.panel->rowsContainerView()->height() - 5));
        QCOMPARE(f.canvas->selectedObjects().size(), 1);
        f.canvas->setIsUserEditable(true);
        QTest::mouseClick(f.panel->rowsContainerView(), Qt::LeftButton, {},
                          QPoint(5, f.panel->rowsContainerView()->height() - 5));
        QVERIFY(f.canvas->selectedObjects().isEmpty());
    }

    void revealThroughCollapsedGroups()
    {
        LayersFixture f;
        // H1 lies inside H, which lies inside G, so opening only one of them would still leave H1
        // without a row.
        for (const char* name : { "G", "H" })
            f.group(name)->setIsCollapsed(true);
        f.panel->rebuildRowsAnimated(false);
        QVERIFY(!f.row("H1"));
        // Goes through the notification rather than the panel method, with the object passed as a
        // QObject pointer in the user info. Delivery is immediate, since the checks below do not
        // wait.
        NotificationCenter::defaultCenter().post(
            LayersContentView::RevealObjectNotification, nullptr,
            { { LayersContentView::ObjectToRevealKey, QVariant::fromValue<QObject*>(f.object("H1")) } });
        QVERIFY(!f.group("G")->isCollapsed());
        QVERIFY(!f.group("H")->isCollapsed());
        QVERIFY(f.row("H1"));
        QVERIFY(f.panel->isRowForObjectVisible(f.object("H1")));

        // In focus mode an object outside the roots is left alone.
        f.group("H")->setIsCollapsed(true);
        // With A as the only root, H1 is outside the focused set, so a reveal must not open H in
        // the model behind the focused list.
        f.canvas->enterFocusModeForObjects({ f.object("A") });
        QTRY_COMPARE(f.rowsAndLevels(), QStringList({ "A@0" }));
        f.panel->revealObject(f.object("H1"));
        QVERIFY(f.group("H")->isCollapsed());
    }

    void revealScrollsToADeepRow()
    {
        // Sixty extra objects in a container 300 high make the list longer than the view, so
        // opening the groups is not enough and the panel has to scroll as well.
        LayersFixture f(60);
        f.container->resize(320, 300);
        f.group("G")->setIsCollapsed(true);
        f.group("H")->setIsCollapsed(true);
        f.panel->rebuildRowsAnimated(false);
        QVERIFY(!f.panel->isRowForObjectVisible(f.object("H1")));
        f.panel->revealObject(f.object("H1"));
        // Checked without waiting: expanding, laying out and scrolling must all be done when the
        // reveal call returns.
        QVERIFY(f.panel->isRowForObjectVisible(f.object("H1")));
    }

    void placeholderAndMinimumWidth()
    {
        LayersFixture f;
        // A null string means that no placeholder is wanted, which differs from an empty one.
        QVERIFY(f.panel->placeholderString().isNull());
        // The sum is 305 while the deepest row, H1, stands at level 3. It falls to 200 once only
        // the artboard row is left.
        QCOMPARE(f.panel->requiredMinimumWidth(), 0 + 40 * 3 - 15 + 200);
        // Removing G takes its four descendants along, so three removals bring the list from 8
        // rows down to 1.
        for (const char* name : { "A", "G", "B" })
            f.artboard()->removeObject(f.object(name));
        QTRY_COMPARE(f.panel->currentRows().size(), 1);
        QCOMPARE(f.panel->placeholderString(), QStringLiteral("No Layers"));
        QCOMPARE(f.panel->requiredMinimumWidth(), 200);
        // Two artboards show rows even when both are empty.
        f.document->duplicateAndAddObjectsContainer(f.artboard());
        QTRY_COMPARE(f.panel->currentRows().size(), 2);
        QVERIFY(f.panel->placeholderString().isNull());
    }

    // Every row is as wide as the list, whatever moved or resized the panel: a width
    // taken while the panel was hidden (moved into another window) is no width at all.
    void rowsFollowTheListsWidth_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("resized while shown") << "shown";
        QTest::newRow("resized while hidden") << "hidden";
        QTest::newRow("moved into another window") << "window";
    }
    void rowsFollowTheListsWidth()
    {
        QFETCH(QString, change);
        LayersFixture f;
        // Declared after the fixture and so destroyed before it. A widget deletes its children, so
        // a container still parented here would be deleted once by this window and again by the
        // fixture's unique_ptr. The guard is declared last, runs first and detaches it.
        QWidget other;
        // The container belongs to the fixture, not to the other window.
        const auto giveBack = qScopeGuard([&] {
            if (f.container->parentWidget() == &other)
                f.container->setParent(nullptr);
        });
        if (change == QLatin1String("shown")) {
            f.container->resize(480, 700);
        } else if (change == QLatin1String("hidden")) {
            f.container->hide();
            f.container->resize(480, 700);
            f.container->show();
        } else {
            f.container->hide();
            f.container->setParent(&other);
            other.resize(480, 700);
            f.container->setGeometry(other.rect());
            other.show();
            // Changing a widget's parent leaves it hidden, so it must be shown explicitly even
            // though its new window is already visible.
            f.container->show();
        }
        QWidget* viewport = f.panel->rowsScrollView()->viewport();
        // Waits until the new width of 480 has reached the viewport. Without this, the comparison
        // below could pass while everything still had the old width.
        QTRY_VERIFY(viewport->width() > 400);
        QTRY_COMPARE(f.panel->rowsContainerView()->width(), viewport->width());
        for (LayersContentViewBaseRowView* row : f.panel->currentRows()) {
            // Rows far from the view are not children of the rows container and do not have to
            // follow its width until they return.
            if (row->parentWidget() == f.panel->rowsContainerView())
                QCOMPARE(row->width(), viewport->width());
        }
    }

    void farRowsLeaveTheContainer()
    {
        LayersFixture f(150);
        LayersContentViewBaseRowView* last = f.panel->currentRows().last();
        LayersContentViewBaseRowView* first = f.panel->currentRows().first();
        // The last row keeps a layout position far down the list although it has no place in the
        // widget tree.
        QVERIFY(last->frameFromLastAlign().top() > 5000);
        QVERIFY(last->parentWidget() != f.panel->rowsContainerView());
        QCOMPARE(first->parentWidget(), f.panel->rowsContainerView());
        // Scrolling may only attach and detach existing rows, so the rebuild signal has to stay
        // silent until the end of the test.
        QSignalSpy rebuilt(f.panel, &LayersContentView::rowsRebuilt);
        QScrollBar* bar = f.panel->rowsScrollView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // Setting the scroll bar swaps the rows within the call. The row pointers taken at the
        // start remain valid because the widgets are kept and not recreated.
        QCOMPARE(last->parentWidget(), f.panel->rowsContainerView());
        QVERIFY(first->parentWidget() != f.panel->rowsContainerView());
        QCOMPARE(first->frameFromLastAlign().top(), 0);
        bar->setValue(0);
        QCOMPARE(first->parentWidget(), f.panel->rowsContainerView());
        // On its return a row must be placed exactly where the stored layout frame says, without a
        // new layout pass.
        QCOMPARE(first->geometry(), first->frameFromLastAlign());
        QCOMPARE(rebuilt.count(), 0);
    }

    void hoverHighlightsOnTheCanvas()
    {
        LayersFixture f;
        // Let the pointer's own enter events arrive first.
        QTest::qWait(50);
        // Clears whatever rows the real pointer happens to rest on, so that the test starts with
        // no hovered rows.
        f.panel->flushHoveredRowViews();
        f.panel->addHoveredRowView(f.row("A"));
        QTRY_COMPARE(f.canvas->objectsToHighlightIfNoneIsUnderMouse(), QList<ECBaseObject*>({ f.object("A") }));
        // Now A and B both count as hovered. The highlight is given for a single hovered row, so
        // with two the canvas list becomes empty.
        f.panel->addHoveredRowView(f.row("B"));
        QTRY_VERIFY(f.canvas->objectsToHighlightIfNoneIsUnderMouse().isEmpty());
        f.panel->flushHoveredRowViews();
        QVERIFY(f.panel->currentlyHoveredRowViews().isEmpty());
    }

    void togglesGiveOneUndoStepEach()
    {
        LayersFixture f;
        LayersContentViewBaseRowView* row = f.row("A");
        QUndoStack* undo = f.document->undoManager();
        QVERIFY(row->lockedButton() && row->enabledButton());
        row->lockedButton()->click();
        QVERIFY(f.object("A")->locked());
        QTRY_COMPARE(undo->count(), 1);
        row->enabledButton()->click();
        QVERIFY(!f.object("A")->enabled());
        QTRY_COMPARE(undo->count(), 2);
        // Takes back only the disabling. The lock was a step of its own and stays.
        undo->undo();
        QVERIFY(f.object("A")->enabled());
        QVERIFY(f.object("A")->locked());
        // Refused while the canvas is not editable.
        f.canvas->setIsUserEditable(false);
        row->lockedButton()->click();
        row->enabledButton()->click();
        QVERIFY(f.object("A")->locked());
        QVERIFY(f.object("A")->enabled());
        // Gives any deferred undo step time to appear before the index is checked.
        QTest::qWait(10);
        // The index is compared because the count could not show a stray step: at index 1 of 2, a
        // push drops the undone step and adds its own, so the count stays 2 while the index moves
        // to 2.
        QCOMPARE(undo->index(), 1);
        // The buttons follow the model after one coalesced update.
        f.canvas->setIsUserEditable(true);
        // A is locked and enabled at this point, which gives 0.75 for the lock button and 0.25 for
        // the enable button.
        QCOMPARE(row->alphaValueForLockButton(), 0.75);
        QCOMPARE(row->alphaValueForEnableButton(), 0.25);
    }

    void twoChangesInOneTurnGiveOneUpdate()
    {
        LayersFixture f;
        LayersContentViewBaseRowView* row = f.row("A");
        // Building the panel may already have caused updates, so the counter is compared with its
        // present value and not with zero.
        const int before = row->delayedUpdateCount();
        f.object("A")->setLocked(true);
        f.object("A")->setEnabled(false);
        QTRY_COMPARE(row->delayedUpdateCount(), before + 1);
        // Waits on after the first update so that a second, separate one would have time to show
        // up.
        QTest::qWait(20);
        QCOMPARE(row->delayedUpdateCount(), before + 1);
    }

    void renameInPlace()
    {
        LayersFixture f;
        LayersContentViewBaseRowView* row = f.row("A");
        QUndoStack* undo = f.document->undoManager();
        QTest::mouseDClick(row, Qt::LeftButton, {}, row->rect().center());
        QLineEdit* field = row->layerNameTextField();
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("A"));
        field->setText(QStringLiteral("Sun"));
        // Escape ends the rename and keeps the typed text: the name becomes Sun, in one undo step.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!row->layerNameTextField());
        QCOMPARE(f.object("A")->userName(), QStringLiteral("Sun"));
        QCOMPARE(undo->count(), 1);
        QCOMPARE(undo->text(0), ECUndo::textForGroupName(LayersContentViewBaseRowView::RenameUndoGroupLabel));
        undo->undo();
        QCOMPARE(f.object("A")->userName(), QStringLiteral("A"));

        // An unchanged name leaves no step.
        const int count = undo->count();
        // The undone rename is still on the stack, so the count is 1 here and must remain so after
        // the field is opened and closed untouched.
        row->addLayerNameTextField();
        row->forceRemoveLayerNameTextField();
        QCOMPARE(undo->count(), count);
        QVERIFY(!undo->canRedo() || undo->index() == count - 1);

        // An empty field gives an empty name; the title falls back to the kind.
        row->addLayerNameTextField();
        row->layerNameTextField()->clear();
        row->setIsSelected(true); // a state change ends the rename
        QVERIFY(!row->layerNameTextField());
        QVERIFY(f.object("A")->userName().isEmpty());
        QVERIFY(!row->title().isEmpty());

        // No field when the canvas is not editable.
        f.canvas->setIsUserEditable(false);
        QTest::mouseDClick(row, Qt::LeftButton, {}, row->rect().center());
        QVERIFY(!row->layerNameTextField());
    }

    void combinePopUpVisibility_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("visible");
        QTest::newRow("artboard level member") << "A" << true;
        QTest::newRow("group member") << "G1" << true;
        QTest::newRow("nested member") << "H1" << true;
        QTest::newRow("nested group") << "H" << true;
    }

    void combinePopUpVisibility()
    {
        QFETCH(QString, name);
        QFETCH(bool, visible);
        LayersFixture f;
        LayersContentViewBaseRowView* row = f.row(name);
        QVERIFY(row->combineModePopUpButton());
        // The model has the last word: an object that cannot take a combine mode hides the button
        // whatever its level. The test reads isHidden because isVisible would also be false when a
        // parent is not shown.
        QCOMPARE(!row->combineModePopUpButton()->isHidden(),
                 visible && f.object(name)->canAssignEnclosingGroupObjectCombineMode());
        // In focus mode the root is at level 0 and never shows it.
        f.canvas->enterFocusModeForObjects({ f.object("G") });
        QTRY_COMPARE(f.row("G")->rowLevel(), 0);
        QVERIFY(f.row("G")->combineModePopUpButton()->isHidden());
    }

    void combineModeAppliesToTheSelection()
    {
        LayersFixture f;
        f.canvas->setSelectedObjects({ f.object("G1"), f.object("G2"), f.object("A") });
        // The handler treats selected and unselected rows differently, so the row must have caught
        // up with the canvas before it is called.
        QTRY_VERIFY(f.row("G1")->isSelected());
        f.row("G1")->combineModeChanged(2);
        QCOMPARE(f.object("G1")->enclosingGroupObjectCombineMode(), 2);
        // A selected object that cannot take a combine mode is passed over and keeps 0.
        QCOMPARE(f.object("G2")->enclosingGroupObjectCombineMode(),
                 f.object("G2")->canAssignEnclosingGroupObjectCombineMode() ? 2 : 0);
        // An unselected row changes only its own object.
        f.row("H1")->combineModeChanged(1);
        QCOMPARE(f.object("H1")->enclosingGroupObjectCombineMode(), 1);
        QCOMPARE(f.object("G1")->enclosingGroupObjectCombineMode(), 2);
    }

    void artboardMenu()
    {
        LayersFixture f;
        auto* row = qobject_cast<LayersContentViewObjectsContainerRowView*>(f.row("artboard"));
        QVERIFY(row);
        // The caller owns the returned menu, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(row->menuForContextMenu());
        QList<QAction*> items;
        // Separators are left out so that the indexes below count real entries only: the second
        // duplicates the artboard and the third, which deletes it, is disabled while there is just
        // one.
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                items.append(action);
        QCOMPARE(items.size(), 3);
        QVERIFY(!items[2]->isEnabled());
        items[1]->trigger();
        QCOMPARE(f.document->objectsContainersCount(), 2);
        ECObjectsContainer* copy = f.document->objectsContainers().at(1);
        QCOMPARE(f.canvas->directlySelectedObjectsContainer(), copy);
        // A new menu is built because the first one was made while there was a single artboard and
        // its delete entry was disabled.
        menu.reset(row->menuForContextMenu());
        QAction* del = menu->actions().last();
        QVERIFY(del->isEnabled());
        del->trigger();
        QCOMPARE(f.document->objectsContainersCount(), 1);
    }

    void artboardMenuEditOpensTheSheet()
    {
        LayersFixture f;
        auto* row = qobject_cast<LayersContentViewObjectsContainerRowView*>(f.row("artboard"));
        QVERIFY(row);
        std::unique_ptr<QMenu> menu(row->menuForContextMenu());
        menu->actions().first()->trigger();
        // The sheet is a child of the canvas's window and exists once the action returns. Opening
        // it does not block, or the checks below would not be reached.
        auto* sheet = f.canvas->window()->findChild<EditCanvasSheet*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->objectsContainer(), row->objectsContainer());
        QCOMPARE(sheet->document(), f.document);
        QCOMPARE(sheet->documentCanvasView(), f.canvas.get());
    }

    // The distance is the sum of both offsets: 2 + 1 = 3 is still a click, while 2 + 2 = 4 and 0 +
    // 4 = 4 start a drag. The diagonal case matters because its straight-line length is below 3.
    void dragThreshold_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("isClick");
        QTest::newRow("3 points") << 2 << 1 << true;
        QTest::newRow("4 points") << 2 << 2 << false;
        QTest::newRow("4 points straight") << 0 << 4 << false;
    }

    void dragThreshold()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, isClick);
        LayersFixture f;
        LayersContentViewBaseRowView* row = f.row("B");
        // A Ctrl click on a selected row deselects it; a drag (which starts past the
        // threshold) keeps the selection it drags.
        f.canvas->setSelectedObjects({ f.object("B") });
        const QPoint start(row->width() / 2, row->height() / 2);
        QTest::mousePress(row, Qt::LeftButton, Qt::ControlModifier, start);
        // Built by hand so that the move carries the held left button and Ctrl, as it would
        // between a real press and release.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, dy)),
                         row->mapToGlobal(QPointF(start + QPoint(dx, dy))), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
        QCoreApplication::sendEvent(row, &move);
        QTest::mouseRelease(row, Qt::LeftButton, Qt::ControlModifier, start + QPoint(dx, dy));
        QCOMPARE(!f.canvas->selectedObjects().contains(f.object("B")), isClick);
        // Nothing of a drag may remain after the release, whichever way the case went.
        QVERIFY(!f.panel->draggingRow());
        QVERIFY(!row->isCurrentlyDragging());
    }

    void focusModeBarOffersDone()
    {
        LayersFixture f;
        // Taken before focus mode so that the test depends only on what focus mode appends, not on
        // how many items the bar has otherwise.
        const int plainCount = int(f.panel->topButtonBarItems().size());
        f.canvas->enterFocusModeForObjects({ f.object("G") });
        QTRY_VERIFY(f.canvas->isInFocusMode());
        const QList<ButtonBarItemPtr> items = f.panel->topButtonBarItems();
        QCOMPARE(int(items.size()), plainCount + 2);
        QCOMPARE(items.at(plainCount)->identifier(), QStringLiteral("DisplayName"));
        ButtonBarItemPtr done = items.last();
        QCOMPARE(done->identifier(), QStringLiteral("DoneButton"));
        // The item names its action as text, so it is invoked by name on its target as a press
        // would do. The call runs at once, and focus mode has ended by the next line.
        QVERIFY(QMetaObject::invokeMethod(done->target(), done->mouseUpAction().toLatin1().constData()));
        QVERIFY(!f.canvas->isInFocusMode());
        QTRY_COMPARE(f.panel->currentRows().size(), 8);
        QCOMPARE(int(f.panel->topButtonBarItems().size()), plainCount);
    }

    void changeReportRefreshesPreviewsAroundTheObject()
    {
        LayersFixture f;
        const QStringList names = { "A", "G", "H", "H1", "G1" };
        // All previews must exist before their keys are stored, otherwise a first picture arriving
        // late would look like a redraw.
        for (const QString& name : names)
            QTRY_VERIFY(!f.row(name)->previewImage().isNull());
        QHash<QString, qint64> keys;
        // The cache key identifies the image data, so a changed key shows that a picture was
        // replaced even if it looks the same.
        for (const QString& name : names)
            keys.insert(name, f.row(name)->previewImage().cacheKey());
        // H1 appears in its own picture and in those of H and G around it. A and its sibling G1 do
        // not contain it and must keep theirs.
        f.panel->objectsDidChange({ f.object("H1") }, f.artboard());
        for (const char* name : { "H1", "H", "G" })
            QTRY_VERIFY(!f.row(name)->previewImage().isNull()
                        && f.row(name)->previewImage().cacheKey() != keys.value(name));
        QCOMPARE(f.row("A")->previewImage().cacheKey(), keys.value("A"));
        QCOMPARE(f.row("G1")->previewImage().cacheKey(), keys.value("G1"));
    }

    // An edit redoes what it touched: a rename or a lock keeps every row and picture, a
    // colour or a move redraws the pictures around the object, and only a structural edit
    // lays the rows out again.
    void editsRedoOnlyWhatTheyTouched_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("rebuilds");
        QTest::addColumn<bool>("redraws");
        QTest::newRow("rename") << "rename"
                                << "H1" << false << false;
        QTest::newRow("lock") << "lock"
                              << "H1" << false << false;
        QTest::newRow("opacity") << "opacity"
                                 << "H1" << false << true;
        QTest::newRow("move") << "move"
                              << "H1" << false << true;
        // Index 1 moves A from the back to just above G, turning A, G, B into G, A, B. This
        // changes the order of the rows, so it is the one case that rebuilds.
        QTest::newRow("reorder") << "reorder"
                                 << "A" << true << true;
    }

    void editsRedoOnlyWhatTheyTouched()
    {
        QFETCH(QString, edit);
        QFETCH(QString, edited);
        QFETCH(bool, rebuilds);
        QFETCH(bool, redraws);
        LayersFixture f;
        for (const QString& name : { edited, QStringLiteral("G1") })
            QTRY_VERIFY(!f.row(name)->previewImage().isNull());
        const qint64 editedKey = f.row(edited)->previewImage().cacheKey();
        const qint64 otherKey = f.row("G1")->previewImage().cacheKey();
        // Created after the first previews have arrived, so reports from building the panel are
        // not counted.
        QSignalSpy reports(f.panel, &BaseContainerContentView::valueChanged);
        ECBaseObject* object = f.object(edited);
        if (edit == QLatin1String("rename"))
            object->setUserName(QStringLiteral("Renamed"));
        else if (edit == QLatin1String("lock"))
            object->setLocked(true);
        else if (edit == QLatin1String("opacity"))
            object->setOpacity(0.3);
        else if (edit == QLatin1String("move"))
            object->moveByDelta(QPointF(4, 0));
        else if (edit == QLatin1String("reorder"))
            f.artboard()->reorderObject(object, 1);
        // A rebuild is recognised by its report of the minimum width, whose name is the first
        // signal argument. Nothing waits between the edit and this scan, so only a rebuild made
        // within the edit itself is seen.
        const bool rebuilt = std::any_of(reports.cbegin(), reports.cend(), [](const QList<QVariant>& report) {
            return report.value(0).toString() == QLatin1String("requiredMinimumWidth");
        });
        QCOMPARE(rebuilt, rebuilds);
        if (redraws)
            QTRY_VERIFY(!f.row(edited)->previewImage().isNull()
                        && f.row(edited)->previewImage().cacheKey() != editedKey);
        else
            QCOMPARE(f.row(edited)->previewImage().cacheKey(), editedKey);
        // With no previews left to draw, a needless redraw of G1 would have happened by now and
        // would show in its key.
        QTRY_COMPARE(f.panel->pendingPreviewCount(), 0);
        QCOMPARE(f.row("G1")->previewImage().cacheKey(), otherKey);
        // The edit was made straight on the model, so any implicit undo group still open is closed
        // before the fixture goes.
        ECUndo::closeImplicitGroup(f.document->undoManager());
    }

    void previewsOnlyForRowsInViewAndArriveWhenScrolledIn()
    {
        LayersFixture f(300);
        const auto inTree
            = [&](LayersContentViewBaseRowView* row) { return row->parentWidget() == f.panel->rowsContainerView(); };
        // Waits for the queue to empty, then requires a picture for exactly those rows that are in
        // the widget tree.
        const auto check = [&] {
            QTRY_COMPARE(f.panel->pendingPreviewCount(), 0);
            int inTreeCount = 0;
            for (LayersContentViewBaseRowView* row : f.panel->currentRows()) {
                if (inTree(row)) {
                    ++inTreeCount;
                    QVERIFY2(!row->previewImage().isNull(),
                             qPrintable(row->representedBaseObject() ? row->representedBaseObject()->userName()
                                                                     : QString()));
                } else {
                    QVERIFY2(row->previewImage().isNull(), qPrintable(row->representedBaseObject()->userName()));
                }
            }
            // The bounds keep the loop from passing for the wrong reason, with hardly any row in
            // the tree or with nearly all of them in it.
            QVERIFY(inTreeCount > 10);
            QVERIFY(inTreeCount < f.panel->currentRows().size() / 3);
        };
        check();
        // A report that everything changed asks again only for the rows near the view.
        f.panel->objectsDidChange({}, nullptr);
        // Read before the event loop runs again, while the new requests are still queued.
        QVERIFY(f.panel->pendingPreviewCount() < f.panel->currentRows().size() / 3);
        check();
        // A jump to the end: the far rows ask for theirs, the rows jumped over stay without.
        LayersContentViewBaseRowView* last = f.panel->currentRows().last();
        QVERIFY(last->previewImage().isNull());
        QScrollBar* bar = f.panel->rowsScrollView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(!last->previewImage().isNull());
        // The scroll bar jumped straight from top to bottom, so the row halfway down did not come
        // into view and must not have asked for a picture.
        LayersContentViewBaseRowView* middle = f.panel->currentRows().at(f.panel->currentRows().size() / 2);
        QVERIFY(!inTree(middle));
        QVERIFY(middle->previewImage().isNull());
        QTRY_COMPARE(f.panel->pendingPreviewCount(), 0);
        // Rows that left the tree keep what they had; changed ones drop it and wait.
        LayersContentViewBaseRowView* first = f.panel->currentRows().at(1);
        QVERIFY(!inTree(first) && !first->previewImage().isNull());
        // Reporting a change for a detached row drops its stale picture but queues nothing. The
        // request is made only when scrolling brings the row back.
        f.panel->objectsDidChange({ first->representedBaseObject() }, nullptr);
        QVERIFY(first->previewImage().isNull());
        QCOMPARE(f.panel->pendingPreviewCount(), 0);
        bar->setValue(0);
        QTRY_VERIFY(!first->previewImage().isNull());
    }

    void artboardTogglesAndRename()
    {
        LayersFixture f;
        LayersContentViewBaseRowView* row = f.row("artboard");
        row->lockedButton()->click();
        QVERIFY(f.artboard()->locked());
        row->addLayerNameTextField();
        QVERIFY(row->layerNameTextField());
        row->layerNameTextField()->setText(QStringLiteral("Poster"));
        row->forceRemoveLayerNameTextField();
        // An artboard's name is read through its title, where the objects in it use the user name.
        // Ending the rename writes the typed text to it.
        QCOMPARE(f.artboard()->title(), QStringLiteral("Poster"));
        QCOMPARE(row->title(), QStringLiteral("Poster"));
    }

    void collapseArrowToggles()
    {
        LayersFixture f;
        auto* row = qobject_cast<LayersContentViewBaseCollectionRowView*>(f.row("G"));
        QVERIFY(row);
        const QPoint arrow = row->rectForCollapseArrow().center().toPoint();
        QTest::mouseClick(row, Qt::LeftButton, {}, arrow);
        QVERIFY(f.group("G")->isCollapsed());
        QVERIFY(!f.row("G1"));
        // The same point works again because collapsing G removes only rows below it, so the row
        // and its arrow stay in place.
        QTest::mouseClick(row, Qt::LeftButton, {}, arrow);
        QVERIFY(!f.group("G")->isCollapsed());
        QVERIFY(f.row("G1"));
        // Clicks on the arrow are used up by the collapse and do not select the group.
        QVERIFY(f.canvas->selectedObjects().isEmpty());
    }
};

// Supplies main with an application object, which the widgets need. The moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestLayersPanel)
#include "tst_panel.moc"
