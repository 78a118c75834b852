// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "app/MyDocumentPrintAccessoryViewController.h"
#include "controls/SelectObjectsContainerWidget.h"
#include "core/export/ECPrintView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/effects/ECBlurFilter.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "platform/toolkit/PrintOperation.h"
#include "platform/toolkit/PrintPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <limits>

namespace {

// A document whose artboards have the given sizes; the first is the primary one.
std::unique_ptr<ECDocument> documentWithArtboards(const QList<QSizeF>& sizes)
{
    // The document arrives with a primary artboard already in it, so the first size is applied to
    // that one and the loop adds containers from index 1 on. An empty list still gives a usable
    // document, with a single 100 × 100 artboard.
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    document->primaryObjectsContainer()->setSize(sizes.value(0, QSizeF(100, 100)));
    for (int i = 1; i < sizes.size(); ++i) {
        auto* container = new ECObjectsContainer;
        container->setSize(sizes.at(i));
        document->addObjectsContainer(container, false);
    }
    return document;
}

// The shape is placed by its centre and sized by its scale, so the rectangle is converted first:
// (36,36) with size 72 × 72 becomes position (72,72) and scale 72 × 72. Callers can then state
// plain artboard coordinates and get the shape back to add further filters.
ECRectObject* addRect(ECObjectsContainer* container, const QRectF& rect, const QColor& color)
{
    auto* shape = new ECRectObject(container);
    shape->setPosition(rect.center());
    shape->setScale(rect.size());
    auto* fill = new ECFillWithColorFilter(nullptr);
    fill->setColor(color);
    shape->addFilter(fill);
    container->addNewlyCreatedObject(shape);
    return shape;
}

// Returns what the tool wrote to standard output. A tool that cannot be started, runs longer than
// 60 seconds or exits with an error gives an empty string, which makes the callers' checks on the
// output fail instead of passing by accident.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The PDF's first page as pdftoppm draws it at the resolution.
QImage pageImage(const QString& pdf, int dpi, int page = 1)
{
    // pdftoppm gets a prefix and adds ".png" itself; with -singlefile it leaves out the page
    // number, so the name read back below is known in advance. Pages count from 1, and the same
    // number goes to -f and -l so that one page is drawn.
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                    pdf, prefix });
    if (!process.waitForFinished(60000))
        return {};
    // If the tool wrote no picture, QImage loads nothing and the result is a null image, which a
    // caller notices by comparing the size.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The limits leave room for small colour shifts and smoothing in the rendered page, yet keep the
// test colours apart: full red passes, while the green and blue used for the artboard fail on the
// red channel.
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isWhite(QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; }
// The darkest grey in a small square around the point.
int darkestAround(const QImage& image, QPoint point, int radius = 2)
{
    // Starting at 255 means that pixels outside the image count as white paper. With the default
    // radius the square is 5 × 5 pixels, which absorbs a line landing a pixel or two beside the
    // computed place.
    int darkest = 255;
    for (int y = point.y() - radius; y <= point.y() + radius; ++y)
        for (int x = point.x() - radius; x <= point.x() + radius; ++x)
            if (image.rect().contains(x, y))
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// Black ink blended with the white paper, not with the artwork's colours.
bool hasGreyAround(const QImage& image, QPoint point, int radius = 2)
{
    // Unlike darkestAround, this reads the pixels without a bounds check, so the point has to lie
    // at least the radius inside the image.
    for (int y = point.y() - radius; y <= point.y() + radius; ++y)
        for (int x = point.x() - radius; x <= point.x() + radius; ++x) {
            const QRgb p = image.pixel(x, y);
            const int high = std::max({ qRed(p), qGreen(p), qBlue(p) }),
                      low = std::min({ qRed(p), qGreen(p), qBlue(p) });
            // The first limit rules out paper and light tints, the second rules out colours.
            // Half-covered black gives (128,128,128) and counts; pure blue has a high of 255 and a
            // spread of 255 and does not, nor does blue blended with white, whose blue channel
            // stays high.
            if (high < 200 && high - low < 60)
                return true;
        }
    return false;
}

// Searches the application's windows, because an alert is opened by the code under test and no
// pointer to it is handed out. Gives null when no message box is showing.
QMessageBox* visibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Goes through child widgets as well as windows, so the panel is found however it is attached to
// its parent. Hidden panels are skipped, which lets a test use a null result as proof that the
// panel has closed.
PrintPanel* visiblePrintPanel()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* panel = qobject_cast<PrintPanel*>(widget); panel && panel->isVisible())
            return panel;
    return nullptr;
}

