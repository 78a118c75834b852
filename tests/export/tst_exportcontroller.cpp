// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_exportdocument.h"
#include "helper_exportimages.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECBaseExportControllerJobDelegate.h"
#include "core/export/ECExportController.h"
#include "core/export/writers/ECHEIFWriter.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECDocumentDelegate.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextBoxObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/render/ECCompositor.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QUndoStack>
#include <QtTest>

namespace {

// The first job the document's job container gives for this mode is taken. A null result covers
// two cases, an empty list and an object that is not an ECBaseExportControllerJob, because
// qobject_cast yields null for a foreign class.
ECBaseExportControllerJob* jobForMode(ECDocument* document, int mode)
{
    const QList<QObject*> jobs = document->exportControllerJobContainer()->jobsForMode(mode, true);
    return jobs.isEmpty() ? nullptr : qobject_cast<ECBaseExportControllerJob*>(jobs.first());
}

// What one run reported. A default Error counts as no error, so tests ask `!result.error` for
// success; runJobs puts its own errors here too when the run stalls or calls back on the wrong
// thread.
struct RunResult {
    bool completed = false;
    Error error;
    // Values in the order the progress block received them, so the last entry is the final report
    // of the run.
    QList<double> progress;
};

// Runs the jobs through a controller and waits for the completion on the main thread.
RunResult runJobs(ECDocument* document, int mode, const QList<ECBaseExportControllerJob*>& jobs, bool copy = true)
{
    // Both blocks below write into this object by reference, and the wait further down polls its
    // completed flag.
    RunResult result;
    ECExportController controller(document, mode);
    bool onMainThread = true;
    // The blocks need the main thread's event loop to arrive, which is why the code afterwards
    // waits with qWaitFor, which keeps handling events, and not with a plain sleep.
    controller.executeJobs(
        jobs, copy,
        [&](double progress, int, int, const QString&) {
            // The flag latches: a single call off the main thread turns it false, and later calls
            // on the right thread cannot turn it back.
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
            result.progress << progress;
        },
        [&](const Error& error) {
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
            result.completed = true;
            result.error = error;
        });
    (void)QTest::qWaitFor([&] { return result.completed; }, 60000);
    // The wait gives up after 60 seconds and its return value is dropped, since completed says the
    // same. A run that never called back thus becomes an ordinary error, and callers need only
    // look at result.error.
    if (!result.completed)
        result.error = Error(QStringLiteral("test"), 2, QStringLiteral("the run did not complete"));
    // This check comes last and replaces whatever error is there, so a run that both failed and
    // called back off the main thread is reported as the thread problem, code 1.
    if (!onMainThread)
        result.error = Error(QStringLiteral("test"), 1, QStringLiteral("a block ran off the main thread"));
    return result;
}

// Reads an exported file back with another program's reader, as an image of the first
// artboard or page (transparent where the format keeps transparency).
QImage readBack(int mode, const QString& path, const QString& scratch, QString* error)
{
    // Holds what the tool printed; when a tool fails, this text becomes the error message.
    QByteArray output;
    const QString png = QDir(scratch).filePath(QStringLiteral("readback.png"));
    // The same scratch folder may be used for several reads. Removing the old picture means that a
    // tool which writes nothing leads to a null image at the end, not to the picture of an earlier
    // read.
    QFile::remove(png);
    switch (mode) {
    case 10:
    case 11: {
        // An explicit QImageReader is used because it can say why reading failed, which a QImage
        // loaded straight from the path cannot.
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            *error = reader.errorString();
        return image;
    }
    case 12:
        // Without heif-convert the file is read by the project's own HEIF code, so this mode can
        // be tested without an outside tool. That is also why toolForMode names none for it.
        if (!hasTool(QStringLiteral("heif-convert")))
            return ECHEIFWriter::readImage(path, error);
        if (!runTool(QStringLiteral("heif-convert"), { path, png }, &output))
            *error = QString::fromUtf8(output);
        break;
    case 20:
        // At 72 dots an inch one point of the page becomes one pixel, so a 120 x 80 point page
        // gives a 120 x 80 image. With -singlefile pdftoppm appends ".png" itself, so the last
        // four characters are cut off: "readback.png" is passed as "readback".
        if (!runTool(QStringLiteral("pdftoppm"),
                     { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), path, png.chopped(4) },
                     &output))
            *error = QString::fromUtf8(output);
        break;
    case 21:
        // EPSCrop makes the page as large as the file's bounding box, and 72 dots an inch again
        // give one pixel a point. The png16m device has no alpha channel, so an EPS read this way
        // is opaque everywhere.
        if (!runTool(QStringLiteral("gs"),
                     { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=png16m"),
                       QStringLiteral("-r72"), QStringLiteral("-o"), png, path },
                     &output))
            *error = QString::fromUtf8(output);
        break;
    case 30:
        // At 72 pixels an inch a point of the artboard is a pixel of the image.
        if (!runTool(QStringLiteral("rsvg-convert"),
                     { QStringLiteral("--dpi-x"), QStringLiteral("72"), QStringLiteral("--dpi-y"), QStringLiteral("72"),
                       QStringLiteral("-o"), png, path },
                     &output))
            *error = QString::fromUtf8(output);
        break;
    case 40:
        // The first image of a Photoshop file is the merged composite.
        if (!runTool(QStringLiteral("convert"), { path + QStringLiteral("[0]"), png }, &output))
            *error = QString::fromUtf8(output);
        break;
    case 50: {
        // The folder composed bottom to top in ascending name order.
        const QStringList files = QDir(path).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
        // Stays null until the first layer is loaded, so a folder without PNG files ends in the
        // "no layers" error.
        QImage composed;
        for (const QString& file : files) {
            const QImage layer = QImage(QDir(path).filePath(file)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // The first layer decides the size of the picture. All layers are drawn at the origin,
            // so they line up only if each file covers the whole artboard.
            if (composed.isNull()) {
                composed = QImage(layer.size(), QImage::Format_ARGB32_Premultiplied);
                composed.fill(Qt::transparent);
            }
            QPainter painter(&composed);
            painter.drawImage(0, 0, layer);
        }
        if (composed.isNull())
            *error = QStringLiteral("no layers");
        return composed;
    }
    // A mode without a case falls through to the load below, which finds no file because the old
    // one was removed, and so returns a null image without an error text.
    default:
        break;
    }
    // Loads what the tool wrote. If it wrote nothing the image is null, which callers have to
    // check before using it.
    return QImage(png);
}

// The outside program a test must find before it can read this mode back. An empty string means no
// program is required: readBack opens PNG and JPEG with Qt, composes the layer folder itself and
// has a fallback for HEIF.
QString toolForMode(int mode)
{
    switch (mode) {
    case 12:
        return QString();
    case 20:
        return QStringLiteral("pdftoppm");
    case 21:
        return QStringLiteral("gs");
    case 30:
        return QStringLiteral("rsvg-convert");
    case 40:
        return QStringLiteral("convert");
    default:
        return QString();
    }
}

// Compares a read pixel with the wanted colour. An invalid or fully transparent wanted colour
// means "see-through here": then only the alpha counts and the tolerance is ignored. An alpha of
// 39 passes and 40 fails, whatever the colour underneath.
bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    if (!expected.isValid() || expected.alpha() == 0)
        return actual.alpha() < 40;
    return colorDistance(actual, expected) <= tolerance;
}

