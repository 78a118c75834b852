// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetPreviewViewTypeViews.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/export/writers/ECHEIFWriter.h"
#include "core/export/writers/ECPSDReader.h"
#include "core/import/ECEPSImageReader.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/foundation/StringTables.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetPreviewView.h"
#include "sheets/export/ExportSheetSVGPreviewWebView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMutex>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using CanDisplay = bool (*)(const ECBaseExportControllerJob*);

QHash<QString, CanDisplay>& canDisplayTable()
{
    static QHash<QString, CanDisplay> table;
    return table;
}

template <typename T> void registerTypeView(const char* name)
{
    const QString className = QString::fromLatin1(name);
    ExportSheetPreviewViewBaseTypeView::Registry::instance().registerClass(
        className, [](const QRect& frame, ECBaseExportControllerJob* job, ExportSheetPreviewView* preview) {
            return new T(frame, job, preview);
        });
    canDisplayTable().insert(className, &T::canDisplayJob);
}

void registerTypeViews()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerTypeView<ExportSheetPreviewViewBitmapImageTypeView>("ExportSheetPreviewViewBitmapImageTypeView");
    registerTypeView<ExportSheetPreviewViewPDFImageTypeView>("ExportSheetPreviewViewPDFImageTypeView");
    registerTypeView<ExportSheetPreviewViewSVGImageTypeView>("ExportSheetPreviewViewSVGImageTypeView");
}

bool inheritsAny(const ECBaseExportControllerJob* job, std::initializer_list<const char*> classNames)
{
    if (!job)
        return false;
    return std::any_of(classNames.begin(), classNames.end(), [job](const char* name) { return job->inherits(name); });
}

} // namespace

// --- Base

ExportSheetPreviewViewBaseTypeView* ExportSheetPreviewViewBaseTypeView::create(const QString& className,
                                                                               const QRect& frame,
                                                                               ECBaseExportControllerJob* job,
                                                                               ExportSheetPreviewView* preview)
{
    registerTypeViews();
    return Registry::instance().create(className, frame, job, preview);
}

bool ExportSheetPreviewViewBaseTypeView::canDisplayJob(const QString& className, const ECBaseExportControllerJob* job)
{
    registerTypeViews();
    const CanDisplay test = canDisplayTable().value(className);
    return test && test(job);
}

ExportSheetPreviewViewBaseTypeView::ExportSheetPreviewViewBaseTypeView(const QRect& frame,
                                                                       ECBaseExportControllerJob* job,
                                                                       ExportSheetPreviewView* preview)
    : m_preview(preview)
    , m_job(job)
{
    setObjectName(QString::fromLatin1(metaObject()->className()));
    setGeometry(frame);
    if (job)
        job->addDelegate(this);
    const int mode = preview && preview->exportSheet() ? preview->exportSheet()->exportMode()
                                                       : ECExportController::ECExportControllerModeBatch;
    m_exportControllerForPreview = new ECExportController(preview ? preview->document() : nullptr, mode, this);
}

ExportSheetPreviewViewBaseTypeView::~ExportSheetPreviewViewBaseTypeView() { teardown(); }

bool ExportSheetPreviewViewBaseTypeView::isRunning() const
{
    return m_exportControllerForPreview && m_exportControllerForPreview->isExecutingJobs();
}

void ExportSheetPreviewViewBaseTypeView::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    // Jobs live in the document and outlive their previews.
    if (m_job)
        m_job->removeDelegate(this);
    if (m_exportControllerForPreview)
        m_exportControllerForPreview->teardown();
    m_runningJob.reset();
}

void ExportSheetPreviewViewBaseTypeView::reload()
{
    if (m_tornDown || !m_job || !m_exportControllerForPreview)
        return;
    if (m_exportControllerForPreview->isExecutingJobs()) {
        m_reloadHasBeenCalledWhileExecuting = true;
        return;
    }
    // A copy, so the run stays apart from later edits of the job.
    ECBaseExportControllerJob* copy = m_job->copy();
    if (!copy)
        return;
    m_runningJob.reset(copy);
    ++m_runCount;
    QPointer<ExportSheetPreviewViewBaseTypeView> self(this);
    m_exportControllerForPreview->executeJobs(
        { copy }, false,
        [self](double progress, int, int, const QString& label) {
            if (!self || !self->m_preview || !self->m_preview->exportSheet())
                return;
            self->m_preview->exportSheet()->setProgressForPreview(progress);
            self->m_preview->exportSheet()->setProgressLabelForPreview(label);
        },
        [self, copy](const Error& error) {
            if (self)
                self->runDidComplete(copy, !error.isNull(), error.localizedDescription());
        });
}

