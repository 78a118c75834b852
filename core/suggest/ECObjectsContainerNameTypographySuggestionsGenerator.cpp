// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGenerator.h"

#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/suggest/ECDrawingBuilder.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsLayout.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QThread>
#include <QTimer>
#include <QtMath>

using Input = ECObjectsContainerNameTypographySuggestionsGeneratorInput;
using Component = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent;
using Result = ECObjectsContainerNameTypographySuggestionsGeneratorResult;
using Generator = ECObjectsContainerNameTypographySuggestionsGenerator;
using namespace ECTypographyLayout;

namespace {

// Sets a name, initials and a tagline in many ready-made designs and makes an artboard of each.
// availableTemplates() keeps the table rows whose fonts are installed, and build() turns one of
// them into a result. It first plans lines and shapes around x = 0, then measures their common
// bounds, and only then creates the artboard and its objects, moved inside the margins. The
// generator works through the templates in short timer slices on its thread's event loop and hands
// over the whole list at the end. Each result keeps a map from letter identifiers to placements,
// which ties the input's letters to the objects drawn for them.
constexpr double NameSize = 96;

// Ink colours the name and fills the large shapes, accent is for the stacked rule and most
// taglines, and paper is for letters that stand on an ink shape.
struct Palette {
    QColor ink;
    QColor accent;
    QColor paper;
};

const Palette& palette(int index)
{
    static const Palette palettes[] = {
        { QColor(0x1f, 0x2a, 0x44), QColor(0xc8, 0x96, 0x3e), QColor(0xff, 0xff, 0xff) }, // navy and gold
        { QColor(0x2b, 0x2b, 0x2b), QColor(0xe4, 0x57, 0x2e), QColor(0xff, 0xff, 0xff) }, // charcoal and vermilion
        { QColor(0x1e, 0x4d, 0x3a), QColor(0x8a, 0xb8, 0x7a), QColor(0xff, 0xff, 0xff) }, // forest and sage
        { QColor(0x4a, 0x25, 0x45), QColor(0xe0, 0xa4, 0x58), QColor(0xff, 0xff, 0xff) }, // plum and amber
        { QColor(0x0f, 0x5e, 0x6b), QColor(0xf2, 0xa5, 0x41), QColor(0xff, 0xff, 0xff) }, // teal and orange
        { QColor(0x8c, 0x2f, 0x1b), QColor(0x3a, 0x3a, 0x3a), QColor(0xff, 0xff, 0xff) }, // brick and graphite
    };
    // An index out of range takes the nearest palette instead of reading past the table: 9 gives
    // the last one, 5.
    return palettes[std::clamp(index, 0, int(std::size(palettes)) - 1)];
}

struct TemplateRow {
    const char* category;
    // Compared as text in Result::build(). A layout that matches no branch there ends up as a
    // badge with rounded corners, so a new name needs its own branch.
    const char* layout;
    const char* family;
    const char* styles; // first installed wins
    const char* lightStyles; // the tagline's
    // 0 leaves the text as typed, 1 sets capitals, 2 sets small letters, 3 raises the first letter
    // of each word; see applyCase().
    int caseMode;
    // In em, so it grows with the type: 0.14 at size 96 adds 13.44 units.
    double tracking;
    int palette;
};

// The designs, in category order. A family that is not installed drops its rows: fontconfig's
// fallback would otherwise give look-alike duplicates.
const TemplateRow templateRows[] = {
    { "Classic", "line", "C059", "Bold|Roman", "Roman", 3, 0.0, 0 },
    { "Classic", "caps", "P052", "Roman|Regular", "Roman|Regular", 1, 0.14, 5 },
    { "Classic", "line", "URW Bookman", "Demi|Light", "Light", 3, 0.0, 3 },
    { "Classic", "caps", "Nimbus Roman", "Regular", "Regular", 1, 0.2, 2 },
    { "Classic", "line", "DejaVu Serif", "Bold|Book", "Book", 3, 0.0, 4 },
    { "Classic", "caps", "Liberation Serif", "Regular", "Regular", 1, 0.16, 1 },
    { "Modern", "caps", "URW Gothic", "Demi|Book", "Book", 1, 0.1, 1 },
    { "Modern", "line", "League Spartan", "Bold|Regular", "Light|Regular", 1, 0.02, 0 },
    { "Modern", "line", "Lato", "Black|Bold", "Light|Regular", 0, -0.01, 4 },
    { "Modern", "line", "Nimbus Sans", "Bold", "Regular", 2, -0.02, 2 },
    { "Modern", "caps", "Roboto", "Light|Regular", "Regular", 1, 0.3, 3 },
    { "Modern", "line", "Open Sans", "Light|Regular", "Regular", 2, 0.0, 5 },
    { "Modern", "caps", "Roboto Condensed", "Bold|Regular", "Regular", 1, 0.05, 0 },
    { "Friendly", "line", "Comfortaa", "Bold|Regular", "Regular", 2, 0.0, 4 },
    { "Friendly", "caps", "Comfortaa", "Light|Regular", "Regular", 1, 0.15, 3 },
    { "Friendly", "line", "Cantarell", "Bold|Regular", "Regular", 2, 0.0, 1 },
    { "Friendly", "line", "Lato", "Regular", "Regular", 3, 0.02, 2 },
    { "Script", "line", "Lobster Two", "Bold Italic|Bold|Regular", "Italic|Regular|Bold Italic", 3, 0.0, 3 },
    { "Script", "line", "Z003", "Medium Italic|Regular", "Medium Italic|Regular", 3, 0.0, 0 },
    { "Script", "stacked", "Lobster Two", "Bold Italic|Bold|Regular", "Bold Italic|Regular", 3, 0.0, 1 },
    { "Technical", "line", "Fira Code", "Bold|Regular", "Regular|Light", 2, 0.0, 4 },
    { "Technical", "caps", "DejaVu Sans Mono", "Bold|Book", "Book", 1, 0.1, 0 },
    { "Technical", "line", "Liberation Mono", "Bold|Regular", "Regular", 0, 0.0, 2 },
    { "Technical", "line", "Nimbus Mono PS", "Bold|Regular", "Regular", 2, 0.0, 5 },
    { "Stacked", "stacked", "League Spartan", "Black|Bold", "Light|Regular", 1, 0.02, 1 },
    { "Stacked", "stacked", "Lato", "Black|Heavy|Bold", "Light|Regular", 1, 0.04, 0 },
    { "Stacked", "stacked", "C059", "Bold", "Italic|Roman", 1, 0.06, 3 },
    { "Stacked", "stacked", "Roboto", "Black|Bold", "Light|Regular", 1, 0.02, 4 },
    { "Monogram", "monogram-disc", "C059", "Bold|Roman", "Roman", 1, 0.2, 0 },
    { "Monogram", "monogram-hexagon", "League Spartan", "Bold|Regular", "Regular|Light", 1, 0.25, 1 },
    { "Monogram", "monogram-shield", "URW Bookman", "Demi|Light", "Light", 1, 0.2, 2 },
    { "Monogram", "monogram-disc", "Comfortaa", "Bold|Regular", "Regular", 1, 0.2, 4 },
    { "Badge", "badge-ribbon", "URW Gothic", "Demi|Book", "Book", 1, 0.08, 5 },
    { "Badge", "badge-roundrect", "Lato", "Black|Bold", "Regular", 1, 0.06, 0 },
    { "Badge", "badge-ellipse", "Lobster Two", "Bold Italic|Bold|Regular", "Italic|Regular|Bold Italic", 3, 0.0, 3 },
    { "Badge", "badge-roundrect", "Roboto Condensed", "Bold|Regular", "Regular", 1, 0.1, 2 },
};

// Styles are tried from left to right: "Bold|Roman" gives Roman only where Bold is not installed.
// An empty answer means that none is.
QString firstInstalledStyle(const QString& family, const QString& styles)
{
    for (const QString& style : styles.split(QLatin1Char('|')))
        if (Generator::fontIsInstalled(family, style))
            return style;
    return {};
}

// Works on one letter at a time, so the caller has to say whether it starts a word. The result can
// be longer than the input, since the capital form of ß is SS; it still counts as one letter of
// the line.
QString applyCase(const QString& text, int caseMode, bool startsWord)
{
    switch (caseMode) {
    case 1:
        return text.toUpper();
    case 2:
        return text.toLower();
    case 3:
        // Only the first letter is raised and the rest stays as typed, so the inner capital of
        // "McKay" survives.
        return startsWord ? text.toUpper() : text;
    default:
        return text;
    }
}

// The input with what a design needs filled in: trimmed copies, initials from the name's
// words when none were typed.
QSharedPointer<Input> preparedInput(const Input* input)
{
    // Everything below changes the copy, so the caller's input keeps its spaces and its empty
    // initials.
    QSharedPointer<Input> copy(input->copy());
    copy->nameComponent()->trimWhitespaces();
    copy->initialsComponent()->trimWhitespaces();
    copy->taglineComponent()->trimWhitespaces();
    if (!copy->initialsComponent()->hasAnyTextLetters()) {
        // Clears what is left of initials without text letters, so that the derived ones stand
        // alone.
        copy->initialsComponent()->removeAllLetters();
        bool startsWord = true;
        for (const ECTypographyInputLetterPtr& letter : copy->nameComponent()->letters()) {
            if (letter->isSeparator()) {
                startsWord = true;
                continue;
            }
            // At most three initials are taken, one from each of the first words: "anna maria lee
            // smith" gives A, M and L.
            if (startsWord && copy->initialsComponent()->count() < 3) {
                auto initial = QSharedPointer<
                    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentTextLetter>::create();
                initial->setLetter(letter->letter().toUpper());
                copy->initialsComponent()->addLetter(initial, copy->initialsComponent()->count());
            }
            startsWord = false;
        }
    }
    return copy;
}

// One line of a design before it is made.
struct PlannedLine {
    QList<ECTypographyInputLetterPtr> letters;
    // Runs parallel to letters: the same index means the same letter, and a separator has an entry
    // too.
    QStringList strings; // each letter as set
    QString family;
    QString style;
    double size = NameSize;
    // Kept relative to the size, so that a line set again at another size keeps its proportions.
    double trackingEm = 0;
    QColor color;
    LineLayout layout;
    QPointF origin; // the layout box's top left in design coordinates
    // The ink is the area the glyphs really cover, not the layout box. Centring, spacing and the
    // artboard's bounds all go by it.
    QRectF ink() const { return layout.inkRect.translated(origin); }
};

// Declared ahead because planNameLines() places its lines before the definition comes.
void placeLine(PlannedLine& line, double centreX, double top);

PlannedLine planLine(const QList<ECTypographyInputLetterPtr>& letters, const QString& family, const QString& style,
                     double size, double trackingEm, int caseMode, const QColor& color)
{
    PlannedLine line;
    line.family = family;
    line.style = style;
    line.size = size;
    line.trackingEm = trackingEm;
    line.color = color;
    bool startsWord = true;
    for (const ECTypographyInputLetterPtr& letter : letters) {
        line.letters << letter;
        if (letter->isSeparator()) {
            // Whatever the separator was, it is set as one space, and the letter after it starts a
            // word.
            line.strings << QStringLiteral(" ");
            startsWord = true;
        } else {
            line.strings << applyCase(letter->letter(), caseMode, startsWord);
            startsWord = false;
        }
    }
    // The line is measured here but its origin is still zero; the caller has to place it with
    // placeLine() before its ink() means a position in the design.
    line.layout = layoutLetters(line.strings, family, style, size, trackingEm * size);
    return line;
}

PlannedLine planLine(const Component* component, const QString& family, const QString& style, double size,
                     double trackingEm, int caseMode, const QColor& color)
{
    return planLine(component->letters(), family, style, size, trackingEm, caseMode, color);
}

// The name on one line, or a long name of several words on two, broken at the word break
// nearest its middle; stacked and centred from y = 0.
QList<PlannedLine> planNameLines(const Component* component, const QString& family, const QString& style, double size,
                                 double trackingEm, int caseMode, const QColor& color)
{
    const QList<ECTypographyInputLetterPtr> letters = component->letters();
    int textLetters = 0;
    for (const ECTypographyInputLetterPtr& letter : letters)
        textLetters += letter->isTextLetter() ? 1 : 0;
    qsizetype breakAt = -1;
    // Separators are not counted, so a name of 16 letters stays on one line however many words it
    // has.
    if (textLetters > 16) {
        int before = 0;
        // Starting at the full count rules out a break at either end: with 20 letters, a break
        // before the first or after the last gives |20 - 0| or |20 - 40|, which is 20 and not less
        // than 20.
        int best = textLetters;
        for (qsizetype i = 0; i < letters.size(); ++i) {
            if (letters.at(i)->isTextLetter()) {
                ++before;
            } else if (std::abs(textLetters - 2 * before) < best) {
                // This is the difference in letters between the two lines. With 20 letters and
                // breaks after 6 and 13, the differences are 8 and 6, so the second break wins; on
                // a tie the earlier one stays.
                best = std::abs(textLetters - 2 * before);
                breakAt = i;
            }
        }
    }
    QList<PlannedLine> lines;
    // A long name without a usable break also comes here and stays on one line.
    if (breakAt < 0) {
        lines << planLine(letters, family, style, size, trackingEm, caseMode, color);
    } else {
        lines << planLine(letters.mid(0, breakAt), family, style, size, trackingEm, caseMode, color);
        // The letter at the break is left out of both lines, so neither is centred with a stray
        // space at its end.
        lines << planLine(letters.mid(breakAt + 1), family, style, size, trackingEm, caseMode, color);
    }
    double top = 0;
    for (PlannedLine& line : lines) {
        placeLine(line, 0, top);
        // The next line's ink starts 0.16 of the size below this line's ink, 15.36 units at size
        // 96. Lines without descenders therefore move closer together than their font's line
        // height would put them.
        top = line.ink().bottom() + size * 0.16;
    }
    return lines;
}

QRectF inkOfLines(const QList<PlannedLine>& lines)
{
    QRectF ink;
    for (const PlannedLine& line : lines)
        ink = ink.isNull() ? line.ink() : ink.united(line.ink());
    return ink;
}

// Sets the line at the size whose ink is `width` wide, within limits.
void fitLineToWidth(PlannedLine& line, double width, double minimum, double maximum)
{
    // A line without ink has no width to scale from and would divide by zero; it keeps its size.
    const double inkWidth = line.layout.inkRect.width();
    if (inkWidth <= 0)
        return;
    // Ink width grows roughly in step with size: 200 units wide at size 20 and a target of 300 ask
    // for size 30. A maximum of 28.8 would stop it there, and a minimum can leave a long line
    // wider than the target.
    const double size = std::clamp(line.size * width / inkWidth, minimum, maximum);
    line.size = size;
    // The new layout has another ink rectangle, so placeLine() has to come after this; an origin
    // set before would no longer centre the line.
    line.layout = layoutLetters(line.strings, line.family, line.style, size, line.trackingEm * size);
}

// Puts the line's ink centred on x = centreX with its top at y.
void placeLine(PlannedLine& line, double centreX, double top)
{
    const QRectF ink = line.layout.inkRect;
    // The origin belongs to the layout box, so the ink's own offset is taken off. With ink from x
    // = 4 to 104, its centre is 54, and centring on 0 puts the origin at -54.
    line.origin = QPointF(centreX - ink.center().x(), top - ink.top());
}

QPainterPath hexagonPath(const QPointF& centre, double radius)
{
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        // Starting at -90 degrees puts the first corner straight above the centre, as y grows
        // downwards. The radius reaches to the corners, so the hexagon is narrower than it is
        // high.
        const double angle = qDegreesToRadians(60.0 * i - 90);
        const QPointF p = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath shieldPath(const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.08);
    // The control point lies above the rectangle, but the curve goes only half way to it: its
    // middle is 2% of the height below the top, from 0.08 at the ends and -0.04 at the control
    // point.
    path.quadTo(r.center().x(), r.top() - r.height() * 0.04, r.right(), r.top() + r.height() * 0.08);
    path.lineTo(r.right(), r.top() + r.height() * 0.5);
    // This curve and the next mirror each other and meet in the point at the bottom centre.
    path.cubicTo(r.right(), r.top() + r.height() * 0.8, r.center().x() + r.width() * 0.2,
                 r.bottom() - r.height() * 0.08, r.center().x(), r.bottom());
    path.cubicTo(r.center().x() - r.width() * 0.2, r.bottom() - r.height() * 0.08, r.left(), r.top() + r.height() * 0.8,
                 r.left(), r.top() + r.height() * 0.5);
    path.closeSubpath();
    return path;
}

QPainterPath ribbonPath(const QRectF& band, double tail)
{
    // The band with notched ends folding back behind it.
    QPainterPath path;
    // For a band 100 high, the tails run from y = 25 to 125, and the notch cuts 30 inwards at y =
    // 75, the middle of the tail. The outline is therefore wider than the band and reaches a
    // quarter of its height below it.
    const double notch = band.height() * 0.3;
    path.moveTo(band.left() - tail, band.top() + band.height() * 0.25);
    path.lineTo(band.left(), band.top() + band.height() * 0.25);
    path.lineTo(band.left(), band.top());
    path.lineTo(band.right(), band.top());
    path.lineTo(band.right(), band.top() + band.height() * 0.25);
    path.lineTo(band.right() + tail, band.top() + band.height() * 0.25);
    path.lineTo(band.right() + tail - notch, band.top() + band.height() * 0.75);
    path.lineTo(band.right() + tail, band.bottom() + band.height() * 0.25);
    path.lineTo(band.right(), band.bottom() + band.height() * 0.25);
    path.lineTo(band.right(), band.bottom());
    path.lineTo(band.left(), band.bottom());
    path.lineTo(band.left(), band.bottom() + band.height() * 0.25);
    path.lineTo(band.left() - tail, band.bottom() + band.height() * 0.25);
    path.lineTo(band.left() - tail + notch, band.top() + band.height() * 0.75);
    path.closeSubpath();
    return path;
}

struct PlannedShape {
    QPainterPath path;
    QColor color;
};

} // namespace

