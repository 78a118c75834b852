// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the sample logos shipped with the application. They are made through the core
// at build time, so they always match the current document format.
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECBevelFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/filters/effects/ECInnerShadowFilter.h"
#include "core/filters/effects/ECOuterGlowFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECArcObject.h"
#include "core/model/shapes/ECCogwheelObject.h"
#include "core/model/shapes/ECCrownObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECFlowerObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECRegularConvexObject.h"
#include "core/model/shapes/ECShapeGeometry.h"
#include "core/model/shapes/ECShineObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/model/shapes/ECStrokedEllipseObject.h"
#include "core/model/shapes/ECTriangleObject.h"
#include "core/model/shapes/ECWaveObject.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/KTRandomHelper.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>
#include <QSaveFile>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace ECDrawingBuilder;

// --- The logos

void summitCoffee(ECObjectsContainer* b)
{
    // Positions in this logo are absolute within the 500 by 500 canvas. The badge, the ground and
    // both texts are centred on x = 250, half the width, so another width means new coordinates
    // throughout.
    b->setSize(QSizeF(500, 500));
    auto* badge = place<ECEllipseObject>(b, { 250, 210 }, { 300, 300 });
    gradient(badge, { { 0, QColor(255, 214, 150) }, { 1, QColor(232, 120, 62) } });
    shadow(badge, QColor(80, 40, 20), 0.35, 14, 6);
    // The rear peak goes in before the front one because later objects lie over earlier ones. The
    // two overlap between x 215 and 320.
    auto* back = place<ECTriangleObject>(b, { 300, 267 }, { 170, 130 });
    gradient(back, { { 0, QColor(120, 74, 52) }, { 1, QColor(70, 40, 30) } });
    auto* front = place<ECTriangleObject>(b, { 215, 252 }, { 210, 170 });
    gradient(front, { { 0, QColor(92, 52, 36) }, { 1, QColor(48, 26, 18) } });
    // The cap spans y 165.5 to 210.5 and the front peak 167 to 337, both around x = 215, so the
    // cap covers the tip. Moving or resizing the front peak means moving the cap with it.
    auto* cap = place<ECTriangleObject>(b, { 215, 188 }, { 56, 45 });
    fill(cap, QColor(255, 248, 238));
    auto* sun = place<ECEllipseObject>(b, { 330, 130 }, { 46, 46 });
    fill(sun, QColor(255, 246, 214));
    // This bar spans y 329 to 351. The peaks end at 332 and 337, so it hides both of their base
    // lines, provided it is placed after them.
    auto* ground = place<ECRectObject>(b, { 250, 340 }, { 280, 22 });
    ground->setEdgeMode(ECShapeGeometry::EdgeRounded);
    ground->setCornerSize(1);
    fill(ground, QColor(70, 40, 30));
    auto* name = text(b, QStringLiteral("SUMMIT"), { 250, 405 }, QStringLiteral("League Spartan"),
                      QStringLiteral("Bold"), 56, 6);
    fill(name, QColor(62, 36, 26));
    auto* tag = text(b, QStringLiteral("COFFEE ROASTERS"), { 250, 450 }, QStringLiteral("Lato"), QStringLiteral("Bold"),
                     20, 5);
    fill(tag, QColor(214, 108, 52));
}

