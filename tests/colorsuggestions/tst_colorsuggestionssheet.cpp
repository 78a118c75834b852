// SPDX-License-Identifier: GPL-3.0-or-later
// The colour suggestions sheet, its tile grid and its palettes: settings, pages, ownership of
// the refine copy, the live-render cut-off, layout and click routing.
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/support/ECUndo.h"
#include "core/support/KTRandomHelper.h"
#include "design/ColorSuggestionsSheet.h"
#include "design/ColorSuggestionsSheetColorPaletteView.h"
#include "design/ColorSuggestionsSheetSuggestionsCollectionView.h"
#include "platform/foundation/UserDefaults.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

using AdjustableColor = ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor;

// Holds what a sheet test needs: private settings, a document with two filled rectangles and a
// window to open the sheet on. A failed QVERIFY or QCOMPARE returns from the test at once, so the
// clean-up sits in the destructor, where it runs on that path too.
struct Fixture {
    QTemporaryDir home;
    // Declared after the temporary folder and so destroyed before it: the settings object goes
    // while the folder that holds its file still exists.
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    std::unique_ptr<QWidget> window;
    ECBaseObject* red = nullptr;

    Fixture()
    {
        // The fixed seed makes the values drawn from this helper repeat from run to run.
        KTRandomHelper::seed(7);
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        // The standard defaults are process-wide and held as a raw pointer, so they must be set
        // before a sheet opens and cleared again before this object dies.
        UserDefaults::setStandard(defaults.get());
        ECObjectsContainer* board = document->primaryObjectsContainer();
        red = ECDrawingBuilder::place<ECRectObject>(board, { 100, 100 }, { 120, 120 });
        ECDrawingBuilder::fill(red, QColor(200, 40, 40));
        ECDrawingBuilder::fill(ECDrawingBuilder::place<ECRectObject>(board, { 300, 200 }, { 120, 120 }),
                               QColor(30, 80, 210));
        // Ends the undo group that the drawing above may have left open. Tests take the undo count
        // as their baseline right after this constructor, and later edits must not merge into the
        // set-up step.
        ECUndo::closeImplicitGroup(document->undoManager());
        window = std::make_unique<QWidget>();
        window->resize(1400, 900);
        window->show();
    }
    ~Fixture()
    {
        // The window goes first and the deferred deletions are run by hand, because no event loop
        // is sure to turn again here. Sheets were handed the document and its container, so what
        // is waiting for deletion has to be gone before the teardown.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document->teardown();
        UserDefaults::setStandard(nullptr);
    }
    // Opens the sheet on the fixture's window and returns it. Tests don't delete the pointer; they
    // end the sheet by closing, cancelling or applying. Settings that it should pick up have to be
    // stored before this call.
    ColorSuggestionsSheet* open()
    {
        auto* sheet = KTBaseSheet::create<ColorSuggestionsSheet>(document->primaryObjectsContainer(), document.get());
        sheet->openAsSheetModalForWindow(window.get());
        return sheet;
    }
    // Reads the colour from the document itself, not from a suggestion, so it shows whether an
    // edit has reached the real drawing. The rectangle's first filter must be the colour fill, as
    // the cast result is used without a check.
    QColor redNow() const { return qobject_cast<ECFillWithColorFilter*>(red->filters().first())->color(); }
};

// Counts the two delegate calls separately, so a test can show that one click reached one handler
// and left the other alone.
struct Clicks : ColorSuggestionsSheetSuggestionsCollectionViewDelegate {
    int chosen = 0, newDocuments = 0;
    void suggestionsCollectionViewDidClickOnSuggestionView(
        ColorSuggestionsSheetSuggestionsCollectionView*,
        ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView*) override
    {
        ++chosen;
    }
    void suggestionsCollectionViewWantsNewDocumentForSuggestionView(
        ColorSuggestionsSheetSuggestionsCollectionView*,
        ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView*) override
    {
        ++newDocuments;
    }
};

