// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BaseFloatingWidget.h"

#include "platform/foundation/Selector.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/OpacityHelper.h"
#include "platform/toolkit/Popover.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace {
// Open widgets in opening order; nullptr until the first one opens.
QList<QPointer<BaseFloatingWidget>>* s_openWidgets = nullptr;

// Gives real buttons their size hint; other widgets in the row keep the size they came with.
void sizeToFit(QWidget* button)
{
    if (qobject_cast<QAbstractButton*>(button))
        button->resize(button->sizeHint());
}
}

BaseFloatingWidget::BaseFloatingWidget(QObject* parent)
    : QObject(parent)
{
}

// Creates the popover and reads the margin once; later calls return at the flag. It cannot run in
// the constructor, where defaultContentViewSpacing() would not reach a subclass override.
void BaseFloatingWidget::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_willOpenAction = QStringLiteral("widgetWillOpen:");
    m_willCloseAction = QStringLiteral("widgetWillClose:");
    m_didCloseAction = QStringLiteral("widgetDidClose:");
    m_popover = new Popover(this);
    m_popover->setBehavior(Popover::Transient);
    m_popover->setAnimates(true);
    // These signals maintain m_isOpen and the registry. showWithRect() tests m_isOpen right after
    // asking the popover to show, so willShow has to arrive before that call returns.
    connect(m_popover, &Popover::willShow, this, &BaseFloatingWidget::popoverWillShow);
    connect(m_popover, &Popover::willClose, this, &BaseFloatingWidget::popoverWillClose);
    connect(m_popover, &Popover::didClose, this, &BaseFloatingWidget::popoverDidClose);
    m_contentViewSpacing = defaultContentViewSpacing();
}

BaseFloatingWidget::~BaseFloatingWidget()
{
    // Guarded pointers to this object are cleared only in ~QObject, so the registry entry still
    // matches here.
    if (s_openWidgets)
        s_openWidgets->removeAll(this);
    disconnect(m_alphaConnection);
    if (m_popover) {
        // Gone without closing: no callbacks from a half-destroyed widget.
        m_popover->disconnect(this);
        delete m_popover;
    }
    // Content placed in a container belongs to that parent; only content without a parent is
    // deleted here.
    if (m_contentView && !m_contentView->parent())
        delete m_contentView;
    // The pointer is guarded, so it is already null if the interface widget was the content
    // deleted above or went with its parent.
    delete m_interfaceTopLevel;
    for (const QPointer<QWidget>& button : std::as_const(m_bottomButtons)) {
        if (button && !button->parent())
            delete button;
    }
    if (m_delegateRetained && m_delegate && !m_delegate->parent())
        m_delegate->deleteLater();
}

QString BaseFloatingWidget::interfaceName() const { return QString::fromLatin1(metaObject()->className()); }

void BaseFloatingWidget::setContentView(QWidget* view) { m_contentView = view; }

void BaseFloatingWidget::setDelegate(QObject* delegate)
{
    // A retained delegate nobody else owns goes when it is replaced.
    if (m_delegateRetained && m_delegate && m_delegate != delegate && !m_delegate->parent())
        m_delegate->deleteLater();
    m_delegate = delegate;
}

void BaseFloatingWidget::loadInterfaceAndCreateViewsNow() { createInterfaceAndWindow(); }

