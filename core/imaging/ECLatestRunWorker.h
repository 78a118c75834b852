// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

// Runs one piece of work at a time on a thread of its own for an owner on the main thread.
// Starting a run cancels the one before it, and only the latest run's posts reach the owner:
// an overtaken run may still finish, but what it posts is dropped. The owner waits for the
// worker before it is destroyed, and Qt drops queued calls of a destroyed owner.
class ECLatestRunWorker {
public:
    ECLatestRunWorker() { m_pool.setMaxThreadCount(1); }

    // Cancels the running work and drops whatever it posts from now on.
    void cancel()
    {
        if (m_cancel)
            m_cancel->store(true);
        ++m_generation;
    }
    void waitForDone() { m_pool.waitForDone(); }

    // Cancels the previous run and queues work(cancelled, post) on the worker thread.
    // post(call) calls call(owner) later on the owner's thread, unless a newer run started.
    template <class Owner, class Work> void start(Owner* owner, Work work)
    {
        cancel();
        auto cancelled = std::make_shared<std::atomic_bool>(false);
        m_cancel = cancelled;
        const quint64 generation = m_generation;
        const ECLatestRunWorker* self = this;
        auto post = [owner, self, generation](auto call) {
            QMetaObject::invokeMethod(
                owner,
                [owner, self, generation, call] {
                    if (self->m_generation == generation)
                        call(owner);
                },
                Qt::QueuedConnection);
        };
        m_pool.start([work, cancelled, post] { work(*cancelled, post); });
    }

private:
    QThreadPool m_pool;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
