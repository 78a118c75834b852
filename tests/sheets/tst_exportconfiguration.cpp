// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ExternalViewWidget.h"
#include "controls/LabelsSelectionListView.h"
#include "controls/SelectObjectsContainerWidget.h"
#include "controls/colorpicker/ColorPickerControlView.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECDocument.h"
#include "core/model/ECLabel.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetJobConfigurationView.h"
#include "sheets/export/ExportSheetJobConfigurationViewBaseView.h"
#include "sheets/export/ExportSheetJobConfigurationViewPanels.h"
#include "sheets/export/ExportSheetJobConfigurationViewScalingView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// A job of a class the sheet has no view for.
class UnknownExportJob : public ECBaseExportControllerJob {
public:
    // The class has no Q_OBJECT, so its metaObject() is the base class's and className() reports
    // ECBaseExportControllerJob. A lookup by class name therefore finds the bare base, which is
    // what leaves viewClassForJob() with nothing to return in unknownJobHasNoView().
    QString jobDisplayName() const override { return QStringLiteral("Unknown"); }
    QString resultPathExtension() const override { return QStringLiteral("bin"); }
    int exportControllerMode() const override { return 0; }
    // Reports failure without touching the error string. The job serves only to be looked up by
    // the sheet, and no test exports with it.
    bool writeSnapshot(const Snapshot&, const QString&, QString*) const override { return false; }
};

// Runs teardown() before the delete, and does so for every exit from a test. A failing QVERIFY or
// QCOMPARE returns from the function at once, so cleanup written at the end of a test would be
// skipped, while the smart pointer still shuts the document down.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// Builds a document with at least one artboard, the primary one, which takes the given size. Tests
// declare the result before the jobs, panels and views that receive its raw pointer, since locals
// are destroyed in reverse order and the document has to go last.
DocumentPtr makeDocument(int artboards, const QSizeF& size = QSizeF(1000, 500))
{
    DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    document->primaryObjectsContainer()->setSize(size);
    // Counting starts at 1 because the configured document already brings its primary artboard.
    // With artboards = 3 the loop adds two more of 300 × 200, and with 1 it adds none.
    for (int index = 1; index < artboards; ++index)
        document->addNewObjectsContainer()->setSize(QSizeF(300, 200));
    return document;
}

// Creates a job by class name without a parent, so the returned pointer is the only owner. The
// cast gives null when the created object is not an export job. formatViews() checks for that,
// while the other tests use the result directly.
std::unique_ptr<ECBaseExportControllerJob> makeJob(const QString& className)
{
    return std::unique_ptr<ECBaseExportControllerJob>(
        qobject_cast<ECBaseExportControllerJob*>(ECValueObjectRegistry::instance().create(className, nullptr)));
}

// Lists object names in the order of panels(). Comparing the whole list in formatViews() therefore
// catches a missing panel, an extra one and a wrong order alike.
QStringList panelNames(ExportSheetJobConfigurationViewBaseView* view)
{
    QStringList names;
    for (QWidget* panel : view->panels())
        names.append(panel->objectName());
    return names;
}

} // namespace

// QTest calls the private slots in order of declaration. The class has no members, so each test
// builds its own document and jobs and can run alone. Floating widgets are reachable through
// static calls, though, so tests that open one also close it before they end.
class TestExportConfiguration : public QObject {
    Q_OBJECT
private slots:
    // A slot whose name ends in _data runs before its namesake, which is then called once per row.
    // The names must match exactly, or QFETCH finds no data.
    void formatViews_data();
    void formatViews();
    void unknownJobHasNoView();
    void hostKeepsViewForSameJob();
    void resolutionField_data();
    void resolutionField();
    void sizePanel_data();
    void sizePanel();
    void sizePanelTypedValuesIgnored_data();
    void sizePanelTypedValuesIgnored();
    void sizePanelInMillimetres();
    void slidersWriteJob();
    void background();
    void labelsPanel();
    void labelsList();
    void labelsListRemovedLabelIsNotAll();
    void externalViewHandsViewBack();
    void pickerThumbnailsAndSelection();
    void pickerClosedWhileRendering();
    void artboardsPanelStoresChoice();
    void columnFitsAtMinimumSize();
};

