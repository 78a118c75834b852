// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class ECObjectsContainer;
class ECBaseObject;
struct ECSVGDocument;
struct ECSVGNode;

// Imports an SVG drawing into an artboard as editable objects: groups stay groups, shapes
// become rectangles, ellipses or paths, text becomes text objects (or outlines when its
// font is missing), images image objects; fills and strokes become filters. An empty
// artboard takes the drawing's size; into an artboard that already holds objects the
// drawing is placed as one group in its centre.
class ECSVGImporter : public QObject {
    Q_OBJECT

public:
    static const QString errorDomain; // "ECSVGImporterErrorDomain"
    enum ErrorCode { ErrorCodeUnreadableFile = 1, ErrorCodeInvalidDrawing = 2, ErrorCodeNoObjectsContainer = 3 };

    // initWithData:andObjectsContainerToImportInto: — image files may not be read, the
    // data has no folder.
    ECSVGImporter(const QByteArray& data, ECObjectsContainer* objectsContainerToImportInto, QObject* parent = nullptr);
    // The data of a file already read: images are read from folder and below, as for the
    // file itself.
    ECSVGImporter(const QByteArray& data, const QString& folder, ECObjectsContainer* objectsContainerToImportInto,
                  QObject* parent = nullptr);
    // initWithFileURL:andObjectsContainerToImportInto: — images are read from the file's
    // folder and below.
    ECSVGImporter(const QUrl& fileURL, ECObjectsContainer* objectsContainerToImportInto, QObject* parent = nullptr);
    ~ECSVGImporter() override;

    // Runs the import; a null Error on success. Nothing is added when it fails.
    Error import();
    // Releases what the importer holds; idempotent.
    void teardown();

    // The top-level objects the last import added.
    QList<ECBaseObject*> importedObjects() const;
    // What was left out or approximated on the way.
    QStringList warnings() const { return m_warnings; }
    // What of the drawing was left out or cut (images not placed, texts past the length
    // limit), with how many and why, for the user once; empty when everything came in whole.
    QString leftOut() const { return m_leftOut; }
    static QString imagesLeftOutMessage(const QStringList& warnings);
    static QString leftOutMessage(const QStringList& warnings);
    // The note for a text kept up to the length limit.
    static QString textCutWarning(qint64 length);

private:
    Error failure(int code, const QString& reason) const;
    // Consumes the drawing: each top-level node is released once its objects exist, so
    // that a large drawing is never held twice over.
    QList<ECBaseObject*> createObjects(ECSVGDocument& document);

    QByteArray m_data;
    QUrl m_fileURL;
    QString m_folder;
    bool m_fromFile = false;
    QPointer<ECObjectsContainer> m_container;
    QList<QPointer<ECBaseObject>> m_imported;
    QStringList m_warnings;
    QString m_leftOut;
};
