// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/PresetsLabSheet.h"

#include "controls/PlaceholderView.h"
#include "controls/SeparatorView.h"
#include "controls/VibrancyScrollView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Lets the user browse filter presets, try one on a copy of the first chosen object and apply the
// result to all chosen objects still alive. The grid's items share one object copy for their
// thumbnails. A click goes through setCurrentlySelectedPreset(), which updates the highlight, the
// buttons and the preview, a scratch document with its own copy whose colours can be edited above
// the canvas. Applying reads the preset back from that edited copy and writes it to the objects in
// one undo group. A change of the user presets rebuilds the grid and clears the selection.
Q_LOGGING_CATEGORY(lcPresetsLabSheet, "emblara.sheets")

namespace {

// Key in each item's user info map under which itemsForCategories() stores the shared object copy
// and the thumbnail request finds it again.
const QString kObjectToPreviewKey = QStringLiteral("objectToPreview");
const QString kApplyButton = QStringLiteral("ApplyButton");
const QString kCancelButton = QStringLiteral("CancelButton");

// Released on the object's own thread, whichever thread lets go last.
std::shared_ptr<const ECBaseObject> shareObject(ECBaseObject* object)
{
    // A shared_ptr made from a null pointer with a deleter still runs that deleter, which would
    // call deleteLater() on null. The empty pointer returned here has no deleter to run.
    if (!object)
        return {};
    return std::shared_ptr<const ECBaseObject>(
        object, [](const ECBaseObject* gone) { const_cast<ECBaseObject*>(gone)->deleteLater(); });
}

// The document's teardown() has to come before the delete. Null is accepted because
// dropPreviewDocument() calls this even when there is no preview.
void deleteDocument(ECDocument* document)
{
    if (!document)
        return;
    document->teardown();
    delete document;
}

} // namespace

// --- Interface

void PresetsLabSheet::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qRegisterMetaType<PresetsLabObjectToPreview>();
    InterfaceLibrary::shared().registerBuilderFor<PresetsLabSheet>(
        QStringLiteral("PresetsLabSheet"), [](PresetsLabSheet* owner) -> QWidget* {
            // Laid out by hand in frameDidChange.
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("PresetsLabSheetContentView"));
            root->resize(900, 560);

            auto* scrollView = new VibrancyScrollView(root);
            scrollView->setObjectName(QStringLiteral("presetsBrowserViewScrollView"));
            scrollView->setFrameShape(QFrame::NoFrame);
            scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            auto* browser = new ImageBrowserView(QRect(0, 0, 400, 500));
            browser->setObjectName(QStringLiteral("presetsBrowserView"));
            scrollView->setWidget(browser);

            auto* separator = new SeparatorView(root);
            separator->setObjectName(QStringLiteral("presetsBrowserSeparatorView"));

            auto* container = new QWidget(root);
            container->setObjectName(QStringLiteral("presetPreviewCanvasViewContainerView"));

            auto* deleteButton = new QPushButton(localized(QStringLiteral("_PresetsLabSheet_DeletePreset")), root);
            deleteButton->setObjectName(QStringLiteral("deleteUserPresetButton"));
            // In a dialog, an auto-default button takes over the Return key while it has the
            // focus. With that turned off here and on Cancel, Apply stays the default button.
            deleteButton->setAutoDefault(false);
            deleteButton->resize(deleteButton->sizeHint().expandedTo(QSize(120, 0)));
            deleteButton->move(0, 16);
            auto* cancel = new QPushButton(localized(QStringLiteral("_Common_Cancel")), root);
            cancel->setObjectName(QStringLiteral("cancelButton"));
            cancel->setAutoDefault(false);
            auto* apply = new QPushButton(localized(QStringLiteral("_Common_Apply")), root);
            apply->setObjectName(QStringLiteral("applyButton"));
            apply->setDefault(true);

            owner->m_presetsBrowserViewScrollView = scrollView;
            owner->m_presetsBrowserView = browser;
            owner->m_presetsBrowserSeparatorView = separator;
            owner->m_presetPreviewCanvasViewContainerView = container;
            owner->m_deleteUserPresetButton = deleteButton;
            owner->m_cancelButton = cancel;
            owner->m_applyButton = apply;
            QObject::connect(deleteButton, &QPushButton::clicked, owner, [owner] { owner->deleteSelectedPreset(); });
            QObject::connect(cancel, &QPushButton::clicked, owner, [owner] { owner->close(); });
            QObject::connect(apply, &QPushButton::clicked, owner, [owner] { owner->applyPreset(); });
            return root;
        });
}

