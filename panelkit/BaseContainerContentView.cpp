// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/BaseContainerContentView.h"

#include "controls/ButtonBar.h"
#include "controls/PlaceholderView.h"
#include "controls/VibrancyTextField.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/support/ECAppearanceHelper.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerView.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/WindowState.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVariantAnimation>

namespace {
// Gives panel contents their common frame: a holder for the subviews, an optional button bar above
// it, a placeholder and, for roll-over panels, a shadow and a background. Subviews are built once,
// on the first adding to a container; bar, shadow and layout are brought up to date before the
// panel comes to the front. Later changes are announced by key through didChangeValueForKey and
// come back through the object's own signal, which picks what to refresh. Document, canvas and
// selection are reached through the container, so after teardown those queries give null or empty
// results.
constexpr int LayoutAnimationDurationMs = 250;

// Only a plain colour can sit behind the placeholder's text; patterns and "none" leave it clear.
QColor placeholderColorFromBrush(const QBrush& brush)
{
    return brush.style() == Qt::SolidPattern ? brush.color() : QColor();
}

QRect interpolated(const QRect& from, const QRect& to, double t)
{
    // Position and size are rounded separately. At t = 1 the result is exactly the target, and
    // halfway from 0 to 25 it is 13.
    auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                 mix(from.height(), to.height()));
}
}

BaseContainerContentView::BaseContainerContentView(ContainerView* containerView)
    : QWidget(nullptr)
    , m_containerView(containerView)
{
    setGeometry(0, 0, 100, 100);
    m_viewForSubviews = new BaseContainerContentViewViewForSubviews(this);
    m_viewForSubviews->setGeometry(rect());
    // The object listens to its own signal, so a change announced by a subclass and one announced
    // from outside take the same path. The connection is kept for teardown to cut.
    m_selfObservation
        = connect(this, &BaseContainerContentView::valueChanged, this, &BaseContainerContentView::observedValueChanged);
    m_observersAdded = true;
}

// The qualified call runs this class's teardown only; whatever a subclass has to release must be
// gone by then.
BaseContainerContentView::~BaseContainerContentView() { BaseContainerContentView::teardown(); }

void BaseContainerContentView::teardown()
{
    teardownPlaceholder();
    // The flag keeps a second teardown, such as the one from the destructor, from disconnecting
    // again.
    if (m_observersAdded) {
        m_observersAdded = false;
        disconnect(m_selfObservation);
    }
    if (m_layoutAnimation)
        m_layoutAnimation->stop();
    if (m_topButtonBar) {
        m_topButtonBar->teardown();
        m_topButtonBar->hide();
        // Deferred deletion lets a call still running inside the bar, such as a click on one of
        // its buttons, return first.
        m_topButtonBar->deleteLater();
        m_topButtonBar = nullptr;
    }
    // From here on the accessors below find no container and answer with null, an empty list or an
    // empty brush.
    m_containerView = nullptr;
    m_tornDown = true;
}

bool BaseContainerContentView::shouldBeAddedToContainerView(ContainerView* containerView)
{
    (void)containerView;
    return true;
}

ECDocumentCanvasView* BaseContainerContentView::documentCanvasView() const
{
    return m_containerView ? m_containerView->documentCanvasView() : nullptr;
}

ECDocument* BaseContainerContentView::document() const
{
    return m_containerView ? m_containerView->document() : nullptr;
}

ECMeasurementUnitManager* BaseContainerContentView::measurementUnitManager() const
{
    return m_containerView ? m_containerView->measurementUnitManager() : nullptr;
}

QList<ECBaseObject*> BaseContainerContentView::selectedObjects() const
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    return canvas ? canvas->selectedObjects() : QList<ECBaseObject*>();
}

void BaseContainerContentView::setSelectedObjects(const QList<ECBaseObject*>& objects)
{
    if (ECDocumentCanvasView* canvas = documentCanvasView())
        canvas->setSelectedObjects(objects);
}

ECBaseObject* BaseContainerContentView::representativeSelectedObject() const
{
    const QList<ECBaseObject*> selection = selectedObjects();
    // The first object stands for the whole selection; callers have to expect null when nothing is
    // selected or there is no canvas.
    return selection.isEmpty() ? nullptr : selection.first();
}

QBrush BaseContainerContentView::principalBackgroundColor() const
{
    return m_containerView ? m_containerView->principalBackgroundColor() : QBrush();
}

