// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MyDocument.h"

#include <QPointer>

// A core document embedded in another document, shown in a window of its own. It is never
// saved or marked edited itself: its edits mark the embedding document edited, which saves
// them with its own file. The core document belongs to the embedding object and outlives it.
class MyEmbeddedDocument : public MyDocument {
    Q_OBJECT
public:
    // The open document around the core document, brought to the front, or a new one.
    static MyDocument* openEmbeddedDocumentForEmbedderDocument(MyDocument* embedder, ECDocument* document);

    MyEmbeddedDocument(ECDocument* document, MyDocument* embedder, QObject* parent = nullptr);
    ~MyEmbeddedDocument() override;

    MyDocument* embedderOfDocument() const { return m_embedder; }

    bool isDocumentEdited() const override { return false; }
    void updateChangeCount(ChangeType) override { }
    QString displayName() const override;
    bool shouldTeardownECDocumentIfClosed() const override { return false; }
    bool autosavesInPlace() const override { return false; }
    bool autosavesDrafts() const override { return false; }
    bool validateAction(const QString& actionName, QAction* item) override;
    bool performAction(const QString& actionName, QObject* sender) override;
    static bool isRefusedAction(const QString& actionName);

    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                   const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects) override;
    void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                          ECDocument* inDocumentDidChange,
                                                          ECBaseObject* withChangedObject) override;

private:
    void embeddedContentsChanged();

    QPointer<MyDocument> m_embedder;
};
