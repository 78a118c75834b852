// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECEmbeddedDocumentObject.h"

#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/archive/ECUnarchiver.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "core/support/ECLogging.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QUndoStack>

#include <algorithm>

namespace {
// Lets an object hold a whole document, either stored as data inside it or linked from a file, and
// draws that document's primary artboard scaled into its frame. The setters load a document and
// hand it to adoptDocument, which owns the switch from the old one to the new. A registry shared
// by all these objects, guarded by one mutex, records who holds each document and where files lie;
// climbing it gives the files above an object, and a link that leads back to one of them is
// refused. Edits inside the held document arrive through delegate callbacks, which drop the cached
// archive and mark the outer document as edited.
const bool registered = ECBaseObject::registerKind<ECEmbeddedDocumentObject>(
    QStringLiteral("Embedded Document"), QSizeF(200, 200), { { QStringLiteral("hasOwnContent"), true } });

void disposeDocument(ECDocument* document)
{
    if (!document)
        return;
    document->teardown();
    delete document;
}

// Which object holds each embedded document, and where the application keeps its own
// documents: together they name the files a document comes from.
struct Registry {
    // Guards both maps. It is not recursive, so code that holds it must not call a function that
    // locks it again.
    QMutex mutex;
    QHash<const ECDocument*, const ECEmbeddedDocumentObject*> owners;
    QHash<const ECDocument*, QString> locations;
};

Registry& registry()
{
    // Never destroyed: objects that go at exit after it still unregister.
    static Registry* instance = new Registry;
    return *instance;
}

// Resolves symbolic links and ".." so that two spellings of one file compare equal. A file that
// does not exist gives an empty string, which the callers have to discard.
QString canonicalPathOfLink(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    return QFileInfo(path).canonicalFilePath();
}

const QString& embeddedFailurePrefix()
{
    // Translated once, at the first use, so the startsWith test in setEmbeddedDocumentData
    // compares against the same text that was put in front earlier.
    static const QString prefix = ECEmbeddedDocumentObject::tr("The embedded document cannot be read");
    return prefix;
}

// The links named in a document file and in the documents stored inside it, found in the
// stored data without building a document (and so without following any link).
QStringList linksInDocumentData(const QByteArray& fileData)
{
    QStringList links;
    // Work lists take the place of recursion here and below, so deep nesting in the data cannot
    // exhaust the call stack.
    QList<QByteArray> files { fileData };
    // Bounds the search: at most 10000 documents are examined, the outer file included. After that
    // the links found so far are returned.
    int documentsLeft = 10000;
    while (!files.isEmpty() && documentsLeft-- > 0) {
        const QByteArray data = files.takeLast();
        if (!ECArchiveFormat::readHeader(data).valid)
            continue;
        QString reason;
        const QByteArray payload = ECArchiveFormat::unwrap(data, &reason);
        if (!reason.isEmpty())
            continue;
        QCborStreamReader reader(payload);
        QList<QCborValue> pending { QCborValue::fromCbor(reader) };
        while (!pending.isEmpty()) {
            const QCborValue value = pending.takeLast();
            if (value.isArray()) {
                for (const QCborValue& item : value.toArray())
                    pending.append(item);
            } else if (value.isMap()) {
                const QCborMap map = value.toMap();
                for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                    const QString key = it.key().toString();
                    // The search looks at keys, not at object types, so a non-empty "fileURL"
                    // string in any map counts as a link. Embedded data is queued as a file of its
                    // own, because it has its own header and wrapping.
                    if (key == QLatin1String("fileURL") && it.value().isString() && !it.value().toString().isEmpty())
                        links.append(it.value().toString());
                    else if (key == QLatin1String("embeddedDocumentData") && it.value().isByteArray())
                        files.append(it.value().toByteArray());
                    else if (it.value().isMap() || it.value().isArray())
                        pending.append(it.value());
                }
            }
        }
    }
    return links;
}
} // namespace

