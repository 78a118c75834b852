// SPDX-License-Identifier: GPL-3.0-or-later
// Layered exports at large sizes, in a process of their own so that the peak memory measured
// is theirs.
#include "helper_exportdocument.h"
#include "helper_exportimages.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestLayeredMemory : public QObject {
    Q_OBJECT
private slots:
    // 6,000 × 4,000 pixels: every layer whole would take 96 MB, five of them and the merged
    // image over half a gigabyte. Rendered in strips, the growth stays near one strip.
    void layersAreStreamed_data()
    {
        QTest::addColumn<int>("mode");
        // The lighter first: a later row only shows growth beyond the peak before it.
        QTest::newRow("PNG layers") << 50;
        QTest::newRow("Photoshop") << 40;
    }

    void layersAreStreamed()
    {
        QFETCH(int, mode);
        ExportDocumentPtr document = makeExportDocument();
        const QList<QObject*> jobs = document->exportControllerJobContainer()->jobsForMode(mode, true);
        auto* job = qobject_cast<ECBaseExportControllerJob*>(jobs.value(0));
        QVERIFY(job);
        job->setZoomFactor(50);
        job->setBackgroundColorMode(1);
        QTemporaryDir dir;
        const QString target = dir.filePath(mode == 40 ? QStringLiteral("big.psd") : QStringLiteral("big layers"));
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(target));
        const long before = peakMemoryKiB();
        ECExportController controller(document.get(), mode);
        bool completed = false;
        Error failure;
        controller.executeJobs({ job }, true, {}, [&](const Error& error) {
            completed = true;
            failure = error;
        });
        QTRY_VERIFY_WITH_TIMEOUT(completed, 240000);
        QVERIFY2(!failure, qPrintable(failure.localizedDescription()));
        const long grownMiB = (peakMemoryKiB() - before) / 1024;
        QVERIFY2(grownMiB < 250, qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg(grownMiB)));
        if (mode == 50) {
            const QStringList files = QDir(target).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
            QCOMPARE(files.size(), 5); // background and four objects
            QCOMPARE(QImageReader(QDir(target).filePath(files.last())).size(), QSize(6000, 4000));
        } else if (hasTool(QStringLiteral("identify"))) {
            QByteArray output;
            QVERIFY(runTool(QStringLiteral("identify"),
                            { QStringLiteral("-format"), QStringLiteral("%w %h\n"), target }, &output, 240000));
            QVERIFY2(output.startsWith("6000 4000\n"), output.constData());
            QCOMPARE(output.count('\n'), 6); // merged image, background and four layers
        }
    }
};

QTEST_MAIN(TestLayeredMemory)
#include "tst_layeredmemory.moc"