// Gets the content (set in code or loaded by name), wraps it in a container with margins and
// button row, and hands that to the popover. interfaceDidLoad() comes last, when the container is
// in place, and only for a loaded interface.
void BaseFloatingWidget::createInterfaceAndWindow()
{
    // Only a widget shown without create<T>() still needs its set-up; one whose initialize()
    // is loading the interface right now must not run it again (it would build twice).
    if (!m_initialized)
        initialize();
    if (m_built)
        return;
    // Set before loading, so a hook that asks for the views again returns at the check above
    // instead of building twice.
    m_built = true;

    bool interfaceLoaded = false;
    if (!m_contentView) {
        const QString name = interfaceName();
        if (InterfaceLibrary::shared().contains(name)) {
            QWidget* topLevel = InterfaceLibrary::shared().load(name, this);
            if (topLevel) {
                m_interfaceTopLevel = topLevel;
                // The file's builder may have set the outlet; otherwise its widget is the content.
                if (!m_contentView)
                    m_contentView = topLevel;
                interfaceLoaded = true;
                // Buttons have to be registered before the container is measured below, because
                // their height is part of it. Content set in code skips this hook and the next.
                addBottomButtons();
                customizeWindowContentViewAfterCreation(m_contentView);
            }
        } else {
            InterfaceLibrary::shared().load(name, this, QStringLiteral("Widget NIB %1 not found"));
        }
    }

    if (!m_popover->contentWidget()) {
        const int spacing = m_contentViewSpacing;
        const QSize contentSize = m_contentView ? m_contentView->size() : QSize(0, 0);
        const int buttonsHeight = sizeRequiredForBottomButtons().height();
        m_containerView = new QWidget;
        m_containerView->setObjectName(QStringLiteral("BaseFloatingWidgetContainer"));
        // With spacing 8, content of 200 × 100 and a button row of 32 give a container of 216 ×
        // 148. With neither content nor buttons it is 16 × 16.
        m_containerView->resize(contentSize.width() + 2 * spacing, contentSize.height() + 2 * spacing + buttonsHeight);
        if (m_contentView) {
            // setParent() hides a widget, which is why show() follows.
            m_contentView->setParent(m_containerView);
            m_contentView->move(spacing, spacing);
            m_contentView->show();
        }
        realignBottomButtonsInContainerRect();
        // The content follows the container's size, as the popover sizes it.
        m_containerView->installEventFilter(this);
        // Gone with the anchor's window: built afresh at the next show.
        connect(m_containerView, &QObject::destroyed, this, [this] { m_built = false; });
        m_popover->setContentWidget(m_containerView);
        m_popover->setContentSize(m_containerView->size());
    }

    if (interfaceLoaded)
        interfaceDidLoad();
}

// The container already has its new geometry when the Resize event arrives, so the layout can read
// it. The event is then passed on as usual.
bool BaseFloatingWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_containerView && event->type() == QEvent::Resize)
        layoutContainer();
    return QObject::eventFilter(watched, event);
}

// Reverses the sizing done at creation: a container of 216 × 148 with spacing 8 and a row of 32
// leaves content of 200 × 100 at (8, 8).
void BaseFloatingWidget::layoutContainer()
{
    if (!m_containerView)
        return;
    const int spacing = m_contentViewSpacing;
    const int buttonsHeight = sizeRequiredForBottomButtons().height();
    if (m_contentView && m_contentView->parentWidget() == m_containerView) {
        // Clamped at zero for a container smaller than its margins and button row.
        m_contentView->setGeometry(spacing, spacing, qMax(0, m_containerView->width() - 2 * spacing),
                                   qMax(0, m_containerView->height() - 2 * spacing - buttonsHeight));
    }
    realignBottomButtonsInContainerRect();
}

void BaseFloatingWidget::showWithRect(const QRect& rect, QWidget* ofView, int andPreferredEdge)
{
    if (m_isOpen || !ofView)
        return;
    createInterfaceAndWindow();
    m_popover->showRelativeToRect(rect, ofView, andPreferredEdge);
    // popoverWillShow() sets the flag during the call above; if it is still false, nothing opened
    // and no view may be recorded as attached.
    if (!m_isOpen)
        return;
    widgetDidOpen();
    m_attachedToView = ofView;
    m_alphaDidFadeIn = false;
    // Drops the link from an earlier show, so only the current view's opacity is followed.
    disconnect(m_alphaConnection);
    m_alphaConnection = connect(OpacityHelper::forWidget(ofView), &OpacityHelper::alphaValueChanged, this,
                                &BaseFloatingWidget::attachedViewAlphaChanged);
}

// Anchors to the view less 8 points on each side: a 40 × 30 view gives a 24 × 14 rectangle at (8,
// 8). A size with a zero or negative side leaves the current size alone.
void BaseFloatingWidget::showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge)
{
    if (m_isOpen || !view)
        return;
    if (withSize.width() > 0 && withSize.height() > 0)
        resizeToSize(withSize);
    showWithRect(view->rect().adjusted(8, 8, -8, -8), view, andPreferredEdge);
}

// Centres a 32 × 32 anchor on the point: (100, 50) gives a rectangle starting at (84, 34).
void BaseFloatingWidget::showAtPoint(const QPoint& point, QWidget* ofView)
{
    showWithRect(QRect(point - QPoint(16, 16), QSize(32, 32)), ofView, Popover::MinYEdge);
}

void BaseFloatingWidget::showAtCursorPositionInView(QWidget* view)
{
    if (!view)
        return;
    const QPoint local = view->mapFromGlobal(QCursor::pos());
    // Clamped to the view, so a cursor at (-20, 5) anchors at (0, 5).
    showAtPoint(QPoint(qBound(0, local.x(), view->width()), qBound(0, local.y(), view->height())), view);
}

