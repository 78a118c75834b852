// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a contact sheet of the bundled content: emblara-content-sheet OUTPUT.png
#include "core/content/ECBaseSmartGrid.h"
#include "core/content/ECFilterPreset.h"
#include "core/content/ECObjectTemplatesManager.h"
#include "core/content/ECPathBrushPresets.h"
#include "core/filters/ECPattern.h"
#include "core/filters/effects/ECPathBrush.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtConcurrent>

#include <cstdio>

namespace {

// Renders thumbnails of the bundled content and paints them on one sheet, grouped in titled
// sections. The work has two phases: main first collects the sections with finished images, then
// adds up their heights to size the sheet and paints them from top to bottom. sectionHeight()
// serves both the sizing and the painting, so its arithmetic has to match the way the tiles are
// laid out. An item without an image still gets its cell, with a red note in it.
constexpr int kCell = 120;
constexpr int kLabel = 16;
constexpr int kColumns = 10;

struct Tile {
    QImage image;
    QString label;
};

struct Section {
    QString title;
    QList<Tile> tiles;
    // Width of one column. Sections with wide pictures double it to 240 and so get 5 columns
    // instead of 10.
    int cellWidth = kCell;
};

// A title strip of 28 and then the rows, the last of which may be partly filled. With 23 tiles in
// 10 columns, (23 + 9) / 10 gives 3 rows and a height of 28 + 3 × 136 = 436.
int sectionHeight(const Section& s)
{
    const int columns = std::max(1, kColumns * kCell / s.cellWidth);
    const int rows = int((s.tiles.size() + columns - 1) / columns);
    return 28 + rows * (kCell + kLabel);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, which reads it to choose the platform
    // plugin. A value already present is kept; otherwise "offscreen" lets the program run without
    // a display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Checked after the application object has removed the options it knows from argc and argv, so
    // argv[1] is the output path.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    // Thumbnails are 108 wide and high at most, which leaves 4 on each side of the painted cell of
    // 116.
    const QSizeF inner(kCell - 12, kCell - 12);
    QList<Section> sections;

    // Presets, one section per category, each on its category's sample.
    const QList<ECFilterPresetRef> presets = ECFilterPreset::builtInFilterPresets();
    // Renders on several threads and waits for them. The results keep the order of the input, so
    // presetImages[i] belongs to presets[i] below.
    const QList<QImage> presetImages = QtConcurrent::blockingMapped(presets, [&inner](const ECFilterPresetRef& preset) {
        return preset->sampleImageThumbnailWithContentsScale(1.0, inner);
    });
    for (const QString& key : ECFilterPreset::allCategoryKeys()) {
        Section section { ECFilterPreset::localizedNameForCategory(key) + QStringLiteral(" (") + key + QLatin1Char(')'),
                          {} };
        for (int i = 0; i < presets.size(); ++i) {
            if (presets[i]->categoryName() == key)
                section.tiles << Tile { presetImages[i], presets[i]->name() };
        }
        // A category without presets gets no section, and so no lone title on the sheet.
        if (!section.tiles.isEmpty())
            sections << section;
    }

    Section patterns { QStringLiteral("Patterns"), {} };
    for (const auto& pattern : ECPattern::allPatternPresets())
        patterns.tiles << Tile { pattern->thumbnail().scaled(inner.toSize()), pattern->identifier() };
    sections << patterns;

    Section brushes { QStringLiteral("Brushes"), {}, kCell * 2 };
    for (const auto& brush : ECPathBrushPresets::allPresetBrushes())
        brushes.tiles << Tile { brush->createThumbnailWithMaximumSize(QSize(kCell * 2 - 12, 50)), brush->title() };
    sections << brushes;

    ECObjectTemplatesManager templatesManager;
    Section templates { QStringLiteral("Object templates"), {} };
    for (const auto& t : templatesManager.predefinedObjectTemplates())
        templates.tiles << Tile { t->createThumbnailWithMaximumSize(inner, 1.0), t->name() };
    sections << templates;

    Section grids { QStringLiteral("Smart grids"), {} };
    // This extra tile is not one of the grid classes, which is why the last message subtracts 1
    // from the count.
    grids.tiles << Tile { ECBaseSmartGrid::noGridImage(inner.toSize()), QStringLiteral("No grid") };
    for (const QString& name : ECBaseSmartGrid::availableSmartGridClasses()) {
        std::unique_ptr<ECBaseSmartGrid> grid(ECBaseSmartGrid::createSmartGridOfClass(name));
        grids.tiles << Tile { grid->generatePreviewImageWithSize(inner, 1.0), grid->title() };
    }
    sections << grids;

    Section configurable { QStringLiteral("Configurable presets"), {}, kCell * 2 };
    for (const QString& name : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses()) {
        std::unique_ptr<ECBaseConfigurableObjectsContainerPreset> preset(
            ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(name));
        // A class that yields no preset is left out, since its document is needed for the picture.
        if (!preset)
            continue;
        const QImage image
            = ECCompositor::imageFromObjectsContainer(preset->document()->primaryObjectsContainer(),
                                                      QSizeF(kCell * 2 - 12, kCell - 12), 1.0, true, false)
                  .createCGImageRef();
        // The preset and its document go away at the end of this round; the tile keeps only the
        // image and the text.
        configurable.tiles << Tile { image, preset->subCategoryName() + QStringLiteral(": ") + preset->title() };
    }
    sections << configurable;

    // Starts with the top margin of 10. The height must be known here because the image cannot
    // grow while it is painted.
    int height = 10;
    for (const Section& s : sections)
        height += sectionHeight(s);
    // Ten columns of 120 and a margin of 10 on either side make 1,220.
    QImage sheet(kColumns * kCell + 20, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 238, 242));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(11);
    int y = 10;
    for (const Section& s : sections) {
        QFont bold = font;
        bold.setBold(true);
        bold.setPixelSize(15);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QPointF(10, y + 18), s.title);
        p.setFont(font);
        y += 28;
        const int columns = std::max(1, kColumns * kCell / s.cellWidth);
        for (int i = 0; i < s.tiles.size(); ++i) {
            // Tile 7 of a section with 240-wide cells is in column 2, row 1: x = 10 + 480 = 490, y
            // moves down by 136, and the cell is 236 × 116. The missing 4 form the gap to the next
            // cell.
            const QRect cell(10 + (i % columns) * s.cellWidth, y + (i / columns) * (kCell + kLabel), s.cellWidth - 4,
                             kCell - 4);
            p.fillRect(cell, Qt::white);
            const QImage& image = s.tiles[i].image;
            if (!image.isNull()) {
                // Dividing by the pixel ratio gives the size in sheet units, so an image made for
                // a denser screen is not drawn too large.
                const QSizeF size = image.size() / image.devicePixelRatio();
                p.drawImage(QRectF(cell.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
            } else {
                p.setPen(Qt::red);
                p.drawText(cell, Qt::AlignCenter, QStringLiteral("NO IMAGE"));
            }
            p.setPen(QColor(60, 60, 60));
            p.drawText(QRect(cell.left(), cell.bottom() + 2, cell.width(), kLabel), Qt::AlignHCenter | Qt::AlignTop,
                       s.tiles[i].label);
        }
        // y is already past the title strip, so its 28 is taken off again: a section of 436 moves
        // y on by 408, to the top of the next one.
        y += sectionHeight(s) - 28;
    }
    // Painting has to be finished before the image is saved.
    p.end();
    // The argument comes in the system's local encoding, and the file format follows from the
    // name's suffix.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%lld presets, %lld patterns, %lld brushes, %lld templates, %lld grids -> %s\n", qint64(presets.size()),
                qint64(patterns.tiles.size()), qint64(brushes.tiles.size()), qint64(templates.tiles.size()),
                qint64(grids.tiles.size() - 1), argv[1]);
    return 0;
}
