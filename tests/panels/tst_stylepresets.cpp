// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECFilterPreset.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/presets/StylePresetsContentView.h"
#include "platform/foundation/StringTables.h"

#include <QCborMap>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>
#include <QtConcurrent>
#include <QtTest>

namespace {

// A document with two rectangles, a star and a text on one artboard, shown in a presets
// panel inside a container with a canvas. User presets live in a temporary folder.
struct PresetsFixture {
    // The order counts: the data folder is set before the user presets are read, the panel class
    // is registered before the container is asked for it by name, and the document is filled
    // before canvas and panel see it.
    PresetsFixture()
    {
        // The temporary folder already exists, as members are made before this body runs. From
        // here on saved presets land in it and not in the user's own data.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        ECFilterPreset::reloadUserPresets();
        StylePresetsContentView::registerPanelClass();
        document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        artboard = document->primaryObjectsContainer();
        rect1 = add(new ECRectObject(), QRectF(10, 10, 40, 30));
        rect2 = add(new ECRectObject(), QRectF(60, 10, 40, 30));
        star = add(new ECStarObject(), QRectF(110, 10, 60, 60));
        auto* textObject = new ECTextObject();
        textObject->textContainer()->setText(QStringLiteral("Hello"));
        text = add(textObject, QRectF(10, 100, 120, 40));
        // Adding the objects has recorded steps. The open group is closed first and then the stack
        // is cleared, so tests start from a count of 0 and can check for exact numbers.
        ECUndo::closeImplicitGroup(document->undoManager());
        document->undoManager()->clear();

        canvas = std::make_unique<ECDocumentCanvasView>();
        canvas->resize(400, 300);
        canvas->setDocument(document);
        container = std::make_unique<ContainerView>();
        container->resize(265, 600);
        container->setDocumentCanvasView(canvas.get());
        container->setContentViewClassNames({ QStringLiteral("StylePresetsContentView") });
        container->setDocument(document);
        container->show();
        // value(0) gives null instead of asserting if the container made no panel, and the cast
        // gives null for a panel of another class.
        panel = qobject_cast<StylePresetsContentView*>(container->allContentViews().value(0));
    }
    // Takes things apart from the outside in: open alerts, then the container with its panel, then
    // the canvas the panel listens to, and last the document that both of them show.
    ~PresetsFixture()
    {
        // Alerts are left open by the tests that provoke them. They are top-level widgets and
        // would otherwise be found by visibleBox() in a later test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->done(0);
        container->teardown();
        container.reset();
        canvas->teardown();
        canvas.reset();
        document->teardown();
        delete document;
        ECFilterPreset::reloadUserPresets();
    }

    // The frame is set before the object joins the artboard. The object is handed back so that the
    // caller can keep a pointer for selecting it.
    ECBaseObject* add(ECBaseObject* object, const QRectF& frame)
    {
        object->setFrame(frame);
        artboard->addObject(object);
        return object;
    }
    // Goes through the canvas, as a user's selection would, and returns once the cells are
    // rebuilt. Tests that need the state in between call the canvas directly.
    void select(const QList<ECBaseObject*>& objects)
    {
        canvas->setSelectedObjects(objects);
        waitForItems();
    }
    // The panel rebuilds its cells later, not within the change itself, so the items must not be
    // read before this returns.
    void waitForItems() { QTRY_VERIFY(!panel->isRebuildPending()); }
    QString categoryName() const
    {
        return panel->currentFilterPresetCategory().value(QStringLiteral("name")).toString();
    }
    // The index differs with the selection, as the list holds only what suits the selected
    // objects, so tests look it up by key each time. A result of -1 means the category is not
    // offered.
    int indexOfCategoryKey(const QString& key) const
    {
        const QVariantList categories = panel->filterPresetCategories();
        for (int i = 0; i < categories.size(); ++i)
            if (categories.at(i).toMap().value(QStringLiteral("categoryKey")).toString() == key)
                return i;
        return -1;
    }
    // Entries that are not image items are skipped, and null is returned if no cell has the name.
    // A rebuild replaces the cells, so an item fetched earlier does not stand for the current one.
    ImageBrowserItemPtr itemOfPreset(const QString& name) const
    {
        for (const ImageBrowserBaseItemPtr& base : panel->presetsBrowserView()->items()) {
            const ImageBrowserItemPtr item = base.dynamicCast<ImageBrowserItem>();
            if (item && item->representedObject().value<ECFilterPresetRef>()->name() == name)
                return item;
        }
        return {};
    }
    // Gives null as long as no alert is on screen, which lets callers poll it with QTRY_VERIFY.
    QMessageBox* visibleBox() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }

