// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVAds.h"

#include "marketing/CVAdsCampaignWindow.h"
#include "marketing/CVAdsDelegate.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QTimer>

CVAds* CVAds::sharedCVAds()
{
    static QPointer<CVAds> shared;
    if (!shared) {
        shared = new CVAds(QCoreApplication::instance());
        // The application shows campaign pages in the web engine; tests make their own
        // CVAds and register a stand-in or nothing, so they start no engine.
        if (!CVAdsCampaignWindow::hasPageViewFactory())
            CVAdsCampaignWindow::registerWebEnginePageViewFactory();
    }
    return shared;
}

CVAds::CVAds(QObject* parent)
    : QObject(parent)
{
    UserDefaults::standard()->setValueIfAbsent(firstLaunchDefaultsKey, now());
}

CVAds::~CVAds() { releaseCurrentQuery(); }

QDateTime CVAds::now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

bool CVAds::isFirstLaunchSufficientlyInThePastToDisplayAds() const
{
    const QDateTime firstLaunch = UserDefaults::standard()->value(firstLaunchDefaultsKey).toDateTime();
    // A stored value that is no date counts as a launch just now.
    if (!firstLaunch.isValid())
        return false;
    return firstLaunch.secsTo(now()) > minimumSecondsSinceFirstLaunch;
}

void CVAds::checkAndShowAdsWithDelegate(CVAdsDelegate* delegate)
{
    if (m_currentAdsQuery)
        return;
    if (!isFirstLaunchSufficientlyInThePastToDisplayAds())
        return;
    m_delegate = delegate;
    auto* query = new CVAdsQuery(this, this);
    m_currentAdsQuery = query;
    query->checkForActiveCampaignWithAds(this);
}

void CVAds::releaseCurrentQuery()
{
    if (CVAdsQuery* query = m_currentAdsQuery) {
        m_currentAdsQuery = nullptr;
        query->deleteLater();
    }
}

void CVAds::adsQueryDidFindActiveCampaign(CVAdsQuery*, const CVAdsCampaign& campaign)
{
    releaseCurrentQuery();
    if (campaign.hasCampaignBeenDiscardedBefore())
        return;
    if (!campaign.neverShowOverridden() && CVAdsCampaign::globalNeverShowAgainFlagIsSet())
        return;
    QTimer::singleShot(m_showDelay, this, [this, campaign] { delayedShowAdCampaign(campaign); });
}

void CVAds::adsQueryDidNotFindActiveCampaign(CVAdsQuery*)
{
    releaseCurrentQuery();
    m_delegate = nullptr;
}

void CVAds::delayedShowAdCampaign(const CVAdsCampaign& campaign)
{
    // The viewer keeps itself alive while shown.
    auto* viewer = new CVAdsCampaignWindow(campaign, this);
    viewer->display();
}
