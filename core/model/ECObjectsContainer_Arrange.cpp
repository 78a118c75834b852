// SPDX-License-Identifier: GPL-3.0-or-later
// Align, distribute and the object pasteboard of ECObjectsContainer.
#include "core/model/ECObjectsContainer.h"

#include "core/archive/ECArchiver.h"
#include "core/archive/ECUnarchiver.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECGroupObject.h"
#include "core/support/ECLogging.h"
#include "core/support/ECUndo.h"

#include <QCborValue>
#include <QHash>

#include <algorithm>
#include <functional>
#include <memory>

// Aligns and distributes objects of an artboard, and turns objects into pasteboard bytes and back.
// Aligning and distributing first reduce the given list to the objects that can be moved, then
// plan the target corners from bounds measured before the first move, and last move everything
// inside one undo group. Copying encodes copies held by a scratch artboard. Pasting decodes such
// an artboard, detaches its objects and returns them without a container, so the caller has to
// place them. This type name is also stored inside the data and compared on reading.
const QString ECObjectsContainer::objectsPasteboardMimeType = QStringLiteral("application/x-emblara-objects");

namespace {

// Only objects of this container, each once, never one inside another of the list (moving
// a group already moves its members).
QList<ECBaseObject*> arrangeableObjects(const ECObjectsContainer* container, const QList<ECBaseObject*>& objects)
{
    QList<ECBaseObject*> unique;
    for (ECBaseObject* object : objects) {
        if (object && container->containsObject(object) && !unique.contains(object))
            unique.append(object);
    }
    return ECObjectsContainer::rootObjectsOfObjects(unique);
}

void moveBoundsTo(ECBaseObject* object, const QRectF& bounds, const QPointF& target)
{
    // The target is a corner of the bounds, not the object's own position, so only the difference
    // is applied. An object already in place is not touched at all.
    const QPointF delta = target - bounds.topLeft();
    if (!qFuzzyIsNull(delta.x()) || !qFuzzyIsNull(delta.y()))
        object->moveByDelta(delta);
}

// Moves each object so that place(its bounds, common bounds) becomes its new top left.
void alignAll(ECObjectsContainer* container, const QList<ECBaseObject*>& given, const QString& undoName,
              const std::function<QPointF(const QRectF&, const QRectF&)>& place)
{
    const QList<ECBaseObject*> objects = arrangeableObjects(container, given);
    // A single object is its own common bounds, so each alignment would leave it where it stands.
    if (objects.size() < 2)
        return;
    QList<QRectF> bounds;
    QRectF all;
    for (ECBaseObject* object : objects) {
        bounds.append(object->transformedBoundingRect());
        all = all.isNull() ? bounds.last() : all.united(bounds.last());
    }
    // The guard closes the undo group when it leaves scope, after endAlteringObjectStructure, so
    // whatever that call records still belongs to the same step.
    KTUndoGroupGuard undo(container->undoManager(), undoName);
    container->beginAlteringObjectStructure();
    // Uses the bounds from the first loop and a finished union, so moving one object can't shift
    // the target of the next.
    for (qsizetype i = 0; i < objects.size(); ++i)
        moveBoundsTo(objects.at(i), bounds.at(i), place(bounds.at(i), all));
    container->endAlteringObjectStructure();
}

// An object with the bounds it had when the plan was made, so sorting and spacing work from one
// measurement.
struct Placed {
    ECBaseObject* object;
    QRectF bounds;
};

QList<Placed> placedSortedBy(const QList<ECBaseObject*>& objects, const std::function<double(const QRectF&)>& key)
{
    QList<Placed> placed;
    for (ECBaseObject* object : objects)
        placed.append({ object, object->transformedBoundingRect() });
    // Stable, so objects with the same centre keep the order of the given list and the result is
    // predictable.
    std::stable_sort(placed.begin(), placed.end(),
                     [&](const Placed& a, const Placed& b) { return key(a.bounds) < key(b.bounds); });
    return placed;
}

// New top-left coordinate along one axis for every object (same order as objects).
using AxisPlan = std::function<QList<double>(const QList<Placed>&)>;

// The first and last centres stay put and the others share the distance between them. Centres at
// 10, 20 and 70 give a step of 30, so the middle one goes to 40; if it is 20 wide, its start is
// 30. Needs at least two entries, since the step divides by the size less one.
QList<double> centresEvenlySpaced(const QList<Placed>& sorted, bool horizontal)
{
    auto centre = [horizontal](const QRectF& r) { return horizontal ? r.center().x() : r.center().y(); };
    auto extent = [horizontal](const QRectF& r) { return horizontal ? r.width() : r.height(); };
    const double first = centre(sorted.first().bounds);
    const double step = (centre(sorted.last().bounds) - first) / double(sorted.size() - 1);
    QList<double> starts;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        starts.append(first + step * double(i) - extent(sorted.at(i).bounds) / 2);
    return starts;
}

// Spaces the edges instead of the centres, keeping the outer edges. Widths 10, 20 and 10 between 0
// and 100 leave 60 free, so the gap is 30 and the starts are 0, 40 and 90. Needs at least two
// entries too.
QList<double> gapsEvenlySpaced(const QList<Placed>& sorted, bool horizontal)
{
    auto low = [horizontal](const QRectF& r) { return horizontal ? r.left() : r.top(); };
    auto high = [horizontal](const QRectF& r) { return horizontal ? r.right() : r.bottom(); };
    auto extent = [horizontal](const QRectF& r) { return horizontal ? r.width() : r.height(); };
    double start = low(sorted.first().bounds);
    double end = high(sorted.first().bounds);
    double sum = 0;
    // The list is sorted by centre, so a wide object in the middle may reach beyond the first or
    // the last; the outer edges must be sought among all entries.
    for (const Placed& p : sorted) {
        start = std::min(start, low(p.bounds));
        end = std::max(end, high(p.bounds));
        sum += extent(p.bounds);
    }
    // Negative when the objects need more room than the span has: three widths of 40 within 100
    // give -10, and the objects then overlap evenly with starts 0, 30 and 60.
    const double gap = (end - start - sum) / double(sorted.size() - 1);
    QList<double> starts;
    double at = start;
    for (const Placed& p : sorted) {
        starts.append(at);
        at += extent(p.bounds) + gap;
    }
    return starts;
}

void distribute(ECObjectsContainer* container, const QList<ECBaseObject*>& given, const QString& undoName,
                bool horizontal, bool vertical, bool byGaps)
{
    const QList<ECBaseObject*> objects = arrangeableObjects(container, given);
    // With two objects both are outermost, and nothing lies between them to be spaced.
    if (objects.size() < 3)
        return;
    // Starting from the present corners keeps the coordinate of an axis that is not distributed,
    // and lets both axes be planned before anything moves.
    QHash<ECBaseObject*, QPointF> targets;
    for (ECBaseObject* object : objects)
        targets.insert(object, object->transformedBoundingRect().topLeft());
    for (const bool axisX : { true, false }) {
        if ((axisX && !horizontal) || (!axisX && !vertical))
            continue;
        // Sorted anew for each axis, because the order from left to right need not be the order
        // from top to bottom.
        const QList<Placed> sorted
            = placedSortedBy(objects, [axisX](const QRectF& r) { return axisX ? r.center().x() : r.center().y(); });
        const QList<double> starts = byGaps ? gapsEvenlySpaced(sorted, axisX) : centresEvenlySpaced(sorted, axisX);
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            // A reference into the hash, so that only the coordinate of this axis is overwritten
            // and the other pass keeps its result.
            QPointF& target = targets[sorted.at(i).object];
            (axisX ? target.rx() : target.ry()) = starts.at(i);
        }
    }
    KTUndoGroupGuard undo(container->undoManager(), undoName);
    container->beginAlteringObjectStructure();
    for (ECBaseObject* object : objects)
        moveBoundsTo(object, object->transformedBoundingRect(), targets.value(object));
    container->endAlteringObjectStructure();
}

