// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/SelectObjectWidgetLayersContentView.h"

#include "core/model/ECBaseObject.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panels/layers/LayersContentViewGroupRowView.h"
#include "panels/layers/LayersContentViewObjectRowView.h"
#include "propertyeditor/SelectObjectWidget.h"

// Lets a click in the layers list choose the object for a SelectObjectWidget. The widget given to
// setSelectObjectWidget supplies the candidates, and a click hands the row's object back to that
// widget and commits it. The widget is held weakly, so both directions check it before use.
void SelectObjectWidgetLayersContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<SelectObjectWidgetLayersContentView>(
        QStringLiteral("SelectObjectWidgetLayersContentView"));
}

void SelectObjectWidgetLayersContentView::setSelectObjectWidget(SelectObjectWidget* widget)
{
    // onlyDisplayObjects answers from this pointer, so it is set before the rows are rebuilt.
    m_selectObjectWidget = widget;
    rebuildRowsAnimated(false);
}

std::optional<QSet<QObject*>> SelectObjectWidgetLayersContentView::onlyDisplayObjects() const
{
    // Nothing is listed before the widget is known.
    return m_selectObjectWidget ? m_selectObjectWidget->objectsToSelect() : QSet<QObject*>();
}

void SelectObjectWidgetLayersContentView::rowHasBeenClicked(LayersContentViewBaseRowView* row, int,
                                                            Qt::KeyboardModifiers)
{
    if (!row || !m_selectObjectWidget)
        return;
    // A row of another kind leaves the widget's selection untouched and commits nothing.
    if (!qobject_cast<LayersContentViewObjectRowView*>(row) && !qobject_cast<LayersContentViewGroupRowView*>(row))
        return;
    ECBaseObject* object = row->representedBaseObject();
    if (!object)
        return;
    m_selectObjectWidget->setSelectedObject(object);
    m_selectObjectWidget->commit(this);
}
