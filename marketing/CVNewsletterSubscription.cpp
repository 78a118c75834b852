// SPDX-License-Identifier: GPL-3.0-or-later
#include "marketing/CVNewsletterSubscription.h"

#include "marketing/CVHTTPSClient.h"
#include "marketing/ContactCard.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/SpinnerView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPushButton>
#include <QUrl>
#include <QUuid>

#include <functional>

#include <optional>

// Shows the newsletter sign-up sheet, posts the form to the configured server and remembers an
// accepted sign-up. CVNewsletterSubscription answers whether sign-up is possible or already done
// and opens a CVNewsletterGuiObject, which runs the sheet. There ok checks the input and sends it,
// and connectionDidFinish either stores the flag and closes or leads to connectionDidFail, which
// leaves the sheet open for another try. The sheet object stays in registry while open and deletes
// itself on closing; m_closed makes sure that this happens once, whichever way the sheet ends.
Q_LOGGING_CATEGORY(newsletter, "emblara.newsletter")

namespace {

// Set to true once the server has accepted a sign-up; hasAlreadySubscribedToNewsletter reads it
// back.
const QString SubscribedKey = QStringLiteral("hasSubscribedToNewsletter");

// Empty means that the configured server decides; a value set by a test takes precedence in
// isSignUpAvailable.
std::optional<bool>& signUpAvailableOverride()
{
    static std::optional<bool> available;
    return available;
}

QList<CVNewsletterGuiObject*>& registry()
{
    static QList<CVNewsletterGuiObject*> objects;
    return objects;
}

QString newsletterText(const char* key) { return localized(QString::fromLatin1(key), QStringLiteral("CVNewsletter")); }

// The sheet: Escape is Cancel, and closing it any way lets the owner know.
class NewsletterSheet : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> cancelAction;

protected:
    // Does not call QDialog::reject: cancelAction leads to CVNewsletterGuiObject::close, which
    // hides the sheet itself and also takes back a running request.
    void reject() override
    {
        if (cancelAction)
            cancelAction();
    }
};

} // namespace

// --- Facade

CVNewsletterSubscription::CVNewsletterSubscription(QObject* parent)
    : QObject(parent)
{
}

CVNewsletterSubscription::~CVNewsletterSubscription() = default;

bool CVNewsletterSubscription::hasAlreadySubscribedToNewsletter()
{
    return UserDefaults::standard()->boolValue(SubscribedKey);
}

bool CVNewsletterSubscription::isSignUpAvailable()
{
    if (signUpAvailableOverride())
        return *signUpAvailableOverride();
    return CVHTTPSClient::configuredServerAddress(serverAddressDefaultsKey).has_value();
}

void CVNewsletterSubscription::setSignUpAvailableForTesting(bool available) { signUpAvailableOverride() = available; }

void CVNewsletterSubscription::openAsSheet(QWidget* window)
{
    // Made without a parent, because the object ends its own life through deleteLater in close or
    // when its window is destroyed.
    auto* gui = new CVNewsletterGuiObject();
    m_guiObject = gui;
    gui->openAsSheet(window);
}

// --- Sheet

CVNewsletterGuiObject::CVNewsletterGuiObject() = default;

