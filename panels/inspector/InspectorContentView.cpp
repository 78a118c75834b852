// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/inspector/InspectorContentView.h"

#include "controls/GroupView.h"
#include "controls/ImagingAvailability.h"
#include "controls/VibrancyScrollView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panelkit/ContainerView.h"
#include "panelkit/PanelPlacement.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/ButtonValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewButton.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

// Shows the selected objects' value descriptions in one scrolling property editor and, while that
// editor is hidden, the colours of the active artboard at the bottom. Selection, document and
// container hooks lead to updatePropertiesView, which checks the kinds of the selection, passes
// the first object's descriptions through three rewrites, rebuilds the editor and then refreshes
// observation, colour view and placeholder text in that order. Whether the editor is hidden is the
// state that updateColorAdjustView reads, so the editor must be shown or hidden before it runs.
// Sizes are worked out by hand in adjustPropertyEditorViewSize, which the hooks, the viewport's
// event filter and the editor's delegate calls share. After teardown a flag turns late callbacks
// into no-ops.
Q_LOGGING_CATEGORY(inspectorLog, "emblara.inspector")

namespace K = ECValueDescriptionKeys;

namespace {

const QString kGroupValueEditor = QStringLiteral("GroupValueEditor");
const QString kButtonValueEditor = QStringLiteral("ButtonValueEditor");
// Must be spelled as in the table below: the rewrite looks the type up in the table first and
// compares it with this string only when a row was found.
const QString kSelectMoviePlaceholder = QStringLiteral("SelectMovieButtonPlaceholder");

// One row of the rewrite table. The type is matched against an entry's K::PlaceholderType, the
// title key goes through localized(), and the action is stored as text with this panel as
// K::Target. Because the action is only text, renaming a slot without changing its row still
// compiles.
struct PlaceholderButton {
    const char* type;
    const char* titleKey;
    const char* action;
};

// The placeholder entries the inspector turns into buttons. The movie entry is handled
// apart: there are no movie objects on this system.
const PlaceholderButton kPlaceholderButtons[] = {
    { "SelectNewFileEmbeddedDocumentButtonPlaceholder", "_InspectorContentView_SelectNewFileForEmbeddedDocument",
      "selectNewFileForEmbeddedDocument" },
    { "EditEmbeddedDocumentButtonPlaceholder", "_InspectorContentView_EditEmbeddedDocument", "editEmbeddedDocument" },
    { "EditBrushButtonPlaceholder", "_InspectorContentView_EditBrush", "editBrush" },
    { "EditLineDashButtonPlaceholder", "_InspectorContentView_EditLineDash", "editLineDash" },
    { "SelectMovieButtonPlaceholder", "_InspectorContentView_SelectMovie", "selectMovie" },
    { "EditImageMaskButtonPlaceholder", "_InspectorContentView_EditImageMask", "editImageMask" },
    { "VectorizeImageButtonPlaceholder", "_InspectorContentView_VectorizeImage", "vectorize" },
    { "EditPathButtonPlaceholder", "_InspectorContentView_EditPath", "editPath" },
    { "SaveImageButtonPlaceholder", "_InspectorContentView_SaveImage", "saveImage" },
    { "EnhanceImageButtonPlaceholder", "_InspectorContentView_EnhanceImage", "enhanceImage" },
};

// Scans the table for an exact, case-sensitive match. The result points into the static table, so
// it stays valid and nobody owns it. A null result makes the caller pass the entry on unchanged.
const PlaceholderButton* placeholderButtonForType(const QString& type)
{
    for (const PlaceholderButton& button : kPlaceholderButtons) {
        if (type == QLatin1String(button.type))
            return &button;
    }
    return nullptr;
}

// The parameter type turns a panel, container or canvas into a plain QObject pointer first, so the
// variants made here all hold the same type whatever class was passed in.
QVariant objectVariant(QObject* object) { return QVariant::fromValue(object); }

} // namespace

// Builds no subviews. The editor and scroll view pointers stay null until createSubviews, which is
// why the update methods test them before doing anything.
InspectorContentView::InspectorContentView(ContainerView* containerView)
    : BaseContainerContentView(containerView)
{
    setObjectName(QStringLiteral("InspectorContentView"));
}

// Inside a destructor the call resolves to this class's teardown. If teardown has already run, the
// flag sends the call straight on to the base class.
InspectorContentView::~InspectorContentView() { teardown(); }

void InspectorContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<InspectorContentView>(
        QStringLiteral("InspectorContentView"));
}

bool InspectorContentView::shouldBeAddedToContainerView(ContainerView* containerView)
{
    return BaseContainerContentView::shouldBeAddedToContainerView(containerView);
}

