// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FilterSelectWidget.h"

#include "controls/FilterAddingHelper.h"
#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/Popover.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {
using FilterPointer = QSharedPointer<ECBaseFilter>;

// Filters made on the main thread may lose their last reference on a worker.
FilterPointer sharedFilter(ECBaseFilter* filter)
{
    // deleteLater() leaves the deletion to the thread the filter lives in, whichever thread drops
    // the last reference. A null filter gives a null pointer, so no deleter is set up for it.
    return filter ? FilterPointer(filter, &QObject::deleteLater) : FilterPointer();
}

// Gives a null pointer for a missing item and for one whose user info holds no filter. Callers
// take that as nothing to show or apply.
FilterPointer filterOfItem(const ImageBrowserItemPtr& item)
{
    return item ? item->userInfo().value<FilterPointer>() : FilterPointer();
}
}

// Runs from every constructor, and the static flag lets only the first call register the builder.
// The builder receives its owner as an argument, so one registration serves all instances.
void FilterSelectWidget::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The gallery: a browser inside a scroll view reaching the popover's edges.
    InterfaceLibrary::shared().registerBuilderFor<FilterSelectWidget>(
        QStringLiteral("FilterSelectWidget"), [](FilterSelectWidget* owner) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("FilterSelectWidgetContentView"));
            // The starting size is one cell with spacing on either side.
            content->resize(CellSide + 2 * CellSpacing, CellSide + 2 * CellSpacing);
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* scrollView = new VibrancyScrollView(content);
            scrollView->setFrameShape(QFrame::NoFrame);
            scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            auto* browser = new ImageBrowserView(QRect(0, 0, content->width(), content->height()));
            scrollView->setWidget(browser);
            layout->addWidget(scrollView);
            // The builder stores both views in the owner. interfaceDidLoad() depends on this and
            // gives up when there is no browser.
            owner->m_scrollView = scrollView;
            owner->m_imageBrowserView = browser;
            return content;
        });
}

// Takes a copy of the preview object, so later edits to the original, or its deletion, do not
// touch the thumbnails. The objects to apply to are the real ones and are only guarded, not owned.
// The builder must be registered before initialize() loads the interface.
FilterSelectWidget::FilterSelectWidget(const QStringList& filterClassesToChoseFrom,
                                       const ECBaseObject* andObjectToPreview,
                                       const QList<ECBaseObject*>& andObjectsToApplyTo,
                                       ECObjectsContainer* inObjectsContainer, bool andGroupByCategoryName)
    : m_filterClasses(filterClassesToChoseFrom)
    , m_objectToPreview(andObjectToPreview ? andObjectToPreview->copy() : nullptr)
    , m_objectsContainer(inObjectsContainer)
    , m_groupByCategoryName(andGroupByCategoryName)
{
    for (ECBaseObject* object : andObjectsToApplyTo)
        m_objectsToApplyTo.append(object);
    registerInterface();
}

FilterSelectWidget::~FilterSelectWidget()
{
    // No thumbnail may still be drawn from the preview object once it is gone.
    teardownBrowser();
    // The application-wide filter is still installed if the widget goes while the question is
    // open.
    qApp->removeEventFilter(this);
    if (m_replaceFillAlert)
        m_replaceFillAlert->deleteLater();
}

// Stops the browser and then clears its delegate, which is this widget. Does nothing if the views
// were never created or have already gone.
void FilterSelectWidget::teardownBrowser()
{
    if (!m_imageBrowserView)
        return;
    m_imageBrowserView->teardown();
    m_imageBrowserView->setDelegate(nullptr);
}

void FilterSelectWidget::initialize()
{
    BaseFloatingWidget::initialize();
    loadInterfaceAndCreateViewsNow();
}

void FilterSelectWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    if (!m_imageBrowserView)
        return;
    // The delegate and the cell geometry come before the items, so the browser already has a
    // source for thumbnails and knows their size when the items arrive.
    m_imageBrowserView->setDelegate(this);
    m_imageBrowserView->setCellSize(QSizeF(CellSide, CellSide));
    m_imageBrowserView->setCellSpacing(CellSpacing);
    m_imageBrowserView->setInnerCellPadding(InnerCellPadding);
    m_imageBrowserView->setItemBackgroundMode(0);
    rebuildImageBrowserItems();
}

ECObjectsContainer* FilterSelectWidget::objectsContainer() const { return m_objectsContainer; }

ImageBrowserView* FilterSelectWidget::imageBrowserView() const { return m_imageBrowserView; }

QScrollArea* FilterSelectWidget::scrollView() const { return m_scrollView; }

