// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/HostileFixtures.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/import/ECImporterRegistry.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPDFObject.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Checks how files are matched to importers and what the importers then do with whole, damaged,
// oversized and non-regular files. Data rows name a kind of content; `contents` turns it into
// bytes and `makePath` into a file, pipe, folder, device link or nothing in a temporary folder.
// The tests pass that path to the shared registry, then import into a fresh document or ask for a
// picture. Results are judged by the error, the warning, the returned objects and what the
// container holds. Who frees the objects depends on whether the importer has already placed them.
const QByteArray svgText
    = "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
      "<rect width='40' height='40' fill='red'/><rect x='50' width='40' height='40' fill='blue'/></svg>";
// The bounding box is 100 by 50 points, and the picture test derives its expected pixel size from
// it.
const QByteArray epsText = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n"
                           "1 0 0 setrgbcolor 0 0 100 50 rectfill showpage\n%%EOF\n";

QByteArray pdfBytes(const QSizeF& points)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The page size has to be set before the painter starts, because that is when the first page
    // is laid out.
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 100, 100), Qt::red);
    // Ending the painter finishes the PDF with its cross-reference table and trailer; bytes taken
    // earlier would be an incomplete file.
    painter.end();
    return bytes;
}

// A single colour is enough, since the tests compare only the size and the kind of object.
QByteArray pngBytes(const QSize& size = QSize(64, 32))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The contents a row names: a kind of file, or what is left of one.
QByteArray contents(const QString& kind)
{
    if (kind == QLatin1String("svg"))
        return svgText;
    if (kind == QLatin1String("pdf"))
        return pdfBytes(QSizeF(200, 100));
    if (kind == QLatin1String("eps"))
        return epsText;
    if (kind == QLatin1String("png"))
        return pngBytes();
    // The first 200 bytes still hold the PNG signature and header, so the file is recognized and
    // its size known, but the pixel data breaks off. The larger image makes sure that 200 bytes
    // are only a part of it.
    if (kind == QLatin1String("half png"))
        return pngBytes(QSize(300, 300)).left(200);
    // Begins like a PDF but lacks the cross-reference table and trailer, which stand at the end.
    if (kind == QLatin1String("half pdf"))
        return pdfBytes(QSizeF(200, 100)).left(300);
    // Only the second rectangle begins with `<rect x=`, so the cut keeps the first one, complete,
    // inside a root element that is never closed.
    if (kind == QLatin1String("svg without end"))
        return svgText.left(svgText.indexOf("<rect x="));
    if (kind == QLatin1String("eps without pages"))
        return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 0\n%%EOF\n";
    // An empty file, as opposed to the kind "missing", which leaves no file at all.
    if (kind == QLatin1String("empty"))
        return {};
    // Any other kind ends up here, not only "text", so a misspelt kind in a row quietly becomes a
    // text file.
    return "no picture here, only words";
}

// Turns a null importer into an empty string, so a row can expect "no importer" with the same
// comparison as any other result.
QString identifierOf(const ECImporter* importer) { return importer ? importer->identifier() : QString(); }

} // namespace

// One temporary folder serves every row of every test, so files of earlier rows are still there
// when later ones run.
class TestImporterRegistry : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // The application-wide registry, not one built for the test, so the checks cover the importers
    // that are really registered.
    ECImporterRegistry& registry = ECImporterRegistry::shared();

    // Gives an empty path when the file cannot be opened. The QFile closes on return, so the bytes
    // are on disk before the caller uses the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(bytes);
        return path;
    }

    // Makes a path of the kind a row names: a file, a pipe, a folder, a device or nothing.
    QString makePath(const QString& name, const QString& kind)
    {
        const QString path = m_folder.filePath(name);
        // Rows reuse names, so whatever stands there goes first: this call removes a file, a pipe
        // or a link (not the link's target), the next one a folder. Writing into a leftover pipe
        // could block, and writing through a leftover link would go to the device.
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (kind == QLatin1String("pipe")) {
            // Opening a pipe that has no writer normally blocks, so an importer that opens it
            // without checking what it is would hang the test. If the pipe cannot be made, the
            // empty path lets the caller notice.
            if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                return {};
        } else if (kind == QLatin1String("folder")) {
            QDir().mkpath(path);
        } else if (kind == QLatin1String("device")) {
            // A link needs no special rights, unlike a device node, and leads to a source that
            // never ends: reading it to the end would not return.
            QFile::link(QStringLiteral("/dev/zero"), path);
        } else if (kind != QLatin1String("missing")) {
            // Every remaining kind becomes a regular file; "missing" alone creates nothing, yet
            // its path is still returned.
            write(name, contents(kind));
        }
        return path;
    }

