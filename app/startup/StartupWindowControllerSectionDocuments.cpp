// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowControllerSectionDocuments.h"

#include "app/MyDocumentController.h"
#include "core/archive/ECUnarchiver.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Document.h"
#include "platform/toolkit/Workspace.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowController.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThread>

#include <algorithm>

// Provides the items behind the startup window's tiles: each can open itself and many can render a
// thumbnail of their content. File items unarchive a document, render its main container and pass
// the picture through decorate(), and recent files add a failure card and a name bar. A preset
// renders a copy of its container that prepareThumbnailGeneration() has to make beforehand.
// Thumbnails and failure state are shared between threads and guarded by m_thumbnailLock, while
// file reading for a render and drawing stay outside it. Storing a picture does not announce it;
// announceThumbnailChange() does that separately, on the item's own thread.
Q_LOGGING_CATEGORY(startupItems, "emblara.startupwindow.items")

std::atomic<int> StartupWindowControllerSectionBaseDocument::s_renderCount { 0 };

// Wraps a new item in a shared pointer that takes ownership of it. The last reference may be
// dropped on a worker thread, but a QObject should be destroyed on the thread it belongs to, hence
// the custom deleter.
StartupWindowDocumentPointer makeStartupWindowDocument(StartupWindowControllerSectionBaseDocument* document)
{
    return StartupWindowDocumentPointer(document, [](StartupWindowControllerSectionBaseDocument* d) {
        // On another thread the deletion is posted to the item's own thread and happens once that
        // thread's event loop gets to it.
        if (QThread::currentThread() == d->thread())
            delete d;
        else
            d->deleteLater();
    });
}

// --- Base

StartupWindowControllerSectionBaseDocument::StartupWindowControllerSectionBaseDocument() = default;
StartupWindowControllerSectionBaseDocument::~StartupWindowControllerSectionBaseDocument() = default;

// The base item has nothing to open, but it still calls the completion so that a caller waiting
// for the end is not left hanging. An empty completion is allowed here and in the overrides.
void StartupWindowControllerSectionBaseDocument::openWithCompletionHandler(Completion completion)
{
    if (completion)
        completion();
}

bool StartupWindowControllerSectionBaseDocument::hasThumbnailImage() const
{
    QMutexLocker locker(&m_thumbnailLock);
    return !m_thumbnail.isNull();
}

// Returns a QImage that shares its pixels with the stored one, so the lock is held just briefly. A
// later setThumbnail() replaces the member and leaves the caller's image as it was.
QImage StartupWindowControllerSectionBaseDocument::thumbnailImage() const
{
    QMutexLocker locker(&m_thumbnailLock);
    return m_thumbnail;
}

// Does nothing by default, so an item without a picture of its own simply stays without a
// thumbnail.
void StartupWindowControllerSectionBaseDocument::generateThumbnailWithSize(const QSizeF&, float, const QColorSpace&) { }

// Null means that the item has no menu, so the caller has to check before showing one.
QMenu* StartupWindowControllerSectionBaseDocument::contextualMenu(QWidget*) { return nullptr; }

// Takes the lock itself, so do not call it with m_thumbnailLock held. It emits no signal.
void StartupWindowControllerSectionBaseDocument::setThumbnail(const QImage& image)
{
    QMutexLocker locker(&m_thumbnailLock);
    m_thumbnail = image;
}

// The queued call makes valueChanged arrive on the item's thread even when a worker calls this.
// Store the new image first, because listeners may read it as soon as the signal reaches them.
void StartupWindowControllerSectionBaseDocument::announceThumbnailChange()
{
    // The context object drops the call when the item is gone by then.
    QMetaObject::invokeMethod(
        this, [this] { emit valueChanged(QStringLiteral("thumbnail")); }, Qt::QueuedConnection);
}

QImage StartupWindowControllerSectionBaseDocument::renderContainer(const ECObjectsContainer* container,
                                                                   const QSizeF& size, float contentsScale,
                                                                   const QColorSpace& colorSpace)
{
    // A null container gives a null image, which callers treat like a render that produced
    // nothing.
    if (!container)
        return {};
    ECCompositorImage result
        = ECCompositor::imageFromObjectsContainer(container, size, contentsScale, true, false, colorSpace);
    QImage image = result.createCGImageRef();
    // The compositor result is torn down only after the image has been taken from it.
    result.teardown();
    return image;
}

// --- Files

