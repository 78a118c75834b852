// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of objects, colours and containers: nested groups with multi-selection, an
// embedded view's size, labels, colour handles, plain colours and picked or related objects.
#include "PropertyEditorTestTarget.h"

#include "controls/VibrancyPopUpButton.h"
#include "controls/colorpicker/ColorWellPopover.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/layers/LayersContentViewBaseRowView.h"
#include "panels/layers/SelectObjectWidgetLayersContentView.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/ColorWell.h"
#include "propertyeditor/AssignedLabelValueEditor.h"
#include "propertyeditor/BoolValueEditor.h"
#include "propertyeditor/ColorHandleValueEditor.h"
#include "propertyeditor/ColorValueEditor.h"
#include "propertyeditor/EmbeddedSubViewValueEditor.h"
#include "propertyeditor/GroupValueEditor.h"
#include "propertyeditor/ObjectRelationValueEditor.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "propertyeditor/PropertyEditorViewTextField.h"
#include "propertyeditor/SelectObjectValueEditor.h"
#include "propertyeditor/SelectObjectWidget.h"
#include "propertyeditor/StringValueEditor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace K = ECValueDescriptionKeys;

namespace {

// Extra entries are copied first, so the class name and identifier given as arguments win over the
// same keys in extra. An empty identifier leaves its key out of the map altogether instead of
// storing an empty string.
QVariantMap desc(const QString& editorClass, const QString& identifier, const QVariantMap& extra = {})
{
    QVariantMap map = extra;
    map.insert(K::PropertyEditorClassName, editorClass);
    if (!identifier.isEmpty())
        map.insert(K::Identifier, identifier);
    return map;
}

// The title falls back to the identifier when extra brings none, so a test can rename a group
// while its identifier stays the same. The inner list and the identifier replace any such entry in
// extra.
QVariantMap group(const QString& identifier, const QVariantList& inner, const QVariantMap& extra = {})
{
    QVariantMap map = extra;
    if (!map.contains(K::Title))
        map.insert(K::Title, identifier);
    map.insert(K::GroupValueDescriptionProperties, inner);
    return desc(QStringLiteral("GroupValueEditor"), identifier, map);
}

// The identifier names the entry, while the property it edits stays "flag". Two entries such as
// flag() and flag("second") therefore give two editors bound to the same property.
QVariantMap flag(const QString& identifier = QStringLiteral("flag"))
{
    return desc(QStringLiteral("BoolValueEditor"), identifier, { { K::ValueTargetKey, QStringLiteral("flag") } });
}

// Looks through the view's own editors and does not descend into groups. A null view gives null,
// so calls can be chained over several levels and checked once at the end.
template <class Editor> Editor* firstEditor(const PropertyEditorView* view)
{
    if (!view)
        return nullptr;
    for (BaseValueEditor* editor : view->valueEditors())
        if (auto* found = qobject_cast<Editor*>(editor))
            return found;
    return nullptr;
}

// The view nested in the first group of a view.
PropertyEditorView* nested(const PropertyEditorView* view)
{
    // A view without a group gives null here and passes it on, so nested(nested(&view)) is null if
    // either level is missing.
    auto* editor = firstEditor<GroupValueEditor>(view);
    return editor ? editor->subPropertyEditorView() : nullptr;
}

// A view that announces changes of its required size the way a panel container does.
class GrowingView : public QWidget {
    Q_OBJECT
public:
    // The height before any growth. An editor that asks this view for its size must answer 50, and
    // 120 after grow(70).
    int requiredHeight = 50;
    // The height is raised before the signal goes out, since a listener may ask for the new size
    // from inside its slot. The key alone tells it whether to animate; the amount has to be asked
    // for.
    void grow(int by, bool animated)
    {
        requiredHeight += by;
        emit valueChanged(animated ? EmbeddedSubViewValueEditor::RequiredSizeAnimatedKey
                                   : EmbeddedSubViewValueEditor::RequiredSizeKey);
    }
    // Invokable, so it can be called by name through the meta-object: the class has no base but
    // QWidget, which declares no such method. The width is handed back unchanged and has no effect
    // on the height.
    Q_INVOKABLE QSize combinedRequiredHeightForCompleteContentOfContentViewsForWidth(int width) const
    {
        return QSize(width, requiredHeight);
    }
signals:
    void valueChanged(const QString& key);
};

// Something with a colour handle, like a fill filter.
class ColorTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(ECColorHandle* colorHandle READ colorHandle)
    Q_PROPERTY(QColor plainColor READ plainColor WRITE setPlainColor)
public:
    explicit ColorTarget(QObject* parent = nullptr)
        : QObject(parent)
        , m_handle(new ECColorHandle(nullptr, nullptr, this))
    {
    }
    // The property has no setter, so the handle cannot be exchanged from outside. A colour reaches
    // this target through the handle it already has, for example by the key path
    // "colorHandle.colorString".
    ECColorHandle* colorHandle() const { return m_handle; }
    QColor plainColor() const { return m_plainColor; }
    // Writing an equal colour is counted and announced too, so a needless write by an editor shows
    // up in the counter. The colour is stored before the signal, so listeners read the new one.
    void setPlainColor(const QColor& color)
    {
        m_plainColor = color;
        ++plainColorWrites;
        emit valueChanged(QStringLiteral("plainColor"));
    }
    // Counts the test's own calls of the setter as well as those of an editor, so expected values
    // must include both.
    int plainColorWrites = 0;
signals:
    void valueChanged(const QString& key);

private:
    ECColorHandle* m_handle;
    // A start colour that a fresh colour well is unlikely to show by itself: finding it there
    // means the editor has read the model.
    QColor m_plainColor { 10, 20, 30 };
};

// Filled by the observer lambdas. The count is needed because a notification may be posted with a
// null object, which would otherwise look the same as none at all.
struct PostedNotification {
    QObject* object = nullptr;
    QVariantMap userInfo;
    int count = 0;
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The tests build their own targets and views; what they share is the defaults and
// process-wide state such as the colour dialog, which cleanup() puts away.
class TestObjectEditors : public QObject {
    Q_OBJECT

private:
    // Declared before the defaults, so it is destroyed after them and the directory exists for as
    // long as the object using the file in it.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;

private slots:
    // Runs once before the first test. The preference controller gets a plain pointer while the
    // test object keeps ownership, and the GUI animation preference is switched off through the
    // same object.
    void initTestCase()
    {
        // The settings file lies in a temporary directory, so a run neither reads nor changes the
        // preferences of the person running it.
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        ECPreferenceController::setStandardUserDefaults(m_defaults.get());
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
    }
    // The pointer is withdrawn while the defaults still exist. They are destroyed later with the
    // test object, and the controller would be left pointing at freed memory.
    void cleanupTestCase() { ECPreferenceController::setStandardUserDefaults(nullptr); }
    // Runs after each test and each data row, also when one failed. A failed check returns from
    // the test at once and may leave a popover or the colour dialog open, which would then disturb
    // the next test.
    void cleanup()
    {
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        if (QColorDialog* dialog = ColorWell::sharedColorDialog())
            dialog->hide();
    }

