// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

class ImagePopUpButtonProtocol;
#include <QMenu>

// A borderless image button that pops up a menu on press: its delegate's menu, or else its
// own, from a point in the middle of the button 30 % down from its top.
class ImagePopUpButton : public QToolButton {
    Q_OBJECT
public:
    ImagePopUpButton(const QRect& frame, const QPixmap& image, QWidget* parent = nullptr);

    // Not owned.
    ImagePopUpButtonProtocol* delegate() const { return m_delegate; }
    void setDelegate(ImagePopUpButtonProtocol* delegate) { m_delegate = delegate; }

    // The menu a press would show (nullptr when none).
    QMenu* menuToShow() const;
    // Where the menu appears, in the button's coordinates.
    QPoint menuPosition() const;
    // The menu shown by the last press (for the caller and tests).
    QMenu* lastShownMenu() const { return m_lastShownMenu; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont m_menuFont;
    ImagePopUpButtonProtocol* m_delegate = nullptr;
    QPointer<QMenu> m_lastShownMenu;
};
