// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECBaseExportControllerJob.h"

#include "core/export/ECBaseExportControllerJobDelegate.h"
#include "core/export/writers/ECStripRenderer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/StringTables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QUuid>

#include <algorithm>
#include <cmath>

// Holds the settings of one export and prepares the detached copies that a format's writer
// renders. Setters go through setSetting, or compare for themselves, and end in didChange, which
// emits the signal and then tells each delegate which kind of work the change affects. Artboard
// selection, label filtering and size calculation are separate queries that the info text and the
// snapshot reuse. A snapshot must be made before rendering, since it copies the job and the chosen
// artboards and strips the objects that are not exported. The temporary path is chosen on first
// request and cleaned up with the job.
ECBaseExportControllerJob::ECBaseExportControllerJob(QObject* parent)
    : QObject(parent)
{
}

ECBaseExportControllerJob::~ECBaseExportControllerJob()
{
    // Every run of a copy writes under a fresh name; left behind, previews would fill the
    // temporary folder until the program ends.
    if (m_temporaryPath.isEmpty())
        return;
    // QFileInfo follows links, so isDir is also true for a link to a folder. The extra link test
    // makes such a link go away by itself instead of emptying the folder behind it, and it also
    // catches a dangling link, for which exists is false.
    const QFileInfo info(m_temporaryPath);
    if (info.isDir() && !info.isSymLink())
        QDir(m_temporaryPath).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(m_temporaryPath);
}

QImage ECBaseExportControllerJob::jobPlatformIcon() const
{
    // A page with the format's name on it.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(12, 4, 40, 56), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    // Folder formats have no extension, so they get a fixed caption instead of an empty page.
    const QString extension
        = resultPathExtension().isEmpty() ? QStringLiteral("PNG+") : resultPathExtension().toUpper();
    painter.drawText(QRectF(12, 24, 40, 20), Qt::AlignCenter, extension);
    return image;
}

ECBaseExportControllerJob* ECBaseExportControllerJob::copy() const
{
    // The runtime class name selects the concrete type, so a copy made through a base pointer is
    // still the right format. The class has to be known to the registry; otherwise the result is
    // null and callers must check for it.
    QObject* created
        = ECValueObjectRegistry::instance().create(QString::fromLatin1(metaObject()->className()), nullptr);
    auto* job = qobject_cast<ECBaseExportControllerJob*>(created);
    if (!job) {
        delete created;
        return nullptr;
    }
    // Without a parent, the copy belongs to the caller, who must delete it or put it in a smart
    // pointer.
    job->setParent(nullptr);
    ECBaseObject::copyStoredProperties(this, job);
    // The property for these values is declared STORED false, so they are carried over by hand.
    job->m_unknown = m_unknown;
    return job;
}

void ECBaseExportControllerJob::addDelegate(ECBaseExportControllerJobDelegate* delegate)
{
    // Ignoring duplicates means a delegate is told once per change. The list does not own its
    // entries, so a delegate must be removed before it is destroyed.
    if (delegate && !m_delegates.contains(delegate))
        m_delegates.append(delegate);
}

void ECBaseExportControllerJob::removeDelegate(ECBaseExportControllerJobDelegate* delegate)
{
    m_delegates.removeAll(delegate);
}

void ECBaseExportControllerJob::didChange(const QString& key, ChangeKind kind)
{
    // Signal listeners run before the delegates, and the member already holds its new value by
    // then.
    emit valueChanged(key);
    // From a copy, so that a delegate may remove itself; removed ones are skipped.
    const QList<ECBaseExportControllerJobDelegate*> delegates = m_delegates;
    for (ECBaseExportControllerJobDelegate* delegate : delegates) {
        if (!m_delegates.contains(delegate))
            continue;
        switch (kind) {
        case ChangeKind::Compositor:
            delegate->exportControllerJobDidChangePropertiesAffectingCompositor(this);
            break;
        case ChangeKind::Compression:
            delegate->exportControllerJobDidChangePropertiesAffectingOnlyCompressionAfterCompositorIsDone(this);
            break;
        case ChangeKind::URLs:
            delegate->exportControllerJobDidChangePropertiesAffectingURLs(this);
            break;
        }
    }
}

