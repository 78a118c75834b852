// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FilterAddingHelper.h"

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"

#include <QPointer>

// Decides whether the user must be asked about existing fills, builds that question, and adds a
// filter to a list of objects as one undo step. The caller asks needsReplaceFillAlert() first,
// shows the alert if needed and passes the answer to addFilterClass() as the removal flag. Adding
// runs in two passes over guarded object pointers, removal before insertion, and answers the
// filters that really ended up in an object.
bool FilterAddingHelper::needsReplaceFillAlert(const QString& filterClass, const QList<ECBaseObject*>& objects)
{
    if (ECBaseFilter::filterTypeForFilterClass(filterClass) != ECBaseFilter::FilterTypeMaskReplace)
        return false;
    for (const ECBaseObject* object : objects) {
        if (object && object->hasMaskReplaceFilters())
            return true;
    }
    return false;
}

// The order of the buttons fixes the answers: replace is the first return code, add the second and
// cancel the third. Callers compare against these positions, so a button moved here changes what
// they do.
Alert FilterAddingHelper::replaceFillAlert()
{
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    alert.setMessageText(localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertMessage")));
    alert.setInformativeText(localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertInformative")));
    alert.addButton(localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertReplaceFillButton")));
    alert.addButton(localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertAddFillButton")));
    alert.addButton(localized(QStringLiteral("_Common_Cancel")));
    return alert;
}

QList<ECBaseFilter*> FilterAddingHelper::addFilterClass(const QString& filterClass, const ECBaseFilter* orFilter,
                                                        const QList<ECBaseObject*>& toObjects,
                                                        bool removingMaskReplaceFilter)
{
    // A given filter decides the class, and filterClass counts only without one. Callers with a
    // template may therefore pass an empty class name.
    const QString className = orFilter ? orFilter->className() : filterClass;
    QList<ECBaseFilter*> added;
    if (!ECBaseFilter::isFilterClass(className))
        return added;
    // Guarded: removing a fill may run observers that change the selection.
    QList<QPointer<ECBaseObject>> objects;
    // Null entries are dropped and an object listed twice is kept once, otherwise it would receive
    // two filters.
    for (ECBaseObject* object : toObjects) {
        if (object && !objects.contains(object))
            objects.append(object);
    }
    // A group of its own: the removed fills and the added filters are undone together, and
    // the step takes the added filter's name rather than its first step's.
    ECObjectsContainer* container = objects.isEmpty() ? nullptr : objects.first()->objectsContainer();
    KTUndoGroupGuard group(container ? container->undoManager() : nullptr, undoNameForAddingFilterClass(className));
    if (removingMaskReplaceFilter) {
        // Removal finishes for all objects before anything is added. Run after the insertion, it
        // would also take out a newly added fill of the same type.
        for (const QPointer<ECBaseObject>& object : std::as_const(objects)) {
            if (!object)
                continue;
            // Iterates over a list of its own, because removeFilter() changes the object's filters
            // during the loop.
            const QList<ECBaseFilter*> filters = object->filters();
            for (ECBaseFilter* filter : filters) {
                if (filter->filterType() == ECBaseFilter::FilterTypeMaskReplace)
                    object->removeFilter(filter);
            }
        }
    }
    for (const QPointer<ECBaseObject>& object : std::as_const(objects)) {
        // Checked again here, as an object may have gone during the removal pass. Objects that do
        // not support the class are skipped, though their old fills have already been removed.
        if (!object || !object->supportsFilterClass(className))
            continue;
        // Never one instance in two stacks: each object gets a filter of its own.
        ECBaseFilter* filter = orFilter ? orFilter->copy() : ECBaseFilter::createFilterOfClass(className);
        if (!filter)
            continue;
        object->addNewlyCreatedFilterAndInsertWhereAppropriate(filter);
        // Insertion can be refused. Looking the filter up in the object tells who owns it: if it
        // is absent, it is still ours and must be deleted.
        if (object->filters().contains(filter))
            added.append(filter);
        else
            delete filter;
    }
    return added;
}

QString FilterAddingHelper::undoNameForAddingFilterClass(const QString& filterClass)
{
    return StringTables::lookup(QStringLiteral("_Undo_AddFilter"), QStringLiteral("Undo"))
        .arg(ECBaseFilter::displayNameForFilterClass(filterClass));
}
