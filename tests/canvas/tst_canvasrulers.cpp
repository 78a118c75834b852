// SPDX-License-Identifier: GPL-3.0-or-later
// The rulers' scale must stay readable and true at every zoom and unit: labels far enough
// apart but not needlessly sparse, each label at the place it names.
#include "core/canvas/ECCanvasRulers.h"
#include "core/support/ECMeasurementUnits.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

class TestCanvasRulers : public QObject {
    Q_OBJECT

private slots:
    void ticksAreReadableAndTrue_data();
    void ticksAreReadableAndTrue();
};

void TestCanvasRulers::ticksAreReadableAndTrue_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("origin"); // where the artboard's edge lies, in view points

    const int points = int(ECMeasurementUnit::Points);
    const int millimeters = int(ECMeasurementUnit::Millimeters);
    const int inches = int(ECMeasurementUnit::Inches);
    QTest::newRow("pt, smallest zoom") << points << 0.05 << 300.0;
    QTest::newRow("pt, 12.5 %") << points << 0.125 << 40.0;
    QTest::newRow("pt, 100 %") << points << 1.0 << 137.0;
    QTest::newRow("pt, 350 %, edge far left") << points << 3.5 << -12345.6;
    QTest::newRow("pt, largest zoom") << points << 32.0 << 500.25;
    QTest::newRow("mm, 100 %") << millimeters << 1.0 << 64.0;
    QTest::newRow("mm, 800 %, edge right of the ruler") << millimeters << 8.0 << 4000.0;
    QTest::newRow("in, 25 %") << inches << 0.25 << 20.0;
    QTest::newRow("in, largest zoom") << inches << 32.0 << 21.0;
}

void TestCanvasRulers::ticksAreReadableAndTrue()
{
    QFETCH(int, unit);
    QFETCH(double, zoom);
    QFETCH(double, origin);
    const double pixelsPerUnit = ECMeasurementUnits::pointsPerUnit(ECMeasurementUnit(unit)) * zoom;
    const double from = ECCanvasRulers::thickness, to = 1200;
    const ECCanvasRulers::Scale scale = ECCanvasRulers::scaleForPixelsPerUnit(pixelsPerUnit);
    const QList<ECCanvasRulers::Tick> ticks = ECCanvasRulers::ticks(from, to, origin, pixelsPerUnit);
    QVERIFY(!ticks.isEmpty());

    // 1, 2 or 5 times a power of ten, the smallest with room between labels.
    const double power = std::pow(10.0, std::floor(std::log10(scale.step) + 1e-9));
    const double mantissa = scale.step / power;
    QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9,
             qPrintable(QString::number(scale.step)));
    const double labelSpacing = scale.step * pixelsPerUnit;
    QVERIFY(labelSpacing >= ECCanvasRulers::minimumLabelSpacing - 1e-9);
    QVERIFY(labelSpacing < 2.5 * ECCanvasRulers::minimumLabelSpacing + 1e-9);

    double previousAt = -1e300, previousLabelled = -1e300, previousValue = 0;
    bool anyLabel = false;
    for (const ECCanvasRulers::Tick& tick : ticks) {
        QVERIFY(tick.at >= from && tick.at <= to);
        // On a pixel centre, so that a one-pixel line stays sharp.
        QCOMPARE(tick.at - std::floor(tick.at), 0.5);
        // Minor ticks never crowd into a grey band.
        QVERIFY2(tick.at - previousAt >= 4, qPrintable(QStringLiteral("%1 after %2").arg(tick.at).arg(previousAt)));
        previousAt = tick.at;
        if (tick.label.isEmpty())
            continue;
        bool ok = false;
        const double value = tick.label.toDouble(&ok);
        QVERIFY2(ok, qPrintable(tick.label));
        // The label names the place it stands at.
        QVERIFY2(std::abs(origin + value * pixelsPerUnit - (tick.at - 0.5)) <= 0.5 + 1e-6,
                 qPrintable(QStringLiteral("%1 at %2").arg(tick.label).arg(tick.at)));
        QCOMPARE(tick.length, ECCanvasRulers::thickness);
        if (anyLabel) {
            QVERIFY(tick.at - previousLabelled >= ECCanvasRulers::minimumLabelSpacing - 1);
            QVERIFY(std::abs(value - previousValue - scale.step) < scale.step * 1e-6);
        }
        previousLabelled = tick.at;
        previousValue = value;
        anyLabel = true;
    }
    QVERIFY(anyLabel);
    // The artboard's edge, when on the ruler, carries the zero.
    if (origin >= from && origin <= to - 1) {
        const auto zero = std::find_if(ticks.begin(), ticks.end(),
                                       [&](const ECCanvasRulers::Tick& t) { return t.at == std::round(origin) + 0.5; });
        QVERIFY(zero != ticks.end());
        QCOMPARE(zero->label.toDouble(), 0.0);
    }
}

QTEST_MAIN(TestCanvasRulers)
#include "tst_canvasrulers.moc"
