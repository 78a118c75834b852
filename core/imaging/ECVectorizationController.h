// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/imaging/ECImageDescriptor.h"
#include "core/support/ECGuardedDelegate.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ECLatestRunWorker;
class ECDocument;
class ECDocumentCanvasView;
class ECGroupObject;
class ECImageObject;
class ECObjectsContainer;
class ECVectorizationController;

// Told about state and progress, always on the main thread.
class ECVectorizationControllerDelegate {
public:
    virtual ~ECVectorizationControllerDelegate() = default;
    virtual void vectorizationControllerDidChangeState(ECVectorizationController* controller) = 0;
    virtual void vectorizationControllerDidUpdateProgress(ECVectorizationController* controller) = 0;
};

// A traced bitmap as plain data (made off the main thread, turned into objects on it).
struct ECVectorizationRun {
    QPainterPath path; // image pixels, odd-even
    bool hasGradient = false;
    QPointF gradientStart; // unit coordinates of the path's bounds
    QPointF gradientEnd;
    QColor gradientStartColor;
    QColor gradientEndColor;
};
struct ECVectorizationLayer {
    QColor color;
    qint64 area = 0; // working pixels of this colour
    QList<ECVectorizationRun> runs;
};
struct ECVectorizationParameters {
    double segmentationSimplificationFactor = 0.93;
    bool useGradientsForVectorization = false;
    double curveSmoothingFactorForVectorization = 1.0;
    bool segmentationUseWaifuImageEnhancement = false;
};
struct ECVectorizationResult {
    QSize imageSize;
    QList<ECVectorizationLayer> layers; // back to front
};

/*
 * Traces a bitmap into filled paths: the image is smoothed, quantized to a number of colours
 * that falls as the simplification rises, cleaned of speckles, and each colour layer is
 * traced (every layer's bitmap also covers the layers in front of it, so no seams show).
 * The result is a group of path objects, one sub-group per colour when grouping is on.
 *
 * Nothing runs before start(), so stored settings can be applied first. Every setter
 * restarts the work; an overtaken run never delivers. Calls are made on the main thread.
 */
class ECVectorizationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(double segmentationSimplificationFactor READ segmentationSimplificationFactor WRITE
                   setSegmentationSimplificationFactor)
    Q_PROPERTY(
        bool useGradientsForVectorization READ useGradientsForVectorization WRITE setUseGradientsForVectorization)
    Q_PROPERTY(double curveSmoothingFactorForVectorization READ curveSmoothingFactorForVectorization WRITE
                   setCurveSmoothingFactorForVectorization)
    Q_PROPERTY(bool shouldAddContoursToRuns READ shouldAddContoursToRuns WRITE setShouldAddContoursToRuns)
    Q_PROPERTY(double runContoursBaseLineWidth READ runContoursBaseLineWidth WRITE setRunContoursBaseLineWidth)
    Q_PROPERTY(bool groupMatchingPathObjects READ groupMatchingPathObjects WRITE setGroupMatchingPathObjects)
    Q_PROPERTY(bool segmentationUseWaifuImageEnhancement READ segmentationUseWaifuImageEnhancement WRITE
                   setSegmentationUseWaifuImageEnhancement)

