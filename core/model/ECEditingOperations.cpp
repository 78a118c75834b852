// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECEditingOperations.h"
#include "core/archive/ECDocumentLimits.h"

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECPathObject.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QMimeData>

#include <algorithm>
#include <map>
#include <memory>

namespace {

QString trOps(const char* text) { return QCoreApplication::translate("ECEditingOperations", text); }

// A disabled distorting filter answers false here, so pathObjectLike copies it to the new path as
// a filter instead of treating it as part of the outline.
bool isOutlineAltering(const ECBaseFilter* filter)
{
    return filter->enabled() && filter->principalCategory() == ECBaseFilter::CategoryDistort;
}

// Every base property the user set (name, visibility, geometry, label…), but a fresh identity.
void copyBaseProperties(const ECBaseObject* from, ECBaseObject* to)
{
    // Walks the meta-object of ECBaseObject itself, so properties added by the concrete shape
    // class are left out and both sides are sure to have what is copied. The identifier is skipped
    // because original and replacement sit in the container together for a moment.
    const QMetaObject& meta = ECBaseObject::staticMetaObject;
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (!property.isStored() || !property.isWritable() || qstrcmp(property.name(), "uniqueIdentifier") == 0)
            continue;
        property.write(to, property.read(from));
    }
}

// Answers a path with no parent that the caller must place or delete, or nullptr when the filtered
// outline is empty.
ECPathObject* pathObjectLike(const ECBaseObject* object)
{
    const QPainterPath outline = ECObjectRenderer::filteredOutline(object, {});
    if (outline.isEmpty())
        return nullptr;
    // Free while it is set up, so that only the replacement itself is an undo step.
    auto path = std::make_unique<ECPathObject>(nullptr);
    copyBaseProperties(object, path.get());
    path->setPathInObjectCoordinates(outline);
    for (const ECBaseFilter* filter : object->filters()) {
        if (isOutlineAltering(filter))
            continue; // already part of the outline
        // A filter that yields no copy is dropped, and the conversion goes on without it.
        if (ECBaseFilter* copy = filter->copyWithOwner(path.get()))
            path->addFilter(copy);
    }
    return path.release();
}

} // namespace

// Accepts null and answers false for it. Requiring a container here is what lets
// convertObjectsToPathObjects use objectsContainer() without a check of its own.
bool ECEditingOperations::canConvertObjectToPathObject(const ECBaseObject* object)
{
    if (!object || !object->objectsContainer() || object->locked() || object->isBackgroundObject())
        return false;
    if (qobject_cast<const ECGroupObject*>(object) || qobject_cast<const ECPathObject*>(object))
        return false;
    // Kinds that draw pictures of their own have no outline that shows them.
    return !ECObjectRenderer::kindHasOwnContent(object) && !object->outlinePath().isEmpty();
}

bool ECEditingOperations::canConvertObjectsToPathObjects(const QList<ECBaseObject*>& objects)
{
    return std::any_of(objects.cbegin(), objects.cend(),
                       [](const ECBaseObject* o) { return canConvertObjectToPathObject(o); });
}

