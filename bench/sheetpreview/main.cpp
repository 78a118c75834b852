// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a document in its window and then a sheet in a given state.
// Usage: emblara-sheetpreview --sheet export|presetslab|brushes|brusheditor|linedash|material [--mode N] [--state
// picker|content|progress|done]
//                             [--demo-jobs] [--dark] [--all-artboards] [--bench-preview] FILE.emblara
// --all-artboards makes the jobs of the mode export every artboard.
// --bench-preview times the preview of a PNG of 1024 pixels after a setting change, counts the
// runs a burst of 20 slider changes causes, prints the figures and quits.
// --demo-jobs fills a batch with three jobs: two sharing one location and one without any.
// --sheet presetslab [--preset NAME] opens the presets lab on the first object with a style
// and tries the named preset (else the first) on it.
// --sheet preset PRESETCLASS [--dark] opens the configurable preset window of that class alone.
// --sheet linedash opens the line dash sheet on the first stroke, --sheet material the
// material sheet on the first shaded material (either is added to the first object when no
// object has one).
//        emblara-sheetpreview --sheet canvas|labels|labelspopover [--unit N] [--dark] FILE.emblara
// canvas opens the artboard sheet (in unit N) with its size presets open; labels gives the
// active artboard three labels and starts renaming one; labelspopover unticks its first label.
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "controls/KTBaseSheetWindow.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/ResponderChain.h"
#include "sheets/CanvasLabelsConfigurationWidget.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowController.h"
#include "sheets/EditCanvasSheet.h"
#include "sheets/EditLabelsSheet.h"
#include "sheets/EditLineDashSheet.h"
#include "sheets/EditShadedMaterialSheet.h"
#include "sheets/ExportSheet.h"
#include "sheets/PresetsLabSheet.h"
#include "sheets/SelectBrushSheet.h"
#include "sheets/export/ExportSheetPreviewView.h"
#include "toolmodes/ToolModePanels.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Makes a job of the default class for the mode, or returns null when the registry's object is no
// export job. An empty location leaves the job without one, as the third demo job needs.
ECBaseExportControllerJob* makeJob(int mode, const QString& location)
{
    QObject* object = ECValueObjectRegistry::instance().create(
        ECExportControllerJobContainer::defaultJobClassNameForMode(mode), nullptr);
    auto* job = qobject_cast<ECBaseExportControllerJob*>(object);
    if (job && !location.isEmpty())
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(location));
    return job;
}

// Gives the action name that main performs on the window's responder chain. The picker state wins
// over the mode: mode 20 gives "exportAsPDF", but "export" with the picker. Modes not listed, the
// default 0 among them, open the batch export.
QString exportAction(int mode, bool picker)
{
    if (picker)
        return QStringLiteral("export");
    switch (mode) {
    case 10:
        return QStringLiteral("exportAsPNG");
    case 11:
        return QStringLiteral("exportAsJPG");
    case 12:
        return QStringLiteral("exportAsHEIF");
    case 20:
        return QStringLiteral("exportAsPDF");
    case 21:
        return QStringLiteral("exportAsEPS");
    case 30:
        return QStringLiteral("exportAsSVG");
    case 40:
        return QStringLiteral("exportAsPhotoshop");
    case 50:
        return QStringLiteral("exportAsLayers");
    default:
        return QStringLiteral("batchExport");
    }
}

