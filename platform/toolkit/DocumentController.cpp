// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/DocumentController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Document.h"
#include "platform/toolkit/RecentlyUsedList.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QUndoStack>
#include <QWidget>

namespace {
// Keeps the list of open documents and turns files, types and commands into Document objects.
// Opening a file first looks for a document already at that location, then picks a type, builds
// and reads a document through the factory, adds it to the list and only then makes its windows.
// The shared type list is searched in registration order, and the document list drives lookup by
// file or window, closing and untitled numbering. Documents are parented to the controller when
// added. Recent files are kept in the user defaults, and autosaved copies are turned back into
// edited documents.
Q_LOGGING_CATEGORY(lcDocumentController, "emblara.document")

QPointer<DocumentController> g_shared;

// Two spellings of one file are one document.
QString canonicalPath(const QUrl& url)
{
    // canonicalFilePath() resolves symbolic links and dot segments but returns an empty string
    // when the file does not exist. The cleaned absolute path stands in then, so a document whose
    // file has been deleted can still be matched.
    const QString path = url.toLocalFile();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}
} // namespace

DocumentController::DocumentController(QObject* parent)
    : QObject(parent)
{
    // The first controller made becomes the shared one. g_shared is a QPointer, so it turns null
    // when that controller is destroyed and a later one can take its place.
    if (!g_shared)
        g_shared = this;
}

DocumentController::~DocumentController()
{
    // Deleting the documents here, not leaving them to QObject's child cleanup, means they go
    // while this class's members still exist. Entries whose document is already gone are null, and
    // deleting null does nothing.
    for (const QPointer<Document>& document : std::as_const(m_documents))
        delete document.data();
}

DocumentController* DocumentController::sharedDocumentController()
{
    // Made on first use and parented to the application object, which then deletes it.
    if (!g_shared)
        g_shared = new DocumentController(qApp);
    return g_shared;
}

// Ownership is not taken. Passing null makes the next sharedDocumentController() call create a new
// controller.
void DocumentController::setSharedDocumentController(DocumentController* controller) { g_shared = controller; }

// --- Types

void DocumentController::registerDocumentType(const DocumentType& type)
{
    // Registering an identifier again replaces the entry in place. Its position matters, because
    // defaultType() and typeForContentsOfUrl() take the first match.
    for (DocumentType& known : m_types) {
        if (known.identifier == type.identifier) {
            known = type;
            return;
        }
    }
    m_types << type;
}

// The result points into m_types, so use it at once: registering another type may move or
// overwrite the entry. Types without a name are matched by identifier only, so an empty argument
// can't pick one of them by its empty name.
const DocumentController::DocumentType* DocumentController::documentType(const QString& identifierOrName) const
{
    for (const DocumentType& type : m_types)
        if (type.identifier == identifierOrName || (!type.name.isEmpty() && type.name == identifierOrName))
            return &type;
    return nullptr;
}

QString DocumentController::defaultType() const
{
    for (const DocumentType& type : m_types)
        if (type.canWrite)
            return type.identifier;
    return {};
}

QString DocumentController::typeForContentsOfUrl(const QUrl& url, Error* error) const
{
    // The file name's extension is tried before the MIME type, so a registered extension wins
    // whatever the file contains.
    const QString path = url.toLocalFile();
    const QString suffix = QFileInfo(path).suffix();
    if (!suffix.isEmpty()) {
        // suffix() is the part after the last dot, without the dot, and case is ignored:
        // "Notes.TXT" matches a registered "txt", and "a.tar.gz" is looked up as "gz".
        for (const DocumentType& type : m_types)
            for (const QString& extension : type.extensions)
                if (extension.compare(suffix, Qt::CaseInsensitive) == 0)
                    return type.identifier;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path);
    // With no types registered at all, the MIME name itself serves as the document type.
    if (m_types.isEmpty() && mime.isValid())
        return mime.name();
    // inherits() also accepts parent types, so a type registered for text/plain takes a C++ source
    // file too. Register specific types before general ones, since the first match wins.
    for (const DocumentType& type : m_types)
        for (const QString& name : type.mimeTypes)
            if (mime.inherits(name))
                return type.identifier;
    if (error)
        *error = Error(Document::errorDomain(), Document::ReadUnsupportedTypeError,
                       tr("The file “%1” couldn’t be opened because files of this kind (%2) are not supported.")
                           .arg(QFileInfo(path).fileName(), mime.comment()));
    return {};
}

QStringList DocumentController::fileExtensionsFromType(const QString& type) const
{
    const DocumentType* info = documentType(type);
    return info ? info->extensions : QStringList();
}

// --- Making documents

void DocumentController::setDocumentFactory(std::function<Document*(const QString&)> factory)
{
    m_factory = std::move(factory);
}

