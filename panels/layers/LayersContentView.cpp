// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentView.h"

#include "controls/ButtonBarItem.h"
#include "controls/VibrancyScrollView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECPreferenceController.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panelkit/ContainerView.h"
#include "panels/layers/LayersContentViewGroupRowView.h"
#include "panels/layers/LayersContentViewObjectRowView.h"
#include "panels/layers/LayersContentViewObjectsContainerRowView.h"
#include "panels/layers/LayersContentViewRowGeometry.h"
#include "panels/layers/LayersContentViewRowsContainerView.h"
#include "platform/foundation/StringTables.h"

#include <QDrag>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

// Shows the document's artboards, groups and objects as a list of indented rows that follows the
// model, the canvas selection and the scroll position. rebuildRowsAnimated() matches rows to
// objects, reusing the ones it has, and alignRows() then stacks them and attaches those near the
// viewport to the container. Scrolling attaches and detaches rows by the frames of the last align,
// so a change to the list must be followed by an align. Clicks change the canvas selection, and
// selectedObjectsDidChange() brings the rows' states into line with it. Timers put off highlights,
// previews and the settling of animations.
const QString LayersContentView::RevealObjectNotification
    = QStringLiteral("LayersContentView_RevealObjectNotification");
const QString LayersContentView::ObjectToRevealKey = QStringLiteral("objectToReveal");

void LayersContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<LayersContentView>(QStringLiteral("LayersContentView"));
}

bool LayersContentView::shouldBeAddedToContainerView(ContainerView*) { return true; }

// Sets up observers and timers only. The scroll area and the rows container come in
// createSubviews(), which is why the layout methods check them for null.
LayersContentView::LayersContentView(ContainerView* containerView)
    : BaseContainerContentView(containerView)
{
    setObjectName(QStringLiteral("LayersContentView"));
    m_tintToken = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    m_revealToken = NotificationCenter::defaultCenter().addObserver(
        RevealObjectNotification, nullptr,
        [this](const Notification& n) {
            // Carried as a plain QObject because both objects and artboards have rows; a
            // notification without one is ignored.
            QObject* object = n.userInfo.value(ObjectToRevealKey).value<QObject*>();
            if (object)
                revealObject(object);
        },
        this);
    m_highlightTimer.setSingleShot(true);
    m_highlightTimer.setInterval(100);
    connect(&m_highlightTimer, &QTimer::timeout, this, &LayersContentView::delayedUpdateHighlightedObjectInCanvas);
    m_finalFramesTimer.setSingleShot(true);
    m_finalFramesTimer.setInterval(310);
    connect(&m_finalFramesTimer, &QTimer::timeout, this, &LayersContentView::setFinalFramesAfterAnimation);
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(50);
    connect(&m_previewTimer, &QTimer::timeout, this, &LayersContentView::rebuildNextPreview);
    // Not single-shot like the other timers: it keeps firing until it is stopped.
    m_autoscrollTimer.setInterval(50);
    connect(&m_autoscrollTimer, &QTimer::timeout, this, &LayersContentView::autoscrollForDrag);
}

// If teardown() has already run, its guard makes this call do nothing.
LayersContentView::~LayersContentView() { teardown(); }

void LayersContentView::teardown()
{
    if (isTornDown())
        return;
    // The observers go first, so that no notification reaches a view that is half taken apart.
    m_revealToken.release();
    m_tintToken.release();
    // A running drag is ended before the rows are deleted further down.
    if (m_dragIsExecuting)
        QDrag::cancel();
    cancelRowDragging();
    m_finalFramesTimer.stop();
    m_highlightTimer.stop();
    m_previewTimer.stop();
    watchScreenForBackingStoreScale(nullptr);
    m_lastClickedRowForShiftSelection = nullptr;
    // The members are emptied before the rows go, so code reached from a row's own teardown finds
    // no half-deleted list. The copy keeps the rows reachable for deletion.
    const QList<LayersContentViewBaseRowView*> rows = m_currentRows;
    m_currentRows.clear();
    m_rowMap.clear();
    m_hoveredRows.clear();
    for (LayersContentViewBaseRowView* row : rows) {
        row->rowWillBeRemovedFromSuperView();
        row->teardown();
        delete row;
    }
    m_objectsToCalculatePreviews.clear();
    m_queuedPreviewObjects.clear();
    invalidatePreviewCache();
    BaseContainerContentView::teardown();
}

// Hooks

