// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
class QWidget;

// A progress sheet built in code for long work done on the main thread: message, detail
// text, icon, progress bar and an optional Cancel button. Every change lets the window
// repaint before returning.
class KTProgressSheet : public QObject {
    Q_OBJECT
public:
    explicit KTProgressSheet(QObject* parent = nullptr);
    ~KTProgressSheet() override;

    void setMessage(const QString& message);
    QString message() const;
    void setInformative(const QString& informative);
    QString informative() const;
    void setIcon(const QPixmap& icon);
    QPixmap icon() const;
    // 0 … 1; the bar is indeterminate until the first call.
    void setProgress(double progress);
    double progress() const;

    // The Cancel button appears only when both are set (the selector is called with the sheet).
    void setCancelButtonTarget(QObject* target) { m_cancelTarget = target; }
    void setCancelButtonSelector(const QString& selector) { m_cancelSelector = selector; }

    void openAsSheetForWindow(QWidget* window);
    void close();

    QDialog* window() const { return m_window; }
    QProgressBar* progressIndicator() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void createWindow();
    static void pumpEvents();

    QPointer<QDialog> m_window;
    QPointer<QLabel> m_messageTextField;
    QPointer<QLabel> m_informativeTextField;
    QPointer<QProgressBar> m_progress;
    QPointer<QLabel> m_iconView;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QObject> m_cancelTarget;
    QString m_cancelSelector;
    QPixmap m_icon;
};
