// SPDX-License-Identifier: GPL-3.0-or-later
#include "MaterialDragCommand.h"

#include "core/filters/effects/ECShadedMaterial.h"
#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "sheets/EditShadedMaterialPreviewView.h"
#include "sheets/EditShadedMaterialSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Measures how long one mouse move of a light's handle takes in the shaded material preview, from
// the event to the finished repaint. runMaterialDragCommand puts four lights on a material, opens
// its sheet over a shown window and calls measure twice on the same view, first with the static
// switch for reduced drag resolution off, then on. Each pass sends a press, the moves and a
// release straight to the view through sendMouse. The view has to be shown and sized before the
// first pass, because the path of the drag comes from its width and height.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

struct Figures {
    double median = 0;
    double worst = 0;
    QSize pixels;
};

// Needs at least one step, since the median and the worst are read from the list of times; the
// caller passes 5 or more.
Figures measure(EditShadedMaterialPreviewView* view, ECShadedMaterialLight* light, int steps)
{
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    // The handle's place is asked for again in each pass, because the pass before has moved the
    // light.
    sendMouse(view, QEvent::MouseButtonPress, view->rectForLight(light).center(), Qt::LeftButton, Qt::LeftButton);
    std::vector<double> times;
    Figures figures;
    for (int step = 0; step < steps; ++step) {
        // 0.21 rad is about 12 degrees, so 30 steps make just over one turn. In a 300-point view
        // the radius is 105, and step 0 lands on (255, 150).
        const double angle = step * 0.21;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * (view->width() * 0.35);
        QElapsedTimer timer;
        timer.start();
        sendMouse(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
        // repaint() paints before it returns, so drawing is part of the time; update() would only
        // post it.
        view->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        figures.pixels = view->sphereImagePixelSize();
    }
    sendMouse(view, QEvent::MouseButtonRelease, view->rectForLight(light).center(), Qt::LeftButton, Qt::NoButton);
    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle values: 60 steps read index 30.
    figures.median = times.at(times.size() / 2);
    figures.worst = times.back();
    return figures;
}

} // namespace

bool isMaterialDragCommand(const QStringList& arguments) { return arguments.value(1) == QLatin1String("materialdrag"); }

int runMaterialDragCommand(const QStringList& arguments)
{
    int steps = 60;
    const int index = int(arguments.indexOf(QStringLiteral("--steps")));
    // A missing or unreadable number converts to 0 and so becomes 5 steps.
    if (index >= 0)
        steps = std::max(5, arguments.value(index + 1).toInt());
    auto filter = std::make_unique<ECShadedMaterialFilter>();
    ECShadedMaterial* material = filter->shadedMaterial();
    while (material->lights().size() < 4)
        material->addLight(new ECShadedMaterialLight(material));
    const QColor colours[]
        = { QColor(255, 255, 255), QColor(255, 200, 120), QColor(120, 180, 255), QColor(255, 120, 200) };
    for (int i = 0; i < 4; ++i) {
        material->lights().at(i)->setColor(colours[i]);
        material->lights().at(i)->setNormal(
            KTNormalValue::normalWithXYZ(float(0.5 * std::cos(i * 1.6)), float(0.5 * std::sin(i * 1.6)), 0.7f));
    }
    QWidget window;
    window.resize(1000, 600);
    window.show();
    auto* sheet = KTBaseSheet::create<EditShadedMaterialSheet>(material);
    sheet->openAsSheetModalForWindow(&window);
    EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
    view->resize(300, 300);
    QCoreApplication::processEvents();
    if (view->devicePixelRatioF() != 2.0)
        std::fprintf(stderr, "emblara-bench: the sphere is drawn at device pixel ratio %.2f, not 2\n",
                     view->devicePixelRatioF());
    ECShadedMaterialLight* light = material->lights().first();

    EditShadedMaterialPreviewView::setReducesResolutionWhileDragging(false);
    const Figures full = measure(view, light, steps);
    EditShadedMaterialPreviewView::setReducesResolutionWhileDragging(true);
    const Figures reduced = measure(view, light, steps);
    std::printf("material handle drag, 300 x 300 points at ratio %.0f, 4 lights, %d steps\n", view->devicePixelRatioF(),
                steps);
    std::printf("  full resolution (%d x %d pixels): median %.2f ms, worst %.2f ms\n", full.pixels.width(),
                full.pixels.height(), full.median, full.worst);
    std::printf("  while dragging (%d x %d pixels): median %.2f ms, worst %.2f ms\n", reduced.pixels.width(),
                reduced.pixels.height(), reduced.median, reduced.worst);
    std::fflush(stdout);
    sheet->save();
    // No event loop runs here, so deferred deletions are delivered by hand while the window and
    // the filter still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
