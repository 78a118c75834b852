// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/SliderValueMapper.h"

#include <QtTest>

// Checks piecewise linear conversion between slider positions and values, in both directions. The
// tests build their own mappers, so no ranges carry over from one to the next. The shared set-up
// has two ranges that meet at slider 50, and it is checked against a table and then by round trips
// in half steps. Falling, flat, missing and infinite ranges are covered separately.
class TestSliderValueMapper : public QObject {
    Q_OBJECT
private slots:
    void mapping_data();
    void mapping();
    void inverseOfEveryPosition();
    void noRangeIsIdentity();
};

namespace {
// A zoom-like slider: 0..50 covers 0.1..1, 50..100 covers 1..10.
void configure(SliderValueMapper& mapper)
{
    mapper.addSliderRangeFromSliderValue(50, 100, 1, 10); // added out of order on purpose
    mapper.addSliderRangeFromSliderValue(0, 50, 0.1, 1);
}
}

void TestSliderValueMapper::mapping_data()
{
    QTest::addColumn<double>("slider");
    QTest::addColumn<double>("value");
    // Needed as its own column because clamped rows do not round trip: slider -20 gives 0.1, which
    // maps back to 0.
    QTest::addColumn<double>("sliderBack"); // what the value maps back to
    QTest::newRow("start") << 0.0 << 0.1 << 0.0;
    // Halfway through the first range: 0.1 + 25/50 × 0.9 = 0.55.
    QTest::newRow("inside first") << 25.0 << 0.55 << 25.0;
    QTest::newRow("joint") << 50.0 << 1.0 << 50.0;
    QTest::newRow("inside second") << 75.0 << 5.5 << 75.0;
    QTest::newRow("end") << 100.0 << 10.0 << 100.0;
    QTest::newRow("below clamps") << -20.0 << 0.1 << 0.0;
    QTest::newRow("above clamps") << 300.0 << 10.0 << 100.0;
}

void TestSliderValueMapper::mapping()
{
    QFETCH(double, slider);
    QFETCH(double, value);
    QFETCH(double, sliderBack);
    SliderValueMapper mapper;
    configure(mapper);
    // The tolerance is absolute because QCOMPARE on doubles is relative and would reject a tiny
    // rounding error where 0 is expected.
    QVERIFY(qAbs(mapper.convertSliderValueToValue(slider) - value) < 1e-9);
    QVERIFY(qAbs(mapper.convertValueToSliderValue(value) - sliderBack) < 1e-9);
    // Values outside the ranges clamp to the nearest end.
    QCOMPARE(mapper.convertValueToSliderValue(0.01), 0.0);
    QCOMPARE(mapper.convertValueToSliderValue(1000.0), 100.0);
}

void TestSliderValueMapper::inverseOfEveryPosition()
{
    SliderValueMapper mapper;
    configure(mapper);
    // 0.5 is exact in binary, so the loop hits the joint at 50 and the end at 100 exactly.
    for (double s = 0; s <= 100; s += 0.5)
        QVERIFY2(qAbs(mapper.convertValueToSliderValue(mapper.convertSliderValueToValue(s)) - s) < 1e-9,
                 qPrintable(QString::number(s)));

    // A falling mapping inverts too.
    SliderValueMapper falling;
    falling.addSliderRangeFromSliderValue(0, 10, 100, 0);
    QCOMPARE(falling.convertSliderValueToValue(2.5), 75.0);
    QCOMPARE(falling.convertValueToSliderValue(75.0), 2.5);
    // -5 lies below the lowest value, 0, which a falling range has at its upper slider end.
    QCOMPARE(falling.convertValueToSliderValue(-5.0), 10.0);
    // Degenerate ranges never divide by zero.
    SliderValueMapper flat;
    // Here the value span is zero, which matters for the inverse; in the next range the slider
    // span is zero.
    flat.addSliderRangeFromSliderValue(0, 10, 3, 3);
    flat.addSliderRangeFromSliderValue(10, 10, 3, 4);
    QCOMPARE(flat.convertSliderValueToValue(5), 3.0);
    QVERIFY(qIsFinite(flat.convertValueToSliderValue(3.0)));
    QVERIFY(qIsFinite(flat.convertValueToSliderValue(3.5)));
}

void TestSliderValueMapper::noRangeIsIdentity()
{
    SliderValueMapper mapper;
    QCOMPARE(mapper.convertSliderValueToValue(42.0), 42.0);
    QCOMPARE(mapper.convertValueToSliderValue(-3.0), -3.0);
    configure(mapper);
    mapper.teardown();
    QCOMPARE(mapper.rangeCount(), 0);
    // Must come before the call that warns; the test fails if the warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("non-finite"));
    mapper.addSliderRangeFromSliderValue(0, qInf(), 0, 1);
    QCOMPARE(mapper.rangeCount(), 0);
}

QTEST_MAIN(TestSliderValueMapper)
#include "tst_slidervaluemapper.moc"
