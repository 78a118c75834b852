// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECExportRendering.h"
#include "core/export/ECExportWriting.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/imaging/ECVectorizationController.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

namespace {

using Controller = ECVectorizationController;

// Runs the vectorization controller on drawn images and checks what comes out: group structure,
// pixels, path counts, settings, states and undo. The fixtures give either a few flat colours or
// noisy gradients, and `traced` carries a controller from its settings through `start` to a
// finished result. Tests of the settings and state rules drive a controller themselves, with
// `waitForEnd` running the event loop until tracing ends. Rendered results are judged by colour
// distance through `lab` and `deltaE`, not by equal bytes, because edges and quantized colours may
// differ slightly. Recorder logs the reported states for the test that changes a setting while a
// trace is running.
struct Recorder : ECVectorizationControllerDelegate {
    QList<int> states;
    // Counts reports of the ready state, so a run that was replaced but still delivered its result
    // would show as a second one.
    int results = 0;
    void vectorizationControllerDidChangeState(Controller* c) override
    {
        states.append(c->state());
        if (c->state() == Controller::StateReady)
            ++results;
    }
    void vectorizationControllerDidUpdateProgress(Controller*) override { }
};

// Processes events for up to two minutes and gives false only on a timeout. A failed trace also
// counts as an end, so callers must look at the state afterwards. If the controller is already
// ready it returns at once, without waiting for anything new.
bool waitForEnd(Controller& c)
{
    return QTest::qWaitFor([&c] { return c.state() == Controller::StateReady || c.state() == Controller::StateFailed; },
                           120000);
}

// The four colours lie far apart, well beyond the distance of 10 that the pixel check takes as a
// visible difference. Shades that came closer would hide edges from that check.
const QColor Background(250, 248, 240);
const QColor Red(210, 40, 50);
const QColor Blue(30, 70, 200);
const QColor Green(40, 160, 70);

// Three shapes on a background.
QImage logoFixture()
{
    QImage image(512, 512, QImage::Format_RGB32);
    image.fill(Background);
    QPainter painter(&image);
    // Antialiasing gives the circle and the triangle blended edge pixels, as a real logo has; the
    // tracer must not turn these blends into colours of their own.
    painter.setRenderHint(QPainter::Antialiasing);
    // An outline would add a fifth colour and break the expected count of four.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Red);
    painter.drawEllipse(QRectF(40, 50, 180, 180));
    painter.setBrush(Blue);
    painter.drawRect(QRectF(290, 60, 170, 120));
    painter.setBrush(Green);
    painter.drawPolygon(QPolygonF({ QPointF(120, 460), QPointF(256, 260), QPointF(420, 450) }));
    return image;
}

// Smooth colour fields, shapes and noise; `clean` receives the image before the noise.
QImage photoFixture(QImage* clean = nullptr)
{
    // Four bytes per pixel, which the noise loop below relies on when it reads each row as QRgb
    // values.
    QImage image(1024, 1024, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(QRect(0, 0, 1024, 600), sky);
    QLinearGradient ground(0, 600, 1024, 1024);
    ground.setColorAt(0, QColor(90, 140, 60));
    ground.setColorAt(1, QColor(150, 120, 60));
    painter.fillRect(QRect(0, 600, 1024, 424), ground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRadialGradient sun(800, 180, 90);
    sun.setColorAt(0, QColor(255, 240, 120));
    sun.setColorAt(1, QColor(240, 160, 60));
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(800, 180), 90, 90);
    painter.setBrush(QColor(120, 60, 40));
    painter.drawRect(QRectF(200, 420, 260, 300));
    painter.setBrush(QColor(180, 40, 40));
    painter.drawPolygon(QPolygonF({ QPointF(170, 430), QPointF(330, 300), QPointF(490, 430) }));
    // Drawing has to be finished before the image is copied and its rows are written directly.
    painter.end();
    // A deep copy, so the noise written below cannot reach it.
    if (clean)
        *clean = image.copy();
    // The fixed seed repeats the same noise on every run, which keeps the path counts comparable.
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Gives -8 to 8, since bounded(17) yields 0 to 16. Each channel draws its own value,
            // and the clamp stops wrap-around: a channel of 4 with -8 becomes 0, not 252.
            auto n = [&] { return int(random.bounded(17)) - 8; };
            row[x] = qRgb(std::clamp(qRed(row[x]) + n(), 0, 255), std::clamp(qGreen(row[x]) + n(), 0, 255),
                          std::clamp(qBlue(row[x]) + n(), 0, 255));
        }
    }
    return image;
}