// Leaves out objects deleted since the gallery was opened, so the list may be shorter than the one
// passed in, or empty.
QList<ECBaseObject*> FilterSelectWidget::objectsToApplyTo() const
{
    QList<ECBaseObject*> list;
    for (const QPointer<ECBaseObject>& object : m_objectsToApplyTo) {
        if (object)
            list.append(object);
    }
    return list;
}

QSize FilterSelectWidget::requiredSizeForEverythingVisibleForWidth(int width) const
{
    if (!m_imageBrowserView)
        return {};
    const QSizeF required = m_imageBrowserView->requiredSizeForEverythingVisibleForWidth(width);
    // Rounded up, because cutting off a fraction would leave the content slightly too large: 300.2
    // becomes 301.
    QSize size(int(std::ceil(required.width())), int(std::ceil(required.height())));
    // A scroll bar that takes room (not an overlay one) must not cover the last column.
    auto* scrollView = qobject_cast<VibrancyScrollView*>(m_scrollView.data());
    if (scrollView && !scrollView->usesOverlayScrollers())
        size.rwidth() += scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollView);
    return size;
}

// The index picks the label: negative shows the filter's own name, 0 the "default" label, and 1 or
// more a numbered suggestion. The item stores a copy, so the caller keeps ownership of the filter
// it passes.
ImageBrowserItemPtr FilterSelectWidget::itemForFilter(const ECBaseFilter* filter, int withSuggestionIndex)
{
    if (!filter)
        return {};
    ImageBrowserItemPtr item = ImageBrowserItem::create();
    if (withSuggestionIndex < 0)
        item->setDisplayName(filter->displayName());
    else if (withSuggestionIndex == 0)
        item->setDisplayName(localized(QStringLiteral("_FilterSelectWidget_DefaultFilter")));
    else
        item->setDisplayName(
            localized(QStringLiteral("_FilterSelectWidget_FilterSuggestionNumber")).arg(withSuggestionIndex));
    item->setUserInfo(QVariant::fromValue(sharedFilter(filter->copy())));
    return item;
}

// Builds the complete list first and sets it in one call. Without category names, classes get
// headers only from the first one with suggestions onwards. With them, each group gets a header
// and its classes show just their default filter.
void FilterSelectWidget::rebuildImageBrowserItems()
{
    QList<ImageBrowserBaseItemPtr> items;
    const auto addHeader = [&items](const QString& title) {
        ImageBrowserGroupItemPtr header = ImageBrowserGroupItem::create();
        header->setGroupTitle(title);
        items.append(header);
    };
    // The filter made here is temporary and is deleted on return, since itemForFilter() copies it.
    const auto addDefault = [&items](const QString& className, int index) {
        std::unique_ptr<ECBaseFilter> filter(ECBaseFilter::createFilterOfClass(className));
        if (ImageBrowserItemPtr item = itemForFilter(filter.get(), index))
            items.append(item);
    };

    if (!m_groupByCategoryName) {
        // Once one class shows its suggestions under a header, every later class gets one.
        bool previousShownAsGroup = false;
        for (const QString& className : std::as_const(m_filterClasses)) {
            if (!ECBaseFilter::isFilterClass(className))
                continue;
            const QList<ECBaseFilter*> suggestions = ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(
                className, m_objectsContainer, MaximumSuggestions);
            // Take three classes of which only the second has suggestions, two of them. The first
            // becomes a single item under its own name, the second a header, a default and two
            // suggestions, and the third a header and a default. Without its header, the third
            // would seem to belong to the second.
            if (!suggestions.isEmpty() || previousShownAsGroup) {
                addHeader(ECBaseFilter::displayNameForFilterClass(className));
                addDefault(className, 0);
                for (int i = 0; i < suggestions.size(); ++i) {
                    // Numbering starts at 1, as 0 stands for the default item added just before.
                    if (ImageBrowserItemPtr item = itemForFilter(suggestions.at(i), i + 1))
                        items.append(item);
                }
                previousShownAsGroup = true;
            } else {
                addDefault(className, -1);
                previousShownAsGroup = false;
            }
            // The suggestions belong to this method and the items hold copies, so the originals go
            // here.
            qDeleteAll(suggestions);
        }
    } else {
        const QVariantList groups
            = ECBaseFilter::groupedFilterClassDictionariesWithCategoryNamesAndOrder(m_filterClasses);
        for (const QVariant& entry : groups) {
            const QVariantMap group = entry.toMap();
            addHeader(group.value(QStringLiteral("nameKey")).toString());
            const QStringList classes = group.value(QStringLiteral("classes")).toStringList();
            for (const QString& className : classes)
                addDefault(className, -1);
        }
    }
    if (m_imageBrowserView)
        m_imageBrowserView->setItems(items);
}

