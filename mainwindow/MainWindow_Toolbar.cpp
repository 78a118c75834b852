// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/MyDocument.h"
#include "controls/ApplicationImages.h"
#include "core/support/KTImageHelper.h"
#include "mainwindow/MainWindowTitleToolbarView.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/ResponderChain.h"
#include "platform/toolkit/WindowUpdateTimer.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds the window's toolbar from a list of identifiers, along with the pop-up menus behind some
// of its buttons. Commands travel as selector strings: a button captures its selector, a menu
// action carries it as a property, and both resolve it on the current document when triggered,
// apart from the few items meant for the window. initializeToolbar must run first, since
// validation and title layout do nothing without the toolbar. The title is centred by giving the
// two flexible spaces explicit widths, which layoutToolbarTitle computes from the space the other
// items leave.
const QString kSpace = QStringLiteral("Space");
const QString kFlexibleSpace = QStringLiteral("FlexibleSpace");
constexpr int kSpaceWidth = 12;
// Title widths in pixels: the widest it gets, the least for which centring is still tried, and the
// least at which it is shown at all.
constexpr int kTitleWidth = 300;
constexpr int kTitleMinimumCentredWidth = 80;
constexpr int kTitleMinimumWidth = 40;

// Sends a command to the document by its selector; "delete" and "export" are C++ keywords,
// so their slots carry a trailing underscore.
void sendToDocument(MyDocument* document, const QString& selector, QObject* sender)
{
    if (!document)
        return;
    const QString name = methodNameFromSelector(selector);
    // The plain name is tried first, so the underscore is added only when the document lacks such
    // a method: "export:" ends up at export_.
    const QString method = respondsToSelector(document, name) ? name : name + QLatin1Char('_');
    invokeSelector(document, method, QVariant::fromValue(sender));
}

// One line of a pop-up menu. An empty initializer in the lists below leaves the key empty and so
// stands for a separator.
struct MenuEntry {
    QString key; // empty: separator
    QString selector;
    QString image;
};

// Returns null for a separator, so only callers that pass a key may use the result. The selector
// is stored as given, colon included; connectPopUpMenu and the validation read it from the
// property.
QAction* addEntry(QMenu* menu, const MenuEntry& entry)
{
    if (entry.key.isEmpty()) {
        menu->addSeparator();
        return nullptr;
    }
    QAction* action = menu->addAction(localized(entry.key));
    action->setProperty("selector", entry.selector);
    if (!entry.image.isEmpty())
        action->setIcon(ApplicationImages::iconNamed(entry.image));
    return action;
}

// A menu whose first item is the hidden title item that carries the pop-up's image.
QMenu* makePopUpMenu(const QString& titleImage, const QList<MenuEntry>& entries)
{
    // The menu is created without a parent. addPopUp gives it to the window; any other user of the
    // menu methods has to see to its ownership.
    auto* menu = new QMenu;
    QAction* title = menu->addAction(QString());
    title->setIcon(ApplicationImages::iconNamed(titleImage));
    title->setVisible(false);
    for (const MenuEntry& entry : entries)
        addEntry(menu, entry);
    return menu;
}

} // namespace

// The order here is the order on screen. An identifier also serves as the action's object name, by
// which validateToolbarItems asks the document. There must be exactly two flexible spaces, around
// the title, or layoutToolbarTitle gives up.
QStringList MainWindow::toolbarDefaultItemIdentifiers()
{
    return { QStringLiteral("Canvas"),
             QStringLiteral("Focus"),
             kSpace,
             QStringLiteral("Undo"),
             QStringLiteral("Redo"),
             kSpace,
             QStringLiteral("Delete"),
             kSpace,
             QStringLiteral("Duplicate"),
             QStringLiteral("Combine"),
             kFlexibleSpace,
             QStringLiteral("Title"),
             kFlexibleSpace,
             QStringLiteral("Align"),
             QStringLiteral("Distribute"),
             kSpace,
             QStringLiteral("ColorSuggestions"),
             kSpace,
             QStringLiteral("Export") };
}

