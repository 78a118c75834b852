// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorSuggestionsCommand.h"
#include "CombineCommand.h"
#include "DragCommand.h"
#include "ECBenchCommands.h"
#include "ImagingCommand.h"
#include "ImportCommand.h"
#include "ImportScaleCommand.h"
#include "MaskingCommand.h"
#include "MaterialDragCommand.h"
#include "PasteCommand.h"
#include "ToolModeGridsCommand.h"
#include "TypographyCommand.h"
#include "core/support/KTFilesHelper.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Every command of emblara-bench but "render", with the application's libraries: "stress",
// "drag", "export", "typography" and "combine" print figures of their own, "import" converts a
// drawing, "import-scale" measures importing a generated one; anything else runs the registered
// benchmarks. Fonts and images need a GUI application (the program chose its platform).
extern "C" Q_DECL_EXPORT int emblaraBenchMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "import") == 0)
        return runImportCommand(argc, argv);
    // Files by the bytes of their names, as the thumbnailer reads them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << KTFilesHelper::pathForArgument(argv[i]);
    if (isImportScaleCommand(arguments))
        return runImportScaleCommand(arguments);
    if (isColorSuggestionsCommand(arguments))
        return runColorSuggestionsCommand(arguments);
    if (isDragCommand(arguments))
        return runDragCommand(arguments);
    if (isImagingCommand(arguments))
        return runImagingCommand(arguments);
    if (isMaterialDragCommand(arguments))
        return runMaterialDragCommand(arguments);
    if (isMaskingCommand(arguments))
        return runMaskingCommand(arguments);
    if (isPasteCommand(arguments))
        return runPasteCommand(arguments);
    if (isCombineCommand(arguments))
        return runCombineCommand(arguments);
    if (isTypographyCommand(arguments))
        return runTypographyCommand(arguments);
    if (isToolModeGridsCommand(arguments))
        return runToolModeGridsCommand(arguments);
    if (ECBenchCommands::handles(arguments))
        return ECBenchCommands::run(arguments);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
