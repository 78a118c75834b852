// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marketing/CVAdsCampaign.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class CVAds;
class CVAdsQuery;
class QNetworkReply;

// What a query reports; exactly one call per query that was started.
class CVAdsQueryDelegate {
public:
    virtual ~CVAdsQueryDelegate() = default;
    virtual void adsQueryDidFindActiveCampaign(CVAdsQuery* query, const CVAdsCampaign& campaign) = 0;
    virtual void adsQueryDidNotFindActiveCampaign(CVAdsQuery* query) = 0;
};

// Asks the configured promotion server for its current campaign.
class CVAdsQuery : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maximumReplySize = 1024 * 1024;
    static constexpr int maximumRedirects = 3;
    static inline const QString serverAddressDefaultsKey = QStringLiteral("CVAdsServerAddress");

    explicit CVAdsQuery(CVAdsQueryDelegate* delegate, QObject* parent = nullptr);
    ~CVAdsQuery() override;

    // Does nothing while a request runs. Without a configured server it reports no campaign.
    void checkForActiveCampaignWithAds(CVAds* ads);
    bool isRunning() const;

    // "<base>/currentcampaign.php?version=…&appIdentifier=…&language=…&systemVersion=…",
    // each parameter only when not empty, values fully percent-encoded.
    static QUrl campaignQueryURL(const QUrl& base, const QString& version, const QString& appIdentifier,
                                 const QString& language, const QString& systemVersion);
    // The distribution's version as three numbers ("12" gives "12.0.0").
    static QString systemVersionString(const QString& productVersion);
    // The campaign in a reply body, if it holds one.
    static std::optional<CVAdsCampaign> campaignFromReply(const QByteArray& body);

private:
    void connectionDidReceiveData();
    void connectionDidFinishLoading();
    void finish(const std::optional<CVAdsCampaign>& campaign);

    CVAdsQueryDelegate* m_delegate;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_receivedData;
    int m_redirects = 0;
};
