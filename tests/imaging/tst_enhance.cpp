// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECImageEnhanceController.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtTest>

#include <cmath>

namespace {

// Records every state and progress report.
struct Recorder : ECImageEnhanceControllerDelegate {
    // Kept in arrival order, repeats included, so a test can check which state came after which.
    QList<int> states;
    int progressReports = 0;
    int results = 0;
    void imageEnhanceControllerDidChangeState(ECImageEnhanceController* c) override
    {
        // The state is read inside the callback, so each Ready report counts as one finished run;
        // a superseded run that still delivered would push `results` above one.
        states.append(c->state());
        if (c->state() == ECImageEnhanceController::StateReady)
            ++results;
    }
    void imageEnhanceControllerDidUpdateProgress(ECImageEnhanceController*) override { ++progressReports; }
};

// Polls while the event loop runs, so queued callbacks still arrive. Failure ends the wait too:
// true means only that the run is over, and callers must check the state themselves. False means
// the timeout passed.
bool waitForEnd(ECImageEnhanceController& c, int timeout = 60000)
{
    return QTest::qWaitFor(
        [&c] {
            return c.state() == ECImageEnhanceController::StateReady
                || c.state() == ECImageEnhanceController::StateFailed;
        },
        timeout);
}

// The fixed seed gives the same picture on each run. Red, green and blue are equal, so qGray()
// later returns exactly the value written here.
QImage noisyGrey(int size, double sigma, quint32 seed)
{
    QImage image(size, size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Box–Muller.
            const double u1 = std::max(1e-12, random.generateDouble());
            const double u2 = random.generateDouble();
            // log(0) would be minus infinity, hence the floor of 1e-12 on u1. It also limits the
            // deviation to about 7.4 sigma.
            const double n = sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
            const int v = std::clamp(int(std::lround(128 + n)), 0, 255);
            row[x] = qRgb(v, v, v);
        }
    }
    return image;
}

// Measures the grey levels inside a frame of `margin` pixels, which keeps border effects out. Both
// sides must be longer than twice the margin, or no pixel is counted and there is no mean to take.
double standardDeviation(const QImage& image, int margin)
{
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x) {
            const double v = qGray(image.pixel(x, y));
            sum += v;
            squares += v * v;
            ++n;
        }
    const double mean = sum / n;
    // On a nearly flat image, rounding can make the difference slightly negative; the floor at
    // zero keeps sqrt() from returning NaN.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// A vertical step from `lo` to `hi` blurred with a Gaussian of sigma (one row's profile).
std::vector<double> blurredStep(int width, double lo, double hi, double sigma)
{
    std::vector<double> row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Pixel centres lie at x + 0.5 and the edge at width / 2. With width 64, 40 to 210 and
        // sigma 1.2, pixels 31 and 32 sit half a pixel either side of the edge and become 98 and
        // 152.
        const double t = 0.5 * (1 + std::erf((x + 0.5 - width / 2.0) / (sigma * std::sqrt(2.0))));
        // Whole numbers survive the trip through an 8-bit image, so the enhancer and the Lanczos
        // reference start from identical input.
        row[size_t(x)] = std::round(lo + (hi - lo) * t);
    }
    return row;
}

// Plain Lanczos-4 resampling of one row by an integer factor (pixel centres aligned).
std::vector<double> lanczos4(const std::vector<double>& in, int k)
{
    auto kernel = [](double x) {
        // The formula below is 0 / 0 here; 1 is its limit.
        if (x == 0)
            return 1.0;
        if (std::abs(x) >= 4)
            return 0.0;
        const double px = M_PI * x;
        return 4 * std::sin(px) * std::sin(px / 4) / (px * px);
    };
    std::vector<double> out(in.size() * size_t(k));
    for (size_t i = 0; i < out.size(); ++i) {
        // Maps the centre of an output pixel back to the input. For k = 2, outputs 0 and 1 land at
        // -0.25 and 0.25, evenly around input pixel 0.
        const double src = (i + 0.5) / k - 0.5;
        const int base = int(std::floor(src));
        double sum = 0, weights = 0;
        // Eight taps cover the kernel's reach of four pixels to each side. Indices beyond the row
        // are clamped below, which repeats the end pixels.
        for (int t = base - 3; t <= base + 4; ++t) {
            const double w = kernel(src - t);
            sum += w * in[size_t(std::clamp(t, 0, int(in.size()) - 1))];
            weights += w;
        }
        // The sampled weights do not add up to exactly 1; dividing by their sum keeps a flat row
        // flat.
        out[i] = sum / weights;
    }
    return out;
}