// Stands for a damaged stored number. NaN compares false with everything, so a plain minimum or
// maximum test on a setting does not reliably catch it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Qt Test runs the private slots one by one; a slot with a partner ending in _data runs once for
// each row of that table. The tests climb from the bare layout of ECPrintView, through
// PrintOperation writing real PDF files, to the panel and its accessory view. A failed check
// returns from the slot at once, so later lines may rely on earlier ones.
class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    // The table pins both the arithmetic and the limits of the layout. Artwork is centred in its
    // cell, so one 100 × 100 artboard on the 500 × 700 area starts at ((500 − 100) / 2, (700 −
    // 100) / 2) = (200,300).
    void pagination_data()
    {
        QTest::addColumn<QList<QSizeF>>("artboards");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("cellsOnLastPage");
        QTest::addColumn<QRectF>("firstArtwork");
        // What an artboard is printed at when it had to be reduced below the chosen scale; 0: not.
        QTest::addColumn<double>("reducedTo");
        const QList<QSizeF> small { QSizeF(100, 100) };
        const QList<QSizeF> large { QSizeF(1000, 1000) };
        const QList<QSizeF> two { QSizeF(100, 100), QSizeF(50, 80) };
        const QString copies = ECPrintView::copiesKey, columns = ECPrintView::columnsKey, rows = ECPrintView::rowsKey;
        const QString margins = ECPrintView::marginsFactorKey, scale = ECPrintView::scaleKey;
        // The printable area is 500 × 700 points.
        QTest::newRow("4 copies, 1 x 1") << small << QVariantMap { { copies, 4 } } << 4 << 1
                                         << QRectF(200, 300, 100, 100) << 0.0;
        // Two columns and two rows make cells of 250 × 350, so the first artwork starts at ((250 −
        // 100) / 2, (350 − 100) / 2) = (75,125) and the four copies share one page.
        QTest::newRow("4 copies, 2 x 2") << small << QVariantMap { { copies, 4 }, { columns, 2 }, { rows, 2 } } << 1
                                         << 4 << QRectF(75, 125, 100, 100) << 0.0;
        // Two artboards with three copies make six cells. Four fit on a page, which leaves two for
        // the second page.
        QTest::newRow("2 artboards x 3 copies, 2 x 2")
            << two << QVariantMap { { copies, 3 }, { columns, 2 }, { rows, 2 } } << 2 << 2 << QRectF(75, 125, 100, 100)
            << 0.0;
        // 1000 points have to fit into a width of 500 and a height of 700. The smaller ratio, 0.5,
        // wins, and the resulting 500 × 500 square is centred vertically at y = 100.
        QTest::newRow("larger than the cell: scaled down")
            << large << QVariantMap() << 1 << 1 << QRectF(0, 100, 500, 500) << 0.5;
        // The factor is taken off on both sides: 0.1 of 500 is 50 left and 50 right, so 400 points
        // remain and the scale drops to 0.4.
        QTest::newRow("margins inset the cell")
            << large << QVariantMap { { margins, 0.1 } } << 1 << 1 << QRectF(50, 150, 400, 400) << 0.4;
        // Doubling 100 gives 200, which still fits the cell. The chosen scale is therefore kept
        // and no reduction is reported.
        QTest::newRow("scale 200 %") << small << QVariantMap { { scale, 2.0 } } << 1 << 1 << QRectF(150, 250, 200, 200)
                                     << 0.0;
        // Zero would mean no pages or a division by zero in the grid, so copies, columns and rows
        // are expected to count as one.
        QTest::newRow("zero copies, columns, rows")
            << small << QVariantMap { { copies, 0 }, { columns, 0 }, { rows, 0 } } << 1 << 1
            << QRectF(200, 300, 100, 100) << 0.0;
        // Negative values must give the same page as no settings at all: one copy, one column, no
        // margin and full scale.
        QTest::newRow("negative values")
            << small << QVariantMap { { copies, -3 }, { columns, -3 }, { margins, -3 }, { scale, -3 } } << 1 << 1
            << QRectF(200, 300, 100, 100) << 0.0;
        // Values that are not numbers, whether NaN or text, also have to end in the default
        // layout.
        QTest::newRow("NaN and text") << small
                                      << QVariantMap { { copies, kNaN },
                                                       { rows, QStringLiteral("many") },
                                                       { margins, kNaN },
                                                       { scale, kNaN } }
                                      << 1 << 1 << QRectF(200, 300, 100, 100) << 0.0;
        QTest::newRow("huge copies clamp to 100")
            << small << QVariantMap { { copies, 1e9 } } << 100 << 1 << QRectF(200, 300, 100, 100) << 0.0;
        // Copies stop at 100 and the grid at 20 × 20, so cells are 25 × 35 and one page has room
        // for 400. The 100 × 100 artboard shrinks to 25 × 25, a scale of 0.25, and sits (35 − 25)
        // / 2 = 5 points down.
        QTest::newRow("huge grid clamps to 20 x 20")
            << small << QVariantMap { { copies, 1e9 }, { columns, 1e9 }, { rows, 1e9 } } << 1 << 100
            << QRectF(0, 5, 25, 25) << 0.25;
        // With 45 % taken off on both sides, a tenth of the width is left: 50 points for an
        // artboard of 1000, so a scale of 0.05. The limit below one half is what keeps the
        // remaining cell from vanishing.
        QTest::newRow("huge margins clamp to 45 %")
            << large << QVariantMap { { margins, 1e9 } } << 1 << 1 << QRectF(225, 325, 50, 50) << 0.05;
        // The scale stops at 4, which makes the artwork 400 × 400. That still fits the page, so
        // the limit and not the cell decides the size.
        QTest::newRow("huge scale clamps to 400 %")
            << small << QVariantMap { { scale, 1e9 } } << 1 << 1 << QRectF(50, 150, 400, 400) << 0.0;
    }
    void pagination()
    {
        QFETCH(QList<QSizeF>, artboards);
        QFETCH(QVariantMap, settings);
        QFETCH(int, pages);
        QFETCH(int, cellsOnLastPage);
        QFETCH(QRectF, firstArtwork);
        QFETCH(double, reducedTo);
        auto document = documentWithArtboards(artboards);
        QStringList all;
        // The artboards are named explicitly because a layout without stored identifiers covers
        // just the primary one, and the rows with two artboards would come out too short.
        for (ECObjectsContainer* container : document->objectsContainers())
            all << container->uniqueIdentifier();
        settings.insert(ECPrintView::identifiersKey, all);
        ECPrintView view(document.get());
        const QRectF printable(0, 0, 500, 700);
        const QList<ECPrintView::Page> layout = view.pageLayout(settings, printable);
        QCOMPARE(layout.size(), pages);
        // The page count and the layout are asked for separately and must agree, since printing
        // takes its number of pages from one and draws from the other.
        QCOMPARE(view.numberOfPages(settings, printable), pages);
        QCOMPARE(layout.last().size(), cellsOnLastPage);
        // The first artwork is compared with a tolerance of 0.01 points, as the divisions and the
        // scaling may leave small rounding differences.
        const QRectF artwork = layout.first().first().artworkRect;
        QVERIFY2(std::abs(artwork.x() - firstArtwork.x()) < 0.01 && std::abs(artwork.y() - firstArtwork.y()) < 0.01
                     && std::abs(artwork.width() - firstArtwork.width()) < 0.01
                     && std::abs(artwork.height() - firstArtwork.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(artwork.x())
                                .arg(artwork.y())
                                .arg(artwork.width())
                                .arg(artwork.height())));
        // Artboard after artboard, each repeated; every artwork inside its cell.
        QList<ECObjectsContainer*> order;
        for (const ECPrintView::Page& page : layout)
            for (const ECPrintView::Cell& cell : page) {
                order << cell.objectsContainer;
                // The cell is widened by the same 0.01 points, because a reduced artwork can fill
                // its cell from edge to edge, as 500 points in a cell of 500 do.
                QVERIFY(cell.cellRect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(cell.artworkRect));
                // The stated printed scale is the one the artwork gets.
                QCOMPARE(qRound(cell.objectsContainer->size().width() * cell.printedScale * 100),
                         qRound(cell.artworkRect.width() * 100));
            }
        // The number of copies is read back after it was bounded, not from the raw setting: the
        // table holds 0, which would divide by zero below. With three copies, cells 0 to 2 belong
        // to artboard 0 and cells 3 to 5 to artboard 1.
        const int copies = ECPrintView::optionsFromSettings(settings).copies;
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order.at(i), document->objectsContainers().at(i / copies));
        // Both sides become whole thousandths, so the expected 0 for "not reduced" compares
        // exactly and 0.4 is not lost to rounding.
        QCOMPARE(qRound(view.reducedPrintedScale(settings, printable) * 1000), qRound(reducedTo * 1000));
        // The image matches the printable area at one pixel per point. It is declared before the
        // painter, so the painter is destroyed first, as Qt requires of a painter and its device.
        QImage image(500, 700, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // Page indexes start at 0, so pages − 1 is the last valid one. Asking for the index after
        // it has to be refused with false.
        QVERIFY(view.drawPage(pages - 1, &painter, settings, printable));
        QVERIFY(!view.drawPage(pages, &painter, settings, printable));
        document->teardown();
    }

    // Two different rules meet here. Missing, non-numeric, zero and negative values fall back to
    // 300, while a positive number out of range is moved to the nearest limit: 10 becomes 72 and
    // 1e12 becomes 2400.
    void optionsAreBounded_data()
    {
        QTest::addColumn<QVariant>("dpi");
        QTest::addColumn<double>("expected");
        QTest::newRow("missing") << QVariant() << 300.0;
        QTest::newRow("text") << QVariant(QStringLiteral("fine")) << 300.0;
        QTest::newRow("zero") << QVariant(0) << 300.0;
        QTest::newRow("negative") << QVariant(-150) << 300.0;
        QTest::newRow("NaN") << QVariant(kNaN) << 300.0;
        QTest::newRow("too low") << QVariant(10) << 72.0;
        QTest::newRow("huge") << QVariant(1e12) << 2400.0;
        QTest::newRow("chosen") << QVariant(600.0) << 600.0;
    }
    void optionsAreBounded()
    {
        QFETCH(QVariant, dpi);
        QFETCH(double, expected);
        QVariantMap settings;
        // An invalid variant stands for a setting that was not stored, so the key is left out
        // entirely rather than inserted with an empty value.
        if (dpi.isValid())
            settings.insert(ECPrintView::rasterDPIKey, dpi);
        QCOMPARE(ECPrintView::optionsFromSettings(settings).rasterDPI, expected);
    }

    // Identifiers are not known until the document exists, so the table writes "#1" for the
    // artboard at index 1 and the test translates it. Names without the sign stay as they are and
    // match no artboard.
    void chosenArtboards_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("nothing stored: primary") << QVariant() << QList<int> { 0 };
        QTest::newRow("empty list: primary") << QVariant(QStringList()) << QList<int> { 0 };
        QTest::newRow("deleted artboards: primary")
            << QVariant(QStringList { QStringLiteral("gone"), QStringLiteral("also gone") }) << QList<int> { 0 };
        QTest::newRow("second only") << QVariant(QStringList { QStringLiteral("#1") }) << QList<int> { 1 };
        // The stored list is in reverse order and has an unknown name in the middle. The result
        // follows the document instead, 0 before 2, and the unknown name is dropped without
        // bringing in the primary artboard.
        QTest::newRow("document order") << QVariant(
            QStringList { QStringLiteral("#2"), QStringLiteral("gone"), QStringLiteral("#0") })
                                        << QList<int> { 0, 2 };
    }
    void chosenArtboards()
    {
        QFETCH(QVariant, stored);
        QFETCH(QList<int>, printed);
        auto document = documentWithArtboards({ QSizeF(100, 100), QSizeF(100, 100), QSizeF(100, 100) });
        const QList<ECObjectsContainer*> containers = document->objectsContainers();
        QVariantMap settings;
        if (stored.isValid()) {
            QStringList identifiers = stored.toStringList();
            // Iterating by reference replaces the placeholders in place. An empty list passes
            // through unchanged and is still stored, which keeps that row apart from the one where
            // nothing is stored.
            for (QString& identifier : identifiers)
                if (identifier.startsWith(QLatin1Char('#')))
                    identifier = containers.at(identifier.mid(1).toInt())->uniqueIdentifier();
            settings.insert(ECPrintView::identifiersKey, identifiers);
        }
        ECPrintView view(document.get());
        QList<ECObjectsContainer*> expected;
        for (int index : printed)
            expected << containers.at(index);
        QCOMPARE(view.objectsContainersToPrint(settings), expected);
        document->teardown();
    }

    // What independent programs read from the printed PDF.
    void pdfOutput_data()
    {
        // The rows vary the cut marks, the border and the background objects, and the same page
        // geometry serves them, so one set of sample points is enough for the whole table.
        QTest::addColumn<bool>("cutMarks");
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("backgroundObjects");
        QTest::newRow("defaults") << true << false << true;
        QTest::newRow("no cut marks") << false << false << true;
        QTest::newRow("border") << false << true << true;
        QTest::newRow("no background objects") << true << false << false;
    }
    // Prints three copies in two columns to a PDF without the panel, then checks the file from
    // outside: pdfinfo for pages and paper, pdfimages for embedded pictures and pdftoppm for the
    // colours at chosen points.
    void pdfOutput()
    {
        QFETCH(bool, cutMarks);
        QFETCH(bool, border);
        QFETCH(bool, backgroundObjects);
        AppTestEnvironment environment;
        // A 144-point (two-inch) green artboard with a red square and a blue background object.
        auto document = documentWithArtboards({ QSizeF(144, 144) });
        ECObjectsContainer* container = document->primaryObjectsContainer();
        // Three layers make the sample points tell apart what was printed: the artboard's green,
        // the blue object over it and the red square in the middle. When background objects are
        // off, the edge is expected to be white, so the green must not show either.
        container->setBackgroundColor(QColor(0, 200, 0));
        auto* background = new ECBackgroundObject(container);
        container->addNewlyCreatedObject(background);
        auto* fill = new ECFillWithColorFilter(nullptr);
        fill->setColor(QColor(0, 0, 255));
        background->addFilter(fill);
        addRect(container, QRectF(36, 36, 72, 72), Qt::red);

        ECPrintView view(document.get());
        // A4 is 595 × 842 points. Margins of 18 leave 559 × 806, and two columns make cells 279.5
        // wide. The margin factor of 0.1 leaves 223.6 of that width, enough for the 144-point
        // artboard to keep its real size. Three copies at two cells a page need two pages.
        const QVariantMap settings {
            { QStringLiteral("PaperSize"), QPageSize(QPageSize::A4).size(QPageSize::Point) },
            { QStringLiteral("Margins"), QRectF(18, 18, 18, 18) },
            { ECPrintView::cutMarksKey, cutMarks },
            { ECPrintView::canvasBorderKey, border },
            { ECPrintView::backgroundObjectsKey, backgroundObjects },
            { ECPrintView::columnsKey, 2 },
            { ECPrintView::copiesKey, 3 },
            { ECPrintView::marginsFactorKey, 0.1 },
        };
        // The operation knows nothing about artboards; it asks the first function for the number
        // of pages and calls the second for the drawing. Both hold the view by reference, so the
        // view is declared before the operation and outlives it.
        PrintOperation operation(
            settings, [&](const QVariantMap& s, const QRectF& r) { return view.numberOfPages(s, r); },
            [&](int index, QPainter* painter, const QVariantMap& s, const QRectF& r) {
                view.drawPage(index, painter, s, r);
            });
        operation.setShowsPrintPanel(false);
        const QString pdf = environment.path(QStringLiteral("out.pdf"));
        // Giving the printer a file name ending in .pdf makes Qt write a PDF, so the test needs no
        // real printer.
        operation.printer()->setOutputFileName(pdf);
        QVERIFY(operation.runOperation());

        const QString info = runTool(QStringLiteral("pdfinfo"), { pdf });
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        // pdfimages -list prints two header lines and then a line per embedded image. Exactly two
        // lines therefore mean that the page was written as vector drawing, and a failed tool,
        // with no output, does not pass either.
        const QString images = runTool(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        QCOMPARE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2); // only the header lines

        // Cells are 279.5 × 806 points from (18,18); the artboard sits at real size in the
        // middle of the first: (85.75, 349) to (229.75, 493), at 144 dpi twice that.
        const QImage page = pageImage(pdf, 144);
        // At 144 dpi one point is two pixels, so 595 × 842 points become 1190 × 1684.
        QCOMPARE(page.size(), QSize(1190, 1684));
        const QPointF topLeft(85.75 * 2, 349 * 2), bottomRight(229.75 * 2, 493 * 2);
        const QPoint middle = ((topLeft + bottomRight) / 2).toPoint();
        QVERIFY(isRed(page.pixel(middle)));
        // Ten pixels inwards is five points, well inside the artboard but outside the red square,
        // which starts 36 points from the edge.
        const QRgb edge = page.pixel((topLeft + QPointF(10, 10)).toPoint());
        QVERIFY2(backgroundObjects ? qBlue(edge) > 200 && qRed(edge) < 60 : isWhite(edge),
                 qPrintable(QString::number(edge, 16)));
        // This pixel is the point (10,10), in the paper margin of 18 points. The next one is
        // (550,800), inside the second cell but far below its artwork, which ends at 493.
        QVERIFY(isWhite(page.pixel(QPoint(20, 20))));
        QVERIFY(isWhite(page.pixel(QPoint(1100, 1600))));
        // One cell to the right is 279.5 points, which is 559 pixels at this resolution.
        QVERIFY(isRed(page.pixel(QPoint(middle.x() + 559, middle.y())))); // second cell, same place
        // Cut marks: 3 to 15 points beyond each corner along the edges.
        const QPoint leftOfTopLeft = (topLeft + QPointF(-18, 0)).toPoint();
        // Eighteen pixels are nine points, the middle of a mark running from 3 to 15 points, so a
        // small shift of the mark does not matter. One sample lies on a horizontal mark, the other
        // on a vertical one.
        const QPoint belowBottomRight = (bottomRight + QPointF(0, 18)).toPoint();
        QCOMPARE(darkestAround(page, leftOfTopLeft) < 160, cutMarks);
        QCOMPARE(darkestAround(page, belowBottomRight) < 160, cutMarks);
        // Forty pixels are 20 points, five past the end of the mark. The paper there has to be
        // white with and without cut marks.
        QVERIFY(darkestAround(page, (topLeft + QPointF(-2 * 20, 0)).toPoint()) > 240); // beyond the mark's end
        // Border: a line along the artwork's edge, outside the cut marks' gap.
        const QPoint onTopEdge(middle.x(), int(std::lround(topLeft.y())));
        // The sample lies halfway along the top edge, away from the corners where cut marks are
        // drawn. Without a border the pixels there are a blend of the artwork's colour and white,
        // which hasGreyAround does not take for ink.
        QCOMPARE(hasGreyAround(page, onTopEdge), border);
        document->teardown();
    }

    // A blurred shape cannot be written as plain vector shapes and ends up as an image in the PDF,
    // in contrast to pdfOutput, which expects none. The test reads that image's density back from
    // the file to see that the chosen 150 dpi was used.
    void blurPrintsAtTheChosenResolution()
    {
        AppTestEnvironment environment;
        auto document = documentWithArtboards({ QSizeF(144, 144) });
        ECRectObject* shape = addRect(document->primaryObjectsContainer(), QRectF(36, 36, 72, 72), Qt::red);
        auto* blur = new ECBlurFilter();
        blur->setRadius(6);
        shape->addFilter(blur);
        ECPrintView view(document.get());
        PrintOperation operation(
            { { ECPrintView::rasterDPIKey, 150.0 } },
            [&](const QVariantMap& s, const QRectF& r) { return view.numberOfPages(s, r); },
            [&](int index, QPainter* painter, const QVariantMap& s, const QRectF& r) {
                view.drawPage(index, painter, s, r);
            });
        // Set before the run, because the printer's resolution has to be settled by the time the
        // pages are painted.
        operation.setResolutionFunction(&ECPrintView::printerResolution);
        operation.setShowsPrintPanel(false);
        const QString pdf = environment.path(QStringLiteral("blur.pdf"));
        operation.printer()->setOutputFileName(pdf);
        QVERIFY(operation.runOperation());
        const QStringList lines = runTool(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf })
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two header lines and at least one image. Without this check, lines.at(2) below would be
        // out of range when nothing was rasterised.
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('\n'))));
        // Columns: page num type width height color comp bpc enc interp object ID x-ppi y-ppi …
        const QStringList columns = lines.at(2).simplified().split(QLatin1Char(' '));
        // Counting from 0, "object" and "ID" are columns 10 and 11, so x-ppi is 12 and y-ppi is
        // 13. More than 13 entries means that both are present.
        QVERIFY(columns.size() > 13);
        // An image has a whole number of pixels, so its density on the page can differ slightly
        // from 150.
        QVERIFY2(std::abs(columns.at(12).toDouble() - 150) <= 2, qPrintable(lines.at(2)));
        document->teardown();
    }

    // Runs the same operation twice, first to the end and then cancelled after page 3. Twenty
    // copies in the default grid of one cell make twenty pages, enough to stop in the middle.
    void progressAndCancel()
    {
        AppTestEnvironment environment;
        auto document = documentWithArtboards({ QSizeF(100, 100) });
        ECPrintView view(document.get());
        PrintOperation operation(
            { { ECPrintView::copiesKey, 20 } },
            [&](const QVariantMap& s, const QRectF& r) { return view.numberOfPages(s, r); },
            [&](int index, QPainter* painter, const QVariantMap& s, const QRectF& r) {
                view.drawPage(index, painter, s, r);
            });
        operation.setShowsPrintPanel(false);
        const QString pdf = environment.path(QStringLiteral("progress.pdf"));
        operation.printer()->setOutputFileName(pdf);
        QString lastLabel;
        // Reported pages start at 1, so 0 matches none of them and the first run is left to
        // finish.
        int cancelAfter = 0;
        // The handler captures its variables by reference, so changing cancelAfter later affects
        // the second run without a new connection. A failed QVERIFY in here leaves the handler and
        // not the test slot.
        connect(&operation, &PrintOperation::pagePrinted, this, [&](int page, int) {
            QVERIFY(operation.progressDialog());
            lastLabel = operation.progressDialog()->labelText();
            if (page == cancelAfter)
                operation.progressDialog()->cancel();
        });
        QVERIFY(operation.runOperation());
        QCOMPARE(lastLabel, QStringLiteral("Printing page 20 of 20"));
        QVERIFY(QFile::exists(pdf));

        cancelAfter = 3;
        // The file from the first run is still there when this one starts, so its absence
        // afterwards shows that a cancelled run removes the output and does not leave an old or
        // partial file. The label staying at page 3 shows that no further page was reported.
        QVERIFY(!operation.runOperation());
        QCOMPARE(lastLabel, QStringLiteral("Printing page 3 of 20"));
        QVERIFY(!QFile::exists(pdf));
        document->teardown();
    }

    void unwritableFileFailsWithAnAlert()
    {
        AppTestEnvironment environment;
        auto document = documentWithArtboards({ QSizeF(100, 100) });
        ECPrintView view(document.get());
        PrintOperation operation(
            {}, [&](const QVariantMap& s, const QRectF& r) { return view.numberOfPages(s, r); },
            [&](int index, QPainter* painter, const QVariantMap& s, const QRectF& r) {
                view.drawPage(index, painter, s, r);
            });
        operation.setShowsPrintPanel(false);
        // The folder is not created, so the file cannot be opened for writing. The path is kept,
        // since both the stored error and the alert must name it.
        const QString pdf = environment.path(QStringLiteral("missing folder/out.pdf"));
        operation.printer()->setOutputFileName(pdf);
        QVERIFY(!operation.runOperation());
        QVERIFY(operation.lastErrorMessage().contains(pdf));
        // runOperation has already returned while the alert is still showing, so the alert does
        // not block. It is deleted by hand to keep visibleMessageBox from finding it in a later
        // test.
        QMessageBox* box = visibleMessageBox();
        QVERIFY(box);
        QVERIFY(box->informativeText().contains(pdf));
        delete box;
        QVERIFY(!QFile::exists(pdf));
        document->teardown();
    }

    // Asking a new document for a print operation fills its print settings with the defaults and
    // gives the operation the same values. That must not mark the document as edited, or merely
    // opening the panel would lead to a question about saving.
    void firstPrintWritesDefaults()
    {
        AppTestEnvironment environment;
        MyDocument document;
        PrintOperation* operation = document.printOperationWithSettings({}, nullptr);
        QVERIFY(operation);
        const QList<QPair<QString, QVariant>> defaults = MyDocument::printSettingsDefaults();
        QStringList keys;
        for (const auto& [key, value] : defaults) {
            keys << key;
            QCOMPARE(document.printInfo().value(key), value);
            QCOMPARE(operation->value(key), value);
        }
        // The names are spelled out instead of taken from the constants, because they are stored
        // with the document: renaming a constant's text would otherwise go unnoticed while older
        // documents lose their settings. The order matters too, as the checks below pick entries 0
        // and 3 by position.
        QCOMPARE(
            keys,
            (QStringList { QStringLiteral("emblaraPrintCutMarks"), QStringLiteral("emblaraPrintCanvasBorder"),
                           QStringLiteral("emblaraPrintBackgroundObjects"), QStringLiteral("emblaraRasterDPI"),
                           QStringLiteral("emblaraCopiesPerObjectContainer"), QStringLiteral("emblaraColumnsPerPage"),
                           QStringLiteral("emblaraRowsPerPage"), QStringLiteral("emblaraMarginsFactor") }));
        QCOMPARE(defaults.at(0).second, QVariant(true));
        QCOMPARE(defaults.at(3).second, QVariant(300.0));
        // The artboard choice has no default entry. Leaving it out is what makes the layout fall
        // back to the primary artboard.
        QVERIFY(!document.printInfo().contains(ECPrintView::identifiersKey));
        QVERIFY(!document.isDocumentEdited());

        // Stored values win over the defaults.
        QVariantMap info = document.printInfo();
        // Three differs from the default of one, so the check shows that filling in the defaults
        // does not overwrite a value that is already stored.
        info.insert(ECPrintView::columnsKey, 3);
        document.setPrintInfo(info);
        QCOMPARE(document.printOperationWithSettings({}, nullptr)->value(ECPrintView::columnsKey), QVariant(3));
    }

    // The panel's Print keeps the chosen settings in the document (an edit that is saved);
    // Cancel keeps everything as it was.
    void panelWritesBack_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("print") << true;
        QTest::newRow("cancel") << false;
    }
    // Follows one changed setting through the whole path: field, operation, document, saved file
    // and reopened document. The cancel row takes the same start and must end with the document
    // untouched.
    void panelWritesBack()
    {
        QFETCH(bool, print);
        AppTestEnvironment environment;
        auto* document = new MyDocument;
        // The call returns with the panel open instead of waiting for it, which is why the test
        // can go on and work the panel itself.
        document->runPrintOperation();
        PrintPanel* panel = visiblePrintPanel();
        QVERIFY(panel);
        // Taken after the panel opened, so the defaults written on the way are already included
        // and the comparison after Cancel sees just the user's changes.
        const QVariantMap before = document->printInfo();
        auto* accessory = panel->operation()->findChild<MyDocumentPrintAccessoryViewController*>();
        QVERIFY(accessory);
        accessory->columnsField()->setValue(2);
        // The operation follows the field at once, while the document is not changed until
        // printing. That gap is what lets Cancel discard the value.
        QCOMPARE(panel->operation()->value(ECPrintView::columnsKey), QVariant(2));
        // Enough pages that sending them turns the event loop for a while.
        accessory->copiesField()->setValue(40);
        const QString pdf = environment.path(QStringLiteral("panel.pdf"));
        panel->operation()->printer()->setOutputFileName(pdf);
        // The QPointer becomes null when the operation is destroyed, so the test can wait for its
        // end without touching a dangling pointer.
        QPointer<PrintOperation> operation = panel->operation();
        if (print) {
            // Print… asks for the printer; its own Print button sends the pages.
            panel->printButton()->click();
            QPrintDialog* dialog = panel->findChild<QPrintDialog*>();
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            QPushButton* send = nullptr;
            // A dialog can hold several button boxes, and button() gives null for those without an
            // OK button, so the search keeps the one that has it.
            for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
                if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                    send = ok;
            QVERIFY(send);
            QTest::mouseClick(send, Qt::LeftButton);
        } else {
            QTest::keyClick(panel, Qt::Key_Escape);
        }
        // Sending and closing happen through the event loop, so the wait keeps processing events
        // until the operation is gone. The file, the edited flag and the settings are final after
        // that.
        QTRY_VERIFY(!operation);
        QVERIFY(!visiblePrintPanel());
        QCOMPARE(QFile::exists(pdf), print);
        QCOMPARE(document->isDocumentEdited(), print);
        // Printing stores the chosen two columns; cancelling leaves the default of one.
        QCOMPARE(document->printInfo().value(ECPrintView::columnsKey), QVariant(print ? 2 : 1));
        if (!print) {
            QCOMPARE(document->printInfo(), before);
            document->close();
            return;
        }
        Error error;
        // Saving has to clear the edited flag that printing set. The document is then read back
        // from disk, which shows that the settings are part of the file and not just of the object
        // in memory.
        QVERIFY(document->saveToUrl(environment.url(QStringLiteral("printed.emblara")),
                                    MyDocumentController::nativeDocumentType, Document::SaveAsOperation, &error));
        QVERIFY(!document->isDocumentEdited());
        document->close();
        Document* reopened = environment.controller()->makeDocumentWithContentsOfUrl(
            environment.url(QStringLiteral("printed.emblara")), MyDocumentController::nativeDocumentType, &error);
        auto* reopenedDocument = qobject_cast<MyDocument*>(reopened);
        QVERIFY(reopenedDocument);
        QCOMPARE(reopenedDocument->printOperationWithSettings({}, nullptr)->value(ECPrintView::columnsKey),
                 QVariant(2));
        delete reopened;
    }

    // The values are chosen to differ from the defaults, since setting an equal value counts as no
    // change and would not redraw. The identifier "x" belongs to no artboard, but it still changes
    // the setting and so has to trigger a redraw.
    void accessorySettersRedrawThePreview_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("cut marks") << ECPrintView::cutMarksKey << QVariant(false);
        QTest::newRow("border") << ECPrintView::canvasBorderKey << QVariant(true);
        QTest::newRow("background objects") << ECPrintView::backgroundObjectsKey << QVariant(false);
        QTest::newRow("dpi") << ECPrintView::rasterDPIKey << QVariant(600.0);
        QTest::newRow("copies") << ECPrintView::copiesKey << QVariant(3);
        QTest::newRow("columns") << ECPrintView::columnsKey << QVariant(2);
        QTest::newRow("rows") << ECPrintView::rowsKey << QVariant(4);
        QTest::newRow("margins") << ECPrintView::marginsFactorKey << QVariant(0.25);
        QTest::newRow("artboards") << ECPrintView::identifiersKey << QVariant(QStringList { QStringLiteral("x") });
    }
    void accessorySettersRedrawThePreview()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        AppTestEnvironment environment;
        MyDocument document;
        PrintOperation* operation = document.printOperationWithSettings({}, nullptr);
        auto* accessory = operation->findChild<MyDocumentPrintAccessoryViewController*>();
        QVERIFY(accessory);
        // Nine is the eight stored defaults plus the artboard choice. A new setting that affects
        // the page needs this number raised, a row in the table and an entry among the setters.
        QCOMPARE(accessory->keyPathsForValuesAffectingPreview().size(), 9);
        QVERIFY(accessory->localizedSummaryItems().isEmpty());
        PrintPanel* panel = operation->printPanel();
        // The first drawing is done before the spy starts counting, so that one repaint below is
        // due to the setter alone.
        panel->updatePreview();
        QSignalSpy repaints(panel->previewWidget(), &QPrintPreviewWidget::paintRequested);
        // Maps a key to the typed setter, since the table can hold just a QVariant. The key in a
        // row must have an entry here: a missing one gives an empty std::function, and calling
        // that throws.
        const QHash<QString, std::function<void()>> setters {
            { ECPrintView::cutMarksKey, [&] { accessory->setPrintCutMarks(value.toBool()); } },
            { ECPrintView::canvasBorderKey, [&] { accessory->setPrintCanvasBorder(value.toBool()); } },
            { ECPrintView::backgroundObjectsKey, [&] { accessory->setPrintBackgroundObjects(value.toBool()); } },
            { ECPrintView::rasterDPIKey, [&] { accessory->setRasterDPI(value.toDouble()); } },
            { ECPrintView::copiesKey, [&] { accessory->setCopiesPerObjectContainer(value.toInt()); } },
            { ECPrintView::columnsKey, [&] { accessory->setColumnsPerPage(value.toInt()); } },
            { ECPrintView::rowsKey, [&] { accessory->setRowsPerPage(value.toInt()); } },
            { ECPrintView::marginsFactorKey, [&] { accessory->setMarginsFactor(value.toDouble()); } },
            { ECPrintView::identifiersKey,
              [&] { accessory->setObjectContainerIdentifiersToPrint(value.toStringList()); } },
        };
        setters.value(key)();
        QCOMPARE(operation->value(key), value);
        // No events are processed between the setter and this check, so the repaint has to be
        // requested directly and exactly once. A second request would mean double work for one
        // change.
        QCOMPARE(repaints.size(), 1);
        // Setting the same value again is no change.
        setters.value(key)();
        QCOMPARE(repaints.size(), 1);
    }

    // The panel says when an artboard cannot print at the chosen scale, with the size it
    // really gets, and says nothing once it fits again.
    void accessoryTellsWhenAnArtboardIsReduced()
    {
        AppTestEnvironment environment;
        MyDocument document;
        // 236 mm wide: wider than an A4 page in portrait.
        document.document()->primaryObjectsContainer()->setSize(QSizeF(670, 567));
        PrintOperation* operation = document.printOperationWithSettings({}, nullptr);
        auto* accessory = operation->findChild<MyDocumentPrintAccessoryViewController*>();
        QVERIFY(accessory);
        PrintPanel* panel = operation->printPanel();
        QVERIFY(accessory->reductionNote());
        // The entry is found by its stored page size and not by its text, so the test does not
        // depend on the interface language.
        panel->paperSizePopup()->setCurrentIndex(panel->paperSizePopup()->findData(int(QPageSize::A4)));
        panel->orientationPopup()->setCurrentIndex(panel->orientationPopup()->findData(int(QPageLayout::Portrait)));
        panel->scaleField()->setValue(100);
        // Read after paper and orientation are set, because the printable area depends on them and
        // on the printer's own margins. The expected figure is computed from it instead of being
        // written down.
        const QRectF printable = PrintOperation::printableRectInPoints(operation->printer());
        QVERIFY(printable.width() < 670);
        // Width is the limit here: a printable width of 559, for example, gives 559 / 670 = 0.834,
        // so the note has to say 83 %.
        const int percent = qRound(100 * std::min(printable.width() / 670, printable.height() / 567));
        // The panel is not shown in this test, so isVisible() would be false in either case.
        // isHidden() reflects whether the note itself was switched off.
        QVERIFY(!accessory->reductionNote()->isHidden());
        QVERIFY2(accessory->reductionNote()->text().contains(QStringLiteral("%1 %").arg(percent)),
                 qPrintable(accessory->reductionNote()->text()));

        // At half size it fits: nothing to say.
        panel->scaleField()->setValue(50);
        QVERIFY(accessory->reductionNote()->isHidden());
        // Two columns at half size do not.
        accessory->setColumnsPerPage(2);
        QVERIFY(!accessory->reductionNote()->isHidden());
    }

    // Counts the preview's pages while the grid changes: four copies need four pages with one
    // column and two pages with two.
    void previewFollowsTheGrid()
    {
        AppTestEnvironment environment;
        MyDocument document;
        PrintOperation* operation = document.printOperationWithSettings({}, nullptr);
        auto* accessory = operation->findChild<MyDocumentPrintAccessoryViewController*>();
        PrintPanel* panel = operation->printPanel();
        accessory->setCopiesPerObjectContainer(4);
        panel->updatePreview();
        QCOMPARE(panel->previewWidget()->pageCount(), 4);
        // The preview draws at screen-like density whatever the print resolution.
        accessory->setRasterDPI(1200);
        // The stored 1200 dpi is meant for the print run. If the preview used it as well, pages
        // would be drawn with far more pixels than the screen can show.
        QVERIFY(operation->printer()->resolution() <= PrintOperation::previewResolution);
        accessory->columnsField()->setValue(2);
        QCOMPARE(accessory->columnsPerPage(), 2);
        // There is no updatePreview call in between, so the new page count shows that editing the
        // field refreshes the preview by itself.
        QCOMPARE(panel->previewWidget()->pageCount(), 2);
        // The panel's own page options reach the settings too.
        panel->orientationPopup()->setCurrentIndex(panel->orientationPopup()->findData(int(QPageLayout::Landscape)));
        QCOMPARE(operation->value(QStringLiteral("Orientation")), QVariant(int(QPageLayout::Landscape)));
        // The field counts in percent while the setting is a factor, so 50 is stored as 0.5.
        panel->scaleField()->setValue(50);
        QCOMPARE(operation->value(QStringLiteral("Scale")).toDouble(), 0.5);
    }

    // The layout comes from the document's own settings, so the dialog must not offer a page
    // range, a selection or a current page that printing would have to honour. Printing to a file
    // stays available.
    void printDialogHasNoPageRange()
    {
        AppTestEnvironment environment;
        MyDocument document;
        PrintOperation* operation = document.printOperationWithSettings({}, nullptr);
        // The dialog is created without a parent, so the test has to delete it, which the
        // unique_ptr does.
        std::unique_ptr<QPrintDialog> dialog(operation->printPanel()->createPrintDialog(nullptr));
        QCOMPARE(dialog->printer(), operation->printer());
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        // Qt's own dialog keeps its page range choice unless it is taken out.
        dialog->show();
        // The name belongs to a widget inside Qt's own dialog. Another dialog may not have it, so
        // a missing widget is accepted.
        QWidget* range = dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
        QVERIFY(!range || range->isHidden());
        // A choice may sit inside the hidden group without being hidden itself, since isHidden()
        // reports a widget's own state and not its parent's. That is why the group is checked as
        // well.
        for (const char* name : { "printRange", "pagesRadioButton", "printSelection", "printCurrentPage" })
            if (auto* choice = dialog->findChild<QWidget*>(QString::fromLatin1(name)))
                QVERIFY2(!choice->isEnabled() || choice->isHidden() || (range && range->isHidden()), name);
    }

    // Every press on an artboard of the chooser toggles it, the second of a double click too.
    void artboardChooserTogglesOnEveryPress_data()
    {
        // A press toggles, so an odd number ends selected and an even number ends as it began.
        QTest::addColumn<int>("presses"); // in quick pairs, as a double click is delivered
        QTest::addColumn<bool>("selected");
        QTest::newRow("one click") << 1 << true;
        QTest::newRow("double click") << 2 << false;
        QTest::newRow("three quick clicks") << 3 << true;
    }
    void artboardChooserTogglesOnEveryPress()
    {
        QFETCH(int, presses);
        QFETCH(bool, selected);
        AppTestEnvironment environment;
        MyDocument document;
        ECDocument* core = document.document();
        // The second artboard gives the test one that starts unselected; the primary is already
        // chosen when the widget opens.
        core->addObjectsContainer(new ECObjectsContainer, false);
        PrintOperation* operation = document.printOperationWithSettings({}, nullptr);
        auto* accessory = operation->findChild<MyDocumentPrintAccessoryViewController*>();
        QWidget* host = operation->printPanel();
        host->show();
        // Mouse positions come from the laid-out list, so the window has to be on screen before
        // the chooser is opened and clicked.
        QVERIFY(QTest::qWaitForWindowExposed(host));
        accessory->objectContainersButton()->click();
        SelectObjectsContainerWidget* widget = accessory->openObjectContainersWidget();
        QVERIFY(widget);
        QListView* list = qobject_cast<QListView*>(widget->collectionView());
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        const QModelIndex second = list->model()->index(1, 0);
        const QPoint at = list->visualRect(second).center();
        QVERIFY(!list->selectionModel()->isSelected(second));
        // Three presses arrive as press, double click, press. The releases in between keep the
        // list from taking them for one long press or a drag.
        for (int press = 0; press < presses; ++press) {
            // The second press of a pair comes as a double click.
            if (press % 2 == 0) {
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            } else {
                // The event is built by hand because QTest's own double click sends a whole
                // sequence of clicks, which would upset the count of presses.
                QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at),
                                        QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                                        Qt::NoModifier);
                QCoreApplication::sendEvent(list->viewport(), &doubleClick);
            }
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(list->selectionModel()->isSelected(second), selected);
        // The test looks at the selection alone, so the choice is dropped rather than stored.
        widget->cancel();
        host->hide();
    }

    // Opens the chooser twice: first with nothing stored, confirming a choice of both artboards,
    // then with a stored identifier that no longer exists, cancelling it.
    void artboardChooser()
    {
        AppTestEnvironment environment;
        MyDocument document;
        ECDocument* core = document.document();
        auto* second = new ECObjectsContainer;
        second->setSize(QSizeF(80, 60));
        core->addObjectsContainer(second, false);
        PrintOperation* operation = document.printOperationWithSettings({}, nullptr);
        auto* accessory = operation->findChild<MyDocumentPrintAccessoryViewController*>();
        QWidget* host = operation->printPanel();
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));

        // Nothing stored: the primary artboard is preselected.
        accessory->objectContainersButton()->click();
        SelectObjectsContainerWidget* widget = accessory->openObjectContainersWidget();
        QVERIFY(widget);
        QVERIFY(widget->allowsMultiSelection());
        QCOMPARE(widget->objectsContainers().size(), 2);
        QCOMPARE(widget->selectedObjectsContainerIdentifiers(),
                 QStringList { core->primaryObjectsContainer()->uniqueIdentifier() });
        // Select adds to the selection without clearing it, so the preselected primary artboard
        // stays chosen along with the second.
        widget->collectionView()->selectionModel()->select(widget->collectionView()->model()->index(1, 0),
                                                           QItemSelectionModel::Select);
        widget->commit();
        const QStringList both { core->primaryObjectsContainer()->uniqueIdentifier(), second->uniqueIdentifier() };
        // The choice has to reach both the accessory view and the operation's settings, in
        // document order, since the preview and the print run read it from the settings.
        QCOMPARE(accessory->objectContainerIdentifiersToPrint(), both);
        QCOMPARE(operation->value(ECPrintView::identifiersKey).toStringList(), both);
        // The widget goes away through the event loop, so the test waits for it. Opening it again
        // below needs the first one gone to be sure that a new one is examined.
        QTRY_VERIFY(!accessory->openObjectContainersWidget());

        // Identifiers of deleted artboards: the chooser starts from the primary one again.
        accessory->setObjectContainerIdentifiersToPrint({ QStringLiteral("deleted") });
        // Opens the chooser by a direct call, with the button as its argument, instead of through
        // a click.
        accessory->manageObjectContainerIdentifiersToPrint(accessory->objectContainersButton());
        widget = accessory->openObjectContainersWidget();
        QVERIFY(widget);
        QCOMPARE(widget->selectedObjectsContainerIdentifiers(),
                 QStringList { core->primaryObjectsContainer()->uniqueIdentifier() });
        widget->cancel();
        // The primary artboard was merely shown as selected. Cancelling must not write that back,
        // so the stored list keeps its unknown identifier.
        QCOMPARE(accessory->objectContainerIdentifiersToPrint(), QStringList { QStringLiteral("deleted") });
        host->hide();
    }
};

// The widgets need a QApplication, which this macro sets up before running the slots. The moc file
// is included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
