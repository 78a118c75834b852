// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppTestEnvironment.h"
#include "app/MyDocument.h"
#include "app/startup/StartupWindowControllerTypographySuggestionsSection.h"
#include "controls/KTBaseSheetWindow.h"
#include "controls/imagebrowser/ImageBrowserItemView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewPointOfInterestExternalCustomLayer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "design/TypographySuggestionsSheet.h"
#include "design/typography/TypographySuggestionsContentViews.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/Popover.h"
#include "platform/toolkit/WindowState.h"
#include "support/TextContrast.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QUndoStack>
#include <QtTest>

using Input = ECObjectsContainerNameTypographySuggestionsGeneratorInput;
using Component = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent;
using Control = TypographySuggestionsInputComponentControl;

namespace {

// Counts how often the name field reports that Tab had nowhere to go. tabAndReturn reads the
// counter to tell a Tab handed to the delegate from one that moved the focus to another field.
class Delegate : public TypographySuggestionsInputComponentControlDelegate {
public:
    void typographySuggestionsInputComponentControlWantedToSelectNextFirstResponderButNonePresent(Control*) override
    {
        ++calls;
    }
    int calls = 0;
};

// One name field in a shown, active window, with its own component behind it. The field is a child
// of the window and is deleted with it; tests reach the letters through the component and the
// caret through the control.
struct ControlFixture {
    ControlFixture(const QSize& size = QSize(600, 100))
    {
        control = new Control(&window);
        control->resize(size);
        control->setInputComponent(&component);
        // The window is 60 pixels taller than the field. With the default size it is 160 high,
        // which leaves room for the second field that tabAndReturn puts at y 100 with a height of
        // 50.
        window.resize(size + QSize(0, 60));
        window.show();
        // A widget only has keyboard focus while its window is active, so the window is activated
        // before setFocus. The result of the wait is dropped here; tests that depend on focus
        // check hasFocus themselves.
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
        control->setFocus();
    }
    // Reads the letters back from the component rather than from the control, so a test compares
    // what was stored and not what is drawn.
    QString text() const { return component.stringOfTextLetterCharactersInRange(0, component.count()); }
    QWidget window;
    Component component;
    Control* control = nullptr;
};

// Stands in for the host of the flow. It keeps the shared pointers it receives, so a test can
// check both how many results were handed over and that they are the very objects that were
// clicked.
class RecordingDelegate : public TypographySuggestionsMainViewDelegate {
public:
    void resultHasBeenSelectedForFurtherUse(const ECTypographyResultPtr& result,
                                            TypographySuggestionsMainView*) override
    {
        results << result;
    }
    QList<ECTypographyResultPtr> results;
};

// The whole suggestions flow without a sheet or a tab around it. Members are destroyed in reverse
// order, so the view goes first while the input and the delegate it was given still exist; keep
// the view declared last.
struct FlowFixture {
    FlowFixture()
    {
        view.resize(1000, 600);
        view.setDelegate(&delegate);
        view.show();
    }
    ~FlowFixture()
    {
        // A name step that refuses to go on leaves a message box open as a child of the view. A
        // test that stops early on a failed check would leave it behind, so the boxes are closed
        // before the view is torn down.
        for (QMessageBox* box : view.findChildren<QMessageBox*>())
            box->done(0);
        view.teardown();
    }
    // Gives the class name of the step in front, or an empty string when there is none. Comparing
    // names makes a failed check print which step was really showing.
    QString front() const
    {
        return view.frontView() ? QString::fromLatin1(view.frontView()->metaObject()->className()) : QString();
    }
    // Waits for the slide between two steps to end. It returns true at once when nothing is
    // moving, and false if the animation still runs after 60 seconds, so callers must check the
    // result.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !view.isAnimating(); }, 60000);
    }
    // Returns null when the step in front is of another class, so callers verify the pointer
    // before they use it. That check is also the proof that the flow reached the expected step.
    template <class T> T* step() const { return qobject_cast<T*>(view.frontView()); }

    Input input;
    RecordingDelegate delegate;
    TypographySuggestionsMainView view;
};

// Types the name and goes on to the suggestions, then waits for them.
TypographySuggestionsSuggestionsContentView* goToSuggestions(FlowFixture& f, const QString& name)
{
    f.input.nameComponent()->appendString(name);
    f.view.setInput(&f.input);
    // The first goNext leads from the name to the tagline and the second from the tagline to the
    // suggestions. Each slide is waited out before frontView() is asked again. Any refusal or
    // timeout gives null, because QVERIFY returns without a value and cannot be used in a function
    // that returns a pointer.
    if (!f.view.frontView()->goNext() || !f.settle() || !f.view.frontView()->goNext() || !f.settle())
        return nullptr;
    auto* suggestions = f.step<TypographySuggestionsSuggestionsContentView>();
    // The step comes to the front before its results exist, as they are generated in the meantime.
    // One result is enough to go on; this does not wait for the generation to finish.
    if (!suggestions || !QTest::qWaitFor([&] { return !suggestions->generatorResults().isEmpty(); }, 60000))
        return nullptr;
    return suggestions;
}

