// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the promotion code asks of the application.
class CVAdsDelegate {
public:
    virtual ~CVAdsDelegate() = default;
    virtual QString applicationIdentifierForAds() const = 0;
    virtual QString applicationVersionForAds() const = 0;
    // Empty when the user has no preferred language.
    virtual QString applicationLanguageIdentifierForAds() const = 0;
};