Document* DocumentController::createDocument(const QString& type)
{
    // Without a factory this makes a plain Document, whose default reading and writing refuse with
    // an error. A factory may return null, and callers must check for it.
    return m_factory ? m_factory(type) : new Document();
}

Document* DocumentController::makeUntitledDocumentOfType(const QString& type, Error* error)
{
    Document* document = createDocument(type);
    if (!document) {
        if (error)
            *error = Error(Document::errorDomain(), Document::ReadUnsupportedTypeError,
                           tr("A new document couldn’t be made."));
        return nullptr;
    }
    // The document is not in the list yet and has not been parented here, so it is the caller's to
    // add or delete.
    document->setFileType(type);
    return document;
}

Document* DocumentController::makeDocumentWithContentsOfUrl(const QUrl& url, const QString& type, Error* error)
{
    Document* document = createDocument(type);
    if (!document) {
        if (error)
            *error = Error(Document::errorDomain(), Document::ReadUnsupportedTypeError,
                           tr("The file “%1” couldn’t be opened.").arg(QFileInfo(url.toLocalFile()).fileName()));
        return nullptr;
    }
    if (!document->initWithContentsOfUrl(url, type, error)) {
        // Nothing else has been given the document yet by this method, so it can be deleted
        // directly instead of being closed.
        delete document;
        return nullptr;
    }
    return document;
}

Document* DocumentController::openUntitledDocumentAndDisplay(bool display, Error* error)
{
    Document* document = makeUntitledDocumentOfType(defaultType(), error);
    if (!document)
        return nullptr;
    // Added before its windows are made, so documentAdded listeners run first and the windows'
    // document can already be found in the list.
    addDocument(document);
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

void DocumentController::openDocumentWithContentsOfUrl(const QUrl& url, bool display, OpenCompletion completion)
{
    // A file that is already open is not read again: its document is shown if asked, and the
    // completion's second argument is true to tell the caller so.
    if (Document* open = documentForUrl(url)) {
        if (display)
            open->showWindows();
        if (completion)
            completion(open, true, Error());
        return;
    }
    Error error;
    const QString type = typeForContentsOfUrl(url, &error);
    // An empty type skips the reading step, which keeps the error set by typeForContentsOfUrl()
    // for the completion.
    Document* document = type.isEmpty() ? nullptr : makeDocumentWithContentsOfUrl(url, type, &error);
    if (!document) {
        if (completion)
            completion(nullptr, false, error);
        return;
    }
    addDocument(document);
    // Reached only after a successful read, so a file that fails to open never enters the recent
    // list here.
    noteNewRecentDocument(document);
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    if (completion)
        completion(document, false, Error());
}

// --- The list

QList<Document*> DocumentController::documents() const
{
    QList<Document*> documents;
    // A document deleted without removeDocument() leaves a null entry behind, which is skipped
    // here.
    for (const QPointer<Document>& document : m_documents)
        if (document)
            documents << document;
    return documents;
}

void DocumentController::addDocument(Document* document)
{
    // Null and repeated additions are ignored, so documentAdded is sent once per entry in the
    // list.
    if (!document || m_documents.contains(document))
        return;
    // The controller becomes the QObject parent and with it the owner.
    document->setParent(this);
    m_documents << document;
    emit documentAdded(document);
}

void DocumentController::removeDocument(Document* document)
{
    if (!document || !m_documents.contains(document))
        return;
    // Taken out before the signal, so a listener calling documents() no longer sees it. The parent
    // is left as it was: removal does not delete the document or hand over ownership.
    m_documents.removeAll(document);
    emit documentRemoved(document);
}

Document* DocumentController::documentForUrl(const QUrl& url) const
{
    // Untitled documents have an empty location too, so an empty url must not match one of them.
    if (url.isEmpty())
        return nullptr;
    const QString path = canonicalPath(url);
    for (Document* document : documents())
        if (!document->fileUrl().isEmpty() && canonicalPath(document->fileUrl()) == path)
            return document;
    return nullptr;
}

Document* DocumentController::documentForWindow(const QWidget* window) const
{
    if (!window)
        return nullptr;
    // A sheet or dialog belongs to the document of the window it is on.
    for (const QWidget* widget = window->window(); widget;
         widget = widget->parentWidget() ? widget->parentWidget()->window() : nullptr) {
        // For a message box on a document window, the first pass checks the box itself and the
        // second checks the window it is parented to. The const_cast is there only because
        // contains() needs the list's element type; the widget is not changed.
        for (Document* document : documents())
            if (document->windows().contains(const_cast<QWidget*>(widget)))
                return document;
    }
    return nullptr;
}

void DocumentController::closeAllDocuments(std::function<void(bool)> completion)
{
    // Passes a copy of the list, because closing documents changes m_documents while the chain is
    // still running.
    closeNext(m_documents, std::move(completion));
}

void DocumentController::closeNext(QList<QPointer<Document>> remaining, std::function<void(bool)> completion)
{
    // Documents deleted while an earlier question was showing have become null and are skipped.
    while (!remaining.isEmpty() && !remaining.first())
        remaining.removeFirst();
    if (remaining.isEmpty()) {
        if (completion)
            completion(true);
        return;
    }
    QPointer<Document> document = remaining.takeFirst();
    QPointer<DocumentController> self(this);
    // One document is asked at a time, and the answer may come much later, so the lambda holds
    // guarded pointers and its own copy of the remaining list. A refusal stops the chain with
    // false; documents closed before it stay closed.
    document->canCloseDocument([self, document, remaining, completion](bool mayClose) {
        if (!mayClose) {
            if (completion)
                completion(false);
            return;
        }
        if (document)
            document->close();
        if (self)
            self->closeNext(remaining, completion);
    });
}

// --- Recent documents

QString DocumentController::recentDocumentsDefaultsKey() { return QStringLiteral("RecentDocuments"); }

QList<QUrl> DocumentController::recentDocumentUrls() const
{
    QList<QUrl> urls;
    const QStringList stored = UserDefaults::standard()->value(recentDocumentsDefaultsKey()).toStringList();
    // Entries that no longer parse as a URL are dropped from the result but stay stored until the
    // list is next written.
    for (const QString& entry : stored) {
        const QUrl url(entry);
        if (url.isValid() && !url.isEmpty())
            urls << url;
    }
    return urls;
}

void DocumentController::setRecentDocumentUrls(const QList<QUrl>& urls)
{
    QStringList stored;
    for (const QUrl& url : urls)
        stored << url.toString();
    // An empty list removes the key, so no empty value is left in the defaults.
    if (stored.isEmpty())
        UserDefaults::standard()->removeValue(recentDocumentsDefaultsKey());
    else
        UserDefaults::standard()->setValue(recentDocumentsDefaultsKey(), stored);
    emit recentDocumentsChanged();
}

void DocumentController::noteNewRecentDocumentUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    // The path is made absolute but links are kept, so the list shows the file as it was opened.
    // The duplicate check below does compare canonical paths, so a link and its target share one
    // entry, the newest.
    const QUrl clean = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath());
    QList<QUrl> urls = recentDocumentUrls();
    urls.removeIf([&clean](const QUrl& known) { return canonicalPath(known) == canonicalPath(clean); });
    urls.prepend(clean);
    // A negative limit would keep the loop below running past an empty list. With a limit of 0 the
    // stored list ends up empty.
    const int cap = qMax(0, maximumRecentDocumentCount());
    while (urls.size() > cap)
        urls.removeLast();
    setRecentDocumentUrls(urls);

    const QString applicationName = QCoreApplication::applicationName();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The file also goes to the list kept by RecentlyUsedList, whatever the limit above. The
    // program name stands in for a missing application name, and %u in the command is the
    // placeholder for the file's URL.
    RecentlyUsedList::addFile(clean, QMimeDatabase().mimeTypeForFile(clean.toLocalFile()).name(),
                              applicationName.isEmpty() ? program : applicationName,
                              QStringLiteral("'%1 %u'").arg(program));
}

