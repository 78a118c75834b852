// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserViewQueryState.h"

#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <numeric>

// Runs batches of image requests on a thread pool of its own and brings the results back to the
// main thread. startBatch() queues a task that takes the query lock, runBatch() spreads the items
// over pool threads, and a queued call on the receiver then runs the completion. The delegate lock
// covers the delegate while workers call it; the query lock lets one batch run at a time and lets
// tearDown() wait for it. The task's shared pointer keeps this state alive after the browser is
// gone.
ImageBrowserViewQueryState::ImageBrowserViewQueryState(ImageBrowserView* browser, QObject* receiver)
    : m_browser(browser)
    , m_receiver(receiver)
{
}

void ImageBrowserViewQueryState::setDelegate(ImageBrowserViewDelegateProtocol* delegate)
{
    // Locking for writing waits out workers that are inside a delegate call. After teardown a late
    // call stores null, so no delegate comes back.
    QWriteLocker locker(&m_delegateLock);
    m_delegate = tornDown.load() ? nullptr : delegate;
}

void ImageBrowserViewQueryState::tearDown()
{
    // Set before waiting for the lock, so workers that get their read lock later return without a
    // request.
    tornDown = true;
    generation = 0;
    {
        // Released before the query lock is taken: a batch holds the query lock while its workers
        // wait for read access, so holding both here would deadlock.
        QWriteLocker locker(&m_delegateLock);
        m_delegate = nullptr;
        m_browser = nullptr;
    }
    // Waits for a running batch; it finds the state torn down and posts nothing.
    QMutexLocker locker(&queryLock);
    delete std::exchange(m_receiver, nullptr);
}

QThreadPool* ImageBrowserViewQueryState::threadPool()
{
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        // One core stays free for the interface thread.
        created->setMaxThreadCount(qMax(2, QThread::idealThreadCount() - 1));
        created->setObjectName(QStringLiteral("ImageBrowserViewImages"));
        return created;
    }();
    return pool;
}

void ImageBrowserViewQueryState::runBatch(qint64 batchGeneration, const QList<ImageBrowserItemPtr>& items,
                                          double backingScaleFactor, QList<QImage>* images)
{
    QMutex resultsLock;
    QList<int> indexes(items.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    // The read lock is taken per item, which lets setDelegate() in between requests. If the
    // generation goes from 3 to 4 after two of five requests, the other three slots stay null and
    // the batch still completes as generation 3.
    QtConcurrent::blockingMap(threadPool(), indexes, [&](int index) {
        QReadLocker delegateLocker(&m_delegateLock);
        if (generation.load() != batchGeneration || tornDown.load() || !m_delegate)
            return;
        QImage image = m_delegate->imageBrowserViewRequestsImageForItem(m_browser, items.at(index), backingScaleFactor);
        delegateLocker.unlock();
        if (image.isNull())
            return;
        // Non-const access may detach the list, so even writes to different slots are serialised.
        QMutexLocker resultsLocker(&resultsLock);
        (*images)[index] = std::move(image);
    });
}

void ImageBrowserViewQueryState::startBatch(const std::shared_ptr<ImageBrowserViewQueryState>& state,
                                            qint64 batchGeneration, const QList<ImageBrowserItemPtr>& items,
                                            double backingScaleFactor, Completion completion)
{
    QThreadPool* pool = threadPool();
    (void)QtConcurrent::run(pool,
                            [state, batchGeneration, items, backingScaleFactor, completion = std::move(completion)] {
                                QMutexLocker locker(&state->queryLock);
                                QList<QImage> images(items.size());
                                if (!state->tornDown.load())
                                    state->runBatch(batchGeneration, items, backingScaleFactor, &images);
                                // Posted while the query lock is held: teardown deletes the receiver only after it
                                // got the lock, so the receiver is alive here, and a deleted receiver drops the call.
                                if (state->tornDown.load() || !state->m_receiver)
                                    return;
                                QMetaObject::invokeMethod(
                                    state->m_receiver,
                                    [state, completion, batchGeneration, items, images = std::move(images)] {
                                        // Main thread: the browser is only cleared here, by teardown.
                                        if (ImageBrowserView* browser = state->m_browser)
                                            completion(browser, batchGeneration, items, images);
                                    },
                                    Qt::QueuedConnection);
                            });
}
