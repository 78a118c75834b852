// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECBevelFilter.h"
#include "core/filters/effects/ECBlurFilter.h"
#include "core/filters/effects/ECBoxBlur.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/filters/effects/ECEffectRaster.h"
#include "core/filters/effects/ECInnerGlowFilter.h"
#include "core/filters/effects/ECInnerShadowFilter.h"
#include "core/filters/effects/ECLongShadowFilter.h"
#include "core/filters/effects/ECOuterGlowFilter.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/filters/effects/ECPathStrokesBrushPoint.h"
#include "core/filters/effects/ECPathStrokesBrushSegment.h"
#include "core/filters/effects/ECShadedMaterial.h"
#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <future>
#include <memory>

namespace {

// Runs the document's own teardown before deleting it. A failed QVERIFY or QCOMPARE returns from
// the test at once, so this cleanup hangs on a smart pointer and not on code at the end of each
// test.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// The classes that renderCopyAndArchive runs through, one row each. The names serve both to create
// the filter and to compare with the meta-object's class name after loading, so they must match
// the C++ class names exactly.
const QStringList effectClasses {
    QStringLiteral("ECDropShadowFilter"),
    QStringLiteral("ECInnerShadowFilter"),
    QStringLiteral("ECOuterGlowFilter"),
    QStringLiteral("ECInnerGlowFilter"),
    QStringLiteral("ECLongShadowFilter"),
    QStringLiteral("ECBevelFilter"),
    QStringLiteral("ECShadedMaterialFilter"),
    QStringLiteral("ECShadedBorderFilter"),
    QStringLiteral("ECPathBrushFilter"),
    QStringLiteral("ECRoughenFilter"),
    QStringLiteral("ECWaveFilter"),
    QStringLiteral("ECTwistFilter"),
    QStringLiteral("ECInflateFilter"),
    QStringLiteral("ECBlurFilter"),
    QStringLiteral("ECHueSaturationBrightnessFilter"),
    QStringLiteral("ECColorOverlayFilter"),
};

// A 100 × 100 rectangle spanning (50,50)–(150,150), coloured so colour effects show.
ECRectObject* makeRect()
{
    // The position is the centre and the scale the full size, so each side lies 50 from the
    // centre: 100 - 50 = 50 and 100 + 50 = 150. The pixel probes below are chosen from these
    // edges, so changing either number moves what they hit. The rectangle comes back without an
    // owner; tests put it in a unique_ptr or add it to a container.
    auto* rect = new ECRectObject();
    rect->setScale(QSizeF(100, 100));
    rect->setPosition(QPointF(100, 100));
    return rect;
}

// Draws one object with no view transform, so a pixel coordinate is also a document coordinate.
// The transparent default leaves alpha for the tests to read; tests that judge colour outside the
// shape pass white or black.
QImage render(const ECBaseObject* object, const QColor& background = Qt::transparent,
              const QSize& size = QSize(200, 200))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ECObjectRenderer::drawObject(&painter, object, ECObjectRenderer::Options());
    return image;
}

// Sum of the three channels, from 0 to 765, with alpha ignored. Margins such as 60 or 100 in the
// tests are on this scale.
int brightness(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); }

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row and picks the values up with QFETCH by
// column name and type. The tests build their own objects and share only the constant class list,
// so their order does not matter.
class TestEffects : public QObject {
    Q_OBJECT

private slots:
    void classAnswers_data()
    {
        // The category and filter type are plain integers compared as they stand, so renumbering
        // them in the filter classes fails here. The last column is true for the filters that keep
        // their result as vector shapes, such as the long shadow and the twist.
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("filterType");
        QTest::addColumn<bool>("vector");
        QTest::newRow("drop shadow") << "ECDropShadowFilter" << 3 << 0 << false;
        QTest::newRow("inner shadow") << "ECInnerShadowFilter" << 3 << 0 << false;
        QTest::newRow("outer glow") << "ECOuterGlowFilter" << 3 << 0 << false;
        QTest::newRow("inner glow") << "ECInnerGlowFilter" << 3 << 0 << false;
        QTest::newRow("long shadow") << "ECLongShadowFilter" << 3 << 0 << true;
        QTest::newRow("bevel") << "ECBevelFilter" << 3 << 0 << false;
        QTest::newRow("material") << "ECShadedMaterialFilter" << 3 << 2 << false;
        QTest::newRow("shaded border") << "ECShadedBorderFilter" << 2 << 0 << false;
        QTest::newRow("brush") << "ECPathBrushFilter" << 2 << 0 << true;
        QTest::newRow("roughen") << "ECRoughenFilter" << 4 << 0 << true;
        QTest::newRow("twist") << "ECTwistFilter" << 4 << 0 << true;
        QTest::newRow("blur") << "ECBlurFilter" << 5 << 0 << false;
        QTest::newRow("overlay") << "ECColorOverlayFilter" << 5 << 0 << false;
    }
    void classAnswers()
    {
        // Category, type and display name are asked by class name, before an instance exists,
        // while the vector answer needs a created filter.
        QFETCH(QString, className);
        QFETCH(int, category);
        QFETCH(int, filterType);
        QFETCH(bool, vector);
        QVERIFY(ECBaseFilter::allFilterClasses().contains(className));
        QCOMPARE(ECBaseFilter::principalCategoryForFilterClass(className), category);
        QCOMPARE(ECBaseFilter::filterTypeForFilterClass(className), filterType);
        // A display name equal to the class name would mean that the lookup had only handed its
        // argument back.
        QVERIFY(ECBaseFilter::displayNameForFilterClass(className) != className);
        std::unique_ptr<ECBaseFilter> filter(ECBaseFilter::createFilterOfClass(className));
        QCOMPARE(filter->rendersAsVector(), vector);
        QVERIFY(filter->propertyEditDictionaries().size() >= 2);
    }