QDateTime StartupWindowControllerSectionFileDocument::currentFileChangeDate() const
{
    // A missing file gives an invalid date. Two invalid dates compare equal, so a file that was
    // missing at the failed attempt and is still missing counts as unchanged.
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    const QDateTime date = info.lastModified();
    return date.isValid() ? date : QDateTime();
}

bool StartupWindowControllerSectionFileDocument::needsThumbnail() const
{
    // An existing picture settles the question first. Otherwise a file that failed with a change
    // date of 10:00 gives false while the date stays 10:00, and true once the file is saved at
    // 10:05.
    QMutexLocker locker(&m_thumbnailLock);
    if (!m_thumbnail.isNull())
        return false;
    // A file that failed is tried again only once it changed.
    return !m_failed || m_failedFileChangeDate != currentFileChangeDate();
}

void StartupWindowControllerSectionFileDocument::generateThumbnailWithSize(const QSizeF& size, float contentsScale,
                                                                           const QColorSpace& colorSpace)
{
    // The date is read before the file. If the file changes during the render, the stored date is
    // the older one and the next comparison sees a change; a date read afterwards would hide it.
    const QDateTime changeDate = currentFileChangeDate();
    countRender();
    int version = 0;
    // Unarchived here, so the document belongs to this thread and is torn down here.
    std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentFromPath(m_path, &version));
    QImage image;
    if (document)
        image = renderContainer(document->primaryObjectsContainer(), size, contentsScale, colorSpace);
    // The unique pointer only deletes the document, so teardown() has to be called explicitly,
    // after the render that uses its container.
    if (document)
        document->teardown();
    // Covers both an unreadable file and a document that renders nothing. The document pointer is
    // still set after the teardown, which lets the log message tell the two apart.
    if (image.isNull()) {
        qCWarning(startupItems).noquote()
            << "No thumbnail for" << m_path << (document ? "(it renders nothing)" : "(not a readable document)");
        QMutexLocker locker(&m_thumbnailLock);
        // The failure is stored together with the date it applies to, because needsThumbnail()
        // compares the two. A thumbnail already stored is left in place.
        m_failed = true;
        m_failedFileChangeDate = changeDate;
        return;
    }
    // A subclass may draw around the render here. It runs before the lock is taken, so readers of
    // the thumbnail do not wait for the drawing.
    image = decorate(image, contentsScale);
    QMutexLocker locker(&m_thumbnailLock);
    m_failed = false;
    m_thumbnail = image;
}

// --- Sample

void StartupWindowControllerSectionSampleDocument::openWithCompletionHandler(Completion completion)
{
    // The sample is opened through a copy in a temporary folder, so the document never works on
    // the sample file itself.
    const QString folder = ECDocument::urlToTemporaryDirectory().toLocalFile();
    const QString target = QDir(folder).filePath(temporaryFileName());
    // Shared ending for success and failure: it removes the copy and then reports completion. It
    // captures by value because the open callback may run after this method has returned.
    auto finish = [target, completion] {
        QFile::remove(target);
        if (completion)
            completion();
    };
    DocumentController* controller = DocumentController::sharedDocumentController();
    QFile source(m_path);
    QFile copy(target);
    // The checks run from left to right and stop at the first failure, so an empty folder name
    // never reaches mkpath() and no copy is written without a readable source.
    bool written = !folder.isEmpty() && QDir().mkpath(folder) && source.open(QIODevice::ReadOnly);
    if (written) {
        const QByteArray bytes = source.readAll();
        // A partial write counts as a failure: if 4096 of 5000 bytes were written, the sizes
        // differ and the truncated copy is not opened.
        written = copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(bytes) == bytes.size();
        // Closing flushes buffered bytes to disk, which must happen before the controller opens
        // the copy by its path.
        copy.close();
    }
    // Without a controller there is nobody to present the error, so just the log records it. The
    // completion still runs through finish().
    if (!written || !controller) {
        qCWarning(startupItems).noquote() << "The sample" << m_path << "could not be copied to" << target;
        if (controller)
            controller->presentError(
                Error(Document::errorDomain(), Document::ReadNoSuchFileError,
                      tr("The sample “%1” couldn’t be opened.").arg(QFileInfo(m_path).completeBaseName())));
        finish();
        return;
    }
    controller->openDocumentWithContentsOfUrl(QUrl::fromLocalFile(target), true,
                                              [controller, finish](Document* document, bool, const Error& error) {
                                                  // Clearing the URL detaches the document from the
                                                  // temporary copy. It has to come before finish(),
                                                  // which deletes that file and would leave the
                                                  // document pointing at nothing.
                                                  if (document)
                                                      document->setFileUrl(QUrl());
                                                  else if (!error.isNull())
                                                      controller->presentError(error);
                                                  finish();
                                              });
}

