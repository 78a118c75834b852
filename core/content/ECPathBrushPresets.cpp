// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECPathBrushPresets.h"

#include "core/filters/effects/ECPathBrush.h"
#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/support/ECLogging.h"
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <QUuid>

// Loads brush presets from a bundled JSON library and from the user's CBOR files, and saves and
// deletes the latter. Both formats end in brushFromArchive(), after which the loader gives the
// brush its identity: the library id, or the file name for a user preset. No list of brushes is
// kept, so each query builds new ones and the user folder itself is the only state. Saving and
// deleting therefore just change a file and then announce it, and observers query again.
const QString ECPathBrush_UserBrushPresetsChangedNotification
    = QStringLiteral("ECPathBrush_UserBrushPresetsChangedNotification");

namespace {

// Written into each file and compared on reading, so changing it would make existing presets
// unreadable.
const QString kFormatName = QStringLiteral("EmblaraBrush");
// Raise this when older code could no longer read the files: brushFromFileData() refuses numbers
// above it and accepts lower ones.
constexpr int kFormatVersion = 1;
constexpr qint64 kMaximumFileSize = 4 * 1024 * 1024;

// The constant false lets the bool functions below report and leave in one statement.
bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// Answers a brush without preset identity, or nullptr for another class name or an archive that
// cannot be restored. Callers turn the nullptr into their own message.
std::shared_ptr<ECPathBrush> brushFromArchive(const QString& className, const QCborMap& archive)
{
    // The strokes brush is the one kind of brush a file can describe.
    if (className != QLatin1String("ECPathStrokesBrush"))
        return nullptr;
    auto brush = std::make_shared<ECPathStrokesBrush>();
    if (!brush->restoreFromArchive(archive))
        return nullptr;
    return brush;
}

// Observers are told on the application's thread. A call from another thread is queued and returns
// before they hear of it; on the application's own thread, or without an application object, the
// post happens immediately. The lambda captures nothing, so it can safely run later.
void announce()
{
    auto post = [] { NotificationCenter::defaultCenter().post(ECPathBrush_UserBrushPresetsChangedNotification); };
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        QMetaObject::invokeMethod(QCoreApplication::instance(), post, Qt::QueuedConnection);
    else
        post();
}

// Saving and deleting both build the path here and so agree on it. The identifier must be
// non-empty and free of slashes: saving passes a UUID, and deletion checks first.
QString pathForIdentifier(const QString& identifier)
{
    return ECPathBrushPresets::userBrushPresetsDirectory() + QLatin1Char('/') + identifier + QLatin1Char('.')
        + QLatin1String(ECPathBrushPresets::fileExtension);
}

} // namespace

QString ECPathBrushPresets::userBrushPresetsDirectory()
{
    return ECPreferenceController::userDataDirectory() + QStringLiteral("/Brushes");
}

// Returns the brushes that could be read and names the skipped ones in reason, so both may be
// filled. Reason stays untouched when nothing is wrong, which is why the caller starts with an
// empty string.
QList<std::shared_ptr<ECPathBrush>> ECPathBrushPresets::brushesFromLibraryJson(const QByteArray& json, QString* reason)
{
    QList<std::shared_ptr<ECPathBrush>> brushes;
    QStringList problems;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("brushes")).isArray()) {
        fail(reason,
             doc.isObject() ? QStringLiteral("no \"brushes\" list")
                            : QStringLiteral("not a JSON object (%1)").arg(error.errorString()));
        return brushes;
    }
    for (const QJsonValue& value : doc.object().value(QStringLiteral("brushes")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString identifier = o.value(QStringLiteral("id")).toString();
        // The whole entry serves as the archive, so in the JSON the brush's own keys stand beside
        // "id" and not in a nested object as in the file form.
        auto brush = identifier.isEmpty()
            ? nullptr
            : brushFromArchive(QStringLiteral("ECPathStrokesBrush"), QCborMap::fromJsonObject(o));
        if (!brush) {
            problems << QStringLiteral("brush \"%1\" skipped: needs an id and segments of 2 or more [x, y] points")
                            .arg(identifier);
            continue;
        }
        // False here and true in userBrushes() separates built-in brushes from user presets;
        // deleteBrushUserPreset() relies on that difference.
        brush->setPresetIdentity(identifier, false);
        brushes << brush;
    }
    if (!problems.isEmpty())
        fail(reason, problems.join(QStringLiteral("; ")));
    return brushes;
}

// A null brush gives empty data, which saveBrushPresetToUserPresets() treats as a failure. The
// outer map records no preset identity, because readers take that from the file name.
QByteArray ECPathBrushPresets::fileDataForBrush(const ECPathBrush* brush)
{
    if (!brush)
        return {};
    QCborMap map { { QStringLiteral("format"), kFormatName },
                   { QStringLiteral("version"), kFormatVersion },
                   { QStringLiteral("class"), QString::fromLatin1(brush->metaObject()->className()) },
                   { QStringLiteral("brush"), brush->archive() } };
    return QCborValue(map).toCbor();
}

