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

// Turns SVG data into objects in a container and sums up for the user what was left out. import()
// takes the bytes it was given or reads them from a local file, has ECSVGParser make a document of
// them, lets createObjects build the objects, and then checks that the result can be saved. The
// parser's notes are kept as warnings, and leftOut() condenses them by matching their wording.
// importedObjects() has to be called before teardown(), which forgets the objects but keeps the
// warnings and the summary.
const QString ECSVGImporter::errorDomain = QStringLiteral("ECSVGImporterErrorDomain");

ECSVGImporter::ECSVGImporter(const QByteArray& data, ECObjectsContainer* objectsContainerToImportInto, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_container(objectsContainerToImportInto)
{
}

ECSVGImporter::ECSVGImporter(const QByteArray& data, const QString& folder,
                             ECObjectsContainer* objectsContainerToImportInto, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_folder(folder)
    , m_container(objectsContainerToImportInto)
{
}

// Nothing is read yet: an unsuitable or unreadable file shows up as an error from import().
ECSVGImporter::ECSVGImporter(const QUrl& fileURL, ECObjectsContainer* objectsContainerToImportInto, QObject* parent)
    : QObject(parent)
    , m_fileURL(fileURL)
    , m_fromFile(true)
    , m_container(objectsContainerToImportInto)
{
}

ECSVGImporter::~ECSVGImporter() { teardown(); }

// Deletes no objects, since m_imported holds only weak pointers to them. With the container gone,
// a later import() fails with ErrorCodeNoObjectsContainer.
void ECSVGImporter::teardown()
{
    m_data.clear();
    m_imported.clear();
    m_container = nullptr;
}

QList<ECBaseObject*> ECSVGImporter::importedObjects() const
{
    QList<ECBaseObject*> objects;
    // A QPointer turns null when its object is deleted, so objects removed since the import are
    // skipped.
    for (const auto& object : m_imported)
        if (object)
            objects.append(object);
    return objects;
}

// Wraps the reason in the common failure text and logs it, so callers in import() just return the
// result.
Error ECSVGImporter::failure(int code, const QString& reason) const
{
    const QString message = localized(QStringLiteral("_SVGImport_Failed")).arg(reason);
    qCWarning(ecImport).noquote() << message;
    return Error(errorDomain, code, message);
}

// Sorts the notes into four causes by how their text ends, then writes one sentence with a count
// for each cause that occurred. The endings must match the parser's wording to the letter: an
// image note with an ending not listed here is counted as unreadable.
QString ECSVGImporter::imagesLeftOutMessage(const QStringList& warnings)
{
    // Counted from the parser's notes, one for each image reference it refused.
    int outside = 0;
    int remote = 0;
    int unreadable = 0;
    int large = 0;
    QStringList largeNames;
    for (const QString& warning : warnings) {
        if (!warning.startsWith(QLatin1String("The image \"")))
            continue;
        if (warning.endsWith(QLatin1String("megapixels and was left out."))) {
            ++large;
            // The name is what stands between the first two quotation marks of the note.
            largeNames << warning.section(QLatin1Char('"'), 1, 1);
        } else if (warning.endsWith(QLatin1String("was not fetched.")))
            ++remote;
        else if (warning.endsWith(QLatin1String("has no folder."))
                 || warning.endsWith(QLatin1String("missing and was left out.")))
            ++outside;
        else
            ++unreadable;
    }
    const int total = outside + remote + unreadable + large;
    if (total == 0)
        return {};
    // Plain English counts: the string tables have no plural forms.
    auto count = [total](int part, const QString& it, const QString& one, const QString& many) {
        // The wording depends on the total as well as the part. One image in all gives "it could
        // not be read"; with 1 unreadable and 2 remote, the total is 3 and the parts read "2 are
        // on other computers" and "1 could not be read".
        return total == 1 ? it : part == 1 ? one : many.arg(part);
    };
    QStringList why;
    if (outside > 0)
        why << count(outside,
                     tr("it is not a file inside the drawing’s own folder, the only place pictures are read from"),
                     tr("1 is not a file inside the drawing’s own folder, the only place pictures are read from"),
                     tr("%1 are not files inside the drawing’s own folder, the only place pictures are read from"));
    if (remote > 0)
        why << count(remote, tr("it is on another computer, and nothing is fetched from the network"),
                     tr("1 is on another computer, and nothing is fetched from the network"),
                     tr("%1 are on other computers, and nothing is fetched from the network"));
    if (unreadable > 0)
        why << count(unreadable, tr("it could not be read"), tr("1 could not be read"), tr("%1 could not be read"));
    if (large > 0) {
        // At most ten names are listed: with 12 large images, ten names and an ellipsis follow the
        // count of 12.
        const QString names = largeNames.mid(0, 10).join(QStringLiteral(", "))
            + (largeNames.size() > 10 ? QStringLiteral(", …") : QString());
        const qint64 megapixels = ECSVGParser::maximumImagePixels / 1000000;
        why << (total == 1 ? tr("it (%1) is larger than the limit of %2 megapixels").arg(names).arg(megapixels)
                    : large == 1
                    ? tr("1 (%1) is larger than the limit of %2 megapixels").arg(names).arg(megapixels)
                    : tr("%1 (%2) are larger than the limit of %3 megapixels").arg(large).arg(names).arg(megapixels));
    }
    const QString head = total == 1 ? tr("1 image of the drawing was left out")
                                    : tr("%1 images of the drawing were left out").arg(total);
    return head + QStringLiteral(": ") + why.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString ECSVGImporter::textCutWarning(qint64 length)
{
    return tr("A text of %1 characters was cut to the limit of %2 characters.")
        .arg(length)
        .arg(ECDocumentLimits::maximumTextLength);
}

QString ECSVGImporter::leftOutMessage(const QStringList& warnings)
{
    QStringList parts;
    if (const QString images = imagesLeftOutMessage(warnings); !images.isEmpty())
        parts << images;
    // Uses a sample note as the pattern. "A text of 0 characters was cut…" splits at its spaces
    // into "A text of" (words 0 to 2) and everything from "characters" on (word 4 onwards), which
    // skips the length in word 3. The length must therefore stay the fourth word, in translations
    // too.
    const QString cutPrefix = textCutWarning(0).section(QLatin1Char(' '), 0, 2);
    const QString cutSuffix = textCutWarning(0).section(QLatin1Char(' '), 4);
    int cut = 0;
    // Each match adds 1, as a bool converts to 0 or 1.
    for (const QString& warning : warnings)
        cut += warning.startsWith(cutPrefix) && warning.endsWith(cutSuffix);
    // A single note goes in as it is, with its own length; several are merged into one sentence
    // with their number.
    if (cut == 1) {
        for (const QString& warning : warnings) {
            if (warning.startsWith(cutPrefix) && warning.endsWith(cutSuffix))
                parts << warning;
        }
    } else if (cut > 1) {
        parts << tr("%1 texts were longer than the limit of %2 characters and were cut to it.")
                     .arg(cut)
                     .arg(ECDocumentLimits::maximumTextLength);
    }
    return parts.join(QLatin1Char(' '));
}

// Objects enter the container before the final check, so a refusal at that point has to take them
// out again. m_imported is filled last and stays empty after any failure.
Error ECSVGImporter::import()
{
    // Results of an earlier run must not show through when this one fails early.
    m_imported.clear();
    m_warnings.clear();
    m_leftOut.clear();
    if (!m_container)
        return failure(ErrorCodeNoObjectsContainer, localized(QStringLiteral("_SVGImport_NoArtboard")));
    QString folder = m_folder;
    QByteArray data = m_data;
    if (m_fromFile) {
        if (!m_fileURL.isLocalFile())
            return failure(ErrorCodeUnreadableFile,
                           localized(QStringLiteral("_SVGImport_NotAFile")).arg(m_fileURL.toString()));
        const QString path = m_fileURL.toLocalFile();
        // Measured before reading: a device or a pipe reports no size and reads without end.
        const QFileInfo target(QFileInfo(path).canonicalFilePath());
        // A directory, pipe or device is refused here. A path that does not exist passes on
        // purpose, so that opening it below fails and supplies the system's own error text.
        if (QFileInfo::exists(path) && !target.isFile())
            return failure(ErrorCodeUnreadableFile, localized(QStringLiteral("_SVGImport_NotRegularFile")).arg(path));
        // Opens the resolved file that was just checked, or the path as given when there is none.
        QFile file(target.isFile() ? target.filePath() : path);
        if (file.size() > ECSVGParser::maximumInputBytes)
            return failure(ErrorCodeUnreadableFile,
                           localized(QStringLiteral("_SVGImport_FileTooLarge"))
                               .arg(ECSVGParser::maximumInputBytes / (1024 * 1024)));
        if (!file.open(QIODevice::ReadOnly))
            return failure(ErrorCodeUnreadableFile,
                           localized(QStringLiteral("_SVGImport_Unreadable")).arg(path, file.errorString()));
        // As much as the file holds: a buffer of the largest size allowed would stay
        // reserved through the whole import.
        data = file.read(std::min<qint64>(file.size(), ECSVGParser::maximumInputBytes) + 1);
        // Taken from the path as given, not from the resolved target: for a symbolic link,
        // pictures are looked for beside the link.
        folder = QFileInfo(path).absolutePath();
    }
    ECSVGParser parser(folder);
    auto document = parser.parse(data);
    // data and m_data can share one buffer, so both must let go for it to be freed before the
    // objects are built. An importer made from data therefore has nothing left to parse in a
    // second import(); one made from a file reads it again.
    data = QByteArray();
    m_data = QByteArray();
    // Copied before the result is checked, so warnings() has the parser's notes even when the
    // drawing is refused.
    m_warnings = parser.warnings();
    for (const QString& warning : m_warnings)
        qCInfo(ecImport).noquote() << warning;
    if (!document)
        return failure(ErrorCodeInvalidDrawing, parser.errorReason());
    const QList<ECBaseObject*> objects = createObjects(*document);
    // Put together after createObjects, from the warnings as they stand then. The first part may
    // be empty, and trimmed() removes the space that join would leave in front.
    m_leftOut = (QStringList { leftOutMessage(m_warnings) } + parser.leftOut()).join(QLatin1Char(' ')).trimmed();
    // A result the document could not save (nested too deeply, a path too large) is refused
    // now rather than at the next save.
    for (ECBaseObject* object : objects) {
        QString reason;
        // One object that cannot be saved refuses the whole drawing: the objects are deleted
        // together, including those that passed.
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
