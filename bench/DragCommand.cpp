// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragCommand.h"

#include "ECBenchCommands.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Shows a generated document in a real canvas, waits for its first picture, then plays a mouse
// drag by sending press, move and release events straight to the widget. Each frame is timed in
// three consecutive parts (event, repaint, pending events) whose samples go into parallel vectors,
// summarised by percentile at the end. The rendering wait is used twice, before the drag and after
// the release, because the drag must start from a finished picture and the settling time ends with
// one.
int failWith(const char* message)
{
    std::fprintf(stderr, "emblara-bench: %s\n", message);
    return 1;
}

int intOption(const QStringList& arguments, const QString& name, int fallback, bool* ok)
{
    const int index = int(arguments.indexOf(name));
    *ok = true;
    // An absent option is valid and gives the fallback. One given last has no value: value() then
    // answers an empty string, toInt() clears ok, and the caller reports it as out of range.
    if (index < 0)
        return fallback;
    const int value = arguments.value(index + 1).toInt(ok);
    return value;
}

bool waitUntilRendered(ECDocumentCanvasView* canvas, ECObjectsContainerLayer* layer, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Both tests are needed: after the drag an image from before may still be cached, and only
        // the rebuild check then keeps the wait from ending early.
        if (!layer->cachedImage().isNull() && !canvas->anyObjectContainerLayerCompositorIsRebuilding())
            return true;
    }
    return false;
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Delivery is synchronous, so when this returns the widget has handled the event and the
    // caller's clock covers that work. The buttons argument is the state after the event: left
    // during press and move, none on release.
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank and needs at least one value. With 120 frames, p = 0.9 gives 0.9
    // * 119 + 0.5 = 107.6, so index 107; p = 0.5 gives index 60.
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values.at(index);
}

} // namespace

bool isDragCommand(const QStringList& arguments) { return arguments.value(1) == QLatin1String("drag"); }

int runDragCommand(const QStringList& arguments)
{
    bool ok = false;
    const int count = intOption(arguments, QStringLiteral("--objects"), 1000, &ok);
    if (!ok || count < 1 || count > 100000)
        return failWith("--objects must be a whole number from 1 to 100000");
    const int frames = intOption(arguments, QStringLiteral("--frames"), 120, &ok);
    if (!ok || frames < 1 || frames > 100000)
        return failWith("--frames must be a whole number from 1 to 100000");

    std::unique_ptr<ECDocument> document(ECBenchCommands::makeStressDocument(count));
    ECObjectsContainer* container = document->primaryObjectsContainer();
    auto canvas = std::make_unique<ECDocumentCanvasView>();
    QElapsedTimer firstPicture;
    // Started after the document is built, so the first picture covers attaching it, showing the
    // canvas, zooming to fit and rendering, but not generating objects.
    firstPicture.start();
    canvas->resize(1920, 1080);
    canvas->setDocument(document.get());
    canvas->show();
    canvas->canvasZoomSizeToFit();
    ECObjectsContainerLayer* layer = canvas->objectsContainerLayerForObjectsContainer(container);
    if (!layer || !waitUntilRendered(canvas.get(), layer, 120000))
        return failWith("the artboard was not rendered");
    const double firstPictureTime = firstPicture.nsecsElapsed() / 1e6;

    // The object a click in the middle of the artboard picks.
    const QPointF start = canvas->convertPointFromDocumentToView(container->rectInDocument().center());
    ECBaseObject* object = canvas->objectForClickAtViewPoint(start, false);
    QPointF pressAt = start;
    if (!object) {
        // Nothing lies at the centre, so aim at the object in the middle of the list. The click
        // test is then repeated at its position, since another object on top may be the one
        // actually picked.
        object = container->objects().value(container->objects().size() / 2);
        pressAt = canvas->convertPointFromDocumentToView(object->position() + container->position());
        object = canvas->objectForClickAtViewPoint(pressAt, false);
    }
    if (!object)
        return failWith("no object to drag");

    sendMouse(canvas.get(), QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> times, eventTimes, pendingTimes, paintTimes;
    times.reserve(size_t(frames));
    QElapsedTimer timer;
    for (int i = 1; i <= frames; ++i) {
        // A circle of 200 pixels, so that the object crosses many others.
        const double angle = 2 * M_PI * i / 60.0;
        // One turn takes 60 frames around a point 200 pixels below the start. Frame 15 is at (204,
        // 200) from the press point, frame 30 at (4, 400), and frame 60 at (4, 0), so a full turn
        // does not end on the press point itself.
        const QPointF at = pressAt + QPointF(200 * std::sin(angle), 200 * (1 - std::cos(angle))) + QPointF(4, 0);
        timer.start();
        sendMouse(canvas.get(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        const double afterEvent = timer.nsecsElapsed() / 1e6;
        canvas->repaint();
        const double afterPaint = timer.nsecsElapsed() / 1e6;
        // What the step left for the event loop (layer updates, the undo group's timer).
        QCoreApplication::processEvents();
        const double total = timer.nsecsElapsed() / 1e6;
        times.push_back(total);
        eventTimes.push_back(afterEvent);
        paintTimes.push_back(afterPaint - afterEvent);
        // The three parts of a frame add up to its total, but their medians, taken separately,
        // need not add up to the median frame.
        pendingTimes.push_back(total - afterPaint);
        // Between frames the window system would give the pool time; so does this.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    sendMouse(canvas.get(), QEvent::MouseButtonRelease, pressAt, Qt::LeftButton, Qt::NoButton);
    timer.start();
    if (!waitUntilRendered(canvas.get(), layer, 120000))
        return failWith("the artboard was not rendered after the drag");
    const double settle = timer.nsecsElapsed() / 1e6;

    std::printf("drag %d objects, %d frames at 1920 x 1080 (zoom %.3f), object %s\n", count, frames,
                canvas->zoomFactor(), qPrintable(object->metaObject()->className()));
    std::printf("first picture: %.2f ms\n", firstPictureTime);
    std::printf("drag-frame median: %.2f ms\n", percentile(times, 0.5));
    std::printf("drag-frame p90: %.2f ms\n", percentile(times, 0.9));
    std::printf("drag-frame max: %.2f ms\n", *std::max_element(times.begin(), times.end()));
    std::printf("  of which mouse step %.2f ms, repaint %.2f ms, pending events %.2f ms (medians)\n",
                percentile(eventTimes, 0.5), percentile(paintTimes, 0.5), percentile(pendingTimes, 0.5));
    std::printf("settle after release: %.2f ms\n", settle);
    // The canvas goes first, while the document it shows is still intact.
    canvas->teardown();
    document->teardown();
    return 0;
}
