// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartupWindowController.h"

#include "app/MyDocumentController.h"
#include "app/startup/StartupWindowControllerSectionContainerView.h"
#include "app/startup/StartupWindowControllerSections.h"
#include "app/startup/StartupWindowControllerSectionsContainerView.h"
#include "app/startup/StartupWindowControllerTopView.h"
#include "app/startup/StartupWindowGeometry.h"
#include "controls/BackgroundView.h"
#include "controls/KTBaseSheet.h"
#include "controls/KTBaseSheetWindow.h"
#include "core/support/ECAppearanceHelper.h"
#include "marketing/CVNewsletterSubscription.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/StandardKeys.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "platform/toolkit/TouchBarStripWindow.h"
#include "platform/toolkit/WindowCloseShortcut.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

// Builds, shows and closes the application's startup window. The shared controller's show() has
// the interface library run buildStartupWindow(), which hands the widgets back through
// setOutlets(); the buttons then call controller slots that mostly forward to the document
// controller. The window itself places sheets, follows drags on its background and announces its
// closing, upon which the controller keeps the frame and may let the application end. Thumbnail
// renders run on the controller's thread pool, so they are cancelled and waited for before the
// window is deleted.
Q_LOGGING_CATEGORY(startupWindow, "emblara.startupwindow")

