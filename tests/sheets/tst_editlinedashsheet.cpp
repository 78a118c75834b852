// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheetWindow.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "sheets/EditLineDashSheet.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// A document with two stroked rectangles and a window to open the sheet on.
struct Fixture {
    // First of the members, so destroyed last: the directory outlives the defaults that use a file
    // in it. The window, declared last, goes before the document.
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    // Borrowed pointers in the order the strokes were made. open() hands them to the sheet in this
    // order, and the first becomes its reference.
    QList<ECStrokeFilter*> strokes;
    QWidget window;

    // Makes one rectangle per entry. An empty entry is a solid stroke, so the default gives two
    // solid ones.
    explicit Fixture(const QList<QVariantList>& dashes = { {}, {} })
    {
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        for (const QVariantList& dash : dashes) {
            auto* rect = new ECRectObject;
            rect->setScale(QSizeF(100, 100));
            document->primaryObjectsContainer()->addObject(rect);
            auto* stroke = new ECStrokeFilter;
            stroke->setWidth(4);
            // A dash list starts with an entry that is not one of the lengths, 0.0 in these tests,
            // followed by line and gap lengths in turn. { 0.0, 5.0, 3.0 } is a 5-point line and a
            // 3-point gap.
            stroke->setLineDash(dash);
            rect->addFilter(stroke);
            strokes.append(stroke);
        }
        ECUndo::closeImplicitGroup(undo());
        // Removes the steps of the setup, so any step found later comes from the test itself.
        undo()->clear();
        window.resize(900, 600);
        window.show();
    }
    ~Fixture()
    {
        window.hide();
        // Without a running event loop, objects released with deleteLater stay alive. Flushing
        // them here removes closed sheets before the document they edit is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document->teardown();
        // Done before the members are destroyed, so the global pointer does not outlive the
        // defaults object.
        UserDefaults::setStandard(nullptr);
    }
    QUndoStack* undo() const { return document->undoManager(); }
    EditLineDashSheet* open()
    {
        // Every stroke is a target, so one edit in the sheet is written to all of them.
        auto* sheet = KTBaseSheet::create<EditLineDashSheet>(QList<QObject*>(strokes.begin(), strokes.end()));
        sheet->openAsSheetModalForWindow(&window);
        return sheet;
    }
};

void chooseCount(EditLineDashSheet* sheet, int count)
{
    QComboBox* popUp = sheet->lineDashCountPopUpButton();
    const int index = popUp->findData(count);
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // continues.
    QVERIFY(index >= 0);
    popUp->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which QComboBox keeps for a user's pick, so it is
    // sent by hand.
    emit popUp->activated(index);
}

QStringList captions(EditLineDashSheet* sheet)
{
    QStringList list;
    for (EditLineDashSheetDashValueView* view : sheet->dashValueViews())
        list.append(view->gapLabel()->text());
    return list;
}

QVariantList dashOf(const ECStrokeFilter* stroke) { return stroke->lineDash(); }

} // namespace

// The tests open the sheet on the fixture's strokes, drive it through its controls and read the
// result from the strokes themselves. The preview test needs no sheet and uses the view alone.
class TestEditLineDashSheet : public QObject {
    Q_OBJECT
private slots:
    void solidReferenceOpensWithoutValues()
    {
        Fixture f;
        EditLineDashSheet* sheet = f.open();
        QVERIFY(sheet->isOpen());
        QCOMPARE(sheet->title(), localized("_EditLineDashSheet_Title"));
        QCOMPARE(sheet->referenceObjectToEditLineDash(), f.strokes.first());
        QCOMPARE(sheet->lineDashCountPopUpButton()->currentData().toInt(), 0);
        // An empty optional stands for a solid line, both in the sheet and in its preview.
        QVERIFY(!sheet->currentLineDashDescriptor().has_value());
        QVERIFY(!sheet->previewView()->lineDashDescriptor().has_value());
        QVERIFY(sheet->dashValueViews().isEmpty());
        // Opening writes nothing.
        ECUndo::closeImplicitGroup(f.undo());
        // Closing the implicit group first turns any pending change into a step, so a count of 0
        // shows that nothing was recorded.
        QCOMPARE(f.undo()->count(), 0);
        sheet->close();
    }

