// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/render/ECRenderRecording.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <memory>

// What one canvas render draws, taken on the main thread: the artboard's root objects as
// recordings, back to front, with the bounds of what each paints. Plain shared values; edits
// made while a render runs never reach it.
struct ECCanvasRenderSnapshot {
    struct Item {
        std::shared_ptr<const ECRenderRecording> recording;
        QRectF bounds; // artboard points
        double opacity = 1.0;
    };
    QList<Item> items;
    QRectF area; // artboard points
    double pixelsPerPoint = 1.0;
    int renderingMode = 0;
};

// Renders the snapshots of one layer, one at a time, on any thread. It keeps the last
// picture: a snapshot of the same area and density redraws only where its items differ from
// the last one's (added, removed, re-recorded, restacked).
class ECCanvasSnapshotRenderer {
public:
    QImage render(const ECCanvasRenderSnapshot& snapshot);

private:
    QImage m_image;
    QRectF m_area;
    double m_pixelsPerPoint = 0;
    int m_renderingMode = -1;
    QList<ECCanvasRenderSnapshot::Item> m_items;
};
