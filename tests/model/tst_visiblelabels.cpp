// SPDX-License-Identifier: GPL-3.0-or-later
// Which labels an artboard shows: the stored mode, the optional set, undo, and files written
// before the mode existed.
#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiver.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

using LabelSet = std::optional<QSet<ECLabel*>>;

// Checks which objects a container shows for a given set of visible labels, and that this state
// survives archiving, undo and label removal. Each test builds a Board, changes the container and
// compares shown() or the stored mode and identifiers. The set has three forms to keep apart:
// std::nullopt restricts nothing, an empty set shows nothing, and a null pointer in a set stands
// for the unlabelled objects. The fixture at this path is written only when an environment
// variable asks for it, and is read back as a file stored without a mode.
const QString legacyFixturePath = QStringLiteral(EMBLARA_FIXTURES_DIR "/labels-visible-legacy.emblara");

// The frame is the same for each object, since the tests tell them apart by name only.
ECBaseObject* makeRect(const QString& name)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    object->setFrame(QRectF(10, 10, 40, 30));
    object->setUserName(name);
    return object;
}

// Labels A and B; rA (A), rB (B), rN (none) and a group G without a label holding gB (B)
// and gN (none); a group L labelled A holding lN (none).
struct Board {
    // Board owns the document. The container and label pointers below are borrowed from it and
    // must not be used after it is gone.
    std::unique_ptr<ECDocument> document;
    ECObjectsContainer* container = nullptr;
    ECLabel* a = nullptr;
    ECLabel* b = nullptr;

    // Without a document, or with a null one, builds the sample described above. A loaded document
    // is taken over as it is, and nothing is added to it.
    explicit Board(ECDocument* loaded = nullptr)
        : document(loaded ? loaded : ECDocument::configuredDocumentWithEmptyObjectsContainer())
    {
        container = document->primaryObjectsContainer();
        if (!loaded) {
            a = container->addNewLabel(QStringLiteral("A"), Qt::red);
            b = container->addNewLabel(QStringLiteral("B"), Qt::blue);
            auto* g = new ECGroupObject();
            g->setUserName(QStringLiteral("G"));
            g->addSubObject(makeRect(QStringLiteral("gB")));
            g->addSubObject(makeRect(QStringLiteral("gN")));
            auto* l = new ECGroupObject();
            l->setUserName(QStringLiteral("L"));
            l->addSubObject(makeRect(QStringLiteral("lN")));
            for (ECBaseObject* object :
                 { makeRect(QStringLiteral("rA")), makeRect(QStringLiteral("rB")), makeRect(QStringLiteral("rN")),
                   static_cast<ECBaseObject*>(g), static_cast<ECBaseObject*>(l) })
                container->addObject(object);
            // Labels are assigned only after the objects are in the container, because named()
            // searches there.
            a->assignLabelToObject(named(QStringLiteral("rA")));
            b->assignLabelToObject(named(QStringLiteral("rB")));
            b->assignLabelToObject(named(QStringLiteral("gB")));
            a->assignLabelToObject(named(QStringLiteral("L")));
        } else {
            // Labels are found by position, so this relies on A being stored before B. value()
            // yields null when the list is shorter, which a test can check before using the
            // pointer.
            a = container->availableLabels().value(0);
            b = container->availableLabels().value(1);
        }
        // Drops whatever building the board recorded, so that a test counts only its own undo
        // steps. The implicit group is closed first, so that the first change of a test does not
        // join it.
        ECUndo::closeImplicitGroup(stack());
        stack()->clear();
    }
    // The body of a destructor runs before the members are destroyed, so teardown still has a
    // whole document to work on.
    ~Board() { document->teardown(); }
    QUndoStack* stack() const { return document->undoManager(); }
    // Returns the first match, trying each root before its members at any depth, or null when no
    // object has the name.
    ECBaseObject* named(const QString& name) const
    {
        for (ECBaseObject* root : container->objects()) {
            if (root->userName() == name)
                return root;
            if (auto* group = qobject_cast<ECGroupObject*>(root)) {
                for (ECBaseObject* member : group->collectAllSubObjectsRecursively())
                    if (member->userName() == name)
                        return member;
            }
        }
        return nullptr;
    }
    // The names of the objects shown, in document order.
    QStringList shown() const
    {
        const LabelSet visible = container->visibleLabelsOfObjects();
        QStringList names;
        // The order of the result comes from this fixed list, not from a walk through the
        // container, so expected lists must follow it too.
        for (const char* name : { "rA", "rB", "rN", "G", "gB", "gN", "L", "lN" }) {
            if (!visible
                || ECObjectsContainer::objectIsShownForVisibleLabels(named(QString::fromLatin1(name)), *visible))
                names.append(QString::fromLatin1(name));
        }
        return names;
    }
};

