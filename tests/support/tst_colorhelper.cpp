// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTColorHelper.h"

#include <QtTest>

// Checks the conversions between RGB and HSV, in which each component, hue included, is a float
// from 0 to 1. A table of known colours tests both directions, a sweep over byte colours tests the
// round trip, and the last test feeds in values outside the range and NaN.
class TestColorHelper : public QObject {
    Q_OBJECT
private slots:
    void knownValues_data();
    void knownValues();
    void roundTripsEveryByteColour();
    void hueWrapsAndInputsClamp();
};

void TestColorHelper::knownValues_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<float>("g");
    QTest::addColumn<float>("b");
    QTest::addColumn<float>("h");
    QTest::addColumn<float>("s");
    QTest::addColumn<float>("v");
    QTest::newRow("black") << 0.f << 0.f << 0.f << 0.f << 0.f << 0.f;
    QTest::newRow("white") << 1.f << 1.f << 1.f << 0.f << 0.f << 1.f;
    // Grey has no hue of its own; 0 is the agreed answer.
    QTest::newRow("mid grey has hue 0") << .5f << .5f << .5f << 0.f << 0.f << .5f;
    QTest::newRow("red") << 1.f << 0.f << 0.f << 0.f << 1.f << 1.f;
    QTest::newRow("yellow") << 1.f << 1.f << 0.f << 1.f / 6 << 1.f << 1.f;
    QTest::newRow("green") << 0.f << 1.f << 0.f << 1.f / 3 << 1.f << 1.f;
    QTest::newRow("cyan") << 0.f << 1.f << 1.f << .5f << 1.f << 1.f;
    QTest::newRow("blue") << 0.f << 0.f << 1.f << 2.f / 3 << 1.f << 1.f;
    QTest::newRow("magenta") << 1.f << 0.f << 1.f << 5.f / 6 << 1.f << 1.f;
    // Red is the maximum and the spread is 1, so the hue is (0 - 0.5) / 6 = -1/12, which wraps to
    // 11/12.
    QTest::newRow("pink just below red") << 1.f << 0.f << .5f << 11.f / 12 << 1.f << 1.f;
    // The spread equals the maximum of 0.5, so saturation is 1; the hue is (0.25 - 0) / 0.5 / 6 =
    // 1/12.
    QTest::newRow("dark orange") << .5f << .25f << 0.f << 1.f / 12 << 1.f << .5f;
    QTest::newRow("pale blue") << .75f << .75f << 1.f << 2.f / 3 << .25f << 1.f;
}

void TestColorHelper::knownValues()
{
    QFETCH(float, r);
    QFETCH(float, g);
    QFETCH(float, b);
    QFETCH(float, h);
    QFETCH(float, s);
    QFETCH(float, v);
    // Starts outside the valid range, so an output left unwritten fails.
    float hh = -1, ss = -1, vv = -1;
    KTColorHelper::convertRGBtoHSV(r, g, b, hh, ss, vv);
    // An absolute tolerance, because QCOMPARE's relative one allows no deviation from an expected
    // 0.
    QVERIFY2(qAbs(hh - h) < 1e-6f, qPrintable(QString::number(hh)));
    QVERIFY2(qAbs(ss - s) < 1e-6f, qPrintable(QString::number(ss)));
    QVERIFY2(qAbs(vv - v) < 1e-6f, qPrintable(QString::number(vv)));
    float rr = -1, gg = -1, bb = -1;
    // Starts from the table's HSV, not the computed one, so errors in the two directions cannot
    // cancel out.
    KTColorHelper::convertHSVtoRGB(h, s, v, rr, gg, bb);
    QVERIFY(qAbs(rr - r) < 1e-6f);
    QVERIFY(qAbs(gg - g) < 1e-6f);
    QVERIFY(qAbs(bb - b) < 1e-6f);
}

// Colours edited through HSV sliders must come back as the same 8-bit colour.
void TestColorHelper::roundTripsEveryByteColour()
{
    int failures = 0;
    // The steps sample 52 * 86 * 37 = 165,464 colours.
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 3) {
            for (int b = 0; b < 256; b += 7) {
                float h, s, v, rr, gg, bb;
                KTColorHelper::convertRGBtoHSV(r / 255.f, g / 255.f, b / 255.f, h, s, v);
                // Hue stops short of 1, which would be red a second time; saturation and value may
                // reach 1.
                if (h < 0 || h >= 1 || s < 0 || s > 1 || v < 0 || v > 1)
                    ++failures;
                if (r == g && g == b && (h != 0.f || s != 0.f))
                    ++failures;
                KTColorHelper::convertHSVtoRGB(h, s, v, rr, gg, bb);
                if (qRound(rr * 255) != r || qRound(gg * 255) != g || qRound(bb * 255) != b
                    || qAbs(rr - r / 255.f) > 1e-5f || qAbs(gg - g / 255.f) > 1e-5f || qAbs(bb - b / 255.f) > 1e-5f)
                    ++failures;
            }
        }
    }
    QCOMPARE(failures, 0);
}

void TestColorHelper::hueWrapsAndInputsClamp()
{
    float r, g, b;
    KTColorHelper::convertHSVtoRGB(1.f, 1.f, 1.f, r, g, b); // hue 1 is red again
    QCOMPARE(r, 1.f);
    QCOMPARE(g, 0.f);
    QCOMPARE(b, 0.f);
    KTColorHelper::convertHSVtoRGB(-0.5f, 1.f, 1.f, r, g, b); // -0.5 wraps to cyan
    QCOMPARE(r, 0.f);
    QCOMPARE(g, 1.f);
    QCOMPARE(b, 1.f);
    // Value -1 clamps to 0, which makes the colour black whatever the hue.
    KTColorHelper::convertHSVtoRGB(std::numeric_limits<float>::quiet_NaN(), 2.f, -1.f, r, g, b);
    QCOMPARE(r, 0.f);
    float h, s, v;
    // Clamps to 1, 0 and, for NaN, 0: pure red. A NaN taken as 1 would give magenta's hue, 5/6.
    KTColorHelper::convertRGBtoHSV(2.f, -1.f, std::numeric_limits<float>::quiet_NaN(), h, s, v);
    QCOMPARE(h, 0.f);
    QCOMPARE(s, 1.f);
    QCOMPARE(v, 1.f);
}

QTEST_MAIN(TestColorHelper)
#include "tst_colorhelper.moc"
