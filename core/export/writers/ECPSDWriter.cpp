// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECPSDWriter.h"

#include "core/export/writers/ECWriterSupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// PackBits, the run-length scheme of Photoshop channel data.
void packBits(const uchar* source, int count, QByteArray& out)
{
    // Each pass emits one packet, either a repeat (header 1 - run, then the byte) or a literal
    // (header length - 1, then the bytes). A A A B C becomes -2 A, 1 B C: five bytes.
    int i = 0;
    while (i < count) {
        int run = 1;
        // The limit of 128 makes -127 the lowest header, so -128, which stands for no operation,
        // is never written.
        while (i + run < count && run < 128 && source[i + run] == source[i])
            ++run;
        if (run >= 2) {
            out.append(char(1 - run));
            out.append(char(source[i]));
            i += run;
            continue;
        }
        const int start = i;
        int length = 0;
        while (i < count && length < 128) {
            // Only three equal bytes end a literal. Breaking off for a pair would gain nothing: B
            // C C D takes five bytes as one literal but six as three packets. The first byte
            // always passes, because a run of two or more was handled above, so the literal is
            // never empty.
            if (i + 2 < count && source[i] == source[i + 1] && source[i] == source[i + 2])
                break;
            ++i;
            ++length;
        }
        out.append(char(length - 1));
        out.append(reinterpret_cast<const char*>(source + start), length);
    }
}

// One channel (0 red, 1 green, 2 blue, 3 alpha) of a non-premultiplied ARGB32 image, compressed
// row by row. rowCounts receives the packed size of every row.
QByteArray packedChannel(const QImage& image, int channel, QList<quint16>& rowCounts)
{
    // The packed rows are joined without separators; only rowCounts tells where one ends. Counts
    // are appended, not reset, so several calls can fill one list channel after channel.
    QByteArray data;
    QByteArray row(image.width(), Qt::Uninitialized);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            row[x] = char(channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : channel == 2 ? qBlue(p) : qAlpha(p));
        }
        const qsizetype before = data.size();
        packBits(reinterpret_cast<const uchar*>(row.constData()), image.width(), data);
        // At worst packing adds one header byte per 128 pixels: a row of 30,000 pixels takes at
        // most 30,235 bytes, which fits the 16-bit count.
        rowCounts.append(quint16(data.size() - before));
    }
    return data;
}

// The channel as stored in a layer: compression flag, row counts, rows.
QByteArray layerChannelData(const QImage& image, int channel)
{
    QByteArray result;
    QDataStream out(&result, QIODevice::WriteOnly);
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        out << quint16(0); // raw, no pixels
        return result;
    }
    QList<quint16> rowCounts;
    const QByteArray packed = packedChannel(image, channel, rowCounts);
    // 1 marks PackBits data. QDataStream writes big-endian by default, the byte order this format
    // uses.
    out << quint16(1);
    for (quint16 count : rowCounts)
        out << count;
    out.writeRawData(packed.constData(), int(packed.size()));
    return result;
}

// Writes a length byte, up to 255 name bytes and zero padding to a multiple of four.
void writePascalName(QDataStream& out, const QString& name)
{
    // The short name is a byte string (UTF-8 here, cut at a character boundary); the full name
    // follows as Unicode in its own block.
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is taken as one character; encoding its halves separately would not
        // give valid UTF-8.
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        QString character = name.mid(i, length);
        if (character.at(0).category() == QChar::Other_Control)
            character = QStringLiteral("_");
        const QByteArray encoded = character.toUtf8();
        // Stops at the first character that does not fit whole, even if a shorter one follows.
        if (bytes.size() + encoded.size() > 255)
            break;
        bytes.append(encoded);
        i += length;
    }
    out << quint8(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
    // The length byte counts towards the padding: a five-byte name makes six bytes and gets two
    // zeros, a three-byte name needs none.
    for (qsizetype written = 1 + bytes.size(); written % 4 != 0; ++written)
        out << quint8(0);
}

