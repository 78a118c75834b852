// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/StylesContentView.h"

#include "controls/VibrancyScrollView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/support/ECPreferenceController.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panels/styles/EmbeddedNonScrollingStylesContentView.h"
#include "panels/styles/StylesContentViewAddFiltersView.h"
#include "panels/styles/StylesContentViewFilterSubView.h"
#include "panels/styles/StylesContentViewSubViewsContainerView.h"
#include "platform/foundation/StringTables.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSet>

// Keeps a vertical stack of cards, one for each filter of a single selected object, below a strip
// for adding filters. Changes of selection, document or unit manager rebuild at once without
// animation, while a change to an observed object's filters goes through a timer and is animated.
// A rebuild first renews the observers, then settles which cards exist and in what order, and last
// gives them their places. m_subviews holds the cards from top to bottom and is the order that
// stacking, measuring and dragging rely on. After teardown() rebuilds and stacking do nothing.
StylesContentView::StylesContentView(ContainerView* containerView)
    : BaseContainerContentView(containerView)
{
    m_rebuildTimer.setSingleShot(true);
    m_rebuildTimer.setInterval(0);
    connect(&m_rebuildTimer, &QTimer::timeout, this, [this] { rebuild(); });
}

StylesContentView::~StylesContentView() { teardown(); }

bool StylesContentView::shouldBeAddedToContainerView(ContainerView* containerView)
{
    return BaseContainerContentView::shouldBeAddedToContainerView(containerView);
}

void StylesContentView::registerContentViewClasses()
{
    auto& registry = ContainerContentViewRegistry::shared();
    registry.registerClassOnce<StylesContentView>(QStringLiteral("StylesContentView"));
    registry.registerClassOnce<EmbeddedNonScrollingStylesContentView>(
        QStringLiteral("EmbeddedNonScrollingStylesContentView"));
}

namespace {
// Containers are often given class-name lists before anyone calls a set-up function.
const bool registeredAtLoad = [] {
    // This runs during static initialisation, possibly before the application object exists, so
    // the registration must not need one.
    StylesContentView::registerContentViewClasses();
    return true;
}();
} // namespace

// The first call takes the panel apart; later ones, such as the destructor's after an explicit
// teardown, only reach the base class. The flag is set before anything is deleted, so a rebuild
// set off along the way returns at once.
void StylesContentView::teardown()
{
    if (m_tornDownStyles) {
        BaseContainerContentView::teardown();
        return;
    }
    m_tornDownStyles = true;
    m_rebuildTimer.stop();
    // The animation is stopped before the cards it moves are torn down.
    if (m_alignAnimation)
        m_alignAnimation->stop();
    delete m_addFilterView;
    m_addFilterView = nullptr;
    for (StylesContentViewBaseSubView* subView : std::as_const(m_subviews)) {
        subView->teardown();
        subView->deleteLater();
    }
    m_subviews.clear();
    // The scroll view owns the container once setWidget() has run, so deleting it takes the
    // container along and only the pointer is cleared. The embedded form has no scroll view and
    // deletes the container itself.
    if (m_subViewsScrollView) {
        m_subViewsScrollView->deleteLater();
        m_subViewsScrollView = nullptr;
        m_subViewsContainerView = nullptr;
    } else if (m_subViewsContainerView) {
        m_subViewsContainerView->deleteLater();
        m_subViewsContainerView = nullptr;
    }
    flushObservedObjects();
    BaseContainerContentView::teardown();
}

void StylesContentView::createSubviews()
{
    BaseContainerContentView::createSubviews();
    QWidget* host = viewForSubviews();
    // Without a host no container is made, and alignSubViewsAnimated() returns early for as long
    // as that is so.
    if (!host)
        return;
    const QRect B = host->rect();
    m_subViewsContainerView = new StylesContentViewSubViewsContainerView();
    if (embedFiltersAndDistortersInScrollView()) {
        auto* scrollView = new VibrancyScrollView(host);
        scrollView->setFrameShape(QFrame::NoFrame);
        // alignSubViewsAnimated() sets the container's height from the cards; a resizable widget
        // would be sized by the scroll view instead.
        scrollView->setWidgetResizable(false);
        scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scrollView->viewport()->setAutoFillBackground(false);
        scrollView->setAutoFillBackground(false);
        // A host lower than the strip would give a negative height, so the card area stops at 0.
        scrollView->setGeometry(B.x(), B.y() + AddFilterViewHeight, B.width(),
                                std::max(0, B.height() - AddFilterViewHeight));
        m_subViewsContainerView->setGeometry(0, 0, B.width(), std::max(0, B.height() - AddFilterViewHeight));
        scrollView->setWidget(m_subViewsContainerView);
        scrollView->show();
        m_subViewsScrollView = scrollView;
    } else {
        m_subViewsContainerView->setParent(host);
        m_subViewsContainerView->setGeometry(0, AddFilterViewHeight, B.width(),
                                             std::max(0, B.height() - AddFilterViewHeight));
        m_subViewsContainerView->show();
    }
    m_subViewsContainerView->setAutoFillBackground(false);
    m_addFilterView
        = new StylesContentViewAddFiltersView(QRect(B.x(), B.y(), B.width(), AddFilterViewHeight), this, host);
}

