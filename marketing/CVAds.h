// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CVAdsDelegate;

// The promotion check made once per launch.
class CVAds {
public:
    static CVAds* sharedCVAds();
    void checkAndShowAdsWithDelegate(CVAdsDelegate* delegate);
};