QList<ECBaseObject*> ECEditingOperations::convertObjectsToPathObjects(const QList<ECBaseObject*>& objects)
{
    QList<ECBaseObject*> converted;
    // The work list is settled before anything is altered. Duplicates are dropped, since a second
    // pass would meet an object already removed: A, B, A becomes A, B.
    QList<ECBaseObject*> todo;
    for (ECBaseObject* object : objects) {
        if (!todo.contains(object) && canConvertObjectToPathObject(object))
            todo.append(object);
    }
    if (todo.isEmpty())
        return converted;
    // One guard per distinct undo stack, held until the function returns, so that all the
    // replacements on a stack fall into one step even when the objects come from several
    // containers. Objects without a stack are converted without a group.
    std::map<QUndoStack*, std::unique_ptr<KTUndoGroupGuard>> groups;
    for (ECBaseObject* object : std::as_const(todo)) {
        if (QUndoStack* stack = object->undoManager(); stack && !groups.count(stack))
            groups.emplace(stack, std::make_unique<KTUndoGroupGuard>(stack, trOps("Convert to Path")));
    }
    for (ECBaseObject* object : std::as_const(todo)) {
        ECObjectsContainer* container = object->objectsContainer();
        ECPathObject* path = pathObjectLike(object);
        // The earlier test looked at the plain outline, this one at the filtered outline, which
        // can still be empty. Such an object stays in place, so the result may be shorter than the
        // work list.
        if (!path)
            continue;
        // Must be paired with endAlteringObjectStructure below; an early exit added between the
        // two would leave the alteration open.
        container->beginAlteringObjectStructure();
        // In front of the original at first, so that a group never runs empty in between.
        container->insertObject(path, object->enclosingGroupObject(), object->indexInParent() + 1);
        // With the original at index 2 the path went in at 3; removing the original moves the path
        // down to 2, the stacking position it replaces.
        container->removeObject(object);
        container->endAlteringObjectStructure();
        converted.append(path);
    }
    return converted;
}

// Tests only that data of the right type is there, not that it can be read; that shows when
// addObjectsFromPasteboard parses it.
bool ECEditingOperations::canAddObjectsFromPasteboard(const QMimeData* pasteboard)
{
    return pasteboard && pasteboard->hasFormat(ECObjectsContainer::objectsPasteboardMimeType)
        && !pasteboard->data(ECObjectsContainer::objectsPasteboardMimeType).isEmpty();
}

QList<ECBaseObject*> ECEditingOperations::addObjectsFromPasteboard(const QMimeData* pasteboard,
                                                                   ECObjectsContainer* container, QString* reason)
{
    // Leaves reason untouched in this case.
    if (!container || !canAddObjectsFromPasteboard(pasteboard))
        return {};
    // The objects belong to this function until they are inserted, so a return before that has to
    // dispose of them.
    QList<ECBaseObject*> objects = ECObjectsContainer::objectsFromPasteboardData(
        pasteboard->data(ECObjectsContainer::objectsPasteboardMimeType), reason);
    if (objects.isEmpty())
        return {};
    // Read as a document of their own; in an embedded document they sit deeper.
    if (!ECDocumentLimits::fitsNesting(objects, ECDocumentLimits::levelOfMembers(nullptr, container), reason)) {
        for (ECBaseObject* object : std::as_const(objects)) {
            object->teardown();
            delete object;
        }
        return {};
    }
    // Done before insertion, so that pasting into the artboard the objects were copied from never
    // puts two objects with one identifier in it.
    container->reassignUniqueIDForPasteOrDuplicateInObjects(objects);
    // Declared before the batch on purpose: locals are destroyed in reverse order, so the batch
    // ends while the undo group is still open.
    KTUndoGroupGuard undo(container->undoManager(), trOps("Paste"));
    ECObjectsContainer::Batch batch(container);
    // The count is read again for each object: with 5 present, three pasted objects go in at 5, 6
    // and 7, on top and in their own order.
    for (ECBaseObject* object : std::as_const(objects))
        container->insertObject(object, nullptr, container->objectsCount());
    return objects;
}

bool ECEditingOperations::writeObjectsToPasteboard(const QList<ECBaseObject*>& objects, QMimeData* pasteboard)
{
    if (!pasteboard || objects.isEmpty() || !objects.first())
        return false;
    // The container of the first object serves the whole list; when it has none, a temporary
    // container does the writing.
    ECObjectsContainer* container = objects.first()->objectsContainer();
    const QByteArray data = container ? container->dataToWriteToPasteboardForCopyingObjects(objects)
                                      : ECObjectsContainer().dataToWriteToPasteboardForCopyingObjects(objects);
    // Returning before setData leaves the pasteboard as it was.
    if (data.isEmpty())
        return false;
    pasteboard->setData(ECObjectsContainer::objectsPasteboardMimeType, data);
    return true;
}
