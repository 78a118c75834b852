// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ModelKinds.h"

#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiver.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorHandleDelegate.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"

#include <QCborArray>
#include <QPainter>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// Tests how colours, the handles that point at them and the container that lists them stay in step
// through edits, clean-up, undo and archiving. Most tests build a Board, take handles from
// objectUsing, then settle and clear the undo stack, so that a later step count stands for the
// edit under test alone. Handles that ask for equal components share one ECColor, which is why an
// edit through a handle is told apart from an edit on the colour. The index tests compare the
// container's lookups with a linear search. Labels and the drawn colour indicator are covered at
// the end.
class CountingHandleDelegate : public ECColorHandleDelegate {
public:
    int calls = 0;
    void colorInColorHandleDidChange(ECColorHandle*) override { ++calls; }
};

// Owns the document of one test; the accessors go through it on each call and cache nothing.
// Delegates and spies that a test declares after its board are destroyed before the document,
// because locals go in reverse order.
struct Board {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECObjectsContainer* container() const { return document->primaryObjectsContainer(); }
    ECColorsContainer* colors() const { return container()->colorsContainer(); }
    QUndoStack* stack() const { return document->undoManager(); }
    // Closes the implicit undo group that gathers the edits made so far. Without it, edits that a
    // test wants as separate steps would still share one open group when it counts, clears or
    // undoes.
    void settle() const { ECUndo::closeImplicitGroup(stack()); }
    // An object of the artboard holding a handle on the colour r, g, b.
    ECColorHandle* objectUsing(float r, float g, float b)
    {
        // The box goes into the artboard and is also handed to the handle, which is how a colour
        // can report the objects that use it: two calls with the same components give two
        // referencing objects.
        auto* box = new TestBoxObject(container());
        container()->addObject(box);
        auto* handle = new ECColorHandle(colors(), nullptr, box);
        // A listed colour with equal components is returned instead of a new one, so two calls
        // with 1, 0, 0 end on the same ECColor. Alpha is fixed at 1.
        handle->setColor(colors()->colorMatchingOrAdding(r, g, b, 1));
        return handle;
    }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name without that ending, which then runs once per row.
class TestColors : public QObject {
    Q_OBJECT
private slots:
    void componentsAreClampedAndEditsUndo()
    {
        Board b;
        ECColorHandle* first = b.objectUsing(1, 0, 0);
        ECColorHandle* second = b.objectUsing(1, 0, 0);
        QCOMPARE(first->color(), second->color());
        ECColor* color = first->color();
        b.settle();
        // Building the objects recorded steps of its own. They are dropped here so that the count
        // of 1 further down can only be the colour edit.
        b.stack()->clear();
        CountingHandleDelegate delegate;
        second->setDelegate(&delegate);
        QSignalSpy handleSpy(second, &ECColorHandle::valueChanged);
        QSignalSpy colorSpy(color, &ECColor::valueChanged);
        const QString hashBefore = color->colorHash();
        color->setR(2.0f, -1.0f, 0.5f, 0.25f); // straight to the colour: every user follows
        // Components are cut to the range 0 to 1: the 2.0 given for red becomes 1 and the -1.0 for
        // green becomes 0, while 0.5 and 0.25 pass unchanged.
        QCOMPARE(color->r(), 1.0f);
        QCOMPARE(color->g(), 0.0f);
        QCOMPARE(color->a(), 0.25f);
        QVERIFY(color->colorHash() != hashBefore);
        // The signal carries the name of the changed property. Searching the spy instead of
        // counting its entries leaves room for signals about other properties in the same edit.
        QVERIFY(colorSpy.contains(QVariantList { QStringLiteral("colorHash") }));
        QVERIFY(handleSpy.contains(QVariantList { QStringLiteral("color") }));
        // Blue and alpha both changed, yet the handle's delegate hears of the edit once.
        QCOMPARE(delegate.calls, 1);
        QCOMPARE(color->findReferencingBaseObjectsOfColor().size(), 2);
        b.settle();
        QCOMPARE(b.stack()->count(), 1);
        b.stack()->undo();
        // One undo takes back the whole call: blue returns from 0.5 to 0 and alpha from 0.25 to 1.
        QCOMPARE(color->b(), 0.0f);
        QCOMPARE(color->a(), 1.0f);
        b.stack()->redo();
        QCOMPARE(color->b(), 0.5f);
    }

