// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

#include "controls/GroupView.h"
#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "propertyeditor/PropertyEditorView.h"
#include "toolmodes/BaseEditObjectToolsModeContainerToolActionsView.h"
#include "toolmodes/BaseEditObjectToolsModeContainerToolsView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace K = ECValueDescriptionKeys;

namespace {
// Used in two ways: to ask the mode object's meta-object whether it has such a property, and as
// the key to observe. It is spelled like the protocol method that updatePropertyEditorView()
// calls, so a reported change leads to a fresh call of that method.
const QString kObservedKey = QStringLiteral("customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas");
}

BaseEditObjectToolsModeContainerContentView::BaseEditObjectToolsModeContainerContentView(ContainerView* containerView)
    : BaseContainerContentView(containerView)
{
}

// Inside a destructor the call resolves to this class's teardown(), so an override in a subclass
// does not run from here.
BaseEditObjectToolsModeContainerContentView::~BaseEditObjectToolsModeContainerContentView() { teardown(); }

void BaseEditObjectToolsModeContainerContentView::teardown()
{
    // The guard covers this class's own parts only. The base teardown below runs on each call, for
    // example once when called explicitly and again from the destructor.
    if (!m_toolsModeTornDown) {
        // Set before anything is taken apart, so that a change report or a layout request arriving
        // halfway returns early instead of building the editor again.
        m_toolsModeTornDown = true;
        teardownToolsView();
        teardownToolActionsView();
        teardownPropertyEditorView();
        teardownObservers();
    }
    BaseContainerContentView::teardown();
}

ECDocumentCanvasViewSingleObjectToolsModeProtocol*
BaseEditObjectToolsModeContainerContentView::objectForSingleObjectToolsMode() const
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    // Null without a canvas, and possibly null with one, so callers test the result before asking
    // the mode anything.
    return canvas ? canvas->singleObjectToolsMode() : nullptr;
}

QObject* BaseEditObjectToolsModeContainerContentView::modeObject() const
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    // The mode as a QObject, which the observers need for its meta-object; questions about tools
    // and descriptions go through the protocol pointer above.
    return canvas ? canvas->objectForSingleObjectToolMode() : nullptr;
}

// Each update call decides from the mode object of this moment whether its part exists. Without a
// mode, neither a bar nor an editor is made.
void BaseEditObjectToolsModeContainerContentView::createSubviews()
{
    BaseContainerContentView::createSubviews();
    updateObservers();
    updateToolsView();
    updateToolActionsView();
    updatePropertyEditorView();
}

// MARK: observers

void BaseEditObjectToolsModeContainerContentView::updateObservers()
{
    if (m_toolsModeTornDown)
        return;
    QObject* current = modeObject();
    // Nothing to do while the same object is still being observed, or while there is still none. A
    // mode object without the key leaves the observation invalid, so a repeated call passes this
    // test and ends in the same state.
    if (current == m_observedRootObject.data() && (current == nullptr || m_observation.isValid()))
        return;
    // The old observation ends before the new root is stored. If the new object is null or lacks
    // the key, none takes its place.
    m_observation.invalidate();
    m_observedRootObject = current;
    // A mode object without the key never changes its descriptions.
    if (current && current->metaObject()->indexOfProperty(qPrintable(kObservedKey)) >= 0)
        m_observation = KeyValueObservation(current, kObservedKey,
                                            [this](const KeyValueObservation::Change&) { observedKeyDidChange(); });
}

void BaseEditObjectToolsModeContainerContentView::teardownObservers()
{
    m_observation.invalidate();
    m_observedRootObject = nullptr;
}

void BaseEditObjectToolsModeContainerContentView::observedKeyDidChange()
{
    if (m_toolsModeTornDown)
        return;
    // The editor comes first because the layout after it measures the rebuilt editor, and the
    // editor may just have appeared or gone. The two bars are not reconsidered here.
    updatePropertyEditorView();
    frameDidChange();
}

// MARK: bars