// Prepares a copy of the object, adds a copy of the filter, places the object in a temporary
// container and renders that. Neither argument is changed. The order matters: the filter must be
// in before the backdrop question, and the container is fitted before a backdrop is added.
QImage FilterSelectWidget::thumbnailForFilter(const ECBaseFilter* filter, const ECBaseObject* onObject,
                                              const QSizeF& maximumSize, double scale)
{
    if (!filter || !onObject || maximumSize.isEmpty())
        return {};
    // Everything here is private to this call: copies in a scratch artboard.
    std::unique_ptr<ECObjectsContainer> container = std::make_unique<ECObjectsContainer>(nullptr);
    std::unique_ptr<ECBaseObject> object(previewObjectForObject(onObject));
    ECBaseFilter* filterCopy = filter->copy();
    if (!object || !filterCopy) {
        delete filterCopy;
        return {};
    }
    object->addNewlyCreatedFilterAndInsertWhereAppropriate(filterCopy);
    // If the object refused the filter, the copy still belongs to this method. The rendering then
    // goes on and shows the object without it.
    if (!object->filters().contains(filterCopy))
        delete filterCopy;
    // Asked after the insertion so that the new filter counts, and before release() below, which
    // leaves the pointer null.
    const bool needsBackdrop = object->hasFiltersDependingOnCompositorImages();
    object->setEffectsScaling(2.0);
    container->addObject(object.release());
    container->sizeToFit();
    if (needsBackdrop) {
        // Such filters work on what lies beneath: a patterned background behind the object,
        // added once the artboard fits the object, so that it does not shrink the object.
        ECBackgroundObject* background = ECBackgroundObject::backgroundObjectForObjectsContainer(container.get());
        container->addObject(background);
        // New objects are not assumed to land at the back, so the background is moved to index 0,
        // beneath the object.
        container->reorderObject(background, 0);
        background->setFrame(QRectF(QPointF(), container->size()));
        background->addFilter(new ECFillWithPatternFilter(background));
    }
    ECCompositorImage rendered
        = ECCompositor::imageFromObjectsContainer(container.get(), maximumSize, scale, false, true);
    // The image is fetched before the compositor result and the container are torn down.
    QImage image = rendered.createCGImageRef();
    rendered.teardown();
    container->teardown();
    return image;
}

// Makes the neutral copy that filters are shown on, and the caller owns it. An object too complex
// to preview is replaced by a plain rectangle of 200 × 200. Rotation, reduced opacity and a
// disabled state are undone on the copy, as each could hide or distort the filter's effect: an
// object at opacity 0.3 is previewed at 1.0.
ECBaseObject* FilterSelectWidget::previewObjectForObject(const ECBaseObject* object)
{
    if (!object)
        return nullptr;
    ECBaseObject* copy = nullptr;
    if (object->contentIsTooComplexToPreview()) {
        auto* substitute = new ECRectObject(nullptr);
        substitute->setScale(QSizeF(200, 200));
        substitute->setEdgeMode(0);
        copy = substitute;
    } else {
        copy = object->copy();
    }
    if (!copy)
        return nullptr;
    copy->setRotation(0);
    if (copy->opacity() < 1.0)
        copy->setOpacity(1.0);
    copy->setEnabled(true);
    return copy;
}

QImage FilterSelectWidget::imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                                double withBackingScaleFactor)
{
    const FilterPointer filter = filterOfItem(item);
    if (!filter || !m_objectToPreview || !view)
        return {};
    const double scale = withBackingScaleFactor > 0 ? withBackingScaleFactor : 1.0;
    QImage image = thumbnailForFilter(filter.data(), m_objectToPreview.get(), view->cellSize(), scale);
    // Records the pixels per point, so at scale 2 an image 200 pixels wide counts as 100 points.
    if (!image.isNull())
        image.setDevicePixelRatio(scale);
    return image;
}

void FilterSelectWidget::imageBrowserViewDidClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                        ImageBrowserItemView*)
{
    // The local shared pointer keeps the filter alive during the call, even if the item that holds
    // it goes away.
    if (const FilterPointer filter = filterOfItem(item))
        doneAndApplyFilterToObjectsToApplyTo(filter.data());
}