void LayersContentView::createSubviews()
{
    BaseContainerContentView::createSubviews();
    auto* scroll = new VibrancyScrollView(viewForSubviews());
    scroll->setFrameShape(QFrame::NoFrame);
    // alignRowsAnimated() sizes the container itself, from the height of the rows and the width
    // they need, so the scroll area must not resize it.
    scroll->setWidgetResizable(false);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Stays off until alignRowsAnimated() finds rows wider than the viewport.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds until frameDidChange() gives the scroll area the full rectangle. The lower bound keeps
    // the height from going negative in a view less than 10 pixels high.
    scroll->setGeometry(0, 5, viewForSubviews()->width(), std::max(0, viewForSubviews()->height() - 10));
    m_rowsScrollView = scroll;
    // The size is provisional; the first align replaces it.
    m_rowsContainerView = new LayersContentViewRowsContainerView(QRect(0, 0, 200, 200), this);
    m_rowsContainerView->setObjectName(QStringLiteral("rowsContainerView"));
    // One sheet for all row buttons: bare images, no pop-up arrow.
    m_rowsContainerView->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    scroll->setWidget(m_rowsContainerView);
    // The rows take the list's width, which is only known once the viewport has it: a panel
    // placed while hidden (moved into another window) gets its size when shown.
    scroll->viewport()->installEventFilter(this);
    // The scroll area turns filling on; the panel's colour shows through instead.
    m_rowsContainerView->setAutoFillBackground(false);
    scroll->show();
    // Rows far from the viewport are not children of the container, so scrolling has to attach the
    // ones that come near.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &LayersContentView::updateRowSuperviewsForVisibleRectChange);
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &LayersContentView::updateRowSuperviewsForVisibleRectChange);
}

void LayersContentView::frameDidChange()
{
    BaseContainerContentView::frameDidChange();
    if (!m_rowsScrollView)
        return;
    m_rowsScrollView->setGeometry(viewForSubviews()->rect());
    // Aligned here as well as in eventFilter(), which ignores a change of height alone: the
    // container must stay at least as tall as the viewport. Without animation the rows keep up
    // with a live resize.
    alignRowsAnimated(false);
    updateRowSuperviewsForVisibleRectChange();
}

bool LayersContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_rowsScrollView && watched == m_rowsScrollView->viewport()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Only the width affects the rows. Switching the horizontal scroll bar during an align
        // changes the viewport's height, and reacting to that would start another align from
        // inside the first.
        if (resize->size().width() != resize->oldSize().width()) {
            alignRowsAnimated(false);
            updateRowSuperviewsForVisibleRectChange();
        }
    }
    return BaseContainerContentView::eventFilter(watched, event);
}

// An empty list means that everything may have changed: the rows are rebuilt and each row's
// preview is made again. Otherwise the aspects decide, Structure for the rows and Geometry,
// Appearance or Structure for the previews, so a change with none of these does neither.
void LayersContentView::objectsDidChange(const QList<ECBaseObject*>& changedObjects,
                                         ECObjectsContainer* inObjectsContainer, ECChangeAspects aspects)
{
    BaseContainerContentView::objectsDidChange(changedObjects, inObjectsContainer, aspects);
    // Only a change of structure moves rows. A row retitles itself on a rename (it observes
    // its object), so a name, label or lock redraws no preview either.
    if (changedObjects.isEmpty() || aspects.testFlag(ECChangeAspect::Structure)) {
        // Ended before the rebuild, which may remove the rows that take part in the drag.
        cancelRowDragging();
        rebuildRowsAnimated(true);
    }
    const bool pictureChanged
        = aspects & (ECChangeAspect::Geometry | ECChangeAspect::Appearance | ECChangeAspect::Structure);
    if (!changedObjects.isEmpty() && pictureChanged) {
        // A set, because several changed objects can lead to the same object, which needs
        // invalidating only once.
        QSet<ECBaseObject*> set;
        for (ECBaseObject* object : changedObjects)
            collectObjectsToInvalidateForObject(object, set);
        QSet<ECObjectsContainer*> containers;
        if (inObjectsContainer)
            containers.insert(inObjectsContainer);
        for (ECBaseObject* object : std::as_const(set)) {
            invalidatePreviewCacheForObject(object);
            addObjectToCalculatePreview(object);
            // An instance on another artboard changes that artboard's picture too.
            if (ECObjectsContainer* container = object->objectsContainer())
                containers.insert(container);
        }
        for (ECObjectsContainer* container : std::as_const(containers)) {
            invalidatePreviewCacheForObject(container);
            addObjectToCalculatePreview(container);
        }
    } else if (changedObjects.isEmpty()) {
        // Runs after the rebuild above, so rows that were just created are included.
        for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows)) {
            invalidatePreviewCacheForObject(row->representedObject());
            addObjectToCalculatePreview(row->representedObject());
        }
    }
    // The flag holds back animation until a document with a primary container has been shown once.
    // The first real list therefore appears in place, and later changes to it can move.
    if (document() && document()->primaryObjectsContainer())
        m_isFirstRebuildAndAlign = false;
}

void LayersContentView::documentInContainerDidChange()
{
    BaseContainerContentView::documentInContainerDidChange();
    objectsDidChange({}, nullptr);
}

void LayersContentView::didAddToContainerView()
{
    BaseContainerContentView::didAddToContainerView();
    objectsDidChange({}, nullptr);
}

void LayersContentView::selectedObjectsDidChange()
{
    BaseContainerContentView::selectedObjectsDidChange();
    // The selection does not affect which rows exist, so their states are updated without a
    // rebuild.
    updateSelectionStates();
}

QString LayersContentView::placeholderString() const
{
    // The message needs an empty primary container and no second one: with two artboards there are
    // rows worth showing, even if both are empty.
    ECDocument* doc = document();
    if (doc && doc->objectsContainersCount() < 2
        && (!doc->primaryObjectsContainer() || doc->primaryObjectsContainer()->objects().isEmpty()))
        return localized(QStringLiteral("_LayersContentView_NoLayersPlaceholderMessage"));
    return BaseContainerContentView::placeholderString();
}

