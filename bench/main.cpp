// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderCommand.h"

#include "core/render/ECDrawingThread.h"
#include "core/support/ECAllocator.h"
#include "core/support/ECFontAccess.h"
#include "core/support/ECModuleLoader.h"
#include "core/support/KTFilesHelper.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

// "render" runs here with the drawing code alone: it is timed as a whole process against
// peers, and loading the application's libraries would be most of its time. Every other
// command is in a module with those libraries (BenchMain.cpp), loaded only for them.
int main(int argc, char** argv)
{
    ecTuneAllocator();
    // Offscreen keeps fonts and images headless.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The material sheet's sphere is measured on a doubled screen.
    if (argc >= 2 && qstrcmp(argv[1], "materialdrag") == 0)
        qputenv("QT_SCALE_FACTOR", "2");
    // Files by the bytes of their names, as the thumbnailer reads them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << KTFilesHelper::pathForArgument(argv[i]);
    if (isRenderCommand(arguments)) {
        // The GUI application (platform plug-in, font set-up) only when a text is laid out;
        // it reads the program's name alone, never the file names as options of its own.
        int applicationArgc = 1;
        char* applicationArgv[] = { argv[0], nullptr };
        std::unique_ptr<QGuiApplication> application;
        // Made on this thread also when the drawing (on a pool thread) asks for it.
        ECFontAccess::setApplicationMaker([&] {
            return ECDrawingThread::onWaitingThread([&] {
                if (!application)
                    application = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
                return true;
            });
        });
        const int status = runRenderCommand(arguments);
        ECFontAccess::setApplicationMaker({});
        return status;
    }
    QString error;
    using Commands = int (*)(int, char**);
    const auto commands = reinterpret_cast<Commands>(
        ECModuleLoader::resolve(QStringLiteral("libEmblaraBenchCommands.so"), "emblaraBenchMain", &error));
    if (!commands) {
        std::fprintf(stderr, "emblara-bench: the commands module cannot be used: %s\n", qPrintable(error));
        return 1;
    }
    return commands(argc, argv);
}