    // Groups

    void nestedGroupReusesItsEditorsOnUpdate()
    {
        // The target is declared before the view in this and the other tests, so the view and its
        // editors are destroyed first and do not outlive what they edit.
        PropertyEditorTestTarget target;
        const QVariantList inner { flag() };
        PropertyEditorView view(&target, { group(QStringLiteral("outer"), { group(QStringLiteral("inner"), inner) }) },
                                {}, nullptr);
        view.resize(300, 400);
        PropertyEditorView* level1 = nested(&view);
        PropertyEditorView* level2 = nested(level1);
        // One check covers both levels: had the outer group no nested view, level1 would be null
        // and so would level2.
        QVERIFY(level2);
        // A guarded pointer turns null when the editor is deleted. If a rebuild replaced the
        // editor, the later comparison would fail even if the new one happened to get the same
        // address.
        QPointer<BaseValueEditor> innerEditor = firstEditor<BoolValueEditor>(level2);
        QVERIFY(innerEditor);
        // The target was given to the outermost view and has been passed down through two groups.
        QCOMPARE(innerEditor->valuesTarget(), &target);

        // Same identifiers, a new title: everything stays, the title follows.
        view.rebuildForValueDescriptionProperties(
            { group(QStringLiteral("outer"),
                    { group(QStringLiteral("inner"), inner, { { K::Title, QStringLiteral("Renamed") } }) }) },
            &target, false);
        QCOMPARE(nested(&view), level1);
        QCOMPARE(nested(level1), level2);
        QCOMPARE(firstEditor<BoolValueEditor>(level2), innerEditor.data());
        // The renamed entry is the group inside level1, so its title is read from there. The outer
        // group keeps "outer".
        QCOMPARE(firstEditor<GroupValueEditor>(level1)->groupView()->title(), QStringLiteral("Renamed"));

        // A new nested entry joins the reused editors and the group grows.
        const int before = view.requiredHeightForWidth(300);
        // No title is given this time, so group() sets it back to "inner". The entry "flag" keeps
        // its identifier and its editor; "second" is new and edits the same property.
        view.rebuildForValueDescriptionProperties(
            { group(QStringLiteral("outer"),
                    { group(QStringLiteral("inner"), { flag(), flag(QStringLiteral("second")) }) }) },
            &target, false);
        QCOMPARE(level2->valueEditors().size(), 2);
        QVERIFY(level2->valueEditors().contains(innerEditor.data()));
        // Both heights are taken at a width of 300, so the difference comes from the added entry,
        // passed up through two nested groups.
        QVERIFY(view.requiredHeightForWidth(300) > before);
    }

    // The group's description names another object as value target, yet the editor inside must be
    // bound to the target of the outer view. The second target exists so that the two can be told
    // apart.
    void groupEditsTheOuterTargetNotItsOwn()
    {
        PropertyEditorTestTarget target;
        PropertyEditorTestTarget other;
        PropertyEditorView view(
            &target,
            { group(QStringLiteral("g"), { flag() }, { { K::ValueTarget, QVariant::fromValue<QObject*>(&other) } }) },
            {}, nullptr);
        view.resize(300, 400);
        auto* editor = firstEditor<BoolValueEditor>(nested(&view));
        QVERIFY(editor);
        QCOMPARE(editor->valuesTarget(), &target);
    }

    // The last three columns are the spacings expected of the nested view in pixels. An empty
    // extra map leaves the group to its defaults, which differ at top (6) and bottom (10).
    void groupSpacing_data()
    {
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::newRow("defaults") << QVariantMap() << 10 << 6 << 10;
        // The fraction is cut off, not rounded: 3.7 gives 3 where rounding would give 4. Top and
        // bottom keep their defaults.
        QTest::newRow("inner side") << QVariantMap { { K::InnerLeftAndRightSpacing, 3.7 } } << 3 << 6 << 10;
        // A zero counts as a given value and does not bring the defaults of 6 and 10 back. The one
        // key sets both top and bottom.
        QTest::newRow("inner top and bottom") << QVariantMap { { K::InnerTopAndBottomSpacing, 0.0 } } << 10 << 0 << 0;
    }
    void groupSpacing()
    {
        QFETCH(QVariantMap, extra);
        QFETCH(int, side);
        QFETCH(int, top);
        QFETCH(int, bottom);
        PropertyEditorTestTarget target;
        PropertyEditorView view(&target, { group(QStringLiteral("g"), { flag() }, extra) }, {}, nullptr);
        PropertyEditorView* inner = nested(&view);
        QVERIFY(inner);
        QCOMPARE(inner->leftAndRightSpacing(), side);
        QCOMPARE(inner->topSpacing(), top);
        QCOMPARE(inner->bottomSpacing(), bottom);
    }

    // A group reaches the additional targets only when every one of them has it.
    void groupWithAdditionalTargets_data()
    {
        QTest::addColumn<bool>("secondHasGroup");
        QTest::addColumn<bool>("additionalEdited");
        QTest::newRow("all have the group") << true << true;
        // The first additional target does have the group in this row, but it is left out as well:
        // the group edits all of the additional targets or none.
        QTest::newRow("one lacks the group") << false << false;
    }
    void groupWithAdditionalTargets()
    {
        QFETCH(bool, secondHasGroup);
        QFETCH(bool, additionalEdited);
        PropertyEditorTestTarget primary;
        PropertyEditorTestTarget a;
        PropertyEditorTestTarget b;
        const QVariantList withGroup { group(QStringLiteral("g"), { flag() }) };
        // The second target still offers the property "flag", just not inside a group. It is the
        // missing group that excludes it, not a missing property.
        const QVariantList withoutGroup { flag(QStringLiteral("loose")) };
        PropertyEditorView view;
        view.resize(300, 400);
        // The two lists run in parallel, the first descriptions belonging to the first target.
        // They are set before the rebuild, because the rebuild creates the nested view that takes
        // them over.
        view.setAdditionalValueTargets({ &a, &b }, { withGroup, secondHasGroup ? withGroup : withoutGroup });
        view.rebuildForValueDescriptionProperties(withGroup, &primary, false);
        PropertyEditorView* inner = nested(&view);
        QVERIFY(inner);
        // The result is 2 or 0. A 1 would mean the targets were filtered one by one instead of
        // being accepted or dropped together.
        QCOMPARE(inner->additionalValueTargets().size(), additionalEdited ? 2 : 0);

        auto* editor = firstEditor<BoolValueEditor>(inner);
        QVERIFY(editor);
        // One click turns the flag from false to true on the primary target and, if they were
        // accepted, on the additional ones in the same step.
        editor->checkBoxButton()->click();
        QCOMPARE(primary.flag(), true);
        QCOMPARE(a.flag(), additionalEdited);
        QCOMPARE(b.flag(), additionalEdited);
    }

