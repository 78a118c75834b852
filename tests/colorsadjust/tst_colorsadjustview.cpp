// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BaseFloatingWidget.h"
#include "controls/VibrancyPopUpButton.h"
#include "controls/colorpicker/ColorPickerColorChooserColorWheelView.h"
#include "controls/colorpicker/ColorPickerColorChooserView.h"
#include "controls/colorpicker/ColorPickerColorCollectionView.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "controls/colorpicker/ColorPickerWidget.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewColorView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewDelegate.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Popover.h"

#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Counts rebuilds.
class RebuildCounter : public ObjectsContainerColorsAdjustViewDelegate {
public:
    // Starts at zero and is never reset, so the tests compare running totals: after the first
    // rebuild they expect 1, after the next 2.
    int rebuilds = 0;
    // The reporting view is ignored, so one counter would add up the rebuilds of several views.
    // The tests here give a counter to a single view, and declare it before that view so that it
    // outlives it.
    void objectsContainerColorsAdjustViewDidRebuild(ObjectsContainerColorsAdjustView*) override { ++rebuilds; }
};

// The fill goes on while the object still belongs to no container. The result is a raw pointer
// that nothing here deletes: callers hand it to a group or to the artboard.
ECBaseObject* filledShape(const char* kind, const QRectF& frame, const QColor& color)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind));
    object->setFrame(frame);
    auto* fill = new ECFillWithColorFilter();
    fill->setColor(color);
    object->addFilter(fill);
    return object;
}

// Takes the first fill in filter order and ignores later ones. An object without a fill gives an
// invalid QColor, which equals none of the colours the tests compare with.
QColor fillOf(const ECBaseObject* object)
{
    for (QObject* filter : object->filters()) {
        if (auto* fill = qobject_cast<ECFillWithColorFilter*>(filter))
            return fill->color();
    }
    return {};
}

// An artboard with, back to front: "A" and "B" (both red, sharing one colour), "C" (blue)
// and a group "G" of "G1" (green) and "G2" (yellow), or an artboard without any colour.
// The user defaults are a temporary store.
struct Board {
    // Passing false leaves the artboard without shapes, so a test that counts swatches knows that
    // each one comes from a colour it made itself.
    explicit Board(bool withObjects = true)
    {
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        // The standard defaults are global state and the Board keeps ownership of them. They are
        // set before a view exists, so views read and write the temporary store, and two Boards
        // must not be alive at once.
        UserDefaults::setStandard(defaults.get());
        document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        ECObjectsContainer* container = artboard();
        container->setSize(QSizeF(300, 200));
        if (withObjects) {
            // A and B are given equal reds separately. Once both are on the artboard they point at
            // one ECColor, which the recolouring, restriction and hover tests depend on.
            objects.insert(QStringLiteral("A"), filledShape("ECRectObject", QRectF(10, 10, 60, 40), Qt::red));
            objects.insert(QStringLiteral("B"), filledShape("ECEllipseObject", QRectF(90, 10, 60, 40), Qt::red));
            objects.insert(QStringLiteral("C"), filledShape("ECRectObject", QRectF(10, 80, 60, 40), Qt::blue));
            objects.insert(QStringLiteral("G1"), filledShape("ECRectObject", QRectF(150, 100, 40, 40), Qt::green));
            objects.insert(QStringLiteral("G2"), filledShape("ECRectObject", QRectF(200, 100, 40, 40), Qt::yellow));
            auto* group = new ECGroupObject();
            // G1 and G2 reach the artboard through their group and are not added to it directly.
            // They still go into the name table, so that tests can look up their colours.
            group->addSubObject(objects.value(QStringLiteral("G1")));
            group->addSubObject(objects.value(QStringLiteral("G2")));
            objects.insert(QStringLiteral("G"), group);
            for (const char* name : { "A", "B", "C", "G" })
                container->addObject(objects.value(QString::fromLatin1(name)));
        }
        // Building the board records undo steps. The open implicit group has to be closed before
        // the stack is cleared, so that tests start from an empty history and can expect exactly
        // one step after an edit.
        settle();
        document->undoManager()->clear();
    }
    // The order matters. Open pickers work on the document's colours and history, and the canvas
    // holds the document, so both go before the teardown. The global defaults pointer is reset
    // last, while the store it points to still exists, because members are destroyed after this
    // body.
    ~Board()
    {
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        canvas.reset();
        document->teardown();
        delete document;
        UserDefaults::setStandard(nullptr);
    }

    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    ECColorsContainer* colors() const { return artboard()->colorsContainer(); }
    QUndoStack* stack() const { return document->undoManager(); }
    // Closes the undo group that edits open implicitly. Without this call a test could count or
    // undo steps while its last edit is still being collected.
    void settle() const { ECUndo::closeImplicitGroup(document->undoManager()); }
    ECBaseObject* object(const QString& name) const { return objects.value(name); }
    // The name must be one of those in the table: an unknown name gives a null object, which is
    // dereferenced here. The first fill wins, and an object without a fill gives null.
    ECColorHandle* fillHandleOf(const QString& name) const
    {
        for (QObject* filter : object(name)->filters()) {
            if (auto* fill = qobject_cast<ECFillWithColorFilter*>(filter))
                return fill->colorHandle();
        }
        return nullptr;
    }
    // Asks the handle at the time of the call, so the answer changes when the object is pointed at
    // another colour. It needs an object with a fill, since a null handle is not caught.
    ECColor* colorOf(const QString& name) const { return fillHandleOf(name)->color(); }
    // The Board owns the canvas and the caller borrows it. A view that receives it has to be gone
    // before the Board, which holds when the view is declared after the Board in the same scope. A
    // second call would destroy the first canvas.
    ECDocumentCanvasView* makeCanvas()
    {
        canvas = std::make_unique<ECDocumentCanvasView>();
        canvas->resize(400, 300);
        canvas->setDocument(document);
        return canvas.get();
    }
    // A user colour that no object uses.
    ECColor* unusedUserColor(float r, float g, float b)
    {
        // The colour comes from the artboard's own container, so it is listed although no handle
        // refers to it. Marking it as user-created tells it apart from colours that exist because
        // an object uses them.
        ECColor* color = colors()->newColor();
        color->setIsUserCreated(true);
        color->setR(r, g, b, 1);
        return color;
    }

