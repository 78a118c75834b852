// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECJPEGStreamWriter.h"

#include "core/export/writers/ECJPEGWriter.h"
#include "core/export/writers/ECWriterSupport.h"

#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <QLibrary>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// The core does not link the JPEG library itself; the system's copy (the one Qt's JPEG support
// uses) is resolved once at run time.
struct JPEGFunctions {
    // Compresses an image to JPEG in pieces and sends the bytes to a QIODevice, using a libjpeg
    // that is loaded at run time. The calls go begin, then appendRows until the height is reached,
    // then finish; flags and the row count refuse another order. A Compressor on the heap holds
    // the libjpeg state, its output buffer and the jump target, and libjpeg calls back into it to
    // empty that buffer. Library errors come back as false from its steps with the text in
    // message, while device errors are only noted in writeFailed and reported after a block or at
    // the end.
    decltype(&::jpeg_std_error) stdError = nullptr;
    decltype(&::jpeg_CreateCompress) create = nullptr;
    decltype(&::jpeg_set_defaults) setDefaults = nullptr;
    decltype(&::jpeg_set_quality) setQuality = nullptr;
    decltype(&::jpeg_start_compress) start = nullptr;
    decltype(&::jpeg_write_scanlines) writeScanlines = nullptr;
    decltype(&::jpeg_finish_compress) finish = nullptr;
    decltype(&::jpeg_destroy_compress) destroy = nullptr;
    bool isValid() const
    {
        return stdError && create && setDefaults && setQuality && start && writeScanlines && finish && destroy;
    }
};

// The local static means loading is tried once, on the first call, and a failed attempt is
// remembered as well.
const JPEGFunctions& jpeg()
{
    static const JPEGFunctions functions = [] {
        JPEGFunctions f;
        QLibrary library(QStringLiteral("jpeg"), JPEG_LIB_VERSION);
        // If the library does not load or lacks a symbol, the pointers concerned stay null and
        // isValid returns false.
        if (library.load()) {
            f.stdError = reinterpret_cast<decltype(f.stdError)>(library.resolve("jpeg_std_error"));
            f.create = reinterpret_cast<decltype(f.create)>(library.resolve("jpeg_CreateCompress"));
            f.setDefaults = reinterpret_cast<decltype(f.setDefaults)>(library.resolve("jpeg_set_defaults"));
            f.setQuality = reinterpret_cast<decltype(f.setQuality)>(library.resolve("jpeg_set_quality"));
            f.start = reinterpret_cast<decltype(f.start)>(library.resolve("jpeg_start_compress"));
            f.writeScanlines = reinterpret_cast<decltype(f.writeScanlines)>(library.resolve("jpeg_write_scanlines"));
            f.finish = reinterpret_cast<decltype(f.finish)>(library.resolve("jpeg_finish_compress"));
            f.destroy = reinterpret_cast<decltype(f.destroy)>(library.resolve("jpeg_destroy_compress"));
        }
        // Destroying the QLibrary object does not unload the library, so the copied pointers stay
        // valid.
        return f;
    }();
    return functions;
}

// Bytes collected before each write to the device; emptyBuffer and termDestination count from this
// size, so it must match the buffer array.
constexpr size_t outputBufferSize = 64 * 1024;

} // namespace

// Plain data only: the library's errors return here with longjmp.
struct ECJPEGStreamWriter::Compressor {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    jpeg_destination_mgr destination;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    JOCTET buffer[outputBufferSize];
    QIODevice* output;
    // Set once create has succeeded; the destructor destroys the libjpeg state only then.
    bool created;
    // Sticky: after the first short write, flush sends nothing more while libjpeg keeps
    // compressing.
    bool writeFailed;

