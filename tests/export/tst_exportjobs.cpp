// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_exportdocument.h"

#include "core/archive/ECArchiver.h"
#include "core/archive/ECUnarchiver.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECBaseExportControllerJobDelegate.h"
#include "core/export/ECEPSExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/export/ECJPGExportControllerJob.h"
#include "core/export/ECPNGExportControllerJob.h"
#include "core/export/writers/ECWriterSupport.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECObjectsContainer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the job through the registry, by the same class name the data rows and the container
// use. Clearing the parent leaves the unique_ptr as the sole owner, so no QObject parent can
// delete the job as well. When the created object is of another type the cast yields null, which
// the caller's QVERIFY(job) turns into a test failure.
std::unique_ptr<ECBaseExportControllerJob> newJob(const QString& className)
{
    QObject* created = ECValueObjectRegistry::instance().create(className, nullptr);
    created->setParent(nullptr);
    return std::unique_ptr<ECBaseExportControllerJob>(qobject_cast<ECBaseExportControllerJob*>(created));
}

// Turns each delegate callback into one word in a list, so a test can compare which kind of change
// was reported, how often and in what order. The words match the "expected" column of
// changesReachTheDelegatesByKind_data.
struct RecordingDelegate : ECBaseExportControllerJobDelegate {
    QStringList calls;
    // When set, the delegate unregisters from this job inside its first callback, while the job is
    // still notifying. The pointer is borrowed, and null keeps the delegate registered.
    ECBaseExportControllerJob* removeSelfFrom = nullptr;
    void exportControllerJobDidChangePropertiesAffectingCompositor(ECBaseExportControllerJob*) override
    {
        record(QStringLiteral("compositor"));
    }
    void exportControllerJobDidChangePropertiesAffectingOnlyCompressionAfterCompositorIsDone(
        ECBaseExportControllerJob*) override
    {
        record(QStringLiteral("compression"));
    }
    void exportControllerJobDidChangePropertiesAffectingURLs(ECBaseExportControllerJob*) override
    {
        record(QStringLiteral("urls"));
    }
    // The call is stored before the removal, so a delegate that removes itself still shows the one
    // notification that triggered it.
    void record(const QString& call)
    {
        calls << call;
        if (removeSelfFrom)
            removeSelfFrom->removeDelegate(this);
    }
};

} // namespace

// Qt Test runs the private slots in declaration order and feeds each slot named x from the rows of
// x_data. The slots cover the job classes from three sides: what a class answers about its format,
// what survives copying and archiving, and how changes, locations and artboard choices behave. No
// slot shares state with another; each builds its own jobs and documents.
class TestExportJobs : public QObject {
    Q_OBJECT

private slots:
    void classesDescribeTheirFormat_data()
    {
        // Column names and types must match the QFETCH lines of the test slot, since QFETCH looks
        // a value up by name and aborts on a type mismatch. A new format needs a row here with its
        // mode number, and formatKeys lists the settings beyond those every job has.
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("defaultBackground");
        QTest::addColumn<QStringList>("formatKeys");
        const QStringList raster { "dpi", "antiAliasingFactor" };
        QTest::newRow("png") << "ECPNGExportControllerJob" << 10 << "png" << false << 0 << raster;
        QTest::newRow("jpg") << "ECJPGExportControllerJob" << 11 << "jpg" << false << 1
                             << (raster + QStringList { "compression" });
        QTest::newRow("heif") << "ECHEIFExportControllerJob" << 12 << "heic" << false << 0
                              << QStringList { "antiAliasingFactor", "compression" };
        QTest::newRow("pdf") << "ECPDFExportControllerJob" << 20 << "pdf" << true << 0
                             << QStringList { "imageScaleFactor" };
        QTest::newRow("eps") << "ECEPSExportControllerJob" << 21 << "eps" << false << 1
                             << QStringList { "imageScaleFactor" };
        QTest::newRow("svg") << "ECSVGExportControllerJob" << 30 << "svg" << false << 0
                             << QStringList { "imageScaleFactor" };
        QTest::newRow("psd") << "ECPSDExportControllerJob" << 40 << "psd" << false << 0
                             << QStringList { "additionalContentScaleFactor" };
        // This row expects an empty extension, unlike the others, so the location built later in
        // the test is just "/tmp/out.".
        QTest::newRow("png layers") << "ECPNGLayersExportControllerJob" << 50 << "" << false << 0
                                    << QStringList { "additionalContentScaleFactor" };
    }

