// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/TouchBar.h"

#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/TouchBarItem.h"

#include <QKeySequence>
#include <QPushButton>

// Keeps the list of shown identifiers and the items made for them in step. Defaults,
// customization, reset and outside changes to the stored choice all go through
// setShownIdentifiers(), which deletes the items no longer shown and emits the signal.
// itemForIdentifier() fills m_items through the factory when an item is first asked for.
// m_customized decides whether new defaults show at once, and m_storing marks the bar's own writes
// so that it does not react to them.
const QString TouchBar::FixedSpaceSmallIdentifier = QStringLiteral("TouchBarItemIdentifierFixedSpaceSmall");
const QString TouchBar::FixedSpaceLargeIdentifier = QStringLiteral("TouchBarItemIdentifierFixedSpaceLarge");
const QString TouchBar::FlexibleSpaceIdentifier = QStringLiteral("TouchBarItemIdentifierFlexibleSpace");
const QString TouchBar::OtherItemsProxyIdentifier = QStringLiteral("TouchBarItemIdentifierOtherItemsProxy");

bool TouchBar::isSpaceIdentifier(const QString& identifier)
{
    return identifier == FixedSpaceSmallIdentifier || identifier == FixedSpaceLargeIdentifier
        || identifier == FlexibleSpaceIdentifier;
}

TouchBar::TouchBar(QObject* parent)
    : QObject(parent)
{
}

TouchBar::~TouchBar()
{
    // An item already deleted elsewhere reads as null through its QPointer, and deleting null does
    // nothing.
    for (const QPointer<TouchBarItem>& item : std::as_const(m_items))
        delete item;
}

QString TouchBar::customizationDefaultsKey(const QString& customizationIdentifier)
{
    return QStringLiteral("TouchBarCustomization_%1").arg(customizationIdentifier);
}

void TouchBar::setDefaultItemIdentifiers(const QStringList& identifiers)
{
    m_defaultIdentifiers = identifiers;
    // A customized bar keeps the user's choice; the new defaults wait for resetCustomization().
    if (!m_customized)
        setShownIdentifiers(identifiers);
}

void TouchBar::setCustomizationAllowedItemIdentifiers(const QStringList& identifiers)
{
    m_allowedIdentifiers = identifiers;
}

void TouchBar::setCustomizationIdentifier(const QString& identifier)
{
    m_customizationIdentifier = identifier;
    // Drops the link made for an earlier identifier, so repeated calls do not stack up
    // connections.
    disconnect(m_defaultsConnection);
    if (identifier.isEmpty())
        return;
    if (UserDefaults* defaults = UserDefaults::standard())
        m_defaultsConnection
            = connect(defaults, &UserDefaults::valueChanged, this, &TouchBar::storedCustomizationChanged);
    const QVariant stored = UserDefaults::standard()->value(customizationDefaultsKey(identifier));
    // Validity is tested, not emptiness: a valid but empty list is a choice to show nothing.
    if (stored.isValid()) {
        m_customized = true;
        setShownIdentifiers(stored.toStringList());
    }
}

void TouchBar::customize(const QStringList& identifiers)
{
    // An empty allowed list permits every identifier. With A and B allowed, the input A, space, A,
    // space, C is kept as A, space, space.
    QStringList kept;
    for (const QString& identifier : identifiers) {
        const bool allowed = isSpaceIdentifier(identifier) || m_allowedIdentifiers.isEmpty()
            || m_allowedIdentifiers.contains(identifier);
        // An item appears once; spaces as often as wanted.
        if (allowed && (isSpaceIdentifier(identifier) || !kept.contains(identifier)))
            kept.append(identifier);
    }
    m_customized = true;
    setShownIdentifiers(kept);
    if (isCustomizable() && UserDefaults::standard()) {
        // If the write emits valueChanged before it returns, the flag keeps
        // storedCustomizationChanged() from handling the bar's own change.
        m_storing = true;
        UserDefaults::standard()->setValue(customizationDefaultsKey(m_customizationIdentifier), kept);
        m_storing = false;
    }
}

void TouchBar::resetCustomization()
{
    m_customized = false;
    setShownIdentifiers(m_defaultIdentifiers);
    if (isCustomizable() && UserDefaults::standard()) {
        m_storing = true;
        UserDefaults::standard()->removeValue(customizationDefaultsKey(m_customizationIdentifier));
        m_storing = false;
    }
}