// --- Recent

void StartupWindowControllerSectionRecentDocument::openWithCompletionHandler(Completion completion)
{
    // Unlike a sample, a recent file is opened in place and keeps its URL. Each path ends with the
    // completion, including the one without a controller.
    DocumentController* controller = DocumentController::sharedDocumentController();
    if (!controller) {
        if (completion)
            completion();
        return;
    }
    controller->openDocumentWithContentsOfUrl(QUrl::fromLocalFile(m_path), true,
                                              [controller, completion](Document*, bool, const Error& error) {
                                                  if (!error.isNull())
                                                      controller->presentError(error);
                                                  if (completion)
                                                      completion();
                                              });
}

QMenu* StartupWindowControllerSectionRecentDocument::contextualMenu(QWidget* parent)
{
    // The menu is a child of the given widget and is destroyed with it at the latest.
    auto* menu = new QMenu(parent);
    QAction* reveal = menu->addAction(localized(QStringLiteral("_StartupWindow_RevealInFinder")));
    // The visible text is localized, so the object name gives code a way to find the action in any
    // language.
    reveal->setObjectName(QStringLiteral("showInFileManager"));
    QPointer<StartupWindowControllerSectionRecentDocument> self(this);
    // The item is the context object of the connection, so the action does nothing once the item
    // is gone. The menu may outlive it, since the menu belongs to the widget.
    connect(reveal, &QAction::triggered, this, [self] {
        if (self)
            self->showInFileManager();
    });
    QAction* remove = menu->addAction(localized(QStringLiteral("_StartupWindow_RemoveFromRecent")));
    remove->setObjectName(QStringLiteral("removeFromRecent"));
    connect(remove, &QAction::triggered, this, [self] {
        if (self)
            self->removeFromRecentDocuments();
    });
    return menu;
}

void StartupWindowControllerSectionRecentDocument::removeFromRecentDocuments()
{
    // The cast gives null when there is no shared controller or it is of another class, and then
    // nothing is removed.
    if (auto* controller = qobject_cast<MyDocumentController*>(DocumentController::sharedDocumentController()))
        controller->removeRecentDocumentUrl(QUrl::fromLocalFile(m_path));
}

bool StartupWindowControllerSectionRecentDocument::needsThumbnail() const
{
    {
        // The card of a file that failed stays until the file changes.
        QMutexLocker locker(&m_thumbnailLock);
        // The failure card is itself a non-null thumbnail, so the base check alone would consider
        // the item done for good. The enclosing block releases the lock before the base method
        // takes it again.
        if (!m_failureReason.isEmpty())
            return m_generatedFileChangeDate != currentFileChangeDate();
    }
    return StartupWindowControllerSectionFileDocument::needsThumbnail();
}

// Empty after a successful render, but also when the file opens and just its picture could not be
// drawn. An empty reason therefore does not prove that there is a real preview.
QString StartupWindowControllerSectionRecentDocument::failureReason() const
{
    QMutexLocker locker(&m_thumbnailLock);
    return m_failureReason;
}

