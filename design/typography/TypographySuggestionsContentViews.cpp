// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/typography/TypographySuggestionsContentViews.h"

#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewPointOfInterestExternalCustomLayer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Generator = ECObjectsContainerNameTypographySuggestionsGenerator;
using SubstitutionManager = ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager;
using FilterManager = ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager;

// The key under which one step passes its result to the next: informationForNextFrontView() writes
// it, while constructors and canShowForMainView() read it. Both ends must use
// ECTypographyResultPtr as the stored type, or value<>() quietly gives a null pointer.
const QString ResultKey = QStringLiteral("result");

// A scroll view whose content starts below a top inset.
class InsetScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The viewport margins are protected in Qt, so only a subclass can set them. The strip stays
    // outside the viewport, so scrolled content never passes through it.
    void setInsets(int top) { setViewportMargins(0, top, 0, 0); }
};

// Returns the outer widget without a parent, so the caller has to adopt it. The browser comes back
// through the out parameter and belongs to the scroll area, so callers must not delete it
// themselves.
QWidget* browserContent(ImageBrowserView** browser, int topInset)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new InsetScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width cells are enlarged to must not shrink when the items arrive and the scroll bar
    // appears: the last cell of each row would no longer fit.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setInsets(topInset);
    // Transparent without a style sheet: one cuts the palette off below it, and the cells took
    // the desktop's colours instead of the look's (white letters on light grey in the dark look).
    *browser = new ImageBrowserView(QRect(0, 0, 400, 400));
    // Passes ownership of the browser to the scroll area. The call also switches the widget's
    // background filling on, so switching it off has to come afterwards.
    scroll->setWidget(*browser);
    (*browser)->setAutoFillBackground(false);
    layout->addWidget(scroll);
    return content;
}

// Creates one control per pair, in list order from top to bottom, and writes each through the
// given address, so the caller's pointers are valid once this returns. Equal stretches above and
// below keep the block vertically centred. The name step, for example, takes 120 + 24 + 70 = 214
// pixels in the middle.
QWidget* controlsContent(const QList<QPair<TypographySuggestionsInputComponentControl**, int>>& controls)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addStretch(1);
    for (const auto& [control, height] : controls) {
        *control = new TypographySuggestionsInputComponentControl(content);
        (*control)->setFixedHeight(height);
        layout->addWidget(*control);
    }
    layout->addStretch(1);
    return content;
}

// Each builder creates the widgets for one step, stores them in the owner's fields and returns the
// root widget. The interfaceDidLoad() methods test those fields before use, so a new control needs
// both its field set here and a check there.
void registerInterfaces()
{
    auto& library = InterfaceLibrary::shared();
    library.registerBuilderFor<TypographySuggestionsNameContentView>(
        QStringLiteral("TypographySuggestionsNameContentView"),
        [](TypographySuggestionsNameContentView* owner) -> QWidget* {
            TypographySuggestionsInputComponentControl* name = nullptr;
            TypographySuggestionsInputComponentControl* initials = nullptr;
            QWidget* content = controlsContent({ { &name, 120 }, { &initials, 70 } });
            name->setObjectName(QStringLiteral("nameComponentControl"));
            initials->setObjectName(QStringLiteral("initialsComponentControl"));
            // Links the two fields in both directions. The initials get no next view, and moving
            // on from there is what the delegate callback of the name step turns into goNext().
            name->setNextViewToSetAsKeyView(initials);
            initials->setPreviousViewToSetAsKeyView(name);
            owner->nameComponentControl = name;
            owner->initialsComponentControl = initials;
            return content;
        });
    library.registerBuilderFor<TypographySuggestionsTaglineContentView>(
        QStringLiteral("TypographySuggestionsTaglineContentView"),
        [](TypographySuggestionsTaglineContentView* owner) -> QWidget* {
            TypographySuggestionsInputComponentControl* tagline = nullptr;
            QWidget* content = controlsContent({ { &tagline, 100 } });
            tagline->setObjectName(QStringLiteral("taglineComponentControl"));
            owner->taglineComponentControl = tagline;
            return content;
        });
    library.registerBuilderFor<TypographySuggestionsSuggestionsContentView>(
        QStringLiteral("TypographySuggestionsSuggestionsContentView"),
        [](TypographySuggestionsSuggestionsContentView* owner) -> QWidget* {
            ImageBrowserView* browser = nullptr;
            QWidget* content = browserContent(&browser, 24);
            owner->suggestionsImageBrowserView = browser;
            return content;
        });
    library.registerBuilderFor<TypographySuggestionsTextSubstitutionsContentView>(
        QStringLiteral("TypographySuggestionsTextSubstitutionsContentView"),
        [](TypographySuggestionsTextSubstitutionsContentView* owner) -> QWidget* {
            auto* content = new QWidget;
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 24, 0, 24);
            // Left empty on purpose of the later step: interfaceDidLoad() gives this container its
            // layout and the canvas, so no layout may be set on it here.
            auto* container = new QWidget(content);
            container->setObjectName(QStringLiteral("canvasViewContainerView"));
            layout->addWidget(container);
            owner->canvasViewContainerView = container;
            return content;
        });
    library.registerBuilderFor<TypographySuggestionsFilterSuggestionsContentView>(
        QStringLiteral("TypographySuggestionsFilterSuggestionsContentView"),
        [](TypographySuggestionsFilterSuggestionsContentView* owner) -> QWidget* {
            ImageBrowserView* browser = nullptr;
            QWidget* content = browserContent(&browser, 24);
            owner->suggestionsImageBrowserView = browser;
            return content;
        });
}