// The mode is an index into the array, so the order of the names is part of the contract with the
// canvas's mode numbers: 0 gives EditPathObjectToolsModeContentView, 7 the align-letters panel,
// and -1 or 8 an empty string. A name inserted in the middle would shift the modes after it.
QString InspectorContentView::singleObjectToolsModeContentViewClassNameForMode(int mode)
{
    static const char* const classNames[] = {
        "EditPathObjectToolsModeContentView",      "PathObjectMakeSymmetricalObjectToolsModeContentView",
        "EditGradientObjectToolsModeContentView",  "EditFreeformGradientObjectToolsModeContentView",
        "EditPatternObjectToolsModeContentView",   "EditTextContainerObjectToolsModeContentView",
        "SelectClipartObjectToolsModeContentView", "AlignLettersToObjectObjectToolsModeContentView",
    };
    if (mode < 0 || mode >= int(std::size(classNames)))
        return QString();
    return QString::fromLatin1(classNames[mode]);
}

// Lists the table as it stands, so the movie type is included even though entries of that type are
// dropped by the rewrite.
QStringList InspectorContentView::placeholderTypes()
{
    QStringList types;
    for (const PlaceholderButton& button : kPlaceholderButtons)
        types << QString::fromLatin1(button.type);
    return types;
}

// May be called more than once: the first call takes down this panel's own parts, later ones only
// reach the base class.
void InspectorContentView::teardown()
{
    if (m_tornDownInspector) {
        BaseContainerContentView::teardown();
        return;
    }
    // Set before the steps below, so that a callback arriving in the middle of them finds
    // updatePropertiesView and updateColorAdjustView already switched off and cannot build
    // anything anew.
    m_tornDownInspector = true;
    observeObjects({});
    removeColorAdjustView();
    // The editor was given a pointer to this container in its descriptions. Deletion is deferred,
    // so the pointer does not dangle while the editor is emptied in the next step.
    teardownEmbeddedContainerView();
    if (PropertyEditorView* editor = m_propertyEditorView) {
        // Emptying the editor with a null target takes the selected object away from it now, since
        // the widget itself lives on until its deferred deletion.
        editor->rebuildForValueDescriptionProperties({}, nullptr, false);
        editor->setDelegate(nullptr);
        editor->teardown();
        editor->hide();
        editor->deleteLater();
        // A QPointer becomes null only when the object is really deleted, which deleteLater
        // postpones. Clearing it by hand makes the null checks elsewhere take effect at once.
        m_propertyEditorView = nullptr;
    }
    if (QScrollArea* scrollView = m_propertyEditorScrollView) {
        // The viewport also outlives this call, so the filter goes first to keep its remaining
        // resize events away from the panel.
        scrollView->viewport()->removeEventFilter(this);
        scrollView->hide();
        scrollView->deleteLater();
        m_propertyEditorScrollView = nullptr;
    }
    BaseContainerContentView::teardown();
}

// Builds the scroll view first and the editor inside it. The member pointers are set only once
// each widget is configured, so a size request during construction ends at the null checks in
// adjustPropertyEditorViewSize; the call at the end does the first real sizing.
void InspectorContentView::createSubviews()
{
    BaseContainerContentView::createSubviews();
    QWidget* host = viewForSubviews();
    auto* scrollView = new VibrancyScrollView(host);
    scrollView->setObjectName(QStringLiteral("InspectorPropertyEditorScrollView"));
    scrollView->setFrameShape(QFrame::NoFrame);
    // The panel sets the editor's geometry itself. With a resizable widget the scroll area would
    // override the width kept clear of an overlay bar and the computed height.
    scrollView->setWidgetResizable(false);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setAutoFillBackground(false);
    scrollView->viewport()->setAutoFillBackground(false);
    scrollView->setGeometry(host->rect());
    // The visible height decides the editor's least height: follow the viewport's size.
    scrollView->viewport()->installEventFilter(this);
    m_propertyEditorScrollView = scrollView;

    // Starts with no target and no descriptions, which updatePropertiesView supplies later. It has
    // no parent here because setWidget below hands it to the scroll area, which then owns it.
    auto* editor = new PropertyEditorView(nullptr, {}, {}, measurementUnitManager());
    editor->setGeometry(0, 0, host->width(), host->height());
    editor->setDelegate(this);
    editor->setAnimationsEnabled(true);
    // Our objects' descriptions are not wrapped in titled groups, which would bring their own
    // margins, so the editor keeps a small one of its own from the panel's edges.
    editor->setLeftAndRightSpacing(8);
    editor->setInterEditorSpacing(GroupView::groupViewOptimalTopBottomMargin());
    editor->setTopSpacing(6);
    editor->setBottomSpacing(6);
    scrollView->setWidget(editor);
    // The scroll area paints the widget's background unless told not to after setWidget.
    editor->setAutoFillBackground(false);
    m_propertyEditorView = editor;
    scrollView->show();
    adjustPropertyEditorViewSize();
}