private slots:
    void extensionChoosesTheImporter_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("importer"); // empty: none reads it
        QTest::newRow("svg") << "svg"
                             << "svg";
        QTest::newRow("SVG in capitals") << "SVG"
                                         << "svg";
        QTest::newRow("with the dot") << ".svg"
                                      << "svg";
        QTest::newRow("pdf") << "pdf"
                             << "pdf";
        QTest::newRow("Pdf mixed case") << "Pdf"
                                        << "pdf";
        QTest::newRow("eps") << "eps"
                             << "eps";
        QTest::newRow("epsf") << "epsf"
                              << "eps";
        QTest::newRow("PostScript") << "ps"
                                    << "eps";
        QTest::newRow("png") << "png"
                             << "bitmap";
        QTest::newRow("PNG in capitals") << "PNG"
                                         << "bitmap";
        QTest::newRow("jpg") << "jpg"
                             << "bitmap";
        QTest::newRow("jpeg") << "jpeg"
                              << "bitmap";
        QTest::newRow("tiff") << "tif"
                              << "bitmap";
        // These formats depend on the installed image plugins, so the expected importer is worked
        // out at run time instead of being fixed.
        QTest::newRow("heic as far as Qt reads it")
            << "heic" << (QImageReader::supportedImageFormats().contains("heic") ? "bitmap" : "");
        QTest::newRow("webp as far as Qt reads it")
            << "webp" << (QImageReader::supportedImageFormats().contains("webp") ? "bitmap" : "");
        QTest::newRow("unknown") << "txt"
                                 << "";
        // The application's own format is opened as a document, so no importer may claim it.
        QTest::newRow("native documents are not placed") << "emblara"
                                                         << "";
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("only the dot") << "."
                                      << "";
    }
    // Looks the extension up directly, then through the path of a file that does not exist. The
    // second lookup is skipped for an empty extension and a lone dot, which would not give the
    // path a usable extension.
    void extensionChoosesTheImporter()
    {
        QFETCH(QString, extension);
        QFETCH(QString, importer);
        QCOMPARE(identifierOf(registry.forExtension(extension)), importer);
        // By path the extension decides before the contents are looked at (there are none).
        if (!extension.isEmpty() && extension != QLatin1String("."))
            QCOMPARE(identifierOf(registry.importerForPath(m_folder.filePath(QStringLiteral("absent.") + extension))),
                     importer);
    }

    // A name that says nothing leaves it to the contents; a name that says something wins.
    void contentsChooseWhenTheNameDoesNot_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("importer");
        QTest::newRow("svg without extension") << "drawing"
                                               << "svg"
                                               << "svg";
        // No importer claims "bin", so the choice falls to the first bytes of the file.
        QTest::newRow("pdf with another extension") << "page.bin"
                                                    << "pdf"
                                                    << "pdf";
        QTest::newRow("eps without extension") << "figure"
                                               << "eps"
                                               << "eps";
        QTest::newRow("png with another extension") << "photo.dat"
                                                    << "png"
                                                    << "bitmap";
        QTest::newRow("text") << "notes.txt"
                              << "text"
                              << "";
        QTest::newRow("empty") << "empty"
                               << "empty"
                               << "";
        // The contents would point to the bitmap importer, but a known extension settles the
        // matter before they are read.
        QTest::newRow("png named svg keeps its name's importer") << "photo.svg"
                                                                 << "png"
                                                                 << "svg";
        // Finding no importer is only half of the check: the lookup must also return, which it
        // would not if it tried to read the pipe or the device.
        QTest::newRow("pipe is not read") << "pipe"
                                          << "pipe"
                                          << "";
        QTest::newRow("folder") << "folder"
                                << "folder"
                                << "";
        QTest::newRow("device") << "zero"
                                << "device"
                                << "";
        QTest::newRow("missing") << "missing"
                                 << "missing"
                                 << "";
    }
    void contentsChooseWhenTheNameDoesNot()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QString, importer);
        const QString path = makePath(fileName, kind);
        // Catches a pipe that could not be made, which would otherwise look like a correct "no
        // importer".
        QVERIFY(!path.isEmpty());
        QCOMPARE(identifierOf(registry.importerForPath(path)), importer);
    }

    // Capabilities travel as an int because the column is one; 0 asks for nothing in particular
    // and so lets every importer in.
    void nameFiltersHoldEachPatternOnce_data()
    {
        QTest::addColumn<int>("required");
        QTest::addColumn<QStringList>("included");
        QTest::addColumn<QStringList>("excluded");
        QTest::newRow("everything placed")
            << 0 << QStringList({ "*.svg", "*.pdf", "*.eps", "*.epsf", "*.ps", "*.png", "*.jpg" }) << QStringList();
        // PDF is left out here although it can be placed: it comes in as an object of its own, not
        // as a picture.
        QTest::newRow("pictures") << int(ECImporter::ReadsPicture) << QStringList({ "*.eps", "*.png", "*.jpg" })
                                  << QStringList({ "*.pdf" });
        QTest::newRow("documents") << int(ECImporter::OpensAsDocument) << QStringList({ "*.svg" })
                                   << QStringList({ "*.pdf", "*.png", "*.eps" });
    }
    // The first filter gathers all patterns under the given title and the others list them by
    // kind. Both sides must hold the same patterns, each once, and each pattern must lead back to
    // an importer with the required capabilities.
    void nameFiltersHoldEachPatternOnce()
    {
        QFETCH(int, required);
        QFETCH(QStringList, included);
        QFETCH(QStringList, excluded);
        const QStringList filters = registry.nameFilters(QStringLiteral("All"), ECImporter::Capabilities(required));
        // At least the combined filter and one for a single kind.
        QVERIFY(filters.size() >= 2);
        // Splits a filter into label and patterns: "Images (*.png *.jpg)" gives "Images" and
        // "*.png *.jpg". A filter with an empty pair of brackets does not match.
        const QRegularExpression form(QStringLiteral("^(.+) \\(([^()]+)\\)$"));
        QStringList first;
        QStringList rest;
        for (qsizetype i = 0; i < filters.size(); ++i) {
            const QRegularExpressionMatch match = form.match(filters.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(filters.at(i)));
            QVERIFY(!match.captured(1).trimmed().isEmpty());
            (i == 0 ? first : rest) << match.captured(2).split(QLatin1Char(' '));
        }
        QVERIFY(filters.first().startsWith(QLatin1String("All (")));
        // A set drops duplicates, so equal sizes mean that no pattern is listed twice.
        QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), first.size());
        QCOMPARE(QSet<QString>(rest.begin(), rest.end()).size(), rest.size());
        std::sort(first.begin(), first.end());
        std::sort(rest.begin(), rest.end());
        // Sorted beforehand, so only the contents count and not the order of the kinds.
        QCOMPARE(first, rest);
        for (const QString& pattern : included)
            QVERIFY2(first.contains(pattern), qPrintable(pattern));
        for (const QString& pattern : excluded)
            QVERIFY2(!first.contains(pattern), qPrintable(pattern));
        // Every pattern leads back to an importer with what was asked for.
        for (const QString& pattern : std::as_const(first)) {
            // Drops the leading "*.", so "*.svg" is looked up as "svg".
            const ECImporter* importer = registry.forExtension(pattern.mid(2));
            QVERIFY2(importer, qPrintable(pattern));
            // All required bits must be present; extra ones do no harm. With 0 required, both
            // sides are 0 and any importer passes.
            QVERIFY((importer->capabilities() & ECImporter::Capabilities(required))
                    == ECImporter::Capabilities(required));
        }
    }

    // The last column tells who adds the objects: the SVG importer puts them into the container
    // itself, the others hand back loose objects for the caller to place.
    void eachKindIsPlaced_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("placed");
        QTest::newRow("svg") << "drawing.svg"
                             << "svg"
                             << "ECRectObject" << true;
        // The capital extension also takes the whole import, not just the lookup, through a name
        // that differs in case.
        QTest::newRow("pdf") << "page.PDF"
                             << "pdf"
                             << "ECPDFObject" << false;
        QTest::newRow("eps") << "figure.eps"
                             << "eps"
                             << "ECImageObject" << false;
        QTest::newRow("png") << "photo.png"
                             << "png"
                             << "ECImageObject" << false;
        QTest::newRow("png without extension") << "photo"
                                               << "png"
                                               << "ECImageObject" << false;
    }
    void eachKindIsPlaced()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QString, className);
        QFETCH(bool, placed);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        const QString path = makePath(fileName, kind);
        const ECImporter* importer = registry.importerForPath(path);
        QVERIFY(importer);
        const ECImportResult result = importer->importFile(path, container);
        QVERIFY2(result.error.isNull(), qPrintable(result.error.localizedDescription()));
        QCOMPARE(result.placed, placed);
        QVERIFY(!result.objects.isEmpty());
        QCOMPARE(result.objects.first()->className(), className);
        // A loose object must not be in the container yet, or a caller that places it would add it
        // twice.
        QCOMPARE(container->objectsCount(), placed ? result.objects.size() : 0);
        // Loose objects belong to the caller and would leak. Placed ones belong to the document,
        // and deleting them here would free them a second time.
        if (!placed)
            qDeleteAll(result.objects);
    }

    // A page is placed at its size in points, its longest side at most 500.
    void pdfPagesKeepTheirSizeWithinBounds_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSizeF>("placed");
        QTest::newRow("small") << QSizeF(200, 100) << QSizeF(200, 100);
        // The longest side, 1000, is halved to 500, and the other side follows to keep the
        // proportions.
        QTest::newRow("wide") << QSizeF(1000, 500) << QSizeF(500, 250);
        // The limit applies to the height as well: 500 / 800 is 0.625, and 400 × 0.625 gives 250.
        QTest::newRow("tall") << QSizeF(400, 800) << QSizeF(250, 500);
    }
    void pdfPagesKeepTheirSizeWithinBounds()
    {
        QFETCH(QSizeF, page);
        QFETCH(QSizeF, placed);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        const QString path = write(QStringLiteral("sized.pdf"), pdfBytes(page));
        const ECImportResult result
            = registry.forExtension(QStringLiteral("pdf"))->importFile(path, document->primaryObjectsContainer());
        QVERIFY(result.error.isNull());
        QCOMPARE(result.objects.size(), 1);
        // The size of the placed page is held in `scale`, in points.
        QCOMPARE(result.objects.first()->scale(), placed);
        qDeleteAll(result.objects);
    }

    // A photo stands as its camera says, for placing and for pictures alike.
    void picturesAreTurnedAsTheirFileSays()
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = m_folder.filePath(QStringLiteral("turned.jpg"));
        QImageWriter writer(path, "jpeg");
        // For JPEG the turn is stored as an orientation mark and the pixels stay 40 by 20. Only a
        // reader that applies the mark gets 20 by 40.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(image));
        QCOMPARE(registry.readPicture(path).size(), QSize(20, 40));
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        const ECImportResult result
            = registry.importerForPath(path)->importFile(path, document->primaryObjectsContainer());
        QCOMPARE(result.objects.size(), 1);
        auto* object = qobject_cast<ECImageObject*>(result.objects.first());
        QVERIFY(object);
        // The importer reads the file on its own call, so it must apply the mark just as
        // `readPicture` does above.
        QCOMPARE(object->imageRef().size(), QSize(20, 40));
        qDeleteAll(result.objects);
    }

    void picturesComeFromPictureKindsOnly_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size"); // empty: no picture
        QTest::newRow("png") << "photo.png"
                             << "png" << QSize(64, 32);
        QTest::newRow("png without extension") << "photo"
                                               << "png" << QSize(64, 32);
        // The bounding box of 100 by 50 points is drawn at two pixels per point.
        QTest::newRow("eps at twice its points") << "figure.eps"
                                                 << "eps" << QSize(200, 100);
        // A whole, readable PDF is still refused: the kind decides here, not the state of the
        // file.
        QTest::newRow("pdf is no picture") << "page.pdf"
                                           << "pdf" << QSize();
        // The name selects the bitmap importer, but the contents cannot be decoded, so the refusal
        // comes from reading and not from the lookup.
        QTest::newRow("text") << "notes.png"
                              << "text" << QSize();
        QTest::newRow("pipe") << "pipe.png"
                              << "pipe" << QSize();
    }
    void picturesComeFromPictureKindsOnly()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        const QString path = makePath(fileName, kind);
        QString reason;
        const QImage picture = registry.readPicture(path, &reason);
        // A default QSize is -1 by -1 and marks "no picture", whereas a null image reports 0 by 0,
        // so the expected value is translated.
        QCOMPARE(picture.size(), size.isValid() ? size : QSize(0, 0));
        // A reason is given exactly when there is no picture; a leftover message beside a good
        // picture would fail too.
        QCOMPARE(reason.isEmpty(), size.isValid());
    }

    // A damaged file, or something that is no file, gives a reason and nothing to place,
    // never a crash or a read without end.
    void damagedFilesAreRefusedWithAReason_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // part of the message
        // An empty expected text is contained in every message, so these rows only require that
        // some reason is given.
        QTest::newRow("svg without its end") << "cut.svg"
                                             << "svg without end"
                                             << "";
        QTest::newRow("text named svg") << "words.svg"
                                        << "text"
                                        << "";
        QTest::newRow("half a pdf") << "cut.pdf"
                                    << "half pdf"
                                    << "";
        QTest::newRow("text named pdf") << "words.pdf"
                                        << "text"
                                        << "";
        // Well formed but with nothing to draw: the bounding box is empty and no page is shown.
        QTest::newRow("eps without pages") << "empty.eps"
                                           << "eps without pages"
                                           << "EPS";
        QTest::newRow("text named eps") << "words.eps"
                                        << "text"
                                        << "EPS";
        // From here on the message has to name the file, so that a user who places several at once
        // can tell which one was refused.
        QTest::newRow("half a png") << "cut.png"
                                    << "half png"
                                    << "cut.png";
        QTest::newRow("text named png") << "words.png"
                                        << "text"
                                        << "words.png";
        QTest::newRow("empty jpg") << "empty.jpg"
                                   << "empty"
                                   << "empty.jpg";
        // A device has no end, so it must be turned away for what it is before anything tries to
        // load it whole.
        QTest::newRow("device named pdf") << "zero.pdf"
                                          << "device"
                                          << "zero.pdf";
        QTest::newRow("device named png") << "zero.png"
                                          << "device"
                                          << "zero.png";
        QTest::newRow("pipe named eps") << "pipe.eps"
                                        << "pipe"
                                        << "pipe.eps";
        QTest::newRow("pipe named pdf") << "pipe.pdf"
                                        << "pipe"
                                        << "pipe.pdf";
        QTest::newRow("folder named png") << "folder.png"
                                          << "folder"
                                          << "folder.png";
        // The extension still finds the importer, so it is the import itself that has to report
        // the missing file.
        QTest::newRow("missing pdf") << "gone.pdf"
                                     << "missing"
                                     << "gone.pdf";
    }
    // Each file has an extension that selects an importer, so the failure must come from the
    // import and not from an unknown kind.
    void damagedFilesAreRefusedWithAReason()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        const QString path = makePath(fileName, kind);
        QVERIFY(!path.isEmpty());
        const ECImporter* importer = registry.importerForPath(path);
        QVERIFY(importer);
        const ECImportResult result = importer->importFile(path, container);
        QVERIFY(!result.error.isNull());
        QVERIFY(!result.error.localizedFailureReason().isEmpty());
        QVERIFY2(result.error.localizedFailureReason().contains(reason),
                 qPrintable(result.error.localizedFailureReason()));
        QVERIFY(result.objects.isEmpty());
        // Checked beside the empty result because an importer that places objects itself might
        // already have added some before it met the damage.
        QCOMPARE(container->objectsCount(), 0);
    }

    // A file read only in part, or not at all, says which file and why: a picture too large
    // (its size and the limit), a cut-off JPEG (placed, with one warning), images an SVG
    // drawing was not allowed to read (how many and why).
    void partlyReadFilesSayWhy_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QString>("message"); // the error, or the warning of what was placed
        QImage noise(240, 160, QImage::Format_RGB32);
        // The busy pattern compresses badly, so the image data makes up nearly all of the JPEG and
        // a cut through the file loses real rows, not just the closing marker.
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 7) % 256));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, "JPEG", 90);
        // 30000 × 30000 is 900 megapixels. The limit in the message is computed from the constant,
        // so changing the limit does not break the row.
        QTest::newRow("png over the pixel limit")
            << "big.png" << HostileFixtures::pngHeaderOnly(30000, 30000) << false
            << QStringLiteral("The picture “big.png” is too large to place: an image of 30000 × 30000 pixels "
                              "is larger than the limit of %1 megapixels.")
                   .arg(ECDocumentLimits::maximumImagePixels / 1000000);
        // The uncut file is the control: it must be placed without a warning, which shows that the
        // next row's warning comes from the cut.
        QTest::newRow("whole jpeg") << "whole.jpg" << jpeg << true << QString();
        // Keeps the first 60 % of the bytes: the header and upper rows can be decoded, so the
        // picture is placed with a warning instead of being refused.
        QTest::newRow("cut-off jpeg")
            << "cut.jpg" << jpeg.left(jpeg.size() * 6 / 10) << true
            << QStringLiteral("The picture “cut.jpg” is damaged: only the part that could be read is shown.");
        // The first two images point outside the drawing's folder, one by a relative path and one
        // by an absolute file address; the third is on the network. That makes 2 and 1 of 3. The
        // rectangle stays, so there is something to place.
        QTest::newRow("svg with images left out")
            << "drawing.svg"
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                          "width='100' height='50'>"
                          "<rect width='40' height='40' fill='red'/>"
                          "<image href='../outside.png' width='10' height='10'/>"
                          "<image href='file:///dev/zero' width='10' height='10'/>"
                          "<image xlink:href='https://example.org/a.png' width='10' height='10'/></svg>")
            << true
            << QStringLiteral("3 images of the drawing were left out: 2 are not files inside the drawing’s own folder, "
                              "the only place pictures "
                              "are read from; 1 is on another computer, and nothing is fetched from the network.");
    }
    // The same column holds the error text for a refused file and the warning for a placed one.
    // The whole sentence is compared, so its counts and file names are covered too.
    void partlyReadFilesSayWhy()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, placed);
        QFETCH(QString, message);
        const QString path = m_folder.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Flushes the bytes to disk before the importer opens the file by its path.
        file.close();
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        const ECImporter* importer = registry.importerForPath(path);
        QVERIFY(importer);
        const ECImportResult result = importer->importFile(path, container);
        QCOMPARE(result.error.isNull(), placed);
        if (!placed) {
            QCOMPARE(result.error.localizedFailureReason(), message);
            QVERIFY(result.objects.isEmpty());
            return;
        }
        QVERIFY(!result.objects.isEmpty());
        QCOMPARE(result.warning, message);
        // Objects that the importer did not place are still the test's to free; the others go with
        // the document.
        if (!result.placed)
            qDeleteAll(result.objects);
    }

    // A file far beyond what a document holds is refused from its size, before it is read.
    void oversizedFilesAreRefusedBeforeReading()
    {
        const QString path = m_folder.filePath(QStringLiteral("huge.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file begins like a genuine PDF, so its size is what sets it apart from a readable
        // one.
        QVERIFY(file.write("%PDF-1.7\n") > 0);
        // Three gibibytes, 3,221,225,472 bytes. The conversion to qint64 has to come before the
        // shift, as the value does not fit a 32-bit int.
        QVERIFY(file.resize(qint64(3) << 30)); // sparse: takes no room on disk
        file.close();
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        const ECImportResult result
            = registry.importerForPath(path)->importFile(path, document->primaryObjectsContainer());
        // The code tells a refusal for size from a parser's complaint about a file that holds
        // little but zeros.
        QCOMPARE(result.error.code(), int(ECImporter::ErrorCodeFileTooLarge));
        QVERIFY(result.error.localizedFailureReason().contains(QLatin1String("huge.pdf")));
        QVERIFY(result.objects.isEmpty());
    }
};

// Creates the application object before the tests run, which Qt's painting of text and pages
// builds on.
QTEST_MAIN(TestImporterRegistry)
#include "tst_importerregistry.moc"
