// SPDX-License-Identifier: GPL-3.0-or-later
// The configurable preset window: its width, starting over, point-of-interest popovers, the
// clipart picker, making a document and going back to the startup window.
#include "app/AppTestEnvironment.h"

#include "app/StartupWindowController.h"
#include "controls/BaseFloatingWidget.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewPointOfInterestExternalCustomLayer.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "panelkit/ContainerView.h"
#include "panelkit/ContainerViewWidget.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowController.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowPointOfInterestWidget.h"
#include "toolmodes/SelectClipartObjectToolsModeContentView.h"
#include "toolmodes/ToolModePanels.h"

#include "platform/toolkit/ColorWell.h"
#include "platform/toolkit/PopoverWindow.h"

#include <QColorDialog>
#include <QPushButton>
#include <QScreen>

using Controller = ConfigurableObjectsContainerPresetWindowController;
using PointWidget = ConfigurableObjectsContainerPresetWindowPointOfInterestWidget;

namespace {

// One artboard of the given size, or none at all for an empty size.
class ShapedPreset : public ECBaseConfigurableObjectsContainerPreset {
public:
    // The size travels unchanged to the artboard; the category and title keys are fixed, so the
    // test presets differ from one another in shape alone.
    explicit ShapedPreset(const QSizeF& size)
        : ECBaseConfigurableObjectsContainerPreset(QStringLiteral("_Preset_Category_Emblems"),
                                                   QStringLiteral("_Preset_SubCategory_Round"),
                                                   QStringLiteral("_Preset_Title_RoundEmblem"))
    {
        // A default QSizeF measures -1 by -1, and isEmpty() is true as soon as one side is zero or
        // less. TestEmptyPreset passes such a size, so it gets a plain document instead of the
        // configured one.
        if (size.isEmpty()) {
            setDocument(new ECDocument);
            return;
        }
        ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        document->primaryObjectsContainer()->setSize(size);
        setDocument(document);
    }

protected:
    // These presets serve the width tests, which open no popover, so an empty list will do
    // whatever the identifier.
    QVariantList descriptionsForPoint(const QString&) override { return {}; }
};

// Makes the shapes above available by name, because a preset window is opened by class name and
// not with a preset object. Has to run before the first test that opens one of them.
void registerShapedPresets()
{
    // The lambda runs when control first gets here; a later call finds the static already set and
    // registers nothing twice.
    static const bool registered = [] {
        auto& registry = ECBaseConfigurableObjectsContainerPreset::Registry::instance();
        // At 100:1 the artboard would need a window a hundred times as wide as the canvas is high,
        // far past the edge of a screen, so the screen limit applies. The next one is 50 to 2000,
        // or 1:40, and asks for a fortieth of the canvas height, so the minimum width applies.
        registry.registerClass(QStringLiteral("TestWidePreset"), [] { return new ShapedPreset(QSizeF(10000, 100)); });
        registry.registerClass(QStringLiteral("TestNarrowPreset"), [] { return new ShapedPreset(QSizeF(50, 2000)); });
        registry.registerClass(QStringLiteral("TestEmptyPreset"), [] { return new ShapedPreset(QSizeF()); });
        return true;
    }();
    Q_UNUSED(registered);
}

StartupWindowController* startup() { return StartupWindowController::sharedStartupWindowController(); }

// Picks the point-of-interest popovers out of the open floating widgets. Other kinds, such as the
// clipart picker, are skipped, so an empty list does not mean that nothing is floating.
QList<PointWidget*> openPointWidgets()
{
    QList<PointWidget*> widgets;
    for (BaseFloatingWidget* widget : BaseFloatingWidget::currentlyOpenWidgets())
        if (auto* point = qobject_cast<PointWidget*>(widget))
            widgets << point;
    return widgets;
}

// Finds the marker layer whose user data equals the point's identifier, or returns null. Look it
// up again for each click instead of keeping the pointer, since starting over replaces the
// markers.
ECDocumentCanvasViewPointOfInterestExternalCustomLayer* marker(ECDocumentCanvasView* canvas, const QString& identifier)
{
    for (ECDocumentCanvasViewCustomExternalLayer* layer : canvas->customExternalLayers())
        if (auto* point = qobject_cast<ECDocumentCanvasViewPointOfInterestExternalCustomLayer*>(layer);
            point && point->userData() == identifier)
            return point;
    return nullptr;
}

// Opens a point the way a user does, with a mouse click on its marker. On a missing marker
// QVERIFY2 records the failure and returns from this helper alone; the calling test runs on to its
// own next check.
void clickMarker(ECDocumentCanvasView* canvas, const QString& identifier)
{
    auto* layer = marker(canvas, identifier);
    QVERIFY2(layer, qPrintable(identifier));
    // The layer reports its frame in the view's coordinates, which is what mouseClick expects, so
    // the current zoom needs no handling here.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, layer->frameInView(canvas).center().toPoint());
}

} // namespace

