// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECSvgTileSource.h"

#include "core/support/ECLogging.h"
#include "core/support/ECModuleLoader.h"

namespace {

// Fetches the tile drawing function from a separately loaded module on first use and passes each
// tile request on to it, leaving the image null when the lookup failed.
ECSvgRenderTileFunction renderTileFunction()
{
    // A static local is initialised once, even with several threads, so a failed lookup is kept
    // too and warned about once.
    static const ECSvgRenderTileFunction function = [] {
        QString error;
        auto resolved = reinterpret_cast<ECSvgRenderTileFunction>(
            ECModuleLoader::resolve(QStringLiteral("libEmblaraCoreSvg.so"), EC_SVG_RENDER_TILE_SYMBOL, &error));
        if (!resolved)
            qCWarning(ecCore, "SVG pattern tiles cannot be drawn: %s", qPrintable(error));
        return resolved;
    }();
    return function;
}

} // namespace

QImage ECSvgTileSource::renderTile(const QString& path, int maximumSide)
{
    QImage tile;
    if (ECSvgRenderTileFunction function = renderTileFunction())
        function(&path, maximumSide, &tile);
    return tile;
}
