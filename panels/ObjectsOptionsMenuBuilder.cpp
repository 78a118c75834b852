// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/ObjectsOptionsMenuBuilder.h"

#include "controls/DocumentCommands.h"
#include "controls/FilterMenuBuilder.h"
#include "controls/MenuImageSupport.h"
#include "controls/SheetPresenter.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECFilterPreset.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECUndo.h"
#include "panels/layers/LayersContentView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"
#include "propertyeditor/AssignedLabelValueEditor.h"

#include <QAction>
#include <QApplication>
#include <QFutureWatcher>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// Builds the context menu for a selection of objects and carries out the chosen action.
// menuForSelectedObjects() remembers the selection through weak pointers, makes the builder a
// child of the menu, and wires items to slots, mostly through addItem(); startThumbnails() then
// fills in icons from worker threads. When an item fires, its slot works either on the one object
// stored in the item or on what is left of the remembered selection. Slots check their objects
// again, because these may have been deleted or locked since the menu was built.
constexpr int kNameLimit = 25;
// In logical units; startThumbnails() multiplies it by the scale, so 24 becomes 48 pixels at scale
// 2.
constexpr int kThumbnailSide = 24;
// Marks the rows for objects under the mouse, the only ones startThumbnails() gives an icon.
const char* const kUnderMouseProperty = "objectUnderMouse";

// The key is only the ending of a string table key: "Delete" looks up
// "_ObjectsOptionsMenu_Undo_Delete".
QString undoTitle(const char* key)
{
    return localized(QStringLiteral("_ObjectsOptionsMenu_Undo_") + QLatin1String(key));
}

// The first object whose container has an undo stack decides for the whole list; the result is
// null when there is none.
QUndoStack* undoStackOf(const QList<ECBaseObject*>& objects)
{
    for (ECBaseObject* object : objects) {
        if (object && object->objectsContainer())
            if (QUndoStack* stack = object->objectsContainer()->undoManager())
                return stack;
    }
    return nullptr;
}

// Objects that may still be changed: alive, in an artboard, not locked.
QList<ECBaseObject*> changeable(const QList<ECBaseObject*>& objects)
{
    QList<ECBaseObject*> result;
    for (ECBaseObject* object : objects) {
        if (object && object->objectsContainer() && !object->locked())
            result.append(object);
    }
    return result;
}

} // namespace

// All three are held through QPointer and may go away while the menu is open, so the slots test
// the views before calling them.
ObjectsOptionsMenuBuilder::ObjectsOptionsMenuBuilder(ECDocumentCanvasView* documentCanvasView,
                                                     LayersContentView* layersContentView, QWidget* windowForSheet)
    : m_documentCanvasView(documentCanvasView)
    , m_layersContentView(layersContentView)
    , m_windowForSheet(windowForSheet)
{
}

QString ObjectsOptionsMenuBuilder::cutName(const QString& name)
{
    // Whole characters: a character outside the basic plane is never split.
    const QList<uint> characters = name.toUcs4();
    // A name of exactly 25 characters stays whole; one of 26 becomes its first 25 plus the
    // ellipsis. An emoji stored as a surrogate pair counts once.
    if (characters.size() <= kNameLimit)
        return name;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), kNameLimit) + QChar(0x2026);
}

QString ObjectsOptionsMenuBuilder::titleForObject(const ECBaseObject* object)
{
    if (!object)
        return {};
    const QString user = cutName(object->userName());
    // With a user name the second part names the kind of object.
    QString display = object->displayName();
    // Compared with the uncut user name, since display is not cut yet. An object named "Logo" that
    // also displays as "Logo" and whose kind is "Text" becomes "Logo (Text)".
    if (!user.isEmpty() && display == object->userName())
        display = ECBaseObject::kindDisplayName(object->className());
    display = cutName(display);
    // Escaping comes after cutting, so a cut cannot fall inside an escape. The limit holds for
    // each part, not for the whole title. The two-argument arg() replaces both places in one pass,
    // so a "%2" typed in a user name stays as it is.
    return FilterMenuBuilder::escapedMenuTitle(user.isEmpty() ? display : QStringLiteral("%1 (%2)").arg(user, display));
}