// Each row pairs a job class with the view class expected for it and the panels from top to
// bottom. The strings are compared with real class and object names, so renaming a view or a panel
// breaks rows here even if its behaviour stays the same.
void TestExportConfiguration::formatViews_data()
{
    QTest::addColumn<QString>("jobClass");
    QTest::addColumn<int>("artboards");
    QTest::addColumn<QString>("viewClass");
    QTest::addColumn<QStringList>("panels");
    // Whether the background panel may offer a transparent background. Of the formats listed, EPS
    // alone expects false.
    QTest::addColumn<bool>("transparency");
    // Whether the resolution field of the size panel is expected to show. The PNG and JPG rows
    // expect it; HEIF, although it has the same panels as JPG, does not.
    QTest::addColumn<bool>("resolutionRow");
    const QString size = QStringLiteral("ExportSheetJobConfigurationViewScalingView");
    const QString artboards = QStringLiteral("ExportSheetJobConfigurationViewObjectContainersView");
    const QString background = QStringLiteral("ExportSheetJobConfigurationViewBackgroundView");
    const QString labels = QStringLiteral("ExportSheetJobConfigurationViewLabelsView");
    const QString aa = QStringLiteral("antiAliasingSliderSettings");
    const QString compression = QStringLiteral("compressionSliderSettings");
    const QString images = QStringLiteral("imageDPIScalingSettings");
    QTest::newRow("png") << "ECPNGExportControllerJob" << 1 << "ExportSheetJobConfigurationViewPNGView"
                         << QStringList { size, aa, background, labels } << true << true;
    // The same job as in the row above, but with a second artboard in the document. The artboards
    // panel then appears, and it comes first. With a single artboard there is nothing to choose,
    // so the panel is left out.
    QTest::newRow("png, two artboards") << "ECPNGExportControllerJob" << 2 << "ExportSheetJobConfigurationViewPNGView"
                                        << QStringList { artboards, size, aa, background, labels } << true << true;
    // The lossy formats place compression between size and anti-aliasing. The list is ordered, so
    // swapping the two sliders fails the row.
    QTest::newRow("jpg") << "ECJPGExportControllerJob" << 1 << "ExportSheetJobConfigurationViewJPGView"
                         << QStringList { size, compression, aa, background, labels } << true << true;
    QTest::newRow("heif") << "ECHEIFExportControllerJob" << 1 << "ExportSheetJobConfigurationViewHEIFView"
                          << QStringList { size, compression, aa, background, labels } << true << false;
    // The vector formats carry the image resolution panel where the bitmap formats have their
    // anti-aliasing slider.
    QTest::newRow("pdf") << "ECPDFExportControllerJob" << 2 << "ExportSheetJobConfigurationViewPDFView"
                         << QStringList { artboards, size, images, background, labels } << true << false;
    QTest::newRow("svg") << "ECSVGExportControllerJob" << 1 << "ExportSheetJobConfigurationViewSVGView"
                         << QStringList { size, images, background, labels } << true << false;
    QTest::newRow("eps") << "ECEPSExportControllerJob" << 1 << "ExportSheetJobConfigurationViewEPSView"
                         << QStringList { size, images, background, labels } << false << false;
    QTest::newRow("psd") << "ECPSDExportControllerJob" << 1 << "ExportSheetJobConfigurationViewPSDView"
                         << QStringList { size, aa, background, labels } << true << false;
    QTest::newRow("png layers") << "ECPNGLayersExportControllerJob" << 1
                                << "ExportSheetJobConfigurationViewPNGLayersView"
                                << QStringList { size, aa, background, labels } << true << false;
}

void TestExportConfiguration::formatViews()
{
    QFETCH(QString, jobClass);
    QFETCH(int, artboards);
    QFETCH(QString, viewClass);
    QFETCH(QStringList, panels);
    QFETCH(bool, transparency);
    QFETCH(bool, resolutionRow);
    DocumentPtr document = makeDocument(artboards);
    auto job = makeJob(jobClass);
    QVERIFY(job);
    // The lookup and the factory are checked separately: first the name chosen for the job, then,
    // through the meta object below, that create() really built that subclass and not a more
    // general view.
    QCOMPARE(ExportSheetJobConfigurationView::viewClassForJob(job.get()), viewClass);
    std::unique_ptr<ExportSheetJobConfigurationViewBaseView> view(
        ExportSheetJobConfigurationViewBaseView::create(viewClass, QRect(0, 0, 320, 400), job.get(), document.get()));
    QVERIFY(view);
    QCOMPARE(QString::fromLatin1(view->metaObject()->className()), viewClass);
    QCOMPARE(panelNames(view.get()), panels);
    // Stacked inside the inset, 24 points apart, at whole points.
    int expectedTop = ExportSheetJobConfigurationViewBaseView::inset;
    for (QWidget* panel : view->panels()) {
        QCOMPARE(panel->y(), expectedTop);
        QCOMPARE(panel->x(), ExportSheetJobConfigurationViewBaseView::inset);
        // The view is created 320 wide, and a panel fills what the inset leaves on both sides.
        QCOMPARE(panel->width(), 320 - 2 * ExportSheetJobConfigurationViewBaseView::inset);
        expectedTop += panel->height() + ExportSheetJobConfigurationViewBaseView::spacing;
    }
    auto* background = view->findChild<ExportSheetJobConfigurationViewBackgroundView*>();
    QVERIFY(background);
    QCOMPARE(background->supportsTransparentBackground(), transparency);
    auto* scaling = view->findChild<ExportSheetJobConfigurationViewScalingView*>();
    // The view is never shown, so isVisible() would be false for every field in it. isHidden()
    // tells whether the field itself was hidden explicitly, which is the state this column
    // describes.
    QCOMPARE(!scaling->dpiTextField()->isHidden(), resolutionRow);
    // The SVG view is a class of its own but loads the interface of the PDF view. Its interface
    // name therefore differs from its class name, which was checked above.
    if (jobClass == QLatin1String("ECSVGExportControllerJob"))
        QCOMPARE(view->interfaceName(), QStringLiteral("ExportSheetJobConfigurationViewPDFView"));
    // Called while the job and the document still exist. The smart pointer then deletes the view
    // first, since it was declared after both.
    view->teardown();
}

void TestExportConfiguration::unknownJobHasNoView()
{
    UnknownExportJob job;
    // An empty name is the answer for a job without a view. The host below has to accept that and
    // stay without a current view, instead of trying to create one.
    QVERIFY(ExportSheetJobConfigurationView::viewClassForJob(&job).isEmpty());
    DocumentPtr document = makeDocument(1);
    ExportSheet sheet(document.get(), false, 0);
    ExportSheetJobConfigurationView host(&sheet);
    host.resize(320, 600);
    host.setJob(&job);
    QVERIFY(!host.currentView());
}

void TestExportConfiguration::hostKeepsViewForSameJob()
{
    DocumentPtr document = makeDocument(1);
    ExportSheet sheet(document.get(), false, 0);
    ExportSheetJobConfigurationView host(&sheet);
    host.resize(320, 600);
    auto png = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    auto pdf = makeJob(QStringLiteral("ECPDFExportControllerJob"));
    host.setJob(png.get());
    // A QPointer turns null when the view is deleted. That lets the test observe whether setJob()
    // kept the old view or destroyed it.
    QPointer<ExportSheetJobConfigurationViewBaseView> first = host.currentView();
    QVERIFY(first);
    // Setting the same job again must keep the very same view object. Rebuilding it would throw
    // away whatever the user is in the middle of editing.
    host.setJob(png.get());
    QCOMPARE(host.currentView(), first.data());
    host.setJob(pdf.get());
    // No event loop has run since setJob(), so the old view must be gone by the time the call
    // returns. A deferred deletion would still leave the pointer set here.
    QVERIFY(!first);
    QCOMPARE(QString::fromLatin1(host.currentView()->metaObject()->className()),
             QStringLiteral("ExportSheetJobConfigurationViewPDFView"));
    // Null detaches the host from its job and removes the view. It also matters for lifetime here:
    // both jobs were declared after the host and are destroyed before it.
    host.setJob(nullptr);
    QVERIFY(!host.currentView());
}