// Keeps weak pointers to the objects, so one that is deleted while the sheet is open drops out of
// objects() instead of dangling. The interface builder has to be registered before the interface
// is loaded.
PresetsLabSheet::PresetsLabSheet(const QList<ECBaseObject*>& objects)
{
    registerInterface();
    for (ECBaseObject* object : objects)
        if (object)
            m_objectsToApplyTo.append(object);
    QPointer<PresetsLabSheet> self(this);
    m_userPresetsObservation = NotificationCenter::defaultCenter().addObserver(
        ECFilterPreset_UserFilterPresetsChangedNotification, nullptr,
        [self](const Notification&) {
            if (self)
                self->userFilterPresetsChanged();
        },
        this);
}

PresetsLabSheet::~PresetsLabSheet() { PresetsLabSheet::teardown(); }

QString PresetsLabSheet::title() const { return localized(QStringLiteral("_PresetsLabSheet_Title")); }

QList<ECBaseObject*> PresetsLabSheet::objects() const
{
    QList<ECBaseObject*> alive;
    for (const QPointer<ECBaseObject>& object : m_objectsToApplyTo)
        if (object)
            alive.append(object);
    return alive;
}

// Null while no preview is shown, which is how applyPreset() tells that there is nothing to apply.
ECObjectsContainer* PresetsLabSheet::objectsContainerForPreviewCanvasView() const
{
    return m_previewDocument ? m_previewDocument->primaryObjectsContainer() : nullptr;
}

// --- Hooks

void PresetsLabSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    if (m_presetsBrowserView) {
        m_presetsBrowserView->setDelegate(this);
        m_presetsBrowserView->setCellSize(CellSize);
        m_presetsBrowserView->setInnerCellPadding(InnerCellPadding);
    }
    initCanvasViewForPreview();
}

// Makes the canvas once and without a document; updateCanvasViewForPreview() supplies one when a
// preset is chosen. Editing and zooming by the user are turned off, as the canvas only shows the
// result.
void PresetsLabSheet::initCanvasViewForPreview()
{
    if (!m_presetPreviewCanvasViewContainerView || m_presetPreviewCanvasView)
        return;
    auto* canvas = new ECDocumentCanvasView(m_presetPreviewCanvasViewContainerView);
    canvas->setObjectName(QStringLiteral("presetPreviewCanvasView"));
    canvas->setGeometry(m_presetPreviewCanvasViewContainerView->rect());
    canvas->setIsUserEditable(false);
    canvas->setIsUserZoomable(false);
    canvas->show();
    m_presetPreviewCanvasView = canvas;
}

void PresetsLabSheet::sheetWillAppear()
{
    BaseSheet::sheetWillAppear();
    // Resizes of the content drive frameDidChange(). The viewport is watched as well, because its
    // width also changes when a scroll bar comes or goes.
    if (QWidget* content = contentView())
        content->installEventFilter(this);
    if (m_presetsBrowserViewScrollView)
        m_presetsBrowserViewScrollView->viewport()->installEventFilter(this);
    frameDidChange();
    rebuildPresets();
    // Forced, because the selection is still null on the first showing and would otherwise count
    // as unchanged. This call is what brings up the placeholder, disables Apply and hides Delete.
    setCurrentlySelectedPreset(nullptr, true);
}

