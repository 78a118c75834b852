// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppTestEnvironment.h"
#include "support/WindowActiveStateChange.h"
#include "toolkit/PrivateSessionBus.h"

#include "controls/KTBaseSheetWindow.h"
#include "core/export/ECExportController.h"
#include "core/export/ECPDFExportControllerJob.h"
#include "core/export/ECPNGExportControllerJob.h"
#include "core/export/ECPNGLayersExportControllerJob.h"
#include "core/export/ECSVGExportControllerJob.h"
#include "core/export/writers/ECHEIFWriter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "core/support/KTImageHelper.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/OpacityHelper.h"
#include "platform/toolkit/ResponderChain.h"
#include "platform/toolkit/WindowState.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowControllerBottomBar.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetJobListView.h"
#include "sheets/export/ExportSheetJobListViewTableViewCell.h"
#include "sheets/export/ExportSheetJobListViewTableViewRowView.h"
#include "sheets/export/ExportSheetSelectExportModeCollectionViewItem.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>

// Catches what would be handed to the desktop for file URLs.
class FolderOpenRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    // The handler is registered by slot name, so openUrl has to remain a slot with this signature.
    FolderOpenRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl"); }
    // The registration has to end with the object, or a file URL opened later would be sent to a
    // destroyed receiver.
    ~FolderOpenRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void openUrl(const QUrl& url) { opened.append(url); }
};

