// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerColorDesignSuggestionGenerator.h"

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerCopy.h"
#include "core/support/ECUndo.h"
#include "core/support/KTColorHelper.h"
#include "core/support/KTRandomHelper.h"

#include <QMetaProperty>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Produces recoloured copies of an artboard and can write one back. start() and the setters
// schedule work on a zero timer; that work groups similar colours into clusters, makes one
// adjustable colour per cluster, then builds a suggestion for each base hue. Cluster index i means
// the same thing in m_clusters, m_adjustableColors and every suggestion's colour list, so
// clustering has to come before the other two steps. A user's edit is patched into the existing
// suggestions instead of building new ones. Applying a suggestion either copies its colours into
// the original artboard or adds a new artboard to the document.
struct HSV {
    float h = 0, s = 0, v = 0;
};

HSV hsvOf(const QColor& color)
{
    HSV out;
    KTColorHelper::convertRGBtoHSV(float(color.redF()), float(color.greenF()), float(color.blueF()), out.h, out.s,
                                   out.v);
    return out;
}

QColor fromHSV(double h, double s, double v, double alpha)
{
    // Wraps the hue into one turn, so callers may add offsets freely: 1.2 becomes 0.2 and -0.1
    // becomes 0.9. Saturation and value are clamped instead, because they do not wrap.
    h -= std::floor(h);
    float r = 0, g = 0, b = 0;
    KTColorHelper::convertHSVtoRGB(float(h), float(std::clamp(s, 0.0, 1.0)), float(std::clamp(v, 0.0, 1.0)), r, g, b);
    return QColor::fromRgbF(r, g, b, float(alpha));
}

// Hue difference in turns, -0.5..0.5.
double hueDelta(double a, double b)
{
    double d = a - b;
    // Takes the short way round the wheel: 0.95 against 0.05 differs by 0.9, rounding removes 1,
    // and -0.1 is left.
    d -= std::round(d);
    return d;
}

// Low saturation or low value is enough, since the hue of a near-gray or near-black colour is
// barely visible. A fully saturated blue with value 0.1 therefore counts as neutral.
bool isNeutral(const QColor& color)
{
    const HSV hsv = hsvOf(color);
    return hsv.s < 0.12f || hsv.v < 0.12f;
}

// Undoes the sRGB transfer curve for one channel, with the straight segment near black and the
// power curve above it; 0.5 becomes about 0.214.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Goes from sRGB through XYZ, scaled to the D65 white point, to CIELAB, where straight-line
// distance roughly follows how different two colours look. White comes out near 100, 0, 0. Alpha
// plays no part.
std::array<double, 3> lab(const QColor& color)
{
    const double r = linear(color.redF()), g = linear(color.greenF()), b = linear(color.blueF());
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight branch replaces the cube root near zero, where the root becomes infinitely
    // steep. At t = 0 it gives 16/116, which makes the lightness exactly 0.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return { 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)) };
}

QString hueName(const QColor& color)
{
    const HSV hsv = hsvOf(color);
    // Value is tested before saturation, so a very dark colour is named black even when it is
    // fully saturated. The limits match isNeutral().
    if (hsv.v < 0.12f)
        return ECObjectsContainerColorDesignSuggestionGenerator::tr("Black");
    if (hsv.s < 0.12f)
        return hsv.v > 0.9f ? ECObjectsContainerColorDesignSuggestionGenerator::tr("White")
                            : ECObjectsContainerColorDesignSuggestionGenerator::tr("Gray");
    static const char* const names[]
        = { QT_TR_NOOP("Red"),  QT_TR_NOOP("Orange"), QT_TR_NOOP("Yellow"), QT_TR_NOOP("Green"),
            QT_TR_NOOP("Teal"), QT_TR_NOOP("Blue"),   QT_TR_NOOP("Purple"), QT_TR_NOOP("Pink") };
    // Nine bounds enclose eight names: a hue of 0.6 lies between 0.53 and 0.7 and gives Blue. Hues
    // from 0.96 up match no range and fall through to Red, which closes the wheel.
    static const double starts[] = { 0.0, 0.042, 0.11, 0.19, 0.43, 0.53, 0.7, 0.83, 0.96 };
    const double h = hsv.h;
    for (int i = 0; i < 8; ++i)
        if (h >= starts[i] && h < starts[i + 1])
            return ECObjectsContainerColorDesignSuggestionGenerator::tr(names[i]);
    return ECObjectsContainerColorDesignSuggestionGenerator::tr(names[0]);
}

