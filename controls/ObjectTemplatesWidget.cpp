// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ObjectTemplatesWidget.h"

#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "core/content/ECObjectTemplatesManager.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {
// Shows a gallery of object templates, adds the chosen one to the canvas, removes it, or makes a
// new one from the canvas selection. A builder registered once creates the controls and hands them
// to the owner; interfaceDidLoad then makes the widget the gallery's delegate and fills it. Clicks
// and code alike choose through setSelectedTemplate, which keeps the highlight and the buttons in
// step. A notification rebuilds the gallery when templates change, while canvas and document
// delegate calls refresh the preview. Closing ends the delegate calls; the notification lasts
// until destruction.
constexpr int PreviewSide = 56;

// Group headers get no represented object, so they give a null reference just as a null item does;
// callers test for it.
ECObjectTemplateRef templateOfItem(const ImageBrowserBaseItemPtr& item)
{
    return item ? item->representedObject().value<ECObjectTemplateRef>() : ECObjectTemplateRef();
}
}

void ObjectTemplatesWidget::registerInterface()
{
    // The library is shared, so the builder is registered by the first widget and later
    // constructors return early.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The builder captures nothing and receives its widget as the owner, so one registration
    // serves every instance.
    InterfaceLibrary::shared().registerBuilderFor<ObjectTemplatesWidget>(
        QStringLiteral("ObjectTemplatesWidget"), [](ObjectTemplatesWidget* owner) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("ObjectTemplatesWidgetContentView"));
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 8);
            auto* scrollView = new VibrancyScrollView(content);
            // Four columns at the browser's spacing, beside a scroll bar that takes room.
            const int spacing = 8;
            const int scrollBar = scrollView->usesOverlayScrollers()
                ? 0
                : scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollView);
            // Four cells of 105 and five gaps of 8, counting both edges, make 460. With a scroll
            // bar of 15, for example, and the 2 extra points the content is 477 wide.
            content->resize(4 * CellWidth + 5 * spacing + scrollBar + 2, 380);
            scrollView->setFrameShape(QFrame::NoFrame);
            scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            auto* browser = new ImageBrowserView(QRect(0, 0, content->width(), 300));
            // The scroll view takes ownership here, which is why the browser is made without a
            // parent.
            scrollView->setWidget(browser);
            layout->addWidget(scrollView, 1);

            auto* row = new QHBoxLayout;
            row->setContentsMargins(8, 0, 8, 0);
            auto* preview = new QLabel(content);
            preview->setObjectName(QStringLiteral("createTemplatePreviewImageView"));
            preview->setFixedSize(PreviewSide, PreviewSide);
            preview->setAlignment(Qt::AlignCenter);
            preview->setFrameShape(QFrame::StyledPanel);
            row->addWidget(preview);
            auto* create = new QPushButton(localized(QStringLiteral("_ObjectTemplatesWidget_CreateTemplate")), content);
            row->addWidget(create);
            row->addStretch(1);
            auto* remove = new QPushButton(localized(QStringLiteral("_ObjectTemplatesWidget_Remove")), content);
            row->addWidget(remove);
            auto* add = new QPushButton(localized(QStringLiteral("_ObjectTemplatesWidget_AddToCanvas")), content);
            add->setDefault(true);
            row->addWidget(add);
            layout->addLayout(row);

            // These members are QPointers: they turn null when the content is destroyed, so the
            // other methods test them before use.
            owner->m_scrollView = scrollView;
            owner->m_imageBrowserView = browser;
            owner->m_createTemplatePreviewImageView = preview;
            owner->m_createTemplateButton = create;
            owner->m_removeButton = remove;
            owner->m_addToCanvasButton = add;
            QObject::connect(add, &QPushButton::clicked, owner, &ObjectTemplatesWidget::addToCanvas);
            QObject::connect(remove, &QPushButton::clicked, owner, &ObjectTemplatesWidget::remove);
            QObject::connect(create, &QPushButton::clicked, owner, &ObjectTemplatesWidget::createTemplate);
            return content;
        });
}

