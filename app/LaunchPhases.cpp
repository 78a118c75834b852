// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LaunchPhases.h"

#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(launchPhases, "emblara.launch", QtWarningMsg)

namespace {

// The paint runs inside the turn of the event loop that flushes it to the screen, so the
// mark goes at the next turn, ahead of other work that waited for the paint: the watcher
// sees the application's events, where the filter installed last is asked first.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget* widget, const char* phase)
        : QObject(widget)
        , m_widget(widget)
        , m_phase(phase)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                LaunchPhases::mark(m_phase);
                deleteLater();
            });
        }
        return false;
    }

private:
    QObject* m_widget;
    const char* m_phase;
};

}

namespace LaunchPhases {

bool isTracing() { return launchPhases().isInfoEnabled(); }

void mark(const char* phase)
{
    if (!isTracing())
        return;
    static QSet<QByteArray> marked;
    if (marked.contains(phase))
        return;
    marked.insert(phase);
    const auto now
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    qCInfo(launchPhases, "%s %lld", phase, static_cast<long long>(now.count()));
}

void markAfterNextPaint(QWidget* widget, const char* phase)
{
    if (widget && isTracing())
        new PaintWatcher(widget, phase);
}

}