// Each test builds its own AppTestEnvironment, opens a window by preset class and drives it
// through markers and bottom bar buttons. Controllers, presets and documents are held in
// QPointers, because much of what is tested is which of them are deleted and which survive. The
// startup window controller is shared between the tests, so cleanup() has to put it back to
// hidden.
class TestPresetWindow : public QObject {
    Q_OBJECT

    QPointer<Controller> openWindow(const QString& className)
    {
        // The controller goes away by itself once its window is closed, so callers get a QPointer
        // and can wait for it to turn null.
        QPointer<Controller> controller = Controller::initWithPresetClass(className);
        controller->open();
        // A failing QVERIFY executes a bare return, which does not compile in a function with a
        // return value. The lambda returns void and so gives the macro a place to stand.
        if (controller && controller->window())
            [&] { QVERIFY(QTest::qWaitForWindowExposed(controller->window())); }();
        return controller;
    }

private slots:
    // Runs once before the first test. The preset and panel classes are registered here because
    // the tests refer to them by name later.
    void initTestCase()
    {
        ECDocument::initTempPath();
        registerShapedPresets();
        registerToolModePanelClasses();
    }
    // Runs after each test, failed ones included, so a window left behind by an aborted test
    // cannot disturb the next one.
    void cleanup()
    {
        // The close has to be forced: point popovers stay open through the ordinary
        // closeCurrentlyOpenWidgets().
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("ConfigurableObjectsContainerPresetWindow")
                && window->isVisible())
                window->close();
        // Comes after the preset windows are closed, because closing one can bring the startup
        // window back.
        if (startup()->window())
            startup()->hide();
        // Objects given to deleteLater() normally wait for the event loop. Delivering their delete
        // events here removes them before the next test looks at the open windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The expected width is given as a word, because the number behind it depends on the screen
    // the test runs on and is worked out in the test.
    void initialWidthFollowsTheArtboards_data()
    {
        QTest::addColumn<QString>("presetClass");
        QTest::addColumn<QString>("expected"); // "fit", "screen", "minimum" or "designed"
        QTest::newRow("square") << QStringLiteral("ECRoundEmblemPreset") << QStringLiteral("fit");
        QTest::newRow("very wide") << QStringLiteral("TestWidePreset") << QStringLiteral("screen");
        QTest::newRow("very narrow") << QStringLiteral("TestNarrowPreset") << QStringLiteral("minimum");
        QTest::newRow("empty") << QStringLiteral("TestEmptyPreset") << QStringLiteral("designed");
    }
    void initialWidthFollowsTheArtboards()
    {
        QFETCH(QString, presetClass);
        QFETCH(QString, expected);
        AppTestEnvironment env;
        QPointer<Controller> controller = openWindow(presetClass);
        QVERIFY(controller && controller->isOpen());
        QWidget* window = controller->window();
        // The available geometry leaves out areas such as a task bar. On a screen with 1920 usable
        // pixels the limit is 1896.
        const int screenLimit = window->screen()->availableGeometry().width() - 24;
        QCOMPARE(window->height(), Controller::DesignedWindowHeight);
        int width = 0;
        // The minimum is applied first and the screen limit last, so on a screen narrower than the
        // minimum window the screen wins.
        if (expected == QLatin1String("fit")) // a square artboard: as wide as the canvas is high
            width = std::min(std::max(Controller::DesignedWindowHeight - Controller::BottomBarHeight,
                                      Controller::MinimumWindowWidth),
                             screenLimit);
        else if (expected == QLatin1String("screen"))
            width = screenLimit;
        else if (expected == QLatin1String("minimum"))
            width = Controller::MinimumWindowWidth;
        else
            width = Controller::DesignedWindowWidth;
        QCOMPARE(window->width(), width);
        // With no artboard there is no size to fit, and dividing by a zero extent would give
        // infinity or NaN. The zoom has to stay an ordinary number for that row too.
        QVERIFY(std::isfinite(controller->canvasView()->zoomFactor()));
        // Centred on its screen.
        QVERIFY(qAbs(window->frameGeometry().center().x() - window->screen()->availableGeometry().center().x()) <= 2);
    }

