// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyDocumentController.h"

#include "app/AfterFirstFrame.h"
#include "app/CVHelp.h"
#include "app/KTPreferenceWindowController.h"
#include "app/MyDocument.h"
#include "app/MyEmbeddedDocument.h"
#include "app/StartupWindowController.h"
#include "controls/ImagingAvailability.h"
#include "core/content/ECFilterPreset.h"
#include "core/content/ECObjectTemplatesManager.h"
#include "core/imaging/ECImagingModule.h"
#include "core/import/ECImporterRegistry.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/support/CrashChecker.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECDrawingContextProvider.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/KTFilesHelper.h"
#include "core/support/KTRandomHelper.h"
#include "mainwindow/MainWindow.h"
#include "marketing/CVAds.h"
#include "platform/foundation/DataFolders.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Alert.h"
#include "sheets/VectorizationSheet.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// Runs the application around the documents: launch and shutdown, opening files, asking what to do
// with pictures, the recent list, embedded documents, and menu actions called by name. A file to
// open goes either to the base class as a document or to a question box that leads to a new
// document or to tracing. Two single-shot timers gather bursts of work: one delays the notice that
// the recent list changed, the other delays the pass that brings up the startup window and
// presents queued launch errors. applicationWillFinishLaunching has to run before
// applicationDidFinishLaunching, because the migration queued in the second expects the templates
// queued in the first.
Q_LOGGING_CATEGORY(appShell, "emblara.app")

const QString MyDocumentController::recentDocumentsChangedNotificationName
    = QStringLiteral("MyDocumentController_RecentDocumentsChangedNotificationName");
const QString MyDocumentController::nativeDocumentType = QStringLiteral("com.corvanesoftware.emblaradocument");
const QString MyDocumentController::nativeDocumentTypeName = QStringLiteral("Emblara Document");
const QString MyDocumentController::svgDocumentType = QStringLiteral("public.svg-image");
const QString MyDocumentController::supportAddressKey = QStringLiteral("ContactSupportURL");

namespace {

// Holds the one path that mainBundlePath and setMainBundlePath share. It is returned by reference
// so that both can write it, and it is built on first use, so static initialisation order does not
// matter.
QString& mainBundlePathStorage()
{
    static QString path;
    return path;
}

// Copies the entries with the extension that the target does not have yet. Silent: the
// earlier version's data is a courtesy, never a reason to fail.
void copyEntries(const QString& source, const QString& target, const QString& extension)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists() || target.isEmpty())
        return;
    const QFileInfoList entries = sourceDir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return;
    // The target folder is made only once the source is known to hold something, so a user without
    // earlier data gets no new folder.
    if (!QDir().mkpath(target))
        return;
    for (const QFileInfo& entry : entries) {
        // suffix() gives the part after the last dot, without the dot, so the extension is passed
        // bare: "My.Badge.emblara" matches "emblara", and so does "Badge.EMBLARA".
        if (entry.suffix().compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        const QString destination = QDir(target).filePath(entry.fileName());
        // An entry already in the target wins by name, whatever its contents, so the user's
        // present data is not overwritten.
        if (QFileInfo::exists(destination))
            continue;
        if (entry.isDir()) {
            // A package folder: copy it whole.
            QDir().mkpath(destination);
            const QDir packageDir(entry.absoluteFilePath());
            for (const QFileInfo& inner : packageDir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
                QFile::copy(inner.absoluteFilePath(), QDir(destination).filePath(inner.fileName()));
        } else {
            QFile::copy(entry.absoluteFilePath(), destination);
        }
    }
}

} // namespace

