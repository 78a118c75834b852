// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECConfigurableObjectsContainerPresets.h"

#include "core/suggest/ECDrawingBuilder.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/filters/effects/ECBevelFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/filters/effects/ECInnerShadowFilter.h"
#include "core/filters/effects/ECLongShadowFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECCrownObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECShapeGeometry.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/model/shapes/ECStrokedEllipseObject.h"
#include "core/model/shapes/ECWaveObject.h"

#include <QPainterPath>

namespace {

using namespace ECDrawingBuilder;

// Walks the object's filters in their stored order and returns the first one of the requested
// type. A null object and a missing filter both give nullptr, so the colour and shadow helpers
// below need one null check for both. The filter comes back non-const even from a const object,
// which lets the setters change it in place.
template <class Filter> Filter* firstFilter(const ECBaseObject* object)
{
    if (!object)
        return nullptr;
    for (QObject* filter : object->filters())
        if (auto* typed = qobject_cast<Filter*>(filter))
            return typed;
    return nullptr;
}

// Finds a library piece by its "category/piece" identifier and puts it on the board, centred on
// the given point. The size is stored as the object's scale.
ECPathClipartObject* clipart(ECObjectsContainer* board, const QString& identifier, const QPointF& centre,
                             const QSizeF& size)
{
    auto* object = new ECPathClipartObject(board);
    object->setPosition(centre);
    object->setScale(size);
    // The search goes on after a match, so if two pieces shared an identifier the last one would
    // supply the path.
    for (const auto& category : ECClipartManager::sharedManager().categories())
        for (const auto& piece : category.pieces)
            if (piece.identifier == identifier) {
                object->setPathRef(piece.path);
                object->setTempFilePath(identifier);
            }
    // The object joins the board even when no piece matched. Callers therefore get a real object
    // they can fill and keep, just one without a path.
    board->addObject(object);
    return object;
}

// A null object reads as an empty string, so the presets' text getters can pass their member
// straight in.
QString textOf(const ECTextObject* object) { return object ? object->textContainer()->text() : QString(); }

// Changes the text inside the object's container and then reports the change on the object itself.
void setTextOf(ECTextObject* object, const QString& string)
{
    // Setting the text it already has ends here, so no change notification goes out for an edit
    // that alters nothing.
    if (!object || object->textContainer()->text() == string)
        return;
    object->textContainer()->setText(string);
    // The string lives in the container, not in the object, so the object announces its
    // "textContainer" value as changed by hand.
    object->didChangeValue(QStringLiteral("textContainer"));
}

// Reads the first solid colour fill. An object without one gives an invalid QColor, which
// setFillColorOf ignores, so writing back a value read here does no harm.
QColor fillColorOf(const ECBaseObject* object)
{
    const auto* filter = firstFilter<ECFillWithColorFilter>(object);
    return filter ? filter->color() : QColor();
}

void setFillColorOf(ECBaseObject* object, const QColor& color)
{
    auto* filter = firstFilter<ECFillWithColorFilter>(object);
    // firstFilter gives nullptr for a null object, so the filter check also covers the use of
    // object below. Invalid and unchanged colours stop here without a notification.
    if (!filter || !color.isValid() || filter->color() == color)
        return;
    filter->setColor(color);
    object->didChangeValue(QStringLiteral("filters"));
}

// QColor::darker divides the brightness by factor / 100, so 140 means divided by 1.4: (38, 70, 83)
// becomes about (27, 50, 59). A factor below 100 would lighten instead.
QColor darker(const QColor& color, int factor = 140) { return color.darker(factor); }

// A gradient from the colour to a darker shade of it: the first step is the colour.
QColor gradientColorOf(const ECBaseObject* object)
{
    const auto* filter = firstFilter<ECFillWithGradientFilter>(object);
    // A gradient without steps is treated like a missing gradient and reads as an invalid colour.
    // The check must come before first(), which may not be called on an empty list.
    if (!filter || filter->gradient()->gradientSteps().isEmpty())
        return {};
    return filter->gradient()->gradientSteps().first()->property("color").value<QColor>();
}

// Rebuilds the gradient from one base colour as two steps, the colour itself and its darker shade.
// For (142, 36, 48) the end step is about (101, 26, 34). A gradient that had more steps is reduced
// to these two.
void setGradientColorOf(ECBaseObject* object, const QColor& color)
{
    auto* filter = firstFilter<ECFillWithGradientFilter>(object);
    // Only the first step is compared. If it already equals the new colour, the call returns and
    // leaves the other steps as they are, even if they are not the darker shade.
    if (!filter || !color.isValid() || gradientColorOf(object) == color)
        return;
    ECGradient* g = filter->gradient();
    g->removeAllGradientSteps();
    // The base colour has to be the first step, because gradientColorOf reads it back from there.
    g->addGradientStep(0, color);
    g->addGradientStep(1, darker(color));
    object->didChangeValue(QStringLiteral("filters"));
}

// Creates an empty document, sizes its primary container and hands that container out through
// board. The presets pass the returned document to setDocument and then fill the board.
ECDocument* newDocument(const QSizeF& size, ECObjectsContainer** board)
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    *board = document->primaryObjectsContainer();
    (*board)->setSize(size);
    return document;
}

