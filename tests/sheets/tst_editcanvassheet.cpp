// SPDX-License-Identifier: GPL-3.0-or-later
// The artboard sheet: typed sizes, presets and fits, live edits in one undo group, Cancel.
#include "controls/KTBaseSheetWindow.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "controls/colorpicker/ColorWellPopover.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "sheets/EditCanvasSheet.h"

#include <QColorDialog>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// Everything the sheet can change, to compare before and after.
struct ArtboardState {
    // Held as the document's plain unit number; the tests use 0 for points, 2 for millimetres and
    // 4 for inches.
    int unit = 0;
    QSizeF size;
    // Recorded because typing a larger size also pushes the neighbouring artboard aside, so Cancel
    // and undo have to bring that back as well.
    QPointF otherPosition;
    QColor background;
    QColor rulerGuide;
    bool rulers = false;
    bool clips = false;
    double opacity = 0;
    // Compares member by member and exactly, doubles included. A member added here takes part only
    // if Fixture::state() fills it too.
    bool operator==(const ArtboardState&) const = default;
};

// QCOMPARE finds this by argument-dependent lookup and prints its result when two states differ.
// QtTest frees the text with delete[], which is why it comes from qstrdup.
char* toString(const ArtboardState& s)
{
    // The two colours go in through one arg() call, filling %6 and %7 together. HexArgb keeps the
    // alpha, so a difference in transparency alone still shows in the message.
    return qstrdup(QStringLiteral("unit %1 size %2x%3 other %4,%5 bg %6 guide %7 rulers %8 clips %9 opacity %10")
                       .arg(s.unit)
                       .arg(s.size.width())
                       .arg(s.size.height())
                       .arg(s.otherPosition.x())
                       .arg(s.otherPosition.y())
                       .arg(s.background.name(QColor::HexArgb), s.rulerGuide.name(QColor::HexArgb))
                       .arg(s.rulers)
                       .arg(s.clips)
                       .arg(s.opacity)
                       .toUtf8()
                       .constData());
}

// A document with two artboards side by side (32 points apart) on a canvas in a window, the
// sheet open on the first.
struct Fixture {
    // Declared before the defaults so that it is destroyed after them: the directory has to
    // outlive the object that uses a file in it.
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    // Deleted by hand in the destructor, after its teardown. The two artboard pointers below are
    // borrowed from it and are not deleted here.
    ECDocument* document = nullptr;
    ECObjectsContainer* container = nullptr;
    ECObjectsContainer* other = nullptr;
    std::unique_ptr<QWidget> window;
    // A child of the window, which deletes it. A test that destroys the window early sets this to
    // null so the destructor skips the teardown.
    ECDocumentCanvasView* canvas = nullptr;
    // A QPointer, because the sheet can be deleted by its own closing or along with the parent
    // window; it then reads as null instead of dangling.
    QPointer<EditCanvasSheet> sheet;

