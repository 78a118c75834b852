// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuild figures of the layers panel for a 1,000-object document with 50 groups.
// Usage: emblara-layers-bench [benchmark options]
//        emblara-layers-bench picture OUT.png [--dark]   (a panel with groups, labels, hidden
//        and locked objects, for a person to look at)
//        emblara-layers-bench marker OUT.png 0|2 [--dark]  (the same panel during a row drag,
//        the drop marker between rows or filling a group row)
//        emblara-layers-bench previews [OUT-PREFIX]  (preview drain of the 1,000-object
//        document: time until every visible row has its picture, the longest stall of the
//        interface thread, and the stall the former renderer on the interface thread caused;
//        with a prefix, pictures of a 40-row panel while its previews fill in)
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECPreferenceController.h"
#include "panelkit/ContainerView.h"
#include "panels/layers/LayersContentView.h"

#include "core/render/ECCompositor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTimer>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Makes an object of the given kind, 80 by 60 in size, at the given x and a fixed y of 40, with
// one colour fill. An empty name leaves the user name unset. The caller passes the object on to a
// group or an artboard.
ECBaseObject* shape(const char* kind, const QString& name, const QColor& color, double x)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind));
    object->setFrame(QRectF(x, 40, 80, 60));
    auto* fill = new ECFillWithColorFilter();
    fill->setColor(color);
    object->addFilter(fill);
    if (!name.isEmpty())
        object->setUserName(name);
    return object;
}

// A document with a canvas and a layers panel, ready for measuring or grabbing. Fill the document
// first, then call show(); layers is null until then.
struct Panel {
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECDocumentCanvasView canvas;
    ContainerView container;
    LayersContentView* layers = nullptr;

    void show(const QSize& size)
    {
        // The container creates its content by class name, so the class has to be registered
        // before the name is passed in below.
        LayersContentView::registerPanelClass();
        // Drops the undo steps left by building the document, so the panel starts with an empty
        // history.
        document->undoManager()->clear();
        canvas.resize(400, 300);
        canvas.setDocument(document);
        container.resize(size);
        container.setBackgroundMode(4); // as in the document window's side columns
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ QStringLiteral("LayersContentView") });
        container.setDocument(document);
        container.show();
        // Null if the container made no view or one of another class. The callers use the pointer
        // directly after show().
        layers = qobject_cast<LayersContentView*>(container.allContentViews().value(0));
    }
    ~Panel()
    {
        // The views are members and outlive this body, while the document is deleted in it. They
        // are therefore torn down first, the container before the canvas, and the document last.
        container.teardown();
        canvas.teardown();
        document->teardown();
        delete document;
    }
};

void rebuildThousandObjectsFiftyGroups(benchmark::State& state)
{
    Panel panel;
    ECObjectsContainer* artboard = panel.document->primaryObjectsContainer();
    for (int g = 0; g < 50; ++g) {
        auto* group = new ECGroupObject();
        // 50 groups of 19 shapes are 950 shapes, 1,000 objects with the groups. The hue stays in
        // range: the last shape has 18 * 18 = 324.
        for (int i = 0; i < 19; ++i)
            group->addSubObject(shape("ECRectObject", {}, QColor::fromHsv(i * 18, 200, 220), i * 10));
        artboard->addObject(group);
    }
    panel.show(QSize(300, 900));
    for (auto _ : state) {
        // The document stays the same from one iteration to the next, so this measures a rebuild
        // for unchanged objects.
        panel.layers->objectsDidChange({}, nullptr);
        benchmark::DoNotOptimize(panel.layers->currentRows().size());
    }
    // Reported next to the time, so that a rebuild that produced too few rows is noticed.
    state.counters["rows"] = double(panel.layers->currentRows().size());
}