    // Both checkboxes edit the same property, so the model alone cannot tell which editor
    // reported. The delegate can: it must stay empty after the inner click and hold exactly one
    // key after the outer one.
    void valueChangesInsideAGroupAreNotReported()
    {
        PropertyEditorTestTarget target;
        RecordingPropertyEditorDelegate delegate;
        PropertyEditorView view(&target, { group(QStringLiteral("g"), { flag() }), flag(QStringLiteral("outside")) },
                                {}, nullptr);
        view.setDelegate(&delegate);
        view.resize(300, 400);
        auto* inside = firstEditor<BoolValueEditor>(nested(&view));
        inside->checkBoxButton()->click();
        QVERIFY(target.flag());
        QVERIFY(delegate.changedKeys.isEmpty());
        // The search stays on the view's own level, so this finds the checkbox beside the group
        // and not the one already clicked.
        firstEditor<BoolValueEditor>(&view)->checkBoxButton()->click();
        QCOMPARE(delegate.changedKeys, QStringList { QStringLiteral("flag") });
    }

    // An embedded view two groups deep grows: the outer owner hears of it and the heights follow.
    void growingInnerViewResizesTheOuterView_data()
    {
        // Both rows expect the same heights and the same number of requests. What differs is the
        // key with which the change is announced.
        QTest::addColumn<bool>("animated");
        QTest::newRow("not animated") << false;
        QTest::newRow("animated") << true;
    }
    void growingInnerViewResizesTheOuterView()
    {
        QFETCH(bool, animated);
        PropertyEditorTestTarget target;
        RecordingPropertyEditorDelegate delegate;
        // Created without a parent and deleted by the test at the end, once the editor has let go
        // of it. Deleting it earlier would take it away from an editor still showing it.
        auto* growing = new GrowingView;
        const QVariantMap embedded = desc(QStringLiteral("EmbeddedSubViewValueEditor"), QStringLiteral("embedded"),
                                          { { K::EmbeddedView, QVariant::fromValue<QObject*>(growing) } });
        PropertyEditorView view(
            &target, { group(QStringLiteral("outer"), { group(QStringLiteral("inner"), { embedded }) }) }, {}, nullptr);
        view.setDelegate(&delegate);
        view.resize(300, 400);
        // The embedded view's editor sits two groups down, hence the two steps. A missing level
        // gives null and is caught by the next check.
        auto* editor = firstEditor<EmbeddedSubViewValueEditor>(nested(nested(&view)));
        QVERIFY(editor);
        QCOMPARE(editor->embeddedView(), growing);
        // The width of 200 has no influence, as the embedded view answers with its fixed height.
        QCOMPARE(editor->requiredHeightForWidth(200), 50);
        const int before = view.requiredHeightForWidth(300);

        // The height goes from 50 to 120 and the change has to climb through two groups. The outer
        // delegate must be asked for a new frame once, not once for each level, and the outer
        // height must grow by the same 70.
        growing->grow(70, animated);
        QCOMPARE(delegate.frameRequests, 1);
        QCOMPARE(view.requiredHeightForWidth(300), before + 70);
        // The nested editor got its new height when the outer view laid out again.
        QTRY_COMPARE(editor->height(), 120);

        // Torn down, the editor hands the view back and hears nothing more.
        view.rebuildForValueDescriptionProperties({}, &target, false);
        // The rebuild with an empty list has removed the editor, which may be deleted by now. Only
        // its address is compared here; it must not be dereferenced.
        QVERIFY(growing->parent() != editor);
        growing->grow(10, false);
        // Still the one request from before: neither emptying the view nor the growth afterwards
        // has added another. A connection left behind by the editor would show here as a second
        // one.
        QCOMPARE(delegate.frameRequests, 1);
        delete growing;
    }

    // Labels

    void labelMenuFollowsTheLabels()
    {
        // The document is declared before the view and so destroyed after it. The editor observes
        // the document's labels, which must still exist while it is being torn down.
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        // Added before the view is built, so it belongs to the first menu; the second label
        // further down tests the update of an existing one.
        ECLabel* red = artboard->addNewLabel(QStringLiteral("Red"), Qt::red);
        PropertyEditorView view(star,
                                { desc(QStringLiteral("AssignedLabelValueEditor"), QStringLiteral("label"),
                                       { { K::ValueTargetKey, QStringLiteral("assignedLabel") },
                                         { K::ObjectsContainer, QVariant::fromValue<QObject*>(artboard) } }) },
                                {}, nullptr);
        view.resize(300, 200);
        auto* editor = firstEditor<AssignedLabelValueEditor>(&view);
        QVERIFY(editor);
        VibrancyPopUpButton* popUp = editor->popUpButton();
        // Separators appear as empty strings, so comparing the whole list checks their positions
        // too.
        const auto titles = [popUp] {
            QStringList list;
            for (int i = 0; i < popUp->count(); ++i)
                list << popUp->itemText(i);
            return list;
        };
        const QString none = localized(QStringLiteral("_Labels_NoLabelOption"));
        const QString edit = localized(QStringLiteral("_Labels_EditLabelsOption"));
        // With one label the indexes are 0 for no label, 1 and 3 for the separators, 2 for the
        // label and 4 for editing. Labels start at index 2, which the choices below rely on.
        QCOMPARE(titles(), (QStringList { none, QString(), QStringLiteral("Red"), QString(), edit }));
        // The star has no label yet, which selects the first item.
        QCOMPARE(popUp->currentIndex(), 0);
        QCOMPARE(editor->observedLabels(), QList<ECLabel*> { red });

        red->setTitle(QStringLiteral("Crimson"));
        // The new title appears at the same index without a rebuild of the view, because the
        // editor observes each listed label.
        QCOMPARE(popUp->itemText(2), QStringLiteral("Crimson"));
        ECLabel* blue = artboard->addNewLabel(QStringLiteral("Blue"), Qt::blue);
        // The second label goes in behind the first and before the closing separator, which moves
        // the edit item from index 4 to 5.
        QCOMPARE(titles(),
                 (QStringList { none, QString(), QStringLiteral("Crimson"), QStringLiteral("Blue"), QString(), edit }));
        QCOMPARE(editor->observedLabels(), (QList<ECLabel*> { red, blue }));

        // Choosing writes the label; the shown item follows the model.
        emit popUp->activated(3);
        // The signal is emitted by hand in place of a user's choice. Index 3 is the second label,
        // as two items precede the labels.
        QCOMPARE(star->assignedLabel(), blue);
        // The opposite direction: the label is assigned in the model without the menu, which must
        // move to index 2 by itself.
        red->assignLabelToObject(star);
        QCOMPARE(popUp->currentIndex(), 2);
        emit popUp->activated(0);
        // The first item stands for no label, so choosing it writes a null pointer.
        QCOMPARE(star->assignedLabel(), static_cast<ECLabel*>(nullptr));

        // A removed label is no longer observed, although it lives on for undo.
        artboard->removeLabel(red);
        QCOMPARE(editor->observedLabels(), QList<ECLabel*> { blue });
        // Counted after the removal, so the comparison below measures only what renaming the
        // removed label does to the menu, which must be nothing.
        const int count = popUp->count();
        red->setTitle(QStringLiteral("Gone"));
        QCOMPARE(popUp->count(), count);
        QVERIFY(!titles().contains(QStringLiteral("Gone")));
    }

