// SPDX-License-Identifier: GPL-3.0-or-later
// Which document commands are enabled: menu items by action, toolbar items by identifier.
#include "app/MyDocument.h"

#include "controls/CombinePreviewWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECFilterPreset.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/support/ECUndo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QUndoStack>

#include <algorithm>

namespace {

using Objects = QList<ECBaseObject*>;

// True when at least one object has filters, so one filtered object among five is enough; an empty
// list gives false.
bool anyHasFilters(const Objects& objects)
{
    return std::any_of(objects.begin(), objects.end(), [](const ECBaseObject* object) { return object->hasFilters(); });
}

// The item is null when a command is checked without a menu entry, so every row may call this
// unconditionally. The action is made checkable first because one that is not checkable does not
// report itself as checked.
void setChecked(QAction* item, bool checked)
{
    if (!item)
        return;
    item->setCheckable(true);
    item->setChecked(checked);
}

} // namespace

// Works as a table read from top to bottom: undo and redo come first, then the read-only test,
// then one row per command, and whatever no row claims goes to the base class. Besides returning
// the enabled state it changes the item, setting the undo text or a check mark, so the call has
// side effects even when the answer is false.
bool MyDocument::validateAction(const QString& actionName, QAction* item)
{
    const QString& name = actionName;
    if (name == QLatin1String("undo") || name == QLatin1String("redo")) {
        const bool undo = name == QLatin1String("undo");
        QUndoStack* stack = undoStack();
        if (item) {
            // The text is set before the read-only test below, so a disabled item still names its
            // step. A stack text of "Move" gives "Undo Move"; an empty one gives plain "Undo".
            const QString what = undo ? stack->undoText() : stack->redoText();
            const QString plain = undo ? tr("Undo") : tr("Redo");
            item->setText(what.isEmpty() ? plain : plain + QLatin1Char(' ') + what);
        }
        if (showsReadOnlyVersion)
            return false;
        return undo ? ECUndo::canUndo(stack) : ECUndo::canRedo(stack);
    }
    // From here on a read-only version refuses everything, including zoom, the switches and
    // whatever the base class would have allowed.
    if (showsReadOnlyVersion)
        return false;

    // Without a canvas the container is null and the selection empty. A container therefore
    // implies a canvas, and rows that test only the selection or the container need no canvas
    // check of their own.
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    const Objects selection = canvas ? canvas->selectedObjects() : Objects();
    const auto is = [&name](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(),
                           [&name](const char* candidate) { return name == QLatin1String(candidate); });
    };

    // The first matching row decides, in this order.
    if (is({ "copyFilters", "saveFiltersAsPreset" }))
        return selection.size() == 1 && selection.first()->hasFilters();
    if (is({ "clearAllFilters" }))
        return canvas && !canvas->isInSingleObjectToolMode() && anyHasFilters(selection);
    if (is({ "pasteFilters" }))
        return ECFilterPreset::canApplyFiltersFromPasteboard();
    // A background anywhere in the selection refuses the command, even next to ordinary objects.
    // With nothing selected, an active artboard is enough.
    if (is({ "duplicate" })) {
        const bool background = std::any_of(selection.begin(), selection.end(), [](ECBaseObject* object) {
            return qobject_cast<ECBackgroundObject*>(object);
        });
        return !background && (!selection.isEmpty() || container);
    }
    if (is({ "delete" }))
        return !selection.isEmpty();
    // The same limit as in deleteObjectsContainer, which beeps when fewer than two artboards
    // exist.
    if (is({ "deleteObjectsContainer" }))
        return container && m_document && m_document->objectsContainersCount() > 1;
    if (is({ "duplicateObjectsContainer" }))
        return container;
    // The three switches stay enabled without an artboard; they then show unchecked, and
    // toggleContainerFlag returns without doing anything.
    if (is({ "toggleSnapping" })) {
        setChecked(item, container && container->snappingEnabled());
        return true;
    }
    if (is({ "toggleRulers" })) {
        setChecked(item, container && container->showRulers());
        return true;
    }
    if (is({ "toggleRulerGuides" })) {
        setChecked(item, container && container->showRulerGuides());
        return true;
    }
    if (is({ "filterPresets" }))
        return !selection.isEmpty();
    if (is({ "convertToPath" }))
        return canvas && canvas->canConvertObjectsToPathObjects(selection);
    // The empty test is needed because all_of is true for an empty list. One object that is not a
    // group disables the command for the whole selection.
    if (is({ "ungroup" }))
        return !selection.isEmpty() && std::all_of(selection.begin(), selection.end(), [](ECBaseObject* object) {
            return qobject_cast<ECGroupObject*>(object);
        });
    if (is({ "addGroup" }))
        return canvas && ECGroupObject::canCreateGroupFromObjects(canvas->allSelectedRootObjects())
            && !selection.isEmpty();
    // One object that can be mirrored is enough, unlike ungroup, which needs all of them to
    // qualify.
    if (is({ "mirrorHorizontal", "mirrorVertical" }))
        return std::any_of(selection.begin(), selection.end(),
                           [](ECBaseObject* object) { return ECBaseObject::canMirrorObject(object); });
    if (is({ "copy", "cut" }))
        return !selection.isEmpty();
    if (is({ "paste" }))
        return canvas && canvas->canAddObjectsFromPasteboard(QGuiApplication::clipboard()->mimeData());
    if (is({ "selectAll" }))
        return container && container->objectsCount() > 0;
    if (is({ "deselectAll" }))
        return !selection.isEmpty();
    // Enabled even without a canvas, where the forwarding methods do nothing.
    if (is({ "canvasZoomIn", "canvasZoomOut", "canvasZoom100Percent", "canvasZoomSizeToFit" }))
        return true;
    if (is({ "focus" }))
        return canvas && (canvas->canEnterFocusModeForObjects(selection) || canvas->isInFocusMode());
    if (is({ "addBackground" }))
        return canvas && !canvas->isInFocusMode();
    if (is({ "bringToFront" }))
        return ECObjectsContainer::canBringToFront(selection);
    if (is({ "sendToBack" }))
        return ECObjectsContainer::canSendToBack(selection);
    if (is({ "moveOneCloserToFront" }))
        return ECObjectsContainer::canMoveOneCloserToFront(selection);
    if (is({ "moveOneCloserToBack" }))
        return ECObjectsContainer::canMoveOneCloserToBack(selection);

    // Not an enabling rule: the render mode items show which mode the canvas draws in.
    if (name == QLatin1String("setRenderMode") && item && item->data().isValid())
        setChecked(item, canvas && item->data().toInt() == canvas->renderingMode());
    // Reached by setRenderMode too: the row above only sets its check mark, and the base class
    // decides whether it is enabled.
    return Document::validateAction(actionName, item);
}

