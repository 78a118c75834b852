// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVAds.h"

#include "marketing/CVAdsDelegate.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(cvAds, "emblara.marketing")

CVAds* CVAds::sharedCVAds()
{
    static CVAds shared;
    return &shared;
}

void CVAds::checkAndShowAdsWithDelegate(CVAdsDelegate* delegate)
{
    if (!delegate)
        return;
    qCInfo(cvAds, "Promotions for %s %s are not available yet", qPrintable(delegate->applicationIdentifierForAds()),
           qPrintable(delegate->applicationVersionForAds()));
}
