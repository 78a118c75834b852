// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheetWindow.h"
#include "controls/imagebrowser/ImageBrowserItemView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECPathBrushPresets.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/filters/effects/ECPathStrokesBrushPoint.h"
#include "core/filters/effects/ECPathStrokesBrushSegment.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/inspector/InspectorContentView.h"
#include "panels/styles/StylesContentView.h"
#include "panels/styles/StylesContentViewFilterSubView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "propertyeditor/PointValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewTextField.h"
#include "sheets/EditPathStrokesBrushSheet.h"
#include "sheets/SelectBrushSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// The document needs teardown() before it is deleted. With this as the unique_ptr's deleter both
// steps run even when a failed check returns from a test early.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};

// A document with three rectangles, each stroked with a brush filter, and a window for sheets.
struct Fixture {
    // Declared first, so it is destroyed last: the raw pointers in rects and filters stay usable
    // until the members after it are gone.
    std::unique_ptr<ECDocument, DocumentDeleter> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    QList<ECRectObject*> rects;
    // Same order as rects: filters.at(i) is the brush stroke of rects.at(i). The tests rely on
    // that pairing when they compare the two lists.
    QList<ECPathBrushFilter*> filters;
    std::unique_ptr<QWidget> window;

    Fixture()
    {
        // Side by side at x = 100, 250 and 400, so with a scale of 100 the rectangles do not
        // overlap.
        for (int i = 0; i < 3; ++i) {
            auto* rect = new ECRectObject;
            rect->setScale(QSizeF(100, 100));
            rect->setPosition(QPointF(100 + 150 * i, 100));
            document->primaryObjectsContainer()->addObject(rect);
            auto* filter = new ECPathBrushFilter;
            filter->setWidth(20);
            rect->addFilter(filter);
            rects << rect;
            filters << filter;
        }
        // Adding the objects and filters may leave an implicit undo group open. It is closed
        // before the stack is cleared, so every test starts at zero steps and undoSteps() counts
        // just what the test itself did.
        ECUndo::closeImplicitGroup(undo());
        undo()->clear();
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        window->show();
    }
    // The window goes first, while the document and its filters are still alive. No event loop
    // takes over between tests, so objects waiting in deleteLater() are deleted here by hand. The
    // document follows when the members are destroyed, after this body.
    ~Fixture()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QUndoStack* undo() const { return document->undoManager(); }
    // Closes the implicit group before counting, so a change that is still being collected counts
    // as a step. Although const, it therefore alters the state of the stack.
    int undoSteps() const
    {
        ECUndo::closeImplicitGroup(undo());
        return undo()->count();
    }
    // The picker is created for the first filter. The filters in further are extra targets, which
    // Apply changes together with it in the same undo step.
    SelectBrushSheet* openPicker(const QList<ECPathBrushFilter*>& further = {})
    {
        auto* sheet = KTBaseSheet::create<SelectBrushSheet>(filters.first(), further);
        sheet->openAsSheetModalForWindow(window.get());
        return sheet;
    }
};

// A brush whose one stroke runs through the given points (unit coordinates).
std::unique_ptr<ECPathStrokesBrush> brushWithPoints(const QList<QPointF>& points)
{
    // A new brush already has a stroke, which is reused here. The loop adds points and does not
    // take any away, so the list must hold at least as many points as a new stroke has, which is
    // two.
    auto brush = std::make_unique<ECPathStrokesBrush>();
    ECPathStrokesBrushSegment* segment = brush->segments().first();
    while (segment->points().size() < points.size())
        segment->addNewPoint();
    for (int i = 0; i < points.size(); ++i)
        segment->points().at(i)->setPosition(points.at(i));
    return brush;
}

