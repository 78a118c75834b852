// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECObjectTemplatesManager.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECFilterPreset.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECLogging.h"
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

// Stores object templates as files in two folders and serves them as two in-memory lists. Library
// JSON becomes live objects, which a scratch container archives into templates, written out one
// file each; reload() reads the folders back and swaps both lists under m_mutex. Code that changes
// a folder calls reload() and then announce(), so that observers find the new lists. A template's
// identifier is also its file name, which is how removal and library ordering find it again.
// Placing a template runs the other way: the archive becomes a new object, which gets fresh
// identifiers before it joins a container.
const QString ECObjectTemplatesManager_TemplatesDidChangeNotificationName
    = QStringLiteral("ECObjectTemplatesManager_TemplatesDidChangeNotificationName");

namespace {

// 64 MiB, or 67108864 bytes. readFolder() compares it with the size on disk before opening a file,
// so a huge one is never loaded into memory.
constexpr qint64 kMaximumFileSize = 64 * 1024 * 1024;
// The outermost object has depth 0, so depths 0 to 16 are built and depth 17 is refused. This
// bounds the recursion in createObjectFromJson().
constexpr int kMaximumDepth = 16;
// The name does not end in the template extension, so neither readFolder() nor the clean-up before
// an install picks the marker up.
const QString kVersionMarker = QStringLiteral(".libraryVersion");

// Answers false in every case, so a bool function can set the reason and leave in one statement.
// Functions that answer pointers call it and return nullptr themselves. An earlier reason is
// overwritten.
bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

QString baseFolder() { return ECPreferenceController::userDataDirectory() + QStringLiteral("/ObjectTemplates"); }
QString userFolder() { return baseFolder() + QStringLiteral("/User"); }
QString predefinedFolder() { return baseFolder() + QStringLiteral("/Predefined"); }

QByteArray bundledLibrary()
{
    QFile file(QStringLiteral(":/templates/templates.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QSaveFile writes to a temporary file that replaces the target only in commit(), so a failed
// write leaves an existing file as it was. Empty data counts as a failure, which keeps a template
// that could not be serialised from becoming an empty file.
bool writeFile(const QString& path, const QByteArray& data, QString* reason)
{
    QSaveFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(reason, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

// Points and sizes are written in JSON as two-element arrays and colours as strings; other types
// go through QVariant's own conversion. The result may be used only when ok is true, since a value
// is returned in either case.
QVariant jsonToProperty(const QJsonValue& value, const QMetaProperty& property, bool* ok)
{
    *ok = true;
    const QMetaType type = property.metaType();
    // A value that is not an array gives an empty one here, and at() beyond the end gives an
    // undefined value that reads as 0, so the size checks below may come first or last without
    // harm.
    const QJsonArray a = value.toArray();
    if (type == QMetaType::fromType<QPointF>()) {
        *ok = a.size() == 2;
        return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
    }
    // Both sides must be above zero: [40, 30] passes, while [40, 0] and [40] are refused.
    if (type == QMetaType::fromType<QSizeF>()) {
        *ok = a.size() == 2 && a.at(0).toDouble() > 0 && a.at(1).toDouble() > 0;
        return QSizeF(a.at(0).toDouble(), a.at(1).toDouble());
    }
    if (type == QMetaType::fromType<QColor>()) {
        const QColor color(value.toString());
        *ok = color.isValid();
        return color;
    }
    // The conversion may change the kind of value: the string "12" is accepted for a double
    // property and becomes 12.0.
    QVariant v = value.toVariant();
    *ok = v.convert(type);
    return v;
}

} // namespace

// Fills the lists but installs nothing and posts nothing. Until
// copyPredefinedObjectTemplatesIfNecessary() has run, the predefined list may come straight from
// the bundle.
ECObjectTemplatesManager::ECObjectTemplatesManager(QObject* parent)
    : QObject(parent)
{
    reload();
}

ECObjectTemplatesManager* ECObjectTemplatesManager::sharedObjectsTemplatesManager()
{
    // The static initialiser runs once, even when several threads arrive together. With an
    // application object present, that object becomes the parent and deletes the manager.
    // setParent() needs both objects in the same thread, so the first call belongs on the
    // application's thread.
    static ECObjectTemplatesManager* shared = [] {
        auto* manager = new ECObjectTemplatesManager();
        if (QCoreApplication::instance())
            manager->setParent(QCoreApplication::instance());
        return manager;
    }();
    return shared;
}

QList<ECObjectTemplateRef> ECObjectTemplatesManager::userObjectTemplates() const
{
    // The lock covers only the copying of the list. The caller keeps a snapshot whose shared
    // pointers stay valid when a later reload() replaces m_user.
    QMutexLocker locker(&m_mutex);
    return m_user;
}

QList<ECObjectTemplateRef> ECObjectTemplatesManager::predefinedObjectTemplates() const
{
    QMutexLocker locker(&m_mutex);
    return m_predefined;
}

// Files that are too large, unreadable or damaged are logged and left out, so one bad file does
// not hide the others. The lists are not touched here, which lets reload() call this without
// holding the mutex.
QList<ECObjectTemplateRef> ECObjectTemplatesManager::readFolder(const QString& folder, bool isUser) const
{
    QList<ECObjectTemplateRef> templates;
    QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("*.") + QLatin1String(ECObjectTemplate::fileExtension) }, QDir::Files);
    // Oldest first, with the file name deciding between equal times, so that files written within
    // the same clock tick still come out in a fixed order.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() == b.lastModified() ? a.fileName() < b.fileName() : a.lastModified() < b.lastModified();
    });
    for (const QFileInfo& info : files) {
        QFile file(info.filePath());
        if (info.size() > kMaximumFileSize || !file.open(QIODevice::ReadOnly)) {
            qCWarning(ecCore) << "object template cannot be read:" << info.filePath();
            continue;
        }
        QString reason;
        // The identifier is the file name without its last extension, so "a.b.emblaraTemplate"
        // gives "a.b". removeTemplate() rebuilds the path from it, so the two must stay in step.
        ECObjectTemplateRef objectTemplate
            = ECObjectTemplate::templateFromFileData(file.readAll(), info.completeBaseName(), isUser, &reason);
        if (!objectTemplate) {
            qCWarning(ecCore).noquote() << "object template" << info.filePath() << "skipped:" << reason;
            continue;
        }
        templates << objectTemplate;
    }
    return templates;
}

// Reads and parses everything before taking the lock, so the getters never wait for the disk, and
// then replaces both lists under one lock. It does not notify; callers follow it with announce()
// where observers need to know.
void ECObjectTemplatesManager::reload()
{
    QList<ECObjectTemplateRef> user = readFolder(userFolder(), true);
    QList<ECObjectTemplateRef> predefined = readFolder(predefinedFolder(), false);
    if (predefined.isEmpty()) {
        // Not installed (yet, or the folder cannot be written): straight from the bundle.
        QString reason;
        predefined = templatesFromLibraryJson(bundledLibrary(), &reason);
    } else {
        // Library order rather than file dates.
        QString reason;
        QStringList order;
        for (const ECObjectTemplateRef& t : templatesFromLibraryJson(bundledLibrary(), &reason))
            order << t->identifier();
        // Identifiers unknown to the library get the key order.size() and go last. With the order
        // a, b and the files c, b, a the keys are 2, 1, 0 and the result is a, b, c. The sort must
        // be stable so that several unknown ones keep their date order. If the library cannot be
        // read, all keys are 0 and the date order stands.
        std::stable_sort(predefined.begin(), predefined.end(),
                         [&order](const ECObjectTemplateRef& a, const ECObjectTemplateRef& b) {
                             const qsizetype ia = order.indexOf(a->identifier()), ib = order.indexOf(b->identifier());
                             return (ia < 0 ? order.size() : ia) < (ib < 0 ? order.size() : ib);
                         });
    }
    QMutexLocker locker(&m_mutex);
    m_user = user;
    m_predefined = predefined;
}

// Must run after reload() has returned and released m_mutex. The mutex is not recursive, so an
// observer that called a getter during a post made under the lock would deadlock.
void ECObjectTemplatesManager::announce()
{
    NotificationCenter::defaultCenter().post(ECObjectTemplatesManager_TemplatesDidChangeNotificationName, this);
}

QUrl ECObjectTemplatesManager::userObjectTemplatesDirectoryURL() const { return QUrl::fromLocalFile(userFolder()); }
QUrl ECObjectTemplatesManager::predefinedObjectTemplatesDirectoryURL() const
{
    return QUrl::fromLocalFile(predefinedFolder());
}

// mkpath() creates missing parents and also succeeds for a folder that already exists, so repeated
// calls do no harm. If the user folder fails, the predefined one is not tried.
bool ECObjectTemplatesManager::createDirectoriesIfNecessary() const
{
    const bool ok = QDir().mkpath(userFolder()) && QDir().mkpath(predefinedFolder());
    if (!ok)
        qCWarning(ecCore) << "cannot create the object template folders in" << baseFolder();
    return ok;
}

bool ECObjectTemplatesManager::copyPredefinedObjectTemplatesIfNecessary()
{
    if (!createDirectoriesIfNecessary())
        return false;
    int version = 0;
    QString reason;
    // Parsed before the marker is looked at, because the comparison needs the library's version. A
    // library without a "version" entry counts as 1.
    const QList<ECObjectTemplateRef> bundled = templatesFromLibraryJson(bundledLibrary(), &reason, &version);
    if (!reason.isEmpty())
        qCWarning(ecCore).noquote() << "template library:" << reason;
    QFile marker(predefinedFolder() + QLatin1Char('/') + kVersionMarker);
    // Three things must hold to skip the install: a readable marker, a number no lower than the
    // library's, and at least one template that loads. Marker 3 with library 3 is current, with
    // library 4 it is not; a higher marker is left alone. This way out neither reloads nor
    // notifies.
    if (marker.open(QIODevice::ReadOnly) && marker.readAll().trimmed().toInt() >= version
        && !readFolder(predefinedFolder(), false).isEmpty())
        return true;
    // Releases the read handle, since some platforms refuse to replace an open file. Only the
    // marker's fileName() is used from here on.
    marker.close();
    // Replace the installed set: templates of an older library go, the user's stay untouched.
    for (const QFileInfo& info :
         QDir(predefinedFolder())
             .entryInfoList({ QStringLiteral("*.") + QLatin1String(ECObjectTemplate::fileExtension) }, QDir::Files))
        QFile::remove(info.filePath());
    bool ok = true;
    // A failed write does not stop the loop, so as many templates as possible get installed.
    for (const ECObjectTemplateRef& t : bundled) {
        QString why;
        if (!writeFile(predefinedFolder() + QLatin1Char('/') + t->identifier() + QLatin1Char('.')
                           + QLatin1String(ECObjectTemplate::fileExtension),
                       t->fileData(), &why)) {
            qCWarning(ecCore).noquote() << why;
            ok = false;
        }
    }
    // The marker is written last and only after a complete set. An upgrade that fails halfway
    // therefore keeps the old, lower number, and the next call installs again.
    if (ok)
        ok = writeFile(marker.fileName(), QByteArray::number(version), nullptr);
    // Runs after a failure too: the old files are already gone, and the lists have to follow what
    // is on disk.
    reload();
    announce();
    return ok;
}

// Builds a detached object from the archive, gives it new identifiers and a position, and only
// then adds it. Nothing in the container has changed when nullptr is returned.
ECBaseObject* ECObjectTemplatesManager::addTemplate(const ECObjectTemplateRef& objectTemplate,
                                                    ECObjectsContainer* container)
{
    if (!objectTemplate || !container)
        return nullptr;
    QString reason;
    ECBaseObject* object = objectTemplate->createObject(&reason);
    if (!object) {
        qCWarning(ecCore).noquote() << "template" << objectTemplate->name() << "cannot be added:" << reason;
        return nullptr;
    }
    // The template holds the identifiers it was made with: each use gets its own.
    container->reassignUniqueIDForPasteOrDuplicateInObjects({ object });
    // Centred in the artboard; the canvas form centres it in the visible part instead.
    object->setPosition(QPointF(container->size().width() / 2, container->size().height() / 2));
    container->addNewlyCreatedObject(object, nullptr, false, false, false, false);
    return object;
}

ECBaseObject* ECObjectTemplatesManager::addTemplate(const ECObjectTemplateRef& objectTemplate,
                                                    QWidget* documentCanvasView)
{
    // The cast answers nullptr for a null widget as well as for a widget of another class, so both
    // end in the check below.
    auto* canvas = qobject_cast<ECDocumentCanvasView*>(documentCanvasView);
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!objectTemplate || !container)
        return nullptr;
    QString reason;
    ECBaseObject* object = objectTemplate->createObject(&reason);
    if (!object) {
        qCWarning(ecCore).noquote() << "template" << objectTemplate->name() << "cannot be added:" << reason;
        return nullptr;
    }
    container->reassignUniqueIDForPasteOrDuplicateInObjects({ object });
    // No position is set in this form. Compared with the other overload, the call passes the
    // canvas and true as its fifth argument, leaving the centring to the container.
    container->addNewlyCreatedObject(object, canvas, false, false, true, false);
    return object;
}

