// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/presets/StylePresetsContentView.h"

#include "controls/SheetPresenter.h"
#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panelkit/ContainerView.h"
#include "panels/presets/StylePresetsContentViewPresetCategoryView.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/WindowState.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// Shows the style presets that fit the selection as a grid of thumbnails drawn on a sample of the
// first selected object, and applies a clicked preset to the whole selection. Changes of
// selection, document, content or user presets lead to updatePresets, which renews the categories
// and the preview object and then picks a category. That sets the cell size and starts a timer
// whose timeout fills the browser, which calls back for images and clicks. Items share ownership
// of the preview object, so a request can outlast the panel's own reference. After teardown,
// updatePresets and both rebuild steps return at once.
Q_LOGGING_CATEGORY(lcStylePresets, "emblara.panels.stylepresets")

namespace {

const QString kObjectToPreviewKey = QStringLiteral("objectToPreview");
const QString kBackingScaleKey = QStringLiteral("backingScale");

// Deletes on the object's own thread, whichever thread lets go last.
ECPreviewObjectRef shareObject(ECBaseObject* object)
{
    // A null object gives an empty reference, which placeholderString and the image request both
    // test for.
    if (!object)
        return {};
    // The reference points to a const object and deleteLater is not a const method, hence the
    // cast.
    return ECPreviewObjectRef(object, [](const ECBaseObject* gone) { const_cast<ECBaseObject*>(gone)->deleteLater(); });
}

// Tests the prefix only and minds the case: "Images" matches, "image" does not.
bool isImageCategoryKey(const QString& key) { return key.startsWith(QLatin1String("Image")); }

} // namespace

void StylePresetsContentView::registerPanelClass()
{
    qRegisterMetaType<ECPreviewObjectRef>();
    ContainerContentViewRegistry::shared().registerClassOnce<StylePresetsContentView>(
        QStringLiteral("StylePresetsContentView"));
}

bool StylePresetsContentView::shouldBeAddedToContainerView(ContainerView*) { return true; }

// Sets up only the timer and the observer. The browser and the category bar come from
// createSubviews, which is why the other methods check them before use.
StylePresetsContentView::StylePresetsContentView(ContainerView* containerView)
    : BaseContainerContentView(containerView)
{
    setObjectName(QStringLiteral("StylePresetsContentView"));
    m_rebuildTimer = new QTimer(this);
    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(RebuildDelayMs);
    connect(m_rebuildTimer, &QTimer::timeout, this, &StylePresetsContentView::delayedRebuild);
    // The handler holds a guarded pointer, so a notification that arrives after the panel is
    // destroyed does nothing. A changed preset list takes the same path as a changed selection,
    // which reads the categories afresh.
    QPointer<StylePresetsContentView> self(this);
    m_userPresetsObservation = NotificationCenter::defaultCenter().addObserver(
        ECFilterPreset_UserFilterPresetsChangedNotification, nullptr,
        [self](const Notification&) {
            if (self && !self->isTornDown())
                self->selectedObjectsDidChange();
        },
        this);
}

// Covers a panel that was not torn down explicitly; teardown returns at once if it has already
// run.
StylePresetsContentView::~StylePresetsContentView() { teardown(); }

// --- Cell size

