// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas draws from recordings of its objects and redraws only where they changed; its
// pictures must stay those of a fresh compositor over the artboard.
#include "helper_CanvasFixture.h"

#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECLineDashDescriptor.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/model/ECLabel.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECRenderRecording.h"

#include <QPainter>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

// Adds what plain fills do not exercise: a gradient, a dashed stroke, a raster shadow and a
// group whose members combine.
void addRichObjects(CanvasFixture& f)
{
    ECObjectsContainer* artboard = f.artboard();
    ECBaseObject* star = ECBaseObject::createObjectOfKind(QStringLiteral("ECStarObject"));
    star->setFrame(QRectF(150, 20, 60, 60));
    auto* gradient = new ECFillWithGradientFilter();
    gradient->gradient()->setGradientType(ECGradient::Radial);
    star->addFilter(gradient);
    auto* dashed = new ECStrokeFilter();
    dashed->setColor(QColor(10, 90, 30));
    dashed->setWidth(3);
    ECLineDashDescriptor dash;
    dash.setDashLengths({ 5, 3 });
    dashed->setLineDashDescriptor(dash);
    star->addFilter(dashed);
    artboard->addObject(star);
    f.objects.insert(QStringLiteral("S"), star);

    ECBaseObject* shadowed = ECBaseObject::createObjectOfKind(QStringLiteral("ECEllipseObject"));
    shadowed->setFrame(QRectF(30, 120, 70, 50));
    auto* fill = new ECFillWithColorFilter();
    fill->setColor(QColor(240, 160, 20));
    shadowed->addFilter(fill);
    // The shadow, blurred and set off by 5, falls outside the 70 by 50 frame, so redrawing by the
    // frame alone would leave traces of it.
    auto* shadow = new ECDropShadowFilter();
    shadow->setRadius(6);
    shadow->setDistance(5);
    shadowed->addFilter(shadow);
    artboard->addObject(shadowed);
    f.objects.insert(QStringLiteral("D"), shadowed);

    auto* combined = new ECGroupObject();
    ECBaseObject* plate = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    plate->setFrame(QRectF(120, 110, 60, 60));
    auto* plateFill = new ECFillWithColorFilter();
    plateFill->setColor(QColor(120, 40, 160));
    plate->addFilter(plateFill);
    // The hole carries no filter and so no colour; it acts on the picture only through its combine
    // mode with the plate.
    ECBaseObject* hole = ECBaseObject::createObjectOfKind(QStringLiteral("ECEllipseObject"));
    hole->setFrame(QRectF(135, 125, 30, 30));
    combined->addSubObject(plate);
    combined->addSubObject(hole);
    hole->setEnclosingGroupObjectCombineMode(1);
    combined->updateFrameFromSubObjects();
    artboard->addObject(combined);
    f.objects.insert(QStringLiteral("C"), combined);
}

// Renders the container from scratch with the mode, area and scale read from the layer's cache, so
// both images have the same size and pixel grid. A caller therefore has to wait for the layer's
// render first.
QImage freshPicture(ECObjectsContainer* container, const ECObjectsContainerLayer* layer)
{
    ECCompositor compositor(container, nullptr, 2);
    compositor.setRenderingMode(layer->cachedState().renderingMode);
    const QImage image = compositor
                             .compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                                 {}, layer->cachedArea(), true, QColor(), layer->cachedState().pixelsPerPoint)
                             .createCGImageRef();
    compositor.teardown();
    return image;
}

// Pixels whose channels differ by more than tolerance.
int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // One more than the pixel count cannot come from a real comparison: a first image of 150 by
    // 150 against one of another size gives 22501.
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    // One common layout makes the channels comparable. Premultiplied, a fully transparent pixel
    // has no colour left, so hidden colour values do not count as a difference.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differ = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (std::abs(qRed(p[column]) - qRed(q[column])) > tolerance
                || std::abs(qGreen(p[column]) - qGreen(q[column])) > tolerance
                || std::abs(qBlue(p[column]) - qBlue(q[column])) > tolerance
                || std::abs(qAlpha(p[column]) - qAlpha(q[column])) > tolerance)
                ++differ;
        }
    }
    return differ;
}

} // namespace

