// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

#include <optional>

// What the canvas's raster renderer can do. It renders an artboard layer at n samples per
// pixel by supersampling (√n per side), which is possible while the largest screen's picture
// at that size stays within a layer's pixel budget.
class ECRenderingDevice {
public:
    static constexpr double layerPixelBudget = 6000.0 * 6000.0;
    explicit ECRenderingDevice(const QSize& largestScreenPixels = QSize())
        : m_largestScreenPixels(largestScreenPixels)
    {
    }
    QSize largestScreenPixels() const { return m_largestScreenPixels; }
    bool supportsTextureSampleCount(int count) const;

private:
    QSize m_largestScreenPixels;
};

// A process-wide barrier for drawing. Renderers on any thread bracket their work with
// beginDrawingCall()/endDrawingCall() (or an ECDrawingCallScope). At exit the application
// refuses new drawing and waits until every drawing already running has finished, so no
// worker draws into objects that are being destroyed.
class ECDrawingContextProvider {
public:
    static bool drawingCallsAreAvailable();
    // From now on beginDrawingCall() answers false.
    static void preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
    // Returns once no drawing call is running. Must not be called from inside a drawing call.
    static void blockUntilAllDrawingCallsAreDoneExecuting();

    // Answers false (and counts nothing) once drawing has been prevented.
    static bool beginDrawingCall();
    static void endDrawingCall();
    static int runningDrawingCallsCount();

    // Allows drawing again; for tests that run the exit sequence more than once.
    static void resetForTesting();

    // The canvas renderer's device for the screens attached now, or the injected one.
    static ECRenderingDevice metalDevice();
    static void setMetalDevice(const std::optional<ECRenderingDevice>& device);
};

// Brackets one drawing call; check allowed() (or the bool) before drawing.
class ECDrawingCallScope {
public:
    ECDrawingCallScope()
        : m_allowed(ECDrawingContextProvider::beginDrawingCall())
    {
    }
    ~ECDrawingCallScope()
    {
        if (m_allowed)
            ECDrawingContextProvider::endDrawingCall();
    }
    bool allowed() const { return m_allowed; }
    explicit operator bool() const { return m_allowed; }
    ECDrawingCallScope(const ECDrawingCallScope&) = delete;
    ECDrawingCallScope& operator=(const ECDrawingCallScope&) = delete;

private:
    bool m_allowed;
};
