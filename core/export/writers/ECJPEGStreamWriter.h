// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QImage;

// Writes a JPEG row block by row block (flattened on white, quality from the compression factor,
// JFIF density), so that an image never has to exist in memory as a whole.
class ECJPEGStreamWriter {
public:
    // False when no JPEG library can be found on this system.
    static bool isAvailable();

    ECJPEGStreamWriter(QIODevice* output, const QSize& size, qreal compression, qreal dpi);
    ~ECJPEGStreamWriter();

    bool begin(QString* errorMessage = nullptr);
    // Appends the rows of the image (its width must be the JPEG's); any format.
    bool appendRows(const QImage& rows, QString* errorMessage = nullptr);
    bool finish(QString* errorMessage = nullptr);

private:
    struct Compressor;

    QIODevice* m_output;
    QSize m_size;
    qreal m_compression;
    qreal m_dpi;
    std::unique_ptr<Compressor> m_compressor;
    int m_rowsWritten = 0;
    bool m_begun = false;
    bool m_finished = false;
};
