// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentTestEnvironment.h"
#include "TextDocument.h"

#include "platform/toolkit/Document.h"
#include "platform/toolkit/DocumentController.h"
#include "platform/toolkit/RecentlyUsedList.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// Both lists run in parallel: counts[i] belongs to applications[i]. Counts keep the attribute text
// as written, so the tests compare them with strings such as "2", and a missing attribute shows up
// as an empty string.
struct Bookmark {
    QString href;
    QStringList applications;
    QStringList counts;
};

// The bookmarks of an xbel file with the applications of each; empty when unreadable.
QList<Bookmark> readBookmarks(const QString& path)
{
    QList<Bookmark> bookmarks;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return bookmarks;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // A parse error also makes atEnd() true, so malformed XML ends this loop instead of
        // spinning in it.
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // name() leaves out the namespace prefix, so bookmark:application matches as
        // "application". The enclosing bookmark:applications element has a different local name
        // and is passed over.
        if (reader.name() == QLatin1String("bookmark"))
            bookmarks.append({ reader.attributes().value(QStringLiteral("href")).toString(), {}, {} });
        else if (reader.name() == QLatin1String("application") && !bookmarks.isEmpty()) {
            // An application element is nested inside its bookmark, so it belongs to the bookmark
            // appended last. The isEmpty() test above keeps last() from being called on an empty
            // list.
            bookmarks.last().applications << reader.attributes().value(QStringLiteral("name")).toString();
            bookmarks.last().counts << reader.attributes().value(QStringLiteral("count")).toString();
        }
    }
    // Bookmarks collected before a parse error are dropped, so a file cut off halfway gives an
    // empty list and not its first few entries.
    return reader.hasError() ? QList<Bookmark>() : bookmarks;
}
} // namespace

// Each test creates its own DocumentTestEnvironment and works through env.controller(), so
// documents, recent lists and files written by one test are not expected in the next. Results that
// arrive by callback are stored in locals captured by reference, and the test body then checks
// those locals.
class TestDocumentController : public QObject {
    Q_OBJECT
private slots:
    void openFindsAnAlreadyOpenDocument()
    {
        DocumentTestEnvironment env;
        QDir().mkpath(env.path("sub"));
        DocumentTestEnvironment::writeFile(env.path("sub/one.txt"), "one");
        Document* first = nullptr;
        // The callback has to run before this call returns, since first is checked straight after
        // it without waiting for events.
        env.controller()->openDocumentWithContentsOfUrl(env.url("sub/one.txt"), false,
                                                        [&](Document* document, bool already, const Error& error) {
                                                            // QVERIFY returns from the lambda only, not from the
                                                            // test. A failure here leaves first null, and the
                                                            // QVERIFY(first) after the call then ends the test.
                                                            QVERIFY(!already);
                                                            QVERIFY(error.isNull());
                                                            first = document;
                                                        });
        QVERIFY(first);
        // The same file spelt another way, and changed on disk: the open document answers.
        DocumentTestEnvironment::writeFile(env.path("sub/one.txt"), "changed");
        Document* second = nullptr;
        bool wasOpen = false;
        // The path "sub/../sub/./one.txt" names the same file as "sub/one.txt", so the lookup must
        // compare cleaned URLs; a plain comparison of the text would open a second document.
        env.controller()->openDocumentWithContentsOfUrl(QUrl::fromLocalFile(env.path("sub/../sub/./one.txt")), false,
                                                        [&](Document* document, bool already, const Error&) {
                                                            second = document;
                                                            wasOpen = already;
                                                        });
        QCOMPARE(second, first);
        QVERIFY(wasOpen);
        QCOMPARE(env.controller()->documents().size(), 1);
        // The file now holds "changed" on disk, so the text "one" shows that the second open did
        // not read it again.
        QCOMPARE(qobject_cast<TextDocument*>(first)->text(), QStringLiteral("one"));
        QCOMPARE(env.controller()->documentForUrl(env.url("sub/one.txt")), first);
    }

    void typeComesFromExtensionOrMimeType_data()
    {
        // An empty type column marks a row that must be refused. The test derives from it both the
        // empty result and the expected error.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("extension") << "a.txt" << QByteArray("x") << TextDocument::typeIdentifier();
        QTest::newRow("extension in capitals") << "B.TXT" << QByteArray("x") << TextDocument::typeIdentifier();
        QTest::newRow("MIME type of a known kind") << "notes.log" << QByteArray("x") << TextDocument::typeIdentifier();
        QTest::newRow("unknown kind") << "image.png" << QByteArray("\x89PNG\r\n\x1a\n", 8) << QString();
    }

