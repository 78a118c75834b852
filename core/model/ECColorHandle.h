// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QUndoStack>

class ECColor;
class ECColorsContainer;
class ECColorHandleDelegate;
#include <QUndoStack>

// A reference to a colour, held by whatever uses it (a filter, a gradient step). Its QObject
// parent is its owner. A handle in a container points at one of the container's colours; a
// free handle (no container) holds a copy of its own.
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
    void setDelegate(ECColorHandleDelegate* delegate) { m_delegate = delegate; }
    ECColorHandleDelegate* delegate() const { return m_delegate; }
    QUndoStack* undoManager() const;
    void setLatestUndoManager(QUndoStack* stack) { m_latestUndoManager = stack; }

signals:
    void valueChanged(const QString& key);

private:
    friend class ECColor;
    void pointAtRaw(ECColor* color);
    void colorDidChange();
    // Deletes a colour the handle owned and no longer points at.
    void dropOwnedColor(ECColor* owned);

    // Cleared by the colour as it goes (no guarded pointer: one allocation per colour).
    ECColor* m_color = nullptr;
    ECColor* m_ownedColor = nullptr;
    QPointer<ECColorsContainer> m_container;
    ECColorHandleDelegate* m_delegate = nullptr;
    QPointer<QUndoStack> m_latestUndoManager;
};