// Expanding the collapsed artboard makes every row anew (collapsed content keeps no rows).
void rebuildCreatingThousandRows(benchmark::State& state)
{
    Panel panel;
    ECObjectsContainer* artboard = panel.document->primaryObjectsContainer();
    for (int g = 0; g < 50; ++g) {
        auto* group = new ECGroupObject();
        for (int i = 0; i < 19; ++i)
            group->addSubObject(shape("ECRectObject", {}, QColor::fromHsv(i * 18, 200, 220), i * 10));
        artboard->addObject(group);
    }
    panel.show(QSize(300, 900));
    for (auto _ : state) {
        // Collapsing, discarding the old rows and expanding again are only preparation and stay
        // out of the figure. The timed part is the rebuild that follows.
        state.PauseTiming();
        artboard->setIsCollapsed(true);
        panel.layers->rebuildRowsAnimated(false);
        // Deferred deletions wait for an event loop, and none runs in this loop. Carrying them out
        // here keeps them out of the timed part and stops them from piling up over the iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        artboard->setIsCollapsed(false);
        state.ResumeTiming();
        panel.layers->objectsDidChange({}, nullptr);
        benchmark::DoNotOptimize(panel.layers->currentRows().size());
    }
    state.counters["rows"] = double(panel.layers->currentRows().size());
}

void buildPictureDocument(Panel& panel);

