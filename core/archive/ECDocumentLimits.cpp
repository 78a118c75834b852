// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECDocumentLimits.h"

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/filters/ECGradient.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QHash>
#include <QList>

#include <atomic>
#include <utility>

namespace {

// Builds the refusal texts for the document limits, measures documents against those limits, and
// keeps the running account of the load in progress. The checks on objects walk with explicit
// stacks or parent links and share no state beyond the texts they register. The load side hangs on
// one thread-local LoadState: the outermost ECLoadScope creates it, nested scopes join it, and the
// charges, link chain and refusals recorded through the static methods end with that scope.
// Outside a load those methods do nothing or answer a neutral value. The link switch below is
// shared by the whole process instead.
std::atomic<bool> followsLinks { true };

// Everything one load accumulates on its thread. It is freed with the outermost scope, so whatever
// depends on it, such as telling a limit refusal from damage, must be asked before that scope
// ends.
struct LoadState {
    ECLoadUsage usage;
    QHash<QString, QByteArray> linkedFiles;
    // Set once the budget is spent: everything the load reads later is refused for it.
    QString budgetRefusal;
    // levelBase is added to the levels of the document being read; currentLevel is the level of
    // the object last announced by the reader. A nested read turns the second into the first.
    int levelBase = 0;
    int currentLevel = 0;
    QList<QString> linkChain;
    // Unlike budgetRefusal, which stays for the rest of the load, this one is handed over once and
    // cleared by takeRefusal.
    QString refusal;
    // The words of every limit the load was refused for: a reader tells such a refusal from
    // damage by them.
    QSet<QString> limitReasons;
};

// Null means that no load runs on this thread; the static methods of ECLoadScope test it before
// they touch the state.
thread_local LoadState* loadState = nullptr;
thread_local ECLoadUsage lastUsage;

QString tr(const char* text) { return QCoreApplication::translate("ECDocumentLimits", text); }

// Every limit text passes through here, because isLimitRefusal recognises refusals by their
// wording. The text is registered as translated and filled in, so it must reach the caller with
// that ending intact. Outside a load nothing is registered.
QString limitReason(const QString& text)
{
    if (loadState)
        loadState->limitReasons.insert(text);
    return text;
}

} // namespace

QString ECDocumentLimits::nestingTooDeepReason()
{
    return limitReason(
        tr("groups and embedded documents are nested more than %1 levels deep").arg(maximumObjectNesting));
}

QString ECDocumentLimits::textTooLongReason(qint64 length)
{
    return limitReason(
        tr("a text of %1 characters is longer than the limit of %2 characters").arg(length).arg(maximumTextLength));
}

QString ECDocumentLimits::pathTooLargeReason(qint64 elements)
{
    return limitReason(
        tr("a path of %1 points is larger than the limit of %2 points").arg(elements).arg(maximumPathElements));
}

QString ECDocumentLimits::pathOverLimitReason()
{
    return limitReason(tr("a path is larger than the limit of %1 points").arg(maximumPathElements));
}

QString ECDocumentLimits::imageTooLargeReason(qint64 width, qint64 height)
{
    // The limit is shown in whole megapixels, rounded down: 67108864 pixels appear as 67.
    return limitReason(tr("an image of %1 × %2 pixels is larger than the limit of %3 megapixels")
                           .arg(width)
                           .arg(height)
                           .arg(maximumImagePixels / 1000000));
}

QString ECDocumentLimits::gradientTooLargeReason(qint64 steps)
{
    return limitReason(
        tr("a gradient of %1 steps is larger than the limit of %2 steps").arg(steps).arg(maximumGradientSteps));
}

QString ECDocumentLimits::stringTooLongReason(qint64 bytes)
{
    // The size keeps one decimal so that a string slightly over the limit can be told from it:
    // 18350080 bytes read as 17.5 MB against 16 MB.
    return limitReason(tr("a name or text of %1 MB is longer than the limit of %2 MB")
                           .arg(double(bytes) / (1 << 20), 0, 'f', 1)
                           .arg(maximumStoredStringBytes >> 20));
}

QString ECDocumentLimits::freeformGradientTooLargeReason(qint64 points)
{
    return limitReason(tr("a freeform gradient of %1 colour points is larger than the limit of %2 points")
                           .arg(points)
                           .arg(maximumFreeformGradientPoints));
}