// Builds a tagged block holding the number of UTF-16 units and then the units, so a character
// outside the basic plane counts as two.
QByteArray unicodeNameBlock(const QString& name)
{
    QByteArray payload;
    QDataStream p(&payload, QIODevice::WriteOnly);
    p << quint32(name.size());
    for (const QChar c : name)
        p << quint16(c.unicode());
    // The padding goes in before the size is taken, so the block's length includes it. A
    // three-letter name gives 4 + 6 = 10 bytes, padded to 12.
    while (payload.size() % 4 != 0)
        payload.append('\0');
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out.writeRawData("8BIM", 4);
    out.writeRawData("luni", 4);
    out << quint32(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    return block;
}

// The file counts its layers in a signed 16-bit number.
constexpr qsizetype maximumLayers = 32767;

// The negated count must fit as well, since the sign carries the transparency flag; -32,767 still
// does.
bool checkLayerCount(qsizetype count, QString* errorMessage)
{
    return count <= maximumLayers
        || ECWriterSupport::fail(
               errorMessage,
               QStringLiteral("A Photoshop document holds at most 32,767 layers; this one would have %1.").arg(count));
}

// The file the layers' channels wait in, shared by every layer: a temporary file per channel
// of each layer ran out of descriptors (four a layer, and a desktop allows 1,024 at once).
// Made on the first write; layers rendering at once append under its lock.
class SpoolFile {
public:
    // Appends bytes and answers where they start.
    bool append(const QByteArray& bytes, qint64* offset, QString* errorMessage)
    {
        const QMutexLocker locker(&m_lock);
        if (!m_file.isOpen() && !m_file.open())
            return ECWriterSupport::fail(errorMessage,
                                         QStringLiteral("No temporary file could be made for the Photoshop layers."));
        *offset = m_end;
        // Seeks every time, because copy() moves the position of the same file.
        if (!m_file.seek(m_end) || m_file.write(bytes) != bytes.size())
            return ECWriterSupport::fail(
                errorMessage,
                QStringLiteral("The Photoshop layers could not be spooled: %1").arg(m_file.errorString()));
        // The end moves only after a complete write, so the leftovers of a failed one never count
        // as stored data.
        m_end += bytes.size();
        return true;
    }

    // Copies length bytes starting at offset to out, holding the lock throughout because the file
    // has a single read and write position.
    bool copy(qint64 offset, qint64 length, QIODevice* out, QString* errorMessage)
    {
        const QMutexLocker locker(&m_lock);
        if (!m_file.seek(offset))
            return ECWriterSupport::fail(errorMessage, QStringLiteral("The Photoshop layers could not be read back."));
        while (length > 0) {
            // Pieces of at most 1 MiB keep memory use flat however long the run is.
            const QByteArray chunk = m_file.read(qMin<qint64>(length, 1 << 20));
            // An empty read before length is used up counts as failure; otherwise the loop would
            // never end.
            if (chunk.isEmpty())
                return ECWriterSupport::fail(errorMessage,
                                             QStringLiteral("The Photoshop layers could not be read back."));
            if (out->write(chunk) != chunk.size())
                return ECWriterSupport::fail(errorMessage,
                                             QStringLiteral("The Photoshop document could not be written."));
            length -= chunk.size();
        }
        return true;
    }

private:
    // Guards both the file's position and m_end.
    QMutex m_lock;
    QTemporaryFile m_file;
    // Where the next append goes, which is also the number of bytes stored so far.
    qint64 m_end = 0;
};

// Channel data packed strip by strip, with every row's packed size. Rows of a strip arrive
// for all channels at once, while the file keeps each channel whole, so the channels wait:
// in buffers in memory for small layers, as runs of the shared spool file for large ones.
class ChannelSpool {
public:
    // The file pointer is not owned and must outlive the spool. With inMemory false the buffers
    // stay null, and a null buffer is what sends store() and copyRows() to the file.
    ChannelSpool(int channels, SpoolFile* file, bool inMemory)
        : m_file(file)
        , m_buffers(channels)
        , m_runs(channels)
        , m_sizes(channels, 0)
        , m_rowCounts(channels)
    {
        if (!inMemory)
            return;
        for (std::unique_ptr<QBuffer>& buffer : m_buffers) {
            buffer = std::make_unique<QBuffer>();
            buffer->open(QIODevice::ReadWrite);
        }
    }

    // rows: non-premultiplied ARGB32 in sRGB; the merged image is matted on white first.
    bool append(const QImage& rows, bool matte, bool* transparent, QString* errorMessage)
    {
        // Strips must arrive from top to bottom, since rows are only ever appended. Within a strip
        // the channels are handled in turn, each packed whole before it is stored.
        QByteArray row(rows.width(), Qt::Uninitialized);
        QByteArray packed;
        for (int channel = 0; channel < int(m_buffers.size()); ++channel) {
            packed.clear();
            for (int y = 0; y < rows.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
                for (int x = 0; x < rows.width(); ++x) {
                    const QRgb p = line[x];
                    const int a = qAlpha(p);
                    // The flag is only ever raised, so one variable can gather the answer over
                    // many strips. Callers that do not need it pass null.
                    if (transparent && a != 255)
                        *transparent = true;
                    int value = channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : channel == 2 ? qBlue(p) : a;
                    // Blends the colour over white, with 127 added for rounding: 100 at alpha 128
                    // gives (12800 + 32385 + 127) / 255 = 177, and alpha 0 gives 255. The alpha
                    // channel itself stays as it is.
                    if (matte && channel < 3)
                        value = (value * a + 255 * (255 - a) + 127) / 255;
                    row[x] = char(value);
                }
                const qsizetype before = packed.size();
                packBits(reinterpret_cast<const uchar*>(row.constData()), rows.width(), packed);
                m_rowCounts[channel].append(quint16(packed.size() - before));
            }
            if (!store(channel, packed, errorMessage))
                return false;
        }
        return true;
    }

    // Bytes of one channel as a layer stores it: compression, row counts, rows.
    qint64 layerChannelSize(int channel) const
    {
        // Must equal what writeRendered() later puts out for the channel, because the layer record
        // announces this size beforehand. 100 rows packed into 5,000 bytes give 2 + 200 + 5,000 =
        // 5,202.
        return 2 + 2 * qint64(m_rowCounts[channel].size()) + m_sizes[size_t(channel)];
    }

    const QList<quint16>& rowCounts(int channel) const { return m_rowCounts[channel]; }

    // Copies the packed rows of a channel to out.
    bool copyRows(int channel, QIODevice* out, QString* errorMessage)
    {
        if (QBuffer* buffer = m_buffers[size_t(channel)].get()) {
            const QByteArray& data = buffer->data();
            return out->write(data) == data.size()
                || ECWriterSupport::fail(errorMessage, QStringLiteral("The Photoshop document could not be written."));
        }
        // The runs are kept in order of arrival, so copying them one after another restores the
        // channel from top to bottom.
        for (const auto& [offset, length] : m_runs[size_t(channel)]) {
            if (!m_file->copy(offset, length, out, errorMessage))
                return false;
        }
        return true;
    }

private:
    bool store(int channel, const QByteArray& packed, QString* errorMessage)
    {
        if (packed.isEmpty())
            return true;
        // Counts packed bytes for both kinds of storage, so layerChannelSize() need not know where
        // they lie.
        m_sizes[size_t(channel)] += packed.size();
        if (QBuffer* buffer = m_buffers[size_t(channel)].get()) {
            return buffer->write(packed) == packed.size()
                || ECWriterSupport::fail(errorMessage, QStringLiteral("The Photoshop layers could not be spooled."));
        }
        qint64 offset = 0;
        if (!m_file->append(packed, &offset, errorMessage))
            return false;
        // Strips of a layer drawn alone follow one another in the file: one run for them all.
        auto& runs = m_runs[size_t(channel)];
        if (!runs.empty() && runs.back().first + runs.back().second == offset)
            runs.back().second += packed.size();
        else
            runs.emplace_back(offset, packed.size());
        return true;
    }

    // Shared with the other spools and not owned.
    SpoolFile* m_file;
    std::vector<std::unique_ptr<QBuffer>> m_buffers;
    // Offset and length of each stretch in the shared file, per channel; stays empty for spools in
    // memory.
    std::vector<std::vector<std::pair<qint64, qint64>>> m_runs;
    std::vector<qint64> m_sizes;
    std::vector<QList<quint16>> m_rowCounts;
};

// A strip as the channels need it: straight (not premultiplied) ARGB in sRGB.
QImage straightRows(const QImage& strip) { return ECWriterSupport::imageInSRGB(strip, QImage::Format_ARGB32); }

} // namespace

