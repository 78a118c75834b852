// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/Document.h"

#include "platform/foundation/DataFolders.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/DocumentController.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QUndoStack>
#include <QUuid>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Keeps a document's contents in step with a file on disk, with its windows and with an autosaved
// copy. Subclasses turn bytes into contents and back, while the loading, saving, autosaving,
// reverting and closing around those conversions is done here. Edits arrive through the undo stack
// or the change count; together they decide whether the document is edited, which marks its
// windows and starts the autosave timer. Questions to the user are window-modal boxes that return
// at once, so an outcome reaches the caller through a completion callback. Closing takes two
// steps: canCloseDocument() settles unsaved changes, and close() then tears the document down
// without asking.
Q_LOGGING_CATEGORY(lcDocument, "emblara.document")

const char* const kClosesDocumentProperty = "_documentWindowClosesDocument";

// A text from the string tables, or the English one when the tables lack it.
QString text(const char* key, const QString& english)
{
    if (StringTables::contains(QString::fromLatin1(key)))
        return localized(QString::fromLatin1(key));
    return english;
}

// A URL that is not a local file has an empty toLocalFile(), so its name is empty too.
QString fileNameOf(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

// Slots and invokables of subclasses answer actions of their name; QObject's own do not.
bool subclassHandles(const QObject* object, const QString& actionName)
{
    // The meta object is that of the real class, and its method indexes begin with the inherited
    // ones. Starting at Document's own methodCount() thus leaves just what subclasses add: if
    // Document ended at index 19, the search would start at 20. For a plain Document the loop
    // never runs.
    const QMetaObject* meta = object->metaObject();
    const QByteArray name = actionName.toLatin1();
    for (int i = Document::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // A signal of the same name must not count, since it announces something and carries
        // nothing out.
        if (method.methodType() != QMetaMethod::Signal && method.name() == name)
            return true;
    }
    return false;
}

const QStringList& standardDocumentActions()
{
    // These are the names performAction() handles by comparison; a new one has to be added in both
    // places, or the action is offered and not carried out, or the reverse.
    static const QStringList actions = {
        QStringLiteral("undo"),           QStringLiteral("redo"),           QStringLiteral("saveDocument"),
        QStringLiteral("saveDocumentAs"), QStringLiteral("saveDocumentTo"), QStringLiteral("revertDocumentToSaved"),
        QStringLiteral("performClose"),
    };
    return actions;
}
// A window-modal warning about the document, closed by its buttons; Cancel is the default.
QMessageBox* documentWarning(QWidget* window, const QString& name, const QString& text, const QString& informative)
{
    // The caller adds buttons and a handler, then shows the box with open(), which does not block.
    // The box deletes itself once closed, so it must not be kept in a plain pointer beyond its
    // finished() handler.
    auto* box = new QMessageBox(window);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(text);
    box->setInformativeText(informative);
    return box;
}

QPushButton* addNamedButton(QMessageBox* box, const QString& label, QMessageBox::ButtonRole role, const QString& name)
{
    QPushButton* button = box->addButton(label, role);
    button->setObjectName(name);
    // The button with the reject role answers both Return and Escape, so a hasty key press neither
    // overwrites a file nor discards edits.
    if (role == QMessageBox::RejectRole) {
        box->setDefaultButton(button);
        box->setEscapeButton(button);
    }
    return button;
}

} // namespace

QString Document::errorDomain() { return QStringLiteral("EmblaraPlatformDocument"); }

// The undo stack and the timer are children of the document and go with it. Both stack signals are
// wired here: a moved index means other contents to autosave, while a changed clean state can only
// alter the edited mark.
Document::Document(QObject* parent)
    : QObject(parent)
    , m_undoStack(new QUndoStack(this))
    , m_autosaveTimer(new QTimer(this))
{
    // One shot per start: the next change after it fires starts it again through
    // scheduleAutosave(). A failed autosave leaves the changes marked as not autosaved, so that
    // next round tries them again.
    m_autosaveTimer->setSingleShot(true);
    connect(m_autosaveTimer, &QTimer::timeout, this, [this] {
        Error error;
        if (!autosave(&error)) {
            qCWarning(lcDocument) << "Autosave of" << displayName() << "failed:" << error.localizedDescription();
            emit autosaveFailed(error);
        }
    });
    connect(m_undoStack, &QUndoStack::indexChanged, this, &Document::contentsChanged);
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &Document::editedStateMayHaveChanged);
}

Document::~Document()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        if (window) {
            window->removeEventFilter(this);
            delete window.data();
        }
    }
}

void Document::setFileUrl(const QUrl& url)
{
    // Saving under the URL the document already has emits nothing and leaves the titles alone.
    if (m_fileUrl == url)
        return;
    m_fileUrl = url;
    emit fileUrlChanged(url);
    emit displayNameChanged();
    synchronizeWindowTitleWithDocumentName();
}

void Document::setFileType(const QString& type) { m_fileType = type; }

// A name set explicitly wins over the file's name, and the file's name over the untitled one. The
// first untitled document has no number: 1 gives “Untitled”, 2 gives “Untitled 2”.
QString Document::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (!m_fileUrl.isEmpty())
        return fileNameOf(m_fileUrl);
    const QString untitled = text("_Common_Untitled", tr("Untitled"));
    const int number = untitledNumber();
    return number <= 1 ? untitled : QStringLiteral("%1 %2").arg(untitled).arg(number);
}

void Document::setDisplayName(const QString& name)
{
    if (m_displayName == name)
        return;
    m_displayName = name;
    emit displayNameChanged();
    synchronizeWindowTitleWithDocumentName();
}