// Works by identifier, not by pointer, so a reference obtained before a reload() still finds its
// file. An identifier with a slash is refused because it could lead out of the user folder. The
// lists change only after the file is really gone.
bool ECObjectTemplatesManager::removeTemplate(const ECObjectTemplateRef& objectTemplate)
{
    if (!objectTemplate || !objectTemplate->isUserTemplate() || objectTemplate->identifier().contains(QLatin1Char('/')))
        return false;
    const QString path = userFolder() + QLatin1Char('/') + objectTemplate->identifier() + QLatin1Char('.')
        + QLatin1String(ECObjectTemplate::fileExtension);
    if (!QFile::exists(path) || !QFile::remove(path)) {
        qCWarning(ecCore) << "cannot remove the template file" << path;
        return false;
    }
    reload();
    announce();
    return true;
}

// Archives the objects through a container, stores the result under a new identifier and reloads.
// Null entries are dropped first; if none are left, or archiving or writing fails, the lists stay
// as they were and nothing is announced.
ECObjectTemplateRef ECObjectTemplatesManager::createUserTemplateForObjects(const QList<ECBaseObject*>& objects,
                                                                           const QString& name)
{
    QList<ECBaseObject*> present;
    for (ECBaseObject* object : objects) {
        if (object)
            present << object;
    }
    if (present.isEmpty())
        return nullptr;
    // The container of the first object orders them; loose objects go through a scratch one.
    ECObjectsContainer scratch;
    ECObjectsContainer* container
        = present.first()->objectsContainer() ? present.first()->objectsContainer() : &scratch;
    const QByteArray data = container->dataToWriteToPasteboardForCopyingObjects(present);
    scratch.teardown();
    if (data.isEmpty())
        return nullptr;
    if (!QDir().mkpath(userFolder()))
        return nullptr;
    // A new UUID keeps templates with equal names apart, and without braces or slashes it serves
    // directly as the file name.
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString title = name;
    // Without a name, one object lends its display name, while three objects give "3 objects".
    if (title.isEmpty())
        title = present.size() == 1 ? present.first()->displayName() : QStringLiteral("%1 objects").arg(present.size());
    // This instance goes to the caller, whereas reload() builds another one from the file for
    // m_user. Compare the two by identifier, not by pointer.
    auto created = std::make_shared<ECObjectTemplate>(identifier, title, data, true);
    QString reason;
    if (!writeFile(userFolder() + QLatin1Char('/') + identifier + QLatin1Char('.')
                       + QLatin1String(ECObjectTemplate::fileExtension),
                   created->fileData(), &reason)) {
        qCWarning(ecCore).noquote() << reason;
        return nullptr;
    }
    reload();
    announce();
    return created;
}

