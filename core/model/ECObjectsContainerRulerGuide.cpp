// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECObjectsContainerRulerGuide.h"

#include "core/model/ECObjectsContainer.h"
#include "core/model/ECPropertyUndo.h"

// Changes a guide's direction or position, records the change for undo while its artboard lists
// the guide, and then announces it by property name.
ECObjectsContainerRulerGuide::ECObjectsContainerRulerGuide(QObject* parent)
    : QObject(parent)
{
}

void ECObjectsContainerRulerGuide::setIsHorizontal(bool flag)
{
    if (flag == m_isHorizontal)
        return;
    m_isHorizontal = flag;
    // Pointing at an artboard is not enough: until the artboard lists the guide, changes leave no
    // undo step. The key has to be the Qt property name, as undo and redo write it back with
    // setProperty.
    if (m_container && m_container->rulerGuides().contains(this))
        ECPropertyUndo::record(m_container->undoManager(), this, QStringLiteral("isHorizontal"), !flag, flag);
    emit valueChanged(QStringLiteral("isHorizontal"));
}

void ECObjectsContainerRulerGuide::setPosition(int position)
{
    if (position == m_position)
        return;
    const int old = m_position;
    m_position = position;
    if (m_container && m_container->rulerGuides().contains(this))
        ECPropertyUndo::record(m_container->undoManager(), this, QStringLiteral("position"), old, position);
    emit valueChanged(QStringLiteral("position"));
}

ECObjectsContainer* ECObjectsContainerRulerGuide::objectsContainer() const { return m_container.data(); }