MyDocumentController::MyDocumentController(QObject* parent)
    : DocumentController(parent)
{
    registerDocumentType({ nativeDocumentType,
                           nativeDocumentTypeName,
                           { QStringLiteral("emblara") },
                           { QStringLiteral("application/x-emblara") },
                           true });
    // SVG files open as documents, with the extensions and MIME types the SVG importer claims.
    if (const ECImporter* svg = ECImporterRegistry::shared().importer(QStringLiteral("svg")))
        registerDocumentType(
            { svgDocumentType, QStringLiteral("SVG Image"), svg->extensions(), svg->mimeTypes(), false });

    // Each start() of a running timer begins the wait again, so changes at 0, 40 and 90 ms lead to
    // one notification at about 190 ms instead of three.
    m_recentTimer = new QTimer(this);
    m_recentTimer->setSingleShot(true);
    m_recentTimer->setInterval(100);
    connect(m_recentTimer, &QTimer::timeout, this, &MyDocumentController::delayedPostRecentDocumentChangedNotification);

    // The same delay for the startup window: several launch errors reported within 100 ms of each
    // other are handled in one pass.
    m_startupWindowTimer = new QTimer(this);
    m_startupWindowTimer->setSingleShot(true);
    m_startupWindowTimer->setInterval(100);
    connect(m_startupWindowTimer, &QTimer::timeout, this, &MyDocumentController::showStartupWindowIfNoDocumentsAreOpen);
}

MyDocumentController::~MyDocumentController()
{
    // The observer's lambda holds this, so the observation ends before the object goes. The shared
    // pointer is cleared only when it points here, which leaves another controller installed in
    // the meantime in place.
    teardownEmbeddedDocuments();
    if (DocumentController::sharedDocumentController() == this)
        DocumentController::setSharedDocumentController(nullptr);
}

MyDocumentController* MyDocumentController::sharedController()
{
    // The cast gives null when there is no shared controller or when it is of another class, so
    // callers need to allow for null.
    return qobject_cast<MyDocumentController*>(DocumentController::sharedDocumentController());
}

// --- Application delegate

void MyDocumentController::applicationWillFinishLaunching(bool filesToOpen)
{
    // The temporary folder is set up first and is removed as the last step of
    // applicationWillTerminate.
    ECDocument::initTempPath();
    UserDefaults* defaults = UserDefaults::standard();
    defaults->setValue(QStringLiteral("LaunchCount"), defaults->intValue(QStringLiteral("LaunchCount")) + 1);
    KTRandomHelper::initRandomHelper();
    ECPreferenceController::setApplicationBundleName(QString::fromLatin1(DataFolders::Name));
    writeLaunchDefaults();
    ECPreferenceController::setStandardUserDefaults(nullptr);
    ECAppearanceHelper::sharedAppearanceHelper()->followAppearancePreference(UserDefaults::standard());
    // Before any window follows the look: a pop-up button takes the menu colours as its
    // window's colours change.
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this,
            &MyDocumentController::menusFollowTheLook, Qt::UniqueConnection);
    // The signal tells only of later changes, so the look in force now is applied by hand. The
    // unique connection above keeps a second call from connecting twice.
    menusFollowTheLook();
    // Installing the templates reads every template file and, on a first launch, writes
    // them: nothing in the first window shows them, and the manager tells when they change.
    AfterFirstFrame::run(this, [] {
        ECObjectTemplatesManager::sharedObjectsTemplatesManager()->copyPredefinedObjectTemplatesIfNecessary();
    });
    ECPreferenceController::setDefaultPathFlatness(0.01);
    KTFilesHelper::addBundleToSearchBundles(mainBundlePath());
    KTFilesHelper::addBundleToSearchBundles(QStringLiteral(":/"));
    initEmbeddedDocuments();
    // When files are about to be opened, the startup window stays away, so it does not flash up
    // ahead of the documents. A picture or a launch error brings it up later by its own route.
    if (!filesToOpen)
        showStartupWindowIfNoDocumentsAreOpen();
}

void MyDocumentController::menusFollowTheLook()
{
    // Naming the class limits the palette to QMenu and its subclasses; other widgets keep the
    // palette they have.
    QApplication::setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint(), "QMenu");
}

void MyDocumentController::applicationDidFinishLaunching()
{
    // After the templates are installed, as at every launch; copying what an earlier
    // version left is nothing the first window waits for.
    AfterFirstFrame::run(this, [this] { migrateDataFromEmblara2And3IfNecessary(); });
    KTPreferenceWindowController* preferences = KTPreferenceWindowController::sharedPreferenceWindowController();
    for (const char* pane :
         { "PreferencePaneGeneral", "PreferencePaneLayout", "PreferencePaneRendering", "PreferencePaneClipboard" })
        preferences->addPreferencePaneWithClass(QString::fromLatin1(pane));
    CVAds::sharedCVAds()->checkAndShowAdsWithDelegate(this);
    CrashChecker::sharedCrashChecker()->appHasStartedUp();
}

