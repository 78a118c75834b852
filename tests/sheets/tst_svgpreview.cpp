// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG preview shows results through the web engine, which starts processes of its own;
// kept apart so the engine's start-up does not slow the other preview tests.
#include "core/export/ECSVGExportControllerJob.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/toolkit/SharedOpenGLContext.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetPreviewView.h"
#include "sheets/export/ExportSheetPreviewViewTypeViews.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <csignal>
#include <memory>

namespace {

// An SVG job that writes a given text instead of the document.
QByteArray g_cannedSVG;

// Drives the export sheet's SVG preview in a real window and judges it by grabbed pixels, widget
// state and files on disk. Each test builds a Fixture, adjusts its job where needed, hands it to
// the preview and then polls, because loading and painting finish at different, later times. The
// job writes either the sample document or, as the class below does, the bytes in g_cannedSVG,
// which have to be filled before the job is handed over. Pixels are matched with near(), and
// checkerboardAt() supplies the colour expected wherever the drawing is transparent.
class CannedSVGJob : public ECSVGExportControllerJob {
    Q_OBJECT
public:
    using ECSVGExportControllerJob::ECSVGExportControllerJob;
    // The snapshot is ignored, so what the preview loads depends on g_cannedSVG alone. A failed
    // open skips the write, and a short write counts as a failure too; both report the file's own
    // error text when the caller passed a place for it.
    bool writeSnapshot(const Snapshot&, const QString& path, QString* errorMessage) const override
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(g_cannedSVG) == g_cannedSVG.size())
            return true;
        if (errorMessage)
            *errorMessage = file.errorString();
        return false;
    }
};

// Registration happens while this constant is initialised, before main, so a Fixture can later ask
// the registry for the class by name just as it does for the real job.
const bool cannedRegistered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("CannedSVGJob"), [](QObject* parent) -> QObject* { return new CannedSVGJob(parent); });

struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        // Deleting alone is not enough for a document: teardown() comes first, while the object is
        // still whole.
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// The canned SVG with the red bar spells out the same colour as rgb(220,20,30); change both
// together.
const QColor red(220, 20, 30);

// Artboards of 100 × 60 and 80 × 40 pt, each with a red square in its top-left quarter and
// nothing in the bottom-right corner.
DocumentPtr makeDocument()
{
    DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    const QList<QSizeF> sizes { QSizeF(100, 60), QSizeF(80, 40) };
    for (int index = 0; index < sizes.size(); ++index) {
        // The new document already has one container, so the first size goes to that one and only
        // the second adds another. That makes index 0 and 1 in objectsContainers() the 100 × 60
        // and 80 × 40 artboards.
        ECObjectsContainer* container
            = index == 0 ? document->primaryObjectsContainer() : document->addNewObjectsContainer();
        container->setSize(sizes[index]);
        ECBaseObject* square = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        // Half of each side: on the first artboard the square spans 50 × 30 with its centre at
        // (25, 15), which is why the tests probe at a quarter of the width and height.
        square->setFrame(QRectF(0, 0, sizes[index].width() / 2, sizes[index].height() / 2));
        auto* fill = new ECFillWithColorFilter();
        fill->setColor(red);
        square->addFilter(fill);
        container->addObject(square);
    }
    return document;
}

