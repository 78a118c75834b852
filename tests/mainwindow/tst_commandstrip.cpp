// SPDX-License-Identifier: GPL-3.0-or-later
// The document window's touch bar and the on-screen command strip that shows it.
#include "DocumentWindowFixture.h"

#include "controls/BaseFloatingWidget.h"
#include "controls/KTBaseSheetWindow.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "platform/toolkit/ResponderChain.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarCustomizationDialog.h"
#include "platform/toolkit/TouchBarItem.h"
#include "platform/toolkit/TouchBarSegmentedControl.h"
#include "platform/toolkit/TouchBarStrip.h"
#include "platform/toolkit/TouchBarStripWindow.h"
#include "sheets/PresetsLabSheet.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QToolButton>

namespace {

// Reads only the items that already exist, so calling it makes none. That lets a test tell an item
// that was merely listed on the bar from one that was really made.
QStringList madeItems(TouchBar* bar)
{
    QStringList list;
    for (TouchBarItem* item : bar->items())
        list << item->identifier();
    return list;
}

// Asking for an item makes it on first use, so this helper changes what madeItems returns
// afterwards. It gives null for an identifier that is not on the bar. Callers that use the result
// directly rely on the item being shown.
QWidget* viewOf(MainWindow* window, const char* identifier)
{
    TouchBarItem* item = window->touchBar()->itemForIdentifier(QString::fromLatin1(identifier));
    return item ? item->view() : nullptr;
}

// The presets labs open on the window (their sheet windows are its children).
QList<PresetsLabSheet*> openLabs(QWidget* window)
{
    QList<PresetsLabSheet*> labs;
    // findChildren searches the whole tree below the window, not just its direct children. The
    // cast drops other kinds of sheet, and isOpen drops labs that are closed but not yet deleted.
    for (KTBaseSheetWindow* sheetWindow : window->findChildren<KTBaseSheetWindow*>())
        if (auto* lab = qobject_cast<PresetsLabSheet*>(sheetWindow->baseSheet()); lab && lab->isOpen())
            labs << lab;
    return labs;
}

} // namespace

// Qt Test runs each private slot as a test and feeds a slot from its namesake ending in _data.
// Tests that need a window build their own fixture, so documents and selections do not carry over.
// The strip is reached through static functions instead, so the test that switches it on also
// switches it off.
class TestCommandStrip : public QObject {
    Q_OBJECT
private slots:
    void defaultBar()
    {
        DocumentWindowFixture f;
        TouchBar* bar = f.window()->touchBar();
        QVERIFY(bar);
        // Code that knows the window only as a QObject finds the bar through this property, so it
        // must give the same pointer as the accessor.
        QCOMPARE(f.window()->property("touchBar").value<QObject*>(), static_cast<QObject*>(bar));
        QCOMPARE(bar->customizationIdentifier(), QStringLiteral("MainWindowTouchBar"));
        const QString space = TouchBar::FixedSpaceSmallIdentifier;
        // The whole list is compared, so order counts as well as content. The small space may
        // repeat in a layout and occurs four times here, while the allowed list below names it
        // once, as a kind of item.
        QCOMPARE(bar->itemIdentifiers(),
                 (QStringList { "UndoButton", "RedoButton", space, "DeleteButton", space, "GroupButton", space,
                                "RenderModeButton", space, "PresetsButton" }));
        QCOMPARE(bar->customizationAllowedItemIdentifiers(),
                 (QStringList { "UndoButton", "RedoButton", "DeleteButton", "GroupButton", "InstanceButton",
                                "RenderModeButton", "PresetsButton", space }));
        // The comparison is exact on 16-bit components. 0.25 of 65535 is stored as 16384, whereas
        // an 8-bit red of 64 would be stored as 16448 and fail.
        QCOMPARE(bar->itemForIdentifier(QStringLiteral("DeleteButton"))->bezelColor(), QColor::fromRgbF(0.25f, 0, 0));
        // An invalid colour means that no bezel colour was set, which differs from black.
        QVERIFY(!bar->itemForIdentifier(QStringLiteral("GroupButton"))->bezelColor().isValid());
        // Labels also for items not shown.
        QVERIFY(!bar->customizationLabelForIdentifier(QStringLiteral("InstanceButton")).isEmpty());
        // Reading the label above must not have made the item.
        QVERIFY(!madeItems(bar).contains(QStringLiteral("InstanceButton")));
    }

