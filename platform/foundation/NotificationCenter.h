// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

struct Notification {
    QString name;
    QObject* object = nullptr;
    QVariantMap userInfo;
};

// Posts named notifications to observers. An observer registers with a name (empty = any)
// and a sender (nullptr = any) and is removed when its token is released or removeObserver
// is called; one removed while a notification is being delivered is not called.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    class Token {
    public:
        Token() = default;
        Token(Token&&) noexcept;
        Token& operator=(Token&&) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token();
        void release();
        bool isValid() const { return m_id != 0; }

    private:
        friend class NotificationCenter;
        Token(NotificationCenter* center, quint64 id) : m_center(center), m_id(id) {}
        NotificationCenter* m_center = nullptr;
        quint64 m_id = 0;
    };

    NotificationCenter();
    ~NotificationCenter();

    static NotificationCenter& defaultCenter();

    // context, when given, limits the observation to its lifetime.
    [[nodiscard]] Token addObserver(const QString& name, QObject* object, Callback callback, QObject* context = nullptr);
    void removeObserver(Token& token);
    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Entry;
    void remove(quint64 id);
    std::vector<std::shared_ptr<Entry>> m_entries;
    quint64 m_nextId = 1;
};
