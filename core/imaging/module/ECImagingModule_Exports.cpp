// SPDX-License-Identifier: GPL-3.0-or-later
// What the imaging module exports: one table of its functions.
#include "core/imaging/module/ECImagingKernels.h"

extern "C" Q_DECL_EXPORT const ECImagingModule::Functions* ecImagingModuleFunctions()
{
    static const ECImagingModule::Functions functions {
        &ecImagingEnhancedImage,      &ecImagingVectorizeImage, &ecImagingLayerBitmapsForImage,
        &ecImagingSegmentationLevels, &ecImagingTypicalColors,  &ecImagingGrownMask,
    };
    return &functions;
}
