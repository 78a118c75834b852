// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECPrintView.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/render/ECCompositor.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

// Turns print settings and a document's artboards into pages of cells and paints one page at a
// time. Counting pages, finding reduced artboards and drawing all go through pageLayout, which
// bounds the raw settings with optionsFromSettings. The layout is computed afresh on each call, so
// a caller must pass the same settings and printable rectangle to numberOfPages and drawPage for
// page indexes to agree. Compositors are the one thing kept between calls: they are made when an
// artboard is first drawn and stay in a hash that the view owns.
Q_LOGGING_CATEGORY(lcPrintView, "emblara.print")

const QString ECPrintView::cutMarksKey = QStringLiteral("emblaraPrintCutMarks");
const QString ECPrintView::canvasBorderKey = QStringLiteral("emblaraPrintCanvasBorder");
const QString ECPrintView::backgroundObjectsKey = QStringLiteral("emblaraPrintBackgroundObjects");
const QString ECPrintView::rasterDPIKey = QStringLiteral("emblaraRasterDPI");
const QString ECPrintView::copiesKey = QStringLiteral("emblaraCopiesPerObjectContainer");
const QString ECPrintView::columnsKey = QStringLiteral("emblaraColumnsPerPage");
const QString ECPrintView::rowsKey = QStringLiteral("emblaraRowsPerPage");
const QString ECPrintView::marginsFactorKey = QStringLiteral("emblaraMarginsFactor");
const QString ECPrintView::identifiersKey = QStringLiteral("emblaraObjectContainerIdentifiersToPrint");
const QString ECPrintView::scaleKey = QStringLiteral("Scale");

namespace {

constexpr double kCutMarkGap = 3;
constexpr double kCutMarkLength = 12;
constexpr double kHairline = 0.5;

// A finite number from the value, or nothing (missing, text, NaN, infinite).
bool numberOf(const QVariantMap& settings, const QString& key, double* out)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text such as "nan" or "inf" converts successfully, so ok alone is not enough: a NaN would
    // pass through std::clamp unchanged.
    if (!ok || !std::isfinite(number))
        return false;
    *out = number;
    return true;
}

double boundedNumber(const QVariantMap& settings, const QString& key, double fallback, double low, double high)
{
    double number = fallback;
    if (!numberOf(settings, key, &number))
        return fallback;
    return std::clamp(number, low, high);
}

int boundedInteger(const QVariantMap& settings, const QString& key, int fallback, int low, int high)
{
    double number = fallback;
    if (!numberOf(settings, key, &number))
        return fallback;
    // Clamping before rounding keeps a huge number from overflowing the integer: 1e12 copies
    // become 100. Halves round away from zero, so 2.5 columns become 3.
    return int(std::lround(std::clamp(number, double(low), double(high))));
}

bool boolOf(const QVariantMap& settings, const QString& key, bool fallback)
{
    const QVariant value = settings.value(key);
    return value.isValid() ? value.toBool() : fallback;
}

// A lone string becomes a list of one and a missing value an empty list. Empty entries are dropped
// because a list with entries makes objectsContainersToPrint search by identifier.
QStringList identifiersOf(const QVariant& value)
{
    QStringList identifiers;
    if (value.canConvert<QStringList>())
        identifiers = value.toStringList();
    identifiers.removeAll(QString());
    return identifiers;
}

} // namespace

ECPrintView::Options ECPrintView::optionsFromSettings(const QVariantMap& settings)
{
    Options options;
    options.cutMarks = boolOf(settings, cutMarksKey, true);
    options.canvasBorder = boolOf(settings, canvasBorderKey, false);
    options.backgroundObjects = boolOf(settings, backgroundObjectsKey, true);
    double dpi = 300;
    // Zero and negative resolutions keep the default of 300 instead of being raised to the lower
    // bound; a positive 10 becomes 72. The scale below follows the same pattern.
    if (numberOf(settings, rasterDPIKey, &dpi) && dpi > 0)
        options.rasterDPI = std::clamp(dpi, 72.0, 2400.0);
    options.copies = boundedInteger(settings, copiesKey, 1, 1, 100);
    options.columns = boundedInteger(settings, columnsKey, 1, 1, 20);
    options.rows = boundedInteger(settings, rowsKey, 1, 1, 20);
    // The margin is taken from both sides of a cell, so the cap of 0.45 leaves a tenth of the
    // shorter side: 100 - 2 × 45 = 10 points.
    options.marginsFactor = boundedNumber(settings, marginsFactorKey, 0, 0, 0.45);
    double scale = 1;
    if (numberOf(settings, scaleKey, &scale) && scale > 0)
        options.scale = std::clamp(scale, 0.1, 4.0);
    options.identifiers = identifiersOf(settings.value(identifiersKey));
    return options;
}

ECPrintView::ECPrintView(ECDocument* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
}

