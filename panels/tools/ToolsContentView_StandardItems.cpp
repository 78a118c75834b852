// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsContentView.h"

#include "panels/tools/ToolsContentViewItemViewSeparatorView.h"
#include "panels/tools/ToolsContentViewPopupButtonItemView.h"
#include "panels/tools/ToolsPanelImages.h"
#include "platform/foundation/StringTables.h"

#include "platform/toolkit/Document.h"

// Fills the tools column with its standard items and recolours their images on request. The add
// helpers create a view for each row, set its title and tinted image, connect it either to an
// action of the target document or to a menu method of this view, and hand it to addItem. The
// image name stays on the button as a property, from which retintImages makes the picture again.
// The identifiers given here also select the rules in validateItem, so renaming one there or here
// alone changes when a button is enabled.
void ToolsContentView::addStandardItems()
{
    // All additions lie between this call and endModifyingItems, so a return in between would
    // leave the change open.
    beginModifyingItems();
    addPopUp(QStringLiteral("AddText"), QStringLiteral("_Toolbar_Text"), QStringLiteral("AddText"),
             QStringLiteral("menuForAddTextPopUpButton:"));
    // The shape button has no image of its own and borrows the rectangle's.
    addPopUp(QStringLiteral("AddShape"), QStringLiteral("_Toolbar_Shape"), QStringLiteral("AddRect"),
             QStringLiteral("menuForAddShapePopUpButton:"));
    addButton(QStringLiteral("AddPath"), QStringLiteral("_Toolbar_Path"), QStringLiteral("AddPath"),
              QStringLiteral("addPath:"));
    addSeparator();
    addButton(QStringLiteral("AddClipart"), QStringLiteral("_Toolbar_Clipart"), QStringLiteral("AddClipart"),
              QStringLiteral("addClipart:"));
    // Here identifier and image name differ: ObjectTemplates is one of the names drawn by hand,
    // not an object's icon.
    addButton(QStringLiteral("AddObjectTemplates"), QStringLiteral("_Toolbar_ObjectTemplates"),
              QStringLiteral("ObjectTemplates"), QStringLiteral("objectTemplates:"));
    addSeparator();
    addButton(QStringLiteral("AddImage"), QStringLiteral("_Toolbar_Image"), QStringLiteral("AddImage"),
              QStringLiteral("addImage:"));
    addSeparator();
    addButton(QStringLiteral("AddBackground"), QStringLiteral("_Toolbar_Background"), QStringLiteral("AddBackground"),
              QStringLiteral("addBackground:"));
    addSeparator();
    addPopUp(QStringLiteral("AddGroup"), QStringLiteral("_Toolbar_Group"), QStringLiteral("AddGroup"),
             QStringLiteral("menuForGroupPopUpButton:"));
    addSeparator();
    addButton(QStringLiteral("AddInstance"), QStringLiteral("_Toolbar_Instance"), QStringLiteral("AddInstance"),
              QStringLiteral("addInstance:"));
    addPopUp(QStringLiteral("AddEmbed"), QStringLiteral("_Toolbar_Embed"), QStringLiteral("AddEmbedded"),
             QStringLiteral("menuForEmbedPopUpButton:"));
    endModifyingItems();
}

void ToolsContentView::addButton(const QString& identifier, const QString& titleKey, const QString& imageName,
                                 const QString& action)
{
    auto* item = new ToolsContentViewButtonItemView(this);
    item->setItemIdentifier(identifier);
    item->setTitle(localized(titleKey));
    item->setImage(ToolsPanelImages::tintedImageNamed(imageName));
    // The tinted image cannot be turned back into its mask, so the name is kept for a later
    // retint.
    item->setProperty("imageName", imageName);
    // Looked up when the button acts: the panel may outlive a document switch.
    item->setTargetProvider([this]() -> QObject* { return targetDocument(); });
    item->setAction(action);
    addItem(item);
}

void ToolsContentView::addPopUp(const QString& identifier, const QString& titleKey, const QString& imageName,
                                const QString& menuAction)
{
    auto* item = new ToolsContentViewPopupButtonItemView(this);
    item->setItemIdentifier(identifier);
    item->setTitle(localized(titleKey));
    item->setImage(ToolsPanelImages::tintedImageNamed(imageName));
    item->setProperty("imageName", imageName);
    // The view itself supplies the menu, while the items inside that menu act on the document.
    // Target and action are both required, since askForMenu gives up when either is missing.
    item->setTargetToAskForMenu(this);
    item->setActionToAskForMenu(menuAction);
    addItem(item);
}

// A separator is no button, so the casts in retintImages and validateItem pass over it.
void ToolsContentView::addSeparator() { addItem(new ToolsContentViewItemViewSeparatorView(this)); }

void ToolsContentView::retintImages()
{
    for (BaseToolsContentViewItemView* item : items()) {
        // Pop-up items derive from the button class, so this cast catches them too.
        auto* button = qobject_cast<ToolsContentViewButtonItemView*>(item);
        if (!button)
            continue;
        const QString imageName = button->property("imageName").toString();
        if (!imageName.isEmpty())
            button->setImage(ToolsPanelImages::tintedImageNamed(imageName));
    }
}
