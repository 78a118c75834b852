// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentTestEnvironment.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECObjectTemplatesManager.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QUndoStack>
#include <QtConcurrent>

// Follows object templates from the bundle or a selection of objects through the template folders
// and back onto a document or canvas, and checks their thumbnails. Every test runs in a
// ContentTestEnvironment of its own, made in init and dropped in cleanup. Where storage matters, a
// second ECObjectTemplatesManager is created afterwards, so that what it lists has to come from
// the files and not from the memory of the first. Changes are announced through the default
// NotificationCenter, and the tests count them in a local variable that the observer captures by
// reference. Faulty files and library entries must give empty results, with a reason where the
// call offers one.
class TestTemplates : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentTestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<ContentTestEnvironment>(); }
    // QtTest calls this after each test and each data row, also when a check failed, so the old
    // environment is gone before init builds the next one.
    void cleanup() { m_env.reset(); }

    void bundledTemplatesInstallOnce()
    {
        ECObjectTemplatesManager manager;
        // Before installing, the list comes straight from the bundle.
        const QList<ECObjectTemplateRef> bundled = manager.predefinedObjectTemplates();
        QVERIFY(bundled.size() >= 20);
        QVERIFY(manager.userObjectTemplates().isEmpty());
        int announced = 0;
        // The callback writes to a local variable, so the token has to be removed before this
        // function returns.
        auto token = NotificationCenter::defaultCenter().addObserver(
            ECObjectTemplatesManager_TemplatesDidChangeNotificationName, nullptr,
            [&](const Notification&) { ++announced; });
        QVERIFY(manager.copyPredefinedObjectTemplatesIfNecessary());
        // One announcement for the whole installation, not one for each template copied.
        QCOMPARE(announced, 1);
        const QString folder = manager.predefinedObjectTemplatesDirectoryURL().toLocalFile();
        // Each bundled template becomes one file in the folder, so the two counts must agree.
        QCOMPARE(QDir(folder).entryList({ QStringLiteral("*.emblaraTemplate") }).size(), bundled.size());
        // A second run finds them installed and leaves them alone.
        QVERIFY(manager.copyPredefinedObjectTemplatesIfNecessary());
        // The second call also returns true, so success alone does not tell whether anything was
        // copied; the unchanged count does.
        QCOMPARE(announced, 1);
        ECObjectTemplatesManager fresh;
        QStringList names, freshNames;
        for (const ECObjectTemplateRef& t : bundled)
            names << t->identifier();
        for (const ECObjectTemplateRef& t : fresh.predefinedObjectTemplates()) {
            freshNames << t->identifier();
            QVERIFY(!t->isUserTemplate());
        }
        // Compared as lists, so the installed templates must come back in the bundle's order, not
        // merely as the same set.
        QCOMPARE(freshNames, names);
        // Predefined templates cannot be removed, and the refusal shows as false.
        QVERIFY(!fresh.removeTemplate(fresh.predefinedObjectTemplates().first()));
        NotificationCenter::defaultCenter().removeObserver(token);
    }

    void userTemplateRoundTrip()
    {
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* star = new ECStarObject();
        star->setPosition(QPointF(100, 100));
        auto* rect = new ECRectObject();
        rect->setPosition(QPointF(200, 150));
        // The star goes in first and is therefore the lower of the two, which the check on
        // subObjects().at(0) relies on.
        container->addObject(star);
        container->addObject(rect);

        ECObjectTemplatesManager manager;
        int announced = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(
            ECObjectTemplatesManager_TemplatesDidChangeNotificationName, nullptr,
            [&](const Notification&) { ++announced; });
        // An empty selection gives a null template. It must not announce anything either, since
        // the count is still expected to be exactly 1 after the real creation.
        QVERIFY(!manager.createUserTemplateForObjects({}));
        const ECObjectTemplateRef created = manager.createUserTemplateForObjects({ star, rect });
        QVERIFY(created);
        QVERIFY(created->isUserTemplate());
        QCOMPARE(announced, 1);
        QCOMPARE(manager.userObjectTemplates().size(), 1);

        // A new manager reading the folder finds it, and adding it makes one undoable group.
        ECObjectTemplatesManager fresh;
        QCOMPARE(fresh.userObjectTemplates().size(), 1);
        const ECObjectTemplateRef stored = fresh.userObjectTemplates().first();
        QCOMPARE(stored->identifier(), created->identifier());
        ContentDocumentPtr target(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        QUndoStack* stack = target->undoManager();
        // Separates whatever setting up the document recorded from the step under test, so the
        // undo below covers the added template and nothing earlier.
        ECUndo::closeImplicitGroup(stack);
        ECBaseObject* added = fresh.addTemplate(stored, target->primaryObjectsContainer());
        auto* group = qobject_cast<ECGroupObject*>(added);
        QVERIFY(group);
        QCOMPARE(group->subObjects().size(), 2);
        // The first object in the group is the star again, so the stacking order survived saving
        // and loading.
        QCOMPARE(QString::fromLatin1(group->subObjects().at(0)->metaObject()->className()),
                 QStringLiteral("ECStarObject"));
        // The container gained a single object, the group; its two members are not listed beside
        // it.
        QCOMPARE(target->primaryObjectsContainer()->objects().size(), 1);
        ECUndo::closeImplicitGroup(stack);
        QVERIFY(ECUndo::undo(stack));
        QVERIFY(target->primaryObjectsContainer()->objects().isEmpty());

        QVERIFY(fresh.removeTemplate(stored));
        QVERIFY(fresh.userObjectTemplates().isEmpty());
        // The same reference is passed twice on purpose: once its template is gone, removing it
        // again reports false.
        QVERIFY(!fresh.removeTemplate(stored));
        // One announcement for the creation and at least one for the removal. The removal goes
        // through another manager, but both post to the same default centre, so this observer
        // hears it.
        QVERIFY(announced >= 2);
        NotificationCenter::defaultCenter().removeObserver(token);
    }

    // Through the canvas: on top of its active artboard, centred in what the view shows.
    void addToCanvasCentresInTheVisiblePart()
    {
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(300, 200));
        // An object is already there, so that finding the new one last in the list proves it was
        // placed on top.
        container->addObject(new ECRectObject());
        ECDocumentCanvasView canvas;
        canvas.resize(600, 400);
        canvas.setDocument(document.get());
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        // At 100 percent the 300 × 200 artboard fits into the 600 × 400 view. Once centred, the
        // middle of the visible part is the artboard's own middle, (150, 100), which is the
        // position expected below.
        canvas.canvasZoom100Percent();
        canvas.canvasCenter();
        ECObjectTemplatesManager manager;
        // value(0) gives a null reference for an empty list, so the next line fails cleanly where
        // first() would not be allowed.
        const ECObjectTemplateRef target = manager.predefinedObjectTemplates().value(0);
        QVERIFY(target);
        ECUndo::closeImplicitGroup(document->undoManager());
        ECBaseObject* added = manager.addTemplate(target, &canvas);
        QVERIFY(added);
        QCOMPARE(container->objects().last(), added);
        QVERIFY(std::abs(added->position().x() - 150) < 1.0 && std::abs(added->position().y() - 100) < 1.0);
        ECUndo::closeImplicitGroup(document->undoManager());
        QVERIFY(ECUndo::undo(document->undoManager()));
        // The undo removed the template and left the rectangle added at the start.
        QCOMPARE(container->objects().size(), 1);
        // addTemplate also accepts a container, so the cast tells the compiler which overload the
        // null pointer is meant for. Without a view nothing is added and null comes back.
        QVERIFY(!manager.addTemplate(target, static_cast<QWidget*>(nullptr)));
        // Called while the document shown by the canvas is still alive.
        canvas.teardown();
    }

    void brokenFilesAreSkippedNotDeleted()
    {
        ECObjectTemplatesManager manager;
        // Opening a file for writing does not create missing folders, so they have to exist first.
        QVERIFY(manager.createDirectoriesIfNecessary());
        const QString path
            = manager.userObjectTemplatesDirectoryURL().toLocalFile() + QStringLiteral("/broken.emblaraTemplate");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("garbage");
        // Closing writes out the buffered bytes, so the manager created next finds the finished
        // file.
        file.close();
        ECObjectTemplatesManager fresh;
        QVERIFY(fresh.userObjectTemplates().isEmpty());
        QVERIFY(QFile::exists(path));
        QString reason;
        QVERIFY(!ECObjectTemplate::templateFromFileData(QByteArray(), QStringLiteral("x"), true, &reason));
        QVERIFY(!reason.isEmpty());
    }

    // Each row pairs a faulty library with a part of the message it must produce. Apart from the
    // first two, the rows are well-formed JSON with one entry that breaks a single rule, so the
    // reason can be tied to that fault.
    void brokenLibraryEntriesNameTheFault_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not json") << QByteArray("[") << QStringLiteral("not a JSON object");
        QTest::newRow("no list") << QByteArray("{}") << QStringLiteral("no \"templates\" list");
        QTest::newRow("unknown kind") << QByteArray(
            "{\"templates\":[{\"id\":\"a\",\"name\":\"A\",\"objects\":[{\"class\":\"ECNoSuchObject\"}]}]}")
                                      << QStringLiteral("unknown object kind");
        QTest::newRow("bad size") << QByteArray("{\"templates\":[{\"id\":\"a\",\"name\":\"A\",\"objects\":[{\"class\":"
                                                "\"ECRectObject\",\"scale\":[0,5]}]}]}")
                                  << QStringLiteral("wrong kind");
        QTest::newRow("bad filter") << QByteArray("{\"templates\":[{\"id\":\"a\",\"name\":\"A\",\"objects\":[{"
                                                  "\"class\":\"ECRectObject\",\"filters\":[{\"class\":\"X\"}]}]}]}")
                                    << QStringLiteral("unknown filter class");
        QTest::newRow("no id") << QByteArray(
            "{\"templates\":[{\"name\":\"A\",\"objects\":[{\"class\":\"ECRectObject\"}]}]}")
                               << QStringLiteral("without id");
    }
    void brokenLibraryEntriesNameTheFault()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QString reason;
        // A faulty entry must leave the returned list empty as well as fill in the reason.
        QVERIFY(ECObjectTemplatesManager::templatesFromLibraryJson(json, &reason).isEmpty());
        // Only a fragment is compared, so the message may also say which template or object is at
        // fault.
        QVERIFY2(reason.contains(expected), qPrintable(reason));
    }

    void thumbnailsOnWorkerThreads()
    {
        ECObjectTemplatesManager manager;
        const QList<ECObjectTemplateRef> templates = manager.predefinedObjectTemplates();
        // Results come back in input order, so images[i] can be matched with templates[i] when a
        // check fails.
        const QList<QImage> images = QtConcurrent::blockingMapped(templates, [](const ECObjectTemplateRef& t) {
            return t->createThumbnailWithMaximumSize(QSizeF(101, 62), 2.0);
        });
        for (int i = 0; i < images.size(); ++i) {
            QVERIFY2(!images[i].isNull(), qPrintable(templates[i]->identifier()));
            // The size is an upper limit in points: 101 × 2 = 202 and 62 × 2 = 124 pixels. A
            // thumbnail may be smaller in either direction.
            QVERIFY(images[i].width() <= 202 && images[i].height() <= 124);
            // Something is drawn.
            int opaque = 0;
            for (int y = 0; y < images[i].height(); ++y)
                for (int x = 0; x < images[i].width(); ++x)
                    opaque += qAlpha(images[i].pixel(x, y)) > 128;
            // At the largest size there are 202 × 124 = 25048 pixels, so a little under one
            // percent has to be more than half opaque.
            QVERIFY2(opaque > 200, qPrintable(templates[i]->identifier()));
        }
    }
};

QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
