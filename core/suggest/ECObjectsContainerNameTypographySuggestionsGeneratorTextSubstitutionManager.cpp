// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager.h"

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECCogwheelObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECFlowerObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/model/shapes/ECStrokedEllipseObject.h"
#include "core/model/shapes/ECTriangleObject.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsLayout.h"

#include <QPainterPath>

using SubstitutionLetter = ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionLetter;
using Manager = ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager;
using Information = ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManagerInformation;

namespace {

// Offers replacements for single letters of a typography result and swaps the chosen one in. The
// manager lists which shown letters can be replaced, then builds candidates by category: another
// font, the other case, or a shape. Each candidate carries the identifier of the letter it stands
// for, and that identifier is the key under which a chosen candidate is stored when the result is
// rebuilt. A candidate draws itself on request, fitted to the box, baseline and look described by
// the letter information it is given.
const QString FontsCategory = QStringLiteral("Fonts");
const QString CaseCategory = QStringLiteral("Case");
const QString ShapesCategory = QStringLiteral("Shapes");

// One family of each look, for the Fonts category.
struct FontChoice {
    const char* family;
    // Style names in order of preference, separated by '|'; the first installed one is used.
    const char* styles;
};
const FontChoice fontChoices[] = {
    { "C059", "Bold|Roman" },
    { "League Spartan", "Bold|Regular" },
    { "Comfortaa", "Bold|Regular" },
    { "Lobster Two", "Bold Italic|Bold" },
    { "Fira Code", "Bold|Regular" },
    { "Roboto Condensed", "Bold|Regular" },
    { "Z003", "Medium Italic|Regular" },
    { "URW Bookman", "Demi|Light" },
};

QStringList shapesForCharacter(const QString& character)
{
    static const QString round = QStringLiteral("Oo0");
    static const QString pointed = QStringLiteral("AV");
    static const QString bar = QStringLiteral("Il1");
    // The size test also keeps out the empty string, which QString::contains would find in every
    // list. A letter with a separate combining accent has size 2 and gets no shape.
    if (character.size() != 1)
        return {};
    if (round.contains(character))
        return { QStringLiteral("ellipse"), QStringLiteral("ring"), QStringLiteral("star"), QStringLiteral("cogwheel"),
                 QStringLiteral("flower") };
    if (pointed.contains(character))
        return { QStringLiteral("triangle") };
    if (bar.contains(character))
        return { QStringLiteral("bar") };
    return {};
}

bool scriptAllowsSplitting(char32_t ucs)
{
    switch (QChar::script(ucs)) {
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    // Common and Inherited take in digits, punctuation and combining marks, so "O'Neil 2" passes
    // as a whole.
    case QChar::Script_Common:
    case QChar::Script_Inherited:
        return true;
    default:
        return false;
    }
}

// Gives the object the look of the replaced letter. Filters of the style source win; the plain
// fill is used only when there is no source or it has no filters. Each filter is copied, so the
// new object does not share filter objects with the source.
void copyLook(ECBaseObject* object, const ECTypographyAdditionalLetterInformation& information)
{
    if (information.styleSource && information.styleSource->hasFilters()) {
        for (const ECBaseFilter* filter : information.styleSource->filters())
            object->addFilter(filter->copy());
    } else {
        ECDrawingBuilder::fill(object, information.fill);
    }
}

} // namespace

SubstitutionLetter::ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionLetter(
    Kind kind, const QString& character, const QString& family, const QString& style, const QString& shape,
    quint64 replacedIdentifier)
    : m_kind(kind)
    , m_family(family)
    , m_style(style)
    , m_shape(shape)
{
    setLetter(character);
    // Replaces the fresh number drawn by the base constructor; without this the letter could not
    // be matched to the one it replaces.
    setIdentifier(replacedIdentifier);
}

ECTypographyInputLetterPtr SubstitutionLetter::copy() const
{
    return QSharedPointer<SubstitutionLetter>::create(m_kind, letter(), m_family, m_style, m_shape, identifier());
}