// The accepted range is open at both ends: a value must be above 0 and below 72000. The rows sit
// close to each limit and on it, so 71999 is stored while 72000 is refused.
void TestExportConfiguration::resolutionField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("storedDpi"); // 0: refused, the last value stays
    QTest::newRow("just above 0") << "0.01" << 0.01;
    QTest::newRow("just below 72000") << "71999" << 71999.0;
    QTest::newRow("below the old minimum") << "10" << 10.0;
    QTest::newRow("above the old maximum") << "5000" << 5000.0;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("negative") << "-5" << 0.0;
    QTest::newRow("72000") << "72000" << 0.0;
    QTest::newRow("far beyond") << "1000000000" << 0.0;
    QTest::newRow("text") << "abc" << 0.0;
}

void TestExportConfiguration::resolutionField()
{
    QFETCH(QString, typed);
    QFETCH(double, storedDpi);
    DocumentPtr document = makeDocument(1);
    auto job = makeJob(QStringLiteral("ECPDFExportControllerJob"));
    // The job holds a factor relative to 72 dpi while the field shows dpi, so 1.5 appears as 1.5 ×
    // 72 = 108. The value is set before the view is created, so that the field starts out with it.
    setValueForKey(job.get(), QStringLiteral("imageScaleFactor"), 1.5);
    std::unique_ptr<ExportSheetJobConfigurationViewBaseView> view(ExportSheetJobConfigurationViewBaseView::create(
        QStringLiteral("ExportSheetJobConfigurationViewPDFView"), QRect(0, 0, 320, 400), job.get(), document.get()));
    auto* format = qobject_cast<ExportSheetJobConfigurationViewFormatView*>(view.get());
    QLineEdit* field = format->imageDPIScalingTextField();
    QCOMPARE(field->text(), QStringLiteral("108"));
    // Typed digit by digit, nothing is stored until the edit ends: a large number's first
    // digit would otherwise pass through as a value of its own.
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(valueForKey(job.get(), QStringLiteral("imageScaleFactor")).toDouble(), 1.5);
    QCOMPARE(field->text(), typed);
    // Return ends the edit, and this is the point where the typed text is judged. An accepted
    // value goes to the job; a refused one leaves 1.5 there, and the field falls back from the
    // typed text to 108.
    QTest::keyClick(field, Qt::Key_Return);
    // The stored factor is a division by 72, so multiplying it back may miss the typed number by a
    // rounding error. The check below allows one millionth of the value, about 0.07 for 71999. The
    // expected text goes through float for the same reason: it drops the last digits of noise
    // before formatting.
    const double scale = valueForKey(job.get(), QStringLiteral("imageScaleFactor")).toDouble();
    if (storedDpi > 0)
        QVERIFY2(qAbs(scale * 72 - storedDpi) <= storedDpi * 1e-6, qPrintable(QString::number(scale * 72)));
    else
        QCOMPARE(scale, 1.5);
    // The field shows what the job holds.
    QCOMPARE(field->text(),
             ExportSheetJobConfigurationViewScalingView::numberFormatter().format(double(float(scale * 72))));
    view->teardown();
}

// The longer side of the exported bitmap is limited to 15000 pixels, where a side is artboard
// length × zoom × dpi / 72. The value being typed is the one that gives way, and the other factor
// stays as it was. The rows cover both orientations and both fields.
void TestExportConfiguration::sizePanel_data()
{
    QTest::addColumn<QSizeF>("artboard");
    QTest::addColumn<double>("dpiBefore");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("dpi");
    QTest::newRow("zoom 20 capped by width") << QSizeF(1000, 500) << 72.0 << "scale"
                                             << "20" << 15.0 << 72.0;
    // At zoom 1 a side of 1000 points allows 15000 / 1000 × 72 = 1080 dpi. The typed 2000 would
    // give about 27778 pixels and is cut to that.
    QTest::newRow("2000 dpi capped") << QSizeF(1000, 500) << 72.0 << "dpi"
                                     << "2000" << 1.0 << 1080.0;
    QTest::newRow("zoom 30 capped by height") << QSizeF(500, 1000) << 72.0 << "scale"
                                              << "30" << 15.0 << 72.0;
    // A typed width or height is turned into a zoom against the artboard: 2000 / 1000 = 2. In the
    // next row 250 / 500 = 0.5.
    QTest::newRow("width twice the artboard") << QSizeF(1000, 500) << 72.0 << "width"
                                              << "2000" << 2.0 << 72.0;
    QTest::newRow("height 250") << QSizeF(1000, 500) << 72.0 << "height"
                                << "250" << 0.5 << 72.0;
    // 144 dpi doubles the pixels per point, so zoom 10 would give 1000 × 10 × 2 = 20000. The cap
    // is 15000 / (1000 × 2) = 7.5, half of what the same artboard allows at 72 dpi.
    QTest::newRow("zoom 10 at 144 dpi capped") << QSizeF(1000, 500) << 144.0 << "scale"
                                               << "10" << 7.5 << 144.0;
}

