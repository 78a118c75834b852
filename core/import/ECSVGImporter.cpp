// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGImporter.h"

#include "core/archive/ECDocumentLimits.h"

#include "core/import/ECSVGParser.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECLogging.h"
#include "platform/foundation/StringTables.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

const QString ECSVGImporter::errorDomain = QStringLiteral("ECSVGImporterErrorDomain");

ECSVGImporter::ECSVGImporter(const QByteArray& data, ECObjectsContainer* objectsContainerToImportInto, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_container(objectsContainerToImportInto)
{
}

ECSVGImporter::ECSVGImporter(const QUrl& fileURL, ECObjectsContainer* objectsContainerToImportInto, QObject* parent)
    : QObject(parent)
    , m_fileURL(fileURL)
    , m_fromFile(true)
    , m_container(objectsContainerToImportInto)
{
}

ECSVGImporter::~ECSVGImporter()
{
    teardown();
}

void ECSVGImporter::teardown()
{
    m_data.clear();
    m_imported.clear();
    m_container = nullptr;
}

QList<ECBaseObject*> ECSVGImporter::importedObjects() const
{
    QList<ECBaseObject*> objects;
    for (const auto& object : m_imported)
        if (object)
            objects.append(object);
    return objects;
}

Error ECSVGImporter::failure(int code, const QString& reason) const
{
    const QString message = localized(QStringLiteral("_SVGImport_Failed")).arg(reason);
    qCWarning(ecImport).noquote() << message;
    return Error(errorDomain, code, message);
}

Error ECSVGImporter::import()
{
    m_imported.clear();
    m_warnings.clear();
    if (!m_container)
        return failure(ErrorCodeNoObjectsContainer, localized(QStringLiteral("_SVGImport_NoArtboard")));
    QString folder;
    QByteArray data = m_data;
    if (m_fromFile) {
        if (!m_fileURL.isLocalFile())
            return failure(ErrorCodeUnreadableFile, localized(QStringLiteral("_SVGImport_NotAFile")).arg(m_fileURL.toString()));
        const QString path = m_fileURL.toLocalFile();
        // Measured before reading: a device or a pipe reports no size and reads without end.
        const QFileInfo target(QFileInfo(path).canonicalFilePath());
        if (QFileInfo::exists(path) && !target.isFile())
            return failure(ErrorCodeUnreadableFile, localized(QStringLiteral("_SVGImport_NotRegularFile")).arg(path));
        QFile file(target.isFile() ? target.filePath() : path);
        if (file.size() > ECSVGParser::maximumInputBytes)
            return failure(ErrorCodeUnreadableFile, localized(QStringLiteral("_SVGImport_FileTooLarge")).arg(ECSVGParser::maximumInputBytes / (1024 * 1024)));
        if (!file.open(QIODevice::ReadOnly))
            return failure(ErrorCodeUnreadableFile, localized(QStringLiteral("_SVGImport_Unreadable")).arg(path, file.errorString()));
        // As much as the file holds: a buffer of the largest size allowed would stay
        // reserved through the whole import.
        data = file.read(std::min<qint64>(file.size(), ECSVGParser::maximumInputBytes) + 1);
        folder = QFileInfo(path).absolutePath();
    }
    ECSVGParser parser(folder);
    auto document = parser.parse(data);
    data = QByteArray();
    m_data = QByteArray();
    m_warnings = parser.warnings();
    for (const QString& warning : m_warnings)
        qCInfo(ecImport).noquote() << warning;
    if (!document)
        return failure(ErrorCodeInvalidDrawing, parser.errorReason());
    const QList<ECBaseObject*> objects = createObjects(*document);
    // A result the document could not save (nested too deeply, a path too large) is refused
    // now rather than at the next save.
    for (ECBaseObject* object : objects) {
        QString reason;
        if (!ECDocumentLimits::checkWritable(object, &reason)) {
            // Taken out as an edit, so an undo stack that recorded the adding stays whole.
            m_container->deleteObjects(objects);
            return failure(ErrorCodeInvalidDrawing, localized(QStringLiteral("_SVGImport_TooLargeToSave")).arg(reason));
        }
    }
    for (ECBaseObject* object : objects)
        m_imported.append(object);
    return {};
}