    // With no preset to show, the controller has to dispose of itself and leave the startup window
    // where it was.
    void unknownPresetClassOpensNothing()
    {
        AppTestEnvironment env;
        QVERIFY(startup()->show());
        QPointer<Controller> controller = Controller::initWithPresetClass(QStringLiteral("NoSuchPreset"));
        controller->open();
        // QTRY_VERIFY keeps the event loop running while it polls, so a deletion that is merely
        // scheduled also counts.
        QTRY_VERIFY(!controller);
        QVERIFY(startup()->isShown());
    }

    void openingHidesTheStartupWindowAndSetsUpTheCanvas()
    {
        AppTestEnvironment env;
        // The startup window must really be visible first, or the check that opening hides it
        // would prove nothing.
        QVERIFY(startup()->show());
        QPointer<Controller> controller = openWindow(QStringLiteral("ECRoundEmblemPreset"));
        QVERIFY(controller);
        QVERIFY(!startup()->isShown());
        ECDocumentCanvasView* canvas = controller->canvasView();
        // The canvas is a preview here: the user changes the preset through its points of
        // interest, not by editing or zooming the document.
        QVERIFY(!canvas->isUserEditable());
        QVERIFY(!canvas->isUserZoomable());
        QVERIFY(!canvas->overlappingObjectsExtendScrollableSize());
        // Compares pointers: the canvas shows the preset's own document, not a copy, so changes
        // made through the preset appear in it.
        QCOMPARE(canvas->document(), controller->preset()->document());
        ECObjectsContainer* board = controller->preset()->document()->primaryObjectsContainer();
        QVERIFY(!board->showRulers());
        QVERIFY(!board->showRulerGuides());
        QVERIFY(board->clipsToBounds());
        QCOMPARE(controller->backgroundView()->backgroundMode(), 7);
        QCOMPARE(controller->window()->windowTitle(),
                 QStringLiteral("%1 - %2").arg(controller->preset()->categoryName(), controller->preset()->title()));
        // A second open while open changes nothing.
        QWidget* window = controller->window();
        controller->open();
        QCOMPARE(controller->window(), window);
    }

    void startOverReplacesPresetDocumentAndMarkers()
    {
        AppTestEnvironment env;
        QPointer<Controller> controller = openWindow(QStringLiteral("ECRoundEmblemPreset"));
        QVERIFY(controller);
        // Both the old preset and its document are watched, since starting over has to delete the
        // two of them.
        QPointer<ECBaseConfigurableObjectsContainerPreset> old = controller->preset();
        QPointer<ECDocument> oldDocument = old->document();
        // The changed name tells a fresh preset apart from the old one being reused.
        old->setProperty("name", QStringLiteral("Changed"));
        // The popover's editor has the old preset as its target. Having one open checks that it is
        // closed along with the preset it edits.
        clickMarker(controller->canvasView(), QStringLiteral("name"));
        QTRY_COMPARE(openPointWidgets().size(), 1);

        controller->bottomBar()->startOverButton()->click();
        // The old preset's popover, the preset and its document are gone; the canvas shows
        // the new one with only its own markers.
        QVERIFY(openPointWidgets().isEmpty());
        // These checks do not wait, so the old objects must already be deleted when click()
        // returns. A deleteLater() in that path would make them fail.
        QVERIFY(!old);
        QVERIFY(!oldDocument);
        ECBaseConfigurableObjectsContainerPreset* fresh = controller->preset();
        QVERIFY(fresh);
        QCOMPARE(fresh->property("name").toString() == QStringLiteral("Changed"), false);
        QCOMPARE(controller->canvasView()->document(), fresh->document());
        const auto layers = controller->canvasView()->customExternalLayers();
        // An equal count rules out markers left over from the old preset, and the loop then makes
        // sure that the layers present point at the new one.
        QCOMPARE(layers.size(), fresh->pointsOfInterest().size());
        for (ECDocumentCanvasViewCustomExternalLayer* layer : layers) {
            auto* point = qobject_cast<ECDocumentCanvasViewPointOfInterestExternalCustomLayer*>(layer);
            QVERIFY(point);
            QCOMPARE(point->target(), static_cast<QObject*>(fresh));
        }
        // Starting over brings in a new document, so the ruler settings made on opening have to be
        // applied to it again.
        QVERIFY(!fresh->document()->primaryObjectsContainer()->showRulers());
    }

