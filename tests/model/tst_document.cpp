// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ModelKinds.h"

#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <array>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Export job classes for the job container (the real ones come with the exporters); like
// them each registers the mode it exports.
class TestExportJob : public QObject {
    Q_OBJECT
    Q_PROPERTY(double dpi READ dpi WRITE setDpi)
public:
    explicit TestExportJob(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    double dpi() const { return m_dpi; }
    void setDpi(double dpi) { m_dpi = dpi; }

private:
    double m_dpi = 72;
};

// Runs during static initialization, so both names are known before a test asks for jobs. They
// share one factory and differ only in the mode: 10 for PNG, 20 for PDF.
static const bool registeredJobs = [] {
    // The job becomes a child of the given owner, so Qt deletes it along with that owner.
    const auto make = [](QObject* owner) -> QObject* { return new TestExportJob(owner); };
    ECValueObjectRegistry& registry = ECValueObjectRegistry::instance();
    const bool png
        = registry.registerClass(QStringLiteral("ECPNGExportControllerJob"), make, { { QStringLiteral("mode"), 10 } });
    const bool pdf
        = registry.registerClass(QStringLiteral("ECPDFExportControllerJob"), make, { { QStringLiteral("mode"), 20 } });
    // Both results are already computed at this point, so a failed first registration does not
    // skip the second.
    return png && pdf;
}();

// Covers what a document does beyond its objects: keeping the list of artboards, the temporary
// folder, the undo stack, and data stored without undo. The tests on documents build their own, so
// undo counts do not carry over from one to the next.
class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void configuredDocumentHasOne500PointArtboard()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        QCOMPARE(document->objectsContainersCount(), 1);
        QCOMPARE(document->primaryObjectsContainer()->size(), QSizeF(500, 500));
        QCOMPARE(document->primaryObjectsContainer()->document(), document.get());
        // Setting up the first artboard must not leave an undo step, or the user could undo it
        // away in a new document.
        QCOMPARE(document->undoManager()->count(), 0);
        QCOMPARE(document->documentVersion(), ECDocument::currentDocumentVersion());
        auto* given = new ECObjectsContainer();
        given->setSize(QSizeF(300, 200));
        std::unique_ptr<ECDocument> other(ECDocument::configuredDocumentWithObjectsContainer(given));
        QCOMPARE(other->primaryObjectsContainer(), given);
        QCOMPARE(given->document(), other.get());
    }

    void tempPathIsCreatedAndRemoved()
    {
        ECDocument::initTempPath();
        const QString path = ECDocument::urlToTemporaryDirectory().toLocalFile();
        QVERIFY(QDir(path).exists());
        // Leaves a file in the folder, so that the teardown has to remove a folder that is not
        // empty.
        QFile file(QDir(path).filePath(QStringLiteral("x.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ECDocument::teardownTempPath();
        QVERIFY(!QDir(path).exists());
    }

    // Killed processes leave their folders behind; the next start removes only those.
    void staleTempFoldersAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("ageHours");
        QTest::addColumn<bool>("removed");
        // The number is far above the highest that Linux gives a process, 4194304, so no running
        // process there can have it.
        const QString dead = QStringLiteral("emblara-99999999");
        // The parent's number belongs to a running process other than the test, so a check for the
        // test's own number would not be enough to keep this folder.
        const QString alive = QStringLiteral("emblara-%1").arg(::getppid());
        // Here everything needed for removal comes together: a real folder, the number of a dead
        // process in its name, and an age over the limit. The other three folder rows each miss
        // one of these.
        QTest::newRow("dead process, old") << dead << "folder" << 48 << true;
        QTest::newRow("dead process, recent") << dead << "folder" << 1 << false;
        QTest::newRow("running process, old") << alive << "folder" << 48 << false;
        QTest::newRow("not a process number") << QStringLiteral("emblara-notes") << "folder" << 48 << false;
        QTest::newRow("link to a folder") << dead << "link" << 48 << false;
        QTest::newRow("plain file") << dead << "file" << 48 << false;
    }

    void staleTempFoldersAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, ageHours);
        QFETCH(bool, removed);
        QTemporaryDir base;
        // Lies outside the searched folder and serves as the link's target. If removal followed
        // the link, kept.txt would be lost.
        QTemporaryDir elsewhere;
        QVERIFY(base.isValid() && elsewhere.isValid());
        const QString path = base.filePath(name);
        const QString kept = elsewhere.filePath(QStringLiteral("kept.txt"));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::WriteOnly));
        keptFile.close();
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere.path(), path));
        } else if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // The inner folder means that removal has to work through the contents, since a plain
            // rmdir fails on a folder that is not empty.
            QVERIFY(QDir().mkpath(QDir(path).filePath(QStringLiteral("inner"))));
        }
        // Links are left out because utimensat with flags 0 follows a link and would change the
        // time of its target instead.
        if (kind != QLatin1String("link")) {
            // Has to come after the contents are made, since adding an entry sets a folder's
            // modification time to now.
            const QDateTime when = QDateTime::currentDateTime().addSecs(-ageHours * 3600);
            // The two entries are the access and the modification time. The temporary array lives
            // until the end of the full expression, so the pointer from data() is valid during the
            // call.
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(),
                                std::array<timespec, 2> { timespec { when.toSecsSinceEpoch(), 0 },
                                                          timespec { when.toSecsSinceEpoch(), 0 } }
                                    .data(),
                                0)
                    == 0);
        }
        // The limit is 86400 seconds: 48 hours are 172800 and exceed it, one hour is 3600 and does
        // not.
        ECDocument::removeStaleTemporaryDirectories(base.path(), 24 * 3600);
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // asked too, or a broken link would pass for a removed one.
        QCOMPARE(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink(), removed);
        QVERIFY(QFileInfo::exists(kept));
    }

    void containersAddRemoveDuplicateReorderUndo()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        RecordingDelegate delegate;
        document->addDelegate(&delegate);
        QUndoStack* stack = document->undoManager();
        ECObjectsContainer* first = document->primaryObjectsContainer();
        first->setTitle(QStringLiteral("First"));
        auto* box = new TestBoxObject(first);
        first->addObject(box);
        ECUndo::closeImplicitGroup(stack);
        // Drops the steps from the title and the box, so that the later undo stops at one artboard
        // that still has both.
        stack->clear();

        ECObjectsContainer* second = document->addNewObjectsContainer();
        QCOMPARE(delegate.added, 1);
        QVERIFY(!second->rectInDocument().intersects(first->rectInDocument()));
        ECObjectsContainer* copy = document->duplicateAndAddObjectsContainer(first);
        // Last, as on the canvas (right of the others), and named apart from its source.
        QCOMPARE(document->objectsContainers(), (QList<ECObjectsContainer*> { first, second, copy }));
        QCOMPARE(copy->title(), QStringLiteral("First 2"));
        QCOMPARE(copy->objectsCount(), 1);
        // A duplicate needs new identifiers for the artboard and for the objects in it, or a
        // lookup by identifier would match two.
        QVERIFY(copy->uniqueIdentifier() != first->uniqueIdentifier());
        QVERIFY(copy->objects().first()->uniqueIdentifier() != box->uniqueIdentifier());
        // Each artboard is compared with each other one; the same one is skipped because a
        // rectangle intersects itself.
        for (ECObjectsContainer* a : document->objectsContainers())
            for (ECObjectsContainer* b : document->objectsContainers())
                QVERIFY(a == b || !a->rectInDocument().intersects(b->rectInDocument()));
        document->reorderObjectsContainer(second, 0);
        QCOMPARE(document->objectsContainers(), (QList<ECObjectsContainer*> { second, first, copy }));
        // A QPointer turns null when its object is deleted, so the check after undo shows that the
        // removed artboard was kept alive.
        QPointer<ECObjectsContainer> removed = first;
        document->removeObjectsContainer(first);
        QCOMPARE(delegate.removed, 1);
        QCOMPARE(document->objectsContainers(), (QList<ECObjectsContainer*> { second, copy }));
        // An identifier that matches nothing is left out of the result and leaves no null entry.
        QCOMPARE(document->objectsContainersWithUniqueIdentifiers({ copy->uniqueIdentifier(), QStringLiteral("none") }),
                 (QList<ECObjectsContainer*> { copy }));
        QCOMPARE(copy->userReadableTitleOrPlaceholderInDocument(document.get()), QStringLiteral("First 2"));
        // This artboard has no title, so a numbered placeholder stands in; it is first in the list
        // and is called Artboard 1.
        QCOMPARE(second->userReadableTitleOrPlaceholderInDocument(document.get()), QStringLiteral("Artboard 1"));

        // All of it happened in one event: one step.
        ECUndo::closeImplicitGroup(stack);
        QCOMPARE(stack->count(), 1);
        // A single undo reverses the addition, the duplicate, the reordering and the removal
        // together.
        stack->undo();
        QCOMPARE(document->objectsContainers(), (QList<ECObjectsContainer*> { first }));
        QVERIFY(removed);
        stack->redo();
        QCOMPARE(document->objectsContainers(), (QList<ECObjectsContainer*> { second, copy }));
        // The delegate is declared after the document and so is destroyed first; it is taken off
        // while both still exist.
        document->removeDelegate(&delegate);
    }

    void overlappingArtboardsAreMovedApart()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* keep = document->primaryObjectsContainer();
        auto* other = new ECObjectsContainer();
        // The first artboard covers 0 to 500 both ways, so a corner at 100, 100 lies inside it and
        // the two overlap.
        other->setPosition(QPointF(100, 100));
        document->insertObjectsContainer(other, 1);
        document->makeSureThatNoObjectsContainerAreOverlappingKeepingObjectsContainerAtTheSamePlace(keep, 20);
        QCOMPARE(keep->position(), QPointF(0, 0));
        // The kept artboard ends at 500 and the gap is 20, so the other has to start at 520 or
        // further right.
        QVERIFY(other->rectInDocument().left() >= keep->rectInDocument().right() + 20);
    }

    void measurementUnitRecordsUndo()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        QSignalSpy spy(document.get(), &ECDocument::valueChanged);
        // The undo stack is passed in with the value, and undo through that stack brings the unit
        // back to 0.
        document->setMeasurementUnit(3, document->undoManager());
        QCOMPARE(spy.count(), 1);
        ECUndo::closeImplicitGroup(document->undoManager());
        document->undoManager()->undo();
        QCOMPARE(document->measurementUnit(), 0);
    }

    void sharedUndoStack()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        QUndoStack shared;
        // From here on an edit made on an artboard has to be recorded on the outside stack, which
        // is why that stack is the one settled and counted.
        document->setUndoManager(&shared);
        document->primaryObjectsContainer()->setShowRulers(true);
        ECUndo::closeImplicitGroup(&shared);
        QCOMPARE(shared.count(), 1);
        shared.undo();
        QVERIFY(!document->primaryObjectsContainer()->showRulers());
    }

    void exportJobsAreStoredWithoutUndoButMarkEdited()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        RecordingDelegate delegate;
        document->addDelegate(&delegate);
        QSignalSpy edited(document.get(), &ECDocument::editedWithoutUndoRegistration);
        ECExportControllerJobContainer* jobs = document->exportControllerJobContainer();
        const QList<QObject*> batch = jobs->jobsForMode(0, true);
        QCOMPARE(batch.size(), 1); // one PNG job
        QCOMPARE(jobs->jobsForMode(0, true), batch); // the stored objects themselves
        QCOMPARE(jobs->jobsForMode(20, true).size(), 1); // the default PDF job, made once
        jobs->setJobs({}, 10);
        QVERIFY(jobs->jobsForMode(10, true).isEmpty()); // a stored empty list stays empty
        // Only setJobs counts as an edit; the earlier calls that asked for jobs, even where they
        // made default ones, sent no signal.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(delegate.changesWithoutUndo, 1);
        QCOMPARE(document->undoManager()->count(), 0);
        document->setPrintInfoData({ { QStringLiteral("copies"), 2 } });
        QCOMPARE(document->createPrintInfoFromPrintInfoData().value(QStringLiteral("copies")).toInt(), 2);
        // Storing the print data is the second edit without an undo step.
        QCOMPARE(edited.count(), 2);
        document->removeDelegate(&delegate);
    }

    void sortObjectsByContainer()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* first = document->primaryObjectsContainer();
        ECObjectsContainer* second = document->addNewObjectsContainer();
        auto* a = new TestBoxObject(first);
        auto* b = new TestBoxObject(second);
        auto* c = new TestBoxObject(first);
        first->addObject(a);
        second->addObject(b);
        first->addObject(c);
        // The input starts with an object of the second artboard, yet the first artboard heads the
        // result: groups follow the document's order, and a stays ahead of c within its group.
        const auto table = ECDocument::sortObjectsToMapTableByObjectsContainer({ b, a, c });
        QCOMPARE(table.size(), 2);
        QCOMPARE(table.at(0).first, first);
        QCOMPARE(table.at(0).second, (QList<ECBaseObject*> { a, c }));
        QCOMPARE(table.at(1).first, second);
        QVERIFY(document->anyObjectInAnyObjectsContainerPresent());
    }
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
