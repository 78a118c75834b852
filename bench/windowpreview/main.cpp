// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a document in its window with stand-in panels in the tools, left and right columns.
// Usage: emblara-window-preview [--dark] [--floating] [--floating-layers] [--rollover | --rollover-wide]
//        [--menu Align|Distribute|Canvas|Export|Zoom] [--strip] [--icons SHEET.png] FILE.emblara
// With -o FILE it writes a picture of the window to FILE and quits. The roll-over options
// slide a demo tool-mode panel over the inspector (the wide one is too large for its column);
// F8 shows or hides it again, its Done button hides it. F9 opens the presets panel in a
// popover at the pointer. --menu opens a toolbar pop-up (or the zoom menu) once the window
// shows; --strip shows the command strip; --icons writes a contact sheet of the window's
// icons in the light and the dark look and quits.
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "controls/ApplicationImages.h"
#include "controls/ButtonBarItem.h"
#include "core/support/ECAppearanceHelper.h"
#include "mainwindow/MainWindow.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panelkit/ContainerView.h"
#include "panelkit/ContainerViewWidget.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/TouchBarStripWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fills a panel's place with a name and a message instead of real controls. One class serves all
// five panels: registerPreviewPanels hands over the texts, and those texts alone set the instances
// apart.
class PreviewPanel : public BaseContainerContentView {
public:
    PreviewPanel(ContainerView* container, const QString& name, const QString& message)
        : BaseContainerContentView(container)
        , m_name(name)
        , m_message(message)
    {
    }
    QString displayName() const override { return m_name; }
    QString placeholderString() const override { return m_message; }
    // Builds no controls. It just reports the placeholderString key as changed, so an observer of
    // that key has a reason to ask for m_message.
    void createSubviews() override { didChangeValueForKey(QStringLiteral("placeholderString")); }
    QList<ButtonBarItemPtr> topButtonBarItems() override
    {
        // The test is on the display name, so it has to match the Layers row in
        // registerPreviewPanels. The other panels answer an empty list and get no button.
        if (m_name != QLatin1String("Layers"))
            return {};
        auto add = ButtonBarItem::create(QStringLiteral("Add"));
        add->setTitle(QStringLiteral("Add Artboard"));
        add->setBorder(1);
        add->setTarget(this);
        // The action travels as a string, so a misspelt name still compiles.
        add->setMouseUpAction(QStringLiteral("update"));
        return { add };
    }
    void willAddAsFrontView() override
    {
        BaseContainerContentView::willAddAsFrontView();
        // The bar belongs to the panel from the start in this preview.
        layoutViewForSubViewsAndBorderViewsAnimated(false);
    }

private:
    QString m_name;
    QString m_message;
};

// Stands in for a tool-mode panel: a few controls under the roll-over bar.
class DemoToolModePanel : public BaseContainerContentView {
public:
    DemoToolModePanel(ContainerView* container, bool wide)
        : BaseContainerContentView(container)
        , m_wide(wide)
    {
    }
    QString displayName() const override { return m_wide ? QStringLiteral("Edit Path") : QStringLiteral("Gradient"); }
    // The wide flag changes nothing but this size and the name above: 420 by 550 against 250 by
    // 300.
    QSize minimumSize() const override { return m_wide ? QSize(420, 550) : QSize(250, 300); }
    void createSubviews() override
    {
        // The layout goes on the view for subviews, not on the panel itself. That view then owns
        // the layout and becomes the parent of the controls, so nothing here needs deleting. The
        // controls are not connected to anything.
        auto* form = new QFormLayout(viewForSubviews());
        form->setContentsMargins(12, 12, 12, 12);
        form->addRow(QStringLiteral("Angle"), new QSlider(Qt::Horizontal));
        form->addRow(QStringLiteral("Smoothness"), new QSlider(Qt::Horizontal));
        form->addRow(QString(), new QCheckBox(QStringLiteral("Snap to points")));
    }
    void rolloverDoneButtonClicked(QObject*) override
    {
        // Clearing the container's current roll-over is the same step toggleRollover takes to hide
        // the panel, so the next F8 shows it again whichever way it was closed.
        if (ContainerView* container = containerView())
            container->setCurrentRolloverContentView(nullptr);
    }

private:
    bool m_wide;
};