// Given on first use and kept, so a document keeps its name while others come and go.
int Document::untitledNumber() const
{
    // Zero means that no number was given yet. The controller that owns the document is asked
    // before the shared one, and without either the number is 1.
    if (m_untitledNumber == 0) {
        auto* controller = qobject_cast<DocumentController*>(parent());
        if (!controller)
            controller = DocumentController::sharedDocumentController();
        m_untitledNumber = controller ? controller->nextUntitledNumber() : 1;
    }
    return m_untitledNumber;
}

// --- Contents

bool Document::readFromData(const QByteArray&, const QString& type, Error* error)
{
    // The base class reads no type at all, so a subclass that opens files overrides this. The
    // error pointer may be null here, as in the other methods that take one.
    if (error)
        *error = Error(errorDomain(), ReadUnsupportedTypeError,
                       tr("Documents of the type “%1” cannot be opened.").arg(type));
    return false;
}

// An empty result stands for failure, which is why writeToUrl() refuses to save empty data. A
// subclass whose document can be truly blank still has to return some bytes for it.
QByteArray Document::dataOfType(const QString& type, Error* error)
{
    if (error)
        *error = Error(errorDomain(), WriteUnsupportedTypeError,
                       tr("Documents of the type “%1” cannot be saved.").arg(type));
    return {};
}

// Loads the whole file and hands it to readFromData(); it sets neither the URL nor the type nor
// the edited state. That is left to the callers, initWithContentsOfUrl() and
// revertToContentsOfUrl(), once reading has succeeded.
bool Document::readFromUrl(const QUrl& url, const QString& type, Error* error)
{
    const QString path = url.toLocalFile();
    const QString name = fileNameOf(url);
    QFile file(path);
    if (!file.exists()) {
        if (error)
            *error = Error(errorDomain(), ReadNoSuchFileError,
                           tr("The file “%1” couldn’t be opened because there is no such file.").arg(name));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            const bool permission = file.error() == QFileDevice::PermissionsError;
            *error = Error(
                errorDomain(), permission ? ReadNoPermissionError : ReadUnknownError,
                permission
                    ? tr("The file “%1” couldn’t be opened because you don’t have permission to read it.").arg(name)
                    : tr("The file “%1” couldn’t be opened: %2").arg(name, file.errorString()));
        }
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll() returns whatever it got and does not report a failure, and an empty array may just
    // be an empty file. Only the error state tells a broken read from a short file.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = Error(errorDomain(), ReadUnknownError,
                           tr("The file “%1” couldn’t be read: %2").arg(name, file.errorString()));
        return false;
    }
    // Collected in a local error even if the caller passed none, so that a missing reason can be
    // noticed and filled in.
    Error readError;
    if (!readFromData(data, type, &readError)) {
        // A refusal without a reason still tells the user what failed.
        if (readError.isNull())
            readError = Error(errorDomain(), ReadUnknownError,
                              tr("The file “%1” couldn’t be opened because it isn’t in the right format.").arg(name));
        if (error)
            *error = readError;
        return false;
    }
    return true;
}

// Writes the contents to a path and changes nothing in the document itself, so that saving, saving
// a copy and autosaving can share it. The contents are made and the folder, the name and the
// volume checked before the file is opened; each early return therefore leaves an existing file
// untouched.
bool Document::writeToUrl(const QUrl& url, const QString& type, Error* error)
{
    const QString path = url.toLocalFile();
    const QString name = fileNameOf(url);
    if (path.isEmpty()) {
        if (error)
            *error = Error(errorDomain(), WriteUnknownError, tr("The document has no place to be saved."));
        return false;
    }
    Error dataError;
    // There are two ways to produce contents: as one byte array made beforehand, or written piece
    // by piece to the open file when the subclass says so for this type.
    const bool toDevice = writesContentsToDevice(type);
    const QByteArray data = toDevice ? QByteArray() : dataOfType(type, &dataError);
    if (!toDevice && data.isEmpty()) {
        // Nothing to write is never a successful save: the file on disk stays as it was.
        if (error)
            *error = !dataError.isNull()
                ? dataError
                : Error(errorDomain(), WriteEmptyDataError,
                        tr("The document “%1” couldn’t be saved because it produced no data.").arg(displayName()));
        return false;
    }
    // The folder is not created for the user: a path into a missing one fails here with the
    // folder's name in the message.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir()) {
        if (error)
            *error = Error(errorDomain(), WriteUnknownError,
                           tr("The document “%1” couldn’t be saved because the folder “%2” doesn’t exist.")
                               .arg(displayName(), folder.fileName()));
        return false;
    }
    // Causes the system reports in words that mislead ("permission", or none at all).
    const QString tooLong = nameTooLongReason(folder.absoluteFilePath(), name);
    if (!tooLong.isEmpty()) {
        if (error)
            *error = Error(
                errorDomain(), WriteUnknownError,
                tr("The document “%1” couldn’t be saved as “%2” because %3.").arg(displayName(), name, tooLong));
        return false;
    }
    const QStorageInfo volume(folder.absoluteFilePath());
    if (volume.isValid() && volume.isReadOnly()) {
        if (error)
            *error = Error(errorDomain(), WriteNoPermissionError,
                           tr("The document “%1” couldn’t be saved as “%2” because the volume “%3” is read-only.")
                               .arg(displayName(), name, volume.rootPath()));
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place of the target on commit(). Until
    // then a failure at any point leaves the earlier version of the file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            // A folder that cannot be written to counts as a lack of permission even if the file
            // reports another error, because the temporary file has to be made in that folder.
            const bool permission = file.error() == QFileDevice::PermissionsError || !folder.isWritable();
            *error = Error(errorDomain(), permission ? WriteNoPermissionError : WriteUnknownError,
                           permission
                               ? tr("The document “%1” couldn’t be saved as “%2” because you don’t have permission.")
                                     .arg(displayName(), name)
                               : tr("The document “%1” couldn’t be saved as “%2”: %3")
                                     .arg(displayName(), name, file.errorString()));
        }
        return false;
    }
    if (toDevice) {
        Error contentsError;
        const bool written = writeContentsToDevice(&file, type, &contentsError);
        // A subclass that reports success but wrote no bytes is treated as a failure, the same
        // rule that applies to an empty byte array.
        if (!written || file.size() == 0) {
            file.cancelWriting();
            if (error) {
                if (!contentsError.isNull())
                    *error = contentsError;
                else if (file.error() != QFileDevice::NoError)
                    *error = Error(errorDomain(), WriteUnknownError,
                                   tr("The document “%1” couldn’t be saved as “%2”: %3")
                                       .arg(displayName(), name, file.errorString()));
                else
                    *error = Error(
                        errorDomain(), WriteEmptyDataError,
                        tr("The document “%1” couldn’t be saved because it produced no data.").arg(displayName()));
            }
            return false;
        }
    }
    // Flushed before the commit: a commit does not notice that writing out what was still
    // buffered failed, and would put an empty file in place of the old one.
    if ((!toDevice && file.write(data) != data.size()) || !file.flush() || !file.commit()) {
        // Taken before cancelWriting(), which puts an error text of its own in place of the real
        // cause.
        const QString reason = file.errorString();
        file.cancelWriting();
        if (error)
            *error = Error(errorDomain(), WriteUnknownError,
                           tr("The document “%1” couldn’t be saved as “%2”: %3").arg(displayName(), name, reason));
        return false;
    }
    return true;
}

