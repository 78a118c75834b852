// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/objects/ECPathObject.h"

/*
 * ECPathClipartObject — a path taken from the clipart library. tempFilePath names the
 * library piece ("category/piece"); startSize is the piece's own size. A new piece keeps
 * the frame's centre and fits into the frame with its own proportions.
 */
class ECPathClipartObject : public ECPathObject {
    Q_OBJECT
    Q_PROPERTY(QString tempFilePath READ tempFilePath WRITE setTempFilePath)
    Q_PROPERTY(QSizeF startSize READ startSize STORED false)

public:
    explicit ECPathClipartObject(ECObjectsContainer* container = nullptr);

    QString tempFilePath() const { return m_tempFilePath; }
    // Another piece also renames the object, unless the user has named it.
    void setTempFilePath(const QString& path);
    // The piece's path at its own size, top left at (0,0).
    QPainterPath pathRef() const;
    void setPathRef(const QPainterPath& path);
    QSizeF startSize() const { return pathSize(); }

    // Without a name of the user's: the name of the piece it shows.
    QString displayName() const override;
    QImage createIconImage(const QSize& size) const override;
    QVariantList propertyEditDictionaries() const override;

private:
    QString m_tempFilePath;
};
