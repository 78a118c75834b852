// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/ButtonBar.h"
#include "controls/DocumentWindow.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/model/ECDocument.h"
#include "mainwindow/MainWindowSplitView.h"
#include "mainwindow/MainWindowTitleToolbarView.h"
#include "panelkit/ContainerView.h"
#include "panelkit/ContainerViewRolloverTargetProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/toolkit/ActionResponder.h"
#include "platform/toolkit/Document.h"
#include "platform/toolkit/SpinnerView.h"
#include "platform/toolkit/TouchBar.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QToolBar>

#include <functional>

class BackgroundView;
class BaseContainerContentView;
class BaseFloatingWidget;
class ButtonBar;
class ContainerView;
class ContainerViewRolloverTargetView;
class Document;
class FloatingWindowContainerView;
class ECDocument;
class ECDocumentCanvasView;
class MainWindowSplitView;
class MainWindowSplitViewController;
class MyDocument;
class BeginEndSlider;
class QComboBox;
class QMenu;
class QTimer;
class ResponderChain;
class SliderValueMapper;
class SpinnerView;
class TouchBarItem;
class WindowUpdateTimer;

/*
 * The document window: a tools column, a left and a right column of panel containers (each
 * a top and a bottom container in a vertical split), and between them the canvas with its
 * 32-point bar below. Which panel goes where is a placement number per panel class in the
 * user defaults; a change of one rebuilds the layout of every open window.
 *
 * Built by the interface file "MyDocument" for its document (registerInterface()), which
 * then calls setDocument, restorePositionsWithFileName and documentIsDoneLoadingMainWindow;
 * closing calls savePositionsWithFileName. The categories live in MainWindow_*.cpp.
 */
