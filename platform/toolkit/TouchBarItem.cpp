// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/TouchBarItem.h"

#include <QWidget>

// Holds the view through a QPointer, so one already destroyed by its parent widget is not deleted
// again.
TouchBarItem::TouchBarItem(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
{
}

TouchBarItem::~TouchBarItem() { delete m_view; }

void TouchBarItem::setView(QWidget* view)
{
    // Setting the same view again must not delete it.
    if (view == m_view)
        return;
    delete m_view;
    m_view = view;
}