QImage StartupWindowControllerSectionRecentDocument::failureCard(const QString& text, const QSizeF& size,
                                                                 float contentsScale) const
{
    // A scale of zero or less is treated as 1, so the sizes below stay usable.
    const double s = contentsScale > 0 ? contentsScale : 1.0;
    // At least one pixel each way, because a painter cannot work on an empty image. A size of 200
    // by 120 at scale 2 gives 400 by 240 pixels.
    const QSize pixels(std::max(1, int(size.width() * s)), std::max(1, int(size.height() * s)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double w = pixels.width();
    const double h = pixels.height();
    // A warning mark above the reason.
    const double mark = std::min(w, h) * 0.22;
    const QPointF top(w / 2, h * 0.12);
    QPainterPath triangle;
    triangle.moveTo(top);
    triangle.lineTo(top + QPointF(mark * 0.58, mark));
    triangle.lineTo(top + QPointF(-mark * 0.58, mark));
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(214, 150, 0));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    font.setPixelSize(std::max(1, int(mark * 0.6)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(top.x() - mark / 2, top.y() + mark * 0.25, mark, mark * 0.75), Qt::AlignCenter,
                     QStringLiteral("!"));
    font.setBold(false);
    // The text size follows the scale, not the card, so the reason keeps the same apparent size on
    // small and large cards.
    font.setPixelSize(std::max(1, int(12 * s)));
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    // The text starts 8 points below the mark. At 400 by 240 pixels and scale 2 the area begins at
    // 28.8 + 52.8 + 16 = 97.6 and is 240 - 97.6 - 68 = 74.4 high and 360 wide.
    const QRectF area(10 * s, top.y() + mark + 8 * s, w - 20 * s, h - (top.y() + mark + 8 * s) - 34 * s);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.end();
    return image;
}

void StartupWindowControllerSectionRecentDocument::removeThumbnailIfOutdated()
{
    const QDateTime current = currentFileChangeDate();
    QMutexLocker locker(&m_thumbnailLock);
    // Both dates must be valid, so a file that cannot be found at the moment keeps its last
    // picture. Dropping the picture and its date makes needsThumbnail() ask for a new render.
    if (m_generatedFileChangeDate.isValid() && current.isValid() && current != m_generatedFileChangeDate) {
        m_thumbnail = QImage();
        m_generatedFileChangeDate = QDateTime();
    }
}

void StartupWindowControllerSectionRecentDocument::showInFileManager()
{
    Workspace::activateFileViewerSelectingURLs({ QUrl::fromLocalFile(m_path) });
}

void StartupWindowControllerSectionRecentDocument::generateThumbnailWithSize(const QSizeF& size, float contentsScale,
                                                                             const QColorSpace& colorSpace)
{
    // Taken before the base method reads the file, for the same reason as there: a change during
    // the render must still show up as a difference.
    const QDateTime changeDate = currentFileChangeDate();
    // The base method locks for itself, so it is called without the lock held. Its outcome is then
    // read from m_failed.
    StartupWindowControllerSectionFileDocument::generateThumbnailWithSize(size, contentsScale, colorSpace);
    bool failed = false;
    {
        QMutexLocker locker(&m_thumbnailLock);
        failed = m_failed;
        if (!failed) {
            // A success wipes the reason of an earlier failure; otherwise needsThumbnail() would
            // keep treating the picture as a failure card.
            m_failureReason.clear();
            if (!m_thumbnail.isNull())
                m_generatedFileChangeDate = changeDate;
            return;
        }
    }
    // Read once more for the reader's words: the tile says why, in short.
    QString reason;
    int version = 0;
    // This reader returns a plain pointer, so the document is torn down and deleted by hand. The
    // version and the reason it fills in are used when it returns null.
    if (ECDocument* document = ECUnarchiver::unarchiveDocumentFromPath(m_path, &version, &reason)) {
        // It opens; only its picture could not be drawn.
        document->teardown();
        delete document;
        reason.clear();
    } else if (version > ECDocument::currentDocumentVersion()) {
        // The version is checked before the reader's own reason, so a file from a newer version
        // gets this wording even if the reader reported something else.
        reason = tr("it was made with a newer version of Emblara");
    } else if (reason.isEmpty()) {
        reason = tr("it is not a readable Emblara document");
    }
    // The reason is put into a sentence, for example “Can’t be opened: it is not a readable
    // Emblara document.” An empty reason, left when the file opens, gives “No preview”.
    const QString text = reason.isEmpty() ? tr("No preview") : tr("Can’t be opened: %1.").arg(reason);
    // The card goes through the same decoration as a real picture, so a failed file still shows
    // its name. The drawing is finished before the lock is taken.
    const QImage card = decorate(failureCard(text, size, contentsScale), contentsScale);
    QMutexLocker locker(&m_thumbnailLock);
    // Reason, card and date change under one lock, so needsThumbnail() cannot compare a new reason
    // with an old date.
    m_failureReason = reason;
    m_thumbnail = card;
    m_generatedFileChangeDate = changeDate;
}

QImage StartupWindowControllerSectionRecentDocument::decorate(const QImage& render, float contentsScale) const
{
    const double s = contentsScale > 0 ? contentsScale : 1.0;
    QImage image(render.size(), QImage::Format_ARGB32_Premultiplied);
    // Carries over the render's color space; without the tag the same pixel values could be shown
    // as different colors.
    image.setColorSpace(render.colorSpace());
    const double w = image.width();
    const double h = image.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A new QImage of this kind starts with undefined pixels. Source mode overwrites them, alpha
    // included, instead of blending the background with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(),
                     ECAppearanceHelper::sharedAppearanceHelper()->canvasBackgroundColorWithPatternBlendedWithColor(
                         QColor(0, 0, 0, 0)));
    // Back to normal blending, so that transparent parts of the design show the background just
    // painted.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The design above the name bar, whole: drawn over the full image, its lower part was
    // covered by the name.
    const QRectF designArea(0, 0, w, std::max(1.0, h - 30 * s));
    // Scales the design to fit without distortion. A 380 by 300 render at scale 2 has an area of
    // 380 by 240, so it becomes 304 by 240 and is centred with 38 pixels free on either side.
    const QSizeF designSize = QSizeF(render.size()).scaled(designArea.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(designArea.center().x() - designSize.width() / 2,
                                     designArea.center().y() - designSize.height() / 2),
                             designSize),
                      render);
    // The name bar near the bottom: 14 to 30 points up from the bottom edge.
    painter.fillRect(QRectF(0, h - 30 * s, w, 16 * s), QColor(255, 255, 255, 128));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(qMax(1, int(13 * s)));
    // The name loses just its last suffix, so “plan.v2.ext” is shown as “plan.v2”. A long name is
    // shortened in the middle, which keeps its beginning and end readable.
    KTTextDrawingHelper::drawString(&painter, QFileInfo(m_path).completeBaseName(),
                                    QRectF(12 * s, h - 30 * s, w - 24 * s, 16 * s), font, Qt::black,
                                    KTTextDrawingHelper::AlignCenter, KTTextDrawingHelper::TruncateMiddle);
    return image;
}

