// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentTestEnvironment.h"
#include "TextDocument.h"

#include "platform/toolkit/Document.h"
#include "platform/toolkit/DocumentController.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QUndoStack>
#include <QtTest>

#include <optional>

// Drives TextDocument through Document and DocumentController: saving, reading, undo and edited
// state, autosave, revert, and the questions put to the user. Each test first builds its own
// DocumentTestEnvironment, so files, defaults and the shared controller start afresh. A function
// ending in _data fills a table, and Qt Test runs the function it is named after once per row. The
// tests with questions start an action with a callback, wait for the box or panel while events
// run, answer it as a user would, and then compare the callback's answer, the file on disk and the
// document's state.
class TestDocument : public QObject {
    Q_OBJECT
private:
    // Goes through the controller, so the document is registered there as one opened by the user
    // would be. The callback writes to a local variable, so it has to run before this function
    // returns. The result is null when the open yields no document, which is why callers check it
    // first.
    TextDocument* openText(DocumentTestEnvironment& env, const QString& name, const QByteArray& bytes)
    {
        DocumentTestEnvironment::writeFile(env.path(name), bytes);
        Document* opened = nullptr;
        env.controller()->openDocumentWithContentsOfUrl(
            env.url(name), false, [&opened](Document* document, bool, const Error&) { opened = document; });
        return qobject_cast<TextDocument*>(opened);
    }

private slots:
    void saveAndReadRoundTrip()
    {
        DocumentTestEnvironment env;
        auto* document = new TextDocument();
        env.controller()->addDocument(document);
        document->setText(QStringLiteral("Grüße, logo"));
        QVERIFY(document->isDocumentEdited());
        Error error;
        QVERIFY(
            document->saveToUrl(env.url("a.txt"), TextDocument::typeIdentifier(), Document::SaveAsOperation, &error));
        QVERIFY(error.isNull());
        QVERIFY(!document->isDocumentEdited());
        QCOMPARE(document->fileUrl(), env.url("a.txt"));
        QCOMPARE(document->displayName(), QStringLiteral("a.txt"));
        // The bytes are compared, not the decoded text: the 11 characters take 13 bytes in UTF-8,
        // as ü and ß need two each.
        QCOMPARE(DocumentTestEnvironment::readFile(env.path("a.txt")), QStringLiteral("Grüße, logo").toUtf8());

        // This document reads the file by itself, without the controller, so only the reading is
        // tested here.
        TextDocument reread;
        QVERIFY(reread.initWithContentsOfUrl(env.url("a.txt"), TextDocument::typeIdentifier(), &error));
        QCOMPARE(reread.text(), QStringLiteral("Grüße, logo"));
        QCOMPARE(reread.fileType(), TextDocument::typeIdentifier());
        QVERIFY(!reread.isDocumentEdited());
        // Reading must not pass for an edit: readFromData() sets the text without pushing a
        // command, so there is nothing to undo.
        QCOMPARE(reread.undoStack()->count(), 0);

        // Save To writes a copy and leaves the document where and as it is.
        document->setText(QStringLiteral("copy"));
        QVERIFY(document->saveToUrl(env.url("copy.txt"), TextDocument::typeIdentifier(), Document::SaveToOperation,
                                    &error));
        QCOMPARE(document->fileUrl(), env.url("a.txt"));
        QVERIFY(document->isDocumentEdited());
        QCOMPARE(DocumentTestEnvironment::readFile(env.path("copy.txt")), QByteArray("copy"));
    }