    // libjpeg requires that error_exit does not return. The message is formatted first, and the
    // jump then lands in the step that last called setjmp.
    static void errorExit(j_common_ptr info)
    {
        auto* self = reinterpret_cast<Compressor*>(info->client_data);
        (*info->err->format_message)(info, self->message);
        std::longjmp(self->jump, 1);
    }
    static void outputMessage(j_common_ptr) { }
    static void initDestination(j_compress_ptr info)
    {
        auto* self = reinterpret_cast<Compressor*>(info->client_data);
        self->destination.next_output_byte = self->buffer;
        self->destination.free_in_buffer = outputBufferSize;
    }
    // libjpeg calls this when the buffer is full. The whole buffer is written whatever
    // free_in_buffer says, as the library's contract demands, and TRUE lets it go on at once;
    // FALSE would suspend compression.
    static boolean emptyBuffer(j_compress_ptr info)
    {
        auto* self = reinterpret_cast<Compressor*>(info->client_data);
        self->flush(outputBufferSize);
        self->destination.next_output_byte = self->buffer;
        self->destination.free_in_buffer = outputBufferSize;
        return TRUE;
    }
    static void termDestination(j_compress_ptr info)
    {
        auto* self = reinterpret_cast<Compressor*>(info->client_data);
        // Only the used part remains: with 60000 of 65536 bytes still free, 5536 are written.
        self->flush(outputBufferSize - self->destination.free_in_buffer);
    }
    void flush(size_t count)
    {
        if (!writeFailed && count > 0
            && output->write(reinterpret_cast<const char*>(buffer), qint64(count)) != qint64(count))
            writeFailed = true;
    }

    // Each step runs in a frame without destructors, where a longjmp may land.
    bool setUp(int width, int height, int quality, int dotsPerInch)
    {
        // client_data and the error handlers are set before create, because create can already
        // fail and errorExit finds the Compressor through client_data.
        info.client_data = this;
        info.err = jpeg().stdError(&errors);
        errors.error_exit = &Compressor::errorExit;
        errors.output_message = &Compressor::outputMessage;
        // setjmp returns 0 on the direct call and 1 when errorExit jumps back. Each step sets it
        // anew, since a jump into a function that has returned is undefined.
        if (setjmp(jump))
            return false;
        // Stands for the jpeg_create_compress macro: the library compares version and struct size
        // with its own and raises an error when they differ.
        jpeg().create(&info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
        info.client_data = this;
        created = true;
        destination.init_destination = &Compressor::initDestination;
        destination.empty_output_buffer = &Compressor::emptyBuffer;
        destination.term_destination = &Compressor::termDestination;
        info.dest = &destination;
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // setDefaults reads in_color_space and resets the parameters, so the input format comes
        // before it and quality, coding and density after it.
        jpeg().setDefaults(&info);
        jpeg().setQuality(&info, quality, TRUE);
        // Optimised Huffman tables would buffer the whole image's coefficients.
        info.optimize_coding = FALSE;
        if (dotsPerInch > 0) {
            info.density_unit = 1;
            info.X_density = UINT16(dotsPerInch);
            info.Y_density = UINT16(dotsPerInch);
        }
        jpeg().start(&info, TRUE);
        return true;
    }
    bool writeRows(JSAMPROW* rows, int count)
    {
        if (setjmp(jump))
            return false;
        // The returned row count can be ignored because emptyBuffer never suspends; a single row
        // is taken whole.
        jpeg().writeScanlines(&info, rows, JDIMENSION(count));
        return true;
    }
    bool complete()
    {
        if (setjmp(jump))
            return false;
        jpeg().finish(&info);
        return true;
    }
};

bool ECJPEGStreamWriter::isAvailable() { return jpeg().isValid(); }

ECJPEGStreamWriter::ECJPEGStreamWriter(QIODevice* output, const QSize& size, qreal compression, qreal dpi)
    : m_output(output)
    , m_size(size)
    , m_compression(compression)
    , m_dpi(dpi)
{
}

ECJPEGStreamWriter::~ECJPEGStreamWriter()
{
    if (m_compressor && m_compressor->created)
        jpeg().destroy(&m_compressor->info);
}

bool ECJPEGStreamWriter::begin(QString* errorMessage)
{
    if (m_begun)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The JPEG image was already begun."));
    if (!isAvailable())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("No JPEG library is available."));
    if (!m_output || !m_output->isWritable())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("There is no place to write the JPEG image to."));
    if (!ECWriterSupport::isSizeAllowed(m_size))
        return ECWriterSupport::fail(
            errorMessage,
            QStringLiteral("A JPEG image of %1 × %2 pixels cannot be made.").arg(m_size.width()).arg(m_size.height()));
    m_compressor = std::make_unique<Compressor>();
    m_compressor->output = m_output;
    m_compressor->created = false;
    m_compressor->writeFailed = false;
    m_compressor->message[0] = '\0';
    m_begun = true;
    // Zero leaves libjpeg's default, which states no physical density. Limiting with qMin before
    // rounding keeps huge values within int, and a small value such as 0.3 rounds to 0 but is
    // raised to 1.
    const int dpi = m_dpi > 0
        ? qBound(1, qRound(qMin(m_dpi, qreal(ECWriterSupport::maximumDPI))), ECWriterSupport::maximumDPI)
        : 0;
    if (!m_compressor->setUp(m_size.width(), m_size.height(), ECJPEGWriter::qualityForCompression(m_compression), dpi))
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("The JPEG image could not be started: %1")
                                         .arg(QString::fromLocal8Bit(m_compressor->message)));
    return true;
}