QString LayersContentView::displayName() const { return localized(QStringLiteral("_LayersContentView_Title")); }

void LayersContentView::principalBackgroundColorDidChange()
{
    BaseContainerContentView::principalBackgroundColorDidChange();
    for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows))
        row->principalBackgroundColorDidChange();
}

void LayersContentView::canvasDidEnterFocusMode()
{
    BaseContainerContentView::canvasDidEnterFocusMode();
    // An open name field is closed first, as the rebuild may remove the row that holds it.
    forceRemoveLayerNameTextFieldFromAllRows();
    updateTopButtonBar();
    rebuildRowsAnimated(true);
}

void LayersContentView::canvasDidExitFocusMode()
{
    BaseContainerContentView::canvasDidExitFocusMode();
    forceRemoveLayerNameTextFieldFromAllRows();
    updateTopButtonBar();
    rebuildRowsAnimated(true);
}

void LayersContentView::canvasDidChangeRootLevelObjectsForFocusMode()
{
    BaseContainerContentView::canvasDidChangeRootLevelObjectsForFocusMode();
    // In focus mode the top rows come from the canvas and not from the document, so a new set of
    // roots needs a new list.
    rebuildRowsAnimated(true);
}

void LayersContentView::windowDidEnterFullScreen()
{
    BaseContainerContentView::windowDidEnterFullScreen();
    // Hover is forgotten across the switch; a row that missed its leave event would otherwise keep
    // its object highlighted in the canvas.
    flushHoveredRowViews();
}

void LayersContentView::windowDidExitFullScreen()
{
    BaseContainerContentView::windowDidExitFullScreen();
    flushHoveredRowViews();
}

void LayersContentView::windowStateDidChange()
{
    BaseContainerContentView::windowStateDidChange();
    // Selected rows draw their gradient by the window's active state.
    for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows))
        if (row->isSelected() || row->isSubSelected())
            row->update();
}

void LayersContentView::appearanceChanged()
{
    // What the rows share as a class is refreshed before the single rows are, so that they do not
    // redraw with the old appearance.
    LayersContentViewBaseRowView::classAppearanceChanged();
    objectsDidChange({}, nullptr);
    for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows))
        row->appearanceChanged();
}

QSize LayersContentView::minimumSize() const
{
    QSize size = BaseContainerContentView::minimumSize();
    // Widens the base minimum to what the deepest row needs, so the panel's minimum grows with the
    // nesting.
    return QSize(std::max<int>(size.width(), int(requiredMinimumWidth())), size.height());
}

// Only announces the change; topButtonBarItems() makes the focus mode items anew each time it is
// read.
void LayersContentView::updateTopButtonBar() { didChangeValueForKey(QStringLiteral("topButtonBarItems")); }

QList<ButtonBarItemPtr> LayersContentView::topButtonBarItems()
{
    QList<ButtonBarItemPtr> items = BaseContainerContentView::topButtonBarItems();
    if (!isInFocusMode())
        return items;
    auto* label = new QLabel(localized(QStringLiteral("_LayersContentView_FocusModeTitle")));
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->adjustSize();
    auto name = ButtonBarItem::create(QStringLiteral("DisplayName"));
    name->setAlignment(1);
    name->setCustomView(label);
    // Minimum and maximum are both the label's width, measured after adjustSize(), so the bar
    // neither stretches nor squeezes the title.
    name->setMinWidth(label->width());
    name->setMaxWidth(label->width());
    items.append(name);
    auto done = ButtonBarItem::create(QStringLiteral("DoneButton"));
    done->setAlignment(2);
    done->setTitle(localized(QStringLiteral("_LayersContentView_ExitFocusModeButton")));
    done->setBorder(1);
    // The button acts on the canvas directly. The panel follows through canvasDidExitFocusMode(),
    // which refreshes the bar and so drops these two items.
    done->setTarget(documentCanvasView());
    done->setMouseUpAction(QStringLiteral("exitFocusMode"));
    items.append(done);
    return items;
}

bool LayersContentView::isInFocusMode() const
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    return canvas && canvas->isInFocusMode();
}

bool LayersContentView::animatesNow(bool animated) const
{
    return animated && !m_isFirstRebuildAndAlign && ECPreferenceController::animateGUI();
}

// Rebuild