// Stacks three shapes on the shared centre (250, 200) from largest to smallest: rays 320 across,
// star 200, core 36. In the reverse order the larger shapes would cover the smaller ones.
void novaLabs(ECObjectsContainer* b)
{
    b->setSize(QSizeF(500, 500));
    auto* rays = place<ECShineObject>(b, { 250, 200 }, { 320, 320 });
    rays->setNumberOfRays(24);
    rays->setRayWidth(0.35);
    // The gradient runs from the middle of the shape to the middle of its right edge, so its
    // radius is half the width, here 160. The outer stop has alpha 0, which makes the rays fade
    // out instead of ending at a hard rim.
    gradient(rays, { { 0, QColor(255, 220, 120, 230) }, { 1, QColor(255, 140, 60, 0) } }, { 0.5, 0.5 }, { 1, 0.5 },
             ECGradient::Radial);
    auto* star = place<ECStarObject>(b, { 250, 200 }, { 200, 200 });
    star->setNumberOfPoints(4);
    star->setInnerRadius(0.3);
    gradient(star, { { 0, QColor(255, 255, 255) }, { 0.5, QColor(255, 214, 102) }, { 1, QColor(246, 120, 40) } },
             { 0.5, 0.5 }, { 1, 0.5 }, ECGradient::Radial);
    auto* core = place<ECEllipseObject>(b, { 250, 200 }, { 36, 36 });
    fill(core, QColor(255, 255, 255));
    glow(core, QColor(255, 250, 220), 0.9, 18);
    auto* name
        = text(b, QStringLiteral("NOVA LABS"), { 250, 390 }, QStringLiteral("Roboto"), QStringLiteral("Black"), 54, 4);
    gradient(name, { { 0, QColor(52, 40, 120) }, { 1, QColor(118, 60, 170) } }, { 0, 0.5 }, { 1, 0.5 });
    auto* tag = text(b, QStringLiteral("research  ·  design  ·  code"), { 250, 440 }, QStringLiteral("Lato"),
                     QStringLiteral("Regular"), 20, 1);
    fill(tag, QColor(110, 100, 150));
}

// Puts the two gears on the left of a wide canvas and the texts on the right, centred on x = 420.
// The big gear ends at x = 240 and the small one at 270, while the rule between the texts starts
// at 280.
void gearworks(ECObjectsContainer* b)
{
    b->setSize(QSizeF(600, 400));
    auto* gear = place<ECCogwheelObject>(b, { 140, 200 }, { 200, 200 });
    gear->setNumberOfTeeth(10);
    gear->setToothDepth(0.18);
    gear->setHoleRadius(0.3);
    gradient(gear, { { 0, QColor(94, 200, 232) }, { 1, QColor(24, 96, 170) } });
    bevel(gear, 6, 0.6);
    // The gear centres are about 120 apart (82 across, 88 down), less than the 148 that their half
    // sizes of 100 and 48 add up to, so the gears overlap. Change a position or a size only with
    // this distance in mind.
    auto* small = place<ECCogwheelObject>(b, { 222, 112 }, { 96, 96 });
    small->setNumberOfTeeth(8);
    small->setHoleRadius(0.35);
    // Eight teeth repeat every 45 degrees, so a turn of 20 is a little under half a tooth step. A
    // turn of 45 would leave the gear looking unturned.
    small->setRotation(20);
    gradient(small, { { 0, QColor(255, 190, 80) }, { 1, QColor(240, 120, 40) } });
    bevel(small, 4, 0.6);
    auto* name = text(b, QStringLiteral("GEARWORKS"), { 420, 180 }, QStringLiteral("League Spartan"),
                      QStringLiteral("Bold"), 52, 2);
    fill(name, QColor(30, 52, 82));
    auto* rule = place<ECRectObject>(b, { 420, 218 }, { 280, 4 });
    // The rule starts in the darker blue of the big gear and ends in the darker orange of the
    // small one. A change to the gears' colours should be carried over here.
    gradient(rule, { { 0, QColor(24, 96, 170) }, { 1, QColor(240, 120, 40) } }, { 0, 0.5 }, { 1, 0.5 });
    auto* tag = text(b, QStringLiteral("PRECISION ENGINEERING"), { 420, 250 }, QStringLiteral("Lato"),
                     QStringLiteral("Bold"), 17, 3);
    fill(tag, QColor(90, 110, 136));
}