// The share of pixels of a vector export, read back by another program, that differ
// visibly from the PNG export of the same artboard (both on the artboard's background).
double shareDifferingFromPNG(ECDocument* document, int mode, const QString& scratch, QString* error)
{
    // Every failure in this function returns 1, the worst share, together with an error text. A
    // caller that only compared the share with its limit would still fail, and one that looks at
    // the text first learns the reason.
    ECBaseExportControllerJob* png = jobForMode(document, 10);
    ECBaseExportControllerJob* vector = jobForMode(document, mode);
    if (!png || !vector) {
        *error = QStringLiteral("no job");
        return 1;
    }
    const QString pngPath = QDir(scratch).filePath(QStringLiteral("reference.png"));
    // Any mode other than 20 gets the EPS name, so the function is meant to be called with 20 or
    // 21 only.
    const QString vectorPath
        = QDir(scratch).filePath(mode == 20 ? QStringLiteral("vector.pdf") : QStringLiteral("vector.eps"));
    // Both jobs get the same background mode and the same artboard; otherwise the comparison would
    // measure different settings and not different formats.
    for (ECBaseExportControllerJob* job : { png, vector }) {
        job->setBackgroundColorMode(1);
        job->setObjectContainerIdentifiersToExport({ document->primaryObjectsContainer()->uniqueIdentifier() });
    }
    png->setUrlToFinallySaveTo(QUrl::fromLocalFile(pngPath));
    vector->setUrlToFinallySaveTo(QUrl::fromLocalFile(vectorPath));
    // Jobs of different formats go through one controller here. Tests that mix formats pass mode
    // 0, while those with a single format pass that job's own mode.
    const RunResult result = runJobs(document, 0, { png, vector });
    if (result.error) {
        *error = result.error.localizedDescription();
        return 1;
    }
    const QImage expected = QImage(pngPath).convertToFormat(QImage::Format_ARGB32);
    const QImage written = readBack(mode, vectorPath, scratch, error).convertToFormat(QImage::Format_ARGB32);
    // The sizes must agree before the loop, which reads both images at the same coordinates. The
    // text is appended, not assigned, so that a reason already given by readBack stays in front of
    // the sizes.
    if (expected.isNull() || written.size() != expected.size()) {
        *error += QStringLiteral(" sizes %1x%2 and %3x%4")
                      .arg(written.width())
                      .arg(written.height())
                      .arg(expected.width())
                      .arg(expected.height());
        return 1;
    }
    // Counts pixels, not amounts: a pixel whose colour is off by more than 24 adds one however far
    // off it is, so faint edge smoothing is ignored and a wrong area weighs by its size.
    qint64 differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += colorDistance(written.pixelColor(x, y), expected.pixelColor(x, y)) > 24 ? 1 : 0;
    // For a 200 x 120 image there are 24000 pixels, so 600 differing ones give 0.025. The
    // multiplication is done in double, which keeps large images from overflowing an int.
    return double(differing) / (double(expected.width()) * expected.height());
}

} // namespace

