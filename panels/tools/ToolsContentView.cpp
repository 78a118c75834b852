// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsContentView.h"

#include "controls/DocumentWindow.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/support/ECAppearanceHelper.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panelkit/ContainerView.h"
#include "panelkit/PanelPlacement.h"
#include "panels/tools/BaseToolsContentViewItemView.h"
#include "platform/foundation/StringTables.h"

// Keeps the ordered items of the tools column, stacks them and passes panel notifications on to
// them. Adding or removing changes only the list and the widget tree; positions come from align(),
// which runs on frame changes, on joining a container and through endModifyingItems(). Selection,
// object, focus mode and document changes go to the base class first and then to validateItems(),
// while a window state change repaints the items. Teardown also runs from the destructor, so it
// has to tolerate a second call.
void ToolsContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<ToolsContentView>(QStringLiteral("ToolsContentView"));
}

bool ToolsContentView::shouldBeAddedToContainerView(ContainerView*) { return true; }

ToolsContentView::ToolsContentView(ContainerView* containerView)
    : BaseContainerContentView(containerView)
{
    setObjectName(QStringLiteral("ToolsContentView"));
    addStandardItems();
    // The connection is kept so that teardown() can cut it before the items are let go.
    m_tintConnection = connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged,
                               this, [this] { retintImages(); });
}

ToolsContentView::~ToolsContentView() { teardown(); }

QList<BaseToolsContentViewItemView*> ToolsContentView::items() const
{
    QList<BaseToolsContentViewItemView*> result;
    // An item deleted elsewhere leaves a null QPointer in m_items. It is skipped here, so callers
    // get live items only, still in column order.
    for (const QPointer<BaseToolsContentViewItemView>& item : m_items)
        if (item)
            result.append(item);
    return result;
}

BaseToolsContentViewItemView* ToolsContentView::itemWithIdentifier(const QString& identifier) const
{
    for (BaseToolsContentViewItemView* item : items())
        if (item->itemIdentifier() == identifier)
            return item;
    return nullptr;
}

void ToolsContentView::addItem(BaseToolsContentViewItemView* item)
{
    if (!item || m_items.contains(item))
        return;
    m_items.append(item);
    // setParent() hides a widget, so show() has to come after it. The new item has no place in the
    // column until align() runs.
    item->setParent(viewForSubviews() ? static_cast<QWidget*>(viewForSubviews()) : this);
    item->show();
}

void ToolsContentView::removeItem(BaseToolsContentViewItemView* item)
{
    if (!item || !m_items.contains(item))
        return;
    item->hide();
    // Without a parent the widget is no longer deleted along with the panel. The items below keep
    // their positions until the next align().
    item->setParent(nullptr);
    m_items.removeAll(item);
}

int ToolsContentView::totalRequiredHeight() const
{
    int height = TopInset;
    for (BaseToolsContentViewItemView* item : items())
        height += item->requiredHeightForWidth(InnerContentAlignWidth) + ItemSpacing;
    return height;
}

// Must add up the same way as totalRequiredHeight(). With three items of height 44 the tops are 8,
// 56 and 104, and the total is 8 + 3 * 48 = 152, which includes the spacing after the last item.
void ToolsContentView::align()
{
    QWidget* host = viewForSubviews() ? static_cast<QWidget*>(viewForSubviews()) : this;
    const int width = host->width();
    int y = TopInset;
    for (BaseToolsContentViewItemView* item : items()) {
        const int height = item->requiredHeightForWidth(InnerContentAlignWidth);
        item->setInnerContentAlignWidth(InnerContentAlignWidth);
        item->setGeometry(0, y, width, height);
        y += height + ItemSpacing;
    }
}

Document* ToolsContentView::targetDocument() const
{
    // Looked up on each call, so the answer follows the container's current window. A missing
    // container or document window gives nullptr.
    ContainerView* container = containerView();
    if (!container)
        return nullptr;
    DocumentWindow* window = DocumentWindow::of(container->containerWindowToObserveForWindowState());
    return window ? window->windowDocument() : nullptr;
}

// The column never resizes: as wide as the window's tools column, as high as its items.
// The title of its window when it floats: a name for people, not the class's.
QString ToolsContentView::displayName() const { return localized(QStringLiteral("_ToolsContentView_Title")); }

QSize ToolsContentView::minimumSize() const { return QSize(PanelPlacement::ToolsColumnWidth, totalRequiredHeight()); }
QSize ToolsContentView::maximumSize() const { return minimumSize(); }

void ToolsContentView::frameDidChange()
{
    BaseContainerContentView::frameDidChange();
    align();
}

void ToolsContentView::selectedObjectsDidChange()
{
    BaseContainerContentView::selectedObjectsDidChange();
    validateItems();
}

void ToolsContentView::objectsDidChange(const QList<ECBaseObject*>& changedObjects,
                                        ECObjectsContainer* inObjectsContainer, ECChangeAspects aspects)
{
    BaseContainerContentView::objectsDidChange(changedObjects, inObjectsContainer, aspects);
    validateItems();
}

void ToolsContentView::canvasDidEnterFocusMode()
{
    BaseContainerContentView::canvasDidEnterFocusMode();
    validateItems();
}

void ToolsContentView::canvasDidExitFocusMode()
{
    BaseContainerContentView::canvasDidExitFocusMode();
    validateItems();
}

void ToolsContentView::windowStateDidChange()
{
    BaseContainerContentView::windowStateDidChange();
    // Items may draw differently in an inactive window; their geometry and enabled state are not
    // touched here.
    for (BaseToolsContentViewItemView* item : items())
        item->update();
}

void ToolsContentView::documentInContainerDidChange()
{
    BaseContainerContentView::documentInContainerDidChange();
    validateItems();
}

void ToolsContentView::didAddToContainerView()
{
    BaseContainerContentView::didAddToContainerView();
    align();
    validateItems();
}

void ToolsContentView::teardown()
{
    disconnect(m_canvasConnection);
    disconnect(m_tintConnection);
    m_observedCanvas = nullptr;
    // The live items are copied out and the list emptied before any item is torn down, so a second
    // call finds nothing to do. The check below keeps the base class teardown from being repeated.
    const QList<BaseToolsContentViewItemView*> current = items();
    m_items.clear();
    for (BaseToolsContentViewItemView* item : current)
        item->teardown();
    if (!isTornDown())
        BaseContainerContentView::teardown();
}
