// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class BaseContainerContentView;
class ContainerView;

// Panel classes by name, for containers that are given class-name lists. Each entry has a
// factory and the class's answer to "should I be added to this container?".
//
// Panels register once before the first window is built, e.g. from their issue's set-up
// function: ContainerContentViewRegistry::shared().registerClass<LayersContentView>("LayersContentView").
class ContainerContentViewRegistry {
public:
    using Factory = std::function<BaseContainerContentView*(ContainerView*)>;
    using Admission = std::function<bool(ContainerView*)>;

    static ContainerContentViewRegistry& shared();

    // An empty admission answers yes.
    void registerClass(const QString& className, Factory factory, Admission shouldBeAddedToContainerView = {});
    // T(ContainerView*) and static bool T::shouldBeAddedToContainerView(ContainerView*).
    template <typename T>
    void registerClass(const QString& className)
    {
        registerClass(
            className, [](ContainerView* container) -> BaseContainerContentView* { return new T(container); },
            [](ContainerView* container) { return T::shouldBeAddedToContainerView(container); });
    }
    void unregisterClass(const QString& className);

    bool contains(const QString& className) const;
    QStringList classNames() const { return m_order; }
    bool shouldBeAddedToContainerView(const QString& className, ContainerView* containerView) const;
    // nullptr for an unknown name.
    BaseContainerContentView* create(const QString& className, ContainerView* containerView) const;

private:
    struct Entry {
        Factory factory;
        Admission admission;
    };
    QHash<QString, Entry> m_entries;
    QStringList m_order;
};