bool MyDocumentController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // With a window visible nothing is done here and true is returned. Otherwise the startup
    // window is shown, and false tells the caller that the request has been dealt with.
    if (hasVisibleWindows)
        return true;
    showStartupWindow();
    return false;
}

void MyDocumentController::applicationWillTerminate()
{
    // Shutdown may be announced more than once; the steps below run only the first time.
    if (m_terminated)
        return;
    m_terminated = true;
    // The timers stop first, so that neither a late notification nor the startup window turns up
    // while the program is being taken down.
    m_recentTimer->stop();
    m_startupWindowTimer->stop();
    // New drawing calls are barred before the wait for running ones. The other way round, fresh
    // calls could arrive after the wait had ended.
    ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
    ECDrawingContextProvider::blockUntilAllDrawingCallsAreDoneExecuting();
    CrashChecker::sharedCrashChecker()->appIsAboutToGracefullyExit();
    StartupWindowController::stopThumbnailRendering();
    // Comes after drawing and thumbnail rendering have been stopped, so that the temporary files
    // do not disappear under them.
    ECDocument::teardownTempPath();
}

void MyDocumentController::writeLaunchDefaults()
{
    UserDefaults* defaults = UserDefaults::standard();
    // Only absent keys are written, so the user's choices survive each launch. A key that has been
    // removed gets its default back at the next launch.
    defaults->setValueIfAbsent(QStringLiteral("OpenConfigForFilters"), true);
    defaults->setValueIfAbsent(QStringLiteral("OpenConfigForDistorters"), true);
    defaults->setValueIfAbsent(QStringLiteral("CopyToClipboardAntiAliasing"), 2);
    defaults->setValueIfAbsent(QStringLiteral("CopyToClipboardResolution"), 72);
    defaults->setValueIfAbsent(QStringLiteral("CopyToClipboardTransparentBackground"), true);
    defaults->setValueIfAbsent(QStringLiteral("DefaultCanvasWidth"), 500);
    defaults->setValueIfAbsent(QStringLiteral("DefaultCanvasHeight"), 500);
    defaults->setValueIfAbsent(QStringLiteral("AutoAdjustZoomLevelIsDefault"), false);
    // The core's own keys too, so every preference control shows what the program does.
    ECPreferenceController::registerCoreDefaultsIfAbsent();
}

// --- Migration

QString MyDocumentController::earlierFilterPresetsDirectory(int majorVersion)
{
    // The result ends with a slash, as do the other three directory helpers. For version 2 it is
    // that version's data directory followed by "/Filter Presets/My Presets/".
    return ECPreferenceController::userDataDirectoryOfMajorVersion(majorVersion)
        + QStringLiteral("/Filter Presets/My Presets/");
}

QString MyDocumentController::earlierObjectTemplatesDirectory(int majorVersion)
{
    return ECPreferenceController::userDataDirectoryOfMajorVersion(majorVersion)
        + QStringLiteral("/Object Templates/My Object Templates/");
}

// Where the preset and template libraries read the user's own entries.
QString MyDocumentController::userFilterPresetsDirectory()
{
    return ECFilterPreset::urlForUserSavedFilterPresets().toLocalFile() + QLatin1Char('/');
}

QString MyDocumentController::userObjectTemplatesDirectory()
{
    return ECObjectTemplatesManager::sharedObjectsTemplatesManager()->userObjectTemplatesDirectoryURL().toLocalFile()
        + QLatin1Char('/');
}

void MyDocumentController::migrateDataFromEmblara2And3IfNecessary()
{
    UserDefaults* defaults = UserDefaults::standard();
    // Each version has its own flag, for example "didMigrateEmblara2PresetsAndTemplates", and is
    // copied at most once. Version 2 goes first and copyEntries skips names that exist, so an
    // entry found in both versions is taken from version 2.
    for (int version : { 2, 3 }) {
        const QString flag = QStringLiteral("didMigrateEmblara%1PresetsAndTemplates").arg(version);
        if (defaults->boolValue(flag))
            continue;
        // Set first: a copy that fails is never retried.
        defaults->setValue(flag, true);
        copyEntries(earlierFilterPresetsDirectory(version), userFilterPresetsDirectory(),
                    QStringLiteral("emblaraFilterPreset"));
        copyEntries(earlierObjectTemplatesDirectory(version), userObjectTemplatesDirectory(),
                    QStringLiteral("emblara"));
    }
}