    void dashedReferenceFillsItsValues()
    {
        Fixture f({ { 0.0, 5.0, 3.0 }, {} });
        EditLineDashSheet* sheet = f.open();
        // The list has three entries but the count is 2, as the leading 0.0 is not a length.
        QCOMPARE(sheet->lineDashCountPopUpButton()->currentData().toInt(), 2);
        QCOMPARE(sheet->dashValueViews().size(), 2);
        QCOMPARE(sheet->dashValueViews().at(0)->textField()->text(), QStringLiteral("5"));
        QCOMPARE(sheet->dashValueViews().at(1)->textField()->text(), QStringLiteral("3"));
        // The other target is not touched until something changes.
        QVERIFY(dashOf(f.strokes.at(1)).isEmpty());
        sheet->close();
    }

    void countChangesAddAndRemoveValueViews()
    {
        Fixture f;
        EditLineDashSheet* sheet = f.open();
        chooseCount(sheet, 4);
        QCOMPARE(captions(sheet),
                 QStringList({ localized("_EditLineDashSheet_IsLine"), localized("_EditLineDashSheet_IsGap"),
                               localized("_EditLineDashSheet_IsLine"), localized("_EditLineDashSheet_IsGap") }));
        for (ECStrokeFilter* stroke : f.strokes)
            QCOMPARE(dashOf(stroke), QVariantList({ 0.0, 4.0, 2.0, 1.0, 1.0 }));
        // Four equal slots across the content less 24 points a side, 25 points under the preview.
        const QRect preview = sheet->previewView()->geometry();
        const double slot = (EditLineDashSheet::ContentWidth - 48) / 4.0;
        for (int i = 0; i < 4; ++i) {
            EditLineDashSheetDashValueView* view = sheet->dashValueViews().at(i);
            QCOMPARE(view->size(), QSize(70, 55));
            // Centres the 70-point view in its slot: the slot's middle is at 24 + (i + 0.5) *
            // slot, less half the view's width, 35.
            QCOMPARE(view->x(), qRound(24 + (i + 0.5) * slot - 35));
            QCOMPARE(view->y(), preview.y() + preview.height() + 25);
            QCOMPARE(view->textField()->geometry(), QRect(0, 0, 70, 24));
            // The label starts 3 points below the 24-point field, and 27 + 28 fills the view's
            // height of 55.
            QCOMPARE(view->gapLabel()->geometry(), QRect(0, 27, 70, 28));
        }
        // A new pattern starts as the core's default dash, longer lists in one-point steps.
        QCOMPARE(sheet->dashValueViews().at(0)->textField()->text(), QStringLiteral("4"));
        // Typed text survives a count change; the views that stay keep their fields.
        QTest::keyClicks(sheet->dashValueViews().at(0)->textField(), QStringLiteral("2"));
        const QString typed = sheet->dashValueViews().at(0)->textField()->text();
        EditLineDashSheetDashValueView* first = sheet->dashValueViews().at(0);
        chooseCount(sheet, 2);
        QCOMPARE(sheet->dashValueViews().size(), 2);
        // Compares pointers: lowering the count has to remove views from the end and keep the
        // earlier ones, not build new ones.
        QCOMPARE(sheet->dashValueViews().at(0), first);
        QCOMPARE(first->textField()->text(), typed);
        chooseCount(sheet, 0);
        QVERIFY(sheet->dashValueViews().isEmpty());
        QVERIFY(!sheet->previewView()->lineDashDescriptor().has_value());
        for (ECStrokeFilter* stroke : f.strokes) {
            QVERIFY(dashOf(stroke).isEmpty());
            // For a solid stroke the property reads as an invalid QVariant, not as a descriptor
            // without lengths.
            QVERIFY(!stroke->property("lineDashDescriptor").isValid());
        }
        sheet->close();
    }