// Also called when an observed object reports new propertyEditDictionaries, so the selection
// itself may be the same as before.
void InspectorContentView::selectedObjectsDidChange()
{
    BaseContainerContentView::selectedObjectsDidChange();
    updatePropertiesView();
}

// The document is read by the placeholder text and handed to the embedded styles container, so a
// new one needs the full update even if the selection stays empty.
void InspectorContentView::documentInContainerDidChange()
{
    BaseContainerContentView::documentInContainerDidChange();
    updatePropertiesView();
}

void InspectorContentView::didAddToContainerView()
{
    BaseContainerContentView::didAddToContainerView();
    updatePropertiesView();
}

// Leaves the property editor alone: a plain change to an object refreshes only colours and
// placeholder. The editors are rebuilt when an object signals the propertyEditDictionaries key,
// see observeObjects.
void InspectorContentView::objectsDidChange(const QList<ECBaseObject*>& changedObjects,
                                            ECObjectsContainer* inObjectsContainer, ECChangeAspects aspects)
{
    BaseContainerContentView::objectsDidChange(changedObjects, inObjectsContainer, aspects);
    updateColorAdjustView();
    // The first object added to an empty document changes what the placeholder says.
    didChangeValueForKey(QStringLiteral("placeholderString"));
}

void InspectorContentView::canvasDidEnterFocusMode()
{
    BaseContainerContentView::canvasDidEnterFocusMode();
    updateColorAdjustView();
}

void InspectorContentView::canvasDidExitFocusMode()
{
    BaseContainerContentView::canvasDidExitFocusMode();
    updateColorAdjustView();
}

void InspectorContentView::canvasDidChangeRootLevelObjectsForFocusMode()
{
    BaseContainerContentView::canvasDidChangeRootLevelObjectsForFocusMode();
    updateColorAdjustView();
}

// The order matters: the scroll view takes its new size first, the editor is then measured against
// the resulting viewport, and the colour view is placed last. The resize may already have
// triggered the event filter, in which case the second sizing finds the same frame and sets
// nothing.
void InspectorContentView::frameDidChange()
{
    BaseContainerContentView::frameDidChange();
    if (m_propertyEditorScrollView && viewForSubviews())
        m_propertyEditorScrollView->setGeometry(viewForSubviews()->rect());
    adjustPropertyEditorViewSize();
    updateColorAdjustView();
}

void InspectorContentView::measurementUnitManagerInContainerDidChange()
{
    BaseContainerContentView::measurementUnitManagerInContainerDidChange();
    if (m_propertyEditorView)
        m_propertyEditorView->setMeasurementUnitManager(measurementUnitManager());
}

// Looks up the panel class for the canvas's requested mode and lays that panel over the container.
// The canvas is asked again whether it is in a tool mode, and a mode without a class, such as 8,
// leaves the container as it is.
void InspectorContentView::canvasDidEnterSingleObjectToolsMode()
{
    BaseContainerContentView::canvasDidEnterSingleObjectToolsMode();
    ECDocumentCanvasView* canvas = documentCanvasView();
    ContainerView* container = containerView();
    if (!canvas || !container || !canvas->isInSingleObjectToolMode())
        return;
    const int mode = canvas->requestedSingleObjectToolsMode();
    const QString className = singleObjectToolsModeContentViewClassNameForMode(mode);
    if (className.isEmpty())
        return;
    // The class is created by name, so it must have been registered before. If it was not, the
    // current roll-over stays and only a warning is logged.
    if (BaseContainerContentView* panel = ContainerContentViewRegistry::shared().create(className, container))
        container->setCurrentRolloverContentView(panel);
    else
        qCWarning(inspectorLog).noquote() << "No panel class" << className << "is registered for tool mode" << mode;
}

// Clears whatever roll-over is set, without checking that the entering hook put it there.
void InspectorContentView::canvasDidExitSingleObjectToolsMode()
{
    BaseContainerContentView::canvasDidExitSingleObjectToolsMode();
    if (ContainerView* container = containerView())
        container->setCurrentRolloverContentView(nullptr);
}

QString InspectorContentView::displayName() const { return localized(QStringLiteral("_InspectorContentView_Title")); }