    // The last item is a command, not a value. Choosing it posts a request with the objects
    // container as its object, while the star keeps its label and the menu goes back to showing
    // it.
    void editLabelsItemPostsTheRequest()
    {
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        ECLabel* label = artboard->addNewLabel(QStringLiteral("Red"), Qt::red);
        // The star gets a label first. With none assigned, an edit item that wrongly cleared the
        // label would go unnoticed.
        label->assignLabelToObject(star);
        PostedNotification posted;
        // The record is declared before the token, so what the lambda writes to is destroyed after
        // it. No object is named here; the sender is stored and compared later.
        NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
            AssignedLabelValueEditor::LabelsEditRequestNotification, nullptr, [&posted](const Notification& n) {
                posted.object = n.object;
                ++posted.count;
            });
        PropertyEditorView view(star,
                                { desc(QStringLiteral("AssignedLabelValueEditor"), QStringLiteral("label"),
                                       { { K::ValueTargetKey, QStringLiteral("assignedLabel") },
                                         { K::ObjectsContainer, QVariant::fromValue<QObject*>(artboard) } }) },
                                {}, nullptr);
        view.resize(300, 200);
        RecordingPropertyEditorDelegate delegate;
        view.setDelegate(&delegate);
        VibrancyPopUpButton* popUp = firstEditor<AssignedLabelValueEditor>(&view)->popUpButton();
        const int editItem = popUp->count() - 1;
        // The item is recognised by its tag and not by its title, which depends on the language.
        QCOMPARE(popUp->itemData(editItem, AssignedLabelValueEditor::TagRole).toInt(),
                 AssignedLabelValueEditor::EditLabelsTag);
        // The popup already shows the chosen item when it announces the choice. Setting the index
        // first recreates that state, so the editor really has to put the shown item back.
        popUp->setCurrentIndex(editItem);
        emit popUp->activated(editItem);
        QCOMPARE(posted.count, 1);
        QCOMPARE(posted.object, artboard);
        QCOMPARE(star->assignedLabel(), label);
        // The shown item has returned to the label although the index was moved to the edit item
        // just before.
        QCOMPARE(popUp->currentText(), QStringLiteral("Red"));
        QVERIFY(delegate.changedKeys.isEmpty());
    }

    // With several objects selected, a chosen label (or none) goes to all of them.
    void labelReachesEveryObjectOfTheSelection()
    {
        // Unlike the tests above, this one uses the descriptions the stars supply themselves, so
        // it also covers that they lead to a label editor.
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* artboard = owned->primaryObjectsContainer();
        QList<ECStarObject*> stars;
        for (int i = 0; i < 3; ++i) {
            stars << new ECStarObject(artboard);
            artboard->addObject(stars.last());
        }
        ECLabel* label = artboard->addNewLabel(QStringLiteral("Red"), Qt::red);
        PropertyEditorView view;
        view.resize(300, 400);
        // The first star is left out here because it is the primary target of the rebuild. Each
        // list entry belongs to the star at the same place in the other list.
        view.setAdditionalValueTargets({ stars[1], stars[2] },
                                       { stars[1]->propertyEditDictionaries(), stars[2]->propertyEditDictionaries() });
        view.rebuildForValueDescriptionProperties(stars[0]->propertyEditDictionaries(), stars[0], false);
        auto* editor = firstEditor<AssignedLabelValueEditor>(&view);
        QVERIFY(editor);
        // The test names no container itself, so the editor must have got it by way of the stars.
        // Without it there would be no labels to offer.
        QCOMPARE(editor->objectsContainer(), artboard);
        // Index 2 is the one label, after the item for no label and a separator. The second round
        // chooses index 0 and must clear the label on all three stars.
        emit editor->popUpButton()->activated(2);
        for (ECStarObject* star : stars)
            QCOMPARE(star->assignedLabel(), label);
        emit editor->popUpButton()->activated(0);
        for (ECStarObject* star : stars)
            QCOMPARE(star->assignedLabel(), static_cast<ECLabel*>(nullptr));
    }

    // A name typed into the field is one step in Edit ▸ Undo; typing after leaving the
    // field is another.
    void typedNameIsOneUndoStep()
    {
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* artboard = owned->primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        QUndoStack* stack = owned->undoManager();
        // Whatever adding the star has left open on the undo stack is closed before counting.
        // Otherwise the typing could be merged into that step and the count would not rise.
        ECUndo::closeImplicitGroup(stack);
        const int before = stack->count();
        PropertyEditorView view;
        view.resize(300, 200);
        view.rebuildForValueDescriptionProperties({ desc(QStringLiteral("StringValueEditor"), QStringLiteral("name"),
                                                         { { K::ValueTargetKey, QStringLiteral("userName") } }) },
                                                  star, false);
        auto* editor = firstEditor<StringValueEditor>(&view);
        QVERIFY(editor && editor->stringField());
        // Events are processed after each key, as they would be between real key presses. The four
        // letters therefore do not form one step merely because they fell into the same pass of
        // the event loop.
        for (const QChar c : QStringLiteral("Logo")) {
            QTest::keyClick(editor->stringField(), c.toLatin1());
            QCoreApplication::processEvents();
        }
        // The name is already in the model although the edit has not ended: this field writes with
        // each key, unlike the number field tested below.
        QCOMPARE(star->userName(), QStringLiteral("Logo"));
        QCOMPARE(stack->count(), before + 1);
        QCOMPARE(stack->undoText(), QStringLiteral("Rename"));
        // Emitted by hand in place of leaving the field. It closes the step for "Logo", so the "s"
        // typed next starts a second one and the first undo leads from "Logos" back to "Logo".
        emit editor->stringField()->editingFinished();
        QTest::keyClick(editor->stringField(), 's');
        QCoreApplication::processEvents();
        QCOMPARE(stack->count(), before + 2);
        stack->undo();
        QCOMPARE(star->userName(), QStringLiteral("Logo"));
        stack->undo();
        // The second undo takes back all four letters at once.
        QCOMPARE(star->userName(), QString());
    }

