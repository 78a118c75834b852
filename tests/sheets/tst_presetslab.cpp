// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu/ContextMenuTestSupport.h"
#include "mainwindow/DocumentWindowFixture.h"

#include "controls/KTBaseSheetWindow.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewColorView.h"
#include "controls/imagebrowser/ImageBrowserItemView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECFilterPreset.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/ObjectsOptionsMenuBuilder.h"
#include "panels/presets/StylePresetsContentView.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "sheets/PresetsLabSheet.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtConcurrent>
#include <QtTest>

namespace {

// Returns null when no built-in preset has the name. Several tests use the result without checking
// it, so the names they pass must exist.
ECFilterPresetRef builtInPreset(const QString& name)
{
    for (const ECFilterPresetRef& preset : ECFilterPreset::builtInFilterPresets())
        if (preset->name() == name)
            return preset;
    return nullptr;
}

// Collects the handles filter by filter, in the object's own order. An object without filters
// gives an empty list, which is why callers often read it with value(0) and test for null.
QList<ECColorHandle*> colorHandlesOf(const ECBaseObject* object)
{
    QList<ECColorHandle*> handles;
    for (QObject* filter : object->filters()) {
        for (ECColorSlot* slot : ECColorSlot::slotsWithin(filter))
            handles << slot->handle();
    }
    return handles;
}

// Three rectangles on one artboard, a window to open the lab on, user presets and defaults in
// a temporary folder.
struct LabFixture {
    LabFixture()
    {
        // The data folder is redirected before the presets are reloaded, so that user presets are
        // read from and saved to this fixture's own folder. deletingTheSelectedUserPreset counts
        // the files there and needs it to start empty.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
        ECFilterPreset::reloadUserPresets();
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        artboard = document->primaryObjectsContainer();
        for (int i = 0; i < 3; ++i) {
            auto* rect = new ECRectObject();
            // The rectangles start at x 20, 80 and 140, and each is 40 by 30. Tests below rely on
            // that size, for example for the scratch artboard and for the width of the thumbnail
            // copy.
            rect->setFrame(QRectF(20 + 60 * i, 20, 40, 30));
            artboard->addObject(rect);
            rects << rect;
        }
        // Adding the rectangles was itself undoable, so the stack is emptied before any test
        // counts steps.
        settle();
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        window->show();
    }
    ~LabFixture()
    {
        // The sheet is closed first, while the window and the objects it was opened for still
        // exist.
        if (sheet && sheet->isOpen())
            sheet->close();
        // No event loop runs at this point, so pending deferred deletions are carried out by hand.
        // If the closed sheet was among them, the guarded pointer is null and the delete below
        // does nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete sheet.data();
        window.reset();
        document->teardown();
        delete document;
        UserDefaults::setStandard(nullptr);
        ECFilterPreset::reloadUserPresets();
    }

    QUndoStack* stack() const { return document->undoManager(); }
    void settle()
    {
        // The open group is closed before clearing, so that no earlier change can turn up later as
        // a step of the test.
        ECUndo::closeImplicitGroup(stack());
        stack()->clear();
    }
    PresetsLabSheet* open(const QList<ECBaseObject*>& objects)
    {
        sheet = KTBaseSheet::create<PresetsLabSheet>(objects);
        sheet->openAsSheetModalForWindow(window.get());
        return sheet;
    }
    // Returns the first cell whose preset passes the test, or null if there is none. Group headers
    // are among the items too, but the cast gives null for them and they are skipped.
    ImageBrowserItemPtr itemWhere(const std::function<bool(const ECFilterPresetRef&)>& test) const
    {
        for (const ImageBrowserBaseItemPtr& base : sheet->presetsBrowserView()->items()) {
            const ImageBrowserItemPtr item = base.dynamicCast<ImageBrowserItem>();
            if (item && test(item->representedObject().value<ECFilterPresetRef>()))
                return item;
        }
        return {};
    }
    ImageBrowserItemPtr itemOfPreset(const QString& name) const
    {
        return itemWhere([&](const ECFilterPresetRef& preset) { return preset->name() == name; });
    }
    // A click on the preset's cell, as the user makes it.
    void choose(const ImageBrowserItemPtr& item)
    {
        QVERIFY(item);
        ImageBrowserView* browser = sheet->presetsBrowserView();
        // The mouse click needs a cell that is really on show, so the item is scrolled into view
        // before its view is asked for, and the test then waits for that view to become visible.
        browser->scrollItemToVisible(item);
        ImageBrowserBaseItemView* cell = browser->itemViewForItem(item);
        QVERIFY(cell);
        QTRY_VERIFY(cell->isVisible());
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        // Confirms that the click reached the right cell, so that callers can go on from a known
        // selection.
        QCOMPARE(sheet->currentlySelectedPreset(), item->representedObject().value<ECFilterPresetRef>());
    }
    ECBaseObject* previewedCopy() const
    {
        ECObjectsContainer* scratch = sheet->objectsContainerForPreviewCanvasView();
        // Gives null unless the scratch artboard exists and holds exactly one object, so a
        // successful result also shows that nothing else is in the preview.
        return scratch && scratch->objects().size() == 1 ? scratch->objects().first() : nullptr;
    }