StylePresetsContentView::CellLayout StylePresetsContentView::cellLayoutForVisibleWidth(double visibleWidth,
                                                                                       double aspect,
                                                                                       const QString& categoryKey,
                                                                                       bool hasMaskSize)
{
    // Splits the width, less 5, among the columns and takes 5 more off each. For a visible width
    // of 300 and an aspect of 1, 295 / 65 = 4.54 rounds up to 5 columns, and 295 / 5 - 5 gives a
    // cell of 54 by 54.
    const float width = float(visibleWidth);
    // A zero, negative, infinite or NaN aspect falls back to square, which keeps the divisions by
    // it below valid.
    const float a = aspect > 0 && std::isfinite(aspect) ? float(aspect) : 1.0f;
    const bool imageCategory = isImageCategoryKey(categoryKey);
    // Image categories keep three columns whatever the width: at 300 the cell is 295 / 3 - 5, cut
    // to 93.
    int columns = 3;
    if (!imageCategory) {
        // A wide object gets fewer, wider cells: at a width of 300 an aspect of 2 gives 295 / 130
        // = 2.27, so 3 columns. Rounding up keeps cells narrower than 65 times the aspect until
        // the cap of 7 columns lets them grow.
        columns = int(std::ceil((width - 5.0f) / (65.0f * a)));
        if (columns >= 8)
            columns = 7;
    }
    // A browser narrower than a cell still gets one column.
    columns = std::max(columns, 1);
    float cellWidth = std::trunc(std::floor(width - 5.0f) / float(columns) - 5.0f);
    float cellHeight = cellWidth;
    // Only here does the cell follow the object's shape. Image categories, backgrounds and objects
    // without a measurable size keep square cells.
    if (!imageCategory && categoryKey != QLatin1String("Backgrounds") && hasMaskSize) {
        cellHeight = cellWidth / a;
        // Holds a cell to half the visible width less 10, shrinking both sides by one factor. At
        // width 138 and aspect 4 the single cell of 128 by 32 exceeds the limit of 59 and becomes
        // 59 by 14.75. At widths of 20 or less the limit is not positive and is skipped.
        const float limit = width / 2.0f - 10.0f;
        if (limit > 0 && cellWidth > limit) {
            const float factor = limit / cellWidth;
            cellWidth *= factor;
            cellHeight *= factor;
        }
        // These bounds come after the shrinking and can bend the aspect: the 59 by 14.75 cell ends
        // as 59 by 24.
        cellWidth = std::floor(std::max(cellWidth, 30.0f));
        cellHeight = std::floor(std::min(std::max(cellHeight, 24.0f), 128.0f));
    }
    CellLayout layout;
    layout.columns = columns;
    // A very narrow browser can bring the computed width to zero or below, so both sides are held
    // at 1 or more.
    layout.cellSize = QSizeF(std::max(cellWidth, 1.0f), std::max(cellHeight, 1.0f));
    return layout;
}

// --- Preview object

ECPreviewObjectRef StylePresetsContentView::makeObjectToPreview(const ECBaseObject* source, double* aspect,
                                                                bool* hasMaskSize)
{
    // Makes a new object for the thumbnails to be drawn on: a copy of the source or a plain
    // substitute. The outputs get their defaults first, so an early return leaves aspect 1 and no
    // mask size. Both pointers may be null.
    if (aspect)
        *aspect = 1;
    if (hasMaskSize)
        *hasMaskSize = false;
    if (!source)
        return {};
    ECBaseObject* preview = nullptr;
    bool isTextSubstitute = false;
    if (source->contentIsTooComplexToPreview()) {
        // A source that is too complex is not copied at all. The aspect reported below is then
        // that of this rectangle, not of the source.
        auto* rect = new ECRectObject();
        rect->setEdgeMode(0);
        preview = rect;
    } else {
        ECBaseObject* copy = source->copy();
        if (!copy)
            return {};
        if (qobject_cast<ECBackgroundObject*>(copy)) {
            auto* rect = new ECRectObject();
            rect->setEdgeMode(4);
            delete copy;
            preview = rect;
        } else if (auto* text = qobject_cast<ECTextObject*>(copy)) {
            auto* sample = new ECTextObject();
            // The font is taken out by value before the copy is deleted. A text without a
            // container gives the default font.
            const QFont font = text->textContainer() ? text->textContainer()->font() : QFont();
            sample->textContainer()->setFont(font);
            sample->textContainer()->setText(QStringLiteral("Aa"));
            delete copy;
            preview = sample;
            isTextSubstitute = true;
        } else {
            preview = copy;
        }
    }
    // Every preview measures 100 units on its larger side.
    const QSizeF size = preview->transformedMaskRectWithAdditionalTransformToApply().size();
    // An object without width or height skips this block: it keeps its scale, and hasMaskSize
    // stays false so that the cells stay square. A 200 by 50 object gets aspect 4 and a scale of
    // 0.5, ending at 100 by 25.
    if (size.width() > 0 && size.height() > 0) {
        // The shape of the sample "Aa" says nothing about the user's text, so text keeps an aspect
        // of 1.
        if (aspect && !isTextSubstitute)
            *aspect = size.width() / size.height();
        if (hasMaskSize)
            *hasMaskSize = true;
        const double s = 100.0 / std::max(size.width(), size.height());
        preview->scaleByDelta(s, s);
    }
    return shareObject(preview);
}

