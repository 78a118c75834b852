// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECExportWriting.h"

#include "core/export/ECEPSExportControllerJob.h"
#include "core/export/ECExportRendering.h"
#include "core/export/ECHEIFExportControllerJob.h"
#include "core/export/ECJPGExportControllerJob.h"
#include "core/export/ECPNGExportControllerJob.h"
#include "core/export/ECPNGLayersExportControllerJob.h"
#include "core/export/ECPSDExportControllerJob.h"
#include "core/export/ECSVGExportControllerJob.h"
#include "core/export/writers/ECEPSWriter.h"
#include "core/export/writers/ECHEIFWriter.h"
#include "core/export/writers/ECPNGLayersWriter.h"
#include "core/export/writers/ECPNGStreamWriter.h"
#include "core/export/writers/ECPSDWriter.h"
#include "core/export/writers/ECStripRenderer.h"
#include "core/export/writers/ECWriterSupport.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRepresentation.h"
#include "platform/foundation/StringTables.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QThreadPool>

#include <atomic>
#include <cmath>

namespace {

// Turns job snapshots into files of each format. Each writer takes the first artboard of the
// snapshot, derives a size and background from the job and passes a paint callback or a finished
// image to the format's own writer. PNG, JPEG and both layered formats share one helper, which
// checks the size, builds the compositor, runs the drawing and tears it down; HEIF renders a whole
// image, while EPS and SVG paint vectors. Failures travel as false or an empty value, with the
// reason in errorMessage, and the first failing step ends the write.
ECObjectsContainer* firstContainer(const ECBaseExportControllerJob::Snapshot& snapshot, QString* errorMessage)
{
    if (snapshot.containers.isEmpty() || !snapshot.containers.first()) {
        if (errorMessage)
            *errorMessage = localized(QStringLiteral("_ExportError_NoArtboard"));
        return nullptr;
    }
    ECObjectsContainer* container = snapshot.containers.first().get();
    // Later steps divide by this size to get their scale, so zero must not get through.
    if (container->size().width() <= 0 || container->size().height() <= 0) {
        if (errorMessage)
            *errorMessage = localized(QStringLiteral("_ExportError_EmptyArtboard"));
        return nullptr;
    }
    return container;
}

// A raster size that always fits the pixel limit, whatever the settings.
QSize checkedPixelSize(const ECBaseExportControllerJob& job, ECObjectsContainer* container, QString* errorMessage)
{
    const QSize size = job.pixelSizeForObjectsContainer(container);
    // The empty size returned here is the sign of failure the callers test for; the message is
    // already set.
    if (size.isEmpty() || !ECWriterSupport::isSizeAllowed(size)) {
        if (errorMessage)
            *errorMessage = localized(QStringLiteral("_ExportError_Size"));
        return {};
    }
    return size;
}

// The first artboard at a size within the pixel limit, drawn through one compositor whose
// representations are built before `draw` runs, so that the threads drawing strips and
// layers only read them.
template <class Draw>
bool drawFirstArtboard(const ECBaseExportControllerJob& job, const ECBaseExportControllerJob::Snapshot& snapshot,
                       double supersamplingFactor, QString* errorMessage, Draw draw)
{
    ECObjectsContainer* container = firstContainer(snapshot, errorMessage);
    if (!container)
        return false;
    const QSize size = checkedPixelSize(job, container, errorMessage);
    if (size.isEmpty())
        return false;
    ECCompositor compositor(container, nullptr, 2);
    ECStripRenderer::Options options;
    options.supersampling = ECExportRendering::supersamplingForFactor(supersamplingFactor);
    // Borrowed from the snapshot, which has to stay alive until the drawing is over.
    options.cancelled = snapshot.cancelled.get();
    compositor.rebuildAndRenderObjectRepresentationsSynchronously();
    // The options go in by reference, so each format can set its threads or strip budget first.
    // Threads started by draw must have ended when it returns, because the compositor is torn down
    // next.
    const bool ok = draw(container, size, compositor, options);
    compositor.teardown();
    return ok;
}

// PNG and JPEG render the first artboard in strips the same way; only the strip writer differs.
template <class Job, class Write>
bool writeRasterInStrips(const Job& job, const ECBaseExportControllerJob::Snapshot& snapshot, QString* errorMessage,
                         Write write)
{
    return drawFirstArtboard(job, snapshot, job.antiAliasingFactor(), errorMessage,
                             [&](ECObjectsContainer* container, const QSize& size, ECCompositor& compositor,
                                 ECStripRenderer::Options& options) {
                                 // One artboard is drawn at a time here, so the threads can all go
                                 // to its strips.
                                 options.threads = ECStripRenderer::defaultThreadCount();
                                 return write(size,
                                              ECExportRendering::paintCallback(
                                                  &compositor, size, job.backgroundColorForObjectsContainer(container),
                                                  options.supersampling),
                                              options);
                             });
}

// One full-canvas PNG of a layer whose pixels lie in rect: only the rectangle is rendered,
// the rows around it are written transparent (cheap to deflate), so the files still stack.
bool writeCanvasSizedLayerPNG(const QString& path, const QSize& size, const QRect& rect,
                              const ECStripRenderer::PaintCallback& paint, const ECStripRenderer::Options& options,
                              QString* errorMessage)
{
    // Without the stream writer the general path renders the full canvas and leaves rect unused.
    if (!ECPNGStreamWriter::isAvailable())
        return ECStripRenderer::renderToPNG(path, size, 72.0, paint, options, errorMessage);
    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    ECPNGStreamWriter writer(&file, size, 72.0);
    // Blocks stay small so that the writer filters them on this thread. They are straight RGBA
    // in sRGB, as the writer stores them: the transparent rows around the object then need no
    // conversion, only the object's pixels are unpremultiplied.
    constexpr int blockRows = 64;
    QImage block(size.width(), blockRows, QImage::Format_RGBA8888);
    if (block.isNull()) {
        file.cancelWriting();
        return ECWriterSupport::fail(errorMessage, QStringLiteral("There is not enough memory to render the image."));
    }
    block.setColorSpace(QColorSpace(QColorSpace::SRgb));
    block.fill(Qt::transparent);
    const auto append = [&](int rows) {
        // A full block goes out without a copy; a shorter last one is cut to its rows.
        return writer.appendRows(rows == blockRows ? block : block.copy(0, 0, size.width(), rows), errorMessage);
    };
    // The block is cleared first because it may still hold pixels of the object. A count of 150
    // goes out as 64, 64 and 22 rows; zero writes nothing and succeeds.
    const auto transparentRows = [&](int count) {
        block.fill(Qt::transparent);
        for (int written = 0; written < count; written += blockRows) {
            if (!append(qMin(blockRows, count - written)))
                return false;
        }
        return true;
    };
    bool ok = writer.begin(errorMessage);
    // A layer with no visible pixels still gets a file of full size, so the stack stays complete.
    if (ok && rect.isEmpty()) {
        ok = transparentRows(size.height());
    } else if (ok) {
        const QPoint origin = rect.topLeft();
        // The strip renderer sees a picture of the size of rect that starts at zero. For a rect at
        // (100, 200), the region's corner (0, 0) becomes (100, 200) again for the painter's
        // callback, and the translation brings that point back to the strip's corner.
        const ECStripRenderer::PaintCallback cropped = [&paint, origin](QPainter* painter, const QRectF& region) {
            painter->translate(-origin);
            paint(painter, region.translated(origin));
        };
        // Rows can only be appended from top to bottom, so the order is above, object, below. On a
        // canvas 1000 high with rect covering rows 200 to 499 this is 200 + 300 + 500 rows. The
        // chain stops at the first failure.
        ok = transparentRows(rect.top())
            && ECStripRenderer::renderStrips(
                 rect.size(), cropped,
                 [&](const QImage& strip, int) {
                     // Only the object's columns change; the rest of the block stays transparent.
                     for (int first = 0; first < strip.height(); first += blockRows) {
                         const int rows = qMin(blockRows, strip.height() - first);
                         for (int y = 0; y < rows; ++y) {
                             const QRgb* source = reinterpret_cast<const QRgb*>(strip.constScanLine(first + y));
                             // Four bytes a pixel; rect lies within the canvas, so the row is not
                             // overrun.
                             uchar* target = block.scanLine(y) + qsizetype(rect.left()) * 4;
                             for (int x = 0; x < rect.width(); ++x) {
                                 // The strips are premultiplied and the block is not: a red of 64
                                 // at alpha 128 becomes about 128. The channels are set byte by
                                 // byte because RGBA8888 has a fixed byte order, while the layout
                                 // of QRgb in memory depends on the machine.
                                 const QRgb p = qUnpremultiply(source[x]);
                                 target[4 * x] = uchar(qRed(p));
                                 target[4 * x + 1] = uchar(qGreen(p));
                                 target[4 * x + 2] = uchar(qBlue(p));
                                 target[4 * x + 3] = uchar(qAlpha(p));
                             }
                         }
                         if (!append(rows))
                             return false;
                     }
                     return true;
                 },
                 options, errorMessage)
            && transparentRows(size.height() - rect.bottom() - 1);
    }
    // finish() runs only after all rows went in. On failure the save file is cancelled, so no
    // partial PNG appears under the final name.
    if (!ok || !writer.finish(errorMessage)) {
        file.cancelWriting();
        return false;
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}

} // namespace

// Tells apart two cases the callers need: no value means the coverage is unknown, while an empty
// rectangle means the object has no pixels on the canvas.
std::optional<QRect> ECExportWriting::layerRectForObject(const ECCompositor& compositor, const ECBaseObject* object,
                                                         const QSize& size)
{
    const ECObjectRepresentation* representation = compositor.findObjectRepresentationForObject(object);
    ECObjectsContainer* container = compositor.objectsContainer();
    if (!representation || !container || container->size().isEmpty())
        return std::nullopt;
    const QRectF bounds = representation->drawingBounds();
    // Empty bounds and bounds that are not finite both count as no pixels; the latter could not be
    // converted to integers.
    if (bounds.isEmpty() || !std::isfinite(bounds.left()) || !std::isfinite(bounds.top())
        || !std::isfinite(bounds.right()) || !std::isfinite(bounds.bottom()))
        return QRect();
    const double scaleX = size.width() / container->size().width();
    const double scaleY = size.height() / container->size().height();
    const QRect canvas(QPoint(), size);
    // Clamped before rounding, so that far-off bounds cannot overflow.
    const auto clampX = [&](double v) { return std::clamp(v * scaleX, -1.0, size.width() + 1.0); };
    const auto clampY = [&](double v) { return std::clamp(v * scaleY, -1.0, size.height() + 1.0); };
    // Rounds outward so that partly covered pixels belong to the layer. The far corner loses one
    // because QRect counts its last pixel as inside: at scale 2, bounds from 10.3 to 20.2 become
    // 20.6 to 40.4, that is pixels 20 to 40.
    const QRect pixels(QPoint(int(std::floor(clampX(bounds.left()))), int(std::floor(clampY(bounds.top())))),
                       QPoint(int(std::ceil(clampX(bounds.right()))) - 1, int(std::ceil(clampY(bounds.bottom()))) - 1));
    // The clamp leaves one pixel of room on either side, so an object fully outside ends up empty
    // here and is not squeezed onto the edge.
    return pixels.intersected(canvas);
}

bool ECExportWriting::writePNG(const ECPNGExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                               QString* errorMessage)
{
    return writeRasterInStrips(
        job, snapshot, errorMessage,
        [&](const QSize& size, const ECStripRenderer::PaintCallback& paint, const ECStripRenderer::Options& options) {
            // The resolution is passed on with the image; the pixel size was already settled by
            // the job.
            return ECStripRenderer::renderToPNG(path, size, job.dpi(), paint, options, errorMessage);
        });
}

bool ECExportWriting::writeJPG(const ECJPGExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                               QString* errorMessage)
{
    return writeRasterInStrips(
        job, snapshot, errorMessage,
        [&](const QSize& size, const ECStripRenderer::PaintCallback& paint, const ECStripRenderer::Options& options) {
            return ECStripRenderer::renderToJPEG(path, size, job.compression(), job.dpi(), paint, options,
                                                 errorMessage);
        });
}

bool ECExportWriting::writeHEIF(const ECHEIFExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                                QString* errorMessage)
{
    ECObjectsContainer* container = firstContainer(snapshot, errorMessage);
    if (!container)
        return false;
    // Asked before rendering, so a missing encoder costs no drawing time.
    if (!ECHEIFWriter::isEncoderAvailable()) {
        if (errorMessage)
            *errorMessage = localized(QStringLiteral("_ExportError_HEIFUnavailable"));
        return false;
    }
    const QSize size = checkedPixelSize(job, container, errorMessage);
    if (size.isEmpty())
        return false;
    // Unlike PNG and JPEG, the encoder takes a finished image, so the whole picture is in memory
    // at once.
    const QImage image = ECExportRendering::renderImage(
        container, size, job.backgroundColorForObjectsContainer(container),
        ECExportRendering::supersamplingForFactor(job.antiAliasingFactor()), errorMessage, snapshot.cancelled.get());
    if (image.isNull())
        return false;
    return ECHEIFWriter::writeImage(image, path, job.compression(), errorMessage);
}

bool ECExportWriting::writeEPS(const ECEPSExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                               QString* errorMessage)
{
    ECObjectsContainer* container = firstContainer(snapshot, errorMessage);
    if (!container)
        return false;
    // The page is measured in points and keeps fractions; the pixel limit of the raster formats
    // does not apply.
    const QSizeF size = container->size() * job.zoomFactor();
    QColor background = job.backgroundColorForObjectsContainer(container);
    // A job without a valid background falls back to the artboard's own color, because the writer
    // fills the page with it.
    if (!background.isValid())
        background = container->backgroundColor();
    const double zoom = job.zoomFactor();
    // The two scale values agree: with an image scale of 2 and a zoom of 3, pictures get 6 pixels
    // per artboard point, which is 2 per page point, or 2 * 72 = 144 dpi.
    return ECEPSWriter::write(
        path, size, background,
        [&](QPainter* painter) {
            // The objects are laid out in artboard points, while the page is already zoomed.
            painter->scale(zoom, zoom);
            // The writer has filled the page; the objects go on top.
            ECExportRendering::paintObjectsContainer(container, painter, QColor(), true, job.imageScaleFactor() * zoom);
        },
        errorMessage, job.imageScaleFactor() * 72.0, snapshot.title);
}

// Paints the artboard as vectors into a memory buffer, then rewrites the size attributes of the
// root element. Returns empty data with a reason when the painter cannot start.
QByteArray ECExportWriting::svgData(ECObjectsContainer* container, double zoom, const QColor& background,
                                    double imageScale, QString* errorMessage)
{
    const QSizeF size = container->size() * zoom;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The generator and the painter live in a block of their own, so both are done with the
        // buffer before its bytes are read.
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // This size is rounded to whole numbers; the view box on the next line keeps the
        // fractions, and the root's attributes get them back below.
        generator.setSize(size.toSize());
        generator.setViewBox(QRectF(QPointF(), size));
        generator.setTitle(container->title());
        QPainter painter;
        if (!painter.begin(&generator)) {
            ECWriterSupport::fail(errorMessage, localized(QStringLiteral("_ExportError_SVG")));
            return {};
        }
        painter.scale(zoom, zoom);
        ECExportRendering::paintObjectsContainer(container, &painter, background, true, imageScale);
        painter.end();
    }
    QByteArray data = buffer.data();
    // The generator states the size in millimetres of its own resolution. The artboard's size
    // is in points and goes with its unit: a bare number is read as CSS pixels (96 an inch),
    // which made every reader draw the file at three quarters of its size.
    const qsizetype rootStart = data.indexOf("<svg");
    // The search ends at the root tag's closing bracket, so the width and height of elements in
    // the drawing stay untouched.
    const qsizetype rootEnd = rootStart < 0 ? -1 : data.indexOf('>', rootStart);
    if (rootStart >= 0 && rootEnd > rootStart) {
        QString root = QString::fromUtf8(data.mid(rootStart, rootEnd - rootStart));
        // An artboard 300 points wide at zoom 2 gets width="600pt" over a view box 600 units wide,
        // so one unit is one point. Ten digits keep a size such as 12345.67, which the default six
        // would round.
        root.replace(QRegularExpression(QStringLiteral("\\bwidth=\"[^\"]*\"")),
                     QStringLiteral("width=\"%1pt\"").arg(size.width(), 0, 'g', 10));
        root.replace(QRegularExpression(QStringLiteral("\\bheight=\"[^\"]*\"")),
                     QStringLiteral("height=\"%1pt\"").arg(size.height(), 0, 'g', 10));
        data.replace(rootStart, rootEnd - rootStart, root.toUtf8());
    }
    return data;
}