CVNewsletterGuiObject::~CVNewsletterGuiObject()
{
    // Must come before the window is deleted: the sheet's destroyed signal still reaches this
    // object, and its handler would otherwise call deleteLater on an object already in its
    // destructor.
    m_closed = true;
    registry().removeAll(this);
    if (m_reply) {
        // Disconnected first, since abort() emits finished and would call connectionDidFinish
        // during destruction.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    delete m_window.data();
}

// Returns a copy of the list, so a caller can go through it while sheets close and remove
// themselves from the registry.
QList<CVNewsletterGuiObject*> CVNewsletterGuiObject::openSheets() { return registry(); }

void CVNewsletterGuiObject::openAsSheet(QWidget* window)
{
    // Alive until the sheet closes, whoever made it.
    registry().append(this);
    // The order matters: createGUI makes the window and the fields that the next two calls use.
    createGUI(window);
    m_window->open();
    prepopulateRegistrationForm();
}

// Builds the sheet once; a second call returns early while the window exists. With a parent window
// the sheet blocks only that window, without one the whole application.
void CVNewsletterGuiObject::createGUI(QWidget* window)
{
    if (m_window)
        return;
    QWidget* parent = window ? window->window() : nullptr;
    auto* sheet = new NewsletterSheet(parent);
    sheet->cancelAction = [this] { cancel(); };
    m_window = sheet;
    sheet->setObjectName(QStringLiteral("CVNewsletterSheet"));
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->setWindowTitle(newsletterText("_NewsletterSubscription_SubscribeButton"));
    sheet->setFixedSize(500, 260);
    // The rows as designed, counted from the bottom of the 260-point sheet.
    const auto frame = [](int x, int yFromBottom, int width, int height) {
        // Turns a distance from the bottom into Qt's distance from the top. The first name field,
        // 22 high and 160 from the bottom, lands at 260 - 160 - 22 = 78. A change of the sheet's
        // height has to be made here and in setFixedSize alike.
        return QRect(x, 260 - yFromBottom - height, width, height);
    };

    m_descriptionTextField = new QLabel(newsletterText("_NewsletterSubscription_DescriptionLabel"), sheet);
    m_descriptionTextField->setWordWrap(true);
    m_descriptionTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_descriptionTextField->font();
    // One point smaller than the normal font, but not below 7 points.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
    m_descriptionTextField->setFont(small);
    m_descriptionTextField->setGeometry(frame(24, 190, 452, 50));

    // Makes one label and field pair. The label ends at 24 + 178 = 202, 8 short of the field at
    // 210, and sits 2 lower than the field. The field borrows the label's text as its accessible
    // name, and the object name lets it be found from outside.
    const auto row = [&](const char* labelKey, int y, const char* name) {
        auto* label = new QLabel(newsletterText(labelKey), sheet);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(frame(24, y - 2, 178, 22));
        auto* field = new QLineEdit(sheet);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(frame(210, y, 266, 22));
        field->setAccessibleName(label->text());
        label->setBuddy(field);
        return field;
    };
    m_firstNameTextField = row("_NewsletterSubscription_FirstNameLabel", 160, "firstNameTextField");
    m_lastNameTextField = row("_NewsletterSubscription_LastNameLabel", 130, "lastNameTextField");
    m_eMailAddressTextField = row("_NewsletterSubscription_EmailLabel", 100, "eMailAddressTextField");

    auto* languageLabel = new QLabel(newsletterText("_NewsletterSubscription_LanguageSelectionLabel"), sheet);
    languageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    languageLabel->setGeometry(frame(24, 69, 178, 22));
    m_languageSelectionPopUp = new QComboBox(sheet);
    m_languageSelectionPopUp->setObjectName(QStringLiteral("languageSelectionPopUp"));
    // The numbers 0 and 1 are the item data that formFields turns into "en" and "de"; the order of
    // the items also has to fit the index chosen below.
    m_languageSelectionPopUp->addItem(newsletterText("_ENGLISH"), 0);
    m_languageSelectionPopUp->addItem(newsletterText("_GERMAN"), 1);
    m_languageSelectionPopUp->setGeometry(frame(210, 70, 266, 22));
    m_languageSelectionPopUp->setAccessibleName(languageLabel->text());
    languageLabel->setBuddy(m_languageSelectionPopUp);
    // Looks at the end of the locale name: "de_DE" preselects index 1, "en_US" index 0.
    m_languageSelectionPopUp->setCurrentIndex(QLocale().name().endsWith(QLatin1String("DE")) ? 1 : 0);

    m_cancelButton = new QPushButton(newsletterText("_CANCEL"), sheet);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Keeps Cancel from becoming the default button when it gets the focus, so the subscribe
    // button keeps that role.
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setGeometry(frame(210, 16, 120, 24));
    QObject::connect(m_cancelButton, &QPushButton::clicked, this, &CVNewsletterGuiObject::cancel);
    m_okButton = new QPushButton(newsletterText("_NewsletterSubscription_SubscribeButton"), sheet);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_okButton->setGeometry(frame(330, 16, 146, 24));
    QObject::connect(m_okButton, &QPushButton::clicked, this, &CVNewsletterGuiObject::ok);

    m_indicator = new SpinnerView(sheet);
    // The spinner shows only between startAnimation and stopAnimation, which setSending calls.
    m_indicator->setDisplayedWhenStopped(false);
    m_indicator->setGeometry(frame(24, 24, 24, 24));

    QWidget::setTabOrder(m_firstNameTextField, m_lastNameTextField);
    QWidget::setTabOrder(m_lastNameTextField, m_eMailAddressTextField);
    QWidget::setTabOrder(m_eMailAddressTextField, m_languageSelectionPopUp);
    QWidget::setTabOrder(m_languageSelectionPopUp, m_cancelButton);
    QWidget::setTabOrder(m_cancelButton, m_okButton);
    m_firstNameTextField->setFocus();

    // Placed on its window, 170 points below the top of its content; it goes when the window does.
    if (parent) {
        // Centred across the parent: for a window 1200 wide the left edge is at (1200 - 500) / 2 =
        // 350. The point is converted to global coordinates because the sheet is a window of its
        // own.
        sheet->move(parent->mapToGlobal(QPoint((parent->width() - sheet->width()) / 2, 170)));
        // Lets eventFilter notice when the parent window is hidden.
        parent->installEventFilter(this);
    }
    // Closed by the window manager: like Cancel.
    QObject::connect(sheet, &QDialog::finished, this, [this] {
        if (!m_closed)
            cancel();
    });
    // The parent window deletes the sheet as its child, but this object is not part of that tree.
    // It therefore has to leave the registry and delete itself here; its destructor then aborts a
    // request that is still running.
    QObject::connect(sheet, &QObject::destroyed, this, [this] {
        if (!m_closed) {
            m_closed = true;
            registry().removeAll(this);
            deleteLater();
        }
    });
}

bool CVNewsletterGuiObject::eventFilter(QObject* watched, QEvent* event)
{
    // Only the hiding of the sheet's own parent counts. m_window is tested first because the sheet
    // may already be gone.
    if (event->type() == QEvent::Hide && m_window && watched == m_window->parentWidget() && !m_closed)
        cancel();
    return QObject::eventFilter(watched, event);
}

void CVNewsletterGuiObject::prepopulateRegistrationForm()
{
    // Only a suggestion: the user sees it and can change it before anything is sent.
    const ContactCard card = ContactCard::meCard();
    // Fields for which the card has nothing are left as they are.
    if (!card.givenName.isEmpty())
        m_firstNameTextField->setText(card.givenName);
    if (!card.familyName.isEmpty())
        m_lastNameTextField->setText(card.familyName);
    const QString email = card.firstEmailAddress();
    if (!email.isEmpty())
        m_eMailAddressTextField->setText(email);
}

bool CVNewsletterGuiObject::emailSymbolsIncludedIn(const QString& address)
{
    return address.size() >= 5 && address.contains(QLatin1Char('@')) && address.contains(QLatin1Char('.'));
}

// Joins name and version with underscores in place of spaces: "My App" and "1.2" give
// "InAppNewsletter-My_App_1.2". Without a version the last underscore is left out too. The copies
// are needed because replace changes the string it is called on.
QString CVNewsletterGuiObject::sourceString(const QString& applicationName, const QString& version)
{
    QString source
        = QStringLiteral("InAppNewsletter-") + QString(applicationName).replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!version.isEmpty())
        source += QLatin1Char('_') + QString(version).replace(QLatin1Char(' '), QLatin1Char('_'));
    return source;
}