void LayersContentView::rebuildRowsAnimated(bool animated)
{
    if (isTornDown() || !m_rowsContainerView)
        return;
    m_isCurrentlyRebuilding = true;
    QList<QObject*> roots;
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (canvas && canvas->isInFocusMode()) {
        for (ECBaseObject* object : canvas->rootLevelObjectsForFocusMode())
            roots.append(object);
    }
    // Also the fallback for focus mode without root objects: the list then shows the artboards.
    if (roots.isEmpty() && document())
        for (ECObjectsContainer* container : document()->objectsContainers())
            roots.append(container);
    // Rows are reused. The walk collects the rows still wanted and numbers them in display order,
    // the sort brings m_currentRows into that order, and rows the walk did not reach are removed.
    // Aligning comes last because it stacks the rows in list order.
    QSet<LayersContentViewBaseRowView*> used;
    qint64 rowIndex = 0;
    rebuildRowsForObjects(roots, nullptr, 0, false, used, rowIndex);
    // New rows were appended at the end and get their place here. Rows not reached still carry old
    // numbers that can tie with new ones, which does no harm as they are removed next.
    std::stable_sort(m_currentRows.begin(), m_currentRows.end(),
                     [](const auto* a, const auto* b) { return a->rowIndex() < b->rowIndex(); });
    // A copy, because removeRow() takes rows out of m_currentRows during the loop.
    const QList<LayersContentViewBaseRowView*> rows = m_currentRows;
    for (LayersContentViewBaseRowView* row : rows)
        if (!used.contains(row))
            removeRow(row);
    alignRowsAnimated(animated);
    // Both values depend on the finished list, so observers are told only after the align.
    didChangeValueForKey(QStringLiteral("requiredMinimumWidth"));
    didChangeValueForKey(QStringLiteral("placeholderString"));
    m_isCurrentlyRebuilding = false;
    emit rowsRebuilt(int(m_currentRows.size()));
}

// Walks depth first and numbers a row before its children, so these follow directly below it. For
// an artboard holding an expanded group G with x and y, and then z, the artboard gets 0, z 1, G 2,
// y 3 and x 4.
void LayersContentView::rebuildRowsForObjects(const QList<QObject*>& objects, LayersContentViewBaseRowView* superRow,
                                              qint64 level, bool superGroupRowHasJustBeenExpanded,
                                              QSet<LayersContentViewBaseRowView*>& usedRows, qint64& rowIndex)
{
    QList<QObject*> ordered = objects;
    // Below the top level the last object of a list gets the uppermost row. Roots keep the order
    // they are given in, including the root objects of focus mode.
    if (level > 0)
        std::reverse(ordered.begin(), ordered.end());
    const std::optional<QSet<QObject*>> only = onlyDisplayObjects();
    ECDocumentCanvasView* canvas = documentCanvasView();
    const QList<ECBaseObject*> selected = canvas ? canvas->selectedObjects() : QList<ECBaseObject*>();
    for (QObject* object : std::as_const(ordered)) {
        // Skipping an object skips the whole branch under it, even if the filter contains one of
        // its sub-objects.
        if (only && !only->contains(object))
            continue;
        bool created = false;
        LayersContentViewBaseRowView* row = rowForObject(object, &created);
        if (!row)
            continue;
        row->setRowLevel(level);
        const bool isContainerRow = qobject_cast<LayersContentViewObjectsContainerRowView*>(row);
        if (auto* base = qobject_cast<ECBaseObject*>(object))
            row->setIsSelected(selected.contains(base));
        else if (isContainerRow)
            row->setIsSelected(canvas && canvas->directlySelectedObjectsContainer() == object);
        row->setIsSubSelected(isContainerRow && canvas && canvas->activeObjectsContainer() == object);
        row->setSuperRow(superRow);
        row->setRowIndex(rowIndex++);
        if (created) {
            // The two flags choose the entrance in alignRows(): a row shown by opening a group
            // drops down from above, any other new row slides in from the left.
            if (superGroupRowHasJustBeenExpanded)
                row->hasJustBeenMadeVisibleByGroupButNeverAligned = true;
            else
                row->hasJustBeenAddedButNeverAligned = true;
        }
        // A reused row that already has a picture is not queued again; objectsDidChange() takes
        // care of pictures that are out of date.
        if (row->previewImage().isNull())
            addObjectToCalculatePreview(object);
        usedRows.insert(row);
        const QList<QObject*> subObjects = row->subObjects();
        // The children of a collapsed row are not visited, so rows they had before stay out of
        // usedRows and the caller removes them.
        if (!subObjects.isEmpty() && !row->isCollapsed()) {
            // Passed on to deeper levels, so that new rows in open groups inside the expanded one
            // enter in the same way.
            bool expanded = superGroupRowHasJustBeenExpanded;
            if (!expanded)
                if (auto* collection = qobject_cast<LayersContentViewBaseCollectionRowView*>(row))
                    expanded = collection->hasJustBeenExpanded;
            rebuildRowsForObjects(subObjects, row, level + 1, expanded, usedRows, rowIndex);
        }
    }
}

LayersContentViewBaseRowView* LayersContentView::findRowForObject(QObject* object) const
{
    return m_rowMap.value(object);
}

LayersContentViewBaseRowView* LayersContentView::createRowForObject(QObject* object)
{
    const QRect frame(0, 0, 200, 50);
    LayersContentViewBaseRowView* row = nullptr;
    // Groups are tested first, so that an object which is both a group and an ECBaseObject gets
    // the group row.
    if (qobject_cast<ECGroupObject*>(object))
        row = new LayersContentViewGroupRowView(frame, object, this);
    else if (qobject_cast<ECBaseObject*>(object))
        row = new LayersContentViewObjectRowView(frame, object, this);
    else if (qobject_cast<ECObjectsContainer*>(object))
        row = new LayersContentViewObjectsContainerRowView(frame, object, this);
    if (!row)
        return nullptr;
    // The row has no real place yet, its frame being provisional; it stays hidden until an align
    // has found one.
    row->hide();
    row->setUnhideAfterAlign(true);
    // List and map must change together; removeRow() undoes both. The row's position in the list
    // is put right by the sort in rebuildRowsAnimated().
    m_currentRows.append(row);
    m_rowMap.insert(object, row);
    return row;
}

