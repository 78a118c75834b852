// SPDX-License-Identifier: GPL-3.0-or-later
// Layered exports store each object's layer at the pixels it covers: a Photoshop layer's
// rectangle is its object's drawing bounds, and its pixels are those the canvas-sized PNG
// layer of the same object has at that place.
#include "helper_exportdocument.h"
#include "helper_exportimages.h"
#include "helper_psdreader.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/export/ECExportRendering.h"
#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRepresentation.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Gives null both when the document has no job for the mode and when the first one is of another
// type, so the test checks the result before using it.
ECBaseExportControllerJob* jobForMode(ECDocument* document, int mode)
{
    const QList<QObject*> jobs = document->exportControllerJobContainer()->jobsForMode(mode, true);
    return jobs.isEmpty() ? nullptr : qobject_cast<ECBaseExportControllerJob*>(jobs.first());
}

// Returns an empty string on success and the reason otherwise. The controller is a local that the
// asynchronous run depends on, so the function waits here for the callback instead of returning
// once the jobs have started.
QString runJobs(ECDocument* document, const QList<ECBaseExportControllerJob*>& jobs)
{
    ECExportController controller(document, 0);
    bool completed = false;
    Error failure;
    controller.executeJobs(jobs, true, {}, [&](const Error& error) {
        completed = true;
        failure = error;
    });
    // qWaitFor keeps processing events while it polls, which lets the completion callback arrive.
    // After 60 seconds a run that hangs becomes an ordinary test failure.
    if (!QTest::qWaitFor([&] { return completed; }, 60000))
        return QStringLiteral("the run did not complete");
    return failure ? failure.localizedDescription() : QString();
}

// The drawing bounds of an object in pixels of an export at zoom, rounded outward.
QRect expectedRect(ECObjectsContainer* container, ECBaseObject* object, double zoom)
{
    // The bounds come from a compositor set up just for this, so the expectation does not lean on
    // the exported files.
    ECCompositor compositor(container, nullptr, 2);
    compositor.rebuildAndRenderObjectRepresentationsSynchronously();
    const ECObjectRepresentation* representation = compositor.findObjectRepresentationForObject(object);
    // An object without a representation gives empty bounds, which end up as an empty rectangle.
    // The bounds are copied out here because the compositor is torn down on the next line.
    const QRectF bounds = representation ? representation->drawingBounds() : QRectF();
    compositor.teardown();
    const QRect canvas(QPoint(), (container->size() * zoom).toSize());
    // QRect's two-point constructor counts the bottom-right pixel as inside, hence the 1 taken
    // off. Bounds from 10.3 to 20.2 at zoom 2 become 20.6 to 40.4, so pixels 20 to 40, a width of
    // 21. The scaled values must fit an int, which is why the test does not pass its most distant
    // objects here.
    return QRect(QPoint(int(std::floor(bounds.left() * zoom)), int(std::floor(bounds.top() * zoom))),
                 QPoint(int(std::ceil(bounds.right() * zoom)) - 1, int(std::ceil(bounds.bottom() * zoom)) - 1))
        .intersected(canvas);
}

} // namespace

// One data-driven test exports the same document as a Photoshop file and as a folder of PNG
// layers, then checks three things against each other: the stored rectangles, the pixels of both
// exports, and a fresh rendering of each object over the whole canvas.
class TestCroppedLayers : public QObject {
    Q_OBJECT
private slots:
    // The temporary path has to exist before the first document is made and to stay until the last
    // test is done; QtTest runs these two slots first and last.
    void initTestCase() { ECDocument::initTempPath(); }
    void cleanupTestCase() { ECDocument::teardownTempPath(); }

    void layersCoverTheirObjectsDrawingBounds_data()
    {
        QTest::addColumn<double>("zoom");
        // Mode 0 expects no background layer; mode 1 expects one extra layer, placed first and
        // covering the canvas.
        QTest::addColumn<int>("backgroundMode");
        QTest::addColumn<double>("contentScale");
        QTest::newRow("zoom 1, transparent") << 1.0 << 0 << 1.0;
        QTest::newRow("zoom 2.5, background") << 2.5 << 1 << 1.0;
        // Fractional zooms put object edges between pixels, which exercises the outward rounding
        // both when enlarging and when shrinking.
        QTest::newRow("zoom 0.3, background") << 0.3 << 1 << 1.0;
        QTest::newRow("zoom 1.7, supersampled") << 1.7 << 0 << 3.0;
    }