ObjectTemplatesWidget::ObjectTemplatesWidget(ECDocumentCanvasView* documentCanvasView)
    : m_documentCanvasView(documentCanvasView)
{
    // Has to come before initialize(), which loads the interface this builder makes.
    registerInterface();
    if (documentCanvasView) {
        documentCanvasView->addDelegate(this);
        // Kept in a member so that the same document is deregistered later, even if the canvas has
        // another one by then.
        m_document = documentCanvasView->document();
        if (m_document)
            m_document->addDelegate(this);
        m_registered = true;
    }
    // The handler captures this, so the destructor has to remove the observer by its token.
    m_templatesToken = NotificationCenter::defaultCenter().addObserver(
        ECObjectTemplatesManager_TemplatesDidChangeNotificationName, nullptr,
        [this](const auto&) { addImageBrowserItems(); }, this);
}

ObjectTemplatesWidget::~ObjectTemplatesWidget()
{
    // Made but never shown (or never closed): no canvas or document may keep calling it.
    removeDelegateRegistrations();
    NotificationCenter::defaultCenter().removeObserver(m_templatesToken);
    if (m_imageBrowserView) {
        m_imageBrowserView->teardown();
        // A gallery that is still alive after this body must not call back into a destroyed
        // delegate.
        m_imageBrowserView->setDelegate(nullptr);
    }
    // A failure message stays up after the popover goes; it deletes itself when dismissed.
}

void ObjectTemplatesWidget::removeDelegateRegistrations()
{
    // Both widgetWillClose and the destructor come here; the flag makes the removal happen once. A
    // canvas or document that is already gone has left a null pointer and is skipped.
    if (!m_registered)
        return;
    m_registered = false;
    if (m_documentCanvasView)
        m_documentCanvasView->removeDelegate(this);
    if (m_document)
        m_document->removeDelegate(this);
}

void ObjectTemplatesWidget::initialize()
{
    BaseFloatingWidget::initialize();
    loadInterfaceAndCreateViewsNow();
}

void ObjectTemplatesWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    if (!m_imageBrowserView)
        return;
    // The delegate, padding and cell size are set before the items, because thumbnail requests are
    // answered by the delegate and measured from the cell size.
    m_imageBrowserView->setDelegate(this);
    m_imageBrowserView->setInnerCellPadding(InnerCellPadding);
    m_imageBrowserView->setCellSize(QSizeF(CellWidth, CellHeight));
    addImageBrowserItems();
}

void ObjectTemplatesWidget::widgetDidOpen()
{
    BaseFloatingWidget::widgetDidOpen();
    // Delegate calls report only changes, so the button and preview are brought up to date with
    // the selection found at opening.
    updateTemplateToAdd();
}

void ObjectTemplatesWidget::widgetWillClose()
{
    BaseFloatingWidget::widgetWillClose();
    // Only the constructor registers, so after this call the instance hears no more from the
    // canvas or document.
    removeDelegateRegistrations();
    if (m_imageBrowserView)
        m_imageBrowserView->setDelegate(nullptr);
}

void ObjectTemplatesWidget::widgetDidClose()
{
    BaseFloatingWidget::widgetDidClose();
    // Emptied after closing rather than before, so the gallery keeps its content until then. The
    // items' references to their templates go with them.
    if (m_imageBrowserView)
        m_imageBrowserView->setItems({});
}

void ObjectTemplatesWidget::addImageBrowserItems()
{
    ECObjectTemplatesManager* manager = ECObjectTemplatesManager::sharedObjectsTemplatesManager();
    QList<ImageBrowserBaseItemPtr> items;
    // An empty list adds neither a header nor items, so a user without templates of their own sees
    // only the predefined section.
    const auto addSection = [&items](const QString& titleKey, const QList<ECObjectTemplateRef>& templates) {
        if (templates.isEmpty())
            return;
        ImageBrowserGroupItemPtr header = ImageBrowserGroupItem::create();
        header->setGroupTitle(localized(titleKey));
        items.append(header);
        for (const ECObjectTemplateRef& objectTemplate : templates) {
            if (!objectTemplate)
                continue;
            ImageBrowserItemPtr item = ImageBrowserItem::create();
            // The item keeps the template alive while a worker draws it, even once removed.
            item->setRepresentedObject(QVariant::fromValue(objectTemplate));
            item->setIdentifier(objectTemplate->identifier());
            items.append(item);
        }
    };
    addSection(QStringLiteral("_ObjectTemplatesWidget_UserTemplates"), manager->userObjectTemplates());
    addSection(QStringLiteral("_ObjectTemplatesWidget_PredefinedTemplates"), manager->predefinedObjectTemplates());
    if (m_imageBrowserView)
        m_imageBrowserView->setItems(items);
    // The old selection belongs to the replaced items. After each rebuild nothing is chosen, and
    // the add and remove buttons are off until the next click.
    setSelectedTemplate(nullptr);
}

