// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackHTTPSServer.h"

#include "marketing/CVHTTPSClient.h"
#include "marketing/CVNewsletterSubscription.h"
#include "marketing/ContactCard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/SpinnerView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// Searches every widget in the process, so an alert is found whatever its parent. Hidden boxes are
// skipped: a dismissed box can still exist until it is deleted and must not count as open.
QList<QMessageBox*> openAlerts()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

} // namespace

// Qt Test runs init() before and cleanup() after every data row, so no row inherits a server,
// defaults file or sheet from the one before. Each slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestNewsletter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emailValidity_data();
    void emailValidity();
    void multipartBytes();
    void source_data();
    void source();
    void replies_data();
    void replies();
    void notConfigured();
    void cancelWhileSending_data();
    void cancelWhileSending();
    void contactCard_data();
    void contactCard();
    void languagePreselection_data();
    void languagePreselection();

private:
    // The returned pointer is not owned by the caller and dangles once the sheet is gone. Tests
    // that outlast the sheet hold it in a QPointer, which turns null at that moment.
    CVNewsletterGuiObject* openSheet();

    // Declared before m_defaults because the defaults file lies in this directory; members are
    // destroyed in reverse order, so the directory goes later.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<LoopbackHTTPSServer> m_server;
    std::unique_ptr<QWidget> m_window;
};

void TestNewsletter::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<UserDefaults>(m_home->filePath(QStringLiteral("defaults.ini")));
    UserDefaults::setStandard(m_defaults.get());
    m_server = std::make_unique<LoopbackHTTPSServer>();
    QVERIFY(m_server->listen());
    // The path acts as a prefix: replies() expects the form at /news/_newsletter/subscribe, so a
    // path in the configured address must survive.
    m_defaults->setValue(CVNewsletterSubscription::serverAddressDefaultsKey,
                         m_server->address(QStringLiteral("/news")));
    CVHTTPSClient::setSslConfigurationForTesting(LoopbackHTTPSServer::clientConfiguration());
    // The "timeout" row needs this limit to expire within its 60000 ms wait. cancelWhileSending()
    // needs the opposite: Cancel has to come before it expires, or a failure alert would appear.
    CVHTTPSClient::setTransferTimeoutForTesting(1500);
    // Fixes the account seen by the tests, so the sheet's name fields start as "Ada" and
    // "Lovelace" on any machine; replies() relies on both.
    ContactCard::setUserRecordForTesting(
        ContactCard::UserRecord { 1000, QStringLiteral("ada"), QStringLiteral("Ada Lovelace,,,") });
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 600);
    m_window->show();
}

// Also runs after a failed check, when alerts and sheets may still be open. The order matters:
// user interface first, then the objects it may use, and the directory after the defaults stored
// in it.
void TestNewsletter::cleanup()
{
    // openAlerts() returns a list of its own, so closing boxes does not disturb the loop.
    for (QMessageBox* box : openAlerts())
        box->done(0);
    for (CVNewsletterGuiObject* sheet : CVNewsletterGuiObject::openSheets())
        sheet->close();
    // Runs deletions queued with deleteLater() now, while window, server and defaults still exist.
    // Left to a later event loop, they would happen after those are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    m_server.reset();
    ContactCard::setUserRecordForTesting(std::nullopt);
    // The standard defaults are set through a raw pointer, so it is cleared before the object
    // behind it is destroyed.
    UserDefaults::setStandard(nullptr);
    m_defaults.reset();
    m_home.reset();
    // replies() and languagePreselection() change the process-wide default locale; without this
    // reset it would leak into later tests.
    QLocale::setDefault(QLocale::c());
}

CVNewsletterGuiObject* TestNewsletter::openSheet()
{
    CVNewsletterGuiObject* gui = nullptr;
    {
        // The facade may go at once; the sheet stays.
        CVNewsletterSubscription subscription;
        // The sheet has to be opened and its pointer fetched inside this block, since the facade
        // is destroyed at the closing brace.
        subscription.openAsSheet(m_window.get());
        gui = subscription.guiObject();
    }
    return gui;
}

void TestNewsletter::emailValidity_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("5 with @ and .") << QStringLiteral("a@b.c") << true;
    QTest::newRow("4") << QStringLiteral("@b.c") << false;
    QTest::newRow("no @") << QStringLiteral("ada.lovelace.example.org") << false;
    QTest::newRow("no .") << QStringLiteral("ada@lovelace-example-org") << false;
    QTest::newRow("empty") << QString() << false;
}