    // Declared first and so destroyed last: the defaults store keeps its file in this directory
    // and must be gone before the directory is removed.
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    ECDocument* document = nullptr;
    std::unique_ptr<ECDocumentCanvasView> canvas;
    QHash<QString, ECBaseObject*> objects;
};

// Keeps the order of the swatches, so the result can be compared with a sorted list as well as
// searched.
QList<ECColor*> colorsOf(const ObjectsContainerColorsAdjustView& view)
{
    QList<ECColor*> list;
    for (ObjectsContainerColorsAdjustViewColorView* swatch : view.colorViews())
        list.append(swatch->color());
    return list;
}

// A picker is tied to its swatch by the opener stored in the widget. The result is null when
// nothing was opened from that swatch, and also when the open widget is not a colour picker.
ColorPickerWidget* openPickerOf(const QObject* opener)
{
    for (BaseFloatingWidget* widget : BaseFloatingWidget::currentlyOpenWidgets()) {
        if (widget->openerInformation() == opener)
            return qobject_cast<ColorPickerWidget*>(widget);
    }
    return nullptr;
}

// The list must not be empty. With three points the button goes down on the first, moves to the
// second and the third, and is released on the third, so the last point gets both a move and the
// release.
void dragAcross(QWidget* widget, const QList<QPoint>& points)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        QTest::mouseMove(widget, points[i]);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, points.last());
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the test
// of the same name, which then runs once per row, and cleanup runs after each of these runs.
class TestColorsAdjustView : public QObject {
    Q_OBJECT
private slots:
    // Open floating widgets are shared by the whole process, so one left over would spoil the
    // counts of the next test. The check retries while events are processed, which lets closing
    // that is not immediate finish.
    void cleanup()
    {
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        QTRY_VERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    }

    void requiredHeight_data();
    void requiredHeight();
    void layoutHidesRowsThatDoNotFit_data();
    void layoutHidesRowsThatDoNotFit();
    void narrowWidthsStillLayOut();
    void sortingIsStoredAndShared_data();
    void sortingIsStoredAndShared();
    void unknownSortingShowsNoSwatches();
    void restrictionToObjects();
    void sameRestrictionDoesNotRebuild();
    void burstOfColourChangesRebuildsOnce();
    void editingASwatchRecoloursEveryUserInOneStep();
    void secondClickClosesThePicker();
    void everySwatchOpensItsPickerAtOnePlace();
    void shadowColoursAreListedAndEdited();
    void pressOnTheSwatchThroughTheOpenPopupClosesIt();
    void rebuildWithAnOpenPickerLetsTheColoursGo();
    void hoverHighlightsTheObjectsUsingTheColour();
    void willBeRemovedCleansUpUnusedColours();
    void undoneObjectsTakeTheirColoursAlong_data();
    void undoneObjectsTakeTheirColoursAlong();
    void rendering();
    void swatchFollowsItsColour();
};

// Expected heights follow 28 + 40 × rows. A width of 244 holds six columns, so 13 colours need
// three rows: 28 + 3 × 40 = 148. Columns never drop below one, which is why three colours at width
// 30 also need 148.
void TestColorsAdjustView::requiredHeight_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("expected");
    QTest::newRow("13 in 244: 3 rows") << 13 << 244 << 1000 << 148;
    // A maximum cuts to whole rows instead of being returned as it is. Of 120, 92 remain below the
    // fixed 28, which is room for two rows of 40, so the answer is 108.
    QTest::newRow("cut to a maximum of 120") << 13 << 244 << 120 << 108;
    QTest::newRow("maximum on a row edge") << 13 << 244 << 108 << 108;
    QTest::newRow("one full row") << 6 << 244 << 1000 << 68;
    QTest::newRow("one more starts a row") << 7 << 244 << 1000 << 108;
    QTest::newRow("no colours") << 0 << 244 << 1000 << 28;
    QTest::newRow("44 wide: one column") << 3 << 44 << 1000 << 148;
    QTest::newRow("narrow: still one column") << 3 << 30 << 1000 << 148;
    QTest::newRow("no width at all") << 2 << 0 << 1000 << 108;
    // The fixed 28 is a lower bound that wins over the maximum, so the answer can be larger than
    // the limit passed in, even for a negative one.
    QTest::newRow("maximum under the header") << 13 << 244 << 10 << 28;
    QTest::newRow("negative maximum") << 13 << 244 << -500 << 28;
}

void TestColorsAdjustView::requiredHeight()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, maximum);
    QFETCH(int, expected);
    Board board(false);
    // The red and blue parts change with i, so the up to 13 colours all differ and none can be
    // taken for a repeat of another.
    for (int i = 0; i < count; ++i)
        board.unusedUserColor(i / 20.0f, 0.5f, 1.0f - i / 20.0f);
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    QCOMPARE(view.colorViews().size(), count);
    // The width asked about is independent of the view's own frame, which stays 244 wide in all
    // rows. The method has to calculate from its arguments and not from the current layout.
    QCOMPARE(view.requiredHeightForWidth(width, maximum), expected);
}

// The same arithmetic read backwards: (height - 28) / 40 whole rows of six. At 108 two rows fit,
// so 12 of the 13 swatches show and the last one is hidden.
void TestColorsAdjustView::layoutHidesRowsThatDoNotFit_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("visible");
    QTest::newRow("all three rows") << 148 << 13;
    QTest::newRow("two rows") << 108 << 12;
    QTest::newRow("one row") << 68 << 6;
    QTest::newRow("header only") << 28 << 0;
}