void DocumentController::noteNewRecentDocument(Document* document)
{
    if (document && !document->fileUrl().isEmpty())
        noteNewRecentDocumentUrl(document->fileUrl());
}

void DocumentController::clearRecentDocuments() { setRecentDocumentUrls({}); }

// --- Autosave

QList<Document*> DocumentController::reopenAutosavedDocuments(bool display)
{
    QList<Document*> reopened;
    const QDir dir(Document::autosaveDirectory());
    const QStringList infos = dir.entryList({ QStringLiteral("*.autosave") }, QDir::Files, QDir::Name);
    for (const QString& infoName : infos) {
        const QString infoPath = dir.filePath(infoName);
        // The contents lie beside the info file under the same name without the ending:
        // "draft.autosave" describes "draft".
        const QString copyPath = infoPath.chopped(int(strlen(".autosave")));
        QFile infoFile(infoPath);
        if (!infoFile.open(QIODevice::ReadOnly) || !QFileInfo::exists(copyPath))
            continue;
        // At most 65536 bytes are read. Text that does not parse gives an empty object, so the
        // location and type come out empty and the copy is treated as an untitled document.
        const QJsonObject info = QJsonDocument::fromJson(infoFile.read(64 * 1024)).object();
        const QUrl original(info.value(QStringLiteral("fileUrl")).toString());
        const QString type = info.value(QStringLiteral("fileType")).toString();
        // The original is already open, so its copy is left on disk and not opened as a second
        // document.
        if (!original.isEmpty() && documentForUrl(original))
            continue;
        Document* document = createDocument(type);
        Error error;
        // Uses readFromUrl() and not initWithContentsOfUrl(), which would make the private copy
        // the document's own location.
        if (!document || !document->readFromUrl(QUrl::fromLocalFile(copyPath), type, &error)) {
            qCWarning(lcDocumentController)
                << "The autosaved copy" << copyPath << "couldn’t be reopened:" << error.localizedDescription();
            delete document;
            continue;
        }
        document->setFileType(type);
        if (!original.isEmpty()) {
            document->setFileUrl(original);
            // Restores the stamp of the file the copy was based on, so isFileChangedOnDisk() can
            // notice changes made since then. The numbers are stored as strings because a JSON
            // number held as a double is exact only up to 2^53, and nanosecond times are larger.
            if (info.contains(QStringLiteral("fileSize"))) {
                document->m_fileStamp.modifiedNanoseconds
                    = info.value(QStringLiteral("fileModified")).toString().toLongLong();
                document->m_fileStamp.size = info.value(QStringLiteral("fileSize")).toString().toLongLong();
                document->m_fileStamp.inode = info.value(QStringLiteral("fileInode")).toString().toULongLong();
                document->m_fileStamp.device = info.value(QStringLiteral("fileDevice")).toString().toULongLong();
            }
        }
        // Clearing the stack also makes it clean, so the edited state has to come from the change
        // counts below.
        document->undoStack()->clear();
        document->setAutosavedContentsFileUrl(QUrl::fromLocalFile(copyPath));
        // The order matters: first the contents are marked as not coming from the document's file,
        // then the autosaved copy as matching them. applyChangeCount() is called directly because
        // a subclass may override updateChangeCount() to ignore changes.
        document->applyChangeCount(Document::ChangeReadOtherContents);
        document->applyChangeCount(Document::ChangeAutosaved);
        addDocument(document);
        if (display) {
            document->makeWindowControllers();
            document->showWindows();
        }
        reopened << document;
    }
    return reopened;
}

