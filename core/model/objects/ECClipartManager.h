// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QSet>
#include <QString>
#include <QVariantList>

class ECObjectsContainer;
class ECPathClipartObject;

/*
 * ECClipartManager — the clipart library: categories of path pieces read from our own
 * resource file (":/clipart/library.json"). The shared manager hands out the category
 * dictionaries for the clipart panel and random pieces for new clipart objects.
 */
class ECClipartManager {
public:
    struct Piece {
        QString identifier; // "category/piece", the objects' tempFilePath
        QString name;
        QPainterPath path; // top left at (0,0)
    };
    struct Category {
        QString nameKey;
        QString name;
        QList<Piece> pieces;
    };

    // A manager over the given library data (see the resource file for the format).
    // Unreadable data gives a manager without categories and a logged reason.
    explicit ECClipartManager(const QByteArray& libraryData);
    ~ECClipartManager();
    static ECClipartManager& sharedManager();

    QList<Category> categories() const { return m_categories; }
    QString loadFailureReason() const { return m_loadFailureReason; }

    // One dictionary per category: "name", "nameKey", "thumbnail" (QImage) and
    // "clipartPresets" (ECPathClipartObject*, owned by the manager, at their start size).
    static QVariantList allAvailableClipartsAsECObjects();
    QVariantList clipartCategoryDictionaries();
    // A new clipart object (owned by the caller) of a random piece of the category; an
    // empty key means any category. nullptr, with a logged reason, for an unknown or empty
    // category.
    static ECPathClipartObject* randomClipartECObjectInCategoryWithNameKey(const QString& nameKey,
                                                                           ECObjectsContainer* container = nullptr);
    ECPathClipartObject* randomClipartObject(const QString& nameKey, ECObjectsContainer* container = nullptr) const;
    ECPathClipartObject* clipartObjectForPiece(const Piece& piece, ECObjectsContainer* container = nullptr) const;
    // The name of the piece with this identifier (an object's tempFilePath); empty when the
    // library has no such piece.
    QString pieceNameForIdentifier(const QString& identifier) const;
    // Whether some piece of the library carries this name.
    bool isPieceName(const QString& name) const { return m_pieceNameSet.contains(name); }

private:
    QList<Category> m_categories;
    QHash<QString, QString> m_pieceNames; // identifier → name
    QSet<QString> m_pieceNameSet;
    QString m_loadFailureReason;
    QList<ECPathClipartObject*> m_presetObjects;
    QVariantList m_dictionaries;
};
