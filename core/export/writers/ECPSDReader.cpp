// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECPSDReader.h"

#include <QFile>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// Reads big-endian numbers from a byte array, front to back. A read or skip that would pass the
// end returns false and leaves the position where it was.
class Cursor {
public:
    explicit Cursor(const QByteArray& data)
        : m_data(data)
    {
    }
    bool has(qint64 count) const { return count >= 0 && m_position + count <= m_data.size(); }
    bool skip(qint64 count)
    {
        if (!has(count))
            return false;
        m_position += count;
        return true;
    }
    bool u16(quint32& value)
    {
        if (!has(2))
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_position);
        value = (quint32(p[0]) << 8) | p[1];
        m_position += 2;
        return true;
    }
    bool u32(quint32& value)
    {
        if (!has(4))
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_position);
        value = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
        m_position += 4;
        return true;
    }
    // Does no bounds check of its own, so callers establish with has() how many bytes may be read
    // from here.
    const uchar* bytes() const { return reinterpret_cast<const uchar*>(m_data.constData() + m_position); }
    qint64 position() const { return m_position; }

private:
    // Held by reference: the array must outlive the cursor.
    const QByteArray& m_data;
    qint64 m_position = 0;
};

// Unpacks one PackBits row into exactly width bytes; false when the row is malformed.
bool unpackRow(const uchar* source, qint64 length, uchar* row, int width)
{
    qint64 in = 0;
    int out = 0;
    while (in < length && out < width) {
        // The header is signed: 0 to 127 announces header + 1 literal bytes, -1 to -127 announces
        // 1 - header copies of the next byte, and -128 is skipped. 0xFE is -2, hence three copies.
        const int header = static_cast<signed char>(source[in++]);
        if (header >= 0) {
            const int count = header + 1;
            if (in + count > length || out + count > width)
                return false;
            std::copy_n(source + in, count, row + out);
            in += count;
            out += count;
        } else if (header != -128) {
            const int count = 1 - header;
            if (in >= length || out + count > width)
                return false;
            std::fill_n(row + out, count, source[in++]);
            out += count;
        }
    }
    // A row that ends early is rejected, while bytes left over once the row is full are ignored.
    return out == width;
}

} // namespace

QImage ECPSDReader::compositeImageFromFile(const QString& path, const QSize& maximumSize, QSize* fullSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return compositeImageFromData(file.readAll(), maximumSize, fullSize);
}

