// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <utility>

class KTBaseSheetHeaderView;
class KTBaseSheetWindow;
#include <QWidget>
class TouchBar;

// A window-modal sheet: content from the interface file named by interfaceName() (or set in code),
// a window built on first open with an optional 40-point title header, and hooks for
// subclasses. Make sheets with create<T>(...). An open sheet keeps itself alive until close:;
// a closed sheet without a QObject parent is released with deleteLater(). teardown() runs on
// close and again before a deferred deletion, so it must be harmless twice; a subclass that
// may be deleted directly calls its own teardown() from its destructor.
//
// This is the mechanism alone: the window, its modality and its life. The look belongs to
// BaseSheet, the one subclass: the general tint, the Cancel and Apply row and the size that
// fills the parent window. Every sheet of the program derives from BaseSheet.
class KTBaseSheet : public QObject {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 40;

    template <typename T, typename... Args> static T* create(Args&&... args)
    {
        T* sheet = new T(std::forward<Args>(args)...);
        static_cast<KTBaseSheet*>(sheet)->initialize(); // reaches overrides
        return sheet;
    }

    ~KTBaseSheet() override;

    // Hooks with the base's answers.
    virtual QString interfaceName() const { return {}; }
    virtual QString title() const { return {}; }
    virtual bool isResizable() const { return false; }
    virtual QSize minSheetSize() const { return QSize(500, 400); }
    virtual QSize maxSheetSize() const { return QSize(2000, 2000); }
    // The zero size means the content's own size (plus the header).
    virtual QSize initialSize() const { return QSize(0, 0); }
    // A sheet that will show a web view: its window is composed for one from the start.
    virtual bool showsWebViews() const { return false; }

    // Window-modal on the window of `window`. A parent window with a positionSheet slot taking
    // the sheet window places it before it shows.
    void openAsSheetModalForWindow(QWidget* window);
    // Closes the sheet (an action: any sender).
    Q_INVOKABLE void close(QObject* sender = nullptr);
    // Escape and the window's close box. The base closes the sheet; a sheet with work to stop
    // first (a running operation, a live edit to undo) answers it its own way.
    virtual void cancelOperation() { close(); }

    bool isOpen() const { return m_isOpen; }
    QWidget* windowForSheet() const { return m_windowForSheet; }
    QObject* delegate() const { return m_delegate; }
    // Not owned. A KTBaseSheetDelegate, or a QObject answering sheetWillClose.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QWidget* contentView() const { return m_contentView; }
    KTBaseSheetWindow* sheet() const;
    KTBaseSheetHeaderView* headerView() const;
    // Made by makeTouchBar() on first use.
    TouchBar* touchBar();

    // The window size createSheet gives for a content size with these hooks.
    static QSize sheetSizeFor(const QSize& contentSize, bool titled, const QSize& initial, const QSize& minimum,
                              const QSize& maximum);

protected:
    explicit KTBaseSheet(QObject* parent = nullptr);
    // The base set-up (loads the content); a subclass that overrides it calls the base first.
    virtual void initialize();
    // Content made in code, before initialize() runs.
    void setContentView(QWidget* view) { m_contentView = view; }

    virtual void interfaceDidLoad() { }
    virtual void sheetWillAppear() { }
    virtual void sheetDidAppear() { }
    virtual void sheetWillDisappear() { }
    virtual void teardown() { }
    virtual TouchBar* makeTouchBar() { return nullptr; }

    bool event(QEvent* event) override;

private:
    void loadInterface();
    void createSheet();

    QPointer<KTBaseSheetWindow> m_sheet;
    QPointer<QWidget> m_interfaceTopLevel;
    QPointer<QWidget> m_windowForSheet;
    QPointer<KTBaseSheetHeaderView> m_headerView;
    QPointer<QWidget> m_contentView;
    QPointer<QObject> m_delegate;
    QPointer<TouchBar> m_touchBar;
    bool m_isOpen = false;
    bool m_initialized = false;
};
