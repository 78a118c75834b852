// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ButtonBarItem.h"

#include <QWidget>

// Holds the state of one button and signals changes of its enabled flag. The destructor and
// teardown delete the custom view only if no widget is its parent.
ButtonBarItem::ButtonBarItem(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
{
}

ButtonBarItem::~ButtonBarItem()
{
    // A custom view nobody placed is the item's own.
    if (m_customView && !m_customView->parent())
        delete m_customView.data();
}

void ButtonBarItem::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
    emit valueChanged(QStringLiteral("enabled"));
}

void ButtonBarItem::setBorder(int border)
{
    // The order of setters matters: border 1 turns a padding of 0 into 8, but setting the padding
    // to 0 afterwards stands.
    m_border = border;
    if (border == 1 && m_padding == 0)
        m_padding = 8;
}

void ButtonBarItem::teardown()
{
    m_tornDown = true;
    m_identifier.clear();
    m_icon = QPixmap();
    m_title.clear();
    if (m_customView && !m_customView->parent())
        delete m_customView.data();
    m_customView = nullptr;
    m_target = nullptr;
    m_mouseDownAction.clear();
    m_mouseUpAction.clear();
}
