// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerColorDesignSuggestion.h"

#include "core/model/ECObjectsContainer.h"

// Holds one recoloured artboard together with the colours bound to it, and owns both until the
// artboard is released. Colours have to come in through appendAdjustableColor(), which takes them
// over and binds them to this artboard.
ECObjectsContainerColorDesignSuggestion::ECObjectsContainerColorDesignSuggestion(ECObjectsContainer* container,
                                                                                 const QString& label, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_label(label)
{
}

ECObjectsContainerColorDesignSuggestion::~ECObjectsContainerColorDesignSuggestion()
{
    // The colours go while the artboard they are bound to still exists. They are also children of
    // this object, but deleting a child removes it from its parent, so none is deleted twice.
    qDeleteAll(m_adjustableColors);
    m_adjustableColors.clear();
    if (m_container && m_ownsContainer) {
        m_container->teardown();
        delete m_container.data();
    }
}

ECObjectsContainer* ECObjectsContainerColorDesignSuggestion::releaseObjectsContainer()
{
    m_ownsContainer = false;
    return m_container;
}

void ECObjectsContainerColorDesignSuggestion::appendAdjustableColor(AdjustableColor* color)
{
    if (!color)
        return;
    color->setParent(this);
    color->findAndSetAdjustedColorInObjectsContainer(m_container);
    m_adjustableColors.append(color);
}

ECObjectsContainerColorDesignSuggestion* ECObjectsContainerColorDesignSuggestion::copy(QObject* parent) const
{
    // The twin owns its new artboard even when this suggestion has released its own.
    auto* twin
        = new ECObjectsContainerColorDesignSuggestion(m_container ? m_container->copy() : nullptr, m_label, parent);
    for (const AdjustableColor* color : m_adjustableColors)
        twin->appendAdjustableColor(color->copy());
    return twin;
}