const QString Spartan = QStringLiteral("League Spartan");
const QString Lato = QStringLiteral("Lato");
const QString Roboto = QStringLiteral("Roboto");

} // namespace

// Registers a factory for each preset defined below. It can be called repeatedly: the initialiser
// of the local static runs once, even with several threads, and later calls find it done.
void ECBaseConfigurableObjectsContainerPreset::registerBuiltInPresetClasses()
{
    static const bool registered = [] {
        Registry& registry = Registry::instance();
        // The string is the key createPresetOfClass looks up, and it matches the class name that
        // presetClassName() reports, so a reported name can be used to create the same kind of
        // preset again. A new built-in preset needs its own line here.
        registry.registerClass(QStringLiteral("ECRoundEmblemPreset"), [] { return new ECRoundEmblemPreset; });
        registry.registerClass(QStringLiteral("ECShieldEmblemPreset"), [] { return new ECShieldEmblemPreset; });
        registry.registerClass(QStringLiteral("ECMonogramProfilePicturePreset"),
                               [] { return new ECMonogramProfilePicturePreset; });
        registry.registerClass(QStringLiteral("ECWaveBannerPreset"), [] { return new ECWaveBannerPreset; });
        registry.registerClass(QStringLiteral("ECBusinessCardPreset"), [] { return new ECBusinessCardPreset; });
        registry.registerClass(QStringLiteral("ECPriceStickerPreset"), [] { return new ECPriceStickerPreset; });
        return true;
    }();
    // The variable exists for the side effect of its initialiser, so this keeps the compiler from
    // warning that it is unused.
    Q_UNUSED(registered);
}

// --- Round emblem

ECRoundEmblemPreset::ECRoundEmblemPreset()
    : ECBaseConfigurableObjectsContainerPreset(QStringLiteral("_Preset_Category_Emblems"),
                                               QStringLiteral("_Preset_SubCategory_Round"),
                                               QStringLiteral("_Preset_Title_RoundEmblem"))
{
    ECObjectsContainer* b = nullptr;
    // newDocument fills in b, so this has to run before anything is placed. The objects are then
    // added from the background to the front, with the disc first and the texts and icon over it.
    setDocument(newDocument(QSizeF(500, 500), &b));
    auto* disc = place<ECEllipseObject>(b, { 250, 250 }, { 440, 440 });
    // The same pair of steps that setGradientColorOf writes: the base colour, then its darker
    // shade. ringColor() therefore reads (38, 70, 83) on a fresh preset.
    gradient(disc, { { 0, QColor(38, 70, 83) }, { 1, darker(QColor(38, 70, 83)) } });
    shadow(disc, QColor(0, 0, 0), 0.35, 12, 6);
    // ringColor works on this large filled disc. The two thin golden outlines added next are not
    // kept in members, so their colour stays fixed.
    m_ring = disc;
    auto* inner = place<ECStrokedEllipseObject>(b, { 250, 250 }, { 300, 300 });
    inner->setThickness(0.02);
    fill(inner, QColor(233, 196, 106));
    auto* outer = place<ECStrokedEllipseObject>(b, { 250, 250 }, { 410, 410 });
    outer->setThickness(0.015);
    fill(outer, QColor(233, 196, 106));
    // The name runs along the top of this circle.
    auto* guide = place<ECEllipseObject>(b, { 250, 250 }, { 330, 330 });
    // The guide is made invisible but has to stay on the board, because the name refers to it by
    // identifier. Its radius of 165 lies between the outlines of radius 150 and 205, which puts
    // the lettering in the band between them.
    guide->setOpacity(0);
    m_name = text(b, QStringLiteral("NORTHWIND TRADING"), { 250, 95 }, Spartan, QStringLiteral("Bold"), 34, 4);
    // The offset set next is a share of the outline: 0.54 of 360 degrees is about 194 degrees,
    // just past nine o'clock. The top lies at 0.75, so text centred there would end near 0.96. The
    // value fits the length of the default name, and a change of font size, spacing or default
    // text calls for a new one.
    m_name->textContainer()->setAlignedToObjectIdentifier(guide->uniqueIdentifier());
    // The outline runs clockwise from three o'clock: start the name so it centres on top.
    m_name->textContainer()->setAlignmentOffset(0.54);
    fill(m_name, QColor(255, 255, 255));
    m_icon = clipart(b, QStringLiteral("Nature/pine-tree"), { 250, 240 }, { 140, 140 });
    // This adds the solid fill that iconColor() and setIconColor() look for later.
    fill(m_icon, QColor(233, 196, 106));
    m_year = text(b, QStringLiteral("EST. 2024"), { 250, 360 }, Lato, QStringLiteral("Bold"), 22, 4);
    fill(m_year, QColor(255, 255, 255));
    // The identifier given here must be one that descriptionsForPoint compares against, or the
    // point has no values to edit. The position is a fixed spot on the artboard and does not
    // follow the object.
    addPointOfInterest(QStringLiteral("name"), QStringLiteral("_Preset_Point_Name"), { 250, 80 });
    addPointOfInterest(QStringLiteral("icon"), QStringLiteral("_Preset_Point_Icon"), { 250, 240 },
                       ECBaseConfigurableObjectsContainerPresetPointOfInterest::Icon);
    addPointOfInterest(QStringLiteral("year"), QStringLiteral("_Preset_Point_Year"), { 250, 360 });
}