// --- Result

Result::~ECObjectsContainerNameTypographySuggestionsGeneratorResult()
{
    // The last holder may be a worker thread that rendered a thumbnail.
    if (m_container)
        m_container->deleteLater();
    // deleteLater() leaves the deletion to the event loop of the thread the document lives in,
    // whichever thread drops the last reference.
    if (m_previewDocument)
        m_previewDocument->deleteLater();
}

ECDocument* Result::documentToUseForPreview() const
{
    // Made on first use and then kept. The document gets a copy of the artboard, so the result
    // keeps its own. Once the artboard is gone and no document was made, the answer is null.
    if (!m_previewDocument && m_container)
        m_previewDocument = ECDocument::configuredDocumentWithObjectsContainer(m_container->copy());
    return m_previewDocument;
}

ECTypographyAdditionalLetterInformation Result::additionalLetterInformationForInputComponentLetter(
    const ECTypographyInputLetterPtr& letter) const
{
    if (!letter)
        return {};
    // A letter that this design does not show gets default information, not an error.
    return m_letterMap.value(letter->identifier()).info;
}

// The new result deletes the given artboard when it goes, as every result does with its own, so
// one artboard must not be given to two results. It shares the input with this one.
ECTypographyResultPtr Result::resultWithObjectsContainer(ECObjectsContainer* container) const
{
    ECTypographyResultPtr result(new Result);
    result->m_input = m_input;
    result->m_template = m_template;
    result->m_substitutions = m_substitutions;
    result->m_shownLetters = m_shownLetters;
    result->m_container = container;
    // Objects are found again by identifier in the new artboard.
    for (auto it = m_letterMap.cbegin(); it != m_letterMap.cend(); ++it) {
        LetterPlacement placement = it.value();
        // The pointers in the map lead into the old artboard and would dangle once that is
        // deleted; the identifier is what both artboards have in common.
        placement.object
            = placement.object ? container->objectWithUniqueIdentifier(placement.object->uniqueIdentifier()) : nullptr;
        result->m_letterMap.insert(it.key(), placement);
    }
    return result;
}