// A grid in a scroll area of a given visible width, with `count` suggestions of a 200 × 100
// artboard.
struct Grid {
    std::unique_ptr<QScrollArea> area { new QScrollArea };
    // Has no parent until the constructor hands it to the scroll area, which then owns it, so it
    // is never deleted here.
    ColorSuggestionsSheetSuggestionsCollectionView* view = new ColorSuggestionsSheetSuggestionsCollectionView;
    QList<ECObjectsContainerColorDesignSuggestion*> suggestions;
    Grid(int width, int count, const QString& label = QStringLiteral("Varied Blue"))
    {
        // The scroll area leaves the grid at its own size, so the height that tests read is the
        // one the grid gave itself.
        area->setWidgetResizable(false);
        // With no vertical scroll bar and no frame, the viewport is exactly as wide as the
        // requested width, and the expected tile widths can be worked out from that number.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(view);
        area->resize(width, 600);
        // Qt delivers a hidden widget's resize event only once it is shown. Showing the area here
        // gives the viewport its real width before any suggestions are set.
        area->show();
        for (int i = 0; i < count; ++i) {
            auto* board = new ECObjectsContainer();
            // The 2:1 shape is what the tile height in gridLayout is worked out from; changing it
            // changes the expected heights there.
            board->setSize({ 200, 100 });
            // The red part rises by 20 for each board, so the drawings differ. Seven boards end at
            // 120; index 12 would give 240, and index 13 would leave the 0 to 255 range.
            ECDrawingBuilder::fill(ECDrawingBuilder::place<ECRectObject>(board, { 100, 50 }, { 80, 40 }),
                                   QColor(20 * i, 100, 200));
            suggestions.append(new ECObjectsContainerColorDesignSuggestion(board, label, area.get()));
        }
    }
};

// Builds a cluster with just a colour and a use count, enough for the palette tests, which order
// by use and read the original colour. The other fields keep their initial values.
std::shared_ptr<const ECColorDesignCluster> cluster(const QColor& color, int uses)
{
    auto c = std::make_shared<ECColorDesignCluster>();
    c->representative = color;
    c->usageCount = uses;
    return c;
}

} // namespace

// Each slot builds its own fixture, grid or bare widgets, so no objects pass from one test to the
// next. Qt Test calls a slot ending in _data first and then runs the slot of the same name once
// for each row.
class TestColorSuggestionsSheet : public QObject {
    Q_OBJECT
private slots:
    // Starts from an empty settings file. Opening the sheet must store five keys, while the hue
    // mode and the saturation and value switches stay unwritten until the user changes them.
    void firstOpeningWritesFiveDefaults()
    {
        Fixture f;
        ColorSuggestionsSheet* sheet = f.open();
        const QStringList written { ColorSuggestionsSheet::SuggestionsCountKey,
                                    ColorSuggestionsSheet::ColorSimilarityThresholdKey,
                                    ColorSuggestionsSheet::RandomizeHueKey, ColorSuggestionsSheet::AutoFillModeKey,
                                    ColorSuggestionsSheet::SuggestionsViewWidthKey };
        for (const QString& key : written)
            QVERIFY2(f.defaults->contains(key), qPrintable(key));
        for (const QString& key :
             { ColorSuggestionsSheet::ColorHueSuggestionsModeKey, ColorSuggestionsSheet::RandomizeSaturationKey,
               ColorSuggestionsSheet::RandomizeValueKey })
            QVERIFY2(!f.defaults->contains(key), qPrintable(key));
        QCOMPARE(f.defaults->intValue(ColorSuggestionsSheet::SuggestionsCountKey), 7);
        QCOMPARE(sheet->optionsSuggestionsCountSlider()->value(), 7);
        // The slider counts in whole percent while the stored threshold is a fraction: 20 here
        // stands for 0.2, just as 0.45 shows as 45 and 60 is stored as 0.6 in the tests below.
        QCOMPARE(sheet->optionsColorSimilarityThresholdSlider()->value(), 20);
        QVERIFY(sheet->optionsRandomizeColorHueButton()->isChecked());
        QCOMPARE(sheet->optionsAutoFillPopUpButton()->currentData().toInt(), 1);
        QCOMPARE(sheet->optionsSuggestionViewWidthSlider()->value(), 400);
        // The tiles may arrive after opening, so this keeps the event loop running until all seven
        // are there or the wait times out.
        QTRY_COMPARE(sheet->collectionView()->suggestionViews().size(), 7);
        sheet->close();
    }