    // A number typed into a field is one step in Edit ▸ Undo, made when Return ends the
    // edit; a position the document cannot draw makes none and moves nothing.
    void typedNumberIsOneUndoStep_data()
    {
        // The second column holds the expected x coordinate. NaN marks a refused input and is
        // tested with qIsNaN, since NaN does not compare equal to itself.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("x"); // NaN: refused
        QTest::newRow("a position") << "1234.5" << 1234.5;
        // About 1.2e24, which still fits into a double, so a test for infinity alone would not
        // catch it.
        QTest::newRow("25 digits") << "1234567890123456789012345" << qQNaN();
    }
    void typedNumberIsOneUndoStep()
    {
        QFETCH(QString, typed);
        QFETCH(double, x);
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* artboard = owned->primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        // Set before the undo group is closed and the count taken, so it belongs to the earlier
        // steps. Undoing the typed number must lead back to exactly this point.
        star->setPosition(QPointF(40, 50));
        QUndoStack* stack = owned->undoManager();
        ECUndo::closeImplicitGroup(stack);
        const int before = stack->count();
        // The field needs real keyboard focus, hence a window that is shown. It is declared after
        // the document and so destroyed before it, taking its child view along.
        QWidget window;
        PropertyEditorView* view = new PropertyEditorView(nullptr, {}, {}, nullptr, &window);
        view->resize(300, 200);
        view->rebuildForValueDescriptionProperties(
            { desc(QStringLiteral("PointValueEditor"), QStringLiteral("position"),
                   { { K::ValueTargetKey, QStringLiteral("position") }, { K::UsageIdentifier, K::UsagePosition } }) },
            star, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first text field is the one for x, as the 40 expected in it after a refusal
        // confirms.
        PropertyEditorViewTextField* field = view->findChildren<PropertyEditorViewTextField*>().value(0);
        QVERIFY(field);
        field->setFocus();
        // With the old text selected, the first key replaces it. Otherwise the digits would be
        // added to the "40" already there.
        field->selectAll();
        for (const QChar c : typed) {
            QTest::keyClick(field, c.toLatin1());
            QCoreApplication::processEvents();
        }
        // Closing the group first makes a step still being collected visible in the count. That
        // the count has not moved shows that typing alone made none, and the position is unchanged
        // as well.
        ECUndo::closeImplicitGroup(stack);
        QCOMPARE(stack->count(), before);
        QCOMPARE(star->position(), QPointF(40, 50));
        QTest::keyClick(field, Qt::Key_Return);
        ECUndo::closeImplicitGroup(stack);
        if (qIsNaN(x)) {
            QCOMPARE(stack->count(), before);
            QCOMPARE(star->position(), QPointF(40, 50));
            // After a refusal the field shows the model's value again and not the rejected digits.
            QCOMPARE(field->text(), QStringLiteral("40"));
        } else {
            QCOMPARE(stack->count(), before + 1);
            // Only x takes the typed number; y keeps its 50, although both belong to one property
            // and are written together as a point.
            QCOMPARE(star->position(), QPointF(x, 50));
            stack->undo();
            QCOMPARE(star->position(), QPointF(40, 50));
        }
    }

    // The menu returned belongs to the caller, so each one is held in a unique pointer. It has no
    // item for editing labels, unlike the popup: one action without labels, and three with a
    // single label, counting the separator.
    void labelsMenuForTheContextMenu()
    {
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        std::unique_ptr<QMenu> empty(AssignedLabelValueEditor::labelsMenuInObjectsContainer(artboard));
        QCOMPARE(empty->actions().size(), 1);
        // Invalid data on the first action stands for no label. The actions for labels carry the
        // label object itself.
        QVERIFY(!empty->actions().first()->data().isValid());
        ECLabel* label = artboard->addNewLabel(QStringLiteral("Green"), Qt::green);
        std::unique_ptr<QMenu> menu(AssignedLabelValueEditor::labelsMenuInObjectsContainer(artboard));
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(menu->actions().at(1)->isSeparator());
        QCOMPARE(objectFromVariant(menu->actions().at(2)->data()), label);
        // Taken from the sizes the icon offers; neither side may exceed 28 pixels.
        const QSize iconSize = menu->actions().at(2)->icon().availableSizes().value(0);
        QVERIFY(iconSize.width() <= 28 && iconSize.height() <= 28);
    }

    // Colours

    // Each change of the primary handle reaches every additional target as a colour string.
    void colorHandleForwardsToAdditionalTargets_data()
    {
        // The first row uses the descriptions the filters supply themselves; the second writes
        // equivalent ones by hand for plain objects.
        QTest::addColumn<bool>("coreFilters");
        QTest::newRow("fill filters") << true;
        QTest::newRow("plain objects") << false;
    }
    void colorHandleForwardsToAdditionalTargets()
    {
        QFETCH(bool, coreFilters);
        QList<QObject*> targets;
        QList<ECColorHandle*> handles;
        QList<QVariantList> descriptions;
        // Parent of all the targets and declared before the view, so they are still alive when the
        // editors are destroyed.
        QObject owner;
        for (int i = 0; i < 3; ++i) {
            if (coreFilters) {
                auto* filter = new ECFillWithColorFilter(&owner);
                targets << filter;
                handles << filter->colorHandle();
                descriptions << filter->propertyEditDictionaries();
            } else {
                auto* target = new ColorTarget(&owner);
                targets << target;
                handles << target->colorHandle();
                // The primary target is edited through its handle object, the additional ones
                // through a string inside theirs. Passing the handle on would not work, as the
                // property cannot be written.
                descriptions << QVariantList { desc(
                    QStringLiteral("ColorHandleValueEditor"), QStringLiteral("color"),
                    { { K::ValueTargetKey, QStringLiteral("colorHandle") },
                      { K::ValueTargetKeyForAdditionalValueTargets, QStringLiteral("colorHandle.colorString") } }) };
            }
        }
        // The two additional targets start with different colours, so finding the same string in
        // both afterwards means it was passed on to each.
        handles[1]->setColorString(QStringLiteral("#000000ff"));
        handles[2]->setColorString(QStringLiteral("#ffffffff"));
        PropertyEditorView view;
        view.resize(300, 400);
        RecordingPropertyEditorDelegate delegate;
        view.setDelegate(&delegate);
        view.setAdditionalValueTargets({ targets[1], targets[2] }, { descriptions[1], descriptions[2] });
        view.rebuildForValueDescriptionProperties(descriptions[0], targets[0], false);
        auto* editor = firstEditor<ColorHandleValueEditor>(&view);
        QVERIFY(editor);
        // The picker works on the primary's own handle and not on a copy. That is why a change
        // made directly on the handle below has the same effect as one made in the picker.
        QCOMPARE(editor->colorPickerControlView()->colorHandle(), handles[0]);

        // The control edits the shared handle itself; the editor only passes it on.
        handles[0]->setColorString(QStringLiteral("#336699cc"));
        // The whole string must match, including the last two digits "cc" for the opacity.
        QCOMPARE(handles[1]->colorString(), QStringLiteral("#336699cc"));
        QCOMPARE(handles[2]->colorString(), QStringLiteral("#336699cc"));
        QVERIFY(delegate.changedKeys.isEmpty());
    }

    // An additional target sharing the primary's document colour changes it again while the
    // editor is passing the change on: the editor does not pass that one on again.
    void colorHandleSharedColorDoesNotLoop()
    {
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        // Both targets are declared after the document and so destroyed before it, while the
        // colour and the container their handles refer to still exist.
        ColorTarget primary;
        ColorTarget additional;
        primary.colorHandle()->setColorsContainer(artboard->colorsContainer());
        additional.colorHandle()->setColorsContainer(artboard->colorsContainer());
        // A colour the user made: edits through either handle change it for both.
        ECColor* documentColour = artboard->colorsContainer()->newColor();
        primary.colorHandle()->setColor(documentColour);
        additional.colorHandle()->setColor(documentColour);
        // This compares pointers: both handles hold the very same colour object, not two equal
        // ones. Without that, the change written back would not reach the primary again and there
        // would be no loop to test.
        QCOMPARE(primary.colorHandle()->color(), additional.colorHandle()->color());
        const QVariantMap description
            = desc(QStringLiteral("ColorHandleValueEditor"), QStringLiteral("color"),
                   { { K::ValueTargetKey, QStringLiteral("colorHandle") },
                     { K::ValueTargetKeyForAdditionalValueTargets, QStringLiteral("colorHandle.colorString") } });
        PropertyEditorView view;
        view.setAdditionalValueTargets({ &additional }, { QVariantList { description } });
        view.rebuildForValueDescriptionProperties({ description }, &primary, false);
        QVERIFY(firstEditor<ColorHandleValueEditor>(&view));
        int changes = 0;
        // Other keys are ignored, so the counter rises once for each change of the colour itself.
        connect(primary.colorHandle(), &ECColorHandle::valueChanged, this,
                [&changes](const QString& key) { changes += key == QLatin1String("color"); });
        // Not a whole 8-bit value: the string form written back differs a little.
        primary.colorHandle()->color()->setR(0.1234f, 0.5f, 0.75f, 1.0f, primary.colorHandle());
        // One change comes from setR, the second from the string written to the additional target.
        // Red 0.1234 is 31.47 of 255 and comes back as 31, about 0.1216, so the shared colour
        // really changes again. A count of 1 would mean nothing was passed on, more than 2 that
        // the editor answered its own write.
        QCOMPARE(changes, 2);
        QCOMPARE(additional.colorHandle()->colorString(), primary.colorHandle()->colorString());
    }

    // The target counts its writes, which separates showing a colour from writing it. Three stages
    // are checked in turn: building the editor, a change in the model, and a colour chosen by the
    // user.
    void plainColorWritesOnlyTheUsersChanges()
    {
        ColorTarget target;
        ColorTarget additional;
        const QVariantMap description = desc(QStringLiteral("ColorValueEditor"), QStringLiteral("plain"),
                                             { { K::ValueTargetKey, QStringLiteral("plainColor") } });
        PropertyEditorView view;
        view.resize(300, 200);
        RecordingPropertyEditorDelegate delegate;
        view.setDelegate(&delegate);
        view.setAdditionalValueTargets({ &additional }, { QVariantList { description } });
        view.rebuildForValueDescriptionProperties({ description }, &target, false);
        auto* editor = firstEditor<ColorValueEditor>(&view);
        QVERIFY(editor);
        QCOMPARE(editor->colorWell()->color(), QColor(10, 20, 30));
        // Building the editor has put the colour into the well without writing it back to the
        // target.
        QCOMPARE(target.plainColorWrites, 0);

        // A change of the model is shown, not written back.
        target.setPlainColor(QColor(1, 2, 3));
        QCOMPARE(editor->colorWell()->color(), QColor(1, 2, 3));
        // This one write is the test's own call. A 2 would mean that the well had sent the colour
        // it was given back to the model.
        QCOMPARE(target.plainColorWrites, 1);

        // The user's colour from the colour popover is written, passed on and reported.
        view.show();
        // The window must be on screen before the well is clicked, as the popover opens from it.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        editor->colorWell()->click();
        QVERIFY(editor->colorWell()->isActive());
        QVERIFY(ColorWellPopover::current());
        QCOMPARE(ColorWellPopover::current()->well(), editor->colorWell());
        // The colour is changed through the popover's own handle, as its controls would do. The
        // alpha of 128 shows that transparency survives the way to both targets.
        ColorWellPopover::current()->colorHandle()->color()->setFromPlatformColor(QColor(200, 100, 50, 128));
        QCOMPARE(target.plainColor(), QColor(200, 100, 50, 128));
        QCOMPARE(additional.plainColor(), QColor(200, 100, 50, 128));
        QVERIFY(!delegate.changedKeys.isEmpty());
        // The number of reports is left open, as one choice may be reported several times. The
        // count equals the size only if no other key is among them.
        QCOMPARE(delegate.changedKeys.count(QStringLiteral("plainColor")), delegate.changedKeys.size());
    }

    // Without the colour popover (the toolkit alone), a new well joins the open dialog.
    void plainColorJoinsTheOpenDialog()
    {
        // The popover is installed for the whole process, so the guard below puts it back when the
        // test ends. It does so on a failed check too, which returns early.
        ColorWell::setPopover({}, {});
        const auto reinstall = qScopeGuard([] { ColorWellPopover::install(); });
        ColorTarget target;
        const QVariantList descriptions { desc(QStringLiteral("ColorValueEditor"), QStringLiteral("plain"),
                                               { { K::ValueTargetKey, QStringLiteral("plainColor") } }) };
        {
            // Built while no dialog is open, so its well must stay inactive. The block destroys
            // this view before the dialog opens, so its well cannot join in later.
            PropertyEditorView closed(&target, descriptions, {}, nullptr);
            QVERIFY(!firstEditor<ColorValueEditor>(&closed)->colorWell()->isActive());
        }
        ColorWell other;
        // Opens the shared dialog and makes this well the active one, which is the situation the
        // next view is built into.
        other.activate();
        QVERIFY(ColorWell::sharedColorDialog()->isVisible());
        PropertyEditorView view(&target, descriptions, {}, nullptr);
        ColorWell* well = firstEditor<ColorValueEditor>(&view)->colorWell();
        // Joining means taking over: the new well becomes active and the earlier one gives way, so
        // the dialog serves one of them at a time.
        QVERIFY(well->isActive());
        QVERIFY(!other.isActive());
        other.activate();
        // The outside well has just taken the dialog back. A view that becomes visible while the
        // dialog is open claims it again, in the same way as a newly built one.
        view.propertyEditorViewDidBecomeVisible();
        QVERIFY(well->isActive());
    }

    // Objects

    void objectRelationRevealPosts_data()
    {
        // The name column matters only when there is an object. An empty name leads to the
        // object's display name, and no object to a fixed text.
        QTest::addColumn<bool>("withObject");
        QTest::addColumn<QString>("userName");
        QTest::newRow("named object") << true << QStringLiteral("Logo star");
        QTest::newRow("unnamed object") << true << QString();
        QTest::newRow("no object") << false << QString();
    }
    void objectRelationRevealPosts()
    {
        QFETCH(bool, withObject);
        QFETCH(QString, userName);
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        star->setUserName(userName);
        PropertyEditorTestTarget target;
        if (withObject)
            target.setChoicePointer(star);
        PostedNotification posted;
        NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
            ECDocumentCanvasView::ShouldSelectObjectsNotification, nullptr, [&posted](const Notification& n) {
                posted.object = n.object;
                posted.userInfo = n.userInfo;
                ++posted.count;
            });
        PropertyEditorView view(&target,
                                { desc(QStringLiteral("ObjectRelationValueEditor"), QStringLiteral("relation"),
                                       { { K::ValueTargetKey, QStringLiteral("choicePointer") } }) },
                                {}, nullptr);
        view.resize(300, 100);
        auto* editor = firstEditor<ObjectRelationValueEditor>(&view);
        QVERIFY(editor);
        // Three cases in order: no object, an object without a name of its own, and a named one.
        // For "Logo star" the label must show exactly that name.
        const QString expected = !withObject ? QStringLiteral("<UNSET>")
            : userName.isEmpty()             ? star->displayName()
                                             : userName;
        QCOMPARE(editor->objectNameLabel()->text(), expected);
        QCOMPARE(editor->height(), 24);
        QVERIFY(!editor->revealButton()->icon().isNull());

        QTest::mouseClick(editor->revealButton(), Qt::LeftButton);
        // A click posts even when there is no object to reveal. The notification then has a null
        // object and an empty list, which receivers must be ready for.
        QCOMPARE(posted.count, 1);
        // The notification's object is the container the star lies in, while the star itself
        // travels in the user info.
        QCOMPARE(posted.object, withObject ? static_cast<QObject*>(artboard) : nullptr);
        const QVariantList objects = posted.userInfo.value(QStringLiteral("objects")).toList();
        QCOMPARE(objects.size(), withObject ? 1 : 0);
        if (withObject)
            QCOMPARE(objectFromVariant(objects.first()), star);
        // Revealing reads the relation and must not write it.
        QCOMPARE(target.writes.value(QStringLiteral("choicePointer")), 0);
    }