    // Every class is known by name, answers its format, archives its settings with the
    // document and copies them without delegates.
    void classesDescribeTheirFormat()
    {
        QFETCH(QString, className);
        QFETCH(int, mode);
        QFETCH(QString, extension);
        QFETCH(bool, multiple);
        QFETCH(int, defaultBackground);
        QFETCH(QStringList, formatKeys);
        std::unique_ptr<ECBaseExportControllerJob> job = newJob(className);
        QVERIFY(job);
        QCOMPARE(job->exportControllerMode(), mode);
        QCOMPARE(job->resultPathExtension(), extension);
        QCOMPARE(job->supportsMultipleObjectsContainerInSingleExportPass(), multiple);
        // The expected starting value differs by format: JPG and EPS begin at 1, the other rows at
        // 0. The value 2 set further down therefore differs from the default in every row.
        QCOMPARE(job->backgroundColorMode(), defaultBackground);
        QCOMPARE(job->zoomFactor(), 1.0);
        QCOMPARE(job->previewZoomFactor(), 1.0);
        QVERIFY(!job->jobDisplayName().isEmpty());
        QVERIFY(!job->jobPlatformIcon().isNull());
        // The lookup must also work backwards, from mode number to class name, for example 20 to
        // ECPDFExportControllerJob. Two classes claiming one mode would fail here for at least one
        // of them.
        QCOMPARE(ECExportControllerJobContainer::defaultJobClassNameForMode(mode), className);
        // The mode's texts come from the key its class registered.
        for (const QString& text :
             { ECExportController::localizedModeName(mode), ECExportController::localizedModeExplanation(mode) })
            QVERIFY2(!text.isEmpty() && !text.startsWith(QLatin1String("_ExportMode_")), qPrintable(text));
        // indexOfProperty finds declared properties only. That matters because setProperty with an
        // unknown name would quietly create a dynamic property, and the later round trip could
        // then read back a setting the class never had.
        for (const QString& key : formatKeys)
            QVERIFY2(job->metaObject()->indexOfProperty(key.toLatin1()) >= 0, qPrintable(key));
        // Checks presence and absence at once: modes 10 and 11 must have dpi, and every other row,
        // HEIF with mode 12 included, must not.
        QCOMPARE(job->metaObject()->indexOfProperty("dpi") >= 0, mode == 10 || mode == 11);

        // Settings that differ from the defaults survive the document's archive.
        ExportDocumentPtr document = makeExportDocument();
        // The second artboard's real identifier is used, so the stored selection refers to
        // something that exists in the document being archived.
        const QString secondId = document->objectsContainers().at(1)->uniqueIdentifier();
        job->setZoomFactor(2.5);
        job->setObjectContainerIdentifiersToExport({ secondId });
        job->setEnabledLabelsIdentifiers(QStringList { QStringLiteral("label-1") });
        job->setShowBackgroundObjects(false);
        job->setBackgroundColorMode(2);
        job->setPlatformCustomBackgroundColor(kCustomBackground);
        job->setPreviewBackgroundMode(3);
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(QStringLiteral("/tmp/out.") + extension));
        for (const QString& key : formatKeys)
            job->setProperty(key.toLatin1(), key == QLatin1String("compression") ? 0.35 : 3.0);
        // The delegate is registered before copy() so that the empty delegate list of the copy
        // proves something; without it the check would pass even if delegates were copied.
        RecordingDelegate delegate;
        job->addDelegate(&delegate);

        // The caller owns what copy() returns. Comparing the class names shows that the copy keeps
        // the concrete class and is not reduced to the base class.
        std::unique_ptr<ECBaseExportControllerJob> copied(job->copy());
        QVERIFY(copied);
        QCOMPARE(copied->metaObject()->className(), job->metaObject()->className());
        QVERIFY(copied->delegates().isEmpty());

