// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>

class ECDocument;
class ECObjectsContainer;
class ECBaseObject;
class QIODevice;
class QObject;

// Writes documents in the file format (see ECArchiveFormat). An empty result is a failure.
class ECArchiver {
public:
    static QByteArray archiveDocument(const ECDocument* document);
    // As above; a document the reader would refuse (too deeply nested, a text or path over
    // its limit) is not written, and reason says why.
    static QByteArray archiveDocument(const ECDocument* document, QString* reason);
    // As above, written to device: the same bytes. Only the packed file is held in memory,
    // never the encoded document. False with reason when refused or when the
    // device fails; what was written then is not a file to keep.
    static bool archiveDocument(const ECDocument* document, QIODevice* device, QString* reason);
    // The document map without header (also used for clipboard data).
    static QCborMap encodeDocument(const ECDocument* document);
    static QCborMap encodeObjectsContainer(const ECObjectsContainer* container);
    static QCborMap encodeObject(const ECBaseObject* object);
    // A helper value object by class name: {"class", "props"} plus owned value objects.
    static QCborMap encodeValueObject(const QObject* object);
    // The stored properties of any QObject.
    static QCborMap encodeProperties(const QObject* object);
};