// Members are destroyed in reverse order: the job, the preview, the sheet, then the document they
// were built on. The preview gets plain pointers to the sheet and the job, so keep this order when
// adding members.
struct Fixture {
    DocumentPtr document = makeDocument();
    std::unique_ptr<ExportSheet> sheet;
    std::unique_ptr<ExportSheetPreviewView> preview;
    std::unique_ptr<ECBaseExportControllerJob> job;
    explicit Fixture(const QString& jobClass = QStringLiteral("ECSVGExportControllerJob"))
    {
        sheet = std::make_unique<ExportSheet>(document.get(), false, 0);
        preview = std::make_unique<ExportSheetPreviewView>(sheet.get());
        preview->resize(700, 500);
        preview->show();
        // The name must be registered and yield an export job; otherwise the cast gives null and
        // the next line dereferences it.
        job.reset(
            qobject_cast<ECBaseExportControllerJob*>(ECValueObjectRegistry::instance().create(jobClass, nullptr)));
        job->setPreviewBackgroundMode(0);
    }
    ~Fixture()
    {
        // Message boxes still open under the preview's window are ended first, so none is left
        // running while the preview is torn down.
        for (QMessageBox* box : preview->window()->findChildren<QMessageBox*>())
            box->done(0);
        // Runs in the destructor body, so the job, sheet and document are all still alive at this
        // point.
        preview->teardown();
    }
    ExportSheetPreviewViewSVGImageTypeView* svgView() const
    {
        // Null while there is no type view or the current one is of another kind; tests that poll
        // from the start therefore check the pointer before using it.
        return qobject_cast<ExportSheetPreviewViewSVGImageTypeView*>(preview->currentTypeView());
    }
    // Pixel of the type view at a point of its content rectangle, as the screen shows it.
    QColor contentPixel(const QPointF& point) const
    {
        // Without an SVG view the result is an invalid colour, which does not match red, so a
        // polling test simply tries again.
        ExportSheetPreviewViewSVGImageTypeView* view = svgView();
        if (!view)
            return {};
        // The point is moved from content to view coordinates, then scaled because grab() returns
        // device pixels. With the content at (300, 200) and a ratio of 2, content point (25, 15)
        // becomes (325, 215) and is read at (650, 430).
        const QPoint at = (view->contentRect().topLeft() + point).toPoint();
        return view->grab().toImage().pixelColor(at * view->devicePixelRatioF());
    }
};

