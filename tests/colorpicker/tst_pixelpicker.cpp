// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorPickerTestSupport.h"
#include "controls/colorpicker/ColorPickerControlView.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerController.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindow.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerDelegate.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerShieldingWindow.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "platform/toolkit/PopoverWindow.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QVector3D>
#include <QtTest>

namespace {
// Runs the screen pixel picker against an injected cursor position and an injected screen image,
// so results do not depend on the real display. A controller is started, shows a ring window and a
// shielding window, and reports a pick to its delegate, which here just records the values. A
// click on the shield picks, while a key press or a failed capture ends the session without a
// colour. The injected functions and the override cursor are application-wide, so cleanup has to
// reset them after each test.
struct RecordingDelegate : ColorPickerScreenPixelPickerControllerDelegate {
    QList<QVector3D> picks;
    void colorPickerScreenPixelPickerControllerDidPickColor(ColorPickerScreenPixelPickerController*, float r, float g,
                                                            float b) override
    {
        picks << QVector3D(r, g, b);
    }
};

// Capture answers: a filled screen, nothing at all, or only the 1 x 1 permission probe.
enum class Capture { Works, Refused, OnlyProbe };

// Must be called before start(), which already reads the cursor and the screen. The cursor stands
// still at (20, 30), and each successful capture is one flat colour, so tests check the colour
// delivered and not which pixel was read.
void injectScreen(Capture mode, const QColor& fill = QColor(51, 102, 204))
{
    ColorPickerScreenPixelPickerController::setCursorFunction([] { return QPointF(20, 30); });
    // The mode and the fill are captured by value, because the function is stored and called long
    // after this helper has returned.
    ColorPickerScreenPixelPickerController::setCaptureFunction([mode, fill](const QRect& rect) -> QImage {
        // An empty image is how a capture reports failure. OnlyProbe lets a rectangle one pixel
        // wide through and refuses anything wider, so the permission check succeeds but reading
        // the screen does not.
        if (mode == Capture::Refused || (mode == Capture::OnlyProbe && rect.width() > 1))
            return {};
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(fill);
        return image;
    });
}
}

