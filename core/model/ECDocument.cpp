// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECDocument.h"

#include "core/model/ECAttachStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocumentDelegate.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerCopy.h"
#include "core/model/ECPropertyUndo.h"
#include "core/support/ECLogging.h"
#include "core/support/ECMeasurementUnits.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QUndoStack>

#include <limits>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Holds the ordered artboards of a document and reports each change of that list by signal, to the
// delegates and to an undo stack. The raw insert and take calls set parent and document, update
// the list and notify; the calls for editing add an undo step that replays those raw calls.
// Delegates are reached through forEachDelegate, which copes with delegates that go away during a
// call. The file also manages one temporary folder per process, whose path is shared by all
// documents and guarded by a mutex.
QMutex& tempPathMutex()
{
    static QMutex mutex;
    return mutex;
}

// Hands out the shared string itself, so callers hold tempPathMutex for as long as they use the
// reference.
QString& tempPathStorage()
{
    static QString path;
    return path;
}

QString tempBase()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base;
}

QString makeTempPath()
{
    // The process ID keeps running processes apart and lets removeStaleTemporaryDirectories tell
    // whose folder it is looking at.
    return QDir(tempBase()).filePath(QStringLiteral("emblara-%1").arg(QCoreApplication::applicationPid()));
}

// A process that ends normally removes its folder; one that is killed leaves it behind.
void removeTempPathAtExit()
{
    // The flag has no lock of its own: both callers already hold tempPathMutex. It keeps the
    // routine from being registered again with each call.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qAddPostRoutine(&ECDocument::teardownTempPath);
}

bool processIsGone(qint64 pid)
{
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH means that it does
    // not; a refusal for lack of permission means that it does, so it counts as running. The range
    // check matters because zero and negative values address process groups, and a larger value
    // would be cut to some other process ID by the cast.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && ::kill(static_cast<pid_t>(pid), 0) != 0
        && errno == ESRCH;
}

} // namespace

ECDocument::ECDocument(QObject* parent)
    : QObject(parent)
    , m_documentVersion(currentDocumentVersion())
    , m_jobContainer(new ECExportControllerJobContainer(this))
{
    ensureOwnStack();
}

ECDocument::~ECDocument() = default;

void ECDocument::teardown()
{
    // The containers go first, while the delegates are still registered and can be told of what
    // happens.
    for (ECObjectsContainer* container : std::as_const(m_containers))
        container->teardown();
    m_delegates.clear();
}

void ECDocument::initTempPath()
{
    QMutexLocker lock(&tempPathMutex());
    QString& path = tempPathStorage();
    // Old folders are swept only when this call sets the path, not each time a document asks for
    // the folder.
    if (path.isEmpty()) {
        path = makeTempPath();
        removeStaleTemporaryDirectories(tempBase(), 24 * 60 * 60);
    }
    removeTempPathAtExit();
    if (!QDir().mkpath(path))
        qCWarning(ecCore) << "Cannot create the temporary folder" << path;
}

