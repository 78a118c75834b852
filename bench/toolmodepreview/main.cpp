// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a document in its window, selects the first star filled with a gradient, clicks the
// inspector's "Edit steps" button of that fill and leaves the window in the gradient tool mode.
// Usage: emblara-toolmode-preview [--dark | --tint 0|1|2] [-o FILE] [--window FILE]
//        [--samples] [--enter NAME --mode N] [FILE.emblara]
// -o writes a picture of the inspector column, --window one of the whole window; either quits
// once written. --enter clicks the button of the object called NAME (its own name, else its
// kind's) that enters mode N instead; --samples adds named objects for every such button
// ("Zigzag" path, "Title" text, "Ring" circle with "Ring text", "Clipart", "Patterned" fill),
// and without a file starts from a new document.
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/filters/ECPattern.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/support/ECAppearanceHelper.h"
#include "mainwindow/MainWindow.h"
#include "panelkit/ContainerView.h"
#include "panels/inspector/InspectorContentView.h"
#include "panels/layers/LayersContentView.h"
#include "panels/presets/StylePresetsContentView.h"
#include "panels/styles/StylesContentView.h"
#include "panels/tools/ToolsContentView.h"
#include "platform/foundation/UserDefaults.h"
#include "propertyeditor/EnterSingleObjectsToolsModeValueEditor.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "toolmodes/ToolModePanels.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Handles events until the condition holds, and returns false once the time is up. The condition
// is tested before the deadline, so a success in the last round still counts. Other timers and
// events run during the wait, so objects may change or go away between two tests.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Returns the first gradient fill in filter order, or null. main uses it both to recognise a
// suitable star and to find the filter whose button is to be clicked.
ECFillWithGradientFilter* gradientFill(ECBaseObject* object)
{
    for (QObject* filter : object->filters()) {
        if (auto* gradient = qobject_cast<ECFillWithGradientFilter*>(filter))
            return gradient;
    }
    return nullptr;
}

// A press and a release in the middle of the button, as a pointer gives them.
void click(QWidget* widget)
{
    // The position is given in widget and in screen coordinates, as a mouse event needs both: a
    // button of 100 by 30 is hit at (50, 15).
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The release names the left button as the one that changed, but no button as still held.
    // sendEvent delivers before it returns, so the events can live on the stack.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Named objects, one for each button that enters a mode of its own.
void addSampleObjects(ECObjectsContainer* board)
{
    // Name and position are set before the object joins the board, so it arrives there complete.
    auto place = [board](ECBaseObject* object, const QString& name, const QPointF& at) {
        object->setUserName(name);
        object->setPosition(at);
        board->addObject(object);
    };
    QPainterPath zigzag;
    zigzag.moveTo(0, 0);
    zigzag.lineTo(40, 60);
    zigzag.lineTo(80, 10);
    zigzag.lineTo(120, 70);
    // A second moveTo starts a separate subpath, so the sample holds an open line of three
    // straight segments and an open curve.
    zigzag.moveTo(0, 100);
    zigzag.cubicTo(30, 140, 90, 60, 120, 110);
    place(ECPathObject::pathObjectWithPainterPath(zigzag, board), QStringLiteral("Zigzag"), QPointF(150, 150));
    auto* title = new ECTextObject(board);
    title->textContainer()->setText(QStringLiteral("Emblara"));
    title->textContainer()->setFontSize(48);
    place(title, QStringLiteral("Title"), QPointF(420, 120));
    auto* ring = new ECEllipseObject(board);
    ring->setScale(QSizeF(180, 180));
    place(ring, QStringLiteral("Ring"), QPointF(200, 400));
    auto* ringText = new ECTextObject(board);
    ringText->textContainer()->setText(QStringLiteral("Letters around a ring"));
    ringText->textContainer()->setFontSize(20);
    place(ringText, QStringLiteral("Ring text"), QPointF(420, 300));
    // Without a clipart object this sample is left out, and --enter Clipart then ends with the
    // message that no such object exists.
    if (ECPathClipartObject* clipart = ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QString(), board))
        place(clipart, QStringLiteral("Clipart"), QPointF(600, 420));
    auto* patterned = new ECRectObject(board);
    patterned->setScale(QSizeF(160, 110));
    place(patterned, QStringLiteral("Patterned"), QPointF(420, 460));
    auto* fill = new ECFillWithPatternFilter(patterned);
    const QList<std::shared_ptr<ECPattern>> presets = ECPattern::allPatternPresets();
    // Takes the fourth preset, or the first when there are fewer than four: with two presets,
    // index 3 is out of range and the first is used. The check is needed because first() must not
    // be called on an empty list.
    if (!presets.isEmpty())
        fill->setCurrentPattern(presets.value(3, presets.first()));
    patterned->addFilter(fill);
}