// The properties keep no copy of their values. Each getter reads the document's object and each
// setter writes to it, so a change made to the object directly shows up in the next read.
QString ECRoundEmblemPreset::name() const { return textOf(m_name); }
void ECRoundEmblemPreset::setName(const QString& name) { setTextOf(m_name, name); }
QString ECRoundEmblemPreset::year() const { return textOf(m_year); }
void ECRoundEmblemPreset::setYear(const QString& year) { setTextOf(m_year, year); }
QColor ECRoundEmblemPreset::ringColor() const { return gradientColorOf(m_ring); }
void ECRoundEmblemPreset::setRingColor(const QColor& color) { setGradientColorOf(m_ring, color); }
QColor ECRoundEmblemPreset::iconColor() const { return fillColorOf(m_icon); }
void ECRoundEmblemPreset::setIconColor(const QColor& color) { setFillColorOf(m_icon, color); }

// Maps a point to the values it edits. The first argument of each description names a property of
// this preset, such as ringColor with its setter setRingColor, so renaming one means renaming the
// other. An unknown identifier gives an empty list.
QVariantList ECRoundEmblemPreset::descriptionsForPoint(const QString& identifier)
{
    // The disc has no point of its own, so its colour is offered together with the name.
    if (identifier == QLatin1String("name"))
        return { stringDescription(QStringLiteral("name"), QStringLiteral("_Preset_Value_Name"), 100),
                 colorDescription(QStringLiteral("ringColor"), QStringLiteral("_Preset_Value_BackgroundColor"), 200) };
    if (identifier == QLatin1String("icon"))
        return { colorDescription(QStringLiteral("iconColor"), QStringLiteral("_Preset_Value_IconColor"), 100) };
    if (identifier == QLatin1String("year"))
        return { stringDescription(QStringLiteral("year"), QStringLiteral("_Preset_Value_Year"), 100) };
    return {};
}

// --- Shield

