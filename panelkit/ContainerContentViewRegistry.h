// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ClassRegistry.h"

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
// function: ContainerContentViewRegistry::shared().registerClassOnce<LayersContentView>("LayersContentView").
class ContainerContentViewRegistry {
public:
    using Classes = ClassRegistry<BaseContainerContentView, ContainerView*>;
    using Factory = Classes::Factory;
    using Admission = std::function<bool(ContainerView*)>;

    static ContainerContentViewRegistry& shared();

    // An empty admission answers yes.
    void registerClass(const QString& className, Factory factory, Admission shouldBeAddedToContainerView = {});
    // T(ContainerView*) and static bool T::shouldBeAddedToContainerView(ContainerView*).
    template <typename T> void registerClass(const QString& className)
    {
        registerClass(
            className, [](ContainerView* container) -> BaseContainerContentView* { return new T(container); },
            [](ContainerView* container) { return T::shouldBeAddedToContainerView(container); });
    }
    // Set-up functions may run more than once; the first registration stands.
    template <typename T> void registerClassOnce(const QString& className)
    {
        if (!contains(className))
            registerClass<T>(className);
    }
    void unregisterClass(const QString& className);

    bool contains(const QString& className) const;
    QStringList classNames() const { return m_classes.classNames(); }
    bool shouldBeAddedToContainerView(const QString& className, ContainerView* containerView) const;
    // nullptr for an unknown name.
    BaseContainerContentView* create(const QString& className, ContainerView* containerView) const;

private:
    Classes m_classes;
    QHash<QString, Admission> m_admissions;
};