// --- State

QVariantMap StylePresetsContentView::currentFilterPresetCategory() const
{
    // An empty map stands for no category. Callers then read an empty name, key and preset list
    // from it without a range check of their own.
    if (m_currentCategoryIndex < 0 || m_currentCategoryIndex >= m_filterPresetCategories.size())
        return {};
    return m_filterPresetCategories.at(m_currentCategoryIndex).toMap();
}

// Drops the index with the old list, since it would point into the wrong one. No rebuild starts
// here: the caller has to follow with setCurrentFilterPresetCategoryIndex, as updatePresets does.
void StylePresetsContentView::setFilterPresetCategories(const QVariantList& categories)
{
    m_filterPresetCategories = categories;
    m_currentCategoryIndex = -1;
    didChangeValueForKey(QStringLiteral("filterPresetCategories"));
    if (m_presetCategoryView)
        m_presetCategoryView->setVisible(!categories.isEmpty());
}

// Accepts -1 for no category and turns an index outside the list into -1: with 4 categories, 3 is
// kept and 4 becomes -1. The cell size depends on the category's key, so it is set after the index
// and before the rebuild.
void StylePresetsContentView::setCurrentFilterPresetCategoryIndex(int index)
{
    if (index < -1 || index >= m_filterPresetCategories.size())
        index = -1;
    m_currentCategoryIndex = index;
    didChangeValueForKey(QStringLiteral("currentFilterPresetCategory"));
    updateCellSize();
    rebuild();
}

bool StylePresetsContentView::isRebuildPending() const { return m_rebuildTimer && m_rebuildTimer->isActive(); }

// Renews what hangs on the selection, in steps that build on one another. The old category name is
// read before the list is replaced, and the preview's aspect and mask size are stored before the
// last call uses them for the cell size.
void StylePresetsContentView::updatePresets()
{
    if (isTornDown())
        return;
    const QVariantMap previous = currentFilterPresetCategory();
    // The name is replaced only while a category is current. It therefore survives an empty
    // selection, and the same category returns with the next object that offers it.
    if (!previous.isEmpty())
        m_previouslySelectedCategoryName = previous.value(QStringLiteral("name")).toString();

    const QList<ECBaseObject*> selection = selectedObjects();
    const QVariantList categories
        = selection.isEmpty() ? QVariantList() : ECFilterPreset::allFilterPresetsValidForObjects(selection, true);
    setFilterPresetCategories(categories);

    // Falls back to the first category if the remembered name is not in the new list, and to -1 if
    // the list is empty.
    int chosen = categories.isEmpty() ? -1 : 0;
    for (int i = 0; i < categories.size(); ++i) {
        if (categories.at(i).toMap().value(QStringLiteral("name")).toString() == m_previouslySelectedCategoryName) {
            chosen = i;
            break;
        }
    }

    // Only the first selected object is observed and serves as the sample, though applyPreset
    // styles the whole selection.
    ECBaseObject* source = selection.isEmpty() ? nullptr : selection.first();
    // The observation is replaced only when the object differs. Its handler calls this method
    // again, and while the same object is still first, the running observation is left alone.
    if (m_observedOriginalObject != source) {
        m_contentObservation.invalidate();
        m_observedOriginalObject = source;
        if (source) {
            QPointer<StylePresetsContentView> self(this);
            m_contentObservation = KeyValueObservation(source, QStringLiteral("hasAnyContentToPreview"),
                                                       [self](const KeyValueObservation::Change& change) {
                                                           if (self && change.oldValue != change.newValue)
                                                               self->updatePresets();
                                                       });
        }
    }
    double aspect = 1;
    bool hasMaskSize = false;
    // Each call makes a new object. Items already in the browser hold their own reference to the
    // former one, so replacing it here does not delete it under a running request.
    m_objectToPreview = makeObjectToPreview(source, &aspect, &hasMaskSize);
    m_previewAspect = aspect;
    m_previewHasMaskSize = hasMaskSize;

    const bool showsGrid = chosen >= 0 && source && source->hasAnyContentToPreview();
    if (m_presetsBrowserScrollView)
        m_presetsBrowserScrollView->setVisible(showsGrid);
    // Sent after the preview and the observed object are set, because placeholderString reads
    // both.
    didChangeValueForKey(QStringLiteral("placeholderString"));
    setCurrentFilterPresetCategoryIndex(chosen);
}