// The tolerance is inclusive and applies to each channel separately, alpha included: with 3, a red
// channel of 217 still matches 220 and 216 does not.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The checkerboard the preview draws under the content, at the same point of the content.
QColor checkerboardAt(ExportSheetPreviewViewBaseTypeView* view, const QPointF& point)
{
    // This image has one pixel per logical unit, so unlike contentPixel() the point is not
    // multiplied by the device pixel ratio.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, parts the background leaves
    // unpainted would have random colours.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->drawBackgroundInRect(painter, view->contentRect());
    // Ends painting before the image is read and before it goes out of scope.
    painter.end();
    return image.pixelColor((view->contentRect().topLeft() + point).toPoint());
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestSVGPreview : public QObject {
    Q_OBJECT
public:
    // As the application starts: contexts shared, the shared one left for the web views
    // module to make when the engine starts.
    static void initMain()
    {
        // Qt Test calls initMain() before it constructs the application object, and this attribute
        // has no effect if it is set after that.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        SharedOpenGLContext::deferCreation();
    }

private slots:
    void drawingOverCheckerboard_data();
    void drawingOverCheckerboard();
    void largeSVGWithEmbeddedImage();
    void referencesInTheSVGAreNotFollowed();
    void wheelScrollsTheScrollArea();
    void endedRendererShowsMessage();
};

void TestSVGPreview::drawingOverCheckerboard_data()
{
    // The column types must match those named in QFETCH exactly, hence 1.0 rather than 1 for the
    // zoom factor.
    QTest::addColumn<int>("artboard");
    QTest::addColumn<double>("zoomFactor");
    QTest::addColumn<int>("previewPercent");
    QTest::addColumn<QSizeF>("artboardSize");
    QTest::newRow("first artboard") << 0 << 1.0 << 100 << QSizeF(100, 60);
    // Sized by the artboard it exports, not the document's first one.
    QTest::newRow("second artboard, preview 200 %") << 1 << 1.0 << 200 << QSizeF(80, 40);
    // The two factors cancel out here, so the artboard is shown at its plain 80 × 40, while the
    // row above gives 160 × 80.
    QTest::newRow("second artboard, zoom 2, preview 50 %") << 1 << 2.0 << 50 << QSizeF(80, 40);
}

void TestSVGPreview::drawingOverCheckerboard()
{
    QFETCH(int, artboard);
    QFETCH(double, zoomFactor);
    QFETCH(int, previewPercent);
    QFETCH(QSizeF, artboardSize);
    Fixture fixture;
    // Set before the job is handed over, so the first result is already made for the chosen
    // artboard and zoom.
    fixture.job->setObjectContainerIdentifiersToExport(
        { fixture.document->objectsContainers().at(artboard)->uniqueIdentifier() });
    fixture.job->setZoomFactor(zoomFactor);
    fixture.job->setPreviewZoomFactor(previewPercent * 0.01);
    fixture.preview->setJobToPreview(fixture.job.get());
    QVERIFY(fixture.svgView());
    // Polling runs the event loop, which the export and the page load need to make progress.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.svgView()->isShowingDrawing(), 20000);
    ExportSheetPreviewViewSVGImageTypeView* view = fixture.svgView();
    // For the second row this is 80 × 40 × 1.0 × 200 × 0.01, that is 160 × 80.
    const QSizeF shown = artboardSize * zoomFactor * previewPercent * 0.01;
    QCOMPARE(view->sizeOfContentToDisplay(), shown);
    QCOMPARE(view->contentRect().size(), shown.toSize());
    // The web view has to cover the content rectangle exactly, or the drawing would be shifted
    // against the checkerboard and the probes would miss.
    QCOMPARE(view->svgWebView()->geometry(), view->contentRect());
    QVERIFY(fixture.preview->fileSizeLabel()->isVisible());
    // Probes in the middle of solid areas; the first frame comes some time after the load.
    const QPointF squareCentre(shown.width() / 4, shown.height() / 4);
    // The square ends at half the width and height, so 85 % lies well inside the empty part.
    const QPointF emptyCorner(shown.width() * 0.85, shown.height() * 0.85);
    QTRY_VERIFY_WITH_TIMEOUT(near(fixture.contentPixel(squareCentre), red), 60000);
    // Taken at the same content point as the grab, so both fall on the same field of the
    // checkerboard.
    const QColor checker = checkerboardAt(view, emptyCorner);
    QVERIFY2(near(fixture.contentPixel(emptyCorner), checker),
             qPrintable(fixture.contentPixel(emptyCorner).name(QColor::HexArgb) + QLatin1Char(' ')
                        + checker.name(QColor::HexArgb)));
    // Were the checkerboard plain white or black here, an opaque page of that colour would pass
    // the comparison above.
    QVERIFY(checker != QColor(Qt::white) && checker != QColor(Qt::black));

    // An independent renderer sees the same drawing in the same result.
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    // The tool is optional; where it is not installed, this part is skipped and the test still
    // passes.
    if (!rsvg.isEmpty()) {
        QTemporaryDir scratch;
        QProcess process;
        process.start(rsvg,
                      { QStringLiteral("-o"), scratch.filePath(QStringLiteral("out.png")),
                        view->displayedJob()->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile() });
        QVERIFY(process.waitForFinished(20000));
        const QImage rendered(scratch.filePath(QStringLiteral("out.png")));
        // The exit code is not looked at: if the converter failed to write a picture, loading it
        // gives a null image.
        QVERIFY(!rendered.isNull());
        // The converter picks its own pixel size, so the probes are fractions of the rendered
        // image. Alpha 0 in the corner shows that the transparency is in the SVG itself.
        QVERIFY(near(rendered.pixelColor(rendered.width() / 4, rendered.height() / 4), red));
        QCOMPARE(rendered.pixelColor(int(rendered.width() * 0.85), int(rendered.height() * 0.85)).alpha(), 0);
    }
}

void TestSVGPreview::largeSVGWithEmbeddedImage()
{
    // Blue on top, noise below so the file stays large: about 3 MB once in base64.
    QImage image(1200, 1000, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 220));
    // A fixed seed gives the same noise, and so the same file size, on each run.
    QRandomGenerator random(7);
    // Random pixels hardly compress: 700 rows of 1200 pixels at 3 bytes are 2.52 MB, and base64
    // adds a third, about 3.36 MB. The top 300 rows stay blue for the probe.
    for (int y = 300; y < 1000; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 1200; ++x)
            line[x] = 0xff000000u | random.generate();
    }
    // The picture is stretched over x 50 to 100 and y 0 to 40, so its 1000 rows shrink by 25 and
    // the noise begins at y 12. The probe at (75, 10) reads row 250, still in the blue.
    g_cannedSVG
        = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "width=\"100pt\" height=\"60pt\" viewBox=\"0 0 100 60\">"
                            "<image x=\"50\" y=\"0\" width=\"50\" height=\"40\" preserveAspectRatio=\"none\" "
                            "xlink:href=\"data:image/png;base64,")
        + pngBytes(image).toBase64() + QByteArrayLiteral("\"/></svg>\n");
    QVERIFY(g_cannedSVG.size() > 3'000'000);
    Fixture fixture(QStringLiteral("CannedSVGJob"));
    fixture.preview->setJobToPreview(fixture.job.get());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.svgView() && fixture.svgView()->isShowingDrawing(), 20000);
    // A cut-off text would be shorter. The SVG is pure ASCII, so its length is the same in bytes
    // and in characters.
    QCOMPARE(fixture.svgView()->lastUsedSvgString().size(), g_cannedSVG.size());
    QTRY_VERIFY_WITH_TIMEOUT(near(fixture.contentPixel(QPointF(75, 10)), QColor(20, 60, 220)), 60000);
}

