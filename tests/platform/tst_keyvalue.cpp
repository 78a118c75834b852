// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/Selector.h"

#include <QPointer>
#include <QtTest>

#include <memory>

// A small observable model: Root.middle.leaf.name, each announcing valueChanged(key).
class Leaf : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(int size READ size WRITE setSize)
    Q_PROPERTY(QString kind READ kind)
public:
    using QObject::QObject;
    QString name() const { return m_name; }
    void setName(const QString& name)
    {
        // Stored before the signal goes out, so a listener that reads name() during delivery gets
        // the new text. An equal value is announced too, since nothing compares it with the old
        // one.
        m_name = name;
        emit valueChanged(QStringLiteral("name"));
    }
    int size() const { return m_size; }
    void setSize(int size)
    {
        m_size = size;
        emit valueChanged(QStringLiteral("size"));
    }
    QString kind() const { return QStringLiteral("leaf"); }
    // receivers() is protected in QObject, so the class exposes the count itself. Tests read it to
    // prove that an observation has connected or let go; 0 means nobody is listening to this leaf.
    int observers() const { return receivers(SIGNAL(valueChanged(QString))); }
signals:
    void valueChanged(const QString& key);

private:
    QString m_name;
    int m_size = 0;
};

// The link between Root and Leaf. One property leads on to another object and the other to a map,
// so a key path can continue in either way from here.
class Middle : public QObject {
    Q_OBJECT
    Q_PROPERTY(Leaf* leaf READ leaf WRITE setLeaf)
    Q_PROPERTY(QVariantMap info READ info)
public:
    using QObject::QObject;
    Leaf* leaf() const { return m_leaf; }
    void setLeaf(Leaf* leaf)
    {
        m_leaf = leaf;
        emit valueChanged(QStringLiteral("leaf"));
    }
    // Holds the single key "colour", so "middle.info.colour" gives "red" and any other key under
    // info finds nothing.
    QVariantMap info() const { return { { QStringLiteral("colour"), QStringLiteral("red") } }; }
    int observers() const { return receivers(SIGNAL(valueChanged(QString))); }
signals:
    void valueChanged(const QString& key);

private:
    // A QPointer turns null when the leaf is deleted, so leaf() returns null afterwards instead of
    // a stale address. middleObjectDestroyed depends on this.
    QPointer<Leaf> m_leaf;
};

// Starting point of the paths. The middle property names its class, while anything is declared as
// a plain QObject*, so which keys may follow it depends on the object stored at the time.
class Root : public QObject {
    Q_OBJECT
    Q_PROPERTY(Middle* middle READ middle WRITE setMiddle)
    Q_PROPERTY(QObject* anything READ anything WRITE setAnything)
public:
    using QObject::QObject;
    Middle* middle() const { return m_middle; }
    void setMiddle(Middle* middle)
    {
        m_middle = middle;
        emit valueChanged(QStringLiteral("middle"));
    }
    QObject* anything() const { return m_anything; }
    void setAnything(QObject* anything)
    {
        m_anything = anything;
        emit valueChanged(QStringLiteral("anything"));
    }
signals:
    void valueChanged(const QString& key);

private:
    QPointer<Middle> m_middle;
    QPointer<QObject> m_anything;
};

// Announces its property only through a NOTIFY signal.
class Counter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
public:
    using QObject::QObject;
    int count() const { return m_count; }
    void setCount(int count)
    {
        // An equal value is not announced: on a new counter setCount(0) emits nothing, while
        // setCount(2) does. This differs from the valueChanged setters above, which announce each
        // assignment.
        if (count == m_count)
            return;
        m_count = count;
        emit countChanged(count);
    }
signals:
    void countChanged(int count);

private:
    int m_count = 0;
};

// Receiver for the selector tests. Each method appends its name, and its argument if it takes one,
// to calls, so a test can tell which method ran, with what, and how often.
class Target : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList calls;
    // Not a slot, but Q_INVOKABLE still puts it into the meta-object, where it can be found by
    // name.
    Q_INVOKABLE void reset() { calls << QStringLiteral("reset"); }