bool PresetsLabSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && !m_tornDown) {
        if (watched == contentView()) {
            frameDidChange();
        } else if (m_presetsBrowserViewScrollView && watched == m_presetsBrowserViewScrollView->viewport()
                   && m_presetsBrowserView) {
            // The cells widen from their designed size to fill whatever width the grid has.
            const int width = m_presetsBrowserViewScrollView->viewport()->width();
            if (width != m_lastBrowserWidth) {
                m_lastBrowserWidth = width;
                if (m_presetsBrowserView->width() != width)
                    m_presetsBrowserView->resize(width, m_presetsBrowserView->height());
                // Goes back to the designed size first, so the widening doesn't start from the
                // result for the previous width.
                m_presetsBrowserView->setCellSize(CellSize);
                m_presetsBrowserView->enlargeCellSizeForCurrentWidthToFillWidth();
            }
        }
    }
    return BaseSheet::eventFilter(watched, event);
}

void PresetsLabSheet::teardown()
{
    if (m_tornDown)
        return;
    // Set first, so that resizes, notifications or a rebuild of the colours view arriving during
    // the steps below return early.
    m_tornDown = true;
    m_userPresetsObservation.release();
    if (QWidget* content = contentView())
        content->removeEventFilter(this);
    if (m_presetsBrowserView) {
        // Waits for thumbnails being drawn; none reaches the sheet afterwards.
        m_presetsBrowserView->teardown();
        m_presetsBrowserView->setDelegate(nullptr);
    }
    // The colours view was built on the canvas and on the preview document's container, so it goes
    // first. Then the canvas lets go of the document, and only after that is the document deleted.
    removeColorsAdjustView();
    if (m_presetPreviewCanvasView) {
        m_presetPreviewCanvasView->setDocument(nullptr);
        m_presetPreviewCanvasView->teardown();
    }
    dropPreviewDocument();
    if (m_presetPreviewCanvasViewPlaceholder) {
        m_presetPreviewCanvasViewPlaceholder->removePlaceholderFromSuperview();
        m_presetPreviewCanvasViewPlaceholder = nullptr;
    }
    if (m_presetsBrowserSeparatorView)
        m_presetsBrowserSeparatorView->teardown();
    m_currentlySelectedPreset.reset();
    m_filterPresetCategories.clear();
    BaseSheet::teardown();
}

// Stops the grid before the base class closes the sheet, so thumbnail requests no longer reach it.
// The other clean-up is left to teardown(), and m_tornDown isn't set here.
void PresetsLabSheet::close(QObject* sender)
{
    if (m_presetsBrowserView) {
        m_presetsBrowserView->teardown();
        m_presetsBrowserView->setDelegate(nullptr);
    }
    BaseSheet::close(sender);
}

// --- Layout

void PresetsLabSheet::frameDidChange()
{
    QWidget* content = contentView();
    if (!content || m_tornDown)
        return;
    const QRect B = content->rect();
    // With a content width of 900, half is 450: the grid takes columns 0 to 448, the separator is
    // the single column 449 and the preview starts at 450.
    const int half = int(std::floor(B.width() / 2.0));
    if (m_presetsBrowserViewScrollView)
        m_presetsBrowserViewScrollView->setGeometry(B.x(), B.y(), std::max(half - 1, 0), B.height());
    // The right half above a strip for the buttons.
    const QRect right(B.x() + B.width() - half, B.y(), B.width() - half, std::max(B.height() - ButtonStripHeight, 0));
    if (m_presetPreviewCanvasViewContainerView)
        m_presetPreviewCanvasViewContainerView->setGeometry(right);
    const int separatorX = B.x() + std::max(half - 1, 0);
    if (m_presetsBrowserSeparatorView)
        m_presetsBrowserSeparatorView->setGeometry(separatorX, B.y(), 1, B.height());
    const int stripTop = B.y() + B.height() - ButtonStripHeight;
    auto centredInStrip
        = [stripTop](QPushButton* button) { return stripTop + (ButtonStripHeight - button->height()) / 2; };
    if (m_deleteUserPresetButton) {
        m_deleteUserPresetButton->move(separatorX + 16, centredInStrip(m_deleteUserPresetButton));
    }
    // Works from the right edge inwards, so Apply, first in the list, ends up rightmost. At a
    // width of 900 with both buttons 100 wide, Apply lands at 884 - 100 = 784 and Cancel, after
    // the gap of 12, at 672.
    int x = B.x() + B.width() - 16;
    for (QPushButton* button : { m_applyButton.data(), m_cancelButton.data() }) {
        if (!button)
            continue;
        const QSize size = button->sizeHint().expandedTo(QSize(100, 0));
        button->resize(size);
        x -= size.width();
        button->move(x, centredInStrip(button));
        x -= 12;
    }
    layoutCanvasView();
}