// Checks the rule twice, first by calling the predicate and then through the sheet. An accepted
// address leads to one request and the end of the sheet; a refused one leads to an alert, a sheet
// that stays, and no connection.
void TestNewsletter::emailValidity()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(CVNewsletterGuiObject::emailSymbolsIncludedIn(address), accepted);
    m_server->replies = { LoopbackHTTPSServer::response(200, CVNewsletterGuiObject::expectedReplyBody) };
    QPointer<CVNewsletterGuiObject> gui = openSheet();
    QVERIFY(gui);
    gui->eMailAddressTextField()->setText(address);
    gui->okButton()->click();
    if (accepted) {
        QTRY_VERIFY_WITH_TIMEOUT(!gui, 60000);
        QCOMPARE(m_server->received.size(), 1);
        return;
    }
    QTRY_COMPARE(openAlerts().size(), 1);
    QVERIFY(gui && gui->window()->isVisible());
    // Keeps the event loop running for a while so that a connection started by mistake could reach
    // the server. Comparing at once would pass too early.
    QTest::qWait(100);
    QCOMPARE(m_server->connections, 0);
}

// The type of each value decides the form of its part: a string becomes UTF-8 text, a byte array
// becomes a file part named after its field, and a file URL contributes the file's name and
// content. The integer 42 yields just a delimiter and an empty line.
void TestNewsletter::multipartBytes()
{
    QTemporaryDir scratch;
    QFile file(scratch.filePath(QStringLiteral("logo.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02\x03");
    // Closing flushes the three bytes to disk, where the "file" field is read from below.
    file.close();
    const CVNewsletterGuiObject::FormFields fields { { QStringLiteral("firstname"), QStringLiteral("Zoë") },
                                                     { QStringLiteral("lastname"), QString() },
                                                     { QStringLiteral("blob"), QByteArray("AB") },
                                                     { QStringLiteral("file"), QUrl::fromLocalFile(file.fileName()) },
                                                     { QStringLiteral("other"), 42 } };
    // A hex escape takes in every hex digit that follows, so text starting with a digit or a to f
    // must not be put directly after one. Here a backslash follows each.
    const QByteArray expected = "--B0\r\n"
                                "Content-Disposition: form-data; name=\"firstname\"\r\n\r\nZo\xc3\xab\r\n"
                                "--B0\r\n"
                                "Content-Disposition: form-data; name=\"lastname\"\r\n\r\n\r\n"
                                "--B0\r\n"
                                "Content-Disposition: form-data; name=\"blob\"; filename=\"blob\"\r\nContent-Type: "
                                "application/octet-stream\r\n\r\nAB\r\n"
                                "--B0\r\n"
                                "Content-Disposition: form-data; name=\"file\"; filename=\"logo.bin\"\r\nContent-Type: "
                                "application/octet-stream\r\n\r\n\x01\x02\x03\r\n"
                                "--B0\r\n"
                                "\r\n"
                                "--B0--\r\n";
    QCOMPARE(CVNewsletterGuiObject::dataForPOSTWithDictionary(fields, QStringLiteral("B0")), expected);
}

void TestNewsletter::source_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    // Name and version are joined by an underscore and spaces become underscores too. With an
    // empty version the joining underscore is dropped, as the last row shows.
    QTest::newRow("plain") << QStringLiteral("Emblara") << QStringLiteral("4.0")
                           << QStringLiteral("InAppNewsletter-Emblara_4.0");
    QTest::newRow("spaces") << QStringLiteral("Emblara Pro") << QStringLiteral("4.0 beta 2")
                            << QStringLiteral("InAppNewsletter-Emblara_Pro_4.0_beta_2");
    QTest::newRow("no version") << QStringLiteral("Emblara") << QString() << QStringLiteral("InAppNewsletter-Emblara");
}

void TestNewsletter::source()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, expected);
    QCOMPARE(CVNewsletterGuiObject::sourceString(name, version), expected);
}