public slots:
    void doThing() { calls << QStringLiteral("doThing"); }
    void takeNumber(int n) { calls << QStringLiteral("takeNumber %1").arg(n); }
    void takeSender(QObject* sender)
    {
        // A null sender is written as "null", so a call with a nil argument can be told apart from
        // no call at all.
        calls << QStringLiteral("takeSender %1").arg(sender ? sender->objectName() : QStringLiteral("null"));
    }
    void takeLeaf(Leaf* leaf)
    {
        calls << QStringLiteral("takeLeaf %1").arg(leaf ? leaf->name() : QStringLiteral("null"));
    }
    void takeVariant(const QVariant& v)
    {
        // Reads the entry "k" of a map, which shows that the variant arrived whole. A value that
        // is not a map would leave the text after the name empty.
        calls << QStringLiteral("takeVariant %1").arg(v.toMap().value(QStringLiteral("k")).toString());
    }
    // Two overloads under one name: which of them logs shows whether the choice followed the
    // presence of an argument.
    void both() { calls << QStringLiteral("both"); }
    void both(int n) { calls << QStringLiteral("both %1").arg(n); }
    void showWithRect(const QRectF& r) { calls << QStringLiteral("showWithRect %1").arg(r.width()); }
};

// The private slots are the tests. Qt Test runs a slot with the _data suffix first to fill a
// table, then the slot of the same name once per row. Some tests share their name with the free
// function they exercise, so the calls are written with a leading :: to reach the function and not
// the slot.
class TestKeyValue : public QObject {
    Q_OBJECT