    // An edit naming a handle as its origin changes what that handle colours and nothing
    // else, unless the colour is one the user made (a document colour, meant to be shared);
    // an edit made straight to the colour changes every user. One undo step either way.
    void handleEditsStayWithTheirHandle_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("userCreated");
        QTest::addColumn<bool>("throughHandle");
        QTest::addColumn<bool>("handleKeepsItsColour");
        // The only row in which the handle leaves its colour: the edit names the handle, another
        // handle uses the same colour, and the user did not make it. The edited handle turns red
        // on a colour of its own while the other stays blue.
        QTest::newRow("shared canvas colour, handle") << true << false << true << false;
        QTest::newRow("shared canvas colour, direct") << true << false << false << true;
        QTest::newRow("shared user colour, handle") << true << true << true << true;
        QTest::newRow("shared user colour, direct") << true << true << false << true;
        // With no second user there is nobody to shield from the edit, so the colour is changed in
        // place even when the handle is named.
        QTest::newRow("own canvas colour, handle") << false << false << true << true;
        QTest::newRow("own canvas colour, direct") << false << false << false << true;
        QTest::newRow("own user colour, handle") << false << true << true << true;
        QTest::newRow("own user colour, direct") << false << true << false << true;
    }
    void handleEditsStayWithTheirHandle()
    {
        QFETCH(bool, shared);
        QFETCH(bool, userCreated);
        QFETCH(bool, throughHandle);
        QFETCH(bool, handleKeepsItsColour);
        Board b;
        ECColorHandle* edited = b.objectUsing(0, 0, 1);
        ECColor* blue = edited->color();
        if (userCreated) {
            // The colour from objectUsing is not a user colour, so these rows make one with
            // newColor, give it the same blue and move the handle to it.
            ECColor* user = b.colors()->newColor();
            user->setR(0, 0, 1, 1);
            edited->setColor(user);
            blue = user;
        }
        ECColorHandle* other = nullptr;
        if (shared) {
            // Starts on white and is then moved to the blue, so that both handles hold the same
            // ECColor and not merely equal components.
            other = b.objectUsing(1, 1, 1);
            other->setColor(blue);
        }
        b.settle();
        b.stack()->clear();
        // Taken once the set-up is complete, so that only a colour added by the edit can change
        // the difference.
        const int coloursBefore = int(b.colors()->colors().size());

        // The last argument names the origin of the edit: the handle, or null for an edit meant
        // for the colour itself. Read edited->color() again afterwards, since the handle may have
        // been moved to another colour.
        edited->color()->setR(1, 0, 0, 1, throughHandle ? edited : nullptr);
        b.settle();
        QCOMPARE(edited->color()->platformColor(), QColor(Qt::red));
        // Compares pointers, because the value alone cannot tell the cases apart: the edited
        // handle shows red either way, on the old ECColor or on a new one.
        QCOMPARE(edited->color() == blue, handleKeepsItsColour);
        if (other) {
            // The other user follows only when the edit was meant for the colour itself.
            QCOMPARE(other->color()->platformColor(), QColor(handleKeepsItsColour ? Qt::red : Qt::blue));
            QCOMPARE(other->color(), blue);
        }
        // Splitting off a colour adds exactly one to the container; an edit in place adds none.
        QCOMPARE(b.colors()->colors().size(), coloursBefore + (handleKeepsItsColour ? 0 : 1));
        // A colour split off by an edit must not count as made by the user, so only rows that
        // began with a user colour may end on one.
        QVERIFY(!edited->color()->isUserCreated() || userCreated);
        // In the split case, adding the colour and moving the handle have to land in the same
        // step, or one undo would leave half of the edit behind.
        QCOMPARE(b.stack()->count(), 1);

        b.stack()->undo();
        // Undo has to return the handle to the very same ECColor, restore its blue and take a
        // split-off colour out of the container again.
        QCOMPARE(edited->color(), blue);
        QCOMPARE(blue->platformColor(), QColor(Qt::blue));
        QCOMPARE(b.colors()->colors().size(), coloursBefore);
        b.stack()->redo();
        QCOMPARE(edited->color()->platformColor(), QColor(Qt::red));
        QCOMPARE(edited->color() == blue, handleKeepsItsColour);
        if (other)
            QCOMPARE(other->color()->platformColor(), QColor(handleKeepsItsColour ? Qt::red : Qt::blue));
    }

