// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiver.h"
#include "core/model/objects/ECTextBoxObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/support/ECUndo.h"
#include "helper_objects.h"

#include <QCborArray>
#include <QCborMap>
#include <QFontDatabase>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <functional>
#include <limits>

// Checks how text objects turn letters into painter paths, fit them into frames, keep a finished
// layout and write it into documents. A slot whose name ends in _data supplies rows that Qt Test
// feeds, one at a time, to the slot of the same name, which reads them with QFETCH. The static
// helpers build a document with one text and rewrite its encoded map, so the archive tests can
// compare a stored layout with a freshly made one. The class has no fields: each test builds its
// own objects and depends on no other test having run.
class TestTextObjects : public QObject {
    Q_OBJECT
private:
    // A document holding one text object (a wrapping box when asked) with a few lines.
    static DocumentPtr textDocument(bool box)
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECTextObject* text = box ? new ECTextBoxObject(container) : new ECTextObject(container);
        // Only the box gets a size here: a plain text's frame follows its letters, so a size set
        // before the text would be replaced, while a box keeps its width and wraps the lines to
        // it.
        if (box)
            text->setScale(QSizeF(180, 300));
        text->textContainer()->setFontFamily(QStringLiteral("DejaVu Sans"));
        text->textContainer()->setText(QStringLiteral("Stored letters\nand a second line"));
        text->textContainer()->setLetterSpacing(3);
        text->setPosition(QPointF(200, 150));
        container->addObject(text);
        return document;
    }
    // Gives null both for an empty container and for a first object that is not a text, because
    // qobject_cast returns null on a type mismatch. The pointer belongs to the document and must
    // not outlive it.
    static ECTextObject* firstText(const ECDocument* document)
    {
        const QList<ECBaseObject*> objects = document->primaryObjectsContainer()->objects();
        return objects.isEmpty() ? nullptr : qobject_cast<ECTextObject*>(objects.first());
    }
    // The document's stored map with the first object's stored layout passed through edit.
    static QByteArray withStoredLayout(const ECDocument* document, const std::function<void(QCborMap&)>& edit)
    {
        // Each toMap() and toArray() below yields a separate value, not a reference into its
        // parent. Editing the layout therefore changes nothing in the document map until every
        // level has been put back.
        QCborMap map = ECArchiver::encodeDocument(document);
        QCborArray containers = map.value(QStringLiteral("containers")).toArray();
        QCborMap first = containers.at(0).toMap();
        QCborArray objects = first.value(QStringLiteral("objects")).toArray();
        QCborMap object = objects.at(0).toMap();
        QCborMap extra = object.value(QStringLiteral("extra")).toMap();
        QCborMap layout = extra.value(QStringLiteral("textLayout")).toMap();
        edit(layout);
        // An edit that empties the layout removes the key itself instead of leaving an empty map.
        // This is how a caller gets a document with no stored layout at all: it assigns {} and
        // "textLayout" disappears from "extra".
        if (layout.isEmpty())
            extra.remove(QStringLiteral("textLayout"));
        else
            extra.insert(QStringLiteral("textLayout"), layout);
        // The levels are put back from the innermost outwards: extra into object, object into
        // objects, objects into first, and so on up to map. In another order a parent would
        // receive the unedited child.
        object.insert(QStringLiteral("extra"), extra);
        objects[0] = object;
        first.insert(QStringLiteral("objects"), objects);
        containers[0] = first;
        map.insert(QStringLiteral("containers"), containers);
        // Wrapped with the current document version, the bytes can go straight to
        // unarchiveDocumentWithData, as if they had been written by a normal save.
        return ECArchiveFormat::wrap(QCborValue(map).toCbor(), quint32(ECDocument::currentDocumentVersion()));
    }
    static QCborArray squareElements()
    {
        QCborArray elements;
        // Each element is a kind followed by x and y. isEmpty() is read before the append, so only
        // the first point gets kind 0: the result is [0,0,0], [1,10,0], [1,10,10], [1,0,10]. Its
        // bounds of 10 by 10 and its four elements make it easy to tell from real letters.
        for (const QPointF& p : { QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10) })
            elements.append(QCborArray { elements.isEmpty() ? 0 : 1, p.x(), p.y() });
        return elements;
    }