QString MyDocumentController::mainBundlePath()
{
    // The default is worked out on the first call and then kept. An executable in /usr/bin gives
    // "/usr/bin/../share/emblara", which cleanPath shortens to "/usr/share/emblara". The path has
    // no trailing slash, and noteNewRecentDocumentUrl relies on that when it adds its own.
    QString& path = mainBundlePathStorage();
    if (path.isEmpty())
        path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/emblara"));
    return path;
}

// Call it before applicationWillFinishLaunching, which hands the path to the file search once. An
// empty path makes the next mainBundlePath call work out the default again.
void MyDocumentController::setMainBundlePath(const QString& path) { mainBundlePathStorage() = QDir::cleanPath(path); }

// --- Documents

bool MyDocumentController::isDocumentExtension(const QString& path)
{
    // Judges by the name alone, without regard to the file's contents, so it also serves for
    // addresses that are not local files. The native extension is accepted before the importers
    // are asked.
    const QString extension = QFileInfo(path).suffix();
    if (extension.compare(QLatin1String("emblara"), Qt::CaseInsensitive) == 0)
        return true;
    const ECImporter* importer = ECImporterRegistry::shared().forExtension(extension);
    return importer && importer->capabilities().testFlag(ECImporter::OpensAsDocument);
}

bool MyDocumentController::opensAsDocument(const QString& path)
{
    // The name is tried first, so the importers are asked about the file itself only when its
    // extension does not settle the matter.
    if (isDocumentExtension(path))
        return true;
    // A file whose extension no importer claims is recognised by its contents: an SVG
    // drawing saved without its extension opens as a drawing, not as a picture.
    const ECImporter* importer = ECImporterRegistry::shared().importerForPath(path);
    return importer && importer->capabilities().testFlag(ECImporter::OpensAsDocument);
}

MyDocument* MyDocumentController::documentForECDocument(const ECDocument* document) const
{
    // Without this check, a null argument would match an open document that has no core document
    // of its own.
    if (!document)
        return nullptr;
    for (Document* open : documents()) {
        auto* mine = qobject_cast<MyDocument*>(open);
        if (mine && mine->document() == document)
            return mine;
    }
    return nullptr;
}

// The type is ignored: native and SVG files both open in a MyDocument, and
// makeDocumentWithContentsOfUrl depends on that when it casts.
Document* MyDocumentController::createDocument(const QString&) { return new MyDocument(); }

void MyDocumentController::openDocumentWithContentsOfUrl(const QUrl& url, bool display, OpenCompletion completion)
{
    // Only a local file can be recognised by its contents. For any other address the extension in
    // its path has to decide.
    if (url.isLocalFile() ? opensAsDocument(url.toLocalFile()) : isDocumentExtension(url.path())) {
        DocumentController::openDocumentWithContentsOfUrl(url, display, std::move(completion));
        return;
    }
    openImageAtURL(url);
    // The question box is still open at this point, so the caller is told at once that there is no
    // document and no error either. A document made later from the answer is not reported through
    // this completion.
    if (completion)
        completion(nullptr, false, Error());
}

Document* MyDocumentController::makeDocumentWithContentsOfUrl(const QUrl& url, const QString& type, Error* error)
{
    Document* document = DocumentController::makeDocumentWithContentsOfUrl(url, type, error);
    // An imported SVG file becomes an untitled document; saving asks for a new place.
    if (document && type == svgDocumentType && !qobject_cast<MyDocument*>(document)->mainWindow()) {
        // With the address cleared, a save cannot write over the SVG file the drawing came from.
        // The document is given the native type, because that is the format it is to be saved in.
        document->setFileType(nativeDocumentTypeName);
        document->setFileUrl(QUrl());
    }
    return document;
}

// --- Recent documents

