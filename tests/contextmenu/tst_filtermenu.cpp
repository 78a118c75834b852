// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContextMenuTestSupport.h"

#include "controls/FilterMenuBuilder.h"
#include "controls/FilterSelectWidget.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// A null action gives an empty map, so a missing entry shows up as a failed comparison and not as
// a crash.
QVariantMap mapOf(const QAction* action) { return action ? action->data().toMap() : QVariantMap(); }

// Compares the exact class name. A cast would also accept subclasses and count a MenuTestPlain as
// a MenuTestFill.
QList<QObject*> filtersOfClass(const ECBaseObject* object, const QString& className)
{
    QList<QObject*> found;
    for (QObject* filter : object->filters())
        if (QString::fromLatin1(filter->metaObject()->className()) == className)
            found.append(filter);
    return found;
}

// An icon without pixmaps gives an invalid size, which cannot equal any of the expected preview
// sizes.
QSize pixelSizeOf(const QAction* action)
{
    const QList<QSize> sizes = action->icon().availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
}

} // namespace

// The preferences and the registered filter classes last for the whole run, while the document is
// replaced for every test and every data row. Tests can therefore change objects freely without
// affecting each other.
class TestFilterMenu : public QObject {
    Q_OBJECT

private:
    // Declared before m_defaults so that it is destroyed after it: the folder outlives the object
    // that uses the file inside.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<ECDocument> m_document;
    // Points into m_document, so it is valid only between init and cleanup.
    ECObjectsContainer* m_artboard = nullptr;

    // The size of 100 × 60 set here is read back by the test for complex objects, so changing it
    // means changing that test as well.
    MenuTestRect* addRect(QSet<int> categories = { MenuTestTwoGroupCategory, MenuTestOneGroupCategory },
                          bool tooComplex = false)
    {
        auto* rect = new MenuTestRect(std::move(categories), tooComplex);
        rect->setScale(QSizeF(100, 60));
        rect->setPosition(QPointF(100, 100));
        m_artboard->addObject(rect);
        return rect;
    }
    // The category submenus of the test categories: the menu's only entries for a MenuTestRect.
    QMenu* categoryMenu(QMenu* menu, int index) const
    {
        // Index 0 is the category with two groups and index 1 the one with a single group. An
        // index past the end gives null.
        return index < menu->actions().size() ? menu->actions().at(index)->menu() : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The settings live in a temporary folder, so a run neither reads nor changes the user's
        // own preferences.
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        ECPreferenceController::setStandardUserDefaults(m_defaults.get());
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
        registerMenuTestFilters();
    }
    // The controller was given a plain pointer to m_defaults, so it is cleared before that object
    // is destroyed together with the test class.
    void cleanupTestCase() { ECPreferenceController::setStandardUserDefaults(nullptr); }
    void init()
    {
        m_document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        m_artboard = m_document->primaryObjectsContainer();
    }
    void cleanup()
    {
        // A check that fails midway can leave a question open. It is closed here, before the
        // objects it asks about go away with the document.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->done(0);
        m_document->teardown();
        m_document.reset();
    }

    void noValidClassGivesNoMenu()
    {
        // With no categories the rectangle refuses every filter class, so there is nothing to
        // list. The result is null and not an empty menu; an empty selection behaves the same.
        MenuTestRect* rect = addRect({});
        QVERIFY(!FilterMenuBuilder::filterMenuForObjects({ rect }, this, nullptr, 1.0));
        QVERIFY(!FilterMenuBuilder::filterMenuForObjects({}, this, nullptr, 1.0));
    }

    void categoriesGroupsAndSuggestions()
    {
        // Two objects are selected so that the test can tell which of them the entries refer to:
        // the last one.
        MenuTestRect* first = addRect();
        MenuTestRect* last = addRect();
        QList<QAction*> chosen;
        std::unique_ptr<QMenu> menu(FilterMenuBuilder::filterMenuForObjects(
            { first, last }, this, [&chosen](QAction* item) { chosen.append(item); }, 2.0));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(),
                 FilterMenuBuilder::escapedMenuTitle(
                     ECBaseFilter::principalCategoryNameForPrincipalCategory(MenuTestTwoGroupCategory)));

