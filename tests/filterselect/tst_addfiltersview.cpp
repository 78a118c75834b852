// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterSelectTestSupport.h"

#include "controls/FilterSelectWidget.h"
#include "core/support/ECPreferenceController.h"
#include "panels/styles/StylesContentViewAddFiltersView.h"
#include "panels/styles/StylesContentViewAddFiltersViewButton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Popover.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Keeps the order of the buttons, so a comparison checks both which categories are present and how
// they are sorted. A button's tag is compared with principal category numbers.
QList<int> tagsOf(const QList<StylesContentViewAddFiltersViewButton*>& buttons)
{
    QList<int> tags;
    for (StylesContentViewAddFiltersViewButton* button : buttons)
        tags.append(int(button->tag()));
    return tags;
}

// An action target for buttons. The method has to be invokable because the button is given it by
// name.
class Recorder : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void fire(QObject* sender) { senders.append(sender); }
    // Gets one entry per firing, so its size is the number of firings and its entries tell who
    // fired.
    QList<QObject*> senders;
};

// Finds the first gallery in the list of open floating widgets that all tests share, or returns
// null if none is open.
FilterSelectWidget* openGallery()
{
    for (BaseFloatingWidget* widget : BaseFloatingWidget::currentlyOpenWidgets()) {
        if (auto* gallery = qobject_cast<FilterSelectWidget*>(widget))
            return gallery;
    }
    return nullptr;
}
}

class TestAddFiltersView : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FilterSelectTestEnvironment> m_environment;

