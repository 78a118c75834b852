// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Error.h"
#include "platform/toolkit/ActionResponder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

class QTimer;
class QUndoStack;
#include <QWidget>

// A document backed by a file: its location and type, the bytes it reads and writes
// (subclasses supply them), an undo stack whose clean state decides whether it is edited,
// atomic saves, autosave to a private copy, revert, and the "save changes?" question when
// it closes. Documents live on the main thread and are owned by the DocumentController
// they are added to.
class Document : public QObject, public ActionResponder {
    Q_OBJECT
public:
    enum ChangeType {
        ChangeDone, // a change without an undo step
        ChangeUndone, // such a change taken back
        ChangeRedone,
        ChangeCleared, // the document now matches its file
        ChangeAutosaved, // the autosaved copy now matches the document
        ChangeReadOtherContents, // contents came from elsewhere (an autosaved copy)
    };
    Q_ENUM(ChangeType)

    enum SaveOperationType { SaveOperation, SaveAsOperation, SaveToOperation, AutosaveOperation };
    Q_ENUM(SaveOperationType)

    // Error codes of errorDomain().
    enum ErrorCode {
        ReadNoSuchFileError = 1,
        ReadNoPermissionError,
        ReadUnknownError,
        ReadUnsupportedTypeError,
        WriteNoPermissionError,
        WriteUnknownError,
        WriteEmptyDataError,
        WriteUnsupportedTypeError,
    };
    static QString errorDomain();

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // --- Location and type
    QUrl fileUrl() const { return m_fileUrl; }
    QString filePath() const { return m_fileUrl.isLocalFile() ? m_fileUrl.toLocalFile() : QString(); }
    virtual void setFileUrl(const QUrl& url);
    QString fileType() const { return m_fileType; }
    virtual void setFileType(const QString& type);
    // Whether the file at the document's location is no longer the one it last read or wrote
    // (another program replaced or changed it). A file that is gone does not count.
    bool isFileChangedOnDisk() const;

    // The file name, or "Untitled" / "Untitled 2"… for a document without a file.
    virtual QString displayName() const;
    void setDisplayName(const QString& name);

    // --- Contents: subclasses read and write their bytes. The defaults refuse with an error.
    virtual bool readFromData(const QByteArray& data, const QString& type, Error* error);
    virtual QByteArray dataOfType(const QString& type, Error* error);
    // Reads the file's bytes and hands them to readFromData.
    virtual bool readFromUrl(const QUrl& url, const QString& type, Error* error);
    // Types whose files may be too large to hold in memory twice: writeToUrl hands the
    // temporary file to writeContentsToDevice instead of asking for dataOfType.
    virtual bool writesContentsToDevice(const QString& type) const;
    // Writes the file's bytes in pieces; false with error leaves the old file untouched.
    virtual bool writeContentsToDevice(QIODevice* device, const QString& type, Error* error);
    // Writes dataOfType (or writeContentsToDevice) atomically; empty bytes are a failure and
    // leave the file untouched.
    virtual bool writeToUrl(const QUrl& url, const QString& type, Error* error);

    // Reads a file into a fresh document: location, type, clean state, empty undo stack.
    bool initWithContentsOfUrl(const QUrl& url, const QString& type, Error* error);

    // --- Edited state
    QUndoStack* undoStack() const { return m_undoStack; }
    // Subclasses that are never edited on their own (embedded documents) may ignore it.
    virtual void updateChangeCount(ChangeType change);
    // Edited when the undo stack is away from its clean state or changes without undo are
    // pending.
    virtual bool isDocumentEdited() const;
    bool hasUnautosavedChanges() const { return m_hasUnautosavedChanges; }

    // --- Saving
    // Writes to url for the operation; Save and SaveAs make the document clean, SaveAs also
    // moves it to url; SaveTo writes a copy only. On failure nothing changes.
    virtual bool saveToUrl(const QUrl& url, const QString& type, SaveOperationType operation, Error* error);
    // The Save command: to the document's file, else through the save panel. Failures are
    // shown to the user; completion (may be empty) gets whether it saved.
    void saveDocument(std::function<void(bool)> completion = {});
    void saveDocumentAs(std::function<void(bool)> completion = {});
    void saveDocumentTo(std::function<void(bool)> completion = {});
    // The question shown when Save finds the file changed by another program, while it shows.
    QWidget* changedFileQuestion() const { return m_changedFileQuestion; }
    // Types offered when saving; the default is every writable registered type.
    virtual QStringList writableTypes() const;
    QString fileTypeForSaving() const;
    // Empty when the file system of folder can hold a file of that name, else why not (with the
    // length it allows).
    static QString nameTooLongReason(const QString& folder, const QString& name);
    // Asks for a place to save; completion gets the chosen path, or an empty one.
    virtual void runSavePanel(SaveOperationType operation,
                              std::function<void(const QString& path, const QString& type)> completion);