    // The relation is set after the view is built, so the label has to follow the target without a
    // rebuild. The star has no name of its own and appears under its display name.
    void objectRelationFollowsTheName()
    {
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        PropertyEditorTestTarget target;
        PropertyEditorView view(&target,
                                { desc(QStringLiteral("ObjectRelationValueEditor"), QStringLiteral("relation"),
                                       { { K::ValueTargetKey, QStringLiteral("choicePointer") } }) },
                                {}, nullptr);
        auto* editor = firstEditor<ObjectRelationValueEditor>(&view);
        QCOMPARE(editor->objectNameLabel()->text(), QStringLiteral("<UNSET>"));
        target.setChoicePointer(star);
        QCOMPARE(editor->objectNameLabel()->text(), star->displayName());
    }

    // A click on an object or group row picks it, whatever the modifiers.
    void selectObjectCommitWritesTheSelectedObject_data()
    {
        // The modifiers travel as int and are turned back into the Qt type for the click. On
        // macOS, Qt reports the command key as the control modifier.
        QTest::addColumn<bool>("pickGroup");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("object") << false << int(Qt::NoModifier);
        QTest::newRow("object with shift") << false << int(Qt::ShiftModifier);
        QTest::newRow("group with command") << true << int(Qt::ControlModifier);
    }
    void selectObjectCommitWritesTheSelectedObject()
    {
        QFETCH(bool, pickGroup);
        QFETCH(int, modifiers);
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        star->setUserName(QStringLiteral("Star"));
        artboard->addObject(star);
        // This star is on the artboard but not among the candidates, so it must have no row in the
        // picker.
        auto* other = new ECStarObject(artboard);
        artboard->addObject(other);
        auto* group = new ECGroupObject(artboard);
        group->setUserName(QStringLiteral("Group"));
        artboard->addObject(group);
        auto* member = new ECStarObject(artboard);
        group->addSubObject(member);
        PropertyEditorTestTarget target;
        PropertyEditorTestTarget additional;
        // The container is among the candidates besides the objects. Its row is needed for the
        // others to be listed, although it cannot be picked itself.
        const QVariantMap description
            = desc(QStringLiteral("SelectObjectValueEditor"), QStringLiteral("select"),
                   { { K::ValueTargetKey, QStringLiteral("choicePointer") },
                     { K::ObjectsToSelect,
                       QVariantList { QVariant::fromValue<QObject*>(artboard), QVariant::fromValue<QObject*>(star),
                                      QVariant::fromValue<QObject*>(group), QVariant::fromValue<QObject*>(member) } },
                     { K::Document, QVariant::fromValue<QObject*>(&document) } });
        QWidget window;
        window.resize(320, 200);
        // The view lies on the stack and still has a parent. It is declared after the window and
        // so destroyed first, which removes it from the window's children before they are deleted.
        PropertyEditorView view(&target, {}, {}, nullptr, &window);
        view.resize(300, 200);
        RecordingPropertyEditorDelegate delegate;
        view.setDelegate(&delegate);
        // The additional target takes no part in the picking. It is set so that the test can show
        // it stays untouched.
        view.setAdditionalValueTargets({ &additional }, { QVariantList { description } });
        view.rebuildForValueDescriptionProperties({ description }, &target, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* editor = firstEditor<SelectObjectValueEditor>(&view);
        QVERIFY(editor);
        QCOMPARE(editor->height(), 48);
        QCOMPARE(editor->objectNameLabel()->text(),
                 localized(QStringLiteral("_SelectObjectValueEditor_NoObjectSelected")));

        QTest::mouseClick(editor->selectButton(), Qt::LeftButton);
        // A guarded pointer, because the picker may be deleted soon after it closes. The checks
        // after the click must allow for both a closed and a vanished picker.
        QPointer<SelectObjectWidget> widget = editor->selectObjectWidget();
        QVERIFY(widget);
        QTRY_VERIFY(widget->isOpen());
        auto* panel = qobject_cast<SelectObjectWidgetLayersContentView*>(
            widget->layersContentContainerView()->allContentViews().value(0));
        // Catches an empty container as well as a content view of another type, since both give
        // null above.
        QVERIFY(panel);
        // The rows are as wide as the popover's list.
        QWidget* viewport = panel->rowsScrollView()->viewport();
        QTRY_VERIFY(viewport->width() > 200);
        // Each width is waited for, because the rows get theirs in a later layout pass.
        for (QObject* object :
             { static_cast<QObject*>(artboard), static_cast<QObject*>(star), static_cast<QObject*>(group) })
            QTRY_COMPARE(panel->findRowForObject(object)->width(), viewport->width());
        // Only the candidates have rows.
        QVERIFY(panel->findRowForObject(artboard));
        QVERIFY(panel->findRowForObject(star));
        QVERIFY(!panel->findRowForObject(other));
        // Groups are open: a candidate inside a listed group has its row.
        QVERIFY(panel->findRowForObject(member));

        // A click on the container row picks nothing; one on an object or group commits it.
        panel->rowHasBeenClicked(panel->findRowForObject(artboard), 1, Qt::NoModifier);
        QVERIFY(widget->isOpen());
        // The group is cast to the common base so that both branches of the choice have a matching
        // type.
        ECBaseObject* picked = pickGroup ? static_cast<ECBaseObject*>(group) : star;
        LayersContentViewBaseRowView* row = panel->findRowForObject(picked);
        // The click goes to a point in the row's own coordinates, so the row must be on screen
        // first.
        QTRY_VERIFY(row->isVisible());
        QTest::mouseClick(row, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), row->rect().center());
        QCOMPARE(target.choicePointer(), picked);
        QCOMPARE(editor->objectNameLabel()->text(), pickGroup ? QStringLiteral("Group") : QStringLiteral("Star"));
        // Unlike a label or a colour, a picked object goes to the primary target alone, even with
        // several targets set. The delegate is not told either.
        QCOMPARE(additional.choicePointer(), static_cast<QObject*>(nullptr));
        QVERIFY(delegate.changedKeys.isEmpty());
        QTRY_VERIFY(!widget || !widget->isOpen());
    }

