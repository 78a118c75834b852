// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECArchiveFormat.h"

#include "core/archive/ECDocumentLimits.h"

#include <QBuffer>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstring>
#include <memory>

#include <zstd.h>

namespace {

// Wraps a document payload in a binary header and a two-entry CBOR map, and takes it out again,
// with a CRC-32 over header and payload guarding both. Writers either build the file in one go or
// run the checksum over pieces, and front() then supplies what precedes the payload. Reading tries
// the exact layout the writers produce and falls back to a general CBOR decode. Separately,
// ECUnpackingDevice decompresses a zstd frame piece by piece under a size bound, and the unpacking
// and measuring functions read it to its end so that its checks at the end of the frame run too.
const QString checksumKey = QStringLiteral("checksum");
// Both keys serve the general reader. The writers and findPayloadInWrittenLayout() spell the same
// words themselves, so a change has to be made there as well.
const QString payloadKey = QStringLiteral("payload");

// Eight tables let the checksum take eight bytes per step (slicing by eight); the result is
// the plain reflected CRC-32 that the byte-wise form gives.
using CrcTables = std::array<std::array<quint32, 256>, 8>;

// Table 0 holds the checksum step for a single byte: for 128, seven plain shifts lead to 1 and the
// eighth step gives 0xEDB88320. Table t holds the same byte followed by t zero bytes.
CrcTables makeCrcTables()
{
    CrcTables tables {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    // Each table is derived from the one before by feeding in one more zero byte, so table 0 has
    // to be complete first.
    for (quint32 i = 0; i < 256; ++i) {
        for (int t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    }
    return tables;
}

// Running form: start with 0xFFFFFFFF, finish by inverting.
quint32 crc32Update(quint32 crc, const char* data, qsizetype size)
{
    static const CrcTables tables = makeCrcTables();
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    qsizetype i = 0;
    // The running value is folded into the first four bytes only. The first byte has seven more
    // behind it in the step and so uses table 7, the last uses table 0. With 20 bytes, two steps
    // take 16 and the loop below takes the other 4.
    for (; i + 8 <= size; i += 8) {
        const quint32 low = qFromLittleEndian<quint32>(bytes + i) ^ crc;
        const quint32 high = qFromLittleEndian<quint32>(bytes + i + 4);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF]
            ^ tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF]
            ^ tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
    }
    for (; i < size; ++i)
        crc = tables[0][(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

quint32 crc32Update(quint32 crc, const QByteArray& data) { return crc32Update(crc, data.constData(), data.size()); }

// The argument of a CBOR head of the given major type at bytes[*at]; false when the head is
// of another type, indefinite or runs past the end.
bool readHead(const uchar* bytes, qsizetype size, qsizetype* at, int majorType, quint64* value)
{
    if (*at >= size || (bytes[*at] >> 5) != majorType)
        return false;
    // The low five bits are the value itself below 24; 24 to 27 announce 1, 2, 4 or 8 big-endian
    // bytes. For example 0x59 0x01 0x00 has major type 2 and info 25, so two bytes follow and the
    // value is 256.
    const int info = bytes[*at] & 0x1F;
    ++*at;
    if (info < 24) {
        *value = quint64(info);
        return true;
    }
    // 28 to 30 are reserved and 31 marks an indefinite length; neither gives a number to return.
    if (info > 27)
        return false;
    const int length = 1 << (info - 24);
    if (size - *at < length)
        return false;
    quint64 result = 0;
    for (int i = 0; i < length; ++i)
        result = result << 8 | bytes[*at + i];
    *at += length;
    *value = result;
    return true;
}

bool readKey(const uchar* bytes, qsizetype size, qsizetype* at, const char* key)
{
    quint64 length = 0;
    // The length is held against the bytes left before the comparison, so a key cut off by the end
    // of the data is not read past it.
    if (!readHead(bytes, size, at, 3, &length) || length != quint64(std::strlen(key)) || quint64(size - *at) < length)
        return false;
    if (std::memcmp(bytes + *at, key, length) != 0)
        return false;
    *at += qsizetype(length);
    return true;
}

// The envelope as the writer lays it out: { "checksum": n, "payload": bytes } and nothing
// after. Answers where the payload lies; any other layout goes through the general reader.
bool findPayloadInWrittenLayout(const QByteArray& data, qsizetype* offset, qsizetype* length, quint64* checksum)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    qsizetype at = ECArchiveFormat::headerSize;
    quint64 entries = 0;
    quint64 payloadLength = 0;
    // The order of the tests is the order of the bytes, since each one moves the position on. The
    // payload has to fill the rest of the data exactly, which rules out both a truncated file and
    // trailing bytes. The offset and length are set on success alone.
    if (!readHead(bytes, size, &at, 5, &entries) || entries != 2 || !readKey(bytes, size, &at, "checksum")
        || !readHead(bytes, size, &at, 0, checksum) || !readKey(bytes, size, &at, "payload")
        || !readHead(bytes, size, &at, 2, &payloadLength) || payloadLength != quint64(size - at))
        return false;
    *offset = at;
    *length = qsizetype(payloadLength);
    return true;
}

} // namespace

// One-shot form of the running checksum; empty data gives 0.
quint32 ECArchiveFormat::crc32(const QByteArray& data) { return crc32Update(0xFFFFFFFFu, data) ^ 0xFFFFFFFFu; }

ECArchiveFormat::Header ECArchiveFormat::readHeader(const QByteArray& data)
{
    Header header;
    // The size is tested first so that neither the comparison nor the reads below pass the end. On
    // a mismatch the header goes back without valid being set here.
    if (data.size() < headerSize || std::memcmp(data.constData(), magic, sizeof(magic)) != 0)
        return header;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // One big-endian number carries both format parts: 0x00020001 reads as major 2, minor 1.
    // makeHeader() is the counterpart and has to change together with this.
    const quint32 format = qFromBigEndian<quint32>(bytes + 8);
    header.major = quint16(format >> 16);
    header.minor = quint16(format & 0xFFFF);
    header.documentVersion = qFromBigEndian<quint32>(bytes + 12);
    header.valid = true;
    return header;
}

QByteArray ECArchiveFormat::makeHeader(quint32 documentVersion, quint16 minor, quint16 major)
{
    QByteArray header(magic, sizeof(magic));
    uchar numbers[8];
    qToBigEndian<quint32>(quint32(major) << 16 | minor, numbers);
    qToBigEndian<quint32>(documentVersion, numbers + 4);
    header.append(reinterpret_cast<const char*>(numbers), sizeof(numbers));
    return header;
}

QByteArray ECArchiveFormat::wrap(const QByteArray& payload, quint32 documentVersion, quint16 minor, quint16 major)
{
    // Written straight into one buffer: a multi-megabyte payload is copied once, not once per
    // container it passes through. The bytes are those of a two-entry CBOR map.
    const QByteArray header = makeHeader(documentVersion, minor, major);
    // The checksum covers the header and the payload bytes but not the CBOR bytes between them, so
    // it can be computed before the map is written.
    const quint32 checksum = crc32Update(crc32Update(0xFFFFFFFFu, header), payload) ^ 0xFFFFFFFFu;
    QByteArray file;
    // The map adds at most 32 bytes: 1 for its head, 9 and 8 for the keys, up to 5 for the
    // checksum and up to 9 for the payload's head. The reserve therefore avoids a second
    // allocation.
    file.reserve(header.size() + payload.size() + 64);
    file.append(header);
    QBuffer buffer(&file);
    // Append makes the writer start behind the header instead of over it.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QCborStreamWriter writer(&buffer);
    writer.startMap(2);
    writer.append(QLatin1StringView("checksum"));
    // Widened to 64 bits so that a checksum with its top bit set stays a positive integer; the
    // quick reader accepts no other kind.
    writer.append(qint64(checksum));
    writer.append(QLatin1StringView("payload"));
    writer.append(payload);
    writer.endMap();
    return file;
}

// Begins a checksum for a payload that comes in pieces. The result is still in running form: pass
// it through updateChecksum() in payload order, then give it to front(), which does the final
// inversion. The version numbers must be the same in both calls.
quint32 ECArchiveFormat::startChecksum(quint32 documentVersion, quint16 minor, quint16 major)
{
    return crc32Update(0xFFFFFFFFu, makeHeader(documentVersion, minor, major));
}

quint32 ECArchiveFormat::updateChecksum(quint32 running, const char* data, qsizetype size)
{
    return crc32Update(running, data, size);
}

// Gives everything that stands before the payload; the caller puts exactly payloadLength bytes
// behind it. The map has a fixed count of two, so no end mark follows the payload.
QByteArray ECArchiveFormat::front(quint32 running, quint64 payloadLength, quint32 documentVersion, quint16 minor,
                                  quint16 major)
{
    QByteArray front = makeHeader(documentVersion, minor, major);
    const quint32 checksum = running ^ 0xFFFFFFFFu;
    {
        QBuffer device(&front);
        device.open(QIODevice::WriteOnly | QIODevice::Append);
        QCborStreamWriter writer(&device);
        writer.startMap(2);
        writer.append(QLatin1StringView("checksum"));
        writer.append(qint64(checksum));
        writer.append(QLatin1StringView("payload"));
    }
    // The payload's byte-string head, in the shortest form as the stream writer gives it.
    const quint64 length = payloadLength;
    uchar head[9];
    qsizetype headSize = 1;
    // A length of 23 gives the single byte 0x57, 200 gives 0x58 0xC8 and 300 gives 0x59 0x01 0x2C.
    if (length < 24) {
        head[0] = uchar(0x40 | length);
    } else if (length <= 0xFF) {
        head[0] = 0x58;
        head[1] = uchar(length);
        headSize = 2;
    } else if (length <= 0xFFFF) {
        head[0] = 0x59;
        qToBigEndian<quint16>(quint16(length), head + 1);
        headSize = 3;
    } else if (length <= 0xFFFFFFFFu) {
        head[0] = 0x5A;
        qToBigEndian<quint32>(quint32(length), head + 1);
        headSize = 5;
    } else {
        head[0] = 0x5B;
        qToBigEndian<quint64>(length, head + 1);
        headSize = 9;
    }
    front.append(reinterpret_cast<const char*>(head), headSize);
    return front;
}

// Expects the payload at offset wrapRoom, with the bytes before it free to be overwritten. The
// front varies in length, so it is placed to end where the payload begins. A buffer of exactly
// wrapRoom bytes holds an empty payload; a shorter one gives a null array.
QByteArray ECArchiveFormat::wrapInPlace(QByteArray buffer, quint32 documentVersion, quint16 minor, quint16 major)
{
    if (buffer.size() < wrapRoom)
        return QByteArray();
    const quint64 length = quint64(buffer.size() - wrapRoom);
    const quint32 running = updateChecksum(startChecksum(documentVersion, minor, major), buffer.constData() + wrapRoom,
                                           qsizetype(length));
    const QByteArray front = ECArchiveFormat::front(running, length, documentVersion, minor, major);
    Q_ASSERT(front.size() <= wrapRoom);
    const qsizetype start = wrapRoom - front.size();
    // data() detaches a shared buffer, so the payload stays uncopied only if the caller moved its
    // buffer in.
    std::memcpy(buffer.data() + start, front.constData(), size_t(front.size()));
    // Dropping the unused front moves no payload byte.
    buffer.remove(0, start);
    return buffer;
}

QByteArray ECArchiveFormat::unwrap(const QByteArray& data, QString* reason)
{
    QByteArray payload = unwrapView(data, reason);
    // Detached from data: the caller may let it go.
    if (payload.constData() >= data.constData() && payload.constData() < data.constData() + data.size())
        payload = QByteArray(payload.constData(), payload.size());
    return payload;
}

// In the usual layout the result points into data, which must stay alive and unchanged while the
// result is used; the general path returns bytes of its own. The reason is written on failure
// only.
QByteArray ECArchiveFormat::unwrapView(const QByteArray& data, QString* reason)
{
    auto fail = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return QByteArray();
    };
    if (data.size() <= headerSize)
        return fail(QStringLiteral("the file ends after its header"));
    qsizetype offset = 0;
    qsizetype length = 0;
    quint64 stored = 0;
    if (findPayloadInWrittenLayout(data, &offset, &length, &stored)) {
        // The usual case: check the payload where it lies, copy it once.
        const quint32 actual
            = crc32Update(crc32Update(0xFFFFFFFFu, data.constData(), headerSize), data.constData() + offset, length)
            ^ 0xFFFFFFFFu;
        // Compared in 64 bits, so a stored number above the 32-bit range cannot match by losing
        // its upper half.
        if (stored != actual)
            return fail(QStringLiteral("its checksum does not match its contents"));
        return QByteArray::fromRawData(data.constData() + offset, length);
    }
    // Other valid encodings of the map arrive here, for instance one with the payload before the
    // checksum.
    const QByteArray body = data.mid(headerSize);
    QCborStreamReader reader(body);
    const QCborValue envelope = QCborValue::fromCbor(reader);
    // Nesting past what the decoder takes is the document's nesting, said as the reader says it.
    if (reader.lastError() == QCborError::NestingTooDeep)
        return fail(ECDocumentLimits::nestingTooDeepReason());
    if (reader.lastError() != QCborError::NoError)
        return fail(QStringLiteral("the body is not valid CBOR (%1 at byte %2)")
                        .arg(reader.lastError().toString())
                        .arg(reader.currentOffset() + headerSize));
    if (reader.currentOffset() != body.size())
        return fail(QStringLiteral("unexpected bytes after the body"));
    if (!envelope.isMap())
        return fail(QStringLiteral("the body is not a map"));
    // A missing key yields an undefined value, which fails the type test below just as a wrong
    // type does.
    const QCborValue checksum = envelope.toMap().value(checksumKey);
    const QCborValue payload = envelope.toMap().value(payloadKey);
    if (!checksum.isInteger() || !payload.isByteArray())
        return fail(QStringLiteral("the body lacks its checksum or payload"));
    const QByteArray bytes = payload.toByteArray();
    // The cast drops the upper bits: 4294967296 + 5 would pass as 5, hence the range test
    // alongside.
    if (quint32(checksum.toInteger())
            != (crc32Update(crc32Update(0xFFFFFFFFu, data.left(headerSize)), bytes) ^ 0xFFFFFFFFu)
        || checksum.toInteger() < 0 || checksum.toInteger() > 0xFFFFFFFFll)
        return fail(QStringLiteral("its checksum does not match its contents"));
    return bytes;
}

// Locates the payload without comparing the checksum, and in the writers' layout alone; anything
// else gives an empty array. The view borrows from data, as with unwrapView().
QByteArray ECArchiveFormat::uncheckedPayloadView(const QByteArray& data)
{
    qsizetype offset = 0;
    qsizetype length = 0;
    quint64 stored = 0;
    if (data.size() <= headerSize || !findPayloadInWrittenLayout(data, &offset, &length, &stored))
        return {};
    return QByteArray::fromRawData(data.constData() + offset, length);
}

namespace {

// How a whole read of the device ended: the flag and words for the caller.
bool answerOfWholeRead(const ECUnpackingDevice& device, QString* reason, bool* tooLarge)
{
    // Written on success as well, so the caller's flag does not keep an old value.
    if (tooLarge)
        *tooLarge = device.tooLarge();
    if (device.isComplete())
        return true;
    if (reason)
        *reason = device.reason().isEmpty() ? QStringLiteral("its compressed contents end too early") : device.reason();
    return false;
}

} // namespace

// Unpacks everything into one array. The output is assigned on success only, so damaged contents
// leave the caller's array as it was.
bool ECArchiveFormat::unpackPayload(const QByteArray& packed, qint64 maximumSize, QByteArray* out, QString* reason,
                                    bool* tooLarge)
{
    ECUnpackingDevice device(packed, maximumSize);
    QByteArray result;
    if (device.open(QIODevice::ReadOnly)) {
        // Made at the declared size at once; a frame that declares none grows in steps.
        const qint64 declared = declaredUnpackedSize(packed);
        // Without a declared size, 1000 packed bytes start with room for 8096, unless the maximum
        // is smaller.
        result.resize(qsizetype(declared >= 0 ? declared : std::min<qint64>(maximumSize, packed.size() * 4 + 4096)));
        qsizetype filled = 0;
        for (;;) {
            if (filled == result.size()) {
                // A full array may be the end or not. Without a measured size, bytesAvailable()
                // unpacks the next piece to find out, which also takes the device through its
                // checks at the end of the frame.
                if (device.bytesAvailable() == 0)
                    break;
                // One byte above the maximum is allowed for, matching the extra byte fill() asks
                // for.
                result.resize(qsizetype(std::min<qint64>(maximumSize + 1, qint64(result.size()) * 2 + 4096)));
            }
            const qint64 read = device.read(result.data() + filled, result.size() - filled);
            // End and failure both stop the loop; answerOfWholeRead() tells them apart.
            if (read <= 0)
                break;
            filled += qsizetype(read);
        }
        result.resize(filled);
    }
    if (!answerOfWholeRead(device, reason, tooLarge))
        return false;
    *out = std::move(result);
    return true;
}

// Reads the claim in the frame's header and unpacks nothing, so the figure is unproven. An unknown
// size, data that is no frame and a value beyond qint64 all give -1.
qint64 ECArchiveFormat::declaredUnpackedSize(const QByteArray& packed)
{
    const unsigned long long declared = ZSTD_getFrameContentSize(packed.constData(), size_t(packed.size()));
    if (declared == ZSTD_CONTENTSIZE_ERROR || declared == ZSTD_CONTENTSIZE_UNKNOWN
        || declared > quint64(std::numeric_limits<qint64>::max()))
        return -1;
    return qint64(declared);
}

// Unpacks the whole frame through a 256 KiB scratch buffer and keeps only the count, so memory use
// does not grow with the document. The size is set on success only.
bool ECArchiveFormat::measurePackedPayload(const QByteArray& packed, qint64 maximumSize, qint64* size, QString* reason,
                                           bool* tooLarge)
{
    ECUnpackingDevice device(packed, maximumSize);
    qint64 total = 0;
    if (device.open(QIODevice::ReadOnly)) {
        QByteArray scratch(256 * 1024, Qt::Uninitialized);
        for (qint64 read; (read = device.read(scratch.data(), scratch.size())) > 0;)
            total += read;
    }
    if (!answerOfWholeRead(device, reason, tooLarge))
        return false;
    *size = total;
    return true;
}

// Decompression state between calls to fill(). The input structure remembers how far the packed
// bytes have been consumed; the context is freed with the struct.
struct ECUnpackingDevice::Stream {
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context { ZSTD_createDCtx(), ZSTD_freeDCtx };
    ZSTD_inBuffer input {};
};

// A negative measuredSize means that no measure is known; bytesAvailable() then unpacks ahead to
// answer. Decompression starts with reads after open().
ECUnpackingDevice::ECUnpackingDevice(const QByteArray& packed, qint64 maximumSize, qint64 measuredSize)
    : m_packed(packed)
    , m_maximumSize(maximumSize)
    , m_measuredSize(measuredSize)
{
}

ECUnpackingDevice::~ECUnpackingDevice() = default;

// Ends the stream for good: fill() gives nothing more once m_done is set, and the unread rest of
// the current piece is dropped. Returns false so that callers can return its result directly.
bool ECUnpackingDevice::fail(const QString& text, bool tooLarge)
{
    m_reason = text;
    m_tooLarge = tooLarge;
    m_done = true;
    m_chunk.clear();
    m_chunkPosition = 0;
    setErrorString(text);
    return false;
}

bool ECUnpackingDevice::open(OpenMode mode)
{
    // The mode must be exactly ReadOnly; adding a flag such as Unbuffered is refused too.
    if (mode != QIODevice::ReadOnly)
        return false;
    const unsigned long long declared = ZSTD_getFrameContentSize(m_packed.constData(), size_t(m_packed.size()));
    if (declared == ZSTD_CONTENTSIZE_ERROR)
        return fail(QStringLiteral("its contents are not a compressed document"));
    // Every frame this program writes states its size; one that does not is read in steps,
    // held to the same bound.
    m_sizeDeclared = declared != ZSTD_CONTENTSIZE_UNKNOWN;
    m_declared = m_sizeDeclared ? declared : 0;
    // zstd's mark for an unknown size is itself a huge number, so it has to be ruled out before
    // the comparison. A size equal to the limit passes.
    if (m_sizeDeclared && declared > quint64(m_maximumSize))
        return fail(QStringLiteral("the document is too large when unpacked (%1 MB; the limit is %2 MB)")
                        .arg(declared >> 20)
                        .arg(m_maximumSize >> 20),
                    true);
    m_stream = std::make_unique<Stream>();
    if (!m_stream->context)
        return fail(QStringLiteral("out of memory"));
    m_stream->input = { m_packed.constData(), size_t(m_packed.size()), 0 };
    return QIODevice::open(mode);
}

// The next piece of the document; false at its end or on damage (reason() then says which).
bool ECUnpackingDevice::fill()
{
    if (m_done || !m_stream)
        return false;
    // At most one byte past the bound is asked for: that byte is the proof it is overstepped.
    const quint64 bound = m_sizeDeclared ? m_declared : quint64(m_maximumSize);
    // With a bound of 100, the first call has room for 101 bytes and a call after 100 has room for
    // 1. Room is therefore at least one byte, without which the loop below could make no progress.
    const quint64 room = bound - std::min<quint64>(bound, quint64(m_produced)) + 1;
    m_chunk.resize(qsizetype(std::min<quint64>(room, 64 * 1024)));
    m_chunkPosition = 0;
    ZSTD_outBuffer output { m_chunk.data(), size_t(m_chunk.size()), 0 };
    ZSTD_inBuffer& input = m_stream->input;
    size_t left = 1;
    // zstd may consume input without giving output yet, so one call is not enough to tell that the
    // frame has ended.
    while (output.pos == 0) {
        left = ZSTD_decompressStream(m_stream->context.get(), &output, &input);
        if (ZSTD_isError(left))
            return fail(QStringLiteral("its compressed contents are damaged (%1)")
                            .arg(QString::fromLatin1(ZSTD_getErrorName(left))));
        // Zero means that the frame is finished and its output fully written.
        if (left == 0)
            break;
        // No input is left, yet there was still space to write to: the frame was cut short.
        if (input.pos == input.size && output.pos < output.size)
            return fail(QStringLiteral("its compressed contents end too early"));
    }
    m_produced += qint64(output.pos);
    m_chunk.resize(qsizetype(output.pos));
    // The extra byte arrived. With a declared size the frame contradicts itself and counts as
    // damaged; without one it has outgrown the limit.
    if (quint64(m_produced) > bound) {
        if (m_sizeDeclared)
            return fail(QStringLiteral("its compressed contents are damaged (wrong size)"));
        return fail(
            QStringLiteral("the document is too large when unpacked (the limit is %1 MB)").arg(m_maximumSize >> 20),
            true);
    }
    if (left == 0) {
        m_done = true;
        // One frame and nothing after it; a frame that says more than it holds is damage.
        if (input.pos != input.size)
            return fail(QStringLiteral("unexpected bytes after the compressed contents"));
        if (m_sizeDeclared && quint64(m_produced) != m_declared)
            return fail(QStringLiteral("its compressed contents are damaged (wrong size)"));
    }
    // The last piece answers true even though m_done is set; the following call then reports the
    // end.
    return !m_chunk.isEmpty();
}

qint64 ECUnpackingDevice::bytesAvailable() const
{
    // Adds what QIODevice has buffered to the unread rest of the piece. Measured at 1000 with 300
    // produced and 100 of those unread, the answer is 100 + 700 = 800. After a failure the part
    // still to be unpacked no longer counts.
    const qint64 buffered = QIODevice::bytesAvailable() + (m_chunk.size() - m_chunkPosition);
    if (m_measuredSize >= 0)
        return m_reason.isEmpty() ? buffered + std::max<qint64>(0, m_measuredSize - m_produced) : buffered;
    // Exact without a measure too: the next piece is unpacked to answer.
    if (isOpen() && m_chunkPosition == m_chunk.size())
        const_cast<ECUnpackingDevice*>(this)->fill();
    return QIODevice::bytesAvailable() + (m_chunk.size() - m_chunkPosition);
}

qint64 ECUnpackingDevice::readData(char* data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize) {
        // Goes on across pieces until the request is met, so a short result means the end or a
        // failure.
        if (m_chunkPosition == m_chunk.size() && !fill())
            break;
        const qint64 step = std::min<qint64>(maxSize - copied, m_chunk.size() - m_chunkPosition);
        std::memcpy(data + copied, m_chunk.constData() + m_chunkPosition, size_t(step));
        m_chunkPosition += qsizetype(step);
        copied += step;
    }
    // Bytes copied before a failure are delivered first; the next call then returns -1. A regular
    // end gives 0.
    if (copied == 0 && (m_done || !m_reason.isEmpty()))
        return m_reason.isEmpty() ? 0 : -1;
    return copied;
}

QString ECArchiveFormat::describeWriteFailure(const QString& path, qint64 size, const QString& errorString)
{
    // The folder is asked, since the file itself may not exist after a failed write.
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    // Free space is looked up now, after the failure, with 4096 bytes of slack: 1,002,000 free for
    // 1,000,000 needed still counts as full. If the volume cannot be determined, the given error
    // text is used.
    if (storage.isValid() && storage.bytesAvailable() < size + 4096) {
        const QLocale locale;
        return QStringLiteral("the disk is full (%1 free, %2 needed)")
            .arg(locale.formattedDataSize(std::max<qint64>(0, storage.bytesAvailable())),
                 locale.formattedDataSize(size));
    }
    return errorString.isEmpty() ? QStringLiteral("the file could not be written") : errorString;
}
