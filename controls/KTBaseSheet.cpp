// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheet.h"

#include "controls/KTBaseSheetDelegate.h"
#include "controls/KTBaseSheetHeaderView.h"
#include "controls/KTBaseSheetWindow.h"
#include "controls/KTOpenGLCompositionHint.h"
#include "platform/foundation/Selector.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/StandardKeys.h"
#include "platform/toolkit/ToolkitLogging.h"
#include "platform/toolkit/TouchBar.h"

#include <QEvent>
#include <QWidget>

// Runs a sheet from loading its interface to closing its window. Opening loads the content once,
// wraps it in a window with a header if there is a title, and shows it modally; close() informs
// the delegate, ends the window and calls teardown(). interfaceDidLoad() is called from
// createSheet(), when the views already sit in the window, and not straight after loading. The
// window can also vanish with its parent window, which leads back into close().
KTBaseSheet::KTBaseSheet(QObject* parent)
    : QObject(parent)
{
}

void KTBaseSheet::initialize()
{
    if (m_initialized)
        return;
    // Set before loading, so a load that fails is not tried again by the next open.
    m_initialized = true;
    loadInterface();
}

KTBaseSheet::~KTBaseSheet()
{
    // Only the base's part can run here; subclasses tear their own part down.
    KTBaseSheet::teardown();
    if (m_headerView)
        m_headerView->setSheet(nullptr);
    if (m_sheet) {
        // The destroyed handler has to be cut off before the delete below, or it could call
        // close() on this half-destroyed object.
        m_sheet->disconnect(this);
        m_sheet->setBaseSheet(nullptr);
        delete m_sheet.data();
    }
    // A content view that was put into the sheet window has already been deleted with it; one that
    // never got a parent has to be deleted here.
    if (m_contentView && !m_contentView->parent())
        delete m_contentView.data();
    delete m_interfaceTopLevel.data();
    delete m_touchBar.data();
}

KTBaseSheetWindow* KTBaseSheet::sheet() const { return m_sheet; }

KTBaseSheetHeaderView* KTBaseSheet::headerView() const { return m_headerView; }

bool KTBaseSheet::event(QEvent* event)
{
    // The last teardown, while the subclass is still whole.
    if (event->type() == QEvent::DeferredDelete)
        teardown();
    return QObject::event(event);
}

void KTBaseSheet::loadInterface()
{
    if (m_contentView)
        return;
    const QString name = interfaceName();
    QWidget* topLevel
        = InterfaceLibrary::shared().load(name, this, QStringLiteral("Failed to load Sheet Window Nib '%1'"), { name });
    if (!topLevel)
        return;
    m_interfaceTopLevel = topLevel;
    // Loading gets this object as owner and may already have set the content view; the top-level
    // widget serves as content only when it did not.
    if (!m_contentView)
        m_contentView = topLevel;
}

QSize KTBaseSheet::sheetSizeFor(const QSize& contentSize, bool titled, const QSize& initial, const QSize& minimum,
                                const QSize& maximum)
{
    // Only a size with both sides 0 means "fit the content"; 0 × 200 goes on to the clamping
    // below.
    if (initial.width() == 0 && initial.height() == 0)
        return QSize(contentSize.width(), contentSize.height() + (titled ? HeaderHeight : 0));
    // The lower limit is tested first and wins if the limits cross: 250 with low 300 and high 200
    // gives 300.
    auto clampSide = [](int value, int low, int high) {
        if (value < low)
            return low;
        if (value > high)
            return high;
        return value;
    };
    return QSize(clampSide(initial.width(), minimum.width(), maximum.width()),
                 clampSide(initial.height(), minimum.height(), maximum.height()));
}