LayersContentViewBaseRowView* LayersContentView::rowForObject(QObject* object, bool* hasJustBeenCreated)
{
    LayersContentViewBaseRowView* row = findRowForObject(object);
    const bool create = !row;
    if (create)
        row = createRowForObject(object);
    // Stays false when the object is of a kind that gets no row, even though none was found.
    if (hasJustBeenCreated)
        *hasJustBeenCreated = create && row;
    return row;
}

LayersContentViewBaseRowView* LayersContentView::previousRowForRow(const LayersContentViewBaseRowView* row) const
{
    // A row that is not in the list has index -1 and, like the first row, gets no previous one.
    const qsizetype i = m_currentRows.indexOf(row);
    return i > 0 ? m_currentRows.at(i - 1) : nullptr;
}

LayersContentViewBaseRowView* LayersContentView::nextRowForRow(const LayersContentViewBaseRowView* row) const
{
    const qsizetype i = m_currentRows.indexOf(row);
    return i >= 0 && i + 1 < m_currentRows.size() ? m_currentRows.at(i + 1) : nullptr;
}

QList<LayersContentViewBaseRowView*> LayersContentView::findAllDirectSubRowsOfRow(
    const LayersContentViewBaseRowView* row) const
{
    // Finds only children that have rows; those of a collapsed group have none.
    QList<LayersContentViewBaseRowView*> result;
    for (LayersContentViewBaseRowView* candidate : m_currentRows)
        if (candidate->superRow() == row)
            result.append(candidate);
    return result;
}

QList<LayersContentViewBaseRowView*> LayersContentView::findAllSubRowsOfRow(
    const LayersContentViewBaseRowView* row) const
{
    QList<LayersContentViewBaseRowView*> result;
    // Each child is followed by its own descendants, so the result is in display order when
    // m_currentRows is.
    for (LayersContentViewBaseRowView* sub : findAllDirectSubRowsOfRow(row)) {
        result.append(sub);
        result.append(findAllSubRowsOfRow(sub));
    }
    return result;
}

void LayersContentView::removeRow(LayersContentViewBaseRowView* row)
{
    if (!m_currentRows.contains(row))
        return;
    // The key is found by searching for the row, so its object, which may already be gone, is not
    // touched.
    m_rowMap.remove(m_rowMap.key(row));
    m_currentRows.removeOne(row);
    // References to the row are dropped while it still exists, since the hover set is read later
    // by a timer.
    m_hoveredRows.remove(row);
    if (m_lastClickedRowForShiftSelection == row)
        m_lastClickedRowForShiftSelection = nullptr;
    // During a rebuild these are rows that are to be removed themselves, because each row kept has
    // just been given a parent that is kept too.
    for (LayersContentViewBaseRowView* other : std::as_const(m_currentRows))
        if (other->superRow() == row)
            other->setSuperRow(nullptr);
    row->removeFromRowsContainerViewAnimated(true);
    row->teardown();
    // Deletion waits for the event loop, as a rebuild may have been started from one of the row's
    // own event handlers.
    row->deleteLater();
}

void LayersContentView::forceRemoveLayerNameTextFieldFromAllRows()
{
    for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows))
        row->forceRemoveLayerNameTextField();
}

void LayersContentView::updateSelectionStates()
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    const QList<ECBaseObject*> selected = canvas ? canvas->selectedObjects() : QList<ECBaseObject*>();
    for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows)) {
        const bool wasSelected = row->isSelected();
        const bool wasSubSelected = row->isSubSelected();
        QObject* object = row->representedObject();
        const bool isContainerRow = qobject_cast<LayersContentViewObjectsContainerRowView*>(row);
        if (auto* base = qobject_cast<ECBaseObject*>(object))
            row->setIsSelected(selected.contains(base));
        else if (isContainerRow)
            row->setIsSelected(canvas && canvas->directlySelectedObjectsContainer() == object);
        else
            row->setIsSelected(false);
        row->setIsSubSelected(isContainerRow && canvas && canvas->activeObjectsContainer() == object);
        // Neighbours hear only of real changes. When the selection moves from row 3 to row 7, rows
        // 2, 4, 6 and 8 are told and the rest of the list is left alone.
        if (wasSelected != row->isSelected() || wasSubSelected != row->isSubSelected()) {
            if (auto* previous = previousRowForRow(row))
                previous->rowBelowOrAboveHasChangedSelectionState();
            if (auto* next = nextRowForRow(row))
                next->rowBelowOrAboveHasChangedSelectionState();
        }
    }
}

// Alignment

