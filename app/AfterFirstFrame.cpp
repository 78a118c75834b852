// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AfterFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Without a window drawn by then (every file failed, no screen), the work waits no longer.
constexpr int kLongestWaitMs = 3000;

// Collects launch work until a window has painted, then runs it from the event loop. Work given to
// run() queues in one shared Gate, which filters the whole application's events; a window's paint
// opens it when nothing holds it, and the deadline opens it regardless of holders. Opening happens
// once and is final: work added later is only scheduled for the next turn. The state has no locks,
// so calls belong on the interface thread.
struct Pending {
    QPointer<QObject> context;
    std::function<void()> work;
};

// Watches every object's events until the first window is painted: the paint runs inside
// the turn of the event loop that puts the frame on the screen, so the work goes after it.
class Gate : public QObject {
public:
    static Gate* shared()
    {
        // The gate is a child of the application object and dies with it; the QPointer then reads
        // null, so a later application object gets a fresh gate.
        static QPointer<Gate> gate;
        if (!gate)
            gate = new Gate;
        return gate;
    }

    void add(QObject* context, std::function<void()> work)
    {
        m_pending.append({ context, std::move(work) });
        if (m_opened) {
            scheduleRelease();
            return;
        }
        // Only the first work starts the filter and the deadline. Work added 2000 ms later
        // therefore waits at most another 1000 ms.
        if (!m_watching) {
            m_watching = true;
            qApp->installEventFilter(this);
            m_deadline.start(kLongestWaitMs);
        }
    }

    bool hasPending() const { return !m_pending.isEmpty(); }

    void hold(QObject* holder)
    {
        // A holder is listed once however often it asks, so one release is enough. After the
        // opening there is nothing left to hold back.
        if (m_opened || !holder || m_holders.contains(holder))
            return;
        m_holders.append(holder);
        connect(holder, &QObject::destroyed, this, [this, holder] { release(holder); });
    }

    void release(QObject* holder)
    {
        // An object that holds nothing, or has already released, changes nothing here.
        if (!m_holders.removeOne(holder))
            return;
        disconnect(holder, &QObject::destroyed, this, nullptr);
        if (m_painted)
            open();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The receiver of an event need not be a widget, so isWidgetType has to come before the
        // cast.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            m_painted = true;
            if (m_holders.isEmpty())
                open();
        }
        return false;
    }

private:
    Gate()
        : QObject(QCoreApplication::instance())
    {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &Gate::open);
    }

    // Paint, release and deadline all lead here; the first to arrive wins. It may be running
    // inside a paint event, so it schedules the work instead of calling it.
    void open()
    {
        if (m_opened)
            return;
        m_opened = true;
        m_watching = false;
        for (QObject* holder : std::as_const(m_holders))
            disconnect(holder, &QObject::destroyed, this, nullptr);
        m_holders.clear();
        m_deadline.stop();
        qApp->removeEventFilter(this);
        scheduleRelease();
    }

    void scheduleRelease() { QTimer::singleShot(0, this, &Gate::runDue); }

    // Several scheduled calls may be waiting: the first takes the whole list and the others find
    // it empty.
    void runDue()
    {
        // Work may give more work: that runs at a later turn.
        const QList<Pending> due = std::exchange(m_pending, {});
        for (const Pending& item : due) {
            // Checked just before each call, since earlier work in the same list may have deleted
            // this context.
            if (item.context)
                item.work();
        }
    }

    QList<Pending> m_pending;
    QList<QObject*> m_holders;
    QTimer m_deadline;
    bool m_painted = false;
    bool m_watching = false;
    bool m_opened = false;
};

// Sees the widget's next paint and releases the holder at the turn after it.
class PaintRelease : public QObject {
public:
    // As the widget's child it goes when the widget does; without a paint before that, it releases
    // nothing.
    PaintRelease(QObject* holder, QWidget* widget)
        : QObject(widget)
        , m_holder(holder)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so that further paints queue no second release.
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (m_holder)
                    AfterFirstFrame::release(m_holder);
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QObject> m_holder;
};

}

namespace AfterFirstFrame {

void run(QObject* context, std::function<void()> work)
{
    if (!context || !work || !QCoreApplication::instance())
        return;
    Gate::shared()->add(context, std::move(work));
}

bool hasPendingWork() { return QCoreApplication::instance() && Gate::shared()->hasPending(); }

void hold(QObject* holder)
{
    if (QCoreApplication::instance())
        Gate::shared()->hold(holder);
}

void release(QObject* holder)
{
    if (QCoreApplication::instance())
        Gate::shared()->release(holder);
}

void releaseAfterNextPaint(QObject* holder, QWidget* widget)
{
    if (holder && widget && QCoreApplication::instance())
        new PaintRelease(holder, widget);
}

}
