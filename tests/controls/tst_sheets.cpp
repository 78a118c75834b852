// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BaseSheet.h"
#include "controls/KTBaseSheet.h"
#include "controls/KTBaseSheetDelegate.h"
#include "controls/KTBaseSheetHeaderView.h"
#include "controls/KTBaseSheetWindow.h"
#include "controls/KTOpenGLCompositionHint.h"
#include "controls/KTProgressSheet.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/SharedOpenGLContext.h"
#include "platform/toolkit/TouchBar.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// A sheet whose content is made in code, with hooks chosen per test.
class SizedSheet : public KTBaseSheet {
    Q_OBJECT
public:
    SizedSheet(const QSize& content, const QString& title, const QSize& initial, QStringList* log = nullptr)
        : m_title(title)
        , m_initial(initial)
        , m_log(log)
    {
        // The content gets its size here, before the sheet opens. The "own size" rows of
        // sizes_data rely on it: with an initial size of 0 x 0 the window takes its size from this
        // view.
        auto* view = new QWidget;
        view->setObjectName("SheetContent");
        view->resize(content);
        setContentView(view);
    }
    // During destruction a virtual call goes no further down than this class, so this runs the
    // logging teardown() below. That is the last of the three entries lifecycleInOrder counts. The
    // log passed in must therefore outlive the sheet, not just its closing.
    ~SizedSheet() override { teardown(); }

    QString title() const override { return m_title; }
    QSize initialSize() const override { return m_initial; }
    // Answers from a public field, so a test can still choose it between create() and opening.
    bool showsWebViews() const override { return webViews; }
    int teardownCount = 0;
    bool webViews = false;

protected:
    void interfaceDidLoad() override { record("interfaceDidLoad"); }
    void sheetWillAppear() override { record("sheetWillAppear"); }
    void sheetDidAppear() override { record("sheetDidAppear"); }
    void sheetWillDisappear() override { record("sheetWillDisappear"); }
    // May run several times for one sheet: on closing, on the deferred deletion and in the
    // destructor. It only counts and logs, so repeated calls do no harm.
    void teardown() override
    {
        ++teardownCount;
        record("teardown");
    }
    // Makes a new bar on each call. Keeping a single one is up to touchBar(), which
    // touchBarMadeOnce checks through the logged entry.
    TouchBar* makeTouchBar() override
    {
        record("makeTouchBar");
        auto* bar = new TouchBar;
        bar->setDefaultItemIdentifiers({ "Done" });
        return bar;
    }

private:
    // Without a log the hooks leave no trace, which suits the tests that look only at geometry or
    // focus.
    void record(const QString& entry)
    {
        if (m_log)
            m_log->append(entry);
    }
    QString m_title;
    QSize m_initial;
    QStringList* m_log;
};

// Loads its content from the interface file named after it.
class FileSheet : public BaseSheet {
    Q_OBJECT
public:
    QString interfaceName() const override { return m_name; }
    QString m_name = QStringLiteral("FileSheet");
    // Before the sheet has a window to fill, this gives -24 x -64; see fillSizeFollowsTheParent.
    // The real size is worked out on opening.
    QSize initialSize() const override { return initialSizeToFillWindowForSheet(); }
};

// QObject has to come first among the bases, because moc requires it of a class with several.
class SheetDelegate : public QObject, public KTBaseSheetDelegate {
    Q_OBJECT
public:
    explicit SheetDelegate(QStringList* log)
        : m_log(log)
    {
    }
    // Writes to the same list as the sheet's own hooks, so one comparison shows where the delegate
    // is told among them.
    void sheetWillClose(KTBaseSheet*) override { m_log->append("delegate sheetWillClose"); }

private:
    QStringList* m_log;
};

// A window that places its sheets itself.
class PlacingWindow : public QWidget {
    Q_OBJECT
public:
    QObject* placed = nullptr;
public slots:
    // No test calls this slot directly. Opening a sheet on the window must find it through the
    // meta-object, so its name, its QObject* argument and its being a slot all matter.
    void positionSheet(QObject* sheetWindow)
    {
        placed = sheetWindow;
        if (auto* window = qobject_cast<QWidget*>(sheetWindow))
            window->move(pos() + QPoint(12, 38));
    }
};

class CancelTarget : public QObject {
    Q_OBJECT
public:
    int cancels = 0;
public slots:
    // The progress sheet reaches this slot through the selector text "cancelWork:", with the
    // sender as its one argument. Renaming the slot means changing that text in the test data too.
    void cancelWork(QObject*) { ++cancels; }
};