void StylesContentView::didAddToContainerView()
{
    BaseContainerContentView::didAddToContainerView();
    rebuildAnimated(false, false, true);
}

void StylesContentView::selectedObjectsDidChange()
{
    BaseContainerContentView::selectedObjectsDidChange();
    rebuildAnimated(false, false, true);
}

void StylesContentView::documentInContainerDidChange()
{
    BaseContainerContentView::documentInContainerDidChange();
    rebuildAnimated(false, false, true);
}

// The filters are the same after a change of units, so the existing cards are kept, repainted and
// measured again.
void StylesContentView::measurementUnitManagerInContainerDidChange()
{
    BaseContainerContentView::measurementUnitManagerInContainerDidChange();
    rebuildAnimated(false, false, true);
}

void StylesContentView::frameDidChange()
{
    BaseContainerContentView::frameDidChange();
    // The host has its new size now: the strip band and the card area follow it.
    if (QWidget* host = viewForSubviews()) {
        const QRect B = host->rect();
        if (m_addFilterView)
            m_addFilterView->setGeometry(B.x(), B.y(), B.width(), AddFilterViewHeight);
        const QRect area(B.x(), B.y() + AddFilterViewHeight, B.width(), std::max(0, B.height() - AddFilterViewHeight));
        if (m_subViewsScrollView)
            m_subViewsScrollView->setGeometry(area);
        else if (m_subViewsContainerView)
            m_subViewsContainerView->setGeometry(0, AddFilterViewHeight, B.width(), area.height());
    }
    // The cards are not rebuilt here, but their heights are asked for by width, so a new width
    // means stacking them again.
    alignSubViewsAnimated(false, false);
}

QString StylesContentView::displayName() const { return localized(QStringLiteral("_StylesContentView_Title")); }

// The timer's rebuild comes through here, so cards for added filters fade in and the others slide
// to their new places.
void StylesContentView::rebuild() { rebuildAnimated(true, true, true); }

// With align false the list of cards is brought up to date but none is moved, which is what
// measuring in requiredSizeForCompleteContentForWidth() needs.
void StylesContentView::rebuildAnimated(bool animated, bool specialAnimateInsertsAndRemoves, bool align)
{
    if (m_tornDownStyles)
        return;
    m_rebuildTimer.stop();
    observeObjects(selectedObjects());
    rebuildSubViews();
    if (align)
        alignSubViewsAnimated(animated, specialAnimateInsertsAndRemoves);
    updateAddFilterViewVisibility();
}

void StylesContentView::scheduleRebuild()
{
    // Restarting the zero-delay timer folds every change of this event turn into one rebuild.
    if (!m_tornDownStyles)
        m_rebuildTimer.start();
}

// Replaces the whole set of observed objects. Null entries are skipped, and all selected objects
// are watched, although cards appear only for a selection of one.
void StylesContentView::observeObjects(const QList<ECBaseObject*>& objects)
{
    flushObservedObjects();
    for (ECBaseObject* object : objects) {
        if (!object)
            continue;
        m_currentlyObservedObjects.append(object);
        m_observations.append(connect(object, &ECBaseObject::valueChanged, this, [this](const QString& key) {
            // Other keys are ignored here: only a change to the list of filters can add, remove or
            // reorder cards.
            if (key == QLatin1String("filters"))
                scheduleRebuild();
        }));
    }
}

void StylesContentView::flushObservedObjects()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
    m_currentlyObservedObjects.clear();
}

