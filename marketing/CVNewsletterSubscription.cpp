// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVNewsletterSubscription.h"

#include "platform/foundation/UserDefaults.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(newsletter, "emblara.newsletter")

namespace {
bool& signUpAvailable()
{
    static bool available = false;
    return available;
}
} // namespace

CVNewsletterSubscription::CVNewsletterSubscription(QObject* parent) : QObject(parent) { }

bool CVNewsletterSubscription::hasAlreadySubscribedToNewsletter()
{
    return UserDefaults::standard()->boolValue(QStringLiteral("hasSubscribedToNewsletter"));
}

bool CVNewsletterSubscription::isSignUpAvailable() { return signUpAvailable(); }

void CVNewsletterSubscription::setSignUpAvailableForTesting(bool available) { signUpAvailable() = available; }

void CVNewsletterSubscription::openAsSheet(QWidget*)
{
    qCInfo(newsletter, "The newsletter sign-up is not available yet");
}