// Moves the anchor of a popover on screen, using the same 32 × 32 square as showAtPoint().
void BaseFloatingWidget::moveToPoint(const QPoint& point)
{
    if (m_popover && m_popover->isShown())
        m_popover->setPositioningRect(QRect(point - QPoint(16, 16), QSize(32, 32)));
}

void BaseFloatingWidget::resizeToSize(const QSize& size)
{
    // A resize may come before the first show, when neither the popover nor the margin has been
    // set up.
    initialize();
    const int spacing = m_contentViewSpacing;
    const QSize full(size.width() + 2 * spacing, size.height() + sizeRequiredForBottomButtons().height() + 2 * spacing);
    if (m_containerView)
        m_containerView->resize(full); // lays the content and the buttons out
    else if (m_contentView)
        m_contentView->resize(size);
    m_popover->setContentSize(full);
    // Laid out directly because an unchanged size sends no Resize event and a hidden container
    // receives its event only once shown.
    if (m_containerView)
        layoutContainer();
}

// The inverse of resizeToSize(): the popover's size less margins and button row. Before
// initialize() the result is an invalid QSize.
QSize BaseFloatingWidget::currentSize() const
{
    if (!m_popover)
        return {};
    const QSize full = m_popover->contentSize();
    const int spacing = m_contentViewSpacing;
    return QSize(full.width() - 2 * spacing, full.height() - 2 * spacing - sizeRequiredForBottomButtons().height());
}

void BaseFloatingWidget::setPopOverClosingBehaviour(int behaviour)
{
    initialize();
    m_popover->setBehavior(behaviour);
}

// Sends the action to the target and then closes, while cancel() closes without sending. With no
// action or a vanished target, only the close remains.
void BaseFloatingWidget::commit(QObject*)
{
    QPointer<BaseFloatingWidget> self(this);
    if (m_target && !m_action.isEmpty())
        invokeSelector(m_target, m_action, QVariant::fromValue(static_cast<QObject*>(this)));
    // The target may have deleted the widget.
    if (self)
        close();
}

void BaseFloatingWidget::cancel(QObject*) { close(); }

// Normally the popover's signals do the closing work. The steps below cover a popover that was not
// shown or did not report its end.
void BaseFloatingWidget::close()
{
    if (!m_isOpen)
        return;
    if (m_popover && m_popover->isShown())
        m_popover->close();
    // However the popover ended, the widget leaves the registry.
    if (m_isOpen || (s_openWidgets && s_openWidgets->contains(this))) {
        // popoverWillClose() clears this pointer, so a value still here means that step has not
        // run yet.
        if (m_attachedToView)
            popoverWillClose();
        popoverDidClose();
    }
}

// Registers the widget and marks it open before telling the delegate, which therefore already sees
// it as open.
void BaseFloatingWidget::popoverWillShow()
{
    if (!s_openWidgets)
        s_openWidgets = new QList<QPointer<BaseFloatingWidget>>;
    if (!s_openWidgets->contains(this))
        s_openWidgets->append(this);
    m_isOpen = true;
    sendToDelegate(m_willOpenAction);
}

// The hook and the delegate run first, while attachedToView() still answers; the pointer is
// cleared last.
void BaseFloatingWidget::popoverWillClose()
{
    widgetWillClose();
    sendToDelegate(m_willCloseAction);
    // Has to precede the fade: otherwise attachedViewAlphaChanged() would see the falling value
    // and set the view back to opaque.
    disconnect(m_alphaConnection);
    if (m_alphaDidFadeIn && m_attachedToView)
        OpacityHelper::animateAlphaValue(m_attachedToView, 0.0);
    m_attachedToView = nullptr;
}

// Leaves the registry and clears the flag first, so widgetDidClose() and the delegate find the
// widget closed.
void BaseFloatingWidget::popoverDidClose()
{
    if (s_openWidgets)
        s_openWidgets->removeAll(this);
    m_isOpen = false;
    widgetDidClose();
    sendToDelegate(m_didCloseAction);
    // Open, the widget kept itself alive; closed, nobody holds an unparented one any more.
    if (!parent())
        deleteLater();
}

// Holds the attached view opaque while the widget is open. Setting 1.0 can signal again, and the
// first check ends that second round.
void BaseFloatingWidget::attachedViewAlphaChanged(qreal alpha)
{
    if (alpha >= 1.0 || !m_attachedToView)
        return;
    // The veto interface is not a QObject, so it takes a dynamic_cast to find it on the view.
    if (auto* veto = dynamic_cast<FloatingWidgetFadingVeto*>(m_attachedToView.data())) {
        if (veto->ignoreButtonFadingFromFloatingWidgets(this))
            return;
    }
    // Remembered so that popoverWillClose() fades out only a view that was held opaque here.
    m_alphaDidFadeIn = true;
    OpacityHelper::setAlphaValue(m_attachedToView, 1.0);
}

