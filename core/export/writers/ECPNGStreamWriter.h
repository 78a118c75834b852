// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QImage;
class QThreadPool;

// Writes a PNG (8-bit RGBA, sRGB, physical density) row block by row block, so that an image
// never has to exist in memory as a whole.
class ECPNGStreamWriter {
public:
    // False when no deflate implementation can be found on this system.
    static bool isAvailable();

    enum class Compression {
        Balanced, // exports: small files at a fast level
        Fastest, // short-lived pictures (thumbnails): least time, files a little larger
    };

    ECPNGStreamWriter(QIODevice* output, const QSize& size, qreal dpi, Compression compression = Compression::Balanced);
    ~ECPNGStreamWriter();

    // Writes the signature and header; false with a reason on failure.
    bool begin(QString* errorMessage = nullptr);
    // Appends the rows of the image (its width must be the PNG's); any format.
    bool appendRows(const QImage& rows, QString* errorMessage = nullptr);
    // Completes the file after all rows were appended.
    bool finish(QString* errorMessage = nullptr);

private:
    struct Deflater;

    static void unpremultiplyRow(const QRgb* source, uchar* target, int width);
    static void filterRow(const uchar* line, const uchar* above, uchar* out, qsizetype rowBytes);
    static void filterRowUp(const uchar* line, const uchar* above, uchar* out, qsizetype rowBytes);

    bool writeChunk(const char type[4], const QByteArray& data, QString* errorMessage);
    bool deflateInto(const uchar* data, qsizetype size, bool finish, QString* errorMessage);

    QIODevice* m_output;
    QSize m_size;
    qreal m_dpi;
    Compression m_compression;
    std::unique_ptr<Deflater> m_deflater;
    std::unique_ptr<QThreadPool> m_pool; // filters large row blocks on several threads
    QByteArray m_previousRow;
    QByteArray m_pending;
    int m_rowsWritten = 0;
    bool m_begun = false;
    bool m_finished = false;
};