void TestSVGPreview::referencesInTheSVGAreNotFollowed()
{
    QTemporaryDir scratch;
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString greenPath = scratch.filePath(QStringLiteral("green.png"));
    // The picture must really exist, since a broken reference would show no green either and the
    // test would prove nothing.
    QVERIFY(green.save(greenPath));
    QTcpServer server;
    // No port is given, so the system picks a free one; it can be read only after listening has
    // begun.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            socket->close();
        }
    });
    const QByteArray fileUrl = QUrl::fromLocalFile(greenPath).toEncoded();
    const QByteArray remoteUrl = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/green.png";
    // The left half names a local green picture, the right half a server; a red bar shows it drew.
    g_cannedSVG = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100pt\" height=\"60pt\" viewBox=\"0 0 100 60\">"
                  "<image x=\"0\" y=\"0\" width=\"50\" height=\"40\" href=\""
        + fileUrl + "\"/><image x=\"50\" y=\"0\" width=\"50\" height=\"40\" href=\"" + remoteUrl
        + "\"/><rect x=\"0\" y=\"45\" width=\"100\" height=\"15\" fill=\"rgb(220,20,30)\"/></svg>";
    Fixture fixture(QStringLiteral("CannedSVGJob"));
    fixture.preview->setJobToPreview(fixture.job.get());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.svgView() && fixture.svgView()->isShowingDrawing(), 20000);
    // The bar covers y 45 to 60, so (50, 53) is inside it and clear of both pictures.
    QTRY_VERIFY_WITH_TIMEOUT(near(fixture.contentPixel(QPointF(50, 53)), red), 60000);
    // The bar may appear before a slower picture load would, so a late load gets a moment to show
    // itself or reach the server.
    QTest::qWait(300);
    // The centres of the two picture areas. The wide tolerance of 40 also rejects a green that was
    // slightly altered on its way to the screen.
    for (const QPointF& point : { QPointF(25, 20), QPointF(75, 20) }) {
        const QColor shown = fixture.contentPixel(point);
        QVERIFY2(!near(shown, QColor(Qt::green), 40), qPrintable(shown.name(QColor::HexArgb)));
    }
    // The server closes connections without sending a picture, so a request would leave no green
    // behind; only this count reveals it.
    QCOMPARE(connections, 0);
}

