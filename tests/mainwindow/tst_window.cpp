// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestEnvironment.h"

#include "controls/BaseFloatingWidget.h"
#include "controls/KTOpenGLCompositionHint.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/model/ECColorHandle.h"
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECUndo.h"
#include "core/support/ECWebEngineAvailability.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/toolkit/ResponderChain.h"
#include "platform/toolkit/SpinnerView.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QUndoStack>

// A small popover widget with content made in code.
class TestPopover : public BaseFloatingWidget {
    Q_OBJECT
public:
    TestPopover()
    {
        auto* content = new QWidget;
        content->resize(120, 40);
        setContentView(content);
    }
};

class TestMainWindow : public QObject {
    Q_OBJECT
public:
    // As the program does: the web engine needs contexts shared.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private:
    static void showWindow(MainWindow* window)
    {
        window->resize(1300, 760);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

private slots:
    void cleanup() { BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true); }

    void deleteKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("deletes");
        for (int key : { int(Qt::Key_Backspace), int(Qt::Key_Delete) }) {
            const QString name = key == Qt::Key_Backspace ? "backspace" : "delete";
            QTest::newRow(qPrintable(name + ", plain")) << key << "plain" << true;
            QTest::newRow(qPrintable(name + ", popover open")) << key << "popover" << false;
            QTest::newRow(qPrintable(name + ", dragging")) << key << "dragging" << false;
            QTest::newRow(qPrintable(name + ", commands disabled")) << key << "disabled" << false;
        }
    }
    void deleteKey()
    {
        QFETCH(int, key);
        QFETCH(QString, state);
        QFETCH(bool, deletes);
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        canvas->setFocus();
        canvas->setSelectedObjects({ env.star() });
        ECUndo::closeImplicitGroup(env.document()->undoStack());
        const int undoCount = env.document()->undoStack()->count();
        ECObjectsContainer* artboard = env.document()->document()->primaryObjectsContainer();

        if (state == "popover") {
            auto* popover = BaseFloatingWidget::create<TestPopover>();
            popover->showAtPoint(QPoint(50, 50), canvas);
            QVERIFY(BaseFloatingWidget::isAnyWidgetVisible());
        } else if (state == "dragging") {
            canvas->setUserIsCurrentlyModifyingObjects(true);
        } else if (state == "disabled") {
            env.document()->allowsCommands = false;
        }
        QCOMPARE(window->deleteKeyMayDelete(), state == "plain" || state == "disabled");
        QTest::keyClick(canvas, Qt::Key(key));
        ECUndo::closeImplicitGroup(env.document()->undoStack());
        QCOMPARE(artboard->objectsCount(), deletes ? 0 : 1);
        QCOMPARE(env.document()->undoStack()->count(), deletes ? undoCount + 1 : undoCount);
        // The menu command obeys the same rules.
        if (!deletes && state != "disabled")
            QVERIFY(!window->responderChain()->validateActionNamed("delete"));
        canvas->setUserIsCurrentlyModifyingObjects(false);
    }

    void canvasEventsWhilePopoverOpen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("handled");
        const QList<QPair<int, QString>> types = { { QEvent::MouseButtonPress, "press" },
                                                   { QEvent::MouseButtonRelease, "release" },
                                                   { QEvent::KeyPress, "key press" },
                                                   { QEvent::KeyRelease, "key release" },
                                                   { QEvent::Wheel, "wheel" },
                                                   { QEvent::HoverMove, "hover" } };
        for (const auto& [type, name] : types) {
            const bool blocked = type != QEvent::Wheel && type != QEvent::HoverMove;
            QTest::newRow(qPrintable(name + ", popover")) << type << true << !blocked;
            QTest::newRow(qPrintable(name + ", none")) << type << false << true;
        }
    }
    void canvasEventsWhilePopoverOpen()
    {
        QFETCH(int, type);
        QFETCH(bool, visible);
        QFETCH(bool, handled);
        QCOMPARE(MainWindow::shouldHandleEventType(type, visible), handled);
    }

    void dragsRefusedButMovesPassWhilePopoverOpen()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        auto* popover = BaseFloatingWidget::create<TestPopover>();
        popover->showAtPoint(QPoint(50, 50), canvas);
        QMouseEvent drag(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QVERIFY(!window->canvasShouldHandleEvent(canvas, &drag));
        QVERIFY(window->canvasShouldHandleEvent(canvas, &move));
        popover->close();
        QTRY_VERIFY(!BaseFloatingWidget::isAnyWidgetVisible());
        QVERIFY(window->canvasShouldHandleEvent(canvas, &drag));
    }

    void undoDisabledWhileAGroupIsOpen()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        QUndoStack* stack = env.document()->undoStack();
        ResponderChain* chain = window->responderChain();
        env.star()->setPosition(QPointF(120, 100));
        ECUndo::closeImplicitGroup(stack);
        QVERIFY(chain->validateActionNamed("undo"));
        stack->beginMacro("Open group");
        QVERIFY(!chain->validateActionNamed("undo"));
        stack->endMacro();
        ECUndo::beginGroup(stack, "Named");
        QVERIFY(!chain->validateActionNamed("undo"));
        ECUndo::endGroup(stack);
        QVERIFY(chain->validateActionNamed("undo"));
    }

    void labelsRequestOnlyForTheActiveArtboard()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        canvas->setSelectedObjects({ env.star() });
        ECObjectsContainer* active = canvas->activeObjectsContainer();
        QVERIFY(active);
        ECObjectsContainer other;
        QVERIFY(!window->editLabelsRequest(&other));
        QVERIFY(!window->editLabelsRequest(nullptr));
        QVERIFY(window->editLabelsRequest(active));
    }

    void oneInPlacePickerPerHandle()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        canvas->setSelectedObjects({ env.star() });
        QTRY_VERIFY(!canvas->currentHandles().isEmpty());
        QPointer<ECDocumentCanvasViewHandle> handle = canvas->currentHandles().first();
        ECColorHandle colorHandle;

        QVERIFY(window->canvasRequestsEditOfColorHandle(canvas, &colorHandle, QPointF(), handle));
        QPointer<BaseFloatingWidget> picker = window->inPlaceColorPickerWidgetForHandle(handle);
        QVERIFY(picker);
        QTRY_VERIFY(picker->isOpen());
        QVERIFY(!window->showInPlaceColorPickerWidgetForColorHandle(&colorHandle, handle));
        QCOMPARE(window->inPlaceColorPickerWidgetForHandle(handle), picker.data());

        // Still among the canvas's handles: it stays; gone: the next update closes it.
        window->canvasDidUpdateHandles(canvas);
        QVERIFY(picker && picker->isOpen());
        canvas->setSelectedObjects({});
        QTRY_VERIFY(!canvas->currentHandles().contains(handle.data()));
        window->scrollOffsetOfDocumentsCanvasViewDidChange(canvas);
        QTRY_VERIFY(!picker || !picker->isOpen());
        QVERIFY(!handle || !window->inPlaceColorPickerWidgetForHandle(handle));
    }

    void progressIndicatorWaitsBeforeShowing()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        SpinnerView* spinner = window->canvasViewProgressIndicator();
        QVERIFY(spinner);
        QTRY_VERIFY(!window->documentCanvasView()->anyObjectContainerLayerCompositorIsRebuilding());
        QTest::qWait(2 * MainWindow::ProgressIndicatorDelayMs);
        // A rebuild that started and ended before the delay ran out never shows the spinner.
        QVERIFY(spinner->isHidden());
        window->updateCanvasViewProgressIndicator();
        window->updateCanvasViewProgressIndicator();
        QVERIFY(spinner->isHidden());
        QTest::qWait(2 * MainWindow::ProgressIndicatorDelayMs);
        QVERIFY(spinner->isHidden());
        QVERIFY(!spinner->isAnimating());
    }

    void returnLeavesTheToolMode()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        QPainterPath square;
        square.addRect(QRectF(110, 110, 80, 60));
        ECPathObject* path = ECPathObject::pathObjectWithPainterPath(square);
        QVERIFY(path);
        env.document()->document()->primaryObjectsContainer()->addObject(path);
        canvas->setRequestedSingleObjectToolsMode(0);
        QVERIFY(canvas->enterSingleObjectToolModeForObject(path));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(!canvas->isInSingleObjectToolMode());
        // Outside a tool mode the key is passed on.
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window, &again);
        QVERIFY(!canvas->isInSingleObjectToolMode());
    }

    // Return typed into a field commits the field's value and nothing more: the tool mode
    // stays, the field keeps the keyboard. A field that takes no typing passes it on.
    void returnInAFieldKeepsTheToolMode_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("staysInMode");
        QTest::newRow("text field") << "lineEdit" << true;
        QTest::newRow("spin box") << "spinBox" << true;
        QTest::newRow("read-only field") << "readOnly" << false;
    }
    void returnInAFieldKeepsTheToolMode()
    {
        QFETCH(QString, field);
        QFETCH(bool, staysInMode);
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        QPainterPath square;
        square.addRect(QRectF(110, 110, 80, 60));
        ECPathObject* path = ECPathObject::pathObjectWithPainterPath(square);
        QVERIFY(path);
        env.document()->document()->primaryObjectsContainer()->addObject(path);
        canvas->setRequestedSingleObjectToolsMode(0);
        QVERIFY(canvas->enterSingleObjectToolModeForObject(path));
        // Inside the window, as a tool mode's panel holds its fields.
        QWidget* typed = nullptr;
        if (field == QLatin1String("spinBox")) {
            typed = new QSpinBox(window->centralWidget());
        } else {
            auto* line = new QLineEdit(window->centralWidget());
            line->setReadOnly(field == QLatin1String("readOnly"));
            typed = line;
        }
        typed->show();
        typed->setFocus();
        QTRY_VERIFY(typed->hasFocus());
        QTest::keyClick(typed, Qt::Key_Return);
        QCOMPARE(canvas->isInSingleObjectToolMode(), staysInMode);
        if (staysInMode)
            QVERIFY(typed->hasFocus());
        delete typed;
    }

    void escapeGoesToTheCanvas()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        BaseContainerContentView* layers = window->leftTopContainerView()->currentFrontContentView();
        layers->setFocusPolicy(Qt::StrongFocus);
        layers->setFocus();
        QTRY_VERIFY(layers->hasFocus());
        QTest::keyClick(layers, Qt::Key_Escape);
        QTRY_VERIFY(window->documentCanvasView()->hasFocus());
    }

    // Where the export sheet may show its SVG preview, the document window is composed with
    // OpenGL from its first showing: composed in software, it stopped repainting what the
    // sheet had covered once the preview had started the web engine.
    void documentWindowIsComposedForWebViewsFromTheStart()
    {
        if (!ECWebEngineAvailability::canStart() || !KTOpenGLCompositionHint::isAvailable())
            QSKIP("No web engine or no OpenGL on this display");
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->windowHandle());
        QCOMPARE(window->windowHandle()->surfaceType(), QSurface::OpenGLSurface);
    }

    void revealSelectsTheObject()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        window->vectorExportComplaintsWidgetWantsToRevealObject(nullptr);
        QVERIFY(window->documentCanvasView()->selectedObjects().isEmpty());
        window->vectorExportComplaintsWidgetWantsToRevealObject(env.star());
        QCOMPARE(window->documentCanvasView()->selectedObjects(), QList<ECBaseObject*> { env.star() });
    }

    void canvasShowsTheArtboardWhereTheLayoutPutsIt()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showWindow(window);
        ECDocumentCanvasView* canvas = window->documentCanvasView();
        canvas->canvasZoomSizeToFit();
        // Right of the tools column and the left column, with a one-point divider after each.
        QTRY_COMPARE(canvas->mapTo(window->centralWidget(), QPoint(0, 0)), QPoint(94 + 1 + 300 + 1, 0));
        QTRY_VERIFY(!canvas->anyObjectContainerLayerCompositorIsRebuilding());
        const QRectF artboard = canvas->convertRectFromDocumentToView(QRectF(QPointF(0, 0), QSizeF(400, 300)));
        QVERIFY(QRectF(canvas->rect()).contains(artboard));
        const QPoint inside = canvas->convertPointFromDocumentToView(QPointF(10, 10)).toPoint();
        const QPoint centre = canvas->convertPointFromDocumentToView(QPointF(200, 150)).toPoint();
        const QPoint outside = (artboard.topLeft() - QPointF(12, 12)).toPoint();
        QTRY_VERIFY_WITH_TIMEOUT(
            canvas->grab().toImage().pixelColor(inside * canvas->grab().devicePixelRatio())
                != canvas->grab().toImage().pixelColor(outside * canvas->grab().devicePixelRatio()),
            5000);
        const QImage image = window->grab().toImage();
        const QPoint origin = canvas->mapTo(window, QPoint(0, 0));
        // The artboard's paper differs from the pasteboard around it, and the star is drawn.
        QVERIFY(image.pixelColor(origin + inside) != image.pixelColor(origin + outside));
        QVERIFY(image.pixelColor(origin + centre) != image.pixelColor(origin + inside));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_window.moc"
