// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECPNGStreamWriter.h"

#include "core/export/writers/ECWriterSupport.h"

#include <QColorSpace>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QLibrary>
#include <QThread>
#include <QThreadPool>

#include <zlib.h>

#include <array>
#include <cstdlib>

namespace {

// The core does not link zlib itself; the system's copy (which Qt already loads) is resolved
// once at run time.
struct ZlibFunctions {
    // Builds a PNG block by block: appendRows turns rows into straight RGBA, filters them,
    // deflates the result and writes IDAT chunks as soon as enough output is pending. begin must
    // come first, as it starts zlib and writes the header chunks; finish, accepted once the full
    // height is there, flushes the stream and adds IEND. One deflate stream runs through the
    // blocks, and m_previousRow carries the last row over so that prediction continues across
    // them. Filtering may run on several threads, while compression and writing stay on the
    // caller's.
    decltype(&::deflateInit_) init = nullptr;
    decltype(&::deflateInit2_) init2 = nullptr; // optional; the plain level stands in
    decltype(&::deflate) compress = nullptr;
    decltype(&::deflateEnd) end = nullptr;
    decltype(&::crc32) crc = nullptr; // optional; a table of our own stands in
    // init2 and crc are left out because both have a fallback.
    bool isValid() const { return init && compress && end; }
};

const ZlibFunctions& zlib()
{
    static const ZlibFunctions functions = [] {
        ZlibFunctions f;
        QLibrary library(QStringLiteral("z"), 1);
        if (library.load()) {
            f.init = reinterpret_cast<decltype(&::deflateInit_)>(library.resolve("deflateInit_"));
            f.init2 = reinterpret_cast<decltype(&::deflateInit2_)>(library.resolve("deflateInit2_"));
            f.compress = reinterpret_cast<decltype(&::deflate)>(library.resolve("deflate"));
            f.end = reinterpret_cast<decltype(&::deflateEnd)>(library.resolve("deflateEnd"));
            f.crc = reinterpret_cast<decltype(&::crc32)>(library.resolve("crc32"));
        }
        return f; // the library stays loaded for the life of the process
    }();
    return functions;
}

// The CRC of a PNG chunk covers its type and data but not its length, so both are chained into one
// value.
quint32 crc32Of(const QByteArray& type, const QByteArray& data)
{
    if (const auto crc = zlib().crc) {
        uLong value = crc(0, reinterpret_cast<const Bytef*>(type.constData()), uInt(type.size()));
        // zlib would restart the checksum for a null buffer; constData is not null even for the
        // empty data of IEND.
        value = crc(value, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        return quint32(value);
    }
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        // Each entry is the checksum step for one byte value, worked out bit by bit with the
        // reflected CRC-32 polynomial.
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xffffffffu;
    for (const QByteArray* part : { &type, &data })
        for (const char byte : *part)
            crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    // Starting from all ones and inverting at the end is part of CRC-32; zlib's function does both
    // inside.
    return crc ^ 0xffffffffu;
}

// Picks the neighbour (a left, b above, c above left) closest to a + b - c. With a 10, b 20 and c
// 10 the estimate is 20 and b wins. On ties the order is a, b, c, which PNG fixes because decoders
// repeat the same choice.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

constexpr qsizetype idatChunkSize = 256 * 1024;

// Deflate runs on one thread while strips are drawn on the others; a fast level keeps it from
// holding up the export, for files about 15% larger than at the default level.
constexpr int compressionLevel = 3;
// The fastest choice: runs of equal bytes only (no string search), on rows predicted from the
// row above. On logos (flat areas and transparency) that is about three times as fast as the
// level above and the files are no larger.
constexpr int fastestCompressionLevel = 1;

} // namespace

struct ECPNGStreamWriter::Deflater {
    // Zeroed, so zlib uses its own allocator. zlib keeps a pointer back to this struct, so it must
    // not move once initialised; the unique_ptr holds it in place.
    z_stream stream {};
    bool initialised = false;
    ~Deflater()
    {
        if (initialised)
            zlib().end(&stream);
    }
};

bool ECPNGStreamWriter::isAvailable() { return zlib().isValid(); }

ECPNGStreamWriter::ECPNGStreamWriter(QIODevice* output, const QSize& size, qreal dpi, Compression compression)
    : m_output(output)
    , m_size(size)
    , m_dpi(dpi)
    , m_compression(compression)
{
}

ECPNGStreamWriter::~ECPNGStreamWriter() = default;

bool ECPNGStreamWriter::writeChunk(const char type[4], const QByteArray& data, QString* errorMessage)
{
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    const QByteArray typeBytes(type, 4);
    // The length counts the data only, not type or CRC: IHDR's 13 bytes make a chunk of 25.
    out << quint32(data.size());
    out.writeRawData(typeBytes.constData(), 4);
    out.writeRawData(data.constData(), int(data.size()));
    out << crc32Of(typeBytes, data);
    if (m_output->write(chunk) != chunk.size())
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The PNG image could not be written: %1").arg(m_output->errorString()));
    return true;
}

bool ECPNGStreamWriter::begin(QString* errorMessage)
{
    if (m_begun)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The PNG image was already begun."));
    if (!isAvailable())
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("No deflate implementation is available for PNG output."));
    if (!m_output || !m_output->isWritable())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("There is no place to write the PNG image to."));
    if (!ECWriterSupport::isSizeAllowed(m_size))
        return ECWriterSupport::fail(
            errorMessage,
            QStringLiteral("A PNG image of %1 × %2 pixels cannot be made.").arg(m_size.width()).arg(m_size.height()));
    m_deflater = std::make_unique<Deflater>();
    const bool fastest = m_compression == Compression::Fastest;
    // MAX_WBITS asks for the zlib wrapper that PNG needs, and Z_RLE limits matches to runs of one
    // byte. Without init2 the plain call uses the same level with the default strategy.
    const int initialised = fastest && zlib().init2
        ? zlib().init2(&m_deflater->stream, fastestCompressionLevel, Z_DEFLATED, MAX_WBITS, 8, Z_RLE, ZLIB_VERSION,
                       int(sizeof(z_stream)))
        : zlib().init(&m_deflater->stream, fastest ? fastestCompressionLevel : compressionLevel, ZLIB_VERSION,
                      int(sizeof(z_stream)));
    if (initialised != Z_OK)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The PNG compressor could not be started."));
    m_deflater->initialised = true;
    // Set before the first write, so a begin that failed halfway cannot put a second signature in
    // the output.
    m_begun = true;

    if (m_output->write("\x89PNG\r\n\x1a\n", 8) != 8)
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The PNG image could not be written: %1").arg(m_output->errorString()));
    QByteArray header;
    {
        QDataStream out(&header, QIODevice::WriteOnly);
        out << quint32(m_size.width()) << quint32(m_size.height());
        out << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0); // 8-bit RGBA, deflate, no interlace
    }
    // IHDR has to be the first chunk, and sRGB and pHYs have to stand before the first IDAT.
    if (!writeChunk("IHDR", header, errorMessage))
        return false;
    if (!writeChunk("sRGB", QByteArray(1, '\0'), errorMessage)) // perceptual intent
        return false;
    if (m_dpi > 0) {
        QByteArray density;
        QDataStream out(&density, QIODevice::WriteOnly);
        const quint32 dpm = quint32(qRound(ECWriterSupport::dotsPerMeterForDPI(m_dpi)));
        // Horizontal and vertical density, then unit 1 for the metre: 300 dpi is about 11811.
        out << dpm << dpm << quint8(1);
        if (!writeChunk("pHYs", density, errorMessage))
            return false;
    }
    // PNG treats the row above the first one as zeros.
    m_previousRow = QByteArray(qsizetype(m_size.width()) * 4, '\0');
    return true;
}