// Success takes a 200 or 201 status together with the whole body "subscribed", give or take a line
// end at its close. The other rows each break one of these conditions or the connection itself.
void TestNewsletter::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("success");
    const QByteArray elsewhere = "Location: https://127.0.0.1:1/elsewhere\r\n";
    QTest::newRow("200, the answer") << LoopbackHTTPSServer::response(200, "subscribed") << false << true;
    QTest::newRow("201, the answer and a line end")
        << LoopbackHTTPSServer::response(201, "subscribed\r\n") << false << true;
    QTest::newRow("200, another body") << LoopbackHTTPSServer::response(200, "thanks") << false << false;
    QTest::newRow("200, empty") << LoopbackHTTPSServer::response(200, QByteArray()) << false << false;
    // Contains the expected word inside a longer page, so a plain substring search would wrongly
    // report success here.
    QTest::newRow("200, a page that names the answer")
        << LoopbackHTTPSServer::response(200, "<html>not subscribed</html>") << false << false;
    // Carries the right body on purpose: a redirect is a failure even then.
    QTest::newRow("302") << LoopbackHTTPSServer::response(302, "subscribed", elsewhere) << false << false;
    QTest::newRow("301") << LoopbackHTTPSServer::response(301, QByteArray(), elsewhere) << false << false;
    QTest::newRow("307") << LoopbackHTTPSServer::response(307, QByteArray(), elsewhere) << false << false;
    QTest::newRow("404") << LoopbackHTTPSServer::response(404, "subscribed") << false << false;
    QTest::newRow("500") << LoopbackHTTPSServer::response(500, "no") << false << false;
    // "hang" is not an HTTP reply but a marker for the test server, which then keeps silent until
    // the client gives up.
    QTest::newRow("timeout") << QByteArray("hang") << false << false;
    QTest::newRow("closed before answering") << QByteArray() << false << false;
    // Announces 200 bytes but delivers the 10 of "subscribed". The text received matches, yet a
    // reply cut short must not count as success.
    QTest::newRow("closed within the body")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 200\r\nConnection: close\r\n\r\nsubscribed") << false
        << false;
    // The reply is unused in this row, as replies() points the client at a closed port instead.
    QTest::newRow("connection refused") << QByteArray() << true << false;
}

void TestNewsletter::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, refused);
    QFETCH(bool, success);
    if (refused) {
        // Listening without naming a port lets the system choose a free one. Once the socket is
        // closed nothing answers there, so the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        m_defaults->setValue(CVNewsletterSubscription::serverAddressDefaultsKey,
                             QStringLiteral("https://127.0.0.1:%1").arg(port));
    }
    m_server->replies = { reply };
    // Must come before the sheet opens, because the language is preselected from the default
    // locale. de_DE leads to the "de" expected in the "lng" field below.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    QPointer<CVNewsletterGuiObject> gui = openSheet();
    QCOMPARE(gui->firstNameTextField()->text(), QStringLiteral("Ada"));
    QCOMPARE(gui->lastNameTextField()->text(), QStringLiteral("Lovelace"));
    gui->eMailAddressTextField()->setText(QStringLiteral("ada@example.org"));
    gui->okButton()->click();
    // click() returns before the event loop runs again, so no reply can have been handled yet and
    // these three checks see the sheet in its sending state.
    QVERIFY(!gui->okButton()->isEnabled());
    QVERIFY(gui->cancelButton()->isEnabled());
    QVERIFY(gui->indicator()->isAnimating());
    if (success) {
        QTRY_VERIFY_WITH_TIMEOUT(!gui, 60000);
        QVERIFY(CVNewsletterSubscription::hasAlreadySubscribedToNewsletter());
        QVERIFY(openAlerts().isEmpty());
    } else {
        // After a failure the sheet has to be ready for another try: buttons enabled, spinner
        // stopped, input kept and no subscription recorded.
        QTRY_COMPARE_WITH_TIMEOUT(openAlerts().size(), 1, 60000);
        QVERIFY(gui);
        QVERIFY(gui->okButton()->isEnabled());
        QVERIFY(gui->cancelButton()->isEnabled());
        QVERIFY(!gui->indicator()->isAnimating());
        QCOMPARE(gui->eMailAddressTextField()->text(), QStringLiteral("ada@example.org"));
        QCOMPARE(gui->firstNameTextField()->text(), QStringLiteral("Ada"));
        QVERIFY(!CVNewsletterSubscription::hasAlreadySubscribedToNewsletter());
    }
    if (refused)
        return;
    // What the server saw: one form (never sent again, whatever the answer) under the
    // announced boundary, fields in order.
    QCOMPARE(m_server->received.size(), 1);
    const ReceivedRequest& request = m_server->received.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/news/_newsletter/subscribe"));
    const qsizetype at = request.headers.indexOf("boundary=");
    QVERIFY(at > 0);
    // Skips the 9 characters of "boundary=" and reads up to the carriage return. This works only
    // while the boundary is the last parameter on its header line.
    const QByteArray boundary = request.headers.mid(at + 9).split('\r').first();
    // fromString() returns a null UUID for text it cannot parse, so this requires the boundary to
    // be a UUID.
    QCOMPARE(QUuid::fromString(QString::fromLatin1(boundary)).isNull(), false);
    QVERIFY(!request.headers.toLower().contains("cookie"));
    const CVNewsletterGuiObject::FormFields fields { { QStringLiteral("firstname"), QStringLiteral("Ada") },
                                                     { QStringLiteral("lastname"), QStringLiteral("Lovelace") },
                                                     { QStringLiteral("email"), QStringLiteral("ada@example.org") },
                                                     { QStringLiteral("source"),
                                                       CVNewsletterGuiObject::sourceString(
                                                           QCoreApplication::applicationName(),
                                                           QCoreApplication::applicationVersion()) },
                                                     { QStringLiteral("lng"), QStringLiteral("de") } };
    // The expected body is built by the same function as the real one, so this checks field names,
    // values and order. The byte format itself is pinned by multipartBytes().
    QCOMPARE(request.body, CVNewsletterGuiObject::dataForPOSTWithDictionary(fields, QString::fromLatin1(boundary)));
}

