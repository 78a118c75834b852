// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGenerator.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QtTest>

using Input = ECObjectsContainerNameTypographySuggestionsGeneratorInput;
using Component = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent;
using Generator = ECObjectsContainerNameTypographySuggestionsGenerator;
using SubstitutionManager = ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager;
using FilterManager = ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager;

namespace {

// The caller owns the returned input, and each test holds it in a QScopedPointer so that a failed
// check, which returns early, still frees it. Omitted initials and tagline are appended as empty
// strings.
Input* makeInput(const QString& name, const QString& initials = {}, const QString& tagline = {})
{
    auto* input = new Input;
    input->nameComponent()->appendString(name);
    input->initialsComponent()->appendString(initials);
    input->taglineComponent()->appendString(tagline);
    return input;
}

// Turns the asynchronous generator into a blocking call by spinning the event loop until the
// completion handler has run. An empty list stands for failure: the handler ran inside the call,
// ran off the main thread, or did not run within 20 seconds. Callers must therefore check the size
// before they index into the list.
QList<ECTypographyResultPtr> generate(const Input* input)
{
    Generator generator(input);
    QList<ECTypographyResultPtr> results;
    bool done = false;
    bool onMainThread = false;
    generator.generateWithCompletionHandler([&](const QList<ECTypographyResultPtr>& r) {
        results = r;
        done = true;
        onMainThread = QThread::currentThread() == qApp->thread();
    });
    // The work runs from the event loop, a few designs at a time, never inside the call.
    if (done)
        return {};
    // qWaitFor keeps processing events while it waits, which is what lets the queued work run; a
    // plain sleep here would block it until the timeout.
    if (!QTest::qWaitFor([&] { return done; }, 20000) || !onMainThread)
        return {};
    return results;
}

// Looks inside groups as well, because a substituted letter leaves the remaining text grouped with
// its shape, and a walk over the top-level objects would miss it.
QList<ECTextObject*> textObjects(const ECObjectsContainer* board)
{
    QList<ECTextObject*> texts;
    for (ECBaseObject* object : board->allObjectsIncludingSubObjects())
        if (auto* text = qobject_cast<ECTextObject*>(object))
            texts << text;
    return texts;
}

// Puts a bar after each object's text, so a search cannot match across two objects and the splits
// stay visible: "V" and "lta" give "V|lta|".
QString allText(const ECObjectsContainer* board)
{
    QString text;
    for (ECTextObject* object : textObjects(board))
        text += object->textContainer()->text() + QLatin1Char('|');
    return text;
}

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data. QFETCH
// finds a column by the name of the variable it declares, so column and variable names must be
// changed together.
class TestTypographyEngine : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the temporary path is set up before a
    // board is built.
    void initTestCase() { ECDocument::initTempPath(); }

    // --- Input