void BaseEditObjectToolsModeContainerContentView::updateToolsView()
{
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* mode = objectForSingleObjectToolsMode();
    // The bar exists only while the mode offers at least one tool. A bar that is already there is
    // kept as it is; this method only creates or removes it.
    const bool wanted = mode && !mode->availableTools().isEmpty();
    if (wanted && !m_toolsView) {
        m_toolsView = new BaseEditObjectToolsModeContainerToolsView(QRect(), this, viewForSubviews());
        m_toolsView->show();
    } else if (!wanted && m_toolsView) {
        teardownToolsView();
    }
}

void BaseEditObjectToolsModeContainerContentView::teardownToolsView()
{
    if (BaseEditObjectToolsModeContainerToolsView* bar = m_toolsView) {
        // The member is cleared first, so a layout run set off by the steps below already counts
        // the bar's height as 0.
        m_toolsView = nullptr;
        bar->teardown();
        bar->hide();
        bar->setParent(nullptr);
        // Deletion waits for the event loop, so a call that came from the bar itself can still
        // return into a living object.
        bar->deleteLater();
    }
}

void BaseEditObjectToolsModeContainerContentView::updateToolActionsView()
{
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* mode = objectForSingleObjectToolsMode();
    // The same rule as for the tools bar, decided separately: a mode may have tools without
    // actions, or actions without tools.
    const bool wanted = mode && !mode->availableToolActions().isEmpty();
    if (wanted && !m_toolActionsView) {
        m_toolActionsView = new BaseEditObjectToolsModeContainerToolActionsView(QRect(), this, viewForSubviews());
        m_toolActionsView->show();
    } else if (!wanted && m_toolActionsView) {
        teardownToolActionsView();
    }
}

void BaseEditObjectToolsModeContainerContentView::teardownToolActionsView()
{
    if (BaseEditObjectToolsModeContainerToolActionsView* bar = m_toolActionsView) {
        // Cleared before the bar is dismantled, for the same reason as in teardownToolsView().
        m_toolActionsView = nullptr;
        bar->teardown();
        bar->hide();
        bar->setParent(nullptr);
        bar->deleteLater();
    }
}

// MARK: property editor

QVariantList
BaseEditObjectToolsModeContainerContentView::replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
    const QVariantList& descriptions) const
{
    // Works on a copy, so the caller's descriptions stay as they were. Only group entries are
    // rewritten; groups within groups are reached by recursion, and other entries pass through
    // unchanged.
    QVariantList result = descriptions;
    for (qsizetype i = 0; i < result.size(); ++i) {
        QVariantMap entry = result.at(i).toMap();
        if (entry.value(K::PropertyEditorClassName).toString() == QLatin1String("GroupValueEditor")) {
            // A group without a property list gets an empty one here, because a missing value
            // converts to an empty list.
            entry.insert(K::GroupValueDescriptionProperties,
                         replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
                             entry.value(K::GroupValueDescriptionProperties).toList()));
            // The map is a copy of the list's element, so it has to be written back.
            result[i] = entry;
        }
    }
    return result;
}