// Shares out the container's height: the colours row gets what it asks for up to the maximum, the
// canvas the rest. In a container 500 high with a row of 120, the canvas starts at 120 and is 380
// high. If the row is taller than the container, the canvas gets a height of 0 and not a negative
// one.
void PresetsLabSheet::layoutCanvasView()
{
    if (!m_presetPreviewCanvasViewContainerView)
        return;
    const QRect B = m_presetPreviewCanvasViewContainerView->rect();
    if (m_presetPreviewCanvasViewPlaceholder)
        m_presetPreviewCanvasViewPlaceholder->centerInCurrentSuperview();
    int h = 0;
    if (m_objectsContainerForPreviewColorAdjustView)
        h = std::min(m_objectsContainerForPreviewColorAdjustView->requiredHeightForWidth(B.width(),
                                                                                         MaximumColorsAdjustViewHeight),
                     MaximumColorsAdjustViewHeight);
    // The colours row across the top, the preview below it.
    if (m_objectsContainerForPreviewColorAdjustView)
        m_objectsContainerForPreviewColorAdjustView->setGeometry(B.x(), B.y(), B.width(), h);
    if (m_presetPreviewCanvasView) {
        m_presetPreviewCanvasView->setGeometry(B.x(), B.y() + h, B.width(), std::max(B.height() - h, 0));
        if (m_presetPreviewCanvasView->document())
            m_presetPreviewCanvasView->canvasZoomSizeToFit();
    }
}

// The row may need another height after a rebuild, so the canvas below it has to be placed anew.
void PresetsLabSheet::objectsContainerColorsAdjustViewDidRebuild(ObjectsContainerColorsAdjustView*)
{
    if (!m_tornDown)
        layoutCanvasView();
}

// --- Presets

QList<ImageBrowserBaseItemPtr> PresetsLabSheet::itemsForCategories(const QVariantList& categories,
                                                                   const PresetsLabObjectToPreview& objectToPreview)
{
    // Sorts a copy, and stably, so categories with the same sortingOrder keep their order: A with
    // 2, B with 1 and C with 1 become B, C, A. A missing value reads as 0.
    QVariantList sorted = categories;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariant& a, const QVariant& b) {
        return a.toMap().value(QStringLiteral("sortingOrder")).toInt()
            < b.toMap().value(QStringLiteral("sortingOrder")).toInt();
    });
    // One map serves all items, so each of them holds the same shared copy and keeps it alive.
    QVariantMap userInfo;
    userInfo.insert(kObjectToPreviewKey, QVariant::fromValue(objectToPreview));
    QList<ImageBrowserBaseItemPtr> items;
    for (const QVariant& value : std::as_const(sorted)) {
        const QVariantMap category = value.toMap();
        QList<ECFilterPresetRef> presets;
        for (const QVariant& entry : category.value(QStringLiteral("filterPresets")).toList())
            if (const ECFilterPresetRef preset = entry.value<ECFilterPresetRef>())
                presets.append(preset);
        // A category without a usable preset gets no header, so the grid shows no empty group.
        if (presets.isEmpty())
            continue;
        auto header = ImageBrowserGroupItem::create();
        header->setGroupTitle(category.value(QStringLiteral("localizedCategoryName")).toString());
        items.append(header);
        for (const ECFilterPresetRef& preset : std::as_const(presets)) {
            auto item = ImageBrowserItem::create();
            item->setRepresentedObject(QVariant::fromValue(preset));
            item->setUserInfo(userInfo);
            item->setIdentifier(preset->fileIdentifier());
            items.append(item);
        }
    }
    return items;
}