    // Declared first and so destroyed last: the folder must outlast the defaults stored in it.
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    ECDocument* document = nullptr;
    ECObjectsContainer* artboard = nullptr;
    QList<ECBaseObject*> rects;
    std::unique_ptr<QWidget> window;
    // A guarded pointer, because the sheet deletes itself after Apply or Cancel; tests wait for it
    // to become null.
    QPointer<PresetsLabSheet> sheet;
};

// The labs open on a window (their sheet windows are its children).
QList<PresetsLabSheet*> openLabs(QWidget* window)
{
    QList<PresetsLabSheet*> labs;
    // A closed lab can still be a child of the window until its deferred deletion runs, so
    // existing is not enough and isOpen is asked as well.
    for (KTBaseSheetWindow* sheetWindow : window->findChildren<KTBaseSheetWindow*>())
        if (auto* lab = qobject_cast<PresetsLabSheet*>(sheetWindow->baseSheet()); lab && lab->isOpen())
            labs << lab;
    return labs;
}

using Categories = QList<QPair<int, int>>; // (sorting order, number of presets)

} // namespace

// Two tests check static rules, how categories become grid items and which thumbnail a preset
// gets. The others open the lab, mostly through LabFixture, choose a preset by clicking its cell,
// look at the scratch document that shows it on a copy, and then apply, delete or cancel.
// Throughout, the user's document must stay untouched until the preset is applied, and applying
// must be a single undo step.
class TestPresetsLab : public QObject {
    Q_OBJECT

private slots:
    void groupsFollowTheCategories_data()
    {
        QTest::addColumn<Categories>("categories");
        QTest::addColumn<QStringList>("expected"); // headers as "#order", cells as "order.index"

        // The input order 3, 1, 2 comes out as 1, 2, 3. Category 1 has two presets and gives a
        // header followed by cells 1.0 and 1.1.
        QTest::newRow("sorted ascending") << Categories { { 3, 1 }, { 1, 2 }, { 2, 1 } }
                                          << QStringList { "#1", "1.0", "1.1", "#2", "2.0", "#3", "3.0" };
        QTest::newRow("an empty category has no header")
            << Categories { { 1, 1 }, { 2, 0 }, { 3, 2 } } << QStringList { "#1", "1.0", "#3", "3.0", "3.1" };
        // A lone category without presets gives no items at all, not a single header.
        QTest::newRow("nothing at all") << Categories { { 1, 0 } } << QStringList {};
    }
    void groupsFollowTheCategories()
    {
        QFETCH(Categories, categories);
        QFETCH(QStringList, expected);
        // Coral just lends its archived filters, so that the presets made below have real content.
        const ECFilterPresetRef coral = builtInPreset(QStringLiteral("Coral"));
        QVERIFY(coral);
        QVariantList list;
        for (const auto& [order, count] : categories) {
            QVariantList presets;
            for (int i = 0; i < count; ++i)
                presets << QVariant::fromValue(ECFilterPresetRef(
                    std::make_shared<const ECFilterPreset>(QStringLiteral("%1.%2").arg(order).arg(i), QString(),
                                                           QStringLiteral("Flat"), coral->archivedFilters(), false)));
            // The header text is built from the sorting order, so the expected list shows both the
            // order of the groups and which cells belong to each.
            list << QVariantMap { { "localizedCategoryName", QStringLiteral("#%1").arg(order) },
                                  { "sortingOrder", order },
                                  { "filterPresets", presets } };
        }
        PresetsLabObjectToPreview shared { std::make_shared<ECRectObject>() };
        QStringList got;
        for (const ImageBrowserBaseItemPtr& item : PresetsLabSheet::itemsForCategories(list, shared)) {
            // Headers and cells come in one flat list. A header adds its title and has no shared
            // object to check, so the loop moves on.
            if (auto group = item.dynamicCast<ImageBrowserGroupItem>()) {
                got << group->groupTitle();
                continue;
            }
            got << item->identifier();
            // Every cell draws from the one shared copy.
            QCOMPARE(item->userInfo().toMap().value("objectToPreview").value<PresetsLabObjectToPreview>().object,
                     shared.object);
        }
        QCOMPARE(got, expected);
    }