// Checks the format name before the version, so a foreign file is not mistaken for a newer one.
// The brush comes back without an identity, which the caller has to set.
std::shared_ptr<ECPathBrush> ECPathBrushPresets::brushFromFileData(const QByteArray& data, QString* reason)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError || !value.isMap()
        || value.toMap().value(QStringLiteral("format")).toString() != kFormatName) {
        fail(reason, QStringLiteral("not a brush file"));
        return nullptr;
    }
    const QCborMap map = value.toMap();
    // A missing version reads as 0 and passes, as does 1, while 2 is refused.
    if (map.value(QStringLiteral("version")).toInteger() > kFormatVersion) {
        fail(reason, QStringLiteral("written by a newer version"));
        return nullptr;
    }
    auto brush
        = brushFromArchive(map.value(QStringLiteral("class")).toString(), map.value(QStringLiteral("brush")).toMap());
    if (!brush)
        fail(reason, QStringLiteral("the brush cannot be read"));
    return brush;
}

QList<std::shared_ptr<ECPathBrush>> ECPathBrushPresets::builtInBrushes()
{
    // The bytes are read once and kept, but parsed on each call, so callers get brushes of their
    // own and cannot alter one another's.
    static const QByteArray json = [] {
        QFile file(QStringLiteral(":/brushes/brushes.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QString reason;
    const QList<std::shared_ptr<ECPathBrush>> brushes = brushesFromLibraryJson(json, &reason);
    if (!reason.isEmpty())
        qCWarning(ecCore).noquote() << "brush library:" << reason;
    return brushes;
}

// Reads the folder afresh on each call and skips, with a warning, what is too large or damaged. A
// missing folder simply gives an empty list.
QList<std::shared_ptr<ECPathBrush>> ECPathBrushPresets::userBrushes()
{
    QList<std::shared_ptr<ECPathBrush>> brushes;
    const QDir dir(userBrushPresetsDirectory());
    QFileInfoList files = dir.entryInfoList({ QStringLiteral("*.") + QLatin1String(fileExtension) }, QDir::Files);
    // Oldest first, so that a new preset joins the end.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        // The name settles equal times, which keeps the order the same from call to call.
        return a.lastModified() == b.lastModified() ? a.fileName() < b.fileName() : a.lastModified() < b.lastModified();
    });
    for (const QFileInfo& info : files) {
        QFile file(info.filePath());
        if (info.size() > kMaximumFileSize || !file.open(QIODevice::ReadOnly)) {
            qCWarning(ecCore) << "user brush preset cannot be read:" << info.filePath();
            continue;
        }
        QString reason;
        auto brush = brushFromFileData(file.readAll(), &reason);
        if (!brush) {
            qCWarning(ecCore).noquote() << "user brush preset" << info.filePath() << "skipped:" << reason;
            continue;
        }
        // The file name without its extension becomes the identifier, from which
        // pathForIdentifier() later finds the file to delete.
        brush->setPresetIdentity(info.completeBaseName(), true);
        brushes << brush;
    }
    return brushes;
}

// User presets come before the built-in ones, each part in its own order.
QList<std::shared_ptr<ECPathBrush>> ECPathBrushPresets::allPresetBrushes() { return userBrushes() + builtInBrushes(); }

// Each call makes a new file, so saving the same brush twice yields two presets. The brush passed
// in is not given the new identity; the stored preset has to be fetched through userBrushes().
bool ECPathBrushPresets::saveBrushPresetToUserPresets(const ECPathBrush* brush, QString* reason)
{
    if (!brush)
        return fail(reason, QStringLiteral("no brush"));
    if (!QDir().mkpath(userBrushPresetsDirectory()))
        return fail(reason, QStringLiteral("cannot create %1").arg(userBrushPresetsDirectory()));
    const QByteArray data = fileDataForBrush(brush);
    QSaveFile file(pathForIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // The file appears under its final name only in commit(), so a failure at an earlier step
    // leaves no partial preset in the folder.
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(reason, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    announce();
    return true;
}

// Removes only the file; the brush object stays with the caller.
bool ECPathBrushPresets::deleteBrushUserPreset(const ECPathBrush* brush, QString* reason)
{
    // Built-in brushes and brushes without an identifier have no file to remove. The slash check
    // keeps the path inside the presets folder.
    if (!brush || !brush->isUserPreset() || brush->presetIdentifier().isEmpty()
        || brush->presetIdentifier().contains(QLatin1Char('/')))
        return fail(reason, QStringLiteral("only user presets can be deleted"));
    const QString path = pathForIdentifier(brush->presetIdentifier());
    // Tested separately so that a preset already deleted elsewhere gets a different reason from a
    // file that cannot be removed.
    if (!QFile::exists(path))
        return fail(reason, QStringLiteral("the preset's file does not exist"));
    if (!QFile::remove(path))
        return fail(reason, QStringLiteral("cannot remove %1").arg(path));
    announce();
    return true;
}
