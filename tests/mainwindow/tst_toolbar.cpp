// SPDX-License-Identifier: GPL-3.0-or-later
// The document window's toolbar: its items, what they send, their validation, the centred
// title, the Export menu and picture sharing.
#include "DocumentWindowFixture.h"

#include "controls/ApplicationImages.h"
#include "controls/CombinePreviewWidget.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTImageHelper.h"
#include "mainwindow/MainWindowTitleToolbarView.h"
#include "platform/foundation/StringTables.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

namespace {

// Finds the widget, where toolbarAction() finds the action; both carry the item's identifier as
// object name. Gives null when the toolbar has no such button.
QToolButton* button(MainWindow* window, const QString& identifier)
{
    return window->toolbar()->findChild<QToolButton*>(identifier);
}

// Searches the toolbar's own action list and returns null for an unknown identifier. Enabled
// state, triggering and menus are tested through this action, while icons and anchoring are tested
// through the button.
QAction* toolbarAction(MainWindow* window, const QString& identifier)
{
    for (QAction* action : window->toolbar()->actions()) {
        if (action->objectName() == identifier)
            return action;
    }
    return nullptr;
}

// Null means either that there is no such item or that the item has no menu.
QMenu* popUpMenu(MainWindow* window, const QString& identifier)
{
    QAction* action = toolbarAction(window, identifier);
    return action ? action->menu<QMenu*>() : nullptr;
}

// Flattens a menu to what the user would see: hidden actions are left out and a separator becomes
// "-", so that wording, order and grouping can be checked in a single comparison.
QStringList texts(QMenu* menu)
{
    QStringList list;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return list;
}

// The menu as it is when the user opens it: what is asked for on opening is in it.
QMenu* openedMenu(QMenu* menu)
{
    // Emitting the signal by hand runs the directly connected handlers before the call returns,
    // with no menu put on screen that would have to be closed again.
    emit menu->aboutToShow();
    return menu;
}

// One call of the program runner, copied so that it can be examined after the runner has returned.
struct Recorded {
    QString program;
    QStringList arguments;
};

} // namespace