void KTBaseSheet::createSheet()
{
    // While the window exists, opening again reuses it, and interfaceDidLoad() does not run a
    // second time.
    if (m_sheet || !m_contentView)
        return;
    const QString sheetTitle = title();
    const bool titled = !sheetTitle.isEmpty();
    const QSize size = sheetSizeFor(m_contentView->size(), titled, initialSize(), minSheetSize(), maxSheetSize());

    m_sheet = new KTBaseSheetWindow;
    m_sheet->setBaseSheet(this);
    // The parent window takes the sheet window with it: the sheet closes then.
    connect(m_sheet, &QObject::destroyed, this, [this] {
        // Only its QObject part is left: it is not ended as a sheet window any more.
        m_sheet = nullptr;
        if (m_isOpen)
            close();
    });
    m_sheet->setWindowTitle(sheetTitle);
    if (showsWebViews())
        KTOpenGLCompositionHint::apply(m_sheet);
    m_sheet->resize(size);
    if (isResizable()) {
        // A size taken from the content is not clamped, so the limits are widened to include it.
        // With a maximum width of 500 and content 600 wide, the maximum becomes 600 and Qt does
        // not shrink the window.
        m_sheet->setMinimumSize(minSheetSize().boundedTo(size));
        m_sheet->setMaximumSize(maxSheetSize().expandedTo(size));
    } else {
        m_sheet->setFixedSize(size);
    }
    m_contentView->setParent(m_sheet);
    m_contentView->show();
    if (titled) {
        m_headerView = new KTBaseSheetHeaderView(this, m_sheet);
        m_headerView->show();
    }
    m_sheet->setSheetViews(m_headerView, m_contentView);
    interfaceDidLoad();
}

void KTBaseSheet::openAsSheetModalForWindow(QWidget* window)
{
    if (m_isOpen)
        return;
    initialize();
    m_windowForSheet = window;
    createSheet();
    if (!m_sheet) {
        qCWarning(lcToolkit).noquote() << "Sheet" << metaObject()->className() << "has no content and does not open";
        return;
    }
    // Set before the hooks run, so that an open called from sheetWillAppear() returns at once.
    m_isOpen = true;
    sheetWillAppear();
    QWidget* parentWindow = window ? window->window() : nullptr;
    // Done before the window is shown, because setParent() hides a widget. The Qt::Sheet flag
    // keeps it a window of its own although it has a parent.
    if (m_sheet->parentWidget() != parentWindow)
        m_sheet->setParent(parentWindow, Qt::Sheet);
    m_sheet->setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    // A sheet made for a large screen still shows its buttons on a small one.
    ScreenBounds::fitToScreen(m_sheet);
    // A window that places its sheets itself (the startup window) gets to move it first.
    if (parentWindow && respondsToSelector(parentWindow, QStringLiteral("positionSheet:")))
        invokeSelector(parentWindow, QStringLiteral("positionSheet:"),
                       QVariant::fromValue(static_cast<QObject*>(m_sheet.data())));
    m_sheet->open();
    sheetDidAppear();
}

void KTBaseSheet::close(QObject*)
{
    if (!m_isOpen)
        return;
    sheetWillDisappear();
    if (m_delegate) {
        if (auto* typed = dynamic_cast<KTBaseSheetDelegate*>(m_delegate.data()))
            typed->sheetWillClose(this);
        else if (respondsToSelector(m_delegate, QStringLiteral("sheetWillClose:")))
            invokeSelector(m_delegate, QStringLiteral("sheetWillClose:"),
                           QVariant::fromValue(static_cast<QObject*>(this)));
    }
    // Null when the window was destroyed along with its parent window; the rest of the closing
    // still runs.
    if (m_sheet)
        m_sheet->endSheet();
    // An unparented sheet comes through teardown() again on its deferred delete, and the base part
    // once more in the destructor, so overrides have to bear repeated calls.
    teardown();
    m_isOpen = false;
    // Open, the sheet kept itself alive; closed, nobody holds an unparented one any more.
    if (!parent())
        deleteLater();
}

TouchBar* KTBaseSheet::touchBar()
{
    // Built on first use and then kept; a null result is not remembered, so makeTouchBar() is
    // asked again next time.
    if (!m_touchBar) {
        m_touchBar = makeTouchBar();
        if (m_touchBar && !m_touchBar->parent())
            m_touchBar->setParent(this);
    }
    return m_touchBar;
}
