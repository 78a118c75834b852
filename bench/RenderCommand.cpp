// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderCommand.h"

#include "BenchOptions.h"

#include "core/archive/ECUnarchiver.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "thumbnailer/GenerateImage.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/resource.h>

namespace {

using BenchOptions::DocumentPtr;
using BenchOptions::option;

int fail(const QString& message)
{
    std::fprintf(stderr, "emblara-bench: %s\n", qPrintable(message));
    return 1;
}

void printFigure(const char* name, double milliseconds) { std::printf("%s: %.2f ms\n", name, milliseconds); }

// Peak resident memory of this process so far, in MB.
double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Minor page faults of this process so far: the same count on every machine.
long pageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

bool isRenderCommand(const QStringList& arguments)
{
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("render");
}

int runRenderCommand(const QStringList& arguments)
{
    const QStringList paths = BenchOptions::positional(arguments, { QStringLiteral("--size") });
    if (paths.size() != 4)
        return fail(QStringLiteral("usage: emblara-bench render IN.emblara OUT.png [--size PX]"));
    bool present = false, missing = false;
    int size = 1024;
    const QString sizeText = option(arguments, QStringLiteral("--size"), &present, &missing);
    if (missing)
        return fail(QStringLiteral("--size needs a number of pixels"));
    if (present) {
        bool ok = false;
        size = sizeText.toInt(&ok);
        if (!ok || size < 1 || size > 16384)
            return fail(QStringLiteral("--size must be a whole number from 1 to 16384"));
    }
    QElapsedTimer opening;
    opening.start();
    const ECReadResult read = ECUnarchiver::readDocumentFromPath(paths.at(2));
    DocumentPtr document(read.document);
    const double openMilliseconds = opening.nsecsElapsed() / 1e6;
    const double openPeak = peakMegabytes();
    const long openFaults = pageFaults();
    if (!document)
        return fail(
            QStringLiteral("cannot read the document %1: %2").arg(paths.at(2), GenerateImage::readFailureReason(read)));
    ECObjectsContainer* container = document->primaryObjectsContainer();
    if (!container)
        return fail(QStringLiteral("the document has no artboard"));
    QElapsedTimer timer;
    timer.start();
    QImage pixels;
    try {
        const ECCompositorImage image
            = ECCompositor::imageFromObjectsContainer(container, QSizeF(size, size), 1.0, true, false);
        if (!image.isNull())
            pixels = image.createCGImageRef();
    } catch (const std::bad_alloc&) {
        (void)document.release(); // left to the process's end, as below
        return fail(QStringLiteral("cannot render %1: it is too large for the memory available").arg(paths.at(2)));
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (pixels.isNull())
        return fail(QStringLiteral("the artboard could not be rendered"));
    pixels.setDevicePixelRatio(1.0);
    // Written as the thumbnailer writes (GenerateImage): the export's own PNG writer at its
    // fastest, without asking Qt for a writer (which loads every image format plug-in of the
    // system) and without syncing the file to disk first.
    if (!GenerateImage::writePNG(pixels, paths.at(3)))
        return fail(QStringLiteral("cannot write %1").arg(paths.at(3)));
    // Each phase with the process's peak memory at its end: opening comes first, so its
    // peak is its own.
    std::printf("open: %.2f ms, peak memory %.0f MB, %ld page faults\n", openMilliseconds, openPeak, openFaults);
    printFigure("render", elapsed);
    std::printf("render peak memory: %.0f MB, %ld page faults\n", peakMegabytes(), pageFaults() - openFaults);
    // Everything the process holds goes with it: tearing a large document down takes about as
    // long as drawing it.
    (void)document.release();
    std::fflush(nullptr);
    std::_Exit(0);
}
