// SPDX-License-Identifier: GPL-3.0-or-later
// Shows an editing canvas: an artboard of several shapes, a selected star with its grips and
// gradient stops, rulers in millimetres and two guides. With -o FILE it writes the canvas
// to FILE once it is drawn and quits; otherwise it stays open. --drag also holds a move
// in progress, so that the snap line shows.
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/support/ECMeasurementUnits.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Builds a sample artboard in code, shows it in a canvas view and can save a picture of that view.
// Two helpers make the filled shapes and the gradient star; main adds guides and rulers, selects
// the star and, on request, sends mouse events that leave a move unfinished. A timer then polls
// until the artboard's layer has an image and no rebuild is running, because drawing goes on after
// the window is shown. With an output file the view is grabbed and the program ends; without one
// the event loop runs on.
ECBaseObject* shape(ECObjectsContainer* container, const char* kind, const QRectF& frame, const QColor& fill,
                    const QColor& stroke = QColor(), double rotation = 0)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind));
    if (!object)
        return nullptr;
    object->setFrame(frame);
    object->setRotation(rotation);
    auto* fillFilter = new ECFillWithColorFilter();
    fillFilter->setColor(fill);
    object->addFilter(fillFilter);
    // A default QColor is invalid and means no stroke. The stroke is added after the fill.
    if (stroke.isValid()) {
        auto* strokeFilter = new ECStrokeFilter();
        strokeFilter->setColor(stroke);
        strokeFilter->setWidth(3);
        object->addFilter(strokeFilter);
    }
    container->addObject(object);
    return object;
}

// Works like shape() but with a gradient of three steps. It returns the object so that the caller
// can rotate and select it, or null if the kind is not known.
ECBaseObject* gradientShape(ECObjectsContainer* container, const char* kind, const QRectF& frame, const QColor& from,
                            const QColor& to)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind));
    if (!object)
        return nullptr;
    object->setFrame(frame);
    auto* fill = new ECFillWithGradientFilter();
    fill->setStartPoint(QPointF(0.1, 0.2));
    fill->setEndPoint(QPointF(0.9, 0.8));
    // The list is taken before the third step is added, so indexes 0 and 1 are the steps the new
    // gradient came with. They get the end colours, and the added one puts yellow at 0.55 between
    // them.
    const QList<ECGradientStep*> steps = fill->gradient()->gradientSteps();
    steps.value(0)->setColor(from);
    steps.value(1)->setColor(to);
    fill->gradient()->addGradientStep(0.55, QColor(255, 214, 90));
    object->addFilter(fill);
    container->addObject(object);
    return object;
}

// sendEvent delivers at once, so the widget has handled the event when this returns and the order
// of calls is the order of the gesture. The left button is named as the cause for moves too;
// buttons tells which ones are held.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption outOption({ QStringLiteral("o"), QStringLiteral("out") },
                                       QStringLiteral("Write the canvas to FILE and quit."), QStringLiteral("FILE"));
    const QCommandLineOption dragOption(QStringLiteral("drag"),
                                        QStringLiteral("Hold a move of the selection in progress."));
    parser.addOption(outOption);
    parser.addOption(dragOption);
    // Ends the program itself after --help or an unknown option, before a document or window is
    // made.
    parser.process(app);

    // Declared before the canvas, so that the canvas is destroyed first and does not outlive the
    // document it shows.
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    document->setMeasurementUnit(int(ECMeasurementUnit::Millimeters));
    ECObjectsContainer* artboard = document->primaryObjectsContainer();
    artboard->setSize(QSizeF(820, 540));
    artboard->setBackgroundColor(Qt::white);
    shape(artboard, "ECRectObject", QRectF(60, 70, 220, 150), QColor(38, 70, 83));
    shape(artboard, "ECEllipseObject", QRectF(200, 150, 170, 170), QColor(42, 157, 143, 230), QColor(255, 255, 255));
    shape(artboard, "ECCogwheelObject", QRectF(560, 60, 170, 170), QColor(231, 111, 81), QColor(), 12);
    shape(artboard, "ECTriangleObject", QRectF(90, 330, 160, 140), QColor(233, 196, 106));
    shape(artboard, "ECWaveObject", QRectF(470, 380, 280, 90), QColor(69, 123, 157));
    ECBaseObject* star = gradientShape(artboard, "ECStarObject", QRectF(390, 190, 190, 190), QColor(244, 162, 97),
                                       QColor(181, 23, 158));
    star->setRotation(-8);
    auto* vertical = new ECObjectsContainerRulerGuide();
    vertical->setIsHorizontal(false);
    vertical->setPosition(410);
    artboard->addRulerGuide(vertical);
    auto* horizontal = new ECObjectsContainerRulerGuide();
    horizontal->setIsHorizontal(true);
    horizontal->setPosition(380);
    artboard->addRulerGuide(horizontal);
    artboard->setShowRulers(true);

    ECDocumentCanvasView canvas;
    canvas.setWindowTitle(QStringLiteral("Canvas"));
    canvas.resize(1280, 820);
    canvas.setDocument(document.get());
    canvas.show();
    // Comes after resize and show, since fitting the artboard depends on the size of the view.
    canvas.canvasZoomSizeToFit();
    canvas.setSelectedObjects({ star });

    if (parser.isSet(dragOption)) {
        // Down by a little more than the star's bottom needs to sit on the guide.
        const QPointF from = canvas.convertPointFromDocumentToView(star->position() + artboard->position());
        sendMouse(&canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendMouse(&canvas, QEvent::MouseMove, from + QPointF(20, 12), Qt::LeftButton);
        // Both offsets count from the press point, so the move ends at 60 across and 24 down, in
        // view coordinates. No release follows, which keeps the drag in progress.
        sendMouse(&canvas, QEvent::MouseMove, from + QPointF(60, 24), Qt::LeftButton);
    }

    const QString out = parser.value(outOption);
    ECObjectsContainerLayer* layer = canvas.objectsContainerLayerForObjectsContainer(artboard);
    auto* poll = new QTimer(&app);
    int waited = 0;
    // The lambda refers to locals of main. They stay valid because it runs only inside app.exec()
    // below.
    QObject::connect(poll, &QTimer::timeout, &app, [&] {
        ++waited;
        if (layer->cachedImage().isNull() || canvas.anyObjectContainerLayerCompositorIsRebuilding()) {
            // At 50 ms a tick, 600 ticks allow about 30 seconds. After that the state is reported
            // and the code goes on, so a picture is still written, showing whatever the canvas has
            // by then.
            if (waited < 600)
                return;
            std::fprintf(stderr,
                         "emblara-canvas-shot: the artboard was not drawn in time (picture %s, rebuilding %d)\n",
                         layer->cachedImage().isNull() ? "missing" : "present",
                         int(canvas.anyObjectContainerLayerCompositorIsRebuilding()));
        }
        // Stopped before the grab, so that the picture is taken once. In a run without an output
        // file this ends the polling and the window stays open.
        poll->stop();
        if (!out.isEmpty()) {
            if (!canvas.grab().save(out)) {
                std::fprintf(stderr, "emblara-canvas-shot: cannot write %s\n", qPrintable(out));
                // The code becomes the result of app.exec() and so of the program, and the
                // teardown after the loop still takes place.
                app.exit(1);
                return;
            }
            app.quit();
        }
    });
    poll->start(50);
    const int result = app.exec();
    // The canvas lets go first, while the document it displays is still whole.
    canvas.teardown();
    document->teardown();
    return result;
}
