// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/imaging/ECImageDescriptor.h"
#include "core/support/ECGuardedDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ECLatestRunWorker;
class ECImageEnhanceController;

// Told about state and progress, always on the main thread.
class ECImageEnhanceControllerDelegate {
public:
    virtual ~ECImageEnhanceControllerDelegate() = default;
    virtual void imageEnhanceControllerDidChangeState(ECImageEnhanceController* controller) = 0;
    virtual void imageEnhanceControllerDidUpdateProgress(ECImageEnhanceController* controller) = 0;
};

/*
 * Denoises (non-local means, in tiles) and then enlarges an image by an integer factor
 * (Lanczos resampling with edge-weighted sharpening, clamped so edges get no halos). There is
 * no learned model: everything is classical filtering.
 *
 * The work runs on the controller's own thread; every setter during a run cancels it and
 * starts again, and a run that was overtaken never delivers its result. Calls are made on the
 * main thread. The methods are virtual so a sheet test can record what was asked.
 */
class ECImageEnhanceController : public QObject {
    Q_OBJECT
public:
    enum State { StateIdle = 0, StatePreparing = 1, StateProcessing = 2, StateReady = 3, StateFailed = 4 };
    static constexpr int MaximumScale = 4;
    static constexpr int MaximumSide = 15000;
    static constexpr qint64 MaximumPixels = 100'000'000;
    static constexpr int DenoiseTileSize = 512;
    static constexpr int DenoiseTileOverlap = 16;

    explicit ECImageEnhanceController(const ECImageDescriptor& original, QObject* parent = nullptr);
    ~ECImageEnhanceController() override;

    // Not owned; a delegate that is a QObject is guarded and never called once destroyed.
    void setDelegate(ECImageEnhanceControllerDelegate* delegate);
    ECImageEnhanceControllerDelegate* delegate() const { return m_delegate.pointer(); }

    virtual void start();
    // Cancels and waits for the running work; nothing is reported afterwards. Idempotent.
    virtual void stop();

    virtual int state() const { return m_state; }
    virtual double progress() const { return m_progress; }
    // Why the last run failed (state 4).
    QString failureReason() const { return m_failureReason; }

    // Factor 1 (none) to 4, clamped to what the image allows.
    virtual int scale() const { return m_scale; }
    virtual void setScale(int scale);
    // 0 none, 1 low, 2 medium, 3 high.
    virtual int denoise() const { return m_denoise; }
    virtual void setDenoise(int level);
    int maximumScaleForImage() const;
    static int maximumScaleForSize(const QSize& size);

    virtual std::shared_ptr<const ECImageDescriptor> originalImageDescriptor() const { return m_original; }
    // nullptr until a run has finished.
    virtual std::shared_ptr<const ECImageDescriptor> resultImageDescriptor() const { return m_result; }

    // The processing itself, usable without a controller (benchmarks, the vectorizer).
    // progress answers false to cancel; a failure answers a null image and the reason.
    static QImage enhancedImage(const QImage& image, int scale, int denoise,
                                const std::function<bool(double)>& progress = {}, QString* error = nullptr);

protected:
    // For fakes: change the state and tell the delegate.
    void setStateAndNotify(int state);

private:
    void launch();
    void notifyState();
    void notifyProgress();

    std::shared_ptr<const ECImageDescriptor> m_original;
    std::shared_ptr<const ECImageDescriptor> m_result;
    ECGuardedDelegate<ECImageEnhanceControllerDelegate> m_delegate;
    bool m_started = false;
    int m_state = StateIdle;
    double m_progress = 0.0;
    int m_scale = 2;
    int m_denoise = 1;
    QString m_failureReason;
    std::unique_ptr<ECLatestRunWorker> m_worker;
};