void ExportSheetPreviewViewBaseTypeView::runDidComplete(ECBaseExportControllerJob* copy, bool failed,
                                                        const QString& message)
{
    std::unique_ptr<ECBaseExportControllerJob> finished;
    if (m_runningJob.get() == copy)
        finished = std::move(m_runningJob);
    if (failed) {
        if (m_preview)
            m_preview->setByteFileSizeToDisplay(0);
        forceRemoveDataBecauseOfPreviousError();
        m_displayedJob.reset();
        updateFrame();
        update();
        if (m_preview)
            m_preview->presentErrorAlert(message);
    } else if (finished) {
        if (m_preview)
            m_preview->setByteFileSizeToDisplay(finished->byteSizeOfTemporaryResult());
        reloadDataFromJob(finished.get());
        // The previous result goes (and its file with it) only now that this one shows.
        m_displayedJob = std::move(finished);
        updateFrame();
        if (m_isFirstReload) {
            if (auto* scroll = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
                const QSize visible = scroll->viewport()->size();
                const QRect centred
                    = KTGeometryHelper::centerRect(QRectF(QPointF(), QSizeF(visible)), QRectF(contentRect())).toRect();
                scroll->ensureVisible(centred.center().x(), centred.center().y(), visible.width() / 2,
                                      visible.height() / 2);
            }
        }
        m_isFirstReload = false;
    }
    if (m_reloadHasBeenCalledWhileExecuting) {
        m_reloadHasBeenCalledWhileExecuting = false;
        QPointer<ExportSheetPreviewViewBaseTypeView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->reload();
        });
    }
    if (m_preview && m_preview->exportSheet()) {
        m_preview->exportSheet()->setProgressForPreview(-1);
        m_preview->exportSheet()->setProgressLabelForPreview(QString());
    }
}

double ExportSheetPreviewViewBaseTypeView::currentZoomLevel() const
{
    return m_preview ? m_preview->currentZoomLevel() : 1.0;
}

int ExportSheetPreviewViewBaseTypeView::previewBackgroundMode() const
{
    return m_preview ? m_preview->currentBackgroundMode() : 0;
}

QRect ExportSheetPreviewViewBaseTypeView::contentRect() const
{
    const QRectF centred = KTGeometryHelper::centerRect(QRectF(QPointF(), sizeOfContentToDisplay()), QRectF(rect()));
    return QRect(QPoint(int(std::lround(centred.x())), int(std::lround(centred.y()))), centred.size().toSize());
}

void ExportSheetPreviewViewBaseTypeView::updateFrame()
{
    QSize visible;
    if (auto* scroll = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        visible = scroll->maximumViewportSize();
    const QSizeF content = sizeOfContentToDisplay();
    const int width = std::max(int(std::ceil(content.width())) + 32, visible.width());
    const int height = std::max(int(std::ceil(content.height())) + 32, visible.height());
    setGeometry(0, 0, width, height);
    update();
}

void ExportSheetPreviewViewBaseTypeView::drawBackgroundInRect(QPainter& painter, const QRectF& rect) const
{
    switch (previewBackgroundMode()) {
    case 0:
        painter.fillRect(
            rect,
            ECAppearanceHelper::sharedAppearanceHelper()->canvasBackgroundColorWithPatternBlendedWithColor(QColor()));
        break;
    case 1:
        painter.fillRect(rect, Qt::white);
        break;
    case 2:
        painter.fillRect(rect, QColor(128, 128, 128));
        break;
    case 3:
        painter.fillRect(rect, Qt::black);
        break;
    default:
        break;
    }
}

void ExportSheetPreviewViewBaseTypeView::zoomLevelDidChange() { updateFrame(); }

void ExportSheetPreviewViewBaseTypeView::backgroundModeDidChange() { update(); }

void ExportSheetPreviewViewBaseTypeView::frameDidChange() { updateFrame(); }

void ExportSheetPreviewViewBaseTypeView::exportControllerJobDidChangePropertiesAffectingCompositor(
    ECBaseExportControllerJob*)
{
    reload();
}

void ExportSheetPreviewViewBaseTypeView::
    exportControllerJobDidChangePropertiesAffectingOnlyCompressionAfterCompositorIsDone(ECBaseExportControllerJob*)
{
    reload();
}

void ExportSheetPreviewViewBaseTypeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect content = contentRect();
    if (shouldAutomaticallyDrawBackgroundInContentRect() && !content.isEmpty())
        drawBackgroundInRect(painter, content);
    drawContentInContext(painter, event->rect());
}