// Runs on a category change and on a resize of the viewport. Each setter is called only for a
// changed value, so a resize that yields the same cell size leaves the browser alone.
void StylePresetsContentView::updateCellSize()
{
    if (!m_presetsBrowserView || !m_presetsBrowserScrollView)
        return;
    const QString key = currentFilterPresetCategory().value(QStringLiteral("categoryKey")).toString();
    const double visibleWidth = m_presetsBrowserScrollView->viewport()->width();
    const CellLayout layout = cellLayoutForVisibleWidth(visibleWidth, m_previewAspect, key, m_previewHasMaskSize);
    if (m_presetsBrowserView->cellSpacing() != CellSpacing)
        m_presetsBrowserView->setCellSpacing(CellSpacing);
    if (m_presetsBrowserView->innerCellPadding() != InnerCellPadding)
        m_presetsBrowserView->setInnerCellPadding(InnerCellPadding);
    if (m_presetsBrowserView->cellSize() != layout.cellSize)
        m_presetsBrowserView->setCellSize(layout.cellSize);
}

// Empties the browser at once and fills it later. Each call restarts the timer, so several calls
// in quick succession end in one delayedRebuild.
void StylePresetsContentView::rebuild()
{
    if (isTornDown())
        return;
    m_rebuildTimer->stop();
    if (m_presetsBrowserView)
        m_presetsBrowserView->setItems({});
    m_rebuildTimer->start();
}

// Turns the presets of the current category into browser items. The category is read when the
// timer fires, not when rebuild was called.
void StylePresetsContentView::delayedRebuild()
{
    if (isTornDown() || !m_presetsBrowserView)
        return;
    const QVariantList presets = currentFilterPresetCategory().value(QStringLiteral("filterPresets")).toList();
    auto* group = m_objectToPreview ? qobject_cast<const ECGroupObject*>(m_objectToPreview.get()) : nullptr;
    if (group && group->subObjects().isEmpty()) {
        m_presetsBrowserView->setItems({});
        return;
    }
    // A first pass finds out whether two presets differ in category; with a single category no
    // headers are made. Entries that hold no preset are skipped in both passes.
    bool grouping = false;
    QString firstCategory;
    for (int i = 0; i < presets.size(); ++i) {
        const ECFilterPresetRef preset = presets.at(i).value<ECFilterPresetRef>();
        if (!preset)
            continue;
        if (firstCategory.isNull())
            firstCategory = preset->categoryName();
        else if (preset->categoryName() != firstCategory)
            grouping = true;
    }
    // The identifier names the object and its content state, so an edit asks for new images.
    ECBaseObject* source = m_observedOriginalObject;
    // Object "A" in state 7 gives the suffix " A 7", which is added to each preset's file
    // identifier below.
    const QString objectPart = source
        ? QStringLiteral(" %1 %2").arg(source->uniqueIdentifier()).arg(source->contentIsDirtyMagicNumber())
        : QStringLiteral(" - 0");
    // One map serves all items, so they share a single preview object through the reference in it.
    QVariantMap userInfo;
    userInfo.insert(kObjectToPreviewKey, QVariant::fromValue(m_objectToPreview));
    userInfo.insert(kBackingScaleKey, backingScaleFactorIfAvailable(this));

    QList<ImageBrowserBaseItemPtr> items;
    QString lastGroup;
    bool hasGroup = false;
    for (const QVariant& value : presets) {
        const ECFilterPresetRef preset = value.value<ECFilterPresetRef>();
        if (!preset)
            continue;
        // A header goes in wherever the category differs from the one before, so presets need to
        // arrive sorted by category: A, A, B, A would give three headers, two of them for A.
        // hasGroup forces the first header, since an empty category name would equal the initial
        // lastGroup.
        if (grouping && (!hasGroup || preset->categoryName() != lastGroup)) {
            auto header = ImageBrowserGroupItem::create();
            header->setGroupTitle(preset->localizedCategoryName());
            items.append(header);
            lastGroup = preset->categoryName();
            hasGroup = true;
        }
        auto item = ImageBrowserItem::create();
        item->setRepresentedObject(QVariant::fromValue(preset));
        item->setUserInfo(userInfo);
        item->setIdentifier(preset->fileIdentifier() + objectPart);
        items.append(item);
    }
    m_presetsBrowserView->setEmptyPlaceholderString(QString());
    m_presetsBrowserView->setItems(items);
}