// A subclass that returns true for a type makes writeToUrl() call writeContentsToDevice() instead
// of dataOfType().
bool Document::writesContentsToDevice(const QString&) const { return false; }

// The fallback for a subclass that asks for a device without overriding this: it still goes
// through dataOfType(). Empty data and a short write both count as failure.
bool Document::writeContentsToDevice(QIODevice* device, const QString& type, Error* error)
{
    const QByteArray data = dataOfType(type, error);
    return !data.isEmpty() && device->write(data) == data.size();
}

// Takes on the type and the URL only after the contents were read, so a failed load leaves the
// document's identity as it was.
bool Document::initWithContentsOfUrl(const QUrl& url, const QString& type, Error* error)
{
    if (!readFromUrl(url, type, error))
        return false;
    m_fileType = type;
    setFileUrl(url);
    noteFileOnDisk(url);
    // Clearing a stack that holds commands emits indexChanged, which runs contentsChanged() and
    // marks the document as changed. The count and the flag are therefore reset after it; the
    // other way round, a freshly opened document would count as not autosaved.
    m_undoStack->clear();
    m_changeCount = 0;
    m_hasUnautosavedChanges = false;
    editedStateMayHaveChanged();
    return true;
}

// --- Edited state

void Document::updateChangeCount(ChangeType change) { applyChangeCount(change); }

void Document::applyChangeCount(ChangeType change)
{
    // The count serves changes made outside the undo stack, whose own moves reach
    // contentsChanged() by signal. Done and undone cancel out: two changes done and two undone
    // bring the count from 2 back to 0, and the document is unedited if the stack is clean too.
    switch (change) {
    case ChangeDone:
    case ChangeRedone:
        ++m_changeCount;
        contentsChanged();
        break;
    case ChangeUndone:
        --m_changeCount;
        contentsChanged();
        break;
    case ChangeCleared:
        m_changeCount = 0;
        // The count is zeroed first because setClean() can emit cleanChanged, whose handler looks
        // at the count right away. With the old value still there it would find the document
        // edited.
        m_undoStack->setClean();
        m_hasUnautosavedChanges = false;
        m_autosaveTimer->stop();
        break;
    case ChangeReadOtherContents:
        // Never equal to the file again until it is saved.
        m_changeCount = 1;
        break;
    case ChangeAutosaved:
        // Only the autosave flag falls: the copy is up to date, but the user's file is not, so the
        // document stays edited.
        m_hasUnautosavedChanges = false;
        break;
    }
    editedStateMayHaveChanged();
}

// Either source alone is enough. A subclass may use the count, the undo stack or both, and the
// document is unedited only when both agree.
bool Document::isDocumentEdited() const { return m_changeCount != 0 || !m_undoStack->isClean(); }

void Document::contentsChanged()
{
    // Set even when an undo leads back to the saved state, since an autosaved copy made earlier no
    // longer matches. autosave() then removes that copy instead of writing a new one.
    m_hasUnautosavedChanges = true;
    editedStateMayHaveChanged();
    scheduleAutosave();
}

void Document::editedStateMayHaveChanged()
{
    const bool edited = isDocumentEdited();
    // Several paths lead here for a single change, for instance contentsChanged() and then the end
    // of applyChangeCount(). Comparing with the last announced value keeps it to one signal per
    // real change.
    if (edited == m_lastEdited)
        return;
    m_lastEdited = edited;
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        if (window)
            window->setWindowModified(edited);
    emit documentEditedChanged(edited);
}

// --- Saving

