// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/GridConfigurationWidget.h"

#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/content/ECBaseSmartGrid.h"
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// Lets the user choose a smart grid for an objects container from a browser of previews and edit
// its settings below. A builder registered once creates the views and stores them in the widget;
// interfaceDidLoad() then sets the delegates and fills the browser. A click puts a grid into the
// container and rebuilds the settings for it. Grids chosen earlier are remembered across widgets,
// so going back to a kind can bring back the same grid object. Closing the widget tears it down
// for good.
constexpr int Columns = 4;
// The settings and the placeholder share this height, so swapping one for the other does not
// change the layout.
constexpr int SettingsHeight = 230;

// Grids chosen before, by artboard and kind. The artboard or an undo step owns each grid;
// one that was freed meanwhile reads as none.
QHash<QString, QPointer<ECBaseSmartGrid>>& previouslyUsedGrids()
{
    // The map outlives each widget. Entries are not removed; a freed grid merely leaves a null
    // pointer behind, which is replaced when that kind is chosen again.
    static QHash<QString, QPointer<ECBaseSmartGrid>> grids;
    return grids;
}

} // namespace

// One builder serves all instances, so it captures nothing and reaches the widget only through its
// owner argument.
void GridConfigurationWidget::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<GridConfigurationWidget>(
        QStringLiteral("GridConfigurationWidget"), [](GridConfigurationWidget* owner) -> QWidget* {
            // Gaps lie between the cells and along both edges, hence one more gap than cells. With
            // cells of 60 and gaps of 10, say, this gives 4 * 60 + 5 * 10 = 290 across and 2 * 60
            // + 3 * 10 = 150 down for two rows.
            const int browserWidth = Columns * CellSide + (Columns + 1) * CellSpacing;
            const int browserHeight = 2 * CellSide + 3 * CellSpacing;
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("GridConfigurationWidgetContentView"));
            content->resize(browserWidth, browserHeight + SettingsHeight);
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto* browser = new ImageBrowserView(QRect(0, 0, browserWidth, browserHeight), content);
            browser->setFixedSize(browserWidth, browserHeight);
            layout->addWidget(browser);
            auto* scrollView = new VibrancyScrollView(content);
            scrollView->setFrameShape(QFrame::NoFrame);
            // sizePropertyEditorView() sets the editor's size itself; a resizable widget would
            // have it overruled by the scroll area.
            scrollView->setWidgetResizable(false);
            scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            scrollView->setFixedHeight(SettingsHeight);
            auto* editor = new PropertyEditorView;
            editor->setLeftAndRightSpacing(12);
            scrollView->setWidget(editor);
            // This must follow setWidget(), which turns the automatic background fill on.
            editor->setAutoFillBackground(false);
            layout->addWidget(scrollView);
            auto* placeholder
                = new QLabel(localized(QStringLiteral("_GridConfigurationWidget_NoGridPlaceholder")), content);
            placeholder->setAlignment(Qt::AlignCenter);
            placeholder->setWordWrap(true);
            placeholder->setFixedHeight(SettingsHeight);
            // Disabled only to get the greyed text colour.
            placeholder->setEnabled(false);
            layout->addWidget(placeholder);
            owner->m_imageBrowserView = browser;
            owner->m_propertyEditorScrollView = scrollView;
            owner->m_propertyEditorView = editor;
            owner->m_placeholder = placeholder;
            return content;
        });
}

GridConfigurationWidget::GridConfigurationWidget(ECDocument* document, ECObjectsContainer* objectsContainer)
    : m_document(document)
    , m_objectsContainer(objectsContainer)
    , m_measurementUnitManager(new ECMeasurementUnitManager(document))
{
    // Done in the constructor, so the builder is known before initialize() loads the interface.
    registerInterface();
}

GridConfigurationWidget::~GridConfigurationWidget() { teardownWidget(); }

// Runs on closing and again from the destructor, where the flag ends it at once. The order
// matters: the delegates go first so that emptying the editor does not call back here, the value
// editors go before the unit manager they may use, and the manager is deleted only after the
// editor has let go of it.
void GridConfigurationWidget::teardownWidget()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_imageBrowserView) {
        m_imageBrowserView->teardown();
        m_imageBrowserView->setDelegate(nullptr);
    }
    if (m_propertyEditorView) {
        m_propertyEditorView->setDelegate(nullptr);
        m_propertyEditorView->rebuildForValueDescriptionProperties({}, nullptr, false);
        m_propertyEditorView->setMeasurementUnitManager(nullptr);
        m_propertyEditorView->teardown();
    }
    if (ECMeasurementUnitManager* manager = m_measurementUnitManager) {
        // Cleared before the deletion, so that nothing can reach the dying manager through the
        // member.
        m_measurementUnitManager = nullptr;
        manager->teardown();
        delete manager;
    }
}