int picture(const QString& output, bool dark)
{
    // The look is chosen before the panel exists, so its views are created with it.
    if (dark)
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    Panel panel;
    buildPictureDocument(panel);
    QElapsedTimer timer;
    timer.start();
    // Handles events for 800 ms, so that layout and previews can arrive before the picture is
    // taken.
    while (timer.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return panel.container.grab().save(output) ? 0 : 1;
}

// Keeps the event loop turning for at least the given time. It can take longer, since a running
// event is not interrupted.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Returns the first row whose object has this user name, or null. Rows without an object are
// skipped.
LayersContentViewBaseRowView* rowNamed(LayersContentView* layers, const QString& name)
{
    for (LayersContentViewBaseRowView* row : layers->currentRows())
        if (row->representedBaseObject() && row->representedBaseObject()->userName() == name)
            return row;
    return nullptr;
}

// "Tagline" dragged over "Mountain" (mode 0, the line between rows) or over the lower half
// of the "Waves" group (mode 2, into it).
int markerPicture(const QString& output, int mode, bool dark)
{
    if (dark)
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    Panel panel;
    buildPictureDocument(panel);
    settle(800);
    // The dragged row is the one named "Draft", which lies outside the "Mark" group that holds
    // both possible targets.
    LayersContentViewBaseRowView* dragged = rowNamed(panel.layers, QStringLiteral("Draft"));
    LayersContentViewBaseRowView* over
        = rowNamed(panel.layers, mode == 2 ? QStringLiteral("Waves") : QStringLiteral("Mountain"));
    // Both rows must have been found before the drag starts, since the positions below are read
    // from them.
    if (!dragged || !over || !panel.layers->beginDraggingWithRow(dragged, Qt::NoModifier, QPoint(30, 10)))
        return 1;
    const QRect f = over->frameFromLastAlign();
    // A quarter of the way down the row aims between rows, three quarters aims into the group. For
    // a row at y = 100 with height 34 that is 108 or 125.
    const int probe = mode == 2 ? f.y() + 3 * f.height() / 4 : f.y() + f.height() / 4;
    // Half the dragged row's height is taken off, so that a row whose top is at this point has its
    // middle on the probe. With a probe of 125 and a height of 34, that is 108.
    panel.layers->draggingRowDraggedToPoint(QPoint(0, probe - dragged->frameFromLastAlign().height() / 2));
    settle(100);
    const bool ok
        = panel.layers->dragTargetMarkerView() && panel.layers->dragTargetMarkerView()->dropTargetMode() == mode;
    // Taken before the drag is cancelled, while the marker is still up. It is saved even when the
    // marker has the wrong mode, so the picture can show why the run returned 1.
    const bool saved = panel.container.grab().save(output);
    panel.layers->cancelRowDragging();
    return ok && saved ? 0 : 1;
}

void fillThousandObjects(ECObjectsContainer* artboard)
{
    for (int g = 0; g < 50; ++g) {
        auto* group = new ECGroupObject();
        group->setUserName(QStringLiteral("Group %1").arg(g + 1));
        for (int i = 0; i < 19; ++i)
            group->addSubObject(shape(i % 2 ? "ECEllipseObject" : "ECRectObject",
                                      QStringLiteral("Shape %1.%2").arg(g + 1).arg(i + 1),
                                      QColor::fromHsv((g * 37 + i * 18) % 360, 200, 220), i * 10));
        artboard->addObject(group);
    }
}

// Looks only at rows whose last laid-out frame touches the visible area. With no such row the
// answer is true.
bool everyVisibleRowHasItsPreview(LayersContentView* layers)
{
    const QRect visible = layers->visibleRectToTestForRowsWithOutset(false);
    for (LayersContentViewBaseRowView* row : layers->currentRows())
        if (row->frameFromLastAlign().intersects(visible) && row->previewImage().isNull())
            return false;
    return true;
}

int previews(const QString& prefix)
{
    Panel panel;
    ECObjectsContainer* artboard = panel.document->primaryObjectsContainer();
    fillThousandObjects(artboard);
    // A 1-ms probe timer: the longest gap between its shots is the longest the interface
    // thread was busy with one event.
    qint64 longestStall = 0;
    QElapsedTimer clock;
    clock.start();
    // Zero means no shot yet: the first shot only sets the starting point.
    qint64 last = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Shots at 10 ms and 47 ms record 37 ms, which includes the timer's own interval of about
        // 1 ms.
        if (last)
            longestStall = std::max(longestStall, now - last);
        last = now;
    });
    QElapsedTimer drain;
    // Starts before the panel is shown, so the drain times include building and first layout. The
    // probe starts only after that and leaves them out.
    drain.start();
    // Without pictures the panel is 900 high, with them 40 * 34 / 2 = 680.
    panel.show(QSize(300, prefix.isEmpty() ? 900 : 40 * 34 / 2));
    // The first layout and paint of a thousand rows is the rebuild's figure, not the drain's.
    QCoreApplication::processEvents();
    probe.start();
    int shot = 0;
    // -1 until every visible row has its preview; then the time in milliseconds, set once.
    qint64 visibleDone = -1;
    // Gives up after 10 seconds, so a preview that never comes cannot hang the run.
    while (drain.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (visibleDone < 0 && everyVisibleRowHasItsPreview(panel.layers))
            visibleDone = drain.elapsed();
        // Shots are due at 0, 150, 300 and 450 ms, at most one per pass. If the first pass comes
        // at 400 ms, three passes in a row take one. Grabbing runs on the interface thread and so
        // adds to the measured stall.
        if (!prefix.isEmpty() && shot < 4 && drain.elapsed() >= shot * 150) {
            panel.container.grab().save(QStringLiteral("%1-%2.png").arg(prefix).arg(shot));
            ++shot;
        }
        // Done when the visible rows are complete, nothing is queued or being drawn, and all four
        // pictures, if wanted, are taken.
        if (visibleDone >= 0 && panel.layers->pendingPreviewCount() == 0 && !panel.layers->isCalculatingPreview()
            && shot >= (prefix.isEmpty() ? 0 : 4))
            break;
    }
    probe.stop();
    const qint64 drainMs = drain.elapsed();
    // The former renderer drew up to 8 previews per timer tick on the interface thread.
    qint64 formerTick = 0;
    const QList<ECBaseObject*> objects = artboard->allObjectsIncludingSubObjects();
    for (int tick = 0; tick < 5; ++tick) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 8; ++i) {
            // Five ticks of eight cover entries 1 to 40 of the flattened list and leave out entry
            // 0. The slowest tick is kept, to compare with the longest stall.
            ECBaseObject* object = objects.value(tick * 8 + i + 1);
            benchmark::DoNotOptimize(
                ECCompositor::imageFromObject(object, QSizeF(34, 34), 1.0, false, true).createCGImageRef());
        }
        formerTick = std::max(formerTick, t.nsecsElapsed());
    }
    QElapsedTimer copyTimer;
    copyTimer.start();
    // The copy is deleted at once, so the figure contains its destruction as well.
    delete artboard->copy();
    const qint64 artboardCopy = copyTimer.nsecsElapsed();
    copyTimer.restart();
    benchmark::DoNotOptimize(
        ECCompositor::imageFromObjectsContainer(artboard, QSizeF(34, 34), 1.0, true, true).createCGImageRef());
    const qint64 artboardRender = copyTimer.nsecsElapsed();
    std::printf("artboard of 1,000 objects: copy on the interface thread %.1f ms; the former renderer drew it there in "
                "%.1f ms\n",
                double(artboardCopy) / 1e6, double(artboardRender) / 1e6);
    std::printf("rows %lld, every visible row with its preview after %lld ms, queue drained after %lld ms\n",
                qint64(panel.layers->currentRows().size()), visibleDone, drainMs);
    std::printf(
        "longest interface-thread stall during the drain: %.1f ms (former renderer, one tick of 8 previews: %.1f ms)\n",
        double(longestStall) / 1e6, double(formerTick) / 1e6);
    // Succeeds only if the visible rows were complete within 2 seconds. A run that timed out still
    // has -1 and returns 1.
    return visibleDone >= 0 && visibleDone <= 2000 ? 0 : 1;
}