// Unlike validateAction this only answers and changes no item. Identifiers are compared exactly,
// including case, so "Delete" here and "delete" there are separate rules.
bool MyDocument::validateToolbarItem(const QString& identifier) const
{
    if (showsReadOnlyVersion)
        return false;
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    const Objects selection = canvas ? canvas->selectedObjects() : Objects();

    if (identifier == QLatin1String("Delete"))
        return !selection.isEmpty();
    if (identifier == QLatin1String("Duplicate"))
        return !selection.isEmpty() || (canvas && canvas->directlySelectedObjectsContainer());
    if (identifier == QLatin1String("Focus"))
        return canvas && canvas->canEnterFocusModeForObjects(selection);
    if (identifier == QLatin1String("Combine"))
        return CombinePreviewWidget::canSuggestCombinesWithSelectedObjects(selection, container);
    // The canvas is used without a test because the container was obtained from it; keep the
    // container check first.
    if (identifier == QLatin1String("Align"))
        return container && container->canAlignObjects(canvas->allSelectedRootObjects());
    if (identifier == QLatin1String("Distribute"))
        return container && container->canDistributeObjects(canvas->allSelectedRootObjects());
    // Refused while a named undo group is open (a drag in progress).
    if (identifier == QLatin1String("Undo"))
        return ECUndo::canUndo(undoStack());
    if (identifier == QLatin1String("Redo"))
        return ECUndo::canRedo(undoStack());
    // An identifier without a rule above stays enabled, unless the document shows a read-only
    // version.
    return true;
}