    // The picker is opened and closed again without a choice. It also shows that a candidate
    // without its container gets no row.
    void selectObjectClosedWithoutPickWritesNothing()
    {
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        PropertyEditorTestTarget target;
        QWidget window;
        window.resize(320, 200);
        PropertyEditorView view(&target,
                                { desc(QStringLiteral("SelectObjectValueEditor"), QStringLiteral("select"),
                                       { { K::ValueTargetKey, QStringLiteral("choicePointer") },
                                         { K::ObjectsToSelect, QVariantList { QVariant::fromValue<QObject*>(star) } },
                                         { K::Document, QVariant::fromValue<QObject*>(&document) } }) },
                                {}, nullptr, &window);
        view.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* editor = firstEditor<SelectObjectValueEditor>(&view);
        QTest::mouseClick(editor->selectButton(), Qt::LeftButton);
        QPointer<SelectObjectWidget> widget = editor->selectObjectWidget();
        QVERIFY(widget);
        QTRY_VERIFY(widget->isOpen());
        // Without its container in the set, the star is not listed.
        auto* panel = qobject_cast<SelectObjectWidgetLayersContentView*>(
            widget->layersContentContainerView()->allContentViews().value(0));
        QVERIFY(panel && panel->currentRows().isEmpty());
        widget->close();
        // Waits until the picker has been deleted, not just closed: the guarded pointer turns null
        // at that moment.
        QTRY_VERIFY(!widget);
        QCOMPARE(target.writes.value(QStringLiteral("choicePointer")), 0);
    }