// Exports documents through the real controller and judges the files by reading them back, mostly
// with other programs. A slot ending in _data fills the table for the test of the same name, which
// then runs once a row. Each test builds its own document and temporary folder, so settings made
// on a job do not reach the next test. Where a needed program is absent the test is skipped, not
// failed.
class TestExportController : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test and cleanupTestCase once after the last, so
    // the temporary path spans the whole class and not a single test.
    void initTestCase() { ECDocument::initTempPath(); }
    void cleanupTestCase() { ECDocument::teardownTempPath(); }

    void everyFormatWritesWhatWasAskedFor_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("backgroundMode");
        QTest::addColumn<bool>("onlyLabelA");
        QTest::addColumn<bool>("secondArtboard");
        // Eight modes, three backgrounds, two label choices and two artboards make 96 rows, each a
        // separate export. Background 0 asks for none, 1 for the artboard's own colour and 2 for
        // the custom colour on the job.
        for (int mode : { 10, 11, 12, 20, 21, 30, 40, 50 }) {
            for (int background : { 0, 1, 2 }) {
                for (bool onlyA : { false, true }) {
                    for (bool second : { false, true }) {
                        QTest::addRow("mode %d background %d %s %s", mode, background, onlyA ? "label A" : "all labels",
                                      second ? "second artboard" : "primary")
                            << mode << background << onlyA << second;
                    }
                }
            }
        }
    }

    // Modes × background modes × labels × artboards: each file opened by another reader shows
    // the chosen artboard, only the enabled labels, and the chosen background.
    void everyFormatWritesWhatWasAskedFor()
    {
        QFETCH(int, mode);
        QFETCH(int, backgroundMode);
        QFETCH(bool, onlyLabelA);
        QFETCH(bool, secondArtboard);
        // The encoder is asked for first because toolForMode gives no program for mode 12, so the
        // check after it would let a build without HEIF support through.
        if (mode == 12 && !ECHEIFWriter::isEncoderAvailable())
            QSKIP("no HEIF encoder");
        const QString tool = toolForMode(mode);
        if (!tool.isEmpty() && !hasTool(tool))
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ExportDocumentPtr document = makeExportDocument();
        ECObjectsContainer* primary = document->primaryObjectsContainer();
        ECObjectsContainer* second = document->objectsContainers().at(1);
        ECBaseExportControllerJob* job = jobForMode(document.get(), mode);
        QVERIFY(job);
        job->setBackgroundColorMode(backgroundMode);
        job->setPlatformCustomBackgroundColor(kCustomBackground);
        // The document has an object that counts as background; hiding it lets the test check
        // below that its spot shows the plain background.
        job->setShowBackgroundObjects(false);
        // Left alone, the job exports all labels. Naming just the first one should make the square
        // of label B vanish from the file.
        if (onlyLabelA)
            job->setEnabledLabelsIdentifiers(QStringList { primary->availableLabels().first()->uniqueIdentifier() });
        // Without this the job is expected to export the primary artboard, which the rows marked
        // "primary" rely on.
        if (secondArtboard)
            job->setObjectContainerIdentifiersToExport({ second->uniqueIdentifier() });
        // A job may have no extension, and then the target is plain "out" without a trailing dot;
        // with the extension "psd" it is "out.psd".
        const QString target = dir.filePath(
            QStringLiteral("out")
            + (job->resultPathExtension().isEmpty() ? QString() : QStringLiteral(".") + job->resultPathExtension()));
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(target));

        const RunResult result = runJobs(document.get(), mode, { job });
        QVERIFY2(!result.error, qPrintable(result.error.localizedDescription()));
        QVERIFY(QFileInfo::exists(target));
        // The list has to be checked first, because last() on an empty list is not allowed.
        QVERIFY(!result.progress.isEmpty());
        QCOMPARE(result.progress.last(), 1.0);

        QString error;
        const QImage image = readBack(mode, target, dir.path(), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        ECObjectsContainer* shown = secondArtboard ? second : primary;
        // No zoom was set, so one point of the artboard must be one pixel of the read image. This
        // also catches an export of the wrong artboard when the two differ in size.
        QCOMPARE(image.size(), shown->size().toSize());

        // Transparency is kept where the format and the reader keep it; JPEG flattens on
        // white, EPS is never transparent, and PDF pages are read on white paper.
        QColor expectedBackground = backgroundMode == 1 ? shown->backgroundColor()
            : backgroundMode == 2                       ? kCustomBackground
                                                        : QColor();
        // Only background mode 0 leaves the colour invalid up to here. For PNG it stays invalid,
        // and near() then demands a see-through pixel; for JPEG and PDF the reader can only show
        // white.
        if (!expectedBackground.isValid() && (mode == 11 || mode == 20))
            expectedBackground = Qt::white;
        // For EPS with no background asked for, the artboard's own colour is expected and not
        // white, which is why this case is separate from the one above.
        if (!expectedBackground.isValid() && mode == 21)
            expectedBackground = shown->backgroundColor();
        // JPEG and HEIF are lossy, so their colours may drift further than those of the other
        // formats, which get 8.
        const int tolerance = mode == 11 || mode == 12 ? 24 : 8;
        const QSizeF size = shown->size();
        // QVERIFY2 returns from the function it stands in, here the lambda. A failed spot marks
        // the test as failed, but the remaining spots are still checked and reported.
        auto check = [&](const QPointF& spot, const QColor& expected, const char* what) {
            const QColor actual = pixelAtPoint(image, spot, size);
            QVERIFY2(near(actual, expected, tolerance),
                     qPrintable(QStringLiteral("%1: %2 instead of %3")
                                    .arg(QLatin1String(what), actual.name(QColor::HexArgb),
                                         expected.isValid() ? expected.name(QColor::HexArgb)
                                                            : QStringLiteral("transparent"))));
        };
        check(kEmptySpot, expectedBackground, "background");
        if (secondArtboard) {
            check(kLabelledSpot, kOrange, "the second artboard's square");
        } else {
            check(kLabelledSpot, kRed, "the square of label A");
            // With label B switched off its square must not merely change: the background has to
            // show through at that spot.
            check(kOtherLabelSpot, onlyLabelA ? expectedBackground : kGreen, "the square of label B");
            check(kBackgroundObjectSpot, expectedBackground, "the hidden background object");
        }
    }

    // The raster files match Emblara's own rendering of the artboard everywhere.
    void rasterOutputMatchesTheCompositor()
    {
        ExportDocumentPtr document = makeExportDocument();
        ECBaseExportControllerJob* job = jobForMode(document.get(), 10);
        // 144 dots an inch are two pixels a point, so the 120 x 80 artboard has to come out as 240
        // x 160.
        job->setProperty("dpi", 144.0);
        job->setBackgroundColorMode(1);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.png"));
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(target));
        const RunResult result = runJobs(document.get(), 10, { job });
        QVERIFY2(!result.error, qPrintable(result.error.localizedDescription()));
        QImageReader reader(target);
        const QImage written = reader.read().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(written.size(), QSize(240, 160));
        // PNG stores whole dots per metre. 144 dpi is about 5669.3, stored as 5669, and 5669 x
        // 0.0254 is 143.99, so the value has to be rounded before it is compared.
        QCOMPARE(qRound(written.dotsPerMeterX() * 0.0254), 144);
        ECCompositor compositor(document->primaryObjectsContainer());
        // The scale 2.0 corresponds to the 144 dpi of the job, and the background passed here to
        // the job's background mode 1. If either is changed on one side only, the images no longer
        // match.
        const QImage expected = compositor
                                    .compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                                        {}, QRectF(), true, kPrimaryBackground, 2.0)
                                    .createCGImageRef()
                                    .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(expected.size(), written.size());
        // The limit is on the average distance: over 38400 pixels the total must stay below 76800.
        // A few differing edge pixels pass, a shift of the whole picture does not.
        qint64 total = 0;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x)
                total += colorDistance(written.pixelColor(x, y), expected.pixelColor(x, y));
        QVERIFY2(total / double(written.width() * written.height()) < 2.0, qPrintable(QString::number(total)));
    }

    // Vector formats keep shapes and text as vectors.
    void vectorOutputStaysVector()
    {
        // These four are needed throughout the test. pdftoppm and gs are looked for later, and
        // without them only their own part is left out.
        for (const char* tool : { "pdfimages", "pdffonts", "pdftotext", "pdfinfo" }) {
            if (!hasTool(QString::fromLatin1(tool)))
                QSKIP(qPrintable(QString::fromLatin1(tool) + QStringLiteral(" is not installed")));
        }
        ExportDocumentPtr document = makeExportDocument();
        QTemporaryDir dir;
        ECBaseExportControllerJob* pdf = jobForMode(document.get(), 20);
        // Two artboards are chosen so that the page count can be checked: each must become a page
        // of its own.
        pdf->setObjectContainerIdentifiersToExport({ document->primaryObjectsContainer()->uniqueIdentifier(),
                                                     document->objectsContainers().at(1)->uniqueIdentifier() });
        // Zoom 2 applies to the PDF job only. Its first page must therefore measure 240 x 160
        // points, while the SVG and EPS from the same run keep 120 x 80.
        pdf->setZoomFactor(2);
        pdf->setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.pdf"))));
        ECBaseExportControllerJob* svg = jobForMode(document.get(), 30);
        svg->setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.svg"))));
        ECBaseExportControllerJob* eps = jobForMode(document.get(), 21);
        eps->setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.eps"))));
        const RunResult result = runJobs(document.get(), 0, { pdf, svg, eps });
        QVERIFY2(!result.error, qPrintable(result.error.localizedDescription()));

        const QString pdfPath = dir.filePath(QStringLiteral("out.pdf"));
        QByteArray output;
        QVERIFY(runTool(QStringLiteral("pdfinfo"), { pdfPath }, &output));
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")).match(QString::fromUtf8(output)).hasMatch(),
                 output.constData());
        QVERIFY2(QRegularExpression(QStringLiteral("Page size:\\s+240 x 160 pts"))
                     .match(QString::fromUtf8(output))
                     .hasMatch(),
                 output.constData());
        // The list has one line for each image in the file, so nothing after the header proves
        // that no shape or text was turned into pixels.
        QVERIFY(runTool(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdfPath }, &output));
        QCOMPARE(output.count('\n'), 2); // the header lines only
        QVERIFY(runTool(QStringLiteral("pdffonts"), { pdfPath }, &output));
        bool fontsEmbedded = true;
        // pdffonts prints a title line and a line of dashes before the fonts. The output ends in a
        // line break, so the split also yields an empty last entry, which the loop passes over.
        const QList<QByteArray> fontLines = output.split('\n').mid(2);
        for (const QByteArray& line : fontLines) {
            if (!line.trimmed().isEmpty())
                fontsEmbedded = fontsEmbedded && line.contains(" yes "); // the "emb" column
        }
        // With no font at all the loop has nothing to reject and fontsEmbedded stays true. This
        // separate check keeps an empty list from passing as "all embedded".
        const bool hasFonts = !fontLines.isEmpty() && !fontLines.first().trimmed().isEmpty();
        QVERIFY(fontsEmbedded);
        QVERIFY(runTool(QStringLiteral("pdftotext"), { pdfPath, QStringLiteral("-") }, &output));
        QVERIFY2(hasFonts, "no font in the PDF");
        QVERIFY2(output.contains("Emblara"), output.constData());
        if (hasTool(QStringLiteral("pdftoppm"))) {
            // The text sits where the compositor draws its outline: the ink of the text line
            // covers the same pixels at four times the page size.
            QVERIFY(runTool(QStringLiteral("pdftoppm"),
                            { QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                              QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), pdfPath,
                              dir.filePath(QStringLiteral("page")) },
                            &output));
            // The page is already at zoom 2 and is drawn at 144 dots an inch, two pixels a point.
            // Together that is four pixels for a point of the artboard, so the compositor below
            // has to render at 4.0 and both images are 480 x 320.
            const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_ARGB32);
            ECCompositor compositor(document->primaryObjectsContainer());
            const QImage expected = compositor
                                        .compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                                            {}, QRectF(), true, kPrimaryBackground, 4.0)
                                        .createCGImageRef()
                                        .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(page.size(), expected.size());
            // The part of the artboard around the text, scaled to pixels: (5, 62) with 70 x 16
            // points becomes (20, 248) with 280 x 64 pixels. Cutting it to the page keeps the
            // pixel reads below inside the image.
            const QRect textArea
                = QRectF(QPointF(5, 62) * 4, QSizeF(70, 16) * 4).toAlignedRect().intersected(page.rect());
            // Finds the smallest rectangle around all dark pixels of the text area by uniting
            // one-pixel rectangles. Uniting with a null rectangle gives the other one, so the
            // first hit starts the bounds and an area without ink returns an empty rectangle.
            auto inkBounds = [&](const QImage& image) {
                QRect bounds;
                for (int y = textArea.top(); y <= textArea.bottom(); ++y)
                    for (int x = textArea.left(); x <= textArea.right(); ++x)
                        if (qGray(image.pixel(x, y)) < 100)
                            bounds |= QRect(x, y, 1, 1);
                return bounds;
            };
            const QRect drawnInk = inkBounds(page);
            const QRect expectedInk = inkBounds(expected);
            // Two empty rectangles would agree perfectly, so the reference picture must have ink
            // before a comparison means anything.
            QVERIFY(!expectedInk.isEmpty());
            // QMargins serves merely as a holder for four numbers, the distance between the two
            // ink rectangles on each side. Two pixels are allowed, which is half a point of the
            // artboard.
            const QMargins difference(
                std::abs(drawnInk.left() - expectedInk.left()), std::abs(drawnInk.top() - expectedInk.top()),
                std::abs(drawnInk.right() - expectedInk.right()), std::abs(drawnInk.bottom() - expectedInk.bottom()));
            QVERIFY2(std::max({ difference.left(), difference.top(), difference.right(), difference.bottom() }) <= 2,
                     qPrintable(QStringLiteral("ink %1,%2 %3x%4, expected %5,%6 %7x%8")
                                    .arg(drawnInk.x())
                                    .arg(drawnInk.y())
                                    .arg(drawnInk.width())
                                    .arg(drawnInk.height())
                                    .arg(expectedInk.x())
                                    .arg(expectedInk.y())
                                    .arg(expectedInk.width())
                                    .arg(expectedInk.height())));
            // Readers differ by half a pixel in where they sample, so edges may disagree;
            // misplaced or resized letters disagree over most of their ink.
            int ink = 0;
            // Matching bounds alone would accept wrong letters of the right extent, so the pixels
            // inside are compared as well. Only near reversals count here, a grey difference above
            // 160.
            int mismatched = 0;
            for (int y = textArea.top(); y <= textArea.bottom(); ++y) {
                for (int x = textArea.left(); x <= textArea.right(); ++x) {
                    ink += qGray(expected.pixel(x, y)) < 100;
                    mismatched
                        += std::abs(qGray(page.pixel(x, y)) - qGray(expected.pixel(x, y))) > 160; // ink against paper
                }
            }
            // The limit grows with the amount of ink: with 1000 dark pixels up to 249 may
            // mismatch. Without ink the limit is 0 and the check fails.
            QVERIFY2(mismatched < ink / 4, qPrintable(QStringLiteral("%1 of %2").arg(mismatched).arg(ink)));
        }

        QFile svgFile(dir.filePath(QStringLiteral("out.svg")));
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svgData = svgFile.readAll();
        // An image element would mean that the writer had fallen back to pixels for some object.
        QVERIFY(!svgData.contains("<image"));
        // The unit is part of the check. The same numbers without "pt" would be read as CSS pixels
        // and give a smaller picture.
        QVERIFY(svgData.contains("width=\"120pt\""));
        QVERIFY(svgData.contains("height=\"80pt\""));

        QFile epsFile(dir.filePath(QStringLiteral("out.eps")));
        QVERIFY(epsFile.open(QIODevice::ReadOnly));
        const QByteArray epsData = epsFile.readAll();
        QVERIFY(epsData.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
        QVERIFY(epsData.contains("%%BoundingBox: 0 0 120 80"));
        // ImageType is a key every PostScript image dictionary carries, so its absence shows that
        // no picture data was embedded that way.
        QVERIFY(!epsData.contains("/ImageType"));
        if (hasTool(QStringLiteral("gs"))) {
            // The drawn area lies inside the stated box (Ghostscript reports it on stderr).
            QProcess gs;
            // Merging the channels lets readAll, which reads standard output, also deliver the box
            // written to standard error.
            gs.setProcessChannelMode(QProcess::MergedChannels);
            gs.start(QStringLiteral("gs"),
                     { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=bbox"),
                       dir.filePath(QStringLiteral("out.eps")) });
            QVERIFY(gs.waitForFinished(60000));
            const QString box = QString::fromUtf8(gs.readAll());
            // The high-resolution line is matched because the plain bounding box holds whole
            // numbers only, too coarse for the 0.1 point limit below.
            const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)"))
                      .match(box);
            QVERIFY2(match.hasMatch(), qPrintable(box));
            // The captures are the lower left and the upper right corner. PostScript counts
            // upwards, so top() holds the lower edge and should be 0, while bottom() holds the
            // upper edge and should be 80.
            const QRectF drawn(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                               QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
            // The background fills exactly the stated box.
            QVERIFY2(qAbs(drawn.left()) < 0.1 && qAbs(drawn.top()) < 0.1 && qAbs(drawn.right() - 120) < 0.1
                         && qAbs(drawn.bottom() - 80) < 0.1,
                     qPrintable(box));
        }
    }

    // PDF and PostScript files are titled with the document's name, never the name of the
    // file the run writes first, and name the application as their creator.
    // A vector file read by another program has the physical size the export sheet shows
    // (the artboard's size in points times the zoom), whatever unit the file states it in.
    void vectorFilesHaveTheSizeTheSheetShows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("zoom");
        // Zoom 2.5 gives 300 x 200 points for the 120 x 80 artboard. A factor other than 1 is
        // needed to notice a writer that ignores the zoom.
        for (double zoom : { 1.0, 2.5 }) {
            QTest::addRow("SVG at %g", zoom) << 30 << zoom;
            QTest::addRow("PDF at %g", zoom) << 20 << zoom;
        }
    }
    void vectorFilesHaveTheSizeTheSheetShows()
    {
        QFETCH(int, mode);
        QFETCH(double, zoom);
        // pdfinfo measures both formats, but rsvg-convert is used only for the SVG rows, so its
        // absence does not skip the PDF rows.
        if (!hasTool(QStringLiteral("pdfinfo")) || (mode == 30 && !hasTool(QStringLiteral("rsvg-convert"))))
            QSKIP("rsvg-convert or pdfinfo is not installed (scripts/deps)");
        ExportDocumentPtr document = makeExportDocument();
        QTemporaryDir dir;
        ECBaseExportControllerJob* job = jobForMode(document.get(), mode);
        QVERIFY(job);
        job->setZoomFactor(zoom);
        const QString target = dir.filePath(QStringLiteral("out.") + job->resultPathExtension());
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(target));
        const RunResult result = runJobs(document.get(), mode, { job });
        QVERIFY2(!result.error, qPrintable(result.error.localizedDescription()));

        QString pdfPath = target;
        QByteArray output;
        // pdfinfo cannot measure an SVG, so that file is first turned into a PDF by a program that
        // applies the SVG's own units. A PDF target is measured directly.
        if (mode == 30) {
            pdfPath = dir.filePath(QStringLiteral("converted.pdf"));
            QVERIFY2(runTool(QStringLiteral("rsvg-convert"),
                             { QStringLiteral("-f"), QStringLiteral("pdf"), QStringLiteral("-o"), pdfPath, target },
                             &output),
                     output.constData());
        }
        QVERIFY(runTool(QStringLiteral("pdfinfo"), { pdfPath }, &output));
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                  .match(QString::fromUtf8(output));
        QVERIFY2(match.hasMatch(), output.constData());
        const QSizeF expected = document->primaryObjectsContainer()->size() * zoom;
        // Half a point is allowed each way, enough for rounding in the files and the tools but far
        // less than a mistaken unit would cause.
        QVERIFY2(qAbs(match.captured(1).toDouble() - expected.width()) < 0.5
                     && qAbs(match.captured(2).toDouble() - expected.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2 pt, the sheet shows %3 x %4 pt")
                                .arg(match.captured(1), match.captured(2))
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    void vectorFilesCarryTheDocumentsName_data()
    {
        QTest::addColumn<QString>("documentName");
        QTest::addColumn<QString>("title");
        // The three rows are no delegate at all, a delegate with a real name, and a delegate whose
        // name is only spaces. The first and the last must both end in "Untitled".
        QTest::newRow("untitled") << QString() << QStringLiteral("Untitled");
        QTest::newRow("named") << QStringLiteral("Harbor Bakery") << QStringLiteral("Harbor Bakery");
        QTest::newRow("blank name") << QStringLiteral("  ") << QStringLiteral("Untitled");
    }

    void vectorFilesCarryTheDocumentsName()
    {
        QFETCH(QString, documentName);
        QFETCH(QString, title);
        if (!hasTool(QStringLiteral("pdfinfo")))
            QSKIP("pdfinfo is not installed");
        // Stands in for whatever names a document in the running application. It is declared
        // before the document and so outlives it, which matters because the document is handed its
        // address.
        struct Namer : ECDocumentDelegate {
            QString name;
            QString displayNameForDocument(const ECDocument*) const override { return name; }
        } namer;
        namer.name = documentName;
        ExportDocumentPtr document = makeExportDocument();
        // The test is for a null name, not an empty one: a null name means that no delegate is
        // added, so the document has nobody to ask. The blank name is not null and does go through
        // the delegate.
        if (!documentName.isNull())
            document->addDelegate(&namer);
        QTemporaryDir dir;
        ECBaseExportControllerJob* pdf = jobForMode(document.get(), 20);
        pdf->setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.pdf"))));
        ECBaseExportControllerJob* eps = jobForMode(document.get(), 21);
        eps->setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.eps"))));
        // PDF and EPS are written in a single run, so the same document name has to reach both
        // writers.
        const RunResult result = runJobs(document.get(), 0, { pdf, eps });
        // Done before the checks, since a failing QVERIFY2 leaves the test at once. In the
        // "untitled" row it is called although nothing was added.
        document->removeDelegate(&namer);
        QVERIFY2(!result.error, qPrintable(result.error.localizedDescription()));

        QByteArray output;
        QVERIFY(runTool(QStringLiteral("pdfinfo"), { dir.filePath(QStringLiteral("out.pdf")) }, &output));
        const QString info = QString::fromUtf8(output);
        // The multiline option lets ^ and $ match at each line of the output, so the title has to
        // fill its line completely. Escaping the name keeps characters with a meaning in patterns
        // literal.
        QVERIFY2(QRegularExpression(QStringLiteral("^Title:\\s+%1$").arg(QRegularExpression::escape(title)),
                                    QRegularExpression::MultilineOption)
                     .match(info)
                     .hasMatch(),
                 qPrintable(info));
        QVERIFY2(QRegularExpression(QStringLiteral("^Creator:\\s+Emblara$"), QRegularExpression::MultilineOption)
                     .match(info)
                     .hasMatch(),
                 qPrintable(info));

        QFile epsFile(dir.filePath(QStringLiteral("out.eps")));
        QVERIFY(epsFile.open(QIODevice::ReadOnly));
        const QByteArray epsData = epsFile.readAll();
        // Only the header up to %%EndComments is examined, so a similar line deeper in the file
        // cannot satisfy the checks.
        const QByteArray comments = epsData.left(epsData.indexOf("%%EndComments"));
        // Splitting into lines asks for an exact line; a plain search would also accept a longer
        // title that starts with the right one.
        QVERIFY2(comments.split('\n').contains("%%Title: " + title.toUtf8()), comments.constData());
        // Together with the check above this rules out a second title line beside the right one.
        QCOMPARE(comments.count("%%Title:"), 1);
        QVERIFY2(comments.split('\n').contains("%%Creator: Emblara"), comments.constData());
        QCOMPARE(comments.count("%%Creator:"), 1);
        if (hasTool(QStringLiteral("gs"))) {
            // Still a file a PostScript reader takes.
            QVERIFY(runTool(QStringLiteral("gs"),
                            { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                              QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=nullpage"),
                              dir.filePath(QStringLiteral("out.eps")) },
                            &output));
        }
    }

    // A fill that fades to transparent keeps its fade in PDF and PostScript, blended as on
    // the canvas: no solid band (PDF) and no pale tint (EPS) over a dark artboard.
    void fadeToTransparentSurvivesVectorExport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QColor>("clearEnd"); // the colour of the transparent stop
        // A fully transparent stop should look the same whatever colour it carries. White and
        // black are both tried, because a writer that drops the alpha would show each of them as a
        // different solid band.
        QTest::newRow("pdf, clear white") << 20 << QColor(255, 255, 255, 0);
        QTest::newRow("pdf, clear black") << 20 << QColor(0, 0, 0, 0);
        QTest::newRow("eps, clear white") << 21 << QColor(255, 255, 255, 0);
        // An alpha of 128 leaves the end about half covering, so the artboard's colour has to be
        // mixed in and cannot just replace the fill.
        QTest::newRow("eps, half clear") << 21 << QColor(255, 255, 255, 128);
    }

    void fadeToTransparentSurvivesVectorExport()
    {
        QFETCH(int, mode);
        QFETCH(QColor, clearEnd);
        const QString tool = toolForMode(mode);
        if (!hasTool(tool))
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        ExportDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(200, 120));
        // The artboard is dark on purpose: a fade wrongly blended towards white would hardly show
        // on a light one.
        container->setBackgroundColor(QColor(30, 30, 60));
        ECBaseObject* ray = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        ray->setFrame(QRectF(10, 10, 180, 100));
        auto* fill = new ECFillWithGradientFilter();
        // The steps already in the gradient are removed, so the two added here are the only ones
        // and the fade runs over the full length.
        fill->gradient()->removeAllGradientSteps();
        fill->gradient()->addGradientStep(0.0, QColor(250, 140, 20));
        fill->gradient()->addGradientStep(1.0, clearEnd);
        ray->addFilter(fill);
        container->addObject(ray);
        document->undoManager()->clear();
        QTemporaryDir dir;
        QString error;
        const double share = shareDifferingFromPNG(document.get(), mode, dir.path(), &error);
        // The error is looked at before the share, because a failed export also returns a share of
        // 1 and the message below would hide the reason.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // On this 200 x 120 artboard the limit of 3 percent means fewer than 720 of the 24000
        // pixels may differ visibly.
        QVERIFY2(share < 0.03, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100, 0, 'f', 1)));
    }

    // Each shipped sample looks the same in PDF and EPS as in PNG.
    void samplesLookAlikeInEveryVectorFormat_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("mode");
        // The samples are looked up relative to the test program and not the working directory, so
        // the test can be started from anywhere as long as the folders keep this layout.
        const QDir samples(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/emblara/SamplesEmblara"));
        for (const QString& name : samples.entryList({ QStringLiteral("*.emblara") }, QDir::Files, QDir::Name)) {
            QTest::addRow("%s pdf", qPrintable(name)) << samples.filePath(name) << 20;
            QTest::addRow("%s eps", qPrintable(name)) << samples.filePath(name) << 21;
        }
    }

    void samplesLookAlikeInEveryVectorFormat()
    {
        QFETCH(QString, sample);
        QFETCH(int, mode);
        const QString tool = toolForMode(mode);
        if (!hasTool(tool))
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        QFile file(sample);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The document is built from the bytes of the file alone, and the check that follows stops
        // the test if no document comes back.
        ExportDocumentPtr document(ECDocument::unarchiveDocumentWithData(file.readAll()));
        QVERIFY(document);
        QTemporaryDir dir;
        QString error;
        const double share = shareDifferingFromPNG(document.get(), mode, dir.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Printed for passing samples too, so a share creeping towards the limit can be seen in
        // the log before it fails.
        qInfo("%s: %.2f %% of the pixels differ", qPrintable(QFileInfo(sample).completeBaseName()), share * 100);
        QVERIFY2(share < 0.03, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100, 0, 'f', 1)));
    }

    // The Photoshop file names its layers after the objects, bottom first, over a background.
    // Every kind of text keeps its words and font in a PDF and sits where the compositor
    // draws it: solid and gradient fills, no fill at all, a wrapping text box, turned letters.
    void pdfTextStaysTextForEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("solid fill") << QStringLiteral("solid");
        QTest::newRow("gradient fill") << QStringLiteral("gradient");
        QTest::newRow("no fill") << QStringLiteral("plain");
        QTest::newRow("text box") << QStringLiteral("box");
        QTest::newRow("turned letters") << QStringLiteral("turned");
    }

    void pdfTextStaysTextForEveryKind()
    {
        QFETCH(QString, kind);
        for (const char* tool : { "pdffonts", "pdftotext", "pdftoppm" }) {
            if (!hasTool(QString::fromLatin1(tool)))
                QSKIP(qPrintable(QString::fromLatin1(tool) + QStringLiteral(" is not installed")));
        }
        ExportDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(200, 100));
        container->setBackgroundColor(Qt::white);
        // The text box is handled through the ECTextObject pointer, so all five kinds share the
        // setup below and differ only where kind is tested.
        ECTextObject* text = kind == QLatin1String("box") ? new ECTextBoxObject() : new ECTextObject();
        text->textContainer()->setFontFamily(QStringLiteral("DejaVu Sans"));
        text->textContainer()->setFontSize(20);
        text->textContainer()->setText(kind == QLatin1String("box") ? QStringLiteral("Wrapped words here")
                                                                    : QStringLiteral("Logo"));
        // "plain" matches neither branch and therefore gets no fill filter, which is the case its
        // row is there for.
        if (kind == QLatin1String("solid") || kind == QLatin1String("box") || kind == QLatin1String("turned")) {
            auto* ink = new ECFillWithColorFilter();
            ink->setColor(QColor(20, 20, 60));
            text->addFilter(ink);
        } else if (kind == QLatin1String("gradient")) {
            auto* fill = new ECFillWithGradientFilter();
            fill->gradient()->removeAllGradientSteps();
            fill->gradient()->addGradientStep(0.0, Qt::black);
            fill->gradient()->addGradientStep(1.0, QColor(0, 0, 90));
            text->addFilter(fill);
        }
        container->addObject(text);
        // The box is only 90 points wide, too narrow for its three words at size 20, so the text
        // has to break into lines. The other kinds get room for a single word.
        text->setFrame(kind == QLatin1String("box") ? QRectF(10, 10, 90, 80) : QRectF(30, 25, 120, 50));
        if (kind == QLatin1String("turned"))
            text->setRotation(20);
        document->undoManager()->clear();

        ECBaseExportControllerJob* pdf = jobForMode(document.get(), 20);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.pdf"));
        pdf->setUrlToFinallySaveTo(QUrl::fromLocalFile(path));
        const RunResult result = runJobs(document.get(), 20, { pdf });
        QVERIFY2(!result.error, qPrintable(result.error.localizedDescription()));
        QByteArray output;
        QVERIFY(runTool(QStringLiteral("pdffonts"), { path }, &output));
        const QList<QByteArray> fonts = output.split('\n').mid(2);
        // Checked on its own because the loop below accepts blank lines and would pass a PDF
        // without any font.
        QVERIFY2(!fonts.isEmpty() && !fonts.first().trimmed().isEmpty(), output.constData());
        for (const QByteArray& line : fonts)
            QVERIFY2(line.trimmed().isEmpty() || line.contains(" yes "), output.constData());
        QVERIFY(runTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") }, &output));
        // Readers may break turned letters into lines of their own; the letters all come back.
        const QString letters = QString::fromUtf8(output).remove(QRegularExpression(QStringLiteral("\\s")));
        // All white space was removed from the output, hence the expected words run together. Line
        // breaks a reader puts between wrapped words or turned letters then do not matter.
        QVERIFY2(letters.contains(kind == QLatin1String("box") ? QStringLiteral("Wrappedwordshere")
                                                               : QStringLiteral("Logo")),
                 output.constData());

        // Placement: the ink of the page covers the ink of the compositor's picture (the
        // unfilled kind draws in mid grey).
        QVERIFY(runTool(QStringLiteral("pdftoppm"),
                        { QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page")) },
                        &output));
        // 144 dots an inch at the default zoom are two pixels a point, so the 200 x 100 artboard
        // gives 400 x 200. The scale 2.0 for the compositor has to follow any change of this
        // resolution.
        const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_ARGB32);
        ECCompositor compositor(container);
        const QImage expected
            = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, Qt::white, 2.0)
                  .createCGImageRef()
                  .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(page.size(), expected.size());
        int ink = 0;
        int mismatched = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                // The limit for ink is 192 here, so the mid grey of the unfilled kind counts as
                // ink too; a darker limit would find none in that row.
                ink += qGray(expected.pixel(x, y)) < 192;
                mismatched += std::abs(qGray(page.pixel(x, y)) - qGray(expected.pixel(x, y))) > 96;
            }
        }
        // Guards the next check: a reference picture with hardly any text would make the count of
        // mismatches meaningless.
        QVERIFY(ink > 100);
        // A quarter of the ink may mismatch, which leaves room for differences along the letter
        // edges. Text drawn in another place misses on its old pixels and adds new ones, and goes
        // far over it.
        QVERIFY2(mismatched < ink / 4, qPrintable(QStringLiteral("%1 of %2").arg(mismatched).arg(ink)));
    }

    void photoshopLayersAreNamedAfterTheObjects()
    {
        if (!hasTool(QStringLiteral("identify")))
            QSKIP("identify is not installed");
        ExportDocumentPtr document = makeExportDocument();
        ECBaseExportControllerJob* psd = jobForMode(document.get(), 40);
        // The background has to be switched on in both jobs, since each result is expected to
        // start with a layer for it.
        psd->setBackgroundColorMode(1);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.psd"));
        psd->setUrlToFinallySaveTo(QUrl::fromLocalFile(target));
        ECBaseExportControllerJob* layers = jobForMode(document.get(), 50);
        const QString folder = dir.filePath(QStringLiteral("layers"));
        layers->setBackgroundColorMode(1);
        layers->setUrlToFinallySaveTo(QUrl::fromLocalFile(folder));
        const RunResult result = runJobs(document.get(), 0, { psd, layers });
        QVERIFY2(!result.error, qPrintable(result.error.localizedDescription()));
        QByteArray output;
        // identify prints the label of each image in the file, followed by a bar, so the layers
        // come out as one string in file order. The merged picture comes first in such a file,
        // which is why the check looks for the names within the output and not at its start.
        QVERIFY(runTool(QStringLiteral("identify"), { QStringLiteral("-format"), QStringLiteral("%[label]|"), target },
                        &output));
        QVERIFY2(output.contains("Background|Red|Green|Blue|"), output.constData());
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        // Sorted by name the files run from bottom to top, the same order readBack relies on when
        // it composes a folder: the background at 0, Red at 1 and Blue at 3.
        QCOMPARE(files.size(), 5);
        QVERIFY(files.first().contains(QStringLiteral("Background")));
        QVERIFY(files.at(1).contains(QStringLiteral("Red")));
        QVERIFY(files.at(3).contains(QStringLiteral("Blue")));
    }

    void emptyRunsAndFailures()
    {
        ExportDocumentPtr document = makeExportDocument();
        RunResult empty = runJobs(document.get(), 0, {});
        // runJobs reports a missing completion as an error, so this also proves that a run without
        // jobs still calls its completion block.
        QVERIFY(!empty.error);

        // A location that cannot be written fails with a reason and leaves the old file.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("keep.png"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        // Taking the write permission from the folder, not from the file, is what keeps a new file
        // from being put in place of the old one.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Some users, such as root, can write despite the permissions. The first failure case
        // cannot be produced for them and is passed over.
        const bool canWriteAnyway = QFileInfo(dir.path()).isWritable();
        ECBaseExportControllerJob* png = jobForMode(document.get(), 10);
        png->setUrlToFinallySaveTo(QUrl::fromLocalFile(target));
        if (!canWriteAnyway) {
            const RunResult result = runJobs(document.get(), 10, { png });
            QCOMPARE(result.error.domain(), QStringLiteral("Export"));
            QCOMPARE(result.error.code(), 100);
            QVERIFY(!result.error.localizedFailureReason().isEmpty());
            QFile again(target);
            QVERIFY(again.open(QIODevice::ReadOnly));
            // The old content must be intact, so a failed export may neither delete nor empty the
            // file it was going to replace.
            QCOMPARE(again.readAll(), QByteArray("old"));
        }
        // Write permission is given back because the next case creates a file in this folder, and
        // QTemporaryDir has to be able to delete the contents at the end.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // A location inside a file fails the same way, even for a user who may write anywhere.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // "blocker" is a file, so nothing can be created beneath it. This depends on no permission
        // and fails for every user.
        png->setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("blocker/out.png"))));
        const RunResult blocked = runJobs(document.get(), 10, { png });
        QCOMPARE(blocked.error.domain(), QStringLiteral("Export"));
        QCOMPARE(blocked.error.code(), 100);
        // The reason must name the path that stood in the way, not just state that writing failed.
        QVERIFY(blocked.error.localizedFailureReason().contains(QStringLiteral("blocker")));

        // A job without a location cannot be moved into place.
        png->setUrlToFinallySaveTo(QUrl());
        // The same code 100 is expected as for a place that cannot be written, so callers can
        // treat both as a failed save.
        const RunResult missing = runJobs(document.get(), 10, { png });
        QCOMPARE(missing.error.code(), 100);

        // Without copying, the result stays in the temporary location with its size.
        const RunResult kept = runJobs(document.get(), 10, { png }, false);
        // The job still has the empty location that made the previous run fail. Passing false for
        // copy must therefore leave out the move into place altogether.
        QVERIFY(!kept.error);
        // Checked apart from the next line, since an empty or missing temporary file would have
        // size 0 on both sides and compare as equal.
        QVERIFY(png->byteSizeOfTemporaryResult() > 0);
        QCOMPARE(png->byteSizeOfTemporaryResult(),
                 QFileInfo(png->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile()).size());
    }

    // Torn down or superseded runs call nothing back; jobs hear when a run finishes.
    // A run torn down in the middle of a huge supersampled render stops rendering soon, not
    // after the whole image, and leaves no file.
    void teardownInterruptsARunningRender_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("PNG") << 10;
        QTest::newRow("Photoshop") << 40;
    }

    void teardownInterruptsARunningRender()
    {
        QFETCH(int, mode);
        ExportDocumentPtr document = makeExportDocument();
        ECBaseExportControllerJob* job = jobForMode(document.get(), mode);
        // The largest size with eight samples a side: rendered whole this takes many minutes.
        job->setZoomFactor(100);
        // setProperty returns false for a property the class does not declare, so the check
        // notices a renamed one. Otherwise the render would be quick and the test would prove
        // nothing. At zoom 100 the artboard is 12000 x 8000 pixels, and eight samples a side make
        // it 96000 x 64000.
        QVERIFY(job->setProperty(mode == 10 ? "antiAliasingFactor" : "additionalContentScaleFactor", 8.0));
        QTemporaryDir dir;
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("huge"))));
        // Set by the first progress report, which shows that the run is under way; completed must
        // stay false to the end.
        bool started = false;
        bool completed = false;
        {
            ECExportController controller(document.get(), mode);
            controller.executeJobs(
                { job }, true, [&](double, int, int, const QString&) { started = true; },
                [&](const Error&) { completed = true; });
            // Tearing down before the work has begun would only test a cancelled start, so the
            // test first waits for a progress report.
            QTRY_VERIFY_WITH_TIMEOUT(started, 30000);
            controller.teardown();
        }
        // Waits for the global thread pool to become idle. If the render ignored the teardown it
        // would still occupy a thread after 60 seconds and the wait would return false.
        QVERIFY2(QThreadPool::globalInstance()->waitForDone(60000), "the render went on after the teardown");
        // A completion already queued for the main thread is delivered here, so it would be
        // noticed by the next check and not arrive unseen later.
        QCoreApplication::processEvents();
        QVERIFY(!completed);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("huge"))));
        const QString temporary = job->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile();
        // Looks beside the job's temporary result for entries named run-*, so partial work left by
        // the interrupted run is found as well as a finished file.
        const QStringList leftovers = QFileInfo(temporary).absoluteDir().entryList({ QStringLiteral("run-*") });
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
    }

    void teardownAndSupersededRunsStaySilent()
    {
        ExportDocumentPtr document = makeExportDocument();
        ECBaseExportControllerJob* png = jobForMode(document.get(), 10);
        png->setZoomFactor(40); // big enough to still be running
        // Counts how often the job is told that a run has finished; stopped and replaced runs must
        // not add to it.
        struct Finished : ECBaseExportControllerJobDelegate {
            int count = 0;
            void exportControllerHasFinishedExecution(ECExportController*) override { ++count; }
        } delegate;
        png->addDelegate(&delegate);
        int calls = 0;
        {
            ECExportController controller(document.get(), 10);
            // No progress block is passed, and the completion block only counts, so any call at
            // all from this run shows up in calls.
            controller.executeJobs({ png }, false, {}, [&](const Error&) { ++calls; });
            // Confirms that the run is still going when teardown comes. A run that had already
            // ended would make the silence afterwards mean nothing.
            QVERIFY(controller.isExecutingJobs());
            controller.teardown();
            QVERIFY(!controller.isExecutingJobs());
        }
        ECExportController controller(document.get(), 10);
        bool second = false;
        // This run is not torn down; the next executeJobs on the same controller has to replace
        // it, and its block must stay as silent as that of the first run.
        controller.executeJobs({ png }, false, {}, [&](const Error&) { ++calls; });
        // Back to a small picture, so that the run which is allowed to finish does so well within
        // the time limit.
        png->setZoomFactor(1);
        // The flag is set only on success. A replacing run that fails leaves it false and shows up
        // as a timeout below.
        controller.executeJobs({ png }, false, {}, [&](const Error& error) { second = !error; });
        QTRY_VERIFY_WITH_TIMEOUT(second, 60000);
        // Allows a late call from one of the abandoned runs a moment to arrive; without the pause
        // the zero below could be read too early.
        QTest::qWait(200);
        QCOMPARE(calls, 0);
        // Three runs were started with this job, but only the last one finished, so the delegate
        // hears exactly once.
        QCOMPARE(delegate.count, 1);
        QVERIFY(!controller.isExecutingJobs());
        // The delegate is a local declared after the document and is destroyed before it, so the
        // job must let go of its address first.
        png->removeDelegate(&delegate);
    }
};

// Supplies main with an application object, whose event loop and main thread runJobs depends on.
// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestExportController)
#include "tst_exportcontroller.moc"