    void validityHasReasons()
    {
        // The same blur class is refused for a rectangle and accepted for an image, so the answer
        // depends on the object as well as on the filter. A refusal must also fill in the reason;
        // the twist and the drop shadow show that a rectangle is not refused in general.
        std::unique_ptr<ECRectObject> rect(makeRect());
        ECImageObject image;
        QString reason;
        QVERIFY(!ECBaseFilter::isValidForObject(QStringLiteral("ECBlurFilter"), rect.get(), &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY2(ECBaseFilter::isValidForObject(QStringLiteral("ECBlurFilter"), &image, &reason), qPrintable(reason));
        QVERIFY(ECBaseFilter::isValidForObject(QStringLiteral("ECTwistFilter"), rect.get(), &reason));
        QVERIFY(ECBaseFilter::isValidForObject(QStringLiteral("ECDropShadowFilter"), rect.get(), &reason));
    }

    void suggestionsAreConfigured()
    {
        // The container has no objects, and suggestions are expected even so. The 3 is an upper
        // limit, so one to three filters may come back.
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        const QList<ECBaseFilter*> shadows = ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(
            QStringLiteral("ECDropShadowFilter"), container, 3);
        QVERIFY(!shadows.isEmpty());
        QVERIFY(shadows.size() <= 3);
        // The returned filters belong to the caller, so the test deletes them.
        qDeleteAll(shadows);
    }

    // No effect renders like the plain object; copies and archived documents render alike.
    void renderCopyAndArchive_data()
    {
        QTest::addColumn<QString>("className");
        for (const QString& name : effectClasses)
            QTest::newRow(qPrintable(name)) << name;
    }
    void renderCopyAndArchive()
    {
        // One filter goes through four stages: drawn, copied with its object, archived and loaded,
        // then switched off. The two reference images, without and with the filter, are taken
        // first so that later stages can be compared pixel for pixel.
        QFETCH(QString, className);
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECRectObject* rect = makeRect();
        container->addObject(rect);
        const QImage plain = render(rect);
        ECBaseFilter* filter = ECBaseFilter::createFilterOfClass(className);
        QVERIFY(filter);
        rect->addFilter(filter);
        const QImage filtered = render(rect);
        // The filter still has the settings it was created with, so the defaults of each class
        // must already make a visible change.
        QVERIFY(filtered != plain);

        std::unique_ptr<ECBaseObject> copy(qobject_cast<ECBaseObject*>(rect->copy()));
        QVERIFY(copy);
        QCOMPARE(render(copy.get()), filtered);

        // The archive is written while the filter is still enabled. Switching it off before this
        // line would store a disabled filter, and the loaded object could not match the filtered
        // image.
        const QByteArray data = ECDocument::archiveDocument(document.get());
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        // value(0) gives a null pointer when the list is empty, so an object lost in the archive
        // shows up as a failed check on the next line and not as an out-of-range access.
        ECBaseObject* object = loaded->primaryObjectsContainer()->objects().value(0);
        QVERIFY(object);
        QCOMPARE(object->filters().size(), 1);
        QCOMPARE(QString::fromLatin1(object->filters().first()->metaObject()->className()), className);
        QCOMPARE(render(object), filtered);

        // A disabled filter stays on the object but must leave no trace in the drawing, so the
        // image has to equal the one taken before the filter was added.
        filter->setEnabled(false);
        QCOMPARE(render(rect), plain);
    }

    void shadowsFallAtTheirOffset()
    {
        std::unique_ptr<ECRectObject> rect(makeRect());
        // Without a filter this pixel, 15 to the right of the edge at 150, is plain white. That
        // makes the darkness found there later the shadow's work alone.
        QCOMPARE(qRed(render(rect.get(), Qt::white).pixel(165, 100)), 255);
        auto* shadow = new ECDropShadowFilter();
        // Angle 0 points right, so a distance of 20 moves the shadow from 50–150 to 70–170 in x.
        // The probe at 165 then lies 5 inside the shadow's edge, a little more than the radius of
        // 4.
        shadow->setAngle(0);
        shadow->setDistance(20);
        shadow->setRadius(4);
        shadow->setOpacity(1);
        rect->addFilter(shadow);
        const QImage image = render(rect.get(), Qt::white);
        QVERIFY2(qRed(image.pixel(165, 100)) < 100, qPrintable(QString::number(qRed(image.pixel(165, 100)))));
        QCOMPARE(qRed(image.pixel(35, 100)), 255); // not on the side away from the offset
        // 20 above the top edge at 50. The offset is purely horizontal, so nothing may reach this
        // far up.
        QCOMPARE(qRed(image.pixel(165, 30)), 255);

        // Long shadow: swept down-right.
        std::unique_ptr<ECRectObject> other(makeRect());
        auto* longShadow = new ECLongShadowFilter();
        // Angles turn clockwise on screen, since y grows downward, so 45 points down and to the
        // right. With the length measured along the sweep, 40 moves a corner by about 28.3 in x
        // and in y: (150,150) reaches about (178,178), and the probe at (175,175) is still
        // covered.
        longShadow->setAngle(45);
        longShadow->setLength(40);
        longShadow->setColor(Qt::black);
        other->addFilter(longShadow);
        const QImage swept = render(other.get(), Qt::white);
        QVERIFY(qRed(swept.pixel(175, 175)) < 30);
        QCOMPARE(qRed(swept.pixel(30, 30)), 255);
        // The upper edge of the sweep starts at the corner (150,50) and falls at 45 degrees, so at
        // y = 60 it has only reached x = 160. The probe at 185 is well outside it.
        QCOMPARE(qRed(swept.pixel(185, 60)), 255); // outside the sweep's diagonal edge

        // Inner shadow: the edge facing away from the offset darkens inside.
        std::unique_ptr<ECRectObject> inner(makeRect());
        // Taken before the filter is added, as the reference for both the darkened edge and the
        // untouched middle.
        const QRgb centreBefore = render(inner.get()).pixel(100, 100);
        auto* innerShadow = new ECInnerShadowFilter();
        // An offset of 10 to the right moves the unshaded area to 60–160, which leaves a dark
        // strip from 50 to 60 along the left edge. The probe at 53 is inside that strip, and the
        // centre is 40 away from it, so its pixel must stay exactly as it was.
        innerShadow->setAngle(0);
        innerShadow->setDistance(10);
        innerShadow->setRadius(2);
        innerShadow->setOpacity(1);
        inner->addFilter(innerShadow);
        const QImage shaded = render(inner.get());
        QVERIFY(brightness(shaded.pixel(53, 100)) < brightness(centreBefore) - 100);
        QCOMPARE(shaded.pixel(100, 100), centreBefore);
        QCOMPARE(qAlpha(shaded.pixel(40, 100)), 0); // nothing outside
    }

    void glowsBrightenTheirSideOfTheEdge()
    {
        std::unique_ptr<ECRectObject> rect(makeRect());
        // A light glow would hardly show on white, so this test draws on black, where any added
        // light raises the sum of the channels.
        const QImage plain = render(rect.get(), Qt::black);
        auto* glow = new ECOuterGlowFilter();
        glow->setRadius(10);
        rect->addFilter(glow);
        const QImage glowing = render(rect.get(), Qt::black);
        // Pixel 153 is 3 outside the edge at 150, well within the radius of 10. The centre must
        // keep its exact colour, because an outer glow may not lighten the shape itself.
        QVERIFY2(brightness(glowing.pixel(153, 100)) > brightness(plain.pixel(153, 100)) + 100,
                 qPrintable(QString::number(brightness(glowing.pixel(153, 100)))));
        QCOMPARE(glowing.pixel(100, 100), plain.pixel(100, 100));

        std::unique_ptr<ECRectObject> inner(makeRect());
        auto* innerGlow = new ECInnerGlowFilter();
        innerGlow->setRadius(8);
        inner->addFilter(innerGlow);
        const QImage lit = render(inner.get(), Qt::black);
        // Pixel 52 is 2 inside the left edge. It is compared with the centre of the same image, so
        // the shape's own colour drops out of the comparison.
        QVERIFY(brightness(lit.pixel(52, 100)) > brightness(lit.pixel(100, 100)) + 100);
        // Pixel 40 is 10 outside the shape and must still be pure black: the inner glow may not
        // leak over the edge.
        QCOMPARE(lit.pixel(40, 100), qRgb(0, 0, 0));
    }

    void bevelLightsTheFacesTowardTheLight()
    {
        std::unique_ptr<ECRectObject> rect(makeRect());
        auto* bevel = new ECBevelFilter();
        // With angles turning clockwise from the right, 270 points straight up. The probes at y =
        // 53 and y = 147 are 3 inside the top and bottom edges, within the depth of 8, and the
        // flat centre is the reference: the top face must be lighter by 60 and the bottom face
        // darker by 60.
        bevel->setLightAngle(270); // from above
        bevel->setDepth(8);
        rect->addFilter(bevel);
        const QImage image = render(rect.get());
        QVERIFY(brightness(image.pixel(100, 53)) > brightness(image.pixel(100, 100)) + 60);
        QVERIFY(brightness(image.pixel(100, 147)) < brightness(image.pixel(100, 100)) - 60);
    }

    void blurSpreadsByHalfTheRadius_data()
    {
        // Each radius places its own probe: 4 tests pixel 152, 16 tests 158 and 40 tests 170.
        QTest::addColumn<double>("radius");
        QTest::newRow("4") << 4.0;
        QTest::newRow("16") << 16.0;
        QTest::newRow("40") << 40.0;
    }
    void blurSpreadsByHalfTheRadius()
    {
        QFETCH(double, radius);
        std::unique_ptr<ECRectObject> rect(makeRect());
        auto* blur = new ECBlurFilter();
        blur->setRadius(radius);
        rect->addFilter(blur);
        const QImage image = render(rect.get());
        // Half the radius is one standard deviation of the matching Gaussian. That far outside a
        // long straight edge about 16% of full alpha is left, or 40 of 255, so the limit of 10
        // leaves room for the approximation.
        const int probe = 150 + int(std::ceil(radius / 2.0));
        QVERIFY2(qAlpha(image.pixel(probe, 100)) > 10, qPrintable(QString::number(qAlpha(image.pixel(probe, 100)))));
        QVERIFY(qAlpha(image.pixel(50 - int(std::ceil(radius / 2.0)), 100)) > 10);

        // On its own: a square keeps its weight, spreads symmetrically.
        QImage dot(121, 121, QImage::Format_Alpha8);
        // A new QImage has uninitialised pixels, and stray values would be counted in the sum
        // below.
        dot.fill(0);
        // 50 to 70 inclusive gives a 21 × 21 square centred on 60, the middle pixel of the
        // 121-pixel image. The free margin is 50 on each side, so the blur has the same room in
        // all four directions.
        for (int y = 50; y <= 70; ++y)
            for (int x = 50; x <= 70; ++x)
                dot.scanLine(y)[x] = 255;
        ECBoxBlur::blurImage(dot, radius);
        qint64 total = 0;
        for (int y = 0; y < dot.height(); ++y)
            for (int x = 0; x < dot.width(); ++x)
                total += dot.constScanLine(y)[x];
        // The square weighs 441 × 255 = 112455. A blur only moves weight around, but rounding to
        // bytes and what runs off the image cost a little, so 5% is allowed, which is 5622.
        QVERIFY(std::abs(total - 441 * 255) < 441 * 255 / 20);
        const int d = int(std::ceil(radius / 2.0));
        // Pixels at equal distance from the centre must match exactly, across and down. A box
        // placed half a pixel off to one side would make the pairs differ.
        QCOMPARE(dot.constScanLine(60)[60 - d], dot.constScanLine(60)[60 + d]);
        QCOMPARE(dot.constScanLine(60 - d)[60], dot.constScanLine(60 + d)[60]);
        // Still above zero at half the radius beyond the square's own edge: for a radius of 40
        // this is pixel 90, 20 past the edge at 70.
        QVERIFY(dot.constScanLine(60)[70 + d] > 0);
    }

    // Small radii blur at full resolution, large ones on a reduced copy; both must stay
    // close to a true Gaussian of sigma = radius / 2, in either pixel format, and large
    // images (split over threads) must match the same blur done on a worker thread.
    void blurFollowsAGaussian_data()
    {
        // Half of each radius is sigma, so the rows cover 6, 30, 50 and 150. The radius of 100
        // runs in both pixel formats, so a difference between the two code paths shows at the same
        // strength.
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("argb");
        QTest::newRow("12 alpha") << 12.0 << false;
        QTest::newRow("60 alpha") << 60.0 << false;
        QTest::newRow("100 alpha") << 100.0 << false;
        QTest::newRow("100 argb") << 100.0 << true;
        QTest::newRow("300 argb") << 300.0 << true;
    }
    void blurFollowsAGaussian()
    {
        // Builds an exact blur in doubles as the reference, runs the real one on the test's own
        // thread and on a second thread, and then compares a grid of pixels with the reference.
        // The reference is split into a pass along the rows, computed up front, and a pass down
        // the columns, computed only for the pixels that are sampled.
        QFETCH(double, radius);
        QFETCH(bool, argb);
        const int w = 1000;
        const int h = 700;
        const QRect square(430, 280, 101, 81);
        std::vector<double> source(size_t(w) * h, 0.0);
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                source[size_t(y) * w + x] = 255.0;
        // Reference: separable Gaussian, outside the image transparent.
        const double sigma = radius / 2.0;
        // The kernel is cut at four sigma, where less than a hundredth of a percent of the weight
        // is left. For a radius of 300 that is 600 to each side, or 1201 weights.
        const int reach = int(std::ceil(sigma * 4));
        std::vector<double> kernel(size_t(2 * reach + 1));
        double kernelSum = 0;
        // Each weight is stored and added to the sum in one expression. The loop after it divides
        // by that sum so that the weights add up to one; otherwise a fully covered area would not
        // come out as 255.
        for (int i = -reach; i <= reach; ++i)
            kernelSum += kernel[size_t(i + reach)] = std::exp(-0.5 * i * i / (sigma * sigma));
        for (double& k : kernel)
            k /= kernelSum;
        // The row pass visits only the rows that cross the square. The other rows hold nothing but
        // zeros, and the vector already starts out with those.
        std::vector<double> across(source.size(), 0.0);
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                // The limits keep x + i between 0 and w - 1. At x = 0 the loop starts at i = 0,
                // and at the last column it ends there. Skipped weights are not made up for, which
                // is the same as treating the outside as transparent.
                for (int i = std::max(-reach, -x); i <= std::min(reach, w - 1 - x); ++i)
                    sum += kernel[size_t(i + reach)] * source[size_t(y) * w + x + i];
                across[size_t(y) * w + x] = sum;
            }
        // Column pass for a single pixel, reading the finished row pass. It captures by reference,
        // so it may only be called while the kernel and the row results are in scope.
        auto reference = [&](int x, int y) {
            double sum = 0;
            for (int i = std::max(-reach, -y); i <= std::min(reach, h - 1 - y); ++i)
                sum += kernel[size_t(i + reach)] * across[size_t(y + i) * w + x];
            return sum;
        };

        // In the colour format the square is painted opaque black, so colour stays at zero and
        // alpha carries the same values as in the alpha-only image. One reference then serves both
        // formats.
        QImage image(w, h, argb ? QImage::Format_ARGB32_Premultiplied : QImage::Format_Alpha8);
        image.fill(Qt::transparent);
        if (argb)
            QPainter(&image).fillRect(square, Qt::black);
        else
            for (int y = square.top(); y <= square.bottom(); ++y)
                std::fill_n(image.scanLine(y) + square.left(), square.width(), uchar(255));
        // blurImage works in place, so the second input has to be copied before the first call.
        // copy() gives the image its own pixel buffer.
        QImage onWorker = image.copy();
        ECBoxBlur::blurImage(image, radius);
        // The async launch policy forces a separate thread, and wait() makes sure it has finished
        // before the images are compared. They must be identical, not just close, so the result
        // may not depend on how the work was divided.
        std::async(std::launch::async, [&] { ECBoxBlur::blurImage(onWorker, radius); }).wait();
        QCOMPARE(onWorker, image);

        double worst = 0;
        // Checking each seventh column and row gives 143 × 100 samples. The reference needs up to
        // 1201 multiplications per sample, so taking all 700000 pixels would be slow.
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7) {
                const int value = argb ? qAlpha(image.pixel(x, y)) : image.constScanLine(y)[x];
                worst = std::max(worst, std::abs(value - reference(x, y)));
            }
        // Three boxes are not quite a Gaussian: about three levels of 255 apart.
        QVERIFY2(worst <= 5.0, qPrintable(QString::number(worst)));
    }

