// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackHTTPSServer.h"

#include "marketing/CVAds.h"
#include "marketing/CVAdsCampaignWindow.h"
#include "marketing/CVAdsDelegate.h"
#include "marketing/CVAdsQuery.h"
#include "marketing/CVAdsRequestFilter.h"
#include "marketing/CVHTTPSClient.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

class Delegate : public CVAdsDelegate {
public:
    QString language = QStringLiteral("de-DE");
    QString applicationIdentifierForAds() const override { return QStringLiteral("Emblara"); }
    QString applicationVersionForAds() const override { return QStringLiteral("4.0"); }
    QString applicationLanguageIdentifierForAds() const override { return language; }
};

class Recorder : public CVAdsQueryDelegate {
public:
    int reports = 0;
    std::optional<CVAdsCampaign> campaign;
    void adsQueryDidFindActiveCampaign(CVAdsQuery*, const CVAdsCampaign& found) override
    {
        ++reports;
        campaign = found;
    }
    void adsQueryDidNotFindActiveCampaign(CVAdsQuery*) override { ++reports; }
};

const QDateTime firstLaunchDate(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

QByteArray xmlList(const QList<std::pair<QString, QString>>& entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : entries)
        xml += "<key>" + key.toUtf8() + "</key>" + value.toUtf8();
    return xml + "</dict></plist>";
}

QString string(const QString& text) { return QStringLiteral("<string>") + text + QStringLiteral("</string>"); }

QList<std::pair<QString, QString>> validEntries()
{
    return { { QStringLiteral("campaignID"), string(QStringLiteral("spring-2027")) },
             { QStringLiteral("campaignTitle"), string(QStringLiteral("Spring offer")) },
             { QStringLiteral("displayURL"), string(QStringLiteral("https://example.org/page")) },
             { QStringLiteral("promotedURL"), string(QStringLiteral("https://example.org/buy")) } };
}

QByteArray replacing(const QString& key, const QString& value)
{
    QList<std::pair<QString, QString>> entries = validEntries();
    for (auto& entry : entries) {
        if (entry.first == key)
            entry.second = value;
    }
    if (value.isNull())
        entries.removeIf([&](const auto& entry) { return entry.first == key; });
    return xmlList(entries);
}

// The same dictionary as validEntries(), written as a binary list by an independent writer.
QByteArray binaryList()
{
    return QByteArray::fromBase64("YnBsaXN0MDDUAQIDBAUGBwhaY2FtcGFpZ25JRF1jYW1wYWlnblRpdGxlWmRpc3BsYXlVUkxbcHJvbW90ZWRV"
                                  "Ukxbc3ByaW5nLTIwMjdcU3ByaW5nIG9mZmVyXxAYaHR0cHM6Ly9le"
                                  "GFtcGxlLm9yZy9wYWdlXxAXaHR0cHM6Ly9leGFtcGxlLm9yZy9idXkIERwqNUFNWnUAAAAAAAABAQAAAAAAA"
                                  "AAJAAAAAAAAAAAAAAAAAAAAjw==");
}

CVAdsCampaign campaign(bool overridden = false, const QString& identifier = QStringLiteral("spring-2027"))
{
    QVariantMap map { { QStringLiteral("campaignID"), identifier },
                      { QStringLiteral("campaignTitle"), QStringLiteral("Spring offer") },
                      { QStringLiteral("displayURL"), QStringLiteral("https://example.org/page") },
                      { QStringLiteral("promotedURL"), QStringLiteral("https://example.org/buy") } };
    if (overridden)
        map.insert(QStringLiteral("neverShowOverridden"), false);
    return *CVAdsCampaign::adsCampaignFromDictionary(map);
}

QList<CVAdsCampaignWindow*> viewers()
{
    QList<CVAdsCampaignWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<CVAdsCampaignWindow*>(widget); viewer && viewer->windowIsVisible())
            found.append(viewer);
    }
    return found;
}

} // namespace

class TestAds : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void serverAddress_data();
    void serverAddress();
    void firstLaunch_data();
    void firstLaunch();
    void queryURL_data();
    void queryURL();
    void replies_data();
    void replies();
    void showRules_data();
    void showRules();
    void viewerActions_data();
    void viewerActions();
    void pageRequests_data();
    void pageRequests();
    void pageNavigations_data();
    void pageNavigations();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<LoopbackHTTPSServer> m_server;
    QList<QUrl> m_opened;
};

