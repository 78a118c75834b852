// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECImporterRegistry.h"

#include "platform/foundation/StringTables.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Decides which importer reads a file, and builds the filters of file panels from the same
// answers. Importers arrive through registerImporter and sit in one list sorted by rank; lookups
// walk it from the front, so the first match wins. importerForPath tries the extension and then
// the first bytes of the file; readPicture builds on it, while patterns and the filters build on
// forExtension. The pointers handed out stay owned by the registry. The ECImporter members defined
// here are defaults that importers inherit, and the file check their readers share.
const QString ECImporter::errorDomain = QStringLiteral("ECImporterErrorDomain");

QString ECImporter::undoNameKey() const { return QStringLiteral("_MyDocument_Undo_AddImage"); }

// The fallback for importers that give no pixels, such as the PDF one; reason may be null.
QImage ECImporter::readPicture(const QString&, QString* reason) const
{
    if (reason)
        *reason = localized(QStringLiteral("_AddImage_NotAPicture"));
    return {};
}

Error ECImporter::checkRegularFile(const QString& path, qint64 maximumSize)
{
    const QFileInfo given(path);
    // canonicalFilePath follows symbolic links and is empty for a path that does not exist, so a
    // link is judged by what it points to, while the messages keep the name that was given.
    const QFileInfo target(given.canonicalFilePath());
    if (given.canonicalFilePath().isEmpty() || !target.isFile() || !target.isReadable())
        return Error(errorDomain, ErrorCodeUnreadableFile,
                     localized(QStringLiteral("_AddImage_CannotReadFile")).arg(given.fileName()));
    // A file of exactly maximumSize passes.
    if (target.size() > maximumSize)
        return Error(
            errorDomain, ErrorCodeFileTooLarge,
            localized(QStringLiteral("_AddImage_FileTooLarge")).arg(given.fileName()).arg(maximumSize / (1024 * 1024)));
    return {};
}

ECImporterRegistry& ECImporterRegistry::shared()
{
    // Built on first use, so a registration object constructed while the library loads finds it
    // ready, whatever order the source files are initialised in.
    static ECImporterRegistry registry;
    return registry;
}

void ECImporterRegistry::registerImporter(std::unique_ptr<ECImporter> importer)
{
    if (!importer)
        return;
    const QString identifier = importer->identifier();
    // The replaced importer is destroyed here, so pointers to it handed out earlier must not be
    // used afterwards. Its successor does not inherit the old place but goes in behind the others
    // of its rank.
    m_importers.erase(std::remove_if(m_importers.begin(), m_importers.end(),
                                     [&identifier](const std::unique_ptr<ECImporter>& known) {
                                         return known->identifier() == identifier;
                                     }),
                      m_importers.end());
    // Stable: importers of one rank keep the order they came in.
    const auto position
        = std::upper_bound(m_importers.begin(), m_importers.end(), importer->rank(),
                           [](int rank, const std::unique_ptr<ECImporter>& known) { return rank < known->rank(); });
    // The position is that of the first importer with a higher rank: among ranks 0, 0, 100 a new 0
    // goes in at index 2 and a new 100 at the end.
    m_importers.insert(position, std::move(importer));
}

QList<const ECImporter*> ECImporterRegistry::importers() const
{
    QList<const ECImporter*> list;
    for (const auto& importer : m_importers)
        list << importer.get();
    return list;
}

const ECImporter* ECImporterRegistry::importer(const QString& identifier) const
{
    for (const auto& importer : m_importers)
        if (importer->identifier() == identifier)
            return importer.get();
    return nullptr;
}

const ECImporter* ECImporterRegistry::forExtension(const QString& extension) const
{
    QString wanted = extension.toLower();
    if (wanted.startsWith(QLatin1Char('.')))
        wanted.remove(0, 1);
    // A file name without a suffix ends here, which sends importerForPath on to the contents.
    if (wanted.isEmpty())
        return nullptr;
    for (const auto& importer : m_importers)
        if (importer->extensions().contains(wanted))
            return importer.get();
    return nullptr;
}

const ECImporter* ECImporterRegistry::importerForPath(const QString& path) const
{
    // The extension decides without the file being opened, so even a path that does not exist can
    // get an importer.
    if (const ECImporter* byExtension = forExtension(QFileInfo(path).suffix()))
        return byExtension;
    // Only a regular file is looked into: a pipe would wait for a writer, a device never end.
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    if (!target.isFile())
        return nullptr;
    QFile file(target.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(ECImporter::contentSniffBytes);
    if (head.isEmpty())
        return nullptr;
    for (const auto& importer : m_importers)
        if (importer->recognizesContent(head))
            return importer.get();
    return nullptr;
}

QStringList ECImporterRegistry::patterns(const ECImporter* importer) const
{
    QStringList list;
    if (!importer)
        return list;
    for (const QString& extension : importer->extensions()) {
        const QString pattern = QStringLiteral("*.") + extension;
        // Qt's format list can hold svg as well; forExtension then answers with the SVG importer,
        // which has the lower rank, and the bitmap importer gets no *.svg pattern.
        if (forExtension(extension) == importer && !list.contains(pattern))
            list << pattern;
    }
    return list;
}

QString ECImporterRegistry::nameFilter(const ECImporter* importer) const
{
    if (!importer)
        return {};
    return QStringLiteral("%1 (%2)").arg(localized(importer->displayNameKey()),
                                         patterns(importer).join(QLatin1Char(' ')));
}

QStringList ECImporterRegistry::nameFilters(const QString& allLabel, ECImporter::Capabilities required) const
{
    QStringList all;
    QStringList filters;
    for (const auto& importer : m_importers) {
        // Every flag in required must be present; an empty required lets all importers through.
        if ((importer->capabilities() & required) != required)
            continue;
        const QStringList own = patterns(importer.get());
        if (own.isEmpty())
            continue;
        all << own;
        filters << QStringLiteral("%1 (%2)").arg(localized(importer->displayNameKey()), own.join(QLatin1Char(' ')));
    }
    if (all.isEmpty())
        return {};
    filters.prepend(QStringLiteral("%1 (%2)").arg(allLabel, all.join(QLatin1Char(' '))));
    return filters;
}

QImage ECImporterRegistry::readPicture(const QString& path, QString* reason) const
{
    const ECImporter* importer = importerForPath(path);
    if (!importer || !importer->capabilities().testFlag(ECImporter::ReadsPicture)) {
        if (reason)
            *reason = localized(QStringLiteral("_AddImage_NotAPicture"));
        return {};
    }
    return importer->readPicture(path, reason);
}