// The holder fills the panel except for the strip the bar takes at the top; without a bar it gets
// the full rectangle. Unanimated, both frames are set at once. Animated, start frames are set
// first and then moved to the same targets.
void BaseContainerContentView::layoutViewForSubViewsAndBorderViewsAnimated(bool animated)
{
    const QRect bounds = rect();
    QRect holderTarget = bounds;
    QRect barTarget;
    bool barIsNew = false;
    if (m_topButtonBar) {
        barTarget = QRect(bounds.x(), bounds.y(), bounds.width(), TopButtonBarHeight);
        holderTarget
            = QRect(bounds.x(), bounds.y() + TopButtonBarHeight, bounds.width(), bounds.height() - TopButtonBarHeight);
        // updateButtonBars leaves a fresh bar hidden with a null frame, which is recognised here.
        // A bar also counts as new while the panel itself is hidden, as it is not visible then.
        barIsNew = m_topButtonBar->geometry().isNull() || !m_topButtonBar->isVisible();
    }
    // An animation still running would go on writing its own frames over the ones set below.
    if (m_layoutAnimation)
        m_layoutAnimation->stop();

    if (!animated) {
        m_viewForSubviews->setGeometry(holderTarget);
        if (m_topButtonBar) {
            m_topButtonBar->setGeometry(barTarget);
            m_topButtonBar->show();
        }
        return;
    }

    // A new bar slides down from just above the panel while the content moves down with it.
    QPointer<ButtonBar> bar = m_topButtonBar;
    QRect barStart;
    if (bar) {
        barStart = barIsNew ? QRect(bounds.x(), bounds.y() - TopButtonBarHeight, bounds.width(), TopButtonBarHeight)
                            : bar->geometry();
        bar->setGeometry(barStart);
        bar->show();
        bar->raise();
    }
    const QRect current = m_viewForSubviews->geometry();
    // Only the vertical position and height are animated. If the panel went from 250 to 300 wide,
    // the content is 300 wide from the first frame, so it is not laid out anew for each width in
    // between.
    const QRect holderStart(holderTarget.x(), current.y(), holderTarget.width(), current.height());
    m_viewForSubviews->setGeometry(holderStart);

    auto* animation = new QVariantAnimation(this);
    animation->setDuration(LayoutAnimationDurationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QPointer<BaseContainerContentViewViewForSubviews> holder = m_viewForSubviews;
    auto apply = [holder, bar, holderStart, holderTarget, barStart, barTarget](double t) {
        if (holder)
            holder->setGeometry(interpolated(holderStart, holderTarget, t));
        if (bar)
            bar->setGeometry(interpolated(barStart, barTarget, t));
    };
    connect(animation, &QVariantAnimation::valueChanged, this,
            [apply](const QVariant& value) { apply(value.toDouble()); });
    // Stopped early (a newer layout or teardown) or finished: the frames end where they belong.
    connect(animation, &QVariantAnimation::finished, this, [apply]() { apply(1.0); });
    // Kept so that the next layout or teardown can stop it; the animation deletes itself once
    // stopped.
    m_layoutAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BaseContainerContentView::createSubviews() { }
void BaseContainerContentView::selectedObjectsDidChange() { }
void BaseContainerContentView::objectsDidChange(const QList<ECBaseObject*>& changedObjects,
                                                ECObjectsContainer* inObjectsContainer, ECChangeAspects aspects)
{
    (void)changedObjects;
    (void)inObjectsContainer;
    (void)aspects;
}
void BaseContainerContentView::documentInContainerDidChange() { }
void BaseContainerContentView::measurementUnitManagerInContainerDidChange() { }
void BaseContainerContentView::userDidBeginChangingObjects() { }
void BaseContainerContentView::userDidEndChangingObjects() { }
void BaseContainerContentView::canvasDidEnterSingleObjectToolsMode() { }
void BaseContainerContentView::canvasDidExitSingleObjectToolsMode() { }
void BaseContainerContentView::canvasDidEnterFocusMode() { }
void BaseContainerContentView::canvasDidExitFocusMode() { }
void BaseContainerContentView::canvasDidChangeRootLevelObjectsForFocusMode() { }
void BaseContainerContentView::userDataChangedInContainerView() { }

void BaseContainerContentView::didAddToContainerView()
{
    if (m_didCallCreateSubviews)
        return;
    // Set before the call, so that a nested call from createSubviews cannot build the subviews
    // twice. It is not reset, so adding the panel again reuses them.
    m_didCallCreateSubviews = true;
    createSubviews();
}

void BaseContainerContentView::willAddAsFrontView()
{
    // The bar must exist before the layout in frameDidChange, which gives it its frame and shows
    // it without sliding.
    updateButtonBars();
    updateShadow();
    frameDidChange();
}

void BaseContainerContentView::didAddAsFrontView() { }
void BaseContainerContentView::willRemoveAsFrontView() { }
void BaseContainerContentView::didRemoveAsFrontView() { }

void BaseContainerContentView::frameDidChange()
{
    updateFrameOfPlaceholder();
    layoutViewForSubViewsAndBorderViewsAnimated(false);
}

void BaseContainerContentView::windowStateDidChange() { }
void BaseContainerContentView::windowDidEnterFullScreen() { }
void BaseContainerContentView::windowDidExitFullScreen() { }

void BaseContainerContentView::principalBackgroundColorDidChange()
{
    if (m_placeholderView)
        m_placeholderView->setBackgroundColor(placeholderColorFromBrush(principalBackgroundColor()));
    if (m_isPresentedAsRolloverContentView) {
        // The name in the bar takes the colours of the new look.
        if (m_topButtonBar)
            updateButtonBars();
        update();
    }
}

// A fallback taken from the meta-object, so a subclass without Q_OBJECT reports the name of its
// base class.
QString BaseContainerContentView::displayName() const { return QString::fromLatin1(metaObject()->className()); }

QList<ButtonBarItemPtr> BaseContainerContentView::topButtonBarItems()
{
    QList<ButtonBarItemPtr> items;
    // By default only a roll-over panel has items, so updateButtonBars removes the bar of any
    // other panel that does not supply its own.
    if (!m_isPresentedAsRolloverContentView)
        return items;
    const QString name = displayName();
    if (!name.isEmpty()) {
        auto* field = new VibrancyTextField;
        field->setFrame(false);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The field is made without a parent, so it cannot inherit the look's text colour.
        const QColor text
            = ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint().color(QPalette::WindowText);
        // The colour is fixed in the style sheet here, so a change of look needs newly made items;
        // principalBackgroundColorDidChange sees to that.
        field->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(text.name(QColor::HexArgb)));
        QFont font = field->font();
        font.setPointSizeF(13);
        field->setFont(font);
        field->setText(name);
        // Minimum and maximum are both set to this width, so the name is not squeezed: text 60
        // pixels wide gets a field of 68.
        const int width = field->fontMetrics().horizontalAdvance(name) + 8;
        field->resize(width, field->sizeHint().height());
        auto item = ButtonBarItem::create(QStringLiteral("DisplayName"));
        item->setAlignment(1);
        item->setCustomView(field);
        item->setMinWidth(width);
        item->setMaxWidth(width);
        items.append(item);
    }
    auto done = ButtonBarItem::create(QStringLiteral("DoneButton"));
    done->setAlignment(2);
    done->setTitle(localized(QStringLiteral("_BaseContainerContentView_DoneButton")));
    done->setBorder(1);
    done->setTarget(this);
    // The action is given by name, so the compiler does not notice when the method is renamed
    // without this string.
    done->setMouseUpAction(QStringLiteral("rolloverDoneButtonClicked:"));
    items.append(done);
    return items;
}

// A null string means no placeholder. An empty string that is not null still counts as a message
// in updatePlaceholder.
QString BaseContainerContentView::placeholderString() const { return QString(); }
QRect BaseContainerContentView::rectForPlaceholderString() const { return rect(); }
QSize BaseContainerContentView::minimumSize() const { return QSize(250, 300); }
QSize BaseContainerContentView::maximumSize() const { return QSize(400, QWIDGETSIZE_MAX); }

QSize BaseContainerContentView::requiredSizeForCompleteContentForWidth(int width) const
{
    (void)width;
    return QSize(0, 0);
}

void BaseContainerContentView::setIsPresentedAsRolloverContentView(bool flag)
{
    if (m_isPresentedAsRolloverContentView == flag)
        return;
    // Bar and shadow are not touched here. They follow the flag in willAddAsFrontView, so it
    // should be set before the panel comes to the front.
    m_isPresentedAsRolloverContentView = flag;
    // Only a roll-over panel paints an opaque background of its own.
    setAttribute(Qt::WA_OpaquePaintEvent, flag);
    update();
}

// Subclasses call this after a value has changed. After teardown the signal is still sent, but
// this class no longer reacts to it.
void BaseContainerContentView::didChangeValueForKey(const QString& key) { emit valueChanged(key); }

void BaseContainerContentView::rolloverDoneButtonClicked(QObject* sender) { (void)sender; }

// Creates, removes or refills the bar according to the current items. It sets no final frame and
// does not show a new bar; the caller has to run the layout afterwards.
void BaseContainerContentView::updateButtonBars()
{
    const QList<ButtonBarItemPtr> items = topButtonBarItems();
    if (!items.isEmpty() && !m_topButtonBar) {
        auto* bar = new ButtonBar(this);
        bar->setGeometry(QRect());
        bar->hide();
        bar->setBackgroundMode(2);
        bar->setDrawsBottomSeparator(true);
        bar->setItems(items);
        m_topButtonBar = bar;
    } else if (items.isEmpty() && m_topButtonBar) {
        ButtonBar* bar = m_topButtonBar;
        // Cleared before the bar is taken down, so code called back during its teardown finds no
        // bar.
        m_topButtonBar = nullptr;
        bar->teardown();
        bar->hide();
        bar->deleteLater();
    } else if (m_topButtonBar) {
        m_topButtonBar->setItems(items);
    }
}

void BaseContainerContentView::updateShadow()
{
    if (!m_isPresentedAsRolloverContentView) {
        // Only a drop shadow is removed; an effect of another kind set on the panel stays.
        if (qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect()))
            setGraphicsEffect(nullptr);
        return;
    }
    auto* shadow = new QGraphicsDropShadowEffect(this);
    const bool dark = ECAppearanceHelper::sharedAppearanceHelper()->generalTint() == 1;
    // The shadow is fully opaque in the dark look; otherwise its alpha is 0.4 * 255 = 102.
    shadow->setColor(QColor(0, 0, 0, dark ? 255 : int(std::lround(0.4 * 255))));
    shadow->setBlurRadius(12);
    shadow->setOffset(1, 1);
    // The widget takes over the new effect and deletes the one before it, so repeated calls do not
    // pile up shadows.
    setGraphicsEffect(shadow);
}