// Distance between where the profile passes 10 % and 90 % of the way from lo to hi.
double risingWidth(const std::vector<double>& row, double lo, double hi)
{
    // Finds the first rising pair around the level and interpolates linearly: 90 and 110 at
    // indices 31 and 32 put level 100 at 31.5. The pair is strictly rising, so the divisor is
    // never zero. -1 means the level was not crossed.
    auto crossing = [&](double level) {
        for (size_t i = 1; i < row.size(); ++i)
            if (row[i - 1] < level && row[i] >= level)
                return (i - 1) + (level - row[i - 1]) / (row[i] - row[i - 1]);
        return -1.0;
    };
    // In pixels of the given row, so only rows of equal scale compare. If neither level is crossed
    // the result is 0, and if only the upper one is missing it is negative; callers must therefore
    // demand a positive width.
    return crossing(lo + 0.9 * (hi - lo)) - crossing(lo + 0.1 * (hi - lo));
}

} // namespace

// Qt Test runs each slot as a test, and a slot ending in `_data` first fills the table for its
// namesake. The controller is exercised both as an object with delegate callbacks and through the
// static enhancedImage().
class TestEnhance : public QObject {
    Q_OBJECT
private slots:
    void noEnhancementGivesTheOriginal()
    {
        QImage image = noisyGrey(64, 20, 1);
        ECImageEnhanceController controller { ECImageDescriptor(image) };
        controller.setScale(1);
        controller.setDenoise(0);
        controller.start();
        QVERIFY(waitForEnd(controller));
        QCOMPARE(controller.state(), int(ECImageEnhanceController::StateReady));
        // The pixel format of the result may differ from the input's, so it is converted first;
        // after that each pixel must match exactly.
        QCOMPARE(controller.resultImageDescriptor()->image().convertToFormat(QImage::Format_RGB32), image);
    }