// Writes the fields in list order as multipart/form-data, the form depending on the value's type:
// strings as plain parts, local file addresses and byte arrays as file parts. With boundary B, the
// field lng with "en" becomes a line "--B", the Content-Disposition line, an empty line and "en";
// the line "--B--" ends the body. The boundary must be the one named in the request's Content-Type
// header.
QByteArray CVNewsletterGuiObject::dataForPOSTWithDictionary(const FormFields& fields, const QString& boundary)
{
    QByteArray body;
    const QByteArray boundaryBytes = boundary.toUtf8();
    for (const auto& [key, value] : fields) {
        const QByteArray name = key.toUtf8();
        body += "--" + boundaryBytes + "\r\n";
        if (value.typeId() == QMetaType::QString) {
            body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value.toString().toUtf8();
        } else if (value.typeId() == QMetaType::QUrl && value.toUrl().isLocalFile()) {
            QFile file(value.toUrl().toLocalFile());
            // Only the last part of the path is sent as the file name, not the folders on this
            // machine.
            body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\""
                + QFileInfo(file.fileName()).fileName().toUtf8()
                + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
            // A file that cannot be opened leaves its part in place with empty contents.
            if (file.open(QIODevice::ReadOnly))
                body += file.readAll();
        } else if (value.typeId() == QMetaType::QByteArray) {
            body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name
                + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + value.toByteArray();
        }
        body += "\r\n";
    }
    body += "--" + boundaryBytes + "--\r\n";
    return body;
}

// Uses m_emailString, the trimmed address that ok has already checked, so ok must set it before
// calling this. The names are sent as typed.
CVNewsletterGuiObject::FormFields CVNewsletterGuiObject::formFields() const
{
    return { { QStringLiteral("firstname"), m_firstNameTextField->text() },
             { QStringLiteral("lastname"), m_lastNameTextField->text() },
             { QStringLiteral("email"), m_emailString },
             { QStringLiteral("source"),
               sourceString(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()) },
             { QStringLiteral("lng"),
               m_languageSelectionPopUp->currentData().toInt() == 1 ? QStringLiteral("de") : QStringLiteral("en") } };
}

// Status and text must both fit: a 200 with another text is refused, and so is the expected word
// with a 302. White space around the word, such as a final line break, does not matter.
bool CVNewsletterGuiObject::isAcceptedReply(int status, const QByteArray& body)
{
    return status >= 200 && status <= 299 && body.size() <= maximumReplyBytes && body.trimmed() == expectedReplyBody;
}

