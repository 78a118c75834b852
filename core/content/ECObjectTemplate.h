// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QSizeF>
#include <QString>

#include <memory>

class ECBaseObject;

class ECObjectTemplate;
using ECObjectTemplateRef = std::shared_ptr<const ECObjectTemplate>;
Q_DECLARE_METATYPE(ECObjectTemplateRef)

// A reusable set of objects: their archived form (the object pasteboard format) under a
// name. Immutable, so thumbnails may render on several threads at once.
class ECObjectTemplate {
public:
    static constexpr const char* fileExtension = "emblaraTemplate";

    ECObjectTemplate(QString identifier, QString name, QByteArray objectsData, bool isUserTemplate);

    QString identifier() const { return m_identifier; }
    QString name() const { return m_name; }
    bool isUserTemplate() const { return m_isUserTemplate; }
    QByteArray objectsData() const { return m_objectsData; }

    // New detached objects (back to front); the caller owns them. Empty when damaged.
    QList<ECBaseObject*> createObjects(QString* reason = nullptr) const;
    // One object: the single root, or a group of all roots. nullptr when damaged.
    ECBaseObject* createObject(QString* reason = nullptr) const;

    // The objects fitted into maximumSize × scale pixels; safe on any thread.
    QImage createThumbnailWithMaximumSize(const QSizeF& maximumSize, double contentsScaleFactor,
                                          const QColorSpace& colorSpace = {}) const;

    // File form (CBOR) and back; fromFileData answers nullptr with a reason.
    QByteArray fileData() const;
    static ECObjectTemplateRef templateFromFileData(const QByteArray& data, const QString& identifier,
                                                    bool isUserTemplate, QString* reason = nullptr);

private:
    QString m_identifier;
    QString m_name;
    QByteArray m_objectsData;
    bool m_isUserTemplate;
};
