// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KTPreferenceWindowController.h"

#include "app/KTBasePreferencePane.h"
#include "app/PreferencePanes.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECPreferenceController.h"
#include "platform/toolkit/WindowCloseShortcut.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

// Shows the preference panes one at a time in a single window with a toolbar item for each. Panes
// have to be added before the window is first shown, because makeWindow creates the items once
// from the list as it stands then. Both the first display and later clicks go through
// showPaneWithIdentifier, which swaps the views and fits the window. A view is a child of the
// window's host while shown and has no parent once taken out.
Q_LOGGING_CATEGORY(lcPreferenceWindow, "emblara.preferences")

KTPreferenceWindowController* KTPreferenceWindowController::sharedPreferenceWindowController()
{
    static KTPreferenceWindowController* shared = new KTPreferenceWindowController;
    return shared;
}

KTPreferenceWindowController::KTPreferenceWindowController() { registerPreferencePaneClasses(); }

// The view on show dies with the window as its child; the panes then delete the views that have no
// parent.
KTPreferenceWindowController::~KTPreferenceWindowController()
{
    delete m_window;
    qDeleteAll(m_panes);
}

// An unknown name costs only that pane: it is logged and null returned. The order of the calls
// becomes the order of the toolbar, and the first pane added is the one shown first.
KTBasePreferencePane* KTPreferenceWindowController::addPreferencePaneWithClass(const QString& className)
{
    KTBasePreferencePane* pane = KTBasePreferencePane::Registry::instance().create(className);
    if (!pane) {
        qCWarning(lcPreferenceWindow, "There is no preference pane class \"%s\"; it is left out",
                  qPrintable(className));
        return nullptr;
    }
    m_panes.append(pane);
    pane->setDefaultPreferences();
    return pane;
}

// Identifiers are the panes' localized names; if two are equal, the first pane added is found.
KTBasePreferencePane* KTPreferenceWindowController::paneForIdentifier(const QString& identifier) const
{
    for (KTBasePreferencePane* pane : m_panes) {
        if (pane->identifier() == identifier)
            return pane;
    }
    return nullptr;
}

