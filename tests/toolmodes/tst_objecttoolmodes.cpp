// SPDX-License-Identifier: GPL-3.0-or-later
// The path, pattern and clipart tool-mode panels, entered through their real buttons.
#include "helper_ToolModesFixture.h"

#include "controls/ButtonBarItem.h"
#include "controls/imagebrowser/ImageBrowserBaseItemView.h"
#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECAlignLettersToObjectSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECPathObjectEditSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECPatternSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECTextContainerFontSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/support/ECFontIdentity.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/layers/LayersContentViewBaseRowView.h"
#include "panels/layers/SelectObjectWidgetLayersContentView.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "propertyeditor/EnterSingleObjectsToolsModeValueEditor.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "propertyeditor/SelectObjectValueEditor.h"
#include "propertyeditor/SelectObjectWidget.h"
#include "toolmodes/AlignLettersToObjectObjectToolsModeContentView.h"
#include "toolmodes/EditPathObjectToolsModeContentView.h"
#include "toolmodes/EditPatternObjectToolsModeContentView.h"
#include "toolmodes/EditTextContainerObjectToolsModeContentView.h"
#include "toolmodes/PathObjectMakeSymmetricalObjectToolsModeContentView.h"
#include "toolmodes/SelectClipartObjectToolsModeContentView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

namespace K = ECValueDescriptionKeys;

namespace {

// A path whose runs have the given numbers of elements (a move, then lines).
ECPathObject* pathWithRuns(const QList<int>& counts)
{
    // Each count includes the move, so 4 means one moveTo and three lineTo calls. A count should
    // be at least 2: QPainterPath lets a moveTo that directly follows another one replace it, so a
    // lone move would vanish and the runs would no longer match the list.
    QPainterPath painter;
    for (int r = 0; r < counts.size(); ++r) {
        // Runs start 60 apart, at x 20, 80, 140 and so on.
        const double x = 20 + r * 60;
        painter.moveTo(x, 20);
        // The points zigzag downwards: from a start at x they go to x+13, x+6, x+19 while y goes
        // 32, 44, 56. The uneven steps keep a longer run from being a straight line.
        for (int i = 1; i < counts.at(r); ++i)
            painter.lineTo(x + 10 * (i % 2) + 3 * i, 20 + 12 * i);
    }
    return ECPathObject::pathObjectWithPainterPath(painter);
}

// Records what a host receives through the panel's user-data selector.
class ClipartHost : public QObject {
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method callable by name through the meta-object system. Appending,
    // rather than keeping the last path, lets the test check how often it was called as well as
    // with what.
    Q_INVOKABLE void takeClipartPath(const QPainterPath& path) { paths << path; }
    QList<QPainterPath> paths;
};

// The font mode without its size slider, as a mode object that hands over nothing to edit.
class FontModeWithoutEditor : public ECTextContainerFontSingleObjectToolsModeAdaptor {
public:
    using ECTextContainerFontSingleObjectToolsModeAdaptor::ECTextContainerFontSingleObjectToolsModeAdaptor;
    // An empty list leaves the font panel without a property editor. fontGridWithAndWithoutEditor
    // registers this class for mode 5 to check how the grid is laid out then.
    QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(ECDocumentCanvasView*) const override
    {
        return {};
    }
};

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so no document,
// selection or undo history passes from one to the next. The modes are plain numbers here: 0 edits
// a path, 1 mirrors a path, 4 sets a fill pattern, 5 the font, 6 the clipart piece and 7 aligns
// letters to an object.
class TestObjectToolModes : public QObject {
    Q_OBJECT

    std::unique_ptr<ToolModesFixture> f;

    // Shows the inspector for the object and clicks its button that enters the mode.
    void clickEntryButton(QObject* subject, int mode)
    {
        // A filter's button is shown for the object that holds it.
        auto* filter = qobject_cast<ECBaseFilter*>(subject);
        // A filter cannot be selected itself, so its holder is selected, while the button search
        // below still compares against the filter passed in.
        f->canvas->setSelectedObjects({ filter ? filter->object() : qobject_cast<ECBaseObject*>(subject) });
        ContainerView* container = f->inspectorContainer.get();
        PropertyEditorViewButton* button = nullptr;
        // The lambda runs again until it finds the button or two seconds pass, since the inspector
        // may build its editors only once events are handled. A failure here returns from this
        // helper alone, which is why callers ask QTest::currentTestFailed() before they go on.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     for (EnterSingleObjectsToolsModeValueEditor* editor :
                                          container->findChildren<EnterSingleObjectsToolsModeValueEditor*>()) {
                                         const QVariantMap d = editor->valueDescription();
                                         // Both the subject and the mode have to match, because
                                         // the inspector can show entry buttons for other modes or
                                         // for a filter of the same object. If several editors
                                         // match, the last one found is clicked.
                                         if (d.value(K::ObjectForToolsMode).value<QObject*>() == subject
                                             && d.value(K::ToolsMode).toInt() == mode)
                                             button = editor->findChild<PropertyEditorViewButton*>();
                                     }
                                     return button != nullptr;
                                 }()),
                                 2000);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(f->canvas->isInSingleObjectToolMode());
        // Being in some mode is not enough: the number requested from the canvas must be the one
        // the button stands for.
        QCOMPARE(f->canvas->requestedSingleObjectToolsMode(), mode);
        QVERIFY(f->rollover());
        // The frame handler is called directly so that a caller which reads geometry at once does
        // not depend on a resize event having been delivered.
        f->rollover()->frameDidChange();
    }
    void addObject(ECBaseObject* object)
    {
        f->artboard()->addObject(object);
        // Closing the implicit group before clearing keeps the addition from lingering in an open
        // group. After this the history is empty, so the step counts in the tests cover only what
        // the panel did.
        ECUndo::closeImplicitGroup(f->undo());
        f->undo()->clear();
    }
    PathObjectMakeSymmetricalObjectToolsModeContentView* symmetricalPanel() const
    {
        // Like the two getters below, this gives null both when no panel is shown and when the
        // panel is of another class, so callers verify the result before using it.
        return qobject_cast<PathObjectMakeSymmetricalObjectToolsModeContentView*>(f->rollover());
    }
    EditPatternObjectToolsModeContentView* patternPanel() const
    {
        return qobject_cast<EditPatternObjectToolsModeContentView*>(f->rollover());
    }
    SelectClipartObjectToolsModeContentView* clipartPanel() const
    {
        return qobject_cast<SelectClipartObjectToolsModeContentView*>(f->rollover());
    }
    // Adds the clipart and enters its mode through the inspector's button: the mode's panel as
    // it is shown, null when that failed.
    SelectClipartObjectToolsModeContentView* enterClipartMode(ECPathClipartObject* clipart)
    {
        addObject(clipart);
        clickEntryButton(clipart, 6);
        // A failed check inside clickEntryButton does not stop this function, so the failure is
        // asked for explicitly and turned into null, which the callers' QVERIFY(panel) then
        // catches.
        SelectClipartObjectToolsModeContentView* panel = QTest::currentTestFailed() ? nullptr : clipartPanel();
        if (panel)
            panel->didAddAsFrontView();
        return panel;
    }