private slots:
    void outlineGrowsWithFontSize_data()
    {
        QTest::addColumn<QString>("family");
        for (const char* family : { "Lato", "DejaVu Serif", "Lobster Two", "Fira Code" })
            QTest::newRow(family) << QString::fromLatin1(family);
    }
    void outlineGrowsWithFontSize()
    {
        QFETCH(QString, family);
        // Qt would silently substitute another font for a missing family, and the test would then
        // measure the wrong one. QSKIP leaves out just this row; the other families still run.
        if (!QFontDatabase::families().contains(family))
            QSKIP("font family not installed");
        ECTextObject object;
        object.textContainer()->setText(QStringLiteral("Hello"));
        object.textContainer()->setFontFamily(family);
        QRectF previous;
        // Each size is twice the one before, so the width should double too; the limits of 1.8 and
        // 2.2 leave a tenth either way for hinting and rounding. At size 24 the height must lie
        // between 12 and 31.2.
        for (double size : { 12.0, 24.0, 48.0, 96.0 }) {
            object.textContainer()->setFontSize(size);
            const QRectF bounds = object.outlinePath().boundingRect();
            // Cap height of a real font: roughly 0.5–0.9 of the size; the width grows with it.
            QVERIFY2(bounds.height() > size * 0.5 && bounds.height() < size * 1.3,
                     qPrintable(QString::number(bounds.height())));
            // The first pass has nothing to compare with: a default QRectF is not valid, so the
            // check starts with the second size.
            if (previous.isValid()) {
                QVERIFY(bounds.width() > previous.width() * 1.8 && bounds.width() < previous.width() * 2.2);
            }
            // The frame follows the layout, and the letters sit inside it.
            QVERIFY(QRectF(QPointF(-1, -1), object.scale() + QSizeF(2, 2)).contains(bounds));
            previous = bounds;
        }
    }

    // The frame's outline is the layout moved into the frame (uniformly scaled, centred), as
    // the layout is laid out again when asked for after the frame took it; the layout box is
    // known without laying out again. Short and long texts, squeezed both ways.
    void outlineIsTheLayoutMovedIntoTheFrame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("frame");
        QTest::newRow("short, wide frame") << QStringLiteral("Moved in place") << QSizeF(400, 40);
        QTest::newRow("short, tall frame") << QStringLiteral("Moved in place") << QSizeF(40, 400);
        QTest::newRow("long") << QStringLiteral("A long text of many words. ").repeated(80) << QSizeF(200, 50);
    }

    void outlineIsTheLayoutMovedIntoTheFrame()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, frame);
        ECTextObject object;
        object.textContainer()->setText(text);
        // The frame is set after the text, because changing the text resizes the frame to the new
        // layout and would undo the squeeze.
        object.setScale(frame);
        QSizeF natural;
        // The third argument receives the size of the layout box, which the fit below is computed
        // from; the bounds of the ink would be a different rectangle.
        const QPainterPath layout = object.textContainer()->outlinePath(0, {}, &natural);
        QVERIFY(!layout.isEmpty());
        // The smaller ratio wins, so the layout fits in both directions without distortion. A
        // layout of 100 by 20 in a frame of 40 by 400 has the ratios 0.4 and 20; with 0.4 it
        // becomes 40 by 8.
        const double factor = std::min(frame.width() / natural.width(), frame.height() / natural.height());
        QTransform fit;
        // Half of the space left over goes on each side: 40 by 8 in a frame of 40 by 400 moves by
        // (0, 196). QTransform applies the last added step first, so points are scaled and then
        // moved, and the shift is in frame units.
        fit.translate((frame.width() - natural.width() * factor) / 2, (frame.height() - natural.height() * factor) / 2);
        fit.scale(factor, factor);
        QCOMPARE(object.outlinePath(), fit.map(layout));
        QCOMPARE(object.naturalSize(), natural);
        // Asks the container again after the object, then the object once more: neither question
        // may disturb the outline that the other one returns.
        QCOMPARE(object.textContainer()->outlinePath(0), layout);
        QCOMPARE(object.outlinePath(), fit.map(layout));
    }

    void lettersAreRealGlyphs()
    {
        ECTextObject object;
        object.textContainer()->setFontFamily(QStringLiteral("DejaVu Sans"));
        object.textContainer()->setText(QStringLiteral("O"));
        object.textContainer()->setFontSize(100);
        const QPainterPath outline = object.outlinePath();
        const QRectF bounds = outline.boundingRect();
        // An O has a hole in the middle and ink on its ring.
        QVERIFY(!outline.contains(bounds.center()));
        // A twentieth of the width in from the left edge, at mid height, lies within the stroke of
        // the ring.
        QVERIFY(outline.contains(QPointF(bounds.left() + bounds.width() * 0.05, bounds.center().y())));
        // The corner of the bounding box stays empty because the letter is round. A rectangular
        // placeholder glyph could pass the two checks above, but it would have ink here.
        QVERIFY(!outline.contains(bounds.topLeft() + QPointF(1, 1)));
    }

    void spacingAlignmentAndLines()
    {
        ECTextObject object;
        ECTextContainer* text = object.textContainer();
        text->setText(QStringLiteral("AVA"));
        const double tight = object.outlinePath().boundingRect().width();
        text->setLetterSpacing(20);
        // Three letters have two gaps between them, so a spacing of 20 widens the ink by 40. Space
        // added after the last letter carries no ink and does not count.
        QVERIFY(std::abs(object.outlinePath().boundingRect().width() - (tight + 40)) < 2);
        text->setLetterSpacing(0);

        // The spacing is back at 0 before this text is set, so that only the alignment decides
        // where the short line lands.
        text->setText(QStringLiteral("WIDE LINE\ni"));
        QSizeF layout;
        for (int alignment : { 0, 1, 2 }) {
            text->setAlignment(alignment);
            const QPainterPath path = text->outlinePath(0, {}, &layout);
            // The short second line sits left, centred or right under the wide one.
            QRectF second;
            // Splits the outline into polygons and keeps those that start below half of the layout
            // height, which belong to the second line. Uniting with the initial null rectangle
            // simply gives the first polygon's bounds.
            for (const QPolygonF& polygon : path.toFillPolygons()) {
                if (polygon.boundingRect().top() > layout.height() / 2)
                    second |= polygon.boundingRect();
            }
            // If no polygon was found in the lower half, the rectangle is still invalid and the
            // position check below would compare a meaningless centre.
            QVERIFY(second.isValid());
            // The values 0, 1 and 2 map to the left edge, the middle and the right edge: for a
            // layout 200 wide that is 0, 100 and 200. The tolerance, here 34, covers the width of
            // the narrow letter itself, whose centre never lies exactly on an edge.
            const double expected = alignment * layout.width() / 2;
            QVERIFY2(std::abs(second.center().x() - expected) < layout.width() * 0.12 + 10,
                     qPrintable(QStringLiteral("%1 vs %2").arg(second.center().x()).arg(expected)));
        }
        // Despite its name this is the height of both lines together, as left by the last pass of
        // the loop, before the line spacing is changed.
        const double oneLine = layout.height();
        text->setLineSpacing(2);
        text->outlinePath(0, {}, &layout);
        QVERIFY(layout.height() > oneLine * 1.4);
    }

    void letterTransformsMoveOneLetterAndReset()
    {
        // The text lives in a document here because the second half of the test saves and reloads
        // it.
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* object = new ECTextObject(container);
        container->addObject(object);
        ECTextContainer* text = object->textContainer();
        text->setText(QStringLiteral("AB"));
        const QPainterPath plain = text->outlinePath();
        ECTextContainer::LetterTransform lift;
        // The y axis points down, so a negative offset raises the letter.
        lift.offset = QPointF(0, -30);
        lift.rotation = 90;
        // Indices count letters from 0, so this changes the B and leaves the A without a
        // transform.
        text->setLetterTransformAtIndex(1, lift);
        const QPainterPath moved = text->outlinePath();
        QVERIFY(moved != plain);
        // Both letters stand on the same baseline. With the B lifted away, the lowest ink left is
        // the A's, so an unchanged bottom edge shows that the A did not move.
        QCOMPARE(moved.boundingRect().bottom(), plain.boundingRect().bottom()); // the A stays
        // The turned B has another height than the upright one, so the check asks for 20 of the 30
        // units of lift.
        QVERIFY(moved.boundingRect().top() < plain.boundingRect().top() - 20);

        DocumentPtr loaded = roundTrip(document.get());
        QVERIFY(loaded);
        // QList::value gives a null pointer for a missing index, so an empty reloaded container
        // fails at the check below and does not crash.
        auto* back = qobject_cast<ECTextObject*>(loaded->primaryObjectsContainer()->objects().value(0));
        QVERIFY(back);
        QCOMPARE(back->textContainer()->text(), QStringLiteral("AB"));
        QCOMPARE(back->textContainer()->letterTransformAtIndex(1).rotation, 90.0);
        QCOMPARE(back->outlinePath(), object->outlinePath());
        QCOMPARE(back->scale(), object->scale());

        text->resetAllLetterTransformProperties();
        QCOMPARE(text->outlinePath(), plain);
        // Resetting must empty the list, not fill it with transforms that do nothing; comparing
        // outlines alone could not tell the two apart.
        QVERIFY(text->letterTransforms().isEmpty());
    }

    void textEditsAreUndoableWithTheFrame()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QUndoStack* stack = document->undoManager();
        auto* object = new ECTextObject(container);
        container->addObject(object);
        // Ends the undo group opened by adding the object. The count taken below then starts from
        // a finished step, and the text edit cannot join it.
        ECUndo::closeImplicitGroup(stack);
        const QSizeF before = object->scale();
        const QPainterPath outlineBefore = object->outlinePath();
        const int steps = stack->count();
        object->textContainer()->setText(QStringLiteral("A much longer line"));
        ECUndo::closeImplicitGroup(stack);
        // Changing the text also resizes the frame, yet both must land in one step; otherwise the
        // single undo below would restore only part of the state.
        QCOMPARE(stack->count(), steps + 1);
        QVERIFY(object->scale().width() > before.width() * 2);
        // The kept outline follows every change, undo included.
        QVERIFY(object->outlinePath().boundingRect().width() > outlineBefore.boundingRect().width() * 2);
        stack->undo();
        // The text was never set before the edit, so undoing must bring back the default, which a
        // newly made container supplies.
        QCOMPARE(object->textContainer()->text(), ECTextContainer().text());
        QCOMPARE(object->scale(), before);
        QCOMPARE(object->outlinePath(), outlineBefore);
    }

    void copiesAreDeepAndMadeOnWorkerThreads()
    {
        ECTextObject object;
        object.textContainer()->setText(QStringLiteral("Aa"));
        object.textContainer()->setFont(QFont(QStringLiteral("DejaVu Serif"), 30));
        // copy() hands over ownership, so the unique_ptr deletes the copy when the test ends.
        std::unique_ptr<ECBaseObject> copy(object.copy());
        auto* text = qobject_cast<ECTextObject*>(copy.get());
        QVERIFY(text);
        QCOMPARE(text->textContainer()->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(text->textContainer()->fontSize(), 30.0);
        QCOMPARE(text->outlinePath(), object.outlinePath());
        // Changing the copy must leave the source untouched; a container shared between the two
        // would show the new text in both.
        text->textContainer()->setText(QStringLiteral("changed"));
        QCOMPARE(object.textContainer()->text(), QStringLiteral("Aa"));

        // Font previews build their own text objects off the main thread.
        const QPainterPath expected = object.outlinePath();
        // The lambda captures nothing: the worker makes, uses and destroys its own text object on
        // its own thread, so no object crosses threads. Only the finished path is returned, and
        // result() waits for it.
        auto future = QtConcurrent::run([] {
            ECTextObject worker;
            worker.textContainer()->setText(QStringLiteral("Aa"));
            worker.textContainer()->setFont(QFont(QStringLiteral("DejaVu Serif"), 30));
            return worker.outlinePath();
        });
        QCOMPARE(future.result(), expected);
    }

    void lettersFollowAnotherObjectsOutline()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* ring = new ECEllipseObject(container);
        // This frame gives a circle with its centre at (250, 250) and a radius of 150, the numbers
        // used in the distance check below.
        ring->setFrame(QRectF(100, 100, 300, 300));
        container->addObject(ring);
        auto* text = new ECTextObject(container);
        text->textContainer()->setText(QStringLiteral("AROUND THE RING"));
        text->textContainer()->setFontSize(24);
        container->addObject(text);
        // A text cannot be its own guide: the call is refused with false.
        QVERIFY(!text->alignLettersToObject(text));
        QVERIFY(text->alignLettersToObject(ring));
        QCOMPARE(text->alignedToObject(), ring);
        // Every letter sits on the circle: the outline stays near radius 150 around (250,250).
        const QPainterPath onArtboard = text->transform().map(text->outlinePath());
        QVERIFY(!onArtboard.isEmpty());
        for (const QPolygonF& polygon : onArtboard.toSubpathPolygons()) {
            for (const QPointF& p : polygon) {
                const double r = QLineF(QPointF(250, 250), p).length();
                // The band from 120 to 180 leaves room for letters of size 24 that stand on the
                // line and for parts reaching across it.
                QVERIFY2(r > 150 - 30 && r < 150 + 30, qPrintable(QString::number(r)));
            }
        }
        // The frame holds the letters.
        QVERIFY(text->frame().adjusted(-1, -1, 1, 1).contains(onArtboard.boundingRect()));
        // Moving the guide moves the letters with it.
        ring->setPosition(ring->position() + QPointF(50, 0));
        QVERIFY(text->transform().map(text->outlinePath()).boundingRect().left()
                > onArtboard.boundingRect().left() + 40);
        // A null guide is accepted and ends the link, which clears the stored identifier as well.
        QVERIFY(text->alignLettersToObject(nullptr));
        QVERIFY(text->textContainer()->alignedToObjectIdentifier().isEmpty());
    }

    // A text keeps its last layout; every value that shapes the letters must lay them out
    // again, as a text given the same values from the start lays them out.
    void keptLayoutFollowsEveryChange_data()
    {
        // Each key is the name of a property on the text container, so one test body can change
        // any of them through setProperty.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QStringLiteral("text") << QVariant(QStringLiteral("Other\nletters"));
        QTest::newRow("family") << QStringLiteral("fontFamily") << QVariant(QStringLiteral("DejaVu Serif"));
        QTest::newRow("size") << QStringLiteral("fontSize") << QVariant(20.0);
        QTest::newRow("alignment") << QStringLiteral("alignment") << QVariant(2);
        QTest::newRow("letter spacing") << QStringLiteral("letterSpacing") << QVariant(12.0);
        QTest::newRow("line spacing") << QStringLiteral("lineSpacing") << QVariant(2.5);
        // The list goes by letter index: the empty map leaves the first letter as it is, and the
        // second is turned by 45 degrees.
        QTest::newRow("letter transforms")
            << QStringLiteral("letterTransforms")
            << QVariant(QVariantList { QVariantMap(), QVariantMap { { QStringLiteral("rotation"), 45.0 } } });
    }
    void keptLayoutFollowsEveryChange()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const auto prepared = [](ECTextContainer& text) {
            text.setFontFamily(QStringLiteral("DejaVu Sans"));
            text.setText(QStringLiteral("Wide first line\nand a short one"));
        };
        ECTextContainer edited;
        prepared(edited);
        QSizeF before;
        // This call makes the container lay out and keep a result before the change. Without it
        // there would be nothing outdated to find.
        const QPainterPath first = edited.outlinePath(0, {}, &before);
        QVERIFY(!first.isEmpty());
        // Qt's setProperty returns true only if a declared property accepted the value, so a
        // misspelt key fails here and does not go on as a test of nothing.
        QVERIFY(edited.setProperty(qPrintable(key), value));
        ECTextContainer fresh;
        prepared(fresh);
        QVERIFY(fresh.setProperty(qPrintable(key), value));
        // Width 0 lays the lines out without wrapping, 150 wraps them. Asking the same container
        // for both also shows that a layout kept for one width is not handed out for the other.
        for (const double boxWidth : { 0.0, 150.0 }) {
            QSizeF editedSize;
            QSizeF freshSize;
            const QPainterPath outline = edited.outlinePath(boxWidth, {}, &editedSize);
            QVERIFY(outline == fresh.outlinePath(boxWidth, {}, &freshSize));
            QCOMPARE(editedSize, freshSize);
            // The first outline was made with width 0, so only that pass can be compared with it.
            // A change may show in the path or only in the layout size, hence either will do; if
            // neither differs, the row proves nothing.
            if (boxWidth == 0)
                QVERIFY(outline != first || editedSize != before);
        }
    }

    // The outline is built in one piece from the glyphs of its lines: each line, laid out on
    // its own and moved down to its place, has the same elements as in the whole text.
    void outlineIsItsLinesPutTogether_data()
    {
        // The rows include lines without ink: an empty line or one of spaces adds height but no
        // elements, and so must still push the following lines down.
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << QStringList { QStringLiteral("Several words on one line") };
        QTest::newRow("three lines") << QStringList { QStringLiteral("Hostile"), QStringLiteral("letters in"),
                                                      QStringLiteral("three lines") };
        QTest::newRow("an empty line between")
            << QStringList { QStringLiteral("above"), QString(), QStringLiteral("below") };
        QTest::newRow("right to left") << QStringList {
            QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"), QStringLiteral("abc")
        };
        QTest::newRow("empty") << QStringList { QString() };
        QTest::newRow("spaces only") << QStringList { QStringLiteral("   "), QStringLiteral(" ") };
    }
    void outlineIsItsLinesPutTogether()
    {
        QFETCH(QStringList, lines);
        const auto laidOut = [](const QString& text, QSizeF* size) {
            ECTextContainer container;
            container.setFontFamily(QStringLiteral("DejaVu Sans"));
            // Left alignment makes a line's horizontal place independent of the others. Centred, a
            // line on its own would be placed by its own width, but within the whole text by the
            // widest line.
            container.setAlignment(ECTextContainer::AlignLeft);
            container.setText(text);
            return container.outlinePath(0, {}, size);
        };
        QSizeF wholeSize;
        const QPainterPath whole = laidOut(lines.join(QLatin1Char('\n')), &wholeSize);
        QPainterPath pieces;
        int elements = 0;
        double y = 0;
        for (const QString& line : std::as_const(lines)) {
            QSizeF size;
            const QPainterPath piece = laidOut(line, &size);
            // A QPainterPath holding nothing but a move counts as empty though it has an element,
            // so empty paths are counted as 0 here and in the comparison below.
            elements += piece.isEmpty() ? 0 : piece.elementCount();
            pieces.addPath(piece.translated(0, y));
            y += size.height();
        }
        QCOMPARE(whole.isEmpty() ? 0 : whole.elementCount(), elements);
        QCOMPARE(whole.isEmpty(), pieces.isEmpty());
        QVERIFY(std::abs(wholeSize.height() - y) < 1e-6);
        const QRectF a = whole.boundingRect();
        const QRectF b = pieces.boundingRect();
        // Edges are compared with a small tolerance because the two sides add up their offsets in
        // floating point by different routes.
        for (const double d :
             { a.left() - b.left(), a.top() - b.top(), a.right() - b.right(), a.bottom() - b.bottom() })
            QVERIFY2(std::abs(d) < 1e-6, qPrintable(QString::number(d)));
    }

    // Letters with transforms of their own are placed where their line puts them, however
    // long the line: every letter lifted by the same offset gives the plain outline lifted.
    void liftedLettersStayOnTheirLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("boxWidth");
        // A line of both directions lists its runs in another order than its letters.
        QTest::addColumn<bool>("sameOrder");
        // Fonts commonly kern pairs such as AV, To and Ty. A letter placed by its own width alone
        // would drift, and over 70 repetitions the error would grow large enough to see.
        const QString words = QStringLiteral("Wave AVA To Tycoon ").repeated(70);
        QTest::newRow("one long line") << words << int(ECTextContainer::AlignLeft) << 0.0 << true;
        QTest::newRow("one long line, centred") << words << int(ECTextContainer::AlignCenter) << 0.0 << true;
        QTest::newRow("lines of a box") << words << int(ECTextContainer::AlignRight) << 900.0 << true;
        QTest::newRow("lines of their own") << QStringLiteral("every line of letters\n\n").repeated(40)
                                            << int(ECTextContainer::AlignCenter) << 0.0 << true;
        // The marks are characters of their own that are drawn on the letter before them, so
        // characters and drawn letters do not correspond one to one.
        QTest::newRow("combining marks and spacing") << QStringLiteral("cafe\u0301 x\u0323\u0307 ").repeated(80)
                                                     << int(ECTextContainer::AlignLeft) << 0.0 << true;
        QTest::newRow("right to left among the letters")
            << QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD def ").repeated(40) << int(ECTextContainer::AlignLeft)
            << 0.0 << false;
    }
    void liftedLettersStayOnTheirLines()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(double, boxWidth);
        QFETCH(bool, sameOrder);
        ECTextContainer container;
        container.setFontFamily(QStringLiteral("DejaVu Sans"));
        container.setAlignment(alignment);
        container.setText(text);
        const QPainterPath plain = container.outlinePath(boxWidth);
        QVERIFY(!plain.isEmpty());
        // One entry is needed for each letter, hence the count from the container; the same lift
        // for all makes the expected result a plain shift of the whole outline.
        container.setLetterTransforms(
            QVariantList(container.numberOfLetters(), QVariantMap { { QStringLiteral("dy"), -25.0 } }));
        const QPainterPath lifted = container.outlinePath(boxWidth);
        QCOMPARE(lifted.elementCount(), plain.elementCount());
        // Lifting moves nothing sideways, so only the vertical edges change: bounds from 10 to 40
        // become -15 to 15.
        const QRectF expectedBounds = plain.boundingRect().translated(0, -25);
        const QRectF bounds = lifted.boundingRect();
        for (const double d : { bounds.left() - expectedBounds.left(), bounds.top() - expectedBounds.top(),
                                bounds.right() - expectedBounds.right(), bounds.bottom() - expectedBounds.bottom() })
            QVERIFY2(std::abs(d) < 1e-6, qPrintable(QString::number(d)));
        // With sameOrder false the loop does not run at all, and such a row is judged by element
        // count and bounds alone. Otherwise element i must match element i: a point at (10, 40)
        // has to be found at (10, 15).
        for (int i = 0; sameOrder && i < plain.elementCount(); ++i) {
            const QPointF expected = QPointF(plain.elementAt(i)) + QPointF(0, -25);
            const QPointF found = lifted.elementAt(i);
            QVERIFY2(std::abs(found.x() - expected.x()) < 1e-6 && std::abs(found.y() - expected.y()) < 1e-6,
                     qPrintable(QStringLiteral("element %1 at %2, %3 instead of %4, %5")
                                    .arg(i)
                                    .arg(found.x())
                                    .arg(found.y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }
    }

    void rightToLeftLettersKeepTheirOwnTransforms()
    {
        ECTextContainer text;
        text.setFontFamily(QStringLiteral("DejaVu Sans"));
        text.setText(QStringLiteral("\u05E9\u05DC\u05D5\u05DD"));
        const QRectF plain = text.outlinePath().boundingRect();
        ECTextContainer::LetterTransform lift;
        lift.offset = QPointF(0, -60);
        // Index 0 is the first letter in reading order, not the leftmost one on the line.
        text.setLetterTransformAtIndex(0, lift);
        // The first letter of a right-to-left word is its rightmost one: only it rises.
        QRectF raised;
        // Only polygons lying wholly above the old top edge count as raised. The lift of 60
        // therefore has to exceed the height of the word, or nothing would pass this test and the
        // rectangle would stay invalid.
        for (const QPolygonF& polygon : text.outlinePath().toFillPolygons()) {
            if (polygon.boundingRect().bottom() < plain.top())
                raised |= polygon.boundingRect();
        }
        QVERIFY(raised.isValid());
        // The raised ink must be centred in the rightmost quarter: for a word reaching from 0 to
        // 100, beyond 75.
        QVERIFY2(raised.center().x() > plain.center().x() + plain.width() / 4,
                 qPrintable(QString::number(raised.center().x())));
    }

    // A long text costs its length: each repetition of a word adds that word's elements.
    void longTextHasEveryLetter()
    {
        // Counts path elements, which depend on the glyphs and not on where they stand, so kerning
        // between repetitions cannot change the result. The count is widened to 64 bits before it
        // is multiplied.
        const auto elementsOf = [](const QString& text) {
            ECTextContainer container;
            container.setFontFamily(QStringLiteral("DejaVu Sans"));
            container.setText(text);
            return qint64(container.outlinePath().elementCount());
        };
        const QString word = QStringLiteral("hostile ");
        const qint64 one = elementsOf(word);
        QVERIFY(one > 0);
        // Spaces and line breaks add no elements, so both the single long line and the 500 short
        // ones must give exact multiples. A letter dropped or drawn twice anywhere breaks the
        // equality.
        QCOMPARE(elementsOf(word.repeated(5000)), one * 5000);
        QCOMPARE(elementsOf((word + QLatin1Char('\n')).repeated(500)), one * 500);
    }

    void textBoxWrapsAtItsWidth()
    {
        ECTextBoxObject box;
        box.setScale(QSizeF(400, 300));
        box.textContainer()->setText(QStringLiteral("several words that need more than one line"));
        box.textContainer()->setFontSize(30);
        const QRectF wide = box.outlinePath().boundingRect();
        // The half unit allows for ink that reaches slightly past the letters' advance widths.
        QVERIFY(wide.width() <= 400.5);
        // Only the box changes here, not the text, so the kept layout must also be dropped when
        // the width is new. The narrower box needs more lines, which the height check below shows.
        box.setScale(QSizeF(150, 300));
        const QRectF narrow = box.outlinePath().boundingRect();
        QVERIFY(narrow.width() <= 150.5);
        QVERIFY(narrow.height() > wide.height() * 1.5);
        // The box keeps the size it was given.
        box.textContainer()->setText(QStringLiteral("x"));
        QCOMPARE(box.scale(), QSizeF(150, 300));
        QVERIFY(distinctOpaqueColours(box.createIconImage(QSize(40, 40))) > 1);
    }
    // Documents keep the letters as laid out, so a reader draws them without the fonts; the
    // stored layout must draw exactly what laying the text out draws, and older documents
    // (without one) still draw.
    void storedLayoutDrawsWhatTheFontDraws_data()
    {
        QTest::addColumn<bool>("box");
        QTest::newRow("text") << false;
        QTest::newRow("text box") << true;
    }
    void storedLayoutDrawsWhatTheFontDraws()
    {
        QFETCH(bool, box);
        const DocumentPtr original = textDocument(box);
        const ECTextObject* written = firstText(original.get());
        const DocumentPtr stored = roundTrip(original.get());
        // The edit empties the layout, so the helper leaves the key out: this document has to be
        // laid out from the font when read.
        const DocumentPtr older(ECDocument::unarchiveDocumentWithData(
            withStoredLayout(original.get(), [](QCborMap& layout) { layout = {}; })));
        QVERIFY(stored && older);
        for (const ECTextObject* text : { firstText(stored.get()), firstText(older.get()) }) {
            QVERIFY(text);
            QCOMPARE(text->scale(), written->scale());
            QCOMPARE(text->naturalSize(), written->naturalSize());
            const QPainterPath outline = text->outlinePath();
            // Comparing the counts first gives a failure that names both numbers; the comparison
            // of whole paths only says that they differ.
            QCOMPARE(outline.elementCount(), written->outlinePath().elementCount());
            QVERIFY(outline == written->outlinePath());
        }
        // Written again, the stored layout is kept as it was read.
        const auto extraOf = [](const ECDocument* document) {
            return ECArchiver::encodeObject(firstText(document)).value(QStringLiteral("extra")).toMap();
        };
        QVERIFY(extraOf(stored.get()).contains(QStringLiteral("textLayout")));
        // Compares the entire "extra" map, so reading a document and saving it again must neither
        // drop the layout nor alter its values.
        QCOMPARE(extraOf(stored.get()), extraOf(original.get()));
    }

    // Pages of text keep no letters in the file (it would grow many times over); they are
    // laid out when read, as before.
    void veryLongTextStoresNoLayout()
    {
        const DocumentPtr original = textDocument(false);
        ECTextObject* written = firstText(original.get());
        written->textContainer()->setText(QString(30000, QLatin1Char('W')));
        // Makes sure the text really is large: 30000 letters must give more than 200000 elements,
        // or about 7 each. If a font drew the letter more simply, this would fail before the check
        // on the stored map could mislead.
        QVERIFY(written->outlinePath().elementCount() > 200000);
        QVERIFY(!ECArchiver::encodeObject(written)
                     .value(QStringLiteral("extra"))
                     .toMap()
                     .contains(QStringLiteral("textLayout")));
        const DocumentPtr read = roundTrip(original.get());
        QVERIFY(read);
        QVERIFY(firstText(read.get())->outlinePath() == written->outlinePath());
    }

    // The stored letters stand for the text until it changes; then it is laid out again.
    void storedLayoutLastsUntilTheTextChanges()
    {
        const DocumentPtr original = textDocument(true);
        // Swaps the letters for a square but keeps the stored size and width, so the layout still
        // matches the text. Whether a path came from the file or from the font can then be seen
        // from its shape.
        const QByteArray square = withStoredLayout(original.get(), [](QCborMap& layout) {
            QCborMap outline = layout.value(QStringLiteral("outline")).toMap();
            outline.insert(QStringLiteral("elements"), squareElements());
            layout.insert(QStringLiteral("outline"), outline);
        });
        DocumentPtr document(ECDocument::unarchiveDocumentWithData(square));
        QVERIFY(document);
        ECTextObject* text = firstText(document.get());
        // Asking with the text's own layout width is what lets the stored outline be used; the
        // square's bounds prove that it was.
        QCOMPARE(text->textContainer()->outlinePath(text->layoutWidth()).boundingRect(), QRectF(0, 0, 10, 10));
        // Copies (the canvas draws from them) draw the same letters.
        std::unique_ptr<ECBaseObject> copy(text->copy());
        QVERIFY(qobject_cast<ECTextObject*>(copy.get()));
        QVERIFY(qobject_cast<ECTextObject*>(copy.get())->outlinePath() == text->outlinePath());
        // Another width (the box resized) lays the letters out anew.
        QVERIFY(text->textContainer()->outlinePath(text->layoutWidth() + 50).elementCount() > 100);
        // This time the width is unchanged and the font size differs, so the change to the text
        // alone must retire the stored outline.
        text->textContainer()->setFontSize(text->textContainer()->fontSize() + 1);
        QVERIFY(text->textContainer()->outlinePath(text->layoutWidth()).elementCount() > 100);
    }

    // A stored layout is read like any path of a document: what cannot be used is dropped and
    // the text laid out from its font, and the document still opens.
    void unusableStoredLayoutIsLaidOutAnew_data()
    {
        // Each row names one key of the stored layout and the value that replaces it, so a row
        // damages a single thing and the rest stays usable.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QCborValue>("value");
        const QCborArray bad { 0, std::numeric_limits<double>::quiet_NaN(), 0 };
        QTest::newRow("outline not a map") << "outline" << QCborValue(7);
        QTest::newRow("outline not a path")
            << "outline" << QCborValue(QCborMap { { QStringLiteral("elements"), QCborArray { bad } } });
        QTest::newRow("unknown element") << "outline"
                                         << QCborValue(QCborMap { { QStringLiteral("elements"),
                                                                    QCborArray { QCborArray { 9, 0, 0 } } } });
        // The second element starts a curve, but the points that should complete it never follow.
        QTest::newRow("curve cut short") << "outline"
                                         << QCborValue(QCborMap {
                                                { QStringLiteral("elements"),
                                                  QCborArray { QCborArray { 0, 0, 0 }, QCborArray { 2, 1, 1 } } } });
        QTest::newRow("negative size") << "size" << QCborValue(QCborArray { -5, 10 });
        QTest::newRow("infinite size") << "size"
                                       << QCborValue(QCborArray { std::numeric_limits<double>::infinity(), 10 });
        // A default QCborValue is undefined, which the test takes as the sign to remove the key,
        // not to store a value.
        QTest::newRow("size missing") << "size" << QCborValue();
        QTest::newRow("width not a number") << "boxWidth" << QCborValue(QStringLiteral("wide"));
        // A proper number this time, but one that does not belong to this text: textDocument makes
        // the box 180 wide, so a layout for 999.5 must not be used.
        QTest::newRow("width of another frame") << "boxWidth" << QCborValue(999.5);
    }
    void unusableStoredLayoutIsLaidOutAnew()
    {
        QFETCH(QString, key);
        QFETCH(QCborValue, value);
        const DocumentPtr original = textDocument(true);
        const QByteArray damaged = withStoredLayout(original.get(), [&](QCborMap& layout) {
            QCborMap outline = layout.value(QStringLiteral("outline")).toMap();
            outline.insert(QStringLiteral("elements"), squareElements()); // shows when wrongly kept
            layout.insert(QStringLiteral("outline"), outline);
            // The damage comes after the square is in place. In the rows for "size" and "boxWidth"
            // the square remains, so a layout wrongly accepted would show it; in the rows for
            // "outline" the bad value replaces it.
            if (value.isUndefined())
                layout.remove(key);
            else
                layout.insert(key, value);
        });
        const DocumentPtr document(ECDocument::unarchiveDocumentWithData(damaged));
        QVERIFY(document);
        const ECTextObject* text = firstText(document.get());
        QVERIFY(text);
        // The expected letters come from the undamaged document, laid out from the same text, font
        // and box.
        QVERIFY(text->outlinePath() == firstText(original.get())->outlinePath());
    }
};

// Creates the application object before any slot runs, which Qt's font classes need. The moc file
// is included below because a Q_OBJECT class defined in a source file has its generated code
// compiled along with it.
QTEST_MAIN(TestTextObjects)
#include "tst_text.moc"
