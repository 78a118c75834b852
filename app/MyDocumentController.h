// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marketing/CVAdsDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/toolkit/DocumentController.h"

#include <QPointer>
#include <QUrl>

class ECDocument;
class MyDocument;
class QTimer;

// The application's document controller and application delegate: start-up and exit, the
// default settings, opening files (documents, SVG, images), the recent list, embedded
// document windows and the move of earlier versions' presets and templates.
class MyDocumentController : public DocumentController, public CVAdsDelegate {
    Q_OBJECT
public:
    static const QString recentDocumentsChangedNotificationName;
    // Document type identifiers and names.
    static const QString nativeDocumentType; // "com.corvanesoftware.emblaradocument"
    static const QString nativeDocumentTypeName; // "Emblara Document"
    static const QString svgDocumentType; // "public.svg-image"
    static const QString supportAddressKey; // "ContactSupportURL": the support page, empty hides the command

    explicit MyDocumentController(QObject* parent = nullptr);
    ~MyDocumentController() override;

    static MyDocumentController* sharedController();

    // --- Application delegate
    // With files named at launch, the startup window waits: their windows come up instead,
    // and it shows after the launch only when none of them could be opened.
    void applicationWillFinishLaunching(bool filesToOpen = false);
    void applicationDidFinishLaunching();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void applicationWillTerminate();
    // When set, the application quits once no document is open and no startup window shows.
    void setQuitsWhenNothingIsShown(bool flag) { m_quitsWhenNothingIsShown = flag; }

    // --- Defaults and migration (in the order they run at start-up)
    static void writeLaunchDefaults();
    void migrateDataFromEmblara2And3IfNecessary();
    // Where the earlier major version keeps its presets and templates, and where ours go.
    static QString earlierFilterPresetsDirectory(int majorVersion);
    static QString earlierObjectTemplatesDirectory(int majorVersion);
    static QString userFilterPresetsDirectory();
    static QString userObjectTemplatesDirectory();
    // The application's own resource folder ("the main bundle"); samples live below it.
    static QString mainBundlePath();
    // The support page from the settings; empty when none (or no valid address) is set.
    static QUrl supportAddress();
    static void setMainBundlePath(const QString& path);

    // --- Documents
    MyDocument* documentForECDocument(const ECDocument* document) const;
    void openDocumentWithContentsOfUrl(const QUrl& url, bool display, OpenCompletion completion) override;
    Document* makeDocumentWithContentsOfUrl(const QUrl& url, const QString& type, Error* error) override;
    Document* createDocument(const QString& type) override;
    // Whether the file's extension names a kind opened as a document (native or SVG).
    static bool isDocumentExtension(const QString& path);
    // The same, and for a file whose extension nobody claims, whether its contents are such a kind.
    static bool opensAsDocument(const QString& path);

    // --- Recent documents
    void noteNewRecentDocumentUrl(const QUrl& url) override;
    void noteNewRecentDocument(Document* document) override;
    void clearRecentDocuments() override;
    // Takes one file off the list (the startup window's tile of a file that can't be opened).
    void removeRecentDocumentUrl(const QUrl& url);
    void removeDocument(Document* document) override;
    void postRecentDocumentChangedNotification();

    // --- Images
    // Asks whether to vectorize the image or place it in a new document.
    void openImageAtURL(const QUrl& url);
    // A new edited document holding the image; nullptr (and the user is told) when the file
    // gives no image.
    MyDocument* newDocumentWithImageAtURL(const QUrl& url);
    void beginVectorizationOfImageAtURL(const QUrl& url);
    // The open image question, if one shows.
    QWidget* imageOpenQuestion() const { return m_imageQuestion; }

    // --- Embedded documents
    void initEmbeddedDocuments();
    void teardownEmbeddedDocuments();
    void makeSureThatAllEmbeddedDocumentsOfDocumentAreClosedAsWell(MyDocument* document);

    // --- Startup window
    void showStartupWindowIfNoDocumentsAreOpen();
    // Runs showStartupWindowIfNoDocumentsAreOpen 0.1 s later (a pending run is restarted).
    void scheduleShowStartupWindowIfNoDocumentsAreOpen();
    // A file given at launch that could not be opened: told once the window the user will see
    // (the startup window or a document's) is up, in front of it, by the scheduled run above.
    void presentErrorAfterLaunch(const Error& error);
    // Quits when setQuitsWhenNothingIsShown is on, no document is open and no window shows.
    void quitIfNothingIsShown();
    // Tests catch the quit instead of ending the run.
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }

    // --- Promotion delegate
    QString applicationIdentifierForAds() const override;
    QString applicationVersionForAds() const override;
    QString applicationLanguageIdentifierForAds() const override;

    bool respondsToAction(const QString& actionName) const override;
    bool validateAction(const QString& actionName, QAction* item) override;
    bool performAction(const QString& actionName, QObject* sender) override;

public slots:
    void showStartupWindow();
    void newDocumentFromTemplate();
    void openPreferenceWindow();
    void openUserGuide();
    void contactSupport();
    void vectorize();
    void terminate();
    // Ends the application's event loop without asking the windows again.
    static void endEventLoop();

private:
    void delayedPostRecentDocumentChangedNotification();
    // Pop-up menus and the lists of pop-up buttons are windows of their own and take the
    // application's menu colours, not their window's: those follow the look.
    void menusFollowTheLook();
    void embeddedDocumentObjectWasRemoved(const Notification& notification);

    QTimer* m_recentTimer = nullptr;
    QTimer* m_startupWindowTimer = nullptr;
    QList<Error> m_launchErrors;
    NotificationCenter::Token m_embeddedRemovalToken;
    QPointer<QWidget> m_imageQuestion;
    bool m_quitsWhenNothingIsShown = false;
    bool m_terminated = false;
    std::function<void()> m_quitHandler;
};