void ObjectTemplatesWidget::setSelectedTemplate(const ECObjectTemplateRef& objectTemplate)
{
    // The gallery's own reference when it shows the template (a stored one is read anew).
    ImageBrowserBaseItemPtr selectedItem;
    // Stored before the search, so a template the gallery does not show is still selected, only
    // without a highlight.
    m_selectedTemplate = objectTemplate;
    if (objectTemplate && m_imageBrowserView) {
        for (const ImageBrowserBaseItemPtr& item : m_imageBrowserView->items()) {
            const ECObjectTemplateRef shown = templateOfItem(item);
            // Both identifier and kind must match: a user template and a predefined one with equal
            // identifiers count as different.
            if (shown && shown->identifier() == objectTemplate->identifier()
                && shown->isUserTemplate() == objectTemplate->isUserTemplate()) {
                selectedItem = item;
                m_selectedTemplate = shown;
                break;
            }
        }
    }
    // A null selection turns both buttons off. A predefined template can be added but not removed.
    if (m_addToCanvasButton)
        m_addToCanvasButton->setEnabled(m_selectedTemplate != nullptr);
    if (m_removeButton)
        m_removeButton->setEnabled(m_selectedTemplate && m_selectedTemplate->isUserTemplate());
    if (m_imageBrowserView)
        m_imageBrowserView->setSelectedItems(selectedItem ? QList<ImageBrowserBaseItemPtr> { selectedItem }
                                                          : QList<ImageBrowserBaseItemPtr> {});
}

void ObjectTemplatesWidget::addToCanvas()
{
    if (!m_selectedTemplate || !m_documentCanvasView)
        return;
    ECBaseObject* object = ECObjectTemplatesManager::sharedObjectsTemplatesManager()->addTemplate(
        m_selectedTemplate, m_documentCanvasView.data());
    // A failed add leaves the canvas selection as it was; the widget closes either way.
    if (object)
        m_documentCanvasView->setSelectedObjects({ object });
    close();
}

void ObjectTemplatesWidget::remove()
{
    if (!m_selectedTemplate)
        return;
    // Held in a reference of its own, because a template change resets m_selectedTemplate through
    // the notification handler and this one must last through the call.
    const ECObjectTemplateRef chosen = m_selectedTemplate;
    const bool removed = ECObjectTemplatesManager::sharedObjectsTemplatesManager()->removeTemplate(chosen);
    // Done after a failure too, so the user has to choose again before another attempt.
    setSelectedTemplate(nullptr);
    if (!removed)
        showFailure(QStringLiteral("_ObjectTemplatesWidget_RemoveFailedMessage"));
}

void ObjectTemplatesWidget::createTemplate()
{
    if (!m_documentCanvasView)
        return;
    // Checked here as well as by the button's enabled state, since the method is public and can be
    // called directly.
    const QList<ECBaseObject*> objects = m_documentCanvasView->selectedObjects();
    if (objects.isEmpty())
        return;
    const ECObjectTemplateRef created
        = ECObjectTemplatesManager::sharedObjectsTemplatesManager()->createUserTemplateForObjects(objects);
    if (!created) {
        showFailure(QStringLiteral("_ObjectTemplatesWidget_CreateFailedMessage"));
        return;
    }
    // Must follow the manager's call, as a gallery rebuild clears the selection. The new item is
    // then found by its identifier and kind.
    setSelectedTemplate(created);
}