    explicit Fixture(int unit = 0, bool open = true)
    {
        // The tests read and write a defaults file in the temporary directory, installed as the
        // standard one before the document, canvas and sheet are made.
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        container = document->primaryObjectsContainer();
        container->setPosition(QPointF(0, 0));
        container->setSize(QSizeF(500, 400));
        other = document->addNewObjectsContainer();
        // The first artboard ends at x = 500, so 532 leaves the 32-point gap that the typing test
        // expects to find again after the move.
        other->setPosition(QPointF(532, 0));
        other->setSize(QSizeF(300, 300));
        document->setMeasurementUnit(unit);
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        canvas = new ECDocumentCanvasView(window.get());
        canvas->setGeometry(0, 0, 1000, 800);
        canvas->setDocument(document);
        window->show();
        // One earlier step of the user's, which no Cancel may take back.
        ECUndo::closeImplicitGroup(stack());
        // Drops the steps recorded while building the document. With the title change below, the
        // stack then holds exactly one step, which is the base for the counts of 1 and 2 in the
        // tests.
        stack()->clear();
        container->setTitle(QStringLiteral("Before"));
        // Ends the title's own step before the sheet opens, so the sheet's edits cannot join it.
        ECUndo::closeImplicitGroup(stack());
        if (open)
            openSheet();
    }
    ~Fixture()
    {
        // The order matters: the sheet goes first, while the document and stack it edits still
        // exist, then the canvas, its window and last the document. A sheet that is already gone
        // is null, and deleting null does nothing.
        if (sheet && sheet->isOpen())
            sheet->close();
        delete sheet.data();
        if (canvas)
            canvas->teardown();
        window.reset();
        document->teardown();
        delete document;
        // The member holding the defaults is destroyed after this body, so the global pointer is
        // cleared while the object is still alive.
        UserDefaults::setStandard(nullptr);
    }
    void openSheet()
    {
        sheet = KTBaseSheet::create<EditCanvasSheet>(container, document, canvas);
        sheet->openAsSheetModalForWindow(window.get());
    }
    QUndoStack* stack() const { return document->undoManager(); }
    ArtboardState state() const
    {
        // Aggregate initialisation: the values must stay in the order in which ArtboardState
        // declares its members.
        return { document->measurementUnit(),
                 container->size(),
                 other->position(),
                 container->backgroundColor(),
                 container->rulerGuideColor(),
                 container->showRulers(),
                 container->clipsToBounds(),
                 container->rulerOpacity() };
    }
    // One real keystroke: the field holds all but the last character, the last is typed.
    void type(QLineEdit* field, const QString& text)
    {
        // QLineEdit emits textEdited for keys but not for setText, so just the last character
        // arrives as user input. For "700" the field is set to "70" and then receives one "0",
        // which gives one edit and at most one refusal to count.
        field->setFocus();
        if (text.isEmpty()) {
            // An empty text has no last character to type. The field gets a "5" instead and
            // Backspace removes it, so clearing also arrives as a keystroke.
            field->setText(QStringLiteral("5"));
            field->end(false);
            QTest::keyClick(field, Qt::Key_Backspace);
            return;
        }
        field->setText(text.left(text.size() - 1));
        field->end(false);
        QTest::keyClicks(field, text.right(1));
    }
    void choose(QComboBox* popUp, int index)
    {
        // QComboBox emits activated when a user picks a row, not when code calls setCurrentIndex,
        // so the signal is sent by hand. It is sent even if the row was already current.
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }
    // Every control once.
    void changeEverything()
    {
        // Typed before the unit is switched, so with a fixture in points 700 means 700 points.
        // After the switch the same text would be read as millimetres. The wider artboard also
        // moves its neighbour.
        type(sheet->sizeXTextField(), QStringLiteral("700"));
        // The row is looked up by the unit number stored in it, not by its position in the menu.
        choose(sheet->measurementUnitsPopupButton(), sheet->measurementUnitsPopupButton()->findData(2));
        sheet->backgroundColorWell()->setColor(QColor(10, 20, 30, 128));
        sheet->rulerGuideColorWell()->setColor(Qt::magenta);
        sheet->showRulersCheckbox()->click();
        sheet->clipToBoundsCheckbox()->click();
        // QSlider reports a value only when it differs from the current one, so a slider already
        // at 20 goes to 30 instead.
        sheet->rulerOpacitySlider()->setValue(sheet->rulerOpacitySlider()->value() == 20 ? 30 : 20);
    }
};

} // namespace

