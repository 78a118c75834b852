// SPDX-License-Identifier: GPL-3.0-or-later
// The anti-aliasing preference supersamples the canvas's pictures.
#include "helper_CanvasFixture.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECDrawingContextProvider.h"
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// A triangle's long diagonal edge across the artboard, drawn over the fixture's shapes.
void addDiagonal(CanvasFixture& f)
{
    ECBaseObject* triangle = makeFilledShape("ECTriangleObject", QRectF(10, 10, 280, 180), QColor(20, 20, 20));
    f.artboard()->addObject(triangle);
}

// Mean difference per channel between two pictures of one size.
double meanError(const QImage& a, const QImage& b)
{
    // One common format makes the channel values comparable, and premultiplied colour keeps the
    // hidden colour of transparent pixels from counting.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    // The loops follow the first picture's size, so the second must be as large; the callers make
    // sure of this before they compare.
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                + std::abs(qAlpha(p) - qAlpha(q));
        }
    // Four channels per pixel are averaged: in a 2 × 1 picture with a single channel off by 8, the
    // result is 8 / (4 × 2 × 1) = 1.
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

class TestCanvasAntialiasing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The settings live in a temporary folder, so the test neither reads nor changes the
        // preferences of the person running it.
        m_defaults = std::make_unique<UserDefaults>(m_home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(m_defaults.get());
        ECDrawingContextProvider::setMetalDevice(ECRenderingDevice(QSize(1920, 1080)));
    }
    void cleanupTestCase()
    {
        // Both globals are reset before the test object's members are destroyed, so no pointer to
        // m_defaults stays behind.
        ECDrawingContextProvider::setMetalDevice(std::nullopt);
        UserDefaults::setStandard(nullptr);
    }

    // Four samples come closer to a finely sampled reference than one; a device without
    // them keeps one, and pixel-aligned drawing never supersamples.
    void supersamplingSmoothsEdges()
    {
        // The mode is set before the canvas exists, so its first picture is already made with one
        // sample per pixel.
        m_defaults->setValue(ECPreferenceController::AntiAliasingModeStandardDensityKey, 0);
        CanvasFixture f;
        addDiagonal(f);
        f.waitForRendering();
        ECObjectsContainerLayer* layer = f.canvas->objectsContainerLayerForObjectsContainer(f.artboard());
        QCOMPARE(layer->cachedState().samplesPerPixel, 1);
        const QImage plain = layer->cachedImage();
        const QRectF area = layer->cachedArea();
        const double ppp = layer->cachedState().pixelsPerPoint;

        // The reference covers the same area at four times the pixels per point. Scaling it down
        // smoothly blends about 4 × 4 = 16 fine pixels into one, which gives an edge much closer
        // to the true coverage.
        ECCompositor compositor(f.artboard(), nullptr, 2);
        const QImage fine
            = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, area, true, QColor(), ppp * 4)
                  .createCGImageRef();
        compositor.teardown();
        const QImage reference = fine.scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        m_defaults->setValue(ECPreferenceController::AntiAliasingModeStandardDensityKey, 2);
        // The preference changes under a live canvas, so the layer has to notice it by itself; the
        // wait gives the event loop time for that.
        QTRY_COMPARE(layer->cachedState().samplesPerPixel, 4);
        f.waitForRendering();
        const QImage smooth = layer->cachedImage();
        // Supersampling must not change the size or area of the finished picture. The error
        // measure below also depends on equal sizes.
        QCOMPARE(smooth.size(), plain.size());
        QCOMPARE(layer->cachedArea(), area);
        const double plainError = meanError(plain, reference);
        const double smoothError = meanError(smooth, reference);
        QVERIFY2(smoothError < plainError, qPrintable(QStringLiteral("%1 vs %2").arg(smoothError).arg(plainError)));

        // A 5K screen: four samples are beyond the budget, the canvas stays at one.
        ECDrawingContextProvider::setMetalDevice(ECRenderingDevice(QSize(5120, 2880)));
        m_defaults->setValue(ECPreferenceController::AntiAliasingModeStandardDensityKey, 1);
        // Two samples still fit at this screen size. Passing through 2 also makes the next change
        // visible, because the state then has to drop from 2 to 1.
        QTRY_COMPARE(layer->cachedState().samplesPerPixel, 2);
        m_defaults->setValue(ECPreferenceController::AntiAliasingModeStandardDensityKey, 2);
        QTRY_COMPARE(layer->cachedState().samplesPerPixel, 1);
        f.waitForRendering();
        QCOMPARE(layer->cachedImage().size(), plain.size());
        // Device and mode return to their starting values, since both are shared by the whole
        // process and outlive the fixture.
        ECDrawingContextProvider::setMetalDevice(ECRenderingDevice(QSize(1920, 1080)));
        m_defaults->setValue(ECPreferenceController::AntiAliasingModeStandardDensityKey, 0);
    }

private:
    // Declared before m_defaults and therefore destroyed after it, so the folder still exists
    // while the settings object goes away.
    QTemporaryDir m_home;
    std::unique_ptr<UserDefaults> m_defaults;
};

QTEST_MAIN(TestCanvasAntialiasing)
#include "tst_canvasantialiasing.moc"