class TestPixelPicker : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Empty functions remove the injected ones; without this the next test would go on seeing
        // this test's screen.
        ColorPickerScreenPixelPickerController::setCursorFunction({});
        ColorPickerScreenPixelPickerController::setCaptureFunction({});
        PopoverWindow::setCompositingProbe({});
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        // Override cursors form a stack, so a test that failed halfway may have left more than
        // one. Restoring until none is left clears them all.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void ringFrameCentresOnTheMouse_data()
    {
        QTest::addColumn<QPointF>("mouse");
        QTest::addColumn<QRect>("frame");
        // The left and top edges are the mouse position rounded up, minus 33: 100.2 becomes 101
        // and gives 68, while 50 stays whole and gives 17. Rounding to the nearest would give 67.
        QTest::newRow("fraction rounds up") << QPointF(100.2, 50.0) << QRect(68, 17, 65, 65);
        QTest::newRow("whole") << QPointF(33, 33) << QRect(0, 0, 65, 65);
    }
    void ringFrameCentresOnTheMouse()
    {
        QFETCH(QPointF, mouse);
        QFETCH(QRect, frame);
        QCOMPARE(ColorPickerScreenPixelPickerController::cursorWindowFrameForMouseLocation(mouse), frame);
    }

    void clickPicksTheSampledPixel()
    {
        injectScreen(Capture::Works);
        RecordingDelegate delegate;
        ColorPickerScreenPixelPickerController controller(&delegate);
        // The user data is set before the session and read after it, to show that neither picking
        // nor stopping drops it.
        controller.setUserData(QStringLiteral("carried"));
        controller.start();
        QVERIFY(controller.isPicking());
        QVERIFY(controller.cursorWindow() && controller.cursorWindow()->isVisible());
        // The same rule as in the frame test: 20 - 33 = -13 and 30 - 33 = -3. The ring may hang
        // over the screen's edge and is not pushed back inside.
        QCOMPARE(controller.cursorWindow()->geometry(), QRect(-13, -3, 65, 65));
        QCOMPARE(controller.cursorWindow()->sampledColor(), QColor(51, 102, 204));
        QVERIFY(controller.shieldingWindow() && controller.shieldingWindow()->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

        QTest::mouseClick(controller.shieldingWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
        QTRY_COMPARE(delegate.picks.size(), 1);
        // Components arrive as fractions of 255: 51, 102 and 204 become 0.2, 0.4 and 0.8.
        QCOMPARE(delegate.picks.first(), QVector3D(0.2f, 0.4f, 0.8f));
        QVERIFY(!controller.isPicking());
        // Picking ends first and the two windows may go later from the event loop, so their
        // disappearance is polled.
        QTRY_VERIFY(!controller.cursorWindow() && !controller.shieldingWindow());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(controller.userData().toString(), QStringLiteral("carried"));
    }

    void keyCancels()
    {
        injectScreen(Capture::Works);
        RecordingDelegate delegate;
        ColorPickerScreenPixelPickerController controller(&delegate);
        controller.start();
        // Guarded pointers follow the windows themselves, so the wait below proves that they are
        // destroyed and not merely hidden or forgotten by the controller.
        QPointer<QWidget> shield = controller.shieldingWindow();
        QPointer<QWidget> ring = controller.cursorWindow();
        // An ordinary letter is used on purpose: cancelling is not reserved for Escape.
        QTest::keyClick(shield.data(), Qt::Key_A);
        QTRY_VERIFY(!shield && !ring);
        QVERIFY(!controller.isPicking());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(delegate.picks.isEmpty());
    }

    void secondStartEndsTheFirst()
    {
        injectScreen(Capture::Works);
        RecordingDelegate delegate;
        ColorPickerScreenPixelPickerController controller(&delegate);
        controller.start();
        QPointer<QWidget> firstShield = controller.shieldingWindow();
        // Starting again while picking replaces the session. The old shield must go without
        // reporting a colour, and the new one must be in place.
        controller.start();
        QTRY_VERIFY(!firstShield);
        QVERIFY(controller.isPicking());
        QVERIFY(controller.shieldingWindow());
        QVERIFY(delegate.picks.isEmpty());
        controller.stop();
        // Each override cursor needs its own restore, so a second start that pushed another one
        // would leave the cross behind after this single stop.
        QVERIFY(!QGuiApplication::overrideCursor()); // one override for the two starts
    }

    void withoutCaptureShowsTheAlert()
    {
        injectScreen(Capture::Refused);
        RecordingDelegate delegate;
        ColorPickerScreenPixelPickerController controller(&delegate);
        // The check is static and goes through the injected capture function, so it can be asked
        // before any session exists.
        QVERIFY(!ColorPickerScreenPixelPickerController::canRecordScreen());
        controller.start();
        QPointer<QMessageBox> alert = controller.permissionAlert();
        QVERIFY(alert);
        QTRY_VERIFY(alert->isVisible());
        QVERIFY(!alert->text().isEmpty());
        // A refused start leaves nothing half done: the alert is shown in place of the ring, the
        // shield and the cursor, not on top of them.
        QVERIFY(!controller.isPicking());
        QVERIFY(!controller.cursorWindow() && !controller.shieldingWindow());
        QVERIFY(!QGuiApplication::overrideCursor());
        alert->close();
        QVERIFY(delegate.picks.isEmpty());
    }

    // Without a compositing manager a see-through window is black where it is clear: the
    // ring's window is then cut to the ring.
    void ringIsShapedWithoutCompositing_data()
    {
        QTest::addColumn<bool>("composites");
        QTest::newRow("composited") << true;
        QTest::newRow("no compositing manager") << false;
    }
    void ringIsShapedWithoutCompositing()
    {
        QFETCH(bool, composites);
        // Set before start(), so the ring's window is created with the answer already known.
        PopoverWindow::setCompositingProbe([composites] { return composites; });
        injectScreen(Capture::Works);
        RecordingDelegate delegate;
        ColorPickerScreenPixelPickerController controller(&delegate);
        controller.start();
        QWidget* ring = controller.cursorWindow();
        QVERIFY(ring);
        QCOMPARE(ring->testAttribute(Qt::WA_TranslucentBackground), composites);
        // QWidget returns an empty region when no mask is set, which is the expected state when
        // the window can be translucent.
        const QRegion mask = ring->mask();
        if (composites) {
            QVERIFY(mask.isEmpty());
        } else {
            // The ring's window is 65 by 65, so (32, 32) is its centre, and (0, 0) and (64, 64)
            // are opposite corners. The points tested on the ring lie 26 above and 26 to the left
            // of the centre.
            QVERIFY(!mask.contains(QPoint(32, 32))); // the hole, where the pixel shows
            QVERIFY(!mask.contains(QPoint(0, 0))); // the corners
            QVERIFY(!mask.contains(QPoint(64, 64)));
            QVERIFY(mask.contains(QPoint(32, 6))); // the ring itself
            QVERIFY(mask.contains(QPoint(6, 32)));
        }
        controller.stop();
    }

    // Started from a colour popover, the pick lands in the popover's colour; the click on the
    // screen is not a click outside that closes the popover first.
    void pickFromAPopoverAppliesTheColour()
    {
        // The screen's colour differs from the blue the handle starts with, so the final
        // comparison can only pass if the pick was applied.
        injectScreen(Capture::Works, QColor(204, 51, 0));
        ColorBoard board;
        ECColorHandle* handle = board.handleOn(0, 0, 1);
        QWidget window;
        window.resize(400, 300);
        auto* well = new ColorPickerControlView(QRect(20, 20, 44, 22), handle, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(well, Qt::LeftButton);
        QList<BaseFloatingWidget*> open = BaseFloatingWidget::currentlyOpenWidgets();
        QCOMPARE(open.size(), 1);
        QPointer<ColorPickerWidget> widget = qobject_cast<ColorPickerWidget*>(open.first());
        QVERIFY(widget && widget->colorPickerView());
        ColorPickerView* picker = widget->colorPickerView();
        picker->startPickingColorFromColorChooserView(picker->colorChooserView());
        ColorPickerScreenPixelPickerController* controller = picker->screenPixelPicker();
        QVERIFY(controller && controller->isPicking());
        // Both picker windows must carry the mark that keeps popovers open, or the click on the
        // shield would count as a click outside.
        for (QWidget* window : { static_cast<QWidget*>(controller->shieldingWindow()),
                                 static_cast<QWidget*>(controller->cursorWindow()) })
            QVERIFY(PopoverWindow::keepsPopoversOpen(window));
        QTest::mouseClick(controller->shieldingWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
        QTRY_VERIFY(!controller->isPicking());
        // The guarded pointer shows that the popover was not destroyed, and isOpen() that it was
        // not closed either.
        QVERIFY(widget && widget->isOpen());
        QCOMPARE(handle->color()->platformColor().rgb(), QColor(204, 51, 0).rgb());
    }

    void failedCaptureDeliversNoColour()
    {
        // The probe passes but the screen itself cannot be read: a click is a cancel.
        injectScreen(Capture::OnlyProbe);
        RecordingDelegate delegate;
        ColorPickerScreenPixelPickerController controller(&delegate);
        controller.start();
        QVERIFY(controller.isPicking());
        // -1 lies outside the valid range of 0 to 1, so it reveals whether a failed read wrote to
        // its output.
        float r = -1, g = -1, b = -1;
        QVERIFY(!controller.getCenterPixelFromScreen(&r, &g, &b));
        QCOMPARE(r, -1.0f);
        // Called directly, as a click on the shield would do. The session ends before the call
        // returns, and the delegate hears nothing instead of getting a made-up colour such as
        // black.
        controller.pickCurrentColorFromShieldingWindow();
        QVERIFY(delegate.picks.isEmpty());
        QVERIFY(!controller.isPicking());
    }
};

QTEST_MAIN(TestPixelPicker)
#include "tst_pixelpicker.moc"