// Applies the filter at once when no fill is at stake. Otherwise it asks first, and the answer
// leads to finallyCloseAndAddFilter() or back to the open gallery. A further choice is ignored
// while a question is open.
void FilterSelectWidget::doneAndApplyFilterToObjectsToApplyTo(const ECBaseFilter* filter)
{
    if (!filter || m_replaceFillAlert)
        return;
    if (!FilterAddingHelper::needsReplaceFillAlert(filter->className(), objectsToApplyTo())) {
        finallyCloseAndAddFilter(filter, false);
        return;
    }
    // The chosen filter outlives the question: the gallery may be rebuilt meanwhile.
    const FilterPointer chosen = sharedFilter(filter->copy());
    QPointer<FilterSelectWidget> self(this);
    // On the popover's own window: its alert keeps a transient popover open.
    QWidget* window = popover() && popover()->window() ? popover()->window() : attachedToView();
    if (QWidget* popoverWindow = popover() ? popover()->window() : nullptr) {
        // Qt calls the most recently installed filter first, so installing it anew puts this one
        // ahead of the window's other filters.
        popoverWindow->removeEventFilter(this);
        popoverWindow->installEventFilter(this);
    }
    // Set before the alert appears, because eventFilter() refuses to close the popover's window
    // only while this flag is on.
    m_holdPopoverOpen = true;
    // A transient popover takes every pointer event, also those over its own alert.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    Alert alert = FilterAddingHelper::replaceFillAlert();
    m_replaceFillAlert = alert.beginSheetModalForWindow(window, [self, chosen](int returnCode, bool) {
        if (!self)
            return;
        // Cleared before anything else, cancelling included. Otherwise the gallery would ignore
        // every later choice and the hold on the popover could not be lifted by a click.
        self->m_replaceFillAlert = nullptr;
        qApp->removeEventFilter(self.data());
        if (returnCode != Alert::FirstButtonReturn && returnCode != Alert::SecondButtonReturn)
            return; // cancelled: the gallery stays open, held until the user acts in it again
        const bool replace = returnCode == Alert::FirstButtonReturn;
        // After the alert has gone.
        QMetaObject::invokeMethod(
            self.data(),
            [self, chosen, replace] {
                // The widget may have gone between the answer and this queued call. The captured
                // shared pointer keeps the chosen filter alive until then.
                if (self)
                    self->finallyCloseAndAddFilter(chosen.data(), replace);
            },
            Qt::QueuedConnection);
    });
}

void FilterSelectWidget::finallyCloseAndAddFilter(const ECBaseFilter* filter,
                                                  bool andRemoveExistingFiltersOfMaskReplaceType)
{
    if (filter)
        FilterAddingHelper::addFilterClass(QString(), filter, objectsToApplyTo(),
                                           andRemoveExistingFiltersOfMaskReplaceType);
    // The hold must end before close(), or eventFilter() would swallow the window's close event.
    m_holdPopoverOpen = false;
    close();
}

// Handles mouse events sent to the popover's window while the pointer is over the alert, and
// passes them on to the alert. Answers true only if the event was forwarded and must not reach the
// popover as well.
bool FilterSelectWidget::forwardPointerEventToAlert(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    QWidget* popoverWindow = popover() ? popover()->window() : nullptr;
    auto* receiver = qobject_cast<QWidget*>(watched);
    // The receiver has to be in the popover's window, which also prevents a loop: the forwarded
    // event passes the application filter again, but its receiver is in the alert's own window.
    if (!m_replaceFillAlert || !m_replaceFillAlert->isVisible() || !popoverWindow || !receiver
        || receiver->window() != popoverWindow)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (!m_replaceFillAlert->frameGeometry().contains(global))
        return false;
    // Finds the button or label under the pointer. Between the children there is none, and the
    // alert itself gets the event.
    QWidget* target = m_replaceFillAlert->childAt(m_replaceFillAlert->mapFromGlobal(global));
    if (!target)
        target = m_replaceFillAlert;
    // The event is rebuilt because its local position refers to the popover's widget. It is mapped
    // from the global position into the target, while buttons and modifiers stay the same.
    QMouseEvent forwarded(mouse->type(), target->mapFromGlobal(mouse->globalPosition()), mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                          mouse->pointingDevice());
    QApplication::sendEvent(target, &forwarded);
    return true;
}

// Serves both installations, on the application and on the popover's window. Forwarding comes
// first, so a click meant for the alert never counts as a return to the gallery.
bool FilterSelectWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (forwardPointerEventToAlert(watched, event))
        return true;
    if (m_holdPopoverOpen && popover() && watched == popover()->window()) {
        switch (event->type()) {
        case QEvent::Close:
            // Ignoring the event and answering true keeps the window open and stops the event
            // here.
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            // The user is back in the gallery: closing works as usual again.
            if (!m_replaceFillAlert)
                m_holdPopoverOpen = false;
            // The press or key itself is not consumed, so it still acts in the gallery.
            break;
        default:
            break;
        }
    }
    return BaseFloatingWidget::eventFilter(watched, event);
}
