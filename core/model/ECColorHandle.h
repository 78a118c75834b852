// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

#include <optional>

class ECColor;
class ECColorHandle;
class ECColorsContainer;
class ECColorHandleDelegate;

// One use of a colour: the colour pointed at and the container it comes from. A slot in a
// container points at one of the container's colours; a free slot (no container) holds a
// copy of its own. A colour knows its slots and tells them of its changes.
//
// A handle is the slot as an object (properties, signals, guarded pointers). Owners of uses
// that drawings hold by the hundred thousand (a path's fill and stroke) keep a bare slot and
// make its handle only when something asks for it: an object per use costs a large drawing
// about 150 bytes per use.
class ECColorSlot {
public:
    // owner: the object holding the slot; it parents the slot's own colour and its handle.
    explicit ECColorSlot(QObject* owner, ECColorsContainer* container = nullptr,
                         ECColorHandleDelegate* delegate = nullptr);
    ~ECColorSlot();
    ECColorSlot(const ECColorSlot&) = delete;
    ECColorSlot& operator=(const ECColorSlot&) = delete;

    ECColor* color() const { return m_color; }
    ECColorsContainer* colorsContainer() const;
    QObject* owner() const { return m_owner; }
    ECColorHandleDelegate* delegate() const { return m_delegate; }
    void setDelegate(ECColorHandleDelegate* delegate) { m_delegate = delegate; }
    // The handle over this slot, made (a child of the owner) when first asked for.
    ECColorHandle* handle();
    ECColorHandle* existingHandle() const { return m_handle; }

    // Re-points the slot (undoable in a document). A colour from elsewhere is matched to an
    // equal colour of this container or added to it; a free slot takes a copy.
    void setColor(ECColor* color);
    // Moves the slot into another container (copying, re-adding), keeping the colour value.
    void setColorsContainer(ECColorsContainer* container);
    // Points the slot at a colour of a container and takes that container, without adding
    // its current colour there first (files being read: the slot's default is not content).
    void attachToContainerColorRaw(ECColor* color);
    QUndoStack* undoManager() const;

    // The slots of an object and of everything it holds, each once.
    static QList<ECColorSlot*> slotsWithin(const QObject* root);
    // The bare slot an object keeps for a property of handle type; nullptr when it keeps a
    // handle there, or the property is of another type.
    static ECColorSlot* bareSlotOfProperty(const QObject* object, const QMetaProperty& property);

private:
    friend class ECColor;
    friend class ECColorHandle;
    void pointAtRaw(ECColor* color);
    void colorDidChange();
    // Deletes a colour the slot owned and no longer points at.
    void dropOwnedColor(ECColor* owned);

    // Cleared by the colour as it goes (no guarded pointer: one allocation per colour).
    ECColor* m_color = nullptr;
    ECColor* m_ownedColor = nullptr;
    QPointer<ECColorsContainer> m_container;
    ECColorHandleDelegate* m_delegate = nullptr;
    QObject* m_owner = nullptr;
    ECColorHandle* m_handle = nullptr;
    // Whether m_handle was made by handle() (and goes with the slot).
    bool m_madeHandle = false;
};

// Owners that keep bare colour slots say which, and which stored property each stands for.
class ECColorSlotHolder {
public:
    virtual ~ECColorSlotHolder() = default;
    virtual void appendColorSlots(QList<ECColorSlot*>* into) const = 0;
    // The slot behind a property of handle type; nullptr when the property has none.
    virtual ECColorSlot* colorSlotOfProperty(const QString& name) const = 0;
};

// A reference to a colour, held by whatever uses it (a filter, a gradient step). Its QObject
// parent is its owner. A handle made on its own holds its own slot; one made for a bare slot
// (see ECColorSlot::handle) stands for that slot.
class ECColorHandle : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColor.h")
    Q_MOC_INCLUDE("core/model/ECColorsContainer.h")
    Q_PROPERTY(ECColor* color READ color WRITE setColor STORED false)
    Q_PROPERTY(QString colorString READ colorString WRITE setColorString STORED false)
    Q_PROPERTY(QString userColorDescription READ userColorDescription WRITE setUserColorDescription STORED false)
    Q_PROPERTY(ECColorsContainer* colorsContainer READ colorsContainer STORED false)

public:
    explicit ECColorHandle(ECColorsContainer* container = nullptr, ECColorHandleDelegate* delegate = nullptr,
                           QObject* owner = nullptr);
    ~ECColorHandle() override;

    ECColor* color() const;
    // Re-points the handle (undoable in a document). A colour from elsewhere is matched to
    // an equal colour of this container or added to it; a free handle takes a copy.
    void setColor(ECColor* color);
    // "#rrggbbaa" (or "#rrggbb"); writing sets the colour's components.
    QString colorString() const;
    void setColorString(const QString& text);
    QString userColorDescription() const;
    void setUserColorDescription(const QString& text);

    ECColorsContainer* colorsContainer() const;
    // Moves the handle into another container (copying, re-adding), keeping the colour value.
    void setColorsContainer(ECColorsContainer* container);
    // Points the handle at a colour of a container and takes that container, without adding
    // its current colour there first (files being read: the handle's default is not content).
    void attachToContainerColorRaw(ECColor* color);
    void setDelegate(ECColorHandleDelegate* delegate);
    ECColorHandleDelegate* delegate() const;
    QUndoStack* undoManager() const;
    void setLatestUndoManager(QUndoStack* stack) { m_latestUndoManager = stack; }
    ECColorSlot* slot() const { return m_slot; }

signals:
    void valueChanged(const QString& key);

private:
    friend class ECColorSlot;
    // A handle standing for a bare slot (made by ECColorSlot::handle).
    explicit ECColorHandle(ECColorSlot* slot);

    std::optional<ECColorSlot> m_ownSlot;
    ECColorSlot* m_slot = nullptr;
    QPointer<QUndoStack> m_latestUndoManager;
};
