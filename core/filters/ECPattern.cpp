// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECPattern.h"

#include "core/filters/ECSvgTileSource.h"
#include "core/support/ECLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

namespace {

// Makes image patterns from three sources: tiles painted in code, bundled SVG files, and images
// supplied by the caller or read from a local file. Presets are built once, on first request, and
// shared from then on. Imported images pass through patternWithImage, which limits their size and
// brings them to one pixel format. Each pattern paints its thumbnail on first use and keeps it
// behind a mutex.
constexpr int kMaximumTileSide = 4096;

QImage blankTile(int side)
{
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    return tile;
}

// The built-in tiles, drawn from geometry.
QList<std::shared_ptr<ECPattern>> makePresets()
{
    QList<std::shared_ptr<ECPattern>> presets;
    auto add = [&](const char* identifier, const QImage& tile) {
        presets.append(std::make_shared<ECPattern>(tile, QString::fromLatin1(identifier), true));
    };
    {
        QImage tile = blankTile(32);
        QPainter p(&tile);
        p.fillRect(0, 0, 16, 16, QColor(40, 40, 40));
        p.fillRect(16, 16, 16, 16, QColor(40, 40, 40));
        p.fillRect(16, 0, 16, 16, QColor(230, 230, 230));
        p.fillRect(0, 16, 16, 16, QColor(230, 230, 230));
        add("checkerboard", tile);
    }
    {
        QImage tile = blankTile(32);
        tile.fill(QColor(250, 246, 235));
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 60));
        // With radius 5 around (8, 8) and (24, 24), both dots end 3 pixels inside the tile, so no
        // dot is cut at a seam, and the rows are staggered by half a tile.
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.drawEllipse(QPointF(24, 24), 5, 5);
        add("polkaDots", tile);
    }
    {
        QImage tile = blankTile(48);
        tile.fill(QColor(170, 80, 50));
        QPainter p(&tile);
        p.setPen(QPen(QColor(225, 215, 200), 3));
        p.drawLine(0, 1, 48, 1);
        p.drawLine(0, 25, 48, 25);
        // The upper row has its joint at x = 1 and the lower row at x = 25, half of the 48 pixel
        // tile apart, which gives the brick bond when repeated.
        p.drawLine(1, 1, 1, 25);
        p.drawLine(25, 25, 25, 48);
        add("bricks", tile);
    }
    {
        QImage tile = blankTile(24);
        tile.fill(QColor(30, 60, 110));
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(120, 170, 230), 3));
        // The three lines follow x + y = 24, 0 and 48, one tile side apart. The last two only
        // touch opposite corners, but without them the stripes would show notches where four tiles
        // meet.
        p.drawLine(QPointF(-6, 30), QPointF(30, -6));
        p.drawLine(QPointF(-18, 18), QPointF(18, -18));
        p.drawLine(QPointF(6, 42), QPointF(42, 6));
        add("diagonalStripes", tile);
    }
    {
        QImage tile = blankTile(40);
        tile.fill(QColor(235, 245, 250));
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath wave;
        wave.moveTo(0, 20);
        wave.cubicTo(10, 6, 10, 6, 20, 20);
        // The curve ends at the height where it began and leaves in the same direction, (10, -14),
        // as it started, so neighbouring tiles join without a kink.
        wave.cubicTo(30, 34, 30, 34, 40, 20);
        p.setPen(QPen(QColor(40, 110, 170), 3));
        p.drawPath(wave);
        add("waves", tile);
    }
    // Then the bundled SVG tiles, by name; a tile that does not render is left out.
    const QDir folder(QStringLiteral(":/patterns"));
    for (const QString& name : folder.entryList({ QStringLiteral("*.svg") }, QDir::Files, QDir::Name)) {
        const QImage tile = ECSvgTileSource::renderTile(folder.filePath(name), 512);
        if (tile.isNull()) {
            qCWarning(ecCore) << "pattern tile" << name << "cannot be rendered; skipped";
            continue;
        }
        add(qPrintable(QFileInfo(name).completeBaseName()), tile);
    }
    return presets;
}

} // namespace

ECPattern::ECPattern(QImage tile, QString identifier, bool isPreset)
    : m_tile(std::move(tile))
    , m_identifier(std::move(identifier))
    , m_isPreset(isPreset)
{
}

std::shared_ptr<ECPattern> ECPattern::patternWithImage(const QImage& tile, const QString& identifier)
{
    // A side of exactly 4096 pixels is still accepted.
    if (tile.isNull() || tile.width() > kMaximumTileSide || tile.height() > kMaximumTileSide)
        return nullptr;
    // Without an identifier the pattern gets a fresh UUID, so importing the same image twice gives
    // two patterns with different identifiers.
    return std::make_shared<ECPattern>(
        tile.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        identifier.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : identifier, false);
}

std::shared_ptr<ECPattern> ECPattern::patternWithImageURL(const QUrl& url)
{
    if (!url.isLocalFile()) {
        qCWarning(ecImport) << "A pattern image must be a local file:" << url;
        return nullptr;
    }
    // A pipe would wait for a writer and a device never ends: only regular files are read.
    const QFileInfo target(QFileInfo(url.toLocalFile()).canonicalFilePath());
    // canonicalFilePath follows links and is empty for a missing file, so a link is judged by its
    // target and a missing file is turned away here too.
    if (!target.isFile()) {
        qCWarning(ecImport) << "A pattern image must be a regular file:" << url.toLocalFile();
        return nullptr;
    }
    QImageReader reader(target.filePath());
    const QSize size = reader.size();
    // The size is asked for before decoding, so an oversized image is refused without allocating
    // its pixels. A format that cannot tell its size in advance passes here and is measured in
    // patternWithImage after reading.
    if (size.isValid() && (size.width() > kMaximumTileSide || size.height() > kMaximumTileSide)) {
        qCWarning(ecImport) << "Pattern image too large:" << url.toLocalFile() << size;
        return nullptr;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(ecImport) << "Cannot read pattern image" << url.toLocalFile() << reader.errorString();
        return nullptr;
    }
    return patternWithImage(image);
}

QList<std::shared_ptr<ECPattern>> ECPattern::allPatternPresets()
{
    // The language runs this initialiser once even when several threads arrive together; later
    // calls return the same shared patterns.
    static const QList<std::shared_ptr<ECPattern>> presets = makePresets();
    return presets;
}

std::shared_ptr<ECPattern> ECPattern::presetWithIdentifier(const QString& identifier)
{
    for (const auto& pattern : allPatternPresets()) {
        if (pattern->identifier() == identifier)
            return pattern;
    }
    return nullptr;
}

QImage ECPattern::thumbnail() const
{
    // The lock covers both the test and the painting, so concurrent callers neither paint twice
    // nor see a half-painted image.
    QMutexLocker locker(&m_mutex);
    if (m_thumbnail.isNull()) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QBrush brush(m_tile);
        // Each axis is scaled on its own to 32 pixels, so two repeats fill 64. A 512 × 256 tile is
        // scaled by 1/16 and 1/8 and looks square in the thumbnail.
        brush.setTransform(QTransform::fromScale(32.0 / m_tile.width(), 32.0 / m_tile.height()));
        p.fillRect(image.rect(), brush);
        m_thumbnail = image;
    }
    return m_thumbnail;
}
