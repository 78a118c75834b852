// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasFocusMode.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"

// Tracks one container and a list of root objects through weak pointers, so any of them may be
// deleted while the mode is on. A list has to pass canEnter before enter gets it, because enter
// reads the first object unchecked. addRoots can then widen the list, validate prunes roots that
// are gone and reports what is left, and exit empties both fields. The selection and drawing
// queries read the same two fields.
ECCanvasFocusMode::ECCanvasFocusMode(ShownTest isShown)
    : m_isShown(std::move(isShown))
{
}

QList<ECBaseObject*> ECCanvasFocusMode::roots() const
{
    QList<ECBaseObject*> roots;
    if (!m_container)
        return roots;
    for (const QPointer<ECBaseObject>& root : m_roots) {
        if (root)
            roots.append(root);
    }
    return roots;
}

bool ECCanvasFocusMode::canEnter(const QList<ECBaseObject*>& objects) const
{
    // Refusing an empty list also ensures that the loop below sets container, so m_isShown is not
    // asked about nullptr.
    if (objects.isEmpty())
        return false;
    ECObjectsContainer* container = nullptr;
    for (ECBaseObject* object : objects) {
        if (!object || !object->objectsContainer() || !object->objectsContainer()->containsObject(object))
            return false;
        if (container && object->objectsContainer() != container)
            return false;
        container = object->objectsContainer();
    }
    return m_isShown(container);
}

QList<ECBaseObject*> ECCanvasFocusMode::enter(const QList<ECBaseObject*>& objects)
{
    m_container = objects.first()->objectsContainer();
    m_roots.clear();
    const QList<ECBaseObject*> roots = ECObjectsContainer::rootObjectsOfObjects(objects);
    for (ECBaseObject* root : roots)
        m_roots.append(root);
    return roots;
}

QPointer<ECObjectsContainer> ECCanvasFocusMode::exit()
{
    // Copied before the member is reset, otherwise the caller would get nullptr.
    QPointer<ECObjectsContainer> container = m_container;
    m_container = nullptr;
    m_roots.clear();
    return container;
}

bool ECCanvasFocusMode::addRoots(const QList<ECBaseObject*>& objects)
{
    if (!m_container)
        return false;
    QList<ECBaseObject*> combined = roots();
    bool added = false;
    for (ECBaseObject* object : objects) {
        // combined grows inside the loop, so an object listed twice is added once.
        if (!object || object->objectsContainer() != m_container || !m_container->containsObject(object)
            || combined.contains(object))
            continue;
        combined.append(object);
        added = true;
    }
    if (!added)
        return false;
    const QList<ECBaseObject*> newRoots = ECObjectsContainer::rootObjectsOfObjects(combined);
    // Accepted objects can still reduce to the same roots. The comparison respects order, so the
    // same roots in another order count as a change.
    if (newRoots == roots())
        return false;
    m_roots.clear();
    for (ECBaseObject* root : newRoots)
        m_roots.append(root);
    return true;
}

ECCanvasFocusMode::Validation ECCanvasFocusMode::validate()
{
    if (!m_container && m_roots.isEmpty())
        return Validation::Unchanged;
    // exit clears both fields, so roots listed without a container mean it was deleted. Roots that
    // became null still count as entries here.
    if (!m_container) {
        m_roots.clear();
        return Validation::ArtboardGone;
    }
    // Lost leaves the fields set; the mode stays active until the caller runs exit.
    if (!m_isShown(m_container))
        return Validation::Lost;
    const qsizetype before = m_roots.size();
    m_roots.removeIf(
        [this](const QPointer<ECBaseObject>& root) { return !root || !m_container->containsObject(root); });
    if (m_roots.isEmpty())
        return Validation::Lost;
    return m_roots.size() != before ? Validation::RootsDropped : Validation::Unchanged;
}

bool ECCanvasFocusMode::isSelectable(const ECBaseObject* object) const
{
    if (!m_container)
        return true;
    if (!object || object->objectsContainer() != m_container)
        return false;
    // Climbs from the object through its groups. With root G holding group H holding A, the walk
    // tries A, then H, and matches at G.
    for (const ECBaseObject* o = object; o; o = o->enclosingGroupObject()) {
        for (const QPointer<ECBaseObject>& root : m_roots) {
            if (root == o)
                return true;
        }
    }
    return false;
}

QSet<QString> ECCanvasFocusMode::rootIdentifiersFor(const ECObjectsContainer* container) const
{
    QSet<QString> identifiers;
    if (!m_container || container != m_container)
        return identifiers;
    for (const QPointer<ECBaseObject>& root : m_roots) {
        if (root)
            identifiers.insert(root->uniqueIdentifier());
    }
    return identifiers;
}