    void aSecondPointClosesTheFirstPopover()
    {
        AppTestEnvironment env;
        QPointer<Controller> controller = openWindow(QStringLiteral("ECRoundEmblemPreset"));
        QVERIFY(controller);
        ECDocumentCanvasView* canvas = controller->canvasView();
        clickMarker(canvas, QStringLiteral("name"));
        QTRY_COMPARE(openPointWidgets().size(), 1);
        // Kept in a QPointer because the second click closes this popover and may delete it as
        // well.
        QPointer<PointWidget> first = openPointWidgets().first();
        QCOMPARE(first->pointOfInterest().identifier, QStringLiteral("name"));
        QCOMPARE(controller->lastClickedPointOfInterest().identifier, QStringLiteral("name"));
        // The editor shows the preset's values for the point and sets the popover's size.
        PropertyEditorView* editor = first->propertyEditorView();
        QVERIFY(!editor->valueEditors().isEmpty());
        // The editor works on the preset itself, with no model in between.
        QCOMPARE(editor->valuesTarget(), static_cast<QObject*>(controller->preset()));
        // The width is fixed and the height follows the content: an editor that needs 200 pixels
        // at its present width gives a popover of 200 plus VerticalPadding.
        QCOMPARE(first->currentSize(),
                 QSize(PointWidget::WidgetWidth,
                       editor->requiredHeightForWidth(editor->width()) + PointWidget::VerticalPadding));
        // Other popovers opening leave it alone; only a forced close ends it.
        QVERIFY(first->doNotForceCloseWidgetIfOtherWidgetWillOpen());
        BaseFloatingWidget::closeCurrentlyOpenWidgets();
        QVERIFY(first && first->isOpen());

        clickMarker(canvas, QStringLiteral("year"));
        // One popover was open before the click as well, so the count cannot show the change by
        // itself; the identifier compared below does.
        QTRY_COMPARE(openPointWidgets().size(), 1);
        // Either outcome is accepted: already deleted, or closed and still waiting for deletion.
        QVERIFY(!first || !first->isOpen());
        QCOMPARE(openPointWidgets().first()->pointOfInterest().identifier, QStringLiteral("year"));
        // A click beside every marker opens nothing and closes nothing.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(openPointWidgets().size(), 1);
    }

    // A colour is picked in the shared dialog: clicking there must leave the popover, and so
    // the well the dialog feeds, in place.
    void pickingAColourKeepsThePopoverOpen()
    {
        AppTestEnvironment env;
        QPointer<Controller> controller = openWindow(QStringLiteral("ECRoundEmblemPreset"));
        QVERIFY(controller);
        clickMarker(controller->canvasView(), QStringLiteral("name"));
        QTRY_COMPARE(openPointWidgets().size(), 1);
        QPointer<PointWidget> widget = openPointWidgets().first();
        // One dialog serves the colour wells, so what this test does to it would carry over into
        // later tests.
        QColorDialog* dialog = ColorWell::sharedColorDialog();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // For the popover this is a click in a foreign window, which would normally be a reason to
        // close.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(widget && widget->isOpen());
        widget->close();
        // The mark that spares popovers must not outlast the popover that needed it. An unset
        // property also reads as false here.
        QVERIFY(!dialog->property(PopoverWindow::KeepsPopoversOpenProperty).toBool());
        // cleanup() does not deal with the shared dialog, so it is hidden here.
        dialog->hide();
    }

