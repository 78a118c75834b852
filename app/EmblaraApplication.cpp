// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EmblaraApplication.h"

#include "app/CommandLine.h"
#include "app/LaunchPhases.h"
#include "app/MyDocumentController.h"
#include "app/StartupWindowController.h"
#include "core/support/KTFilesHelper.h"
#include "panels/inspector/InspectorContentView.h"
#include "panels/layers/LayersContentView.h"
#include "panels/presets/StylePresetsContentView.h"
#include "panels/styles/StylesContentView.h"
#include "panels/tools/ToolsContentView.h"
#include "platform/foundation/DataFolders.h"
#include "platform/toolkit/SharedOpenGLContext.h"
#include "platform/toolkit/ValueControlWheelFilter.h"
#include "toolmodes/ToolModePanels.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>

namespace EmblaraApplication {

int openLaunchFiles(MyDocumentController* controller, const QStringList& paths)
{
    for (const QString& path : paths) {
        const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        controller->openDocumentWithContentsOfUrl(url, true, [controller](Document*, bool, const Error& error) {
            controller->presentErrorAfterLaunch(error);
        });
    }
    // Without files the home window greets the user; an untitled document only when it can't.
    if (controller->documents().isEmpty() && paths.isEmpty()
        && !StartupWindowController::sharedStartupWindowController()->isShown()
        && !StartupWindowController::sharedStartupWindowController()->show()) {
        Error error;
        if (!controller->openUntitledDocumentAndDisplay(true, &error))
            controller->presentError(error);
    }
    return int(controller->documents().size());
}

void prepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

int run(int argc, char** argv)
{
    prepareProcess();
    LaunchPhases::mark("main");
    // The web engine shares its OpenGL contexts with the window system; only settable now.
    // The shared context itself is made when the web engine first starts.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SharedOpenGLContext::deferCreation();
    // The usage and the version are answered without a window system (over a plain terminal).
    if (CommandLine::asksOnlyForText(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Emblara"));
    QApplication::setOrganizationName(QStringLiteral("Emblara"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));
    QApplication::setDesktopFileName(QStringLiteral("emblara"));
    LaunchPhases::mark("application");
    // Answered before anything is shown: the usage, the version, or an option not known.
    const CommandLine::Request request = CommandLine::parse(QCoreApplication::arguments());
    if (request.kind != CommandLine::Request::OpenFiles)
        return CommandLine::answer(request);
    // Before the settings are first read: folders of earlier names move to the one name.
    DataFolders::migrateEarlierFolders();
    // The application decides when to quit: when nothing is left to show.
    QApplication::setQuitOnLastWindowClosed(false);
    ValueControlWheelFilter::installOnApplication();
    LayersContentView::registerPanelClass();
    InspectorContentView::registerPanelClass();
    StylesContentView::registerContentViewClasses();
    ToolsContentView::registerPanelClass();
    StylePresetsContentView::registerPanelClass();
    registerToolModePanelClasses();

    MyDocumentController controller;
    DocumentController::setSharedDocumentController(&controller);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &controller,
                     &MyDocumentController::applicationWillTerminate);

    controller.applicationWillFinishLaunching(!request.files.isEmpty());
    controller.reopenAutosavedDocuments(true);
    LaunchPhases::mark("launching");
    // Files by the bytes of their names: a name that is not valid text is a file all the same,
    // reached through a link of this run that has its name as well as it can be spelled. The
    // parser's files are matched back to the arguments they were decoded from, in order.
    QTemporaryDir launchLinks;
    QStringList paths;
    int next = 1;
    for (const QString& file : request.files) {
        while (next < argc && QString::fromLocal8Bit(argv[next]) != file)
            ++next;
        paths << (next < argc ? KTFilesHelper::pathForArgument(argv[next++], launchLinks.path()) : file);
    }
    openLaunchFiles(&controller, paths);
    LaunchPhases::mark("files opened");
    controller.applicationDidFinishLaunching();
    LaunchPhases::mark("launched");
    controller.setQuitsWhenNothingIsShown(true);
    // A launch whose files all failed to open leaves nothing to show once the errors are read.
    controller.scheduleShowStartupWindowIfNoDocumentsAreOpen();
    return app.exec();
}

}