void ECBaseExportControllerJob::setUrlToFinallySaveTo(const QUrl& url)
{
    setSetting("urlToFinallySaveTo", m_url, url, ChangeKind::URLs);
}

QString ECBaseExportControllerJob::normalizedPathOfURL(const QUrl& url)
{
    // An empty result means there is no usable local path; the callers below treat it as not
    // writable and never a duplicate.
    if (!url.isValid() || url.isEmpty() || !url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return {};
    QFileInfo info(path);
    // Resolves links of an existing target or folder, so that two names of one file match.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // The target does not exist yet, so only its folder can be resolved. If /link points to /data,
    // /link/a.pdf becomes /data/a.pdf.
    const QString folder = info.absoluteDir().canonicalPath();
    if (!folder.isEmpty())
        return QDir(folder).filePath(info.fileName());
    // With the folder missing as well, links cannot be resolved and only "." and ".." parts are
    // tidied.
    return QDir::cleanPath(info.absoluteFilePath());
}

bool ECBaseExportControllerJob::checkIfURLToFinallySaveToIsWriteable() const
{
    const QString path = normalizedPathOfURL(m_url);
    if (path.isEmpty())
        return false;
    // The path is already normalised, so for a link to an existing file the folder checked is the
    // one holding the real file.
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists() || !folder.isDir() || !folder.isWritable())
        return false;
    if (target.exists()) {
        // A folder result replaces a folder, a file result a file.
        if (resultPathExtension().isEmpty() ? !target.isDir() : target.isDir())
            return false;
        return target.isWritable();
    }
    return true;
}

bool ECBaseExportControllerJob::urlToFinallySaveToIsDuplicateInAllJobs(
    const QList<ECBaseExportControllerJob*>& jobs) const
{
    const QString path = normalizedPathOfURL(m_url);
    if (path.isEmpty())
        return false;
    // Both sides are normalised, so a linked path and a direct path to one file count as equal.
    // Null entries are skipped.
    for (const ECBaseExportControllerJob* job : jobs) {
        if (job && job != this && normalizedPathOfURL(job->urlToFinallySaveTo()) == path)
            return true;
    }
    return false;
}

QString ECBaseExportControllerJob::infoStringForUserDisplayForDocument(const ECDocument* document) const
{
    // Asking for the replacement makes the text describe the primary artboard when none is
    // selected, the same choice the snapshot makes.
    const QList<ECObjectsContainer*> containers = objectsContainersToExportInDocument(document, true);
    if (containers.isEmpty())
        return {};
    ECObjectsContainer* first = containers.first();
    QStringList parts;
    if (containers.size() > 1)
        parts << localized(QStringLiteral("_ExportJob_Info_ArtboardsCount")).arg(containers.size());
    else
        parts << first->userReadableTitleOrPlaceholderInDocument(document);
    const QLocale locale;
    // One size stands for all artboards only when they share it.
    const QString sizesDiffer = localized(QStringLiteral("_ExportJob_Info_SizesDiffer"));
    if (producesRasterImage()) {
        const QSize size = pixelSizeForObjectsContainer(first);
        const bool shared = std::all_of(containers.begin(), containers.end(), [&](ECObjectsContainer* container) {
            return pixelSizeForObjectsContainer(container) == size;
        });
        parts << (shared ? localized(QStringLiteral("_ExportJob_Info_Pixels"))
                               .arg(locale.toString(size.width()), locale.toString(size.height()))
                         : sizesDiffer);
        // The resolution is shown only if the concrete class declares a "dpi" property, looked up
        // at run time, as the base answers 72 for formats without one.
        if (metaObject()->indexOfProperty("dpi") >= 0)
            parts << localized(QStringLiteral("_ExportJob_Info_DPI")).arg(locale.toString(qRound(resolutionDPI())));
    } else {
        // Compared as shown, so sizes that differ below the shown digits count as one.
        const auto shown = [&](ECObjectsContainer* container) {
            const QSizeF size = outputSizeForObjectsContainer(container);
            // Six significant digits are shown, so widths of 100.0001 and 100.0004 both read as
            // 100 and count as shared.
            return localized(QStringLiteral("_ExportJob_Info_Points"))
                .arg(locale.toString(size.width(), 'g', 6), locale.toString(size.height(), 'g', 6));
        };
        const QString text = shown(first);
        const bool shared = std::all_of(containers.begin(), containers.end(),
                                        [&](ECObjectsContainer* container) { return shown(container) == text; });
        parts << (shared ? text : sizesDiffer);
    }
    return parts.join(QStringLiteral(" · "));
}

