// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "app/MyEmbeddedDocument.h"
#include "core/model/objects/ECImageObject.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>

// Launch defaults, file routing, the recent list and moving earlier versions' data.
class TestLaunch : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a preference key with the value expected after the first launch and a
    // different value chosen by the user. The two must differ: if they were equal, a second launch
    // that put the default back would go unnoticed.
    void launchDefaults_data()
    {
        QTest::addColumn<QString>("key");
        // Variant columns let one table hold both flags and numbers; the test compares them
        // through their text.
        QTest::addColumn<QVariant>("firstLaunch");
        QTest::addColumn<QVariant>("userValue");
        QTest::newRow("filters config") << "OpenConfigForFilters" << QVariant(true) << QVariant(false);
        QTest::newRow("distorters config") << "OpenConfigForDistorters" << QVariant(true) << QVariant(false);
        QTest::newRow("clipboard antialiasing") << "CopyToClipboardAntiAliasing" << QVariant(2) << QVariant(0);
        QTest::newRow("clipboard resolution") << "CopyToClipboardResolution" << QVariant(72) << QVariant(300);
        QTest::newRow("clipboard transparency")
            << "CopyToClipboardTransparentBackground" << QVariant(true) << QVariant(false);
        QTest::newRow("canvas width") << "DefaultCanvasWidth" << QVariant(500) << QVariant(1024);
        QTest::newRow("canvas height") << "DefaultCanvasHeight" << QVariant(500) << QVariant(16);
    }
    void launchDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, firstLaunch);
        QFETCH(QVariant, userValue);
        AppTestEnvironment env;
        UserDefaults* defaults = env.defaults();

        env.controller()->applicationWillFinishLaunching();
        // The count is 1 only because the environment's defaults hold no earlier launch.
        QCOMPARE(defaults->intValue(QStringLiteral("LaunchCount")), 1);
        QVERIFY(defaults->contains(key));
        // Both sides are compared as text, so the check does not depend on the type in which the
        // defaults give a value back: 72 compares as "72" and true as "true".
        QCOMPARE(defaults->value(key).toString(), firstLaunch.toString());

        // The user's value survives the next launch, which is counted.
        defaults->setValue(key, userValue);
        // The same controller goes through its launch step again over the same defaults, which
        // stands for a second start of the program.
        env.controller()->applicationWillFinishLaunching();
        QCOMPARE(defaults->intValue(QStringLiteral("LaunchCount")), 2);
        QCOMPARE(defaults->value(key).toString(), userValue.toString());
        QCOMPARE(ECPreferenceController::applicationBundleName(), QStringLiteral("emblara"));
        QCOMPARE(ECPreferenceController::defaultPathFlatness(), 0.01);
        env.controller()->applicationWillTerminate();
    }

    // Menus and the lists of pop-up buttons are windows of their own: they take the look the
    // user chose, also when it changes, not the desktop's colours.
    void menusFollowTheLook()
    {
        AppTestEnvironment env;
        ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
        // The helper is shared by the whole process, so a tint left behind would reach later
        // tests. The guard also runs when a failed check returns early, and since it is declared
        // after the environment it runs while the environment still exists.
        const auto restore = qScopeGuard([look] { look->setGeneralTint(0); });
        // The look is stored before launching, so the first half of the test covers a choice read
        // at launch and the second half a change made while running.
        env.defaults()->setValue(ECPreferenceController::AppearanceKey, int(ECAppearanceHelper::GeneralTintDark));
        env.controller()->applicationWillFinishLaunching();
        // Judges by contrast, not by exact colours: a background of lightness 40 under text of
        // lightness 220 counts as dark, the reverse as light.
        const auto isDark = [](const QPalette& palette) {
            return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
        };
        QMenu menu;
        // Polishing normally waits until a widget is first shown. Asking for it here settles the
        // palette without popping the menu up.
        menu.ensurePolished();
        QVERIFY(isDark(menu.palette()));
        env.defaults()->setValue(ECPreferenceController::AppearanceKey, int(ECAppearanceHelper::GeneralTintLight));
        // The menu that already exists has to change too. The check is repeated while events run,
        // because the new palette need not arrive within the call that stores the setting.
        QTRY_VERIFY(!isDark(menu.palette()));
        // A menu created after the change must start out light, which an update of the existing
        // widgets alone would not ensure.
        QMenu later;
        later.ensurePolished();
        QVERIFY(!isDark(later.palette()));
        env.controller()->applicationWillTerminate();
    }

    // The rows vary the case of the extension, since files from other systems may carry it in
    // capitals. A file name without an extension belongs to the group that does not become a
    // document.
    void routing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("becomesDocument");
        QTest::newRow("upper-case document") << "Logo.EMBLARA" << true;
        QTest::newRow("document") << "logo.emblara" << true;
        QTest::newRow("mixed-case svg") << "drawing.Svg" << true;
        QTest::newRow("png") << "photo.png" << false;
        QTest::newRow("no extension") << "README" << false;
    }
    void routing()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, becomesDocument);
        AppTestEnvironment env;
        QCOMPARE(MyDocumentController::isDocumentExtension(fileName), becomesDocument);
        // These rows test the decision by name only. No file has been written for them, so there
        // is nothing to open.
        if (becomesDocument)
            return;
        // Only the first four bytes agree with a PNG signature and no picture follows. The
        // question must therefore come up before anything depends on decoding the file.
        AppTestEnvironment::writeFile(env.path(fileName), QByteArray("\x89PNG not really"));
        bool completed = false;
        // A failed check inside the lambda returns from the lambda alone. The flag is set first,
        // so the check after the call tells a handler that was never called from one that was.
        env.controller()->openDocumentWithContentsOfUrl(env.url(fileName), false,
                                                        [&](Document* document, bool wasOpen, const Error& error) {
                                                            completed = true;
                                                            QVERIFY(!document);
                                                            QVERIFY(!wasOpen);
                                                            QVERIFY(error.isNull());
                                                        });
        // No event loop has run since the call, so the handler must have been called before
        // opening returned. It gets no document and no error: handing the file over to the
        // question is not a failure.
        QVERIFY(completed);
        QVERIFY(env.controller()->documents().isEmpty());
        // The question is asked instead; cancelling makes nothing.
        auto* box = qobject_cast<QMessageBox*>(env.controller()->imageOpenQuestion());
        QVERIFY(box);
        QCOMPARE(box->buttons().size(), 3);
        // The escape button is the one the message box ties to the Escape key, so it is found
        // without knowing its text or position.
        box->escapeButton()->click();
        // One turn of the event loop lets queued work finish; a document made late would otherwise
        // slip past the next check.
        QTest::qWait(0);
        QVERIFY(env.controller()->documents().isEmpty());
    }

    void nativeDocumentOpensThroughTheController()
    {
        AppTestEnvironment env;
        // The capital extension is kept in the file name to show that the whole path of opening
        // ignores case, not just the test by name.
        AppTestEnvironment::writeFile(env.path(QStringLiteral("Star.EMBLARA")),
                                      AppTestEnvironment::starDocumentBytes());
        Document* opened = nullptr;
        env.controller()->openDocumentWithContentsOfUrl(
            env.url(QStringLiteral("Star.EMBLARA")), false,
            [&](Document* document, bool, const Error&) { opened = document; });
        // The handler has already run here. Had opening failed, the pointer would still be null,
        // the cast would give null and the next check would stop the test.
        auto* document = qobject_cast<MyDocument*>(opened);
        QVERIFY(document);
        QCOMPARE(document->document()->primaryObjectsContainer()->objectsCount(), 1);
        // The controller must find the way back from a core document to the document that holds
        // it.
        QCOMPARE(env.controller()->documentForECDocument(document->document()), document);
        // Comparing the whole list shows that opening entered the file exactly once and with its
        // spelling unchanged.
        QCOMPARE(env.controller()->recentDocumentUrls(), QList<QUrl> { env.url(QStringLiteral("Star.EMBLARA")) });
    }

    // Opening a picture and answering "New Document with Image" gives a document that holds
    // the picture at its own size.
    void imageOpensAsANewDocument_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "photo.png" << QByteArray("PNG");
        QTest::newRow("jpeg") << "photo.jpg" << QByteArray("JPEG");
        QTest::newRow("png without extension") << "photo" << QByteArray("PNG");
    }
    void imageOpensAsANewDocument()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, format);
        AppTestEnvironment env;
        // Width and height differ, so swapping them would show in the size checks below.
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 30));
        // The format is named explicitly because one row has no extension from which it could be
        // derived when saving.
        QVERIFY(picture.save(env.path(fileName), format.constData()));
        // The handler is left empty: the document comes into being only after the question is
        // answered, so the test looks for it in the controller's list.
        env.controller()->openDocumentWithContentsOfUrl(env.url(fileName), true, [](Document*, bool, const Error&) {});
        auto* box = qobject_cast<QMessageBox*>(env.controller()->imageOpenQuestion());
        QVERIFY(box);
        QCOMPARE(box->buttons().size(), 3);
        QAbstractButton* newDocument = nullptr;
        // The button is looked up by its translated text, because the order of buttons in a
        // message box depends on the platform.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == localized(QStringLiteral("_MyDocumentController_NewDocumentWithImageButton")))
                newDocument = button;
        }
        QVERIFY(newDocument);
        newDocument->click();
        // The document may be made after the click has returned, so the test waits for it to be
        // listed.
        QTRY_COMPARE(env.controller()->documents().size(), 1);
        auto* document = qobject_cast<MyDocument*>(env.controller()->documents().first());
        QVERIFY(document);
        ECObjectsContainer* container = document->document()->primaryObjectsContainer();
        QCOMPARE(container->objectsCount(), 1);
        auto* image = qobject_cast<ECImageObject*>(container->objects().first());
        QVERIFY(image);
        // The picture keeps its 120 by 80 pixels, and the next check asks for the same 120 by 80
        // units on the canvas, so one pixel covers one unit.
        QCOMPARE(image->imageRef().size(), picture.size());
        QCOMPARE(image->transformedBoundingRect().size(), QSizeF(picture.size()));
        // The canvas may be larger than the picture but must not cut it off in either direction.
        QVERIFY(container->size().width() >= picture.width() && container->size().height() >= picture.height());
        // The new document exists only in memory, so it has to count as edited for closing to
        // offer saving it.
        QVERIFY(document->isDocumentEdited());
        document->close();
    }

    // A drawing saved without its extension is known by its contents and opens as a drawing,
    // without the picture question.
    void drawingWithoutExtensionOpensAsADocument()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("drawing")),
                                      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                                      "<rect width='40' height='40' fill='red'/></svg>");
        // The two tests disagree here on purpose: the first goes by the name and says no, the
        // second accepts the file although its name gives no hint.
        QVERIFY(!MyDocumentController::isDocumentExtension(env.path(QStringLiteral("drawing"))));
        QVERIFY(MyDocumentController::opensAsDocument(env.path(QStringLiteral("drawing"))));
        Document* opened = nullptr;
        // The error is copied out of the handler so that its text can be printed if opening fails.
        Error failure;
        env.controller()->openDocumentWithContentsOfUrl(env.url(QStringLiteral("drawing")), false,
                                                        [&](Document* document, bool, const Error& error) {
                                                            opened = document;
                                                            failure = error;
                                                        });
        QVERIFY2(failure.isNull(), qPrintable(failure.localizedDescription()));
        auto* document = qobject_cast<MyDocument*>(opened);
        QVERIFY(document);
        QVERIFY(!env.controller()->imageOpenQuestion());
        QCOMPARE(document->document()->primaryObjectsContainer()->objectsCount(), 1);
        // An SVG file becomes an untitled document: saving asks for a place.
        QVERIFY(document->fileUrl().isEmpty());
    }

    void unreadableImageMakesNoDocument()
    {
        AppTestEnvironment env;
        // The extension promises a picture but the bytes cannot be decoded, so the failure comes
        // from reading the contents.
        AppTestEnvironment::writeFile(env.path(QStringLiteral("broken.png")), QByteArray("garbage"));
        // This call goes straight to making the document, without the question. It must return
        // null and leave no half-made document in the list.
        QVERIFY(!env.controller()->newDocumentWithImageAtURL(env.url(QStringLiteral("broken.png"))));
        QVERIFY(env.controller()->documents().isEmpty());
    }

    void recentChangesAreCoalesced()
    {
        AppTestEnvironment env;
        int posted = 0;
        NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
            MyDocumentController::recentDocumentsChangedNotificationName, nullptr,
            [&](const Notification&) { ++posted; });
        // All five addresses are noted without returning to the event loop, which is what allows
        // their notifications to be merged into one.
        for (int i = 0; i < 5; ++i)
            env.controller()->noteNewRecentDocumentUrl(env.url(QStringLiteral("file%1.emblara").arg(i)));
        QTRY_COMPARE(posted, 1);
        // The wait above ends as soon as the count reaches 1. Waiting on gives a second, late
        // notification time to arrive and fail the next check.
        QTest::qWait(250);
        QCOMPARE(posted, 1);
        QCOMPARE(env.controller()->recentDocumentUrls().size(), 5);

        // A sample inside the application's folder is never listed, yet listeners hear of it.
        const QUrl sample
            = QUrl::fromLocalFile(MyDocumentController::mainBundlePath() + QStringLiteral("/SamplesEmblara/A.emblara"));
        env.controller()->noteNewRecentDocumentUrl(sample);
        QTRY_COMPARE(posted, 2);
        QVERIFY(!env.controller()->recentDocumentUrls().contains(sample));
        QCOMPARE(env.controller()->recentDocumentUrls().size(), 5);

        // Clearing five entries is again a single change to listeners, taking the count from 2 to
        // 3.
        env.controller()->clearRecentDocuments();
        QTRY_COMPARE(posted, 3);
        QVERIFY(env.controller()->recentDocumentUrls().isEmpty());
    }

    void migration_data()
    {
        QTest::addColumn<bool>("version2Present");
        QTest::newRow("both versions") << true;
        QTest::newRow("version 2 missing") << false;
    }
    void migration()
    {
        QFETCH(bool, version2Present);
        AppTestEnvironment env;
        ECPreferenceController::setApplicationBundleName(QStringLiteral("Emblara 4"));
        // Creates the folder with its parents before writing, since the folders of earlier
        // versions need not exist. An existing folder is fine.
        auto put = [](const QString& folder, const QString& name, const QByteArray& bytes) {
            QDir().mkpath(folder);
            AppTestEnvironment::writeFile(folder + QLatin1Char('/') + name, bytes);
        };
        if (version2Present) {
            put(MyDocumentController::earlierFilterPresetsDirectory(2), QStringLiteral("Old.emblaraFilterPreset"),
                "v2");
            // Badge exists in both earlier versions with different contents, so the copied bytes
            // tell which version won.
            put(MyDocumentController::earlierObjectTemplatesDirectory(2), QStringLiteral("Badge.emblara"), "v2 badge");
        }
        put(MyDocumentController::earlierFilterPresetsDirectory(3), QStringLiteral("Glow.emblaraFilterPreset"),
            "v3 glow");
        // Only files with the preset extension may be carried over; this one lies beside them to
        // show that others are skipped.
        put(MyDocumentController::earlierFilterPresetsDirectory(3), QStringLiteral("notes.txt"), "skip");
        put(MyDocumentController::earlierObjectTemplatesDirectory(3), QStringLiteral("Badge.emblara"), "v3 badge");
        put(MyDocumentController::earlierObjectTemplatesDirectory(3), QStringLiteral("Kept.emblara"), "v3 kept");
        // The user already has a template of this name: it is not overwritten.
        put(MyDocumentController::userObjectTemplatesDirectory(), QStringLiteral("Kept.emblara"), "mine");

        env.controller()->migrateDataFromEmblara2And3IfNecessary();

        // Both flags are set even if version 2 has left nothing behind, so a missing version
        // counts as dealt with.
        QVERIFY(env.defaults()->boolValue(QStringLiteral("didMigrateEmblara2PresetsAndTemplates")));
        QVERIFY(env.defaults()->boolValue(QStringLiteral("didMigrateEmblara3PresetsAndTemplates")));
        // These paths end in a separator, so names are appended to them directly below.
        const QString presets = MyDocumentController::userFilterPresetsDirectory();
        const QString templates = MyDocumentController::userObjectTemplatesDirectory();
        QCOMPARE(AppTestEnvironment::readFile(presets + QStringLiteral("Glow.emblaraFilterPreset")),
                 QByteArray("v3 glow"));
        QVERIFY(!QFileInfo::exists(presets + QStringLiteral("notes.txt")));
        QCOMPARE(QFileInfo::exists(presets + QStringLiteral("Old.emblaraFilterPreset")), version2Present);
        // Version 2 takes precedence: with both present, its Badge stays and version 3 does not
        // overwrite it. Without version 2, Badge comes from version 3.
        QCOMPARE(AppTestEnvironment::readFile(templates + QStringLiteral("Badge.emblara")),
                 version2Present ? QByteArray("v2 badge") : QByteArray("v3 badge"));
        QCOMPARE(AppTestEnvironment::readFile(templates + QStringLiteral("Kept.emblara")), QByteArray("mine"));

        // Once done, never again: a file removed by the user does not come back.
        QFile::remove(presets + QStringLiteral("Glow.emblaraFilterPreset"));
        // The version 3 folder still holds Glow, so only the flags set by the first run keep it
        // from being copied again.
        env.controller()->migrateDataFromEmblara2And3IfNecessary();
        QVERIFY(!QFileInfo::exists(presets + QStringLiteral("Glow.emblaraFilterPreset")));
    }

    void reopenWithoutWindowsShowsNoUntitledDocument()
    {
        AppTestEnvironment env;
        // The answer follows the argument, true for true and false for false, and neither call may
        // create a document.
        QVERIFY(env.controller()->applicationShouldHandleReopen(true));
        QVERIFY(!env.controller()->applicationShouldHandleReopen(false));
        QVERIFY(env.controller()->documents().isEmpty());
    }

    void removedEmbeddedObjectClosesOnlyItsWindows()
    {
        AppTestEnvironment env;
        auto* embedder = new MyDocument();
        env.controller()->addDocument(embedder);
        env.controller()->initEmbeddedDocuments();
        std::unique_ptr<ECDocument> first(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        std::unique_ptr<ECDocument> second(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        // A guarded pointer becomes null when its object is deleted, so the waits below prove that
        // the document is gone, not merely closed.
        QPointer<MyDocument> firstWindow
            = MyEmbeddedDocument::openEmbeddedDocumentForEmbedderDocument(embedder, first.get());
        QPointer<MyDocument> secondWindow
            = MyEmbeddedDocument::openEmbeddedDocumentForEmbedderDocument(embedder, second.get());
        QVERIFY(firstWindow && secondWindow);

        // A plain object with a dynamic property takes the place of a removed canvas object; the
        // core document it carries identifies the window to close.
        QObject removedObject;
        removedObject.setProperty("embeddedDocument", QVariant::fromValue(first.get()));
        NotificationCenter::defaultCenter().post(
            ECObjectsContainer::didRemoveEmbeddedDocumentObjectNotificationName, nullptr,
            { { QStringLiteral("deletedObject"), QVariant::fromValue<QObject*>(&removedObject) } });
        // Deletion may be put off until events run, so this waits. The second window and the
        // embedder must still be open afterwards.
        QTRY_VERIFY(firstWindow.isNull());
        QVERIFY(secondWindow && !secondWindow->isClosed());
        QVERIFY(!embedder->isClosed());

        // Closing the embedder closes what it embeds; the core documents stay alive.
        embedder->close();
        QTRY_VERIFY(secondWindow.isNull());
        QCOMPARE(second->objectsContainersCount(), 1);
    }
};

// Creates the application object and runs the private slots in order of declaration, pairing each
// test with its _data function. The moc output is included below because the class is declared in
// a source file.
QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"
