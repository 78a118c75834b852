// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "app/KTBasePreferencePane.h"
#include "app/KTPreferenceWindowController.h"
#include "app/PreferencePanes.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECDrawingContextProvider.h"
#include "core/support/ECPreferenceController.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolBar>

namespace {

// A pane whose view has a fixed size, named after its class.
class SizedPane : public KTBasePreferencePane {
    Q_OBJECT
public:
    SizedPane(const QString& name, const QSize& size)
        : m_name(name)
        , m_size(size)
    {
    }
    QString interfaceName() const override { return m_name; }
    QString name() const override { return m_name; }
    // Both the view builder and the size checks read this, so the expected size and the built size
    // come from one value.
    QSize wantedSize() const { return m_size; }
    // Counts calls of the two hooks, so a test can tell that a swap fired each of them exactly
    // once.
    int shown = 0;
    int removed = 0;
    // Counts first, then hands on to the base class so that its own work on showing still takes
    // place.
    void paneWillBeShown() override
    {
        ++shown;
        KTBasePreferencePane::paneWillBeShown();
    }
    void paneWillBeRemoved() override { ++removed; }

private:
    QString m_name;
    QSize m_size;
};

// Makes a test pane available under one name in two shared registries: a factory that creates the
// pane and a builder that creates its view. The name is also what the pane returns from
// interfaceName(), so all of these must agree. The entries outlive the call and serve every later
// test.
void registerSizedPane(const QString& name, const QSize& size)
{
    // The lambda captures by copy because it runs long after the reference parameters of this
    // function are gone.
    KTBasePreferencePane::Registry::instance().registerClass(name, [name, size] { return new SizedPane(name, size); });
    InterfaceLibrary::shared().registerBuilderFor<SizedPane>(name,
                                                             std::function<QWidget*(SizedPane*)>([](SizedPane* pane) {
                                                                 auto* view = new QWidget;
                                                                 // The size comes from the pane instance, so the same
                                                                 // builder body serves panes of different sizes.
                                                                 view->resize(pane->wantedSize());
                                                                 return view;
                                                             }));
}

// Finds a control by its object name at any depth below the pane's view. The result is null when
// no widget has that name; the pane itself must not be null.
QWidget* control(KTBasePreferencePane* pane, const QString& name)
{
    return pane->contentView()->findChild<QWidget*>(name);
}

// Sets a control through its ordinary setters, so its change signals fire and the bindings react.
// Setting the value it already has emits no change signal. Widgets of other types, and null, are
// ignored.
void setControl(QWidget* widget, const QVariant& value)
{
    // Popups are addressed by item data, not by row. Data that no item carries gives index -1,
    // which clears the selection.
    if (auto* popup = qobject_cast<QComboBox*>(widget))
        popup->setCurrentIndex(popup->findData(value));
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
        box->setChecked(value.toBool());
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->setValue(value.toInt());
}

// The counterpart of setControl(). The result is an int, a bool or the popup's item data, and an
// invalid QVariant for null, for other widget types or for a popup with nothing selected.
QVariant controlValue(QWidget* widget)
{
    if (auto* popup = qobject_cast<QComboBox*>(widget))
        return popup->currentData();
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return box->isChecked();
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        return spin->value();
    return {};
}

} // namespace

