// SPDX-License-Identifier: GPL-3.0-or-later
// Focus mode must take only objects of one shown artboard, keep roots (a group rather than its
// members), let nothing outside them be picked, and tell how it fares as the drawing changes.
#include "core/canvas/ECCanvasFocusMode.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"

#include "helper_CanvasFixture.h"

#include <QtTest>

#include <algorithm>

// Runs one focus mode object through its life for each row of a table: ask whether the named
// objects can be focused, enter, add roots, change the drawing, validate and exit. Rows speak of
// objects by letter; the test builds the drawing, keeps a map from letter to object and turns
// results back into sorted letters to compare. A set of shown artboards stands behind the callback
// given to the focus mode, so a row can hide an artboard without touching the drawing. Rows that
// may not enter go straight to the closing checks of the inactive state.
class TestCanvasFocusMode : public QObject {
    Q_OBJECT

private slots:
    void entersKeepsRootsAndValidates_data();
    void entersKeepsRootsAndValidates();
};

void TestCanvasFocusMode::entersKeepsRootsAndValidates_data()
{
    // On the shown artboard: "A", "B" and the group "G" of "G1" and "G2". "C" lies on another
    // artboard (not part of the document), "S" on none.
    QTest::addColumn<QStringList>("enter");
    QTest::addColumn<bool>("canEnter");
    QTest::addColumn<QStringList>("add");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QStringList>("roots"); // after entering and adding
    QTest::addColumn<QStringList>("selectable");
    QTest::addColumn<QString>("change"); // "", "hide", "remove X Y", "delete other artboard"
    QTest::addColumn<int>("validation");
    QTest::addColumn<QStringList>("rootsAfter");

    using V = ECCanvasFocusMode::Validation;
    const QStringList none;
    // Where entering is refused the test skips its whole middle part, so the columns after
    // canEnter are only fillers in this row and the next two.
    QTest::newRow("nothing") << none << false << none << false << none << none << QString() << int(V::Unchanged)
                             << none;
    QTest::newRow("an object on no artboard")
        << QStringList { "S" } << false << none << false << none << none << QString() << int(V::Unchanged) << none;
    QTest::newRow("objects of two artboards")
        << QStringList { "A", "C" } << false << none << false << none << none << QString() << int(V::Unchanged) << none;
    // G1 is listed, yet G already holds it, so it is no root of its own. G2 was not named but can
    // be picked, as it too lies inside G.
    QTest::newRow("a group takes in its member")
        << QStringList { "A", "G", "G1" } << true << none << false << QStringList { "A", "G" }
        << QStringList { "A", "G", "G1", "G2" } << QString() << int(V::Unchanged) << QStringList { "A", "G" };
    // The focus is narrower than the group: neither G nor G2 can be picked. After A is removed one
    // root is left, so the answer is RootsDropped and not Lost.
    QTest::newRow("a member alone leaves its group and sibling out")
        << QStringList { "A", "G1" } << true << none << false << QStringList { "A", "G1" } << QStringList { "A", "G1" }
        << QStringLiteral("remove A") << int(V::RootsDropped) << QStringList { "G1" };
    // C and S are passed over without spoiling the call, which is true because B and G2 did join.
    // Removing G later takes the root G2 along, although only its group was named.
    QTest::newRow("added: only from the focused artboard")
        << QStringList { "A" } << true << QStringList { "B", "G2", "C", "S" } << true << QStringList { "A", "B", "G2" }
        << QStringList { "A", "B", "G2" } << QStringLiteral("remove G") << int(V::RootsDropped)
        << QStringList { "A", "B" };
    // G1 is a root until its group joins; then G replaces it, as it would otherwise be covered
    // twice.
    QTest::newRow("added group takes in a root")
        << QStringList { "A", "G1" } << true << QStringList { "G" } << true << QStringList { "A", "G" }
        << QStringList { "A", "G", "G1", "G2" } << QString() << int(V::Unchanged) << QStringList { "A", "G" };
    // G1 is covered by G and A is a root already, so nothing new joins and addRoots() answers
    // false.
    QTest::newRow("adding roots already there changes nothing")
        << QStringList { "A", "G" } << true << QStringList { "G1", "A" } << false << QStringList { "A", "G" }
        << QStringList { "A", "G", "G1", "G2" } << QString() << int(V::Unchanged) << QStringList { "A", "G" };
    QTest::newRow("the last root gone ends it")
        << QStringList { "B" } << true << none << false << QStringList { "B" } << QStringList { "B" }
        << QStringLiteral("remove B") << int(V::Lost) << none;
    // Lost does not empty the roots here: A and B are still there after validate(), and go only
    // with exit().
    QTest::newRow("the artboard hidden ends it")
        << QStringList { "A", "B" } << true << none << false << QStringList { "A", "B" } << QStringList { "A", "B" }
        << QStringLiteral("hide") << int(V::Lost) << QStringList { "A", "B" };
    QTest::newRow("the artboard deleted ends it at once")
        << QStringList { "C" } << true << none << false << QStringList { "C" } << QStringList { "C" }
        << QStringLiteral("delete other artboard") << int(V::ArtboardGone) << none;
}

