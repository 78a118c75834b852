// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECIdentifier.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVarLengthArray>

class ECColorsContainer;
class ECColorHandle;
class ECColorSlot;
class ECBaseObject;
class QPainter;
class QUndoStack;

// A colour shared by every object that uses it through ECColorHandles. Components are
// 0..1 floats, clamped by the setters.
class ECColor : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorsContainer.h")
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(QString uniqueIdentifier READ uniqueIdentifier WRITE setUniqueIdentifier)
    Q_PROPERTY(float r READ r WRITE setR)
    Q_PROPERTY(float g READ g WRITE setG)
    Q_PROPERTY(float b READ b WRITE setB)
    Q_PROPERTY(float a READ a WRITE setA)
    Q_PROPERTY(bool isUserCreated READ isUserCreated WRITE setIsUserCreated)
    Q_PROPERTY(QString userColorDescription READ userColorDescription WRITE setUserColorDescription)
    Q_PROPERTY(QString generatedColorDescription READ generatedColorDescription STORED false)
    Q_PROPERTY(QString colorHash READ colorHash STORED false)
    Q_PROPERTY(QList<ECColorHandle*> colorHandles READ colorHandles STORED false)
    Q_PROPERTY(bool isOpaque READ isOpaque STORED false)
    Q_PROPERTY(ECColorsContainer* colorsContainer READ colorsContainer STORED false)

public:
    explicit ECColor(ECColorsContainer* container = nullptr);
    ~ECColor() override;

    QString uniqueIdentifier() const { return m_uniqueIdentifier.toString(); }
    const ECIdentifier& identifierKey() const { return m_uniqueIdentifier; }
    void setUniqueIdentifier(const QString& identifier);

    float r() const { return m_r; }
    float g() const { return m_g; }
    float b() const { return m_b; }
    float a() const { return m_a; }
    void setR(float value) { setR(value, m_g, m_b, m_a, nullptr); }
    void setG(float value) { setR(m_r, value, m_b, m_a, nullptr); }
    void setB(float value) { setR(m_r, m_g, value, m_a, nullptr); }
    void setA(float value) { setR(m_r, m_g, m_b, value, nullptr); }
    // setR:andG:andB:andA:fromColorHandle: — records undo, announces "colorHash" and
    // "color" on every handle of this colour. With a handle of this colour as the origin,
    // a generated colour shared with other handles is not changed: that handle is moved to
    // a new colour of the new value instead (one undo step).
    void setR(float r, float andG, float andB, float andA, ECColorHandle* fromColorHandle = nullptr);
    // The same, from a use that may have no handle.
    void setComponentsThrough(float r, float g, float b, float a, ECColorSlot* use);

    bool isUserCreated() const { return m_isUserCreated; }
    void setIsUserCreated(bool flag); // undoable, announces "colors" on the container
    QString userColorDescription() const { return m_userColorDescription; }
    void setUserColorDescription(const QString& text); // consecutive edits merge into one step
    QString generatedColorDescription() const;
    QString colorHash() const;
    bool isOpaque() const { return m_a >= 1.0f; }

    // Every use as a handle (made for bare slots that had none).
    QList<ECColorHandle*> colorHandles() const;
    // Every use, without making handles.
    QList<ECColorSlot*> colorSlots() const;
    ECColorsContainer* colorsContainer() const;
    QUndoStack* undoManager() const;
    // The objects whose handles point at this colour; empty when none.
    QSet<ECBaseObject*> findReferencingBaseObjectsOfColor() const;

    // A free copy with no container (same identifier and components).
    ECColor* copy() const;
    QColor platformColor() const;
    QColor opaquePlatformColor() const;
    void setFromPlatformColor(const QColor& color);
    bool hasSameComponents(const ECColor* other) const;

    // A swatch over a checkerboard where alpha < 1, with a border; a null colour draws the
    // empty look.
    static void drawColorIndicatorOfColor(const ECColor* color, QPainter* inCGContext, const QRectF& inFrame,
                                          bool withDarkerBorder, bool andDrawUserColorDescriptionIfAvailable);

signals:
    void valueChanged(const QString& key);

private:
    friend class ECColorHandle;
    friend class ECColorSlot;
    friend class ECColorsContainer;
    friend class ECObjectsContainer;
    void setComponentsRaw(float r, float g, float b, float a);
    void announceComponents();
    void registerHandle(ECColorSlot* slot);
    void unregisterHandle(ECColorSlot* slot);
    void sweepHandles();

    ECIdentifier m_uniqueIdentifier;
    float m_r = 0, m_g = 0, m_b = 0, m_a = 1;
    bool m_isUserCreated = false;
    // Whether m_handleIndex is in use (see m_handles); beside the flag above, which keeps a
    // colour, one of hundreds of thousands in a large drawing, a size class smaller.
    bool m_indexed = false;
    QString m_userColorDescription;
    // Slots hold no guarded pointer to their colour nor the colour to them (one allocation
    // each, per slot, in a drawing of many colours): a slot unregisters as it goes and a
    // colour clears its slots' pointer as it goes.
    struct HandleEntry {
        ECColorSlot* handle = nullptr;
        quint64 serial = 0;
    };
    // In registration order. Exact until the list grows long (m_indexed); from then on an
    // entry counts only while the index holds its handle with the same serial (an entry of
    // a handle gone is never dereferenced, however its address is reused).
    // The first entry in place: most colours serve one handle.
    QVarLengthArray<HandleEntry, 1> m_handles;
    QHash<ECColorSlot*, quint64> m_handleIndex;
    quint64 m_nextSerial = 0;
    // Whether an entry of m_handles names a handle still registered (always, until indexed).
    bool isCurrent(const HandleEntry& entry) const;
    QPointer<ECColorsContainer> m_container;
};