// Renders a result to the area a cell leaves inside its padding: a 220 x 130 cell with padding 4
// would give 212 x 122. A missing result, container or view gives a null image. The last argument
// differs by caller: the suggestions pass true, the filter suggestions false.
QImage thumbnail(const ECTypographyResultPtr& result, ImageBrowserView* view, double scale, bool fallbackColour)
{
    if (!result || !result->resultObjectsContainer() || !view)
        return {};
    const double padding = double(view->innerCellPadding());
    const QSizeF cell = view->cellSize();
    const QSizeF size(cell.width() - 2 * padding, cell.height() - 2 * padding);
    // True as soon as either side is zero or negative, for example a cell 130 high with a padding
    // of 65, so the compositor is not asked for an image without area.
    if (size.isEmpty())
        return {};
    return ECCompositor::imageFromObjectsContainer(result->resultObjectsContainer(), size, scale, false, fallbackColour)
        .createCGImageRef();
}

} // namespace

// May be called any number of times: the static local runs the lambda on the first call and later
// calls do nothing. The strings here are the same class names the interface builders are
// registered under, so a renamed step has to change in both places.
void TypographySuggestionsBaseContentView::registerContentViewClasses()
{
    static const bool registered = [] {
        registerInterfaces();
        auto& registry = Registry::instance();
        // The cast gives each factory lambda the base pointer as its return type, so all the steps
        // are registered in the same form.
        registry.registerClass(QStringLiteral("TypographySuggestionsNameContentView"),
                               [](TypographySuggestionsMainView* m, QVariantMap i) {
                                   return static_cast<TypographySuggestionsBaseContentView*>(
                                       new TypographySuggestionsNameContentView(m, i));
                               });
        registry.registerClass(QStringLiteral("TypographySuggestionsTaglineContentView"),
                               [](TypographySuggestionsMainView* m, QVariantMap i) {
                                   return static_cast<TypographySuggestionsBaseContentView*>(
                                       new TypographySuggestionsTaglineContentView(m, i));
                               });
        registry.registerClass(QStringLiteral("TypographySuggestionsSuggestionsContentView"),
                               [](TypographySuggestionsMainView* m, QVariantMap i) {
                                   return static_cast<TypographySuggestionsBaseContentView*>(
                                       new TypographySuggestionsSuggestionsContentView(m, i));
                               });
        registry.registerClass(QStringLiteral("TypographySuggestionsTextSubstitutionsContentView"),
                               [](TypographySuggestionsMainView* m, QVariantMap i) {
                                   return static_cast<TypographySuggestionsBaseContentView*>(
                                       new TypographySuggestionsTextSubstitutionsContentView(m, i));
                               });
        registry.registerClass(QStringLiteral("TypographySuggestionsFilterSuggestionsContentView"),
                               [](TypographySuggestionsMainView* m, QVariantMap i) {
                                   return static_cast<TypographySuggestionsBaseContentView*>(
                                       new TypographySuggestionsFilterSuggestionsContentView(m, i));
                               });
        // Of the steps registered here, this one alone adds a test for whether it can be shown,
        // because not every result allows letters to be substituted. The key has to equal the
        // registered class name.
        canShowFunctions().insert(QStringLiteral("TypographySuggestionsTextSubstitutionsContentView"),
                                  &TypographySuggestionsTextSubstitutionsContentView::canShowForMainView);
        return true;
    }();
    Q_UNUSED(registered);
}

// --- Name

void TypographySuggestionsNameContentView::interfaceDidLoad()
{
    TypographySuggestionsBaseContentView::interfaceDidLoad();
    if (!nameComponentControl || !initialsComponentControl || !mainView() || !mainView()->input())
        return;
    nameComponentControl->setPlaceholderStringIfNoCharactersArePresent(
        localized(QStringLiteral("_TypographySuggestionsNameContentView_NameComponent_Placeholder")));
    initialsComponentControl->setPlaceholderStringIfNoCharactersArePresent(
        localized(QStringLiteral("_TypographySuggestionsNameContentView_InitialsComponent_Placeholder")));
    // The controls receive the main view's own components, not copies. goNext() reads the same
    // components from the input, so there is no separate step that copies typed text back.
    nameComponentControl->setInputComponent(mainView()->input()->nameComponent());
    initialsComponentControl->setInputComponent(mainView()->input()->initialsComponent());
    initialsComponentControl->setDelegate(this);
    nameComponentControl->setDelegate(this);
}

void TypographySuggestionsNameContentView::didBecomeVisible()
{
    TypographySuggestionsBaseContentView::didBecomeVisible();
    if (nameComponentControl)
        nameComponentControl->setFocus(Qt::OtherFocusReason);
}

