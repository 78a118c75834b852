// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImagingCommand.h"

#include "MaskingCommand.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/imaging/ECImageEnhanceController.h"
#include "core/imaging/ECVectorizationController.h"
#include "core/model/ECDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include <memory>

#include <cstdio>

namespace {

// Times tracing and enhancement on generated images and prints the figures to stdout. Callers ask
// isImagingCommand first, because runImagingCommand reads the command word without a length check
// and takes anything but "vectorize" as enhance. Both runs give a controller a StateWatcher that
// counts its state changes, and turn the event loop in waitFor until the expected count is
// reached. The vectorize run then sets the tracer's one-call form against the potrace command on
// the same layers.
template <class F> bool waitFor(F done, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout)
            return false;
        // Events queued for this thread are delivered here while it waits. The 1 ms sleep keeps
        // the loop from spinning, at the price of about a millisecond of grain in the times
        // measured through it.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// The counts are never reset, so a caller waits for 1 after the first start and for 2 after a
// changed setting. Each watcher is declared before its controller and so outlives it, since the
// controller is handed its bare address.
struct StateWatcher : ECVectorizationControllerDelegate, ECImageEnhanceControllerDelegate {
    int vectorizationReady = 0;
    int enhancementProcessing = 0;
    void vectorizationControllerDidChangeState(ECVectorizationController* c) override
    {
        if (c->state() == ECVectorizationController::StateReady)
            ++vectorizationReady;
    }
    void vectorizationControllerDidUpdateProgress(ECVectorizationController*) override { }
    void imageEnhanceControllerDidChangeState(ECImageEnhanceController* c) override
    {
        if (c->state() == ECImageEnhanceController::StateProcessing)
            ++enhancementProcessing;
    }
    void imageEnhanceControllerDidUpdateProgress(ECImageEnhanceController*) override { }
};

int runVectorize()
{
    const QImage image = makePhotoLikeImage(1024, 1024);
    StateWatcher watcher;
    // A document with undo, as the application's, to take the result.
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    QUndoStack undo;
    document->setUndoManager(&undo);
    // Shown on a canvas, so that adding a result goes through what the application's does.
    auto canvas = std::make_unique<ECDocumentCanvasView>();
    canvas->resize(1280, 800);
    canvas->setDocument(document.get());
    canvas->show();
    ECVectorizationController controller(document.get(), ECImageDescriptor(image), QStringLiteral("Bench"));
    controller.setDelegate(&watcher);
    QElapsedTimer timer;
    timer.start();
    controller.start();
    waitFor([&] { return watcher.vectorizationReady == 1; }, 120000);
    const qint64 first = timer.elapsed();
    std::printf("vectorize 1024x1024 defaults, start to ready: %lld ms (%d paths)\n", first,
                controller.pathsUsedCount());
    timer.restart();
    controller.addToActiveObjectsContainerInDocumentForDocumentCanvasView(canvas.get());
    std::printf("adding the result (%d paths) to the artboard: %lld ms\n", controller.pathsUsedCount(),
                timer.elapsed());
    timer.restart();
    // No second start() here: the setter alone is expected to bring the controller to ready again,
    // which raises the count to 2.
    controller.setSegmentationSimplificationFactor(0.6);
    waitFor([&] { return watcher.vectorizationReady == 2; }, 120000);
    std::printf("vectorize parameter change to next ready: %lld ms (%d paths)\n", timer.elapsed(),
                controller.pathsUsedCount());
    timer.restart();
    controller.addToActiveObjectsContainerInDocumentForDocumentCanvasView(canvas.get());
    std::printf("adding the result (%d paths) to the artboard: %lld ms\n", controller.pathsUsedCount(),
                timer.elapsed());
    controller.stop();
    // The canvas was given the document's raw pointer, so it goes before the document is torn
    // down.
    canvas.reset();
    // The undo stack was declared after the document and is destroyed before it, so it is detached
    // first.
    document->setUndoManager(nullptr);
    document->teardown();

    // Peer: the command-line tracer on the same layer bitmaps. Our tracing time is the whole
    // run less the preparation that produced those bitmaps.
    ECVectorizationParameters parameters;
    timer.restart();
    const QList<QImage> layers = ECVectorizationController::layerBitmapsForImage(image, parameters);
    const qint64 preparation = timer.elapsed();
    timer.restart();
    // The result is dropped, as the time alone matters. This call repeats the layer preparation,
    // which is why it is subtracted: 900 ms whole less 250 ms preparation is reported as 650 ms of
    // tracing.
    ECVectorizationController::vectorizeImage(image, parameters);
    const qint64 whole = timer.elapsed();
    std::printf("ours: whole run %lld ms, preparation %lld ms, tracing %lld ms over %lld layers\n", whole, preparation,
                whole - preparation, qlonglong(layers.size()));
    const QString potrace = QStandardPaths::findExecutable(QStringLiteral("potrace"));
    if (potrace.isEmpty()) {
        std::printf("peer: the potrace command is not installed (scripts/deps)\n");
        // A missing peer is not a failure; the figures above stand without it.
        return 0;
    }
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < layers.size(); ++i) {
        // 1 = ink; PBM stores ink as black.
        QImage mono = layers[i].convertToFormat(QImage::Format_Grayscale8);
        // Inverts the layer in place, one byte a pixel: any nonzero value becomes 0 (black, thus
        // ink) and zero becomes 255.
        for (int y = 0; y < mono.height(); ++y) {
            uchar* row = mono.scanLine(y);
            for (int x = 0; x < mono.width(); ++x)
                row[x] = row[x] ? 0 : 255;
        }
        const QString file = dir.filePath(QStringLiteral("layer%1.pbm").arg(i));
        // The pixels are already pure black or white, so the reduction to one bit has no grey to
        // dither.
        mono.convertToFormat(QImage::Format_Mono).save(file, "PBM");
        files << file;
    }
    timer.restart();
    // One blocking process per layer, so the peer's time includes process starts and file reading
    // and writing, but not the writing of the PBM files above.
    for (const QString& file : files)
        QProcess::execute(
            potrace,
            { QStringLiteral("-b"), QStringLiteral("svg"), QStringLiteral("-o"), file + QStringLiteral(".svg"), file });
    std::printf("peer: potrace -b svg on the %lld layers: %lld ms\n", qlonglong(files.size()), timer.elapsed());
    return 0;
}

