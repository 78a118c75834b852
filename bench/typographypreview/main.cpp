// SPDX-License-Identifier: GPL-3.0-or-later
// Types a name, initials and a tagline into the typography suggestions flow, walks it to one
// step and shows it; with -o FILE it writes a picture of the flow and quits.
// Usage: emblara-typography-preview [--dark] [--name N] [--initials I] [--tagline T]
//        [--step name|tagline|suggestions|substitutions|filters] [-o FILE]
// On the way it chooses the first design and replaces the first substitutable letter with
// its first shape.
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorInput.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager.h"
#include "core/support/ECAppearanceHelper.h"
#include "design/typography/TypographySuggestionsContentViews.h"
#include "design/typography/TypographySuggestionsInputComponentControl.h"
#include "design/typography/TypographySuggestionsMainView.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

using Input = ECObjectsContainerNameTypographySuggestionsGeneratorInput;

// Stands in for the application at the end of the flow: it prints the category of the chosen
// result and keeps nothing. A null result is printed as "nothing".
class PrintingDelegate : public TypographySuggestionsMainViewDelegate {
public:
    void resultHasBeenSelectedForFurtherUse(const ECTypographyResultPtr& result,
                                            TypographySuggestionsMainView*) override
    {
        std::printf("chosen: %s\n", result ? qPrintable(result->categoryName()) : "nothing");
    }
};

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000)
{
    QDeadlineTimer deadline(milliseconds);
    // The condition is tested again after each round of events, before the deadline is looked at,
    // so a result that arrives in the last round is not lost.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Types the text into the control key by key, one grapheme per key, as a keyboard would.
void type(TypographySuggestionsInputComponentControl* control, const QString& text)
{
    // With no control or no text nothing is sent and the focus stays where it is. Leaving out
    // --initials takes this path.
    if (!control || text.isEmpty())
        return;
    control->setFocus();
    // The finder gives the end of each grapheme and -1 after the last. For "Hi" the ends are 1 and
    // 2, which cut out "H" and "i"; a letter with a combining accent stays together as one key
    // press.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    for (int end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString grapheme = text.mid(start, end - start);
        start = end;
        // Just the space carries a key code. Other characters have code 0 and are known by their
        // text alone.
        const int key = grapheme == QLatin1String(" ") ? int(Qt::Key_Space) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, grapheme);
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, grapheme);
        QApplication::sendEvent(control, &release);
    }
}

// The message is printed before the return, so a pointer into a temporary string, as qPrintable
// gives, is enough. The result 1 can go straight to finish or out of main.
int fail(const char* message)
{
    std::fprintf(stderr, "emblara-typography-preview: %s\n", message);
    return 1;
}

} // namespace

