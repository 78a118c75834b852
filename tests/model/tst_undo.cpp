// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ModelKinds.h"

#include "core/filters/ECFillWithGradientFilter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/model/ECPropertyUndo.h"
#include "core/support/ECUndo.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// A value of the same type that differs from the current one and survives clamping.
QVariant differentValue(const QVariant& current, QMetaType type)
{
    // Picks by the property's declared type, not by its name. A type without a case falls to the
    // default, whose invalid QVariant tells the data function to leave that property out.
    switch (type.id()) {
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        // Zero becomes 1 and every other number becomes 0, so the result differs from the current
        // value and stays small enough for narrow integer ranges.
        return current.toInt() == 0 ? 1 : 0;
    case QMetaType::Double:
        // Moves toward the middle of the range 0 to 1, so a fraction stays inside it: 1.0 gives
        // 0.75, 0.0 gives 0.25, and 0.5 itself gives 0.75. A step of a quarter is exact in binary,
        // which helps the later exact comparison.
        return current.toDouble() > 0.5 ? current.toDouble() - 0.25 : current.toDouble() + 0.25;
    case QMetaType::Float:
        return current.toFloat() > 0.5f ? current.toFloat() - 0.25f : current.toFloat() + 0.25f;
    case QMetaType::QString:
        return current.toString() + QStringLiteral("x");
    case QMetaType::QStringList:
        return current.toStringList() << QStringLiteral("x");
    case QMetaType::QPointF:
        return current.toPointF() + QPointF(3, 4);
    case QMetaType::QSizeF:
        return current.toSizeF() + QSizeF(5, 6);
    case QMetaType::QColor:
        // The second colour is needed only when the property already holds the first; otherwise
        // the "new" value would equal the old one.
        return current.value<QColor>() == QColor(10, 20, 30) ? QColor(40, 50, 60) : QColor(10, 20, 30);
    default:
        return {};
    }
}

// Interface state and preview settings: announced, deliberately not undo steps.
const QStringList keysWithoutUndo { QStringLiteral("isCollapsed"), QStringLiteral("printInfoData"),
                                    QStringLiteral("effectsScaling") };

// The document is owned here and dies with the fixture, so the container and stack pointers must
// not be used after it. Each test function builds its own fixture, which keeps undo steps from
// leaking between tests or data rows.
struct Fixture {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECObjectsContainer* container() const { return document->primaryObjectsContainer(); }
    QUndoStack* stack() const { return document->undoManager(); }
};

