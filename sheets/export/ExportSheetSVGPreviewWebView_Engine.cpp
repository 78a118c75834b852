// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG preview's web view, in the web views module: the only code of the export sheet that
// needs the web engine.
#include "sheets/export/ExportSheetSVGPreviewWebView.h"

#include <QMutex>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// Lets the page load its own wrapper file and inline data, nothing else: an SVG may name
// any file or address, and the preview must not fetch what it names.
class PreviewRequestInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void setAllowedUrl(const QUrl& url)
    {
        QMutexLocker locker(&m_mutex);
        m_allowedUrl = url;
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (url.scheme() == QLatin1String("data"))
            return;
        QMutexLocker locker(&m_mutex);
        if (!m_allowedUrl.isEmpty() && url.adjusted(QUrl::RemoveFragment) == m_allowedUrl)
            return;
        info.block(true);
    }

private:
    QMutex m_mutex;
    QUrl m_allowedUrl;
};

} // namespace

// The web view never takes the mouse: wheel events go to the scroll area around it.
class ExportSheetSVGPreviewEngineView : public QWebEngineView, public ExportSheetSVGPreviewWebView {
public:
    explicit ExportSheetSVGPreviewEngineView(QWidget* parent)
        : QWebEngineView(parent)
        , m_profile(new QWebEngineProfile(this))
        , m_interceptor(new PreviewRequestInterceptor(this))
    {
        setObjectName(QStringLiteral("svgWebView"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setContextMenuPolicy(Qt::NoContextMenu);
        setFocusPolicy(Qt::NoFocus);
        // A profile of its own that keeps nothing on disk.
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        makePage();
    }
    ~ExportSheetSVGPreviewEngineView() override
    {
        // Pages go before the profile they were made with.
        qDeleteAll(findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly));
    }
    QWidget* widget() override { return this; }
    QUrl url() const override { return QWebEngineView::url(); }
    qint64 renderProcessPid() const override { return m_page ? m_page->renderProcessPid() : 0; }

    void loadFile(const QString& path) override
    {
        // A page whose drawing process died comes back opaque white: start afresh.
        if (m_pageNeedsReplacing)
            makePage();
        const QUrl url = QUrl::fromLocalFile(path);
        m_interceptor->setAllowedUrl(url);
        load(url);
    }
    void loadEmpty() override
    {
        m_interceptor->setAllowedUrl(QUrl());
        setHtml(QString());
    }

private:
    void makePage()
    {
        // Not page(): without a page the view would make one of its own, and delete it in setPage.
        QWebEnginePage* old = m_page;
        auto* page = new QWebEnginePage(m_profile, this);
        m_page = page;
        page->setUrlRequestInterceptor(m_interceptor);
        // Transparent, so the chosen preview background shows outside the drawing.
        page->setBackgroundColor(Qt::transparent);
        QWebEngineSettings* settings = page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, this,
                         [this, page](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                             if (page != m_page || status == QWebEnginePage::NormalTerminationStatus)
                                 return;
                             m_pageNeedsReplacing = true;
                             if (renderProcessEnded)
                                 renderProcessEnded(status == QWebEnginePage::KilledTerminationStatus, exitCode);
                         });
        QObject::connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
            if (page == m_page && ExportSheetSVGPreviewWebView::loadFinished)
                ExportSheetSVGPreviewWebView::loadFinished(ok);
        });
        setPage(page);
        m_pageNeedsReplacing = false;
        if (old && old->parent() == this)
            old->deleteLater();
    }

    QWebEngineProfile* m_profile;
    PreviewRequestInterceptor* m_interceptor;
    QWebEnginePage* m_page = nullptr;
    bool m_pageNeedsReplacing = false;
};

extern "C" Q_DECL_EXPORT ExportSheetSVGPreviewWebView* ecWebViewsCreateSVGPreview(QWidget* parent)
{
    return new ExportSheetSVGPreviewEngineView(parent);
}