    void thumbnailRule_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("hasMask");
        QTest::addColumn<int>("expected");
        // The category is looked at before the mask: image adjustments use the sample image with
        // or without one, and backgrounds use the rectangle even with one. For the other
        // categories tested here the mask decides, giving the object with it and the rectangle
        // without.
        QTest::newRow("image adjustments") << "ImageAdjustments" << true << int(ECFilterPreset::SampleImageThumbnail);
        QTest::newRow("image, no mask") << "ImageAdjustments" << false << int(ECFilterPreset::SampleImageThumbnail);
        QTest::newRow("backgrounds") << "Backgrounds" << true << int(ECFilterPreset::RectThumbnail);
        QTest::newRow("shape without mask") << "Flat" << false << int(ECFilterPreset::RectThumbnail);
        QTest::newRow("shape") << "Flat" << true << int(ECFilterPreset::ObjectThumbnail);
        QTest::newRow("user preset") << "UserPresets" << true << int(ECFilterPreset::ObjectThumbnail);
    }
    void thumbnailRule()
    {
        QFETCH(QString, category);
        QFETCH(bool, hasMask);
        QFETCH(int, expected);
        QCOMPARE(int(ECFilterPreset::thumbnailKindForCategory(category, hasMask)), expected);
    }

    // The workers draw from one copy made when the grid was built, never from the live object,
    // which the interface may be changing meanwhile.
    void thumbnailsComeFromOneDetachedCopy()
    {
        LabFixture f;
        f.rects[0]->addFilter(builtInPreset(QStringLiteral("Coral"))->createFilters().value(0));
        // The live object's colour must belong to a colours container to begin with; otherwise
        // finding none on the copy below would prove nothing.
        QVERIFY(colorHandlesOf(f.rects[0]).value(0) && colorHandlesOf(f.rects[0]).value(0)->colorsContainer());
        f.open({ f.rects[0], f.rects[1] });
        QVERIFY(f.sheet->isOpen());

        std::shared_ptr<const ECBaseObject> shared;
        QList<ImageBrowserItemPtr> cells;
        for (const ImageBrowserBaseItemPtr& base : f.sheet->presetsBrowserView()->items()) {
            const ImageBrowserItemPtr item = base.dynamicCast<ImageBrowserItem>();
            if (!item)
                continue;
            cells << item;
            const auto object
                = item->userInfo().toMap().value("objectToPreview").value<PresetsLabObjectToPreview>().object;
            QVERIFY(object);
            if (!shared)
                shared = object;
            // Pointers are compared, so every cell must hold the same copy and not merely an equal
            // one.
            QCOMPARE(object, shared);
        }
        // Guards against a grid with too few cells, for which the loop above would pass without
        // having checked anything.
        QVERIFY(cells.size() > 3);
        QVERIFY(shared.get() != f.rects[0]);
        // Its colours are its own, not the artboard's that the live object uses.
        const QList<ECColorHandle*> handles = colorHandlesOf(shared.get());
        QCOMPARE(handles.size(), 1);
        QVERIFY(!handles.first()->colorsContainer());
        // Compares the colour objects, not their values: both are Coral, but changing one must not
        // reach the other.
        QVERIFY(handles.first()->color() != colorHandlesOf(f.rects[0]).first()->color());
        QVERIFY(!handles.first()->color()->colorsContainer());

        // Workers drawing while the live object changes: the copy stays as it was.
        QFuture<QImage> images = QtConcurrent::mapped(cells, [&](const ImageBrowserItemPtr& item) {
            // Runs on pool threads and reads the sheet and its browser through references, so all
            // calls must be finished before the fixture goes away.
            return f.sheet->imageBrowserViewRequestsImageForItem(f.sheet->presetsBrowserView(), item, 2.0);
        });
        // The live rectangle grows from 40 to 59 points wide while the workers draw.
        for (int i = 0; i < 20; ++i)
            f.rects[0]->setFrame(QRectF(20 + i, 20, 40 + i, 30));
        images.waitForFinished();
        for (const QImage& image : images.results())
            QVERIFY(!image.isNull());
        // Still 40, although the live object now measures 59: the copy did not follow it.
        QCOMPARE(shared->frame().width(), 40.0);
        // The grid fills its cells by itself.
        QTRY_VERIFY(cells.first()->hasImage());
        QCOMPARE(f.sheet->presetsBrowserView()->cellSize().width() / f.sheet->presetsBrowserView()->cellSize().height(),
                 1.5);
        QVERIFY(f.sheet->presetsBrowserView()->cellSize().width() >= 150);
    }

    // Opened from the context menu the lab has one object: only it is previewed and changed.
    void openedWithOneObject()
    {
        LabFixture f;
        f.open({ f.rects[1] });
        // Before anything is chosen there is a placeholder in place of the preview, no colours
        // row, and nothing to apply.
        QVERIFY(f.sheet->presetPreviewCanvasViewPlaceholder());
        QVERIFY(!f.sheet->applyButton()->isEnabled());
        QVERIFY(!f.sheet->colorsAdjustView());

        f.choose(f.itemOfPreset(QStringLiteral("Coral")));
        ECBaseObject* copy = f.previewedCopy();
        QVERIFY(copy);
        // The preview must show a copy. If it were one of the document's own objects, trying a
        // preset would already change the document.
        QVERIFY(!f.rects.contains(copy));
        QCOMPARE(copy->filters().size(), 1);
        QVERIFY(!f.sheet->presetPreviewCanvasViewPlaceholder());
        QCOMPARE(f.sheet->presetPreviewCanvasView()->document(), f.sheet->previewDocument());
        QVERIFY(!f.sheet->presetPreviewCanvasView()->isUserEditable());
        QVERIFY(!f.sheet->presetPreviewCanvasView()->isUserZoomable());
        // The scratch artboard fits the copy with a 24-point border.
        QCOMPARE(f.sheet->objectsContainerForPreviewCanvasView()->size(), QSizeF(40 + 48, 30 + 48));
        // The colours row sits above the preview and shows the copy's colours only.
        ObjectsContainerColorsAdjustView* colors = f.sheet->colorsAdjustView();
        QVERIFY(colors);
        // The colours row is rebuilt with a delay, so its content and height are read only once
        // that is done.
        QTRY_VERIFY(!colors->isRebuildPending());
        QCOMPARE(colors->onlyShowColorsReferencingObjects(),
                 std::optional<QSet<ECBaseObject*>>(QSet<ECBaseObject*> { copy }));
        QVERIFY(colors->height() > 0 && colors->height() <= PresetsLabSheet::MaximumColorsAdjustViewHeight);
        // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row
        // below it: the preview starts with no gap and no overlap.
        QCOMPARE(f.sheet->presetPreviewCanvasView()->geometry().top(), colors->geometry().bottom() + 1);
        QVERIFY(f.sheet->applyButton()->isEnabled());

        QTest::mouseClick(f.sheet->applyButton(), Qt::LeftButton);
        // The sheet goes away some time after the click, so its end is waited for and not checked
        // at once.
        QTRY_VERIFY(!f.sheet);
        // The middle rectangle was the one handed over; its neighbours on both sides must stay
        // without filters.
        QCOMPARE(f.rects[1]->filters().size(), 1);
        QCOMPARE(f.rects[0]->filters().size(), 0);
        QCOMPARE(f.rects[2]->filters().size(), 0);
    }

    // The applied preset is rebuilt from the preview, so a colour changed there reaches all.
    void colourChangedInThePreviewReachesEveryObject()
    {
        LabFixture f;
        f.open(f.rects);
        f.choose(f.itemOfPreset(QStringLiteral("Coral")));
        ECBaseObject* copy = f.previewedCopy();
        QVERIFY(copy);
        // The list may be empty, and value(0) then gives null, so the handle is tested before its
        // colour is read.
        ECColor* coral = colorHandlesOf(copy).value(0) ? colorHandlesOf(copy).value(0)->color() : nullptr;
        QVERIFY(coral);
        ObjectsContainerColorsAdjustView* colors = f.sheet->colorsAdjustView();
        QTRY_VERIFY(!colors->isRebuildPending());
        ObjectsContainerColorsAdjustViewColorView* swatch = nullptr;
        // The swatch is found by the identity of the colour object, so the change below is made to
        // the very colour that the previewed copy uses.
        for (ObjectsContainerColorsAdjustViewColorView* view : colors->colorViews())
            if (view->color() == coral)
                swatch = view;
        QVERIFY(swatch);
        swatch->color()->setR(0.2f, 0.4f, 0.6f, 1.0f);
        // Trying colours changes nothing in the document.
        QCOMPARE(f.stack()->count(), 0);
        for (ECBaseObject* rect : f.rects)
            QCOMPARE(rect->filters().size(), 0);

        f.sheet->applyPreset();
        for (ECBaseObject* rect : f.rects) {
            const QList<ECColorHandle*> handles = colorHandlesOf(rect);
            QCOMPARE(handles.size(), 1);
            // Every rectangle must have the colour set in the preview and not Coral's own, which
            // it would have if the preset were applied as it was stored.
            QCOMPARE(handles.first()->color()->opaquePlatformColor(), QColor::fromRgbF(0.2f, 0.4f, 0.6f));
        }
    }

    void applyToThreeObjectsIsOneUndoStep()
    {
        LabFixture f;
        // One rectangle starts with a filter of its own, to show that applying replaces what is
        // there and does not add to it.
        f.rects[0]->addFilter(builtInPreset(QStringLiteral("Ocean"))->createFilters().value(0));
        // Adding that filter was undoable too; clearing it away makes the count of 1 below refer
        // to Apply alone.
        f.settle();
        const QStringList before = builtInPreset(QStringLiteral("Ocean"))->filterClassNames();
        f.open(f.rects);
        f.choose(f.itemOfPreset(QStringLiteral("Coral Lifted")));
        f.sheet->applyPreset();
        // The count is right only once the implicit group is closed and its step has reached the
        // stack.
        ECUndo::closeImplicitGroup(f.stack());
        QCOMPARE(f.stack()->count(), 1);
        QCOMPARE(f.stack()->undoText(), localized(QStringLiteral("_PresetsLabSheet_UndoApply")));
        const QStringList applied = builtInPreset(QStringLiteral("Coral Lifted"))->filterClassNames();
        for (ECBaseObject* rect : f.rects) {
            QStringList classes;
            for (QObject* filter : rect->filters())
                classes << QString::fromLatin1(filter->metaObject()->className());
            // The lists are compared in order, so the filters must be stacked as they are in the
            // preset.
            QCOMPARE(classes, applied);
        }
        // One undo has to restore three different starting points: the first rectangle gets its
        // Ocean filter back and the other two are bare again.
        f.stack()->undo();
        QCOMPARE(f.rects[0]->filters().size(), before.size());
        QCOMPARE(QString::fromLatin1(f.rects[0]->filters().first()->metaObject()->className()), before.first());
        QCOMPARE(f.rects[1]->filters().size(), 0);
        QCOMPARE(f.rects[2]->filters().size(), 0);
    }

    void deletingTheSelectedUserPreset()
    {
        LabFixture f;
        ECRectObject source;
        source.addFilter(builtInPreset(QStringLiteral("Coral"))->createFilters().value(0));
        QString reason;
        // Saved before the lab opens, so that the preset is there when the grid is built. If
        // saving fails, the reason is printed.
        QVERIFY2(
            ECFilterPreset::saveFilterPresetToUserPresets(ECFilterPreset::presetFromObjectFilters(&source), &reason),
            qPrintable(reason));
        f.open(f.rects);
        QWidget* content = f.sheet->contentView();

        // Delete is offered for user presets only, and does nothing for another.
        f.choose(f.itemOfPreset(QStringLiteral("Coral")));
        // isVisibleTo asks whether the button would show if the content view did, so the result
        // does not depend on the state of the window.
        QVERIFY(!f.sheet->deleteUserPresetButton()->isVisibleTo(content));
        // Called directly, because the hidden button cannot be clicked. The method itself must
        // leave a built-in preset alone.
        f.sheet->deleteSelectedPreset();
        QVERIFY(f.itemOfPreset(QStringLiteral("Coral")));
        QCOMPARE(f.sheet->currentlySelectedPreset()->name(), QStringLiteral("Coral"));

        f.choose(f.itemWhere([](const ECFilterPresetRef& preset) { return preset->isUserPreset(); }));
        QVERIFY(f.sheet->deleteUserPresetButton()->isVisibleTo(content));
        QVERIFY(f.sheet->applyButton()->isEnabled());
        const QDir folder(ECFilterPreset::urlForUserSavedFilterPresets().toLocalFile());
        // The folder belongs to this fixture and started empty, so the one file is the preset
        // saved above.
        QCOMPARE(folder.entryList(QDir::Files).size(), 1);

        QTest::mouseClick(f.sheet->deleteUserPresetButton(), Qt::LeftButton);
        QCOMPARE(folder.entryList(QDir::Files).size(), 0);
        // Deleting the chosen preset must bring the lab back to its state before any choice: no
        // selection, no scratch document, no colours row and nothing to apply.
        QVERIFY(!f.sheet->currentlySelectedPreset());
        QVERIFY(f.sheet->presetPreviewCanvasViewPlaceholder());
        QVERIFY(!f.sheet->previewDocument());
        QVERIFY(!f.sheet->colorsAdjustView());
        QVERIFY(!f.sheet->applyButton()->isEnabled());
        QVERIFY(!f.sheet->deleteUserPresetButton()->isVisibleTo(content));
        QVERIFY(f.sheet->presetsBrowserView()->selectedItems().isEmpty());
        QVERIFY(!f.itemWhere([](const ECFilterPresetRef& preset) { return preset->isUserPreset(); }));
        // It was the only user preset, and a category without presets has no header, so the header
        // must have gone with it.
        for (const ImageBrowserBaseItemPtr& item : f.sheet->presetsBrowserView()->items())
            if (auto group = item.dynamicCast<ImageBrowserGroupItem>())
                QVERIFY(
                    group->groupTitle()
                    != ECFilterPreset::localizedNameForCategory(QLatin1String(ECFilterPreset::userPresetsCategoryKey)));
    }

    // The context menu hands over only the first of its objects.
    void contextMenuOpensTheLabOnItsFirstObject()
    {
        DocumentWindowFixture f;
        ECRectObject* a = f.addRect(QPointF(40, 40));
        ECRectObject* b = f.addRect(QPointF(100, 40));
        f.canvas->setSelectedObjects({ a, b });
        f.update();

        auto* builder = new ObjectsOptionsMenuBuilder(f.canvas, nullptr, f.window());
        // Two objects are selected, but the second list holds just one, and that is the one the
        // lab must receive.
        std::unique_ptr<QMenu> menu(builder->menuForSelectedObjects({ a, b }, { a }, 1.0));
        QVERIFY(menu);
        QAction* presets = actionNamed(menu.get(), QStringLiteral("_CanvasView_ContextualMenu_EffectPresets"));
        QVERIFY(presets);
        presets->trigger();
        QList<PresetsLabSheet*> labs = openLabs(f.window());
        QCOMPARE(labs.size(), 1);
        QCOMPARE(labs.first()->objects(), (QList<ECBaseObject*> { a }));
        labs.first()->close();
        // The lab is not expected to have gone the moment close returns, so this polls.
        QTRY_VERIFY(openLabs(f.window()).isEmpty());
    }

    void presetsPanelOpensTheLabOnItsSelection()
    {
        LabFixture f;
        // The container is given its content view by class name, so the class must be registered
        // before that name is used.
        StylePresetsContentView::registerPanelClass();
        // The canvas and the container are declared after the fixture and are therefore destroyed
        // before it, while the document they show still exists.
        ECDocumentCanvasView canvas;
        canvas.setDocument(f.document);
        ContainerView container;
        container.resize(265, 600);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ QStringLiteral("StylePresetsContentView") });
        container.setDocument(f.document);
        container.show();
        // value(0) gives null for an empty list, so a panel that was not created fails the next
        // check instead of crashing.
        auto* panel = qobject_cast<StylePresetsContentView*>(container.allContentViews().value(0));
        QVERIFY(panel);
        // The first and third are taken, so a lab that got every object, or a run of neighbours,
        // would be noticed.
        canvas.setSelectedObjects({ f.rects[0], f.rects[2] });
        panel->openPresetsLab();
        // Here the lab opens on the container, not on the fixture's window, so that is where it is
        // looked for.
        QList<PresetsLabSheet*> labs = openLabs(&container);
        QCOMPARE(labs.size(), 1);
        QCOMPARE(labs.first()->objects(), (QList<ECBaseObject*> { f.rects[0], f.rects[2] }));
        labs.first()->cancelOperation();
        QTRY_VERIFY(openLabs(&container).isEmpty());
        // Nothing selected: nothing opens.
        canvas.setSelectedObjects({});
        panel->openPresetsLab();
        QVERIFY(openLabs(&container).isEmpty());
        // Both are torn down by hand, the container before the canvas it refers to and both before
        // the fixture deletes the document.
        container.teardown();
        canvas.teardown();
    }

    // Escape is Cancel: the sheet closes, nothing changes, the scratch document goes.
    void escapeCancels()
    {
        LabFixture f;
        f.open(f.rects);
        TouchBar* bar = f.sheet->touchBar();
        QCOMPARE(bar->defaultItemIdentifiers(), (QStringList { "CancelButton", "ApplyButton" }));
        QCOMPARE(bar->principalItemIdentifier(), QStringLiteral("ApplyButton"));
        // The touch bar has its own Apply button, separate from the one in the sheet, and it must
        // be enabled and disabled along with the choice of preset.
        QWidget* applyItem = bar->itemForIdentifier(QStringLiteral("ApplyButton"))->view();
        QCOMPARE(qobject_cast<QPushButton*>(applyItem)->shortcut(), QKeySequence(Qt::Key_Return));
        QVERIFY(!applyItem->isEnabled());

        f.choose(f.itemOfPreset(QStringLiteral("Coral")));
        QVERIFY(applyItem->isEnabled());
        // A guarded pointer, so that the test can see the scratch document being deleted without
        // touching freed memory.
        QPointer<ECDocument> scratch = f.sheet->previewDocument();
        QVERIFY(scratch);
        QPointer<KTBaseSheetWindow> window = f.sheet->sheet();
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!f.sheet);
        // Checked without waiting: by the time the sheet has gone, its scratch document must have
        // gone as well.
        QVERIFY(!scratch);
        // The sheet's window may be deleted or just hidden; either counts as closed.
        QVERIFY(!window || !window->isVisible());
        // Closing the group first brings any pending change onto the stack, so a count of 0 really
        // means that nothing was recorded.
        ECUndo::closeImplicitGroup(f.stack());
        QCOMPARE(f.stack()->count(), 0);
        for (ECBaseObject* rect : f.rects)
            QCOMPARE(rect->filters().size(), 0);
    }
};

QTEST_MAIN(TestPresetsLab)
#include "tst_presetslab.moc"