    // Sets up five handles on three colours, one blue, three red and one green, so red leads by
    // usage with a count of 3.
    void usageCountingSortingAndCleanUp()
    {
        Board b;
        b.objectUsing(0, 0, 1);
        ECColorHandle* red1 = b.objectUsing(1, 0, 0);
        b.objectUsing(1, 0, 0);
        b.objectUsing(0, 1, 0);
        b.objectUsing(1, 0, 0);
        b.colors()->cleanUp(); // new handles start on black
        const QList<ECColor*> byUsage = b.colors()->colorsSortedByUsage();
        QCOMPARE(byUsage.first(), red1->color());
        QCOMPARE(ECColorsContainer::usageCount(byUsage.first()), 3);
        const QList<ECColor*> byHue = b.colors()->colorsSortedByHue();
        // The hues are 0 degrees for red, 120 for green and 240 for blue, which puts red first and
        // blue last.
        QCOMPARE(byHue.first()->platformColor(), QColor(Qt::red));
        QCOMPARE(byHue.last()->platformColor(), QColor(Qt::blue));

        ECColor* user = b.colors()->newColor();
        QVERIFY(user->isUserCreated());
        // No handle points at this colour, yet it is listed here, while the colours made through
        // handles are left out.
        QCOMPARE(b.colors()->userCreatedColorsSortedByUsage(), (QList<ECColor*> { user }));

        // A colour nobody uses disappears on clean-up, unless clean-up is suspended.
        ECColorHandle* green = b.objectUsing(0, 0.5f, 0);
        ECColor* unused = green->color();
        // Moves away the only handle of the dark green, which drops its usage to 0 but leaves it
        // listed until a clean-up runs.
        green->setColor(red1->color());
        QCOMPARE(ECColorsContainer::usageCount(unused), 0);
        // While clean-up is suspended, cleanUp leaves the unused colour alone. The matching resume
        // call brings the suspend count back to zero and, given true, does the clean-up itself.
        b.colors()->suspendCleaningUpColors();
        b.colors()->cleanUp();
        QVERIFY(b.colors()->colors().contains(unused));
        b.colors()->resumeCleaningUpColorsAndCleanUpIfSuspendCountIsZero(true);
        QVERIFY(!b.colors()->colors().contains(unused));
        QVERIFY(b.colors()->colors().contains(user)); // the user's colours stay
    }

    // The first half checks that pointing a handle at another colour is an undoable change, the
    // second how a handle behaves without a container.
    void handleRepointsWithUndoAndFreeHandlesHoldACopy()
    {
        Board b;
        ECColorHandle* handle = b.objectUsing(1, 0, 0);
        ECColor* red = handle->color();
        ECColor* blue = b.colors()->colorMatchingOrAdding(0, 0, 1, 1);
        b.settle();
        b.stack()->clear();
        handle->setColor(blue);
        b.settle();
        QCOMPARE(handle->color(), blue);
        b.stack()->undo();
        QCOMPARE(handle->color(), red);

        // With no container behind it, this handle takes a copy in setColor. Turning the source
        // down to 0.5 blue afterwards therefore leaves the copy at 1.
        ECColorHandle free(nullptr, nullptr, nullptr);
        free.setColor(blue);
        QVERIFY(free.color() != blue);
        QCOMPARE(free.color()->platformColor(), blue->platformColor());
        blue->setR(0, 0, 0.5f, 1);
        QCOMPARE(free.color()->b(), 1.0f);
        // The text form is red, green, blue and alpha with two hex digits each. Alpha comes last,
        // unlike in QColor's own #AARRGGBB form, so the two cannot be swapped.
        QCOMPARE(free.colorString(), QStringLiteral("#0000ffff"));
        free.setColorString(QStringLiteral("#00ff0080"));
        QCOMPARE(free.color()->g(), 1.0f);
        // The last two digits, 80, are 128 in decimal, hence an alpha of 128 / 255 and not exactly
        // one half.
        QCOMPARE(free.color()->a(), 128 / 255.0f);
    }