int runEnhance()
{
    const QImage image = makePhotoLikeImage(1024, 1024);
    QElapsedTimer timer;
    timer.start();
    const QImage out = ECImageEnhanceController::enhancedImage(image, 2, 2);
    std::printf("enhance 1024x1024 denoise 2, x2: %lld ms (%dx%d)\n", timer.elapsed(), out.width(), out.height());
    timer.restart();
    // The scale comes before the denoise level, so this is four times the size with no denoising.
    ECImageEnhanceController::enhancedImage(image, 4, 0);
    std::printf("enhance 1024x1024 x4 (Lanczos and sharpening): %lld ms\n", timer.elapsed());

    const QImage large = makePhotoLikeImage(4000, 3000);
    StateWatcher watcher;
    ECImageEnhanceController controller { ECImageDescriptor(large) };
    controller.setDelegate(&watcher);
    controller.setScale(1);
    controller.setDenoise(3);
    controller.start();
    waitFor([&] { return watcher.enhancementProcessing == 1; }, 60000);
    // The condition never holds, so this is a 300 ms pause that still serves events and lets the
    // first run get under way.
    waitFor([] { return false; }, 300);
    timer.restart();
    controller.setDenoise(1);
    // Waits for the second run to begin, not to end: the figure is how soon a changed setting
    // replaces work in progress.
    waitFor([&] { return watcher.enhancementProcessing == 2; }, 60000);
    std::printf("setting change during a 4000x3000 denoise: new run started after %lld ms\n", timer.elapsed());
    controller.stop();
    return 0;
}

} // namespace

bool isImagingCommand(const QStringList& arguments)
{
    return arguments.size() >= 2
        && (arguments[1] == QLatin1String("vectorize") || arguments[1] == QLatin1String("enhance"));
}

int runImagingCommand(const QStringList& arguments)
{
    return arguments[1] == QLatin1String("vectorize") ? runVectorize() : runEnhance();
}
