// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Error.h"
#include "platform/toolkit/ActionResponder.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class Document;
class QWidget;

// The application's documents: the open list, opening (an open document is found before
// the file is read again), new untitled documents, the registered document types, and the
// recent-documents list kept in the user defaults and in the desktop's recently-used list.
// The first controller made becomes the shared one; tests and the application may replace it.
class DocumentController : public QObject, public ActionResponder {
    Q_OBJECT
public:
    // A kind of file the application reads (and perhaps writes). identifier is what
    // fileType() answers; name is the type's readable name, also accepted where a type is
    // asked for.
    struct DocumentType {
        QString identifier;
        QString name;
        QStringList extensions; // without the dot, matched in any letter case
        QStringList mimeTypes;
        bool canWrite = true;
    };

    using OpenCompletion = std::function<void(Document* document, bool wasAlreadyOpen, const Error& error)>;

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;

    static DocumentController* sharedDocumentController();
    static void setSharedDocumentController(DocumentController* controller);

    // --- Types
    void registerDocumentType(const DocumentType& type);
    QList<DocumentType> documentTypes() const { return m_types; }
    const DocumentType* documentType(const QString& identifierOrName) const;
    // The first writable type: new documents get it.
    QString defaultType() const;
    // The type of a file from its extension, else from its MIME type (by name and by
    // content). Without registered types the MIME type's name is the type.
    virtual QString typeForContentsOfUrl(const QUrl& url, Error* error) const;
    QStringList fileExtensionsFromType(const QString& type) const;

    // --- Making documents. The factory makes the document object for a type; subclasses
    // may override createDocument instead.
    void setDocumentFactory(std::function<Document*(const QString& type)> factory);
    virtual Document* createDocument(const QString& type);
    virtual Document* makeUntitledDocumentOfType(const QString& type, Error* error);
    virtual Document* makeDocumentWithContentsOfUrl(const QUrl& url, const QString& type, Error* error);
    // Makes, adds and (when display) shows a new untitled document.
    virtual Document* openUntitledDocumentAndDisplay(bool display, Error* error);
    // Opens a file; an already open document is answered (and shown) instead. The completion
    // runs before this returns.
    virtual void openDocumentWithContentsOfUrl(const QUrl& url, bool display, OpenCompletion completion);

    // --- The list
    QList<Document*> documents() const;
    virtual void addDocument(Document* document);
    virtual void removeDocument(Document* document);
    Document* documentForUrl(const QUrl& url) const;
    Document* documentForWindow(const QWidget* window) const;
    // Asks each edited document in turn; stops at the first Cancel. completion gets
    // whether every document closed.
    void closeAllDocuments(std::function<void(bool)> completion);

    // --- Recent documents (newest first, no duplicates, at most maximumRecentDocumentCount)
    QList<QUrl> recentDocumentUrls() const;
    virtual void noteNewRecentDocumentUrl(const QUrl& url);
    virtual void noteNewRecentDocument(Document* document);
    virtual void clearRecentDocuments();
    virtual int maximumRecentDocumentCount() const { return 10; }
    static QString recentDocumentsDefaultsKey();

    // --- Autosave
    // Seconds between an edit and its autosave; 0 turns autosaving off.
    double autosavingDelay() const { return m_autosavingDelay; }
    void setAutosavingDelay(double seconds) { m_autosavingDelay = seconds; }
    // Reopens the documents whose autosaved copies are left from an earlier run, edited,
    // at their own file locations. Answers them.
    QList<Document*> reopenAutosavedDocuments(bool display);

    // --- Commands
    void newDocument();
    // Asks for files with the open panel and opens them; errors are shown.
    void openDocument();
    virtual void presentError(const Error& error, QWidget* window = nullptr);

    bool respondsToAction(const QString& actionName) const override;
    bool validateAction(const QString& actionName, QAction* item) override;
    bool performAction(const QString& actionName, QObject* sender) override;

    // The lowest "Untitled" number no open document uses.
    int nextUntitledNumber() const;

signals:
    void documentAdded(Document* document);
    void documentRemoved(Document* document);
    void recentDocumentsChanged();

private:
    void setRecentDocumentUrls(const QList<QUrl>& urls);
    void closeNext(QList<QPointer<Document>> remaining, std::function<void(bool)> completion);

    QList<QPointer<Document>> m_documents;
    QList<DocumentType> m_types;
    std::function<Document*(const QString&)> m_factory;
    double m_autosavingDelay = 30.0;
};