void LayersContentView::alignRowsAnimated(bool animated)
{
    if (!m_rowsScrollView || !m_rowsContainerView)
        return;
    const QSize viewport = m_rowsScrollView->viewport()->size();
    int width = 0;
    const qint64 height = alignRows(m_currentRows, 0, animated, width);
    m_rowsScrollView->setHorizontalScrollBarPolicy(width > viewport.width() ? Qt::ScrollBarAsNeeded
                                                                            : Qt::ScrollBarAlwaysOff);
    // At least as tall as the viewport, so that the container also covers the empty space below
    // the last row.
    m_rowsContainerView->resize(width, int(std::max<qint64>(height, viewport.height())));
}

// Stacks the rows from startY downwards and returns their total height; minimumWidth receives the
// common width they were given. The list must already be in display order.
qint64 LayersContentView::alignRows(const QList<LayersContentViewBaseRowView*>& rows, int startY, bool animated,
                                    int& minimumWidth)
{
    const int viewWidth = m_rowsScrollView->viewport()->width();
    int m = 0;
    for (LayersContentViewBaseRowView* row : rows)
        m = std::max(m, row->rowLevelInsetForLevel(row->rowLevel()) + 150);
    // All rows share one width. In a viewport of 240 pixels, a deepest inset of 120 needs 270, so
    // each row becomes 270 wide and the caller allows the horizontal scroll bar.
    const int w = m >= viewWidth ? m : viewWidth;
    minimumWidth = w;
    const bool animate = animatesNow(animated);
    const bool first = m_isFirstRebuildAndAlign;
    int y = startY;
    beginCalculatingVisibility();
    for (LayersContentViewBaseRowView* row : rows) {
        const int h = row->requiredHeightForWidth(viewWidth);
        const QRect f(0, y, w, h);
        // Tested with the outset, so rows a little outside the viewport are attached and animated
        // as well.
        const bool visible = isRowWithFrameVisible(f, true);
        if (row->unhideAfterAlign())
            row->setUnhideAfterAlign(false);
        // A dragged row keeps its geometry and its last frame, yet its height is still added
        // below, so its place in the list stays open.
        if (!row->isCurrentlyDragging()) {
            const bool inContainer = row->parentWidget() == m_rowsContainerView;
            if (row->hasJustBeenAddedButNeverAligned && !first && visible && animate) {
                // Starts a quarter of the width to the left and slides into place.
                row->setGeometry(f.x() - w / 4, f.y(), w, h);
                row->addToRowContainerView(m_rowsContainerView, true);
                row->setFrameAnimated(f, true);
            } else if (row->hasJustBeenMadeVisibleByGroupButNeverAligned && !first && visible && animate) {
                // Starts two row heights above its place, so that it seems to come out of the
                // opened group.
                row->setGeometry(f.x(), f.y() - 2 * h, w, h);
                row->addToRowContainerView(m_rowsContainerView, false);
                row->setFrameAnimated(f, true);
            } else if (!first && visible && animate) {
                // A row whose target is unchanged is not touched, so an animation already heading
                // there runs on.
                if (f != row->frameFromLastAlign()) {
                    if (!inContainer) {
                        // A row coming into view from outside the container starts where the last
                        // align had put it.
                        row->setGeometry(row->frameFromLastAlign());
                        row->addToRowContainerView(m_rowsContainerView, true);
                    } else if (row->width() != f.width() || row->x() != f.x()) {
                        // Position and width across are set at once; only the vertical move and
                        // the height are left to animate.
                        row->setGeometry(f.x(), row->y(), f.width(), row->height());
                    }
                    row->setFrameAnimated(f, true);
                }
            } else {
                // Serves the first align, rows out of sight and animation switched off. An
                // animation still running would move the row away from the frame set here, so it
                // is stopped first.
                row->stopFrameAnimation();
                row->setGeometry(f);
                if (visible && !inContainer)
                    row->addToRowContainerView(m_rowsContainerView, false);
            }
            // Records the target, not the momentary position. Scrolling, revealing and the final
            // settling rely on it while the row may still be moving.
            row->setFrameFromLastAlign(f);
        }
        if (row->needsRedrawForChangedPropertiesDuringAlign) {
            row->redrawForChangedPropertiesAnimated(animate);
            row->needsRedrawForChangedPropertiesDuringAlign = false;
        }
        // The entrance flags last for a single align; left set, they would replay the entrance at
        // the next one.
        row->hasJustBeenAddedButNeverAligned = false;
        row->hasJustBeenMadeVisibleByGroupButNeverAligned = false;
        if (auto* collection = qobject_cast<LayersContentViewBaseCollectionRowView*>(row))
            collection->hasJustBeenExpanded = false;
        y += h;
    }
    endCalculatingVisibility();
    // Another animated align restarts the timer, so setFinalFramesAfterAnimation() waits for the
    // last of a quick series.
    if (animate)
        m_finalFramesTimer.start();
    return y - startY;
}

void LayersContentView::setFinalFramesAfterAnimation()
{
    for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows)) {
        // Stopped before the geometry is set, or a late animation step could move the row off its
        // final frame again.
        row->stopFrameAnimation();
        row->setGeometry(row->frameFromLastAlign());
    }
}

// Visible window