// Empty parts are skipped, so an empty string gives an empty list and not a list with one empty
// name.
QStringList names(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

// Each test makes its own Board, so none depends on what another left behind. A fixture written in
// initTestCase is already the one read later in the same run.
class TestVisibleLabels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Writes the older-file fixture on request: the list as files had it, without the mode.
        if (!qEnvironmentVariableIsSet("EMBLARA_WRITE_FIXTURES"))
            return;
        Board board;
        board.container->setVisibleLabelIdentifiers({ board.a->uniqueIdentifier() });
        QCborMap map = ECArchiver::encodeDocument(board.document.get());
        QCborArray containers = map.value(QStringLiteral("containers")).toArray();
        QVERIFY(!containers.isEmpty());
        // Qt's CBOR maps and arrays are values, so each step edits a copy. The copies go back from
        // the inside out: props into the container, the container into the array, the array into
        // the document map.
        QCborMap first = containers.at(0).toMap();
        QCborMap props = first.value(QStringLiteral("props")).toMap();
        props.remove(QStringLiteral("visibleLabelsMode"));
        first.insert(QStringLiteral("props"), props);
        containers[0] = first;
        map.insert(QStringLiteral("containers"), containers);
        QFile file(legacyFixturePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ECArchiveFormat::wrap(QCborValue(map).toCbor(), quint32(ECDocument::currentDocumentVersion())));
    }

    // Each written state: what shows, and that the stored form reads back the same.
    void shownObjects_data()
    {
        QTest::addColumn<QString>("visible"); // "all", or labels by name, "-" for unlabelled
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unrestricted") << "all" << names("rA rB rN G gB gN L lN");
        QTest::newRow("nothing ticked") << "" << QStringList();
        // lN has no label but stays hidden with its group L, which is labelled A. gB is hidden by
        // its own label although its group G shows.
        QTest::newRow("only unlabelled") << "-" << names("rN G gN");
        // lN shows because its group L is labelled A, though unlabelled objects are not in the
        // set.
        QTest::newRow("only A") << "A" << names("rA L lN");
        // G is unlabelled and not asked for, yet it shows because its member gB does. Its other
        // member gN stays hidden.
        QTest::newRow("B without unlabelled") << "B" << names("rB G gB");
        QTest::newRow("all but unlabelled") << "A B" << names("rA rB G gB L lN");
        QTest::newRow("A and unlabelled") << "A -" << names("rA rN G gN L lN");
    }
    void shownObjects()
    {
        QFETCH(QString, visible);
        QFETCH(QStringList, expected);
        Board board;
        LabelSet set;
        if (visible != QLatin1String("all")) {
            // The set must exist before the loop. For an empty string the loop adds nothing, and
            // this line alone makes the case "show nothing" instead of "no restriction".
            set = QSet<ECLabel*>();
            for (const QString& name : visible.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                set->insert(name == QLatin1String("-") ? nullptr : name == QLatin1String("A") ? board.a : board.b);
        }
        board.container->setVisibleLabelsOfObjects(set);
        QCOMPARE(board.container->visibleLabelsOfObjects(), set);
        // The mode is 1 for any explicit set, even an empty one, and 0 for no restriction.
        QCOMPARE(board.container->visibleLabelsMode(), set ? 1 : 0);
        QCOMPARE(board.shown(), expected);

        // The copy has label objects of its own, so the sets of pointers cannot be compared. The
        // names of the shown objects can.
        Board copy(ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(board.document.get())));
        QCOMPARE(copy.shown(), expected);
    }

    void settingIsOneUndoStepAndAnnounced()
    {
        Board board;
        board.container->setVisibleLabelsOfObjects(QSet<ECLabel*> { board.a });
        ECUndo::closeImplicitGroup(board.stack());
        // The spy starts after the first change and is read before the third, so it can only have
        // seen the switch to the empty set.
        QSignalSpy announced(board.container, &ECObjectsContainer::valueChanged);
        board.container->setVisibleLabelsOfObjects(QSet<ECLabel*> {});
        ECUndo::closeImplicitGroup(board.stack());
        QVERIFY(announced.contains(QVariantList { QStringLiteral("visibleLabelsOfObjects") }));
        board.container->setVisibleLabelsOfObjects(std::nullopt);
        ECUndo::closeImplicitGroup(board.stack());
        // Three changes, each closed as its own group: A only, nothing, unrestricted.
        QCOMPARE(board.stack()->count(), 3);
        QCOMPARE(board.container->visibleLabelIdentifiers(), QStringList());
        QCOMPARE(board.container->visibleLabelsMode(), 0);
        // Undo must bring back the empty set itself, not the unrestricted state.
        QVERIFY(ECUndo::undo(board.stack()));
        QCOMPARE(board.container->visibleLabelsOfObjects(), LabelSet(QSet<ECLabel*> {}));
        QVERIFY(ECUndo::undo(board.stack()));
        QCOMPARE(board.container->visibleLabelsOfObjects(), LabelSet(QSet<ECLabel*> { board.a }));
        // Writing the same state again records nothing.
        const int count = board.stack()->index();
        // Two undos leave the index at 1 with two steps still to redo. A recorded change would
        // push a new step and move the index to 2, so the index is what gets compared.
        board.container->setVisibleLabelsOfObjects(QSet<ECLabel*> { board.a });
        ECUndo::closeImplicitGroup(board.stack());
        QCOMPARE(board.stack()->index(), count);
    }

    void removingALabelTakesItOutOfTheList()
    {
        Board board;
        board.container->setVisibleLabelsOfObjects(QSet<ECLabel*> { board.a, board.b, nullptr });
        board.container->removeLabel(board.b);
        QCOMPARE(board.container->visibleLabelsOfObjects(), LabelSet(QSet<ECLabel*> { board.a, nullptr }));
        // In the stored list the null entry is written as NoLabelIdentifier, after the label's own
        // identifier.
        QCOMPARE(board.container->visibleLabelIdentifiers(),
                 (QStringList { board.a->uniqueIdentifier(), ECObjectsContainer::NoLabelIdentifier }));
    }

    // Files from before the mode: the list means its labels plus every unlabelled object, an
    // empty list (or one naming only labels gone since) means everything.
    void olderFilesReadAsBefore()
    {
        int version = 0;
        Board board(ECDocument::unarchiveDocumentFromPath(legacyFixturePath, &version));
        // Stops the test here if a label is missing, because the lines below dereference them.
        QVERIFY(board.a && board.b);
        QCOMPARE(board.container->visibleLabelsMode(), 0);
        QCOMPARE(board.container->visibleLabelIdentifiers(), QStringList { board.a->uniqueIdentifier() });
        // The stored list names only A. The null entry is added on reading, because in mode 0 a
        // list that names a label also includes the unlabelled objects.
        QCOMPARE(board.container->visibleLabelsOfObjects(), LabelSet(QSet<ECLabel*> { board.a, nullptr }));
        QCOMPARE(board.shown(), names("rA rN G gN L lN"));
        // Saved again in the file's own format, it is the same file: the older meaning
        // writes no mode.
        QFile file(legacyFixturePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // The version is taken from the stored header, not from the current one, so the bytes
        // still match after the document version goes up.
        QCOMPARE(ECArchiveFormat::wrap(QCborValue(ECArchiver::encodeDocument(board.document.get())).toCbor(),
                                       ECArchiveFormat::readHeader(stored).documentVersion),
                 stored);
        // The exact meaning is written, and leaves no trace once back to the older one.
        const auto written = [&board] {
            // Unpacks the archive down to its payload, where the name of a property can be
            // searched for as plain bytes.
            QByteArray payload;
            ECArchiveFormat::unpackPayload(
                ECArchiveFormat::unwrap(ECDocument::archiveDocument(board.document.get()), nullptr), qint64(1) << 30,
                &payload, nullptr);
            return payload;
        };
        board.container->setVisibleLabelsOfObjects(QSet<ECLabel*> { board.a });
        QVERIFY(written().contains("visibleLabelsMode"));
        board.container->setVisibleLabelsOfObjects(std::nullopt);
        // An empty payload would also pass the next check, so it is ruled out first.
        QVERIFY(!written().isEmpty());
        QVERIFY(!written().contains("visibleLabelsMode"));

        // No label has this identifier, so the list names nothing that exists and the result is no
        // restriction, not an empty set.
        board.container->setVisibleLabelIdentifiers({ QStringLiteral("gone") });
        QCOMPARE(board.container->visibleLabelsOfObjects(), LabelSet());
        board.container->setVisibleLabelIdentifiers({});
        QCOMPARE(board.container->visibleLabelsOfObjects(), LabelSet());
        QCOMPARE(board.shown(), names("rA rB rN G gB gN L lN"));
        // A mode this version does not know reads as the older meaning.
        board.container->setVisibleLabelsMode(7);
        QCOMPARE(board.container->visibleLabelsMode(), 0);
    }
};

QTEST_MAIN(TestVisibleLabels)
#include "tst_visiblelabels.moc"
