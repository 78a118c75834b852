// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>

#include <memory>

class QPainter;

// A drawing target handed to the compositor: any QPainter (raster image, QPdfWriter, SVG
// generator, printer, EPS engine) with its size in points and pixel density. Vector targets
// keep paths, gradients and text as vectors; raster effects become images at the density.
// Drawing between begin…/end… counts as a drawing call, so the exit barrier waits for it.
class ECDrawingContext {
public:
    ECDrawingContext(QPainter* painter, double width, double height, double contentsScale);
    // A context over a painter someone else owns and has begun (a widget, a printer, a
    // PDF writer…). nullptr for a missing or inactive painter or a size that is not finite
    // and positive. The painter's state is left as found after each drawing.
    static std::unique_ptr<ECDrawingContext> newDrawingContextForPainter(QPainter* painter, double andWidth,
                                                                         double andHeight, double andContentsScale);
    ~ECDrawingContext();

    QPainter* painter() const { return m_painter; }
    QSizeF size() const { return m_size; }
    double contentsScale() const { return m_contentsScale; }
    // Starts from what the painter's device is; callers may override.
    bool isVectorContext() const { return m_isVector; }
    static bool paintDeviceIsVector(const QPainter* painter);

    // False (draw nothing) when drawing is barred or the painter is not active.
    bool beginDrawingToPainter();
    void endDrawingToPainter();
    void teardown();

    ECDrawingContext(const ECDrawingContext&) = delete;
    ECDrawingContext& operator=(const ECDrawingContext&) = delete;

private:
    QPainter* m_painter;
    QSizeF m_size;
    double m_contentsScale;
    bool m_isVector;
    bool m_drawing = false;
};