void StylesContentView::rebuildSubViews()
{
    ++m_rebuildCount;
    QList<QObject*> wanted;
    const QList<ECBaseObject*> selection = selectedObjects();
    if (selection.size() == 1 && selection.first()) {
        const QList<ECBaseFilter*> filters = selection.first()->filters();
        // Prepending puts the last filter on top: filters A, B, C give cards C, B, A from top to
        // bottom.
        for (ECBaseFilter* filter : filters)
            wanted.prepend(filter);
    }
    QSet<StylesContentViewBaseSubView*> kept;
    // Each wanted card is moved or added to the end of m_subviews, so stale ones collect at the
    // front. With cards B, A and filters now A, C, the wanted order is C, A; the list becomes B,
    // A, C, then B, C, A, and removing B leaves C, A.
    for (QObject* filter : std::as_const(wanted)) {
        if (StylesContentViewBaseSubView* subView = findOrCreateSubViewForObjectToCompare(filter))
            kept.insert(subView);
    }
    // removeSubView() changes m_subviews, so the loop runs over a copy.
    const QList<StylesContentViewBaseSubView*> copy = m_subviews;
    for (StylesContentViewBaseSubView* subView : copy) {
        if (!kept.contains(subView))
            removeSubView(subView);
    }
    // The placeholder depends on the selection and its filters, both of which may differ after a
    // rebuild.
    didChangeValueForKey(QStringLiteral("placeholderString"));
}

StylesContentViewBaseSubView* StylesContentView::findSubViewForObjectToCompare(QObject* object) const
{
    for (StylesContentViewBaseSubView* subView : m_subviews) {
        if (subView->objectForCompare() == object)
            return subView;
    }
    return nullptr;
}

// An existing card is reused, so it keeps its state and its place on screen until the next
// stacking. An object that is not a filter gets no card and returns nullptr.
StylesContentViewBaseSubView* StylesContentView::findOrCreateSubViewForObjectToCompare(QObject* object)
{
    if (StylesContentViewBaseSubView* subView = findSubViewForObjectToCompare(object)) {
        m_subviews.removeOne(subView);
        m_subviews.append(subView);
        subView->update();
        return subView;
    }
    auto* filter = qobject_cast<ECBaseFilter*>(object);
    if (!filter)
        return nullptr;
    auto* subView = new StylesContentViewFilterSubView(QRect(0, 0, 200, 100), this, filter);
    // The card stays hidden until alignSubViewsAnimated() puts it into the container. Its start
    // size is not empty, which lets a new card take the animated path there.
    subView->hide();
    m_subviews.append(subView);
    return subView;
}

void StylesContentView::removeSubView(StylesContentViewBaseSubView* subView)
{
    if (!subView)
        return;
    // The card leaves the list first, so nothing that walks m_subviews during its teardown meets
    // it.
    m_subviews.removeOne(subView);
    subView->teardown();
    subView->hide();
    subView->setParent(nullptr);
    // Deletion waits for the event loop, so a card whose own event handler led here still exists
    // when that handler returns.
    subView->deleteLater();
}

// The first card is the topmost one and stands for the object's last filter. With no cards the
// answer is false.
bool StylesContentView::isFirstSubView(const StylesContentViewBaseSubView* subView) const
{
    return !m_subviews.isEmpty() && m_subviews.first() == subView;
}

bool StylesContentView::isLastSubView(const StylesContentViewBaseSubView* subView) const
{
    return !m_subviews.isEmpty() && m_subviews.last() == subView;
}

