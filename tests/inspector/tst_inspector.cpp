// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_InspectorFixture.h"

#include "controls/ImagingAvailability.h"
#include "controls/KTBaseSheetWindow.h"
#include "controls/PlaceholderView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewColorView.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/imaging/ECImagingModule.h"
#include "core/model/ECColor.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECModuleLoader.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panels/styles/EmbeddedNonScrollingStylesContentView.h"
#include "panels/styles/StylesContentView.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/BoolValueEditor.h"
#include "propertyeditor/ButtonValueEditor.h"
#include "propertyeditor/GroupValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "sheets/ImageMaskingSheet.h"
#include "toolmodes/EditPathObjectToolsModeContentView.h"
#include "toolmodes/ToolModePanels.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <QtTest>

namespace K = ECValueDescriptionKeys;

// Objects that answer the keys a line-dash button may be enabled by.
class StrokePathThing : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isInStrokePathMode READ isInStrokePathMode)
public:
    // The constant is enough here: the line-dash test creates this object to see which key name
    // ends up in the button's entry, and does not look at the value.
    bool isInStrokePathMode() const { return true; }
};
class BrushThing : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isNotInBrushMode READ isNotInBrushMode)
public:
    bool isNotInBrushMode() const { return true; }
};
class BothThing : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isInStrokePathMode READ isInStrokePathMode)
    Q_PROPERTY(bool isNotInBrushMode READ isNotInBrushMode)
public:
    // Answering both keys makes the order of preference visible: the test expects the stroke path
    // key to win over the brush key.
    bool isInStrokePathMode() const { return true; }
    bool isNotInBrushMode() const { return true; }
};

// Replaces a tool-mode panel, to see that the inspector rolls over whatever is registered.
class FakeToolsModePanel : public BaseContainerContentView {
    Q_OBJECT
public:
    // The name is passed in because the registry's factory knows it, while this class can stand in
    // for a panel of whatever name.
    FakeToolsModePanel(ContainerView* container, const QString& name)
        : BaseContainerContentView(container)
        , m_name(name)
    {
    }
    // Gives back the name from the constructor, which lets the test confirm that the panel on
    // display was made by the replacement factory.
    QString className() const { return m_name; }

private:
    QString m_name;
};

namespace {

QVariantMap entry(const QString& editorClass, const QString& identifier, const QVariantMap& extra = {})
{
    // The extra values go in first, so the class name and identifier given as arguments win if
    // extra holds the same keys.
    QVariantMap map = extra;
    map.insert(K::PropertyEditorClassName, editorClass);
    map.insert(K::Identifier, identifier);
    return map;
}

QVariantMap placeholder(const QString& type, const QString& identifier = QStringLiteral("placeholder"))
{
    // The entry carries an identifier, a type and an order. The button that replaces a known type
    // is expected to keep none of these three, which placeholderButtons checks through its list of
    // keys.
    return entry(QStringLiteral("ButtonValueEditor"), identifier, { { K::PlaceholderType, type }, { K::Order, 700 } });
}

QVariantMap group(const QString& identifier, const QVariantList& inner)
{
    // The inner descriptions sit under a key of the group's own map, so groups nest by passing one
    // group inside another's list.
    return entry(QStringLiteral("GroupValueEditor"), identifier, { { K::GroupValueDescriptionProperties, inner } });
}

QStringList identifiersOf(const QVariantList& descriptions)
{
    // An entry without an identifier adds an empty string, so the result keeps the length and
    // order of the input and a missing identifier shows up in a comparison.
    QStringList ids;
    for (const QVariant& description : descriptions)
        ids << description.toMap().value(K::Identifier).toString();
    return ids;
}

QImage sampleImage()
{
    // A new QImage of this size has undefined pixels until it is filled. Afterwards it is opaque
    // green except for row 5, which is red with alpha 128, so a reader can check both plain colour
    // and transparency.
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    for (int x = 0; x < 30; ++x)
        image.setPixelColor(x, 5, QColor(250, 0, 0, 128));
    return image;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QMessageBox*> openAlerts()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden boxes are skipped because a closed alert can remain among the top-level widgets
        // until it is deleted.
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

QFileDialog* openFilePanel()
{
    // Returns the first visible file dialog or null, which lets callers poll it with QTRY_VERIFY
    // until the panel has appeared.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<QFileDialog*>(widget); panel && panel->isVisible())
            return panel;
    }
    return nullptr;
}

} // namespace

class TestInspector : public QObject {
    Q_OBJECT
    std::unique_ptr<InspectorTestDefaults> m_defaults;

private slots:
    // Qt Test calls this before each test function and before each data row, so a placement stored
    // by one row does not reach the next. The defaults also exist before the test body makes its
    // fixture and outlive it, since the fixture is a local of that body.
    void init() { m_defaults = std::make_unique<InspectorTestDefaults>(); }
    void cleanup()
    {
        // An alert that a test leaves open, as saveImageWithoutAnImageWritesNothing does, would
        // otherwise be counted by a later test that looks for open alerts.
        for (QMessageBox* box : openAlerts())
            box->close();
        m_defaults.reset();
    }

    void registeredAndTitled()
    {
        InspectorFixture f;
        QVERIFY(f.inspector());
        QCOMPARE(f.inspector()->displayName(), localized(QStringLiteral("_InspectorContentView_Title")));
        QVERIFY(f.inspector()->propertyEditorScrollView());
        QCOMPARE(f.inspector()->propertyEditorScrollView()->widget(), f.inspector()->propertyEditorView());
        // The inspector is converted to the protocol type first, so that the two pointers compare
        // as the same base even if that base does not start at the object's own address.
        QCOMPARE(f.inspector()->propertyEditorView()->delegate(),
                 static_cast<PropertyEditorViewDelegateProtocol*>(f.inspector()));
        // The container's unit manager arrives after the panel was made.
        QVERIFY(f.container->measurementUnitManager());
        QCOMPARE(f.inspector()->propertyEditorView()->measurementUnitManager(), f.container->measurementUnitManager());
    }