    // Stored values come back, and values a damaged settings file holds are kept in range.
    void storedValuesSurviveAndAreBounded()
    {
        Fixture f;
        // The values go in before the sheet opens, since opening is when it reads them. The count
        // of 999 must come out as 30, in the generator and on the slider alike.
        f.defaults->setValue(ColorSuggestionsSheet::SuggestionsCountKey, 999);
        f.defaults->setValue(ColorSuggestionsSheet::ColorSimilarityThresholdKey, 0.45);
        f.defaults->setValue(ColorSuggestionsSheet::ColorHueSuggestionsModeKey, 3);
        f.defaults->setValue(ColorSuggestionsSheet::RandomizeValueKey, true);
        // A negative width must become 1, the least the grid is expected to accept here, so that
        // it never works with a zero or negative tile width.
        f.defaults->setValue(ColorSuggestionsSheet::SuggestionsViewWidthKey, -5);
        ColorSuggestionsSheet* sheet = f.open();
        QCOMPARE(sheet->suggestionGenerator()->suggestionsCount(), 30);
        QCOMPARE(sheet->optionsSuggestionsCountSlider()->value(), 30);
        QCOMPARE(sheet->optionsColorSimilarityThresholdSlider()->value(), 45);
        QCOMPARE(sheet->optionsColorHueSuggestionsModePopUpButton()->currentData().toInt(), 3);
        QVERIFY(sheet->optionsRandomizeColorValueButton()->isChecked());
        QCOMPARE(sheet->collectionView()->proposedSuggestionViewWidth(), 1);
        QTRY_COMPARE(sheet->collectionView()->suggestionViews().size(), 30);
        sheet->close();
    }