void TestCanvasFocusMode::entersKeepsRootsAndValidates()
{
    QFETCH(QStringList, enter);
    QFETCH(bool, canEnter);
    QFETCH(QStringList, add);
    QFETCH(bool, added);
    QFETCH(QStringList, roots);
    QFETCH(QStringList, selectable);
    QFETCH(QString, change);
    QFETCH(int, validation);
    QFETCH(QStringList, rootsAfter);

    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* artboard = document->primaryObjectsContainer();
    artboard->setSize(QSizeF(300, 200));
    auto* other = new ECObjectsContainer();
    other->setSize(QSizeF(100, 100));
    QHash<QString, ECBaseObject*> objects;
    const auto make = [&](const char* name, const QRectF& frame) {
        ECBaseObject* object = makeFilledShape("ECRectObject", frame, Qt::red);
        objects.insert(QString::fromLatin1(name), object);
        return object;
    };
    artboard->addObject(make("A", QRectF(20, 20, 80, 60)));
    artboard->addObject(make("B", QRectF(60, 40, 80, 60)));
    auto* group = new ECGroupObject();
    group->addSubObject(make("G1", QRectF(200, 100, 40, 40)));
    group->addSubObject(make("G2", QRectF(240, 120, 40, 40)));
    objects.insert(QStringLiteral("G"), group);
    artboard->addObject(group);
    other->addObject(make("C", QRectF(10, 10, 20, 20)));
    ECBaseObject* stray = make("S", QRectF(0, 0, 10, 10));

    QSet<const ECObjectsContainer*> shown { artboard, other };
    // The callback reads the set by reference at the time it is asked, so taking an artboard out
    // of shown later is enough to hide it. Both start shown, which leaves the two artboards as the
    // reason for refusing A with C.
    ECCanvasFocusMode focus([&](const ECObjectsContainer* container) { return shown.contains(container); });
    const auto named = [&](const QStringList& names) {
        QList<ECBaseObject*> list;
        for (const QString& name : names)
            list.append(objects.value(name));
        return list;
    };
    // An object missing from the map becomes "?", so an unexpected root fails the comparison
    // instead of vanishing from it. Sorting leaves the order of the roots untested.
    const auto sortedNames = [&](const QList<ECBaseObject*>& list) {
        QStringList names;
        for (ECBaseObject* object : list)
            names.append(objects.key(object, QStringLiteral("?")));
        names.sort();
        return names;
    };
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };

    QCOMPARE(focus.canEnter(named(enter)), canEnter);
    if (canEnter) {
        const QList<ECBaseObject*> entered = focus.enter(named(enter));
        QCOMPARE(entered, focus.roots());
        QVERIFY(focus.isActive());
        QCOMPARE(focus.addRoots(named(add)), added);
        QCOMPARE(sortedNames(focus.roots()), sorted(roots));
        ECObjectsContainer* focused = focus.container();
        QCOMPARE(focused, objects.value(enter.first())->objectsContainer());

        // Only the roots and what they hold can be picked.
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            QVERIFY2(focus.isSelectable(it.value()) == selectable.contains(it.key()), qPrintable(it.key()));
        QSet<QString> identifiers;
        for (ECBaseObject* root : named(roots))
            identifiers.insert(root->uniqueIdentifier());
        QCOMPARE(focus.rootIdentifiersFor(focused), identifiers);
        QVERIFY(focus.rootIdentifiersFor(focused == artboard ? other : artboard).isEmpty());

        if (change == QLatin1String("hide")) {
            shown.remove(focused);
        } else if (change == QLatin1String("delete other artboard")) {
            // The delete at the end runs for every row, and on null it does nothing. From here on
            // focused must not be followed; it is used again only if the mode is still active.
            delete other;
            other = nullptr;
        } else if (change.startsWith(QLatin1String("remove "))) {
            // "remove " has seven characters, so "remove A" leaves "A"; several names are split at
            // the blanks.
            for (ECBaseObject* object : named(change.mid(7).split(' ')))
                artboard->removeObject(object);
        }
        QCOMPARE(int(focus.validate()), validation);
        QCOMPARE(sortedNames(focus.roots()), sorted(rootsAfter));
        // The loss is told once: the mode has already ended itself, so a second validate() finds
        // nothing to report.
        if (validation == int(ECCanvasFocusMode::Validation::ArtboardGone)) {
            QVERIFY(!focus.isActive());
            QCOMPARE(focus.validate(), ECCanvasFocusMode::Validation::Unchanged);
        }
        if (focus.isActive())
            QCOMPARE(focus.exit().data(), focused);
    }

    // Outside focus mode anything can be picked, and nothing needs checking.
    QVERIFY(!focus.isActive());
    QVERIFY(focus.roots().isEmpty());
    QVERIFY(focus.isSelectable(stray));
    QVERIFY(focus.isSelectable(objects.value(QStringLiteral("G2"))));
    // Adding roots to an inactive mode must not start it.
    QVERIFY(!focus.addRoots(named({ "A" })));
    QCOMPARE(focus.validate(), ECCanvasFocusMode::Validation::Unchanged);
    QVERIFY(focus.exit().isNull());

    // S was put in no container, so the test itself has to free it.
    delete stray;
    delete other;
    document->teardown();
    delete document;
}

QTEST_MAIN(TestCanvasFocusMode)
#include "tst_canvasfocusmode.moc"
