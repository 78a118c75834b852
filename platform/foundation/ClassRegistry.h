// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Classes created by name at run time: a factory plus class-level answers (display name,
// category, standard size…) registered under the class name, per base class.
template <typename Base, typename... Args> class ClassRegistry {
public:
    using Factory = std::function<Base*(Args...)>;

    struct Registration {
        QString className;
        Factory factory;
        QVariantMap info;
    };

    static ClassRegistry& instance()
    {
        static ClassRegistry registry;
        return registry;
    }

    bool registerClass(const QString& className, Factory factory, const QVariantMap& info = {})
    {
        if (!m_entries.contains(className))
            m_order.append(className);
        m_entries.insert(className, Registration { className, std::move(factory), info });
        return true;
    }

    // Tests and plug-ins that go away take their classes with them.
    void unregisterClass(const QString& className)
    {
        m_entries.remove(className);
        m_order.removeAll(className);
    }

    bool contains(const QString& className) const { return m_entries.contains(className); }

    // A class registered for its answers only has no factory.
    bool canCreate(const QString& className) const
    {
        auto it = m_entries.constFind(className);
        return it != m_entries.constEnd() && it->factory;
    }

    // nullptr for an unknown name; callers log the refusal in their own words.
    Base* create(const QString& className, Args... args) const
    {
        auto it = m_entries.constFind(className);
        if (it == m_entries.constEnd() || !it->factory)
            return nullptr;
        return it->factory(args...);
    }

    QVariant info(const QString& className, const QString& key, const QVariant& fallback = {}) const
    {
        auto it = m_entries.constFind(className);
        if (it == m_entries.constEnd())
            return fallback;
        return it->info.value(key, fallback);
    }

    // Registration order, so lists built from the registry are stable.
    QStringList classNames() const { return m_order; }

private:
    QHash<QString, Registration> m_entries;
    QStringList m_order;
};