        // Two groups: one more level, titled by the groups.
        QMenu* twoGroups = categoryMenu(menu.get(), 0);
        QVERIFY(twoGroups);
        QCOMPARE(twoGroups->actions().size(), 2);
        QMenu* fills = submenuTitled(twoGroups, localized(QStringLiteral("_FilterCategory_Fill")));
        QMenu* strokes = submenuTitled(twoGroups, localized(QStringLiteral("_FilterCategory_Stroke")));
        QVERIFY(fills && strokes);
        QCOMPARE(fills->actions().size(), 1);
        QAction* fill = fills->actions().first();
        QCOMPARE(mapOf(fill).value(QStringLiteral("filterClass")).toString(), QStringLiteral("MenuTestFill"));
        QCOMPARE(mapOf(fill).value(QStringLiteral("object")).value<QPointer<QObject>>().data(), last);
        QCOMPARE(mapOf(fill).value(QStringLiteral("contentScale")).toDouble(), 2.0);
        // More than 15 suggestions: 15 listed, numbered, each holding its own filter.
        QVERIFY(fill->menu());
        // The class offers 20 suggestions, so this shows that the list is cut off at the maximum.
        QCOMPARE(fill->menu()->actions().size(), FilterMenuBuilder::maximumSuggestions);
        // Index 2 must be numbered 3 in its title and hold the filter with tag 3, so a shift by
        // one between titles and filters would be noticed.
        QAction* third = fill->menu()->actions().at(2);
        QCOMPARE(third->text(), localized(QStringLiteral("_FilterSelectWidget_FilterSuggestionNumber")).arg(3));
        const auto suggestion = mapOf(third).value(QStringLiteral("filter")).value<QSharedPointer<ECBaseFilter>>();
        QVERIFY(suggestion);
        QCOMPARE(suggestion->property("tag").toInt(), 3);
        // The suggestion is kept alive by the shared pointer in the entry and belongs to no object
        // until it is applied.
        QVERIFY(!suggestion->object());
        QCOMPARE(mapOf(third).value(QStringLiteral("previewImageWidth")).toInt(), 60);
        // No suggestions: no submenu.
        QCOMPARE(strokes->actions().size(), 1);
        QVERIFY(!strokes->actions().first()->menu());

        // One group: the filters straight in the category.
        QMenu* oneGroup = categoryMenu(menu.get(), 1);
        QVERIFY(oneGroup);
        QCOMPARE(oneGroup->actions().size(), 1);
        QCOMPARE(mapOf(oneGroup->actions().first()).value(QStringLiteral("filterClass")).toString(),
                 QStringLiteral("MenuTestAmpersand"));

