// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECArchiveFormat.h"

#include <QBuffer>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstring>

namespace {

const QString checksumKey = QStringLiteral("checksum");
const QString payloadKey = QStringLiteral("payload");

std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

} // namespace

// Running form: start with 0xFFFFFFFF, finish by inverting.
static quint32 crc32Update(quint32 crc, const QByteArray& data)
{
    static const std::array<quint32, 256> table = makeCrcTable();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    for (qsizetype i = 0; i < data.size(); ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

quint32 ECArchiveFormat::crc32(const QByteArray& data) { return crc32Update(0xFFFFFFFFu, data) ^ 0xFFFFFFFFu; }

ECArchiveFormat::Header ECArchiveFormat::readHeader(const QByteArray& data)
{
    Header header;
    if (data.size() < headerSize || std::memcmp(data.constData(), magic, sizeof(magic)) != 0)
        return header;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint32 format = qFromBigEndian<quint32>(bytes + 8);
    header.major = quint16(format >> 16);
    header.minor = quint16(format & 0xFFFF);
    header.documentVersion = qFromBigEndian<quint32>(bytes + 12);
    header.valid = true;
    return header;
}

QByteArray ECArchiveFormat::makeHeader(quint32 documentVersion, quint16 minor)
{
    QByteArray header(magic, sizeof(magic));
    uchar numbers[8];
    qToBigEndian<quint32>(quint32(formatMajor) << 16 | minor, numbers);
    qToBigEndian<quint32>(documentVersion, numbers + 4);
    header.append(reinterpret_cast<const char*>(numbers), sizeof(numbers));
    return header;
}

QByteArray ECArchiveFormat::wrap(const QByteArray& payload, quint32 documentVersion, quint16 minor)
{
    // Written straight into one buffer: a multi-megabyte payload is copied once, not once per
    // container it passes through. The bytes are those of a two-entry CBOR map.
    const QByteArray header = makeHeader(documentVersion, minor);
    const quint32 checksum = crc32Update(crc32Update(0xFFFFFFFFu, header), payload) ^ 0xFFFFFFFFu;
    QByteArray file;
    file.reserve(header.size() + payload.size() + 64);
    file.append(header);
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QCborStreamWriter writer(&buffer);
    writer.startMap(2);
    writer.append(QLatin1StringView("checksum"));
    writer.append(qint64(checksum));
    writer.append(QLatin1StringView("payload"));
    writer.append(payload);
    writer.endMap();
    return file;
}

QByteArray ECArchiveFormat::unwrap(const QByteArray& data, QString* reason)
{
    auto fail = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return QByteArray();
    };
    if (data.size() <= headerSize)
        return fail(QStringLiteral("the file ends after its header"));
    const QByteArray body = data.mid(headerSize);
    QCborStreamReader reader(body);
    const QCborValue envelope = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        return fail(QStringLiteral("the body is not valid CBOR (%1 at byte %2)").arg(reader.lastError().toString()).arg(reader.currentOffset() + headerSize));
    if (reader.currentOffset() != body.size())
        return fail(QStringLiteral("unexpected bytes after the body"));
    if (!envelope.isMap())
        return fail(QStringLiteral("the body is not a map"));
    const QCborValue checksum = envelope.toMap().value(checksumKey);
    const QCborValue payload = envelope.toMap().value(payloadKey);
    if (!checksum.isInteger() || !payload.isByteArray())
        return fail(QStringLiteral("the body lacks its checksum or payload"));
    const QByteArray bytes = payload.toByteArray();
    if (quint32(checksum.toInteger()) != (crc32Update(crc32Update(0xFFFFFFFFu, data.left(headerSize)), bytes) ^ 0xFFFFFFFFu) || checksum.toInteger() < 0 || checksum.toInteger() > 0xFFFFFFFFll)
        return fail(QStringLiteral("the checksum does not match: the file is damaged"));
    return bytes;
}
