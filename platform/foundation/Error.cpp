// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/Error.h"

// Stores the parts of an error as given and builds its text: the reason if there is one, else for
// example "net error 5".
Error::Error(const QString& domain, int code, const QString& localizedFailureReason, const QVariantMap& userInfo)
    : m_domain(domain)
    , m_code(code)
    , m_localizedFailureReason(localizedFailureReason)
    , m_userInfo(userInfo)
{
}

QString Error::localizedDescription() const
{
    if (!m_localizedFailureReason.isEmpty())
        return m_localizedFailureReason;
    return QStringLiteral("%1 error %2").arg(m_domain).arg(m_code);
}