// An empty path, or one that names no existing file, removes the entry. The map is keyed by the
// document's address, so the entry should be removed before the document is deleted.
void ECEmbeddedDocumentObject::setFileLocationOfDocument(const ECDocument* document, const QString& path)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        r.locations.remove(document);
    else
        r.locations.insert(document, canonical);
}

// Follows links from file to file, starting with the path itself. If this document is file A and
// the path is B, which links to C, which links to A, the list goes B, C, A and the result is true.
bool ECEmbeddedDocumentObject::linkWouldFormCycle(const QString& path, const QSet<QString>& canonicalAncestors)
{
    QSet<QString> visited;
    QStringList pending { QFileInfo(path).canonicalFilePath() };
    while (!pending.isEmpty()) {
        const QString file = pending.takeLast();
        // Skipping visited files ends the walk when linked files form a ring among themselves
        // without touching an ancestor.
        if (file.isEmpty() || visited.contains(file))
            continue;
        // Tested before the file is opened, so linking directly to an ancestor is caught without
        // reading it.
        if (canonicalAncestors.contains(file))
            return true;
        visited.insert(file);
        const QFileInfo info(file);
        // Files that are not regular or are too large are passed over and add no links.
        if (!info.isFile() || info.size() > ECDocumentLimits::maximumFileSize)
            continue;
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            continue;
        for (const QString& link : linksInDocumentData(input.read(info.size())))
            pending.append(canonicalPathOfLink(QUrl(link)));
    }
    return false;
}

// Gives null for a document that no embedded object holds, such as one at the top level.
const ECEmbeddedDocumentObject* ECEmbeddedDocumentObject::holderOfDocument(const ECDocument* document)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.owners.value(document);
}

// Climbs from object to container to document to the object holding that document, collecting each
// holder's link and each document's recorded location. An object in b.doc, which is itself linked
// from a.doc, gets both files if a.doc's location is recorded.
QSet<QString> ECEmbeddedDocumentObject::ancestorFiles() const
{
    QSet<QString> files;
    Registry& r = registry();
    // Held for the whole climb, which therefore reads the maps directly instead of calling
    // holderOfDocument.
    QMutexLocker lock(&r.mutex);
    QSet<const ECDocument*> seen;
    const ECBaseObject* object = this;
    while (object) {
        const auto* embedded = qobject_cast<const ECEmbeddedDocumentObject*>(object);
        // The object's own link is left out: it is the value about to be replaced, not something
        // above the object.
        if (embedded && object != this && !embedded->fileURL().isEmpty())
            files.insert(canonicalPathOfLink(embedded->fileURL()));
        const ECObjectsContainer* container = object->objectsContainer();
        const ECDocument* document = container ? container->document() : nullptr;
        if (!document || seen.contains(document))
            break;
        seen.insert(document);
        if (const QString location = r.locations.value(document); !location.isEmpty())
            files.insert(location);
        object = r.owners.value(document);
    }
    // Links to missing files resolve to an empty path, which names no file and must not count as
    // an ancestor.
    files.remove(QString());
    return files;
}

ECEmbeddedDocumentObject::ECEmbeddedDocumentObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

// Releasing the document also removes this object from the registry, which would otherwise keep a
// pointer to a deleted holder.
ECEmbeddedDocumentObject::~ECEmbeddedDocumentObject() { adoptDocument(nullptr); }

void ECEmbeddedDocumentObject::teardown() { ECBaseObject::teardown(); }

// Takes ownership of the document and deletes the previous one, so callers must read whatever they
// need from the old document first. Null leaves the object empty.
void ECEmbeddedDocumentObject::adoptDocument(ECDocument* document)
{
    if (document == m_document)
        return;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        // The entry is removed only while it still names this object; another holder may have
        // registered the document since.
        if (m_document && r.owners.value(m_document) == this)
            r.owners.remove(m_document);
        if (document)
            r.owners.insert(document, this);
    }
    // Done after the lock is released: the old document can contain embedded objects whose
    // destructors come back here and lock the same mutex. The delegate is removed first, so that
    // changes during teardown are not taken for edits.
    if (m_document) {
        m_document->removeDelegate(this);
        disposeDocument(m_document);
    }
    m_document = document;
    m_cachedDataValid = false;
    if (m_document)
        m_document->addDelegate(this);
}

