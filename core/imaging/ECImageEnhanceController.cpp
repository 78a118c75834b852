// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECImageEnhanceController.h"

#include "core/imaging/ECImagingModule.h"
#include "core/imaging/ECLatestRunWorker.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

// Runs the imaging module's enhancement on a worker and reports state, progress and result to a
// delegate. start() launches the first run; after that, a setter that really changes a value
// launches another. The worker posts its updates back to the controller, so the members are
// changed there and not in the running job. stop() ends the cycle until start() is called again.
Q_LOGGING_CATEGORY(imageEnhance, "emblara.imaging.enhance")

QImage ECImageEnhanceController::enhancedImage(const QImage& image, int scale, int denoise,
                                               const std::function<bool(double)>& progress, QString* error)
{
    QString reason;
    const ECImagingModule::Functions* module = ECImagingModule::functions(&reason);
    if (!module) {
        if (error)
            *error = ECImagingModule::unavailableMessage();
        return QImage();
    }
    return module->enhancedImage(image, scale, denoise, progress, error);
}

ECImageEnhanceController::ECImageEnhanceController(const ECImageDescriptor& original, QObject* parent)
    : QObject(parent)
    , m_original(std::make_shared<const ECImageDescriptor>(original))
    , m_worker(std::make_unique<ECLatestRunWorker>())
{
    // The default factor of 2 may already be too much for a large image.
    m_scale = std::min(m_scale, maximumScaleForImage());
}

ECImageEnhanceController::~ECImageEnhanceController() { stop(); }

void ECImageEnhanceController::setDelegate(ECImageEnhanceControllerDelegate* delegate) { m_delegate.set(delegate); }

int ECImageEnhanceController::maximumScaleForSize(const QSize& size)
{
    // Tries the largest factor first. For 5000 × 4000, factor 4 exceeds the side limit, factor 3
    // fits it exactly but needs 180 million pixels, and factor 2 gives 80 million and is chosen.
    // The 64-bit casts keep the products from overflowing.
    for (int k = MaximumScale; k > 1; --k) {
        if (qint64(size.width()) * k <= MaximumSide && qint64(size.height()) * k <= MaximumSide
            && qint64(size.width()) * size.height() * k * k <= MaximumPixels)
            return k;
    }
    return 1;
}

int ECImageEnhanceController::maximumScaleForImage() const { return maximumScaleForSize(m_original->size()); }

void ECImageEnhanceController::setScale(int scale)
{
    // Clamped before the comparison, so asking for more than the image allows does not restart a
    // run already at the maximum.
    scale = std::clamp(scale, 1, maximumScaleForImage());
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (m_started)
        launch();
}

void ECImageEnhanceController::setDenoise(int level)
{
    level = std::clamp(level, 0, 3);
    if (level == m_denoise)
        return;
    m_denoise = level;
    if (m_started)
        launch();
}

void ECImageEnhanceController::start()
{
    if (m_started)
        return;
    m_started = true;
    launch();
}

void ECImageEnhanceController::stop()
{
    // Cancelling has to come before the wait, or the wait would last for the whole run.
    m_worker->cancel(); // anything already queued is dropped
    m_started = false;
    m_worker->waitForDone();
}

void ECImageEnhanceController::setStateAndNotify(int state)
{
    m_state = state;
    notifyState();
}

void ECImageEnhanceController::notifyState()
{
    if (auto* delegate = m_delegate.live())
        delegate->imageEnhanceControllerDidChangeState(this);
}

void ECImageEnhanceController::notifyProgress()
{
    if (auto* delegate = m_delegate.live())
        delegate->imageEnhanceControllerDidUpdateProgress(this);
}

void ECImageEnhanceController::launch()
{
    // Only progress and the failure reason are reset; the previous result stays available until a
    // new run succeeds.
    m_progress = 0.0;
    m_failureReason.clear();
    setStateAndNotify(StatePreparing);

    // Copied into locals so that the job never reads members that a setter may change meanwhile.
    const QImage source = m_original->image();
    const int scale = m_scale;
    const int denoise = m_denoise;
    m_worker->start(this, [source, scale, denoise](const std::atomic_bool& cancel, auto post) {
        if (cancel.load())
            return;
        // The state moves from preparing to processing at the first progress report, and only once
        // per run.
        bool processing = false;
        auto progress = [&](double value) {
            if (cancel.load())
                return false;
            if (!processing) {
                processing = true;
                post([](ECImageEnhanceController* c) { c->setStateAndNotify(StateProcessing); });
            }
            post([value](ECImageEnhanceController* c) {
                c->m_progress = value;
                c->notifyProgress();
            });
            return true;
        };
        QString error;
        QImage result = enhancedImage(source, scale, denoise, progress, &error);
        // A cancelled enhancement may answer a null image, so this check keeps it from being
        // reported as a failure.
        if (cancel.load())
            return;
        post([result, error](ECImageEnhanceController* c) {
            if (result.isNull()) {
                c->m_failureReason = error;
                qCWarning(imageEnhance, "Enhancing the image failed: %s", qPrintable(error));
                c->setStateAndNotify(StateFailed);
                return;
            }
            // Result and progress are stored before the state change, so a delegate told of
            // StateReady can read both at once.
            c->m_result = std::make_shared<const ECImageDescriptor>(result);
            c->m_progress = 1.0;
            c->setStateAndNotify(StateReady);
        });
    });
}
