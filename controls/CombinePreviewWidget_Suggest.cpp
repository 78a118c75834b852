// SPDX-License-Identifier: GPL-3.0-or-later
// The suggestion engine: which objects combine, and the ways to combine them.
#include "controls/CombinePreviewWidget.h"

#include "core/model/ECEditingOperations.h"
#include "core/model/ECGroupObject.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRepresentation.h"
#include "platform/foundation/StringTables.h"

#include <QSet>

#include <memory>

namespace {
// Builds the candidate ways to combine a set of objects and decides whether there is anything to
// combine. A single object is first widened to its neighbours, and a filter drops entries that
// cannot take part. The builder turns such a list into detached groups of copies, with combine
// modes on their members, then renders each group off screen and keeps those that yield a path. It
// does no filtering of the input itself and dereferences each entry, so the list must hold no
// nulls.
enum CombineMode { Add = 0, Subtract = 1, Intersect = 2, Exclude = 3 };
// Lies outside the modes 0 to 3, so it can also stand for a missing entry in a mode list.
constexpr int KeepMode = -1;

// A tile's title says what happens to which objects: several tiles share a mode (each
// object subtracted from the others, the overlap in each member's style), and a mode's name
// alone made them look alike.
QString titleForMode(int mode, const QList<ECBaseObject*>& objects)
{
    QStringList names;
    for (const ECBaseObject* object : objects)
        names << object->displayName();
    const QString separator = localized(QStringLiteral("_CombinePreview_NameSeparator"));
    switch (mode) {
    case Subtract:
        // For A, B, C the first argument is B and C joined, the second is A. Passing both in one
        // arg() call keeps a "%2" inside an object's name from being replaced.
        return localized(QStringLiteral("_CombinePreview_SubtractTitle"))
            .arg(names.mid(1).join(separator), names.value(0));
    case Intersect:
        // The last member is cut to the others; the result takes the backmost one's style.
        return localized(QStringLiteral("_CombinePreview_IntersectTitle"))
            .arg(names.value(names.size() - 1), names.mid(0, names.size() - 1).join(separator));
    case Exclude:
        return localized(QStringLiteral("_CombinePreview_ExcludeTitle")).arg(names.join(separator));
    default:
        return localized(QStringLiteral("_LayersContentViewBaseRowView_CombineMode_Add"));
    }
}

// A detached group of copies of the objects; modes[i] (KeepMode keeps the copy's own)
// for member i. Copies keep their unique identifiers: applying finds the originals by them.
// The group is outside any document, so setting modes records nothing.
CombineSuggestionPtr makeSuggestion(const QList<ECBaseObject*>& objects, const QList<int>& modes, int titleMode,
                                    bool isCurrentStateOfObjects = false)
{
    auto* group = new ECGroupObject(nullptr);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        ECBaseObject* copy = objects.at(i)->copy();
        // Modes are looked up by the index in objects, not by the position in the group, so a
        // skipped copy does not shift the modes of later members.
        if (!copy)
            continue;
        group->addSubObject(copy);
        const int mode = modes.value(i, KeepMode);
        if (mode != KeepMode)
            copy->setEnclosingGroupObjectCombineMode(mode);
    }
    // The title is built from the copies in the group, so an object that could not be copied is
    // not named.
    return CombineSuggestionPtr::create(group, titleForMode(titleMode, group->subObjects()), isCurrentStateOfObjects);
}
}

QList<ECBaseObject*> CombinePreviewWidget::combineObjectsForSingleSelectedObject(ECBaseObject* object,
                                                                                 ECObjectsContainer* inObjectsContainer)
{
    if (!inObjectsContainer || !object)
        return {};
    // The object comes first, not in sibling order: for siblings A, B, C, D and object C the
    // result is C, B, D.
    QList<ECBaseObject*> objects { object };
    ECGroupObject* group = object->enclosingGroupObject();
    // Neighbours are looked for at the object's own level: inside its group if it has one,
    // otherwise among the container's top-level objects.
    const QList<ECBaseObject*> siblings = group ? group->subObjects() : inObjectsContainer->objects();
    const qsizetype index = siblings.indexOf(object);
    if (index < 0)
        return objects;
    if (index > 0)
        objects.append(siblings.at(index - 1));
    if (index + 1 < siblings.size())
        objects.append(siblings.at(index + 1));
    return objects;
}

QList<ECBaseObject*> CombinePreviewWidget::eliminateUnsuitableObjectsFromSuggestedObjects(
    const QList<ECBaseObject*>& objects, ECObjectsContainer* inObjectsContainer)
{
    // Members of all groups are collected before anything is filtered, so a member is dropped even
    // when it stands ahead of its group in the list.
    QSet<const ECBaseObject*> members;
    for (ECBaseObject* object : objects) {
        if (auto* group = qobject_cast<ECGroupObject*>(object)) {
            for (ECBaseObject* member : group->collectAllSubObjectsRecursively())
                members.insert(member);
        }
    }
    QList<ECBaseObject*> suitable;
    for (ECBaseObject* object : objects) {
        if (!object || members.contains(object) || qobject_cast<ECBackgroundObject*>(object))
            continue;
        // A selection may span artboards; only the given one's objects can be replaced.
        if (inObjectsContainer && object->objectsContainer() != inObjectsContainer)
            continue;
        // A repeated object would count as two candidates, and its rectangle would overlap itself
        // in canSuggestCombinesWithSelectedObjects.
        if (suitable.contains(object))
            continue;
        suitable.append(object);
    }
    return suitable;
}