    // Each row gives the text to save, a target relative to the temporary folder, whether the
    // folder loses its write permission, and the error code with a part of the reason expected.
    void failedSaveLeavesOldFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        // An empty text encodes to no bytes at all. The save has to refuse that instead of leaving
        // an empty file where the old contents were.
        QTest::newRow("empty bytes") << QString() << "folder/doc.txt" << false << int(Document::WriteEmptyDataError)
                                     << "produced no data";
        QTest::newRow("unwritable folder")
            << "new text"
            << "folder/doc.txt" << true << int(Document::WriteNoPermissionError) << "permission";
        QTest::newRow("missing folder") << "new text"
                                        << "gone/doc.txt" << false << int(Document::WriteUnknownError)
                                        << "doesn’t exist";
        // 260 letters and ".txt" make 264 bytes, over the limit of 255 named in the message.
        QTest::newRow("name too long") << "new text" << QStringLiteral("folder/%1.txt").arg(QString(260, u'n')) << false
                                       << int(Document::WriteUnknownError)
                                       << "the name is too long for the file system: it may be at most 255 bytes long";
    }

    void failedSaveLeavesOldFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        QFETCH(bool, readOnlyFolder);
        QFETCH(int, code);
        QFETCH(QString, words);
        DocumentTestEnvironment env;
        QDir().mkpath(env.path("folder"));
        const QString path = env.path("folder/doc.txt");
        TextDocument* document = openText(env, "folder/doc.txt", "old contents");
        QVERIFY(document);
        // These edits leave the document changed before the save, so the last check can show that
        // a failed save does not mark it clean.
        document->setText(QStringLiteral("x"));
        document->setText(text);
        const QFile::Permissions permissions = QFile::permissions(env.path("folder"));
        if (readOnlyFolder) {
            // Read and enter rights stay, so the old file can still be found; only creating or
            // replacing entries in the folder is barred.
            QFile::setPermissions(env.path("folder"), QFile::ReadOwner | QFile::ExeOwner);
            if (QFileInfo(env.path("folder")).isWritable())
                QSKIP("running with rights that ignore folder permissions");
        }

        Error error;
        const bool saved
            = document->saveToUrl(env.url(target), document->fileType(), Document::SaveAsOperation, &error);
        // The rights come back before the first check: a failing QVERIFY returns at once and would
        // leave a folder whose contents cannot be removed.
        QFile::setPermissions(env.path("folder"), permissions);
        QVERIFY(!saved);
        QCOMPARE(error.domain(), Document::errorDomain());
        QCOMPARE(error.code(), code);
        QVERIFY2(error.localizedFailureReason().contains(words), qPrintable(error.localizedFailureReason()));
        QCOMPARE(DocumentTestEnvironment::readFile(path), QByteArray("old contents"));
        // The file doc.txt must be the only one in the folder, so a failed save may not leave a
        // partial or temporary file beside it.
        QCOMPARE(QDir(env.path("folder")).entryList(QDir::Files), QStringList { QStringLiteral("doc.txt") });
        // Saving into a missing folder must fail, not create the folder on the way.
        QVERIFY(!QFile::exists(env.path("gone")));
        // Nothing about the document changed.
        QCOMPARE(document->fileUrl(), QUrl::fromLocalFile(path));
        QVERIFY(document->isDocumentEdited());
    }

    void readFailuresExplainThemselves_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << QByteArray() << false << Document::errorDomain()
                                      << int(Document::ReadNoSuchFileError);
        // The length is given because a QByteArray made from the bare literal would end at the
        // zero byte. It would hold just "a", which the document accepts. The domain and the code 7
        // are those set by TextDocument::readFromData(), so the row also shows that the controller
        // passes a document's own error on unchanged.
        QTest::newRow("refused by the document")
            << QByteArray("a\0b", 3) << true << QStringLiteral("TextDocument") << 7;
    }

    void readFailuresExplainThemselves()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFETCH(QString, domain);
        QFETCH(int, code);
        DocumentTestEnvironment env;
        // In the "missing file" row nothing is written, so the URL points at no file.
        if (exists)
            DocumentTestEnvironment::writeFile(env.path("bad.txt"), bytes);
        Document* opened = nullptr;
        Error error;
        env.controller()->openDocumentWithContentsOfUrl(env.url("bad.txt"), false,
                                                        [&](Document* document, bool, const Error& e) {
                                                            opened = document;
                                                            error = e;
                                                        });
        QVERIFY(!opened);
        // A document that failed to read must not stay behind in the controller's list.
        QVERIFY(env.controller()->documents().isEmpty());
        QCOMPARE(error.domain(), domain);
        QCOMPARE(error.code(), code);
        QVERIFY(!error.localizedDescription().isEmpty());
    }

    void editedStateFollowsUndoAndExplicitChanges()
    {
        DocumentTestEnvironment env;
        TextDocument* document = openText(env, "e.txt", "start");
        QVERIFY(document);
        // The spy starts after the file is open, so signals sent during opening are not counted.
        QSignalSpy edited(document, &Document::documentEditedChanged);
        QVERIFY(!document->isDocumentEdited());

        document->setText(QStringLiteral("one"));
        QVERIFY(document->isDocumentEdited());
        document->undoStack()->undo();
        QVERIFY(!document->isDocumentEdited());
        document->undoStack()->redo();
        QVERIFY(document->isDocumentEdited());
        // Three flips, one signal each: the edit makes the document changed, undo makes it clean,
        // redo makes it changed again.
        QCOMPARE(edited.count(), 3);

        Error error;
        QVERIFY(document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error));
        QVERIFY(!document->isDocumentEdited());
        // Undoing past the saved state is a change; coming back is none.
        document->undoStack()->undo();
        QVERIFY(document->isDocumentEdited());
        document->undoStack()->redo();
        QVERIFY(!document->isDocumentEdited());
        // A new step after undoing past the saved state can never be clean again by undo.
        document->undoStack()->undo();
        // The file holds "one" and the undo has gone back to "start". Pushing "branch" discards
        // the undone step that led to "one", so the next undo reaches "start" again, which is not
        // what was saved.
        document->setText(QStringLiteral("branch"));
        document->undoStack()->undo();
        QVERIFY(document->isDocumentEdited());
        // This save gives the checks below a clean state to count from.
        QVERIFY(document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error));

        // Changes without undo count until taken back or saved.
        document->setTextWithoutUndo(QStringLiteral("no undo"));
        QVERIFY(document->isDocumentEdited());
        // The edited state follows the count, not the text: ChangeUndone cancels the one
        // ChangeDone from setTextWithoutUndo(), while the text stays "no undo".
        document->updateChangeCount(Document::ChangeUndone);
        QVERIFY(!document->isDocumentEdited());
        document->setTextWithoutUndo(QStringLiteral("no undo"));
        document->updateChangeCount(Document::ChangeCleared);
        QVERIFY(!document->isDocumentEdited());
    }

    void autosavedCopyReopensWithTheEdit()
    {
        DocumentTestEnvironment env;
        // A tiny delay lets the autosave come due while QTRY_VERIFY runs the event loop below.
        env.controller()->setAutosavingDelay(0.001);
        TextDocument* document = openText(env, "auto.txt", "saved");
        QVERIFY(document);
        document->setText(QStringLiteral("edited, not saved"));
        QTRY_VERIFY(!document->autosavedContentsFileUrl().isEmpty());
        const QString copy = document->autosavedContentsFileUrl().toLocalFile();
        QVERIFY(copy.startsWith(Document::autosaveDirectory()));
        // The copy lies under the temporary folder because the environment pointed XDG_DATA_HOME
        // there; a test run leaves the user's own autosaves alone.
        QVERIFY(copy.startsWith(env.path("data")));
        QCOMPARE(DocumentTestEnvironment::readFile(copy), QByteArray("edited, not saved"));
        // The opened file keeps its old contents, although autosavesInPlace() returns true for
        // this class.
        QCOMPARE(DocumentTestEnvironment::readFile(env.path("auto.txt")), QByteArray("saved"));
        QVERIFY(!document->hasUnautosavedChanges());

        {
            // As after a crash: another controller finds the copy and reopens it in place.
            DocumentController later;
            // A new controller knows no types and has no factory, so it gets both before it is
            // asked to reopen anything.
            later.registerDocumentType(env.controller()->documentTypes().first());
            later.setDocumentFactory([](const QString&) { return new TextDocument(); });
            DocumentController::setSharedDocumentController(&later);
            const QList<Document*> reopened = later.reopenAutosavedDocuments(false);
            // The environment's controller is put back before any check can return early. "later"
            // is local to this block, and the shared pointer must not outlive it.
            DocumentController::setSharedDocumentController(env.controller());
            QCOMPARE(reopened.size(), 1);
            auto* restored = qobject_cast<TextDocument*>(reopened.first());
            QCOMPARE(restored->text(), QStringLiteral("edited, not saved"));
            QCOMPARE(restored->fileUrl(), env.url("auto.txt"));
            // The restored text comes from the copy but the URL is that of the original file, so
            // the document differs from its file and counts as edited.
            QVERIFY(restored->isDocumentEdited());
        }

        Error error;
        QVERIFY(document->saveToUrl(document->fileUrl(), document->fileType(), Document::SaveOperation, &error));
        // A real save makes the copy needless, so both the file and the document's URL for it must
        // go.
        QVERIFY(!QFile::exists(copy));
        QVERIFY(document->autosavedContentsFileUrl().isEmpty());
        QVERIFY(QDir(Document::autosaveDirectory()).entryList(QDir::Files).isEmpty());

        // Closing drops a copy as well.
        document->setText(QStringLiteral("again"));
        QTRY_VERIFY(!document->autosavedContentsFileUrl().isEmpty());
        // Clearing the count makes the document count as unedited before it closes, and its copy
        // must be dropped even so.
        document->updateChangeCount(Document::ChangeCleared);
        document->close();
        QVERIFY(QDir(Document::autosaveDirectory()).entryList(QDir::Files).isEmpty());
    }

    void revertRestoresTheFileOnDisk()
    {
        DocumentTestEnvironment env;
        TextDocument* document = openText(env, "r.txt", "on disk");
        QVERIFY(document);
        document->setText(QStringLiteral("changed"));
        document->setText(QStringLiteral("changed twice"));
        // The file gets a third text, so the result can only come from reading the disk again, not
        // from undoing the two edits or from the text first loaded.
        DocumentTestEnvironment::writeFile(env.path("r.txt"), "changed on disk meanwhile");
        Error error;
        QVERIFY(document->revertToSaved(&error));
        QCOMPARE(document->text(), QStringLiteral("changed on disk meanwhile"));
        QVERIFY(!document->isDocumentEdited());
        // Both steps must be gone: undoing them after the revert would bring back texts that no
        // longer relate to the file.
        QCOMPARE(document->undoStack()->count(), 0);

        // A failed revert keeps the document as it is.
        document->setText(QStringLiteral("kept"));
        // With the file gone the read fails, and the document must keep its text and its edited
        // state.
        QFile::remove(env.path("r.txt"));
        QVERIFY(!document->revertToSaved(&error));
        QCOMPARE(error.code(), int(Document::ReadNoSuchFileError));
        QCOMPARE(document->text(), QStringLiteral("kept"));
        QVERIFY(document->isDocumentEdited());
    }

    // The answers are the object names of the buttons to press, in order. Choosing to revert
    // brings a second question, so those rows hold two answers. The other columns are the file,
    // the text and the edited state expected at the end.
    void savingOverAFileChangedElsewhereAsks_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("edited");
        QTest::newRow("save anyway") << QStringList { "saveAnyway" } << QByteArray("mine") << "mine" << false;
        QTest::newRow("revert, confirmed")
            << QStringList { "revert", "revert" } << QByteArray("theirs!") << "theirs!" << false;
        QTest::newRow("revert, then cancel")
            << QStringList { "revert", "cancel" } << QByteArray("theirs!") << "mine" << true;
        QTest::newRow("cancel") << QStringList { "cancel" } << QByteArray("theirs!") << "mine" << true;
    }

    void savingOverAFileChangedElsewhereAsks()
    {
        QFETCH(QStringList, answers);
        QFETCH(QByteArray, onDisk);
        QFETCH(QString, text);
        QFETCH(bool, edited);
        DocumentTestEnvironment env;
        QPointer<TextDocument> document = openText(env, "del.txt", "original");
        QVERIFY(document);
        // Right after opening the file must count as unchanged, or the later check would prove
        // nothing.
        QVERIFY(!document->isFileChangedOnDisk());
        QPointer<QMainWindow> window = new QMainWindow();
        document->addWindow(window);
        document->showWindows();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        document->setText(QStringLiteral("mine"));

        // Another program puts its own version in place, with a newer time.
        const QString path = env.path("del.txt");
        // QSaveFile writes to a temporary file and renames it on commit, so the file is replaced
        // as a whole, as many editors do it.
        QSaveFile other(path);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("theirs!");
        QVERIFY(other.commit());
        QFile touched(path);
        // WriteOnly alone would empty the file; ReadWrite keeps "theirs!" while the time is
        // changed.
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // The time is set a minute ahead because the replacement may follow the opening so closely
        // that both carry the same time.
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(document->isFileChangedOnDisk());

        // Autosave keeps to its own copy whatever happens.
        Error error;
        QVERIFY(document->autosave(&error));
        QCOMPARE(DocumentTestEnvironment::readFile(path), QByteArray("theirs!"));

        // The optional tells "no answer yet" from "answered, not saved".
        std::optional<bool> result;
        document->saveDocument([&result](bool saved) { result = saved; });
        // Nothing may be written before the user has answered.
        QCOMPARE(DocumentTestEnvironment::readFile(path), QByteArray("theirs!"));
        for (const QString& answer : answers) {
            // The box is looked up anew for every answer, since a second question may appear only
            // after events have run.
            QTRY_VERIFY(document->changedFileQuestion() && document->changedFileQuestion()->isVisible());
            auto* box = qobject_cast<QMessageBox*>(document->changedFileQuestion());
            QVERIFY(box);
            // The wording and the parent are checked only on the box with this name; a box under
            // another name just gets its answer.
            if (box->objectName() == QLatin1String("changedFileQuestion")) {
                QCOMPARE(
                    box->text(),
                    QStringLiteral(
                        "The file “del.txt” has been changed by another application since you opened or saved it."));
                QCOMPARE(box->parentWidget(), window.data());
            }
            // Buttons are found by object name, so the rows do not depend on the labels.
            auto* button = box->findChild<QPushButton*>(answer);
            QVERIFY2(button, qPrintable(answer));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_VERIFY(result.has_value());
        // Only saving anyway reports true. A confirmed revert settles the conflict too, but
        // nothing was saved, so it reports false.
        QCOMPARE(*result, answers.first() == QLatin1String("saveAnyway"));
        QCOMPARE(DocumentTestEnvironment::readFile(path), onDisk);
        QCOMPARE(document->text(), text);
        QCOMPARE(document->isDocumentEdited(), edited);
        // Once saved or reverted, the file is the document's again and Save asks no more.
        QCOMPARE(document->isFileChangedOnDisk(), edited);
    }

    // The save panel greys Save out for a name the file system cannot hold: a line says why.
    void savePanelExplainsANameTooLong()
    {
        DocumentTestEnvironment env;
        QPointer<TextDocument> document = openText(env, "short.txt", "text");
        QVERIFY(document);
        QPointer<QMainWindow> window = new QMainWindow();
        document->addWindow(window);
        document->showWindows();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        std::optional<bool> result;
        document->saveDocumentAs([&result](bool saved) { result = saved; });
        QPointer<QFileDialog> panel;
        // The inner parentheses mark a wanted assignment: each retry searches again and keeps the
        // panel once it exists.
        QTRY_VERIFY((panel = window->findChild<QFileDialog*>()));
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* note = panel->findChild<QLabel*>(QStringLiteral("nameTooLongNote"));
        // These widgets can be found only in a panel built from Qt widgets; with a native one
        // there is nothing to check.
        if (!name || !note)
            QSKIP("the save panel is the system's own here");
        QVERIFY(!note->isVisible());
        // 260 bytes are too many even without a suffix. The note has to follow the text directly,
        // as no events are run before the check.
        name->setText(QString(260, u'n'));
        QVERIFY(note->isVisible());
        QVERIFY2(
            note->text().contains(QStringLiteral("too long for the file system: it may be at most 255 bytes long")),
            qPrintable(note->text()));
        name->setText(QStringLiteral("fine"));
        QVERIFY(!note->isVisible());
        panel->reject();
        QTRY_VERIFY(result.has_value());
        // Dismissing the panel must still call back, with false, so that a caller waiting for the
        // save is not left hanging.
        QVERIFY(!*result);
    }

    void untitledDocumentsAreNumbered()
    {
        DocumentTestEnvironment env;
        Error error;
        Document* first = env.controller()->openUntitledDocumentAndDisplay(false, &error);
        Document* second = env.controller()->openUntitledDocumentAndDisplay(false, &error);
        QCOMPARE(first->displayName(), QStringLiteral("Untitled"));
        QCOMPARE(second->displayName(), QStringLiteral("Untitled 2"));
        QCOMPARE(first->fileType(), TextDocument::typeIdentifier());
        // Closing the first document frees the plain name. The third takes it instead of becoming
        // "Untitled 3", and the second keeps its number.
        first->close();
        Document* third = env.controller()->openUntitledDocumentAndDisplay(false, &error);
        QCOMPARE(third->displayName(), QStringLiteral("Untitled"));
        QCOMPARE(second->displayName(), QStringLiteral("Untitled 2"));
    }

    // The answer is a standard button stored as an int and cast back for the click. Only Save puts
    // "edited" into the file; Discard closes with "saved" left on disk, and Cancel keeps the
    // document open.
    void closingAsksToSaveChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("save") << int(QMessageBox::Save) << true << QByteArray("edited");
        QTest::newRow("don't save") << int(QMessageBox::Discard) << true << QByteArray("saved");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << QByteArray("saved");
    }

    void closingAsksToSaveChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QByteArray, onDisk);
        DocumentTestEnvironment env;
        // Closing deletes the document, and a QPointer then turns null, which is what the check
        // after the click waits for.
        QPointer<TextDocument> document = openText(env, "c.txt", "saved");
        QVERIFY(document);
        QPointer<QMainWindow> window = new QMainWindow();
        document->addWindow(window);
        document->showWindows();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Qt shows its modified mark where "[*]" stands, and windowTitle() returns the title with
        // that placeholder still in it.
        QCOMPARE(window->windowTitle(), QStringLiteral("c.txt[*]"));
        document->setText(QStringLiteral("edited"));
        QVERIFY(window->isWindowModified());

        // The user closes the window: the document asks on it.
        window->close();
        QTRY_VERIFY(document->saveChangesQuestion());
        auto* box = qobject_cast<QMessageBox*>(document->saveChangesQuestion());
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), window.data());
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->button(QMessageBox::Discard)->text(), QStringLiteral("Don’t Save"));
        QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);

        // The click only starts the closing, so the deletion is waited for. After Cancel the
        // pointer must still be set.
        QTRY_COMPARE(document.isNull(), closes);
        // A window that is deleted and one that is merely hidden both count as closed.
        QCOMPARE(window.isNull() || !window->isVisible(), closes);
        QCOMPARE(DocumentTestEnvironment::readFile(env.path("c.txt")), onDisk);
        QCOMPARE(env.controller()->documents().size(), closes ? 0 : 1);
        if (!closes)
            QVERIFY(document->isDocumentEdited());
    }

    void savingAnUntitledDocumentAsksForAPlace()
    {
        DocumentTestEnvironment env;
        Error error;
        QPointer<TextDocument> document
            = qobject_cast<TextDocument*>(env.controller()->openUntitledDocumentAndDisplay(false, &error));
        auto* window = new QMainWindow();
        document->addWindow(window);
        document->showWindows();
        document->setText(QStringLiteral("fresh"));
        bool closed = false;
        // This asks whether the document may close but does not close it, so the document can
        // still be examined after the answer. The callback must hold back its yes until the whole
        // save, panel included, is done.
        document->canCloseDocument([&](bool mayClose) { closed = mayClose; });
        auto* box = qobject_cast<QMessageBox*>(document->saveChangesQuestion());
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Save), Qt::LeftButton);

        // Save on a document without a file opens the save panel on its window.
        QFileDialog* panel = nullptr;
        QTRY_VERIFY((panel = window->findChild<QFileDialog*>()) && panel->isVisible());
        QCOMPARE(panel->windowModality(), Qt::WindowModal);
        QCOMPARE(panel->defaultSuffix(), QStringLiteral("txt"));
        // The name has no suffix on purpose: the panel's default suffix "txt", taken from the
        // registered type, turns it into "named.txt".
        panel->selectFile(env.path("named"));
        // QFileDialog makes accept() protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(panel)->accept();
        QTRY_VERIFY(closed);
        QCOMPARE(DocumentTestEnvironment::readFile(env.path("named.txt")), QByteArray("fresh"));
        QCOMPARE(document->fileUrl(), env.url("named.txt"));
        QVERIFY(!document->isDocumentEdited());
    }

    void unchangedDocumentClosesWithoutAsking()
    {
        DocumentTestEnvironment env;
        QPointer<TextDocument> document = openText(env, "q.txt", "saved");
        bool answered = false;
        bool mayClose = false;
        document->canCloseDocument([&](bool may) {
            answered = true;
            mayClose = may;
        });
        // No events are run before this check, so an unchanged document has to answer during the
        // call itself. The separate flag tells a refusal from a callback that never ran.
        QVERIFY(answered && mayClose);
        QVERIFY(!document->saveChangesQuestion());
    }

    // The responds column says whether the name is a command at all, and enabled whether it can
    // run now. Revert needs both a file and a change: a new document with edits has no file, and
    // an unchanged one has nothing to take back.
    void documentCommandsValidate_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("responds");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("revert, never saved") << "revertDocumentToSaved" << false << true << true << false;
        QTest::newRow("revert, unchanged") << "revertDocumentToSaved" << true << false << true << false;
        QTest::newRow("revert, changed") << "revertDocumentToSaved" << true << true << true << true;
        QTest::newRow("undo, nothing done") << "undo" << true << false << true << false;
        QTest::newRow("undo, a step done") << "undo" << true << true << true << true;
        // The edit leaves a step to undo but none to redo.
        QTest::newRow("redo, nothing undone") << "redo" << true << true << true << false;
        QTest::newRow("save") << "saveDocument" << false << false << true << true;
        // TextDocument declares this slot itself, so commands are found on subclasses without
        // being listed in Document.
        QTest::newRow("a subclass's command") << "nudge" << true << false << true << true;
        // Qt could invoke this slot by name, but a command must not be able to delete the
        // document, so slots inherited from QObject do not count.
        QTest::newRow("a QObject slot is no command") << "deleteLater" << true << false << false << false;
        QTest::newRow("unknown") << "noSuchCommand" << true << false << false << false;
    }

    void documentCommandsValidate()
    {
        QFETCH(QString, action);
        QFETCH(bool, saved);
        QFETCH(bool, edited);
        QFETCH(bool, responds);
        QFETCH(bool, enabled);
        DocumentTestEnvironment env;
        auto* document = saved ? openText(env, "v.txt", "v") : new TextDocument();
        // A document from openText() already belongs to the controller; a new one has to be added
        // by hand.
        if (!saved)
            env.controller()->addDocument(document);
        if (edited)
            document->setText(QStringLiteral("changed"));
        QCOMPARE(document->respondsToAction(action), responds);
        QCOMPARE(document->validateAction(action, nullptr), enabled);
    }
};

// The tests show windows and dialogs, so the generated main() has to create a full QApplication.
// The moc file is included because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestDocument)
#include "tst_document.moc"