// The cases are tried in order: mixed kinds first, then nothing selected in a document that has
// objects, then the base class's text. The first relies on the flag from the last
// updatePropertiesView, which announces this key after setting it.
QString InspectorContentView::placeholderString() const
{
    if (!m_everySelectedObjectSameClass)
        return localized(QStringLiteral("_InspectorContentView_MultipleDifferentObjectsSelectedPlaceholder"));
    ECDocument* doc = document();
    if (selectedObjects().isEmpty() && doc && doc->anyObjectInAnyObjectsContainerPresent())
        return localized(QStringLiteral("_InspectorContentView_SelectObjectsPlaceholder"));
    return BaseContainerContentView::placeholderString();
}

// Leaves out the strip at the bottom taken by the colour view: in a panel 600 high with a colour
// view of 180, the text gets the upper 420. It reads the view's current height, so the view has to
// be placed before the placeholder is laid out again.
QRect InspectorContentView::rectForPlaceholderString() const
{
    const QRect bounds = rect();
    if (!m_objectsContainerColorsAdjustView)
        return bounds;
    return QRect(bounds.x(), bounds.y(), bounds.width(),
                 bounds.height() - m_objectsContainerColorsAdjustView->height());
}

// Nothing to do for a single edited value: the panel reacts to the objects' own signals instead.
void InspectorContentView::valueInPropertyEditorViewDidChange(PropertyEditorView*, const QString&) { }

// The animation flag is ignored and the new size is applied at once.
void InspectorContentView::frameOfPropertyEditorViewNeedsToChange(PropertyEditorView*, bool)
{
    adjustPropertyEditorViewSize();
}

// Can arrive while updateColorAdjustView is still running, because setting the colour restriction
// there may rebuild the view. That method is written to bear the nested call.
void InspectorContentView::objectsContainerColorsAdjustViewDidRebuild(ObjectsContainerColorsAdjustView*)
{
    updateColorAdjustView();
}

// The one place where the editor is filled. It does nothing before createSubviews or after
// teardown, and may run again for an unchanged selection, since every step replaces the earlier
// state instead of adding to it.
void InspectorContentView::updatePropertiesView()
{
    if (m_tornDownInspector || !m_propertyEditorView)
        return;
    const QList<ECBaseObject*> selection = selectedObjects();

    // A later object counts when it is of the first object's kind (a subclass included).
    bool sameClass = true;
    // An empty selection leaves the flag true, so it is not reported as mixed; the editor is then
    // hidden further down because there is no first object.
    if (!selection.isEmpty() && selection.first()) {
        const QMetaObject* firstClass = selection.first()->metaObject();
        for (ECBaseObject* object : selection) {
            // The test runs one way only, so the order of selection counts: a base object followed
            // by one of a subclass passes, the same two in reverse order do not.
            if (!object || !object->metaObject()->inherits(firstClass)) {
                sameClass = false;
                break;
            }
        }
    }
    m_everySelectedObjectSameClass = sameClass;

    if (!sameClass) {
        // The additional targets are dropped as well, so that the hidden editor keeps no hold on
        // objects of the former selection.
        m_propertyEditorView->setAdditionalValueTargets({}, {});
        m_propertyEditorView->rebuildForValueDescriptionProperties({}, nullptr, false);
        m_propertyEditorView->hide();
    } else {
        ECBaseObject* first = selection.isEmpty() ? nullptr : selection.first();
        QVariantList descriptions = first ? first->propertyEditDictionaries() : QVariantList();
        // Runs even with nothing selected, which keeps the embedded styles container's document
        // and canvas current. The placeholder pass follows and yields button entries; the
        // tool-mode pass looks for another editor class and leaves those buttons alone.
        descriptions = modifyValueEditorsForEmbeddedStylesContentView(descriptions);
        descriptions = replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(descriptions, first);
        descriptions
            = prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(descriptions, first);
        if (selection.size() < 2) {
            m_propertyEditorView->setAdditionalValueTargets({}, {});
        } else {
            // The two lists run in parallel: targets[0] and targetDescriptions[0] both belong to
            // selection[1]. With three objects selected each list gets two items. These
            // descriptions are passed as the objects give them, without the three rewrites.
            QList<QObject*> targets;
            QList<QVariantList> targetDescriptions;
            for (int i = 1; i < selection.size(); ++i) {
                targets << selection.at(i);
                targetDescriptions << selection.at(i)->propertyEditDictionaries();
            }
            m_propertyEditorView->setAdditionalValueTargets(targets, targetDescriptions);
        }
        m_propertyEditorView->rebuildForValueDescriptionProperties(descriptions, first, true);
        adjustPropertyEditorViewSize();
        // Must come before updateColorAdjustView below, which takes a hidden editor as its sign
        // that there is room for the colours.
        m_propertyEditorView->setVisible(first != nullptr);
    }
    observeObjects(selection);
    updateColorAdjustView();
    didChangeValueForKey(QStringLiteral("placeholderString"));
}

