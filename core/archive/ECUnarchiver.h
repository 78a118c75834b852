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

// What reading a document answered: the document, or the kind of failure and its words.
struct ECReadResult {
    enum class Kind {
        Read,
        CannotReadFile, // missing, not a regular file, or the system refused to open it
        NotADocument,
        NewerVersion,
        Damaged, // the file or what it stores is damaged or malformed
        OverLimit, // refused for one of the document limits
        TooLargeForMemory, // the memory available ran out while reading
    };
    Kind kind = Kind::Read;
    ECDocument* document = nullptr; // the caller's, to tear down and delete
    QString detail; // the reader's words for a failure
    int foundVersion = 0; // the document version the header names (0 without a header)
};

// Reads documents written by ECArchiver. Malformed, foreign or newer input answers no
// document with the reason logged; it never crashes, hangs or allocates without bound, and
// running out of memory is answered as such. Safe on worker threads: the document and its
// objects belong to the calling thread (move them to the main thread before use there).
//
// What can be mended without guessing is mended: an artboard, colour or object whose
// identifier an earlier one already has gets a new one (references keep naming the first).
class ECUnarchiver {
public:
    // A packed document that unpacks to at most this many bytes is unpacked whole before it
    // is read, which reads fastest; a larger one is unpacked as it is read, never held whole.
    static constexpr qint64 unpackedWholeUpTo = qint64(8) << 20;
    static ECReadResult readDocument(const QByteArray& data);
    static ECReadResult readDocumentFromPath(const QString& path);
    // The same reads for callers that need the document or its reason alone.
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
    static ECReadResult readDocumentData(const QByteArray& data);
    static ECReadResult readDocumentFile(const QString& path);
    static ECObjectsContainer* readObjectsContainer(const QCborMap& map, QString* reason);
    // Gives repeated identifiers new ones; one line in the log says what was mended.
    static void repairRepeatedIdentifiers(ECDocument* document);
    // The parts of reading an artboard that reading it whole and as a stream share.
    static std::unique_ptr<ECObjectsContainer> beginObjectsContainer(const QCborMap& map, QCborMap* unknown,
                                                                     QString* reason);
    static bool placeObjectInContainer(ECObjectsContainer* container, const QCborMap& entry, QString* reason);
    static void finishObjectsContainer(ECObjectsContainer* container, const QCborMap& map, QCborMap unknown);
    static bool insertObjectsContainer(ECDocument* document, ECObjectsContainer* container);
    static bool decodeDocumentProperties(ECDocument* document, const QCborValue& props, QString* reason);
    static bool decodeExportJobs(ECDocument* document, const QCborValue& jobs, QString* reason);
    static ECObjectsContainer* streamObjectsContainer(void* streamRead);
    // Frames of groups read without their container: inner groups first, each group
    // measured once.
    static void updateGroupFramesBottomUp(ECGroupObject* group);
};
