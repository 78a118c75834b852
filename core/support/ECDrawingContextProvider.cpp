// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECDrawingContextProvider.h"

#include "core/support/ECLogging.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

namespace {
struct Barrier {
    QMutex mutex;
    QWaitCondition idle;
    int running = 0;
    bool prevented = false;
};

Barrier& barrier()
{
    static Barrier instance;
    return instance;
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
    while (b.running > 0)
        b.idle.wait(&b.mutex);
}

bool ECDrawingContextProvider::beginDrawingCall()
{
    Barrier& b = barrier();
    QMutexLocker lock(&b.mutex);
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
    b.prevented = false;
}