void ECBaseExportControllerJob::setObjectContainerIdentifiersToExport(const QStringList& identifiers)
{
    setSetting("objectContainerIdentifiersToExport", m_containerIdentifiers, identifiers);
}

QList<ECObjectsContainer*> ECBaseExportControllerJob::objectsContainersToExportInDocument(
    const ECDocument* document, bool returnReplacementIfNoneSelected) const
{
    QList<ECObjectsContainer*> result;
    if (!document)
        return result;
    // Walking the document rather than the identifiers gives document order, and identifiers of
    // deleted artboards drop out by themselves.
    for (ECObjectsContainer* container : document->objectsContainers()) {
        if (m_containerIdentifiers.contains(container->uniqueIdentifier()))
            result.append(container);
    }
    if (result.isEmpty() && returnReplacementIfNoneSelected && document->primaryObjectsContainer())
        result.append(document->primaryObjectsContainer());
    // The cut comes last, so a format with one artboard per file gets the first selected one in
    // document order.
    if (!supportsMultipleObjectsContainerInSingleExportPass() && result.size() > 1)
        result = result.mid(0, 1);
    return result;
}

ECObjectsContainer* ECBaseExportControllerJob::objectsContainerToExportInDocument(
    const ECDocument* document, bool returnReplacementIfNoneSelected) const
{
    // QList::value answers a null pointer for an empty list, where first would be invalid.
    return objectsContainersToExportInDocument(document, returnReplacementIfNoneSelected).value(0);
}

std::optional<QStringList> ECBaseExportControllerJob::enabledLabelsIdentifiers() const
{
    // No value means every label is exported, which differs from an empty list: that one leaves
    // out every labelled object.
    if (m_allLabelsEnabled)
        return std::nullopt;
    return m_enabledLabels;
}

void ECBaseExportControllerJob::setEnabledLabelsIdentifiers(const std::optional<QStringList>& identifiers)
{
    if (identifiers) {
        // Turning the "all labels" flag off counts as a change even if the list stays the same.
        // Both members are set before the single notification, so listeners never see one without
        // the other.
        const bool changed = m_allLabelsEnabled || m_enabledLabels != *identifiers;
        m_allLabelsEnabled = false;
        m_enabledLabels = *identifiers;
        if (changed)
            didChange(QStringLiteral("enabledLabelsIdentifiers"), ChangeKind::Compositor);
    } else {
        // The stored list is kept, so it applies again once the flag is switched off.
        setAllLabelsEnabled(true);
    }
}

void ECBaseExportControllerJob::setAllLabelsEnabled(bool flag)
{
    setSetting("allLabelsEnabled", m_allLabelsEnabled, flag);
}

void ECBaseExportControllerJob::setEnabledLabelsIdentifiersList(const QStringList& identifiers)
{
    // Only the list changes here; while the "all labels" flag is on, the list has no effect on the
    // export.
    setSetting("enabledLabelsIdentifiers", m_enabledLabels, identifiers);
}

