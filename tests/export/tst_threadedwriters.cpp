// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECEPSWriter.h"
#include "core/export/writers/ECHEIFWriter.h"
#include "core/export/writers/ECPNGWriter.h"
#include "core/export/writers/ECPSDWriter.h"
#include "core/export/writers/ECStripRenderer.h"
#include "helper_exportimages.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>

namespace {

// Draws in a space of 120 × 80 units and touches nothing but its painter and local values, so
// several threads can run it at once, each with a painter of its own.
void drawBadge(QPainter* p)
{
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 120, 0);
    gradient.setColorAt(0, QColor(250, 120, 20));
    gradient.setColorAt(1, QColor(120, 20, 200));
    p->setBrush(gradient);
    p->setPen(QPen(Qt::black, 3));
    p->drawRoundedRect(QRectF(10, 10, 100, 60), 12, 12);
    p->setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    p->drawText(QRectF(10, 10, 100, 60), Qt::AlignCenter, QStringLiteral("Badge"));
}

// The file's bytes, without the line that carries a PostScript file's creation time.
QByteArray comparableContents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray result;
    while (!file.atEnd()) {
        // readLine() keeps the newline, so joining the lines restores the exact bytes, in binary
        // files too. A file that cannot be opened gives an empty array.
        const QByteArray line = file.readLine();
        if (!line.startsWith("%%CreationDate"))
            result.append(line);
    }
    return result;
}

// Writes one file of every kind into the folder; returns the paths.
QStringList writeAll(const QString& folder, QString* error)
{
    // The order of the paths is fixed, because the caller compares two lists index by index. The
    // first writer that fails ends the run with an empty list, and its message is left in error.
    QStringList paths;
    const QString eps = folder + QStringLiteral("/badge.eps");
    if (!ECEPSWriter::write(eps, QSizeF(120, 80), Qt::white, drawBadge, error))
        return {};
    paths << eps;
    const QImage image = ECStripRenderer::renderImage(
        QSize(240, 160),
        [](QPainter* p, const QRectF&) {
            // The badge is 120 × 80 units and the image 240 × 160 pixels, so it is drawn at twice
            // its size. The PNG's 144 pixels per inch match this: 240 pixels come to 120 points.
            p->scale(2, 2);
            drawBadge(p);
        },
        {}, error);
    if (image.isNull())
        return {};
    const QString png = folder + QStringLiteral("/badge.png");
    if (!ECPNGWriter::writeImage(image, png, 144, error))
        return {};
    paths << png;
    const QString psd = folder + QStringLiteral("/badge.psd");
    if (!ECPSDWriter::write(psd, image.size(), { { QStringLiteral("Badge"), image, QPoint(), true } }, Qt::white,
                            QImage(), QStringLiteral("Background"), error))
        return {};
    paths << psd;
    // Without an encoder the file is left out of the list for the main thread and the workers
    // alike, so the lists still have equal length.
    if (ECHEIFWriter::isEncoderAvailable()) {
        const QString heif = folder + QStringLiteral("/badge.heic");
        if (!ECHEIFWriter::writeImage(image, heif, 0.7, error))
            return {};
        paths << heif;
    }
    return paths;
}

} // namespace

class TestThreadedWriters : public QObject {
    Q_OBJECT

private slots:
    void workerThreadsWriteWhatTheMainThreadWrites();
};

void TestThreadedWriters::workerThreadsWriteWhatTheMainThreadWrites()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("main"));
    QString error;
    // The main thread writes its files first, with no other run active, and they serve as the
    // reference for the workers.
    const QStringList expected = writeAll(dir.filePath(QStringLiteral("main")), &error);
    QVERIFY2(!expected.isEmpty(), qPrintable(error));

    // Export runs happen off the main thread, several at once.
    QThreadPool pool;
    // Four places for four runs, so none has to wait for another to end. The pool is declared
    // after the folder and waits for its threads when destroyed, so the folder outlasts the runs.
    pool.setMaxThreadCount(4);
    QList<QFuture<QStringList>> runs;
    for (int i = 0; i < 4; ++i) {
        // Each run uses the same file names, so each needs a folder of its own.
        const QString folder = dir.filePath(QStringLiteral("worker%1").arg(i));
        QDir().mkpath(folder);
        // The folder name is captured by value because the loop variable is gone before the run
        // may start. The error string is local to the run, since threads must not write to a
        // shared one.
        runs.append(QtConcurrent::run(&pool, [folder] {
            QString workerError;
            return writeAll(folder, &workerError);
        }));
    }
    for (QFuture<QStringList>& run : runs) {
        // result() waits for the run to end. A failed writer shows up as an empty list in the size
        // check that follows.
        const QStringList written = run.result();
        QCOMPARE(written.size(), expected.size());
        for (int i = 0; i < written.size(); ++i) {
            if (written[i].endsWith(QStringLiteral(".heic"))) {
                // The encoder may differ by thread timing; the picture may not.
                const QImage a = ECHEIFWriter::readImage(written[i]);
                const QImage b = ECHEIFWriter::readImage(expected[i]);
                QCOMPARE(a.size(), b.size());
                QVERIFY(colorDistance(a.pixelColor(60, 40), b.pixelColor(60, 40)) <= 4);
                continue;
            }
            QVERIFY2(comparableContents(written[i]) == comparableContents(expected[i]), qPrintable(written[i]));
        }
    }
}

QTEST_MAIN(TestThreadedWriters)
#include "tst_threadedwriters.moc"