QRect LayersContentView::visibleRectToTestForRowsWithOutset(bool withOutset) const
{
    // An empty rectangle intersects nothing, so without a scroll area no row counts as visible.
    if (!m_rowsScrollView || !m_rowsContainerView)
        return {};
    const QPoint origin(m_rowsScrollView->horizontalScrollBar()->value(),
                        m_rowsScrollView->verticalScrollBar()->value());
    QRect visible(origin, m_rowsScrollView->viewport()->size());
    // Rows are kept ready well beyond the edges. Scrolled to 400 in a viewport 600 high, the
    // tested range grows from 400–1000 to -600–2000.
    if (withOutset)
        visible.adjust(-50, -1000, 50, 1000);
    return visible;
}

void LayersContentView::beginCalculatingVisibility()
{
    // Both rectangles are worked out once for a whole align. isRowWithFrameVisible() is meaningful
    // only between this call and endCalculatingVisibility(), which empties them; outside that span
    // it answers false.
    m_visibleWithOutset = visibleRectToTestForRowsWithOutset(true);
    m_visibleWithoutOutset = visibleRectToTestForRowsWithOutset(false);
}

bool LayersContentView::isRowWithFrameVisible(const QRect& frame, bool withOutset) const
{
    return frame.intersects(withOutset ? m_visibleWithOutset : m_visibleWithoutOutset);
}

void LayersContentView::endCalculatingVisibility()
{
    m_visibleWithOutset = QRect();
    m_visibleWithoutOutset = QRect();
}

void LayersContentView::updateRowSuperviewsForVisibleRectChange()
{
    if (!m_rowsContainerView)
        return;
    const QRect visible = visibleRectToTestForRowsWithOutset(true);
    for (LayersContentViewBaseRowView* row : std::as_const(m_currentRows)) {
        const bool inContainer = row->parentWidget() == m_rowsContainerView;
        // Judged by the frame from the last align, so a row still moving counts by where it is
        // going.
        if (row->frameFromLastAlign().intersects(visible)) {
            if (!inContainer) {
                row->setGeometry(row->frameFromLastAlign());
                row->addToRowContainerView(m_rowsContainerView, false);
            }
        } else if (inContainer && !row->isCurrentlyDragging()) {
            // Rows far outside the viewport leave the container but stay in m_currentRows. A
            // dragged row is left attached even when its place scrolls out of range.
            row->removeFromRowsContainerViewAnimated(false);
        }
    }
}

// Hover

void LayersContentView::addHoveredRowView(LayersContentViewBaseRowView* row)
{
    // Returns before the timer is touched, so repeated enter events do not put the highlight off.
    if (m_hoveredRows.contains(row))
        return;
    m_hoveredRows.insert(row);
    scheduleHighlightUpdate();
}

void LayersContentView::removeHoveredRowView(LayersContentViewBaseRowView* row)
{
    if (!m_hoveredRows.remove(row))
        return;
    scheduleHighlightUpdate();
}

void LayersContentView::flushHoveredRowViews()
{
    if (m_hoveredRows.isEmpty())
        return;
    m_hoveredRows.clear();
    scheduleHighlightUpdate();
}

// Starting a running timer begins its 100 ms again, so sweeping the pointer over many rows updates
// the canvas once, after it comes to rest.
void LayersContentView::scheduleHighlightUpdate() { m_highlightTimer.start(); }

void LayersContentView::delayedUpdateHighlightedObjectInCanvas()
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    QList<ECBaseObject*> objects;
    // Only a single hovered row highlights its object. With none, with two at once while the
    // pointer crosses between them, or with an artboard row, the list stays empty and the
    // highlight is cleared.
    if (m_hoveredRows.size() == 1)
        if (auto* object = (*m_hoveredRows.begin())->representedBaseObject())
            objects.append(object);
    canvas->setObjectsToHighlightIfNoneIsUnderMouse(objects);
}

// Clicks

