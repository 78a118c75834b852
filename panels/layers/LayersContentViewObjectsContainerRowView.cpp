// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewObjectsContainerRowView.h"

#include "controls/SheetPresenter.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "panels/layers/LayersContentView.h"
#include "platform/foundation/StringTables.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>

// Connects an artboard's row to its container in the model and to the document commands of its
// context menu. Title, children and collapse state are read from the container on each call, with
// empty or false results when the cast yields null. The menu actions lead to the three slots,
// which fetch panel, document and container anew, since these may have changed after the menu was
// built.
ECObjectsContainer* LayersContentViewObjectsContainerRowView::objectsContainer() const
{
    return qobject_cast<ECObjectsContainer*>(representedObject());
}

QString LayersContentViewObjectsContainerRowView::title() const
{
    ECObjectsContainer* container = objectsContainer();
    if (!container)
        return {};
    // Without a panel the container is asked with a null document.
    return container->userReadableTitleOrPlaceholderInDocument(layersContentView() ? layersContentView()->document()
                                                                                   : nullptr);
}

QList<QObject*> LayersContentViewObjectsContainerRowView::subObjects() const
{
    QList<QObject*> result;
    if (ECObjectsContainer* container = objectsContainer())
        for (ECBaseObject* object : container->objects())
            result.append(object);
    return result;
}

bool LayersContentViewObjectsContainerRowView::isCollapsed() const
{
    // Forced expansion wins over the container's own flag, which stays as it is.
    if (layersContentView() && layersContentView()->groupsAreForceExpanded())
        return false;
    ECObjectsContainer* container = objectsContainer();
    return container && container->isCollapsed();
}

void LayersContentViewObjectsContainerRowView::setIsCollapsed(bool collapsed)
{
    applyCollapsed(representedObject(), collapsed);
}

QFont LayersContentViewObjectsContainerRowView::titleFont() const
{
    // Starting from the base font keeps its family and size; only the weight differs.
    QFont font = LayersContentViewBaseRowView::titleFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

// Builds a new menu on each call. The row is its parent, so it is deleted with the row at the
// latest; a caller that wants it gone sooner has to delete it.
QMenu* LayersContentViewObjectsContainerRowView::menuForContextMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(localized(QStringLiteral("_LayersContentViewObjectsContainerRowView_EditCanvasMenu")), this,
                    &LayersContentViewObjectsContainerRowView::editCanvas);
    menu->addSeparator();
    menu->addAction(localized(QStringLiteral("_LayersContentViewObjectsContainerRowView_DuplicateCanvasMenu")), this,
                    &LayersContentViewObjectsContainerRowView::duplicateCanvas);
    menu->addSeparator();
    QAction* del
        = menu->addAction(localized(QStringLiteral("_LayersContentViewObjectsContainerRowView_DeleteCanvasMenu")));
    // The count is read once, while the menu is built, so the enabled state does not follow later
    // changes. With one artboard, or without a document, the entry is shown disabled and stays
    // unconnected.
    ECDocument* document = layersContentView() ? layersContentView()->document() : nullptr;
    // The last artboard cannot go.
    if (document && document->objectsContainersCount() >= 2)
        connect(del, &QAction::triggered, this, &LayersContentViewObjectsContainerRowView::deleteCanvas);
    else
        del->setEnabled(false);
    return menu;
}

void LayersContentViewObjectsContainerRowView::editCanvas()
{
    ECObjectsContainer* container = objectsContainer();
    if (!container || !layersContentView())
        return;
    // May be null, in which case the sheet falls back to the row's own window.
    ECDocumentCanvasView* canvas = layersContentView()->documentCanvasView();
    // On the document's window even when the panel floats in its own.
    SheetPresenter::shared().openEditCanvasSheet(container, layersContentView()->document(), canvas,
                                                 canvas ? canvas->window() : window());
}

void LayersContentViewObjectsContainerRowView::duplicateCanvas()
{
    ECDocument* document = layersContentView() ? layersContentView()->document() : nullptr;
    ECObjectsContainer* container = objectsContainer();
    if (!document || !container)
        return;
    // The result is tested before use, so the selection moves to the copy only when there is one
    // and a canvas exists to select it on.
    ECObjectsContainer* copy = document->duplicateAndAddObjectsContainer(container);
    if (ECDocumentCanvasView* canvas = layersContentView()->documentCanvasView(); canvas && copy)
        canvas->setDirectlySelectedObjectsContainer(copy);
}

void LayersContentViewObjectsContainerRowView::deleteCanvas()
{
    ECDocument* document = layersContentView() ? layersContentView()->document() : nullptr;
    // Repeats the menu's test because the slot is public and the number of artboards can drop
    // while the menu is open. With two artboards one may go; with one the call does nothing.
    if (document && objectsContainer() && document->objectsContainersCount() >= 2)
        document->removeObjectsContainer(objectsContainer());
}

void LayersContentViewObjectsContainerRowView::drawUnselectedStandardBackground(QPainter& painter, const QRectF& bounds)
{
    // The band lies over the panel's colour.
    LayersContentViewBaseRowView::drawUnselectedStandardBackground(painter, bounds);
    QColor color = ECAppearanceHelper::sharedAppearanceHelper()->invertedOpaqueBackgroundColor();
    // Replaces the colour's own alpha, so the band shifts what lies below by a twentieth of the
    // difference. Filling before the base class has painted would let its background cover the
    // band.
    color.setAlphaF(0.05f);
    painter.fillRect(bounds, color);
}