// The group drawn at the image's pixel size on a clear canvas.
QImage render(const ECGroupObject* group, const QSize& size)
{
    // Starting from full transparency lets a test tell an uncovered pixel (alpha below 255) from
    // one painted in a dark colour.
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    ECObjectRenderer::drawObject(&painter, group, ECObjectRenderer::Options());
    painter.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}

// Searches through nested groups, so it works whether or not paths are grouped by colour. The list
// takes no ownership of the paths.
QList<ECPathObject*> pathsOf(const ECGroupObject* group)
{
    QList<ECPathObject*> paths;
    for (ECBaseObject* object : group->collectAllSubObjectsRecursively())
        if (auto* path = qobject_cast<ECPathObject*>(object))
            paths.append(path);
    return paths;
}

// Gives the first filter of type T in the object's own order, or null when it has none, so a test
// can use it both to find a filter and to prove its presence.
template <class T> T* filterOf(const ECBaseObject* object)
{
    for (QObject* filter : object->filters())
        if (auto* f = qobject_cast<T*>(filter))
            return f;
    return nullptr;
}

// Goes from sRGB through linear light and XYZ to CIE L*a*b*, where distances roughly follow what
// the eye sees. White gives x, y and z of about 1 and so L = 116 - 16 = 100; black gives L = 0.
// Alpha is ignored.
std::array<double, 3> lab(QRgb c)
{
    auto lin = [](double v) {
        v /= 255.0;
        // The sRGB curve is a straight line near black: a channel of 10 is 0.039, below the
        // threshold, and becomes about 0.003.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = lin(qRed(c)), g = lin(qGreen(c)), b = lin(qBlue(c));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The cube root is too steep near zero, so a line replaces it there. Both meet at the
    // threshold: cbrt(216/24389) is 6/29, and the line gives (8 + 16)/116, the same 0.207.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return { 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)) };
}

// Straight-line distance in L*a*b*: 0 for equal colours, 100 from black to white. As alpha plays
// no part, callers that care about coverage must test it separately.
double deltaE(QRgb a, QRgb b)
{
    const auto la = lab(a), lb = lab(b);
    return std::sqrt(std::pow(la[0] - lb[0], 2) + std::pow(la[1] - lb[1], 2) + std::pow(la[2] - lb[2], 2));
}

// Settings are applied before `start`, so the first run already uses them. The result is null on a
// timeout and on a failed trace alike, and every caller has to check it before use.
std::unique_ptr<Controller> traced(const QImage& image, const std::function<void(Controller&)>& configure = {})
{
    auto controller = std::make_unique<Controller>(nullptr, ECImageDescriptor(image), QStringLiteral("Traced"));
    if (configure)
        configure(*controller);
    controller->start();
    if (!waitForEnd(*controller) || controller->state() != Controller::StateReady)
        return nullptr;
    return controller;
}

} // namespace