    void typeComesFromExtensionOrMimeType()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        DocumentTestEnvironment env;
        DocumentTestEnvironment::writeFile(env.path(name), bytes);
        Error error;
        QCOMPARE(env.controller()->typeForContentsOfUrl(env.url(name), &error), type);
        // Result and error go together: a type comes with a null error, and an empty type with a
        // set one. For image.png both sides of the comparison are false.
        QCOMPARE(error.isNull(), !type.isEmpty());
        if (type.isEmpty())
            QCOMPARE(error.code(), int(Document::ReadUnsupportedTypeError));
        else
            QCOMPARE(env.controller()->documentType(type)->name, QStringLiteral("Text Document"));
    }

    void currentDocumentFollowsTheWindow()
    {
        DocumentTestEnvironment env;
        Error error;
        Document* document = env.controller()->openUntitledDocumentAndDisplay(false, &error);
        auto* window = new QMainWindow();
        document->addWindow(window);
        // The dialog is a window of its own but has the main window as parent. No document was
        // told about it, so documentForWindow() has to follow the parent to find one.
        auto* dialog = new QWidget(window, Qt::Dialog);
        QCOMPARE(env.controller()->documentForWindow(window), document);
        QCOMPARE(env.controller()->documentForWindow(dialog), document);
        QCOMPARE(document->windowForSheet(), window);
        // Without a parent and never added to a document, this widget must give null, not the
        // current document.
        QWidget stranger;
        QCOMPARE(env.controller()->documentForWindow(&stranger), nullptr);
    }

    void recentDocuments()
    {
        DocumentTestEnvironment env;
        DocumentController* controller = env.controller();
        QSignalSpy changed(controller, &DocumentController::recentDocumentsChanged);
        const int cap = controller->maximumRecentDocumentCount();
        // Three more than the cap are noted, so the oldest fall off the end. With a cap of 10, f0
        // to f12 are noted and f12 down to f3 remain.
        for (int i = 0; i < cap + 3; ++i)
            controller->noteNewRecentDocumentUrl(env.url(QStringLiteral("f%1.txt").arg(i)));
        // Noting a URL that is already listed moves it to the front without adding a second entry.
        // The next call does the same for f7 through an unclean path, so f7 ends up before f5.
        controller->noteNewRecentDocumentUrl(env.url("f5.txt"));
        controller->noteNewRecentDocumentUrl(QUrl::fromLocalFile(env.path("sub/../f7.txt")));

        QList<QUrl> expected { env.url("f7.txt"), env.url("f5.txt") };
        // Fills the rest from the newest down, leaving out the two that moved. With a cap of 10
        // this gives f7, f5, f12, f11, f10, f9, f8, f6, f4, f3.
        for (int i = cap + 2; expected.size() < cap; --i)
            if (i != 5 && i != 7)
                expected << env.url(QStringLiteral("f%1.txt").arg(i));
        QCOMPARE(controller->recentDocumentUrls(), expected);
        // One signal per call, also when a URL only moves: cap + 3 from the loop and two from the
        // repeats.
        QCOMPARE(changed.count(), cap + 5);

        // Kept in the user defaults: another controller sees the same list.
        DocumentController other;
        QCOMPARE(other.recentDocumentUrls(), expected);
        QVERIFY(UserDefaults::standard()->contains(DocumentController::recentDocumentsDefaultsKey()));

        // Names with commas and spaces survive the settings file.
        controller->noteNewRecentDocumentUrl(env.url("a, b & c.txt"));
        // A temporary controller has no list in memory from earlier calls, so its first entry must
        // come from the stored form, where a comma could be taken for a separator between entries.
        QCOMPARE(DocumentController().recentDocumentUrls().first(), env.url("a, b & c.txt"));

        // Clearing has to remove the key itself; an empty list left under it would fail the
        // contains() check.
        controller->clearRecentDocuments();
        QVERIFY(controller->recentDocumentUrls().isEmpty());
        QVERIFY(!UserDefaults::standard()->contains(DocumentController::recentDocumentsDefaultsKey()));
    }

    void openingAndSavingAsNoteRecentDocuments()
    {
        DocumentTestEnvironment env;
        DocumentTestEnvironment::writeFile(env.path("opened.txt"), "x");
        env.controller()->openDocumentWithContentsOfUrl(env.url("opened.txt"), false, {});
        // This document has no file yet. It enters the recent list only through the save below,
        // which gives it a URL.
        auto* untitled = new TextDocument();
        env.controller()->addDocument(untitled);
        untitled->setText(QStringLiteral("new"));
        Error error;
        QVERIFY(untitled->saveToUrl(env.url("saved.txt"), TextDocument::typeIdentifier(), Document::SaveAsOperation,
                                    &error));
        // The newest comes first, so the saved file stands before the one opened earlier.
        QCOMPARE(env.controller()->recentDocumentUrls(), (QList<QUrl> { env.url("saved.txt"), env.url("opened.txt") }));
    }

    void recentlyUsedListKeepsOtherApplications()
    {
        DocumentTestEnvironment env;
        const QString xbel = RecentlyUsedList::filePath();
        // The list must lie inside the test's own data folder. Otherwise the writes below would
        // replace the list of the user who runs the tests.
        QVERIFY(xbel.startsWith(env.path("data")));
        QDir().mkpath(QFileInfo(xbel).absolutePath());
        // An href holds the percent-encoded form of a URL, and the application's entry is found by
        // it, so the test writes and compares the encoded text.
        const QString mine = env.url("mine.txt").toString(QUrl::FullyEncoded);
        // arg() replaces only the lowest-numbered marker. That is %1, so the %20 inside
        // other%20file.odt stays as it is although it looks like a marker too.
        const QByteArray foreign = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/someone/other%20file.odt" added="2024-01-01T10:00:00.000000Z" modified="2024-01-01T10:00:00.000000Z" visited="2024-01-01T10:00:00.000000Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="application/vnd.oasis.opendocument.text"/>
      <bookmark:groups><bookmark:group>Office</bookmark:group></bookmark:groups>
      <bookmark:applications><bookmark:application name="Writer" exec="&apos;writer %u&apos;" modified="2024-01-01T10:00:00.000000Z" count="4"/></bookmark:applications>
    </metadata></info>
  </bookmark>
  <bookmark href="%1" added="2024-01-01T10:00:00.000000Z" modified="2024-01-01T10:00:00.000000Z" visited="2024-01-01T10:00:00.000000Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="Editor" exec="&apos;editor %u&apos;" modified="2024-01-01T10:00:00.000000Z" count="2"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)")
                                       .arg(mine)
                                       .toUtf8();
        DocumentTestEnvironment::writeFile(xbel, foreign);

        // Noted twice on purpose: the first call adds this application to the bookmark that Editor
        // already has, the second raises its count to 2. second.txt then needs a new bookmark.
        env.controller()->noteNewRecentDocumentUrl(env.url("mine.txt"));
        env.controller()->noteNewRecentDocumentUrl(env.url("mine.txt"));
        env.controller()->noteNewRecentDocumentUrl(env.url("second.txt"));

        const QList<Bookmark> bookmarks = readBookmarks(xbel);
        // Two bookmarks were there and one is new; mine.txt must not get a second one.
        QCOMPARE(bookmarks.size(), 3);
        QCOMPARE(bookmarks[0].href, QStringLiteral("file:///home/someone/other%20file.odt"));
        QCOMPARE(bookmarks[0].applications, QStringList { QStringLiteral("Writer") });
        QCOMPARE(bookmarks[0].counts, QStringList { QStringLiteral("4") });
        QCOMPARE(bookmarks[1].href, mine);
        const QString me = QCoreApplication::applicationName();
        QCOMPARE(bookmarks[1].applications, (QStringList { QStringLiteral("Editor"), me }));
        // The first "2" is Editor's old count, left alone; the second comes from the two calls
        // above. A count raised for the wrong application would give 3 or 4 in the first place.
        QCOMPARE(bookmarks[1].counts, (QStringList { QStringLiteral("2"), QStringLiteral("2") }));
        QCOMPARE(bookmarks[2].href, env.url("second.txt").toString(QUrl::FullyEncoded));
        const QByteArray written = DocumentTestEnvironment::readFile(xbel);
        // readBookmarks() does not look at groups, namespaces or MIME types, so the raw bytes are
        // searched to see that rewriting the file kept them.
        QVERIFY(written.contains("<bookmark:group>Office</bookmark:group>"));
        QVERIFY(written.contains("xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""));
        QVERIFY(written.contains("application/vnd.oasis.opendocument.text"));
    }

    void unreadableRecentlyUsedListIsLeftAlone()
    {
        DocumentTestEnvironment env;
        const QString xbel = RecentlyUsedList::filePath();
        QDir().mkpath(QFileInfo(xbel).absolutePath());
        // Neither element is closed, so the file cannot be parsed. The bytes must stay the same,
        // since writing a new list over it would lose whatever other applications had stored.
        const QByteArray broken("<xbel version=\"1.0\"><bookmark href=\"file:///a\">");
        DocumentTestEnvironment::writeFile(xbel, broken);
        env.controller()->noteNewRecentDocumentUrl(env.url("mine.txt"));
        QCOMPARE(DocumentTestEnvironment::readFile(xbel), broken);
        // The application's own list still notes it.
        QCOMPARE(env.controller()->recentDocumentUrls(), QList<QUrl> { env.url("mine.txt") });

        // With no file at all there is nothing to lose, so the next note creates a list with this
        // one bookmark.
        QFile::remove(xbel);
        env.controller()->noteNewRecentDocumentUrl(env.url("mine.txt"));
        QCOMPARE(readBookmarks(xbel).size(), 1);
    }

    void closeAllDocumentsStopsAtCancel()
    {
        DocumentTestEnvironment env;
        Error error;
        // Closing may delete a document, and a QPointer turns null when that happens. The checks
        // below therefore accept either a null pointer or isClosed().
        QPointer<Document> clean = env.controller()->openUntitledDocumentAndDisplay(false, &error);
        QPointer<TextDocument> edited
            = qobject_cast<TextDocument*>(env.controller()->openUntitledDocumentAndDisplay(false, &error));
        QPointer<Document> last = env.controller()->openUntitledDocumentAndDisplay(false, &error);
        edited->setText(QStringLiteral("unsaved"));
        auto* window = new QMainWindow();
        edited->addWindow(window);
        edited->showWindows();

        int answers = 0;
        // Starts as true so that the false expected after Cancel can only come from the callback.
        // In the second round it starts as false and must become true.
        bool allClosed = true;
        env.controller()->closeAllDocuments([&](bool closed) {
            ++answers;
            allClosed = closed;
        });
        // The question appears while events are processed, so the test waits for it. By then the
        // unedited document before it has been closed without a question.
        QTRY_VERIFY(edited->saveChangesQuestion());
        QVERIFY(clean.isNull() || clean->isClosed());
        auto* box = qobject_cast<QMessageBox*>(edited->saveChangesQuestion());
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        // Cancel must report exactly once. The edited document stays open, and so does the one
        // after it, although that one has no changes.
        QTRY_COMPARE(answers, 1);
        QVERIFY(!allClosed);
        QVERIFY(edited && !edited->isClosed());
        QVERIFY(last && !last->isClosed());

        // Cancelling must leave the controller able to start over: this round asks about the
        // edited document again and, after Discard, goes on to the last one.
        env.controller()->closeAllDocuments([&](bool closed) {
            ++answers;
            allClosed = closed;
        });
        QTRY_VERIFY(edited->saveChangesQuestion());
        box = qobject_cast<QMessageBox*>(edited->saveChangesQuestion());
        QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
        QTRY_COMPARE(answers, 2);
        QVERIFY(allClosed);
        QVERIFY(env.controller()->documents().isEmpty());
    }

    void sharedControllerIsReplaceable()
    {
        DocumentTestEnvironment env;
        QCOMPARE(DocumentController::sharedDocumentController(), env.controller());
        DocumentController replacement;
        DocumentController::setSharedDocumentController(&replacement);
        QCOMPARE(DocumentController::sharedDocumentController(), &replacement);
        // The replacement lives on this stack frame, so the environment's controller is put back
        // before the replacement is destroyed; the shared pointer would dangle otherwise.
        DocumentController::setSharedDocumentController(env.controller());
    }
};

// QTEST_MAIN supplies main(), creates the application object and runs the private slots. The class
// is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestDocumentController)
#include "tst_documentcontroller.moc"