ECShieldEmblemPreset::ECShieldEmblemPreset()
    : ECBaseConfigurableObjectsContainerPreset(QStringLiteral("_Preset_Category_Emblems"),
                                               QStringLiteral("_Preset_SubCategory_Shields"),
                                               QStringLiteral("_Preset_Title_ShieldEmblem"))
{
    ECObjectsContainer* b = nullptr;
    setDocument(newDocument(QSizeF(400, 480), &b));
    // The outline is drawn in artboard coordinates and is symmetric about x = 200. The control
    // points of the second curve mirror those of the first in reverse order, for example (260,
    // 400) and (140, 400), so a change on one side needs its mirror image on the other.
    QPainterPath shieldShape;
    shieldShape.moveTo(80, 130);
    shieldShape.lineTo(320, 130);
    shieldShape.lineTo(320, 270);
    shieldShape.cubicTo(320, 350, 260, 400, 200, 440);
    shieldShape.cubicTo(140, 400, 80, 350, 80, 270);
    // Draws the missing left edge, from (80, 270) back up to the start at (80, 130).
    shieldShape.closeSubpath();
    auto* shield = path(b, shieldShape);
    gradient(shield, { { 0, QColor(142, 36, 48) }, { 1, darker(QColor(142, 36, 48)) } });
    bevel(shield, 10, 0.7);
    shadow(shield, QColor(0, 0, 0), 0.4, 10, 6);
    m_shield = shield;
    // Centred at y = 88 and 80 high, the crown reaches from 48 to 128 and so ends just above the
    // shield's top edge at 130.
    auto* crown = place<ECCrownObject>(b, { 200, 88 }, { 150, 80 });
    gradient(crown, { { 0, QColor(255, 221, 120) }, { 1, QColor(214, 150, 40) } });
    bevel(crown, 4, 0.6);
    m_crown = crown;
    // The initial has its own golden gradient and no colour property, so setShieldColor leaves it
    // alone.
    m_initial = text(b, QStringLiteral("R"), { 200, 250 }, Spartan, QStringLiteral("Bold"), 120);
    gradient(m_initial, { { 0, QColor(255, 230, 150) }, { 1, QColor(220, 160, 50) } });
    shadow(m_initial, QColor(0, 0, 0), 0.4, 4, 3);
    // The ribbon is 360 wide and 60 high, with a notch 25 deep at each end: the points at x = 355
    // and x = 45 lie at half height, y = 360. The name is centred on the same y, so moving the
    // ribbon means moving the name and the banner point too.
    QPainterPath ribbon;
    ribbon.moveTo(20, 330);
    ribbon.lineTo(380, 330);
    ribbon.lineTo(355, 360);
    ribbon.lineTo(380, 390);
    ribbon.lineTo(20, 390);
    ribbon.lineTo(45, 360);
    ribbon.closeSubpath();
    auto* banner = path(b, ribbon);
    gradient(banner, { { 0, QColor(250, 244, 230) }, { 1, QColor(220, 210, 190) } });
    shadow(banner, QColor(0, 0, 0), 0.3, 6, 3);
    m_name = text(b, QStringLiteral("ROYAL GUARD"), { 200, 360 }, Spartan, QStringLiteral("Bold"), 28, 3);
    fill(m_name, QColor(120, 30, 40));
    // The point is a position and not tied to the crown object, so it stays in the list while the
    // crown is switched off and can be used to switch it on again.
    addPointOfInterest(QStringLiteral("crown"), QStringLiteral("_Preset_Point_Crown"), { 200, 88 });
    addPointOfInterest(QStringLiteral("shield"), QStringLiteral("_Preset_Point_Shield"), { 200, 230 });
    addPointOfInterest(QStringLiteral("banner"), QStringLiteral("_Preset_Point_Banner"), { 200, 360 });
}

QString ECShieldEmblemPreset::name() const { return textOf(m_name); }
void ECShieldEmblemPreset::setName(const QString& name) { setTextOf(m_name, name); }
QString ECShieldEmblemPreset::initial() const { return textOf(m_initial); }
void ECShieldEmblemPreset::setInitial(const QString& initial) { setTextOf(m_initial, initial); }
QColor ECShieldEmblemPreset::shieldColor() const { return gradientColorOf(m_shield); }
void ECShieldEmblemPreset::setShieldColor(const QColor& color) { setGradientColorOf(m_shield, color); }
bool ECShieldEmblemPreset::showsCrown() const { return m_crown && m_crown->enabled(); }
// The crown is disabled rather than removed, so its gradient and bevel are still there when it is
// shown again. If the object no longer exists, the call does nothing and showsCrown() answers
// false.
void ECShieldEmblemPreset::setShowsCrown(bool shows)
{
    if (m_crown && m_crown->enabled() != shows)
        m_crown->setEnabled(shows);
}