void TestAds::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<UserDefaults>(m_home->filePath(QStringLiteral("defaults.ini")));
    UserDefaults::setStandard(m_defaults.get());
    m_defaults->setValue(CVAds::firstLaunchDefaultsKey, firstLaunchDate);
    m_server = std::make_unique<LoopbackHTTPSServer>();
    QVERIFY(m_server->listen());
    CVHTTPSClient::setSslConfigurationForTesting(LoopbackHTTPSServer::clientConfiguration());
    CVHTTPSClient::setTransferTimeoutForTesting(1500);
    CVAdsCampaignWindow::setPageViewFactory([](const QUrl& url, QWidget* parent) -> QWidget* {
        auto* stub = new QLabel(parent);
        stub->setProperty("loadedURL", url);
        return stub;
    });
    m_opened.clear();
    CVAdsCampaignWindow::setURLOpenerForTesting([this](const QUrl& url) { m_opened.append(url); });
}

void TestAds::cleanup()
{
    for (CVAdsCampaignWindow* viewer : viewers())
        viewer->close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    UserDefaults::setStandard(nullptr);
    m_defaults.reset();
    m_home.reset();
}

void TestAds::serverAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("requested");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("http") << QStringLiteral("http://127.0.0.1:%1") << false;
    QTest::newRow("file") << QStringLiteral("file:///x") << false;
    QTest::newRow("https without host") << QStringLiteral("https://") << false;
    QTest::newRow("user info") << QStringLiteral("https://me:secret@127.0.0.1:%1") << false;
    QTest::newRow("junk") << QStringLiteral("::not an address::") << false;
    QTest::newRow("https") << QStringLiteral("https://127.0.0.1:%1") << true;
    QTest::newRow("https with a base path") << QStringLiteral("https://127.0.0.1:%1/promo/") << true;
}

void TestAds::serverAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, requested);
    m_defaults->setValue(CVAdsQuery::serverAddressDefaultsKey,
                         address.contains(QLatin1String("%1")) ? address.arg(m_server->port()) : address);
    m_server->replies = { LoopbackHTTPSServer::response(200, xmlList(validEntries())) };
    CVAds ads;
    ads.setClockForTesting([] { return firstLaunchDate.addSecs(73 * 3600); });
    ads.setShowDelayForTesting(0);
    Delegate delegate;
    ads.checkAndShowAdsWithDelegate(&delegate);
    if (!requested) {
        // Ended at once, and nothing reached the server.
        QVERIFY(!ads.currentAdsQuery());
        QVERIFY(!ads.delegate());
        QTest::qWait(200);
        QCOMPARE(m_server->connections, 0);
        QVERIFY(viewers().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(viewers().size(), 1, 60000);
    QCOMPARE(m_server->received.size(), 1);
    const QByteArray target = m_server->received.first().target;
    QVERIFY2(target.startsWith(
                 address.contains(QLatin1String("promo"))
                     ? "/promo/currentcampaign.php?version=4.0&appIdentifier=Emblara&language=de-DE&systemVersion="
                     : "/currentcampaign.php?version=4.0&appIdentifier=Emblara&language=de-DE&systemVersion="),
             target.constData());
    QVERIFY(!ads.currentAdsQuery());
}

void TestAds::firstLaunch_data()
{
    QTest::addColumn<int>("hoursAgo");
    QTest::addColumn<int>("requests");
    QTest::newRow("71 hours") << 71 << 0;
    QTest::newRow("exactly 72 hours") << 72 << 0;
    QTest::newRow("73 hours") << 73 << 1;
}

void TestAds::firstLaunch()
{
    QFETCH(int, hoursAgo);
    QFETCH(int, requests);
    m_defaults->setValue(CVAdsQuery::serverAddressDefaultsKey, m_server->address());
    m_server->replies = { "hang" };
    CVAds ads;
    ads.setClockForTesting([=] { return firstLaunchDate.addSecs(qint64(hoursAgo) * 3600); });
    Delegate delegate;
    ads.checkAndShowAdsWithDelegate(&delegate);
    // A second check while the first runs starts nothing.
    ads.checkAndShowAdsWithDelegate(&delegate);
    if (requests) {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->received.size(), 1, 60000);
        QVERIFY(ads.currentAdsQuery());
    }
    QTest::qWait(200);
    QCOMPARE(m_server->received.size(), requests);
    QCOMPARE(m_server->connections, requests);
}