    void resultSize_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("denoise");
        QTest::newRow("x2") << 2 << 0;
        QTest::newRow("x3") << 3 << 0;
        QTest::newRow("x2 denoised") << 2 << 1;
        QTest::newRow("denoise only") << 1 << 3;
    }
    void resultSize()
    {
        QFETCH(int, scale);
        QFETCH(int, denoise);
        // Unequal, odd sides expose swapped dimensions and rounding: x2 must give exactly 142 x
        // 106.
        const QImage image = noisyGrey(71, 10, 2).copy(0, 0, 71, 53);
        const QImage out = ECImageEnhanceController::enhancedImage(image, scale, denoise);
        QCOMPARE(out.size(), QSize(71 * scale, 53 * scale));
    }

    void denoisingHalvesNoise()
    {
        // 600 pixels spans two denoise tiles, so the tile seams are inside the measurement.
        const QImage image = noisyGrey(600, 12, 3);
        const QImage out = ECImageEnhanceController::enhancedImage(image, 1, 2);
        QVERIFY(!out.isNull());
        const double before = standardDeviation(image, 8);
        const double after = standardDeviation(out, 8);
        QVERIFY2(after <= before / 2, qPrintable(QStringLiteral("σ %1 → %2").arg(before).arg(after)));
    }

    // Tiles filtered side by side give exactly what one thread filtering them in turn gives,
    // on an image whose tiles at the right and bottom are partial.
    void parallelTilesMatchOneThread()
    {
        QImage image(1100, 700, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Ranges from -20 to 19. The channels below take it with different sign and
                // strength, so they do not carry the same noise.
                const int noise = int(random.bounded(40)) - 20;
                row[x] = qRgb(std::clamp(x / 5 + noise, 0, 255), std::clamp(y / 3 - noise, 0, 255),
                              std::clamp((x + y) % 256 + noise / 2, 0, 255));
            }
        }
        QThreadPool* global = QThreadPool::globalInstance();
        // The pool is shared by the whole process, so its limit is saved here. It is put back
        // before the first check, because a failing QVERIFY leaves the function at once.
        const int threads = global->maxThreadCount();
        global->setMaxThreadCount(1);
        const QImage alone = ECImageEnhanceController::enhancedImage(image, 1, 2);
        // At least four threads, even on a machine whose default is lower.
        global->setMaxThreadCount(std::max(threads, 4));
        const QImage together = ECImageEnhanceController::enhancedImage(image, 1, 2);
        const QImage again = ECImageEnhanceController::enhancedImage(image, 1, 2);
        global->setMaxThreadCount(threads);
        QVERIFY(!alone.isNull());
        // Without this, a filter that changed nothing would pass the comparisons below.
        QVERIFY(alone != image);
        QCOMPARE(together, alone);
        QCOMPARE(again, alone);
    }

    void upscaledEdgeIsSharpAndHasNoHalo()
    {
        // Both levels stay well away from 0 and 255, so an overshoot would show up in the pixels
        // instead of being clipped.
        const double lo = 40, hi = 210;
        const std::vector<double> profile = blurredStep(64, lo, hi, 1.2);
        QImage image(64, 16, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int v = int(profile[size_t(x)]);
                image.setPixel(x, y, qRgb(v, v, v));
            }
        const QImage out = ECImageEnhanceController::enhancedImage(image, 2, 0);
        QCOMPARE(out.size(), QSize(128, 32));
        std::vector<double> row(128);
        for (int x = 0; x < 128; ++x)
            row[size_t(x)] = qGray(out.pixel(x, 16));
        // Both widths are in output pixels: this row comes from the enlarged image, and the
        // reference is resampled by the same factor of 2.
        const double ours = risingWidth(row, lo, hi);
        const double plain = risingWidth(lanczos4(profile, 2), lo, hi);
        QVERIFY2(ours > 0 && ours <= plain + 1e-6,
                 qPrintable(QStringLiteral("10–90 %% width %1, plain Lanczos %2").arg(ours).arg(plain)));
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const int v = qGray(out.pixel(x, y));
                QVERIFY2(v >= lo - 4 && v <= hi + 4,
                         qPrintable(QStringLiteral("overshoot %1 at %2,%3").arg(v).arg(x).arg(y)));
            }
    }

    void transparentAreasStayTransparent()
    {
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Gives the disc partly transparent rim pixels, where colour and alpha have to be handled
        // together.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(20, 20, 40, 40));
        painter.end();
        // ARGB32 is not premultiplied, so the red read below is the colour itself, not scaled by
        // alpha.
        const QImage out = ECImageEnhanceController::enhancedImage(image, 2, 1).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(out.size(), QSize(160, 160));
        QVERIFY(out.hasAlphaChannel());
        // The disc's centre is now (80, 80) with radius 40. The last two points lie 60 and about
        // 85 pixels from it, clear of the rim.
        for (const QPoint p : { QPoint(0, 0), QPoint(159, 159), QPoint(20, 80), QPoint(140, 20) })
            QCOMPARE(qAlpha(out.pixel(p)), 0);
        QCOMPARE(qAlpha(out.pixel(80, 80)), 255);
        // Colours were filtered unpremultiplied: no dark fringe inside the disc.
        QVERIFY(qRed(out.pixel(80, 80)) > 180);
    }

    void scaleLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("maximum");
        QTest::newRow("small") << QSize(1000, 800) << 4;
        QTest::newRow("wide") << QSize(12000, 10) << 1;
        QTest::newRow("side 5000") << QSize(5000, 100) << 3;
        // Doubling gives 10,000 x 10,000, exactly 100 megapixels, which is still allowed. One more
        // column in the next row makes it 100.02 megapixels, and only x1 remains.
        QTest::newRow("100 megapixels") << QSize(5000, 5000) << 2;
        QTest::newRow("just over 100 megapixels") << QSize(5001, 5000) << 1;
    }
    void scaleLimit()
    {
        QFETCH(QSize, size);
        QFETCH(int, maximum);
        QCOMPARE(ECImageEnhanceController::maximumScaleForSize(size), maximum);
    }

    void absurdEnlargementIsRefused()
    {
        // A 12,000-pixel-wide image cannot be enlarged at all: the setter clamps and the
        // processing refuses instead of allocating gigabytes.
        QImage wide(12000, 4, QImage::Format_RGB32);
        wide.fill(Qt::gray);
        ECImageEnhanceController controller { ECImageDescriptor(wide) };
        QCOMPARE(controller.maximumScaleForImage(), 1);
        controller.setScale(4);
        QCOMPARE(controller.scale(), 1);
        QString error;
        // The static call receives the factor of 4 unclamped, so it has to refuse by itself: a
        // null image plus a message.
        QVERIFY(ECImageEnhanceController::enhancedImage(wide, 4, 0, {}, &error).isNull());
        QVERIFY(!error.isEmpty());
        // An image this small has the full range, so the limits seen here are the general ones, 1
        // and 4.
        ECImageEnhanceController small { ECImageDescriptor(noisyGrey(8, 1, 4)) };
        small.setScale(9);
        QCOMPARE(small.scale(), 4);
        small.setScale(-3);
        QCOMPARE(small.scale(), 1);
    }

    void emptyImageFails()
    {
        ECImageEnhanceController controller { ECImageDescriptor(QImage()) };
        Recorder recorder;
        controller.setDelegate(&recorder);
        controller.start();
        QVERIFY(waitForEnd(controller));
        QCOMPARE(controller.state(), int(ECImageEnhanceController::StateFailed));
        QVERIFY(!controller.failureReason().isEmpty());
        QVERIFY(!controller.resultImageDescriptor());
    }

    void newerSettingWins()
    {
        const QImage image = noisyGrey(700, 15, 5);
        ECImageEnhanceController controller { ECImageDescriptor(image) };
        Recorder recorder;
        controller.setDelegate(&recorder);
        controller.setScale(1);
        controller.setDenoise(3);
        controller.start();
        // A progress report proves that the first run is under way before the setting changes.
        QVERIFY(QTest::qWaitFor([&] { return recorder.progressReports > 0; }, 30000));
        // No second start(): changing the setting alone must replace the running work.
        controller.setDenoise(1);
        QVERIFY(waitForEnd(controller));
        QTest::qWait(50); // anything the first run might still have queued
        // Only the run with the newer setting may reach Ready.
        QCOMPARE(recorder.results, 1);
        const int processing = int(recorder.states.lastIndexOf(ECImageEnhanceController::StateProcessing));
        QVERIFY(processing >= 0 && processing < recorder.states.lastIndexOf(ECImageEnhanceController::StateReady));
        QCOMPARE(controller.resultImageDescriptor()->image(), ECImageEnhanceController::enhancedImage(image, 1, 1));
    }

    void stopEndsEverything()
    {
        ECImageEnhanceController controller { ECImageDescriptor(noisyGrey(600, 15, 6)) };
        Recorder recorder;
        controller.setDelegate(&recorder);
        controller.setDenoise(3);
        controller.start();
        controller.stop();
        // Counted after stop() has returned; whatever start() reported before that is allowed. A
        // second stop() and a spell of the event loop must add nothing.
        const qsizetype reports = recorder.states.size() + recorder.progressReports;
        controller.stop();
        QTest::qWait(100);
        QCOMPARE(recorder.states.size() + recorder.progressReports, reports);
        QVERIFY(!controller.resultImageDescriptor());
    }
};

// Provides main() with the application object that event loops and queued callbacks need. The moc
// include has to follow because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestEnhance)
#include "tst_enhance.moc"