void ECDocumentLimits::setFollowsDocumentLinks(bool follow) { followsLinks.store(follow); }

bool ECDocumentLimits::followsDocumentLinks() { return followsLinks.load(); }

bool ECDocumentLimits::checkWritable(const QObject* root, QString* reason)
{
    // Nesting refusals go through this helper; checkOwnContent fills in reason by itself for the
    // sizes it refuses.
    auto fail = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    // An explicit stack of (object, level): documents of any depth are measured without
    // recursing, so the check itself never runs off the stack.
    QList<std::pair<const ECBaseObject*, int>> pending;
    auto pushDocument = [&pending](const ECDocument* document, int level) {
        for (const ECObjectsContainer* container : document->objectsContainers()) {
            for (const ECBaseObject* object : container->objects())
                pending.append({ object, level });
        }
    };
    // The objects of a document start at level 1, and so does an object passed alone. A root of
    // neither kind leaves the stack empty and passes.
    if (const auto* document = qobject_cast<const ECDocument*>(root))
        pushDocument(document, 1);
    else if (const auto* object = qobject_cast<const ECBaseObject*>(root))
        pending.append({ object, 1 });
    while (!pending.isEmpty()) {
        const auto [object, level] = pending.takeLast();
        // The level is tested before the object is opened up, so the walk goes no deeper than one
        // level past the limit, even if the nesting loops back on itself.
        if (level > maximumObjectNesting)
            return fail(nestingTooDeepReason());
        if (const auto* group = qobject_cast<const ECGroupObject*>(object)) {
            for (const ECBaseObject* member : group->subObjects())
                pending.append({ member, level + 1 });
        } else if (const auto* embedded = qobject_cast<const ECEmbeddedDocumentObject*>(object)) {
            // A linked document is a file of its own; only a document stored inside counts.
            if (embedded->fileURL().isEmpty() && embedded->embeddedDocument())
                pushDocument(embedded->embeddedDocument(), level + 1);
        } else if (!checkOwnContent(object, reason)) {
            return false;
        }
    }
    return true;
}

// Looks only at the stored values, before properties are decoded. Missing keys come back as
// undefined values and empty maps, so an object without a path or text passes.
bool ECDocumentLimits::checkStoredObject(const QCborMap& object, QString* reason)
{
    QString text;
    // Path elements as stored: the reader makes one element of each entry.
    const QCborValue elements = object.value(QStringLiteral("props")).toMap().value(QStringLiteral("pathElementsData"));
    // A packed path is an array of two byte strings and so counts as 2 here; its points are
    // counted when the reader hands it to setPackedPathElements with the same limit.
    if (elements.isArray() && elements.toArray().size() > maximumPathElements)
        text = pathTooLargeReason(elements.toArray().size());
    const QCborValue letters = object.value(QStringLiteral("extra"))
                                   .toMap()
                                   .value(QStringLiteral("textContainer"))
                                   .toMap()
                                   .value(QStringLiteral("text"));
    if (text.isEmpty() && letters.isString() && letters.toString().size() > maximumTextLength)
        text = textTooLongReason(letters.toString().size());
    if (text.isEmpty())
        return true;
    // A reason that is already filled in is kept, so the caller sees the first cause.
    if (reason && reason->isEmpty())
        *reason = text;
    return false;
}

namespace {

// Level of the artboard's own objects in the document the container belongs to: below the
// objects that store it (a linked document is a file of its own and starts again).
int baseLevelOfContainer(const ECObjectsContainer* container)
{
    // Climbs from document to holder. If the holder is a member of one group on a top artboard,
    // the group adds 1 and the holder adds 1, giving 2; the objects inside the held document are
    // then at level 3.
    int base = 0;
    // Documents already visited end the climb, so holders that lead back to an earlier document
    // cannot keep it going forever.
    QSet<const ECDocument*> seen;
    const ECDocument* document = container ? container->document() : nullptr;
    while (document && !seen.contains(document)) {
        seen.insert(document);
        const ECEmbeddedDocumentObject* holder = ECEmbeddedDocumentObject::holderOfDocument(document);
        if (!holder || !holder->fileURL().isEmpty())
            break;
        for (const ECGroupObject* group = holder->enclosingGroupObject(); group; group = group->enclosingGroupObject())
            ++base;
        ++base;
        document = holder->objectsContainer() ? holder->objectsContainer()->document() : nullptr;
    }
    return base;
}

} // namespace

