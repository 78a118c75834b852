// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QListWidget;
class TouchBar;

// Lets the user choose and order a customizable touch bar's items: every allowed item by its
// label, ticked when shown, dragged into order. OK stores the choice; Cancel and Escape
// change nothing; Restore Defaults puts the default list back into the dialog.
class TouchBarCustomizationDialog : public QDialog {
    Q_OBJECT
public:
    explicit TouchBarCustomizationDialog(TouchBar* touchBar, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // The ticked identifiers in the list's order.
    QStringList chosenIdentifiers() const;
    void restoreDefaults();
    // Window-modal on the window; deletes itself when closed.
    static TouchBarCustomizationDialog* openForWindow(TouchBar* touchBar, QWidget* window);

    void accept() override;

private:
    void fill(const QStringList& shown);

    QPointer<TouchBar> m_touchBar;
    QListWidget* m_list = nullptr;
    bool m_restored = false;
};