    // A window's bar makes no item while no strip shows it; an item made later starts from the
    // state of the moment.
    void itemsAreMadeWhenShown()
    {
        DocumentWindowFixture f;
        // Adding the rectangle also puts a step on the undo stack, which is why Undo is expected
        // to be enabled further down while Redo is not.
        ECRectObject* rect = f.addRect();
        f.update();
        QVERIFY(madeItems(f.window()->touchBar()).isEmpty());
        f.canvas->setSelectedObjects({ rect });
        f.update();
        QVERIFY(madeItems(f.window()->touchBar()).isEmpty());
        // The item is made by this very call, after the selection and the last update, so its
        // enabled state can only come from the moment it is made.
        QVERIFY(viewOf(f.window(), "DeleteButton")->isEnabled());
        QVERIFY(viewOf(f.window(), "UndoButton")->isEnabled());
        QVERIFY(!viewOf(f.window(), "RedoButton")->isEnabled());
        // The items were asked for as Delete, Undo, Redo but are listed as Undo, Redo, Delete:
        // items() follows the layout of the bar, not the order of making.
        QCOMPARE(madeItems(f.window()->touchBar()), (QStringList { "UndoButton", "RedoButton", "DeleteButton" }));
        f.canvas->setSelectedObjects({});
        f.update();
        // Once made, an item has to follow later changes too, here the loss of the selection.
        QVERIFY(!viewOf(f.window(), "DeleteButton")->isEnabled());
    }