// --- Preset

StartupWindowControllerSectionPresetDocument::StartupWindowControllerSectionPresetDocument(
    ECBaseConfigurableObjectsContainerPreset* preset)
    : m_preset(preset)
{
}

// Frees a copy that was prepared but never picked up for rendering.
StartupWindowControllerSectionPresetDocument::~StartupWindowControllerSectionPresetDocument() { delete m_renderCopy; }

void StartupWindowControllerSectionPresetDocument::openWithCompletionHandler(Completion completion)
{
    if (m_preset)
        ConfigurableObjectsContainerPresetWindowController::initWithPresetClass(m_preset->presetClassName())->open();
    // Runs as soon as open() has returned, and also when there is no preset to open.
    if (completion)
        completion();
}

// Has to run before each generateThumbnailWithSize(), which uses up the copy. Call it on the
// thread the preset's objects belong to, since moveToThread() can only push an object away from
// its current thread.
void StartupWindowControllerSectionPresetDocument::prepareThumbnailGeneration()
{
    ECObjectsContainer* copy = nullptr;
    // If any link from the preset to its container is missing, the copy stays null and the later
    // generation returns without rendering.
    if (m_preset && m_preset->document() && m_preset->document()->primaryObjectsContainer())
        copy = m_preset->document()->primaryObjectsContainer()->copy();
    QMutexLocker locker(&m_thumbnailLock);
    // Calling this twice without a render in between replaces the earlier copy, which is deleted
    // here because nobody else owns it.
    delete m_renderCopy;
    m_renderCopy = copy;
    // The worker renders it; it must not be tied to this thread's event loop.
    if (m_renderCopy)
        m_renderCopy->moveToThread(nullptr);
}

void StartupWindowControllerSectionPresetDocument::generateThumbnailWithSize(const QSizeF& size, float contentsScale,
                                                                             const QColorSpace& colorSpace)
{
    ECObjectsContainer* copy = nullptr;
    {
        QMutexLocker locker(&m_thumbnailLock);
        // Takes the copy out of the member under the lock, so this call becomes its sole owner. A
        // second call without new preparation finds null, and neither the destructor nor
        // prepareThumbnailGeneration() can delete it during the render.
        copy = std::exchange(m_renderCopy, nullptr);
    }
    if (!copy)
        return;
    // Counted after the null check, so a call with nothing prepared does not count as a render.
    countRender();
    const QImage image = renderContainer(copy, size, contentsScale, colorSpace);
    delete copy;
    if (image.isNull())
        qCWarning(startupItems).noquote()
            << "No thumbnail for the preset" << (m_preset ? m_preset->presetClassName() : QString());
    // Stores the result even when it is null, so a failed render clears an earlier picture. The
    // lock must not be held here, as setThumbnail() takes it.
    setThumbnail(image);
}