void TestSVGPreview::wheelScrollsTheScrollArea()
{
    Fixture fixture;
    // Together the factors give 16, turning a 100 × 60 artboard into 1600 × 960, more than the 700
    // × 500 preview can show, so there is something to scroll.
    fixture.job->setZoomFactor(2);
    fixture.job->setPreviewZoomFactor(8);
    fixture.preview->setJobToPreview(fixture.job.get());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.svgView() && fixture.svgView()->isShowingDrawing(), 20000);
    QVERIFY(QTest::qWaitForWindowExposed(fixture.preview.get()));
    QScrollArea* scroll = fixture.preview->scrollView();
    QScrollBar* bar = scroll->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(0);
    QWidget* web = fixture.svgView()->svgWebView();
    const QPoint centre = scroll->viewport()->rect().center();
    // The wheel has to be over the web view, or reaching the scroll area would be no achievement.
    QVERIFY(web->rect().contains(web->mapFrom(scroll->viewport(), centre)));
    // The widget the window hands a wheel event at that point to, as Qt picks it.
    QWidget* top = fixture.preview->window();
    const QPoint local = scroll->viewport()->mapTo(top, centre);
    QWidget* receiver = top->childAt(local);
    QVERIFY(receiver);
    QVERIFY2(receiver != web && !web->isAncestorOf(receiver), receiver->metaObject()->className());
    // Both positions describe the same point, once relative to the receiver and once on the
    // screen. A vertical angle of -120 is one notch downwards, which should raise the bar's value.
    QWheelEvent wheel(QPointF(receiver->mapFrom(top, local)), QPointF(top->mapToGlobal(local)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system, so it travels up to the scroll area when not taken.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(receiver, &wheel);
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 60000);
}

void TestSVGPreview::endedRendererShowsMessage()
{
    Fixture fixture;
    fixture.preview->setJobToPreview(fixture.job.get());
    QTRY_VERIFY_WITH_TIMEOUT(fixture.svgView() && fixture.svgView()->isShowingDrawing(), 20000);
    ExportSheetPreviewViewSVGImageTypeView* view = fixture.svgView();
    const qint64 pid = view->renderProcessPid();
    // Must come before the kill: a pid of 0 would signal the test's own process group, and -1
    // nearly every process it may signal.
    QVERIFY(pid > 0);
    // SIGKILL cannot be caught, so the renderer has no chance to end in an orderly way.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(view->unavailableLabel()->isVisible(), 60000);
    QVERIFY(!view->isShowingDrawing());
    QVERIFY(!view->svgWebView()->isVisible());
    QVERIFY(!view->unavailableReason().isEmpty());
    QVERIFY(view->unavailableLabel()->text().contains(view->unavailableReason()));
    QVERIFY(fixture.preview->fileSizeLabel()->isVisible());
    // The next change of the job brings the drawing back with a new renderer.
    fixture.job->setZoomFactor(1.5);
    QTRY_VERIFY_WITH_TIMEOUT(view->isShowingDrawing(), 20000);
    QVERIFY(!view->unavailableLabel()->isVisible());
    const QSizeF shown = view->contentRect().size();
    QTRY_VERIFY_WITH_TIMEOUT(near(fixture.contentPixel(QPointF(shown.width() / 4, shown.height() / 4)), red), 60000);
    // Still transparent around the drawing: the checkerboard shows, not a white page.
    const QPointF emptyCorner(shown.width() * 0.85, shown.height() * 0.85);
    QVERIFY2(near(fixture.contentPixel(emptyCorner), checkerboardAt(view, emptyCorner)),
             qPrintable(fixture.contentPixel(emptyCorner).name()));
    // One wrapper page at a time, and none once the preview goes.
    const QFileInfo page(view->htmlPath());
    QVERIFY(page.exists());
    QCOMPARE(page.dir().entryList({ QStringLiteral("*.html") }, QDir::Files).size(), 1);
    // The fixture's destructor calls teardown() again, so a second call has to be harmless.
    fixture.preview->teardown();
    // Asks the disk anew through the static function, because the QFileInfo object may still hold
    // its cached answer from before.
    QVERIFY(!QFileInfo::exists(page.filePath()));
}

// The .moc include has to follow because this source file itself defines classes with Q_OBJECT.
QTEST_MAIN(TestSVGPreview)
#include "tst_svgpreview.moc"