void LayersContentView::rowHasBeenClicked(LayersContentViewBaseRowView* row, int, Qt::KeyboardModifiers modifiers)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!row || !canvas)
        return;
    if (auto* container = qobject_cast<ECObjectsContainer*>(row->representedObject())) {
        // The objects are deselected first, leaving the artboard as the only selection.
        setSelectedObjects({});
        canvas->setDirectlySelectedObjectsContainer(container, true);
        return;
    }
    ECBaseObject* object = row->representedBaseObject();
    if (!object)
        return;
    const bool shift = modifiers & Qt::ShiftModifier;
    // On macOS Qt reports the Command key as ControlModifier by default. Clicks with Option, or
    // with several of these keys together, match no branch below and change nothing.
    const bool command = modifiers & Qt::ControlModifier;
    const bool option = modifiers & Qt::AltModifier;
    if (!shift && !command && !option) {
        m_lastClickedRowForShiftSelection = row;
        setSelectedObjects({ object });
    } else if (command && !shift && !option) {
        // The row becomes the anchor even when this click deselects it. The next shift-click then
        // finds the anchor unselected and looks for another.
        m_lastClickedRowForShiftSelection = row;
        if (canvas->selectedObjects().contains(object))
            canvas->removeObjectsFromSelectedObjects({ object });
        else
            canvas->addObjectsToSelectedObjects({ object });
    } else if (shift && !command && !option) {
        qsizetype anchorIndex = -1;
        // An anchor counts only while its row is still selected, as the selection may have changed
        // elsewhere since the click.
        if (m_lastClickedRowForShiftSelection && m_lastClickedRowForShiftSelection->isSelected()) {
            anchorIndex = m_currentRows.indexOf(m_lastClickedRowForShiftSelection.data());
        } else {
            // Searches from the bottom, so the lowest selected row becomes the anchor and is
            // remembered for the next shift-click.
            for (qsizetype i = m_currentRows.size() - 1; i >= 0; --i)
                if (m_currentRows.at(i)->isSelected()) {
                    anchorIndex = i;
                    m_lastClickedRowForShiftSelection = m_currentRows.at(i);
                    break;
                }
            // With nothing selected the last row serves as anchor: among ten rows, a shift-click
            // on index 6 takes 6 to 9.
            if (anchorIndex < 0)
                anchorIndex = m_currentRows.size() - 1;
        }
        const qsizetype clicked = m_currentRows.indexOf(row);
        if (anchorIndex >= 0 && clicked >= 0) {
            QList<ECBaseObject*> toAdd;
            bool allObjects = true;
            // Works in both directions: anchor 5 and a click on 2 cover 2 to 5. Rows are only ever
            // added, and the anchor stays put, so the next shift-click starts from the same row.
            for (qsizetype i = std::min(anchorIndex, clicked); i <= std::max(anchorIndex, clicked); ++i) {
                LayersContentViewBaseRowView* candidate = m_currentRows.at(i);
                if (candidate->isSelected())
                    continue;
                if (auto* base = candidate->representedBaseObject())
                    toAdd.append(base);
                else
                    allObjects = false;
            }
            // A range across an artboard row changes nothing.
            if (allObjects && !toAdd.isEmpty())
                canvas->addObjectsToSelectedObjects(toAdd);
        }
    }
}

void LayersContentView::clearSelection()
{
    // Forgotten together with the selection, so that a later shift-click does not extend from an
    // old row.
    m_lastClickedRowForShiftSelection = nullptr;
    setSelectedObjects({});
}

qint64 LayersContentView::requiredMinimumWidth() const
{
    // Starts below the top level 0, so that a negative result means an empty list, which gets the
    // plain 200. Otherwise the deepest row's inset is added: an inset of 40 asks for 240.
    qint64 deepest = -1;
    for (LayersContentViewBaseRowView* row : m_currentRows)
        deepest = std::max(deepest, row->rowLevel());
    if (deepest < 0)
        return 200;
    return LayersContentViewRowGeometry::rowLevelInsetForLevel(LayersContentViewGroupRowView::BaseRowLevelInset,
                                                               deepest, isInFocusMode())
        + 200;
}

// Reveal

void LayersContentView::revealObject(QObject* object)
{
    auto* base = qobject_cast<ECBaseObject*>(object);
    ECDocumentCanvasView* canvas = documentCanvasView();
    // In focus mode an object outside the shown roots has no row. Returning here also keeps its
    // groups from being opened for nothing.
    if (base && canvas && canvas->isInFocusMode()
        && !ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(canvas->rootLevelObjectsForFocusMode())
                .contains(base))
        return;
    // Each enclosing group has to be open, since a single collapsed one keeps the rebuild from
    // making the row. An artboard is not an ECBaseObject and skips this step.
    if (base)
        for (ECGroupObject* group : base->allEnclosingGroupObjects())
            if (group->isCollapsed())
                group->setIsCollapsed(false);
    // Needed before the lookup: it creates the row and gives it the frame that is scrolled to.
    rebuildRowsAnimated(true);
    if (LayersContentViewBaseRowView* row = findRowForObject(object)) {
        // The frame is the target of the align, as the row itself may still be sliding. The centre
        // with margins of half the size asks for the whole row to be shown.
        const QRect f = row->frameFromLastAlign();
        m_rowsScrollView->ensureVisible(f.center().x(), f.center().y(), f.width() / 2, f.height() / 2);
    }
}

bool LayersContentView::isRowForObjectVisible(QObject* object) const
{
    LayersContentViewBaseRowView* row = findRowForObject(object);
    // Tested without the outset: the row must lie in the viewport itself, not merely be attached
    // near it.
    return row && row->frameFromLastAlign().intersects(visibleRectToTestForRowsWithOutset(false));
}

// Previews

bool LayersContentView::event(QEvent* event)
{
    // Qt 6.4 reports no pixel-ratio change: watch the window's screen, and the screen itself
    // (its scale changes without a move to another screen).
    if (event->type() == QEvent::Show && !m_screenConnection)
        if (QWindow* handle = window()->windowHandle()) {
            // Done when shown, because the window handle may not exist before that, and only once,
            // as the connection is kept.
            m_screenConnection = connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
                watchScreenForBackingStoreScale(screen);
                backingStoreScaleMayHaveChanged();
            });
            // screenChanged reports only later moves, so the screen the window is already on is
            // taken up by hand.
            watchScreenForBackingStoreScale(handle->screen());
            backingStoreScaleMayHaveChanged();
        }
    return BaseContainerContentView::event(event);
}
