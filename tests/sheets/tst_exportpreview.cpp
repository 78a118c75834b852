// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECExportController.h"
#include "core/export/ECPNGExportControllerJob.h"
#include "core/export/writers/ECPSDReader.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/KeyValueCoding.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetPreviewView.h"
#include "sheets/export/ExportSheetPreviewViewTypeViews.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A PNG job whose writer always fails.
class FailingPNGJob : public ECPNGExportControllerJob {
    Q_OBJECT
public:
    using ECPNGExportControllerJob::ECPNGExportControllerJob;
    // Replaces just the writing step; the constructors and the rest of the behaviour are inherited
    // from the PNG job. The caller may pass no message string, so the pointer is tested before it
    // is written to.
    bool writeSnapshot(const Snapshot&, const QString&, QString* errorMessage) const override
    {
        if (errorMessage)
            *errorMessage = QStringLiteral("The disk said no.");
        return false;
    }
};

// The initializer does the registration during static initialization, so makeJob() can later
// create the class by name like the built-in jobs.
const bool failingRegistered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("FailingPNGJob"), [](QObject* parent) -> QObject* { return new FailingPNGJob(parent); });

struct DocumentDeleter {
    // teardown() has to come before the delete, so a plain unique_ptr would not do for a document.
    // unique_ptr does not call its deleter for a null pointer, so no check is needed here.
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// Artboards of 100 × 60 and 80 × 40 pt, each with a red square in its top-left quarter and
// nothing (transparent) in the bottom-right corner.
DocumentPtr makeDocument()
{
    // The new document already has one container, so index 0 fills that one and index 1 adds the
    // second. Adding one for both sizes would leave an empty artboard in front.
    DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    const QList<QSizeF> sizes { QSizeF(100, 60), QSizeF(80, 40) };
    for (int index = 0; index < sizes.size(); ++index) {
        ECObjectsContainer* container
            = index == 0 ? document->primaryObjectsContainer() : document->addNewObjectsContainer();
        container->setSize(sizes[index]);
        ECBaseObject* square = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        // Half of each side: 50 × 30 on the first artboard and 40 × 20 on the second. The colour
        // checks in the tests below count on these limits, for example (10, 10) is red and (90,
        // 50) is empty.
        square->setFrame(QRectF(0, 0, sizes[index].width() / 2, sizes[index].height() / 2));
        auto* fill = new ECFillWithColorFilter();
        fill->setColor(QColor(220, 20, 30));
        square->addFilter(fill);
        container->addObject(square);
    }
    return document;
}

// Creates a job by its registered class name. It gets no QObject parent, so the returned pointer
// is its sole owner.
std::unique_ptr<ECBaseExportControllerJob> makeJob(const QString& className)
{
    return std::unique_ptr<ECBaseExportControllerJob>(
        qobject_cast<ECBaseExportControllerJob*>(ECValueObjectRegistry::instance().create(className, nullptr)));
}

// The members build on each other: the sheet is given the document's pointer and the preview the
// sheet's. They are destroyed in reverse order of declaration, so the preview goes first and the
// document last; keep the order when adding members.
struct Fixture {
    DocumentPtr document = makeDocument();
    std::unique_ptr<ExportSheet> sheet;
    std::unique_ptr<ExportSheetPreviewView> preview;
    explicit Fixture(int mode = 0)
    {
        sheet = std::make_unique<ExportSheet>(document.get(), false, mode);
        preview = std::make_unique<ExportSheetPreviewView>(sheet.get());
        preview->resize(700, 500);
        preview->show();
    }
    ~Fixture()
    {
        // An alert left by a failed run is finished before the preview is torn down, so no box
        // outlasts the test that caused it.
        for (QMessageBox* box : preview->window()->findChildren<QMessageBox*>())
            box->done(0);
        preview->teardown();
    }
    ExportSheetPreviewViewBaseTypeView* typeView() const { return preview->currentTypeView(); }
    // The run count goes up when a run starts, so the count alone is not enough: right after
    // setJobToPreview() it is already 1 while the run is still going. The type view is asked for
    // again at each poll, because it can be replaced or be null. Answers false after 20 seconds.
    bool waitForRuns(int runs) const
    {
        return QTest::qWaitFor([&] { return typeView() && typeView()->runCount() >= runs && !typeView()->isRunning(); },
                               20000);
    }
};

// Lists folders as well as files, since a result can be either. Other results may already lie in
// the directory, so callers compare the count with one taken earlier instead of expecting zero.
QStringList temporaryResults()
{
    return QDir(ECDocument::urlToTemporaryDirectory().toLocalFile())
        .entryList({ QStringLiteral("export-*") }, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// The grabbed image is in device pixels while the point is in the widget's own coordinates. At a
// ratio of 2, the point (90, 50) is read at (180, 100).
QColor pixelOf(QWidget* widget, const QPoint& point)
{
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
}

} // namespace

class TestExportPreview : public QObject {
    Q_OBJECT
private slots:
    void zoomAndBackgroundChoices();
    void changesDuringRunGiveOneMoreRun();
    void fileSizeMatchesAFileWrittenWithSameSettings();
    void failingJobShowsOneAlert();
    void runsDoNotFillTemporaryFolder();
    void layersFolderComposition();
    void pdfPagesAndCheckerboard();
    void bitmapCheckerboardAndIndependentReaders();
    void everyBitmapFormat_data();
    void everyBitmapFormat();
    void decodingSize_data();
    void decodingSize();
    void psdReader();
    void psdReaderHostileCopies();
    void tornDownDuringRun();
};

void TestExportPreview::zoomAndBackgroundChoices()
{
    Fixture fixture;
    auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    // Both values are set before the preview sees the job, so the popups can have them from
    // nowhere else. The zoom items carry percent: a factor of 0.5 selects the item with the data
    // 50.
    job->setPreviewZoomFactor(0.5);
    job->setPreviewBackgroundMode(2);
    QVERIFY(!fixture.preview->zoomPopupButton()->isEnabled());
    fixture.preview->setJobToPreview(job.get());
    QVERIFY(fixture.preview->zoomPopupButton()->isEnabled());
    QCOMPARE(fixture.preview->zoomPopupButton()->currentData().toInt(), 50);
    QCOMPARE(fixture.preview->backgroundModePopupButton()->currentData().toInt(), 2);
    QVERIFY(fixture.waitForRuns(1));
    // The first artboard is 100 × 60, which at a preview zoom of 0.5 gives 50 × 30.
    QCOMPARE(fixture.typeView()->sizeOfContentToDisplay(), QSizeF(50, 30));
    QComboBox* zoom = fixture.preview->zoomPopupButton();
    zoom->setCurrentIndex(zoom->findData(200));
    // Setting the index from code does not emit activated(), which Qt keeps for choices by the
    // user, so the test emits it by hand.
    emit zoom->activated(zoom->currentIndex());
    QCOMPARE(job->previewZoomFactor(), 2.0);
    QCOMPARE(fixture.typeView()->sizeOfContentToDisplay(), QSizeF(200, 120));
    // Frame: content plus a margin, at least the visible size.
    QVERIFY(fixture.typeView()->width() >= 232);
    // A stored zoom without an item: no selection, the job's own value used.
    auto other = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    other->setPreviewZoomFactor(0.3);
    fixture.preview->setJobToPreview(other.get());
    QCOMPARE(zoom->currentIndex(), -1);
    QCOMPARE(fixture.preview->currentZoomLevel(), 0.3);
    // Without a job the type view is gone at once, which is why there is no waiting before the
    // check.
    fixture.preview->setJobToPreview(nullptr);
    QVERIFY(!zoom->isEnabled());
    QVERIFY(!fixture.typeView());
}

void TestExportPreview::changesDuringRunGiveOneMoreRun()
{
    Fixture fixture;
    auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    fixture.preview->setJobToPreview(job.get());
    // The first run starts inside setJobToPreview() itself, so it is under way before any event is
    // processed.
    QVERIFY(fixture.typeView()->isRunning());
    QCOMPARE(fixture.typeView()->runCount(), 1);
    // Before the event loop can deliver the first completion.
    job->setZoomFactor(2);
    job->setZoomFactor(3);
    setValueForKey(job.get(), QStringLiteral("antiAliasingFactor"), 4.0);
    // Three changes arrive while the first run is busy. None of them starts a run of its own; they
    // are gathered into a single one that follows, so the final count is 2 and not 4.
    QCOMPARE(fixture.typeView()->runCount(), 1);
    QVERIFY(fixture.waitForRuns(2));
    // Gives a surplus third run time to show itself, which a check straight after the second would
    // miss.
    QTest::qWait(300);
    QCOMPARE(fixture.typeView()->runCount(), 2);
    // 100 × 60 at an export zoom of 3: the last value set counts, not the 2 set before it.
    QCOMPARE(fixture.typeView()->sizeOfContentToDisplay(), QSizeF(300, 180));
}

void TestExportPreview::fileSizeMatchesAFileWrittenWithSameSettings()
{
    Fixture fixture;
    auto job = makeJob(QStringLiteral("ECJPGExportControllerJob"));
    // A quality setting changes the number of bytes, so a preview that ignored the job's settings
    // would show another size than the written file.
    setValueForKey(job.get(), QStringLiteral("compression"), 0.3);
    fixture.preview->setJobToPreview(job.get());
    QVERIFY(fixture.waitForRuns(1));
    QVERIFY(fixture.preview->fileSizeLabel()->isVisible());
    // A copy with the same settings goes through a controller of its own, so the comparison does
    // not rest on the file the preview wrote.
    std::unique_ptr<ECBaseExportControllerJob> copy(job->copy());
    ECExportController controller(fixture.document.get(), 0);
    bool done = false;
    // The callback notes the end of the run whether or not there was an error. A run that wrote
    // nothing is caught by the size check below.
    controller.executeJobs({ copy.get() }, false, {}, [&](const Error&) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    const qint64 bytes = QFileInfo(copy->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile()).size();
    QVERIFY(bytes > 0);
    // The text must be built with the same precision and units as the label: one decimal and steps
    // of 1000, so 1500 bytes read as 1.5 kB in an English locale.
    QCOMPARE(fixture.preview->fileSizeLabel()->text(),
             QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
}

void TestExportPreview::failingJobShowsOneAlert()
{
    Fixture fixture;
    auto good = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    // A working job comes first so that the size label is visible. Its disappearance later is then
    // the effect of the failing job and not its starting state.
    fixture.preview->setJobToPreview(good.get());
    QVERIFY(fixture.waitForRuns(1));
    QVERIFY(fixture.preview->fileSizeLabel()->isVisible());
    auto job = makeJob(QStringLiteral("FailingPNGJob"));
    fixture.preview->setJobToPreview(job.get());
    QVERIFY(fixture.waitForRuns(1));
    QVERIFY(!fixture.preview->fileSizeLabel()->isVisible());
    QVERIFY(fixture.typeView()->sizeOfContentToDisplay().isEmpty());
    QTRY_VERIFY(fixture.preview->openErrorAlert());
    // The change causes a second failing run while the first alert is still open. The count at the
    // end must stay at one box.
    job->setZoomFactor(2);
    QVERIFY(fixture.waitForRuns(2));
    QCoreApplication::processEvents();
    QCOMPARE(fixture.preview->window()->findChildren<QMessageBox*>().size(), 1);
}

void TestExportPreview::runsDoNotFillTemporaryFolder()
{
    // Taken before the fixture exists, as the base for both comparisons below.
    const QStringList before = temporaryResults();
    {
        Fixture fixture;
        auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
        fixture.preview->setJobToPreview(job.get());
        // Pass 0 waits for the first run and sets the zoom to 1.1, pass 19 waits for the twentieth
        // and sets 3.0. The factor differs in each pass, so each pass brings a new run, 21 with
        // the first.
        for (int run = 0; run < 20; ++run) {
            QVERIFY(fixture.waitForRuns(run + 1));
            job->setZoomFactor(1 + (run + 1) * 0.1);
        }
        QVERIFY(fixture.waitForRuns(21));
        // While the preview is open up to two results may be on disk. After the block, with job
        // and fixture destroyed, the count must be back where it began.
        QVERIFY(temporaryResults().size() - before.size() <= 2);
    }
    QCOMPARE(temporaryResults().size(), before.size());
}

void TestExportPreview::layersFolderComposition()
{
    QTemporaryDir folder;
    QImage bottom(4, 4, QImage::Format_ARGB32);
    bottom.fill(QColor(255, 0, 0));
    QImage top(4, 4, QImage::Format_ARGB32);
    top.fill(Qt::transparent);
    // The top layer is blue in its left column and transparent elsewhere. After composing, x = 0
    // must be blue and x = 3 must show the red below; in the wrong order the whole image would be
    // red.
    for (int y = 0; y < 4; ++y)
        top.setPixelColor(0, y, QColor(0, 0, 255));
    // Named so that directory order and path order differ from creation order.
    QVERIFY(top.save(folder.filePath(QStringLiteral("002.png"))));
    QVERIFY(bottom.save(folder.filePath(QStringLiteral("001.png"))));
    // The text file sorts before the images, so a composer that took entries unchecked would meet
    // it first.
    QFile notes(folder.filePath(QStringLiteral("000.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a layer");
    notes.close();
    QSize full;
    const QImage composed = ExportSheetPreviewViewBitmapImageTypeView::composeLayersInFolder(folder.path(), 1.0, &full);
    QCOMPARE(full, QSize(4, 4));
    QCOMPARE(composed.pixelColor(0, 1), QColor(0, 0, 255));
    QCOMPARE(composed.pixelColor(3, 1), QColor(255, 0, 0));
    QTemporaryDir empty;
    QVERIFY(ExportSheetPreviewViewBitmapImageTypeView::composeLayersInFolder(empty.path(), 1.0).isNull());
}

void TestExportPreview::pdfPagesAndCheckerboard()
{
    Fixture fixture;
    auto job = makeJob(QStringLiteral("ECPDFExportControllerJob"));
    QStringList identifiers;
    for (ECObjectsContainer* container : fixture.document->objectsContainers())
        identifiers.append(container->uniqueIdentifier());
    // Both artboards are named, which gives the two pages expected below.
    job->setObjectContainerIdentifiersToExport(identifiers);
    job->setPreviewBackgroundMode(0);
    fixture.preview->setJobToPreview(job.get());
    QVERIFY(fixture.waitForRuns(1));
    auto* pdf = qobject_cast<ExportSheetPreviewViewPDFImageTypeView*>(fixture.typeView());
    QVERIFY(pdf);
    QCOMPARE(pdf->pageCount(), 2);
    // The width is that of the wider page. The height is the first page, a gap of 32 and the
    // second page: 60 + 32 + 40 = 132.
    QCOMPARE(pdf->sizeOfContentToDisplay(), QSizeF(100, 60 + 32 + 40));
    // An independent reader agrees on pages and sizes.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // The tool is optional: where it is not installed this part is skipped and the remaining
    // checks still run.
    if (!pdfinfo.isEmpty()) {
        QProcess process;
        process.start(pdfinfo,
                      { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"),
                        pdf->displayedJob()->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile() });
        QVERIFY(process.waitForFinished(10000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+100 x 60 pts"))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+80 x 40 pts"))), qPrintable(out));
    }
    // The empty corner of each page shows the checkerboard, not white paper; between pages
    // the view's own colour.
    const QRect content = pdf->contentRect();
    const QPoint firstCorner = content.topLeft() + QPoint(90, 50);
    // The second page is 80 wide in a content width of 100, so it is centred with an offset of 10,
    // and it starts at 60 + 32 = 92. The point is therefore (70, 30) on that page, outside its 40
    // × 20 square.
    const QPoint secondCorner = content.topLeft() + QPoint(10 + 70, 92 + 30);
    // Read before the background changes, since the same point turns black below.
    const QColor checkerFirst = pixelOf(pdf, firstCorner);
    const QColor red = pixelOf(pdf, content.topLeft() + QPoint(10, 10));
    QCOMPARE(red, QColor(220, 20, 30));
    QComboBox* background = fixture.preview->backgroundModePopupButton();
    background->setCurrentIndex(background->findData(3));
    emit background->activated(background->currentIndex());
    QCOMPARE(job->previewBackgroundMode(), 3);
    QCOMPARE(pixelOf(pdf, firstCorner), QColor(Qt::black));
    QCOMPARE(pixelOf(pdf, secondCorner), QColor(Qt::black));
    QVERIFY(checkerFirst != QColor(Qt::black));
    QVERIFY(checkerFirst != QColor(Qt::white));
}

void TestExportPreview::bitmapCheckerboardAndIndependentReaders()
{
    Fixture fixture;
    auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    job->setZoomFactor(2);
    fixture.preview->setJobToPreview(job.get());
    QVERIFY(fixture.waitForRuns(1));
    auto* bitmap = qobject_cast<ExportSheetPreviewViewBitmapImageTypeView*>(fixture.typeView());
    QVERIFY(bitmap);
    // The export zoom of 2 doubles the pixels of the 100 × 60 artboard. The red square then covers
    // 100 × 60 pixels, so (20, 20) is red and (190, 110) is empty.
    QCOMPARE(bitmap->resultSize(), QSize(200, 120));
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (!identify.isEmpty()) {
        QProcess process;
        process.start(identify,
                      { QStringLiteral("-format"), QStringLiteral("%wx%h"),
                        bitmap->displayedJob()->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile() });
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("200x120"));
    }
    const QRect content = bitmap->contentRect();
    const QPoint corner = content.topLeft() + QPoint(190, 110);
    const QColor checker = pixelOf(bitmap, corner);
    QCOMPARE(pixelOf(bitmap, content.topLeft() + QPoint(20, 20)), QColor(220, 20, 30));
    QComboBox* background = fixture.preview->backgroundModePopupButton();
    background->setCurrentIndex(background->findData(1));
    emit background->activated(background->currentIndex());
    QCOMPARE(pixelOf(bitmap, corner), QColor(Qt::white));
    QVERIFY(checker != QColor(Qt::white));
    // Outside the content: no background drawn.
    QVERIFY(pixelOf(bitmap, content.topLeft() - QPoint(4, 4)) != QColor(Qt::white)
            || bitmap->palette().color(QPalette::Window) == QColor(Qt::white));
}

void TestExportPreview::everyBitmapFormat_data()
{
    QTest::addColumn<QString>("jobClass");
    for (const char* name :
         { "ECPNGExportControllerJob", "ECJPGExportControllerJob", "ECHEIFExportControllerJob",
           "ECPSDExportControllerJob", "ECPNGLayersExportControllerJob", "ECEPSExportControllerJob" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestExportPreview::everyBitmapFormat()
{
    QFETCH(QString, jobClass);
    Fixture fixture;
    auto job = makeJob(jobClass);
    job->setBackgroundColorMode(1);
    job->setPreviewZoomFactor(2);
    fixture.preview->setJobToPreview(job.get());
    QVERIFY(fixture.waitForRuns(1));
    auto* bitmap = qobject_cast<ExportSheetPreviewViewBitmapImageTypeView*>(fixture.typeView());
    QVERIFY(bitmap);
    // Pixels for raster formats, the bounding box in points for EPS.
    QCOMPARE(bitmap->resultSize(), QSize(100, 60));
    // The result keeps its 100 × 60 and the preview zoom of 2 applies to the display alone.
    QCOMPARE(bitmap->sizeOfContentToDisplay(), QSizeF(200, 120));
    QVERIFY(!bitmap->loadedImage().isNull());
    const QColor red = pixelOf(bitmap, bitmap->contentRect().topLeft() + QPoint(40, 30));
    // Lossy formats shift colours a little, so the check allows a range around (220, 20, 30). The
    // point (40, 30) lies well inside the square, which is 100 × 60 at this zoom, away from
    // blurred edges.
    QVERIFY2(qAbs(red.red() - 220) < 12 && red.green() < 40 && red.blue() < 45, qPrintable(red.name()));
}

void TestExportPreview::decodingSize_data()
{
    QTest::addColumn<QSize>("result");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("decoded");
    // The decoded size is the result times zoom times screen ratio, held between one pixel and the
    // file's own size. Here 15000 × 0.25 gives 3750; in the next row 1000 × 1 × 2 would be 2000
    // and is held at 1000; in the last 10 × 0.01 is raised to 1.
    QTest::newRow("at the pixel limit, 25 %") << QSize(15000, 15000) << 0.25 << 1.0 << QSize(3750, 3750);
    QTest::newRow("100 % on a double-density screen") << QSize(1000, 500) << 1.0 << 2.0 << QSize(1000, 500);
    QTest::newRow("zoomed in: the file's own pixels") << QSize(1000, 500) << 8.0 << 1.0 << QSize(1000, 500);
    QTest::newRow("tiny zoom keeps a pixel") << QSize(1000, 10) << 0.01 << 1.0 << QSize(10, 1);
}

void TestExportPreview::decodingSize()
{
    QFETCH(QSize, result);
    QFETCH(double, zoom);
    QFETCH(double, ratio);
    QFETCH(QSize, decoded);
    QCOMPARE(ExportSheetPreviewViewBitmapImageTypeView::decodingSize(result, zoom, ratio), decoded);
}

namespace {

// Exports the document as PSD and returns the bytes of the result. They are read before the job
// goes out of scope. An empty array stands for a run that did not end in 20 seconds or a file that
// cannot be opened, so callers check for it first.
QByteArray writePSD(ECDocument* document, bool transparent)
{
    auto job = makeJob(QStringLiteral("ECPSDExportControllerJob"));
    job->setBackgroundColorMode(transparent ? 0 : 1);
    ECExportController controller(document, 0);
    bool done = false;
    controller.executeJobs({ job.get() }, false, {}, [&](const Error&) { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        return {};
    QFile file(job->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestExportPreview::psdReader()
{
    DocumentPtr document = makeDocument();
    const QByteArray data = writePSD(document.get(), true);
    QVERIFY(!data.isEmpty());
    QSize full;
    const QImage image = ECPSDReader::compositeImageFromData(data, QSize(), &full);
    QCOMPARE(full, QSize(100, 60));
    QCOMPARE(image.size(), QSize(100, 60));
    QCOMPARE(image.pixelColor(10, 10), QColor(220, 20, 30));
    QCOMPARE(image.pixelColor(90, 50).alpha(), 0);
    // The given size is a box to fit into with the proportions kept: 100 × 60 in 50 × 50 becomes
    // 50 × 30. The empty size in the call above sets no limit.
    const QImage small = ECPSDReader::compositeImageFromData(data, QSize(50, 50));
    QCOMPARE(small.size(), QSize(50, 30));
    QCOMPARE(small.pixelColor(5, 5), QColor(220, 20, 30));
    // Just the four signature bytes, with nothing of the header after them.
    QVERIFY(ECPSDReader::compositeImageFromData(QByteArray("8BPS"), QSize()).isNull());
}

void TestExportPreview::psdReaderHostileCopies()
{
    DocumentPtr document = makeDocument();
    const QByteArray data = writePSD(document.get(), false);
    QVERIFY(!data.isEmpty());
    // Every truncation answers a null image; flipped bits never crash or allocate wildly.
    for (int length = 0; length < data.size(); length += qMax(1, data.size() / 97))
        QVERIFY(ECPSDReader::compositeImageFromData(data.left(length), QSize(64, 64)).isNull());
    // The fixed seed gives the same flips in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray copy = data;
        for (int flip = 0; flip < 4; ++flip) {
            // The flips are kept to the first 4096 bytes, or to the whole file if it is shorter.
            // bounded() leaves out its upper limit, so the index stays inside the array.
            const int index = int(random.bounded(qMin<qsizetype>(copy.size(), 4096)));
            copy[index] = char(copy[index] ^ (1 << random.bounded(8)));
        }
        const QImage image = ECPSDReader::compositeImageFromData(copy, QSize(64, 64));
        // A damaged copy may still decode, so both outcomes pass, but an image must keep to the
        // requested box.
        QVERIFY(image.isNull() || (image.width() <= 64 && image.height() <= 64));
    }
}

void TestExportPreview::tornDownDuringRun()
{
    Fixture fixture;
    auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    fixture.preview->setJobToPreview(job.get());
    // The guarded pointer turns null when the view is destroyed, which is how the deletion is seen
    // below.
    QPointer<ExportSheetPreviewViewBaseTypeView> view = fixture.typeView();
    QVERIFY(view->isRunning());
    // A change during the run makes another run due, so the teardown has to drop that one as well
    // as the run under way.
    job->setZoomFactor(2);
    fixture.preview->setJobToPreview(nullptr);
    QVERIFY(!view);
    // The job no longer knows the view; changes reach nobody.
    QVERIFY(job->delegates().isEmpty());
    job->setZoomFactor(3);
    // Leaves the background work time to finish and deliver its result after the view is gone.
    QTest::qWait(500);
}

QTEST_MAIN(TestExportPreview)
#include "tst_exportpreview.moc"
