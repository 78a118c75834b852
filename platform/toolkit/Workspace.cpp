// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/Workspace.h"

#include "platform/toolkit/ToolkitLogging.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

// Reveals files in the desktop's file manager through an asynchronous D-Bus call, with opening
// their folders as the fallback. activateFileViewerSelectingURLs turns the valid URLs into strings
// and sends them; without a bus connection, or once the reply is an error, openParentFolders opens
// what distinctParentFolders finds. No state is kept between requests.
void openParentFolders(const QList<QUrl>& urls)
{
    for (const QUrl& folder : Workspace::distinctParentFolders(urls))
        QDesktopServices::openUrl(folder);
}

} // namespace

QList<QUrl> Workspace::distinctParentFolders(const QList<QUrl>& urls)
{
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // /a/x.png and /a/y.png both give /a, which is added once; URLs that are not local have no
        // folder to open here.
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

void Workspace::activateFileViewerSelectingURLs(const QList<QUrl>& urls, const QDBusConnection& bus)
{
    QStringList uris;
    for (const QUrl& url : urls) {
        if (url.isValid())
            uris.append(url.toString(QUrl::FullyEncoded));
    }
    if (uris.isEmpty())
        return;
    if (!bus.isConnected()) {
        qCInfo(lcToolkit) << "No session bus: opening the folders of" << uris.size() << "files";
        openParentFolders(urls);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // The watcher outlives this call: the application owns it until its callback deletes it. The
    // callback holds its own copy of urls, as the caller's list may be gone by then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, urls] {
        watcher->deleteLater();
        if (watcher->isError()) {
            qCInfo(lcToolkit).noquote() << "The file manager did not answer (" + watcher->error().message()
                    + "): opening the folders instead";
            openParentFolders(urls);
            return;
        }
        qCInfo(lcToolkit) << "Revealed" << urls.size() << "files in the file manager";
    });
}