QVariantList ECShieldEmblemPreset::descriptionsForPoint(const QString& identifier)
{
    if (identifier == QLatin1String("crown"))
        return { boolDescription(QStringLiteral("showsCrown"), QStringLiteral("_Preset_Value_ShowsCrown"), 100) };
    if (identifier == QLatin1String("shield"))
        return { colorDescription(QStringLiteral("shieldColor"), QStringLiteral("_Preset_Value_BackgroundColor"), 100),
                 stringDescription(QStringLiteral("initial"), QStringLiteral("_Preset_Value_Initials"), 200) };
    if (identifier == QLatin1String("banner"))
        return { stringDescription(QStringLiteral("name"), QStringLiteral("_Preset_Value_Name"), 100) };
    return {};
}

// --- Monogram

ECMonogramProfilePicturePreset::ECMonogramProfilePicturePreset()
    : ECBaseConfigurableObjectsContainerPreset(QStringLiteral("_Preset_Category_SocialMedia"),
                                               QStringLiteral("_Preset_SubCategory_ProfilePictures"),
                                               QStringLiteral("_Preset_Title_MonogramProfilePicture"))
{
    ECObjectsContainer* b = nullptr;
    setDocument(newDocument(QSizeF(400, 400), &b));
    // The disc is as wide and as high as the artboard, so it touches all four edges and leaves
    // just the corners empty.
    auto* disc = place<ECEllipseObject>(b, { 200, 200 }, { 400, 400 });
    // A solid fill, unlike the gradients of the emblems. discColor and setDiscColor depend on this
    // choice, since they search for a solid colour filter.
    fill(disc, QColor(42, 157, 143));
    m_disc = disc;
    m_initials = text(b, QStringLiteral("JD"), { 200, 212 }, Spartan, QStringLiteral("Bold"), 170);
    fill(m_initials, QColor(255, 255, 255));
    // The initials now carry a fill and a long shadow. Later code finds each by its type, so their
    // order in the list does not matter to the lookup.
    auto* longShadow = new ECLongShadowFilter();
    longShadow->setColor(QColor(0, 0, 0, 60));
    longShadow->setAngle(45);
    longShadow->setLength(36);
    m_initials->addFilter(longShadow);
    addPointOfInterest(QStringLiteral("initials"), QStringLiteral("_Preset_Point_Initials"), { 200, 200 });
    // Placed 140 below the centre, which keeps it clear of the marker for the initials while it
    // still lies on the disc of radius 200.
    addPointOfInterest(QStringLiteral("disc"), QStringLiteral("_Preset_Point_Background"), { 200, 340 });
}

QString ECMonogramProfilePicturePreset::initials() const { return textOf(m_initials); }
void ECMonogramProfilePicturePreset::setInitials(const QString& initials) { setTextOf(m_initials, initials); }
QColor ECMonogramProfilePicturePreset::discColor() const { return fillColorOf(m_disc); }
void ECMonogramProfilePicturePreset::setDiscColor(const QColor& color) { setFillColorOf(m_disc, color); }
// Answers 0 both for a shadow of no length and for initials that have lost the filter.
double ECMonogramProfilePicturePreset::shadowLength() const
{
    const auto* filter = firstFilter<ECLongShadowFilter>(m_initials);
    return filter ? filter->length() : 0;
}
// Changes the existing shadow and never creates one. The length is not limited here: the range of
// 0 to 400 in the slider description belongs to the editor, so a caller from code can set values
// outside it.
void ECMonogramProfilePicturePreset::setShadowLength(double length)
{
    auto* filter = firstFilter<ECLongShadowFilter>(m_initials);
    if (!filter || filter->length() == length)
        return;
    filter->setLength(length);
    // Reaching this line means a filter was found, and that in turn means m_initials is not null.
    m_initials->didChangeValue(QStringLiteral("filters"));
}

QVariantList ECMonogramProfilePicturePreset::descriptionsForPoint(const QString& identifier)
{
    if (identifier == QLatin1String("initials"))
        return { stringDescription(QStringLiteral("initials"), QStringLiteral("_Preset_Value_Initials"), 100),
                 sliderDescription(QStringLiteral("shadowLength"), QStringLiteral("_Preset_Value_ShadowLength"), 200, 0,
                                   400) };
    if (identifier == QLatin1String("disc"))
        return { colorDescription(QStringLiteral("discColor"), QStringLiteral("_Preset_Value_BackgroundColor"), 100) };
    return {};
}

// --- Banner

