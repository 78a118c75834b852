// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/Alert.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Turns a stored description into a QMessageBox and reports how it was answered as a return code.
// While building the box, each button is tagged with its code and the box with a code for closing
// without a button. Both ways of showing it read those properties back once the box has finished.
// The box is built from the fields as they are when it is shown, so texts and buttons must be set
// before then.
const char* const kReturnCodeProperty = "alertReturnCode";
const char* const kCancelCodeProperty = "alertCancelCode";

// Drops the mnemonic marker, so "&Cancel" compares equal to "Cancel".
QString plainTitle(QString title) { return title.remove(QLatin1Char('&')).trimmed(); }

// Accepts the English word as well as Qt's own translated button text. That text is taken from a
// temporary widget on the first call and kept, so a later change of language does not alter it.
bool isCancelTitle(const QString& title)
{
    static const QString translatedCancel = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return plainTitle(box.button(QDialogButtonBox::Cancel)->text());
    }();
    const QString plain = plainTitle(title);
    return plain.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0
        || plain.compare(translatedCancel, Qt::CaseInsensitive) == 0;
}

QMessageBox::Icon iconFor(Alert::Style style)
{
    switch (style) {
    case Alert::InformationalAlertStyle:
        return QMessageBox::Information;
    case Alert::CriticalAlertStyle:
        return QMessageBox::Critical;
    case Alert::WarningAlertStyle:
        break;
    }
    return QMessageBox::Warning;
}

// Must run while the box still exists, since the codes live on the box and its buttons.
int returnCodeOf(QMessageBox* box)
{
    if (QAbstractButton* clicked = box->clickedButton()) {
        const QVariant code = clicked->property(kReturnCodeProperty);
        if (code.isValid())
            return code.toInt();
    }
    // Closed without a button (only possible from code): take the cautious answer.
    return box->property(kCancelCodeProperty).toInt();
}

bool suppressionOf(QMessageBox* box) { return box->checkBox() && box->checkBox()->isChecked(); }

}

int Alert::addButton(const QString& title)
{
    m_buttonTitles.append(title);
    // The title is already in the list, so the third one gives 1000 + 3 - 1 = 1002, the code
    // createBox assigns to index 2.
    return FirstButtonReturn + int(m_buttonTitles.size()) - 1;
}

QMessageBox* Alert::createBox(QWidget* parent) const
{
    auto* box = new QMessageBox(parent);
    box->setIcon(iconFor(m_style));
    box->setText(m_messageText);
    box->setInformativeText(m_informativeText);
    box->setWindowTitle(QApplication::applicationDisplayName());

    QStringList titles = m_buttonTitles;
    // Zero means that no cancel code has been chosen; real codes start at 1000.
    int cancelCode = 0;
    if (titles.isEmpty()) {
        QPushButton* ok = box->addButton(QMessageBox::Ok);
        ok->setProperty(kReturnCodeProperty, FirstButtonReturn);
        box->setDefaultButton(ok);
        cancelCode = FirstButtonReturn;
    }
    for (int index = 0; index < titles.size(); ++index) {
        const int code = FirstButtonReturn + index;
        // Only the first button and a Cancel button get roles Qt treats specially, so that
        // Escape never picks some other action.
        QMessageBox::ButtonRole role = QMessageBox::ActionRole;
        if (index == 0)
            role = QMessageBox::AcceptRole;
        else if (isCancelTitle(titles.at(index)))
            role = QMessageBox::RejectRole;
        QPushButton* button = box->addButton(titles.at(index), role);
        button->setProperty(kReturnCodeProperty, code);
        if (index == 0)
            box->setDefaultButton(button);
        // Only the first button with the reject role takes Escape, even if another Cancel follows.
        if (role == QMessageBox::RejectRole && cancelCode == 0) {
            box->setEscapeButton(button);
            cancelCode = code;
        }
    }
    // Without such a button the last one counts as the cautious answer: for two buttons that is
    // 1001.
    if (cancelCode == 0)
        cancelCode = FirstButtonReturn + int(titles.size()) - 1;
    box->setProperty(kCancelCodeProperty, cancelCode);

    if (m_showsSuppressionButton) {
        box->setCheckBox(new QCheckBox(QApplication::translate("Alert", "Do not show this message again"), box));
    }
    return box;
}

QMessageBox* Alert::beginSheetModalForWindow(QWidget* window, CompletionHandler completionHandler)
{
    // Any widget inside a window will do, because the box attaches to its top-level window.
    QWidget* parent = window ? window->window() : nullptr;
    QMessageBox* box = createBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, completionHandler] {
        // The answers are copied out now, because the box may be gone by the time the queued
        // handler runs.
        const int code = returnCodeOf(box);
        const bool suppressed = suppressionOf(box);
        if (!completionHandler)
            return;
        // Queued, so the handler may close or delete the window the box is attached to.
        QMetaObject::invokeMethod(
            qApp, [completionHandler, code, suppressed] { completionHandler(code, suppressed); }, Qt::QueuedConnection);
    });
    if (parent) {
        box->open();
    } else {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
    return box;
}

int Alert::runModal(bool* suppressed)
{
    // exec runs a nested event loop in which the box could be deleted. The guarded pointer then
    // becomes null, the first button's code is returned and suppressed is left untouched.
    QPointer<QMessageBox> box = createBox(nullptr);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    int code = FirstButtonReturn;
    if (box) {
        code = returnCodeOf(box);
        if (suppressed)
            *suppressed = suppressionOf(box);
        delete box;
    }
    return code;
}