// --- Actions

void StylePresetsContentView::applyPreset(const ECFilterPresetRef& preset)
{
    if (!preset)
        return;
    const QList<ECBaseObject*> selection = selectedObjects();
    ContainerView* container = containerView();
    QWidget* sheetWindow = container ? container->windowToDisplaySheets() : nullptr;
    // With nothing selected the user gets a message, and no undo group is opened.
    if (selection.isEmpty()) {
        Alert alert;
        alert.setAlertStyle(Alert::WarningAlertStyle);
        alert.setMessageText(localized(QStringLiteral("_PresetView_SelectALayerMessage")));
        alert.setInformativeText(localized(QStringLiteral("_PresetView_SelectALayerInformative")));
        alert.beginSheetModalForWindow(sheetWindow ? sheetWindow : window(), {});
        return;
    }
    ECDocument* doc = document();
    QUndoStack* stack = doc ? doc->undoManager() : selection.first()->undoManager();
    // The guard lives to the end of the method, so the changes to all selected objects fall within
    // one group.
    KTUndoGroupGuard group(stack, localized(QStringLiteral("_StylePresetsContentView_Undo_ApplyPreset")));
    for (ECBaseObject* object : selection) {
        // A refused preset leaves that object as it was; the others are still styled.
        if (!preset->applyToObject(object))
            qCWarning(lcStylePresets) << "Preset" << preset->name() << "cannot be applied to" << object->className();
    }
}

void StylePresetsContentView::deleteUserPreset(const ECFilterPresetRef& preset)
{
    // Presets that are not the user's own are left alone. On success nothing is refreshed here;
    // that is left to the constructor's observer of the user preset notification.
    if (!preset || !preset->isUserPreset())
        return;
    QString reason;
    if (ECFilterPreset::deleteUserPreset(preset, &reason))
        return;
    ContainerView* container = containerView();
    QWidget* sheetWindow = container ? container->windowToDisplaySheets() : nullptr;
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    alert.setMessageText(localized(QStringLiteral("_StylePresetsContentView_DeleteUserStylePreset")));
    alert.setInformativeText(reason);
    alert.beginSheetModalForWindow(sheetWindow ? sheetWindow : window(), {});
}

void StylePresetsContentView::openPresetsLab()
{
    const QList<ECBaseObject*> selection = selectedObjects();
    // The lab works on the selected objects, so without a selection no sheet is opened.
    if (selection.isEmpty())
        return;
    ContainerView* container = containerView();
    QWidget* sheetWindow = container ? container->windowToDisplaySheets() : nullptr;
    SheetPresenter::shared().openPresetsLabSheet(selection, sheetWindow ? sheetWindow : window());
}

// --- Hooks

