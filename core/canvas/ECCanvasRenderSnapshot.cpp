// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasRenderSnapshot.h"

#include "core/render/ECDrawingThread.h"
#include "core/support/ECDrawingContextProvider.h"

#include <QHash>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace {

// Draws a snapshot into an image kept between calls, repainting only what differs from the
// previous snapshot. changedArea compares the two item lists and render turns the result into a
// pixel rectangle, clears it and replays the items touching it in list order. The kept image,
// items, area, scale and mode describe the same last drawing and have to change together. A new
// pixel size, area, scale or mode forces a full repaint.
constexpr int kMaximumSide = 32768;

// The union of the bounds of every item that is new, gone, changed or moved in the stacking.
QRectF changedArea(const QList<ECCanvasRenderSnapshot::Item>& before, const QList<ECCanvasRenderSnapshot::Item>& after)
{
    // Items are matched by the recording's address, so altered content has to arrive as a new
    // recording to be noticed.
    QHash<const ECRenderRecording*, int> indexBefore;
    indexBefore.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        indexBefore.insert(before.at(i).recording.get(), i);
    QSet<const ECRenderRecording*> kept;
    kept.reserve(after.size());
    QRectF dirty;
    int lastIndex = -1;
    for (const ECCanvasRenderSnapshot::Item& item : after) {
        const auto it = indexBefore.constFind(item.recording.get());
        if (it == indexBefore.constEnd()) {
            dirty |= item.bounds;
            continue;
        }
        const ECCanvasRenderSnapshot::Item& was = before.at(*it);
        kept.insert(item.recording.get());
        if (was.bounds != item.bounds || was.opacity != item.opacity) {
            // lastIndex is the old position of the last item that kept its order. From A, B, C to
            // B, C, A only A is dirty, as its old index 0 is below 2.
            dirty |= was.bounds | item.bounds;
        } else if (*it < lastIndex) {
            // In front of something it stood behind before.
            dirty |= item.bounds;
        } else {
            lastIndex = *it;
        }
    }
    for (const ECCanvasRenderSnapshot::Item& item : before) {
        if (!kept.contains(item.recording.get()))
            dirty |= item.bounds;
    }
    return dirty;
}

} // namespace

QImage ECCanvasSnapshotRenderer::render(const ECCanvasRenderSnapshot& snapshot)
{
    ECDrawingCallScope scope;
    if (!scope)
        return {};
    const double scale = snapshot.pixelsPerPoint;
    const QRectF& area = snapshot.area;
    if (!std::isfinite(scale) || scale <= 0 || area.isEmpty())
        return {};
    // The small subtraction absorbs rounding noise, so 100.0000001 pixels give 100 and not 101.
    const QSize pixels(int(std::ceil(area.width() * scale - 1e-6)), int(std::ceil(area.height() * scale - 1e-6)));
    if (pixels.isEmpty() || pixels.width() > kMaximumSide || pixels.height() > kMaximumSide)
        return {};
    const QTransform toDevice(scale, 0, 0, scale, -area.left() * scale, -area.top() * scale);

    const bool reuse = !m_image.isNull() && m_image.size() == pixels && m_area == area && m_pixelsPerPoint == scale
        && m_renderingMode == snapshot.renderingMode;
    QRect deviceDirty;
    if (reuse) {
        const QRectF dirty = changedArea(m_items, snapshot.items);
        if (!dirty.isEmpty())
            deviceDirty = toDevice.mapRect(dirty).toAlignedRect().adjusted(-2, -2, 2, 2).intersected(m_image.rect());
    } else {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // A failed allocation leaves m_image null, which stops the next call from reusing it.
        if (m_image.isNull())
            return {};
        deviceDirty = m_image.rect();
    }
    // Stored even when nothing needs painting, so the next comparison starts from this snapshot.
    m_items = snapshot.items;
    m_area = area;
    m_pixelsPerPoint = scale;
    m_renderingMode = snapshot.renderingMode;
    if (deviceDirty.isEmpty())
        return m_image;

    // QImage shares its pixels until written to, so images returned earlier keep their content.
    QPainter painter(&m_image);
    painter.setClipRect(deviceDirty);
    // Source mode replaces the old pixels; drawing transparent with SourceOver would leave them in
    // place.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(deviceDirty, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, snapshot.renderingMode != 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF areaToDraw = toDevice.inverted().mapRect(QRectF(deviceDirty));
    // Antialiased edges reach up to a pixel beyond the geometry.
    const double margin = 2.0 / scale;
    ECDrawingThread::runFor(&painter, [&] {
        for (const ECCanvasRenderSnapshot::Item& item : snapshot.items) {
            // Unchanged items that touch the cleared area are replayed too, since their pixels
            // there were wiped.
            if (!item.recording || !item.bounds.adjusted(-margin, -margin, margin, margin).intersects(areaToDraw))
                continue;
            painter.setOpacity(item.opacity);
            item.recording->replay(&painter, toDevice, deviceDirty);
        }
    });
    painter.end();
    return m_image;
}
