// SPDX-License-Identifier: GPL-3.0-or-later
// The labels sheet and the canvas labels popover.
#include "controls/KTBaseSheetWindow.h"
#include "controls/LabelsSelectionListView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/ColorWell.h"
#include "sheets/CanvasLabelsConfigurationWidget.h"
#include "sheets/EditLabelsSheet.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// The fill of 220, 0, 0 passes the thresholds in pictureShowsFill, which wants red above 180 and
// both green and blue below 60. Choosing another colour here would break the drawing checks. The
// object is created on the heap, and the fixture hands it to the container.
ECBaseObject* makeRect(const QString& name, const QRectF& frame)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    object->setFrame(frame);
    object->setUserName(name);
    auto* fill = new ECFillWithColorFilter(nullptr);
    fill->setColor(QColor(220, 0, 0));
    object->addFilter(fill);
    return object;
}

// Labels Red, Green and Blue; "red" carries Red, "plain" carries none; a second artboard.
struct Fixture {
    // Members are destroyed in reverse order, so the folder declared first outlives the defaults
    // object whose file lies inside it.
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    ECDocument* document = nullptr;
    ECObjectsContainer* container = nullptr;
    ECObjectsContainer* other = nullptr;
    QList<ECLabel*> labels;
    ECBaseObject* red = nullptr;
    ECBaseObject* plain = nullptr;
    // Held by a smart pointer so that a test can destroy the window early; the reset in the
    // destructor then has nothing left to do.
    std::unique_ptr<QWidget> window;
    // A child of the window and destroyed with it. A test that destroys the window itself must
    // tear the canvas down and set this to null first, or the destructor would use a dangling
    // pointer.
    ECDocumentCanvasView* canvas = nullptr;
    // A guarded pointer, because the sheet can be destroyed on closing or along with its parent
    // window; it then reads as null.
    QPointer<EditLabelsSheet> sheet;