// Replaces the whole set of observed objects; an empty list just stops observing. Without the
// disconnect, each update would add another connection to the same object and one signal would
// start several rebuilds.
void InspectorContentView::observeObjects(const QList<ECBaseObject*>& objects)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
    m_observedObjectsForPropertyEditDictionary.clear();
    for (ECBaseObject* object : objects) {
        if (!object)
            continue;
        m_observedObjectsForPropertyEditDictionary.append(object);
        // The handler leads back to observeObjects and so drops its own connection while it runs.
        // Qt permits that, and nothing is done after the call. With the panel as context object,
        // the connection also ends when the panel is destroyed.
        m_observations.append(connect(object, &ECBaseObject::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("propertyEditDictionaries"))
                selectedObjectsDidChange();
        }));
    }
}

// Objects deleted since the last update have become null in the list and are skipped, so the
// result can be shorter than what was observed.
QList<ECBaseObject*> InspectorContentView::observedObjectsForPropertyEditDictionary() const
{
    QList<ECBaseObject*> objects;
    for (const QPointer<ECBaseObject>& object : m_observedObjectsForPropertyEditDictionary) {
        if (object)
            objects.append(object);
    }
    return objects;
}

// Makes the editor as tall as it needs but never shorter than the viewport. With 400 visible, a
// needed height of 250 gives 400 and one of 600 gives 600, which scrolls.
void InspectorContentView::adjustPropertyEditorViewSize()
{
    if (!m_propertyEditorView || !m_propertyEditorScrollView || !viewForSubviews())
        return;
    int h = m_propertyEditorView->requiredHeightForWidth(viewForSubviews()->width());
    const QSize visible = m_propertyEditorScrollView->viewport()->size();
    int width = visible.width();
    // An overlay scroll bar lies over the content instead of narrowing it: while the editor
    // scrolls, its right-hand fields (and their units) keep clear of the bar.
    QScrollArea* scrollView = m_propertyEditorScrollView;
    if (h > visible.height() && scrollView->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, scrollView)) {
        width = std::max(0, width - scrollView->verticalScrollBar()->sizeHint().width());
        // Measured again because a narrower editor may need more height: with a viewport 300 wide
        // and a bar of 12, the editor is measured and laid out at 288.
        h = m_propertyEditorView->requiredHeightForWidth(width);
    }
    const int height = h >= visible.height() ? h : int(std::trunc(double(visible.height())));
    const QRect frame(0, 0, width, height);
    // An unchanged frame is not set again, since a resize could make the editor ask for a new
    // frame and lead back here.
    if (m_propertyEditorView->geometry() != frame)
        m_propertyEditorView->setGeometry(frame);
}

// Creates, replaces, places or removes the colour view to fit the current state, so callers need
// not know which is due. It can be re-entered through the delegate call.
void InspectorContentView::updateColorAdjustView()
{
    if (m_tornDownInspector)
        return;
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* active = canvas ? canvas->activeObjectsContainer() : nullptr;
    // isHidden reports only an explicit hide of the editor itself. A test with isVisible would
    // also fail while the panel or its window is not on screen, and the colours would be taken for
    // wanted.
    const bool show = m_propertyEditorView && m_propertyEditorView->isHidden() && active
        && ObjectsContainerColorsAdjustView::canShowObjectsContainerColorsAdjustViewInObjectsContainer(active);
    if (!show) {
        if (m_objectsContainerColorsAdjustView) {
            // With the view gone the placeholder may use the full height again, so it has to be
            // laid out anew.
            removeColorAdjustView();
            updateFrameOfPlaceholder();
        }
        return;
    }
    // The view receives its container in the constructor, so a change of the active artboard calls
    // for a new view.
    if (m_objectsContainerColorsAdjustView && m_objectsContainerColorsAdjustView->objectsContainer() != active)
        removeColorAdjustView();
    if (!m_objectsContainerColorsAdjustView) {
        // The height of 100 is only a starting value; the real frame is computed at the end of
        // this method.
        auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, width(), 100), active, canvas, this);
        view->setObjectName(QStringLiteral("InspectorObjectsContainerColorsAdjustView"));
        view->setDelegate(this);
        view->setDrawsTopSeparator(true);
        view->setTitle(localized(QStringLiteral("_ObjectsContainerColorsAdjustView_ColorsInThisCanvasTitle")));
        view->willBecomeVisible();
        view->show();
        m_objectsContainerColorsAdjustView = view;
    }
    ObjectsContainerColorsAdjustView* view = m_objectsContainerColorsAdjustView;

    // Left unset outside focus mode, and also when focus mode has no root objects, so that no
    // empty set is passed as a restriction. Otherwise it holds the focused objects together with
    // their sub-objects.
    std::optional<QSet<ECBaseObject*>> restriction;
    if (canvas->isInFocusMode()) {
        const QList<ECBaseObject*> all
            = ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(canvas->rootLevelObjectsForFocusMode());
        if (!all.isEmpty())
            restriction = QSet<ECBaseObject*>(all.cbegin(), all.cend());
    }
    // A new restriction rebuilds the swatches, which reports back here: that nested pass
    // finds the same restriction and only places the view.
    view->setOnlyShowColorsReferencingObjects(restriction);
    // A nested pass may have removed the view. The local pointer would then refer to one awaiting
    // deletion, so the member is checked before going on.
    if (!m_objectsContainerColorsAdjustView)
        return;
    const QRect frame = rectForObjectsContainerColorsAdjustView();
    // After a nested pass the frame is usually right already. The placeholder follows only a real
    // change, and after setGeometry, because its rectangle is derived from the view's height.
    if (view->geometry() != frame) {
        view->setGeometry(frame);
        updateFrameOfPlaceholder();
    }
    view->raise();
}