void PresetsLabSheet::rebuildPresets()
{
    if (m_tornDown)
        return;
    const QList<ECBaseObject*> alive = objects();
    QVariantList categories
        = alive.isEmpty() ? QVariantList() : ECFilterPreset::allFilterPresetsValidForObjects(alive, false);
    std::stable_sort(categories.begin(), categories.end(), [](const QVariant& a, const QVariant& b) {
        return a.toMap().value(QStringLiteral("sortingOrder")).toInt()
            < b.toMap().value(QStringLiteral("sortingOrder")).toInt();
    });
    m_filterPresetCategories = categories;
    // One copy for every thumbnail, made here: the workers never touch the live object.
    PresetsLabObjectToPreview objectToPreview;
    // The first living object stands for all of them in the thumbnails. shareObject() takes over
    // the new copy, which is deleted once the last holder lets go of it.
    if (!alive.isEmpty())
        objectToPreview.object = shareObject(alive.first()->copy());
    if (m_presetsBrowserView)
        m_presetsBrowserView->setItems(itemsForCategories(categories, objectToPreview));
}

// The items are replaced and the chosen preset may be the one that was deleted, so the selection
// and its preview are cleared too.
void PresetsLabSheet::userFilterPresetsChanged()
{
    if (m_tornDown)
        return;
    rebuildPresets();
    setCurrentlySelectedPreset(nullptr, true);
}

// Changes the selection and brings the grid highlight, the preview, Apply, Delete and the command
// strip into line with it. A null preset means no selection. An unchanged preset is skipped unless
// force is set, so a second click on the same item doesn't rebuild the preview and lose colours
// edited there.
void PresetsLabSheet::setCurrentlySelectedPreset(const ECFilterPresetRef& preset, bool force)
{
    if (m_tornDown)
        return;
    if (!force && preset == m_currentlySelectedPreset)
        return;
    m_currentlySelectedPreset = preset;
    updatePresetSelection();
    updateCanvasViewForPreview();
    const bool hasPreset = bool(preset);
    if (m_applyButton)
        m_applyButton->setEnabled(hasPreset);
    if (m_deleteUserPresetButton)
        m_deleteUserPresetButton->setVisible(hasPreset && preset->isUserPreset());
    // makeTouchBar() gives the strip's button its initial state; this keeps one that already
    // exists in step with the sheet's own button.
    if (TouchBar* bar = touchBar())
        if (TouchBarItem* item = bar->itemForIdentifier(kApplyButton))
            if (item->view())
                item->view()->setEnabled(m_applyButton ? m_applyButton->isEnabled() : hasPreset);
}

void PresetsLabSheet::updatePresetSelection()
{
    if (!m_presetsBrowserView)
        return;
    const ImageBrowserBaseItemPtr item = m_currentlySelectedPreset
        ? m_presetsBrowserView->itemWithRepresentedObject(QVariant::fromValue(m_currentlySelectedPreset))
        : ImageBrowserBaseItemPtr();
    m_presetsBrowserView->setSelectedItems(item ? QList<ImageBrowserBaseItemPtr> { item }
                                                : QList<ImageBrowserBaseItemPtr> {});
}

// --- Preview

void PresetsLabSheet::removeColorsAdjustView()
{
    ObjectsContainerColorsAdjustView* view = m_objectsContainerForPreviewColorAdjustView;
    if (!view)
        return;
    // Cleared before the calls below, so a layout they might cause no longer reserves height for
    // the row.
    m_objectsContainerForPreviewColorAdjustView = nullptr;
    view->setDelegate(nullptr);
    view->willBeRemoved();
    view->teardown();
    view->hide();
    view->deleteLater();
}

void PresetsLabSheet::dropPreviewDocument()
{
    // The member is cleared and the canvas emptied before the delete, so neither is left pointing
    // to a document that is gone.
    ECDocument* document = m_previewDocument;
    m_previewDocument = nullptr;
    if (m_presetPreviewCanvasView && m_presetPreviewCanvasView->document() == document)
        m_presetPreviewCanvasView->setDocument(nullptr);
    deleteDocument(document);
}

