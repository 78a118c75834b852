// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocumentDelegate.h"

#include <QList>
#include <QString>
#include <functional>

// A small object kind with one parameter of its own, registered for the model tests.
class TestBoxObject : public ECBaseObject {
    Q_OBJECT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit TestBoxObject(ECObjectsContainer* container = nullptr);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { setValueWithUndo("cornerRadius", m_cornerRadius, radius); }

private:
    double m_cornerRadius = 0;
};

// Records what a document tells its delegates.
class RecordingDelegate : public ECDocumentDelegate {
public:
    int changes = 0;
    int changesWithoutUndo = 0;
    int added = 0;
    int removed = 0;
    QList<ECBaseObject*> lastChanged;
    // What the calls that named objects said they touched, together.
    ECChangeAspects objectAspects;
    std::function<void()> onChange;
    void documentDidAddObjectsContainer(ECDocument*, ECObjectsContainer*) override { ++added; }
    void documentDidRemoveObjectsContainer(ECDocument*, ECObjectsContainer*) override { ++removed; }
    void objectsInObjectsContainer(ECObjectsContainer*, ECDocument*, const QList<ECBaseObject*>& objects,
                                   ECChangeAspects aspects) override
    {
        ++changes;
        lastChanged = objects;
        if (!objects.isEmpty())
            objectAspects |= aspects;
        if (onChange)
            onChange();
    }
    void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer*, ECDocument*, ECBaseObject*) override
    {
        ++changesWithoutUndo;
    }
};

// "A B C" style description of an order, names from userName.
QString orderOf(const QList<ECBaseObject*>& objects);