void BaseFloatingWidget::sendToDelegate(const QString& selector)
{
    // A delegate may implement just some of the callbacks; those it does not respond to are
    // skipped.
    if (m_delegate && !selector.isEmpty() && respondsToSelector(m_delegate, selector))
        invokeSelector(m_delegate, selector, QVariant::fromValue(static_cast<QObject*>(this)));
}

void BaseFloatingWidget::addBottomButton(QWidget* button)
{
    if (button && !m_bottomButtons.contains(button))
        m_bottomButtons.append(button);
}

QList<QWidget*> BaseFloatingWidget::bottomButtons() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& button : m_bottomButtons) {
        if (button)
            list.append(button);
    }
    return list;
}

// Also resizes the buttons as it measures. Buttons of 60 × 24 and 80 × 28 need 76 + 96 = 172 by 28
// + 8 = 36; an empty row needs nothing, so no strip is reserved for it.
QSize BaseFloatingWidget::sizeRequiredForBottomButtons() const
{
    int width = 0;
    int height = 0;
    for (QWidget* button : bottomButtons()) {
        sizeToFit(button);
        width += button->width() + 16;
        height = qMax(height, button->height());
    }
    if (height <= 0)
        return QSize(0, 0);
    return QSize(width, height + 8);
}

void BaseFloatingWidget::alignBottomButtonsInRect(const QRect& rect, QWidget* inView)
{
    const QSize required = sizeRequiredForBottomButtons();
    double x = rect.x() + (rect.width() - required.width()) / 2.0;
    for (QWidget* button : bottomButtons()) {
        sizeToFit(button);
        const int bx = int(x) + 8;
        const int by = rect.y() + (rect.height() - button->height()) / 2;
        // A button already in the view is only moved. Reparenting hides it, so show() is needed
        // after it; with a null view the parent stays as it is.
        if (inView && button->parentWidget() != inView) {
            button->setParent(inView);
            button->show();
        }
        button->move(bx, by);
        x = bx + button->width();
    }
}

// For a 216 × 148 container with spacing 8 and a row of 32, the row's rectangle is 200 × 32 at (8,
// 116).
void BaseFloatingWidget::realignBottomButtonsInContainerRect()
{
    if (!m_containerView)
        return;
    const int spacing = m_contentViewSpacing;
    const int height = sizeRequiredForBottomButtons().height();
    // The row runs along the container's bottom edge.
    alignBottomButtonsInRect(
        QRect(spacing, m_containerView->height() - height, m_containerView->width() - 2 * spacing, height),
        m_containerView);
}

// Returns a copy without destroyed entries, so callers can close widgets while walking it.
QList<BaseFloatingWidget*> BaseFloatingWidget::currentlyOpenWidgets()
{
    QList<BaseFloatingWidget*> list;
    if (!s_openWidgets)
        return list;
    for (const QPointer<BaseFloatingWidget>& widget : std::as_const(*s_openWidgets)) {
        if (widget)
            list.append(widget);
    }
    return list;
}

void BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(bool force)
{
    // A snapshot: widgets leave the registry while it is walked.
    const QList<BaseFloatingWidget*> snapshot = currentlyOpenWidgets();
    // Closing one widget can run code that deletes another, so the snapshot is held in guarded
    // pointers and each is checked before use.
    QList<QPointer<BaseFloatingWidget>> guarded(snapshot.begin(), snapshot.end());
    for (const QPointer<BaseFloatingWidget>& widget : guarded) {
        if (!widget)
            continue;
        // Without force, widgets that asked to stay open beside others are spared.
        if (!force && widget->doNotForceCloseWidgetIfOtherWidgetWillOpen())
            continue;
        widget->close();
    }
}

bool BaseFloatingWidget::isAnyWidgetVisible() { return !currentlyOpenWidgets().isEmpty(); }

bool BaseFloatingWidget::isAnyWidgetVisibleWithOpenerInformation(const QObject* information)
{
    // Without this check, null would match every open widget that has no opener information.
    if (!information)
        return false;
    for (BaseFloatingWidget* widget : currentlyOpenWidgets()) {
        if (widget->openerInformation() == information)
            return true;
    }
    return false;
}