QString schemeName(int mode)
{
    // The numbers are the hue modes that randomizedColor() switches on, so a new mode needs a case
    // in both places as well as a wider clamp in setColorHueSuggestionMode().
    switch (mode) {
    case 1:
        return ECObjectsContainerColorDesignSuggestionGenerator::tr("Shifted");
    case 2:
        return ECObjectsContainerColorDesignSuggestionGenerator::tr("Analogous");
    case 3:
        return ECObjectsContainerColorDesignSuggestionGenerator::tr("Complementary");
    case 4:
        return ECObjectsContainerColorDesignSuggestionGenerator::tr("Triadic");
    case 5:
        return ECObjectsContainerColorDesignSuggestionGenerator::tr("Monochrome");
    default:
        return ECObjectsContainerColorDesignSuggestionGenerator::tr("Varied");
    }
}

// Used colours of the artboard, most used first (ties by identifier, so the order repeats).
QList<ECColor*> usedColors(const ECObjectsContainer* container)
{
    QList<ECColor*> used;
    // A null artboard, or one without a colours container, yields an empty list, so callers need
    // no check of their own.
    if (!container || !container->colorsContainer())
        return used;
    const QList<ECBaseObject*> objects = container->allObjectsIncludingSubObjects();
    // A colour counts as used when at least one object referring to it is on this artboard, nested
    // sub-objects included. The set keeps that test cheap for many colours.
    const QSet<ECBaseObject*> own(objects.cbegin(), objects.cend());
    for (ECColor* color : container->colorsContainer()->colors()) {
        const QSet<ECBaseObject*> users = color->findReferencingBaseObjectsOfColor();
        if (std::any_of(users.cbegin(), users.cend(), [&](ECBaseObject* o) { return own.contains(o); }))
            used.append(color);
    }
    // Each colour's usage and identifier worked out once, not per comparison.
    struct Ranked {
        int usage;
        QString identifier;
        ECColor* color;
    };
    QList<Ranked> ranked;
    ranked.reserve(used.size());
    for (ECColor* color : std::as_const(used))
        ranked.append({ ECColorsContainer::usageCount(color), color->uniqueIdentifier(), color });
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.usage != b.usage ? a.usage > b.usage : a.identifier < b.identifier;
    });
    // Both lists have the same length, so the sorted order can simply overwrite the unsorted one.
    for (qsizetype i = 0; i < ranked.size(); ++i)
        used[i] = ranked.at(i).color;
    return used;
}

} // namespace