    // A colour lists its handles exactly whether it serves a few (kept in a plain list) or
    // many (kept with an index), through repointing, deletion and undo.
    void colourListsItsHandlesAtAnyCount_data()
    {
        QTest::addColumn<int>("count");
        // The row of 1 has no handle to move to blue, and 16, 17 and 18 differ by a single handle,
        // so the deletions further down take one row to the size of the next.
        for (const int count : { 1, 2, 16, 17, 18, 40 })
            QTest::newRow(qPrintable(QString::number(count))) << count;
    }

    void colourListsItsHandlesAtAnyCount()
    {
        QFETCH(int, count);
        Board b;
        QList<ECColorHandle*> handles;
        for (int i = 0; i < count; ++i)
            handles.append(b.objectUsing(1, 0, 0));
        ECColor* red = handles.first()->color();
        ECColor* blue = b.colors()->colorMatchingOrAdding(0, 0, 1, 1);
        // The order of colorHandles is not part of what is tested, so both sides are sorted by
        // address before they are compared.
        auto sorted = [](QList<ECColorHandle*> list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        QCOMPARE(sorted(red->colorHandles()), sorted(handles));
        b.settle();
        b.stack()->clear();
        // Every other handle moves to blue, and back on undo.
        QList<ECColorHandle*> moved, stayed;
        // Odd positions move: of 17 handles 8 go to blue and 9 stay, of 40 half go, and of 1 none
        // does.
        for (int i = 0; i < count; ++i) {
            (i % 2 ? moved : stayed).append(handles.at(i));
            if (i % 2)
                handles.at(i)->setColor(blue);
        }
        QCOMPARE(sorted(red->colorHandles()), sorted(stayed));
        QCOMPARE(sorted(blue->colorHandles()), sorted(moved));
        QCOMPARE(ECColorsContainer::usageCount(red), int(stayed.size()));
        b.settle();
        // All moves were closed into one group, so a single undo brings every handle back. In the
        // row of one nothing was recorded, and undo on an empty QUndoStack has no effect.
        b.stack()->undo();
        QCOMPARE(sorted(red->colorHandles()), sorted(handles));
        QVERIFY(blue->colorHandles().isEmpty());
        // A handle that goes leaves the list; one pointed at its own colour again shows once.
        delete handles.takeLast();
        if (!handles.isEmpty()) // the row of one has none left
            handles.first()->setColor(red);
        QCOMPARE(sorted(red->colorHandles()), sorted(handles));
        QCOMPARE(red->findReferencingBaseObjectsOfColor().size(), handles.size());
        QCOMPARE(ECColorsContainer::usageCount(red), int(handles.size()));
        // Handles that go and new ones, likely at the same addresses, are listed once each.
        for (int i = 0; i < 3 && !handles.isEmpty(); ++i) {
            // Each round swaps one handle for a new one, so the count stays the same. The new
            // handle asks for 1, 0, 0 and must get the red already listed, not a second red.
            delete handles.takeFirst();
            handles.append(b.objectUsing(1, 0, 0));
            QCOMPARE(handles.last()->color(), red);
        }
        QCOMPARE(sorted(red->colorHandles()), sorted(handles));
        // A colour that goes first leaves its handles pointing at nothing, never at it.
        b.stack()->clear();
        // The colour is taken out of the container and then deleted by the test. The stack was
        // cleared before, so no recorded step can still reach it.
        b.colors()->takeColorRaw(red);
        delete red;
        for (ECColorHandle* handle : std::as_const(handles))
            QCOMPARE(handle->color(), nullptr);
    }

    // Every step of each row is checked against a plain scan of the list: the first colour
    // with an identifier or a value is the one the container answers.
    void colourIndexesFollowEveryChange_data()
    {
        // A step is a verb with arguments split at spaces. "object" and "user" take three
        // components and append a colour to made; "set" takes a position in made and three
        // components; "remove" takes a position; "rename" takes a position and the new identifier;
        // "undo" and "redo" stand alone.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("askEveryStep");
        // The fourth step asks for red again and gets the first colour back, so made then holds
        // the same pointer twice.
        QTest::newRow("add") << QStringList { "object 1 0 0", "object 0 1 0", "user 0 0 1", "object 1 0 0" } << true;
        // While colour 0 is removed, made still holds it, but a lookup by its identifier has to
        // give null until undo lists it again.
        QTest::newRow("remove, undo, redo")
            << QStringList { "user 1 0 0", "user 0 1 0", "remove 0", "undo", "redo", "undo" } << true;
        QTest::newRow("change, undo, redo")
            << QStringList { "object 1 0 0", "object 0 1 0", "set 0 0 0 1", "undo", "redo", "set 1 0 1 0" } << true;
        // Setting colour 1 to red gives two listed colours the same value. The one listed first
        // has to answer for red, and after undo green must be found again.
        QTest::newRow("change onto another colour's value")
            << QStringList { "object 1 0 0", "object 0 1 0", "set 1 1 0 0", "undo" } << true;
        QTest::newRow("identifier change, undo")
            << QStringList { "user 1 0 0", "user 0 1 0", "rename 1 fresh", "undo", "redo" } << true;
        // One UUID in two cases is two identifiers.
        QTest::newRow("identifiers differing in case") << QStringList { "user 1 0 0",
                                                                        "user 0 1 0",
                                                                        "rename 0 0f8fad5b-d9cb-469f-a165-70867728950e",
                                                                        "rename 1 0F8FAD5B-D9CB-469F-A165-70867728950E",
                                                                        "undo",
                                                                        "undo",
                                                                        "redo" }
                                                       << true;
        // What a damaged file or an edit can bring: two colours with one identifier.
        QTest::newRow("duplicate identifiers")
            << QStringList { "user 1 0 0", "user 0 1 0", "rename 1 same", "rename 0 same",
                             "remove 0",   "undo",       "remove 1",      "undo" }
            << true;
        // Nothing asks until the end: the indexes, made on the first question, see every change.
        QTest::newRow("changes before the first question")
            << QStringList { "user 1 0 0", "user 0 1 0", "user 0 0 1",     "set 0 0 1 1", "rename 1 fresh",
                             "remove 2",   "undo",       "rename 2 fresh", "redo",        "undo" }
            << false;
    }

    // Plays the steps of a row and then asks the container for each identifier and value met so
    // far, checking its answers against a search of the listed colours.
    void colourIndexesFollowEveryChange()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, askEveryStep);
        Board b;
        QList<ECColor*> made; // kept alive by the artboard or by undo steps
        // Collected after each step and never trimmed, so values that colours have since lost are
        // asked for too. In the row "change, undo, redo", red is still asked for after colour 0
        // has become blue.
        QList<ECColorsContainer::ComponentsKey> values;
        for (const QString& step : std::as_const(steps)) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString verb = words.first();
            const auto number = [&](int i) { return words.at(i).toFloat(); };
            b.settle();
            if (verb == QLatin1String("object")) {
                made.append(b.objectUsing(number(1), number(2), number(3))->color());
            } else if (verb == QLatin1String("user")) {
                ECColor* color = b.colors()->newColor();
                color->setR(number(1), number(2), number(3), 1);
                made.append(color);
            } else if (verb == QLatin1String("set")) {
                made.at(words.at(1).toInt())->setR(number(2), number(3), number(4), 1);
            } else if (verb == QLatin1String("remove")) {
                b.colors()->removeColor(made.at(words.at(1).toInt()));
            } else if (verb == QLatin1String("rename")) {
                made.at(words.at(1).toInt())->setUniqueIdentifier(words.at(2));
            } else if (verb == QLatin1String("undo")) {
                b.stack()->undo();
            } else if (verb == QLatin1String("redo")) {
                b.stack()->redo();
            }
            // Closes the verb into its own undo step, so that a later "undo" takes back one verb
            // and not several.
            b.settle();
            for (ECColor* color : std::as_const(made))
                values.append(ECColorsContainer::componentsKeyOf(color));
            // Compares addresses, not text, since a row may hold "undo" more than once and only
            // the position tells which one is last. This works because as_const and constLast both
            // refer to the list's own elements, without detaching it.
            if (!askEveryStep && &step != &steps.constLast())
                continue;