        // The test gives up ownership before the job goes into the document's container. The raw
        // pointer is kept because the loop below still compares against its location, so the
        // document has to stay alive until then.
        ECBaseExportControllerJob* stored = job.release();
        document->exportControllerJobContainer()->setJobs({ stored }, mode);
        const QByteArray bytes = ECDocument::archiveDocument(document.get());
        ExportDocumentPtr reopened(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(reopened);
        const QList<QObject*> jobs = reopened->exportControllerJobContainer()->jobsForMode(mode, false);
        // QCOMPARE leaves the slot on failure, so jobs.first() below is never reached with an
        // empty list.
        QCOMPARE(jobs.size(), 1);
        auto* loaded = qobject_cast<ECBaseExportControllerJob*>(jobs.first());
        QVERIFY(loaded);
        // The job read from the archive and the direct copy must carry the same settings, so both
        // go through one set of checks. A setting that is lost in either way fails here.
        for (ECBaseExportControllerJob* other : { loaded, copied.get() }) {
            QCOMPARE(other->zoomFactor(), 2.5);
            QCOMPARE(other->objectContainerIdentifiersToExport(), QStringList { secondId });
            QCOMPARE(other->enabledLabelsIdentifiers(),
                     std::optional<QStringList>(QStringList { QStringLiteral("label-1") }));
            QCOMPARE(other->showBackgroundObjects(), false);
            QCOMPARE(other->backgroundColorMode(), 2);
            QCOMPARE(other->platformCustomBackgroundColor(), kCustomBackground);
            QCOMPARE(other->previewBackgroundMode(), 3);
            QCOMPARE(other->urlToFinallySaveTo(), stored->urlToFinallySaveTo());
            for (const QString& key : formatKeys)
                QCOMPARE(other->property(key.toLatin1()).toDouble(), key == QLatin1String("compression") ? 0.35 : 3.0);
        }
    }

    // Jobs stored before their settings grew still open: missing settings take the defaults
    // and settings this build does not know are written back unchanged.
    // Batch export runs PNG jobs under texts of its own; a mode no class registered has none.
    void modesWithoutAClassOfTheirOwn()
    {
        // Mode 0 shares the PNG class with mode 10 but must have a name of its own. Mode 99 stands
        // for a number without a class: the lookups answer with empty strings and a null image.
        QCOMPARE(ECExportControllerJobContainer::defaultJobClassNameForMode(0),
                 QStringLiteral("ECPNGExportControllerJob"));
        QVERIFY(!ECExportController::localizedModeName(0).isEmpty());
        QVERIFY(ECExportController::localizedModeName(0) != ECExportController::localizedModeName(10));
        QVERIFY(ECExportControllerJobContainer::defaultJobClassNameForMode(99).isEmpty());
        QVERIFY(ECExportController::localizedModeName(99).isEmpty());
        QVERIFY(ECExportController::platformImageForMode(99).isNull());
    }

    void olderStoredJobsLoad()
    {
        // Builds the stored form by hand: "class" selects the type to create and "props" holds the
        // settings. The dpi is a CBOR integer and the location a plain string, so loading has to
        // convert them to a double and a QUrl.
        QCborMap props;
        props.insert(QStringLiteral("dpi"), 144);
        props.insert(QStringLiteral("urlToFinallySaveTo"), QStringLiteral("file:///tmp/logo.png"));
        props.insert(QStringLiteral("someFutureSetting"), QStringLiteral("kept"));
        QCborMap map;
        map.insert(QStringLiteral("class"), QStringLiteral("ECPNGExportControllerJob"));
        map.insert(QStringLiteral("props"), props);
        QString reason;
        // The decoded object belongs to the unique_ptr, and job below is a borrowed, typed view of
        // it. On failure the decoder's reason becomes the test message.
        std::unique_ptr<QObject> decoded(ECUnarchiver::decodeValueObject(map, nullptr, nullptr, 0, &reason));
        QVERIFY2(decoded, qPrintable(reason));
        auto* job = qobject_cast<ECPNGExportControllerJob*>(decoded.get());
        QVERIFY(job);
        QCOMPARE(job->dpi(), 144.0);
        QCOMPARE(job->urlToFinallySaveTo(), QUrl(QStringLiteral("file:///tmp/logo.png")));
        QCOMPARE(job->zoomFactor(), 1.0);
        QCOMPARE(job->antiAliasingFactor(), 1.0);
        // The labels setting is optional, and an absent one must load as no value, which is
        // distinct from an empty list.
        QVERIFY(!job->enabledLabelsIdentifiers());
        // Encoding again must still contain the key that has no matching property. The copy is
        // compared by its full encoding, so it has to carry that unknown setting too.
        const QCborMap again = ECArchiver::encodeValueObject(job);
        QCOMPARE(again.value(QStringLiteral("props")).toMap().value(QStringLiteral("someFutureSetting")).toString(),
                 QStringLiteral("kept"));
        std::unique_ptr<ECBaseExportControllerJob> copied(job->copy());
        QCOMPARE(ECArchiver::encodeValueObject(copied.get()), again);
    }

