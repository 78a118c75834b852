// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/ContainerContentViewRegistry.h"

#include "panelkit/BaseContainerContentView.h"

// Keeps one process-wide table that turns a class name into a panel, with an optional second table
// of callbacks that decide admission per container. A container asks whether a name is known, then
// whether it is admitted, and only then creates the panel.
ContainerContentViewRegistry& ContainerContentViewRegistry::shared()
{
    static ContainerContentViewRegistry registry;
    return registry;
}

void ContainerContentViewRegistry::registerClass(const QString& className, Factory factory,
                                                 Admission shouldBeAddedToContainerView)
{
    m_classes.registerClass(className, std::move(factory));
    // Registering a name again without an admission must drop the earlier one, or the old callback
    // would still decide for the new factory.
    if (shouldBeAddedToContainerView)
        m_admissions.insert(className, std::move(shouldBeAddedToContainerView));
    else
        m_admissions.remove(className);
}

void ContainerContentViewRegistry::unregisterClass(const QString& className)
{
    m_classes.unregisterClass(className);
    m_admissions.remove(className);
}

bool ContainerContentViewRegistry::contains(const QString& className) const { return m_classes.canCreate(className); }

bool ContainerContentViewRegistry::shouldBeAddedToContainerView(const QString& className,
                                                                ContainerView* containerView) const
{
    if (!m_classes.contains(className))
        return false;
    // A name without an admission yields an empty function here, which the next line takes as yes.
    const Admission admission = m_admissions.value(className);
    return !admission || admission(containerView);
}

BaseContainerContentView* ContainerContentViewRegistry::create(const QString& className,
                                                               ContainerView* containerView) const
{
    return m_classes.create(className, containerView);
}