// Objects deleted since the menu was built have become null here and are left out; the others keep
// their selection order.
QList<ECBaseObject*> ObjectsOptionsMenuBuilder::liveSelectedObjects() const
{
    QList<ECBaseObject*> objects;
    for (const QPointer<ECBaseObject>& object : m_selectedObjects) {
        if (object)
            objects.append(object);
    }
    return objects;
}

QAction* ObjectsOptionsMenuBuilder::addItem(QMenu* menu, const QString& key,
                                            void (ObjectsOptionsMenuBuilder::*slot)(QAction*), QObject* represented)
{
    QAction* item = menu->addAction(key.isEmpty() ? QString() : localized(key));
    // The untranslated key serves as the object name, so an item can be found whatever the
    // language.
    item->setObjectName(key);
    // Stored as a QPointer, so a slot that runs after the object was deleted reads null, not a
    // dangling address.
    item->setData(QVariant::fromValue(QPointer<QObject>(represented)));
    // With the builder as context object, the connection ends when the builder is destroyed.
    connect(item, &QAction::triggered, this, [this, slot, item] { (this->*slot)(item); });
    return item;
}

namespace {
// Reads back what addItem() stored. The result is null for a null item, for data of another type
// and for an object that is gone.
ECBaseObject* representedObject(const QAction* item)
{
    return item ? qobject_cast<ECBaseObject*>(item->data().value<QPointer<QObject>>().data()) : nullptr;
}
} // namespace

