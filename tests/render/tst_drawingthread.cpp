// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECDrawingThread.h"
#include "core/render/ECObjectRenderer.h"
#include "core/render/ECUnsharedPath.h"
#include "core/support/ECDrawingContextProvider.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

bool onPoolThread() { return QThreadPool::globalInstance()->contains(QThread::currentThread()); }

// Large translucent fills (hundreds of spans each, which Qt splits across its pool when not
// drawn on one of its threads) and many small stroked ones.
void fillArtboard(ECObjectsContainer* container)
{
    container->setSize(QSizeF(400, 300));
    container->setBackgroundColor(Qt::white);
    for (int i = 0; i < 60; ++i) {
        ECBaseObject* object
            = ECBaseObject::createObjectOfKind(QString::fromLatin1(i % 2 ? "ECEllipseObject" : "ECRectObject"));
        const bool large = i % 10 == 0;
        object->setFrame(large ? QRectF(i, i / 2, 300, 250) : QRectF((i * 37) % 380, (i * 23) % 280, 12, 9));
        object->setRotation(i * 7);
        object->setOpacity(0.6);
        auto* fill = new ECFillWithColorFilter();
        fill->setColor(QColor::fromHsv((i * 47) % 360, 200, 220));
        object->addFilter(fill);
        auto* stroke = new ECStrokeFilter();
        stroke->setColor(Qt::black);
        stroke->setWidth(0.5);
        object->addFilter(stroke);
        container->addObject(object);
    }
}

constexpr const char* drawWhileQuittingArgument = "--draw-while-quitting";

// A program of its own (this one, run with the argument above): threads of another pool keep
// drawing while the application goes, as the canvas's renders and the start window's
// thumbnails may when the program ends. Drawings handed off must still be drawn; drawings
// under the drawing barrier must be refused from the application's end on, never drawn
// without it; and the program must end.
int drawWhileQuitting(int argc, char** argv)
{
    std::atomic<bool> stop = false;
    std::atomic<int> drawn = 0;
    std::atomic<int> refused = 0;
    std::atomic<int> drawnWithoutApplication = 0;
    QThreadPool others;
    others.setMaxThreadCount(6);
    {
        auto application = std::make_unique<QGuiApplication>(argc, argv);
        for (int i = 0; i < 4; ++i) {
            others.start([&] {
                while (!stop)
                    ECDrawingThread::run([&] { ++drawn; });
            });
        }
        for (int i = 0; i < 2; ++i) {
            others.start([&] {
                while (!stop) {
                    const ECDrawingCallScope scope;
                    if (!scope) {
                        ++refused;
                        QThread::yieldCurrentThread();
                        continue;
                    }
                    ECDrawingThread::run([&] {
                        if (!QCoreApplication::instance())
                            ++drawnWithoutApplication;
                        QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
                        QPainter painter(&image);
                        painter.drawText(image.rect(), QStringLiteral("Aa"));
                    });
                }
            });
        }
        while (drawn < 200)
            QThread::yieldCurrentThread();
    }
    const int atQuit = drawn;
    while (drawn < atQuit + 200 || refused == 0)
        QThread::yieldCurrentThread();
    stop = true;
    others.waitForDone();
    return drawnWithoutApplication == 0 ? 0 : 3;
}

} // namespace

