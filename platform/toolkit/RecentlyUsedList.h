// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// The desktop's shared list of recently used files ("recently-used.xbel" in the XDG data
// folder), which file managers and file dialogs show. Other applications' entries are kept
// as they stand; a file that cannot be parsed is left alone rather than rewritten.
class RecentlyUsedList {
public:
    static QString filePath();
    // Adds the file, or refreshes its entry, as used now by this application.
    static bool addFile(const QUrl& url, const QString& mimeType, const QString& applicationName, const QString& exec);
};