QMenu* ObjectsOptionsMenuBuilder::menuForSelectedObjects(const QList<ECBaseObject*>& selected,
                                                         const QList<ECBaseObject*>& orderedObjectsUnderMouse,
                                                         double contentsScale)
{
    if (!m_documentCanvasView || !m_documentCanvasView->isUserEditable()) {
        // Deferred, because this method is still running on the builder. The caller must not use
        // the builder again after a null result.
        deleteLater();
        return nullptr;
    }
    m_selectedObjects.clear();
    m_objectsForContextualMenu.clear();
    for (ECBaseObject* object : selected)
        if (object)
            m_selectedObjects.append(object);
    for (ECBaseObject* object : orderedObjectsUnderMouse)
        if (object)
            m_objectsForContextualMenu.append(object);

    // The representative is the first selected object that is also under the mouse. It decides
    // which items are offered and is the object they carry, though many slots act on the whole
    // selection.
    ECBaseObject* representative = nullptr;
    for (ECBaseObject* object : selected) {
        if (object && orderedObjectsUnderMouse.contains(object)) {
            representative = object;
            break;
        }
    }
    // Noted before the fallback below, so a selection lying elsewhere does not open the action
    // section; the menu then holds at most the rows for objects under the mouse.
    const bool selectionUnderMouse = representative != nullptr;
    if (!representative && !selected.isEmpty())
        representative = selected.first();

    auto* menu = new QMenu();
    // The menu has no parent and passes to the caller. As its child, the builder lives as long as
    // the items that call it.
    setParent(menu);
    MenuImageStyle::setImageExtent(menu, kThumbnailSide);

    bool addedUnderMouse = false;
    if (m_showObjectsUnderMouseSection) {
        // Walked backwards: objects given front to back as A, B, C appear in the menu as C, B, A.
        for (auto it = orderedObjectsUnderMouse.crbegin(); it != orderedObjectsUnderMouse.crend(); ++it) {
            if (!*it)
                continue;
            // The key is empty because the text is the object's own title, set next, and not a
            // translated string.
            QAction* item = addItem(menu, QString(), &ObjectsOptionsMenuBuilder::contextualMenuDidSelectObject, *it);
            item->setText(titleForObject(*it));
            item->setObjectName(QString());
            item->setProperty(kUnderMouseProperty, true);
            addedUnderMouse = true;
        }
    }
    if (!selected.isEmpty() && selectionUnderMouse && representative) {
        if (addedUnderMouse)
            menu->addSeparator();
        ECBaseObject* r = representative;
        addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_BringToFront"),
                &ObjectsOptionsMenuBuilder::bringToFront, r);
        addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_SendToBack"), &ObjectsOptionsMenuBuilder::sendToBack,
                r);
        menu->addSeparator();
        addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_Delete"), &ObjectsOptionsMenuBuilder::deleteObject, r);
        // A background object gets no Duplicate item.
        if (!qobject_cast<ECBackgroundObject*>(r))
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_Duplicate"),
                    &ObjectsOptionsMenuBuilder::duplicateObject, r);
        // Left out only when the layers view already shows the object's row.
        if (!(m_layersContentView && m_layersContentView->isRowForObjectVisible(r)))
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_RevealInLayersContentView"),
                    &ObjectsOptionsMenuBuilder::revealInLayersContentView, r);
        // Only the representative is tested here; the slot asks again for all the objects it is
        // about to convert.
        if (m_documentCanvasView->canConvertObjectsToPathObjects({ r })) {
            menu->addSeparator();
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_ConvertToPathObject"),
                    &ObjectsOptionsMenuBuilder::convertToPathObject, r);
        }
        if (ECBaseObject::canMirrorObject(r)) {
            menu->addSeparator();
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_MirrorHorizontal"),
                    &ObjectsOptionsMenuBuilder::mirrorHorizontal, r);
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_MirrorVertical"),
                    &ObjectsOptionsMenuBuilder::mirrorVertical, r);
        }
        if (m_documentCanvasView->canEnterSingleObjectToolModeForObject(r)) {
            menu->addSeparator();
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_EditObject"),
                    &ObjectsOptionsMenuBuilder::enterSingleObjectEditMode, r);
        }
        menu->addSeparator();
        // The wording follows the state at build time, while the slot flips whatever state it
        // finds when it runs.
        addItem(menu,
                r->locked() ? QStringLiteral("_CanvasView_ContextualMenu_Unlock")
                            : QStringLiteral("_CanvasView_ContextualMenu_Lock"),
                &ObjectsOptionsMenuBuilder::toggleLock, r);
        addItem(menu,
                r->enabled() ? QStringLiteral("_CanvasView_ContextualMenu_Hide")
                             : QStringLiteral("_CanvasView_ContextualMenu_Show"),
                &ObjectsOptionsMenuBuilder::toggleEnabled, r);
        menu->addSeparator();

        // Group section: scanned up to the first group.
        bool canGroup = true;
        // Objects after the first group are not looked at, so canGroup depends on those before it.
        // A groupable object followed by a group offers both Group and Ungroup; an object that
        // cannot be grouped, followed by a group, offers only Ungroup.
        bool holdsGroup = false;
        for (ECBaseObject* object : selected) {
            if (qobject_cast<ECGroupObject*>(object)) {
                holdsGroup = true;
                break;
            }
            if (!object || !object->canBeIncludedAsSubObjectInGroup(nullptr))
                canGroup = false;
        }
        if (canGroup)
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_Group"), &ObjectsOptionsMenuBuilder::group, r);
        if (holdsGroup)
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_Ungroup"), &ObjectsOptionsMenuBuilder::ungroup, r);
        if (canGroup)
            menu->addSeparator();

        // Filter section.
        const bool hasFilters = !r->filters().isEmpty();
        bool addedFilterItem = false;
        if (hasFilters) {
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_CopyFilters"),
                    &ObjectsOptionsMenuBuilder::copyFilters, r);
            addedFilterItem = true;
        }
        // Depends on the pasteboard alone, so an object without filters can still be offered
        // Paste.
        if (ECFilterPreset::canApplyFiltersFromPasteboard()) {
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_PasteFilters"),
                    &ObjectsOptionsMenuBuilder::pasteFilters, r);
            addedFilterItem = true;
        }
        // A preset is taken from one object, so the item needs a selection of exactly one;
        // saveFiltersAsPreset() checks this again.
        if (hasFilters && selected.size() == 1) {
            addItem(menu, QStringLiteral("_CanvasView_ContextualMenu_SaveFiltersAsPreset"),
                    &ObjectsOptionsMenuBuilder::saveFiltersAsPreset, r);
            menu->addSeparator();
        } else if (addedFilterItem) {
            menu->addSeparator();
        }

        // Labels.
        ECObjectsContainer* container = r->objectsContainer();
        if (container && !container->availableLabels().isEmpty()) {
            QMenu* labels = AssignedLabelValueEditor::labelsMenuInObjectsContainer(container, menu);
            labels->setTitle(localized(QStringLiteral("_CanvasView_ContextualMenu_Labels")));
            const QSet<ECLabel*> assigned = ECLabel::allAssignedLabelsOfObjects(liveSelectedObjects());
            for (QAction* item : labels->actions()) {
                if (item->isSeparator())
                    continue;
                // These items come from the label editor and carry a plain QObject pointer, not
                // the QPointer of addItem(), so representedObject() cannot read them.
                auto* label = qobject_cast<ECLabel*>(item->data().value<QObject*>());
                connect(item, &QAction::triggered, this, [this, item] { setLabel(item); });
                if (assigned.contains(label))
                    MenuItemState::setState(item, assigned.size() >= 2 ? 2 : 1);
                // Label names are free text, and a bare ampersand in a menu title would be taken
                // as a shortcut mark.
                item->setText(FilterMenuBuilder::escapedMenuTitle(item->text()));
            }
            labels->addSeparator();
            // Added after the loop, so this item is not also connected to setLabel().
            addItem(labels, QStringLiteral("_Labels_EditLabelsOption"), &ObjectsOptionsMenuBuilder::editLabels, r);
            menu->addMenu(labels);
            menu->addSeparator();
        }

        // The add-filter menu, its categories at the top level.
        const QPointer<ObjectsOptionsMenuBuilder> self(this);
        QWidget* window = m_windowForSheet;
        // The window's own pixel ratio wins over the scale passed in; a result that is not
        // positive becomes 1.0 in the call below.
        const double scale = window ? window->devicePixelRatioF() : contentsScale;
        if (QMenu* filters = FilterMenuBuilder::filterMenuForObjects(
                { r }, this,
                [self](QAction* item) {
                    if (self)
                        self->addFilter(item);
                },
                scale > 0 ? scale : 1.0)) {
            // Submenus and actions must leave the temporary menu before it is deleted, or those it
            // owns would be destroyed with it. The window flags are passed along because
            // setParent() without them would reset the submenu's popup type.
            for (QAction* category : filters->actions()) {
                if (QMenu* sub = category->menu())
                    sub->setParent(menu, sub->windowFlags());
                category->setParent(menu);
                menu->addAction(category);
            }
            delete filters;
        }
        QAction* presets = menu->addAction(localized(QStringLiteral("_CanvasView_ContextualMenu_EffectPresets")));
        presets->setObjectName(QStringLiteral("_CanvasView_ContextualMenu_EffectPresets"));
        // Connected directly because this slot takes no QAction, which addItem() requires.
        connect(presets, &QAction::triggered, this, &ObjectsOptionsMenuBuilder::applyEffectPreset);
        // Offered when the representative is a text object; the slot then handles each text object
        // in the selection.
        if (qobject_cast<ECTextObject*>(r)) {
            menu->addSeparator();
            QAction* reset
                = menu->addAction(localized(QStringLiteral("_CanvasView_ContextualMenu_ResetLettersInTextContainer")));
            reset->setObjectName(QStringLiteral("_CanvasView_ContextualMenu_ResetLettersInTextContainer"));
            connect(reset, &QAction::triggered, this, &ObjectsOptionsMenuBuilder::resetAllLetters);
        }
    }
    if (menu->actions().isEmpty()) {
        // Detached first: deleting the menu would otherwise delete this builder, its child, in the
        // middle of this method.
        setParent(nullptr);
        delete menu;
        deleteLater();
        return nullptr;
    }
    startThumbnails(menu, contentsScale > 0 ? contentsScale : 1.0);
    return menu;
}