bool ECExportWriting::writeSVG(const ECSVGExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                               QString* errorMessage)
{
    ECObjectsContainer* container = firstContainer(snapshot, errorMessage);
    if (!container)
        return false;
    // The data is complete before the path is touched, so a drawing that fails leaves no file.
    // Image density grows with the zoom, as the painter is scaled by it too.
    const QByteArray data = svgData(container, job.zoomFactor(), job.backgroundColorForObjectsContainer(container),
                                    job.imageScaleFactor() * job.zoomFactor(), errorMessage);
    if (data.isEmpty())
        return false;
    return ECWriterSupport::saveData(path, data, errorMessage);
}

bool ECExportWriting::writePSD(const ECPSDExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                               QString* errorMessage)
{
    // Layers and the merged image are rendered in strips and packed as they come, so memory
    // stays bounded at the largest sizes. Each layer covers its object's drawing bounds only;
    // layers and strips are drawn on several threads.
    return drawFirstArtboard(
        job, snapshot, job.additionalContentScaleFactor(), errorMessage,
        [&](ECObjectsContainer* container, const QSize& size, ECCompositor& compositor,
            ECStripRenderer::Options& options) {
            options.threads = ECStripRenderer::defaultThreadCount();
            QList<ECPSDWriter::RenderedLayer> layers;
            // Index 0 is the back, so the layers come bottom first.
            for (ECBaseObject* object : container->objects()) {
                // Disabled objects get no layer. The callback is limited to the one object and
                // receives no background color, since the background is handed to the writer
                // separately.
                if (object->enabled())
                    layers.append({ object->displayName(),
                                    ECExportRendering::paintCallback(&compositor, size, QColor(), options.supersampling,
                                                                     { object }),
                                    layerRectForObject(compositor, object, size) });
            }
            // Used twice: as the writer's own background argument and inside the callback for the
            // merged image.
            const QColor background = job.backgroundColorForObjectsContainer(container);
            // The merged image is the compositor's own picture, not a re-blend of the layers.
            return ECPSDWriter::writeRendered(
                path, size, layers, background,
                ECExportRendering::paintCallback(&compositor, size, background, options.supersampling), options,
                localized(QStringLiteral("_ExportJob_BackgroundLayerName")), errorMessage);
        });
}