void GridConfigurationWidget::initialize()
{
    BaseFloatingWidget::initialize();
    loadInterfaceAndCreateViewsNow();
}

// The delegate and the cell measures are set before the items are filled in, so that image
// requests for them find a delegate and the right size.
void GridConfigurationWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    if (m_propertyEditorView)
        m_propertyEditorView->setDelegate(this);
    if (m_imageBrowserView) {
        m_imageBrowserView->setDelegate(this);
        m_imageBrowserView->setCellSize(QSizeF(CellSide, CellSide));
        m_imageBrowserView->setInnerCellPadding(InnerCellPadding);
        m_imageBrowserView->setCellSpacing(CellSpacing);
        m_imageBrowserView->setItemBackgroundMode(0);
    }
    rebuildImageBrowserViewItems();
}

void GridConfigurationWidget::widgetDidOpen()
{
    BaseFloatingWidget::widgetDidOpen();
    if (m_imageBrowserView) {
        m_imageBrowserView->suspendCheckForMissingImages();
        m_imageBrowserView->checkForMissingImages();
    }
    // Measured again because the viewport may not have had its real width before opening.
    sizePropertyEditorView();
}

void GridConfigurationWidget::widgetDidClose()
{
    BaseFloatingWidget::widgetDidClose();
    // The torn-down flag stays set, so later clicks and editor rebuilds return early.
    teardownWidget();
}

// An identifier "A1" and a class "DotGrid" would give "A1_DotGrid". The same class in another
// container thus has its own entry.
QString GridConfigurationWidget::keyForGrid(const ECObjectsContainer* objectsContainer, const QString& className)
{
    return objectsContainer ? objectsContainer->uniqueIdentifier() + QLatin1Char('_') + className : QString();
}

ECBaseSmartGrid* GridConfigurationWidget::previouslyUsedGrid(const ECObjectsContainer* objectsContainer,
                                                             const QString& className)
{
    // Without an identifier the key would be just an underscore and the class name, and unrelated
    // containers would share one grid.
    if (!objectsContainer || objectsContainer->uniqueIdentifier().isEmpty())
        return nullptr;
    return previouslyUsedGrids().value(keyForGrid(objectsContainer, className)).data();
}

// Lists "no grid" first, then one item per available class, identified by its index: "0", "1" and
// so on. Only the class items carry a represented object, and the click handler and the preview
// tell them apart by that. The selection falls back to "no grid" when the container has none or
// its class is not listed.
void GridConfigurationWidget::rebuildImageBrowserViewItems()
{
    QList<ImageBrowserBaseItemPtr> items;
    ImageBrowserItemPtr noGrid = ImageBrowserItem::create();
    noGrid->setDisplayName(localized(QStringLiteral("_GridConfigurationWidget_NoGrid")));
    noGrid->setIdentifier(NoGridIdentifier);
    items.append(noGrid);
    ImageBrowserBaseItemPtr selected = noGrid;
    auto* current = m_objectsContainer ? qobject_cast<ECBaseSmartGrid*>(m_objectsContainer->grid()) : nullptr;
    const QStringList classes = ECBaseSmartGrid::availableSmartGridClasses();
    for (qsizetype i = 0; i < classes.size(); ++i) {
        ImageBrowserItemPtr item = ImageBrowserItem::create();
        item->setRepresentedObject(classes.at(i));
        item->setDisplayName(ECBaseSmartGrid::titleForSmartGridClass(classes.at(i)));
        item->setIdentifier(QString::number(i));
        items.append(item);
        if (current && current->className() == classes.at(i))
            selected = item;
    }
    if (m_imageBrowserView) {
        m_imageBrowserView->setItems(items);
        m_imageBrowserView->setSelectedItems({ selected });
    }
    rebuildPropertyEditorView();
}