// For each marked row, copies the object on the calling thread, renders the copy on a worker, and
// sets the icon once the job has finished. The menu can be shown at once, and its icons appear as
// they become ready.
void ObjectsOptionsMenuBuilder::startThumbnails(QMenu* menu, double scale)
{
    for (QAction* item : menu->actions()) {
        if (!item->property(kUnderMouseProperty).toBool())
            continue;
        ECBaseObject* object = representedObject(item);
        if (!object)
            continue;
        // The live object stays on the main thread; the worker renders a copy in an
        // artboard of its own.
        std::shared_ptr<ECObjectsContainer> scratch(new ECObjectsContainer(nullptr), [](ECObjectsContainer* container) {
            container->teardown();
            delete container;
        });
        ECBaseObject* copy = object->copy();
        if (!copy)
            continue;
        scratch->addObject(copy);
        // The menu may be closed and deleted before the job ends, so the item is held weakly.
        const QPointer<QAction> target(item);
        // Real pixels: 24 at scale 1.5 gives 36.
        const int side = qRound(kThumbnailSide * scale);
        // Written by the worker and read only in the finished handler, so the two never touch the
        // image at the same time.
        std::shared_ptr<QImage> result = std::make_shared<QImage>();
        QFuture<void> job = QtConcurrent::run([copy, scale, side, result] {
            const QImage rendered
                = ECCompositor::imageFromObject(copy, QSizeF(kThumbnailSide, kThumbnailSide), scale, false, false)
                      .createCGImageRef();
            if (rendered.isNull())
                return;
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // Keeps the proportions and centres the picture: 100 x 50 in a side of 48 becomes 48 x
            // 24, drawn 12 pixels from the top.
            const QSizeF fitted = QSizeF(rendered.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF((side - fitted.width()) / 2.0, (side - fitted.height()) / 2.0), fitted),
                              rendered);
            painter.end();
            // Set after painting, since a painter opened on an image with a ratio would scale the
            // pixel coordinates used above. The 48 pixels at scale 2 then show as 24 logical
            // units.
            image.setDevicePixelRatio(scale);
            *result = image;
        });
        // Back on the main thread: set the image if the item still exists, then drop the copy.
        auto* watcher = new QFutureWatcher<void>(qApp);
        connect(watcher, &QFutureWatcher<void>::finished, qApp, [watcher, target, result, scratch]() mutable {
            if (target && !result->isNull())
                target->setIcon(QIcon(QPixmap::fromImage(*result)));
            scratch.reset();
            watcher->deleteLater();
        });
        // Set only after connecting, so that a job that ends quickly is not missed.
        watcher->setFuture(job);
    }
}