// Looks at the canvas's pictures from three sides. The first test changes a drawing already
// rendered and compares the canvas's update with a fresh render; the second edits objects while a
// render runs; the third leaves the canvas out and checks the recordings themselves with a plain
// QPainter.
class TestCanvasSnapshot : public QObject {
    Q_OBJECT
private slots:
    void pictureEqualsAFreshCompositor_data();
    void pictureEqualsAFreshCompositor();
    void snapshotIsImmuneToEditsDuringARender();
    void recordingReplaysTheSamePixels_data();
    void recordingReplaysTheSamePixels();
};

void TestCanvasSnapshot::pictureEqualsAFreshCompositor_data()
{
    QTest::addColumn<QString>("change");
    // Each name serves as row title and as the value compared in the test. A name without a branch
    // there changes nothing and repeats the first row.
    for (const char* change :
         { "nothing", "move", "recolour", "hide", "remove", "reorder", "restyle the shadow", "move a member", "zoom",
           "zoom back", "pixel-aligned", "wireframe", "hidden label", "faded group", "isolated group" })
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestCanvasSnapshot::pictureEqualsAFreshCompositor()
{
    QFETCH(QString, change);
    CanvasFixture f;
    addRichObjects(f);
    // The first picture has to be finished before the change; otherwise the change would go into a
    // full first render and the update of an existing picture would not be tested.
    f.waitForRendering();
    ECObjectsContainerLayer* layer = f.canvas->objectsContainerLayerForObjectsContainer(f.artboard());
    ECBaseObject* b = f.object(QStringLiteral("B"));
    if (change == QLatin1String("move")) {
        // Fractions of a point leave the new place off the old one's pixel grid, so the redrawn
        // area has to cover partly filled edge pixels.
        b->moveByDelta(QPointF(-31.3, 47.6));
    } else if (change == QLatin1String("recolour")) {
        qobject_cast<ECFillWithColorFilter*>(b->filters().first())->setColor(QColor(1, 200, 3));
    } else if (change == QLatin1String("hide")) {
        b->setEnabled(false);
    } else if (change == QLatin1String("remove")) {
        f.artboard()->removeObject(f.object(QStringLiteral("S")));
    } else if (change == QLatin1String("reorder")) {
        f.artboard()->reorderObject(b, 0); // behind A, which it overlaps
    } else if (change == QLatin1String("restyle the shadow")) {
        // The shadow was added after the fill and is the last filter. Going from 5 to 12 changes
        // the painted area while the object's own frame is not touched.
        qobject_cast<ECDropShadowFilter*>(f.object(QStringLiteral("D"))->filters().last())->setDistance(12);
    } else if (change == QLatin1String("move a member")) {
        f.object(QStringLiteral("G2"))->moveByDelta(QPointF(-25, 20));
    } else if (change == QLatin1String("zoom")) {
        f.canvas->setZoomFactor(1.7);
    } else if (change == QLatin1String("zoom back")) {
        f.canvas->setZoomFactor(2.3);
        // Without this wait the canvas might never render at 2.3, and the way back would start
        // from a picture that already has the right scale.
        f.waitForRendering();
        f.canvas->setZoomFactor(1.0);
    } else if (change == QLatin1String("pixel-aligned")) {
        f.canvas->setZoomFactor(1.37);
        f.canvas->setRenderingMode(1);
    } else if (change == QLatin1String("wireframe")) {
        f.canvas->setRenderingMode(2);
    } else if (change == QLatin1String("faded group") || change == QLatin1String("isolated group")) {
        // Drawn as one layer: overlapping members fade as one, and a member that blends
        // mixes only with the members below it, over the shadowed ellipse.
        auto* group = new ECGroupObject();
        // The frames share x 45 to 70 and y 110 to 150, so there is an overlap on which fading and
        // blending can show.
        const QList<std::pair<QRectF, QColor>> members { { QRectF(20, 100, 50, 50), QColor(40, 90, 250) },
                                                         { QRectF(45, 110, 60, 60), QColor(250, 240, 10) } };
        for (const auto& [frame, color] : members) {
            ECBaseObject* member = ECBaseObject::createObjectOfKind(QStringLiteral("ECEllipseObject"));
            member->setFrame(frame);
            auto* memberFill = new ECFillWithColorFilter();
            memberFill->setColor(color);
            member->addFilter(memberFill);
            group->addSubObject(member);
        }
        group->updateFrameFromSubObjects();
        f.artboard()->addObject(group);
        if (change == QLatin1String("faded group")) {
            group->setOpacity(0.5);
        } else {
            // The yellow member on top multiplies with the blue one; isolation keeps the orange
            // ellipse below the group out of the product.
            group->subObjects().last()->setBlendMode(ECBaseObject::BlendMultiply);
            group->setIsolatesBlending(true);
        }
    }
    f.waitForRendering();
    if (change == QLatin1String("hidden label")) {
        // A label the artboard does not show leaves its objects out, also inside a group.
        ECLabel* label = f.artboard()->addNewLabel(QStringLiteral("Draft"), Qt::red);
        label->assignLabelToObject(b);
        label->assignLabelToObject(f.object(QStringLiteral("G1")));
        ECLabel* shown = f.artboard()->addNewLabel(QStringLiteral("Final"), Qt::green);
        // Null in the set stands for objects with no label, so the others stay in view and only
        // the two under "Draft" go.
        f.artboard()->setVisibleLabelsOfObjects(QSet<ECLabel*> { shown, nullptr });
        f.waitForRendering();
        // The expected picture is reached another way: the same two objects are disabled and the
        // choice of labels is lifted. There is no wait after this, so the layer still holds the
        // picture made with the labels.
        b->setEnabled(false);
        f.object(QStringLiteral("G1"))->setEnabled(false);
        f.artboard()->setVisibleLabelsOfObjects(std::nullopt);
        const QImage expected = freshPicture(f.artboard(), layer);
        QCOMPARE(differingPixels(layer->cachedImage(), expected, 1), 0);
        return;
    }
    const QImage picture = layer->cachedImage();
    // Needed because two null images have the same size and would count as equal.
    QVERIFY(!picture.isNull());
    QCOMPARE(differingPixels(picture, freshPicture(f.artboard(), layer), 1), 0);
}

// Shows that a running render works from the artboard as it stood at the start. A copy taken at
// that moment gives the picture to expect, and later edits must neither show up in it nor be lost
// once the canvas renders again.
void TestCanvasSnapshot::snapshotIsImmuneToEditsDuringARender()
{
    CanvasFixture f;
    addRichObjects(f);
    f.waitForRendering();
    ECObjectsContainerLayer* layer = f.canvas->objectsContainerLayerForObjectsContainer(f.artboard());
    ECBaseObject* a = f.object(QStringLiteral("A"));
    // Leaves the cached picture out of date, so there is something to render. It comes before the
    // copy, which has to carry this colour too.
    qobject_cast<ECFillWithColorFilter*>(a->filters().first())->setColor(QColor(200, 0, 200));
    std::unique_ptr<ECObjectsContainer> asStarted(f.artboard()->copy());
    // The canvas starts no render of its own; this one starts from the artboard as it is,
    // and the edits below land while it runs.
    f.canvas->suspendRebuildingCompositorsOnChangesToView();
    QVERIFY(layer->updateIfNeeded(f.canvas->visibleRectInDocument(), layer->cachedState()));
    QVERIFY(layer->isRenderInFlight());
    a->moveByDelta(QPointF(40, 60));
    qobject_cast<ECFillWithColorFilter*>(a->filters().first())->setColor(QColor(0, 0, 0));
    f.artboard()->removeObject(f.object(QStringLiteral("B")));
    QTRY_VERIFY(!layer->isRenderInFlight());
    const QImage picture = layer->cachedImage();
    QCOMPARE(differingPixels(picture, freshPicture(asStarted.get(), layer), 1), 0);
    // Guards the check before it: had the edits not changed the picture visibly, equality with the
    // copy would prove nothing.
    QVERIFY(differingPixels(picture, freshPicture(f.artboard(), layer), 1) > 100);
    asStarted->teardown();
    f.canvas->resumeRebuildingCompositorOnChangesToView();
    f.waitForRendering();
    QCOMPARE(differingPixels(layer->cachedImage(), freshPicture(f.artboard(), layer), 1), 0);
}

// Each case is drawn straight into an image and recorded then replayed into another, at
// another place and within a clip: the pixels must agree, and nothing lands outside.
void TestCanvasSnapshot::recordingReplaysTheSamePixels_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("paths, pens, brushes") << 0;
    QTest::newRow("clips replaced, intersected, restored") << 1;
    QTest::newRow("opacity and composition") << 2;
    QTest::newRow("images and pixmaps") << 3;
    QTest::newRow("rectangles, lines, polygons") << 4;
    QTest::newRow("custom dashes and gradients") << 5;
    QTest::newRow("fills and strokes of one outline") << 6;
}

