// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerColorChooserColorSliderView.h"
#include "controls/colorpicker/ColorPickerColorChooserColorWheelView.h"
#include "controls/colorpicker/ColorPickerColorChooserView.h"
#include "core/support/KTColorHelper.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// Drives a colour chooser widget from outside and checks the colour it ends up with, the pixels it
// draws and the places of its parts. Each test builds its own chooser, sizes and shows it, usually
// sets a start colour through setH, then acts on the wheel or a slider and reads hue, saturation,
// value and alpha back from the chooser. Slots ending in _data fill the rows for the slot of the
// same name, which runs once per row. Signal spies are attached after the start colour is set, so
// they count only what the tested action emits.
class TestColorChooser : public QObject {
    Q_OBJECT
private slots:
    // Hue is a fraction of a turn, anticlockwise from the right; saturation is the distance from
    // the centre over the radius of 100. The offset (0, -50) points up, a quarter turn at half the
    // radius, so hue 0.25 and saturation 0.5.
    void picksHueAndSaturationOnTheWheel_data()
    {
        QTest::addColumn<QPointF>("offset"); // from the wheel's centre, y downward
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<float>("hue");
        QTest::addColumn<float>("saturation");
        // The centre has no angle of its own, and the hue expected there is 1, not the 0 of a
        // point to the right.
        QTest::newRow("centre") << QPointF(0, 0) << false << 1.0f << 0.0f;
        // 3 pixels of a radius of 100 is saturation 0.03, which becomes 0 here; the next row holds
        // Ctrl at the same point and keeps 0.03.
        QTest::newRow("3% snaps to grey") << QPointF(3, 0) << false << 0.0f << 0.0f;
        QTest::newRow("3% with ctrl") << QPointF(3, 0) << true << 0.0f << 0.03f;
        QTest::newRow("right") << QPointF(50, 0) << false << 0.0f << 0.5f;
        QTest::newRow("top") << QPointF(0, -50) << false << 0.25f << 0.5f;
        QTest::newRow("left") << QPointF(-50, 0) << false << 0.5f << 0.5f;
        QTest::newRow("bottom") << QPointF(0, 50) << false << 0.75f << 0.5f;
        // 180 pixels is beyond the radius, so saturation stops at 1 while the direction still sets
        // the hue.
        QTest::newRow("outside goes to the rim") << QPointF(0, -180) << false << 0.25f << 1.0f;
    }
    void picksHueAndSaturationOnTheWheel()
    {
        QFETCH(QPointF, offset);
        QFETCH(bool, ctrl);
        QFETCH(float, hue);
        QFETCH(float, saturation);
        ColorPickerColorChooserView chooser;
        chooser.resize(232, 300); // a wheel of 200 x 232, its circle 200 across
        chooser.show();
        // The "left" row picks exactly this hue and saturation again, and one changed signal is
        // expected even then.
        chooser.setH(0.5f, 0.5f, 0.8f, 1.0f);
        QSignalSpy changed(&chooser, &ColorPickerColorChooserView::changed);
        ColorPickerColorChooserColorWheelView* wheel = chooser.colorWheelView();
        const QRectF q = wheel->rectForColorWheel();
        // The offsets in the rows stand for their saturations only with a radius of 100, so the
        // width is checked before they are used.
        QCOMPARE(q.width(), 200.0);
        wheel->setColorFromPoint(q.center() + offset, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(changed.count(), 1);
        // An absolute tolerance, because the relative float comparison of QCOMPARE would reject a
        // tiny rounding error where 0 is expected.
        QVERIFY2(qAbs(chooser.h() - hue) < 1e-4f, qPrintable(QString::number(chooser.h())));
        QVERIFY2(qAbs(chooser.s() - saturation) < 1e-4f, qPrintable(QString::number(chooser.s())));
        QCOMPARE(chooser.v(), 0.8f); // the wheel leaves value and alpha alone
        QCOMPARE(chooser.a(), 1.0f);
    }

    void rendersTheWheelImage()
    {
        const float v = 0.6f;
        // 100 x 100 at scale 2 gives 200 x 200 pixels, with the circle's centre at column 100, row
        // 99 and a radius of 100.
        const QImage image = ColorPickerColorChooserColorWheelView::colorWheelImageForSize(QSizeF(100, 100), 2.0, v);
        QCOMPARE(image.size(), QSize(200, 200));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        // Corners and points on the circle are transparent.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // Row 199 is Y = -100, a distance of exactly the radius, which already counts as outside.
        QCOMPARE(qAlpha(image.pixel(100, 199)), 0);
        // Inner pixels are the premultiplied HSV colour with y growing upward (row 99 is Y = 0).
        const struct {
            // Each probe lies 50 pixels from the centre, half the radius, which is why the
            // conversion below uses saturation 0.5 for them all. Row 49, for example, is Y = 50,
            // straight up, so hue 0.25.
            QPoint pixel;
            float hue;
        } probes[] = { { { 150, 99 }, 0.0f }, { { 100, 49 }, 0.25f }, { { 50, 99 }, 0.5f }, { { 100, 149 }, 0.75f } };
        for (const auto& probe : probes) {
            const QRgb pixel = image.pixel(probe.pixel);
            float r, g, b;
            KTColorHelper::convertHSVtoRGB(probe.hue, 0.5f, v, r, g, b);
            QCOMPARE(qAlpha(pixel), 255);
            // One step of difference is allowed because int() cuts off the fraction: 0.3 * 255 is
            // 76.5, which gives 76 here and 77 when rounded. At alpha 255 premultiplied and plain
            // channels are equal.
            QVERIFY2(qAbs(qRed(pixel) - int(r * 255)) <= 1 && qAbs(qGreen(pixel) - int(g * 255)) <= 1
                         && qAbs(qBlue(pixel) - int(b * 255)) <= 1,
                     qPrintable(QStringLiteral("hue %1 gave %2").arg(probe.hue).arg(pixel, 8, 16)));
        }
        // The last point inside the circle fades.
        const int edgeAlpha = qAlpha(image.pixel(199, 100));
        // Column 199, row 100 is X = 99, Y = -1, about 99.005 from the centre and so less than one
        // pixel inside the radius.
        QVERIFY(edgeAlpha > 0 && edgeAlpha < 255);
    }

    void wheelImageCoversItsWholeBuffer_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPoint>("opaque"); // a pixel well inside the circle
        QTest::addColumn<QPoint>("clear"); // a pixel outside it
        // The circle's centre sits half the pixel width from the left and from the bottom.
        QTest::newRow("wider than high") << QSizeF(120, 80) << 1.0 << QPoint(110, 19) << QPoint(60, 79);
        // Half the width is 40, so the centre is at row 120 - 1 - 40 = 79. Column 75 is 35 away
        // from it, inside the circle; row 10 is 69 above it, outside.
        QTest::newRow("higher than wide") << QSizeF(80, 120) << 1.0 << QPoint(75, 79) << QPoint(40, 10);
        // 99.5 * 1.5 is 149.25, so the image must be rounded to 149 pixels each way.
        QTest::newRow("fractional pixels") << QSizeF(99.5, 99.5) << 1.5 << QPoint(140, 75) << QPoint(0, 0);
    }
    void wheelImageCoversItsWholeBuffer()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, scale);
        QFETCH(QPoint, opaque);
        QFETCH(QPoint, clear);
        // Rows run to the pixel height and columns to the pixel width: the far columns are
        // drawn and nothing is written past the buffer.
        const QImage image = ColorPickerColorChooserColorWheelView::colorWheelImageForSize(size, scale, 1.0f);
        QCOMPARE(image.width(), int(std::lround(size.width() * scale)));
        QCOMPARE(image.height(), int(std::lround(size.height() * scale)));
        // In the 120 x 80 row this is column 110, beyond the image's height, so it is opaque only
        // if the columns run to the width and not to the height.
        QCOMPARE(qAlpha(image.pixel(opaque)), 255);
        QCOMPARE(qAlpha(image.pixel(clear)), 0);
    }

    void cachesTheWheelImageByValue()
    {
        ColorPickerColorChooserView chooser;
        chooser.resize(228, 300);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        ColorPickerColorChooserColorWheelView* wheel = chooser.colorWheelView();
        chooser.setH(0.2f, 0.5f, 0.7f, 1.0f);
        // Grabbing paints the wheel at once, so the cached image is up to date when it is read on
        // the next line.
        wheel->grab();
        // A copy that shares its data keeps the cache key, while a newly built image gets another,
        // so equal keys mean the image was reused.
        const qint64 first = wheel->cachedColorWheelImage().cacheKey();
        chooser.setH(0.6f, 0.9f, 0.7f, 0.3f); // hue, saturation, alpha: same image
        wheel->grab();
        QCOMPARE(wheel->cachedColorWheelImage().cacheKey(), first);
        // Only the value differs from the call before, so a new key can come from nothing else.
        chooser.setH(0.6f, 0.9f, 0.4f, 0.3f); // another value: a new image
        wheel->grab();
        QVERIFY(wheel->cachedColorWheelImage().cacheKey() != first);
    }

    void wheelProbeShowsBrightnessAndRed()
    {
        ColorPickerColorChooserView chooser;
        chooser.resize(300, 335);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // Value 0.6 is 153 of 255, the level both probes below look for.
        chooser.setH(0.25f, 1.0f, 0.6f, 1.0f); // the marker sits at the top, out of the way
        ColorPickerColorChooserColorWheelView* wheel = chooser.colorWheelView();
        const QImage shot = wheel->grab().toImage();
        const QRectF q = wheel->rectForColorWheel();
        // The grab is in device pixels while the wheel's rectangle is in logical ones, so each
        // probe point is multiplied by this ratio.
        const double dpr = shot.devicePixelRatio();
        // The wheel's own centre pixel: half the width from the left and from the bottom.
        const int half = int(q.width()) / 2;
        // The image counts Y upward, so its middle row is one less than half from the top: a side
        // of 200 gives half = 100 and row 99.
        const QPointF middle(q.x() + half, q.y() + int(q.height()) - 1 - half);
        // At the centre saturation is 0, so the three channels must be equal and show the value
        // alone.
        const QColor centre = shot.pixelColor((middle * dpr).toPoint());
        QVERIFY2(qAbs(centre.red() - 153) <= 2 && centre.red() == centre.green() && centre.green() == centre.blue(),
                 qPrintable(centre.name()));
        // Four pixels inside the right edge is hue 0 at nearly full saturation. With a radius of
        // 100 that is 0.96, leaving green and blue at about 153 * 0.04 = 6, hence the limit of 8.
        const QColor rim = shot.pixelColor((QPointF(q.right() - 4, q.center().y()) * dpr).toPoint());
        QVERIFY2(qAbs(rim.red() - 153) <= 3 && rim.green() <= 8 && rim.blue() <= 8, qPrintable(rim.name()));
    }

    void laysOutTopDown_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QRect>("frame");
        // A chooser 300 x 335 (a picker 300 wide with the colours).
        QTest::newRow("wheel") << "wheel" << QRect(4, 0, 268, 267);
        // The wheel ends at x = 272; a gap of 8, the 16 of this slider and a margin of 4 make up
        // the 300.
        QTest::newRow("lightness") << "lightness" << QRect(280, 0, 16, 267);
        QTest::newRow("red") << "red" << QRect(0, 271, 300, 16);
        // Red starts at 271 and alpha at 319, which leaves 48 pixels, three rows of 16 counting
        // red's own. Alpha ends at 335, the bottom of the chooser.
        QTest::newRow("alpha") << "alpha" << QRect(0, 319, 300, 16);
        QTest::newRow("pipette") << "pipette" << QRect(12, 235, 24, 24);
        QTest::newRow("system dialog") << "dialog" << QRect(12, 4, 24, 24);
    }
    void laysOutTopDown()
    {
        QFETCH(QString, part);
        QFETCH(QRect, frame);
        ColorPickerColorChooserView chooser;
        chooser.resize(300, 335);
        chooser.show();
        // Each part name in the rows must be a key here, since value() gives a null pointer for an
        // unknown one.
        const QHash<QString, QWidget*> parts {
            { "wheel", chooser.colorWheelView() },
            { "lightness", chooser.lightnessSlider() },
            { "red", chooser.redSlider() },
            { "alpha", chooser.alphaSlider() },
            { "pipette", chooser.pickColorFromScreenButton() },
            { "dialog", chooser.pickColorFromColorDialogButton() },
        };
        QCOMPARE(parts.value(part)->geometry(), frame);
    }

    void slidersEditTheColour()
    {
        ColorPickerColorChooserView chooser;
        chooser.resize(300, 335);
        chooser.show();
        chooser.setH(0.0f, 1.0f, 1.0f, 1.0f); // pure red
        QSignalSpy begin(&chooser, &ColorPickerColorChooserView::willBeginChanging);
        QSignalSpy changed(&chooser, &ColorPickerColorChooserView::changed);
        QSignalSpy end(&chooser, &ColorPickerColorChooserView::didEndChanging);
        ColorPickerColorChooserColorSliderView* red = chooser.redSlider();
        // Dragged past the left end of the track: red 0, so black.
        dragTo(red, { QPoint(200, 8), QPoint(100, 8), QPoint(0, 8) });
        QCOMPARE(red->value(), 0.0f);
        QCOMPARE(chooser.v(), 0.0f);
        float r, g, b;
        KTColorHelper::convertHSVtoRGB(chooser.h(), chooser.s(), chooser.v(), r, g, b);
        // No channel is negative, so a sum of 0 means that each is 0. Hue and saturation are not
        // compared, as with value 0 any of them is black.
        QCOMPARE(r + g + b, 0.0f);
        // The whole drag is one edit: a single begin and a single end, however many moves lie
        // between.
        QCOMPARE(begin.count(), 1);
        QCOMPARE(end.count(), 1);
        // The slider gets four mouse events at three points; the release repeats the last point
        // and must not add a fourth change.
        QCOMPARE(changed.count(), 3);
    }

    void typesSliderNumbers_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("number"); // what the slider holds afterwards, of 255
        QTest::newRow("alpha 128") << "alpha"
                                   << "128" << 128;
        QTest::newRow("alpha 0") << "alpha"
                                 << "0" << 0;
        QTest::newRow("alpha above 255 is clamped") << "alpha"
                                                    << "300" << 255;
        QTest::newRow("alpha below 0 is clamped") << "alpha"
                                                  << "-5" << 0;
        // The colour sliders' values go through hue, saturation and value and come back.
        QTest::newRow("red 128") << "red"
                                 << "128" << 128;
        QTest::newRow("green 18") << "green"
                                  << "18" << 18;
        QTest::newRow("blue 999 is clamped") << "blue"
                                             << "999" << 255;
        // The smallest step above 0, where an error in the conversion there and back weighs most
        // against the number.
        QTest::newRow("red 1") << "red"
                               << "1" << 1;
    }
    void typesSliderNumbers()
    {
        QFETCH(QString, slider);
        QFETCH(QString, typed);
        QFETCH(int, number);
        ColorPickerColorChooserView chooser;
        chooser.resize(300, 335);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // A half grey at half alpha puts all four sliders at 0.5, so the checks on the opened
        // field hold for whichever one the row names.
        chooser.setH(0.0f, 0.0f, 0.5f, 0.5f);
        ColorPickerColorChooserColorSliderView* target = slider == QLatin1String("red") ? chooser.redSlider()
            : slider == QLatin1String("green")                                          ? chooser.greenSlider()
            : slider == QLatin1String("blue")                                           ? chooser.blueSlider()
                                                                                        : chooser.alphaSlider();
        QSignalSpy begin(&chooser, &ColorPickerColorChooserView::willBeginChanging);
        QSignalSpy changed(&chooser, &ColorPickerColorChooserView::changed);
        QSignalSpy end(&chooser, &ColorPickerColorChooserView::didEndChanging);
        // A click on the number opens the field without touching the value, yet brackets.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(target->width() - 10, 8));
        QLineEdit* field = target->numericValueTextField();
        QVERIFY(field);
        // 0.5 * 255 is 127.5 and the field shows 127. The slider must still hold 0.5, not 127 /
        // 255, or merely opening the field would change the colour.
        QCOMPARE(field->text(), QStringLiteral("127"));
        QCOMPARE(target->value(), 0.5f);
        QCOMPARE(begin.count(), 1);
        QCOMPARE(end.count(), 1);
        QCOMPARE(changed.count(), 0);
        // With the old number selected, the first key replaces it instead of adding to 127.
        field->selectAll();
        // What is typed stays as typed, keystroke by keystroke.
        for (qsizetype i = 0; i < typed.size(); ++i) {
            // While typing, the text is not rewritten: "-" stands alone before the 5, and "300"
            // stays in the field although the value is clamped to 255.
            QTest::keyClick(field, typed.at(i).toLatin1());
            QCOMPARE(field->text(), typed.left(i + 1));
        }
        // Only a lower bound, so the test does not fix how many of the keystrokes report a change.
        QVERIFY(changed.count() >= 1);
        QTest::keyClick(field, Qt::Key_Return);
        // The field exists only during an edit and may go a little after the key, so the check
        // runs the event loop until it is gone.
        QTRY_VERIFY(!target->numericValueTextField());
        // The typed number, clamped, is what the slider and the chooser's colour hold.
        QVERIFY2(qAbs(target->value() * 255.0f - float(number)) < 0.01f,
                 qPrintable(QString::number(target->value() * 255.0f)));
        float r = 0, g = 0, b = 0;
        KTColorHelper::convertHSVtoRGB(chooser.h(), chooser.s(), chooser.v(), r, g, b);
        // Reads the edited channel back from the chooser's own colour, so a slider that changed
        // only itself would fail.
        const float channel = slider == QLatin1String("red") ? r
            : slider == QLatin1String("green")               ? g
            : slider == QLatin1String("blue")                ? b
                                                             : chooser.a();
        // The tolerance is a hundredth of one step of 255, far too tight for a colour that lost
        // precision on its way through hue, saturation and value.
        QVERIFY2(qAbs(channel * 255.0f - float(number)) < 0.01f, qPrintable(QString::number(channel * 255.0f)));
        QCOMPARE(target->numberText(), QString::number(number));
    }

private:
    // Needs at least one point, in the widget's own coordinates. The first is the press, each
    // later one a move, and the release comes at the last, so a single point makes a click.
    static void dragTo(QWidget* widget, const QList<QPoint>& points)
    {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            QTest::mouseMove(widget, points[i]);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, points.last());
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestColorChooser)
#include "tst_colorchooser.moc"