bool ECExportWriting::writePNGLayers(const ECPNGLayersExportControllerJob& job, const Snapshot& snapshot,
                                     const QString& path, QString* errorMessage)
{
    // Every file keeps the canvas size (they stack in other programs), but only the part an
    // object covers is rendered. Layers are drawn at once on several threads, each in strips
    // of its share of the budget, so memory stays bounded.
    return drawFirstArtboard(
        job, snapshot, job.additionalContentScaleFactor(), errorMessage,
        [&](ECObjectsContainer* container, const QSize& size, ECCompositor& compositor,
            ECStripRenderer::Options& options) {
            // The folder has to be ready before the threads below start writing into it; if that
            // fails, nothing is rendered.
            if (!ECPNGLayersWriter::prepareFolder(path, size, errorMessage))
                return false;
            const int threads = ECStripRenderer::defaultThreadCount();
            // The layers run side by side here, so each gets a part of the strip budget: 64 MiB
            // over 8 threads leaves 8 MiB each. The floor of 1 MiB keeps strips usable when there
            // are many threads.
            options.maximumStripBytes = qMax<qsizetype>(options.maximumStripBytes / threads, 1 << 20);
            struct Layer {
                QString name;
                ECStripRenderer::PaintCallback paint;
                QRect rect;
            };
            QList<Layer> layers;
            const QRect canvas(QPoint(), size);
            const QColor background = job.backgroundColorForObjectsContainer(container);
            // The background becomes the first and lowest layer, and is left out when it would be
            // invisible. Its callback fills in output pixels, not points, and can ignore the
            // region because drawing outside a strip has no effect.
            if (background.isValid() && background.alpha() > 0) {
                layers.append({ localized(QStringLiteral("_ExportJob_BackgroundLayerName")),
                                [background, size](QPainter* painter, const QRectF&) {
                                    painter->fillRect(QRect(QPoint(), size), background);
                                },
                                canvas });
            }
            // Index 0 is the back, so the layers come bottom first.
            for (ECBaseObject* object : container->objects()) {
                // An object whose coverage is unknown is rendered over the whole canvas, which is
                // slower but loses nothing.
                if (object->enabled())
                    layers.append({ object->displayName(),
                                    ECExportRendering::paintCallback(&compositor, size, QColor(), options.supersampling,
                                                                     { object }),
                                    layerRectForObject(compositor, object, size).value_or(canvas) });
            }
            const QDir folder(path);
            std::atomic_bool failed { false };
            QMutex failureLock;
            QString failure;
            // A pool of its own, since the export itself already occupies a thread of the global
            // pool, and waiting on this one concerns just these layers.
            QThreadPool pool;
            pool.setMaxThreadCount(threads);
            for (int i = 0; i < layers.size(); ++i) {
                // The locals are captured by reference, which holds because the wait below comes
                // before they go out of scope. The index is copied, as the loop keeps changing it.
                pool.start([&, i] {
                    // After a failure, layers not yet started are skipped; those already running
                    // go on to their end.
                    if (failed.load())
                        return;
                    const Layer& layer = layers.at(i);
                    // The file name is made from the layer's index, the number of layers and the
                    // object's name, so threads need not agree on names among themselves.
                    const QString file = folder.absoluteFilePath(
                        ECPNGLayersWriter::fileNameForLayer(i, int(layers.size()), layer.name));
                    QString reason;
                    if (!writeCanvasSizedLayerPNG(file, size, layer.rect, layer.paint, options, &reason)) {
                        const QMutexLocker locker(&failureLock);
                        // The exchange lets only the first failure store its reason; the lock
                        // protects the text while it is written.
                        if (!failed.exchange(true))
                            failure = reason;
                    }
                });
            }
            // Every thread must be done before this returns: they use the layers, the options and
            // the compositor, which the caller tears down next.
            pool.waitForDone();
            // No lock is needed for the text any more, because no thread is left to write it.
            if (failed.load())
                return ECWriterSupport::fail(errorMessage, failure);
            return true;
        });
}