// Returns how many folders were removed completely; one that could not be fully deleted is not
// counted.
int ECDocument::removeStaleTemporaryDirectories(const QString& base, qint64 unusedForSeconds)
{
    // Only our own real folders, of processes that no longer run, untouched for a while: a
    // process of another PID namespace sharing the folder keeps what it still uses.
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-unusedForSeconds);
    const uint me = ::getuid();
    int removed = 0;
    QDirIterator it(base, { QStringLiteral("emblara-*") },
                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        bool isNumber = false;
        // Drops the eight characters of the prefix: a name ending in 4711 gives process 4711,
        // while one ending in a word is no number and is skipped.
        const qint64 pid = info.fileName().mid(8).toLongLong(&isNumber);
        // isDir follows symbolic links, so links are ruled out separately. The owner check leaves
        // other users' folders alone in a shared temporary location.
        if (!isNumber || info.isSymLink() || !info.isDir() || info.ownerId() != me)
            continue;
        // Our own folder is kept whatever its age, and so is that of a process that still runs,
        // even if the number has been reused by another program.
        if (pid == QCoreApplication::applicationPid() || !processIsGone(pid))
            continue;
        if (info.lastModified().toUTC() > cutoff)
            continue;
        if (QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

void ECDocument::teardownTempPath()
{
    QMutexLocker lock(&tempPathMutex());
    QString& path = tempPathStorage();
    if (!path.isEmpty() && QDir(path).exists())
        QDir(path).removeRecursively();
    // With the path cleared, a later request makes it anew.
    path.clear();
}

// Gives the path but does not create the folder; that is done by initTempPath. The removal at exit
// is registered here too, as the caller may create the folder itself.
QUrl ECDocument::urlToTemporaryDirectory()
{
    QMutexLocker lock(&tempPathMutex());
    QString& path = tempPathStorage();
    if (path.isEmpty())
        path = makeTempPath();
    removeTempPathAtExit();
    return QUrl::fromLocalFile(path);
}

// The document has no parent, so the caller owns it. The artboard is inserted raw and thus leaves
// no undo step in a new document.
ECDocument* ECDocument::configuredDocumentWithEmptyObjectsContainer()
{
    auto* document = new ECDocument();
    auto* container = new ECObjectsContainer(document);
    container->setSize(QSizeF(ECObjectsContainer::defaultSideLength, ECObjectsContainer::defaultSideLength));
    document->insertObjectsContainerRaw(container, 0);
    return document;
}

// The document becomes the parent of the given container; for null it makes an artboard of its
// own.
ECDocument* ECDocument::configuredDocumentWithObjectsContainer(ECObjectsContainer* container)
{
    auto* document = new ECDocument();
    if (!container)
        container = new ECObjectsContainer(document);
    document->insertObjectsContainerRaw(container, 0);
    return document;
}

int ECDocument::currentDocumentVersion() { return 1; }

// The document's own stack is made once and kept, so going back to it after using another stack
// finds its earlier steps again.
void ECDocument::ensureOwnStack()
{
    if (!m_ownStack)
        m_ownStack = new QUndoStack(this);
    m_undoStack = m_ownStack;
}

QUndoStack* ECDocument::undoManager() const { return m_undoStack.data(); }

// A null stack means a return to the document's own one.
void ECDocument::setUndoManager(QUndoStack* stack)
{
    if (stack)
        m_undoStack = stack;
    else
        ensureOwnStack();
}

void ECDocument::addDelegate(ECDocumentDelegate* delegate)
{
    // Refusing duplicates ensures that a delegate added twice is called once per change.
    if (delegate && !m_delegates.contains(delegate))
        m_delegates.append(delegate);
}

void ECDocument::removeDelegate(ECDocumentDelegate* delegate) { m_delegates.removeAll(delegate); }

QString ECDocument::displayName() const
{
    // Delegates are asked in the order they were added, and the first name that is not blank wins.
    for (const ECDocumentDelegate* delegate : m_delegates) {
        const QString name = delegate ? delegate->displayNameForDocument(this).trimmed() : QString();
        if (!name.isEmpty())
            return name;
    }
    return localized(QStringLiteral("_Common_Untitled"));
}

template <class F> void ECDocument::forEachDelegate(F&& call)
{
    // A copy, so that a delegate may remove itself or another during its call; one removed
    // meanwhile is not called.
    const QList<ECDocumentDelegate*> delegates = m_delegates;
    // A delegate may also delete the document during its call; the guard is checked before
    // m_delegates is touched again.
    QPointer<ECDocument> self = this;
    for (ECDocumentDelegate* delegate : delegates) {
        if (!self)
            return;
        if (m_delegates.contains(delegate))
            call(delegate);
    }
}

void ECDocument::insertObjectsContainerRaw(ECObjectsContainer* container, int index)
{
    // Parent, document and list are all set before anyone is told, so listeners see the artboard
    // in its final place.
    container->setParent(this);
    container->setDocument(this);
    m_containers.insert(std::clamp<qsizetype>(index, 0, m_containers.size()), container);
    emit valueChanged(QStringLiteral("objectsContainers"));
    forEachDelegate([&](ECDocumentDelegate* d) { d->documentDidAddObjectsContainer(this, container); });
}

void ECDocument::takeObjectsContainerRaw(ECObjectsContainer* container)
{
    if (!m_containers.removeOne(container))
        return;
    // From here on the artboard has no owner in the document; the caller or its undo step keeps
    // it. It is still alive when the delegates hear of its removal.
    container->setParent(nullptr);
    container->setDocument(nullptr);
    emit valueChanged(QStringLiteral("objectsContainers"));
    forEachDelegate([&](ECDocumentDelegate* d) { d->documentDidRemoveObjectsContainer(this, container); });
}

ECObjectsContainer* ECDocument::addNewObjectsContainer()
{
    auto* container = new ECObjectsContainer(this);
    // A new artboard takes the size of the primary one; in an empty document it keeps the size it
    // was constructed with.
    if (ECObjectsContainer* primary = primaryObjectsContainer())
        container->setSize(primary->size());
    addObjectsContainer(container, true);
    return container;
}

void ECDocument::addObjectsContainer(ECObjectsContainer* container, bool andFindFreeSpaceForObjectContainer)
{
    if (!container || m_containers.contains(container))
        return;
    if (andFindFreeSpaceForObjectContainer) {
        // Placed before it is in the model: part of the same step.
        container->setDocument(nullptr);
        // The artboard is not listed yet, so its own rectangle does not count when free space is
        // looked for.
        container->setPosition(freePositionForObjectsContainerOfSize(container->size()));
    }
    insertObjectsContainer(container, int(m_containers.size()));
}

void ECDocument::insertObjectsContainer(ECObjectsContainer* container, int index)
{
    if (!container || m_containers.contains(container))
        return;
    // Clamped before the step captures it, so redo uses the index that really applied: 9 in a list
    // of two becomes 2.
    index = int(std::clamp<qsizetype>(index, 0, m_containers.size()));
    // A copy of an artboard of this document (a suggestion applied to a new artboard) would
    // share its identifiers, and the file would not open again.
    if (objectsContainerWithUniqueIdentifier(container->uniqueIdentifier()))
        ECObjectsContainerCopy::renewIdentifiers(container);
    insertObjectsContainerRaw(container, index);
    // The step may still be held by a stack that outlives the document; its calls then do nothing.
    QPointer<ECDocument> self = this;
    ECAttachStep::record(
        undoManager(), container, tr("Add Artboard"),
        [self, container] {
            if (self)
                self->takeObjectsContainerRaw(container);
        },
        [self, container, index] {
            if (self)
                self->insertObjectsContainerRaw(container, index);
        });
}

void ECDocument::removeObjectsContainer(ECObjectsContainer* container)
{
    // Read before the artboard is taken out, so that undo can put it back between the same
    // neighbours.
    const int index = int(m_containers.indexOf(container));
    if (index < 0)
        return;
    takeObjectsContainerRaw(container);
    QPointer<ECDocument> self = this;
    ECAttachStep::record(
        undoManager(), container, tr("Delete Artboard"),
        [self, container, index] {
            if (self)
                self->insertObjectsContainerRaw(container, index);
        },
        [self, container] {
            if (self)
                self->takeObjectsContainerRaw(container);
        });
}

ECObjectsContainer* ECDocument::duplicateAndAddObjectsContainer(ECObjectsContainer* container)
{
    if (!container)
        return nullptr;
    // The copy goes last, as it is placed right of the others: the list and the canvas keep
    // one order.
    ECObjectsContainer* copy = container->copy();
    // Renewed before insertion, so insertObjectsContainer finds no clash with the source artboard.
    ECObjectsContainerCopy::renewIdentifiers(copy);
    copy->setTitle(ECObjectsContainerCopy::titleForCopy(this, container->title()));
    copy->setPosition(freePositionForObjectsContainerOfSize(copy->size()));
    insertObjectsContainer(copy, int(m_containers.size()));
    return copy;
}

void ECDocument::reorderObjectsContainer(ECObjectsContainer* container, qint64 toIndex)
{
    const int from = int(m_containers.indexOf(container));
    if (from < 0)
        return;
    // The target is the index after the move: in A, B, C, moving A to 2 gives B, C, A. A larger
    // index means the last place.
    const int to = int(std::clamp<qint64>(toIndex, 0, m_containers.size() - 1));
    if (from == to)
        return;
    m_containers.move(from, to);
    emit valueChanged(QStringLiteral("objectsContainers"));
    forEachDelegate([&](ECDocumentDelegate* d) { d->documentDidReorderObjectsContainers(this); });
    QPointer<ECDocument> self = this;
    auto move = [self, container](int index) {
        if (!self)
            return;
        // The present place is looked up and not remembered, so the step moves this artboard even
        // if others have shifted. If it is no longer listed, or the list is too short for the
        // index, nothing happens.
        const int current = int(self->m_containers.indexOf(container));
        if (current < 0 || index >= self->m_containers.size())
            return;
        self->m_containers.move(current, index);
        emit self->valueChanged(QStringLiteral("objectsContainers"));
        ECDocument* document = self.data();
        document->forEachDelegate(
            [document](ECDocumentDelegate* d) { d->documentDidReorderObjectsContainers(document); });
    };
    ECUndo::record(
        undoManager(), tr("Change Artboard Order"), [move, from] { move(from); }, [move, to] { move(to); });
}

// The result follows the order of the identifiers asked for; unknown ones are left out, and a
// repeated one gives its artboard again.
QList<ECObjectsContainer*> ECDocument::objectsContainersWithUniqueIdentifiers(const QStringList& identifiers) const
{
    QList<ECObjectsContainer*> result;
    for (const QString& identifier : identifiers) {
        if (ECObjectsContainer* container = objectsContainerWithUniqueIdentifier(identifier))
            result.append(container);
    }
    return result;
}

ECObjectsContainer* ECDocument::objectsContainerWithUniqueIdentifier(const QString& identifier) const
{
    for (ECObjectsContainer* container : m_containers) {
        if (container->uniqueIdentifier() == identifier)
            return container;
    }
    return nullptr;
}

QPointF ECDocument::freePositionForObjectsContainerOfSize(const QSizeF& size, double spacing) const
{
    (void)size;
    if (m_containers.isEmpty())
        return QPointF();
    // Right of everything, top-aligned with the topmost artboard.
    double right = -std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    for (ECObjectsContainer* container : m_containers) {
        const QRectF rect = container->rectInDocument();
        right = std::max(right, rect.right());
        top = std::min(top, rect.top());
    }
    return QPointF(right + spacing, top);
}

void ECDocument::makeSureThatNoObjectsContainerAreOverlappingKeepingObjectsContainerAtTheSamePlace(
    ECObjectsContainer* keep, double withSpacing)
{
    withSpacing = std::max(0.0, withSpacing);
    // Place the others one by one: each moves right until it is clear of those already placed.
    QList<QRectF> placed;
    // The kept artboard is placed first, so all others give way to it wherever it is in the list.
    if (keep && m_containers.contains(keep))
        placed.append(keep->rectInDocument());
    for (ECObjectsContainer* container : std::as_const(m_containers)) {
        if (container == keep)
            continue;
        QRectF rect = container->rectInDocument();
        bool moved = true;
        int guard = 0;
        // Moving clear of one rectangle can run into another that was already checked, so the pass
        // repeats until nothing moves. The counter bounds the loop.
        while (moved && guard++ < 10000) {
            moved = false;
            for (const QRectF& other : std::as_const(placed)) {
                // With a spacing of 10 and a placed artboard from 0 to 100, one starting at 50
                // moves to 110. Grown by 10 it then only touches the other at 100, which QRectF
                // does not count as intersecting, so a gap of exactly the spacing is accepted.
                if (rect.adjusted(-withSpacing, -withSpacing, withSpacing, withSpacing).intersects(other)) {
                    rect.moveLeft(other.right() + withSpacing);
                    moved = true;
                }
            }
        }
        // Artboards that did not have to move are not written to.
        if (rect.topLeft() != container->position())
            container->setPosition(rect.topLeft());
        placed.append(rect);
    }
}

bool ECDocument::anyObjectInAnyObjectsContainerPresent() const
{
    return std::any_of(m_containers.cbegin(), m_containers.cend(),
                       [](ECObjectsContainer* c) { return c->anyObjectPresent(); });
}

// Groups objects by artboard, keeping their given order within a group and listing each once. Null
// objects and those outside any artboard are dropped.
QList<QPair<ECObjectsContainer*, QList<ECBaseObject*>>> ECDocument::sortObjectsToMapTableByObjectsContainer(
    const QList<ECBaseObject*>& objects)
{
    QList<QPair<ECObjectsContainer*, QList<ECBaseObject*>>> table;
    for (ECBaseObject* object : objects) {
        ECObjectsContainer* container = object ? object->objectsContainer() : nullptr;
        if (!container)
            continue;
        auto it = std::find_if(table.begin(), table.end(),
                               [container](const auto& entry) { return entry.first == container; });
        if (it == table.end())
            table.append({ container, { object } });
        else if (!it->second.contains(object))
            it->second.append(object);
    }
    // Document order when the containers share a document.
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) {
        ECDocument* da = a.first->document();
        // Artboards of different documents, or of none, have no common order and compare as equal.
        if (!da || da != b.first->document())
            return false;
        return da->objectsContainers().indexOf(a.first) < da->objectsContainers().indexOf(b.first);
    });
    return table;
}