void TestExportConfiguration::sizePanel()
{
    QFETCH(QSizeF, artboard);
    QFETCH(double, dpiBefore);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, zoom);
    QFETCH(double, dpi);
    DocumentPtr document = makeDocument(1, artboard);
    auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    setValueForKey(job.get(), QStringLiteral("dpi"), dpiBefore);
    // The two key names tell the panel which properties of the job to edit. Changes to either show
    // up in the job without a commit step.
    ExportSheetJobConfigurationViewScalingView panel(job.get(), document.get(), QStringLiteral("zoomFactor"),
                                                     QStringLiteral("dpi"));
    // The field column holds the start of an object name: "scale" finds scaleTextField. A renamed
    // field is caught by the check below.
    QLineEdit* edited = panel.findChild<QLineEdit*>(field + QStringLiteral("TextField"));
    QVERIFY(edited);
    edited->setFocus();
    edited->selectAll();
    // Each key press counts as an edit, so typing 2000 passes through 2, 20 and 200 first. Only
    // the state after the last digit is compared. This differs from the image resolution field,
    // which waits for the end of the edit.
    QTest::keyClicks(edited, typed);
    QCOMPARE(job->zoomFactor(), zoom);
    QCOMPARE(valueForKey(job.get(), QStringLiteral("dpi")).toDouble(), dpi);
    // The others follow at once; the edited field keeps the text as typed.
    QCOMPARE(edited->text(), typed);
    const ECNumberFormatter formatter = ExportSheetJobConfigurationViewScalingView::numberFormatter();
    // The edited field is left out of the refill because rewriting it would move the cursor under
    // the user's hands. After typing 20 the scale field still says 20, though the job holds 15.
    if (field != QLatin1String("scale"))
        QCOMPARE(panel.scaleTextField()->text(), formatter.format(zoom));
    if (field != QLatin1String("height"))
        QCOMPARE(panel.heightTextField()->text(), QString::number(artboard.height() * zoom));
    // The size fields show artboard length × zoom and leave the resolution out. At zoom 1 with
    // 1080 dpi the width is still 1000.
    if (field != QLatin1String("width"))
        QCOMPARE(panel.widthTextField()->text(), QString::number(artboard.width() * zoom));
}

// Crosses all four fields with zero, a negative number and text, which makes twelve rows. None of
// these inputs can serve as a size, zoom or resolution.
void TestExportConfiguration::sizePanelTypedValuesIgnored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    for (const char* field : { "scale", "dpi", "width", "height" }) {
        for (const char* typed : { "0", "-1", "x" })
            QTest::addRow("%s %s", field, typed) << QString::fromLatin1(field) << QString::fromLatin1(typed);
    }
}

void TestExportConfiguration::sizePanelTypedValuesIgnored()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    DocumentPtr document = makeDocument(1);
    auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    // Differs from 1, so that a refused entry which reset the zoom to 1 would be noticed.
    job->setZoomFactor(2);
    ExportSheetJobConfigurationViewScalingView panel(job.get(), document.get(), QStringLiteral("zoomFactor"),
                                                     QStringLiteral("dpi"));
    // Scribble into the other fields first, so a refill shows.
    for (QLineEdit* other : panel.findChildren<QLineEdit*>()) {
        if (other->objectName() != field + QStringLiteral("TextField"))
            other->setText(QStringLiteral("junk"));
    }
    QLineEdit* edited = panel.findChild<QLineEdit*>(field + QStringLiteral("TextField"));
    edited->setFocus();
    edited->selectAll();
    QTest::keyClicks(edited, typed);
    QCOMPARE(job->zoomFactor(), 2.0);
    QCOMPARE(valueForKey(job.get(), QStringLiteral("dpi")).toDouble(), 72.0);
    // Even a refused entry makes the other fields reload from the job. If the refusal simply
    // returned early, they would keep showing text that no longer matches it.
    for (QLineEdit* other : panel.findChildren<QLineEdit*>()) {
        if (other != edited)
            QVERIFY2(other->text() != QLatin1String("junk"), qPrintable(other->objectName()));
    }
}

void TestExportConfiguration::sizePanelInMillimetres()
{
    DocumentPtr document = makeDocument(1, QSizeF(720, 360));
    auto job = makeJob(QStringLiteral("ECHEIFExportControllerJob"));
    // An empty resolution key stands for a format without a resolution. The panel hides the field
    // and leaves dpi out of its calculation.
    ExportSheetJobConfigurationViewScalingView panel(job.get(), document.get(), QStringLiteral("zoomFactor"),
                                                     QString());
    QVERIFY(panel.dpiTextField()->isHidden());
    // No resolution: the cap uses a factor of 1.
    panel.setZoomFactorInJob(100);
    // The longer side is 720 points, so the largest zoom is 15000 / 720, about 20.83, and the
    // requested 100 is cut to it.
    QCOMPARE(job->zoomFactor(), 15000.0 / 720.0);
    job->setZoomFactor(1);
    // Finds the unit by part of its display name, leaving out the first letter and the ending so
    // that capitals and the spellings -meter and -metre all match. The result is -1 when no name
    // matches, which the check below turns into a clear failure.
    const int millimetres = [] {
        for (int unit : ECMeasurementUnitManager::allAvailableMeasurementUnitEnumsAsNumbers()) {
            if (ECMeasurementUnitManager::localizedNameForMeasurementUnit(unit).contains(QLatin1String("illimet")))
                return unit;
        }
        return -1;
    }();
    QVERIFY(millimetres >= 0);
    ECMeasurementUnitManager manager(document.get());
    manager.setMeasurementUnit(millimetres);
    // The panel was filled before the unit changed, so it needs a refresh. Null means that no
    // field is being edited, and hence that none is spared.
    panel.updateTextFieldsWithEditedTextField(nullptr);
    QCOMPARE(panel.widthUnitTextField()->text(), manager.abbreviationForMeasurementUnit());
    // 720 pt are 254 mm; typing 508 mm doubles the size.
    panel.widthTextField()->setFocus();
    panel.widthTextField()->selectAll();
    QTest::keyClicks(panel.widthTextField(), QStringLiteral("508"));
    // Both the display and the parsed input go through a unit conversion, so the result is
    // compared with a tolerance and not for equality.
    QVERIFY(qAbs(job->zoomFactor() - 2.0) < 1e-9);
    // Checks that the text is a number before the next check dereferences the parsed value. A text
    // that parses is compared with itself and passes; other non-empty text is compared with an
    // empty string and ends the test here. The height of 360 pt is 127 mm, so doubled it must read
    // 254.
    QCOMPARE(panel.heightTextField()->text(),
             manager.numberFormatterForMeasurementUnit().parse(panel.heightTextField()->text())
                 ? panel.heightTextField()->text()
                 : QString());
    QVERIFY(qAbs(*manager.numberFormatterForMeasurementUnit().parse(panel.heightTextField()->text()) - 254.0) < 0.01);
    manager.teardown();
}

