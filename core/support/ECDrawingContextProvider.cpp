// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECDrawingContextProvider.h"

#include "core/support/ECLogging.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QWaitCondition>

namespace {
// Counts the drawing calls under way in the whole process, so that shutdown can refuse new ones
// and wait for the rest, and tells which sample counts fit a layer's pixel budget on the largest
// screen. The barrier's count and flags are shared under one mutex. At the end the order matters:
// prevent first, then block, or new calls could keep the count above zero. The device is separate
// from the barrier and is worked out afresh on each request unless one was injected.
struct Barrier {
    QMutex mutex;
    QWaitCondition idle;
    int running = 0;
    bool prevented = false;
    // The application whose end closes the barrier (see closeAtApplicationEnd).
    const QCoreApplication* watched = nullptr;
};

Barrier& barrier()
{
    static Barrier instance;
    return instance;
}

// Every program, not only the editor as it quits: once its application object goes, threads
// that still render (a pool nobody waits for, a thumbnail under way) must not draw into what
// is being destroyed. Post routines run first in the application's destructor.
void closeAtApplicationEnd()
{
    ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
    ECDrawingContextProvider::blockUntilAllDrawingCallsAreDoneExecuting();
}
}

bool ECDrawingContextProvider::drawingCallsAreAvailable()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
    return !b.prevented;
}

void ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
    b.prevented = true;
}

void ECDrawingContextProvider::blockUntilAllDrawingCallsAreDoneExecuting()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
    // wait() releases the mutex while it sleeps, so endDrawingCall() can lower the count; the loop
    // checks the count again after each wake-up.
    while (b.running > 0)
        b.idle.wait(&b.mutex);
}

bool ECDrawingContextProvider::beginDrawingCall()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
    // Comparing the pointer keeps later drawing calls from registering the closing routine again
    // for the same application object.
    if (const QCoreApplication* application = QCoreApplication::instance(); application && application != b.watched) {
        b.watched = application;
        qAddPostRoutine(closeAtApplicationEnd);
    }
    // The flag is tested and the count raised under one lock, so a call is either refused or
    // already seen by the blocking wait.
    if (b.prevented)
        return false;
    ++b.running;
    return true;
}

void ECDrawingContextProvider::endDrawingCall()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
    if (b.running <= 0) {
        qCWarning(ecRender, "endDrawingCall without a matching beginDrawingCall");
        return;
    }
    if (--b.running == 0)
        b.idle.wakeAll();
}

int ECDrawingContextProvider::runningDrawingCallsCount()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
    return b.running;
}

void ECDrawingContextProvider::resetForTesting()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
    // Only the flag is cleared; the running count and the watched application stay as they are.
    b.prevented = false;
}

bool ECRenderingDevice::supportsTextureSampleCount(int count) const
{
    if (count == 1)
        return true;
    if (count != 2 && count != 4)
        return false;
    if (m_largestScreenPixels.isEmpty())
        return false;
    const double pixels = double(m_largestScreenPixels.width()) * double(m_largestScreenPixels.height());
    // A 3840 x 2160 screen has 8,294,400 pixels, so 4 samples need 33,177,600 and fit the
    // 36,000,000 budget. At 5120 x 2880, 4 samples need 58,982,400 and are refused, while 2 need
    // 29,491,200 and fit.
    return pixels * count <= layerPixelBudget;
}

namespace {
std::optional<ECRenderingDevice>& injectedDevice()
{
    static std::optional<ECRenderingDevice> device;
    return device;
}
}

ECRenderingDevice ECDrawingContextProvider::metalDevice()
{
    if (injectedDevice())
        return *injectedDevice();
    QSize largest;
    // Screens exist only under a GUI application; without one the size stays empty and the device
    // supports a single sample only.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QSize pixels = screen->size() * screen->devicePixelRatio();
            // Widened to 64 bits so that the product of two large sides can't overflow an int.
            if (qint64(pixels.width()) * pixels.height() > qint64(largest.width()) * largest.height())
                largest = pixels;
        }
    }
    return ECRenderingDevice(largest);
}

void ECDrawingContextProvider::setMetalDevice(const std::optional<ECRenderingDevice>& device)
{
    injectedDevice() = device;
}
