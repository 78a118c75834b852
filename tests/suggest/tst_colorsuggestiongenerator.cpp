// SPDX-License-Identifier: GPL-3.0-or-later
// Colour suggestions recolour copies of an artboard by clusters of look-alike colours; only
// the two apply calls may touch the document, each as one undo step.
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/filters/effects/ECOuterGlowFilter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/suggest/ECObjectsContainerColorDesignSuggestionGenerator.h"
#include "core/support/ECUndo.h"
#include "core/support/KTColorHelper.h"
#include "core/support/KTRandomHelper.h"

#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Generator = ECObjectsContainerColorDesignSuggestionGenerator;

// Counts the generator's reports, which arrive later through the event loop. Each test declares it
// before the generator, so the generator is destroyed first and never holds a dangling delegate.
struct Recorder : ECObjectsContainerColorDesignSuggestionGeneratorDelegate {
    int regenerations = 0;
    int updates = 0;
    void designSuggestionGeneratorDelegateDidRegenerateAllSuggestions(Generator*) override { ++regenerations; }
    void designSuggestionGeneratorDelegateDidUpdateSuggestions(Generator*) override { ++updates; }
};

struct HSV {
    float h = 0, s = 0, v = 0;
};

// The hue is a fraction of a full turn, not degrees, which is why hueDegrees multiplies by 360.
// All three values come back through the reference arguments.
HSV hsv(const QColor& c)
{
    HSV out;
    KTColorHelper::convertRGBtoHSV(float(c.redF()), float(c.greenF()), float(c.blueF()), out.h, out.s, out.v);
    return out;
}

// Hue difference in degrees, -180..180.
double hueDegrees(const QColor& a, const QColor& b)
{
    double d = hsv(a).h - hsv(b).h;
    // Removes whole turns so that the shorter way round is measured. Hues 0.97 and 0.03 differ by
    // 0.94, which rounds to 1 and leaves -0.06, or -21.6 degrees. The sign tells on which side of
    // b the colour a lies.
    d -= std::round(d);
    return d * 360;
}

struct Board {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECObjectsContainer* container() const { return document->primaryObjectsContainer(); }
    ECBaseObject* rect(const QColor& color, const QPointF& at = { 100, 100 })
    {
        auto* object = ECDrawingBuilder::place<ECRectObject>(container(), at, { 80, 80 });
        // An invalid colour gives a rectangle without a fill, used for the case without colours
        // and as the base for gradients.
        if (color.isValid())
            ECDrawingBuilder::fill(object, color);
        return object;
    }
    QColor colorOf(ECBaseObject* object) const
    {
        // Needs an object whose first filter is a plain colour fill. On a rectangle made with an
        // invalid colour there is no first filter to read.
        return qobject_cast<ECFillWithColorFilter*>(object->filters().first())->color();
    }
    QUndoStack* stack() const { return document->undoManager(); }
    // The body runs before the members are destroyed, so the document is torn down while it is
    // still complete and then freed by its pointer.
    ~Board() { document->teardown(); }
};

// The colour the suggestion gives the object found at the same place as `original`.
QColor suggested(const ECObjectsContainerColorDesignSuggestion* suggestion, const Board& board, ECBaseObject* original)
{
    // The copy holds its objects in the same order, so the position in the flat list identifies
    // the twin. An object that is not found gives -1, for which value() returns null and the
    // result is an invalid colour.
    const int index = int(board.container()->allObjectsIncludingSubObjects().indexOf(original));
    ECBaseObject* twin = suggestion->objectsContainer()->allObjectsIncludingSubObjects().value(index);
    return twin ? qobject_cast<ECFillWithColorFilter*>(twin->filters().first())->color() : QColor();
}

void startAndWait(Generator& generator, Recorder& recorder)
{
    generator.start();
    // Expects a recorder that has counted nothing yet. If the time runs out, only this helper
    // returns, with the failure recorded, and the test itself goes on.
    QTRY_COMPARE(recorder.regenerations, 1);
}

} // namespace