void TestExportConfiguration::slidersWriteJob()
{
    DocumentPtr document = makeDocument(1);
    auto jpg = makeJob(QStringLiteral("ECJPGExportControllerJob"));
    std::unique_ptr<ExportSheetJobConfigurationViewBaseView> view(ExportSheetJobConfigurationViewBaseView::create(
        QStringLiteral("ExportSheetJobConfigurationViewJPGView"), QRect(0, 0, 320, 400), jpg.get(), document.get()));
    auto* format = qobject_cast<ExportSheetJobConfigurationViewFormatView*>(view.get());
    format->antiAliasingSlider()->setValue(format->antiAliasingSlider()->maximum());
    QCOMPARE(valueForKey(jpg.get(), QStringLiteral("antiAliasingFactor")).toDouble(), 8.0);
    // Compression runs from 0 to 1 over the slider's range, so the middle position gives 0.5. The
    // division is an integer one and exact only for an even maximum, which matters to whoever
    // changes the slider's range.
    format->compressionSlider()->setValue(format->compressionSlider()->maximum() / 2);
    QCOMPARE(valueForKey(jpg.get(), QStringLiteral("compression")).toDouble(), 0.5);
    view->teardown();

    auto psd = makeJob(QStringLiteral("ECPSDExportControllerJob"));
    // reset() destroys the JPG view, so the format pointer taken from it is dangling until it is
    // fetched again below.
    view.reset(ExportSheetJobConfigurationViewBaseView::create(QStringLiteral("ExportSheetJobConfigurationViewPSDView"),
                                                               QRect(0, 0, 320, 400), psd.get(), document.get()));
    format = qobject_cast<ExportSheetJobConfigurationViewFormatView*>(view.get());
    format->antiAliasingSlider()->setValue(format->antiAliasingSlider()->maximum());
    // The same slider writes to another key for PSD. Its top position still means 8, so only the
    // property name depends on the format.
    QCOMPARE(valueForKey(psd.get(), QStringLiteral("additionalContentScaleFactor")).toDouble(), 8.0);
    view->teardown();
}

void TestExportConfiguration::background()
{
    DocumentPtr document = makeDocument(1);
    auto job = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    ExportSheetJobConfigurationViewBackgroundView panel(job.get(), document.get(), true);
    // A fresh job shows background objects, so a single click turns the flag off.
    panel.showBackgroundObjectsButton()->click();
    QCOMPARE(job->showBackgroundObjects(), false);
    // The colour control is usable only in mode 2, so it starts disabled and is disabled again
    // when mode 1 is chosen further down.
    QVERIFY(!panel.customBackgroundColorPickerControlView()->isEnabled());
    QComboBox* popup = panel.backgroundColorModePopupButton();
    // The mode is stored as item data, so the row is looked up by that value and not assumed to
    // equal it.
    popup->setCurrentIndex(popup->findData(2));
    // QComboBox emits activated() only when a user picks an item, not for setCurrentIndex(). The
    // signal is sent by hand to take the path of a real choice.
    emit popup->activated(popup->currentIndex());
    QCOMPARE(job->backgroundColorMode(), 2);
    QVERIFY(panel.customBackgroundColorPickerControlView()->isEnabled());
    // Changing the colour through the handle has to reach the job directly, with no further call
    // on the panel.
    panel.colorHandle()->color()->setFromPlatformColor(QColor(10, 200, 30));
    // Compares the packed RGB values because QColor's own equality also looks at the colour
    // specification, which may differ after a round trip.
    QCOMPARE(job->platformCustomBackgroundColor().rgb(), QColor(10, 200, 30).rgb());
    popup->setCurrentIndex(popup->findData(1));
    emit popup->activated(popup->currentIndex());
    QCOMPARE(job->backgroundColorMode(), 1);
    QVERIFY(!panel.customBackgroundColorPickerControlView()->isEnabled());

    auto eps = makeJob(QStringLiteral("ECEPSExportControllerJob"));
    eps->setBackgroundColorMode(1);
    ExportSheetJobConfigurationViewBackgroundView epsPanel(eps.get(), document.get(), false);
    auto* model = qobject_cast<QStandardItemModel*>(epsPanel.backgroundColorModePopupButton()->model());
    // Without support for transparency the first entry remains in the list but is disabled. The
    // next line looks at the PNG panel, where the same entry must be enabled.
    QVERIFY(!(model->item(0)->flags() & Qt::ItemIsEnabled));
    QVERIFY(qobject_cast<QStandardItemModel*>(popup->model())->item(0)->flags() & Qt::ItemIsEnabled);
    // Even a programmatic choice of the disabled item stores nothing.
    epsPanel.backgroundColorModePopupButton()->setCurrentIndex(0);
    // setCurrentIndex() happily selects a disabled item, so the handler itself has to refuse it.
    // It leaves mode 1 in the job and puts the popup back on that entry, so that display and job
    // agree again.
    epsPanel.backgroundColorModePopupButtonDidChange();
    QCOMPARE(eps->backgroundColorMode(), 1);
    QCOMPARE(epsPanel.backgroundColorModePopupButton()->currentData().toInt(), 1);
}