    void changesReachTheDelegatesByKind_data()
    {
        // "expected" holds the word RecordingDelegate records for the change. The last row sets
        // zoomFactor to 1.0, the value it already has, and its empty text means that no call may
        // arrive.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zoom") << QByteArray("zoomFactor") << QVariant(2.0) << "compositor";
        QTest::newRow("dpi") << QByteArray("dpi") << QVariant(300.0) << "compositor";
        QTest::newRow("anti-aliasing") << QByteArray("antiAliasingFactor") << QVariant(4.0) << "compositor";
        QTest::newRow("background") << QByteArray("backgroundColorMode") << QVariant(2) << "compositor";
        QTest::newRow("labels") << QByteArray("allLabelsEnabled") << QVariant(false) << "compositor";
        QTest::newRow("compression") << QByteArray("compression") << QVariant(0.2) << "compression";
        QTest::newRow("url") << QByteArray("urlToFinallySaveTo") << QVariant(QUrl(QStringLiteral("file:///tmp/a.jpg")))
                             << "urls";
        QTest::newRow("same value") << QByteArray("zoomFactor") << QVariant(1.0) << "";
    }

    void changesReachTheDelegatesByKind()
    {
        QFETCH(QByteArray, key);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        ECJPGExportControllerJob job;
        // The delegate that leaves is added first, so its removal happens before the job reaches
        // the other one. If the removal disturbed the running loop, staying would miss its call.
        RecordingDelegate leaving, staying;
        leaving.removeSelfFrom = &job;
        job.addDelegate(&leaving);
        job.addDelegate(&staying);
        // Adding the same delegate twice must not double its calls: staying is expected to hear a
        // change once.
        job.addDelegate(&staying);
        QSignalSpy changed(&job, &ECBaseExportControllerJob::valueChanged);
        // setProperty returns true only for a declared property that accepts the value, so a
        // misspelt key in a row fails here instead of looking like a change nobody reported.
        QVERIFY(job.setProperty(key, value));
        const QStringList calls = expected.isEmpty() ? QStringList() : QStringList { expected };
        QCOMPARE(staying.calls, calls);
        QCOMPARE(leaving.calls, calls);
        QCOMPARE(changed.size(), calls.size());
        // The delegate that removed itself hears nothing more.
        job.setZoomFactor(7);
        // For a row such as "zoom", leaving heard the first change and staying now has two calls.
        // For "same value" nothing came before, so this change is the first for both and leaving
        // removes itself now. Its count is 1 either way, and the next change must not raise it.
        QCOMPARE(staying.calls.size(), calls.size() + 1);
        QCOMPARE(leaving.calls.size(), 1);
        job.setZoomFactor(8);
        QCOMPARE(leaving.calls.size(), 1);
    }

