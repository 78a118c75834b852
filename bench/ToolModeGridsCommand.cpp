// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolModeGridsCommand.h"

#include "controls/imagebrowser/ImageBrowserBaseItemView.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/support/ECFontIdentity.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/inspector/InspectorContentView.h"
#include "panels/styles/StylesContentView.h"
#include "platform/foundation/UserDefaults.h"
#include "propertyeditor/PropertyEditorView.h"
#include "toolmodes/EditTextContainerObjectToolsModeContentView.h"
#include "toolmodes/SelectClipartObjectToolsModeContentView.h"
#include "toolmodes/ToolModePanels.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Measures two image grids on the main thread: the font previews while a search is typed, and the
// clipart grid while it scrolls. runToolModeGridsCommand sets up temporary defaults and registers
// the panel classes, then runs runFontGrid and, if that succeeds, runClipartGrid. Both turn the
// event loop by hand through waitFor and ask screenful whether the cells in view have their
// images. The times go into lists that median and maximum reduce to the printed figures. Missing a
// target does not change the exit code; a panel that cannot be opened does.
double median(QList<double> values)
{
    // Sorts its own copy, so the caller's list keeps the order of the steps. An even count gives
    // the upper middle value: 1, 2, 3, 4 answers 3.
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double maximum(const QList<double>& values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

// CPU time of the calling thread: unlike the wall clock it leaves out the time the thread
// waits (for the shared paint thread pool, or for a core on a busy machine).
double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The clock counts from the thread's start, so only the difference of two readings means
    // anything. Seconds and nanoseconds are joined into milliseconds: 1 s and 500000 ns give
    // 1000.5.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Spins the event loop until the condition holds; every single turn is timed, so what the
// main thread did while waiting (applying arrived images, painting) counts as a stall.
bool waitFor(const std::function<bool()>& condition, int milliseconds, double* longestTurn = nullptr)
{
    // The condition is tested before the deadline, so one that already holds returns true without
    // turning the loop, even with no time left.
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QElapsedTimer turn;
        turn.start();
        // The 5 ms limit does not interrupt a handler that is already running, so a turn can last
        // much longer; longestTurn catches just that.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (longestTurn)
            *longestTurn = std::max(*longestTurn, turn.nsecsElapsed() / 1e6);
    }
    return true;
}

// The image cells that lie in the visible part of the grid, and how many of them have their
// image.
QPair<int, int> screenful(ImageBrowserView* browser)
{
    const QRect visible = browser->visibleRectToTestForRowsWithOutset(false);
    int cells = 0;
    int arrived = 0;
    for (ImageBrowserBaseItemView* view : browser->itemViews()) {
        // An item of another class comes back null from the cast and is left out, as is a cell
        // outside the visible rectangle; otherwise the two counts might never match.
        auto item = view->item().dynamicCast<ImageBrowserItem>();
        if (!item || !view->geometry().intersects(visible))
            continue;
        ++cells;
        if (item->hasImage())
            ++arrived;
    }
    return { cells, arrived };
}

bool screenfulArrived(ImageBrowserView* browser)
{
    const auto [cells, arrived] = screenful(browser);
    // Without the first test a grid that has no cells yet would count as complete, since 0 equals
    // 0. A grid that stays empty therefore never satisfies this, and callers that expect one must
    // test for it themselves.
    return cells > 0 && arrived == cells;
}

// Opens the font panel on a text object the way a selection does, then replays a series of
// searches and times each one. Answers 0, or 1 when the mode is refused or the panel is not the
// expected one.
int runFontGrid()
{
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* board = document->primaryObjectsContainer();
    board->setSize({ 800, 600 });
    auto* text = new ECTextObject;
    text->textContainer()->setText(QStringLiteral("Emblara"));
    text->setPosition(QPointF(400, 300));
    board->addObject(text);
    ECUndo::closeImplicitGroup(document->undoManager());

    auto canvas = std::make_unique<ECDocumentCanvasView>();
    canvas->resize(800, 600);
    canvas->setDocument(document.get());
    canvas->show();
    // Declared after the canvas and the document it points to, so that it is destroyed before them
    // on an early return as well.
    auto column = std::make_unique<ContainerView>();
    column->resize(320, 860);
    column->setDocumentCanvasView(canvas.get());
    column->setContentViewClassNames({ QStringLiteral("InspectorContentView") });
    column->setDocument(document.get());
    column->show();
    QCoreApplication::processEvents();

    const int fonts = int(ECFontIdentity::installedFonts().size());
    QElapsedTimer opening;
    opening.start();
    // The clock is already running, so the opening figure includes the selection, the building of
    // the panel and the wait for its images.
    canvas->setSelectedObjects({ text });
    if (!canvas->enterSingleObjectToolModeForObject(text, 5))
        return std::fprintf(stderr, "emblara-bench: the font mode was refused\n"), 1;
    auto* panel = qobject_cast<EditTextContainerObjectToolsModeContentView*>(column->currentRolloverContentView());
    if (!panel)
        return std::fprintf(stderr, "emblara-bench: the font panel did not open\n"), 1;
    ImageBrowserView* browser = panel->fontSelectionImageBrowserView();
    // Running out of time is not an error here: the line is still printed, with a time of 20
    // seconds or more.
    waitFor([&] { return screenfulArrived(browser); }, 20000);
    const double openedAfter = opening.nsecsElapsed() / 1e6;
    std::printf("font panel with %d fonts (%lld cells): first screenful of %d previews after %.1f ms\n", fonts,
                static_cast<long long>(browser->items().size()), screenful(browser).first, openedAfter);

    // Type "bold", then take it back letter by letter, twice: each keystroke rebuilds the grid.
    const QStringList searches { QStringLiteral("b"),     QStringLiteral("bo"),
                                 QStringLiteral("bol"),   QStringLiteral("bold"),
                                 QStringLiteral("bol"),   QStringLiteral("bo"),
                                 QStringLiteral("b"),     QString(),
                                 QStringLiteral("s"),     QStringLiteral("se"),
                                 QStringLiteral("ser"),   QStringLiteral("seri"),
                                 QStringLiteral("serif"), QString() };
    // One entry per search goes into each list. The three wall-clock figures come from the same
    // timer and contain one another: the rebuild ends when setText() returns, the main-thread time
    // adds the event turn after it, and the preview time adds the wait for images. Only the CPU
    // time is taken separately.
    QList<double> mainThread;
    QList<double> mainThreadCpu;
    QList<double> rebuilds;
    QList<double> previews;
    for (const QString& search : searches) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMilliseconds();
        panel->fontSelectionImageBrowserViewSearchField()->setText(search);
        rebuilds << timer.nsecsElapsed() / 1e6;
        // The keystroke's own turn: the rebuild and the layout and paint it posted.
        QCoreApplication::processEvents();
        mainThread << timer.nsecsElapsed() / 1e6;
        mainThreadCpu << threadCpuMilliseconds() - cpuBefore;
        // A search that matches no font leaves no cells, which screenfulArrived never accepts; the
        // second test ends the wait at once instead of after 10 seconds.
        const bool arrived = waitFor([&] { return screenfulArrived(browser) || browser->items().isEmpty(); }, 10000);
        previews << timer.nsecsElapsed() / 1e6;
        const auto [cells, withImage] = screenful(browser);
        std::printf("  search \"%s\": %lld cells, main thread %.1f ms (CPU %.1f ms, rebuild %.1f ms), %d of %d "
                    "previews in view after %.1f ms%s\n",
                    qPrintable(search), static_cast<long long>(browser->items().size()), mainThread.last(),
                    mainThreadCpu.last(), rebuilds.last(), withImage, cells, previews.last(),
                    arrived ? "" : " (gave up)");
    }
    std::printf("font search keystroke: main thread %.1f ms median, %.1f ms longest (target under 16 ms); the rebuild "
                "alone %.1f ms median\n",
                median(mainThread), maximum(mainThread), median(rebuilds));
    std::printf("font search keystroke: main-thread CPU %.1f ms median, %.1f ms longest (the rest of the wall time is "
                "waiting)\n",
                median(mainThreadCpu), maximum(mainThreadCpu));
    std::printf("font search keystroke: first screenful of previews after %.1f ms median, %.1f ms longest (target "
                "within 1000 ms)\n",
                median(previews), maximum(previews));

    // Leaves the mode and handles what that posts while the views and the document still exist.
    // Then the column goes before the canvas it refers to, and the document last.
    canvas->exitSingleObjectToolMode();
    QCoreApplication::processEvents();
    column->teardown();
    column.reset();
    canvas->teardown();
    canvas.reset();
    document->teardown();
    return 0;
}

