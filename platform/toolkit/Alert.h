// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

// A message box described first and shown afterwards: window-modal on a document window, or
// application-modal without one. Buttons answer by the order they were added: the first 1000
// (the default button), the second 1001, the third 1002, and so on. A button titled "Cancel"
// also answers the Escape key; an alert without buttons gets an OK button.
class Alert {
public:
    enum Style { WarningAlertStyle = 0, InformationalAlertStyle = 1, CriticalAlertStyle = 2 };
    static constexpr int FirstButtonReturn = 1000;
    static constexpr int SecondButtonReturn = 1001;
    static constexpr int ThirdButtonReturn = 1002;

    // Called on the main thread after the box has closed, with the answer and whether the
    // suppression box was ticked.
    using CompletionHandler = std::function<void(int returnCode, bool suppressed)>;

    void setMessageText(const QString& text) { m_messageText = text; }
    void setInformativeText(const QString& text) { m_informativeText = text; }
    QString informativeText() const { return m_informativeText; }
    void setAlertStyle(Style style) { m_style = style; }

    // Answers the return code the new button will give.
    int addButton(const QString& title);

    void setShowsSuppressionButton(bool shows) { m_showsSuppressionButton = shows; }

    // Window-modal on the window of `window` (application-modal when it is nullptr); returns at
    // once. The box deletes itself when it closes; the returned pointer is for tests and
    // positioning.
    QMessageBox* beginSheetModalForWindow(QWidget* window, CompletionHandler completionHandler);

    // Application-modal and blocking; answers the return code.
    int runModal(bool* suppressed = nullptr);

private:
    QMessageBox* createBox(QWidget* parent) const;

    QString m_messageText;
    QString m_informativeText;
    Style m_style = WarningAlertStyle;
    QStringList m_buttonTitles;
    bool m_showsSuppressionButton = false;
};