ECPrintView::~ECPrintView()
{
    for (ECCompositor* compositor : std::as_const(m_compositors)) {
        compositor->teardown();
        delete compositor;
    }
}

ECCompositor* ECPrintView::compositorFor(ECObjectsContainer* container) const
{
    // This refers to the slot in the hash, created as null on the first request, so the
    // assignments below store straight into it. Another insertion into the hash could move the
    // slot and leave the reference dangling.
    ECCompositor*& compositor = m_compositors[container];
    // A later artboard at the address of a deleted one is another artboard.
    if (compositor && compositor->objectsContainer() != container) {
        compositor->teardown();
        delete compositor;
        compositor = nullptr;
    }
    if (!compositor)
        compositor = new ECCompositor(container, nullptr, 2);
    return compositor;
}

QList<ECObjectsContainer*> ECPrintView::objectsContainersToPrint(const QVariantMap& settings) const
{
    if (!m_document)
        return {};
    const QStringList identifiers = optionsFromSettings(settings).identifiers;
    QList<ECObjectsContainer*> chosen;
    if (!identifiers.isEmpty()) {
        // The loop walks the document rather than the stored list, so an identifier stored twice
        // still selects its artboard once. Repeats come from the copies setting.
        const QSet<QString> wanted(identifiers.cbegin(), identifiers.cend());
        for (ECObjectsContainer* container : m_document->objectsContainers()) {
            if (wanted.contains(container->uniqueIdentifier()))
                chosen.append(container);
        }
        if (chosen.isEmpty())
            qCInfo(lcPrintView, "None of the %lld stored artboards to print exists; printing the primary artboard",
                   qlonglong(identifiers.size()));
    }
    // Without a primary artboard the result stays empty, and pageLayout then returns a single page
    // with no cells.
    if (chosen.isEmpty() && m_document->primaryObjectsContainer())
        chosen.append(m_document->primaryObjectsContainer());
    return chosen;
}

QList<ECPrintView::Page> ECPrintView::pageLayout(const QVariantMap& settings, const QRectF& printableRect) const
{
    const Options options = optionsFromSettings(settings);
    const QList<ECObjectsContainer*> containers = objectsContainersToPrint(settings);
    // Copies of an artboard sit next to each other: two copies of A and B give A, A, B, B.
    QList<ECObjectsContainer*> items;
    for (ECObjectsContainer* container : containers) {
        for (int copy = 0; copy < options.copies; ++copy)
            items.append(container);
    }
    const int perPage = options.columns * options.rows;
    // This division rounds up: 7 items on a grid of 2 by 3 give (7 + 5) / 6 = 2 pages. The bounded
    // options keep perPage at 1 or more, so it cannot divide by zero.
    const int pages = std::max(1, int((items.size() + perPage - 1) / perPage));

    // The grid is laid on the page enlarged (or reduced) by the scale and drawn scaled back,
    // so artwork prints at scale × its real size.
    const double scale = options.scale;
    // An invalid rectangle gives a size of -1 by -1. The cells then have no area and nothing is
    // drawn, but the number of pages is unaffected.
    const QSizeF page = printableRect.isValid() ? printableRect.size() / scale : QSizeF();
    const double cellWidth = page.width() / options.columns;
    const double cellHeight = page.height() / options.rows;
    const double inset = options.marginsFactor * std::min(cellWidth, cellHeight);

    QList<Page> layout;
    for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
        Page cells;
        for (int slot = 0; slot < perPage; ++slot) {
            const int itemIndex = pageIndex * perPage + slot;
            if (itemIndex >= items.size())
                break;
            ECObjectsContainer* container = items.at(itemIndex);
            const int column = slot % options.columns;
            const int row = slot / options.columns;
            const QRectF cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
            const QRectF inner = cell.adjusted(inset, inset, -inset, -inset);
            QSizeF size = container->size();
            double fit = 1;
            if (size.width() > 0 && size.height() > 0 && !inner.isEmpty()) {
                // The 1.0 means artboards are reduced to fit but not enlarged. An artboard of 400
                // by 300 in an inner area of 200 by 300 gets min(1, 0.5, 1) = 0.5 and lands as 200
                // by 150.
                fit = std::min({ 1.0, inner.width() / size.width(), inner.height() / size.height() });
                size *= fit;
            } else {
                // The default size is -1 by -1, which makes the artwork rectangle empty. drawCell
                // and reducedPrintedScale skip such a cell, while it still takes up its slot in
                // the grid.
                size = QSizeF();
            }
            const QRectF artwork(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2,
                                 size.width(), size.height());
            const auto toPage = [&](const QRectF& r) {
                return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
            };
            // At scale 2 a page 600 points wide is laid out as 300. With one column and no margin,
            // an artboard 400 wide and low enough to fit gets fit 0.75, becomes 300 wide, and is
            // drawn 600 wide with a printed scale of 1.5.
            cells.append(Cell { container, toPage(cell), toPage(artwork), scale * fit });
        }
        layout.append(cells);
    }
    return layout;
}