void TestAds::queryURL_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all values")
        << QStringLiteral("en-GB") << QStringLiteral("4.0")
        << QStringLiteral("https://h.example/"
                          "currentcampaign.php?version=4.0&appIdentifier=Emblara&language=en-GB&systemVersion=12.0.0");
    QTest::newRow("no language")
        << QString() << QStringLiteral("4.0")
        << QStringLiteral(
               "https://h.example/currentcampaign.php?version=4.0&appIdentifier=Emblara&systemVersion=12.0.0");
    QTest::newRow("value with & = +")
        << QStringLiteral("en") << QStringLiteral("a&b=c+d")
        << QStringLiteral(
               "https://h.example/"
               "currentcampaign.php?version=a%26b%3Dc%2Bd&appIdentifier=Emblara&language=en&systemVersion=12.0.0");
}

void TestAds::queryURL()
{
    QFETCH(QString, language);
    QFETCH(QString, version);
    QFETCH(QString, expected);
    const QUrl url
        = CVAdsQuery::campaignQueryURL(QUrl(QStringLiteral("https://h.example")), version, QStringLiteral("Emblara"),
                                       language, CVAdsQuery::systemVersionString(QStringLiteral("12")));
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    // Exactly the parameters given, whatever their values hold.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded), version);
    QCOMPARE(CVAdsQuery::systemVersionString(QStringLiteral("12.4")), QStringLiteral("12.4.0"));
    QCOMPARE(CVAdsQuery::systemVersionString(QStringLiteral("unstable")), QString());
}

void TestAds::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("found");
    const auto ok = [](const QByteArray& body) { return LoopbackHTTPSServer::response(200, body); };
    QTest::newRow("xml") << ok(xmlList(validEntries())) << true;
    QTest::newRow("binary") << ok(binaryList()) << true;
    QTest::newRow("status not examined") << LoopbackHTTPSServer::response(404, xmlList(validEntries())) << true;
    QTest::newRow("missing key") << ok(replacing(QStringLiteral("promotedURL"), QString())) << false;
    QTest::newRow("empty value") << ok(replacing(QStringLiteral("campaignTitle"), string(QString()))) << false;
    QTest::newRow("not a string") << ok(replacing(QStringLiteral("campaignID"), QStringLiteral("<integer>7</integer>")))
                                  << false;
    QTest::newRow("id ../x") << ok(replacing(QStringLiteral("campaignID"), string(QStringLiteral("../x")))) << false;
    QTest::newRow("id a/b") << ok(replacing(QStringLiteral("campaignID"), string(QStringLiteral("a/b")))) << false;
    QTest::newRow("id of 65") << ok(replacing(QStringLiteral("campaignID"), string(QString(65, QLatin1Char('a')))))
                              << false;
    QTest::newRow("id of 64") << ok(replacing(QStringLiteral("campaignID"), string(QString(64, QLatin1Char('a')))))
                              << true;
    QTest::newRow("title of 201") << ok(
        replacing(QStringLiteral("campaignTitle"), string(QString(201, QLatin1Char('t')))))
                                  << false;
    QTest::newRow("http page") << ok(
        replacing(QStringLiteral("displayURL"), string(QStringLiteral("http://example.org/page"))))
                               << false;
    QTest::newRow("page without host") << ok(
        replacing(QStringLiteral("promotedURL"), string(QStringLiteral("https:///buy"))))
                                       << false;
    QTest::newRow("array") << ok(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>")
                           << false;
    QTest::newRow("garbage") << ok("\x01\x02 not a list \xff") << false;
    QTest::newRow("truncated") << ok(binaryList().left(40)) << false;
    QTest::newRow("empty body") << ok(QByteArray()) << false;
    QTest::newRow("closed without answer") << QByteArray() << false;
    QTest::newRow("timeout") << QByteArray("hang") << false;
    // Valid lists padded with white space: only the cap stops them.
    const QByteArray valid = xmlList(validEntries());
    QTest::newRow("1 MiB exactly") << ok(valid + QByteArray(1024 * 1024 - valid.size(), ' ')) << true;
    QTest::newRow("1 MiB + 1 unannounced") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + valid
            + QByteArray(1024 * 1024 + 1 - valid.size(), ' ')
                                           << false;
    QTest::newRow("1 MiB + 1 announced") << ok(valid + QByteArray(1024 * 1024 + 1 - valid.size(), ' ')) << false;
    QTest::newRow("redirect to http") << LoopbackHTTPSServer::response(302, QByteArray(),
                                                                       "Location: http://127.0.0.1:1/x\r\n")
                                      << false;
}