// An item with a class name sets a grid of that kind, reused if remembered and still alive, else
// newly made. An item without one removes the grid. A null item leaves the grid alone and only
// clears the selection.
void GridConfigurationWidget::imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                             ImageBrowserItemView*)
{
    if (m_tornDown || !m_objectsContainer)
        return;
    const QString className = item ? item->representedObject().toString() : QString();
    if (item && !className.isEmpty()) {
        ECBaseSmartGrid* grid = previouslyUsedGrid(m_objectsContainer, className);
        if (!grid) {
            grid = ECBaseSmartGrid::createSmartGridOfClass(className);
            if (!grid) {
                qWarning() << "GridConfigurationWidget: no grid of kind" << className;
                // Leaves before anything has changed: the container keeps its grid and the browser
                // its selection.
                return;
            }
            // Remembered under the same condition previouslyUsedGrid() checks, so each entry can
            // be found again.
            if (!m_objectsContainer->uniqueIdentifier().isEmpty())
                previouslyUsedGrids().insert(keyForGrid(m_objectsContainer, className), grid);
        }
        auto* current = qobject_cast<ECBaseSmartGrid*>(m_objectsContainer->grid());
        // Must be read before setGrid() replaces the current grid. Whether the grid lies above the
        // objects carries over from one kind to the next, also onto a remembered grid; coming from
        // no grid it is set to above.
        grid->setFloatsAboveObjects(current ? current->floatsAboveObjects() : true);
        m_objectsContainer->setGrid(grid);
    } else if (item) {
        m_objectsContainer->setGrid(nullptr);
    }
    if (view)
        view->setSelectedItems(item ? QList<ImageBrowserBaseItemPtr> { item } : QList<ImageBrowserBaseItemPtr> {});
    rebuildPropertyEditorView();
}

QImage GridConfigurationWidget::imageBrowserViewRequestsImageForItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                                     double withBackingScaleFactor)
{
    // Called on workers: everything used here is made for this call.
    if (!item)
        return {};
    const QString className = item->representedObject().toString();
    if (className.isEmpty())
        return ECBaseSmartGrid::noGridImage(QSize(CellSide, CellSide), withBackingScaleFactor);
    // The preview shows a newly made grid, not the container's with its edited settings, and the
    // grid is freed on return. An unknown class gives a null image.
    std::unique_ptr<ECBaseSmartGrid> grid(ECBaseSmartGrid::createSmartGridOfClass(className));
    return grid ? grid->generatePreviewImageWithSize(QSizeF(CellSide, CellSide), withBackingScaleFactor) : QImage();
}

void GridConfigurationWidget::rebuildPropertyEditorView()
{
    if (!m_propertyEditorView || m_tornDown)
        return;
    auto* grid = m_objectsContainer ? qobject_cast<ECBaseSmartGrid*>(m_objectsContainer->grid()) : nullptr;
    if (grid) {
        // Set before the rebuild, so that the new value editors already find the manager when they
        // convert units for display.
        m_propertyEditorView->setMeasurementUnitManager(m_measurementUnitManager);
        m_propertyEditorView->rebuildForValueDescriptionProperties(grid->propertyEditorDictionaries(), grid, false);
    } else {
        // Without a grid the editor is emptied, so no value editor stays bound to the grid that
        // was just removed.
        m_propertyEditorView->rebuildForValueDescriptionProperties({}, nullptr, false);
    }
    sizePropertyEditorView();
    if (m_propertyEditorScrollView)
        m_propertyEditorScrollView->setVisible(grid != nullptr);
    if (m_placeholder)
        m_placeholder->setVisible(grid == nullptr);
}

// The height depends on the width, so the width is settled first. The viewport's width leaves out
// a visible scroll bar; while it is still 0, the scroll view's own width stands in.
void GridConfigurationWidget::sizePropertyEditorView()
{
    if (!m_propertyEditorView || !m_propertyEditorScrollView)
        return;
    const int width = m_propertyEditorScrollView->viewport()->width() > 0
        ? m_propertyEditorScrollView->viewport()->width()
        : m_propertyEditorScrollView->width();
    m_propertyEditorView->setGeometry(0, 0, width, m_propertyEditorView->requiredHeightForWidth(width));
}

// Nothing to do, as the value editors write to the grid themselves.
void GridConfigurationWidget::valueInPropertyEditorViewDidChange(PropertyEditorView*, const QString&) { }

// The editor is resized at once, whether or not an animated change was asked for.
void GridConfigurationWidget::frameOfPropertyEditorViewNeedsToChange(PropertyEditorView*, bool)
{
    sizePropertyEditorView();
}