// The items of the pop-up menus go to the document, a few to the window itself.
QMenu* MainWindow::connectPopUpMenu(QMenu* menu)
{
    connect(menu, &QMenu::triggered, this, [this](QAction* item) {
        const QString selector = item->property("selector").toString();
        // Sharing items carry no selector, so they are recognised by their own property before the
        // selector is looked at. An item without either, such as the title item, does nothing.
        if (item->property("sharingTarget").isValid())
            performPictureSharingService(item);
        else if (item->property("targetsWindow").toBool())
            invokeSelector(this, selector, QVariant::fromValue(static_cast<QObject*>(item)));
        else if (!selector.isEmpty())
            sendToDocument(myDocument(), selector, item);
    });
    return menu;
}

// The separator divides horizontal from vertical alignment. The colons are part of the selectors
// and are removed before the document is asked to validate or perform a command.
QMenu* MainWindow::menuForAlignPopUpButton()
{
    return connectPopUpMenu(makePopUpMenu(
        QStringLiteral("AlignPopUp"),
        { { QStringLiteral("_Toolbar_Align_Left"), QStringLiteral("alignLeft:"), QStringLiteral("AlignLeft") },
          { QStringLiteral("_Toolbar_Align_Center"), QStringLiteral("alignCenter:"), QStringLiteral("AlignCenter") },
          { QStringLiteral("_Toolbar_Align_Right"), QStringLiteral("alignRight:"), QStringLiteral("AlignRight") },
          {},
          { QStringLiteral("_Toolbar_Align_Top"), QStringLiteral("alignTop:"), QStringLiteral("AlignTop") },
          { QStringLiteral("_Toolbar_Align_Middle"), QStringLiteral("alignMiddle:"), QStringLiteral("AlignMiddle") },
          { QStringLiteral("_Toolbar_Align_Bottom"), QStringLiteral("alignBottom:"),
            QStringLiteral("AlignBottom") } }));
}

QMenu* MainWindow::menuForDistributePopUpButton()
{
    return connectPopUpMenu(
        makePopUpMenu(QStringLiteral("DistributePopUp"),
                      { { QStringLiteral("_Toolbar_Distribute_Horizontal"), QStringLiteral("distributeHorizontal:"),
                          QStringLiteral("DistributeHorizontal") },
                        { QStringLiteral("_Toolbar_Distribute_Vertical"), QStringLiteral("distributeVertical:"),
                          QStringLiteral("DistributeVertical") },
                        { QStringLiteral("_Toolbar_Distribute_Evenly"), QStringLiteral("distributeEvenly:"),
                          QStringLiteral("DistributeEvenly") } }));
}

QMenu* MainWindow::menuForCanvasPopUpButton()
{
    return connectPopUpMenu(makePopUpMenu(
        QStringLiteral("CanvasPopUp"),
        { { QStringLiteral("_Toolbar_Canvas_Edit"), QStringLiteral("canvas:"), {} },
          {},
          { QStringLiteral("_Toolbar_Canvas_Add"), QStringLiteral("addNewObjectsContainer:"), {} },
          { QStringLiteral("_Toolbar_Canvas_Delete"), QStringLiteral("deleteObjectsContainer:"), {} },
          {},
          { QStringLiteral("_Toolbar_Canvas_Duplicate"), QStringLiteral("duplicateObjectsContainer:"), {} } }));
}

