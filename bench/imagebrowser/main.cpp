// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolls an image browser of preset thumbnails (rendered on worker threads as the galleries
// do) from top to bottom and back, and reports how long the main thread was busy with single
// events: the longest stall is what a user feels as a stutter.
// Usage: emblara-imagebrowser-bench [--items N] [--step PX] [--dark] [--placeholders] [-o FILE]
#include "controls/imagebrowser/ImageBrowserBaseItemView.h"
#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "core/content/ECFilterPreset.h"
#include "core/support/ECAppearanceHelper.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// CPU time of the calling thread: the main thread's own work, without the time other
// processes on a loaded machine take from it.
qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The seconds are widened to 64 bits before the multiplication. For example, 2 s and 5 ns give
    // 2,000,000,005.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Times every event the main thread delivers at the outermost level.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Every event passes through here. Only the outermost delivery on the main thread is timed;
    // what its handlers send in turn is part of its duration, so a handler that sends three events
    // adds one entry, not four.
    bool notify(QObject* receiver, QEvent* event) override
    {
        // Worker threads deliver events too (child objects of thumbnails): not ours to time.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // The old value decides: 0 means outermost. The counter needs no lock because worker
        // threads have already left above.
        if (m_depth++ > 0) {
            const bool result = QApplication::notify(receiver, event);
            --m_depth;
            return result;
        }
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = threadCpuNanoseconds();
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        // Tested after the delivery, so the timer event that switches measuring on is itself
        // counted, and the one that switches it off is not.
        if (measuring) {
            longestCpu = qMax(longestCpu, threadCpuNanoseconds() - cpuStart);
            const qint64 ns = timer.nsecsElapsed();
            durations.append(ns);
            if (ns > longest) {
                longest = ns;
                // Only the event is read here. The receiver may have been deleted while it handled
                // the event.
                longestEvent = event->type();
            }
        }
        return result;
    }

    bool measuring = false;
    qint64 longest = 0;
    // Kept apart from the wall-clock maximum, so the two may come from different events.
    qint64 longestCpu = 0;
    int longestEvent = 0;
    // Wall time in nanoseconds, one entry per timed event in order of delivery. The report sorts a
    // copy.
    QList<qint64> durations;

private:
    // Number of main-thread deliveries currently in progress; back to 0 whenever the outermost one
    // has returned.
    int m_depth = 0;
};

// Supplies the browser with thumbnails and counts them. Image requests can arrive on worker
// threads, so the request method changes nothing but the atomic counter.
class PresetThumbnails : public ImageBrowserViewDelegateProtocol {
public:
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView*) override
    {
        view->setSelectedItems({ item });
    }

    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double scale) override
    {
        // main stores a preset reference in each thumbnail's item. If the variant holds something
        // else, value() yields an empty reference and the answer is a null image.
        const auto preset = item->representedObject().value<ECFilterPresetRef>();
        if (!preset || withoutImages)
            return {};
        // Counted only when a preset is really rendered, so a run with placeholders reports 0.
        ++requests;
        // The thumbnail is 24 units lower than the cell: a cell of 96 by 88 asks for 96 by 64.
        return preset->rectThumbnailWithContentsScale(scale, view->cellSize() - QSizeF(0, 24));
    }

    std::atomic<int> requests { 0 };
    // Set once in main before the browser gets the delegate, and only read afterwards.
    bool withoutImages = false;
};

} // namespace

