// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CombinePreviewWidget.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>
#include <QPointer>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {
// "Name<mode>" per member, e.g. "P3 Q1".
QString describeGroup(const ECGroupObject* group)
{
    QStringList members;
    for (ECBaseObject* member : group->subObjects())
        members << member->userName() + QString::number(member->enclosingGroupObjectCombineMode());
    return members.join(QLatin1Char(' '));
}

QStringList describe(const QList<CombineSuggestionPtr>& suggestions)
{
    QStringList lines;
    for (const CombineSuggestionPtr& suggestion : suggestions)
        lines << suggestion->title() + QStringLiteral(": ") + describeGroup(suggestion->resultGroup());
    return lines;
}

// Gives "*" for an object without a name and "-" for a null entry, so a bad entry shows in the
// comparison instead of crashing the test.
QStringList names(const QList<ECBaseObject*>& objects)
{
    QStringList list;
    for (ECBaseObject* object : objects)
        list << (object ? (object->userName().isEmpty() ? QStringLiteral("*") : object->userName())
                        : QStringLiteral("-"));
    return list;
}

// The stacking of every level: "A B [C D]" for a group G holding C and D is "A B G[C D]".
QString layout(const QList<ECBaseObject*>& objects)
{
    QStringList parts;
    for (ECBaseObject* object : objects) {
        QString part = object->userName().isEmpty() ? QStringLiteral("*") : object->userName();
        // Groups recurse, so a new unnamed group of A and C inside G, with B and D after it, reads
        // "G[*[A C] B D]".
        if (auto* group = qobject_cast<ECGroupObject*>(object))
            part += QLatin1Char('[') + layout(group->subObjects()) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// A document with a canvas on it, plus helpers that place named objects on its primary artboard.
// The canvas is declared after the document and so is destroyed before it. The order in the
// destructor matters too: floating widgets that were given the canvas and artboard go first, then
// the canvas lets go of the document, then the document is torn down.
struct Fixture {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECDocumentCanvasView canvas;

    Fixture() { canvas.setDocument(document.get()); }
    ~Fixture()
    {
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        // Objects released with deleteLater wait for an event loop that does not run here; this
        // delivers those deletions while the document still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        canvas.setDocument(nullptr);
        document->teardown();
    }
    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    QUndoStack* undo() const { return document->undoManager(); }

    static ECRectObject* rect(const QString& name, const QRectF& frame)
    {
        auto* object = new ECRectObject;
        object->setUserName(name);
        object->setFrame(frame);
        return object;
    }
    // On top of the artboard, outside the undo history.
    template <typename Object> Object* add(Object* object, ECObjectsContainer* container = nullptr)
    {
        (container ? container : artboard())->addObject(object);
        return object;
    }
    ECRectObject* addRect(const QString& name, const QRectF& frame) { return add(rect(name, frame)); }
    // A group of rectangles 40 × 40 apart, each overlapping the next.
    ECGroupObject* addGroup(const QString& name, const QStringList& members)
    {
        auto* group = new ECGroupObject(nullptr);
        group->setUserName(name);
        // Member i starts at x = 10 + 20 * i and is 40 wide: the first covers 10 to 50, the second
        // 30 to 70, so adjacent members share 20 points. The group is filled before it goes on the
        // artboard.
        for (int i = 0; i < members.size(); ++i)
            group->addSubObject(rect(members.at(i), QRectF(10 + 20 * i, 10, 40, 40)));
        return add(group);
    }
    // Also finds members of nested groups, but looks on the primary artboard only. The first match
    // wins, so names must be unique within a test; null means no object has the name.
    ECBaseObject* named(const QString& name) const
    {
        for (ECBaseObject* object : artboard()->allObjectsIncludingSubObjects())
            if (object->userName() == name)
                return object;
        return nullptr;
    }
    // Call this before reading the undo stack or checking which objects survive: it closes the
    // implicit undo group and carries out pending deferred deletions.
    void settle()
    {
        ECUndo::closeImplicitGroup(undo());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
}

// Covers the widget's work in the order it happens: picking candidate objects, building
// suggestions from them, applying one to the document with undo and redo, and drawing thumbnails.
// Tests with a _data partner run once per row, and those that need a document make a fresh
// Fixture, so rows do not affect each other.
class TestCombinePreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // --- The engine

    void neighbours_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("inGroup");
        QTest::addColumn<bool>("withContainer");
        QTest::addColumn<QStringList>("expected");
        // The subject comes first, then the sibling below it, then the one above. A has nothing
        // below, so the answer is A, B; C lies between B and the group G, so it is C, B, G.
        QTest::newRow("first sibling") << "A" << false << true << QStringList { "A", "B" };
        QTest::newRow("middle sibling") << "B" << false << true << QStringList { "B", "A", "C" };
        QTest::newRow("below a group") << "C" << false << true << QStringList { "C", "B", "G" };
        // A group member looks among its group's members and not beyond: O, the last, gets N and
        // nothing from the artboard.
        QTest::newRow("middle of a group") << "N" << true << true << QStringList { "N", "M", "O" };
        QTest::newRow("last of a group") << "O" << true << true << QStringList { "O", "N" };
        QTest::newRow("not among the siblings") << "X" << false << true << QStringList { "X" };
        QTest::newRow("no container") << "B" << false << false << QStringList {};
    }
    void neighbours()
    {
        QFETCH(QString, object);
        QFETCH(bool, withContainer);
        QFETCH(QStringList, expected);
        Fixture f;
        f.addRect(QStringLiteral("A"), QRectF(0, 0, 10, 10));
        f.addRect(QStringLiteral("B"), QRectF(0, 0, 10, 10));
        f.addRect(QStringLiteral("C"), QRectF(0, 0, 10, 10));
        // G begins at 10, 10, where C ends, so the two share no area. C still lists G, as
        // neighbours are found by stacking and not by overlap.
        f.addGroup(QStringLiteral("G"), { QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O") });
        std::unique_ptr<ECRectObject> stranger(Fixture::rect(QStringLiteral("X"), QRectF(0, 0, 10, 10)));
        ECBaseObject* subject = object == QLatin1String("X") ? stranger.get() : f.named(object);
        QVERIFY(subject);
        // Without a container the answer is empty and lacks even the subject; with one, a subject
        // that is not in it is returned alone.
        const QList<ECBaseObject*> found = CombinePreviewWidget::combineObjectsForSingleSelectedObject(
            subject, withContainer ? f.artboard() : nullptr);
        QCOMPARE(names(found), expected);
    }

    void unsuitableObjects_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");
        // A member is dropped when a group that holds it is also listed, even if the member comes
        // first. M stays in the row with B and A because G is not listed there.
        QTest::newRow("a group and its member") << QStringList { "N", "G", "A" } << QStringList { "G", "A" };
        // L is not a direct member of H: it sits in K, which sits in H, so the check has to climb
        // more than one level.
        QTest::newRow("a member deeper down") << QStringList { "A", "H", "L" } << QStringList { "A", "H" };
        QTest::newRow("background") << QStringList { "A", "background", "B" } << QStringList { "A", "B" };
        QTest::newRow("order kept") << QStringList { "B", "M", "A" } << QStringList { "B", "M", "A" };
        QTest::newRow("another artboard") << QStringList { "A", "Z", "B" } << QStringList { "A", "B" };
    }
    void unsuitableObjects()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        Fixture f;
        f.addRect(QStringLiteral("A"), QRectF(0, 0, 10, 10));
        f.addRect(QStringLiteral("B"), QRectF(0, 0, 10, 10));
        f.addGroup(QStringLiteral("G"), { QStringLiteral("M"), QStringLiteral("N") });
        // H holds K holds L.
        auto* k = new ECGroupObject(nullptr);
        k->setUserName(QStringLiteral("K"));
        k->addSubObject(Fixture::rect(QStringLiteral("L"), QRectF(0, 0, 10, 10)));
        auto* h = new ECGroupObject(nullptr);
        h->setUserName(QStringLiteral("H"));
        h->addSubObject(k);
        f.add(h);
        ECBackgroundObject* background = ECBackgroundObject::backgroundObjectForObjectsContainer(f.artboard());
        background->setUserName(QStringLiteral("background"));
        f.add(background);
        ECObjectsContainer* other = f.document->addNewObjectsContainer();
        ECRectObject* z = f.add(Fixture::rect(QStringLiteral("Z"), QRectF(0, 0, 10, 10)), other);

        QList<ECBaseObject*> objects;
        for (const QString& name : given) {
            ECBaseObject* object = name == QLatin1String("Z") ? z : f.named(name);
            QVERIFY2(object, qPrintable(name));
            objects << object;
        }
        QCOMPARE(names(CombinePreviewWidget::eliminateUnsuitableObjectsFromSuggestedObjects(objects, f.artboard())),
                 expected);
    }

    void suggestionsForThreeObjects()
    {
        Fixture f;
        // Every pair and all three overlap; each also has a part of its own.
        ECRectObject* p = f.addRect(QStringLiteral("P"), QRectF(0, 0, 60, 60));
        // Q covers 30 to 90 by 10 to 70 and R covers 15 to 75 by 30 to 90. All three share the
        // square from 30, 30 to 60, 60, so no suggestion falls away for want of an overlap.
        ECRectObject* q = f.addRect(QStringLiteral("Q"), QRectF(30, 10, 60, 60));
        ECRectObject* r = f.addRect(QStringLiteral("R"), QRectF(15, 30, 60, 60));
        // P's own mode shows where a member keeps its mode.
        p->setEnclosingGroupObjectCombineMode(3);
        f.settle();
        const int steps = f.undo()->count();
        // Three objects give 14 suggestions: one union, six subtractions (for each base one other
        // object, then both), three intersections and four exclusions (three pairs, then all).
        const QList<CombineSuggestionPtr> suggestions
            = CombinePreviewWidget::suggestCombinesForObjects({ p, q, r }, f.artboard());
        // The digits in the expected strings are modes: 0 adds, 1 subtracts, 2 intersects and 3
        // excludes. The first member keeps its own mode and the others take one that suits the
        // operation. So P stays 3 as the base in "P3 Q1", but becomes 0 in "R0 P0 Q2", where it
        // comes second and Q is the one that intersects.
        const QString add = localized(QStringLiteral("_LayersContentViewBaseRowView_CombineMode_Add"));
        const QString sub = localized(QStringLiteral("_CombinePreview_SubtractTitle"));
        const QString inter = localized(QStringLiteral("_CombinePreview_IntersectTitle"));
        const QString xr = localized(QStringLiteral("_CombinePreview_ExcludeTitle"));
        // Every tile has a name of its own that says which object is cut by which.
        const QStringList expected {
            add + QStringLiteral(": P3 Q0 R0"),
            sub.arg(QStringLiteral("Q"), QStringLiteral("P")) + QStringLiteral(": P3 Q1"),
            sub.arg(QStringLiteral("Q, R"), QStringLiteral("P")) + QStringLiteral(": P3 Q1 R1"),
            sub.arg(QStringLiteral("P"), QStringLiteral("Q")) + QStringLiteral(": Q0 P1"),
            sub.arg(QStringLiteral("P, R"), QStringLiteral("Q")) + QStringLiteral(": Q0 P1 R1"),
            sub.arg(QStringLiteral("P"), QStringLiteral("R")) + QStringLiteral(": R0 P1"),
            sub.arg(QStringLiteral("P, Q"), QStringLiteral("R")) + QStringLiteral(": R0 P1 Q1"),
            inter.arg(QStringLiteral("P"), QStringLiteral("R, Q")) + QStringLiteral(": R0 Q0 P2"),
            inter.arg(QStringLiteral("Q"), QStringLiteral("R, P")) + QStringLiteral(": R0 P0 Q2"),
            inter.arg(QStringLiteral("R"), QStringLiteral("Q, P")) + QStringLiteral(": Q0 P0 R2"),
            xr.arg(QStringLiteral("P, Q")) + QStringLiteral(": P3 Q3"),
            xr.arg(QStringLiteral("P, R")) + QStringLiteral(": P3 R3"),
            xr.arg(QStringLiteral("Q, R")) + QStringLiteral(": Q0 R3"),
            xr.arg(QStringLiteral("P, Q, R")) + QStringLiteral(": P3 Q3 R3"),
        };
        QCOMPARE(describe(suggestions), expected);
        QStringList titles;
        for (const CombineSuggestionPtr& suggestion : suggestions)
            titles << suggestion->title();
        titles.removeDuplicates();
        QCOMPARE(titles.size(), suggestions.size());
        // The union leaves the members' modes as they were, P3 Q0 R0, so it counts as the current
        // state of the objects; it must come first.
        QVERIFY(suggestions.first()->isCurrentStateOfObjects());
        for (qsizetype i = 1; i < suggestions.size(); ++i)
            QVERIFY(!suggestions.at(i)->isCurrentStateOfObjects());
        // Members are copies that keep the originals' identifiers; the groups are detached.
        for (const CombineSuggestionPtr& suggestion : suggestions) {
            QVERIFY(!suggestion->resultGroup()->objectsContainer());
            for (ECBaseObject* member : suggestion->resultGroup()->subObjects()) {
                QVERIFY(member != p && member != q && member != r);
                QCOMPARE(member->uniqueIdentifier(), f.named(member->userName())->uniqueIdentifier());
            }
        }
        // Building them recorded nothing and changed no original.
        QCOMPARE(f.undo()->count(), steps);
        QCOMPARE(p->enclosingGroupObjectCombineMode(), 3);
        QCOMPARE(q->enclosingGroupObjectCombineMode(), 0);
    }

    void suggestionCounts_data()
    {
        QTest::addColumn<QList<QRectF>>("frames");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("intersections");
        const QRectF a(0, 0, 40, 40);
        QTest::newRow("four overlapping: nothing is lost")
            << QList<QRectF> { a, a.translated(20, 0), a.translated(0, 20), a.translated(20, 20) } << 18 << 4;
        // Six for a pair: one union, two subtractions, two intersections and one exclusion. The
        // disjoint pair in the next row loses the two intersections and keeps the other four.
        QTest::newRow("two overlapping") << QList<QRectF> { a, a.translated(20, 20) } << 6 << 2;
        QTest::newRow("two disjoint: no intersection") << QList<QRectF> { a, a.translated(100, 0) } << 4 << 0;
        QTest::newRow("one: nothing") << QList<QRectF> { a } << 0 << 0;
    }
    void suggestionCounts()
    {
        QFETCH(QList<QRectF>, frames);
        QFETCH(int, count);
        QFETCH(int, intersections);
        Fixture f;
        QList<ECBaseObject*> objects;
        for (const QRectF& frame : frames)
            objects << f.addRect(QString(QChar(char16_t(u'A' + objects.size()))), frame);
        const QList<CombineSuggestionPtr> suggestions
            = CombinePreviewWidget::suggestCombinesForObjects(objects, f.artboard());
        QCOMPARE(suggestions.size(), count);
        // Cuts the fixed words out of the title pattern: first the part before %1, then what
        // follows %2 in it. A pattern of the form "%2 x %1" gives " x ", which marks an
        // intersection title. This relies on %2 standing before %1 in the pattern.
        const QString inter = localized(QStringLiteral("_CombinePreview_IntersectTitle"))
                                  .section(QStringLiteral("%1"), 0, 0)
                                  .section(QStringLiteral("%2"), 1);
        QCOMPARE(int(std::count_if(suggestions.begin(), suggestions.end(),
                                   [&](const CombineSuggestionPtr& s) { return s->title().contains(inter); })),
                 intersections);
    }

    void canSuggest_data()
    {
        QTest::addColumn<QList<QRectF>>("frames");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("onOtherArtboard");
        QTest::addColumn<bool>("expected");
        const QRectF a(0, 0, 40, 40);
        QTest::newRow("nothing") << QList<QRectF> { a } << QList<int> {} << false << false;
        // Disjoint objects are refused here, although suggestCombinesForObjects still gives four
        // suggestions for such a pair.
        QTest::newRow("two disjoint") << QList<QRectF> { a, a.translated(100, 0) } << QList<int> { 0, 1 } << false
                                      << false;
        QTest::newRow("two overlapping") << QList<QRectF> { a, a.translated(20, 0) } << QList<int> { 0, 1 } << false
                                         << true;
        // A single selected object is judged together with its neighbours in the stacking. The
        // third square covers 20 to 60 and the one below it 0 to 40, so they overlap by 20.
        QTest::newRow("one with an overlapping neighbour")
            << QList<QRectF> { a.translated(100, 0), a, a.translated(20, 0) } << QList<int> { 2 } << false << true;
        QTest::newRow("one whose neighbours lie apart")
            << QList<QRectF> { a, a.translated(100, 0), a.translated(200, 0) } << QList<int> { 1 } << false << false;
        QTest::newRow("one alone") << QList<QRectF> { a } << QList<int> { 0 } << false << false;
        QTest::newRow("overlapping, one on another artboard")
            << QList<QRectF> { a, a.translated(20, 0) } << QList<int> { 0, 1 } << true << false;
    }
    void canSuggest()
    {
        QFETCH(QList<QRectF>, frames);
        QFETCH(QList<int>, selected);
        QFETCH(bool, onOtherArtboard);
        QFETCH(bool, expected);
        Fixture f;
        ECObjectsContainer* other = onOtherArtboard ? f.document->addNewObjectsContainer() : nullptr;
        QList<ECBaseObject*> objects;
        for (const QRectF& frame : frames) {
            // objects.size() is the index of the frame being placed, so just the last frame goes
            // to the other artboard when there is one.
            ECObjectsContainer* into = other && objects.size() == frames.size() - 1 ? other : f.artboard();
            objects << f.add(Fixture::rect(QString(QChar(char16_t(u'A' + objects.size()))), frame), into);
        }
        QList<ECBaseObject*> selection;
        for (int index : selected)
            selection << objects.at(index);
        QCOMPARE(CombinePreviewWidget::canSuggestCombinesWithSelectedObjects(selection, f.artboard()), expected);
    }

    // --- Applying

    void apply_data()
    {
        QTest::addColumn<bool>("inGroup");
        QTest::addColumn<QStringList>("combine");
        QTest::addColumn<QString>("after");
        // A B C D from the back; the group takes the first object's place.
        QTest::newRow("first at the back") << false << QStringList { "A", "C" } << "*[A C] B D";
        // C is listed first, so the group lands where C was: A leaves the back, B becomes the
        // lowest, and the group sits between B and D. Inside the group the given order C A is
        // kept, not the stacking order.
        QTest::newRow("first in the middle") << false << QStringList { "C", "A" } << "B *[C A] D";
        QTest::newRow("first at the front") << false << QStringList { "D", "B" } << "A C *[D B]";
        QTest::newRow("group: first at the back") << true << QStringList { "A", "C" } << "G[*[A C] B D]";
        QTest::newRow("group: first in the middle") << true << QStringList { "C", "A" } << "G[B *[C A] D]";
        QTest::newRow("group: first at the front") << true << QStringList { "D", "B" } << "G[A C *[D B]]";
    }
    void apply()
    {
        QFETCH(bool, inGroup);
        QFETCH(QStringList, combine);
        QFETCH(QString, after);
        Fixture f;
        const QStringList order { "A", "B", "C", "D" };
        if (inGroup) {
            f.addGroup(QStringLiteral("G"), order);
        } else {
            for (int i = 0; i < order.size(); ++i)
                f.addRect(order.at(i), QRectF(10 + 20 * i, 10, 40, 40));
        }
        const QString before = layout(f.artboard()->objects());
        QList<ECBaseObject*> objects;
        for (const QString& name : combine)
            objects << f.named(name);
        // QPointer turns null when its object is destroyed, so the checks below can tell a deleted
        // original from a living one.
        QList<QPointer<ECBaseObject>> originals;
        for (ECBaseObject* object : objects)
            originals << object;

        QWidget host;
        host.resize(300, 200);
        host.show();
        auto* widget = BaseFloatingWidget::create<CombinePreviewWidget>(f.artboard(), &f.canvas, objects);
        // Applying closes the widget, which may be deleted once settle() runs; the guard keeps the
        // later checks from touching freed memory.
        QPointer<CombinePreviewWidget> guard(widget);
        widget->showAtPoint(QPoint(50, 50), &host);
        QVERIFY(widget->isOpen());
        const QList<CombineSuggestionPtr> suggestions = widget->combineSuggestions();
        QVERIFY(!suggestions.isEmpty());
        // Taken before applying: the selection check further down expects this very group in the
        // document, not a copy of it.
        ECGroupObject* group = suggestions.first()->resultGroup();
        widget->applySuggestion(suggestions.first());
        // No thumbnail worker may still be copying the group that now is in the document.
        QVERIFY(guard && guard->imageBrowserView() && guard->imageBrowserView()->isTornDown());
        f.settle();

        QVERIFY(!guard || !guard->isOpen());
        QCOMPARE(layout(f.artboard()->objects()), after);
        QCOMPARE(f.canvas.selectedObjects(), (QList<ECBaseObject*> { group }));
        for (const QPointer<ECBaseObject>& original : originals)
            QVERIFY(!original || !f.artboard()->containsObject(original));
        // The fixture adds its objects outside the undo history, so the whole combine, with its
        // removals and its insertion, has to be this single step.
        QCOMPARE(f.undo()->count(), 1);
        QCOMPARE(f.undo()->undoText(), localized(QStringLiteral("_CombinePreviewWidget_Undo_Combine")));

        f.undo()->undo();
        f.settle();
        QCOMPARE(layout(f.artboard()->objects()), before);
        // Undo must bring back the same objects, not equal copies, so they have to be kept alive
        // while they are off the artboard.
        for (const QPointer<ECBaseObject>& original : originals) {
            QVERIFY(original);
            QVERIFY(f.artboard()->containsObject(original));
        }
        f.undo()->redo();
        f.settle();
        QCOMPARE(layout(f.artboard()->objects()), after);
    }

    // --- Thumbnails

    // A preview is drawn on the cell's light veil: a near-white shape gets a dark backdrop to
    // be seen at all, a dark one on a dark veil a light backdrop; others none.
    void previewBackdropContrasts_data()
    {
        QTest::addColumn<QColor>("shape");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("backdrop"); // "dark", "light" or "none"
        QTest::newRow("near-white on light") << QColor(246, 246, 240) << QColor(Qt::white) << "dark";
        QTest::newRow("pale yellow on light") << QColor(255, 250, 205) << QColor(236, 236, 236) << "dark";
        QTest::newRow("navy on light") << QColor(20, 30, 90) << QColor(Qt::white) << "none";
        QTest::newRow("red on light") << QColor(220, 40, 40) << QColor(Qt::white) << "none";
        QTest::newRow("black on dark") << QColor(10, 10, 10) << QColor(40, 40, 40) << "light";
        // White already stands out on a dark background, so the shape's colour alone does not
        // decide; its contrast with the background does.
        QTest::newRow("white on dark") << QColor(Qt::white) << QColor(40, 40, 40) << "none";
    }
    void previewBackdropContrasts()
    {
        QFETCH(QColor, shape);
        QFETCH(QColor, background);
        QFETCH(QString, backdrop);
        // A disc on a transparent preview, as the thumbnails are made.
        QImage preview(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared first. The painter then gets a
        // scope of its own, because it must be finished before the image is read.
        preview.fill(Qt::transparent);
        {
            QPainter painter(&preview);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shape);
            painter.drawEllipse(QRectF(8, 8, 48, 48));
        }
        const QColor chosen = CombinePreviewWidget::contrastingBackdrop(preview, background);
        if (backdrop == QLatin1String("none")) {
            QVERIFY(!chosen.isValid());
            return;
        }
        QVERIFY(chosen.isValid());
        QCOMPARE(chosen.lightnessF() < 0.5, backdrop == QLatin1String("dark"));
        // Nothing drawn at all needs no backdrop.
        QImage empty(16, 16, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        QVERIFY(!CombinePreviewWidget::contrastingBackdrop(empty, background).isValid());
    }

    void intersectionThumbnailCoversOnlyTheOverlap()
    {
        Fixture f;
        // A and B together cover 0 to 60 by 0 to 70; they share 20 to 40 by 30 to 40, a patch of
        // 20 × 10.
        ECRectObject* a = f.addRect(QStringLiteral("A"), QRectF(0, 0, 40, 40));
        ECRectObject* b = f.addRect(QStringLiteral("B"), QRectF(20, 30, 40, 40));
        const QString inter = localized(QStringLiteral("_CombinePreview_IntersectTitle"))
                                  .section(QStringLiteral("%1"), 0, 0)
                                  .section(QStringLiteral("%2"), 1);
        const QString add = localized(QStringLiteral("_LayersContentViewBaseRowView_CombineMode_Add"));
        QImage intersection, all;
        for (const CombineSuggestionPtr& suggestion :
             CombinePreviewWidget::suggestCombinesForObjects({ a, b }, f.artboard())) {
            // A pair gives two intersections, one for each order of its members, with the same
            // shape; the null check keeps the first.
            if (suggestion->title().contains(inter) && intersection.isNull())
                intersection = suggestion->createPreviewImageWithColorSpace();
            if (suggestion->title() == add)
                all = suggestion->createPreviewImageWithColorSpace();
        }
        // Fractions from 0 to 1 are mapped onto the last pixel index, so 1 stays inside the image.
        // A limit of 200 rather than 255 allows for softened edges.
        const auto opaque = [](const QImage& image, double fx, double fy) {
            return qAlpha(image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)))) > 200;
        };
        // The union: 60 × 70 points, its L-shaped outline filled, the other corners clear.
        QVERIFY(!all.isNull());
        // The longer side is scaled to 256: 256 / 70 is about 3.657, and 60 times that is 219.4,
        // rounded up to 220.
        QCOMPARE(all.size(), QSize(220, 256));
        // In points the samples lie near 6, 7 in A and 54, 63 in B; the two clear ones, 54, 7 and
        // 6, 63, lie in neither square.
        QVERIFY(opaque(all, 0.1, 0.1));
        QVERIFY(opaque(all, 0.9, 0.9));
        QVERIFY(!opaque(all, 0.9, 0.1));
        QVERIFY(!opaque(all, 0.1, 0.9));
        // The intersection is the 20 × 10 overlap alone, drawn edge to edge.
        QVERIFY(!intersection.isNull());
        // Scaled by 12.8, the 20 × 10 patch becomes 256 × 128. A preview framed by the union's
        // bounds would be 220 × 256 here as well.
        QCOMPARE(intersection.size(), QSize(256, 128));
        for (double fx : { 0.05, 0.5, 0.95 })
            for (double fy : { 0.05, 0.5, 0.95 })
                QVERIFY(opaque(intersection, fx, fy));
    }
};

QTEST_MAIN(TestCombinePreview)
#include "tst_combinepreview.moc"