bool Document::saveToUrl(const QUrl& url, const QString& type, SaveOperationType operation, Error* error)
{
    if (operation == AutosaveOperation)
        return autosave(error);
    if (!writeToUrl(url, type, error))
        return false;
    // A copy saved elsewhere leaves the document as it was: same URL, still edited, autosaved copy
    // kept.
    if (operation == SaveToOperation)
        return true;
    if (operation == SaveAsOperation) {
        m_fileType = type;
        setFileUrl(url);
    }
    // The new stamp is taken straight after the write; without it the document's own save would
    // look like another program's change next time. The autosaved copy goes only now, when the
    // user's file holds the same contents.
    noteFileOnDisk(url);
    removeAutosavedContents();
    applyChangeCount(ChangeCleared);
    emit didSave(url);
    if (operation == SaveAsOperation) {
        if (auto* controller = DocumentController::sharedDocumentController())
            controller->noteNewRecentDocument(this);
    }
    return true;
}

// Keeps the controller's order, which matters because fileTypeForSaving() falls back on the first
// entry.
QStringList Document::writableTypes() const
{
    QStringList types;
    if (auto* controller = DocumentController::sharedDocumentController())
        for (const DocumentController::DocumentType& type : controller->documentTypes())
            if (type.canWrite)
                types << type.identifier;
    return types;
}

// The document's own type is kept if it can be written or if no writable type is known. Otherwise,
// as for a format that can only be read, the first writable type is used.
QString Document::fileTypeForSaving() const
{
    const QStringList types = writableTypes();
    if (types.contains(m_fileType) || types.isEmpty())
        return m_fileType;
    return types.first();
}