// Creates the object by its class name, writes the remaining keys as Qt properties, then adds
// sub-objects and filters. One bad entry rejects the whole object, and the unique_ptr deletes the
// half-built one on each early return. On success the caller owns the result.
ECBaseObject* ECObjectTemplatesManager::createObjectFromJson(const QJsonObject& description, QString* reason, int depth)
{
    if (depth > kMaximumDepth) {
        fail(reason, QStringLiteral("objects nested too deeply"));
        return nullptr;
    }
    const QString className = description.value(QStringLiteral("class")).toString();
    std::unique_ptr<ECBaseObject> object(ECObjectKindRegistry::instance().create(className, nullptr));
    if (!object) {
        fail(reason, QStringLiteral("unknown object kind \"%1\"").arg(className));
        return nullptr;
    }
    // QJsonObject iterates in sorted key order, not in the order of the file, so a setter cannot
    // count on another property having been written first.
    for (auto it = description.constBegin(); it != description.constEnd(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("class") || key == QLatin1String("filters") || key == QLatin1String("objects"))
            continue;
        const int index = object->metaObject()->indexOfProperty(key.toLatin1().constData());
        if (index < 0 || !object->metaObject()->property(index).isWritable()) {
            fail(reason, QStringLiteral("%1 has no settable property \"%2\"").arg(className, key));
            return nullptr;
        }
        const QMetaProperty property = object->metaObject()->property(index);
        bool ok = false;
        const QVariant value = jsonToProperty(it.value(), property, &ok);
        if (!ok || !property.write(object.get(), value)) {
            fail(reason, QStringLiteral("%1.%2 has a value of the wrong kind").arg(className, key));
            return nullptr;
        }
    }
    // Tests for the key rather than for entries, so even an empty "objects" list is refused on
    // something that is not a group.
    if (description.contains(QStringLiteral("objects"))) {
        auto* group = qobject_cast<ECGroupObject*>(object.get());
        if (!group) {
            fail(reason, QStringLiteral("%1 cannot hold objects").arg(className));
            return nullptr;
        }
        for (const QJsonValue& sub : description.value(QStringLiteral("objects")).toArray()) {
            // The recursive call has already filled in the reason, so a failure deep inside is
            // passed up unchanged.
            ECBaseObject* child = createObjectFromJson(sub.toObject(), reason, depth + 1);
            if (!child)
                return nullptr;
            group->addSubObject(child);
        }
    }
    for (const QJsonValue& f : description.value(QStringLiteral("filters")).toArray()) {
        ECBaseFilter* filter = ECFilterPreset::createFilterFromJson(f.toObject(), reason);
        if (!filter)
            return nullptr;
        object->addFilter(filter);
    }
    return object.release();
}

