// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowGeometry.h"

#include "core/support/KTGeometryHelper.h"

#include <algorithm>
#include <cmath>

namespace StartupWindowGeometry {

// Computes positions and sizes for the startup window from plain numbers and rectangles, without
// touching a widget. The functions keep no state beyond two constant tables of letter spacing.
// Tile layout rests on bandColumns(), which bandHeight() and tileFrames() share so that their rows
// agree, and dragging rests on rectKeptInside(). An empty screen or area leaves the given frame at
// its size and place.
QList<int> tabPositions(int controlWidth, const QList<int>& requiredWidths)
{
    int total = 0;
    for (int width : requiredWidths)
        total += width;
    // Half the total is an integer division: widths 100 and 81 in a control of 400 give 200 - 90 =
    // 110, so the tabs start at 110 and 210.
    int x = int(controlWidth * 0.5 - total / 2);
    QList<int> positions;
    for (int width : requiredWidths) {
        positions.append(x);
        x += width;
    }
    return positions;
}

// A width of 800 gives 736 / 190, so 3 columns. The minimum of 1 also protects the divisions by
// the column count below.
int bandColumns(int width) { return std::max(1, int(std::floor((width - BandMargin) / double(TileWidth)))); }

int bandHeight(int tileCount, int width)
{
    if (tileCount <= 0)
        return 0;
    const int columns = bandColumns(width);
    const int rows = (tileCount + columns - 1) / columns;
    return rows * TileHeight;
}

QList<QRect> tileFrames(int tileCount, int width)
{
    QList<QRect> frames;
    const int columns = bandColumns(width);
    const int rowWidth = columns * TileWidth;
    const int x0 = int((width - rowWidth) * 0.5);
    int x = x0;
    int y = 0;
    for (int i = 0; i < tileCount; ++i) {
        if (i > 0 && i % columns == 0) {
            y += TileHeight;
            x = x0;
        }
        frames.append(QRect(x, y, TileWidth, TileHeight));
        x += TileWidth;
    }
    return frames;
}

QRectF rectForImage(const QSizeF& tileSize, const QSizeF& imageSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return {};
    const QRectF inner(TileInset, TileInset, tileSize.width() - 2 * TileInset, tileSize.height() - 2 * TileInset);
    if (inner.width() <= 0 || inner.height() <= 0)
        return {};
    const QRectF fitted = KTGeometryHelper::fittedRectInBounds(inner, imageSize);
    const float w = std::floor(float(fitted.width()));
    const float h = std::floor(float(fitted.height()));
    // The fitted y is dropped. A fitted height of 116.7 becomes 116 and, in a tile 150 high, puts
    // the top at 34.
    const float x = std::round(float(fitted.x()));
    // Standing on the bottom edge of the tile.
    return QRectF(x, tileSize.height() - h, w, h);
}

QRect sheetRect(const QRect& windowContentGeometry, const QSize& sheetSize, bool isVectorizationSheet)
{
    // The window only says where the sheet hangs; the sheet keeps its own size (the
    // vectorization sheet's is three quarters of the screen, more than the window).
    const QRect w = windowContentGeometry;
    const int x = w.x() + (w.width() - sheetSize.width()) / 2;
    return QRect(x, w.y() + (isVectorizationSheet ? 24 : TitleBandHeight), sheetSize.width(), sheetSize.height());
}

QRect fittedWindowFrame(const QRect& frame, const QRect& screenGeometry)
{
    if (screenGeometry.isEmpty())
        return frame;
    const int widest = screenGeometry.width() - 32;
    const int tallest = screenGeometry.height() - 32;
    if (frame.width() <= widest && frame.height() <= tallest)
        return frame;
    const int width = std::min(frame.width(), widest);
    const int height = std::min(frame.height(), tallest);
    // x changes only if the width was cut, while y is centred in either case: 600 by 900 at x = 50
    // on a 1000 by 800 screen at the origin becomes 600 by 768 at (50, 16).
    const int x = frame.width() > widest ? screenGeometry.x() + (screenGeometry.width() - width) / 2 : frame.x();
    return QRect(x, screenGeometry.y() + std::max(0, (screenGeometry.height() - height) / 2), width, height);
}

QRect rectKeptInside(const QRect& rect, const QRect& area)
{
    if (area.isEmpty())
        return rect;
    QRect kept = rect;
    // The maximum is applied last, so a rectangle wider than the area starts at its left edge. An
    // area of 1920 from 0 moves a 400 wide rectangle from 1700 to 1520.
    kept.moveLeft(std::max(area.left(), std::min(rect.left(), area.left() + area.width() - rect.width())));
    kept.moveTop(std::max(area.top(), std::min(rect.top(), area.top() + area.height() - rect.height())));
    return kept;
}

QPoint draggedWindowPosition(const QPoint& positionAtPress, const QPoint& delta, const QSize& frameSize,
                             const QRect& availableGeometry)
{
    return rectKeptInside(QRect(positionAtPress + delta, frameSize), availableGeometry).topLeft();
}

QList<QRectF> letterFrames(const QRectF& bounds, const QList<QSizeF>& letterSizes)
{
    static const int spaceBefore[] = { -1, -1, 0, 0, -1, 0, -1, 17 };
    static const int nudge[] = { -1, 0, -1, -1, -1, -1, -1, -1 };
    // The band less its 24-point bottom margin.
    const QRectF b(bounds.x(), bounds.y(), bounds.width(), bounds.height() - 24);
    int total = 0;
    for (int i = 0; i < letterSizes.size(); ++i)
        total = int(total + spaceBefore[std::min(i, 7)] + letterSizes.at(i).width());
    double pen = std::trunc(b.x() + b.width() * 0.5 - total / 2);
    const double centre = b.y() + b.height() * 0.5 + 5;
    QList<QRectF> frames;
    for (int i = 0; i < letterSizes.size(); ++i) {
        const QSizeF size = letterSizes.at(i);
        const int space = spaceBefore[std::min(i, 7)];
        // The nudge moves this frame alone, while the space also advances the pen for the letters
        // after it. From the ninth letter on, the eighth entry is used again.
        frames.append(
            QRectF(pen + space + nudge[std::min(i, 7)], centre - size.height() * 0.5, size.width(), size.height()));
        pen += space + size.width();
    }
    return frames;
}

} // namespace StartupWindowGeometry
