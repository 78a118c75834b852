// SPDX-License-Identifier: GPL-3.0-or-later
// The campaign page in the web engine, kept to itself. Part of the web views module: the
// viewer loads it the first time it shows a campaign.
#include "marketing/CVAdsRequestFilter.h"

#include <QChildEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>

#include <functional>

namespace {

using RequestFilter = std::function<bool(const QUrl&, CVAdsRequestFilter::Resource)>;

// Every request the page makes passes the campaign's filter first, whatever the page says.
class CVAdsRequestInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    CVAdsRequestInterceptor(const RequestFilter& filter, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_filter(filter)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        CVAdsRequestFilter::Resource resource = CVAdsRequestFilter::Resource::Other;
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            resource = CVAdsRequestFilter::Resource::MainFrame;
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
            resource = CVAdsRequestFilter::Resource::SubFrame;
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            resource = CVAdsRequestFilter::Resource::Image;
            break;
        default:
            break;
        }
        if (!m_filter(info.requestUrl(), resource))
            info.block(true);
    }

private:
    const RequestFilter m_filter;
};

// Stays on its page: links and new windows go to the user's browser (https only), every
// other navigation after the first load is refused, and so are permissions.
using BrowserOpener = std::function<bool(const QUrl&)>;

class CVAdsWebPage : public QWebEnginePage {
public:
    CVAdsWebPage(QWebEngineProfile* profile, const BrowserOpener& openInBrowser, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_openInBrowser(openInBrowser)
    {
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        // Peer connections would reach addresses the request filter never sees.
        settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            if (request.isUserInitiated() && takeUserClick())
                m_openInBrowser(request.requestedUrl());
        });
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::certificateError, this,
                [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        using Navigation = CVAdsRequestFilter::Navigation;
        Navigation kind = Navigation::Other;
        if (type == NavigationTypeLinkClicked)
            kind = Navigation::LinkClicked;
        else if (type == NavigationTypeFormSubmitted)
            kind = Navigation::FormSubmitted;
        else if (type == NavigationTypeRedirect)
            kind = Navigation::Redirect;
        const bool clicked = kind == Navigation::LinkClicked && takeUserClick();
        switch (CVAdsRequestFilter::answerNavigation(url, kind, isMainFrame, m_loaded, clicked)) {
        case CVAdsRequestFilter::NavigationAnswer::OpenInBrowser:
            m_openInBrowser(url);
            return false;
        case CVAdsRequestFilter::NavigationAnswer::Load:
            return true;
        case CVAdsRequestFilter::NavigationAnswer::Refuse:
            break;
        }
        return false;
    }

private:
    BrowserOpener m_openInBrowser;
    bool m_loaded = false;
    QElapsedTimer m_sinceUserClick;
    friend class CVAdsWebView;
    void markLoaded() { m_loaded = true; }
    void noteUserClick() { m_sinceUserClick.start(); }
    // A click counts for the one navigation it causes, which follows it at once.
    bool takeUserClick()
    {
        const bool recent = m_sinceUserClick.isValid() && m_sinceUserClick.elapsed() < 1000;
        m_sinceUserClick.invalidate();
        return recent;
    }
};

class CVAdsWebView : public QWebEngineView {
public:
    CVAdsWebView(const QUrl& url, const BrowserOpener& openInBrowser, const RequestFilter& filter, QWidget* parent)
        : QWebEngineView(parent)
        , m_profile(new QWebEngineProfile(this))
    {
        // Off the record: nothing of the campaign is kept on disk.
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setUrlRequestInterceptor(new CVAdsRequestInterceptor(filter, m_profile));
        connect(m_profile, &QWebEngineProfile::downloadRequested, this,
                [](QWebEngineDownloadRequest* download) { download->cancel(); });
        auto* page = new CVAdsWebPage(m_profile, openInBrowser, this);
        connect(page, &QWebEnginePage::loadFinished, this, [page](bool) { page->markLoaded(); });
        setPage(page);
        setContextMenuPolicy(Qt::NoContextMenu);
        load(url);
    }
    ~CVAdsWebView() override
    {
        // The page goes before its profile.
        delete page();
    }

protected:
    // The engine draws into a child widget, which gets the user's input: watched there.
    void childEvent(QChildEvent* event) override
    {
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        QWebEngineView::childEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* webPage = static_cast<CVAdsWebPage*>(page());
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            webPage->noteUserClick();
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                webPage->noteUserClick();
        }
        return QWebEngineView::eventFilter(watched, event);
    }

private:
    QWebEngineProfile* m_profile;
};

} // namespace

// The filter comes from the application, which owns the rules for campaign addresses; a page
// without one is never shown.
extern "C" Q_DECL_EXPORT QWidget* ecWebViewsCreateCampaignPageView(
    const QUrl* url, const std::function<bool(const QUrl&)>* openInBrowser, const RequestFilter* filter,
    QWidget* parent)
{
    if (!url || !openInBrowser || !*openInBrowser || !filter || !*filter)
        return nullptr;
    return new CVAdsWebView(*url, *openInBrowser, *filter, parent);
}
