// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

struct NotificationCenterState;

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
        Token(std::weak_ptr<struct NotificationCenterState> state, quint64 id)
            : m_state(std::move(state))
            , m_id(id)
        {
        }
        // Weak, so a token that outlives its centre releases harmlessly.
        std::weak_ptr<struct NotificationCenterState> m_state;
        quint64 m_id = 0;
    };

    NotificationCenter();
    ~NotificationCenter();

    static NotificationCenter& defaultCenter();

    // context, when given, limits the observation to its lifetime.
    [[nodiscard]] Token addObserver(const QString& name, QObject* object, Callback callback,
                                    QObject* context = nullptr);
    void removeObserver(Token& token);
    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    std::shared_ptr<NotificationCenterState> m_state;
};
