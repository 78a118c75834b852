// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

/*
 * The document file: a 16-byte header, then a CBOR map.
 *
 *   bytes 0..7   magic "EMBLARA\0"
 *   bytes 8..11  format version, big endian: major << 16 | minor
 *   bytes 12..15 documentVersion, big endian
 *   bytes 16..   CBOR map { "checksum": CRC-32 of header and payload, "payload": byte string }
 *
 * The payload is the CBOR-encoded document map. The checksum makes any damaged byte a
 * refused file instead of a silently different drawing. A reader accepts its own major
 * version and any minor one (keys it does not know are kept); the header alone tells a
 * newer document apart.
 */
class ECArchiveFormat {
public:
    static constexpr char magic[8] = { 'E', 'M', 'B', 'L', 'A', 'R', 'A', '\0' };
    static constexpr int headerSize = 16;
    static constexpr quint16 formatMajor = 1;
    static constexpr quint16 formatMinor = 0;

    struct Header {
        bool valid = false; // magic present and long enough
        quint16 major = 0;
        quint16 minor = 0;
        quint32 documentVersion = 0;
    };

    static Header readHeader(const QByteArray& data);
    static QByteArray makeHeader(quint32 documentVersion, quint16 minor = formatMinor);
    // Header + checksummed envelope around an encoded payload.
    static QByteArray wrap(const QByteArray& payload, quint32 documentVersion, quint16 minor = formatMinor);
    // Bytes left free at the front of a buffer whose payload is written after them for wrapInPlace.
    static constexpr qsizetype wrapRoom = qsizetype(sizeof(magic)) + 8 + 1 + 9 + 5 + 8 + 9;
    // As wrap, for a buffer of wrapRoom bytes then the payload: the file is made in the same
    // memory, so a large document is never held twice. Empty for a buffer shorter than the room.
    static QByteArray wrapInPlace(QByteArray buffer, quint32 documentVersion, quint16 minor = formatMinor);
    // For a file written in pieces: a running checksum starts with the header's, takes the
    // payload's bytes as they come, and with the payload's length makes the file's front
    // (header, envelope and the payload's head) that goes before the payload.
    static quint32 startChecksum(quint32 documentVersion, quint16 minor = formatMinor);
    static quint32 updateChecksum(quint32 running, const char* data, qsizetype size);
    static QByteArray front(quint32 running, quint64 payloadLength, quint32 documentVersion, quint16 minor = formatMinor);
    // The payload of a file whose header was accepted; empty with a reason when damaged.
    static QByteArray unwrap(const QByteArray& data, QString* reason);
    // As unwrap, but the usual layout answers a view into data without copying it: data
    // must outlive the answer.
    static QByteArray unwrapView(const QByteArray& data, QString* reason);
    // Where the usual layout puts the payload, its checksum not yet checked (empty for any
    // other layout): for checks that can only refuse a file, made before the checksum is
    // worked out over all of it.
    static QByteArray uncheckedPayloadView(const QByteArray& data);
    static quint32 crc32(const QByteArray& data);
    // Words for a failed write of size bytes to path. A full disk is named as such: once the
    // data is flushed, the system's own words are often just "Unknown error".
    static QString describeWriteFailure(const QString& path, qint64 size, const QString& errorString);
};