            // A snapshot: QList shares its data only until a write, so this copy keeps its
            // contents while the questions below add colours and take them out again.
            const QList<ECColor*> listed = b.colors()->colors();
            for (ECColor* color : std::as_const(made)) {
                const QString identifier = color->uniqueIdentifier();
                const auto sameIdentifier = std::find_if(
                    listed.cbegin(), listed.cend(), [&](ECColor* c) { return c->uniqueIdentifier() == identifier; });
                // The first listed colour with the identifier is expected, which need not be the
                // one asked about when two share it. A removed colour gives null unless a listed
                // one has the same identifier.
                QCOMPARE(b.colors()->colorWithUniqueIdentifier(identifier),
                         sameIdentifier == listed.cend() ? nullptr : *sameIdentifier);
            }
            // Every value seen so far: answered by the first listed colour with it, or added.
            for (const ECColorsContainer::ComponentsKey& value : std::as_const(values)) {
                const auto sameValue = std::find_if(listed.cbegin(), listed.cend(), [&](ECColor* c) {
                    return ECColorsContainer::componentsKeyOf(c) == value;
                });
                // Asking can change the container, because a value without a match is added. Such
                // a colour is taken out and deleted below, so that it cannot answer in a later
                // round.
                ECColor* answer = b.colors()->colorMatchingOrAdding(value.r, value.g, value.b, value.a);
                if (sameValue != listed.cend()) {
                    QVERIFY2(answer == *sameValue, qPrintable(step));
                } else {
                    // The snapshot was taken before the question, so a colour missing from it was
                    // added by this very call.
                    QVERIFY2(!listed.contains(answer), qPrintable(step));
                    QCOMPARE(ECColorsContainer::componentsKeyOf(answer), value);
                    b.colors()->takeColorRaw(answer);
                    delete answer;
                }
            }
            // The questions must leave the list as it was, order included, since the next step
            // builds on it.
            QCOMPARE(b.colors()->colors(), listed);
        }
    }

    // A file naming one colour identifier twice opens mended: the first colour keeps the
    // identifier and every reference to it, the second gets one of its own; nothing is
    // resolved to either colour at random.
    void fileWithDuplicateColourIdentifiersIsMended()
    {
        Board b;
        b.objectUsing(1, 0, 0);
        b.objectUsing(0, 1, 0);
        // The document is turned into a CBOR map so that a single field can be altered before it
        // is read back.
        QCborMap map = ECArchiver::encodeDocument(b.document.get());
        QCborArray containers = map.value(QStringLiteral("containers")).toArray();
        QCborMap container = containers.at(0).toMap();
        QCborArray colors = container.value(QStringLiteral("colors")).toArray();
        QVERIFY(colors.size() >= 2);
        QCborMap first = colors.at(0).toMap();
        QCborMap second = colors.at(1).toMap();
        // Gives the second colour the first one's identifier. The QCbor containers are values, so
        // each altered copy has to be put back into its parent, from the colour up to the outer
        // map, or the change would be lost.
        second.insert(QStringLiteral("uniqueIdentifier"), first.value(QStringLiteral("uniqueIdentifier")));
        colors[1] = second;
        container.insert(QStringLiteral("colors"), colors);
        containers[0] = container;
        map.insert(QStringLiteral("containers"), containers);
        const QByteArray bytes = ECArchiveFormat::wrap(QCborValue(map).toCbor(), 1, ECArchiveFormat::formatMinor);
        // The unaltered document is opened first, which shows that the archive reads well before
        // the doubled identifier comes in.
        std::unique_ptr<ECDocument> intact(
            ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(b.document.get())));
        QVERIFY(intact);
        // Has to come before the read that warns. Qt Test also fails the test if the expected
        // message never arrives, so this checks that the mending is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Repeated identifiers mended: ")));
        std::unique_ptr<ECDocument> mended(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(mended);
        const QString identifier = first.value(QStringLiteral("uniqueIdentifier")).toString();
        ECColorsContainer* read = mended->primaryObjectsContainer()->colorsContainer();
        // Mending gives out a new identifier and drops no colour, so the count is unchanged.
        QCOMPARE(read->colors().size(), colors.size());
        QCOMPARE(read->colorWithUniqueIdentifier(identifier), read->colors().first());
        QVERIFY(read->colors().at(1)->uniqueIdentifier() != identifier);
        // Each later colour must be found under its own identifier, which also shows that no two
        // of them share one.
        for (ECColor* color : read->colors().mid(1))
            QVERIFY(read->colorWithUniqueIdentifier(color->uniqueIdentifier()) == color);
        mended->teardown();
        intact->teardown();
    }

    void userDescriptionTypingMergesIntoOneStep()
    {
        Board b;
        ECColor* color = b.colors()->newColor();
        b.settle();
        // Whatever making the colour recorded is counted here, so the sum below also shows that
        // typing does not merge into that earlier step.
        const int before = b.stack()->count();
        color->setUserColorDescription(QStringLiteral("S"));
        b.settle();
        color->setUserColorDescription(QStringLiteral("Su"));
        b.settle();
        color->setUserColorDescription(QStringLiteral("Sun"));
        b.settle();
        // Each edit was settled by itself, yet the three merge into one step, and a single undo
        // goes from "Sun" straight back to no description.
        QCOMPARE(b.stack()->count(), before + 1);
        b.stack()->undo();
        QCOMPARE(color->userColorDescription(), QString());
    }

    void colourIndicatorDrawsCheckerboardUnderTranslucentColour()
    {
        auto* color = new ECColor();
        color->setR(1, 0, 0, 0.5f);
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent, so an alpha of 255 at the checked pixel has to come from the
        // indicator.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ECColor::drawColorIndicatorOfColor(color, &painter, QRectF(0, 0, 20, 20), true, false);
        // A null colour with an empty rectangle has to be accepted as well; the pixel is checked
        // after this call.
        ECColor::drawColorIndicatorOfColor(nullptr, &painter, QRectF(0, 0, 0, 0), true, false);
        painter.end();
        const QColor inside = image.pixelColor(5, 5);
        QCOMPARE(inside.alpha(), 255);
        QVERIFY(inside.red() > inside.green());
        // Half-opaque red adds nothing to green, so green is about half of the backdrop: more than
        // 60 needs a backdrop above roughly 120, and black would give 0.
        QVERIFY(inside.green() > 60); // the checkerboard shows through
        delete color;
    }

    void removedLabelsAssignmentsReturnOnUndo()
    {
        Board b;
        ECLabel* label = b.container()->addNewLabel(QStringLiteral("Logo"), Qt::blue);
        auto* one = new TestBoxObject(b.container());
        auto* two = new TestBoxObject(b.container());
        auto* none = new TestBoxObject(b.container());
        b.container()->addObject(one);
        b.container()->addObject(two);
        b.container()->addObject(none);
        label->assignLabelToObject(one);
        label->assignLabelToObject(two);
        QCOMPARE(label->localizedObjectsCountString(), QStringLiteral("2 objects"));
        // Null in the set stands for objects without a label: here it comes from the third box and
        // the label from the first.
        QCOMPARE(ECLabel::allAssignedLabelsOfObjects({ one, none }), (QSet<ECLabel*> { label, nullptr }));
        b.container()->setVisibleLabelsOfObjects(QSet<ECLabel*> { label, nullptr });
        b.settle();
        b.stack()->clear();
        // One call has to clear the label from its objects, from the available labels and from the
        // visible set, all within one undo step.
        b.container()->removeLabel(label);
        QCOMPARE(one->assignedLabel(), nullptr);
        QVERIFY(b.container()->availableLabels().isEmpty());
        // Only the removed label leaves the visible set; the entry for unlabelled objects stays.
        // The expected value is wrapped in std::optional because QCOMPARE needs both sides to have
        // the same type.
        QCOMPARE(b.container()->visibleLabelsOfObjects(), std::optional<QSet<ECLabel*>>(QSet<ECLabel*> { nullptr }));
        b.settle();
        QCOMPARE(b.stack()->count(), 1);
        b.stack()->undo();
        // Undo has to bring back the same ECLabel object, since the lists and the assignments are
        // compared by pointer.
        QCOMPARE(b.container()->availableLabels(), (QList<ECLabel*> { label }));
        QCOMPARE(one->assignedLabel(), label);
        QCOMPARE(two->assignedLabel(), label);
        QCOMPARE(b.container()->visibleLabelsOfObjects(),
                 std::optional<QSet<ECLabel*>>(QSet<ECLabel*> { label, nullptr }));
        label->removeLabelFromObject(one);
        QCOMPARE(one->assignedLabel(), nullptr);
        // Goes from label to identifier and back, and has to end at the same object.
        QCOMPARE(b.container()->labelsForUniqueIdentifiers(ECObjectsContainer::uniqueIdentifiersForLabels({ label })),
                 (QList<ECLabel*> { label }));
        QVERIFY(!ECLabel::noLabelIconPlatformImage().isNull());
        QCOMPARE(label->labelIconPlatformImage().pixelColor(8, 8), QColor(Qt::blue));
    }
};

// Supplies main with an application object, and the .moc include below it is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestColors)
#include "tst_colors.moc"