// --- Commands

void DocumentController::newDocument()
{
    Error error;
    if (!openUntitledDocumentAndDisplay(true, &error))
        presentError(error);
}

void DocumentController::openDocument()
{
    QStringList patterns;
    for (const DocumentType& type : std::as_const(m_types))
        for (const QString& extension : type.extensions)
            patterns << QStringLiteral("*.") + extension;
    // The dialog is opened without blocking: open() returns at once, the chosen files arrive
    // through the signal, and the dialog deletes itself when closed.
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (!patterns.isEmpty())
        dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    QPointer<DocumentController> self(this);
    connect(dialog, &QFileDialog::filesSelected, this, [self](const QStringList& paths) {
        for (const QString& path : paths) {
            // Checked for each file, since opening the previous one runs other code that could
            // have destroyed the controller.
            if (!self)
                return;
            self->openDocumentWithContentsOfUrl(QUrl::fromLocalFile(path), true,
                                                [self](Document*, bool, const Error& error) {
                                                    if (self && !error.isNull())
                                                        self->presentError(error);
                                                });
        }
    });
    dialog->open();
}

void DocumentController::presentError(const Error& error, QWidget* window)
{
    // Logged before the null check, so even a null error leaves a log line but shows no box.
    qCWarning(lcDocumentController).noquote() << error.domain() << error.code() << error.localizedDescription();
    if (error.isNull())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription(), QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (window)
        box->setWindowModality(Qt::WindowModal);
    box->open();
}

bool DocumentController::respondsToAction(const QString& actionName) const
{
    // These names must match the branches of performAction(); one added only there would be
    // reported as unsupported here.
    return actionName == QLatin1String("newDocument") || actionName == QLatin1String("openDocument")
        || actionName == QLatin1String("clearRecentDocuments");
}

bool DocumentController::validateAction(const QString& actionName, QAction*)
{
    // Clearing is available only while at least one valid recent entry exists.
    if (actionName == QLatin1String("clearRecentDocuments"))
        return !recentDocumentUrls().isEmpty();
    return respondsToAction(actionName);
}

bool DocumentController::performAction(const QString& actionName, QObject*)
{
    if (actionName == QLatin1String("newDocument"))
        newDocument();
    else if (actionName == QLatin1String("openDocument"))
        openDocument();
    else if (actionName == QLatin1String("clearRecentDocuments"))
        clearRecentDocuments();
    else
        return false;
    return true;
}

int DocumentController::nextUntitledNumber() const
{
    // Only listed documents without a file hold a number, so saving one frees its number for
    // reuse. With 1 and 3 taken the result is 2; a document still at 0 blocks nothing, because
    // counting starts at 1.
    QList<int> used;
    for (Document* document : documents())
        if (document->fileUrl().isEmpty())
            used << document->m_untitledNumber;
    int number = 1;
    while (used.contains(number))
        ++number;
    return number;
}
