// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FilterMenuBuilder.h"

#include "controls/FilterAddingHelper.h"
#include "controls/FilterSelectWidget.h"
#include "controls/MenuImageSupport.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSharedPointer>

#include <memory>

namespace {

// Builds the add-filter menus, renders their preview icons and applies the chosen filter. Each
// item carries a map under these keys, and that map is the link between building and later use:
// updatePreviews() reads it when a submenu is about to open, and the action callback receives the
// item with it. Class items store a class name, suggestion items a shared filter. Applying works
// on guarded objects and a copied template, since a question to the user may come between the
// choice and the change.
const QString kFilterClass = QStringLiteral("filterClass");
const QString kFilter = QStringLiteral("filter");
const QString kObject = QStringLiteral("object");
const QString kContentScale = QStringLiteral("contentScale");
const QString kColorSpace = QStringLiteral("colorSpace");
const QString kPreviewImageWidth = QStringLiteral("previewImageWidth");

using FilterPointer = QSharedPointer<ECBaseFilter>;

QVariant objectVariant(ECBaseObject* object)
{
    // Guarded: the menu may stay open while the object goes away.
    return QVariant::fromValue(QPointer<QObject>(object));
}

// Gives null when the map has no object or the object has been destroyed since the menu was built.
ECBaseObject* objectOf(const QVariantMap& map)
{
    return qobject_cast<ECBaseObject*>(map.value(kObject).value<QPointer<QObject>>().data());
}

// Rendering waits until the menu opens and is repeated at each opening, so the icons follow the
// object's current state. The menu is also the connection's context, so the connection ends with
// it.
void watchPreviews(QMenu* menu, int width)
{
    MenuImageStyle::setImageExtent(menu, width);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { FilterMenuBuilder::updatePreviews(menu); });
}

} // namespace

