// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// A failure as a value: the domain it comes from, a code within that domain, the reason
// shown to the user, and further details by key. A default-constructed Error means none.
class Error {
public:
    Error() = default;
    Error(const QString& domain, int code, const QString& localizedFailureReason = {},
          const QVariantMap& userInfo = {});

    QString domain() const { return m_domain; }
    int code() const { return m_code; }
    QString localizedFailureReason() const { return m_localizedFailureReason; }
    QVariantMap userInfo() const { return m_userInfo; }

    // The failure reason, else the domain and code.
    QString localizedDescription() const;

    bool isNull() const { return m_domain.isEmpty() && m_code == 0 && m_localizedFailureReason.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    friend bool operator==(const Error& a, const Error& b)
    {
        return a.m_domain == b.m_domain && a.m_code == b.m_code
            && a.m_localizedFailureReason == b.m_localizedFailureReason && a.m_userInfo == b.m_userInfo;
    }
    friend bool operator!=(const Error& a, const Error& b) { return !(a == b); }

private:
    QString m_domain;
    int m_code = 0;
    QString m_localizedFailureReason;
    QVariantMap m_userInfo;
};

Q_DECLARE_METATYPE(Error)