// Written into each copy. The reader accepts versions from 1 up to this one, so raising it makes a
// build with a lower number refuse the data.
constexpr int pasteboardFormatVersion = 1;

} // namespace

bool ECObjectsContainer::canAlignObjects(const QList<ECBaseObject*>& objects) const
{
    // Counts what is left after filtering, not what was given: a group together with one of its
    // own members is one object and can't be aligned.
    return arrangeableObjects(this, objects).size() >= 2;
}

bool ECObjectsContainer::canDistributeObjects(const QList<ECBaseObject*>& objects) const
{
    return arrangeableObjects(this, objects).size() >= 3;
}

void ECObjectsContainer::alignObjectsToLeft(const QList<ECBaseObject*>& objects)
{
    // Returning the object's own top makes the vertical difference zero, so only x changes.
    alignAll(this, objects, tr("Align Left"),
             [](const QRectF& r, const QRectF& all) { return QPointF(all.left(), r.top()); });
}

void ECObjectsContainer::alignObjectsToCenter(const QList<ECBaseObject*>& objects)
{
    // With common bounds from 0 to 100, an object 30 wide gets its left edge at 50 - 15 = 35.
    alignAll(this, objects, tr("Align Center"),
             [](const QRectF& r, const QRectF& all) { return QPointF(all.center().x() - r.width() / 2, r.top()); });
}

void ECObjectsContainer::alignObjectsToRight(const QList<ECBaseObject*>& objects)
{
    // QRectF::right() is exactly left plus width, unlike that of QRect, so no correction by one is
    // needed.
    alignAll(this, objects, tr("Align Right"),
             [](const QRectF& r, const QRectF& all) { return QPointF(all.right() - r.width(), r.top()); });
}

void ECObjectsContainer::alignObjectsToTop(const QList<ECBaseObject*>& objects)
{
    alignAll(this, objects, tr("Align Top"),
             [](const QRectF& r, const QRectF& all) { return QPointF(r.left(), all.top()); });
}

