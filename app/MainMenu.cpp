// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenu.h"

#include "controls/ImagingAvailability.h"
#include "core/support/KTImageHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Document.h"
#include "platform/toolkit/DocumentController.h"
#include "platform/toolkit/ResponderChain.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Builds a window's menu bar out of named actions of its responder chain. Small helpers make a
// chain action from an action name and a string-table key, then append it to a menu, so the order
// of the calls is the order on screen. MainMenu::install lays out File and Edit itself, passes
// Edit and the bar on for Insert, Arrange, Artboard and View, adds Help, and hands the finished
// bar to the chain. The recent-documents submenu is filled once during install and again whenever
// it opens. Callbacks that may run later hold guarded pointers, since the chain or an action can
// be gone by then.
void addNamed(QMenu* menu, ResponderChain* chain, const QString& actionName, const QString& textKey,
              const QKeySequence& shortcut = {})
{
    menu->addAction(chain->addAction(actionName, localized(textKey), shortcut));
}

// Takes a standard key instead of a fixed sequence: Qt turns it into the platform's primary
// binding for that role. Where the platform has none the sequence is empty, and the item simply
// has no shortcut.
void addStandard(QMenu* menu, ResponderChain* chain, const QString& actionName, const QString& textKey,
                 QKeySequence::StandardKey key)
{
    menu->addAction(chain->addAction(actionName, localized(textKey), key));
}

// The menu item key of an action: "_Menu_" and the action name with a capital.
void addCommand(QMenu* menu, ResponderChain* chain, const QString& actionName, const QKeySequence& shortcut = {})
{
    // For "addRect" the key becomes "AddRect" and the text is looked up under "_Menu_AddRect".
    // Only the first letter changes, so "exportAsPNG" gives "_Menu_ExportAsPNG". Renaming an
    // action therefore means renaming its entry in the string table too.
    QString key = actionName;
    // Needs a name of at least one character, as there is no first letter to read in an empty one.
    // addCommands turns empty names into separators before they get here.
    key[0] = key.at(0).toUpper();
    addNamed(menu, chain, actionName, QStringLiteral("_Menu_") + key, shortcut);
}

// Appends the commands in list order, without shortcuts; a command that needs one goes through
// addCommand on its own. An empty name, written {} in the lists below, stands for a separator.
void addCommands(QMenu* menu, ResponderChain* chain, const QStringList& actionNames)
{
    for (const QString& name : actionNames) {
        if (name.isEmpty())
            menu->addSeparator();
        else
            addCommand(menu, chain, name);
    }
}

