// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECPDFWriter.h"

#include "core/export/writers/ECCairoPaintEngine.h"
#include "core/export/writers/ECWriterSupport.h"

#include <QPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// A paint device over a cairo PDF surface; one unit is one point. Pages change size with
// startPage; the painter stays open across them.
class PDFPaintDevice : public QPaintDevice {
public:
    // Paints a list of pages into one PDF file through a QPainter whose drawing goes to a cairo
    // surface. write checks the sizes, opens a QSaveFile and wraps it in a PDFPaintDevice; cairo
    // hands the finished bytes to writeChunk, which passes them to that file. One painter stays
    // open over all the pages, with startPage between them, and must end before finish closes the
    // document. The file is committed only when finish reports success; a failure or cancellation
    // before that discards it.
    PDFPaintDevice(QIODevice* output, const QSizeF& firstPage, const ECPDFWriter::Options& options)
        : m_output(output)
        , m_size(firstPage)
        , m_engine(std::make_unique<ECCairoPaintEngine>())
    {
        m_surface
            = cairo_pdf_surface_create_for_stream(&PDFPaintDevice::writeChunk, this, m_size.width(), m_size.height());
        // cairo returns an error surface rather than null, so the status tells. m_context then
        // stays null and isValid is false.
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
            return;
        if (options.fallbackResolution > 0)
            cairo_surface_set_fallback_resolution(m_surface, options.fallbackResolution, options.fallbackResolution);
        if (!options.title.isEmpty())
            cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, options.title.toUtf8().constData());
        if (!options.creator.isEmpty())
            cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, options.creator.toUtf8().constData());
        m_context = cairo_create(m_surface);
        m_engine->setCairoContext(m_context);
        m_engine->setKeepsTextAsText(true);
    }

    // Destroying the last reference to a surface finishes it, which would send the rest of the
    // document through writeChunk; the flag makes writeChunk drop it.
    ~PDFPaintDevice() override
    {
        // An unfinished file is not completed behind the caller's back.
        m_abandoned = true;
        if (m_context)
            cairo_destroy(m_context);
        if (m_surface)
            cairo_surface_destroy(m_surface);
    }

    bool isValid() const
    {
        return m_surface && m_context && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS
            && cairo_status(m_context) == CAIRO_STATUS_SUCCESS;
    }

    // Ends the current page and starts one of the given size.
    void startPage(const QSizeF& size)
    {
        // The order matters: show_page closes the page at its old size, and the new size applies
        // only to a page with nothing drawn on it yet. m_size follows for metric.
        cairo_show_page(m_context);
        m_size = size;
        cairo_pdf_surface_set_size(m_surface, size.width(), size.height());
    }

    bool finish(QString* errorMessage)
    {
        // The engine is detached first, so it holds no context that is being finished.
        m_engine->setCairoContext(nullptr);
        const QString cairoError = ECCairoPaintEngine::finishDocument(m_context, m_surface);
        // Asked before cairoError, since the device's own text says more than cairo's write error.
        if (m_writeFailed)
            return ECWriterSupport::fail(
                errorMessage, QStringLiteral("The PDF file could not be written: %1").arg(m_output->errorString()));
        if (!cairoError.isEmpty())
            return ECWriterSupport::fail(errorMessage,
                                         QStringLiteral("The PDF file could not be made: %1").arg(cairoError));
        return true;
    }

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        return ECWriterSupport::vectorPageMetric(metric, m_size, devicePixelRatioFScale());
    }

private:
    // cairo calls this with the device as closure, so the device must stay at one address. A short
    // write counts as a failure, which cairo then keeps as the surface's error status.
    static cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length)
    {
        auto* device = static_cast<PDFPaintDevice*>(closure);
        if (device->m_abandoned)
            return CAIRO_STATUS_SUCCESS;
        if (device->m_output->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
            device->m_writeFailed = true;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }

    QIODevice* m_output;
    QSizeF m_size;
    std::unique_ptr<ECCairoPaintEngine> m_engine;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_context = nullptr;
    bool m_writeFailed = false;
    bool m_abandoned = false;
};

bool pageSizeAllowed(const QSizeF& size)
{
    // Finite and of a size a painter's coordinates can hold.
    constexpr double limit = 1.0e6;
    // NaN fails the comparisons with 0 and infinity those with the limit, so neither passes.
    return size.width() > 0 && size.height() > 0 && size.width() <= limit && size.height() <= limit;
}

} // namespace

bool ECPDFWriter::write(const QString& path, const QList<QSizeF>& pageSizes, const PaintCallback& paint,
                        const Options& options, QString* errorMessage)
{
    if (pageSizes.isEmpty())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("A PDF file needs at least one page."));
    for (const QSizeF& size : pageSizes) {
        if (!pageSizeAllowed(size))
            return ECWriterSupport::fail(
                errorMessage,
                QStringLiteral("A PDF page of %1 × %2 points cannot be made.").arg(size.width()).arg(size.height()));
    }
    // Image fallbacks (transparency) are rasters of a whole page: the resolution keeps the
    // largest page within the raster size limit.
    Options bounded = options;
    qreal largestSide = 0;
    for (const QSizeF& size : pageSizes)
        largestSide = std::max({ largestSide, size.width(), size.height() });
    // A side of 7200 points is 100 inches, so the resolution may be at most maximumPixelSide /
    // 100.
    if (bounded.fallbackResolution > 0 && largestSide > 0)
        bounded.fallbackResolution
            = std::min(bounded.fallbackResolution, ECWriterSupport::maximumPixelSide * 72.0 / largestSide);
    // Written next to the target and renamed in place, so a failure leaves no half file.
    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    {
        // Declared after the file and inside its own block, so the device is gone before the
        // commit and before the file itself.
        PDFPaintDevice device(&file, pageSizes.first(), bounded);
        if (!device.isValid()) {
            file.cancelWriting();
            return ECWriterSupport::fail(errorMessage, QStringLiteral("The PDF page could not be created."));
        }
        QPainter painter;
        if (!painter.begin(&device)) {
            file.cancelWriting();
            return ECWriterSupport::fail(errorMessage, QStringLiteral("The PDF page could not be painted."));
        }
        for (qsizetype i = 0; i < pageSizes.size(); ++i) {
            // Checked for being set first, because calling an empty std::function throws.
            if (options.cancelled && options.cancelled()) {
                painter.end();
                file.cancelWriting();
                return ECWriterSupport::fail(errorMessage, options.cancelledReason);
            }
            // The constructor already sized page 0.
            if (i > 0)
                device.startPage(pageSizes.at(i));
            // Keeps pens, transforms and hints set on one page from reaching the next.
            painter.save();
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                                   | QPainter::TextAntialiasing);
            // Without a callback the pages stay blank.
            if (paint)
                paint(int(i), &painter);
            painter.restore();
        }
        // The painter still uses the engine, so it ends before finish takes the context away.
        painter.end();
        if (!device.finish(errorMessage)) {
            file.cancelWriting();
            return false;
        }
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}