// Builds the preview anew for the current selection. With no preset, no living object or a preset
// that can't be applied, it shows the placeholder. Otherwise the changed copy goes into a new
// document, with a colours row above the canvas. The preset is applied to a copy, so trying one
// out leaves the chosen objects as they are.
void PresetsLabSheet::updateCanvasViewForPreview()
{
    // Has to come before the old document goes, because the view works on that document's
    // container.
    removeColorsAdjustView();
    const QList<ECBaseObject*> alive = objects();
    ECBaseObject* copy = nullptr;
    if (m_currentlySelectedPreset && !alive.isEmpty()) {
        copy = alive.first()->copy();
        // The copy still belongs to this method here, so a failed attempt must delete it. The null
        // pointer then leads into the placeholder branch.
        if (copy && !m_currentlySelectedPreset->applyToObject(copy)) {
            delete copy;
            copy = nullptr;
        }
    }
    if (!copy) {
        dropPreviewDocument();
        // A placeholder that is already up is kept, so clearing the selection twice doesn't add a
        // second one.
        if (!m_presetPreviewCanvasViewPlaceholder && m_presetPreviewCanvasViewContainerView) {
            m_presetPreviewCanvasViewPlaceholder = PlaceholderView::displayPlaceholderInViewSuperview(
                m_presetPreviewCanvasViewContainerView,
                localized(QStringLiteral("_PresetsLabSheet_NoPresetSelectedPlaceholder")));
            m_presetPreviewCanvasViewPlaceholder->setObjectName(QStringLiteral("presetPreviewCanvasViewPlaceholder"));
            m_presetPreviewCanvasViewPlaceholder->show();
            m_presetPreviewCanvasViewPlaceholder->raise();
        }
        layoutCanvasView();
        return;
    }
    if (m_presetPreviewCanvasViewPlaceholder) {
        m_presetPreviewCanvasViewPlaceholder->removePlaceholderFromSuperview();
        m_presetPreviewCanvasViewPlaceholder = nullptr;
    }
    dropPreviewDocument();

    // The copy sits alone in a scratch artboard of its own size; its edits have their own undo.
    auto* container = new ECObjectsContainer();
    container->setShowRulers(false);
    container->setShowRulerGuides(false);
    container->addObject(copy);
    // Takes the artboard's size from its contents, so the copy has to be added before this call.
    container->sizeToFitWithBorderSpacing(PreviewBorderSpacing);
    m_previewDocument = ECDocument::configuredDocumentWithObjectsContainer(container);

    if (m_presetPreviewCanvasViewContainerView) {
        auto* colors = new ObjectsContainerColorsAdjustView(QRect(), container, m_presetPreviewCanvasView,
                                                            m_presetPreviewCanvasViewContainerView);
        colors->setObjectName(QStringLiteral("presetPreviewColorsAdjustView"));
        colors->setDrawsBottomSeparator(true);
        colors->setTitle(localized(QStringLiteral("_PresetsLabSheet_ColorAdjustViewTitle")));
        colors->setOnlyShowColorsReferencingObjects(QSet<ECBaseObject*> { copy });
        colors->setDelegate(this);
        colors->willBecomeVisible();
        colors->show();
        m_objectsContainerForPreviewColorAdjustView = colors;
    }
    if (m_presetPreviewCanvasView) {
        m_presetPreviewCanvasView->setIsUserEditable(false);
        m_presetPreviewCanvasView->setIsUserZoomable(false);
    }
    // Runs before the document is set, so the canvas has its final size when it is fitted below.
    // layoutCanvasView() skips the fitting itself while the canvas has no document.
    layoutCanvasView();
    if (m_presetPreviewCanvasView) {
        m_presetPreviewCanvasView->setDocument(m_previewDocument);
        m_presetPreviewCanvasView->canvasZoomSizeToFit();
    }
}

// --- Actions

void PresetsLabSheet::deleteSelectedPreset(QObject*)
{
    // Deleting announces a change that clears m_currentlySelectedPreset, so the local reference is
    // what the delete call and the log line use.
    const ECFilterPresetRef preset = m_currentlySelectedPreset;
    if (!preset || !preset->isUserPreset() || m_tornDown)
        return;
    QString reason;
    // The core announces the change, which rebuilds the grid and clears the selection.
    if (!ECFilterPreset::deleteUserPreset(preset, &reason))
        qCWarning(lcPresetsLabSheet).noquote() << "Cannot delete the preset" << preset->name() << reason;
}

