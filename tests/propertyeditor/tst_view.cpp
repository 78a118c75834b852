// SPDX-License-Identifier: GPL-3.0-or-later
#include "PropertyEditorTestTarget.h"

#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/UserDefaults.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PointValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewTextField.h"

#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace K = ECValueDescriptionKeys;

namespace {

// Builds one value description. The extras are copied in first, so the class name, identifier and
// order passed as arguments replace any such entries in them. An empty identifier or an invalid
// order leaves its key out altogether, which is how rows describe an editor that has no identifier
// or no order.
QVariantMap desc(const QString& editorClass, const QString& identifier, const QVariant& order,
                 const QVariantMap& extra = {})
{
    QVariantMap map = extra;
    map.insert(K::PropertyEditorClassName, editorClass);
    if (!identifier.isEmpty())
        map.insert(K::Identifier, identifier);
    if (order.isValid())
        map.insert(K::Order, order);
    return map;
}

// The identifier doubles as the visible label text, and it overrides a LabelString passed in the
// extras.
QVariantMap label(const QString& identifier, int order, const QVariantMap& extra = {})
{
    QVariantMap map = extra;
    map.insert(K::LabelString, identifier);
    return desc(QStringLiteral("LabelValueEditor"), identifier, order, map);
}

// Reads identifiers in the sequence the view returns its editors, so comparing the result checks
// filtering and sorting together. An editor whose description has no identifier contributes an
// empty string.
QStringList identifiersOf(const PropertyEditorView& view)
{
    QStringList ids;
    for (BaseValueEditor* editor : view.valueEditors())
        ids << editor->valueDescription().value(K::Identifier).toString();
    return ids;
}

} // namespace

