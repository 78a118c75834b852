// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/NotificationCenter.h"

#include <QMutex>

#include <algorithm>
#include <atomic>

// Keeps a list of observers and calls the matching ones when a notification is posted. addObserver
// appends an entry to the shared state and hands back a token that knows the entry's id;
// releasing, overwriting or destroying that token takes the entry out again. post copies the list
// under the lock, then filters by name, sender and context and calls the callbacks with the lock
// released. The removed flag is what links the two paths: it reaches entries that a running post
// still holds in its copy.
struct NotificationCenterEntry {
    quint64 id = 0;
    QString name;
    QPointer<QObject> object;
    // A QPointer turns null when its object dies, so this flag tells "any sender" apart from "a
    // sender that no longer exists".
    bool objectGiven = false;
    QPointer<QObject> context;
    bool contextGiven = false;
    NotificationCenter::Callback callback;
    std::atomic_bool removed { false };
};

// Objects made on worker threads (thumbnails, exports) post too, so the list of observers
// is guarded; delivery happens on the posting thread, outside the lock.
struct NotificationCenterState {
    QMutex mutex;
    std::vector<std::shared_ptr<NotificationCenterEntry>> entries;
    // Ids start at 1 because 0 marks a token that holds nothing.
    quint64 nextId = 1;

    void remove(quint64 id)
    {
        QMutexLocker lock(&mutex);
        auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
        if (it == entries.end())
            return;
        (*it)->removed = true;
        // The flag is set before the erase because a snapshot in post may keep the entry alive
        // after it leaves the list.
        entries.erase(it);
    }
};

NotificationCenter::Token::Token(Token&& other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(other.m_id)
{
    other.m_state.reset();
    other.m_id = 0;
}

NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& other) noexcept
{
    if (this != &other) {
        // The registration held so far ends here; overwriting the fields first would leave its
        // entry in the list with no token to remove it.
        release();
        m_state = std::move(other.m_state);
        m_id = other.m_id;
        other.m_state.reset();
        other.m_id = 0;
    }
    return *this;
}

NotificationCenter::Token::~Token() { release(); }

// Clearing both fields makes a second call do nothing, so an explicit release followed by the
// destructor is fine.
void NotificationCenter::Token::release()
{
    if (auto state = m_state.lock(); state && m_id)
        state->remove(m_id);
    m_state.reset();
    m_id = 0;
}

NotificationCenter::NotificationCenter()
    : m_state(std::make_shared<NotificationCenterState>())
{
}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, QObject* object, Callback callback,
                                                          QObject* context)
{
    auto entry = std::make_shared<NotificationCenterEntry>();
    entry->name = name;
    entry->object = object;
    entry->objectGiven = object != nullptr;
    entry->context = context;
    entry->contextGiven = context != nullptr;
    entry->callback = std::move(callback);
    QMutexLocker lock(&m_state->mutex);
    entry->id = m_state->nextId++;
    m_state->entries.push_back(entry);
    // The caller must keep this token, since dropping it unregisters the observer at once.
    return Token(m_state, entry->id);
}

void NotificationCenter::removeObserver(Token& token) { token.release(); }

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    const Notification notification { name, object, userInfo };
    // Deliver to a snapshot so observers may add or remove observers while being called.
    // The state is held for the delivery in case an observer destroys the centre.
    const auto state = m_state;
    std::vector<std::shared_ptr<NotificationCenterEntry>> snapshot;
    {
        QMutexLocker lock(&state->mutex);
        snapshot = state->entries;
    }
    for (const auto& entry : snapshot) {
        // Checked right before the call, so an observer removed by an earlier callback in this
        // same loop is skipped.
        if (entry->removed)
            continue;
        if (!entry->name.isEmpty() && entry->name != name)
            continue;
        // An entry whose sender has died matches nothing, not even a post with a null sender.
        if (entry->objectGiven && (entry->object.isNull() || entry->object.data() != object))
            continue;
        if (entry->contextGiven && entry->context.isNull())
            continue;
        entry->callback(notification);
    }
}