// Layers leaves, petals and heart on the centre (250, 190), each smaller than the one before: 270,
// 210 and 62. The leaves therefore reach 30 beyond the petals on every side.
void bloomStudio(ECObjectsContainer* b)
{
    b->setSize(QSizeF(500, 500));
    auto* leaves = place<ECFlowerObject>(b, { 250, 190 }, { 270, 270 });
    leaves->setNumberOfPetals(8);
    leaves->setPetalDepth(0.45);
    // Eight petals stand 45 degrees apart, so half a step, 22.5, turns the leaves into the gaps of
    // the flower above, which has the same count and no turn. If the count changes, the angle
    // becomes 180 divided by the new count.
    leaves->setRotation(22.5);
    gradient(leaves, { { 0, QColor(180, 228, 170) }, { 1, QColor(60, 150, 110) } }, { 0.5, 0.5 }, { 1, 0.5 },
             ECGradient::Radial);
    auto* petals = place<ECFlowerObject>(b, { 250, 190 }, { 210, 210 });
    petals->setNumberOfPetals(8);
    petals->setPetalDepth(0.55);
    gradient(petals, { { 0, QColor(255, 236, 242) }, { 0.6, QColor(246, 140, 176) }, { 1, QColor(214, 70, 120) } },
             { 0.5, 0.5 }, { 1, 0.5 }, ECGradient::Radial);
    shadow(petals, QColor(120, 30, 70), 0.3, 10, 4);
    auto* heart = place<ECEllipseObject>(b, { 250, 190 }, { 62, 62 });
    // The gradient's centre is off the middle, at 0.35 and 0.3 of the shape, which puts the light
    // spot to one side and makes the flat circle look domed.
    gradient(heart, { { 0, QColor(255, 226, 120) }, { 1, QColor(236, 160, 40) } }, { 0.35, 0.3 }, { 1, 0.5 },
             ECGradient::Radial);
    auto* name
        = text(b, QStringLiteral("Bloom"), { 250, 385 }, QStringLiteral("Lobster Two"), QStringLiteral("Bold"), 72);
    fill(name, QColor(176, 48, 96));
    auto* tag
        = text(b, QStringLiteral("FLORAL STUDIO"), { 250, 446 }, QStringLiteral("Lato"), QStringLiteral("Bold"), 18, 6);
    fill(tag, QColor(60, 130, 100));
}

// Builds the scene from back to front: disc, sun, sea, wave, ring. The order carries the picture,
// since the sea has to cover part of the sun and the ring has to cover the disc's rim.
void tidalSurf(ECObjectsContainer* b)
{
    b->setSize(QSizeF(500, 500));
    auto* disc = place<ECEllipseObject>(b, { 250, 210 }, { 300, 300 });
    gradient(disc, { { 0, QColor(255, 200, 120) }, { 0.55, QColor(255, 140, 110) }, { 1, QColor(226, 84, 120) } });
    lightEffect<ECInnerShadowFilter>(disc, QColor(120, 30, 60), 0.4, 18, 270, 6);
    auto* sun = place<ECEllipseObject>(b, { 250, 170 }, { 110, 110 });
    fill(sun, QColor(255, 236, 170));
    // The arc repeats the disc's centre and size and covers a half turn, 180 to 360, so its curved
    // side follows the disc's edge. Resize the two together.
    auto* sea = place<ECArcObject>(b, { 250, 210 }, { 300, 300 });
    sea->setStartAngle(180);
    sea->setEndAngle(360);
    sea->setThickness(1);
    gradient(sea, { { 0, QColor(40, 170, 200) }, { 1, QColor(16, 80, 140) } });
    // The wave spans y 205 to 239 and so straddles the sea's straight edge at 210. It is 290 wide,
    // and the disc is still about 294 wide at y = 239, so the wave stays inside it.
    auto* wave = place<ECWaveObject>(b, { 250, 222 }, { 290, 34 });
    wave->setNumberOfPeriods(3);
    wave->setAmplitude(0.5);
    wave->setThickness(0.45);
    fill(wave, QColor(255, 255, 255));
    // At 316 across, the ring's outer edge lies 8 outside the disc's. It comes last of the shapes
    // so that it frames the disc and the sea together.
    auto* ring = place<ECStrokedEllipseObject>(b, { 250, 210 }, { 316, 316 });
    ring->setThickness(0.05);
    fill(ring, QColor(22, 70, 120));
    auto* name = text(b, QStringLiteral("TIDAL"), { 250, 410 }, QStringLiteral("League Spartan"),
                      QStringLiteral("Bold"), 60, 10);
    gradient(name, { { 0, QColor(22, 110, 160) }, { 1, QColor(16, 60, 110) } });
    auto* tag = text(b, QStringLiteral("SURF CLUB · EST. 2019"), { 250, 456 }, QStringLiteral("Lato"),
                     QStringLiteral("Bold"), 17, 3);
    fill(tag, QColor(226, 96, 110));
}