// Compares whole names without regard to case and returns the first match, or null. "ring" finds
// "Ring" but not "Ring text". Sub-objects are searched too, so a name inside a group can match.
ECBaseObject* objectNamed(ECDocument* document, const QString& name)
{
    for (ECObjectsContainer* container : document->objectsContainers()) {
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            if (object->displayName().compare(name, Qt::CaseInsensitive) == 0)
                return object;
        }
    }
    return nullptr;
}

// Always returns 1, so a caller can print the message and pass on the exit code in one expression.
int fail(const QString& message)
{
    std::fprintf(stderr, "emblara-toolmode-preview: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// Sets up settings, panels and document first, then leaves the selecting, clicking and picture
// taking to a timer callback, because those steps need a running event loop. The callback reports
// its outcome through result.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Closing the last window does not end the event loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addOption({ QStringLiteral("tint"), QStringLiteral("The general tint: 0 as the desktop, 1 dark, 2 light."),
                       QStringLiteral("N") });
    parser.addOption({ QStringLiteral("o"), QStringLiteral("Write a picture of the inspector column to FILE and quit."),
                       QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("window"), QStringLiteral("Write a picture of the window to FILE and quit."),
                       QStringLiteral("FILE") });
    parser.addOption(
        { QStringLiteral("samples"), QStringLiteral("Add named objects for every button that enters a mode.") });
    parser.addOption({ QStringLiteral("enter"),
                       QStringLiteral("Click the enter-mode button of the object called NAME."),
                       QStringLiteral("NAME") });
    parser.addOption({ QStringLiteral("mode"), QStringLiteral("The mode the clicked button enters (with --enter)."),
                       QStringLiteral("N") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document to open."));
    parser.process(app);
    const bool samples = parser.isSet(QStringLiteral("samples"));
    const QString enterName = parser.value(QStringLiteral("enter"));
    // A missing or unreadable number gives 0. The value counts only together with --enter.
    const int enterMode = parser.value(QStringLiteral("mode")).toInt();
    if (parser.positionalArguments().isEmpty() && !samples)
        return fail(QStringLiteral("give a document holding a star filled with a gradient, or --samples"));

    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    // --tint wins when both options are given. Text that is not a number becomes 0, the desktop's
    // tint.
    if (parser.isSet(QStringLiteral("tint")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(parser.value(QStringLiteral("tint")).toInt());
    else if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    // The real panels, as the application registers them.
    LayersContentView::registerPanelClass();
    InspectorContentView::registerPanelClass();
    StylesContentView::registerContentViewClasses();
    ToolsContentView::registerPanelClass();
    StylePresetsContentView::registerPanelClass();
    // The classes are registered before makeWindowControllers, so they are known by the time the
    // window is built.
    registerToolModePanelClasses();

    MyDocumentController controller;
    DocumentController::setSharedDocumentController(&controller);
    Error error;
    MyDocument* document = nullptr;
    if (parser.positionalArguments().isEmpty()) {
        document = qobject_cast<MyDocument*>(
            controller.makeUntitledDocumentOfType(MyDocumentController::nativeDocumentType, &error));
    } else {
        // A relative path is resolved against the current directory first, since a file URL needs
        // an absolute path.
        const QUrl url = QUrl::fromLocalFile(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
        document = qobject_cast<MyDocument*>(
            controller.makeDocumentWithContentsOfUrl(url, MyDocumentController::nativeDocumentType, &error));
    }
    // The pointer is null when the controller made no document and also when it made one of
    // another class, because qobject_cast returns null in both cases.
    if (!document)
        return fail(error.localizedDescription());
    // The samples are added before the windows exist, so the window opens with them in place. They
    // also go into a document opened from a file.
    if (samples && document->document())
        addSampleObjects(document->document()->primaryObjectsContainer());
    controller.addDocument(document);
    document->makeWindowControllers();
    document->showWindows();

    int result = 0;
    // Starts once exec is running and the window has had time to appear. The references captured
    // here are main's locals, which outlive the loop.
    QTimer::singleShot(400, &app, [&] {
        // Stores the code and ends the loop from a later event, so the callback can return first.
        // The loop itself always gets 0 from here; the real outcome travels in result.
        auto finish = [&](int code) {
            result = code;
            // exit, not quit: quitting asks the document window, which may refuse.
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        };
        MainWindow* window = document->mainWindow();
        ECDocumentCanvasView* canvas = document->documentCanvasView();
        if (!window || !canvas)
            return finish(fail(QStringLiteral("the document has no window")));
        // Room for every column, as on a usual screen.
        window->resize(1440, 900);
        // Handles the pending resize and layout events, so that the zoom works with the new canvas
        // size.
        QCoreApplication::processEvents();
        window->canvasZoomSizeToFit();
        // The button to click: the named object's (or one of its filters') for the mode, or
        // the first gradient-filled star's "Edit steps".
        ECBaseObject* subject = nullptr;
        // The objects a button may belong to. A button counts as a match when its description
        // points to one of them and names buttonMode.
        QList<QObject*> buttonSubjects;
        int buttonMode = 2;
        if (!enterName.isEmpty()) {
            subject = objectNamed(document->document(), enterName);
            if (!subject)
                return finish(fail(QStringLiteral("the document holds no object called \"%1\"").arg(enterName)));
            // A mode may belong to the object or to one of its filters, so both are accepted. The
            // sample "Patterned" is listed along with its pattern fill.
            buttonSubjects << subject;
            for (ECBaseFilter* filter : subject->filters())
                buttonSubjects << filter;
            buttonMode = enterMode;
        } else {
            for (ECObjectsContainer* container : document->document()->objectsContainers()) {
                for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
                    if (qobject_cast<ECStarObject*>(object) && gradientFill(object)) {
                        subject = object;
                        break;
                    }
                }
                // The inner break leaves just the loop over objects; this one ends the search
                // through the containers.
                if (subject)
                    break;
            }
            if (!subject)
                return finish(fail(QStringLiteral("the document holds no star filled with a gradient")));
            // Just the fill is listed, not the star, so a button for the star itself is not taken
            // by mistake.
            buttonSubjects << gradientFill(subject);
        }
        canvas->setSelectedObjects({ subject });

        // The inspector's button, once the inspector has rebuilt for the selection.
        PropertyEditorViewButton* button = nullptr;
        ContainerView* column = nullptr;
        // Each round searches the window afresh, because the inspector may replace its editors
        // while events are handled. The loops run to the end, so the last of several matches is
        // kept.
        const bool found = waitFor([&] {
            for (InspectorContentView* inspector : window->findChildren<InspectorContentView*>()) {
                for (auto* editor : inspector->findChildren<EnterSingleObjectsToolsModeValueEditor*>()) {
                    const QVariantMap d = editor->valueDescription();
                    // The subject, the mode and the visibility must all fit. A description without
                    // an object gives a null pointer and so matches no subject.
                    if (buttonSubjects.contains(d.value(QStringLiteral("ObjectForToolsMode")).value<QObject*>())
                        && d.value(QStringLiteral("ToolsMode")).toInt() == buttonMode && editor->isVisible()) {
                        button = editor->findChild<PropertyEditorViewButton*>();
                        column = inspector->containerView();
                    }
                }
            }
            return button != nullptr;
        });
        if (!found)
            return finish(
                fail(QStringLiteral("the inspector shows no button entering mode %1 for the object").arg(buttonMode)));
        // The text is read before the click, and the button is not touched afterwards, as entering
        // the mode may rebuild the inspector.
        std::printf("clicking \"%s\"\n", qPrintable(button->text()));
        click(button);
        // The canvas state, not the delivery of the click, decides whether it worked. The wait
        // allows for a mode that is entered in a later event.
        if (!waitFor([canvas] { return canvas->isInSingleObjectToolMode(); }, 2000))
            return finish(fail(QStringLiteral("the click did not enter the tool mode")));
        std::printf("tool mode %d entered\n", canvas->requestedSingleObjectToolsMode());
        // Output to a pipe is buffered, and the window may stay open for long, so the lines are
        // pushed out now.
        std::fflush(stdout);
        const QString columnPicture = parser.value(QStringLiteral("o"));
        const QString windowPicture = parser.value(QStringLiteral("window"));
        // With no picture to write, the loop goes on and the window stays in the tool mode.
        if (columnPicture.isEmpty() && windowPicture.isEmpty())
            return;
        // Let the panel roll over the inspector before the picture.
        QTimer::singleShot(1200, &app, [&, column, window, columnPicture, windowPicture, finish] {
            // The callback holds copies of the pointers, the paths and finish, because the locals
            // of the enclosing callback are gone when it fires.
            bool saved = true;
            if (!columnPicture.isEmpty())
                saved = column && column->grab().save(columnPicture);
            // save stands on the left of the && so the window picture is written even if the
            // column picture failed. One failure is enough for exit code 1.
            if (!windowPicture.isEmpty())
                saved = window->grab().save(windowPicture) && saved;
            finish(saved ? 0 : fail(QStringLiteral("could not write the picture")));
        });
    });
    const int code = app.exec();
    UserDefaults::setStandard(nullptr);
    // A failure arrives with code 0 and result 1, so result is returned. A nonzero code from the
    // loop itself takes precedence.
    return code ? code : result;
}
