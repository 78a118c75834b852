// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <utility>

class CVNewsletterGuiObject;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class SpinnerView;
class QWidget;

// The newsletter sign-up sheet. Offered only where a sign-up server is configured.
class CVNewsletterSubscription : public QObject {
    Q_OBJECT
public:
    static inline const QString serverAddressDefaultsKey = QStringLiteral("CVNewsletterServerAddress");

    explicit CVNewsletterSubscription(QObject* parent = nullptr);
    ~CVNewsletterSubscription() override;

    // The setting "hasSubscribedToNewsletter" (false when missing).
    static bool hasAlreadySubscribedToNewsletter();
    // Whether a sign-up can be sent anywhere; without it the program offers no sign-up.
    static bool isSignUpAvailable();
    // Tests pretend a server is configured, or not.
    static void setSignUpAvailableForTesting(bool available);

    // The sheet keeps itself alive until it closes; this object may go at once.
    void openAsSheet(QWidget* window);
    CVNewsletterGuiObject* guiObject() const { return m_guiObject; }

private:
    QPointer<CVNewsletterGuiObject> m_guiObject;
};

// The sheet itself: the form, its prefill and the request.
class CVNewsletterGuiObject : public QObject {
    Q_OBJECT
public:
    // Fields of the multipart form: a string, a file (by URL) or raw data.
    using FormFields = QList<std::pair<QString, QVariant>>;
    // The sign-up server's answer to a sign-up it accepted: a 2xx reply whose body is this
    // word (blanks around it aside). Anything else, a redirect included, is a failure.
    static inline const QByteArray expectedReplyBody = QByteArrayLiteral("subscribed");
    static constexpr qint64 maximumReplyBytes = 4096;
    // Whether a finished reply with this status and body is a sign-up the server accepted.
    static bool isAcceptedReply(int status, const QByteArray& body);

    CVNewsletterGuiObject();
    ~CVNewsletterGuiObject() override;
    // The sheets open now.
    static QList<CVNewsletterGuiObject*> openSheets();

    void openAsSheet(QWidget* window);
    void createGUI(QWidget* window);
    void prepopulateRegistrationForm();
    void ok();
    void cancel();
    void close();

    static bool emailSymbolsIncludedIn(const QString& address);
    static QByteArray dataForPOSTWithDictionary(const FormFields& fields, const QString& boundary);
    // "InAppNewsletter-<name>[_<version>]", spaces as "_".
    static QString sourceString(const QString& applicationName, const QString& version);
    // The fields sent for what the form holds.
    FormFields formFields() const;

    QDialog* window() const { return m_window; }
    QLineEdit* firstNameTextField() const { return m_firstNameTextField; }
    QLineEdit* lastNameTextField() const { return m_lastNameTextField; }
    QLineEdit* eMailAddressTextField() const { return m_eMailAddressTextField; }
    QComboBox* languageSelectionPopUp() const { return m_languageSelectionPopUp; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    SpinnerView* indicator() const { return m_indicator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void presentAlertWithTitle(const QString& title, const QString& message);
    void connectionDidFinish();
    void connectionDidFail();
    void setSending(bool sending);
    void windowWillClose();

    QPointer<QDialog> m_window;
    bool m_closed = false;
    QComboBox* m_languageSelectionPopUp = nullptr;
    QLabel* m_descriptionTextField = nullptr;
    QLineEdit* m_firstNameTextField = nullptr;
    QLineEdit* m_lastNameTextField = nullptr;
    QLineEdit* m_eMailAddressTextField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    SpinnerView* m_indicator = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_replyBody;
    QString m_emailString;
};