    struct Model {
        // Has to stay the first member: the initialisers below use root.get() as the parent. Root
        // owns both objects, so replacing a middle or a leaf in a test only unlinks it, and the
        // old one stays usable until root is deleted.
        std::unique_ptr<Root> root = std::make_unique<Root>();
        Middle* middle = new Middle(root.get());
        Leaf* leaf = new Leaf(root.get());
        Model()
        {
            // The values "first" and 3 are what the tests expect as the starting state. The
            // anything property is left null on purpose of the paths that need a nil object.
            leaf->setName(QStringLiteral("first"));
            leaf->setSize(3);
            middle->setLeaf(leaf);
            root->setMiddle(middle);
        }
    };

private slots:
    void valueForKeyPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("last key on the leaf") << "middle.leaf.name" << QVariant(QStringLiteral("first"));
        QTest::newRow("int") << "middle.leaf.size" << QVariant(3);
        QTest::newRow("read-only") << "middle.leaf.kind" << QVariant(QStringLiteral("leaf"));
        QTest::newRow("into a map") << "middle.info.colour" << QVariant(QStringLiteral("red"));
        // The map has no such key, so the result is an invalid QVariant. Unlike an unknown
        // property on an object, this must not log a warning.
        QTest::newRow("missing map key") << "middle.info.size" << QVariant();
        // anything is null in the model, so the path ends early with an invalid QVariant and, when
        // reading, without a warning.
        QTest::newRow("nil in the middle") << "anything.name" << QVariant();
    }
    void valueForKeyPath()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, expected);
        Model m;
        // The pattern matches any warning that has text, so a row passes only if the lookup is
        // silent as well as correct.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QCOMPARE(::valueForKeyPath(m.root.get(), path), expected);
    }

    void keyReadsWhatItWrites_data()
    {
        QTest::addColumn<bool>("fromLeaf");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("plain key") << true << "name" << QVariant(QStringLiteral("second"));
        QTest::newRow("dotted key, string") << false << "middle.leaf.name" << QVariant(QStringLiteral("second"));
        QTest::newRow("dotted key, int") << false << "middle.leaf.size" << QVariant(12);
    }
    void keyReadsWhatItWrites()
    {
        QFETCH(bool, fromLeaf);
        QFETCH(QString, key);
        QFETCH(QVariant, written);
        Model m;
        // The cast gives both branches a common type; Leaf* and Root* alone have none and the
        // conditional would not compile.
        QObject* object = fromLeaf ? static_cast<QObject*>(m.leaf) : m.root.get();
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(::setValueForKey(object, key, written));
        // Reading back through the same key checks that valueForKey and setValueForKey treat a
        // dotted key alike. The int row must return the int 12, not a text.
        QCOMPARE(::valueForKey(object, key), written);
    }

    void middleObjectTypedAsSubclassPointer()
    {
        Model m;
        // The variant carries the property's own pointer type, Leaf*, and objectFromVariant still
        // has to get the object out of it.
        QCOMPARE(objectFromVariant(::valueForKeyPath(m.root.get(), QStringLiteral("middle.leaf"))), m.leaf);
        // A plain QObject* property leads on as well.
        m.root->setAnything(m.leaf);
        // QObject declares no size property, so the key has to be looked up on the class of the
        // stored object, here Leaf, which gives 3.
        QCOMPARE(::valueForKeyPath(m.root.get(), QStringLiteral("anything.size")), QVariant(3));
    }

    void unknownKeyIsLoggedNotFatal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("badKey");
        // The second column is the part the warning must name, whether the bad key comes first, in
        // the middle or last in the path.
        QTest::newRow("first") << "bogus.leaf"
                               << "bogus";
        QTest::newRow("middle") << "middle.bogus.name"
                                << "bogus";
        QTest::newRow("last") << "middle.leaf.bogus"
                              << "bogus";
    }
    void unknownKeyIsLoggedNotFatal()
    {
        QFETCH(QString, path);
        QFETCH(QString, badKey);
        Model m;
        const QRegularExpression message(QStringLiteral("Unknown key \"%1\"").arg(badKey));
        // An expected message covers one occurrence, and the test fails if it never arrives. It is
        // therefore registered again before the write below, so reading and writing must each log
        // the key.
        QTest::ignoreMessage(QtWarningMsg, message);
        QVERIFY(!::valueForKeyPath(m.root.get(), path).isValid());
        QTest::ignoreMessage(QtWarningMsg, message);
        QVERIFY(!::setValueForKeyPath(m.root.get(), path, 1));
    }

    void malformedPathIsRefused()
    {
        Model m;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Malformed key path")));
        // Two dots in a row leave an empty key between them. The path is refused as a whole,
        // although "middle" alone would resolve.
        QVERIFY(!::valueForKeyPath(m.root.get(), QStringLiteral("middle..leaf")).isValid());
        // A null starting object gives an invalid value rather than a crash.
        QVERIFY(!::valueForKeyPath(nullptr, QStringLiteral("middle")).isValid());
    }

    void setValueForKeyPath()
    {
        Model m;
        QVERIFY(::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf.name"), QStringLiteral("second")));
        // Checked through the getter, not through the path again, so a fault shared by reading and
        // writing could not hide here.
        QCOMPARE(m.leaf->name(), QStringLiteral("second"));
        // Converted to the property's type.
        QVERIFY(::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf.size"), QStringLiteral("12")));
        // The text "12" was passed for an int property and has to arrive as the number 12.
        QCOMPARE(m.leaf->size(), 12);
        // An object property takes an object of its class only.
        Leaf other;
        QVERIFY(::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf"), QVariant::fromValue(&other)));
        QCOMPARE(m.middle->leaf(), &other);
        // A Counter is a QObject but not a Leaf, so the write must fail, and the warning names the
        // class of the object that was offered.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot take a Counter")));
        Counter wrong;
        QVERIFY(!::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf"), QVariant::fromValue(&wrong)));
        // A refused write leaves the earlier object in place and does not clear the property.
        QCOMPARE(m.middle->leaf(), &other);
        // A nil object clears it, whatever pointer type wraps the nil.
        QVERIFY(
            ::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf"), QVariant::fromValue<QObject*>(nullptr)));
        QCOMPARE(m.middle->leaf(), nullptr);
        // Sets the leaf again, so the next clearing has something to clear. It uses a null
        // Counter*, which is accepted although a real Counter was refused above: with a nil, the
        // pointer type does not count.
        QVERIFY(::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf"), QVariant::fromValue(&other)));
        QVERIFY(
            ::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf"), QVariant::fromValue<Counter*>(nullptr)));
        QCOMPARE(m.middle->leaf(), nullptr);
    }

    void setValueRefusals()
    {
        Model m;
        // kind has a READ but no WRITE accessor.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("read-only")));
        QVERIFY(!::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf.kind"), QStringLiteral("x")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot take a value of type QRectF")));
        QVERIFY(!::setValueForKeyPath(m.root.get(), QStringLiteral("middle.leaf.size"), QRectF(1, 2, 3, 4)));
        // Still the model's 3, so the failed conversion did not store a default such as 0.
        QCOMPARE(m.leaf->size(), 3);
        // Reading through a nil object is silent, but writing through one loses the value, so it
        // is logged and returns false.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no object along the key path")));
        QVERIFY(!::setValueForKeyPath(m.root.get(), QStringLiteral("anything.name"), QStringLiteral("x")));
    }

    void respondsToKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("expected");
        QTest::newRow("property") << "leaf" << true;
        // deleteLater is a slot inherited from QObject, so the search has to include base classes.
        QTest::newRow("slot") << "deleteLater" << true;
        QTest::newRow("missing") << "frobnicate" << false;
        // destroyed is in the meta-object as well, but as a signal, and signals do not count as
        // something the object responds to.
        QTest::newRow("signal is not an action") << "destroyed" << false;
        QTest::newRow("empty") << "" << false;
    }
    void respondsToKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, expected);
        Middle middle;
        QCOMPARE(::respondsToKey(&middle, key), expected);
    }

    // --- observation ---

    void observesLastKeyWithOldAndNew()
    {
        Model m;
        QList<KeyValueObservation::Change> changes;
        KeyValueObservation token(m.root.get(), QStringLiteral("middle.leaf.name"),
                                  [&](const KeyValueObservation::Change& c) { changes << c; });
        // Without the Initial option, creating the observation does not call back.
        QVERIFY(changes.isEmpty());
        m.leaf->setName(QStringLiteral("second"));
        m.leaf->setSize(9); // another key of the same object is not this path
        QCOMPARE(changes.size(), 1);
        // The old value has to be remembered by the observation, since the leaf has already
        // overwritten its field when it emits the signal.
        QCOMPARE(changes[0].oldValue, QVariant(QStringLiteral("first")));
        QCOMPARE(changes[0].newValue, QVariant(QStringLiteral("second")));
        QVERIFY(!changes[0].initial);
    }

    void initialOptionCallsOnceAtOnce()
    {
        Model m;
        QList<KeyValueObservation::Change> changes;
        KeyValueObservation token(
            m.root.get(), QStringLiteral("middle.leaf.size"),
            [&](const KeyValueObservation::Change& c) { changes << c; }, KeyValueObservation::Initial);
        // The first call happens inside the constructor, before any change, so whatever the
        // callback captures must exist by then.
        QCOMPARE(changes.size(), 1);
        QVERIFY(changes[0].initial);
        QCOMPARE(changes[0].newValue, QVariant(3));
        m.leaf->setSize(4);
        QCOMPARE(changes.size(), 2);
        // Only the call made on creation is flagged as initial; the change from 3 to 4 is an
        // ordinary one.
        QVERIFY(!changes[1].initial);
    }

    void rebindsWhenMiddleObjectIsReplaced()
    {
        Model m;
        QStringList seen;
        KeyValueObservation token(m.root.get(), QStringLiteral("middle.leaf.name"),
                                  [&](const KeyValueObservation::Change& c) { seen << c.newValue.toString(); });
        QCOMPARE(m.leaf->observers(), 1);

        Leaf* replacement = new Leaf(m.root.get());
        // Named before it is linked, so this announcement reaches no observer and the entry
        // expected below can come only from the swap.
        replacement->setName(QStringLiteral("replacement"));
        m.middle->setLeaf(replacement);
        // No name was set on a linked leaf, yet the value at the end of the path went from "first"
        // to "replacement", so the swap itself counts as a change.
        QCOMPARE(seen, QStringList { QStringLiteral("replacement") });
        // Stopped listening to the old leaf and listens to the new one.
        QCOMPARE(m.leaf->observers(), 0);
        QCOMPARE(replacement->observers(), 1);
        // The old leaf is still alive because root owns it, so it can announce a name; seen must
        // not grow.
        m.leaf->setName(QStringLiteral("old leaf again"));
        QCOMPARE(seen.size(), 1);
        replacement->setName(QStringLiteral("renamed"));
        QCOMPARE(seen, (QStringList { QStringLiteral("replacement"), QStringLiteral("renamed") }));

        // Replacing an object higher up re-binds everything below it.
        auto* otherMiddle = new Middle(m.root.get());
        auto* otherLeaf = new Leaf(m.root.get());
        otherLeaf->setName(QStringLiteral("deep"));
        otherMiddle->setLeaf(otherLeaf);
        // The swap is two steps above the observed key. The connections to both the old middle and
        // its leaf have to go, and the new pair takes over, which the counts below check.
        m.root->setMiddle(otherMiddle);
        QCOMPARE(seen.last(), QStringLiteral("deep"));
        QCOMPARE(m.middle->observers(), 0);
        QCOMPARE(replacement->observers(), 0);
        otherLeaf->setName(QStringLiteral("deeper"));
        QCOMPARE(seen.last(), QStringLiteral("deeper"));

        // A nil middle gives an invalid value, and a later object is picked up.
        m.root->setMiddle(nullptr);
        QCOMPARE(token.value(), QVariant());
        // This middle still holds the replacement leaf, last named "renamed", so that value shows
        // the whole chain was followed again.
        m.root->setMiddle(m.middle);
        QCOMPARE(token.value(), QVariant(QStringLiteral("renamed")));
    }

    void tokenDisconnectsWhenDestroyed()
    {
        Model m;
        int calls = 0;
        {
            // The inner block bounds the life of the token, so its destructor runs before the
            // counts are read again.
            KeyValueObservation token(m.root.get(), QStringLiteral("middle.leaf.name"),
                                      [&](const KeyValueObservation::Change&) { ++calls; });
            m.leaf->setName(QStringLiteral("a"));
            QCOMPARE(calls, 1);
            QCOMPARE(m.leaf->observers(), 1);
            // Each object along the path is listened to, not only the last one; otherwise a
            // swapped leaf would go unnoticed.
            QCOMPARE(m.middle->observers(), 1);
        }
        QCOMPARE(m.leaf->observers(), 0);
        QCOMPARE(m.middle->observers(), 0);
        m.leaf->setName(QStringLiteral("b"));
        // Would change the observed value if the token were still connected, just as the rename
        // above would.
        m.middle->setLeaf(nullptr);
        QCOMPARE(calls, 1);

        KeyValueObservation token(m.root.get(), QStringLiteral("middle.leaf"),
                                  [&](const KeyValueObservation::Change&) { ++calls; });
        // Ends the observation while the token itself lives on. The leaf is null at this point, so
        // setting it below is a real change that must go unreported.
        token.invalidate();
        QVERIFY(!token.isValid());
        m.middle->setLeaf(m.leaf);
        QCOMPARE(calls, 1);
    }

    void movedTokenKeepsObserving()
    {
        Model m;
        int calls = 0;
        // An empty token that observes nothing until it is assigned to.
        KeyValueObservation outer;
        {
            KeyValueObservation inner(m.root.get(), QStringLiteral("middle.leaf.size"),
                                      [&](const KeyValueObservation::Change&) { ++calls; });
            // After the move inner is destroyed at the end of the block. That must not cut the
            // connections, which now belong to outer.
            outer = std::move(inner);
        }
        m.leaf->setSize(5);
        QCOMPARE(calls, 1);
        QVERIFY(outer.isValid());
    }

    void middleObjectDestroyed()
    {
        Model m;
        QList<KeyValueObservation::Change> changes;
        KeyValueObservation token(m.root.get(), QStringLiteral("middle.leaf.name"),
                                  [&](const KeyValueObservation::Change& c) { changes << c; });
        // Deleting the leaf calls no setter, so middle emits nothing. The observation has to
        // notice the destruction itself and report the change from "first" to an invalid value.
        // The leaf also leaves root's children, so root will not delete it again.
        delete m.leaf;
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].oldValue, QVariant(QStringLiteral("first")));
        QVERIFY(!changes[0].newValue.isValid());
        // The holder announces its (now empty) value; nothing dangling is read.
        m.middle->setLeaf(m.middle->leaf());
        auto* fresh = new Leaf(m.root.get());
        fresh->setName(QStringLiteral("fresh"));
        // The chain can be picked up again after a destroyed object, once the holder announces a
        // new one.
        m.middle->setLeaf(fresh);
        QCOMPARE(changes.last().newValue, QVariant(QStringLiteral("fresh")));

        // The root going away ends the observation without a call.
        const auto before = changes.size();
        // Deletes middle and the fresh leaf too, as children of root, so m.middle must not be used
        // after this line.
        m.root.reset();
        QCOMPARE(changes.size(), before);
        QVERIFY(!token.isValid());
    }

    void callbackMayEndItsOwnObservation()
    {
        Model m;
        int calls = 0;
        // Declared ahead of its creation, because the callback captures it by reference in order
        // to reset it.
        std::unique_ptr<KeyValueObservation> token;
        token = std::make_unique<KeyValueObservation>(m.root.get(), QStringLiteral("middle.leaf.name"),
                                                      [&](const KeyValueObservation::Change&) {
                                                          ++calls;
                                                          // Destroys the observation while its own callback is
                                                          // running, so it comes last and nothing follows it.
                                                          token.reset();
                                                      });
        m.leaf->setName(QStringLiteral("x"));
        // The second rename finds nobody listening, so calls stays at 1.
        m.leaf->setName(QStringLiteral("y"));
        QCOMPARE(calls, 1);
        QCOMPARE(m.leaf->observers(), 0);
    }

    void observationEndedByAnotherDuringDeliveryIsNotCalled()
    {
        Model m;
        QStringList calls;
        // Declared before first, whose callback refers to it, and therefore also destroyed after
        // it.
        std::unique_ptr<KeyValueObservation> second;
        KeyValueObservation first(m.root.get(), QStringLiteral("middle.leaf.name"),
                                  [&](const KeyValueObservation::Change&) {
                                      calls << QStringLiteral("first");
                                      second.reset();
                                  });
        // Created after first because Qt delivers a signal in the order of connection: first runs
        // while second is still waiting for the same signal, and then ends it.
        second = std::make_unique<KeyValueObservation>(
            m.root.get(), QStringLiteral("middle.leaf.name"),
            [&](const KeyValueObservation::Change&) { calls << QStringLiteral("second"); });
        m.leaf->setName(QStringLiteral("x"));
        QCOMPARE(calls, QStringList { QStringLiteral("first") });
        // Only second was ended; first remains connected.
        QCOMPARE(m.leaf->observers(), 1);
    }

    void observesNotifySignalOnlyObjects()
    {
        Root root;
        auto* counter = new Counter(&root);
        root.setAnything(counter);
        QList<QVariant> seen;
        // Counter has no valueChanged signal, so the change can be learned only from the NOTIFY
        // signal of the count property.
        KeyValueObservation token(&root, QStringLiteral("anything.count"),
                                  [&](const KeyValueObservation::Change& c) { seen << c.newValue; });
        counter->setCount(2);
        counter->setCount(7);
        QCOMPARE(seen, (QList<QVariant> { 2, 7 }));
    }

    void unknownObservedKeyIsLogged()
    {
        Model m;
        // Registered before the token is created, because the warning is expected from its
        // constructor. The known part "middle" is not what gets logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Observing unknown key \"bogus\"")));
        KeyValueObservation token(m.root.get(), QStringLiteral("middle.bogus"),
                                  [](const KeyValueObservation::Change&) {});
        QVERIFY(!token.value().isValid());
    }

    // --- selectors ---

    void invokeSelector_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<QString>("call");
        // The trailing colon is not part of the C++ method name, so "doThing:" and "doThing" must
        // reach the same slot.
        QTest::newRow("colon dropped, no arg") << "doThing:" << QVariant() << "doThing";
        QTest::newRow("no colon") << "doThing" << QVariant() << "doThing";
        // An argument that the method cannot receive is dropped, and the call still succeeds.
        QTest::newRow("arg to a method taking none") << "doThing:" << QVariant(5) << "doThing";
        QTest::newRow("int arg") << "takeNumber:" << QVariant(7) << "takeNumber 7";
        QTest::newRow("converted arg") << "takeNumber:" << QVariant(QStringLiteral("8")) << "takeNumber 8";
        // An invalid QVariant stands for nil, so a parameter of pointer type receives a null
        // pointer.
        QTest::newRow("nil sender") << "takeSender:" << QVariant() << "takeSender null";
        QTest::newRow("variant arg") << "takeVariant:"
                                     << QVariant(QVariantMap { { QStringLiteral("k"), QStringLiteral("v") } })
                                     << "takeVariant v";
        QTest::newRow("invokable") << "reset" << QVariant() << "reset";
        // With two methods of one name, a valid argument selects both(int) and an invalid one
        // selects both().
        QTest::newRow("overload with arg") << "both:" << QVariant(3) << "both 3";
        QTest::newRow("overload without arg") << "both:" << QVariant() << "both";
        // Only the text before the first colon names the method; the "ofView:" part is ignored.
        // The rectangle is 4 wide, hence "showWithRect 4".
        QTest::newRow("first part of a longer selector")
            << "showWithRect:ofView:" << QVariant(QRectF(0, 0, 4, 1)) << "showWithRect 4";
    }
    void invokeSelector()
    {
        QFETCH(QString, selector);
        QFETCH(QVariant, arg);
        QFETCH(QString, call);
        Target target;
        QVERIFY(::respondsToSelector(&target, selector));
        QVERIFY(::invokeSelector(&target, selector, arg));
        // Comparing the whole list also proves that exactly one method ran, once.
        QCOMPARE(target.calls, QStringList { call });
    }

    void invokeSelectorPassesObjects()
    {
        Target target;
        QObject sender;
        sender.setObjectName(QStringLiteral("button"));
        // The sender goes to a QObject* parameter and the leaf below to a Leaf* one, so both the
        // general and the specific pointer type are covered.
        QVERIFY(::invokeSelector(&target, QStringLiteral("takeSender:"), QVariant::fromValue(&sender)));
        Leaf leaf;
        leaf.setName(QStringLiteral("leafy"));
        QVERIFY(::invokeSelector(&target, QStringLiteral("takeLeaf:"), QVariant::fromValue(&leaf)));
        QCOMPARE(target.calls, (QStringList { QStringLiteral("takeSender button"), QStringLiteral("takeLeaf leafy") }));
    }

    void invokeSelectorRefusals_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing method") << "frobnicate:" << QVariant() << "does not respond to \"frobnicate:\"";
        QTest::newRow("signals are not actions") << "destroyed" << QVariant() << "does not respond to \"destroyed\"";
        // Without its colon this selector has no name left, which is reported apart from a method
        // that was not found.
        QTest::newRow("empty") << ":" << QVariant() << "Empty selector";
        QTest::newRow("unconvertible arg") << "takeNumber:" << QVariant(QRectF()) << "cannot take a QRectF";
    }
    void invokeSelectorRefusals()
    {
        QFETCH(QString, selector);
        QFETCH(QVariant, arg);
        QFETCH(QString, message);
        Target target;
        // The text is escaped so that it is matched literally, as a part of the logged message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(message)));
        QVERIFY(!::invokeSelector(&target, selector, arg));
        // A refusal must come before the call: no method may run with a default in place of the
        // argument.
        QVERIFY(target.calls.isEmpty());
    }

    void invokeSelectorChecksObjectClass()
    {
        Target target;
        Counter wrong;
        // The asterisk is escaped because the pattern is a regular expression, where it would
        // otherwise mean repetition.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot take a Counter\\* argument")));
        QVERIFY(!::invokeSelector(&target, QStringLiteral("takeLeaf:"), QVariant::fromValue(&wrong)));
        // A null object is a nil argument.
        QVERIFY(
            ::invokeSelector(&target, QStringLiteral("takeLeaf:"), QVariant::fromValue(static_cast<Leaf*>(nullptr))));
        // Only the nil call is in the log, so the refused Counter never reached takeLeaf.
        QCOMPARE(target.calls, QStringList { QStringLiteral("takeLeaf null") });
    }

    void invokeSelectorOnNullTarget()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("null target")));
        QVERIFY(!::invokeSelector(nullptr, QStringLiteral("doThing:")));
    }
};

// Supplies main() and runs the slots of the class. The .moc file is included after it because the
// Q_OBJECT classes are defined in this source file, and their generated code needs the full
// definitions.
QTEST_MAIN(TestKeyValue)
#include "tst_keyvalue.moc"