// Qt reads a single ampersand in a menu title as a shortcut marker, so "Black & White" has to
// become "Black && White".
QString FilterMenuBuilder::escapedMenuTitle(const QString& title)
{
    QString escaped = title;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

// Goes from categories to groups to classes, and attaches a suggestions submenu to each class that
// has any. The last object serves as the preview object, while the whole list decides which
// classes are offered. The menu has no parent, so the caller owns it.
QMenu* FilterMenuBuilder::filterMenuForObjects(const QList<ECBaseObject*>& objects, QObject* target,
                                               const Action& action, double imagesContentScale,
                                               const QColorSpace& colorSpace)
{
    if (objects.isEmpty() || !objects.last())
        return nullptr;
    const QStringList classes = ECBaseFilter::filterClassesForObjects(objects);
    if (classes.isEmpty())
        return nullptr;
    ECBaseObject* previewObject = objects.last();
    auto* menu = new QMenu();
    const QMap<int, QStringList> byCategory = ECBaseFilter::groupedFilterClassesByPrincipalCategory(classes);
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
        const QVariantList groups = ECBaseFilter::groupedFilterClassDictionariesWithCategoryNamesAndOrder(it.value());
        if (groups.isEmpty())
            continue;
        auto* categoryMenu
            = new QMenu(escapedMenuTitle(ECBaseFilter::principalCategoryNameForPrincipalCategory(it.key())), menu);
        menu->addMenu(categoryMenu);
        for (const QVariant& entry : groups) {
            const QVariantMap group = entry.toMap();
            QMenu* receiver = categoryMenu;
            // A lone group puts its classes straight into the category menu. With two or more
            // groups, each gets a submenu titled with its name.
            if (groups.size() >= 2) {
                receiver = new QMenu(escapedMenuTitle(group.value(QStringLiteral("nameKey")).toString()), categoryMenu);
                categoryMenu->addMenu(receiver);
            }
            // Every menu that holds class items is watched once. The category menu is watched only
            // if it is the receiver itself, which means a single group and no items in it yet.
            if (receiver != categoryMenu || categoryMenu->actions().isEmpty())
                watchPreviews(receiver, filterPreviewWidth);
            for (const QString& className : group.value(QStringLiteral("classes")).toStringList()) {
                auto* item
                    = new QAction(escapedMenuTitle(ECBaseFilter::displayNameForFilterClass(className)), receiver);
                item->setData(QVariantMap { { kFilterClass, className },
                                            { kObject, objectVariant(previewObject) },
                                            { kContentScale, imagesContentScale },
                                            { kColorSpace, QVariant::fromValue(colorSpace) } });
                // With the target as context, the connection ends when the target is destroyed,
                // and the callback cannot run after that.
                if (action && target)
                    QObject::connect(item, &QAction::triggered, target, [action, item] { action(item); });
                if (QMenu* suggestions = suggestionsSubMenuForFilterClass(className, objects, target, action,
                                                                          imagesContentScale, colorSpace)) {
                    // QAction::setMenu() does not take ownership, so the submenu gets a parent
                    // here to be deleted with the rest. The flags are passed along because
                    // setParent() without them would clear the popup window type.
                    suggestions->setParent(receiver, suggestions->windowFlags());
                    item->setMenu(suggestions);
                }
                receiver->addAction(item);
            }
        }
    }
    // Categories without groups add nothing, so the menu can still be empty here although there
    // were valid classes.
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

// Takes the suggestions from the container of the last object and makes one numbered item for
// each. Answers null when there is no object or no suggestion, so the class item then stays
// without a submenu. The result has no parent, and the caller has to adopt it.
QMenu* FilterMenuBuilder::suggestionsSubMenuForFilterClass(const QString& filterClass,
                                                           const QList<ECBaseObject*>& forObjects, QObject* target,
                                                           const Action& action, double imagesContentScale,
                                                           const QColorSpace& colorSpace)
{
    ECBaseObject* object = forObjects.isEmpty() ? nullptr : forObjects.last();
    if (!object)
        return nullptr;
    const QList<ECBaseFilter*> suggestions = ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(
        filterClass, object->objectsContainer(), maximumSuggestions);
    if (suggestions.isEmpty())
        return nullptr;
    auto* menu = new QMenu();
    watchPreviews(menu, suggestionPreviewWidth);
    int number = 0;
    for (ECBaseFilter* suggestion : suggestions) {
        // The suggestions in the list belong to this method, so any beyond the limit must be
        // deleted here rather than just skipped.
        if (number >= maximumSuggestions) {
            delete suggestion;
            continue;
        }
        ++number;
        // The menu owns the suggestion; it is only ever the template of copies.
        const FilterPointer filter(suggestion, &QObject::deleteLater);
        auto* item
            = new QAction(localized(QStringLiteral("_FilterSelectWidget_FilterSuggestionNumber")).arg(number), menu);
        // There is no class name in this map, which is how updatePreviews() tells a suggestion
        // from a plain class. The smaller preview width is stored as well, since class items rely
        // on the default.
        item->setData(QVariantMap { { kFilter, QVariant::fromValue(filter) },
                                    { kObject, objectVariant(object) },
                                    { kContentScale, imagesContentScale },
                                    { kPreviewImageWidth, suggestionPreviewWidth },
                                    { kColorSpace, QVariant::fromValue(colorSpace) } });
        if (action && target)
            QObject::connect(item, &QAction::triggered, target, [action, item] { action(item); });
        menu->addAction(item);
    }
    return menu;
}

QImage FilterMenuBuilder::previewImageForFilter(const ECBaseFilter* filter, const ECBaseObject* onObject, int width,
                                                double scale)
{
    if (!filter || !onObject || width <= 0)
        return {};
    scale = scale > 0 ? scale : 1.0;
    // Previews are twice as wide as high: a width of 96 gives 48 points of height, and at scale 2
    // the image has 192 × 96 pixels.
    const int height = width / 2;
    const QImage rendered = FilterSelectWidget::thumbnailForFilter(filter, onObject, QSizeF(width, height), scale);
    if (rendered.isNull())
        return {};
    // Every preview has the same size, the rendering fitted and centred in it.
    QImage image(QSize(qRound(width * scale), qRound(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only renderings that are too large are scaled. In 192 × 96 pixels, one of 300 × 100 shrinks
    // to 192 × 64 and starts 16 pixels down, while one of 100 × 50 keeps its size and starts at
    // (46, 23).
    QSizeF fitted = QSizeF(rendered.size()).scaled(QSizeF(image.size()), Qt::KeepAspectRatio);
    if (rendered.width() <= image.width() && rendered.height() <= image.height())
        fitted = rendered.size();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF((image.width() - fitted.width()) / 2.0, (image.height() - fitted.height()) / 2.0),
                        fitted);
    painter.drawImage(target, rendered);
    painter.end();
    // Set after painting, because the drawing above works in pixels. With the ratio set earlier,
    // the painter would take the same numbers as points.
    image.setDevicePixelRatio(scale);
    return image;
}

// Reads each item's map, renders its filter on a prepared copy of the object and sets the result
// as the icon. Items without a map, such as the entries of submenus, are passed over, as are items
// whose object has gone.
void FilterMenuBuilder::updatePreviews(QMenu* menu)
{
    if (!menu)
        return;
    // One preview run per object: the run's object, substituted and reset once.
    struct PreviewRun {
        QPointer<ECBaseObject> source;
        std::unique_ptr<ECBaseObject> object;
        double scale = 1.0;
        int width = filterPreviewWidth;
    } run;
    for (QAction* item : menu->actions()) {
        const QVariantMap map = item->data().toMap();
        if (map.isEmpty())
            continue;
        ECBaseObject* object = objectOf(map);
        if (!object)
            continue;
        // Neighbouring items with the same object share one prepared copy, so a complex object is
        // not copied again for each of them. Scale and width are taken from the first item of the
        // run and hold for the others.
        if (object != run.source || !run.object) {
            run.source = object;
            run.object.reset(FilterSelectWidget::previewObjectForObject(object));
            run.scale = map.value(kContentScale).toDouble() > 0 ? map.value(kContentScale).toDouble() : 1.0;
            const int width = map.value(kPreviewImageWidth).toInt();
            run.width = width > 0 ? width : filterPreviewWidth;
        }
        if (!run.object)
            continue;
        QImage image;
        if (map.contains(kFilterClass)) {
            // This filter exists only for the rendering and is deleted at the end of the block.
            // The item itself keeps nothing but the class name.
            std::unique_ptr<ECBaseFilter> filter(ECBaseFilter::createFilterOfClass(map.value(kFilterClass).toString()));
            image = previewImageForFilter(filter.get(), run.object.get(), run.width, run.scale);
        } else if (const FilterPointer filter = map.value(kFilter).value<FilterPointer>()) {
            image = previewImageForFilter(filter.data(), run.object.get(), run.width, run.scale);
        }
        // If rendering fails, the item keeps the icon it had, if any.
        if (!image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
}

// Packs the adding into a closure, then either runs it at once or hands it to the question's
// handler. Null is returned both when nothing could be done and when the filter was added without
// asking.
QMessageBox* FilterMenuBuilder::applyFilterWithClass(const QString& filterClass, const ECBaseFilter* orFilter,
                                                     const QList<ECBaseObject*>& toObjects,
                                                     const DidAddCallback& didAdd, QWidget* modalSheetWindow)
{
    // The class name decides whether to ask and names the undo step. The template's class stands
    // in when no name is given.
    const QString className = !filterClass.isEmpty() ? filterClass : (orFilter ? orFilter->className() : QString());
    if (className.isEmpty() || toObjects.isEmpty())
        return nullptr;
    // The objects and the template outlive the menu that chose them.
    QList<QPointer<ECBaseObject>> guarded;
    for (ECBaseObject* object : toObjects)
        guarded.append(object);
    const FilterPointer templateFilter(orFilter ? orFilter->copy() : nullptr, &QObject::deleteLater);
    auto add = [className, templateFilter, guarded, didAdd](bool removing) {
        // The objects are collected when the closure runs, not when it is made, because the
        // question may have been open for a while. If none is left, nothing is added and the
        // callback does not run.
        QList<ECBaseObject*> objects;
        for (const QPointer<ECBaseObject>& object : guarded) {
            // Objects deleted or locked meanwhile are left alone.
            if (object && !object->locked() && object->objectsContainer())
                objects.append(object);
        }
        if (objects.isEmpty())
            return;
        QUndoStack* stack = objects.first()->objectsContainer()->undoManager();
        KTUndoGroupGuard group(stack, FilterAddingHelper::undoNameForAddingFilterClass(className));
        const QList<ECBaseFilter*> added = addFilterClass(className, templateFilter.data(), objects, removing);
        // Ends the undo group before the callback, so that changes made by the callback do not
        // fall inside it.
        group.end();
        if (didAdd)
            didAdd(added, objects);
    };
    if (!FilterAddingHelper::needsReplaceFillAlert(className, toObjects)) {
        add(false);
        return nullptr;
    }
    Alert alert = FilterAddingHelper::replaceFillAlert();
    // The handler holds a copy of the closure, which keeps the template alive until the question
    // is answered. Cancel matches neither branch: nothing is added and the callback stays silent.
    return alert.beginSheetModalForWindow(modalSheetWindow, [add](int returnCode, bool) {
        if (returnCode == Alert::FirstButtonReturn)
            add(true);
        else if (returnCode == Alert::SecondButtonReturn)
            add(false);
    });
}

QList<ECBaseFilter*> FilterMenuBuilder::addFilterClass(const QString& filterClass, const ECBaseFilter* orFilter,
                                                       const QList<ECBaseObject*>& toObjects,
                                                       bool removingMaskReplaceFilter)
{
    return FilterAddingHelper::addFilterClass(filterClass, orFilter, toObjects, removingMaskReplaceFilter);
}