    void selectionItems_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("nothing selected") << false;
        QTest::newRow("selection") << true;
    }
    void selectionItems()
    {
        QFETCH(bool, selected);
        DocumentWindowFixture f;
        ECRectObject* rect = f.addRect();
        // Both branches spell out the list type because a conditional expression cannot take a
        // bare braced list.
        f.canvas->setSelectedObjects(selected ? QList<ECBaseObject*> { rect } : QList<ECBaseObject*>());
        f.update();
        // One selected object is enough for all three, including Group.
        for (const char* id : { "DeleteButton", "GroupButton", "PresetsButton" })
            QCOMPARE(viewOf(f.window(), id)->isEnabled(), selected);
        // Instance is not in the default layout, so it has to be put on the bar before its item
        // can be asked for.
        f.window()->touchBar()->customize({ "InstanceButton", "DeleteButton" });
        f.window()->updateTouchBarItemStates();
        QCOMPARE(viewOf(f.window(), "InstanceButton")->isEnabled(), selected);
    }

    void presetsOpensTheLabForTheSelection()
    {
        DocumentWindowFixture f;
        ECRectObject* a = f.addRect(QPointF(40, 40));
        // This middle rectangle stays unselected. The lab must list a and c only, so one that took
        // all the objects of the document would fail.
        f.addRect(QPointF(90, 40));
        ECRectObject* c = f.addRect(QPointF(140, 40));
        f.canvas->setSelectedObjects({ a, c });
        f.update();
        auto* presets = qobject_cast<QToolButton*>(viewOf(f.window(), "PresetsButton"));
        QVERIFY(presets && presets->isEnabled());
        presets->click();
        const QList<PresetsLabSheet*> sheets = openLabs(f.window());
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first()->objects(), (QList<ECBaseObject*> { a, c }));
        QVERIFY(sheets.first()->isOpen());
        // Without a selection nothing opens.
        sheets.first()->close();
        // Waits instead of checking at once, since closing a sheet may need the event loop to
        // finish.
        QTRY_VERIFY(openLabs(f.window()).isEmpty());
        f.canvas->setSelectedObjects({});
        // Calls the window directly because click() does nothing on a disabled button. This way
        // the method's own check for an empty selection is tested.
        f.window()->openPresetsLab();
        QVERIFY(openLabs(f.window()).isEmpty());
    }

    void openGroupDisablesUndo()
    {
        DocumentWindowFixture f;
        f.addRect();
        f.update();
        // The same view is kept through all the updates below, so the state has to change on the
        // existing button.
        QWidget* undo = viewOf(f.window(), "UndoButton");
        QVERIFY(undo->isEnabled());
        // While a group is open its changes do not yet form a finished undo step, so Undo must
        // stay off until the matching endGroup.
        ECUndo::beginGroup(f.document->undoStack(), QStringLiteral("Drag"));
        f.update();
        QVERIFY(!undo->isEnabled());
        ECUndo::endGroup(f.document->undoStack());
        f.update();
        QVERIFY(undo->isEnabled());
    }

    void removedItemsAreSkipped()
    {
        DocumentWindowFixture f;
        TouchBar* bar = f.window()->touchBar();
        // The given list replaces the whole layout, so whatever it leaves out is removed from the
        // bar.
        bar->customize({ "UndoButton", "RedoButton" });
        QVERIFY(!bar->itemIdentifiers().contains(QStringLiteral("DeleteButton")));
        f.addRect();
        f.update();
        // Made when asked for, as a strip does, and only the shown ones.
        QVERIFY(viewOf(f.window(), "UndoButton") && viewOf(f.window(), "RedoButton"));
        // For an identifier outside the current layout the bar returns null and makes nothing.
        QVERIFY(!bar->itemForIdentifier(QStringLiteral("DeleteButton")));
        // Updating the item states must cope with items that are absent and must not bring them
        // back.
        f.update();
        QCOMPARE(madeItems(bar), (QStringList { "UndoButton", "RedoButton" }));
    }

    void segmentFollowsTheRenderMode()
    {
        DocumentWindowFixture f;
        auto* segments = qobject_cast<TouchBarSegmentedControl*>(viewOf(f.window(), "RenderModeButton"));
        QVERIFY(segments);
        // Segment indexes and rendering modes use the same numbers, so the checks below compare
        // both with the same value: 0 at the start, then 2, then 1.
        QCOMPARE(segments->selectedSegment(), 0);
        // The View menu's item for wireframe.
        QAction* wireframe = nullptr;
        // All the render mode actions share one selector and differ by the number in their data.
        // Matching on that number keeps the test independent of the menu's wording.
        for (QAction* action : f.window()->responderChain()->actions(QStringLiteral("setRenderMode"))) {
            if (action->data().toInt() == 2)
                wireframe = action;
        }
        QVERIFY(wireframe);
        wireframe->trigger();
        QCOMPARE(f.canvas->renderingMode(), 2);
        // No update is requested in between, so the segment has to follow as part of the mode
        // change itself.
        QCOMPARE(segments->selectedSegment(), 2);
        // A tap on a segment sets the mode through the window.
        segments->buttonForSegment(1)->click();
        QCOMPARE(f.canvas->renderingMode(), 1);
        QCOMPARE(segments->selectedSegment(), 1);
    }

    void customizingReachesEveryWindow()
    {
        DocumentWindowFixture f;
        auto* second = new MyDocument;
        f.env.controller()->addDocument(second);
        second->makeWindowControllers();
        TouchBar* other = second->mainWindow()->touchBar();
        const QStringList chosen = { "PresetsButton", TouchBar::FixedSpaceSmallIdentifier, "UndoButton" };
        // Only the first window's bar is customized. The second must have the new layout by the
        // time the call returns, since no events are processed before the comparison.
        f.window()->touchBar()->customize(chosen);
        QCOMPARE(other->itemIdentifiers(), chosen);
        f.window()->touchBar()->resetCustomization();
        QCOMPARE(other->itemIdentifiers(), other->defaultItemIdentifiers());
    }

    void customizationDialog()
    {
        DocumentWindowFixture f;
        TouchBar* bar = f.window()->touchBar();
        // Kept to prove that the cancelled dialog leaves the bar as it was. The blocks below build
        // on each other: the second customizes the bar and the third starts from that state.
        const QStringList before = bar->itemIdentifiers();
        {
            // Cancel changes nothing, even after reordering.
            TouchBarCustomizationDialog dialog(bar, f.window());
            QListWidget* list = dialog.list();
            // takeItem removes the last row and hands over its ownership, and insertItem gives it
            // back to the list. With five rows, row 4 becomes row 0.
            list->insertItem(0, list->takeItem(list->count() - 1));
            list->item(0)->setCheckState(Qt::Checked);
            dialog.reject();
            QCOMPARE(bar->itemIdentifiers(), before);
        }
        {
            TouchBarCustomizationDialog dialog(bar, f.window());
            QListWidget* list = dialog.list();
            // Untick Delete, move Presets to the front.
            for (int i = 0; i < list->count(); ++i) {
                // The rows carry their item identifier in the role after Qt::UserRole, so they can
                // be found without relying on the visible label.
                if (list->item(i)->data(Qt::UserRole + 1).toString() == QLatin1String("DeleteButton"))
                    list->item(i)->setCheckState(Qt::Unchecked);
            }
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->data(Qt::UserRole + 1).toString() == QLatin1String("PresetsButton")) {
                    // Moving the row renumbers those before it, so the search stops after this one
                    // move.
                    list->insertItem(0, list->takeItem(i));
                    break;
                }
            }
            dialog.accept();
            QCOMPARE(bar->itemIdentifiers().first(), QStringLiteral("PresetsButton"));
            QVERIFY(!bar->itemIdentifiers().contains(QStringLiteral("DeleteButton")));
        }
        {
            TouchBarCustomizationDialog dialog(bar, f.window());
            dialog.restoreDefaults();
            dialog.accept();
            QCOMPARE(bar->itemIdentifiers(), bar->defaultItemIdentifiers());
            // Restoring the defaults must leave no stored value, rather than store a copy of the
            // default list. A bar without a stored value uses its built-in layout.
            QVERIFY(!f.env.defaults()
                         ->value(TouchBar::customizationDefaultsKey(MainWindow::touchBarCustomizationIdentifier()))
                         .isValid());
        }
    }

    void stripFollowsTheFocus()
    {
        DocumentWindowFixture f;
        MainWindow* window = f.window();
        TouchBarStripWindow::setEnabledByUser(true);
        // The strip is fetched only after being enabled, because existing() just looks for one
        // that is already there.
        TouchBarStripWindow* strip = TouchBarStripWindow::existing();
        QVERIFY(strip);
        window->activateWindow();
        // A widget gets the keyboard focus only in the active window, so each change of focus in
        // this test first activates the window and waits for it.
        QVERIFY(QTest::qWaitForWindowActive(window));
        f.canvas->setFocus();
        QTRY_COMPARE(strip->strip()->touchBar(), window->touchBar());

        // A plain object takes the place of the canvas handle that a picker normally belongs to.
        QObject owner;
        auto* handle = new ECColorHandle(f.container->colorsContainer(), nullptr, &owner);
        handle->setColor(f.container->colorsContainer()->colorMatchingOrAdding(1, 0, 0, 1));
        // The window's own in-place picker, in its popover.
        BaseFloatingWidget* popover = window->showInPlaceColorPickerWidgetForColorHandle(handle, &owner);
        QVERIFY(popover);
        auto* pickerWidget = qobject_cast<ColorPickerWidget*>(popover);
        QVERIFY(pickerWidget);
        ColorPickerView* picker = pickerWidget->colorPickerView();
        QVERIFY(picker);
        QWidget* popoverWindow = picker->window();
        // The popover has to be a top-level window of its own, otherwise activating it would not
        // move the focus away from the document window.
        QVERIFY(popoverWindow != window);
        popoverWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(popoverWindow));
        popoverWindow->setFocus();
        QTRY_COMPARE(strip->strip()->touchBar(), picker->touchBar());
        // The picker's slides on the strip are used with the popover open.
        QWidget* slides = picker->touchBar()->itemForIdentifier(QStringLiteral("ColorPicker"))->view();
        // The strip lays out the picker's item after switching bars. Waiting for a width of at
        // least 100 makes sure that the press at x = 10 lands inside it.
        QTRY_VERIFY(slides->isVisible() && slides->width() >= 100);
        QTest::mousePress(slides, Qt::LeftButton, Qt::NoModifier, QPoint(10, slides->height() / 2));
        QTest::mouseRelease(slides, Qt::LeftButton, Qt::NoModifier, QPoint(10, slides->height() / 2));
        // The press went to a different top-level window than the popover, and must not count as a
        // click outside that dismisses it.
        QVERIFY(popover->isOpen());
        BaseFloatingWidget::closeCurrentlyOpenWidgets();

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        f.canvas->setFocus();
        QTRY_COMPARE(strip->strip()->touchBar(), window->touchBar());
        // A click on the strip leaves the focus on the canvas.
        ECRectObject* rect = f.addRect();
        f.canvas->setSelectedObjects({ rect });
        f.update();
        // The strip gives its buttons the item identifier as object name, which is how this one is
        // found.
        auto* group = strip->strip()->findChild<QToolButton*>(QStringLiteral("GroupButton"));
        QVERIFY(group);
        QTest::mouseClick(group, Qt::LeftButton);
        // The click is checked by its effect and then by the two settings behind it: the strip
        // window refuses activation, and the button refuses focus within it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.canvas));
        QVERIFY(strip->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(group->focusPolicy(), Qt::NoFocus);

        // A sheet on the window shows its own bar or none, never the blocked window's.
        {
            // Neither this dialog nor its field has a bar. The dialog's parent is the document
            // window, so a search that simply went up the parents would wrongly end at the
            // window's bar.
            QDialog sheet(window);
            sheet.setWindowModality(Qt::WindowModal);
            auto* field = new QLineEdit(&sheet);
            sheet.show();
            sheet.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            field->setFocus();
            QTRY_VERIFY(!strip->strip()->touchBar());
        }
        // The sheet was destroyed at the end of its block, so the window is no longer blocked and
        // can become active again.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        f.canvas->setFocus();
        QTRY_COMPARE(strip->strip()->touchBar(), window->touchBar());

        // Closing the window leaves an empty strip.
        f.document->close();
        QTRY_VERIFY(!strip->strip()->touchBar());
        TouchBarStripWindow::setEnabledByUser(false);
        // Switching the strip off hides it, and the pointer is still used here to check that.
        QVERIFY(!strip->isVisible());
    }

    void stripFrameOffScreenIsIgnored_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("used");
        // Frames are built from the real screen so that the rows hold at any resolution.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("on screen") << QRect(screen.topLeft() + QPoint(50, 50), QSize(400, 44)) << true;
        QTest::newRow("far right") << QRect(screen.right() + 500, 100, 400, 44) << false;
        // With a screen from x = 0 to 1919, right() is 1919 and the frame starts at 1914. Only 6
        // of its 400 pixels would show, too few to grab.
        QTest::newRow("sliver") << QRect(screen.right() - 5, 100, 400, 44) << false;
        QTest::newRow("empty") << QRect() << false;
        // Each side is 1048576 pixels. The frame does overlap the screen, so overlap alone is not
        // enough to accept a stored frame.
        QTest::newRow("huge") << QRect(0, 0, 1 << 20, 1 << 20) << false;
    }
    void stripFrameOffScreenIsIgnored()
    {
        QFETCH(QRect, frame);
        QFETCH(bool, used);
        // The check is a static function on a plain rectangle, so no strip or document window is
        // needed.
        QCOMPARE(TouchBarStripWindow::isFrameOnSomeScreen(frame), used);
    }
};

// Supplies main() with the application object. The moc file is included below because the class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestCommandStrip)
#include "tst_commandstrip.moc"