public:
    enum State { StateIdle = 0, StatePreparing = 1, StateUpdating = 2, StateReady = 3, StateFailed = 4 };
    static constexpr double MaximumSimplificationFactor = 1.86;
    static constexpr double MaximumCurveSmoothingFactor = 1.334;
    static constexpr double MinimumContoursLineWidth = 0.25;
    static constexpr double MaximumContoursLineWidth = 10.0;
    static constexpr qint64 MaximumWorkingPixels = 2'000'000;

    ECVectorizationController(ECDocument* document, ECImageObject* imageObject, const QString& proposedGroupName,
                              QObject* parent = nullptr);
    ECVectorizationController(ECDocument* document, const ECImageDescriptor& image, const QString& proposedGroupName,
                              QObject* parent = nullptr);
    ~ECVectorizationController() override;

    void setDelegate(ECVectorizationControllerDelegate* delegate);
    ECVectorizationControllerDelegate* delegate() const { return m_delegate.pointer(); }

    virtual void start();
    // Cancels and waits; nothing is reported afterwards. Idempotent.
    virtual void stop();
    // Cancels the running update; the last result stays.
    virtual void cancelCurrentUpdate();

    virtual int state() const { return m_state; }
    virtual double totalProgress() const { return m_progress; }
    QString failureReason() const { return m_failureReason; }
    // One artboard of the image's pixel size holding the result group; nullptr before one.
    virtual ECDocument* previewDocument() const;
    virtual int pathsUsedCount() const { return m_pathsUsedCount; }
    ECGroupObject* resultGroup() const;
    QString proposedGroupName() const { return m_proposedGroupName; }
    std::shared_ptr<const ECImageDescriptor> imageDescriptor() const { return m_image; }

    // Parameters; the setters clamp and restart the work.
    virtual double segmentationSimplificationFactor() const { return m_parameters.segmentationSimplificationFactor; }
    virtual void setSegmentationSimplificationFactor(double value);
    virtual bool useGradientsForVectorization() const { return m_parameters.useGradientsForVectorization; }
    virtual void setUseGradientsForVectorization(bool flag);
    virtual double curveSmoothingFactorForVectorization() const
    {
        return m_parameters.curveSmoothingFactorForVectorization;
    }
    virtual void setCurveSmoothingFactorForVectorization(double value);
    virtual bool shouldAddContoursToRuns() const { return m_shouldAddContours; }
    virtual void setShouldAddContoursToRuns(bool flag);
    virtual double runContoursBaseLineWidth() const { return m_contoursWidth; }
    virtual void setRunContoursBaseLineWidth(double width);
    virtual bool groupMatchingPathObjects() const { return m_groupMatching; }
    virtual void setGroupMatchingPathObjects(bool flag);
    virtual bool segmentationUseWaifuImageEnhancement() const
    {
        return m_parameters.segmentationUseWaifuImageEnhancement;
    }
    virtual void setSegmentationUseWaifuImageEnhancement(bool flag);

    // Results. Each is one undo step; the added group is selected / the artboard made active.
    virtual ECGroupObject* addToActiveObjectsContainerInDocumentForDocumentCanvasView(ECDocumentCanvasView* canvasView);
    virtual ECObjectsContainer* addToNewObjectsContainerInDocumentInDocumentForDocumentCanvasView(
        ECDocumentCanvasView* canvasView);
    // A new document (owned by the caller) whose one artboard holds the group.
    virtual ECDocument* documentToUseAsNewDocumentForVectorization() const;

    // Colours for a simplification factor.
    static int numberOfColorsForSimplificationFactor(double s);
    // The tracing itself (benchmarks and tests): progress answers false to cancel; failure
    // answers an empty result with the reason.
    static ECVectorizationResult vectorizeImage(const QImage& image, const ECVectorizationParameters& parameters,
                                                const std::function<bool(double)>& progress = {},
                                                QString* error = nullptr);
    // The traced layers' bitmaps of the last call for one image (benchmark peer): 1 = ink.
    static QList<QImage> layerBitmapsForImage(const QImage& image, const ECVectorizationParameters& parameters);

protected:
    void setStateAndNotify(int state);

private:
    void launch();
    void rebuildResultObjects();
    void notifyState();
    void notifyProgress();
    ECGroupObject* copyOfResultGroup() const;

    QPointer<ECDocument> m_document;
    QPointer<ECImageObject> m_imageObject;
    std::shared_ptr<const ECImageDescriptor> m_image;
    QString m_proposedGroupName;
    ECGuardedDelegate<ECVectorizationControllerDelegate> m_delegate;
    ECVectorizationParameters m_parameters;
    bool m_shouldAddContours = false;
    double m_contoursWidth = 1.0;
    bool m_groupMatching = true;
    bool m_started = false;
    int m_state = StateIdle;
    double m_progress = 0.0;
    int m_pathsUsedCount = 0;
    QString m_failureReason;
    std::shared_ptr<const ECVectorizationResult> m_result;
    QPointer<ECDocument> m_previewDocument;
    QPointer<ECDocument> m_previousPreviewDocument;
    QPointer<ECGroupObject> m_resultGroup;
    std::unique_ptr<ECLatestRunWorker> m_worker;
};
