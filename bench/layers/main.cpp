// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuild figures of the layers panel for a 1,000-object document with 50 groups.
// Usage: emblara-layers-bench [benchmark options]
//        emblara-layers-bench picture OUT.png [--dark]   (a panel with groups, labels, hidden
//        and locked objects, for a person to look at)
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECPreferenceController.h"
#include "panels/ContainerView.h"
#include "panels/layers/LayersContentView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QUndoStack>
#include <benchmark/benchmark.h>

namespace {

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

struct Panel {
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECDocumentCanvasView canvas;
    ContainerView container;
    LayersContentView* layers = nullptr;

    void show(const QSize& size)
    {
        LayersContentView::registerPanelClass();
        document->undoManager()->clear();
        canvas.resize(400, 300);
        canvas.setDocument(document);
        container.resize(size);
        container.setBackgroundMode(4); // as in the document window's side columns
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ QStringLiteral("LayersContentView") });
        container.setDocument(document);
        container.show();
        layers = qobject_cast<LayersContentView*>(container.allContentViews().value(0));
    }
    ~Panel()
    {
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
        for (int i = 0; i < 19; ++i)
            group->addSubObject(shape("ECRectObject", {}, QColor::fromHsv(i * 18, 200, 220), i * 10));
        artboard->addObject(group);
    }
    panel.show(QSize(300, 900));
    for (auto _ : state) {
        panel.layers->objectsDidChange({}, nullptr);
        benchmark::DoNotOptimize(panel.layers->currentRows().size());
    }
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
        state.PauseTiming();
        artboard->setIsCollapsed(true);
        panel.layers->rebuildRowsAnimated(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        artboard->setIsCollapsed(false);
        state.ResumeTiming();
        panel.layers->objectsDidChange({}, nullptr);
        benchmark::DoNotOptimize(panel.layers->currentRows().size());
    }
    state.counters["rows"] = double(panel.layers->currentRows().size());
}

int picture(const QString& output, bool dark)
{
    if (dark)
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    Panel panel;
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
    draft->setEnabled(false);
    tagline->setLocked(true);
    mark->setAssignedLabel(label);
    waves->subObjects().value(1)->setEnclosingGroupObjectCombineMode(1);
    auto* second = new ECObjectsContainer();
    second->setTitle(QStringLiteral("Icon"));
    panel.document->addObjectsContainer(second, true);
    second->addObject(shape("ECRectObject", QStringLiteral("Badge"), QColor(200, 60, 60), 0));
    panel.show(QSize(300, 620));
    panel.canvas.setSelectedObjects({ mark->subObjects().value(1) });
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return panel.container.grab().save(output) ? 0 : 1;
}

} // namespace

BENCHMARK(rebuildThousandObjectsFiftyGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(rebuildCreatingThousandRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("picture"))
        return picture(arguments.at(2), arguments.contains(QStringLiteral("--dark")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