namespace {

// A shown document window with one star, saved as "Logo.final.emblara" when asked.
class Fixture {
public:
    // A saved document is written to disk and read back through the document controller, so it has
    // a file URL and a name to derive proposals from. An unsaved one is created directly and has
    // neither.
    explicit Fixture(bool saved = true)
    {
        if (saved) {
            AppTestEnvironment::writeFile(env.path(QStringLiteral("Logo.final.emblara")),
                                          AppTestEnvironment::starDocumentBytes());
            Error error;
            document = qobject_cast<MyDocument*>(env.controller()->makeDocumentWithContentsOfUrl(
                env.url(QStringLiteral("Logo.final.emblara")), MyDocumentController::nativeDocumentType, &error));
        } else {
            document = new MyDocument;
        }
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        // The output folder must exist, since a location in a missing folder counts as unwritable
        // in the check before a run.
        QDir().mkpath(out());
    }
    ~Fixture()
    {
        // Boxes and panels first, so that nothing waits for an answer.
        if (QWidget* window = document ? document->mainWindow() : nullptr) {
            for (QMessageBox* box : window->findChildren<QMessageBox*>())
                box->done(0);
            for (QFileDialog* panel : window->findChildren<QFileDialog*>())
                panel->reject();
        }
        if (ExportSheet* open = sheet())
            open->close();
        // Objects given to deleteLater() are destroyed here, while the members of the fixture
        // still exist. The environment goes after this body has finished.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* window() const { return document->mainWindow(); }
    ResponderChain* chain() const { return document->mainWindow()->responderChain(); }
    ECExportControllerJobContainer* jobs() const { return document->document()->exportControllerJobContainer(); }
    // Without a name this is the folder itself, otherwise a path inside it: out("a.png") ends in
    // out/a.png.
    QString out(const QString& name = {}) const
    {
        return env.path(QStringLiteral("out")) + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    QUrl outUrl(const QString& name) const { return QUrl::fromLocalFile(out(name)); }

    // The open export sheet on the document window, if any.
    ExportSheet* sheet() const
    {
        if (!document || !document->mainWindow())
            return nullptr;
        // A closed sheet can remain a child of the window until its deferred deletion, so finding
        // one is not enough and isOpen() decides.
        for (KTBaseSheetWindow* window : document->mainWindow()->findChildren<KTBaseSheetWindow*>()) {
            auto* exportSheet = qobject_cast<ExportSheet*>(window->baseSheet());
            if (exportSheet && exportSheet->isOpen())
                return exportSheet;
        }
        return nullptr;
    }
    // Counts open sheets of whatever kind, not just export sheets, so a test also notices when a
    // command opened something else.
    int openSheetCount() const
    {
        int count = 0;
        for (KTBaseSheetWindow* window : document->mainWindow()->findChildren<KTBaseSheetWindow*>()) {
            if (window->baseSheet() && window->baseSheet()->isOpen())
                ++count;
        }
        return count;
    }
    // Finds the save panel now in front of the user. Dialogs already answered can still be
    // children of the sheet, so hidden ones are passed over. Callers poll this with QTRY_VERIFY,
    // because panels come up through the event loop.
    QFileDialog* panel() const
    {
        ExportSheet* open = sheet();
        if (!open || !open->sheet())
            return nullptr;
        for (QFileDialog* dialog : open->sheet()->findChildren<QFileDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    QMessageBox* alert() const
    {
        ExportSheet* open = sheet();
        if (!open || !open->sheet())
            return nullptr;
        for (QMessageBox* box : open->sheet()->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    // Finds the button by its exact, localized text. If there is none, QFAIL records the failure
    // but returns from this helper alone; the calling test goes on.
    static void press(QMessageBox* box, const QString& title)
    {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + title));
    }
    // The field is found by the object name it has in Qt's own file dialog. A dialog without that
    // field gives an empty name.
    static QString panelName(QFileDialog* dialog)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        return edit ? edit->text() : QString();
    }
    // Types a name into the panel and confirms, as a person would.
    static void answer(QFileDialog* dialog, const QString& path)
    {
        // The folder is set first and just the file name is typed, so the name is resolved against
        // that folder. For out/mark the dialog moves to out and the field receives "mark".
        dialog->setDirectory(QFileInfo(path).absolutePath());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(QFileInfo(path).fileName());
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        QVERIFY(save && save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    }

    // Stores jobs of a mode in the document as the sheet would find them.
    template <typename Job> Job* addJob(int mode, const QString& location)
    {
        // The list is read, extended and stored again, so repeated calls keep the earlier jobs in
        // order: four calls for mode 0 leave four jobs.
        QList<QObject*> list = jobs()->jobsForMode(mode, false);
        auto* job = new Job;
        // An empty location leaves the job without a URL, the state in which a batch export
        // reports a missing location.
        if (!location.isEmpty())
            job->setUrlToFinallySaveTo(QUrl::fromLocalFile(location));
        list.append(job);
        jobs()->setJobsRaw(list, mode);
        return job;
    }

    bool perform(const QString& action) { return chain()->perform(action); }
    // A click during a slide would hit views that are still moving, so tests wait here before they
    // go on with the mouse.
    static void waitForSlide(ExportSheet* sheet) { QTRY_VERIFY(!sheet->slideAnimation()); }

    // The front views that sit in the container now.
    static int viewsInContainer(ExportSheet* sheet)
    {
        // One view is in the container at rest and two while a slide is under way. Views can exist
        // without being in the container, so the parent is compared.
        int count = 0;
        for (QWidget* view :
             { sheet->selectExportModeContentView(), sheet->exportContentView(), sheet->exportProgressContentView() }) {
            if (view && view->parentWidget() == sheet->frontContainerView())
                ++count;
        }
        return count;
    }

    // Declared before the document pointer and used by the constructor body, so the folder and the
    // controller are there before a document is made.
    AppTestEnvironment env;
    MyDocument* document = nullptr;
};

// Searches depth first: an action is compared before its submenu is entered, and the first match
// ends the search. The answer is null when no action has the name.
QAction* menuItem(const QList<QAction*>& actions, const QString& actionName)
{
    for (QAction* action : actions) {
        if (ResponderChain::actionName(action) == actionName)
            return action;
        if (action->menu()) {
            if (QAction* found = menuItem(action->menu()->actions(), actionName))
                return found;
        }
    }
    return nullptr;
}

// Accepts a missing menu bar, so a test can pass the result of findChild() straight in and check
// just the final action.
QAction* menuItem(QMenuBar* bar, const QString& actionName)
{
    return bar ? menuItem(bar->actions(), actionName) : nullptr;
}

// Runs a program and answers what it printed (empty when it failed).
QString run(const QString& program, const QStringList& arguments)
{
    // A program that cannot start, takes over 30 seconds, crashes or returns a nonzero code gives
    // an empty string, with its error output in the log. The result is trimmed, so tests can
    // compare it without a line end.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << "failed:" << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList jobClassNames(const QList<QObject*>& jobs)
{
    QStringList names;
    // The meta object gives the class the job really has and not the base type of the pointer, so
    // lists of mixed jobs can be compared as text.
    for (QObject* job : jobs)
        names << QString::fromLatin1(job->metaObject()->className());
    return names;
}

} // namespace

class TestExportSheet : public QObject {
    Q_OBJECT

private slots:
    // Opacity changes then take effect at once. The slides between the front views still run as
    // animations, which is why tests use waitForSlide().
    void initTestCase() { OpacityHelper::setAnimationsEnabled(false); }

    // --- Opening

    void commandsOpenTheSheet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("throughMenu");
        QTest::addColumn<bool>("pickerFirst");
        QTest::addColumn<int>("mode");
        // Each row holds the action, whether the mode picker comes first and the mode expected.
        // The loop makes two tests of it, one through the responder chain and one through the
        // menu: nine actions, eighteen rows.
        const QList<std::tuple<const char*, bool, int>> rows = {
            { "export", true, 0 },        { "batchExport", false, 0 },        { "exportAsPNG", false, 10 },
            { "exportAsJPG", false, 11 }, { "exportAsPDF", false, 20 },       { "exportAsEPS", false, 21 },
            { "exportAsSVG", false, 30 }, { "exportAsPhotoshop", false, 40 }, { "exportAsLayers", false, 50 },
        };
        for (const auto& [action, picker, mode] : rows) {
            QTest::addRow("%s", action) << QString::fromLatin1(action) << false << picker << mode;
            QTest::addRow("%s from the menu", action) << QString::fromLatin1(action) << true << picker << mode;
        }
        // Added just where an encoder is present, since the menu item stays hidden otherwise and
        // the test would wait for it in vain.
        if (KTImageHelper::supportsHEIFImageEncode())
            QTest::addRow("exportAsHEIF from the menu") << QStringLiteral("exportAsHEIF") << true << false << 12;
    }
    void commandsOpenTheSheet()
    {
        QFETCH(QString, action);
        QFETCH(bool, throughMenu);
        QFETCH(bool, pickerFirst);
        QFETCH(int, mode);
        Fixture fixture;
        if (throughMenu) {
            QAction* item = menuItem(fixture.window()->findChild<QMenuBar*>(), action);
            QVERIFY(item);
            // The HEIF item shows once the answer, asked in the background, has come.
            QTRY_VERIFY(item->isVisible());
            // The enabled state is brought up to date by validation, so it has to run before
            // isEnabled() says anything about this window.
            fixture.chain()->validate(item);
            QVERIFY(item->isEnabled());
            item->trigger();
        } else {
            QVERIFY(fixture.perform(action));
        }
        ExportSheet* sheet = fixture.sheet();
        QVERIFY(sheet);
        QCOMPARE(fixture.openSheetCount(), 1);
        QCOMPARE(sheet->sheet()->parentWidget(), fixture.window());
        QCOMPARE(sheet->document(), fixture.document->document());
        QCOMPARE(sheet->presentExportSelectionAtStart(), pickerFirst);
        QCOMPARE(sheet->exportMode(), mode);
        // One suffix is removed, not two: Logo.final.emblara becomes Logo.final. A cut at the
        // first dot would give Logo.
        QCOMPARE(sheet->defaultNameForDocument(), QStringLiteral("Logo.final"));
        QCOMPARE(sheet->frontView(), pickerFirst ? ExportSheet::FrontView::Picker : ExportSheet::FrontView::Content);
        // Back makes sense when the picker came first, and Cancel takes its place when a command
        // led straight to a mode. The job list belongs to the batch, mode 0; the other modes hide
        // it.
        QCOMPARE(sheet->exportBackButton()->isHidden(), !pickerFirst);
        QCOMPARE(sheet->exportCancelButton()->isHidden(), pickerFirst);
        QCOMPARE(sheet->jobListView()->isHidden(), mode != 0);
        QCOMPARE(sheet->sheet()->windowTitle(), localized(QStringLiteral("_ExportSheet_Title")));
        QVERIFY(sheet->sheet()->minimumSize().width() <= 1000);
    }

    // A document without a file has no name to offer, so both the default name and the proposal
    // for a job are empty instead of some placeholder.
    void untitledDocumentsProposeNoName()
    {
        Fixture fixture(false);
        QVERIFY(fixture.perform(QStringLiteral("exportAsSVG")));
        QVERIFY(fixture.sheet());
        QCOMPARE(fixture.sheet()->defaultNameForDocument(), QString());
        QCOMPARE(fixture.sheet()->proposedFileNameForJob(fixture.sheet()->jobListView()->currentJobs().first()),
                 QString());
    }

    void withoutAHEIFEncoderThereIsNoHEIFCommand()
    {
        // Set before the fixture is built, so the new window asks about the encoder with the
        // override already in place.
        KTImageHelper::setHEIFImageEncodeSupportOverride(false);
        {
            Fixture fixture;
            QMenu* exportAs = fixture.window()->findChild<QMenu*>(QStringLiteral("ExportAsMenu"));
            QVERIFY(exportAs);
            QVERIFY(menuItem(fixture.window()->findChild<QMenuBar*>(), QStringLiteral("exportAsPNG")));
            // The item waits hidden for the answer, which is no.
            QAction* heif = menuItem(fixture.window()->findChild<QMenuBar*>(), QStringLiteral("exportAsHEIF"));
            // Either outcome is right: no item at all, or one that stays hidden.
            QVERIFY(!heif || !heif->isVisible());
            // Calls the command directly, past the hidden menu item, to show that the command
            // itself declines as well.
            fixture.document->exportAsHEIF(nullptr);
            QCoreApplication::processEvents();
            QCOMPARE(fixture.openSheetCount(), 0);
        }
        // The override is global, so it is taken back for the tests that follow. This comes after
        // the inner block, when the fixture's window is gone.
        KTImageHelper::setHEIFImageEncodeSupportOverride(std::nullopt);
    }

    void theMenuAndThePickerAgreeOnHEIF()
    {
        // The menu asks the image helper, the picker the writer; both must see the encoder.
        const bool menu = KTImageHelper::supportsHEIFImageEncode();
        // 12 is the mode that exportAsHEIF opens. Comparing the answers with each other instead of
        // with a fixed value lets the test run with or without an encoder.
        QCOMPARE(ECExportController::allAvailableExportControllerModeEnumNumbers().contains(12), menu);
        QCOMPARE(ECHEIFWriter::isEncoderAvailable(), menu);
    }

    void escapeClosesThePickerAndWritesNothing()
    {
        Fixture fixture;
        QVERIFY(!fixture.document->isDocumentEdited());
        QVERIFY(fixture.perform(QStringLiteral("export")));
        QPointer<ExportSheet> sheet = fixture.sheet();
        QVERIFY(sheet);
        QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        // The sheet counts as closed right after the key, but the object is deleted later by the
        // event loop. Hence the direct check here and the waiting one on the guarded pointer next.
        QVERIFY(!sheet->isOpen());
        QTRY_VERIFY(!sheet);
        QCOMPARE(fixture.openSheetCount(), 0);
        QVERIFY(!fixture.document->isDocumentEdited());
    }

    void lookingAtExportLeavesTheDocumentUnedited_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("batch, Escape") << QStringLiteral("batchExport") << false;
        QTest::newRow("PNG, close box") << QStringLiteral("exportAsPNG") << true;
        QTest::newRow("PDF, Escape") << QStringLiteral("exportAsPDF") << false;
    }
    void lookingAtExportLeavesTheDocumentUnedited()
    {
        QFETCH(QString, action);
        QFETCH(bool, closeBox);
        Fixture fixture;
        // Opening a mode can create a default job. That alone must not mark the document as
        // edited, whether the sheet is left with Escape or the close box.
        QVERIFY(fixture.perform(action));
        ExportSheet* sheet = fixture.sheet();
        QVERIFY(sheet);
        if (closeBox)
            sheet->sheet()->close();
        else
            QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        QCOMPARE(fixture.openSheetCount(), 0);
        QVERIFY(!fixture.document->isDocumentEdited());

        // A location chosen is a change worth saving.
        QVERIFY(fixture.perform(action));
        sheet = fixture.sheet();
        sheet->jobListView()->currentJobs().first()->setUrlToFinallySaveTo(fixture.outUrl(QStringLiteral("x.png")));
        // The same way out as before, but now a job has a location. The edited state must come
        // from that change and not from the closing.
        QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        QVERIFY(fixture.document->isDocumentEdited());
    }

    // --- Picker and slides

    void choosingModesWritesTheJobsBack()
    {
        Fixture fixture;
        QVERIFY(fixture.perform(QStringLiteral("export")));
        ExportSheet* sheet = fixture.sheet();
        QList<int> shown;
        for (ExportSheetSelectExportModeCollectionViewItem* item : sheet->availableExportModeItems())
            shown << item->mode();
        // The picker must offer the same modes in the same order as the controller, with none left
        // out or added.
        QCOMPARE(shown, ECExportController::allAvailableExportControllerModeEnumNumbers());

        // Looks the item up afresh at each call and answers null for a mode that is not offered.
        auto itemFor = [sheet](int mode) -> ExportSheetSelectExportModeCollectionViewItem* {
            for (ExportSheetSelectExportModeCollectionViewItem* item : sheet->availableExportModeItems()) {
                if (item->mode() == mode)
                    return item;
            }
            return nullptr;
        };
        QTest::mouseClick(itemFor(10), Qt::LeftButton);
        QCOMPARE(sheet->exportMode(), 10);
        QCOMPARE(sheet->frontView(), ExportSheet::FrontView::Content);
        QVERIFY(sheet->jobListView()->isHidden());
        // Guarded, because choosing another mode later replaces the controller. The check below
        // expects this pointer to have turned null by then.
        QPointer<ECExportController> first = sheet->exportController();
        QVERIFY(first);
        ECBaseExportControllerJob* pngJob = sheet->jobListView()->currentSelectedJob();
        QVERIFY(qobject_cast<ECPNGExportControllerJob*>(pngJob));
        pngJob->setUrlToFinallySaveTo(fixture.outUrl(QStringLiteral("logo.png")));
        Fixture::waitForSlide(sheet);

        // Going back stores the jobs in the document's container. The comparison is by pointer, so
        // the container must hold this very job and not a copy of it.
        QTest::mouseClick(sheet->exportBackButton(), Qt::LeftButton);
        QCOMPARE(sheet->frontView(), ExportSheet::FrontView::Picker);
        QCOMPARE(fixture.jobs()->jobsForMode(10, false), QList<QObject*> { pngJob });
        QCOMPARE(pngJob->urlToFinallySaveTo(), fixture.outUrl(QStringLiteral("logo.png")));
        Fixture::waitForSlide(sheet);

        // The keyboard chooses too.
        ExportSheetSelectExportModeCollectionViewItem* jpeg = itemFor(11);
        jpeg->setFocus();
        QTest::keyClick(jpeg, Qt::Key_Return);
        QCOMPARE(sheet->exportMode(), 11);
        QVERIFY(!first);
        QCOMPARE(sheet->jobListView()->currentJobs().size(), 1);
        QCOMPARE(QString::fromLatin1(sheet->jobListView()->currentJobs().first()->metaObject()->className()),
                 QStringLiteral("ECJPGExportControllerJob"));
        // The location chosen for PNG must not carry over to the new JPEG job.
        QVERIFY(sheet->jobListView()->currentJobs().first()->urlToFinallySaveTo().isEmpty());
        Fixture::waitForSlide(sheet);
        QCOMPARE(Fixture::viewsInContainer(sheet), 1);
        // After the slide the view must fill the container exactly. A slide that stopped short
        // would leave it shifted.
        QCOMPARE(sheet->exportContentView()->geometry(), sheet->frontContainerView()->rect());
    }

    void aSecondSlideFinishesTheFirst()
    {
        Fixture fixture;
        QVERIFY(fixture.perform(QStringLiteral("export")));
        ExportSheet* sheet = fixture.sheet();
        sheet->chooseExportMode(0);
        // The first slide must still be running when the second begins. If it ended at once the
        // test would show nothing about the interruption.
        QVERIFY(sheet->slideAnimation());
        QCOMPARE(Fixture::viewsInContainer(sheet), 2);
        sheet->backToSelectExportMode();
        QCOMPARE(Fixture::viewsInContainer(sheet), 2); // the content view slides out again
        Fixture::waitForSlide(sheet);
        QCOMPARE(Fixture::viewsInContainer(sheet), 1);
        QCOMPARE(sheet->currentFrontSubView(), sheet->selectExportModeContentView());
        QCOMPARE(sheet->selectExportModeContentView()->geometry(), sheet->frontContainerView()->rect());
        // Interrupting a slide must not leave the view half transparent, or it would look faded
        // when shown the next time. It is hidden in the end but its opacity is back at full.
        QCOMPARE(OpacityHelper::alphaValue(sheet->exportContentView()), 1.0);
        QVERIFY(sheet->exportContentView()->isHidden());
    }

    void modesLightUpUnderTheMouse()
    {
        Fixture fixture;
        QVERIFY(fixture.perform(QStringLiteral("export")));
        ExportSheetSelectExportModeCollectionViewItemBackgroundView* background
            = fixture.sheet()->availableExportModeItems().first()->backgroundView();
        const ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
        // The view alone, on nothing, so that its own colour shows.
        auto centre = [background] {
            // Rendered with no flags, so neither the window background nor child widgets are
            // drawn. On a transparent image the pixel in the middle then keeps the view's own
            // colour with its alpha.
            QImage image(background->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            background->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            return image.pixelColor(background->width() / 2, background->height() / 2);
        };
        // Drawing a translucent colour and reading it back can round a channel, so a difference of
        // up to 2 per channel counts as equal.
        auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2
                && qAbs(a.alpha() - b.alpha()) <= 2;
        };
        const bool active = isWindowActive(background);
        // If the normal and the hovered colour were this close, the comparisons below would hold
        // without any change of colour, so the difference is checked first.
        QVERIFY(!near(helper->emphasizedBackgroundColor(active), helper->emphasizedHoveredBackgroundColor(active)));
        QVERIFY(!background->mouseIsInside());
        QVERIFY(near(centre(), helper->emphasizedBackgroundColor(active)));
        // The event is sent directly, so the test does not depend on where the real mouse pointer
        // is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), background->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(background, &enter);
        QVERIFY(background->mouseIsInside());
        QVERIFY(near(centre(), helper->emphasizedHoveredBackgroundColor(active)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(background, &leave);
        QVERIFY(!background->mouseIsInside());
    }

    void anEmptyBatchShowsTheHint()
    {
        Fixture fixture;
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheet* sheet = fixture.sheet();
        ExportSheetJobListView* list = sheet->jobListView();
        QCOMPARE(list->currentJobs().size(), 1); // the core's default PNG job
        QVERIFY(!sheet->previewView()->isHidden());
        QVERIFY(sheet->addJobInformativeLabel()->isHidden());
        // Removing the last job clears the selection, disables the remove button and swaps the
        // preview for the hint. Checking the opposite state first shows that the click caused the
        // swap.
        QTest::mouseClick(list->removeJobButton(), Qt::LeftButton);
        QVERIFY(list->currentJobs().isEmpty());
        QVERIFY(!list->currentSelectedJob());
        QVERIFY(!list->removeJobButton()->isEnabled());
        QVERIFY(sheet->previewView()->isHidden());
        QVERIFY(!sheet->addJobInformativeLabel()->isHidden());
    }

    void theSmallestSheetElidesNothing()
    {
        Fixture fixture;
        QVERIFY(fixture.perform(QStringLiteral("export")));
        ExportSheet* sheet = fixture.sheet();
        sheet->sheet()->resize(1000, 660);
        // The window system may apply the new size later, so the test waits for it before
        // measuring the labels.
        QTRY_COMPARE(sheet->sheet()->size(), QSize(1000, 660));
        QCoreApplication::processEvents();
        for (ExportSheetSelectExportModeCollectionViewItem* item : sheet->availableExportModeItems()) {
            // A label whose preferred width is greater than its real width would cut its text. The
            // text itself is the failure message, so the log names the label concerned.
            QVERIFY2(item->modeLabel()->sizeHint().width() <= item->modeLabel()->width(),
                     qPrintable(item->modeLabel()->text()));
            QLabel* explanation = item->modeExplanationLabel();
            // The explanation wraps, so its width says nothing. What counts is the height its text
            // needs at the present width.
            QVERIFY2(explanation->heightForWidth(explanation->width()) <= explanation->height(),
                     qPrintable(explanation->text()));
        }
        QVERIFY(sheet->selectCancelButton()->sizeHint().width() <= sheet->selectCancelButton()->width());
        // The batch mode shows the job list, so its cells and the buttons of the content view can
        // be measured in the same small sheet.
        sheet->chooseExportMode(0);
        Fixture::waitForSlide(sheet);
        for (QPushButton* button : { sheet->exportButton(), sheet->exportBackButton() })
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        for (ExportSheetJobListViewTableViewCell* cell : sheet->jobListView()->cells())
            QVERIFY(cell->typeLabel()->sizeHint().width() <= cell->typeLabel()->width());
    }

    // --- The job list

    void addingAJobSelectsIt()
    {
        Fixture fixture;
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheet* sheet = fixture.sheet();
        ExportSheetJobListView* list = sheet->jobListView();
        // The spy starts after the sheet has opened, so the selection made during opening is not
        // counted.
        QSignalSpy announced(list, &ExportSheetJobListView::valueChanged);
        QMenu* menu = list->addJobPopupButton()->menu();
        QVERIFY(menu);
        QCOMPARE(list->addJobPopupButton()->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(menu->actions().size(), ECExportController::allAvailableExportJobClassesToAddToBatchJob().size());
        QAction* pdf = nullptr;
        // The entries carry the class name as data, which finds the PDF entry without depending on
        // order or language.
        for (QAction* item : menu->actions()) {
            if (item->data().toString() == QLatin1String("ECPDFExportControllerJob"))
                pdf = item;
        }
        QVERIFY(pdf);
        QCOMPARE(pdf->text(), localized(QStringLiteral("_ExportJob_PDF_Name")));
        pdf->trigger();
        QCOMPARE(list->currentJobs().size(), 2);
        QVERIFY(qobject_cast<ECPDFExportControllerJob*>(list->currentSelectedJob()));
        // Adding and selecting together must be announced once. The signal's first argument is the
        // name of the property that changed.
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.first().first().toString(), QStringLiteral("currentSelectedJob"));
        QCOMPARE(sheet->jobConfigurationView()->job(), list->currentSelectedJob());
        QCOMPARE(sheet->previewView()->jobToPreview(), list->currentSelectedJob());

        // Up and down move the selection as in any list.
        list->setFocus();
        // The list is PNG, PDF with PDF selected. Up goes to PNG, a second Up stays there instead
        // of wrapping round, and Down returns to PDF.
        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY(qobject_cast<ECPNGExportControllerJob*>(list->currentSelectedJob()));
        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY(qobject_cast<ECPNGExportControllerJob*>(list->currentSelectedJob()));
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(qobject_cast<ECPDFExportControllerJob*>(list->currentSelectedJob()));

        // The same list again keeps the selection when its first job is selected already.
        list->setCurrentSelectedJob(list->currentJobs().first());
        // Counted after the selection was moved to the first job, since that move may be announced
        // itself. From here on setting the same list must add nothing.
        const int before = announced.count();
        list->setCurrentJobs(list->currentJobs());
        QCOMPARE(announced.count(), before);
        QCOMPARE(list->currentSelectedJob(), list->currentJobs().first());
    }

    void theLocationButtonAsksForOneJob()
    {
        Fixture fixture;
        // Two jobs without a location, so that a panel serving the wrong job, or both, would be
        // noticed.
        auto* png = fixture.addJob<ECPNGExportControllerJob>(0, QString());
        auto* svg = fixture.addJob<ECSVGExportControllerJob>(0, QString());
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheetJobListView* list = fixture.sheet()->jobListView();
        QTest::mouseClick(list->cellForJob(svg)->selectPathButton(), Qt::LeftButton);
        QTRY_VERIFY(fixture.panel());
        // The proposal joins the document's name with the extension of the job whose button was
        // clicked.
        QCOMPARE(Fixture::panelName(fixture.panel()), QStringLiteral("Logo.final.svg"));
        // This panel was asked for by the user, so it must not carry the title used when a batch
        // has to ask again for a location.
        QVERIFY(fixture.panel()->windowTitle()
                != localized(QStringLiteral("_ExportSheet_BatchExport_NeedToReSelectURL")));
        fixture.panel()->reject();
        QTRY_VERIFY(!fixture.panel());
        // A rejected panel leaves the job as it was, still without a location.
        QVERIFY(svg->urlToFinallySaveTo().isEmpty());

        QTest::mouseClick(list->cellForJob(svg)->selectPathButton(), Qt::LeftButton);
        QTRY_VERIFY(fixture.panel());
        Fixture::answer(fixture.panel(), fixture.out(QStringLiteral("mark")));
        // The name was typed as "mark" and the job's extension was added. The PNG job beside it
        // must stay untouched.
        QTRY_COMPARE(svg->urlToFinallySaveTo(), fixture.outUrl(QStringLiteral("mark.svg")));
        QVERIFY(png->urlToFinallySaveTo().isEmpty());
        QCOMPARE(list->cellForJob(svg)->pathLabel()->toolTip(),
                 QDir::toNativeSeparators(fixture.out(QStringLiteral("mark.svg"))));
    }

    void duplicateMarksFollowEveryLocationChange()
    {
        Fixture fixture;
        // Two jobs with one location and a third with none give both kinds of warning at the same
        // time. Both are shown in bold.
        auto* a = fixture.addJob<ECPNGExportControllerJob>(0, fixture.out(QStringLiteral("same.png")));
        auto* b = fixture.addJob<ECPNGExportControllerJob>(0, fixture.out(QStringLiteral("same.png")));
        auto* c = fixture.addJob<ECSVGExportControllerJob>(0, QString());
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheetJobListView* list = fixture.sheet()->jobListView();
        const QString duplicate = localized(QStringLiteral("_ExportSheetJobListViewTableViewCell_URLIsDuplicateLabel"));
        const QString none = localized(QStringLiteral("_ExportSheetJobListViewTableViewCell_NoPathSelectedLabel"));
        QCOMPARE(list->cellForJob(a)->pathLabel()->text(), duplicate);
        QCOMPARE(list->cellForJob(b)->pathLabel()->text(), duplicate);
        QVERIFY(list->cellForJob(a)->pathLabel()->font().bold());
        QCOMPARE(list->cellForJob(a)->pathLabel()->font().pointSize(), 10);
        QCOMPARE(list->cellForJob(c)->pathLabel()->text(), none);
        QVERIFY(list->cellForJob(c)->pathLabel()->font().bold());

        // Moving b away ends the conflict for a too, although a itself has not changed. Its cell
        // must return to the plain path, so the marks have to be worked out again for the list as
        // a whole.
        b->setUrlToFinallySaveTo(fixture.outUrl(QStringLiteral("other.png")));
        QVERIFY(list->cellForJob(a)->pathLabel()->text() != duplicate);
        QVERIFY(!list->cellForJob(a)->pathLabel()->font().bold());
        QCOMPARE(list->cellForJob(a)->pathLabel()->toolTip(),
                 QDir::toNativeSeparators(fixture.out(QStringLiteral("same.png"))));
        QVERIFY(list->cellForJob(b)->pathLabel()->text() != duplicate);
    }

    void cellsAreDelegatesOfTheirOwnJobOnly()
    {
        Fixture fixture;
        auto* a = fixture.addJob<ECPNGExportControllerJob>(0, QString());
        auto* b = fixture.addJob<ECPDFExportControllerJob>(0, QString());
        QList<ECBaseExportControllerJob*> jobs { a, b };
        {
            // A list of its own in an inner block, so that the test decides when it is destroyed.
            ExportSheetJobListView list(nullptr);
            list.setCurrentJobs(jobs);
            QCOMPARE(a->delegates().size(), 1);
            QCOMPARE(b->delegates().size(), 1);
            // One delegate per job and not the same one: each cell listens to its own job and is
            // not told of changes in the others.
            QVERIFY(a->delegates().first() != b->delegates().first());
            // Leaving a out must remove its cell as a delegate straight away, while b still has
            // exactly one and not a second from the rebuilt list.
            list.setCurrentJobs({ b });
            QCOMPARE(a->delegates().size(), 0);
            QCOMPARE(b->delegates().size(), 1);
            // Both jobs are put back so that the destructor has two registrations to undo.
            list.setCurrentJobs(jobs);
        }
        // The list is gone: a change of every job must reach nobody.
        QVERIFY(a->delegates().isEmpty());
        QVERIFY(b->delegates().isEmpty());
        // Three kinds of change are made, since a delegate left behind by the destroyed list would
        // be called here.
        for (ECBaseExportControllerJob* job : jobs) {
            job->setUrlToFinallySaveTo(fixture.outUrl(QStringLiteral("gone.png")));
            job->setZoomFactor(2);
            job->setBackgroundColorMode(2);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a->delegates().isEmpty());
    }

    // --- The pre-run check

    void preRunCheck_data()
    {
        QTest::addColumn<int>("mode");
        // Per job: "none", "ok:NAME", "unwritable", "same:NAME" (a location shared with another job).
        QTest::addColumn<QStringList>("jobs");
        // Per panel in order: the name typed, or "" to cancel.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("errorKey");
        QTest::addColumn<bool>("runs");
        // What the first panel proposes: folder ("out", "" = none checked) and name.
        QTest::addColumn<QString>("proposedName");
        QTest::addColumn<QString>("firstLocation");

        // A single job asks for a place even when it has one. The stored name logo.jpeg is
        // proposed as logo.png, with the extension of the format.
        QTest::newRow("one job with a location: always the panel")
            << 10 << QStringList { "ok:logo.jpeg" } << QStringList { "chosen.png" } << QString() << true << "logo.png"
            << "chosen.png";
        // Cancelling keeps the stored location and starts no run.
        QTest::newRow("one job, panel cancelled")
            << 10 << QStringList { "ok:logo.png" } << QStringList { "" } << QString() << false << "logo.png"
            << "logo.png";
        // With no location stored, the name comes from the document, Logo.final, with the
        // extension of mode 20 added.
        QTest::newRow("one job without a location proposes the document's name")
            << 20 << QStringList { "none" } << QStringList { "Logo.final.pdf" } << QString() << true << "Logo.final.pdf"
            << "Logo.final.pdf";
        // The part after the last dot is "final", which is not the format's extension, so it is
        // kept as part of the name and .png is added: logo.final.png.
        QTest::newRow("a typed name with another extension gets the format's")
            << 10 << QStringList { "none" } << QStringList { "logo.final" } << QString() << true << "Logo.final.png"
            << "logo.final.png";
        // The extension is compared without regard to case, so LOGO.PNG stays as typed instead of
        // becoming LOGO.PNG.png.
        QTest::newRow("the format's extension is not doubled")
            << 10 << QStringList { "none" } << QStringList { "LOGO.PNG" } << QString() << true << "Logo.final.png"
            << "LOGO.PNG";
        // Missing locations are looked for before unwritable ones, although the unwritable job
        // comes first in the list. The user is not asked for a folder when the batch would fail
        // anyway.
        QTest::newRow("unwritable before missing: the missing error, no panel")
            << 0 << QStringList { "unwritable", "none" } << QStringList {}
            << "_ExportSheet_BatchExport_URLsMissingError" << false << QString() << QString();
        // Unwritable locations are settled before duplicates are looked for, since a new answer
        // could create or end a conflict. The first job therefore keeps fixed.png even though the
        // check ends in an error.
        QTest::newRow("unwritable before a duplicate pair: one panel, then the duplicate error")
            << 0 << QStringList { "unwritable", "same:a.png", "same:a.png" } << QStringList { "fixed.png" }
            << "_ExportSheet_BatchExport_URLsDuplicateError" << false << "x.png"
            << "fixed.png";
        // The jobs are asked about one after another, so the answers go to them in list order.
        // Both start with the same missing location, and this is no duplicate error because the
        // new names differ.
        QTest::newRow("two unwritable jobs: two panels, then the run")
            << 0 << QStringList { "unwritable", "unwritable" } << QStringList { "one.png", "two.png" } << QString()
            << true << "x.png"
            << "one.png";
        // Cancelling one panel ends the check silently: no error, no run. The empty last column
        // means that the first location is not compared.
        QTest::newRow("a re-asking panel cancelled")
            << 0 << QStringList { "unwritable", "ok:b.png" } << QStringList { "" } << QString() << false << "x.png"
            << QString();
        // Both folders can be written to, so no panel comes up and the error follows directly.
        QTest::newRow("a duplicate pair alone")
            << 0 << QStringList { "same:a.png", "same:a.png" } << QStringList {}
            << "_ExportSheet_BatchExport_URLsDuplicateError" << false << QString() << "a.png";
        // Unlike a single job, a batch whose locations are in order runs without asking.
        QTest::newRow("a batch with locations runs without a panel")
            << 0 << QStringList { "ok:a.png", "ok:b.png" } << QStringList {} << QString() << true << QString()
            << "a.png";
    }
    void preRunCheck()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, jobs);
        QFETCH(QStringList, answers);
        QFETCH(QString, errorKey);
        QFETCH(bool, runs);
        QFETCH(QString, proposedName);
        QFETCH(QString, firstLocation);
        Fixture fixture;
        // The folder is deliberately not created, which is what makes a location inside it
        // unwritable.
        const QString missingFolder = fixture.out(QStringLiteral("missing"));
        QList<QObject*> stored;
        // Turns the descriptions into jobs. The text after the colon is the file name, so
        // "ok:a.png" gives out/a.png. "same:" is handled like "ok:"; the conflict arises because
        // two entries have the same name. "none" sets nothing.
        for (const QString& description : jobs) {
            QObject* job = ECValueObjectRegistry::instance().create(
                ECExportControllerJobContainer::defaultJobClassNameForMode(mode), nullptr);
            auto* exportJob = qobject_cast<ECBaseExportControllerJob*>(job);
            QVERIFY(exportJob);
            if (description.startsWith(QLatin1String("ok:")) || description.startsWith(QLatin1String("same:")))
                exportJob->setUrlToFinallySaveTo(fixture.outUrl(description.section(QLatin1Char(':'), 1)));
            else if (description == QLatin1String("unwritable"))
                exportJob->setUrlToFinallySaveTo(QUrl::fromLocalFile(missingFolder + QStringLiteral("/x.png")));
            stored.append(job);
        }
        fixture.jobs()->setJobsRaw(stored, mode);
        // The batch has a command of its own, the other modes go through the picker. Both ways end
        // in the content view with the stored jobs.
        QVERIFY(fixture.perform(mode == 0 ? QStringLiteral("batchExport") : QStringLiteral("export")));
        ExportSheet* sheet = fixture.sheet();
        if (mode != 0)
            sheet->chooseExportMode(mode);
        Fixture::waitForSlide(sheet);
        QCOMPARE(sheet->jobListView()->currentJobs().size(), jobs.size());

        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        int panels = 0;
        // Handles as many panels as there are answers. One panel too few fails the wait for the
        // next, and one too many is found by the checks after the loop.
        for (const QString& answer : answers) {
            QTRY_VERIFY(fixture.panel());
            QFileDialog* dialog = fixture.panel();
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->windowModality(), Qt::WindowModal);
            if (panels == 0 && !proposedName.isEmpty()) {
                // The folder is compared just for a single job that had a location, as the panel
                // should open where the file was last saved.
                if (mode != 0 && jobs.first() != QLatin1String("none"))
                    QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(fixture.out()).absolutePath());
                // A panel that asks again in a batch proposes the old file name, x.png for the
                // unwritable jobs. For a single job the name comes from the data row.
                QCOMPARE(Fixture::panelName(dialog),
                         mode == 0 ? QFileInfo(missingFolder + QStringLiteral("/x.png")).fileName() : proposedName);
            }
            if (mode == 0) // re-asking panels say why
                QVERIFY(dialog->windowTitle().contains(localized(QStringLiteral("_ExportJob_PNG_Name"))));
            ++panels;
            if (answer.isEmpty())
                dialog->reject();
            else
                Fixture::answer(dialog, fixture.out(answer));
        }
        if (!errorKey.isEmpty()) {
            QTRY_VERIFY(fixture.alert());
            QCOMPARE(fixture.alert()->text(), localized(errorKey));
            QVERIFY(!fixture.panel());
            Fixture::press(fixture.alert(), localized(QStringLiteral("_Common_OK")));
            QCOMPARE(sheet->frontView(), ExportSheet::FrontView::Content);
        } else if (runs) {
            QTRY_COMPARE(sheet->frontView(), ExportSheet::FrontView::Progress);
            // Reaching the progress view proves that the check let the run through. It is
            // cancelled at once, because the written files are the subject of other tests.
            sheet->cancelExport();
            QCOMPARE(sheet->frontView(), ExportSheet::FrontView::Content);
        } else {
            // Nothing is expected to happen, so there is no event to wait for. The pause gives a
            // wrong alert or a wrong run time to appear.
            QTest::qWait(100);
            QVERIFY(!fixture.alert());
            QCOMPARE(sheet->frontView(), ExportSheet::FrontView::Content);
        }
        QVERIFY(!fixture.panel());
        if (!firstLocation.isEmpty()) {
            // Read from the document's container and not from the sheet, so the chosen location
            // must have reached the stored job.
            auto* first = qobject_cast<ECBaseExportControllerJob*>(fixture.jobs()->jobsForMode(mode, false).first());
            QCOMPARE(first->urlToFinallySaveTo().fileName(), firstLocation);
        }
        // No file appears before a run.
        if (!runs)
            QCOMPARE(QDir(fixture.out()).entryList(QDir::Files).size(), 0);
    }

