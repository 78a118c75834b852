// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/DataFolders.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RectStrings.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Placeholders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

// Exercises the application's basic services one at a time: notification delivery, persisted
// settings, migration of data folders, a registry of named factories, text forms of rectangles,
// string tables and an error value. Qt Test runs initTestCase first and then the private slots in
// the order they are declared; a slot with a partner ending in _data runs once for each row that
// partner adds. The slots share no members, and those that need files work in a temporary
// directory of their own. The standard defaults store and the string search roots belong to the
// whole process, so the slots that change them undo the change in their closing lines. Shape and
// Square are a small hierarchy that gives the registry something to build.
class Shape {
public:
    virtual ~Shape() = default;
    virtual QString kind() const = 0;
};

// The side becomes part of the text, so a test can tell from kind() alone which argument reached
// the constructor: 4 gives "square 4", a factory that doubles it gives "square 8".
class Square : public Shape {
public:
    explicit Square(int side)
        : m_side(side)
    {
    }
    QString kind() const override { return QStringLiteral("square %1").arg(m_side); }

private:
    int m_side;
};

// The tables are resources of the core library; make sure it is loaded and registered.
static void initResources() { Q_INIT_RESOURCE(emblara_resources); }

class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots, so the resource tables are registered by the
    // time a later slot looks up a string or lists ":/strings".
    void initTestCase() { initResources(); }

    // --- notifications ---

    void observerRemovedDuringDeliveryIsNotCalled()
    {
        NotificationCenter center;
        QStringList calls;
        // Declared ahead of the first observer because that lambda captures it by reference. It is
        // still empty at that point and gets its registration below, before anything is posted.
        NotificationCenter::Token second;
        NotificationCenter::Token first
            = center.addObserver(QStringLiteral("Changed"), nullptr, [&](const Notification&) {
                  calls << QStringLiteral("first");
                  // Runs in the middle of the post, after delivery has begun but before the second
                  // observer's turn. A center that walks a list taken at the start has to check
                  // each entry again before calling it.
                  second.release();
              });
        second = center.addObserver(QStringLiteral("Changed"), nullptr,
                                    [&](const Notification&) { calls << QStringLiteral("second"); });
        center.post(QStringLiteral("Changed"));
        // The single entry shows two things: observers are called in the order they were added,
        // and a release takes effect within the post already under way.
        QCOMPARE(calls, QStringList { QStringLiteral("first") });

        // An observer may remove itself while being called.
        calls.clear();
        NotificationCenter::Token self;
        self = center.addObserver(QStringLiteral("Self"), nullptr, [&](const Notification&) {
            calls << QStringLiteral("self");
            // The registration ends while its own callback is still on the stack. The second post
            // then finds no observer, so the list holds one entry and not two.
            self.release();
        });
        center.post(QStringLiteral("Self"));
        center.post(QStringLiteral("Self"));
        QCOMPARE(calls, QStringList { QStringLiteral("self") });
    }

    // Zero means different things on the two sides. An observer with a null sender hears every
    // sender, while a post with a null sender reaches only observers that named none, as the two
    // rows with "N" from 1 to 0 and from 0 to 0 show.
    void matchingBySenderAndName_data()
    {
        QTest::addColumn<QString>("observedName");
        QTest::addColumn<int>("observedSender"); // 0 nil, 1 a, 2 b
        QTest::addColumn<QString>("postedName");
        QTest::addColumn<int>("postedSender");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("nil sender matches any") << "N" << 0 << "N" << 1 << true;
        QTest::newRow("nil sender matches nil") << "N" << 0 << "N" << 0 << true;
        QTest::newRow("same sender") << "N" << 1 << "N" << 1 << true;
        QTest::newRow("other sender") << "N" << 1 << "N" << 2 << false;
        QTest::newRow("given sender, posted nil") << "N" << 1 << "N" << 0 << false;
        QTest::newRow("other name") << "N" << 0 << "M" << 1 << false;
        // The empty name lifts only the filter on names. The sender still has to match, which it
        // does here because both sides use 1.
        QTest::newRow("empty name matches any") << "" << 1 << "M" << 1 << true;
    }
    void matchingBySenderAndName()
    {
        QFETCH(QString, observedName);
        QFETCH(int, observedSender);
        QFETCH(QString, postedName);
        QFETCH(int, postedSender);
        QFETCH(bool, delivered);
        QObject a, b;
        // Turns the row's sender numbers into pointers; the order must agree with the column
        // comment in the data function.
        QObject* senders[] = { nullptr, &a, &b };
        NotificationCenter center;
        QVariantMap received;
        bool called = false;
        // The token is the last of these locals, so it is destroyed first and the observer is gone
        // before the variables it captures by reference.
        auto token = center.addObserver(observedName, senders[observedSender], [&](const Notification& n) {
            called = true;
            received = n.userInfo;
            // A failed comparison returns from the lambda only. The slot carries on, but Qt Test
            // has recorded the failure.
            QCOMPARE(n.object, senders[postedSender]);
        });
        center.post(postedName, senders[postedSender], { { QStringLiteral("key"), 1 } });
        // Comparing with the expected flag catches an unwanted delivery as well as a missed one.
        QCOMPARE(called, delivered);
        if (delivered)
            QCOMPARE(received.value(QStringLiteral("key")), QVariant(1));
    }

    void observationEndsWithTokenSenderOrContext()
    {
        NotificationCenter center;
        int calls = 0;
        {
            // The token lives only to the closing brace, so the first post is counted and the one
            // after the block is not.
            auto token = center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification&) { ++calls; });
            center.post(QStringLiteral("N"));
        }
        center.post(QStringLiteral("N"));
        QCOMPARE(calls, 1);

        // A destroyed sender no longer matches, even if a new object takes its address.
        auto sender = std::make_unique<QObject>();
        auto bySender = center.addObserver(QStringLiteral("N"), sender.get(), [&](const Notification&) { ++calls; });
        sender.reset();
        // Posting with no sender checks that the observer of a dead object has not turned into one
        // that hears everybody. That would happen if the stored pointer were simply cleared, since
        // null is the wildcard.
        center.post(QStringLiteral("N"), nullptr);
        QCOMPARE(calls, 1);

        auto context = std::make_unique<QObject>();
        // The context is a lifetime guard separate from the sender filter. The token stays held to
        // the end of the slot, so only the destruction of the context can end this observation.
        auto byContext = center.addObserver(
            QStringLiteral("N"), nullptr, [&](const Notification&) { ++calls; }, context.get());
        center.post(QStringLiteral("N"));
        // Goes from 1 to 2: the observer with the context is called, the one whose sender was
        // destroyed is not.
        QCOMPARE(calls, 2);
        context.reset();
        center.post(QStringLiteral("N"));
        QCOMPARE(calls, 2);
    }

    // Objects on worker threads post while the main thread adds and removes observers.
    void postingFromWorkerThreadsWhileObserversChange()
    {
        NotificationCenter center;
        QObject sender;
        std::atomic_int delivered { 0 };
        std::atomic_bool stop { false };
        // Counts the workers that have entered their loop, so that the main thread can hold back
        // until all four are posting.
        std::atomic_int running { 0 };
        QList<QThread*> threads;
        for (int i = 0; i < 4; ++i) {
            // The lambda refers to locals of this slot. They have to outlive the threads, which is
            // why the slot sets the stop flag and waits for each thread before it goes on.
            threads << QThread::create([&] {
                ++running;
                while (!stop.load())
                    center.post(QStringLiteral("Worker"), &sender);
            });
            threads.last()->start();
        }
        // Without this wait the 3000 rounds could be over before a worker had started, and nothing
        // would have run at the same time.
        while (running.load() < 4)
            QThread::yieldCurrentThread();
        // Both tokens die at the end of each round, so 3000 rounds make 6000 registrations and
        // 6000 releases against the four posting threads. The counter is atomic because a callback
        // may run on several workers at once; its total depends on scheduling and is not compared.
        for (int round = 0; round < 3000; ++round) {
            auto token
                = center.addObserver(QStringLiteral("Worker"), &sender, [&](const Notification&) { ++delivered; });
            auto other = center.addObserver(QStringLiteral("Other"), nullptr, [](const Notification&) {});
        }
        stop = true;
        for (QThread* thread : std::as_const(threads)) {
            // The time limit turns a deadlock into a failed check after ten seconds instead of a
            // run that hangs. A QThread may be deleted only once it has finished, so the wait
            // comes before the delete.
            QVERIFY(thread->wait(10000));
            delete thread;
        }
        int after = 0;
        // With the workers gone a plain int is enough. Exactly one call shows that the center
        // still delivers properly after all the concurrent changes.
        auto token = center.addObserver(QStringLiteral("Worker"), &sender, [&](const Notification&) { ++after; });
        center.post(QStringLiteral("Worker"), &sender);
        QCOMPARE(after, 1);
    }

    void tokenOutlivingItsCenterIsHarmless()
    {
        NotificationCenter::Token token;
        NotificationCenter::Token other;
        {
            // The center dies at the closing brace with both observers still registered. Two
            // tokens are needed to cover both ways of letting go afterwards: an explicit release
            // and the destructor.
            auto center = std::make_unique<NotificationCenter>();
            token = center->addObserver(QStringLiteral("N"), nullptr, [](const Notification&) {});
            other = center->addObserver(QStringLiteral("N"), nullptr, [](const Notification&) {});
        }
        token.release();
        QVERIFY(!token.isValid());
        // "other" is released by its destructor after the centre is gone.
    }

    // --- user defaults ---

    void writtenWhenAbsentKeepsUsersValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.conf"));
        {
            // The first store is destroyed before the second opens the same path, so the value 24
            // has to outlive the object that set it.
            UserDefaults defaults(path);
            defaults.setValue(QStringLiteral("GridSize"), 24);
        }
        UserDefaults defaults(path);
        QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
        // False means nothing was written: the key exists, so 24 stays, 10 is dropped and no
        // signal is sent.
        QVERIFY(!defaults.setValueIfAbsent(QStringLiteral("GridSize"), 10));
        QCOMPARE(defaults.intValue(QStringLiteral("GridSize")), 24);
        QCOMPARE(spy.count(), 0);

        QVERIFY(defaults.setValueIfAbsent(QStringLiteral("ShowRulers"), true));
        QCOMPARE(spy.count(), 1);
        // The signal's first argument is the key that changed.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("ShowRulers"));
        QVERIFY(defaults.boolValue(QStringLiteral("ShowRulers")));

        // Setting the same value again is no change; a new one is.
        defaults.setValue(QStringLiteral("GridSize"), 24);
        QCOMPARE(spy.count(), 1);
        defaults.setValue(QStringLiteral("GridSize"), 30);
        QCOMPARE(spy.count(), 2);
        defaults.removeValue(QStringLiteral("GridSize"));
        // Removing a key counts as a change too. The count has gone from 1 for ShowRulers, through
        // no change for a repeated 24, to 2 for 30 and 3 for the removal.
        QCOMPARE(spy.count(), 3);
        // With the key gone the caller's fallback is returned. The fallback is -1 because it can't
        // be confused with the 24 or 30 stored before.
        QCOMPARE(defaults.intValue(QStringLiteral("GridSize"), -1), -1);
    }

    // One row for each kind of value, since each takes its own form as text. The number 24, for
    // example, may be read back as the string "24", and a comparison that minds the type would
    // call that a change.
    void storedValueSetAgainIsNoChange_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << QVariant(24);
        QTest::newRow("bool") << QVariant(true);
        // False has its own row because it is easily mistaken for a key that isn't there, which
        // would make setting it look like a change.
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("double") << QVariant(0.75);
        QTest::newRow("string") << QVariant(QStringLiteral("Untitled"));
        QTest::newRow("list") << QVariant(QStringList { QStringLiteral("a"), QStringLiteral("b") });
        QTest::newRow("rect") << QVariant(QRect(1, 2, 3, 4));
        QTest::newRow("map") << QVariant(QVariantMap { { QStringLiteral("k"), 1 } });
    }
    void storedValueSetAgainIsNoChange()
    {
        // After a reload the INI text comes back untyped; the same value is still no change.
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.conf"));
        {
            UserDefaults defaults(path);
            defaults.setValue(QStringLiteral("Key"), value);
        }
        UserDefaults defaults(path);
        // The spy watches only the reopened store, so the first write above is not counted.
        QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
        defaults.setValue(QStringLiteral("Key"), value);
        QCOMPARE(spy.count(), 0);
    }

    void standardStoreCanBeReplaced()
    {
        QTemporaryDir dir;
        auto temporary = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("t.conf")));
        // The caller keeps ownership. The override is a plain pointer to an object that the
        // unique_ptr here still destroys.
        UserDefaults::setStandard(temporary.get());
        QCOMPARE(UserDefaults::standard(), temporary.get());
        UserDefaults::standard()->setValue(QStringLiteral("K"), QStringLiteral("v"));
        QCOMPARE(temporary->stringValue(QStringLiteral("K")), QStringLiteral("v"));
        temporary.reset(); // a destroyed override falls back, never dangles
        QVERIFY(UserDefaults::standard() != nullptr);
        // Clears the override explicitly, so that later code in this process starts from the
        // regular store.
        UserDefaults::setStandard(nullptr);
    }

    // The 7 in the first two rows is the fallback handed to intValue, returned because the words
    // are not numbers. "2.5" gives 2, so the fraction is cut off and not rounded up to 3, and any
    // number other than zero reads as true.
    void typedValuesFromIniText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<int>("asInt");
        QTest::newRow("true") << "true" << true << 7;
        QTest::newRow("false") << "false" << false << 7;
        QTest::newRow("number") << "2" << true << 2;
        QTest::newRow("zero") << "0" << false << 0;
        QTest::newRow("real") << "2.5" << true << 2;
    }
    void typedValuesFromIniText()
    {
        QFETCH(QString, text);
        QFETCH(bool, asBool);
        QFETCH(int, asInt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.conf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Written by hand rather than through the store, so the value is sure to arrive as
            // bare text. Qt's INI format keeps keys that have no group under [General].
            file.write("[General]\nKey=" + text.toUtf8() + "\n");
        }
        UserDefaults defaults(path);
        // The fallback is the opposite of the expected answer, so text that isn't understood can't
        // pass by luck.
        QCOMPARE(defaults.boolValue(QStringLiteral("Key"), !asBool), asBool);
        QCOMPARE(defaults.intValue(QStringLiteral("Key"), 7), asInt);
    }

    // --- class registry ---

    // --- data folders ---

    // The folders of earlier names move to the one name: settings, libraries and autosaved
    // documents are found there afterwards, and what already lives under the new name wins.
    void earlierDataFoldersMoveToTheOneName_data()
    {
        QTest::addColumn<bool>("newFoldersExist");
        QTest::newRow("first launch after the rename") << false;
        QTest::newRow("new folders already made") << true;
    }
    void earlierDataFoldersMoveToTheOneName()
    {
        QFETCH(bool, newFoldersExist);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        // The base directories are pointed into the temporary root before the first call to
        // DataFolders, so the migration works on the files made here and not on the real settings
        // of the account.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
        const auto write = [&](const QString& relative, const QByteArray& content) {
            const QString path = root.filePath(relative);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        // A file that can't be opened reads as "missing", which keeps it apart from an empty file
        // when a comparison fails.
        const auto read = [&](const QString& relative) {
            QFile file(root.filePath(relative));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
        };
        // Three earlier layouts are set up: settings under a capitalised name, data under a name
        // with a number, and autosaved documents one folder deeper.
        write("config/Emblara/Emblara.conf", "old settings");
        write("data/Emblara 4/Brushes/mine.brush", "brush");
        write("data/Emblara 4/ObjectTemplates/badge.tpl", "old template");
        write("data/Emblara/Emblara/Autosave Information/draft.emblara", "draft");
        // Only the settings and the badge template get a rival under the new name. The brush and
        // the draft have none, so they must still move in the second row.
        if (newFoldersExist) {
            write("config/emblara/emblara.conf", "new settings");
            write("data/emblara/ObjectTemplates/badge.tpl", "new template");
        }
        QCOMPARE(DataFolders::configDirectory(), root.filePath("config/emblara"));
        QCOMPARE(DataFolders::dataDirectory(), root.filePath("data/emblara"));
        // True means nothing was left behind. In the second row two files keep their old place
        // because of their rivals, so the result is false even though the others have moved.
        QCOMPARE(DataFolders::migrateEarlierFolders(), !newFoldersExist);
        QCOMPARE(read("config/emblara/emblara.conf"), newFoldersExist ? "new settings" : "old settings");
        QCOMPARE(read("data/emblara/Brushes/mine.brush"), "brush");
        QCOMPARE(read("data/emblara/ObjectTemplates/badge.tpl"), newFoldersExist ? "new template" : "old template");
        // The doubled folder collapses: what lay in data/Emblara/Emblara is found directly in
        // data/emblara.
        QCOMPARE(read("data/emblara/Autosave Information/draft.emblara"), "draft");
        // A copy that could not move is kept where it was, never deleted.
        QCOMPARE(QFileInfo::exists(root.filePath("data/Emblara 4/ObjectTemplates/badge.tpl")), newFoldersExist);
        QCOMPARE(QFileInfo::exists(root.filePath("config/Emblara/Emblara.conf")), newFoldersExist);
        // Holds in both rows, because the draft never has a rival; once it has moved, the emptied
        // folder goes as well.
        QVERIFY(!QFileInfo::exists(root.filePath("data/Emblara/Emblara")));
        // Once moved, a second launch has nothing left to do.
        if (!newFoldersExist) {
            QVERIFY(!QFileInfo::exists(root.filePath("data/Emblara 4")));
            // Having nothing to move also counts as success, so the call can be repeated at each
            // launch.
            QVERIFY(DataFolders::migrateEarlierFolders());
        }
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_DATA_HOME", oldData);
    }

    void classRegistry()
    {
        ClassRegistry<Shape, int> registry;
        // The lambda takes the registry's second template argument, an int here, and returns a new
        // object. The caller owns what create() returns and wraps it in a unique_ptr.
        registry.registerClass(QStringLiteral("Square"), [](int side) { return new Square(side); },
                               { { QStringLiteral("displayName"), QStringLiteral("Square") } });
        // A null factory makes an entry that carries information but can't be built.
        registry.registerClass(QStringLiteral("Abstract"), nullptr, { { QStringLiteral("category"), 2 } });
        std::unique_ptr<Shape> shape(registry.create(QStringLiteral("Square"), 4));
        QVERIFY(shape);
        QCOMPARE(shape->kind(), QStringLiteral("square 4"));
        // Two different failures give the same null result: a name that was never registered and a
        // name registered without a factory.
        QVERIFY(!registry.create(QStringLiteral("Circle"), 1));
        QVERIFY(!registry.create(QStringLiteral("Abstract"), 1));
        QCOMPARE(registry.info(QStringLiteral("Abstract"), QStringLiteral("category")), QVariant(2));
        // For an unknown class the caller's fallback, 9, comes back.
        QCOMPARE(registry.info(QStringLiteral("Circle"), QStringLiteral("category"), 9), QVariant(9));
        // Registering again replaces the entry and keeps its place.
        registry.registerClass(QStringLiteral("Square"), [](int side) { return new Square(side * 2); });
        QCOMPARE(registry.classNames(), (QStringList { QStringLiteral("Square"), QStringLiteral("Abstract") }));
        // The replaced factory is in use: 4 is doubled to 8 before it reaches the constructor.
        shape.reset(registry.create(QStringLiteral("Square"), 4));
        QCOMPARE(shape->kind(), QStringLiteral("square 8"));
    }

    // --- rect strings ---

    void rectStringsRoundTrip_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("integers") << QRectF(10, 20, 300, 400);
        QTest::newRow("zero") << QRectF(0, 0, 0, 0);
        QTest::newRow("negative origin") << QRectF(-12.5, -0.25, 80, 60);
        // One third has no finite decimal form, and 1e-9 would vanish if a fixed small number of
        // decimals were written.
        QTest::newRow("fractions") << QRectF(0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-9);
        QTest::newRow("large") << QRectF(1e15, -1e15, 123456789.125, 1e300);
    }
    void rectStringsRoundTrip()
    {
        QFETCH(QRectF, rect);
        const QString text = stringFromRect(rect);
        const std::optional<QRectF> back = rectFromString(text);
        QVERIFY2(back.has_value(), qPrintable(text));
        // QCOMPARE allows doubles a tiny relative difference. Text cut to six digits, 0.333333 for
        // one third, would still be off by about one part in a million and fail.
        QCOMPARE(back->x(), rect.x());
        QCOMPARE(back->y(), rect.y());
        QCOMPARE(back->width(), rect.width());
        QCOMPARE(back->height(), rect.height());
        QCOMPARE(pointFromString(stringFromPoint(rect.topLeft())), std::optional<QPointF>(rect.topLeft()));
        QCOMPARE(sizeFromString(stringFromSize(rect.size())), std::optional<QSizeF>(rect.size()));
    }

    void rectStringFormat()
    {
        QCOMPARE(stringFromRect(QRectF(10, 20, 30.5, 40)), QStringLiteral("{{10, 20}, {30.5, 40}}"));
        // Negative zero is written as plain 0, without its sign.
        QCOMPARE(stringFromPoint(QPointF(-0.0, 1)), QStringLiteral("{0, 1}"));
        // Reading is more lenient than writing: blanks may stand around braces, commas and
        // numbers, and exponents are accepted, so 4.5e1 is 45.
        QCOMPARE(rectFromString(QStringLiteral("  { {1,2} ,{ 3 , 4.5e1 } }  ")),
                 std::optional<QRectF>(QRectF(1, 2, 3, 45)));
    }

    void malformedRectStringsParseToNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        QTest::newRow("words") << "frame";
        QTest::newRow("point only") << "{1, 2}";
        QTest::newRow("missing outer braces") << "{1, 2}, {3, 4}";
        QTest::newRow("missing closing brace") << "{{1, 2}, {3, 4}";
        QTest::newRow("three numbers") << "{{1, 2}, {3}}";
        QTest::newRow("five numbers") << "{{1, 2, 5}, {3, 4}}";
        QTest::newRow("trailing text") << "{{1, 2}, {3, 4}} extra";
        QTest::newRow("two rects") << "{{1, 2}, {3, 4}}{{1, 2}, {3, 4}}";
        QTest::newRow("letters for numbers") << "{{a, b}, {c, d}}";
        QTest::newRow("empty numbers") << "{{, }, {, }}";
        QTest::newRow("double sign") << "{{--1, 2}, {3, 4}}";
        QTest::newRow("nan") << "{{nan, 2}, {3, 4}}";
        // 1e999 is beyond the range of a double, whose largest value is about 1.8e308, and is
        // refused rather than kept as infinity.
        QTest::newRow("infinite") << "{{1, 2}, {1e999, 4}}";
        // A decimal comma can't be told from the separator: "1,5, 2" reads as three numbers where
        // two are expected.
        QTest::newRow("locale comma") << "{{1,5, 2}, {3, 4}}";
        QTest::newRow("semicolons") << "{{1; 2}; {3; 4}}";
    }
    void malformedRectStringsParseToNothing()
    {
        QFETCH(QString, text);
        QVERIFY(!rectFromString(text).has_value());
    }

    // Points and sizes share the form "{a, b}", so one set of rows serves both parsers.
    void malformedPointAndSizeStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one number") << "{1}";
        QTest::newRow("rect") << "{{1, 2}, {3, 4}}";
        QTest::newRow("unclosed") << "{1, 2";
        QTest::newRow("trailing") << "{1, 2}x";
    }
    void malformedPointAndSizeStrings()
    {
        QFETCH(QString, text);
        QVERIFY(!pointFromString(text).has_value());
        QVERIFY(!sizeFromString(text).has_value());
    }

    // --- string tables ---

    void builtInTable()
    {
        QCOMPARE(localized(QStringLiteral("_Common_Cancel")), QStringLiteral("Cancel"));
        QCOMPARE(localized(QStringLiteral("_Common_OK")), QStringLiteral("OK"));
    }

    void parseStringTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "\"a\" = \"b\";"
                               << "a"
                               << "b";
        QTest::newRow("escaped quote") << "\"q\" = \"say \\\"hi\\\"\";"
                                       << "q"
                                       << "say \"hi\"";
        QTest::newRow("newline and tab") << "\"n\" = \"one\\ntwo\\tthree\";"
                                         << "n"
                                         << "one\ntwo\tthree";
        QTest::newRow("backslash") << "\"b\" = \"a\\\\b\";"
                                   << "b"
                                   << "a\\b";
        // The four hex digits after the escape stand for one UTF-16 unit, here the ellipsis.
        QTest::newRow("unicode escape") << "\"u\" = \"\\U2026\";"
                                        << "u" << QString(QChar(0x2026));
        QTest::newRow("block comment") << "/* \"x\" = \"no\"; */ \"x\" = \"yes\";"
                                       << "x"
                                       << "yes";
        QTest::newRow("line comment") << "// \"x\" = \"no\";\n\"x\" = \"yes\"; // trailing"
                                      << "x"
                                      << "yes";
        QTest::newRow("spread over lines") << "\"k\"\n=\n\"v\"\n;"
                                           << "k"
                                           << "v";
        QTest::newRow("bare key") << "key = \"v\";"
                                  << "key"
                                  << "v";
        // An entry without a value stands for itself: the key is also the text.
        QTest::newRow("key only") << "\"same\";"
                                  << "same"
                                  << "same";
        QTest::newRow("escaped key") << "\"a\\\"b\" = \"c\";"
                                     << "a\"b"
                                     << "c";
        QTest::newRow("non-ASCII") << QStringLiteral("\"d\" = \"Don’t Save\";") << "d" << QStringLiteral("Don’t Save");
    }
    void parseStringTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The pattern matches any warning that has text, so a well-formed table must also be
        // parsed without complaint.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const auto entries = StringTables::parse(text);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.value(key), value);
    }

    void malformedTableKeepsWhatCameBefore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing semicolon") << "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";"
                                           << "line 3: expected ';'";
        QTest::newRow("unterminated string") << "\"a\" = \"1\";\n\"b\" = \"2;"
                                             << "line 2: unterminated string";
        QTest::newRow("unterminated comment") << "\"a\" = \"1\"; /* open"
                                              << "unterminated comment";
        QTest::newRow("bad escape") << "\"a\" = \"1\";\"b\" = \"\\uZZ\";"
                                    << "malformed \\u escape";
        QTest::newRow("stray character") << "\"a\" = \"1\"; = \"2\";"
                                         << "expected a quoted string";
    }
    void malformedTableKeepsWhatCameBefore()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        // Announcing the message also requires it: Qt Test fails the slot if the warning never
        // comes. The text is escaped because a backslash, as in the row with the bad escape, has a
        // meaning in a pattern.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(problem)));
        const auto entries = StringTables::parse(text, QStringLiteral("Test.strings"));
        QCOMPARE(entries.value(QStringLiteral("a")), QStringLiteral("1"));
        // Parsing ends at the first problem instead of picking up again at the next entry. Whether
        // "b", the entry at fault, survives is deliberately not checked here.
        QVERIFY(!entries.contains(QStringLiteral("c")));
    }

    void utf16Table()
    {
        // The byte order mark is what lets the parser recognise UTF-16 when it is given raw bytes
        // and no encoding.
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray data = encoder.encode(QStringLiteral("\"k\" = \"v…\";"));
        QCOMPARE(StringTables::parse(data).value(QStringLiteral("k")), QStringLiteral("v…"));
    }

    void searchRootsAndMissingKeys()
    {
        QTemporaryDir dir;
        {
            // Both files are closed at the end of this block, which flushes them to disk before
            // the first lookup reads them.
            QFile file(dir.filePath(QStringLiteral("Localizable.strings")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\"_Common_OK\" = \"Okay\";\n\"_Test_Only\" = \"line one\\nline \\\"two\\\"\";\n");
            QFile other(dir.filePath(QStringLiteral("Tools.strings")));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("/* tools */ \"_Tool_Pen\" = \"Pen\";");
        }
        StringTables::addSearchRoot(dir.path());
        // An added root comes first; keys it lacks come from the built-in table.
        QCOMPARE(localized(QStringLiteral("_Common_OK")), QStringLiteral("Okay"));
        QCOMPARE(localized(QStringLiteral("_Common_Cancel")), QStringLiteral("Cancel"));
        QCOMPARE(localized(QStringLiteral("_Test_Only")), QStringLiteral("line one\nline \"two\""));
        // The second argument picks the table by its file name without the extension; the lookups
        // without it use Localizable.
        QCOMPARE(localized(QStringLiteral("_Tool_Pen"), QStringLiteral("Tools")), QStringLiteral("Pen"));

        // A missing key is empty and logged once.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Missing string \"_No_Such_Key\" in table \"Tools\"")));
        QCOMPARE(localized(QStringLiteral("_No_Such_Key"), QStringLiteral("Tools")), QString());
        // From here on the same warning fails the slot, so the repeated lookup must return its
        // empty text silently.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("_No_Such_Key")));
        QCOMPARE(localized(QStringLiteral("_No_Such_Key"), QStringLiteral("Tools")), QString());
        // A failed lookup must not leave an entry behind; contains() still says the key isn't
        // there.
        QVERIFY(!StringTables::contains(QStringLiteral("_No_Such_Key"), QStringLiteral("Tools")));

        // The root is taken out before its directory is deleted. The next lookup gives "OK" again,
        // so no text from the removed root is still held.
        StringTables::removeSearchRoot(dir.path());
        QCOMPARE(localized(QStringLiteral("_Common_OK")), QStringLiteral("OK"));
    }

    // Every shipped text takes Qt's numbered placeholders, %1 up without a gap, which
    // QString::arg fills; "%@" or a plural "%n" would be shown as it stands.
    void shippedTablesUseNumberedPlaceholders_data()
    {
        QTest::addColumn<QString>("table");
        // The rows come from the resource listing, so a newly shipped table is tested without a
        // change here.
        const QStringList files = QDir(QStringLiteral(":/strings")).entryList({ QStringLiteral("*.strings") });
        // Guards against an empty or shortened listing, which would otherwise leave tables
        // untested without notice.
        QVERIFY(files.size() >= 4);
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << QFileInfo(file).completeBaseName();
    }
    void shippedTablesUseNumberedPlaceholders()
    {
        QFETCH(QString, table);
        QFile file(QStringLiteral(":/strings/%1.strings").arg(table));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto entries = StringTables::parse(file.readAll(), file.fileName());
        QVERIFY(!entries.isEmpty());
        // Accepts the localised form as well: both %1 and %L1 yield the number 1.
        static const QRegularExpression numbered(QStringLiteral("%L?(\\d+)"));
        QStringList faults;
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            const QString& text = entry.value();
            // A set, so a placeholder used twice in one text counts once; arg() replaces all its
            // occurrences in one go.
            QSet<int> numbers;
            for (const QRegularExpressionMatch& match : numbered.globalMatch(text))
                numbers.insert(match.captured(1).toInt());
            QString filled = text;
            // The numbers must run from 1 to the size of the set. For a text with %1 and %3 the
            // size is 2, the loop looks for 1 and 2, and it reports "no %2".
            for (int n = 1; n <= int(numbers.size()); ++n) {
                if (!numbers.contains(n))
                    faults << entry.key() + QStringLiteral(": no %") + QString::number(n);
                // Each arg() call fills the lowest number left, so as many calls as there are
                // distinct numbers fill them all, even across a gap.
                filled = filled.arg(QStringLiteral("x"));
            }
            if (hasUnfilledPlaceholder(filled))
                faults << entry.key() + QStringLiteral(": ") + filled;
        }
        // Faults are gathered first and reported together, so one run names every bad entry of the
        // table.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void missingTableIsEmpty()
    {
        // A table that doesn't exist gives the same warning as a key that doesn't, and no separate
        // one is expected.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Missing string \"x\" in table \"NoSuchTable\"")));
        QCOMPARE(localized(QStringLiteral("x"), QStringLiteral("NoSuchTable")), QString());
    }

    // --- errors ---

    void errorValue()
    {
        // A default-made error means success: it is null and tests false, so callers can write "if
        // (error)" for failure.
        const Error none;
        QVERIFY(none.isNull());
        QVERIFY(!none);
        const Error error(QStringLiteral("EmblaraArchive"), 12, QStringLiteral("The file is damaged."),
                          { { QStringLiteral("path"), QStringLiteral("a.emblara") } });
        QVERIFY(error);
        QCOMPARE(error.domain(), QStringLiteral("EmblaraArchive"));
        QCOMPARE(error.code(), 12);
        QCOMPARE(error.localizedDescription(), QStringLiteral("The file is damaged."));
        QCOMPARE(error.userInfo().value(QStringLiteral("path")), QVariant(QStringLiteral("a.emblara")));
        // Without a description of its own an error builds one from its domain and code.
        QCOMPARE(Error(QStringLiteral("D"), 3).localizedDescription(), QStringLiteral("D error 3"));
        // Travels through QVariant (queued results, user info).
        const QVariant wrapped = QVariant::fromValue(error);
        QCOMPARE(wrapped.value<Error>(), error);
        // Same domain but code 13 instead of 12, so the two must compare as different.
        QVERIFY(wrapped.value<Error>() != Error(QStringLiteral("EmblaraArchive"), 13));
    }
};

// Supplies main(), which creates the application object before it runs the slots. The moc output
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