// The height is requested with half the area as the limit, rounded down: an area 601 high allows
// 300. A view that needs 180 in an area 600 high starts at y 420.
QRect InspectorContentView::rectForObjectsContainerColorsAdjustView() const
{
    if (!m_objectsContainerColorsAdjustView || !viewForSubviews())
        return QRect();
    const QRect B = viewForSubviews()->rect();
    const int h
        = m_objectsContainerColorsAdjustView->requiredHeightForWidth(B.width(), int(std::trunc(B.height() * 0.5)));
    return QRect(B.x(), B.y() + B.height() - h, B.width(), h);
}

// The member and the delegate are cleared before the view is taken down, so nothing it reports on
// the way reaches the panel. The placeholder is left to the caller.
void InspectorContentView::removeColorAdjustView()
{
    ObjectsContainerColorsAdjustView* view = m_objectsContainerColorsAdjustView;
    if (!view)
        return;
    m_objectsContainerColorsAdjustView = nullptr;
    view->setDelegate(nullptr);
    view->willBeRemoved();
    view->teardown();
    view->hide();
    view->deleteLater();
}

// First rewrite: puts a titled group holding the styles container in front of the descriptions,
// provided that panel is placed in the inspector. Otherwise the container is taken down and the
// list comes back unchanged.
QVariantList InspectorContentView::modifyValueEditorsForEmbeddedStylesContentView(const QVariantList& descriptions)
{
    if (PanelPlacement::placementForClassName(QStringLiteral("StylesContentView")) != PanelPlacement::InInspector) {
        teardownEmbeddedContainerView();
        return descriptions;
    }
    // One container is kept and reused across rebuilds rather than made for each selection. As the
    // member is a QPointer, a container destroyed elsewhere reads as null and is made again here.
    if (!m_embeddedContainerViewForStylesContentView) {
        auto* container = new ContainerView;
        container->setObjectName(QStringLiteral("InspectorEmbeddedStylesContainerView"));
        container->setGeometry(0, 0, 300, 500);
        container->setContentViewClassNames({ QStringLiteral("EmbeddedNonScrollingStylesContentView") });
        m_embeddedContainerViewForStylesContentView = container;
    }
    ContainerView* container = m_embeddedContainerViewForStylesContentView;
    // Set on each pass, because the container outlives selections and the document or canvas may
    // have changed since the last one.
    container->setDocument(document());
    container->setDocumentCanvasView(documentCanvasView());

    QVariantMap embedded;
    embedded.insert(K::EmbeddedView, objectVariant(container));
    embedded.insert(K::PropertyEditorClassName, QStringLiteral("EmbeddedSubViewValueEditor"));
    QVariantMap group;
    group.insert(K::PropertyEditorClassName, kGroupValueEditor);
    group.insert(K::Title, localized(QStringLiteral("_StylesContentView_Title")));
    group.insert(K::GroupValueDescriptionProperties, QVariantList { embedded });
    group.insert(K::InnerLeftAndRightSpacing, 0);
    group.insert(K::InnerTopAndBottomSpacing, 0);
    group.insert(K::Order, 10000);
    group.insert(K::Identifier, QStringLiteral("StylesContentView"));
    QVariantList result = descriptions;
    result.insert(0, group);
    return result;
}