        // The callback receives the very entry that was triggered, so its data map is enough to
        // find out what was chosen.
        third->trigger();
        QCOMPARE(chosen, QList<QAction*>({ third }));
        // Nothing was put on an object by building or choosing.
        QVERIFY(first->filters().isEmpty() && last->filters().isEmpty());
    }

    void previewsRenderWhenTheSubmenuOpens_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void previewsRenderWhenTheSubmenuOpens()
    {
        QFETCH(double, scale);
        MenuTestRect* rect = addRect();
        std::unique_ptr<QMenu> menu(FilterMenuBuilder::filterMenuForObjects({ rect }, this, nullptr, scale));
        QVERIFY(menu);
        QMenu* fills = submenuTitled(categoryMenu(menu.get(), 0), localized(QStringLiteral("_FilterCategory_Fill")));
        QVERIFY(fills);
        QAction* fill = fills->actions().first();
        // Building the menu renders nothing; the icons are filled in when the submenu is about to
        // show.
        QVERIFY(fill->icon().isNull());
        // Emitting the signal by hand stands for opening the submenu, so no window has to appear.
        emit fills->aboutToShow();
        // At scale 2.0 this is 96 × 2 = 192 by 48 × 2 = 96 pixels, at 1.0 it is 96 × 48.
        QCOMPARE(pixelSizeOf(fill), (QSizeF(96, 48) * scale).toSize());
        // Suggestions: 60 × 30 points; nothing before the submenu opens.
        QMenu* suggestions = fill->menu();
        QVERIFY(suggestions->actions().first()->icon().isNull());
        emit suggestions->aboutToShow();
        for (QAction* item : suggestions->actions())
            QCOMPARE(pixelSizeOf(item), (QSizeF(60, 30) * scale).toSize());
        // The previews leave the object as it was.
        QVERIFY(rect->filters().isEmpty());
        // Rows are as tall as the previews.
        QVERIFY(suggestions->sizeHint().height() >= 15 * 30);
    }

    void tooComplexObjectPreviewsAsRectangle()
    {
        MenuTestRect* rect = addRect({ MenuTestTwoGroupCategory }, true);
        // Rotation, opacity and the enabled state are all moved away from their usual values, so
        // the checks show that the preview object starts afresh and does not copy them.
        rect->setRotation(30);
        rect->setOpacity(0.2);
        rect->setEnabled(false);
        std::unique_ptr<ECBaseObject> preview(FilterSelectWidget::previewObjectForObject(rect));
        QVERIFY(preview);
        QCOMPARE(preview->className(), QStringLiteral("ECRectObject"));
        QCOMPARE(preview->scale(), QSizeF(200, 200));
        QCOMPARE(preview->rotation(), 0.0);
        QCOMPARE(preview->opacity(), 1.0);
        QVERIFY(preview->enabled());
        // The source is untouched.
        QCOMPARE(rect->scale(), QSizeF(100, 60));
        QCOMPARE(rect->rotation(), 30.0);
        QCOMPARE(rect->opacity(), 0.2);
        QVERIFY(!rect->enabled());
        // Lives on the stack without an owner, so rendering the preview must not take it over or
        // delete it.
        MenuTestFill filter;
        const QImage image = FilterMenuBuilder::previewImageForFilter(&filter, rect, 96, 2.0);
        // A width of 96 points gives a height of 48, and at scale 2.0 that makes 192 × 96 pixels.
        // The device pixel ratio of 2.0 lets the image show at its size in points.
        QCOMPARE(image.size(), QSize(192, 96));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QVERIFY(rect->filters().isEmpty());
    }

    // The button number is an index into the list of titles in the test: 0 replaces, 1 adds, 2
    // cancels. The last two columns are counts for each object, not totals. For "add" the old fill
    // stays beside the new filter, so both are 1.
    void replaceFillQuestion_data()
    {
        QTest::addColumn<int>("button"); // -1: nothing asked
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("fillsLeft");
        QTest::addColumn<int>("added");
        QTest::newRow("replace") << 0 << true << 0 << 1;
        QTest::newRow("add") << 1 << true << 1 << 1;
        QTest::newRow("cancel") << 2 << true << 1 << 0;
        QTest::newRow("no fill, no question") << -1 << false << 0 << 1;
    }
    void replaceFillQuestion()
    {
        QFETCH(int, button);
        QFETCH(bool, filled);
        QFETCH(int, fillsLeft);
        QFETCH(int, added);
        QWidget window;
        window.show();
        // Two objects, one question.
        MenuTestRect* first = addRect();
        MenuTestRect* second = addRect();
        if (filled) {
            for (MenuTestRect* rect : { first, second }) {
                auto* fill = new ECFillWithColorFilter;
                fill->setColor(Qt::red);
                rect->addFilter(fill);
            }
        }
        int calls = 0;
        QList<ECBaseFilter*> reported;
        // Returns without waiting for an answer. A box comes back if there is something to ask;
        // otherwise the result is null and the filter has already been applied, which the check on
        // calls confirms without any waiting.
        QMessageBox* box = FilterMenuBuilder::applyFilterWithClass(
            QStringLiteral("MenuTestFill"), nullptr, { first, second },
            [&](const QList<ECBaseFilter*>& filters, const QList<ECBaseObject*>&) {
                ++calls;
                reported = filters;
            },
            &window);
        QCOMPARE(box != nullptr, button >= 0);
        if (box) {
            QCOMPARE(window.findChildren<QMessageBox*>().size(), 1);
            QCOMPARE(box->buttons().size(), 3);
            const QStringList titles
                = { localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertReplaceFillButton")),
                    localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertAddFillButton")),
                    localized(QStringLiteral("_Common_Cancel")) };
            // The button is found by its text, so the test does not depend on the order in which
            // the box lists its buttons.
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == titles.at(button))
                    chosen = candidate;
            QVERIFY(chosen);
            chosen->click();
            // Waits in the event loop until the callback has run. After cancelling it must not run
            // at all, so 1 is added to let the comparison pass at once: 0 + 1 = 1.
            QTRY_COMPARE(calls + (button == 2 ? 1 : 0), 1);
            // Gives a late or second callback time to arrive, so that the exact count below would
            // catch it.
            QTest::qWait(20);
        }
        QCOMPARE(calls, added ? 1 : 0);
        for (MenuTestRect* rect : { first, second }) {
            QCOMPARE(filtersOfClass(rect, QStringLiteral("ECFillWithColorFilter")).size(), fillsLeft);
            QCOMPARE(filtersOfClass(rect, QStringLiteral("MenuTestFill")).size(), added);
        }
        // One filter is reported for each of the two objects: 1 × 2 = 2 after replacing or adding.
        // After cancelling the list stays empty, 0 × 2 = 0.
        QCOMPARE(reported.size(), added * 2);
        for (ECBaseFilter* filter : reported)
            QVERIFY(first->filters().contains(filter) || second->filters().contains(filter));
    }

    void everyObjectGetsItsOwnFilter()
    {
        QList<ECBaseObject*> objects { addRect(), addRect(), addRect() };
        // The tag of 7 serves as a marker that shows whether the settings were copied along with
        // the class.
        MenuTestPlain given;
        given.setTag(7);
        QList<ECBaseFilter*> reported;
        QUndoStack* stack = m_artboard->undoManager();
        // Ends the group that adding the rectangles may have opened, so the filters cannot be
        // merged into it and the count taken next is a firm starting point.
        ECUndo::closeImplicitGroup(stack);
        const int before = stack ? stack->count() : 0;
        // Here the class name is empty and a filter is given as the pattern. The test above does
        // the opposite, passing a name and no filter.
        FilterMenuBuilder::applyFilterWithClass(
            QString(), &given, objects,
            [&](const QList<ECBaseFilter*>& filters, const QList<ECBaseObject*>&) { reported = filters; }, nullptr);
        QCOMPARE(reported.size(), 3);
        // Three different pointers, so no filter is shared between objects.
        QCOMPARE(QSet<ECBaseFilter*>(reported.cbegin(), reported.cend()).size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The reported filters follow the order of the objects, so entry i belongs to object
            // i.
            QCOMPARE(reported.at(i)->object(), objects.at(i));
            QCOMPARE(reported.at(i)->property("tag").toInt(), 7);
            QVERIFY(reported.at(i) != &given);
        }
        // The pattern itself was not put on any object; it stays with the caller.
        QVERIFY(!given.object());
        // One undo step takes all three away.
        if (stack) {
            QCOMPARE(stack->count(), before + 1);
            stack->undo();
            for (ECBaseObject* object : objects)
                QVERIFY(filtersOfClass(object, QStringLiteral("MenuTestPlain")).isEmpty());
        }
    }

    void titlesShowAmpersandsLiterally()
    {
        // In Qt a single ampersand in a menu title marks the shortcut letter and is not shown,
        // while a doubled one shows as a plain ampersand.
        QCOMPARE(FilterMenuBuilder::escapedMenuTitle(QStringLiteral("Salt & Pepper")),
                 QStringLiteral("Salt && Pepper"));
        QMenu menu;
        QAction* item = menu.addAction(FilterMenuBuilder::escapedMenuTitle(QStringLiteral("A&B")));
        // With no icon text set, Qt derives it from the title and strips the shortcut markers.
        // "A&&B" gives "A&B", while an unescaped "A&B" would give "AB" and fail here.
        QVERIFY(item->iconText().contains(QLatin1Char('&')));
    }
};

QTEST_MAIN(TestFilterMenu)
#include "tst_filtermenu.moc"