// The sharing provider, the program runner and the HEIF override are static, so they outlast any
// one window. init() sets a neutral state before each test and cleanup() takes the replacements
// away; a test that needs something else installs it before it opens the menu or shares.
class TestToolbar : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // With no targets and no HEIF by default, the menus do not depend on the programs and
        // image plug-ins of the machine running the tests.
        MainWindow::setSharingTargetsProvider([]() { return QList<MainWindow::SharingTarget>(); });
        KTImageHelper::setHEIFImageEncodeSupportOverride(false);
    }
    void cleanup()
    {
        // Some tests install lambdas that refer to their own local variables. Qt Test calls
        // cleanup() after a failed test too, so those references are not left behind for the next
        // one.
        MainWindow::setSharingTargetsProvider(nullptr);
        MainWindow::setProgramRunner(nullptr);
        // An empty optional lifts the override, whereas false would go on forcing HEIF off.
        KTImageHelper::setHEIFImageEncodeSupportOverride(std::nullopt);
    }

    void itemsInOrder()
    {
        DocumentWindowFixture f;
        QToolBar* toolbar = f.window()->toolbar();
        QVERIFY(toolbar);
        QCOMPARE(toolbar->objectName(), QStringLiteral("MainWindowToolbar"));
        QVERIFY(!toolbar->isMovable());
        QVERIFY(!toolbar->isFloatable());
        QStringList names;
        for (QAction* action : toolbar->actions())
            names << action->objectName();
        // The whole list is compared, so a missing, extra or moved item fails, spaces and the
        // title included.
        QCOMPARE(names, MainWindow::toolbarDefaultItemIdentifiers());
        QCOMPARE(names.first(), QStringLiteral("Canvas"));
        // Every button and pop-up carries its identifier; pop-ups drop the title item.
        for (const char* id : { "Canvas", "Focus", "Undo", "Redo", "Delete", "Duplicate", "Combine", "Align",
                                "Distribute", "ColorSuggestions", "Export" }) {
            QToolButton* b = button(f.window(), QString::fromLatin1(id));
            QVERIFY2(b, id);
            QVERIFY2(!b->icon().isNull(), id);
        }
        QToolButton* align = button(f.window(), QStringLiteral("Align"));
        // With an instant pop-up, a press anywhere on the button opens the menu, and no default
        // action is sent.
        QCOMPARE(align->popupMode(), QToolButton::InstantPopup);
        QVERIFY(popUpMenu(f.window(), QStringLiteral("Align")));
        QCOMPARE(texts(popUpMenu(f.window(), QStringLiteral("Align"))).first(),
                 localized(QStringLiteral("_Toolbar_Align_Left")));
        // A space is a blank widget, never a line.
        for (QAction* action : toolbar->actions())
            QVERIFY(!action->isSeparator());
    }

    // Each row needs a branch of its own in the test: an identifier not named there falls into the
    // last one, which expects the Combine popover.
    void buttonsSendToTheDocument_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::newRow("duplicate") << "Duplicate";
        QTest::newRow("delete") << "Delete";
        QTest::newRow("undo") << "Undo";
        QTest::newRow("combine") << "Combine";
        QTest::newRow("focus") << "Focus";
    }
    void buttonsSendToTheDocument()
    {
        QFETCH(QString, identifier);
        DocumentWindowFixture f;
        ECRectObject* a = f.addRect(QPointF(50, 50));
        ECRectObject* b = f.addRect(QPointF(150, 80));
        f.canvas->setSelectedObjects({ a, b });
        // Counted after both rectangles are in, so the expected differences below start from
        // there.
        const qsizetype before = f.container->objects().size();
        QAction* action = toolbarAction(f.window(), identifier);
        QVERIFY(action);
        // The routing is under test here, not the validation.
        action->setEnabled(true);
        // trigger() does nothing on a disabled action, which is why the action was enabled just
        // before.
        action->trigger();
        f.settle();
        // Two objects are selected, so duplicating adds two and deleting takes two away. Undo
        // takes away one, because only the second rectangle's addition is taken back.
        if (identifier == QLatin1String("Duplicate")) {
            QCOMPARE(f.container->objects().size(), before + 2);
        } else if (identifier == QLatin1String("Delete")) {
            QCOMPARE(f.container->objects().size(), before - 2);
        } else if (identifier == QLatin1String("Undo")) {
            QCOMPARE(f.container->objects().size(), before - 1);
        } else if (identifier == QLatin1String("Focus")) {
            QVERIFY(f.canvas->isInFocusMode());
        } else {
            // The popover is not returned by the action, so it is looked for among the floating
            // widgets open now; the cast passes over other kinds.
            CombinePreviewWidget* popover = nullptr;
            for (BaseFloatingWidget* open : BaseFloatingWidget::currentlyOpenWidgets())
                if (auto* combine = qobject_cast<CombinePreviewWidget*>(open))
                    popover = combine;
            QVERIFY(popover);
            // Anchored below the toolbar button that sent it.
            QCOMPARE(popover->attachedToView(), static_cast<QWidget*>(button(f.window(), identifier)));
        }
    }

    // The rows sit on the limits: deleting needs one object, aligning two and distributing three.
    void validationFollowsTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("align");
        QTest::addColumn<bool>("distribute");
        QTest::addColumn<bool>("remove");
        QTest::newRow("none") << 0 << false << false << false;
        QTest::newRow("one") << 1 << false << false << true;
        QTest::newRow("two") << 2 << true << false << true;
        QTest::newRow("three") << 3 << true << true << true;
    }
    // The toolbar's state is read only after an update of the window, so each change of selection
    // is followed by one.
    void validationFollowsTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(bool, align);
        QFETCH(bool, distribute);
        QFETCH(bool, remove);
        DocumentWindowFixture f;
        QList<ECBaseObject*> objects;
        for (int i = 0; i < 3; ++i)
            objects << f.addRect(QPointF(40 + 60 * i, 50 + 20 * i));
        // Start from the opposite state, so that one window update has to change it.
        f.canvas->setSelectedObjects(selected ? QList<ECBaseObject*>() : objects);
        // The "none" row starts with all three objects selected and the others with nothing.
        // Without this update the toolbar would never have shown that first state, and a
        // validation that did nothing could pass.
        f.update();
        // mid(0, 0) is an empty list, so the "none" row needs no case of its own.
        f.canvas->setSelectedObjects(objects.mid(0, selected));
        f.update();
        QCOMPARE(toolbarAction(f.window(), QStringLiteral("Align"))->isEnabled(), align);
        QCOMPARE(toolbarAction(f.window(), QStringLiteral("Distribute"))->isEnabled(), distribute);
        QCOMPARE(toolbarAction(f.window(), QStringLiteral("Delete"))->isEnabled(), remove);
        // Items outside the document's table stay enabled.
        QVERIFY(toolbarAction(f.window(), QStringLiteral("Export"))->isEnabled());
        QVERIFY(toolbarAction(f.window(), QStringLiteral("Canvas"))->isEnabled());
    }

    void undoIsRefusedWhileANamedGroupIsOpen()
    {
        DocumentWindowFixture f;
        f.addRect();
        f.update();
        QAction* undo = toolbarAction(f.window(), QStringLiteral("Undo"));
        // The rectangle's undo step makes the action enabled first; otherwise its being disabled
        // later would prove nothing.
        QVERIFY(undo->isEnabled());
        // The group stays open across the next update, as it would during a drag. Undo is refused
        // although the rectangle's step is still on the stack.
        ECUndo::beginGroup(f.document->undoStack(), QStringLiteral("Drag"));
        f.update();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!toolbarAction(f.window(), QStringLiteral("Redo"))->isEnabled());
        // Nothing was put into the group, so what can be undone again after it closes is the
        // rectangle's step from before.
        ECUndo::endGroup(f.document->undoStack());
        f.update();
        QVERIFY(undo->isEnabled());
    }

    void canvasMenuGreysDeleteWithOneArtboard()
    {
        DocumentWindowFixture f;
        QMenu* menu = popUpMenu(f.window(), QStringLiteral("Canvas"));
        QVERIFY(menu);
        // Items are validated when the menu opens, so the enabled state is read only after this
        // signal.
        emit menu->aboutToShow();
        QAction* remove = nullptr;
        for (QAction* action : menu->actions()) {
            // Found by its visible text, taken from the same string table as the menu, so the
            // item's position does not matter.
            if (action->text() == localized(QStringLiteral("_Toolbar_Canvas_Delete")))
                remove = action;
        }
        QVERIFY(remove);
        QVERIFY(!remove->isEnabled());
        // The key itself does not contain this word, so the check also shows that the text came
        // out of the string table and is not the bare key.
        QVERIFY(remove->text().contains(QStringLiteral("Artboard")));
    }

    // HEIF and the sharing targets change different parts of the menu, so all four combinations
    // are tried.
    void exportMenu_data()
    {
        QTest::addColumn<bool>("heif");
        QTest::addColumn<bool>("targets");
        QTest::newRow("plain") << false << false;
        QTest::newRow("heif") << true << false;
        QTest::newRow("sharing") << false << true;
        QTest::newRow("heif and sharing") << true << true;
    }
    void exportMenu()
    {
        QFETCH(bool, heif);
        QFETCH(bool, targets);
        // Set before the fixture, because the window builds an Export menu of its own while it is
        // being made.
        KTImageHelper::setHEIFImageEncodeSupportOverride(heif);
        int asked = 0;
        // The provider counts its calls, which is how the test tells building a menu from opening
        // one.
        MainWindow::setSharingTargetsProvider([targets, &asked]() {
            ++asked;
            QList<MainWindow::SharingTarget> list;
            if (targets) {
                // The two kinds of target fill different fields: the mail entry gives a program to
                // run, the other gives a desktop file name.
                list.append({ MainWindow::SharingTarget::Mail,
                              QStringLiteral("E-mail…"),
                              {},
                              QStringLiteral("xdg-email"),
                              {} });
                list.append({ MainWindow::SharingTarget::OpenWith,
                              QStringLiteral("Open in Viewer"),
                              {},
                              {},
                              QStringLiteral("viewer.desktop") });
            }
            return list;
        });
        DocumentWindowFixture f;
        // The window's own Export menu was built with it; the desktop was not asked then.
        QVERIFY(popUpMenu(f.window(), QStringLiteral("Export")));
        QCOMPARE(asked, 0);
        // The test owns this menu. It is declared after the fixture, so it is destroyed first,
        // while the window still exists.
        std::unique_ptr<QMenu> menu(openedMenu(f.window()->menuForExportPopUpButton(false)));
        // The step from 0 to 1 comes from opening the menu; the window's own menu, never opened,
        // asked for nothing.
        QCOMPARE(asked, 1);
        // Opened again, the menu keeps its items, not a second copy of the sharing ones.
        emit menu->aboutToShow();
        QCOMPARE(asked, 1);
        auto t = [](const char* key) { return localized(QString::fromLatin1(key)); };
        // Built in menu order, with "-" for separators as texts() gives them. The plain row has 17
        // entries; HEIF adds one after JPG, and sharing adds four at the end, which makes 22 with
        // both.
        QStringList expected = { t("_Toolbar_ExportAsImage"), t("_Toolbar_BatchExport"), "-", t("_Toolbar_ExportAsPNG"),
                                 t("_Toolbar_ExportAsJPG") };
        if (heif)
            expected << t("_Toolbar_ExportAsHEIF");
        expected << "-" << t("_Toolbar_ExportAsPhotoshop") << t("_Toolbar_ExportAsLayers") << "-"
                 << t("_Toolbar_ExportAsPDF") << t("_Toolbar_ExportAsEPS") << "-" << t("_Toolbar_ExportAsSVG") << "-"
                 << t("_Toolbar_CheckVectorExport") << "-" << t("_Toolbar_CopyToClipboard");
        // The targets' titles are expected just as the provider gave them, not looked up in the
        // string table.
        if (targets)
            expected << "-" << t("_MainWindow_ShareImageMenuItem") << "E-mail…"
                     << "Open in Viewer";
        QCOMPARE(texts(menu.get()), expected);
        if (targets) {
            // The menu ends with the header and the two targets, so the header is third from the
            // end. It is only a caption and must not be selectable.
            QAction* header = menu->actions().at(menu->actions().size() - 3);
            QVERIFY(!header->isEnabled());
        }
    }

    // The title and the edited mark are separate runs with their own opacity: 0.7 and 0.5 in an
    // active window, 0.4 and 0.3 in an inactive one.
    void titleRuns_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("alphas");
        // The space before the bracket belongs to this run, and it stays even when there is no
        // title in front of it.
        const QString edited = QStringLiteral(" (%1)").arg(localized(QStringLiteral("_MainWindow_IsEdited")));
        QTest::newRow("active clean") << "Logo" << false << true << QStringList { "Logo" } << QList<double> { 0.7 };
        QTest::newRow("inactive clean") << "Logo" << false << false << QStringList { "Logo" } << QList<double> { 0.4 };
        QTest::newRow("active dirty") << "Logo" << true << true << QStringList { "Logo", edited }
                                      << QList<double> { 0.7, 0.5 };
        QTest::newRow("inactive dirty") << "Logo" << true << false << QStringList { "Logo", edited }
                                        << QList<double> { 0.4, 0.3 };
        QTest::newRow("empty dirty") << "" << true << true << QStringList { edited } << QList<double> { 0.5 };
        // An empty title gives no run at all, not a run with empty text, so a clean untitled state
        // has an empty list.
        QTest::newRow("empty clean") << "" << false << true << QStringList {} << QList<double> {};
    }
    void titleRuns()
    {
        QFETCH(QString, title);
        QFETCH(bool, dirty);
        QFETCH(bool, active);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, alphas);
        // The runs are worked out by a static function, so wording and opacity are tested without
        // a widget or any painting.
        const QList<MainWindowTitleToolbarView::Run> runs
            = MainWindowTitleToolbarView::runsForState(title, dirty, active);
        // Compared first, so that the loop cannot index past the expected lists and a surplus run
        // does not go unnoticed.
        QCOMPARE(runs.size(), texts.size());
        for (qsizetype i = 0; i < runs.size(); ++i) {
            QCOMPARE(runs.at(i).text, texts.at(i));
            // QCOMPARE allows a small relative difference between doubles, so rounding does not
            // fail the test.
            QCOMPARE(runs.at(i).alpha, alphas.at(i));
        }
    }

    void inactiveTitleIsLighter()
    {
        MainWindowTitleToolbarView view;
        view.resize(300, 32);
        view.setTitle(QStringLiteral("Emblem"));
        view.setWindowIsActive(true);
        auto darkest = [&view]() {
            const QImage image = view.grab().toImage();
            int minimum = 255 * 4;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    minimum = std::min(minimum,
                                       qAlpha(image.pixel(x, y)) == 0
                                           ? 255 * 4
                                           : 255 * 4 - qAlpha(image.pixel(x, y)) * 4 + qGray(image.pixel(x, y)));
            return minimum;
        };
        // Adds up how far each pixel's grey value is from the window background. Taking the
        // distance and not the darkness makes it work for light text on dark as well as dark on
        // light; a fainter title gives a smaller sum.
        auto inkOf = [&view]() {
            const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QColor background = view.palette().color(QPalette::Window);
            double ink = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ink += std::abs(qGray(image.pixel(x, y)) - qGray(background.rgb()));
            return ink;
        };
        (void)darkest;
        const double active = inkOf();
        view.setWindowIsActive(false);
        const double inactive = inkOf();
        QVERIFY(active > 0);
        // Going by the opacities, the inactive title should have about 0.4 / 0.7 = 0.57 of the
        // active one's ink. The limit of 0.8 leaves room for smoothed edges and rounding.
        QVERIFY2(inactive < active * 0.8, qPrintable(QStringLiteral("%1 vs %2").arg(inactive).arg(active)));
        // A setter without a change paints nothing.
        view.grab();
        // Read after a grab, because grabbing renders the widget and would otherwise change the
        // count itself.
        const int painted = view.paintCount();
        view.setWindowIsActive(false);
        view.setTitle(QStringLiteral("Emblem"));
        QCoreApplication::processEvents();
        QCOMPARE(view.paintCount(), painted);
    }

    void windowFeedsTheTitle()
    {
        DocumentWindowFixture f;
        MainWindowTitleToolbarView* title = f.window()->titleToolbarView();
        QVERIFY(title);
        QVERIFY(!title->title().isEmpty());
        // "[*]" is Qt's placeholder for the modified mark in a window title. The toolbar shows the
        // state in its own run, so the placeholder must not reach it.
        QVERIFY(!title->title().contains(QStringLiteral("[*]")));
        f.addRect();
        f.update();
        // The edit reaches the title through the window's update, so the flag is read after it.
        QVERIFY(title->documentIsDirty());
    }

    void titleIsCentred()
    {
        DocumentWindowFixture f;
        MainWindow* window = f.window();
        window->resize(1200, 700);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QToolBar* toolbar = window->toolbar();
        MainWindowTitleToolbarView* title = window->titleToolbarView();
        // The title's place depends on the toolbar's width, so that has to arrive first. The long
        // timeout is only an upper limit; polling ends as soon as the width is right.
        QTRY_COMPARE_WITH_TIMEOUT(toolbar->width(), 1200, 60000);
        // QRect::center() uses whole pixels and an inclusive right edge, hence the half pixel.
        // Example: a title from 400 to 799 has its centre at 599, and 599.5 is within one pixel of
        // 600, the middle of a toolbar 1200 wide.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(title->geometry().center().x() + 0.5 - toolbar->width() / 2.0) <= 1.0, 60000);
        QVERIFY(title->width() > 200);
        // Narrow: the title shrinks before anything overlaps.
        window->resize(window->minimumWidth(), 700);
        QTRY_VERIFY_WITH_TIMEOUT(title->width() < 300, 60000);
        // The width can pass the limit while the layout is still moving, so the positions get a
        // moment to settle before they are compared.
        QTest::qWait(50);
        QWidget* combine = toolbar->widgetForAction(toolbarAction(window, QStringLiteral("Combine")));
        QWidget* align = toolbar->widgetForAction(toolbarAction(window, QStringLiteral("Align")));
        // right() is the last pixel still inside, so a strict "less than" means that the two share
        // no column. Combine and Align are taken as the title's neighbours on either side.
        QVERIFY(combine->geometry().right() < title->geometry().left());
        QVERIFY(title->geometry().right() < align->geometry().left());
    }

    void sharingWritesThePicture()
    {
        MainWindow::setSharingTargetsProvider([]() {
            return QList<MainWindow::SharingTarget> {
                { MainWindow::SharingTarget::Mail, QStringLiteral("E-mail…"), {}, QStringLiteral("xdg-email"), {} }
            };
        });
        QList<Recorded> runs;
        // The runner below refers to this variable, so assigning to it later decides how the next
        // run ends.
        int exitCode = 0;
        // Stands in for starting a program: it records the call and reports the end at once. The
        // outcome is therefore complete when performPictureSharingService() returns, and nothing
        // has to be waited for.
        MainWindow::setProgramRunner([&runs, &exitCode](const QString& program, const QStringList& arguments,
                                                        std::function<void(int, const QString&)> finished) {
            runs.append({ program, arguments });
            finished(exitCode, QString());
        });
        // Moves Qt's standard writable folders to test locations, so that files placed there do
        // not mix with the user's own.
        QStandardPaths::setTestModeEnabled(true);
        DocumentWindowFixture f;
        f.container->setSize(QSizeF(100, 50));
        f.addRect(QPointF(50, 25));
        // The artboard is 100 by 50 points, and 72 dots per inch is one pixel a point. At 144 the
        // factor is 2, which gives the 200 by 100 pixels expected below.
        f.env.defaults()->setValue(QStringLiteral("CopyToClipboardResolution"), 144);
        std::unique_ptr<QMenu> menu(openedMenu(f.window()->menuForExportPopUpButton(false)));
        // Sharing entries come at the end of the menu, and there is one target, so the last action
        // is the mail entry.
        QAction* mail = menu->actions().last();
        QCOMPARE(mail->text(), QStringLiteral("E-mail…"));
        f.window()->performPictureSharingService(mail);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().program, QStringLiteral("xdg-email"));
        const QStringList& args = runs.first().arguments;
        // value() gives an empty string for a missing argument, so a short list fails a comparison
        // and does not abort the test program.
        QCOMPARE(args.value(0), QStringLiteral("--attach"));
        QCOMPARE(args.value(2), QStringLiteral("--subject"));
        const QString file = args.value(1);
        QVERIFY(file.startsWith(MainWindow::sharedPicturesFolder()));
        QCOMPARE(QImageReader(file).size(), QSize(200, 100));
        // A second opinion from a reader outside Qt, taken only where the tool is installed; the
        // size has already been checked above in any case.
        const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
        if (!identify.isEmpty()) {
            QProcess process;
            process.start(identify, { QStringLiteral("-format"), QStringLiteral("%w %h"), file });
            QVERIFY(process.waitForFinished(20000));
            QCOMPARE(QString::fromLatin1(process.readAllStandardOutput()).trimmed(), QStringLiteral("200 100"));
        }
        QVERIFY(!f.window()->findChild<QMessageBox*>());

        // No mail program: the user hears why.
        exitCode = 3;
        f.window()->performPictureSharingService(mail);
        QCOMPARE(runs.size(), 2);
        // The box is looked for after the call has returned, so it has to be a child of the window
        // that is still open and does not block.
        auto* box = f.window()->findChild<QMessageBox*>();
        QVERIFY(box);
        QVERIFY(box->informativeText().contains(localized(QStringLiteral("_MainWindow_ShareNoMailProgram"))));
        // Closes the box, so that it does not stay in front of the window for the last run.
        box->done(0);

        // A zero resolution draws at 72, not an empty picture.
        exitCode = 0;
        f.env.defaults()->setValue(QStringLiteral("CopyToClipboardResolution"), 0);
        f.window()->performPictureSharingService(mail);
        // At 72 the factor is 1, so the picture has the artboard's own size of 100 by 50.
        QCOMPARE(QImageReader(runs.last().arguments.value(1)).size(), QSize(100, 50));
        QDir(MainWindow::sharedPicturesFolder()).removeRecursively();
    }

    // The ratios include a fractional one, where sizes have to be scaled and not just doubled.
    void icons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("undo at 1x") << "Undo" << 1.0;
        QTest::newRow("grid at 2x") << "Grid" << 2.0;
        QTest::newRow("add instance at 1.5x") << "AddInstance" << 1.5;
    }
    void icons()
    {
        QFETCH(QString, name);
        QFETCH(qreal, ratio);
        const QIcon icon = ApplicationImages::iconNamed(name);
        QVERIFY(!icon.isNull());
        // Sized in device pixels: 24 at 1x, 36 at 1.5x and 48 at 2x. With the ratio set on the
        // image, the painter still works in a square of 24 by 24.
        QImage image(QSize(24, 24) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // Paints the icon in one mode and returns the number of fully opaque pixels with the
        // colour of the last one found. The image is shared between calls, so it is cleared each
        // time.
        auto inkColour = [&](QIcon::Mode mode) {
            image.fill(Qt::transparent);
            QPainter p(&image);
            icon.paint(&p, QRect(0, 0, 24, 24), Qt::AlignCenter, mode);
            // Painting has to be finished before the pixels are read.
            p.end();
            // Drawn at the device's own resolution: some pixels are fully covered.
            QColor darkest;
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Partly covered edge pixels are left out, because their colour may be rounded
                    // by the premultiplied format and would not match the palette exactly.
                    if (c.alpha() == 255) {
                        ++opaque;
                        darkest = c;
                    }
                }
            }
            return std::make_pair(opaque, darkest);
        };
        const auto normal = inkColour(QIcon::Normal);
        const auto disabled = inkColour(QIcon::Disabled);
        // The minimum grows with the pixel area: 10 at 1x, 22 at 1.5x and 40 at 2x.
        QVERIFY(normal.first > int(10 * ratio * ratio));
        const QPalette palette = ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint();
        QCOMPARE(normal.second.rgb(), palette.color(QPalette::Active, QPalette::ButtonText).rgb());
        // A disabled icon takes the colour of disabled text, not that of disabled button text.
        QCOMPARE(disabled.second.rgb(), palette.color(QPalette::Disabled, QPalette::Text).rgb());
        // The size asked for is in logical units and the result is in pixels: 16 at a ratio of 1.5
        // gives 24.
        QCOMPARE(ApplicationImages::imageNamed(name, QSize(16, 16), Qt::red, ratio).size(), QSize(16, 16) * ratio);
        // Has to come before the call that warns. The test also fails if the warning never
        // appears, so this checks the message as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No icon named")));
        QVERIFY(ApplicationImages::iconNamed(QStringLiteral("NoSuchIcon")).isNull());
    }

    void clipboardPictureReadsBack()
    {
        DocumentWindowFixture f;
        f.container->setSize(QSizeF(100, 50));
        f.addRect(QPointF(50, 25));
        f.env.defaults()->setValue(QStringLiteral("CopyToClipboardResolution"), 144);
        // The menu is not opened here: the copy entry is one of the fixed ones, there from the
        // moment the menu is built.
        std::unique_ptr<QMenu> menu(f.window()->menuForExportPopUpButton(false));
        QAction* copy = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == localized(QStringLiteral("_Toolbar_CopyToClipboard")))
                copy = action;
        }
        QVERIFY(copy);
        copy->trigger();
        // Asks for the PNG format by name, as another program would, and not for an image that Qt
        // has converted.
        const QByteArray png = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"));
        QVERIFY(!png.isEmpty());
        const QString path = f.env.path(QStringLiteral("clipboard.png"));
        // The outside tool needs a file, so the bytes are written unchanged into the test
        // environment's folder.
        AppTestEnvironment::writeFile(path, png);
        const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
        // By now it is known that the clipboard holds PNG data; without the tool only the size
        // stays unchecked, and the test is reported as skipped.
        if (identify.isEmpty())
            QSKIP("ImageMagick's identify is not installed");
        QProcess process;
        process.start(identify, { QStringLiteral("-format"), QStringLiteral("%w %h"), path });
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(QString::fromLatin1(process.readAllStandardOutput()).trimmed(), QStringLiteral("200 100"));
    }

    void sharingWithoutAnArtboardRunsNothing()
    {
        MainWindow::setSharingTargetsProvider([]() {
            return QList<MainWindow::SharingTarget> {
                { MainWindow::SharingTarget::Mail, QStringLiteral("E-mail…"), {}, QStringLiteral("xdg-email"), {} }
            };
        });
        int runs = 0;
        // Only counts, and never reports an end, since no run is expected.
        MainWindow::setProgramRunner(
            [&runs](const QString&, const QStringList&, std::function<void(int, const QString&)>) { ++runs; });
        DocumentWindowFixture f;
        std::unique_ptr<QMenu> menu(openedMenu(f.window()->menuForExportPopUpButton(false)));
        QAction* mail = menu->actions().last();
        // The menu is opened first and the artboard removed afterwards, so the action is a real
        // one that has lost the thing it would share.
        f.document->document()->removeObjectsContainer(f.container);
        // Makes sure that the canvas did not turn to another artboard, which would leave something
        // to share.
        QVERIFY(!f.canvas->activeObjectsContainer());
        f.window()->performPictureSharingService(mail);
        QCOMPARE(runs, 0);
        // Having nothing to share is not treated as an error: no program is run and no message is
        // shown.
        QVERIFY(!f.window()->findChild<QMessageBox*>());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file has to be included after
// the class, because a Q_OBJECT class declared in a source file has its generated code compiled
// along with it.
QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