// Walks the header, skips three sections, then unpacks only the rows the output needs, one channel
// at a time. Failure at any step returns a null image.
QImage ECPSDReader::compositeImageFromData(const QByteArray& data, const QSize& maximumSize, QSize* fullSize)
{
    Cursor cursor(data);
    if (!cursor.has(26) || !data.startsWith("8BPS"))
        return {};
    cursor.skip(4);
    quint32 version = 0, channels = 0, height = 0, width = 0, depth = 0, mode = 0;
    if (!cursor.u16(version) || version != 1 || !cursor.skip(6) || !cursor.u16(channels) || !cursor.u32(height)
        || !cursor.u32(width) || !cursor.u16(depth) || !cursor.u16(mode))
        return {};
    // Only 8-bit RGB (mode 3) goes on. The side limit also keeps the later products of width,
    // height and channels far inside 64 bits.
    if (depth != 8 || mode != 3 || channels < 3 || channels > 56 || width == 0 || height == 0 || width > maximumSide
        || height > maximumSide)
        return {};
    // Colour mode data, image resources, layers: skipped by their lengths.
    for (int section = 0; section < 3; ++section) {
        quint32 length = 0;
        if (!cursor.u32(length) || !cursor.skip(length))
            return {};
    }
    quint32 compression = 0;
    if (!cursor.u16(compression) || compression > 1)
        return {};
    const int w = int(width);
    const int h = int(height);
    // Set before the pixel data is checked, so it can hold a size even when the result is null.
    if (fullSize)
        *fullSize = QSize(w, h);
    QSize outSize(w, h);
    // Only ever shrinks: 4000 × 3000 within 200 × 200 becomes 200 × 150. A very flat or narrow
    // image keeps at least one pixel per side.
    if (maximumSize.isValid() && !maximumSize.isEmpty() && (w > maximumSize.width() || h > maximumSize.height()))
        outSize = QSize(w, h).scaled(maximumSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const int usedChannels = channels >= 4 ? 4 : 3;
    // The table of row lengths covers every channel in the file, including those beyond the fourth
    // that are not used.
    const qint64 rowsInFile = qint64(channels) * h;
    QVector<quint32> rowLengths;
    if (compression == 1) {
        // This check covers the whole table, which is why the u16 results below need no test.
        if (!cursor.has(rowsInFile * 2))
            return {};
        rowLengths.resize(rowsInFile);
        qint64 total = 0;
        for (qint64 row = 0; row < rowsInFile; ++row) {
            cursor.u16(rowLengths[row]);
            total += rowLengths[row];
        }
        // With the sum of the lengths known to fit, no row offset below can leave the data.
        if (!cursor.has(total))
            return {};
    } else if (!cursor.has(qint64(usedChannels) * w * h)) {
        return {};
    }
    QImage image(outSize, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Starts opaque white, so a file with three channels ends up with alpha 255.
    image.fill(0xffffffff);
    // Source column and row for every output one (nearest, no more pixels than asked for).
    QVector<int> columns(outSize.width());
    for (int x = 0; x < outSize.width(); ++x)
        columns[x] = std::min(w - 1, int((qint64(x) * w) / outSize.width()));
    QByteArray rowBuffer(w, Qt::Uninitialized);
    auto* row = reinterpret_cast<uchar*>(rowBuffer.data());
    const uchar* source = cursor.bytes();
    qint64 offset = 0;
    // Bit positions of red, green, blue and alpha within an ARGB32 pixel, in the file's channel
    // order.
    const int shifts[] = { 16, 8, 0, 24 };
    for (int channel = 0; channel < usedChannels; ++channel) {
        int nextOutRow = 0;
        for (int y = 0; y < h; ++y) {
            const qint64 length = compression == 1 ? rowLengths[qint64(channel) * h + y] : w;
            // Output row n comes from source row n * h / output height: 3000 rows shown as 150 use
            // rows 0, 20, 40 and so on.
            const bool wanted = nextOutRow < outSize.height() && int((qint64(nextOutRow) * h) / outSize.height()) == y;
            if (wanted) {
                if (compression == 1) {
                    if (!unpackRow(source + offset, length, row, w))
                        return {};
                } else {
                    std::copy_n(source + offset, w, row);
                }
                auto* line = reinterpret_cast<quint32*>(image.scanLine(nextOutRow));
                const quint32 mask = ~(quint32(0xff) << shifts[channel]);
                for (int x = 0; x < outSize.width(); ++x)
                    line[x] = (line[x] & mask) | (quint32(row[columns[x]]) << shifts[channel]);
                ++nextOutRow;
                while (nextOutRow < outSize.height() && int((qint64(nextOutRow) * h) / outSize.height()) == y) {
                    std::copy_n(image.constScanLine(nextOutRow - 1), outSize.width() * 4, image.scanLine(nextOutRow));
                    ++nextOutRow;
                }
            }
            // Advances past unwanted rows too; they are stepped over without being unpacked.
            offset += length;
        }
    }
    if (usedChannels == 4) {
        // The merged image is stored matted on white; take the matte back out.
        for (int y = 0; y < outSize.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < outSize.width(); ++x) {
                const int a = qAlpha(line[x]);
                // Nothing but the white matte is left at alpha 0, and the formula below would
                // divide by zero.
                if (a == 0) {
                    line[x] = 0;
                    continue;
                }
                // Inverts c * a / 255 + (255 - a). A stored 177 at alpha 128 gives (177 - 127) *
                // 255 / 128 = 99; rounding can cost a step, and the clamp catches values the matte
                // could not have produced.
                auto unmatte = [a](int c) { return std::clamp((c - (255 - a)) * 255 / a, 0, 255); };
                line[x] = qRgba(unmatte(qRed(line[x])), unmatte(qGreen(line[x])), unmatte(qBlue(line[x])), a);
            }
        }
    }
    return image;
}
