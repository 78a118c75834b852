// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marketing/CVAdsQuery.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>

class CVAdsDelegate;

// The promotion check made once per launch: after three days of use, asks the configured
// server for a campaign and shows a campaign the user has not seen, five seconds later.
class CVAds : public QObject, public CVAdsQueryDelegate {
    Q_OBJECT
public:
    static constexpr qint64 minimumSecondsSinceFirstLaunch = 259200;
    static constexpr int showDelayMilliseconds = 5000;
    static inline const QString firstLaunchDefaultsKey = QStringLiteral("CVAdsAppFirstLaunchUserDefaultsKey");

    static CVAds* sharedCVAds();
    // Stores the first launch as now when it is not known yet.
    explicit CVAds(QObject* parent = nullptr);
    ~CVAds() override;

    void checkAndShowAdsWithDelegate(CVAdsDelegate* delegate);
    bool isFirstLaunchSufficientlyInThePastToDisplayAds() const;
    void delayedShowAdCampaign(const CVAdsCampaign& campaign);

    CVAdsDelegate* delegate() const { return m_delegate; }
    CVAdsQuery* currentAdsQuery() const { return m_currentAdsQuery; }

    void adsQueryDidFindActiveCampaign(CVAdsQuery* query, const CVAdsCampaign& campaign) override;
    void adsQueryDidNotFindActiveCampaign(CVAdsQuery* query) override;

    // Tests: their own clock and delay.
    void setClockForTesting(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setShowDelayForTesting(int milliseconds) { m_showDelay = milliseconds; }

private:
    void releaseCurrentQuery();
    QDateTime now() const;

    CVAdsDelegate* m_delegate = nullptr;
    QPointer<CVAdsQuery> m_currentAdsQuery;
    std::function<QDateTime()> m_clock;
    int m_showDelay = showDelayMilliseconds;
};