// Clears the member first, so the next rewrite that needs the styles group makes a new container
// instead of using this one while it awaits deletion.
void InspectorContentView::teardownEmbeddedContainerView()
{
    ContainerView* container = m_embeddedContainerViewForStylesContentView;
    if (!container)
        return;
    m_embeddedContainerViewForStylesContentView = nullptr;
    container->teardown();
    container->hide();
    container->deleteLater();
}

// Second rewrite: replaces known placeholders with button entries and descends into groups at any
// depth. The order is kept and entries of unknown type pass through as they are. The result can be
// shorter than the input, since movie entries are dropped.
QVariantList InspectorContentView::replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
    const QVariantList& descriptions, QObject* forObject)
{
    QVariantList result;
    result.reserve(descriptions.size());
    for (const QVariant& item : descriptions) {
        QVariantMap entry = item.toMap();
        if (entry.value(K::PropertyEditorClassName).toString() == kGroupValueEditor) {
            entry.insert(K::GroupValueDescriptionProperties,
                         replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
                             entry.value(K::GroupValueDescriptionProperties).toList(), forObject));
            result.append(entry);
            continue;
        }
        const QString type = entry.value(K::PlaceholderType).toString();
        const PlaceholderButton* button = type.isEmpty() ? nullptr : placeholderButtonForType(type);
        if (!button) {
            result.append(item);
            continue;
        }
        if (type == kSelectMoviePlaceholder) {
            // There are no movie objects here, so a movie button would apply nothing.
            qCInfo(inspectorLog).noquote()
                << QStringLiteral("Movies are not supported: the movie entry of %1 is left out")
                       .arg(forObject ? QString::fromLatin1(forObject->metaObject()->className())
                                      : QStringLiteral("(no object)"));
            continue;
        }
        // Built from nothing: no key of the placeholder entry itself is carried over, so whatever
        // the button needs has to be inserted here.
        QVariantMap replacement;
        replacement.insert(K::PropertyEditorClassName, kButtonValueEditor);
        replacement.insert(K::Target, objectVariant(this));
        replacement.insert(K::Action, QString::fromLatin1(button->action));
        replacement.insert(K::Title, localized(QString::fromLatin1(button->titleKey)));
        bool disabledInToolMode = false;
        // The key depends on what the object answers to: isInStrokePathMode is preferred,
        // isNotInBrushMode comes next, and an object with neither gets a button without an
        // enabling condition.
        if (type == QLatin1String("EditLineDashButtonPlaceholder")) {
            if (forObject && respondsToKey(forObject, QStringLiteral("isInStrokePathMode")))
                replacement.insert(K::ValueEnabledKey, QStringLiteral("isInStrokePathMode"));
            else if (forObject && respondsToKey(forObject, QStringLiteral("isNotInBrushMode")))
                replacement.insert(K::ValueEnabledKey, QStringLiteral("isNotInBrushMode"));
        } else if (type == QLatin1String("EditImageMaskButtonPlaceholder")
                   || type == QLatin1String("VectorizeImageButtonPlaceholder")) {
            replacement.insert(K::IsFullSizeButton, true);
        } else if (type == QLatin1String("EditPathButtonPlaceholder")) {
            disabledInToolMode = true;
        } else if (type == QLatin1String("SaveImageButtonPlaceholder")
                   || type == QLatin1String("EnhanceImageButtonPlaceholder")) {
            disabledInToolMode = true;
            replacement.insert(K::IsFullSizeButton, true);
        }
        if (type == QLatin1String("EditImageMaskButtonPlaceholder")
            || type == QLatin1String("VectorizeImageButtonPlaceholder")
            || type == QLatin1String("EnhanceImageButtonPlaceholder")) {
            // They need the imaging module; when the answer comes that it cannot be used, the
            // editors are made again with the buttons disabled.
            QPointer<InspectorContentView> self(this);
            // The callback may come after this panel was torn down or deleted, hence the QPointer
            // and the flag check. It runs the whole update again, which brings it back here to
            // read the reason that is known by then.
            const QString reason = ImagingAvailability::unavailableReason(this, [self] {
                if (self && !self->m_tornDownInspector)
                    self->updatePropertiesView();
            });
            if (!reason.isEmpty())
                replacement.insert(ButtonValueEditor::DisabledReasonKey, reason);
        }
        if (disabledInToolMode) {
            replacement.insert(K::ValueEnabledKey, QStringLiteral("isNotInSingleObjectToolMode"));
            // Our objects do not know the canvas's tool mode; the canvas answers for them,
            // else the buttons would read a missing key and stay disabled for good.
            if (!forObject || !hasPropertyNamed(forObject, QStringLiteral("isNotInSingleObjectToolMode"))) {
                // The canvas becomes the object the key is read from, while the button's action
                // still goes to this panel. Without a canvas nobody could answer the key, so the
                // condition is removed.
                if (ECDocumentCanvasView* canvas = documentCanvasView())
                    replacement.insert(K::ValueTarget, objectVariant(canvas));
                else
                    replacement.remove(K::ValueEnabledKey);
            }
        }
        result.append(replacement);
    }
    return result;
}