void ECEmbeddedDocumentObject::setEmbeddedDocument(ECDocument* document)
{
    if (document == m_document)
        return;
    // Undo works on archived bytes rather than pointers, since adopting the new document deletes
    // the old one.
    const QVariant oldData = embeddedDocumentData();
    const QVariant oldURL = m_fileURL;
    // Cleared before the new data is read below, because embeddedDocumentData returns nothing
    // while a link is set.
    m_fileURL.clear();
    m_loadFailureReason.clear();
    adoptDocument(document);
    recordPropertyUndo("embeddedDocumentData", oldData, embeddedDocumentData());
    if (!oldURL.toUrl().isEmpty())
        recordPropertyUndo("fileURL", oldURL, QUrl());
    didChangeValue(QStringLiteral("embeddedDocument"));
}

// Empty for a linked document, whose content stays in its own file. Otherwise the document is
// archived at the first request after a change, and the bytes are reused until the next edit.
QByteArray ECEmbeddedDocumentObject::embeddedDocumentData() const
{
    if (!m_document || !m_fileURL.isEmpty())
        return {};
    if (!m_cachedDataValid) {
        m_cachedData = ECDocument::archiveDocument(m_document);
        m_cachedDataValid = true;
    }
    return m_cachedData;
}

void ECEmbeddedDocumentObject::setEmbeddedDocumentData(const QByteArray& data)
{
    if (m_fileURL.isEmpty() && m_document && data == embeddedDocumentData())
        return;
    ECDocument* document = nullptr;
    m_loadFailureReason.clear();
    if (!data.isEmpty()) {
        QString reason;
        // Loaded before anything is replaced, so a failure keeps the current document and changes
        // only the failure reason.
        document = ECUnarchiver::unarchiveDocument(data, nullptr, &reason);
        if (!document) {
            // Said once: a failure deep inside nested documents is not wrapped at every level.
            m_loadFailureReason = reason.startsWith(embeddedFailurePrefix())
                ? reason
                : embeddedFailurePrefix() + QStringLiteral(": ") + reason;
            qCWarning(ecCore).noquote() << "embedded document object:" << m_loadFailureReason;
            return;
        }
    }
    const QVariant oldData = embeddedDocumentData();
    adoptDocument(document);
    // The given bytes become the cache, after adoptDocument has invalidated it, so an unedited
    // document is stored again exactly as it was read. Empty data leaves no document and no valid
    // cache.
    m_cachedData = data;
    m_cachedDataValid = document != nullptr;
    recordPropertyUndo("embeddedDocumentData", oldData, data);
    didChangeValue(QStringLiteral("embeddedDocument"));
}

