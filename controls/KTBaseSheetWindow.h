// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/KTBaseSheet.h"

#include <QDialog>
#include <QPointer>
#include <QWindow>

class KTBaseSheet;
class TouchBar;

// The window of a KTBaseSheet: a window-modal dialog that points back at its sheet. Closing
// it from the keyboard or the window system goes through the sheet's cancelOperation().
class KTBaseSheetWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QObject* touchBar READ touchBarObject)
public:
    explicit KTBaseSheetWindow(QWidget* parent = nullptr);

    KTBaseSheet* baseSheet() const { return m_baseSheet; }
    void setBaseSheet(KTBaseSheet* sheet) { m_baseSheet = sheet; }
    TouchBar* touchBar() const;

    // Lays the header (when present) over the content.
    void setSheetViews(QWidget* header, QWidget* content);
    // Ends the dialog without asking the sheet (the sheet is closing it).
    void endSheet();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QObject* touchBarObject() const;
    void layoutViews();
    // The sheet's own window or one shown over it (an alert).
    bool ownsWindow(const QWindow* window) const;
    // The top-level window the sheet belongs to.
    bool isOwnerWindow(const QWindow* window) const;
    void takeKeyboardBack();

    QPointer<KTBaseSheet> m_baseSheet;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_content;
    bool m_ending = false;
    // Whether the last window of the application that held the keyboard was the sheet's.
    bool m_heldKeyboard = false;
    // The sheet's window (or one over it) that held the keyboard last, for giving it back.
    QPointer<QWindow> m_keyboardWindow;
};