void StylePresetsContentView::createSubviews()
{
    BaseContainerContentView::createSubviews();
    QWidget* host = viewForSubviews();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* scrollView = new VibrancyScrollView(host);
    scrollView->setObjectName(QStringLiteral("presetsBrowserScrollView"));
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setAutoFillBackground(false);
    scrollView->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget below hands it to the scroll view. The minimum of 1
    // keeps its first size valid while the host has not been laid out.
    auto* browser
        = new ImageBrowserView(QRect(0, 0, std::max(host->width(), 1), std::max(host->height() - BottomBarHeight, 1)));
    browser->setObjectName(QStringLiteral("presetsBrowserView"));
    browser->setItemBackgroundMode(1);
    browser->setCellSpacing(CellSpacing);
    browser->setInnerCellPadding(InnerCellPadding);
    scrollView->setWidget(browser);
    browser->setDelegate(this);
    // The filter sits on the viewport, not on the scroll view, because the viewport's width is
    // what updateCellSize measures.
    scrollView->viewport()->installEventFilter(this);
    m_presetsBrowserScrollView = scrollView;
    m_presetsBrowserView = browser;

    auto* bar = new StylePresetsContentViewPresetCategoryView(QRect(0, 0, host->width(), BottomBarHeight), this, host);
    bar->setFixedHeight(BottomBarHeight);
    m_presetCategoryView = bar;
    layout->addWidget(scrollView, 1);
    layout->addWidget(bar, 0);
    // Categories may have been set before the bar existed, so its visibility is taken from the
    // list as it stands now.
    bar->setVisible(!m_filterPresetCategories.isEmpty());
}

// Passes the event on after updating the cell size; the base class result decides whether it is
// consumed.
bool StylePresetsContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_presetsBrowserScrollView && watched == m_presetsBrowserScrollView->viewport()
        && event->type() == QEvent::Resize)
        updateCellSize();
    return BaseContainerContentView::eventFilter(watched, event);
}

// The user preset observer calls this too, so it also runs when the selection is the same as
// before.
void StylePresetsContentView::selectedObjectsDidChange()
{
    BaseContainerContentView::selectedObjectsDidChange();
    updatePresets();
}

// Ignores changes that leave out the observed object, even if another selected object changed,
// since the thumbnails are drawn from the observed one alone.
void StylePresetsContentView::objectsDidChange(const QList<ECBaseObject*>& changedObjects,
                                               ECObjectsContainer* inObjectsContainer, ECChangeAspects aspects)
{
    BaseContainerContentView::objectsDidChange(changedObjects, inObjectsContainer, aspects);
    ECBaseObject* source = m_observedOriginalObject;
    if (!source || !changedObjects.contains(source))
        return;
    // A drag changes the object continuously: the thumbnails follow once it ends.
    if (m_userIsChangingObjects) {
        // Leaves a note for userDidEndChangingObjects, which then runs one update for the whole
        // drag.
        m_objectsChangedWhileUserWasChanging = true;
        return;
    }
    updatePresets();
}

void StylePresetsContentView::documentInContainerDidChange()
{
    BaseContainerContentView::documentInContainerDidChange();
    updatePresets();
}

// Refills the grid that willRemoveAsFrontView emptied and picks up what changed in the meantime.
void StylePresetsContentView::willAddAsFrontView()
{
    BaseContainerContentView::willAddAsFrontView();
    updatePresets();
}

void StylePresetsContentView::willRemoveAsFrontView()
{
    BaseContainerContentView::willRemoveAsFrontView();
    // A pending fill has to be stopped as well, or it would put items back after they are cleared
    // below.
    m_rebuildTimer->stop();
    if (m_presetsBrowserView)
        m_presetsBrowserView->setItems({});
}

// Has to be paired with userDidEndChangingObjects. Until then objectsDidChange postpones its
// updates and the browser's check for missing images stays suspended.
void StylePresetsContentView::userDidBeginChangingObjects()
{
    BaseContainerContentView::userDidBeginChangingObjects();
    m_userIsChangingObjects = true;
    if (m_presetsBrowserView)
        m_presetsBrowserView->suspendCheckForMissingImages();
}

// The postponed update runs before the check for missing images, so the check does not start on
// items that are about to be replaced.
void StylePresetsContentView::userDidEndChangingObjects()
{
    BaseContainerContentView::userDidEndChangingObjects();
    m_userIsChangingObjects = false;
    if (m_objectsChangedWhileUserWasChanging) {
        m_objectsChangedWhileUserWasChanging = false;
        updatePresets();
    }
    if (m_presetsBrowserView)
        m_presetsBrowserView->checkForMissingImages();
}

QString StylePresetsContentView::displayName() const
{
    return localized(QStringLiteral("_StylePresetsContentView_Title"));
}