// Builds the export menu in stages: fixed formats, the vector check, copying, and on first opening
// the sharing targets. The toolbar passes false, as addPopUp removes the title item anyway; true
// keeps that item visible as the menu's top entry.
QMenu* MainWindow::menuForExportPopUpButton(bool withTopLevelItem)
{
    QList<MenuEntry> entries = { { QStringLiteral("_Toolbar_ExportAsImage"), QStringLiteral("export:"), {} },
                                 { QStringLiteral("_Toolbar_BatchExport"), QStringLiteral("batchExport:"), {} },
                                 {},
                                 { QStringLiteral("_Toolbar_ExportAsPNG"), QStringLiteral("exportAsPNG:"), {} },
                                 { QStringLiteral("_Toolbar_ExportAsJPG"), QStringLiteral("exportAsJPG:"), {} } };
    entries.append({ QStringLiteral("_Toolbar_ExportAsHEIF"), QStringLiteral("exportAsHEIF:"), {} });
    entries += { {},
                 { QStringLiteral("_Toolbar_ExportAsPhotoshop"), QStringLiteral("exportAsPhotoshop:"), {} },
                 { QStringLiteral("_Toolbar_ExportAsLayers"), QStringLiteral("exportAsLayers:"), {} },
                 {},
                 { QStringLiteral("_Toolbar_ExportAsPDF"), QStringLiteral("exportAsPDF:"), {} },
                 { QStringLiteral("_Toolbar_ExportAsEPS"), QStringLiteral("exportAsEPS:"), {} },
                 {},
                 { QStringLiteral("_Toolbar_ExportAsSVG"), QStringLiteral("exportAsSVG:"), {} },
                 {} };
    auto* menu = connectPopUpMenu(makePopUpMenu(QStringLiteral("Export"), entries));
    // makePopUpMenu puts the title item first, so the first action is the right one here.
    if (withTopLevelItem)
        menu->actions().first()->setVisible(true);
    // Shown once the HEIF module, asked in the background, says it can write.
    for (QAction* action : menu->actions()) {
        if (action->property("selector").toString() != QLatin1String("exportAsHEIF:"))
            continue;
        action->setVisible(false);
        // The answer can arrive after the menu has been destroyed, so the lambda holds a guarded
        // pointer. Until then the item stays hidden, and it remains so if writing is not
        // supported.
        KTImageHelper::askHEIFImageEncodeSupport(action, [action = QPointer<QAction>(action)](bool supported) {
            if (action)
                action->setVisible(supported);
        });
    }
    // The vector check belongs to the window, not the document.
    QAction* check
        = addEntry(menu, { QStringLiteral("_Toolbar_CheckVectorExport"), QStringLiteral("checkForVectorExport:"), {} });
    // Without this property connectPopUpMenu would send the selector to the document.
    check->setProperty("targetsWindow", true);
    menu->addSeparator();
    addEntry(menu, { QStringLiteral("_Toolbar_CopyToClipboard"), QStringLiteral("copyToClipboard:"), {} });
    // The desktop is asked for its sharing programs when the menu first opens, not while the
    // window is built: the question runs a program, which the first frame need not wait for.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (menu->property("sharingItemsAdded").toBool())
            return;
        // Set before the search, so that an empty result counts as an answer too and the desktop
        // is not asked again at each opening.
        menu->setProperty("sharingItemsAdded", true);
        // The menu is the parent of the new actions and deletes them with itself. They need no
        // connection of their own, because the menu's triggered signal already reaches
        // connectPopUpMenu.
        const QList<QAction*> sharing = menuItemsForPictureSharing(menu);
        if (!sharing.isEmpty()) {
            menu->addSeparator();
            menu->addActions(sharing);
        }
    });
    return menu;
}

