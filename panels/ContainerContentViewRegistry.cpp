// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/ContainerContentViewRegistry.h"

#include "panels/BaseContainerContentView.h"

// Keeps one process-wide table from class name to the functions that make a panel and decide its
// admission. The hash serves the lookups while a separate list remembers registration order, so
// registering and unregistering have to keep the two in step.
ContainerContentViewRegistry& ContainerContentViewRegistry::shared()
{
    static ContainerContentViewRegistry registry;
    return registry;
}

void ContainerContentViewRegistry::registerClass(const QString& className, Factory factory, Admission shouldBeAddedToContainerView)
{
    // Registering a name again replaces its functions but keeps its first place: A, B, A leaves
    // the order A, B.
    if (!m_entries.contains(className))
        m_order.append(className);
    m_entries.insert(className, Entry { std::move(factory), std::move(shouldBeAddedToContainerView) });
}

void ContainerContentViewRegistry::unregisterClass(const QString& className)
{
    m_entries.remove(className);
    m_order.removeAll(className);
}

bool ContainerContentViewRegistry::contains(const QString& className) const
{
    auto it = m_entries.constFind(className);
    // A name registered with an empty factory counts as absent, in line with create(), which
    // returns null for it.
    return it != m_entries.constEnd() && it->factory;
}

bool ContainerContentViewRegistry::shouldBeAddedToContainerView(const QString& className, ContainerView* containerView) const
{
    auto it = m_entries.constFind(className);
    if (it == m_entries.constEnd())
        return false;
    return !it->admission || it->admission(containerView);
}

BaseContainerContentView* ContainerContentViewRegistry::create(const QString& className, ContainerView* containerView) const
{
    auto it = m_entries.constFind(className);
    if (it == m_entries.constEnd() || !it->factory)
        return nullptr;
    return it->factory(containerView);
}
