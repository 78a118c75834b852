// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECEPSPaintDevice.h"

#include "core/export/writers/ECCairoPaintEngine.h"
#include "core/export/writers/ECWriterSupport.h"

#include <QIODevice>
#include <QtMath>

#include <cairo-ps.h>
#include <cairo.h>

#include <climits>
#include <utility>

// Streams the PostScript that cairo generates into a QIODevice while a QPainter draws through the
// cairo engine. The constructor opens the surface and hands its context to the engine; cairo then
// calls writeChunk with pieces of the file, which gathers the header, has flushHeader rewrite the
// creator line and passes later pieces straight to writeOut. A failed write is remembered in
// m_writeFailed, so finish() can report it with the output's own error text. finish() has to
// follow the end of painting, because it takes the context away from the engine before cairo
// completes the document.
int ECEPSPaintDevice::writeChunk(void* closure, const unsigned char* data, unsigned int length)
{
    auto* device = static_cast<ECEPSPaintDevice*>(closure);
    // Destroying an unfinished surface makes cairo emit what it still holds. Answering success
    // without writing drops that output, so the destructor adds nothing to m_output.
    if (device->m_abandoned)
        return CAIRO_STATUS_SUCCESS;
    if (!device->m_headerWritten) {
        // Pieces can end anywhere, even inside the marker ("%%EndCom" then "ments"), so the search
        // runs over the whole buffer and not just the new piece.
        device->m_header.append(reinterpret_cast<const char*>(data), qsizetype(length));
        // The comments end early in the file; a stream without that line is passed on as it is.
        if (!device->m_header.contains("%%EndComments") && device->m_header.size() < 65536)
            return CAIRO_STATUS_SUCCESS;
        return device->flushHeader() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }
    return device->writeOut(reinterpret_cast<const char*>(data), qint64(length)) ? CAIRO_STATUS_SUCCESS
                                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

bool ECEPSPaintDevice::writeOut(const char* data, qint64 length)
{
    // A short write counts as a failure too, and the flag is never cleared again.
    if (!m_output || m_output->write(data, length) != length) {
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool ECEPSPaintDevice::flushHeader()
{
    if (m_headerWritten)
        return true;
    // Set before the write, so a failing output does not get the header a second time; later
    // pieces bypass the buffer.
    m_headerWritten = true;
    // cairo names itself as the creator; the file is the application's.
    const qsizetype end = m_header.indexOf("%%EndComments");
    const qsizetype creator = m_header.indexOf("%%Creator:");
    // A match after the end of the comments would be page content and is left alone. The replaced
    // range stops before the newline, so the line structure stays intact.
    if (creator >= 0 && (end < 0 || creator < end)) {
        const qsizetype lineEnd = m_header.indexOf('\n', creator);
        if (lineEnd > creator)
            m_header.replace(creator, lineEnd - creator, QByteArrayLiteral("%%Creator: Emblara"));
    }
    const QByteArray header = std::exchange(m_header, QByteArray());
    return writeOut(header.constData(), header.size());
}

ECEPSPaintDevice::ECEPSPaintDevice(QIODevice* output, const QSizeF& sizeInPoints, qreal fallbackResolution,
                                   const QString& title)
    : m_output(output)
    , m_size(sizeInPoints)
    , m_engine(std::make_unique<ECCairoPaintEngine>())
{
    // The negated comparison also rejects NaN, and qIsFinite rejects infinity. Returning here
    // leaves surface and context null, which isValid() reports as false.
    if (!(m_size.width() > 0 && m_size.height() > 0) || !qIsFinite(m_size.width()) || !qIsFinite(m_size.height()))
        return;
    // Member scope gives the callback access to the private writer.
    cairo_write_func_t write = [](void* closure, const unsigned char* data, unsigned int length) {
        return cairo_status_t(ECEPSPaintDevice::writeChunk(closure, data, length));
    };
    m_surface = cairo_ps_surface_create_for_stream(write, this, m_size.width(), m_size.height());
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_ps_surface_restrict_to_level(m_surface, CAIRO_PS_LEVEL_3);
    cairo_ps_surface_set_eps(m_surface, 1);
    if (fallbackResolution > 0)
        cairo_surface_set_fallback_resolution(m_surface, fallbackResolution, fallbackResolution);
    if (!title.isEmpty()) {
        // DSC comments are plain ASCII lines.
        QByteArray text;
        // Control characters become underscores as well, so a line break in the title cannot start
        // a new header line; "Café" gives "Caf_". The cut at 200 stays below the 255 characters
        // cairo accepts for one comment.
        for (const QChar c : title)
            text.append(c.unicode() >= 32 && c.unicode() < 127 ? char(c.unicode()) : '_');
        cairo_ps_surface_dsc_comment(m_surface, QByteArray("%%Title: " + text.left(200)).constData());
    }
    m_context = cairo_create(m_surface);
    m_engine->setCairoContext(m_context);
}

ECEPSPaintDevice::~ECEPSPaintDevice()
{
    if (!m_finished) {
        // An unfinished file is not completed behind the caller's back.
        m_abandoned = true;
        // The context holds a reference to the surface, so it goes first; m_abandoned must already
        // be set when the surface's last reference is dropped.
        if (m_context)
            cairo_destroy(m_context);
        if (m_surface)
            cairo_surface_destroy(m_surface);
    }
}

bool ECEPSPaintDevice::isValid() const
{
    return m_surface && m_context && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS
        && cairo_status(m_context) == CAIRO_STATUS_SUCCESS;
}

bool ECEPSPaintDevice::finish(QString* errorMessage)
{
    if (m_finished)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The PostScript file was already completed."));
    if (!m_surface || !m_context) {
        m_finished = true;
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("The PostScript page of %1 × %2 points cannot be created.")
                                         .arg(m_size.width())
                                         .arg(m_size.height()));
    }
    // The engine does not own the context, so its pointer is cleared before finishDocument frees
    // it.
    m_engine->setCairoContext(nullptr);
    const QString cairoError = ECCairoPaintEngine::finishDocument(m_context, m_surface);
    m_finished = true;
    // Finishing the surface has delivered the last pieces. A short stream without the end marker
    // is still in m_header and is written here, before the failure flag is read.
    flushHeader();
    // Tested before cairo's error, since a failed write also makes cairo report one, with less
    // detail than the output device gives.
    if (m_writeFailed)
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("The PostScript file could not be written: %1")
                                         .arg(m_output ? m_output->errorString() : QString()));
    if (!cairoError.isEmpty())
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("The PostScript file could not be made: %1").arg(cairoError));
    return true;
}

QPaintEngine* ECEPSPaintDevice::paintEngine() const { return m_engine.get(); }

int ECEPSPaintDevice::metric(PaintDeviceMetric metric) const
{
    return ECWriterSupport::vectorPageMetric(metric, m_size, devicePixelRatioFScale());
}
