// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVAdsCampaignWindow.h"

#include "controls/KTOpenGLCompositionHint.h"
#include "core/support/ECLogging.h"
#include "core/support/ECModuleLoader.h"
#include "core/support/ECWebEngineAvailability.h"
#include "marketing/CVAds.h"
#include "marketing/CVAdsRequestFilter.h"
#include "marketing/CVHTTPSClient.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/WindowCloseShortcut.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Shows one campaign in its own window and marks it as discarded when that window closes. display
// builds the widgets once, centres the window and shows it; both buttons end in close, and
// closeEvent leads to windowWillClose, which stores the discard and schedules the deletion. The
// page view comes from a factory and addresses go through an opener, both held in statics shared
// by all windows. The factory must be set before display, since a window already built does not
// ask for it again.
CVAdsCampaignWindow::PageViewFactory& pageViewFactory()
{
    static CVAdsCampaignWindow::PageViewFactory factory;
    return factory;
}

// Empty unless a test sets it; openInBrowser then uses the desktop's browser.
std::function<void(const QUrl&)>& urlOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}

QString adsText(const char* key) { return localized(QString::fromLatin1(key), QStringLiteral("CVAds")); }

} // namespace

void CVAdsCampaignWindow::setPageViewFactory(PageViewFactory factory) { pageViewFactory() = std::move(factory); }

bool CVAdsCampaignWindow::hasPageViewFactory() { return bool(pageViewFactory()); }