// Decides whether the step may be left. One of the two fields with letters is enough: a blank name
// with initials "AB" goes on, while spaces in both fields bring up the alert and return false
// without reaching the base class, so the step stays.
bool TypographySuggestionsNameContentView::goNext()
{
    if (!mainView() || !mainView()->input())
        return false;
    // Trimming is done on copies, so the check does not alter what the user sees in the fields.
    // The scoped pointers delete the copies on every way out.
    QScopedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent> name(
        mainView()->input()->nameComponent()->copy());
    QScopedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent> initials(
        mainView()->input()->initialsComponent()->copy());
    name->trimWhitespaces();
    initials->trimWhitespaces();
    if (!name->hasAnyLetters() && !initials->hasAnyLetters()) {
        Alert alert;
        alert.addButton(localized(QStringLiteral("_Common_OK")));
        alert.setMessageText(
            localized(QStringLiteral("_TypographySuggestionsNameContentView_NoNameOrInitialsEnteredMessage")));
        alert.setInformativeText(
            localized(QStringLiteral("_TypographySuggestionsNameContentView_NoNameOrInitialsEnteredInformative")));
        alert.beginSheetModalForWindow(window(), nullptr);
        return false;
    }
    return TypographySuggestionsBaseContentView::goNext();
}

void TypographySuggestionsNameContentView::
    typographySuggestionsInputComponentControlWantedToSelectNextFirstResponderButNonePresent(
        TypographySuggestionsInputComponentControl*)
{
    // The return value can be ignored: if both fields are blank, goNext() has already shown the
    // alert and the step simply stays.
    goNext();
}

// The controls are torn down before the base class. Each is checked first, as a field is still
// null when the interface was never built.
void TypographySuggestionsNameContentView::teardown()
{
    if (nameComponentControl)
        nameComponentControl->teardown();
    if (initialsComponentControl)
        initialsComponentControl->teardown();
    TypographySuggestionsBaseContentView::teardown();
}

// --- Tagline

void TypographySuggestionsTaglineContentView::interfaceDidLoad()
{
    TypographySuggestionsBaseContentView::interfaceDidLoad();
    if (!taglineComponentControl || !mainView() || !mainView()->input())
        return;
    taglineComponentControl->setPlaceholderStringIfNoCharactersArePresent(
        localized(QStringLiteral("_TypographySuggestionsTaglineContentView_TaglineComponent_Placeholder")));
    // As in the name step, the control works on the main view's own component rather than on a
    // copy.
    taglineComponentControl->setInputComponent(mainView()->input()->taglineComponent());
    taglineComponentControl->setDelegate(this);
}

void TypographySuggestionsTaglineContentView::willBecomeVisible()
{
    TypographySuggestionsBaseContentView::willBecomeVisible();
    // A first request for focus while the step is still arriving; didBecomeVisible() repeats it
    // once the step is in place.
    if (taglineComponentControl)
        taglineComponentControl->setFocus(Qt::OtherFocusReason);
}

void TypographySuggestionsTaglineContentView::didBecomeVisible()
{
    TypographySuggestionsBaseContentView::didBecomeVisible();
    // Focus given while sliding in may be lost to the leaving step.
    if (taglineComponentControl)
        taglineComponentControl->setFocus(Qt::OtherFocusReason);
}

void TypographySuggestionsTaglineContentView::
    typographySuggestionsInputComponentControlWantedToSelectNextFirstResponderButNonePresent(
        TypographySuggestionsInputComponentControl*)
{
    goNext();
}

void TypographySuggestionsTaglineContentView::teardown()
{
    if (taglineComponentControl)
        taglineComponentControl->teardown();
    TypographySuggestionsBaseContentView::teardown();
}

// --- Suggestions

TypographySuggestionsSuggestionsContentView::TypographySuggestionsSuggestionsContentView(
    TypographySuggestionsMainView* mainView, const QVariantMap& information)
    : TypographySuggestionsBaseContentView(mainView, information)
{
    // A missing main view gives the generator a null input instead of a crash here. As a child of
    // this view the generator is also deleted with it if teardown() never ran.
    m_generator = new Generator(mainView ? mainView->input() : nullptr, this);
    // A changed tint rebuilds the items, so that images and cell backgrounds are asked for again
    // with the new appearance. The results are kept, so no new generation is needed.
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
}

void TypographySuggestionsSuggestionsContentView::interfaceDidLoad()
{
    TypographySuggestionsBaseContentView::interfaceDidLoad();
    if (!suggestionsImageBrowserView)
        return;
    suggestionsImageBrowserView->setDelegate(this);
    // A starting size only: willBecomeVisible() enlarges the cells to fill the row. With no inner
    // padding, thumbnail() renders at the full cell size.
    suggestionsImageBrowserView->setCellSize(QSizeF(220, 130));
    suggestionsImageBrowserView->setCellSpacing(8);
    suggestionsImageBrowserView->setInnerCellPadding(0);
}

