// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterSelectTestSupport.h"

#include "controls/FilterAddingHelper.h"
#include "controls/FilterMenuBuilder.h"
#include "controls/FilterSelectWidget.h"
#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Popover.h"
#include "support/Placeholders.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using FilterPointer = QSharedPointer<ECBaseFilter>;

// Null for a header, and for a thumbnail whose user info holds no filter. The result is borrowed:
// the shared pointer in the item owns the filter, so it must not be deleted or used after the item
// is gone.
ECBaseFilter* filterOf(const ImageBrowserBaseItemPtr& item)
{
    auto* image = dynamic_cast<ImageBrowserItem*>(item.data());
    return image ? image->userInfo().value<FilterPointer>().data() : nullptr;
}

// "header:Title", or "Name|Class|tag" for a thumbnail.
QStringList describe(const QList<ImageBrowserBaseItemPtr>& items)
{
    // Flattens the gallery into lines in display order, so a single list comparison covers
    // headers, names, classes and tags together.
    QStringList lines;
    for (const ImageBrowserBaseItemPtr& item : items) {
        if (auto* group = dynamic_cast<ImageBrowserGroupItem*>(item.data())) {
            lines << QStringLiteral("header:") + group->groupTitle();
            continue;
        }
        auto* image = dynamic_cast<ImageBrowserItem*>(item.data());
        ECBaseFilter* filter = filterOf(item);
        // An item that is neither a header nor a thumbnail with a filter becomes "?", so the
        // comparison fails with a readable list instead of crashing on a null pointer.
        if (!image || !filter) {
            lines << QStringLiteral("?");
            continue;
        }
        // The two-string arg() fills %1 and %2 together, and the number then goes to %3. A filter
        // without a tag property yields an invalid variant, which toInt() turns into 0.
        lines << QStringLiteral("%1|%2|%3")
                     .arg(image->displayName(), filter->className())
                     .arg(filter->property("tag").toInt());
    }
    return lines;
}

// Returns the filter that was added, so a test can later check by address whether this very fill
// is still on the object.
ECBaseFilter* addFill(ECBaseObject* object, const QColor& color)
{
    auto* fill = new ECFillWithColorFilter;
    fill->setColor(color);
    object->addFilter(fill);
    return fill;
}

// Compares the exact meta-object name, so a subclass does not count: a TestFilterTwo is not listed
// under TestFilterOne. The order of the object's filters is kept.
QList<QObject*> filtersOfClass(const ECBaseObject* object, const QString& className)
{
    QList<QObject*> list;
    for (QObject* filter : object->filters()) {
        if (QString::fromLatin1(filter->metaObject()->className()) == className)
            list.append(filter);
    }
    return list;
}

// Skips headers, and returns a null pointer if the gallery has no thumbnail, which is why callers
// verify the result first.
ImageBrowserItemPtr firstThumbnail(FilterSelectWidget* widget)
{
    for (const ImageBrowserBaseItemPtr& item : widget->imageBrowserView()->items()) {
        if (ImageBrowserItemPtr image = item.dynamicCast<ImageBrowserItem>())
            return image;
    }
    return {};
}

// Needs the exact text, so callers pass the localized title; null if no button carries it.
QAbstractButton* buttonTitled(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Walks the menu depth first. The null check ends the recursion, because an action without a
// submenu passes a null menu. A submenu's title comes twice, once as the text of its action and
// once as its own first entry.
QStringList titlesOf(const QMenu* menu)
{
    QStringList titles;
    if (!menu)
        return titles;
    titles << menu->title();
    for (const QAction* action : menu->actions()) {
        titles << action->text();
        titles << titlesOf(action->menu());
    }
    return titles;
}

// A widget shown at a host, as the strip shows it.
struct ShownWidget {
    QWidget host;
    // The widget may be deleted once it has closed, so it is held by a QPointer, and tests accept
    // either a null pointer or a widget that is no longer open.
    QPointer<FilterSelectWidget> widget;
    // The last argument given to create() is the by-category switch that galleryItems varies; here
    // it is false, so items are listed by filter.
    ShownWidget(const QStringList& classes, const ECBaseObject* preview, const QList<ECBaseObject*>& objects,
                ECObjectsContainer* container)
    {
        host.resize(500, 400);
        host.show();
        widget = BaseFloatingWidget::create<FilterSelectWidget>(classes, preview, objects, container, false);
        widget->showAttachedToView(&host, QSize(320, 320), 1);
    }
    // Closes the widget while its host still exists, since members are destroyed only after this
    // body. After a successful choice the pointer may already be null.
    ~ShownWidget()
    {
        if (widget)
            widget->close();
    }
};
}

