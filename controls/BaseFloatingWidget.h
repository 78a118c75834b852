// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <functional>
#include <utility>

class Popover;
#include <QWidget>
class BaseFloatingWidget;

// A view that fades itself (a hover button) may refuse to be held opaque by the widget it
// opened: answering true lets it fade while the widget is open, and it is not faded on close.
class FloatingWidgetFadingVeto {
public:
    virtual ~FloatingWidgetFadingVeto() = default;
    virtual bool ignoreButtonFadingFromFloatingWidgets(BaseFloatingWidget* widget) = 0;
};

// The base of every small popover. Content comes from the interface file named after the
// class (or is set in code before the first show), wrapped in a container with an even
// margin and an optional centred row of buttons along the bottom.
//
// Make widgets with create<T>(...): the constructor stores parameters only, initialize()
// then runs the base set-up, which may call overridden hooks. An open widget keeps itself
// alive: an opener may drop its pointer right after showing it. When it closes, a widget
// without a QObject parent is released with deleteLater(); give it a parent to keep it
// for another show.
class BaseFloatingWidget : public QObject {
    Q_OBJECT
public:
    template <typename T, typename... Args> static T* create(Args&&... args)
    {
        T* widget = new T(std::forward<Args>(args)...);
        static_cast<BaseFloatingWidget*>(widget)->initialize(); // reaches overrides
        return widget;
    }

    ~BaseFloatingWidget() override;

    // The interface file's name; the class name by default.
    virtual QString interfaceName() const;
    virtual QString title() const { return {}; }
    // The margin around the content on all four sides.
    virtual int defaultContentViewSpacing() const { return 8; }

    QWidget* contentView() const { return m_contentView; }
    // Content made in code; set before the first show, no interface file is looked for.
    void setContentView(QWidget* view);
    QWidget* containerView() const { return m_containerView; }
    int contentViewSpacing() const { return m_contentViewSpacing; }
    Popover* popover() const { return m_popover; }
    bool isOpen() const { return m_isOpen; }

    // Builds the content and the container now (at most once).
    void loadInterfaceAndCreateViewsNow();

    // Showing; every show call is ignored while open. Edges: 0 left, 1 bottom, 2 right, 3 top.
    void showWithRect(const QRect& rect, QWidget* ofView, int andPreferredEdge);
    void showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge);
    void showAtPoint(const QPoint& point, QWidget* ofView);
    void showAtCursorPositionInView(QWidget* view);
    void moveToPoint(const QPoint& point);
    // Content size, without margins and buttons.
    void resizeToSize(const QSize& size);
    QSize currentSize() const;
    void setPopOverClosingBehaviour(int behaviour);

    // Results.
    void setCommitTarget(QObject* target) { m_target = target; }
    // A selector name sent to the commit target with the widget as argument.
    void setCommitAction(const QString& action) { m_action = action; }
    Q_INVOKABLE void commit(QObject* sender = nullptr);
    Q_INVOKABLE void cancel(QObject* sender = nullptr);
    Q_INVOKABLE void close();

    // Delegate: gets the open and close callbacks (selectors called with the widget).
    void setDelegate(QObject* delegate);
    QObject* delegate() const { return m_delegate; }
    // A retained delegate without a parent is deleted with the widget or when replaced.
    void setRetainsDelegate(bool retains) { m_delegateRetained = retains; }
    void setWidgetWillOpenAction(const QString& selector) { m_willOpenAction = selector; }
    void setWidgetWillCloseAction(const QString& selector) { m_willCloseAction = selector; }

    void setUserData(const QVariant& data) { m_userData = data; }
    QVariant userData() const { return m_userData; }
    // Identifies who opened the widget; compared by identity.
    void setOpenerInformation(QObject* information) { m_openerInformation = information; }
    QObject* openerInformation() const { return m_openerInformation; }
    QWidget* attachedToView() const { return m_attachedToView; }
    bool alphaDidFadeInAttachedToView() const { return m_alphaDidFadeIn; }
    void setDoNotForceCloseWidgetIfOtherWidgetWillOpen(bool value) { m_doNotForceClose = value; }
    bool doNotForceCloseWidgetIfOtherWidgetWillOpen() const { return m_doNotForceClose; }

    // Bottom buttons (no relayout by themselves).
    void addBottomButton(QWidget* button);
    QList<QWidget*> bottomButtons() const;
    QSize sizeRequiredForBottomButtons() const;
    // rect in the view's (top-left) coordinates.
    void alignBottomButtonsInRect(const QRect& rect, QWidget* inView);
    void realignBottomButtonsInContainerRect();

    // The registry of open widgets, in the order they opened.
    static QList<BaseFloatingWidget*> currentlyOpenWidgets();
    static void closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(bool force);
    static void closeCurrentlyOpenWidgets() { closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(false); }
    static bool isAnyWidgetVisible();
    static bool isAnyWidgetVisibleWithOpenerInformation(const QObject* information);

protected:
    explicit BaseFloatingWidget(QObject* parent = nullptr);
    // The base set-up; a subclass that overrides it calls the base first.
    virtual void initialize();

    // Hooks, in the order they are called.
    virtual void addBottomButtons() { }
    virtual void customizeWindowContentViewAfterCreation(QWidget* contentView) { Q_UNUSED(contentView); }
    virtual void interfaceDidLoad() { }
    virtual void widgetDidOpen() { }
    virtual void widgetWillClose() { }
    virtual void widgetDidClose() { }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createInterfaceAndWindow();
    void popoverWillShow();
    void popoverWillClose();
    void popoverDidClose();
    void attachedViewAlphaChanged(qreal alpha);
    void sendToDelegate(const QString& selector);
    void layoutContainer();

    Popover* m_popover = nullptr;
    QPointer<QWidget> m_containerView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_interfaceTopLevel;
    QList<QPointer<QWidget>> m_bottomButtons;
    QPointer<QObject> m_target;
    QString m_action;
    QPointer<QObject> m_delegate;
    bool m_delegateRetained = false;
    QString m_willOpenAction;
    QString m_willCloseAction;
    QString m_didCloseAction;
    QVariant m_userData;
    QPointer<QObject> m_openerInformation;
    QPointer<QWidget> m_attachedToView;
    QMetaObject::Connection m_alphaConnection;
    int m_contentViewSpacing = 8;
    bool m_isOpen = false;
    bool m_built = false;
    bool m_initialized = false;
    bool m_alphaDidFadeIn = false;
    bool m_doNotForceClose = false;
};