void ObjectTemplatesWidget::showFailure(const QString& messageKey)
{
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    alert.setMessageText(localized(messageKey));
    // The message belongs to the canvas's window and not to this widget, so it can stay after the
    // widget closes.
    QWidget* window = m_documentCanvasView ? m_documentCanvasView->window() : nullptr;
    // The callback may run after this widget is destroyed; the QPointer is null then and the
    // callback does nothing.
    QPointer<ObjectTemplatesWidget> self(this);
    m_failureAlert = alert.beginSheetModalForWindow(window, [self](int, bool) {
        if (self)
            self->m_failureAlert = nullptr;
    });
}

void ObjectTemplatesWidget::updateTemplateToAdd()
{
    const bool hasSelection = m_documentCanvasView && !m_documentCanvasView->selectedObjects().isEmpty();
    if (m_createTemplateButton)
        m_createTemplateButton->setEnabled(hasSelection);
    if (!hasSelection || !m_createTemplatePreviewImageView)
        return; // the last preview stays
    // The preview draws copies in a temporary container, so the objects in the document are not
    // moved out of their own.
    auto container = std::make_unique<ECObjectsContainer>(nullptr);
    for (ECBaseObject* object : m_documentCanvasView->allSelectedRootObjects()) {
        if (ECBaseObject* copy = object->copy())
            container->addObject(copy);
    }
    // Has to come after the last copy is added, since the size depends on the content.
    container->sizeToFit();
    QWidget* window = m_createTemplatePreviewImageView->window();
    const double scale = window ? window->devicePixelRatioF() : 1.0;
    // The label is 56 points square including its frame, so the contents rect gives the room that
    // is left for the image.
    const QSize size = m_createTemplatePreviewImageView->contentsRect().size();
    ECCompositorImage rendered
        = ECCompositor::imageFromObjectsContainer(container.get(), QSizeF(size), scale, true, false);
    QImage image = rendered.createCGImageRef();
    // Torn down only after the QImage has been taken out, and the container only after its
    // rendering.
    rendered.teardown();
    container->teardown();
    if (!image.isNull())
        image.setDevicePixelRatio(scale);
    // When rendering failed, the pixmap is null and the label is emptied.
    m_createTemplatePreviewImageView->setPixmap(QPixmap::fromImage(image));
}

void ObjectTemplatesWidget::imageBrowserViewDidClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                           ImageBrowserItemView*)
{
    // An item without a template leaves the current selection alone.
    if (const ECObjectTemplateRef objectTemplate = templateOfItem(item))
        setSelectedTemplate(objectTemplate);
}

void ObjectTemplatesWidget::imageBrowserViewDidDoubleClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                                 ImageBrowserItemView*)
{
    const ECObjectTemplateRef objectTemplate = templateOfItem(item);
    if (!objectTemplate)
        return;
    // Selecting comes first because addToCanvas takes its template from m_selectedTemplate.
    setSelectedTemplate(objectTemplate);
    addToCanvas();
}

QImage ObjectTemplatesWidget::imageBrowserViewRequestsImageForItem(ImageBrowserView* view,
                                                                   const ImageBrowserItemPtr& item,
                                                                   double withBackingScaleFactor)
{
    // Works from its arguments and a constant and touches no member, because a worker may be
    // drawing the item.
    const ECObjectTemplateRef objectTemplate = templateOfItem(item);
    if (!objectTemplate || !view)
        return {};
    const QSizeF cell = view->cellSize();
    // The padding comes off both sides: a cell of 105 × 66 leaves 101 × 62 points for the
    // thumbnail.
    const QSizeF size(cell.width() - 2 * InnerCellPadding, cell.height() - 2 * InnerCellPadding);
    // A factor of zero or less counts as 1, so the thumbnail never gets an empty scale.
    const double scale = withBackingScaleFactor > 0 ? float(withBackingScaleFactor) : 1.0;
    QImage image = objectTemplate->createThumbnailWithMaximumSize(size, scale);
    if (!image.isNull())
        image.setDevicePixelRatio(scale);
    return image;
}

void ObjectTemplatesWidget::objectsInObjectsContainer(ECObjectsContainer*, ECDocument*, const QList<ECBaseObject*>&,
                                                      ECChangeAspects)
{
    // The changed objects are not compared with the selection: each reported change renders the
    // preview again.
    updateTemplateToAdd();
}

void ObjectTemplatesWidget::selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView*)
{
    // Also switches the create button, which needs at least one selected object.
    updateTemplateToAdd();
}