// Places the cards one below the other and reports a changed total height. With a margin of 5 and
// heights of 40 and 60 the tops are 5 and 45, and the total is 110. Unless both the caller and the
// preference ask for animation, group stays null and cards jump to their places.
void StylesContentView::alignSubViewsAnimated(bool animated, bool specialAnimateInsertsAndRemoves)
{
    if (m_tornDownStyles || !m_subViewsContainerView)
        return;
    // A new stacking takes over from a running one: cards move on from where they are.
    if (m_alignAnimation) {
        m_alignAnimation->stop();
        // Qt sends finished only when an animation reaches its end, not when it is stopped early,
        // so half-done fades must be removed here.
        for (StylesContentViewBaseSubView* subView : std::as_const(m_subviews)) {
            if (qobject_cast<QGraphicsOpacityEffect*>(subView->graphicsEffect()))
                subView->setGraphicsEffect(nullptr);
        }
    }
    QParallelAnimationGroup* group = nullptr;
    if (animated && ECPreferenceController::animateGUI()) {
        group = new QParallelAnimationGroup(this);
        ++m_animationGroupCount;
    }
    // Uses group without a check, so it may be called only where group is not null.
    const auto animate = [group](QObject* target, const QByteArray& property, const QVariant& end) {
        auto* animation = new QPropertyAnimation(target, property);
        // AnimationDuration is in seconds and Qt wants milliseconds: 0.25 would become 250.
        animation->setDuration(int(AnimationDuration * 1000));
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        // With no start value set, Qt starts from the property's value at the moment the group
        // starts.
        animation->setEndValue(end);
        group->addAnimation(animation);
    };

    QWidget* host = viewForSubviews();
    const QRect B = host ? host->rect() : QRect();
    const int W = host ? B.width() : 0;
    int y = m_topBottomMarginForSubviews;
    for (StylesContentViewBaseSubView* subView : std::as_const(m_subviews)) {
        const int h = subView->requiredHeightForWidth(W);
        const QRect target(B.x(), y, B.width(), h);
        // The position moves on before the checks below, so a card that is skipped still keeps its
        // room in the stack.
        y += h;
        if (subView->geometry() == target && subView->parentWidget() == m_subViewsContainerView)
            continue;
        // A card being dragged keeps the place the user gives it, while the others leave a gap at
        // its slot.
        if (subView->isCurrentlyMovingByUser())
            continue;
        bool isNew = false;
        if (subView->parentWidget() != m_subViewsContainerView) {
            // setParent() moves a widget to (0, 0) and hides it, so the geometry is put back and
            // the card shown again.
            const QRect before = subView->geometry();
            subView->setParent(m_subViewsContainerView);
            subView->setGeometry(before);
            subView->show();
            isNew = true;
        }
        // A card is placed directly when nothing is animated, when it has no size to start from,
        // or when it is new and the caller wants no special entrance.
        if (!group || subView->geometry().isNull() || subView->geometry() == QRect(0, 0, 0, 0)
            || (isNew && !specialAnimateInsertsAndRemoves)) {
            subView->setGeometry(target);
        } else if (isNew) {
            // Fades in while sliding in from the right.
            auto* fade = new QGraphicsOpacityEffect(subView);
            fade->setOpacity(0);
            subView->setGraphicsEffect(fade);
            // This is where the slide begins: 75 to the right of the target, while the opacity
            // starts at 0.
            subView->setGeometry(target.translated(75, 0));
            animate(subView, "geometry", target);
            animate(fade, "opacity", 1.0);
        } else {
            animate(subView, "geometry", target);
        }
        subView->frameDidChange();
    }
    const int total = y + m_topBottomMarginForSubviews;
    // The scroll range follows this height. Without a scroll view the container keeps the size
    // that createSubviews() or frameDidChange() gave it.
    if (m_subViewsScrollView)
        m_subViewsContainerView->setGeometry(0, 0, B.width(), total);
    // Only a changed height is announced, and it is stored first. If an observer resizes the panel
    // in answer, frameDidChange() leads back here and the equal total ends the round.
    if (total != m_latestContentHeight) {
        m_latestContentHeight = total;
        didChangeValueForKey(animated ? QStringLiteral("requiredSizeForCompleteContentForWidthAnimated")
                                      : QStringLiteral("requiredSizeForCompleteContentForWidth"));
    }
    if (group) {
        connect(group, &QAbstractAnimation::finished, this, [this] {
            // Fade-ins are done: the cards draw without an effect again.
            for (StylesContentViewBaseSubView* subView : std::as_const(m_subviews)) {
                if (qobject_cast<QGraphicsOpacityEffect*>(subView->graphicsEffect()))
                    subView->setGraphicsEffect(nullptr);
            }
        });
        m_alignAnimation = group;
        // The group deletes itself both at its natural end and when a later stacking stops it.
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    for (StylesContentViewBaseSubView* subView : std::as_const(m_subviews))
        subView->update();
}

// Changes only which card is drawn over the others; the order in m_subviews stays.
void StylesContentView::orderStylesContentViewSubViewToFront(StylesContentViewBaseSubView* subView)
{
    if (subView)
        subView->raise();
}

// Moves the dragged card's filter to the index of the card under yPosition, which must be in the
// container's coordinates like the card geometries. Returns true only if a filter was moved.
bool StylesContentView::adjustFilterAndDistorterOrderForCurrentlyMovingSubView(StylesContentViewBaseSubView* subView,
                                                                               int yPosition)
{
    auto* moving = qobject_cast<StylesContentViewFilterSubView*>(subView);
    if (!moving || !moving->filter() || m_subviews.isEmpty())
        return false;
    ECBaseObject* object = moving->filter()->object();
    if (!object)
        return false;
    const QList<ECBaseFilter*> filters = object->filters();
    const qsizetype m = filters.indexOf(moving->filter());
    if (m < 0)
        return false;
    for (StylesContentViewBaseSubView* candidate : std::as_const(m_subviews)) {
        auto* card = qobject_cast<StylesContentViewFilterSubView*>(candidate);
        if (!card || card == moving || card->isCurrentlyMovingByUser() || !card->filter())
            continue;
        const qsizetype k = filters.indexOf(card->filter());
        if (k < 0)
            continue;
        const QRect F = card->geometry();
        // Both edges are excluded, so a position exactly on the border between two cards belongs
        // to neither.
        if (!(F.y() < yPosition && yPosition < F.y() + F.height()))
            continue;
        const double middle = F.y() + F.height() / 2.0;
        // Filter indices run against the screen order, so a higher index means a card further up.
        // Let C, B, A be 50 high each from 0. Dragging A (index 0) up to 60 passes B's middle at
        // 75, so A takes index 1; at 80 nothing happens yet. Dragging C (index 2) down takes B's
        // index once the position is beyond 75.
        const bool take = (m < k && middle > yPosition) || (m > k && middle < yPosition);
        if (!take)
            continue;
        if (!object->canMoveFilter(moving->filter(), int(k)))
            return false;
        // Only the object's list changes here; the cards follow when its "filters" notification
        // schedules a rebuild.
        object->moveFilter(moving->filter(), int(k));
        return true;
    }
    return false;
}

// Needs exactly one selected object and at least one filter class on offer for it. Measuring and
// the placeholder's area both use this answer, so they agree on whether the strip takes up room.
bool StylesContentView::isAddFilterViewVisible() const
{
    const QList<ECBaseObject*> selection = selectedObjects();
    return selection.size() == 1 && !ECBaseFilter::filterClassesForObjects(selection).isEmpty();
}

void StylesContentView::updateAddFilterViewVisibility()
{
    // The strip makes its buttons for the new selection and hides itself without any.
    if (m_addFilterView)
        m_addFilterView->selectedObjectsDidChange();
}

QSize StylesContentView::requiredSizeForCompleteContentForWidth(int width) const
{
    auto* self = const_cast<StylesContentView*>(this);
    // Measuring needs cards that match the present selection, so this const method rebuilds them
    // first, without moving any.
    self->rebuildAnimated(false, false, false);
    int H = isAddFilterViewVisible() ? AddFilterViewHeight : 0;
    for (StylesContentViewBaseSubView* subView : m_subviews)
        H += subView->requiredHeightForWidth(double(width));
    if (!placeholderString().isEmpty())
        H += PlaceholderHeight;
    // Margins are added only around content. Cards of 40 and 60 with a margin of 5 give 110 plus
    // the strip if it is visible, while nothing to show stays at 0.
    if (H > 0)
        H += 2 * m_topBottomMarginForSubviews;
    // The width comes from the base class; only the height is replaced.
    QSize size = BaseContainerContentView::requiredSizeForCompleteContentForWidth(width);
    size.setHeight(H);
    return size;
}

QString StylesContentView::placeholderString() const
{
    const QList<ECBaseObject*> selection = selectedObjects();
    // The empty case must come first, since first() below needs at least one entry.
    if (selection.isEmpty())
        return localized(QStringLiteral("_StylesContentView_NoObjectsSelectedPlaceholder"));
    if (selection.size() > 1)
        return localized(QStringLiteral("_StylesContentView_MultipleObjectsSelectedPlaceholder"));
    if (selection.first() && !selection.first()->hasFilters())
        return localized(QStringLiteral("_StylesContentView_NoStylesPresentPlaceholder"));
    return BaseContainerContentView::placeholderString();
}

QRect StylesContentView::rectForPlaceholderString() const
{
    QRect bounds = rect();
    if (isAddFilterViewVisible())
        bounds.adjust(0, AddFilterViewHeight, 0, 0);
    return bounds;
}