private slots:
    void init()
    {
        // The previous fixture is gone by now, as cleanup resets it.
        f = std::make_unique<ToolModesFixture>();
        // The remembered category outlives a single test. Left in place it would open the clipart
        // grid filtered, and tests that expect the whole library, such as the one that counts 96
        // pieces, would see only a part of it.
        ECPreferenceController::userDefaults()->removeValue(ECPreferenceController::LastSelectedClipartCategoryKey);
    }
    void cleanup()
    {
        // The hook is static and the lambdas given to it capture locals of the test by reference.
        // Clearing it here also covers a test that returned early on a failed check, so no later
        // dialog can call into a dead stack frame.
        EditPatternObjectToolsModeContentView::setFileDialogOpenedHookForTesting({});
        f.reset();
    }

    // MARK: edit path

    // The panel shows the path's values but never a button that enters a mode (a dead
    // placeholder, or this very mode again).
    void editPathPanelHasNoEntryButtons()
    {
        ECPathObject* path = pathWithRuns({ 4 });
        addObject(path);
        // Enters mode 0 directly on the canvas, with no inspector involved, since only the
        // contents of the panel matter here.
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(path, 0));
        auto* panel = qobject_cast<EditPathObjectToolsModeContentView*>(f->rollover());
        QVERIFY(panel);
        QCOMPARE(panel->minimumSize(), QSize(250, 550));
        auto* mode
            = qobject_cast<ECPathObjectEditSingleObjectToolsModeAdaptor*>(f->canvas->objectForSingleObjectToolMode());
        QVERIFY(mode);
        const QVariantList descriptions
            = mode->customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(f->canvas.get());
        // Without this check an empty list would let the loop below pass with nothing examined.
        QVERIFY(!descriptions.isEmpty());
        for (const QVariant& entry : descriptions) {
            const QVariantMap d = entry.toMap();
            // The identifier is given as the failure message, so a failing run tells which of the
            // descriptions was the wrong one.
            QVERIFY2(!d.contains(K::PlaceholderType), qPrintable(d.value(K::Identifier).toString()));
            QVERIFY2(d.value(K::PropertyEditorClassName).toString()
                         != QLatin1String("EnterSingleObjectsToolsModeValueEditor"),
                     qPrintable(d.value(K::Identifier).toString()));
        }
    }

    // MARK: make symmetrical

    void runsListRows_data()
    {
        QTest::addColumn<QList<int>>("counts");
        // The three counts differ from each other, so a row that showed another run's count would
        // be noticed. With a single run the first and the last row are the same, which covers
        // choosing a row that is already chosen.
        QTest::newRow("three runs") << QList<int> { 4, 2, 7 };
        QTest::newRow("one run") << QList<int> { 3 };
    }
    void runsListRows()
    {
        QFETCH(QList<int>, counts);
        ECPathObject* path = pathWithRuns(counts);
        addObject(path);
        // Checks the premise of the test first: the path object splits the painter path at its
        // moves into as many runs as were asked for.
        QCOMPARE(path->pathRuns().size(), counts.size());
        clickEntryButton(path, 1);
        // The checks in clickEntryButton return only from that helper, so without this the test
        // would go on with a panel that may not exist.
        if (QTest::currentTestFailed())
            return;
        PathObjectMakeSymmetricalObjectToolsModeContentView* panel = symmetricalPanel();
        QVERIFY(panel);
        auto* list = panel->runsList();
        QCOMPARE(list->numberOfRows(), counts.size());
        QCOMPARE(list->runsTableView()->model()->rowCount(), counts.size());
        // The expected text is built from the same localized format as the rows, so the test holds
        // in any language. For counts 4, 2, 7 the last row is filled with 3, its number counted
        // from one, and 7, its number of elements.
        const QString format
            = localized(QStringLiteral("_PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList_SegmentName"));
        for (int r = 0; r < counts.size(); ++r)
            QCOMPARE(list->runsTableView()->model()->index(r, 0).data().toString(),
                     format.arg(r + 1).arg(counts.at(r)));
        // Opening chooses the first run; choosing another sends its index.
        QCOMPARE(path->selectedRunIndexToMirror(), 0);
        // With no selection, value(0) yields an invalid index whose row is -1, so the comparison
        // fails cleanly instead of reading past the end of the list.
        QCOMPARE(list->runsTableView()->selectionModel()->selectedRows().value(0).row(), 0);
        const int last = int(counts.size()) - 1;
        list->runsTableView()->selectRow(last);
        // The table selection and the index stored in the path must move together: with three
        // runs, selecting row 2 has to store 2.
        QCOMPARE(path->selectedRunIndexToMirror(), last);
        // A cleared selection falls back to a row at once.
        list->runsTableView()->clearSelection();
        QCOMPARE(list->runsTableView()->selectionModel()->selectedRows().size(), 1);
        // The fallback is the first row, not the one chosen before: with three runs the index goes
        // from 2 back to 0.
        QCOMPARE(path->selectedRunIndexToMirror(), 0);
        // The mirror is drawn over the canvas.
        auto* adaptor = panel->adaptor();
        // Both are read after the fallback to run 0, so they also show that a reselected run has a
        // preview and an axis again.
        QVERIFY(!adaptor->previewPathInView().isEmpty());
        QVERIFY(!adaptor->axisInView().isNull());
    }

    void pathWithoutRunsOffersNoMirror()
    {
        // The path has no elements, but it is given a scale and a position so that it is an
        // ordinary placed object apart from its missing runs.
        auto* path = new ECPathObject;
        path->setScale(QSizeF(50, 50));
        path->setPosition(QPointF(100, 100));
        addObject(path);
        QVERIFY(path->pathRuns().isEmpty());
        // No button for it, and the mode itself shows an empty list and chooses nothing.
        f->canvas->setSelectedObjects({ path });
        // The absence of a button cannot be waited for the way clickEntryButton waits for its
        // presence. Pending events are handled first, so that the inspector has had its chance to
        // build editors for this path.
        QCoreApplication::processEvents();
        for (EnterSingleObjectsToolsModeValueEditor* editor :
             f->inspectorContainer->findChildren<EnterSingleObjectsToolsModeValueEditor*>())
            QVERIFY(editor->valueDescription().value(K::ToolsMode).toInt() != 1);
        // As no button leads here, the mode is entered directly. It must still open its panel and
        // cope with an empty run list.
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(path, 1));
        QVERIFY(symmetricalPanel());
        QCOMPARE(symmetricalPanel()->runsList()->numberOfRows(), 0);
        // -1 stands for no chosen run. The same value is expected after the mode has been left, as
        // applyAndCancel checks.
        QCOMPARE(path->selectedRunIndexToMirror(), -1);
        QVERIFY(symmetricalPanel()->adaptor()->previewPathInView().isEmpty());
    }

    // Apply makes the mirror the path's own in one step and leaves; Cancel (the former Done)
    // leaves the path as it was, with no step.
    void applyAndCancel_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("apply") << true;
        QTest::newRow("cancel") << false;
    }
    void applyAndCancel()
    {
        QFETCH(bool, apply);
        ECPathObject* path = pathWithRuns({ 4, 2 });
        addObject(path);
        // A copy of the elements taken before the mode is entered. Both rows end by comparing with
        // it: Cancel directly, Apply after one undo.
        const QVariantList before = path->pathElementsData();
        clickEntryButton(path, 1);
        if (QTest::currentTestFailed())
            return;
        PathObjectMakeSymmetricalObjectToolsModeContentView* panel = symmetricalPanel();
        const QList<ButtonBarItemPtr> items = panel->topButtonBarItems();
        // Guards the calls to first() below, which need a list that is not empty.
        QVERIFY(items.size() >= 2);
        QCOMPARE(items.first()->identifier(), QStringLiteral("ApplyButton"));
        QCOMPARE(items.first()->alignment(), 2);
        QCOMPARE(items.first()->title(), localized(QStringLiteral("_Common_Apply")));
        ButtonBarItemPtr cancel;
        // The cancelling item is searched by its identifier, which is still DoneButton, while the
        // title shown to the user is Cancel. Code that looks the item up must keep using the
        // identifier.
        for (const ButtonBarItemPtr& item : items) {
            if (item->identifier() == QLatin1String("DoneButton"))
                cancel = item;
        }
        QVERIFY(cancel);
        QCOMPARE(cancel->title(), localized(QStringLiteral("_Common_Cancel")));
        QCOMPARE(cancel->border(), 2);
        // Chooses the second run, a move and a single line, so that growth beyond two elements
        // after Apply can come only from the mirror.
        panel->runsList()->runsTableView()->selectRow(1);
        const ButtonBarItemPtr pressed = apply ? items.first() : cancel;
        // Sends the item's own action to its own target, so the connection between the bar item
        // and the panel is tested along with the action itself.
        QVERIFY(invokeSelector(pressed->target(), pressed->mouseUpAction(), QVariant::fromValue<QObject*>(nullptr)));
        QVERIFY(!f->canvas->isInSingleObjectToolMode());
        // Leaving the mode clears the chosen run in both rows, so no index is left behind in the
        // path.
        QCOMPARE(path->selectedRunIndexToMirror(), -1);
        if (apply) {
            QCOMPARE(f->undoSteps(), 1);
            // The mirror extends the chosen run and does not add another one, so the path still
            // has its two runs.
            QCOMPARE(path->pathRuns().size(), 2);
            QVERIFY(path->pathRuns().at(1).size() > 2); // the run went on into its mirror
            QVERIFY(ECUndo::undo(f->undo()));
            QCOMPARE(path->pathElementsData(), before);
        } else {
            QCOMPARE(f->undoSteps(), 0);
            QCOMPARE(path->pathElementsData(), before);
        }
    }

    // MARK: pattern

    void patternClickSelectsItsTile()
    {
        // The filter, not the object holding it, is the subject of mode 4. clickEntryButton
        // therefore selects the holder and looks for the button that names this filter.
        auto* fill = new ECFillWithPatternFilter;
        f->addFilter(fill);
        f->undo()->clear();
        clickEntryButton(fill, 4);
        if (QTest::currentTestFailed())
            return;
        EditPatternObjectToolsModeContentView* panel = patternPanel();
        QVERIFY(panel);
        QVERIFY(panel->adaptor()->availableToolActions().size() == 1);
        panel->didAddAsFrontView();
        ImageBrowserView* browser = panel->patternPresetsImageBrowser();
        const QList<std::shared_ptr<ECPattern>> presets = ECPattern::allPatternPresets();
        // The grid shows the presets in order and without headers, which is what allows an item
        // and a preset to be paired by the same index below.
        QCOMPARE(browser->items().size(), presets.size());
        // The grid fills all the space between the bars.
        QCOMPARE(panel->patternPresetsImageBrowserScrollView()->geometry(), panel->rectForContentViews());
        // This mode has no property editor, so nothing takes height away from the grid.
        QVERIFY(!panel->propertyEditorView());
        // Index 3 is the fourth item. The filter starts with preset 0, as the undo below shows, so
        // this choice is a real change.
        const ImageBrowserItemPtr third = browser->items().at(3).dynamicCast<ImageBrowserItem>();
        // Calls the panel's click handler directly, with the browser and the item as arguments, so
        // the test does not depend on where the cell lies on screen.
        panel->imageBrowserViewDidClickOnItem(browser, third, nullptr);
        // Patterns are shared pointers, so this compares identity: the filter must hold the preset
        // object itself, not an equal copy of it.
        QCOMPARE(fill->currentPattern(), presets.at(3));
        QCOMPARE(f->undoSteps(), 1);
        QCOMPARE(browser->selectedItems(), QList<ImageBrowserBaseItemPtr>({ third }));
        // Again: set again (no change, no step), still selected.
        panel->imageBrowserViewDidClickOnItem(browser, third, nullptr);
        QCOMPARE(f->undoSteps(), 1);
        QCOMPARE(browser->selectedItems(), QList<ImageBrowserBaseItemPtr>({ third }));
        // Undo elsewhere moves the selection back.
        QVERIFY(ECUndo::undo(f->undo()));
        // Undo changes the filter without going through the panel, so the selection can only be
        // right if the panel follows the filter's value.
        QCOMPARE(fill->currentPattern(), presets.at(0));
        QCOMPARE(browser->selectedItems().value(0), browser->items().at(0));
        // A pattern of no preset selects nothing.
        QImage tile(8, 8, QImage::Format_ARGB32);
        tile.fill(Qt::red);
        // This pattern is built from an image and is not among the presets. The panel must drop
        // its selection rather than keep the last one.
        fill->setCurrentPattern(ECPattern::patternWithImage(tile));
        QVERIFY(browser->selectedItems().isEmpty());
        // Previews are the presets' thumbnails.
        QCOMPARE(panel->imageBrowserViewRequestsImageForItem(browser, third, 2.0), presets.at(3)->thumbnail());
    }

    void patternImport_data()
    {
        // The answer is the file chosen in the dialog, with an empty one meaning that the dialog
        // is dismissed. The other two columns say whether the pattern changes and whether an alert
        // appears; no row expects both.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("alert");
        QTest::newRow("cancelled") << QString() << false << false;
        QTest::newRow("png") << QStringLiteral("tile.png") << true << false;
        QTest::newRow("corrupt") << QStringLiteral("broken.png") << false << true;
    }
    void patternImport()
    {
        QFETCH(QString, answer);
        QFETCH(bool, changed);
        QFETCH(bool, alert);
        QTemporaryDir dir;
        QImage tile(16, 16, QImage::Format_ARGB32);
        tile.fill(Qt::blue);
        QVERIFY(tile.save(dir.filePath(QStringLiteral("tile.png"))));
        QFile broken(dir.filePath(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The file starts with the PNG signature but no valid image data follows. It is thus
        // recognised as a PNG and fails only when it is decoded, a later point than a wrong file
        // type would reach.
        broken.write("\x89PNG\r\n\x1a\n not really");
        // Closing flushes the bytes to disk before the panel reads the file.
        broken.close();

        auto* fill = new ECFillWithPatternFilter;
        f->addFilter(fill);
        f->undo()->clear();
        clickEntryButton(fill, 4);
        if (QTest::currentTestFailed())
            return;
        EditPatternObjectToolsModeContentView* panel = patternPanel();
        // Holding the shared pointer keeps the old pattern alive. The comparison after the import
        // is by address, and a freed pattern's address could otherwise be used again by the new
        // one.
        const std::shared_ptr<ECPattern> before = fill->currentPattern();
        // The hook receives the dialog when the panel opens it and answers in the user's place. A
        // failed check inside the lambda returns only from the lambda, yet it still marks the test
        // as failed.
        EditPatternObjectToolsModeContentView::setFileDialogOpenedHookForTesting([&](QFileDialog* dialog) {
            QCOMPARE(dialog->windowModality(), Qt::WindowModal);
            if (answer.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(dir.filePath(answer));
                // QFileDialog declares accept() protected while QDialog has it public. The cast
                // makes the call compile, and since the function is virtual the file dialog's own
                // version still runs.
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        // The mode's action asks the panel, which answers with the dialog.
        ECPatternSingleObjectToolsModeAdaptor* adaptor = panel->adaptor();
        QVERIFY(adaptor->hasImportImageAsPatternBlock());
        // Only the corrupt file has an answer and no change, so only there is a warning expected.
        // ignoreMessage also fails the test if the warning never comes, so it must not be set for
        // the other rows.
        if (!answer.isEmpty() && !changed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot read pattern image")));
        QVERIFY(invokeSelector(adaptor, QStringLiteral("importImageAsPattern")));
        // Lets work that the dialog's answer has queued finish before the results are read.
        QCoreApplication::processEvents();
        QCOMPARE(fill->currentPattern() != before, changed);
        // Both the dismissed dialog and the unreadable file must leave the history untouched,
        // without an empty step that the user would have to undo.
        QCOMPARE(f->undoSteps(), changed ? 1 : 0);
        QCOMPARE(panel->importFailedAlert() != nullptr, alert);
        if (alert) {
            QCOMPARE(panel->importFailedAlert()->windowModality(), Qt::WindowModal);
            // The alert names the file that failed, so the user can tell which one it was.
            QVERIFY(panel->importFailedAlert()->text().contains(QStringLiteral("broken.png")));
            panel->importFailedAlert()->close();
        }
        // Once the panel is torn down the mode finds no block: a late request opens nothing.
        int dialogs = 0;
        // Replaces the first hook with one that counts. It also rejects the dialog, so that one
        // opened by mistake would not stay open.
        EditPatternObjectToolsModeContentView::setFileDialogOpenedHookForTesting([&](QFileDialog* dialog) {
            ++dialogs;
            dialog->reject();
        });
        panel->teardown();
        QVERIFY(!adaptor->hasImportImageAsPatternBlock());
        // The selector itself still exists and can be invoked after the teardown. It simply finds
        // no block to call, which the count of zero dialogs confirms.
        QVERIFY(invokeSelector(adaptor, QStringLiteral("importImageAsPattern")));
        QCOMPARE(dialogs, 0);
    }

    // MARK: clipart

    void iconFitting_data()
    {
        // The longer side is scaled to 18 and the other follows in proportion: 40 by 20 is scaled
        // by 0.45 to 18 by 9. For 36 by 35 the factor is 0.5, and the resulting 17.5 is cut to 17,
        // not rounded to 18.
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("wide") << QSizeF(40, 20) << QSize(18, 9);
        QTest::newRow("tall") << QSizeF(20, 40) << QSize(9, 18);
        QTest::newRow("square") << QSizeF(18, 18) << QSize(18, 18);
        QTest::newRow("rounds down") << QSizeF(36, 35) << QSize(18, 17);
    }
    void iconFitting()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSize, fitted);
        // The function is static, so the rule is tested without entering the mode.
        QCOMPARE(SelectClipartObjectToolsModeContentView::fittedIconSize(size), fitted);
    }

    // The pop-up filters the grid and is remembered; a stale memory means All.
    void clipartCategories_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("restored");
        QTest::newRow("nothing remembered") << QString() << false;
        // The word first is only a marker. The test replaces it with the key of the library's
        // first category, so the row does not depend on how the categories are named.
        QTest::newRow("a category") << QStringLiteral("first") << true;
        QTest::newRow("stale") << QStringLiteral("no-such-category") << false;
    }
    void clipartCategories()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, restored);
        const QVariantList categories = ECClipartManager::allAvailableClipartsAsECObjects();
        // At least two categories are needed further down: the pop-up then has four entries, so
        // index 3 exists.
        QVERIFY(categories.size() > 1);
        QString key = remembered;
        if (key == QLatin1String("first"))
            key = categories.first().toMap().value(QStringLiteral("nameKey")).toString();
        UserDefaults* defaults = ECPreferenceController::userDefaults();
        // The preference has to be stored before the mode is entered, because the panel reads it
        // when it is set up.
        if (!key.isEmpty())
            defaults->setValue(ECPreferenceController::LastSelectedClipartCategoryKey, key);
        // The piece is random, so nothing below may assume which one it is or which category it
        // belongs to.
        ECPathClipartObject* clipart = ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QString());
        clipart->setPosition(QPointF(150, 150));
        SelectClipartObjectToolsModeContentView* panel = enterClipartMode(clipart);
        QVERIFY(panel);
        QComboBox* popup = panel->clipartCategoryPopupButton();
        // The pop-up holds two entries more than there are categories. Index 0 is the one for All.
        QCOMPARE(popup->count(), int(categories.size()) + 2);
        // Counts the group headers in the grid as it is at the moment of the call, so the same
        // lambda serves again after each change of category. The cast is null for ordinary items,
        // which then add 0.
        const auto headers = [&] {
            int n = 0;
            for (const ImageBrowserBaseItemPtr& item : panel->clipartSelectionImageBrowserView()->items())
                n += item.dynamicCast<ImageBrowserGroupItem>() ? 1 : 0;
            return n;
        };
        // A restored category shows its own pieces alone and needs no header. Otherwise the whole
        // library is listed with one header for each category, and the pop-up stands on All.
        if (restored) {
            QCOMPARE(popup->currentData().toString(), key);
            QCOMPARE(headers(), 0);
            const int pieces = int(categories.first().toMap().value(QStringLiteral("clipartPresets")).toList().size());
            QCOMPARE(panel->clipartSelectionImageBrowserView()->items().size(), pieces);
        } else {
            QCOMPARE(popup->currentIndex(), 0);
            QCOMPARE(headers(), int(categories.size()));
        }
        // All forgets the category; another one is remembered.
        popup->setCurrentIndex(0);
        // The handler is called directly because QComboBox emits its activated signal only for a
        // choice made by the user, not for an index set in code.
        panel->categoryPopupChanged();
        // All is stored by removing the key, not by writing some special value, so an absent
        // preference and a choice of All come to the same thing.
        QVERIFY(!defaults->value(ECPreferenceController::LastSelectedClipartCategoryKey).isValid());
        QCOMPARE(headers(), int(categories.size()));
        popup->setCurrentIndex(3);
        panel->categoryPopupChanged();
        QCOMPARE(defaults->value(ECPreferenceController::LastSelectedClipartCategoryKey).toString(),
                 popup->currentData().toString());
        QCOMPARE(headers(), 0);
    }

    void clipartClickSetsPathInOneStep()
    {
        ECPathClipartObject* clipart = ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QString());
        clipart->setPosition(QPointF(150, 150));
        SelectClipartObjectToolsModeContentView* panel = enterClipartMode(clipart);
        QVERIFY(panel);
        ImageBrowserView* browser = panel->clipartSelectionImageBrowserView();
        // A grid item and a clipart object are matched through the piece's path: the item's
        // identifier equals tempFilePath().
        QCOMPARE(browser->selectedItems().value(0)->identifier(), clipart->tempFilePath());
        ImageBrowserItemPtr other;
        // The loop has no break, so it ends with the last piece that differs from the current one.
        // Any different piece would serve.
        for (const ImageBrowserBaseItemPtr& item : browser->items()) {
            if (auto image = item.dynamicCast<ImageBrowserItem>();
                image && image->identifier() != clipart->tempFilePath())
                other = image;
        }
        QVERIFY(other);
        const QString before = clipart->tempFilePath();
        panel->imageBrowserViewDidClickOnItem(browser, other, nullptr);
        QCOMPARE(clipart->tempFilePath(), other->identifier());
        QCOMPARE(f->undoSteps(), 1);
        QCOMPARE(browser->selectedItems().value(0), ImageBrowserBaseItemPtr(other));
        QVERIFY(ECUndo::undo(f->undo()));
        // Undo brings back the identifier too and not just the outline, so the object still knows
        // which piece it shows.
        QCOMPARE(clipart->tempFilePath(), before);
    }

    // A user trying piece after piece (a wide one, a tall one, and back) keeps an object of the
    // same size: the object never dwindles to a dot, and the first piece comes back as it was.
    void clipartKeepsItsSizeWhileTryingPieces()
    {
        ECPathClipartObject* clipart = ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QString());
        clipart->setPosition(QPointF(150, 150));
        // Doubling the scale gives the object a size other than the library's own. A choice that
        // reset the object to the default size of a piece would then be noticed.
        clipart->setScale(clipart->scale() * 2);
        const QRectF firstFrame = clipart->frame();
        const QString firstPiece = clipart->tempFilePath();
        SelectClipartObjectToolsModeContentView* panel = enterClipartMode(clipart);
        QVERIFY(panel);
        ImageBrowserView* browser = panel->clipartSelectionImageBrowserView();
        ImageBrowserItemPtr first, widest, tallest;
        double widestRatio = 0, tallestRatio = 0;
        for (const ImageBrowserBaseItemPtr& item : browser->items()) {
            auto image = item.dynamicCast<ImageBrowserItem>();
            auto* piece
                = image ? qobject_cast<ECPathClipartObject*>(image->representedObject().value<QObject*>()) : nullptr;
            // Group headers represent no clipart object and are passed over.
            if (!piece)
                continue;
            if (image->identifier() == firstPiece)
                first = image;
            // The proportions come from the bare outline, not from the frame of an object that has
            // been scaled.
            const QSizeF size = piece->pathRef().boundingRect().size();
            // A piece of 40 by 20 has a width ratio of 2 and a height ratio of 0.5. Both maxima
            // start at 0, so the first piece sets both, and each is replaced only by a strictly
            // larger ratio.
            if (size.width() / size.height() > widestRatio) {
                widestRatio = size.width() / size.height();
                widest = image;
            }
            if (size.height() / size.width() > tallestRatio) {
                tallestRatio = size.height() / size.width();
                tallest = image;
            }
        }
        QVERIFY(first && widest && tallest);
        // Both extremes must be clearly off square. With nearly square pieces the alternation
        // below would hardly change the frame and would prove nothing.
        QVERIFY(widestRatio > 1.2 && tallestRatio > 1.2);
        // The longer side is what has to stay. A square of 100 becomes 100 by 50 for a piece twice
        // as wide as tall, then 50 by 100 for the opposite one. Fitting each piece into the
        // previous frame would instead give 25 by 50 at the second step and shrink further with
        // each round.
        const auto longerSide = [](const QSizeF& size) { return std::max(size.width(), size.height()); };
        const double side = longerSide(firstFrame.size());
        // Several rounds are needed because a loss that is small in one choice adds up over many.
        for (int round = 0; round < 4; ++round) {
            for (const ImageBrowserItemPtr& item : { widest, tallest }) {
                panel->imageBrowserViewDidClickOnItem(browser, item, nullptr);
                ECUndo::closeImplicitGroup(f->undo()); // each click is its own event
                QCOMPARE(clipart->tempFilePath(), item->identifier());
                // A small tolerance allows for floating point error from repeated scaling, while
                // any real drift would exceed it.
                QVERIFY2(qAbs(longerSide(clipart->frame().size()) - side) < 1e-6,
                         qPrintable(QStringLiteral("%1 after %2 choices, was %3")
                                        .arg(longerSide(clipart->frame().size()))
                                        .arg(round)
                                        .arg(side)));
                // The size alone is not enough: the object must also stay in place, so the centre
                // of the frame is compared with the one before the first choice.
                QVERIFY(qAbs(clipart->frame().center().x() - firstFrame.center().x()) < 1e-6);
                QVERIFY(qAbs(clipart->frame().center().y() - firstFrame.center().y()) < 1e-6);
            }
        }
        panel->imageBrowserViewDidClickOnItem(browser, first, nullptr);
        // After eight other choices the first piece has to return to its original frame, which
        // shows that no state has built up in the object. Equality of QRectF is itself approximate
        // in Qt.
        QCOMPARE(clipart->frame(), firstFrame);
        // Each choice stays one undo step.
        QCOMPARE(f->undoSteps(), 9);
    }

    // An object the user has not named is named after the piece it shows: choosing another
    // renames it (in the same undo step) and the name survives saving; the user's own name
    // stays.
    void clipartTakesTheChosenPiecesName_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("follows");
        QTest::newRow("the library's name") << QString() << true;
        QTest::newRow("no name") << QStringLiteral("") << true;
        QTest::newRow("the user's name") << QStringLiteral("Our Wreath") << false;
    }
    void clipartTakesTheChosenPiecesName()
    {
        QFETCH(QString, userName);
        QFETCH(bool, follows);
        ECPathClipartObject* clipart = ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QString());
        const QString firstName = clipart->displayName();
        // The starting name must come from the piece and not be the general name for this kind of
        // object, or a later change of name would prove little.
        QVERIFY(!firstName.isEmpty() && firstName != ECBaseObject::kindDisplayName(clipart->className()));
        // A null name leaves setUserName uncalled, so the object keeps the name it got from the
        // library.
        if (!userName.isNull())
            clipart->setUserName(userName);
        clipart->setPosition(QPointF(150, 150));
        SelectClipartObjectToolsModeContentView* panel = enterClipartMode(clipart);
        QVERIFY(panel);
        ImageBrowserView* browser = panel->clipartSelectionImageBrowserView();
        // The piece's own name, as the library's preset of it carries it.
        QHash<QString, QString> pieceNames;
        // Maps each piece's path to the name its library preset carries. Grid items are identified
        // by that same path, so the map gives the name expected for any item.
        for (const QVariant& category : ECClipartManager::allAvailableClipartsAsECObjects())
            for (const QVariant& preset : category.toMap().value(QStringLiteral("clipartPresets")).toList())
                if (auto* piece = qobject_cast<ECPathClipartObject*>(preset.value<QObject*>()))
                    pieceNames.insert(piece->tempFilePath(), piece->userName());
        ImageBrowserItemPtr other;
        for (const ImageBrowserBaseItemPtr& item : browser->items()) {
            auto image = item.dynamicCast<ImageBrowserItem>();
            // The other piece must differ in name as well as in path. Two pieces with the same
            // name would make a rename impossible to see.
            if (image && image->identifier() != clipart->tempFilePath()
                && pieceNames.value(image->identifier()) != firstName)
                other = image;
        }
        QVERIFY(other);
        const QString otherName = pieceNames.value(other->identifier());
        QVERIFY(!otherName.isEmpty());
        const QString expected = follows ? otherName : userName;
        const QString before = clipart->displayName();
        // The spy has to exist before the click, since it records only signals emitted after its
        // creation.
        QSignalSpy announced(clipart, &ECBaseObject::valueChanged);
        panel->imageBrowserViewDidClickOnItem(browser, other, nullptr);
        QCOMPARE(clipart->displayName(), expected);
        // The change of name is announced exactly when the name follows the piece. For a user's
        // own name there must be no such signal, as nothing has changed.
        QCOMPARE(announced.contains(QVariantList { QStringLiteral("displayName") }), follows);
        // Piece and name change together in a single step, so one undo restores the old name and
        // one redo brings the new one back.
        QCOMPARE(f->undoSteps(), 1);
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(clipart->displayName(), before);
        QVERIFY(ECUndo::redo(f->undo()));
        QCOMPARE(clipart->displayName(), expected);

        // The round trip is made after the redo, so what is archived is the renamed object.
        const QByteArray saved = ECDocument::archiveDocument(f->document);
        std::unique_ptr<ECDocument> reopened(ECDocument::unarchiveDocumentWithData(saved));
        QVERIFY(reopened);
        // The clipart was the object added last, so it is looked up as the last one in the
        // reopened document.
        auto* read = qobject_cast<ECPathClipartObject*>(
            reopened->primaryObjectsContainer()->allObjectsIncludingSubObjects().last());
        QVERIFY(read);
        QCOMPARE(read->tempFilePath(), other->identifier());
        QCOMPARE(read->displayName(), expected);
        reopened->teardown();
    }

    // The badge was saved when a chosen laurel kept the first piece's name ("Tornado"); read
    // again it carries the laurel's name, and a user's own name is left alone.
    void clipartOfAnOlderFileTakesItsPiecesName()
    {
        std::unique_ptr<ECDocument> document(
            ECDocument::unarchiveDocumentFromPath(QStringLiteral(EMBLARA_FIXTURES_DIR "/harbor-bakery.emblara")));
        QVERIFY(document);
        ECPathClipartObject* laurel = nullptr;
        // Keeps the first clipart object found; once it is set, later objects are no longer
        // considered.
        for (ECBaseObject* object : document->primaryObjectsContainer()->allObjectsIncludingSubObjects())
            laurel = laurel ? laurel : qobject_cast<ECPathClipartObject*>(object);
        QVERIFY(laurel);
        QCOMPARE(laurel->tempFilePath(), QStringLiteral("Badges/laurel-wreath"));
        const QString name = ECClipartManager::sharedManager().pieceNameForIdentifier(laurel->tempFilePath());
        QVERIFY(!name.isEmpty() && name != QLatin1String("Tornado"));
        QCOMPARE(laurel->displayName(), name);
        // The corrected name is held as the object's user name too, not merely worked out for
        // display.
        QCOMPARE(laurel->userName(), name);
        std::unique_ptr<ECPathClipartObject> own(new ECPathClipartObject());
        own->setUserName(QStringLiteral("Our Wreath"));
        // The order matters: the user's name is set first, and setting the piece afterwards must
        // not overwrite it.
        own->setTempFilePath(laurel->tempFilePath());
        QCOMPARE(own->displayName(), QStringLiteral("Our Wreath"));
        document->teardown();
    }

    // A host outside the tool modes gets the path through its selector, nothing else moves.
    void clipartHostWithoutToolMode()
    {
        // Declared before the container, so it is destroyed after it, and the pointer stored in
        // the user data stays valid for as long as the panel exists.
        ClipartHost host;
        ContainerView container;
        container.resize(320, 600);
        // The user data names the receiver and the method to call, with the colon standing for its
        // one argument. It is set before the class names, so it is already in place when the panel
        // is created.
        container.setUserDataForContentViews(
            QVariantMap { { SelectClipartObjectToolsModeContentView::ObjectToSetClipartPathKey,
                            QVariant::fromValue<QObject*>(&host) },
                          { SelectClipartObjectToolsModeContentView::SelectorToSetClipartPathKey,
                            QStringLiteral("takeClipartPath:") } });
        container.setContentViewClassNames({ QStringLiteral("SelectClipartObjectToolsModeContentView") });
        container.show();
        // Lets the container finish creating and showing its content before the panel is searched
        // among its children.
        QCoreApplication::processEvents();
        auto* panel = container.findChild<SelectClipartObjectToolsModeContentView*>();
        QVERIFY(panel);
        panel->didAddAsFrontView();
        ImageBrowserView* browser = panel->clipartSelectionImageBrowserView();
        ImageBrowserItemPtr first;
        // The first entry of the grid may be a group header, for which the cast gives null, so the
        // loop goes on until a real item is found.
        for (const ImageBrowserBaseItemPtr& item : browser->items()) {
            if (!first)
                first = item.dynamicCast<ImageBrowserItem>();
        }
        QVERIFY(first);
        auto* shared = qobject_cast<ECPathClipartObject*>(first->representedObject().value<QObject*>());
        panel->imageBrowserViewDidClickOnItem(browser, first, nullptr);
        QCOMPARE(host.paths.size(), 1);
        // The host receives the piece's outline unchanged, and it receives it once for the one
        // click.
        QCOMPARE(host.paths.first(), shared->pathRef());
        // The fixture's document plays no part in this path, so its history must still be empty.
        QCOMPARE(f->undoSteps(), 0);
        container.teardown();
    }

    // Previews render fresh objects: the library's shared ones are never touched, however
    // many requests run at once.
    void clipartPreviewsLeaveTheLibraryAlone()
    {
        ContainerView container;
        container.resize(320, 600);
        container.setContentViewClassNames({ QStringLiteral("SelectClipartObjectToolsModeContentView") });
        container.show();
        QCoreApplication::processEvents();
        auto* panel = container.findChild<SelectClipartObjectToolsModeContentView*>();
        panel->didAddAsFrontView();
        ImageBrowserView* browser = panel->clipartSelectionImageBrowserView();
        QList<ImageBrowserItemPtr> items;
        QList<ECPathClipartObject*> shared;
        QList<QSizeF> scales;
        QList<QPainterPath> paths;
        // The scale and outline of each shared object are copied before any preview is rendered,
        // to be compared afterwards. The lists are filled side by side, so index i means the same
        // piece in all of them.
        for (const ImageBrowserBaseItemPtr& item : browser->items()) {
            if (auto image = item.dynamicCast<ImageBrowserItem>()) {
                items << image;
                auto* object = qobject_cast<ECPathClipartObject*>(image->representedObject().value<QObject*>());
                shared << object;
                scales << object->scale();
                paths << object->pathRef();
            }
        }
        // The number of pieces in the whole library, headers left out. It has to be changed here
        // when pieces are added or removed.
        QCOMPARE(items.size(), 96);
        // The requests run on several threads of the global pool while the main thread waits, so
        // the preview code must not depend on the main thread's event loop. The results come back
        // in the order of the items, whatever order they finish in.
        const QList<QImage> images
            = QtConcurrent::blockingMapped(items, [panel, browser](const ImageBrowserItemPtr& item) {
                  return panel->imageBrowserViewRequestsImageForItem(browser, item, 2.0);
              });
        for (int i = 0; i < items.size(); ++i) {
            QVERIFY2(!images.at(i).isNull(), qPrintable(items.at(i)->identifier()));
            QCOMPARE(shared.at(i)->scale(), scales.at(i));
            QCOMPARE(shared.at(i)->pathRef(), paths.at(i));
        }
        container.teardown();
    }

    // MARK: align letters

    // Picking a circle on the canvas puts the letters on its outline; dragging along moves
    // them (one step per drag); Detach ends it.
    void lettersFollowAPickedCircle()
    {
        auto* circle = new ECEllipseObject;
        // A scale of 120 by 120 gives a circle of radius 60 around (120, 150). The click point and
        // the distances below are worked out from these numbers.
        circle->setScale(QSizeF(120, 120));
        circle->setPosition(QPointF(120, 150));
        auto* text = new ECTextObject;
        text->textContainer()->setText(QStringLiteral("AROUND"));
        text->textContainer()->setFontSize(12);
        text->setPosition(QPointF(320, 60));
        f->artboard()->addObject(circle);
        // The circle is added without the helper. The helper's call for the text then clears the
        // history of both.
        addObject(text);
        clickEntryButton(text, 7);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(qobject_cast<AlignLettersToObjectObjectToolsModeContentView*>(f->rollover()));
        auto* mode = qobject_cast<ECAlignLettersToObjectSingleObjectToolsModeAdaptor*>(
            f->canvas->objectForSingleObjectToolMode());
        QVERIFY(mode);
        QVERIFY(mode->candidateGuideObjects().contains(circle));
        // The text must not be offered as its own guide.
        QVERIFY(!mode->candidateGuideObjects().contains(text));
        const QPointF artboard = f->artboard()->position();
        // Object positions are relative to the artboard, so its position is added before
        // converting to the view. The point lies 59 to the right of the centre, one unit inside
        // the outline of radius 60.
        const QPointF onOutline = f->canvas->convertPointFromDocumentToView(artboard + QPointF(120 + 59, 150));
        QTest::mouseClick(f->canvas.get(), Qt::LeftButton, {}, onOutline.toPoint());
        QCOMPARE(text->alignedToObject(), circle);
        QCOMPARE(f->undoSteps(), 1);
        // The letters sit on the circle: the outline's nearest point lies on it, none far off.
        const QPainterPath letters = text->transform().map(text->outlinePath());
        double nearest = 1e9;
        double farthest = 0;
        for (int i = 0; i < letters.elementCount(); ++i) {
            // The distance of a point from the circle's line: one that lies 72 from the centre
            // gives 12. Curves in the outline contribute their control points too, so the limit
            // below holds for those as well.
            const double d = std::abs(QLineF(QPointF(120, 150), QPointF(letters.elementAt(i))).length() - 60);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        QVERIFY2(nearest <= 1.0, qPrintable(QString::number(nearest)));
        // The letters have font size 12, so a limit of 14 leaves room for their height and a
        // little more. Text that had stayed at its old place would exceed it by far.
        QVERIFY2(farthest <= 14.0, qPrintable(QString::number(farthest)));

        for (ECDocumentCanvasViewSingleObjectTool* tool : mode->availableTools()) {
            if (tool->identifier() == QLatin1String("moveAlong"))
                f->canvas->setCurrentTool(tool);
        }
        const double before = mode->alignmentOffset();
        // The drag goes from the lowest point of the circle, (120, 210), to the leftmost, (60,
        // 150): a quarter of the way round, far more than the small change that is asked for
        // below.
        const QPointF bottom = f->canvas->convertPointFromDocumentToView(artboard + QPointF(120, 150 + 60));
        const QPointF left = f->canvas->convertPointFromDocumentToView(artboard + QPointF(120 - 60, 150));
        QTest::mousePress(f->canvas.get(), Qt::LeftButton, {}, bottom.toPoint());
        QTest::mouseMove(f->canvas.get(), left.toPoint());
        QTest::mouseRelease(f->canvas.get(), Qt::LeftButton, {}, left.toPoint());
        QVERIFY(std::abs(mode->alignmentOffset() - before) > 0.05);
        // Press, move and release together add one step to the one made by the pick.
        QCOMPARE(f->undoSteps(), 2);
        QVERIFY(ECUndo::undo(f->undo()));
        QCOMPARE(mode->alignmentOffset(), before);

        QVERIFY(invokeSelector(mode, QStringLiteral("detachLetters")));
        QVERIFY(!text->alignedToObject());
        // Both the link to the object and the stored identifier have to go. An identifier left in
        // the text container would still name the circle after the detaching.
        QVERIFY(text->textContainer()->alignedToObjectIdentifier().isEmpty());
    }

    // "Select Object…" lists the guides under their artboard (it opened empty) and a pick
    // puts the letters on the picked outline.
    void guidePickerListsTheCandidates()
    {
        auto* circle = new ECEllipseObject;
        circle->setScale(QSizeF(120, 120));
        circle->setPosition(QPointF(120, 150));
        auto* text = new ECTextObject;
        text->textContainer()->setText(QStringLiteral("PICK"));
        text->setPosition(QPointF(320, 60));
        f->artboard()->addObject(circle);
        addObject(text);
        clickEntryButton(text, 7);
        if (QTest::currentTestFailed())
            return;
        auto* panel = qobject_cast<BaseEditObjectToolsModeContainerContentView*>(f->rollover());
        QVERIFY(panel);
        // The property editor may become visible only after events have been handled, so the test
        // waits for it instead of clicking on a hidden button.
        QTRY_VERIFY(panel->propertyEditorView() && panel->propertyEditorView()->isVisible());
        SelectObjectValueEditor* editor = panel->propertyEditorView()->findChild<SelectObjectValueEditor*>();
        QVERIFY(editor);
        QTest::mouseClick(editor->selectButton(), Qt::LeftButton);
        // The widget may be deleted once it closes. QPointer turns null then, which the last check
        // relies on when it accepts either a closed or a deleted widget.
        QPointer<SelectObjectWidget> widget = editor->selectObjectWidget();
        QVERIFY(widget);
        QTRY_VERIFY(widget->isOpen());
        auto* picker = qobject_cast<SelectObjectWidgetLayersContentView*>(
            widget->layersContentContainerView()->allContentViews().value(0));
        QVERIFY(picker);
        LayersContentViewBaseRowView* row = picker->findRowForObject(circle);
        QVERIFY(row);
        // Asks for visibility relative to the picker, so a row inside a collapsed artboard would
        // fail even though it exists.
        QVERIFY(row->isVisibleTo(picker));
        QVERIFY(!picker->findRowForObject(text));
        // Calls the picker's row handler directly, for a single click with no modifier key.
        picker->rowHasBeenClicked(row, 1, Qt::NoModifier);
        QCOMPARE(text->alignedToObject(), circle);
        QTRY_VERIFY(!widget || !widget->isOpen());
    }

    // The controls of a mode's editor keep clear of the panel's edges (a full-width button
    // used to run into the right one).
    void modeEditorsStayInsideThePanel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("align letters: guide picker") << 7;
        QTest::newRow("font: size slider") << 5;
    }
    void modeEditorsStayInsideThePanel()
    {
        QFETCH(int, mode);
        auto* text = new ECTextObject;
        text->textContainer()->setText(QStringLiteral("Edge"));
        text->setPosition(QPointF(120, 100));
        addObject(text);
        clickEntryButton(text, mode);
        if (QTest::currentTestFailed())
            return;
        auto* panel = qobject_cast<BaseEditObjectToolsModeContainerContentView*>(f->rollover());
        QVERIFY(panel);
        QTRY_VERIFY(panel->propertyEditorView() && panel->propertyEditorView()->isVisible());
        // Gives the panel time to settle, so the positions measured below are the final ones.
        QTest::qWait(50);
        int controls = 0;
        for (QWidget* control : panel->propertyEditorView()->findChildren<QWidget*>()) {
            // Only visible buttons and sliders count. Labels and plain containers may reach the
            // edge.
            if (!control->isVisibleTo(panel)
                || (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QAbstractSlider*>(control)))
                continue;
            ++controls;
            // Controls may be nested several widgets deep, so their corners are mapped into the
            // panel's coordinates before being compared with its edges.
            const QRect r(control->mapTo(panel, QPoint(0, 0)), control->size());
            // QRect::right() is the last column inside the rectangle. In a panel 250 wide the last
            // column is 249, so a control may end at 245 at most, leaving four columns free, just
            // as on the left.
            QVERIFY2(r.left() >= 4 && r.right() <= panel->width() - 1 - 4,
                     qPrintable(QStringLiteral("%1 spans %2..%3 in a panel %4 wide")
                                    .arg(control->metaObject()->className())
                                    .arg(r.left())
                                    .arg(r.right())
                                    .arg(panel->width())));
        }
        // The margin check means nothing if the filter above let no control through.
        QVERIFY(controls > 0);
    }

    // A tool without a picture showed as an empty square in the tools bar.
    void modeToolsHavePictures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("edit path") << 0;
        QTest::newRow("align letters") << 7;
    }
    void modeToolsHavePictures()
    {
        QFETCH(int, mode);
        ECBaseObject* object = nullptr;
        if (mode == 0) {
            // The subject has to suit the mode: mode 0 edits a path, mode 7 aligns the letters of
            // a text.
            object = pathWithRuns({ 4 });
        } else {
            auto* text = new ECTextObject;
            text->textContainer()->setText(QStringLiteral("Tools"));
            object = text;
        }
        addObject(object);
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(object, mode));
        const QList<ECDocumentCanvasViewSingleObjectTool*> tools = f->canvas->singleObjectToolsMode()->availableTools();
        QVERIFY(!tools.isEmpty());
        // An icon without a picture yields a null pixmap at whatever size it is asked for.
        for (ECDocumentCanvasViewSingleObjectTool* tool : tools)
            QVERIFY2(!tool->icon().pixmap(32, 32).isNull(), qPrintable(tool->identifier()));
    }

    // MARK: fonts

    void fontSearchRule_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("included");
        // The rows together state the rule: each word of the search must occur, in any case, in
        // the display name or the family. Here bold and ital are both found in the name, while in
        // the next row xyz is found in neither and the font is left out.
        QTest::newRow("two words in the name") << "Liberation Sans Bold Italic"
                                               << "Liberation Sans"
                                               << "bold ital" << true;
        QTest::newRow("one word in neither") << "Liberation Sans Bold Italic"
                                             << "Liberation Sans"
                                             << "bold xyz" << false;
        QTest::newRow("empty keeps all") << "Liberation Sans Bold Italic"
                                         << "Liberation Sans"
                                         << "" << true;
        QTest::newRow("word only in the family") << "Bold"
                                                 << "Liberation Sans"
                                                 << "libera" << true;
        // Blanks before and after a word are not part of it, so this search is the same as one for
        // serif.
        QTest::newRow("blanks around words") << "DejaVu Serif"
                                             << "DejaVu Serif"
                                             << "  serif  " << true;
    }
    void fontSearchRule()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, family);
        QFETCH(QString, search);
        QFETCH(bool, included);
        QCOMPARE(EditTextContainerObjectToolsModeContentView::shouldIncludeFont(displayName, family, search), included);
    }

    void fontNameCleanup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        // A hyphen becomes a space and a full stop is dropped without leaving one, so Foo-Bar.Pro
        // turns into Foo BarPro. The last row shows that a leading dot goes too.
        QTest::newRow("hyphen and full stop") << "Foo-Bar.Pro"
                                              << "Foo BarPro";
        QTest::newRow("plain") << "DejaVu Sans"
                               << "DejaVu Sans";
        QTest::newRow("leading dot") << ".Hidden-UI"
                                     << "Hidden UI";
    }
    void fontNameCleanup()
    {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(EditTextContainerObjectToolsModeContentView::cleanupFontNameOrFamilyName(name), cleaned);
    }

    // The grid lists families with their regular style as the normal-font text and selects
    // the text's font; a click reaches every selected text at the edited text's size, in
    // one step, and the selection follows undo.
    void fontGridAndClick()
    {
        QList<ECTextObject*> texts;
        for (int i = 0; i < 3; ++i) {
            auto* text = new ECTextObject;
            text->textContainer()->setText(QStringLiteral("T%1").arg(i));
            // The sizes are 20, 30 and 40, all different, so it can be told which text's size was
            // applied to the others.
            text->textContainer()->setFontSize(20 + 10 * i);
            text->setPosition(QPointF(80 + 100 * i, 100));
            f->artboard()->addObject(text);
            texts << text;
        }
        ECUndo::closeImplicitGroup(f->undo());
        f->undo()->clear();
        f->canvas->setSelectedObjects({ texts.at(0), texts.at(1), texts.at(2) });
        // The mode is entered for the middle text, whose size is 30. Neither the first nor the
        // last text's size can then pass for the right result.
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(texts.at(1), 5));
        // The other texts stay selected.
        QCOMPARE(f->canvas->selectedObjects().size(), 3);
        auto* panel = qobject_cast<EditTextContainerObjectToolsModeContentView*>(f->rollover());
        QVERIFY(panel);
        QCOMPARE(panel->textContainer(), texts.at(1)->textContainer());
        panel->frameDidChange();
        panel->didAddAsFrontView();
        ImageBrowserView* browser = panel->fontSelectionImageBrowserView();
        QVERIFY(panel->propertyEditorView());
        QVERIFY(panel->imageBrowserTopSeparator()->isVisibleTo(panel));

        const QList<ECInstalledFont> fonts = ECFontIdentity::installedFonts();
        QVERIFY(!fonts.isEmpty());
        // The current font is selected, found by its resolved style.
        QCOMPARE(browser->selectedItems().value(0)->identifier(), texts.at(1)->textContainer()->fontIdentifier());
        // A family's regular style reads as the normal-font text under its header.
        const ECInstalledFont& regular = *std::find_if(
            fonts.begin(), fonts.end(), [](const ECInstalledFont& font) { return font.displayName == font.family; });
        auto regularItem = browser->itemWithIdentifier(regular.identifier).dynamicCast<ImageBrowserItem>();
        QVERIFY(regularItem);
        QCOMPARE(regularItem->displayName(),
                 localized(QStringLiteral("_EditTextContainerObjectToolsModeContentView_NormalFont")));
        // A family's header is found under its own identifier, the family name after a fixed
        // prefix, so it cannot be confused with an item for a font.
        QVERIFY(browser->itemWithIdentifier(QStringLiteral("FamilyName_%1").arg(regular.family))
                    .dynamicCast<ImageBrowserGroupItem>());

        // Typing narrows the grid; items are reused.
        const qsizetype all = browser->items().size();
        // Setting the text in code changes the grid at once, with no key presses and no waiting.
        panel->fontSelectionImageBrowserViewSearchField()->setText(QStringLiteral("bold"));
        QVERIFY(browser->items().size() < all);
        QVERIFY(!browser->items().isEmpty());
        for (const ImageBrowserBaseItemPtr& item : browser->items()) {
            // Headers are left out of this check, since a family's name need not contain the word.
            if (item.dynamicCast<ImageBrowserItem>())
                QVERIFY2(item->identifier().contains(QStringLiteral("Bold"), Qt::CaseInsensitive),
                         qPrintable(item->identifier()));
        }
        // Index 0 is the header of the first family, so index 1 is the first font under it.
        const ImageBrowserItemPtr bold = browser->items().at(1).dynamicCast<ImageBrowserItem>();
        QVERIFY(bold);
        const QString before0 = texts.at(0)->textContainer()->fontIdentifier();
        panel->imageBrowserViewDidClickOnItem(browser, bold, nullptr);
        QCOMPARE(f->undoSteps(), 1);
        for (ECTextObject* text : texts) {
            QCOMPARE(text->textContainer()->fontIdentifier(), bold->identifier());
            // All three texts end at 30: the first grows from 20 and the last shrinks from 40,
            // because the font is applied along with the edited text's size.
            QCOMPARE(text->textContainer()->fontSize(), 30.0);
        }
        QCOMPARE(browser->selectedItems().value(0), ImageBrowserBaseItemPtr(bold));
        QVERIFY(ECUndo::undo(f->undo()));
        // A single undo gives each text its own font and size back, not one common value.
        QCOMPARE(texts.at(0)->textContainer()->fontIdentifier(), before0);
        QCOMPARE(texts.at(0)->textContainer()->fontSize(), 20.0);
        QCOMPARE(texts.at(2)->textContainer()->fontSize(), 40.0);
        QVERIFY(browser->selectedItems().value(0) != ImageBrowserBaseItemPtr(bold));
    }

    // The grid sits right under the editor's separator, or at the very top of the panel's
    // space when the mode hands over nothing to edit.
    void fontGridWithAndWithoutEditor_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::newRow("size slider") << true;
        QTest::newRow("no editor") << false;
    }
    void fontGridWithAndWithoutEditor()
    {
        QFETCH(bool, editor);
        if (!editor) {
            // The registration is static and replaces the factory for mode 5 for the whole
            // process, not just for this fixture's canvas.
            ECDocumentCanvasView::registerSingleObjectToolsMode(
                5, [](ECDocumentCanvasView*, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                    auto* text = qobject_cast<ECTextObject*>(subject);
                    return text ? new FontModeWithoutEditor(text) : nullptr;
                });
        }
        // The guard puts the usual factory back however the test ends, also when a failed check
        // returns early. Without it the later font tests would get a mode with no editor.
        auto restore = qScopeGuard([] {
            ECDocumentCanvasView::registerSingleObjectToolsMode(
                5,
                [](ECDocumentCanvasView* canvas,
                   QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                    return ECTextContainerFontSingleObjectToolsModeAdaptor::adaptorForObject(
                        canvas, qobject_cast<ECBaseObject*>(subject));
                });
        });
        auto* text = new ECTextObject;
        text->textContainer()->setText(QStringLiteral("Top"));
        text->setPosition(QPointF(120, 100));
        addObject(text);
        clickEntryButton(text, 5);
        auto* panel = qobject_cast<EditTextContainerObjectToolsModeContentView*>(f->rollover());
        QVERIFY(panel);
        // Confirms that the intended factory made the mode object. The test class has no Q_OBJECT
        // of its own, so qobject_cast could not tell it from its base and dynamic_cast is used.
        QCOMPARE(editor, dynamic_cast<FontModeWithoutEditor*>(f->canvas->singleObjectToolsMode()) == nullptr);
        panel->frameDidChange();
        panel->didAddAsFrontView();
        QCOMPARE(panel->propertyEditorView() != nullptr, editor);
        QCOMPARE(panel->imageBrowserTopSeparator()->isVisibleTo(panel), editor);
        const QRect space = panel->rectForContentViews();
        const QRect grid = panel->fontSelectionImageBrowserViewScrollView()->geometry();
        // With an editor the separator takes the first row of the free space and the grid starts
        // one below it. Without one the grid starts in the first row itself.
        QCOMPARE(grid.top(), space.top() + (editor ? 1 : 0));
        if (editor)
            QCOMPARE(panel->imageBrowserTopSeparator()->geometry().top(), space.top());
        // The search field's strip stays below the grid either way.
        QCOMPARE(grid.bottom(), panel->fontSelectionImageBrowserViewSearchField()->geometry().top() - 6);
        QVERIFY(!panel->fontSelectionImageBrowserView()->items().isEmpty());
    }

    // Re-entering the mode shows the text's current font even when it lies far down the
    // grid: the grid settles (the scroll bar appears, the cells widen) after it was first
    // scrolled, and the scroll must still land on the font.
    void fontGridOpensAtTheCurrentFont()
    {
        auto* text = new ECTextObject;
        text->textContainer()->setText(QStringLiteral("Far"));
        text->setPosition(QPointF(120, 100));
        addObject(text);
        // The last font of the grid, whatever fonts this machine has.
        clickEntryButton(text, 5);
        auto* panel = qobject_cast<EditTextContainerObjectToolsModeContentView*>(f->rollover());
        QVERIFY(panel);
        QTRY_VERIFY(!panel->fontSelectionImageBrowserView()->items().isEmpty());
        // A first visit to the mode finds out which font comes last in the grid, as the one that
        // needs the most scrolling.
        const QString last = panel->fontSelectionImageBrowserView()->items().last()->identifier();
        f->canvas->exitSingleObjectToolMode();
        // Waits until the old panel is gone, so that the rollover fetched after entering again is
        // the new one.
        QTRY_VERIFY(!f->rollover());
        text->textContainer()->setFont(ECFontIdentity::fontForIdentifier(last, 24));
        // Makes sure that the font resolves back to the identifier it was made from. Otherwise the
        // grid would select another item and the scroll check would be about the wrong cell.
        QCOMPARE(text->textContainer()->fontIdentifier(), last);

        // Entered as a user does: the panel slides in and is laid out by its container alone.
        f->canvas->setSelectedObjects({ text });
        // frameDidChange and didAddAsFrontView are deliberately not called in this second visit.
        // Calling them would do the layout at a moment of the test's choosing and hide an error in
        // the panel's own order of events.
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(text, 5));
        panel = qobject_cast<EditTextContainerObjectToolsModeContentView*>(f->rollover());
        QVERIFY(panel);
        ImageBrowserView* browser = panel->fontSelectionImageBrowserView();
        QTRY_VERIFY(!browser->selectedItems().isEmpty());
        QCOMPARE(browser->selectedItems().first()->identifier(), last);
        // Let every queued relayout run.
        QTest::qWait(300);
        QScrollArea* scrollView = panel->fontSelectionImageBrowserViewScrollView();
        QVERIFY(scrollView->verticalScrollBar()->isVisible());
        QVERIFY(scrollView->verticalScrollBar()->value() > 0);
        // The browser has taken on the width that remains beside the scroll bar, so the layout
        // being tested is the settled one.
        QCOMPARE(browser->width(), scrollView->viewport()->width());
        ImageBrowserBaseItemView* cell = browser->itemViewForItem(browser->selectedItems().first());
        QVERIFY(cell);
        // The visible part in the browser's own coordinates: with the grid scrolled down by 500,
        // the viewport's corner maps to (0, 500). The cell's geometry uses the same coordinates,
        // and the whole cell has to lie inside.
        const QRect visible(browser->mapFrom(scrollView->viewport(), QPoint(0, 0)), scrollView->viewport()->size());
        QVERIFY2(visible.contains(cell->geometry()),
                 qPrintable(QStringLiteral("cell %1,%2 %3x%4 outside the visible %5,%6 %7x%8")
                                .arg(cell->geometry().x())
                                .arg(cell->geometry().y())
                                .arg(cell->width())
                                .arg(cell->height())
                                .arg(visible.x())
                                .arg(visible.y())
                                .arg(visible.width())
                                .arg(visible.height())));
        // The cells were widened for the settled width, not the one before the scroll bar.
        const double spacing = double(browser->cellSpacing());
        // Each column takes a cell and one spacing, and one more spacing stands at the edge. With
        // width 253, spacing 10 and cells 50 wide, the step is 60, which makes 4 columns and
        // leaves 3 unused.
        const double step = browser->cellSize().width() + spacing;
        const int columns = int((browser->width() - spacing) / step);
        QVERIFY(columns >= 1);
        const double spare = browser->width() - spacing - columns * step;
        // Once the leftover reaches the number of columns, each cell could be one pixel wider. So
        // less than one pixel per column must remain, as with 3 for 4 columns. Cells sized for the
        // width before the scroll bar appeared would not divide the present width this way.
        QVERIFY2(spare < columns,
                 qPrintable(QStringLiteral("%1 columns of %2 leave %3 of %4 unused")
                                .arg(columns)
                                .arg(browser->cellSize().width())
                                .arg(spare)
                                .arg(browser->width())));
    }

    // Previews rendered on many threads at once equal those rendered one by one on the main
    // thread.
    void fontPreviewsOnWorkerThreads()
    {
        QList<QFont> fonts;
        const QList<ECInstalledFont> installed = ECFontIdentity::installedFonts();
        // Always takes a hundred fonts, starting again from the first when fewer are installed.
        // Repeated fonts are useful here, since they can be rendered at the same time on different
        // threads.
        for (int i = 0; i < 100; ++i)
            fonts << ECFontIdentity::fontForIdentifier(installed.at(i % installed.size()).identifier, 30);
        // The reference images are rendered first and one at a time, so no worker thread can
        // influence them.
        QList<QImage> expected;
        for (const QFont& font : std::as_const(fonts))
            expected << EditTextContainerObjectToolsModeContentView::previewImageForFont(font, nullptr, 2.0);
        QThreadPool pool;
        // A pool of its own with eight threads is used because the global pool follows the number
        // of processor cores, and on a small machine hardly anything would run at the same time.
        pool.setMaxThreadCount(8);
        const QList<QImage> images = QtConcurrent::blockingMapped<QList<QImage>>(&pool, fonts, [](const QFont& font) {
            return EditTextContainerObjectToolsModeContentView::previewImageForFont(font, nullptr, 2.0);
        });
        for (int i = 0; i < fonts.size(); ++i) {
            QVERIFY2(!expected.at(i).isNull(), qPrintable(fonts.at(i).family()));
            // QImage compares size and pixels, so even a single differing pixel fails the test.
            // The mapped results keep the order of the fonts, which makes comparing by index
            // valid.
            QVERIFY2(images.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("%1 %2").arg(i).arg(fonts.at(i).family())));
        }
    }
};

// Creates the application object that the widgets need and runs the test class. The include after
// it brings in the generated meta-object code, which has to be compiled here because the Q_OBJECT
// classes are defined in this source file and not in a header.
QTEST_MAIN(TestObjectToolModes)
#include "tst_objecttoolmodes.moc"