    void theCheckReportsOnceAndNotAfterClosing()
    {
        Fixture fixture;
        QVERIFY(fixture.perform(QStringLiteral("exportAsPNG")));
        ExportSheet* sheet = fixture.sheet();
        int reports = 0;
        sheet->bringUpSaveSheetForJobsIfNecessaryWithCompletionBlock([&reports](const Error&, bool) { ++reports; });
        QTRY_VERIFY(fixture.panel());
        Fixture::answer(fixture.panel(), fixture.out(QStringLiteral("a.png")));
        // The report comes through the event loop and not from within the click, so it is still
        // missing here and arrives while the next line waits.
        QCOMPARE(reports, 0); // queued
        QTRY_COMPARE(reports, 1);

        // A panel open when the window closes: no report reaches the closed sheet.
        sheet->bringUpSaveSheetForJobsIfNecessaryWithCompletionBlock([&reports](const Error&, bool) { ++reports; });
        QTRY_VERIFY(fixture.panel());
        QFileDialog* dialog = fixture.panel();
        // The sheet closes first and the panel is answered afterwards. The callback must then stay
        // silent, so the count remains at the 1 from the first round.
        sheet->close();
        dialog->reject();
        QTest::qWait(50);
        QCOMPARE(reports, 1);
    }

    // --- Runs