class TestVectorize : public QObject {
    Q_OBJECT
private slots:
    void flatLogoTracesOnePathPerShape_data()
    {
        QTest::addColumn<bool>("enhancedFirst");
        QTest::newRow("as it is") << false;
        // Traced at twice the size: the paths must come back to the image's own pixels.
        QTest::newRow("enhanced first") << true;
    }
    // Checks the structure first and the pixels second: the right number of paths alone would not
    // show that they lie in the right place.
    void flatLogoTracesOnePathPerShape()
    {
        QFETCH(bool, enhancedFirst);
        const QImage fixture = logoFixture();
        auto controller
            = traced(fixture, [&](Controller& c) { c.setSegmentationUseWaifuImageEnhancement(enhancedFirst); });
        QVERIFY(controller);
        ECGroupObject* group = controller->resultGroup();
        QCOMPARE(group->userName(), QStringLiteral("Traced"));
        // Three shapes and the background make four.
        QCOMPARE(group->subObjectsCount(), 4); // one sub-group per colour
        // Four paths in all, so no colour was split into pieces and no edge blend was left over as
        // a path.
        QCOMPARE(controller->pathsUsedCount(), 4);
        // Largest area at the back.
        auto* back = qobject_cast<ECGroupObject*>(group->subObjects().first());
        QVERIFY(back);
        // A sub-group's name is its colour in a form QColor can parse. The small tolerance allows
        // for averaging during quantization.
        QVERIFY2(deltaE(QColor::fromString(back->userName()).rgb(), Background.rgb()) < 3,
                 qPrintable(back->userName()));

        // Drawn at the image's size the result matches the fixture up to one pixel from each
        // edge (this also catches a flipped or shifted coordinate system).
        const ECDocument* preview = controller->previewDocument();
        QVERIFY(preview);
        QCOMPARE(preview->objectsContainersCount(), 1);
        // The artboard keeps the size of the source image even in the row that traces an enlarged
        // copy.
        QCOMPARE(preview->primaryObjectsContainer()->size(), QSizeF(512, 512));
        const QImage drawn = render(group, fixture.size());
        int wrong = 0;
        for (int y = 0; y < fixture.height(); ++y)
            for (int x = 0; x < fixture.width(); ++x) {
                const QRgb expected = fixture.pixel(x, y);
                const QRgb got = drawn.pixel(x, y);
                // Opacity is tested beside the colour because the colour distance cannot see a
                // hole in the drawing.
                if (deltaE(expected, got) < 10 && qAlpha(got) == 255)
                    continue;
                // A differing pixel is excused if the fixture has another colour within two pixels
                // of it. Beside the blue rectangle, whose left side is x = 290, a pixel at x = 288
                // reaches blue and is excused; one at x = 287 sees background only and counts as
                // wrong.
                bool nearEdge = false;
                for (int dy = -2; dy <= 2 && !nearEdge; ++dy)
                    for (int dx = -2; dx <= 2 && !nearEdge; ++dx) {
                        // Clamping to 511, the last index of the 512-pixel fixture, keeps the
                        // search inside the image; border pixels just look at themselves again.
                        const QPoint q(std::clamp(x + dx, 0, 511), std::clamp(y + dy, 0, 511));
                        nearEdge = deltaE(fixture.pixel(q), expected) > 10;
                    }
                if (!nearEdge)
                    ++wrong;
            }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels away from every edge differ").arg(wrong)));
    }