// Delivers the event synchronously, so the caller can check the result on the next line. As in Qt,
// button is the one that caused the event and buttons the state after it: a move passes NoButton
// with LeftButton held, a release passes LeftButton with NoButton held.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Finds a sheet that a panel opened by itself, where the test gets no pointer back. The search
// goes through the sheet windows among all widgets of the application. The isOpen() test skips
// sheets that were closed but whose window still exists. Returns null when there is none.
template <class T> T* openSheetOfClass()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* window = qobject_cast<KTBaseSheetWindow*>(widget))
            if (auto* sheet = qobject_cast<T*>(window->baseSheet()); sheet && sheet->isOpen())
                return sheet;
    return nullptr;
}

// The QVERIFY macros return from the function they stand in, so this helper has to return void. A
// failure is recorded for the running test, but the caller goes on after the call.
void pressTouchBarItem(KTBaseSheet* sheet, const QString& identifier)
{
    TouchBarItem* item = sheet->touchBar()->itemForIdentifier(identifier);
    QVERIFY(item);
    auto* button = qobject_cast<QAbstractButton*>(item->view());
    QVERIFY(button);
    button->click();
}

// Returns the first item whose represented object is a brush that passes the test. Items of
// another class or with another kind of object are skipped. The result is a null pointer when
// nothing fits, which the callers check for, also to prove that a preset is gone.
ImageBrowserItemPtr itemOfBrush(SelectBrushSheet* sheet, const std::function<bool(const ECPathBrush*)>& test)
{
    for (const ImageBrowserBaseItemPtr& base : sheet->browserView()->items()) {
        auto item = qSharedPointerDynamicCast<ImageBrowserItem>(base);
        auto* brush = item ? qobject_cast<ECPathBrush*>(item->representedObject().value<QObject*>()) : nullptr;
        if (brush && test(brush))
            return item;
    }
    return {};
}

} // namespace

// Each test builds its own Fixture, so document, window and undo stack are not shared between
// tests or data rows. What they do share is the user defaults and the preset folder set up in
// initTestCase().
class TestBrushSheets : public QObject {
    Q_OBJECT

private:
    // Declared before m_defaults, so the settings object is destroyed while the folder with its
    // file still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;

private slots:
    void initTestCase()
    {
        // User presets go to a folder of this run.
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        // Both UserDefaults and ECPreferenceController get the same object, so code that reads
        // settings through either of them sees the values of this run.
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        UserDefaults::setStandard(m_defaults.get());
        ECPreferenceController::setStandardUserDefaults(m_defaults.get());
        // Without animation a sheet's state can be checked right after the click or key press that
        // closes it.
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
        // The editor sheet's point fields are looked up as a PointValueEditor later on, so the
        // value editor classes must be registered before the first sheet is made.
        PropertyEditorView::registerValueEditorClasses();
    }
    void cleanupTestCase()
    {
        // Both globals hold a plain pointer to m_defaults, so they are reset before that member is
        // destroyed.
        ECPreferenceController::setStandardUserDefaults(nullptr);
        UserDefaults::setStandard(nullptr);
    }

    // --- The brush editor