ECTypographyResultPtr Result::build(const Input* sourceInput, const ECTypographyDesignTemplate& t,
                                    const QHash<quint64, ECTypographyInputLetterPtr>& substitutions)
{
    if (!sourceInput)
        return {};
    // The result keeps this copy, so later changes to the caller's input do not alter what a
    // finished design says it shows.
    QSharedPointer<Input> input(sourceInput->copy());
    const Palette& colors = palette(t.palette);
    // Without a name the initials take its place in every layout. If they are empty too there is
    // nothing to draw, and the answer is a null result even when a tagline was typed.
    const Component* name
        = input->nameComponent()->hasAnyTextLetters() ? input->nameComponent() : input->initialsComponent();
    const Component* initials = input->initialsComponent()->hasAnyTextLetters() ? input->initialsComponent() : nullptr;
    const Component* tagline = input->taglineComponent()->hasAnyTextLetters() ? input->taglineComponent() : nullptr;
    if (!name->hasAnyTextLetters())
        return {};
    const bool hasRealName = input->nameComponent()->hasAnyTextLetters();
    // Initials standing in for a name keep their capitals.
    const int nameCase = !hasRealName && t.caseMode == 2 ? 0 : t.caseMode;

    QList<PlannedLine> lines;
    QList<PlannedShape> shapes;
    // The distances between parts are fractions of this gap of 21.12 units, so they follow
    // NameSize.
    const double gap = NameSize * 0.22;

    // Both layouts are built alike and differ here only in the tagline's tracking; the capitals of
    // the second come from the template's case mode.
    if (t.layout == QLatin1String("line") || t.layout == QLatin1String("caps")) {
        const QList<PlannedLine> nameLines
            = planNameLines(name, t.family, t.style, NameSize, t.tracking, nameCase, colors.ink);
        const QRectF nameInk = inkOfLines(nameLines);
        lines << nameLines;
        if (tagline) {
            PlannedLine tag = planLine(tagline, t.family, t.lightStyle, 20,
                                       t.layout == QLatin1String("caps") ? 0.3 : 0.22, 1, colors.accent);
            // The tagline aims at 90% of the name's width, between size 11 and 28.8. A short
            // tagline under a wide name stops at the upper limit and stays narrower.
            fitLineToWidth(tag, nameInk.width() * 0.9, 11, NameSize * 0.3);
            placeLine(tag, 0, nameInk.bottom() + gap * 0.9);
            lines << tag;
        }
    } else if (t.layout == QLatin1String("stacked")) {
        const QList<PlannedLine> nameLines
            = planNameLines(name, t.family, t.style, NameSize, t.tracking, nameCase, colors.ink);
        const QRectF nameInk = inkOfLines(nameLines);
        lines << nameLines;
        const double width = nameInk.width();
        const double ruleTop = nameInk.bottom() + gap * 0.7;
        const double ruleHeight = std::max(3.0, NameSize * 0.04);
        QPainterPath rule;
        // The lines are centred on x = 0, so the rule starts half its width to the left and spans
        // exactly the name's ink.
        rule.addRect(QRectF(-width / 2, ruleTop, width, ruleHeight));
        shapes << PlannedShape { rule, colors.accent };
        if (tagline) {
            PlannedLine tag = planLine(tagline, t.family, t.lightStyle, 20, 0.35, 1, colors.ink);
            fitLineToWidth(tag, width, 11, NameSize * 0.32);
            placeLine(tag, 0, ruleTop + ruleHeight + gap * 0.7);
            lines << tag;
        }
    } else if (t.layout.startsWith(QLatin1String("monogram"))) {
        const Component* mark = initials ? initials : name;
        PlannedLine markLine = planLine(mark, t.family, t.style, NameSize * 1.2, 0.02, 1, colors.paper);
        const QRectF markInk = markLine.layout.inkRect;
        // Half the longer side of the mark plus 40.32 units of padding: a mark of 120 by 80 gives
        // a radius of 100.32. Letters of any proportion thus get a shape that fits them.
        const double radius = std::max(markInk.width(), markInk.height()) * 0.5 + NameSize * 0.42;
        // Puts the top of the disc at y = 0.
        const QPointF centre(0, radius);
        QPainterPath shape;
        if (t.layout == QLatin1String("monogram-hexagon"))
            shape = hexagonPath(centre, radius * 1.08);
        else if (t.layout == QLatin1String("monogram-shield"))
            shape = shieldPath(QRectF(-radius, 0, radius * 2, radius * 2.3));
        else
            shape.addEllipse(centre, radius, radius);
        shapes << PlannedShape { shape, colors.ink };
        const QRectF bounds = shape.boundingRect();
        // The shield narrows towards its point, so the mark sits a little above the middle of its
        // height, where there is more room at the sides.
        const double markCentreY
            = t.layout == QLatin1String("monogram-shield") ? bounds.top() + radius * 1.05 : centre.y();
        placeLine(markLine, 0, markCentreY - markInk.height() / 2);
        lines << markLine;
        double below = bounds.bottom() + gap;
        // Where the name itself serves as the mark, it is not set a second time below the shape.
        if (hasRealName && mark != name) {
            PlannedLine nameLine = planLine(name, t.family, t.lightStyle, 30, t.tracking, 1, colors.ink);
            fitLineToWidth(nameLine, bounds.width() * 1.5, 16, 40);
            placeLine(nameLine, 0, below);
            lines << nameLine;
            // The tagline moves below the name; without a name line it takes the place straight
            // under the shape.
            below = nameLine.ink().bottom() + gap * 0.6;
        }
        if (tagline) {
            PlannedLine tag = planLine(tagline, t.family, t.lightStyle, 16, 0.3, 1, colors.accent);
            fitLineToWidth(tag, bounds.width() * 1.3, 10, 22);
            placeLine(tag, 0, below);
            lines << tag;
        }
    } else { // badges
        const bool ellipse = t.layout == QLatin1String("badge-ellipse");
        PlannedLine nameLine = planLine(name, t.family, t.style, NameSize * 0.72, t.tracking, nameCase, colors.paper);
        // A badge is built from the inside out: the name is placed first, and the shape is drawn
        // around its ink.
        placeLine(nameLine, 0, 0);
        const QRectF ink = nameLine.ink();
        QPainterPath shape;
        QRectF band;
        if (ellipse) {
            // An ellipse cuts the corners of its box, so it gets more padding than the other
            // badges. Ink of 600 by 100 gives half axes of 390 and 125; at the ink's corner the
            // sum of squares is 0.59 + 0.16 = 0.75, which is inside.
            band = ink.adjusted(-ink.height() * 0.9, -ink.height() * 0.75, ink.height() * 0.9, ink.height() * 0.75);
            shape.addEllipse(band);
        } else if (t.layout == QLatin1String("badge-ribbon")) {
            band = ink.adjusted(-ink.height() * 0.6, -ink.height() * 0.45, ink.height() * 0.6, ink.height() * 0.45);
            shape = ribbonPath(band, ink.height() * 0.9);
        } else {
            band = ink.adjusted(-ink.height() * 0.55, -ink.height() * 0.5, ink.height() * 0.55, ink.height() * 0.5);
            shape.addRoundedRect(band, band.height() * 0.22, band.height() * 0.22);
        }
        shapes << PlannedShape { shape, colors.ink };
        lines << nameLine;
        if (tagline) {
            PlannedLine tag = planLine(tagline, t.family, t.lightStyle, 18, 0.25, 1,
                                       colors.accent == colors.ink ? colors.ink : colors.accent);
            // The width comes from the band and not from the whole shape, so a ribbon's tails do
            // not stretch the tagline.
            fitLineToWidth(tag, band.width() * 0.85, 11, NameSize * 0.28);
            // The height does come from the whole shape, because a ribbon's tails hang below the
            // band and would touch the tagline.
            placeLine(tag, 0, shape.boundingRect().bottom() + gap * 0.8);
            lines << tag;
        }
    }

    // The artboard: the design's ink with margins all round.
    QRectF bounds;
    for (const PlannedLine& line : lines)
        bounds = bounds.united(line.ink());
    for (const PlannedShape& shape : shapes)
        bounds = bounds.united(shape.path.boundingRect());
    // 14% of the longer side, but at least 36: a design of 400 by 150 gets a margin of 56 and an
    // artboard of 512 by 262.
    const double margin = std::max(36.0, std::max(bounds.width(), bounds.height()) * 0.14);
    // Design coordinates can be negative, since everything is centred on x = 0. This shift brings
    // the top left of the bounds to the corner inside the margins, and shapes and lines must both
    // take it to stay together.
    const QPointF shift = QPointF(margin, margin) - bounds.topLeft();

    ECTypographyResultPtr result(new Result);
    result->m_input = input;
    result->m_template = t;
    result->m_substitutions = substitutions;
    auto* board = new ECObjectsContainer;
    board->setSize(QSizeF(std::ceil(bounds.width() + 2 * margin), std::ceil(bounds.height() + 2 * margin)));
    board->setTitle(name->stringOfTextLetterCharactersInRange(0, name->count()));
    result->m_container = board;

    // Shapes are made before the lines, because paper-coloured letters have to lie over them.
    for (const PlannedShape& shape : shapes) {
        ECPathObject* object = ECDrawingBuilder::path(board, shape.path.translated(shift));
        ECDrawingBuilder::fill(object, shape.color);
    }

    for (PlannedLine& line : lines) {
        // Changes the planned line itself, so each line may pass here only once.
        line.origin += shift;
        // For each placement reported, the callback files it under the letter's identifier; this
        // map is what later answers questions about single letters.
        const QList<ECBaseObject*> made
            = makeLineObjects(board, line.letters, line.strings, line.layout, line.family, line.style, line.size,
                              line.trackingEm * line.size, line.color, line.origin, substitutions,
                              [&result](quint64 id, const LetterPlacement& p) { result->m_letterMap.insert(id, p); });
        Q_UNUSED(made);
        // Letters are listed in the order in which they are first drawn, each one once even if
        // several lines show it.
        for (const ECTypographyInputLetterPtr& letter : std::as_const(line.letters))
            if (!result->m_shownLetters.contains(letter))
                result->m_shownLetters << letter;
    }
    return result;
}