    Fixture()
    {
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        // Installed before the document and the canvas are made, so that code asking for the
        // standard defaults during setup gets this temporary file.
        UserDefaults::setStandard(defaults.get());
        document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        container = document->primaryObjectsContainer();
        // White has a green and blue of 255, so the background cannot be mistaken for the objects'
        // fill in pictureShowsFill.
        container->setBackgroundColor(Qt::white);
        labels = { container->addNewLabel(QStringLiteral("Red"), Qt::red),
                   container->addNewLabel(QStringLiteral("Green"), Qt::green),
                   container->addNewLabel(QStringLiteral("Blue"), Qt::blue) };
        red = makeRect(QStringLiteral("red"), QRectF(20, 20, 100, 100));
        plain = makeRect(QStringLiteral("plain"), QRectF(200, 20, 100, 100));
        container->addObject(red);
        container->addObject(plain);
        labels[0]->assignLabelToObject(red);
        other = document->addNewObjectsContainer();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        canvas = new ECDocumentCanvasView(window.get());
        canvas->setGeometry(0, 0, 900, 700);
        canvas->setDocument(document);
        canvas->setDirectlySelectedObjectsContainer(container);
        window->show();
        // The setup's own changes sit in an implicit undo group. Closing it before clearing leaves
        // an empty stack with no group open, so the tests can count steps from zero.
        ECUndo::closeImplicitGroup(stack());
        stack()->clear();
    }
    ~Fixture()
    {
        // The sheet works on the container and sits on the window, so it goes first, while both
        // still exist.
        if (sheet && sheet->isOpen())
            sheet->close();
        // The pointer is null if closing has already destroyed the sheet, and deleting null does
        // nothing.
        delete sheet.data();
        // Popovers are created with the canvas and the window, so any that a test left open must
        // go before either of those.
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        if (canvas)
            canvas->teardown();
        // This also destroys the canvas, while the document it was showing is still there.
        window.reset();
        document->teardown();
        delete document;
        // The defaults object is freed after this body ends, so the global pointer is cleared
        // while the object still exists.
        UserDefaults::setStandard(nullptr);
    }
    QUndoStack* stack() const { return document->undoManager(); }
    void openSheet()
    {
        // Opening does not block: the call returns with the sheet open, and the tests then drive
        // its buttons directly.
        sheet = KTBaseSheet::create<EditLabelsSheet>(container, document);
        sheet->openAsSheetModalForWindow(window.get());
    }
    QStringList titles() const
    {
        QStringList list;
        for (ECLabel* label : container->availableLabels())
            list.append(label->title());
        return list;
    }
    QModelIndex titleIndex(int row) const
    {
        return sheet->labelsModel()->index(row, EditLabelsSheetLabelsModel::TitleColumn);
    }
    void select(const QList<int>& rows)
    {
        QItemSelectionModel* selection = sheet->labelsTableView()->selectionModel();
        // The old selection is dropped once, then each row is added in the order given. For { 2, 0
        // } row 0 is therefore the one picked last, although row 2 is lower in the table.
        selection->clearSelection();
        for (int row : rows)
            selection->select(titleIndex(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Types into the title editor of a row, without pressing Enter.
    void typeTitle(int row, const QString& text)
    {
        // Starts editing through the view, so that the delegate has an open editor to hand out on
        // the next line.
        sheet->labelsTableView()->edit(titleIndex(row));
        auto* editor = qobject_cast<QLineEdit*>(sheet->titleDelegate()->openEditor());
        // A failure here leaves just this helper. The test is marked as failed, but its caller
        // carries on.
        QVERIFY(editor);
        // Selecting the old title makes the typed keys replace it instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // Whether the artboard's cached picture shows the objects' fill anywhere.
    bool pictureShowsFill() const
    {
        ECObjectsContainerLayer* layer = canvas->objectsContainerLayerForObjectsContainer(container);
        // Without a layer the image is null with a height of 0, so the loops are skipped and the
        // answer is false. A false result therefore means something only once a picture is known
        // to exist, which renderingSettled establishes.
        const QImage image = layer ? layer->cachedImage().convertToFormat(QImage::Format_ARGB32) : QImage();
        // Looking at every second pixel in both directions is enough to hit rectangles of 100 by
        // 100 points, and it keeps repeated polling cheap.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 60 && c.blue() < 60)
                    return true;
            }
        }
        return false;
    }
    // Layers are redrawn in the background, so this is meant for polling: it holds once the layer
    // exists, has a picture and no compositor is still rebuilding.
    bool renderingSettled() const
    {
        ECObjectsContainerLayer* layer = canvas->objectsContainerLayerForObjectsContainer(container);
        return layer && !layer->cachedImage().isNull() && !canvas->anyObjectContainerLayerCompositorIsRebuilding();
    }
};

} // namespace

// Each test builds its own Fixture, so no state passes between them. The first group drives the
// labels sheet through its buttons, model and title editor, and checks that a whole session is one
// undo group: OK keeps it as one step, Cancel takes it back. The second group opens the popover on
// the canvas and checks what its list and checkbox write to the active artboard.
class TestLabelsSheets : public QObject {
    Q_OBJECT
private slots:
    // --- Labels sheet

    void tableFollowsTheLabels()
    {
        Fixture f;
        f.openSheet();
        EditLabelsSheetLabelsModel* model = f.sheet->labelsModel();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->data(f.titleIndex(1), Qt::DisplayRole).toString(), QStringLiteral("Green"));
        QCOMPARE(f.sheet->labelsTableView()->findChildren<ColorWell*>().size(), 3);
        // Changes made elsewhere show; the wells write the label's colour.
        f.labels[1]->setTitle(QStringLiteral("Lime"));
        QCOMPARE(model->data(f.titleIndex(1), Qt::DisplayRole).toString(), QStringLiteral("Lime"));
        // The widget set for the cell is a holder with the colour well inside it, so the well is
        // looked up among its children.
        auto* well
            = qobject_cast<ColorWell*>(f.sheet->labelsTableView()
                                           ->indexWidget(model->index(2, EditLabelsSheetLabelsModel::ColorColumn))
                                           ->findChild<ColorWell*>());
        QVERIFY(well);
        well->setColor(Qt::cyan);
        // Both directions are checked: first from the well to the label, then from the label back
        // to the well.
        QCOMPARE(f.labels[2]->platformColor(), QColor(Qt::cyan));
        f.labels[2]->setPlatformColor(Qt::yellow);
        QCOMPARE(well->color(), QColor(Qt::yellow));
    }