ECBaseObject* SubstitutionLetter::objectToUseAsSubstitutionWithAdditionalLetterInformation(
    const ECTypographyAdditionalLetterInformation& information) const
{
    if (!information.isValid)
        return nullptr;
    const double centreX = information.box.center().x();
    // Font and case replacements are both drawn as text and differ only in the character, family
    // and style they carry.
    if (m_kind != ShapeKind) {
        const double spacing = 0;
        // The single letter is laid out only to learn its advance and ascent, which the placement
        // below needs.
        const ECTypographyLayout::LineLayout layout
            = ECTypographyLayout::layoutLetters({ letter() }, m_family, m_style, information.fontSize, spacing);
        ECTextObject* object = ECTypographyLayout::makeTextObject(nullptr, letter(), m_family, m_style,
                                                                  information.fontSize, spacing, information.fill);
        // Flushing has to come before copyLook, which adds its filters to whatever the object
        // still carries.
        object->flushFilters();
        copyLook(object, information);
        const QSizeF natural = object->naturalSize();
        // The advance centred in the letter's box, the baselines level.
        const double left = centreX - (layout.x1.value(0) - layout.x0.value(0)) / 2;
        // The position is the object's centre, hence the half sizes. With baseline 200, ascent 80
        // and natural height 100, y is 200 - 80 + 50 = 170, which puts the top at 120 and the
        // baseline at 200.
        object->setPosition(
            QPointF(left + natural.width() / 2, information.baseline - layout.ascent + natural.height() / 2));
        return object;
    }
    // The ink gives a closer fit than the box; the box stands in when the ink is empty.
    const QRectF ink = information.inkRect.isEmpty() ? information.box : information.inkRect;
    // Height runs from the top of the ink to the baseline, so parts below the baseline do not
    // count. The minimum of 1 keeps the shape from collapsing or turning negative.
    const double height = std::max(1.0, information.baseline - ink.top());
    // Shapes are square unless they are a triangle or a bar, which keep the ink width above a
    // minimum. For height 80, a bar over ink 10 wide becomes 12.8 wide, and a triangle over ink 60
    // wide becomes 72.
    double width = height;
    if (m_shape == QLatin1String("triangle"))
        width = std::max(ink.width(), height * 0.9);
    else if (m_shape == QLatin1String("bar"))
        width = std::max(ink.width(), height * 0.16);
    const QRectF rect(centreX - width / 2, information.baseline - height, width, height);
    ECBaseObject* object = nullptr;
    if (m_shape == QLatin1String("bar")) {
        QPainterPath path;
        // A corner radius of half the width rounds the ends of an upright bar fully.
        path.addRoundedRect(rect, width / 2, width / 2);
        // The path already holds its final coordinates, so this branch sets no position or scale,
        // unlike the other shapes.
        object = ECPathObject::pathObjectWithPainterPath(path, nullptr);
    } else {
        if (m_shape == QLatin1String("ellipse"))
            object = new ECEllipseObject;
        else if (m_shape == QLatin1String("ring"))
            object = new ECStrokedEllipseObject;
        else if (m_shape == QLatin1String("star"))
            object = new ECStarObject;
        else if (m_shape == QLatin1String("cogwheel"))
            object = new ECCogwheelObject;
        else if (m_shape == QLatin1String("flower"))
            object = new ECFlowerObject;
        else if (m_shape == QLatin1String("triangle"))
            object = new ECTriangleObject;
        // A shape name that matches none of the above ends here, before anything is placed or
        // styled.
        if (!object)
            return nullptr;
        object->setPosition(rect.center());
        object->setScale(rect.size());
        // The pointed letter standing on its tip is a V.
        if (m_shape == QLatin1String("triangle") && (letter() == QLatin1String("V")))
            object->setMirroredVertically(true);
    }
    copyLook(object, information);
    return object;
}

// Judges a grapheme by its first code point, so an accented letter counts as its base letter.
// Digits pass before the script is looked at; punctuation and symbols fail.
bool Manager::letterCanBeSubstituted(const QString& character)
{
    if (character.isEmpty())
        return false;
    // Decoding to UCS-4 keeps a surrogate pair together as one code point.
    const char32_t first = character.toUcs4().value(0);
    if (QChar::isDigit(first))
        return true;
    if (!QChar::isLetter(first))
        return false;
    const QChar::Script script = QChar::script(first);
    return script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Cyrillic;
}

// One text letter in a script that is not allowed rules out the whole result, even if other
// letters could be replaced. Otherwise at least one letter must be replaceable and present in the
// letter map.
bool Manager::canUseTextSubstitutionInResult(const ECTypographyResultPtr& result)
{
    if (!result || !result->resultObjectsContainer())
        return false;
    bool any = false;
    const auto map = result->letterMap();
    for (const ECTypographyInputLetterPtr& letter : result->shownLetters()) {
        if (!letter->isTextLetter())
            continue;
        for (char32_t ucs : letter->letter().toUcs4())
            if (!scriptAllowsSplitting(ucs))
                return false;
        // The loop goes on after the first match because a later letter can still fail the script
        // test.
        any = any || (letterCanBeSubstituted(letter->letter()) && map.contains(letter->identifier()));
    }
    return any;
}

Manager::ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager(
    const ECTypographyResultPtr& result, QObject* parent)
    : QObject(parent)
    , m_result(result)
{
}

Manager::~ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager() = default;