// Bad entries are skipped and the good ones still returned, so a non-empty list may come with a
// reason. When all goes well reason is left untouched, and version is set only once the document
// proves usable; callers must initialise both.
QList<ECObjectTemplateRef> ECObjectTemplatesManager::templatesFromLibraryJson(const QByteArray& json, QString* reason,
                                                                              int* version)
{
    QList<ECObjectTemplateRef> templates;
    QStringList problems;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("templates")).isArray()) {
        fail(reason,
             doc.isObject() ? QStringLiteral("no \"templates\" list")
                            : QStringLiteral("not a JSON object (%1)").arg(error.errorString()));
        return templates;
    }
    if (version)
        *version = doc.object().value(QStringLiteral("version")).toInt(1);
    for (const QJsonValue& value : doc.object().value(QStringLiteral("templates")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString identifier = o.value(QStringLiteral("id")).toString();
        const QString name = o.value(QStringLiteral("name")).toString();
        const QJsonArray list = o.value(QStringLiteral("objects")).toArray();
        // The identifier becomes a file name on installation, hence no slash. An entry that is not
        // a JSON object reads as empty and is caught here too.
        if (identifier.isEmpty() || identifier.contains(QLatin1Char('/')) || name.isEmpty() || list.isEmpty()) {
            problems << QStringLiteral("a template without id, name or objects is skipped");
            continue;
        }
        ECObjectsContainer scratch;
        QList<ECBaseObject*> objects;
        QString why;
        for (const QJsonValue& entry : list) {
            ECBaseObject* object = createObjectFromJson(entry.toObject(), &why);
            if (!object)
                break;
            scratch.addObject(object);
            objects << object;
        }
        // A failed entry ends the loop early and leaves the counts unequal: with three entries and
        // a bad second one, 1 is compared with 3. The whole template is then dropped instead of
        // being offered incomplete.
        if (objects.size() != list.size()) {
            problems << QStringLiteral("template \"%1\" skipped: %2").arg(identifier, why);
            scratch.teardown();
            continue;
        }
        // The archive has to be made while the scratch container still holds the objects. The
        // template keeps only these bytes, so the teardown may follow at once.
        const QByteArray data = scratch.dataToWriteToPasteboardForCopyingObjects(objects);
        scratch.teardown();
        templates << std::make_shared<ECObjectTemplate>(identifier, name, data, false);
    }
    if (!problems.isEmpty())
        fail(reason, problems.join(QStringLiteral("; ")));
    return templates;
}
