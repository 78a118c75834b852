// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVAdsRequestFilter.h"

#include "marketing/CVHTTPSClient.h"

#include <QHostAddress>

#include <array>
#include <utility>

namespace {

// Decides by scheme, host and port what a campaign page may load and what may open in the browser.
// The constructor fixes the page's host and port, allows compares each https request with them,
// and both allows and mayOpenInBrowser turn down hosts that isLocalHost recognizes.
constexpr int httpsPort = 443;

bool isLocalAddress(const QHostAddress& address)
{
    if (address.isLoopback() || address.isLinkLocal() || address.isNull() || address == QHostAddress::AnyIPv4
        || address == QHostAddress::AnyIPv6 || address.isMulticast() || address.isBroadcast())
        return true;
    bool mapped = false;
    const QHostAddress v4(address.toIPv4Address(&mapped));
    if (address.protocol() == QAbstractSocket::IPv6Protocol && mapped)
        return isLocalAddress(v4);
    static const std::array<std::pair<const char*, int>, 9> ranges { {
        { "0.0.0.0", 8 },
        { "10.0.0.0", 8 },
        { "100.64.0.0", 10 },
        { "127.0.0.0", 8 },
        { "169.254.0.0", 16 },
        { "172.16.0.0", 12 },
        { "192.168.0.0", 16 },
        { "fc00::", 7 },
        { "fec0::", 10 },
    } };
    for (const auto& [network, prefix] : ranges) {
        if (address.isInSubnet(QHostAddress(QString::fromLatin1(network)), prefix))
            return true;
    }
    return false;
}

} // namespace

CVAdsRequestFilter::CVAdsRequestFilter(const QUrl& campaignPage)
{
    // When the page's own address is refused, m_host stays empty and allows then refuses every
    // https address.
    if (CVHTTPSClient::isAcceptableServerAddress(campaignPage) && !isLocalHost(campaignPage.host())) {
        m_host = campaignPage.host().toLower();
        m_port = campaignPage.port(httpsPort);
    }
}

bool CVAdsRequestFilter::isLocalHost(const QString& host)
{
    QString name = host.toLower();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    // "localhost." with a trailing dot names the same host as "localhost".
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty() || name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost")))
        return true;
    QHostAddress address;
    if (address.setAddress(name))
        return isLocalAddress(address);
    return false;
}

bool CVAdsRequestFilter::allows(const QUrl& url, Resource resource) const
{
    if (url.scheme() == QLatin1String("data"))
        return resource == Resource::Image;
    if (m_host.isEmpty() || !CVHTTPSClient::isAcceptableServerAddress(url))
        return false;
    if (isLocalHost(url.host()))
        return false;
    return url.host().toLower() == m_host && url.port(httpsPort) == m_port;
}

bool CVAdsRequestFilter::mayOpenInBrowser(const QUrl& url)
{
    return CVHTTPSClient::isAcceptableServerAddress(url) && !isLocalHost(url.host());
}
