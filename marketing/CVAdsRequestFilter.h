// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// What a campaign page may load: HTTPS from its own server and pictures written into the page
// (data: images), nothing else. Loopback, private and link-local addresses are refused even
// when the campaign names one, so a page can never reach services on this machine or its
// network. Kept apart from the web engine, which only asks it.
class CVAdsRequestFilter {
public:
    enum class Resource { MainFrame, SubFrame, Image, Other };

    explicit CVAdsRequestFilter(const QUrl& campaignPage);

    bool allows(const QUrl& url, Resource resource) const;
    // Whether a host names this machine or a private, link-local or unspecified address
    // (written as an address or as "localhost").
    static bool isLocalHost(const QString& host);

private:
    QString m_host;
    int m_port = -1;
};
