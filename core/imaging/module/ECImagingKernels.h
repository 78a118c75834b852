// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The imaging module's own functions, one file per command; the table they are exported in
// is ECImagingModule::Functions.
#include "core/imaging/ECImagingModule.h"

// Declares the module's image kernels, which are handed out together through one table of function
// pointers, so a signature changed here must still fit that table. The enhancing kernel stops when
// its progress callback answers false. The segmentation kernel ignores progress for that purpose
// and watches an atomic flag instead.
QImage ecImagingEnhancedImage(const QImage& image, int scale, int denoise, const std::function<bool(double)>& progress,
                              QString* error);
ECVectorizationResult ecImagingVectorizeImage(const QImage& image, const ECVectorizationParameters& parameters,
                                              const std::function<bool(double)>& progress, QString* error);
QList<QImage> ecImagingLayerBitmapsForImage(const QImage& image, const ECVectorizationParameters& parameters);
// Progress comes from worker threads as well as the calling one.
std::shared_ptr<ECSegmentationLevels> ecImagingSegmentationLevels(const QImage& image, int levels,
                                                                  int maximumWorkingPixels, int maximumLabelPixels,
                                                                  const std::atomic<bool>& cancelled,
                                                                  const std::function<void(double)>& progress);
std::vector<ECSegmentationLab> ecImagingTypicalColors(const std::vector<QRgb>& samples, int count);
// The mask holds one byte per pixel.
QImage ecImagingGrownMask(const QImage& mask, int pixels, bool grow);