void BaseEditObjectToolsModeContainerContentView::updatePropertyEditorView()
{
    if (m_toolsModeTornDown)
        return;
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* mode = objectForSingleObjectToolsMode();
    const QList<QObject*> targets = mode
        ? mode->objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(canvas)
        : QList<QObject*>();
    // Without a mode both lists are empty, and an editor left from an earlier mode is removed
    // below.
    const QVariantList descriptions
        = mode ? mode->customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(canvas) : QVariantList();

    // The scroll view and editor are built once and then kept; later calls only replace the
    // editor's contents.
    if (!descriptions.isEmpty() && !m_propertyEditorView) {
        QWidget* host = viewForSubviews();
        auto* scrollView = new VibrancyScrollView(host);
        scrollView->setObjectName(QStringLiteral("ToolsModePropertyEditorScrollView"));
        scrollView->setFrameShape(QFrame::NoFrame);
        // The scroll view must not size the editor itself: adjustPropertyEditorViewSize() does
        // that from the height the editor requires.
        scrollView->setWidgetResizable(false);
        scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scrollView->setAutoFillBackground(false);
        scrollView->viewport()->setAutoFillBackground(false);
        scrollView->setGeometry(host ? host->rect() : QRect());
        // Lets eventFilter() notice when the visible area changes size.
        scrollView->viewport()->installEventFilter(this);
        // Made without a parent; setWidget() below hands it to the scroll view, which then owns
        // it.
        auto* editor = new PropertyEditorView(nullptr, {}, {}, measurementUnitManager());
        // The height is provisional until adjustPropertyEditorViewSize() sets the real one.
        editor->setGeometry(0, 0, width(), 100);
        editor->setDelegate(this);
        editor->setAnimationsEnabled(true);
        // Mode descriptions are not wrapped in titled groups, which would bring their own
        // margins; without one of its own a full-width control ran into the panel's edge.
        editor->setLeftAndRightSpacing(PropertyEditorSideMargin);
        editor->setInterEditorSpacing(GroupView::groupViewOptimalTopBottomMargin());
        editor->setTopSpacing(GroupView::groupViewOptimalTopBottomMargin());
        editor->setBottomSpacing(GroupView::groupViewOptimalTopBottomMargin());
        scrollView->setWidget(editor);
        // Has to follow setWidget(), which switches the widget's background filling on.
        editor->setAutoFillBackground(false);
        scrollView->show();
        m_propertyEditorScrollView = scrollView;
        m_propertyEditorView = editor;
    } else if (descriptions.isEmpty() && m_propertyEditorView) {
        teardownPropertyEditorView();
        return;
    }
    if (!m_propertyEditorView)
        return;

    // The first target supplies the values shown; the others are additional. With targets A, B and
    // C, the additional ones are B and C. With one or none, the lists are emptied so that nothing
    // remains from an earlier selection.
    if (targets.size() < 2) {
        m_propertyEditorView->setAdditionalValueTargets({}, {});
    } else {
        const QList<QObject*> additional = targets.mid(1);
        QList<QVariantList> additionalDescriptions;
        for (QObject* target : additional) {
            // The mode cannot be null here, since the target list is empty without one.
            const QVariantList alternate
                = mode->alternateCustomPropertyEditDictionaryForSingleObjectEditSelectionForAdditionalValueTargets(
                    descriptions, target, canvas);
            // A mode without its own answer edits the others with the same descriptions.
            additionalDescriptions.append(alternate.isEmpty() ? descriptions : alternate);
        }
        // Both lists run in parallel, one set of descriptions for each additional target. They are
        // handed over before the rebuild, which therefore does not start with the targets of an
        // earlier selection.
        m_propertyEditorView->setAdditionalValueTargets(additional, additionalDescriptions);
    }
    // Null when the mode describes properties but names no target.
    QObject* valuesTarget = targets.isEmpty() ? nullptr : targets.first();
    m_propertyEditorView->rebuildForValueDescriptionProperties(
        replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(descriptions), valuesTarget, false);
}

void BaseEditObjectToolsModeContainerContentView::teardownPropertyEditorView()
{
    if (VibrancyScrollView* scrollView = m_propertyEditorScrollView) {
        m_propertyEditorScrollView = nullptr;
        // Removed before hiding, so that a late resize of the viewport no longer reaches this
        // panel.
        scrollView->viewport()->removeEventFilter(this);
        scrollView->hide();
        // Only queued: the editor is a child of this scroll view and must still be alive for the
        // steps below. If the scroll view is deleted first and takes the editor along, Qt drops
        // the editor's own queued deletion.
        scrollView->deleteLater();
    }
    if (PropertyEditorView* editor = m_propertyEditorView) {
        m_propertyEditorView = nullptr;
        // Cleared before the editor's teardown, so that it cannot call back into this panel
        // meanwhile.
        editor->setDelegate(nullptr);
        editor->teardown();
        editor->hide();
        editor->deleteLater();
    }
}

void BaseEditObjectToolsModeContainerContentView::adjustPropertyEditorViewSize()
{
    if (!m_propertyEditorView || !m_propertyEditorScrollView)
        return;
    const QSize visible = m_propertyEditorScrollView->viewport()->size();
    const int required = m_propertyEditorView->requiredHeightForWidth(visible.width());
    // At least as tall as the visible area, taller when the contents need it. With 400 visible, a
    // required height of 250 gives 400, and one of 900 gives 900, which scrolls.
    const QRect frame(0, 0, visible.width(), std::max(required, visible.height()));
    // A new frame can show or hide the scroll bar, which resizes the viewport and leads back here
    // through eventFilter(). Skipping an unchanged frame lets that settle.
    if (m_propertyEditorView->geometry() != frame)
        m_propertyEditorView->setGeometry(frame);
}