void TypographySuggestionsSuggestionsContentView::willBecomeVisible()
{
    TypographySuggestionsBaseContentView::willBecomeVisible();
    // First visit only. On a return the old items are still there and no new generation starts, so
    // an indicator shown then would have no rebuild to end it.
    if (hadBeenVisibleInThePast() || !suggestionsImageBrowserView)
        return;
    // Depends on the current width, so it waits until the step is about to show instead of running
    // when the interface loads.
    suggestionsImageBrowserView->enlargeCellSizeForCurrentWidthToFillWidth();
    suggestionsImageBrowserView->showProgressIndicatorUntilRebuild(false);
}

void TypographySuggestionsSuggestionsContentView::didBecomeVisible()
{
    TypographySuggestionsBaseContentView::didBecomeVisible();
    // Designs are generated once per step, and coming back shows the earlier ones. The counter
    // also stops a second run if this is called again before the view counts as visited. The base
    // call above must leave hadBeenVisibleInThePast() false on the first visit, or nothing would
    // ever be generated.
    if (hadBeenVisibleInThePast() || !m_generator || m_generations > 0)
        return;
    ++m_generations;
    // The handler may run after this view is gone. The guarded pointer is null by then and the
    // results are dropped, where a captured this would dangle.
    QPointer<TypographySuggestionsSuggestionsContentView> self(this);
    m_generator->generateWithCompletionHandler([self](const QList<ECTypographyResultPtr>& results) {
        if (!self)
            return;
        self->m_results = results;
        self->rebuildImageBrowserItems();
    });
}

// The result is null until a design is clicked. The click handler stores it before calling
// goNext(), so the next step receives the clicked design.
QVariantMap TypographySuggestionsSuggestionsContentView::informationForNextFrontView() const
{
    return { { ResultKey, QVariant::fromValue(m_selectedResult) } };
}

void TypographySuggestionsSuggestionsContentView::appearanceChanged() { rebuildImageBrowserItems(); }

// Flattens the categories into one list in which each header stands directly before its own
// results. Two categories with three and two results give 1 + 3 + 1 + 2 = 7 items.
void TypographySuggestionsSuggestionsContentView::rebuildImageBrowserItems()
{
    if (!suggestionsImageBrowserView)
        return;
    QList<ImageBrowserBaseItemPtr> items;
    for (const QVariant& value : Generator::orderedResultDictionaryByCategoryName(m_results)) {
        const QVariantMap group = value.toMap();
        auto header = ImageBrowserGroupItem::create();
        header->setGroupTitle(group.value(QStringLiteral("categoryName")).toString());
        header->setDrawsBackground(false);
        header->setUseBoldFont(true);
        header->setUseLargeFont(true);
        header->setTextAlignment(2);
        items << header;
        for (const QVariant& result : group.value(QStringLiteral("results")).toList()) {
            auto item = ImageBrowserItem::create();
            // The value from the dictionary is passed on as it is. The click and image methods
            // unpack it as ECTypographyResultPtr, so the dictionary has to hold exactly that type.
            item->setRepresentedObject(result);
            items << item;
        }
    }
    suggestionsImageBrowserView->setItems(items);
}

// A hovered cell is always more opaque than a resting one. Tint 2 uses 0.7 and 1.0, any other
// value 0.4 and 0.8, so a tint unknown to this method gets the second pair.
double TypographySuggestionsSuggestionsContentView::cellBackgroundAlpha(int generalTint, bool hovered)
{
    if (generalTint == 2)
        return hovered ? 1.0 : 0.7;
    return hovered ? 0.8 : 0.4;
}

void TypographySuggestionsSuggestionsContentView::imageBrowserViewDidClickOnItem(ImageBrowserView*,
                                                                                 const ImageBrowserItemPtr& item,
                                                                                 ImageBrowserItemView*)
{
    // A null item, or an item that represents something else, gives a null result, and the click
    // is then ignored.
    const ECTypographyResultPtr result
        = item ? item->representedObject().value<ECTypographyResultPtr>() : ECTypographyResultPtr();
    if (!result)
        return;
    // Stored before goNext(), because informationForNextFrontView() reads this field when the next
    // step is prepared.
    m_selectedResult = result;
    goNext();
}

QImage TypographySuggestionsSuggestionsContentView::imageBrowserViewRequestsImageForItem(
    ImageBrowserView* view, const ImageBrowserItemPtr& item, double scale)
{
    return thumbnail(item ? item->representedObject().value<ECTypographyResultPtr>() : ECTypographyResultPtr(), view,
                     scale, true);
}

QColor TypographySuggestionsSuggestionsContentView::backgroundColorOfItem(const ImageBrowserItemPtr&, ImageBrowserView*,
                                                                          bool isHovered, bool)
{
    ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    QColor color = helper->opaqueBackgroundColor();
    // Changes only the local copy of the colour; the helper's own background colour stays opaque.
    color.setAlphaF(cellBackgroundAlpha(helper->generalTint(), isHovered));
    return color;
}