// The object commands of the document: editing additions, Insert and Arrange.
void addObjectMenus(QMenuBar* bar, QMenu* edit, ResponderChain* chain)
{
    // Continues the Edit menu that install has begun, so these items land below the standard edit
    // actions and copyToClipboard.
    addCommand(edit, chain, QStringLiteral("deselectAll"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    addCommand(edit, chain, QStringLiteral("duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D));
    edit->addSeparator();
    addCommands(edit, chain,
                { QStringLiteral("copyFilters"), QStringLiteral("pasteFilters"), QStringLiteral("clearAllFilters"),
                  QStringLiteral("saveFiltersAsPreset") });

    // The bar appends menus as they are made: Insert and Arrange follow Edit because install calls
    // this function straight after filling Edit.
    QMenu* insert = bar->addMenu(localized(QStringLiteral("_Menu_Insert")));
    addCommand(insert, chain, QStringLiteral("addText"), QKeySequence(Qt::CTRL | Qt::Key_T));
    addCommand(insert, chain, QStringLiteral("addTextBox"));
    // Made between addTextBox and addPath because a submenu takes its place in the parent at the
    // moment it is added.
    QMenu* shapes = insert->addMenu(localized(QStringLiteral("_Menu_Shapes")));
    // Two empty names split the 24 shapes into groups of 9, 4 and 11, so the submenu has 26
    // entries. A new shape needs its "_Menu_" string as well as its name here.
    addCommands(shapes, chain,
                {
                    QStringLiteral("addRect"),
                    QStringLiteral("addStrokedRect"),
                    QStringLiteral("addLoopedRect"),
                    QStringLiteral("addTriangle"),
                    QStringLiteral("addStrokedTriangle"),
                    QStringLiteral("addEllipse"),
                    QStringLiteral("addStrokedEllipse"),
                    QStringLiteral("addDotCircle"),
                    QStringLiteral("addRegularConvex"),
                    {},
                    QStringLiteral("addLine"),
                    QStringLiteral("addArc"),
                    QStringLiteral("addArrow"),
                    QStringLiteral("addWave"),
                    {},
                    QStringLiteral("addStar"),
                    QStringLiteral("addShine"),
                    QStringLiteral("addFlower"),
                    QStringLiteral("addCogwheel"),
                    QStringLiteral("addCloud"),
                    QStringLiteral("addRadioactive"),
                    QStringLiteral("addCrown"),
                    QStringLiteral("addAtom"),
                    QStringLiteral("addSnowFlake"),
                    QStringLiteral("addSpiderWeb"),
                    QStringLiteral("addWhirl"),
                });
    addCommand(insert, chain, QStringLiteral("addPath"));
    insert->addSeparator();
    // The empty name at the end closes this group with a separator, which sets addImage and the
    // items after it apart.
    addCommands(insert, chain,
                { QStringLiteral("addInstance"), QStringLiteral("addBackground"), QStringLiteral("addClipart"), {} });
    addCommand(insert, chain, QStringLiteral("addImage"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    addCommand(insert, chain, QStringLiteral("importSVG"));
    addCommand(insert, chain, QStringLiteral("objectTemplates"));
    QMenu* embed = insert->addMenu(localized(QStringLiteral("_Menu_Embed")));
    addCommands(embed, chain,
                { QStringLiteral("embedAsCopy"), QStringLiteral("embedAsFileLink"), QStringLiteral("embedNewEmpty") });

    QMenu* arrange = bar->addMenu(localized(QStringLiteral("_Menu_Arrange")));
    addCommand(arrange, chain, QStringLiteral("addGroup"), QKeySequence(Qt::CTRL | Qt::Key_G));
    addCommand(arrange, chain, QStringLiteral("ungroup"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    addCommand(arrange, chain, QStringLiteral("addEmptyGroupWithoutGroupingSelection"));
    arrange->addSeparator();
    // In these four shortcuts the bracket gives the direction and Shift the distance: Ctrl+] moves
    // one step to the front, Ctrl+Shift+] all the way, and the left bracket does the same towards
    // the back.
    addCommand(arrange, chain, QStringLiteral("bringToFront"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight));
    addCommand(arrange, chain, QStringLiteral("moveOneCloserToFront"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    addCommand(arrange, chain, QStringLiteral("moveOneCloserToBack"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    addCommand(arrange, chain, QStringLiteral("sendToBack"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft));
    arrange->addSeparator();
    QMenu* align = arrange->addMenu(localized(QStringLiteral("_Menu_Align")));
    addCommands(align, chain,
                { QStringLiteral("alignLeft"),
                  QStringLiteral("alignCenter"),
                  QStringLiteral("alignRight"),
                  {},
                  QStringLiteral("alignTop"),
                  QStringLiteral("alignMiddle"),
                  QStringLiteral("alignBottom") });
    QMenu* distribute = arrange->addMenu(localized(QStringLiteral("_Menu_Distribute")));
    addCommands(distribute, chain,
                { QStringLiteral("distributeHorizontal"), QStringLiteral("distributeVertical"),
                  QStringLiteral("distributeEvenly") });
    arrange->addSeparator();
    addCommands(arrange, chain,
                { QStringLiteral("mirrorHorizontal"),
                  QStringLiteral("mirrorVertical"),
                  QStringLiteral("convertToPath"),
                  {},
                  QStringLiteral("focus") });
    addCommand(arrange, chain, QStringLiteral("combine"));
}

// The Artboard and View menus: artboards, guides, the artboard's sheets and popovers, the
// switches, the render mode and zoom.
void addArtboardAndViewMenus(QMenuBar* bar, ResponderChain* chain)
{
    QMenu* artboard = bar->addMenu(localized(QStringLiteral("_Menu_Artboard")));
    addCommands(artboard, chain,
                {
                    QStringLiteral("canvas"),
                    {},
                    QStringLiteral("addNewObjectsContainer"),
                    QStringLiteral("duplicateObjectsContainer"),
                    QStringLiteral("deleteObjectsContainer"),
                    {},
                    QStringLiteral("addHorizontalRulerGuide"),
                    QStringLiteral("addVerticalRulerGuide"),
                    {},
                    QStringLiteral("editAvailableLabels"),
                    QStringLiteral("labels"),
                    QStringLiteral("grid"),
                    QStringLiteral("snapping"),
                    {},
                    QStringLiteral("colorSuggestions"),
                    QStringLiteral("typographySuggestions"),
                });

    QMenu* view = bar->addMenu(localized(QStringLiteral("_Menu_View")));
    // The title is localized, so the object name gives code a way to find this menu that does not
    // change with the language.
    view->setObjectName(QStringLiteral("ViewMenu"));
    addCommand(view, chain, QStringLiteral("toggleRulers"), QKeySequence(Qt::CTRL | Qt::Key_R));
    addCommands(view, chain, { QStringLiteral("toggleRulerGuides"), QStringLiteral("toggleSnapping"), {} });
    // Covers whatever the menu holds so far: the three toggles and the separator after them, which
    // is still drawn as a separator. It has to run before the next items are added, or the submenu
    // and plain commands below would become checkable too.
    for (QAction* toggle : view->actions())
        toggle->setCheckable(true);
    // Three items of one action, told apart by their data; the current mode is checked.
    QMenu* renderMode = view->addMenu(localized(QStringLiteral("_Menu_RenderMode")));
    // An action group is exclusive by default, so checking one mode unchecks the other two. The
    // submenu owns the group, which therefore lives as long as its items.
    auto* modes = new QActionGroup(renderMode);
    // The position in this array is the number stored with the item: 0 for full, 1 for
    // pixel-aligned, 2 for wireframe. Reordering the keys changes what each item sends, and a
    // further mode needs the loop's bound of 3 raised as well.
    const QString modeKeys[] = { QStringLiteral("_Menu_RenderModeFull"), QStringLiteral("_Menu_RenderModePixelAligned"),
                                 QStringLiteral("_Menu_RenderModeWireframe") };
    for (int mode = 0; mode < 3; ++mode) {
        // The same action name is used in each of the three passes, so a look-up by name cannot
        // tell the items apart; the data set next does.
        QAction* item = chain->addAction(QStringLiteral("setRenderMode"), localized(modeKeys[mode]));
        item->setData(mode);
        item->setCheckable(true);
        modes->addAction(item);
        renderMode->addAction(item);
    }
    addCommand(view, chain, QStringLiteral("toggleRenderMode"));
    view->addSeparator();
    // Made directly on the chain because the helpers don't return the action, and this one must be
    // made checkable by hand: the loop over the toggles ran before it existed.
    QAction* strip = chain->addAction(QStringLiteral("toggleTouchBarStrip"),
                                      localized(QStringLiteral("_Menu_ToggleTouchBarStrip")));
    strip->setCheckable(true);
    view->addAction(strip);
    addCommand(view, chain, QStringLiteral("customizeTouchBar"));
    view->addSeparator();
    addStandard(view, chain, QStringLiteral("canvasZoomIn"), QStringLiteral("_Menu_CanvasZoomIn"),
                QKeySequence::ZoomIn);
    addStandard(view, chain, QStringLiteral("canvasZoomOut"), QStringLiteral("_Menu_CanvasZoomOut"),
                QKeySequence::ZoomOut);
    addCommand(view, chain, QStringLiteral("canvasZoom100Percent"), QKeySequence(Qt::CTRL | Qt::Key_1));
    addCommand(view, chain, QStringLiteral("canvasZoomSizeToFit"), QKeySequence(Qt::CTRL | Qt::Key_0));
    addCommands(view, chain,
                { QStringLiteral("canvasZoomSizeToFitButNotOver100Percent"),
                  QStringLiteral("canvasZoomSizeToFitToNearestLevel"), QStringLiteral("canvasCenter") });
}

// Export…, Batch Export… and the Export As submenu, one item per format this system writes.
void addExportItems(QMenu* file, ResponderChain* chain)
{
    // Written out to pass the shortcut; the key is the one addCommand would derive from "export".
    addNamed(file, chain, QStringLiteral("export"), QStringLiteral("_Menu_Export"), QKeySequence(Qt::CTRL | Qt::Key_E));
    addCommand(file, chain, QStringLiteral("batchExport"));
    QMenu* exportAs = file->addMenu(localized(QStringLiteral("_Menu_ExportAs")));
    exportAs->setObjectName(QStringLiteral("ExportAsMenu"));
    addCommand(exportAs, chain, QStringLiteral("exportAsPNG"));
    addCommand(exportAs, chain, QStringLiteral("exportAsJPG"));
    // Shown once the HEIF module, asked in the background, says it can write.
    addCommand(exportAs, chain, QStringLiteral("exportAsHEIF"));
    // Picks up the item added just above, as addCommand returns nothing. Nothing may be added to
    // the submenu in between, or another format would be hidden in its place.
    if (QAction* heif = exportAs->actions().constLast()) {
        // Hidden until the answer comes, so a format that cannot be written is never offered; with
        // a negative answer it stays hidden.
        heif->setVisible(false);
        // The capture shadows the raw pointer with a guarded one. If the window and its menus are
        // destroyed before the answer arrives, the pointer reads null and the callback does
        // nothing.
        KTImageHelper::askHEIFImageEncodeSupport(heif, [heif = QPointer<QAction>(heif)](bool supported) {
            if (heif)
                heif->setVisible(supported);
        });
    }
    addCommand(exportAs, chain, QStringLiteral("exportAsPhotoshop"));
    addCommand(exportAs, chain, QStringLiteral("exportAsLayers"));
    exportAs->addSeparator();
    addCommands(exportAs, chain,
                { QStringLiteral("exportAsPDF"), QStringLiteral("exportAsEPS"), QStringLiteral("exportAsSVG") });
}

} // namespace

// Meant to run once for each window: menus are appended to the window's bar, so a second call
// would add a second set. The calls below fix the order as File, Edit, Insert, Arrange, Artboard,
// View, Help.
QMenuBar* MainMenu::install(QMainWindow* window, ResponderChain* chain)
{
    // QMainWindow makes an empty bar on the first request and owns it, so the returned pointer is
    // not the caller's to delete.
    auto* bar = window->menuBar();

    QMenu* file = bar->addMenu(localized(QStringLiteral("_Menu_File")));
    addStandard(file, chain, QStringLiteral("newDocument"), QStringLiteral("_Menu_New"), QKeySequence::New);
    // The text key is given in full because it doesn't follow the action name: addCommand would
    // look for "_Menu_NewDocumentFromTemplate".
    addNamed(file, chain, QStringLiteral("newDocumentFromTemplate"), QStringLiteral("_Menu_NewFromTemplate"),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    addStandard(file, chain, QStringLiteral("openDocument"), QStringLiteral("_Menu_Open"), QKeySequence::Open);
    QMenu* recent = file->addMenu(localized(QStringLiteral("_Menu_OpenRecent")));
    // The functions connected to the menus can outlive the chain, so they hold this guarded
    // pointer and test it before use.
    QPointer<ResponderChain> guardedChain(chain);
    // The signal comes just before the menu is shown, so the list is current at each opening. With
    // the menu as context the connection ends when the menu is destroyed, which keeps the plain
    // pointer to it valid inside.
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, guardedChain] {
        if (guardedChain)
            fillRecentDocumentsMenu(recent, guardedChain);
    });
    // A first fill without waiting for an opening: it makes sure the chain has its
    // clearRecentDocuments action before the bar is handed over at the end.
    fillRecentDocumentsMenu(recent, chain);
    file->addSeparator();
    addNamed(file, chain, QStringLiteral("vectorize"), QStringLiteral("_Menu_Vectorize"));
    // Tracing needs the imaging module. Whether it loads is asked when the menu first opens
    // (not at start, when every command is validated), and the item validated again with the
    // answer; a command that cannot run says why in its tool tip.
    file->setToolTipsVisible(true);
    // The last entry is the vectorize item only as long as this stays ahead of the next separator.
    if (QAction* vectorize = file->actions().constLast()) {
        // Tied to the action, so the connection goes when the action does. It asks at each opening
        // of the File menu, not just the first.
        QObject::connect(file, &QMenu::aboutToShow, vectorize, [vectorize, guardedChain] {
            ImagingAvailability::unavailableReason(vectorize, [vectorize, guardedChain] {
                // Tested when the answer arrives, not when the question is put, because the chain
                // may be destroyed in between.
                if (guardedChain)
                    guardedChain->validate(vectorize);
            });
        });
    }
    file->addSeparator();
    addStandard(file, chain, QStringLiteral("performClose"), QStringLiteral("_Menu_Close"), QKeySequence::Close);
    addStandard(file, chain, QStringLiteral("saveDocument"), QStringLiteral("_Menu_Save"), QKeySequence::Save);
    addStandard(file, chain, QStringLiteral("saveDocumentAs"), QStringLiteral("_Menu_SaveAs"), QKeySequence::SaveAs);
    addNamed(file, chain, QStringLiteral("saveDocumentTo"), QStringLiteral("_Menu_SaveTo"));
    addNamed(file, chain, QStringLiteral("revertDocumentToSaved"), QStringLiteral("_Menu_Revert"));
    file->addSeparator();
    addExportItems(file, chain);
    addStandard(file, chain, QStringLiteral("printDocument"), QStringLiteral("_Menu_PrintDocument"),
                QKeySequence::Print);
    file->addSeparator();
    addNamed(file, chain, QStringLiteral("showStartupWindow"), QStringLiteral("_Menu_ShowStartupWindow"));
    addStandard(file, chain, QStringLiteral("openPreferenceWindow"), QStringLiteral("_Menu_Preferences"),
                QKeySequence::Preferences);
    file->addSeparator();
    addStandard(file, chain, QStringLiteral("terminate"), QStringLiteral("_Menu_Quit"), QKeySequence::Quit);

    QMenu* edit = bar->addMenu(localized(QStringLiteral("_Menu_Edit")));
    // Has to come before the loop, which only looks the standard actions up by name and does not
    // make them.
    chain->addStandardEditActions();
    const QStringList editActions = ResponderChain::standardEditActionNames();
    for (const QString& name : editActions) {
        // A standard name without an action in the chain is passed over, so the menu gets no null
        // entry.
        if (QAction* action = chain->action(name))
            edit->addAction(action);
        // Depends on the name alone: the separator is added after redo's place even if redo had no
        // action.
        if (name == QLatin1String("redo"))
            edit->addSeparator();
    }

    addCommand(edit, chain, QStringLiteral("copyToClipboard"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Gets Edit as well as the bar because it first adds more items to Edit, then appends its own
    // two menus.
    addObjectMenus(bar, edit, chain);
    addArtboardAndViewMenus(bar, chain);

    QMenu* help = bar->addMenu(localized(QStringLiteral("_Menu_Help")));
    addStandard(help, chain, QStringLiteral("openUserGuide"), QStringLiteral("_Menu_UserGuide"),
                QKeySequence::HelpContents);
    addNamed(help, chain, QStringLiteral("contactSupport"), QStringLiteral("_Menu_ContactSupport"));

    // Comes last, when all menus are on the bar and the recent submenu has had its first fill.
    chain->watchMenuBar(bar);
    return bar;
}

// Strips the old entries, takes the clear command out, adds the files and puts the command back at
// the bottom. Two recent files give four entries: the files, a separator and the clear command;
// with no files the clear command stands alone. The chain must not be null here, so the menu's own
// callback tests it first.
void MainMenu::fillRecentDocumentsMenu(QMenu* menu, ResponderChain* chain)
{
    // The clear command belongs to the chain; only the file entries are rebuilt.
    for (QAction* action : menu->actions()) {
        // Entries made by this method carry no action name, and neither does the separator of the
        // last fill, so both go. The loop walks the list that actions() returned by value, so
        // removing from the menu doesn't disturb it.
        if (ResponderChain::actionName(action).isEmpty()) {
            menu->removeAction(action);
            // Removal takes the entry off the menu at once, while deletion waits for the event
            // loop, so an action still busy with its own signal isn't destroyed under it.
            action->deleteLater();
        }
    }
    DocumentController* controller = DocumentController::sharedDocumentController();
    // Looked up first because this method runs many times: the command is made on the first fill
    // and reused afterwards.
    QAction* clear = chain->action(QStringLiteral("clearRecentDocuments"));
    if (!clear)
        clear
            = chain->addAction(QStringLiteral("clearRecentDocuments"), localized(QStringLiteral("_Menu_ClearRecent")));
    // Removing doesn't delete the action; it only lets the command be appended again below the new
    // entries. On the first fill it isn't in the menu yet and the call has no effect.
    menu->removeAction(clear);
    // Without a controller the list is empty, and the menu ends up with the clear command alone.
    const QList<QUrl> urls = controller ? controller->recentDocumentUrls() : QList<QUrl>();
    for (const QUrl& url : urls) {
        QAction* entry = menu->addAction(QFileInfo(url.toLocalFile()).fileName());
        entry->setToolTip(url.toLocalFile());
        // The address is copied into the function, as the list it came from is gone by the time
        // the entry is chosen.
        QObject::connect(entry, &QAction::triggered, entry, [url] {
            DocumentController* shared = DocumentController::sharedDocumentController();
            if (!shared)
                return;
            // Opening reports through a callback, so the controller is looked up afresh there
            // instead of being kept from the click.
            shared->openDocumentWithContentsOfUrl(url, true, [](Document*, bool, const Error& error) {
                if (DocumentController* current = DocumentController::sharedDocumentController())
                    current->presentError(error);
            });
        });
    }
    // Without files there is nothing to set apart, and the separator would stand alone above the
    // clear command.
    if (!urls.isEmpty())
        menu->addSeparator();
    menu->addAction(clear);
    // Validated after the refill, so the command's state is worked out again each time the list is
    // rebuilt.
    chain->validate(clear);
}