    void clipartPickerReplacesThePresetIcon()
    {
        AppTestEnvironment env;
        QPointer<Controller> controller = openWindow(QStringLiteral("ECRoundEmblemPreset"));
        QVERIFY(controller);
        ECDocumentCanvasView* canvas = controller->canvasView();
        // A point popover is opened first so that the click on the icon marker has something to
        // replace.
        clickMarker(canvas, QStringLiteral("name"));
        QTRY_COMPARE(openPointWidgets().size(), 1);
        clickMarker(canvas, QStringLiteral("icon"));
        QVERIFY(openPointWidgets().isEmpty());
        // The picker is not a point widget but a container widget around a panel, so it is
        // searched for by that type.
        ContainerViewWidget* picker = nullptr;
        for (BaseFloatingWidget* widget : BaseFloatingWidget::currentlyOpenWidgets())
            if (auto* found = qobject_cast<ContainerViewWidget*>(widget))
                picker = found;
        QVERIFY(picker);
        QCOMPARE(picker->contentViewClass(), QStringLiteral("SelectClipartObjectToolsModeContentView"));
        auto* panel = picker->containerViewForContentViewClass()->findChild<SelectClipartObjectToolsModeContentView*>();
        QVERIFY(panel);
        panel->didAddAsFrontView();

        ECPathClipartObject* icon
            = controller->preset()->document()->primaryObjectsContainer()->findChild<ECPathClipartObject*>();
        QVERIFY(icon);
        // The loop ends with the last image that differs from the current icon. Choosing the same
        // image would let the comparison below pass without anything having happened.
        ImageBrowserItemPtr other;
        for (const ImageBrowserBaseItemPtr& item : panel->clipartSelectionImageBrowserView()->items())
            if (auto image = item.dynamicCast<ImageBrowserItem>(); image && image->identifier() != icon->tempFilePath())
                other = image;
        QVERIFY(other);
        // The panel's click handler is called directly, which avoids having to scroll to the item
        // and find its position. An item's identifier doubles as the clipart path.
        panel->imageBrowserViewDidClickOnItem(panel->clipartSelectionImageBrowserView(), other, nullptr);
        QCOMPARE(icon->tempFilePath(), other->identifier());
        // A name the library does not know leaves the icon as it is.
        controller->didSelectClipartPath(QStringLiteral("nowhere/nothing"));
        QCOMPARE(icon->tempFilePath(), other->identifier());
    }