    // Which objects the editor edits, and what shows instead of it.
    void selection_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("sameClass");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("additional");
        QTest::addColumn<QString>("placeholderKey");
        QTest::newRow("one rectangle") << QStringList { "R1" } << true << "R1" << QStringList {} << QString();
        // The first object selected becomes the target and the rest become additional targets in
        // selection order: R2, R1, R3 gives R2 as target, then R1 and R3.
        QTest::newRow("three rectangles")
            << QStringList { "R2", "R1", "R3" } << true << "R2" << QStringList { "R1", "R3" } << QString();
        // With kinds that do not match there is no target at all, not even the first object, and
        // the placeholder text takes the editor's place.
        QTest::newRow("rectangle and ellipse") << QStringList { "R1", "E" } << false << QString() << QStringList {}
                                               << "_InspectorContentView_MultipleDifferentObjectsSelectedPlaceholder";
        QTest::newRow("ellipse first") << QStringList { "E", "R1", "R2" } << false << QString() << QStringList {}
                                       << "_InspectorContentView_MultipleDifferentObjectsSelectedPlaceholder";
        // G is a GrowingRect, which derives from R1's class. The comparison is made from the first
        // object's side: a later object of a derived class still fits, so R1 then G can be edited
        // together.
        QTest::newRow("subclass after its class")
            << QStringList { "R1", "G" } << true << "R1" << QStringList { "G" } << QString();
        // The same two objects in the other order do not fit, because R1 lacks what the subclass G
        // may add to its descriptions.
        QTest::newRow("class after its subclass")
            << QStringList { "G", "R1" } << false << QString() << QStringList {}
            << "_InspectorContentView_MultipleDifferentObjectsSelectedPlaceholder";
        // An empty selection counts as being of the same class, so this flag alone does not tell
        // whether there is something to edit; the missing target does.
        QTest::newRow("nothing") << QStringList {} << true << QString() << QStringList {}
                                 << "_InspectorContentView_SelectObjectsPlaceholder";
    }
    void selection()
    {
        QFETCH(QStringList, selection);
        QFETCH(bool, sameClass);
        QFETCH(QString, target);
        QFETCH(QStringList, additional);
        QFETCH(QString, placeholderKey);
        InspectorFixture f;
        // The fixture has no subclass of the rectangle, so the two rows that name G need it added
        // here, for every row alike.
        f.addObject(new GrowingRect, QRectF(250, 120, 50, 50), Qt::yellow, QStringLiteral("G"));
        f.select({ f.objects.value("R3") }); // a previous selection is replaced
        QList<ECBaseObject*> objects;
        for (const QString& name : selection)
            objects << f.objects.value(name);
        f.select(objects);

        InspectorContentView* inspector = f.inspector();
        PropertyEditorView* editor = inspector->propertyEditorView();
        QCOMPARE(inspector->everySelectedObjectSameClass(), sameClass);
        // Rows without a target have an empty name, which is not in the hash; value() then gives
        // null, so the same line also checks that the editor has no target.
        QCOMPARE(editor->valuesTarget(), static_cast<QObject*>(f.objects.value(target)));
        QCOMPARE(editor->isHidden(), target.isEmpty());
        QList<QObject*> expectedAdditional;
        for (const QString& name : additional)
            expectedAdditional << f.objects.value(name);
        QCOMPARE(editor->additionalValueTargets(), expectedAdditional);
        // The lists of additional targets and of additional descriptions run in parallel: position
        // i in one belongs to position i in the other, as the loop below checks.
        QCOMPARE(editor->additionalValueDescriptionDictionaries().size(), additional.size());
        for (int i = 0; i < additional.size(); ++i)
            QCOMPARE(editor->additionalValueDescriptionDictionaries().at(i),
                     f.objects.value(additional.at(i))->propertyEditDictionaries());
        // Observation covers the whole selection in its order, including the rows where a
        // placeholder is shown and nothing can be edited.
        QCOMPARE(inspector->observedObjectsForPropertyEditDictionary(), objects);

        const QString expectedPlaceholder = placeholderKey.isEmpty() ? QString() : localized(placeholderKey);
        QCOMPARE(inspector->placeholderString(), expectedPlaceholder);
        // The view exists exactly when the row names a placeholder; an editor on display goes with
        // no placeholder view, not with an empty one.
        QCOMPARE(inspector->placeholderView() != nullptr, !placeholderKey.isEmpty());
        if (inspector->placeholderView())
            QCOMPARE(inspector->placeholderView()->message(), expectedPlaceholder);
    }

    void editingChangesEverySelectedObjectInOneStep()
    {
        // Three rectangles are selected and the ellipse is not, so the test can see both that the
        // change reaches the whole selection and that it stops there.
        InspectorFixture f;
        QList<ECBaseObject*> rects { f.objects.value("R1"), f.objects.value("R2"), f.objects.value("R3") };
        f.select(rects);
        // The cast gives null both when no editor has the key and when the editor is of another
        // class; the check below catches either case.
        auto* locked = qobject_cast<BoolValueEditor*>(f.editorForKey(QStringLiteral("locked")));
        QVERIFY(locked);
        QVERIFY(locked->checkBoxButton()->isVisible());
        // The click goes 6 pixels in from the left edge, where a check box has its indicator. The
        // centre of a wide check box can lie to the right of its text, where a click has no
        // effect.
        QTest::mouseClick(locked->checkBoxButton(), Qt::LeftButton, {},
                          QPoint(6, locked->checkBoxButton()->height() / 2));
        for (ECBaseObject* rect : rects)
            QVERIFY2(rect->locked(), qPrintable(rect->userName()));
        QVERIFY(!f.objects.value("E")->locked());
        QUndoStack* undo = f.document->undoManager();
        // The implicit group has to be closed before counting, so that the changes made by the
        // click stand on the stack as a finished step.
        ECUndo::closeImplicitGroup(undo);
        // Three objects were changed by one click, yet the stack that the fixture left empty holds
        // one entry, and a single undo unlocks all three.
        QCOMPARE(undo->count(), 1);
        QVERIFY(ECUndo::undo(undo));
        for (ECBaseObject* rect : rects)
            QVERIFY(!rect->locked());
    }

    void emptyDocumentShowsTheBasePlaceholderUntilObjectsExist()
    {
        // Without shapes the inspector supplies no text of its own, so its string is null and
        // neither the placeholder view nor the editor is shown.
        InspectorFixture f(false);
        QVERIFY(f.inspector()->placeholderString().isNull());
        QVERIFY(!f.inspector()->placeholderView());
        QVERIFY(f.inspector()->propertyEditorView()->isHidden());
        // The object is added but not selected, so the change from no placeholder to the one that
        // asks for a selection comes from the document's content alone.
        f.add("ECRectObject", QRectF(10, 10, 40, 40), Qt::red, QStringLiteral("late"));
        // The reaction to the new object may come in a later pass of the event loop, so the check
        // is repeated until it holds or times out.
        QTRY_VERIFY(f.inspector()->placeholderView());
        QCOMPARE(f.inspector()->placeholderView()->message(),
                 localized(QStringLiteral("_InspectorContentView_SelectObjectsPlaceholder")));
    }

    // A change of an object's descriptions rebuilds the editor with the new ones, rewritten.
    void changedDescriptionsRebuildTheEditor()
    {
        InspectorFixture f;
        auto* growing = static_cast<GrowingRect*>(
            f.addObject(new GrowingRect, QRectF(250, 120, 50, 50), Qt::yellow, QStringLiteral("G")));
        f.select({ growing });
        // The flag starts out false, so the descriptions have no button entry yet and the button
        // found further down must come from the rebuild.
        QVERIFY(!f.editorWithClass("ButtonValueEditor"));
        // No new selection follows this call: the announcement it sends is what makes the
        // inspector read the descriptions again. The button is expected at once, without waiting
        // for the event loop.
        growing->setOffersEditPath(true);
        auto* button = qobject_cast<ButtonValueEditor*>(f.editorWithClass("ButtonValueEditor"));
        QVERIFY(button);
        // The object supplied a bare placeholder type; the action and the title checked here were
        // put in by the inspector while it rewrote the entry.
        QCOMPARE(button->valueDescription().value(K::Action).toString(), QStringLiteral("editPath"));
        QCOMPARE(button->button()->text(), localized(QStringLiteral("_InspectorContentView_EditPath")));
        // The editor grew: its height is what it needs, at least the visible height.
        PropertyEditorView* editor = f.inspector()->propertyEditorView();
        const int visible = f.inspector()->propertyEditorScrollView()->viewport()->height();
        // The larger of two heights applies: with 600 visible and 450 needed the editor is 600
        // high, with 800 needed it is 800 and the panel scrolls.
        QCOMPARE(editor->height(),
                 std::max(visible, editor->requiredHeightForWidth(f.inspector()->viewForSubviews()->width())));
        // A deselected object is no longer listened to.
        f.select({ f.objects.value("R1") });
        // G announces a change once more, now unselected. The list of observed objects must still
        // hold R1 and nothing else.
        growing->setOffersEditPath(false);
        QCOMPARE(f.inspector()->observedObjectsForPropertyEditDictionary(),
                 QList<ECBaseObject*> { f.objects.value("R1") });
    }

    void editorFillsTheVisibleHeightAndGrowsBeyondIt()
    {
        InspectorFixture f;
        f.select({ f.objects.value("R1") });
        InspectorContentView* inspector = f.inspector();
        PropertyEditorView* editor = inspector->propertyEditorView();
        // The height depends on the width, because the editor lays itself out for the width it is
        // given; the width of the panel's own content area is used here.
        const int needed = editor->requiredHeightForWidth(inspector->viewForSubviews()->width());
        // The container is resized to half of this value further down, so it must be large enough
        // for that to be a usable height.
        QVERIFY(needed > 100);
        // The container is 700 high at first, which is more than the editor needs, so the editor
        // is stretched to the visible height.
        QCOMPARE(editor->height(), inspector->propertyEditorScrollView()->viewport()->height());
        // Half of the needed height cannot show the whole editor, so now the needed height decides
        // and the scroll area has something to scroll.
        f.container->resize(320, needed / 2);
        // The required height is worked out again on each attempt, since the resize can change the
        // width it depends on.
        QTRY_COMPARE(editor->height(), editor->requiredHeightForWidth(inspector->viewForSubviews()->width()));
        QCOMPARE(editor->width(), inspector->propertyEditorScrollView()->viewport()->width());
    }

    // With overlay scroll bars (a desktop's style) the bar lies over the content: while the
    // editor scrolls it keeps clear of the bar, so the right-hand fields' units stay visible.
    void overlayScrollBarLeavesTheFieldsUncovered()
    {
        class OverlayBars : public QProxyStyle {
        public:
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* data) const override
            {
                // Overlay bars are switched on through this one hint; every other hint goes to the
                // proxied style, so the rest of the layout stays as it was.
                return hint == SH_ScrollBar_Transient ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
            }
        };
        InspectorFixture f;
        // The style is a local that is declared after the fixture and so destroyed before it, and
        // setStyle does not take ownership. It has to be detached again before the function ends.
        OverlayBars style;
        InspectorContentView* inspector = f.inspector();
        inspector->propertyEditorScrollView()->setStyle(&style);
        f.select({ f.objects.value("R1") });
        PropertyEditorView* editor = inspector->propertyEditorView();
        const int needed = editor->requiredHeightForWidth(inspector->viewForSubviews()->width());
        // Half of the needed height forces the editor to scroll, which is the state in which the
        // bar would cover its right edge.
        f.container->resize(320, needed / 2);
        QScrollArea* scroll = inspector->propertyEditorScrollView();
        const int bar = scroll->verticalScrollBar()->sizeHint().width();
        QVERIFY(bar > 0);
        // An overlay bar does not make the viewport narrower, so its width has to be taken off the
        // editor itself: a viewport of 320 with a bar of 10 leaves 310.
        QTRY_COMPARE(editor->width(), scroll->viewport()->width() - bar);
        // The height is checked against the narrowed width, since a narrower editor may need more
        // height than one that fills the viewport.
        QCOMPARE(editor->height(), editor->requiredHeightForWidth(editor->width()));
        // Everything fits again: the editor takes the whole width back.
        f.container->resize(320, needed * 2);
        QTRY_COMPARE(editor->width(), scroll->viewport()->width());
        // Removes the pointer to the local style while both the style and the scroll area still
        // exist.
        inspector->propertyEditorScrollView()->setStyle(nullptr);
    }

    // The styles panel comes first as a group only while it is placed in the inspector.
    void embeddedStylesGroup_data()
    {
        QTest::addColumn<int>("placement");
        // The loop runs over the placement values as consecutive integers, so a placement added
        // between the two ends gets its own row without a change here.
        for (int placement = MainWindow::PlacementLeftTop; placement <= MainWindow::PlacementInInspector; ++placement)
            QTest::addRow("placement %d", placement) << placement;
    }
    void embeddedStylesGroup()
    {
        QFETCH(int, placement);
        InspectorFixture f;
        // The placement is set after the panel was made, so the result depends on the inspector
        // reading the stored value when it is called and not when it is created.
        m_defaults->setStylesPlacement(placement);
        const QVariantList input { entry(QStringLiteral("StringValueEditor"), QStringLiteral("name")) };
        const QVariantList output = f.inspector()->modifyValueEditorsForEmbeddedStylesContentView(input);
        ContainerView* embedded = f.inspector()->embeddedContainerViewForStylesContentView();
        if (placement != MainWindow::PlacementInInspector) {
            // For a placement elsewhere the list comes back unchanged, and no embedded container
            // is made as a side effect.
            QCOMPARE(output, input);
            QVERIFY(!embedded);
            return;
        }
        // The group is put in front of the entries that were passed in, which keep their place
        // behind it.
        QCOMPARE(identifiersOf(output), QStringList({ "StylesContentView", "name" }));
        const QVariantMap styles = output.first().toMap();
        QCOMPARE(styles.value(K::PropertyEditorClassName).toString(), QStringLiteral("GroupValueEditor"));
        QCOMPARE(styles.value(K::Order).toInt(), 10000);
        QCOMPARE(styles.value(K::Title).toString(), localized(QStringLiteral("_StylesContentView_Title")));
        QCOMPARE(styles.value(K::InnerLeftAndRightSpacing).toInt(), 0);
        QCOMPARE(styles.value(K::InnerTopAndBottomSpacing).toInt(), 0);
        const QVariantList inner = styles.value(K::GroupValueDescriptionProperties).toList();
        QCOMPARE(inner.size(), 1);
        QCOMPARE(inner.first().toMap().value(K::PropertyEditorClassName).toString(),
                 QStringLiteral("EmbeddedSubViewValueEditor"));
        QVERIFY(embedded);
        // The inner entry carries the container itself as an object pointer in a variant, so the
        // editor built from it shows this very view and not a second one.
        QCOMPARE(objectFromVariant(inner.first().toMap().value(K::EmbeddedView)), static_cast<QObject*>(embedded));
        // The embedded container gets the same document and canvas as the outer one; its styles
        // panel needs both to follow the same selection.
        QCOMPARE(embedded->document(), f.document);
        QCOMPARE(embedded->documentCanvasView(), f.canvas.get());
        QCOMPARE(embedded->allContentViews().size(), 1);
        QVERIFY(qobject_cast<EmbeddedNonScrollingStylesContentView*>(embedded->allContentViews().first()));
        // Made once: the next pass reuses it.
        f.inspector()->modifyValueEditorsForEmbeddedStylesContentView(input);
        QCOMPARE(f.inspector()->embeddedContainerViewForStylesContentView(), embedded);
    }

    void embeddedStylesGroupGoesWhenTheStylesPanelMoves()
    {
        InspectorFixture f;
        m_defaults->setStylesPlacement(MainWindow::PlacementInInspector);
        f.select({ f.objects.value("R1") });
        const QVariantList shown = f.inspector()->propertyEditorView()->valuesDescriptionDictionaries();
        QCOMPARE(shown.first().toMap().value(K::Identifier).toString(), QStringLiteral("StylesContentView"));
        // A QPointer becomes null when its object is destroyed, which lets the end of the test
        // tell a deleted container from one that was merely let go.
        QPointer<ContainerView> embedded = f.inspector()->embeddedContainerViewForStylesContentView();
        QVERIFY(embedded);
        m_defaults->setStylesPlacement(MainWindow::PlacementRightBottom);
        // Storing a new placement is followed by a selection here, because it is the rebuild for
        // the new target that reads the placement and leaves the group out.
        f.select({ f.objects.value("R2") });
        QVERIFY(!identifiersOf(f.inspector()->propertyEditorView()->valuesDescriptionDictionaries())
                     .contains("StylesContentView"));
        // The inspector lets go of the container at once, while its destruction may wait for the
        // event loop, which is why the next check is repeated.
        QVERIFY(!f.inspector()->embeddedContainerViewForStylesContentView());
        QTRY_VERIFY(!embedded);
    }

    // The embedded styles panel shows the object's filter cards inside the inspector and the
    // inspector grows with them.
    void embeddedStylesPanelShowsTheFilterCards()
    {
        InspectorFixture f;
        m_defaults->setStylesPlacement(MainWindow::PlacementInInspector);
        ECBaseObject* rect = f.objects.value("R1");
        f.select({ rect });
        // The styles group has no value key to look up; editorForKey finds it by its identifier,
        // which is the second thing it compares.
        auto* group = qobject_cast<GroupValueEditor*>(f.editorForKey(QStringLiteral("StylesContentView")));
        QVERIFY(group);
        QCOMPARE(f.inspector()->propertyEditorView()->valueEditors().first(), group);
        ContainerView* embedded = f.inspector()->embeddedContainerViewForStylesContentView();
        QVERIFY(embedded && embedded->isVisible());
        // Visibility alone would not show where the container sits, so this confirms that it lies
        // inside the group's own widget tree.
        QVERIFY(group->isAncestorOf(embedded));
        auto* styles = qobject_cast<StylesContentView*>(embedded->allContentViews().value(0));
        QVERIFY(styles);
        // The fixture gives each shape it adds one fill, so R1 starts with a single card.
        QTRY_COMPARE(styles->subviews().size(), 1); // the fill
        const int before = group->height();
        // The group must be at least as high as the embedded content requires at its current
        // width, otherwise cards would be cut off, since the embedded panel does not scroll.
        QVERIFY(
            before
            >= embedded->combinedRequiredHeightForCompleteContentOfContentViewsForWidth(embedded->width()).height());

        auto* stroke = new ECStrokeFilter;
        // The filter goes to the model object and not to the panel, so the second card shows that
        // the embedded panel follows the object.
        rect->addFilter(stroke);
        QTRY_COMPARE(styles->subviews().size(), 2);
        // The growth has to travel outwards: the new card raises the height the embedded container
        // needs, then the group's, and then that of the whole editor, checked last.
        QTRY_VERIFY(group->height() > before);
        PropertyEditorView* editor = f.inspector()->propertyEditorView();
        // Both sides are read again on each attempt, because the height settles over several
        // layout passes.
        QTRY_COMPARE(editor->height(),
                     std::max(f.inspector()->propertyEditorScrollView()->viewport()->height(),
                              editor->requiredHeightForWidth(f.inspector()->viewForSubviews()->width())));
    }

    // Placeholder entries become buttons aimed at the inspector.
    void placeholderButtons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fullSize");
        // An empty enabled key means that the finished entry must not contain that key, not that
        // it contains an empty value.
        QTest::addColumn<QString>("enabledKey");
        QTest::addColumn<bool>("canvasAnswersEnabled");
        // Rows without an enabled key also have no value target: the buttons they describe do not
        // ask the canvas for their state.
        QTest::newRow("new file") << "SelectNewFileEmbeddedDocumentButtonPlaceholder"
                                  << "_InspectorContentView_SelectNewFileForEmbeddedDocument"
                                  << "selectNewFileForEmbeddedDocument" << false << QString() << false;
        QTest::newRow("edit document") << "EditEmbeddedDocumentButtonPlaceholder"
                                       << "_InspectorContentView_EditEmbeddedDocument"
                                       << "editEmbeddedDocument" << false << QString() << false;
        QTest::newRow("brush") << "EditBrushButtonPlaceholder"
                               << "_InspectorContentView_EditBrush"
                               << "editBrush" << false << QString() << false;
        QTest::newRow("line dash") << "EditLineDashButtonPlaceholder"
                                   << "_InspectorContentView_EditLineDash"
                                   << "editLineDash" << false << QString() << false;
        // From here on some buttons are marked as full size; the flag is expected to be present
        // for these and missing for the others, not set to false.
        QTest::newRow("mask") << "EditImageMaskButtonPlaceholder"
                              << "_InspectorContentView_EditImageMask"
                              << "editImageMask" << true << QString() << false;
        QTest::newRow("vectorize") << "VectorizeImageButtonPlaceholder"
                                   << "_InspectorContentView_VectorizeImage"
                                   << "vectorize" << true << QString() << false;
        // This button and the next two depend on the canvas: its isNotInSingleObjectToolMode
        // property is named as the enabled key and the canvas is the object that is asked for it.
        QTest::newRow("path") << "EditPathButtonPlaceholder"
                              << "_InspectorContentView_EditPath"
                              << "editPath" << false << "isNotInSingleObjectToolMode" << true;
        QTest::newRow("save image") << "SaveImageButtonPlaceholder"
                                    << "_InspectorContentView_SaveImage"
                                    << "saveImage" << true << "isNotInSingleObjectToolMode" << true;
        QTest::newRow("enhance") << "EnhanceImageButtonPlaceholder"
                                 << "_InspectorContentView_EnhanceImage"
                                 << "enhanceImage" << true << "isNotInSingleObjectToolMode" << true;
    }
    void placeholderButtons()
    {
        QFETCH(QString, type);
        QFETCH(QString, titleKey);
        QFETCH(QString, action);
        QFETCH(bool, fullSize);
        QFETCH(QString, enabledKey);
        QFETCH(bool, canvasAnswersEnabled);
        InspectorFixture f;
        InspectorContentView* inspector = f.inspector();
        // The rewriting method is called directly with one entry, so a rectangle can serve for
        // types that it would not offer by itself.
        const QVariantList out = inspector->replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
            { placeholder(type) }, f.objects.value("R1"));
        QCOMPARE(out.size(), 1);
        const QVariantMap button = out.first().toMap();
        // These four keys belong to every rewritten button; the row then adds up to three more.
        QVariantMap expected { { K::PropertyEditorClassName, QStringLiteral("ButtonValueEditor") },
                               { K::Target, QVariant::fromValue(static_cast<QObject*>(inspector)) },
                               { K::Action, action },
                               { K::Title, localized(titleKey) } };
        if (fullSize)
            expected.insert(K::IsFullSizeButton, true);
        if (!enabledKey.isEmpty())
            expected.insert(K::ValueEnabledKey, enabledKey);
        if (canvasAnswersEnabled)
            expected.insert(K::ValueTarget, QVariant::fromValue(static_cast<QObject*>(f.canvas.get())));
        // A QVariantMap lists its keys in sorted order, so the two lists match when the sets of
        // keys do. This also proves that the placeholder type, identifier and order of the input
        // are gone.
        QCOMPARE(QStringList(button.keys()), QStringList(expected.keys()));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Entries that hold an object are unpacked and compared as pointers; the remaining
            // values can be compared as variants.
            if (it.key() == K::Target || it.key() == K::ValueTarget)
                QCOMPARE(objectFromVariant(button.value(it.key())), objectFromVariant(it.value()));
            else
                QCOMPARE(button.value(it.key()), it.value());
        }
        // The action is a name that is resolved at run time, so a misspelt one would still
        // compile. This checks that the inspector answers it.
        QVERIFY(respondsToSelector(inspector, action));
        QVERIFY(!localized(titleKey).isEmpty());
    }

    void placeholdersAreReplacedInsideGroupsAndOthersLeftAlone()
    {
        InspectorFixture f;
        // A type that the inspector does not know has to pass through with its contents unchanged,
        // both at the top level and inside a group.
        const QVariantMap unknown
            = placeholder(QStringLiteral("EditShadedMaterialButtonPlaceholder"), QStringLiteral("unknown"));
        const QVariantMap plain = entry(QStringLiteral("StringValueEditor"), QStringLiteral("plain"),
                                        { { K::ValueTargetKey, "userName" } });
        // The entries are spread over three levels: the top, the outer group and the inner group.
        // Each level mixes something to replace, directly or deeper down, with something to keep.
        const QVariantList input {
            plain,
            group(QStringLiteral("outer"),
                  { placeholder(QStringLiteral("EditBrushButtonPlaceholder")), unknown,
                    group(QStringLiteral("inner"),
                          { placeholder(QStringLiteral("EditPathButtonPlaceholder")), plain }) }),
            unknown,
        };
        const QVariantList out = f.inspector()->replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
            input, f.objects.value("R1"));
        // Replacement is one for one, so the counts and positions stay the same and the checks
        // below can go by index.
        QCOMPARE(out.size(), 3);
        QCOMPARE(out.at(0).toMap(), plain);
        QCOMPARE(out.at(2).toMap(), unknown);
        const QVariantMap outer = out.at(1).toMap();
        // A group keeps its own identifier while its list of inner descriptions is rewritten,
        // unlike a placeholder, which gives way to a new entry.
        QCOMPARE(outer.value(K::Identifier).toString(), QStringLiteral("outer"));
        const QVariantList outerInner = outer.value(K::GroupValueDescriptionProperties).toList();
        QCOMPARE(outerInner.size(), 3);
        QCOMPARE(outerInner.at(0).toMap().value(K::Action).toString(), QStringLiteral("editBrush"));
        QCOMPARE(outerInner.at(1).toMap(), unknown);
        // Index 2 of the outer group is the inner group; reaching its replaced button shows that
        // the rewriting goes down through nested groups.
        const QVariantList innerInner = outerInner.at(2).toMap().value(K::GroupValueDescriptionProperties).toList();
        QCOMPARE(innerInner.size(), 2);
        QCOMPARE(innerInner.at(0).toMap().value(K::Action).toString(), QStringLiteral("editPath"));
        QCOMPARE(innerInner.at(1).toMap(), plain);
        // The input itself is not touched.
        QCOMPARE(input.at(1)
                     .toMap()
                     .value(K::GroupValueDescriptionProperties)
                     .toList()
                     .at(0)
                     .toMap()
                     .value(K::PlaceholderType)
                     .toString(),
                 QStringLiteral("EditBrushButtonPlaceholder"));
    }

    void movieEntryIsLeftOutAndLogged()
    {
        InspectorFixture f;
        // The same type appears once at the top level and once inside a group, so both places have
        // to drop it.
        const QVariantList input {
            placeholder(QStringLiteral("SelectMovieButtonPlaceholder"), QStringLiteral("movie")),
            group(QStringLiteral("g"),
                  { placeholder(QStringLiteral("SelectMovieButtonPlaceholder"), QStringLiteral("movie2")) })
        };
        // Each call accounts for one message, and the test fails if that message does not come.
        // Two entries are dropped, so two messages are announced, before the call that logs them.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("Movies are not supported.*ECRectObject")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("Movies are not supported.*ECRectObject")));
        const QVariantList out = f.inspector()->replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
            input, f.objects.value("R1"));
        // The top-level movie entry is gone altogether, not replaced by an empty one.
        QCOMPARE(identifiersOf(out), QStringList { "g" });
        // The group stays in the list even though its last inner entry was removed.
        QVERIFY(out.first().toMap().value(K::GroupValueDescriptionProperties).toList().isEmpty());
    }

    void lineDashEnabledKey_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("enabledKey");
        QTest::newRow("stroke path mode") << "stroke"
                                          << "isInStrokePathMode";
        QTest::newRow("brush mode") << "brush"
                                    << "isNotInBrushMode";
        // The name of the winner is fixed by this row, so changing the order in which the
        // inspector tries the two keys makes it fail.
        QTest::newRow("both: stroke path wins") << "both"
                                                << "isInStrokePathMode";
        QTest::newRow("neither") << "plain" << QString();
        // No object at all must give the same result as an object without the two properties: a
        // button with no enabled key.
        QTest::newRow("no object") << "none" << QString();
    }
    void lineDashEnabledKey()
    {
        QFETCH(QString, kind);
        QFETCH(QString, enabledKey);
        InspectorFixture f(false);
        // The pointer stays empty for the kind "none", so the call below receives null as its
        // object.
        std::unique_ptr<QObject> object;
        if (kind == QLatin1String("stroke"))
            object = std::make_unique<StrokePathThing>();
        else if (kind == QLatin1String("brush"))
            object = std::make_unique<BrushThing>();
        else if (kind == QLatin1String("both"))
            object = std::make_unique<BothThing>();
        else if (kind == QLatin1String("plain"))
            object = std::make_unique<QObject>();
        const QVariantList out = f.inspector()->replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
            { placeholder(QStringLiteral("EditLineDashButtonPlaceholder")) }, object.get());
        const QVariantMap button = out.value(0).toMap();
        // The presence of the key is checked by itself, because a missing value and an empty
        // string look the same once converted in the next line.
        QCOMPARE(button.contains(K::ValueEnabledKey), !enabledKey.isEmpty());
        QCOMPARE(button.value(K::ValueEnabledKey).toString(), enabledKey);
    }

    void toolModeEntriesGetTheInspectorAsTarget()
    {
        InspectorFixture f;
        // The object that the mode is meant for travels inside the entry; the rewriting has to
        // leave it there, as the check further down confirms.
        const QVariantMap enter
            = entry(QStringLiteral("EnterSingleObjectsToolsModeValueEditor"), QStringLiteral("enter"),
                    { { K::ObjectForToolsMode, QVariant::fromValue(static_cast<QObject*>(f.objects.value("R1"))) } });
        const QVariantMap plain
            = entry(QStringLiteral("ButtonValueEditor"), QStringLiteral("plain"), { { K::Action, "other" } });
        const QVariantList out
            = f.inspector()->prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
                { enter, plain, group(QStringLiteral("g"), { group(QStringLiteral("h"), { enter }) }) },
                f.objects.value("R1"));
        auto check = [&](const QVariantMap& rewritten) {
            QCOMPARE(objectFromVariant(rewritten.value(K::Target)), static_cast<QObject*>(f.inspector()));
            // The colon at the end names a selector with an argument, unlike the plain actions of
            // the placeholder buttons.
            QCOMPARE(rewritten.value(K::Action).toString(), QStringLiteral("enterSingleObjectMode:"));
            QCOMPARE(rewritten.value(K::ObjectForToolsMode), enter.value(K::ObjectForToolsMode));
        };
        check(out.at(0).toMap());
        // A button with an action of its own is not a tool-mode entry, so it keeps that action and
        // gets no target.
        QCOMPARE(out.at(1).toMap(), plain);
        check(out.at(2)
                  .toMap()
                  .value(K::GroupValueDescriptionProperties)
                  .toList()
                  .at(0)
                  .toMap()
                  .value(K::GroupValueDescriptionProperties)
                  .toList()
                  .at(0)
                  .toMap());
    }

    void toolModePanelClass_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("className");
        // The position in this array is the mode number, so the order matters: mode 0 is the path
        // mode that the roll-over test below requests.
        const char* names[]
            = { "EditPathObjectToolsModeContentView",      "PathObjectMakeSymmetricalObjectToolsModeContentView",
                "EditGradientObjectToolsModeContentView",  "EditFreeformGradientObjectToolsModeContentView",
                "EditPatternObjectToolsModeContentView",   "EditTextContainerObjectToolsModeContentView",
                "SelectClipartObjectToolsModeContentView", "AlignLettersToObjectObjectToolsModeContentView" };
        for (int mode = 0; mode < 8; ++mode)
            QTest::addRow("mode %d", mode) << mode << QString::fromLatin1(names[mode]);
        // One step past the last mode and one below the first: both are expected to give an empty
        // name instead of reading outside the known range.
        QTest::newRow("mode 8") << 8 << QString();
        QTest::newRow("mode -1") << -1 << QString();
    }
    void toolModePanelClass()
    {
        QFETCH(int, mode);
        QFETCH(QString, className);
        QCOMPARE(InspectorContentView::singleObjectToolsModeContentViewClassNameForMode(mode), className);
    }

    // The Edit Path button enters the canvas's path mode; its panel rolls over the container
    // until the mode ends. The button is disabled while the canvas is in a tool mode. The
    // inspector's set-up registers the real panel; a registered replacement is used instead.
    void editPathRollsTheToolModePanelOver_data()
    {
        QTest::addColumn<bool>("replacedPanel");
        QTest::newRow("real panel") << false;
        QTest::newRow("replaced panel") << true;
    }
    void editPathRollsTheToolModePanelOver()
    {
        QFETCH(bool, replacedPanel);
        const QString panelClass = QStringLiteral("EditPathObjectToolsModeContentView");
        // The registry is shared by the whole process, so a replacement made here would reach
        // later rows and tests unless it is undone.
        ContainerContentViewRegistry& registry = ContainerContentViewRegistry::shared();
        // The application registers the tool-mode panels at start, as this does.
        InspectorContentView::registerPanelClass();
        registerToolModePanelClasses();
        QVERIFY(registry.contains(panelClass));
        if (replacedPanel)
            registry.registerClass(panelClass,
                                   [panelClass](ContainerView* c) { return new FakeToolsModePanel(c, panelClass); });
        // The guard runs on every way out, including a check that fails and returns early. It is
        // declared before the fixture, so the registry is restored after the fixture's container
        // is gone.
        auto restore = qScopeGuard([&] {
            if (replacedPanel) {
                // The replacement is removed first, then the inspector's set-up registers the real
                // panel under the same name again.
                registry.unregisterClass(panelClass);
                InspectorContentView::registerPanelClass();
            }
        });

        InspectorFixture f;
        QPainterPath square;
        // The square measures 60 by 60, the same as the frame given below, so the path is not
        // stretched when it is added.
        square.addRect(QRectF(0, 0, 60, 60));
        ECPathObject* path = ECPathObject::pathObjectWithPainterPath(square);
        f.addObject(path, QRectF(300, 150, 60, 60), Qt::magenta, QStringLiteral("P"));
        // Mode 0 is the path mode, the first name in the table of toolModePanelClass.
        f.canvas->setRequestedSingleObjectToolsMode(0);
        f.select({ path });
        ButtonValueEditor* button = nullptr;
        // The button is found by its action and not by its position, since a path may show other
        // buttons as well.
        for (BaseValueEditor* editor : f.inspector()->propertyEditorView()->valueEditors()) {
            if (editor->valueDescription().value(K::Action).toString() == QLatin1String("editPath"))
                button = qobject_cast<ButtonValueEditor*>(editor);
        }
        QVERIFY(button);
        QVERIFY(button->button()->isEnabled());
        QTest::mouseClick(button->button(), Qt::LeftButton);
        QVERIFY(f.canvas->isInSingleObjectToolMode());
        // The panel is expected as soon as the click has been handled: entering the mode on the
        // canvas makes the container roll it over without another pass of the event loop.
        BaseContainerContentView* rollover = f.container->currentRolloverContentView();
        QVERIFY(rollover);
        QCOMPARE(rollover->containerView(), f.container.get());
        // The factory registered above makes only this one type, so the static cast holds; the
        // name then shows that the factory received the requested class.
        if (replacedPanel)
            QCOMPARE(static_cast<FakeToolsModePanel*>(rollover)->className(), panelClass);
        else
            QVERIFY(qobject_cast<EditPathObjectToolsModeContentView*>(rollover));
        // The editor on display now (the selection was set again on entering) is disabled.
        ButtonValueEditor* current = nullptr;
        // The earlier pointer is not used again, because the rebuild on entering the mode may have
        // destroyed that editor. The list has to be searched afresh.
        for (BaseValueEditor* editor : f.inspector()->propertyEditorView()->valueEditors()) {
            if (editor->valueDescription().value(K::Action).toString() == QLatin1String("editPath"))
                current = qobject_cast<ButtonValueEditor*>(editor);
        }
        QVERIFY(current);
        QVERIFY(!current->button()->isEnabled());
        // A second click while in the mode does nothing.
        f.inspector()->editPath();
        // The same panel object must still be on display, which rules out that the second call
        // replaced it with a new one.
        QCOMPARE(f.container->currentRolloverContentView(), rollover);

        // Leaving the mode on the canvas is enough to take the panel away; the test does not ask
        // the container to do so.
        f.canvas->exitSingleObjectToolMode();
        QVERIFY(!f.canvas->isInSingleObjectToolMode());
        QVERIFY(!f.container->currentRolloverContentView());
        // The button's state may follow in a later pass of the event loop, so this check is
        // repeated, unlike the two above it.
        QTRY_VERIFY(current->button()->isEnabled());
    }

    // The artboard's colours sit at the bottom while nothing editable is selected.
    void colorsViewWhileNothingEditableIsSelected_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing") << QStringList {} << true;
        // Different kinds have no common target, so this selection counts as nothing editable and
        // the colours stay in view.
        QTest::newRow("mixed kinds") << QStringList { "R1", "E" } << true;
        QTest::newRow("one rectangle") << QStringList { "R1" } << false;
        QTest::newRow("two rectangles") << QStringList { "R1", "R2" } << false;
    }
    void colorsViewWhileNothingEditableIsSelected()
    {
        QFETCH(QStringList, selection);
        QFETCH(bool, shown);
        InspectorFixture f;
        QList<ECBaseObject*> objects;
        for (const QString& name : selection)
            objects << f.objects.value(name);
        f.select(objects);
        InspectorContentView* inspector = f.inspector();
        ObjectsContainerColorsAdjustView* colors = inspector->objectsContainerColorsAdjustView();
        // The view is created and dropped as needed, so a null pointer, not a hidden widget, is
        // what says that it is not shown.
        QCOMPARE(colors != nullptr, shown);
        if (!shown) {
            // Without the view its rectangle is empty, and the placeholder may use the whole
            // panel.
            QCOMPARE(inspector->rectForObjectsContainerColorsAdjustView(), QRect());
            QCOMPARE(inspector->rectForPlaceholderString(), inspector->rect());
            return;
        }
        QCOMPARE(colors->parentWidget(), static_cast<QWidget*>(inspector));
        // The view works on the artboard as a whole; with nothing selected there is no narrower
        // set of objects to take colours from.
        QCOMPARE(colors->objectsContainer(), f.artboard());
        QCOMPARE(colors->delegate(), static_cast<ObjectsContainerColorsAdjustViewDelegate*>(inspector));
        QVERIFY(colors->drawsTopSeparator());
        QCOMPARE(colors->title(),
                 localized(QStringLiteral("_ObjectsContainerColorsAdjustView_ColorsInThisCanvasTitle")));
        // No value means that colours are not restricted to certain objects. This differs from an
        // empty set, which would restrict them to none.
        QVERIFY(!colors->onlyShowColorsReferencingObjects().has_value());
        // Four shapes give three entries because R1 and R2 share the same red.
        QCOMPARE(colors->colorViews().size(), 3); // red, green, blue
        QVERIFY(colors->isVisible());
        QCOMPARE(colors->geometry(), inspector->rectForObjectsContainerColorsAdjustView());
        // The placeholder is centred in what the colours leave free.
        QCOMPARE(inspector->rectForPlaceholderString(),
                 QRect(0, 0, inspector->width(), inspector->height() - colors->height()));
        if (inspector->placeholderView())
            QVERIFY(inspector->placeholderView()->geometry().bottom() <= colors->y());

        // Selecting one object again drops the view.
        QPointer<ObjectsContainerColorsAdjustView> guard = colors;
        f.select({ f.objects.value("R3") });
        QVERIFY(!inspector->objectsContainerColorsAdjustView());
        // The inspector forgets the view at once, but the widget may be deleted later, so its end
        // is waited for.
        QTRY_VERIFY(!guard);
    }

    // Bottom-aligned, at most half of the panel high, whole rows cut off.
    void colorsViewRectangle_data()
    {
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("extraColors");
        // The expected height is 28 plus 40 for each row of colours that is shown. The fixture's
        // three colours fit into one row of seven, which gives 68.
        QTest::addColumn<int>("expectedHeight");
        // 316 points wide: 7 columns of 40 points (4 points of margin).
        QTest::newRow("one row") << 700 << 0 << 28 + 40;
        // Five more colours make eight, one too many for a row of seven, so a second row is
        // needed: 28 + 80 = 108, well below half of 700.
        QTest::newRow("two rows") << 700 << 5 << 28 + 80;
        // Eight colours again want 108, but half of 200 is 100. The view drops to the next whole
        // row, 68, instead of showing part of the second.
        QTest::newRow("half of 200 fits one row") << 200 << 5 << 28 + 40;
        // Half of 120 is 60, and even one row would need 68, so just the 28 without a row remain.
        QTest::newRow("half of 120 fits no row") << 120 << 0 << 28;
    }
    void colorsViewRectangle()
    {
        QFETCH(int, panelHeight);
        QFETCH(int, extraColors);
        QFETCH(int, expectedHeight);
        InspectorFixture f;
        // The hues are 20, 60, 100, 140 and 180 at reduced saturation, so the added colours differ
        // from one another and from the fixture's pure red, green and blue. Each one therefore
        // counts.
        for (int i = 0; i < extraColors; ++i)
            f.add("ECRectObject", QRectF(10 + 30 * i, 250, 20, 20), QColor::fromHsv(40 * i + 20, 200, 200),
                  QStringLiteral("X%1").arg(i));
        f.select({});
        // The view follows the panel's size.
        f.container->resize(316, panelHeight);
        InspectorContentView* inspector = f.inspector();
        QTRY_VERIFY(inspector->objectsContainerColorsAdjustView());
        ObjectsContainerColorsAdjustView* colors = inspector->objectsContainerColorsAdjustView();
        // The three fixture colours and the extra ones must all be listed before the height is
        // compared, since the number of rows follows from their count.
        QTRY_COMPARE(colors->colorViews().size(), 3 + extraColors);
        const QRect area = inspector->viewForSubviews()->geometry();
        QCOMPARE(area.size(), QSize(316, panelHeight));
        // The rectangle is aligned to the bottom: with two rows in a panel of 700 it starts at 700
        // - 108 = 592 and ends at the lower edge.
        const QRect expected(0, panelHeight - expectedHeight, 316, expectedHeight);
        QTRY_COMPARE(inspector->rectForObjectsContainerColorsAdjustView(), expected);
        QCOMPARE(colors->geometry(), expected);
    }

    // In focus mode only the colours of the focused objects are listed.
    void colorsViewFollowsFocusMode()
    {
        InspectorFixture f;
        f.select({});
        ObjectsContainerColorsAdjustView* colors = f.inspector()->objectsContainerColorsAdjustView();
        QVERIFY(colors);
        ECBaseObject* green = f.objects.value("R3");
        // Asking first separates a scene that cannot enter the mode from an inspector that does
        // not react to it.
        QVERIFY(f.canvas->canEnterFocusModeForObjects({ green }));
        f.canvas->enterFocusModeForObjects({ green });
        // The selection is cleared again inside the mode, so the colours view is what the
        // inspector has to show, whatever entering the mode did to the selection.
        f.select({});
        // The view is the same object as before: the mode changes what it lists and does not make
        // a new one.
        QCOMPARE(f.inspector()->objectsContainerColorsAdjustView(), colors);
        QVERIFY(colors->onlyShowColorsReferencingObjects().has_value());
        QVERIFY(colors->onlyShowColorsReferencingObjects()->contains(green));
        // R3 is the one object with green, so the three colours shrink to a single entry.
        QTRY_COMPARE(colors->colorViews().size(), 1);
        const ECColor* shownColor = colors->colorViews().first()->color();
        // The colour is stored as floating-point components; comparing the hexadecimal names
        // rounds both sides to 8 bits each.
        QCOMPARE(QColor::fromRgbF(shownColor->r(), shownColor->g(), shownColor->b()).name(), QColor(Qt::green).name());
        f.canvas->exitFocusMode();
        // Leaving the mode removes the restriction altogether, and the list goes back to the three
        // colours of the artboard.
        QVERIFY(!colors->onlyShowColorsReferencingObjects().has_value());
        QTRY_COMPARE(colors->colorViews().size(), 3);
    }

    // An embedded document object offers its two buttons; the first links a chosen file.
    void embeddedDocumentButtonsLinkAChosenFile()
    {
        InspectorFixture f;
        auto* embedding = new ECEmbeddedDocumentObject;
        f.addObject(embedding, QRectF(300, 200, 60, 60), Qt::transparent, QStringLiteral("Embed"));
        f.select({ embedding });
        // The actions are collected in the order of the editors on display, so the comparison
        // below fixes both which buttons there are and how they are arranged.
        QStringList actions;
        for (BaseValueEditor* editor : f.inspector()->propertyEditorView()->valueEditors()) {
            if (qobject_cast<ButtonValueEditor*>(editor))
                actions << editor->valueDescription().value(K::Action).toString();
        }
        QCOMPARE(actions, QStringList({ "selectNewFileForEmbeddedDocument", "editEmbeddedDocument" }));

        // With the default index 0 this is the first button, the one that the list above shows to
        // be the file selection.
        auto* choose = qobject_cast<ButtonValueEditor*>(f.editorWithClass("ButtonValueEditor"));
        QTest::mouseClick(choose->button(), Qt::LeftButton);
        QFileDialog* panel = nullptr;
        // The click returns while the panel is open, so the test can go on and operate it. The
        // double parentheses keep the assignment as the value to be checked.
        QTRY_VERIFY((panel = openFilePanel()));
        QCOMPARE(panel->acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(panel->nameFilters().join(QString()).contains(QStringLiteral("*.emblara")));
        // A document file of our own to link.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("linked.emblara"));
        {
            // A document has to be torn down before it is deleted, as the fixture does with its
            // own. The block also closes the file, so its contents are on disk before the panel
            // hands over the path.
            std::unique_ptr<ECDocument> linked(ECDocument::configuredDocumentWithEmptyObjectsContainer());
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(ECDocument::archiveDocument(linked.get()));
            linked->teardown();
        }
        panel->selectFile(file);
        // QFileDialog's accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(panel, "accept");
        // The link is made after the panel has been accepted, possibly in a later pass of the
        // event loop, so the address is polled.
        QTRY_COMPARE(embedding->fileURL(), QUrl::fromLocalFile(file));
        QVERIFY(embedding->embeddedDocument());
        // A file that is linked but unreadable would leave a reason here, so the empty text
        // confirms that the document was loaded as well.
        QVERIFY(embedding->loadFailureReason().isEmpty());
    }

    // Save Image writes the PNG through a temporary file and never leaves a partial one.
    void pngIsWrittenAtomically()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QString reason;
        QVERIFY(InspectorContentView::writeImageAsPNGToPath(sampleImage(), path, &reason));
        QImageReader reader(path);
        // The reader looks at the file itself, so this shows that PNG data was written and not
        // merely a file with that ending.
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage read = reader.read();
        QCOMPARE(read.size(), QSize(30, 20));
        // Row 3 holds the opaque background and row 5 the half-transparent line, so the two checks
        // cover colour and alpha.
        QCOMPARE(read.pixelColor(3, 3), QColor(10, 200, 30));
        QCOMPARE(read.pixelColor(3, 5).alpha(), 128);
        // The folder holds the finished picture and nothing else, so the temporary file has been
        // removed or renamed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "picture.png" });

        // A failed write keeps the file that was there.
        const QByteArray before = readAll(path);
        // A null image cannot be written. The call has to fail with a reason and leave the earlier
        // file byte for byte as it was.
        QVERIFY(!InspectorContentView::writeImageAsPNGToPath(QImage(), path, &reason));
        QCOMPARE(reason, localized(QStringLiteral("_InspectorContentView_SaveImageNoImage")));
        QCOMPARE(readAll(path), before);
        // A folder that does not exist: nothing anywhere, with a reason.
        reason.clear();
        const QString missing = dir.filePath(QStringLiteral("missing/picture.png"));
        QVERIFY(!InspectorContentView::writeImageAsPNGToPath(sampleImage(), missing, &reason));
        // The reason was cleared before this call, so a text found here comes from this failure
        // and not from the one before.
        QVERIFY(!reason.isEmpty());
        QVERIFY(!QFileInfo::exists(missing));
        // The failed attempt left no temporary file behind in the parent folder either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "picture.png" });
    }

    void saveImageThroughThePanel()
    {
        InspectorFixture f;
        auto* image = new ECImageObject;
        image->setImageRefFromPlatformImage(sampleImage());
        f.addObject(image, QRectF(300, 200, 30, 20), Qt::transparent, QStringLiteral("Photo"));
        // An image offers the button.
        f.select({ image });
        bool offered = false;
        // The index goes up until editorWithClass finds no further button and returns null, which
        // ends the loop; so all buttons on display are looked at.
        for (int i = 0; BaseValueEditor* editor = f.editorWithClass("ButtonValueEditor", i); ++i)
            offered = offered
                || editor->valueDescription().value(QStringLiteral("Title"))
                    == localized(QStringLiteral("_InspectorContentView_SaveImage"));
        QVERIFY(offered);
        // With a rectangle selected before the image there is no common editor and so no button.
        // The slot is called directly and has to find the image in the selection by itself.
        f.select({ f.objects.value("R1"), image });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chosen.png"));
        f.inspector()->saveImage();
        QFileDialog* panel = nullptr;
        QTRY_VERIFY((panel = openFilePanel()));
        QCOMPARE(panel->acceptMode(), QFileDialog::AcceptSave);
        // The suggested file name is made from the object's user name, Photo, with the PNG ending.
        QVERIFY(panel->selectedFiles().value(0).endsWith(QStringLiteral("/Photo.png")));
        panel->selectFile(path);
        QMetaObject::invokeMethod(panel, "accept");
        // The file appears after the panel has been accepted, so its existence is polled. The
        // atomic write makes sure that a file found here is complete.
        QTRY_VERIFY(QFileInfo::exists(path));
        QCOMPARE(QImage(path).size(), QSize(30, 20));
        QVERIFY(openAlerts().isEmpty());
    }

    void saveImageWithoutAnImageWritesNothing()
    {
        InspectorFixture f;
        // An image object that was given no picture; it can be selected but has no pixels to save.
        auto* empty = new ECImageObject;
        f.artboard()->addObject(empty);
        f.select({ empty });
        // The expected message must be announced before the call that logs it, and the test fails
        // if it does not come.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("No image to save")));
        f.inspector()->saveImage();
        // The missing picture is noticed before a destination is asked for, so no panel opens.
        QVERIFY(!openFilePanel());

        // The image went away while the panel was open: no file, an alert says why.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nothing.png"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Saving the image to .* failed")));
        // Calling the second half of the operation directly stands for a panel that was accepted
        // after the picture had gone.
        QVERIFY(!f.inspector()->saveImageOfObjectToPath(empty, path));
        QVERIFY(!QFileInfo::exists(path));
        // The alert is left open on purpose of the check below; cleanup() closes it after the
        // test.
        QTRY_COMPARE(openAlerts().size(), 1);
        QCOMPARE(openAlerts().first()->informativeText(),
                 localized(QStringLiteral("_InspectorContentView_SaveImageNoImage")));
    }

    void editMaskOpensTheMaskingSheetOnTheImage()
    {
        InspectorFixture f;
        // A sheet is shown inside a top-level window of its own, so the windows are searched and
        // recognised by the sheet they hold. Hidden windows are passed over.
        auto sheetWindows = [] {
            QList<KTBaseSheetWindow*> found;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<KTBaseSheetWindow*>(widget); window && window->isVisible())
                    if (qobject_cast<ImageMaskingSheet*>(window->baseSheet()))
                        found.append(window);
            return found;
        };
        // Without pixels there is nothing to mask: no sheet.
        auto* empty = new ECImageObject;
        f.artboard()->addObject(empty);
        f.select({ empty });
        f.inspector()->editImageMask();
        QVERIFY(sheetWindows().isEmpty());

        auto* image = new ECImageObject;
        image->setImageRefFromPlatformImage(sampleImage());
        f.addObject(image, QRectF(300, 200, 30, 20), Qt::transparent, QStringLiteral("Photo"));
        // The rectangle comes first in the selection, so the sheet has to be opened for the image
        // among the objects and not simply for the first one.
        f.select({ f.objects.value("R1"), image });
        f.inspector()->editImageMask();
        const QList<KTBaseSheetWindow*> windows = sheetWindows();
        QCOMPARE(windows.size(), 1);
        auto* sheet = qobject_cast<ImageMaskingSheet*>(windows.first()->baseSheet());
        // The sheet must refer to the image object itself, so that a mask made in it reaches the
        // object on the artboard.
        QCOMPARE(sheet->imageObject(), image);
        // The sheet is closed before the fixture goes, because it refers to an object of the
        // fixture's document.
        sheet->close();
    }

    // Masking, enhancing and vectorizing need the imaging module: without it their buttons
    // are disabled and say why, with it they are offered.
    void imagingButtonsFollowTheModule_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("moduleThere");
        // Two rows are made for each action, so each of the three buttons is checked in both
        // states.
        for (const char* action : { "editImageMask", "enhanceImage", "vectorize" }) {
            QTest::newRow(qPrintable(QStringLiteral("%1 without the module").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 with the module").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << true;
        }
    }
    void imagingButtonsFollowTheModule()
    {
        QFETCH(QString, action);
        QFETCH(bool, moduleThere);
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // An empty folder makes the loader find no module. This is set before the fixture exists,
        // because the inspector may ask for the module as soon as it shows an image.
        ECModuleLoader::setModuleFolderForTesting(moduleThere ? QString() : empty.path());
        // The guard is declared before the fixture, so the ordinary folder is restored after the
        // fixture is gone, even if a check returns early.
        const auto restore = qScopeGuard([] { ECModuleLoader::setModuleFolderForTesting(QString()); });
        InspectorFixture f;
        auto* image = new ECImageObject;
        image->setImageRefFromPlatformImage(sampleImage());
        f.addObject(image, QRectF(300, 200, 30, 20), Qt::transparent, QStringLiteral("Photo"));
        f.select({ image });
        // The button is searched for on each call and not remembered, because the inspector may
        // rebuild its editors when the module's answer arrives, and an old pointer would then be
        // invalid.
        auto button = [&f, &action]() -> PropertyEditorViewButton* {
            for (int index = 0;; ++index) {
                auto* editor = qobject_cast<ButtonValueEditor*>(f.editorWithClass("ButtonValueEditor", index));
                // No editor at this index means that the buttons have run out, which ends the
                // otherwise endless loop.
                if (!editor)
                    return nullptr;
                if (editor->valueDescription().value(K::Action).toString() == action)
                    return editor->button();
            }
        };
        QVERIFY(button());
        // The answer comes from the pool; the inspector is made again when it is no.
        QTRY_VERIFY(!ImagingAvailability::unavailableReason().isEmpty() || ECImagingModule::isAvailable());
        // The first half guards against a moment without a button during a rebuild. The expression
        // is true for a disabled button, so it is compared with the module being absent.
        QTRY_COMPARE(button() && !button()->isEnabled(), !moduleThere);
        // The tool tip explains a disabled button; with the module present it has to be empty, so
        // that no old explanation remains.
        QCOMPARE(button()->toolTip(), moduleThere ? QString() : ECImagingModule::unavailableMessage());
        QCOMPARE(ImagingAvailability::unavailableReason(),
                 moduleThere ? QString() : ECImagingModule::unavailableMessage());
        // A tool mode that enables the button does not enable it without the module.
        if (!moduleThere) {
            auto* editor = qobject_cast<ButtonValueEditor*>(button()->associatedValueEditor());
            QVERIFY(editor);
            // This is the call by which a change of mode would switch the button on; the missing
            // module has to outweigh it.
            editor->setEnable(true);
            QVERIFY(!button()->isEnabled());
        }
    }

    void teardownLetsGoOfEverything()
    {
        InspectorFixture f;
        // The placement brings the embedded container into being, so that the teardown has this
        // view to release as well.
        m_defaults->setStylesPlacement(MainWindow::PlacementInInspector);
        f.select({ f.objects.value("R1") });
        InspectorContentView* inspector = f.inspector();
        QPointer<PropertyEditorView> editor = inspector->propertyEditorView();
        QPointer<ContainerView> embedded = inspector->embeddedContainerViewForStylesContentView();
        QVERIFY(editor && embedded);
        // An empty selection adds the colours view. The editor and the embedded container were
        // fetched before it, so all three are followed through the teardown.
        f.select({});
        QPointer<ObjectsContainerColorsAdjustView> colors = inspector->objectsContainerColorsAdjustView();
        QVERIFY(colors);
        inspector->teardown();
        // The second call checks that a repeated teardown does no harm; the fixture's destructor
        // tears the container down later as well.
        inspector->teardown();
        QVERIFY(inspector->observedObjectsForPropertyEditDictionary().isEmpty());
        QVERIFY(!inspector->propertyEditorView());
        QVERIFY(!inspector->embeddedContainerViewForStylesContentView());
        QVERIFY(!inspector->objectsContainerColorsAdjustView());
        // The inspector has dropped its pointers by now, but the widgets may be deleted in a later
        // pass of the event loop, so their end is waited for.
        QTRY_VERIFY(!editor && !embedded && !colors);
        // Later events reach a torn-down panel harmlessly.
        f.select({ f.objects.value("R2") });
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the windows of the tests need.
// The moc output is included after it because the Q_OBJECT classes are defined in this source file
// and not in a header.
QTEST_MAIN(TestInspector)
#include "tst_inspector.moc"