    void lettersOfTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        // One character for each expected letter, so comparing the strings checks the number of
        // letters as well as their kinds.
        QTest::addColumn<QString>("kinds"); // t text, s separator
        QTest::newRow("two words") << "abc def"
                                   << "tttsttt";
        // Two code points, a base letter and its accent, must come out as one letter, so typed
        // text is split by what a reader sees as a character.
        QTest::newRow("combining accent") << QString::fromUtf8("e\xCC\x81") << "t";
        // One code point, but a surrogate pair in a QString: splitting by QChar would give two
        // letters here.
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x91\x8D") << "t";
        QTest::newRow("two letters") << "ab"
                                     << "tt";
        QTest::newRow("tab and newline") << "a\tb\nc"
                                         << "tstst";
        // Control characters are dropped and do not become separators, so four typed characters
        // leave two letters. The literal is split before the b because a hex escape takes in every
        // hex digit that follows it.
        QTest::newRow("control characters") << QString::fromUtf8("a\x01\x7f"
                                                                 "b")
                                            << "tt";
    }
    void lettersOfTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kinds);
        Component component;
        component.appendString(typed);
        QString got;
        for (const ECTypographyInputLetterPtr& letter : component.letters())
            got += letter->isSeparator() ? QLatin1Char('s') : QLatin1Char('t');
        QCOMPARE(got, kinds);
    }

    void stringOfTextLetters_data()
    {
        // Location and length count letters from zero. In "ab  cd", location 1 and length 4 cover
        // b, two spaces and c.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // Letters 2 to 4 are the three spaces. A range holding nothing but separators gives an
        // empty string, while separators between text letters are kept, as the next row shows.
        QTest::newRow("only separators") << "ab   cd" << 2 << 3 << QString();
        QTest::newRow("mixed") << "ab  cd" << 1 << 4 << "b  c";
        QTest::newRow("whole") << "ab cd" << 0 << 5 << "ab cd";
        // A length that runs past the last letter is cut at the end: from location 1 only b is
        // left.
        QTest::newRow("past the end") << "ab" << 1 << 40 << "b";
        QTest::newRow("empty range") << "ab" << 1 << 0 << QString();
    }
    void stringOfTextLetters()
    {
        QFETCH(QString, typed);
        QFETCH(int, location);
        QFETCH(int, length);
        QFETCH(QString, expected);
        Component component;
        component.appendString(typed);
        QCOMPARE(component.stringOfTextLetterCharactersInRange(location, length), expected);
    }

    void trimAndCapAndCopy()
    {
        Component component;
        // Seven letters: two spaces, a, a space, b and two spaces. Trimming takes the outer four
        // and keeps the inner one, which leaves three.
        component.appendString(QStringLiteral("  a b  "));
        QScopedPointer<Component> copy(component.copy());
        copy->trimWhitespaces();
        QCOMPARE(copy->count(), 3);
        QCOMPARE(component.count(), 7); // the original is untouched
        // A copied letter keeps its identifier. The a is first in the trimmed copy and at index 2
        // in the original, yet both must carry the same one, since letter maps are looked up by
        // identifier.
        QCOMPARE(copy->letters().first()->identifier(), component.letters().at(2)->identifier());

        Component full;
        // A component holds at most 51 letters. Text beyond that is cut off, and the return value
        // is the number of letters really added: 51 of the 60 here.
        QCOMPARE(full.appendString(QString(60, QLatin1Char('x'))), 51);
        QCOMPARE(full.count(), 51);
        auto extra
            = QSharedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentTextLetter>::create();
        extra->setLetter(QStringLiteral("y"));
        // A full component refuses a single letter too, by returning false and leaving its count
        // as it was.
        QVERIFY(!full.addLetter(extra, 0));
        QCOMPARE(full.count(), 51);
    }

    // --- Generator

    void generatesRealDesigns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("tagline");
        // Text that a design must contain, whatever its capitals. It differs from the typed name
        // where the input is trimmed, where initials stand in for it, or where it is broken over
        // lines.
        QTest::addColumn<QString>("shown");
        QTest::newRow("full") << "Nordlicht"
                              << "NL"
                              << "Coffee Roasters"
                              << "Nordlicht";
        QTest::newRow("only initials") << ""
                                       << "AB"
                                       << ""
                                       << "AB";
        QTest::newRow("only name") << "  Ada Lovelace "
                                   << ""
                                   << ""
                                   << "Ada Lovelace";
        // At 34 characters this name needs two lines, and the expected text is the whole second
        // one. A break at another word within it would put the helper's bar in the middle and fail
        // the search.
        QTest::newRow("long name") << "The Northern Light Tea Company Ltd"
                                   << ""
                                   << ""
                                   << "Tea Company Ltd";
    }
    void generatesRealDesigns()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QFETCH(QString, tagline);
        QFETCH(QString, shown);
        QScopedPointer<Input> input(makeInput(name, initials, tagline));
        const QList<ECTypographyResultPtr> results = generate(input.data());
        // Also catches the empty list that the helper returns when generation fails or times out.
        QVERIFY2(results.size() >= 25, qPrintable(QString::number(results.size())));

        // Categories come in the stable order, each once.
        const QVariantList groups = Generator::orderedResultDictionaryByCategoryName(results);
        QStringList order;
        for (const QVariant& group : groups)
            order << group.toMap().value(QStringLiteral("categoryName")).toString();
        // Drops the categories that have no result and leaves the others in their order. With A,
        // B, C as the full order and results in A and C, only the list A, C passes; C, A or a
        // repeated A fails.
        QStringList expectedOrder = Generator::categoryOrder();
        expectedOrder.erase(std::remove_if(expectedOrder.begin(), expectedOrder.end(),
                                           [&](const QString& c) { return !order.contains(c); }),
                            expectedOrder.end());
        QCOMPARE(order, expectedOrder);
        QVERIFY(order.size() >= 6);

        QSet<QString> seen;
        for (const ECTypographyResultPtr& result : results) {
            const ECObjectsContainer* board = result->resultObjectsContainer();
            QVERIFY(board);
            // A result's board stands on its own and belongs to no document.
            QVERIFY(!board->document());
            const ECTypographyDesignTemplate t = result->designTemplate();
            // No two results may share category, family and layout, or the user would be offered
            // the same design twice.
            const QString key = t.category + t.family + t.layout;
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen.insert(key);

            const QString text = allText(board);
            // A monogram may show initials taken from the name instead of the name itself: "Ada
            // Lovelace" passes as "AL".
            const bool monogram = t.layout.startsWith(QLatin1String("monogram"));
            QVERIFY2(text.contains(shown, Qt::CaseInsensitive) || (monogram && text.contains(QStringLiteral("AL"))),
                     qPrintable(text + t.layout));
            // Works in both directions: a typed tagline must appear in each design, and no design
            // may show one when none was typed.
            QCOMPARE(text.contains(QStringLiteral("coffee"), Qt::CaseInsensitive), !tagline.isEmpty());
            // A long name of several words is set on two lines rather than shrunk to one.
            if (name.size() > 20 && t.layout == QLatin1String("line"))
                QCOMPARE(textObjects(board).size(), 2);
            // The earlier search ignores capitals, so a design that turned "AB" into "ab" would
            // fail only at this case-sensitive one.
            if (name.isEmpty()) // initials standing in for the name keep their capitals
                QVERIFY2(text.contains(initials), qPrintable(text));

            const QRectF artboard(QPointF(0, 0), board->size());
            QList<QPainterPath> lines;
            for (ECTextObject* object : textObjects(board)) {
                // Qt silently replaces a missing font with another, so a design naming one would
                // still draw but look different from what was designed. Family and style are
                // therefore checked together.
                QVERIFY2(Generator::fontIsInstalled(object->textContainer()->fontFamily(),
                                                    object->textContainer()->fontStyleName()),
                         qPrintable(object->textContainer()->fontFamily() + QLatin1Char(' ')
                                    + object->textContainer()->fontStyleName()));
                // Mapping each outline through its object's transform puts the lines in a common
                // space, where they can be tested against each other.
                lines << object->transform().map(object->outlinePath());
            }
            for (ECBaseObject* object : board->objects())
                QVERIFY2(artboard.contains(object->transformedBoundingRect()), qPrintable(t.family + t.layout));
            // Starting j after i tests each pair once and no line against itself. Real outlines
            // are compared, not bounding boxes, so lines may sit close together as long as their
            // glyphs do not touch.
            for (int i = 0; i < lines.size(); ++i)
                for (int j = i + 1; j < lines.size(); ++j)
                    QVERIFY2(!lines.at(i).intersects(lines.at(j)), qPrintable(t.family + t.layout));
        }
    }

    void letterRectanglesCoverTheirGlyphs_data()
    {
        QTest::addColumn<int>("resultIndex");
        // A sample of designs spread over the list. Index 25 needs at least 26 results, which the
        // test checks before it indexes.
        for (int i : { 0, 3, 8, 17, 25 })
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void letterRectanglesCoverTheirGlyphs()
    {
        QFETCH(int, resultIndex);
        QScopedPointer<Input> input(makeInput(QStringLiteral("Volta"), {}, QStringLiteral("Lab")));
        const QList<ECTypographyResultPtr> results = generate(input.data());
        QVERIFY(resultIndex < results.size());
        const ECTypographyResultPtr result = results.at(resultIndex);
        const ECObjectsContainer* board = result->resultObjectsContainer();
        // Rendered at the board's own size, so that one pixel is one board unit and letter
        // rectangles can be used directly as pixel coordinates. The ARGB32 format gives each pixel
        // an alpha value to sum.
        const QImage image = ECCompositor::imageFromObjectsContainer(board, board->size(), 1, false, false)
                                 .createCGImageRef()
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), board->size().toSize());
        const auto map = result->letterMap();
        int checked = 0;
        for (const ECTypographyInputLetterPtr& letter : input->nameComponent()->letters()) {
            QVERIFY(map.contains(letter->identifier()));
            // Rounds outwards to whole pixels, so a fractional edge does not cut off ink that
            // belongs to the letter.
            const QRect rect = map.value(letter->identifier()).rect.toAlignedRect();
            // Ink of the letter lies in its rectangle: it has covered pixels, and growing it by a
            // few points adds little.
            auto coverage = [&](const QRect& r) {
                // Sums alpha, so a half-covered edge pixel counts half. The loops are clamped to
                // the image because the grown rectangle can reach past its border, and they run up
                // to and including right and bottom, which QRect treats as inside.
                qint64 sum = 0;
                for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
                    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
                        sum += qAlpha(image.pixel(x, y));
                return sum;
            };
            const qint64 inside = coverage(rect);
            QVERIFY2(inside > 0, qPrintable(letter->letter()));
            if (result->designTemplate().layout.startsWith(QLatin1String("badge")))
                continue; // the name sits on a filled shape
            const qint64 grown = coverage(rect.adjusted(-3, -3, 3, 3));
            // The extra ink may be a quarter of the letter's own plus 40 opaque pixels, which
            // leaves room for neighbouring letters that reach into the margin. With 100000 inside,
            // the limit is 25000 + 10200 = 35200.
            QVERIFY2(grown - inside < inside / 4 + 255 * 40,
                     qPrintable(letter->letter() + result->designTemplate().family));
            ++checked;
        }
        Q_UNUSED(checked);
    }

    // Covers two promises of the generator: after teardown its handler is not called, and it works
    // from the input as it was when the generator was constructed.
    void teardownDuringGenerationCallsNothing()
    {
        QScopedPointer<Input> input(makeInput(QStringLiteral("Nordlicht")));
        QPointer<Generator> generator = new Generator(input.data());
        bool called = false;
        generator->generateWithCompletionHandler([&](const QList<ECTypographyResultPtr>&) { called = true; });
        // Torn down while its slices are still due: on a quick machine one turn of the event
        // loop may finish them all, so none is let run first.
        QVERIFY(generator->isGenerating());
        generator->teardown();
        // Turns the event loop long enough for a slice that was still queued to run and give
        // itself away by setting the flag.
        QTest::qWait(300);
        QVERIFY(!called);
        delete generator.data();
        // Typing after the generator was made changes nothing it makes.
        QScopedPointer<Input> later(makeInput(QStringLiteral("Ab")));
        // Constructed while the input reads "Ab". The letters appended next go into the same input
        // object, so they would show up in the results if the generator read it again later.
        Generator copyHolder(later.data());
        later->nameComponent()->appendString(QStringLiteral("cdef"));
        QList<ECTypographyResultPtr> results;
        copyHolder.generateWithCompletionHandler([&](const QList<ECTypographyResultPtr>& r) { results = r; });
        // Results arrive through the event loop, which this macro keeps running while it repeats
        // the check.
        QTRY_VERIFY(!results.isEmpty());
        QVERIFY(
            !allText(results.first()->resultObjectsContainer()).contains(QStringLiteral("cdef"), Qt::CaseInsensitive));
    }

    // --- Substitutions

    void canSubstitute_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("can");
        QTest::newRow("latin") << "Nova" << true;
        // Digits are enough; a name needs no alphabetic letter to qualify.
        QTest::newRow("digits") << "404" << true;
        QTest::newRow("greek") << QString::fromUtf8("\xCE\xA9\xCE\xBC\xCE\xB5\xCE\xB3\xCE\xB1") << true;
        // Arabic letters take their form from their neighbours, so replacing one would change how
        // the others are drawn.
        QTest::newRow("arabic joins") << QString::fromUtf8("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85") << false;
        QTest::newRow("hebrew") << QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D") << false;
        // A name without a letter or digit has nothing to substitute.
        QTest::newRow("punctuation only") << "!?" << false;
    }
    void canSubstitute()
    {
        QFETCH(QString, name);
        QFETCH(bool, can);
        QScopedPointer<Input> input(makeInput(name));
        ECTypographyDesignTemplate t = Generator::availableTemplates().first();
        // Building a single result is synchronous, so these tests need neither the generator nor
        // the event loop.
        const ECTypographyResultPtr result
            = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(input.data(), t);
        QVERIFY(result);
        QCOMPARE(SubstitutionManager::canUseTextSubstitutionInResult(result), can);
        // A null result is a valid argument and gives false.
        QVERIFY(!SubstitutionManager::canUseTextSubstitutionInResult({}));
    }

    void substitutionCategories_data()
    {
        QTest::addColumn<QString>("name");
        // Lists compare in order, so each row fixes the sequence of the categories as well as
        // which ones appear.
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("O") << "O" << QStringList { "Fonts", "Case", "Shapes" };
        QTest::newRow("A") << "A" << QStringList { "Fonts", "Case", "Shapes" };
        // Has an upper and a lower case but no shape to stand in for it, so Shapes is left out
        // altogether and not returned empty.
        QTest::newRow("x") << "x" << QStringList { "Fonts", "Case" };
        // A digit has no other case, so only other fonts remain.
        QTest::newRow("7") << "7" << QStringList { "Fonts" };
    }
    void substitutionCategories()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, categories);
        QScopedPointer<Input> input(makeInput(name));
        const ECTypographyResultPtr result = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(
            input.data(), Generator::availableTemplates().first());
        SubstitutionManager manager(result);
        QStringList keys;
        const auto letters = manager.allSubstitutionLettersByCategoryForLetter(result->shownLetters().first(), &keys);
        QCOMPARE(keys, categories);
        for (const QString& key : keys) {
            QVERIFY(!letters.value(key).isEmpty());
            for (const ECTypographyInputLetterPtr& letter : letters.value(key)) {
                // The caller owns the new object. It is made with the layout details of the letter
                // it will replace, taken from the result, so the same letter must be passed here
                // as to the manager above.
                QScopedPointer<ECBaseObject> object(letter->objectToUseAsSubstitutionWithAdditionalLetterInformation(
                    result->additionalLetterInformationForInputComponentLetter(result->shownLetters().first())));
                QVERIFY2(object, qPrintable(key));
                QVERIFY(object->hasFilters());
            }
        }
    }

    void substitutionKeepsTheOtherLetters()
    {
        QScopedPointer<Input> input(makeInput(QStringLiteral("Volta"), {}, QStringLiteral("Lab")));
        const ECTypographyResultPtr result = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(
            input.data(), Generator::availableTemplates().first());
        SubstitutionManager manager(result);
        // The spy must be connected before the substitution, or the signal would be missed.
        QSignalSpy announced(&manager, &SubstitutionManager::valueChanged);
        const QList<ECTypographyInputLetterPtr> shown = result->shownLetters();
        const ECTypographyInputLetterPtr o = shown.at(1);
        QCOMPARE(o->letter(), QStringLiteral("o"));
        QStringList keys;
        const auto letters = manager.allSubstitutionLettersByCategoryForLetter(o, &keys);
        // The call names no target. The offered letter carries the identifier of the "o" it was
        // made for, and the manager finds the place to change by that.
        QVERIFY(manager.substituteLetterWithSameIdentifierInInputWithLetter(
            letters.value(QStringLiteral("Shapes")).first()));
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.first().first().toString(), QStringLiteral("result"));
        const ECTypographyResultPtr changed = manager.result();
        // The manager puts a new result in place of the old one and does not edit it, so anyone
        // still holding the old result keeps an unchanged design.
        QVERIFY(changed != result);
        QVERIFY(!changed->resultObjectsContainer()->document());
        for (const ECTypographyInputLetterPtr& letter : shown) {
            const auto before = result->letterMap().value(letter->identifier());
            const auto after = changed->letterMap().value(letter->identifier());
            if (letter == o) {
                // An index of -1 marks a letter that is no longer a character within a text
                // object; its map entry now points to the shape.
                QCOMPARE(after.index, -1);
                QVERIFY(!qobject_cast<ECTextObject*>(after.object));
                continue;
            }
            // The other letters must stay exactly where they were: the shape fills the gap without
            // the word being laid out again, although its text is now split over two objects.
            QCOMPARE(after.rect, before.rect);
            QVERIFY(qobject_cast<ECTextObject*>(after.object));
        }
        // "V" then "lta" stay text, grouped with the shape.
        QVERIFY(allText(changed->resultObjectsContainer()).contains(QStringLiteral("V|lta|")));
        bool grouped = false;
        for (ECBaseObject* object : changed->resultObjectsContainer()->objects())
            grouped = grouped || qobject_cast<ECGroupObject*>(object);
        QVERIFY(grouped);
        // The original result is unchanged.
        QVERIFY(allText(result->resultObjectsContainer()).contains(QStringLiteral("Volta")));
    }

    // --- Variants

    void variantsDifferAndUseRealFilters()
    {
        QScopedPointer<Input> input(makeInput(QStringLiteral("Nordlicht"), {}, QStringLiteral("Coffee Roasters")));
        const ECTypographyResultPtr base = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(
            input.data(), Generator::availableTemplates().first());
        FilterManager manager(base);
        QList<ECTypographyResultPtr> variants;
        manager.generateWithCompletionHandler([&](const QList<ECTypographyResultPtr>& r) { variants = r; });
        // Variants are also delivered later through the event loop, so the list is still empty
        // when the call returns.
        QTRY_VERIFY(!variants.isEmpty());
        QVERIFY(variants.size() >= 7);
        // Names and variants run in parallel, so index i means the same look in both. More
        // variants may follow, but these seven come first and in this order.
        QCOMPARE(manager.variantNames().mid(0, 7),
                 (QStringList { "base", "drop shadow", "long shadow", "outline", "gradient", "embossed", "glow" }));
        QList<QImage> looks;
        for (const ECTypographyResultPtr& variant : variants) {
            QVERIFY(!variant->resultObjectsContainer()->document());
            const QImage look = ECCompositor::imageFromObjectsContainer(variant->resultObjectsContainer(),
                                                                        QSizeF(160, 160), 1, false, false)
                                    .createCGImageRef();
            // Compares pixels, not settings, so a filter that was added but draws nothing visible
            // fails here as a duplicate of an earlier look.
            QVERIFY(!looks.contains(look));
            looks << look;
        }
        const QHash<QString, QString> expectedFilter {
            { "drop shadow", "ECDropShadowFilter" }, { "long shadow", "ECLongShadowFilter" },
            { "outline", "ECStrokeFilter" },         { "gradient", "ECFillWithGradientFilter" },
            { "embossed", "ECBevelFilter" },         { "glow", "ECOuterGlowFilter" },
        };
        // Starts at 1 because index 0 is the unfiltered base look, which has no entry in the
        // table.
        for (int i = 1; i < 7; ++i) {
            const QString name = manager.variantNames().at(i);
            QStringList classes;
            for (QObject* filter : textObjects(variants.at(i)->resultObjectsContainer()).first()->filters())
                classes << QString::fromLatin1(filter->metaObject()->className());
            // Looks for the class among all filters of the text, since a variant may keep the
            // filter its base already had.
            QVERIFY2(classes.contains(expectedFilter.value(name)), qPrintable(name + classes.join(QLatin1Char(','))));
        }
        // The base is left as it was.
        QCOMPARE(textObjects(base->resultObjectsContainer()).first()->filters().size(), 1);

        // Torn down while the looks render: nothing is called later, nothing is leaked into
        // a deleted manager.
        bool called = false;
        auto* late = new FilterManager(base);
        late->generateWithCompletionHandler([&](const QList<ECTypographyResultPtr>&) { called = true; });
        QTRY_VERIFY(late->isGenerating());
        // Gives the rendering a moment to get under way, so that teardown meets work in progress
        // and not merely queued work.
        QTest::qWait(30);
        late->teardown();
        delete late;
        // Long enough for work still running at teardown to finish and try to report back. The
        // flag is a local of this test, so it outlives the deleted manager.
        QTest::qWait(600);
        QVERIFY(!called);
    }
};

// Creates the application object that fonts, painting and the event loop depend on, then runs the
// slots.
QTEST_MAIN(TestTypographyEngine)
#include "tst_typographyengine.moc"