// Clicks a result of the suggestions step as the browser would.
void clickResult(TypographySuggestionsSuggestionsContentView* step, const ECTypographyResultPtr& result)
{
    // The item is built by hand and carries the result as its represented object, which is how the
    // step learns what was clicked. The handler is called directly with no item view, so no tile
    // has to be laid out or scrolled into sight.
    auto item = ImageBrowserItem::create();
    item->setRepresentedObject(QVariant::fromValue(result));
    step->imageBrowserViewDidClickOnItem(step->suggestionsImageBrowserView, item, nullptr);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the slot before that ending. The tests cover the field alone, then
// the steps from name to tagline, suggestions, substitutions and filters, then the sheet and the
// startup tab that host them. Each test builds its own fixture.
class TestTypographyFlow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots, so the temporary path is set up before any
    // test creates a document.
    void initTestCase() { ECDocument::initTempPath(); }

    // --- Name field

    void layout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("letters");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("startX");
        // The row of letters is centred: ten letters of 50 take 500 of the 600 pixels, and half of
        // the remaining 100 is the start at 50.
        QTest::newRow("600x100, 10 letters") << QSize(600, 100) << 10 << 50 << 62 << 50;
        // In a low field the height limits the letters. Two of 28 take 56 pixels, so the row
        // starts at (600 - 56) / 2 = 272.
        QTest::newRow("600x40, 2 letters") << QSize(600, 40) << 2 << 28 << 35 << 272;
        // With no letters the width is 0 and the start is the middle of the field, 300. The height
        // stays above zero even then.
        QTest::newRow("no letters") << QSize(600, 100) << 0 << 0 << 87 << 300;
    }
    void layout()
    {
        QFETCH(QSize, size);
        QFETCH(int, letters);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, startX);
        ControlFixture f(size);
        f.component.appendString(QString(letters, QLatin1Char('a')));
        // Width and start position are cut to whole pixels by the cast before they are compared,
        // so a fraction in the computed value does not fail the row.
        QCOMPARE(int(f.control->letterWidth()), width);
        QCOMPARE(f.control->letterHeight(), height);
        QCOMPARE(int(f.control->letterXStartPosition()), startX);
        // The row without letters has no layer, and first() must not be called on an empty list.
        // For the others the bottom edge of a letter lies 8 pixels above the bottom of the field:
        // at 600x100 the top is 100 - 8 - 62 = 30.
        if (letters > 0)
            QCOMPARE(f.control->letterLayers().first()->frame(),
                     QRect(startX, size.height() - 8 - height, width, height));
    }

    // The caret is drawn differently in an inactive window, but only the window itself is told
    // of an activation change: the field must take the new state when its window becomes
    // active or inactive, or the caret keeps a stale look (a popover closing over the sheet).
    void caretFollowsWindowActiveState_data()
    {
        QTest::addColumn<bool>("activates");
        QTest::newRow("window becomes active") << true;
        QTest::newRow("window becomes inactive") << false;
    }
    void caretFollowsWindowActiveState()
    {
        QFETCH(bool, activates);
        // The provider of the active window is shared by the whole process. The guard puts the
        // default back even when a check fails and leaves the function early, so later tests are
        // not answered by a lambda that refers to a dead fixture.
        const auto restore = qScopeGuard([] { setActiveWindowProvider({}); });
        ControlFixture f;
        QVERIFY(f.control->hasFocus());
        // The field starts in the opposite of the state under test. When the window is to become
        // active the provider first names no window, otherwise it names this one; without that
        // start a caret that never updates could pass.
        setActiveWindowProvider([&f, activates]() -> QWidget* { return activates ? nullptr : &f.window; });
        f.control->insertText(QStringLiteral("ab"));
        QVERIFY(f.control->insertPointLayer());
        QCOMPARE(f.control->insertPointLayer()->windowIsActive(), !activates);

        // The provider has to change before the event is sent, since the field asks for the active
        // window while it handles the change. The event goes to the window alone, as the platform
        // would do it, and sendEvent delivers it at once, so the caret can be checked straight
        // after.
        setActiveWindowProvider([&f, activates]() -> QWidget* { return activates ? &f.window : nullptr; });
        QEvent change(activates ? QEvent::WindowActivate : QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&f.window, &change);
        QVERIFY(f.control->insertPointLayer());
        QCOMPARE(f.control->insertPointLayer()->windowIsActive(), activates);
    }

    void typingStopsAtTheCap()
    {
        ControlFixture f;
        // One key more than the cap of 51: the last press has to be dropped without disturbing the
        // letters before it.
        QTest::keyClicks(f.control, QString(52, QLatin1Char('k')));
        QCOMPARE(f.component.count(), 51);
        // Composed text is held to the cap too.
        f.control->setMarkedText(QStringLiteral("xy"));
        // The field is full, so the two composed letters have no room. Neither the count nor the
        // marked state may change; marked text without letters behind it would leave a composition
        // that nothing can commit.
        QCOMPARE(f.component.count(), 51);
        QVERIFY(!f.control->hasMarkedText());
        // A long paste keeps what fits; tabs and newlines become word breaks.
        ControlFixture g;
        // The pasted text has 86 characters: six in the first part and 80 times z. The cap keeps
        // the first 51, which is the first part and 45 of the z letters.
        QApplication::clipboard()->setText(QStringLiteral("ab\tc\nd") + QString(80, QLatin1Char('z')));
        QTest::keySequence(g.control, QKeySequence::Paste);
        QCOMPARE(g.component.count(), 51);
        // The tab and the newline each turn into one space and keep their place, so the letters
        // around them stay in separate words.
        QVERIFY(g.text().startsWith(QStringLiteral("ab c d")));
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("location");
        // A length of 0 means a plain caret at the location, a greater one a selection that starts
        // there. The last column is the caret expected after the key.
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        QTest::newRow("backspace at 0") << "abc" << 0 << 0 << int(Qt::Key_Backspace) << "abc" << 0;
        // Backspace takes the letter before the caret: with the caret at 2 in abc that is b, and
        // the caret moves back to 1.
        QTest::newRow("backspace in the middle") << "abc" << 2 << 0 << int(Qt::Key_Backspace) << "ac" << 1;
        // A selection is removed as a whole and nothing beyond it. From abcd the two letters at 1
        // go, which leaves ad with the caret where the selection began. Delete gives the same
        // outcome in its own row below.
        QTest::newRow("backspace a selection") << "abcd" << 1 << 2 << int(Qt::Key_Backspace) << "ad" << 1;
        QTest::newRow("backspace at the end") << "abc" << 3 << 0 << int(Qt::Key_Backspace) << "ab" << 2;
        // Delete takes the letter after the caret, so a goes and the caret stays at 0.
        QTest::newRow("delete at 0") << "abc" << 0 << 0 << int(Qt::Key_Delete) << "bc" << 0;
        QTest::newRow("delete a selection") << "abcd" << 1 << 2 << int(Qt::Key_Delete) << "ad" << 1;
        QTest::newRow("delete at the end") << "abc" << 3 << 0 << int(Qt::Key_Delete) << "abc" << 3;
    }
    void deleting()
    {
        QFETCH(QString, typed);
        QFETCH(int, location);
        QFETCH(int, length);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        ControlFixture f;
        f.component.appendString(typed);
        f.control->setInsertPoint(location, length);
        // The key is sent as an event instead of calling a delete method, so the test also covers
        // the way the field maps the two keys.
        QTest::keyClick(f.control, Qt::Key(key));
        QCOMPARE(f.text(), expected);
        QCOMPARE(*f.control->insertPointLocation(), qint64(caret));
        // Whatever was selected before, a plain caret must remain. A selection left over the
        // removed letters would point past the end of the text.
        QCOMPARE(f.control->insertPointLength(), qint64(0));
    }

    void mouseAndArrows()
    {
        ControlFixture f;
        // No letters: no width to divide by; the caret goes to the start.
        QTest::mouseClick(f.control, Qt::LeftButton, {}, QPoint(420, 50));
        QCOMPARE(f.control->insertPointLocation(), std::optional<qint64>(0));
        f.component.appendString(QStringLiteral("hello"));
        // A double click selects the whole word, here all five letters from 0, rather than just
        // placing the caret under the pointer.
        QTest::mouseDClick(f.control, Qt::LeftButton, {}, QPoint(300, 50));
        QCOMPARE(f.control->insertPointLocation(), std::optional<qint64>(0));
        QCOMPARE(f.control->insertPointLength(), qint64(5));
        // With a selection, Right drops it and puts the caret at its end, 5. The Left that follows
        // finds a plain caret and moves it one letter, to 4.
        QTest::keyClick(f.control, Qt::Key_Right);
        QCOMPARE(f.control->insertPointLocation(), std::optional<qint64>(5));
        QCOMPARE(f.control->insertPointLength(), qint64(0));
        QTest::keyClick(f.control, Qt::Key_Left);
        QCOMPARE(f.control->insertPointLocation(), std::optional<qint64>(4));
    }

    void clipboard()
    {
        ControlFixture f;
        f.component.appendString(QStringLiteral("ab   cd"));
        // A known text is put on the clipboard first. If it is still there after the copy, the
        // field wrote nothing, which an empty clipboard could not show so clearly.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // Only separators selected: nothing to copy.
        f.control->setInsertPoint(2, 3);
        QTest::keySequence(f.control, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        // Cut must not remove what it could not copy. All 2 + 3 + 2 = 7 letters stay, or the
        // separators would be lost without a way to paste them back.
        QTest::keySequence(f.control, QKeySequence::Cut);
        QCOMPARE(f.component.count(), 7);
        // Cut then paste at the end.
        f.control->setInsertPoint(0, 2);
        QTest::keySequence(f.control, QKeySequence::Cut);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ab"));
        QCOMPARE(f.text(), QStringLiteral("   cd"));
        // After the cut five letters are left, three separators and cd, so 5 is the end of the
        // text and the paste appends there.
        f.control->setInsertPoint(5, 0);
        QTest::keySequence(f.control, QKeySequence::Paste);
        QCOMPARE(f.text(), QStringLiteral("   cdab"));
        QTest::keySequence(f.control, QKeySequence::SelectAll);
        QCOMPARE(f.control->insertPointLength(), qint64(7));
    }

    void inputMethod()
    {
        ControlFixture f;
        f.component.appendString(QStringLiteral("ca"));
        f.control->setInsertPoint(2, 0);
        // The accent alone is a composition in progress. It is held in the component as marked
        // text, so the count goes from 2 to 3 although nothing has been committed.
        QInputMethodEvent preedit(QStringLiteral("\u00b4"), {});
        QApplication::sendEvent(f.control, &preedit);
        QVERIFY(f.control->hasMarkedText());
        QCOMPARE(f.component.count(), 3);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("f\u00e9"));
        QApplication::sendEvent(f.control, &commit);
        QVERIFY(!f.control->hasMarkedText());
        QCOMPARE(f.text(), QStringLiteral("caf\u00e9"));
        // The query is made through QWidget, where the method is public; as it is virtual, the
        // field's own answer is still the one returned. Input methods read the text around the
        // caret this way.
        QCOMPARE(static_cast<QWidget*>(f.control)->inputMethodQuery(Qt::ImSurroundingText).toString(),
                 QStringLiteral("caf\u00e9"));
        // The accented letter is one character in this form, so the caret after the commit stands
        // at 4, behind the last letter.
        QCOMPARE(static_cast<QWidget*>(f.control)->inputMethodQuery(Qt::ImCursorPosition).toLongLong(), 4);
        QVERIFY(static_cast<QWidget*>(f.control)->inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid());
    }

    void tabAndReturn()
    {
        ControlFixture f;
        Delegate delegate;
        f.control->setDelegate(&delegate);
        // With no next view set the field cannot pass the focus on, so it tells the delegate and
        // leaves the decision to it.
        QTest::keyClick(f.control, Qt::Key_Tab);
        QCOMPARE(delegate.calls, 1);
        // Going backwards from the only field does not reach the delegate, so the counter stays at
        // 1, and the focus stays where it was.
        QTest::keyClick(f.control, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(delegate.calls, 1);
        QVERIFY(f.control->hasFocus());
        // A child added to a window that is already visible stays hidden until it is shown, and a
        // hidden widget cannot take the focus. Hence the explicit show before the Tab.
        auto* next = new Control(&f.window);
        next->setGeometry(0, 100, 600, 50);
        next->show();
        f.control->setNextViewToSetAsKeyView(next);
        QTest::keyClick(f.control, Qt::Key_Tab);
        QTRY_VERIFY(next->hasFocus());
        // Once a next view exists Tab goes there, and the delegate must not be told as well, or
        // its owner would act on the same key a second time.
        QCOMPARE(delegate.calls, 1);
    }

    // --- Flow

    void nextStepClasses()
    {
        FlowFixture f;
        f.input.nameComponent()->appendString(QStringLiteral("Volta"));
        f.view.setInput(&f.input);
        // The first step shows at once.
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsNameContentView"));
        QVERIFY(!f.view.isAnimating());
        // A null current step asks for the start of the flow. Steps are named by class, and the
        // next one is looked up from the step that is in front.
        QCOMPARE(TypographySuggestionsBaseContentView::nextContentViewClassForContentView(nullptr, {}),
                 QStringLiteral("TypographySuggestionsNameContentView"));
        // With the first step in front there is nothing to return to, so both ways back must
        // refuse rather than leave the view empty.
        QVERIFY(!f.view.popFrontView());
        QVERIFY(!f.view.popToFirstFrontView());

        // The template plays no part in the choice of the next step here; the first one serves for
        // both inputs, so they differ in the script of the name alone.
        const ECTypographyDesignTemplate t
            = ECObjectsContainerNameTypographySuggestionsGenerator::availableTemplates().first();
        QScopedPointer<Input> latin(new Input);
        latin->nameComponent()->appendString(QStringLiteral("Volta"));
        QScopedPointer<Input> arabic(new Input);
        arabic->nameComponent()->appendString(QString::fromUtf8("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"));
        // What follows the suggestions depends on the chosen result. A Latin name goes to the
        // letter substitutions, while an Arabic one skips them and goes straight to the filters.
        for (auto [input, expected] :
             { std::pair { latin.data(), "TypographySuggestionsTextSubstitutionsContentView" },
               std::pair { arabic.data(), "TypographySuggestionsFilterSuggestionsContentView" } }) {
            // The step is made directly and never becomes the front view. It only has to hold the
            // selected result that the lookup reads, and it is torn down by hand before it goes
            // out of scope.
            TypographySuggestionsSuggestionsContentView step(&f.view, {});
            auto result = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(input, t);
            clickResult(&step, result); // selects; going on is refused while nothing is loaded
            QCOMPARE(TypographySuggestionsBaseContentView::nextContentViewClassForContentView(&step, {}),
                     QString::fromLatin1(expected));
            step.teardown();
        }
        TypographySuggestionsFilterSuggestionsContentView last(&f.view, {});
        // The filters end the flow, which is expressed as an empty class name rather than an
        // error.
        QVERIFY(TypographySuggestionsBaseContentView::nextContentViewClassForContentView(&last, {}).isEmpty());
        last.teardown();
    }

    void nameStepNeedsANameOrInitials()
    {
        FlowFixture f;
        // Both fields hold only separators. That counts as no name at all, although neither
        // component is empty, so the check cannot rest on the letter count.
        f.input.nameComponent()->appendString(QStringLiteral("   "));
        f.input.initialsComponent()->appendString(QStringLiteral(" "));
        f.view.setInput(&f.input);
        QVERIFY(!f.view.frontView()->goNext());
        // The message may appear only after goNext has returned, so the check repeats until the
        // box is there.
        QTRY_VERIFY(!f.view.findChildren<QMessageBox*>().isEmpty());
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsNameContentView"));
        QCOMPARE(f.input.nameComponent()->count(), 3); // the input itself is not trimmed
        for (QMessageBox* box : f.view.findChildren<QMessageBox*>())
            box->done(0);
        // The name is still blank at this point. Initials alone are enough to go on, even with the
        // separator in front of them.
        f.input.initialsComponent()->appendString(QStringLiteral("AB"));
        QVERIFY(f.view.frontView()->goNext());
        QVERIFY(f.settle());
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsTaglineContentView"));
    }

    // The letters offered for a substitution are drawn, where they have no colour of their own,
    // in the look's label colour: their tiles follow the look too. In the dark look the tiles
    // took the desktop's light colours, and white letters stood on light grey.
    void substitutionTilesFollowTheLook_data()
    {
        QTest::addColumn<int>("tint");
        QTest::newRow("light") << int(ECAppearanceHelper::GeneralTintLight);
        QTest::newRow("dark") << int(ECAppearanceHelper::GeneralTintDark);
    }
    void substitutionTilesFollowTheLook()
    {
        QFETCH(int, tint);
        ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
        // The appearance helper is shared, so the tint is put back on every way out of the
        // function, failed checks included. Otherwise later tests would run in the look of the
        // last row.
        const auto restore = qScopeGuard([look] { look->setGeneralTint(0); });
        // The tint is chosen before the fixture is built, so the views are made and coloured in
        // that look from the beginning.
        look->setGeneralTint(tint);
        FlowFixture f;
        f.view.setPalette(look->appearanceForGeneralTint()); // as the startup window and sheets do
        auto* suggestions = goToSuggestions(f, QStringLiteral("Volta"));
        QVERIFY(suggestions);
        clickResult(suggestions, suggestions->generatorResults().first());
        QVERIFY(f.settle());
        auto* substitutions = f.step<TypographySuggestionsTextSubstitutionsContentView>();
        QVERIFY(substitutions);
        const auto informations = substitutions->textSubstitutionManager()->generateAllInputVisualizationInformations();
        QVERIFY(!informations.isEmpty());
        // The widget normally follows a click on a marker. Here it is made for the first letter
        // directly, so the test does not depend on where the markers lie.
        auto* widget = BaseFloatingWidget::create<TypographySuggestionsTextSubstitutionsWidget>(substitutions,
                                                                                                informations.first());
        // The widget is closed before it is deleted. The guard is declared after the fixture and
        // therefore runs first, while the substitutions step the widget was made for is still
        // there.
        const auto closeWidget = qScopeGuard([widget] {
            widget->close();
            delete widget;
        });
        widget->showAtPoint(substitutions->canvasView()->rect().center(), substitutions->canvasView());
        QVERIFY(widget->isOpen());
        ImageBrowserView* browser = widget->popover()->contentWidget()->findChild<ImageBrowserView*>();
        QVERIFY(browser);
        ImageBrowserItemView* tile = nullptr;
        // Takes the first visible item view of the wanted class. Other kinds of item in the
        // browser fail the cast and are passed over.
        for (ImageBrowserBaseItemView* view : browser->itemViews())
            if (auto* candidate = qobject_cast<ImageBrowserItemView*>(view);
                candidate && candidate->isVisible() && !tile)
                tile = candidate;
        QVERIFY(tile);
        // The grabbed image is measured in device pixels while the tile's size is in logical ones,
        // so the sample point is scaled by the ratio: at a ratio of 2 the point 6 from the left is
        // read at pixel 12.
        const QImage drawn = tile->grab().toImage();
        // The tile's own colour, inside its rounded corner and beside the letter.
        const QColor tileColor
            = drawn.pixelColor(int(6 * drawn.devicePixelRatio()), int(tile->height() / 2 * drawn.devicePixelRatio()));
        // Contrast is worked out from two plain colours, so the opaque form of the label colour is
        // used. The ratio has to be 4.5 or more in both looks, and the message names the tile
        // colour if it is not.
        const double contrast = contrastRatio(look->opaqueLabelColor(), tileColor);
        QVERIFY2(contrast >= 4.5,
                 qPrintable(QStringLiteral("label colour on %1: %2").arg(tileColor.name()).arg(contrast)));
    }

    void backKeepsStepsAndFiltersRegenerate()
    {
        FlowFixture f;
        auto* suggestions = goToSuggestions(f, QStringLiteral("Volta"));
        QVERIFY(suggestions);
        // The counter shows how often the step has generated. It is compared again after coming
        // back, to prove that the old results were kept and not made afresh.
        QCOMPARE(suggestions->generationCount(), 1);
        const ECTypographyResultPtr chosen = suggestions->generatorResults().first();
        clickResult(suggestions, chosen);
        QVERIFY(f.settle());
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsTextSubstitutionsContentView"));
        auto* substitutions = f.step<TypographySuggestionsTextSubstitutionsContentView>();
        // This pointer serves only as a mark of identity. It is compared after the replacement but
        // not followed, since the canvas may have let go of that document by then.
        ECDocument* before = substitutions->canvasView()->document();
        QVERIFY(before);
        QVERIFY(!substitutions->canvasView()->customExternalLayers().isEmpty());
        // A replacement rebuilds the canvas with the new result's document.
        const auto informations = substitutions->textSubstitutionManager()->generateAllInputVisualizationInformations();
        QStringList keys;
        // Letters are grouped by category, and keys receives the categories in order. The second
        // letter of the name is replaced by the first one offered in the first category.
        const auto letters = substitutions->textSubstitutionManager()->allSubstitutionLettersByCategoryForLetter(
            informations.at(1)->letter, &keys);
        substitutions->typographySuggestionsTextSubstitutionsWidgetDidSelectLetterForReplacement(
            letters.value(keys.first()).first());
        QVERIFY(substitutions->canvasView()->document() != before);
        QVERIFY(substitutions->goNext());
        QVERIFY(f.settle());
        auto* filters = f.step<TypographySuggestionsFilterSuggestionsContentView>();
        QVERIFY(filters);
        QTRY_VERIFY(!filters->generatedResults().isEmpty());
        QCOMPARE(filters->generationCount(), 1);
        // Back returns to the substitutions as they were; the suggestions were not remade.
        QVERIFY(filters->goBack());
        QVERIFY(f.settle());
        // Going back shows the same object again and not a rebuilt step, so the pointer taken
        // earlier is still good and the one replacement is still in its result.
        QCOMPARE(f.view.frontView(), substitutions);
        QVERIFY(substitutions->textSubstitutionManager()->result()->substitutions().size() == 1);
        QVERIFY(substitutions->goBack());
        QVERIFY(f.settle());
        QCOMPARE(f.view.frontView(), suggestions);
        QCOMPARE(suggestions->generationCount(), 1);
        // The same result is picked a second time, which has to lead forward again although it is
        // already the selected one.
        clickResult(suggestions, chosen);
        QVERIFY(f.settle());
        QVERIFY(f.view.frontView()->goNext());
        QVERIFY(f.settle());
        // The pointer is fetched anew, because the earlier filters step was left by going back and
        // a step that is left this way does not stay in the flow.
        filters = f.step<TypographySuggestionsFilterSuggestionsContentView>();
        QTRY_VERIFY(!filters->generatedResults().isEmpty());
        // Picking a variant hands it to the host.
        auto item = ImageBrowserItem::create();
        // The second variant is picked rather than the first, so a step that handed over its first
        // result regardless of the click would be found out.
        item->setRepresentedObject(QVariant::fromValue(filters->generatedResults().at(1)));
        filters->imageBrowserViewDidClickOnItem(filters->suggestionsImageBrowserView, item, nullptr);
        QCOMPARE(f.delegate.results.size(), 1);
        QCOMPARE(f.delegate.results.first(), filters->generatedResults().at(1));
        // Returns over all the steps in one move. The list of previous steps must be empty
        // afterwards, or a later step back would lead to something already left.
        QVERIFY(f.view.popToFirstFrontView());
        QVERIFY(f.settle());
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsNameContentView"));
        QVERIFY(f.view.previousFrontViews().isEmpty());
    }

    // Each input step focuses its field at once; its placeholder must show all the same.
    void focusedEmptyFieldsShowTheirPlaceholder_data()
    {
        // The number of times goNext is called to reach the field: none for the name, one for the
        // tagline.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("name") << 0 << "nameComponentControl"
                              << "Type the name of your brand, company or project";
        QTest::newRow("tagline") << 1 << "taglineComponentControl"
                                 << "Tagline (optional), for example what you do";
    }
    void focusedEmptyFieldsShowTheirPlaceholder()
    {
        QFETCH(int, step);
        QFETCH(QString, field);
        QFETCH(QString, placeholder);
        FlowFixture f;
        QApplication::setActiveWindow(&f.view);
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        // The tagline can only be reached with a name, as the name step refuses to go on without
        // one. In the name row these letters are removed again further down, because a placeholder
        // shows only in an empty field.
        f.input.nameComponent()->appendString(QStringLiteral("Volta"));
        f.view.setInput(&f.input);
        for (int i = 0; i < step; ++i) {
            QVERIFY(f.view.frontView()->goNext());
            QVERIFY(f.settle());
        }
        auto* control = f.view.frontView()->findChild<Control*>(field);
        QVERIFY(control);
        if (control->inputComponent()->count() > 0)
            control->inputComponent()->removeAllLetters();
        QTRY_VERIFY(control->hasFocus());
        QCOMPARE(control->placeholderStringIfNoCharactersArePresent(), placeholder);
        QTest::qWait(150); // the focus refresh
        // Two pictures are taken that differ in the placeholder alone. Comparing them shows that
        // the text is really drawn, which reading the property back could not.
        const QImage shown = control->grab().toImage();
        control->setPlaceholderStringIfNoCharactersArePresent(QString());
        const QImage bare = control->grab().toImage();
        control->setPlaceholderStringIfNoCharactersArePresent(placeholder);
        // The caret blinks: compare only the placeholder's band below it.
        const QRect band(16, control->height() - 28, control->width() - 32, 16);
        int differing = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                differing += shown.pixel(x, y) != bare.pixel(x, y);
        // More than 50 pixels must differ, so a few stray ones do not count as visible text.
        QVERIFY2(differing > 50, qPrintable(QString::number(differing)));
    }

    // Initials typed in their field (Tab from the name) reach the designs that show a mark:
    // the monograms carry them, and the other designs keep the name.
    void typedInitialsFeedTheMonograms()
    {
        FlowFixture f;
        QApplication::setActiveWindow(&f.view);
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        f.view.setInput(&f.input);
        auto* name = f.view.frontView()->findChild<Control*>(QStringLiteral("nameComponentControl"));
        QVERIFY(name);
        name->setFocus();
        // The keys go to the field and not to the input. They reach the designs only if the field
        // writes into the input that was handed to the view before.
        QTest::keyClicks(name, QStringLiteral("Harbor Bakery"));
        QTest::keyClick(name, Qt::Key_Tab);
        auto* initials = f.view.frontView()->findChild<Control*>(QStringLiteral("initialsComponentControl"));
        QTRY_VERIFY(initials->hasFocus());
        QTest::keyClicks(initials, QStringLiteral("qz"));
        QCOMPARE(
            f.input.initialsComponent()->stringOfTextLetterCharactersInRange(0, f.input.initialsComponent()->count()),
            QStringLiteral("qz"));
        // Return in the initials field goes on to the tagline, in place of a call to goNext. The
        // next call then leads to the suggestions.
        QTest::keyClick(initials, Qt::Key_Return);
        QVERIFY(f.settle());
        QVERIFY(f.view.frontView()->goNext());
        QVERIFY(f.settle());
        auto* suggestions = f.step<TypographySuggestionsSuggestionsContentView>();
        QVERIFY(suggestions);
        QTRY_VERIFY_WITH_TIMEOUT(!suggestions->generatorResults().isEmpty(), 60000);
        int monograms = 0;
        for (const ECTypographyResultPtr& result : suggestions->generatorResults()) {
            QString shown;
            // Letters that are not text, such as separators, are read as spaces. Otherwise the end
            // of one word and the start of the next could run together and be taken for the
            // initials.
            for (const auto& letter : result->shownLetters())
                shown += letter->isTextLetter() ? letter->letter() : QStringLiteral(" ");
            if (result->categoryName() == QStringLiteral("Monogram")) {
                ++monograms;
                QVERIFY2(shown.startsWith(QStringLiteral("qz")), qPrintable(shown));
            } else {
                // The letters qz do not occur in the name, so finding them in another design can
                // only mean that the initials got into it.
                QVERIFY2(!shown.contains(QStringLiteral("qz")), qPrintable(shown));
            }
        }
        // Without a single monogram the loop would have checked only the designs that leave the
        // initials out, and the test would pass without having shown anything.
        QVERIFY(monograms > 0);
    }

    // The markers for letter substitution sit on big letters only and leave every letter
    // readable: none covers more than a third of its letter's height, none touches a letter
    // without a marker (the tagline, or the name under a monogram).
    void substitutionMarkersLeaveTextReadable_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("monogram") << "Monogram";
        QTest::newRow("classic") << "Classic";
        QTest::newRow("badge") << "Badge";
    }
    void substitutionMarkersLeaveTextReadable()
    {
        QFETCH(QString, category);
        FlowFixture f;
        // Initials and tagline go into the input before goToSuggestions adds the name and hands
        // the input over, so the designs are generated from all three.
        f.input.initialsComponent()->appendString(QStringLiteral("XY"));
        f.input.taglineComponent()->appendString(QStringLiteral("Fresh bread daily"));
        auto* suggestions = goToSuggestions(f, QStringLiteral("Harbor Bakery"));
        QVERIFY(suggestions);
        ECTypographyResultPtr chosen;
        // Keeps the first result of the wanted category. The results come from one list for all
        // categories, and the design under test need not be at its front.
        for (const ECTypographyResultPtr& result : suggestions->generatorResults())
            if (!chosen && result->categoryName() == category)
                chosen = result;
        QVERIFY(chosen);
        clickResult(suggestions, chosen);
        QVERIFY(f.settle());
        auto* substitutions = f.step<TypographySuggestionsTextSubstitutionsContentView>();
        QVERIFY(substitutions);
        ECDocumentCanvasView* canvas = substitutions->canvasView();
        QTest::qWait(50);
        const auto informations = substitutions->textSubstitutionManager()->generateAllInputVisualizationInformations();
        QList<QRectF> unmarked;
        int markers = 0;
        for (const ECTypographySubstitutionInformationPtr& information : informations) {
            // The letter's rectangle is given in document coordinates and the frames of the
            // markers in view coordinates. Both must be in the view's before their sizes or
            // positions can be compared.
            const QRectF letter = canvas->convertRectFromDocumentToView(information->rectInCanvas);
            bool marked = false;
            for (ECDocumentCanvasViewCustomExternalLayer* layer : canvas->customExternalLayers()) {
                auto* poi = qobject_cast<ECDocumentCanvasViewPointOfInterestExternalCustomLayer*>(layer);
                // A marker carries the information it was made for, and its letter tells whether
                // it belongs to the one at hand. Layers of another kind, or for another letter,
                // are skipped.
                if (!poi
                    || poi->userData().value<ECTypographySubstitutionInformationPtr>()->letter != information->letter)
                    continue;
                marked = true;
                const QRectF frame = poi->frameInView(canvas);
                // The limit is a third of the letter's height as shown, with 0.01 allowed for
                // rounding: over a letter 90 high, a marker may be up to 30.01.
                QVERIFY2(frame.height() <= letter.height() / 3 + 0.01,
                         qPrintable(QStringLiteral("%1 over %2").arg(frame.height()).arg(letter.height())));
            }
            markers += marked;
            // Letters without a marker are collected first and checked afterwards against all the
            // layers, since a marker that belongs to a neighbour could just as well reach over
            // them.
            if (!marked)
                unmarked << letter;
        }
        // A canvas with no markers would meet the limits on their own, so at least one letter must
        // have been marked.
        QVERIFY(markers > 0);
        for (ECDocumentCanvasViewCustomExternalLayer* layer : canvas->customExternalLayers())
            for (const QRectF& letter : std::as_const(unmarked))
                QVERIFY(!layer->frameInView(canvas).intersects(letter));
        // The tagline is small here: none of its letters carries a marker.
        QSet<quint64> tagline;
        // The letters are recognised by identifier, so the comparison does not depend on the
        // design holding the same letter objects as the input.
        for (const auto& letter : f.input.taglineComponent()->letters())
            tagline << letter->identifier();
        // The layers on this canvas are all taken to be substitution markers here; the cast has no
        // fallback for another kind, so a new type of layer would need one.
        for (ECDocumentCanvasViewCustomExternalLayer* layer : canvas->customExternalLayers()) {
            auto* poi = qobject_cast<ECDocumentCanvasViewPointOfInterestExternalCustomLayer*>(layer);
            QVERIFY(!tagline.contains(
                poi->userData().value<ECTypographySubstitutionInformationPtr>()->letter->identifier()));
        }
    }

    void backDuringGenerationCallsNothingLater()
    {
        FlowFixture f;
        f.input.nameComponent()->appendString(QStringLiteral("Volta"));
        f.view.setInput(&f.input);
        QVERIFY(f.view.frontView()->goNext() && f.settle() && f.view.frontView()->goNext() && f.settle());
        // A guarded pointer turns null when the step is deleted, which is how the test sees that
        // going back really removed it.
        QPointer<TypographySuggestionsSuggestionsContentView> suggestions
            = f.step<TypographySuggestionsSuggestionsContentView>();
        // The test is only meaningful while the work is still under way. If the generation had
        // already finished, going back would interrupt nothing.
        QVERIFY(suggestions && suggestions->generator()->isGenerating());
        QVERIFY(suggestions->goBack());
        QVERIFY(f.settle());
        // The step need not be gone the moment the slide ends, so the check is repeated until the
        // pointer has become null.
        QTRY_VERIFY(!suggestions);
        // Leaves time for a late answer from the generation to arrive. One that still reached the
        // deleted step would crash here, and one that reached the flow would change the step in
        // front.
        QTest::qWait(200);
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsTaglineContentView"));
    }

    void tables()
    {
        // The cell keeps the proportions of the first result: 400x100 is four to one, and 465 / 4
        // = 116.25. The upright 100x400 turns this round, where 350 high gives 87.5 wide.
        QCOMPARE(TypographySuggestionsFilterSuggestionsContentView::cellSizeForFirstResultSize(QSizeF(400, 100), 0),
                 QSizeF(465, 116.25));
        QCOMPARE(TypographySuggestionsFilterSuggestionsContentView::cellSizeForFirstResultSize(QSizeF(100, 400), 0),
                 QSizeF(87.5, 350));
        // The second argument is added on both sides in each direction. With 5 the cell grows by
        // 10, from 465 to 475 and from 116.25 to 126.25.
        QCOMPARE(TypographySuggestionsFilterSuggestionsContentView::cellSizeForFirstResultSize(QSizeF(400, 100), 5),
                 QSizeF(475, 126.25));
        // No area: treated as square rather than dividing by zero.
        QCOMPARE(TypographySuggestionsFilterSuggestionsContentView::cellSizeForFirstResultSize(QSizeF(0, 0), 0),
                 QSizeF(310, 310));
        // A width without a height has no usable proportion either, so it gets the same square
        // cell as an empty size.
        QCOMPARE(TypographySuggestionsFilterSuggestionsContentView::cellSizeForFirstResultSize(QSizeF(200, 0), 0),
                 QSizeF(310, 310));
        // A marker does not stick out of a narrow letter: in a rectangle 10 wide its side is 10,
        // however tall the letter is. In one of 80x60 it is 24, well inside both sides.
        QCOMPARE(TypographySuggestionsTextSubstitutionsContentView::markerSideForRect(QRectF(0, 0, 10, 40)), 10.0);
        QCOMPARE(TypographySuggestionsTextSubstitutionsContentView::markerSideForRect(QRectF(0, 0, 80, 60)), 24.0);
        // For the same first argument the flag makes the background stronger, here from 0.7 to the
        // full 1.0.
        QCOMPARE(TypographySuggestionsSuggestionsContentView::cellBackgroundAlpha(2, false), 0.7);
        QCOMPARE(TypographySuggestionsSuggestionsContentView::cellBackgroundAlpha(2, true), 1.0);
        QCOMPARE(TypographySuggestionsSuggestionsContentView::cellBackgroundAlpha(1, false), 0.4);
        QCOMPARE(TypographySuggestionsSuggestionsContentView::cellBackgroundAlpha(0, true), 0.8);
    }

    void missingStepFileIsLogged()
    {
        FlowFixture f;
        // The builder is removed before the flow gets that far, so building the tagline step finds
        // nothing registered under its name.
        InterfaceLibrary::shared().unregisterBuilder(QStringLiteral("TypographySuggestionsTaglineContentView"));
        f.input.nameComponent()->appendString(QStringLiteral("Volta"));
        f.view.setInput(&f.input);
        // The expected warning has to be announced before the call that causes it. Qt Test also
        // fails the test if the message never comes, so this line is itself the check that the gap
        // is logged.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("NIB NOT FOUND: TypographySuggestionsTaglineContentView")));
        QVERIFY(f.view.frontView()->goNext());
        QVERIFY(f.settle());
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsTaglineContentView"));
        // The step still has a back button although its layout was not found, so the user is not
        // caught in it.
        QVERIFY(f.view.frontView()->backButton());
        QVERIFY(f.view.frontView()->goNext()); // the flow goes on
        QVERIFY(f.settle());
        QCOMPARE(f.front(), QStringLiteral("TypographySuggestionsSuggestionsContentView"));
    }

    // --- Hosts

    void sheetAddsTheResultAsOneUndoStep()
    {
        AppTestEnvironment env;
        auto* document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        // Ends the undo group left open by setting up the document. What the sheet adds then
        // becomes a step of its own, and the undo below cannot take the setup with it.
        ECUndo::closeImplicitGroup(document->undoStack());
        ECDocument* core = document->document();
        const int before = int(core->objectsContainers().size());
        auto* sheet = KTBaseSheet::create<TypographySuggestionsSheet>(document->documentCanvasView());
        QCOMPARE(sheet->minSheetSize(), QSize(1000, 550));
        QCOMPARE(sheet->maxSheetSize(), QSize(2000, 2000));
        QVERIFY(sheet->isResizable());
        sheet->openAsSheetModalForWindow(document->mainWindow());
        QVERIFY(sheet->isOpen());
        QCOMPARE(sheet->mainView()->frontView()->metaObject()->className(), "TypographySuggestionsNameContentView");
        // The sheet is expected to delete itself once it has delivered its result, so its end is
        // watched through a guarded pointer and the plain one is not used after that.
        QPointer<TypographySuggestionsSheet> guard(sheet);

        QScopedPointer<Input> input(new Input);
        input->nameComponent()->appendString(QStringLiteral("Volta"));
        // The result is built directly from a template, which spares the test the steps and the
        // generation. Only what the host does with a finished result matters here.
        const auto result = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(
            input.data(), ECObjectsContainerNameTypographySuggestionsGenerator::availableTemplates().first());
        sheet->resultHasBeenSelectedForFurtherUse(result, sheet->mainView());
        QTRY_VERIFY(!guard);
        // The group is closed again before undo is called, so that the addition is complete on the
        // stack and one undo covers the whole of it.
        ECUndo::closeImplicitGroup(document->undoStack());
        QCOMPARE(int(core->objectsContainers().size()), before + 1);
        ECObjectsContainer* added = core->objectsContainers().last();
        // The document gets a copy. The result's own container belongs to no document before or
        // after, so the same result can be used again without being tied to this one.
        QVERIFY(added != result->resultObjectsContainer());
        QVERIFY(!result->resultObjectsContainer()->document());
        QCOMPARE(document->documentCanvasView()->directlySelectedObjectsContainer(), added);
        // The new container is placed clear of the first one, so it does not cover existing work.
        QVERIFY(!added->rectInDocument().intersects(core->objectsContainers().first()->rectInDocument()));
        document->undoStack()->undo();
        QCOMPARE(int(core->objectsContainers().size()), before);
    }

    // Opened from the Artboard menu over a selected text, the sheet starts from its words; it is
    // sized for its steps rather than the window, closes with its own button, and one design
    // is all it adds.
    void sheetFromTheMenuStartsFromTheSelectedText()
    {
        AppTestEnvironment env;
        auto* document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        // The window is made much larger than the sheet should be. If the sheet took its size from
        // the window, the limits of 1100 by 720 checked below would be exceeded.
        document->mainWindow()->resize(1900, 1060);
        ECObjectsContainer* container = document->document()->primaryObjectsContainer();
        auto* text = new ECTextObject(container);
        // The line break and the extra blanks are there on purpose: runs of white space must
        // shrink to one space and the ends must be trimmed, which gives two words with a single
        // space.
        text->textContainer()->setText(QStringLiteral("Tidewater\n  Robotics "));
        container->addNewlyCreatedObject(text);
        auto* shape = new ECTextObject(container);
        // A selected text of blanks alone must add nothing to the name, not even a trailing space.
        shape->textContainer()->setText(QStringLiteral("   "));
        container->addNewlyCreatedObject(shape);
        document->documentCanvasView()->setSelectedObjects({ text, shape });
        ECUndo::closeImplicitGroup(document->undoStack());
        const int before = int(document->document()->objectsContainers().size());

        document->typographySuggestions(nullptr);
        auto* window = document->mainWindow()->findChild<KTBaseSheetWindow*>();
        QVERIFY(window && window->isVisible());
        QPointer<TypographySuggestionsSheet> sheet = qobject_cast<TypographySuggestionsSheet*>(window->baseSheet());
        QVERIFY(sheet);
        QCOMPARE(sheet->mainView()->input()->nameComponent()->string(), QStringLiteral("Tidewater Robotics"));
        QVERIFY(window->width() <= 1100 && window->height() <= 720);
        QVERIFY(window->width() >= sheet->minSheetSize().width());

        QScopedPointer<Input> input(new Input);
        input->nameComponent()->appendString(QStringLiteral("Volta"));
        const auto result = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(
            input.data(), ECObjectsContainerNameTypographySuggestionsGenerator::availableTemplates().first());
        sheet->resultHasBeenSelectedForFurtherUse(result, sheet->mainView());
        // The second delivery stands for a second quick click while the sheet is closing. The
        // sheet still exists at this moment, as it is not deleted inside the first call, and it
        // must ignore the repeat: the count goes up by one only.
        sheet->resultHasBeenSelectedForFurtherUse(result, sheet->mainView());
        QTRY_VERIFY(!sheet);
        QCOMPARE(int(document->document()->objectsContainers().size()), before + 1);

        // Close leaves without adding anything.
        document->typographySuggestions(nullptr);
        window = document->mainWindow()->findChild<KTBaseSheetWindow*>();
        QTRY_VERIFY(window && window->isVisible());
        auto* closeButton = window->findChild<QPushButton*>(QStringLiteral("closeButton"));
        QVERIFY(closeButton && closeButton->isVisible());
        // The button is used like a user would, and the count taken afterwards still includes just
        // the one design from before.
        closeButton->click();
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(int(document->document()->objectsContainers().size()), before + 1);
    }

    void nameFromSelection()
    {
        // The container has no document, and the text objects are never added to it. They stay
        // with the test, which deletes them at the end.
        ECObjectsContainer container(nullptr);
        auto* first = new ECTextObject(&container);
        first->textContainer()->setText(QStringLiteral("Harbor\tBakery"));
        auto* second = new ECTextObject(&container);
        second->textContainer()->setText(QStringLiteral("since 1952"));
        // The words follow the order of the list, with one space between two objects, and the tab
        // inside the first text also becomes a space.
        QCOMPARE(TypographySuggestionsSheet::nameFromSelection({ first, second }),
                 QStringLiteral("Harbor Bakery since 1952"));
        QCOMPARE(TypographySuggestionsSheet::nameFromSelection({}), QString());
        delete first;
        delete second;
    }

    void startupTabMakesAnUntitledDocument()
    {
        AppTestEnvironment env;
        // The classes must be registered before the section and its view are made, since parts of
        // them are created by name.
        StartupWindowControllerTypographySuggestionsSectionContainerView::registerClasses();
        auto* section = qobject_cast<StartupWindowControllerTypographySuggestionsSection*>(
            StartupWindowControllerBaseSection::Registry::instance().create(
                QStringLiteral("StartupWindowControllerTypographySuggestionsSection")));
        QVERIFY(section);
        // The section is owned here and not by the view. The window is declared later and so is
        // destroyed earlier, which means the view goes before the section it refers to, also when
        // a check fails.
        QScopedPointer<StartupWindowControllerTypographySuggestionsSection> owner(section);
        QWidget window;
        window.resize(900, 600);
        auto* view = new StartupWindowControllerTypographySuggestionsSectionContainerView(section, &window);
        view->resize(900, 600);
        // The views are built before the window is shown, so they start without a final layout.
        // The resize that follows has to reach the step in front as well.
        view->buildViews();
        window.show();
        // The steps follow the tab's size, also when it is built before it is laid out.
        view->resize(700, 480);
        QCOMPARE(view->typographySuggestionsMainView()->frontView()->size(), QSize(700, 480));
        section->input()->nameComponent()->appendString(QStringLiteral("Volta"));
        QVERIFY(view->typographySuggestionsMainView()->frontView()->goNext());
        QTRY_VERIFY(!view->typographySuggestionsMainView()->isAnimating());
        // A click on the tab while in front returns to the first step; the input stays.
        view->sectionShouldCollapseToDefault();
        QTRY_VERIFY(!view->typographySuggestionsMainView()->isAnimating());
        QCOMPARE(view->typographySuggestionsMainView()->frontView()->metaObject()->className(),
                 "TypographySuggestionsNameContentView");
        // The input belongs to the section and outlives the steps. The five letters typed before
        // the return to the start are still there, so the user does not have to type the name
        // again.
        QCOMPARE(section->input()->nameComponent()->count(), 5);

        const auto result = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(
            section->input(), ECObjectsContainerNameTypographySuggestionsGenerator::availableTemplates().first());
        view->resultHasBeenSelectedForFurtherUse(result, view->typographySuggestionsMainView());
        MyDocument* document = view->lastCreatedDocument();
        QVERIFY(document);
        // A document made from a design starts as unedited, although its contents were just put
        // in. Otherwise closing it untouched would ask whether to save.
        QVERIFY(!document->isDocumentEdited());
        ECObjectsContainer* container = document->document()->primaryObjectsContainer();
        QVERIFY(container->showRulers());
        QVERIFY(container->showRulerGuides());
        // Editing the document leaves the result as it was.
        auto* text = qobject_cast<ECTextObject*>(container->objects().first());
        QVERIFY(text);
        text->textContainer()->setText(QStringLiteral("Changed"));
        // The text is read from the result's own container. It must not have followed the change
        // made in the document, which shows that the document works on a copy.
        auto* original = qobject_cast<ECTextObject*>(result->resultObjectsContainer()->objects().first());
        QVERIFY(original->textContainer()->text() != QStringLiteral("Changed"));
        // The view is deleted by hand while its window and its section both still exist. Deleting
        // a child also takes it off its parent's list, so the window does not delete it again.
        delete view;
    }
};

// Provides a main function that creates the QApplication and runs the slots. The class with
// Q_OBJECT is declared in this source file and not in a header, so the generated moc code has to
// be included after it.
QTEST_MAIN(TestTypographyFlow)
#include "tst_typographyflow.moc"
