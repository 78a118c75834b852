// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Every request of the promotion and newsletter code goes through here: to servers the user
// configured, over HTTPS only, with a transfer timeout. Nothing else is ever contacted.
class CVHTTPSClient {
public:
    static constexpr int defaultTransferTimeoutMilliseconds = 30000;

    // An https address with a host and no user name or password.
    static bool isAcceptableServerAddress(const QUrl& url);
    // The address stored under the user default, or nothing when it is empty or not
    // acceptable (said once in the log for each value).
    static std::optional<QUrl> configuredServerAddress(const QString& defaultsKey);
    // The base address with a path appended ("/x" after "https://h/base" is "https://h/base/x").
    static QUrl addressWithPath(const QUrl& base, const QString& path);

    // Made on first use, on the main thread.
    static QNetworkAccessManager* networkAccessManager();
    // A request with the timeout and TLS settings; callers set what else they need.
    static QNetworkRequest request(const QUrl& url);
    // Both answer nullptr, without any connection, unless the address is acceptable.
    static QNetworkReply* get(const QNetworkRequest& request);
    // A POST is sent at most once: a connection closed before the answer fails the reply
    // instead of sending the body again.
    static QNetworkReply* post(const QNetworkRequest& request, const QByteArray& body);

    static int transferTimeout();
    // Tests: a short timeout, and TLS settings trusting their own loopback certificate.
    static void setTransferTimeoutForTesting(int milliseconds);
    static void setSslConfigurationForTesting(const std::optional<QSslConfiguration>& configuration);
};