void ECBaseExportControllerJob::setShowBackgroundObjects(bool flag)
{
    setSetting("showBackgroundObjects", m_showBackgroundObjects, flag);
}

void ECBaseExportControllerJob::setBackgroundColorMode(int mode)
{
    // Clamping before the comparison in setSetting means an out-of-range value that ends at the
    // current one notifies nobody.
    const int clamped = std::clamp(mode, 0, 2);
    setSetting("backgroundColorMode", m_backgroundColorMode, clamped);
}

void ECBaseExportControllerJob::setPlatformCustomBackgroundColor(const QColor& color)
{
    setSetting("platformCustomBackgroundColor", m_customBackgroundColor, color);
}

QColor ECBaseExportControllerJob::backgroundColorForObjectsContainer(const ECObjectsContainer* container) const
{
    // An invalid colour stands for transparency, which is also the answer for artboard mode
    // without an artboard.
    switch (m_backgroundColorMode) {
    case BackgroundArtboardColor:
        return container ? container->backgroundColor() : QColor();
    case BackgroundCustomColor:
        return m_customBackgroundColor;
    default:
        return QColor();
    }
}

static double clampedFactor(double value, double low, double high, double fallback)
{
    // NaN would pass through std::clamp unchanged. Infinity takes the fallback too, not the limit:
    // for clampedDpi it gives 72, while 100000 gives 65535.
    if (!std::isfinite(value))
        return fallback;
    return std::clamp(value, low, high);
}

double ECBaseExportControllerJob::clampedDpi(double value) { return clampedFactor(value, 1.0, 65535.0, 72.0); }

double ECBaseExportControllerJob::clampedSupersamplingFactor(double value)
{
    return clampedFactor(value, 1.0, 8.0, 1.0);
}

double ECBaseExportControllerJob::clampedCompression(double value) { return clampedFactor(value, 0.0, 1.0, 0.8); }

double ECBaseExportControllerJob::clampedImageScaleFactor(double value)
{
    // Above 0 and below 1000 (72000 dpi), the range the resolution field accepts; the
    // renderers cap the pixels of any one picture themselves.
    return clampedFactor(value, 1e-6, std::nextafter(1000.0, 0.0), 2.0);
}

void ECBaseExportControllerJob::setZoomFactor(double zoom)
{
    const double clamped = clampedFactor(zoom, 0.01, 100.0, 1.0);
    setSetting("zoomFactor", m_zoomFactor, clamped);
}

void ECBaseExportControllerJob::setPreviewZoomFactor(double zoom)
{
    const double clamped = clampedFactor(zoom, 0.01, 100.0, 1.0);
    setSetting("previewZoomFactor", m_previewZoomFactor, clamped);
}

void ECBaseExportControllerJob::setPreviewBackgroundMode(int mode)
{
    const int clamped = std::clamp(mode, 0, 3);
    setSetting("previewBackgroundMode", m_previewBackgroundMode, clamped);
}

QSizeF ECBaseExportControllerJob::outputSizeForObjectsContainer(const ECObjectsContainer* container) const
{
    if (!container)
        return {};
    if (producesRasterImage())
        return QSizeF(pixelSizeForObjectsContainer(container));
    // Vector output is measured in points, so the resolution plays no part: 100 x 50 at zoom 2 is
    // 200 x 100.
    return container->size() * zoomFactor();
}

QSize ECBaseExportControllerJob::pixelSizeForObjectsContainer(const ECObjectsContainer* container) const
{
    if (!container)
        return {};
    // An artboard of 100 x 50 points at zoom 2 and 144 dpi has 4 pixels per point and asks for 400
    // x 200.
    const QSizeF requested = container->size() * pixelsPerPoint();
    // Sides under a pixel still make one pixel.
    return ECStripRenderer::clampedSize(QSizeF(std::max(requested.width(), 1.0), std::max(requested.height(), 1.0)));
}