    void editorLaysThePatternOut_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::newRow("no strokes: the zero rectangle") << true;
        QTest::newRow("a hatch stroke") << false;
    }
    void editorLaysThePatternOut()
    {
        QFETCH(bool, flat);
        Fixture f;
        // The default brush comes with one stroke. Removing it gives the empty pattern of the
        // first row.
        auto brush = std::make_unique<ECPathStrokesBrush>();
        if (flat)
            brush->removeSegment(brush->segments().first());
        // release() hands the brush over to the sheet, so the test must not delete it.
        auto* sheet = KTBaseSheet::create<EditPathStrokesBrushSheet>(brush.release());
        sheet->openAsSheetModalForWindow(f.window.get());
        EditPathStrokesBrushSheetEditView* view = sheet->editView();
        // Guards the centring check below: a view no taller than its own padding would leave no
        // room for the pattern.
        QVERIFY(view->height() > 2 * EditPathStrokesBrushSheetEditView::Padding);
        const QRectF pattern = view->scaledPatternBounds();
        QCOMPARE(pattern.isNull(), flat);
        // The pattern's left edge sits at x = 16 and the pattern is centred vertically.
        // Subtracting its own origin makes up for bounds that do not start at zero: with a view
        // height of 200 and a pattern from y = -20 with height 40, the y offset is (200 - 40) / 2
        // + 20 = 100.
        const QPointF expected(16 - pattern.x(), (view->height() - pattern.height()) / 2.0 - pattern.y());
        QCOMPARE(view->translationForBrushPath(), expected);
        if (flat)
            QCOMPARE(view->translationForBrushPath(), QPointF(16, view->height() / 2.0));
        // The view fills the scroll area's viewport at least.
        QCOMPARE(view->size(), sheet->editScrollArea()->viewport()->size().expandedTo(view->size()));
        sheet->close();
    }

    void draggingAPointKeepsTheLayoutUntilRelease_data()
    {
        QTest::addColumn<int>("moves");
        QTest::newRow("smooth drag") << 8;
        QTest::newRow("flick: no move between press and release") << 0;
    }
    void draggingAPointKeepsTheLayoutUntilRelease()
    {
        QFETCH(int, moves);
        Fixture f;
        auto* sheet
            = KTBaseSheet::create<EditPathStrokesBrushSheet>(brushWithPoints({ { 0.2, 0.0 }, { 0.8, 0.0 } }).release());
        sheet->openAsSheetModalForWindow(f.window.get());
        EditPathStrokesBrushSheetEditView* view = sheet->editView();
        ECPathStrokesBrushSegment* segment = sheet->currentSegment();
        QVERIFY(segment);
        ECPathStrokesBrushPoint* point = segment->points().at(1);
        // Translation and size are taken before the press, as the reference that each move is
        // compared with.
        const QPointF translation = view->translationForBrushPath();
        const QSize size = view->size();
        const QPointF start = view->rectForPoint(point).center();
        // Moves the right-hand point 30 to the left and 60 down, so the pattern gets taller and
        // the release has a reason to lay it out again.
        const QPointF end = start + QPointF(-30, 60);
        sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(view->currentPoint(), point);
        // Splits the way into equal parts: with 8 moves the first offset is (-3.75, 7.5) and the
        // eighth is exactly the end. With 0 moves the loop is skipped, so the release alone has to
        // bring the point to its end position.
        for (int i = 1; i <= moves; ++i) {
            sendMouse(view, QEvent::MouseMove, start + (end - start) * i / moves, Qt::NoButton, Qt::LeftButton);
            // The handle stays under the pointer: the layout does not move during the drag.
            QCOMPARE(view->translationForBrushPath(), translation);
            QCOMPARE(view->size(), size);
            QVERIFY((view->rectForPoint(point).center() - (start + (end - start) * i / moves)).manhattanLength()
                    < 0.01);
        }
        sendMouse(view, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!view->mouseIsDown());
        // Reverses the mapping from brush to view: take off the translation, then divide by the
        // points per unit. It must be the translation from before the press, because the release
        // changes the view's own one afterwards.
        QCOMPARE(point->position(), (end - translation) / EditPathStrokesBrushSheetEditView::PointsPerUnit);
        // The point's fields follow the drag.
        auto* editor = qobject_cast<PointValueEditor*>(sheet->pointPropertyEditorView()->valueEditors().value(0));
        QVERIFY(editor);
        // The field holds the number as text, possibly rounded, so it is compared with a
        // tolerance.
        QVERIFY(qAbs(editor->xField()->text().toDouble() - point->position().x()) < 0.01);
        QVERIFY(qAbs(editor->yField()->text().toDouble() - point->position().y()) < 0.01);
        // The pattern grew downwards: the release re-centres it.
        QVERIFY(view->translationForBrushPath() != translation);
        sheet->close();
    }

    void addAndRemovePoints_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<bool>("offsetFromRightmost");
        // The new point goes 20 / 240, about 0.083, to the right of the rightmost one at the same
        // height: 0.5 becomes about 0.583.
        QTest::newRow("room on the right") << QList<QPointF> { { 0.1, 0.1 }, { 0.5, -0.2 } } << true;
        // Here the usual step would give 0.95 + 0.083 = 1.033, which lies outside the unit range,
        // so the point has to be placed differently.
        QTest::newRow("rightmost at the unit's end") << QList<QPointF> { { 0.1, 0.1 }, { 0.95, -0.2 } } << false;
    }
    void addAndRemovePoints()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(bool, offsetFromRightmost);
        Fixture f;
        auto* sheet = KTBaseSheet::create<EditPathStrokesBrushSheet>(brushWithPoints(points).release());
        sheet->openAsSheetModalForWindow(f.window.get());
        EditPathStrokesBrushSheetEditView* view = sheet->editView();
        ECPathStrokesBrushSegment* segment = sheet->currentSegment();

        // Two points are the least: the removal is refused.
        QVERIFY(!view->removePoint());
        QCOMPARE(segment->points().size(), 2);

        sheet->addPoint();
        QCOMPARE(segment->points().size(), 3);
        ECPathStrokesBrushPoint* added = view->currentPoint();
        QVERIFY(added);
        if (offsetFromRightmost) {
            QCOMPARE(added->position().y(), points.last().y());
            QVERIFY(qAbs(added->position().x() - (points.last().x() + 20.0 / 240.0)) < 1e-9);
        } else {
            // The exact place is left open. The point must stay within the unit and so end up
            // short of the usual step.
            QVERIFY(added->position().x() <= 1.0);
            QVERIFY(added->position().x() < points.last().x() + 20.0 / 240.0);
        }
        // The property editor edits the new point.
        QCOMPARE(sheet->pointPropertyEditorView()->valuesTarget(), added);

        // Removes the point just added, since adding made it the current one. Afterwards no point
        // is current, so a second removal needs a new choice first.
        QVERIFY(view->removePoint());
        QCOMPARE(segment->points().size(), 2);
        QVERIFY(!view->currentPoint());
        // Without a current point nothing happens.
        QVERIFY(!view->removePoint());
        sheet->close();
    }

    void segmentsListFollowsTheBrush()
    {
        Fixture f;
        auto* sheet = KTBaseSheet::create<EditPathStrokesBrushSheet>(new ECPathStrokesBrush);
        sheet->openAsSheetModalForWindow(f.window.get());
        ECPathStrokesBrush* brush = sheet->brush();
        QCOMPARE(sheet->segmentsModel()->rowCount(), 1);
        ECPathStrokesBrushSegment* first = sheet->currentSegment();
        QCOMPARE(first, brush->segments().first());

        sheet->addSegment();
        QCOMPARE(sheet->segmentsModel()->rowCount(), 2);
        ECPathStrokesBrushSegment* added = sheet->currentSegment();
        QCOMPARE(added, brush->segments().last());
        QCOMPARE(sheet->editView()->currentSegment(), added);

        // Set up after the stroke was added, so the spy sees just the changes caused by the point
        // edits below.
        QSignalSpy rowsChanged(sheet->segmentsModel(), &QAbstractItemModel::dataChanged);
        // A new stroke has two points. This makes three, the number the row's text must then
        // contain.
        added->addNewPoint();
        added->points().first()->setPosition(QPointF(0.3, 0.3));
        // A point edit keeps the selection; the row tells the new point count.
        QCOMPARE(sheet->currentSegment(), added);
        QVERIFY(sheet->segmentsListView()->selectionModel()->isSelected(sheet->segmentsModel()->index(1)));
        QVERIFY(!rowsChanged.isEmpty());
        QVERIFY(sheet->segmentsModel()->data(sheet->segmentsModel()->index(1)).toString().contains(QLatin1String("3")));

        sheet->duplicateSegment();
        QCOMPARE(brush->segments().size(), 3);
        ECPathStrokesBrushSegment* copy = sheet->currentSegment();
        QVERIFY(copy != added);
        // Equal archives on two different objects show that the duplicate is a full copy and not a
        // second reference to the same stroke.
        QCOMPARE(copy->archive(), added->archive());

        // Removing a stroke of a brush without undo deletes it; nothing keeps a dangling pointer.
        QPointer<ECPathStrokesBrushSegment> removed = copy;
        sheet->removeSegment();
        QCOMPARE(brush->segments().size(), 2);
        // The stroke may be deleted through deleteLater(), so the pending deletions are run before
        // the QPointer is expected to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!removed);
        QVERIFY(sheet->currentSegment());
        // repaint() paints at once, so a view that still held the deleted stroke would use it here
        // and not at some later time.
        sheet->editView()->repaint();
        // Two strokes are left. Both calls can work because the selection moves on to a remaining
        // stroke after each removal.
        sheet->removeSegment();
        sheet->removeSegment();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(brush->segments().size(), 0);
        QVERIFY(!sheet->currentSegment());
        // Nothing selected: these do nothing.
        sheet->removeSegment();
        sheet->duplicateSegment();
        sheet->addPoint();
        sheet->removePoint();
        sheet->editView()->repaint();
        QCOMPARE(brush->segments().size(), 0);
        sheet->close();
    }

    void touchBarsOfBothSheets()
    {
        Fixture f;
        // This sheet is not opened, which shows that the touch bar does not depend on a window. It
        // is deleted directly at the end, while the opened picker is closed.
        auto* editor = KTBaseSheet::create<EditPathStrokesBrushSheet>(new ECPathStrokesBrush);
        SelectBrushSheet* picker = f.openPicker();
        for (KTBaseSheet* sheet : QList<KTBaseSheet*> { editor, picker }) {
            TouchBar* bar = sheet->touchBar();
            QVERIFY(bar);
            // The order counts too: Cancel stands before Apply.
            QCOMPARE(bar->defaultItemIdentifiers(),
                     (QStringList { QStringLiteral("CancelButton"), QStringLiteral("ApplyButton") }));
            QCOMPARE(bar->principalItemIdentifier(), QStringLiteral("ApplyButton"));
            auto* apply = qobject_cast<QAbstractButton*>(bar->itemForIdentifier(QStringLiteral("ApplyButton"))->view());
            QCOMPARE(apply->shortcut(), QKeySequence(Qt::Key_Return));
            QVERIFY(bar->itemForIdentifier(QStringLiteral("CancelButton")));
            // An unknown identifier must give null and not some default item.
            QVERIFY(!bar->itemForIdentifier(QStringLiteral("Other")));
        }
        delete editor;
        picker->close();
    }

    // Cancel in every form keeps the picker's brush; Apply hands the edited copy back. The
    // filter itself changes only with the picker's Apply.
    void editorHandsItsBrushBackOnlyOnApply_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("taken");
        QTest::newRow("cancel button") << "cancelButton" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("touch bar cancel") << "touchBarCancel" << false;
        QTest::newRow("apply button") << "applyButton" << true;
        QTest::newRow("touch bar apply") << "touchBarApply" << true;
    }
    void editorHandsItsBrushBackOnlyOnApply()
    {
        QFETCH(QString, how);
        QFETCH(bool, taken);
        Fixture f;
        // An archive is a snapshot by value. It still allows a comparison after the brush it came
        // from has been changed or replaced.
        const QCborMap filterBrush = f.filters.first()->brush()->archive();
        SelectBrushSheet* picker = f.openPicker();
        const QCborMap before = picker->currentBrush()->archive();
        QVERIFY(picker->editButton()->isEnabled());
        picker->editButton()->click();
        auto* editor = qobject_cast<EditPathStrokesBrushSheet*>(picker->openBrushEditor());
        QVERIFY(editor);
        // The editor's window is a child of the picker's window, so the two sheets are stacked and
        // the picker stays open beneath.
        QCOMPARE(editor->sheet()->parentWidget(), picker->sheet());
        QVERIFY(editor->brush() != picker->currentBrush());
        // The edit must really change the archive. Otherwise the Cancel and Apply rows would
        // expect the same result and the last comparison would prove nothing.
        editor->addSegment();
        const QCborMap edited = editor->brush()->archive();
        QVERIFY(edited != before);

        if (how == QLatin1String("cancelButton"))
            editor->cancelButton()->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(editor->sheet(), Qt::Key_Escape);
        else if (how == QLatin1String("touchBarCancel"))
            pressTouchBarItem(editor, QStringLiteral("CancelButton"));
        else if (how == QLatin1String("applyButton"))
            editor->applyButton()->click();
        else
            pressTouchBarItem(editor, QStringLiteral("ApplyButton"));
        QVERIFY(!picker->openBrushEditor());
        QVERIFY(picker->isOpen());
        QCOMPARE(picker->currentBrush()->archive(), taken ? edited : before);
        QCOMPARE(f.filters.first()->brush()->archive(), filterBrush);
        // Even an applied edit stays inside the picker, so the document's undo stack remains
        // empty.
        QCOMPARE(f.undoSteps(), 0);
        picker->close();
    }

    // --- The brush picker

    void pickerWithoutBrushRemovesTheStroke()
    {
        Fixture f;
        // The third filter is left out on purpose: its rectangle must keep the stroke after Apply.
        SelectBrushSheet* picker = f.openPicker({ f.filters.at(1) });
        // isHidden() tells whether the label itself was hidden, whatever the state of its parents.
        QVERIFY(picker->noCurrentBrushLabel()->isHidden());
        QVERIFY(!picker->currentBrushImageView()->pixmap().isNull());
        picker->removeButton()->click();
        QVERIFY(!picker->currentBrush());
        QVERIFY(!picker->noCurrentBrushLabel()->isHidden());
        QVERIFY(picker->currentBrushImageView()->pixmap().isNull());
        for (QPushButton* button : { picker->saveAsPresetButton(), picker->removeButton(), picker->editButton() })
            QVERIFY(!button->isEnabled());
        // The preview draws the object without its brush stroke.
        QVERIFY(picker->previewObject());
        // The preview works on an object of its own, so it loses the stroke while the rectangle in
        // the document keeps it until Apply.
        QCOMPARE(picker->previewObject()->filters().size(), 0);
        QCOMPARE(f.rects.first()->filters().size(), 1);

        picker->applyButton()->click();
        QVERIFY(!picker->isOpen());
        QCOMPARE(f.rects.at(0)->filters().size(), 0);
        QCOMPARE(f.rects.at(1)->filters().size(), 0);
        QCOMPARE(f.rects.at(2)->filters().size(), 1);
        QCOMPARE(f.undoSteps(), 1);
        QVERIFY(ECUndo::undo(f.undo()));
        // Undo must bring back the same filter objects and not copies, hence the comparison of
        // pointers.
        QCOMPARE(f.rects.at(0)->filters(), QList<ECBaseFilter*> { f.filters.at(0) });
        QCOMPARE(f.rects.at(1)->filters(), QList<ECBaseFilter*> { f.filters.at(1) });
    }

    void applyingAPresetIsOneStepForEveryFilter_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("click, then Apply") << false;
        QTest::newRow("double click") << true;
    }
    void applyingAPresetIsOneStepForEveryFilter()
    {
        QFETCH(bool, doubleClick);
        Fixture f;
        // QPointer turns null when its brush is deleted. That shows after the undo whether the
        // replaced brushes were kept alive for it.
        QList<QPointer<ECPathBrush>> oldBrushes;
        for (ECPathBrushFilter* filter : f.filters)
            oldBrushes << filter->brush();
        SelectBrushSheet* picker = f.openPicker({ f.filters.at(1), f.filters.at(2) });
        QVERIFY(picker->browserView()->items().size() >= 2);
        QCOMPARE(picker->browserView()->cellSize(), QSizeF(300, 50));
        // Takes a preset that differs from the filter's present brush, so that applying it makes a
        // visible difference.
        const ImageBrowserItemPtr item = itemOfBrush(
            picker, [&](const ECPathBrush* brush) { return brush->archive() != oldBrushes.first()->archive(); });
        QVERIFY(item);
        // Copied before the picker closes, because the item and its brush may not outlive it.
        const QCborMap chosen = qobject_cast<ECPathBrush*>(item->representedObject().value<QObject*>())->archive();
        if (doubleClick) {
            // A double click chooses the item and applies it in one go, so there is no state in
            // between to check as in the other branch.
            picker->imageBrowserViewDidDoubleClickOnItem(picker->browserView(), item, nullptr);
        } else {
            picker->imageBrowserViewDidClickOnItem(picker->browserView(), item, nullptr);
            QCOMPARE(picker->currentBrush()->archive(), chosen);
            // Choosing changes nothing yet.
            QCOMPARE(f.filters.first()->brush(), oldBrushes.first().data());
            QCOMPARE(f.undoSteps(), 0);
            QTest::keyClick(picker->sheet(), Qt::Key_Return);
        }
        QVERIFY(!picker->isOpen());
        for (ECPathBrushFilter* filter : f.filters)
            QCOMPARE(filter->brush()->archive(), chosen);
        QCOMPARE(f.undoSteps(), 1);
        QVERIFY(ECUndo::undo(f.undo()));
        for (int i = 0; i < f.filters.size(); ++i) {
            QVERIFY(oldBrushes.at(i));
            QCOMPARE(f.filters.at(i)->brush(), oldBrushes.at(i).data());
        }
    }

    void cancelAndEscapeChangeNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("escape") << "escape";
        QTest::newRow("touch bar") << "touchBar";
    }
    void cancelAndEscapeChangeNothing()
    {
        QFETCH(QString, how);
        Fixture f;
        ECPathBrush* old = f.filters.first()->brush();
        SelectBrushSheet* picker = f.openPicker({ f.filters.at(1) });
        // Makes a pending change first, so that cancelling has something to throw away.
        picker->remove();
        if (how == QLatin1String("button"))
            picker->cancelButton()->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(picker->sheet(), Qt::Key_Escape);
        else
            pressTouchBarItem(picker, QStringLiteral("CancelButton"));
        QVERIFY(!picker->isOpen());
        QCOMPARE(f.filters.first()->brush(), old);
        QCOMPARE(f.rects.at(0)->filters().size(), 1);
        QCOMPARE(f.rects.at(1)->filters().size(), 1);
        QCOMPARE(f.undoSteps(), 0);
    }

    void userPresetsCanBeDeletedFromTheGrid()
    {
        Fixture f;
        SelectBrushSheet* picker = f.openPicker();
        // The number of presets before saving is the baseline: one more after saving, the same
        // again after deletion.
        const int builtIn = int(picker->browserView()->items().size());
        const ImageBrowserItemPtr builtInItem
            = itemOfBrush(picker, [](const ECPathBrush* brush) { return !brush->isUserPreset(); });
        QVERIFY(builtInItem);
        // Built-in presets get no menu at all, so the grid offers no way to delete them.
        QVERIFY(!picker->contextualMenuForItem(builtInItem, picker->browserView()));

        picker->currentBrush()->setTitle(QStringLiteral("Mine"));
        picker->saveAsPresetButton()->click();
        QCOMPARE(picker->browserView()->items().size(), builtIn + 1);
        const ImageBrowserItemPtr mine
            = itemOfBrush(picker, [](const ECPathBrush* brush) { return brush->isUserPreset(); });
        QVERIFY(mine);
        // Makes the user preset the current choice, to show below that deleting it from the grid
        // leaves the picker's brush as it was.
        picker->imageBrowserViewDidClickOnItem(picker->browserView(), mine, nullptr);
        const QCborMap current = picker->currentBrush()->archive();

        // Thumbnails come from the workers, for the user preset too.
        QTRY_VERIFY(!mine->imageRef().isNull());

        // The caller owns the returned menu, so it is held in a unique_ptr.
        std::unique_ptr<QMenu> menu(picker->contextualMenuForItem(mine, picker->browserView()));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().first()->trigger();
        QCOMPARE(picker->browserView()->items().size(), builtIn);
        QVERIFY(!itemOfBrush(picker, [](const ECPathBrush* brush) { return brush->isUserPreset(); }));
        QCOMPARE(picker->currentBrush()->archive(), current);
        picker->close();
    }

    // --- Openers

    void stylesCardOpensThePicker()
    {
        Fixture f;
        // Canvas and container are declared after the fixture and so are destroyed before the
        // document they show.
        ECDocumentCanvasView canvas;
        ContainerView container;
        canvas.setDocument(f.document.get());
        container.resize(300, 700);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ QStringLiteral("StylesContentView") });
        container.show();
        canvas.setSelectedObjects({ f.rects.first() });
        auto* panel = qobject_cast<StylesContentView*>(container.currentFrontContentView());
        QVERIFY(panel);
        // The panel may hold cards of other kinds or for other filters, so the right one is found
        // by class and by the filter it stands for.
        StylesContentViewFilterSubView* card = nullptr;
        for (StylesContentViewBaseSubView* sub : panel->subviews())
            if (auto* c = qobject_cast<StylesContentViewFilterSubView*>(sub); c && c->filter() == f.filters.first())
                card = c;
        QVERIFY(card);
        card->editBrush();
        SelectBrushSheet* picker = openSheetOfClass<SelectBrushSheet>();
        QVERIFY(picker);
        QCOMPARE(picker->filter(), f.filters.first());
        QCOMPARE(picker->windowForSheet(), container.windowToDisplaySheets());
        picker->close();
        // Finishes the pending deletion of the closed sheet before the container is taken down.
        // The canvas lets go of the document last, while the document still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        container.teardown();
        canvas.setDocument(nullptr);
    }

    // The last selected object's first brush stroke, with the other selected objects' first
    // brush strokes as further targets; a selection without any brush stroke beeps.
    void inspectorOpensThePickerForTheSelection()
    {
        Fixture f;
        InspectorContentView::registerPanelClass();
        ECDocumentCanvasView canvas;
        ContainerView container;
        canvas.setDocument(f.document.get());
        container.resize(320, 700);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ QStringLiteral("InspectorContentView") });
        container.setDocument(f.document.get());
        container.show();
        auto* inspector = qobject_cast<InspectorContentView*>(container.currentFrontContentView());
        QVERIFY(inspector);
        // A second brush stroke on the representative object is not the one shown.
        auto* second = new ECPathBrushFilter;
        // Added after the fixture's own filter, so it comes second in the object's list.
        f.rects.at(2)->addFilter(second);
        auto* plain = new ECRectObject;
        f.document->primaryObjectsContainer()->addObject(plain);
        ECUndo::closeImplicitGroup(f.undo());
        f.undo()->clear();

        canvas.setSelectedObjects({ plain });
        inspector->editBrush();
        QVERIFY(!openSheetOfClass<SelectBrushSheet>());

        // Order matters: rects.at(2) is last and therefore supplies the filter shown. The plain
        // rectangle in between has no stroke and is passed over, and rects.at(1) is not selected,
        // so it must stay unchanged.
        canvas.setSelectedObjects({ f.rects.at(0), plain, f.rects.at(2) });
        inspector->editBrush();
        SelectBrushSheet* picker = openSheetOfClass<SelectBrushSheet>();
        QVERIFY(picker);
        QCOMPARE(picker->filter(), f.filters.at(2));
        picker->remove();
        // Applies by a direct call instead of a button click. The removal takes the first stroke
        // of both selected rectangles in one undo step and leaves the second stroke of the last
        // one in place.
        picker->save();
        QCOMPARE(f.rects.at(0)->filters().size(), 0);
        QCOMPARE(f.rects.at(1)->filters().size(), 1);
        QCOMPARE(f.rects.at(2)->filters(), QList<ECBaseFilter*> { second });
        QCOMPARE(f.undoSteps(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        container.teardown();
        canvas.setDocument(nullptr);
    }
};

// Supplies main() with a QApplication, which the widgets need. The test class is declared in a
// source file, so its moc output has to be included below.
QTEST_MAIN(TestBrushSheets)
#include "tst_brushsheets.moc"