// Waits until the preview has made `runs` runs and is idle; false after 30 s.
bool waitForPreviewRuns(ExportSheet* sheet, int runs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        // Looked up again on each pass, because the events handled below may create or replace the
        // view of the current type.
        ExportSheetPreviewViewBaseTypeView* view
            = sheet->previewView() ? sheet->previewView()->currentTypeView() : nullptr;
        // The count alone is not enough: a further run may be under way, and its picture would
        // still be missing.
        if (view && view->runCount() >= runs && !view->isRunning())
            return true;
        // Handles events for at most about 5 ms, then the condition and the time limit are looked
        // at again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

// Waits until no run has been going for 300 ms (a merged reload starts right after a run).
void waitForPreviewSettled(ExportSheetPreviewViewBaseTypeView* view)
{
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer idle;
    idle.start();
    // Gives up quietly after 30 s, so the caller goes on even if the preview never comes to rest.
    while (timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The quiet span is counted from the last moment a run was seen: a run ending at 200 ms
        // lets this return shortly after 500 ms. A reload that starts in between begins the count
        // anew.
        if (view->isRunning())
            idle.restart();
        else if (idle.elapsed() > 300)
            return;
    }
}

// Takes two figures from the open export sheet: the time from one setting change to the painted
// preview, and the number of runs that a quick burst of changes causes. It ends the event loop
// itself, so its exit status becomes that of the program.
void benchmarkPreview(ExportSheet* sheet, QApplication& app)
{
    ECBaseExportControllerJob* job = sheet->previewView()->jobToPreview();
    ExportSheetPreviewViewBaseTypeView* view = sheet->previewView()->currentTypeView();
    // Stays null without a job, so the check below covers that case as well.
    ECObjectsContainer* container = job ? job->objectsContainerToExportInDocument(sheet->document(), true) : nullptr;
    if (!job || !view || !container || !job->inherits("ECPNGExportControllerJob")) {
        std::fprintf(stderr, "emblara-sheetpreview: --bench-preview needs --mode 10\n");
        app.exit(2);
        return;
    }
    setValueForKey(job, QStringLiteral("dpi"), 72.0);
    // Scales the longer side of the artboard to 1024: a size of 2048 × 1536 gives a factor of 0.5
    // and a picture of 1024 × 768.
    job->setZoomFactor(1024.0 / std::max(container->size().width(), container->size().height()));
    // The two changes above may start runs of their own, which must be over before the first round
    // is timed.
    waitForPreviewSettled(view);
    QList<qint64> times;
    for (int round = 0; round < 15; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Read before the change, so that the run caused by it is the one waited for.
        const int runs = view->runCount();
        // Alternates between 3.0 in even rounds and 2.0 in odd ones, so from the second round on
        // each value differs from the one before. Setting the same value again might cause no run
        // to wait for.
        setValueForKey(job, QStringLiteral("antiAliasingFactor"), round % 2 ? 2.0 : 3.0);
        waitForPreviewRuns(sheet, runs + 1);
        // Refreshed means painted too.
        sheet->previewView()->currentTypeView()->repaint();
        times.append(timer.elapsed());
    }
    // Sorting puts the smallest time first, the largest last and the median of the 15 rounds at
    // index 7.
    std::sort(times.begin(), times.end());
    const int before = view->runCount();
    // The values go 1.5, 2.5 and so on up to 7.5, then start again at 1.5, so two neighbouring
    // changes never carry the same value.
    for (int change = 0; change < 20; ++change) {
        setValueForKey(job, QStringLiteral("antiAliasingFactor"), 1.0 + (change % 7) + 0.5);
        // A slider sends about one change per frame while dragged.
        QElapsedTimer frame;
        frame.start();
        // Events are handled during the wait, so that runs can start and finish between the
        // changes as they would during a real drag.
        while (frame.elapsed() < 16)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    // The last change may still have a run to come, and that one belongs to the count as well.
    waitForPreviewSettled(view);
    std::printf(
        "preview of a 1024-pixel PNG after a setting change: median %lld ms, min %lld ms, max %lld ms (%lld rounds)\n",
        static_cast<long long>(times.at(times.size() / 2)), static_cast<long long>(times.first()),
        static_cast<long long>(times.last()), static_cast<long long>(times.size()));
    std::printf("runs caused by a burst of 20 slider changes (one per 16 ms): %d\n", view->runCount() - before);
    std::fflush(stdout);
    app.exit(0);
}

// The first object with a style, else the first object, of the primary artboard.
ECBaseObject* objectWithStyle(ECDocument* document)
{
    ECObjectsContainer* container = document->primaryObjectsContainer();
    const QList<ECBaseObject*> objects = container ? container->objects() : QList<ECBaseObject*>();
    for (ECBaseObject* object : objects)
        if (!object->filters().isEmpty())
            return object;
    // Gives null for an empty list, where first() would not be allowed.
    return objects.value(0);
}

// Opens the lab and presses the wanted preset as a click would. An empty name takes the first
// preset; a name that matches none leaves the lab open with nothing tried.
void openPresetsLab(MainWindow* window, ECDocument* document, const QString& presetName)
{
    ECBaseObject* object = objectWithStyle(document);
    if (!object)
        return;
    // The selection is set before the lab opens, so that the chosen object is already the selected
    // one.
    window->canvasView()->setSelectedObjects({ object });
    window->openPresetsLab();
    // Opening the lab hands back no pointer here, so the sheet is found by its type among the
    // sheet windows below the main window.
    for (KTBaseSheetWindow* sheetWindow : window->findChildren<KTBaseSheetWindow*>()) {
        auto* lab = qobject_cast<PresetsLabSheet*>(sheetWindow->baseSheet());
        if (!lab)
            continue;
        for (const ImageBrowserBaseItemPtr& base : lab->presetsBrowserView()->items()) {
            const ImageBrowserItemPtr item = base.dynamicCast<ImageBrowserItem>();
            // Items of another type, and items that carry no preset, end up as null here and are
            // passed over.
            const ECFilterPresetRef preset = item ? item->representedObject().value<ECFilterPresetRef>() : nullptr;
            if (preset && (presetName.isEmpty() || preset->name() == presetName)) {
                // Calls the browser's click handler directly, so no mouse event or visible item is
                // needed; the item is scrolled into view afterwards.
                lab->imageBrowserViewDidClickOnItem(lab->presetsBrowserView(), item, nullptr);
                lab->presetsBrowserView()->scrollItemToVisible(item);
                return;
            }
        }
    }
}

// The artboard and label sheets and the labels popover, for a person to look at.
void openArtboardSheet(MyDocument* document, const QString& which)
{
    MainWindow* window = document->mainWindow();
    ECObjectsContainer* container
        = document->documentCanvasView() ? document->documentCanvasView()->activeObjectsContainer() : nullptr;
    // Both are needed below: the window to perform the actions, the active artboard to hold the
    // labels.
    if (!window || !container)
        return;
    if (which == QLatin1String("canvas")) {
        window->responderChain()->perform(QStringLiteral("canvas"));
        // With the sheet as the timer's context, the call is dropped if the sheet is closed within
        // the 300 ms.
        if (auto* sheet = window->findChild<EditCanvasSheet*>())
            QTimer::singleShot(300, sheet, [sheet] { sheet->sizeSuggestionsPopUpButton()->showPopup(); });
        return;
    }
    const QList<std::pair<QString, QColor>> wanted { { QStringLiteral("Logo"), QColor(230, 60, 50) },
                                                     { QStringLiteral("Lettering"), QColor(40, 120, 230) },
                                                     { QStringLiteral("Background"), QColor(60, 180, 90) } };
    // Adds just the labels that are missing up to three. An artboard with one label gets
    // "Lettering" and "Background", and one with three or more stays as it is.
    for (int i = int(container->availableLabels().size()); i < 3; ++i)
        container->addNewLabel(wanted[i].first, wanted[i].second);
    ECLabel* first = container->availableLabels().first();
    // Gives the first label an object if it has none, so that there is an assignment to show. An
    // artboard without objects leaves it unassigned.
    if (first->assignedObjects().isEmpty() && !container->objects().isEmpty())
        first->assignLabelToObject(container->objects().last());
    if (which == QLatin1String("labels")) {
        window->responderChain()->perform(QStringLiteral("editAvailableLabels"));
        auto* sheet = window->findChild<EditLabelsSheet*>();
        if (!sheet)
            return;
        QTimer::singleShot(300, sheet, [sheet] {
            // Row 1 is the second label, which the filling up to three labels above provides for.
            const QModelIndex title = sheet->labelsModel()->index(1, EditLabelsSheetLabelsModel::TitleColumn);
            sheet->labelsTableView()->selectionModel()->select(
                title, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            sheet->labelsTableView()->edit(title);
            // The new text is put into the open editor and not committed here, so the sheet stays
            // in the middle of renaming.
            if (auto* editor = qobject_cast<QLineEdit*>(sheet->titleDelegate()->openEditor()))
                editor->setText(editor->text() + QStringLiteral(" and Tagline"));
        });
        return;
    }
    window->responderChain()->perform(QStringLiteral("labels"));
    // The popover is looked for among the open floating widgets, not among the children of the
    // window as the sheets are.
    for (BaseFloatingWidget* widget : BaseFloatingWidget::currentlyOpenWidgets()) {
        if (auto* popover = qobject_cast<CanvasLabelsConfigurationWidget*>(widget)) {
            // Works on a copy and sets it back whole. Removing a label that is not in the set
            // changes nothing.
            QSet<ECLabel*> selection = popover->labelsListView()->selectedLabels();
            selection.remove(first);
            popover->labelsListView()->setSelectedLabels(selection);
        }
    }
}

// The preset window needs no document: it makes its own.
int runPresetWindow(QApplication& app, const QCommandLineParser& parser)
{
    // With this sheet the positional argument is the name of a preset class, not a file.
    if (parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "emblara-sheetpreview: give --sheet preset and a preset class\n");
        return 2;
    }
    QTemporaryDir home;
    // Settings go to a file in a temporary folder, so the user's own stay untouched. The folder is
    // declared first and is therefore removed after the defaults object is gone.
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    MyDocumentController controller;
    DocumentController::setSharedDocumentController(&controller);
    // The preset's icon point opens the clipart panel.
    registerToolModePanelClasses();
    ConfigurableObjectsContainerPresetWindowController::initWithPresetClass(parser.positionalArguments().first())
        ->open();
    const int result = app.exec();
    // The standard defaults point to a local object, so the pointer is cleared before that object
    // is destroyed.
    UserDefaults::setStandard(nullptr);
    return result;
}

// The brush picker on the first brush-stroked object (one gets a brush stroke when none has),
// and for "brusheditor" the editor opened from it.
void openBrushSheet(ECDocument* document, QWidget* window, bool editor)
{
    ECPathBrushFilter* filter = nullptr;
    ECBaseObject* first = nullptr;
    // Goes through all artboards but just their direct objects; unlike firstFilter it does not ask
    // for sub-objects. The same pass remembers the very first object, in case a stroke has to be
    // added.
    for (ECObjectsContainer* container : document->objectsContainers()) {
        for (ECBaseObject* object : container->objects()) {
            first = first ? first : object;
            for (QObject* candidate : object->filters())
                if (!filter)
                    filter = qobject_cast<ECPathBrushFilter*>(candidate);
        }
    }
    // The added stroke changes the opened document in memory; nothing here saves it.
    if (!filter && first) {
        filter = new ECPathBrushFilter;
        filter->setWidth(16);
        first->addFilter(filter);
    }
    // Reached without a filter when no artboard has an object, and then no sheet opens.
    if (!filter)
        return;
    auto* picker = KTBaseSheet::create<SelectBrushSheet>(filter);
    picker->openAsSheetModalForWindow(window);
    // The editor belongs to the picker, so the picker is given 300 ms on screen first; if it is
    // closed earlier, the call is dropped.
    if (editor)
        QTimer::singleShot(300, picker, [picker] { picker->edit(); });
}

// The first filter of the class on an object of the document.
template <typename Filter> Filter* firstFilter(ECDocument* document)
{
    // Takes the artboards in order, then the objects with their sub-objects, then the filters of
    // each. The cast also accepts classes derived from Filter.
    for (ECObjectsContainer* container : document->objectsContainers())
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects())
            for (QObject* filter : object->filters())
                if (auto* typed = qobject_cast<Filter*>(filter))
                    return typed;
    return nullptr;
}

// The first filter of the class, or one added to the first object when none has it.
template <typename Filter> Filter* filterToShow(ECDocument* document)
{
    if (auto* filter = firstFilter<Filter>(document))
        return filter;
    // The search above covers all artboards, but a new filter goes to the primary one. If that is
    // empty the result is null, even when another artboard has objects.
    ECObjectsContainer* container = document->primaryObjectsContainer();
    ECBaseObject* object = container && !container->objects().isEmpty() ? container->objects().first() : nullptr;
    if (!object)
        return nullptr;
    auto* filter = new Filter;
    object->addFilter(filter);
    return filter;
}

// Returns false when there is no filter to show and none could be added; main then prints a
// message. Any name but "linedash" means the material sheet, so the caller has to check the name
// first.
bool openStyleSheet(const QString& name, ECDocument* document, QWidget* window)
{
    if (name == QLatin1String("linedash")) {
        auto* stroke = filterToShow<ECStrokeFilter>(document);
        if (!stroke)
            return false;
        // The sheet takes a list of strokes, here with a single entry.
        KTBaseSheet::create<EditLineDashSheet>(QList<QObject*> { stroke })->openAsSheetModalForWindow(window);
        return true;
    }
    auto* shaded = filterToShow<ECShadedMaterialFilter>(document);
    if (!shaded)
        return false;
    auto* sheet = KTBaseSheet::create<EditShadedMaterialSheet>(shaded->shadedMaterial());
    sheet->setObjectToPreview(shaded->object());
    // The sheet is told the filter's place in the object's own list: with a fill, a stroke and
    // then this material, the index is 2.
    sheet->setIndexOfShaderBasedFilterInObjectToPreview(int(shaded->object()->filters().indexOf(shaded)));
    sheet->setFilterToDisableChangesForShadedMaterial(shaded);
    // Opened last, so that the sheet already knows its object, index and filter when it appears.
    sheet->openAsSheetModalForWindow(window);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("sheet"),
                       QStringLiteral("The sheet to open: export, presetslab, brushes, brusheditor, linedash, "
                                      "material, canvas, labels, labelspopover or preset."),
                       QStringLiteral("NAME"), QStringLiteral("export") });
    parser.addOption(
        { QStringLiteral("preset"), QStringLiteral("The preset the presets lab tries."), QStringLiteral("NAME") });
    parser.addOption(
        { QStringLiteral("unit"), QStringLiteral("The document's measurement unit (canvas)."), QStringLiteral("N") });
    parser.addOption(
        { QStringLiteral("mode"), QStringLiteral("The export mode."), QStringLiteral("N"), QStringLiteral("0") });
    parser.addOption({ QStringLiteral("state"), QStringLiteral("picker, content, progress or done."),
                       QStringLiteral("STATE"), QStringLiteral("content") });
    parser.addOption({ QStringLiteral("demo-jobs"),
                       QStringLiteral("Three batch jobs: a duplicate pair and one without a location.") });
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addOption({ QStringLiteral("all-artboards"), QStringLiteral("The mode's jobs export every artboard.") });
    parser.addOption({ QStringLiteral("bench-preview"), QStringLiteral("Time the export preview and quit.") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document to show."));
    // Ends the program itself on --help or an unknown option, so the code below sees parsed
    // options.
    parser.process(app);
    const QString sheetName = parser.value(QStringLiteral("sheet"));
    const bool brushSheet = sheetName == QLatin1String("brushes") || sheetName == QLatin1String("brusheditor");
    const bool styleSheet = sheetName == QLatin1String("linedash") || sheetName == QLatin1String("material");
    const QStringList artboardSheets { QStringLiteral("canvas"), QStringLiteral("labels"),
                                       QStringLiteral("labelspopover") };
    // Handled before the document check, since this sheet takes a class name and sets up its own
    // defaults and controller.
    if (sheetName == QLatin1String("preset"))
        return runPresetWindow(app, parser);
    // An unknown sheet name and a missing document both end here with status 2, before any
    // settings or windows are made.
    if ((sheetName != QLatin1String("export") && sheetName != QLatin1String("presetslab") && !brushSheet && !styleSheet
         && !artboardSheets.contains(sheetName))
        || parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr,
                     "emblara-sheetpreview: give --sheet export, presetslab, brushes, brusheditor, linedash, material, "
                     "canvas, labels or labelspopover and a document, or --sheet preset and a preset class\n");
        return 2;
    }

    // Holds the settings file and, for exports, the "out" folder. It is deleted when main returns,
    // so exported files do not outlive the program.
    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);

    MyDocumentController controller;
    DocumentController::setSharedDocumentController(&controller);
    Error error;
    // A relative path is resolved against the current folder before it becomes a URL.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
    // Null both when the file could not be read and when the result is of another document class.
    auto* document = qobject_cast<MyDocument*>(
        controller.makeDocumentWithContentsOfUrl(url, MyDocumentController::nativeDocumentType, &error));
    if (!document) {
        std::fprintf(stderr, "emblara-sheetpreview: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    controller.addDocument(document);
    // The window has to exist before the timers below fire, because the sheets are opened through
    // the document's main window.
    document->makeWindowControllers();
    document->showWindows();

    if (artboardSheets.contains(sheetName)) {
        // Set before the timer is started, so that the sheet opens in the chosen unit.
        if (parser.isSet(QStringLiteral("unit")))
            document->document()->setMeasurementUnit(parser.value(QStringLiteral("unit")).toInt());
        QTimer::singleShot(300, &app, [document, sheetName] { openArtboardSheet(document, sheetName); });
        const int result = app.exec();
        UserDefaults::setStandard(nullptr);
        return result;
    }

    const int mode = parser.value(QStringLiteral("mode")).toInt();
    const QString state = parser.value(QStringLiteral("state"));
    const QString out = home.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    ECExportControllerJobContainer* jobs = document->document()->exportControllerJobContainer();
    // Comes before the state check, so with --demo-jobs the jobs get no locations or zoom from the
    // progress and done states.
    if (parser.isSet(QStringLiteral("demo-jobs"))) {
        // The jobs are of modes 10, 20 and 30 but are stored as the batch, mode 0. The first two
        // share logo.png on purpose, to show a clash of locations.
        jobs->setJobsRaw({ makeJob(10, out + QStringLiteral("/logo.png")),
                           makeJob(20, out + QStringLiteral("/logo.png")), makeJob(30, QString()) },
                         0);
    } else if (state == QLatin1String("progress") || state == QLatin1String("done")) {
        // Locations in a folder of our own; a progress picture needs a run that lasts.
        QList<QObject*> list;
        for (QObject* object : jobs->jobsForMode(mode, true)) {
            auto* job = qobject_cast<ECBaseExportControllerJob*>(object);
            if (!job)
                continue;
            const QString extension = job->resultPathExtension();
            // An extension of "png" gives logo.png, while an empty one gives plain "logo" without
            // a trailing dot.
            job->setUrlToFinallySaveTo(QUrl::fromLocalFile(
                out + QStringLiteral("/logo") + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension)));
            // A factor of 30 makes 900 times the pixels of factor 1 for a bitmap, which keeps the
            // export busy long enough to be seen.
            if (state == QLatin1String("progress"))
                job->setZoomFactor(30);
            list.append(job);
        }
        // Puts back the adjusted jobs as the whole list of the mode; objects that are no export
        // jobs were skipped above and drop out.
        jobs->setJobsRaw(list, mode);
    }

    // Runs after the lists above are set, so it reaches the jobs that will be shown. The demo jobs
    // are covered when the mode is 0, where they are stored.
    if (parser.isSet(QStringLiteral("all-artboards"))) {
        QStringList identifiers;
        for (ECObjectsContainer* container : document->document()->objectsContainers())
            identifiers.append(container->uniqueIdentifier());
        for (QObject* object : jobs->jobsForMode(mode, true)) {
            if (auto* job = qobject_cast<ECBaseExportControllerJob*>(object))
                job->setObjectContainerIdentifiersToExport(identifiers);
        }
    }
    const bool benchPreview = parser.isSet(QStringLiteral("bench-preview"));

    if (styleSheet) {
        // Capturing by reference works because the timer fires inside app.exec() below, while the
        // locals of main still exist.
        QTimer::singleShot(300, &app, [&] {
            if (!openStyleSheet(sheetName, document->document(), document->mainWindow()))
                std::fprintf(stderr, "emblara-sheetpreview: the document has no object for the %s sheet\n",
                             qPrintable(sheetName));
        });
        const int result = app.exec();
        UserDefaults::setStandard(nullptr);
        return result;
    }
    if (sheetName == QLatin1String("presetslab")) {
        QTimer::singleShot(300, &app, [&] {
            openPresetsLab(document->mainWindow(), document->document(), parser.value(QStringLiteral("preset")));
        });
        const int result = app.exec();
        UserDefaults::setStandard(nullptr);
        return result;
    }
    // The remaining names, export and the two brush sheets, share this timer. It fires after the
    // event loop has had 300 ms to bring up the main window.
    QTimer::singleShot(300, &app, [&] {
        MainWindow* window = document->mainWindow();
        if (brushSheet) {
            openBrushSheet(document->document(), window, sheetName == QLatin1String("brusheditor"));
            return;
        }
        // The action opens the sheet without handing it back, so it is looked up among the sheet
        // windows afterwards.
        window->responderChain()->perform(exportAction(mode, state == QLatin1String("picker")));
        ExportSheet* sheet = nullptr;
        for (KTBaseSheetWindow* sheetWindow : window->findChildren<KTBaseSheetWindow*>())
            sheet = qobject_cast<ExportSheet*>(sheetWindow->baseSheet());
        if (!sheet)
            return;
        if (benchPreview) {
            // The further 200 ms give the sheet time to build its preview view, which the
            // benchmark uses at once.
            QTimer::singleShot(200, sheet, [sheet, &app] { benchmarkPreview(sheet, app); });
            return;
        }
        if (state == QLatin1String("progress") || state == QLatin1String("done")) {
            // A batch runs at once; one format asks for a location first, which is set already.
            QTimer::singleShot(600, sheet, [sheet] {
                sheet->export_();
                QTimer::singleShot(400, sheet, [sheet] {
                    // The location panel may not appear at all, as in a batch, and then the loop
                    // finds nothing. Accepting goes through invokeMethod because accept is a
                    // protected slot of QFileDialog.
                    for (QFileDialog* panel : sheet->sheet()->findChildren<QFileDialog*>()) {
                        if (panel->isVisible())
                            QMetaObject::invokeMethod(panel, "accept");
                    }
                });
            });
        }
    });
    const int result = app.exec();
    // Cleared here for the same reason as at the other exits: the defaults object is a local that
    // dies on return.
    UserDefaults::setStandard(nullptr);
    return result;
}
