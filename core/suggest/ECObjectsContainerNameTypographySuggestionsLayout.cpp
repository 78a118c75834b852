// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsLayout.h"

#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/suggest/ECDrawingBuilder.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace ECTypographyLayout {

namespace {

// The size text objects lay their text out at before scaling.
constexpr double LayoutSize = 100.0;

// Counts the characters a reader would see, not QChars: "e" followed by a combining accent is two
// QChars but counts once. An empty string gives 0.
int graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        if (finder.position() > start)
            ++count;
        start = finder.position();
    }
    return count;
}

} // namespace

// Shapes all strings as one line, so kerning across letters counts, then reads each letter's place
// back by its string offset. Everything is measured at 100 pixels and multiplied by size / 100: at
// size 50 an advance of 60 becomes 30. The lists in the result run parallel to the strings.
LineLayout layoutLetters(const QStringList& strings, const QString& family, const QString& style, double size,
                         double letterSpacing)
{
    LineLayout result;
    const double factor = size / LayoutSize;
    QFont font(family);
    if (!style.isEmpty())
        font.setStyleName(style);
    font.setPixelSize(int(LayoutSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferQuality));
    font.setKerning(true);
    // The spacing arrives in final units, so it is divided by the factor that the measured
    // positions are multiplied by later: 4 at size 200 is set as 2 and comes out as 4 again.
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing / factor);
    const QString text = strings.join(QString());
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e9);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    // Without a valid line the lists stay empty, so a caller must not index them by letter.
    if (!line.isValid())
        return result;
    result.ascent = line.ascent() * factor;
    result.descent = line.descent() * factor;
    result.width = line.naturalTextWidth() * factor;
    result.height = line.height() * factor;
    int offset = 0;
    int grapheme = 0;
    for (const QString& string : strings) {
        const int length = int(string.size());
        // In right-to-left text the end offset lies left of the start offset, so the two edges are
        // sorted below to keep x0 at or before x1.
        const double a = line.cursorToX(offset) * factor;
        const double b = line.cursorToX(offset + length) * factor;
        result.x0 << std::min(a, b);
        result.x1 << std::max(a, b);
        result.graphemeStart << grapheme;
        QPainterPath glyphs;
        if (!string.trimmed().isEmpty()) {
            for (const QGlyphRun& run : line.glyphRuns(offset, length)) {
                const QRawFont raw = run.rawFont();
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                // Glyph outlines are relative to their own origin on the baseline; moving each by
                // its position in the run puts them all in the line's coordinates, still unscaled.
                for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
                    glyphs.addPath(raw.pathForGlyph(indexes.at(i)).translated(positions.at(i)));
            }
        }
        const QRectF ink = glyphs.isEmpty()
            ? QRectF()
            : QRectF(glyphs.boundingRect().topLeft() * factor, glyphs.boundingRect().size() * factor);
        result.letterInk << ink;
        if (!ink.isEmpty())
            result.inkRect = result.inkRect.isNull() ? ink : result.inkRect.united(ink);
        offset += length;
        grapheme += graphemeCount(string);
    }
    return result;
}

ECTextObject* makeTextObject(ECObjectsContainer* board, const QString& text, const QString& family,
                             const QString& style, double size, double letterSpacing, const QColor& color)
{
    auto* object = new ECTextObject(board);
    ECTextContainer* container = object->textContainer();
    container->setFontFamily(family);
    container->setFontStyleName(style);
    container->setFontSize(size);
    container->setLetterSpacing(letterSpacing);
    container->setText(text);
    ECDrawingBuilder::fill(object, color);
    return object;
}

