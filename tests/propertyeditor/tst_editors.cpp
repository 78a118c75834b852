// SPDX-License-Identifier: GPL-3.0-or-later
#include "PropertyEditorTestTarget.h"

#include "controls/VibrancyPopUpButton.h"
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"
#include "propertyeditor/BaseTextDescriptionValueEditor.h"
#include "propertyeditor/BoolValueEditor.h"
#include "propertyeditor/ButtonValueEditor.h"
#include "propertyeditor/PopUpValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "propertyeditor/PropertyEditorViewSlider.h"
#include "propertyeditor/PropertyEditorViewTextField.h"
#include "propertyeditor/SliderValueEditor.h"
#include "propertyeditor/StringValueEditor.h"
#include "propertyeditor/TimeValueEditor.h"
#include "support/TextContrast.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace K = ECValueDescriptionKeys;

namespace {

// Builds one editor description. The identifier joins class and key, so "PointValueEditor" and
// "size" give "PointValueEditor.size", which keeps two editors in one view apart as long as they
// differ in either. The fixed entries are inserted after the extras and win over extras of the
// same name.
QVariantMap desc(const QString& editorClass, const QString& key, const QVariantMap& extra = {})
{
    QVariantMap map = extra;
    map.insert(K::PropertyEditorClassName, editorClass);
    map.insert(K::Identifier, editorClass + QLatin1Char('.') + key);
    map.insert(K::Order, 1);
    // Buttons, headlines and fixed labels have no value to edit; for them the entry is left out
    // altogether rather than set to an empty key.
    if (!key.isEmpty())
        map.insert(K::ValueTargetKey, key);
    return map;
}

// A panel as the inspector paints it: its own background behind the editors.
class PanelBackground : public QWidget {
public:
    using QWidget::QWidget;
    // Set by the tests directly, without asking for a repaint; grab() renders the panel anew and
    // picks it up. The contrast checks measure against this same colour.
    QColor background;

protected:
    // The painter is a temporary that ends with the statement, so it is closed before the editors
    // on the panel paint.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), background); }
};

// One editor in a view of the given width over the target.
struct Fixture {
    // The order of these members matters: they are destroyed from the bottom up, so the view goes
    // before the unit manager it was given, and the manager before its document.
    std::unique_ptr<ECDocument> document;
    std::unique_ptr<ECMeasurementUnitManager> manager;
    std::unique_ptr<PropertyEditorView> view;
    RecordingPropertyEditorDelegate delegate;

    // A unit below 0 means no document and no manager, and the view then gets a null manager. The
    // target has to outlive the fixture, which is why the tests declare it first.
    Fixture(QObject* target, const QVariantList& descriptions, int unit = -1, int width = 300)
    {
        if (unit >= 0) {
            document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer());
            manager = std::make_unique<ECMeasurementUnitManager>(document.get());
            manager->setMeasurementUnit(unit);
        }
        view = std::make_unique<PropertyEditorView>(target, descriptions, QStringList(), manager.get());
        // Set only after the view is built, so the recorder sees edits and not the filling in of
        // the first values.
        view->setDelegate(&delegate);
        view->resize(width, 400);
    }
    // value() gives null for an index out of range, so a description that produced no editor shows
    // up as a null pointer here.
    BaseValueEditor* editor(int i = 0) const { return view->valueEditors().value(i); }
    template <class T> T* editorAs(int i = 0) const { return qobject_cast<T*>(editor(i)); }
    // The fields come in the order of the child tree, and the tests count on it: index 0 is the
    // first number of a tuple, such as x or width, and index 1 the second.
    QList<PropertyEditorViewTextField*> fields(int i = 0) const
    {
        return editor(i)->findChildren<PropertyEditorViewTextField*>();
    }
};