void ECDocument::setMeasurementUnit(int unit, QUndoStack* withUndoManager)
{
    if (unit == m_measurementUnit)
        return;
    // An unknown unit is refused with a warning, and the current one stays.
    if (!ECMeasurementUnits::unitFromInt(unit)) {
        qCWarning(ecCore) << "Refused unknown measurement unit" << unit;
        return;
    }
    const int old = m_measurementUnit;
    m_measurementUnit = unit;
    // The step goes to the stack passed in, not to the document's undoManager().
    ECPropertyUndo::record(withUndoManager, this, QStringLiteral("measurementUnit"), old, unit);
    emit valueChanged(QStringLiteral("measurementUnit"));
}

void ECDocument::setPrintInfoData(const QVariantMap& data)
{
    if (data == m_printInfoData)
        return;
    m_printInfoData = data;
    emit valueChanged(QStringLiteral("printInfoData"));
    // This change has no undo step, so delegates would not learn from the stack that the document
    // was edited.
    markEditedWithoutUndoRegistration();
}

void ECDocument::markEditedWithoutUndoRegistration(ECObjectsContainer* container, ECBaseObject* object)
{
    forEachDelegate(
        [&](ECDocumentDelegate* d) { d->objectsInObjectsContainerWithoutUndoRegistration(container, this, object); });
    emit editedWithoutUndoRegistration();
}

void ECDocument::objectsDidChange(ECObjectsContainer* container, const QList<ECBaseObject*>& objects, bool withUndo,
                                  ECChangeAspects aspects)
{
    // Only delegates are told here; no signal is emitted in either branch.
    if (m_delegates.isEmpty())
        return;
    if (withUndo) {
        forEachDelegate(
            [&](ECDocumentDelegate* d) { d->objectsInObjectsContainer(container, this, objects, aspects); });
    } else {
        // This delegate call takes a single object: the first of the list, or null when the list
        // is empty. The aspects are not passed on.
        forEachDelegate([&](ECDocumentDelegate* d) {
            d->objectsInObjectsContainerWithoutUndoRegistration(container, this, objects.value(0));
        });
    }
}