    void largeEffectsStayBounded()
    {
        // The rectangle covers 6 billion square units, far more than a raster may hold. The area
        // has to cut its pixel count and not its extent, so the last check asks that the local
        // rectangle still contains the whole input.
        const ECEffectRaster::Area area = ECEffectRaster::areaFor(QRectF(0, 0, 100000, 60000), 2.0);
        QVERIFY(area.isValid());
        // The product is formed in 64 bits because two large int sides could overflow. The factor
        // 101 / 100 allows one percent over the limit, for sides rounded to whole pixels.
        QVERIFY(qint64(area.size.width()) * area.size.height() <= ECEffectRaster::maximumPixels * 101 / 100);
        QVERIFY(area.local.contains(QRectF(0, 0, 100000, 60000)));

        // A huge shadow still draws (at a lower density), never nothing.
        auto rect = std::make_unique<ECRectObject>();
        // Centred on the origin, the shape runs from -10000 to 10000. The painter scales by 0.004
        // and shifts by 50, so it lands on pixels 10 to 90 and leaves a border of 10 for the
        // shadow.
        rect->setScale(QSizeF(20000, 20000));
        rect->setPosition(QPointF(0, 0));
        auto* shadow = new ECDropShadowFilter();
        shadow->setRadius(1000);
        shadow->setDistance(0);
        shadow->setOpacity(1);
        rect->addFilter(shadow);
        // A second raster effect on the same huge shape, so two effects in a row have to cope with
        // the size.
        rect->addFilter(new ECBevelFilter());
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The shift comes before the scale, so it counts in image pixels. In the opposite order
        // the 50 would be scaled too and move the drawing by only 0.2 pixel.
        painter.translate(50, 50);
        painter.scale(0.004, 0.004); // the whole shadow on 100 pixels
        ECObjectRenderer::drawObject(&painter, rect.get(), ECObjectRenderer::Options());
        painter.end();
        // Pixel 93 is 43 below the middle, or 43 / 0.004 = 10750 units. That is 750 past the
        // shape's edge and inside the shadow's radius of 1000.
        QVERIFY(qRed(image.pixel(50, 93)) < 250); // shadow beyond the shape's bottom edge
    }