int ECPrintView::numberOfPages(const QVariantMap& settings, const QRectF& printableRect) const
{
    return int(pageLayout(settings, printableRect).size());
}

double ECPrintView::reducedPrintedScale(const QVariantMap& settings, const QRectF& printableRect) const
{
    const double chosen = optionsFromSettings(settings).scale;
    // Starting from the chosen scale makes the comparison relative: a chosen scale of 2 with a fit
    // of 0.75 returns 1.5, although that is still larger than true size.
    double smallest = chosen;
    for (const Page& page : pageLayout(settings, printableRect)) {
        for (const Cell& cell : page) {
            if (!cell.artworkRect.isEmpty())
                smallest = std::min(smallest, cell.printedScale);
        }
    }
    // Below a thousandth the difference is rounding, not a reduction anyone would see.
    return smallest < chosen * 0.999 ? smallest : 0;
}

// A null painter also gives false. Each cell restores the painter after itself, so cells do not
// depend on the order they are drawn in.
bool ECPrintView::drawPage(int index, QPainter* painter, const QVariantMap& settings, const QRectF& printableRect) const
{
    const QList<Page> layout = pageLayout(settings, printableRect);
    if (!painter || index < 0 || index >= layout.size())
        return false;
    const Options options = optionsFromSettings(settings);
    for (const Cell& cell : layout.at(index))
        drawCell(cell, options, painter);
    return true;
}

void ECPrintView::drawCell(const Cell& cell, const Options& options, QPainter* painter) const
{
    ECObjectsContainer* container = cell.objectsContainer;
    if (!container || cell.artworkRect.isEmpty() || container->size().isEmpty())
        return;
    const QRectF artwork = cell.artworkRect;
    // The layout keeps the artboard's proportions, so the width alone gives the scale for both
    // directions. The check above rules out a zero width here.
    const double artworkScale = artwork.width() / container->size().width();

    painter->save();
    // This clip also covers the border and the cut marks. Where an artboard fills its cell, the
    // marks fall outside and are cut off; the margins setting makes room for them.
    painter->setClipRect(cell.cellRect, Qt::IntersectClip);

    QList<ECBaseObject*> objects;
    bool drawsObjects = true;
    if (!options.backgroundObjects) {
        for (ECBaseObject* object : container->objects()) {
            if (!qobject_cast<ECBackgroundObject*>(object))
                objects.append(object);
        }
        // An empty list means "everything" to the compositor.
        drawsObjects = !objects.isEmpty();
    }
    if (drawsObjects) {
        painter->save();
        painter->translate(artwork.topLeft());
        painter->scale(artworkScale, artworkScale);
        painter->setClipRect(QRectF(QPointF(), container->size()), Qt::IntersectClip);
        // With background objects switched off, the artboard's own background colour is withheld
        // too. The density passed below is pixels per artboard unit: 300 dpi at an artwork scale
        // of 0.5 gives 300 / 72 × 0.5, about 2.08.
        const QColor background = options.backgroundObjects ? container->backgroundColor() : QColor();
        // Effects that become pixels get the chosen density on paper (the printer is set to it).
        compositorFor(container)->drawObjectRepresentationsOnlyIncludingObjects(
            objects, QRectF(), true, background, painter, true, options.rasterDPI / 72.0 * artworkScale);
        // Returns to page points and drops the clip to the artboard; the cut marks lie outside the
        // artwork and would otherwise vanish.
        painter->restore();
    }

    // Cell rectangles are paper points already, so marks keep their size whatever the scale.
    QPen pen(Qt::black, kHairline);
    // Flat caps end each mark exactly at its computed points, which keeps the gap to the artwork
    // at its full width.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (options.canvasBorder)
        painter->drawRect(artwork);
    if (options.cutMarks) {
        const double gap = kCutMarkGap;
        const double end = kCutMarkGap + kCutMarkLength;
        const QPointF corners[]
            = { artwork.topLeft(), artwork.topRight(), artwork.bottomLeft(), artwork.bottomRight() };
        for (const QPointF& corner : corners) {
            // The signs point away from the artwork's centre. For a top left corner at (100, 100)
            // both are -1, so one mark runs from x 97 to 85 and the other from y 97 to 85.
            const double dx = corner.x() <= artwork.center().x() ? -1 : 1;
            const double dy = corner.y() <= artwork.center().y() ? -1 : 1;
            painter->drawLine(QPointF(corner.x() + dx * gap, corner.y()), QPointF(corner.x() + dx * end, corner.y()));
            painter->drawLine(QPointF(corner.x(), corner.y() + dy * gap), QPointF(corner.x(), corner.y() + dy * end));
        }
    }
    painter->restore();
}