void TestExportConfiguration::labelsPanel()
{
    DocumentPtr document = makeDocument(2);
    ECObjectsContainer* primary = document->primaryObjectsContainer();
    ECLabel* a = primary->addNewLabel(QStringLiteral("A"), Qt::red);
    primary->addNewLabel(QStringLiteral("B"), Qt::green);
    ECLabel* c = primary->addNewLabel(QStringLiteral("C"), Qt::blue);
    auto job = makeJob(QStringLiteral("ECPDFExportControllerJob"));
    job->setObjectContainerIdentifiersToExport(
        { primary->uniqueIdentifier(), document->objectsContainers().at(1)->uniqueIdentifier() });
    ExportSheetJobConfigurationViewLabelsView panel(job.get(), document.get());
    // Labels belong to one artboard, so they can be chosen only while exactly one is exported.
    // With two selected the button is off. The following lines reduce the selection in the job and
    // expect the existing panel to react without being rebuilt.
    QVERIFY(!panel.manageSelectedLabelsButton()->isEnabled());
    job->setObjectContainerIdentifiersToExport({ primary->uniqueIdentifier() });
    QVERIFY(panel.manageSelectedLabelsButton()->isEnabled());
    panel.manageSelectedLabels(nullptr);
    LabelsSelectionListView* list = panel.labelsSelectionListView();
    QVERIFY(list);
    // No row for unlabelled objects: they are always exported.
    QCOMPARE(list->model()->rowCount(), 3);
    // The job has no label choice yet, which means that all labels are exported, so the list opens
    // with every row checked.
    QCOMPARE(list->selectedLabels().size(), 3);
    QAbstractItemModel* model = list->model();
    model->setData(model->index(1, LabelsSelectionListViewModel::CheckedColumn), Qt::Unchecked, Qt::CheckStateRole);
    // Unchecking row 1 takes out B, so the job now holds an explicit list of A and C.
    QCOMPARE(job->enabledLabelsIdentifiers(),
             std::optional<QStringList>(ECObjectsContainer::uniqueIdentifiersForLabels({ a, c })));
    model->setData(model->index(1, LabelsSelectionListViewModel::CheckedColumn), Qt::Checked, Qt::CheckStateRole);
    // With every label checked again the job goes back to no value, not to a list of all three. A
    // missing value means no restriction, while a list would leave out labels added later.
    QCOMPARE(job->enabledLabelsIdentifiers(), std::optional<QStringList>());
    // The label list is still open in a floating widget at this point and refers to the panel's
    // job and artboard. It is closed before the panel is taken down.
    BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
    panel.teardown();
}

void TestExportConfiguration::labelsList()
{
    DocumentPtr document = makeDocument(1);
    ECObjectsContainer* container = document->primaryObjectsContainer();
    ECLabel* a = container->addNewLabel(QStringLiteral("A"), Qt::red);
    ECLabel* b = container->addNewLabel(QStringLiteral("B"), Qt::green);
    ECLabel* c = container->addNewLabel(QStringLiteral("C"), Qt::blue);
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    container->addObject(object);
    object->setAssignedLabel(a);
    LabelsSelectionListView list(QRect(0, 0, 350, 300), container);
    auto* model = list.model();
    // Three labels and one last row for objects without a label. The list opened by the labels
    // panel lacks that row, so its row count equals the number of labels.
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->objectValue(QStringLiteral("title"), 0).toString(), QStringLiteral("A"));
    QCOMPARE(model->objectValue(QStringLiteral("title"), 3).toString(),
             localized(QStringLiteral("_LabelsSelectionListView_WithoutLabel")));
    // The expected text comes from the label itself, so the check does not depend on the language
    // of the count. The row for unlabelled objects and unknown column names give an invalid value
    // instead of an empty text.
    QCOMPARE(model->objectValue(QStringLiteral("objectscount"), 0).toString(), a->localizedObjectsCountString());
    QVERIFY(!model->objectValue(QStringLiteral("objectscount"), 3).isValid());
    QVERIFY(!model->objectValue(QStringLiteral("other"), 0).isValid());
    QVERIFY(!model->objectValue(QStringLiteral("checked"), 0).toBool());
    // Icons fit 14 × 14 in proportion; small ones stay.
    QImage wide(32, 16, QImage::Format_ARGB32);
    // The longer side decides the scale: 32 to 14 is a factor of 0.4375, and 16 × 0.4375 = 7. The
    // 12 × 12 image below already fits and is not enlarged.
    QCOMPARE(LabelsSelectionListView::iconFittingList(wide).size(), QSize(14, 7));
    QImage small(12, 12, QImage::Format_ARGB32);
    QCOMPARE(LabelsSelectionListView::iconFittingList(small).size(), QSize(12, 12));

    QSignalSpy changes(&list, &LabelsSelectionListView::valueChanged);
    for (int row = 0; row < 4; ++row)
        model->setData(model->index(row, LabelsSelectionListViewModel::CheckedColumn), Qt::Checked, Qt::CheckStateRole);
    // Every change of a check box sends one signal, and its first argument names the property that
    // changed.
    QCOMPARE(changes.count(), 4);
    QCOMPARE(changes.last().first().toString(), QStringLiteral("selectedLabels"));
    // With all four rows checked the result has no value, meaning no filter. Once the row for
    // unlabelled objects is unchecked below, the three labels must be listed explicitly, even
    // though each label is still selected.
    QVERIFY(!list.selectedLabelsForUseForObjectsContainer());
    list.activateAll();
    model->setData(model->index(3, LabelsSelectionListViewModel::CheckedColumn), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(list.selectedLabelsForUseForObjectsContainer(), std::optional<QSet<ECLabel*>>(QSet<ECLabel*> { a, b, c }));
    list.deactivateAll();
    QCOMPARE(list.selectedLabels().size(), 0);

    // A click on the box goes through the table as a user's would.
    list.resize(350, 300);
    list.show();
    // Row positions are meaningful only after the window is on screen and laid out. A click
    // computed earlier could miss the cell.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    changes.clear();
    QTableView* table = list.labelsTableView();
    const QRect cell = table->visualRect(model->index(1, LabelsSelectionListViewModel::CheckedColumn));
    // Item views receive mouse events on their viewport, and visualRect() uses its coordinates.
    // Exactly one signal must follow, so a click may not toggle the box twice.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(changes.count(), 1);
    QVERIFY(list.selectedLabels().contains(b));
    list.teardown();
    // The second call is deliberate: teardown() has to tolerate being repeated.
    list.teardown();
}

