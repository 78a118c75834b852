// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QString>

#include <memory>

class ECDocument;
class ECObjectsContainer;
class ECBaseObject;
class ECGroupObject;
class QObject;
class QCborStreamReader;

// Reads documents written by ECArchiver. Malformed, foreign or newer input answers nullptr
// with the reason logged; it never crashes, hangs or allocates without bound. Safe on
// worker threads: the document and its objects belong to the calling thread (move them to
// the main thread before use there).
class ECUnarchiver {
public:
    static ECDocument* unarchiveDocument(const QByteArray& data, int* foundVersion = nullptr,
                                         QString* reason = nullptr);
    static ECDocument* unarchiveDocumentFromPath(const QString& path, int* foundVersion = nullptr,
                                                 QString* reason = nullptr);
    // The payload alone (no header or checksum); the fuzz driver goes straight here.
    static ECDocument* decodeDocumentPayload(const QByteArray& payload, QString* reason = nullptr);
    static ECDocument* decodeDocument(const QCborMap& map, QString* reason = nullptr);
    static ECObjectsContainer* decodeObjectsContainer(const QCborMap& map, QString* reason = nullptr);
    // An object and its members, without a container (placed by the caller); colour
    // references resolve through container.
    static std::unique_ptr<ECBaseObject> readObject(ECObjectsContainer* container, const QCborValue& value, int depth,
                                                    QString* reason);
    // Restores stored properties into an existing object; keys it does not know are added to
    // unknown (when given).
    static bool decodeProperties(QObject* object, const QCborMap& props, QCborMap* unknown,
                                 ECObjectsContainer* colorsFrom, int depth, QString* reason);
    static QObject* decodeValueObject(const QCborMap& map, QObject* owner, ECObjectsContainer* colorsFrom, int depth,
                                      QString* reason);
    // The payload read object by object; unusual when it is laid out otherwise than written.
    static ECDocument* streamDocument(QCborStreamReader& reader, QString* reason, bool* unusual);

private:
    // The parts of reading an artboard that reading it whole and as a stream share.
    static std::unique_ptr<ECObjectsContainer> beginObjectsContainer(const QCborMap& map, QCborMap* unknown,
                                                                     QString* reason);
    static bool placeObjectInContainer(ECObjectsContainer* container, const QCborMap& entry, QString* reason);
    static void finishObjectsContainer(ECObjectsContainer* container, const QCborMap& map, QCborMap unknown);
    static bool insertObjectsContainer(ECDocument* document, ECObjectsContainer* container, QString* reason);
    static bool decodeDocumentProperties(ECDocument* document, const QCborValue& props, QString* reason);
    static bool decodeExportJobs(ECDocument* document, const QCborValue& jobs, QString* reason);
    static ECObjectsContainer* streamObjectsContainer(void* streamRead);
    // Frames of groups read without their container: inner groups first, each group
    // measured once.
    static void updateGroupFramesBottomUp(ECGroupObject* group);
};