void hexaDigital(ECObjectsContainer* b)
{
    b->setSize(QSizeF(600, 400));
    // Row i of the colours belongs to entry i of the centres, and the loop bound is the same 3.
    // Another tile needs a row, a centre and a higher bound.
    const QColor colours[3][2] = { { QColor(120, 90, 250), QColor(70, 40, 200) },
                                   { QColor(60, 200, 230), QColor(30, 120, 210) },
                                   { QColor(250, 110, 180), QColor(200, 50, 130) } };
    // The centres form a nearly equilateral triangle with sides of about 72, against a tile size
    // of 84, which keeps the tiles packed closely together.
    const QPointF centres[3] = { { 110, 160 }, { 172, 196 }, { 110, 232 } };
    for (int i = 0; i < 3; ++i) {
        auto* hex = place<ECRegularConvexObject>(b, centres[i], { 84, 84 });
        hex->setNumberOfSides(6);
        hex->setCornerRadius(0.12);
        // A hexagon looks the same after every 60 degrees, so 90 has the effect of 30: it swaps
        // the corners and the flat sides at the top.
        hex->setRotation(90);
        gradient(hex, { { 0, colours[i][0] }, { 1, colours[i][1] } }, { 0, 0 }, { 1, 1 });
        hex->setOpacity(0.92);
        shadow(hex, QColor(30, 20, 80), 0.3, 8, 4);
    }
    auto* name = text(b, QStringLiteral("hexa"), { 330, 180 }, QStringLiteral("Comfortaa"), QStringLiteral("Bold"), 78);
    fill(name, QColor(40, 34, 80));
    auto* tag = text(b, QStringLiteral("DIGITAL PRODUCTS"), { 345, 245 }, QStringLiteral("Lato"),
                     QStringLiteral("Bold"), 18, 4);
    // The text runs from the darker colour of the first tile to the darker colour of the third,
    // which ties it to the mark.
    gradient(tag, { { 0, QColor(70, 40, 200) }, { 1, QColor(200, 50, 130) } }, { 0, 0.5 }, { 1, 0.5 });
}

// Centres the seal and its inner ring on (250, 230) and stacks the crown and both texts along x =
// 250. The ring is 290 across against the seal's 340, which leaves a margin of about 25 around it.
void royalBakery(ECObjectsContainer* b)
{
    b->setSize(QSizeF(500, 500));
    auto* seal = place<ECRegularConvexObject>(b, { 250, 230 }, { 340, 340 });
    seal->setNumberOfSides(12);
    seal->setCornerRadius(0.2);
    gradient(seal, { { 0, QColor(72, 40, 110) }, { 1, QColor(40, 20, 70) } });
    shadow(seal, QColor(30, 10, 50), 0.4, 16, 8);
    auto* inner = place<ECStrokedEllipseObject>(b, { 250, 230 }, { 290, 290 });
    inner->setThickness(0.02);
    fill(inner, QColor(232, 190, 100));
    auto* crown = place<ECCrownObject>(b, { 250, 160 }, { 130, 90 });
    crown->setNumberOfPoints(5);
    gradient(crown, { { 0, QColor(255, 230, 140) }, { 1, QColor(214, 150, 40) } });
    bevel(crown, 3, 0.5);
    auto* name
        = text(b, QStringLiteral("ROYAL"), { 250, 250 }, QStringLiteral("URW Bookman"), QStringLiteral("Demi"), 50, 4);
    gradient(name, { { 0, QColor(255, 236, 170) }, { 1, QColor(222, 166, 60) } });
    auto* tag = text(b, QStringLiteral("BAKERY"), { 250, 305 }, QStringLiteral("Lato"), QStringLiteral("Bold"), 22, 8);
    fill(tag, QColor(255, 246, 230));
    // The two small stars mirror each other about x = 250, at 80 to either side, and sit level
    // with the lower text to flank it. Move them as a pair.
    auto* star = place<ECStarObject>(b, { 170, 306 }, { 16, 16 });
    fill(star, QColor(232, 190, 100));
    auto* star2 = place<ECStarObject>(b, { 330, 306 }, { 16, 16 });
    fill(star2, QColor(232, 190, 100));
}

