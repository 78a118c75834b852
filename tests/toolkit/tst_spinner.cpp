// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/SpinnerView.h"

#include <QtTest>

namespace {

// Renders the spinner into a transparent image and counts the pixels with any alpha. The size is
// taken from the widget, so a caller resizes it first: 32 by 32 gives 1024 pixels to look at.
int inkedPixels(SpinnerView& spinner)
{
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the image
    // and count as ink. The empty region means the whole widget.
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

}

class TestSpinner : public QObject {
    Q_OBJECT
private slots:
    void startAndStop()
    {
        SpinnerView spinner;
        spinner.resize(spinner.sizeHint());
        // Attached before the first start, so its count covers both changes: one for the two
        // starts together, one for the stop.
        QSignalSpy spy(&spinner, &SpinnerView::animatingChanged);
        QVERIFY(!spinner.isAnimating());

        spinner.startAnimation();
        spinner.startAnimation();
        QVERIFY(spinner.isAnimating());
        QCOMPARE(spy.count(), 1);
        const int firstStep = spinner.step();
        // Runs the event loop until the step moves on; the first step may be any number.
        QTRY_VERIFY(spinner.step() != firstStep);

        spinner.stopAnimation();
        QVERIFY(!spinner.isAnimating());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
    }

    void drawing_data()
    {
        QTest::addColumn<bool>("animating");
        QTest::addColumn<bool>("displayedWhenStopped");
        QTest::addColumn<bool>("inked");

        QTest::newRow("animating") << true << false << true;
        QTest::newRow("stopped, displayed") << false << true << true;
        QTest::newRow("stopped, hidden") << false << false << false;
    }

    void drawing()
    {
        QFETCH(bool, animating);
        QFETCH(bool, displayedWhenStopped);
        QFETCH(bool, inked);
        SpinnerView spinner;
        spinner.resize(32, 32);
        spinner.setDisplayedWhenStopped(displayedWhenStopped);
        if (animating)
            spinner.startAnimation();
        // Ink means more than 20 pixels, so a few stray ones still count as blank.
        QCOMPARE(inkedPixels(spinner) > 20, inked);
    }
};

QTEST_MAIN(TestSpinner)
#include "tst_spinner.moc"
