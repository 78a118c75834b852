// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVAdsCampaign.h"

#include "marketing/CVHTTPSClient.h"
#include "platform/foundation/UserDefaults.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

// Turns a server reply into a campaign and keeps the user's answers in the user defaults.
// adsCampaignFromDictionary reads the four required strings through nonEmptyString and returns
// nothing when a check fails, so a campaign it returns has all of them. A discard is stored for
// each campaign under a key made from its identifier, while the opt-out is one flag shared by all
// campaigns.
std::optional<QString> nonEmptyString(const QVariantMap& dictionary, const char* key)
{
    const QVariant value = dictionary.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<CVAdsCampaign> CVAdsCampaign::adsCampaignFromDictionary(const QVariant& dictionary)
{
    // A list, a plain string or an invalid variant is refused rather than converted to an empty
    // map.
    if (dictionary.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = dictionary.toMap();
    const std::optional<QString> identifier = nonEmptyString(map, "campaignID");
    const std::optional<QString> title = nonEmptyString(map, "campaignTitle");
    const std::optional<QString> display = nonEmptyString(map, "displayURL");
    const std::optional<QString> promoted = nonEmptyString(map, "promotedURL");
    if (!identifier || !title || !display || !promoted)
        return std::nullopt;
    // The identifier becomes part of a settings key: nothing that could change its shape.
    static const QRegularExpression plainIdentifier(QStringLiteral("\\A[A-Za-z0-9._-]{1,64}\\z"));
    // The anchors make the whole identifier match, from 1 to 64 characters. A title of 200 passes,
    // one of 201 does not.
    if (!plainIdentifier.match(*identifier).hasMatch() || title->size() > maximumTitleLength)
        return std::nullopt;
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl displayURL(*display, QUrl::StrictMode);
    const QUrl promotedURL(*promoted, QUrl::StrictMode);
    if (!CVHTTPSClient::isAcceptableServerAddress(displayURL) || !CVHTTPSClient::isAcceptableServerAddress(promotedURL))
        return std::nullopt;
    CVAdsCampaign campaign;
    campaign.m_campaignID = *identifier;
    campaign.m_campaignTitle = *title;
    campaign.m_displayURL = displayURL;
    campaign.m_promotedURL = promotedURL;
    // Only the presence of the key counts; its value is not read.
    campaign.m_neverShowOverridden = map.contains(QStringLiteral("neverShowOverridden"));
    return campaign;
}

QString CVAdsCampaign::campaignDiscardedKeyForPreferences() const
{
    // The identifier spring-1 gives CVAdsCampaign_spring-1_Discarded. Changing this pattern would
    // make discards already stored go unnoticed.
    return QStringLiteral("CVAdsCampaign_%1_Discarded").arg(m_campaignID);
}

QString CVAdsCampaign::globalNeverShowAgainFlagKeyForPreferences()
{
    return QStringLiteral("CVAdsCampaign_GlobalNeverShowAgain");
}

bool CVAdsCampaign::hasCampaignBeenDiscardedBefore() const
{
    return UserDefaults::standard()->boolValue(campaignDiscardedKeyForPreferences());
}

void CVAdsCampaign::discardCampaign() const
{
    UserDefaults::standard()->setValue(campaignDiscardedKeyForPreferences(), true);
}

void CVAdsCampaign::setGlobalNeverShowAgainFlag()
{
    UserDefaults::standard()->setValue(globalNeverShowAgainFlagKeyForPreferences(), true);
}

bool CVAdsCampaign::globalNeverShowAgainFlagIsSet()
{
    return UserDefaults::standard()->boolValue(globalNeverShowAgainFlagKeyForPreferences());
}
