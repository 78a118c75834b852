// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPaintDevice>
#include <QSizeF>
#include <QString>

#include <memory>

class ECCairoPaintEngine;
class QIODevice;

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

// A paint device that writes Encapsulated PostScript (level 3) to a QIODevice through cairo.
// One unit is one point; the page is sizeInPoints. Paint with a QPainter, end it, then call
// finish() to complete the file.
class ECEPSPaintDevice : public QPaintDevice {
public:
    ECEPSPaintDevice(QIODevice* output, const QSizeF& sizeInPoints, qreal fallbackResolution = 300.0,
                     const QString& title = QString());
    ~ECEPSPaintDevice() override;

    bool isValid() const;
    QSizeF sizeInPoints() const { return m_size; }

    // Completes the file; false with a reason when cairo or the output failed.
    bool finish(QString* errorMessage = nullptr);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QIODevice* m_output;
    QSizeF m_size;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_context = nullptr;
    std::unique_ptr<ECCairoPaintEngine> m_engine;
    bool m_writeFailed = false;
    bool m_finished = false;
    bool m_abandoned = false;
    // The header comments are held until they are complete, to name the creator.
    QByteArray m_header;
    bool m_headerWritten = false;

    bool writeOut(const char* data, qint64 length);
    bool flushHeader();

    static int writeChunk(void* closure, const unsigned char* data, unsigned int length);
};
