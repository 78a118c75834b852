// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECSvgTileSource.h"

#include "core/support/ECLogging.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The module sits next to this library, installed or in the build tree.
QString modulePath()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&ECSvgTileSource::renderTile), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/libEmblaraCoreSvg.so");
}

ECSvgRenderTileFunction renderTileFunction()
{
    // Loaded once per process and never unloaded.
    static const ECSvgRenderTileFunction function = [] {
        auto* library = new QLibrary(modulePath());
        auto resolved = reinterpret_cast<ECSvgRenderTileFunction>(library->resolve(EC_SVG_RENDER_TILE_SYMBOL));
        if (!resolved)
            qCWarning(ecCore, "SVG pattern tiles cannot be drawn: %s", qPrintable(library->errorString()));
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