    void aBatchRunWritesEveryFileAndReveals()
    {
        // A private bus keeps the test away from the desktop's real file manager. The fake one and
        // the sheet use two separate connections to it, so the request really travels over the
        // bus.
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), "dbus-daemon did not start");
        FakeFileManager fileManager;
        QVERIFY(fileManager.registerOn(bus.connect(QStringLiteral("fileManager"))));

        Fixture fixture;
        fixture.addJob<ECPNGExportControllerJob>(0, fixture.out(QStringLiteral("logo.png")));
        fixture.addJob<ECPDFExportControllerJob>(0, fixture.out(QStringLiteral("logo.pdf")));
        fixture.addJob<ECSVGExportControllerJob>(0, fixture.out(QStringLiteral("logo.svg")));
        // The layers job writes a folder instead of a file, which is why its location has no
        // extension.
        fixture.addJob<ECPNGLayersExportControllerJob>(0, fixture.out(QStringLiteral("layers")));
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheet* sheet = fixture.sheet();
        sheet->setFileViewerBus(bus.connect(QStringLiteral("client")));
        QCOMPARE(sheet->jobListView()->currentJobs().size(), 4);
        QStringList expectedNames;
        for (ECBaseExportControllerJob* job : sheet->jobListView()->currentJobs())
            expectedNames << job->jobDisplayName();