void CVAdsCampaignWindow::setURLOpenerForTesting(std::function<void(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

void CVAdsCampaignWindow::registerWebEnginePageViewFactory()
{
    // The web engine is in the web views module, loaded with the first campaign shown; without
    // it the viewer shows the campaign's title and address.
    setPageViewFactory([](const QUrl& url, QWidget* parent) -> QWidget* {
        // Asked before the module is loaded. Returning null here or below makes the window fall
        // back to its text label.
        if (QString why; !ECWebEngineAvailability::canStart(&why)) {
            qCWarning(ecCore, "The web engine cannot start: %s", qPrintable(why));
            return nullptr;
        }
        using Filter = std::function<bool(const QUrl&, CVAdsRequestFilter::Resource)>;
        using Create = QWidget* (*)(const QUrl*, const std::function<bool(const QUrl&)>*, const Filter*, QWidget*);
        // The symbol is resolved at run time, so the compiler cannot check this signature; it must
        // match the module's function exactly.
        auto create = reinterpret_cast<Create>(
            ECModuleLoader::resolve(QStringLiteral("libEmblaraWebViews.so"), "ecWebViewsCreateCampaignPageView"));
        if (!create)
            return nullptr;
        // The opener and the filter are locals passed by address, valid only during the call, so
        // whatever the page view keeps must be a copy.
        const std::function<bool(const QUrl&)> opener = &CVAdsCampaignWindow::openInBrowser;
        const Filter filter
            = [rules = CVAdsRequestFilter(url)](const QUrl& request, CVAdsRequestFilter::Resource resource) {
                  return rules.allows(request, resource);
              };
        return create(&url, &opener, &filter, parent);
    });
}

// True means that the address was allowed and handed on, not that a browser opened it.
bool CVAdsCampaignWindow::openInBrowser(const QUrl& url)
{
    // Never this machine or its network, whoever asks.
    if (!CVAdsRequestFilter::mayOpenInBrowser(url))
        return false;
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

// It has no parent widget, so no other widget deletes it; windowWillClose does so after a
// displayed window closes.
CVAdsCampaignWindow::CVAdsCampaignWindow(const CVAdsCampaign& campaign, CVAds* ads)
    : QWidget(nullptr, Qt::Window)
    , m_campaign(campaign)
    , m_ads(ads)
{
    setObjectName(QStringLiteral("CVAdsCampaignWindow"));
    WindowCloseShortcut::install(this);
}

CVAdsCampaignWindow::~CVAdsCampaignWindow() = default;

void CVAdsCampaignWindow::buildWindowsAndViews()
{
    if (m_built)
        return;
    m_built = true;
    resize(1100, 600);
    setMinimumSize(600, 300);
    if (pageViewFactory())
        m_pageView = pageViewFactory()(m_campaign.displayURL(), this);
    // The page draws its picture once the window is shown; the window must be ready for it.
    if (m_pageView)
        KTOpenGLCompositionHint::apply(this);
    // Reached without a factory and also when the factory returned null. The label takes the place
    // of the page view, so layoutViews treats both alike.
    if (!m_pageView) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // The title comes from the server; as plain text, markup in it is shown literally.
        label->setTextFormat(Qt::PlainText);
        label->setText(m_campaign.campaignTitle() + QLatin1Char('\n') + m_campaign.displayURL().toDisplayString());
        m_pageView = label;
    }
    m_pageView->setObjectName(QStringLiteral("webView"));

    m_showPromotedURLButton = new QPushButton(adsText("_CVAds_OpenButtonTitle"), this);
    m_showPromotedURLButton->setObjectName(QStringLiteral("showPromotedURLButton"));
    m_showPromotedURLButton->setDefault(true);
    m_showPromotedURLButton->setAutoDefault(true);
    connect(m_showPromotedURLButton, &QPushButton::clicked, this, &CVAdsCampaignWindow::openPromotedPage);

    m_noThanksButton = new QPushButton(adsText("_CVAds_NoThanksButtonTitle"), this);
    m_noThanksButton->setObjectName(QStringLiteral("noThanksButton"));
    m_noThanksButton->setAutoDefault(false);
    connect(m_noThanksButton, &QPushButton::clicked, this, &CVAdsCampaignWindow::noThankYou);

    m_neverShowAgainCheckBox = new QCheckBox(adsText("_CVAds_ShowNoMoreAdsCheckBox"), this);
    m_neverShowAgainCheckBox->setObjectName(QStringLiteral("neverShowAgainCheckBox"));
    QFont small = m_neverShowAgainCheckBox->font();
    // Two points smaller but not below 7: a font of 10 becomes 8, and one of 8 becomes 7.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2));
    m_neverShowAgainCheckBox->setFont(small);

    // No layout manager is used, so the sizes are set here and layoutViews only moves these
    // widgets.
    for (QPushButton* button : { m_showPromotedURLButton, m_noThanksButton })
        button->resize(button->sizeHint().width() + 12, button->sizeHint().height());
    m_neverShowAgainCheckBox->resize(m_neverShowAgainCheckBox->sizeHint());
    layoutViews();
}

void CVAdsCampaignWindow::layoutViews()
{
    // A resize event may come before the widgets exist.
    if (!m_built)
        return;
    const int width = this->width();
    const int height = this->height();
    // The bar takes 52 off the bottom: a height of 600 leaves 548 for the page, and a height below
    // 52 leaves 0.
    m_pageView->setGeometry(0, 0, width, std::max(0, height - buttonBarHeight));
    // Both buttons 10 points from the bottom and from their edge; the box beside No thanks.
    const int buttonHeight = m_showPromotedURLButton->height();
    const int buttonTop = height - 10 - buttonHeight;
    m_showPromotedURLButton->move(width - 10 - m_showPromotedURLButton->width(), buttonTop);
    m_noThanksButton->move(10, buttonTop);
    // right() is the last column inside the button, hence the extra 1: a button at 10 that is 90
    // wide ends at 99, and the box starts at 110.
    m_neverShowAgainCheckBox->move(m_noThanksButton->geometry().right() + 1 + 10,
                                   buttonTop + (buttonHeight - m_neverShowAgainCheckBox->height()) / 2);
}

void CVAdsCampaignWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void CVAdsCampaignWindow::display()
{
    buildWindowsAndViews();
    // With the box hidden the user cannot tick it, so noThankYou does not set the global flag for
    // such a campaign.
    m_neverShowAgainCheckBox->setHidden(m_campaign.neverShowOverridden());
    setWindowTitle(m_campaign.campaignTitle());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
    m_showPromotedURLButton->setFocus();
    // Tells windowWillClose that the campaign was really shown; closing a window never displayed
    // discards nothing.
    m_windowIsVisible = true;
}

void CVAdsCampaignWindow::openPromotedPage()
{
    // The result is not used: the window closes, and the campaign is discarded, even when the
    // address is refused.
    openInBrowser(m_campaign.promotedURL());
    close();
}

void CVAdsCampaignWindow::noThankYou()
{
    // The box is read only here, so a tick has no effect when the user opens the promoted page or
    // closes the window another way.
    if (m_neverShowAgainCheckBox && m_neverShowAgainCheckBox->isChecked())
        CVAdsCampaign::setGlobalNeverShowAgainFlag();
    close();
}

void CVAdsCampaignWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A close that was refused leaves the window open and the campaign undiscarded.
    if (event->isAccepted())
        windowWillClose();
}

void CVAdsCampaignWindow::windowWillClose()
{
    // Clearing the flag makes the discard and the deletion happen once, even if a second close
    // event arrives before the object is deleted.
    if (!m_windowIsVisible)
        return;
    m_windowIsVisible = false;
    m_campaign.discardCampaign();
    // Released once the close is over.
    deleteLater();
}