    void distortersChangeTheOutlineWithinTheirAmount_data()
    {
        // The last column says how far the outline's bounds may grow on each side. Roughen, wave
        // and inflate may grow by their full amount and deflating not at all. For the twist, a
        // corner lies 50 × √2 ≈ 70.7 from the centre; turned onto an axis it reaches about 20.7
        // past a side that is 50 away.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("allowed");
        QTest::newRow("roughen") << "ECRoughenFilter"
                                 << "amount" << 8.0 << 8.0;
        QTest::newRow("wave") << "ECWaveFilter"
                              << "amplitude" << 6.0 << 6.0;
        QTest::newRow("inflate") << "ECInflateFilter"
                                 << "amount" << 12.0 << 12.0;
        QTest::newRow("deflate") << "ECInflateFilter"
                                 << "amount" << -12.0 << 0.0;
        // Twisting turns points about the centre: they stay on their circle.
        QTest::newRow("twist") << "ECTwistFilter"
                               << "angle" << 60.0 << 50.0 * M_SQRT2 - 50.0;
    }
    void distortersChangeTheOutlineWithinTheirAmount()
    {
        QFETCH(QString, className);
        QFETCH(QString, key);
        QFETCH(double, value);
        QFETCH(double, allowed);
        std::unique_ptr<ECRectObject> rect(makeRect());
        const QPainterPath original = rect->outlinePath();
        ECBaseFilter* filter = ECBaseFilter::createFilterOfClass(className);
        // setProperty returns true only for a property the class declares. A misspelt key would
        // merely create a dynamic property and leave the filter at its defaults, so the result is
        // checked.
        QVERIFY(filter->setProperty(key.toLatin1(), value));
        rect->addFilter(filter);
        const QPainterPath distorted = ECObjectRenderer::filteredOutline(rect.get(), ECObjectRenderer::Options());
        QVERIFY(!distorted.isEmpty());
        // The outline really moved: some of its points leave the original outline.
        int moved = 0;
        for (const QPolygonF& polygon : distorted.toSubpathPolygons()) {
            for (const QPointF& p : polygon) {
                const QRectF r = original.boundingRect();
                // Smallest distance to the four lines on which the sides of the rectangle lie. A
                // point at (100,53) is 3 from the top line and counts as moved.
                const double d = std::min({ std::abs(p.x() - r.left()), std::abs(p.x() - r.right()),
                                            std::abs(p.y() - r.top()), std::abs(p.y() - r.bottom()) });
                // The second test catches points that slid along the extension of a side: (170,50)
                // is at distance 0 from the top line yet lies outside the rectangle. Half a unit
                // is tolerated both ways.
                if (d > 0.5 || !r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(p))
                    ++moved;
            }
        }
        // A rectangle has four corners, so more than four moved points shows that the sides
        // changed as well.
        QVERIFY(moved > 4);
        // The tiny extra margin absorbs floating-point rounding, which matters most for the
        // deflated row, where no growth is allowed.
        const QRectF limit
            = original.boundingRect().adjusted(-allowed - 1e-6, -allowed - 1e-6, allowed + 1e-6, allowed + 1e-6);
        QVERIFY2(limit.contains(distorted.boundingRect()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(distorted.boundingRect().x())
                                .arg(distorted.boundingRect().y())
                                .arg(distorted.boundingRect().width())
                                .arg(distorted.boundingRect().height())));
    }