// Builds the window and the flow, then lets a timer callback walk the steps one after another
// inside the event loop. The first step that fails ends the walk with code 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addOption({ QStringLiteral("name"), QStringLiteral("The name to type."), QStringLiteral("N"),
                       QStringLiteral("Nordlicht") });
    parser.addOption({ QStringLiteral("initials"), QStringLiteral("The initials to type."), QStringLiteral("I") });
    parser.addOption({ QStringLiteral("tagline"), QStringLiteral("The tagline to type."), QStringLiteral("T"),
                       QStringLiteral("Coffee Roasters") });
    parser.addOption({ QStringLiteral("step"),
                       QStringLiteral("The step to show: name, tagline, suggestions, substitutions or filters."),
                       QStringLiteral("STEP"), QStringLiteral("name") });
    parser.addOption(
        { QStringLiteral("o"), QStringLiteral("Write a picture to FILE and quit."), QStringLiteral("FILE") });
    parser.process(app);

    // The order of this list is the order of the flow, and the index found becomes target: "name"
    // is 0 and "filters" is 4. An unknown word, or one in other case, gives -1 and is refused.
    const QStringList steps = { "name", "tagline", "suggestions", "substitutions", "filters" };
    const int target = int(steps.indexOf(parser.value(QStringLiteral("step"))));
    if (target < 0)
        return fail("--step must be name, tagline, suggestions, substitutions or filters");

    // The settings live in a temporary directory that is removed on return, so a run does not
    // depend on what an earlier one stored.
    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    ECDocument::initTempPath();
    if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    // Every window of the flow (popovers too) takes the look, as in the application.
    QApplication::setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Typography Suggestions"));
    window.setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    PrintingDelegate delegate;
    auto* view = new TypographySuggestionsMainView(&window);
    view->setDelegate(&delegate);
    layout->addWidget(view);
    window.resize(1100, 640);
    window.show();
    window.activateWindow();

    // The view gets the address of this local object, as it does of the delegate. Both must stay
    // alive until teardown has run at the end of main.
    Input input;
    view->setInput(&input);
    // A change of step is animated, so the walk waits here before it asks for the front view. The
    // result is false if the animation outlasts the time limit.
    auto settle = [view] { return waitFor([view] { return !view->isAnimating(); }); };
    // Names the step by its class for the messages; the string is empty when there is no front
    // view.
    auto front = [view] {
        return view->frontView() ? QString::fromLatin1(view->frontView()->metaObject()->className()) : QString();
    };
    int result = 0;
    // Stores the exit code and quits from a later event when a picture was asked for or something
    // failed. A success without -o leaves the window open for use.
    auto finish = [&](int code) {
        result = code;
        if (parser.isSet(QStringLiteral("o")) || code != 0)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
    };

    QTimer::singleShot(0, &app, [&]() {
        settle();
        auto* nameStep = qobject_cast<TypographySuggestionsNameContentView*>(view->frontView());
        if (!nameStep)
            return finish(fail("the flow did not start with the name step"));
        type(nameStep->nameComponentControl, parser.value(QStringLiteral("name")));
        type(nameStep->initialsComponentControl, parser.value(QStringLiteral("initials")));
        // Typing the initials moved the focus to the other control, so it is put back on the name.
        if (nameStep->nameComponentControl)
            nameStep->nameComponentControl->setFocus();
        // The stages build on each other: a target of 3 passes through the blocks for 1 and 2
        // first, since each step is reached from the one before.
        if (target >= 1) {
            if (!nameStep->goNext() || !settle())
                return finish(fail("could not leave the name step (nothing typed?)"));
            auto* taglineStep = qobject_cast<TypographySuggestionsTaglineContentView*>(view->frontView());
            if (!taglineStep)
                return finish(fail("no tagline step"));
            type(taglineStep->taglineComponentControl, parser.value(QStringLiteral("tagline")));
        }
        if (target >= 2) {
            if (!view->frontView()->goNext() || !settle())
                return finish(fail("could not leave the tagline step"));
            auto* suggestions = qobject_cast<TypographySuggestionsSuggestionsContentView*>(view->frontView());
            // Results arrive while the event loop runs, so the walk waits for the first ones. The
            // cast is checked first, so a null step is never asked for results.
            if (!suggestions || !waitFor([suggestions] { return !suggestions->generatorResults().isEmpty(); }))
                return finish(fail("no suggestions arrived"));
            std::printf("suggestions: %d\n", int(suggestions->generatorResults().size()));
            if (target >= 3) {
                // A click on the first design, as the browser reports it.
                auto item = ImageBrowserItem::create();
                // The item carries the first result, which exists because the wait above ended
                // with a list that is not empty.
                item->setRepresentedObject(QVariant::fromValue(suggestions->generatorResults().first()));
                suggestions->imageBrowserViewDidClickOnItem(suggestions->suggestionsImageBrowserView, item, nullptr);
                // What comes next depends on the design, so the code below looks at the front view
                // instead of assuming the substitutions step.
                settle();
            }
        }
        if (target >= 3) {
            auto* substitutions = qobject_cast<TypographySuggestionsTextSubstitutionsContentView*>(view->frontView());
            // A missing substitutions step is an error just when it is the one to show. With
            // target 4 the flow may already stand at the filters, and the walk goes on.
            if (!substitutions && target == 3)
                return finish(fail(qPrintable(
                    QStringLiteral("the design offers no substitutions; the flow went on to %1").arg(front()))));
            if (substitutions && substitutions->textSubstitutionManager()) {
                auto* manager = substitutions->textSubstitutionManager();
                const auto informations = manager->generateAllInputVisualizationInformations();
                bool substituted = false;
                for (const auto& information : informations) {
                    QStringList keys;
                    const auto letters = manager->allSubstitutionLettersByCategoryForLetter(information->letter, &keys);
                    // A letter without this category gives an empty list and is passed over. The
                    // first letter that has shapes is replaced, and the loop ends there.
                    const auto shapes = letters.value(QStringLiteral("Shapes"));
                    if (shapes.isEmpty())
                        continue;
                    substitutions->typographySuggestionsTextSubstitutionsWidgetDidSelectLetterForReplacement(
                        shapes.first());
                    std::printf("substituted: \"%s\" with a shape\n", qPrintable(information->letter->letter()));
                    substituted = true;
                    break;
                }
                if (!substituted)
                    std::printf("substituted: nothing (no letter has shapes)\n");
                // For target 3 the step stays in front to be shown; for target 4 it must be left
                // before the filters can be checked.
                if (target >= 4 && (!substitutions->goNext() || !settle()))
                    return finish(fail("could not leave the substitutions step"));
            }
        }
        if (target >= 4) {
            auto* filters = qobject_cast<TypographySuggestionsFilterSuggestionsContentView*>(view->frontView());
            // The variants also arrive during the event loop, so reaching the step is not enough;
            // at least one must be there.
            if (!filters || !waitFor([filters] { return !filters->generatedResults().isEmpty(); }))
                return finish(fail("no filter variants arrived"));
            std::printf("variants: %d\n", int(filters->generatedResults().size()));
        }
        std::printf("step: %s\n", qPrintable(front()));
        if (!parser.isSet(QStringLiteral("o")))
            return finish(0);
        // Thumbnails come from worker threads: give them time to land before the picture.
        QTimer::singleShot(2500, &app, [&]() {
            // The window, parser and finish used here belong to main, so they are still alive
            // after the outer callback has returned.
            const bool saved = window.grab().save(parser.value(QStringLiteral("o")));
            finish(saved ? 0 : fail("could not write the picture"));
        });
    });

    app.exec();
    // Teardown comes before main's locals go away, while the input and the delegate are still
    // valid. The exit code is the one finish stored, not the value of exec.
    view->teardown();
    UserDefaults::setStandard(nullptr);
    return result;
}