// Paints the visible layers in list order, so the first lies at the bottom. An invalid background
// colour leaves the canvas transparent, and a canvas that cannot be allocated comes back as a null
// image.
QImage ECPSDWriter::compositeImage(const QSize& canvasSize, const QList<ECExportLayer>& layers,
                                   const QColor& backgroundColor)
{
    QImage composite(canvasSize, QImage::Format_ARGB32_Premultiplied);
    if (composite.isNull())
        return composite;
    composite.fill(backgroundColor.isValid() ? backgroundColor : QColor(Qt::transparent));
    QPainter painter(&composite);
    for (const ECExportLayer& layer : layers) {
        if (layer.visible && !layer.image.isNull())
            painter.drawImage(layer.position, layer.image);
    }
    // The painter has to let go of the image before it is returned.
    painter.end();
    return composite;
}

// Assembles the whole document in memory: checks the input, converts layers and merged image,
// builds the layer records next to their channel data, and joins all of it behind the header. An
// empty array means failure.
QByteArray ECPSDWriter::documentData(const QSize& canvasSize, const QList<ECExportLayer>& givenLayers,
                                     const QColor& backgroundColor, const QImage& givenComposite,
                                     const QString& backgroundLayerName, QString* errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(canvasSize)) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("A Photoshop document of %1 × %2 pixels cannot be made.")
                                  .arg(canvasSize.width())
                                  .arg(canvasSize.height()));
        return {};
    }
    // The background colour becomes a layer of its own, so it counts towards the limit.
    if (!checkLayerCount(givenLayers.size() + (backgroundColor.isValid() && backgroundColor.alpha() > 0 ? 1 : 0),
                         errorMessage))
        return {};
    for (const ECExportLayer& layer : givenLayers) {
        // Null images are allowed here and end up as layers without pixels.
        if (!layer.image.isNull() && !ECWriterSupport::checkImage(layer.image, errorMessage))
            return {};
    }
    if (!givenComposite.isNull() && givenComposite.size() != canvasSize) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("The merged image does not have the size of the document."));
        return {};
    }

    const bool withBackground = backgroundColor.isValid() && backgroundColor.alpha() > 0;
    QList<ECExportLayer> layers;
    if (withBackground) {
        QImage background(canvasSize, QImage::Format_ARGB32);
        QColor opaque = backgroundColor.toRgb();
        // The layer is filled opaque whatever the colour's alpha; only alpha 0 leaves it out.
        // Coming first in the list makes it the bottom layer.
        opaque.setAlpha(255);
        background.fill(opaque);
        layers.append({ backgroundLayerName, background, QPoint(0, 0), true });
    }
    for (const ECExportLayer& layer : givenLayers) {
        ECExportLayer converted = layer;
        if (!converted.image.isNull())
            converted.image = ECWriterSupport::imageInSRGB(converted.image, QImage::Format_ARGB32);
        layers.append(converted);
    }

    // The converted layers already include the background, so no colour is passed; a
    // half-transparent one would otherwise be painted in addition.
    QImage composite = givenComposite.isNull() ? compositeImage(canvasSize, layers, QColor()) : givenComposite;
    if (composite.isNull()) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("There is not enough memory for the merged image."));
        return {};
    }
    composite = ECWriterSupport::imageInSRGB(composite, QImage::Format_ARGB32);
    // Settled before the matte is applied. It decides the sign of the layer count as well as the
    // number of merged channels, and the two have to agree.
    const bool transparentComposite = ECWriterSupport::hasTransparentPixels(composite);
    if (transparentComposite) {
        // A transparent merged image is stored matted on white, as readers expect.
        for (int y = 0; y < composite.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(composite.scanLine(y));
            for (int x = 0; x < composite.width(); ++x) {
                const QRgb p = line[x];
                const int a = qAlpha(p);
                const auto matte = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
                line[x] = qRgba(matte(qRed(p)), matte(qGreen(p)), matte(qBlue(p)), a);
            }
        }
    }

    // Layer records and channel data.
    QByteArray records;
    // Kept apart from the records because the file lists every layer's record before the first
    // layer's pixels.
    QByteArray channelData;
    {
        QDataStream out(&records, QIODevice::WriteOnly);
        for (const ECExportLayer& layer : std::as_const(layers)) {
            const bool empty = layer.image.isNull() || layer.image.width() == 0 || layer.image.height() == 0;
            const QRect bounds = empty ? QRect() : QRect(layer.position, layer.image.size());
            // Bottom and right lie one past the last pixel: a 100 × 50 layer at x 10, y 20 is
            // written as 20, 10, 70, 110.
            out << qint32(empty ? 0 : bounds.top()) << qint32(empty ? 0 : bounds.left())
                << qint32(empty ? 0 : bounds.top() + bounds.height())
                << qint32(empty ? 0 : bounds.left() + bounds.width());
            out << quint16(4);
            // Pairs the channel id in the file with the index packedChannel() expects: -1 is
            // transparency, index 3. The data is appended in this same order, which is how a
            // reader matches the two.
            const std::pair<qint16, int> channels[] = { { -1, 3 }, { 0, 0 }, { 1, 1 }, { 2, 2 } };
            for (const auto& [id, channel] : channels) {
                const QByteArray data = layerChannelData(layer.image, channel);
                out << id << quint32(data.size());
                channelData.append(data);
            }
            out.writeRawData("8BIM", 4);
            out.writeRawData("norm", 4);
            // Opacity, clipping, flags and a filler byte. The value 2 in the flags hides the
            // layer.
            out << quint8(255) << quint8(0) << quint8(layer.visible ? 0 : 2) << quint8(0);
            // Built separately because its length has to be written in front of it.
            QByteArray extra;
            {
                QDataStream e(&extra, QIODevice::WriteOnly);
                e << quint32(0); // no layer mask
                e << quint32(0); // no blending ranges
                writePascalName(e, layer.name);
            }
            extra.append(unicodeNameBlock(layer.name));
            out << quint32(extra.size());
            out.writeRawData(extra.constData(), int(extra.size()));
        }
    }
    QByteArray layerInfo;
    {
        QDataStream out(&layerInfo, QIODevice::WriteOnly);
        // A negative count says the merged image's extra channel is its transparency.
        const qint16 count = qint16(layers.size());
        // Three layers with a transparent merged image are written as -3.
        out << qint16(transparentComposite ? -count : count);
    }
    layerInfo.append(records);
    layerInfo.append(channelData);
    // Padded before the size is read below, so the stored length covers the zeros.
    while (layerInfo.size() % 4 != 0)
        layerInfo.append('\0');

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    const int channelCount = transparentComposite ? 4 : 3;
    out.writeRawData("8BPS", 4);
    out << quint16(1);
    out.writeRawData("\0\0\0\0\0\0", 6);
    out << quint16(channelCount) << quint32(canvasSize.height()) << quint32(canvasSize.width());
    out << quint16(8) << quint16(3); // 8 bits per channel, RGB
    out << quint32(0); // no colour mode data
    out << quint32(0); // no image resources
    // The section holds the length field of the layer info, the info itself and the empty global
    // mask: 1,000 bytes of info give 1,008.
    out << quint32(4 + layerInfo.size() + 4);
    out << quint32(layerInfo.size());
    out.writeRawData(layerInfo.constData(), int(layerInfo.size()));
    out << quint32(0); // no global layer mask

    // The merged image: every row's packed size first, then the rows, channel by channel.
    QList<quint16> rowCounts;
    QByteArray packed;
    // The list gathers the counts of all channels while the rows collect in packed, since no row
    // may come before the last count.
    for (int channel = 0; channel < channelCount; ++channel)
        packed.append(packedChannel(composite, channel, rowCounts));
    out << quint16(1);
    for (quint16 count : std::as_const(rowCounts))
        out << count;
    out.writeRawData(packed.constData(), int(packed.size()));
    if (out.status() != QDataStream::Ok) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("The Photoshop document could not be assembled."));
        return {};
    }
    return file;
}