bool ECPNGStreamWriter::deflateInto(const uchar* data, qsizetype size, bool finish, QString* errorMessage)
{
    z_stream& stream = m_deflater->stream;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    std::array<uchar, 64 * 1024> buffer;
    int result = Z_OK;
    // A full output buffer means zlib may hold more, so it is called again. When finishing, the
    // loop goes on until Z_STREAM_END.
    do {
        stream.next_out = buffer.data();
        stream.avail_out = uInt(buffer.size());
        result = zlib().compress(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR is not a failure here: it only says that a call had nothing left to do.
        if (result == Z_STREAM_ERROR)
            return ECWriterSupport::fail(errorMessage, QStringLiteral("The PNG image could not be compressed."));
        m_pending.append(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size() - stream.avail_out));
        // With 250 KiB pending, 64 KiB more make 314; one chunk of 256 goes out and 58 stay.
        while (m_pending.size() >= idatChunkSize) {
            if (!writeChunk("IDAT", m_pending.left(idatChunkSize), errorMessage))
                return false;
            m_pending.remove(0, idatChunkSize);
        }
    } while (stream.avail_out == 0 || (finish && result != Z_STREAM_END));
    return true;
}

bool ECPNGStreamWriter::appendRows(const QImage& rows, QString* errorMessage)
{
    if (!m_begun || m_finished)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The PNG image is not open for rows."));
    if (rows.width() != m_size.width() || m_rowsWritten + rows.height() > m_size.height())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The rows do not fit the PNG image."));
    // Needed because the code below reads row count - 1.
    if (rows.height() == 0)
        return true;
    // Rendered strips (premultiplied, no other colour space) are converted row by row, never
    // into a second image as large as the strip.
    const QColorSpace space = rows.colorSpace();
    const bool rowWise = rows.format() == QImage::Format_ARGB32_Premultiplied
        && (!space.isValid() || space == QColorSpace(QColorSpace::SRgb));
    const QImage rgba = rowWise ? QImage() : ECWriterSupport::imageInSRGB(rows, QImage::Format_RGBA8888);
    const int width = m_size.width();
    const qsizetype rowBytes = qsizetype(width) * 4;
    const qsizetype filteredRowBytes = rowBytes + 1;
    const int count = rows.height();

    // Row y as straight RGBA, in scratch when it has to be converted.
    const auto rowAt = [&](int y, uchar* scratch) -> const uchar* {
        if (!rowWise)
            return rgba.constScanLine(y);
        unpremultiplyRow(reinterpret_cast<const QRgb*>(rows.constScanLine(y)), scratch, width);
        return scratch;
    };
    // Filters rows [first, last) into their place in filtered; each range needs only the row
    // above it, so ranges are filtered independently (on several threads for large strips).
    QByteArray filtered(filteredRowBytes * count, Qt::Uninitialized);
    uchar* const filteredData = reinterpret_cast<uchar*>(filtered.data());
    const auto filter
        = m_compression == Compression::Fastest ? &ECPNGStreamWriter::filterRowUp : &ECPNGStreamWriter::filterRow;
    const auto filterRange = [&](int first, int last) {
        // Two row buffers for converted rows. After each row they swap, so the row just done stays
        // readable as above while the next is converted into the other.
        QByteArray scratch(rowWise ? rowBytes * 2 : 0, Qt::Uninitialized);
        uchar* current = reinterpret_cast<uchar*>(scratch.data());
        uchar* previous = current ? current + rowBytes : nullptr;
        // The row above the first range comes from the previous block; other ranges fetch it again
        // themselves.
        const uchar* above
            = first == 0 ? reinterpret_cast<const uchar*>(m_previousRow.constData()) : rowAt(first - 1, previous);
        for (int y = first; y < last; ++y) {
            const uchar* line = rowAt(y, current);
            filter(line, above, filteredData + filteredRowBytes * y, rowBytes);
            above = line;
            if (rowWise)
                std::swap(current, previous);
        }
    };
    const int threads = qBound(1, QThread::idealThreadCount(), 8);
    // Several ranges are used from 1 MiB of pixels: at 1000 pixels wide (4000 bytes a row) that is
    // 263 rows.
    const int ranges = qsizetype(count) * rowBytes >= (1 << 20) ? qMin(threads, count) : 1;
    if (ranges == 1) {
        filterRange(0, count);
    } else {
        if (!m_pool) {
            m_pool = std::make_unique<QThreadPool>();
            m_pool->setMaxThreadCount(threads);
        }
        for (int i = 0; i < ranges; ++i) {
            // Multiplying before dividing leaves no gap or overlap: 10 rows in 4 ranges split at
            // 2, 5 and 7. qsizetype keeps the product from overflowing.
            const int first = int(qsizetype(count) * i / ranges);
            const int last = int(qsizetype(count) * (i + 1) / ranges);
            m_pool->start([&filterRange, first, last] { filterRange(first, last); });
        }
        // The tasks hold references to locals and the first reads m_previousRow, so nothing may go
        // on before they are done.
        m_pool->waitForDone();
    }
    // The last row, straight, is the row above the next block.
    rowAt(count - 1, reinterpret_cast<uchar*>(m_previousRow.data()));
    // Here rowAt only returned a pointer into rgba, without filling m_previousRow.
    if (!rowWise)
        memcpy(m_previousRow.data(), rgba.constScanLine(count - 1), size_t(rowBytes));
    if (!deflateInto(reinterpret_cast<const uchar*>(filtered.constData()), filtered.size(), false, errorMessage))
        return false;
    m_rowsWritten += count;
    return true;
}