ECObjectsContainerColorDesignSuggestionGenerator::ECObjectsContainerColorDesignSuggestionGenerator(
    ECDocument* document, ECObjectsContainer* container,
    ECObjectsContainerColorDesignSuggestionGeneratorDelegate* delegate, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_container(container)
    , m_delegate(delegate)
    , m_random(KTRandomHelper::makeGenerator())
{
}

ECObjectsContainerColorDesignSuggestionGenerator::~ECObjectsContainerColorDesignSuggestionGenerator()
{
    // Cleared first, so nothing that happens while the suggestions are deleted can reach the
    // delegate.
    m_delegate = nullptr;
    clearSuggestions();
    qDeleteAll(m_adjustableColors);
}

bool ECObjectsContainerColorDesignSuggestionGenerator::canGenerateSuggestionsForObjectsContainer(
    const ECObjectsContainer* container)
{
    // Uses the same list that cluster() starts from, so true means at least one cluster will form.
    // Plain filter or background colours alone are not enough, because they can join a cluster but
    // not start one.
    return !usedColors(container).isEmpty();
}

// Euclidean distance in CIELAB divided by 100 and capped at 1. Black to white gives about 1, and
// strongly different saturated colours that lie further apart also read as 1. Two colours that
// differ just in alpha have distance 0.
double ECObjectsContainerColorDesignSuggestionGenerator::perceptualDistance(const QColor& a, const QColor& b)
{
    const auto x = lab(a), y = lab(b);
    return std::clamp(std::sqrt(std::pow(x[0] - y[0], 2) + std::pow(x[1] - y[1], 2) + std::pow(x[2] - y[2], 2)) / 100.0,
                      0.0, 1.0);
}

void ECObjectsContainerColorDesignSuggestionGenerator::setSuggestionsCount(int count)
{
    // Needs no new clustering, since the count affects how many suggestions are built and not how
    // colours are grouped.
    m_count = std::clamp(count, 1, 30);
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::setColorSimilarityThreshold(double threshold)
{
    // NaN would pass through std::clamp unchanged and make every threshold comparison false, so a
    // non-finite value becomes 0.2.
    m_threshold = std::isfinite(threshold) ? std::clamp(threshold, 0.0, 1.0) : 0.2;
    // The threshold decides which colours share a cluster, so the groups have to be rebuilt. That
    // also replaces the adjustable colours, and with them any colours the user fixed.
    m_reclusterPending = true;
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::setColorHueSuggestionMode(int mode)
{
    m_hueMode = std::clamp(mode, 0, 5);
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::setAutoFillMode(int mode)
{
    m_autoFillMode = std::clamp(mode, 0, 2);
    // The mode decides in makeAdjustableColors() which neutrals start fixed, so those colours are
    // made anew.
    m_reclusterPending = true;
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::setRandomizeColorHue(bool flag)
{
    m_randomizeHue = flag;
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::setRandomizeColorSaturation(bool flag)
{
    m_randomizeSaturation = flag;
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::setRandomizeColorValue(bool flag)
{
    m_randomizeValue = flag;
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::start()
{
    // Ignored while already running or once the artboard is gone.
    if (m_started || !m_container)
        return;
    m_started = true;
    // Forces fresh clusters, so a start after a stop reads the colours the artboard has now.
    m_reclusterPending = true;
    scheduleRegeneration();
}

void ECObjectsContainerColorDesignSuggestionGenerator::stop()
{
    // Timers already queued are not cancelled; their callbacks find the flags cleared and return.
    // The suggestions made so far stay available.
    m_started = false;
    m_regenerationPending = false;
    m_updatePending = false;
}

// Clusters and the user's fixed colours survive; the random picks are drawn again. Before start()
// this does nothing.
void ECObjectsContainerColorDesignSuggestionGenerator::regenerateNewSuggestions() { scheduleRegeneration(); }

// Setters made in one turn (a slider drag) regenerate once.
void ECObjectsContainerColorDesignSuggestionGenerator::scheduleRegeneration()
{
    if (!m_started || m_regenerationPending)
        return;
    m_regenerationPending = true;
    // Passing this as the context drops the callback if the generator is destroyed before the
    // event loop reaches it.
    QTimer::singleShot(0, this, [this] {
        if (!m_regenerationPending || !m_started)
            return;
        m_regenerationPending = false;
        // An empty colour list also triggers clustering, so an artboard that had no used colours
        // last time is looked at again.
        if (m_reclusterPending || m_adjustableColors.isEmpty()) {
            cluster();
            makeAdjustableColors();
            m_reclusterPending = false;
        }
        generate();
        if (m_delegate && m_started)
            m_delegate->designSuggestionGeneratorDelegateDidRegenerateAllSuggestions(this);
    });
}

void ECObjectsContainerColorDesignSuggestionGenerator::scheduleUpdate()
{
    if (!m_started || m_updatePending)
        return;
    // Has its own flag beside the regeneration one, since it reports suggestions changed in place.
    // Several edits in one turn give the delegate one call.
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_updatePending || !m_started)
            return;
        m_updatePending = false;
        if (m_delegate)
            m_delegate->designSuggestionGeneratorDelegateDidUpdateSuggestions(this);
    });
}

void ECObjectsContainerColorDesignSuggestionGenerator::cluster()
{
    // Greedy grouping in order of use: the first colour of a cluster stays its representative, and
    // later colours are compared with that one, not with an average. With a threshold of 0.2, a
    // colour at distance 0.15 joins and one at 0.3 starts its own cluster.
    m_clusters.clear();
    if (!m_container)
        return;
    QList<ECColorDesignCluster> clusters;
    // The cluster whose colour is nearest, within the threshold.
    auto nearestCluster = [&](const QColor& value) -> ECColorDesignCluster* {
        ECColorDesignCluster* home = nullptr;
        // Above the largest possible distance of 1, so the first cluster within the threshold is
        // accepted and later ones must be strictly nearer.
        double best = 2;
        for (ECColorDesignCluster& c : clusters) {
            const double d = perceptualDistance(c.representative, value);
            if (d <= m_threshold && d < best) {
                best = d;
                home = &c;
            }
        }
        return home;
    };
    for (ECColor* color : usedColors(m_container)) {
        const QColor value = color->platformColor();
        ECColorDesignCluster* home = nearestCluster(value);
        if (!home) {
            clusters.append(ECColorDesignCluster());
            // Fetched after the append, because growing the list can move its elements. The
            // pointer is not kept past this pass of the loop for the same reason.
            home = &clusters.last();
            home->representative = value;
            home->neutral = isNeutral(value);
        }
        ECColorDesignCluster::Member member;
        member.colorIdentifier = color->uniqueIdentifier();
        member.original = value;
        member.components = { color->r(), color->g(), color->b(), color->a() };
        home->members.append(member);
        // Only colours from the colours container add to the usage; plain colours joining below
        // leave it unchanged and so do not affect the cluster order.
        home->usageCount += ECColorsContainer::usageCount(color);
    }

    // Plain colours (effects, the background) follow the cluster they look like.
    auto plain = std::make_shared<QList<ECColorDesignPlainColor>>();
    // Adds a plain colour to the nearest existing cluster. One outside the threshold of every
    // cluster is not recorded, so suggestions leave it as it is.
    auto follow = [&](ECColorDesignPlainColor where, const QColor& value) {
        if (!value.isValid() || clusters.isEmpty())
            return;
        ECColorDesignCluster* home = nearestCluster(value);
        if (!home)
            return;
        ECColorDesignCluster::Member member;
        // Read before the append further down, so it is the index the entry is about to get.
        // Swapping the two steps would shift every index by one.
        member.plainColorIndex = int(plain->size());
        member.original = value;
        member.components = { float(value.redF()), float(value.greenF()), float(value.blueF()), float(value.alphaF()) };
        home->members.append(member);
        plain->append(where);
    };
    {
        ECColorDesignPlainColor background;
        background.property = "backgroundColor";
        background.className = QString::fromLatin1(m_container->metaObject()->className());
        follow(background, m_container->backgroundColor());
    }
    const QList<ECBaseObject*> objects = m_container->allObjectsIncludingSubObjects();
    // Places are recorded as object, filter and part numbers rather than pointers, so the same
    // record can be looked up in a deep copy of the artboard. This relies on the copy listing its
    // objects and filters in the same order.
    for (int o = 0; o < objects.size(); ++o) {
        const QList<ECBaseFilter*> filters = objects.at(o)->filters();
        for (int f = 0; f < filters.size(); ++f) {
            // The filter itself is the first holder and its colour parts follow, so one loop
            // covers both.
            QList<QObject*> holders { filters.at(f) };
            holders += ECColorDesignPlainColor::colourPartsOf(filters.at(f));
            for (int part = 0; part < holders.size(); ++part) {
                QObject* holder = holders.at(part);
                const QMetaObject* meta = holder->metaObject();
                for (int i = 0; i < meta->propertyCount(); ++i) {
                    const QMetaProperty property = meta->property(i);
                    // Colours kept through colour handles are not stored as values.
                    if (property.typeId() != QMetaType::QColor || !property.isStored() || !property.isWritable())
                        continue;
                    // The part number is shifted by one: -1 means the filter itself, 0 its first
                    // colour part.
                    ECColorDesignPlainColor where;
                    where.objectIndex = o;
                    where.filterIndex = f;
                    where.partIndex = part - 1;
                    where.property = property.name();
                    where.className = QString::fromLatin1(meta->className());
                    follow(where, property.read(holder).value<QColor>());
                }
            }
        }
    }

    // Offsets from the representative are worked out once all members are in. A member with hue
    // 0.02 against a base of 0.98 gets +0.04, not -0.96, and saturation 0.6 against 0.8 gets -0.2.
    for (ECColorDesignCluster& c : clusters) {
        const HSV base = hsvOf(c.representative);
        for (ECColorDesignCluster::Member& member : c.members) {
            const HSV own = hsvOf(member.original);
            member.hueOffset = float(hueDelta(own.h, base.h));
            member.saturationOffset = own.s - base.s;
            member.valueOffset = own.v - base.v;
        }
        // Stored as shared constants, since the adjustable colours of the generator and of every
        // suggestion refer to the same cluster.
        m_clusters.append(std::make_shared<const ECColorDesignCluster>(c));
    }
    // Sorted again because totals can overtake: a cluster begun by a colour used 5 times falls
    // behind one whose members are used 4 and 3 times. Clusters with equal totals keep their order
    // of discovery.
    std::stable_sort(m_clusters.begin(), m_clusters.end(),
                     [](const auto& a, const auto& b) { return a->usageCount > b->usageCount; });
    // A new list takes the place of the old one instead of being edited, so whoever still shares
    // the old list keeps indexes that fit it.
    m_plainColors = plain;
}

void ECObjectsContainerColorDesignSuggestionGenerator::makeAdjustableColors()
{
    // Old suggestions are indexed by the previous clusters, so they go before the new colours are
    // made.
    clearSuggestions();
    qDeleteAll(m_adjustableColors);
    m_adjustableColors.clear();
    for (const auto& c : std::as_const(m_clusters)) {
        auto* color = new AdjustableColor(c, m_plainColors, this);
        // Kept neutrals start fixed at their own colour; the others are picked at random.
        const bool kept = c->neutral && m_autoFillMode == 1;
        if (!kept) {
            color->setShouldRandomizeAdjustedColor(true);
            color->setOriginalRandomizedColor(color->originalColor());
        }
        connect(color, &AdjustableColor::adjustedColorChangedByUser, this,
                [this, color] { adjustableColorChangedByUser(color); });
        // The signal covers several values and names the changed one by key; only the randomize
        // switch matters here.
        connect(color, &AdjustableColor::valueChanged, this, [this, color](const QString& key) {
            if (key == QLatin1String("shouldRandomizeAdjustedColor"))
                adjustableColorRandomizeChanged(color);
        });
        m_adjustableColors.append(color);
    }
}

void ECObjectsContainerColorDesignSuggestionGenerator::clearSuggestions()
{
    // Suggestions and base hues are parallel lists, entry k of one belonging to entry k of the
    // other, so they are emptied together.
    qDeleteAll(m_suggestions);
    m_suggestions.clear();
    m_baseHues.clear();
}

QColor ECObjectsContainerColorDesignSuggestionGenerator::randomizedColor(int clusterIndex, int rank, double baseHue,
                                                                         double shift)
{
    // Picks the new colour of one cluster for one suggestion. The rank is the cluster's place
    // among the randomized colours that are not neutral and decides its role in the scheme. The
    // result may hold a hue outside 0..1 until fromHSV() wraps it.
    const ECColorDesignCluster& c = *m_clusters.at(clusterIndex);
    const QColor original = c.representative;
    const HSV hsv = hsvOf(original);
    double h = hsv.h, s = hsv.s, v = hsv.v;
    auto uniform = [this](double low, double high) { return low + (high - low) * m_random.generateDouble(); };
    if (c.neutral) {
        // Neutrals have no hue to turn: they take one only when asked to.
        if (m_randomizeHue && m_autoFillMode == 0) {
            h = rank == 0 ? baseHue : uniform(0, 1);
            // A hue does not show without saturation, so one is supplied, and the value is kept
            // off both ends so that black and white can take on the colour.
            s = uniform(0.45, 0.85);
            v = std::clamp(v, 0.25, 0.9);
        } else if (m_randomizeHue && m_autoFillMode == 2) {
            h = baseHue;
            // A faint tint of the base hue. The value is raised to at least 0.15, since at 0 the
            // tint would still be black.
            s = 0.12;
            v = std::max(v, 0.15);
        }
    } else if (m_randomizeHue) {
        switch (m_hueMode) {
        case 1:
            // Every colour turns by the same amount, so the distances between hues survive: with a
            // shift of 0.25, hues 0.1 and 0.6 become 0.35 and 0.85.
            h = hsv.h + shift;
            break;
        case 2:
            // The first colour sits on the base hue and the others fall within a twelfth of a
            // turn, 30 degrees, to either side.
            h = rank == 0 ? baseHue : baseHue + uniform(-1.0 / 12, 1.0 / 12);
            break;
        case 3:
            // Even ranks take the base hue and odd ranks the opposite one: from 0.2 the sequence
            // is 0.2, 0.7, 0.2.
            h = baseHue + (rank % 2) * 0.5;
            break;
        case 4:
            // Ranks cycle through three hues a third of a turn apart: from 0.2 they are 0.2,
            // 0.533, 0.867 and then 0.2 again.
            h = baseHue + (rank % 3) / 3.0;
            break;
        case 5:
            // All colours share one hue, so they differ just in saturation and value.
            h = baseHue;
            break;
        default:
            h = rank == 0 ? baseHue : uniform(0, 1);
            // A free hue close to the original would look unchanged.
            if (rank != 0 && std::abs(hueDelta(h, hsv.h)) < 1.0 / 24)
                h += 0.5;
            break;
        }
    }
    // Applies to neutrals too and replaces a saturation chosen above; the value below works the
    // same way.
    if (m_randomizeSaturation)
        s = uniform(0.35, 0.95);
    if (m_randomizeValue)
        v = uniform(0.35, 0.95);
    // Returns the colour itself instead of sending it through HSV and back, which could change it
    // by rounding.
    if (!m_randomizeHue && !m_randomizeSaturation && !m_randomizeValue)
        return original;
    return fromHSV(h, s, v, original.alphaF());
}

void ECObjectsContainerColorDesignSuggestionGenerator::generate()
{
    clearSuggestions();
    // The old suggestions are already gone here, so an artboard without clusters leaves an empty
    // list and not a stale one.
    if (!m_container || m_clusters.isEmpty())
        return;
    // The main colour of the original, against which base hues are spread.
    int mainCluster = -1;
    // Clusters are sorted by use, so the first one that is not neutral is the most used real
    // colour. If all are neutral, the main hue is 0.
    for (int i = 0; i < m_clusters.size() && mainCluster < 0; ++i)
        if (!m_clusters.at(i)->neutral)
            mainCluster = i;
    const double mainHue = mainCluster >= 0 ? hsvOf(m_clusters.at(mainCluster)->representative).h : 0.0;
    for (int k = 0; k < m_count; ++k) {
        // Base hues spread evenly around the wheel, each a little off its slot, and never
        // the original's own.
        double baseHue = (k + 0.15 + 0.7 * m_random.generateDouble()) / m_count + mainHue;
        // With 4 suggestions and a main hue of 0, the first slot yields 0.0375 to 0.2125. A result
        // of 0.04 is within 1/24 of the main hue and moves on by 1/12 to about 0.123.
        if (std::abs(hueDelta(baseHue, mainHue)) < 1.0 / 24)
            baseHue += 1.0 / 12;
        baseHue -= std::floor(baseHue);
        const double shift = hueDelta(baseHue, mainHue);
        // Each suggestion gets its own deep copy and owns it, so recolouring does not reach the
        // original artboard.
        ECObjectsContainer* copy = m_container->copy();
        auto* suggestion = new Suggestion(copy, QString(), this);
        QColor mainColor;
        // Counts just the clusters that are randomized and not neutral, so a colour fixed by the
        // user or a neutral does not use up a place in the scheme.
        int rank = 0;
        for (int i = 0; i < m_clusters.size(); ++i) {
            AdjustableColor* source = m_adjustableColors.value(i);
            const bool randomized = source && source->shouldRandomizeAdjustedColor();
            const QColor color = randomized
                ? randomizedColor(i, m_clusters.at(i)->neutral ? 0 : rank++, baseHue, shift)
                : (source ? source->adjustedPlatformColor() : m_clusters.at(i)->representative);
            // Made without a parent because appendAdjustableColor() takes it over. Its colour is
            // set before that call, which binds it to the copied artboard.
            auto* own = new AdjustableColor(m_clusters.at(i), m_plainColors);
            own->setShouldRandomizeAdjustedColor(randomized);
            if (randomized)
                own->setOriginalRandomizedColor(source->originalRandomizedColor());
            own->setAdjustedColorQuietly(color);
            suggestion->appendAdjustableColor(own);
            // The label is named after the first cluster that is not neutral, whether its colour
            // was picked at random or fixed by the user.
            if (!mainColor.isValid() && !m_clusters.at(i)->neutral)
                mainColor = color;
        }
        if (!mainColor.isValid())
            mainColor = suggestion->adjustableColors().value(0)
                ? suggestion->adjustableColors().first()->adjustedPlatformColor()
                : QColor(Qt::black);
        // Gives names such as "Triadic Blue".
        suggestion->setLabel(tr("%1 %2").arg(schemeName(m_hueMode), hueName(mainColor)));
        m_suggestions.append(suggestion);
        // Kept so that a colour switched back to random later can be picked again from the same
        // base hue as the rest of its suggestion.
        m_baseHues.append(baseHue);
    }
}

void ECObjectsContainerColorDesignSuggestionGenerator::adjustableColorChangedByUser(AdjustableColor* color)
{
    // Ignores changes that the generator makes itself while it is patching suggestions.
    if (m_applyingLiveChange)
        return;
    const int index = int(m_adjustableColors.indexOf(color));
    if (index < 0)
        return;
    // The user's colour for a cluster holds in every suggestion; nothing is regenerated.
    color->setShouldRandomizeAdjustedColor(false);
    // While this is set, both change handlers return at once, so a write in the loop cannot start
    // another round.
    m_applyingLiveChange = true;
    const QColor chosen = color->adjustedPlatformColor();
    for (Suggestion* suggestion : std::as_const(m_suggestions)) {
        // The same index finds the matching colour in each suggestion, because their colours were
        // appended in cluster order.
        if (AdjustableColor* own = suggestion->adjustableColors().value(index)) {
            own->setShouldRandomizeAdjustedColor(false);
            own->setAdjustedColorQuietly(chosen);
        }
    }
    m_applyingLiveChange = false;
    scheduleUpdate();
}

void ECObjectsContainerColorDesignSuggestionGenerator::adjustableColorRandomizeChanged(AdjustableColor* color)
{
    // Only switching to random needs work; a colour that becomes fixed keeps what it shows.
    if (m_applyingLiveChange || !color->shouldRandomizeAdjustedColor())
        return;
    const int index = int(m_adjustableColors.indexOf(color));
    if (index < 0)
        return;
    if (!color->originalRandomizedColor())
        color->setOriginalRandomizedColor(color->originalColor());
    m_applyingLiveChange = true;
    // Counts the randomized colours before this one that are not neutral, the same count
    // generate() makes, so the new pick gets the role that belongs to its position.
    int rank = 0;
    for (int i = 0; i < index; ++i)
        if (!m_clusters.at(i)->neutral && m_adjustableColors.at(i)->shouldRandomizeAdjustedColor())
            ++rank;
    for (int k = 0; k < m_suggestions.size(); ++k) {
        AdjustableColor* own = m_suggestions.at(k)->adjustableColors().value(index);
        if (!own)
            continue;
        const double baseHue = m_baseHues.value(k);
        const double mainHue = m_clusters.isEmpty() ? 0.0 : hsvOf(m_clusters.first()->representative).h;
        own->setShouldRandomizeAdjustedColor(true);
        own->setAdjustedColorQuietly(
            randomizedColor(index, m_clusters.at(index)->neutral ? 0 : rank, baseHue, hueDelta(baseHue, mainHue)));
    }
    m_applyingLiveChange = false;
    scheduleUpdate();
}

void ECObjectsContainerColorDesignSuggestionGenerator::applySuggestionToOriginalObjectsContainer(
    const Suggestion* suggestion)
{
    if (!suggestion || !m_container || !suggestion->objectsContainer())
        return;
    ECObjectsContainer* source = suggestion->objectsContainer();
    QUndoStack* stack = m_container->undoManager();
    // Groups the colour changes below under one name on the original artboard's undo stack. No
    // path leaves the function before the matching endGroup().
    ECUndo::beginGroup(stack, QStringLiteral("ApplyColorSuggestion"));
    ECColorsContainer* colors = m_container->colorsContainer();
    ECColorsContainer* sourceColors = source->colorsContainer();
    if (colors && sourceColors) {
        // The artboard keeps every colour while they change one by one.
        colors->suspendCleaningUpColors();
        for (const AdjustableColor* adjustable : suggestion->adjustableColors()) {
            const auto& c = adjustable->cluster();
            for (const ECColorDesignCluster::Member& member : c->members) {
                // Members without an identifier are plain colours; they are written in the second
                // half from m_plainColors.
                if (member.colorIdentifier.isEmpty())
                    continue;
                // The suggestion's artboard is a copy that keeps the colour identifiers, so the
                // same identifier finds the counterpart on each side.
                ECColor* from = sourceColors->colorWithUniqueIdentifier(member.colorIdentifier);
                ECColor* to = colors->colorWithUniqueIdentifier(member.colorIdentifier);
                // Unchanged colours are skipped, so they get no needless write. The colour is
                // changed in place, and everything that refers to it follows.
                if (from && to && !to->hasSameComponents(from))
                    to->setR(from->r(), from->g(), from->b(), from->a());
            }
        }
        colors->resumeCleaningUpColors();
    }
    if (m_plainColors && !m_plainColors->isEmpty()) {
        // Both object lists are fetched once, and a recorded object number is used in each. The
        // suggestion therefore has to come from the same clustering as the current m_plainColors,
        // and the original must still have the same objects in the same order.
        const QList<ECBaseObject*> sourceObjects = source->allObjectsIncludingSubObjects();
        const QList<ECBaseObject*> targetObjects = m_container->allObjectsIncludingSubObjects();
        for (const ECColorDesignPlainColor& where : *m_plainColors) {
            const QColor value = where.valueIn(source, sourceObjects);
            // An invalid colour means nothing usable was found at that place, so the original
            // stays as it is there; equal colours are skipped as well.
            if (value.isValid() && value != where.valueIn(m_container, targetObjects))
                where.write(m_container, targetObjects, value);
        }
    }
    ECUndo::endGroup(stack, QStringLiteral("ApplyColorSuggestion"));
}

ECObjectsContainer* ECObjectsContainerColorDesignSuggestionGenerator::applySuggestionToNewObjectsContainerInDocument(
    const Suggestion* suggestion)
{
    if (!suggestion || !suggestion->objectsContainer() || !m_document)
        return nullptr;
    // A further copy goes into the document, so the suggestion keeps its own artboard and can be
    // applied again.
    ECObjectsContainer* copy = suggestion->objectsContainer()->copy();
    if (!copy)
        return nullptr;
    // The title derives from the original artboard, not from the suggestion; if the original is
    // gone, the copy keeps the title it came with.
    if (m_container)
        copy->setTitle(ECObjectsContainerCopy::titleForCopy(m_document, m_container->title()));
    // Its identifiers are the source's; the document gives the copy its own as it adds it.
    m_document->addObjectsContainer(copy, true);
    return copy;
}
