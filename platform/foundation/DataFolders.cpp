// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DataFolders.h"

#include "platform/foundation/FoundationLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Works out where the settings and data folders lie and moves the contents of earlier folders
// there. Each path is a base from home() plus the shared folder name. The migration settles the
// settings file first, then merges the data folders one after another, never replacing an entry
// that is already in the new place. The parts report success separately and one flag gathers them,
// so a failure in one does not stop the rest.
QString home(QStandardPaths::StandardLocation location, const QString& fallback)
{
    QString base = QStandardPaths::writableLocation(location);
    // Qt answers an empty string when it cannot determine the location; without the fallback the
    // paths would start at the file system root.
    if (base.isEmpty())
        base = QDir::homePath() + fallback;
    return base;
}

// Moves every entry of from into to, folders into folders of the same name; an entry that
// exists in both stays in from. The emptied folder goes.
bool moveContents(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    // Nothing to move counts as success. A linked folder is left alone, so the place it points to
    // is not emptied.
    if (!source.isDir() || source.isSymLink())
        return true;
    // With no target yet, one rename moves the whole tree; the parent must exist first. If the
    // rename fails, the target is still missing and the next check answers false.
    if (!QFileInfo::exists(to)) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (QDir().rename(from, to))
            return true;
    }
    if (!QFileInfo(to).isDir())
        return false;
    // The move stands left of && below, so it still runs after an earlier entry has failed.
    bool all = true;
    const QDir dir(from);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // With a.txt and b.txt in from and b.txt in to, a.txt moves, b.txt stays and the result is
        // false. The link test matters because exists() is false for a dangling link.
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink() && QFileInfo(target).isDir())
            all = moveContents(entry.absoluteFilePath(), target) && all;
        else if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            all = QFile::rename(entry.absoluteFilePath(), target) && all;
        else
            all = false;
    }
    // rmdir removes only an empty folder, so entries left behind keep theirs.
    QDir().rmdir(from);
    return all;
}

bool moveFile(const QString& from, const QString& to)
{
    // A missing source is success, since there is nothing to move; a source whose target exists is
    // a failure and stays.
    if (!QFileInfo::exists(from) || QFileInfo::exists(to))
        return !QFileInfo::exists(from);
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::rename(from, to);
}
}

QString DataFolders::configDirectory()
{
    return home(QStandardPaths::GenericConfigLocation, QStringLiteral("/.config")) + QLatin1Char('/')
        + QLatin1String(Name);
}

QString DataFolders::dataDirectory()
{
    return home(QStandardPaths::GenericDataLocation, QStringLiteral("/.local/share")) + QLatin1Char('/')
        + QLatin1String(Name);
}

bool DataFolders::migrateEarlierFolders()
{
    const QString config = home(QStandardPaths::GenericConfigLocation, QStringLiteral("/.config"));
    const QString data = home(QStandardPaths::GenericDataLocation, QStringLiteral("/.local/share"));
    bool all = true;
    // Settings: Emblara/Emblara.conf, the only file the settings store writes there.
    const QString oldConfig = config + QStringLiteral("/Emblara");
    if (QFileInfo(oldConfig).isDir() && oldConfig != configDirectory()) {
        all = moveFile(oldConfig + QStringLiteral("/Emblara.conf"), configDirectory() + QStringLiteral("/emblara.conf"))
            && all;
        QDir().rmdir(oldConfig);
    }
    // Libraries (presets, templates, brushes) in "Emblara 4"; autosaved documents in
    // Emblara/Emblara, the folder the toolkit's organisation and application names made.
    all = moveContents(data + QStringLiteral("/Emblara 4"), dataDirectory()) && all;
    const QString oldData = data + QStringLiteral("/Emblara");
    if (oldData != dataDirectory()) {
        // The inner folder goes first: moving the outer one first would carry it along as a
        // subfolder of the new data folder.
        all = moveContents(oldData + QStringLiteral("/Emblara"), dataDirectory()) && all;
        all = moveContents(oldData, dataDirectory()) && all;
    }
    if (!all)
        qCWarning(lcFoundation) << "Some entries of earlier data folders stayed where they were";
    return all;
}