// A file that cannot be examined gives the untouched default stamp, whose negative size the
// callers test for as “unknown”. The inode and device are recorded as well because a program that
// saves by replacing the file leaves a different inode, even if the size stays the same.
Document::FileStamp Document::stampOf(const QString& path)
{
    FileStamp stamp;
    struct stat status { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    // Widened to 64 bits before multiplying: 1700000000 seconds and 5 nanoseconds become
    // 1700000000000000005, far beyond 32 bits.
    stamp.modifiedNanoseconds = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.size = qint64(status.st_size);
    stamp.inode = quint64(status.st_ino);
    stamp.device = quint64(status.st_dev);
    return stamp;
}

void Document::noteFileOnDisk(const QUrl& url)
{
    const QString path = url.toLocalFile();
    m_fileStamp = stampOf(path);
}

bool Document::isFileChangedOnDisk() const
{
    // Unknown (a document restored from its autosaved copy of an older build) counts as unchanged.
    if (!m_fileUrl.isLocalFile() || m_fileStamp.size < 0)
        return false;
    const FileStamp now = stampOf(m_fileUrl.toLocalFile());
    // A file that has vanished gives an unknown stamp and counts as unchanged: there is no other
    // version to lose, so saving simply writes it again.
    return now.size >= 0 && !(now == m_fileStamp);
}

// Takes one of three ways: a save panel for a document without a file, a question if the file
// changed on disk, or a direct save. The completion receives true only if the contents reached the
// file, and with a panel or a question it runs after this method has returned.
void Document::saveDocument(std::function<void(bool)> completion)
{
    if (m_fileUrl.isEmpty()) {
        saveDocumentAs(std::move(completion));
        return;
    }
    // Another program's version of the file is never written over without asking.
    if (isFileChangedOnDisk()) {
        askAboutChangedFile(std::move(completion));
        return;
    }
    Error error;
    const bool saved = saveToUrl(m_fileUrl, fileTypeForSaving(), SaveOperation, &error);
    if (!saved)
        presentError(error);
    if (completion)
        completion(saved);
}

void Document::askAboutChangedFile(std::function<void(bool)> completion)
{
    // With a question already open, a second save request brings it to the front and is answered
    // with false at once; the open question keeps the first request's completion.
    if (m_changedFileQuestion) {
        m_changedFileQuestion->raise();
        if (completion)
            completion(false);
        return;
    }
    QMessageBox* box = documentWarning(
        windowForSheet(), QStringLiteral("changedFileQuestion"),
        tr("The file “%1” has been changed by another application since you opened or saved it.").arg(displayName()),
        tr("Save Anyway replaces it with this document. Revert opens the file as it is now and discards your "
           "changes."));
    QPushButton* saveAnyway
        = addNamedButton(box, tr("Save Anyway"), QMessageBox::AcceptRole, QStringLiteral("saveAnyway"));
    QPushButton* revert = addNamedButton(box, tr("Revert"), QMessageBox::DestructiveRole, QStringLiteral("revert"));
    addNamedButton(box, text("_Common_Cancel", tr("Cancel")), QMessageBox::RejectRole, QStringLiteral("cancel"));
    m_changedFileQuestion = box;
    QPointer<Document> self(this);
    // The answer is found by comparing the clicked button, since the number that finished() passes
    // is not meaningful for custom buttons. The document is guarded because it may be destroyed
    // while the box is open.
    connect(box, &QMessageBox::finished, this, [self, box, saveAnyway, revert, completion](int) {
        QAbstractButton* answer = box->clickedButton();
        if (self && answer == saveAnyway) {
            Error error;
            // Calls saveToUrl() and not saveDocument(), which would find the file still changed
            // and ask again. After the write the new stamp makes the two agree.
            const bool saved = self->saveToUrl(self->m_fileUrl, self->fileTypeForSaving(), SaveOperation, &error);
            if (!saved)
                self->presentError(error);
            if (completion)
                completion(saved);
        } else if (self && answer == revert) {
            // The completion is handed on, not called: the second question answers it.
            self->confirmRevertOfChangedFile(completion);
        } else if (completion) {
            completion(false);
        }
    });
    box->open();
}

void Document::confirmRevertOfChangedFile(std::function<void(bool)> completion)
{
    // The user's edits go: asked once more.
    QMessageBox* box = documentWarning(
        windowForSheet(), QStringLiteral("changedFileRevertQuestion"),
        tr("Discard your changes to “%1” and open the file as another application saved it?").arg(displayName()),
        tr("Your changes will be lost."));
    QPushButton* revert = addNamedButton(box, tr("Revert"), QMessageBox::DestructiveRole, QStringLiteral("revert"));
    addNamedButton(box, text("_Common_Cancel", tr("Cancel")), QMessageBox::RejectRole, QStringLiteral("cancel"));
    // The second question takes the first one's place here, so a save requested meanwhile raises
    // it instead of opening another.
    m_changedFileQuestion = box;
    QPointer<Document> self(this);
    connect(box, &QMessageBox::finished, this, [self, box, revert, completion](int) {
        if (self && box->clickedButton() == revert) {
            Error error;
            if (!self->revertToSaved(&error))
                self->presentError(error);
        }
        // Reverted or not, nothing was saved.
        if (completion)
            completion(false);
    });
    box->open();
}

// A dismissed panel arrives as an empty path and is answered with false without an error box; only
// a failed write is presented. On success the document moves to the new file, type included.
void Document::saveDocumentAs(std::function<void(bool)> completion)
{
    QPointer<Document> self(this);
    runSavePanel(SaveAsOperation, [self, completion](const QString& path, const QString& type) {
        bool saved = false;
        if (self && !path.isEmpty()) {
            Error error;
            saved = self->saveToUrl(QUrl::fromLocalFile(path), type, SaveAsOperation, &error);
            if (!saved)
                self->presentError(error);
        }
        if (completion)
            completion(saved);
    });
}

void Document::saveDocumentTo(std::function<void(bool)> completion)
{
    QPointer<Document> self(this);
    // Same course as saving under a new name, but the operation keeps the document tied to its
    // present file and its edits marked as unsaved.
    runSavePanel(SaveToOperation, [self, completion](const QString& path, const QString& type) {
        bool saved = false;
        if (self && !path.isEmpty()) {
            Error error;
            saved = self->saveToUrl(QUrl::fromLocalFile(path), type, SaveToOperation, &error);
            if (!saved)
                self->presentError(error);
        }
        if (completion)
            completion(saved);
    });
}

QString Document::nameTooLongReason(const QString& folder, const QString& name)
{
    // pathconf() gives -1 if the folder cannot be asked or sets no limit; 255 is assumed then.
    long allowed = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (allowed <= 0)
        allowed = 255;
    // Measured in the encoding used for file names, not in letters. In UTF-8 a name of 130 “é” has
    // 260 bytes and is refused at a limit of 255, though it looks short.
    const qsizetype length = QFile::encodeName(name).size();
    if (length <= allowed)
        return {};
    // The system counts bytes: letters beyond plain Latin take two or more.
    return tr("the name is too long for the file system: it may be at most %1 bytes long, and this one is %2 bytes "
              "long")
        .arg(allowed)
        .arg(length);
}

// Shows the panel and returns at once. The completion is called once, with the path and the type
// that belongs to the chosen filter, or with two empty strings if the panel is dismissed.
void Document::runSavePanel(SaveOperationType, std::function<void(const QString&, const QString&)> completion)
{
    auto* controller = DocumentController::sharedDocumentController();
    const QString type = fileTypeForSaving();
    QStringList filters;
    QStringList filterTypes; // the type of each filter
    QString suffix;
    if (controller) {
        for (const QString& writable : writableTypes()) {
            const DocumentController::DocumentType* info = controller->documentType(writable);
            // A type without extensions has no pattern to offer. Skipping it before either list
            // grows keeps filters and filterTypes parallel, which the index lookups below depend
            // on.
            if (!info || info->extensions.isEmpty())
                continue;
            QStringList patterns;
            for (const QString& extension : info->extensions)
                patterns << QStringLiteral("*.") + extension;
            // A type named “Drawing” with the extensions abc and xyz gives “Drawing (*.abc
            // *.xyz)”. Without a name its identifier is shown.
            filters << QStringLiteral("%1 (%2)").arg(info->name.isEmpty() ? info->identifier : info->name,
                                                     patterns.join(QLatin1Char(' ')));
            filterTypes << writable;
        }
        const QStringList extensions = controller->fileExtensionsFromType(type);
        if (!extensions.isEmpty())
            suffix = extensions.first();
    }
    auto* dialog = new QFileDialog(windowForSheet());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setWindowModality(Qt::WindowModal);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        const int current = filterTypes.indexOf(type);
        if (current >= 0)
            dialog->selectNameFilter(filters.at(current));
    }
    dialog->setDefaultSuffix(suffix);
    // completeBaseName() drops only the last extension, so “plan.v2.abc” is offered as “plan.v2”
    // plus the suffix of the type being saved. If that type has another extension, the proposed
    // name already carries the new one.
    const QString base = m_fileUrl.isEmpty() ? displayName() : QFileInfo(m_fileUrl.toLocalFile()).completeBaseName();
    if (!m_fileUrl.isEmpty())
        dialog->setDirectory(QFileInfo(m_fileUrl.toLocalFile()).absolutePath());
    dialog->selectFile(suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix);
    // The panel greys its Save button out for a name the file system cannot hold; a line
    // under it says why.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        auto* note = new QLabel(dialog);
        note->setObjectName(QStringLiteral("nameTooLongNote"));
        note->setWordWrap(true);
        note->hide();
        grid->addWidget(note, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        QPointer<QFileDialog> panel(dialog);
        // Looks up the name field by the object name Qt's own file dialog gives it. If it is not
        // found, the update does nothing and the note stays hidden.
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto update = [panel, note, nameField, suffix] {
            if (!panel || !nameField)
                return;
            QString name = QFileInfo(nameField->text()).fileName();
            // Checks the name with the suffix the panel would add: “plan” with the suffix abc is
            // measured as “plan.abc”. Otherwise a name a few bytes under the limit would seem fine
            // and then fail.
            if (!name.isEmpty() && !suffix.isEmpty() && QFileInfo(name).suffix().isEmpty())
                name += QLatin1Char('.') + suffix;
            const QString reason
                = name.isEmpty() ? QString() : nameTooLongReason(panel->directory().absolutePath(), name);
            note->setText(reason.isEmpty() ? QString() : tr("This name can’t be used: %1.").arg(reason));
            note->setVisible(!reason.isEmpty());
        };
        if (nameField)
            connect(nameField, &QLineEdit::textChanged, note, update);
        // Another folder may lie on another file system with a different limit, so the same name
        // is checked again.
        connect(dialog, &QFileDialog::directoryEntered, note, update);
        update();
    }
    // An accepted panel emits fileSelected and then finished as well. The shared flag tells the
    // second handler that the completion has already run, so that it does not report a dismissal
    // too.
    auto answered = std::make_shared<bool>(false);
    QPointer<QFileDialog> panel(dialog);
    connect(dialog, &QFileDialog::fileSelected, this,
            [completion, answered, filters, filterTypes, type, panel](const QString& path) {
                *answered = true;
                // The position of the selected filter leads to its type. If the panel is gone or
                // reports a filter that is not in the list, the type the document would be saved
                // as anyway is used.
                const int filterIndex = panel ? filters.indexOf(panel->selectedNameFilter()) : -1;
                completion(path, filterIndex >= 0 ? filterTypes.at(filterIndex) : type);
            });
    connect(dialog, &QDialog::finished, this, [completion, answered](int) {
        if (!*answered)
            completion(QString(), QString());
    });
    dialog->open();
}