    void optionControlsWriteAndReach_data()
    {
        QTest::addColumn<int>("control");
        // The numbers match the cases 0 to 7 in the test below. A new case needs a higher bound
        // here, or it never runs; a number without a case would only open and close the sheet.
        for (int i = 0; i < 8; ++i)
            QTest::newRow(qPrintable(QStringLiteral("control %1").arg(i))) << i;
    }
    // Changes one control per row and checks both ends: the stored setting and the object that
    // uses it, which is the generator for cases 0 to 6 and the grid for case 7.
    void optionControlsWriteAndReach()
    {
        QFETCH(int, control);
        Fixture f;
        ColorSuggestionsSheet* sheet = f.open();
        ECObjectsContainerColorDesignSuggestionGenerator* g = sheet->suggestionGenerator();
        switch (control) {
        case 0:
            sheet->optionsSuggestionsCountSlider()->setValue(12);
            QCOMPARE(f.defaults->intValue(ColorSuggestionsSheet::SuggestionsCountKey), 12);
            QCOMPARE(g->suggestionsCount(), 12);
            break;
        case 1:
            sheet->optionsColorSimilarityThresholdSlider()->setValue(60);
            QCOMPARE(f.defaults->doubleValue(ColorSuggestionsSheet::ColorSimilarityThresholdKey), 0.6);
            QCOMPARE(g->colorSimilarityThreshold(), 0.6);
            break;
        case 2:
            sheet->optionsColorHueSuggestionsModePopUpButton()->setCurrentIndex(4);
            // Setting the index in code does not emit Qt's activated signal, which is kept for
            // choices by the user. Calling the handler directly makes the test independent of
            // which signal is connected.
            sheet->optionsColorHueSuggestionsModePopUpButtonChanged();
            QCOMPARE(f.defaults->intValue(ColorSuggestionsSheet::ColorHueSuggestionsModeKey), 4);
            QCOMPARE(g->colorHueSuggestionMode(), 4);
            break;
        case 3:
            sheet->optionsAutoFillPopUpButton()->setCurrentIndex(2);
            sheet->optionsAutoFillPopUpButtonChanged();
            QCOMPARE(f.defaults->intValue(ColorSuggestionsSheet::AutoFillModeKey), 2);
            QCOMPARE(g->autoFillMode(), 2);
            break;
        case 4:
            // Hue starts switched on, so this click turns it off; the saturation and value buttons
            // below start off, and the same click turns them on.
            sheet->optionsRandomizeColorHueButton()->click();
            // The fallback is true, so a missing key would fail the comparison. Only a stored
            // false passes.
            QCOMPARE(f.defaults->boolValue(ColorSuggestionsSheet::RandomizeHueKey, true), false);
            QVERIFY(!g->randomizeColorHue());
            break;
        case 5:
            sheet->optionsRandomizeColorSaturationButton()->click();
            QVERIFY(f.defaults->boolValue(ColorSuggestionsSheet::RandomizeSaturationKey));
            QVERIFY(g->randomizeColorSaturation());
            break;
        case 6:
            sheet->optionsRandomizeColorValueButton()->click();
            QVERIFY(f.defaults->boolValue(ColorSuggestionsSheet::RandomizeValueKey));
            QVERIFY(g->randomizeColorValue());
            break;
        case 7:
            sheet->optionsSuggestionViewWidthSlider()->setValue(250);
            QCOMPARE(f.defaults->intValue(ColorSuggestionsSheet::SuggestionsViewWidthKey), 250);
            QCOMPARE(sheet->collectionView()->proposedSuggestionViewWidth(), 250);
            break;
        }
        sheet->close();
    }