int main(int argc, char** argv)
{
    TimingApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("items"), QStringLiteral("Number of thumbnails (500)."), QStringLiteral("N"),
                       QStringLiteral("500") });
    parser.addOption({ QStringLiteral("step"), QStringLiteral("Pixels per scroll step (60)."), QStringLiteral("PX"),
                       QStringLiteral("60") });
    parser.addOption({ QStringLiteral("placeholders"), QStringLiteral("Answer no images (shows the placeholders).") });
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addOption({ QStringLiteral("o"), QStringLiteral("Write a picture of the browser to FILE and quit."),
                       QStringLiteral("FILE") });
    parser.process(app);
    if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    app.setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    // toInt() returns 0 for text that is not a number, and the lower bound turns that into 1. A
    // step of 0 would never reach the end of the scroll range.
    const int count = qMax(1, parser.value(QStringLiteral("items")).toInt());
    const int step = qMax(1, parser.value(QStringLiteral("step")).toInt());

    const QList<ECFilterPresetRef> presets = ECFilterPreset::builtInFilterPresets();
    if (presets.isEmpty()) {
        std::fprintf(stderr, "No built-in presets found\n");
        return 1;
    }
    // Group rows per category run, as the presets panel shows them.
    QList<ImageBrowserBaseItemPtr> items;
    QString lastCategory;
    for (int i = 0; i < count; ++i) {
        // The presets repeat until the wanted count is reached: with 40 presets, item 45 shows
        // preset 5.
        const ECFilterPresetRef& preset = presets.at(i % presets.size());
        // Compares with the previous item only, so a category that comes round again opens a new
        // group row. A first preset with an empty category name gets none.
        if (preset->categoryName() != lastCategory) {
            lastCategory = preset->categoryName();
            auto group = ImageBrowserGroupItem::create();
            group->setGroupTitle(preset->localizedCategoryName());
            items << group;
        }
        auto item = ImageBrowserItem::create();
        // The running number keeps identifiers unique even though presets repeat.
        item->setIdentifier(QString::number(i));
        item->setDisplayName(preset->name());
        item->setRepresentedObject(QVariant::fromValue(preset));
        items << item;
    }

    // Declared before the scroll area, which owns the browser, so the delegate is destroyed after
    // both.
    PresetThumbnails delegate;
    delegate.withoutImages = parser.isSet(QStringLiteral("placeholders"));
    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Image browser"));
    auto* browser = new ImageBrowserView;
    browser->setCellSize(QSizeF(96, 88));
    browser->setInnerCellPadding(4);
    // Set before the items, so that the first image requests already find someone to answer them.
    browser->setDelegate(&delegate);
    area.setWidget(browser);
    area.resize(560, 520);
    browser->setItems(items);
    area.show();

    if (parser.isSet(QStringLiteral("o"))) {
        const QString file = parser.value(QStringLiteral("o"));
        // The first screenful of images, a hovered cell and a selection.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Polled every 50 ms; nothing is touched until no image is outstanding.
            if (browser->isCurrentlyCheckingForMissingImages())
                return;
            poll.stop();
            // These positions count group rows as well as thumbnails.
            browser->setSelectedItems({ items.at(2) });
            if (auto* hovered = browser->itemViewForItem(items.at(4)))
                hovered->mouseEntered();
            // The 100 ms give the selection and the hover state time to be painted before the
            // grab. The references stay valid because main is still inside exec().
            QTimer::singleShot(100, [&] {
                area.grab().save(file);
                app.quit();
            });
        });
        poll.start(50);
        return app.exec();
    }

    QElapsedTimer total;
    QScrollBar* bar = area.verticalScrollBar();
    int direction = 1;
    int passes = 0;
    QTimer scroller;
    // About one step per frame at 60 frames a second.
    scroller.setInterval(16);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        const int next = bar->value() + direction * step;
        // The scroll bar limits the value to its range, so the checks below read it back instead
        // of using next. With a maximum of 1000, a step of 60 from 980 lands on 1000, and the
        // direction turns.
        bar->setValue(next);
        if (direction > 0 && bar->value() >= bar->maximum()) {
            direction = -1;
            ++passes;
        } else if (direction < 0 && bar->value() <= 0) {
            ++passes;
            scroller.stop();
            // Let the last batches finish.
            QTimer* settle = new QTimer(&app);
            // The timer is created on the heap and captured by value, because the surrounding
            // handler returns long before it fires.
            QObject::connect(settle, &QTimer::timeout, [&, settle] {
                // Measuring goes on while images are outstanding, so the cost of late arrivals
                // counts too.
                if (browser->isCurrentlyCheckingForMissingImages())
                    return;
                settle->stop();
                app.measuring = false;
                QList<qint64> sorted = app.durations;
                std::sort(sorted.begin(), sorted.end());
                const auto percentile = [&](double p) {
                    // Picks the entry at p times the count, rounded down and limited to the last
                    // index: of 200 events, the 99th percentile is entry 198 and the median entry
                    // 100. Without events the result is 0. The division turns nanoseconds into
                    // milliseconds.
                    return sorted.isEmpty() ? 0.0
                                            : sorted.at(qMin(sorted.size() - 1, qsizetype(p * sorted.size()))) / 1e6;
                };
                std::printf(
                    "image browser: %d thumbnails (browser %lld px tall), scrolled down and up in %d-px steps\n", count,
                    qlonglong(browser->height()), step);
                std::printf("  events timed: %lld, run %.0f ms, thumbnails rendered: %d\n", qlonglong(sorted.size()),
                            total.nsecsElapsed() / 1e6, delegate.requests.load());
                std::printf(
                    "  main-thread stall: longest %.2f ms (event type %d), 99th percentile %.2f ms, median %.3f ms\n",
                    app.longest / 1e6, app.longestEvent, percentile(0.99), percentile(0.5));
                std::printf(
                    "  longest main-thread CPU time in one event: %.2f ms (wall time above includes preemption)\n",
                    app.longestCpu / 1e6);
                // The verdict is only printed; the exit code does not depend on it.
                std::printf("  target: longest under 16 ms -> %s\n", app.longest < 16'000'000 ? "met" : "NOT met");
                app.quit();
            });
            settle->start(20);
        }
    });
    // Start once the first screenful has arrived, so start-up work is not counted.
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (browser->isCurrentlyCheckingForMissingImages())
            return;
        starter.stop();
        app.measuring = true;
        total.start();
        scroller.start();
    });
    starter.start(20);
    const int result = app.exec();
    // Runs while the delegate still exists, before the locals of main are destroyed.
    browser->teardown();
    return result;
}