void MyDocumentController::noteNewRecentDocumentUrl(const QUrl& url)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString bundle = mainBundlePath();
    // The slash is added before the prefix is compared, so that a neighbour does not count as
    // inside: with the bundle at "/usr/share/emblara", the file "/usr/share/emblara-old/a.emblara"
    // is outside. Both paths are cleaned first, so ".." and doubled slashes cannot spoil the
    // comparison.
    const bool insideBundle = !bundle.isEmpty() && (path == bundle || path.startsWith(bundle + QLatin1Char('/')));
    // Copies opened from the temporary folder (samples) are not the user's documents.
    const QString temporary = QDir::cleanPath(ECDocument::urlToTemporaryDirectory().toLocalFile());
    const bool insideTemporary = !temporary.isEmpty() && temporary != QLatin1String(".")
        && (path == temporary || path.startsWith(temporary + QLatin1Char('/')));
    if (!insideBundle && !insideTemporary)
        DocumentController::noteNewRecentDocumentUrl(url);
    // Sent even when the file was kept off the list, so listeners must not take the notice as
    // proof of a new entry.
    postRecentDocumentChangedNotification();
}

void MyDocumentController::noteNewRecentDocument(Document* document)
{
    DocumentController::noteNewRecentDocument(document);
    // If the base class comes through noteNewRecentDocumentUrl as well, the timer is merely
    // started twice and one notification still results.
    postRecentDocumentChangedNotification();
}

void MyDocumentController::clearRecentDocuments()
{
    DocumentController::clearRecentDocuments();
    postRecentDocumentChangedNotification();
}

void MyDocumentController::removeRecentDocumentUrl(const QUrl& url)
{
    // The stored list is rebuilt without the entry instead of being edited in place. Cleaned paths
    // are compared, so "/a/./b.emblara" also removes "/a/b.emblara", and duplicates of the entry
    // go together.
    const QString path = QDir::cleanPath(url.toLocalFile());
    QStringList kept;
    for (const QUrl& known : recentDocumentUrls()) {
        if (QDir::cleanPath(known.toLocalFile()) != path)
            kept << known.toString();
    }
    // When nothing is left, the key itself is removed, so no empty list stays in the settings.
    if (kept.isEmpty())
        UserDefaults::standard()->removeValue(recentDocumentsDefaultsKey());
    else
        UserDefaults::standard()->setValue(recentDocumentsDefaultsKey(), kept);
    // The signal goes out at once, while the notification follows after the timer's delay.
    // Listeners of either kind find the list already rewritten.
    emit recentDocumentsChanged();
    postRecentDocumentChangedNotification();
}

void MyDocumentController::removeDocument(Document* document)
{
    DocumentController::removeDocument(document);
    postRecentDocumentChangedNotification();
}

// Starting the timer is all that happens here; the notification itself goes out from the event
// loop, after the calling code has returned.
void MyDocumentController::postRecentDocumentChangedNotification() { m_recentTimer->start(); }

void MyDocumentController::delayedPostRecentDocumentChangedNotification()
{
    NotificationCenter::defaultCenter().post(recentDocumentsChangedNotificationName);
}

// --- Images