namespace {

// Returns a reference, so that one caller can create the instance while stopThumbnailRendering()
// can look for it without creating one.
StartupWindowController*& sharedInstance()
{
    static StartupWindowController* shared = nullptr;
    return shared;
}

const QString LaunchCountKey = QStringLiteral("LaunchCount");
const QString LastAskDateKey = QStringLiteral("Newsletter_LastAskDate");
constexpr qint64 AskIntervalSeconds = 15552000; // 180 days

// Runs inside loadWindow() through the interface library. The widgets reach the controller by the
// setOutlets() call at the end, not by the return value.
QWidget* buildStartupWindow(StartupWindowController* owner)
{
    auto* window = new StartupWindow(owner);
    window->setObjectName(QStringLiteral("StartupWindow"));
    window->resize(1000, 700);
    window->setMinimumSize(560, 420);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new BackgroundView(window);
    outer->addWidget(background);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("mainContentView"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topContainer = new QWidget(content);
    topContainer->setObjectName(QStringLiteral("topViewContainerView"));
    // The band keeps its height and the sections below have the stretch, so extra window height
    // goes to them.
    topContainer->setFixedHeight(StartupWindowGeometry::TitleBandHeight);
    layout->addWidget(topContainer);
    // The sections render on the controller's own pool, which lets the controller wait for their
    // work before it deletes them.
    auto* sections = new StartupWindowControllerSectionsContainerView(content, owner->thumbnailThreadPool());
    sections->setObjectName(QStringLiteral("startupWindowControllerSectionsContainerView"));
    layout->addWidget(sections, 1);

    auto* bottom = new StartupWindowControllerBottomView(content);
    bottom->setObjectName(QStringLiteral("bottomView"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(16, 10, 16, 10);
    buttons->setSpacing(8);
    auto button = [bottom](const QString& key, const QString& name) {
        auto* b = new QPushButton(localized(key), bottom);
        b->setObjectName(name);
        // Return on a focused button presses it, as Space does.
        b->setAutoDefault(true);
        return b;
    };
    QPushButton* newButton = button(QStringLiteral("_StartupWindow_NewButton"), QStringLiteral("newDocumentButton"));
    newButton->setDefault(true);
    QPushButton* openButton = button(QStringLiteral("_StartupWindow_OpenButton"), QStringLiteral("openButton"));
    QPushButton* vectorizeButton
        = button(QStringLiteral("_StartupWindow_VectorizeButton"), QStringLiteral("vectorizeButton"));
    QPushButton* guideButton
        = button(QStringLiteral("_StartupWindow_UserGuideButton"), QStringLiteral("userGuideButton"));
    QPushButton* subscribeButton
        = button(QStringLiteral("_StartupWindow_SubscribeButton"), QStringLiteral("subscribeToNewsletterButton"));
    QPushButton* quitButton = button(QStringLiteral("_Common_Quit"), QStringLiteral("quitButton"));
    buttons->addWidget(quitButton);
    buttons->addWidget(guideButton);
    buttons->addWidget(subscribeButton);
    // The stretch parts the row: quitting, the guide and the newsletter stay left, the document
    // actions right.
    buttons->addStretch(1);
    buttons->addWidget(vectorizeButton);
    buttons->addWidget(openButton);
    buttons->addWidget(newButton);
    layout->addWidget(bottom);
    QObject::connect(newButton, &QPushButton::clicked, owner, &StartupWindowController::newDocument);
    QObject::connect(openButton, &QPushButton::clicked, owner, &StartupWindowController::open);
    QObject::connect(vectorizeButton, &QPushButton::clicked, owner, &StartupWindowController::vectorize);
    QObject::connect(guideButton, &QPushButton::clicked, owner, &StartupWindowController::openUserGuide);
    QObject::connect(subscribeButton, &QPushButton::clicked, owner, &StartupWindowController::showNewsletterSheet);
    QObject::connect(quitButton, &QPushButton::clicked, owner, &StartupWindowController::quit);
    // The File menu's keys for its two main buttons: the window has no menu bar of its own.
    auto addKey = [window](QKeySequence::StandardKey key, const QString& name, QPushButton* button) {
        auto* action = new QAction(window);
        action->setObjectName(name);
        action->setShortcuts(StandardKeys::bindings(key));
        action->setShortcutContext(Qt::WindowShortcut);
        // The key clicks the button instead of calling the slot, so it does nothing while the
        // button is disabled.
        QObject::connect(action, &QAction::triggered, button, &QPushButton::click);
        window->addAction(action);
    };
    addKey(QKeySequence::New, QStringLiteral("newDocumentShortcut"), newButton);
    addKey(QKeySequence::Open, QStringLiteral("openShortcut"), openButton);

    background->addSubview(content);
    // The content follows the background's size.
    if (QWidget* holder = background->viewForSubViews(); holder && !holder->layout()) {
        // A widget can have just one layout, hence the test that the holder has none yet.
        auto* fill = new QVBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(content);
    }
    // loadWindow() takes the window pointer set here as the sign that building succeeded.
    owner->setOutlets(window, background, topContainer, sections, guideButton, subscribeButton);
    return window;
}

} // namespace

// --- Window

StartupWindow::StartupWindow(StartupWindowController* controller, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_controller(controller)
{
    // Closing merely hides the window, so that show() can bring the same one back. The
    // controller's destructor deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    WindowCloseShortcut::install(this);
    m_tintToken = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    // The observer hears of later tint changes only, so the first palette is applied here.
    appearanceChanged();
}

// The observer's function uses this window and must not be called once it is gone.
StartupWindow::~StartupWindow() { m_tintToken.release(); }

QObject* StartupWindow::touchBarObject() const { return m_controller ? m_controller->touchBar() : nullptr; }

void StartupWindow::appearanceChanged()
{
    setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
}

// Gives a sheet the window's palette, size and place. An object that isn't a widget is ignored.
void StartupWindow::positionSheet(QObject* sheetObject)
{
    auto* sheet = qobject_cast<QWidget*>(sheetObject);
    if (!sheet)
        return;
    sheet->setPalette(palette());
    bool vectorization = false;
    // The sheet's kind is found by class name, which needs no knowledge of the class here. The
    // result selects the placement rule in sheetRect().
    if (auto* baseWindow = qobject_cast<KTBaseSheetWindow*>(sheet))
        vectorization = baseWindow->baseSheet() && baseWindow->baseSheet()->inherits("VectorizationSheet");
    // A sheet sized before it is shown (its initial size) keeps that size.
    QSize size = sheet->size();
    // WA_Resized tells an explicit size from the placeholder a widget has before it is laid out.
    // The placeholder, or an empty size, gives way to the size hint, raised to the minimum size
    // where that is larger.
    if ((!sheet->isVisible() && !sheet->testAttribute(Qt::WA_Resized)) || size.isEmpty())
        size = sheet->sizeHint().expandedTo(sheet->minimumSize());
    QRect rect = StartupWindowGeometry::sheetRect(geometry(), size, vectorization);
    // Placed by the window's rules, but never past the screen: a sheet on a window low on the
    // screen would otherwise open with its buttons out of reach. The sheet's frame is taken to
    // be like the window's own.
    if (QScreen* screen = this->screen()) {
        // The screen area is shrunk by the window's borders because setGeometry() places the
        // inside of a sheet. With a title bar of 30 pixels the inner top lies 30 below the
        // frame's, so the area starts 30 lower and leaves room for the sheet's own title bar.
        const QRect frame = frameGeometry();
        const QRect inner = geometry();
        const QRect area
            = screen->availableGeometry().adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                                   inner.right() - frame.right(), inner.bottom() - frame.bottom());
        rect = StartupWindowGeometry::rectKeptInside(rect, area);
    }
    sheet->setGeometry(rect);
}

void StartupWindow::closeEvent(QCloseEvent* event)
{
    // Sent before the base class handles the event, while the window still has the geometry that
    // the controller saves.
    emit windowWillClose();
    QWidget::closeEvent(event);
}

void StartupWindow::mousePressEvent(QMouseEvent* event)
{
    // Presses the controls leave reach the window. Only a press that then moves while held
    // drags the window: handing every press to the window manager made a quick click followed
    // by a click elsewhere move the window by the distance between them.
    if (event->button() == Qt::LeftButton) {
        m_backgroundPressed = true;
        m_movingByBackground = false;
        // Global coordinates are needed: positions relative to the window would shift as the
        // window moves under the pointer.
        m_pressGlobalPosition = event->globalPosition().toPoint();
        m_positionAtPress = pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void StartupWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The release may have gone elsewhere. A move without the left button held therefore ends the
    // press, so the window can't stick to the pointer.
    if (!m_backgroundPressed || !(event->buttons() & Qt::LeftButton)) {
        m_backgroundPressed = false;
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobalPosition;
    // The threshold counts only until the drag begins. With a distance of 10, a move by (4, 3)
    // adds up to 7 and is ignored, while (8, 4) gives 12 and starts the drag; from then on small
    // moves are followed too.
    if (!m_movingByBackground && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    m_movingByBackground = true;
    // The limits come from the screen under the pointer, so the window can be dragged to another
    // one. Where no screen lies there, the window's own is used.
    QScreen* screen = QGuiApplication::screenAt(event->globalPosition().toPoint());
    if (!screen)
        screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // Reckoned from the position at the press and the whole distance since, so a move that was
    // limited at an edge leaves no error in the next.
    move(StartupWindowGeometry::draggedWindowPosition(m_positionAtPress, delta, frameGeometry().size(), available));
    event->accept();
}

void StartupWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_backgroundPressed) {
        m_backgroundPressed = false;
        m_movingByBackground = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool StartupWindow::event(QEvent* event)
{
    // Polished, not added: only then is the child's own class known.
    if (event->type() == QEvent::ChildPolished) {
        // Plain dialogs get the filter that places them when they are shown; KTBaseSheetWindow is
        // left out. A child polished twice is still filtered once, because Qt doesn't keep the
        // same filter double.
        auto* child = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
        if (child && !qobject_cast<KTBaseSheetWindow*>(child))
            child->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool StartupWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The parent is checked again because a dialog may have moved to another window since the
    // filter was installed. Qt sends this event just before the dialog appears, so it isn't first
    // seen in the wrong place.
    if (event->type() == QEvent::Show && watched->parent() == this)
        positionSheet(watched);
    return QWidget::eventFilter(watched, event);
}

// --- Controller

StartupWindowController* StartupWindowController::sharedStartupWindowController()
{
    StartupWindowController*& shared = sharedInstance();
    if (!shared)
        shared = new StartupWindowController;
    return shared;
}

// As a child of the controller the pool outlives the destructor's body, which still waits on it.
StartupWindowController::StartupWindowController() { m_pool = new QThreadPool(this); }

StartupWindowController::~StartupWindowController()
{
    // The order matters. Cancelling first keeps the wait short, and the window with its sections
    // is deleted only when no pool thread is working for them.
    cancelThumbnailRenders();
    m_pool->waitForDone();
    delete m_window.data();
}

// The sections' renders are cancelled, not taken off the pool's queue: a map taken off would
// never finish, and its section waits for it when the window goes (quitting never would).
void StartupWindowController::cancelThumbnailRenders()
{
    if (!m_window || !m_sectionsContainerView)
        return;
    // The list holds the base type; sections of other classes have no images to stop and are
    // passed over by the cast.
    for (StartupWindowControllerBaseSection* base : m_sectionsContainerView->sections())
        if (auto* section = qobject_cast<StartupWindowControllerSection*>(base))
            section->stopQueryingImages();
}

void StartupWindowController::stopThumbnailRendering()
{
    // Looks at the instance directly, so stopping doesn't create a controller that never existed.
    if (StartupWindowController* shared = sharedInstance()) {
        shared->cancelThumbnailRenders();
        // Blocks the caller until running work has ended. The pool itself stays usable, so a later
        // show() can start queries again.
        shared->m_pool->waitForDone();
    }
}

void StartupWindowController::setOutlets(StartupWindow* window, BackgroundView* background, QWidget* topContainer,
                                         StartupWindowControllerSectionsContainerView* sections, QPushButton* userGuide,
                                         QPushButton* subscribe)
{
    m_window = window;
    m_backgroundView = background;
    m_topViewContainer = topContainer;
    m_sectionsContainerView = sections;
    m_userGuideButton = userGuide;
    m_subscribeButton = subscribe;
}

bool StartupWindowController::loadWindow()
{
    // The early return also keeps the connection below from being made twice, which would handle
    // each closing twice.
    if (m_window)
        return true;
    InterfaceLibrary& library = InterfaceLibrary::shared();
    if (!library.contains(QStringLiteral("StartupWindow")))
        library.registerBuilderFor<StartupWindowController>(QStringLiteral("StartupWindow"), &buildStartupWindow);
    library.load(QStringLiteral("StartupWindow"), this);
    // Success is judged by whether the builder called setOutlets(), which sets this pointer.
    if (!m_window)
        return false;
    connect(m_window, &StartupWindow::windowWillClose, this, &StartupWindowController::windowWillClose);
    return true;
}

// Can be called at any time: a window already visible is raised and refreshed without the opening
// animation. False means that the window couldn't be built.
bool StartupWindowController::show()
{
    if (!loadWindow()) {
        qCWarning(startupWindow, "The startup window could not be built");
        return false;
    }
    StartupWindow* window = m_window;
    m_backgroundView->setBackgroundMode(7);
    // Made on the first showing and kept, since the container can take just one layout.
    if (!m_topView) {
        m_topView = new StartupWindowControllerTopView(m_topViewContainer);
        m_topView->setGeometry(m_topViewContainer->rect());
        auto* layout = new QVBoxLayout(m_topViewContainer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_topView);
    }
    // Read before show(), after which it would be true. Both the animation and the saved frame
    // depend on it.
    const bool wasVisible = window->isVisible();
    if (!wasVisible)
        m_topView->animate();
    window->setWindowTitle(localized(QStringLiteral("_StartupWindowController_TitleEmblara")));
    const QList<StartupWindowControllerBaseSection*> sections = m_sectionsContainerView->sections();
    if (!sections.isEmpty())
        m_sectionsContainerView->setFrontSection(sections.at(m_sectionsContainerView->storedFrontSectionIndex()));
    // Shown again, it keeps the frame it had: the window system would place a window that
    // was never moved anew, at its own whim (the screen's corner, over the document).
    if (!wasVisible && m_lastFrame)
        window->setGeometry(*m_lastFrame);
    window->show();
    window->raise();
    window->activateWindow();
    if (QScreen* screen = window->screen()) {
        // Measured after show(), as the size of the window's borders is generally unknown before.
        const QRect frame = window->frameGeometry();
        const QRect fitted = StartupWindowGeometry::fittedWindowFrame(frame, screen->availableGeometry());
        if (fitted != frame) {
            // resize() takes the size without borders, so these are subtracted. If the frame is 10
            // x 40 larger than the window and has to fit 500 x 400, the inside becomes 490 x 360.
            // The minimum of 560 x 420 is lowered first, or it would hold the window at the larger
            // size.
            window->setMinimumSize(window->minimumSize().boundedTo(fitted.size() - (frame.size() - window->size())));
            window->resize(fitted.size() - (frame.size() - window->size()));
            window->move(fitted.topLeft());
        }
        // A window left partly off the screen comes back whole, moved no more than needed; one
        // that lies inside keeps its place, so the open panels and sheets it gets find it there.
        const QRect now = window->frameGeometry();
        const QRect kept = StartupWindowGeometry::rectKeptInside(now, screen->availableGeometry());
        if (kept != now)
            window->move(kept.topLeft());
    }
    // The command strip the user left on shows the window's bar from the start too.
    TouchBarStripWindow::restoreFromUserDefaults();
    hideNewsletterButtonIfNecessary();
    showNewsletterHint();
    m_sectionsContainerView->startQueryingImagesIfNecessary();
    // Exists only while the window is shown: windowWillClose() deletes it, and the next showing
    // makes a new one.
    if (!m_refreshTimer) {
        m_refreshTimer = new QTimer(this);
        m_refreshTimer->setInterval(5000);
        connect(m_refreshTimer, &QTimer::timeout, this, [this] {
            // The list is refreshed every five seconds, but only while it is the section in front.
            if (m_sectionsContainerView
                && m_sectionsContainerView->frontSection() == m_sectionsContainerView->recentDocumentsSection())
                m_sectionsContainerView->updateRecentDocumentsSection();
        });
        m_refreshTimer->start();
    }
    return true;
}

void StartupWindowController::hide()
{
    if (!m_window || !m_window->isVisible())
        return;
    // close() calls windowWillClose() before it returns. The flag tells that method that the
    // program closed the window, so it doesn't go on to ask whether to quit.
    m_hiding = true;
    m_window->close();
    m_hiding = false;
}

bool StartupWindowController::isShown() const { return m_window && m_window->isVisible(); }

QWidget* StartupWindowController::window() const { return m_window; }

void StartupWindowController::windowWillClose()
{
    // The geometry without borders is kept, matching the setGeometry() call in show() that applies
    // it.
    if (m_window)
        m_lastFrame = m_window->geometry();
    // Deleting the timer stops it, and the null pointer lets show() create another.
    delete m_refreshTimer;
    m_refreshTimer = nullptr;
    // After a close by the user, the check is left to a zero timer, which runs once the closing is
    // over and the window no longer counts as visible. The controller is the timer's context, so
    // nothing is called if it is destroyed first.
    if (m_hiding)
        return;
    // The user closed the home window: with nothing else to show, the application ends.
    if (MyDocumentController* controller = MyDocumentController::sharedController())
        QTimer::singleShot(0, controller, [controller] { controller->quitIfNothingIsShown(); });
}

// Built on the first request and then kept. The identifier links the parts: the bar lists it below
// and the factory makes a button for it, answering null for any other.
TouchBar* StartupWindowController::touchBar()
{
    if (m_touchBar)
        return m_touchBar;
    m_touchBar = new TouchBar(this);
    m_touchBar->setItemFactory([this](TouchBar*, const QString& identifier) -> TouchBarItem* {
        if (identifier != QLatin1String("NewDocumentButton"))
            return nullptr;
        auto* item = new TouchBarItem(identifier);
        auto* button = new QPushButton(localized(QStringLiteral("_TouchBar_NewDocumentButton")));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: #f39c12; color: white; border-radius: 4px; padding: 2px 12px; }"));
        connect(button, &QPushButton::clicked, this, &StartupWindowController::newDocument);
        item->setView(button);
        return item;
    });
    m_touchBar->setDefaultItemIdentifiers({ QStringLiteral("NewDocumentButton") });
    m_touchBar->setPrincipalItemIdentifier(QStringLiteral("NewDocumentButton"));
    return m_touchBar;
}

// --- Newsletter

void StartupWindowController::hideNewsletterButtonIfNecessary()
{
    // Runs on each show(), so a subscription made since the last time hides the button. It comes
    // back when signing up is possible again and no subscription is known.
    if (!m_subscribeButton)
        return;
    if (CVNewsletterSubscription::hasAlreadySubscribedToNewsletter() || !CVNewsletterSubscription::isSignUpAvailable())
        m_subscribeButton->hide();
    else if (!m_subscribeButton->isVisible())
        m_subscribeButton->setVisible(true);
}

void StartupWindowController::showNewsletterHint()
{
    // A count of 3 ends here, while 4 lets the hint through.
    if (UserDefaults::standard()->intValue(LaunchCountKey) < 4 || !CVNewsletterSubscription::isSignUpAvailable())
        return;
    // The delay gives the window time to appear. Whether to ask is decided when the timer fires,
    // not now.
    QTimer::singleShot(2000, this, &StartupWindowController::delayedShowNewsletterHint);
}

void StartupWindowController::delayedShowNewsletterHint()
{
    const QDateTime asked = UserDefaults::standard()->value(LastAskDateKey).toDateTime();
    // An invalid date means that the question was never asked, so it goes ahead. After 100 days,
    // or 8640000 seconds, it stays quiet; after 181 days, or 15638400 seconds, it asks again.
    if (asked.isValid() && asked.secsTo(QDateTime::currentDateTime()) <= AskIntervalSeconds)
        return;
    // Checked anew, because the user may have subscribed during the delay.
    if (CVNewsletterSubscription::hasAlreadySubscribedToNewsletter() || !CVNewsletterSubscription::isSignUpAvailable())
        return;
    // The window may have been closed in the meantime, and the sheet needs it. This call also arms
    // the hint's timer again; once the date below is stored, later timers return early.
    show();
    showNewsletterSheet();
    UserDefaults::standard()->setValue(LastAskDateKey, QDateTime::currentDateTime());
}

// --- Actions

void StartupWindowController::newDocument()
{
    // Without a document controller the button does nothing. The same holds for the three slots
    // after this one.
    if (DocumentController* controller = DocumentController::sharedDocumentController())
        controller->newDocument();
}

void StartupWindowController::open()
{
    if (DocumentController* controller = DocumentController::sharedDocumentController())
        controller->openDocument();
}

void StartupWindowController::vectorize()
{
    if (MyDocumentController* controller = MyDocumentController::sharedController())
        controller->vectorize();
}

void StartupWindowController::openUserGuide()
{
    if (MyDocumentController* controller = MyDocumentController::sharedController())
        controller->openUserGuide();
}

void StartupWindowController::showNewsletterSheet()
{
    CVNewsletterSubscription subscription;
    subscription.openAsSheet(m_window);
}

void StartupWindowController::terminate()
{
    // A handler that has been set replaces the real ending altogether. Otherwise the document
    // controller ends the application, and the bare event loop is ended only where there is no
    // controller.
    if (m_terminateHandler) {
        m_terminateHandler();
        return;
    }
    if (MyDocumentController* controller = MyDocumentController::sharedController())
        controller->terminate();
    else
        MyDocumentController::endEventLoop();
}

// Asks for confirmation when the typography section is in front and quits directly in every other
// case.
void StartupWindowController::quit()
{
    QWidget* front
        = m_sectionsContainerView ? static_cast<QWidget*>(m_sectionsContainerView->frontSectionView()) : nullptr;
    // The typography view comes from elsewhere; it is known by its class name.
    if (front && front->inherits("StartupWindowControllerTypographySuggestionsSectionContainerView")) {
        Alert alert;
        alert.setAlertStyle(Alert::WarningAlertStyle);
        alert.setMessageText(
            localized(QStringLiteral("_StartupWindowController_ReallyQuitTypographyGeneratorMessageText")));
        alert.setInformativeText(
            localized(QStringLiteral("_StartupWindowController_ReallyQuitTypographyGeneratorInformativeText")));
        // The order of the buttons fixes their codes: the first one added answers
        // FirstButtonReturn, the code tested below. Swapping the two would make Cancel quit.
        alert.addButton(localized(QStringLiteral("_Common_Quit")));
        alert.addButton(localized(QStringLiteral("_Common_Cancel")));
        // The answer can arrive later, so the function holds a guarded pointer and does nothing if
        // the controller is gone by then.
        QPointer<StartupWindowController> self(this);
        alert.beginSheetModalForWindow(m_window, [self](int code, bool) {
            if (self && code == Alert::FirstButtonReturn)
                self->terminate();
        });
        // Leaves the ending to the sheet's answer; going on would quit before the user has
        // replied.
        return;
    }
    terminate();
}
