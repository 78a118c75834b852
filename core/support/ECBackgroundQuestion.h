// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

// A yes-or-no question that is slow to answer (finding out loads a module): asked once, on the
// global thread pool, which the application waits for when it ends. Those who ask are told on
// the interface thread, unless their context is gone by then.
class ECBackgroundQuestion {
public:
    explicit ECBackgroundQuestion(std::function<bool()> answer);

    std::optional<bool> knownAnswer() const;
    // The answer when it is known (and `done` is not kept); else `done` gets it on the
    // interface thread once it is, and the question starts if it is not under way.
    // `afterEventLoopStarts` lets it wait until the event loop turns (after the first window).
    std::optional<bool> ask(QObject* context, std::function<void(bool)> done, bool afterEventLoopStarts = false);
    // Forgets the answer and who waits for it; a question under way no longer counts.
    void forget();

private:
    void start(quint64 generation);

    const std::function<bool()> m_answer;
    mutable QMutex m_mutex;
    std::optional<bool> m_known;
    bool m_asking = false;
    quint64 m_generation = 0;
    QList<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_waiting;
};