// Builds the toolbar once; later calls return at once. The document may still be missing, but
// m_updateTimer has to exist, since its signal is connected at the end.
void MainWindow::initializeToolbar()
{
    if (m_toolbar)
        return;
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // A toolbar's toggle action normally appears in the main window's context menu. Hiding it,
    // together with the policy above, gives the user no such way to switch the toolbar off.
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, toolbar);
    m_toolbar = toolbar;

    // Appends the shortcut of the menu command with the same name, for example "Undo (Ctrl+Z)". It
    // is read only now, so a shortcut assigned later does not show up, and without a responder
    // chain the label stands alone.
    auto tooltip = [this](const QString& label, const QString& actionName) {
        QAction* menuItem = m_chain ? m_chain->action(actionName) : nullptr;
        const QKeySequence shortcut = menuItem ? menuItem->shortcut() : QKeySequence();
        return shortcut.isEmpty() ? label
                                  : QStringLiteral("%1 (%2)").arg(label, shortcut.toString(QKeySequence::NativeText));
    };
    auto addButton = [&](const QString& identifier, const QString& key, const QString& selector) {
        const QString label = localized(key);
        QAction* action = toolbar->addAction(ApplicationImages::iconNamed(identifier), label);
        action->setObjectName(identifier);
        action->setToolTip(tooltip(label, methodNameFromSelector(selector)));
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        if (button) {
            button->setObjectName(identifier);
            button->setAutoRaise(true);
        }
        // The document is looked up at each click rather than captured, so the button follows the
        // window's current document. The button itself travels along as the sender.
        connect(action, &QAction::triggered, this,
                [this, selector, button]() { sendToDocument(myDocument(), selector, button); });
    };
    auto addPopUp = [&](const QString& identifier, const QString& key, QMenu* menu, bool validates) {
        const QString label = localized(key);
        // Setting a parent without flags would reset the window flags and turn the pop-up into an
        // embedded child widget, so its present flags are passed along.
        menu->setParent(this, menu->windowFlags());
        m_toolbarMenus.append(menu);
        // The title item only lends its image to the button.
        QAction* titleItem = menu->actions().first();
        // The icon has to be copied before the title item is removed and deleted below.
        QAction* action = toolbar->addAction(titleItem->icon(), label);
        menu->removeAction(titleItem);
        delete titleItem;
        action->setObjectName(identifier);
        action->setToolTip(label);
        action->setMenu(menu);
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
            button->setObjectName(identifier);
            button->setAutoRaise(true);
            // InstantPopup opens the menu on a plain click, as the button has no command of its
            // own.
            button->setPopupMode(QToolButton::InstantPopup);
        }
        // Items are checked each time the menu opens, so they need no upkeep in between. The
        // export menu is added without this check, and its items keep the state they were given.
        if (validates) {
            connect(menu, &QMenu::aboutToShow, this, [this, menu]() {
                MyDocument* document = myDocument();
                for (QAction* item : menu->actions()) {
                    if (item->isSeparator() || !item->property("selector").isValid())
                        continue;
                    // Without a document every command in the menu is disabled.
                    item->setEnabled(document
                                     && document->validateAction(
                                         methodNameFromSelector(item->property("selector").toString()), item));
                }
            });
        }
    };
    auto addSpacer = [&](const QString& identifier) {
        auto* spacer = new QWidget;
        spacer->setObjectName(identifier);
        // A flexible space starts with no width and gets one from layoutToolbarTitle. The height
        // of 1 keeps a spacer from affecting the toolbar's height.
        spacer->setFixedSize(identifier == kSpace ? kSpaceWidth : 0, 1);
        // The toolbar takes ownership of the widget. Naming the action as well as the widget is
        // what lets validateToolbarItems skip it.
        toolbar->addWidget(spacer)->setObjectName(identifier);
        if (identifier == kFlexibleSpace)
            m_toolbarFlexibleSpaces.append(spacer);
    };

    for (const QString& identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == kSpace || identifier == kFlexibleSpace)
            addSpacer(identifier);
        else if (identifier == QLatin1String("Canvas"))
            addPopUp(identifier, QStringLiteral("_Toolbar_Canvas"), menuForCanvasPopUpButton(), true);
        else if (identifier == QLatin1String("Focus"))
            addButton(identifier, QStringLiteral("_Toolbar_Focus"), QStringLiteral("focus:"));
        else if (identifier == QLatin1String("Undo"))
            addButton(identifier, QStringLiteral("_Toolbar_Undo"), QStringLiteral("undo:"));
        else if (identifier == QLatin1String("Redo"))
            addButton(identifier, QStringLiteral("_Toolbar_Redo"), QStringLiteral("redo:"));
        else if (identifier == QLatin1String("Delete"))
            addButton(identifier, QStringLiteral("_Toolbar_Delete"), QStringLiteral("delete:"));
        else if (identifier == QLatin1String("Duplicate"))
            addButton(identifier, QStringLiteral("_Toolbar_Duplicate"), QStringLiteral("duplicate:"));
        else if (identifier == QLatin1String("Combine"))
            addButton(identifier, QStringLiteral("_Toolbar_Combine"), QStringLiteral("combine:"));
        else if (identifier == QLatin1String("ColorSuggestions"))
            addButton(identifier, QStringLiteral("_Toolbar_ColorSuggestions"), QStringLiteral("colorSuggestions:"));
        else if (identifier == QLatin1String("Align"))
            addPopUp(identifier, QStringLiteral("_Toolbar_Align"), menuForAlignPopUpButton(), true);
        else if (identifier == QLatin1String("Distribute"))
            addPopUp(identifier, QStringLiteral("_Toolbar_Distribute"), menuForDistributePopUpButton(), true);
        else if (identifier == QLatin1String("Export"))
            addPopUp(identifier, QStringLiteral("_Toolbar_Export"), menuForExportPopUpButton(false), false);
        else if (identifier == QLatin1String("Title")) {
            m_titleToolbarView = new MainWindowTitleToolbarView;
            m_titleToolbarView->setObjectName(identifier);
            // Qt's "[*]" marks where a window title shows the modified sign; it is a placeholder
            // and must not appear in the visible title.
            m_titleToolbarView->setTitle(QString(windowTitle()).remove(QStringLiteral("[*]")));
            toolbar->addWidget(m_titleToolbarView)->setObjectName(identifier);
        }
    }
    toolbar->installEventFilter(this);
    connect(m_updateTimer, &WindowUpdateTimer::validationRequested, this, &MainWindow::validateToolbarItems);
    // Sets the buttons right immediately instead of leaving them enabled until the timer's first
    // signal.
    validateToolbarItems();
}