// Third rewrite: points the tool-mode entries at this panel, inside groups too. Their other keys
// stay, and enterSingleObjectMode reads the object and the mode from them when the button is
// pressed.
QVariantList InspectorContentView::prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
    const QVariantList& descriptions, QObject* forObject)
{
    QVariantList result = descriptions;
    for (int i = 0; i < result.size(); ++i) {
        // This is a copy of the entry, so each branch that changes it has to write it back into
        // the result.
        QVariantMap entry = result.at(i).toMap();
        const QString editorClass = entry.value(K::PropertyEditorClassName).toString();
        if (editorClass == kGroupValueEditor) {
            entry.insert(K::GroupValueDescriptionProperties,
                         prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
                             entry.value(K::GroupValueDescriptionProperties).toList(), forObject));
            result[i] = entry;
        } else if (editorClass == QLatin1String("EnterSingleObjectsToolsModeValueEditor")) {
            entry.insert(K::Target, objectVariant(this));
            entry.insert(K::Action, QStringLiteral("enterSingleObjectMode:"));
            result[i] = entry;
        }
    }
    return result;
}

// Finds its subject by way of the sender: button, then value editor, then that editor's
// description. A sender that is no such button, or has no editor, is ignored silently. The
// roll-over panel is not made here but in canvasDidEnterSingleObjectToolsMode.
void InspectorContentView::enterSingleObjectMode(QObject* sender)
{
    auto* button = qobject_cast<PropertyEditorViewButton*>(sender);
    BaseValueEditor* editor = button ? button->associatedValueEditor() : nullptr;
    if (!editor)
        return;
    const QVariantMap description = editor->valueDescription();
    QObject* subject = objectFromVariant(description.value(K::ObjectForToolsMode));
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!subject || !canvas) {
        qCInfo(inspectorLog) << "The tool mode button names no object to edit";
        return;
    }
    // Tests for the key rather than the value, because 0 is a valid mode and toInt also gives 0
    // for a missing entry.
    const int mode = description.contains(K::ToolsMode) ? description.value(K::ToolsMode).toInt()
                                                        : canvas->requestedSingleObjectToolsMode();
    if (!canvas->enterSingleObjectToolModeForObject(subject, mode))
        qCInfo(inspectorLog) << "The canvas refused the tool mode" << mode << "for" << subject;
}

void InspectorContentView::changeEvent(QEvent* event)
{
    BaseContainerContentView::changeEvent(event);
    // A new style can bring scroll bars of another width.
    if (event->type() == QEvent::StyleChange)
        adjustPropertyEditorViewSize();
}

// Only watches the resize and passes the event on, so the viewport still handles it. After
// teardown the scroll view pointer is null and the comparison is skipped.
bool InspectorContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_propertyEditorScrollView && watched == m_propertyEditorScrollView->viewport()
        && event->type() == QEvent::Resize)
        adjustPropertyEditorViewSize();
    return BaseContainerContentView::eventFilter(watched, event);
}

QWidget* InspectorContentView::windowForSheets() const
{
    ContainerView* container = containerView();
    return container ? container->windowToDisplaySheets() : window();
}

// Takes the end of the selection, whereas the property editor's main target is its first object;
// with several objects selected the two differ.
ECBaseObject* InspectorContentView::lastSelectedObject() const
{
    const QList<ECBaseObject*> selection = selectedObjects();
    return selection.isEmpty() ? nullptr : selection.last();
}

// Null before createSubviews and again after teardown, as is the scroll view below.
PropertyEditorView* InspectorContentView::propertyEditorView() const { return m_propertyEditorView; }
QScrollArea* InspectorContentView::propertyEditorScrollView() const { return m_propertyEditorScrollView; }
// Null whenever the colours are not shown, for instance while the editor is visible.
ObjectsContainerColorsAdjustView* InspectorContentView::objectsContainerColorsAdjustView() const
{
    return m_objectsContainerColorsAdjustView;
}

// Null until the first rewrite has run with the styles panel placed in the inspector, and again
// once that panel is placed elsewhere and the rewrite has run.
ContainerView* InspectorContentView::embeddedContainerViewForStylesContentView() const
{
    return m_embeddedContainerViewForStylesContentView;
}
