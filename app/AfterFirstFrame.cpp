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
        if (!m_watching) {
            m_watching = true;
            qApp->installEventFilter(this);
            m_deadline.start(kLongestWaitMs);
        }
    }

    bool hasPending() const { return !m_pending.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            open();
        return false;
    }

private:
    Gate()
        : QObject(QCoreApplication::instance())
    {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &Gate::open);
    }

    void open()
    {
        if (m_opened)
            return;
        m_opened = true;
        m_watching = false;
        m_deadline.stop();
        qApp->removeEventFilter(this);
        scheduleRelease();
    }

    void scheduleRelease() { QTimer::singleShot(0, this, &Gate::release); }

    void release()
    {
        // Work may give more work: that runs at a later turn.
        const QList<Pending> due = std::exchange(m_pending, {});
        for (const Pending& item : due) {
            if (item.context)
                item.work();
        }
    }

    QList<Pending> m_pending;
    QTimer m_deadline;
    bool m_watching = false;
    bool m_opened = false;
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

}