        QStringList labels;
        // A timer with an interval of 0 fires on each pass of the event loop and notes the
        // progress label whenever its text has changed. Short texts can still slip by between two
        // passes.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&labels, sheet] {
            const QString text = sheet->progressLabelTextFieldForExport()->text();
            if (labels.isEmpty() || labels.last() != text)
                labels << text;
        });
        watch.start(0);
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->frontView(), ExportSheet::FrontView::Progress);
        // The alert marks the end of the run. Four formats are written, so the limit is longer
        // than the default.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alert(), 60000);
        watch.stop();
        QMessageBox* done = fixture.alert();
        QCOMPARE(done->text(), localized(QStringLiteral("_ExportSheet_ExportDoneAlertMessage")));
        QCOMPARE(sheet->progressLabelTextFieldForExport()->text(),
                 localized(QStringLiteral("_ExportSheet_CompletedProgress")));
        // The names seen came in job order.
        QStringList seen;
        for (const QString& label : labels) {
            if (expectedNames.contains(label))
                seen << label;
        }
        QVERIFY2(!seen.isEmpty(), qPrintable(labels.join(QLatin1Char('|'))));
        const qsizetype starting = labels.indexOf(localized(QStringLiteral("_ExportSheet_StartingProgress")));
        QVERIFY2(starting >= 0 && starting < labels.indexOf(seen.first()), qPrintable(labels.join(QLatin1Char('|'))));
        // Each name is searched from the position of the one before, so the order may skip jobs
        // but not go back. Jobs 0 and 2 pass when 1 was too quick to be seen; 2 followed by 0
        // finds nothing and fails.
        int at = 0;
        for (const QString& name : seen) {
            const int index = int(expectedNames.indexOf(name, at));
            QVERIFY2(index >= 0, qPrintable(seen.join(QLatin1Char('|'))));
            at = index;
        }

        // The sheet is deleted after the button is pressed, so its end is followed through a
        // guarded pointer.
        QPointer<ExportSheet> guarded(sheet);
        Fixture::press(done, localized(QStringLiteral("_ExportSheet_ExportDoneAlertRevealInFinderButton")));
        QTRY_COMPARE(fileManager.shownItems.size(), 1);
        // A single request carries the four locations in job order, instead of one request per
        // file.
        QCOMPARE(fileManager.shownItems.first(),
                 (QStringList { fixture.outUrl(QStringLiteral("logo.png")).toString(),
                                fixture.outUrl(QStringLiteral("logo.pdf")).toString(),
                                fixture.outUrl(QStringLiteral("logo.svg")).toString(),
                                fixture.outUrl(QStringLiteral("layers")).toString() }));
        QCOMPARE(fixture.openSheetCount(), 0);
        QTRY_VERIFY(!guarded);

        // The files are what their names say, read by programs of their own.
        QCOMPARE(
            run(QStringLiteral("identify"),
                { QStringLiteral("-format"), QStringLiteral("%m %w %h %A"), fixture.out(QStringLiteral("logo.png")) }),
            QStringLiteral("PNG 300 200 True"));
        const QString info = run(QStringLiteral("pdfinfo"), { fixture.out(QStringLiteral("logo.pdf")) });
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+300 x 200 pts"))), qPrintable(info));
        const QString rendered = fixture.out(QStringLiteral("svg-rendered.png"));
        // At 72 pixels an inch a point of the artboard is a pixel of the image.
        run(QStringLiteral("rsvg-convert"),
            { QStringLiteral("--dpi-x"), QStringLiteral("72"), QStringLiteral("--dpi-y"), QStringLiteral("72"),
              QStringLiteral("-o"), rendered, fixture.out(QStringLiteral("logo.svg")) });
        QCOMPARE(QImage(rendered).size(), QSize(300, 200));
        const QStringList layers
            = QDir(fixture.out(QStringLiteral("layers"))).entryList({ QStringLiteral("*.png") }, QDir::Files);
        // One image per object, and each has the size of the whole artboard, 300 × 200, not just
        // that of the star.
        QCOMPARE(layers.size(), 1); // the one star
        QCOMPARE(run(QStringLiteral("identify"),
                     { QStringLiteral("-format"), QStringLiteral("%m %w %h %A"),
                       fixture.out(QStringLiteral("layers/") + layers.first()) }),
                 QStringLiteral("PNG 300 200 True"));

        // Saved, closed and opened again, the jobs come back with their locations.
        Error error;
        QVERIFY(fixture.document->saveToUrl(fixture.document->fileUrl(), fixture.document->fileType(),
                                            Document::SaveOperation, &error));
        const QUrl file = fixture.document->fileUrl();
        // The file is read into a second document beside the open one, so the jobs compared below
        // come from disk and not from memory.
        Document* again = fixture.env.controller()->makeDocumentWithContentsOfUrl(
            file, MyDocumentController::nativeDocumentType, &error);
        auto* reopened = qobject_cast<MyDocument*>(again);
        QVERIFY(reopened);
        const QList<QObject*> back = reopened->document()->exportControllerJobContainer()->jobsForMode(0, false);
        QCOMPARE(jobClassNames(back),
                 (QStringList { "ECPNGExportControllerJob", "ECPDFExportControllerJob", "ECSVGExportControllerJob",
                                "ECPNGLayersExportControllerJob" }));
        QCOMPARE(qobject_cast<ECBaseExportControllerJob*>(back.at(3))->urlToFinallySaveTo(),
                 fixture.outUrl(QStringLiteral("layers")));
        // This document was not added to the controller, so the test deletes it itself.
        delete reopened;
    }

    void withoutAFileManagerTheFoldersOpen()
    {
        // Declared before the fixture and so destroyed after it: file URLs opened while the
        // fixture is closing still end here and not on the desktop.
        FolderOpenRecorder recorder;
        Fixture fixture;
        const QString other = fixture.out(QStringLiteral("other"));
        QDir().mkpath(other);
        auto* a = fixture.addJob<ECSVGExportControllerJob>(0, fixture.out(QStringLiteral("a.svg")));
        auto* b = fixture.addJob<ECSVGExportControllerJob>(0, other + QStringLiteral("/b.svg"));
        auto* c = fixture.addJob<ECSVGExportControllerJob>(0, fixture.out(QStringLiteral("c.svg")));
        // Fixes the order of the three jobs: a and c lie in the same folder, with b from another
        // folder between them.
        fixture.jobs()->setJobsRaw({ a, b, c }, 0);
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheet* sheet = fixture.sheet();
        // A connection made from an unknown name is not connected, so the file manager cannot be
        // reached and the sheet has to open the folders instead.
        sheet->setFileViewerBus(QDBusConnection(QStringLiteral("no-bus")));
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alert(), 30000);
        Fixture::press(fixture.alert(), localized(QStringLiteral("_ExportSheet_ExportDoneAlertRevealInFinderButton")));
        // Three files but two folders. The shared one is opened once, and the order is that of
        // first appearance in the list.
        QTRY_COMPARE(recorder.opened, (QList<QUrl> { QUrl::fromLocalFile(fixture.out()), QUrl::fromLocalFile(other) }));
        QCOMPARE(fixture.openSheetCount(), 0);
    }

    void anEmptyBatchClosesWithoutAlert()
    {
        Fixture fixture;
        // An explicitly empty list is kept as it is. Without this call the sheet would start with
        // the default PNG job.
        fixture.jobs()->setJobsRaw({}, 0);
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        QPointer<ExportSheet> sheet = fixture.sheet();
        QVERIFY(sheet->addJobInformativeLabel()->isVisible());
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        // The run starts even with nothing to do, so the progress view appears before the sheet
        // closes by itself, without a panel or a final alert.
        QTRY_COMPARE(sheet->frontView(), ExportSheet::FrontView::Progress);
        QVERIFY(!fixture.panel());
        QTRY_COMPARE(fixture.openSheetCount(), 0);
        QVERIFY(!fixture.alert());
    }

    void aRunErrorReturnsToTheJobs()
    {
        Fixture fixture;
        const QString folder = fixture.out(QStringLiteral("vanishing"));
        QDir().mkpath(folder);
        auto* job = fixture.addJob<ECPNGExportControllerJob>(0, folder + QStringLiteral("/logo.png"));
        fixture.jobs()->setJobsRaw({ job }, 0);
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheet* sheet = fixture.sheet();
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        // The check passed; the folder goes before the run starts.
        QTRY_COMPARE(sheet->frontView(), ExportSheet::FrontView::Progress);
        // The timing matters. Removed earlier, the folder would already fail the check before the
        // run; removed later, the file might already be written.
        QVERIFY(QDir(folder).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alert(), 30000);
        QVERIFY2(fixture.alert()->text().contains(QDir::toNativeSeparators(folder)),
                 qPrintable(fixture.alert()->text()));
        Fixture::press(fixture.alert(), localized(QStringLiteral("_Common_OK")));
        // After an error the sheet stays open with the same job and its location, so the user can
        // correct it and try again.
        QTRY_COMPARE(sheet->frontView(), ExportSheet::FrontView::Content);
        QCOMPARE(sheet->jobListView()->currentJobs(), QList<ECBaseExportControllerJob*> { job });
        QCOMPARE(job->urlToFinallySaveTo(), QUrl::fromLocalFile(folder + QStringLiteral("/logo.png")));
        // The failed run must not have created the folder again behind the user's back.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void cancellingARunLeavesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("button");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("close box") << QStringLiteral("closeBox");
    }
    void cancellingARunLeavesNothing()
    {
        QFETCH(QString, how);
        Fixture fixture;
        // Large enough to take a while: 12,000 × 8,000 pixels.
        auto* job = fixture.addJob<ECPNGExportControllerJob>(0, fixture.out(QStringLiteral("huge.png")));
        // The artboard is 300 × 200, so a factor of 40 gives the 12,000 × 8,000 pixels.
        job->setZoomFactor(40);
        fixture.jobs()->setJobsRaw({ job }, 0);
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        ExportSheet* sheet = fixture.sheet();
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        // The cancelling has to meet a run that has really begun. Before that, Escape or the close
        // box would act on an idle sheet and close it.
        QTRY_VERIFY(sheet->exportController() && sheet->exportController()->isExecutingJobs());
        if (how == QLatin1String("button"))
            QTest::mouseClick(sheet->progressCancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        else
            sheet->sheet()->close();
        // During a run the three ways do the same: they stop it and return to the jobs, while the
        // sheet stays open. This holds at once, without waiting for the background work.
        QCOMPARE(fixture.sheet(), sheet); // still open
        QCOMPARE(sheet->frontView(), ExportSheet::FrontView::Content);
        QVERIFY(!sheet->exportController()->isExecutingJobs());
        QCOMPARE(sheet->jobListView()->currentJobs(), QList<ECBaseExportControllerJob*> { job });
        // Work already under way may end later. After this pause it must not have produced a file,
        // an alert or a change of view.
        QTest::qWait(700);
        QVERIFY(!fixture.alert());
        QVERIFY(!QFileInfo::exists(fixture.out(QStringLiteral("huge.png"))));
        QCOMPARE(sheet->frontView(), ExportSheet::FrontView::Content);
    }

    void closingTheWindowDuringARunCancelsIt()
    {
        Fixture fixture;
        auto* job = fixture.addJob<ECPNGExportControllerJob>(0, fixture.out(QStringLiteral("huge.png")));
        job->setZoomFactor(40);
        fixture.jobs()->setJobsRaw({ job }, 0);
        QVERIFY(fixture.perform(QStringLiteral("batchExport")));
        QPointer<ExportSheet> sheet = fixture.sheet();
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet->exportController() && sheet->exportController()->isExecutingJobs());
        // Guarded, because the controller has to go together with the sheet.
        QPointer<ECExportController> controller = sheet->exportController();
        // Takes the window away from under the running export. The sheet inside it is destroyed
        // without its normal closing, and the run must still be cancelled.
        delete fixture.document->mainWindow();
        QTRY_VERIFY(!sheet);
        QVERIFY(!controller);
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(fixture.out(QStringLiteral("huge.png"))));
    }

    // --- Remembered jobs

    void jobsOfUnknownClassesSurvive()
    {
        AppTestEnvironment env;
        // An archived job of a class this program does not have, together with a property, as
        // another program could have written it.
        const QCborMap future { { QStringLiteral("class"), QStringLiteral("ECFutureExportControllerJob") },
                                { QStringLiteral("props"), QCborMap { { QStringLiteral("quality"), 7 } } } };
        {
            std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
            ECExportControllerJobContainer* jobs = document->exportControllerJobContainer();
            jobs->setJobsRaw({ new ECPNGExportControllerJob }, 0);
            // The file is built with one known job and the unknown one beside it, both for mode 0.
            jobs->setUnknownArchivedJobs(0, QCborArray { future });
            AppTestEnvironment::writeFile(env.path(QStringLiteral("future.emblara")),
                                          ECDocument::archiveDocument(document.get()));
            document->teardown();
        }
        Error error;
        auto* document = qobject_cast<MyDocument*>(env.controller()->makeDocumentWithContentsOfUrl(
            env.url(QStringLiteral("future.emblara")), MyDocumentController::nativeDocumentType, &error));
        QVERIFY(document);
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        ECExportControllerJobContainer* jobs = document->document()->exportControllerJobContainer();
        QCOMPARE(jobClassNames(jobs->jobsForMode(0, false)), QStringList { "ECPNGExportControllerJob" });
        // The unknown job does not appear among the usable ones but is kept apart in its archived
        // form, unchanged down to its properties.
        QCOMPARE(jobs->unknownArchivedJobs().value(0), QCborArray { future });

        document->batchExport(nullptr);
        ExportSheet* sheet = nullptr;
        for (KTBaseSheetWindow* window : document->mainWindow()->findChildren<KTBaseSheetWindow*>())
            sheet = qobject_cast<ExportSheet*>(window->baseSheet());
        QVERIFY(sheet);
        // Adding a job changes the mode's list; the unknown job must stay beside it.
        for (QAction* item : sheet->jobListView()->addJobPopupButton()->menu()->actions()) {
            if (item->data().toString() == QLatin1String("ECSVGExportControllerJob"))
                item->trigger();
        }
        // Closing the sheet stores the changed list. That must replace the known jobs alone and
        // leave the unknown one in place.
        QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        QCOMPARE(jobs->unknownArchivedJobs().value(0), QCborArray { future });
        QVERIFY(document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error));
        document->close();

        // The second trip through a file shows that saving writes both kinds: the two known jobs
        // in order and the unknown one as it was.
        auto* reopened = qobject_cast<MyDocument*>(env.controller()->makeDocumentWithContentsOfUrl(
            env.url(QStringLiteral("future.emblara")), MyDocumentController::nativeDocumentType, &error));
        QVERIFY(reopened);
        ECExportControllerJobContainer* again = reopened->document()->exportControllerJobContainer();
        QCOMPARE(jobClassNames(again->jobsForMode(0, false)),
                 (QStringList { "ECPNGExportControllerJob", "ECSVGExportControllerJob" }));
        QCOMPARE(again->unknownArchivedJobs().value(0), QCborArray { future });
        delete reopened;
    }

    // --- Active state

    // These look different in an inactive window, but only the window itself is told of an
    // activation change: they must draw again when their window becomes active or inactive,
    // or they keep a stale look (a popover closing over the sheet).
    void activeStateChangeRedraws_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("activates");
        // Three widgets, each for a window becoming active and for one becoming inactive, give six
        // rows.
        for (const char* kind : { "export mode", "selected job row", "preset window bottom bar" }) {
            QTest::newRow(qPrintable(QStringLiteral("%1, window becomes active").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, window becomes inactive").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << false;
        }
    }

    void activeStateChangeRedraws()
    {
        QFETCH(QString, kind);
        QFETCH(bool, activates);
        // Takes the provider back however the test ends, also when a QVERIFY returns early. The
        // provider refers to the local window, so it must not stay installed after this function.
        const auto restore = qScopeGuard([] { setActiveWindowProvider({}); });
        QWidget window;
        window.resize(300, 120);
        QWidget* painted = nullptr;
        if (kind == QLatin1String("export mode")) {
            auto* item = new ExportSheetSelectExportModeCollectionViewItem(&window);
            item->configureWithMode(0);
            item->setGeometry(0, 0, 200, 100);
            painted = item->backgroundView();
        } else if (kind == QLatin1String("selected job row")) {
            auto* row = new ExportSheetJobListViewTableViewRowView(nullptr, 0, &window);
            row->setGeometry(0, 0, 300, ExportSheetJobListViewTableViewRowView::RowHeight);
            // The row must be selected, as it is the selected look that depends on the active
            // state.
            row->setSelected(true);
            painted = row;
        } else {
            auto* bar = new ConfigurableObjectsContainerPresetWindowControllerBottomBar(&window);
            bar->setGeometry(0, 0, 300, 60);
            painted = bar;
        }
        // Sets the state before the change, so it is the opposite of the one tested: a window
        // about to become active starts with no active window at all.
        setActiveWindowProvider([&window, activates]() -> QWidget* { return activates ? nullptr : &window; });
        window.show();
        // The first drawing has to be over before the change, or it could be mistaken for the
        // redraw the test looks for.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QVERIFY(repaintsOnActiveStateChange(window, painted, activates));
    }
};

QTEST_MAIN(TestExportSheet)
#include "tst_exportsheet.moc"
