// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ECBaseExportControllerJob;
class ECExportController;

// Listens to an export job. Every callback arrives on the main thread; the job does not own
// its delegates, so a delegate removes itself before it goes away.
class ECBaseExportControllerJobDelegate {
public:
    virtual ~ECBaseExportControllerJobDelegate() = default;
    // Anything that changes the rendered picture (zoom, artboards, labels, background…).
    virtual void exportControllerJobDidChangePropertiesAffectingCompositor(ECBaseExportControllerJob*) { }
    // Only the encoder's quality changed: the rendered picture can be reused.
    virtual void exportControllerJobDidChangePropertiesAffectingOnlyCompressionAfterCompositorIsDone(
        ECBaseExportControllerJob*)
    {
    }
    virtual void exportControllerJobDidChangePropertiesAffectingURLs(ECBaseExportControllerJob*) { }
    virtual void exportControllerHasFinishedExecution(ECExportController*) { }
};
