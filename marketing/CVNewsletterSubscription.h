// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// The newsletter sign-up sheet. Offered only where a sign-up server is configured.
class CVNewsletterSubscription : public QObject {
    Q_OBJECT
public:
    explicit CVNewsletterSubscription(QObject* parent = nullptr);

    // The setting "hasSubscribedToNewsletter" (false when missing).
    static bool hasAlreadySubscribedToNewsletter();
    // Whether a sign-up can be sent anywhere; without it the program offers no sign-up.
    static bool isSignUpAvailable();
    // Tests pretend a server is configured.
    static void setSignUpAvailableForTesting(bool available);

    void openAsSheet(QWidget* window);
};
