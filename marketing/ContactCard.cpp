// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/ContactCard.h"

#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <pwd.h>
#include <unistd.h>

namespace {

// Builds a name and e-mail suggestion from one of two sources: a vCard file when the defaults name
// one, otherwise the account's passwd entry. File data has to pass size, zero-byte and UTF-8
// checks before it is parsed line by line, and a failed check or malformed line gives an empty
// card, not a partly filled one. Full names from either source are split by the same rule. The
// record held here, while set, replaces the passwd lookup for the whole process.
std::optional<ContactCard::UserRecord>& testUserRecord()
{
    static std::optional<ContactCard::UserRecord> record;
    return record;
}

// Splits at separators not escaped with a backslash, and undoes the escapes.
QStringList splitVCardValue(const QString& value, QChar separator)
{
    // Gives at least one part, even for an empty value. Split at ";", "Roe\;Poe;Ann" gives
    // "Roe;Poe" and "Ann". An escaped n becomes a space, and a lone backslash at the end is kept.
    QStringList parts;
    QString current;
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar c = value.at(index);
        if (c == QLatin1Char('\\') && index + 1 < value.size()) {
            const QChar next = value.at(++index);
            current += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char(' ')) : next;
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

// The null character serves as "no separator": fromVCard refuses data with zero bytes, so only the
// escapes are undone.
QString unescape(const QString& value) { return splitVCardValue(value, QChar()).join(QString()); }

void splitFullName(const QString& fullName, ContactCard* card)
{
    const QString name = fullName.simplified();
    // The last space divides the name: "Mary Ann Lee" gives "Mary Ann" and "Lee". A single word
    // becomes the given name alone.
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0) {
        card->givenName = name;
        return;
    }
    card->givenName = name.left(space);
    card->familyName = name.mid(space + 1);
}

} // namespace

QString ContactCard::firstEmailAddress() const
{
    for (const QString& address : emailAddresses) {
        if (!address.trimmed().isEmpty())
            return address.trimmed();
    }
    return {};
}

ContactCard ContactCard::meCard()
{
    const QString path = UserDefaults::standard()->stringValue(vCardPathDefaultsKey);
    // A path that is set decides the source: if its file yields nothing, the card stays empty and
    // the account is not asked.
    if (!path.isEmpty())
        return fromVCardFile(path);
    return fromUserRecord(currentUserRecord());
}

ContactCard ContactCard::fromVCardFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumVCardSize)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte more than the limit shows when the file has grown since the size check.
    const QByteArray data = file.read(maximumVCardSize + 1);
    if (data.size() > maximumVCardSize)
        return {};
    return fromVCard(data);
}

ContactCard ContactCard::fromVCard(const QByteArray& data)
{
    if (data.size() > maximumVCardSize || data.contains('\0'))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    // Line folding: a line break followed by a space or tab continues the line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // CRLF pairs must be gone by now. Replacing lone CRs first would make two breaks of each pair,
    // and a folded line would stay split after the next two steps.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1String("\n "), QString());
    text.replace(QLatin1String("\n\t"), QString());
    const QStringList lines = text.split(QLatin1Char('\n'));
    ContactCard card;
    QString fullName;
    bool begun = false;
    bool ended = false;
    bool sawName = false;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            return {};
        QString name = line.left(colon).section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
        // A group prefix ("item1.EMAIL") names no other property.
        if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
            name = name.mid(dot + 1);
        const QString value = line.mid(colon + 1);
        if (!begun) {
            if (name != QLatin1String("BEGIN")
                || value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) != 0)
                return {};
            begun = true;
            continue;
        }
        if (name == QLatin1String("END")) {
            ended = true;
            break;
        }
        if (name == QLatin1String("N") && !sawName) {
            const QStringList parts = splitVCardValue(value, QLatin1Char(';'));
            card.familyName = parts.value(0).trimmed();
            card.givenName = parts.value(1).trimmed();
            // An N with both names blank does not count, so a later N or the FN can still supply
            // them.
            sawName = !card.familyName.isEmpty() || !card.givenName.isEmpty();
        } else if (name == QLatin1String("FN") && fullName.isEmpty()) {
            fullName = unescape(value).trimmed();
        } else if (name == QLatin1String("EMAIL")) {
            card.emailAddresses.append(unescape(value).trimmed());
        }
    }
    if (!ended)
        return {};
    if (!sawName && !fullName.isEmpty())
        splitFullName(fullName, &card);
    return card;
}

ContactCard ContactCard::fromUserRecord(const UserRecord& record)
{
    ContactCard card;
    if (record.uid == 0)
        return card;
    // With the login "jane", "& Roe,Room 5" becomes "Jane Roe": the text after the first comma is
    // dropped and "&" stands for the capitalised login name.
    QString fullName = record.gecos.section(QLatin1Char(','), 0, 0).trimmed();
    if (fullName.contains(QLatin1Char('&'))) {
        QString login = record.loginName;
        if (!login.isEmpty())
            login[0] = login.at(0).toUpper();
        fullName.replace(QLatin1Char('&'), login);
    }
    // System accounts carry no personal name.
    if (fullName.isEmpty() || fullName == record.loginName)
        return card;
    splitFullName(fullName, &card);
    return card;
}

ContactCard::UserRecord ContactCard::currentUserRecord()
{
    if (testUserRecord())
        return *testUserRecord();
    UserRecord record;
    record.uid = getuid();
    // A uid without an entry leaves both strings empty, which leads to an empty card. The entry
    // lies in storage that a later lookup may overwrite, hence the copies.
    if (const passwd* entry = getpwuid(record.uid)) {
        record.loginName = QString::fromLocal8Bit(entry->pw_name);
        record.gecos = QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : "");
    }
    return record;
}

void ContactCard::setUserRecordForTesting(const std::optional<UserRecord>& record) { testUserRecord() = record; }