    void addSelectsOnlyTheNewLabelAndEditsItsTitle()
    {
        Fixture f;
        f.openSheet();
        // Two rows are selected beforehand to show that adding replaces the selection instead of
        // extending it.
        f.select({ 0, 1 });
        f.sheet->addButton()->click();
        QCOMPARE(f.container->availableLabels().size(), 4);
        QCOMPARE(f.sheet->selectedLabels(), QList<ECLabel*> { f.container->availableLabels().last() });
        QVERIFY(f.sheet->titleDelegate()->openEditor());
    }

    void cancelRestoresTheList_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("escape") << "escape";
        QTest::newRow("close box") << "close box";
    }
    void cancelRestoresTheList()
    {
        QFETCH(QString, how);
        Fixture f;
        // A step made before the sheet opens. Cancel must take back the sheet's changes and stop
        // there, so at the end the stack still counts 1 and this title is still set.
        f.container->setTitle(QStringLiteral("Earlier step"));
        ECUndo::closeImplicitGroup(f.stack());
        const QList<ECLabel*> before = f.container->availableLabels();
        f.openSheet();
        f.sheet->addButton()->click();
        // Rows 0 to 2 hold the fixture's labels, so row 3 is the label just added.
        f.typeTitle(3, QStringLiteral("Fourth"));
        f.sheet->addButton()->click();
        // The editor on Blue is left open with uncommitted text, so that cancelling is also tried
        // in the middle of an edit.
        f.typeTitle(2, QStringLiteral("Navy"));
        QCOMPARE(f.container->availableLabels().size(), 5);
        if (how == QLatin1String("button"))
            f.sheet->cancelButton()->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(f.sheet->sheet(), Qt::Key_Escape);
        else
            f.sheet->sheet()->close();
        // Closing may already have destroyed the sheet, so a null pointer counts as closed.
        QVERIFY(!f.sheet || !f.sheet->isOpen());
        // This compares pointers: the very same label objects must be back in the same order, not
        // new ones with equal titles.
        QCOMPARE(f.container->availableLabels(), before);
        QCOMPARE(f.titles(), (QStringList { "Red", "Green", "Blue" }));
        QCOMPARE(f.stack()->count(), 1);
        // A group left open would swallow the edits that follow, so the level must be back at 0.
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 0);
        QCOMPARE(f.container->title(), QStringLiteral("Earlier step"));
    }

    void titleTypedThenOKIsKeptAsOneStep()
    {
        Fixture f;
        f.openSheet();
        f.typeTitle(1, QStringLiteral("Typed"));
        // No Enter: OK commits the editor.
        f.sheet->okButton()->click();
        QCOMPARE(f.labels[1]->title(), QStringLiteral("Typed"));
        QCOMPARE(f.stack()->count(), 1);
        QCOMPARE(f.stack()->undoText(), ECUndo::textForGroupName(EditLabelsSheet::UndoGroupName));
        // A single undo must bring back the old title, which shows that the edit and the sheet's
        // session form one step.
        QVERIFY(ECUndo::undo(f.stack()));
        QCOMPARE(f.labels[1]->title(), QStringLiteral("Green"));
    }

    void removeTakesTheLastSelected_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("left");
        // With nothing selected the button leaves the list as it was.
        QTest::newRow("none selected") << QList<int> {} << QStringList { "Red", "Green", "Blue" };
        QTest::newRow("one") << QList<int> { 1 } << QStringList { "Red", "Blue" };
        // Last means lowest in the table, not most recently picked: row 0 is picked after row 2,
        // yet Blue in row 2 is removed and Red stays.
        QTest::newRow("several, picked from the bottom up") << QList<int> { 2, 0 } << QStringList { "Red", "Green" };
        QTest::newRow("first two") << QList<int> { 0, 1 } << QStringList { "Red", "Blue" };
    }
    void removeTakesTheLastSelected()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, left);
        Fixture f;
        f.openSheet();
        f.select(rows);
        f.sheet->removeButton()->click();
        QCOMPARE(f.titles(), left);
    }

    void removedLabelReturnsToItsObjectsOnUndo()
    {
        Fixture f;
        f.openSheet();
        f.select({ 0 });
        f.sheet->removeButton()->click();
        // Taking the label out of the list also takes it off the objects that carried it.
        QCOMPARE(f.red->assignedLabel(), nullptr);
        f.sheet->okButton()->click();
        QVERIFY(ECUndo::undo(f.stack()));
        // The comparison is by pointer, so a removed label must stay alive for as long as undo can
        // bring it back.
        QCOMPARE(f.container->availableLabels().first(), f.labels[0]);
        QCOMPARE(f.red->assignedLabel(), f.labels[0]);
    }

    void parentWindowGoneLeavesNoGroupOpen()
    {
        Fixture f;
        f.openSheet();
        f.sheet->addButton()->click();
        // The open sheet holds one undo group, which has to be closed however the sheet ends.
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 1);
        // The canvas dies with the window, so it is torn down and forgotten first; the fixture's
        // destructor then skips it.
        f.canvas->teardown();
        f.canvas = nullptr;
        f.window.reset();
        QVERIFY(!f.sheet);
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 0);
        // Unlike Cancel, losing the window keeps the changes: the added label makes 4, and one
        // undo brings the count back to 3.
        QCOMPARE(f.container->availableLabels().size(), 4);
        QVERIFY(ECUndo::undo(f.stack()));
        QCOMPARE(f.container->availableLabels().size(), 3);
    }

    // --- Canvas labels popover

    void popoverShowsTheActiveArtboard()
    {
        Fixture f;
        f.container->setTintSelectionAndHighlightColorsAccordingToAssignedLabels(true);
        // The null entry in the set stands for objects that carry no label.
        f.container->setVisibleLabelsOfObjects(QSet<ECLabel*> { f.labels[0], nullptr });
        auto* widget = BaseFloatingWidget::create<CanvasLabelsConfigurationWidget>(f.canvas, f.window.get());
        widget->showAtPoint(QPoint(50, 50), f.canvas);
        QCOMPARE(widget->labelsListView()->objectsContainer(), f.container);
        QVERIFY(widget->labelsListView()->showsRowForObjectsWithoutLabel());
        QCOMPARE(widget->labelsListView()->selectedLabels(), (QSet<ECLabel*> { f.labels[0], nullptr }));
        QVERIFY(widget->tintSelectionCheckbox()->isChecked());
        QCOMPARE(widget->defaultContentViewSpacing(), 0);
        widget->tintSelectionCheckbox()->click();
        QVERIFY(!f.container->tintSelectionAndHighlightColorsAccordingToAssignedLabels());
        widget->close();
    }

    // What the list writes, what the canvas then shows and draws.
    void popoverHidesWhatIsUnticked_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("redShown");
        QTest::addColumn<bool>("plainShown");
        QTest::newRow("untick every row") << "none" << false << false;
        QTest::newRow("untick only without label") << "no plain" << true << false;
        QTest::newRow("untick Red") << "no red" << false << true;
        QTest::newRow("tick all") << "all" << true << true;
    }
    void popoverHidesWhatIsUnticked()
    {
        QFETCH(QString, action);
        QFETCH(bool, redShown);
        QFETCH(bool, plainShown);
        Fixture f;
        QTRY_VERIFY(f.renderingSettled());
        // Confirms that the fill can be found at the start; otherwise its absence at the end would
        // prove nothing.
        QVERIFY(f.pictureShowsFill());
        // Start from a restricted state, so that ticking all has something to undo.
        f.container->setVisibleLabelsOfObjects(QSet<ECLabel*> { f.labels[1] });
        auto* widget = BaseFloatingWidget::create<CanvasLabelsConfigurationWidget>(f.canvas, f.window.get());
        widget->showAtPoint(QPoint(50, 50), f.canvas);
        LabelsSelectionListView* list = widget->labelsListView();
        if (action == QLatin1String("none")) {
            list->deactivateAllButton()->click();
        } else if (action == QLatin1String("all")) {
            list->activateAllButton()->click();
        } else {
            // Both remaining cases tick everything first and then take one entry out: null for
            // objects without a label, or Red.
            list->activateAllButton()->click();
            QSet<ECLabel*> selection = list->selectedLabels();
            selection.remove(action == QLatin1String("no plain") ? nullptr : f.labels[0]);
            list->setSelectedLabels(selection);
        }
        const std::optional<QSet<ECLabel*>> visible = f.container->visibleLabelsOfObjects();
        QCOMPARE(visible, list->selectedLabelsForUseForObjectsContainer());
        // No value means no restriction, while an empty set hides everything. Ticking all rows
        // must therefore write no value, not a set of all labels.
        QCOMPARE(!visible.has_value(), action == QLatin1String("all"));
        const auto shown = [&visible](const ECBaseObject* object) {
            return !visible || ECObjectsContainer::objectIsShownForVisibleLabels(object, *visible);
        };
        QCOMPARE(shown(f.red), redShown);
        QCOMPARE(shown(f.plain), plainShown);
        // Both rectangles have the same fill, so the picture can be judged only when neither is
        // shown.
        if (!redShown && !plainShown) {
            // Nothing of either object is drawn any more.
            QTRY_VERIFY(f.renderingSettled() && !f.pictureShowsFill());
        }
        widget->close();
    }

    void popoverActsOnTheArtboardActiveAtTheClick()
    {
        Fixture f;
        // A different label on the second artboard, so the two artboards do not have the same
        // list.
        f.other->addNewLabel(QStringLiteral("Elsewhere"), Qt::gray);
        ECUndo::closeImplicitGroup(f.stack());
        // Counted once the setup's group is closed, so that the two changes below can be measured
        // against it.
        const int steps = f.stack()->count();
        auto* widget = BaseFloatingWidget::create<CanvasLabelsConfigurationWidget>(f.canvas, f.window.get());
        widget->showAtPoint(QPoint(50, 50), f.canvas);
        // The artboard changes while the popover is open, so whatever was active when it was shown
        // must not be used at the click.
        f.canvas->setDirectlySelectedObjectsContainer(f.other);
        QCOMPARE(f.canvas->activeObjectsContainer(), f.other);
        widget->labelsListView()->deactivateAllButton()->click();
        // Without this the hiding and the tint change below could end up in one implicit group,
        // and the count of two steps would fail.
        ECUndo::closeImplicitGroup(f.stack());
        // Unticking every row gives an empty set on the second artboard, while the first still has
        // no value at all.
        QCOMPARE(f.other->visibleLabelsOfObjects(), std::optional<QSet<ECLabel*>>(QSet<ECLabel*> {}));
        QCOMPARE(f.container->visibleLabelsOfObjects(), std::nullopt);
        widget->tintSelectionCheckbox()->click();
        QVERIFY(f.other->tintSelectionAndHighlightColorsAccordingToAssignedLabels());
        QVERIFY(!f.container->tintSelectionAndHighlightColorsAccordingToAssignedLabels());
        // Each change is the core's own undo step.
        ECUndo::closeImplicitGroup(f.stack());
        // One step for the visible labels and one for the tint.
        QCOMPARE(f.stack()->count(), steps + 2);
        widget->editLabelsButton()->click();
        auto* sheet = f.window->findChild<EditLabelsSheet*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->objectsContainer(), f.other);
        QCOMPARE(sheet->document(), f.document);
        // Handed to the fixture so that its destructor closes the sheet before the window goes.
        f.sheet = sheet;
        widget->close();
    }
};

QTEST_MAIN(TestLabelsSheets)
#include "tst_labelssheets.moc"
