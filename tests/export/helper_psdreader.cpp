// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_psdreader.h"

#include <QDataStream>
#include <QIODevice>
#include <QPair>

// Parses a PSD file into a summary of its size, channel count and layers, with decoded pixels for
// each layer that has an area. It works in two passes because the file stores all layer records
// before any channel data: the first pass reads the records and notes each channel's id and byte
// size, the second uses those sizes to walk the data. QDataStream's default big-endian order
// matches the format. The valid field is assigned only at the very end, so an early return leaves
// it at its initial value even if some layers are already filled in.
PSDSummary readPSD(const QByteArray& data)
{
    PSDSummary summary;
    QDataStream in(data);
    char signature[4];
    in.readRawData(signature, 4);
    if (QByteArray(signature, 4) != "8BPS")
        return summary;
    quint16 version, channels, depth, mode;
    quint32 height, width, length;
    in >> version;
    in.skipRawData(6);
    in >> channels >> height >> width >> depth >> mode;
    // Mode 3 is RGB. The decoding below relies on one byte per sample and on RGB channel ids, so
    // other files stop here.
    if (version != 1 || depth != 8 || mode != 3)
        return summary;
    summary.size = QSize(int(width), int(height));
    summary.channels = channels;
    in >> length;
    in.skipRawData(int(length)); // colour mode data
    in >> length;
    in.skipRawData(int(length)); // resources
    quint32 layerAndMask, layerInfo;
    in >> layerAndMask >> layerInfo;
    qint16 count;
    in >> count;
    // The sign is only a flag about the merged image's alpha; -3 still means three layers.
    summary.layerCount = qAbs(count);
    QList<QList<QPair<qint16, quint32>>> channelLists;
    for (int i = 0; i < summary.layerCount; ++i) {
        PSDLayerRecord record;
        qint32 top, left, bottom, right;
        in >> top >> left >> bottom >> right;
        // The file's right and bottom edges are exclusive, while QRect's two-point constructor
        // includes both corners. Left 10 and right 34 thus give a width of 24, and equal edges
        // give 0.
        record.bounds = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        quint16 channelCount;
        in >> channelCount;
        record.channels = channelCount;
        QList<QPair<qint16, quint32>> channelInfo;
        for (int c = 0; c < channelCount; ++c) {
            qint16 id;
            quint32 size;
            in >> id >> size;
            channelInfo.append({ id, size });
        }
        channelLists.append(channelInfo);
        char blend[8];
        in.readRawData(blend, 8);
        quint8 opacity, clipping, flags, filler;
        in >> opacity >> clipping >> flags >> filler;
        record.visible = !(flags & 2);
        quint32 extraLength;
        in >> extraLength;
        // The variable part gets its own copy and stream, so the outer stream moves on by exactly
        // extraLength however much of it is parsed.
        const QByteArray extra = data.mid(in.device()->pos(), extraLength);
        in.skipRawData(int(extraLength));
        QDataStream e(extra);
        quint32 maskLength, rangesLength;
        e >> maskLength;
        e.skipRawData(int(maskLength));
        e >> rangesLength;
        e.skipRawData(int(rangesLength));
        quint8 nameLength;
        e >> nameLength;
        QByteArray name(nameLength, Qt::Uninitialized);
        e.readRawData(name.data(), nameLength);
        record.pascalName = QString::fromUtf8(name);
        // Length byte and text together are padded to a multiple of 4: a 5 byte name takes 6 bytes
        // and 2 of padding. The outer modulo turns a padding of 4 into 0.
        e.skipRawData((4 - (1 + nameLength) % 4) % 4);
        while (!e.atEnd()) {
            char sig[4], key[4];
            quint32 blockLength;
            e.readRawData(sig, 4);
            e.readRawData(key, 4);
            e >> blockLength;
            const QByteArray block = extra.mid(e.device()->pos(), blockLength);
            e.skipRawData(int(blockLength));
            if (QByteArray(key, 4) == "luni") {
                QDataStream b(block);
                quint32 chars;
                b >> chars;
                for (quint32 c = 0; c < chars; ++c) {
                    quint16 unit;
                    b >> unit;
                    record.unicodeName.append(QChar(unit));
                }
            }
        }
        summary.layers.append(record);
    }
    // Channel data follows the records, layer by layer, in each record's channel order.
    qint64 offset = in.device()->pos();
    for (int i = 0; i < summary.layers.size(); ++i) {
        PSDLayerRecord& record = summary.layers[i];
        const QRect bounds = record.bounds;
        const bool empty = bounds.width() <= 0 || bounds.height() <= 0;
        if (!empty) {
            record.pixels = QImage(bounds.size(), QImage::Format_ARGB32);
            // The samples are ORed in channel by channel, so each pixel has to start as zero.
            record.pixels.fill(Qt::transparent);
        }
        for (const auto& [id, size] : std::as_const(channelLists[i])) {
            const QByteArray channel = data.mid(offset, size);
            // Advanced before the checks below, so that a skipped channel does not shift the ones
            // after it.
            offset += size;
            if (empty || channel.size() < 2)
                continue;
            // Bit positions in an ARGB32 pixel: id -1 is alpha, 0 red and 1 green.
            const int shift = id == -1 ? 24 : id == 0 ? 16 : id == 1 ? 8 : 0;
            const int compression = (quint8(channel[0]) << 8) | quint8(channel[1]);
            QByteArray plain;
            if (compression == 0) {
                plain = channel.mid(2);
            } else if (compression == 1) {
                // PackBits rows after the table of packed row sizes.
                qsizetype p = 2 + 2 * qsizetype(bounds.height());
                while (p < channel.size()) {
                    // A header n from 0 to 127 is followed by n + 1 literal bytes. From -1 to -127
                    // it repeats the next byte 1 - n times, so -3 gives four copies; -128 does
                    // nothing.
                    const int n = qint8(channel[p++]);
                    if (n >= 0) {
                        plain.append(channel.mid(p, n + 1));
                        p += n + 1;
                    } else if (n != -128 && p < channel.size()) {
                        plain.append(QByteArray(1 - n, channel[p++]));
                    }
                }
            }
            // Catches truncated data and also any other compression value, for which plain is
            // still empty.
            if (plain.size() != qsizetype(bounds.width()) * bounds.height())
                return summary;
            for (int y = 0; y < bounds.height(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(record.pixels.scanLine(y));
                for (int x = 0; x < bounds.width(); ++x)
                    line[x] |= QRgb(quint8(plain[qsizetype(y) * bounds.width() + x])) << shift;
            }
        }
    }
    // mid() silently shortens a read past the end, so a cut-off file may show only in an offset
    // beyond the data size.
    summary.valid = in.status() == QDataStream::Ok && offset <= data.size();
    return summary;
}