    // Pages: a tile opens page 2 with a copy of its own; another tile after Back replaces the
    // copy; Cancel leaves the document as it was; applying is one undo step.
    void pagesRefineAndApply()
    {
        Fixture f;
        // Taken before the sheet opens, so any undo step left by opening, refining or going back
        // would show in the final count.
        const int steps = f.document->undoManager()->count();
        ColorSuggestionsSheet* sheet = f.open();
        QTRY_COMPARE(sheet->collectionView()->suggestionViews().size(), 7);
        QVERIFY(sheet->backButton()->isHidden());
        QVERIFY(!sheet->applyInCurrentObjectsContainerButton()->isEnabled());
        // Keeps the list of tile pointers for the whole test. Tiles 2 and 3 are used after page 2
        // has opened, so changing pages must not rebuild the grid.
        auto tiles = sheet->collectionView()->suggestionViews();
        sheet->suggestionsCollectionViewDidClickOnSuggestionView(sheet->collectionView(), tiles[1]);
        QCOMPARE(sheet->currentFrontContainerView(), sheet->refineContainerView());
        QVERIFY(!sheet->backButton()->isHidden());
        QVERIFY(sheet->optionsButton()->isHidden() && sheet->regenerateButton()->isHidden());
        QVERIFY(sheet->applyInCurrentObjectsContainerButton()->isEnabled());
        // A QPointer turns null when its object is deleted, which lets the test see later that
        // this copy was released.
        QPointer<ECObjectsContainerColorDesignSuggestion> first = sheet->currentRefineSuggestion();
        QVERIFY(first && first != tiles[1]->suggestion());
        // Comparing the suggestions alone would not be enough: two suggestions could still share
        // one container, and refining would then recolour the tile as well.
        QVERIFY(first->objectsContainer() != tiles[1]->suggestion()->objectsContainer());
        QCOMPARE(sheet->refineCanvasView()->document()->primaryObjectsContainer(), first->objectsContainer());
        // The copy starts with settled colours: randomising is off and no random colour is
        // remembered, so a right click in the refine palette has only the original colour to
        // return to.
        for (const auto* color : first->adjustableColors())
            QVERIFY(!color->shouldRandomizeAdjustedColor() && !color->originalRandomizedColor());
        // A tile on page 2 is ignored.
        sheet->suggestionsCollectionViewDidClickOnSuggestionView(sheet->collectionView(), tiles[2]);
        QCOMPARE(sheet->currentRefineSuggestion(), first.data());
        // Refining changes the copy only; the refine palette leaves the grid alone.
        sheet->paletteViewWillBeginChangingColor(sheet->refinePaletteView());
        QVERIFY(!sheet->collectionView()->isCurrentlyChangingSuggestions());
        first->adjustableColors().first()->setAdjustedAndSimilarColor(0, 1, 0, 1);
        sheet->paletteViewDidEndChangingColor(sheet->refinePaletteView());
        // The copy has been recoloured by now, yet the document must still show the fixture's red,
        // because nothing has been applied.
        QCOMPARE(f.redNow(), QColor(200, 40, 40));
        sheet->back();
        QCOMPARE(sheet->currentFrontContainerView(), sheet->suggestionsContainerView());
        sheet->suggestionsCollectionViewDidClickOnSuggestionView(sheet->collectionView(), tiles[3]);
        QTRY_VERIFY(!first); // released, never applied
        // Read before applying, so the test does not rely on the copy living on afterwards. It
        // takes the first object of the copy to be the counterpart of the fixture's red rectangle.
        const QColor wanted = qobject_cast<ECFillWithColorFilter*>(sheet->currentRefineSuggestion()
                                                                       ->objectsContainer()
                                                                       ->allObjectsIncludingSubObjects()
                                                                       .first()
                                                                       ->filters()
                                                                       .first())
                                  ->color();
        sheet->applyInCurrentObjectsContainer();
        QCOMPARE(f.redNow(), wanted);
        // Closes the group that applying may have left open, so the whole recolouring counts as
        // one step. The single undo below must then bring the red back.
        ECUndo::closeImplicitGroup(f.document->undoManager());
        QCOMPARE(f.document->undoManager()->count(), steps + 1);
        QVERIFY(ECUndo::undo(f.document->undoManager()));
        QCOMPARE(f.redNow(), QColor(200, 40, 40));
    }

    void cancelChangesNothing()
    {
        Fixture f;
        const int steps = f.document->undoManager()->count();
        ColorSuggestionsSheet* sheet = f.open();
        QTRY_COMPARE(sheet->collectionView()->suggestionViews().size(), 7);
        sheet->suggestionsCollectionViewDidClickOnSuggestionView(sheet->collectionView(),
                                                                 sheet->collectionView()->suggestionViews().first());
        // Makes a real change on the copy first, so that cancelling has something to throw away.
        sheet->currentRefineSuggestion()->adjustableColors().first()->setAdjustedAndSimilarColor(0, 0, 1, 1);
        sheet->cancelOperation();
        // Runs the pending deletions before the checks, so that any undo step or container left
        // behind by the sheet's own clean-up is counted too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ECUndo::closeImplicitGroup(f.document->undoManager());
        QCOMPARE(f.document->undoManager()->count(), steps);
        QCOMPARE(f.redNow(), QColor(200, 40, 40));
        QCOMPARE(f.document->objectsContainersCount(), 1);
    }