void ECPNGStreamWriter::unpremultiplyRow(const QRgb* source, uchar* target, int width)
{
    for (int x = 0; x < width; ++x) {
        // PNG stores colour that is not multiplied by alpha: red 128 at alpha 128 becomes 255.
        // Channels are set one by one, so the byte order of the machine does not matter.
        const QRgb p = qUnpremultiply(source[x]);
        target[4 * x] = uchar(qRed(p));
        target[4 * x + 1] = uchar(qGreen(p));
        target[4 * x + 2] = uchar(qBlue(p));
        target[4 * x + 3] = uchar(qAlpha(p));
    }
}

void ECPNGStreamWriter::filterRow(const uchar* line, const uchar* above, uchar* out, qsizetype rowBytes)
{
    // Paeth prediction: good on both gradients and flat areas.
    out[0] = 4;
    for (qsizetype i = 0; i < 4 && i < rowBytes; ++i)
        out[i + 1] = uchar(line[i] - above[i]); // no left neighbours: Paeth picks the one above
    // Differences wrap modulo 256: 3 - 5 is stored as 254, and the decoder's 254 + 5 gives 3
    // again. Prediction uses the unfiltered bytes, with the left neighbour 4 bytes back, one RGBA
    // pixel.
    for (qsizetype i = 4; i < rowBytes; ++i)
        out[i + 1] = uchar(line[i] - paeth(line[i - 4], above[i], above[i - 4]));
}

void ECPNGStreamWriter::filterRowUp(const uchar* line, const uchar* above, uchar* out, qsizetype rowBytes)
{
    // Up prediction: one subtraction a byte, which the compiler vectorises.
    out[0] = 2;
    // Rows equal to the one above become zeros, which the run-length strategy packs well.
    for (qsizetype i = 0; i < rowBytes; ++i)
        out[i + 1] = uchar(line[i] - above[i]);
}

bool ECPNGStreamWriter::finish(QString* errorMessage)
{
    if (!m_begun || m_finished)
        return ECWriterSupport::fail(errorMessage, QStringLiteral("The PNG image is not open."));
    if (m_rowsWritten != m_size.height())
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The PNG image misses %1 rows.").arg(m_size.height() - m_rowsWritten));
    // Without input, this only drains what zlib still holds.
    if (!deflateInto(nullptr, 0, true, errorMessage))
        return false;
    if (!m_pending.isEmpty() && !writeChunk("IDAT", m_pending, errorMessage))
        return false;
    m_pending.clear();
    m_finished = true;
    return writeChunk("IEND", QByteArray(), errorMessage);
}