// --- Generator

Generator::ECObjectsContainerNameTypographySuggestionsGenerator(const Input* input, QObject* parent)
    : QObject(parent)
    , m_input(input ? input->copy() : new Input)
{
}

Generator::~ECObjectsContainerNameTypographySuggestionsGenerator() { teardown(); }

bool Generator::fontIsInstalled(const QString& family, const QString& style)
{
    // Families that several foundries provide are listed as "Family [Foundry]".
    const QStringList families = QFontDatabase::families();
    // The bracket belongs to the prefix, so "Roboto" accepts "Roboto [Foundry]" but not "Roboto
    // Condensed".
    const QString withFoundry = family + QStringLiteral(" [");
    if (!std::any_of(families.cbegin(), families.cend(),
                     [&](const QString& f) { return f == family || f.startsWith(withFoundry); }))
        return false;
    // An empty style asks only for the family.
    return style.isEmpty() || QFontDatabase::styles(family).contains(style);
}

// The names must match the category column of the template table exactly; a category missing here
// is still grouped, but after these.
QStringList Generator::categoryOrder()
{
    return { QStringLiteral("Classic"),  QStringLiteral("Modern"),    QStringLiteral("Friendly"),
             QStringLiteral("Script"),   QStringLiteral("Technical"), QStringLiteral("Stacked"),
             QStringLiteral("Monogram"), QStringLiteral("Badge") };
}

