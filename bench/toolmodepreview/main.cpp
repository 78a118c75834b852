// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a document in its window, selects the first star filled with a gradient, clicks the
// inspector's "Edit steps" button of that fill and leaves the window in the gradient tool mode.
// Usage: emblara-toolmode-preview [--dark | --tint 0|1|2] [-o FILE] [--window FILE] FILE.emblara
// -o writes a picture of the inspector column, --window one of the whole window; either quits
// once written.
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/support/ECAppearanceHelper.h"
#include "mainwindow/MainWindow.h"
#include "panels/ContainerView.h"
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
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "emblara-toolmode-preview: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addOption({ QStringLiteral("tint"), QStringLiteral("The general tint: 0 as the desktop, 1 dark, 2 light."), QStringLiteral("N") });
    parser.addOption({ QStringLiteral("o"), QStringLiteral("Write a picture of the inspector column to FILE and quit."), QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("window"), QStringLiteral("Write a picture of the window to FILE and quit."), QStringLiteral("FILE") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document to open."));
    parser.process(app);
    if (parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("give a document holding a star filled with a gradient"));

    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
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
    registerToolModePanelClasses();

    MyDocumentController controller;
    DocumentController::setSharedDocumentController(&controller);
    Error error;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
    auto* document = qobject_cast<MyDocument*>(controller.makeDocumentWithContentsOfUrl(url, MyDocumentController::nativeDocumentType, &error));
    if (!document)
        return fail(error.localizedDescription());
    controller.addDocument(document);
    document->makeWindowControllers();
    document->showWindows();

    int result = 0;
    QTimer::singleShot(400, &app, [&] {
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
        QCoreApplication::processEvents();
        window->canvasZoomSizeToFit();
        ECBaseObject* star = nullptr;
        for (ECObjectsContainer* container : document->document()->objectsContainers()) {
            for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
                if (qobject_cast<ECStarObject*>(object) && gradientFill(object)) {
                    star = object;
                    break;
                }
            }
            if (star)
                break;
        }
        if (!star)
            return finish(fail(QStringLiteral("the document holds no star filled with a gradient")));
        canvas->setSelectedObjects({ star });
        ECFillWithGradientFilter* fill = gradientFill(star);

        // The inspector's button for this fill, once the inspector has rebuilt for the selection.
        PropertyEditorViewButton* button = nullptr;
        ContainerView* column = nullptr;
        const bool found = waitFor([&] {
            for (InspectorContentView* inspector : window->findChildren<InspectorContentView*>()) {
                for (auto* editor : inspector->findChildren<EnterSingleObjectsToolsModeValueEditor*>()) {
                    if (editor->valueDescription().value(QStringLiteral("ObjectForToolsMode")).value<QObject*>() == fill && editor->isVisible()) {
                        button = editor->findChild<PropertyEditorViewButton*>();
                        column = inspector->containerView();
                    }
                }
            }
            return button != nullptr;
        });
        if (!found)
            return finish(fail(QStringLiteral("the inspector shows no \"Edit steps\" button for the star's gradient")));
        std::printf("clicking \"%s\"\n", qPrintable(button->text()));
        click(button);
        if (!waitFor([canvas] { return canvas->isInSingleObjectToolMode(); }, 2000))
            return finish(fail(QStringLiteral("the click did not enter the tool mode")));
        std::printf("tool mode %d entered\n", canvas->requestedSingleObjectToolsMode());
        std::fflush(stdout);
        const QString columnPicture = parser.value(QStringLiteral("o"));
        const QString windowPicture = parser.value(QStringLiteral("window"));
        if (columnPicture.isEmpty() && windowPicture.isEmpty())
            return;
        // Let the panel roll over the inspector before the picture.
        QTimer::singleShot(1200, &app, [&, column, window, columnPicture, windowPicture, finish] {
            bool saved = true;
            if (!columnPicture.isEmpty())
                saved = column && column->grab().save(columnPicture);
            if (!windowPicture.isEmpty())
                saved = window->grab().save(windowPicture) && saved;
            finish(saved ? 0 : fail(QStringLiteral("could not write the picture")));
        });
    });
    const int code = app.exec();
    UserDefaults::setStandard(nullptr);
    return code ? code : result;
}