// --- Autosave

QString Document::autosaveDirectory() { return DataFolders::dataDirectory() + QStringLiteral("/Autosave Information"); }

void Document::scheduleAutosave()
{
    // A closed document must not leave a new copy behind after close() removed the old one, and an
    // unedited one has nothing to protect.
    if (m_closed || !isDocumentEdited())
        return;
    if (!autosavesInPlace() || (m_fileUrl.isEmpty() && !autosavesDrafts()))
        return;
    auto* controller = DocumentController::sharedDocumentController();
    const double delay = controller ? controller->autosavingDelay() : 30.0;
    // A running timer is left alone, so the delay counts from the first change and not the last.
    // With 30 seconds, someone typing without a pause still gets a copy after 30 seconds;
    // restarting it on each change would put it off for as long as the typing went on.
    if (delay <= 0 || m_autosaveTimer->isActive())
        return;
    m_autosaveTimer->start(int(delay * 1000));
}

// Writes the contents to a separate copy in the autosave folder, never to the user's file, with a
// small JSON file beside it that says where the copy belongs. Having nothing to do counts as
// success.
bool Document::autosave(Error* error)
{
    m_autosaveTimer->stop();
    if (!m_hasUnautosavedChanges)
        return true;
    // Reached when changes were undone back to the saved state: the file already holds these
    // contents, so an older copy would only be misleading.
    if (!isDocumentEdited()) {
        removeAutosavedContents();
        m_hasUnautosavedChanges = false;
        return true;
    }
    const QString dir = autosaveDirectory();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = Error(errorDomain(), WriteNoPermissionError,
                           tr("The autosave folder “%1” couldn’t be made.").arg(dir));
        return false;
    }
    const QString type = m_fileType.isEmpty() ? fileTypeForSaving() : m_fileType;
    // The name is chosen once and kept, so later autosaves replace the same copy. It is random
    // because untitled documents, or files of the same name from different folders, would
    // otherwise overwrite each other's copies.
    if (m_autosavedContentsFileUrl.isEmpty()) {
        QString extension = QFileInfo(m_fileUrl.toLocalFile()).suffix();
        if (auto* controller = DocumentController::sharedDocumentController()) {
            const QStringList extensions = controller->fileExtensionsFromType(type);
            if (!extensions.isEmpty())
                extension = extensions.first();
        }
        QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!extension.isEmpty())
            name += QLatin1Char('.') + extension;
        m_autosavedContentsFileUrl = QUrl::fromLocalFile(dir + QLatin1Char('/') + name);
    }
    if (!writeToUrl(m_autosavedContentsFileUrl, type, error))
        return false;
    // Where the copy belongs, so that it can reopen in place after a crash.
    QJsonObject info;
    info.insert(QStringLiteral("fileUrl"), m_fileUrl.toString());
    info.insert(QStringLiteral("fileType"), type);
    // The file as it was last read or written: a restored document still notices another
    // program's changes when it is saved.
    if (m_fileStamp.size >= 0) {
        // Stored as text because JSON numbers are read as doubles, exact only up to about 9 ×
        // 10^15. A time in nanoseconds is around 1.7 × 10^18 and would come back rounded, making
        // an unchanged file look changed.
        info.insert(QStringLiteral("fileModified"), QString::number(m_fileStamp.modifiedNanoseconds));
        info.insert(QStringLiteral("fileSize"), QString::number(m_fileStamp.size));
        info.insert(QStringLiteral("fileInode"), QString::number(m_fileStamp.inode));
        info.insert(QStringLiteral("fileDevice"), QString::number(m_fileStamp.device));
    }
    QSaveFile infoFile(m_autosavedContentsFileUrl.toLocalFile() + QStringLiteral(".autosave"));
    if (infoFile.open(QIODevice::WriteOnly)) {
        infoFile.write(QJsonDocument(info).toJson());
        infoFile.commit();
    }
    applyChangeCount(ChangeAutosaved);
    return true;
}