void BaseEditObjectToolsModeContainerContentView::valueInPropertyEditorViewDidChange(PropertyEditorView*,
                                                                                     const QString&)
{
}

void BaseEditObjectToolsModeContainerContentView::frameOfPropertyEditorViewNeedsToChange(PropertyEditorView*, bool)
{
    // The whole panel is laid out again, because the editor's share of the height can depend on
    // the height it requires.
    frameDidChange();
}

// MARK: layout

int BaseEditObjectToolsModeContainerContentView::toolsHeight() const
{
    QWidget* host = viewForSubviews();
    // 0 without a bar or host, so the layout sums need no special case for a missing bar.
    return m_toolsView && host ? m_toolsView->requiredHeightForWidth(host->width()) : 0;
}

int BaseEditObjectToolsModeContainerContentView::toolActionsHeight() const
{
    QWidget* host = viewForSubviews();
    return m_toolActionsView && host ? m_toolActionsView->requiredHeightForWidth(host->width()) : 0;
}

int BaseEditObjectToolsModeContainerContentView::propertyEditorHeightForAvailableHeight(int available) const
{
    // With no space of its own to keep free, the panel gives the editor all that the bars leave.
    if (!needsOwnCustomSpaceForContentViews())
        return available;
    QWidget* host = viewForSubviews();
    const int minimum = minimumHeightOfPropertyViewForTotalHeightWhenUsingOwnCustomSpace(available);
    // Measured at the host's width; 0 without an editor, leaving the outcome to the minimum and
    // the available height.
    const int required = m_propertyEditorView && host ? m_propertyEditorView->requiredHeightForWidth(host->width()) : 0;
    return propertyEditorHeight(available, required, minimum);
}

void BaseEditObjectToolsModeContainerContentView::frameDidChange()
{
    BaseContainerContentView::frameDidChange();
    QWidget* host = viewForSubviews();
    if (!host || m_toolsModeTornDown)
        return;
    const QRect b = host->rect();
    const int top = toolsHeight();
    const int bottom = toolActionsHeight();
    if (m_toolsView)
        m_toolsView->setGeometry(b.x(), b.y(), b.width(), top);
    if (m_toolActionsView)
        m_toolActionsView->setGeometry(b.x(), b.y() + b.height() - bottom, b.width(), bottom);
    if (m_propertyEditorView && m_propertyEditorScrollView) {
        // Example: a host 600 high with bars of 40 and 30 leaves 530. An editor of 200 then starts
        // at 40 when placed above the panel's own space, or at 600 - 30 - 200 = 370 when placed
        // below it.
        const int available = b.height() - top - bottom;
        const int editorHeight = propertyEditorHeightForAvailableHeight(available);
        if (!needsOwnCustomSpaceForContentViews()
            || propertiesEditViewShouldBePlacedAboveOwnCustomSpaceForContentViews())
            m_propertyEditorScrollView->setGeometry(b.x(), b.y() + top, b.width(), editorHeight);
        else
            m_propertyEditorScrollView->setGeometry(b.x(), b.y() + b.height() - bottom - editorHeight, b.width(),
                                                    editorHeight);
        // Called directly as well as on resize: the required height may have changed while the
        // viewport kept its size, and then no resize event comes.
        adjustPropertyEditorViewSize();
    }
}

// The area left for a subclass's own views. With a host 600 high, bars of 40 and 30 and an editor
// of 200, it is 330 high, starting at 240 when the editor is above and at 40 when it is below.
// Without an editor it starts at 40 and is 530 high.
QRect BaseEditObjectToolsModeContainerContentView::rectForContentViews() const
{
    QWidget* host = viewForSubviews();
    if (!host)
        return {};
    const QRect b = host->rect();
    int top = toolsHeight();
    int bottom = toolActionsHeight();
    if (m_propertyEditorView) {
        if (needsOwnCustomSpaceForContentViews()) {
            // Must use the same calculation as frameDidChange(), or the subclass's views would
            // overlap the editor or leave a gap.
            const int editorHeight = propertyEditorHeightForAvailableHeight(b.height() - top - bottom);
            if (propertiesEditViewShouldBePlacedAboveOwnCustomSpaceForContentViews())
                top += editorHeight;
            else
                bottom += editorHeight;
        } else {
            // The editor takes everything between the bars, so the remaining height comes out as
            // 0.
            top = b.height() - bottom;
        }
    }
    // Bars taller than the host would give a negative height: 50 - 40 - 30 is -20, returned as 0.
    return QRect(b.x(), b.y() + top, b.width(), std::max(0, b.height() - top - bottom));
}