// Actions

void ObjectsOptionsMenuBuilder::contextualMenuDidSelectObject(QAction* item)
{
    ECBaseObject* object = representedObject(item);
    if (object && m_documentCanvasView)
        m_documentCanvasView->setSelectedObjects({ object });
}

void ObjectsOptionsMenuBuilder::bringToFront(QAction*)
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    // Returning before the guard is created keeps an empty undo group from being opened.
    if (objects.isEmpty())
        return;
    KTUndoGroupGuard undo(undoStackOf(objects), undoTitle("BringToFront"));
    ECObjectsContainer::bringToFront(objects);
}

void ObjectsOptionsMenuBuilder::sendToBack(QAction*)
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    if (objects.isEmpty())
        return;
    KTUndoGroupGuard undo(undoStackOf(objects), undoTitle("SendToBack"));
    ECObjectsContainer::sendToBack(objects);
}

void ObjectsOptionsMenuBuilder::deleteObject(QAction*)
{
    const QList<ECBaseObject*> objects = liveSelectedObjects();
    if (objects.isEmpty())
        return;
    KTUndoGroupGuard undo(undoStackOf(objects), undoTitle("Delete"));
    // deleteObjects() works on one container, so the selection is first split by container;
    // objects without one are skipped.
    for (const auto& entry : ECDocument::sortObjectsToMapTableByObjectsContainer(objects)) {
        if (entry.first)
            entry.first->deleteObjects(entry.second);
    }
}

// Works on the object stored in the item, not on the whole selection. The undo group opens only
// once a copy exists.
void ObjectsOptionsMenuBuilder::duplicateObject(QAction* item)
{
    ECBaseObject* object = representedObject(item);
    ECObjectsContainer* container = object ? object->objectsContainer() : nullptr;
    if (!container)
        return;
    ECBaseObject* copy = object->copy();
    if (!copy)
        return;
    KTUndoGroupGuard undo(container->undoManager(), undoTitle("Duplicate"));
    // Two objects with one identifier in an artboard would break instances and the archive.
    container->reassignUniqueIDForPasteOrDuplicateInObjects({ copy });
    container->addNewlyCreatedObject(copy, m_documentCanvasView.data(), false);
}