void TypographySuggestionsSuggestionsContentView::teardown()
{
    // Released first, so that a tint change during the rest of the teardown cannot rebuild items
    // in a browser that is being taken apart.
    m_tintObservation.release();
    if (suggestionsImageBrowserView) {
        // The delegate is cleared before the browser's own teardown, so the browser cannot call
        // back into this view while it winds down.
        suggestionsImageBrowserView->setDelegate(nullptr);
        suggestionsImageBrowserView->teardown();
    }
    if (m_generator) {
        m_generator->teardown();
        // Deletion waits for the event loop, so the generator is not destroyed under its own feet
        // if teardown() is reached from one of its calls.
        m_generator->deleteLater();
    }
    m_results.clear();
    m_selectedResult.clear();
    TypographySuggestionsBaseContentView::teardown();
}

// --- Text substitutions

TypographySuggestionsTextSubstitutionsContentView::TypographySuggestionsTextSubstitutionsContentView(
    TypographySuggestionsMainView* mainView, const QVariantMap& information)
    : TypographySuggestionsBaseContentView(mainView, information)
{
    // A missing key gives the manager a null result; rebuild() and rebuildPointsOfInterest() check
    // for that and then draw nothing. The signal connected below is how a substituted letter
    // reaches the preview.
    m_manager = new SubstitutionManager(information.value(ResultKey).value<ECTypographyResultPtr>(), this);
    connect(m_manager, &SubstitutionManager::resultChanged, this,
            &TypographySuggestionsTextSubstitutionsContentView::rebuild);
}

// Static, so it can be asked with the previous step's information before a view exists. It reads
// the same key as the constructor and therefore judges the very result the view would start with.
bool TypographySuggestionsTextSubstitutionsContentView::canShowForMainView(TypographySuggestionsMainView*,
                                                                           const QVariantMap& information)
{
    return SubstitutionManager::canUseTextSubstitutionInResult(
        information.value(ResultKey).value<ECTypographyResultPtr>());
}

void TypographySuggestionsTextSubstitutionsContentView::interfaceDidLoad()
{
    TypographySuggestionsBaseContentView::interfaceDidLoad();
    if (!canvasViewContainerView)
        return;
    m_canvasView = new ECDocumentCanvasView(canvasViewContainerView);
    auto* layout = new QVBoxLayout(canvasViewContainerView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvasView);
    // The canvas is a preview: the user can neither edit nor zoom it, and it fits the design again
    // whenever its size changes. Markers are the one way to act on the design here.
    m_canvasView->setIsUserEditable(false);
    m_canvasView->setIsUserZoomable(false);
    m_canvasView->setAutoAdjustZoomSizeToFitIfViewIsResized(true);
    // The markers' sizes follow the letters on screen, so a resize (a new zoom) remakes them.
    m_canvasView->installEventFilter(this);
}

// The filter sees the resize before the canvas does, so the marker rebuild is queued to run after
// the canvas has adjusted its zoom. Done at once, it would measure the letters at the old zoom.
// The event itself is passed on to the base class.
bool TypographySuggestionsTextSubstitutionsContentView::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the canvas sends events while it is destroyed, when the pointer to it
    // no longer points to a canvas.
    if (event->type() == QEvent::Resize && watched == m_canvasView)
        QMetaObject::invokeMethod(this, &TypographySuggestionsTextSubstitutionsContentView::rebuildPointsOfInterest,
                                  Qt::QueuedConnection);
    return TypographySuggestionsBaseContentView::eventFilter(watched, event);
}

void TypographySuggestionsTextSubstitutionsContentView::willBecomeVisible()
{
    TypographySuggestionsBaseContentView::willBecomeVisible();
    rebuild();
}

// The smallest of width, height and 24, so a marker neither sticks out of its letter nor grows
// with big ones: 40 x 18 gives 18, and 60 x 80 gives 24.
double TypographySuggestionsTextSubstitutionsContentView::markerSideForRect(const QRectF& rect)
{
    return std::min({ rect.width(), 24.0, rect.height() });
}

double TypographySuggestionsTextSubstitutionsContentView::readableMarkerSideForViewRect(const QRectF& viewRect)
{
    // At most a third of the letter's height, and big enough to hit; otherwise none.
    constexpr double MinimumSide = 10;
    // Examples: 40 x 90 gives min(24, 30) = 24, and 40 x 60 gives min(24, 20) = 20. 40 x 27 gives
    // 9, which is below the minimum and becomes 0. A letter thus needs at least 30 in height and
    // 10 in width on screen to get a marker.
    const double side = std::min(markerSideForRect(viewRect), viewRect.height() / 3);
    return side >= MinimumSide ? side : 0;
}

// Runs when the step is about to show and after each change of the result. The order matters: the
// document is set first, then fitted, and the markers come last because their sizes are measured
// at the zoom this leaves.
void TypographySuggestionsTextSubstitutionsContentView::rebuild()
{
    if (!m_canvasView || !m_manager || !m_manager->result())
        return;
    m_canvasView->setDocument(m_manager->result()->documentToUseForPreview());
    m_canvasView->canvasZoomSizeToFit();
    rebuildPointsOfInterest();
}