void ECEmbeddedDocumentObject::setFileURL(const QUrl& url)
{
    if (url == m_fileURL)
        return;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const bool follow = ECDocumentLimits::followsDocumentLinks();
    if (follow && !url.isEmpty() && !ECLoadScope::isLoading()) {
        // An edit that would make a document show itself is refused: nothing changes and
        // no undo step is recorded. (While reading, the chain of open links catches it.)
        const QSet<QString> ancestors = ancestorFiles();
        // Without known files above this object there is nothing to lead back to, and the walk
        // through linked files is skipped.
        if (!ancestors.isEmpty() && linkWouldFormCycle(path, ancestors)) {
            m_loadFailureReason = tr("The document “%1” cannot be linked: it leads back to this document.")
                                      .arg(QFileInfo(path).fileName());
            qCWarning(ecCore).noquote() << "embedded document object:" << m_loadFailureReason;
            return;
        }
    }
    const QVariant oldURL = m_fileURL;
    // Must be read before m_fileURL is assigned: once a link is set, embeddedDocumentData returns
    // nothing and the replaced content would be missing from the undo step.
    const QVariant oldData = embeddedDocumentData();
    m_fileURL = url;
    m_loadFailureReason.clear();
    ECDocument* document = nullptr;
    if (!url.isEmpty() && !follow) {
        // This process opens no files on a document's behalf; a placeholder stands in.
        m_loadFailureReason = tr("Linked documents are not opened here.");
    } else if (!url.isEmpty()) {
        QString reason;
        document = ECUnarchiver::unarchiveDocumentFromPath(path, nullptr, &reason);
        if (!document) {
            // The link is kept (the file may come back); the object shows nothing meanwhile.
            m_loadFailureReason = tr("The linked document “%1” cannot be read: %2.").arg(path, reason);
            qCWarning(ecCore).noquote() << "embedded document object:" << m_loadFailureReason;
        }
    }
    // Still null if the URL is empty, links are not followed or the file could not be read; the
    // former document goes in those cases too.
    adoptDocument(document);
    recordPropertyUndo("fileURL", oldURL, m_fileURL);
    // Recorded only when the link replaced stored content; going from one link to another leaves
    // the data empty on both sides.
    if (!oldData.toByteArray().isEmpty())
        recordPropertyUndo("embeddedDocumentData", oldData, QByteArray());
    didChangeValue(QStringLiteral("fileURL"));
    didChangeValue(QStringLiteral("embeddedDocument"));
}

void ECEmbeddedDocumentObject::embeddedDocumentWasEdited()
{
    m_cachedDataValid = false;
    didChangeValue(QStringLiteral("embeddedDocument"));
    // The embedded document is saved as part of this one: this document is now edited.
    if (ECObjectsContainer* container = objectsContainer()) {
        if (ECDocument* document = container->document())
            document->markEditedWithoutUndoRegistration(container, this);
    }
}

// Only changes in the held document matter; a report about any other document is ignored.
void ECEmbeddedDocumentObject::objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                                         const QList<ECBaseObject*>& withChangedObjects,
                                                         ECChangeAspects)
{
    (void)container;
    (void)withChangedObjects;
    if (inDocumentDidChange == m_document)
        embeddedDocumentWasEdited();
}

// Changes without an undo step alter the stored bytes just the same, so they invalidate the cache
// too.
void ECEmbeddedDocumentObject::objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                                                ECDocument* inDocumentDidChange,
                                                                                ECBaseObject* withChangedObject)
{
    (void)container;
    (void)withChangedObject;
    if (inDocumentDidChange == m_document)
        embeddedDocumentWasEdited();
}

// For an artboard of 400 by 200 in a frame of 200 by 200 the factor is min(0.5, 1) = 0.5 and the
// offset is (0, 50), so the corner (400, 200) lands at (200, 150).
QTransform ECEmbeddedDocumentObject::artboardToObject() const
{
    const ECObjectsContainer* artboard = m_document ? m_document->primaryObjectsContainer() : nullptr;
    if (!artboard)
        return {};
    const QSizeF from = artboard->size();
    const QSizeF to = scale();
    // Prevents a division by zero. Written as a negation, it also rejects sizes that are not
    // numbers; the result is then the identity.
    if (!(from.width() > 0 && from.height() > 0))
        return {};
    // The artboard keeps its proportions, centred in the frame.
    const double factor = std::min(to.width() / from.width(), to.height() / from.height());
    QTransform t;
    // QTransform applies the later call to a point first, so points are scaled and then moved, and
    // the offset is in frame units.
    t.translate((to.width() - from.width() * factor) / 2, (to.height() - from.height() * factor) / 2);
    t.scale(factor, factor);
    return t;
}

// Follows the fitted artboard and not the frame: a 400 by 200 artboard in a 200 by 200 frame gives
// a strip from y = 50 to y = 150.
QPainterPath ECEmbeddedDocumentObject::outlinePath() const
{
    const ECObjectsContainer* artboard = m_document ? m_document->primaryObjectsContainer() : nullptr;
    if (!artboard)
        return {};
    QPainterPath path;
    path.addRect(QRectF(QPointF(), artboard->size()));
    return artboardToObject().map(path);
}

