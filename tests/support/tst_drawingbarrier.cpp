// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECDrawingContextProvider.h"

#include <QtTest>

#include <atomic>

// Tests the barrier that stops drawing before shutdown: a call is counted when it begins, new
// calls can be refused, and a thread can wait until the count is back at zero. The order matters,
// first prevent and then block, since otherwise new drawing could keep starting during the wait.
// ECDrawingCallScope pairs begin and end by its lifetime, and the state behind it is shared by the
// threads of the process.
class TestDrawingBarrier : public QObject {
    Q_OBJECT
private slots:
    // Refusal outlasts the test that asked for it, so without this reset the next test would find
    // drawing still forbidden.
    void cleanup() { ECDrawingContextProvider::resetForTesting(); }
    void blockWaitsForRunningWorkerAndRefusesLaterDrawing();
    void scopeCountsOnlyAllowedCalls();
    void blockReturnsAtOnceWhenIdle();
};

void TestDrawingBarrier::blockWaitsForRunningWorkerAndRefusesLaterDrawing()
{
    QSemaphore started;
    std::atomic<bool> finished { false };
    std::atomic<bool> sawPrevented { false };
    std::atomic<bool> workerAllowed { false };
    QThread* worker = QThread::create([&] {
        ECDrawingCallScope scope;
        workerAllowed = scope.allowed();
        // Released after the scope exists, so the main thread is sure to see a count of 1, and
        // before the early return, so a refused worker can't leave it waiting forever.
        started.release();
        if (!scope)
            return;
        // Keep drawing until the main thread has closed the door, then a little longer,
        // so that the main thread is waiting while this drawing is still running.
        while (ECDrawingContextProvider::drawingCallsAreAvailable())
            QThread::yieldCurrentThread();
        sawPrevented = true;
        // Gives the main thread time to enter its wait; a wait that returned too early would find
        // finished still false.
        QThread::msleep(100);
        // Set while the scope is still alive: its destructor runs after this, so a count of 0
        // implies that finished is true.
        finished = true;
    });
    worker->start();
    started.acquire();
    QVERIFY(workerAllowed);
    QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 1);

    ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
    QVERIFY(!ECDrawingContextProvider::drawingCallsAreAvailable());
    ECDrawingContextProvider::blockUntilAllDrawingCallsAreDoneExecuting();
    QVERIFY(sawPrevented);
    QVERIFY(finished); // returned only after the worker's drawing ended
    QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 0);

    // Later drawing is refused, on this thread and on others.
    QVERIFY(!ECDrawingContextProvider::beginDrawingCall());
    std::atomic<bool> laterAllowed { true };
    QThread* late = QThread::create([&] {
        ECDrawingCallScope scope;
        laterAllowed = scope.allowed();
    });
    late->start();
    QVERIFY(late->wait(30000));
    QVERIFY(!laterAllowed);
    QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 0);

    // The count drops before the thread itself has ended, and a QThread must not be deleted while
    // it runs. The thread also uses locals of this function by reference.
    QVERIFY(worker->wait(30000));
    delete worker;
    delete late;
}

void TestDrawingBarrier::scopeCountsOnlyAllowedCalls()
{
    {
        ECDrawingCallScope outer;
        ECDrawingCallScope inner;
        QVERIFY(outer && inner);
        QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 2);
        ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
        // Its destructor runs along with the other two; if it lowered the count as well, the check
        // after the block would not find a balanced 0.
        ECDrawingCallScope refused;
        QVERIFY(!refused);
        QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 2);
    }
    // Refused scopes did not end anything they never began.
    QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 0);
    ECDrawingContextProvider::blockUntilAllDrawingCallsAreDoneExecuting();
}

void TestDrawingBarrier::blockReturnsAtOnceWhenIdle()
{
    QVERIFY(ECDrawingContextProvider::drawingCallsAreAvailable());
    ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
    ECDrawingContextProvider::blockUntilAllDrawingCallsAreDoneExecuting();
    ECDrawingContextProvider::resetForTesting();
    QVERIFY(ECDrawingContextProvider::beginDrawingCall());
    ECDrawingContextProvider::endDrawingCall();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a matching"));
    ECDrawingContextProvider::endDrawingCall(); // unbalanced: logged, count stays at 0
    QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 0);
}

QTEST_MAIN(TestDrawingBarrier)
#include "tst_drawingbarrier.moc"