void TestExportConfiguration::labelsListRemovedLabelIsNotAll()
{
    DocumentPtr document = makeDocument(1);
    ECObjectsContainer* container = document->primaryObjectsContainer();
    ECLabel* a = container->addNewLabel(QStringLiteral("A"), Qt::red);
    ECLabel* b = container->addNewLabel(QStringLiteral("B"), Qt::green);
    LabelsSelectionListView list(QRect(0, 0, 350, 300), container);
    list.activateAll();
    // Removing the label from the artboard does not remove it from the list's selection, which
    // still has its entries for A, B and the unlabelled objects.
    container->removeLabel(b);
    ECLabel* d = container->addNewLabel(QStringLiteral("D"), Qt::blue);
    list.setObjectsContainer(container);
    // Three members for three rows, but D is not among them.
    QCOMPARE(list.selectedLabels().size(), 3);
    // The rows are now A, D and unlabelled, also three. Comparing only the counts would report
    // that everything is selected and export D, which was never checked. The answer must therefore
    // be an explicit set with A and without D.
    const auto selection = list.selectedLabelsForUseForObjectsContainer();
    QVERIFY(selection);
    QVERIFY(selection->contains(a));
    QVERIFY(!selection->contains(d));
}

void TestExportConfiguration::externalViewHandsViewBack()
{
    QWidget anchor;
    anchor.resize(200, 100);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    // The widget borrows this view and has to give it back. The QPointer shows whether the view
    // survives, and the test deletes it at the end because it has no parent by then.
    QPointer<QWidget> view = new QWidget;
    view->resize(120, 80);
    // Makes any warning containing NIB fail the test. It must be installed before the widget is
    // created, since it only sees messages that come later.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("NIB")));
    QPointer<ExternalViewWidget> widget = BaseFloatingWidget::create<ExternalViewWidget>(view.data());
    widget->showAttachedToView(&anchor, QSize(0, 0), 1);
    QTRY_VERIFY(widget->isOpen());
    // While open, the view is a child of the container, moved 8 points in from the corner.
    QCOMPARE(view->parentWidget(), widget->containerView());
    QCOMPARE(view->pos(), QPoint(8, 8));
    widget->close();
    // A closed widget deletes itself, but not necessarily at once, so the test keeps the event
    // loop running until the pointer is null. Only then does it mean something that the view is
    // still alive, without a parent and hidden.
    QTRY_VERIFY(!widget);
    QVERIFY(view);
    QVERIFY(!view->parent());
    QVERIFY(view->isHidden());
    // Deleted without closing: still handed back.
    QPointer<ExternalViewWidget> second = BaseFloatingWidget::create<ExternalViewWidget>(view.data());
    // Puts the view into the widget without showing it. The delete then happens while the view is
    // still a child, and QWidget would destroy it along with its other children unless the
    // destructor releases it first.
    second->loadInterfaceAndCreateViewsNow();
    delete second;
    QVERIFY(view);
    QVERIFY(!view->parent());
    delete view;
}

void TestExportConfiguration::pickerThumbnailsAndSelection()
{
    DocumentPtr document = makeDocument(3, QSizeF(200, 100));
    QList<ECObjectsContainer*> containers = document->objectsContainers();
    // The second fails to render.
    containers[1]->setSize(QSizeF(123, 45));
    // An artboard without an identifier can still be picked, but it cannot be named in a job. The
    // last check of this test relies on it.
    containers[2]->setUniqueIdentifier(QString());
    QWidget anchor;
    anchor.resize(200, 100);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    auto* widget = BaseFloatingWidget::create<SelectObjectsContainerWidget>(
        containers, QList<ECObjectsContainer*> { containers[0] }, document.get(), true);
    widget->setParent(&anchor);
    // The renderer receives a copy of the artboard, so it cannot recognise one by its pointer. The
    // unusual size 123 × 45 set above marks the one that has to fail, and the null image stands
    // for that failure.
    widget->setThumbnailRenderer([](const ECObjectsContainer* copy, const QSizeF& size, double scale) {
        if (copy->size() == QSizeF(123, 45))
            return QImage();
        return ECCompositor::imageFromObjectsContainer(copy, size, scale, true, true).createCGImageRef();
    });
    widget->showAttachedToView(&anchor, QSize(0, 0), 1);
    QTRY_VERIFY(widget->isOpen());
    // Built once: one pair of buttons.
    QCOMPARE(widget->commitButton()->window()->findChildren<QPushButton*>(QStringLiteral("commitButton")).size(), 1);
    // Editing the live artboard while its thumbnail renders does not reach the render.
    containers[0]->setSize(QSizeF(210, 100));
    // Waits for three results, including the failed one, with a long limit because the rendering
    // is real. A failed thumbnail keeps its place as a null image; if it were dropped, every later
    // image would belong to the wrong artboard.
    QTRY_COMPARE_WITH_TIMEOUT(widget->objectContainerImages().size(), 3, 60000);
    const QList<QImage> images = widget->objectContainerImages();
    QVERIFY(!images[0].isNull());
    QVERIFY(images[1].isNull());
    QVERIFY(!images[2].isNull());
    QCOMPARE(widget->collectionView()->model()->index(2, 0).data(Qt::DecorationRole).value<QImage>(), images[2]);
    QCOMPARE(containers[0]->size(), QSizeF(210, 100));
    // The initial selection shows; the commit button follows the selection.
    QCOMPARE(widget->selectedObjectsContainers(), QList<ECObjectsContainer*> { containers[0] });
    QVERIFY(widget->commitButton()->isEnabled());
    QListView* view = widget->collectionView();
    auto clickItem = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    };
    // In multiple selection a click toggles a row. Artboard 0 was selected from the start, so this
    // click empties the selection, and with nothing selected there is nothing to commit.
    clickItem(0);
    QVERIFY(widget->selectedObjectsContainers().isEmpty());
    QVERIFY(!widget->commitButton()->isEnabled());
    clickItem(2);
    clickItem(0);
    // Row 2 was clicked before row 0, yet the result follows the order of the document. The
    // identifier list has just one entry because the empty identifier of artboard 2 is left out.
    QCOMPARE(widget->selectedObjectsContainers(), (QList<ECObjectsContainer*> { containers[0], containers[2] }));
    QCOMPARE(widget->selectedObjectsContainerIdentifiers(), QStringList { containers[0]->uniqueIdentifier() });
    widget->close();
    delete widget;
}