void MyDocumentController::openImageAtURL(const QUrl& url)
{
    // The startup window is shown first because the question is attached to it, and so is the
    // tracing sheet that may follow. The method returns while the box is still open.
    StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
    startup->show();
    QWidget* parentWindow = startup->window();
    auto* box = new QMessageBox(
        QMessageBox::Question, localized(QStringLiteral("_MyDocumentController_ImageOpenMessage")),
        localized(QStringLiteral("_MyDocumentController_ImageOpenMessage")), QMessageBox::NoButton, parentWindow);
    box->setInformativeText(localized(QStringLiteral("_MyDocumentController_ImageOpenInformative")));
    // Both choices have the accept role, so the role cannot tell them apart; the handler below
    // compares the button pointers instead.
    QPushButton* vectorizeButton
        = box->addButton(localized(QStringLiteral("_MyDocumentController_VectorizeButton")), QMessageBox::AcceptRole);
    QPushButton* newDocumentButton = box->addButton(
        localized(QStringLiteral("_MyDocumentController_NewDocumentWithImageButton")), QMessageBox::AcceptRole);
    QPushButton* cancelButton = box->addButton(localized(QStringLiteral("_Common_Cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(vectorizeButton);
    box->setEscapeButton(cancelButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With a parent, only that window is blocked. Without one, window modality would have nothing
    // to block, so the whole application is.
    box->setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    // The chosen work waits for the next turn of the event loop, so that the box can close before
    // a sheet or a new window opens. The address is captured by value because this method has
    // returned by then. Cancel matches neither button and does nothing.
    connect(box, &QMessageBox::buttonClicked, this,
            [this, url, vectorizeButton, newDocumentButton](QAbstractButton* button) {
                if (button == vectorizeButton)
                    QTimer::singleShot(0, this, [this, url] { beginVectorizationOfImageAtURL(url); });
                else if (button == newDocumentButton)
                    QTimer::singleShot(0, this, [this, url] { newDocumentWithImageAtURL(url); });
            });
    m_imageQuestion = box;
    box->open();
}

MyDocument* MyDocumentController::newDocumentWithImageAtURL(const QUrl& url)
{
    const QString path = url.toLocalFile();
    QString reason;
    // A null image is the sign of failure. The reader's own reason is shown if it gave one,
    // otherwise a general sentence with the file's name, and the caller gets null.
    const QImage image = ECImporterRegistry::shared().readPicture(path, &reason);
    if (image.isNull()) {
        presentError(
            Error(MyDocument::errorDomain(), Document::ReadUnknownError,
                  reason.isEmpty() ? tr("The image “%1” couldn’t be read.").arg(QFileInfo(path).fileName()) : reason));
        return nullptr;
    }
    ECDocument* core = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = core->primaryObjectsContainer();
    auto* object = new ECImageObject(container);
    object->setImageRef(image);
    // The document is the picture: one point per pixel.
    object->setScale(QSizeF(image.size()));
    container->addNewlyCreatedObject(object);
    // Has to follow the adding of the object, since the container is fitted to what it holds.
    container->sizeToFit();
    auto* document = new MyDocument(core);
    // The controller knows the document before its windows are made, so code that runs while they
    // come up can already find it through documents().
    addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    // The picture has not been saved as a document yet. Counting a change marks it as edited, so
    // that closing does not treat it as having nothing to save.
    document->updateChangeCount(Document::ChangeDone);
    // Comes after showWindows, so that there is a window for the warning to belong to. The text
    // travels inside the image itself and is empty when the reader left none.
    document->showImportWarning(image.text(ECImporter::damageTextKey));
    return document;
}

void MyDocumentController::beginVectorizationOfImageAtURL(const QUrl& url)
{
    const QImage image = ECImporterRegistry::shared().readPicture(url.toLocalFile());
    if (image.isNull())
        return;
    // The sheet gets the file's name without its last extension: "logo.final.png" becomes
    // "logo.final".
    auto* sheet = KTBaseSheet::create<VectorizationSheet>(nullptr, ECImageDescriptor(image),
                                                          QFileInfo(url.toLocalFile()).completeBaseName());
    // Both ways into this method have already shown the startup window, and a new caller should do
    // the same, because the sheet is attached to it.
    sheet->openAsSheetModalForWindow(StartupWindowController::sharedStartupWindowController()->window());
}

void MyDocumentController::vectorize()
{
    StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
    startup->show();
    // Tracing needs the imaging module: without it the user is told why nothing opens.
    if (!ECImagingModule::isAvailable()) {
        Alert alert;
        alert.setAlertStyle(Alert::WarningAlertStyle);
        alert.setMessageText(ECImagingModule::unavailableMessage());
        alert.beginSheetModalForWindow(startup->window(), nullptr);
        return;
    }
    auto* dialog
        = new QFileDialog(startup->window(), localized(QStringLiteral("_MyDocument_Vectorize_OpenPanelMessage")));
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Only formats whose importers can deliver a picture are offered, since the chosen file is
    // read with readPicture.
    dialog->setNameFilters(ECImporterRegistry::shared().nameFilters(
        localized(QStringLiteral("_AddImage_OpenPanelFilter")), ECImporter::ReadsPicture));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, localized(QStringLiteral("_Common_Open")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The non-native dialog reports local choices through fileSelected only.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& file) { beginVectorizationOfImageAtURL(QUrl::fromLocalFile(file)); });
    dialog->open();
}

// --- Embedded documents

void MyDocumentController::initEmbeddedDocuments()
{
    // A valid token means the observer is already in place. A second one would handle each removal
    // twice.
    if (m_embeddedRemovalToken.isValid())
        return;
    m_embeddedRemovalToken = NotificationCenter::defaultCenter().addObserver(
        ECObjectsContainer::didRemoveEmbeddedDocumentObjectNotificationName, nullptr,
        [this](const Notification& notification) { embeddedDocumentObjectWasRemoved(notification); }, this);
}

// Releasing the token ends the observation. It leaves initEmbeddedDocuments free to start it again
// only if the released token no longer counts as valid.
void MyDocumentController::teardownEmbeddedDocuments() { m_embeddedRemovalToken.release(); }

void MyDocumentController::embeddedDocumentObjectWasRemoved(const Notification& notification)
{
    auto* removed = notification.userInfo.value(QStringLiteral("deletedObject")).value<QObject*>();
    if (!removed)
        return;
    // The embedded document is read as a property, so the object's class need not be known here. A
    // removed object without one is ignored.
    auto* embedded = removed->property("embeddedDocument").value<ECDocument*>();
    if (!embedded)
        return;
    // The loop runs over a list of its own, because closing a document can take it out of the
    // controller's list.
    const QList<Document*> open = documents();
    for (Document* document : open) {
        auto* mine = qobject_cast<MyEmbeddedDocument*>(document);
        if (mine && mine->document() == embedded)
            mine->close();
    }
}

void MyDocumentController::makeSureThatAllEmbeddedDocumentsOfDocumentAreClosedAsWell(MyDocument* document)
{
    const QList<Document*> open = documents();
    for (Document* candidate : open) {
        auto* embedded = qobject_cast<MyEmbeddedDocument*>(candidate);
        // Only documents embedded in the given one are closed. The given document may be an
        // embedded one itself, so it is left out explicitly and its closing stays with the caller.
        if (embedded && embedded != document && embedded->embedderOfDocument() == document)
            embedded->close();
    }
}

// --- Startup window, review, menus

void MyDocumentController::showStartupWindow() { StartupWindowController::sharedStartupWindowController()->show(); }

void MyDocumentController::newDocumentFromTemplate() { showStartupWindow(); }

void MyDocumentController::showStartupWindowIfNoDocumentsAreOpen()
{
    // The queue is emptied before anything is presented, so an error is shown once even if this
    // method is entered again while a box is open.
    const QList<Error> launchErrors = std::exchange(m_launchErrors, {});
    QWidget* front = nullptr;
    bool frontJustShown = false;
    if (!documents().isEmpty()) {
        if (auto* document = qobject_cast<MyDocument*>(documents().constLast()))
            front = document->mainWindow();
    } else if (StartupWindowController* startup = StartupWindowController::sharedStartupWindowController()) {
        // Read before show(), since afterwards it could not be told whether the window has just
        // come up or was there all along.
        frontJustShown = !startup->isShown();
        if (startup->show())
            front = startup->window();
    }
    // On the window, so that it is not hidden behind the one that came up after it; on one
    // that has only now been shown, once it is drawn: the window manager places it first,
    // and a box placed before would stand where the window was not yet.
    if (front && frontJustShown && !launchErrors.isEmpty()) {
        // The errors are captured by value because the member list is already empty. The guarded
        // pointer turns null if the window is gone by then, and the errors are then presented
        // without a parent.
        AfterFirstFrame::run(front, [this, launchErrors, front = QPointer<QWidget>(front)] {
            for (const Error& error : launchErrors)
                presentError(error, front);
        });
        return;
    }
    for (const Error& error : launchErrors)
        presentError(error, front);
    // Reached with no window, no error and no document, which would leave the user facing nothing.
    if (!front && launchErrors.isEmpty() && documents().isEmpty())
        quitIfNothingIsShown();
}

void MyDocumentController::presentErrorAfterLaunch(const Error& error)
{
    // A null error stands for success and must not bring up the startup window. A real one is
    // queued, and each new one restarts the delay.
    if (error.isNull())
        return;
    m_launchErrors.append(error);
    scheduleShowStartupWindowIfNoDocumentsAreOpen();
}

void MyDocumentController::scheduleShowStartupWindowIfNoDocumentsAreOpen() { m_startupWindowTimer->start(); }

void MyDocumentController::quitIfNothingIsShown()
{
    // Quitting this way has to be switched on. One open document or one visible top-level window,
    // a dialog included, is enough to keep the program running.
    if (!m_quitsWhenNothingIsShown || !documents().isEmpty())
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return;
    // A handler, if set, takes the place of ending the event loop; it does not run in addition to
    // it.
    if (m_quitHandler)
        m_quitHandler();
    else
        endEventLoop();
}

// The documents have been asked already: the event loop ends here. quit() would first ask
// every window to close, and a window that does not (one that hides instead) silently
// cancels it, leaving the application running with nothing on the screen.
void MyDocumentController::endEventLoop() { QCoreApplication::exit(0); }

void MyDocumentController::openPreferenceWindow()
{
    KTPreferenceWindowController::sharedPreferenceWindowController()->showPreferenceWindowWithTitle(
        localized(QStringLiteral("_PreferenceTitle")));
}

void MyDocumentController::openUserGuide()
{
    // A missing guide is reported on the window the user asked from.
    CVHelp::sharedHelp()->openManual(QApplication::activeWindow());
}

// Where Help ▸ Contact Support leads: a setting, so that whoever ships the program names their
// own page. Empty (the default) hides the command.
QUrl MyDocumentController::supportAddress()
{
    // Strict parsing refuses malformed text instead of repairing it, and blanks at the ends are
    // trimmed beforehand. The scheme is checked separately because "help/contact" is a valid
    // relative address that nothing could open.
    const QUrl url(UserDefaults::standard()->stringValue(supportAddressKey).trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

void MyDocumentController::contactSupport()
{
    const QUrl url = supportAddress();
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

void MyDocumentController::terminate()
{
    // The event loop ends only once every document has agreed to close. If the user cancels one,
    // the program goes on running.
    closeAllDocuments([](bool allClosed) {
        if (allClosed)
            endEventLoop();
    });
}

// --- Delegates

QString MyDocumentController::applicationIdentifierForAds() const { return QStringLiteral("Emblara"); }

QString MyDocumentController::applicationVersionForAds() const { return QCoreApplication::applicationVersion(); }

QString MyDocumentController::applicationLanguageIdentifierForAds() const
{
    // The languages come in order of preference, so the first is the one the user wants most. An
    // empty list gives an empty identifier.
    const QStringList languages = QLocale().uiLanguages();
    return languages.isEmpty() ? QString() : languages.first();
}

// --- Responder

namespace {
// The names answered here rather than by the base class. Each has to be the exact name of a method
// that can be invoked without arguments, because performAction calls it by name; a new command
// needs both the method and an entry here.
const QStringList& controllerActions()
{
    static const QStringList actions = { QStringLiteral("showStartupWindow"),
                                         QStringLiteral("newDocumentFromTemplate"),
                                         QStringLiteral("openPreferenceWindow"),
                                         QStringLiteral("openUserGuide"),
                                         QStringLiteral("contactSupport"),
                                         QStringLiteral("vectorize"),
                                         QStringLiteral("terminate") };
    return actions;
}
}

bool MyDocumentController::respondsToAction(const QString& actionName) const
{
    return controllerActions().contains(actionName) || DocumentController::respondsToAction(actionName);
}

bool MyDocumentController::validateAction(const QString& actionName, QAction* item)
{
    if (actionName == QLatin1String("contactSupport")) {
        // Without an address the item is hidden as well as disabled. The item may be null when the
        // caller only wants the answer.
        const bool hasAddress = !supportAddress().isEmpty();
        if (item)
            item->setVisible(hasAddress);
        return hasAddress;
    }
    if (actionName == QLatin1String("vectorize")) {
        // An empty reason means that tracing is not known to be unavailable, so the command stays
        // enabled. The tool tip is set either way, which clears an old reason once it no longer
        // holds.
        const QString reason = ImagingAvailability::knownUnavailableReason();
        if (item)
            item->setToolTip(reason); // empty: the item's own text
        return reason.isEmpty();
    }
    // The two commands with conditions have returned above; the rest of the list is valid at all
    // times.
    if (controllerActions().contains(actionName))
        return true;
    return DocumentController::validateAction(actionName, item);
}

bool MyDocumentController::performAction(const QString& actionName, QObject* sender)
{
    // The result tells whether a method of that name was found and called, not whether its work
    // succeeded. The sender is not passed on to these methods.
    if (controllerActions().contains(actionName))
        return QMetaObject::invokeMethod(this, actionName.toLatin1().constData());
    return DocumentController::performAction(actionName, sender);
}
