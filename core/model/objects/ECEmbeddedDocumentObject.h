// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocumentDelegate.h"

#include <QByteArray>
#include <QSet>
#include <QUrl>

class ECDocument;

/*
 * ECEmbeddedDocumentObject — a whole document inside an object, drawn from its primary
 * artboard (fitted into the frame). The document either lives inside the object (stored
 * with the embedding document) or is linked by fileURL. Edits made to it, for example in
 * its own window, are reported to the embedding document so that they are saved.
 */
class ECEmbeddedDocumentObject : public ECBaseObject, public ECDocumentDelegate {
    Q_OBJECT
    Q_PROPERTY(QByteArray embeddedDocumentData READ embeddedDocumentData WRITE setEmbeddedDocumentData)
    Q_PROPERTY(QUrl fileURL READ fileURL WRITE setFileURL)
    Q_PROPERTY(QString loadFailureReason READ loadFailureReason STORED false)

public:
    explicit ECEmbeddedDocumentObject(ECObjectsContainer* container = nullptr);
    ~ECEmbeddedDocumentObject() override;

    // Takes ownership; the document's own undo stack stays its own. Undoable.
    void setEmbeddedDocument(ECDocument* document);
    ECDocument* embeddedDocument() const { return m_document; }

    // The embedded document in the file format; empty for a linked or missing document.
    QByteArray embeddedDocumentData() const;
    void setEmbeddedDocumentData(const QByteArray& data);
    // A link to a document file; setting it loads the file (an empty URL ends the link).
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl& url);
    QString loadFailureReason() const { return m_loadFailureReason; }

    // Where the application keeps a document (empty to forget it): links that lead back to
    // it are cycles. Safe from any thread.
    static void setFileLocationOfDocument(const ECDocument* document, const QString& path);
    // True when the document file at path leads, through its links and those of the
    // documents stored in it, to one of the given files. Reads each file once, without
    // recursion, so chains of any length are covered.
    static bool linkWouldFormCycle(const QString& path, const QSet<QString>& canonicalAncestors);
    // The files this object's document comes from: its own file and the linked files of
    // the objects that hold it.
    QSet<QString> ancestorFiles() const;
    // The object that holds the document, stored inside it or linked; null for a document
    // of its own. Safe from any thread.
    static const ECEmbeddedDocumentObject* holderOfDocument(const ECDocument* document);

    QPainterPath outlinePath() const override;
    void drawPlain(QPainter* painter) const override;
    QImage createIconImage(const QSize& size) const override;
    bool hasAnyContentToPreview() const override;
    QVariantList propertyEditDictionaries() const override;
    void teardown() override;

    // ECDocumentDelegate: edits inside the embedded document.
    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                   const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects) override;
    void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                          ECDocument* inDocumentDidChange,
                                                          ECBaseObject* withChangedObject) override;

private:
    void adoptDocument(ECDocument* document);
    void embeddedDocumentWasEdited();
    QTransform artboardToObject() const;

    ECDocument* m_document = nullptr;
    QUrl m_fileURL;
    QString m_loadFailureReason;
    mutable QByteArray m_cachedData;
    mutable bool m_cachedDataValid = false;
};