// Returns an object already attached to the fixture's document, so that its edits can reach that
// document's undo stack. Setup may itself open an undo group, so callers close the implicit group
// and read the step count before they change anything. The kind strings must match the list in the
// data function below.
QObject* makeTarget(const QString& kind, Fixture& f)
{
    ECObjectsContainer* container = f.container();
    if (kind == QLatin1String("TestBoxObject") || kind == QLatin1String("ECGroupObject")) {
        ECBaseObject* object = ECBaseObject::createObjectOfKind(kind, container);
        container->addObject(object);
        if (auto* group = qobject_cast<ECGroupObject*>(object)) {
            // A member, so that group-only keys (combine mode) are reachable too.
            auto* member = new TestBoxObject(container);
            group->addSubObject(member, 0);
            // Hands back the group as the member reports it, so a member that was not linked to
            // its group would yield null and fail the check in the data function.
            return member->enclosingGroupObject();
        }
        return object;
    }
    if (kind == QLatin1String("ECObjectsContainer"))
        return container;
    if (kind == QLatin1String("ECColor")) {
        ECColor* color = container->colorsContainer()->newColor();
        return color;
    }
    if (kind == QLatin1String("ECLabel"))
        return container->addNewLabel(QStringLiteral("L"), Qt::red);
    if (kind == QLatin1String("ECObjectsContainerRulerGuide")) {
        auto* guide = new ECObjectsContainerRulerGuide();
        container->addRulerGuide(guide);
        return guide;
    }
    if (kind == QLatin1String("ECDocument"))
        return f.document.get();
    // Reached only for a kind with no branch above; the data function turns it into a test
    // failure.
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus "_data" supplies
// its rows. Undo steps are counted relative to a number read after setup in most tests, and
// closing the implicit group by hand stands in for a return to the event loop.
class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void everySetterRecordsOneStepAndAnnounces_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        const QStringList kinds { QStringLiteral("TestBoxObject"),
                                  QStringLiteral("ECGroupObject"),
                                  QStringLiteral("ECObjectsContainer"),
                                  QStringLiteral("ECColor"),
                                  QStringLiteral("ECLabel"),
                                  QStringLiteral("ECObjectsContainerRulerGuide"),
                                  QStringLiteral("ECDocument") };
        // Builds the rows from the live meta-object, so a newly declared writable property is
        // tested without an edit here. Rows are named kind.key, for example "ECColor." followed by
        // the property name, which also lets a single one be run from the command line.
        for (const QString& kind : kinds) {
            Fixture f;
            QObject* target = makeTarget(kind, f);
            QVERIFY(target);
            const QMetaObject* meta = target->metaObject();
            // Starting at 0 instead of propertyOffset() includes inherited properties. That also
            // brings in QObject's own objectName, which has to be skipped because it does not
            // announce itself through valueChanged.
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                const QString key = QString::fromLatin1(property.name());
                if (!property.isWritable() || key == QLatin1String("objectName"))
                    continue;
                // Only the validity matters here. The value itself is not stored in the row,
                // because the test computes it again from a fresh target.
                if (!differentValue(property.read(target), property.metaType()).isValid())
                    continue;
                QTest::newRow(qPrintable(kind + QLatin1Char('.') + key)) << kind << key;
            }
        }
    }

    // Checks one property through its whole cycle: set, announce, record, undo, redo. It goes
    // through the generic property system, so the same body serves every class.
    void everySetterRecordsOneStepAndAnnounces()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        Fixture f;
        QObject* target = makeTarget(kind, f);
        // Ends whatever group the setup opened. Without this the property change could join the
        // setup's step and the count would not rise by one.
        ECUndo::closeImplicitGroup(f.stack());
        const int before = f.stack()->count();
        const QByteArray name = key.toLatin1();
        const QVariant oldValue = target->property(name);
        const QVariant newValue = differentValue(
            oldValue, target->metaObject()->property(target->metaObject()->indexOfProperty(name)).metaType());
        // The string-based form is used because the target is known only as a QObject pointer; the
        // signal is looked up by its signature at run time.
        QSignalSpy spy(target, SIGNAL(valueChanged(QString)));
        QVERIFY(target->setProperty(name, newValue));
        // Reading the value back also shows that the setter did not clamp or reject it, which the
        // undo and redo comparisons below rely on.
        QCOMPARE(target->property(name), newValue);
        // Looks for the key among all emissions instead of expecting exactly one, since a setter
        // may announce derived keys as well.
        QVERIFY2(spy.contains(QVariantList { key }), "valueChanged(key) was not emitted");
        ECUndo::closeImplicitGroup(f.stack());
        // For these keys the stack must not grow, and the test ends here because undo would have
        // no step of this change to revert.
        if (keysWithoutUndo.contains(key)) {
            QCOMPARE(f.stack()->count(), before);
            return;
        }
        QCOMPARE(f.stack()->count(), before + 1);
        f.stack()->undo();
        QCOMPARE(target->property(name), oldValue);
        f.stack()->redo();
        QCOMPARE(target->property(name), newValue);
    }

    void twoChangesInOneEventAreOneStep()
    {
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        ECUndo::closeImplicitGroup(f.stack());
        const int before = f.stack()->count();
        // The implicit group is deliberately not closed by hand after these two setters; the
        // retrying comparison below runs the event loop until the step appears.
        box->setOpacity(0.5);
        box->setCornerRadius(7);
        // The implicit group closes when control returns to the event loop.
        QTRY_COMPARE(f.stack()->count(), before + 1);
        f.stack()->undo();
        QCOMPARE(box->opacity(), 1.0);
        QCOMPARE(box->cornerRadius(), 0.0);
        f.stack()->redo();
        QCOMPARE(box->opacity(), 0.5);
        QCOMPARE(box->cornerRadius(), 7.0);
    }

    void namedGroupAroundEditsUndoesInOneStep()
    {
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        ECUndo::closeImplicitGroup(f.stack());
        KTUndoManagerHelper::beginUndoGroup(f.stack(), QStringLiteral("Edit"));
        box->setRotation(30);
        // Turning the event loop in mid-group would end an implicit group. The named group has to
        // stay open across it, so that the rotation and the name still form one step.
        QCoreApplication::processEvents();
        box->setUserName(QStringLiteral("Named"));
        QVERIFY(KTUndoManagerHelper::endUndoGroup(f.stack()));
        // Compares with 1 outright, not with a count taken earlier, so it also requires that
        // adding the box left no step on the stack.
        QCOMPARE(f.stack()->count(), 1);
        f.stack()->undo();
        QCOMPARE(box->rotation(), 0.0);
        QCOMPARE(box->userName(), QString());
    }

    void derivedKeysAreAnnounced_data()
    {
        QTest::addColumn<QString>("setKey");
        // A QVariant column lets one table carry a bool, strings and a point.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("derivedKey");
        QTest::newRow("enabled → visible") << "enabled" << QVariant(false) << "visible";
        QTest::newRow("userName → displayName") << "userName" << QVariant(QStringLiteral("Sun")) << "displayName";
        QTest::newRow("position → frame") << "position" << QVariant(QPointF(10, 10)) << "frame";
        QTest::newRow("label → assignedLabel")
            << "assignedLabelIdentifier" << QVariant(QStringLiteral("id")) << "assignedLabel";
    }

    void derivedKeysAreAnnounced()
    {
        QFETCH(QString, setKey);
        QFETCH(QVariant, value);
        QFETCH(QString, derivedKey);
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        // Created after the box is added, so announcements made during setup cannot satisfy the
        // check.
        QSignalSpy spy(box, &ECBaseObject::valueChanged);
        box->setProperty(setKey.toLatin1(), value);
        // Each emission is stored as its argument list, so only a signal carrying the derived key
        // matches; the announcement of the key that was set does not count.
        QVERIFY(spy.contains(QVariantList { derivedKey }));
    }

    void contentNumberChangesWithEveryEdit()
    {
        Fixture f;
        auto* group = new ECGroupObject(f.container());
        f.container()->addObject(group);
        auto* box = new TestBoxObject(f.container());
        group->addSubObject(box, 0);
        // Both numbers are read after nesting, so only the corner radius edit can account for the
        // change. The group must change along with its member, and the checks ask for a different
        // number, not a larger one.
        const quint64 groupBefore = group->contentIsDirtyMagicNumber();
        const quint64 boxBefore = box->contentIsDirtyMagicNumber();
        box->setCornerRadius(3);
        QVERIFY(box->contentIsDirtyMagicNumber() != boxBefore);
        QVERIFY(group->contentIsDirtyMagicNumber() != groupBefore);
    }

    // What the Edit menu shows after one user action: texts from the string tables, never
    // a property's camelCase name nor a group's identity.
    void editMenuTexts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::newRow("move") << "move"
                              << "Move";
        QTest::newRow("rotate") << "rotate"
                                << "Rotate";
        QTest::newRow("rename") << "rename"
                                << "Rename";
        QTest::newRow("corner") << "corner"
                                << "Change Corner Size";
        QTest::newRow("combine mode") << "combine"
                                      << "Change Combine Mode";
        QTest::newRow("add gradient fill") << "addGradient"
                                           << "Add Gradient Fill";
        QTest::newRow("remove gradient fill") << "removeGradient"
                                              << "Remove Gradient Fill";
        // The group opened for this row is named "Color Picker View", yet the menu text must be
        // "Change Color". The next row shows the other case: a name without a mapping appears as
        // it is.
        QTest::newRow("colour picker group") << "pickerGroup"
                                             << "Change Color";
        QTest::newRow("unknown named group") << "otherGroup"
                                             << "Paste Style";
    }

    void editMenuTexts()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        // Built for every row but used by two. For the removal row it is added before the step
        // count is read, so that only the removal is measured.
        auto* gradient = new ECFillWithGradientFilter(box);
        if (action == QLatin1String("removeGradient"))
            box->addFilter(gradient);
        auto* group = qobject_cast<ECGroupObject*>(
            ECBaseObject::createObjectOfKind(QStringLiteral("ECGroupObject"), f.container()));
        f.container()->addObject(group);
        auto* member = new TestBoxObject(f.container());
        group->addSubObject(member, 0);
        ECUndo::closeImplicitGroup(f.stack());
        const int before = f.stack()->count();

        if (action == QLatin1String("move"))
            box->setPosition(box->position() + QPointF(5, 5));
        else if (action == QLatin1String("rotate"))
            box->setRotation(45);
        else if (action == QLatin1String("rename"))
            box->setUserName(QStringLiteral("Logo"));
        else if (action == QLatin1String("corner"))
            box->setCornerRadius(4);
        else if (action == QLatin1String("combine"))
            member->setEnclosingGroupObjectCombineMode(1);
        else if (action == QLatin1String("addGradient"))
            box->addFilter(gradient);
        else if (action == QLatin1String("removeGradient"))
            box->removeFilter(gradient);
        else {
            // Every action not matched above lands here; the two group rows differ only in this
            // name, and the edit inside is the same.
            const QString name = action == QLatin1String("pickerGroup") ? QStringLiteral("Color Picker View")
                                                                        : QStringLiteral("Paste Style");
            KTUndoManagerHelper::beginUndoGroupInUndoManager(f.stack(), name);
            box->setOpacity(0.5);
            QVERIFY(KTUndoManagerHelper::endUndoGroupInUndoManager(f.stack(), name));
        }
        ECUndo::closeImplicitGroup(f.stack());
        QCOMPARE(f.stack()->count(), before + 1);
        // undoText() describes the step that the next undo would revert, which is the one just
        // recorded.
        QCOMPARE(f.stack()->undoText(), text);
    }

    // Keystrokes in one field merge into one step; a field left and entered again starts
    // a new one, and so does another property.
    void typingMergesIntoOneStep()
    {
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        ECUndo::closeImplicitGroup(f.stack());
        const int before = f.stack()->count();
        const QString typed = QStringLiteral("Logo");
        // Sets "L", "Lo", "Log" and "Logo" in turn, closing the group each time. Four closed
        // groups still have to count as one step, so merging must rest on the equal scope string,
        // not on a shared scope object or an open group.
        for (int i = 1; i <= typed.size(); ++i) {
            const ECPropertyUndo::MergeScope scope(QStringLiteral("field/1"));
            box->setUserName(typed.left(i));
            ECUndo::closeImplicitGroup(f.stack());
        }
        QCOMPARE(f.stack()->count(), before + 1);
        {
            // Same property but another scope string, so this edit must not merge with the typing
            // before it.
            const ECPropertyUndo::MergeScope scope(QStringLiteral("field/2"));
            box->setUserName(QStringLiteral("Logos"));
            ECUndo::closeImplicitGroup(f.stack());
        }
        box->setOpacity(0.5);
        ECUndo::closeImplicitGroup(f.stack());
        // Three steps in total: the typed "Logo", the later "Logos" and the opacity. Two undos
        // therefore lead back to "Logo", and the third removes all four keystrokes at once.
        QCOMPARE(f.stack()->count(), before + 3);
        f.stack()->undo();
        f.stack()->undo();
        QCOMPARE(box->userName(), typed);
        f.stack()->undo();
        QCOMPARE(box->userName(), QString());
    }

    // A Delete that was undone is dropped from the redo history by the next change; when that
    // change deletes the same object again, the object must survive for its own Undo. The
    // deferred deletion runs at the next turn of the event loop, so the loop is turned.
    void deleteUndoneThenDeletedAgainComesBack()
    {
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addNewlyCreatedObject(box);
        ECUndo::closeImplicitGroup(f.stack());
        // Becomes null when the box is destroyed, so its survival can be tested without touching
        // freed memory.
        QPointer<ECBaseObject> guard = box;
        // The first round has no undone delete to discard; from the second round on, each new
        // delete drops the one undone in the round before.
        for (int round = 0; round < 3; ++round) {
            f.container()->deleteObjects({ box });
            ECUndo::closeImplicitGroup(f.stack());
            // Runs pending deleteLater() requests at once; a null receiver means those of every
            // object in this thread. Doing so after both the delete and the undo catches an early
            // deletion at either point.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(ECUndo::undo(f.stack()));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(guard, qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(f.container()->objects(), QList<ECBaseObject*>({ box }));
        }
        // Undoing the add and making a new change does free it: nothing can bring it back.
        QVERIFY(ECUndo::undo(f.stack()));
        QVERIFY(f.container()->objects().isEmpty());
        // Any new step will do here: pushing it discards the undone add, the last step that could
        // restore the box.
        f.container()->setTitle(QStringLiteral("Changed"));
        ECUndo::closeImplicitGroup(f.stack());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }
};

// Generates main() with an application object, which the event handling in these tests needs. The
// moc include follows because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