void TestColorsAdjustView::layoutHidesRowsThatDoNotFit()
{
    QFETCH(int, height);
    QFETCH(int, visible);
    Board board(false);
    for (int i = 0; i < 13; ++i)
        board.unusedUserColor(i / 13.0f, 0.2f, 0.6f);
    // Declared after the Board and therefore destroyed before it. The view is a child of this
    // window, so it goes while the artboard and its colours still exist.
    QWidget window;
    auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, 244, height), board.artboard(), nullptr, &window);
    window.resize(244, height);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<ObjectsContainerColorsAdjustViewColorView*> swatches = view->colorViews();
    // All 13 swatches exist whatever the height. Rows that do not fit are hidden, not left out of
    // the list.
    QCOMPARE(swatches.size(), 13);
    int shown = 0;
    for (ObjectsContainerColorsAdjustViewColorView* swatch : swatches) {
        // isHidden tells the state of the swatch itself, while isVisible would also depend on its
        // parents being shown.
        if (!swatch->isHidden()) {
            ++shown;
            QVERIFY2(view->rect().contains(swatch->geometry()), "a shown swatch lies inside the view");
            QCOMPARE(swatch->size(), QSize(36, 36));
        }
    }
    QCOMPARE(shown, visible);
    if (visible > 0) {
        // Rows of six 40-point cells below the 24-point header, top to bottom in shown order.
        QCOMPARE(swatches[0]->geometry().topLeft(), QPoint(4, 26));
        QCOMPARE(swatches[5]->geometry().topLeft(), QPoint(204, 26));
    }
    if (visible > 6)
        QCOMPARE(swatches[6]->geometry().topLeft(), QPoint(4, 66));
}

void TestColorsAdjustView::narrowWidthsStillLayOut()
{
    Board board;
    const int colours = board.colors()->colors().size();
    // The four differently coloured fills give at least this many. With fewer, the single-column
    // height below would prove little.
    QVERIFY(colours >= 4);
    // 43 is one less than the 44 used for a single column in the height test, 4 is no wider than
    // the left inset, and 0 leaves nothing to divide into columns.
    for (int width : { 43, 30, 4, 0 }) {
        ObjectsContainerColorsAdjustView view(QRect(0, 0, width, 400), board.artboard(), nullptr);
        view.align(); // returns: no division by zero, no endless loop
        QCOMPARE(view.colorViews().size(), colours);
        // One column means one row per colour: four colours would need 4 × 40 + 28 = 188, at each
        // of these widths.
        QCOMPARE(view.requiredHeightForWidth(width, 1000), colours * 40 + 28);
        for (ObjectsContainerColorsAdjustViewColorView* swatch : view.colorViews()) {
            if (!swatch->isHidden()) {
                // A swatch may shrink to fit or be hidden, but a shown one must have some width
                // and end inside the view. At width 0, a swatch starting at or right of the left
                // edge can meet both only by being hidden.
                QVERIFY(swatch->width() > 0);
                QVERIFY(swatch->x() + swatch->width() <= width);
            }
        }
    }
}

// Position in the pop-up and stored tag are different numbers: saturation is the third item with
// tag 3, lightness the fourth with tag 2. Code that stored the index would pass the first two rows
// and fail the last two.
void TestColorsAdjustView::sortingIsStoredAndShared_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("tag");
    QTest::newRow("usage") << 0 << 0;
    QTest::newRow("hue") << 1 << 1;
    QTest::newRow("saturation") << 2 << 3;
    QTest::newRow("lightness") << 3 << 2;
}