    void brushDrawsItsPatternAlongAnyLength_data()
    {
        // At a width of 10, the lengths 4, 37, 400 and 5000 are meant to give 1, 4, 40 and 500
        // repeats of the pattern.
        QTest::addColumn<double>("length");
        QTest::newRow("shorter than a unit") << 4.0;
        QTest::newRow("odd") << 37.0;
        QTest::newRow("long") << 400.0;
        QTest::newRow("very long") << 5000.0;
    }
    void brushDrawsItsPatternAlongAnyLength()
    {
        QFETCH(double, length);
        ECPathStrokesBrush brush;
        brush.addNewSegment(); // a second stroke along the middle
        // Counts the separate outlines in one unit of the pattern, so the expected total below
        // follows the brush and needs no fixed number.
        const int unitPolygons = int(brush.brushPattern().toFillPolygons().size());
        QVERIFY(unitPolygons >= 1);
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(length, 0);
        const double width = 10.0;
        const QPainterPath shape = brush.pathAlongPath(line, width);
        // The pattern repeats a whole number of times, each about as long as the brush is wide: 37
        // / 10 rounds to 4 slightly shortened units. The minimum of 1 is for very short lines,
        // since 4 / 10 would round to none.
        const int units = std::max(1, int(std::round(length / width)));
        QCOMPARE(int(shape.toSubpathPolygons().size()), units * unitPolygons);
        const QRectF bounds = shape.boundingRect();
        // The units must stretch or shrink to fill the line, so both ends may be off by at most 1.
        // Across the line the pattern stays within half the width, again give or take 1.
        QVERIFY(bounds.left() < 1.0 && bounds.right() > length - 1.0);
        QVERIFY(bounds.top() >= -width / 2 - 1 && bounds.bottom() <= width / 2 + 1);

        // On a bent path the pattern follows the bend.
        QPainterPath corner;
        corner.moveTo(0, 0);
        corner.lineTo(length, 0);
        corner.lineTo(length, length);
        const QRectF bent = brush.pathAlongPath(corner, width).boundingRect();
        // The path turns downward at the end of the first leg. A pattern laid along the first
        // direction only would stay near y = 0 and never reach this depth.
        QVERIFY(bent.bottom() > length - 1.0);
    }

    void brushEditingArchiveAndThumbnail()
    {
        ECPathStrokesBrush brush;
        int posted = 0;
        // Only notifications posted for this one brush are counted. Adding a segment, adding a
        // point and moving that point are three edits, hence the limit of at least 3 further down.
        NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
            ECPathBrushChangedNotificationName, &brush, [&](const Notification&) { ++posted; });
        ECPathStrokesBrushSegment* segment = brush.addNewSegment();
        QCOMPARE(brush.segments().size(), 2);
        ECPathStrokesBrushPoint* middle = segment->addNewPoint();
        // A new stroke already has its two end points, and the added point goes halfway between
        // them on the centre line.
        QCOMPARE(middle->position(), QPointF(0.5, 0.0));
        middle->setPosition(QPointF(0.5, 3.0)); // clamped into the unit
        QCOMPARE(middle->position(), QPointF(0.5, 0.5));
        // Sorted by x, the new point must come between the two ends, although it was added last.
        QCOMPARE(segment->sortedPointsByXPosition().at(1), middle);
        QVERIFY(posted >= 3);
        QVERIFY(segment->removePoint(middle));
        // The removal before this one took the stroke from three points to two. A stroke needs
        // both of its ends, so the next removal is refused and returns false.
        QVERIFY(!segment->removePoint(segment->points().first())); // two points stay
        QVERIFY(brush.brushPatternBounds().height() > 0.5);

