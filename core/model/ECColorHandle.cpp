// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECColorHandle.h"

#include "core/model/ECColor.h"
#include "core/model/ECColorHandleDelegate.h"
#include "core/model/ECColorsContainer.h"
#include "core/support/ECUndo.h"

#include <QCoreApplication>

// Ties one use of a colour to the shared colour object behind it, and offers that use as a QObject
// when signals or properties are needed. A slot is registered with the colour it points at, and
// changes of pointer go through pointAtRaw, which moves the registration and announces the change.
// With a container, the slot points at a colour of that container; without one, it owns a private
// colour parented to its owner. A handle forwards to a slot, which is either embedded in it or a
// bare slot that made the handle on demand.
ECColorSlot::ECColorSlot(QObject* owner, ECColorsContainer* container, ECColorHandleDelegate* delegate)
    : m_container(container)
    , m_delegate(delegate)
    , m_owner(owner)
{
    if (container) {
        pointAtRaw(container->colorMatchingOrAdding(0, 0, 0, 1));
    } else {
        m_ownedColor = new ECColor(nullptr);
        m_ownedColor->setParent(owner);
        pointAtRaw(m_ownedColor);
    }
}

ECColorSlot::~ECColorSlot()
{
    // Only a handle made by handle() is deleted here. Both links are cut first, so the handle's
    // destructor does not reach back into this dying slot.
    if (m_madeHandle && m_handle) {
        ECColorHandle* handle = m_handle;
        m_handle = nullptr;
        handle->m_slot = nullptr;
        delete handle;
    }
    // Unregisters before the owned colour is deleted, since that is often the very colour pointed
    // at.
    if (m_color)
        m_color->unregisterHandle(this);
    m_color = nullptr;
    delete m_ownedColor;
}

ECColorHandle* ECColorSlot::handle()
{
    if (!m_handle) {
        m_handle = new ECColorHandle(this);
        m_madeHandle = true;
    }
    return m_handle;
}

ECColorsContainer* ECColorSlot::colorsContainer() const { return m_container.data(); }

// The container's stack wins; a free slot falls back on the one its handle remembers, and without
// a handle it has none, so the result can be null.
QUndoStack* ECColorSlot::undoManager() const
{
    if (m_container && m_container->undoManager())
        return m_container->undoManager();
    return m_handle ? m_handle->m_latestUndoManager.data() : nullptr;
}

// Moves the registration without recording undo, so undo and redo steps can call it themselves.
// The old colour must still be alive here, because it is asked to unregister the slot. Null leaves
// the slot without a colour.
void ECColorSlot::pointAtRaw(ECColor* color)
{
    if (m_color == color)
        return;
    if (m_color)
        m_color->unregisterHandle(this);
    m_color = color;
    if (color)
        color->registerHandle(this);
    colorDidChange();
}

void ECColorSlot::colorDidChange()
{
    if (m_handle) {
        emit m_handle->valueChanged(QStringLiteral("color"));
        emit m_handle->valueChanged(QStringLiteral("colorString"));
    }
    // The delegate is told even when no handle was ever made, and then receives a null handle.
    if (m_delegate)
        m_delegate->colorInColorHandleDidChange(m_handle);
}

void ECColorSlot::setColor(ECColor* color)
{
    if (!color || color == m_color)
        return;
    ECColor* target = color;
    if (m_container) {
        // A colour from elsewhere is never pointed at directly: its components are looked up in,
        // or added to, this slot's container.
        if (color->colorsContainer() != m_container) {
            target = m_container->colorMatchingOrAdding(color->r(), color->g(), color->b(), color->a());
        }
    } else {
        // A free slot keeps its own copy.
        ECColor* copy = color->copy();
        // This path returns before any undo step is recorded.
        copy->setParent(m_owner);
        ECColor* oldOwned = m_ownedColor;
        m_ownedColor = copy;
        target = copy;
        pointAtRaw(target);
        // The slot no longer points at it and nothing else may: deleted now, not queued
        // (a queued delete per slot makes every later thread move scan the event queue).
        delete oldOwned;
        return;
    }
    // The lookup may return the colour already in use, and then no empty undo step is recorded.
    if (target == m_color)
        return;
    // Guarded pointers, because either colour may be deleted while the step waits on the stack;
    // the step then does nothing.
    QPointer<ECColor> old = m_color;
    QPointer<ECColor> next = target;
    pointAtRaw(target);
    // The slot lives as long as its owner.
    QPointer<QObject> owner = m_owner;
    ECUndo::record(
        undoManager(), QCoreApplication::translate("ECColorHandle", "Change Color"),
        [this, owner, old] {
            if (owner && old)
                pointAtRaw(old);
        },
        [this, owner, next] {
            if (owner && next)
                pointAtRaw(next);
        });
}

