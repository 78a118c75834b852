// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECChangeAspects.h"

#include <QList>
#include <QString>

class ECDocument;
class ECObjectsContainer;
class ECBaseObject;

// Told by a document about its changes, on the main thread, after the change. Delegates
// are not owned; one may remove itself (or another) during a call.
class ECDocumentDelegate {
public:
    virtual ~ECDocumentDelegate() = default;
    virtual void documentDidAddObjectsContainer(ECDocument* document, ECObjectsContainer* container)
    {
        (void)document;
        (void)container;
    }
    virtual void documentDidRemoveObjectsContainer(ECDocument* document, ECObjectsContainer* container)
    {
        (void)document;
        (void)container;
    }
    // The order of the objects containers changed (also by undo and redo).
    virtual void documentDidReorderObjectsContainers(ECDocument* document) { (void)document; }
    // Objects changed through a recorded (undoable) change; aspects tells what it touched.
    virtual void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                           const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects)
    {
        (void)container;
        (void)inDocumentDidChange;
        (void)withChangedObjects;
        (void)aspects;
    }
    // The name the user knows the document by (its file's name without extension); empty
    // when this delegate does not know it.
    virtual QString displayNameForDocument(const ECDocument* document) const
    {
        (void)document;
        return {};
    }
    // A change that records no undo step but still edits the document (export jobs,
    // interface state); object may be null.
    virtual void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                                  ECDocument* inDocumentDidChange,
                                                                  ECBaseObject* withChangedObject)
    {
        (void)container;
        (void)inDocumentDidChange;
        (void)withChangedObject;
    }
};