void TypographySuggestionsTextSubstitutionsContentView::rebuildPointsOfInterest()
{
    if (!m_canvasView || !m_manager || !m_manager->result())
        return;
    // Resizes call this method without a new document, so the old markers must go first or they
    // would pile up on the same letters.
    m_canvasView->removeAllCustomExternalLayers();
    // A marker sits on its letter; one the size of the letter in document points hid small
    // letters (the tagline, a name under a monogram) completely once the design was zoomed out.
    for (const ECTypographySubstitutionInformationPtr& information :
         m_manager->generateAllInputVisualizationInformations()) {
        // Two coordinate systems meet here: the marker's centre stays in document coordinates,
        // while its side is measured on the rectangle converted to the view.
        const QRectF r = information->rectInCanvas;
        const double side = readableMarkerSideForViewRect(m_canvasView->convertRectFromDocumentToView(r));
        if (side <= 0)
            continue;
        auto* layer = new ECDocumentCanvasViewPointOfInterestExternalCustomLayer(
            r.center(), QVariant::fromValue(information), QSizeF(side, side), m_canvasView);
        layer->setTarget(this);
        // The handler is named by a string, so the compiler will not notice if the method is
        // renamed; both have to change together. The information given to the layer is what the
        // handler unpacks as its argument.
        layer->setAction(QStringLiteral("pointOfInterestClickedWithUserInfo:"));
        m_canvasView->addCustomExternalLayer(layer);
    }
}

void TypographySuggestionsTextSubstitutionsContentView::pointOfInterestClickedWithUserInfo(const QVariant& userInfo)
{
    // Anything that does not hold substitution information unpacks to null and opens no widget.
    const ECTypographySubstitutionInformationPtr information = userInfo.value<ECTypographySubstitutionInformationPtr>();
    if (!information || !m_canvasView)
        return;
    auto* widget = BaseFloatingWidget::create<TypographySuggestionsTextSubstitutionsWidget>(this, information);
    widget->showAtCursorPositionInView(m_canvasView);
}

void TypographySuggestionsTextSubstitutionsContentView::
    typographySuggestionsTextSubstitutionsWidgetDidSelectLetterForReplacement(const ECTypographyInputLetterPtr& letter)
{
    // Only the manager is changed here. Its resultChanged signal calls rebuild(), which loads the
    // new preview and remakes the markers.
    if (letter && m_manager)
        m_manager->substituteLetterWithSameIdentifierInInputWithLetter(letter);
}

// Takes the manager's current result, not the one the step started with, so substituted letters
// carry over to the next step. Without a manager the result is null.
QVariantMap TypographySuggestionsTextSubstitutionsContentView::informationForNextFrontView() const
{
    return { { ResultKey, QVariant::fromValue(m_manager ? m_manager->result() : ECTypographyResultPtr()) } };
}

void TypographySuggestionsTextSubstitutionsContentView::teardown()
{
    if (m_manager) {
        // Disconnected before the manager is torn down, so a late resultChanged cannot call
        // rebuild() on a canvas that is about to go.
        disconnect(m_manager, nullptr, this, nullptr);
        m_manager->teardown();
        m_manager->deleteLater();
    }
    if (m_canvasView) {
        // Markers have this view as their target, so they are removed before it goes. The canvas
        // then lets go of the document, which it took from the manager's result, before it is
        // deleted.
        m_canvasView->removeAllCustomExternalLayers();
        m_canvasView->setDocument(nullptr);
        m_canvasView->deleteLater();
    }
    TypographySuggestionsBaseContentView::teardown();
}

// --- Filter suggestions

TypographySuggestionsFilterSuggestionsContentView::TypographySuggestionsFilterSuggestionsContentView(
    TypographySuggestionsMainView* mainView, const QVariantMap& information)
    : TypographySuggestionsBaseContentView(mainView, information)
{
    m_manager = new FilterManager(information.value(ResultKey).value<ECTypographyResultPtr>(), this);
}

void TypographySuggestionsFilterSuggestionsContentView::interfaceDidLoad()
{
    TypographySuggestionsBaseContentView::interfaceDidLoad();
    if (!suggestionsImageBrowserView)
        return;
    suggestionsImageBrowserView->setDelegate(this);
    suggestionsImageBrowserView->setInnerCellPadding(0);
    // No cell size is set here, unlike in the suggestions step: it follows the shape of the first
    // result, which is known only in rebuildImageBrowserItems().
    suggestionsImageBrowserView->setCellSpacing(14);
}

void TypographySuggestionsFilterSuggestionsContentView::willBecomeVisible()
{
    TypographySuggestionsBaseContentView::willBecomeVisible();
    if (!suggestionsImageBrowserView)
        return;
    // The old items are cleared on every visit, since didBecomeVisible() generates anew each time
    // and the earlier designs would otherwise stand there until the new ones arrive.
    suggestionsImageBrowserView->setItems({});
    suggestionsImageBrowserView->showProgressIndicatorUntilRebuild(false);
}

void TypographySuggestionsFilterSuggestionsContentView::didBecomeVisible()
{
    TypographySuggestionsBaseContentView::didBecomeVisible();
    if (!m_manager)
        return;
    ++m_generations;
    // As in the suggestions step, the handler may outlive the view, and the guarded pointer turns
    // a late completion into a no-op.
    QPointer<TypographySuggestionsFilterSuggestionsContentView> self(this);
    m_manager->generateWithCompletionHandler([self](const QList<ECTypographyResultPtr>& results) {
        if (!self)
            return;
        self->m_results = results;
        self->rebuildImageBrowserItems();
    });
}

