// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECPDFExportControllerJob.h"

#include "core/export/ECExportRendering.h"
#include "core/export/writers/ECPDFWriter.h"
#include "core/export/writers/ECStripRenderer.h"
#include "core/export/writers/ECWriterSupport.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <cmath>

// Exports artboards as the pages of one PDF. The class registers itself with a factory and
// metadata, and writeSnapshot does the work here: it collects the pages and their sizes, then
// gives ECPDFWriter a callback that paints a page by its index. Mode 20 and the extension pdf are
// repeated in the metadata and the overrides and must match.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECPDFExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECPDFExportControllerJob(owner); },
    { { QStringLiteral("mode"), 20 },
      { QStringLiteral("modeKey"), QStringLiteral("PDF") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("pdf") } });

ECPDFExportControllerJob::ECPDFExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECPDFExportControllerJob::jobDisplayName() const { return localized(QStringLiteral("_ExportJob_PDF_Name")); }

QString ECPDFExportControllerJob::resultPathExtension() const { return QStringLiteral("pdf"); }

int ECPDFExportControllerJob::exportControllerMode() const { return 20; }

void ECPDFExportControllerJob::setImageScaleFactor(double value)
{
    setSetting("imageScaleFactor", m_imageScaleFactor, clampedImageScaleFactor(value));
}

bool ECPDFExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    // One page per artboard with an area, in the artboard's size at the zoom.
    QList<ECObjectsContainer*> pages;
    // Runs parallel to pages: both lists are appended together, so one index fits both.
    QList<QSizeF> sizes;
    for (const std::shared_ptr<ECObjectsContainer>& container : snapshot.containers) {
        // Null containers are skipped, and so are those without area, so a page index can differ
        // from the index in the snapshot.
        if (!container)
            continue;
        // An artboard of 200 x 100 at zoom 2 gives a page of 400 x 200.
        const QSizeF size = container->size() * zoomFactor();
        if (size.width() > 0 && size.height() > 0) {
            // The raw pointer stays valid because the snapshot's shared pointers keep the
            // container alive during this call.
            pages.append(container.get());
            sizes.append(size);
        }
    }
    // Tells a snapshot without containers from one whose containers were all skipped, so the
    // message fits the cause.
    if (pages.isEmpty()) {
        return ECWriterSupport::fail(errorMessage,
                                     localized(snapshot.containers.isEmpty()
                                                   ? QStringLiteral("_ExportError_NoArtboard")
                                                   : QStringLiteral("_ExportError_EmptyArtboard")));
    }
    ECPDFWriter::Options options;
    options.title = snapshot.title;
    // The default factor 2.0 gives 144 dpi.
    options.fallbackResolution = imageScaleFactor() * 72.0;
    // Captures the snapshot by reference, so the options must not outlive this call.
    options.cancelled = [&snapshot] { return snapshot.isCancelled(); };
    options.cancelledReason = ECStripRenderer::cancelledReason();
    const double zoom = zoomFactor();
    // The painter is enlarged by the zoom too, so the image scale has to grow with it: factor 2.0
    // at zoom 3 gives 6.0.
    const double imageScale = imageScaleFactor() * zoom;
    return ECPDFWriter::write(
        path, sizes,
        [&](int index, QPainter* painter) {
            ECObjectsContainer* container = pages.at(index);
            // The page size already includes the zoom, while the container is painted in its own
            // units.
            painter->scale(zoom, zoom);
            ECExportRendering::paintObjectsContainer(container, painter, backgroundColorForObjectsContainer(container),
                                                     true, imageScale);
        },
        options, errorMessage);
}
