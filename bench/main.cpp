// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommand.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

// Benchmarks that touch fonts or images need a GUI application; offscreen keeps them headless.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "import") == 0)
        return runImportCommand(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
