// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECClipartManager.h"

#include "core/model/objects/ECObjectIconPainter.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "core/model/objects/ECPathDataParser.h"
#include "core/support/ECLogging.h"
#include "core/support/KTRandomHelper.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

// Reads a JSON clipart library once, at construction, and builds clipart objects from its pieces
// on request. The constructor fills the categories and two name lookups, skipping bad entries with
// a warning, and the later queries read from these. Category dictionaries are built at the first
// request and then kept, along with the preset objects they point to. The static functions forward
// to one shared manager that is fed from the application's resources.
ECClipartManager::ECClipartManager(const QByteArray& libraryData)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(libraryData, &parseError);
    if (!json.isObject()) {
        m_loadFailureReason = QStringLiteral("the clipart library is not readable: %1").arg(parseError.errorString());
        qCWarning(ecCore) << m_loadFailureReason;
        return;
    }
    for (const QJsonValue& categoryValue : json.object().value(QStringLiteral("categories")).toArray()) {
        const QJsonObject object = categoryValue.toObject();
        Category category;
        category.nameKey = object.value(QStringLiteral("nameKey")).toString();
        category.name = object.value(QStringLiteral("name")).toString(category.nameKey);
        // The key is required because it starts every piece identifier, and because an empty key
        // means "any category" in randomClipartObject.
        if (category.nameKey.isEmpty()) {
            qCWarning(ecCore) << "clipart library: a category without a key is skipped";
            continue;
        }
        for (const QJsonValue& pieceValue : object.value(QStringLiteral("pieces")).toArray()) {
            const QJsonObject p = pieceValue.toObject();
            Piece piece;
            piece.name = p.value(QStringLiteral("name")).toString();
            // Without an "id" the name takes its place: key "animals" and name "Cat" give
            // "animals/Cat".
            piece.identifier = category.nameKey + QLatin1Char('/') + p.value(QStringLiteral("id")).toString(piece.name);
            QString error;
            if (!ECPathDataParser::parse(p.value(QStringLiteral("path")).toString(), &piece.path, &error)
                || piece.path.isEmpty()) {
                qCWarning(ecCore) << "clipart library: piece" << piece.identifier
                                  << "skipped:" << (error.isEmpty() ? QStringLiteral("no path") : error);
                continue;
            }
            if (p.value(QStringLiteral("evenOdd")).toBool())
                piece.path.setFillRule(Qt::OddEvenFill);
            // A path whose bounds start at (10, 20) moves by (-10, -20), so its bounds begin at
            // the origin.
            piece.path.translate(-piece.path.boundingRect().topLeft());
            // If two pieces share an identifier, both stay in the category but the later name wins
            // in this lookup.
            m_pieceNames.insert(piece.identifier, piece.name);
            // Unnamed pieces stay out of the set, so isPieceName is false for an empty name.
            if (!piece.name.isEmpty())
                m_pieceNameSet.insert(piece.name);
            category.pieces.append(piece);
        }
        m_categories.append(category);
    }
}

// The dictionaries hold plain pointers to the preset objects, so none of those may be used after
// the manager is gone.
ECClipartManager::~ECClipartManager() { qDeleteAll(m_presetObjects); }

ECClipartManager& ECClipartManager::sharedManager()
{
    // The static is initialised once, at the first call. A resource that cannot be opened yields
    // empty bytes, which the constructor treats as unreadable data, leaving a manager without
    // categories.
    static ECClipartManager manager([] {
        QFile file(QStringLiteral(":/clipart/library.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(ecCore) << "clipart library: the resource cannot be opened";
            return QByteArray();
        }
        return file.readAll();
    }());
    return manager;
}

ECPathClipartObject* ECClipartManager::clipartObjectForPiece(const Piece& piece, ECObjectsContainer* container) const
{
    auto* object = new ECPathClipartObject(container);
    object->setScale(piece.path.boundingRect().size());
    object->setPathRef(piece.path);
    // The identifier stored here is what pieceNameForIdentifier later takes to find the library
    // name again.
    object->setTempFilePath(piece.identifier);
    if (!piece.name.isEmpty())
        object->setUserName(piece.name);
    return object;
}

QString ECClipartManager::pieceNameForIdentifier(const QString& identifier) const
{
    return m_pieceNames.value(identifier);
}

QVariantList ECClipartManager::allAvailableClipartsAsECObjects()
{
    return sharedManager().clipartCategoryDictionaries();
}

QVariantList ECClipartManager::clipartCategoryDictionaries()
{
    // The lock keeps two threads from building the list, and the preset objects with it, twice.
    // Being static, it is shared by all managers.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!m_dictionaries.isEmpty() || m_categories.isEmpty())
        return m_dictionaries;
    for (const Category& category : m_categories) {
        QVariantList presets;
        for (const Piece& piece : category.pieces) {
            ECPathClipartObject* object = clipartObjectForPiece(piece);
            m_presetObjects.append(object);
            // The pointer is stored as QObject*, so a reader must take it out of the variant as
            // that type and then cast it.
            presets.append(QVariant::fromValue(static_cast<QObject*>(object)));
        }
        QVariantMap dictionary;
        dictionary.insert(QStringLiteral("name"), category.name);
        dictionary.insert(QStringLiteral("nameKey"), category.nameKey);
        dictionary.insert(
            QStringLiteral("thumbnail"),
            ECObjectIconPainter::iconFromPath(category.pieces.isEmpty() ? QPainterPath() : category.pieces.first().path,
                                              QSize(36, 36)));
        dictionary.insert(QStringLiteral("clipartPresets"), presets);
        m_dictionaries.append(dictionary);
    }
    return m_dictionaries;
}

ECPathClipartObject* ECClipartManager::randomClipartECObjectInCategoryWithNameKey(const QString& nameKey,
                                                                                  ECObjectsContainer* container)
{
    return sharedManager().randomClipartObject(nameKey, container);
}

ECPathClipartObject* ECClipartManager::randomClipartObject(const QString& nameKey, ECObjectsContainer* container) const
{
    // The pointers refer into m_categories, which does not change after construction, so they hold
    // for the whole call.
    QList<const Piece*> candidates;
    // An empty key counts as found even in an empty library; that case then ends at the "has no
    // pieces" warning.
    bool found = nameKey.isEmpty();
    for (const Category& category : m_categories) {
        if (!nameKey.isEmpty() && category.nameKey != nameKey)
            continue;
        found = true;
        for (const Piece& piece : category.pieces)
            candidates.append(&piece);
    }
    if (!found) {
        qCWarning(ecCore) << "clipart: no category" << nameKey;
        return nullptr;
    }
    if (candidates.isEmpty()) {
        qCWarning(ecCore) << "clipart: the category" << (nameKey.isEmpty() ? QStringLiteral("(any)") : nameKey)
                          << "has no pieces";
        return nullptr;
    }
    // The clamp keeps the index valid whatever the helper returns: with five candidates it lies in
    // 0 to 4.
    const Piece* piece = candidates.at(
        std::clamp(KTRandomHelper::randomInt(0, int(candidates.size()) - 1), 0, int(candidates.size()) - 1));
    return clipartObjectForPiece(*piece, container);
}