void TestExportConfiguration::pickerClosedWhileRendering()
{
    DocumentPtr document = makeDocument(3, QSizeF(800, 800));
    QWidget anchor;
    anchor.resize(200, 100);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    QPointer<SelectObjectsContainerWidget> widget = BaseFloatingWidget::create<SelectObjectsContainerWidget>(
        document->objectsContainers(), QList<ECObjectsContainer*>(), document.get(), false);
    widget->showAttachedToView(&anchor, QSize(0, 0), 1);
    QTRY_VERIFY(widget->isOpen());
    // This picker starts with an empty selection, so committing is not possible yet.
    QVERIFY(!widget->commitButton()->isEnabled());
    // Closes right after opening, without waiting for the thumbnails as the test above does. A
    // render may therefore still be running when the picker is destroyed.
    widget->close();
    QTRY_VERIFY(!widget);
    // The render in flight finishes into nothing.
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
}

void TestExportConfiguration::artboardsPanelStoresChoice()
{
    DocumentPtr document = makeDocument(3, QSizeF(200, 100));
    QList<ECObjectsContainer*> containers = document->objectsContainers();
    auto job = makeJob(QStringLiteral("ECPDFExportControllerJob"));
    QWidget window;
    window.resize(400, 300);
    // The panel is a child of the window but lives on the stack. It is declared after the window
    // so that it is destroyed first; otherwise the window would try to delete it.
    ExportSheetJobConfigurationViewObjectContainersView panel(job.get(), document.get(), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    panel.manageButton()->click();
    QPointer<SelectObjectsContainerWidget> widget = panel.openWidget();
    QVERIFY(widget);
    QTRY_VERIFY(widget->isOpen());
    QVERIFY(widget->allowsMultiSelection());
    // The job has no choice stored yet, so the picker starts with the first artboard selected. The
    // click on row 2 adds to that, and the commit stores both identifiers.
    QCOMPARE(widget->selectedObjectsContainers(), QList<ECObjectsContainer*> { containers[0] });
    QListView* view = widget->collectionView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    widget->commitButton()->click();
    QCOMPARE(job->objectContainerIdentifiersToExport(),
             (QStringList { containers[0]->uniqueIdentifier(), containers[2]->uniqueIdentifier() }));
    QTRY_VERIFY(!widget);

    // One artboard per file: single selection.
    auto png = makeJob(QStringLiteral("ECPNGExportControllerJob"));
    ExportSheetJobConfigurationViewObjectContainersView single(png.get(), document.get(), &window);
    // Qt does not show a child that is added to a window already visible, so this panel needs its
    // own show(). The first panel appeared together with the window.
    single.show();
    single.manageButton()->click();
    widget = single.openWidget();
    QTRY_VERIFY(widget && widget->isOpen());
    QVERIFY(!widget->allowsMultiSelection());
    view = widget->collectionView();
    QSignalSpy doubleClicks(view, &QAbstractItemView::doubleClicked);
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    // A double click chooses and commits in one step: the artboard is stored and the picker closes
    // without the commit button. The spy confirms that the view saw a single double click, so the
    // choice is not committed twice.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(png->objectContainerIdentifiersToExport(), QStringList { containers[1]->uniqueIdentifier() });
    QTRY_VERIFY(!widget);
}

void TestExportConfiguration::columnFitsAtMinimumSize()
{
    DocumentPtr document = makeDocument(2);
    ExportSheet sheet(document.get(), false, 0);
    for (const char* jobClass : { "ECPNGExportControllerJob", "ECJPGExportControllerJob", "ECPDFExportControllerJob",
                                  "ECEPSExportControllerJob" }) {
        auto job = makeJob(QString::fromLatin1(jobClass));
        // A new host for each format, so that no size or scroll state carries over. It is declared
        // after the job and is gone before the job is deleted.
        ExportSheetJobConfigurationView host(&sheet);
        // The column's width and height at the sheet's smallest size.
        host.resize(320, 520);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.setJob(job.get());
        QVERIFY(host.currentView());
        // Lets pending layout and resize events run. Before that the widths measured below could
        // be those of an unfinished layout.
        QCoreApplication::processEvents();
        QVERIFY2(!host.scrollArea()->horizontalScrollBar()->isVisible(), jobClass);
        for (QLabel* label : host.currentView()->findChildren<QLabel*>()) {
            // Labels with word wrap are skipped because they can grow downwards when the column is
            // narrow. A single-line label narrower than its size hint would be cut off.
            if (label->isVisible() && !label->wordWrap())
                QVERIFY2(label->width() >= label->sizeHint().width(),
                         qPrintable(QString::fromLatin1(jobClass) + QLatin1Char(' ') + label->text()));
        }
        for (QWidget* field : host.currentView()->findChildren<QLineEdit*>())
            QVERIFY2(field->geometry().right() < host.currentView()->width(), jobClass);
        host.teardown();
    }
}

QTEST_MAIN(TestExportConfiguration)
#include "tst_exportconfiguration.moc"
