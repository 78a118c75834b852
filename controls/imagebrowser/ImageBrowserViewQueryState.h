// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserItem.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QReadWriteLock>

#include <atomic>
#include <functional>
#include <memory>

class ImageBrowserView;
class ImageBrowserViewDelegateProtocol;
class QObject;
class QThreadPool;

// What an image browser shares with its running image batch. A batch holds this, never the
// browser: the browser clears it on teardown, and a worker calls the delegate only under the
// delegate lock, so once teardown() or setDelegate() has taken that lock for writing, the old
// delegate is never called again.
class ImageBrowserViewQueryState {
public:
    // Called on the main thread with the browser, never after teardown.
    using Completion = std::function<void(ImageBrowserView* browser, qint64 generation,
                                          const QList<ImageBrowserItemPtr>& items, const QList<QImage>& images)>;

    ImageBrowserViewQueryState(ImageBrowserView* browser, QObject* receiver);

    // Generation 0 is the start value and the torn-down value.
    std::atomic<qint64> generation { 0 };
    std::atomic<bool> tornDown { false };
    // Held by a worker for the whole background part of a batch.
    QMutex queryLock;

    // Changes delegate and browser (main thread); waits for calls in progress.
    void setDelegate(ImageBrowserViewDelegateProtocol* delegate);
    // Stops every batch: no delegate call after this returns, and none is started again.
    void tearDown();
    QObject* receiver() const { return m_receiver; }

    // Runs the requests of one batch on the pool; completion is then called on the main
    // thread (through the receiver) unless the browser was torn down meanwhile.
    static void startBatch(const std::shared_ptr<ImageBrowserViewQueryState>& state, qint64 generation,
                           const QList<ImageBrowserItemPtr>& items, double backingScaleFactor, Completion completion);

    // The pool image requests run on (not the global pool: teardown waits for it).
    static QThreadPool* threadPool();

private:
    void runBatch(qint64 generation, const QList<ImageBrowserItemPtr>& items, double backingScaleFactor,
                  QList<QImage>* images);

    QReadWriteLock m_delegateLock;
    ImageBrowserViewDelegateProtocol* m_delegate = nullptr;
    ImageBrowserView* m_browser = nullptr;
    QObject* m_receiver = nullptr;
};
