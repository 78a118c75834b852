// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

// The desktop's file manager and URL handlers.
class Workspace {
public:
    // Shows the files selected in the file manager: asks org.freedesktop.FileManager1 on the
    // bus to ShowItems; without a bus, or when no file manager answers, opens each distinct
    // parent folder instead. Returns at once; the answer is awaited in the event loop.
    static void activateFileViewerSelectingURLs(const QList<QUrl>& urls,
                                                const QDBusConnection& bus = QDBusConnection::sessionBus());

    // The parent folders of the URLs, each once, in the order first met.
    static QList<QUrl> distinctParentFolders(const QList<QUrl>& urls);
};