int ECDocumentLimits::objectLevel(const ECBaseObject* object)
{
    if (!object)
        return 0;
    int level = 1;
    for (const ECGroupObject* group = object->enclosingGroupObject(); group; group = group->enclosingGroupObject())
        ++level;
    return level + baseLevelOfContainer(object->objectsContainer());
}

int ECDocumentLimits::levelOfMembers(const ECGroupObject* group, const ECObjectsContainer* container)
{
    // With a group, its own container decides the base and the container argument is not used;
    // without one, the members are the container's own objects, at level 1 on an artboard that is
    // not embedded.
    return group ? objectLevel(group) + 1 : baseLevelOfContainer(container) + 1;
}

// Answers 0 for null, 1 for a plain object and at most 101: an object at level 101 is counted but
// not opened. That is enough for fitsNesting, which refuses anything over 100.
int ECDocumentLimits::nestingDepth(const ECBaseObject* object)
{
    int deepest = 0;
    QList<std::pair<const ECBaseObject*, int>> pending;
    if (object)
        pending.append({ object, 1 });
    while (!pending.isEmpty()) {
        const auto [next, level] = pending.takeLast();
        deepest = std::max(deepest, level);
        // Far enough to know the answer: deeper counts the same.
        if (level > maximumObjectNesting)
            continue;
        if (const auto* group = qobject_cast<const ECGroupObject*>(next)) {
            for (const ECBaseObject* member : group->subObjects())
                pending.append({ member, level + 1 });
        } else if (const auto* embedded = qobject_cast<const ECEmbeddedDocumentObject*>(next)) {
            if (embedded->fileURL().isEmpty() && embedded->embeddedDocument()) {
                for (const ECObjectsContainer* container : embedded->embeddedDocument()->objectsContainers()) {
                    for (const ECBaseObject* inner : container->objects())
                        pending.append({ inner, level + 1 });
                }
            }
        }
    }
    return deepest;
}

bool ECDocumentLimits::fitsNesting(const QList<ECBaseObject*>& objects, int level, QString* reason)
{
    for (const ECBaseObject* object : objects) {
        // The object itself takes up the first of the levels it spans, hence the minus one. A
        // group with plain members spans 2: at level 99 it reaches 100 and fits, at level 100 it
        // reaches 101 and is refused.
        if (level + nestingDepth(object) - 1 > maximumObjectNesting) {
            if (reason)
                *reason = nestingTooDeepReason();
            return false;
        }
    }
    return true;
}

bool ECDocumentLimits::checkOwnContent(const QObject* object, QString* reason)
{
    QString text;
    if (const auto* textObject = qobject_cast<const ECTextObject*>(object)) {
        const qsizetype length = textObject->textContainer()->text().size();
        if (length > maximumTextLength)
            text = textTooLongReason(length);
    } else if (const auto* path = qobject_cast<const ECPathObject*>(object)) {
        const qsizetype elements = path->pathElementCount();
        if (elements > maximumPathElements)
            text = pathTooLargeReason(elements);
    }
    // Gradients of its own filters (not of its members), as the reader counts them.
    if (const auto* owner = qobject_cast<const ECBaseObject*>(object); owner && text.isEmpty()) {
        for (const ECBaseFilter* filter : owner->filters()) {
            // findChildren searches the whole tree below the filter, so a gradient held deeper
            // than directly under the filter is measured too.
            for (const ECGradient* gradient : filter->findChildren<const ECGradient*>()) {
                if (text.isEmpty() && gradient->gradientSteps().size() > maximumGradientSteps)
                    text = gradientTooLargeReason(gradient->gradientSteps().size());
            }
            for (const ECFreeformGradient* gradient : filter->findChildren<const ECFreeformGradient*>()) {
                // The limit holds for the sum over all shapes: two geometries of 600 points each
                // make 1200 and are refused, though each alone would pass.
                qsizetype points = 0;
                for (const ECFreeformGradientGeometry* geometry : gradient->gradientGeometries())
                    points += geometry->subGeometries().size();
                if (text.isEmpty() && points > maximumFreeformGradientPoints)
                    text = freeformGradientTooLargeReason(points);
            }
        }
    }
    if (text.isEmpty())
        return true;
    if (reason && reason->isEmpty())
        *reason = text;
    return false;
}