// Types over the field's text and ends the edit with Return, as the user commits it.
void retype(QLineEdit* field, const QString& text)
{
    // With everything selected, the first key replaces the old text instead of adding to it.
    field->selectAll();
    // Typing an empty string would send no key at all and leave the old text in place, so
    // Backspace deletes the selection.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Puts one editor at a time over a recording target and follows a value in both directions: from
// the target through unit conversion and formatting into the control, and from typed or clicked
// input through parsing and range checks back into the target. The target counts its writes and
// the delegate lists the changed keys, so the tests also catch a write too many. Most tests need
// only a target, a Fixture built on it and keys sent to the fields; changes made straight on the
// target stand for edits made elsewhere.
class TestValueEditors : public QObject {
    Q_OBJECT

private slots:
    // The rows come in kinds: rounding to two decimals or to whole numbers, the sign of a tiny
    // negative number, and whether the unit manager has a say.
    void formatting_data()
    {
        QTest::addColumn<int>("unit"); // -1: no unit manager
        QTest::addColumn<QString>("usage");
        QTest::addColumn<bool>("onlyInteger");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no manager: two decimals") << -1 << "Position" << false << 3.14159 << "3.14";
        QTest::newRow("no manager: no trailing zeros") << -1 << "Position" << false << 2.0 << "2";
        QTest::newRow("integer only rounds") << -1 << "" << true << 2.6 << "3";
        // Rounding -0.001 leaves a negative zero, which would print as "-0"; the expected text has
        // no sign.
        QTest::newRow("minus zero, integer only") << -1 << "" << true << -0.001 << "0";
        QTest::newRow("minus zero, two decimals") << -1 << "" << false << -0.001 << "0";
        QTest::newRow("leading zero kept") << -1 << "" << false << 0.5 << "0.5";
        // The number is taken to be in display units already, so 25.4 stays 25.4. Formatting does
        // not convert, and the unit is shown apart from the text.
        QTest::newRow("manager formats usages, without suffix") << 2 << "Length" << false << 25.4 << "25.4";
        // Without a usage the editor falls back to its own two decimals even though a manager
        // exists: 1.239 becomes "1.24".
        QTest::newRow("manager ignored without usage") << 2 << "" << false << 1.239 << "1.24";
    }

    // Formats the value, parses the expected text and formats the result again.
    void formatting()
    {
        QFETCH(int, unit);
        QFETCH(QString, usage);
        QFETCH(bool, onlyInteger);
        QFETCH(double, value);
        QFETCH(QString, expected);
        PropertyEditorTestTarget target;
        Fixture f(&target, { desc("NumberValueEditor", "number") }, unit);
        QCOMPARE(f.editor()->formatNumberForDisplay(value, usage, onlyInteger), expected);
        // What is shown parses back to the shown number.
        const std::optional<double> parsed = f.editor()->interpretNumberFromDisplay(expected, usage, onlyInteger);
        QVERIFY(parsed.has_value());
        // Compares texts and not numbers, because rounding loses digits: 3.14159 is shown as
        // "3.14", and that can only parse back to 3.14.
        QCOMPARE(f.editor()->formatNumberForDisplay(*parsed, usage, onlyInteger), expected);
    }

    void parsing_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected"); // invalid: refused
        QTest::newRow("number") << -1 << ""
                                << "12" << QVariant(12.0);
        // Text is taken whole or not at all; reading just the leading 12 would turn a typing slip
        // into a value.
        QTest::newRow("trailing letter") << -1 << ""
                                         << "12a" << QVariant();
        // An empty text is no number at this level. The slider editor gives it a meaning of its
        // own, tested further down.
        QTest::newRow("empty") << -1 << ""
                               << "" << QVariant();
        // The unit may be typed along, but it is only stripped: the result is 12 in display units,
        // not yet converted to canvas units.
        QTest::newRow("unit suffix typed along") << 2 << "Position"
                                                 << "12 mm" << QVariant(12.0);
        QTest::newRow("negative") << -1 << ""
                                  << "-3.5" << QVariant(-3.5);
    }

    void parsing()
    {
        QFETCH(int, unit);
        QFETCH(QString, usage);
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        PropertyEditorTestTarget target;
        Fixture f(&target, { desc("NumberValueEditor", "number") }, unit);
        const std::optional<double> parsed = f.editor()->interpretNumberFromDisplay(text, usage, false);
        // An invalid variant in the table stands for a refusal, so having a result and having an
        // expectation must coincide.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(*parsed, expected.toDouble());
    }

    // The canvas counts 72 units to the inch. Unit 2 is millimetres and unit 4 inches in these
    // tables, so 72 on the canvas is 25.4 or 1 on display.
    void conversion_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QPointF>("canvas");
        QTest::addColumn<QPointF>("display");
        // Both numbers are converted: 72 / 72 * 25.4 = 25.4 and 144 / 72 * 25.4 = 50.8.
        QTest::newRow("position in mm") << 2 << "Position" << QPointF(72, 144) << QPointF(25.4, 50.8);
        QTest::newRow("scale in mm") << 2 << "Scale" << QPointF(72, 36) << QPointF(25.4, 12.7);
        // A length is a single number, so only the first entry changes, 144 to 50.8, and the 7
        // beside it has to come through untouched.
        QTest::newRow("length in mm converts one number") << 2 << "Length" << QPointF(144, 7) << QPointF(50.8, 7);
        QTest::newRow("length in inches") << 4 << "Length" << QPointF(36, 0) << QPointF(0.5, 0);
        // A usage the conversion does not know leaves the numbers alone, even with a manager
        // present.
        QTest::newRow("unknown usage unchanged") << 2 << "Angle" << QPointF(72, 72) << QPointF(72, 72);
        QTest::newRow("no usage unchanged") << 2 << "" << QPointF(72, 72) << QPointF(72, 72);
        QTest::newRow("no manager unchanged") << -1 << "Position" << QPointF(72, 72) << QPointF(72, 72);
    }

    // Converts to display units and back within the same array, so the second half also proves
    // that the two conversions undo each other.
    void conversion()
    {
        QFETCH(int, unit);
        QFETCH(QString, usage);
        QFETCH(QPointF, canvas);
        QFETCH(QPointF, display);
        PropertyEditorTestTarget target;
        Fixture f(&target, { desc("NumberValueEditor", "number") }, unit);
        // The conversion works in place on two numbers, so the array needs both places even for a
        // usage that converts only one.
        double values[2] = { canvas.x(), canvas.y() };
        f.editor()->convertUnitsToDisplayMeasurementUnits(values, usage);
        QVERIFY(qAbs(values[0] - display.x()) < 1e-9 && qAbs(values[1] - display.y()) < 1e-9);
        f.editor()->convertUnitsFromDisplayMeasurementUnits(values, usage);
        QVERIFY(qAbs(values[0] - canvas.x()) < 1e-9 && qAbs(values[1] - canvas.y()) < 1e-9);
        // The unit's name depends only on having a manager and a usage. The "Angle" row therefore
        // expects a name although its numbers are not converted.
        QCOMPARE(f.editor()->abbreviatedMeasurementUnitForUsageIdentifier(usage).isEmpty(),
                 unit < 0 || usage.isEmpty());
    }

    // Each row gives the start value, the text it shows, what is typed, and then the value and
    // text that must result.
    void slider_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<bool>("round");
        QTest::addColumn<double>("initial");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("written");
        QTest::addColumn<QString>("shownAfterEditing");
        // With a maximum of 1 the field works in percent: 0.25 is shown as 25, and a typed 50 is
        // written as 0.5.
        QTest::newRow("range 0..1 shows a percentage") << 0.0 << 1.0 << false << 0.25 << "25"
                                                       << "50" << 0.5 << "50";
        // Typing 2.6 writes 3, not 2.6 with a rounded display.
        QTest::newRow("round value writes whole numbers") << 0.0 << 10.0 << true << 2.0 << "2"
                                                          << "2.6" << 3.0 << "3";
        // The empty field counts as 0, which lies below the minimum of 0.2, so 0.2 is written and
        // shown as 20.
        QTest::newRow("empty field means 0, clamped to the range") << 0.2 << 1.0 << false << 0.6 << "60"
                                                                   << "" << 0.2 << "20";
        QTest::newRow("beyond the range is clamped") << 0.0 << 360.0 << false << 90.0 << "90"
                                                     << "400" << 360.0 << "360";
        // Junk is not clamped or read as 0: the value stays at 90, and the field returns to it.
        QTest::newRow("refused text writes nothing") << 0.0 << 360.0 << false << 90.0 << "90"
                                                     << "9x" << 90.0 << "90";
    }

    // Commits a typed text and then checks the target, the field and the knob, which have to agree
    // on the value.
    void slider()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(bool, round);
        QFETCH(double, initial);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(double, written);
        QFETCH(QString, shownAfterEditing);
        PropertyEditorTestTarget target;
        target.setNumber(initial);
        Fixture f(&target,
                  { desc("SliderValueEditor", "number",
                         { { K::MinValue, minimum }, { K::MaxValue, maximum }, { K::RoundValue, round } }) });
        auto* editor = f.editorAs<SliderValueEditor>();
        QVERIFY(editor);
        QCOMPARE(editor->sliderValueTextField()->text(), shown);
        QSignalSpy refused(editor, &BaseValueEditor::inputRefused);
        retype(editor->sliderValueTextField(), typed);
        QVERIFY(qAbs(target.number() - written) < 1e-5);
        // The letter x marks the one row with junk, so a refusal is expected there and nowhere
        // else; clamping is not a refusal.
        QCOMPARE(refused.isEmpty(), !typed.contains(QLatin1Char('x')));
        // Ends the edit a second time with nothing retyped. The shown text must hold and not be
        // scaled or clamped once more.
        emit editor->sliderValueTextField()->editingFinished();
        QCOMPARE(editor->sliderValueTextField()->text(), shownAfterEditing);
        QVERIFY(qAbs(editor->slider()->floatValue() - written) < 1e-5);
    }

    // Changes the value from the target's side and then from the knob's, and expects the field to
    // follow both.
    void sliderFollowsTargetAndDragging()
    {
        PropertyEditorTestTarget target;
        Fixture f(&target, { desc("SliderValueEditor", "number", { { K::MinValue, 0.0 }, { K::MaxValue, 100.0 } }) });
        auto* editor = f.editorAs<SliderValueEditor>();
        target.setNumber(40);
        QCOMPARE(editor->sliderValueTextField()->text(), QStringLiteral("40"));
        // The slider counts in whole steps, so its position is set as a fraction of its maximum: a
        // quarter of the way in 0 to 100 is 25, give or take the division.
        editor->slider()->setValue(editor->slider()->maximum() / 4); // the knob, as a drag moves it
        QVERIFY(qAbs(target.number() - 25) < 1e-4);
        QCOMPARE(editor->sliderValueTextField()->text(), QStringLiteral("25"));
        // One entry only: the drag is reported once, while the change made on the target before it
        // is not an edit and is not reported.
        QCOMPARE(f.delegate.changedKeys, QStringList { "number" });
        QCOMPARE(f.view->valueEditors().first()->controlForKeyViewChain(), editor->sliderValueTextField());
    }

    // Edits one coordinate in millimetres and checks that another target is moved along by the
    // difference rather than set to the same place.
    void pointInMillimetres()
    {
        PropertyEditorTestTarget target;
        target.setPosition(QPointF(72, 0));
        PropertyEditorTestTarget other;
        other.setPosition(QPointF(10, 10));
        Fixture f(&target, { desc("PointValueEditor", "position", { { K::UsageIdentifier, "Position" } }) }, 2);
        // In delta mode an additional target receives the change of the edited value added to its
        // own.
        f.view->setAdditionalValueTargets(
            { &other },
            { QVariantList { QVariantMap { { K::ValueTargetKey, "position" },
                                           { K::UsesDeltaValuesForAdditionalValueTargets, true } } } });
        const auto fields = f.fields();
        QCOMPARE(fields.at(0)->text(), QStringLiteral("25.4"));
        QCOMPARE(fields.at(1)->text(), QStringLiteral("0"));
        QCOMPARE(fields.at(0)->abbreviatedUnit(), QStringLiteral("mm"));
        // 25.4 mm is 72 canvas units, so y goes from 0 to 72. The other target adds that 72 to its
        // 10 and reaches 82, while its x stays at 10 because the edited x did not change.
        retype(fields.at(1), QStringLiteral("25.4"));
        QVERIFY(qAbs(target.position().x() - 72) < 1e-3 && qAbs(target.position().y() - 72) < 1e-3);
        // The other target moves by the canvas difference from its own place.
        QVERIFY(qAbs(other.position().x() - 10) < 1e-3 && qAbs(other.position().y() - 82) < 1e-3);
    }

    // The point editor also serves a size, with width and height in place of x and y. 50.8 mm
    // becomes 144 canvas units, and the height has to survive its trip through display units
    // unchanged.
    void sizeEditedAsPoint()
    {
        PropertyEditorTestTarget target;
        target.setSize(QSizeF(72, 36));
        Fixture f(&target, { desc("PointValueEditor", "size", { { K::UsageIdentifier, "Scale" } }) }, 2);
        QCOMPARE(f.fields().at(1)->text(), QStringLiteral("12.7"));
        retype(f.fields().at(0), QStringLiteral("50.8"));
        QVERIFY(qAbs(target.size().width() - 144) < 1e-3);
        QVERIFY(qAbs(target.size().height() - 36) < 1e-3);
    }

    // Keystrokes write nothing: the typed number is written once, when Return or leaving the
    // field ends the edit, so "12" never passes through 1. Junk is refused as a whole.
    void numberWritesOnCommit()
    {
        PropertyEditorTestTarget target;
        target.setNumber(5);
        // A usage and a manager are both given on purpose: the plain number editor must still
        // neither convert the number nor show a unit, as the last check confirms.
        Fixture f(&target, { desc("NumberValueEditor", "number", { { K::UsageIdentifier, "Length" } }) }, 2);
        PropertyEditorViewTextField* field = f.fields().at(0);
        QSignalSpy refused(f.editor(), &BaseValueEditor::inputRefused);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(target.number(), 5.0);
        // The one write counted so far is the setNumber() call above; the two keystrokes added
        // none.
        QCOMPARE(target.writes.value("number"), 1); // set up only
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(target.number(), 12.0);
        QCOMPARE(target.writes.value("number"), 2);
        // Return again, nothing retyped: nothing to write.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(target.writes.value("number"), 2);
        // The caret is still behind "12" after Return, so the letter is added to the text instead
        // of replacing it.
        QTest::keyClicks(field, QStringLiteral("a"));
        QCOMPARE(field->text(), QStringLiteral("12a")); // the text stays as typed until the end
        // The keypad's Enter has to end the edit just as Return does.
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(target.number(), 12.0);
        QCOMPARE(target.writes.value("number"), 2);
        QCOMPARE(field->text(), QStringLiteral("12")); // and then shows the value kept
        // Leaving the field ends an edit too.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("7"));
        QCOMPARE(target.number(), 12.0);
        // Raises the signal a line edit sends when it loses the focus, without needing a second
        // widget or an active window.
        emit field->editingFinished();
        QCOMPARE(target.number(), 7.0);
        // No unit conversion: the number is the target's own.
        QCOMPARE(f.fields().at(0)->abbreviatedUnit(), QString());
    }

    // Positions and sizes the document cannot draw are refused like junk, and the field
    // shows the value kept.
    void outOfRangeRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("written");
        // There is no unit manager in this test, so the typed numbers are the target's own units
        // and the limits apply to them directly.
        QTest::newRow("long position") << "position"
                                       << "Position"
                                       << "1234567890123456789012345" << false;
        QTest::newRow("position far left") << "position"
                                           << "Position"
                                           << "-2000000" << false;
        // The limit itself is still accepted, one million to the unit; the row above, at twice
        // that to the left, is refused.
        QTest::newRow("position at the limit") << "position"
                                               << "Position"
                                               << "1000000" << true;
        QTest::newRow("huge size") << "size"
                                   << "Scale"
                                   << "1e24" << false;
        // Well within the limit in amount, so it is refused for its sign alone: a width cannot be
        // negative.
        QTest::newRow("negative size") << "size"
                                       << "Scale"
                                       << "-5" << false;
        QTest::newRow("plain size") << "size"
                                    << "Scale"
                                    << "250" << true;
    }
    // One body serves position and size by reading the property through its name, and compares it
    // with the value held before the edit.
    void outOfRangeRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, usage);
        QFETCH(QString, typed);
        QFETCH(bool, written);
        PropertyEditorTestTarget target;
        target.setPosition(QPointF(10, 20));
        target.setSize(QSizeF(30, 40));
        Fixture f(&target, { desc("PointValueEditor", key, { { K::UsageIdentifier, usage } }) });
        QSignalSpy refused(f.editor(), &BaseValueEditor::inputRefused);
        const QVariant before = target.property(key.toLatin1().constData());
        const QString shownBefore = f.fields().at(0)->text();
        retype(f.fields().at(0), typed);
        // Each row ends in one of two ways, a value written or a refusal signalled, never both and
        // never neither.
        QCOMPARE(refused.isEmpty(), written);
        if (written) {
            QVERIFY(target.property(key.toLatin1().constData()) != before);
        } else {
            QCOMPARE(target.property(key.toLatin1().constData()), before);
            // A refused text must not stay in the field, or the panel would show a number the
            // object does not have.
            QCOMPARE(f.fields().at(0)->text(), shownBefore);
        }
    }

    // The parts are minutes, seconds and a fraction, separated by colons.
    void time_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("written"); // -1: nothing
        // 1 * 60 + 30 + 0.5 = 90.5 seconds.
        QTest::newRow("minutes, seconds, milliseconds") << "01:30:500" << 90.5;
        // The last part is read as decimals and not as a count of milliseconds: 5 means 0.5, so
        // the result is 2.5 and not 2.005.
        QTest::newRow("short fraction") << "00:02:5" << 2.5;
        // 75 seconds are not carried over into 1 minute 15; the whole text is refused.
        QTest::newRow("seconds beyond 59 refused") << "00:75:000" << -1.0;
        QTest::newRow("not a time") << "1.5" << -1.0;
    }

    void time()
    {
        QFETCH(QString, typed);
        QFETCH(double, written);
        PropertyEditorTestTarget target;
        target.setNumber(3.25);
        Fixture f(&target, { desc("TimeValueEditor", "number") });
        QLineEdit* field = f.fields().at(0);
        // 3.25 seconds are shown with all places filled: two digits each for minutes and seconds
        // and three for the fraction.
        QCOMPARE(field->text(), QStringLiteral("00:03:250"));
        retype(field, typed);
        // A negative number in the table cannot be a written time, so it marks the rows where the
        // old value has to stay.
        if (written < 0)
            QCOMPARE(target.number(), 3.25);
        else
            QVERIFY(qAbs(target.number() - written) < 1e-4);
        QCOMPARE(TimeValueEditor::formatTime(90.5), QStringLiteral("01:30:500"));
    }

    // Each row holds a start value, a value set behind the editor's back, and the first number
    // typed after that. The expected value mixes the typed number with the rest of the second
    // value.
    void tupleEditorsFollowTheTarget_data()
    {
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<QVariant>("changedElsewhere");
        QTest::addColumn<QString>("typedIntoFirst");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("rect") << "RectValueEditor"
                              << "rect" << QVariant(QRectF(1, 2, 3, 4)) << QVariant(QRectF(10, 20, 30, 40)) << "11"
                              << QVariant(QRectF(11, 20, 30, 40));
        // Typing 7 over (4, 5, 6) gives (7, 5, 6). An editor that still held the start value would
        // write (7, 2, 3).
        QTest::newRow("vector") << "VectorValueEditor"
                                << "vector" << QVariant::fromValue(KTVectorValue { 1, 2, 3 })
                                << QVariant::fromValue(KTVectorValue { 4, 5, 6 }) << "7"
                                << QVariant::fromValue(KTVectorValue { 7, 5, 6 });
        // The numbers are written as typed: (0.5, 1, 0) is longer than 1 and is not scaled back to
        // unit length.
        QTest::newRow("normal") << "NormalValueEditor"
                                << "normal" << QVariant::fromValue(KTNormalValue { 0, 0, 1 })
                                << QVariant::fromValue(KTNormalValue { 0, 1, 0 }) << "0.5"
                                << QVariant::fromValue(KTNormalValue { 0.5f, 1, 0 });
    }

    void tupleEditorsFollowTheTarget()
    {
        QFETCH(QString, editorClass);
        QFETCH(QString, key);
        QFETCH(QVariant, initial);
        QFETCH(QVariant, changedElsewhere);
        QFETCH(QString, typedIntoFirst);
        QFETCH(QVariant, expected);
        PropertyEditorTestTarget target;
        target.setProperty(key.toLatin1().constData(), initial);
        Fixture f(&target, { desc(editorClass, key) });
        // The normal starts at (0, 0, 1), so its first field shows 0 where the other two kinds
        // show 1.
        QCOMPARE(f.fields().at(0)->text(),
                 editorClass == QLatin1String("NormalValueEditor") ? QStringLiteral("0") : QStringLiteral("1"));
        // A change made elsewhere (the canvas) shows, so the next edit cannot write stale
        // numbers back.
        target.setProperty(key.toLatin1().constData(), changedElsewhere);
        retype(f.fields().at(0), typedIntoFirst);
        QCOMPARE(target.property(key.toLatin1().constData()), expected);

        // An unparsable field refuses the edit and writes nothing.
        QSignalSpy refused(f.editor(), &BaseValueEditor::inputRefused);
        // Counted after the successful edit, so the comparison below covers only the refused one.
        // Equal values alone would not rule out a needless write.
        const int writes = target.writes.value(key);
        retype(f.fields().at(1), QStringLiteral("abc"));
        QVERIFY(!refused.isEmpty());
        QCOMPARE(target.writes.value(key), writes);
        QCOMPARE(target.property(key.toLatin1().constData()), expected);
    }

    // A menu item can stand for its index, its tag or a represented object. The rows go through
    // these three ways in both directions, from value to shown item and from chosen item to
    // written value.
    void popUp_data()
    {
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("shownAfter");

        const QStringList abc { "A", "B", "C" };
        QTest::newRow("no tags, no objects: the index") << QVariantMap { { K::PopUpMenuTitles, abc } } << "choice"
                                                        << QVariant(0) << 0 << 2 << QVariant(2) << 1 << 2;
        // The value 30 is the third tag and selects index 2; choosing index 1 writes its tag, 20.
        QTest::newRow("tags") << QVariantMap { { K::PopUpMenuTitles, abc },
                                               { K::PopUpMenuTags, QVariantList { 10, 20, 30 } } }
                              << "choice" << QVariant(30) << 2 << 1 << QVariant(20) << 1 << 1;
        // The separator takes up an index and a place in the tag list. Skipping it in only one of
        // them would pair "D" with the wrong tag.
        QTest::newRow("separator keeps later items aligned")
            << QVariantMap { { K::PopUpMenuTitles, QStringList { "A", "B", "---", "D" } },
                             { K::PopUpMenuTags, QVariantList { 1, 2, 0, 4 } } }
            << "choice" << QVariant(4) << 3 << 1 << QVariant(2) << 1 << 1;
        QTest::newRow("re-choosing the current item writes nothing")
            << QVariantMap { { K::PopUpMenuTitles, abc }, { K::PopUpMenuTags, QVariantList { 10, 20, 30 } } }
            << "choice" << QVariant(20) << 1 << 1 << QVariant(20) << 0 << 1;
        // No tag is 99, so the menu keeps showing its first item. Choosing that item still writes
        // 10, because what counts is the target's value and not whether the index changed.
        QTest::newRow("value matching nothing leaves the selection")
            << QVariantMap { { K::PopUpMenuTitles, abc }, { K::PopUpMenuTags, QVariantList { 10, 20, 30 } } }
            << "choice" << QVariant(99) << 0 << 0 << QVariant(10) << 1 << 0;
        const QVariantMap objects { { K::PopUpMenuTitles, abc },
                                    { K::PopUpMenuRepresentedObjects, QVariantList { "x", QVariant(), "z" } } };
        QTest::newRow("represented object by value")
            << objects << "choiceObject" << QVariant("z") << 2 << 0 << QVariant("x") << 1 << 0;
        // An item without an object clears the value. The target holds text here, so a cleared
        // value reads back as an empty string.
        QTest::newRow("null represented object writes nil")
            << objects << "choiceObject" << QVariant("x") << 0 << 1 << QVariant(QString()) << 1 << 1;
        QTest::newRow("nil value selects the null item")
            << objects << "choiceObject" << QVariant(QString()) << 1 << 2 << QVariant("z") << 1 << 2;
    }

    // Checks the shown item, then chooses one and compares the value, the number of writes and the
    // item shown afterwards.
    void popUp()
    {
        QFETCH(QVariantMap, extra);
        QFETCH(QString, key);
        QFETCH(QVariant, initial);
        QFETCH(int, shownIndex);
        QFETCH(int, chosen);
        QFETCH(QVariant, expected);
        QFETCH(int, writes);
        QFETCH(int, shownAfter);
        PropertyEditorTestTarget target;
        target.setProperty(key.toLatin1().constData(), initial);
        // Setting the start value was a write too; clearing the record leaves only those made by
        // the editor.
        target.writes.clear();
        Fixture f(&target, { desc("PopUpValueEditor", key, extra) });
        auto* editor = f.editorAs<PopUpValueEditor>();
        VibrancyPopUpButton* popUp = editor->popUpButton();
        QCOMPARE(popUp->count(), extra.value(K::PopUpMenuTitles).toStringList().size());
        QCOMPARE(popUp->currentIndex(), shownIndex);
        // A combo box sends activated() only for a choice made by the user, so changing the index
        // from code has to be followed by the signal, in the order a real choice would have.
        popUp->setCurrentIndex(chosen);
        emit popUp->activated(chosen);
        QCOMPARE(target.writes.value(key), writes);
        QCOMPARE(target.property(key.toLatin1().constData()), expected);
        QCOMPARE(popUp->currentIndex(), shownAfter);
        // The delegate hears of each write once, and of nothing when the current item is chosen
        // again.
        QCOMPARE(f.delegate.changedKeys.size(), writes);
    }

    // Mixes valid images, a string and an empty entry in the icon list, with a separator among the
    // titles, to show that a bad icon costs only the icon and shifts nothing.
    void popUpSeparatorAndIcons()
    {
        PropertyEditorTestTarget target;
        QImage big(40, 20, QImage::Format_ARGB32);
        big.fill(Qt::red);
        Fixture f(&target,
                  { desc("PopUpValueEditor", "choice",
                         { { K::PopUpMenuTitles, QStringList { "A", "B", "---", "D" } },
                           { K::PopUpMenuIconImages,
                             QVariantList { big, QStringLiteral("not an image"), QVariant(), big } } }) });
        VibrancyPopUpButton* popUp = f.editorAs<PopUpValueEditor>()->popUpButton();
        // Qt's combo box marks a separator by this accessible description, so this tells a real
        // separator from an item titled "---".
        QCOMPARE(popUp->itemData(2, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
        QCOMPARE(popUp->itemText(3), QStringLiteral("D"));
        // Without a tag list the tag is the item's index, and the separator at index 2 is counted,
        // so "D" gets 3.
        QCOMPARE(popUp->itemData(3, PopUpValueEditor::TagRole).toInt(), 3);
        QVERIFY(popUp->itemIcon(1).isNull());
        const QSize iconSize = popUp->itemIcon(0).availableSizes().value(0);
        // The 40 by 20 image is scaled down with its proportions kept: 14 wide gives 7 high.
        QCOMPARE(iconSize, QSize(14, 7));
    }

    // Gives two objects the same name, so that only a comparison of pointers can tell which item
    // is the current one.
    void popUpObjectsMatchByIdentity()
    {
        PropertyEditorTestTarget target;
        PropertyEditorTestTarget first;
        PropertyEditorTestTarget second;
        first.setObjectName(QStringLiteral("same"));
        second.setObjectName(QStringLiteral("same"));
        target.setChoicePointer(&second);
        Fixture f(&target,
                  { desc("PopUpValueEditor", "choicePointer",
                         { { K::PopUpMenuTitles, QStringList { "first", "second" } },
                           { K::PopUpMenuRepresentedObjects,
                             QVariantList { QVariant::fromValue(static_cast<QObject*>(&first)),
                                            QVariant::fromValue(static_cast<QObject*>(&second)) } } }) });
        VibrancyPopUpButton* popUp = f.editorAs<PopUpValueEditor>()->popUpButton();
        QCOMPARE(popUp->currentIndex(), 1);
        popUp->setCurrentIndex(0);
        emit popUp->activated(0);
        QCOMPARE(target.choicePointer(), &first);
    }

    // An item with an action dictionary runs a command instead of being a value: choosing it calls
    // the target and leaves the property alone.
    void popUpCommandItem()
    {
        PropertyEditorTestTarget target;
        target.setChoice(1);
        target.writes.clear();
        // The action is written with a trailing colon, while the target records the bare name
        // "runCommand"; the object entry arrives as its argument.
        const QVariantMap command { { K::PopUpActionAction, "runCommand:" },
                                    { K::PopUpActionTarget, QVariant::fromValue(static_cast<QObject*>(&target)) },
                                    { K::PopUpActionObject, "argument" } };
        Fixture f(&target,
                  { desc("PopUpValueEditor", "choice",
                         { { K::PopUpMenuTitles, QStringList { "A", "B", "Edit…" } },
                           { K::PopUpMenuActionDictionaries, QVariantList { QVariant(), QVariant(), command } } }) });
        VibrancyPopUpButton* popUp = f.editorAs<PopUpValueEditor>()->popUpButton();
        popUp->setCurrentIndex(2);
        emit popUp->activated(2);
        QCOMPARE(target.commands, QStringList { "runCommand" });
        QCOMPARE(target.commandArguments, QVariantList { "argument" });
        QCOMPARE(target.writes.value("choice"), 0);
        // The menu has to go back to the item for the current value. Left on the command, it would
        // show a value the target does not have.
        QCOMPARE(popUp->currentIndex(), 1);
    }

    // A difference makes no sense for a check box, so delta mode has to pass on the new state as
    // it is. The third row shows that plain mode gives the same result.
    void boolForwardsTheNewValue_data()
    {
        QTest::addColumn<bool>("initial");
        QTest::addColumn<bool>("other");
        QTest::addColumn<bool>("deltaMode");
        QTest::newRow("unchecking turns others off, delta mode") << true << true << true;
        QTest::newRow("checking turns others on, delta mode") << false << false << true;
        QTest::newRow("unchecking, plain") << true << true << false;
    }

    void boolForwardsTheNewValue()
    {
        QFETCH(bool, initial);
        QFETCH(bool, other);
        QFETCH(bool, deltaMode);
        PropertyEditorTestTarget target;
        target.setFlag(initial);
        PropertyEditorTestTarget additional;
        additional.setFlag(other);
        Fixture f(&target, { desc("BoolValueEditor", "flag") });
        f.view->setAdditionalValueTargets(
            { &additional },
            { QVariantList { QVariantMap { { K::ValueTargetKey, "flag" },
                                           { K::UsesDeltaValuesForAdditionalValueTargets, deltaMode } } } });
        QCheckBox* box = f.editorAs<BoolValueEditor>()->checkBoxButton();
        QCOMPARE(box->isChecked(), initial);
        // A real click, which toggles the box and sends its signals, unlike setting the state from
        // code.
        box->click();
        QCOMPARE(target.flag(), !initial);
        QCOMPARE(additional.flag(), !initial);
        // One entry although two targets changed: the edit is reported once, not once per target.
        QCOMPARE(f.delegate.changedKeys, QStringList { "flag" });
    }

    // A check box on a panel shows its box in both looks: in the dark one, the box's edge
    // was drawn in the panel's own colour and "Locked" had nothing beside it to click.
    void boolBoxStandsOffThePanel_data()
    {
        QTest::addColumn<int>("tint");
        QTest::addColumn<bool>("checked");
        QTest::newRow("light") << int(ECAppearanceHelper::GeneralTintLight) << false;
        QTest::newRow("dark") << int(ECAppearanceHelper::GeneralTintDark) << false;
        QTest::newRow("dark, checked") << int(ECAppearanceHelper::GeneralTintDark) << true;
    }
    void boolBoxStandsOffThePanel()
    {
        QFETCH(int, tint);
        QFETCH(bool, checked);
        ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
        // A look that follows the platform has no tint of its own to remember, so 0 is noted for
        // it.
        const int previousTint = look->followsPlatformAppearance() ? 0 : look->generalTint();
        // The guard also runs when a failed check returns early, so the tint chosen here does not
        // leak into later tests.
        const auto restore = qScopeGuard([look, previousTint] { look->setGeneralTint(previousTint); });
        PropertyEditorTestTarget target;
        target.setFlag(checked);
        PanelBackground panel;
        panel.resize(300, 100);
        Fixture f(&target, { desc("BoolValueEditor", "flag") });
        // The fixture still owns the view. It is declared after the panel and goes first, and a
        // deleted child leaves its parent's list, so the panel does not delete the view again.
        f.view->setParent(&panel);
        f.view->setGeometry(panel.rect());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The look changes while the panel is on screen, as from Preferences.
        look->setGeneralTint(tint);
        // The helper does not reach into this bare panel, so palette and background are handed
        // over here, after the tint that they are read from.
        panel.setPalette(look->appearanceForGeneralTint());
        panel.background = look->opaqueBackgroundColorForControls(true);
        QCheckBox* box = f.editorAs<BoolValueEditor>()->checkBoxButton();
        QCOMPARE(box->isChecked(), checked);
        QStyleOptionButton option;
        option.initFrom(box);
        // The style reports the box in the check box's own coordinates, while the image is of the
        // whole panel, so the rectangle is moved over.
        const QRect indicator = box->style()
                                    ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                    .translated(box->mapTo(&panel, QPoint(0, 0)));
        // Grabs the panel and not the check box, so the box is judged against the background it is
        // really seen on.
        const double best = strongestContrast(panel.grab().toImage(), QRectF(indicator), panel.background);
        QVERIFY2(best >= 3.0, qPrintable(QString("box contrast %1 on %2").arg(best).arg(panel.background.name())));
    }

    // Labels built in one look and shown on after the user picks the other in Preferences
    // keep their contrast: they used to keep the first look's text colour (white on white).
    void labelsFollowALookChange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("dark to light") << int(ECAppearanceHelper::GeneralTintDark)
                                       << int(ECAppearanceHelper::GeneralTintLight);
        QTest::newRow("light to dark") << int(ECAppearanceHelper::GeneralTintLight)
                                       << int(ECAppearanceHelper::GeneralTintDark);
    }
    // Builds the labels under one tint, switches to the other while they are on screen, and then
    // measures the text against the new background.
    void labelsFollowALookChange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
        const int previousTint = look->followsPlatformAppearance() ? 0 : look->generalTint();
        const auto restore = qScopeGuard([look, previousTint] { look->setGeneralTint(previousTint); });
        // Has to come before the fixture, so that the labels take on the first look when they are
        // built.
        look->setGeneralTint(from);
        PropertyEditorTestTarget target;
        PanelBackground panel;
        panel.setPalette(look->appearanceForGeneralTint());
        panel.background = look->opaqueBackgroundColorForControls(true);
        panel.resize(300, 100);
        // Two kinds of label are covered, the description in front of a check box and a
        // free-standing help text, which has no key.
        Fixture f(&target,
                  { desc("BoolValueEditor", "flag", { { K::TextDescription, QStringLiteral("Locked") } }),
                    desc("HelpLabelValueEditor", QString(),
                         { { K::TextDescription, QStringLiteral("Hidden objects are not exported.") } }) });
        f.view->setParent(&panel);
        f.view->setGeometry(panel.rect());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        look->setGeneralTint(to);
        panel.setPalette(look->appearanceForGeneralTint());
        panel.background = look->opaqueBackgroundColorForControls(true);
        const QImage image = panel.grab().toImage();
        QList<QLabel*> labels;
        for (BaseValueEditor* editor : f.view->valueEditors())
            labels << editor->findChildren<QLabel*>();
        // Without this check the loop below would pass when no label was found.
        QVERIFY(labels.size() >= 2);
        for (QLabel* label : labels) {
            // An empty label has no ink, so a contrast measured on it would say nothing.
            if (label->text().isEmpty())
                continue;
            const QRect area = label->rect().translated(label->mapTo(&panel, QPoint(0, 0)));
            const double best = strongestContrast(image, QRectF(area), panel.background);
            QVERIFY2(
                best >= 3.0,
                qPrintable(
                    QString("\"%1\": contrast %2 on %3").arg(label->text()).arg(best).arg(panel.background.name())));
        }
    }

    // Unlike the number editors, the string editor writes with every key and needs no Return.
    void stringWritesEachKeystrokeAndFollowsTarget()
    {
        PropertyEditorTestTarget target;
        target.setName(QStringLiteral("ab"));
        Fixture f(&target, { desc("StringValueEditor", "name") });
        QLineEdit* field = f.fields().at(0);
        QCOMPARE(field->text(), QStringLiteral("ab"));
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("cd"));
        QCOMPARE(target.name(), QStringLiteral("abcd"));
        // Two keys, two reports.
        QCOMPARE(f.delegate.changedKeys.size(), 2);
        target.setName(QStringLiteral("elsewhere"));
        QCOMPARE(field->text(), QStringLiteral("elsewhere"));
    }

    void stringEditorOnDottedKeyShowsAndWritesTheValue()
    {
        // Objects describe values of owned objects by a dotted key ("textContainer.text").
        PropertyEditorTestTarget target;
        // Owned by the test and not by the target; the dotted key leads the editor through the
        // target to this object.
        PropertyEditorTestTarget child;
        child.setName(QStringLiteral("SUMMIT"));
        target.setChild(&child);
        Fixture f(&target, { desc("StringValueEditor", "child.name") });
        QLineEdit* field = f.fields().at(0);
        QCOMPARE(field->text(), QStringLiteral("SUMMIT"));
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("S"));
        QCOMPARE(child.name(), QStringLiteral("SUMMITS"));
        QCOMPARE(field->text(), QStringLiteral("SUMMITS"));
        // The editor has to watch the last object on the path: only the child changes here, not
        // the target.
        child.setName(QStringLiteral("PEAK"));
        QCOMPARE(field->text(), QStringLiteral("PEAK"));
    }

    // The same dotted key in the editor for several lines of text. Here Return is part of the text
    // and adds a line instead of ending the edit.
    void textEditorWritesByKeyPath()
    {
        PropertyEditorTestTarget target;
        PropertyEditorTestTarget child;
        child.setName(QStringLiteral("line one"));
        target.setChild(&child);
        Fixture f(&target, { desc("TextValueEditor", "child.name") });
        auto* text = f.editor()->findChild<QTextEdit*>();
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), QStringLiteral("line one"));
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("two"));
        QCOMPARE(child.name(), QStringLiteral("line one\ntwo"));
        child.setName(QStringLiteral("replaced"));
        QCOMPARE(text->toPlainText(), QStringLiteral("replaced"));
    }

    // At every panel width: a description word wider than its column is cut at its end, never
    // at its start ("pacity"), and says itself whole in its tool tip; it names the row's field;
    // a wrapped help text ends above the next row.
    void labelsFitTheirRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 110;
        QTest::newRow("smallest column") << 250;
        QTest::newRow("wide") << 400;
    }
    // Lays out a long help text above a described field at the given width, then checks the help
    // text's height and the description's text, tool tip and link to its field.
    void labelsFitTheirRows()
    {
        QFETCH(int, width);
        PropertyEditorTestTarget target;
        const QString help = QStringLiteral("The combined shape is drawn with the styles of its bottom member. Select "
                                            "that member (the arrow below) to change its fill, stroke or light.");
        Fixture f(&target,
                  { desc("HelpLabelValueEditor", "", { { K::LabelString, help } }),
                    desc("StringValueEditor", "name", { { K::TextDescription, QStringLiteral("Distance") } }) },
                  -1, width);
        // Shown before measuring, so that the layout for this width has been carried out.
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QLabel* helpLabel = f.editor(0)->findChild<QLabel*>();
        QVERIFY(helpLabel);
        // Both edges are mapped into the view, because the label and the row below it have
        // different parents.
        const int helpBottom = helpLabel->mapTo(f.view.get(), QPoint(0, helpLabel->height())).y();
        QVERIFY2(helpBottom <= f.editor(1)->mapTo(f.view.get(), QPoint(0, 0)).y(),
                 qPrintable(QStringLiteral("help text ends at %1").arg(helpBottom)));
        // The bottom edge alone could be right with the text cut off, so the height the text needs
        // at this width is compared as well.
        QVERIFY(helpLabel->heightForWidth(helpLabel->width()) <= helpLabel->height());

        QLabel* description = f.editor(1)->findChild<QLabel*>(QStringLiteral("textDescription"));
        QVERIFY(description);
        QCOMPARE(description->toolTip(), QStringLiteral("Distance"));
        QVERIFY2(description->text().startsWith(QLatin1Char('D')), qPrintable(description->text()));
        // Works out from the label's own font whether the word fits, so each width, on any
        // machine, knows which of the two outcomes to expect.
        const bool fits
            = QFontMetrics(description->font()).horizontalAdvance(QStringLiteral("Distance")) <= description->width();
        QCOMPARE(description->text() == QStringLiteral("Distance"), fits);
        // The character is the ellipsis. Together with the check on the first letter it shows that
        // the cut is at the end.
        if (!fits)
            QVERIFY2(description->text().endsWith(QChar(0x2026)), qPrintable(description->text()));
        // Checked on its own first, because the lines below call through the pointer.
        QVERIFY(description->buddy());
        QCOMPARE(description->buddy(), f.fields(1).value(0));
        QCOMPARE(description->buddy()->accessibleName(), QStringLiteral("Distance"));
    }

    // Covers where a label's text comes from: a value of the target, or a fixed string in the
    // description. Labels on a key have to follow later changes.
    void labels()
    {
        PropertyEditorTestTarget target;
        target.setName(QStringLiteral("from target"));
        Fixture f(&target,
                  { desc("LabelValueEditor", "name", { { K::TextDescription, "Kind" } }),
                    desc("LabelValueEditor", "", { { K::LabelString, "fixed" } }),
                    desc("HelpLabelValueEditor", "name") });
        QCOMPARE(f.editor(0)->findChild<QLabel*>("valueLabel")->text(), QStringLiteral("from target"));
        QCOMPARE(f.editor(1)->findChild<QLabel*>("valueLabel")->text(), QStringLiteral("fixed"));
        target.setName(QStringLiteral("changed"));
        QCOMPARE(f.editor(0)->findChild<QLabel*>("valueLabel")->text(), QStringLiteral("changed"));
        QVERIFY(f.editor(2)->findChild<QLabel*>()->text() == QStringLiteral("changed"));
    }

    // The button sits in the value column while its title fits there; a long title or the full
    // size setting makes it take the whole row.
    void buttonLayoutAndAction_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fullSize");
        QTest::addColumn<bool>("spansRow");
        QTest::newRow("fitting title sits right of the label column") << "Edit" << false << false;
        QTest::newRow("long title spans the row")
            << "Edit the image mask of this object in its own sheet" << false << true;
        QTest::newRow("full size asked for") << "Edit" << true << true;
    }

    void buttonLayoutAndAction()
    {
        QFETCH(QString, title);
        QFETCH(bool, fullSize);
        QFETCH(bool, spansRow);
        PropertyEditorTestTarget target;
        Fixture f(&target,
                  { desc("ButtonValueEditor", "",
                         { { K::Title, title },
                           { K::IsFullSizeButton, fullSize },
                           { K::Target, QVariant::fromValue(static_cast<QObject*>(&target)) },
                           { K::Action, "buttonPressed:" } }) });
        auto* editor = f.editorAs<ButtonValueEditor>();
        PropertyEditorViewButton* button = editor->button();
        // Positions are compared with the width the editor was really given, since the view's
        // layout decides on it.
        const int W = editor->width();
        if (spansRow) {
            QCOMPARE(button->x(), 0);
            QCOMPARE(button->width(), W);
        } else {
            QCOMPARE(button->x(), f.view->textDescriptionWidthForWidth(W));
        }
        button->click();
        QCOMPARE(target.commands, QStringList { "buttonPressed" });
        // The action receives the button itself as its argument, which leads back to the editor. A
        // handler can thus find out which row it was called from.
        auto* sender = qobject_cast<PropertyEditorViewButton*>(target.commandArguments.value(0).value<QObject*>());
        QCOMPARE(sender, button);
        QCOMPARE(sender->associatedValueEditor(), editor);
    }

    // A headline has no value, so it has to work without a target.
    void headlineSpansTheView()
    {
        Fixture f(nullptr, { desc("HeadlineValueEditor", "", { { K::Headline, "Shape" } }) });
        QCOMPARE(f.editor()->x(), 0);
        QCOMPARE(f.editor()->width(), f.view->width());
    }

    void enableKey_data()
    {
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("key");
        QTest::newRow("slider") << "SliderValueEditor"
                                << "number";
        QTest::newRow("number") << "NumberValueEditor"
                                << "number";
        QTest::newRow("point") << "PointValueEditor"
                               << "position";
        QTest::newRow("pop-up") << "PopUpValueEditor"
                                << "choice";
        QTest::newRow("check box") << "BoolValueEditor"
                                   << "flag";
        QTest::newRow("string") << "StringValueEditor"
                                << "name";
        QTest::newRow("text") << "TextValueEditor"
                              << "name";
        QTest::newRow("button") << "ButtonValueEditor"
                                << "";
    }

    // Starts with the controls switched off through the target's own property, then switches them
    // on and expects them to follow without the view being rebuilt.
    void enableKey()
    {
        QFETCH(QString, editorClass);
        QFETCH(QString, key);
        PropertyEditorTestTarget target;
        target.setEditable(false);
        // The menu title is there for the pop-up row; the same description goes to all the
        // classes.
        Fixture f(&target,
                  { desc(editorClass, key,
                         { { K::ValueEnabledKey, "editable" }, { K::PopUpMenuTitles, QStringList { "A" } } }) });
        // Collects the editor's direct children anew at each call and leaves the labels out,
        // because a description is not a control that can be switched off.
        const auto controls = [&] {
            QList<QWidget*> list;
            for (QWidget* child : f.editor()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!qobject_cast<QLabel*>(child))
                    list << child;
            }
            return list;
        };
        // An empty list would let both loops pass without checking anything.
        QVERIFY(!controls().isEmpty());
        for (QWidget* control : controls())
            QVERIFY2(!control->isEnabled(), control->metaObject()->className());
        target.setEditable(true);
        for (QWidget* control : controls())
            QVERIFY(control->isEnabled());
    }

    void labelHeight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("one line") << "Size" << false;
        QTest::newRow("wrapping") << "A description long enough to wrap within the narrow label column" << true;
    }

    // Compares the height the description needs with and without extra spacing, and ties the row's
    // height to it.
    void labelHeight()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        PropertyEditorTestTarget target;
        Fixture f(&target, { desc("StringValueEditor", "name", { { K::TextDescription, text } }) });
        auto* editor = f.editorAs<BaseTextDescriptionValueEditor>();
        const int width = 288;
        const int plain = editor->requiredHeightForTextDescriptionForWidth(width, false);
        const int spaced = editor->requiredHeightForTextDescriptionForWidth(width, true);
        // The 8 pixels of spacing are added only when the text wraps; a single line needs the same
        // height either way.
        QCOMPARE(spaced - plain, wraps ? 8 : 0);
        const QFontMetrics metrics(editor->textDescription()->font());
        // One and a half line heights lie between one line and two, which tells them apart without
        // depending on the exact font.
        QCOMPARE(plain > metrics.height() * 1.5, wraps);
        // The label sits in the left column, centred in the row.
        QCOMPARE(editor->textDescription()->width(), f.view->textDescriptionWidthForWidth(editor->width()) - 8);
        // A row is never lower than 26 pixels, so a short description does not squeeze the
        // control; a taller, wrapped one sets the height itself.
        QCOMPARE(editor->requiredHeightForWidth(width), std::max(26, spaced));
    }

    // After teardown the editor must neither follow the target nor write to it, and a second call
    // must do no harm.
    void teardownTwiceEndsObservation()
    {
        PropertyEditorTestTarget target;
        target.setName(QStringLiteral("before"));
        Fixture f(&target, { desc("StringValueEditor", "name", { { K::ValueEnabledKey, "editable" } }) });
        BaseValueEditor* editor = f.editor();
        QLineEdit* field = f.fields().at(0);
        editor->teardown();
        editor->teardown();
        QVERIFY(!editor->valuesTarget());
        target.setName(QStringLiteral("after"));
        // The enabled key is observed separately from the value, so both are changed: the field
        // keeps its old text and stays enabled.
        target.setEditable(false);
        QCOMPARE(field->text(), QStringLiteral("before"));
        QVERIFY(field->isEnabled());
        // Typing into a torn-down editor writes nothing.
        QTest::keyClicks(field, QStringLiteral("x"));
        // The field is still enabled and takes the key, so the unchanged name shows that the way
        // back to the target is cut too.
        QCOMPARE(target.name(), QStringLiteral("after"));
    }
};

// The class needs widgets, so the generated main() creates a full application object before it
// runs the slots.
QTEST_MAIN(TestValueEditors)
#include "tst_editors.moc"