void CVNewsletterGuiObject::setSending(bool sending)
{
    // Cancel stays: it takes the request back.
    m_okButton->setEnabled(!sending);
    if (sending)
        m_indicator->startAnimation();
    else
        m_indicator->stopAnimation();
}

// Does nothing while a request is running or after closing, so a double click sends one sign-up.
// The address and then the server are checked before anything is sent, and each failure shows its
// alert and leaves the sheet open.
void CVNewsletterGuiObject::ok()
{
    if (m_reply || m_closed)
        return;
    m_emailString = m_eMailAddressTextField->text().trimmed();
    if (!emailSymbolsIncludedIn(m_emailString)) {
        m_emailString.clear();
        presentAlertWithTitle(newsletterText("_EMAIL_INVALID"), newsletterText("_EMAIL_INVALID_INFO"));
        return;
    }
    const std::optional<QUrl> server
        = CVHTTPSClient::configuredServerAddress(CVNewsletterSubscription::serverAddressDefaultsKey);
    if (!server) {
        presentAlertWithTitle(newsletterText("_NewsletterSubscription_SubscriptionFailedMessage"),
                              newsletterText("_NewsletterSubscription_NotConfiguredInformative"));
        return;
    }
    // A fresh random boundary for each request makes it practically impossible for the typed text
    // to contain it.
    const QString boundary = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QNetworkRequest request
        = CVHTTPSClient::request(CVHTTPSClient::addressWithPath(*server, QStringLiteral("/_newsletter/subscribe")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("multipart/form-data; boundary=%1").arg(boundary));
    // A redirecting server ends the request with its own status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = CVHTTPSClient::post(request, dataForPOSTWithDictionary(formFields(), boundary));
    // No reply object means that no signal will come, so the failure is reported directly.
    if (!m_reply) {
        connectionDidFail();
        return;
    }
    setSending(true);
    // Only the start of the body is kept: the answer is one word, anything longer is not it.
    m_replyBody.clear();
    QObject::connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!m_reply)
            return;
        // Room for one byte beyond the limit lets isAcceptedReply see that an answer was too long.
        // Whatever does not fit is skipped, so it does not pile up in the reply.
        const qint64 room = maximumReplyBytes + 1 - m_replyBody.size();
        if (room > 0)
            m_replyBody += m_reply->read(room);
        m_reply->skip(m_reply->bytesAvailable());
    });
    QObject::connect(m_reply, &QNetworkReply::finished, this, &CVNewsletterGuiObject::connectionDidFinish);
}

void CVNewsletterGuiObject::connectionDidFinish()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Cleared before the result is handled, so that ok can send again after a failure and close
    // finds nothing to abort.
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Collects what readyRead has not yet delivered. A reply that is already closed cannot be
    // read, hence the test.
    const qint64 room = maximumReplyBytes + 1 - m_replyBody.size();
    if (room > 0 && reply->isReadable())
        m_replyBody += reply->read(room);
    // Takes the collected answer and leaves the member empty for the next try.
    const QByteArray body = std::exchange(m_replyBody, {});
    // A reply cut off, timed out or refused is no answer, whatever status came before.
    if (reply->error() == QNetworkReply::NoError && isAcceptedReply(status, body)) {
        // The flag is stored only after an accepted answer, so a failed or cancelled sign-up can
        // be repeated.
        UserDefaults::standard()->setValue(SubscribedKey, true);
        close();
        return;
    }
    qCInfo(newsletter, "Newsletter sign-up failed: status %d, %s", status,
           reply->error() == QNetworkReply::NoError ? "not the expected answer" : qPrintable(reply->errorString()));
    connectionDidFail();
}

// Enables the subscribe button again before the alert appears; the form keeps its contents for
// another try.
void CVNewsletterGuiObject::connectionDidFail()
{
    setSending(false);
    presentAlertWithTitle(newsletterText("_NewsletterSubscription_SubscriptionFailedMessage"),
                          newsletterText("_NewsletterSubscription_SubscriptionFailedInformative"));
}

void CVNewsletterGuiObject::presentAlertWithTitle(const QString& title, const QString& message)
{
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    if (!title.isEmpty())
        alert.setMessageText(title);
    if (!message.isEmpty())
        alert.setInformativeText(message);
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    alert.beginSheetModalForWindow(m_window, {});
}

void CVNewsletterGuiObject::cancel() { close(); }

// The common end for cancelling, closing from outside and success. m_closed is set before anything
// else, so signals caused by the steps below find the work already claimed and do not start it
// again.
void CVNewsletterGuiObject::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Closing while sending takes the request back; nothing is set.
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        // Disconnected before abort(), which would otherwise report the cancelled request to
        // connectionDidFinish as a failure and raise an alert.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_window)
        m_window->hide();
    registry().removeAll(this);
    // Deferred because close often runs inside a signal from the sheet's own button; the
    // destructor deletes the window once control is back in the event loop.
    deleteLater();
}