class TestDrawingThread : public QObject {
    Q_OBJECT

private slots:
    void drawingsGoOnWhileTheApplicationGoes()
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(drawWhileQuittingArgument) });
        QVERIFY(child.waitForStarted());
        // Generous: it takes well under a second; a hand-off lost with the pool waits for good.
        const bool ended = child.waitForFinished(120000);
        if (!ended)
            child.kill();
        QVERIFY2(ended, "drawings made while the application went never finished");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void runsOnAPoolThreadAndWaits()
    {
        QVERIFY(!onPoolThread());
        bool ran = false;
        bool pooled = false;
        bool nestedHere = false;
        ECDrawingThread::run([&] {
            ran = true;
            pooled = onPoolThread();
            // Already on one: no second hand-off.
            const QThread* outer = QThread::currentThread();
            ECDrawingThread::run([&] { nestedHere = QThread::currentThread() == outer; });
        });
        QVERIFY(ran);
        QVERIFY(pooled);
        QVERIFY(nestedHere);
    }

    void waitingThreadServesRequestsAndFailuresReachTheCaller()
    {
        QThread* caller = QThread::currentThread();
        QThread* servedOn = nullptr;
        bool answer = false;
        ECDrawingThread::run([&] {
            answer = ECDrawingThread::onWaitingThread([&] {
                servedOn = QThread::currentThread();
                return true;
            });
        });
        QCOMPARE(servedOn, caller);
        QVERIFY(answer);
        // Outside a hand-off the request runs where it is asked.
        QVERIFY(ECDrawingThread::onWaitingThread([&] { return QThread::currentThread() == caller; }));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ECDrawingThread::run([] { throw std::runtime_error("drawing failed"); }));
    }

    void aBusyPoolDoesNotHoldTheDrawingBack()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int before = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        // The pool's one thread waits until the drawing has run.
        QSemaphore started, release;
        pool->start([&] {
            started.release();
            release.acquire();
        });
        started.acquire();
        // Drawn on a thread of its own rather than queued behind one that waits for it.
        bool pooled = false;
        ECDrawingThread::run([&] { pooled = onPoolThread(); });
        QCOMPARE(pool->maxThreadCount(), 1);
        release.release();
        pool->waitForDone();
        pool->setMaxThreadCount(before);
        QVERIFY(pooled);
    }

    void handsOffOnlyForPixelsInMemory()
    {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter onImage(&image);
        bool pooled = false;
        ECDrawingThread::runFor(&onImage, [&] { pooled = onPoolThread(); });
        QVERIFY(pooled);
        onImage.end();
        // A recording fills nothing: drawn where it is asked.
        QPicture picture;
        QPainter onPicture(&picture);
        ECDrawingThread::runFor(&onPicture, [&] { pooled = onPoolThread(); });
        QVERIFY(!pooled);
    }

    // Drawn on a pool thread, each fill on the drawing thread; drawn here, Qt splits each
    // large fill across its pool: the same pixels either way.
    void handedOffDrawingEqualsDrawingHere()
    {
        ECObjectsContainer container;
        fillArtboard(&container);
        const auto draw = [&container] {
            QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(2, 2);
            ECObjectRenderer::Options options;
            options.imageScale = 2;
            for (const ECBaseObject* object : container.objects())
                ECObjectRenderer::drawObject(&painter, object, options);
            return image;
        };
        const QImage here = draw();
        QImage handedOff;
        ECDrawingThread::run([&] { handedOff = draw(); });
        QCOMPARE(handedOff, here);
        // The compositor's picture of them is drawn on a pool thread too, and shows them.
        ECCompositor compositor(&container, nullptr, 2);
        const QImage composite
            = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, Qt::white, 2.0)
                  .createCGImageRef();
        compositor.teardown();
        QCOMPARE(composite.size(), here.size());
        QVERIFY(composite.pixel(40, 40) != qRgb(255, 255, 255));
    }

    // A long text is drawn a piece of its letters at a time from letters laid out once and
    // only read: threads drawing it through one compositor at once get the pixels of a
    // drawing without any cache.
    void largeOutlinesSharedByThreadsDrawTheSame()
    {
        ECObjectsContainer container;
        container.setSize(QSizeF(400, 300));
        auto* text = new ECTextObject(&container);
        container.addObject(text);
        text->textContainer()->setText(QStringLiteral("A long text, drawn many times. ").repeated(20));
        text->setFrame(QRectF(10, 10, 380, 280));
        const auto draw = [](const std::function<void(QPainter*)>& paint) {
            QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            paint(&painter);
            return image;
        };
        const QImage uncached
            = draw([&](QPainter* p) { ECObjectRenderer::drawObject(p, text, ECObjectRenderer::Options()); });
        ECCompositor compositor(&container);
        compositor.updateObjectRepresentations();
        // Not kept whole by the compositor either.
        QVERIFY(!compositor.currentOutlineOfObject(text));
        QVERIFY(text->outlinePath().elementCount() >= ecSharedPathElements);
        const auto throughCompositor = [&] {
            return draw([&](QPainter* p) {
                compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), false, QColor(), p, false, 1.0);
            });
        };
        QCOMPARE(throughCompositor(), uncached);
        QList<QFuture<QImage>> futures;
        for (int i = 0; i < 4; ++i)
            futures.append(QtConcurrent::run(throughCompositor));
        for (QFuture<QImage>& future : futures)
            QCOMPARE(future.result(), uncached);
        compositor.teardown();
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], drawWhileQuittingArgument) == 0)
        return drawWhileQuitting(argc, argv);
    QTEST_MAIN_SETUP()
    TestDrawingThread test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_drawingthread.moc"