QList<CombineSuggestionPtr> CombinePreviewWidget::suggestCombinesForObjects(const QList<ECBaseObject*>& objects,
                                                                            ECObjectsContainer* inObjectsContainer)
{
    Q_UNUSED(inObjectsContainer);
    const qsizetype n = objects.size();
    QList<CombineSuggestionPtr> suggestions;
    if (n < 2)
        return suggestions;

    // With an empty mode list every copy keeps its own mode, which is why this one is marked as
    // the current state.
    suggestions.append(makeSuggestion(objects, {}, Add, true));

    // Each object in turn is the base, and the others are cut from it one more at a time. For A,
    // B, C this gives A-B, A-B-C, B-A, B-A-C, C-A and C-A-B: n * (n - 1) suggestions.
    for (ECBaseObject* object : objects) {
        QList<ECBaseObject*> order { object };
        for (ECBaseObject* other : objects) {
            if (other != object)
                order.append(other);
        }
        for (qsizetype k = 1; k < n; ++k) {
            QList<int> modes { KeepMode };
            for (qsizetype i = 0; i < k; ++i)
                modes.append(Subtract);
            suggestions.append(makeSuggestion(order.mid(0, k + 1), modes, Subtract));
        }
    }

    // Each object in turn goes last and is intersected with the others, which are added in reverse
    // order. For A, B, C and object A the group is C, B, A with modes Add, Add, Intersect.
    for (ECBaseObject* object : objects) {
        QList<ECBaseObject*> order;
        for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
            if (*it != object)
                order.append(*it);
        }
        order.append(object);
        QList<int> modes(order.size(), Add);
        modes.last() = Intersect;
        suggestions.append(makeSuggestion(order, modes, Intersect));
    }

    const auto exclusion = [&suggestions](const QList<ECBaseObject*>& members) {
        QList<int> modes(members.size(), Exclude);
        modes.first() = KeepMode;
        suggestions.append(makeSuggestion(members, modes, Exclude));
    };
    // Above three objects there is one exclusion of them all; with two or three, each returned
    // subset of at least two members gets its own.
    if (n > 3) {
        exclusion(objects);
    } else {
        for (const QList<ECBaseObject*>& subset : ECEditingOperations::allSubArraysEmittingObjects(objects)) {
            if (subset.size() >= 2)
                exclusion(subset);
        }
    }
    return eliminateEmptySuggestions(suggestions);
}

QList<CombineSuggestionPtr> CombinePreviewWidget::eliminateEmptySuggestions(
    const QList<CombineSuggestionPtr>& suggestions)
{
    QList<CombineSuggestionPtr> kept;
    for (const CombineSuggestionPtr& suggestion : suggestions) {
        if (!suggestion || !suggestion->resultGroup())
            continue;
        // A scratch add: filing the copy as a newly created object would also make it the
        // process-wide "recent object" its kind copies properties from.
        auto container = std::make_unique<ECObjectsContainer>(nullptr);
        // The container receives a second copy, so the suggestion's group stays detached and
        // unchanged by the rendering.
        ECBaseObject* copy = suggestion->resultGroup()->copy();
        if (!copy)
            continue;
        container->addObject(copy);
        // Stays true when no representation is found, so a group that renders to nothing is
        // dropped as well.
        bool empty = true;
        {
            // The inner scope destroys the compositor before the container it draws from is torn
            // down.
            ECCompositor compositor(container.get(), nullptr, 0);
            compositor.rebuildAndRenderObjectRepresentationsSynchronously();
            if (const ECObjectRepresentation* representation = compositor.findObjectRepresentationForObject(copy)) {
                const QList<ECCompositorPlane> planes
                    = representation->allOrderedPlanesAndSubPlanesMatchingTypeFlags(0, true, false);
                const std::optional<ECPathDescriptor> path
                    = ECCompositor::combinePlanesInPathDescriptor(planes, false, true, true, false, 1.0);
                empty = !path || path->pathRef.isEmpty();
            }
            compositor.teardown();
        }
        container->teardown();
        if (!empty)
            kept.append(suggestion);
    }
    return kept;
}

bool CombinePreviewWidget::canSuggestCombinesWithSelectedObjects(const QList<ECBaseObject*>& objects,
                                                                 ECObjectsContainer* inObjectsContainer)
{
    if (objects.isEmpty())
        return false;
    // One selected object is judged together with its neighbours; the filter runs afterwards
    // because a neighbour may be unsuitable too.
    QList<ECBaseObject*> candidates = objects;
    if (candidates.size() == 1)
        candidates = combineObjectsForSingleSelectedObject(candidates.first(), inObjectsContainer);
    candidates = eliminateUnsuitableObjectsFromSuggestedObjects(candidates, inObjectsContainer);
    if (candidates.size() < 2)
        return false;
    QList<QRectF> rects;
    // Objects without a valid mask get a null rectangle as placeholder, which keeps rects and
    // candidates aligned by index.
    for (ECBaseObject* object : std::as_const(candidates))
        rects.append(object->hasValidMaskRect() ? object->transformedMaskRectWithAdditionalTransformToApply()
                                                : QRectF());
    for (qsizetype a = 0; a < candidates.size(); ++a) {
        if (rects.at(a).isNull())
            continue;
        for (qsizetype b = 0; b < candidates.size(); ++b) {
            // Rectangles are compared, not shapes, so a true result does not promise a non-empty
            // intersection. Rectangles that only share an edge, such as x 0 to 10 and x 10 to 20,
            // do not count.
            if (a != b && !rects.at(b).isNull() && rects.at(a).intersects(rects.at(b)))
                return true;
        }
    }
    return false;
}
