// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsContentView.h"

#include "panels/tools/ToolsPanelImages.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Document.h"

#include <QMenu>
#include <QPixmap>

namespace {

// Builds the pop-up menus of the tools column from short tables. Each table row holds an image
// name, a title key and an action, and menuWithEntries turns the rows into a new QMenu. The items
// hold no document: it is looked up when the menu is about to show and again when an item is
// chosen, and both times it validates the action. The menu methods are called by name from the
// pop-up buttons, which also dispose of the menu after it hides.
const QString kSeparator = QStringLiteral("-");

} // namespace

// The menu has no parent, so the caller takes over its deletion.
QMenu* ToolsContentView::menuWithEntries(const QList<MenuEntry>& entries)
{
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("ToolsContentViewMenu"));
    // The connections below belong to the menu, which can outlive this view. With the view gone
    // the guarded pointer is null, and the handlers treat that as having no document.
    QPointer<ToolsContentView> self(this);
    for (const MenuEntry& entry : entries) {
        // A dash in place of the image name marks a separator; the title and action of such a row
        // are never read.
        if (entry.imageName == kSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(localized(entry.titleKey));
        // Rows without an image name become plain text items. The tint is applied while building,
        // so an open menu keeps the colours it was made with.
        if (!entry.imageName.isEmpty())
            action->setIcon(QIcon(QPixmap::fromImage(ToolsPanelImages::tintedImageNamed(entry.imageName))));
        const QString actionName = methodNameFromSelector(entry.action);
        // The converted name travels with the item, so that the aboutToShow handler validates the
        // same name that the triggered handler sends.
        action->setData(actionName);
        action->setObjectName(actionName);
        // The document is looked up when the item is chosen, like the buttons do.
        connect(action, &QAction::triggered, menu, [self, action, actionName] {
            Document* document = self ? self->targetDocument() : nullptr;
            // Validated a second time because the document or its state may have changed since the
            // menu opened. A refusal ends here without any effect.
            if (!document || !document->validateAction(actionName, action))
                return;
            // The cast makes the variant hold a QObject* instead of a QAction*, so the receiver
            // gets the item as a plain sender object.
            invokeSelector(document, actionName, QVariant::fromValue(static_cast<QObject*>(action)));
        });
    }
    // The document's own validation decides, as for the menu bar.
    connect(menu, &QMenu::aboutToShow, menu, [self, menu] {
        // One lookup serves the whole menu, so all items are judged against the same document.
        Document* document = self ? self->targetDocument() : nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString actionName = action->data().toString();
            // Without a document the left side is false, which disables the item and keeps
            // validateAction from being called on null.
            action->setEnabled(document && document->validateAction(actionName, action));
        }
    });
    return menu;
}

// The unused parameter has to stay: the pop-up button invokes this by name with one QObject*
// argument, and with another signature it would find no method and open nothing.
QMenu* ToolsContentView::menuForAddTextPopUpButton(QObject*)
{
    return menuWithEntries({
        { QStringLiteral("AddTextMenu"), QStringLiteral("_Toolbar_AddText"), QStringLiteral("addText:") },
        { QStringLiteral("AddTextBoxMenu"), QStringLiteral("_Toolbar_AddTextBox"), QStringLiteral("addTextBox:") },
    });
}