// Does the work of documentData() with paint callbacks, without holding the document in memory.
// Layers are packed into spools first, then the merged image; only then are the sizes known that
// the records need, and the file is written front to back in one pass.
bool ECPSDWriter::writeRendered(const QString& path, const QSize& canvasSize, const QList<RenderedLayer>& givenLayers,
                                const QColor& backgroundColor, const ECStripRenderer::PaintCallback& merged,
                                const ECStripRenderer::Options& options, const QString& backgroundLayerName,
                                QString* errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(canvasSize))
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("A Photoshop document of %1 × %2 pixels cannot be made.")
                                         .arg(canvasSize.width())
                                         .arg(canvasSize.height()));
    if (!checkLayerCount(givenLayers.size() + (backgroundColor.isValid() && backgroundColor.alpha() > 0 ? 1 : 0),
                         errorMessage))
        return false;
    // Opened before any rendering, so a location that cannot be written is reported without the
    // wait.
    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;

    QList<RenderedLayer> layers;
    if (backgroundColor.isValid() && backgroundColor.alpha() > 0) {
        QColor opaque = backgroundColor.toRgb();
        opaque.setAlpha(255);
        // Captures by value, as the callback runs later and on other threads. Without bounds the
        // layer covers the full canvas.
        layers.append({ backgroundLayerName, [opaque, canvasSize](QPainter* p, const QRectF&) {
                           p->fillRect(QRect(QPoint(), canvasSize), opaque);
                       } });
    }
    layers.append(givenLayers);

    // Each layer covers its own rectangle only. Layers render at once on the pool, each
    // in strips of its share of the strip budget, and are packed into their spools: small
    // ones in memory within a budget, the rest in temporary files.
    const QRect canvas(QPoint(), canvasSize);
    std::vector<QRect> rects;
    rects.reserve(size_t(layers.size()));
    for (const RenderedLayer& layer : std::as_const(layers))
        rects.push_back(layer.bounds ? layer.bounds->intersected(canvas) : canvas);
    const int threads = qBound(1, options.threads, 64);
    ECStripRenderer::Options layerOptions = options;
    // The parallel work is across layers, so each one renders on a single thread with an equal
    // part of the strip memory, though never less than 1 MiB. 256 MiB over 8 threads leaves 32 MiB
    // each.
    layerOptions.threads = 1;
    layerOptions.maximumStripBytes = qMax<qsizetype>(options.maximumStripBytes / threads, 1 << 20);
    // Both limits count unpacked pixels at four bytes. A 1000 × 1000 layer (4,000,000 bytes) may
    // stay in memory and a 2000 × 2000 one may not; of equal 1000 × 1000 layers 16 fit the budget
    // and the 17th goes to the file.
    constexpr qsizetype memoryBudget = 64 << 20;
    constexpr qsizetype largestLayerInMemory = 8 << 20;
    qsizetype inMemory = 0;
    SpoolFile spoolFile;
    // Sized before the tasks start and never resized, so each task can fill its own slot without a
    // lock.
    std::vector<std::unique_ptr<ChannelSpool>> spools(size_t(layers.size()));
    std::vector<bool> spoolInMemory(size_t(layers.size()), false);
    for (size_t i = 0; i < rects.size(); ++i) {
        const qsizetype bytes = qsizetype(rects[i].width()) * rects[i].height() * 4;
        // Goes on after a layer that did not fit, so a smaller one further down can still use what
        // is left of the budget.
        if (rects[i].isEmpty() || (bytes <= largestLayerInMemory && inMemory + bytes <= memoryBudget)) {
            spoolInMemory[i] = true;
            inMemory += rects[i].isEmpty() ? 0 : bytes;
        }
    }
    QMutex failureLock;
    QString failure;
    std::atomic_bool failed { false };
    // Captures the local variables by reference, so every task must have ended before this
    // function returns.
    const auto renderLayer = [&](size_t i) {
        // After a failure, tasks that have not begun do nothing; those already running go on to
        // their end.
        if (failed.load())
            return;
        // One per task: errorMessage belongs to the caller and must not be written from several
        // threads.
        QString reason;
        auto spool = std::make_unique<ChannelSpool>(4, &spoolFile, spoolInMemory[i]);
        const QRect rect = rects[i];
        bool ok = true;
        if (!rect.isEmpty()) {
            // at() reads without detaching the list, which matters when several threads use it.
            const ECStripRenderer::PaintCallback& paint = layers.at(qsizetype(i)).paint;
            const QPoint origin = rect.topLeft();
            // The layer's pixels are the canvas's pixels in its rectangle: the same grid, moved.
            const ECStripRenderer::PaintCallback cropped = [&paint, origin](QPainter* painter, const QRectF& region) {
                // The painter and the region move in opposite directions. For a layer at (300,
                // 200), strip region (0, 0) is passed to the callback as canvas region (300, 200),
                // and what it paints there lands at the strip's corner.
                painter->translate(-origin);
                paint(painter, region.translated(origin));
            };
            ok = ECStripRenderer::renderStrips(
                rect.size(), cropped,
                [&](const QImage& strip, int) { return spool->append(straightRows(strip), false, nullptr, &reason); },
                layerOptions, &reason);
        }
        if (!ok) {
            const QMutexLocker locker(&failureLock);
            // Only the first failure stores its reason; later ones leave it alone.
            if (!failed.exchange(true))
                failure = reason;
            return;
        }
        spools[i] = std::move(spool);
    };
    if (threads == 1 || layers.size() < 2) {
        for (size_t i = 0; i < rects.size(); ++i)
            renderLayer(i);
    } else {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        for (size_t i = 0; i < rects.size(); ++i)
            pool.start([&renderLayer, i] { renderLayer(i); });
        // From here on the spools and the failure text belong to this thread alone.
        pool.waitForDone();
    }
    if (failed.load()) {
        file.cancelWriting();
        return ECWriterSupport::fail(errorMessage, failure);
    }
    // The merged image, matted on white; its transparency decides the fourth channel.
    ChannelSpool composite(4, &spoolFile, false);
    bool transparentComposite = false;
    if (!ECStripRenderer::renderStrips(
            canvasSize, merged,
            [&](const QImage& strip, int) {
                return composite.append(straightRows(strip), true, &transparentComposite, errorMessage);
            },
            options, errorMessage)) {
        file.cancelWriting();
        return false;
    }

    QByteArray records;
    qint64 channelBytes = 0;
    {
        QDataStream out(&records, QIODevice::WriteOnly);
        const std::pair<qint16, int> channels[] = { { -1, 3 }, { 0, 0 }, { 1, 1 }, { 2, 2 } };
        for (int i = 0; i < layers.size(); ++i) {
            const QRect rect = rects[size_t(i)];
            if (rect.isEmpty())
                out << qint32(0) << qint32(0) << qint32(0) << qint32(0);
            else
                out << qint32(rect.top()) << qint32(rect.left()) << qint32(rect.bottom() + 1)
                    << qint32(rect.right() + 1);
            out << quint16(4);
            for (const auto& [id, channel] : channels) {
                // A layer without pixels stores its channels raw and empty.
                const qint64 size = rect.isEmpty() ? 2 : spools[size_t(i)]->layerChannelSize(channel);
                // The record has 32 bits for the size, and a larger value would be cut off without
                // notice.
                if (size > 0xFFFFFFFFll)
                    return ECWriterSupport::fail(errorMessage,
                                                 QStringLiteral("A layer is too large for a Photoshop document."));
                out << id << quint32(size);
                channelBytes += size;
            }
            out.writeRawData("8BIM", 4);
            out.writeRawData("norm", 4);
            out << quint8(255) << quint8(0) << quint8(0) << quint8(0);
            QByteArray extra;
            {
                QDataStream e(&extra, QIODevice::WriteOnly);
                e << quint32(0); // no layer mask
                e << quint32(0); // no blending ranges
                writePascalName(e, layers.at(i).name);
            }
            extra.append(unicodeNameBlock(layers.at(i).name));
            out << quint32(extra.size());
            out.writeRawData(extra.constData(), int(extra.size()));
        }
    }
    // The first 2 bytes are the layer count, which belongs to the info but not to the records.
    const qint64 unpadded = 2 + records.size() + channelBytes;
    // Rounds up to a multiple of four: 1,001 becomes 1,004, and the difference is written as zeros
    // after the channels.
    const qint64 layerInfoSize = (unpadded + 3) / 4 * 4;
    // The enclosing section adds two length fields of four bytes, and its total has to fit 32 bits
    // too.
    if (layerInfoSize + 8 > 0xFFFFFFFFll) {
        file.cancelWriting();
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("The layers are too large for a Photoshop document."));
    }

    // The stream has no buffer of its own, so numbers written through it and rows copied straight
    // to the file keep their order.
    QDataStream out(&file);
    const int channelCount = transparentComposite ? 4 : 3;
    out.writeRawData("8BPS", 4);
    out << quint16(1);
    out.writeRawData("\0\0\0\0\0\0", 6);
    out << quint16(channelCount) << quint32(canvasSize.height()) << quint32(canvasSize.width());
    out << quint16(8) << quint16(3); // 8 bits per channel, RGB
    out << quint32(0); // no colour mode data
    out << quint32(0); // no image resources
    out << quint32(4 + layerInfoSize + 4);
    out << quint32(layerInfoSize);
    // A negative count says the merged image's extra channel is its transparency.
    const qint16 count = qint16(layers.size());
    out << qint16(transparentComposite ? -count : count);
    out.writeRawData(records.constData(), int(records.size()));
    bool ok = out.status() == QDataStream::Ok;
    // The same order as in the records, where id -1 stands for channel 3. Changing one without the
    // other would attach pixels to the wrong channel.
    const int order[] = { 3, 0, 1, 2 };
    for (size_t i = 0; ok && i < spools.size(); ++i) {
        for (const int channel : order) {
            if (rects[i].isEmpty()) {
                out << quint16(0);
                continue;
            }
            // Flag, row counts, then rows: exactly the bytes layerChannelSize() counted.
            out << quint16(1);
            for (const quint16 rowCount : spools[i]->rowCounts(channel))
                out << rowCount;
            ok = ok && out.status() == QDataStream::Ok && spools[i]->copyRows(channel, &file, errorMessage);
        }
        // Frees the layer's buffers as soon as they are written.
        spools[i].reset();
    }
    for (qint64 padding = unpadded; ok && padding < layerInfoSize; ++padding)
        out << quint8(0);
    out << quint32(0); // no global layer mask
    // The merged image: every row's packed size first, then the rows, channel by channel.
    out << quint16(1);
    // Two separate loops, as the counts of all merged channels come before the first row. A layer,
    // by contrast, keeps counts and rows together per channel.
    for (int channel = 0; channel < channelCount; ++channel) {
        for (const quint16 rowCount : composite.rowCounts(channel))
            out << rowCount;
    }
    ok = ok && out.status() == QDataStream::Ok;
    for (int channel = 0; ok && channel < channelCount; ++channel)
        ok = composite.copyRows(channel, &file, errorMessage);
    if (!ok) {
        file.cancelWriting();
        // A reason already given by copyRows() is more exact, so the general one is used only when
        // there is none.
        return errorMessage && !errorMessage->isEmpty()
            ? false
            : ECWriterSupport::fail(errorMessage, QStringLiteral("The Photoshop document could not be written."));
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}

bool ECPSDWriter::write(const QString& path, const QSize& canvasSize, const QList<ECExportLayer>& layers,
                        const QColor& backgroundColor, const QImage& composite, const QString& backgroundLayerName,
                        QString* errorMessage)
{
    // The whole document exists before the path is touched, so a failure up to here leaves the
    // target as it was.
    const QByteArray data
        = documentData(canvasSize, layers, backgroundColor, composite, backgroundLayerName, errorMessage);
    if (data.isEmpty())
        return false;
    return ECWriterSupport::saveData(path, data, errorMessage);
}