ECWaveBannerPreset::ECWaveBannerPreset()
    : ECBaseConfigurableObjectsContainerPreset(QStringLiteral("_Preset_Category_SocialMedia"),
                                               QStringLiteral("_Preset_SubCategory_Banners"),
                                               QStringLiteral("_Preset_Title_WaveBanner"))
{
    ECObjectsContainer* b = nullptr;
    setDocument(newDocument(QSizeF(1500, 500), &b));
    auto* back = place<ECRectObject>(b, { 750, 250 }, { 1500, 500 });
    // The last two points make the gradient run from left to right at half height.
    gradient(back, { { 0, QColor(58, 12, 163) }, { 0.55, QColor(114, 9, 183) }, { 1, QColor(247, 37, 133) } },
             { 0, 0.5 }, { 1, 0.5 });
    // The three waves share one colour and differ in alpha. setWaveColor repeats the values 60, 90
    // and 130, so a change here belongs there as well.
    const QList<QColor> waveColors { QColor(255, 255, 255, 60), QColor(255, 255, 255, 90), QColor(255, 255, 255, 130) };
    for (int i = 0; i < 3; ++i) {
        // The waves sit at y = 400, 426 and 452. At 1560 wide they reach 30 past the artboard on
        // either side, which hides their ends. Writing 400.0 makes the sum a double, since a
        // braced point does not accept a computed int.
        auto* wave = place<ECWaveObject>(b, { 750, 400.0 + i * 26 }, { 1560, 120 });
        wave->setNumberOfPeriods(2.5 + i * 0.5);
        wave->setAmplitude(0.35);
        wave->setThickness(0.5);
        fill(wave, waveColors.at(i));
        // The order in this list decides which alpha setWaveColor gives to which wave.
        m_waves.append(wave);
    }
    m_headline = text(b, QStringLiteral("Make Something Bold"), { 750, 200 }, Spartan, QStringLiteral("Bold"), 96);
    fill(m_headline, QColor(255, 255, 255));
    shadow(m_headline, QColor(20, 0, 60), 0.35, 12, 6);
    m_subline = text(b, QStringLiteral("STUDIO  ·  PODCAST  ·  NEWSLETTER"), { 750, 290 }, Lato, QStringLiteral("Bold"),
                     30, 6);
    fill(m_subline, QColor(255, 226, 246));
    addPointOfInterest(QStringLiteral("headline"), QStringLiteral("_Preset_Point_Headline"), { 750, 200 });
    addPointOfInterest(QStringLiteral("subline"), QStringLiteral("_Preset_Point_Subline"), { 750, 290 });
    addPointOfInterest(QStringLiteral("waves"), QStringLiteral("_Preset_Point_Waves"), { 1300, 430 });
}

QString ECWaveBannerPreset::headline() const { return textOf(m_headline); }
void ECWaveBannerPreset::setHeadline(const QString& text) { setTextOf(m_headline, text); }
QString ECWaveBannerPreset::subline() const { return textOf(m_subline); }
void ECWaveBannerPreset::setSubline(const QString& text) { setTextOf(m_subline, text); }
// Reads the last wave and drops its alpha, so the editor sees an opaque colour: the initial white
// with alpha 130 reads as plain white.
QColor ECWaveBannerPreset::waveColor() const
{
    const QColor color = m_waves.isEmpty() ? QColor() : fillColorOf(m_waves.last());
    // An invalid colour is passed on unchanged, because building a new QColor from its components
    // would turn it into a valid black.
    return color.isValid() ? QColor(color.red(), color.green(), color.blue()) : color;
}
// Gives each wave the new colour with that wave's own alpha, so the layered look survives. The
// alpha of the argument is ignored: (0, 128, 255) becomes the same colour with alpha 60, 90 and
// 130.
void ECWaveBannerPreset::setWaveColor(const QColor& color)
{
    if (!color.isValid())
        return;
    const int alphas[] = { 60, 90, 130 };
    for (int i = 0; i < m_waves.size(); ++i) {
        QColor shade = color;
        // The index is held at 2, so a further wave would take the last alpha, 130, instead of
        // reading past the array.
        shade.setAlpha(alphas[qMin(i, 2)]);
        setFillColorOf(m_waves.at(i), shade);
    }
}
// The first wave stands for all of them, since setWaveHeight gives them one common height. Without
// a wave the answer is 0.
double ECWaveBannerPreset::waveHeight() const
{
    return m_waves.isEmpty() || !m_waves.first() ? 0 : m_waves.first()->scale().height();
}
// Changes the height stored in each wave's scale and keeps the width. Values under 1 become 1. The
// centre stays where it is, so a wave grows both up and down: at height 300 the first one covers y
// = 250 to 550.
void ECWaveBannerPreset::setWaveHeight(double height)
{
    // std::as_const keeps the loop from detaching the Qt list, which a plain range loop over a
    // non-const list may do.
    for (const auto& wave : std::as_const(m_waves))
        if (wave && wave->scale().height() != height)
            wave->setScale(QSizeF(wave->scale().width(), qMax(1.0, height)));
}

