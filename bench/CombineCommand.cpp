// SPDX-License-Identifier: GPL-3.0-or-later
#include "CombineCommand.h"

#include "controls/CombinePreviewWidget.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECCogwheelObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/model/shapes/ECTriangleObject.h"
#include "core/suggest/ECDrawingBuilder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QtMath>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Opens the combine popover for six overlapping shapes several times and measures two moments in
// each run: when it has opened and painted, and when its last thumbnail came in. Both are read
// from one timer started before the widget is created, so the thumbnail figure includes the
// opening. Waiting is done by pumping events until a condition holds or a deadline passes. Each
// run closes and deletes its popover before the next starts, and medians over the runs are printed
// at the end.
constexpr int kRuns = 5;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // For the five runs this is index 2 of the sorted copy; the caller's list keeps its run order,
    // which the first-run figure relies on.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Six shapes around one centre: all share the middle, and each reaches out on its own side,
// so no subtraction, intersection or exclusion comes out empty.
QList<ECBaseObject*> addOverlappingShapes(ECObjectsContainer* board)
{
    const QPointF centre(400, 300);
    const QList<QColor> colors { QColor(220, 60, 60),  QColor(240, 160, 40), QColor(60, 170, 90),
                                 QColor(40, 120, 220), QColor(150, 70, 200), QColor(30, 30, 40) };
    QList<ECBaseObject*> objects;
    for (int i = 0; i < 6; ++i) {
        const double angle = qDegreesToRadians(60.0 * i);
        // The centres lie on a circle of radius 70, one each 60 degrees: shape 0 at (470, 300),
        // shape 1 at about (435, 361), shape 3 at (330, 300).
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 70;
        const QSizeF size(220, 180);
        ECBaseObject* object = nullptr;
        switch (i) {
        case 0:
            object = ECDrawingBuilder::place<ECRectObject>(board, at, size);
            break;
        case 1:
            object = ECDrawingBuilder::place<ECEllipseObject>(board, at, size);
            break;
        case 2:
            object = ECDrawingBuilder::place<ECStarObject>(board, at, QSizeF(260, 260));
            break;
        case 3:
            object = ECDrawingBuilder::place<ECTriangleObject>(board, at, QSizeF(240, 220));
            break;
        case 4:
            object = ECDrawingBuilder::place<ECCogwheelObject>(board, at, QSizeF(230, 230));
            break;
        default:
            object = ECDrawingBuilder::place<ECEllipseObject>(board, at, QSizeF(200, 240));
            break;
        }
        // Comes before the fill, stroke and shadow are added, so that what it clears cannot
        // include them.
        object->flushFilters();
        if (i % 2)
            ECDrawingBuilder::gradient(object, { { 0, colors.at(i) }, { 1, colors.at((i + 1) % 6) } });
        else
            ECDrawingBuilder::fill(object, colors.at(i));
        // Three places further round the palette is neither the fill's colour nor the gradient's
        // second one: shape 5 runs from colour 5 to colour 0 and is stroked with a darker colour
        // 2.
        ECDrawingBuilder::stroke(object, colors.at((i + 3) % 6).darker(150), 4);
        ECDrawingBuilder::shadow(object, Qt::black, 0.5, 12, 6);
        objects << object;
    }
    return objects;
}

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // The condition is tested before the deadline, so one that already holds succeeds without any
    // events being processed, even with no time left.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

int thumbnailsArrived(ImageBrowserView* browser)
{
    int count = 0;
    for (const ImageBrowserBaseItemPtr& item : browser->items()) {
        // Items of another class, or without an image yet, are passed over, so the count can stay
        // below the size of the list.
        if (auto* image = dynamic_cast<ImageBrowserItem*>(item.data()); image && image->hasImage())
            ++count;
    }
    return count;
}

} // namespace

bool isCombineCommand(const QStringList& arguments)
{
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("combine");
}

int runCombineCommand(const QStringList&)
{
    ECDocument::initTempPath();
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* board = document->primaryObjectsContainer();
    board->setSize({ 800, 600 });
    const QList<ECBaseObject*> objects = addOverlappingShapes(board);
    auto canvas = std::make_unique<ECDocumentCanvasView>();
    canvas->setDocument(document.get());
    QWidget host;
    host.resize(900, 700);
    host.show();

    QList<double> shows;
    QList<double> thumbnails;
    int suggestions = 0;
    int arrived = 0;
    int items = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto* widget = BaseFloatingWidget::create<CombinePreviewWidget>(board, canvas.get(), objects);
        // Turns null if the popover is destroyed while events are processed, which lets the
        // waiting conditions below test it before they use the widget.
        QPointer<CombinePreviewWidget> guard(widget);
        widget->showAtPoint(QPoint(450, 350), &host);
        // Shown means opened; the pending paint runs before the clock stops.
        if (!waitFor([&] { return guard && guard->isOpen(); }, 10000))
            return std::fprintf(stderr, "emblara-bench: the combine popover did not show\n"), 1;
        QCoreApplication::processEvents();
        shows << timer.nsecsElapsed() / 1e6;
        suggestions = int(widget->combineSuggestions().size());
        ImageBrowserView* browser = widget->imageBrowserView();
        items = browser ? int(browser->items().size()) : 0;
        // Only the cells in view ask for thumbnails: the figure is the last arrival before
        // nothing more came for half a second.
        double lastArrival = shows.last();
        arrived = 0;
        QElapsedTimer quiet;
        quiet.start();
        // The result is ignored, because running out of time still leaves a usable figure. If
        // thumbnails come at 120, 180 and 240 ms, the wait ends at about 740 ms but 240 is
        // recorded, so the quiet half second is not counted. With no arrivals the figure stays at
        // the time of showing.
        waitFor(
            [&] {
                const int now = guard && browser ? thumbnailsArrived(browser) : 0;
                if (now != arrived) {
                    arrived = now;
                    lastArrival = timer.nsecsElapsed() / 1e6;
                    quiet.restart();
                }
                return now == items || quiet.elapsed() > 500;
            },
            10000);
        thumbnails << lastArrival;
        std::printf("combine run %d: shown after %.1f ms, %d of %d thumbnails after %.1f ms\n", run + 1, shows.last(),
                    arrived, items, thumbnails.last());
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        // Deferred deletions are not carried out by processEvents() when no event loop is running,
        // so they are sent by hand; otherwise a popover closed that way would live on into the
        // next run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The suggestion and thumbnail counts are those of the last run, while the times cover all
    // runs. The first run is printed as well, since a median would hide a slow start.
    std::printf("combine popover for 6 shapes, %d suggestions: shown after %.1f ms median, %.1f ms first run (target "
                "under 500 ms)\n",
                suggestions, median(shows), shows.first());
    std::printf("combine thumbnails in view (%d of %d): last one after %.1f ms median\n", arrived, items,
                median(thumbnails));
    // The canvas drops the document and is destroyed before the document is torn down, so it
    // cannot reach into a model that is being taken apart.
    canvas->setDocument(nullptr);
    canvas.reset();
    document->teardown();
    return 0;
}