void ObjectsOptionsMenuBuilder::revealInLayersContentView(QAction*)
{
    const QList<ECBaseObject*> objects = liveSelectedObjects();
    // Only the first object still alive is revealed, even when more are selected.
    if (m_layersContentView && !objects.isEmpty())
        m_layersContentView->revealObject(objects.first());
}

void ObjectsOptionsMenuBuilder::convertToPathObject(QAction*)
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    // The menu tested only the representative, so the full list of unlocked objects is tested
    // here.
    if (!m_documentCanvasView || objects.isEmpty() || !m_documentCanvasView->canConvertObjectsToPathObjects(objects))
        return;
    KTUndoGroupGuard undo(undoStackOf(objects), undoTitle("ConvertToPath"));
    m_documentCanvasView->convertObjectsToPathObjects(objects);
}

void ObjectsOptionsMenuBuilder::mirrorHorizontal(QAction*)
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    KTUndoGroupGuard undo(undoStackOf(objects), undoTitle("MirrorHorizontal"));
    // The item was offered for the representative alone; other selected objects that cannot be
    // mirrored are passed over.
    for (ECBaseObject* object : objects)
        if (ECBaseObject::canMirrorObject(object))
            object->mirrorHorizontal();
}

void ObjectsOptionsMenuBuilder::mirrorVertical(QAction*)
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    KTUndoGroupGuard undo(undoStackOf(objects), undoTitle("MirrorVertical"));
    for (ECBaseObject* object : objects)
        if (ECBaseObject::canMirrorObject(object))
            object->mirrorVertical();
}

void ObjectsOptionsMenuBuilder::enterSingleObjectEditMode(QAction* item)
{
    ECBaseObject* object = representedObject(item);
    const int mode = ECDocumentCanvasView::singleObjectToolsModeForObject(object);
    // A negative mode means there is no single-object tool for this object.
    if (object && m_documentCanvasView && mode >= 0)
        m_documentCanvasView->enterSingleObjectToolModeForObject(object, mode);
}

void ObjectsOptionsMenuBuilder::toggleLock(QAction* item)
{
    ECBaseObject* object = representedObject(item);
    // A locked object is let through here, unlike in toggleEnabled(), since otherwise it could not
    // be unlocked.
    if (!object || !object->objectsContainer())
        return;
    {
        // The inner block closes the undo group before the selection changes below. The title is
        // chosen before the flip, so an unlocked object gives "Lock".
        KTUndoGroupGuard undo(object->objectsContainer()->undoManager(),
                              undoTitle(object->locked() ? "Unlock" : "Lock"));
        object->setLocked(!object->locked());
    }
    // The state is read again after the flip: an object that has just been locked leaves the
    // selection, while an unlocked one changes nothing there.
    if (object->locked() && m_documentCanvasView)
        m_documentCanvasView->removeObjectsFromSelectedObjects({ object });
}

void ObjectsOptionsMenuBuilder::toggleEnabled(QAction* item)
{
    ECBaseObject* object = representedObject(item);
    if (!object || !object->objectsContainer() || object->locked())
        return;
    // The title names the coming change, so it is read before setEnabled(): a visible object gives
    // "Hide".
    KTUndoGroupGuard undo(object->objectsContainer()->undoManager(), undoTitle(object->enabled() ? "Hide" : "Show"));
    object->setEnabled(!object->enabled());
}

void ObjectsOptionsMenuBuilder::group(QAction*)
{
    // Locked objects are dropped first, so three selected objects with one locked pass only two
    // on.
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    if (!objects.isEmpty() && m_documentCanvasView)
        DocumentCommands::shared().groupObjects(objects, m_documentCanvasView);
}

void ObjectsOptionsMenuBuilder::ungroup(QAction*)
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    if (!objects.isEmpty() && m_documentCanvasView)
        DocumentCommands::shared().ungroupObjects(objects, m_documentCanvasView);
}

void ObjectsOptionsMenuBuilder::copyFilters(QAction* item)
{
    // Only reads the object, so it needs neither a lock check nor an undo group.
    if (ECBaseObject* object = representedObject(item))
        ECFilterPreset::copyFilterPresetToPasteboardFromObject(object);
}