    // Lets an independent renderer draw the exported SVG and compares it with the application's
    // own rendering of the same artboard, so an error in the writer cannot hide behind a matching
    // error in a reader.
    void svgExportIsPureVectorAndRendersAlike()
    {
        const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
        if (rsvg.isEmpty())
            QSKIP("rsvg-convert is not installed (scripts/deps)");
        auto controller = traced(logoFixture());
        QVERIFY(controller);
        ECObjectsContainer* artboard = controller->previewDocument()->primaryObjectsContainer();
        QString error;
        const QByteArray svg = ECExportWriting::svgData(artboard, 1.0, Qt::white, 1.0, &error);
        QVERIFY2(!svg.isEmpty(), qPrintable(error));
        // An embedded bitmap would render perfectly and pass the comparison below, so it has to be
        // ruled out in the text.
        QVERIFY(!svg.contains("<image"));
        QTemporaryDir dir;
        const QString svgPath = dir.filePath(QStringLiteral("traced.svg"));
        const QString pngPath = dir.filePath(QStringLiteral("traced.png"));
        QFile file(svgPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(svg);
        // Closing flushes the buffered bytes; otherwise the other process could read a cut-off
        // file.
        file.close();
        // Blocks until the tool ends. A tool that crashes or does not start gives a negative
        // value, so 0 means it ran and succeeded. Its white background matches the one used for
        // our rendering.
        QCOMPARE(QProcess::execute(rsvg,
                                   { QStringLiteral("-w"), QStringLiteral("512"), QStringLiteral("-h"),
                                     QStringLiteral("512"), QStringLiteral("-b"), QStringLiteral("white"),
                                     QStringLiteral("-o"), pngPath, svgPath }),
                 0);
        const QImage theirs = QImage(pngPath).convertToFormat(QImage::Format_RGB32);
        const QImage ours = ECExportRendering::renderImage(artboard, QSize(512, 512), Qt::white, 1, &error)
                                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(theirs.size(), ours.size());
        double difference = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                difference
                    += (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)))
                    / 3.0;
            }
        difference /= ours.width() * ours.height();
        // The limit, on a scale of 0 to 255, leaves room for two rasterizers smoothing edges
        // differently but not for a lost shape: the blue rectangle covers about 7.8 % of the image
        // at a difference of 146 from the background, which alone would add over 11.
        QVERIFY2(difference < 2.0, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
    }

    void simplificationReducesPaths()
    {
        QImage clean;
        const QImage fixture = photoFixture(&clean);
        // Starts at the largest int so the first count always passes.
        int previous = INT_MAX;
        QList<int> counts;
        // Runs over the whole accepted range, from 0 to the upper clamp of 1.86, in roughly equal
        // steps.
        for (double s : { 0.0, 0.47, 0.93, 1.4, 1.86 }) {
            ECVectorizationParameters parameters;
            parameters.segmentationSimplificationFactor = s;
            // This call returns its result directly, so the loop needs neither a controller nor an
            // event loop.
            const ECVectorizationResult result = Controller::vectorizeImage(fixture, parameters);
            int paths = 0;
            for (const auto& layer : result.layers)
                paths += int(layer.runs.size());
            // Appended before the check, so a failure message includes the count that broke the
            // order.
            counts.append(paths);
            QVERIFY2(paths <= previous, qPrintable(QStringLiteral("path counts %1").arg([&] {
                         QStringList l;
                         for (int c : counts)
                             l << QString::number(c);
                         return l.join(u' ');
                     }())));
            previous = paths;
        }
        // The loop also accepts equal counts; this rules out a factor that has no effect at all.
        QVERIFY(counts.first() > counts.last());
        // Dithered quantization or a median on indices give thousands of speckle paths.
        QVERIFY2(counts[2] < 400, qPrintable(QString::number(counts[2])));
    }

    void defaultResultCoversTheImageFaithfully()
    {
        QImage clean;
        const QImage fixture = photoFixture(&clean);
        auto controller = traced(fixture);
        QVERIFY(controller);
        const QImage drawn = render(controller->resultGroup(), fixture.size());
        double sum = 0;
        int transparent = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb p = drawn.pixel(x, y);
                // Stacked layers: not even anti-aliasing seams let the background through.
                if (qAlpha(p) < 255)
                    ++transparent;
                // Compared with the image before the noise, so a trace that faithfully copied the
                // speckles would score worse than one that smoothed them away.
                sum += deltaE(p | 0xff000000, clean.pixel(x, y));
            }
        QCOMPARE(transparent, 0);
        const double mean = sum / (drawn.width() * drawn.height());
        // An average leaves room for banding where a gradient became a few flat colours, while a
        // missing or misplaced region would raise it.
        QVERIFY2(mean < 10, qPrintable(QStringLiteral("mean ΔE %1").arg(mean)));
    }

    void options_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("gradients") << "gradients";
        QTest::newRow("contours") << "contours";
        QTest::newRow("no grouping") << "flat";
    }
    // Each row switches one option away from the plain setup of no gradients, no contours and
    // grouping on, so a failure points to that option.
    void options()
    {
        QFETCH(QString, option);
        // A linear ramp next to a flat patch.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(30, 30, 30));
        QPainter painter(&image);
        QLinearGradient ramp(0, 0, 280, 0);
        ramp.setColorAt(0, QColor(240, 200, 40));
        ramp.setColorAt(1, QColor(200, 40, 120));
        // Covers x from 20 to 299, leaving a dark frame that is wider on the right and serves as
        // the flat area.
        painter.fillRect(QRect(20, 20, 280, 260), ramp);
        painter.end();
        auto controller = traced(image, [&](Controller& c) {
            c.setSegmentationSimplificationFactor(1.86); // few colours: the ramp becomes one region
            c.setUseGradientsForVectorization(option == QLatin1String("gradients"));
            c.setShouldAddContoursToRuns(option == QLatin1String("contours"));
            c.setRunContoursBaseLineWidth(2.5);
            c.setGroupMatchingPathObjects(option != QLatin1String("flat"));
        });
        QVERIFY(controller);
        const QList<ECPathObject*> paths = pathsOf(controller->resultGroup());
        QVERIFY(!paths.isEmpty());
        if (option == QLatin1String("gradients")) {
            // One path is enough, since the dark area has no gradient to find.
            QVERIFY(std::any_of(paths.begin(), paths.end(),
                                [](ECPathObject* p) { return filterOf<ECFillWithGradientFilter>(p) != nullptr; }));
        } else if (option == QLatin1String("contours")) {
            for (ECPathObject* path : paths) {
                // Every path needs its outline, not just some: the stroke must have the width set
                // above and be darker than the path's own colour fill.
                auto* stroke = filterOf<ECStrokeFilter>(path);
                QVERIFY(stroke);
                QCOMPARE(stroke->width(), 2.5);
                QVERIFY(filterOf<ECFillWithColorFilter>(path));
                QVERIFY(stroke->color().lightness() < filterOf<ECFillWithColorFilter>(path)->color().lightness());
            }
        } else {
            // Without grouping, the paths stand directly in the result group, so a sub-group at
            // this level fails the cast.
            for (ECBaseObject* object : controller->resultGroup()->subObjects())
                QVERIFY(qobject_cast<ECPathObject*>(object));
        }
    }

    void settingsClamp_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("simplification high") << "segmentationSimplificationFactor" << 9.0 << 1.86;
        QTest::newRow("simplification low") << "segmentationSimplificationFactor" << -1.0 << 0.0;
        // NaN compares false with everything and would slip through an ordinary clamp; here it
        // must give 0.93 instead.
        QTest::newRow("simplification nan") << "segmentationSimplificationFactor" << qQNaN() << 0.93;
        QTest::newRow("smoothing high") << "curveSmoothingFactorForVectorization" << 5.0 << 1.334;
        QTest::newRow("width low") << "runContoursBaseLineWidth" << 0.0 << 0.25;
        QTest::newRow("width high") << "runContoursBaseLineWidth" << 40.0 << 10.0;
    }
    // Writes through the property system and reads back, so both the clamping and the declared
    // property names are covered.
    void settingsClamp()
    {
        QFETCH(QString, property);
        QFETCH(double, value);
        QFETCH(double, expected);
        Controller controller(nullptr, ECImageDescriptor(logoFixture()), QString());
        // For a name that is not a declared property, setProperty creates a dynamic one and
        // returns false, so a misspelt row fails here instead of reading back its own value.
        QVERIFY(controller.setProperty(property.toLatin1(), value));
        QCOMPARE(controller.property(property.toLatin1()).toDouble(), expected);
        QCOMPARE(controller.state(), int(Controller::StateIdle)); // nothing runs before start
    }

    // Fixes both ends and the middle of the range: each half of it divides the number of colours
    // by four, 48 to 12 to 3.
    void colourCountFollowsSimplification()
    {
        QCOMPARE(Controller::numberOfColorsForSimplificationFactor(0), 48);
        QCOMPARE(Controller::numberOfColorsForSimplificationFactor(0.93), 12);
        QCOMPARE(Controller::numberOfColorsForSimplificationFactor(1.86), 3);
    }

    void newerSettingWins()
    {
        const QImage fixture = photoFixture();
        Controller controller(nullptr, ECImageDescriptor(fixture), QString());
        Recorder recorder;
        controller.setDelegate(&recorder);
        controller.start();
        // No events are processed between `start` and this change, so the setting arrives while
        // the first run is still outstanding.
        controller.setSegmentationSimplificationFactor(1.86);
        QVERIFY(waitForEnd(controller));
        // Gives a late result of the replaced run time to arrive; without this wait, the count
        // below could pass too early.
        QTest::qWait(50);
        QCOMPARE(recorder.results, 1);
        QVERIFY(controller.pathsUsedCount() > 0);
        // A direct run with only the factor changed serves as reference, showing that the
        // delivered result belongs to the newer setting.
        ECVectorizationParameters parameters;
        parameters.segmentationSimplificationFactor = 1.86;
        int expected = 0;
        for (const auto& layer : Controller::vectorizeImage(fixture, parameters).layers)
            expected += int(layer.runs.size());
        QCOMPARE(controller.pathsUsedCount(), expected);

        // A change after a result: updating (2), then ready (3) again.
        recorder.states.clear();
        // With a result already present, the setter itself begins a new run; `start` is not called
        // again.
        controller.setSegmentationSimplificationFactor(1.4);
        // The state must change inside the setter. Were it still ready, the next wait would end at
        // once on the old result.
        QCOMPARE(controller.state(), int(Controller::StateUpdating));
        QVERIFY(waitForEnd(controller));
        QCOMPARE(recorder.states.first(), int(Controller::StateUpdating));
        QCOMPARE(recorder.states.last(), int(Controller::StateReady));
    }

    // A null image has to end in the failed state with a reason, not leave the controller running,
    // and no document may be made from it.
    void unreadableImageFails()
    {
        Controller controller(nullptr, ECImageDescriptor(QImage()), QString());
        controller.start();
        QVERIFY(waitForEnd(controller));
        QCOMPARE(controller.state(), int(Controller::StateFailed));
        QVERIFY(!controller.failureReason().isEmpty());
        QVERIFY(!controller.documentToUseAsNewDocumentForVectorization());
    }

    void addedOverTheImageObject()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        // Paths below and above the image make its position in the stack meaningful; with the
        // image alone, any insertion at the end would look right.
        auto* below = new ECPathObject(container);
        container->addObject(below);
        auto* image = new ECImageObject(container);
        image->setImageRefFromPlatformImage(logoFixture());
        image->setUserName(QStringLiteral("Logo"));
        container->addObject(image);
        auto* above = new ECPathObject(container);
        container->addObject(above);
        // The frame is 3:2 while the picture is square, so the group matches only if it takes on
        // the stretch of the image object and not the picture's own proportions.
        image->setFrame(QRectF(100, 80, 300, 200));
        image->setRotation(30);
        // Closes the open undo group and then empties the history, so the single entry counted
        // later comes from the insertion alone.
        ECUndo::closeImplicitGroup(document->undoManager());
        document->undoManager()->clear();

        // Declared after the document and therefore destroyed before it, while the document it was
        // given still exists.
        Controller controller(document.get(), image, image->userName());
        controller.start();
        QVERIFY(waitForEnd(controller));
        ECGroupObject* group = controller.addToActiveObjectsContainerInDocumentForDocumentCanvasView(nullptr);
        QVERIFY(group);
        QCOMPARE(group->userName(), QStringLiteral("Logo"));
        QCOMPARE(group->rotation(), 30.0);
        // The frame is the unrotated rectangle; the 30 degrees are kept apart in `rotation`.
        const QRectF frame = group->frame();
        QVERIFY2(
            std::abs(frame.x() - 100) < 0.01 && std::abs(frame.y() - 80) < 0.01 && std::abs(frame.width() - 300) < 0.01
                && std::abs(frame.height() - 200) < 0.01,
            qPrintable(
                QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // From the back the order becomes path, image, group, path: the group goes directly over
        // its source, not on top of everything.
        QCOMPARE(container->objects().indexOf(group), container->objects().indexOf(image) + 1);
        QCOMPARE(document->undoManager()->count(), 1);
        QVERIFY(ECUndo::undo(document->undoManager()));
        QVERIFY(!container->objects().contains(group));
        // The two paths and the image remain, so the insertion neither removed nor replaced its
        // source.
        QCOMPARE(container->objectsCount(), 3);
    }

    void addedAsNewArtboardAndDocument()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        // A second artboard makes the overlap check below cover more than one neighbour.
        document->addNewObjectsContainer();
        ECUndo::closeImplicitGroup(document->undoManager());
        document->undoManager()->clear();
        Controller controller(document.get(), ECImageDescriptor(logoFixture()), QStringLiteral("Logo"));
        controller.start();
        QVERIFY(waitForEnd(controller));
        const int before = document->objectsContainersCount();
        ECObjectsContainer* artboard
            = controller.addToNewObjectsContainerInDocumentInDocumentForDocumentCanvasView(nullptr);
        QVERIFY(artboard);
        QCOMPARE(document->objectsContainersCount(), before + 1);
        QCOMPARE(artboard->size(), QSizeF(512, 512));
        QCOMPARE(artboard->objectsCount(), 1);
        for (ECObjectsContainer* other : document->objectsContainers())
            if (other != artboard)
                QVERIFY(!other->rectInDocument().intersects(artboard->rectInDocument()));
        // Adding the artboard and filling it must form one undo step, so that a single undo
        // removes both.
        QCOMPARE(document->undoManager()->count(), 1);
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(document->objectsContainersCount(), before);

        // The result outlives the undone insertion and can still be turned into a document, which
        // the caller owns.
        std::unique_ptr<ECDocument> made(controller.documentToUseAsNewDocumentForVectorization());
        QVERIFY(made);
        QCOMPARE(made->objectsContainersCount(), 1);
        QCOMPARE(made->primaryObjectsContainer()->objectsCount(), 1);
        auto* group = qobject_cast<ECGroupObject*>(made->primaryObjectsContainer()->objects().first());
        QVERIFY(group);
        QCOMPARE(pathsOf(group).size(), qsizetype(controller.pathsUsedCount()));
    }
};

// Creates the application object, which the waits on the event loop depend on.
QTEST_MAIN(TestVectorize)
#include "tst_vectorize.moc"
