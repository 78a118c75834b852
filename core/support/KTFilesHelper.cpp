// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTFilesHelper.h"

#include "core/support/ECLogging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>

namespace {
// Keeps one process-wide, ordered list of resource roots and turns resource names into file paths
// by searching it. The mutex guards the list; a lookup works on a copy taken through
// searchBundles, so the lock is not held while the disk is searched. Apart from that, it turns the
// raw bytes of a command-line argument into a path, without touching the list.
QMutex g_mutex;
// Order is priority: within each search pass an earlier root wins over a later one.
QStringList g_roots;

QString cleanRoot(QString root)
{
    // Trailing slashes go, so that "/a/b/" and "/a/b" count as the same root. "/" and ":/" stay
    // whole, because there the slash is the root itself.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')) && root != QLatin1String(":/"))
        root.chop(1);
    return root;
}
}

void KTFilesHelper::addBundleToSearchBundles(const QString& root)
{
    if (root.isEmpty())
        return;
    const QString cleaned = cleanRoot(root);
    QMutexLocker lock(&g_mutex);
    if (!g_roots.contains(cleaned))
        g_roots.append(cleaned);
}

QStringList KTFilesHelper::searchBundles()
{
    QMutexLocker lock(&g_mutex);
    return g_roots;
}

void KTFilesHelper::removeAllSearchBundles()
{
    QMutexLocker lock(&g_mutex);
    g_roots.clear();
}

QString KTFilesHelper::pathForResource(const QString& name, const QString& extension)
{
    return pathForResource(name, extension, QString());
}

QString KTFilesHelper::pathForResource(const QString& name, const QString& extension, const QString& subdirectory)
{
    // Two dots are refused anywhere, even inside "a..b". An empty name also gives an empty path,
    // but without a log line.
    if (name.isEmpty() || name.contains(QLatin1String("..")) || subdirectory.contains(QLatin1String(".."))) {
        if (!name.isEmpty())
            qCWarning(ecCore, "Refusing resource name %s", qPrintable(name));
        return {};
    }
    QString fileName = name;
    // "logo" with "png" becomes "logo.png", while "Logo.PNG" already has its extension and stays
    // as it is.
    if (!extension.isEmpty() && !fileName.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        fileName += QLatin1Char('.') + extension;

    const QStringList roots = searchBundles();
    auto join = [](const QString& root, const QString& rest) {
        return root.endsWith(QLatin1Char('/')) ? root + rest : root + QLatin1Char('/') + rest;
    };
    // Every root is tried directly before any is searched recursively, so a direct hit in a later
    // root beats a nested one in an earlier root.
    for (const QString& root : roots) {
        const QString base = subdirectory.isEmpty() ? root : join(root, subdirectory);
        const QString direct = join(base, fileName);
        if (QFileInfo(direct).isFile())
            return direct;
    }
    // Bundles keep their files in sub-folders; a plain name finds them there too.
    if (fileName.contains(QLatin1Char('/')))
        return {};
    for (const QString& root : roots) {
        const QString base = subdirectory.isEmpty() ? root : join(root, subdirectory);
        QStringList found;
        QDirIterator it(base, QStringList { fileName }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        if (!found.isEmpty()) {
            found.sort(); // deterministic when a name exists twice
            return found.front();
        }
    }
    return {};
}

QString KTFilesHelper::pathForArgument(const char* argument, const QString& linkFolder)
{
    // A null argument is treated as empty bytes and comes back as an empty string.
    const QByteArray bytes(argument ? argument : "");
    const QString decoded = QFile::decodeName(bytes);
    // If encoding the decoded name gives the same bytes again, nothing was lost and the QString
    // names the file exactly.
    if (QFile::encodeName(decoded) == bytes)
        return decoded;
    // Kept open for the life of the process: the path names the descriptor.
    const int descriptor = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return decoded;
    const QString reached = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    if (linkFolder.isEmpty())
        return reached;
    const QString link = QDir(linkFolder).filePath(QFileInfo(decoded).fileName());
    // When the link cannot be made, for instance because that name is already taken in the folder,
    // the descriptor path still reaches the file.
    return QFile::link(reached, link) ? link : reached;
}
