// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marketing/CVAdsCampaign.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CVAds;
class QCheckBox;
class QPushButton;

// The window that shows a campaign once: its page, an open button, a no-thanks button and
// an opt-out box. However it closes, the campaign is never shown again.
class CVAdsCampaignWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int buttonBarHeight = 52;
    // Makes the widget that shows a page; none registered shows the title and address.
    using PageViewFactory = std::function<QWidget*(const QUrl& url, QWidget* parent)>;
    static void setPageViewFactory(PageViewFactory factory);
    static bool hasPageViewFactory();
    // The factory showing pages in the web engine, with a profile that keeps nothing.
    static void registerWebEnginePageViewFactory();
    // How addresses are opened in the user's browser (tests record them instead).
    static void setURLOpenerForTesting(std::function<void(const QUrl&)> opener);
    // Opens an https address in the user's browser; anything else is refused.
    static bool openInBrowser(const QUrl& url);

    CVAdsCampaignWindow(const CVAdsCampaign& campaign, CVAds* ads);
    ~CVAdsCampaignWindow() override;

    const CVAdsCampaign& campaign() const { return m_campaign; }
    bool windowIsVisible() const { return m_windowIsVisible; }
    QWidget* pageView() const { return m_pageView; }
    QPushButton* showPromotedURLButton() const { return m_showPromotedURLButton; }
    QPushButton* noThanksButton() const { return m_noThanksButton; }
    QCheckBox* neverShowAgainCheckBox() const { return m_neverShowAgainCheckBox; }

    void display();
    void openPromotedPage();
    void noThankYou();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindowsAndViews();
    void layoutViews();
    void windowWillClose();

    CVAdsCampaign m_campaign;
    QPointer<CVAds> m_ads;
    bool m_windowIsVisible = false;
    bool m_built = false;
    QWidget* m_pageView = nullptr;
    QPushButton* m_showPromotedURLButton = nullptr;
    QPushButton* m_noThanksButton = nullptr;
    QCheckBox* m_neverShowAgainCheckBox = nullptr;
};