QVariantList ECWaveBannerPreset::descriptionsForPoint(const QString& identifier)
{
    if (identifier == QLatin1String("headline"))
        return { stringDescription(QStringLiteral("headline"), QStringLiteral("_Preset_Value_Headline"), 100) };
    if (identifier == QLatin1String("subline"))
        return { stringDescription(QStringLiteral("subline"), QStringLiteral("_Preset_Value_Subline"), 100) };
    if (identifier == QLatin1String("waves"))
        return { colorDescription(QStringLiteral("waveColor"), QStringLiteral("_Preset_Value_WaveColor"), 100),
                 sliderDescription(QStringLiteral("waveHeight"), QStringLiteral("_Preset_Value_WaveHeight"), 200, 20,
                                   300) };
    return {};
}

// --- Business card

ECBusinessCardPreset::ECBusinessCardPreset()
    : ECBaseConfigurableObjectsContainerPreset(QStringLiteral("_Preset_Category_Print"),
                                               QStringLiteral("_Preset_SubCategory_BusinessCards"),
                                               QStringLiteral("_Preset_Title_BusinessCard"))
{
    ECObjectsContainer* b = nullptr;
    setDocument(newDocument(QSizeF(252, 144), &b));
    auto* paper = place<ECRectObject>(b, { 126, 72 }, { 252, 144 });
    fill(paper, QColor(250, 248, 244));
    // The band takes the left 72 points of the card. The rest runs from 72 to 252, and its middle,
    // 162, is the x of the texts and the rule below. A new band width changes that value too.
    auto* band = place<ECRectObject>(b, { 36, 72 }, { 72, 144 });
    fill(band, QColor(231, 111, 81));
    m_band = band;
    m_mark = clipart(b, QStringLiteral("Objects/light-bulb"), { 36, 72 }, { 40, 40 });
    fill(m_mark, QColor(255, 255, 255));
    m_name = text(b, QStringLiteral("Alex Morgan"), { 162, 46 }, Spartan, QStringLiteral("Bold"), 17);
    fill(m_name, QColor(38, 50, 56));
    m_role = text(b, QStringLiteral("CREATIVE DIRECTOR"), { 162, 64 }, Lato, QStringLiteral("Bold"), 7, 1.5);
    // The same colour as the band. setAccentColor keeps the two in step, so the defaults here
    // should match as well.
    fill(m_role, QColor(231, 111, 81));
    auto* rule = place<ECRectObject>(b, { 162, 80 }, { 110, 0.75 });
    fill(rule, QColor(200, 196, 190));
    // Both contact lines are one text object separated by a line break, so the contact property
    // reads and replaces them together.
    m_contact
        = text(b, QStringLiteral("alex@example.org\n+1 555 0100"), { 162, 102 }, Lato, QStringLiteral("Regular"), 8);
    fill(m_contact, QColor(84, 96, 102));
    addPointOfInterest(QStringLiteral("mark"), QStringLiteral("_Preset_Point_Icon"), { 36, 72 },
                       ECBaseConfigurableObjectsContainerPresetPointOfInterest::Icon);
    // Sits between the name at y = 46 and the role at y = 64, because this one point edits both.
    addPointOfInterest(QStringLiteral("name"), QStringLiteral("_Preset_Point_Name"), { 162, 50 });
    addPointOfInterest(QStringLiteral("contact"), QStringLiteral("_Preset_Point_Contact"), { 162, 102 });
}

QString ECBusinessCardPreset::name() const { return textOf(m_name); }
void ECBusinessCardPreset::setName(const QString& text) { setTextOf(m_name, text); }
QString ECBusinessCardPreset::role() const { return textOf(m_role); }
void ECBusinessCardPreset::setRole(const QString& text) { setTextOf(m_role, text); }
QString ECBusinessCardPreset::contact() const { return textOf(m_contact); }
void ECBusinessCardPreset::setContact(const QString& text) { setTextOf(m_contact, text); }
// The band alone answers for the accent colour, although the setter also writes the role text.
QColor ECBusinessCardPreset::accentColor() const { return fillColorOf(m_band); }
void ECBusinessCardPreset::setAccentColor(const QColor& color)
{
    // The two calls are independent: if the band or the role no longer exists, the other is still
    // recoloured.
    setFillColorOf(m_band, color);
    setFillColorOf(m_role, color);
}