    void layersCoverTheirObjectsDrawingBounds()
    {
        QFETCH(double, zoom);
        QFETCH(int, backgroundMode);
        QFETCH(double, contentScale);
        ExportDocumentPtr document = makeExportDocument();
        ECObjectsContainer* artboard = document->primaryObjectsContainer();
        // Partly outside the artboard: its layer stops at the canvas edge.
        ECBaseObject* overhang = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        // The frame starts 10.3 inside the right edge and is 25 wide, so 14.7 of it hangs over.
        // The fractional numbers also make the rounding of each edge matter.
        overhang->setFrame(QRectF(artboard->size().width() - 10.3, 30.6, 25, 12.2));
        overhang->setUserName(QStringLiteral("Overhang"));
        artboard->addObject(overhang);
        // Wholly outside: a layer without pixels.
        ECBaseObject* outside = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        outside->setFrame(QRectF(-60, -60, 20, 20));
        outside->setUserName(QStringLiteral("Outside"));
        artboard->addObject(outside);
        // Far beyond any pixel coordinate: no pixels, and no overflow on the way.
        ECBaseObject* farAway = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        // Even at zoom 0.3 the left edge lies at 1.2e12 pixels, far above the largest 32-bit int
        // of about 2.1e9.
        farAway->setFrame(QRectF(4e12, 3e12, 50, 50));
        farAway->setUserName(QStringLiteral("Far away"));
        artboard->addObject(farAway);
        // Larger than the canvas on every side: the whole canvas.
        ECBaseObject* huge = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        huge->setFrame(QRectF(-3e9, -3e9, 6e9, 6e9));
        huge->setUserName(QStringLiteral("Huge"));
        huge->setOpacity(0.2);
        artboard->addObject(huge);

        QTemporaryDir dir;
        // The result of mode 40 is read back below as one Photoshop file, that of mode 50 as a
        // folder of PNG files.
        ECBaseExportControllerJob* psd = jobForMode(document.get(), 40);
        ECBaseExportControllerJob* layers = jobForMode(document.get(), 50);
        QVERIFY(psd && layers);
        const QString target = dir.filePath(QStringLiteral("out.psd"));
        const QString folder = dir.filePath(QStringLiteral("layers"));
        // Both jobs get the same settings, since their layers are compared pixel by pixel.
        for (ECBaseExportControllerJob* job : { psd, layers }) {
            job->setZoomFactor(zoom);
            job->setBackgroundColorMode(backgroundMode);
            // setProperty returns false for a name the class does not declare, so a renamed
            // property fails here instead of leaving the scale silently unset.
            QVERIFY(job->setProperty("additionalContentScaleFactor", contentScale));
        }
        psd->setUrlToFinallySaveTo(QUrl::fromLocalFile(target));
        layers->setUrlToFinallySaveTo(QUrl::fromLocalFile(folder));
        const QString failure = runJobs(document.get(), { psd, layers });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PSDSummary summary = readPSD(file.readAll());
        QVERIFY(summary.valid);
        const QSize canvas = psd->pixelSizeForObjectsContainer(artboard);
        QCOMPARE(summary.size, canvas);
        // Sorting by name makes the position of a file match the position of its layer; the
        // comparison below pairs them by index alone.
        const QStringList files = QDir(folder).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
        // Equal counts mean that objects without pixels still get a file and a layer record, so no
        // later index shifts.
        QCOMPARE(files.size(), summary.layers.size());

        // Offset of the first object's layer, leaving room for the background layer.
        const int first = backgroundMode == 0 ? 0 : 1;
        if (first == 1)
            QCOMPARE(summary.layers.first().bounds, QRect(QPoint(), canvas));
        // Disabled objects are left out of the expected list, which keeps the order of the
        // artboard.
        QList<ECBaseObject*> objects;
        for (ECBaseObject* object : artboard->objects())
            if (object->enabled())
                objects.append(object);
        QCOMPARE(summary.layers.size(), first + objects.size());
        // Each layer as it looks rendered over the whole canvas.
        ECCompositor compositor(artboard, nullptr, 2);
        ECStripRenderer::Options options;
        // The comparison image needs the same supersampling as the export, or edge pixels would
        // differ for reasons unrelated to cropping.
        options.supersampling = ECExportRendering::supersamplingForFactor(contentScale);
        // Renders a single object with no background colour. The closure holds the compositor by
        // reference, so teardown waits until the loop is done.
        const auto wholeCanvas = [&](ECBaseObject* object) {
            return ECStripRenderer::renderImage(canvas,
                                                ECExportRendering::paintCallback(&compositor, canvas, QColor(),
                                                                                 options.supersampling, { object }),
                                                options)
                .convertToFormat(QImage::Format_ARGB32);
        };
        for (int i = 0; i < objects.size(); ++i) {
            const PSDLayerRecord& layer = summary.layers.at(first + i);
            const QString name = objects.at(i)->displayName();
            QCOMPARE(layer.unicodeName, name);
            // These two objects are settled before expectedRect is reached, because their scaled
            // coordinates do not fit an int: at zoom 1 the left edge is at -3e9.
            if (objects.at(i) == huge) {
                QCOMPARE(layer.bounds, QRect(QPoint(), canvas));
                continue;
            }
            if (objects.at(i) == farAway) {
                QVERIFY(layer.bounds.isEmpty());
                continue;
            }
            // The scale is taken from the real canvas width, because whole pixels can shift it
            // from the nominal zoom: an artboard 101 wide on a canvas of 30 pixels has a scale of
            // about 0.297, not 0.3.
            const QRect expected
                = expectedRect(artboard, objects.at(i), double(canvas.width()) / artboard->size().width());
            QCOMPARE(layer.bounds, expected);
            if (objects.at(i) == outside) {
                QVERIFY(layer.bounds.isEmpty());
                continue;
            }
            QVERIFY(!layer.bounds.isEmpty());
            // A layer as wide as the canvas would make the pixel comparison pass without any
            // cropping having taken place.
            QVERIFY(layer.bounds.width() < canvas.width());

            // The PNG layer keeps the canvas size and shows what the whole canvas would; the
            // Photoshop layer holds the same pixels at its rectangle.
            QImage png = QImage(QDir(folder).filePath(files.at(first + i))).convertToFormat(QImage::Format_ARGB32);
            // Only the tag is dropped; the pixel values stay as they were read.
            png.setColorSpace(QColorSpace());
            QCOMPARE(png.size(), canvas);
            const QImage whole = wholeCanvas(objects.at(i));
            int differing = 0;
            int differingFromWhole = 0;
            int ink = 0;
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x) {
                    const QRgb full = png.pixel(x, y);
                    // Nearly transparent pixels are ignored, since at an alpha of 1 or 2 the
                    // rounding of premultiplied colours can change the straight colour completely.
                    if (colorDistance(QColor::fromRgba(full), QColor::fromRgba(whole.pixel(x, y))) > 1
                        && qAlpha(full) + qAlpha(whole.pixel(x, y)) > 8)
                        ++differingFromWhole;
                    // Outside the rectangle the full-size PNG has to be empty, which shows that
                    // cropping cut nothing off.
                    if (!layer.bounds.contains(x, y)) {
                        QVERIFY2(qAlpha(full) == 0,
                                 qPrintable(QStringLiteral("%1 has ink at %2,%3").arg(name).arg(x).arg(y)));
                        continue;
                    }
                    // The layer's image starts at its rectangle's corner: with a left edge of 30,
                    // canvas column 40 is column 10 here.
                    const QRgb cropped = layer.pixels.pixel(x - layer.bounds.left(), y - layer.bounds.top());
                    ink += qAlpha(cropped) > 0;
                    if (colorDistance(QColor::fromRgba(full), QColor::fromRgba(cropped)) > 1 && qAlpha(full) > 8)
                        ++differing;
                }
            }
            // Two blank images would also agree, so at least one visible pixel is required.
            QVERIFY2(ink > 0, qPrintable(name));
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 pixels differ").arg(name).arg(differing)));
            QVERIFY2(
                differingFromWhole == 0,
                qPrintable(
                    QStringLiteral("%1: %2 pixels differ from the whole canvas").arg(name).arg(differingFromWhole)));
        }

        compositor.teardown();

        // Other readers place every layer where it belongs.
        if (hasTool(QStringLiteral("identify"))) {
            QByteArray output;
            QVERIFY(runTool(QStringLiteral("identify"),
                            { QStringLiteral("-format"), QStringLiteral("%[label]:%w %h %X %Y|"), target }, &output));
            for (int i = 0; i < objects.size(); ++i) {
                const QRect rect = summary.layers.at(first + i).bounds;
                // A layer without pixels has no position worth comparing.
                if (rect.isEmpty())
                    continue;
                const QString entry = QStringLiteral("%1:%2 %3 +%4 +%5|")
                                          .arg(objects.at(i)->displayName())
                                          .arg(rect.width())
                                          .arg(rect.height())
                                          .arg(rect.left())
                                          .arg(rect.top());
                // The closing bar is part of the searched text, so an offset of +30 cannot match
                // the start of +300. The fixed plus signs suit offsets that were clipped to the
                // canvas and so are never negative.
                QVERIFY2(output.contains(entry.toUtf8()),
                         qPrintable(entry + QStringLiteral(" in ") + QString::fromUtf8(output)));
            }
        }
    }
};

QTEST_MAIN(TestCroppedLayers)
#include "tst_croppedlayers.moc"