void TestAds::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, found);
    m_defaults->setValue(CVAdsQuery::serverAddressDefaultsKey, m_server->address());
    m_server->replies = { reply };
    Recorder recorder;
    CVAdsQuery query(&recorder);
    CVAds ads;
    Delegate delegate;
    query.checkForActiveCampaignWithAds(&ads);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.reports, 1, 60000);
    QCOMPARE(recorder.campaign.has_value(), found);
    if (found) {
        QCOMPARE(recorder.campaign->campaignTitle(), QStringLiteral("Spring offer"));
        QCOMPARE(recorder.campaign->displayURL(), QUrl(QStringLiteral("https://example.org/page")));
        QCOMPARE(recorder.campaign->promotedURL(), QUrl(QStringLiteral("https://example.org/buy")));
        QVERIFY(!recorder.campaign->neverShowOverridden());
    }
    QVERIFY(!query.isRunning());
    QTest::qWait(50);
    QCOMPARE(recorder.reports, 1);
}

void TestAds::showRules_data()
{
    QTest::addColumn<bool>("optedOut");
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<bool>("discarded");
    QTest::addColumn<bool>("shown");
    QTest::newRow("first time") << false << false << false << true;
    QTest::newRow("opted out") << true << false << false << false;
    QTest::newRow("opted out, overridden") << true << true << false << true;
    QTest::newRow("discarded before") << false << false << true << false;
    QTest::newRow("discarded before, overridden") << false << true << true << false;
}