ECLoadScope::ECLoadScope()
{
    // Only the scope that finds no state creates it and becomes its owner. An inner scope leaves
    // m_owner false, so its end does not discard what the outer load has counted.
    if (!loadState) {
        loadState = new LoadState;
        m_owner = true;
    }
}

ECLoadScope::~ECLoadScope()
{
    if (m_owner) {
        // The counts are copied out before the state goes, which lets usage and lastLoadUsage
        // answer after the load.
        lastUsage = loadState->usage;
        delete loadState;
        loadState = nullptr;
    }
}

bool ECLoadScope::isLoading() { return loadState != nullptr; }

namespace {

// Makes the refusal stick: the first text is stored, and later calls answer that one whatever they
// pass. It needs a running load, which its callers check first.
bool refuseOverBudget(const QString& text, QString* reason)
{
    if (loadState->budgetRefusal.isEmpty())
        loadState->budgetRefusal = limitReason(text);
    if (reason && reason->isEmpty())
        *reason = loadState->budgetRefusal;
    return false;
}

} // namespace

bool ECLoadScope::charge(qint64 bytes, QString* reason)
{
    if (!loadState)
        return true;
    // Once the budget has refused something, even a small charge that would still fit fails, so a
    // load cannot carry on with parts missing.
    if (!loadState->budgetRefusal.isEmpty())
        return refuseOverBudget(loadState->budgetRefusal, reason);
    // Comparing with what is left, rather than adding first, avoids overflow for huge sizes. A
    // refused charge leaves the byte count as it was.
    if (bytes < 0 || bytes > ECDocumentLimits::memoryBudget - loadState->usage.bytes)
        return refuseOverBudget(
            tr("the document needs more than %1 MB of memory to open").arg(ECDocumentLimits::memoryBudget >> 20),
            reason);
    loadState->usage.bytes += bytes;
    return true;
}

qint64 ECLoadScope::remainingBytes()
{
    if (!loadState)
        return ECDocumentLimits::memoryBudget;
    // Answers 0 after a refusal even if bytes were left, for instance when the linked document
    // limit ended the load, so that callers sizing their work by it stop too.
    return loadState->budgetRefusal.isEmpty() ? ECDocumentLimits::memoryBudget - loadState->usage.bytes : 0;
}

QString ECLoadScope::budgetRefusal() { return loadState ? loadState->budgetRefusal : QString(); }

bool ECLoadScope::chargeObject(QString* reason)
{
    if (!loadState)
        return true;
    // Counted before the charge, so the totals include the object that was refused. At 2048 bytes
    // each, 1048576 objects alone use up the budget of 2 GB.
    ++loadState->usage.objects;
    return charge(bytesPerObject, reason);
}

bool ECLoadScope::chargePathPoints(qint64 points, QString* reason)
{
    if (!loadState)
        return true;
    loadState->usage.pathPoints += points;
    return charge(points * bytesPerPathPoint, reason);
}

bool ECLoadScope::chargePixels(qint64 width, qint64 height, QString* reason)
{
    if (!loadState)
        return true;
    // The division keeps width * height from overflowing; what passes is at most 2^31 pixels, so
    // the multiplication by four is within range as well. A size that fails is passed on as -1,
    // which charge refuses. For example, 30000 × 30000 passes here, but its 3.6 billion bytes are
    // then refused by the budget.
    if (width < 0 || height < 0 || (width > 0 && height > ECDocumentLimits::memoryBudget / width))
        return charge(-1, reason);
    loadState->usage.pixels += width * height;
    return charge(width * height * bytesPerPixel, reason);
}

bool ECLoadScope::chargeLinkedDocument(QString* reason)
{
    if (!loadState)
        return true;
    if (!loadState->budgetRefusal.isEmpty())
        return refuseOverBudget(loadState->budgetRefusal, reason);
    // Tested before counting: the 1000th document finds 999 and passes, the 1001st finds 1000 and
    // is refused. That refusal is stored as the budget's, so it ends the whole load and not just
    // this link.
    if (loadState->usage.linkedDocuments >= maximumLinkedDocuments)
        return refuseOverBudget(
            tr("the document's links lead to more than %1 linked documents in all").arg(maximumLinkedDocuments),
            reason);
    ++loadState->usage.linkedDocuments;
    return true;
}