void BaseContainerContentView::updatePlaceholder()
{
    const QString message = placeholderString();
    if (!message.isNull()) {
        if (!m_placeholderView) {
            m_placeholderView = PlaceholderView::displayPlaceholderInViewSuperview(this, message);
            // A new placeholder gets its background here; later changes of colour reach it through
            // principalBackgroundColorDidChange.
            m_placeholderView->setBackgroundColor(placeholderColorFromBrush(principalBackgroundColor()));
        } else if (m_placeholderView->message() != message) {
            m_placeholderView->setMessage(message);
        }
    } else {
        teardownPlaceholder();
    }
    updateFrameOfPlaceholder();
}

void BaseContainerContentView::updateFrameOfPlaceholder()
{
    if (m_placeholderView) {
        m_placeholderView->centerInBounds(rectForPlaceholderString());
        // Raised each time, because subviews or a bar added since would otherwise cover it.
        m_placeholderView->raise();
    }
}

void BaseContainerContentView::teardownPlaceholder()
{
    if (!m_placeholderView)
        return;
    PlaceholderView* view = m_placeholderView;
    m_placeholderView = nullptr;
    view->removePlaceholderFromSuperview();
}

void BaseContainerContentView::paintEvent(QPaintEvent* event)
{
    if (!m_isPresentedAsRolloverContentView) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Fills the whole rectangle, as WA_OpaquePaintEvent requires: Qt does not clear the area
    // first, so gaps would show old pixels.
    painter.fillRect(
        rect(),
        ECAppearanceHelper::sharedAppearanceHelper()->opaqueBackgroundColorForControls(windowIsInActiveState(this)));
}

void BaseContainerContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    frameDidChange();
}

void BaseContainerContentView::observedValueChanged(const QString& key)
{
    // The keys must match the announced strings exactly; others are ignored here. The two size
    // keys differ only in whether the container animates the change.
    if (key == QLatin1String("placeholderString")) {
        updatePlaceholder();
    } else if (key == QLatin1String("requiredSizeForCompleteContentForWidth")) {
        if (m_containerView)
            m_containerView->updateForChangedMinimumMaximumCompleteContentSizes(false);
    } else if (key == QLatin1String("requiredSizeForCompleteContentForWidthAnimated")) {
        if (m_containerView)
            m_containerView->updateForChangedMinimumMaximumCompleteContentSizes(true);
    } else if (key == QLatin1String("topButtonBarItems")) {
        updateButtonBars();
        // Here the layout is animated, unlike in frameDidChange, so a bar that appears in an open
        // panel slides in and the content gives way.
        layoutViewForSubViewsAndBorderViewsAnimated(true);
    }
}

ContainerView* BaseContainerContentView::containerView() const { return m_containerView; }
ButtonBar* BaseContainerContentView::topButtonBar() const { return m_topButtonBar; }
PlaceholderView* BaseContainerContentView::placeholderView() const { return m_placeholderView; }
