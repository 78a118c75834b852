// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyEmbeddedDocument.h"

#include "app/MyDocumentController.h"
#include "core/model/ECDocument.h"
#include "platform/foundation/StringTables.h"

// Opens a core document that is embedded in another document in a window of its own, or brings
// forward the window already showing it. A new instance is registered with the controller before
// its windows are made, so a later request for the same core document finds it. Edits arrive
// through the delegate callbacks, go to the base class and then mark the embedding document as
// changed. Commands that would save, rename, move or revert the embedded document separately are
// refused, both when validated and when performed.
MyDocument* MyEmbeddedDocument::openEmbeddedDocumentForEmbedderDocument(MyDocument* embedder, ECDocument* document)
{
    if (!document)
        return nullptr;
    auto* controller = qobject_cast<MyDocumentController*>(DocumentController::sharedDocumentController());
    if (controller) {
        if (MyDocument* open = controller->documentForECDocument(document)) {
            open->showWindows();
            return open;
        }
    }
    auto* embedded = new MyEmbeddedDocument(document, embedder);
    if (controller)
        controller->addDocument(embedded);
    embedded->makeWindowControllers();
    embedded->showWindows();
    return embedded;
}

MyEmbeddedDocument::MyEmbeddedDocument(ECDocument* document, MyDocument* embedder, QObject* parent)
    : MyDocument(document, parent)
    , m_embedder(embedder)
{
    // This object only presents the core document and must not be treated as its owner.
    setOwnsCoreDocument(false);
    // Edits made here must reach the embedding document, or they would be lost with it.
    this->document()->addDelegate(this);
    // The title contains the embedder's name and must follow when that changes. The embedder may
    // be null, and then there is nothing to follow.
    if (m_embedder)
        connect(m_embedder, &Document::displayNameChanged, this, [this] { synchronizeWindowTitleWithDocumentName(); });
}

MyEmbeddedDocument::~MyEmbeddedDocument() = default;

QString MyEmbeddedDocument::displayName() const
{
    // Without an embedder the placeholder is filled with an empty string.
    return localized(QStringLiteral("_EmbeddedDocumentName")).arg(m_embedder ? m_embedder->displayName() : QString());
}

bool MyEmbeddedDocument::isRefusedAction(const QString& actionName)
{
    // Names are matched exactly and case-sensitively. Both validateAction and performAction use
    // this list, so an addition disables the command and blocks it at once.
    static const QStringList refused
        = { QStringLiteral("save"),           QStringLiteral("saveDocument"), QStringLiteral("saveDocumentAs"),
            QStringLiteral("renameDocument"), QStringLiteral("moveDocument"), QStringLiteral("revertDocumentToSaved") };
    return refused.contains(actionName);
}

bool MyEmbeddedDocument::validateAction(const QString& actionName, QAction* item)
{
    if (isRefusedAction(actionName))
        return false;
    return MyDocument::validateAction(actionName, item);
}

bool MyEmbeddedDocument::performAction(const QString& actionName, QObject* sender)
{
    // Keys reach here too; a refused command does nothing rather than save alone.
    if (isRefusedAction(actionName))
        return false;
    return MyDocument::performAction(actionName, sender);
}

void MyEmbeddedDocument::embeddedContentsChanged()
{
    // The embedder can be gone or already closed while this window is still open; the edit is then
    // not reported to it.
    if (m_embedder && !m_embedder->isClosed())
        m_embedder->updateChangeCount(ChangeDone);
}

void MyEmbeddedDocument::objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                                   const QList<ECBaseObject*>& withChangedObjects,
                                                   ECChangeAspects aspects)
{
    // The base class handles the change first, then the embedder is marked.
    MyDocument::objectsInObjectsContainer(container, inDocumentDidChange, withChangedObjects, aspects);
    embeddedContentsChanged();
}

void MyEmbeddedDocument::objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                                          ECDocument* inDocumentDidChange,
                                                                          ECBaseObject* withChangedObject)
{
    // Changes made without undo registration alter the embedded contents too, so they also count
    // as a change to the embedder.
    MyDocument::objectsInObjectsContainerWithoutUndoRegistration(container, inDocumentDidChange, withChangedObject);
    embeddedContentsChanged();
}