// The pointer leads into the hash, and a later rememberLinkedFile may move its entries. Copy the
// array before reading on; the copy shares the bytes.
const QByteArray* ECLoadScope::readLinkedFile(const QString& canonicalPath)
{
    if (!loadState)
        return nullptr;
    const auto found = loadState->linkedFiles.constFind(canonicalPath);
    return found == loadState->linkedFiles.cend() ? nullptr : &*found;
}

void ECLoadScope::rememberLinkedFile(const QString& canonicalPath, const QByteArray& data)
{
    if (!loadState)
        return;
    ++loadState->usage.linkedFilesRead;
    loadState->linkedFiles.insert(canonicalPath, data);
}

ECLoadUsage ECLoadScope::usage() { return loadState ? loadState->usage : lastUsage; }

ECLoadUsage ECLoadScope::lastLoadUsage() { return lastUsage; }

void ECLoadScope::noteRefusal(const QString& reason)
{
    if (loadState && loadState->refusal.isEmpty())
        loadState->refusal = reason;
}

QString ECLoadScope::refusedForLimit(const QString& reason) { return limitReason(reason); }

// Must be asked while the load is still running, since the registered texts go with it. Afterwards
// it answers false.
bool ECLoadScope::isLimitRefusal(const QString& reason)
{
    if (!loadState || reason.isEmpty())
        return false;
    // A part read alone (an embedded document) says what it was before the limit's words.
    for (const QString& limit : std::as_const(loadState->limitReasons)) {
        // Compares endings because an embedding document may put its own words in front of the
        // limit's text.
        if (reason.endsWith(limit))
            return true;
    }
    return false;
}

// Clears the reason as it hands it over, so a later failure from plain damage is not reported with
// an old limit.
QString ECLoadScope::takeRefusal() { return loadState ? std::exchange(loadState->refusal, QString()) : QString(); }

int ECLoadScope::levelBase() { return loadState ? loadState->levelBase : 0; }

void ECLoadScope::setCurrentObjectLevel(int level)
{
    if (loadState)
        loadState->currentLevel = level;
}

// The chain holds only the files being read at the moment, not all files seen. Two links side by
// side to one file are therefore no cycle, while a file that leads back to itself is.
bool ECLoadScope::isInLinkChain(const QString& canonicalPath)
{
    return loadState && loadState->linkChain.contains(canonicalPath);
}

void ECLoadScope::pushLink(const QString& canonicalPath)
{
    if (loadState)
        loadState->linkChain.append(canonicalPath);
}

void ECLoadScope::popLink(const QString& canonicalPath)
{
    // Removes the path only if it is the innermost entry, so an unmatched call cannot take another
    // file off the chain.
    if (loadState && !loadState->linkChain.isEmpty() && loadState->linkChain.constLast() == canonicalPath)
        loadState->linkChain.removeLast();
}

// Create it after the load's scope and before reading objects. If the embedding object is at level
// 4, the base becomes 4 and the nested document's own objects are read at level 5.
ECLoadScope::NestedDocument::NestedDocument()
{
    if (loadState) {
        m_savedBase = loadState->levelBase;
        m_savedLevel = loadState->currentLevel;
        loadState->levelBase = loadState->currentLevel;
    }
}

ECLoadScope::NestedDocument::~NestedDocument()
{
    // Both values are put back, because the nested document's objects have overwritten the current
    // level; the next document stored in the same outer object would otherwise start from the
    // wrong base.
    if (loadState) {
        loadState->levelBase = m_savedBase;
        loadState->currentLevel = m_savedLevel;
    }
}

// One counter per thread, handed out by reference so that the constructor and destructor change
// the same value.
int& ECWalkDepthGuard::depth()
{
    thread_local int value = 0;
    return value;
}

// Counts even when the limit is already passed; the destructor takes it back either way. Ask
// isWithinLimit after taking the guard: the 99th guard still allows members, at level 100, and the
// 100th does not.
ECWalkDepthGuard::ECWalkDepthGuard() { ++depth(); }

ECWalkDepthGuard::~ECWalkDepthGuard() { --depth(); }

// The members sit one level below the object the guard was taken for.
bool ECWalkDepthGuard::isWithinLimit() const { return depth() + 1 <= ECDocumentLimits::maximumObjectNesting; }