void TestAds::showRules()
{
    QFETCH(bool, optedOut);
    QFETCH(bool, overridden);
    QFETCH(bool, discarded);
    QFETCH(bool, shown);
    if (optedOut)
        CVAdsCampaign::setGlobalNeverShowAgainFlag();
    const CVAdsCampaign found = campaign(overridden);
    if (discarded)
        found.discardCampaign();
    CVAds ads;
    ads.setShowDelayForTesting(300);
    ads.adsQueryDidFindActiveCampaign(nullptr, found);
    QTest::qWait(100);
    QVERIFY(viewers().isEmpty());
    if (!shown) {
        QTest::qWait(400);
        QVERIFY(viewers().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(viewers().size(), 1, 60000);
    CVAdsCampaignWindow* viewer = viewers().first();
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Spring offer"));
    QCOMPARE(viewer->pageView()->property("loadedURL").toUrl(), found.displayURL());
    QCOMPARE(viewer->neverShowAgainCheckBox()->isHidden(), overridden);
    // Laid out as designed: the page above a 52-point bar, Open at the right edge.
    QCOMPARE(viewer->size(), QSize(1100, 600));
    QCOMPARE(viewer->pageView()->geometry(), QRect(0, 0, 1100, 548));
    QCOMPARE(viewer->showPromotedURLButton()->geometry().right() + 1, 1100 - 10);
    QCOMPARE(viewer->noThanksButton()->x(), 10);
    viewer->resize(800, 400);
    QCOMPARE(viewer->showPromotedURLButton()->geometry().right() + 1, 800 - 10);
    QVERIFY(viewer->showPromotedURLButton()->isDefault());
}

void TestAds::viewerActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("boxChecked");
    QTest::addColumn<bool>("optedOut");
    QTest::addColumn<bool>("opened");
    QTest::newRow("title bar") << QStringLiteral("close") << true << false << false;
    QTest::newRow("no thanks") << QStringLiteral("noThanks") << false << false << false;
    QTest::newRow("no thanks, box on") << QStringLiteral("noThanks") << true << true << false;
    QTest::newRow("open") << QStringLiteral("open") << false << false << true;
}

void TestAds::viewerActions()
{
    QFETCH(QString, action);
    QFETCH(bool, boxChecked);
    QFETCH(bool, optedOut);
    QFETCH(bool, opened);
    CVAds ads;
    QPointer<CVAdsCampaignWindow> viewer = new CVAdsCampaignWindow(campaign(), &ads);
    viewer->display();
    QVERIFY(viewer->windowIsVisible());
    viewer->neverShowAgainCheckBox()->setChecked(boxChecked);
    const QString discardedKey = campaign().campaignDiscardedKeyForPreferences();
    QSignalSpy writes(m_defaults.get(), &UserDefaults::valueChanged);
    if (action == QLatin1String("close"))
        viewer->close();
    else if (action == QLatin1String("noThanks"))
        viewer->noThanksButton()->click();
    else
        viewer->showPromotedURLButton()->click();
    QVERIFY(!viewer->isVisible());
    // A second close changes nothing more.
    viewer->close();
    QTRY_VERIFY(!viewer);
    int discardWrites = 0;
    for (const QList<QVariant>& write : writes)
        discardWrites += write.first().toString() == discardedKey;
    QCOMPARE(discardWrites, 1);
    QVERIFY(campaign().hasCampaignBeenDiscardedBefore());
    QCOMPARE(CVAdsCampaign::globalNeverShowAgainFlagIsSet(), optedOut);
    QCOMPARE(m_opened, opened ? QList<QUrl> { QUrl(QStringLiteral("https://example.org/buy")) } : QList<QUrl>());
    // Only https ever reaches the browser.
    QVERIFY(!CVAdsCampaignWindow::openInBrowser(QUrl(QStringLiteral("http://example.org/"))));
    QVERIFY(!CVAdsCampaignWindow::openInBrowser(QUrl(QStringLiteral("file:///etc/passwd"))));
    QCOMPARE(m_opened.size(), opened ? 1 : 0);
}

void TestAds::pageNavigations_data()
{
    using Navigation = CVAdsRequestFilter::Navigation;
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("clicked"); // the user's click just before
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    const QList<std::pair<const char*, QString>> addresses {
        { "own server", QStringLiteral("https://ads.example.org/more") },
        { "another https server", QStringLiteral("https://shop.example.net/buy") },
        { "loopback", QStringLiteral("https://127.0.0.1:8443/") },
        { "localhost", QStringLiteral("https://localhost/") },
        { "private", QStringLiteral("https://192.168.1.1/") },
        { "link-local", QStringLiteral("https://169.254.169.254/latest") },
        { "plain http", QStringLiteral("http://shop.example.net/") },
    };
    for (const auto& [name, url] : addresses) {
        const bool permitted = url.startsWith(QLatin1String("https://")) && (url.contains(QLatin1String("example.")));
        // The engine reports a script's change of address as a link click.
        QTest::addRow("script location, %s", name) << int(Navigation::LinkClicked) << false << url << false;
        QTest::addRow("meta refresh, %s", name) << int(Navigation::Redirect) << false << url << false;
        QTest::addRow("form submit, %s", name) << int(Navigation::FormSubmitted) << true << url << false;
        QTest::addRow("click, %s", name) << int(Navigation::LinkClicked) << true << url << permitted;
    }
}

// After the page has loaded, only a link the user clicked reaches the browser, and only for
// a public HTTPS address; nothing moves the page itself.
void TestAds::pageNavigations()
{
    using Answer = CVAdsRequestFilter::NavigationAnswer;
    QFETCH(int, kind);
    QFETCH(bool, clicked);
    QFETCH(QString, url);
    QFETCH(bool, opened);
    const QUrl target(url);
    for (const bool isMainFrame : { true, false }) {
        m_opened.clear();
        const Answer answer = CVAdsRequestFilter::answerNavigation(target, CVAdsRequestFilter::Navigation(kind),
                                                                   isMainFrame, true, clicked);
        if (answer == Answer::OpenInBrowser)
            CVAdsCampaignWindow::openInBrowser(target);
        QCOMPARE(m_opened, opened ? QList<QUrl> { target } : QList<QUrl>());
        if (isMainFrame)
            QVERIFY(answer != Answer::Load);
    }
}

void TestAds::pageRequests_data()
{
    using Resource = CVAdsRequestFilter::Resource;
    QTest::addColumn<QString>("campaign");
    QTest::addColumn<QString>("request"); // LISTENER stands for the local listener's port
    QTest::addColumn<int>("resource");
    QTest::addColumn<bool>("allowed");
    const QString page = QStringLiteral("https://ads.example.org/spring");
    QTest::newRow("the page") << page << page << int(Resource::MainFrame) << true;
    QTest::newRow("a picture of its server") << page << "https://ADS.example.org/a.png" << int(Resource::Image) << true;
    QTest::newRow("a script of its server")
        << page << "https://ads.example.org:443/a.js" << int(Resource::Other) << true;
    QTest::newRow("a data: picture") << page << "data:image/png;base64,iVBORw0KGgo=" << int(Resource::Image) << true;
    QTest::newRow("a data: frame") << page << "data:text/html,<p>hi" << int(Resource::SubFrame) << false;
    QTest::newRow("a data: script") << page << "data:text/javascript,alert(1)" << int(Resource::Other) << false;
    QTest::newRow("plain HTTP of its server")
        << page << "http://ads.example.org/a.png" << int(Resource::Image) << false;
    QTest::newRow("another port of its server")
        << page << "https://ads.example.org:8443/a" << int(Resource::Other) << false;
    QTest::newRow("another server") << page << "https://tracker.example.net/p" << int(Resource::Image) << false;
    QTest::newRow("a subdomain") << page << "https://x.ads.example.org/p" << int(Resource::Image) << false;
    QTest::newRow("a user name") << page << "https://me@ads.example.org/p" << int(Resource::Other) << false;
    QTest::newRow("loopback over HTTP") << page << "http://127.0.0.1:LISTENER/" << int(Resource::Other) << false;
    QTest::newRow("loopback over HTTPS") << page << "https://127.0.0.1:LISTENER/" << int(Resource::Image) << false;
    QTest::newRow("localhost") << page << "https://localhost:LISTENER/" << int(Resource::SubFrame) << false;
    QTest::newRow("IPv6 loopback") << page << "https://[::1]:LISTENER/" << int(Resource::Other) << false;
    QTest::newRow("mapped IPv4 loopback")
        << page << "https://[::ffff:127.0.0.1]:LISTENER/" << int(Resource::Other) << false;
    QTest::newRow("private 10/8") << page << "https://10.1.2.3/" << int(Resource::Other) << false;
    QTest::newRow("private 172.16/12") << page << "https://172.20.0.1/" << int(Resource::Other) << false;
    QTest::newRow("private 192.168/16") << page << "https://192.168.1.1/" << int(Resource::Image) << false;
    QTest::newRow("link-local") << page << "https://169.254.169.254/latest" << int(Resource::Other) << false;
    QTest::newRow("IPv6 link-local") << page << "https://[fe80::1]/" << int(Resource::Other) << false;
    QTest::newRow("IPv6 unique local") << page << "https://[fd00::1]/" << int(Resource::Other) << false;
    QTest::newRow("file") << page << "file:///etc/passwd" << int(Resource::Other) << false;
    QTest::newRow("web socket") << page << "wss://ads.example.org/s" << int(Resource::Other) << false;
    QTest::newRow("ftp") << page << "ftp://ads.example.org/x" << int(Resource::Other) << false;
    QTest::newRow("blob") << page << "blob:https://ads.example.org/1" << int(Resource::Image) << false;
    // A campaign on a local address gets nothing at all, its own page included.
    QTest::newRow("campaign on loopback") << "https://127.0.0.1:LISTENER/page"
                                          << "https://127.0.0.1:LISTENER/page" << int(Resource::MainFrame) << false;
    QTest::newRow("campaign on localhost") << "https://localhost:LISTENER/"
                                           << "https://localhost:LISTENER/" << int(Resource::MainFrame) << false;
    QTest::newRow("campaign over HTTP") << "http://ads.example.org/"
                                        << "http://ads.example.org/" << int(Resource::MainFrame) << false;
}

// What the campaign window's web engine may load, decided by the filter alone. A listener on
// this machine stands where the page points: every request the filter lets through is sent,
// and the listener must hear nothing.
void TestAds::pageRequests()
{
    QFETCH(QString, campaign);
    QFETCH(QString, request);
    QFETCH(int, resource);
    QFETCH(bool, allowed);
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    const QString port = QString::number(listener.serverPort());
    const QUrl campaignURL(QString(campaign).replace(QStringLiteral("LISTENER"), port));
    const QUrl requestURL(QString(request).replace(QStringLiteral("LISTENER"), port));
    const CVAdsRequestFilter filter(campaignURL);
    QCOMPARE(filter.allows(requestURL, CVAdsRequestFilter::Resource(resource)), allowed);
    if (allowed || !request.contains(QStringLiteral("LISTENER")))
        return;
    // Had the filter let it through, the listener would have heard it.
    QNetworkAccessManager network;
    if (filter.allows(requestURL, CVAdsRequestFilter::Resource(resource))) {
        QNetworkRequest sent(requestURL);
        sent.setTransferTimeout(500);
        network.get(sent);
    }
    QTest::qWait(100);
    QVERIFY(!listener.hasPendingConnections());
}

QTEST_MAIN(TestAds)
#include "tst_ads.moc"