// The title counts only when the window is made; later calls bring the existing window forward
// under its first title.
void KTPreferenceWindowController::showPreferenceWindowWithTitle(const QString& title)
{
    if (!m_window)
        makeWindow(title);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

QSize KTPreferenceWindowController::contentSizeOfPane(KTBasePreferencePane* pane) const
{
    // Never narrower than the toolbar, so every pane's item stays in view.
    const QSize size = pane ? pane->contentSize() : QSize(400, 400);
    // Only the width is raised: a pane of 300 x 250 under a toolbar 420 wide gives 420 x 250.
    // Asking for the size also builds the pane's interface.
    return m_toolbar ? size.expandedTo(QSize(m_toolbar->sizeHint().width(), 0)) : size;
}

void KTPreferenceWindowController::makeWindow(const QString& title)
{
    m_window = new QMainWindow(
        nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    m_window->setObjectName(QStringLiteral("PreferenceWindow"));
    m_window->setWindowTitle(title);
    m_window->setContextMenuPolicy(Qt::NoContextMenu);
    WindowCloseShortcut::install(m_window);
    // The window takes the look the document windows have, also when it changes.
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    m_window->setPalette(appearance->appearanceForGeneralTint());
    // The window is the connection's context, so the captured pointer is not used after the window
    // has gone.
    connect(appearance, &ECAppearanceHelper::generalTintChanged, m_window,
            [window = m_window.data(), appearance] { window->setPalette(appearance->appearanceForGeneralTint()); });

    m_toolbar = new QToolBar(m_window);
    m_toolbar->setObjectName(QStringLiteral("PreferenceWindowToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    m_actions = new QActionGroup(m_toolbar);
    m_actions->setExclusive(true);
    for (KTBasePreferencePane* pane : std::as_const(m_panes)) {
        QAction* action = m_toolbar->addAction(pane->icon(), pane->name());
        action->setCheckable(true);
        action->setData(pane->identifier());
        action->setObjectName(pane->identifier());
        m_actions->addAction(action);
    }
    // triggered comes from a user's click and not from setChecked, so checking an item in code
    // does not start another switch.
    connect(m_actions, &QActionGroup::triggered, this, &KTPreferenceWindowController::itemClicked);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    // Measured after the items are in, because the toolbar's width sets the lower limit.
    const QSize contentSize = contentSizeOfPane(m_panes.value(0));

    // The panes' views come and go inside a host; the window never deletes them.
    m_host = new QWidget(m_window);
    m_host->setObjectName(QStringLiteral("PreferenceContentHost"));
    auto* layout = new QVBoxLayout(m_host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_window->setCentralWidget(m_host);
    // The window's size is set around each pane here, also while it animates between sizes.
    m_window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // The fixed host lets adjustSize work out the whole window, toolbar included.
    m_host->setFixedSize(contentSize);
    m_window->adjustSize();

    const QRect available
        = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    // Without a screen the rectangle is invalid and the window stays where it is.
    if (available.isValid()) {
        QRect frame = m_window->geometry();
        frame.moveCenter(available.center());
        m_window->setGeometry(frame);
    }
    if (!m_panes.isEmpty()) {
        m_actions->actions().first()->setChecked(true);
        showPaneWithIdentifier(m_panes.first()->identifier());
    }
}

// Grows or shrinks the frame by the change in content size, keeping the top edge in place and the
// middle where it was, to within a pixel. A frame at (100, 50) of 500 x 400 whose content goes
// from 500 x 320 to 600 x 420 becomes (50, 50) with 600 x 500; the 80 pixels outside the content
// are kept.
QRect KTPreferenceWindowController::frameForContentSize(const QRect& currentFrame, const QSize& currentContentSize,
                                                        const QSize& newContentSize)
{
    const int dw = newContentSize.width() - currentContentSize.width();
    const int dh = newContentSize.height() - currentContentSize.height();
    return QRect(currentFrame.x() - dw / 2, currentFrame.y(), currentFrame.width() + dw, currentFrame.height() + dh);
}

// An unknown identifier, or a call before the window is made, does nothing.
void KTPreferenceWindowController::showPaneWithIdentifier(const QString& identifier)
{
    KTBasePreferencePane* pane = paneForIdentifier(identifier);
    if (!pane || !m_window)
        return;
    // The pane already on show gets no second round of removed and shown calls. A pane without a
    // content view does not stop here.
    if (pane == m_currentPane && m_currentContentView)
        return;
    // The old pane is told while its view is still in the window.
    if (m_currentPane)
        m_currentPane->paneWillBeRemoved();
    if (m_currentContentView) {
        m_host->layout()->removeWidget(m_currentContentView);
        m_currentContentView->hide();
        // Out of the window, back to its pane.
        m_currentContentView->setParent(nullptr);
    }
    // Read before the host is resized below, since the frame is worked out from the difference
    // between the two sizes.
    const QSize oldContentSize = m_host->size();
    // Comes before measuring, because the pane may build or change its interface here.
    pane->paneWillBeShown();
    const QSize newContentSize = contentSizeOfPane(pane);
    m_currentPane = pane;
    m_currentContentView = pane->contentView();

    // A switch made in code has to mark its item too; the exclusive group unchecks the previous
    // one.
    for (QAction* action : m_actions->actions()) {
        if (action->data().toString() == identifier)
            action->setChecked(true);
    }
    // A running animation would go on setting the window's geometry over the new one.
    if (m_animation)
        m_animation->stop();
    const QRect from = m_window->geometry();
    const QRect to = frameForContentSize(from, oldContentSize, newContentSize);
    m_host->setFixedSize(newContentSize);
    if (m_currentContentView) {
        m_currentContentView->setParent(m_host);
        m_host->layout()->addWidget(m_currentContentView);
        m_currentContentView->show();
    }
    // The host already has its final size, so only the outer frame moves. A hidden window,
    // animation turned off or an unchanged frame takes the direct way.
    if (m_window->isVisible() && ECPreferenceController::animateGUI() && from != to) {
        auto* animation = new QVariantAnimation(m_window);
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->setDuration(180);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(animation, &QVariantAnimation::valueChanged, m_window,
                [window = m_window.data()](const QVariant& value) { window->setGeometry(value.toRect()); });
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_window->setGeometry(to);
    }
}

// A click on the current pane's item normally ends at the check for the same pane in
// showPaneWithIdentifier.
void KTPreferenceWindowController::itemClicked(QAction* item)
{
    if (item)
        showPaneWithIdentifier(item->data().toString());
}