void orbitSpace(ECObjectsContainer* b)
{
    b->setSize(QSizeF(500, 500));
    auto* planet = place<ECEllipseObject>(b, { 250, 200 }, { 170, 170 });
    gradient(planet, { { 0, QColor(120, 230, 255) }, { 0.6, QColor(60, 110, 240) }, { 1, QColor(40, 40, 150) } },
             { 0.35, 0.3 }, { 1, 0.5 }, ECGradient::Radial);
    glow(planet, QColor(110, 170, 255), 0.5, 22);
    // The ring shares the planet's centre and is 320 wide against 170, so before its tilt it
    // stands out 75 on each side. Being placed later, it passes in front of the planet.
    auto* ring = place<ECStrokedEllipseObject>(b, { 250, 200 }, { 320, 90 });
    ring->setThickness(0.18);
    ring->setRotation(-18);
    gradient(ring, { { 0, QColor(255, 120, 170) }, { 1, QColor(255, 190, 90) } }, { 0, 0.5 }, { 1, 0.5 });
    auto* moon = place<ECEllipseObject>(b, { 372, 112 }, { 34, 34 });
    fill(moon, QColor(255, 206, 110));
    glow(moon, QColor(255, 220, 140), 0.7, 12);
    for (const QPointF& point : { QPointF(110, 110), QPointF(140, 300), QPointF(390, 280) }) {
        auto* spark = place<ECStarObject>(b, point, { 20, 20 });
        spark->setNumberOfPoints(4);
        spark->setInnerRadius(0.25);
        fill(spark, QColor(120, 110, 200));
    }
    auto* name
        = text(b, QStringLiteral("ORBIT"), { 250, 390 }, QStringLiteral("Roboto"), QStringLiteral("Black"), 64, 8);
    gradient(name, { { 0, QColor(60, 80, 220) }, { 1, QColor(140, 60, 200) } }, { 0, 0.5 }, { 1, 0.5 });
    auto* tag
        = text(b, QStringLiteral("SPACE ACADEMY"), { 250, 440 }, QStringLiteral("Lato"), QStringLiteral("Bold"), 18, 6);
    fill(tag, QColor(100, 96, 140));
}

// Draws the bolt as a free path on the left, x 90 to 205, and centres the texts and the bar on x =
// 380. The bar starts at x = 250, which leaves 45 between it and the bolt.
void peakFitness(ECObjectsContainer* b)
{
    b->setSize(QSizeF(600, 400));
    QPainterPath bolt;
    bolt.moveTo(150, 70);
    bolt.lineTo(90, 210);
    bolt.lineTo(140, 210);
    bolt.lineTo(115, 330);
    bolt.lineTo(205, 170);
    bolt.lineTo(152, 170);
    bolt.lineTo(185, 70);
    // Closing adds the edge from (185, 70) back to (150, 70). Without it the stroke set below
    // would leave the top of the bolt open.
    bolt.closeSubpath();
    auto* shape = path(b, bolt);
    gradient(shape, { { 0, QColor(255, 226, 60) }, { 1, QColor(255, 110, 40) } });
    stroke(shape, QColor(36, 36, 44), 6);
    auto* name = text(b, QStringLiteral("PEAK"), { 380, 170 }, QStringLiteral("League Spartan"), QStringLiteral("Bold"),
                      84, 4);
    fill(name, QColor(36, 36, 44));
    // The bar has to precede the white text, which sits on it at nearly the same centre, 237
    // against 236, and relies on it for contrast.
    auto* bar = place<ECRectObject>(b, { 380, 236 }, { 260, 34 });
    bar->setEdgeMode(ECShapeGeometry::EdgeRounded);
    bar->setCornerSize(1);
    gradient(bar, { { 0, QColor(255, 196, 50) }, { 1, QColor(255, 100, 40) } }, { 0, 0.5 }, { 1, 0.5 });
    auto* tag
        = text(b, QStringLiteral("FITNESS"), { 380, 237 }, QStringLiteral("Lato"), QStringLiteral("Black"), 20, 10);
    fill(tag, QColor(255, 255, 255));
}