// Finds the container by asking the panels in all four places for their display name, the right
// column first, so the inspector may sit in either column. The first match wins.
ContainerView* inspectorContainer(MainWindow* window)
{
    for (ContainerView* container : { window->rightTopContainerView(), window->rightBottomContainerView(),
                                      window->leftTopContainerView(), window->leftBottomContainerView() }) {
        for (BaseContainerContentView* panel : container->allContentViews()) {
            if (panel->displayName() == QLatin1String("Inspector"))
                return container;
        }
    }
    // Reached when none of the four containers holds the inspector; the caller has to test for
    // null.
    return nullptr;
}

// Gives the shared registry a factory for each class name in the table. A row holds class name,
// display name and message, and the factory reads them by position, so a new row needs all three
// in this order. main runs this before it loads the window.
void registerPreviewPanels()
{
    const QList<QStringList> panels = {
        { "LayersContentView", "Layers", "The layers of the artboard appear here." },
        { "InspectorContentView", "Inspector", "Select an object to edit its properties." },
        { "StylePresetsContentView", "Presets", "Style presets appear here." },
        { "StylesContentView", "Styles", "The styles of the selection appear here." },
        { "ToolsContentView", "Tools", "Tools" },
    };
    for (const QStringList& panel : panels) {
        // The factory can be called long after this function has returned and the table is gone,
        // so it keeps its own copy of the row.
        ContainerContentViewRegistry::shared().registerClass(panel.at(0), [panel](ContainerView* container) {
            return new PreviewPanel(container, panel.at(1), panel.at(2));
        });
    }
}
}

// Every icon at 24 and 48 pixels, normal and disabled, on the light and the dark look.
bool writeIconSheet(const QString& path)
{
    const QStringList names = { "CanvasPopUp",
                                "Focus",
                                "Undo",
                                "Redo",
                                "Delete",
                                "Duplicate",
                                "Combine",
                                "AlignPopUp",
                                "AlignLeft",
                                "AlignCenter",
                                "AlignRight",
                                "AlignTop",
                                "AlignMiddle",
                                "AlignBottom",
                                "DistributePopUp",
                                "DistributeHorizontal",
                                "DistributeVertical",
                                "DistributeEvenly",
                                "ColorSuggestions",
                                "Export",
                                "Snapping",
                                "Grid",
                                "Labels",
                                "AddGroup",
                                "AddInstance" };
    const int cell = 72;
    const int columns = 5;
    // Rounds up so that a partly filled last row still gets its space: 25 names give 29 / 5 = 5
    // rows, and a 26th would give 30 / 5 = 6.
    const int rows = int((names.size() + columns - 1) / columns);
    // Two halves of 360 by 360 units lie side by side at two pixels per unit, which makes 1440 by
    // 720 pixels. With the ratio set on the image, the coordinates below stay in units, and a
    // 24-unit icon is drawn with 48 pixels.
    QImage sheet(QSize(2 * columns * cell, rows * cell) * 2, QImage::Format_ARGB32);
    sheet.setDevicePixelRatio(2);
    QPainter p(&sheet);
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    for (int look = 0; look < 2; ++look) {
        // The icons read the shared tint at the moment they are painted, so it has to be set
        // before the palette is fetched and before anything is drawn. The dark tint stays set
        // after the loop.
        appearance->setGeneralTint(look == 0 ? ECAppearanceHelper::GeneralTintLight
                                             : ECAppearanceHelper::GeneralTintDark);
        const QPalette palette = appearance->appearanceForGeneralTint();
        const QRect half(look * columns * cell, 0, columns * cell, rows * cell);
        // A new QImage starts with uninitialised pixels. The two fills, x from 0 to 360 and from
        // 360 to 720, cover the whole sheet.
        p.fillRect(half, palette.color(QPalette::Window));
        for (int i = 0; i < names.size(); ++i) {
            const QIcon icon = ApplicationImages::iconNamed(names.at(i));
            // Icon 7, for example, falls in column 2 of row 1: at (144, 72) in the light half and
            // at (504, 72) in the dark one.
            const QPoint origin = half.topLeft() + QPoint((i % columns) * cell, (i / columns) * cell);
            icon.paint(&p, QRect(origin + QPoint(6, 8), QSize(24, 24)), Qt::AlignCenter, QIcon::Normal);
            // The normal copy takes x from 6 to 30 and this one from 36 to 60, so both fit in the
            // 72 units of the cell, with the name beneath them.
            icon.paint(&p, QRect(origin + QPoint(36, 8), QSize(24, 24)), Qt::AlignCenter, QIcon::Disabled);
            QFont font;
            font.setPixelSize(8);
            p.setFont(font);
            p.setPen(palette.color(QPalette::WindowText));
            p.drawText(QRect(origin + QPoint(0, 40), QSize(cell, 24)),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, names.at(i));
        }
    }
    // The painter has to finish with the image before it is saved. A failed save answers false,
    // which main turns into exit code 1.
    p.end();
    return sheet.save(path);
}

