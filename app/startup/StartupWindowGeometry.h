// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>

// The startup window's layout rules as plain functions (Qt coordinates, y down).
namespace StartupWindowGeometry {

inline constexpr int TileWidth = 190;
inline constexpr int TileHeight = 150;
inline constexpr int BandMargin = 64;
inline constexpr double TileInset = 8;
inline constexpr int TitleBandHeight = 170;

// The x of each tab, the row centred in the control (it may start left of 0).
QList<int> tabPositions(int controlWidth, const QList<int>& requiredWidths);
// Tiles per row of a band of the given width: at least one.
int bandColumns(int width);
// The height a band needs for its tiles; 0 without tiles.
int bandHeight(int tileCount, int width);
// The frame of each tile of a band: centred rows filled from the top.
QList<QRect> tileFrames(int tileCount, int width);
// Where the card of a thumbnail of the given size lies in a tile: fitted into the tile less
// 8 points each side, standing on the bottom edge, centred.
QRectF rectForImage(const QSizeF& tileSize, const QSizeF& imageSize);
// Where a sheet of its own size goes on the window, centred across it: the vectorization
// sheet 24 points below the top, any other sheet 170 points below.
QRect sheetRect(const QRect& windowContentGeometry, const QSize& sheetSize, bool isVectorizationSheet);
// A frame wider or taller than the screen less 32 points is cut to that and centred; an empty
// screen keeps the frame.
QRect fittedWindowFrame(const QRect& frame, const QRect& screenGeometry);
// The rectangle moved as little as needed to lie inside the area; one larger than the area keeps
// its top left inside. An empty area keeps the rectangle.
QRect rectKeptInside(const QRect& rect, const QRect& area);
// Where a window dragged by its background goes: its position at the press moved by the drag,
// kept inside the screen's available area (a frame larger than the area keeps its top left
// inside). An empty area only moves.
QPoint draggedWindowPosition(const QPoint& positionAtPress, const QPoint& delta, const QSize& frameSize,
                             const QRect& availableGeometry);
// The letters' frames in the title band: each letter's size is half its image size.
QList<QRectF> letterFrames(const QRectF& bounds, const QList<QSizeF>& letterSizes);

} // namespace StartupWindowGeometry
