// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVAdsQuery.h"

#include "marketing/CVAds.h"
#include "marketing/CVAdsDelegate.h"
#include "marketing/CVHTTPSClient.h"
#include "platform/foundation/PropertyList.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QSysInfo>
#include <QUrlQuery>

// Asks a configured server which promotion campaign is current and hands the answer to a delegate.
// checkForActiveCampaignWithAds builds the address and starts one GET; the reply's signals then
// collect the body in m_receivedData, and campaignFromReply turns the whole of it into a campaign.
// Success and failure both end in finish, which lets go of the reply before it calls the delegate.
// m_reply doubles as the running flag: while it is set no second request starts, and the reply
// handlers return at once when it is null.
Q_LOGGING_CATEGORY(cvAdsQuery, "emblara.marketing")

CVAdsQuery::CVAdsQuery(CVAdsQueryDelegate* delegate, QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
{
}

// Disconnects before abort(), because abort() emits finished and would otherwise call
// connectionDidFinishLoading on an object that is being destroyed. The delegate gets no call from
// here.
CVAdsQuery::~CVAdsQuery()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

bool CVAdsQuery::isRunning() const { return !m_reply.isNull(); }

// Reads the leading numeric parts, at most three, and pads with zeros. Going through int drops
// leading zeros: "22.04" is read as 22 and 4 and becomes "22.4.0". The first part that is not a
// number ends the reading, so "rolling" gives an empty string and campaignQueryURL leaves the
// parameter out.
QString CVAdsQuery::systemVersionString(const QString& productVersion)
{
    QStringList numbers;
    for (const QString& part : productVersion.split(QLatin1Char('.'))) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || numbers.size() == 3)
            break;
        numbers.append(QString::number(number));
    }
    if (numbers.isEmpty())
        return {};
    while (numbers.size() < 3)
        numbers.append(QStringLiteral("0"));
    return numbers.join(QLatin1Char('.'));
}

QUrl CVAdsQuery::campaignQueryURL(const QUrl& base, const QString& version, const QString& appIdentifier,
                                  const QString& language, const QString& systemVersion)
{
    QUrl url = CVHTTPSClient::addressWithPath(base, QStringLiteral("/currentcampaign.php"));
    // Every character outside the unreserved set encoded, so "&", "=" and "+" in a value
    // stay inside it.
    QStringList parameters;
    const std::pair<const char*, QString> values[] = { { "version", version },
                                                       { "appIdentifier", appIdentifier },
                                                       { "language", language },
                                                       { "systemVersion", systemVersion } };
    for (const auto& [name, value] : values) {
        if (!value.isEmpty())
            parameters.append(QString::fromLatin1(name) + QLatin1Char('=')
                              + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    if (!parameters.isEmpty())
        url.setQuery(parameters.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

// A body of exactly maximumReplySize is still read; one byte more, an empty body or one that
// PropertyList cannot read gives no campaign.
std::optional<CVAdsCampaign> CVAdsQuery::campaignFromReply(const QByteArray& body)
{
    if (body.isEmpty() || body.size() > maximumReplySize)
        return std::nullopt;
    const std::optional<QVariant> list = PropertyList::read(body);
    if (!list)
        return std::nullopt;
    return CVAdsCampaign::adsCampaignFromDictionary(*list);
}

void CVAdsQuery::checkForActiveCampaignWithAds(CVAds* ads)
{
    if (m_reply)
        return;
    const std::optional<QUrl> server = CVHTTPSClient::configuredServerAddress(serverAddressDefaultsKey);
    // Here the delegate is called before this method returns, so a caller must not count on the
    // query still existing afterwards.
    if (!server) {
        finish(std::nullopt);
        return;
    }
    CVAdsDelegate* delegate = ads ? ads->delegate() : nullptr;
    const QUrl url = campaignQueryURL(*server, delegate ? delegate->applicationVersionForAds() : QString(),
                                      delegate ? delegate->applicationIdentifierForAds() : QString(),
                                      delegate ? delegate->applicationLanguageIdentifierForAds() : QString(),
                                      systemVersionString(QSysInfo::productVersion()));
    QNetworkRequest request = CVHTTPSClient::request(url);
    // Redirects are followed only to https addresses, and only a few.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    m_receivedData.clear();
    m_redirects = 0;
    m_reply = CVHTTPSClient::get(request);
    if (!m_reply) {
        finish(std::nullopt);
        return;
    }
    // Under UserVerifiedRedirectPolicy the reply waits until redirectAllowed is emitted. The count
    // is raised only for an acceptable target, and a fourth one (4 > 3) ends the query.
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (!m_reply)
            return;
        if (!CVHTTPSClient::isAcceptableServerAddress(target) || ++m_redirects > maximumRedirects) {
            qCDebug(cvAdsQuery, "Campaign query: redirect refused");
            finish(std::nullopt);
            return;
        }
        emit m_reply->redirectAllowed();
    });
    // Turns down a reply by its announced length before the body is collected. A reply without
    // that header is caught by the count in connectionDidReceiveData.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_reply)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maximumReplySize) {
            qCDebug(cvAdsQuery, "Campaign query: reply too large");
            finish(std::nullopt);
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &CVAdsQuery::connectionDidReceiveData);
    connect(m_reply, &QNetworkReply::finished, this, &CVAdsQuery::connectionDidFinishLoading);
}

void CVAdsQuery::connectionDidReceiveData()
{
    if (!m_reply || !m_reply->isOpen())
        return;
    // Asks for one byte more than the limit: with 1048576 bytes collected exactly 1 more is
    // requested, and if it arrives the reply is known to be too large. The buffer therefore stays
    // within 1048577 bytes.
    m_receivedData += m_reply->read(maximumReplySize + 1 - m_receivedData.size());
    if (m_receivedData.size() > maximumReplySize) {
        qCDebug(cvAdsQuery, "Campaign query: reply too large");
        finish(std::nullopt);
    }
}

void CVAdsQuery::connectionDidFinishLoading()
{
    if (!m_reply)
        return;
    connectionDidReceiveData();
    if (!m_reply)
        return;
    // The status is not looked at, but a transfer that did not complete gives nothing.
    const QNetworkReply::NetworkError error = m_reply->error();
    // Qt reports an HTTP status such as 404 or 503 as an error too, although a body may have
    // arrived. These two ranges let such replies through to campaignFromReply; timeouts and
    // connection or TLS failures lie outside them.
    const bool httpStatusOnly
        = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    if (error != QNetworkReply::NoError && !httpStatusOnly) {
        qCDebug(cvAdsQuery, "Campaign query failed: %s", qPrintable(m_reply->errorString()));
        finish(std::nullopt);
        return;
    }
    finish(campaignFromReply(m_receivedData));
}

// m_reply is cleared first, so isRunning() is already false when the delegate is called and it may
// start another check from its callback. Disconnecting before abort() keeps the finished signal
// from leading back here.
void CVAdsQuery::finish(const std::optional<CVAdsCampaign>& campaign)
{
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_receivedData.clear();
    if (!campaign)
        qCDebug(cvAdsQuery, "No promotion campaign");
    // The delegate may delete this query.
    if (!m_delegate)
        return;
    if (campaign)
        m_delegate->adsQueryDidFindActiveCampaign(this, *campaign);
    else
        m_delegate->adsQueryDidNotFindActiveCampaign(this);
}
