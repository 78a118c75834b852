// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails rendered on worker threads: a document the worker unarchived itself renders;
// a document of the main thread is still refused there.
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/render/ECCompositor.h"

#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Hands out a document as bytes, so a worker can build its own copy and share no objects with the
// calling thread. Archiving comes before teardown, and teardown before the pointer deletes the
// document.
QByteArray starDocument()
{
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* board = document->primaryObjectsContainer();
    board->setSize(QSizeF(200, 100));
    auto* star = new ECStarObject(board);
    star->setPosition(QPointF(100, 50));
    star->setScale(QSizeF(80, 80));
    auto* fill = new ECFillWithColorFilter();
    fill->setColor(Qt::red);
    star->addFilter(fill);
    board->addObject(star);
    const QByteArray bytes = ECDocument::archiveDocument(document.get());
    document->teardown();
    return bytes;
}

// Runs the work on a thread of its own (a pool may run it on the waiting thread).
QImage onWorker(std::function<QImage()> work)
{
    // The thread writes to locals by reference. That works because wait() blocks until the work is
    // done, and only then is the result read.
    QImage result;
    std::unique_ptr<QThread> thread(QThread::create([&result, &work] { result = work(); }));
    thread->start();
    thread->wait();
    return result;
}

} // namespace

class TestWorkerThumbnails : public QObject {
    Q_OBJECT
private slots:
    void workerUnarchivedDocumentRenders()
    {
        const QByteArray bytes = starDocument();
        const QImage image = onWorker([bytes] {
            // Unarchiving, rendering and teardown all happen on the worker. Only the finished
            // image leaves it; a failed unarchive returns a null image, which the check after the
            // wait reports.
            std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(bytes));
            if (!document)
                return QImage();
            const QImage result = ECCompositor::imageFromObjectsContainer(document->primaryObjectsContainer(),
                                                                          QSizeF(100, 100), 1.0, true, false)
                                      .createCGImageRef();
            document->teardown();
            return result;
        });
        QVERIFY(!image.isNull());
        // The 200x100 board is fitted into 100x100 with its proportions kept, which halves it to
        // 100x50. The star at (100, 50) therefore lands on pixel (50, 25).
        QCOMPARE(image.size(), QSize(100, 50));
        QCOMPARE(image.pixelColor(50, 25).red(), 255);
    }

    void mainThreadDocumentIsRefusedOnAWorker()
    {
        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(starDocument()));
        QVERIFY(document);
        const ECObjectsContainer* board = document->primaryObjectsContainer();
        // Must be registered before the render call. Qt Test also fails the test if the expected
        // warning never arrives, so the refusal has to be reported as well as made.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refusing to render")));
        const QImage image = onWorker([board] {
            return ECCompositor::imageFromObjectsContainer(board, QSizeF(100, 100), 1.0, true, false)
                .createCGImageRef();
        });
        QVERIFY(image.isNull());
        document->teardown();
    }
};

QTEST_MAIN(TestWorkerThumbnails)
#include "tst_workerthumbnails.moc"
