// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECAppearanceHelper.h"
#include "panels/tools/ToolsContentViewItemViewSeparatorView.h"
#include "platform/toolkit/WindowState.h"

#include <QtTest>

// The tools column's separator on a display of twice the density.
class TestToolsPanelHiDpi : public QObject {
    Q_OBJECT
private slots:
    void separatorIsOneDevicePixelThick()
    {
        QWidget host;
        host.resize(94, 6);
        ToolsContentViewItemViewSeparatorView separator(nullptr, &host);
        separator.setGeometry(0, 0, 94, 6);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(backingScaleFactorIfAvailable(&separator), 2.0);
        const QImage image = separator.grab().toImage();
        QCOMPARE(image.height(), 12);
        const QColor line = ECAppearanceHelper::sharedAppearanceHelper()->secondLevelBackgroundSeparatorColor(
            windowIsInActiveState(&separator));
        QVERIFY(line.alpha() > 0);
        // Down the middle column exactly one row of device pixels differs from the background.
        const QColor background = image.pixelColor(0, 0);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += image.pixelColor(image.width() / 2, y) != background ? 1 : 0;
        QCOMPARE(rows, 1);
        // As long as the inner width, centred: 56 points are 112 pixels.
        int columns = 0;
        const int lineRow = 6;
        for (int x = 0; x < image.width(); ++x)
            columns += image.pixelColor(x, lineRow) != background ? 1 : 0;
        QCOMPARE(columns, 112);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestToolsPanelHiDpi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_toolspanelhidpi.moc"