void ECObjectsContainer::alignObjectsToMiddle(const QList<ECBaseObject*>& objects)
{
    alignAll(this, objects, tr("Align Middle"),
             [](const QRectF& r, const QRectF& all) { return QPointF(r.left(), all.center().y() - r.height() / 2); });
}

void ECObjectsContainer::alignObjectsToBottom(const QList<ECBaseObject*>& objects)
{
    alignAll(this, objects, tr("Align Bottom"),
             [](const QRectF& r, const QRectF& all) { return QPointF(r.left(), all.bottom() - r.height()); });
}

void ECObjectsContainer::distributeObjectsHorizontal(const QList<ECBaseObject*>& objects)
{
    // Spaces the centres, so objects of different widths can end up with unequal gaps.
    distribute(this, objects, tr("Distribute Horizontally"), true, false, false);
}

void ECObjectsContainer::distributeObjectsVertical(const QList<ECBaseObject*>& objects)
{
    distribute(this, objects, tr("Distribute Vertically"), false, true, false);
}

void ECObjectsContainer::distributeObjectsEvenly(const QList<ECBaseObject*>& objects)
{
    // Spaces the gaps on both axes within one undo step.
    distribute(this, objects, tr("Distribute Evenly"), true, true, true);
}

QByteArray ECObjectsContainer::dataToWriteToPasteboardForCopyingObjects(const QList<ECBaseObject*>& objects) const
{
    // Roots answers each object once.
    QList<ECBaseObject*> wanted = rootObjectsOfObjects(objects);
    if (wanted.isEmpty())
        return {};
    // Stacking order, so that a paste keeps what lies in front of what; looked up, not
    // searched for, in a copy of thousands.
    const QList<ECBaseObject*> order = allObjectsIncludingSubObjects();
    QHash<const ECBaseObject*, qsizetype> places;
    places.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        places.insert(order.at(i), i);
    // An object that is not found ranks behind all others, and the stable sort keeps several of
    // them in their given order.
    auto rank = [&places, &order](ECBaseObject* object) { return places.value(object, order.size()); };
    std::stable_sort(wanted.begin(), wanted.end(), [&](ECBaseObject* a, ECBaseObject* b) { return rank(a) < rank(b); });

    // Copies in a scratch artboard carry their colours with them.
    ECObjectsContainer scratch;
    for (ECBaseObject* object : std::as_const(wanted)) {
        if (ECBaseObject* copy = object->copy())
            scratch.addObject(copy);
    }
    QCborMap map;
    map.insert(QStringLiteral("format"), objectsPasteboardMimeType);
    map.insert(QStringLiteral("version"), pasteboardFormatVersion);
    map.insert(QStringLiteral("artboard"), ECArchiver::encodeObjectsContainer(&scratch));
    // Only after encoding, which still needs the copies in their artboard.
    scratch.teardown();
    return QCborValue(map).toCbor();
}

QList<ECBaseObject*> ECObjectsContainer::objectsFromPasteboardData(const QByteArray& data, QString* reason)
{
    // Every failure leaves through here: it is logged, the reason is filled in if asked for, and
    // the list is empty. On success the reason is left as it was.
    auto refuse = [reason](const QString& why) {
        qCWarning(ecCore) << "Cannot read pasted objects:" << why;
        if (reason)
            *reason = why;
        return QList<ECBaseObject*>();
    };
    if (data.isEmpty())
        return refuse(QStringLiteral("no data"));
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return refuse(QStringLiteral("the data is not a map"));
    const QCborMap map = value.toMap();
    if (map.value(QStringLiteral("format")).toString() != objectsPasteboardMimeType)
        return refuse(QStringLiteral("foreign data"));
    // A missing version or one that is not an integer reads as -1 and fails the range check below.
    const qint64 version = map.value(QStringLiteral("version")).toInteger(-1);
    if (version < 1 || version > pasteboardFormatVersion)
        return refuse(QStringLiteral("unknown version %1").arg(version));
    QString why;
    std::unique_ptr<ECObjectsContainer> scratch(
        ECUnarchiver::decodeObjectsContainer(map.value(QStringLiteral("artboard")).toMap(), &why));
    if (!scratch)
        return refuse(why.isEmpty() ? QStringLiteral("damaged artboard") : why);
    // A list of its own, so taking objects out of the scratch artboard doesn't change what the
    // loop walks over.
    QList<ECBaseObject*> objects = scratch->objects();
    // From the front, so that each is taken off the end of the list.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        ECBaseObject* object = *it;
        scratch->unplaceObjectRaw(object);
        // The scratch artboard is destroyed on return, so an object must not go on pointing at it.
        object->setObjectsContainer(nullptr);
        // The scratch colours go with the scratch artboard: keep the values in the handles.
        for (ECColorSlot* slot : ECColorSlot::slotsWithin(object))
            slot->setColorsContainer(nullptr);
    }
    // Comes after the loop, when the objects to be returned are no longer placed in it, and before
    // the check for an empty list, so that this way out tears it down too.
    scratch->teardown();
    if (objects.isEmpty())
        return refuse(QStringLiteral("no objects"));
    return objects;
}