class TestFilterSelectWidget : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FilterSelectTestEnvironment> m_environment;

private slots:
    void initTestCase() { m_environment = std::make_unique<FilterSelectTestEnvironment>(); }
    void cleanupTestCase() { m_environment.reset(); }
    // Runs after each data row too, so a gallery left open by a failed row cannot affect the next.
    void cleanup() { BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true); }

    void galleryItems_data()
    {
        const QString f1 = QStringLiteral("TestFilterOne");
        const QString f2 = QStringLiteral("TestFilterTwo");
        const QString f3 = QStringLiteral("TestFilterThree");
        // The expected texts come from the same string tables as the gallery's, so the rows do not
        // depend on the wording.
        const QString defaultName = localized(QStringLiteral("_FilterSelectWidget_DefaultFilter"));
        const QString number = localized(QStringLiteral("_FilterSelectWidget_FilterSuggestionNumber"));
        const QString distort = localized(QStringLiteral("_FilterCategory_Distort"));
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<bool>("byCategory");
        QTest::addColumn<QStringList>("expected");
        // Suggestions turn a class into a headed group with a default entry, tag 0, followed by
        // the numbered ones. F3 has none, but it follows F2's group and so gets a header and a
        // default entry too. F1 stands before any header and keeps its own name.
        QTest::newRow("by filter") << QStringList { f1, f2, f3 } << false
                                   << QStringList { distort + QStringLiteral("|TestFilterOne|0"),
                                                    QStringLiteral("header:") + f2,
                                                    defaultName + QStringLiteral("|TestFilterTwo|0"),
                                                    number.arg(1) + QStringLiteral("|TestFilterTwo|1"),
                                                    number.arg(2) + QStringLiteral("|TestFilterTwo|2"),
                                                    QStringLiteral("header:") + f3,
                                                    defaultName + QStringLiteral("|TestFilterThree|0") };
        // Without suggestions there are no headers at all, and each thumbnail carries the name of
        // its class; F3 has no display name and shows the class name.
        QTest::newRow("no suggestions anywhere") << QStringList { f1, f3 } << false
                                                 << QStringList { distort + QStringLiteral("|TestFilterOne|0"),
                                                                  QStringLiteral("TestFilterThree|TestFilterThree|0") };
        // Groups gather classes that are not neighbours in the input: F1 and F3 share the first
        // header although F2 was listed between them. Suggestions are left out here, so F2 appears
        // once with tag 0.
        QTest::newRow("by category") << QStringList { f1, f2, f3 } << true
                                     << QStringList { QStringLiteral("header:")
                                                          + localized(QStringLiteral("_FilterCategory_Fill")),
                                                      distort + QStringLiteral("|TestFilterOne|0"),
                                                      QStringLiteral("TestFilterThree|TestFilterThree|0"),
                                                      QStringLiteral("header:")
                                                          + localized(QStringLiteral("_FilterCategory_Stroke")),
                                                      QStringLiteral("TestFilterTwo|TestFilterTwo|0") };
    }
    void galleryItems()
    {
        QFETCH(QStringList, classes);
        QFETCH(bool, byCategory);
        QFETCH(QStringList, expected);
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        QPointer<FilterSelectWidget> widget = BaseFloatingWidget::create<FilterSelectWidget>(
            classes, rect, QList<ECBaseObject*> { rect }, f.artboard(), byCategory);
        QVERIFY(widget->imageBrowserView());
        QCOMPARE(widget->contentViewSpacing(), 0);
        QCOMPARE(describe(widget->imageBrowserView()->items()), expected);
        // Every thumbnail holds a filter of its own, never the suggestion it came from.
        QSet<ECBaseFilter*> seen;
        for (const ImageBrowserBaseItemPtr& item : widget->imageBrowserView()->items()) {
            if (ECBaseFilter* filter = filterOf(item)) {
                QVERIFY(!seen.contains(filter));
                // The offered filter belongs to no object yet; a choice puts copies on the
                // objects, as eachObjectGetsItsOwnFilter shows.
                QVERIFY(!filter->object());
                seen.insert(filter);
            }
        }
        // The widget was created but not shown, so the test disposes of it directly.
        delete widget;
    }

    void previewRendersAtFullOpacity_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("semi-transparent") << 0.25 << true;
        QTest::newRow("invisible") << 0.0 << true;
        QTest::newRow("hidden") << 1.0 << false;
    }
    // Invisible and hidden objects must still give a solid thumbnail, or the user could not judge
    // the filter. Afterwards the object's opacity, enabled state and filters, and the filter's
    // object, are checked for changes, since the rendering may only touch copies.
    void previewRendersAtFullOpacity()
    {
        QFETCH(double, opacity);
        QFETCH(bool, enabled);
        ECRectObject rect;
        rect.setScale(QSizeF(100, 100));
        rect.setOpacity(opacity);
        rect.setEnabled(enabled);
        ECFillWithColorFilter red;
        red.setColor(QColor(255, 0, 0));
        // A size of 150 at a scale of 2.0 allows at most 300 pixels per side. The image may be
        // smaller, hence the upper bounds below and the centre taken from its real size.
        const QImage image = FilterSelectWidget::thumbnailForFilter(&red, &rect, QSizeF(150, 150), 2.0);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() <= 300 && image.height() <= 300);
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(centre.alpha(), 255);
        // Leaves a small margin around pure red instead of asking for the exact colour; the alpha
        // above has to be exact.
        QVERIFY(centre.red() > 240 && centre.green() < 15 && centre.blue() < 15);
        // The originals are untouched.
        QCOMPARE(rect.opacity(), opacity);
        QCOMPARE(rect.enabled(), enabled);
        QVERIFY(!rect.hasFilters());
        QVERIFY(!red.object());

        // With either the object or the filter missing there is nothing to draw, and the result is
        // a null image rather than an error.
        QVERIFY(FilterSelectWidget::thumbnailForFilter(&red, nullptr, QSizeF(150, 150), 1.0).isNull());
        QVERIFY(FilterSelectWidget::thumbnailForFilter(nullptr, &rect, QSizeF(150, 150), 1.0).isNull());
    }

    void filtersWorkingOnWhatLiesBeneathGetABackdrop_data()
    {
        QTest::addColumn<QString>("filterClass");
        QTest::addColumn<bool>("backdrop");
        QTest::newRow("plain filter") << QStringLiteral("TestFilterOne") << false;
        QTest::newRow("needs compositor images") << QStringLiteral("TestBackdropFilter") << true;
    }
    // An ellipse leaves the corners of its bounds free, so pixel (1, 1) shows what lies behind it;
    // a rectangle would cover that spot. In an image 150 wide, the other sample is at x = 15 on
    // the middle row, which is inside the ellipse only if it nearly fills the image.
    void filtersWorkingOnWhatLiesBeneathGetABackdrop()
    {
        QFETCH(QString, filterClass);
        QFETCH(bool, backdrop);
        ECEllipseObject ellipse;
        ellipse.setScale(QSizeF(100, 100));
        addFill(&ellipse, Qt::red);
        // Created by class name without an owner, so the test holds and frees it.
        std::unique_ptr<ECBaseFilter> filter(ECBaseFilter::createFilterOfClass(filterClass));
        const QImage image = FilterSelectWidget::thumbnailForFilter(filter.get(), &ellipse, QSizeF(150, 150), 1.0);
        QVERIFY(!image.isNull());
        // The object fills the thumbnail either way: its left edge is near the image's.
        QCOMPARE(QColor(image.pixel(image.width() / 10, image.height() / 2)).rgb(), QColor(Qt::red).rgb());
        // Outside the ellipse, only a backdrop paints.
        QCOMPARE(qAlpha(image.pixel(1, 1)) == 255, backdrop);
    }

    void thumbnailsArriveFromWorkers()
    {
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        // Low enough to tell the cases apart: drawn at 0.3, the object could reach an alpha of
        // only about 77, so the search for a fully opaque pixel below would fail.
        rect->setOpacity(0.3);
        ShownWidget shown({ QStringLiteral("ECFillWithColorFilter"), QStringLiteral("ECStrokeFilter") }, rect, { rect },
                          f.artboard());
        QVERIFY(shown.widget && shown.widget->isOpen());
        // The first thumbnails are near the visible part: they arrive.
        const ImageBrowserItemPtr first = firstThumbnail(shown.widget);
        QVERIFY(first);
        // Keeps the event loop running until the image is there, as it is delivered after the
        // widget has been shown. The held item pointer keeps the item alive meanwhile.
        QTRY_VERIFY(first->hasImage());
        int arrived = 0;
        for (const ImageBrowserBaseItemPtr& item : shown.widget->imageBrowserView()->items()) {
            const ImageBrowserItemPtr image = item.dynamicCast<ImageBrowserItem>();
            // Items still waiting for their image are passed over, because their timing is not
            // fixed. The count at the end needs just one, which the wait above has provided.
            if (!image || !image->hasImage())
                continue;
            ++arrived;
            // Rendered on the object at full opacity: somewhere it is opaque.
            const QImage picture = image->imageRef();
            // Allows two image pixels per unit of the cell's side in each direction.
            QVERIFY(picture.width() <= 2 * FilterSelectWidget::CellSide
                    && picture.height() <= 2 * FilterSelectWidget::CellSide);
            bool opaque = false;
            // Samples every second pixel both ways and stops at the first opaque one. No fixed
            // spot would do, since a stroke may leave the middle of the object empty.
            for (int y = 0; y < picture.height() && !opaque; y += 2) {
                for (int x = 0; x < picture.width() && !opaque; x += 2)
                    opaque = qAlpha(picture.pixel(x, y)) == 255;
            }
            QVERIFY(opaque);
        }
        QVERIFY(arrived >= 1);
        // The preview is the widget's own copy.
        QVERIFY(shown.widget->objectToPreview() != rect);
    }

    void noPreviewObjectGivesNoThumbnails()
    {
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        // Not shown, and therefore owned by the test.
        std::unique_ptr<FilterSelectWidget> widget(
            BaseFloatingWidget::create<FilterSelectWidget>(QStringList { QStringLiteral("ECStrokeFilter") }, nullptr,
                                                           QList<ECBaseObject*> { rect }, f.artboard(), false));
        const ImageBrowserItemPtr item = firstThumbnail(widget.get());
        QVERIFY(item);
        // Without a preview object the request gives a null image, yet the item keeps its filter,
        // so the click below can still apply it.
        QVERIFY(widget->imageBrowserViewRequestsImageForItem(widget->imageBrowserView(), item, 1.0).isNull());
        // Choosing still works.
        widget->imageBrowserViewDidClickOnItem(widget->imageBrowserView(), item, nullptr);
        QCOMPARE(filtersOfClass(rect, QStringLiteral("ECStrokeFilter")).size(), 1);
    }

    void replaceFillAlert_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("oldFills");
        QTest::addColumn<int>("newFills");
        QTest::addColumn<bool>("staysOpen");
        // The answers are numbered from 1000 in the order of the titles list in the test. oldFills
        // counts the blue fill that is left, and newFills the red one that was chosen.
        QTest::newRow("replace") << 1000 << 0 << 1 << false;
        QTest::newRow("add") << 1001 << 1 << 1 << false;
        QTest::newRow("cancel") << 1002 << 1 << 0 << true;
    }
    // The rectangle starts with three filters: a blue fill, a green fill and a stroke. The second
    // object has none, which shows that one object with a fill is enough to raise the question,
    // and that the answer applies to both objects.
    void replaceFillAlert()
    {
        QFETCH(int, answer);
        QFETCH(int, oldFills);
        QFETCH(int, newFills);
        QFETCH(bool, staysOpen);
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        ECRectObject* plain = f.addRect(QPointF(300, 100));
        ECBaseFilter* oldFill = addFill(rect, Qt::blue);
        addFill(rect, Qt::green);
        ECBaseFilter* stroke = new ECStrokeFilter;
        rect->addFilter(stroke);
        ShownWidget shown({ QStringLiteral("ECFillWithColorFilter") }, rect, { rect, plain }, f.artboard());
        QVERIFY(shown.widget->isOpen());

        // Lives on the stack, so the widget has to put copies on the objects; the last check
        // confirms that this one was not attached.
        ECFillWithColorFilter chosen;
        chosen.setColor(Qt::red);
        // Returns with the question pending. The box can be fetched at once but appears a little
        // later, so its visibility is waited for.
        shown.widget->doneAndApplyFilterToObjectsToApplyTo(&chosen);
        QMessageBox* box = shown.widget->replaceFillAlert();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->text(), localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertMessage")));
        // Nothing happens before the answer.
        QCOMPARE(rect->filters().size(), 3);
        QVERIFY(shown.widget->isOpen());

        const QStringList titles { localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertReplaceFillButton")),
                                   localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertAddFillButton")),
                                   localized(QStringLiteral("_Common_Cancel")) };
        // Turns the answer into an index: 1000 - 1000 = 0 is Replace, 1001 gives 1 for Add, and
        // 1002 gives 2 for Cancel.
        QAbstractButton* button = buttonTitled(box, titles.at(answer - 1000));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        if (staysOpen) {
            QTRY_VERIFY(!shown.widget->replaceFillAlert());
            // Handles events that are still queued, so a close that was merely delayed would show
            // up in the next two checks.
            QCoreApplication::processEvents();
            QVERIFY(shown.widget);
            QVERIFY(shown.widget->isOpen());
            // Back in the gallery, a click outside closes it as usual.
            QWidget* window = shown.widget->popover()->window();
            // The point is relative to the popover's window, so negative coordinates lie above and
            // to the left of it.
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(-30, -30));
            QTRY_VERIFY(!shown.widget || !shown.widget->isOpen());
        } else {
            QTRY_VERIFY(!shown.widget || !shown.widget->isOpen());
        }

        // For Replace the list is red alone; for Add it is blue, green and red; after Cancel it is
        // blue and green. The counts below follow from that.
        QList<QRgb> colors;
        for (QObject* filter : filtersOfClass(rect, QStringLiteral("ECFillWithColorFilter")))
            colors.append(static_cast<ECFillWithColorFilter*>(filter)->color().rgba());
        QCOMPARE(colors.count(QColor(Qt::red).rgba()), newFills);
        QCOMPARE(colors.count(QColor(Qt::blue).rgba()), oldFills);
        // Compares addresses only. After Replace the old fill is no longer on the object, so it
        // must not be dereferenced here.
        QCOMPARE(rect->filters().contains(oldFill), oldFills == 1);
        // Only fills are replaced; the new fill goes behind the effects.
        QVERIFY(rect->filters().contains(stroke));
        // Being last means the stroke still comes after all fills, including one that was added
        // later.
        QCOMPARE(rect->filters().last(), stroke);
        // The object without a fill gets the new fill in any case but cancel.
        QCOMPARE(filtersOfClass(plain, QStringLiteral("ECFillWithColorFilter")).size(), newFills);
        QVERIFY(!chosen.object());
    }

    // With no fill on the object there is nothing to ask about: the filter is applied within the
    // call itself, so the count is checked at once without waiting.
    void fillWithoutExistingFillsAsksNothing()
    {
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        ShownWidget shown({ QStringLiteral("ECFillWithColorFilter") }, rect, { rect }, f.artboard());
        ECFillWithColorFilter chosen;
        shown.widget->doneAndApplyFilterToObjectsToApplyTo(&chosen);
        QVERIFY(!shown.widget || !shown.widget->replaceFillAlert());
        QCOMPARE(filtersOfClass(rect, QStringLiteral("ECFillWithColorFilter")).size(), 1);
        QVERIFY(!shown.widget || !shown.widget->isOpen());
    }

    void unsupportedObjectsAreSkipped()
    {
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        // Stands between two objects that accept the stroke, so the test also shows that a refusal
        // does not end the loop over the objects.
        auto* fillsOnly = f.add(new CategoryLimitedRect({ ECBaseFilter::CategoryFill }), QPointF(300, 100));
        ECRectObject* other = f.addRect(QPointF(100, 300));
        ShownWidget shown({ QStringLiteral("ECStrokeFilter") }, rect, { rect, fillsOnly, other }, f.artboard());
        const ImageBrowserItemPtr item = firstThumbnail(shown.widget);
        QVERIFY(item);
        shown.widget->imageBrowserViewDidClickOnItem(shown.widget->imageBrowserView(), item, nullptr);
        QCOMPARE(filtersOfClass(rect, QStringLiteral("ECStrokeFilter")).size(), 1);
        QVERIFY(!fillsOnly->hasFilters());
        QCOMPARE(filtersOfClass(other, QStringLiteral("ECStrokeFilter")).size(), 1);
        QTRY_VERIFY(!shown.widget || !shown.widget->isOpen());
    }

    void eachObjectGetsItsOwnFilter()
    {
        StylesPanelFixture f;
        QList<ECBaseObject*> objects { f.addRect(), f.addRect(QPointF(300, 100)), f.addRect(QPointF(100, 300)) };
        // Not shown: no thumbnail is being drawn from the offered filter while it is changed.
        std::unique_ptr<FilterSelectWidget> widget(BaseFloatingWidget::create<FilterSelectWidget>(
            QStringList { QStringLiteral("ECStrokeFilter") }, objects.first(), objects, f.artboard(), false));
        const ImageBrowserItemPtr item = firstThumbnail(widget.get());
        QVERIFY(item);
        ECBaseFilter* offered = filterOf(item);
        QVERIFY(offered);
        // Sets a value on the offered filter itself. Finding 7.5 on each object shows that its
        // settings were copied, not that a fresh filter of the same class was made.
        offered->setProperty("width", 7.5);
        widget->imageBrowserViewDidClickOnItem(widget->imageBrowserView(), item, nullptr);

        QSet<QObject*> instances;
        for (ECBaseObject* object : objects) {
            // Each object must own its filter through the QObject parent, or deleting one object
            // could not be kept apart from the filters of the others.
            const QList<QObject*> strokes = filtersOfClass(object, QStringLiteral("ECStrokeFilter"));
            QCOMPARE(strokes.size(), 1);
            QCOMPARE(strokes.first()->parent(), object);
            QCOMPARE(strokes.first()->property("width").toDouble(), 7.5);
            instances.insert(strokes.first());
        }
        // A set drops duplicates, so three entries for three objects mean three separate
        // instances.
        QCOMPARE(instances.size(), objects.size());
        QVERIFY(!instances.contains(offered));
        // One step undoes the whole choice.
        QUndoStack* undo = objects.first()->undoManager();
        // Edits are gathered in an implicit group. It is closed first, so the undo below takes
        // back one finished step, and all three objects must lose their filter with it.
        ECUndo::closeImplicitGroup(undo);
        QVERIFY(ECUndo::undo(undo));
        for (ECBaseObject* object : objects)
            QVERIFY(!object->hasFilters());
    }

    void addingByClassMakesNewFilters()
    {
        StylesPanelFixture f;
        QList<ECBaseObject*> objects { f.addRect(), f.addRect(QPointF(300, 100)) };
        // A null entry has to be skipped: the list has three entries, but only two filters come
        // back, in the order of the objects.
        objects.append(nullptr);
        const QList<ECBaseFilter*> added
            = FilterAddingHelper::addFilterClass(QStringLiteral("ECStrokeFilter"), nullptr, objects, false);
        QCOMPARE(added.size(), 2);
        QVERIFY(added.at(0) != added.at(1));
        QCOMPARE(added.at(0)->object(), objects.at(0));
        QCOMPARE(added.at(1)->object(), objects.at(1));
        // An unknown class name gives an empty list instead of a list with null entries.
        QVERIFY(FilterAddingHelper::addFilterClass(QStringLiteral("NoSuchFilter"), nullptr, objects, false).isEmpty());
        // The question is about fills only, so a stroke class does not raise it.
        QVERIFY(!FilterAddingHelper::needsReplaceFillAlert(QStringLiteral("ECStrokeFilter"), objects));
    }
    // Every way of adding a filter names its undo step after the filter added: the context
    // menu's item and its suggestions (with the replace-or-add question), and the gallery
    // the styles strip opens.
    void addingAFilterNamesItsUndoStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("answer"); // the replace / add question's button, or -1
        QTest::newRow("menu item") << "menu item" << false << -1;
        QTest::newRow("menu item, replace") << "menu item" << true << 1000;
        QTest::newRow("suggestion") << "suggestion" << false << -1;
        QTest::newRow("suggestion, replace") << "suggestion" << true << 1000;
        QTest::newRow("suggestion, add") << "suggestion" << true << 1001;
        QTest::newRow("gallery") << "gallery" << false << -1;
        QTest::newRow("gallery, replace") << "gallery" << true << 1000;
        QTest::newRow("gallery, add") << "gallery" << true << 1001;
    }
    // Runs the three ways of adding through the same checks: a question appears only if the object
    // already has a fill, exactly one undo step is made, its name has no open placeholder, and
    // undoing it brings back the earlier fills.
    void addingAFilterNamesItsUndoStep()
    {
        QFETCH(QString, path);
        QFETCH(bool, filled);
        QFETCH(int, answer);
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        if (filled)
            addFill(rect, Qt::blue);
        QUndoStack* stack = rect->undoManager();
        // The rectangle and its fill were added through undoable edits. Those are finished and
        // cleared away, or the count of exactly one step below could not hold.
        ECUndo::closeImplicitGroup(stack);
        stack->clear(); // the fill was there before
        // Remembers the fills by address. After Replace there is one fill as before, so a count
        // could not tell whether the new one has arrived.
        const QList<QObject*> existing = filtersOfClass(rect, QStringLiteral("ECFillWithColorFilter"));
        const QString className = QStringLiteral("ECFillWithColorFilter");
        ECFillWithColorFilter chosen;
        chosen.setColor(Qt::red);

        QMessageBox* box = nullptr;
        std::unique_ptr<ShownWidget> shown;
        QWidget window;
        window.show();
        if (path == QLatin1String("menu item")) {
            // The menu item hands over only a class name and no filter; the suggestion branch
            // below does the reverse and passes a ready filter with its settings.
            box = FilterMenuBuilder::applyFilterWithClass(className, nullptr, { rect }, nullptr, &window);
        } else if (path == QLatin1String("suggestion")) {
            box = FilterMenuBuilder::applyFilterWithClass(QString(), &chosen, { rect }, nullptr, &window);
        } else {
            shown = std::make_unique<ShownWidget>(QStringList { className }, rect, QList<ECBaseObject*> { rect },
                                                  f.artboard());
            shown->widget->doneAndApplyFilterToObjectsToApplyTo(&chosen);
            // Without a question the filter is applied at once and the widget may already be gone,
            // so the pointer is checked before asking for the box.
            box = shown->widget ? shown->widget->replaceFillAlert() : nullptr;
        }
        // A box must exist exactly in the rows that have an answer; both a missing and an
        // unexpected question fail here.
        QCOMPARE(box != nullptr, answer >= 0);
        if (box) {
            QTRY_VERIFY(box->isVisible());
            const QStringList titles { localized(
                                           QStringLiteral("_FilterSelectWidget_ReplaceFillAlertReplaceFillButton")),
                                       localized(QStringLiteral("_FilterSelectWidget_ReplaceFillAlertAddFillButton")) };
            QAbstractButton* button = buttonTitled(box, titles.at(answer - 1000));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The new fill arrives after the question, on a later turn of the event loop.
        QTRY_VERIFY(std::any_of(rect->filters().cbegin(), rect->filters().cend(),
                                [&existing](QObject* filter) { return !existing.contains(filter); }));
        // Only Add keeps the old fill beside the new one, which makes two. Replace swaps one for
        // one, and an object without a fill goes from none to one.
        QCOMPARE(filtersOfClass(rect, className).size(), answer == 1001 ? 2 : 1);
        ECUndo::closeImplicitGroup(stack);
        // One step, named after what was added.
        QCOMPARE(stack->count(), 1);
        const QString name = stack->undoText();
        // Checked before the full comparison, and printed on failure, so a name with an open
        // placeholder is reported as such.
        QVERIFY2(!hasUnfilledPlaceholder(name), qPrintable(name));
        QCOMPARE(name, QStringLiteral("Add ") + ECBaseFilter::displayNameForFilterClass(className));
        QVERIFY(ECUndo::undo(stack));
        // Undoing leaves the state from before the choice: one blue fill in the filled rows,
        // whether it had been replaced or joined, and none otherwise.
        QCOMPARE(filtersOfClass(rect, className).size(), filled ? 1 : 0);
        // The redo text exists only now that the step has been undone, and it is held to the same
        // rule.
        QVERIFY(!hasUnfilledPlaceholder(stack->redoText()));
    }

    void filterMenuTitlesAreFilledIn()
    {
        StylesPanelFixture f;
        ECRectObject* rect = f.addRect();
        addFill(rect, Qt::blue);
        std::unique_ptr<QMenu> menu(
            FilterMenuBuilder::filterMenuForObjects({ rect }, nullptr, nullptr, 1.0, QColorSpace()));
        QVERIFY(menu);
        const QStringList titles = titlesOf(menu.get());
        // Guards the loop below, which would pass without checking anything useful if the menu
        // came back almost empty. The list includes the titles of submenus at every depth.
        QVERIFY(titles.size() > 3);
        for (const QString& title : titles)
            QVERIFY2(!hasUnfilledPlaceholder(title), qPrintable(title));
    }
};

QTEST_MAIN(TestFilterSelectWidget)
#include "tst_filterselectwidget.moc"