// Pairs an output file name with the function that fills the document. The name is later read as
// Latin-1, so it must stay within that character set.
struct Sample {
    const char* fileName;
    std::function<void(ECObjectsContainer*)> build;
};

// Gives each sample a new document, so nothing carries over from one logo to the next. The
// document is archived to bytes before its teardown, and only those bytes are used afterwards.
// Returns false after one message on stderr if the archive is empty or the file can't be written.
bool writeSample(const QDir& folder, const Sample& sample)
{
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    sample.build(document->primaryObjectsContainer());
    const QByteArray bytes = ECDocument::archiveDocument(document.get());
    document->teardown();
    // QSaveFile writes to a temporary file and replaces the target only on commit. Leaving early
    // on an error therefore keeps an existing sample as it was.
    QSaveFile file(folder.filePath(QString::fromLatin1(sample.fileName)));
    // The checks stop at the first failure. An empty archive never opens the file, and a short
    // write never reaches the commit.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "emblara-samplegen: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

} // namespace

// Exits with 2 for a wrong number of arguments, 1 if the folder or at least one sample can't be
// written, and 0 otherwise, so a build step can rely on the code.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first. The offscreen plugin lets the tool run on machines without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The list includes the program's own name, so a size of 2 means exactly one argument.
    if (app.arguments().size() != 2) {
        std::fputs("usage: emblara-samplegen OUTPUT-FOLDER\n", stderr);
        return 2;
    }
    // Must precede the defaults below, whose file path is built from the temporary directory.
    ECDocument::initTempPath();
    KTRandomHelper::initRandomHelper();
    // The build machine's settings must not shape the samples.
    UserDefaults defaults(
        QDir(ECDocument::urlToTemporaryDirectory().toLocalFile()).filePath(QStringLiteral("samplegen.ini")));
    UserDefaults::setStandard(&defaults);
    ECPreferenceController::setStandardUserDefaults(nullptr);

    const QDir folder(app.arguments().at(1));
    // Creates missing parent folders too, and also succeeds if the folder already exists.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "emblara-samplegen: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const Sample samples[] = {
        { "Summit Coffee.emblara", summitCoffee }, { "Nova Labs.emblara", novaLabs },
        { "Gearworks.emblara", gearworks },        { "Bloom Studio.emblara", bloomStudio },
        { "Tidal Surf Club.emblara", tidalSurf },  { "Hexa Digital.emblara", hexaDigital },
        { "Royal Bakery.emblara", royalBakery },   { "Orbit Space Academy.emblara", orbitSpace },
        { "Peak Fitness.emblara", peakFitness },
    };
    int status = 0;
    // A failure doesn't stop the loop, so the remaining samples are still written. The OR keeps
    // the status at 1 once set: if only the second sample fails, it goes 0, 1 and stays 1.
    for (const Sample& sample : samples)
        status |= writeSample(folder, sample) ? 0 : 1;
    // Detaches the standard defaults while the local object and the temporary folder in its path
    // still exist, and only then tears the folder down.
    UserDefaults::setStandard(nullptr);
    ECDocument::teardownTempPath();
    return status;
}
