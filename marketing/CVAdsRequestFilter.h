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

    // Where the page may send the user's browser: HTTPS to a public server, by the same
    // address rules as the page's own requests (any server, since campaigns link elsewhere).
    static bool mayOpenInBrowser(const QUrl& url);

    // How the page's navigations are answered. Only a link the user clicked goes to the
    // browser (whose opener still refuses what mayOpenInBrowser refuses); scripts, refreshes
    // and forms that move the page are refused once it has loaded, and never reach the
    // browser. Inline: the web engine's module asks it too.
    enum class Navigation { LinkClicked, FormSubmitted, Redirect, Other };
    enum class NavigationAnswer { Load, Refuse, OpenInBrowser };
    static NavigationAnswer answerNavigation(const QUrl& url, Navigation kind, bool isMainFrame, bool pageLoaded,
                                             bool userClicked)
    {
        // The engine calls a script's change of address a link click too: the user's own
        // click tells them apart.
        if (kind == Navigation::LinkClicked && userClicked)
            return NavigationAnswer::OpenInBrowser;
        if (url.scheme() != QLatin1String("https") || kind == Navigation::FormSubmitted)
            return NavigationAnswer::Refuse;
        if (!isMainFrame)
            return NavigationAnswer::Load; // frames are held to the request filter
        // The campaign page itself (the engine may spell its address a little differently,
        // and its server may redirect on the way), nothing once it has loaded.
        return pageLoaded ? NavigationAnswer::Refuse : NavigationAnswer::Load;
    }
    // Whether a host names this machine or a private, link-local or unspecified address
    // (written as an address or as "localhost").
    static bool isLocalHost(const QString& host);

private:
    QString m_host;
    int m_port = -1;
};
