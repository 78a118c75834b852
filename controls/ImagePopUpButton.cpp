// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImagePopUpButton.h"

#include "controls/ImagePopUpButtonProtocol.h"

#include <QMenu>
#include <QMouseEvent>

// Shows an image as a flat tool button and turns a mouse press into a popup menu. The menu is
// looked up anew at each press, and popup() returns at once without waiting for a choice.
ImagePopUpButton::ImagePopUpButton(const QRect& frame, const QPixmap& image, QWidget* parent)
    : QToolButton(parent)
{
    setGeometry(frame);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIcon(QIcon(image));
    setIconSize(frame.size());
    m_menuFont = font();
}

QMenu* ImagePopUpButton::menuToShow() const
{
    if (m_delegate) {
        if (QMenu* menu = m_delegate->menuForImagePopUpButton(const_cast<ImagePopUpButton*>(this)))
            return menu;
    }
    return menu();
}

QPoint ImagePopUpButton::menuPosition() const
{
    // 0.7 of the height measured from the bottom edge.
    return QPoint(width() / 2, height() - qRound(height() * 0.7));
}

void ImagePopUpButton::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so the button never enters its pressed state and a mouse
    // click emits no clicked().
    if (!rect().contains(event->position().toPoint()))
        return;
    QMenu* menu = menuToShow();
    if (!menu)
        return;
    menu->setFont(m_menuFont);
    m_lastShownMenu = menu;
    menu->popup(mapToGlobal(menuPosition()));
}