// --- Bitmaps

bool ExportSheetPreviewViewBitmapImageTypeView::canDisplayJob(const ECBaseExportControllerJob* job)
{
    return inheritsAny(job,
                       { "ECPNGExportControllerJob", "ECJPGExportControllerJob", "ECPSDExportControllerJob",
                         "ECHEIFExportControllerJob", "ECPNGLayersExportControllerJob", "ECEPSExportControllerJob" });
}

QSize ExportSheetPreviewViewBitmapImageTypeView::decodingSize(const QSize& resultSize, double zoom,
                                                              double devicePixelRatio)
{
    const double scale = std::min(1.0, std::max(0.0, zoom * devicePixelRatio));
    return QSize(std::max(1, int(std::ceil(resultSize.width() * scale))),
                 std::max(1, int(std::ceil(resultSize.height() * scale))))
        .boundedTo(resultSize);
}

QImage ExportSheetPreviewViewBitmapImageTypeView::composeLayersInFolder(const QString& folder, double scale,
                                                                        QSize* fullSize)
{
    QStringList paths;
    for (const QFileInfo& info : QDir(folder).entryInfoList({ QStringLiteral("*.png") }, QDir::Files))
        paths.append(info.absoluteFilePath());
    std::sort(paths.begin(), paths.end());
    if (paths.isEmpty())
        return {};
    QImageReader first(paths.first());
    const QSize size = first.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    if (fullSize)
        *fullSize = size;
    scale = std::clamp(scale, 0.0, 1.0);
    const QSize canvasSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QString& path : paths) {
        QImageReader reader(path);
        const QSize layerSize = reader.size();
        if (!layerSize.isValid() || layerSize.isEmpty())
            continue;
        const QSize scaled(std::max(1, int(std::ceil(layerSize.width() * scale))),
                           std::max(1, int(std::ceil(layerSize.height() * scale))));
        reader.setScaledSize(scaled);
        const QImage layer = reader.read();
        if (!layer.isNull())
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(layerSize) * scale), layer);
    }
    painter.end();
    return canvas;
}

void ExportSheetPreviewViewBitmapImageTypeView::reloadDataFromJob(ECBaseExportControllerJob* job)
{
    m_path = job ? job->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile() : QString();
    m_resultSize = QSize();
    decode();
}

