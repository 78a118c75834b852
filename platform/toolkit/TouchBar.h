// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class TouchBarItem;

// The model of a touch bar: the identifiers it shows in order, the items made for them on
// demand by the provider, a principal item, and the user's customization (kept in user
// defaults under the customization identifier). No Linux hardware shows it; a
// TouchBarStrip can show it in a window.
class TouchBar : public QObject {
    Q_OBJECT
public:
    static const QString FixedSpaceSmallIdentifier;
    static const QString FixedSpaceLargeIdentifier;
    static const QString FlexibleSpaceIdentifier;
    static const QString OtherItemsProxyIdentifier;
    static bool isSpaceIdentifier(const QString& identifier);

    // Answers the item for an identifier, or nullptr for one it does not know.
    using ItemFactory = std::function<TouchBarItem*(TouchBar* touchBar, const QString& identifier)>;

    explicit TouchBar(QObject* parent = nullptr);
    ~TouchBar() override;

    // The bar of a sheet that ends with Cancel or Apply: two buttons, Apply the principal item
    // and answering Return. Owned by the owner.
    static TouchBar* cancelApplyBar(QObject* owner, std::function<void()> cancel, std::function<void()> apply);

    void setItemFactory(ItemFactory factory) { m_factory = std::move(factory); }

    QStringList defaultItemIdentifiers() const { return m_defaultIdentifiers; }
    // Also the shown identifiers while the user has not customized the bar.
    void setDefaultItemIdentifiers(const QStringList& identifiers);
    // The shown identifiers, in order.
    QStringList itemIdentifiers() const { return m_identifiers; }

    QString customizationIdentifier() const { return m_customizationIdentifier; }
    // Reads the stored customization for this identifier when there is one.
    void setCustomizationIdentifier(const QString& identifier);
    QStringList customizationAllowedItemIdentifiers() const { return m_allowedIdentifiers; }
    void setCustomizationAllowedItemIdentifiers(const QStringList& identifiers);
    bool isCustomizable() const { return !m_customizationIdentifier.isEmpty(); }
    // The user's choice: identifiers that are not allowed are dropped; stored when the bar has
    // a customization identifier. Items of identifiers no longer shown are deleted.
    void customize(const QStringList& identifiers);
    // Back to the default identifiers, forgetting the stored choice.
    void resetCustomization();
    // The label the customization lists an identifier under, also for identifiers not shown
    // now (their item is made for the question and dropped again); empty for unknown ones.
    QString customizationLabelForIdentifier(const QString& identifier);
    // The user-defaults key of the stored choice.
    static QString customizationDefaultsKey(const QString& customizationIdentifier);

    QString principalItemIdentifier() const { return m_principalIdentifier; }
    void setPrincipalItemIdentifier(const QString& identifier) { m_principalIdentifier = identifier; }

    // The item of a shown identifier, made on first request; nullptr for identifiers that are
    // not shown, spaces, or identifiers the factory does not know.
    TouchBarItem* itemForIdentifier(const QString& identifier);
    // The items made so far, in shown order.
    QList<TouchBarItem*> items() const;

signals:
    void itemIdentifiersChanged();

private:
    // Follows a stored choice made by another bar of the same customization identifier.
    void storedCustomizationChanged(const QString& key);
    void setShownIdentifiers(const QStringList& identifiers);

    ItemFactory m_factory;
    QStringList m_defaultIdentifiers;
    QStringList m_identifiers;
    QStringList m_allowedIdentifiers;
    QString m_customizationIdentifier;
    QString m_principalIdentifier;
    bool m_customized = false;
    QHash<QString, QPointer<TouchBarItem>> m_items;
    QMetaObject::Connection m_defaultsConnection;
    bool m_storing = false;
};