// Drives a real view through description lists and checks the editors that result: their order,
// reuse, geometry, effect on target objects and animation. Qt Test calls each slot once per row of
// the matching _data slot. Tests that switch the animation preference on put it back to false at
// their end, because the defaults object is shared by the whole run.
class TestPropertyEditorView : public QObject {
    Q_OBJECT

private:
    // Declared before the defaults so that it is destroyed after them; the directory still exists
    // while the defaults object that uses a file in it goes away.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;

private slots:
    // Runs once before the first test. Installing a defaults object backed by a temporary file
    // keeps the run away from the user's own settings, and it has to happen before a view consults
    // the preference.
    void initTestCase()
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        ECPreferenceController::setStandardUserDefaults(m_defaults.get());
        // With animation off, tests can compare positions right after a rebuild instead of waiting
        // for editors to arrive.
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
    }

    // The controller was given a raw pointer, so it is cleared here while the owned object is
    // still alive; the member is released only when the test object is destroyed.
    void cleanupTestCase() { ECPreferenceController::setStandardUserDefaults(nullptr); }

    // Each row gives the descriptions, the view's group keys, the identifiers expected from top to
    // bottom and the number of descriptions that cannot be turned into an editor.
    void orderAndFiltering_data()
    {
        QTest::addColumn<QVariantList>("descriptions");
        QTest::addColumn<QStringList>("viewGroupKeys");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("unknownClasses");

        const QVariantMap g1 { { K::GroupKeys, QStringList { QStringLiteral("g1") } } };
        const QVariantMap g2 { { K::GroupKeys, QStringList { QStringLiteral("g2"), QStringLiteral("g3") } } };
        QTest::newRow("orders 30, 10, 20 show highest first")
            << QVariantList { label("a", 30), label("b", 10), label("c", 20) } << QStringList()
            << QStringList { "a", "c", "b" } << 0;
        // A tie must keep list order: a, b and c share order 5 and stay in sequence, while d with
        // order 7 moves ahead of them although it is listed last.
        QTest::newRow("equal orders keep the given order")
            << QVariantList { label("a", 5), label("b", 5), label("c", 5), label("d", 7) } << QStringList()
            << QStringList { "d", "a", "b", "c" } << 0;
        // A missing order ranks below even a negative one: b at -100 still comes before a, so
        // absence must not be treated as order 0.
        QTest::newRow("no order goes to the bottom")
            << QVariantList { desc("LabelValueEditor", "a", {}), label("b", -100) } << QStringList()
            << QStringList { "b", "a" } << 0;
        QTest::newRow("group keys hidden without view keys")
            << QVariantList { label("a", 3, g1), label("b", 2) } << QStringList() << QStringList { "b" } << 0;
        // One shared key is enough. The view shows g3, so b with g2 and g3 appears, a with only g1
        // is hidden, and c appears because it carries no group keys.
        QTest::newRow("group keys shown when they intersect")
            << QVariantList { label("a", 3, g1), label("b", 2, g2), label("c", 1) } << QStringList { "g3" }
            << QStringList { "b", "c" } << 0;
        QTest::newRow("unknown class is skipped, the rest build")
            << QVariantList { label("a", 3), desc("NoSuchValueEditor", "x", 2), label("c", 1) } << QStringList()
            << QStringList { "a", "c" } << 1;
        // A description without a class name takes the same path as an unknown class: one warning,
        // no editor, and its neighbours are still built.
        QTest::newRow("missing class name is skipped")
            << QVariantList { label("a", 3), QVariantMap { { K::Identifier, "x" } }, label("c", 1) } << QStringList()
            << QStringList { "a", "c" } << 1;
    }

    void orderAndFiltering()
    {
        QFETCH(QVariantList, descriptions);
        QFETCH(QStringList, viewGroupKeys);
        QFETCH(QStringList, expected);
        QFETCH(int, unknownClasses);
        // Expected warnings must be announced before the view is constructed, since construction
        // builds the editors. Qt Test also fails the test if an announced message does not arrive,
        // so this checks that the warning is issued as well as silencing it.
        for (int i = 0; i < unknownClasses; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No Class for Description found: ")));
        PropertyEditorView view(nullptr, descriptions, viewGroupKeys, nullptr);
        QCOMPARE(identifiersOf(view), expected);
        // Display order is also the order on screen, top to bottom.
        int lastY = -1;
        // Starting from -1 allows the first editor to sit at 0; after that, the strict comparison
        // rejects two editors that share a position.
        for (BaseValueEditor* editor : view.valueEditors()) {
            QVERIFY(editor->y() > lastY);
            lastY = editor->y();
        }
    }

    // Withdrawing the only matching group key and building again must drop the editor that
    // depended on it, while the one without group keys stays.
    void groupFilteringRemovesEditorOnRebuild()
    {
        const QVariantMap g1 { { K::GroupKeys, QStringList { QStringLiteral("g1") } } };
        const QVariantList descriptions { label("a", 2, g1), label("b", 1) };
        PropertyEditorView view(nullptr, descriptions, { QStringLiteral("g1") }, nullptr);
        QCOMPARE(identifiersOf(view), (QStringList { "a", "b" }));
        // A guarded pointer is needed because the rebuild may delete this editor. The test accepts
        // either outcome: already destroyed, or still existing but torn down.
        QPointer<BaseValueEditor> hidden = view.valueEditors().first();
        view.setPropertyGroupKeysToDisplay({});
        view.buildEditorsAnimated(false);
        QCOMPARE(identifiersOf(view), QStringList { "b" });
        QVERIFY(hidden.isNull() || hidden->isTornDown());
    }

    // Each row changes at most one property between two builds. Only the unchanged case may keep
    // the editor; a description without an identifier gives nothing to match on, so it gets a new
    // editor even though nothing else differs.
    void reuse_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reused");
        QTest::newRow("same identifiers, same target") << "none" << true;
        QTest::newRow("another target of the same kind") << "target" << false;
        QTest::newRow("another identifier") << "identifier" << false;
        QTest::newRow("another value key under the same identifier") << "key" << false;
        QTest::newRow("another enable key under the same identifier") << "enableKey" << false;
        QTest::newRow("no identifier") << "noIdentifier" << false;
    }

    void reuse()
    {
        QFETCH(QString, change);
        QFETCH(bool, reused);
        PropertyEditorTestTarget first;
        PropertyEditorTestTarget second;
        first.setName(QStringLiteral("first"));
        second.setName(QStringLiteral("second"));
        // Produces the description for both builds, so a row differs only in the argument it
        // changes. An empty enable key is left out rather than stored as an empty string.
        const auto nameDescription = [](const QString& identifier, const QString& key, const QString& enableKey) {
            QVariantMap extra { { K::ValueTargetKey, key }, { K::TextDescription, QStringLiteral("Name") } };
            if (!enableKey.isEmpty())
                extra.insert(K::ValueEnabledKey, enableKey);
            return desc(QStringLiteral("StringValueEditor"), identifier, 10, extra);
        };
        const QString identifier = change == QLatin1String("noIdentifier") ? QString() : QStringLiteral("Kind.name");
        QWidget window;
        // The window owns the view. It is declared after both targets, so window and view are
        // destroyed before the objects being edited.
        auto* view = new PropertyEditorView(&first, { nameDescription(identifier, "name", {}) }, {}, nullptr, &window);
        view->resize(300, 200);
        window.show();
        window.activateWindow();
        // A widget has keyboard focus only in an active window, so the focus checks below depend
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QPointer<BaseValueEditor> editor = view->valueEditors().value(0);
        QVERIFY(editor);
        auto* field = editor->findChild<PropertyEditorViewTextField*>();
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // The typed character must reach the target at once, without Return: "first" becomes
        // "firstX". It also leaves state in the field that a recreated editor could lose.
        QTest::keyClicks(field, QStringLiteral("X"));
        QCOMPARE(first.name(), QStringLiteral("firstX"));

        QObject* target = &first;
        QString newIdentifier = identifier;
        QString key = QStringLiteral("name");
        QString enableKey;
        if (change == QLatin1String("target"))
            target = &second;
        else if (change == QLatin1String("identifier"))
            newIdentifier = QStringLiteral("Kind.other");
        else if (change == QLatin1String("key"))
            key = QStringLiteral("rect");
        else if (change == QLatin1String("enableKey"))
            enableKey = QStringLiteral("editable");
        view->rebuildForValueDescriptionProperties({ nameDescription(newIdentifier, key, enableKey) }, target, false);

        QCOMPARE(view->valueEditors().size(), 1);
        BaseValueEditor* now = view->valueEditors().first();
        // If the old editor is already deleted, the guarded pointer yields null and the comparison
        // is false, so a new editor that happens to be allocated at the old address is not
        // mistaken for a reused one.
        QCOMPARE(now == editor.data(), reused);
        if (reused) {
            // The same widgets, the typed text and the focus survive.
            QCOMPARE(now->findChild<PropertyEditorViewTextField*>(), field);
            QCOMPARE(field->text(), QStringLiteral("firstX"));
            QVERIFY(field->hasFocus());
        } else {
            // Polling runs the event loop, which leaves room for the old editor to be deleted
            // later rather than inside the rebuild.
            QTRY_VERIFY(editor.isNull());
            QCOMPARE(now->valuesTarget(), target);
        }
        if (change == QLatin1String("target")) {
            // Typing now edits the new target only.
            auto* newField = now->findChild<PropertyEditorViewTextField*>();
            QCOMPARE(newField->text(), QStringLiteral("second"));
            newField->setFocus();
            // Moves the cursor to the end and drops any selection, so that Y is appended to
            // "second" instead of replacing it.
            newField->end(false);
            QTest::keyClicks(newField, QStringLiteral("Y"));
            QCOMPARE(second.name(), QStringLiteral("secondY"));
            QCOMPARE(first.name(), QStringLiteral("firstX"));
        }
    }

    // Two descriptions with one identifier leave a single editor, described by the one that is
    // second in the list and lower in order.
    void sharedIdentifierEndsWithLaterDescription()
    {
        PropertyEditorView view(
            nullptr, { label("same", 2), desc("LabelValueEditor", "same", 1, { { K::LabelString, "later" } }) }, {},
            nullptr);
        QCOMPARE(view.valueEditors().size(), 1);
        QCOMPARE(view.valueEditors().first()->valueDescription().value(K::LabelString).toString(),
                 QStringLiteral("later"));
    }

    // The expected numbers agree with margins of 6 at top and bottom, check box rows of 24 and a
    // gap of 2: two rows give 6 + 24 + 2 + 24 + 6 = 62, with the second at 6 + 24 + 2 = 32. A
    // second top of -1 means there is no second editor to check.
    void requiredHeight_data()
    {
        QTest::addColumn<QVariantList>("descriptions");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("secondTop");

        const QVariantMap spaced { { K::HasAdditionalSpacingToPrevious, true } };
        const auto check = [](const QString& id, int order, const QVariantMap& extra = {}) {
            return desc(QStringLiteral("BoolValueEditor"), id, order, extra);
        };
        const QVariantMap headline = desc(QStringLiteral("HeadlineValueEditor"), "h", 2, { { K::Headline, "Title" } });
        QTest::newRow("empty") << QVariantList() << 12 << -1;
        QTest::newRow("one check box") << QVariantList { check("a", 3) } << 36 << -1;
        QTest::newRow("two check boxes") << QVariantList { check("a", 3), check("b", 2) } << 62 << 32;
        // The 16 goes above the editor that asks for it, so both the second top (32 to 48) and the
        // total (62 to 78) grow by it.
        QTest::newRow("additional spacing adds 16")
            << QVariantList { check("a", 3), check("b", 2, spaced) } << 78 << 48;
        // There is no previous editor to be spaced from, so the numbers match the plain two-row
        // case.
        QTest::newRow("additional spacing on the first has no effect")
            << QVariantList { check("a", 3, spaced), check("b", 2) } << 62 << 32;
        // The headline starts at 32 + 8 = 40. Its 8 above, 8 below, one more gap of 2 and its own
        // height of 26 add 44 to the 62 of two check boxes, giving 106.
        QTest::newRow("headline has 8 above and 8 below")
            << QVariantList { check("a", 3), headline, check("b", 1) } << 106 << 40;
    }

    void requiredHeight()
    {
        QFETCH(QVariantList, descriptions);
        QFETCH(int, height);
        QFETCH(int, secondTop);
        PropertyEditorTestTarget target;
        PropertyEditorView view(&target, descriptions, {}, nullptr);
        // The real width matches the width asked about below, so the height and the position
        // describe the same layout.
        view.resize(300, 500);
        QCOMPARE(view.requiredHeightForWidth(300), height);
        if (secondTop >= 0)
            QCOMPARE(view.valueEditors().at(1)->y(), secondTop);
    }

    // Each row edits the primary object through the user interface and lists what the additional
    // targets must hold afterwards. In delta rows they receive the change made to the primary
    // rather than its new value.
    void additionalTargets_data()
    {
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("primaryValue");
        QTest::addColumn<int>("fieldIndex");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantMap>("additionalDescription");
        QTest::addColumn<QVariantList>("additionalValues"); // invalid: a target lacking the property
        QTest::addColumn<QVariantList>("expected");

        const QVariantMap plainNumber { { K::ValueTargetKey, "number" } };
        // Typing 7 over 10 is a change of -3, so 5 becomes 2 and 100 becomes 97, whereas the plain
        // description sets both to 7.
        const QVariantMap deltaNumber { { K::ValueTargetKey, "number" },
                                        { K::UsesDeltaValuesForAdditionalValueTargets, true } };
        // Typing 15 over an x of 10 changes the point by (5, 0), so (100, 50) becomes (105, 50)
        // and keeps its own y.
        const QVariantMap deltaPoint { { K::ValueTargetKey, "position" },
                                       { K::UsesDeltaValuesForAdditionalValueTargets, true } };
        // The edit is matched by the primary's key "number", but the old value is read from, and
        // the new one written to, "child.number" on the additional target.
        const QVariantMap deltaChild { { K::ValueTargetKey, "number" },
                                       { K::UsesDeltaValuesForAdditionalValueTargets, true },
                                       { K::ValueTargetKeyForAdditionalValueTargets, "child.number" } };
        const QVariantMap otherKey { { K::ValueTargetKey, "rect" } };
        QTest::newRow("plain value") << "NumberValueEditor"
                                     << "number" << QVariant(10.0) << 0 << "7" << plainNumber
                                     << QVariantList { 5.0, 100.0 } << QVariantList { 7.0, 7.0 };
        QTest::newRow("delta on a number") << "NumberValueEditor"
                                           << "number" << QVariant(10.0) << 0 << "7" << deltaNumber
                                           << QVariantList { 5.0, 100.0 } << QVariantList { 2.0, 97.0 };
        QTest::newRow("delta on a point moves each by its own")
            << "PointValueEditor"
            << "position" << QVariant(QPointF(10, 10)) << 0 << "15" << deltaPoint
            << QVariantList { QPointF(0, 0), QPointF(100, 50) } << QVariantList { QPointF(5, 0), QPointF(105, 50) };
        QTest::newRow("delta read and written at the other key path")
            << "NumberValueEditor"
            << "number" << QVariant(10.0) << 0 << "7" << deltaChild << QVariantList { 5.0, 100.0 }
            << QVariantList { 2.0, 97.0 };
        QTest::newRow("target lacking the property is skipped")
            << "NumberValueEditor"
            << "number" << QVariant(10.0) << 0 << "7" << plainNumber << QVariantList { QVariant(), 100.0 }
            << QVariantList { QVariant(), 7.0 };
        // The target does have the edited property, but its only description names another key, so
        // its 5 must stay untouched.
        QTest::newRow("no description for the key")
            << "NumberValueEditor"
            << "number" << QVariant(10.0) << 0 << "7" << otherKey << QVariantList { 5.0 } << QVariantList { 5.0 };
    }

    void additionalTargets()
    {
        QFETCH(QString, editorClass);
        QFETCH(QString, key);
        QFETCH(QVariant, primaryValue);
        QFETCH(int, fieldIndex);
        QFETCH(QString, typed);
        QFETCH(QVariantMap, additionalDescription);
        QFETCH(QVariantList, additionalValues);
        QFETCH(QVariantList, expected);

        // Decides where starting values are placed and where results are read, so setup and check
        // look at the same object.
        const bool usesChild = additionalDescription.value(K::ValueTargetKeyForAdditionalValueTargets)
                                   .toString()
                                   .startsWith(QLatin1String("child."));
        PropertyEditorTestTarget primary;
        primary.setProperty(key.toLatin1().constData(), primaryValue);
        // These vectors own the objects, while the target list and setChild get raw pointers.
        // Being declared before the view, they outlive it.
        std::vector<std::unique_ptr<QObject>> others;
        std::vector<std::unique_ptr<PropertyEditorTestTarget>> children;
        QList<QObject*> targets;
        QList<QVariantList> descriptions;
        for (const QVariant& value : additionalValues) {
            if (!value.isValid()) {
                // A plain QObject stands for a target without the property. It still takes a slot,
                // which keeps targets, descriptions and expected values aligned by index.
                others.push_back(std::make_unique<QObject>());
            } else {
                auto target = std::make_unique<PropertyEditorTestTarget>();
                if (usesChild) {
                    children.push_back(std::make_unique<PropertyEditorTestTarget>());
                    children.back()->setProperty(key.toLatin1().constData(), value);
                    target->setChild(children.back().get());
                } else {
                    target->setProperty(key.toLatin1().constData(), value);
                }
                others.push_back(std::move(target));
            }
            targets << others.back().get();
            descriptions << QVariantList { additionalDescription };
        }

        RecordingPropertyEditorDelegate delegate;
        PropertyEditorView view(&primary, { desc(editorClass, "edited", 1, { { K::ValueTargetKey, key } }) }, {},
                                nullptr);
        view.resize(300, 100);
        view.setDelegate(&delegate);
        // The two lists run in parallel: the description list at index i belongs to the target at
        // index i.
        view.setAdditionalValueTargets(targets, descriptions);
        auto fields = view.valueEditors().first()->findChildren<PropertyEditorViewTextField*>();
        QLineEdit* field = fields.at(fieldIndex);
        // Selecting everything makes the typed text replace the old number instead of extending
        // it, and Return then commits the edit.
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);

        for (int i = 0; i < expected.size(); ++i) {
            // The cast gives null for the plain QObject, which is what an invalid expected value
            // stands for.
            auto* target = qobject_cast<PropertyEditorTestTarget*>(targets.at(i));
            if (!expected.at(i).isValid()) {
                QVERIFY(!target);
                continue;
            }
            QObject* holder = usesChild ? static_cast<QObject*>(target->child()) : target;
            const QVariant actual = holder->property(key.toLatin1().constData());
            // Points need their own branch: a QPointF variant does not convert to double and would
            // read as 0 on both sides, so a wrong point would pass. The tolerance absorbs
            // floating-point rounding.
            if (actual.typeId() == QMetaType::QPointF) {
                const QPointF a = actual.toPointF(), e = expected.at(i).toPointF();
                QVERIFY2(qAbs(a.x() - e.x()) < 1e-4 && qAbs(a.y() - e.y()) < 1e-4,
                         qPrintable(QStringLiteral("target %1").arg(i)));
            } else {
                QVERIFY2(qAbs(actual.toDouble() - expected.at(i).toDouble()) < 1e-4,
                         qPrintable(QStringLiteral("target %1: %2").arg(i).arg(actual.toDouble())));
            }
        }
        // The delegate hears of the committed edit once, for the primary key only.
        QCOMPARE(delegate.changedKeys, QStringList { key });
    }

    // A change of unit must update the existing editor in place: same widgets, new number and
    // suffix, no animation. The target's x of 72 points is one inch, hence 25.4 in millimetres.
    void unitManagerChangeRedisplays()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        // The manager is given a raw document pointer, so the document is declared first and
        // destroyed last.
        ECMeasurementUnitManager manager(document.get());
        manager.setMeasurementUnit(0);
        PropertyEditorTestTarget target;
        target.setPosition(QPointF(72, 0));
        PropertyEditorView view(&target,
                                { desc("PointValueEditor", "p", 1,
                                       { { K::ValueTargetKey, "position" }, { K::UsageIdentifier, "Position" } }) },
                                {}, &manager);
        view.resize(300, 100);
        view.setAnimationsEnabled(true);
        // Both animation switches are on during the unit change; otherwise finding no animation
        // objects afterwards would prove nothing.
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, true);
        QPointer<BaseValueEditor> editor = view.valueEditors().first();
        auto* x = editor->findChildren<PropertyEditorViewTextField*>().at(0);
        QCOMPARE(x->text(), QStringLiteral("72"));
        QCOMPARE(x->abbreviatedUnit(), QStringLiteral("pt"));
        manager.setMeasurementUnit(2);
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
        // An unchanged editor also means that the field pointer taken before the change may still
        // be used below.
        QCOMPARE(view.valueEditors().first(), editor.data());
        QCOMPARE(x->text(), QStringLiteral("25.4"));
        QCOMPARE(x->abbreviatedUnit(), QStringLiteral("mm"));
        QVERIFY(view.findChildren<QPropertyAnimation*>().isEmpty());
        view.teardown();
        manager.setMeasurementUnit(0); // a torn-down view is no longer told
    }

    // The view's own switch and the user preference must both be on; either one alone leaves the
    // move immediate.
    void animationGate_data()
    {
        QTest::addColumn<bool>("animationsEnabled");
        QTest::addColumn<bool>("preference");
        QTest::addColumn<bool>("animates");
        QTest::newRow("animations off") << false << true << false;
        QTest::newRow("preference off") << true << false << false;
        QTest::newRow("both on") << true << true << true;
    }

    void animationGate()
    {
        QFETCH(bool, animationsEnabled);
        QFETCH(bool, preference);
        QFETCH(bool, animates);
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, preference);
        PropertyEditorView view(nullptr, { label("a", 2), label("b", 1) }, {}, nullptr);
        view.resize(300, 200);
        view.setAnimationsEnabled(animationsEnabled);
        // Remembers where b sits as the second editor. After the rebuild it is third, so its final
        // position has to be lower.
        const int before = view.valueEditors().at(1)->y();
        // A new editor above pushes the others down, animated when allowed; the new one
        // itself is never animated into place.
        view.rebuildForValueDescriptionProperties({ label("new", 3), label("a", 2), label("b", 1) }, nullptr, true);
        BaseValueEditor* created = view.valueEditors().at(0);
        BaseValueEditor* moved = view.valueEditors().at(2);
        QCOMPARE(created->y(), view.topSpacing());
        // The count is taken before the event loop runs again, while an animation that was just
        // started still exists as a child of the editor.
        QCOMPARE(moved->findChildren<QPropertyAnimation*>().size(), animates ? 1 : 0);
        // An animated editor is still at its old position at this moment, while an unanimated one
        // has already jumped. The wait that follows then requires the lower position in both
        // cases.
        QCOMPARE(moved->y() == before, animates);
        QTRY_VERIFY(moved->y() > before);
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
    }
};

QTEST_MAIN(TestPropertyEditorView)
#include "tst_view.moc"
