// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVHTTPSClient.h"

#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>

// Builds and sends the HTTPS requests of the marketing code through one shared network manager. A
// caller usually takes its server from configuredServerAddress, adds a path with addressWithPath,
// gets a prepared request from request, adjusts it and passes it to get or post. Both check the
// address again and return nullptr when it is not acceptable, so callers must test the reply. The
// timeout and the TLS settings for tests are process-wide and are read when a request is built.
Q_LOGGING_CATEGORY(cvHTTPS, "emblara.marketing")

namespace {

int& transferTimeoutSetting()
{
    static int timeout = CVHTTPSClient::defaultTransferTimeoutMilliseconds;
    return timeout;
}

std::optional<QSslConfiguration>& testSslConfiguration()
{
    static std::optional<QSslConfiguration> configuration;
    return configuration;
}

} // namespace

bool CVHTTPSClient::isAcceptableServerAddress(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

std::optional<QUrl> CVHTTPSClient::configuredServerAddress(const QString& defaultsKey)
{
    // Surrounding blanks are forgiven, but StrictMode rejects malformed addresses instead of
    // repairing them.
    const QString text = UserDefaults::standard()->stringValue(defaultsKey).trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (!text.isEmpty() && isAcceptableServerAddress(url))
        return url;
    // Remembers key and value together, so a changed value is logged again while repeated calls
    // with the same one stay quiet.
    static QSet<QString> logged;
    const QString said = defaultsKey + QLatin1Char('\n') + text;
    if (!logged.contains(said)) {
        logged.insert(said);
        if (text.isEmpty())
            qCDebug(cvHTTPS, "%s is not set: nothing is sent", qPrintable(defaultsKey));
        else
            qCInfo(cvHTTPS, "%s is not an https address with a host: nothing is sent", qPrintable(defaultsKey));
    }
    return std::nullopt;
}

QUrl CVHTTPSClient::addressWithPath(const QUrl& base, const QString& path)
{
    QUrl url(base);
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QNetworkAccessManager* CVHTTPSClient::networkAccessManager()
{
    // The manager belongs to the application object and is deleted with it. QPointer then turns
    // null, so a later call makes a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return manager;
}

QNetworkRequest CVHTTPSClient::request(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeout());
    // Manual cookie handling means that stored cookies are neither sent nor added to. Together
    // with the cache attributes below, each request goes to the network and leaves nothing behind
    // in the manager. Redirects are not followed unless the caller sets another policy, as
    // CVAdsQuery does.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (testSslConfiguration())
        request.setSslConfiguration(*testSslConfiguration());
    return request;
}

QNetworkReply* CVHTTPSClient::get(const QNetworkRequest& request)
{
    if (!isAcceptableServerAddress(request.url())) {
        qCInfo(cvHTTPS, "Refused a request that is not https");
        return nullptr;
    }
    return networkAccessManager()->get(request);
}

namespace {

// The body of a POST, readable once: the network layer resends a request whose connection
// closed before the answer, but only when it can read the body again. A sign-up the server
// may already have taken must fail instead of arriving twice.
class ReadOnceBody : public QIODevice {
public:
    explicit ReadOnceBody(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    // A sequential device cannot seek back, and reset() refuses too, so the body cannot be rewound
    // for a second sending.
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maximum) override
    {
        // Hands out at most what is left: with 10 bytes in all and 6 already read, a request for 8
        // gets 4.
        const qint64 count = std::min(maximum, qint64(m_bytes.size()) - m_at);
        memcpy(data, m_bytes.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    qint64 m_at = 0;
};

} // namespace

QNetworkReply* CVHTTPSClient::post(const QNetworkRequest& request, const QByteArray& body)
{
    if (!isAcceptableServerAddress(request.url())) {
        qCInfo(cvHTTPS, "Refused a request that is not https");
        return nullptr;
    }
    // Sent once, never again by the network layer: see ReadOnceBody.
    QNetworkRequest once(request);
    // Without this attribute the network layer would copy a sequential body into memory and could
    // read it again from there. Unbuffered sending needs the length in advance, hence the header
    // below.
    once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    once.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    once.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto* device = new ReadOnceBody(body);
    QNetworkReply* reply = networkAccessManager()->post(once, device);
    // The manager reads from the device while the reply runs, so the device must live as long; as
    // the reply's child it is deleted with it.
    device->setParent(reply);
    return reply;
}

int CVHTTPSClient::transferTimeout() { return transferTimeoutSetting(); }

void CVHTTPSClient::setTransferTimeoutForTesting(int milliseconds)
{
    // Zero or a negative value restores the default of 30000 ms.
    transferTimeoutSetting() = milliseconds > 0 ? milliseconds : defaultTransferTimeoutMilliseconds;
}

void CVHTTPSClient::setSslConfigurationForTesting(const std::optional<QSslConfiguration>& configuration)
{
    testSslConfiguration() = configuration;
}
