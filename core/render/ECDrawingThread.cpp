// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECDrawingThread.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>

#include <sched.h>

namespace {

// One drawing handed to a pool thread, and what it asks of the thread that waits.
struct HandOff {
    enum class Request { None, Wanted, Answered };
    std::mutex mutex;
    std::condition_variable changed;
    Request request = Request::None;
    const std::function<bool()>* task = nullptr;
    bool answer = false;
    bool finished = false;
    std::exception_ptr failure;
};

thread_local HandOff* current = nullptr;

std::mutex& poolSizeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Under poolSizeMutex. The application deletes Qt's global pool as it goes, after its post
// routines; threads of other pools may still be drawing then. From the first post routine on,
// nothing is handed to the pool: a hand-off started on a pool being deleted never runs, and
// its thread (and whoever waits for that thread's pool) would wait for good.
bool handingOffStopped = false;
const QCoreApplication* watchedApplication = nullptr;

void stopHandingOff()
{
    const std::lock_guard sizing(poolSizeMutex());
    handingOffStopped = true;
}

bool pinToThisProcessor()
{
    const int processor = sched_getcpu();
    if (processor < 0 || processor >= CPU_SETSIZE)
        return false;
    cpu_set_t here;
    CPU_ZERO(&here);
    CPU_SET(processor, &here);
    return sched_setaffinity(0, sizeof here, &here) == 0;
}

} // namespace

void ECDrawingThread::run(const std::function<void()>& draw)
{
    HandOff handOff;
    cpu_set_t given;
    CPU_ZERO(&given);
    bool pinned = false;
    bool handedOff = false;
    {
        // Everything that touches the pool happens under the lock, before the application's
        // post routines end or not at all; the hand-off gives the thread back itself.
        const std::lock_guard sizing(poolSizeMutex());
        const QCoreApplication* application = QCoreApplication::instance();
        if (application && application != watchedApplication) {
            watchedApplication = application;
            handingOffStopped = false;
            qAddPostRoutine(stopHandingOff);
        }
        QThreadPool* pool = handingOffStopped ? nullptr : QThreadPool::globalInstance();
        if (pool && !pool->contains(QThread::currentThread())) {
            // The pool thread starts on the processor this thread is about to give up, where
            // it runs at once instead of waiting for a busy one; each takes back the
            // processors it was given.
            pinned = sched_getaffinity(0, sizeof given, &given) == 0 && pinToThisProcessor();
            // A thread beyond the pool's others, so that it starts at once also when they are
            // all taken (by other drawings handed off, or by tasks that wait for this one).
            // Only drawings change the pool's size, under this lock.
            pool->setMaxThreadCount(pool->maxThreadCount() + 1);
            pool->reserveThread();
            pool->startOnReservedThread([&handOff, &draw, pinned, given, pool] {
                if (pinned)
                    sched_setaffinity(0, sizeof given, &given);
                current = &handOff;
                std::exception_ptr failure;
                try {
                    draw();
                } catch (...) {
                    failure = std::current_exception();
                }
                current = nullptr;
                {
                    const std::lock_guard sizing(poolSizeMutex());
                    pool->setMaxThreadCount(std::max(1, pool->maxThreadCount() - 1));
                }
                const std::lock_guard lock(handOff.mutex);
                handOff.failure = failure;
                handOff.finished = true;
                handOff.changed.notify_all();
            });
            handedOff = true;
        }
    }
    if (!handedOff) {
        draw();
        return;
    }
    std::unique_lock lock(handOff.mutex);
    for (;;) {
        handOff.changed.wait(lock, [&] { return handOff.finished || handOff.request == HandOff::Request::Wanted; });
        if (pinned) {
            sched_setaffinity(0, sizeof given, &given);
            pinned = false;
        }
        if (handOff.finished)
            break;
        const std::function<bool()>* task = handOff.task;
        lock.unlock();
        bool answer = false;
        try {
            answer = (*task)();
        } catch (...) {
            // A request that fails is answered no; the drawing goes on without it.
        }
        lock.lock();
        handOff.answer = answer;
        handOff.request = HandOff::Request::Answered;
        handOff.changed.notify_all();
    }
    lock.unlock();
    if (handOff.failure)
        std::rethrow_exception(handOff.failure);
}

void ECDrawingThread::runFor(QPainter* painter, const std::function<void()>& draw)
{
    // Pixels in memory: an image, or a printer's pages (whose effects are drawn into images);
    // a window only its own thread may paint, and recordings and vector outputs fill nothing.
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    const int type = device ? device->devType() : int(QInternal::UnknownDevice);
    if (type == QInternal::Image || type == QInternal::Printer)
        run(draw);
    else
        draw();
}

bool ECDrawingThread::onWaitingThread(const std::function<bool()>& task)
{
    HandOff* handOff = current;
    if (!handOff)
        return task();
    std::unique_lock lock(handOff->mutex);
    handOff->task = &task;
    handOff->request = HandOff::Request::Wanted;
    handOff->changed.notify_all();
    handOff->changed.wait(lock, [&] { return handOff->request == HandOff::Request::Answered; });
    handOff->request = HandOff::Request::None;
    handOff->task = nullptr;
    return handOff->answer;
}
