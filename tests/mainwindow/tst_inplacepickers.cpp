// SPDX-License-Identifier: GPL-3.0-or-later
// The colour pickers the window opens in place for the canvas's colour stops: at most one per
// stop, following it, closed when it goes, when the user closes it and with the window.
#include "WindowTestEnvironment.h"

#include "controls/BaseFloatingWidget.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/model/ECColorHandle.h"
#include "platform/toolkit/Popover.h"

#include <QtTest>

namespace {

// The result is a snapshot of raw pointers. The canvas may drop its handles when the selection
// changes, so the tests keep those they use in a QPointer. Colour handles without an ECColorHandle
// are left out, as there would be nothing to edit.
QList<ECDocumentCanvasViewHandle*> colorHandles(ECDocumentCanvasView* canvas)
{
    QList<ECDocumentCanvasViewHandle*> handles;
    for (ECDocumentCanvasViewHandle* handle : canvas->currentHandles())
        if (handle->kind() == ECDocumentCanvasViewHandle::Color && handle->colorHandle())
            handles.append(handle);
    return handles;
}

} // namespace

// Each test builds its own environment and calls prepare first. The pickers are also tracked in a
// list shared by all windows, which cleanup empties between tests.
class TestInPlacePickers : public QObject {
    Q_OBJECT

private:
    // A shown window whose star has a gradient fill and is selected, so that its colour
    // stops are canvas handles.
    static ECDocumentCanvasView* prepare(WindowTestEnvironment& env)
    {
        MainWindow* window = env.makeWindow();
        if (!window)
            return nullptr;
        auto* fill = new ECFillWithGradientFilter;
        // The gradient is added before the star is selected, so the selection already finds colour
        // stops to make handles for.
        env.star()->addFilter(fill);
        window->resize(1300, 760);
        window->show();
        // The handles are read in view coordinates, so the window has to be really on screen
        // before the canvas is used.
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        canvas->setSelectedObjects({ env.star() });
        return canvas;
    }

private slots:
    // Runs after each test, even a failed one, so a picker left open cannot reach the next test.
    void cleanup() { BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true); }

    void oncePerHandleAndFollowsIt()
    {
        WindowTestEnvironment env;
        ECDocumentCanvasView* canvas = prepare(env);
        QVERIFY(canvas);
        MainWindow* window = env.window();
        // Two stops are needed, one for the repeated request and one to show that another stop
        // gets a separate picker.
        QTRY_VERIFY(colorHandles(canvas).size() >= 2);
        QPointer<ECDocumentCanvasViewHandle> first = colorHandles(canvas).at(0);
        QPointer<ECDocumentCanvasViewHandle> second = colorHandles(canvas).at(1);

        // This is the call the canvas makes when a stop is to be edited. A true result means that
        // the window has taken the request.
        QVERIFY(window->canvasRequestsEditOfColorHandle(canvas, first->colorHandle(),
                                                        first->currentPositionInViewCoordinates(), first));
        QPointer<BaseFloatingWidget> picker = window->inPlaceColorPickerWidgetForHandle(first);
        QVERIFY(picker && picker->isOpen());
        QVERIFY(qobject_cast<ColorPickerWidget*>(picker.data()));
        QCOMPARE(qobject_cast<ColorPickerWidget*>(picker.data())->colorHandle(), first->colorHandle());
        const QPoint at = first->currentPositionInViewCoordinates().toPoint();
        // The popover points at a 32 by 32 square centred on the stop. For a stop at (200, 150)
        // the square starts at (184, 134).
        QCOMPARE(picker->popover()->positioningRect(), QRect(at - QPoint(16, 16), QSize(32, 32)));

        // A second request for the same stop opens nothing; another stop gets its own.
        const int open = int(BaseFloatingWidget::currentlyOpenWidgets().size());
        QVERIFY(window->canvasRequestsEditOfColorHandle(canvas, first->colorHandle(), QPointF(), first));
        QCOMPARE(int(BaseFloatingWidget::currentlyOpenWidgets().size()), open);
        QCOMPARE(window->inPlaceColorPickerWidgetForHandle(first), picker.data());
        QVERIFY(window->showInPlaceColorPickerWidgetForColorHandle(second->colorHandle(), second));
        QVERIFY(window->inPlaceColorPickerWidgetForHandle(second)
                && window->inPlaceColorPickerWidgetForHandle(second) != picker.data());

        // Moving the object moves the stop; its picker goes along.
        env.star()->setPosition(env.star()->position() + QPointF(40, 25));
        // The handle moves only once the canvas has caught up with the star, so this waits until
        // its position differs from the old one. Without that, the check below could pass with a
        // picker that never moved.
        QTRY_VERIFY(first && first->currentPositionInViewCoordinates().toPoint() != at);
        // Called directly so that the result does not depend on when the canvas reports its
        // handles.
        window->canvasDidUpdateHandles(canvas);
        QVERIFY(picker && picker->isOpen());
        QCOMPARE(picker->popover()->positioningRect(),
                 QRect(first->currentPositionInViewCoordinates().toPoint() - QPoint(16, 16), QSize(32, 32)));
    }

    void closedWhenTheHandleGoes()
    {
        WindowTestEnvironment env;
        ECDocumentCanvasView* canvas = prepare(env);
        QVERIFY(canvas);
        MainWindow* window = env.window();
        QTRY_VERIFY(!colorHandles(canvas).isEmpty());
        QPointer<ECDocumentCanvasViewHandle> handle = colorHandles(canvas).first();
        QPointer<BaseFloatingWidget> picker
            = window->showInPlaceColorPickerWidgetForColorHandle(handle->colorHandle(), handle);
        QVERIFY(picker && picker->isOpen());
        // Without a selection the star's stops are no longer shown, so their handles go and the
        // picker loses what it was editing.
        canvas->setSelectedObjects({});
        // The picker may be closed or already deleted, and either will do.
        QTRY_VERIFY(!picker || !picker->isOpen());
        // If the handle has been deleted the QPointer passes null here, and the lookup must find
        // nothing in that case too.
        QVERIFY(!window->inPlaceColorPickerWidgetForHandle(handle));
    }

    void closingFreesTheHandle()
    {
        WindowTestEnvironment env;
        ECDocumentCanvasView* canvas = prepare(env);
        QVERIFY(canvas);
        MainWindow* window = env.window();
        QTRY_VERIFY(!colorHandles(canvas).isEmpty());
        QPointer<ECDocumentCanvasViewHandle> handle = colorHandles(canvas).first();
        QPointer<BaseFloatingWidget> picker
            = window->showInPlaceColorPickerWidgetForColorHandle(handle->colorHandle(), handle);
        QVERIFY(picker);
        picker->close();
        // There is no waiting after close(), so the window must forget the picker at once, even if
        // the widget is deleted later.
        QVERIFY(!window->inPlaceColorPickerWidgetForHandle(handle));
        QPointer<BaseFloatingWidget> again
            = window->showInPlaceColorPickerWidgetForColorHandle(handle->colorHandle(), handle);
        // A stale record would return the closed picker instead of opening one, so the new one
        // must be open and be the one on record.
        QVERIFY(again && again->isOpen());
        QCOMPARE(window->inPlaceColorPickerWidgetForHandle(handle), again.data());
    }

    // Without a canvas handle the picker opens at the mouse and is not tied to anything.
    void withoutAHandleNothingIsRecorded()
    {
        WindowTestEnvironment env;
        ECDocumentCanvasView* canvas = prepare(env);
        QVERIFY(canvas);
        MainWindow* window = env.window();
        ECColorHandle colorHandle;
        QPointer<BaseFloatingWidget> picker = window->showInPlaceColorPickerWidgetForColorHandle(&colorHandle, nullptr);
        QVERIFY(picker && picker->isOpen());
        // The picker must not be filed under a null handle, or every later request without a
        // handle would find it.
        QVERIFY(!window->inPlaceColorPickerWidgetForHandle(nullptr));
        // Handle updates leave it alone: only pickers of handles are checked.
        window->canvasDidUpdateHandles(canvas);
        QVERIFY(picker && picker->isOpen());
        // Without a colour to edit nothing opens and the result is null.
        QVERIFY(!window->showInPlaceColorPickerWidgetForColorHandle(nullptr, nullptr));
    }

    void closedWithTheWindow()
    {
        WindowTestEnvironment env;
        ECDocumentCanvasView* canvas = prepare(env);
        QVERIFY(canvas);
        MainWindow* window = env.window();
        QTRY_VERIFY(!colorHandles(canvas).isEmpty());
        QPointer<ECDocumentCanvasViewHandle> handle = colorHandles(canvas).first();
        QPointer<BaseFloatingWidget> picker
            = window->showInPlaceColorPickerWidgetForColorHandle(handle->colorHandle(), handle);
        QVERIFY(picker && picker->isOpen());
        // Tears the window down while the handle and the selection still exist, so the picker has
        // to be closed by the window and not by a vanishing handle.
        window->teardown();
        QTRY_VERIFY(!picker || !picker->isOpen());
        // The shared list outlives the window, so the picker must be gone from it as well.
        QVERIFY(!BaseFloatingWidget::currentlyOpenWidgets().contains(picker.data()));
    }
};

QTEST_MAIN(TestInPlacePickers)
#include "tst_inplacepickers.moc"