void TestColorsAdjustView::sortingIsStoredAndShared()
{
    QFETCH(int, item);
    QFETCH(int, tag);
    Board board;
    // Two pale or greyish colours join the pure ones of the board, whose saturation and lightness
    // are much alike, so that the sortings have something to tell apart.
    board.unusedUserColor(0.9f, 0.85f, 0.8f);
    board.unusedUserColor(0.2f, 0.2f, 0.25f);
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    QCOMPARE(view.sorting(), 0); // nothing stored: the first item
    // Reading the default must not write it: the key stays absent until a sorting is chosen.
    QVERIFY(!board.defaults->contains(ObjectsContainerColorsAdjustView::SortingDefaultsKey));

    // Chosen as a person does, from the pop-up.
    VibrancyPopUpButton* popup = view.sortingPopupButton();
    QCOMPARE(popup->count(), 4);
    popup->setCurrentIndex(item);
    // In Qt's combo boxes a change of index made by code does not emit activated, so the signal is
    // sent by hand to reach the code that handles a user's choice.
    emit popup->activated(item);
    QCOMPARE(view.sorting(), tag);
    // The fallback of -1 is not a valid tag. A missing key therefore fails the usage row too,
    // where a fallback of 0 would look like a stored 0.
    QCOMPARE(board.defaults->intValue(ObjectsContainerColorsAdjustView::SortingDefaultsKey, -1), tag);

    QList<ECColor*> expected;
    switch (tag) {
    case 0:
        expected = board.colors()->colorsSortedByUsage();
        break;
    case 1:
        expected = board.colors()->colorsSortedByHue();
        break;
    case 2:
        expected = board.colors()->colorsSortedByLightness();
        break;
    case 3:
        expected = board.colors()->colorsSortedBySaturation();
        break;
    }
    // Compared as ordered lists of pointers: the swatches must stand for the container's own
    // colours, in exactly the order the container sorts them.
    QCOMPARE(colorsOf(view), expected);

    // Another view (another artboard's, another window's) starts with the stored sorting.
    ObjectsContainerColorsAdjustView other(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    QCOMPARE(other.sorting(), tag);
    QCOMPARE(other.sortingPopupButton()->currentIndex(), item);
    QCOMPARE(colorsOf(other), expected);
}

// A stored number without a matching sorting is kept as it is and gives an empty list with no item
// selected. It is not replaced by a default, and setting a known sorting brings all swatches back.
void TestColorsAdjustView::unknownSortingShowsNoSwatches()
{
    Board board;
    board.defaults->setValue(ObjectsContainerColorsAdjustView::SortingDefaultsKey, 7);
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    QCOMPARE(view.sorting(), 7);
    QVERIFY(view.colorViews().isEmpty());
    QCOMPARE(view.sortingPopupButton()->currentIndex(), -1);
    // With no swatches the height falls back to the fixed 28, though the artboard does have
    // colours: the calculation follows the swatches, not the container.
    QCOMPARE(view.requiredHeightForWidth(244, 1000), 28);
    view.setSorting(1);
    QCOMPARE(view.colorViews().size(), board.colors()->colors().size());
    view.setSorting(-1);
    QVERIFY(view.colorViews().isEmpty());
}

void TestColorsAdjustView::restrictionToObjects()
{
    Board board;
    ECColor* unused = board.unusedUserColor(0.3f, 0.3f, 0.3f);
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    QVERIFY(colorsOf(view).contains(unused)); // shown while nothing restricts

    struct Case {
        QStringList objects;
        QStringList colours;
    };
    // The same view goes through all the cases, so each restriction has to replace the one before
    // it. The last case is an empty set, which shows nothing and is not the same as having no
    // restriction.
    const QList<Case> cases = {
        { { QStringLiteral("A") }, { QStringLiteral("A") } },
        { { QStringLiteral("A"), QStringLiteral("B") }, { QStringLiteral("A") } }, // one shared colour
        { { QStringLiteral("C"), QStringLiteral("G1") }, { QStringLiteral("C"), QStringLiteral("G1") } },
        { { QStringLiteral("G") }, { QStringLiteral("G1"), QStringLiteral("G2") } }, // a group takes in its members
        { {}, {} },
    };
    for (const Case& c : cases) {
        QSet<ECBaseObject*> restriction;
        for (const QString& name : c.objects)
            restriction.insert(board.object(name));
        view.setOnlyShowColorsReferencingObjects(restriction);
        QSet<ECColor*> expected;
        for (const QString& name : c.colours)
            expected.insert(board.colorOf(name));
        const QList<ECColor*> shown = colorsOf(view);
        // Compared as sets, because this test is about which colours appear and their order
        // belongs to the sorting.
        QCOMPARE(QSet<ECColor*>(shown.cbegin(), shown.cend()), expected);
        QVERIFY(!shown.contains(unused)); // no referencing objects: left out
    }
    // nullopt lifts the restriction, and colours without any referencing object are listed again.
    view.setOnlyShowColorsReferencingObjects(std::nullopt);
    QCOMPARE(view.colorViews().size(), board.colors()->colors().size());
}

void TestColorsAdjustView::sameRestrictionDoesNotRebuild()
{
    Board board;
    RebuildCounter counter;
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    // Set after construction, so the build done by the constructor is not counted and the total
    // starts at 0.
    view.setDelegate(&counter);
    view.setOnlyShowColorsReferencingObjects(std::nullopt); // none was set: nothing happens
    QCOMPARE(counter.rebuilds, 0);
    const QSet<ECBaseObject*> restriction { board.object(QStringLiteral("A")), board.object(QStringLiteral("C")) };
    view.setOnlyShowColorsReferencingObjects(restriction);
    // A changed restriction rebuilds before the call returns, unlike changes to the colours, which
    // are collected and handled later.
    QCOMPARE(counter.rebuilds, 1);
    QCOMPARE(view.colorViews().size(), 2);
    const QList<ObjectsContainerColorsAdjustViewColorView*> swatches = view.colorViews();
    // The same two objects named in the other order. Sets compare by content, so this counts as no
    // change, and the swatch pointers taken before must stay valid.
    view.setOnlyShowColorsReferencingObjects(
        QSet<ECBaseObject*> { board.object(QStringLiteral("C")), board.object(QStringLiteral("A")) });
    QCOMPARE(counter.rebuilds, 1);
    QCOMPARE(view.colorViews(), swatches); // the same swatches, not new ones
    view.setOnlyShowColorsReferencingObjects(QSet<ECBaseObject*> {}); // empty is a restriction too
    QCOMPARE(counter.rebuilds, 2);
    QVERIFY(view.colorViews().isEmpty());
    view.setOnlyShowColorsReferencingObjects(std::nullopt);
    QCOMPARE(counter.rebuilds, 3);
}

// Changes to the colours only mark the view for a rebuild, which runs once control returns to the
// event loop. Five new colours in a row therefore cost one rebuild, and the list is out of date
// until then.
void TestColorsAdjustView::burstOfColourChangesRebuildsOnce()
{
    Board board;
    RebuildCounter counter;
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    view.setDelegate(&counter);
    const int before = view.colorViews().size();
    for (int i = 0; i < 5; ++i)
        board.unusedUserColor(0.1f * i, 0.5f, 0.5f);
    // No events have been processed since the loop, so a count above 0 would mean that the view
    // rebuilds inside the change notification.
    QCOMPARE(counter.rebuilds, 0); // not at once
    QVERIFY(view.isRebuildPending());
    QTRY_COMPARE(counter.rebuilds, 1);
    QVERIFY(!view.isRebuildPending());
    QCOMPARE(view.colorViews().size(), before + 5);
    // A recolouring from the canvas side: the object points at a new colour.
    ECColor elsewhere;
    elsewhere.setR(0.05f, 0.8f, 0.45f, 1);
    // This colour belongs to no container. The check below asks the handle for its colour
    // afterwards and does not look for this local one, because the list shows colours of the
    // artboard.
    board.fillHandleOf(QStringLiteral("C"))->setColor(&elsewhere);
    board.settle();
    QTRY_COMPARE(counter.rebuilds, 2);
    QVERIFY(colorsOf(view).contains(board.colorOf(QStringLiteral("C"))));
    QVERIFY(!view.isRebuildPending());
}

// Follows an edit from the click to the undo: the swatch opens a picker on a copy, changes of the
// copy are written into the shared document colour, both red objects follow, and the whole drag is
// one step in the history.
void TestColorsAdjustView::editingASwatchRecoloursEveryUserInOneStep()
{
    Board board;
    QWidget window;
    window.resize(260, 200);
    auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, 260, 200), board.artboard(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ECColor* red = board.colorOf(QStringLiteral("A"));
    QCOMPARE(board.colorOf(QStringLiteral("B")), red);
    ObjectsContainerColorsAdjustViewColorView* swatch = nullptr;
    for (ObjectsContainerColorsAdjustViewColorView* candidate : view->colorViews()) {
        if (candidate->color() == red)
            swatch = candidate;
    }
    QVERIFY(swatch);
    // The press point is relative to the swatch and lies well inside its 36 points.
    QTest::mouseClick(swatch, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ColorPickerWidget* widget = openPickerOf(swatch);
    QVERIFY(widget);
    QCOMPARE(swatch->colorPickerWidget(), widget);
    // The picker works on a free copy, recorded on the document's history.
    QVERIFY(widget->colorHandle());
    // The picker must not hold the document colour itself. Its colour lies outside the container,
    // yet its handle records on the document's undo stack, so that edits made in the picker can be
    // undone in the document.
    QVERIFY(widget->colorHandle()->color() != red);
    QVERIFY(!widget->colorHandle()->colorsContainer());
    QCOMPARE(widget->colorHandle()->undoManager(), board.stack());
    // While the picker is open, unused colours are not cleaned up, which keeps the colour being
    // edited in the container. Closing the picker has to end the suspension, as checked further
    // down.
    QVERIFY(board.colors()->isCleaningUpSuspended());

    QTRY_VERIFY(widget->colorPickerView()->isVisible());
    ColorPickerColorChooserColorWheelView* wheel = widget->colorPickerView()->colorChooserView()->colorWheelView();
    // The drag is measured from the centre of the wheel, so it does not depend on the size of the
    // picker. It changes direction on the way, giving several intermediate colours that must still
    // end up as one undo step.
    const QPoint c = wheel->rectForColorWheel().center().toPoint();
    dragAcross(wheel, { c + QPoint(30, 0), c + QPoint(0, 40), c + QPoint(-40, 30) });
    // An optional picture for looking at by eye, written when the environment variable names a
    // directory. The test results do not depend on it.
    if (qEnvironmentVariableIsSet("EMBLARA_SNAPSHOT_DIR"))
        widget->popover()->window()->grab().save(qEnvironmentVariable("EMBLARA_SNAPSHOT_DIR")
                                                 + QStringLiteral("/colorsadjust-picker.png"));
    const QColor picked = widget->colorHandle()->color()->platformColor();
    // Guards the comparisons that follow: if the drag changed nothing, everything would still be
    // red and they would agree without proving anything.
    QVERIFY(picked != QColor(Qt::red));
    QCOMPARE(red->platformColor(), picked); // written into the document colour
    QCOMPARE(fillOf(board.object(QStringLiteral("A"))), picked);
    QCOMPARE(fillOf(board.object(QStringLiteral("B"))), picked);
    QCOMPARE(fillOf(board.object(QStringLiteral("C"))), QColor(Qt::blue));
    // The edit changes the value of the existing colour object. Its identity stays, so the swatch
    // still points at the same ECColor as before.
    QCOMPARE(swatch->color(), red); // the swatch keeps the document colour

    widget->close();
    QVERIFY(!board.colors()->isCleaningUpSuspended());
    // The step is complete once the picker is closed and the implicit group ended. Counting
    // earlier could find a group still open.
    board.settle();
    QCOMPARE(ECUndo::groupingLevel(board.stack()), 0);
    QCOMPARE(board.stack()->count(), 1);
    QVERIFY(ECUndo::undo(board.stack()));
    QCOMPARE(fillOf(board.object(QStringLiteral("A"))), QColor(Qt::red));
    QCOMPARE(fillOf(board.object(QStringLiteral("B"))), QColor(Qt::red));
    QCOMPARE(red->platformColor(), QColor(Qt::red));
}

// Checks the three outcomes of a click: a swatch without a picker opens one, another swatch takes
// over from the first, and the swatch whose picker is open closes it. At no point are two pickers
// open.
void TestColorsAdjustView::secondClickClosesThePicker()
{
    Board board;
    QWidget window;
    window.resize(260, 200);
    auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, 260, 200), board.artboard(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<ObjectsContainerColorsAdjustViewColorView*> swatches = view->colorViews();
    QVERIFY(swatches.size() >= 2);
    QTest::mouseClick(swatches[0], Qt::LeftButton);
    QVERIFY(openPickerOf(swatches[0]));
    // Another swatch: the first picker closes, the other's opens.
    QTest::mouseClick(swatches[1], Qt::LeftButton);
    QVERIFY(!openPickerOf(swatches[0]));
    QVERIFY(openPickerOf(swatches[1]));
    QCOMPARE(BaseFloatingWidget::currentlyOpenWidgets().size(), 1);
    // The same swatch again: closed, and none opens.
    QTest::mouseClick(swatches[1], Qt::LeftButton);
    QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    // Closing by a second click has to release the clean-up suspension just as closing the widget
    // directly does.
    QVERIFY(!board.colors()->isCleaningUpSuspended());
    QTest::mouseClick(swatches[1], Qt::LeftButton); // and a third click opens it again
    QVERIFY(openPickerOf(swatches[1]));
}

// Each swatch's picker opens at one place, beside the grid, so none covers the swatches and
// typing meant for the picker never lands elsewhere; it offers the artboard's colours.
void TestColorsAdjustView::everySwatchOpensItsPickerAtOnePlace()
{
    Board board;
    QWidget window;
    window.resize(700, 300);
    window.move(200, 100);
    // Placed 400 points from the left, so the window has free room beside the grid where a picker
    // can open.
    auto* view = new ObjectsContainerColorsAdjustView(QRect(400, 0, 260, 200), board.artboard(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<ObjectsContainerColorsAdjustViewColorView*> swatches = view->colorViews();
    QVERIFY(swatches.size() >= 3);
    QList<QRect> frames;
    // The first and the last swatch are the furthest apart in the list. A picker placed relative
    // to its own swatch would give two different frames here.
    for (ObjectsContainerColorsAdjustViewColorView* swatch : { swatches.first(), swatches.last() }) {
        QTest::mouseClick(swatch, Qt::LeftButton);
        ColorPickerWidget* widget = openPickerOf(swatch);
        QVERIFY(widget);
        QCOMPARE(widget->colorPickerView()->segmentedControl()->count(), 2);
        QVERIFY(widget->colorPickerView()->autogeneratedColorsCollectionView());
        const QRect frame = widget->popover()->window()->geometry();
        // The popover is a window of its own with a frame in screen coordinates, so the view's
        // rectangle is mapped to the screen before the two are compared.
        QVERIFY2(!frame.intersects(QRect(view->mapToGlobal(QPoint(0, 0)), view->size())),
                 "the picker covers the swatches");
        frames << frame;
        widget->close();
    }
    QCOMPARE(frames.first(), frames.last());
}

// A shadow's colour is a colour the artboard uses: a value of its own gets a swatch, an
// equal one joins that colour's swatch; editing the swatch recolours the shadow, in the
// picker's one undo step.
void TestColorsAdjustView::shadowColoursAreListedAndEdited()
{
    Board board;
    // Navy matches no fill on the board, so this shadow needs a swatch of its own. The second
    // shadow is exactly the red of A and B and must not add one.
    auto* navyShadow = new ECDropShadowFilter;
    navyShadow->setColor(QColor(0, 0, 80));
    board.object(QStringLiteral("C"))->addFilter(navyShadow);
    auto* redShadow = new ECDropShadowFilter;
    redShadow->setColor(Qt::red);
    board.object(QStringLiteral("G1"))->addFilter(redShadow);
    board.settle();
    // Adding filters is undoable. The history is emptied again so that the later count of 1 stands
    // for the picker's edit alone.
    board.stack()->clear();
    QWidget window;
    window.resize(700, 300);
    auto* view = new ObjectsContainerColorsAdjustView(QRect(400, 0, 260, 200), board.artboard(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Looks the swatch up by value each time it is called, because rebuilds replace swatches.
    // rgb() leaves out alpha, so two colours that differ in opacity alone count as the same here.
    const auto swatchOf = [view](const QColor& color) -> ObjectsContainerColorsAdjustViewColorView* {
        for (ObjectsContainerColorsAdjustViewColorView* swatch : view->colorViews())
            if (swatch->color() && swatch->color()->platformColor().rgb() == color.rgb())
                return swatch;
        return nullptr;
    };
    int reds = 0;
    // The comparison yields 1 or 0, so the sum is the number of red swatches. Two would mean that
    // the shadow's red was listed separately from the fills' red.
    for (ObjectsContainerColorsAdjustViewColorView* swatch : view->colorViews())
        reds += swatch->color()->platformColor() == QColor(Qt::red);
    QCOMPARE(reds, 1); // the red shadow joins the red fills' swatch
    ObjectsContainerColorsAdjustViewColorView* navy = swatchOf(QColor(0, 0, 80));
    QVERIFY(navy);
    QCOMPARE(view->effectFiltersOfColor(navy->color()), QList<ECBaseFilter*>({ navyShadow }));
    QCOMPARE(view->effectFiltersOfColor(swatchOf(Qt::red)->color()), QList<ECBaseFilter*>({ redShadow }));

    QTest::mouseClick(navy, Qt::LeftButton);
    ColorPickerWidget* widget = openPickerOf(navy);
    QVERIFY(widget);
    QCOMPARE(widget->colorPickerView()->segmentedControl()->count(), 2);
    // Does by code what a drag in the picker does: announce the change, set the picker's own copy,
    // report the end. The two calls enclose the edit, so it is recorded as one step.
    widget->colorPickerView()->colorWillBeginToChange();
    widget->colorHandle()->color()->setR(0.5f, 0, 0.5f, 1, widget->colorHandle());
    widget->colorPickerView()->colorDidChange();
    // Compared as 8-bit channels, since 0.5 has no exact 8-bit value. It becomes 128 on both
    // sides, and finer rounding differences drop out.
    QCOMPARE(navyShadow->color().rgb(), QColor::fromRgbF(0.5f, 0, 0.5f).rgb());
    widget->close();
    board.settle();
    QCOMPARE(board.stack()->count(), 1);
    QVERIFY(ECUndo::undo(board.stack()));
    QCOMPARE(navyShadow->color(), QColor(0, 0, 80));

    // The red swatch recolours the fills and the shadow of that red.
    QTRY_VERIFY(swatchOf(Qt::red));
    ObjectsContainerColorsAdjustViewColorView* red = swatchOf(Qt::red);
    QTest::mouseClick(red, Qt::LeftButton);
    widget = openPickerOf(red);
    QVERIFY(widget);
    widget->colorPickerView()->colorWillBeginToChange();
    widget->colorHandle()->color()->setR(1, 0.5f, 0, 1, widget->colorHandle());
    widget->colorPickerView()->colorDidChange();
    // One edit has to reach both kinds of users: the fills that share the colour and the shadow
    // whose equal value was matched to it.
    QCOMPARE(fillOf(board.object(QStringLiteral("A"))).rgb(), QColor::fromRgbF(1, 0.5f, 0).rgb());
    QCOMPARE(redShadow->color().rgb(), QColor::fromRgbF(1, 0.5f, 0).rgb());
    widget->close();
}

void TestColorsAdjustView::pressOnTheSwatchThroughTheOpenPopupClosesIt()
{
    Board board;
    QWidget window;
    window.resize(260, 200);
    window.move(100, 100);
    auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, 260, 200), board.artboard(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ObjectsContainerColorsAdjustViewColorView* swatch = view->colorViews().first();
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The other tests send clicks straight to the swatch widget. Here the picker's window is
    // needed, because a press outside an open popup is delivered to the popup first.
    ColorPickerWidget* widget = openPickerOf(swatch);
    QVERIFY(widget);
    QWidget* popup = widget->popover()->window();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    if (popup->windowType() != Qt::Popup)
        QSKIP("the picker is not a transient popup here");
    // As the window system delivers it: the press goes to the popup, which closes, and the
    // swatch underneath must not open the picker again.
    const QPoint global = swatch->mapToGlobal(swatch->rect().center());
    // A precondition for the press below: it has to fall outside the popup, or it would be an
    // ordinary click in the picker and close nothing.
    QVERIFY(!popup->geometry().contains(global));
    // Sent to the window and not to a widget, so that Qt's own popup handling takes part. The
    // point is given in the popup's coordinates although it lies outside its frame.
    QTest::mousePress(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      popup->windowHandle()->mapFromGlobal(global));
    QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    // The release comes to the swatch's window once the popup is gone.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        window.windowHandle()->mapFromGlobal(global));
    // A replayed press is a posted event: let it arrive.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Checked again after the release and the posted events, since a late press on the swatch
    // would count as a first click and open a new picker.
    QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    QVERIFY(!board.colors()->isCleaningUpSuspended());
}

void TestColorsAdjustView::rebuildWithAnOpenPickerLetsTheColoursGo()
{
    Board board;
    QWidget window;
    window.resize(260, 200);
    auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, 260, 200), board.artboard(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A QPointer turns null when its object is deleted, so the test can wait for the swatch to go
    // without touching freed memory.
    QPointer<ObjectsContainerColorsAdjustViewColorView> swatch = view->colorViews().first();
    QTest::mouseClick(swatch, Qt::LeftButton);
    QVERIFY(openPickerOf(swatch));
    QVERIFY(board.colors()->isCleaningUpSuspended());
    // The list changes under the open picker (an undo, a new object): the swatches go.
    board.unusedUserColor(0.5f, 0.5f, 0.1f);
    QTRY_VERIFY(!swatch);
    QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    // The swatch that began the suspension no longer exists, so its removal has to close the
    // picker and let clean-up resume. Otherwise unused colours would stay for good.
    QVERIFY(!board.colors()->isCleaningUpSuspended());
}

void TestColorsAdjustView::hoverHighlightsTheObjectsUsingTheColour()
{
    Board board;
    ECDocumentCanvasView* canvas = board.makeCanvas();
    // This test passes a canvas, where most pass null: the highlight is read back from the canvas,
    // not from the view.
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), canvas);
    ObjectsContainerColorsAdjustViewColorView* redSwatch = nullptr;
    ObjectsContainerColorsAdjustViewColorView* blueSwatch = nullptr;
    for (ObjectsContainerColorsAdjustViewColorView* swatch : view.colorViews()) {
        if (swatch->color() == board.colorOf(QStringLiteral("A")))
            redSwatch = swatch;
        if (swatch->color() == board.colorOf(QStringLiteral("C")))
            blueSwatch = swatch;
    }
    QVERIFY(redSwatch && blueSwatch);
    // Converted to a set because the order of the highlighted objects does not matter. The list is
    // read anew at each call, so it shows the state after the latest event.
    auto highlighted = [canvas] {
        const QList<ECBaseObject*> list = canvas->objectsToHighlightIfNoneIsUnderMouse();
        return QSet<ECBaseObject*>(list.cbegin(), list.cend());
    };
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    // Events are sent directly and handled before sendEvent returns. No mouse has to move, and the
    // view need not be on screen.
    QApplication::sendEvent(redSwatch, &enter);
    QCOMPARE(view.currentlyHoveredColorViews(), { redSwatch });
    QCOMPARE(highlighted(),
             (QSet<ECBaseObject*> { board.object(QStringLiteral("A")), board.object(QStringLiteral("B")) }));
    // A repeated enter must not add the swatch twice. With two entries, a single leave would still
    // leave one behind and the highlight would stay.
    QApplication::sendEvent(redSwatch, &enter); // entered once only
    QCOMPARE(view.currentlyHoveredColorViews().size(), 1);
    // Two hovered (a fast move): no highlight until one is left.
    QApplication::sendEvent(blueSwatch, &enter);
    QVERIFY(highlighted().isEmpty());
    // Leaving red brings blue's highlight up at once, without another enter on blue: the view
    // works from the swatches still hovered, not from the last event.
    QApplication::sendEvent(redSwatch, &leave);
    QCOMPARE(highlighted(), QSet<ECBaseObject*> { board.object(QStringLiteral("C")) });
    QApplication::sendEvent(blueSwatch, &leave);
    QVERIFY(highlighted().isEmpty());
    // A rebuild under the mouse takes the highlight away with the swatch.
    QApplication::sendEvent(blueSwatch, &enter);
    QVERIFY(!highlighted().isEmpty());
    // The swatch is removed while hovered and will not get a leave event of its own, so the
    // rebuild has to clear the highlight.
    view.rebuild();
    QVERIFY(highlighted().isEmpty());
}

void TestColorsAdjustView::willBeRemovedCleansUpUnusedColours()
{
    Board board;
    ECColor* blue = board.colorOf(QStringLiteral("C"));
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    // C leaves its blue behind: unused, but still listed until the view goes.
    ECColor magenta;
    magenta.setR(1, 0, 1, 1);
    // Blue now has no user, but stays in the container until the view is told that it is about to
    // go.
    board.fillHandleOf(QStringLiteral("C"))->setColor(&magenta);
    QVERIFY(board.colors()->colors().contains(blue));
    view.willBeRemoved();
    // After the clean-up, blue is used for its address alone, to search the list, and is not
    // dereferenced.
    QVERIFY(!board.colors()->colors().contains(blue));
}

// An undone addition keeps its object (and its colours) alive for redo; the lists of the
// artboard's colours and the picker's "Colors from Canvas" still show only what is there.
void TestColorsAdjustView::undoneObjectsTakeTheirColoursAlong_data()
{
    QTest::addColumn<QString>("added"); // what brings the new colour along
    QTest::newRow("shape") << "shape";
    QTest::newRow("group") << "group";
    QTest::newRow("style on a shape") << "style";
}

void TestColorsAdjustView::undoneObjectsTakeTheirColoursAlong()
{
    QFETCH(QString, added);
    // Differs from the board's yellow, which is (255, 255, 0), so it cannot merge with a colour
    // that is already there.
    const QColor gold(255, 200, 0);
    Board board;
    ObjectsContainerColorsAdjustView view(QRect(0, 0, 244, 200), board.artboard(), nullptr);
    ECColor* goldColor = nullptr;
    if (added == QLatin1String("style")) {
        auto* fill = new ECFillWithColorFilter();
        fill->setColor(gold);
        board.object(QStringLiteral("C"))->addFilter(fill); // undoable
        // Read after the filter has been added to C, so that it is the colour the artboard lists.
        goldColor = fill->colorHandle()->color();
    } else {
        ECBaseObject* shape = filledShape("ECRectObject", QRectF(40, 140, 30, 30), gold);
        ECBaseObject* object = shape;
        if (added == QLatin1String("group")) {
            auto* group = new ECGroupObject();
            group->addSubObject(shape);
            // The second member is red, which the board already has. Gold stays the one new colour
            // in all three rows, and the later count can expect exactly one swatch fewer.
            group->addSubObject(filledShape("ECEllipseObject", QRectF(80, 140, 30, 30), Qt::red));
            object = group;
        }
        // The index equals the number of objects, so the new one is appended at the end, in front
        // of the others. The colour is read from the shape afterwards, once it is part of the
        // artboard.
        board.artboard()->insertObject(object, nullptr, int(board.artboard()->objects().size())); // undoable
        for (QObject* filter : shape->filters())
            if (auto* fill = qobject_cast<ECFillWithColorFilter*>(filter))
                goldColor = fill->colorHandle()->color();
    }
    // Ends the implicit group, so that the single undo below takes back the whole addition.
    board.settle();
    QVERIFY(goldColor);
    QTRY_VERIFY(colorsOf(view).contains(goldColor));
    const int withGold = int(colorsOf(view).size());

    // Builds a new picker at each call, so the strip reflects the document at that moment and
    // nothing is left over from an earlier picker. The returned list of colours outlives the
    // picker.
    const auto pickerStrip = [&board] {
        ColorPickerView picker(QRect(0, 0, 230, 400), board.fillHandleOf(QStringLiteral("A")), nullptr);
        return picker.autogeneratedColorsCollectionView()->colors();
    };
    QVERIFY(pickerStrip().contains(goldColor));

    board.stack()->undo();
    QTRY_VERIFY(!colorsOf(view).contains(goldColor));
    // Exactly one swatch goes. A lower count would mean that the undo also took away a colour
    // still in use, such as the red shared with the added group.
    QCOMPARE(colorsOf(view).size(), withGold - 1);
    QVERIFY(!pickerStrip().contains(goldColor));
    // Red is still used by A and B.
    QVERIFY(pickerStrip().contains(board.colorOf(QStringLiteral("A"))));

    board.stack()->redo();
    QTRY_VERIFY(colorsOf(view).contains(goldColor));
    QVERIFY(pickerStrip().contains(goldColor));
}

void TestColorsAdjustView::rendering()
{
    Board board;
    // Eight more colours beside the four of the objects fill two rows of six. The second row ends
    // at 66 + 36 = 102, well within the height of 148.
    for (int i = 0; i < 8; ++i)
        board.unusedUserColor(i / 8.0f, 1.0f - i / 8.0f, 0.5f);
    QWidget window;
    window.resize(244, 148);
    auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, 244, 148), board.artboard(), nullptr, &window);
    view->setTitle(QStringLiteral("Document Colors"));
    view->setDrawsTopSeparator(true);
    view->setDrawsBottomSeparator(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = view->grab().toImage();
    if (qEnvironmentVariableIsSet("EMBLARA_SNAPSHOT_DIR"))
        image.save(qEnvironmentVariable("EMBLARA_SNAPSHOT_DIR") + QStringLiteral("/colorsadjust.png"));
    // The grabbed image is in device pixels, the geometry in logical points. A swatch at (4, 26)
    // has its middle at (21, 43), which is read at (42, 86) when the ratio is 2.
    const double ratio = image.devicePixelRatio();
    // Each shown swatch shows its colour in its middle.
    for (ObjectsContainerColorsAdjustViewColorView* swatch : view->colorViews()) {
        // Hidden swatches are not painted, so the image has nothing to compare at their place.
        if (swatch->isHidden())
            continue;
        const QPoint middle = swatch->geometry().center();
        const QColor pixel = image.pixelColor(int(middle.x() * ratio), int(middle.y() * ratio));
        const QColor expected = swatch->color()->opaquePlatformColor();
        // Each channel may be off by 2, which allows for rounding between float colours and 8-bit
        // pixels but not for a visibly different colour.
        QVERIFY2(qAbs(pixel.red() - expected.red()) <= 2 && qAbs(pixel.green() - expected.green()) <= 2
                     && qAbs(pixel.blue() - expected.blue()) <= 2,
                 qPrintable(pixel.name() + QStringLiteral(" vs ") + expected.name()));
    }
}

void TestColorsAdjustView::swatchFollowsItsColour()
{
    Board board;
    ECColor* blue = board.colorOf(QStringLiteral("C"));
    // Set before the view exists, so the first tooltip check covers what a swatch takes over when
    // created. The second covers a change made later.
    blue->setUserColorDescription(QStringLiteral("Sea"));
    QWidget window;
    window.resize(244, 108);
    auto* view = new ObjectsContainerColorsAdjustView(QRect(0, 0, 244, 108), board.artboard(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ObjectsContainerColorsAdjustViewColorView* swatch = nullptr;
    for (ObjectsContainerColorsAdjustViewColorView* candidate : view->colorViews()) {
        if (candidate->color() == blue)
            swatch = candidate;
    }
    QVERIFY(swatch);
    QCOMPARE(swatch->toolTip(), QStringLiteral("Sea"));
    blue->setUserColorDescription(QStringLiteral("Deep Sea"));
    // No events are processed in between, so the swatch has to update its tooltip within the
    // change itself and cannot wait for a rebuild.
    QCOMPARE(swatch->toolTip(), QStringLiteral("Deep Sea"));
    // Recoloured from elsewhere (an undo, another editor): the same swatch shows the new colour.
    blue->setR(1.0f, 0.5f, 0.0f, 1.0f);
    const QImage image = swatch->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QPoint middle = swatch->rect().center();
    // The half green becomes 128, and name() compares the channels as text without alpha. Unlike
    // the rendering test, this one allows no tolerance.
    QCOMPARE(image.pixelColor(int(middle.x() * ratio), int(middle.y() * ratio)).name(), QColor(255, 128, 0).name());
}

// Supplies main with the application object that widgets need, and runs the slots of the class.
QTEST_MAIN(TestColorsAdjustView)
#include "tst_colorsadjustview.moc"
