// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECBackgroundQuestion.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThreadPool>

// Runs a slow yes-or-no function on the thread pool and keeps its result for later callers. ask()
// queues a callback and starts at most one run per generation; start() stores the answer and hands
// the waiting callbacks to the interface thread. One mutex guards the answer, the asking flag, the
// generation and the waiting list, and it is released before a run or a callback is handed over.
ECBackgroundQuestion::ECBackgroundQuestion(std::function<bool()> answer)
    : m_answer(std::move(answer))
{
}

std::optional<bool> ECBackgroundQuestion::knownAnswer() const
{
    QMutexLocker locker(&m_mutex);
    return m_known;
}

std::optional<bool> ECBackgroundQuestion::ask(QObject* context, std::function<void(bool)> done,
                                              bool afterEventLoopStarts)
{
    QMutexLocker locker(&m_mutex);
    if (m_known)
        return m_known;
    if (done)
        m_waiting.append({ QPointer<QObject>(context), std::move(done) });
    if (m_asking)
        return std::nullopt;
    m_asking = true;
    // Copied under the lock: if forget() raises m_generation from 0 to 1 before the answer
    // arrives, the run that carries 0 drops its result.
    const quint64 generation = m_generation;
    locker.unlock();
    QCoreApplication* application = QCoreApplication::instance();
    if (afterEventLoopStarts && application)
        QMetaObject::invokeMethod(
            application, [this, generation] { start(generation); }, Qt::QueuedConnection);
    else
        start(generation);
    return std::nullopt;
}

void ECBackgroundQuestion::forget()
{
    QMutexLocker locker(&m_mutex);
    ++m_generation;
    m_known.reset();
    m_asking = false;
    m_waiting.clear();
}

void ECBackgroundQuestion::start(quint64 generation)
{
    QThreadPool::globalInstance()->start([this, generation] {
        // Runs without the lock, so other threads can ask or forget meanwhile; an empty function
        // counts as false.
        const bool answer = m_answer && m_answer();
        QMutexLocker locker(&m_mutex);
        if (generation != m_generation)
            return;
        m_known = answer;
        m_asking = false;
        const auto waiting = std::exchange(m_waiting, {});
        locker.unlock();
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || waiting.isEmpty())
            return;
        QMetaObject::invokeMethod(
            application,
            [waiting, answer] {
                for (const auto& [context, done] : waiting) {
                    // A context passed as null looks the same as a destroyed one, so its callback
                    // is skipped too.
                    if (context)
                        done(answer);
                }
            },
            Qt::QueuedConnection);
    });
}