class TestColorSuggestionGenerator : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so each row draws the same random numbers however many rows ran
    // before it.
    void init() { KTRandomHelper::seed(20261213); }

    void eligibility_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("eligible");
        QTest::newRow("no objects") << "empty" << false;
        QTest::newRow("objects without colours") << "plain" << false;
        QTest::newRow("one used colour") << "used" << true;
        QTest::newRow("only unused colours") << "unused" << false;
    }
    void eligibility()
    {
        QFETCH(QString, board);
        QFETCH(bool, eligible);
        Board b;
        if (board == QLatin1String("plain"))
            b.rect(QColor());
        if (board == QLatin1String("used"))
            b.rect(Qt::red);
        if (board == QLatin1String("unused")) {
            b.rect(QColor());
            // Puts a colour into the artboard's list without any object using it. The colour must
            // be in use for the artboard to qualify.
            b.container()->colorsContainer()->colorMatchingOrAdding(0.2f, 0.4f, 0.6f, 1);
        }
        QCOMPARE(Generator::canGenerateSuggestionsForObjectsContainer(b.container()), eligible);
    }

    void clustering_data()
    {
        QTest::addColumn<double>("threshold");
        QTest::addColumn<int>("clusters");
        // The four rectangles have three distinct colours, two of them near shades of red. At 0.2
        // the reds join and the blue stays apart, at 0.05 only the two identical reds share a
        // cluster, and at 1.0 all of them do.
        QTest::newRow("0.2 joins the near shades") << 0.2 << 2;
        QTest::newRow("0.05 keeps them apart") << 0.05 << 3;
        QTest::newRow("1.0 joins everything") << 1.0 << 1;
    }
    void clustering()
    {
        QFETCH(double, threshold);
        QFETCH(int, clusters);
        Board b;
        b.rect(QColor(200, 40, 40));
        b.rect(QColor(200, 40, 40), { 200, 100 });
        b.rect(QColor(230, 70, 60), { 300, 100 });
        b.rect(QColor(30, 80, 210), { 400, 100 });
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        generator.setColorSimilarityThreshold(threshold);
        startAndWait(generator, recorder);
        const auto colors = generator.adjustableColors();
        QCOMPARE(colors.size(), clusters);
        // The most used colour stands for its cluster, which sums the uses.
        QCOMPARE(colors.first()->originalColor()->platformColor(), QColor(200, 40, 40));
        // Each rectangle must be counted exactly once, so the uses add up to 4 for every
        // threshold: nothing is lost or counted twice when clusters join.
        int uses = 0;
        for (const auto* color : colors)
            uses += color->usageCount();
        QCOMPARE(uses, 4);
        // No count was set, so this is the default number of suggestions.
        QCOMPARE(generator.suggestions().size(), 7);
    }

    // Every suggestion recolours what is randomised and keeps what is fixed; members keep
    // their offsets; nothing reaches the document or its undo stack.
    void suggestionsRecolourCopiesOnly()
    {
        Board b;
        ECBaseObject* red = b.rect(QColor(200, 40, 40));
        ECBaseObject* shade = b.rect(QColor(230, 70, 60), { 200, 100 });
        // Black stands for a neutral colour. With the default settings it has to stay as it is in
        // every suggestion.
        ECBaseObject* text = b.rect(QColor(0, 0, 0), { 300, 100 });
        ECDrawingBuilder::lightEffect<ECOuterGlowFilter>(red, QColor(205, 45, 45), 1, 5);
        // Ends the set-up step before counting, so that the check at the end can only be upset by
        // the generator.
        ECUndo::closeImplicitGroup(b.stack());
        const int steps = b.stack()->count();
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        startAndWait(generator, recorder);
        for (const auto* suggestion : generator.suggestions()) {
            const QColor newRed = suggested(suggestion, b, red), newShade = suggested(suggestion, b, shade);
            QVERIFY(newRed != QColor(200, 40, 40));
            QCOMPARE(suggested(suggestion, b, text), QColor(0, 0, 0));
            // The two reds lie about 3.5 degrees apart, at hue 0 and 3.5. Wherever the cluster
            // moves, that distance has to survive within the tolerance for rounding.
            QVERIFY(std::abs(hueDegrees(newShade, newRed) - hueDegrees(QColor(230, 70, 60), QColor(200, 40, 40)))
                    < 1.5);
            // The same holds for brightness: 230/255 - 200/255 is about 0.12, and the recoloured
            // pair must keep this difference.
            QVERIFY(
                std::abs((hsv(newShade).v - hsv(newRed).v) - (hsv(QColor(230, 70, 60)).v - hsv(QColor(200, 40, 40)).v))
                < 0.01);
            // The glow that looks like its shape follows it.
            const int index = int(b.container()->allObjectsIncludingSubObjects().indexOf(red));
            // The fill was added first and the glow after it, so the glow is the last filter of
            // the twin.
            auto* glow = qobject_cast<ECOuterGlowFilter*>(
                suggestion->objectsContainer()->allObjectsIncludingSubObjects().at(index)->filters().last());
            QVERIFY(std::abs(hueDegrees(glow->color(), newRed)) < 2);
            QVERIFY(!suggestion->label().isEmpty());
        }
        QCOMPARE(b.colorOf(red), QColor(200, 40, 40));
        QCOMPARE(b.stack()->count(), steps);
        // An open group would not show in the count above but could still collect later changes,
        // so the grouping level is checked too.
        QCOMPARE(ECUndo::groupingLevel(b.stack()), 0);
    }

    void hueModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("shift") << 1;
        QTest::newRow("analogous") << 2;
        QTest::newRow("complementary") << 3;
        QTest::newRow("triadic") << 4;
        QTest::newRow("monochrome") << 5;
    }
    void hueModes()
    {
        QFETCH(int, mode);
        Board b;
        const QList<QColor> originals { QColor(210, 40, 40), QColor(40, 170, 60), QColor(40, 60, 200) };
        QList<ECBaseObject*> objects;
        // Gives indexes 0 to 2 to red, 3 and 4 to green, and 5 to blue. Different usage fixes the
        // order of the clusters, and objects 0, 3 and 5 stand for one cluster each.
        for (int i = 0; i < originals.size(); ++i)
            for (int copy = 0; copy < 3 - i; ++copy) // usage 3, 2, 1: a fixed order
                objects.append(b.rect(originals[i], { 100.0 + 90 * objects.size(), 100 }));
        const QList<ECBaseObject*> first { objects[0], objects[3], objects[5] };
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        generator.setColorHueSuggestionMode(mode);
        startAndWait(generator, recorder);
        for (const auto* suggestion : generator.suggestions()) {
            QList<QColor> c;
            for (ECBaseObject* o : first)
                c.append(suggested(suggestion, b, o));
            switch (mode) {
            case 1:
                // Every hue turns by the same angle, so the distances from the first cluster stay.
                // The green starts about 129 degrees from the red and must still be that far away.
                for (int i = 1; i < 3; ++i)
                    QVERIFY(std::abs(hueDegrees(c[i], c[0]) - hueDegrees(originals[i], originals[0])) < 1.5);
                break;
            case 2:
                for (int i = 1; i < 3; ++i)
                    QVERIFY(std::abs(hueDegrees(c[i], c[0])) <= 30.5);
                break;
            case 3:
                // Opposite hues can come out near 180 or near -180, so the sign is dropped before
                // comparing. The third cluster shares the hue of the first again.
                QVERIFY(std::abs(std::abs(hueDegrees(c[1], c[0])) - 180) <= 1);
                QVERIFY(std::abs(hueDegrees(c[2], c[0])) <= 1);
                break;
            case 4:
                // The signs matter here: the second cluster lies 120 degrees ahead of the first
                // and the third 120 degrees behind, so the two cannot swap places.
                QVERIFY(std::abs(hueDegrees(c[1], c[0]) - 120) <= 1);
                QVERIFY(std::abs(hueDegrees(c[2], c[0]) + 120) <= 1);
                break;
            case 5:
                for (int i = 1; i < 3; ++i)
                    QVERIFY(std::abs(hueDegrees(c[i], c[0])) <= 1);
                break;
            }
        }
    }

    void randomizeFlags_data()
    {
        QTest::addColumn<bool>("hue");
        QTest::addColumn<bool>("saturation");
        QTest::addColumn<bool>("value");
        QTest::newRow("hue only") << true << false << false;
        QTest::newRow("saturation only") << false << true << false;
        QTest::newRow("value only") << false << false << true;
        QTest::newRow("none") << false << false << false;
    }
    void randomizeFlags()
    {
        QFETCH(bool, hue);
        QFETCH(bool, saturation);
        QFETCH(bool, value);
        Board b;
        const QColor original(200, 60, 40);
        ECBaseObject* object = b.rect(original);
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        generator.setRandomizeColorHue(hue);
        generator.setRandomizeColorSaturation(saturation);
        generator.setRandomizeColorValue(value);
        startAndWait(generator, recorder);
        // Counts over the whole set, because a single random draw may happen to land close to the
        // original.
        int hueChanged = 0, saturationChanged = 0, valueChanged = 0;
        for (const auto* suggestion : generator.suggestions()) {
            const QColor c = suggested(suggestion, b, object);
            if (!hue && !saturation && !value)
                QCOMPARE(c, original);
            // Adds 1 when the comparison is true. The limits of 1 degree and 0.01 ignore the small
            // errors of converting and rounding colours.
            hueChanged += std::abs(hueDegrees(c, original)) > 1;
            saturationChanged += std::abs(hsv(c).s - hsv(original).s) > 0.01;
            valueChanged += std::abs(hsv(c).v - hsv(original).v) > 0.01;
        }
        // Works in both directions: a part that is switched on must change somewhere, and one that
        // is switched off must not change in any suggestion.
        QCOMPARE(hueChanged > 0, hue);
        QCOMPARE(saturationChanged > 0, saturation);
        QCOMPARE(valueChanged > 0, value);
    }

    void autoFill_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("recolour every cluster") << 0;
        QTest::newRow("keep neutrals") << 1;
        QTest::newRow("tint neutrals") << 2;
    }
    void autoFill()
    {
        QFETCH(int, mode);
        Board b;
        ECBaseObject* main = b.rect(QColor(40, 90, 210));
        // The second blue rectangle makes blue the most used colour. Black, used once, is then the
        // last of the adjustable colours, which is where the test looks for it.
        b.rect(QColor(40, 90, 210), { 200, 100 });
        ECBaseObject* text = b.rect(QColor(0, 0, 0), { 300, 100 });
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        generator.setAutoFillMode(mode);
        startAndWait(generator, recorder);
        const auto* neutral = generator.adjustableColors().last();
        QCOMPARE(neutral->shouldRandomizeAdjustedColor(), mode != 1);
        // A cluster that is kept has no randomised colour at all, so a caller has to expect null
        // here.
        QCOMPARE(neutral->originalRandomizedColor() != nullptr, mode != 1);
        for (const auto* suggestion : generator.suggestions()) {
            const QColor c = suggested(suggestion, b, text);
            if (mode == 1)
                QCOMPARE(c, QColor(0, 0, 0));
            else if (mode == 0)
                QVERIFY(hsv(c).s > 0.3f && hsv(c).v > 0.2f);
            else
                QVERIFY(std::abs(hsv(c).s - 0.12f) < 0.02f
                        && std::abs(hueDegrees(c, suggested(suggestion, b, main))) < 2);
        }
    }

    // A colour the user picks for a cluster recolours every suggestion at once, reported
    // once per turn, without a new set.
    void liveUpdateRewritesEverySuggestion()
    {
        Board b;
        ECBaseObject* red = b.rect(QColor(200, 40, 40));
        b.rect(QColor(200, 40, 40), { 300, 100 }); // the most used cluster comes first
        ECBaseObject* blue = b.rect(QColor(30, 80, 210), { 200, 100 });
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        startAndWait(generator, recorder);
        const auto suggestionsBefore = generator.suggestions();
        auto* cluster = generator.adjustableColors().first();
        cluster->setAdjustedAndSimilarColor(0.1f, 0.6f, 0.2f, 1);
        // The second pick in the same turn wins, and the suggestions already show it before the
        // event loop has run. Only the report to the delegate is put off.
        cluster->setAdjustedAndSimilarColor(0.9f, 0.8f, 0.1f, 1);
        // Picking a colour also fixes the cluster, which is what makes it survive the new set
        // further down.
        QVERIFY(!cluster->shouldRandomizeAdjustedColor());
        for (const auto* suggestion : generator.suggestions())
            QCOMPARE(suggested(suggestion, b, red), QColor::fromRgbF(0.9f, 0.8f, 0.1f));
        QTRY_COMPARE(recorder.updates, 1);
        // Gives a surplus report the time to arrive. Without the wait, the count of 1 could be
        // read just before a second one came in.
        QTest::qWait(20);
        QCOMPARE(recorder.updates, 1);
        QCOMPARE(recorder.regenerations, 1);
        // The same suggestion objects are still there: they were recoloured in place, so pointers
        // to them stay valid through such an update.
        QCOMPARE(generator.suggestions(), suggestionsBefore);
        // A fixed cluster keeps its colour in a new set; the others change.
        const QColor blueBefore = suggested(generator.suggestions().first(), b, blue);
        generator.regenerateNewSuggestions();
        QTRY_COMPARE(recorder.regenerations, 2);
        for (const auto* suggestion : generator.suggestions())
            QCOMPARE(suggested(suggestion, b, red), QColor::fromRgbF(0.9f, 0.8f, 0.1f));
        QVERIFY(suggested(generator.suggestions().first(), b, blue) != blueBefore);
        // Setters made in one turn regenerate once; after stop nothing is reported.
        generator.setSuggestionsCount(3);
        generator.setColorHueSuggestionMode(2);
        generator.setRandomizeColorValue(true);
        QTRY_COMPARE(recorder.regenerations, 3);
        QTest::qWait(20);
        QCOMPARE(recorder.regenerations, 3);
        QCOMPARE(generator.suggestions().size(), 3);
        // The regeneration is only queued when stop() is called, so stopping has to drop work that
        // was already requested.
        generator.regenerateNewSuggestions();
        generator.stop();
        QTest::qWait(20);
        QCOMPARE(recorder.regenerations, 3);
    }

    void settersBeforeStartOnlyStore()
    {
        Board b;
        b.rect(Qt::red);
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        // The three values lie outside their ranges and are pulled to the nearest limit: 99
        // becomes 30, -3 becomes 0, and 17 becomes 5.
        generator.setSuggestionsCount(99);
        generator.setColorSimilarityThreshold(-3);
        generator.setColorHueSuggestionMode(17);
        // Leaves time for a regeneration that should not have been queued to show itself.
        QTest::qWait(20);
        QCOMPARE(recorder.regenerations, 0);
        QVERIFY(generator.suggestions().isEmpty());
        QCOMPARE(generator.suggestionsCount(), 30);
        QCOMPARE(generator.colorSimilarityThreshold(), 0.0);
        QCOMPARE(generator.colorHueSuggestionMode(), 5);
    }

    // A refined copy changes only itself: its adjustable colours are bound to its artboard.
    void refinedCopyIsIndependent()
    {
        Board b;
        ECBaseObject* red = b.rect(QColor(200, 40, 40));
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        startAndWait(generator, recorder);
        auto* original = generator.suggestions().first();
        const QColor before = suggested(original, b, red);
        // The caller owns what copy() returns, so it is held by a pointer that frees it at the end
        // of the test.
        std::unique_ptr<ECObjectsContainerColorDesignSuggestion> copy(original->copy());
        // Binding comes before any colour is set, so that the change below lands in the copy's
        // artboard.
        for (auto* color : copy->adjustableColors())
            color->findAndSetAdjustedColorInObjectsContainer(copy->objectsContainer());
        copy->adjustableColors().first()->setAdjustedAndSimilarColor(0, 0.5f, 0.5f, 1);
        QCOMPARE(suggested(copy.get(), b, red), QColor::fromRgbF(0, 0.5f, 0.5f));
        QCOMPARE(suggested(original, b, red), before);
        // The generator does not watch the copy, so its delegate hears nothing of the change.
        QCOMPARE(recorder.updates, 0);
    }

    void applyToOriginalIsOneExactStep()
    {
        Board b;
        ECBaseObject* red = b.rect(QColor(200, 40, 40));
        ECBaseObject* shade = b.rect(QColor(230, 70, 60), { 200, 100 });
        // The rectangle has no plain fill, so the gradient is its only source of colour. Its steps
        // have to be recoloured and restored just like fills.
        auto* gradient = ECDrawingBuilder::gradient(b.rect(QColor(), { 300, 100 }),
                                                    { { 0, QColor(30, 80, 210) }, { 1, QColor(60, 120, 240) } });
        ECColor* redColor = qobject_cast<ECFillWithColorFilter*>(red->filters().first())->colorHandle()->color();
        // Keeps the raw components, as a comparison through QColor could hide a small rounding
        // difference after the undo. The same colour object is read again later, so the undo has
        // to restore it in place.
        const std::array<float, 4> exact { redColor->r(), redColor->g(), redColor->b(), redColor->a() };
        ECUndo::closeImplicitGroup(b.stack());
        const int steps = b.stack()->count();
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        startAndWait(generator, recorder);
        const auto* suggestion = generator.suggestions().at(2);
        const QColor wanted = suggested(suggestion, b, red);
        generator.applySuggestionToOriginalObjectsContainer(suggestion);
        // Gathers everything the apply call changed into one step. Without it the count below
        // would be read while the group is still open.
        ECUndo::closeImplicitGroup(b.stack());
        QCOMPARE(b.stack()->count(), steps + 1);
        QCOMPARE(b.colorOf(red), wanted);
        QVERIFY(b.colorOf(shade) != QColor(230, 70, 60));
        QVERIFY(gradient->gradient()->gradientSteps().first()->color() != QColor(30, 80, 210));
        QVERIFY(ECUndo::undo(b.stack()));
        QCOMPARE((std::array<float, 4> { redColor->r(), redColor->g(), redColor->b(), redColor->a() }), exact);
        QCOMPARE(b.colorOf(shade), QColor(230, 70, 60));
        QCOMPARE(gradient->gradient()->gradientSteps().first()->color(), QColor(30, 80, 210));
        QVERIFY(ECUndo::redo(b.stack()));
        QCOMPARE(b.colorOf(red), wanted);
    }

    void applyToNewArtboardIsUndoable()
    {
        Board b;
        ECBaseObject* red = b.rect(QColor(200, 40, 40));
        ECUndo::closeImplicitGroup(b.stack());
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        startAndWait(generator, recorder);
        const int boards = b.document->objectsContainersCount();
        ECObjectsContainer* added
            = generator.applySuggestionToNewObjectsContainerInDocument(generator.suggestions().first());
        QVERIFY(added);
        QCOMPARE(b.document->objectsContainersCount(), boards + 1);
        // The document receives an artboard of its own, so the suggestion can still be used or
        // dropped afterwards without touching it.
        QVERIFY(added != generator.suggestions().first()->objectsContainer());
        // The new artboard is given a free place in the document and does not cover the original.
        QVERIFY(!added->rectInDocument().intersects(b.container()->rectInDocument()));
        QCOMPARE(b.colorOf(red), QColor(200, 40, 40));
        ECUndo::closeImplicitGroup(b.stack());
        QVERIFY(ECUndo::undo(b.stack()));
        QCOMPARE(b.document->objectsContainersCount(), boards);
    }

    // The badge: a cream-to-red gradient circle with drop shadows, white words and a white
    // laurel. With the sheet's defaults every tile shows its own colours where the coloured
    // clusters lie, different from the original and from the other tiles; the applied
    // suggestion looks like its tile, on the artboard and on a new one, and one undo gives
    // the original back exactly.
    void badgeSuggestionsShowAndApplyTheirColours_data()
    {
        QTest::addColumn<int>("autoFill");
        // The sheet's default keeps the neutrals: the gradient changes. Filling the neutrals
        // too changes the white words, the laurel and the artboard.
        QTest::newRow("neutrals kept") << 1;
        QTest::newRow("neutrals filled") << 0;
    }

    void badgeSuggestionsShowAndApplyTheirColours()
    {
        QFETCH(int, autoFill);
        std::unique_ptr<ECDocument> document(
            ECDocument::unarchiveDocumentFromPath(QStringLiteral(EMBLARA_FIXTURES_DIR "/harbor-bakery.emblara")));
        QVERIFY(document);
        ECObjectsContainer* board = document->primaryObjectsContainer();
        QVERIFY(Generator::canGenerateSuggestionsForObjectsContainer(board));
        // All pictures are made with the same size, scale and format, so they can be compared
        // point by point, and two of them directly with QCOMPARE.
        const auto render = [](const ECObjectsContainer* container) {
            return ECCompositor::imageFromObjectsContainer(container, QSizeF(150, 150), 1.0, true, false)
                .createCGImageRef()
                .convertToFormat(QImage::Format_ARGB32);
        };
        const QImage original = render(board);
        QCOMPARE(original.size(), QSize(150, 150));
        // Where the clusters that change lie: the coloured pixels, or the white ones.
        QList<QPoint> coloured;
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                const HSV c = hsv(original.pixelColor(x, y));
                // The conditional binds more loosely than the && signs, so each branch is a
                // complete test: clearly coloured and not too dark for mode 1, nearly white for
                // mode 0.
                if (autoFill == 1 ? c.s > 0.2f && c.v > 0.2f : c.s < 0.05f && c.v > 0.95f)
                    coloured.append(QPoint(x, y));
            }
        }
        // More than a quarter of the picture, 5625 of 22500 points, has to qualify. A smaller
        // patch would make the averages below say little, and an empty one would divide by zero.
        QVERIFY2(coloured.size() > 150 * 150 / 4, qPrintable(QString::number(coloured.size())));
        // Averages the distance over the chosen points only, since the parts that stay the same
        // would pull the result down. A distance of 0.1 counts as 10, which is the scale of the
        // limits below.
        const auto meanDifference = [&](const QImage& a, const QImage& b) {
            double sum = 0;
            for (const QPoint& p : std::as_const(coloured))
                sum += Generator::perceptualDistance(a.pixelColor(p), b.pixelColor(p)) * 100;
            return sum / double(coloured.size());
        };

        ECUndo::closeImplicitGroup(document->undoManager());
        Recorder recorder;
        Generator generator(document.get(), board, &recorder);
        // The settings are spelled out here, so the test does not move along when the generator's
        // own defaults change.
        generator.setSuggestionsCount(7);
        generator.setColorSimilarityThreshold(0.2);
        generator.setColorHueSuggestionMode(0);
        generator.setAutoFillMode(autoFill);
        generator.setRandomizeColorHue(true);
        startAndWait(generator, recorder);
        QCOMPARE(generator.suggestions().size(), 7);
        QList<QImage> tiles;
        for (const auto* suggestion : generator.suggestions()) {
            tiles.append(render(suggestion->objectsContainer()));
            const double change = meanDifference(tiles.last(), original);
            QVERIFY2(
                change >= 10,
                qPrintable(QStringLiteral("%1: mean ΔE %2 from the original").arg(suggestion->label()).arg(change)));
        }
        // Starts j after i, so each pair is compared once and no tile with itself. Seven tiles
        // give 21 pairs.
        for (int i = 0; i < tiles.size(); ++i)
            for (int j = i + 1; j < tiles.size(); ++j)
                QVERIFY2(meanDifference(tiles[i], tiles[j]) >= 5,
                         qPrintable(QStringLiteral("tiles %1 and %2 look alike").arg(i).arg(j)));
        // Rendering the tile again changes nothing: nothing is drawn from the original.
        QCOMPARE(render(generator.suggestions().first()->objectsContainer()), tiles.first());

        // The archived bytes are a stricter reference than the picture, as they also show
        // differences that are not visible at this size.
        const QByteArray before = ECDocument::archiveDocument(document.get());
        const int steps = document->undoManager()->count();
        const auto* chosen = generator.suggestions().at(3);
        generator.applySuggestionToOriginalObjectsContainer(chosen);
        ECUndo::closeImplicitGroup(document->undoManager());
        QCOMPARE(document->undoManager()->count(), steps + 1);
        // A mean below 1 allows for tiny rounding differences between the suggestion's artboard
        // and the recoloured document.
        QVERIFY2(meanDifference(render(board), tiles.at(3)) < 1, "the artboard does not look like the tile");
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(ECDocument::archiveDocument(document.get()), before);
        QCOMPARE(render(board), original);
        QVERIFY(ECUndo::redo(document->undoManager()));
        QVERIFY(meanDifference(render(board), tiles.at(3)) < 1);
        // Takes back the redo as well, so that the new artboard is added to a document in its
        // original state.
        QVERIFY(ECUndo::undo(document->undoManager()));

        ECObjectsContainer* added
            = generator.applySuggestionToNewObjectsContainerInDocument(generator.suggestions().at(5));
        QVERIFY(added);
        QVERIFY2(meanDifference(render(added), tiles.at(5)) < 1, "the new artboard does not look like the tile");
        QCOMPARE(render(board), original);
        // This document is loaded without the Board helper, so the test ends things itself: the
        // generator stops first, and then the document it works on is torn down.
        generator.stop();
        document->teardown();
    }

    // With the defaults and a fixed seed, the seven versions look clearly different.
    void suggestionsDifferPairwise()
    {
        Board b;
        b.container()->setSize({ 200, 200 });
        auto* back = ECDrawingBuilder::place<ECRectObject>(b.container(), { 100, 100 }, { 200, 200 });
        // Three kinds of colour are on the artboard: a blue gradient behind everything, an orange
        // fill and a black one. The differences between the suggestions have to come from the
        // clusters that change by default.
        ECDrawingBuilder::gradient(back, { { 0, QColor(30, 60, 160) }, { 1, QColor(60, 110, 220) } });
        ECDrawingBuilder::fill(ECDrawingBuilder::place<ECRectObject>(b.container(), { 70, 70 }, { 90, 90 }),
                               QColor(230, 160, 30));
        ECDrawingBuilder::fill(ECDrawingBuilder::place<ECRectObject>(b.container(), { 140, 140 }, { 60, 60 }),
                               QColor(0, 0, 0));
        Recorder recorder;
        Generator generator(b.document.get(), b.container(), &recorder);
        startAndWait(generator, recorder);
        QList<QImage> images;
        for (const auto* suggestion : generator.suggestions())
            images.append(ECCompositor::imageFromObjectsContainer(suggestion->objectsContainer(), QSizeF(200, 200), 1.0,
                                                                  false, false)
                              .createCGImageRef()
                              .convertToFormat(QImage::Format_ARGB32));
        for (int i = 0; i < images.size(); ++i) {
            for (int j = i + 1; j < images.size(); ++j) {
                double sum = 0;
                int n = 0;
                // Every fourth point in both directions is enough for an average: 50 by 50, or
                // 2500 samples for each pair. The counter n grows with the inner loop.
                for (int y = 0; y < 200; y += 4)
                    for (int x = 0; x < 200; x += 4, ++n)
                        sum += Generator::perceptualDistance(images[i].pixelColor(x, y), images[j].pixelColor(x, y))
                            * 100;
                // The limit is a mean over the whole artboard, so black areas that stay the same
                // in both suggestions count against it. The message names the pair and the value
                // reached.
                QVERIFY2(sum / n >= 5, qPrintable(QStringLiteral("%1 and %2: mean ΔE %3").arg(i).arg(j).arg(sum / n)));
            }
        }
    }
};

// Supplies the application object and the main function that runs every private slot as a test,
// with init() before each row.
QTEST_MAIN(TestColorSuggestionGenerator)
#include "tst_colorsuggestiongenerator.moc"
