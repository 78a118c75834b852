// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/content/ECBaseSmartGrid.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "propertyeditor/GridConfigurationWidget.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QLabel>
#include <QScrollArea>
#include <QUndoStack>
#include <QtTest>

#include <memory>

// Drives the grid picker through its click handler and checks three things against each other: the
// grid on the artboard, the selected tile and the settings pane. Every test runs on a fresh
// document made by init and torn down by cleanup, and holds its widgets in local unique_ptrs so
// they are gone before the document is. Tile identifiers are positions in
// availableSmartGridClasses(), written as strings, plus NoGridIdentifier for the tile that removes
// the grid. Several checks compare grid pointers, because a remembered or undone grid must be the
// same object and not an equal copy.
class TestGridConfiguration : public QObject {
    Q_OBJECT

    std::unique_ptr<ECDocument> document;

    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    static GridConfigurationWidget* open(ECDocument* document, ECObjectsContainer* artboard)
    {
        return BaseFloatingWidget::create<GridConfigurationWidget>(document, artboard);
    }
    // The result is null when the tile found is not an ImageBrowserItem.
    static ImageBrowserItemPtr item(GridConfigurationWidget* widget, const QString& identifier)
    {
        return widget->imageBrowserView()->itemWithIdentifier(identifier).dynamicCast<ImageBrowserItem>();
    }
    // No mouse event is sent, so a selection seen after this call was made by the handler itself.
    static void click(GridConfigurationWidget* widget, const QString& identifier)
    {
        widget->imageBrowserViewDidClickOnItem(widget->imageBrowserView(), item(widget, identifier), nullptr);
    }
    // Null means either no grid or a grid of some other type; the cast does not tell them apart.
    static ECBaseSmartGrid* grid(ECObjectsContainer* artboard)
    {
        return qobject_cast<ECBaseSmartGrid*>(artboard->grid());
    }
    // Zero or several selected tiles give an empty string, so a comparison with "1" also proves
    // that exactly one tile is selected.
    static QString selectedIdentifier(GridConfigurationWidget* widget)
    {
        const QList<ImageBrowserBaseItemPtr> selected = widget->imageBrowserView()->selectedItems();
        return selected.size() == 1 ? selected.first()->identifier() : QString();
    }

private slots:
    // Qt Test runs this once before the first test, so the editors are registered before any
    // widget is built.
    void initTestCase() { PropertyEditorView::registerValueEditorClasses(); }
    void init() { document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer()); }
    void cleanup()
    {
        // teardown() needs the living document, so it comes before the reset.
        document->teardown();
        document.reset();
    }

    void tilesAndPlaceholder()
    {
        std::unique_ptr<GridConfigurationWidget> widget(open(document.get(), artboard()));
        const QStringList classes = ECBaseSmartGrid::availableSmartGridClasses();
        // One tile for each class plus the "no grid" tile: 6 + 1 = 7.
        QCOMPARE(widget->imageBrowserView()->items().size(), classes.size() + 1);
        QCOMPARE(classes.size(), 6);
        QCOMPARE(widget->imageBrowserView()->items().first()->identifier(), GridConfigurationWidget::NoGridIdentifier);
        QCOMPARE(selectedIdentifier(widget.get()), GridConfigurationWidget::NoGridIdentifier);
        QWidget* content = widget->contentView();
        // isVisibleTo() tells whether the label would show if its container did, so the test never
        // has to put the widget on screen.
        QVERIFY(widget->noPropertiesPlaceholderTextField()->isVisibleTo(content));
        QVERIFY(!widget->propertyEditorScrollView()->isVisibleTo(content));
        // Tiles are drawn from fresh grids, the "no grid" tile from the core's image.
        QVERIFY(!widget
                     ->imageBrowserViewRequestsImageForItem(widget->imageBrowserView(),
                                                            item(widget.get(), QStringLiteral("0")), 2.0)
                     .isNull());
        QVERIFY(!widget
                     ->imageBrowserViewRequestsImageForItem(
                         widget->imageBrowserView(), item(widget.get(), GridConfigurationWidget::NoGridIdentifier), 1.0)
                     .isNull());
        // Asking for tile images must not place a grid on the artboard.
        QVERIFY(!grid(artboard()));
    }

    // Each click sets the grid as one undo step and shows that grid's settings.
    void choosingRebuildsTheSettings()
    {
        std::unique_ptr<GridConfigurationWidget> widget(open(document.get(), artboard()));
        QUndoStack* undo = document->undoManager();
        // Starts the count at zero, so the two clicks below must give exactly 2.
        undo->clear();
        click(widget.get(), QStringLiteral("1"));
        // Ends the first click's undo step; left open, it could take in the second click as well.
        ECUndo::closeImplicitGroup(undo);
        ECBaseSmartGrid* second = grid(artboard());
        QVERIFY(second);
        QCOMPARE(second->className(), ECBaseSmartGrid::availableSmartGridClasses().at(1));
        QCOMPARE(selectedIdentifier(widget.get()), QStringLiteral("1"));
        QCOMPARE(widget->propertyEditorView()->valuesTarget(), second);
        QVERIFY(widget->propertyEditorScrollView()->isVisibleTo(widget->contentView()));
        QVERIFY(!widget->noPropertiesPlaceholderTextField()->isVisibleTo(widget->contentView()));
        // Kept for the check after the second click, where the rebuilt settings must have the
        // height they need at this same width.
        const int width = widget->propertyEditorView()->width();
        QCOMPARE(widget->propertyEditorView()->height(), widget->propertyEditorView()->requiredHeightForWidth(width));
        click(widget.get(), QStringLiteral("2"));
        QCOMPARE(widget->propertyEditorView()->valuesTarget(), grid(artboard()));
        QCOMPARE(widget->propertyEditorView()->height(), widget->propertyEditorView()->requiredHeightForWidth(width));
        ECUndo::closeImplicitGroup(undo);
        QCOMPARE(undo->count(), 2);
        QVERIFY(ECUndo::undo(undo));
        // Undoing the second click must bring back the very object the first one set.
        QCOMPARE(grid(artboard()), second);
        // Opened again: the current grid's tile is chosen.
        std::unique_ptr<GridConfigurationWidget> again(open(document.get(), artboard()));
        // The last click was on "2", so "1" can only come from the artboard's grid after the undo.
        QCOMPARE(selectedIdentifier(again.get()), QStringLiteral("1"));
    }

    // "No grid" and back finds the earlier grid with its settings.
    void earlierSettingsComeBack()
    {
        std::unique_ptr<GridConfigurationWidget> widget(open(document.get(), artboard()));
        click(widget.get(), QStringLiteral("0"));
        ECBaseSmartGrid* first = grid(artboard());
        // The colour marks this object, so its return can be recognised below.
        first->setGridColor(QColor(10, 200, 30));
        click(widget.get(), GridConfigurationWidget::NoGridIdentifier);
        QVERIFY(!grid(artboard()));
        QVERIFY(widget->noPropertiesPlaceholderTextField()->isVisibleTo(widget->contentView()));
        click(widget.get(), QStringLiteral("0"));
        QCOMPARE(grid(artboard()), first);
        QCOMPARE(first->gridColor(), QColor(10, 200, 30));
    }

    void newKindKeepsFloatingBelow()
    {
        ECBaseSmartGrid* below
            = ECBaseSmartGrid::createSmartGridOfClass(ECBaseSmartGrid::availableSmartGridClasses().at(2));
        // Set before the widget opens, so the flag belongs to the grid that the next click
        // replaces.
        below->setFloatsAboveObjects(false);
        artboard()->setGrid(below);
        std::unique_ptr<GridConfigurationWidget> widget(open(document.get(), artboard()));
        QCOMPARE(selectedIdentifier(widget.get()), QStringLiteral("2"));
        // Class 3 has not been used on this artboard, so a new grid is made and takes over the
        // flag from the one it replaces.
        click(widget.get(), QStringLiteral("3"));
        QVERIFY(grid(artboard()) != below);
        QVERIFY(!grid(artboard())->floatsAboveObjects());
        // Without a grid before, a new one floats above.
        click(widget.get(), GridConfigurationWidget::NoGridIdentifier);
        // Tile "4" is also unused here; "2" or "3" could bring back a remembered grid that still
        // floats below.
        click(widget.get(), QStringLiteral("4"));
        QVERIFY(grid(artboard())->floatsAboveObjects());
    }

    // Grids are remembered per artboard identity: a freed artboard's grid is never handed
    // to another one, and a freed grid is made afresh.
    void noStaleGrids()
    {
        auto* doomed = new ECObjectsContainer(nullptr);
        document->addObjectsContainer(doomed, true);
        // Copied now, because the artboard may not be touched once it has been removed and freed.
        const QString doomedIdentifier = doomed->uniqueIdentifier();
        QVERIFY(!doomedIdentifier.isEmpty());
        {
            // The inner scope destroys this widget before its artboard is removed.
            std::unique_ptr<GridConfigurationWidget> widget(open(document.get(), doomed));
            click(widget.get(), QStringLiteral("0"));
            grid(doomed)->setGridColor(QColor(1, 2, 3));
        }
        const QString className = ECBaseSmartGrid::availableSmartGridClasses().at(0);
        QVERIFY(GridConfigurationWidget::previouslyUsedGrid(doomed, className));
        // A QPointer does not keep the grid alive and turns null when it is destroyed, which makes
        // the deletion visible.
        QPointer<ECBaseSmartGrid> doomedGrid = GridConfigurationWidget::previouslyUsedGrid(doomed, className);
        document->removeObjectsContainer(doomed);
        ECUndo::closeImplicitGroup(document->undoManager());
        // The undo history can still hold the removed artboard and its grid, so it is emptied to
        // let them go.
        document->undoManager()->clear();
        // QTRY_VERIFY keeps processing events while it waits, which gives deferred deletion a
        // chance to run.
        QTRY_VERIFY(!doomedGrid);

        auto* fresh = new ECObjectsContainer(nullptr);
        document->addObjectsContainer(fresh, true);
        // A new artboard may reuse the freed one's address, so only the identifier can tell the
        // two apart.
        QVERIFY(fresh->uniqueIdentifier() != doomedIdentifier);
        std::unique_ptr<GridConfigurationWidget> widget(open(document.get(), fresh));
        click(widget.get(), QStringLiteral("0"));
        QVERIFY(grid(fresh));
        // The marker colour 1, 2, 3 would show up here if the freed artboard's grid had been
        // handed over.
        QVERIFY(grid(fresh)->gridColor() != QColor(1, 2, 3));

        // A remembered grid freed with the undo history is made again with defaults.
        click(widget.get(), GridConfigurationWidget::NoGridIdentifier);
        ECUndo::closeImplicitGroup(document->undoManager());
        document->undoManager()->clear();
        // Once the grid is freed, the lookup must give null and not a dangling pointer.
        QTRY_VERIFY(!GridConfigurationWidget::previouslyUsedGrid(fresh, className));
        click(widget.get(), QStringLiteral("0"));
        QVERIFY(grid(fresh));
    }
};

// Supplies main() with a Qt application, which the widgets need; the moc include follows because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestGridConfiguration)
#include "tst_gridconfiguration.moc"