// Draws one scene three ways: straight into an image, through a recording, and through a second
// recording on eight threads. The direct image, moved and clipped, is the yardstick for both
// replays.
void TestCanvasSnapshot::recordingReplaysTheSamePixels()
{
    QFETCH(int, kind);
    const auto draw = [kind](QPainter* p) {
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath blob;
        blob.moveTo(10, 10);
        blob.cubicTo(80, 0, 90, 90, 20, 70);
        blob.closeSubpath();
        switch (kind) {
        case 0:
            p->setPen(QPen(Qt::darkBlue, 3, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
            p->setBrush(QColor(200, 50, 50));
            p->drawPath(blob);
            p->rotate(12);
            p->setBrush(Qt::Dense4Pattern);
            p->drawEllipse(QRectF(40, 30, 40, 25));
            break;
        case 1:
            p->save();
            p->setClipRect(QRectF(5, 5, 60, 60));
            p->fillRect(QRectF(0, 0, 100, 100), Qt::red);
            p->translate(20, 0);
            p->setClipPath(blob, Qt::IntersectClip);
            p->fillRect(QRectF(0, 0, 100, 100), Qt::green);
            // Outside the shift of 20 this is x 70 to 110. ReplaceClip here and setClipping(false)
            // below would on a plain painter also drop the clip of whoever replays, so the
            // recording has to keep that clip in force through both.
            p->setClipRect(QRectF(50, 50, 40, 40), Qt::ReplaceClip);
            p->fillRect(QRectF(0, 0, 100, 100), Qt::blue);
            p->restore();
            p->fillRect(QRectF(70, 0, 20, 20), Qt::black); // unclipped again
            p->setClipRect(QRectF(0, 80, 20, 20));
            p->setClipping(false);
            p->fillRect(QRectF(80, 80, 15, 15), Qt::magenta);
            break;
        case 2:
            p->setOpacity(0.5);
            p->fillPath(blob, Qt::red);
            // setOpacity() sets, it does not multiply: from here it is 0.8, not 0.4.
            p->setOpacity(0.8);
            p->setCompositionMode(QPainter::CompositionMode_Multiply);
            p->fillRect(QRectF(30, 30, 50, 50), QColor(20, 200, 200));
            // Takes away from what is already there: opaque black at 0.8 leaves a fifth of the
            // alpha in this 10 by 10 square.
            p->setCompositionMode(QPainter::CompositionMode_DestinationOut);
            p->fillRect(QRectF(40, 40, 10, 10), Qt::black);
            break;
        case 3: {
            QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
            // Every pixel gets a colour of its own, so a mirrored, shifted or wrongly cut image
            // shows.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    image.setPixelColor(x, y, QColor(x * 30, y * 30, 128, 200));
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawImage(QRectF(10, 10, 50, 40), image);
            p->drawImage(QPointF(60, 60), image, QRect(2, 2, 4, 4));
            // Drops the scale too, so the image below lands unscaled at pixel (3, 70). On replay
            // that has to become (23, 90): the reset goes back to the recording's own origin, not
            // to that of the target.
            p->resetTransform();
            p->drawImage(QPointF(3, 70), image);
            break;
        }
        case 4:
            p->setPen(QPen(Qt::black, 1.5));
            p->drawRect(QRectF(50, 10, 30, 20));
            p->drawLine(QPointF(5, 90), QPointF(90, 60));
            p->drawPolygon(QPolygonF({ QPointF(10, 60), QPointF(40, 95), QPointF(5, 95) }), Qt::OddEvenFill);
            p->drawPolyline(QPolygonF({ QPointF(60, 60), QPointF(95, 70), QPointF(70, 95) }));
            break;
        case 5: {
            QPen pen(Qt::darkGreen, 4);
            // Dash lengths count in pen widths: with a pen of 4 they are 12, 8, 4 and 8 points.
            pen.setDashPattern({ 3, 2, 1, 2 });
            p->setPen(pen);
            QLinearGradient gradient(0, 0, 90, 90);
            gradient.setColorAt(0, Qt::yellow);
            gradient.setColorAt(1, Qt::blue);
            p->setBrush(gradient);
            p->drawPath(blob);
            break;
        }
        case 6: {
            p->fillPath(blob, QColor(200, 50, 50));
            p->strokePath(blob, QPen(Qt::black, 2));
            // Equal within QPainterPath's own fuzzy comparison, yet another outline.
            QPainterPath nudged = blob;
            // A recording that matched outlines with QPainterPath's == would take this for blob
            // and count one path instead of the two checked below.
            nudged.setElementPositionAt(1, nudged.elementAt(1).x + 1e-9, nudged.elementAt(1).y);
            p->translate(5, 5);
            p->fillPath(nudged, QColor(50, 50, 200, 128));
            p->strokePath(nudged, QPen(Qt::darkGreen, 1));
            break;
        }
        }
    };
    const QTransform scale = QTransform::fromScale(1.5, 1.5);
    QImage direct(150, 150, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    {
        QPainter p(&direct);
        p.setTransform(scale);
        draw(&p);
    }
    // A custom dash ends on pixels as a filled shape, as drawing into an image does.
    if (kind == 5) {
        // Wipes what draw() painted and paints the same scene with the dashed line turned into a
        // filled outline; fill first, then stroke, as drawPath() does it.
        direct.fill(Qt::transparent);
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(scale);
        QPainterPath blob;
        blob.moveTo(10, 10);
        blob.cubicTo(80, 0, 90, 90, 20, 70);
        blob.closeSubpath();
        QLinearGradient gradient(0, 0, 90, 90);
        gradient.setColorAt(0, Qt::yellow);
        gradient.setColorAt(1, Qt::blue);
        p.fillPath(blob, gradient);
        QPen pen(Qt::darkGreen, 4);
        pen.setDashPattern({ 3, 2, 1, 2 });
        p.fillPath(QPainterPathStroker(pen).createStroke(blob), pen.brush());
    }
    const std::shared_ptr<const ECRenderRecording> recording = ECRenderRecording::record(draw, scale);
    QVERIFY(!recording->isEmpty());
    QCOMPARE(recording->containsImages(), kind == 3);
    if (kind == 6)
        QCOMPARE(recording->pathCount(), 2); // each outline kept once for its fill and stroke

    // Replayed 20 pixels further right and down, clipped to all but a 10-pixel margin.
    QImage replayed(170, 170, QImage::Format_ARGB32_Premultiplied);
    replayed.fill(Qt::transparent);
    // The drawing covers 20 to 170 and the clip ends at 160, so its last 10 pixels at the right
    // and the bottom are really cut off.
    const QRect clip(10, 10, 150, 150);
    {
        QPainter p(&replayed);
        p.setRenderHint(QPainter::Antialiasing);
        // Scale first, then shift: (10, 10) becomes (15, 15) and then (35, 35). The other way
        // round the shift would be scaled too and come to 30 pixels.
        recording->replay(&p, scale * QTransform::fromTranslate(20, 20), clip);
    }
    QImage expected(170, 170, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        p.setClipRect(clip);
        p.drawImage(QPointF(20, 20), direct);
    }
    QCOMPARE(differingPixels(replayed, expected, 1), 0);

    // A fresh recording replayed on several threads at once, as the canvas's strips do: each
    // replay only reads it, and draws the same.
    const std::shared_ptr<const ECRenderRecording> shared = ECRenderRecording::record(draw, scale);
    QList<QImage> images;
    // All images exist before the first thread starts; the threads hold references into the list,
    // which may not grow or move while they run.
    for (int i = 0; i < 8; ++i) {
        images.append(QImage(170, 170, QImage::Format_ARGB32_Premultiplied));
        images.last().fill(Qt::transparent);
    }
    std::vector<std::thread> threads;
    for (QImage& image : images) {
        threads.emplace_back([&image, &shared, &scale, clip] {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            shared->replay(&p, scale * QTransform::fromTranslate(20, 20), clip);
        });
    }
    // Comes before the comparison, which leaves the function on failure: a std::thread destroyed
    // unjoined ends the program.
    for (std::thread& thread : threads)
        thread.join();
    for (const QImage& image : std::as_const(images))
        QCOMPARE(differingPixels(image, expected, 1), 0);
}

QTEST_MAIN(TestCanvasSnapshot)
#include "tst_canvassnapshot.moc"