void MainWindow::validateToolbarItems()
{
    MyDocument* document = myDocument();
    // Without a document the buttons keep their last state.
    if (!m_toolbar || !document)
        return;
    for (QAction* action : m_toolbar->actions()) {
        const QString identifier = action->objectName();
        // Spacers and the title are no commands, and unnamed actions cannot be asked about.
        if (identifier.isEmpty() || identifier == kSpace || identifier == kFlexibleSpace
            || identifier == QLatin1String("Title"))
            continue;
        action->setEnabled(document->validateToolbarItem(identifier));
    }
}

// Centres the title on the whole toolbar, not merely between its neighbours. With width 1000,
// spacing 4, left 300 and right 250 the title gets its full 300, and the spaces become 46 and 96
// wide, so it runs from 350 to 650.
void MainWindow::layoutToolbarTitle()
{
    if (!m_toolbar || !m_titleToolbarView || m_toolbarFlexibleSpaces.size() != 2 || !m_toolbarFlexibleSpaces[0]
        || !m_toolbarFlexibleSpaces[1])
        return;
    QWidget* before = m_toolbarFlexibleSpaces[0];
    QWidget* after = m_toolbarFlexibleSpaces[1];
    const int spacing = m_toolbar->layout() ? m_toolbar->layout()->spacing() : 0;
    const int width = m_toolbar->width();
    // What lies left of the first flexible space keeps its place; what lies right of the
    // second keeps its width (the toolbar packs from the left, so its place follows ours).
    const int left = before->geometry().left();
    int right = m_toolbar->layout() ? m_toolbar->layout()->contentsMargins().right() : 0;
    bool afterSecond = false;
    for (QAction* action : m_toolbar->actions()) {
        QWidget* widget = m_toolbar->widgetForAction(action);
        // The test comes before the flag is set, so the second flexible space, whose width is
        // still to be found, is not counted. Size hints are used because the current geometry
        // still reflects the old widths.
        if (afterSecond && widget)
            right += std::max(widget->minimumWidth(), widget->sizeHint().width()) + spacing;
        if (widget == after)
            afterSecond = true;
    }
    const double centre = width / 2.0;
    // A centred title can grow only as far as its tighter side allows, so that side is doubled. In
    // the example above the sides offer 196 and 246, giving 392, which the maximum cuts to 300.
    // The value is negative when a group reaches past the middle, and then the branch for narrow
    // windows applies.
    const double room = 2 * std::min(centre - spacing - left, width - right - centre - spacing);
    int title = int(std::min<double>(kTitleWidth, room));
    int f1 = 0;
    int f2 = 0;
    if (title >= kTitleMinimumCentredWidth) {
        f1 = std::max(0, int(std::lround(centre - title / 2.0 - spacing - left)));
        // The second space takes up the remainder, so rounding in the first does not move the
        // group on the right.
        f2 = std::max(0, width - right - spacing - (left + f1 + spacing + title));
    } else {
        // Too narrow to centre: the title takes what is left between the groups.
        title = std::max(0, std::min(kTitleWidth, width - left - right - 4 * spacing));
        if (title < kTitleMinimumWidth)
            title = 0;
    }
    // Setting a fixed width makes the toolbar lay itself out again, so unchanged widths end here,
    // which also stops repeated calls from setting off one another.
    if (before->width() == f1 && after->width() == f2 && m_titleToolbarView->width() == title)
        return;
    before->setFixedWidth(f1);
    after->setFixedWidth(f2);
    m_titleToolbarView->setFixedWidth(title);
}
