// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ObjectPreviewView.h"

#include "core/model/ECBaseObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Drawing objects through the compositor, on the main thread (paint events are), with the
// appearance fallback colour so unstyled objects stay visible on the faint background.
QImage compositorRenderer(QObject* object, const QSize& maximumSize, qreal contentsScale)
{
    // A null object, or one that is not an ECBaseObject, gives a null image, and then only the
    // background is painted.
    auto* drawingObject = qobject_cast<ECBaseObject*>(object);
    if (!drawingObject)
        return {};
    return ECCompositor::imageFromObject(drawingObject, QSizeF(maximumSize), contentsScale, false, true)
        .createCGImageRef();
}

ObjectPreviewView::Renderer& renderer()
{
    // One renderer shared by all previews, set to the compositor on first use.
    static ObjectPreviewView::Renderer s_renderer = compositorRenderer;
    return s_renderer;
}
}

ObjectPreviewView::ObjectPreviewView(QWidget* parent)
    : QWidget(parent)
{
}

void ObjectPreviewView::setRenderer(Renderer newRenderer)
{
    // Images that are already cached stay as they are; the new renderer is used from the next
    // render on.
    renderer() = newRenderer ? std::move(newRenderer) : ObjectPreviewView::Renderer(compositorRenderer);
}

void ObjectPreviewView::setObjectToPreview(QObject* object)
{
    if (object == m_objectToPreview)
        return;
    m_cachedImage = QImage();
    m_objectToPreview = object;
    updatePreview();
}

void ObjectPreviewView::updatePreview()
{
    m_cachedImage = QImage();
    update();
}

void ObjectPreviewView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect b = rect();
    QColor background
        = ECAppearanceHelper::sharedAppearanceHelper()->emphasizedBackgroundColor(windowIsInActiveState(this));
    // Scales the colour's own alpha, so an opaque colour ends at 0.075 and a half-transparent one
    // at about 0.0375.
    background.setAlphaF(background.alphaF() * 0.075);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(b), 5, 5);
    p.fillPath(rounded, background);

    // Rendering waits until painting, when the bounds are known. A null cached image counts as
    // missing, so a render that gave nothing is tried again at the next paint.
    const bool render = m_objectToPreview && (m_cachedImage.isNull() || b != m_cachedImageUsedBounds);
    if (render && renderer()) {
        // Bounds of 200 × 100 leave 160 × 60 for the image. A side of 40 or less leaves nothing,
        // and the renderer is not called.
        const QSize maximum = b.adjusted(20, 20, -20, -20).size();
        const qreal scale = backingScaleFactorIfAvailable(this);
        m_cachedImage = maximum.isEmpty() ? QImage() : renderer()(m_objectToPreview, maximum, scale);
        // An image with ratio 1 is taken to be in device pixels: 320 × 120 at scale 2 is then
        // drawn as 160 × 60 points.
        if (!m_cachedImage.isNull() && m_cachedImage.devicePixelRatio() == 1.0)
            m_cachedImage.setDevicePixelRatio(scale);
        ++m_renderCount;
    }
    if (!m_cachedImage.isNull()) {
        // Remembered for the comparison above, so a resize causes a new render and a plain repaint
        // does not.
        m_cachedImageUsedBounds = b;
        // At its own size, centred: the 20-point inset stays visible.
        const QRectF target
            = KTGeometryHelper::scaledRectInBounds(b, m_cachedImage.deviceIndependentSize()).toAlignedRect();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_cachedImage);
    }
}
