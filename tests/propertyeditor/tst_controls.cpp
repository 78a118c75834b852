// SPDX-License-Identifier: GPL-3.0-or-later
#include "PropertyEditorTestTarget.h"
#include "support/WindowActiveStateChange.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/ValueControlWheelFilter.h"
#include "platform/toolkit/WindowState.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewSlider.h"
#include "propertyeditor/PropertyEditorViewTextField.h"
#include "propertyeditor/PropertyEditorViewTextView.h"
#include "propertyeditor/SliderValueEditor.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <qtestspontaneevent.h>

#include <functional>

namespace K = ECValueDescriptionKeys;

// Drives the panel's widgets the way a user would and judges them by rendered pixels, geometry and
// delivered key and wheel events. Where a slot has a partner ending in _data, Qt Test runs the
// slot once per row of that table, and QFETCH reads the row by column name and exact type. The
// active window provider, the wheel filter and the appearance helper's tint belong to the whole
// process rather than to one test, so a test that depends on one of them sets it first.
class TestPropertyEditorControls : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and data row, even a failed one. The providers set below hold
    // a reference to a window on the test's stack, so one left in place would outlive that window.
    void cleanup() { setActiveWindowProvider({}); }

    void unitSuffix_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("no suffix") << QString();
        QTest::newRow("mm") << QStringLiteral("mm");
        QTest::newRow("long suffix") << QStringLiteral("picas");
    }

    // Checks that the width reported for the unit, the text margin and the caret position agree,
    // both with a unit and without one.
    void unitSuffix()
    {
        QFETCH(QString, unit);
        PropertyEditorViewTextField field;
        field.resize(120, 22);
        field.setAbbreviatedUnit(unit);
        const int suffixWidth = field.sizeOfAbbreviatedUnit().width();
        if (unit.isEmpty()) {
            QCOMPARE(suffixWidth, 0);
        } else {
            // The expected width is measured with the field's own unit font instead of being
            // written down as a number, so the check holds whatever fonts the machine has. The
            // extra 4 pixels are the gap kept beside the unit.
            const QFontMetrics metrics(PropertyEditorViewTextField::fontForAbbreviatedUnit());
            QCOMPARE(suffixWidth, metrics.horizontalAdvance(unit) + 4);
        }
        // The right text margin is what keeps typed text out of the unit's strip, so it has to
        // match the strip exactly.
        QCOMPARE(field.textMargins().right(), suffixWidth);
        // Long text never runs under the suffix, and neither does the caret.
        field.setText(QString(60, QLatin1Char('8')));
        // Moves the caret behind the last of the 60 digits without selecting; that text is far
        // wider than the 120 pixel field, so the line has to scroll.
        field.end(false);
        field.grab(); // the line scrolls to the caret when it paints
        const QRect caret = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(caret.center().x() < field.width() - suffixWidth,
                 qPrintable(QStringLiteral("caret %1..%2").arg(caret.left()).arg(caret.right())));
        // Taking the unit away has to give its margin back, or the field would stay narrower than
        // it looks.
        field.setAbbreviatedUnit(QString());
        QCOMPARE(field.textMargins().right(), 0);
    }

    // Renders the same empty field with and without a unit and compares the two images pixel by
    // pixel, sorting the differences by whether they fall in the unit's strip.
    void suffixIsDrawnInsideTheField()
    {
        PropertyEditorViewTextField field;
        field.resize(120, 22);
        const QImage plain = field.grab().toImage();
        field.setAbbreviatedUnit(QStringLiteral("mm"));
        const QImage withUnit = field.grab().toImage();
        const int suffixLeft = field.width() - field.sizeOfAbbreviatedUnit().width();
        bool differsInSuffix = false;
        bool differsElsewhere = false;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                // The conditional picks which of the two flags is assigned: with a strip 30 pixels
                // wide in this 120 pixel field, a difference at x = 95 sets the first and one at x
                // = 40 the second.
                if (plain.pixel(x, y) != withUnit.pixel(x, y))
                    (x >= suffixLeft ? differsInSuffix : differsElsewhere) = true;
            }
        }
        // Both halves matter: the first shows that the unit is painted at all, the second that
        // setting it neither shifts the frame nor paints outside its strip.
        QVERIFY(differsInSuffix);
        QVERIFY(!differsElsewhere);
    }

    // Swaps the provider under widgets that are already on screen and expects the colours to
    // answer at once, since they are asked for anew and not remembered from the time of showing.
    void backgroundFollowsWindowActivation()
    {
        QWidget window;
        auto* field = new PropertyEditorViewTextField(&window);
        auto* text = new PropertyEditorViewTextView(&window);
        field->setGeometry(0, 0, 100, 22);
        text->setGeometry(0, 30, 100, 60);
        window.resize(120, 100);
        window.show();
        ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
        setActiveWindowProvider([&window] { return &window; });
        QCOMPARE(field->currentBackgroundColor(), helper->opaqueBackgroundColorForTextFields(true));
        QCOMPARE(text->currentBackgroundColor(), helper->opaqueBackgroundColorForTextFields(true));
        // The point (50, 30) is the middle of the 100 by 60 text view, well away from its frame,
        // so it samples plain background.
        const QColor activeCentre = text->grab().toImage().pixelColor(50, 30);
        setActiveWindowProvider([] { return nullptr; });
        QCOMPARE(field->currentBackgroundColor(), helper->opaqueBackgroundColorForTextFields(false));
        QCOMPARE(text->currentBackgroundColor(), helper->opaqueBackgroundColorForTextFields(false));
        // A look may use one colour for both states; the pixels can only be expected to differ
        // when the two colours do.
        if (helper->opaqueBackgroundColorForTextFields(true) != helper->opaqueBackgroundColorForTextFields(false))
            QVERIFY(text->grab().toImage().pixelColor(50, 30) != activeCentre);
    }

    // The background follows the window's active state, but only the window itself is told
    // of an activation change: the field and the text view must draw again when their window
    // becomes active or inactive, or they keep a stale look (a popover closing over them).
    void activeStateChangeRedraws_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("activates");
        // Two kinds of widget times two directions give four rows, each with its own name in the
        // test output.
        for (const char* kind : { "text field", "text view" }) {
            QTest::newRow(qPrintable(QStringLiteral("%1, window becomes active").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, window becomes inactive").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << false;
        }
    }

    void activeStateChangeRedraws()
    {
        QFETCH(QString, kind);
        QFETCH(bool, activates);
        QWidget window;
        window.resize(120, 100);
        // The widget whose painting is watched. For the text view that is the viewport, because a
        // scroll area draws its contents there and not on itself.
        QWidget* painted = nullptr;
        if (kind == QLatin1String("text field")) {
            auto* field = new PropertyEditorViewTextField(&window);
            field->setGeometry(0, 0, 100, 22);
            painted = field;
        } else {
            auto* text = new PropertyEditorViewTextView(&window);
            text->setGeometry(0, 30, 100, 60);
            painted = text->viewport();
        }
        // Without focus: a blinking caret would draw them anyway.
        for (QWidget* child : window.findChildren<QWidget*>())
            child->setFocusPolicy(Qt::NoFocus);
        // Starts in the state opposite to the one being tested: a row that activates begins with
        // no active window, so the later change is a real one.
        setActiveWindowProvider([&window, activates]() -> QWidget* { return activates ? nullptr : &window; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the paints caused by showing the window run out first, so they are not mistaken for
        // the redraw under test.
        QTest::qWait(50);
        QVERIFY(repaintsOnActiveStateChange(window, painted, activates));
    }

    // The wheel over a slider, spin box or pop-up without the keyboard focus scrolls the
    // panel around it and changes nothing; with the focus, the control takes the wheel.
    void wheelScrollsPastUnfocusedControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("inspector slider") << "slider";
        QTest::newRow("inspector pop-up") << "popUp";
        QTest::newRow("spin box") << "spinBox";
    }
    // Sends the same wheel event twice to one control, first while another field has the focus and
    // then with the focus on the control, and compares the value and the scroll position.
    void wheelScrollsPastUnfocusedControls()
    {
        QFETCH(QString, control);
        ValueControlWheelFilter::installOnApplication();
        // Declared before the window so that it is destroyed after it: the view inside the window
        // works on this target.
        PropertyEditorTestTarget target;
        // The start values lie inside their ranges, 0.5 in 0 to 1 and the middle one of three
        // choices, so a step in either direction would show.
        target.setNumber(0.5);
        target.setChoice(1);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* elsewhere = new QLineEdit(&window);
        layout->addWidget(elsewhere);
        auto* scroll = new QScrollArea(&window);
        layout->addWidget(scroll);
        auto* content = new QWidget;
        // Much taller than the 240 pixel window, which gives the scroll bar a range to move in.
        content->resize(300, 1200);
        const auto description = [](const QString& editorClass, const QString& key, const QVariantMap& extra) {
            QVariantMap map = extra;
            map.insert(K::PropertyEditorClassName, editorClass);
            map.insert(K::Identifier, editorClass);
            map.insert(K::Order, 1);
            map.insert(K::ValueTargetKey, key);
            return QVariant(map);
        };
        QWidget* wheeled = nullptr;
        // Reads the value where it counts, from the target for the inspector editors and from the
        // box itself for the spin box, so one body serves all three rows.
        std::function<QVariant()> value;
        if (control == QLatin1String("spinBox")) {
            auto* box = new QSpinBox(content);
            box->setGeometry(10, 20, 100, 24);
            box->setValue(5);
            wheeled = box;
            value = [box] { return QVariant(box->value()); };
        } else {
            const bool slider = control == QLatin1String("slider");
            auto* view = new PropertyEditorView(
                &target,
                { slider ? description(QStringLiteral("SliderValueEditor"), QStringLiteral("number"),
                                       { { K::MinValue, 0.0 }, { K::MaxValue, 1.0 } })
                         : description(QStringLiteral("PopUpValueEditor"), QStringLiteral("choice"),
                                       { { K::PopUpMenuTitles, QStringList { "A", "B", "C" } } }) },
                {}, nullptr, content);
            view->setGeometry(0, 0, 300, 100);
            BaseValueEditor* editor = view->valueEditors().value(0);
            QVERIFY(editor);
            if (slider)
                wheeled = qobject_cast<SliderValueEditor*>(editor)->slider();
            else
                wheeled = editor->findChild<QComboBox*>();
            value = [&target, slider] { return slider ? QVariant(target.number()) : QVariant(target.choice()); };
        }
        QVERIFY(wheeled);
        // The scroll area takes ownership of the content, and with it of the control under test.
        scroll->setWidget(content);
        window.resize(320, 240);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Parks the focus on a field outside the scroll area, since activating the window may have
        // given it to the control under test.
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        const QVariant before = value();
        // One notch is an angle of 120; the minus sign turns the wheel downwards, so three notches
        // send -360 and move the panel towards its end.
        const auto wheel = [&](int notches) {
            const QPointF at(wheeled->width() / 2.0, wheeled->height() / 2.0);
            QWheelEvent event(at, wheeled->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // As the window system delivers it (sendEvent would take the mark away), so
            // that an ignored wheel travels on to the parents.
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(wheeled, &event);
        };
        wheel(3);
        QCOMPARE(value(), before);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        // A scroll bar is no value control: it keeps the wheel.
        QVERIFY(!ValueControlWheelFilter::isValueControl(scroll->verticalScrollBar()));

        if (control == QLatin1String("popUp"))
            return; // a pop-up's wheel with the focus is the style's choice
        // Back to the top, so the second half starts from the same place as the first.
        scroll->verticalScrollBar()->setValue(0);
        wheeled->setFocus();
        QTRY_VERIFY(wheeled->hasFocus());
        wheel(1);
        QVERIFY(value() != before);
    }

    // Return in a panel's field ends the edit there: a sheet's default button stays
    // unpressed and the field keeps the keyboard. A plain field passes Return on.
    void returnStaysInTheField_data()
    {
        QTest::addColumn<bool>("panelField");
        QTest::newRow("panel field") << true;
        QTest::newRow("plain field") << false;
    }
    // Runs the same dialog with both kinds of field. The plain one is the counterpart that shows
    // the default button really would be pressed by a Return that gets through.
    void returnStaysInTheField()
    {
        QFETCH(bool, panelField);
        QDialog sheet;
        auto* layout = new QVBoxLayout(&sheet);
        QLineEdit* field = panelField ? new PropertyEditorViewTextField(&sheet) : new QLineEdit(&sheet);
        layout->addWidget(field);
        auto* button = new QPushButton(QStringLiteral("Export"), &sheet);
        // A dialog clicks its default button when a Return reaches it unhandled.
        button->setDefault(true);
        layout->addWidget(button);
        QSignalSpy pressed(button, &QPushButton::clicked);
        QSignalSpy finished(field, &QLineEdit::editingFinished);
        sheet.show();
        sheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("70"));
        QTest::keyClick(field, Qt::Key_Return);
        // Exactly one end of editing: Return must commit the text, but not twice.
        QCOMPARE(finished.size(), 1);
        // One comparison covers both rows: no press for the panel field, at least one for the
        // plain field.
        QCOMPARE(pressed.isEmpty(), panelField);
        if (panelField)
            QVERIFY(field->hasFocus());
    }

    // Finds the label's ink in a rendering of the whole row and checks which edge of the column it
    // touches.
    void labelColumnIsRightAlignedAt35Percent()
    {
        // Fixes the look to light, so the label is dark on the white window set up below and its
        // ink can be told from the background.
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintLight);
        PropertyEditorTestTarget target;
        QWidget window;
        QPalette p = window.palette();
        p.setColor(QPalette::Window, Qt::white);
        window.setPalette(p);
        window.setAutoFillBackground(true);
        QVariantMap description { { K::PropertyEditorClassName, "StringValueEditor" },
                                  { K::Identifier, "name" },
                                  { K::ValueTargetKey, "name" },
                                  { K::TextDescription, "Name" } };
        auto* view = new PropertyEditorView(&target, { description }, {}, nullptr, &window);
        view->resize(400, 60);
        window.resize(400, 60);
        BaseValueEditor* editor = view->valueEditors().first();
        const QImage image = editor->grab().toImage();
        // The description width includes a gap of 8 pixels before the value, so the text column
        // itself ends that much earlier.
        const int column = view->textDescriptionWidthForWidth(editor->width()) - 8;
        const QColor background = image.pixelColor(1, 1);
        // Both start outside the image on the far side, so the first ink pixel replaces them and
        // -1 still means that none was found.
        int rightmostInk = -1;
        int leftmostInk = image.width();
        for (int y = 0; y < image.height(); ++y) {
            // The scan also covers the 8 pixel gap, so that text running over the column's edge is
            // noticed.
            for (int x = 0; x < column + 8; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Lightness runs from 0 to 255; a difference of more than 60 counts the strokes
                // and skips their faint smoothed edges.
                if (qAbs(c.lightness() - background.lightness()) > 60) {
                    rightmostInk = std::max(rightmostInk, x);
                    leftmostInk = std::min(leftmostInk, x);
                }
            }
        }
        QVERIFY2(rightmostInk >= 0, "no label drawn");
        // The text ends at the column's right edge, not at its left.
        QVERIFY2(rightmostInk < column && rightmostInk >= column - 4,
                 qPrintable(QStringLiteral("ink ends at %1, column %2").arg(rightmostInk).arg(column)));
        // A short word that begins in the right half cannot be left-aligned or centred.
        QVERIFY(leftmostInk > column / 2);
        // QRect::right() is the last pixel inside the rectangle, hence the minus one.
        QCOMPARE(editor->findChild<QLabel*>()->geometry().right(), column - 1);
    }
};

// Supplies main() with an application object and runs the class. The moc output is included after
// it because a class with Q_OBJECT that is defined in a source file needs its generated code in
// the same file.
QTEST_MAIN(TestPropertyEditorControls)
#include "tst_controls.moc"