// Walks the letters once and cuts the line at each replaced one. With A B C D E and C replaced, it
// places the run AB, the replacement and the run DE, then groups the three. The letters, strings
// and layout lists must have matching entries, since one index reads them all. A line of white
// space alone makes nothing and returns an empty list.
QList<ECBaseObject*> makeLineObjects(ECObjectsContainer* board, const QList<ECTypographyInputLetterPtr>& letters,
                                     const QStringList& strings, const LineLayout& layout, const QString& family,
                                     const QString& style, double size, double letterSpacing, const QColor& color,
                                     const QPointF& origin,
                                     const QHash<quint64, ECTypographyInputLetterPtr>& substitutions,
                                     const PlacementSink& sink)
{
    using Placement = ECObjectsContainerNameTypographySuggestionsGeneratorResult::LetterPlacement;
    // What a replacement copies its look from: the line's own style, detached.
    ECTextObject* styleObject
        = makeTextObject(nullptr, strings.join(QString()), family, style, size, letterSpacing, color);
    // Each placement's information shares this object, so it may outlive this function; the last
    // holder to let go schedules its deletion through the event loop.
    const QSharedPointer<const ECBaseObject> styleSource(
        styleObject, [](const ECBaseObject* object) { const_cast<ECBaseObject*>(object)->deleteLater(); });

    auto informationFor = [&](int i) {
        ECTypographyAdditionalLetterInformation info;
        info.isValid = true;
        info.character = strings.at(i);
        info.box = QRectF(origin.x() + layout.x0.at(i), origin.y(), layout.x1.at(i) - layout.x0.at(i),
                          layout.ascent + layout.descent);
        info.inkRect = layout.letterInk.at(i).translated(origin);
        info.baseline = origin.y() + layout.ascent;
        info.fontFamily = family;
        info.fontStyleName = style;
        info.fontSize = size;
        info.fill = color;
        info.styleSource = styleSource;
        return info;
    };
    // Covers the letter's advance as well as its ink sideways, but only the ink in height: ink
    // from 2 to 9 in an advance from 0 to 10 gives a rectangle from 0 to 10.
    auto rectFor = [&](int i) {
        const QRectF ink = layout.letterInk.at(i).translated(origin);
        const double left = std::min(ink.left(), origin.x() + layout.x0.at(i));
        const double right = std::max(ink.right(), origin.x() + layout.x1.at(i));
        return QRectF(left, ink.top(), right - left, ink.height());
    };

    QList<ECBaseObject*> made;
    // Places letters from up to, but not including, to as one text object. A run of white space
    // makes no object; its gap survives because later runs are placed by their own x0.
    auto placeText = [&](int from, int to) -> ECTextObject* {
        QString text;
        for (int i = from; i < to; ++i)
            text += strings.at(i);
        if (text.trimmed().isEmpty())
            return nullptr;
        ECTextObject* object = makeTextObject(board, text, family, style, size, letterSpacing, color);
        const QSizeF natural = object->naturalSize();
        // Half the natural size is added because the position is the object's centre: with the
        // origin at x 100, a run starting at 30 and 40 wide is placed at 150. The first letter's
        // left edge is taken as the run's, which holds for left-to-right text.
        object->setPosition(origin + QPointF(layout.x0.at(from) + natural.width() / 2, natural.height() / 2));
        for (int i = from; i < to; ++i) {
            if (layout.letterInk.at(i).isEmpty() || letters.at(i)->isSeparator())
                continue;
            // The grapheme index is counted from the start of this run, not the line: a letter at
            // 5 in a run that begins at 3 is reported as 2.
            sink(letters.at(i)->identifier(),
                 Placement { object, layout.graphemeStart.at(i) - layout.graphemeStart.at(from), rectFor(i),
                             informationFor(i) });
        }
        made << object;
        return object;
    };

    int runStart = 0;
    // Goes one step past the last letter so that the final run is placed too; end is tested first
    // so that this step never indexes the lists.
    for (int i = 0; i <= int(letters.size()); ++i) {
        const bool end = i == int(letters.size());
        const ECTypographyInputLetterPtr substitution = end || !letters.at(i)->isTextLetter()
            ? ECTypographyInputLetterPtr()
            : substitutions.value(letters.at(i)->identifier());
        if (!end && !substitution)
            continue;
        if (i > runStart)
            placeText(runStart, i);
        runStart = i + 1;
        if (end)
            break;
        const ECTypographyAdditionalLetterInformation info = informationFor(i);
        ECBaseObject* object = substitution->objectToUseAsSubstitutionWithAdditionalLetterInformation(info);
        // A replacement that yields no object falls back to the original letter, set as a run of
        // its own.
        if (!object) {
            placeText(i, i + 1);
            continue;
        }
        object->setObjectsContainer(board);
        made << object;
        // The index -1 says that the whole object stands for the letter, not a grapheme within a
        // text. The rectangle takes in the original letter's area as well as the replacement's.
        sink(letters.at(i)->identifier(),
             Placement { object, -1, object->transformedBoundingRect().united(rectFor(i)), info });
    }

    if (made.size() == 1) {
        board->addObject(made.first());
    } else if (made.size() > 1) {
        // The line stays one piece: its runs and replacements move together.
        auto* group = new ECGroupObject(board);
        board->addObject(group);
        // Inserting at the current count appends, so the objects keep the order of the line.
        for (ECBaseObject* object : std::as_const(made))
            group->addSubObject(object, group->subObjectsCount());
        made = { group };
    }
    return made;
}

} // namespace ECTypographyLayout