void TestNewsletter::notConfigured()
{
    // The second address names the running server's real port over plain http. An attempt to use
    // it would therefore show up in the connection count checked after the loop.
    for (const QString& address : { QString(), QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()) }) {
        m_defaults->setValue(CVNewsletterSubscription::serverAddressDefaultsKey, address);
        QVERIFY(!CVNewsletterSubscription::isSignUpAvailable());
        QPointer<CVNewsletterGuiObject> gui = openSheet();
        gui->eMailAddressTextField()->setText(QStringLiteral("ada@example.org"));
        gui->okButton()->click();
        QTRY_COMPARE(openAlerts().size(), 1);
        QVERIFY(openAlerts().first()->informativeText().contains(QStringLiteral("No newsletter server is configured")));
        // Dismissed before the next pass, which again expects exactly one open alert.
        openAlerts().first()->done(0);
        QVERIFY(gui->okButton()->isEnabled());
        gui->close();
    }
    QTest::qWait(100);
    QCOMPARE(m_server->connections, 0);
    // Shows that availability follows the current defaults value: it was false for both addresses
    // above and turns true without a restart.
    m_defaults->setValue(CVNewsletterSubscription::serverAddressDefaultsKey, m_server->address());
    QVERIFY(CVNewsletterSubscription::isSignUpAvailable());
}

void TestNewsletter::cancelWhileSending_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void TestNewsletter::cancelWhileSending()
{
    QFETCH(bool, escape);
    m_server->replies = { "hang" };
    QPointer<CVNewsletterGuiObject> gui = openSheet();
    gui->eMailAddressTextField()->setText(QStringLiteral("ada@example.org"));
    gui->okButton()->click();
    // Waits until the request has arrived, so that cancelling hits one in flight and not one still
    // to be sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received.size(), 1, 60000);
    QCOMPARE(m_server->openConnections(), 1);
    // While the server keeps silent, Cancel stays available and takes the request back.
    QVERIFY(gui->cancelButton()->isEnabled());
    if (escape)
        QTest::keyClick(gui->window(), Qt::Key_Escape);
    else
        QTest::mouseClick(gui->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!gui);
    // The server's own count proves that the connection was dropped; the sheet's disappearance
    // alone would not show it.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 60000);
    // Gives a late result time to surface as an alert or a recorded subscription before both are
    // ruled out.
    QTest::qWait(200);
    QVERIFY(!CVNewsletterSubscription::hasAlreadySubscribedToNewsletter());
    QVERIFY(openAlerts().isEmpty());
}