QUrl ECBaseExportControllerJob::temporaryURLToSaveExecuteWithDocumentResultTo() const
{
    // The name is made once and then kept, so later calls return the same place and the destructor
    // knows what to remove. Nothing is created on disk here.
    if (m_temporaryPath.isEmpty()) {
        const QString folder = ECDocument::urlToTemporaryDirectory().toLocalFile();
        QString name = QStringLiteral("export-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!resultPathExtension().isEmpty())
            name += QLatin1Char('.') + resultPathExtension();
        m_temporaryPath = QDir(folder).filePath(name);
    }
    return QUrl::fromLocalFile(m_temporaryPath);
}

qint64 ECBaseExportControllerJob::byteSizeOfTemporaryResult() const
{
    // The member is read directly, because asking for the URL would choose a path merely to
    // measure it.
    if (m_temporaryPath.isEmpty())
        return 0;
    const QFileInfo info(m_temporaryPath);
    if (info.isFile())
        return info.size();
    if (!info.isDir())
        return 0;
    qint64 total = 0;
    // Hidden files must be requested explicitly, or the total would miss them.
    QDirIterator it(m_temporaryPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

namespace {

// Whether an object stays in the export: background objects only when shown, labelled
// objects only with an enabled label (an unlabelled object inherits its group's label).
bool isExported(const ECBaseObject* object, bool showBackgroundObjects, const std::optional<QStringList>& labels)
{
    // This test comes first, so an enabled label cannot bring back a background object while those
    // are hidden.
    if (!showBackgroundObjects && object->isBackgroundObject())
        return false;
    if (labels && !object->assignedLabelIdentifier().isEmpty() && !labels->contains(object->assignedLabelIdentifier()))
        return false;
    return true;
}

void collectLeftOut(const QList<ECBaseObject*>& objects, bool showBackgroundObjects,
                    const std::optional<QStringList>& labels, QList<ECBaseObject*>* leftOut)
{
    for (ECBaseObject* object : objects) {
        // A rejected group is listed as a whole and not entered, so its children never appear
        // beside it and get deleted twice. Groups that stay are searched at every depth.
        if (!isExported(object, showBackgroundObjects, labels)) {
            leftOut->append(object);
            continue;
        }
        if (auto* group = qobject_cast<ECGroupObject*>(object))
            collectLeftOut(group->subObjects(), showBackgroundObjects, labels, leftOut);
    }
}

} // namespace

ECBaseExportControllerJob::Snapshot ECBaseExportControllerJob::makeSnapshotForDocument(const ECDocument* document) const
{
    Snapshot snapshot;
    // The shared pointer takes ownership of the copy. If copying failed, the snapshot has a null
    // job and no artboards, so callers must test the job first.
    snapshot.job.reset(copy());
    if (!snapshot.job)
        return snapshot;
    snapshot.title = document ? document->displayName() : localized(QStringLiteral("_Common_Untitled"));
    const std::optional<QStringList> labels = enabledLabelsIdentifiers();
    for (ECObjectsContainer* container : objectsContainersToExportInDocument(document, true)) {
        // The filter works on this copy, so deleting objects leaves the document untouched. An
        // artboard that cannot be copied is skipped, and the snapshot may then hold fewer than
        // were selected.
        std::shared_ptr<ECObjectsContainer> copied(container->copy());
        if (!copied)
            continue;
        QList<ECBaseObject*> leftOut;
        // Objects are gathered first and deleted afterwards, so the lists do not change while they
        // are being walked.
        collectLeftOut(copied->objects(), m_showBackgroundObjects, labels, &leftOut);
        // With no undo stack the removed objects are deleted later.
        if (!leftOut.isEmpty())
            copied->deleteObjects(leftOut);
        snapshot.containers.append(copied);
    }
    // The cancel flag is still null here, and isCancelled answers false until a run supplies one.
    return snapshot;
}