// Runs in a fixed order: options, private settings, panel classes, then either the icon sheet or
// the document and its window. Whatever has to happen in the open window is queued on timers or
// shortcuts and runs inside app.exec(); the clean-up follows once that returns.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addOption({ QStringLiteral("floating"), QStringLiteral("Put the style presets into a floating window.") });
    parser.addOption({ QStringLiteral("floating-layers"), QStringLiteral("Put the layers into a floating window.") });
    parser.addOption({ QStringLiteral("rollover"), QStringLiteral("Slide a tool-mode panel over the inspector.") });
    parser.addOption(
        { QStringLiteral("rollover-wide"), QStringLiteral("Slide a tool-mode panel too large for its column in.") });
    parser.addOption(
        { QStringLiteral("o"), QStringLiteral("Write a picture to FILE and quit."), QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("menu"), QStringLiteral("Open a toolbar pop-up menu or the zoom menu."),
                       QStringLiteral("NAME") });
    parser.addOption({ QStringLiteral("strip"), QStringLiteral("Show the command strip.") });
    parser.addOption({ QStringLiteral("icons"), QStringLiteral("Write a contact sheet of the icons to FILE and quit."),
                       QStringLiteral("FILE") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document to show."));
    // Ends the program with a message when an option is unknown or lacks its value, so the code
    // below sees well-formed options.
    parser.process(app);

    // The settings live in a temporary directory that is removed when main returns, so a preview
    // neither reads nor changes the user's own. The directory is declared before the defaults and
    // therefore outlives them.
    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    // The placement is stored under the key MainWindow derives from the panel's class name, and it
    // is in the defaults before the window is loaded.
    if (parser.isSet(QStringLiteral("floating")))
        defaults.setValue(
            MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(QStringLiteral("StylePresetsContentView")),
            5);
    if (parser.isSet(QStringLiteral("floating-layers")))
        defaults.setValue(
            MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(QStringLiteral("LayersContentView")), 5);
    if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    registerPreviewPanels();
    // Leaves before a document or window exists; the sheet needs no more than the application
    // object and the icons.
    if (parser.isSet(QStringLiteral("icons")))
        return writeIconSheet(parser.value(QStringLiteral("icons"))) ? 0 : 1;

    MyDocument document;
    if (!parser.positionalArguments().isEmpty()) {
        QFile file(parser.positionalArguments().first());
        // The data is read only if the file could be opened, and either failure ends the run with
        // code 1. Without a file argument the document stays as constructed and the window is
        // titled Untitled.
        if (!file.open(QIODevice::ReadOnly)
            || !document.readFromData(file.readAll(), MyDocumentController::nativeDocumentTypeName, nullptr)) {
            qWarning("Could not read %s", qPrintable(file.fileName()));
            return 1;
        }
    }
    // The interface is registered before the library is asked to load it by name. The cast gives
    // null for a missing object as well as for one of another type, and then there is nothing to
    // show.
    MainWindow::registerInterface();
    auto* window = qobject_cast<MainWindow*>(InterfaceLibrary::shared().load(QStringLiteral("MyDocument"), &document));
    if (!window)
        return 1;
    document.setMainWindow(window);
    window->setDocument(document.document());
    window->setWindowTitle(parser.positionalArguments().isEmpty()
                               ? QStringLiteral("Untitled")
                               : QFileInfo(parser.positionalArguments().first()).fileName());
    window->show();
    window->raise();
    window->activateWindow();
    window->canvasZoomSizeToFit();
    window->canvasCenter();
    window->documentIsDoneLoadingMainWindow();

    const bool wide = parser.isSet(QStringLiteral("rollover-wide"));
    // Decides from the container's present state and keeps no flag of its own, so it stays right
    // after the Done button has closed the panel. Each showing makes a new DemoToolModePanel. It
    // captures by value because the timer and the shortcut keep copies.
    auto toggleRollover = [window, wide]() {
        ContainerView* container = inspectorContainer(window);
        if (!container)
            return;
        if (container->currentRolloverContentView())
            container->setCurrentRolloverContentView(nullptr);
        else
            container->setCurrentRolloverContentView(new DemoToolModePanel(container, wide));
    };
    // The wide option is enough by itself. The window is the timer's context object, so the call
    // is dropped if the window is gone by then.
    if (wide || parser.isSet(QStringLiteral("rollover")))
        QTimer::singleShot(300, window, toggleRollover);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F8), window);
    QObject::connect(shortcut, &QShortcut::activated, window, toggleRollover);
    auto* popoverShortcut = new QShortcut(QKeySequence(Qt::Key_F9), window);
    QObject::connect(popoverShortcut, &QShortcut::activated, window, [window]() {
        // Closes an open popover first, so pressing F9 repeatedly does not pile them up.
        BaseFloatingWidget::closeCurrentlyOpenWidgets();
        auto* widget = BaseFloatingWidget::create<ContainerViewWidget>(QStringLiteral("StylePresetsContentView"),
                                                                       window->documentCanvasView(), QVariant());
        widget->showAtCursorPositionInView(window->documentCanvasView());
    });

    if (parser.isSet(QStringLiteral("strip")))
        TouchBarStripWindow::setEnabledByUser(true);
    if (parser.isSet(QStringLiteral("menu"))) {
        const QString name = parser.value(QStringLiteral("menu"));
        QTimer::singleShot(800, window, [window, name]() {
            // The zoom menu is not looked up in the toolbar like the others. Those are found by
            // object name, and a name that matches no tool button opens nothing.
            if (name == QLatin1String("Zoom")) {
                window->zoomPopupButton()->showPopup();
                return;
            }
            if (auto* button = window->toolbar()->findChild<QToolButton*>(name))
                button->showMenu();
        });
    }

    const QString output = parser.value(QStringLiteral("o"));
    // An unset option gives an empty string, and the window then stays open until the user closes
    // it.
    if (!output.isEmpty()) {
        // The delay of 1500 ms lets the roll-over, due at 300 ms, and the menu, due at 800 ms,
        // start first. Capturing by reference works because main is still inside app.exec() when
        // this runs, so its locals are alive.
        QTimer::singleShot(1500, &app, [&]() {
            window->grab().save(output);
            app.quit();
        });
    }
    const int result = app.exec();
    // The window is torn down and deleted while the document and the defaults still exist; as
    // locals they go when main returns.
    window->teardown();
    delete window;
    // The standard defaults point at a local of main, so the pointer is cleared before that object
    // goes away.
    UserDefaults::setStandard(nullptr);
    return result;
}