// Fits a cell to the result's proportions. With padding 0, a square gives 310 x 310; 200 x 100
// gives 310 x 155. A flat 500 x 200 would be only 124 high, so it uses the wider base and gives
// 465 x 186. A tall 100 x 200 starts at 310 x 620 and is scaled down to 175 x 350.
QSizeF TypographySuggestionsFilterSuggestionsContentView::cellSizeForFirstResultSize(const QSizeF& size, int padding)
{
    // A result without area has no shape to follow: it is treated as square.
    double ratio = size.width() > 0 && size.height() > 0 ? size.height() / size.width() : 1.0;
    // Dividing a huge height by a tiny width can overflow to infinity even though both are
    // positive, and an infinite cell size would follow.
    if (!std::isfinite(ratio))
        ratio = 1.0;
    double height = 310 * ratio;
    double base = 310;
    if (height < 150) {
        height = 465 * ratio;
        base = 465;
    }
    double cellWidth = base + 2 * padding;
    double cellHeight = height + 2 * padding;
    // The limit is applied after the padding is added, and both sides shrink by the same factor,
    // so the cell keeps its shape and its total height never exceeds 350 here.
    if (cellHeight > 350) {
        const double factor = 350 / cellHeight;
        cellWidth *= factor;
        cellHeight *= factor;
    }
    return QSizeF(cellWidth, cellHeight);
}

void TypographySuggestionsFilterSuggestionsContentView::rebuildImageBrowserItems()
{
    if (!suggestionsImageBrowserView)
        return;
    QList<ImageBrowserBaseItemPtr> items;
    if (!m_results.isEmpty()) {
        // The first result sets the cell size for the whole list. If it has no container, the
        // default size is invalid, with negative sides, and cellSizeForFirstResultSize() then
        // treats it as square.
        const ECObjectsContainer* first = m_results.first()->resultObjectsContainer();
        suggestionsImageBrowserView->setCellSize(cellSizeForFirstResultSize(
            first ? first->size() : QSizeF(), int(suggestionsImageBrowserView->innerCellPadding())));
        // Starts from the size set just above, so the two calls cannot change places, and both
        // come before the items are set. With no results both are skipped and an empty list is
        // set.
        suggestionsImageBrowserView->enlargeCellSizeForCurrentWidthToFillWidth();
        for (const ECTypographyResultPtr& result : std::as_const(m_results)) {
            auto item = ImageBrowserItem::create();
            item->setRepresentedObject(QVariant::fromValue(result));
            items << item;
        }
    }
    suggestionsImageBrowserView->setItems(items);
}

void TypographySuggestionsFilterSuggestionsContentView::imageBrowserViewDidClickOnItem(ImageBrowserView*,
                                                                                       const ImageBrowserItemPtr& item,
                                                                                       ImageBrowserItemView*)
{
    const ECTypographyResultPtr result
        = item ? item->representedObject().value<ECTypographyResultPtr>() : ECTypographyResultPtr();
    if (!result || !mainView())
        return;
    m_selectedResult = result;
    // Ends the choice: the design goes to the main view for further use instead of on to another
    // step with goNext(), as in the suggestions step.
    mainView()->handleSelectedResultForFurtherUse(result);
}

QImage TypographySuggestionsFilterSuggestionsContentView::imageBrowserViewRequestsImageForItem(
    ImageBrowserView* view, const ImageBrowserItemPtr& item, double scale)
{
    return thumbnail(item ? item->representedObject().value<ECTypographyResultPtr>() : ECTypographyResultPtr(), view,
                     scale, false);
}

// Draws the image into the proposed rectangle with corners of radius 6. The clip has to be set
// before drawing, as it affects only what is painted after it. The return value reports that the
// image has been drawn.
bool TypographySuggestionsFilterSuggestionsContentView::drawImage(const QImage& image, const ImageBrowserItemPtr&,
                                                                  QPainter* painter, const QRectF&,
                                                                  const QRectF& proposed, bool, bool)
{
    QPainterPath clip;
    clip.addRoundedRect(proposed, 6, 6);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->drawImage(proposed, image);
    return true;
}

// Paints nothing and still reports the background as handled, so no filled rectangle shows behind
// the rounded corners from drawImage().
bool TypographySuggestionsFilterSuggestionsContentView::drawBackgroundOfItem(const ImageBrowserItemPtr&, QPainter*,
                                                                             const QRectF&, ImageBrowserView*, bool,
                                                                             bool)
{
    return true;
}

QVariantMap TypographySuggestionsFilterSuggestionsContentView::informationForNextFrontView() const
{
    return { { ResultKey, QVariant::fromValue(m_selectedResult) } };
}

void TypographySuggestionsFilterSuggestionsContentView::teardown()
{
    if (suggestionsImageBrowserView) {
        // The same order as in the suggestions step: the browser is cut off from this view first,
        // then torn down, and the manager follows.
        suggestionsImageBrowserView->setDelegate(nullptr);
        suggestionsImageBrowserView->teardown();
    }
    if (m_manager) {
        m_manager->teardown();
        m_manager->deleteLater();
    }
    m_results.clear();
    m_selectedResult.clear();
    TypographySuggestionsBaseContentView::teardown();
}