// Without a preview it does nothing and the sheet stays open. Otherwise the sheet closes at the
// end, even if no preset could be built or the chosen objects are gone by now.
void PresetsLabSheet::applyPreset(QObject*)
{
    if (m_tornDown)
        return;
    ECObjectsContainer* container = objectsContainerForPreviewCanvasView();
    if (!container || container->objects().isEmpty())
        return;
    // Built from the preview, so colours changed there are carried along.
    const ECFilterPresetRef preset = ECFilterPreset::presetFromObjectFilters(container->objects().first());
    const QList<ECBaseObject*> targets = objects();
    if (preset && !targets.isEmpty()) {
        // The first object's undo stack serves for the whole group, and the guard spans the loop,
        // so changes to several objects fall into one titled group. A failure on one object is
        // logged and the others still get the preset.
        QUndoStack* stack = targets.first()->undoManager();
        KTUndoGroupGuard group(stack, localized(QStringLiteral("_PresetsLabSheet_UndoApply")));
        for (ECBaseObject* object : targets)
            if (!preset->applyToObject(object))
                qCWarning(lcPresetsLabSheet) << "Preset cannot be applied to" << object->className();
    }
    close();
}

// --- Grid

void PresetsLabSheet::imageBrowserViewDidClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                     ImageBrowserItemView*)
{
    if (item)
        setCurrentlySelectedPreset(item->representedObject().value<ECFilterPresetRef>());
}

// Works from the item and the view and uses none of the sheet's changing members, because workers
// can ask for thumbnails while the selection or the objects change.
QImage PresetsLabSheet::imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                             double withBackingScaleFactor)
{
    if (!item || !view)
        return {};
    const ECFilterPresetRef preset = item->representedObject().value<ECFilterPresetRef>();
    // The item holds the shared copy, so the sheet may let go of it meanwhile.
    const PresetsLabObjectToPreview shared
        = item->userInfo().toMap().value(kObjectToPreviewKey).value<PresetsLabObjectToPreview>();
    if (!preset || !shared.object)
        return {};
    const QSizeF cell = view->cellSize();
    // The padding counts on both sides: a cell 200 wide with a padding of 10 would leave 180 for
    // the thumbnail.
    const QSizeF maximumSize(cell.width() - 2 * InnerCellPadding, cell.height() - 2 * InnerCellPadding);
    return preset->thumbnailForPreviewObject(shared.object.get(),
                                             withBackingScaleFactor > 0 ? withBackingScaleFactor : 1.0, maximumSize);
}

// --- Command strip

TouchBar* PresetsLabSheet::makeTouchBar()
{
    auto* bar = new TouchBar(this);
    QPointer<PresetsLabSheet> self(this);
    bar->setItemFactory([self](TouchBar*, const QString& identifier) -> TouchBarItem* {
        if (!self)
            return nullptr;
        auto* item = new TouchBarItem(identifier);
        QPushButton* button = nullptr;
        if (identifier == kCancelButton) {
            button = new QPushButton(localized(QStringLiteral("_Common_Cancel")));
            QObject::connect(button, &QPushButton::clicked, self, [self] { self->close(); });
        } else if (identifier == kApplyButton) {
            button = new QPushButton(localized(QStringLiteral("_Common_Apply")));
            button->setShortcut(QKeySequence(Qt::Key_Return));
            // The item can be made after a preset was chosen, so it starts from the sheet's
            // current state and not from a fixed one.
            button->setEnabled(self->m_applyButton ? self->m_applyButton->isEnabled()
                                                   : bool(self->m_currentlySelectedPreset));
            QObject::connect(button, &QPushButton::clicked, self, [self] { self->applyPreset(); });
        } else {
            // An unknown identifier yields null. The item made above has no owner yet, so it is
            // deleted here.
            delete item;
            return nullptr;
        }
        item->setView(button);
        return item;
    });
    // Each identifier listed here needs its own branch in the factory, which returns null for
    // others.
    bar->setDefaultItemIdentifiers({ kCancelButton, kApplyButton });
    bar->setPrincipalItemIdentifier(kApplyButton);
    return bar;
}