// Builds the small document both picture modes share, then shows the panel. rowNamed finds rows by
// the user names given here, so renaming an object breaks the marker mode.
void buildPictureDocument(Panel& panel)
{
    ECObjectsContainer* artboard = panel.document->primaryObjectsContainer();
    ECLabel* label = artboard->addNewLabel(QStringLiteral("Final"), QColor(230, 120, 40));
    artboard->addObject(shape("ECRectObject", QStringLiteral("Background"), QColor(240, 235, 220), 0));
    auto* mark = new ECGroupObject();
    mark->setUserName(QStringLiteral("Mark"));
    mark->addSubObject(shape("ECEllipseObject", QStringLiteral("Sun"), QColor(250, 180, 40), 10));
    mark->addSubObject(shape("ECTriangleObject", QStringLiteral("Mountain"), QColor(60, 90, 140), 20));
    auto* waves = new ECGroupObject();
    waves->setUserName(QStringLiteral("Waves"));
    waves->addSubObject(shape("ECRectObject", QStringLiteral("Wave 1"), QColor(40, 140, 200), 30));
    waves->addSubObject(shape("ECRectObject", QStringLiteral("Wave 2"), QColor(40, 160, 220), 40));
    mark->addSubObject(waves);
    artboard->addObject(mark);
    ECBaseObject* tagline = shape("ECRectObject", QStringLiteral("Tagline"), Qt::darkGray, 50);
    artboard->addObject(tagline);
    ECBaseObject* draft = shape("ECEllipseObject", QStringLiteral("Draft"), Qt::gray, 60);
    artboard->addObject(draft);
    // One object each is disabled, locked and labelled, so the picture contains every one of these
    // row states.
    draft->setEnabled(false);
    tagline->setLocked(true);
    mark->setAssignedLabel(label);
    waves->subObjects().value(1)->setEnclosingGroupObjectCombineMode(1);
    auto* second = new ECObjectsContainer();
    second->setTitle(QStringLiteral("Icon"));
    panel.document->addObjectsContainer(second, true);
    second->addObject(shape("ECRectObject", QStringLiteral("Badge"), QColor(200, 60, 60), 0));
    panel.show(QSize(300, 620));
    // Comes after show(), which gives the canvas its document.
    panel.canvas.setSelectedObjects({ mark->subObjects().value(1) });
}

} // namespace

// These lines only register the two functions; they run when main calls RunSpecifiedBenchmarks,
// and the picture, marker and preview modes return before that.
BENCHMARK(rebuildThousandObjectsFiftyGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(rebuildCreatingThousandRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede the QApplication, which reads the variable when it is constructed. Unset or
    // empty selects the offscreen platform, any other value is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The size checks make the at() calls below valid. A mode with too few arguments matches
    // nothing and falls through to the benchmarks.
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("picture"))
        return picture(arguments.at(2), arguments.contains(QStringLiteral("--dark")));
    // Text that is not a number becomes mode 0.
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("marker"))
        return markerPicture(arguments.at(2), arguments.at(3).toInt(), arguments.contains(QStringLiteral("--dark")));
    // value() returns an empty string when there is no prefix, and previews() then saves no
    // pictures.
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("previews"))
        return previews(arguments.value(2));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