// Stops the timer even if no copy exists yet, so that a pending autosave does not write one just
// after a save, a revert or a close. Clearing the URL makes the next autosave choose a new name.
void Document::removeAutosavedContents()
{
    m_autosaveTimer->stop();
    if (m_autosavedContentsFileUrl.isEmpty())
        return;
    const QString path = m_autosavedContentsFileUrl.toLocalFile();
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".autosave"));
    m_autosavedContentsFileUrl.clear();
}

// --- Revert

bool Document::revertToContentsOfUrl(const QUrl& url, const QString& type, Error* error)
{
    // The contents are replaced first; if reading fails, the undo history, the autosaved copy and
    // the edited state stay in place.
    if (!readFromUrl(url, type, error))
        return false;
    // The old commands refer to contents that are gone and could not be undone sensibly. This
    // comes before the resets because clearing can mark the document as changed and start the
    // timer, which removeAutosavedContents() then stops.
    m_undoStack->clear();
    noteFileOnDisk(url);
    removeAutosavedContents();
    m_changeCount = 0;
    m_hasUnautosavedChanges = false;
    editedStateMayHaveChanged();
    emit didRevert();
    return true;
}

// Reads the document's own file again without asking; the question to the user is put by the
// callers before this. A document without a file fails with an error instead.
bool Document::revertToSaved(Error* error)
{
    if (m_fileUrl.isEmpty()) {
        if (error)
            *error = Error(errorDomain(), ReadNoSuchFileError,
                           tr("The document “%1” has never been saved.").arg(displayName()));
        return false;
    }
    return revertToContentsOfUrl(m_fileUrl, m_fileType, error);
}

void Document::revertDocumentToSaved()
{
    if (m_fileUrl.isEmpty())
        return;
    auto* box = new QMessageBox(windowForSheet());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(tr("Revert “%1” to the saved version?").arg(displayName()));
    box->setInformativeText(tr("The changes made since it was last saved will be lost."));
    QPushButton* revert = box->addButton(tr("Revert"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(text("_Common_Cancel", tr("Cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QPointer<Document> self(this);
    // Cancel needs no work, so every button other than Revert simply returns.
    connect(box, &QMessageBox::buttonClicked, this, [self, revert](QAbstractButton* button) {
        if (!self || button != revert)
            return;
        Error error;
        if (!self->revertToSaved(&error))
            self->presentError(error);
    });
    box->open();
}

// --- Closing

void Document::canCloseDocument(std::function<void(bool)> completion)
{
    if (!isDocumentEdited()) {
        if (completion)
            completion(true);
        return;
    }
    // Queued before looking for an open question, so requests that come in while it is shown, say
    // from a window and from a menu, all receive the one answer.
    m_closeCompletions << std::move(completion);
    if (m_closeQuestion) {
        m_closeQuestion->raise();
        return;
    }
    auto* box = new QMessageBox(windowForSheet());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(tr("Do you want to save the changes made to “%1”?").arg(displayName()));
    box->setInformativeText(tr("Your changes will be lost if you don’t save them."));
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->button(QMessageBox::Save)->setText(text("_Common_Save", tr("Save")));
    box->button(QMessageBox::Discard)->setText(text("_Common_DontSave", tr("Don’t Save")));
    box->button(QMessageBox::Cancel)->setText(text("_Common_Cancel", tr("Cancel")));
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    m_closeQuestion = box;
    QPointer<Document> self(this);
    connect(box, &QMessageBox::finished, this, [self, box](int) {
        if (!self)
            return;
        // Save allows closing only if the save succeeds: a failed write or a dismissed save panel
        // answers false and the document stays open. Discard answers true, and Cancel or Escape
        // false.
        const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
        if (answer == QMessageBox::Save) {
            // The question has closed; a save panel may still follow for an untitled document.
            self->saveDocument([self](bool saved) {
                if (self)
                    self->answerCloseQuestion(saved);
            });
        } else {
            self->answerCloseQuestion(answer == QMessageBox::Discard);
        }
    });
    box->open();
}

void Document::answerCloseQuestion(bool mayClose)
{
    // The list is emptied before the calls, because a completion may close the document or ask to
    // close it again. Such a new request then starts a list of its own instead of altering the one
    // being walked.
    const QList<std::function<void(bool)>> completions = std::exchange(m_closeCompletions, {});
    for (const auto& completion : completions)
        if (completion)
            completion(mayClose);
}

QWidget* Document::saveChangesQuestion() const { return m_closeQuestion; }

// Does not ask about unsaved changes: callers go through canCloseDocument() first. A second call
// returns at once, and the object itself lives until control is back in the event loop.
void Document::close()
{
    if (m_closed)
        return;
    // Set before anything else, because closing the windows below can lead back here; from now on
    // scheduleAutosave() and eventFilter() also stand aside.
    m_closed = true;
    removeAutosavedContents();
    // Detached from the member first, since windows that go away change m_windows while the loop
    // would still be walking it.
    const QList<QPointer<QWidget>> windows = std::exchange(m_windows, {});
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        // Without the filter the window's close event goes through unhindered and is not taken for
        // a user's wish to close the document.
        window->removeEventFilter(this);
        window->close();
        window->deleteLater();
    }
    emit didClose();
    // The controller that is the document's parent comes before the shared one, as in
    // untitledNumber().
    auto* controller = qobject_cast<DocumentController*>(parent());
    if (!controller)
        controller = DocumentController::sharedDocumentController();
    if (controller)
        controller->removeDocument(this);
    deleteLater();
}

// --- Windows

void Document::addWindow(QWidget* window, bool closesDocument)
{
    // Adding a window twice has no effect; in particular, the closesDocument choice of the first
    // call stays.
    if (!window || m_windows.contains(window))
        return;
    m_windows << window;
    window->setProperty(kClosesDocumentProperty, closesDocument);
    window->installEventFilter(this);
    // Qt clears guarded pointers before it emits destroyed, so the entry of the dying window is
    // already null here. Removing the null entries therefore removes it.
    connect(window, &QObject::destroyed, this, [this](QObject*) { m_windows.removeAll(QPointer<QWidget>()); });
    synchronizeWindowTitleWithDocumentName();
}

void Document::removeWindow(QWidget* window)
{
    if (!window)
        return;
    m_windows.removeAll(window);
    window->removeEventFilter(this);
}

QList<QWidget*> Document::windows() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : m_windows)
        if (window)
            windows << window;
    return windows;
}

// Gives the first living window in the order they were added. Without one it is null, and the
// questions then open without a parent.
QWidget* Document::windowForSheet() const
{
    for (const QPointer<QWidget>& window : m_windows)
        if (window)
            return window;
    return nullptr;
}

void Document::showWindows()
{
    for (QWidget* window : windows()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void Document::synchronizeWindowTitleWithDocumentName()
{
    // Qt shows the modified marker of the platform in place of “[*]”, or nothing while the window
    // is unmodified. Without the placeholder setWindowModified() would have nowhere to show it.
    const QString title = displayName() + QStringLiteral("[*]");
    const bool edited = isDocumentEdited();
    for (QWidget* window : windows()) {
        window->setWindowTitle(title);
        window->setWindowModified(edited);
    }
}

bool Document::eventFilter(QObject* watched, QEvent* event)
{
    // Sees the close events of the document's windows. A window that closes the document is held
    // back until the user's answer is known; another one is dropped from the list and its event
    // goes on as usual.
    if (event->type() == QEvent::Close && !m_closed) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && window->property(kClosesDocumentProperty).toBool()) {
            // The document decides; the window closes with it or stays.
            event->ignore();
            QPointer<Document> self(this);
            // Queued so that the question opens after the close event has been fully dealt with,
            // not inside its handling. The document may be gone by then, hence the guard at each
            // step.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->canCloseDocument([self](bool mayClose) {
                            if (self && mayClose)
                                self->close();
                        });
                },
                Qt::QueuedConnection);
            return true;
        }
        if (window)
            removeWindow(window);
    }
    return QObject::eventFilter(watched, event);
}