QList<ECTypographySubstitutionInformationPtr> Manager::generateAllInputVisualizationInformations() const
{
    QList<ECTypographySubstitutionInformationPtr> informations;
    if (!canUseTextSubstitutionInResult(m_result))
        return informations;
    ECDocument* document = m_result->documentToUseForPreview();
    // The letter map's rectangles are shifted by the container's position to give canvas
    // coordinates; without a document or container the shift is zero.
    const QPointF offset
        = document && document->primaryObjectsContainer() ? document->primaryObjectsContainer()->position() : QPointF();
    const auto map = m_result->letterMap();
    for (const ECTypographyInputLetterPtr& letter : m_result->shownLetters()) {
        if (!letter->isTextLetter() || !letterCanBeSubstituted(letter->letter()) || !map.contains(letter->identifier()))
            continue;
        auto information = ECTypographySubstitutionInformationPtr::create();
        information->letter = letter;
        information->rectInCanvas = map.value(letter->identifier()).rect.translated(offset);
        informations << information;
    }
    return informations;
}

// Builds the candidates for one letter. The map orders its keys alphabetically (Case, Fonts,
// Shapes), so sortedKeys carries the intended order: Fonts, Case, Shapes. A category without
// candidates is left out of both.
QMap<QString, QList<ECTypographyInputLetterPtr>> Manager::allSubstitutionLettersByCategoryForLetter(
    const ECTypographyInputLetterPtr& letter, QStringList* sortedKeys) const
{
    QMap<QString, QList<ECTypographyInputLetterPtr>> categories;
    QStringList keys;
    // Cleared before the early return, so a caller's list never keeps keys from an earlier letter.
    if (sortedKeys)
        sortedKeys->clear();
    if (!m_result || !letter || !letter->isTextLetter() || !letterCanBeSubstituted(letter->letter()))
        return categories;
    const ECTypographyAdditionalLetterInformation information
        = m_result->additionalLetterInformationForInputComponentLetter(letter);
    // The character reported by the result is preferred to the letter's own, which serves only
    // when the information is not valid.
    const QString character = information.isValid ? information.character : letter->letter();
    const quint64 id = letter->identifier();

    QList<ECTypographyInputLetterPtr> fonts;
    for (const FontChoice& choice : fontChoices) {
        const QString family = QString::fromLatin1(choice.family);
        // The family already in use would offer no change.
        if (family == information.fontFamily)
            continue;
        QString style;
        // The empty test comes first, so no more styles are looked up after a hit. For
        // "Bold|Roman" with only Roman installed, Roman is taken; with neither, the family is not
        // offered.
        for (const QString& candidate : QString::fromLatin1(choice.styles).split(QLatin1Char('|')))
            if (style.isEmpty()
                && ECObjectsContainerNameTypographySuggestionsGenerator::fontIsInstalled(family, candidate))
                style = candidate;
        if (!style.isEmpty())
            fonts << QSharedPointer<SubstitutionLetter>::create(SubstitutionLetter::FontKind, character, family, style,
                                                                QString(), id);
    }
    if (!fonts.isEmpty()) {
        categories.insert(FontsCategory, fonts);
        keys << FontsCategory;
    }
    // Flips the case: "a" gives "A", and "A", which is already upper case, gives "a". A digit such
    // as "7" stays the same, so it gets no Case category.
    const QString other = character.toUpper() != character ? character.toUpper() : character.toLower();
    if (other != character) {
        categories.insert(
            CaseCategory,
            { QSharedPointer<SubstitutionLetter>::create(SubstitutionLetter::CaseKind, other, information.fontFamily,
                                                         information.fontStyleName, QString(), id) });
        keys << CaseCategory;
    }
    QList<ECTypographyInputLetterPtr> shapes;
    for (const QString& shape : shapesForCharacter(character))
        shapes << QSharedPointer<SubstitutionLetter>::create(SubstitutionLetter::ShapeKind, character, QString(),
                                                             QString(), shape, id);
    if (!shapes.isEmpty()) {
        categories.insert(ShapesCategory, shapes);
        keys << ShapesCategory;
    }
    if (sortedKeys)
        *sortedKeys = keys;
    return categories;
}

// Stores the replacement under its identifier and rebuilds the result with it. Earlier
// replacements of other letters are kept, while one for the same letter is overwritten. It answers
// false, with the current result still in place and no signal sent, when the identifier is not in
// the letter map or the build fails.
bool Manager::substituteLetterWithSameIdentifierInInputWithLetter(const ECTypographyInputLetterPtr& letter)
{
    if (!m_result || !letter || !m_result->letterMap().contains(letter->identifier()))
        return false;
    // Works on a local copy, so a failed build leaves the current result's replacements as they
    // were.
    QHash<quint64, ECTypographyInputLetterPtr> substitutions = m_result->substitutions();
    substitutions.insert(letter->identifier(), letter->copy());
    ECTypographyResultPtr rebuilt = ECObjectsContainerNameTypographySuggestionsGeneratorResult::build(
        m_result->input(), m_result->designTemplate(), substitutions);
    if (!rebuilt)
        return false;
    // Assigned before the signals, so a slot that asks the manager for its result gets the new
    // one.
    m_result = rebuilt;
    emit resultChanged();
    emit valueChanged(QStringLiteral("result"));
    return true;
}

// Later calls stay valid: with no result the lists come back empty and a substitution answers
// false.
void Manager::teardown() { m_result.clear(); }