void TestNewsletter::contactCard_data()
{
    QTest::addColumn<uint>("uid");
    QTest::addColumn<QString>("gecos");
    QTest::addColumn<QByteArray>("vCard");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("email");
    const QByteArray none;
    QTest::newRow("gecos") << 1000u << QStringLiteral("Ada Lovelace,,,") << none << QStringLiteral("Ada")
                           << QStringLiteral("Lovelace") << QString();
    // "&" stands for the login name with a capital first letter, so "ada" gives "Ada". What
    // follows the comma, "Room 1", is not part of the name.
    QTest::newRow("gecos with &") << 1000u << QStringLiteral("& King,Room 1") << none << QStringLiteral("Ada")
                                  << QStringLiteral("King") << QString();
    QTest::newRow("empty gecos") << 1000u << QString() << none << QString() << QString() << QString();
    // A full name that merely repeats the login name yields no name at all.
    QTest::newRow("login name only") << 1000u << QStringLiteral("ada,,,") << none << QString() << QString()
                                     << QString();
    // User ID 0 gets no name even though the record holds a complete one.
    QTest::newRow("superuser") << 0u << QStringLiteral("Ada Lovelace") << none << QString() << QString() << QString();
    // N takes precedence over FN, so "Countess" is ignored. The empty first EMAIL is skipped, and
    // the "item1." group prefix does not hide the second one, which wins over the third.
    QTest::newRow("vCard N and two EMAIL")
        << 1000u << QString()
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;;;\r\nFN:Countess\r\nEMAIL;TYPE=work:\r\n"
                      "item1.EMAIL;TYPE=INTERNET:ada@example.org\r\nEMAIL:other@example.org\r\nEND:VCARD\r\n")
        << QStringLiteral("Ada") << QStringLiteral("Lovelace") << QStringLiteral("ada@example.org");
    // Unfolding removes the line break and one space after it: "exam" and "ple.org" join directly,
    // while the second space before "King" remains. Without an N line, FN is split at its last
    // space.
    QTest::newRow("vCard FN, folded")
        << 1000u << QString()
        << QByteArray("BEGIN:VCARD\nVERSION:4.0\nFN:Augusta Ada\n  King\nEMAIL:ada@exam\n ple.org\nEND:VCARD\n")
        << QStringLiteral("Augusta Ada") << QStringLiteral("King") << QStringLiteral("ada@example.org");
    QTest::newRow("vCard without END") << 1000u << QString() << QByteArray("BEGIN:VCARD\nN:Lovelace;Ada\n") << QString()
                                       << QString() << QString();
    // The zero byte is appended separately because a QByteArray built from a literal ends at the
    // first zero.
    QTest::newRow("binary") << 1000u << QString()
                            << QByteArray("BEGIN:VCARD\nN:Love") + '\0' + QByteArray("lace;Ada\nEND:VCARD\n")
                            << QString() << QString() << QString();
    // The card at the start is complete, but the added line ends push the file past 1 MiB, and
    // nothing is taken from it.
    QTest::newRow("1 MiB") << 1000u << QString()
                           << QByteArray("BEGIN:VCARD\nN:Lovelace;Ada\nEND:VCARD\n") + QByteArray(1024 * 1024, '\n')
                           << QString() << QString() << QString();
    // "missing" makes contactCard() set a path without creating the file. The names stay empty
    // although the user record has one, so there is no fallback to it.
    QTest::newRow("missing file") << 1000u << QStringLiteral("Ada Lovelace") << QByteArray("missing") << QString()
                                  << QString() << QString();
}

void TestNewsletter::contactCard()
{
    QFETCH(uint, uid);
    QFETCH(QString, gecos);
    QFETCH(QByteArray, vCard);
    QFETCH(QString, given);
    QFETCH(QString, family);
    QFETCH(QString, email);
    ContactCard::setUserRecordForTesting(ContactCard::UserRecord { uid, QStringLiteral("ada"), gecos });
    QTemporaryDir scratch;
    // A null array means the row has no vCard, and then the path setting is left unset as well.
    if (!vCard.isNull()) {
        const QString path = scratch.filePath(QStringLiteral("me.vcf"));
        if (vCard != "missing") {
            // The inner scope closes the file, so its content is on disk before meCard() reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(vCard);
        }
        m_defaults->setValue(ContactCard::vCardPathDefaultsKey, path);
    }
    const ContactCard card = ContactCard::meCard();
    QCOMPARE(card.givenName, given);
    QCOMPARE(card.familyName, family);
    QCOMPARE(card.firstEmailAddress(), email);
}

void TestNewsletter::languagePreselection_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("tag");
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << 1;
    // Austrian German gets 0, the same as English: the language alone does not select 1.
    QTest::newRow("de_AT") << QStringLiteral("de_AT") << 0;
    QTest::newRow("en_US") << QStringLiteral("en_US") << 0;
}

void TestNewsletter::languagePreselection()
{
    QFETCH(QString, locale);
    QFETCH(int, tag);
    QLocale::setDefault(QLocale(locale));
    CVNewsletterGuiObject* gui = openSheet();
    QCOMPARE(gui->languageSelectionPopUp()->currentData().toInt(), tag);
    // Placed on its window, 170 points below the top of the content.
    QCOMPARE(gui->window()->frameGeometry().top(), m_window->mapToGlobal(QPoint()).y() + 170);
    QCOMPARE(gui->window()->size(), QSize(500, 260));
    QVERIFY(gui->okButton()->isDefault());
    // A sheet goes with its window.
    QPointer<CVNewsletterGuiObject> guard(gui);
    m_window->hide();
    QTRY_VERIFY(!guard);
}

// Creates the QApplication that the widgets need. The moc file is included below because a class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestNewsletter)
#include "tst_newsletter.moc"