// Qt Test runs the private slots in the order they are declared and feeds each slot from the one
// of the same name ending in _data. The tests share m_parent and the application-wide appearance
// helper, so a test that changes the parent's size or the tint sets it back for those that follow.
class TestSheets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The name must equal what FileSheet::interfaceName() returns, and the builder must be
        // there before the first FileSheet is created, since the interface is loaded during
        // create(). "NoSuchSheet" is left without a builder, which makes loading fail in
        // missingInterfaceFile.
        InterfaceLibrary::shared().registerBuilder("FileSheet", [](QObject*) -> QWidget* {
            auto* view = new QWidget;
            view->resize(400, 300);
            return view;
        });
        m_parent.resize(900, 700);
        m_parent.show();
        // A failure here in initTestCase() makes Qt Test skip all the tests, which need a shown
        // parent window.
        QVERIFY(QTest::qWaitForWindowExposed(&m_parent));
    }

    // An initial size of 0 x 0 means the content's own size, and a header then adds 40 to the
    // window's height. Another initial size is for the whole window, header included, and is
    // brought within limits first. The rows show a minimum of 500 x 400 and heights and widths of
    // up to 2000.
    void sizes_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("initial");
        QTest::addColumn<QSize>("expectedWindow");
        QTest::addColumn<QRect>("expectedContent");
        QTest::addColumn<bool>("hasHeader");

        // The header goes on top of the content's height: 300 + 40 = 340, with the content
        // starting at y = 40.
        QTest::newRow("titled, own size")
            << QSize(500, 300) << "Export" << QSize(0, 0) << QSize(500, 340) << QRect(0, 40, 500, 300) << true;
        QTest::newRow("untitled, own size")
            << QSize(500, 300) << "" << QSize(0, 0) << QSize(500, 300) << QRect(0, 0, 500, 300) << false;
        // The own size is taken as it is, even below the minimum.
        QTest::newRow("untitled, small own size")
            << QSize(300, 200) << "" << QSize(0, 0) << QSize(300, 200) << QRect(0, 0, 300, 200) << false;
        // Each side is clamped by itself: the width 3000 comes down to 2000, the height 100 goes
        // up to 400.
        QTest::newRow("initial clamped to the limits")
            << QSize(10, 10) << "" << QSize(3000, 100) << QSize(2000, 400) << QRect(0, 0, 2000, 400) << false;
        // The window keeps the 450 asked for, so the content gets what the header leaves: 450 - 40
        // = 410.
        QTest::newRow("initial includes the header")
            << QSize(10, 10) << "Labels" << QSize(600, 450) << QSize(600, 450) << QRect(0, 40, 600, 410) << true;
        QTest::newRow("initial at the limits")
            << QSize(10, 10) << "" << QSize(500, 2000) << QSize(500, 2000) << QRect(0, 0, 500, 2000) << false;
        // This is the size a sheet that fills its window gives while it has no window. It isn't
        // taken for "own size" as 0 x 0 is, but raised to the minimum on both sides.
        QTest::newRow("negative initial")
            << QSize(10, 10) << "" << QSize(-24, -64) << QSize(500, 400) << QRect(0, 0, 500, 400) << false;
    }

    void sizes()
    {
        QFETCH(QSize, content);
        QFETCH(QString, title);
        QFETCH(QSize, initial);
        QFETCH(QSize, expectedWindow);
        QFETCH(QRect, expectedContent);
        QFETCH(bool, hasHeader);

        auto* sheet = KTBaseSheet::create<SizedSheet>(content, title, initial);
        // With a parent the sheet stays alive after closing, so the test can still look at it and
        // delete it by hand. A sheet without a parent releases itself, as lifecycleInOrder shows.
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&m_parent);
        QVERIFY(sheet->isOpen());
        KTBaseSheetWindow* window = sheet->sheet();
        QCOMPARE(window->size(), expectedWindow);
        QCOMPARE(sheet->contentView()->geometry(), expectedContent);
        QCOMPARE(sheet->headerView() != nullptr, hasHeader);
        if (hasHeader)
            QCOMPARE(sheet->headerView()->geometry(), QRect(0, 0, expectedWindow.width(), 40));
        QCOMPARE(window->baseSheet(), sheet);
        QCOMPARE(window->windowModality(), Qt::WindowModal);
        QCOMPARE(window->parentWidget(), &m_parent);
        sheet->close();
        delete sheet;
    }

    void lifecycleInOrder()
    {
        QStringList log;
        // The log and the delegate are declared outside the inner block because the sheet uses
        // them until it is destroyed. Waiting for the guard to clear at the end keeps them alive
        // for long enough.
        SheetDelegate delegate(&log);
        QPointer<SizedSheet> guard;
        {
            auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), "Title", QSize(0, 0), &log);
            sheet->setDelegate(&delegate);
            guard = sheet;
            sheet->openAsSheetModalForWindow(&m_parent);
            sheet->openAsSheetModalForWindow(&m_parent); // ignored while open
        } // the opener forgets it
        // Runs deletions that are already pending at once. The guard must still be set afterwards:
        // being open is enough to keep a sheet that has no parent and no other owner.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);
        QTRY_VERIFY(guard->sheet()->isVisible());
        QCOMPARE(guard->windowForSheet(), &m_parent);

        guard->close();
        guard->close(); // ignored when closed
        QVERIFY(!guard->sheet()->isVisible());
        // The single "sheetWillAppear" proves that the second opening did nothing, and the single
        // "teardown" the same for the second close. The delegate hears of the closing after the
        // sheet's own hook but before teardown, while the sheet is still whole.
        QCOMPARE(log,
                 (QStringList { "interfaceDidLoad", "sheetWillAppear", "sheetDidAppear", "sheetWillDisappear",
                                "delegate sheetWillClose", "teardown" }));
        QVERIFY(guard); // released afterwards, tearing down once more
        QTRY_VERIFY(!guard);
        QCOMPARE(log.count("teardown"), 3); // close, the deferred deletion, the destructor
    }

    // Closing hands the keyboard back to the window the sheet belonged to, also when an alert
    // over the sheet closes it (a window manager may otherwise leave no window active), but
    // never takes it from a window the sheet did not hold it from.
    void closingGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("throughAnAlert");
        QTest::addColumn<bool>("otherWindowActive");
        QTest::newRow("sheet closes") << false << false;
        QTest::newRow("alert over the sheet closes it") << true << false;
        QTest::newRow("another window holds the keyboard") << false << true;
    }
    void closingGivesTheKeyboardBack()
    {
        QFETCH(bool, throughAnAlert);
        QFETCH(bool, otherWindowActive);
        auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), QString(), QSize(0, 0));
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&m_parent);
        QTRY_VERIFY(sheet->sheet()->isVisible());
        sheet->sheet()->activateWindow();
        // Activation is granted by the window system later than it is asked for, so each change of
        // active window is polled for rather than compared at once.
        QTRY_COMPARE(QApplication::activeWindow(), sheet->sheet());
        // Stays hidden unless the row asks for it, and a hidden window can't hold the keyboard.
        QWidget other;
        if (otherWindowActive) {
            other.resize(200, 100);
            other.show();
            other.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &other);
        }
        if (throughAnAlert) {
            Alert alert;
            alert.setMessageText(QStringLiteral("Done"));
            alert.addButton(QStringLiteral("OK"));
            // The handler closes the sheet from inside the alert's own dismissal, so the sheet
            // must not be deleted before the button has been clicked. The box is held through a
            // QPointer because it may be gone once the alert is answered.
            QPointer<QMessageBox> box
                = alert.beginSheetModalForWindow(sheet->sheet(), [sheet](int, bool) { sheet->close(); });
            QTRY_VERIFY(box && box->isVisible());
            box->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), box.data());
            box->buttons().first()->click();
            QTRY_VERIFY(!sheet->isOpen());
        } else {
            sheet->close();
        }
        QVERIFY(!sheet->sheet()->isVisible());
        // If another window was active before closing, it must still be; otherwise the keyboard
        // goes to the parent window.
        QTRY_COMPARE(QApplication::activeWindow(), otherWindowActive ? &other : &m_parent);
        delete sheet;
    }

    // A click on the document window under an open sheet activates that window, whose input
    // the sheet blocks: the keyboard goes back to the sheet, or to an alert shown over it.
    void ownerWindowGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("withAlert");
        QTest::newRow("sheet") << false;
        QTest::newRow("alert over the sheet") << true;
    }
    void ownerWindowGivesTheKeyboardBack()
    {
        QFETCH(bool, withAlert);
        auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), QString(), QSize(0, 0));
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&m_parent);
        QTRY_VERIFY(sheet->sheet()->isVisible());
        sheet->sheet()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), sheet->sheet());
        // Declared outside the condition so that it lives as long as its box is on screen.
        Alert alert;
        QPointer<QMessageBox> box;
        QWidget* expected = sheet->sheet();
        if (withAlert) {
            alert.setMessageText(QStringLiteral("Sure?"));
            alert.addButton(QStringLiteral("OK"));
            box = alert.beginSheetModalForWindow(sheet->sheet(), [](int, bool) {});
            QTRY_VERIFY(box && box->isVisible());
            box->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), box.data());
            expected = box;
        }
        // Stands in for the click on the document window. The parent may become active for a
        // moment, so the test waits until the keyboard has come back.
        m_parent.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), expected);
        // Set only in the alert row. The alert is answered first, so that the sheet closes with
        // nothing over it and the keyboard can return to the parent.
        if (box)
            box->buttons().first()->click();
        sheet->close();
        QTRY_COMPARE(QApplication::activeWindow(), &m_parent);
        delete sheet;
    }

    void escapeClosesThroughTheSheet()
    {
        QStringList log;
        auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), QString(), QSize(0, 0), &log);
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&m_parent);
        QTRY_VERIFY(sheet->sheet()->isVisible());
        QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        QVERIFY(!sheet->isOpen());
        QVERIFY(log.contains("teardown"));
        // Opened again, it reuses its window.
        KTBaseSheetWindow* window = sheet->sheet();
        // Clearing the log separates the two openings. "interfaceDidLoad" must not come again,
        // since the content is loaded once per sheet and not once per opening.
        log.clear();
        sheet->openAsSheetModalForWindow(&m_parent);
        QCOMPARE(sheet->sheet(), window);
        QCOMPARE(log, (QStringList { "sheetWillAppear", "sheetDidAppear" }));
        sheet->close();
        delete sheet;
    }

    void parentWindowGoneClosesTheSheet()
    {
        QStringList log;
        auto* window = new QWidget;
        window->resize(700, 600);
        window->show();
        QPointer<SizedSheet> guard = KTBaseSheet::create<SizedSheet>(QSize(500, 300), "Title", QSize(0, 0), &log);
        guard->openAsSheetModalForWindow(window);
        // The sheet's window is a child of this one, so the sheet has to close while its parent is
        // being destroyed. The sheet object itself outlives the delete and goes later, through the
        // event loop.
        delete window;
        QVERIFY(guard);
        QVERIFY(!guard->isOpen());
        // Skips the three entries from creating and opening: interfaceDidLoad, sheetWillAppear and
        // sheetDidAppear. There is one teardown so far, because the deletion hasn't run yet.
        QCOMPARE(log.mid(3), (QStringList { "sheetWillDisappear", "teardown" }));
        QTRY_VERIFY(!guard);

        KTProgressSheet progress;
        auto* other = new QWidget;
        other->show();
        progress.openAsSheetForWindow(other);
        delete other;
        // With its parent window deleted, the progress sheet must still accept changes and a
        // close().
        progress.setMessage("still here");
        progress.setProgress(0.5);
        progress.close();
        // Reads 0.0 after closing, although 0.5 was set just before.
        QCOMPARE(progress.progress(), 0.0);
    }

    void parentWindowMayPlaceTheSheet()
    {
        PlacingWindow window;
        window.resize(700, 600);
        window.show();
        auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), QString(), QSize(0, 0));
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&window);
        // The slot must have run by the time opening returns, as nothing here waits for it.
        QCOMPARE(window.placed, sheet->sheet());
        // The offset is the one PlacingWindow chose, so the sheet mustn't move its window again
        // after the slot has placed it.
        QCOMPARE(sheet->sheet()->pos(), window.pos() + QPoint(12, 38));
        QCOMPARE(qobject_cast<KTBaseSheetWindow*>(window.placed)->baseSheet(), sheet);
        sheet->close();
        delete sheet;
    }

    // A web view later added to a window composed in software makes Qt remake the native window,
    // which the window manager then places anew: the sheet jumped by its title bar.
    void sheetForWebViewsIsComposedForThemFromTheStart_data()
    {
        QTest::addColumn<bool>("webViews");
        QTest::addColumn<int>("surface");
        QTest::newRow("shows web views") << true << int(QSurface::OpenGLSurface);
        QTest::newRow("plain sheet") << false << int(QSurface::RasterSurface);
    }
    void sheetForWebViewsIsComposedForThemFromTheStart()
    {
        QFETCH(bool, webViews);
        QFETCH(int, surface);
        // Only the web view row needs working OpenGL; the plain row runs on any display.
        if (webViews && !KTOpenGLCompositionHint::isAvailable())
            QSKIP("OpenGL does not work on this display");
        QWidget window;
        window.resize(700, 600);
        window.show();
        auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), QString(), QSize(0, 0));
        sheet->setParent(this);
        // Has to be set before opening, because the kind of surface is settled when the native
        // window is made.
        sheet->webViews = webViews;
        sheet->openAsSheetModalForWindow(&window);
        // A widget has a window handle only once its native window exists, so this also guards the
        // line below.
        QVERIFY(sheet->sheet()->windowHandle());
        QCOMPARE(int(sheet->sheet()->windowHandle()->surfaceType()), surface);
        sheet->close();
        delete sheet;
    }

    void touchBarMadeOnce()
    {
        QStringList log;
        auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), QString(), QSize(0, 0), &log);
        sheet->setParent(this);
        // Asked for before the sheet opens, the bar is made on demand. Later calls, and the window
        // once it is open, must hand out this same object.
        TouchBar* bar = sheet->touchBar();
        QVERIFY(bar);
        QCOMPARE(sheet->touchBar(), bar);
        QCOMPARE(log.count("makeTouchBar"), 1);
        sheet->openAsSheetModalForWindow(&m_parent);
        QCOMPARE(sheet->sheet()->touchBar(), bar);
        QCOMPARE(sheet->sheet()->property("touchBar").value<QObject*>(), bar);
        sheet->close();
        delete sheet;
    }

    void missingInterfaceFile()
    {
        auto* sheet = KTBaseSheet::create<FileSheet>();
        sheet->setParent(this);
        // The content is there without opening the sheet, so the interface was loaded during
        // create().
        QVERIFY(sheet->contentView());
        delete sheet;

        FileSheet* missing = nullptr;
        // Must be announced before the call that warns. Qt Test also fails the test if the message
        // never comes, so this checks that the warning is given.
        QTest::ignoreMessage(QtWarningMsg, "Failed to load Sheet Window Nib 'NoSuchSheet'");
        {
            // The name is read in initialize(), so it is set through a subclass constructor.
            struct Missing : FileSheet {
                Missing() { m_name = QStringLiteral("NoSuchSheet"); }
            };
            missing = KTBaseSheet::create<Missing>();
        }
        missing->setParent(this);
        QVERIFY(!missing->contentView());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no content"));
        // Opening a sheet without content warns and leaves it closed instead of showing an empty
        // window.
        missing->openAsSheetModalForWindow(&m_parent);
        QVERIFY(!missing->isOpen());
        delete missing;
    }

    // A sheet asks for a size and minimum made for a large screen; on a smaller one (at a scale
    // of 2 a 1920 x 1080 screen has 960 x 540 points) it fits the available area, buttons and all.
    void sheetFitsTheScreen_data()
    {
        QTest::addColumn<bool>("resizable");
        QTest::newRow("fixed size") << false;
        QTest::newRow("resizable with a large minimum") << true;
    }
    void sheetFitsTheScreen()
    {
        QFETCH(bool, resizable);
        // Wants 4000 x 3000 both as its initial size and as its minimum, so neither may be allowed
        // to push the window past the screen.
        struct LargeSheet : SizedSheet {
            LargeSheet(bool resizable)
                : SizedSheet(QSize(500, 300), QString(), QSize(4000, 3000))
                , resizable(resizable)
            {
            }
            bool isResizable() const override { return resizable; }
            QSize minSheetSize() const override { return QSize(4000, 3000); }
            bool resizable;
        };
        // The window it belongs to fits the screen, as a managed window does.
        const QSize parentSize = m_parent.size();
        // Restores the shared parent window even when a failed check returns early, so that later
        // tests still find it at its usual size.
        const auto restore = qScopeGuard([&] { m_parent.resize(parentSize); });
        m_parent.resize(m_parent.screen()->availableGeometry().size() / 2);
        auto* sheet = KTBaseSheet::create<LargeSheet>(resizable);
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&m_parent);
        QTRY_VERIFY(sheet->sheet()->isVisible());
        const QSize available = sheet->sheet()->screen()->availableGeometry().size();
        // The checks below would prove nothing on a screen that could hold the whole sheet. The
        // 2560 x 2200 screen made in main() is small enough.
        QVERIFY2(available.width() < 4000 && available.height() < 3000, "the screen is too large for the test");
        QVERIFY(sheet->sheet()->width() <= available.width());
        QVERIFY(sheet->sheet()->height() <= available.height());
        // The minimum has to shrink too, since a window can't be made smaller than its minimum
        // size.
        QVERIFY(sheet->sheet()->minimumWidth() <= available.width());
        QVERIFY(sheet->sheet()->minimumHeight() <= available.height());
        sheet->close();
        delete sheet;
    }

    void fillSizeFollowsTheParent()
    {
        // Leaves 24 in width and 64 in height: 900 - 24 = 876 and 700 - 64 = 636.
        QCOMPARE(BaseSheet::sizeToFillWindow(QSize(900, 700)), QSize(876, 636));
        auto* sheet = KTBaseSheet::create<FileSheet>();
        sheet->setParent(this);
        // With no window yet, the size to fill counts as 0 x 0, which leaves just the negative
        // margins.
        QCOMPARE(sheet->initialSizeToFillWindowForSheet(), QSize(-24, -64));
        sheet->openAsSheetModalForWindow(&m_parent);
        // The frame counts, not just the area inside it, so any title bar and borders are part of
        // the size the sheet fills.
        const QSize parentSize = m_parent.frameGeometry().size();
        QCOMPARE(sheet->sheet()->size(), parentSize - QSize(24, 64));
        sheet->close();
        delete sheet;
    }

    void paletteFollowsTheTint()
    {
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        appearance->setGeneralTint(ECAppearanceHelper::GeneralTintLight);
        auto* sheet = KTBaseSheet::create<FileSheet>();
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&m_parent);
        const QColor light = sheet->sheet()->palette().color(QPalette::Window);
        QCOMPARE(light,
                 appearance->paletteForGeneralTint(ECAppearanceHelper::GeneralTintLight).color(QPalette::Window));
        // Changed while the sheet is open: its window must take on the new palette without being
        // opened again.
        appearance->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
        QCOMPARE(sheet->sheet()->palette().color(QPalette::Window),
                 appearance->paletteForGeneralTint(ECAppearanceHelper::GeneralTintDark).color(QPalette::Window));
        // Rules out the two tints sharing one colour, in which case the comparisons would pass
        // without any change.
        QVERIFY(sheet->sheet()->palette().color(QPalette::Window) != light);
        appearance->setGeneralTint(0);
        sheet->close();
        delete sheet;
    }

    void headerGrab_data()
    {
        QTest::addColumn<int>("tint");
        QTest::newRow("light") << int(ECAppearanceHelper::GeneralTintLight);
        QTest::newRow("dark") << int(ECAppearanceHelper::GeneralTintDark);
    }

    void headerGrab()
    {
        QFETCH(int, tint);
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(tint);
        auto* sheet = KTBaseSheet::create<SizedSheet>(QSize(500, 300), "Centred Title", QSize(0, 0));
        sheet->setParent(this);
        sheet->openAsSheetModalForWindow(&m_parent);
        KTBaseSheetHeaderView* header = sheet->headerView();
        QCOMPARE(header->height(), 40);
        const QImage image = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grabbed image is in device pixels while the header is laid out in points, so the
        // margins and tolerances below are scaled by this ratio.
        const qreal ratio = image.devicePixelRatio();
        const QColor top = image.pixelColor(2, 2);
        if (tint == ECAppearanceHelper::GeneralTintDark)
            QVERIFY(top.lightnessF() < 0.35);
        else
            QVERIFY(top.lightnessF() > 0.9);
        // The title's ink is centred: as far from the left edge as from the right.
        int minX = image.width(), maxX = -1;
        // Leaves out the bottom rows, where the separator runs the full width and would count as
        // ink. At a ratio of 1 the 40 rows are scanned from 0 to 37.
        for (int y = 0; y < image.height() - 2 * ratio; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Each pixel is compared with the one in row 2 of its own column, which lies above
                // the title, so only a strong contrast with the strip counts as ink. The threshold
                // of 60 passes over faint differences in shade.
                if (qAbs(image.pixelColor(x, y).lightness() - image.pixelColor(x, 2).lightness()) > 60) {
                    minX = qMin(minX, x);
                    maxX = qMax(maxX, x);
                }
            }
        }
        // Fails when no ink was found, since minX then still holds the image's width and maxX is
        // -1.
        QVERIFY(maxX > minX);
        // Compares the empty space on both sides. In an image 500 wide with ink from 200 to 299,
        // that is 200 on the left and 499 - 299 = 200 on the right.
        QVERIFY(qAbs(minX - (image.width() - 1 - maxX)) <= 3 * ratio);
        // The separator line along the bottom edge differs from the strip above it.
        QVERIFY(image.pixelColor(250, image.height() - 1) != image.pixelColor(250, image.height() - 3));
        sheet->close();
        delete sheet;
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(0);
    }

    void progressSheetButtonOnlyWithTargetAndSelector_data()
    {
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("hasButton");
        QTest::newRow("neither") << false << "" << false;
        QTest::newRow("target only") << true << "" << false;
        QTest::newRow("selector only") << false << "cancelWork:" << false;
        QTest::newRow("both") << true << "cancelWork:" << true;
    }

    void progressSheetButtonOnlyWithTargetAndSelector()
    {
        QFETCH(bool, withTarget);
        QFETCH(QString, selector);
        QFETCH(bool, hasButton);
        // Declared before the progress sheet, so it is destroyed after it and the sheet never
        // outlives its target.
        CancelTarget target;
        KTProgressSheet progress;
        if (withTarget)
            progress.setCancelButtonTarget(&target);
        progress.setCancelButtonSelector(selector);
        progress.setMessage("Exporting");
        progress.setInformative("Page 1 of 3");
        QCOMPARE(progress.message(), QString("Exporting"));
        QCOMPARE(progress.informative(), QString("Page 1 of 3"));
        // A maximum of 0 is how a Qt progress bar shows that it is busy without a known amount.
        // The sheet starts this way, before any progress is set.
        QCOMPARE(progress.progressIndicator()->maximum(), 0); // indeterminate
        progress.openAsSheetForWindow(&m_parent);
        QCOMPARE(progress.cancelButton() != nullptr, hasButton);
        const QRect bar = progress.progressIndicator()->geometry();
        QCOMPARE(bar.x(), 80);
        QCOMPARE(bar.y(), 100 - 10 - 24);
        if (hasButton) {
            QPushButton* button = progress.cancelButton();
            QCOMPARE(button->text(), QString("Cancel"));
            // QRect::right() is the last column inside the rectangle, hence the + 1 to get the
            // edge itself.
            QCOMPARE(button->geometry().right() + 1, 590);
            // The bar gives up the button's width and 10 more. With a button 90 wide, the bar is
            // 400 wide and ends at 480, and the button runs from 500 to 590.
            QCOMPARE(bar.width(), 500 - 10 - button->width());
            // Goes the whole way from the button through the selector to the target's slot, which
            // must be called exactly once.
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(target.cancels, 1);
        } else {
            QCOMPARE(bar.width(), 500);
        }
        progress.setProgress(0.25);
        QCOMPARE(progress.progress(), 0.25);
        progress.close();
        QVERIFY(!progress.window()->isVisible());
    }

private:
    // Being a widget, it needs the application object first, so main() creates the test after the
    // QApplication.
    QWidget m_parent;
};

int main(int argc, char** argv)
{
    // Shared OpenGL contexts, made when first needed, as the application asks for them.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Like the attribute above, this is set before the application object is constructed.
    SharedOpenGLContext::deferCreation();
    // A screen larger than the offscreen display's own 800 x 600, so the sizes sheets ask for
    // are seen whole; still smaller than the sheet that must fit it.
    QTemporaryDir dir;
    // Only the plain platform name is extended; a value that already carries options is left as it
    // is. If the directory or the file can't be made, the tests run on the display's default
    // screen.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
        QFile config(dir.filePath(QStringLiteral("screens.json")));
        if (config.open(QIODevice::WriteOnly)) {
            // Wide and tall enough for the 2000 limits in sizes_data, yet below the 4000 x 3000 of
            // sheetFitsTheScreen. A change here must keep to both bounds.
            config.write(R"({"screens":[{"name":"large","x":0,"y":0,"width":2560,"height":2200}]})");
            config.close();
            // Has to happen before the QApplication is constructed, since that is when Qt reads
            // the variable and loads the platform plugin.
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    TestSheets test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sheets.moc"