bool ECJPEGStreamWriter::appendRows(const QImage& rows, QString* errorMessage)
{
    if (!m_begun || m_finished || !m_compressor)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The JPEG image is not open for rows."));
    if (rows.width() != m_size.width() || m_rowsWritten + rows.height() > m_size.height())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The rows do not fit the JPEG image."));
    // Flattened on white straight from premultiplied pixels: colour + (255 - alpha).
    const QColorSpace space = rows.colorSpace();
    const QImage source = (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))
        ? rows.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        : ECWriterSupport::imageInSRGB(rows, QImage::Format_ARGB32_Premultiplied);
    QByteArray line(qsizetype(source.width()) * 3, Qt::Uninitialized);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = reinterpret_cast<uchar*>(line.data());
        for (int x = 0; x < source.width(); ++x) {
            // Premultiplied colour already carries its alpha, so white only adds the uncovered
            // part: half-transparent red (128, 0, 0, alpha 128) gets 127 and becomes (255, 127,
            // 127). qMin catches colour values above their alpha.
            const int white = 255 - qAlpha(in[x]);
            out[3 * x] = uchar(qMin(255, qRed(in[x]) + white));
            out[3 * x + 1] = uchar(qMin(255, qGreen(in[x]) + white));
            out[3 * x + 2] = uchar(qMin(255, qBlue(in[x]) + white));
        }
        JSAMPROW row = reinterpret_cast<JSAMPROW>(line.data());
        if (!m_compressor->writeRows(&row, 1))
            return ECWriterSupport::fail(errorMessage,
                                         QStringLiteral("The JPEG image could not be compressed: %1")
                                             .arg(QString::fromLocal8Bit(m_compressor->message)));
        ++m_rowsWritten;
    }
    if (m_compressor->writeFailed)
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The JPEG image could not be written: %1").arg(m_output->errorString()));
    return true;
}

bool ECJPEGStreamWriter::finish(QString* errorMessage)
{
    if (!m_begun || m_finished || !m_compressor)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The JPEG image is not open."));
    if (m_rowsWritten != m_size.height())
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The JPEG image misses %1 rows.").arg(m_size.height() - m_rowsWritten));
    // Set before completing, so a failed completion cannot be tried again on the same state.
    m_finished = true;
    if (!m_compressor->complete())
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("The JPEG image could not be completed: %1")
                                         .arg(QString::fromLocal8Bit(m_compressor->message)));
    // Checked after complete, whose termDestination writes the last bytes.
    if (m_compressor->writeFailed)
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The JPEG image could not be written: %1").arg(m_output->errorString()));
    return true;
}