// --- Substitution widget

TypographySuggestionsTextSubstitutionsWidget::TypographySuggestionsTextSubstitutionsWidget(
    TypographySuggestionsTextSubstitutionsContentView* view, const ECTypographySubstitutionInformationPtr& information)
    : m_view(view)
    , m_information(information)
{
}

// Child widgets are deleted by the base class after this body has run, when this class's part of
// the object no longer exists. The browser must therefore lose its delegate here.
TypographySuggestionsTextSubstitutionsWidget::~TypographySuggestionsTextSubstitutionsWidget()
{
    if (m_browser) {
        m_browser->setDelegate(nullptr);
        m_browser->teardown();
    }
}

void TypographySuggestionsTextSubstitutionsWidget::initialize()
{
    ImageBrowserView* browser = nullptr;
    QWidget* content = browserContent(&browser, 0);
    content->resize(320, 280);
    m_browser = browser;
    // The content is sized before it is handed over, and handed over before the base class
    // initializes. The rebuild comes last, so the browser already has its delegate and cell size
    // when the first letters arrive.
    setContentView(content);
    BaseFloatingWidget::initialize();
    m_browser->setDelegate(this);
    m_browser->setInnerCellPadding(4);
    m_browser->setCellSize(QSizeF(64, 64));
    rebuild();
}

// Returns a copy of the pointer taken under the lock. An image request can then work on one result
// from start to end while rebuild() replaces the member, even from another thread.
ECTypographyResultPtr TypographySuggestionsTextSubstitutionsWidget::currentResult() const
{
    QMutexLocker locker(&m_resultMutex);
    return m_result;
}

// Fills the list with the possible replacements for the letter whose marker was clicked. If the
// browser, view, manager or information is missing, the present list stays as it is.
void TypographySuggestionsTextSubstitutionsWidget::rebuild()
{
    if (!m_browser || !m_view || !m_view->textSubstitutionManager() || !m_information)
        return;
    {
        // The lock covers this assignment alone. Gathering the letters below happens outside it,
        // so image requests are not held up by it.
        QMutexLocker locker(&m_resultMutex);
        m_result = m_view->textSubstitutionManager()->result();
    }
    // Filled by the call below with the category names in the order to show them. The loop follows
    // this list and looks the letters up by key: two categories with five letters and one give
    // eight items, headers included.
    QStringList keys;
    const auto letters
        = m_view->textSubstitutionManager()->allSubstitutionLettersByCategoryForLetter(m_information->letter, &keys);
    QList<ImageBrowserBaseItemPtr> items;
    for (const QString& key : std::as_const(keys)) {
        auto header = ImageBrowserGroupItem::create();
        header->setGroupTitle(key);
        items << header;
        for (const ECTypographyInputLetterPtr& letter : letters.value(key)) {
            auto item = ImageBrowserItem::create();
            item->setRepresentedObject(QVariant::fromValue(letter));
            items << item;
        }
    }
    m_browser->setItems(items);
}

void TypographySuggestionsTextSubstitutionsWidget::imageBrowserViewDidClickOnItem(ImageBrowserView*,
                                                                                  const ImageBrowserItemPtr& item,
                                                                                  ImageBrowserItemView*)
{
    // A null letter substitutes nothing. Otherwise the replacement goes through the view to the
    // manager first, and the rebuild after it picks up the result that came out of it.
    const ECTypographyInputLetterPtr letter
        = item ? item->representedObject().value<ECTypographyInputLetterPtr>() : ECTypographyInputLetterPtr();
    if (letter && m_view)
        m_view->typographySuggestionsTextSubstitutionsWidgetDidSelectLetterForReplacement(letter);
    // The widget stays open for another pick; the letters now belong to the new result.
    rebuild();
}

QImage TypographySuggestionsTextSubstitutionsWidget::imageBrowserViewRequestsImageForItem(
    ImageBrowserView* view, const ImageBrowserItemPtr& item, double scale)
{
    const ECTypographyInputLetterPtr letter
        = item ? item->representedObject().value<ECTypographyInputLetterPtr>() : ECTypographyInputLetterPtr();
    // Fetched once and used throughout, so a result exchanged meanwhile cannot mix two designs in
    // one image.
    const ECTypographyResultPtr result = currentResult();
    if (!letter || !result || !m_information)
        return {};
    // Asked for the letter being replaced, not for the candidate, so each candidate is built with
    // the details of the place it would take in the design.
    const ECTypographyAdditionalLetterInformation information
        = result->additionalLetterInformationForInputComponentLetter(m_information->letter);
    // The scoped pointer owns the object made for this image and deletes it on return. If the
    // letter yields no object, the cell gets a null image.
    QScopedPointer<ECBaseObject> object(letter->objectToUseAsSubstitutionWithAdditionalLetterInformation(information));
    if (!object)
        return {};
    return ECCompositor::imageFromObject(object.data(), view->cellSize(), scale, false, true).createCGImageRef();
}
