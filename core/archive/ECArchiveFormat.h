// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <memory>

/*
 * The document file: a 16-byte header, then a CBOR map.
 *
 *   bytes 0..7   magic "EMBLARA\0"
 *   bytes 8..11  format version, big endian: major << 16 | minor
 *   bytes 12..15 documentVersion, big endian
 *   bytes 16..   CBOR map { "checksum": CRC-32 of header and payload, "payload": byte string }
 *
 * In format 1 the payload is the CBOR-encoded document map. In format 2 it is the compact
 * document (properties at their kind's default left out, path points packed into byte
 * strings) compressed as one zstd frame: a reader of format 1 refuses it from the header
 * instead of misreading it. The checksum makes any damaged byte a refused file instead of a
 * silently different drawing. A reader accepts every major version up to its own and any
 * minor one (keys it does not know are kept); the header alone tells a newer document apart.
 */
class ECArchiveFormat {
public:
    static constexpr char magic[8] = { 'E', 'M', 'B', 'L', 'A', 'R', 'A', '\0' };
    static constexpr int headerSize = 16;
    // The major version written; plainMajor is the earlier layout of an uncompressed payload,
    // which the helpers below make unless told otherwise.
    static constexpr quint16 formatMajor = 2;
    static constexpr quint16 plainMajor = 1;
    static constexpr quint16 formatMinor = 0;

    struct Header {
        bool valid = false; // magic present and long enough
        quint16 major = 0;
        quint16 minor = 0;
        quint32 documentVersion = 0;
    };

    static Header readHeader(const QByteArray& data);
    static QByteArray makeHeader(quint32 documentVersion, quint16 minor = formatMinor, quint16 major = plainMajor);
    // Header + checksummed envelope around an encoded payload.
    static QByteArray wrap(const QByteArray& payload, quint32 documentVersion, quint16 minor = formatMinor,
                           quint16 major = plainMajor);
    // Bytes left free at the front of a buffer whose payload is written after them for wrapInPlace.
    static constexpr qsizetype wrapRoom = qsizetype(sizeof(magic)) + 8 + 1 + 9 + 5 + 8 + 9;
    // As wrap, for a buffer of wrapRoom bytes then the payload: the file is made in the same
    // memory, so a large document is never held twice. Empty for a buffer shorter than the room.
    static QByteArray wrapInPlace(QByteArray buffer, quint32 documentVersion, quint16 minor = formatMinor,
                                  quint16 major = plainMajor);
    // For a file written in pieces: a running checksum starts with the header's, takes the
    // payload's bytes as they come, and with the payload's length makes the file's front
    // (header, envelope and the payload's head) that goes before the payload.
    static quint32 startChecksum(quint32 documentVersion, quint16 minor = formatMinor, quint16 major = plainMajor);
    static quint32 updateChecksum(quint32 running, const char* data, qsizetype size);
    static QByteArray front(quint32 running, quint64 payloadLength, quint32 documentVersion,
                            quint16 minor = formatMinor, quint16 major = plainMajor);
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
    // The CBOR document of a format 2 payload. Refused with a reason when damaged, or when it
    // would unpack to more than maximumSize bytes (tooLarge then says so): the size the frame
    // declares is checked before anything is unpacked.
    static bool unpackPayload(const QByteArray& packed, qint64 maximumSize, QByteArray* out, QString* reason,
                              bool* tooLarge = nullptr);
    // The size a format 2 payload says it unpacks to; -1 when it does not say.
    static qint64 declaredUnpackedSize(const QByteArray& packed);
    // As unpackPayload, but nothing is kept: the size the payload unpacks to, proven whole.
    static bool measurePackedPayload(const QByteArray& packed, qint64 maximumSize, qint64* size, QString* reason,
                                     bool* tooLarge = nullptr);
    // Words for a failed write of size bytes to path. A full disk is named as such: once the
    // data is flushed, the system's own words are often just "Unknown error".
    static QString describeWriteFailure(const QString& path, qint64 size, const QString& errorString);
};

/*
 * The CBOR document of a format 2 payload, unpacked piece by piece as it is read: a reader
 * of a large document never holds all of it. Held to the bounds of unpackPayload; open()
 * refuses what the frame declares, a read that meets damage ends the data, and reason()
 * says why in unpackPayload's words. `packed` must outlive the device. A stream reader
 * reads a string only once the device says that much is there: give it the size the payload
 * was measured to unpack to (measurePackedPayload), and it says all that is left.
 */
class ECUnpackingDevice : public QIODevice {
public:
    ECUnpackingDevice(const QByteArray& packed, qint64 maximumSize, qint64 measuredSize = -1);
    ~ECUnpackingDevice() override;

    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Every byte read and the frame ended as it should.
    bool isComplete() const { return m_done && m_reason.isEmpty() && m_chunkPosition == m_chunk.size(); }
    const QString& reason() const { return m_reason; }
    bool tooLarge() const { return m_tooLarge; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool fill();
    bool fail(const QString& text, bool tooLarge = false);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    const QByteArray m_packed;
    const qint64 m_maximumSize;
    const qint64 m_measuredSize;
    quint64 m_declared = 0;
    bool m_sizeDeclared = false;
    qint64 m_produced = 0;
    bool m_done = false;
    bool m_tooLarge = false;
    QString m_reason;
    QByteArray m_chunk;
    qsizetype m_chunkPosition = 0;
};