QVariantList ECBusinessCardPreset::descriptionsForPoint(const QString& identifier)
{
    // The accent colour is offered at the mark because the mark lies on the band. The mark itself
    // stays white when the colour changes.
    if (identifier == QLatin1String("mark"))
        return { colorDescription(QStringLiteral("accentColor"), QStringLiteral("_Preset_Value_AccentColor"), 100) };
    if (identifier == QLatin1String("name"))
        return { stringDescription(QStringLiteral("name"), QStringLiteral("_Preset_Value_Name"), 100),
                 stringDescription(QStringLiteral("role"), QStringLiteral("_Preset_Value_Role"), 200) };
    if (identifier == QLatin1String("contact"))
        return { stringDescription(QStringLiteral("contact"), QStringLiteral("_Preset_Value_Contact"), 100) };
    return {};
}

// --- Sticker

ECPriceStickerPreset::ECPriceStickerPreset()
    : ECBaseConfigurableObjectsContainerPreset(QStringLiteral("_Preset_Category_Print"),
                                               QStringLiteral("_Preset_SubCategory_Stickers"),
                                               QStringLiteral("_Preset_Title_PriceSticker"))
{
    ECObjectsContainer* b = nullptr;
    setDocument(newDocument(QSizeF(300, 300), &b));
    auto* burst = place<ECStarObject>(b, { 150, 150 }, { 280, 280 });
    burst->setNumberOfPoints(24);
    burst->setInnerRadius(0.86);
    // Base colour and darker shade again, which is the form burstColor() and setBurstColor() read
    // and rebuild.
    gradient(burst, { { 0, QColor(230, 57, 70) }, { 1, darker(QColor(230, 57, 70)) } });
    shadow(burst, QColor(0, 0, 0), 0.35, 8, 4);
    m_burst = burst;
    auto* ring = place<ECStrokedEllipseObject>(b, { 150, 150 }, { 206, 206 });
    ring->setThickness(0.025);
    // With alpha 210 the ring lets some of the burst through, so its tint shifts when the burst
    // colour changes.
    fill(ring, QColor(255, 255, 255, 210));
    m_label = text(b, QStringLiteral("ONLY"), { 150, 102 }, Spartan, QStringLiteral("Bold"), 24, 4);
    fill(m_label, QColor(255, 236, 200));
    m_price = text(b, QStringLiteral("$9.99"), { 150, 162 }, Spartan, QStringLiteral("Bold"), 64);
    fill(m_price, QColor(255, 255, 255));
    shadow(m_price, QColor(90, 0, 10), 0.4, 3, 2);
    addPointOfInterest(QStringLiteral("price"), QStringLiteral("_Preset_Point_Price"), { 150, 160 });
    // Lies 105 below the centre, just outside the ring of radius 103 and clear of both texts, so
    // the marker sits on the burst itself.
    addPointOfInterest(QStringLiteral("burst"), QStringLiteral("_Preset_Point_Background"), { 150, 255 });
}

QString ECPriceStickerPreset::price() const { return textOf(m_price); }
void ECPriceStickerPreset::setPrice(const QString& text) { setTextOf(m_price, text); }
QString ECPriceStickerPreset::label() const { return textOf(m_label); }
void ECPriceStickerPreset::setLabel(const QString& text) { setTextOf(m_label, text); }
QColor ECPriceStickerPreset::burstColor() const { return gradientColorOf(m_burst); }
void ECPriceStickerPreset::setBurstColor(const QColor& color) { setGradientColorOf(m_burst, color); }

QVariantList ECPriceStickerPreset::descriptionsForPoint(const QString& identifier)
{
    // The label has no point of its own and is edited together with the price, listed after it by
    // the higher order number.
    if (identifier == QLatin1String("price"))
        return { stringDescription(QStringLiteral("price"), QStringLiteral("_Preset_Value_Price"), 100),
                 stringDescription(QStringLiteral("label"), QStringLiteral("_Preset_Value_Label"), 200) };
    if (identifier == QLatin1String("burst"))
        return { colorDescription(QStringLiteral("burstColor"), QStringLiteral("_Preset_Value_BackgroundColor"), 100) };
    return {};
}