QList<ECTypographyDesignTemplate> Generator::availableTemplates()
{
    QList<ECTypographyDesignTemplate> templates;
    for (const TemplateRow& row : templateRows) {
        const QString family = QString::fromLatin1(row.family);
        const QString style = firstInstalledStyle(family, QString::fromLatin1(row.styles));
        // Without one of its main styles the row is left out, so the number of designs depends on
        // the fonts of the machine.
        if (style.isEmpty())
            continue;
        QString light = firstInstalledStyle(family, QString::fromLatin1(row.lightStyles));
        // The tagline matters less than the design: without a light style it is set in the main
        // one.
        if (light.isEmpty())
            light = style;
        templates << ECTypographyDesignTemplate { QString::fromLatin1(row.category),
                                                  QString::fromLatin1(row.layout),
                                                  family,
                                                  style,
                                                  light,
                                                  row.caseMode,
                                                  row.tracking,
                                                  row.palette };
    }
    return templates;
}

void Generator::generateWithCompletionHandler(CompletionHandler handler)
{
    if (m_tornDown)
        return;
    // The handler is replaced even while a run is going on. A second call therefore joins that
    // run, and its handler is called instead of the first one, which is dropped.
    m_handler = std::move(handler);
    if (isGenerating())
        return;
    m_results.clear();
    m_pending = availableTemplates();
    // The prepared copy replaces the input, so initials derived here count as given in the next
    // run.
    const QSharedPointer<Input> prepared = preparedInput(m_input.data());
    m_input = prepared;
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        // A zero interval runs the first slice from the event loop, so the handler is never called
        // before this method has returned.
        m_timer->setInterval(0);
        connect(m_timer, &QTimer::timeout, this, &Generator::runSlice);
    }
    m_timer->start();
}

