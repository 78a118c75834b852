// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECBaseExportControllerJobDelegate.h"
#include "core/model/objects/ECPDFPageSource.h"
#include "platform/foundation/ClassRegistry.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class ECBaseExportControllerJob;
class ECExportController;
class ExportSheetPreviewView;
// Shows the result of a trial run of the job: exports a copy of the job with its own
// controller whenever the job changes, and draws what was written. Changes made while a run
// is going are merged into one more run.
class ExportSheetPreviewViewBaseTypeView : public QWidget, public ECBaseExportControllerJobDelegate {
    Q_OBJECT
public:
    using Registry = ClassRegistry<ExportSheetPreviewViewBaseTypeView, const QRect&, ECBaseExportControllerJob*,
                                   ExportSheetPreviewView*>;
    static ExportSheetPreviewViewBaseTypeView* create(const QString& className, const QRect& frame,
                                                      ECBaseExportControllerJob* job, ExportSheetPreviewView* preview);
    static bool canDisplayJob(const QString& className, const ECBaseExportControllerJob* job);

    ExportSheetPreviewViewBaseTypeView(const QRect& frame, ECBaseExportControllerJob* job,
                                       ExportSheetPreviewView* preview);
    ~ExportSheetPreviewViewBaseTypeView() override;

    ECBaseExportControllerJob* job() const { return m_job; }
    ExportSheetPreviewView* exportSheetPreviewView() const { return m_preview; }
    // The copy whose result is on show (its temporary result lives as long as it does).
    ECBaseExportControllerJob* displayedJob() const { return m_displayedJob.get(); }
    int runCount() const { return m_runCount; }
    bool isRunning() const;

    void reload();
    QRect contentRect() const;
    void updateFrame();
    double currentZoomLevel() const;
    int previewBackgroundMode() const;
    void drawBackgroundInRect(QPainter& painter, const QRectF& rect) const;
    virtual void teardown();

    virtual void reloadDataFromJob(ECBaseExportControllerJob* job) { Q_UNUSED(job); }
    virtual void forceRemoveDataBecauseOfPreviousError() { }
    virtual QSizeF sizeOfContentToDisplay() const { return {}; }
    virtual void drawContentInContext(QPainter& painter, const QRect& exposed)
    {
        Q_UNUSED(painter);
        Q_UNUSED(exposed);
    }
    virtual void zoomLevelDidChange();
    virtual void backgroundModeDidChange();
    virtual void frameDidChange();
    virtual bool shouldAutomaticallyDrawBackgroundInContentRect() const { return true; }

    void exportControllerJobDidChangePropertiesAffectingCompositor(ECBaseExportControllerJob*) override;
    void exportControllerJobDidChangePropertiesAffectingOnlyCompressionAfterCompositorIsDone(
        ECBaseExportControllerJob*) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void runDidComplete(ECBaseExportControllerJob* copy, bool failed, const QString& message);

    QPointer<ExportSheetPreviewView> m_preview;
    QPointer<ECExportController> m_exportControllerForPreview;
    QPointer<ECBaseExportControllerJob> m_job;
    std::unique_ptr<ECBaseExportControllerJob> m_runningJob;
    std::unique_ptr<ECBaseExportControllerJob> m_displayedJob;
    bool m_reloadHasBeenCalledWhileExecuting = false;
    bool m_isFirstReload = true;
    bool m_tornDown = false;
    int m_runCount = 0;
};

// PNG, JPEG, Photoshop, HEIF, PNG layers and EPS results, decoded no larger than shown.
class ExportSheetPreviewViewBitmapImageTypeView : public ExportSheetPreviewViewBaseTypeView {
    Q_OBJECT
public:
    using ExportSheetPreviewViewBaseTypeView::ExportSheetPreviewViewBaseTypeView;
    static bool canDisplayJob(const ECBaseExportControllerJob* job);

    QImage loadedImage() const { return m_loadedImage; }
    // The result's own size in pixels (the bounding box in points for EPS).
    QSize resultSize() const { return m_resultSize; }
    void reloadDataFromJob(ECBaseExportControllerJob* job) override;
    void forceRemoveDataBecauseOfPreviousError() override;
    QSizeF sizeOfContentToDisplay() const override;
    void drawContentInContext(QPainter& painter, const QRect& exposed) override;
    void zoomLevelDidChange() override;

