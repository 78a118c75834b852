// SPDX-License-Identifier: GPL-3.0-or-later
// The startup window's sections, tabs and layout rules.
#include "AppTestEnvironment.h"

#include "app/StartupWindowController.h"
#include "app/startup/StartupWindowControllerSectionContainerView.h"
#include "app/startup/StartupWindowControllerSections.h"
#include "app/startup/StartupWindowControllerSectionsContainerView.h"
#include "app/startup/StartupWindowGeometry.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"
#include "platform/foundation/NotificationCenter.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>

#include <unistd.h>

namespace G = StartupWindowGeometry;

namespace {

// A preset with a chosen category and sub-category and nothing to show. Each one has the same
// title and an empty description list, so the two names passed in are what tells one fake from
// another.
class FakePreset : public ECBaseConfigurableObjectsContainerPreset {
public:
    FakePreset(const QString& category, const QString& subCategory)
        : ECBaseConfigurableObjectsContainerPreset(category, subCategory, QStringLiteral("title"))
    {
    }

protected:
    QVariantList descriptionsForPoint(const QString&) override { return {}; }
};

// Stands in for the typography section once a test registers it under typographySectionClassName.
// It names the ordinary section container as its view class and sets no title of its own.
class FakeTypographySection : public StartupWindowControllerBaseSection {
public:
    QString viewClassName() const override { return QStringLiteral("StartupWindowControllerSectionContainerView"); }
};

QStringList sectionTitles(const StartupWindowControllerSectionsContainerView& view)
{
    QStringList titles;
    for (auto* section : view.sections())
        titles << section->title();
    return titles;
}

// Answers an empty list when the section is not a StartupWindowControllerSection, so a comparison
// with expected titles fails instead of dereferencing a null cast.
QStringList subSectionTitles(StartupWindowControllerBaseSection* section)
{
    QStringList titles;
    if (auto* tiles = qobject_cast<StartupWindowControllerSection*>(section))
        for (auto* sub : tiles->subSections())
            titles << sub->title();
    return titles;
}

// Reads the first sub-section of the recent section only, in the order of its items. The cast is
// unchecked, so it relies on that sub-section holding nothing but recent document items.
QStringList recentPaths(const StartupWindowControllerSectionsContainerView& view)
{
    QStringList paths;
    for (const auto& item : view.recentDocumentsSection()->subSections().first()->documents())
        paths << static_cast<StartupWindowControllerSectionRecentDocument*>(item.data())->path();
    return paths;
}

// Creates the missing parent folders and a one-byte file. QVERIFY returns from the function it
// stands in, so this helper must return void, and a failure here ends the helper but not the test
// that called it.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// every data row. A slot ending in _data fills the table for the slot of the same name without
// that ending. The later tests, from tabPositions on, call the geometry functions directly and
// need no window.
class TestStartupWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The sections of these tests hold no presets unless a test adds them.
        ECBaseConfigurableObjectsContainerPreset::setAvailablePresetClassesOverride(QStringList());
    }
    // The override is static and would outlast the test that set it, so it is dropped after each
    // one.
    void cleanup() { ECBaseConfigurableObjectsContainerPreset::resetAvailablePresetClasses(); }

    // Sections follow the order in which a category first appears in the class list. FakeAx opens
    // Emblems, FakeBy opens Print, and FakeAz then joins Emblems as a second sub-section instead
    // of opening a section of its own.
    void presetCategoriesBecomeSectionsInFirstSeenOrder()
    {
        AppTestEnvironment env;
        auto& registry = ECBaseConfigurableObjectsContainerPreset::Registry::instance();
        registry.registerClass(QStringLiteral("FakeAx"), [] {
            return new FakePreset(QStringLiteral("_Preset_Category_Emblems"),
                                  QStringLiteral("_Preset_SubCategory_Round"));
        });
        registry.registerClass(QStringLiteral("FakeBy"), [] {
            return new FakePreset(QStringLiteral("_Preset_Category_Print"),
                                  QStringLiteral("_Preset_SubCategory_Shields"));
        });
        registry.registerClass(QStringLiteral("FakeAz"), [] {
            return new FakePreset(QStringLiteral("_Preset_Category_Emblems"),
                                  QStringLiteral("_Preset_SubCategory_Stickers"));
        });
        // The order of this list decides the order of the sections. It replaces the empty list
        // from init() and includes one name without a registered class, which must be passed over
        // without leaving a section or a gap.
        ECBaseConfigurableObjectsContainerPreset::setAvailablePresetClassesOverride(
            { QStringLiteral("FakeAx"), QStringLiteral("Unregistered"), QStringLiteral("FakeBy"),
              QStringLiteral("FakeAz") });
        {
            // Kept in a scope of its own so that this view is gone before the typography class is
            // registered and the second view is built.
            StartupWindowControllerSectionsContainerView view;
            // The application's typography section is always second.
            QCOMPARE(sectionTitles(view),
                     QStringList({ QStringLiteral("Showcase"), QStringLiteral("Typography"), QStringLiteral("Emblems"),
                                   QStringLiteral("Print"), QStringLiteral("Recent") }));
            QCOMPARE(subSectionTitles(view.sections().at(2)),
                     QStringList({ QStringLiteral("Round"), QStringLiteral("Stickers") }));
            // Print comes fourth, after Showcase, Typography and Emblems, and holds only the
            // sub-section of FakeBy.
            QCOMPARE(subSectionTitles(view.sections().at(3)), QStringList({ QStringLiteral("Shields") }));
            QCOMPARE(view.recentDocumentsSection(), view.sections().last());
        }
        // A registered typography section comes second.
        StartupWindowControllerBaseSection::Registry::instance().registerClass(
            StartupWindowControllerSectionsContainerView::typographySectionClassName,
            [] { return new FakeTypographySection; });
        StartupWindowControllerSectionsContainerView view;
        // The titles are the same as before the registration. The fake sets none, so "Typography"
        // does not come from the fake class itself.
        QCOMPARE(sectionTitles(view),
                 QStringList({ QStringLiteral("Showcase"), QStringLiteral("Typography"), QStringLiteral("Emblems"),
                               QStringLiteral("Print"), QStringLiteral("Recent") }));
    }

    // Natural order compares the digits as numbers, giving 2, 9, 10, where a plain text sort would
    // put "Logo 10" first. The upper-case suffix, the other file type and the folder must all be
    // left out.
    void showcaseListsSamplesInNaturalOrder()
    {
        AppTestEnvironment env;
        const QString samples = env.path(QStringLiteral("bundle/SamplesEmblara"));
        // The files are made out of order, so the expected order cannot come from the order of
        // creation. They must exist before the view is built, because the list is read straight
        // afterwards with no refresh.
        for (const char* name : { "Logo 10.emblara", "Logo 9.emblara", "x.EMBLARA", "x.svg", "Logo 2.emblara" })
            touch(samples + QLatin1Char('/') + QLatin1String(name));
        // A folder whose name carries the right suffix, to show that a matching name is not
        // enough.
        QDir().mkpath(samples + QStringLiteral("/y.emblara"));
        StartupWindowControllerSectionsContainerView view;
        QStringList names;
        for (const auto& item :
             qobject_cast<StartupWindowControllerSection*>(view.sections().first())->subSections().first()->documents())
            names << QFileInfo(static_cast<StartupWindowControllerSectionSampleDocument*>(item.data())->path())
                         .fileName();
        QCOMPARE(names,
                 QStringList({ QStringLiteral("Logo 2.emblara"), QStringLiteral("Logo 9.emblara"),
                               QStringLiteral("Logo 10.emblara") }));
    }

    // The showcase section stays in first place even when its folder does not exist; it merely has
    // no documents.
    void missingSamplesFolderGivesAnEmptyShowcase()
    {
        AppTestEnvironment env;
        // Points at a folder that is never created. It has to be set before the view is built for
        // the view to meet the missing folder.
        MyDocumentController::setMainBundlePath(env.path(QStringLiteral("nowhere")));
        StartupWindowControllerSectionsContainerView view;
        auto* showcase = qobject_cast<StartupWindowControllerSection*>(view.sections().first());
        QVERIFY(showcase);
        QVERIFY(!showcase->hasDocuments());
    }

    // Each row gives a path below the test folder, whether the file is created, and whether the
    // path may be shown. Only the missing row leaves its file out; its suffix is right, so the
    // absence alone must cause the refusal. The other refused rows do exist and fail by suffix or
    // by place.
    void recentPathFilter_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain") << "docs/a.emblara" << true << true;
        QTest::newRow("missing") << "docs/gone.emblara" << false << false;
        QTest::newRow("other suffix") << "docs/a.svg" << true << false;
        // The suffix is compared with regard to case, as it is for the samples in the showcase.
        QTest::newRow("upper-case suffix") << "docs/a.EMBLARA" << true << false;
        QTest::newRow("volume trash") << "vol/.Trash/1000/files/a.emblara" << true << false;
        // The folder name is built from the id of the user running the test, unlike the fixed 1000
        // in the row above.
        QTest::newRow("volume trash with uid")
            << QStringLiteral("vol/.Trash-%1/files/a.emblara").arg(getuid()) << true << false;
        QTest::newRow("home trash") << "data/Trash/files/a.emblara" << true << false;
    }
    void recentPathFilter()
    {
        QFETCH(QString, relative);
        QFETCH(bool, create);
        QFETCH(bool, shown);
        AppTestEnvironment env;
        const QString path = env.path(relative);
        if (create)
            touch(path);
        QCOMPARE(StartupWindowControllerSectionsContainerView::isShowableRecentPath(path), shown);
    }

    // Follows the order through three stages. Noting a and then b gives b, a. Noting c gives b, a,
    // c, not c, b, a. Removing the file of b leaves a, c. Only a newly built view lists the newest
    // first; a refresh keeps the items in place and appends.
    void recentItemsKeepTheirPlaceAndFollowTheList()
    {
        AppTestEnvironment env;
        for (const char* name : { "a.emblara", "b.emblara", "c.emblara" })
            touch(env.path(QLatin1String(name)));
        env.controller()->noteNewRecentDocumentUrl(env.url(QStringLiteral("a.emblara")));
        env.controller()->noteNewRecentDocumentUrl(env.url(QStringLiteral("b.emblara")));
        StartupWindowControllerSectionsContainerView view;
        // Newest first in the list.
        QCOMPARE(recentPaths(view),
                 QStringList({ env.path(QStringLiteral("b.emblara")), env.path(QStringLiteral("a.emblara")) }));
        // Kept to show that the refresh reuses this very item; a new item with the same path would
        // not compare equal.
        const auto firstItem = view.recentDocumentsSection()->subSections().first()->documents().first();
        env.controller()->noteNewRecentDocumentUrl(env.url(QStringLiteral("c.emblara")));
        // The notification refreshes: the new document joins at the end, the others stay put.
        QTRY_COMPARE(recentPaths(view).size(), 3);
        QCOMPARE(recentPaths(view).last(), env.path(QStringLiteral("c.emblara")));
        QCOMPARE(view.recentDocumentsSection()->subSections().first()->documents().first(), firstItem);
        QFile::remove(env.path(QStringLiteral("b.emblara")));
        // Deleting a file does not go through the controller, so the refresh is called directly.
        // It checks the items already shown again and drops b.
        view.updateRecentDocumentsSection();
        QCOMPARE(recentPaths(view),
                 QStringList({ env.path(QStringLiteral("a.emblara")), env.path(QStringLiteral("c.emblara")) }));
    }

    // Only a number that is a valid section index is used. A missing value, a negative one, one
    // past the last section and text that is no number all fall back to the first section, 0.
    void storedFrontSectionIndex_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("valid") << QVariant(1) << 1;
        QTest::newRow("negative") << QVariant(-1) << 0;
        QTest::newRow("past the end") << QVariant(99) << 0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 0;
    }
    void storedFrontSectionIndex()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        AppTestEnvironment env;
        // An invalid variant stands for a key that was never stored, so nothing is written in that
        // row.
        if (stored.isValid())
            env.defaults()->setValue(StartupWindowControllerSectionsContainerView::lastFrontSectionKey, stored);
        StartupWindowControllerSectionsContainerView view;
        QCOMPARE(view.storedFrontSectionIndex(), expected);
    }

    void frontSectionIsStoredAndASecondClickKeepsTheView()
    {
        AppTestEnvironment env;
        StartupWindowControllerSectionsContainerView view;
        view.resize(800, 500);
        // The last section goes first so that a non-zero index is stored. The 0 checked later must
        // then have been written over it and cannot be just the reading of an absent key.
        view.setFrontSection(view.sections().last());
        QCOMPARE(env.defaults()->intValue(StartupWindowControllerSectionsContainerView::lastFrontSectionKey),
                 int(view.sections().size() - 1));
        view.setFrontSection(view.sections().first());
        QCOMPARE(env.defaults()->intValue(StartupWindowControllerSectionsContainerView::lastFrontSectionKey), 0);
        auto* front = view.frontSectionView();
        QVERIFY(front);
        // Clicking the tab that is already in front must not rebuild its view, so the pointer has
        // to stay the same.
        view.tabClicked(view.sections().first());
        QCOMPARE(view.frontSectionView(), front);
    }

    // Nine samples are enough to need scrolling: at a width of 700, (700 - 64) / 190 gives three
    // columns, so three rows of 150 make 450 points, more than the window's height of 330.
    void secondClickOnTheFrontTabScrollsBackToTheTop()
    {
        AppTestEnvironment env;
        for (int i = 1; i <= 9; ++i)
            touch(env.path(QStringLiteral("bundle/SamplesEmblara/Logo %1.emblara").arg(i)));
        StartupWindowControllerSectionsContainerView view;
        view.resize(700, 330);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFrontSection(view.sections().first());
        auto* front = qobject_cast<StartupWindowControllerSectionContainerView*>(view.frontSectionView());
        QVERIFY(front);
        QScrollBar* bar = front->scrollView()->verticalScrollBar();
        // The scroll range is known only after layout, hence the wait. With a maximum of 0 the bar
        // would never leave the top, and the last check would pass without testing anything.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        view.tabClicked(view.sections().first());
        QCOMPARE(view.frontSectionView(), front);
        // Waits for the value, so the scroll back may take several turns of the event loop.
        QTRY_COMPARE(bar->value(), 0);
    }

    // The section view is fetched while the list is empty and the same pointer is checked after
    // the update, so the view must switch from placeholder to tiles in place.
    void placeholderShowsOnlyWithoutItems()
    {
        AppTestEnvironment env;
        StartupWindowControllerSectionsContainerView view;
        view.resize(800, 500);
        view.setFrontSection(view.recentDocumentsSection());
        auto* sectionView = qobject_cast<StartupWindowControllerSectionContainerView*>(view.frontSectionView());
        QVERIFY(sectionView);
        QVERIFY(sectionView->showsPlaceholder());
        touch(env.path(QStringLiteral("a.emblara")));
        env.controller()->noteNewRecentDocumentUrl(env.url(QStringLiteral("a.emblara")));
        // Called directly so that the checks below need not wait for the notification.
        view.updateRecentDocumentsSection();
        QVERIFY(!sectionView->showsPlaceholder());
        QCOMPARE(sectionView->subSectionViews().first()->documentViews().size(), 1);
    }

    // The placeholder must reach the screen: the scroll view over the section may not hide it.
    void emptyRecentSectionDrawsItsPlaceholder()
    {
        AppTestEnvironment env;
        StartupWindowControllerSectionsContainerView view;
        view.resize(800, 500);
        view.setFrontSection(view.recentDocumentsSection());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* sectionView = qobject_cast<StartupWindowControllerSectionContainerView*>(view.frontSectionView());
        QVERIFY(sectionView && sectionView->showsPlaceholder());
        QCOMPARE(view.recentDocumentsSection()->noDocumentsPlaceholderString(),
                 QStringLiteral("Documents you open or save appear here."));
        // A strip 64 points high across the vertical middle, 64 points in from either side. A
        // section view of 800 by 400 would give x 64, y 168, width 672 and height 64.
        const QRect middle(64, sectionView->height() / 2 - 32, sectionView->width() - 128, 64);
        // The grab renders the section together with its child widgets. If a child painted over
        // the placeholder, the text would be missing from both images and they would not differ.
        const QImage withText = sectionView->grab(middle).toImage();
        StartupWindowControllerSection* section = view.recentDocumentsSection();
        const QString text = section->noDocumentsPlaceholderString();
        // Only the text changes between the two grabs, so differing pixels come from the text. It
        // is put back after the second grab.
        section->setNoDocumentsPlaceholderString(QString());
        const QImage without = sectionView->grab(middle).toImage();
        section->setNoDocumentsPlaceholderString(text);
        int differing = 0;
        for (int y = 0; y < withText.height(); ++y)
            for (int x = 0; x < withText.width(); ++x)
                differing += withText.pixel(x, y) != without.pixel(x, y);
        // More than 100 pixels must differ, so a few stray ones do not count as drawn text. The
        // count is the failure message.
        QVERIFY2(differing > 100, qPrintable(QString::number(differing)));
    }

    // The tabs lie side by side and the row is centred. For 401 and widths 51 and 50 the start is
    // (401 - 101) / 2 = 150, and the second tab follows at 201. A row wider than the control is
    // not clamped: (100 - 200) / 2 starts it at -50, cut equally at both ends.
    void tabPositions_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("centred") << 400 << QList<int> { 100, 100 } << QList<int> { 100, 200 };
        QTest::newRow("odd total") << 401 << QList<int> { 51, 50 } << QList<int> { 150, 201 };
        QTest::newRow("wider than the control") << 100 << QList<int> { 120, 80 } << QList<int> { -50, 70 };
    }
    void tabPositions()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, expected);
        QCOMPARE(G::tabPositions(width, widths), expected);
    }

    // A tile takes 190 by 150 and 64 points of the width are margin. 634 fits three columns; 633
    // fits two, so three tiles need two rows, 300 high, starting at (633 - 380) / 2 = 126, rounded
    // down. Without tiles the height is 0, though the columns are still counted. A width of 100
    // keeps one column and centres it at (100 - 190) / 2 = -45.
    void bandLayout_data()
    {
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("firstX");
        QTest::newRow("three columns") << 3 << 64 + 3 * 190 << 3 << 150 << 32;
        QTest::newRow("one point less") << 3 << 64 + 3 * 190 - 1 << 2 << 300 << 126;
        QTest::newRow("seven tiles") << 7 << 64 + 3 * 190 << 3 << 450 << 32;
        QTest::newRow("no tiles") << 0 << 800 << 3 << 0 << 0;
        QTest::newRow("narrow") << 2 << 100 << 1 << 300 << -45;
    }
    void bandLayout()
    {
        QFETCH(int, tiles);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, height);
        QFETCH(int, firstX);
        QCOMPARE(G::bandColumns(width), columns);
        QCOMPARE(G::bandHeight(tiles, width), height);
        const QList<QRect> frames = G::tileFrames(tiles, width);
        QCOMPARE(frames.size(), tiles);
        // An empty list has no first or last frame, so firstX goes unused in the row without
        // tiles.
        if (tiles > 0) {
            QCOMPARE(frames.first().x(), firstX);
            QCOMPARE(frames.first().y(), 0);
            // QRect::bottom() is y + height - 1, so 1 is added to get the lower edge.
            QCOMPARE(frames.last().bottom() + 1, height);
        }
    }

    // The image is scaled into 174 by 134, centred across and set on the tile's lower edge. 348 x
    // 134 is limited by its width and becomes 174 x 67 at x 8, y 83. 100 x 268 is limited by its
    // height and becomes 50 x 134 at x 70, y 16. An empty image gives an empty rectangle.
    void rectForImage_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("wide") << QSizeF(348, 134) << QRectF(8, 150 - 67, 174, 67);
        QTest::newRow("tall") << QSizeF(100, 268) << QRectF(70, 16, 50, 134);
        QTest::newRow("empty") << QSizeF(0, 0) << QRectF();
    }
    void rectForImage()
    {
        QFETCH(QSizeF, image);
        QFETCH(QRectF, expected);
        QCOMPARE(G::rectForImage(QSizeF(190, 150), image), expected);
    }

    // Against a window at 100, 200 of 1000 x 700, both kinds are centred across: 100 + (1000 -
    // 400) / 2 = 400. The vectorization sheet hangs 24 points below the window's top whatever its
    // size. The other sheet sits at 370, which is 30 above the vertically centred place of 400.
    void sheetPlacement_data()
    {
        QTest::addColumn<bool>("vectorization");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("vectorization sheet") << true << QSize(400, 300) << QRect(400, 224, 400, 300);
        // Three quarters of a 1920 x 1080 screen: wider than the window, and kept so.
        QTest::newRow("vectorization sheet wider than the window")
            << true << QSize(1440, 810) << QRect(-120, 224, 1440, 810);
        QTest::newRow("other sheet") << false << QSize(400, 300) << QRect(400, 370, 400, 300);
    }
    void sheetPlacement()
    {
        QFETCH(bool, vectorization);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QCOMPARE(G::sheetRect(QRect(100, 200, 1000, 700), size, vectorization), expected);
    }

    // A frame may take the screen less 32 points each way. Too wide, it is narrowed and centred on
    // both axes: on 800 x 900 it becomes 768 wide at x 16, y (900 - 700) / 2 = 100. Only too tall,
    // it is shortened and centred vertically but keeps its x of 10. The screen's origin counts, so
    // a top of 30 gives y 46. An empty screen rectangle leaves the frame alone.
    void windowWidthFit_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("narrower keeps its frame")
            << QRect(10, 20, 1000, 700) << QRect(0, 0, 1920, 1080) << QRect(10, 20, 1000, 700);
        QTest::newRow("exactly screen less 32")
            << QRect(10, 20, 1248, 700) << QRect(0, 0, 1280, 1024) << QRect(10, 20, 1248, 700);
        QTest::newRow("wider is narrowed and centred")
            << QRect(10, 20, 1000, 700) << QRect(0, 0, 800, 900) << QRect(16, 100, 768, 700);
        // A scale of 2 on a 1920 x 1080 screen leaves 960 x 540 points.
        QTest::newRow("taller is shortened and centred")
            << QRect(10, 20, 800, 700) << QRect(0, 0, 960, 540) << QRect(10, 16, 800, 508);
        QTest::newRow("larger both ways")
            << QRect(10, 20, 1000, 700) << QRect(0, 30, 960, 540) << QRect(16, 46, 928, 508);
        QTest::newRow("no screen") << QRect(10, 20, 1000, 700) << QRect() << QRect(10, 20, 1000, 700);
    }
    void windowWidthFit()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        QCOMPARE(G::fittedWindowFrame(frame, screen), expected);
    }

    void lettersStayCentredAfterAResize()
    {
        const QList<QSizeF> sizes(8, QSizeF(40, 60));
        // The frames are worked out anew for each width, so the same rules must hold in a narrow
        // and a wide band.
        for (int width : { 600, 1000 }) {
            const QList<QRectF> frames = G::letterFrames(QRectF(0, 0, width, 170), sizes);
            QCOMPARE(frames.size(), 8);
            // The name and the digit, 17 points apart, centred; 5 points below the band's middle.
            const double left = frames.first().left() + 1; // the first letter's nudge and space
            const double right = frames.last().right() + 1;
            // The tolerance of 1.5 points leaves room for the small nudges and for rounding.
            QVERIFY(qAbs((left + right) / 2 - width / 2.0) <= 1.5);
            // The middle is taken after 24 points come off the band's height: (170 - 24) / 2 + 5 =
            // 78.
            QCOMPARE(frames.first().center().y(), (170 - 24) / 2.0 + 5);
            // Index 6 is the last letter of the name and index 7 the digit.
            QCOMPARE(frames.at(7).left() - frames.at(6).right(), 17.0 + 0);
        }
    }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStartupWindow)
#include "tst_startupwindow.moc"