void BaseEditObjectToolsModeContainerContentView::didAddAsFrontView()
{
    BaseContainerContentView::didAddAsFrontView();
    // At rest the panel fills its roll-over space, which clips the shadow away; the effect
    // would still render and blur the whole panel again for every cell that repaints.
    if (isPresentedAsRolloverContentView() && parentWidget() && geometry() == parentWidget()->rect())
        setGraphicsEffect(nullptr);
}

void BaseEditObjectToolsModeContainerContentView::willRemoveAsFrontView()
{
    BaseContainerContentView::willRemoveAsFrontView();
    // Seen again while the panel slides out.
    updateShadow();
}

void BaseEditObjectToolsModeContainerContentView::principalBackgroundColorDidChange()
{
    BaseContainerContentView::principalBackgroundColorDidChange();
    if (m_toolsView)
        m_toolsView->update();
    if (m_toolActionsView)
        m_toolActionsView->update();
}

void BaseEditObjectToolsModeContainerContentView::measurementUnitManagerInContainerDidChange()
{
    BaseContainerContentView::measurementUnitManagerInContainerDidChange();
    // An existing editor is told of the new manager; one made later receives the current manager
    // in its constructor.
    if (m_propertyEditorView)
        m_propertyEditorView->setMeasurementUnitManager(measurementUnitManager());
}

void BaseEditObjectToolsModeContainerContentView::rolloverDoneButtonClicked(QObject* sender)
{
    (void)sender;
    // Only asks the canvas to leave the mode; nothing of the panel is taken down here.
    if (ECDocumentCanvasView* canvas = documentCanvasView())
        canvas->exitSingleObjectToolMode();
}

void BaseEditObjectToolsModeContainerContentView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        ECDocumentCanvasView* canvas = documentCanvasView();
        // The canvas gets Escape first. If there is no canvas or it declines, the key goes to the
        // base class like any other.
        if (canvas && canvas->handleESCKeyEvent(event)) {
            event->accept();
            return;
        }
    }
    BaseContainerContentView::keyPressEvent(event);
}

bool BaseEditObjectToolsModeContainerContentView::eventFilter(QObject* watched, QEvent* event)
{
    // The visible height decides the editor's least height.
    if (m_propertyEditorScrollView && watched == m_propertyEditorScrollView->viewport()
        && event->type() == QEvent::Resize)
        adjustPropertyEditorViewSize();
    // The resize is only observed, not consumed, so the viewport still handles it.
    return BaseContainerContentView::eventFilter(watched, event);
}

// Builds a scrolling image browser for a subclass. The host is its parent, but no member here
// keeps it: the caller has to store the returned scroll view, place it, and reach the browser
// through its widget.
VibrancyScrollView* BaseEditObjectToolsModeContainerContentView::addImageBrowserScrollView(
    const QString& browserName, const QSizeF& cellSize, int innerCellPadding,
    ImageBrowserViewDelegateProtocol* delegate)
{
    auto* scrollView = new VibrancyScrollView(viewForSubviews());
    scrollView->setObjectName(browserName + QStringLiteral("ScrollView"));
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setAutoFillBackground(false);
    scrollView->viewport()->setAutoFillBackground(false);
    // A token size to start with; no real size is set in this method.
    auto* browser = new ImageBrowserView(QRect(0, 0, 1, 1));
    browser->setObjectName(browserName);
    browser->setInnerCellPadding(innerCellPadding);
    browser->setCellSize(cellSize);
    scrollView->setWidget(browser);
    // Connected only after padding and cell size are set, so the delegate is not involved in a
    // half-configured browser.
    browser->setDelegate(delegate);
    scrollView->show();
    return scrollView;
}
