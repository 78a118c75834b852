// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/imaging/ECSegmentationLevels.h"
#include "core/imaging/ECVectorizationController.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/*
 * The image processing of masking, enhancing and vectorizing lives in a module of its own
 * (libEmblaraCoreImaging.so, with the computer-vision, tracing and quantizing libraries),
 * loaded the first time one of them runs. Without it those commands say so and nothing
 * else changes.
 */
class ECImagingModule {
public:
    // What the module exports, as one table (looked up by ECImagingModule::symbol()).
    struct Functions {
        // See ECImageEnhanceController::enhancedImage.
        QImage (*enhancedImage)(const QImage& image, int scale, int denoise,
                                const std::function<bool(double)>& progress, QString* error);
        // See ECVectorizationController::vectorizeImage and layerBitmapsForImage.
        ECVectorizationResult (*vectorizeImage)(const QImage& image, const ECVectorizationParameters& parameters,
                                                const std::function<bool(double)>& progress, QString* error);
        QList<QImage> (*layerBitmapsForImage)(const QImage& image, const ECVectorizationParameters& parameters);
        // The regions of an image at `levels` levels of detail; null when cancelled.
        std::shared_ptr<ECSegmentationLevels> (*segmentationLevels)(const QImage& image, int levels,
                                                                    int maximumWorkingPixels, int maximumLabelPixels,
                                                                    const std::atomic<bool>& cancelled,
                                                                    const std::function<void(double)>& progress);
        // Up to `count` typical colours of the samples.
        std::vector<ECSegmentationLab> (*typicalColors)(const std::vector<QRgb>& samples, int count);
        // A grey mask with its visible (grow) or hidden part grown by `pixels`.
        QImage (*grownMask)(const QImage& mask, int pixels, bool grow);
    };

    // The module's table; null with the reason (for the log) when the module cannot be used.
    static const Functions* functions(QString* reason = nullptr);
    static bool isAvailable(QString* reason = nullptr);
    // What the user is told when it cannot be used.
    static QString unavailableMessage();

    static QString fileName();
    static const char* symbol();
};

extern "C" {
using ECImagingModuleFunction = const ECImagingModule::Functions* (*)();
}