class MainWindow : public QMainWindow,
                   public ECDocumentCanvasViewDelegate,
                   public ActionResponder,
                   public ContainerViewRolloverTargetProvider,
                   public DocumentWindow {
    Q_OBJECT
    Q_PROPERTY(QObject* touchBar READ touchBarObject)
public:
    // Placement numbers.
    enum SubViewPlacement {
        PlacementLeftTop = 0,
        PlacementLeftBottom = 1,
        PlacementRightTop = 2,
        PlacementRightBottom = 3,
        PlacementTools = 4,
        PlacementFloating = 5,
        PlacementInInspector = 6,
    };
    static constexpr int ToolsColumnWidth = 94;
    static constexpr int CanvasButtonBarHeight = 32;
    static constexpr int DefaultLeftColumnWidth = 300;
    static constexpr int DefaultRightColumnWidth = 330;
    static constexpr double DefaultLeftRelativeHeight = 0.7;
    static constexpr double DefaultRightRelativeHeight = 0.5;
    // The least height a side container keeps when the window is too low for its panel.
    static constexpr int ScrollingContainerMinimumHeight = 120;
    static constexpr int CanvasMinimumWidth = 160;
    static constexpr int ProgressIndicatorDelayMs = 100;

    explicit MainWindow(Document* owner);
    ~MainWindow() override;

    // Registers the "MyDocument" interface file, which builds a window for a document.
    static void registerInterface();
    // The window's construction after the owner is known; the interface file calls it.
    void buildInterface();
    // Idempotent; the destructor calls it.
    void teardown();

    Document* owner() const { return m_owner; }
    MyDocument* myDocument() const;
    Document* windowDocument() const override;
    ECDocument* document() const { return m_document; }
    void setDocument(ECDocument* document);
    ECDocumentCanvasView* documentCanvasView() const override { return m_documentCanvasView; }
    ECDocumentCanvasView* canvasView() const { return m_documentCanvasView; }
    ResponderChain* responderChain() const { return m_chain; }
    WindowUpdateTimer* updateTimer() const { return m_updateTimer; }
    void documentIsDoneLoadingMainWindow();
    bool documentHasFullyLoadedAndConfiguredMainWindow() const
    {
        return m_documentHasFullyLoadedAndConfiguredMainWindow;
    }

    // The first frame: 95 % x 85 % of the screen, raised to the minimum, then capped at
    // 1500 x 800.
    static QSize initialFrameSize(const QSize& screenSize, const QSize& minimumSize);
    static QSize standardMinimumSize();

    // What the per-event update runs: title state, then the touch bar.
    void updateWindowState();
    void updateTouchBarItemStates();
    void updateTouchBarItemState(TouchBarItem* item);
    void appearanceChanged();

    // Canvas zoom forwards used while the document loads.
    void canvasZoomSizeToFit();
    void canvasCenter();
    void setAutoAdjustZoomSizeToFitIfViewIsResized(bool flag);

    // Labels: only a request for the canvas's active artboard is taken (answers whether).
    bool editLabelsRequest(QObject* objectsContainer);

    // --- SubViewPlacement ---
    static void setStandardSubViewPlacementValuesInPreferences();
    static int defaultSubViewPlacementForSubViewClassName(const QString& className);
    // The stored number; 0 when absent. A number outside 0-6 gives the class's default.
    static int subViewPlacementForSubViewClassName(const QString& className);
    static QString subViewPlacementKeyForPreferencesForSubViewClassName(const QString& className);
    static QStringList subViewPlacementPossibleClassNames();
    void initSubViewPlacementObserving();
    void teardownSubViewPlacementObserving();
    void subViewPlacementKeyDidChange(const QString& key);
    // How many times the layout was built (tests follow rebuilds with it).
    int contentViewStructureUpdateCount() const { return m_structureUpdateCount; }

    // --- ContentViews ---
    void createContentViews();
    void updateContentViewStructure();
    void updateContentViewEdgeInsets();
    void updateContentViewForChangedAppearance();
    int topEdgeInsetForTopToolbarInContentView() const;
    BaseContainerContentView* layersContentView() const;
    ContainerView* leftToolsContainerView() const { return m_leftToolsContainerView; }
    ContainerView* leftTopContainerView() const { return m_leftTopContainerView; }
    ContainerView* leftBottomContainerView() const { return m_leftBottomContainerView; }
    ContainerView* rightTopContainerView() const { return m_rightTopContainerView; }
    ContainerView* rightBottomContainerView() const { return m_rightBottomContainerView; }
    QList<FloatingWindowContainerView*> floatingContainerViews() const;
    MainWindowSplitView* outerSplitView() const;
    MainWindowSplitView* leftSideSplitView() const { return m_leftSideSplitView; }
    MainWindowSplitView* rightSideSplitView() const { return m_rightSideSplitView; }
    QWidget* canvasOuterContainerView() const { return m_canvasOuterContainerView; }
    ButtonBar* canvasButtonBar() const { return m_canvasButtonBar; }

    // Column width and top height clamped by the containers that have panels.
    static int clampedColumnWidth(int storedWidth, const QList<ContainerView*>& containersWithPanels);
    static int clampedTopHeight(int columnHeight, double fraction, const QSize& topMinimum, const QSize& bottomMinimum);

    // --- SplitViewDelegate: saving sizes ---
    void splitViewDidResizeSubviews(MainWindowSplitView* splitView);

    // --- RestorePositions ---
    static QString positionsKeyForFileName(const QString& fileName);
    void restorePositionsWithFileName(const QString& fileName);
    void savePositionsWithFileName(const QString& fileName) const;

    // --- RolloverTargetView ---
    // Where a roll-over panel that does not fit its container shows: along the right edge.
    QRect rolloverTargetFrameForContentView(BaseContainerContentView* contentView) const;
    // A target along the right edge over the columns; the outer split view is disabled while
    // one shows.
    ContainerViewRolloverTargetView* rolloverTargetViewForContainerView(
        ContainerView* containerView, BaseContainerContentView* andContentView) override;

    // --- Events ---
    // Whether the Delete key may delete now (no popover open, no objects being dragged).
    bool deleteKeyMayDelete() const;
    // The Delete key's command, through the document's validation; answers whether it ran.
    bool deleteFromKey();

    // --- InPlaceColorPickerWidgets ---
    void initializeInPlaceColorPickerWidgets();
    void teardownInPlaceColorPickerWidgets();
    // Answers the picker shown, or nullptr when none was opened.
    BaseFloatingWidget* showInPlaceColorPickerWidgetForColorHandle(ECColorHandle* colorHandle, QObject* forHandle);
    void updateAndValidateCurrentInPlaceColorPickerWidgets();
    BaseFloatingWidget* inPlaceColorPickerWidgetForHandle(QObject* handle) const;
    Q_INVOKABLE void colorPickerWidgetWillClose(QObject* widget);

    // --- CanvasViewProgress ---
    SpinnerView* canvasViewProgressIndicator();
    void updateCanvasViewProgressIndicator();

    // --- VectorCheck ---
    Q_INVOKABLE void checkForVectorExport(QObject* sender);
    Q_INVOKABLE void vectorExportComplaintsWidgetWantsToRevealObject(QObject* object);

    // --- Toolbar (MainWindow_Toolbar.cpp) ---
    void initializeToolbar();
    QToolBar* toolbar() const { return m_toolbar; }
    MainWindowTitleToolbarView* titleToolbarView() const { return m_titleToolbarView; }
    // The toolbar's identifiers in order; spaces are "Space" and "FlexibleSpace".
    static QStringList toolbarDefaultItemIdentifiers();
    // A new menu each call; the caller owns it. The first item is the title item, which
    // carries the pop-up's image.
    QMenu* menuForAlignPopUpButton();
    QMenu* menuForDistributePopUpButton();
    QMenu* menuForCanvasPopUpButton();
    QMenu* menuForExportPopUpButton(bool withTopLevelItem);
    // Sends the menu's items to the document (a few to the window); answers the menu.
    QMenu* connectPopUpMenu(QMenu* menu);
    // Enables every item by the document's answer for its identifier.
    void validateToolbarItems();
    // Sizes the two flexible spaces so that the title sits in the toolbar's middle.
    void layoutToolbarTitle();

    // --- SharingService (MainWindow_SharingService.cpp) ---
    struct SharingTarget {
        enum Kind { Mail, OpenWith };
        Kind kind = Mail;
        QString title;
        QString iconName;
        QString program; // Mail: the mail program
        QString applicationId; // OpenWith: the desktop file's id
    };
    // The targets this desktop offers for a picture (tests replace the finder).
    static QList<SharingTarget> availableSharingTargets();
    static void setSharingTargetsProvider(std::function<QList<SharingTarget>()> provider);
    // Starts a program without waiting; the callback gets the exit code (-1: could not start)
    // and the program's error output. Tests record instead.
    using ProgramRunner = std::function<void(const QString& program, const QStringList& arguments,
                                             std::function<void(int exitCode, const QString& errorText)> finished)>;
    static void setProgramRunner(ProgramRunner runner);
    QList<QAction*> menuItemsForPictureSharing(QObject* parent);
    void performPictureSharingService(QAction* item);
    // Where shared pictures are written.
    static QString sharedPicturesFolder();

    // --- CanvasButtonBar, CanvasViewZoom, RenderMode (MainWindow_CanvasButtonBar.cpp) ---
    void initializeCanvasButtonBar();
    void teardownCanvasButtonBar();
    void validateCanvasButtonBar();
    void updateCanvasButtonBar();
    void updateForModifiersHelp();
    QList<ButtonBarItemPtr> canvasButtonBarTopLevelItems() const { return m_canvasButtonBarTopLevelItems; }
    QComboBox* zoomPopupButton();
    BeginEndSlider* zoomSlider();
    SliderValueMapper* zoomSliderValueMapper() const { return m_zoomSliderValueMapper; }
    static constexpr int ZoomSliderSteps = 10000;
    // A new menu each call; the caller owns it. Item data: the zoom, -1 for the auto item.
    static QMenu* menuForZoomPopUpButton();
    // "%1 %" with at most one fraction digit in the default locale.
    static QString zoomTitle(double zoom);
    void updateZoomPopUpMenu();
    void updateZoomSlider();
    void canvasViewDidChangeZoomFactor(ECDocumentCanvasView* canvas);
    QComboBox* mainWindowRenderModePopupButton();
    void updateRenderModeButton();
    Q_INVOKABLE void zoomPopUpButtonChanged(QObject* sender);
    Q_INVOKABLE void zoomSliderChanged(QObject* sender);
    Q_INVOKABLE void zoomSliderBegin(QObject* sender);
    Q_INVOKABLE void zoomSliderEnd(QObject* sender);
    Q_INVOKABLE void setRenderMode(QObject* sender);
    Q_INVOKABLE void toggleRenderMode(QObject* sender = nullptr);

    // --- TouchBar (MainWindow_TouchBar.cpp) ---
    void initializeTouchBar();
    // Built once; the window keeps it.
    TouchBar* makeTouchBar();
    TouchBar* touchBar() const { return m_touchBar; }
    QObject* touchBarObject() const;
    Q_INVOKABLE void openPresetsLab(QObject* sender = nullptr);
    static QString touchBarCustomizationIdentifier();
    // The bar the customization menu item acts on: the one the strip shows, else the one of
    // the focused widget, else this window's.
    TouchBar* touchBarForCustomization() const;

    // ECDocumentCanvasViewDelegate
    void zoomFactorOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas) override;
    void scrollOffsetOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas) override;
    void canvasDidUpdateHandles(ECDocumentCanvasView* canvas) override;
    QMenu* canvasRequestsMenuForHitObjects(ECDocumentCanvasView* canvas,
                                           const QList<ECBaseObject*>& hitObjects) override;
    bool canvasShouldHandleEvent(ECDocumentCanvasView* canvas, QEvent* event) override;
    bool canvasRequestsEditOfColorHandle(ECDocumentCanvasView* canvas, ECColorHandle* colorHandle,
                                         const QPointF& atViewPoint, QObject* withAssociatedHandle) override;
    void selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView* canvas) override;
    void canvasDidEnterFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer,
                                 const QList<ECBaseObject*>& andRootObjects) override;
    void canvasDidExitFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer) override;
    void canvasDidChangeModifierHelpStack(ECDocumentCanvasView* canvas) override;

    // ActionResponder: the window takes "delete" only to refuse it while a popover is open
    // or objects are being dragged; otherwise the document answers.
    bool respondsToAction(const QString& actionName) const override;
    bool validateAction(const QString& actionName, QAction* item) override;
    bool performAction(const QString& actionName, QObject* sender) override;

    // Canvas delegate answer for an event while any popover widget is visible or not.
    static bool shouldHandleEventType(int eventType, bool anyWidgetVisible);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void canvasValueChanged(const QString& key);
    void layoutCanvasOuterContainerView();
    void layoutWindowRolloverTargetViews();
    void windowRolloverTargetViewWillClose(ContainerViewRolloverTargetView* target);

    QPointer<Document> m_owner;
    bool m_documentHasFullyLoadedAndConfiguredMainWindow = false;
    QPointer<ECDocument> m_document;
    bool m_observingPlacementDefaults = false;
    QMetaObject::Connection m_placementObservation;
    BackgroundView* m_backgroundView = nullptr;
    MainWindowSplitViewController* m_outerSplitViewController = nullptr;
    QWidget* m_canvasOuterContainerView = nullptr;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QMetaObject::Connection m_canvasObservation;
    QPointer<ButtonBar> m_canvasButtonBar;
    QPointer<SpinnerView> m_canvasViewProgressIndicator;
    QTimer* m_delayedUpdateCanvasViewProgressIndicatorTimer = nullptr;
    QPointer<ContainerView> m_leftToolsContainerView;
    QPointer<MainWindowSplitView> m_leftSideSplitView;
    QPointer<ContainerView> m_leftTopContainerView;
    QPointer<ContainerView> m_leftBottomContainerView;
    QPointer<MainWindowSplitView> m_rightSideSplitView;
    QPointer<ContainerView> m_rightTopContainerView;
    QPointer<ContainerView> m_rightBottomContainerView;
    QList<QPointer<FloatingWindowContainerView>> m_floatingContainerViews;
    // Roll-over targets placed along the right edge, not yet closing.
    QList<QPointer<ContainerViewRolloverTargetView>> m_windowRolloverTargetViews;
    // Cut in teardown: targets may die with this window's children, after its members.
    QList<QMetaObject::Connection> m_rolloverTargetConnections;
    QHash<QString, int> m_lastUsedContainerContentClassPlacements;
    // Canvas handle to the colour picker open for it; at most one per handle.
    struct InPlacePicker {
        QPointer<QObject> handle;
        QPointer<BaseFloatingWidget> widget;
    };
    QList<InPlacePicker> m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap;

    ResponderChain* m_chain = nullptr;
    WindowUpdateTimer* m_updateTimer = nullptr;
    NotificationCenter::Token m_tintObservation;
    NotificationCenter::Token m_labelsObservation;
    bool m_isLayingOut = false;
    bool m_tornDown = false;
    int m_structureUpdateCount = 0;

    // Toolbar
    QPointer<QToolBar> m_toolbar;
    QPointer<MainWindowTitleToolbarView> m_titleToolbarView;
    QList<QPointer<QWidget>> m_toolbarFlexibleSpaces;
    QList<QPointer<QMenu>> m_toolbarMenus;

    // Canvas bar
    QList<ButtonBarItemPtr> m_canvasButtonBarTopLevelItems;
    QPointer<QComboBox> m_zoomPopupButton;
    QPointer<BeginEndSlider> m_zoomSlider;
    SliderValueMapper* m_zoomSliderValueMapper = nullptr;
    QPointer<QComboBox> m_renderModePopupButton;

    // Touch bar
    QPointer<TouchBar> m_touchBar;
};
