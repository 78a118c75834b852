// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// User-visible texts by key from string tables: files "<root>/<table>.strings" holding
// lines like  "key" = "text";  with /* */ and // comments and \" \\ \n \t \uXXXX escapes.
// The built-in root is the resource folder ":/strings"; roots added later are searched
// first. A key missing from every table answers an empty string and is logged once.
QString localized(const QString& key, const QString& table = QStringLiteral("Localizable"));

class StringTables {
public:
    static QString lookup(const QString& key, const QString& table = QStringLiteral("Localizable"));
    static bool contains(const QString& key, const QString& table = QStringLiteral("Localizable"));

    // A folder (or resource prefix) searched before the ones already known; clears the cache.
    static void addSearchRoot(const QString& folder);
    static void removeSearchRoot(const QString& folder);

    // Parses the text of one table. Malformed text is logged with its line and ends the
    // parse; entries read before it are kept.
    static QHash<QString, QString> parse(const QString& text, const QString& sourceName = {});
    static QHash<QString, QString> parse(const QByteArray& data, const QString& sourceName = {});
};