void ObjectsOptionsMenuBuilder::pasteFilters(QAction* item)
{
    ECBaseObject* object = representedObject(item);
    // Acts on the item's own object without going through changeable(), so the container and lock
    // are tested here.
    if (!object || !object->objectsContainer() || object->locked())
        return;
    KTUndoGroupGuard undo(object->objectsContainer()->undoManager(), undoTitle("PasteFilters"));
    ECFilterPreset::applyFilterPresetFromPasteboardFromObject(object);
}

void ObjectsOptionsMenuBuilder::saveFiltersAsPreset(QAction*)
{
    const QList<ECBaseObject*> objects = liveSelectedObjects();
    // Counts the objects still alive, so nothing is saved when the single selected object has been
    // deleted meanwhile.
    if (objects.size() != 1)
        return;
    if (const ECFilterPresetRef preset = ECFilterPreset::presetFromObjectFilters(objects.first()))
        ECFilterPreset::saveFilterPresetToUserPresets(preset);
}

void ObjectsOptionsMenuBuilder::setLabel(QAction* item)
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    if (!item || objects.isEmpty())
        return;
    auto* label = qobject_cast<ECLabel*>(item->data().value<QObject*>());
    // Not null, because changeable() keeps only objects that have a container.
    ECObjectsContainer* container = objects.first()->objectsContainer();
    // The chosen label must still be available in the first object's container; otherwise nothing
    // changes and no undo group is opened.
    if (label && !container->availableLabels().contains(label))
        return;
    KTUndoGroupGuard undo(container->undoManager(), undoTitle("SetLabel"));
    // An item without a label means "no label": each object loses the one it has, and objects
    // without one are left alone.
    if (!label) {
        for (ECBaseObject* object : objects)
            if (ECLabel* assigned = object->assignedLabel())
                assigned->removeLabelFromObject(object);
        return;
    }
    for (ECBaseObject* object : objects)
        label->assignLabelToObject(object);
}

void ObjectsOptionsMenuBuilder::editLabels(QAction* item)
{
    ECBaseObject* object = representedObject(item);
    // Only posts a request with the container as its subject; opening an editor is left to whoever
    // listens.
    if (object && object->objectsContainer())
        NotificationCenter::defaultCenter().post(AssignedLabelValueEditor::LabelsEditRequestNotification,
                                                 object->objectsContainer());
}

void ObjectsOptionsMenuBuilder::addFilter(QAction* item)
{
    if (!item)
        return;
    // Items from the filter menu carry a map, not an object. It may name a filter class or hold a
    // ready filter, and either one is enough to go on.
    const QVariantMap map = item->data().toMap();
    const QString filterClass = map.value(QStringLiteral("filterClass")).toString();
    const QSharedPointer<ECBaseFilter> filter
        = map.value(QStringLiteral("filter")).value<QSharedPointer<ECBaseFilter>>();
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    if (objects.isEmpty() || (filterClass.isEmpty() && !filter))
        return;
    // One question and one undo step for the whole selection.
    FilterMenuBuilder::applyFilterWithClass(filterClass, filter.data(), objects, nullptr, m_windowForSheet);
}

void ObjectsOptionsMenuBuilder::applyEffectPreset()
{
    const QList<ECBaseObject*> objects = liveSelectedObjects();
    if (objects.isEmpty())
        return;
    // The sheet gets only the first object still alive, whatever the size of the selection.
    SheetPresenter::shared().openPresetsLabSheet(QList<ECBaseObject*> { objects.first() }, m_windowForSheet);
}

void ObjectsOptionsMenuBuilder::resetAllLetters()
{
    const QList<ECBaseObject*> objects = changeable(liveSelectedObjects());
    KTUndoGroupGuard undo(undoStackOf(objects), undoTitle("ResetLetters"));
    // Other kinds of object in a mixed selection are skipped, as are text objects without a text
    // container.
    for (ECBaseObject* object : objects)
        if (auto* text = qobject_cast<ECTextObject*>(object))
            if (ECTextContainer* container = text->textContainer())
                container->resetAllLetterTransformProperties();
}
