// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowControllerSectionDocuments.h"

#include "app/MyDocumentController.h"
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
#include <QPointer>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(startupItems, "emblara.startupwindow.items")

std::atomic<int> StartupWindowControllerSectionBaseDocument::s_renderCount { 0 };

StartupWindowDocumentPointer makeStartupWindowDocument(StartupWindowControllerSectionBaseDocument* document)
{
    return StartupWindowDocumentPointer(document, [](StartupWindowControllerSectionBaseDocument* d) {
        if (QThread::currentThread() == d->thread())
            delete d;
        else
            d->deleteLater();
    });
}

// --- Base

StartupWindowControllerSectionBaseDocument::StartupWindowControllerSectionBaseDocument() = default;
StartupWindowControllerSectionBaseDocument::~StartupWindowControllerSectionBaseDocument() = default;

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

QImage StartupWindowControllerSectionBaseDocument::thumbnailImage() const
{
    QMutexLocker locker(&m_thumbnailLock);
    return m_thumbnail;
}

void StartupWindowControllerSectionBaseDocument::generateThumbnailWithSize(const QSizeF&, float, const QColorSpace&) { }

QMenu* StartupWindowControllerSectionBaseDocument::contextualMenu(QWidget*) { return nullptr; }

void StartupWindowControllerSectionBaseDocument::setThumbnail(const QImage& image)
{
    QMutexLocker locker(&m_thumbnailLock);
    m_thumbnail = image;
}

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
    if (!container)
        return {};
    ECCompositorImage result
        = ECCompositor::imageFromObjectsContainer(container, size, contentsScale, true, false, colorSpace);
    QImage image = result.createCGImageRef();
    result.teardown();
    return image;
}

// --- Files

QDateTime StartupWindowControllerSectionFileDocument::currentFileChangeDate() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    const QDateTime date = info.lastModified();
    return date.isValid() ? date : QDateTime();
}

bool StartupWindowControllerSectionFileDocument::needsThumbnail() const
{
    QMutexLocker locker(&m_thumbnailLock);
    if (!m_thumbnail.isNull())
        return false;
    // A file that failed is tried again only once it changed.
    return !m_failed || m_failedFileChangeDate != currentFileChangeDate();
}

void StartupWindowControllerSectionFileDocument::generateThumbnailWithSize(const QSizeF& size, float contentsScale,
                                                                           const QColorSpace& colorSpace)
{
    const QDateTime changeDate = currentFileChangeDate();
    countRender();
    int version = 0;
    // Unarchived here, so the document belongs to this thread and is torn down here.
    std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentFromPath(m_path, &version));
    QImage image;
    if (document)
        image = renderContainer(document->primaryObjectsContainer(), size, contentsScale, colorSpace);
    if (document)
        document->teardown();
    if (image.isNull()) {
        qCWarning(startupItems).noquote()
            << "No thumbnail for" << m_path << (document ? "(it renders nothing)" : "(not a readable document)");
        QMutexLocker locker(&m_thumbnailLock);
        m_failed = true;
        m_failedFileChangeDate = changeDate;
        return;
    }
    image = decorate(image, contentsScale);
    QMutexLocker locker(&m_thumbnailLock);
    m_failed = false;
    m_thumbnail = image;
}

// --- Sample

void StartupWindowControllerSectionSampleDocument::openWithCompletionHandler(Completion completion)
{
    const QString folder = ECDocument::urlToTemporaryDirectory().toLocalFile();
    const QString target = QDir(folder).filePath(temporaryFileName());
    auto finish = [target, completion] {
        QFile::remove(target);
        if (completion)
            completion();
    };
    DocumentController* controller = DocumentController::sharedDocumentController();
    QFile source(m_path);
    QFile copy(target);
    bool written = !folder.isEmpty() && QDir().mkpath(folder) && source.open(QIODevice::ReadOnly);
    if (written) {
        const QByteArray bytes = source.readAll();
        written = copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(bytes) == bytes.size();
        copy.close();
    }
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
    auto* menu = new QMenu(parent);
    QAction* reveal = menu->addAction(localized(QStringLiteral("_StartupWindow_RevealInFinder")));
    reveal->setObjectName(QStringLiteral("revealInFinder"));
    QPointer<StartupWindowControllerSectionRecentDocument> self(this);
    connect(reveal, &QAction::triggered, this, [self] {
        if (self)
            self->revealInFinder();
    });
    return menu;
}

void StartupWindowControllerSectionRecentDocument::removeThumbnailIfOutdated()
{
    const QDateTime current = currentFileChangeDate();
    QMutexLocker locker(&m_thumbnailLock);
    if (m_generatedFileChangeDate.isValid() && current.isValid() && current != m_generatedFileChangeDate) {
        m_thumbnail = QImage();
        m_generatedFileChangeDate = QDateTime();
    }
}

void StartupWindowControllerSectionRecentDocument::revealInFinder()
{
    Workspace::activateFileViewerSelectingURLs({ QUrl::fromLocalFile(m_path) });
}

void StartupWindowControllerSectionRecentDocument::generateThumbnailWithSize(const QSizeF& size, float contentsScale,
                                                                             const QColorSpace& colorSpace)
{
    const QDateTime changeDate = currentFileChangeDate();
    StartupWindowControllerSectionFileDocument::generateThumbnailWithSize(size, contentsScale, colorSpace);
    QMutexLocker locker(&m_thumbnailLock);
    if (!m_thumbnail.isNull())
        m_generatedFileChangeDate = changeDate;
}

QImage StartupWindowControllerSectionRecentDocument::decorate(const QImage& render, float contentsScale) const
{
    const double s = contentsScale > 0 ? contentsScale : 1.0;
    QImage image(render.size(), QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(render.colorSpace());
    const double w = image.width();
    const double h = image.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(),
                     ECAppearanceHelper::sharedAppearanceHelper()->canvasBackgroundColorWithPatternBlendedWithColor(
                         QColor(0, 0, 0, 0)));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The design above the name bar, whole: drawn over the full image, its lower part was
    // covered by the name.
    const QRectF designArea(0, 0, w, std::max(1.0, h - 30 * s));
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

StartupWindowControllerSectionPresetDocument::~StartupWindowControllerSectionPresetDocument() { delete m_renderCopy; }

void StartupWindowControllerSectionPresetDocument::openWithCompletionHandler(Completion completion)
{
    if (m_preset)
        ConfigurableObjectsContainerPresetWindowController::initWithPresetClass(m_preset->presetClassName())->open();
    if (completion)
        completion();
}

void StartupWindowControllerSectionPresetDocument::prepareThumbnailGeneration()
{
    ECObjectsContainer* copy = nullptr;
    if (m_preset && m_preset->document() && m_preset->document()->primaryObjectsContainer())
        copy = m_preset->document()->primaryObjectsContainer()->copy();
    QMutexLocker locker(&m_thumbnailLock);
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
        copy = std::exchange(m_renderCopy, nullptr);
    }
    if (!copy)
        return;
    countRender();
    const QImage image = renderContainer(copy, size, contentsScale, colorSpace);
    delete copy;
    if (image.isNull())
        qCWarning(startupItems).noquote()
            << "No thumbnail for the preset" << (m_preset ? m_preset->presetClassName() : QString());
    setThumbnail(image);
}
