// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

/*
 * Pattern tiles drawn from the bundled SVG files. The SVG library is needed only when a
 * pattern is first used, so it lives in a module of its own, loaded then: processes that
 * draw documents without patterns (most thumbnails) never load it.
 */
class ECSvgTileSource {
public:
    // The SVG file drawn at its own size on transparency; a null image when it cannot be
    // read, is empty or has a side longer than maximumSide, also when the module is missing.
    static QImage renderTile(const QString& path, int maximumSide);
};

// What the module exports (looked up by this name).
extern "C" {
using ECSvgRenderTileFunction = void (*)(const QString* path, int maximumSide, QImage* tile);
}
#define EC_SVG_RENDER_TILE_SYMBOL "ecSvgRenderTile"