QString StylePresetsContentView::placeholderString() const
{
    // Asks for a selection only if the active container has something to select; otherwise the
    // base class text can be used.
    if (!m_objectToPreview) {
        ECDocumentCanvasView* canvas = documentCanvasView();
        ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
        if (container && !container->objects().isEmpty())
            return localized(QStringLiteral("_StylePresetsContentView_SelectObjectPlaceholder"));
    }
    // A selected object with nothing to preview gets its own text; updatePresets hides the grid in
    // that case.
    if (m_observedOriginalObject && !m_observedOriginalObject->hasAnyContentToPreview())
        return localized(QStringLiteral("_StylePresetsContentView_ObjectHasNoContentToPreview"));
    return BaseContainerContentView::placeholderString();
}

// May be called more than once. The timer and the content observation are stopped before the
// browser, so they start no new work while it shuts down, and the base class comes last.
void StylePresetsContentView::teardown()
{
    if (isTornDown())
        return;
    if (m_rebuildTimer)
        m_rebuildTimer->stop();
    m_userPresetsObservation.release();
    m_contentObservation.invalidate();
    m_observedOriginalObject = nullptr;
    if (m_presetsBrowserView) {
        // Waits for running thumbnail requests; none reaches this panel afterwards.
        m_presetsBrowserView->teardown();
        // Cleared only after the wait above, because a request still running may call this
        // delegate until it finishes.
        m_presetsBrowserView->setDelegate(nullptr);
    }
    if (m_presetsBrowserScrollView)
        m_presetsBrowserScrollView->viewport()->removeEventFilter(this);
    if (m_presetCategoryView)
        m_presetCategoryView->teardown();
    // Gives up the panel's reference; the object is deleted once no item or request holds another.
    m_objectToPreview.reset();
    BaseContainerContentView::teardown();
}

// --- Browser delegate

void StylePresetsContentView::imageBrowserViewDidClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                             ImageBrowserItemView*)
{
    if (item)
        applyPreset(item->representedObject().value<ECFilterPresetRef>());
}

// Works from the item and the view, not from the panel's members, which may already belong to
// another selection. A missing item, view, preset or preview object gives an empty image.
QImage StylePresetsContentView::imageBrowserViewRequestsImageForItem(ImageBrowserView* view,
                                                                     const ImageBrowserItemPtr& item,
                                                                     double withBackingScaleFactor)
{
    if (!item || !view)
        return {};
    const ECFilterPresetRef preset = item->representedObject().value<ECFilterPresetRef>();
    // The request holds the preview object itself: the panel may drop it meanwhile.
    const ECPreviewObjectRef shared = item->userInfo().toMap().value(kObjectToPreviewKey).value<ECPreviewObjectRef>();
    if (!preset || !shared)
        return {};
    const QSizeF cell = view->cellSize();
    // Padding comes off both ends of each side: with a padding of 4, a side of 54 would leave 46.
    const QSizeF maximumSize(cell.width() - 2 * InnerCellPadding, cell.height() - 2 * InnerCellPadding);
    return preset->thumbnailForPreviewObject(shared.get(), withBackingScaleFactor > 0 ? withBackingScaleFactor : 1.0,
                                             maximumSize);
}

// A null result means no menu, as for presets that are not the user's own. The returned menu has
// no parent, so its lifetime is up to the caller.
QMenu* StylePresetsContentView::contextualMenuForItem(const ImageBrowserItemPtr& item, ImageBrowserView*)
{
    if (!item)
        return nullptr;
    const ECFilterPresetRef preset = item->representedObject().value<ECFilterPresetRef>();
    if (!preset || !preset->isUserPreset())
        return nullptr;
    auto* menu = new QMenu;
    QAction* action = menu->addAction(localized(QStringLiteral("_StylePresetsContentView_DeleteUserStylePreset")));
    action->setObjectName(QStringLiteral("deleteUserPreset"));
    action->setData(QVariant::fromValue(preset));
    QPointer<StylePresetsContentView> self(this);
    // The menu is the connection's context, so the connection ends with it. The preset is captured
    // by value and stays available even if the grid is rebuilt while the menu is open.
    connect(action, &QAction::triggered, menu, [self, preset] {
        if (self)
            self->deleteUserPreset(preset);
    });
    return menu;
}