void Document::presentError(const Error& error)
{
    // With a window the error is logged and shown as a box that blocks only that window; without
    // one the controller presents it.
    QWidget* window = windowForSheet();
    if (!window) {
        if (auto* controller = DocumentController::sharedDocumentController())
            controller->presentError(error, nullptr);
        return;
    }
    qCWarning(lcDocument).noquote() << displayName() << ":" << error.domain() << error.code()
                                    << error.localizedDescription();
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription(), QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// --- Responder

bool Document::respondsToAction(const QString& actionName) const
{
    return standardDocumentActions().contains(actionName) || subclassHandles(this, actionName);
}

// Tells whether an action is enabled now and, for undo and redo, renames the menu item after the
// command concerned: “Undo Typing” for a command with the text “Typing”. The item may be null if
// just the state is wanted.
bool Document::validateAction(const QString& actionName, QAction* item)
{
    if (showsReadOnlyVersion)
        return false;
    if (actionName == QLatin1String("undo")) {
        if (item) {
            const QString what = m_undoStack->undoText();
            item->setText(what.isEmpty() ? tr("Undo") : tr("Undo %1").arg(what));
        }
        return m_undoStack->canUndo();
    }
    if (actionName == QLatin1String("redo")) {
        if (item) {
            const QString what = m_undoStack->redoText();
            item->setText(what.isEmpty() ? tr("Redo") : tr("Redo %1").arg(what));
        }
        return m_undoStack->canRedo();
    }
    // Reverting makes sense only with a file to return to and edits to give up.
    if (actionName == QLatin1String("revertDocumentToSaved"))
        return !m_fileUrl.isEmpty() && isDocumentEdited();
    // The remaining actions have no condition of their own: being known is enough, so saving is
    // offered for an unedited document too.
    return respondsToAction(actionName);
}

// The result says whether the action was recognised, not whether it succeeded; saving and closing
// may still be waiting for an answer when true is returned.
bool Document::performAction(const QString& actionName, QObject* sender)
{
    if (actionName == QLatin1String("undo"))
        m_undoStack->undo();
    else if (actionName == QLatin1String("redo"))
        m_undoStack->redo();
    else if (actionName == QLatin1String("saveDocument"))
        saveDocument();
    else if (actionName == QLatin1String("saveDocumentAs"))
        saveDocumentAs();
    else if (actionName == QLatin1String("saveDocumentTo"))
        saveDocumentTo();
    else if (actionName == QLatin1String("revertDocumentToSaved"))
        revertDocumentToSaved();
    else if (actionName == QLatin1String("performClose")) {
        QPointer<Document> self(this);
        // Takes the same course as closing a window with the mouse: first the question about
        // unsaved changes, then close() if the answer allows it.
        canCloseDocument([self](bool mayClose) {
            if (self && mayClose)
                self->close();
        });
    } else if (subclassHandles(this, actionName))
        return invokeSelector(this, actionName, QVariant::fromValue(sender));
    else
        return false;
    return true;
}
