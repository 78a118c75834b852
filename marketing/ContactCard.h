// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The user's own name and e-mail addresses, as a suggestion for forms the user fills in:
// from a vCard file when the user default "ContactCardVCardPath" names one, otherwise the
// full name of the user's account (no e-mail address: Linux keeps none per user).
class ContactCard {
public:
    static constexpr qint64 maximumVCardSize = 64 * 1024;
    static inline const QString vCardPathDefaultsKey = QStringLiteral("ContactCardVCardPath");

    struct UserRecord {
        unsigned int uid = 0;
        QString loginName;
        QString gecos;
    };

    QString givenName;
    QString familyName;
    QStringList emailAddresses;

    bool isEmpty() const { return givenName.isEmpty() && familyName.isEmpty() && emailAddresses.isEmpty(); }
    // The first non-empty address, or an empty string.
    QString firstEmailAddress() const;

    static ContactCard meCard();
    // Anything missing, unreadable, larger than the limit, binary or malformed gives an empty card.
    static ContactCard fromVCardFile(const QString& path);
    static ContactCard fromVCard(const QByteArray& data);
    // No name for the superuser, an empty full name or one that is only the login name.
    static ContactCard fromUserRecord(const UserRecord& record);
    static UserRecord currentUserRecord();
    static void setUserRecordForTesting(const std::optional<UserRecord>& record);
};