    // Declared first and so destroyed last, after everything that may read presets from it.
    QTemporaryDir home;
    // Owned by the fixture, but as a plain pointer: the destructor must tear it down before
    // deleting it, and after canvas and container are gone.
    ECDocument* document = nullptr;
    ECObjectsContainer* artboard = nullptr;
    ECBaseObject* rect1 = nullptr;
    ECBaseObject* rect2 = nullptr;
    ECBaseObject* star = nullptr;
    ECBaseObject* text = nullptr;
    std::unique_ptr<ECDocumentCanvasView> canvas;
    std::unique_ptr<ContainerView> container;
    // Belongs to the container and is not to be deleted here.
    StylePresetsContentView* panel = nullptr;
};

// Looks in the built-in presets only, so a preset saved by a test under the same name cannot be
// returned. An unknown name gives null.
ECFilterPresetRef builtInPreset(const QString& name)
{
    for (const ECFilterPresetRef& preset : ECFilterPreset::builtInFilterPresets())
        if (preset->name() == name)
            return preset;
    return {};
}

} // namespace

// Covers the style presets panel from its static helpers to its threads. The first two tests call
// the helpers without a panel; the others build a PresetsFixture, select objects through the
// canvas, wait for the cells and then read the browser's items or act on them. Results are judged
// by the filters on the objects, the count of the undo stack and the files in the preset folder.
class TestStylePresets : public QObject {
    Q_OBJECT
private slots:
    void cellLayout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QSizeF>("cell");
        QTest::newRow("square previews") << 260.0 << 1.0 << "Flat" << 4 << QSizeF(58, 58);
        // The cell takes over the object's 4 to 1 shape, 120 by 30.
        QTest::newRow("wide object") << 260.0 << 4.0 << "Flat" << 1 << QSizeF(120, 30);
        // The same shape turned upright: 31 by 124 is 1 to 4. Seven such cells take 217 of the
        // 260, the rest is left over around them.
        QTest::newRow("tall object keeps the height limit") << 260.0 << 0.25 << "Flat" << 7 << QSizeF(31, 124);
        // Uses the same aspect of 4 as the wide object above but expects square cells, so the
        // category decides here and not the object.
        QTest::newRow("image category") << 260.0 << 4.0 << "ImageAdjustments" << 3 << QSizeF(80, 80);
        // One square cell, 10 less than the visible width; the aspect of 4 is ignored again.
        QTest::newRow("backgrounds stay square") << 260.0 << 4.0 << "Backgrounds" << 1 << QSizeF(250, 250);
        // Taking the same 10 from a width of 4 would give -6, so the size must stop at 1 by 1 and
        // never turn negative.
        QTest::newRow("narrower than a cell") << 4.0 << 1.0 << "Backgrounds" << 1 << QSizeF(1, 1);
        // A panel that has not been laid out yet has no width. It gets a fixed usable cell and one
        // column, so nothing is divided by zero columns later.
        QTest::newRow("no width at all") << 0.0 << 1.0 << "Flat" << 1 << QSizeF(30, 24);
    }
    void cellLayout()
    {
        QFETCH(double, width);
        QFETCH(double, aspect);
        QFETCH(QString, key);
        QFETCH(int, columns);
        QFETCH(QSizeF, cell);
        const auto layout = StylePresetsContentView::cellLayoutForVisibleWidth(width, aspect, key, true);
        QCOMPARE(layout.columns, columns);
        QCOMPARE(layout.cellSize, cell);
    }

    void substitutes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("previewClass");
        QTest::newRow("text") << "ECTextObject"
                              << "ECTextObject";
        // The one row where the preview is of another class than the source: a plain rectangle
        // stands in for the background.
        QTest::newRow("background") << "ECBackgroundObject"
                                    << "ECRectObject";
        QTest::newRow("rectangle") << "ECRectObject"
                                   << "ECRectObject";
    }
    void substitutes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, previewClass);
        std::unique_ptr<ECBaseObject> source(ECBaseObject::createObjectOfKind(kind));
        // Twice as wide as high, so the rectangle must report an aspect of 2. The text must not:
        // its sample text replaces the content and the aspect is 1.
        source->setFrame(QRectF(0, 0, 400, 200));
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(30);
        if (auto* text = qobject_cast<ECTextObject*>(source.get())) {
            text->textContainer()->setFont(font);
            text->textContainer()->setText(QStringLiteral("A long title"));
        }
        double aspect = 0;
        bool hasMaskSize = false;
        const ECPreviewObjectRef preview
            = StylePresetsContentView::makeObjectToPreview(source.get(), &aspect, &hasMaskSize);
        QVERIFY(preview);
        QCOMPARE(QString::fromLatin1(preview->metaObject()->className()), previewClass);
        // The source belongs to the document and must not be drawn from or scaled itself.
        QVERIFY(preview.get() != source.get());
        // The larger side of every preview measures 100.
        const QSizeF size = preview->transformedMaskRectWithAdditionalTransformToApply().size();
        // The 400 by 200 rectangle thus becomes 100 by 50. Rounding absorbs small differences from
        // the scaling.
        QCOMPARE(qRound(std::max(size.width(), size.height())), 100);
        if (kind == QLatin1String("ECTextObject")) {
            auto* text = qobject_cast<const ECTextObject*>(preview.get());
            // The object's own words are replaced by a short sample, while its font family is
            // carried over so that the thumbnail still resembles it.
            QCOMPARE(text->textContainer()->text(), QStringLiteral("Aa"));
            QCOMPARE(text->textContainer()->font().family(),
                     source->property("textContainer").value<ECTextContainer*>()->font().family());
            QCOMPARE(aspect, 1.0);
        } else if (kind == QLatin1String("ECBackgroundObject")) {
            QCOMPARE(qobject_cast<const ECRectObject*>(preview.get())->edgeMode(), 4);
        } else {
            QCOMPARE(aspect, 2.0);
        }
        QVERIFY(hasMaskSize);
        // No source gives no preview. The two result pointers are left out here, so they are
        // optional.
        QVERIFY(!StylePresetsContentView::makeObjectToPreview(nullptr));
    }

    void emptyGroupGivesNoItems()
    {
        PresetsFixture f;
        f.select({ f.star });
        // Makes sure there are cells to lose. Without this the final check would also pass if the
        // panel never showed anything.
        QVERIFY(!f.panel->presetsBrowserView()->items().isEmpty());
        // It has a frame but no members, so there is nothing in it a preset could be shown on. The
        // star's cells must vanish and not linger.
        auto* group = new ECGroupObject();
        f.add(group, QRectF(0, 200, 10, 10));
        f.select({ group });
        QVERIFY(f.panel->presetsBrowserView()->items().isEmpty());
    }

    void categoryIsKeptByName()
    {
        PresetsFixture f;
        f.select({ f.rect1 });
        const int gradients = f.indexOfCategoryKey(QStringLiteral("Gradients"));
        // Index 0 is also what the panel falls back to, so a category further down is needed to
        // tell keeping from resetting.
        QVERIFY(gradients > 0);
        f.panel->setCurrentFilterPresetCategoryIndex(gradients);
        const QString name = f.categoryName();
        QCOMPARE(f.panel->presetCategoryView()->categoriesPopupButton()->currentIndex(), gradients);
        // Another object with the same category: still shown.
        f.select({ f.star });
        // Compared by name and not by index, because the same category may stand at another place
        // in the star's list.
        QCOMPARE(f.categoryName(), name);
        QCOMPARE(f.panel->presetCategoryView()->categoriesPopupButton()->currentText(), name);
        // Switching to an object whose categories lack the shown one: the first category.
        auto* image = new ECImageObject();
        QImage pixels(20, 20, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        image->setImageRefFromPlatformImage(pixels);
        f.add(image, QRectF(0, 200, 40, 40));
        // Asks the presets directly which categories suit an object, so the test does not depend
        // on fixed category names.
        const auto namesOf = [](ECBaseObject* object) {
            QStringList names;
            for (const QVariant& category : ECFilterPreset::allFilterPresetsValidForObjects({ object }, true))
                names << category.toMap().value(QStringLiteral("name")).toString();
            return names;
        };
        QString only;
        // Finds a category offered for the image but not for the rectangle; if there are several,
        // the last one wins. The check below makes sure there is one at all.
        for (const QString& candidate : namesOf(image))
            if (!namesOf(f.rect1).contains(candidate))
                only = candidate;
        QVERIFY(!only.isEmpty());
        f.select({ image });
        // The index comes from the list made by namesOf, so this relies on the panel listing its
        // categories in the same order, which the next line confirms.
        f.panel->setCurrentFilterPresetCategoryIndex(namesOf(image).indexOf(only));
        QCOMPARE(f.categoryName(), only);
        f.select({ f.rect1 });
        // Panel and popup are checked separately, since the popup has its own index that must
        // follow.
        QCOMPARE(f.panel->currentFilterPresetCategoryIndex(), 0);
        QCOMPARE(f.panel->presetCategoryView()->categoriesPopupButton()->currentIndex(), 0);
    }

    void clickAppliesToEverySelectedObjectAsOneStep()
    {
        PresetsFixture f;
        f.select({ f.rect1, f.rect2 });
        const ECFilterPresetRef preset = builtInPreset(QStringLiteral("Coral"));
        QVERIFY(preset);
        f.panel->setCurrentFilterPresetCategoryIndex(f.indexOfCategoryKey(QStringLiteral("Flat")));
        // Changing the category also queues a rebuild, and until it is done the browser still
        // holds the cells of the old one.
        f.waitForItems();
        const ImageBrowserItemPtr item = f.itemOfPreset(QStringLiteral("Coral"));
        QVERIFY(item);
        QUndoStack* stack = f.document->undoManager();
        const int before = stack->count();
        f.panel->imageBrowserViewDidClickOnItem(f.panel->presetsBrowserView(), item, nullptr);
        // Changes to both rectangles gather in one implicit group. Closing it ends the step, so
        // the count can be compared: one more than before, not one for each object.
        ECUndo::closeImplicitGroup(stack);
        for (ECBaseObject* object : { f.rect1, f.rect2 }) {
            QStringList classes;
            for (QObject* filter : object->filters())
                classes << QString::fromLatin1(filter->metaObject()->className());
            // The classes are compared in order with those the preset names, so a missing, surplus
            // or misplaced filter is noticed.
            QCOMPARE(classes, preset->filterClassNames());
        }
        QCOMPARE(f.star->filters().size(), 0);
        QCOMPARE(stack->count(), before + 1);
        // One undo has to clear both rectangles, which shows that the single step holds the whole
        // click.
        stack->undo();
        QCOMPARE(f.rect1->filters().size(), 0);
        QCOMPARE(f.rect2->filters().size(), 0);
    }

    void clickWithNothingSelectedAlerts()
    {
        PresetsFixture f;
        f.select({ f.rect1 });
        f.panel->setCurrentFilterPresetCategoryIndex(f.indexOfCategoryKey(QStringLiteral("Flat")));
        f.waitForItems();
        const ImageBrowserItemPtr item = f.itemOfPreset(QStringLiteral("Coral"));
        QVERIFY(item);
        // Done without waiting, and the item was fetched beforehand: this is a click on a cell the
        // user still sees after the selection has gone.
        f.canvas->setSelectedObjects({});
        f.panel->imageBrowserViewDidClickOnItem(f.panel->presetsBrowserView(), item, nullptr);
        // Retried because the alert need not be on screen by the time the click handler returns.
        QTRY_VERIFY(f.visibleBox());
        QCOMPARE(f.visibleBox()->text(), localized(QStringLiteral("_PresetView_SelectALayerMessage")));
        QCOMPARE(f.visibleBox()->icon(), QMessageBox::Warning);
        for (ECBaseObject* object : { f.rect1, f.rect2, f.star })
            QCOMPARE(object->filters().size(), 0);
        // Zero is exact, as the fixture cleared the stack: a refused click must not leave an empty
        // step behind.
        QCOMPARE(f.document->undoManager()->count(), 0);
    }

    // The thumbnail shows the object in the preset's colour, and an edit renames the cells.
    void thumbnailsAreRealAndFollowEdits()
    {
        PresetsFixture f;
        f.select({ f.rect1 });
        f.panel->setCurrentFilterPresetCategoryIndex(f.indexOfCategoryKey(QStringLiteral("Flat")));
        f.waitForItems();
        ImageBrowserItemPtr item = f.itemOfPreset(QStringLiteral("Coral"));
        QVERIFY(item);
        // Called directly, without the browser, with a scale of 2 as on a high-density screen.
        const QImage image = f.panel->imageBrowserViewRequestsImageForItem(f.panel->presetsBrowserView(), item, 2.0);
        QVERIFY(!image.isNull());
        // The centre lies well inside the rectangle, away from its edges and any margin, so the
        // pixel shows the plain fill.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(centre.name(), QStringLiteral("#ff6f59"));
        // The browser asks for it too and gets an image.
        QTRY_VERIFY(f.itemOfPreset(QStringLiteral("Coral"))->hasImage());

        // Kept for comparison: the frame goes from 40 by 30 to 80 by 30, which changes the shape
        // to preview, and the new cell must be distinguishable from the old one.
        const QString identifier = item->identifier();
        f.rect1->setFrame(QRectF(10, 10, 80, 30));
        f.waitForItems();
        // Fetched anew because the rebuild has made new items; the old pointer would still show
        // the old identifier.
        item = f.itemOfPreset(QStringLiteral("Coral"));
        QVERIFY(item);
        QVERIFY(item->identifier() != identifier);
        QTRY_VERIFY(f.itemOfPreset(QStringLiteral("Coral"))->hasImage());
    }

    void deleteIsOfferedForUserPresetsOnly()
    {
        PresetsFixture f;
        // Styles the rectangle first, since the user preset is then made from the filters found on
        // it.
        f.rect1->addFilter(builtInPreset(QStringLiteral("Coral"))->createFilters().value(0));
        ECFilterPresetRef saved = ECFilterPreset::presetFromObjectFilters(f.rect1);
        QVERIFY(saved);
        QString reason;
        QVERIFY2(ECFilterPreset::saveFilterPresetToUserPresets(saved, &reason), qPrintable(reason));
        // A different object from the one the preset was saved from, so the user category has to
        // be offered beyond its source.
        f.select({ f.star });
        const int user = f.indexOfCategoryKey(QString::fromLatin1(ECFilterPreset::userPresetsCategoryKey));
        QVERIFY(user >= 0);
        f.panel->setCurrentFilterPresetCategoryIndex(user);
        f.waitForItems();
        const QList<ImageBrowserBaseItemPtr> items = f.panel->presetsBrowserView()->items();
        // Exactly one, because the preset folder is private to the fixture and holds only what was
        // saved above.
        QCOMPARE(items.size(), 1);
        const ImageBrowserItemPtr userItem = items.first().dynamicCast<ImageBrowserItem>();
        const ECFilterPresetRef userPreset = userItem->representedObject().value<ECFilterPresetRef>();
        QVERIFY(userPreset->isUserPreset());
        const QDir folder(ECFilterPreset::urlForUserSavedFilterPresets().toLocalFile());
        QCOMPARE(folder.entryList(QDir::Files).size(), 1);

        // A built-in preset has no menu.
        f.panel->setCurrentFilterPresetCategoryIndex(f.indexOfCategoryKey(QStringLiteral("Flat")));
        f.waitForItems();
        QVERIFY(
            !f.panel->contextualMenuForItem(f.itemOfPreset(QStringLiteral("Coral")), f.panel->presetsBrowserView()));

        // The caller owns the returned menu. The item comes from a category that is no longer
        // shown, but the shared pointer keeps it usable.
        std::unique_ptr<QMenu> menu(f.panel->contextualMenuForItem(userItem, f.panel->presetsBrowserView()));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(),
                 localized(QStringLiteral("_StylePresetsContentView_DeleteUserStylePreset")));
        menu->actions().first()->trigger();
        // The file is gone as soon as the action has run, while the cells and categories follow
        // with the next rebuild.
        QCOMPARE(folder.entryList(QDir::Files).size(), 0);
        f.waitForItems();
        // The user category went with its only preset.
        QCOMPARE(f.indexOfCategoryKey(QString::fromLatin1(ECFilterPreset::userPresetsCategoryKey)), -1);
    }

    // A preset file the core cannot read is left out; the others of the category still show.
    void unreadableUserPresetIsSkipped()
    {
        PresetsFixture f;
        f.rect1->addFilter(builtInPreset(QStringLiteral("Coral"))->createFilters().value(0));
        QVERIFY(ECFilterPreset::saveFilterPresetToUserPresets(ECFilterPreset::presetFromObjectFilters(f.rect1)));
        const QDir folder(ECFilterPreset::urlForUserSavedFilterPresets().toLocalFile());
        // The right extension matters: with another one the file could be passed over for its
        // name, and its unreadable content would never be tried.
        QFile broken(folder.filePath(QStringLiteral("broken.") + QLatin1String(ECFilterPreset::fileExtension)));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a preset at all");
        broken.close();
        // The broken file was written behind the core's back, so the presets have to be read again
        // to take notice of it.
        ECFilterPreset::reloadUserPresets();
        f.select({ f.star });
        const int user = f.indexOfCategoryKey(QString::fromLatin1(ECFilterPreset::userPresetsCategoryKey));
        QVERIFY(user >= 0);
        f.panel->setCurrentFilterPresetCategoryIndex(user);
        f.waitForItems();
        QCOMPARE(f.panel->presetsBrowserView()->items().size(), 1);
    }

    // A user preset whose file is gone cannot be deleted: the reason shows, nothing else changes.
    void refusedDeletionShowsTheReason()
    {
        PresetsFixture f;
        f.select({ f.rect1 });
        // Built by hand and never saved, so it claims the user category without having a file in
        // the folder.
        const auto ghost
            = std::make_shared<const ECFilterPreset>(QStringLiteral("ghost"), QStringLiteral("Ghost"),
                                                     QString::fromLatin1(ECFilterPreset::userPresetsCategoryKey),
                                                     builtInPreset(QStringLiteral("Coral"))->archivedFilters(), true);
        QString reason;
        // Called directly first to learn the reason. As a refusal changes nothing, the panel's
        // attempt below fails in the same way and must show the same text.
        QVERIFY(!ECFilterPreset::deleteUserPreset(ghost, &reason));
        f.panel->deleteUserPreset(ghost);
        QTRY_VERIFY(f.visibleBox());
        QCOMPARE(f.visibleBox()->informativeText(), reason);
    }

    // A preset whose filters cannot be made styles nothing and records no step.
    void unusablePresetChangesNothing()
    {
        PresetsFixture f;
        f.select({ f.rect1, f.rect2 });
        // Gives the second rectangle a style to lose: if the panel removed the old filters before
        // finding the new ones unusable, the count of 1 below would drop to 0.
        f.rect2->addFilter(builtInPreset(QStringLiteral("Coral"))->createFilters().value(0));
        // Ends the step made by the setup, so that it is part of the count taken next and is not
        // mistaken for one made by the preset.
        ECUndo::closeImplicitGroup(f.document->undoManager());
        const int before = f.document->undoManager()->count();
        QCborArray filters;
        QCborMap unknown;
        // No filter class has this name, so the archive is well formed but nothing can be created
        // from it.
        unknown.insert(QStringLiteral("class"), QStringLiteral("NoSuchFilter"));
        filters.append(unknown);
        const auto unusable = std::make_shared<const ECFilterPreset>(QStringLiteral("bad"), QStringLiteral("Bad"),
                                                                     QStringLiteral("Flat"), filters, false);
        f.panel->applyPreset(unusable);
        // Closes any group the attempt may have opened; an unwanted step would then show in the
        // count.
        ECUndo::closeImplicitGroup(f.document->undoManager());
        QCOMPARE(f.rect1->filters().size(), 0);
        QCOMPARE(f.rect2->filters().size(), 1);
        QCOMPARE(f.document->undoManager()->count(), before);
    }

    // Requests keep the preview object they were made with, through selection changes and
    // the panel's teardown.
    void requestsSurviveSelectionChangesAndTeardown()
    {
        PresetsFixture f;
        f.select({ f.star });
        const QList<ImageBrowserBaseItemPtr> items = f.panel->presetsBrowserView()->items();
        QVERIFY(items.size() > 4);
        // Holding this reference also keeps the object's address from being reused, so the later
        // comparison with the new preview is reliable.
        const ECPreviewObjectRef first = f.panel->objectToPreview();
        QVERIFY(first);
        // Atomic because the workers raise it from several pool threads at once.
        std::atomic<int> images { 0 };
        QList<QFuture<void>> running;
        StylePresetsContentView* panel = f.panel;
        ImageBrowserView* browser = f.panel->presetsBrowserView();
        for (const ImageBrowserBaseItemPtr& base : items) {
            const ImageBrowserItemPtr item = base.dynamicCast<ImageBrowserItem>();
            if (!item)
                continue;
            // The item is captured by value, so each worker keeps it alive although the browser
            // replaces its cells meanwhile. The counter is captured by reference, so the futures
            // must be finished before this function ends.
            running << QtConcurrent::run([panel, browser, item, &images] {
                if (!panel->imageBrowserViewRequestsImageForItem(browser, item, 1.0).isNull())
                    ++images;
            });
        }
        // The main thread lets go of the first preview while the workers draw it.
        f.canvas->setSelectedObjects({ f.rect1 });
        // The preview is replaced within the selection change, without waiting for the cells, so
        // workers still running draw an object the panel has already let go of.
        QVERIFY(f.panel->objectToPreview() != first);
        f.canvas->setSelectedObjects({ f.text });
        for (QFuture<void>& future : running)
            future.waitForFinished();
        // Not one request may come back empty, even though the selection changed twice while they
        // ran.
        QCOMPARE(images.load(), int(running.size()));

        // Teardown waits for the browser's own requests and leaves nothing running.
        f.canvas->setSelectedObjects({ f.star });
        QTRY_VERIFY(!f.panel->isRebuildPending());
        // Gives the browser a chance to start requests of its own, so that the teardown meets work
        // in progress.
        QCoreApplication::processEvents();
        f.panel->teardown();
        QVERIFY(f.panel->presetsBrowserView()->isTornDown());
        QVERIFY(!f.panel->objectToPreview());
        // A selection change after the teardown must not wake the panel; the short wait leaves
        // time for anything queued to run.
        f.canvas->setSelectedObjects({ f.rect2 });
        QTest::qWait(30);
        QVERIFY(f.panel->isTornDown());
    }
};

QTEST_MAIN(TestStylePresets)
#include "tst_stylepresets.moc"