// A single-shot timer is no longer active once it has fired, so this is already false when the
// handler is called, and the handler can start another run.
bool Generator::isGenerating() const { return m_timer && m_timer->isActive(); }

void Generator::runSlice()
{
    if (m_tornDown)
        return;
    QElapsedTimer clock;
    clock.start();
    // A few designs per slice, never long enough to stall typing or painting.
    while (!m_pending.isEmpty() && clock.elapsed() < 12) {
        // The clock is read between designs only: each slice makes at least one, and a slow one
        // can run past the 12 ms.
        const ECTypographyDesignTemplate t = m_pending.takeFirst();
        // A null result means that there was nothing to draw; it is left out, so an empty input
        // ends with an empty list.
        if (ECTypographyResultPtr result = Result::build(m_input.data(), t))
            m_results << result;
    }
    m_longestSlice = std::max(m_longestSlice, clock.elapsed());
    if (!m_pending.isEmpty()) {
        // Going back to the event loop lets input and painting in before the next slice.
        m_timer->start();
        return;
    }
    // The handler is moved out before it is called, because it may start a new run and set
    // m_handler again; clearing the member afterwards would lose that new handler.
    CompletionHandler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler)
        handler(m_results);
}

// This is final: later calls to generate return at once and no handler is called. Results made so
// far stay, and calling it twice does no harm.
void Generator::teardown()
{
    m_tornDown = true;
    m_handler = nullptr;
    m_pending.clear();
    if (m_timer)
        m_timer->stop();
}

QVariantList Generator::orderedResultDictionaryByCategoryName(const QList<ECTypographyResultPtr>& results)
{
    QStringList order = categoryOrder();
    // Categories outside the fixed order are added behind it in the order they first appear, so no
    // result is lost.
    for (const ECTypographyResultPtr& result : results)
        if (result && !order.contains(result->categoryName()))
            order << result->categoryName();
    QVariantList groups;
    for (const QString& category : std::as_const(order)) {
        QVariantList members;
        for (const ECTypographyResultPtr& result : results)
            if (result && result->categoryName() == category)
                members << QVariant::fromValue(result);
        // A category without results gives no group, so the caller need not expect empty ones.
        if (members.isEmpty())
            continue;
        groups << QVariantMap { { QStringLiteral("categoryName"), category }, { QStringLiteral("results"), members } };
    }
    return groups;
}