void ExportSheetPreviewViewBitmapImageTypeView::decode()
{
    m_loadedImage = QImage();
    const QFileInfo info(m_path);
    const double zoom = currentZoomLevel();
    const double ratio = devicePixelRatioF();
    if (m_path.isEmpty() || !info.exists()) {
        update();
        return;
    }
    if (info.isDir()) {
        QSize full;
        QImage probe = composeLayersInFolder(m_path, 0.0, &full);
        Q_UNUSED(probe);
        if (full.isValid()) {
            m_resultSize = full;
            const QSize target = decodingSize(full, zoom, ratio);
            m_loadedImage = composeLayersInFolder(m_path, double(target.width()) / full.width());
        }
    } else {
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("heic") || suffix == QLatin1String("heif")) {
            const QImage image = ECHEIFWriter::readImage(m_path);
            if (!image.isNull()) {
                m_resultSize = image.size();
                m_loadedImage = image.scaled(decodingSize(image.size(), zoom, ratio), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
            }
        } else if (suffix == QLatin1String("psd")) {
            QSize full;
            const QImage image = ECPSDReader::compositeImageFromFile(m_path, QSize(), &full);
            if (!image.isNull()) {
                m_resultSize = full;
                m_loadedImage
                    = image.scaled(decodingSize(full, zoom, ratio), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
        } else if (suffix == QLatin1String("eps") || suffix == QLatin1String("ps")) {
            QSizeF boundingBox;
            const QImage image = ECEPSImageReader::readImage(m_path, zoom * ratio, &boundingBox);
            if (!image.isNull()) {
                m_resultSize = boundingBox.toSize();
                m_loadedImage = image;
            }
        } else {
            QImageReader reader(m_path);
            const QSize size = reader.size();
            if (size.isValid() && !size.isEmpty()) {
                m_resultSize = size;
                // Never more pixels than are shown: a result at the pixel limit would not
                // even fit Qt's allocation limit at full size.
                reader.setScaledSize(decodingSize(size, zoom, ratio));
                m_loadedImage = reader.read();
            }
        }
    }
    if (m_loadedImage.isNull())
        m_resultSize = QSize();
    update();
}

void ExportSheetPreviewViewBitmapImageTypeView::forceRemoveDataBecauseOfPreviousError()
{
    m_path.clear();
    m_loadedImage = QImage();
    m_resultSize = QSize();
    update();
}

QSizeF ExportSheetPreviewViewBitmapImageTypeView::sizeOfContentToDisplay() const
{
    if (m_loadedImage.isNull())
        return {};
    return QSizeF(m_resultSize) * currentZoomLevel();
}

void ExportSheetPreviewViewBitmapImageTypeView::drawContentInContext(QPainter& painter, const QRect&)
{
    if (m_loadedImage.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(QRectF(contentRect()), m_loadedImage);
}

void ExportSheetPreviewViewBitmapImageTypeView::zoomLevelDidChange()
{
    // Decoded for the new size: finer when zooming in, smaller when zooming out.
    decode();
    ExportSheetPreviewViewBaseTypeView::zoomLevelDidChange();
}

// --- PDF

ExportSheetPreviewViewPDFImageTypeView::ExportSheetPreviewViewPDFImageTypeView(const QRect& frame,
                                                                               ECBaseExportControllerJob* job,
                                                                               ExportSheetPreviewView* preview)
    : ExportSheetPreviewViewBaseTypeView(frame, job, preview)
{
}

ExportSheetPreviewViewPDFImageTypeView::~ExportSheetPreviewViewPDFImageTypeView() = default;

bool ExportSheetPreviewViewPDFImageTypeView::canDisplayJob(const ECBaseExportControllerJob* job)
{
    return inheritsAny(job, { "ECPDFExportControllerJob" });
}

int ExportSheetPreviewViewPDFImageTypeView::pageCount() const { return int(m_pageSizes.size()); }

void ExportSheetPreviewViewPDFImageTypeView::reloadDataFromJob(ECBaseExportControllerJob* job)
{
    m_pdfDocument = {};
    m_pageSizes.clear();
    m_pageCache.clear();
    if (job) {
        // Pages without a background show the chosen preview background.
        m_pdfDocument
            = ECPDFPageSource::openDocument(job->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile());
        if (m_pdfDocument.document)
            m_pageSizes = m_pdfDocument.pageSizes;
    }
    update();
}

void ExportSheetPreviewViewPDFImageTypeView::forceRemoveDataBecauseOfPreviousError()
{
    m_pdfDocument = {};
    m_pageSizes.clear();
    m_pageCache.clear();
    update();
}

QSizeF ExportSheetPreviewViewPDFImageTypeView::sizeOfContentToDisplay() const
{
    if (m_pageSizes.isEmpty())
        return {};
    double width = 0;
    double height = 0;
    for (const QSizeF& size : m_pageSizes) {
        width = std::max(width, size.width());
        height += size.height();
    }
    height += pageSpacing * (m_pageSizes.size() - 1);
    return QSizeF(width, height) * currentZoomLevel();
}

void ExportSheetPreviewViewPDFImageTypeView::drawContentInContext(QPainter& painter, const QRect& exposed)
{
    if (!m_pdfDocument.document)
        return;
    const double zoom = currentZoomLevel();
    const double ratio = devicePixelRatioF();
    const QRect content = contentRect();
    double top = content.top();
    for (int index = 0; index < m_pageSizes.size(); ++index) {
        const QSizeF size = m_pageSizes.at(index) * zoom;
        const double x = content.left() + (content.width() - size.width()) / 2.0;
        const QRectF pageRect(x, std::trunc(top), size.width(), size.height());
        top = std::trunc(top) + size.height() + pageSpacing * zoom;
        if (!pageRect.intersects(QRectF(exposed)))
            continue;
        drawBackgroundInRect(painter, pageRect);
        // Rendered lazily, once per page for this zoom and file.
        auto cached = m_pageCache.find(index);
        if (cached == m_pageCache.end()) {
            const double dpi = zoom * ratio * 72.0;
            QImage image = ECPDFPageSource::pageImage(m_pdfDocument, index, dpi);
            if (!image.isNull())
                image.setDevicePixelRatio(ratio);
            cached = m_pageCache.insert(index, image);
        }
        if (!cached->isNull()) {
            painter.save();
            painter.setClipRect(pageRect);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(pageRect, *cached);
            painter.restore();
        }
    }
}

void ExportSheetPreviewViewPDFImageTypeView::zoomLevelDidChange()
{
    m_pageCache.clear();
    ExportSheetPreviewViewBaseTypeView::zoomLevelDidChange();
}

// --- SVG

ExportSheetPreviewViewSVGImageTypeView::ExportSheetPreviewViewSVGImageTypeView(const QRect& frame,
                                                                               ECBaseExportControllerJob* job,
                                                                               ExportSheetPreviewView* preview)
    : ExportSheetPreviewViewBaseTypeView(frame, job, preview)
{
    // Made with the first SVG job shown: the engine starts processes of its own.
    m_svgWebView = ExportSheetSVGPreviewWebView::create(this, &m_engineMissingReason);
    if (m_svgWebView)
        m_svgWebView->widget()->hide();
    m_unavailableLabel = new QLabel(this);
    m_unavailableLabel->setObjectName(QStringLiteral("unavailableLabel"));
    m_unavailableLabel->setAlignment(Qt::AlignCenter);
    m_unavailableLabel->setWordWrap(true);
    m_unavailableLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // On its own ground: readable on any of the preview backgrounds, black included.
    m_unavailableLabel->setAutoFillBackground(true);
    m_unavailableLabel->setBackgroundRole(QPalette::Base);
    m_unavailableLabel->setForegroundRole(QPalette::Text);
    m_unavailableLabel->hide();
    m_loadTimer = new QTimer(this);
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(loadTimeoutMilliseconds);
    connect(m_loadTimer, &QTimer::timeout, this,
            [this] { showUnavailable(localized(QStringLiteral("_ExportSheetPreviewView_SVGPreviewTimedOut"))); });
    if (!m_svgWebView)
        return;
    m_svgWebView->loadFinished = [this](bool ok) {
        // A failed load is often only one replaced by the next; the timer decides.
        if (!ok || m_htmlPath.isEmpty() || m_svgWebView->url() != QUrl::fromLocalFile(m_htmlPath))
            return;
        m_loadTimer->stop();
        m_showingDrawing = true;
        m_unavailableReason.clear();
        m_unavailableLabel->hide();
        placeWebView();
        m_svgWebView->widget()->show();
    };
    m_svgWebView->renderProcessEnded = [this](bool killed, int exitCode) {
        showUnavailable(
            killed ? localized(QStringLiteral("_ExportSheetPreviewView_SVGPreviewRendererKilled"))
                   : localized(QStringLiteral("_ExportSheetPreviewView_SVGPreviewRendererStopped")).arg(exitCode));
    };
}

ExportSheetPreviewViewSVGImageTypeView::~ExportSheetPreviewViewSVGImageTypeView() { teardown(); }

bool ExportSheetPreviewViewSVGImageTypeView::canDisplayJob(const ECBaseExportControllerJob* job)
{
    return inheritsAny(job, { "ECSVGExportControllerJob" });
}

QWidget* ExportSheetPreviewViewSVGImageTypeView::svgWebView() const
{
    return m_svgWebView ? m_svgWebView->widget() : nullptr;
}

qint64 ExportSheetPreviewViewSVGImageTypeView::renderProcessPid() const
{
    return m_svgWebView ? m_svgWebView->renderProcessPid() : 0;
}

QString ExportSheetPreviewViewSVGImageTypeView::htmlForSVG(const QString& svg, const QSize& size)
{
    // Loaded from a file, which carries no encoding of its own: say it is UTF-8.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>svg{width:%1px;height:%2px;}</style></head>"
               "<body style=\"margin:0px;padding:0px;background-color:rgba(0,0,0,0);\">")
               .arg(size.width())
               .arg(size.height())
        + svg + QStringLiteral("</body></html>");
}

void ExportSheetPreviewViewSVGImageTypeView::reloadDataFromJob(ECBaseExportControllerJob* job)
{
    m_lastUsedSvgString.clear();
    m_resultPath.clear();
    m_artboardSize = QSizeF();
    if (!job)
        return;
    const QString path = job->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    if (file.size() > maximumSVGByteSize) {
        m_resultPath = path;
        showUnavailable(localized(QStringLiteral("_ExportSheetPreviewView_SVGPreviewTooLarge")));
        return;
    }
    m_lastUsedSvgString = QString::fromUtf8(file.readAll());
    m_resultPath = path;
    // The artboard the job exports, not the document's first one.
    const ECDocument* document = exportSheetPreviewView() ? exportSheetPreviewView()->document() : nullptr;
    if (ECObjectsContainer* container = job->objectsContainerToExportInDocument(document, true))
        m_artboardSize = container->size();
    m_exportZoomFactor = job->zoomFactor();
    updateWebView();
}

void ExportSheetPreviewViewSVGImageTypeView::forceRemoveDataBecauseOfPreviousError()
{
    m_lastUsedSvgString.clear();
    m_resultPath.clear();
    m_artboardSize = QSizeF();
    m_loadTimer->stop();
    m_showingDrawing = false;
    m_unavailableReason.clear();
    m_unavailableLabel->hide();
    if (m_svgWebView) {
        m_svgWebView->loadEmpty();
        m_svgWebView->widget()->hide();
    }
    removeHTMLFile();
}

QSizeF ExportSheetPreviewViewSVGImageTypeView::sizeOfContentToDisplay() const
{
    if (m_resultPath.isEmpty() || m_artboardSize.isEmpty())
        return {};
    return m_artboardSize * m_exportZoomFactor * currentZoomLevel();
}

void ExportSheetPreviewViewSVGImageTypeView::updateWebView()
{
    if (m_lastUsedSvgString.isEmpty() || m_resultPath.isEmpty())
        return;
    if (!m_svgWebView) {
        showUnavailable(m_engineMissingReason);
        return;
    }
    const QSizeF content = sizeOfContentToDisplay();
    const QString html = htmlForSVG(m_lastUsedSvgString, QSize(int(content.width()), int(content.height())));
    // Beside the result, and a new name each time, so a load never reads a half-written file.
    static int counter = 0;
    const QString htmlPath = m_resultPath + QStringLiteral(".preview-%1.html").arg(++counter);
    QFile file(htmlPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(html.toUtf8()) < 0 || !file.flush()) {
        file.remove();
        showUnavailable(file.errorString());
        return;
    }
    file.close();
    removeHTMLFile();
    m_htmlPath = htmlPath;
    m_showingDrawing = false;
    m_loadTimer->start();
    m_svgWebView->loadFile(m_htmlPath);
    placeWebView();
}

void ExportSheetPreviewViewSVGImageTypeView::placeWebView()
{
    const QRect content = contentRect();
    if (m_svgWebView)
        m_svgWebView->widget()->setGeometry(content);
    m_unavailableLabel->setGeometry(content.isEmpty() ? rect().adjusted(16, 16, -16, -16)
                                                      : content.adjusted(8, 8, -8, -8));
}

void ExportSheetPreviewViewSVGImageTypeView::showUnavailable(const QString& reason)
{
    m_loadTimer->stop();
    m_showingDrawing = false;
    m_unavailableReason = reason;
    if (m_svgWebView)
        m_svgWebView->widget()->hide();
    m_unavailableLabel->setText(localized(QStringLiteral("_ExportSheetPreviewView_SVGPreviewUnavailable")).arg(reason));
    placeWebView();
    m_unavailableLabel->show();
    update();
}

void ExportSheetPreviewViewSVGImageTypeView::removeHTMLFile()
{
    if (!m_htmlPath.isEmpty())
        QFile::remove(m_htmlPath);
    m_htmlPath.clear();
}

void ExportSheetPreviewViewSVGImageTypeView::zoomLevelDidChange()
{
    ExportSheetPreviewViewBaseTypeView::zoomLevelDidChange();
    updateWebView();
    placeWebView();
    update();
}

void ExportSheetPreviewViewSVGImageTypeView::frameDidChange()
{
    ExportSheetPreviewViewBaseTypeView::frameDidChange();
    placeWebView();
}

void ExportSheetPreviewViewSVGImageTypeView::resizeEvent(QResizeEvent* event)
{
    ExportSheetPreviewViewBaseTypeView::resizeEvent(event);
    placeWebView();
}

void ExportSheetPreviewViewSVGImageTypeView::teardown()
{
    ExportSheetPreviewViewBaseTypeView::teardown();
    if (m_svgWebView) {
        m_svgWebView->loadFinished = nullptr;
        m_svgWebView->renderProcessEnded = nullptr;
    }
    if (m_loadTimer)
        m_loadTimer->stop();
    removeHTMLFile();
}