void TouchBar::storedCustomizationChanged(const QString& key)
{
    // The signal reports keys of other settings and other bars too, so only this bar's key is
    // followed.
    if (m_storing || !isCustomizable() || key != customizationDefaultsKey(m_customizationIdentifier))
        return;
    const QVariant stored = UserDefaults::standard()->value(key);
    if (stored.isValid()) {
        QStringList kept;
        for (const QString& identifier : stored.toStringList()) {
            if (isSpaceIdentifier(identifier) || m_allowedIdentifiers.isEmpty()
                || m_allowedIdentifiers.contains(identifier))
                kept.append(identifier);
        }
        m_customized = true;
        setShownIdentifiers(kept);
    } else {
        // The stored choice is gone, as after a reset in another bar with the same identifier, so
        // this bar returns to its own defaults. Nothing is written back from here.
        m_customized = false;
        setShownIdentifiers(m_defaultIdentifiers);
    }
}

QString TouchBar::customizationLabelForIdentifier(const QString& identifier)
{
    if (isSpaceIdentifier(identifier))
        return {};
    // An item that already exists answers for itself, which spares making a second one.
    if (TouchBarItem* shown = m_items.value(identifier))
        return shown->customizationLabel();
    if (!m_factory)
        return {};
    TouchBarItem* item = m_factory(this, identifier);
    if (!item)
        return {};
    const QString label = item->customizationLabel();
    // This item never enters m_items, so it is deleted here, after its label has been read.
    delete item;
    return label;
}

void TouchBar::setShownIdentifiers(const QStringList& identifiers)
{
    // The comparison includes the order: moving an item emits the signal but keeps all items,
    // while an equal list does nothing.
    if (identifiers == m_identifiers)
        return;
    m_identifiers = identifiers;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (!identifiers.contains(it.key())) {
            delete it.value();
            // Erasing invalidates the iterator, so the loop goes on from the one erase() returns.
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    emit itemIdentifiersChanged();
}

TouchBarItem* TouchBar::itemForIdentifier(const QString& identifier)
{
    // Checked before the factory is asked, so no item is kept for an identifier that
    // setShownIdentifiers() would not have left in place.
    if (!m_identifiers.contains(identifier) || isSpaceIdentifier(identifier))
        return nullptr;
    if (TouchBarItem* existing = m_items.value(identifier))
        return existing;
    if (!m_factory)
        return nullptr;
    TouchBarItem* item = m_factory(this, identifier);
    if (!item)
        return nullptr;
    // The bar becomes the parent, and the item is remembered so that later requests return the
    // same object.
    item->setParent(this);
    m_items.insert(identifier, item);
    return item;
}

QList<TouchBarItem*> TouchBar::items() const
{
    QList<TouchBarItem*> list;
    // The hash has no order of its own, so the list follows m_identifiers and skips those whose
    // item has not been made.
    for (const QString& identifier : m_identifiers) {
        if (TouchBarItem* item = m_items.value(identifier))
            list.append(item);
    }
    return list;
}

TouchBar* TouchBar::cancelApplyBar(QObject* owner, std::function<void()> cancel, std::function<void()> apply)
{
    auto* bar = new TouchBar(owner);
    const QString cancelIdentifier = QStringLiteral("CancelButton");
    const QString applyIdentifier = QStringLiteral("ApplyButton");
    // The factory runs long after this function has returned, so it captures the owner, both
    // callbacks and the identifiers by value.
    bar->setItemFactory([=](TouchBar*, const QString& identifier) -> TouchBarItem* {
        const bool isApply = identifier == applyIdentifier;
        if (!isApply && identifier != cancelIdentifier)
            return nullptr;
        auto* item = new TouchBarItem(identifier);
        auto* button
            = new QPushButton(localized(isApply ? QStringLiteral("_Common_Apply") : QStringLiteral("_Common_Cancel")));
        if (isApply)
            button->setShortcut(QKeySequence(Qt::Key_Return));
        // With the owner as context object, the callback is disconnected when the owner is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, owner, isApply ? apply : cancel);
        item->setView(button);
        return item;
    });
    bar->setDefaultItemIdentifiers({ cancelIdentifier, applyIdentifier });
    bar->setPrincipalItemIdentifier(applyIdentifier);
    return bar;
}