// The second case matches the crossed placeholder in drawPlain. A link that is followed but cannot
// be read gives false, as nothing is drawn for it.
bool ECEmbeddedDocumentObject::hasAnyContentToPreview() const
{
    return (m_document && m_document->primaryObjectsContainer())
        || (!m_fileURL.isEmpty() && !ECDocumentLimits::followsDocumentLinks());
}

void ECEmbeddedDocumentObject::drawPlain(QPainter* painter) const
{
    if (!painter)
        return;
    if (!m_document && !m_fileURL.isEmpty() && !ECDocumentLimits::followsDocumentLinks()) {
        // A linked document that is not opened: a crossed frame marks where it goes.
        const QRectF frame(QPointF(), scale());
        painter->save();
        painter->fillRect(frame, QColor(0, 0, 0, 20));
        // A pen of width 0 is cosmetic: the line stays one pixel wide at any zoom.
        painter->setPen(QPen(QColor(0, 0, 0, 90), 0));
        painter->drawRect(frame);
        painter->drawLine(frame.topLeft(), frame.bottomRight());
        painter->drawLine(frame.topRight(), frame.bottomLeft());
        painter->restore();
        return;
    }
    const ECObjectsContainer* artboard = m_document ? m_document->primaryObjectsContainer() : nullptr;
    // Lives until the method returns, so it spans the nested drawPlain calls below, and drawing
    // stops once documents within documents go too deep.
    const ECWalkDepthGuard depth;
    if (!artboard || !depth.isWithinLimit())
        return;
    painter->save();
    painter->setTransform(artboardToObject(), true);
    const QRectF bounds(QPointF(), artboard->size());
    // Intersecting keeps the clip of an outer embedded document in force, so content cannot spill
    // over either edge.
    painter->setClipRect(bounds, Qt::IntersectClip);
    if (artboard->backgroundColor().alpha() > 0)
        painter->fillRect(bounds, artboard->backgroundColor());
    // Painted in list order, so the object at index 0 ends up behind the others.
    for (const ECBaseObject* object : artboard->objects()) {
        if (!object->visible())
            continue;
        painter->save();
        painter->setTransform(object->transform(), true);
        // setOpacity replaces the painter's value, so the two are multiplied: an object at 0.5
        // inside one drawn at 0.5 appears at 0.25. The save and restore keep this from reaching
        // the next object.
        painter->setOpacity(painter->opacity() * object->opacity());
        object->drawPlain(painter);
        painter->restore();
    }
    painter->restore();
}

QImage ECEmbeddedDocumentObject::createIconImage(const QSize& size) const
{
    // A page holding a smaller page.
    QPainterPath outer;
    outer.addRoundedRect(QRectF(0, 0, 100, 100), 8, 8);
    QPainterPath hole;
    hole.addRect(QRectF(10, 10, 80, 80));
    QPainterPath inner;
    inner.addRoundedRect(QRectF(25, 25, 50, 50), 5, 5);
    // The hole is cut before the inner page is added, as it would otherwise remove that page too.
    // What remains is a frame 10 wide, a gap of 15 and a page of 50 by 50.
    return ECObjectIconPainter::iconFromPath(outer.subtracted(hole).united(inner), size);
}

QVariantList ECEmbeddedDocumentObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    int order = 800;
    for (const char* placeholder :
         { "SelectNewFileEmbeddedDocumentButtonPlaceholder", "EditEmbeddedDocumentButtonPlaceholder" }) {
        const QString name = QString::fromLatin1(placeholder);
        // The two entries get orders 800 and 790 and carry only a placeholder name, which a panel
        // reads before the editors see the description.
        list << valueDescription(QStringLiteral("ButtonValueEditor"),
                                 QStringLiteral("ECEmbeddedDocumentObject.") + name, order, {}, {},
                                 { { ECValueDescriptionKeys::PlaceholderType, name } });
        order -= 10;
    }
    return list;
}