    // Only the page-1 palette marks the grid as changing.
    void pagePaletteDragsTheGrid()
    {
        Fixture f;
        ColorSuggestionsSheet* sheet = f.open();
        QTRY_COMPARE(sheet->collectionView()->suggestionViews().size(), 7);
        sheet->paletteViewWillBeginChangingColor(sheet->suggestionsColorPaletteView());
        QVERIFY(sheet->collectionView()->isCurrentlyChangingSuggestions());
        QVERIFY(sheet->suggestionsPaletteViewWillBeginChangingColorCalled());
        // Taken after the drag has begun, so the comparison below counts just the renders made by
        // its end, of which there must be exactly one.
        const int renders = sheet->collectionView()->renderCount();
        sheet->paletteViewDidEndChangingColor(sheet->suggestionsColorPaletteView());
        QVERIFY(!sheet->collectionView()->isCurrentlyChangingSuggestions());
        QCOMPARE(sheet->collectionView()->renderCount(), renders + 1);
        sheet->close();
    }

    void gridLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("proposed");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("rows");
        // 1000 / 400 is 2.5, and three columns are expected: 1000 / 3 is cut to 333, and seven
        // tiles then need three rows. In the next row 300 is less than the proposed 400, so one
        // column takes the full 300 and two tiles make two rows.
        QTest::newRow("1000 / 400: three of 333") << 1000 << 400 << 7 << 333 << 3;
        QTest::newRow("one wide column") << 300 << 400 << 2 << 300 << 2;
        QTest::newRow("no suggestions") << 1000 << 400 << 0 << 0 << 0;
    }
    void gridLayout()
    {
        QFETCH(int, width);
        QFETCH(int, proposed);
        QFETCH(int, count);
        QFETCH(int, tileWidth);
        QFETCH(int, rows);
        Grid g(width, count);
        g.view->setProposedSuggestionViewWidth(proposed);
        g.view->setSuggestions(g.suggestions);
        QCOMPARE(g.view->suggestionViews().size(), count);
        // An empty grid must shrink to no height and never render. The early return also keeps the
        // code below from calling first() on an empty list.
        if (count == 0) {
            QCOMPARE(g.view->height(), 0);
            QCOMPARE(g.view->renderCount(), 0);
            return;
        }
        // The tile has 24 of margin in each direction around a preview that keeps the board's
        // shape. For 333: 309 * 100 / 200 is 154.5, plus 24 is 178.5, cut to 178, so three rows
        // are 534 high. For 300: 138 + 24 is 162, and two rows are 324.
        const int tileHeight = int(100 * float(tileWidth - 24) / 200 + 24);
        for (auto* tile : g.view->suggestionViews())
            QCOMPARE(tile->width(), tileWidth);
        QCOMPARE(g.view->height(), rows * tileHeight);
        // A lower bound, not an exact count, because showing and resizing may cause renders of
        // their own.
        QVERIFY(g.view->renderCount() >= 1);
        QVERIFY(!g.view->suggestionViews().first()->cachedImage().isNull());
    }

    // The grid sits in a plain widget instead of a scroll area, so it has no visible width to
    // divide. Setting suggestions must still create the tile, but leave it unrendered at its
    // starting 100 × 100 rectangle.
    void gridWithoutWidthDoesNotLayOut()
    {
        auto* view = new ColorSuggestionsSheetSuggestionsCollectionView;
        std::unique_ptr<QWidget> owner(new QWidget);
        view->setParent(owner.get());
        auto* board = new ECObjectsContainer();
        auto* suggestion = new ECObjectsContainerColorDesignSuggestion(board, QString(), owner.get());
        view->setSuggestions({ suggestion });
        QCOMPARE(view->renderCount(), 0);
        QCOMPARE(view->suggestionViews().first()->geometry(), QRect(0, 0, 100, 100));
    }

    // A live render slower than the budget fades every tile and skips the next live render;
    // the end of the drag renders once more and clears the fade.
    void liveRenderCutOff()
    {
        Grid g(800, 3);
        // The first render happens before the slow hook is installed, so only the live renders
        // below can go over the budget.
        g.view->setSuggestions(g.suggestions);
        g.view->setTileRenderHookForTesting(
            [](ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView*) { QThread::msleep(250); });
        g.view->willBeginToChangeSuggestions();
        // The baseline for both checks below: the slow live render adds one, the skipped one adds
        // nothing and the final render adds the second.
        const int before = g.view->renderCount();
        g.view->renderSuggestionViewsWithLiveChangesIfFastEnough(true);
        QVERIFY(g.view->preventLiveUpdatesDuringChanges());
        for (auto* tile : g.view->suggestionViews())
            QVERIFY(tile->liveUpdatesDisabled());
        g.view->renderSuggestionViewsWithLiveChangesIfFastEnough(true);
        QCOMPARE(g.view->renderCount(), before + 1);
        // Takes the delay away before the drag ends, so the closing render is quick and the test
        // does not sleep again.
        g.view->setTileRenderHookForTesting({});
        g.view->didEndToChangeSuggestions();
        QCOMPARE(g.view->renderCount(), before + 2);
        QVERIFY(!g.view->preventLiveUpdatesDuringChanges());
        for (auto* tile : g.view->suggestionViews())
            QVERIFY(!tile->liveUpdatesDisabled());
    }

    void popInDurations()
    {
        Grid g(1000, 4);
        g.view->setSuggestionsAndAnimate(g.suggestions);
        const auto tiles = g.view->suggestionViews();
        QCOMPARE(tiles.last()->popInDuration(), 1.0);
        // Durations rise through the grid and end at 1. With four tiles the first gets 0.5 + 0.5 /
        // 4 = 0.625; the small tolerance allows for rounding.
        QVERIFY(std::abs(tiles.first()->popInDuration() - (0.5 + 0.5 / 4)) < 1e-6);
    }

    void tileHoverAndButton()
    {
        Grid labelled(1000, 1);
        labelled.view->setSuggestions(labelled.suggestions);
        // A labelled tile needs a hover bar 24 higher than one with an empty label: 56 against 32.
        QCOMPARE(labelled.view->suggestionViews().first()->hoverBarHeight(), 56);
        Grid plain(1000, 1, QString());
        plain.view->setSuggestions(plain.suggestions);
        QCOMPARE(plain.view->suggestionViews().first()->hoverBarHeight(), 32);
        // A narrow tile: the button spans the preview less 6 on the left and 10 on the right.
        Grid narrow(60, 1);
        narrow.view->setProposedSuggestionViewWidth(60);
        narrow.view->setSuggestions(narrow.suggestions);
        auto* tile = narrow.view->suggestionViews().first();
        const QRectF p = tile->rectForPreviewImage();
        // The 16 taken off the width is the 6 on the left plus the 10 on the right, so a preview
        // 36 wide would leave a button of 20.
        QCOMPARE(tile->rectForCreateDocumentButton(), QRectF(p.x() + 6, p.y() + 8, p.width() - 16, 20));
    }

    void clicksRouteToButtonOrTile()
    {
        Grid g(1000, 1);
        Clicks clicks;
        g.view->setDelegate(&clicks);
        g.view->setSuggestions(g.suggestions);
        auto* tile = g.view->suggestionViews().first();
        // The rectangle is in the tile's own coordinates, which is what mouseClick expects. A
        // click on the button must not also count as choosing the tile.
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rectForCreateDocumentButton().center().toPoint());
        QCOMPARE(clicks.newDocuments, 1);
        QCOMPARE(clicks.chosen, 0);
        // This relies on the centre of the preview lying outside the button; a preview small
        // enough for the two to overlap would send the click to the other handler.
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rectForPreviewImage().center().toPoint());
        QCOMPARE(clicks.chosen, 1);
        QCOMPARE(clicks.newDocuments, 1);
    }

    void paletteOrderAndLayout()
    {
        // Declared before the strip and so destroyed after it, which lets colours that belong to
        // this object outlive the views that show them.
        std::unique_ptr<QObject> owner(new QObject);
        QList<AdjustableColor*> colors;
        // The use counts go in as 2, 9, 5 and must be shown as 9, 5, 2, so neither the given order
        // nor its reverse would pass.
        for (const auto& [color, uses] :
             QList<std::pair<QColor, int>> { { Qt::red, 2 }, { Qt::green, 9 }, { Qt::blue, 5 } })
            colors.append(new AdjustableColor(cluster(color, uses), nullptr, owner.get()));
        ColorSuggestionsSheetColorPaletteView strip;
        strip.resize(1000, 80);
        strip.show();
        strip.setAdjustableColors(colors);
        const auto views = strip.adjustableColorViews();
        QCOMPARE(views.size(), 3);
        QCOMPARE(views[0]->adjustableColor()->usageCount(), 9);
        QCOMPARE(views[1]->adjustableColor()->usageCount(), 5);
        QCOMPARE(views[2]->adjustableColor()->usageCount(), 2);
        QCOMPARE(strip.requiredWidthForAdjustableColorViews(), 320);
        // The views are centred when there is room: (1000 - 320) / 2 is 340.
        QCOMPARE(views[0]->x(), 340);
        strip.resize(200, 80);
        // At 200 the strip is narrower than the 320 its views need. The content keeps that width
        // plus 16 and becomes wider than the strip, instead of squeezing the views.
        QCOMPARE(strip.contentView()->width(), 320 + 16);
    }

    // A colour picked at random opens the picker; picking turns the randomising off. A right
    // click puts a fixed colour back to random, or to its original without a random one.
    void paletteClicks()
    {
        std::unique_ptr<QWidget> window(new QWidget);
        window->resize(600, 200);
        auto* strip = new ColorSuggestionsSheetColorPaletteView(window.get());
        strip->resize(600, 100);
        window->show();
        // Three uses against two for the other colour put this one first in the palette, which is
        // why first() and last() below pick out the right views.
        auto* randomised = new AdjustableColor(cluster(QColor(200, 40, 40), 3), nullptr, window.get());
        randomised->setShouldRandomizeAdjustedColor(true);
        randomised->setOriginalRandomizedColor(randomised->originalColor());
        auto* fixed = new AdjustableColor(cluster(QColor(30, 80, 210), 2), nullptr, window.get());
        // Differs from the original colour, so the reset by the right click further down can be
        // seen.
        fixed->setAdjustedColorQuietly(QColor(10, 200, 10));
        strip->setAdjustableColors({ randomised, fixed });
        auto* view = strip->adjustableColorViews().first();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        QVERIFY(view->colorPickerWidget());
        ECColorHandle* own = nullptr;
        for (ECColorHandle* h : view->colorPickerWidget()->findChildren<ECColorHandle*>())
            if (h->delegate() == static_cast<ECColorHandleDelegate*>(view))
                own = h;
        QVERIFY(own);
        // Setting the string on the handle stands in for a pick by the user; the change must
        // travel through the delegate to the adjustable colour.
        own->setColorString(QStringLiteral("#19e64d"));
        QVERIFY(!randomised->shouldRandomizeAdjustedColor());
        QCOMPARE(randomised->adjustedPlatformColor().name(), QStringLiteral("#19e64d"));
        // Closes the picker so that it cannot take the right click that follows.
        BaseFloatingWidget::closeCurrentlyOpenWidgets();

        auto* fixedView = strip->adjustableColorViews().last();
        QTest::mouseClick(fixedView, Qt::RightButton, {}, fixedView->rect().center());
        QCOMPARE(fixed->adjustedPlatformColor(), QColor(30, 80, 210));
        // With a random colour now remembered, the same right click must switch randomising back
        // on, where before it restored the original.
        fixed->setOriginalRandomizedColor(fixed->originalColor());
        QTest::mouseClick(fixedView, Qt::RightButton, {}, fixedView->rect().center());
        QVERIFY(fixed->shouldRandomizeAdjustedColor());
    }
};

// Supplies a main function that creates the application object and runs the slots. The generated
// moc file is included below because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(TestColorSuggestionsSheet)
#include "tst_colorsuggestionssheet.moc"