    void createDocumentHandsTheDocumentOver_data()
    {
        QTest::addColumn<bool>("returnKey");
        QTest::newRow("button") << false;
        QTest::newRow("Return, the default button") << true;
    }
    void createDocumentHandsTheDocumentOver()
    {
        QFETCH(bool, returnKey);
        AppTestEnvironment env;
        QPointer<Controller> controller = openWindow(QStringLiteral("ECRoundEmblemPreset"));
        QVERIFY(controller);
        // Taken before the window closes, because the preset is not available afterwards and this
        // pointer has to outlive it.
        QPointer<ECDocument> core = controller->preset()->document();
        clickMarker(controller->canvasView(), QStringLiteral("name"));
        QTRY_COMPARE(openPointWidgets().size(), 1);

        // Return in a dialog presses the default button, so the second data row depends on this
        // property.
        QVERIFY(controller->bottomBar()->createDocumentButton()->isDefault());
        if (returnKey)
            QTest::keyClick(controller->window(), Qt::Key_Return);
        else
            controller->bottomBar()->createDocumentButton()->click();
        QTRY_VERIFY(!controller);
        QVERIFY(openPointWidgets().isEmpty());
        // The window and its preset are gone; the document lives on in the new document.
        QVERIFY(core);
        QCOMPARE(env.controller()->documents().size(), 1);
        auto* document = qobject_cast<MyDocument*>(env.controller()->documents().first());
        QVERIFY(document);
        // The very same object is handed over, not a copy. It must therefore be released by the
        // preset before the preset is deleted.
        QCOMPARE(document->document(), core.data());
        // The document holds content that exists in no file yet, so it counts as edited and has no
        // URL.
        QVERIFY(document->isDocumentEdited());
        QVERIFY(!document->fileUrl().isValid());
        // The preset window had switched rulers and guides off for its preview; an ordinary
        // document gets them back on its artboards.
        for (ECObjectsContainer* board : core->objectsContainers()) {
            QVERIFY(board->showRulers());
            QVERIFY(board->showRulerGuides());
        }
        QVERIFY(document->mainWindow() && document->mainWindow()->isVisible());
        // Something that must not happen cannot be polled for. The short wait gives a late showing
        // of the startup window the chance to occur before the check.
        QTest::qWait(50);
        QVERIFY(!startup()->isShown());
        // topLevelWidgets() lists hidden windows too, so this demands that the preset window is
        // deleted and not just out of sight.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(window->objectName() != QLatin1String("ConfigurableObjectsContainerPresetWindow"));
        // Closed while the environment still exists, since its document controller is what holds
        // the document.
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Discard and the close box must behave alike, and an open document must keep the startup
    // window away.
    void closingGoesBackToTheStartupWindowOnlyWithoutDocuments_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("documentOpen");
        QTest::newRow("discard") << false << false;
        QTest::newRow("close box") << true << false;
        QTest::newRow("discard with a document open") << false << true;
    }
    void closingGoesBackToTheStartupWindowOnlyWithoutDocuments()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, documentOpen);
        AppTestEnvironment env;
        Document* other = nullptr;
        if (documentOpen) {
            Error error;
            other = env.controller()->openUntitledDocumentAndDisplay(true, &error);
            QVERIFY(other);
        }
        QPointer<Controller> controller = openWindow(QStringLiteral("ECShieldEmblemPreset"));
        QVERIFY(controller);
        QPointer<ECDocument> core = controller->preset()->document();
        // The window is closed with a popover still open, which has to go with it.
        clickMarker(controller->canvasView(), QStringLiteral("shield"));
        QTRY_COMPARE(openPointWidgets().size(), 1);
        if (closeBox)
            controller->window()->close();
        else
            controller->bottomBar()->discardButton()->click();
        QTRY_VERIFY(!controller);
        // Discarded: the preset's document goes with it; nothing was added.
        QVERIFY(!core);
        QVERIFY(openPointWidgets().isEmpty());
        QCOMPARE(env.controller()->documents().size(), documentOpen ? 1 : 0);
        if (documentOpen) {
            QTest::qWait(50);
            QVERIFY(!startup()->isShown());
        } else {
            QTRY_VERIFY(startup()->isShown());
        }
        // The other document stays open until here, because its presence is what the checks above
        // depend on.
        if (other)
            other->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void resizingZoomsToFitOnceItSettles()
    {
        AppTestEnvironment env;
        QPointer<Controller> controller = openWindow(QStringLiteral("ECRoundEmblemPreset"));
        QVERIFY(controller);
        ECDocumentCanvasView* canvas = controller->canvasView();
        // Opening the window may itself start the timer. The starting zoom is read after that has
        // run out, so a late fit cannot be mistaken for an effect of the resizing below.
        QTRY_VERIFY(!controller->zoomToFitTimer()->isActive());
        const double before = canvas->zoomFactor();
        QCOMPARE(controller->zoomToFitTimer()->interval(), Controller::ZoomToFitDelay);
        QWidget* window = controller->window();
        // The window grows in two steps, 120 pixels in total each way. The second step falls
        // within the delay started by the first.
        window->resize(window->width() + 60, window->height() + 60);
        QVERIFY(controller->zoomToFitTimer()->isActive());
        window->resize(window->width() + 60, window->height() + 60);
        // Still resizing: the zoom waits.
        QVERIFY(controller->zoomToFitTimer()->isActive());
        QCOMPARE(canvas->zoomFactor(), before);
        QTRY_VERIFY(!controller->zoomToFitTimer()->isActive());
        // Both sides grew, so the fitted zoom must rise whichever of them limits it.
        QVERIFY(canvas->zoomFactor() > before);
    }
};

// The test class has Q_OBJECT inside a .cpp file, so the moc output is included at the end, where
// the class is already defined.
QTEST_MAIN(TestPresetWindow)
#include "tst_presetwindow.moc"