    void fieldValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("written");
        // Anything below one, or not a number, is written as 1, while 12.5 passes through
        // unrounded.
        QTest::newRow("below one") << "0.5" << 1.0;
        QTest::newRow("zero") << "0" << 1.0;
        QTest::newRow("negative") << "-4" << 1.0;
        QTest::newRow("unreadable") << "abc" << 1.0;
        QTest::newRow("a length") << "12.5" << 12.5;
    }

    void fieldValues()
    {
        QFETCH(QString, typed);
        QFETCH(double, written);
        Fixture f;
        EditLineDashSheet* sheet = f.open();
        chooseCount(sheet, 2);
        // The second field is the gap, so the typed value shows up as the third entry of the list,
        // after 0.0 and the untouched 4.
        QLineEdit* field = sheet->dashValueViews().at(1)->textField();
        field->clear();
        QTest::keyClicks(field, typed);
        // The correction applies to the stroke only; the field keeps what was typed, so "0.5"
        // stays visible while 1 is in effect.
        QCOMPARE(field->text(), typed);
        for (ECStrokeFilter* stroke : f.strokes)
            QCOMPARE(dashOf(stroke), QVariantList({ 0.0, 4.0, written }));
        // Emptied, the field still counts as a length of one.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        QCOMPARE(dashOf(f.strokes.first()), QVariantList({ 0.0, 4.0, 1.0 }));
        sheet->close();
    }

    void targetsGetTheirOwnValues()
    {
        Fixture f;
        EditLineDashSheet* sheet = f.open();
        chooseCount(sheet, 2);
        // Typed after the default 4, so the line length becomes 46.
        QTest::keyClicks(sheet->dashValueViews().at(0)->textField(), QStringLiteral("6"));
        sheet->close();
        QCOMPARE(dashOf(f.strokes.at(0)), dashOf(f.strokes.at(1)));
        // Changing one stroke afterwards leaves the other alone.
        ECLineDashDescriptor other;
        other.setDashLengths({ 9.0, 2.0 });
        f.strokes.at(0)->setLineDashDescriptor(other);
        // If both targets shared one descriptor, this stroke would now read 9 and 2 as well.
        QCOMPARE(dashOf(f.strokes.at(1)), QVariantList({ 0.0, 46.0, 2.0 }));
    }

    // A [20, 10] dash shows 20-point dark runs and 10-point light gaps along the middle row.
    void previewDrawsTheDash()
    {
        EditLineDashSheetPreviewView view;
        // 60 points high puts the middle of the view, where the line is drawn, at y = 30.
        view.resize(300, 60);
        ECLineDashDescriptor dash;
        dash.setDashLengths({ 20.0, 10.0 });
        view.setLineDashDescriptor(dash);
        const QImage image = view.grab().toImage();
        QList<QPair<bool, int>> runs;
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = qGray(image.pixel(x, 30)) < 60;
            // Turns the pixel row into alternating dark and light runs with their lengths. The
            // empty check has to come first, since last() needs an element.
            if (runs.isEmpty() || runs.last().first != dark)
                runs.append({ dark, 0 });
            ++runs.last().second;
        }
        // Whole runs only: the last one may be cut off by the edge.
        QVERIFY(runs.size() >= 6);
        QVERIFY(runs.first().first);
        for (int i = 0; i + 1 < runs.size(); ++i)
            QCOMPARE(runs.at(i).second, runs.at(i).first ? 20 : 10);
        // Solid without a pattern, light above and below the line.
        view.setLineDashDescriptor(std::nullopt);
        const QImage solid = view.grab().toImage();
        // Steps of 7 do not line up with the 30-pixel repeat, so the samples would land in the
        // gaps if any dash were left.
        for (int x = 0; x < solid.width(); x += 7)
            QVERIFY(qGray(solid.pixel(x, 30)) < 60);
        QVERIFY(qGray(solid.pixel(150, 10)) > 200);
    }

    // A count change is one step, each keystroke another; every target goes back together.
    void undoGoesBackStepByStep()
    {
        Fixture f;
        EditLineDashSheet* sheet = f.open();
        chooseCount(sheet, 2);
        // Each close ends one step, so the count change, the "4" and the "2" are recorded
        // separately and not merged.
        ECUndo::closeImplicitGroup(f.undo());
        QLineEdit* field = sheet->dashValueViews().at(0)->textField();
        QTest::keyClick(field, Qt::Key_4);
        ECUndo::closeImplicitGroup(f.undo());
        QTest::keyClick(field, Qt::Key_2);
        ECUndo::closeImplicitGroup(f.undo());
        // The default 4 followed by the keys 4 and 2 reads 442.
        QCOMPARE(dashOf(f.strokes.at(1)), QVariantList({ 0.0, 442.0, 2.0 }));
        sheet->close();
        // The states in the order undo reaches them: without the "2", without the "4", and solid
        // as before the count was chosen.
        const QList<QVariantList> expected { { 0.0, 44.0, 2.0 }, { 0.0, 4.0, 2.0 }, {} };
        for (const QVariantList& dash : expected) {
            QVERIFY(ECUndo::undo(f.undo()));
            for (ECStrokeFilter* stroke : f.strokes)
                QCOMPARE(dashOf(stroke), dash);
        }
        // The fixture cleared the stack, so three undos must use up everything recorded.
        QVERIFY(!ECUndo::canUndo(f.undo()));
    }

    void closingLeavesNoGroupOpen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << "ok";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("touch bar") << "touchbar";
    }

    void closingLeavesNoGroupOpen()
    {
        QFETCH(QString, how);
        Fixture f;
        QPointer<EditLineDashSheet> sheet = f.open();
        chooseCount(sheet, 3);
        if (how == QLatin1String("ok")) {
            sheet->okButton()->click();
        } else if (how == QLatin1String("escape")) {
            // Escape closes this sheet with the same outcome as OK: the edit is kept.
            QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        } else {
            TouchBar* bar = sheet->touchBar();
            QCOMPARE(bar->defaultItemIdentifiers(), QStringList({ QStringLiteral("OKButton") }));
            QCOMPARE(bar->principalItemIdentifier(), QStringLiteral("OKButton"));
            auto* button = qobject_cast<QPushButton*>(bar->itemForIdentifier(QStringLiteral("OKButton"))->view());
            QVERIFY(button);
            QCOMPARE(button->text(), localized("_Common_OK"));
            QCOMPARE(button->shortcut(), QKeySequence(Qt::Key_Return));
            // An identifier the bar does not offer gives no item, and the sheet has nothing to
            // cancel with.
            QVERIFY(!bar->itemForIdentifier(QStringLiteral("CancelButton")));
            button->click();
        }
        QVERIFY(!sheet || !sheet->isOpen());
        ECUndo::closeImplicitGroup(f.undo());
        // With the implicit group closed, a level above 0 would mean the sheet left a group of its
        // own open.
        QCOMPARE(ECUndo::groupingLevel(f.undo()), 0);
        // No cancel: the edit stays.
        QCOMPARE(dashOf(f.strokes.first()), QVariantList({ 0.0, 4.0, 2.0, 1.0 }));
        // Choosing a count of 3 was a single step, so one undo leads straight back to a solid
        // line.
        QVERIFY(ECUndo::undo(f.undo()));
        QVERIFY(dashOf(f.strokes.first()).isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The moc include after it serves
// the Q_OBJECT class declared in this source file.
QTEST_MAIN(TestEditLineDashSheet)
#include "tst_editlinedashsheet.moc"
