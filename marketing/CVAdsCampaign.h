// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

// A running promotion as the server describes it, and what the user did with it.
class CVAdsCampaign {
public:
    static constexpr int maximumTitleLength = 200;

    // Nothing unless the reply is a dictionary with a plain identifier, a short title and two
    // https addresses with hosts.
    static std::optional<CVAdsCampaign> adsCampaignFromDictionary(const QVariant& dictionary);

    QString campaignID() const { return m_campaignID; }
    QString campaignTitle() const { return m_campaignTitle; }
    QUrl displayURL() const { return m_displayURL; }
    QUrl promotedURL() const { return m_promotedURL; }
    // Shown even to users who opted out, and without the opt-out box.
    bool neverShowOverridden() const { return m_neverShowOverridden; }

    QString campaignDiscardedKeyForPreferences() const;
    static QString globalNeverShowAgainFlagKeyForPreferences();
    bool hasCampaignBeenDiscardedBefore() const;
    void discardCampaign() const;
    static void setGlobalNeverShowAgainFlag();
    static bool globalNeverShowAgainFlagIsSet();

private:
    QString m_campaignID;
    QString m_campaignTitle;
    QUrl m_displayURL;
    QUrl m_promotedURL;
    bool m_neverShowOverridden = false;
};