        const QImage thumbnail = brush.createThumbnailWithMaximumSize(QSize(120, 40));
        QCOMPARE(thumbnail.size(), QSize(120, 40));
        int inked = 0;
        // Counts the pixels that are more than half opaque; each comparison adds 0 or 1. More than
        // 100 of the 4800 pixels proves that a stroke was drawn and the image is not just the
        // right size.
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x)
                inked += qAlpha(thumbnail.pixel(x, y)) > 128;
        QVERIFY(inked > 100);

        // The filter keeps its own copy and archives it.
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECRectObject* rect = makeRect();
        document->primaryObjectsContainer()->addObject(rect);
        auto* filter = new ECPathBrushFilter();
        filter->setBrush(&brush);
        rect->addFilter(filter);
        // The spy starts only after the brush is set and the filter added, so the signals counted
        // come from the edit that follows.
        QSignalSpy changed(filter, &ECBaseFilter::valueChanged);
        // The edit is made on a point deep inside the filter's brush, and the change has to travel
        // from the point through its segment and the brush to the filter. It must reach the
        // filter's own copy, because that is what is drawn and archived.
        qobject_cast<ECPathStrokesBrush*>(filter->brush())
            ->segments()
            .first()
            ->points()
            .first()
            ->setPosition(QPointF(0.1, -0.3));
        QVERIFY(changed.count() >= 1);
        QCOMPARE(qobject_cast<ECPathStrokesBrush*>(filter->brush())->segments().size(), 2);
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(document.get())));
        QVERIFY(loaded);
        auto* restored = qobject_cast<ECPathBrushFilter*>(
            loaded->primaryObjectsContainer()->objects().value(0)->filters().value(0));
        QVERIFY(restored);
        auto* restoredBrush = qobject_cast<ECPathStrokesBrush*>(restored->brush());
        QCOMPARE(restoredBrush->segments().size(), 2);
        QCOMPARE(restoredBrush->segments().first()->points().first()->position(), QPointF(0.1, -0.3));
    }

    // Lights and brush strokes come and go as undo steps, and the rendering follows.
    void lightsAndBrushStrokesAreUndoable()
    {
        // Records an image before and after each edit, then walks back and forth through the steps
        // and compares the images and the exact object pointers. The sequence depends on one step
        // per edit, so adding an edit here shifts which step each later undo takes back.
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        QUndoStack* undo = document->undoManager();
        ECRectObject* rect = makeRect();
        document->primaryObjectsContainer()->addObject(rect);
        auto* material = new ECShadedMaterialFilter();
        rect->addFilter(material);
        ECShadedMaterial* shaded = material->shadedMaterial();
        // Edits collect in an open group until it is closed. Closing it here keeps the setup apart
        // from the first light; without this call both would form one step, and a single undo
        // would take the filter away too.
        ECUndo::closeImplicitGroup(undo);
        const QImage oneLight = render(rect);

        auto* red = new ECShadedMaterialLight();
        red->setColor(Qt::red);
        // The components are written directly, so they have to form a unit vector: 0.49 + 0 + 0.51
        // is 1.
        red->setNormal(KTNormalValue { 0.7, 0.0, 0.714 });
        shaded->addLight(red);
        ECUndo::closeImplicitGroup(undo);
        QCOMPARE(shaded->lights().size(), 2);
        const QImage twoLights = render(rect);
        QVERIFY(twoLights != oneLight);
        // The pointer is kept past the removal because the undo must bring back this same light at
        // its old place in front of the red one, not an equal copy. The removed light therefore
        // has to stay alive while its step exists.
        ECShadedMaterialLight* first = shaded->lights().first();
        shaded->removeLight(first);
        ECUndo::closeImplicitGroup(undo);
        QCOMPARE(shaded->lights(), QList<ECShadedMaterialLight*> { red });

        QVERIFY(ECUndo::undo(undo));
        QCOMPARE(shaded->lights(), (QList<ECShadedMaterialLight*> { first, red }));
        QCOMPARE(render(rect), twoLights);
        // The first undo took back the removal and this one takes back the added light, which
        // returns to the state of the first image.
        QVERIFY(ECUndo::undo(undo));
        QCOMPARE(shaded->lights(), QList<ECShadedMaterialLight*> { first });
        QCOMPARE(render(rect), oneLight);
        // Redoes the added light only. The removal is still waiting to be redone, until the next
        // new edit discards it from the stack.
        QVERIFY(ECUndo::redo(undo));
        QCOMPARE(shaded->lights().size(), 2);
        QCOMPARE(render(rect), twoLights);

        auto* brushFilter = new ECPathBrushFilter();
        rect->addFilter(brushFilter);
        auto* brush = qobject_cast<ECPathStrokesBrush*>(brushFilter->brush());
        QVERIFY(brush);
        ECUndo::closeImplicitGroup(undo);
        // The reference for one stroke already includes both lights, since the material filter is
        // still on the rectangle.
        const QImage oneStroke = render(rect);
        ECPathStrokesBrushSegment* added = brush->addNewSegment();
        ECUndo::closeImplicitGroup(undo);
        const QImage twoStrokes = render(rect);
        QVERIFY(twoStrokes != oneStroke);
        ECPathStrokesBrushSegment* original = brush->segments().first();
        brush->removeSegment(original);
        ECUndo::closeImplicitGroup(undo);
        QCOMPARE(brush->segments(), QList<ECPathStrokesBrushSegment*> { added });
        // Works like the lights above: the removed stroke returns in front of the added one, as
        // the same object, and the second undo drops the added one again.
        QVERIFY(ECUndo::undo(undo));
        QCOMPARE(brush->segments(), (QList<ECPathStrokesBrushSegment*> { original, added }));
        QCOMPARE(render(rect), twoStrokes);
        QVERIFY(ECUndo::undo(undo));
        QCOMPARE(brush->segments(), QList<ECPathStrokesBrushSegment*> { original });
        QCOMPARE(render(rect), oneStroke);

        // Points inside a stroke and the stroke width are steps of their own too.
        ECPathStrokesBrushPoint* point = original->addNewPoint();
        // Four steps are built from here: add a point, move it, double the stroke width, remove an
        // end point. The undos below take them back in the opposite order, and each one is checked
        // on what it alone restores.
        ECUndo::closeImplicitGroup(undo);
        QCOMPARE(original->points().size(), 3);
        point->setPosition(QPointF(0.5, 0.4));
        ECUndo::closeImplicitGroup(undo);
        const QImage bent = render(rect);
        QVERIFY(bent != oneStroke);
        const double width = brush->strokeWidth();
        brush->setStrokeWidth(width * 2);
        ECUndo::closeImplicitGroup(undo);
        QVERIFY(render(rect) != bent);
        ECPathStrokesBrushPoint* end = original->points().first();
        QVERIFY(original->removePoint(end));
        ECUndo::closeImplicitGroup(undo);
        QCOMPARE(original->points().size(), 2);
        QVERIFY(ECUndo::undo(undo));
        QCOMPARE(original->points().size(), 3);
        // The end point must be the same object and back in first place, since the order of the
        // points is part of the stroke.
        QCOMPARE(original->points().first(), end);
        QVERIFY(ECUndo::undo(undo));
        QCOMPARE(brush->strokeWidth(), width);
        QCOMPARE(render(rect), bent);
        QVERIFY(ECUndo::undo(undo));
        QVERIFY(point->position() != QPointF(0.5, 0.4));
        QVERIFY(ECUndo::undo(undo));
        QCOMPARE(original->points().size(), 2);
        // With the last of the four steps undone, the drawing must equal the one made before the
        // point was added, although the stroke went through several changes in between.
        QCOMPARE(render(rect), oneStroke);
        QVERIFY(ECUndo::redo(undo));
        QCOMPARE(original->points().size(), 3);
    }

    void replacingTheBrushIsUndoable()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        QUndoStack* undo = document->undoManager();
        ECRectObject* rect = makeRect();
        document->primaryObjectsContainer()->addObject(rect);
        auto* filter = new ECPathBrushFilter();
        filter->setWidth(30);
        rect->addFilter(filter);
        ECUndo::closeImplicitGroup(undo);
        // A QPointer turns null when its object is deleted. That lets the test see how long each
        // brush lives without touching a freed one.
        QPointer<ECPathBrush> original = filter->brush();
        const QImage before = render(rect);

        ECPathStrokesBrush replacement;
        replacement.addNewSegment();
        replacement.segments().first()->points().first()->setPosition(QPointF(0.0, 0.5));
        filter->setBrush(&replacement);
        ECUndo::closeImplicitGroup(undo);
        QPointer<ECPathBrush> applied = filter->brush();
        // The brush in use must be a new object, neither the former brush nor the local variable,
        // which dies with this test while the filter may keep its copy. Equal archives then show
        // that the copy has the same content.
        QVERIFY(applied && applied != original && applied != &replacement);
        QCOMPARE(applied->archive(), replacement.archive());
        const QImage after = render(rect);
        QVERIFY(after != before);
        // The replaced brush lives on in the step, out of the filter's children.
        QVERIFY(original);
        // Without a parent the brush is no longer deleted along with the filter; the undo step
        // owns it now.
        QVERIFY(!original->parent());

        QVERIFY(ECUndo::undo(undo));
        // The undo puts back the original object itself and makes the filter its parent again. The
        // applied brush must survive meanwhile, because the redo needs it.
        QCOMPARE(filter->brush(), original.data());
        QCOMPARE(original->parent(), filter);
        QCOMPARE(render(rect), before);
        QVERIFY(applied);
        QVERIFY(ECUndo::redo(undo));
        QCOMPARE(filter->brush(), applied.data());
        QCOMPARE(render(rect), after);

        // Dropping the step frees the brush it held; the filter's brush stays.
        undo->clear();
        // No event loop runs between the clear and this check, so the brush has to be deleted
        // directly and not through a deferred delete.
        QVERIFY(!original);
        QCOMPARE(filter->brush(), applied.data());

        // A filter outside any document keeps no step and no old brush.
        ECPathBrushFilter loose;
        // With no document there is no undo stack to hold the former brush, so setBrush has to
        // delete it straight away; otherwise nothing would own it.
        QPointer<ECPathBrush> looseOld = loose.brush();
        loose.setBrush(&replacement);
        QVERIFY(!looseOld);
        QCOMPARE(loose.brush()->archive(), replacement.archive());
    }

    void sphereMapIsBrightestTowardTheLight_data()
    {
        // The x and y of the light's direction are also where the brightest spot should be, with
        // the sphere's disk spanning -1 to 1. The three components are close to unit length: 0.25
        // + 0.25 + 0.5 for the upper left. The last row turns the map half round, so its spot
        // moves from (0, 0.7) to (0, -0.7).
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<double>("rotation");
        QTest::newRow("facing") << 0.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("upper left") << -0.5 << -0.5 << 0.7071 << 0.0;
        QTest::newRow("right") << 0.8 << 0.0 << 0.6 << 0.0;
        QTest::newRow("below, turned half round") << 0.0 << 0.7 << 0.714 << 180.0;
    }
    void sphereMapIsBrightestTowardTheLight()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(double, rotation);
        ECShadedMaterial material;
        // Redirects the light that a new material already has. A second light would add its own
        // bright spot and blur the answer.
        material.lights().first()->setNormal(KTNormalValue::normalWithXYZ(float(x), float(y), float(z)));
        // An odd size has a true middle pixel: (2 × 50 + 1) / 101 - 1 is exactly 0.
        const int size = 101;
        const QImage map = material.sphereMapWithSuggestedSize(QSize(size, size), rotation);
        QCOMPARE(map.size(), QSize(size, size));
        QCOMPARE(qAlpha(map.pixel(0, 0)), 0); // outside the disk
        QPoint best;
        int bestValue = -1;
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px)
                if (qAlpha(map.pixel(px, py)) == 255 && brightness(map.pixel(px, py)) > bestValue) {
                    bestValue = brightness(map.pixel(px, py));
                    best = QPoint(px, py);
                }
        // Covers just the two rotations in the table. Another angle would need a real rotation of
        // the expected point.
        const double sign = rotation == 180.0 ? -1.0 : 1.0;
        // Turns a pixel index into the position of its centre on the -1 to 1 disk: pixel 90 gives
        // 181 / 101 - 1 ≈ 0.79, close to the 0.8 of the "right" row. The tolerance of 0.1 is about
        // five pixels.
        const double u = (2.0 * best.x() + 1.0) / size - 1.0;
        const double v = (2.0 * best.y() + 1.0) / size - 1.0;
        QVERIFY2(std::abs(u - sign * x) < 0.1 && std::abs(v - sign * y) < 0.1,
                 qPrintable(QStringLiteral("%1,%2").arg(u).arg(v)));
    }

    void materialChangesReachTheFilter()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECRectObject* rect = makeRect();
        document->primaryObjectsContainer()->addObject(rect);
        auto* filter = new ECShadedMaterialFilter();
        rect->addFilter(filter);
        ECShadedMaterial* material = filter->shadedMaterial();
        // Two counters follow the same edits: this one the material's notifications, the spy the
        // filter's signal. Comparing them shows which changes are passed on from the material to
        // the filter.
        int posted = 0;
        NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
            ECShadedMaterialChangedNotificationName, material, [&](const Notification&) { ++posted; });
        QSignalSpy changed(filter, &ECBaseFilter::valueChanged);
        const QImage before = render(rect);
        material->lights().first()->setNormal(KTNormalValue::normalWithXYZ(1, 0, 1));
        // One edit gives exactly one notification and one signal, and the signal names the
        // property that changed. Repeated signals would make listeners redraw more than once.
        QCOMPARE(posted, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("shadedMaterial"));
        QVERIFY(render(rect) != before);

        // The flag stops only the forwarding. The material still posts its second notification,
        // while the filter's count stays at 1.
        filter->setDisableUpdatesFromShadedMaterial(true);
        auto* second = new ECShadedMaterialLight();
        // The colour is set before the light joins the material, so only addLight counts as a
        // change.
        second->setColor(QColor(255, 0, 0));
        material->addLight(second);
        QCOMPARE(posted, 2);
        QCOMPARE(changed.count(), 1);
        filter->setDisableUpdatesFromShadedMaterial(false);
        material->setBackgroundColor(QColor(10, 200, 10));
        // Just the background edit adds to the count. The light added while updates were off is
        // not reported afterwards, or the count would be 3.
        QCOMPARE(changed.count(), 2);

        // Copies are deep; the archive keeps lights and colour.
        std::unique_ptr<ECShadedMaterial> copy(material->copy());
        QCOMPARE(copy->lights().size(), 2);
        // Redirects the light in the copy only. If both materials shared their lights, the two
        // directions compared next would be equal.
        copy->lights().first()->setNormal(KTNormalValue::normalWithXYZ(0, 0, 1));
        QVERIFY(!(material->lights().first()->normal() == copy->lights().first()->normal()));
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(document.get())));
        auto* restored = qobject_cast<ECShadedMaterialFilter*>(
            loaded->primaryObjectsContainer()->objects().value(0)->filters().value(0));
        QVERIFY(restored);
        QCOMPARE(restored->shadedMaterial()->lights().size(), 2);
        QCOMPARE(restored->shadedMaterial()->lights().at(1)->color(), QColor(255, 0, 0));
        QCOMPARE(restored->shadedMaterial()->backgroundColor(), QColor(10, 200, 10));
        // The direction (1, 0, 1) was scaled to unit length when it was set, so x is 1 / √2 ≈
        // 0.7071. A small tolerance covers the float precision of the components.
        QVERIFY(std::abs(restored->shadedMaterial()->lights().first()->normal().x - M_SQRT1_2) < 1e-6);

        // "lights" holds a number here where a list belongs. The restore must report failure and
        // leave the material as it was, so its two lights are still there.
        QVERIFY(!restored->shadedMaterial()->restoreFromArchive(QCborMap { { QStringLiteral("lights"), 3 } }));
        QCOMPARE(restored->shadedMaterial()->lights().size(), 2);
    }

    void effectsRenderIdenticallyOnWorkerThreads()
    {
        std::unique_ptr<ECRectObject> rect(makeRect());
        for (const QString& name : { QStringLiteral("ECDropShadowFilter"), QStringLiteral("ECBevelFilter"),
                                     QStringLiteral("ECShadedMaterialFilter"), QStringLiteral("ECPathBrushFilter"),
                                     QStringLiteral("ECRoughenFilter"), QStringLiteral("ECBlurFilter") })
            rect->addFilter(ECBaseFilter::createFilterOfClass(name));
        // Drawn on the test's own thread, with all six filters stacked, as the image the workers
        // have to match exactly.
        const QImage expected = render(rect.get());
        std::vector<std::unique_ptr<ECBaseObject>> copies;
        // The copies are made here, before any worker starts, so copying never overlaps with
        // drawing and each thread has an object of its own.
        for (int i = 0; i < 4; ++i)
            copies.emplace_back(qobject_cast<ECBaseObject*>(rect->copy()));
        // Declared after the copies and so destroyed before them. The destructor of a future from
        // std::async waits for its task, so even when a failed check returns early, the workers
        // finish before the objects they draw are freed.
        std::vector<std::future<QImage>> results;
        for (auto& copy : copies) {
            const ECBaseObject* object = copy.get();
            // The plain pointer is captured by value. The loop variable is a reference that is
            // gone by the time the thread may run, while the object it points to stays where it
            // is.
            results.push_back(std::async(std::launch::async, [object] {
                QImage last;
                // Drawing several times makes it more likely that the threads really overlap; only
                // the last image is compared.
                for (int round = 0; round < 3; ++round)
                    last = render(object);
                return last;
            }));
        }
        for (auto& result : results)
            QCOMPARE(result.get(), expected);
    }

    void complaintsNameWhatWillNotStayVector()
    {
        // Three objects with different filters go through the vector export check. Only those
        // whose filter falls back to pixels should be named, each with a reason.
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECRectObject* shadowed = makeRect();
        shadowed->addFilter(new ECDropShadowFilter());
        ECRectObject* stroked = makeRect();
        stroked->addFilter(new ECStrokeFilter());
        // The long shadow renders as vector, so together with the stroke it gives no cause for
        // complaint.
        stroked->addFilter(new ECLongShadowFilter());
        ECRectObject* blurred = makeRect();
        blurred->addFilter(new ECBlurFilter());
        container->addObject(shadowed);
        container->addObject(stroked);
        container->addObject(blurred);
        ECCompositor compositor(container);
        const QVariantList complaints
            = compositor.generateComplaintsForVectorExportAndReturnObjectsAndReasonDescriptions();
        QList<QObject*> named;
        for (const QVariant& entry : complaints) {
            const QVariantMap map = entry.toMap();
            named << map.value(QStringLiteral("objectToSelect")).value<QObject*>();
            QVERIFY(!map.value(QStringLiteral("reason")).toString().isEmpty());
        }
        // The comparison covers the order as well: complaints follow the order in which the
        // objects were added, and the stroked rectangle between the two must be missing.
        QCOMPARE(named, (QList<QObject*> { shadowed, blurred }));
        // The compositor is torn down while the document and its container still exist; they were
        // created first and go last.
        compositor.teardown();
    }
};

// Supplies main(), which creates the application object before the tests run. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEffects)
#include "tst_effects.moc"
