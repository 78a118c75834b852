// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECDrawingContext.h"

#include "core/support/ECDrawingContextProvider.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

// Wraps a borrowed painter so that each drawing is bracketed by a painter save/restore and a
// drawing call registered with ECDrawingContextProvider. Whether the target is vector is read
// once, from the paint engine at construction. A single flag, m_drawing, ties begin to end, so
// both sides are released together and at most once. A density that is not finite and positive
// becomes 1.0.
ECDrawingContext::ECDrawingContext(QPainter* painter, double width, double height, double contentsScale)
    : m_painter(painter)
    , m_size(width, height)
    , m_contentsScale(std::isfinite(contentsScale) && contentsScale > 0 ? contentsScale : 1.0)
    , m_isVector(paintDeviceIsVector(painter))
{
}

ECDrawingContext::~ECDrawingContext() { teardown(); }

std::unique_ptr<ECDrawingContext> ECDrawingContext::newDrawingContextForPainter(QPainter* painter, double andWidth,
                                                                                double andHeight,
                                                                                double andContentsScale)
{
    if (!painter || !painter->isActive())
        return nullptr;
    if (!std::isfinite(andWidth) || !std::isfinite(andHeight) || andWidth <= 0 || andHeight <= 0)
        return nullptr;
    return std::make_unique<ECDrawingContext>(painter, andWidth, andHeight, andContentsScale);
}

bool ECDrawingContext::paintDeviceIsVector(const QPainter* painter)
{
    const QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
    // A null painter, or one without an engine, counts as raster.
    if (!engine)
        return false;
    switch (engine->type()) {
    case QPaintEngine::Raster:
    case QPaintEngine::X11:
    case QPaintEngine::OpenGL:
    case QPaintEngine::OpenGL2:
    case QPaintEngine::Direct3D:
    case QPaintEngine::Windows:
    case QPaintEngine::CoreGraphics:
    case QPaintEngine::QuickDraw:
    case QPaintEngine::QWindowSystem:
    case QPaintEngine::OpenVG:
    case QPaintEngine::PaintBuffer:
    case QPaintEngine::Blitter:
    case QPaintEngine::Direct2D:
        return false;
    default:
        // PDF, SVG, PostScript, printers, pictures and our own engines (EPS).
        return true;
    }
}

bool ECDrawingContext::beginDrawingToPainter()
{
    // Begins do not nest: a second one saves nothing more, and the first end closes the drawing.
    if (m_drawing)
        return true;
    // The provider is asked last, so a failed painter check leaves no drawing call open.
    if (!m_painter || !m_painter->isActive() || !ECDrawingContextProvider::beginDrawingCall())
        return false;
    m_drawing = true;
    m_painter->save();
    return true;
}

void ECDrawingContext::endDrawingToPainter()
{
    if (!m_drawing)
        return;
    // If the painter was ended meanwhile, only the restore is skipped; the drawing call must still
    // be given back.
    if (m_painter && m_painter->isActive())
        m_painter->restore();
    m_drawing = false;
    ECDrawingContextProvider::endDrawingCall();
}

void ECDrawingContext::teardown()
{
    // Must precede clearing m_painter, which the restore needs.
    endDrawingToPainter();
    m_painter = nullptr;
}