// Rows appear in the order given. A new shape needs its image name in the table of
// ToolsPanelImages as well, or its icon stays empty, and a method on the document for its action.
// Names need not match across a row: AddDottedCircleMenu goes with addDotCircle.
QMenu* ToolsContentView::menuForAddShapePopUpButton(QObject*)
{
    return menuWithEntries({
        { QStringLiteral("AddLineMenu"), QStringLiteral("_Toolbar_Line"), QStringLiteral("addLine:") },
        { kSeparator, {}, {} },
        { QStringLiteral("AddRectMenu"), QStringLiteral("_Toolbar_AddRect"), QStringLiteral("addRect:") },
        { QStringLiteral("AddStrokedRectMenu"), QStringLiteral("_Toolbar_AddStrokedRect"),
          QStringLiteral("addStrokedRect:") },
        { QStringLiteral("AddLoopedRectMenu"), QStringLiteral("_Toolbar_AddLoopedRect"),
          QStringLiteral("addLoopedRect:") },
        { kSeparator, {}, {} },
        { QStringLiteral("AddTriangleMenu"), QStringLiteral("_Toolbar_AddTriangle"), QStringLiteral("addTriangle:") },
        { QStringLiteral("AddStrokedTriangleMenu"), QStringLiteral("_Toolbar_AddStrokedTriangle"),
          QStringLiteral("addStrokedTriangle:") },
        { kSeparator, {}, {} },
        { QStringLiteral("AddEllipseMenu"), QStringLiteral("_Toolbar_AddEllipse"), QStringLiteral("addEllipse:") },
        { QStringLiteral("AddStrokedEllipseMenu"), QStringLiteral("_Toolbar_AddStrokedEllipse"),
          QStringLiteral("addStrokedEllipse:") },
        { QStringLiteral("AddArcMenu"), QStringLiteral("_Toolbar_AddArc"), QStringLiteral("addArc:") },
        { kSeparator, {}, {} },
        { QStringLiteral("AddArrowMenu"), QStringLiteral("_Toolbar_AddArrow"), QStringLiteral("addArrow:") },
        { kSeparator, {}, {} },
        { QStringLiteral("AddStarMenu"), QStringLiteral("_Toolbar_AddStar"), QStringLiteral("addStar:") },
        { QStringLiteral("AddAtomMenu"), QStringLiteral("_Toolbar_AddAtom"), QStringLiteral("addAtom:") },
        { QStringLiteral("AddRadioactiveMenu"), QStringLiteral("_Toolbar_AddRadioactive"),
          QStringLiteral("addRadioactive:") },
        { QStringLiteral("AddShineMenu"), QStringLiteral("_Toolbar_AddShine"), QStringLiteral("addShine:") },
        { QStringLiteral("AddFlowerMenu"), QStringLiteral("_Toolbar_AddFlower"), QStringLiteral("addFlower:") },
        { QStringLiteral("AddSnowFlakeMenu"), QStringLiteral("_Toolbar_AddSnowFlake"),
          QStringLiteral("addSnowFlake:") },
        { QStringLiteral("AddSpiderWebMenu"), QStringLiteral("_Toolbar_AddSpiderWeb"),
          QStringLiteral("addSpiderWeb:") },
        { QStringLiteral("AddWhirlMenu"), QStringLiteral("_Toolbar_AddWhirl"), QStringLiteral("addWhirl:") },
        { QStringLiteral("AddDottedCircleMenu"), QStringLiteral("_Toolbar_AddDotCircle"),
          QStringLiteral("addDotCircle:") },
        { QStringLiteral("AddCogwheelMenu"), QStringLiteral("_Toolbar_AddCogwheel"), QStringLiteral("addCogwheel:") },
        { QStringLiteral("AddRegularConvexMenu"), QStringLiteral("_Toolbar_AddRegularConvex"),
          QStringLiteral("addRegularConvex:") },
        { kSeparator, {}, {} },
        { QStringLiteral("AddCloudMenu"), QStringLiteral("_Toolbar_AddCloud"), QStringLiteral("addCloud:") },
        { QStringLiteral("AddCrownMenu"), QStringLiteral("_Toolbar_AddCrown"), QStringLiteral("addCrown:") },
        { QStringLiteral("AddWaveMenu"), QStringLiteral("_Toolbar_AddWave"), QStringLiteral("addWave:") },
    });
}

// The empty first field leaves these items without an icon.
QMenu* ToolsContentView::menuForGroupPopUpButton(QObject*)
{
    return menuWithEntries({
        { {}, QStringLiteral("_Toolbar_Group_GroupFromSelection"), QStringLiteral("addGroup:") },
        { {}, QStringLiteral("_Toolbar_Group_EmptyGroup"), QStringLiteral("addEmptyGroupWithoutGroupingSelection:") },
    });
}

// Three ways to embed, again as text only; each row sends its own action to the document.
QMenu* ToolsContentView::menuForEmbedPopUpButton(QObject*)
{
    return menuWithEntries({
        { {}, QStringLiteral("_Toolbar_Embed_EmbedAsCopy"), QStringLiteral("embedAsCopy:") },
        { {}, QStringLiteral("_Toolbar_Embed_EmbedAsFileLink"), QStringLiteral("embedAsFileLink:") },
        { {}, QStringLiteral("_Toolbar_Embed_EmbedNewEmpty"), QStringLiteral("embedNewEmpty:") },
    });
}
