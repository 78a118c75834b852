// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/Workspace.h"

#include "PrivateSessionBus.h"

#include <QDesktopServices>
#include <QtTest>

// Catches what would be handed to the desktop for file URLs.
class OpenedUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    // Qt calls the handler by its name through the meta-object, so openUrl has to stay a slot of a
    // Q_OBJECT class. The destructor takes the handler off again before the object is gone.
    OpenedUrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl"); }
    ~OpenedUrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void openUrl(const QUrl& url) { opened.append(url); }
};

class TestWorkspace : public QObject {
    Q_OBJECT

private:
    // Three of the four items lie in /data/out and one in /data/other, so opening their folders
    // takes two URLs, in order of first appearance: out, then other.
    static QList<QUrl> files()
    {
        return { QUrl::fromLocalFile(QStringLiteral("/data/out/logo.png")),
                 QUrl::fromLocalFile(QStringLiteral("/data/out/logo.pdf")),
                 QUrl::fromLocalFile(QStringLiteral("/data/other/logo.svg")),
                 QUrl::fromLocalFile(QStringLiteral("/data/out/layers")) };
    }
    static QList<QUrl> folders()
    {
        return { QUrl::fromLocalFile(QStringLiteral("/data/out")), QUrl::fromLocalFile(QStringLiteral("/data/other")) };
    }

private slots:
    void theFileManagerOnTheBusShowsTheItemsInOrder()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), "dbus-daemon did not start");
        FakeFileManager fileManager;
        QVERIFY(fileManager.registerOn(bus.connect(QStringLiteral("fileManager"))));
        OpenedUrlRecorder recorder;
        // Caller and file manager use separate connections, so the request really crosses the bus.
        Workspace::activateFileViewerSelectingURLs(files(), bus.connect(QStringLiteral("client")));
        QTRY_COMPARE(fileManager.shownItems.size(), 1);
        QStringList expected;
        for (const QUrl& url : files())
            expected << url.toString();
        QCOMPARE(fileManager.shownItems.first(), expected);
        // Leaves time for a folder to be opened in addition, which would be wrong once the file
        // manager has taken the request.
        QTest::qWait(50);
        QVERIFY(recorder.opened.isEmpty());
    }

    void withoutAFileManagerEachFolderOpensOnce()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), "dbus-daemon did not start");
        OpenedUrlRecorder recorder;
        Workspace::activateFileViewerSelectingURLs(files(), bus.connect(QStringLiteral("lonely")));
        // Asynchronous: nothing is opened before the bus has answered.
        QVERIFY(recorder.opened.isEmpty());
        QTRY_COMPARE(recorder.opened, folders());
    }

    void withoutABusTheFoldersOpenAtOnce()
    {
        OpenedUrlRecorder recorder;
        // A connection name that was not registered gives a disconnected QDBusConnection, so there
        // is no answer to wait for and the folders are compared without running the event loop.
        const QDBusConnection none(QStringLiteral("no-such-connection"));
        QVERIFY(!none.isConnected());
        Workspace::activateFileViewerSelectingURLs(files(), none);
        QCOMPARE(recorder.opened, folders());
        // An empty list opens nothing: the count stays at the two folders of the first call.
        Workspace::activateFileViewerSelectingURLs({}, none);
        QCOMPARE(recorder.opened.size(), 2);
    }
};

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