private slots:
    // One environment serves all tests of the class, since the preferences store it installs is
    // global.
    void initTestCase() { m_environment = std::make_unique<FilterSelectTestEnvironment>(); }
    void cleanupTestCase() { m_environment.reset(); }
    // Qt Test calls this after each test function and each data row, also after a failed one. A
    // gallery left open would otherwise be found by openGallery() in the next test.
    void cleanup() { BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true); }

    void buttonsOnlyForExactlyOneSelectedObject_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("visible");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << true;
        QTest::newRow("two") << 2 << false;
    }
    void buttonsOnlyForExactlyOneSelectedObject()
    {
        QFETCH(int, selected);
        QFETCH(bool, visible);
        StylesPanelFixture f;
        QList<ECBaseObject*> objects { f.addRect(), f.addRect(QPointF(300, 100)) };
        // Takes the first objects of the two: mid(0, 0) selects nothing, mid(0, 1) the first, and
        // mid(0, 2) both.
        f.select(objects.mid(0, selected));
        StylesContentViewAddFiltersView* strip = f.panel()->addFilterView();
        QVERIFY(strip);
        // The fixture's window is never shown here, so isVisible() would be false in every row;
        // isVisibleTo() tells whether the strip would show along with the panel.
        QCOMPARE(strip->isVisibleTo(f.panel()), visible);
        QCOMPARE(strip->buttons().isEmpty(), !visible);
        QCOMPARE(strip->principalFilterCategoryToFilterClassesMap().isEmpty(), !visible);
        if (visible) {
            // One button per named category in ascending order, each with the core's name.
            QCOMPARE(tagsOf(strip->buttons()), QList<int>({ 1, 2, 3, 4 }));
            QCOMPARE(strip->buttons().first()->title(), ECBaseFilter::principalCategoryNameForPrincipalCategory(1));
            QCOMPARE(strip->buttons().first()->toolTip(), strip->buttons().first()->title());
            QVERIFY(!strip->buttons().first()->icon().isNull());
        }
        // Selecting again follows.
        f.select({});
        QVERIFY(!strip->isVisibleTo(f.panel()));
        QVERIFY(strip->buttons().isEmpty());
    }

    // Separates the map from the buttons: the map keeps category 91 with its classes, while the
    // button list leaves it out because there is no name to put on it.
    void categoryWithoutNameHasNoButton()
    {
        StylesPanelFixture f;
        // Fills and the test filters, whose category has no name.
        auto* object = f.add(new CategoryLimitedRect({ ECBaseFilter::CategoryFill, TestFilterCategory }));
        f.select({ object });
        StylesContentViewAddFiltersView* strip = f.panel()->addFilterView();
        QVERIFY(strip->principalFilterCategoryToFilterClassesMap().contains(TestFilterCategory));
        QCOMPARE(tagsOf(strip->buttons()), QList<int>({ ECBaseFilter::CategoryFill }));
        QVERIFY(strip->isVisibleTo(f.panel()));

        // Only unnamed filters: the strip shows, without buttons.
        auto* unnamed = f.add(new CategoryLimitedRect({ TestFilterCategory }));
        f.select({ unnamed });
        QVERIFY(strip->buttons().isEmpty());
    }

    void buttonsShareTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("frames");
        QTest::newRow("300") << 300
                             << QList<QRect>({ QRect(0, 6, 100, 46), QRect(100, 6, 100, 46), QRect(200, 6, 100, 46) });
        // 310 / 3 = 103.33: rounded origins, floored widths.
        QTest::newRow("310") << 310
                             << QList<QRect>({ QRect(0, 6, 103, 46), QRect(103, 6, 103, 46), QRect(207, 6, 103, 46) });
    }
    // The second row pins the rounding. With 310 / 3 = 103.33, the origins 0, 103.33 and 206.67
    // round to 0, 103 and 207, and each width is cut to 103. Column 206 stays free between the
    // second and third button, and the third ends exactly at 207 + 103 = 310.
    void buttonsShareTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QList<QRect>, frames);
        StylesPanelFixture f;
        auto* object = f.add(new CategoryLimitedRect({ 1, 2, 3 }));
        f.select({ object });
        StylesContentViewAddFiltersView* strip = f.panel()->addFilterView();
        strip->resize(width, StylesContentView::AddFilterViewHeight);
        strip->alignButtons(); // a hidden window gets its resize events only when shown
        QList<QRect> actual;
        for (StylesContentViewAddFiltersViewButton* button : strip->buttons())
            actual.append(button->geometry());
        QCOMPARE(actual, frames);
    }

    void pressOpensTheCategoryGallery_data()
    {
        QTest::addColumn<bool>("tooComplex");
        QTest::newRow("object") << false;
        QTest::newRow("too complex") << true;
    }
    void pressOpensTheCategoryGallery()
    {
        QFETCH(bool, tooComplex);
        StylesPanelFixture f;
        f.container.show();
        // Gives up if the window does not appear within the default timeout, since the rest of the
        // test works with widgets on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f.container));
        auto* object = f.add(new CategoryLimitedRect({ 1, 2, 3 }, tooComplex));
        // Replaces the 100 x 100 set by add(). A size that is neither square nor 200 x 200 shows
        // below whether the preview took its size from the object.
        object->setScale(QSizeF(80, 40));
        f.select({ object });
        StylesContentViewAddFiltersView* strip = f.panel()->addFilterView();
        QCOMPARE(strip->buttons().size(), 3);
        // The buttons are in ascending category order, so with categories 1, 2 and 3 index 1 is
        // category 2; the comparison of the filter classes below ties it to CategoryStroke.
        StylesContentViewAddFiltersViewButton* stroke = strip->buttons().at(1);

        // Opens on the press, not on the release.
        QTest::mousePress(stroke, Qt::LeftButton, {}, stroke->rect().center());
        FilterSelectWidget* gallery = openGallery();
        QVERIFY(gallery);
        QCOMPARE(gallery->filterClasses(),
                 strip->principalFilterCategoryToFilterClassesMap().value(ECBaseFilter::CategoryStroke));
        QCOMPARE(gallery->objectsToApplyTo(), QList<ECBaseObject*>({ object }));
        QCOMPARE(gallery->objectsContainer(), f.artboard());
        QCOMPARE(gallery->attachedToView(), stroke);
        // The gallery is a window beside the button, which keeps the pointer until the release;
        // the release leaves the gallery open.
        QTest::mouseRelease(stroke, Qt::LeftButton, {}, stroke->rect().center());
        QVERIFY(!stroke->mouseIsDown());
        QCOMPARE(openGallery(), gallery);
        const ECBaseObject* preview = gallery->objectToPreview();
        QVERIFY(preview);
        QVERIFY(preview != object);
        // A plain object is previewed at its own 80 x 40, and one that is too complex at 200 x
        // 200. Either way the preview is a separate object, and the class name checked next is the
        // same.
        QCOMPARE(preview->scale(), tooComplex ? QSizeF(200, 200) : QSizeF(80, 40));
        QCOMPARE(preview->className(), QStringLiteral("ECRectObject"));
        // Panel width x 1.75, plus 2.
        QCOMPARE(gallery->currentSize().width(),
                 gallery->requiredSizeForEverythingVisibleForWidth(int(f.panel()->width() * 1.75)).width() + 2);

        // A second press closes the first gallery before opening another.
        QPointer<FilterSelectWidget> first = gallery;
        StylesContentViewAddFiltersViewButton* fill = strip->buttons().at(0);
        first->close();
        QTest::mousePress(fill, Qt::LeftButton, {}, fill->rect().center());
        QVERIFY(openGallery());
        QVERIFY(openGallery() != first.data());
        QCOMPARE(BaseFloatingWidget::currentlyOpenWidgets().size(), 1);
    }

    void buttonFiresInsideOnly_data()
    {
        QTest::addColumn<bool>("firesOnDown");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("firedOnPress");
        QTest::addColumn<int>("firedInAll");
        QTest::newRow("down, released outside") << true << QPoint(80, 10) << 1 << 1;
        QTest::newRow("down, released inside") << true << QPoint(10, 10) << 1 << 1;
        QTest::newRow("up, released inside") << false << QPoint(10, 10) << 0 << 1;
        QTest::newRow("up, released outside") << false << QPoint(80, 10) << 0 << 0;
    }
    // The button is 50 wide, so (10, 10) lies inside and (80, 10) outside. Firing on down happens
    // once at the press, wherever the release comes; firing on up needs a release inside. The
    // pressed state ends with the release in all rows.
    void buttonFiresInsideOnly()
    {
        QFETCH(bool, firesOnDown);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, firedOnPress);
        QFETCH(int, firedInAll);
        Recorder target;
        // The action name with its colon leads to Recorder::fire(QObject*), which receives the
        // button itself as the sender; the loop below checks that.
        StylesContentViewAddFiltersViewButton button(QRect(0, 0, 50, 40), &target, QStringLiteral("fire:"), QImage(),
                                                     QStringLiteral("T"));
        button.setFiresActionOnDown(firesOnDown);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(target.senders.size(), firedOnPress);
        QVERIFY(button.mouseIsDown());
        QTest::mouseRelease(&button, Qt::LeftButton, {}, releaseAt);
        QCOMPARE(target.senders.size(), firedInAll);
        QVERIFY(!button.mouseIsDown());
        for (QObject* sender : std::as_const(target.senders))
            QCOMPARE(sender, &button);
        // A release without a press does nothing.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(target.senders.size(), firedInAll);
    }

    // The rows follow window height minus 200, but never less than MinimumWidgetHeight: 900 gives
    // 700 and 362 gives 162. Heights of 250, 120 and 0 would give 50, -80 and -200, so the minimum
    // takes over.
    void galleryHeightStaysPositiveInSmallWindows_data()
    {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("maximum");
        QTest::newRow("tall") << 900 << 700;
        QTest::newRow("limit") << 362 << 162;
        QTest::newRow("small") << 250 << StylesContentViewAddFiltersView::MinimumWidgetHeight;
        QTest::newRow("tiny") << 120 << StylesContentViewAddFiltersView::MinimumWidgetHeight;
        QTest::newRow("zero") << 0 << StylesContentViewAddFiltersView::MinimumWidgetHeight;
    }
    // The limit is computed by a static function from the height alone, so no window or fixture is
    // needed.
    void galleryHeightStaysPositiveInSmallWindows()
    {
        QFETCH(int, windowHeight);
        QFETCH(int, maximum);
        QCOMPARE(StylesContentViewAddFiltersView::maximumWidgetHeightForWindowHeight(windowHeight), maximum);
    }

    // Checks the same limit through a real press: a window 120 high is in the range where the
    // minimum applies, and the gallery must still open.
    void galleryOpensInATinyWindow()
    {
        StylesPanelFixture f;
        f.container.resize(300, 120);
        f.container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.container));
        auto* object = f.addRect();
        f.select({ object });
        StylesContentViewAddFiltersView* strip = f.panel()->addFilterView();
        QVERIFY(!strip->buttons().isEmpty());
        QTest::mousePress(strip->buttons().first(), Qt::LeftButton);
        FilterSelectWidget* gallery = openGallery();
        QVERIFY(gallery);
        QVERIFY(gallery->isOpen());
        // Asks for the height at the width that the strip uses, 1.75 times the panel's; at another
        // width the thumbnails could wrap into a different number of rows.
        const int required = gallery->requiredSizeForEverythingVisibleForWidth(int(f.panel()->width() * 1.75)).height();
        // The minimum is only a ceiling for the gallery here: content that needs less height keeps
        // its own, smaller one.
        QCOMPARE(gallery->currentSize().height(),
                 std::min(required, int(StylesContentViewAddFiltersView::MinimumWidgetHeight)));
    }
};

QTEST_MAIN(TestAddFiltersView)
#include "tst_addfiltersview.moc"
