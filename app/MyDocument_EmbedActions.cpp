// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyDocument.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

namespace {

QString documentNameFilter()
{
    return localized(QStringLiteral("_Embed_OpenPanelFilter")) + QStringLiteral(" (*.emblara)");
}

} // namespace

void MyDocument::addEmbeddedDocumentObject(ECBaseObject* object)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container) {
        delete object;
        return;
    }
    KTUndoGroupGuard group(undoStack(), localized(QStringLiteral("_MyDocument_Undo_Embed")));
    // Embedded documents take no properties from earlier ones.
    container->addNewlyCreatedObject(object, canvas, true, true, true, false);
    canvas->setSelectedObjects({ object });
}

void MyDocument::embedAsCopy(QObject*)
{
    if (!documentCanvasView() || !documentCanvasView()->activeObjectsContainer())
        return;
    QPointer<MyDocument> self(this);
    runOpenPanel(windowForSheet(), QString(), { documentNameFilter() }, [self](const QUrl& url) {
        if (self)
            self->embedAsCopyFromURL(url);
    });
}

bool MyDocument::embedAsCopyFromURL(const QUrl& url)
{
    // Setting up the object belongs to the step that adds it.
    KTUndoGroupGuard group(undoStack(), localized(QStringLiteral("_MyDocument_Undo_Embed")));
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container || !url.isLocalFile())
        return false;
    int foundVersion = 0;
    ECDocument* embedded = ECDocument::unarchiveDocumentFromPath(url.toLocalFile(), &foundVersion);
    if (foundVersion > ECDocument::currentDocumentVersion() || !embedded) {
        if (embedded) {
            embedded->teardown();
            delete embedded;
        }
        presentError(readError(foundVersion > ECDocument::currentDocumentVersion() ? NewerDocumentVersionError
                                                                                   : NotADocumentError));
        return false;
    }
    auto* object = new ECEmbeddedDocumentObject(container);
    ECUndo::disableRegistration(undoStack());
    object->setEmbeddedDocument(embedded);
    ECUndo::enableRegistration(undoStack());
    // Its objects sit one level below the new object, which goes beside the selection (in its
    // group): nested deeper than a document may be, it could not be saved.
    const QList<ECBaseObject*> selected = canvas->selectedObjects();
    ECGroupObject* destination
        = !selected.isEmpty() && selected.first() && selected.first()->objectsContainer() == container
        ? selected.first()->enclosingGroupObject()
        : nullptr;
    if (QString tooDeep; !ECDocumentLimits::fitsNesting(
            { object }, ECDocumentLimits::levelOfMembers(destination, container), &tooDeep)) {
        object->teardown();
        delete object;
        presentError(Error(
            errorDomain(), NotADocumentError,
            localized(QStringLiteral("_MyDocument_CannotEmbed")) + QLatin1Char(' ')
                + localized(QStringLiteral("_MyDocument_NestingRefused")).arg(ECDocumentLimits::maximumObjectNesting)));
        return false;
    }
    addEmbeddedDocumentObject(object);
    return true;
}

void MyDocument::embedAsFileLink(QObject*)
{
    if (!documentCanvasView() || !documentCanvasView()->activeObjectsContainer())
        return;
    QPointer<MyDocument> self(this);
    runOpenPanel(windowForSheet(), QString(), { documentNameFilter() }, [self](const QUrl& url) {
        if (self)
            self->embedAsFileLinkFromURL(url);
    });
}

bool MyDocument::embedAsFileLinkFromURL(const QUrl& url)
{
    // Setting up the object belongs to the step that adds it.
    KTUndoGroupGuard group(undoStack(), localized(QStringLiteral("_MyDocument_Undo_Embed")));
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container || !url.isLocalFile())
        return false;
    // The object knows its artboard (a link back to this document is refused), but setting
    // the link is set-up: the step that adds the object carries it, and a refused link
    // leaves no step and no edit behind.
    auto* object = new ECEmbeddedDocumentObject(container);
    ECUndo::disableRegistration(undoStack());
    object->setFileURL(url);
    ECUndo::enableRegistration(undoStack());
    if (!object->loadFailureReason().isEmpty()) {
        // A link that shows nothing is no use: say why instead.
        const Error error(errorDomain(), NotADocumentError, object->loadFailureReason());
        object->teardown();
        delete object;
        presentError(error);
        return false;
    }
    addEmbeddedDocumentObject(object);
    return true;
}

void MyDocument::embedNewEmpty(QObject*)
{
    // Setting up the object belongs to the step that adds it.
    KTUndoGroupGuard group(undoStack(), localized(QStringLiteral("_MyDocument_Undo_Embed")));
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    auto* object = new ECEmbeddedDocumentObject(container);
    object->setEmbeddedDocument(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    addEmbeddedDocumentObject(object);
}