// Qt Test runs the private slots in order and calls a test once per row of its _data slot. Each
// test makes its own environment first and its controller after it, so the controller is destroyed
// before the environment whose defaults it works with.
class TestPreferences : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The three sizes differ from each other in both width and
    // height, so a swap between any two of them has to resize the window both ways.
    void initTestCase()
    {
        registerSizedPane(QStringLiteral("TallPane"), QSize(300, 500));
        registerSizedPane(QStringLiteral("ShortPane"), QSize(520, 180));
        registerSizedPane(QStringLiteral("SquarePane"), QSize(400, 400));
    }

    void swappingKeepsTopEdgeAndCentre_data()
    {
        // The rows cover width and height changing in opposite directions, both ways round. Tall
        // to short, for instance, is 520 - 300 = 220 wider and 500 - 180 = 320 lower.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("tall to short") << "TallPane"
                                       << "ShortPane";
        QTest::newRow("short to tall") << "ShortPane"
                                       << "TallPane";
        QTest::newRow("square to tall") << "SquarePane"
                                        << "TallPane";
        QTest::newRow("short to square") << "ShortPane"
                                         << "SquarePane";
    }
    // Shows one pane, swaps to the second and back again, and compares the window's geometry at
    // each stage.
    void swappingKeepsTopEdgeAndCentre()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        AppTestEnvironment environment;
        // With animation on, the geometry read straight after the swap could be an intermediate
        // one.
        environment.defaults()->setValue(ECPreferenceController::AnimateGUIKey, false);
        KTPreferenceWindowController controller;
        // The cast holds because the factories registered for these names create SizedPane
        // objects. A null result stays null through the cast and is caught by the check below.
        auto* firstPane = static_cast<SizedPane*>(controller.addPreferencePaneWithClass(first));
        auto* secondPane = static_cast<SizedPane*>(controller.addPreferencePaneWithClass(second));
        QVERIFY(firstPane && secondPane);
        controller.showPreferenceWindowWithTitle(QStringLiteral("Preferences"));
        QMainWindow* window = controller.preferenceWindow();
        // The window system may still place or adjust the window until it is exposed, so the
        // starting geometry is taken only after this.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The pane added first is the one the window opens with.
        QCOMPARE(controller.currentContentView()->size(), firstPane->wantedSize());
        const QRect before = window->geometry();

        // For these panes the registered class name is also the identifier. The built-in panes use
        // a shorter one, such as "Layout".
        controller.showPaneWithIdentifier(second);
        const QRect after = window->geometry();
        QCOMPARE(after.top(), before.top());
        // QRect::center() works in whole pixels, so one pixel of difference is allowed. A window
        // at x 100 that is 300 wide ends at 399 and has its centre at 249, not 249.5.
        QVERIFY2(std::abs(after.center().x() - before.center().x()) <= 1,
                 qPrintable(QStringLiteral("%1 → %2").arg(before.center().x()).arg(after.center().x())));
        // The window is larger than its content because of the toolbar, so changes are compared
        // instead of sizes. That constant extra cancels out: tall to short must change the window
        // by exactly (220, -320).
        QCOMPARE(after.size() - before.size(), secondPane->wantedSize() - firstPane->wantedSize());
        QCOMPARE(controller.currentContentView()->size(), secondPane->wantedSize());
        QCOMPARE(firstPane->removed, 1);
        QCOMPARE(secondPane->shown, 1);
        // The view taken out is kept by its pane, not deleted with the window's content.
        QPointer<QWidget> firstView = firstPane->contentView();
        QVERIFY(firstView);
        QVERIFY(!window->isAncestorOf(firstView));
        controller.showPaneWithIdentifier(first);
        // The very same view object returns, so whatever state it held is kept; a rebuilt view
        // would have another address.
        QCOMPARE(controller.currentContentView(), firstView.data());
        // Going there and back must end where it began, or the window would creep across the
        // screen with repeated swaps.
        QCOMPARE(window->geometry().top(), before.top());
        QCOMPARE(window->geometry().size(), before.size());
    }

    // Follows one window through its life: adding panes, opening, switching by toolbar, closing,
    // opening again and closing by keyboard.
    void windowAndToolbar()
    {
        AppTestEnvironment environment;
        environment.defaults()->setValue(ECPreferenceController::AnimateGUIKey, false);
        KTPreferenceWindowController controller;
        for (const char* name :
             { "PreferencePaneGeneral", "PreferencePaneLayout", "PreferencePaneRendering", "PreferencePaneClipboard" })
            QVERIFY(controller.addPreferencePaneWithClass(QString::fromLatin1(name)));
        // The expected warning has to be announced before the call that causes it. The test also
        // fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NoSuchPane")));
        QVERIFY(!controller.addPreferencePaneWithClass(QStringLiteral("NoSuchPane")));
        // The failed addition leaves no empty entry behind, so the list still matches the four
        // panes added.
        QCOMPARE(controller.preferencePanes().size(), 4);
        // Panes keep the order in which they were added, so the second one is at index 1.
        QCOMPARE(controller.paneForIdentifier(QStringLiteral("Layout")), controller.preferencePanes().at(1));
        QVERIFY(!controller.paneForIdentifier(QStringLiteral("Nothing")));

        controller.showPreferenceWindowWithTitle(QStringLiteral("Preferences"));
        QMainWindow* window = controller.preferenceWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Preferences"));
        QToolBar* toolbar = window->findChild<QToolBar*>(QStringLiteral("PreferenceWindowToolbar"));
        QVERIFY(toolbar);
        // The toolbar is the way to switch panes, so it can be neither dragged away nor hidden
        // through a context menu.
        QVERIFY(!toolbar->isMovable());
        QCOMPARE(toolbar->contextMenuPolicy(), Qt::PreventContextMenu);
        const QList<QAction*> items = toolbar->actions();
        // One item per pane in the same order, which lets the checks below use one index for both
        // lists.
        QCOMPARE(items.size(), 4);
        QStringList names;
        for (QAction* item : items) {
            names << item->text();
            QVERIFY(item->isCheckable());
            QVERIFY(!item->icon().isNull());
        }
        QCOMPARE(names,
                 (QStringList { QStringLiteral("General"), QStringLiteral("Layout"), QStringLiteral("Rendering"),
                                QStringLiteral("Clipboard") }));
        QVERIFY(items.at(0)->isChecked());
        QCOMPARE(controller.currentPane(), controller.preferencePanes().at(0));

        // Triggering the action takes the same route as a click. The check mark must move, leaving
        // just one item checked.
        items.at(3)->trigger();
        QVERIFY(items.at(3)->isChecked());
        QVERIFY(!items.at(0)->isChecked());
        QCOMPARE(controller.currentPane(), controller.preferencePanes().at(3));
        // A guarded pointer to the view that was swapped out. It turns null if anything deletes
        // that view during the closing and reopening below.
        QPointer<QWidget> general = controller.preferencePanes().at(0)->contentView();

        // Closing hides; opening again reuses the window and keeps the last pane.
        window->close();
        QVERIFY(!window->isVisible());
        controller.showPreferenceWindowWithTitle(QStringLiteral("Preferences"));
        // Since the window is the same object, the toolbar actions collected earlier are still its
        // own and can be examined again.
        QCOMPARE(controller.preferenceWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(controller.currentPane(), controller.preferencePanes().at(3));
        QVERIFY(items.at(3)->isChecked());
        QVERIFY(general);
        // The close shortcut of the File menu closes it too, though it has no menu of its own.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Shortcuts are matched only in the active window, hence the wait before the key press.
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->isVisible());
    }

    // Adding the layout pane is enough to store a placement for each possible panel class. The
    // test neither shows the window nor asks for the pane's view.
    void layoutPaneWritesThePlacements()
    {
        AppTestEnvironment environment;
        KTPreferenceWindowController controller;
        // None of the keys may exist beforehand, otherwise the values found later would not prove
        // that the pane wrote them.
        for (const QString& className : MainWindow::subViewPlacementPossibleClassNames())
            QVERIFY(!environment.defaults()->contains(
                MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(className)));
        controller.addPreferencePaneWithClass(QStringLiteral("PreferencePaneLayout"));
        for (const QString& className : MainWindow::subViewPlacementPossibleClassNames())
            QCOMPARE(environment.defaults()
                         ->value(MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(className))
                         .toInt(),
                     MainWindow::defaultSubViewPlacementForSubViewClassName(className));
        MainWindow::subViewPlacementPossibleClassNames();
    }

    // Each control writes its key, the program's reader sees it, and a change made elsewhere
    // moves the control.
    void bindings_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("controlName");
        QTest::addColumn<QString>("key");
        // The type matters as well as the value: this is compared directly with controlValue(), so
        // spin boxes need an int and check boxes a bool.
        QTest::addColumn<QVariant>("chosen");
        QTest::addColumn<QVariant>("elsewhere");
        const QString general = QStringLiteral("PreferencePaneGeneral"),
                      clipboard = QStringLiteral("PreferencePaneClipboard");
        // In each row the two values differ, so the later write from elsewhere is a real change
        // the control has to follow.
        QTest::newRow("appearance") << general << "appearancePopupButton" << ECPreferenceController::AppearanceKey
                                    << QVariant(1) << QVariant(2);
        QTest::newRow("animate") << general << "animateGUICheckBox" << ECPreferenceController::AnimateGUIKey
                                 << QVariant(false) << QVariant(true);
        QTest::newRow("modifier hints") << general << "modifierHintsCheckBox"
                                        << ECPreferenceController::ShowHintsForModifiersWhenDraggingKey
                                        << QVariant(false) << QVariant(true);
        QTest::newRow("zoom to fit") << general << "autoZoomCheckBox"
                                     << "AutoAdjustZoomLevelIsDefault" << QVariant(true) << QVariant(false);
        QTest::newRow("canvas width") << general << "defaultCanvasWidthField"
                                      << "DefaultCanvasWidth" << QVariant(800) << QVariant(640);
        // The second value, 5, lies below the smallest height accepted, which tests clamping: the
        // field is expected to show 17.
        QTest::newRow("canvas height") << general << "defaultCanvasHeightField"
                                       << "DefaultCanvasHeight" << QVariant(300) << QVariant(5);
        // In the layout pane a control is named after the panel class it places. The test uses
        // that name both to find the control and to ask the window class for the placement.
        QTest::newRow("layers placement")
            << "PreferencePaneLayout"
            << "LayersContentView"
            << MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(QStringLiteral("LayersContentView"))
            << QVariant(3) << QVariant(5);
        QTest::newRow("tools placement") << "PreferencePaneLayout"
                                         << "ToolsContentView"
                                         << MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(
                                                QStringLiteral("ToolsContentView"))
                                         << QVariant(1) << QVariant(4);
        QTest::newRow("standard density")
            << "PreferencePaneRendering"
            << "standardDensityAAModePopup" << ECPreferenceController::AntiAliasingModeStandardDensityKey << QVariant(1)
            << QVariant(0);
        QTest::newRow("high density") << "PreferencePaneRendering"
                                      << "highDensityAAModePopup"
                                      << ECPreferenceController::AntiAliasingModeHighDensityKey << QVariant(1)
                                      << QVariant(0);
        // The clipboard rows have no reader function of their own in the test, so the stored value
        // is compared directly.
        QTest::newRow("clipboard resolution") << clipboard << "clipboardResolutionPopup"
                                              << "CopyToClipboardResolution" << QVariant(300) << QVariant(144);
        QTest::newRow("clipboard anti-aliasing") << clipboard << "clipboardAntiAliasingPopup"
                                                 << "CopyToClipboardAntiAliasing" << QVariant(4) << QVariant(1);
        QTest::newRow("clipboard transparency")
            << clipboard << "clipboardTransparentCheckBox"
            << "CopyToClipboardTransparentBackground" << QVariant(false) << QVariant(true);
    }
    // Checks a binding in both directions, from the control to the defaults and the code reading
    // them, then from the defaults back to the control.
    void bindings()
    {
        QFETCH(QString, pane);
        QFETCH(QString, controlName);
        QFETCH(QString, key);
        QFETCH(QVariant, chosen);
        QFETCH(QVariant, elsewhere);
        AppTestEnvironment environment;
        // Comes before the pane is added, so the controls are loaded from stored launch values.
        MyDocumentController::writeLaunchDefaults();
        // A screen of this size allows 2 and 4 samples, so the anti-aliasing items chosen by the
        // rendering rows are enabled.
        ECDrawingContextProvider::setMetalDevice(ECRenderingDevice(QSize(1920, 1080)));
        KTPreferenceWindowController controller;
        KTBasePreferencePane* preferencePane = controller.addPreferencePaneWithClass(pane);
        QVERIFY(preferencePane);
        QWidget* widget = control(preferencePane, controlName);
        QVERIFY(widget);
        // From the first launch on, the control shows what the program does.
        QVERIFY(environment.defaults()->contains(key));
        // Compared as text because a settings store may return a number or a bool in another type
        // than the one the control gives.
        QCOMPARE(controlValue(widget).toString(), environment.defaults()->value(key).toString());

        // What the program reads for the key.
        const QHash<QString, std::function<QVariant()>> readers {
            { ECPreferenceController::AppearanceKey, [] { return QVariant(ECPreferenceController::appearance()); } },
            { ECPreferenceController::AnimateGUIKey, [] { return QVariant(ECPreferenceController::animateGUI()); } },
            { ECPreferenceController::ShowHintsForModifiersWhenDraggingKey,
              [] { return QVariant(ECPreferenceController::showHintsForModifiersWhenDragging()); } },
            { ECPreferenceController::AntiAliasingModeStandardDensityKey,
              [] { return QVariant(ECPreferenceController::antiAliasingMode(false)); } },
            { ECPreferenceController::AntiAliasingModeHighDensityKey,
              [] { return QVariant(ECPreferenceController::antiAliasingMode(true)); } },
            { QStringLiteral("DefaultCanvasWidth"),
              [] { return QVariant(int(MyDocument().document()->primaryObjectsContainer()->size().width())); } },
            { QStringLiteral("DefaultCanvasHeight"),
              [] { return QVariant(int(MyDocument().document()->primaryObjectsContainer()->size().height())); } },
        };
        // Picks the reading code by key: a listed reader first, then the placement lookup for
        // panel keys, else the raw stored value. Each call reads afresh. The canvas readers create
        // a new document every time, because the default size shows up in a document made after
        // the change.
        const auto reader = [&]() -> QVariant {
            if (readers.contains(key))
                return readers.value(key)();
            if (key.contains(QLatin1String("ContentView")))
                return MainWindow::subViewPlacementForSubViewClassName(controlName);
            return environment.defaults()->value(key);
        };

        // One change must arrive at three places: the control itself, the stored value and the
        // code that reads it.
        setControl(widget, chosen);
        QCOMPARE(controlValue(widget), chosen);
        QCOMPARE(environment.defaults()->value(key).toString(), chosen.toString());
        QCOMPARE(reader().toString(), chosen.toString());

        // From here on the change starts in the defaults, and the control must follow without the
        // pane being reopened.
        environment.defaults()->setValue(key, elsewhere);
        if (key == QLatin1String("DefaultCanvasHeight"))
            QCOMPARE(controlValue(widget), QVariant(17)); // shown within the bounds the reader accepts
        else
            QCOMPARE(controlValue(widget).toString(), elsewhere.toString());
        // The device is static state shared by all tests, so it is cleared for the next row.
        ECDrawingContextProvider::setMetalDevice(std::nullopt);
    }

    // Hand-edited values the readers do not know show (and act) as the default.
    void unknownValuesFallBack_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("controlName");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        // The bad values are of two kinds, numbers outside the known choices and text where a
        // number belongs.
        QTest::newRow("appearance 7") << "PreferencePaneGeneral"
                                      << "appearancePopupButton" << ECPreferenceController::AppearanceKey
                                      << QVariant(7);
        QTest::newRow("appearance text") << "PreferencePaneGeneral"
                                         << "appearancePopupButton" << ECPreferenceController::AppearanceKey
                                         << QVariant(QStringLiteral("dark"));
        QTest::newRow("anti-aliasing -1")
            << "PreferencePaneRendering"
            << "highDensityAAModePopup" << ECPreferenceController::AntiAliasingModeHighDensityKey << QVariant(-1);
        QTest::newRow("anti-aliasing text")
            << "PreferencePaneRendering"
            << "standardDensityAAModePopup" << ECPreferenceController::AntiAliasingModeStandardDensityKey
            << QVariant(QStringLiteral("x"));
    }
    void unknownValuesFallBack()
    {
        QFETCH(QString, pane);
        QFETCH(QString, controlName);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        AppTestEnvironment environment;
        // Stored before the pane exists, so the control meets the bad value when it is first
        // loaded and not as a later change.
        environment.defaults()->setValue(key, stored);
        KTPreferenceWindowController controller;
        QWidget* widget = control(controller.addPreferencePaneWithClass(pane), controlName);
        // 0 is the data of the default item. A popup left without a selection would give an
        // invalid QVariant and fail here, so the default must really be selected.
        QCOMPARE(controlValue(widget), QVariant(0));
        QCOMPARE(environment.defaults()->value(key), stored); // showing writes nothing
        // The reader has to agree with the control. The density is taken from the key's own text:
        // a key containing "High" asks for the high density mode.
        QCOMPARE(key == ECPreferenceController::AppearanceKey
                     ? ECPreferenceController::appearance()
                     : ECPreferenceController::antiAliasingMode(key.contains(QLatin1String("High"))),
                 0);
    }

    // Switches from following the system to a fixed appearance and back, watching the shared
    // helper, the notification and the label in the pane.
    void appearanceFollowsThePreference()
    {
        AppTestEnvironment environment;
        ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
        // The helper is one shared object, so it is pointed at this test's defaults here and
        // released from them at the end.
        helper->followAppearancePreference(environment.defaults());
        // Read while no preference overrides it, to have the value that must return once the
        // system is followed again.
        const int system = helper->platformGeneralTint();
        KTPreferenceWindowController controller;
        auto* general = static_cast<PreferencePaneGeneral*>(
            controller.addPreferencePaneWithClass(QStringLiteral("PreferencePaneGeneral")));
        // Asking for the view builds it, which fills in the label and popup members used below.
        general->contentView();
        QVERIFY(!general->appearanceUsingSystemAppearanceLabel->text().isEmpty());
        int posted = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(
            ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr, [&](const auto&) { ++posted; }, this);
        // Takes the opposite of the system's tint, so the choice is a real change on a light and
        // on a dark desktop alike. On a dark system this is the light tint. The same number serves
        // as item data in the popup.
        const int other = system == ECAppearanceHelper::GeneralTintDark ? ECAppearanceHelper::GeneralTintLight
                                                                        : ECAppearanceHelper::GeneralTintDark;
        setControl(general->appearancePopupButton, other);
        QCOMPARE(helper->generalTint(), other);
        QVERIFY(!helper->followsPlatformAppearance());
        // Exactly one notification per change; observers would otherwise redraw more than once for
        // a single choice.
        QCOMPARE(posted, 1);
        // The system's look is named only while it is followed.
        QVERIFY(general->appearanceUsingSystemAppearanceLabel->text().isEmpty());
        // Item 0 stands for following the system, so the helper goes back to the tint read at the
        // start.
        setControl(general->appearancePopupButton, 0);
        QCOMPARE(helper->generalTint(), system);
        QVERIFY(helper->followsPlatformAppearance());
        QVERIFY(!general->appearanceUsingSystemAppearanceLabel->text().isEmpty());
        // The observer refers to a local counter, so it must be gone before the function returns.
        NotificationCenter::defaultCenter().removeObserver(token);
        // Detaches the shared helper from the defaults before the environment that provides them
        // is destroyed.
        helper->followAppearancePreference(nullptr);
    }

    // Changes a placement in the preferences while a document window is open and expects that
    // window to rebuild its panels.
    void placementMovesAnOpenWindowsPanel()
    {
        AppTestEnvironment environment;
        // Stored before the window is made, so its first layout starts from the standard
        // placements.
        MainWindow::setStandardSubViewPlacementValuesInPreferences();
        auto* document = new MyDocument;
        environment.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        MainWindow* window = document->mainWindow();
        QVERIFY(window);
        // Building the window may already count as updates, so only an increase over this number
        // tells of the preference change.
        const int builds = window->contentViewStructureUpdateCount();
        KTPreferenceWindowController controller;
        KTBasePreferencePane* layout = controller.addPreferencePaneWithClass(QStringLiteral("PreferencePaneLayout"));
        // The enum value is turned into an int because the popup is searched by its item data.
        setControl(control(layout, QStringLiteral("LayersContentView")), int(MainWindow::PlacementRightBottom));
        // The rebuild may wait for the event loop, so the check is repeated until it holds or
        // times out. Any increase is enough; the number of rebuilds is not fixed.
        QTRY_VERIFY(window->contentViewStructureUpdateCount() > builds);
        document->close();
    }

    void renderingItemsFollowTheDevice_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("two");
        QTest::addColumn<bool>("four");
        // Larger screens allow fewer samples. Pixels times samples reaches 3840 x 2160 x 4 =
        // 33,177,600 in the largest case allowed, while 5120 x 2880 x 4 = 58,982,400 is refused.
        QTest::newRow("full HD") << QSize(1920, 1080) << true << true;
        QTest::newRow("4K") << QSize(3840, 2160) << true << true;
        QTest::newRow("5K: no 4 samples") << QSize(5120, 2880) << true << false;
        QTest::newRow("8K: neither") << QSize(7680, 4320) << false << false;
        // A default QSize is invalid, and a device without a screen offers no more than one
        // sample.
        QTest::newRow("no screen") << QSize() << false << false;
    }
    // Checks the device's answers first and then that the popups offer the same choices, so a
    // failure shows which side is wrong.
    void renderingItemsFollowTheDevice()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, two);
        QFETCH(bool, four);
        AppTestEnvironment environment;
        const ECRenderingDevice device(screen);
        // One sample is available in every row, even without a screen, so the popups always have
        // an item to fall back on.
        QVERIFY(device.supportsTextureSampleCount(1));
        QCOMPARE(device.supportsTextureSampleCount(2), two);
        QCOMPARE(device.supportsTextureSampleCount(4), four);
        QVERIFY(!device.supportsTextureSampleCount(8));
        // Set before the pane is created, so its items are enabled according to this device.
        ECDrawingContextProvider::setMetalDevice(device);
        KTPreferenceWindowController controller;
        auto* rendering = static_cast<PreferencePaneRendering*>(
            controller.addPreferencePaneWithClass(QStringLiteral("PreferencePaneRendering")));
        rendering->contentView();
        for (QComboBox* popup :
             { rendering->standardDensityAAModePopup.data(), rendering->highDensityAAModePopup.data() }) {
            QVERIFY(popup);
            // Whether a single item can be chosen is kept in the popup's standard item model, not
            // in the popup itself.
            auto* model = qobject_cast<QStandardItemModel*>(popup->model());
            QVERIFY(model->item(popup->findData(0))->isEnabled());
            // Item data is the mode, not the number of samples: mode 1 needs two samples and mode
            // 2 needs four. Looking rows up by data keeps the check independent of their order.
            QCOMPARE(model->item(popup->findData(1))->isEnabled(), two);
            QCOMPARE(model->item(popup->findData(2))->isEnabled(), four);
        }
        ECDrawingContextProvider::setMetalDevice(std::nullopt);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
