// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewGroupRowView.h"

#include "core/model/ECGroupObject.h"
#include "panels/layers/LayersContentView.h"
#include "panels/layers/LayersContentViewRowGeometry.h"
#include "platform/foundation/StringTables.h"

#include <QTimer>

// Supplies the group-specific answers of a layers row by reading them from the represented group
// on each call. The cast gives null when the object is gone or is not a group, and the getters
// then fall back to an empty or false result. Changes to the member list are handled separately
// from other keys, because they also affect how the member rows look.
static ECGroupObject* groupOf(const LayersContentViewBaseRowView* row)
{
    return qobject_cast<ECGroupObject*>(row->representedObject());
}

QRectF LayersContentViewGroupRowView::frameForContent(const QRectF& bounds) const
{
    return LayersContentViewRowGeometry::frameForContent(bounds, true);
}

QString LayersContentViewGroupRowView::title() const
{
    ECGroupObject* group = groupOf(this);
    if (!group)
        return {};
    return group->userName().isEmpty() ? group->displayName() : group->userName();
}

QString LayersContentViewGroupRowView::subtitle() const
{
    ECGroupObject* group = groupOf(this);
    if (!group)
        return {};
    // Zero and one have their own strings without a number to fill in; a count of 3 takes the
    // third string and is inserted into its placeholder.
    const int count = group->subObjectsCount();
    if (count == 0)
        return localized(QStringLiteral("_LayersContentView_ObjectsCountStringZero"));
    if (count == 1)
        return localized(QStringLiteral("_LayersContentView_ObjectsCountStringOne"));
    return localized(QStringLiteral("_LayersContentView_ObjectsCountStringMultiple")).arg(count);
}

QList<QObject*> LayersContentViewGroupRowView::subObjects() const
{
    QList<QObject*> result;
    if (ECGroupObject* group = groupOf(this))
        for (ECBaseObject* object : group->subObjects())
            result.append(object);
    return result;
}

bool LayersContentViewGroupRowView::isCollapsed() const
{
    // Checked before the model, so forced expansion overrides the stored state without changing
    // it.
    if (layersContentView() && layersContentView()->groupsAreForceExpanded())
        return false;
    ECGroupObject* group = groupOf(this);
    return group && group->isCollapsed();
}

void LayersContentViewGroupRowView::setIsCollapsed(bool collapsed) { applyCollapsed(representedObject(), collapsed); }

void LayersContentViewGroupRowView::observedValueChanged(const QString& key)
{
    // The zero timer runs the lambda from the event loop, after the current notification has
    // returned. Passing this as context drops the call if the row is destroyed first. The group
    // and the panel are looked up again inside because either may have vanished meanwhile, and
    // members without a row are skipped.
    if (key == QLatin1String("subObjects")) {
        // Member rows show connector lines that depend on the member order.
        QTimer::singleShot(0, this, [this] {
            update();
            if (ECGroupObject* group = groupOf(this); group && layersContentView())
                for (ECBaseObject* object : group->collectAllSubObjectsRecursively())
                    if (LayersContentViewBaseRowView* row = layersContentView()->findRowForObject(object))
                        row->update();
        });
        // The base class is not told about this key.
        return;
    }
    LayersContentViewBaseCollectionRowView::observedValueChanged(key);
}