    // A real click outside the open picker closes it; nothing is written.
    void selectObjectOutsideClickWritesNothing()
    {
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        auto* star = new ECStarObject(artboard);
        artboard->addObject(star);
        PropertyEditorTestTarget target;
        QWidget window;
        // Twice as high as the view inside it. The click near the lower right corner, at about
        // (315, 395), therefore lands on bare window below the view and reaches no editor.
        window.resize(320, 400);
        PropertyEditorView view(
            &target,
            { desc(QStringLiteral("SelectObjectValueEditor"), QStringLiteral("select"),
                   { { K::ValueTargetKey, QStringLiteral("choicePointer") },
                     { K::ObjectsToSelect,
                       QVariantList { QVariant::fromValue<QObject*>(artboard), QVariant::fromValue<QObject*>(star) } },
                     { K::Document, QVariant::fromValue<QObject*>(&document) } }) },
            {}, nullptr, &window);
        view.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* editor = firstEditor<SelectObjectValueEditor>(&view);
        QTest::mouseClick(editor->selectButton(), Qt::LeftButton);
        QPointer<SelectObjectWidget> widget = editor->selectObjectWidget();
        QVERIFY(widget);
        QTRY_VERIFY(widget->isOpen());
        auto* panel = qobject_cast<SelectObjectWidgetLayersContentView*>(
            widget->layersContentContainerView()->allContentViews().value(0));
        QVERIFY(panel && panel->findRowForObject(star));
        // The picker never reorders the document: a drag on its rows starts nothing.
        QVERIFY(!panel->startDraggingWithRow(panel->findRowForObject(star), Qt::NoModifier, QPoint(5, 5)));
        // The refused drag must leave nothing behind, neither in the panel nor on the row itself.
        QVERIFY(!panel->draggingRow());
        QVERIFY(!panel->findRowForObject(star)->isCurrentlyDragging());
        // A transient popover lets the closing press through to the window beneath it.
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(window.width() - 5, window.height() - 5));
        QTRY_VERIFY(!widget || !widget->isOpen());
        // The count is checked besides the value, since writing null over null would leave the
        // value as it was.
        QCOMPARE(target.writes.value(QStringLiteral("choicePointer")), 0);
        QCOMPARE(target.choicePointer(), static_cast<QObject*>(nullptr));
    }

    // The candidate list is empty in both rows. They differ in whether the document has objects,
    // which affects the placeholder but not the rows.
    void selectObjectEmptyCandidatesListNothing_data()
    {
        QTest::addColumn<bool>("emptyDocument");
        QTest::newRow("document with objects") << false;
        QTest::newRow("empty document") << true;
    }
    void selectObjectEmptyCandidatesListNothing()
    {
        QFETCH(bool, emptyDocument);
        std::unique_ptr<ECDocument> owned(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECDocument& document = *owned;
        ECObjectsContainer* artboard = document.primaryObjectsContainer();
        // With this star in the document the list stays empty all the same, and no placeholder may
        // claim that there are no layers.
        if (!emptyDocument)
            artboard->addObject(new ECStarObject(artboard));
        PropertyEditorTestTarget target;
        QWidget window;
        window.resize(320, 200);
        PropertyEditorView view(&target,
                                { desc(QStringLiteral("SelectObjectValueEditor"), QStringLiteral("select"),
                                       { { K::ValueTargetKey, QStringLiteral("choicePointer") },
                                         { K::ObjectsToSelect, QVariantList {} },
                                         { K::Document, QVariant::fromValue<QObject*>(&document) } }) },
                                {}, nullptr, &window);
        view.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* editor = firstEditor<SelectObjectValueEditor>(&view);
        QTest::mouseClick(editor->selectButton(), Qt::LeftButton);
        QPointer<SelectObjectWidget> widget = editor->selectObjectWidget();
        QVERIFY(widget);
        QTRY_VERIFY(widget->isOpen());
        auto* panel = qobject_cast<SelectObjectWidgetLayersContentView*>(
            widget->layersContentContainerView()->allContentViews().value(0));
        QVERIFY(panel);
        QVERIFY(panel->currentRows().isEmpty());
        // The placeholder follows the document, as in the layers panel.
        if (emptyDocument)
            QCOMPARE(panel->placeholderString(),
                     localized(QStringLiteral("_LayersContentView_NoLayersPlaceholderMessage")));
        else
            QVERIFY(panel->placeholderString().isEmpty());
        widget->close();
        QTRY_VERIFY(!widget);
        // Closing an empty picker is no choice of "nothing" and must not write null to the target.
        QCOMPARE(target.writes.value(QStringLiteral("choicePointer")), 0);
    }

    // Each class name is also the name of its row, so a failure says which editor is missing.
    void registeredByName_data()
    {
        QTest::addColumn<QString>("className");
        for (const char* name :
             { "GroupValueEditor", "EmbeddedSubViewValueEditor", "AssignedLabelValueEditor", "ColorValueEditor",
               "ColorHandleValueEditor", "SelectObjectValueEditor", "ObjectRelationValueEditor" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void registeredByName()
    {
        QFETCH(QString, className);
        // No view is built in this test, so the registration is called here directly. The test
        // then also passes when it is run alone.
        PropertyEditorView::registerValueEditorClasses();
        QVERIFY(ValueEditorRegistry::instance().contains(className));
    }
};

// The macro supplies main() with the application object that widgets need. The moc output is
// included below it because classes in this source file use Q_OBJECT.
QTEST_MAIN(TestObjectEditors)
#include "tst_objecteditors.moc"