// Carries over the components alone, not the identifier or description, and records no undo. A
// slot without a colour counts as opaque black (0, 0, 0, 1).
void ECColorSlot::setColorsContainer(ECColorsContainer* container)
{
    if (container == m_container)
        return;
    const float r = m_color ? m_color->r() : 0, g = m_color ? m_color->g() : 0, b = m_color ? m_color->b() : 0,
                a = m_color ? m_color->a() : 1;
    m_container = container;
    if (container) {
        ECColor* oldOwned = m_ownedColor;
        // The old colour is let go only after pointAtRaw, which still has to unregister from it.
        m_ownedColor = nullptr;
        pointAtRaw(container->colorMatchingOrAdding(r, g, b, a));
        dropOwnedColor(oldOwned);
    } else {
        auto* copy = new ECColor(nullptr);
        copy->setParent(m_owner);
        copy->setComponentsRaw(r, g, b, a);
        m_ownedColor = copy;
        pointAtRaw(copy);
    }
    if (m_handle)
        emit m_handle->valueChanged(QStringLiteral("colorsContainer"));
}

// Takes exactly this colour and its container, with no matching by components and no undo step. A
// null colour or one without a container is ignored.
void ECColorSlot::attachToContainerColorRaw(ECColor* color)
{
    if (!color || !color->colorsContainer())
        return;
    const bool containerChanged = color->colorsContainer() != m_container;
    m_container = color->colorsContainer();
    ECColor* oldOwned = m_ownedColor;
    m_ownedColor = nullptr;
    pointAtRaw(color);
    dropOwnedColor(oldOwned);
    if (containerChanged && m_handle)
        emit m_handle->valueChanged(QStringLiteral("colorsContainer"));
}

// Call this only once the slot points elsewhere, as the colour is deleted at once.
void ECColorSlot::dropOwnedColor(ECColor* owned)
{
    if (!owned)
        return;
    delete owned;
    // The owned colour may have been the owner's only child; the emptied list of children
    // would stay allocated, once per use of every path read from a file.
    if (m_owner && m_owner->children().isEmpty())
        const_cast<QObjectList&>(m_owner->children()) = QObjectList();
}

QList<ECColorSlot*> ECColorSlot::slotsWithin(const QObject* root)
{
    QList<ECColorSlot*> found;
    if (!root)
        return found;
    auto visit = [&found](const QObject* object) {
        if (const auto* holder = dynamic_cast<const ECColorSlotHolder*>(object))
            holder->appendColorSlots(&found);
        // A handle made for a holder's slot is found through the holder.
        else if (const auto* handle = qobject_cast<const ECColorHandle*>(object); handle && handle->m_ownSlot)
            found.append(handle->m_slot);
    };
    // findChildren descends through all levels but leaves out the root, so the root is visited
    // separately.
    visit(root);
    for (QObject* child : root->findChildren<QObject*>())
        visit(child);
    return found;
}

// Gives null unless the property is of handle type and the object holds slots; the property itself
// is not read, only its name is passed on.
ECColorSlot* ECColorSlot::bareSlotOfProperty(const QObject* object, const QMetaProperty& property)
{
    if (property.metaType() != QMetaType::fromType<ECColorHandle*>())
        return nullptr;
    const auto* holder = dynamic_cast<const ECColorSlotHolder*>(object);
    return holder ? holder->colorSlotOfProperty(QString::fromLatin1(property.name())) : nullptr;
}