// Every test builds its own Fixture, so undo steps, defaults and windows do not carry over between
// tests or data rows. A slot ending in _data supplies the rows for the slot of the same name,
// which QtTest runs once per row.
class TestEditCanvasSheet : public QObject {
    Q_OBJECT
private slots:
    void typedSizes_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("widthField");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expectedSide"); // 0: refused with a beep, size unchanged
        // The rows show that a length is rounded up before the upper limit is checked: 8191.5
        // becomes 8192 and is refused, while 8191 is taken. At the lower end 4 is refused and 4.01
        // passes as 5.
        QTest::newRow("4 is too small") << 0 << true << "4" << 0.0;
        QTest::newRow("4.01 rounds up to 5") << 0 << true << "4.01" << 5.0;
        QTest::newRow("8191.5 rounds up to 8192") << 0 << true << "8191.5" << 0.0;
        QTest::newRow("8191 is taken") << 0 << true << "8191" << 8191.0;
        QTest::newRow("not a number") << 0 << true << "abc" << 0.0;
        QTest::newRow("cleared") << 0 << true << "" << 0.0;
        QTest::newRow("height 4") << 0 << false << "4" << 0.0;
        QTest::newRow("height 300") << 0 << false << "300" << 300.0;
        // 10 mm is 10 / 25.4 * 72 = 28.35 points, rounded up to 29.
        QTest::newRow("10 mm is 29 points") << 2 << true << "10" << 29.0;
    }
    void typedSizes()
    {
        QFETCH(int, unit);
        QFETCH(bool, widthField);
        QFETCH(QString, text);
        QFETCH(double, expectedSide);
        Fixture f(unit);
        const QSizeF before = f.container->size();
        QLineEdit* field = widthField ? f.sheet->sizeXTextField() : f.sheet->sizeYTextField();
        // Taken just before typing, so that only a refusal caused by this keystroke counts.
        const int refusedBefore = f.sheet->refusedInputCount();
        f.type(field, text);
        QCOMPARE(f.sheet->refusedInputCount() - refusedBefore, expectedSide == 0 ? 1 : 0);
        const double typed = widthField ? f.container->size().width() : f.container->size().height();
        const double untouched = widthField ? f.container->size().height() : f.container->size().width();
        // For a refused row the expected side is the one the artboard started with, 500 wide or
        // 400 high.
        QCOMPARE(typed, expectedSide == 0 ? (widthField ? before.width() : before.height()) : expectedSide);
        // The other field is read back too: within a unit's rounding of what it was.
        QVERIFY(qAbs(untouched - (widthField ? before.height() : before.width())) <= (expectedSide == 0 ? 0 : 1));
        // The text stays as typed.
        QCOMPARE(field->text(), text);
    }

    void onlyTypingMovesOverlappingArtboards_data()
    {
        // Each row names one way to enlarge the artboard until it reaches over its neighbour; only
        // typing is expected to push that neighbour aside.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("moves");
        QTest::newRow("typing") << "typing" << true;
        QTest::newRow("preset") << "preset" << false;
        QTest::newRow("size to fit") << "fit" << false;
        QTest::newRow("fit to window") << "window" << false;
    }
    void onlyTypingMovesOverlappingArtboards()
    {
        QFETCH(QString, how);
        QFETCH(bool, moves);
        Fixture f;
        // Fit to window divides by the zoom. At 1.0 the 1000-point canvas gives a width of 900,
        // enough to pass the neighbour's left edge at 532.
        f.canvas->setZoomFactor(1.0);
        // Something to fit, reaching past the other artboard's left side.
        auto* object = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        object->setFrame(QRectF(0, 0, 700, 100));
        f.container->addObject(object);
        const QPointF otherBefore = f.other->position();
        if (how == QLatin1String("typing")) {
            f.type(f.sheet->sizeXTextField(), QStringLiteral("700"));
        } else if (how == QLatin1String("preset")) {
            QComboBox* popUp = f.sheet->sizeSuggestionsPopUpButton();
            int index = 1;
            // Row 0 is the title, so the search starts at 1. A row without a width reads as 0 and
            // is passed over. The loop relies on the menu offering a preset at least 600 wide,
            // such as 1920 x 1080.
            while (popUp->itemData(index).toMap().value(QStringLiteral("width")).toInt() < 600)
                ++index;
            f.choose(popUp, index);
        } else if (how == QLatin1String("fit")) {
            f.sheet->sizeToFitButton()->click();
        } else {
            f.sheet->fitToWindowButton()->click();
        }
        // Makes sure the artboard really reaches past x = 532. Without an overlap, a neighbour
        // that stayed put would prove nothing.
        QVERIFY(f.container->size().width() > 532);
        // The gap is kept: a typed width of 700 puts the neighbour at 732.
        if (moves)
            QCOMPARE(f.other->position(), QPointF(f.container->size().width() + 32, 0));
        else
            QCOMPARE(f.other->position(), otherBefore);
    }

    void unitChangeRefillsTheFields()
    {
        Fixture f;
        QCOMPARE(f.sheet->sizeXTextField()->text(), QStringLiteral("500"));
        QCOMPARE(f.sheet->sizeXLabel()->text(), ECMeasurementUnitManager::localizedNameForMeasurementUnit(0));
        QComboBox* units = f.sheet->measurementUnitsPopupButton();
        QCOMPARE(units->count(), ECMeasurementUnitManager::allAvailableMeasurementUnitEnumsAsNumbers().size());
        QCOMPARE(units->currentData().toInt(), 0);
        // A field being edited is ended and refilled too.
        f.sheet->sizeYTextField()->setFocus();
        // Puts text in the field without a keystroke. The unit change has to replace it with the
        // real height, and the 12 must not become a size.
        f.sheet->sizeYTextField()->setText(QStringLiteral("12"));
        f.choose(units, units->findData(4));
        QCOMPARE(f.document->measurementUnit(), 4);
        // The expected texts come from the sheet's own formatter with the suffix off, as the
        // fields show bare numbers and the unit stands in the label.
        ECNumberFormatter inches = f.sheet->measurementUnitManager()->numberFormatterForMeasurementUnit();
        inches.setFormatsSuffix(false);
        QCOMPARE(f.sheet->sizeXTextField()->text(), inches.format(500.0 / 72));
        QCOMPARE(f.sheet->sizeYTextField()->text(), inches.format(400.0 / 72));
        QVERIFY(f.sheet->sizeXTextField()->text().startsWith(QLocale().toString(6.94, 'f', 2)));
        QCOMPARE(f.sheet->sizeYLabel()->text(), ECMeasurementUnitManager::localizedNameForMeasurementUnit(4));
        QVERIFY(!f.sheet->sizeYTextField()->hasFocus());
        // A unit change alters only how the size is shown; the stored size stays in points and
        // unrounded.
        QCOMPARE(f.container->size(), QSizeF(500, 400));
    }

    void presetMenu()
    {
        Fixture f;
        QComboBox* popUp = f.sheet->sizeSuggestionsPopUpButton();
        QCOMPARE(popUp->itemText(0), localized(QStringLiteral("_EditCanvasSheet_SizeSuggestions")));
        QVERIFY(!popUp->itemData(0).isValid());
        const QVariantList suggestions = ECObjectsContainer::allSizeSuggestionDictionaries();
        // The title takes row 0, so suggestion i sits in row i + 1 throughout this test.
        QCOMPARE(popUp->count(), suggestions.size() + 1);
        auto* model = qobject_cast<QStandardItemModel*>(popUp->model());
        for (int i = 0; i < suggestions.size(); ++i) {
            const QVariantMap suggestion = suggestions.at(i).toMap();
            const QString name = suggestion.value(QStringLiteral("name")).toString();
            if (name == QLatin1String("----")) {
                // Separators stay in the list as disabled rows, which keeps the row numbers in
                // step with the suggestions. Only the item model can tell whether a row is
                // enabled.
                QVERIFY(model && !model->item(i + 1)->isEnabled());
                continue;
            }
            // Names are string-table keys that hold no size; the title adds it once.
            QVERIFY(name.startsWith(QLatin1String("_SizeSuggestion_")));
            QVERIFY2(StringTables::contains(name, QStringLiteral("Localizable")), qPrintable(name));
            // A digit in the translated name would suggest that the size is written there as well
            // and would appear twice in the title. A4 is exempt because its digit belongs to the
            // name.
            QVERIFY(!localized(name).contains(QRegularExpression(QStringLiteral("\\d")))
                    || name.contains(QLatin1String("A4")));
            QCOMPARE(popUp->itemText(i + 1),
                     QStringLiteral("%1 (%2 x %3)")
                         .arg(localized(name))
                         .arg(suggestion.value(QStringLiteral("width")).toInt())
                         .arg(suggestion.value(QStringLiteral("height")).toInt()));
            QCOMPARE(popUp->itemData(i + 1).toMap(), suggestion);
        }
        // The title item changes nothing.
        const ArtboardState before = f.state();
        const double zoomBefore = f.canvas->zoomFactor();
        // choose() emits activated even for the title row, so the sheet does receive the pick and
        // has to leave both the artboard and the zoom alone.
        f.choose(popUp, 0);
        QCOMPARE(f.state(), before);
        QCOMPARE(f.canvas->zoomFactor(), zoomBefore);
    }

    void presetZoomsToFitButNotAbove100Percent_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // 252 x 144 fits the 1000 x 800 canvas with room to spare, so the 100% cap decides the
        // zoom. 1920 x 1080 does not fit, so the zoom has to drop below 1.
        QTest::newRow("small") << 252 << 144;
        QTest::newRow("large") << 1920 << 1080;
    }
    void presetZoomsToFitButNotAbove100Percent()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        Fixture f;
        // Starts above 100% so that neither row can pass with the zoom it began with.
        f.canvas->setZoomFactor(3);
        QComboBox* popUp = f.sheet->sizeSuggestionsPopUpButton();
        int index = -1;
        for (int i = 1; i < popUp->count(); ++i) {
            const QVariantMap suggestion = popUp->itemData(i).toMap();
            if (suggestion.value(QStringLiteral("width")).toInt() == width
                && suggestion.value(QStringLiteral("height")).toInt() == height)
                index = i;
        }
        // Fails here if the menu has no preset of this size, since index is then still -1.
        QVERIFY(index > 0);
        f.choose(popUp, index);
        QCOMPARE(f.container->size(), QSizeF(width, height));
        QCOMPARE(f.sheet->sizeXTextField()->text(), QString::number(width));
        // The menu goes back to its title after a pick, so it acts as a list of commands and does
        // not show a current preset.
        QCOMPARE(popUp->currentIndex(), 0);
        QVERIFY(f.canvas->zoomFactor() <= 1.0);
        if (width < 500)
            QCOMPARE(f.canvas->zoomFactor(), 1.0);
        else
            QVERIFY(f.canvas->zoomFactor() < 1.0);
    }

    void fitToWindow_data()
    {
        QTest::addColumn<QSize>("canvasSize");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QSizeF>("expected"); // empty: beep and no change
        // The fit leaves 100 points of the canvas free in each direction and divides the rest by
        // the zoom: (1000 - 100) / 2 = 450 and (800 - 100) / 2 = 350 at 200%.
        QTest::newRow("fills the canvas") << QSize(1000, 800) << 1.0 << QSizeF(900, 700);
        QTest::newRow("at 200 %") << QSize(1000, 800) << 2.0 << QSizeF(450, 350);
        // 80 - 100 is negative and, in the next row, 100 - 100 is zero; neither leaves a usable
        // side. A default QSizeF is empty, which marks the refusal.
        QTest::newRow("80 points wide") << QSize(80, 800) << 1.0 << QSizeF();
        QTest::newRow("100 points high") << QSize(1000, 100) << 1.0 << QSizeF();
    }
    void fitToWindow()
    {
        QFETCH(QSize, canvasSize);
        QFETCH(double, zoom);
        QFETCH(QSizeF, expected);
        Fixture f;
        // The canvas is resized with the sheet already open, so the button has to use the canvas
        // size at the time of the click.
        f.canvas->setGeometry(QRect(QPoint(0, 0), canvasSize));
        f.canvas->setZoomFactor(zoom);
        // Read back from the canvas, so the sizes below are worked out with the zoom actually in
        // force.
        const double actualZoom = f.canvas->zoomFactor();
        const QSizeF before = f.container->size();
        f.sheet->fitToWindowButton()->click();
        if (expected.isEmpty()) {
            QCOMPARE(f.sheet->refusedInputCount(), 1);
            QCOMPARE(f.container->size(), before);
            return;
        }
        QCOMPARE(f.sheet->refusedInputCount(), 0);
        QCOMPARE(f.container->size(),
                 QSizeF(std::round((canvasSize.width() - 100) / actualZoom),
                        std::round((canvasSize.height() - 100) / actualZoom)));
        QCOMPARE(f.sheet->sizeYTextField()->text(), QString::number(f.container->size().height()));
    }

    void liveEditsWriteThrough()
    {
        Fixture f;
        f.changeEverything();
        // The height is still exactly 400 after the switch to millimetres: refilling the fields
        // does not write a rounded value back.
        QCOMPARE(f.container->size(), QSizeF(700, 400));
        QCOMPARE(f.document->measurementUnit(), 2);
        QCOMPARE(f.container->backgroundColor(), QColor(10, 20, 30, 128));
        QCOMPARE(f.container->rulerGuideColor(), QColor(Qt::magenta));
        // The slider counts in percent and the model in fractions: 20 is stored as 0.2.
        QCOMPARE(f.container->rulerOpacity(), f.sheet->rulerOpacitySlider()->value() / 100.0);
        // Nothing reached the stack while the sheet is open.
        QCOMPARE(f.stack()->count(), 1);
        // Level 1 is the group the sheet holds open. The single step counted above is the title
        // change from the fixture.
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 1);
    }

    // Cancel by button, Escape or the close box: every value back, the stack as it was.
    void cancelRevertsEverything_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("touch");
        for (const char* how : { "button", "escape", "close box" }) {
            QTest::newRow(qPrintable(QStringLiteral("%1, all changed").arg(QLatin1String(how)))) << how << true;
            // The untouched rows cover a Cancel with an empty group, which must not take back the
            // user's earlier step in place of the missing edits.
            QTest::newRow(qPrintable(QStringLiteral("%1, untouched").arg(QLatin1String(how)))) << how << false;
        }
    }
    void cancelRevertsEverything()
    {
        QFETCH(QString, how);
        QFETCH(bool, touch);
        Fixture f;
        const ArtboardState before = f.state();
        const int count = f.stack()->count();
        // The count alone is not enough: QUndoStack keeps undone commands, so a step wrongly taken
        // back would show only in the index.
        const int index = f.stack()->index();
        if (touch) {
            f.changeEverything();
            // Ensures there is something to revert, otherwise the comparison after Cancel would
            // pass without testing it.
            QVERIFY(f.state() != before);
        }
        if (how == QLatin1String("button"))
            f.sheet->cancelButton()->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(f.sheet->sheet(), Qt::Key_Escape);
        else
            f.sheet->sheet()->close();
        // Closing may delete the sheet or merely hide it; the QPointer covers both cases.
        QVERIFY(!f.sheet || !f.sheet->isOpen());
        QCOMPARE(f.state(), before);
        QCOMPARE(f.stack()->count(), count);
        QCOMPARE(f.stack()->index(), index);
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 0);
        // The user's previous step is still there.
        QCOMPARE(f.container->title(), QStringLiteral("Before"));
        QVERIFY(ECUndo::canUndo(f.stack()));
    }

    // The background well opens the colour popover every fill uses, offering this
    // artboard's colours; what is picked there is the background, in the sheet's one step.
    void backgroundWellOpensTheColourPopover()
    {
        Fixture f;
        // The popover is opened with a real mouse click, so the well's window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(f.sheet->backgroundColorWell()->window()));
        f.container->colorsContainer()->colorMatchingOrAdding(0.1f, 0.2f, 0.6f, 1); // a colour of the artboard
        QTest::mouseClick(f.sheet->backgroundColorWell(), Qt::LeftButton);
        // The shared QColorDialog must stay hidden, as this well shows the popover instead.
        QVERIFY(!ColorWell::sharedColorDialog()->isVisible());
        ColorWellPopover* popover = ColorWellPopover::current();
        QVERIFY(popover);
        QCOMPARE(popover->well(), f.sheet->backgroundColorWell());
        QVERIFY(popover->widget() && popover->widget()->isOpen());
        ColorPickerView* picker = popover->widget()->colorPickerView();
        QCOMPARE(picker->colorsContainer(), f.container->colorsContainer());
        QCOMPARE(picker->segmentedControl()->count(), 2);
        // A pick is bracketed: the picker announces the change, the colour is written through the
        // popover's handle, then the picker reports the change and its end.
        picker->colorWillBeginToChange();
        popover->colorHandle()->color()->setR(0.1f, 0.2f, 0.6f, 1, popover->colorHandle());
        picker->colorDidChange();
        picker->colorDidEndToChange();
        // rgb() compares 8-bit channels and leaves alpha out, so the float components need not
        // match bit for bit.
        QCOMPARE(f.container->backgroundColor().rgb(), QColor::fromRgbF(0.1f, 0.2f, 0.6f).rgb());
        // Pressed with the popover still open. OK has to close it and release the active well as
        // well as end the group.
        f.sheet->okButton()->click();
        QVERIFY(!ColorWellPopover::current());
        QVERIFY(!ColorWell::activeWell());
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 0);
        // Two steps: the fixture's title change and the sheet's single group, which also takes in
        // the colour picked in the popover.
        QCOMPARE(f.stack()->count(), 2);
        QCOMPARE(f.stack()->undoText(), ECUndo::textForGroupName(EditCanvasSheet::UndoGroupName));
    }

    void okKeepsAllAsOneUndoStep()
    {
        Fixture f;
        const ArtboardState before = f.state();
        // A colour dialog left open: its changes must not land after the group.
        f.sheet->backgroundColorWell()->activate();
        f.changeEverything();
        const ArtboardState after = f.state();
        f.sheet->okButton()->click();
        QVERIFY(!ColorWell::activeWell());
        QCOMPARE(f.state(), after);
        QCOMPARE(f.stack()->count(), 2);
        QCOMPARE(f.stack()->undoText(), ECUndo::textForGroupName(EditCanvasSheet::UndoGroupName));
        // One undo restores every value, the neighbour's position included, and stops before the
        // title change.
        QVERIFY(ECUndo::undo(f.stack()));
        QCOMPARE(f.state(), before);
        QCOMPARE(f.container->title(), QStringLiteral("Before"));
        QVERIFY(ECUndo::redo(f.stack()));
        QCOMPARE(f.state(), after);
    }

    void parentWindowGoneLeavesNoGroupOpen()
    {
        Fixture f;
        f.sheet->showRulersCheckbox()->click();
        const bool rulers = f.container->showRulers();
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 1);
        // The same order as in the fixture's destructor: the canvas is torn down before its window
        // is deleted. Clearing the pointer keeps that destructor from using the deleted canvas.
        f.canvas->teardown();
        f.canvas = nullptr;
        f.window.reset();
        // The sheet goes with its parent window, without OK or Cancel having been pressed.
        QVERIFY(!f.sheet);
        QCOMPARE(ECUndo::groupingLevel(f.stack()), 0);
        // Unlike Cancel, losing the window keeps the edit. The group is closed as a normal step,
        // so the undo below can still take it back.
        QCOMPARE(f.container->showRulers(), rulers);
        QVERIFY(ECUndo::undo(f.stack()));
        QCOMPARE(f.container->showRulers(), !rulers);
    }
};

// Supplies main() with an application object, which the widgets need. The moc include that follows
// is required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEditCanvasSheet)
#include "tst_editcanvassheet.moc"