    // The pixel size worth decoding for a result of the given size at the zoom and ratio.
    static QSize decodingSize(const QSize& resultSize, double zoom, double devicePixelRatio);
    // The *.png files of a folder, in ascending path order, drawn first at the bottom; null
    // without any. Scaled by `scale` (at most 1).
    static QImage composeLayersInFolder(const QString& folder, double scale, QSize* fullSize = nullptr);

private:
    void decode();
    QString m_path;
    QImage m_loadedImage;
    QSize m_resultSize;
};

// PDF results, page below page, each page on its own background.
class ExportSheetPreviewViewPDFImageTypeView : public ExportSheetPreviewViewBaseTypeView {
    Q_OBJECT
public:
    ExportSheetPreviewViewPDFImageTypeView(const QRect& frame, ECBaseExportControllerJob* job,
                                           ExportSheetPreviewView* preview);
    ~ExportSheetPreviewViewPDFImageTypeView() override;
    static bool canDisplayJob(const ECBaseExportControllerJob* job);
    static constexpr double pageSpacing = 32.0;

    int pageCount() const;
    QList<QSizeF> pageSizes() const { return m_pageSizes; }
    void reloadDataFromJob(ECBaseExportControllerJob* job) override;
    void forceRemoveDataBecauseOfPreviousError() override;
    QSizeF sizeOfContentToDisplay() const override;
    void drawContentInContext(QPainter& painter, const QRect& exposed) override;
    bool shouldAutomaticallyDrawBackgroundInContentRect() const override { return false; }
    void zoomLevelDidChange() override;

private:
    // The result opened by the PDF module; none while there is nothing to show.
    ECPDFDocumentPages m_pdfDocument;
    QList<QSizeF> m_pageSizes;
    QHash<int, QImage> m_pageCache;
};

class QLabel;
class QTimer;
class ExportSheetSVGPreviewWebView;

// SVG results as a browser draws them, in a web view over the content rectangle. The page
// is our own wrapper around the result; it runs no script and reaches nothing outside itself.
// When the engine cannot show it, a message with the reason takes the drawing's place.
class ExportSheetPreviewViewSVGImageTypeView : public ExportSheetPreviewViewBaseTypeView {
    Q_OBJECT
public:
    ExportSheetPreviewViewSVGImageTypeView(const QRect& frame, ECBaseExportControllerJob* job,
                                           ExportSheetPreviewView* preview);
    ~ExportSheetPreviewViewSVGImageTypeView() override;
    static bool canDisplayJob(const ECBaseExportControllerJob* job);
    // Longer than any page of our own takes to load; past it the engine counts as stuck.
    static constexpr int loadTimeoutMilliseconds = 10000;
    // Results larger than this are not handed to the engine.
    static constexpr qint64 maximumSVGByteSize = 256LL * 1024 * 1024;

    QWidget* svgWebView() const;
    // The engine's drawing process for the page, 0 while none runs.
    qint64 renderProcessPid() const;
    QString lastUsedSvgString() const { return m_lastUsedSvgString; }
    // The wrapper page the web view shows for the SVG text at the given size.
    static QString htmlForSVG(const QString& svg, const QSize& size);
    // The wrapper's file while one is on show.
    QString htmlPath() const { return m_htmlPath; }
    // True once the engine has shown the current result.
    bool isShowingDrawing() const { return m_showingDrawing; }
    // The reason the drawing cannot be shown, empty while it can.
    QString unavailableReason() const { return m_unavailableReason; }
    QLabel* unavailableLabel() const { return m_unavailableLabel; }

    void reloadDataFromJob(ECBaseExportControllerJob* job) override;
    void forceRemoveDataBecauseOfPreviousError() override;
    QSizeF sizeOfContentToDisplay() const override;
    void zoomLevelDidChange() override;
    void frameDidChange() override;
    void teardown() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateWebView();
    void placeWebView();
    void showUnavailable(const QString& reason);
    void removeHTMLFile();

    // Null when the web views module is missing, with the reason to show.
    ExportSheetSVGPreviewWebView* m_svgWebView = nullptr;
    QString m_engineMissingReason;
    QLabel* m_unavailableLabel = nullptr;
    QTimer* m_loadTimer = nullptr;
    QString m_lastUsedSvgString;
    QString m_resultPath;
    QString m_htmlPath;
    QSizeF m_artboardSize;
    double m_exportZoomFactor = 1.0;
    bool m_showingDrawing = false;
    QString m_unavailableReason;
};