ECColorHandle::ECColorHandle(ECColorsContainer* container, ECColorHandleDelegate* delegate, QObject* owner)
    : QObject(owner)
{
    m_ownSlot.emplace(this, container, delegate);
    m_slot = &*m_ownSlot;
    // Linked after the slot is built, so the handle emits nothing for its initial colour.
    m_slot->m_handle = this;
}

ECColorHandle::ECColorHandle(ECColorSlot* slot)
    : QObject(slot->owner())
    , m_slot(slot)
{
}

ECColorHandle::~ECColorHandle()
{
    // A handle made for a bare slot may go first (its owner deleting its children).
    if (m_slot && !m_ownSlot && m_slot->m_handle == this) {
        m_slot->m_handle = nullptr;
        // Resetting the flag lets the slot make a new handle later if asked.
        m_slot->m_madeHandle = false;
    }
    // The embedded slot is destroyed after this body and unregisters from its colour then.
    if (m_ownSlot)
        m_ownSlot->m_handle = nullptr;
}

QUndoStack* ECColorHandle::undoManager() const
{
    if (m_slot)
        return m_slot->undoManager();
    return m_latestUndoManager.data();
}

void ECColorHandle::setColor(ECColor* color)
{
    if (m_slot)
        m_slot->setColor(color);
}

// Alpha comes last: opaque red gives "#ff0000ff". Without a colour the string is empty.
QString ECColorHandle::colorString() const
{
    ECColor* color = this->color();
    if (!color)
        return {};
    const QColor c = color->platformColor();
    return QStringLiteral("#%1%2%3%4")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.alpha(), 2, 16, QLatin1Char('0'));
}

// Takes six or eight hex digits, with or without the leading #; six mean opaque. Text of another
// length or that fails to parse leaves the colour as it was. For "#3366cc80", red is 0x33 = 51, so
// 51/255 = 0.2, and alpha is 128/255, about 0.5.
void ECColorHandle::setColorString(const QString& text)
{
    ECColor* color = this->color();
    QString value = text.trimmed();
    if (!value.startsWith(QLatin1Char('#')))
        value.prepend(QLatin1Char('#'));
    if (!color || (value.size() != 7 && value.size() != 9))
        return;
    bool ok = false;
    const uint rgb = value.mid(1, 6).toUInt(&ok, 16);
    if (!ok)
        return;
    uint alpha = 255;
    if (value.size() == 9) {
        alpha = value.mid(7, 2).toUInt(&ok, 16);
        if (!ok)
            return;
    }
    // Naming this handle as the origin means a generated container colour with other users stays
    // as it is, and this handle moves to a new one.
    color->setR(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha / 255.0f,
                this);
}

QString ECColorHandle::userColorDescription() const
{
    ECColor* color = this->color();
    return color ? color->userColorDescription() : QString();
}

// Unlike an edit of the components, this changes the shared colour itself, so its other users see
// the new text too.
void ECColorHandle::setUserColorDescription(const QString& text)
{
    if (ECColor* color = this->color())
        color->setUserColorDescription(text);
}

void ECColorHandle::setColorsContainer(ECColorsContainer* container)
{
    if (m_slot)
        m_slot->setColorsContainer(container);
}

void ECColorHandle::attachToContainerColorRaw(ECColor* color)
{
    if (m_slot)
        m_slot->attachToContainerColorRaw(color);
}

void ECColorHandle::setDelegate(ECColorHandleDelegate* delegate)
{
    if (m_slot)
        m_slot->setDelegate(delegate);
}

ECColorHandleDelegate* ECColorHandle::delegate() const { return m_slot ? m_slot->delegate() : nullptr; }

ECColorsContainer* ECColorHandle::colorsContainer() const { return m_slot ? m_slot->colorsContainer() : nullptr; }

// Null once the slot has gone, which is why the forwarding methods check m_slot first.
ECColor* ECColorHandle::color() const { return m_slot ? m_slot->color() : nullptr; }