    // --- Autosave: a private copy under the data folder, written on a timer while edited,
    // removed when the document is saved or closed.
    virtual bool autosavesInPlace() const { return false; }
    virtual bool autosavesDrafts() const { return autosavesInPlace(); }
    bool autosave(Error* error);
    QUrl autosavedContentsFileUrl() const { return m_autosavedContentsFileUrl; }
    void setAutosavedContentsFileUrl(const QUrl& url) { m_autosavedContentsFileUrl = url; }
    static QString autosaveDirectory();

    // --- Revert: re-reads the file and forgets the undo history. On failure nothing changes.
    virtual bool revertToContentsOfUrl(const QUrl& url, const QString& type, Error* error);
    bool revertToSaved(Error* error);
    // The Revert command: asks first, then reverts; failures are shown.
    void revertDocumentToSaved();

    // --- Closing
    // Answers at once when the document is not edited, otherwise asks "save changes?"
    // window-modally (Save / Don't Save / Cancel); completion gets whether it may close.
    void canCloseDocument(std::function<void(bool)> completion);
    // Closes the windows, drops the autosaved copy, leaves the controller; deleted later.
    virtual void close();
    bool isClosed() const { return m_closed; }

    // --- Windows. A window added with closesDocument asks to close the document when the
    // user closes it. The document owns its windows and deletes them when it closes.
    virtual void makeWindowControllers() { }
    void addWindow(QWidget* window, bool closesDocument = true);
    void removeWindow(QWidget* window);
    QList<QWidget*> windows() const;
    virtual QWidget* windowForSheet() const;
    virtual void showWindows();
    virtual void synchronizeWindowTitleWithDocumentName();

    // Shows an error window-modally on the document's window (or logs it without one).
    virtual void presentError(const Error& error);

    // Linux has no document-versions service, so a window never shows a document read-only
    // in a version browser or viewing mode. The commands such a window refuses ask this.
    static constexpr bool showsReadOnlyVersion = false;

    // --- Responder: the document commands, plus any slot or invokable named like an action.
    bool respondsToAction(const QString& actionName) const override;
    bool validateAction(const QString& actionName, QAction* item) override;
    bool performAction(const QString& actionName, QObject* sender) override;

    // The open question's box, if one shows (tests answer it like a person would).
    QWidget* saveChangesQuestion() const;

signals:
    void documentEditedChanged(bool edited);
    void fileUrlChanged(const QUrl& url);
    void displayNameChanged();
    void didSave(const QUrl& url);
    // A timed autosave that could not write; the document stays edited.
    void autosaveFailed(const Error& error);
    void didRevert();
    void didClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DocumentController;
    void editedStateMayHaveChanged();
    void applyChangeCount(ChangeType change);
    void contentsChanged();
    void scheduleAutosave();
    void removeAutosavedContents();
    void answerCloseQuestion(bool mayClose);
    void noteFileOnDisk(const QUrl& url);
    void askAboutChangedFile(std::function<void(bool)> completion);
    void confirmRevertOfChangedFile(std::function<void(bool)> completion);
    int untitledNumber() const;

    QUrl m_fileUrl;
    QString m_fileType;
    QString m_displayName;
    // What identifies the file last read or written: changed time, size and file number.
    struct FileStamp {
        qint64 modifiedNanoseconds = 0;
        qint64 size = -1;
        quint64 inode = 0;
        quint64 device = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);
    FileStamp m_fileStamp;
    QPointer<QWidget> m_changedFileQuestion;
    QUndoStack* m_undoStack = nullptr;
    int m_changeCount = 0;
    bool m_lastEdited = false;
    bool m_hasUnautosavedChanges = false;
    QUrl m_autosavedContentsFileUrl;
    QTimer* m_autosaveTimer = nullptr;
    QList<QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_closeQuestion;
    QList<std::function<void(bool)>> m_closeCompletions;
    mutable int m_untitledNumber = 0;
    bool m_closed = false;
};
