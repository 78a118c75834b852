// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

struct NotificationCenter::Entry {
    quint64 id = 0;
    QString name;
    QPointer<QObject> object;
    bool objectGiven = false;
    QPointer<QObject> context;
    bool contextGiven = false;
    Callback callback;
    bool removed = false;
};

NotificationCenter::Token::Token(Token&& other) noexcept
    : m_center(other.m_center), m_id(other.m_id)
{
    other.m_center = nullptr;
    other.m_id = 0;
}

NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& other) noexcept
{
    if (this != &other) {
        release();
        m_center = other.m_center;
        m_id = other.m_id;
        other.m_center = nullptr;
        other.m_id = 0;
    }
    return *this;
}

NotificationCenter::Token::~Token() { release(); }

void NotificationCenter::Token::release()
{
    if (m_center && m_id)
        m_center->remove(m_id);
    m_center = nullptr;
    m_id = 0;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, QObject* object, Callback callback, QObject* context)
{
    auto entry = std::make_shared<Entry>();
    entry->id = m_nextId++;
    entry->name = name;
    entry->object = object;
    entry->objectGiven = object != nullptr;
    entry->context = context;
    entry->contextGiven = context != nullptr;
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    return Token(this, entry->id);
}

void NotificationCenter::removeObserver(Token& token) { token.release(); }

void NotificationCenter::remove(quint64 id)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const auto& e) { return e->id == id; });
    if (it == m_entries.end())
        return;
    (*it)->removed = true;
    m_entries.erase(it);
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    const Notification notification { name, object, userInfo };
    // Deliver to a snapshot so observers may add or remove observers while being called.
    const auto snapshot = m_entries;
    for (const auto& entry : snapshot) {
        if (entry->removed)
            continue;
        if (!entry->name.isEmpty() && entry->name != name)
            continue;
        if (entry->objectGiven && (entry->object.isNull() || entry->object.data() != object))
            continue;
        if (entry->contextGiven && entry->context.isNull())
            continue;
        entry->callback(notification);
    }
}