    void locationsAreCheckedAsFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString existing = dir.filePath(QStringLiteral("existing.png"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QDir(dir.path()).mkpath(QStringLiteral("locked"));
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Taking the write permission away does not bind every account; root can still write.
        // Asking whether the folder is writable gives the expected result of the "locked" case for
        // whoever runs the test.
        const bool isRoot = QFileInfo(dir.filePath(QStringLiteral("locked"))).isWritable();

        struct Case {
            QUrl url;
            bool writeable;
        };
        // A location passes when it is a local file in an existing, writable folder, whether or
        // not the file is already there. Missing folders are not accepted, even though they could
        // be created.
        const QList<Case> cases {
            { QUrl(), false },
            { QUrl(QStringLiteral("https://example.org/a.png")), false },
            { QUrl::fromLocalFile(dir.filePath(QStringLiteral("new.png"))), true },
            { QUrl::fromLocalFile(existing), true },
            { QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing/new.png"))), false },
            { QUrl::fromLocalFile(dir.filePath(QStringLiteral("locked/new.png"))), isRoot },
            { QUrl::fromLocalFile(dir.path()), false }, // a folder where a file goes
        };
        for (const Case& c : cases) {
            ECPNGExportControllerJob job;
            job.setUrlToFinallySaveTo(c.url);
            QVERIFY2(job.checkIfURLToFinallySaveToIsWriteable() == c.writeable, qPrintable(c.url.toString()));
        }

        ECPNGExportControllerJob a, b, c;
        a.setUrlToFinallySaveTo(QUrl::fromLocalFile(existing));
        // This path spells the same file differently: after resolving "." and "locked/.." it is
        // existing.png again. Comparing the raw URLs would miss the match with a.
        b.setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.path() + QStringLiteral("/./locked/../existing.png")));
        c.setUrlToFinallySaveTo(QUrl::fromLocalFile(dir.filePath(QStringLiteral("other.png"))));
        // The list passed in contains the job itself, which must not count as its own duplicate.
        QVERIFY(!a.urlToFinallySaveToIsDuplicateInAllJobs({ &a }));
        QVERIFY(a.urlToFinallySaveToIsDuplicateInAllJobs({ &a, &b, &c }));
        QVERIFY(!c.urlToFinallySaveToIsDuplicateInAllJobs({ &a, &b, &c }));
        // Jobs without a location are missing, not duplicates.
        ECPNGExportControllerJob none, alsoNone;
        QVERIFY(!none.urlToFinallySaveToIsDuplicateInAllJobs({ &none, &alsoNone }));
        // The folder gets its write permission back before the temporary directory is cleaned up.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Selected artboards in document order, the primary one as replacement, and one only for
    // single-artboard formats; the info line states what will be written.
    void artboardsAndInfo()
    {
        ExportDocumentPtr document = makeExportDocument();
        ECObjectsContainer* primary = document->primaryObjectsContainer();
        ECObjectsContainer* second = document->objectsContainers().at(1);
        std::unique_ptr<ECBaseExportControllerJob> pdf = newJob(QStringLiteral("ECPDFExportControllerJob"));
        ECPNGExportControllerJob png;
        // Without a selection the flag decides: false gives an empty list, true falls back to the
        // primary artboard.
        QCOMPARE(png.objectsContainersToExportInDocument(document.get(), false), QList<ECObjectsContainer*>());
        QCOMPARE(png.objectsContainerToExportInDocument(document.get(), true), primary);
        // The identifiers are deliberately in reverse order and include one that matches no
        // artboard. PDF must return primary then second, following the document, and PNG just the
        // first of these.
        const QStringList both { second->uniqueIdentifier(), primary->uniqueIdentifier(), QStringLiteral("gone") };
        png.setObjectContainerIdentifiersToExport(both);
        pdf->setObjectContainerIdentifiersToExport(both);
        QCOMPARE(png.objectsContainersToExportInDocument(document.get(), true), QList<ECObjectsContainer*> { primary });
        QCOMPARE(pdf->objectsContainersToExportInDocument(document.get(), true),
                 (QList<ECObjectsContainer*> { primary, second }));
        // A selection in which nothing matches any more is treated like no selection, so the
        // fallback applies again.
        png.setObjectContainerIdentifiersToExport({ QStringLiteral("gone") });
        QCOMPARE(png.objectsContainerToExportInDocument(document.get(), true), primary);

        // The primary artboard is 120 × 80 pt. Zoom 2 and 144 dpi, which is 144 / 72 = 2 pixels
        // per point, give 120 × 2 × 2 = 480 and 80 × 2 × 2 = 320.
        png.setZoomFactor(2);
        png.setDpi(144);
        primary->setTitle(QStringLiteral("Logo"));
        QCOMPARE(png.infoStringForUserDisplayForDocument(document.get()),
                 QStringLiteral("Logo · 480 × 320 px · 144 dpi"));
        // One size is named only when every artboard has it.
        QCOMPARE(pdf->infoStringForUserDisplayForDocument(document.get()),
                 QStringLiteral("2 artboards · sizes differ"));
        // Giving the second artboard the primary's size lets the same job name one size instead of
        // reporting a difference.
        second->setSize(QSizeF(120, 80));
        QCOMPARE(pdf->infoStringForUserDisplayForDocument(document.get()), QStringLiteral("2 artboards · 120 × 80 pt"));
    }

    // An artboard grown after the size was chosen never asks for more pixels than the limit.
    void pixelSizesStayWithinTheLimit()
    {
        ExportDocumentPtr document = makeExportDocument();
        ECPNGExportControllerJob png;
        // Unlimited, 120 pt at zoom 100 and 300 dpi would be 120 × 100 × 300 / 72 = 50000 pixels
        // wide. The longer side is held at the maximum and the other shrinks with it, so the
        // 120:80 proportion is kept.
        png.setZoomFactor(100);
        png.setDpi(300);
        ECObjectsContainer* primary = document->primaryObjectsContainer();
        const QSize size = png.pixelSizeForObjectsContainer(primary);
        QCOMPARE(size.width(), ECWriterSupport::maximumPixelSide);
        // The multiplication has to come first, because 80 / 120 in integers is 0.
        QCOMPARE(size.height(), ECWriterSupport::maximumPixelSide * 80 / 120);
        // NaN compares unequal to everything, itself included, so ordinary range checks do not
        // catch it. The setter must end at 1.0 and not keep the earlier 100.
        png.setZoomFactor(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(png.zoomFactor(), 1.0);
        ECEPSExportControllerJob eps;
        // EPS does not take background mode 0 and stays at 1, the default its data row states.
        eps.setBackgroundColorMode(0);
        QCOMPARE(eps.backgroundColorMode(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without that include the meta-object code would be missing at link time.
QTEST_MAIN(TestExportJobs)
#include "tst_exportjobs.moc"