// Needs neither document nor canvas: the column is given the panel's class name and the panel is
// then looked up among its children. Answers 1 if the panel or its scroll area is missing.
int runClipartGrid()
{
    auto column = std::make_unique<ContainerView>();
    column->resize(320, 860);
    column->setContentViewClassNames({ QStringLiteral("SelectClipartObjectToolsModeContentView") });
    column->show();
    QCoreApplication::processEvents();
    auto* panel = column->findChild<SelectClipartObjectToolsModeContentView*>();
    if (!panel)
        return std::fprintf(stderr, "emblara-bench: the clipart panel did not open\n"), 1;
    panel->frameDidChange();
    panel->didAddAsFrontView();
    ImageBrowserView* browser = panel->clipartSelectionImageBrowserView();
    QScrollArea* scrollView = browser->enclosingScrollView();
    if (!scrollView)
        return std::fprintf(stderr, "emblara-bench: the clipart grid does not scroll\n"), 1;
    // Starts once the panel is up, so unlike the font figure this one covers only the wait for the
    // images.
    QElapsedTimer opening;
    opening.start();
    waitFor([&] { return screenfulArrived(browser); }, 20000);
    std::printf("clipart panel (%lld cells): first screenful after %.1f ms\n",
                static_cast<long long>(browser->items().size()), opening.nsecsElapsed() / 1e6);

    // Down and back up in steps of 40 px, one step per frame (16 ms), as a wheel does; the
    // longest single event-loop turn is the stall a user would see.
    QScrollBar* bar = scrollView->verticalScrollBar();
    QList<double> steps;
    double longestTurn = 0;
    int scrolled = 0;
    for (int pass = 0; pass < 2; ++pass) {
        QList<int> positions;
        // The end is added separately because it is rarely a multiple of 40: a maximum of 100
        // gives 0, 40, 80, 100. A maximum of 80 gives 80 twice, and the second of these steps
        // moves nothing but is still counted. The list is made anew for each pass, so a changed
        // maximum is picked up.
        for (int y = 0; y <= bar->maximum(); y += 40)
            positions << y;
        positions << bar->maximum();
        if (pass == 1)
            std::reverse(positions.begin(), positions.end());
        for (int y : std::as_const(positions)) {
            QElapsedTimer step;
            step.start();
            // The step covers the scroll itself and the events it posts, such as painting.
            bar->setValue(y);
            QCoreApplication::processEvents();
            steps << step.nsecsElapsed() / 1e6;
            ++scrolled;
            QElapsedTimer frame;
            frame.start();
            // Serves as the pause between frames while events go on being handled. The 16 ms begin
            // after the step, so a slow step delays the next one and does not shorten the pause.
            waitFor([&] { return frame.elapsed() >= 16; }, 100, &longestTurn);
        }
    }
    // What was still on its way arrives before the figures are printed.
    waitFor([&] { return screenfulArrived(browser); }, 10000, &longestTurn);
    // A stall can fall within a step or in the waits between steps, so the larger of the two is
    // reported.
    const double longest = std::max(maximum(steps), longestTurn);
    std::printf("clipart grid scrolled over %d px in %d steps: step %.1f ms median, longest main-thread stall %.1f ms "
                "(target under 16 ms)\n",
                bar->maximum(), scrolled, median(steps), longest);
    column->teardown();
    return 0;
}

} // namespace

bool isToolModeGridsCommand(const QStringList& arguments)
{
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("toolmodegrids");
}

int runToolModeGridsCommand(const QStringList&)
{
    // Declared before the defaults, so that the directory is removed only after the object that
    // uses a file in it is gone.
    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    ECDocument::initTempPath();
    // The columns are given their panels as class names, so the classes are registered before
    // either grid is built.
    InspectorContentView::registerPanelClass();
    StylesContentView::registerContentViewClasses();
    PropertyEditorView::registerValueEditorClasses();
    registerToolModePanelClasses();
    int result = runFontGrid();
    if (result == 0)
        result = runClipartGrid();
    // The standard defaults point to a local object, so the pointer is cleared before that object
    // goes, whichever result the grids gave.
    UserDefaults::setStandard(nullptr);
    return result;
}
