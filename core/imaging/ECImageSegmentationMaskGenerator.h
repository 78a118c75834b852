// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/imaging/ECImageDescriptor.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class ECImageSegmentationMaskGenerator;

// Told about results and preparation progress, always on the main thread.
class ECImageSegmentationGeneratorDelegate {
public:
    virtual ~ECImageSegmentationGeneratorDelegate() = default;
    virtual void imageSegmentationGeneratorDidUpdateResult(ECImageSegmentationMaskGenerator* generator) = 0;
    virtual void imageSegmentationGeneratorRenderProgressChangedTo(ECImageSegmentationMaskGenerator* generator,
                                                                   double progress)
        = 0;
};

/*
 * The mask editor behind the image masking sheet. It keeps an 8-bit mask of the original's
 * size (255 = visible) with its own bounded undo history, and three superpixel maps of the
 * image (level 0 coarsest, level 2 finest) made in the background by startWithCompletionBlock,
 * which the magic wand and the similar-colours search work on. Brush and shapes work on the
 * mask directly and need no preparation.
 *
 * Every call is made on the main thread; results, progress and the completion arrive there too,
 * and never after teardown(). The methods are virtual so a test can record the calls made.
 */
class ECImageSegmentationMaskGenerator : public QObject {
    Q_OBJECT
public:
    // The mask may be null (everything visible) or of another size (scaled to the image).
    ECImageSegmentationMaskGenerator(const std::shared_ptr<const ECImageDescriptor>& image,
                                     const std::shared_ptr<const ECImageDescriptor>& mask, int detailLevels = 3,
                                     QObject* parent = nullptr);
    ~ECImageSegmentationMaskGenerator() override;

    // Not owned; a delegate that is a QObject is guarded and never called once destroyed.
    void setDelegate(ECImageSegmentationGeneratorDelegate* delegate);
    ECImageSegmentationGeneratorDelegate* delegate() const;

    // Preparation (superpixel maps) on the generator's own threads; the completion runs on
    // the main thread when it is done (not when cancelled by teardown).
    virtual void startWithCompletionBlock(std::function<void()> completion);
    bool isPrepared() const;
    virtual void teardown();

    // Answers.
    virtual std::shared_ptr<const ECImageDescriptor> imageDescriptor() const;
    // A copy of the mask (Grayscale8, image-sized); nullptr without an image.
    virtual std::shared_ptr<const ECImageDescriptor> maskImageDescriptor() const;
    // The mask's pixels in a rectangle (Grayscale8), for partial redraws.
    QImage maskImageInRect(const QRect& rect) const;
    // The mask itself (read-only, shared): do not keep it across changes.
    const QImage& mask() const;
    virtual bool maskIsCompletelyOpaque() const;
    virtual bool canUndo() const;
    virtual bool canRedo() const;
    virtual bool canResetMask() const;
    virtual bool canSelectSimilarColors() const;
    virtual bool canExpandContract() const;
    virtual bool isInPreviewMode() const;
    // The rectangle (image pixels) changed by the changes of the last result.
    QRect lastUpdatedRect() const { return m_lastUpdatedRect; }
    int detailLevels() const { return m_detailLevels; }
    // How many regions each level has (0 before preparation).
    int labelCountAtLevel(int level) const;
    int undoStepCount() const;

    // Strokes: one undo step from start to done; a stroke that changed nothing leaves none.
    virtual void startManipulatingMaskBytes();
    virtual void doneManipulatingMaskBytes(bool discard);

    // Magic wand: every region of the level that touches a disc of the radius around a point
    // becomes hidden (add) or visible (remove).
    virtual void addLabelsAtPointsToMask(const QList<QPointF>& points, int radius, int detailLevel);
    virtual void removeLabelsAtPointsFromMask(const QList<QPointF>& points, int radius, int detailLevel);
    // Anti-aliased discs along the segment.
    virtual void brushWithTargetPointFromPoint(const QPointF& target, const QPointF& from, int radius,
                                               bool makeTransparent);
    // Shape types: 0 rectangle (two corners), 1 ellipse (two corners), 2 closed polygon.
    // Combine modes: 0 hide inside, 1 hide everything outside, 2 show inside.
    virtual void createShapeWithPoints(const QList<QPointF>& points, int shapeType, int combineMode);

    virtual void undo();
    virtual void redo();
    virtual void resetMask();
    // Drops the last step: in preview mode the open one (mask back at the snapshot),
    // otherwise the last recorded one (undone first).
    virtual void discardLastUndoStep();

    // Preview mode: the similar-colours and grow/shrink requests, run in the background.
    virtual void startPreviewMode();
    virtual void resetMaskBytesToStartOfPreviewMode();
    // Threshold in ΔE (Lab), 0 … 50.
    virtual void selectSimilarColorsWithThreshold(double threshold);
    virtual void expandMaskByPixels(int pixels);
    virtual void contractMaskByPixels(int pixels);
    // The pixels that differ from the snapshot (Grayscale8, 255 = differs); null when none.
    virtual std::shared_ptr<const ECImageDescriptor> previewMaskDifferenceMask() const;
    virtual void doneWithPreviewModeAndKeepChanges(bool keep);
    // Waits until the newest preview request has been applied (or dropped).
    void waitForPendingPreviewRequest();

    static constexpr int MaximumUndoSteps = 50;
    static constexpr qint64 MaximumUndoBytes = qint64(256) * 1024 * 1024;
    // Label maps above this many pixels stay on a grid of this size.
    static constexpr qint64 MaximumLabelPixels = qint64(16) * 1000 * 1000;
    static constexpr qint64 MaximumWorkingPixels = qint64(2) * 1000 * 1000;

    struct Private;

protected:
    // For recording fakes: no image, nothing prepared.
    explicit ECImageSegmentationMaskGenerator(QObject* parent);

private:
    void applyLabels(const QList<QPointF>& points, int radius, int detailLevel, uchar value);
    void changed(const QRect& rect);
    void scheduleResultNotification();
    void deliverResult();
    void runPreviewRequest(std::function<QImage(const QImage&)> work);
    void applyPreviewResult(quint64 serial, const QImage& result);

    std::unique_ptr<Private> d;
    QRect m_lastUpdatedRect;
    int m_detailLevels = 3;
};
