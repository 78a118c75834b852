// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QFlags>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ECBaseObject;
class ECObjectsContainer;

// What reading a file for an artboard gave.
struct ECImportResult {
    // The new top-level objects; when not yet placed, the caller adds them (and owns them
    // until it does).
    QList<ECBaseObject*> objects;
    // True when the importer laid the objects out in the container itself.
    bool placed = false;
    Error error;
    // Read only in part (a damaged file): the user is told, the objects are placed.
    QString warning;
};

// One kind of file that can be placed on an artboard: the extensions and MIME types it
// claims, how to recognise it by its first bytes, and how to read it. Importers register
// themselves with ECImporterRegistry; callers ask the registry, never an extension list.
class ECImporter {
public:
    enum Capability {
        // Opened as a document of its own (rather than asked about as a picture).
        OpensAsDocument = 1 << 0,
        // Gives a picture in pixels: a new document from an image, vectorizing.
        ReadsPicture = 1 << 1,
    };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    static const QString errorDomain; // "ECImporterErrorDomain"
    enum ErrorCode { ErrorCodeUnreadableFile = 1, ErrorCodeInvalidContent = 2, ErrorCodeFileTooLarge = 3 };
    // Text key of a picture read only in part; its value says so for the user.
    static inline const QString damageTextKey = QStringLiteral("EmblaraDamage");
    // Bytes read to recognise a file by its contents.
    static constexpr qint64 contentSniffBytes = 4096;

    virtual ~ECImporter() = default;

    // A stable name ("svg", "pdf", "eps", "bitmap").
    virtual QString identifier() const = 0;
    // String-table key of the kind's name in file panels.
    virtual QString displayNameKey() const = 0;
    // String-table key of the undo step that places a file of this kind.
    virtual QString undoNameKey() const;
    // Lower-case, without the dot. An extension another importer claimed first stays theirs.
    virtual QStringList extensions() const = 0;
    virtual QStringList mimeTypes() const { return {}; }
    virtual Capabilities capabilities() const { return {}; }
    // Whether the first bytes of a file (up to contentSniffBytes) look like this kind; asked
    // only for files whose extension no importer claims.
    virtual bool recognizesContent(const QByteArray& head) const = 0;
    // Lower ranks are asked first, for extensions and for contents alike.
    virtual int rank() const { return 0; }

    // Reads the file into objects for the container; an error and no objects when it fails.
    virtual ECImportResult importFile(const QString& path, ECObjectsContainer* container) const = 0;
    // The file as a picture (only with ReadsPicture); a null image and a reason otherwise.
    virtual QImage readPicture(const QString& path, QString* reason) const;

    // For readers: an error when path is not a regular file within the size bound, so that a
    // device or a pipe with a picture's name is never read without end.
    static Error checkRegularFile(const QString& path, qint64 maximumSize);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ECImporter::Capabilities)

// The importers, by rank. Answers which importer reads a file and the file panels' filters,
// so that every panel and every way of opening accepts the same files.
class ECImporterRegistry {
public:
    static ECImporterRegistry& shared();

    // Takes ownership; an importer with an identifier already registered replaces it.
    void registerImporter(std::unique_ptr<ECImporter> importer);

    QList<const ECImporter*> importers() const;
    const ECImporter* importer(const QString& identifier) const;
    // The importer that claims the extension (in any letter case, with or without the dot).
    const ECImporter* forExtension(const QString& extension) const;
    // The importer for a file: by its extension, else (a regular file whose extension no one
    // claims, or that has none) by its first bytes. Null when none reads it.
    const ECImporter* importerForPath(const QString& path) const;

    // "*.ext" for each extension the importer claims and no earlier importer does.
    QStringList patterns(const ECImporter* importer) const;
    // "Name (*.a *.b)" for one importer.
    QString nameFilter(const ECImporter* importer) const;
    // For a file panel: first allLabel with every pattern of the importers that have the
    // capabilities asked for, then one filter per such importer. Each pattern is in the first
    // filter once and in exactly one of the others.
    QStringList nameFilters(const QString& allLabel, ECImporter::Capabilities required = {}) const;

    // The file as a picture through its importer; a null image and a reason when no importer
    // gives pictures of it.
    QImage readPicture(const QString& path, QString* reason = nullptr) const;

private:
    std::vector<std::unique_ptr<ECImporter>> m_importers;
};

// Registers an importer while the library loads.
template <typename Importer> struct ECImporterRegistration {
    ECImporterRegistration() { ECImporterRegistry::shared().registerImporter(std::make_unique<Importer>()); }
};
