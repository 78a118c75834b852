// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECTextContainer.h"

#include "core/archive/ECDocumentLimits.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECPropertyUndo.h"
#include "core/support/ECFontAccess.h"
#include "core/support/ECFontIdentity.h"
#include "core/support/ECLogging.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Glyphs are laid out at this pixel size and scaled to the point size, so the outline does
// not depend on the screen's resolution or on hinting.
constexpr double kLayoutSize = 100.0;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

QString defaultFamily()
{
    static const QString family = []() -> QString {
        if (!ECFontAccess::ensureAvailable())
            return {};
        const QStringList families = QFontDatabase::families();
        for (const QString& candidate :
             { QStringLiteral("Lato"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") }) {
            if (families.contains(candidate))
                return candidate;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

// Letter (grapheme) boundaries of the text: start index and length of each.
QList<QPair<int, int>> graphemes(const QString& text)
{
    QList<QPair<int, int>> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = finder.position();
        if (end > start)
            result.append({ start, end - start });
        start = end;
    }
    return result;
}

// A glyph's outline by font and glyph: a font's hinting program runs once per glyph, not
// once per letter of a long text.
QPainterPath glyphOutline(const QRawFont& font, quint32 glyph)
{
    // Keyed by the font itself (its engine, which the key keeps alive): asking a font for its
    // name crashes where the system has no fonts and the text engine draws boxes.
    thread_local QHash<QRawFont, QHash<quint32, QPainterPath>> cache;
    thread_local qsizetype cached = 0;
    QHash<quint32, QPainterPath>& outlines = cache[font];
    const auto found = outlines.constFind(glyph);
    if (found != outlines.constEnd())
        return found.value();
    if (cached > 20000) {
        // Bounded: many fonts and scripts start over rather than grow without end.
        cache.clear();
        cached = 0;
        return font.pathForGlyph(glyph);
    }
    const QPainterPath outline = font.pathForGlyph(glyph);
    outlines.insert(glyph, outline);
    ++cached;
    return outline;
}

QPainterPath glyphsPath(const QList<QGlyphRun>& runs)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            path.addPath(glyphOutline(font, indexes.at(i)).translated(positions.at(i)));
    }
    return path;
}

// Whether any glyph of the runs has an outline (a space has none).
bool hasOutline(const QList<QGlyphRun>& runs)
{
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        for (const quint32 glyph : run.glyphIndexes()) {
            if (!glyphOutline(font, glyph).isEmpty())
                return true;
        }
    }
    return false;
}

// Whether the text can be laid out in short pieces with every letter where the whole line
// puts it, moved by one offset per piece: left to right throughout (no letter or mark that
// reorders the line) and no tab (whose width depends on where it starts).
bool layableInPieces(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            return false;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return false;
        default:
            break;
        }
    }
    return true;
}

// Letters a piece line holds: asking a line for a letter's glyphs walks the line from its
// start, so short pieces keep a text of separately placed letters linear in its length.
constexpr int kPieceLetters = 256;

// Path elements a piece of a long text holds at most (unless one letter has more): small
// enough to be refilled in place, large enough that the letters are filled in few calls.
constexpr qsizetype kPieceElements = 16384;

// Appends outline mapped by transform to path, element by element: in place, without a mapped
// copy of the outline.
void appendMapped(QPainterPath& path, const QPainterPath& outline, const QTransform& transform)
{
    const int count = outline.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        const QPointF at = transform.map(QPointF(e.x, e.y));
        if (e.isMoveTo()) {
            path.moveTo(at);
        } else if (e.isLineTo()) {
            path.lineTo(at);
        } else if (e.isCurveTo() && i + 2 < count) {
            const QPainterPath::Element c2 = outline.elementAt(i + 1);
            const QPainterPath::Element to = outline.elementAt(i + 2);
            path.cubicTo(at, transform.map(QPointF(c2.x, c2.y)), transform.map(QPointF(to.x, to.y)));
            i += 2;
        }
    }
}
} // namespace

// Every glyph with an outline, in the order drawn, and what places it: its position in its
// run, then its piece's placement. The outlines are shared with the glyph cache.
struct ECTextContainer::LaidOutGlyphs {
    struct Glyph {
        QPainterPath outline;
        QPointF position;
        qsizetype placement = 0;
        // Measured here, on the thread that laid the letters out: readers on other threads
        // only read the outline, never make it work out its bounds.
        QRectF bounds;
    };
    QList<Glyph> glyphs;
    QList<QTransform> placements;
    qsizetype elements = 0;

    void add(const QList<QGlyphRun>& runs, const QTransform& placement)
    {
        for (const QGlyphRun& run : runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                const QPainterPath outline = glyphOutline(font, indexes.at(i));
                if (outline.isEmpty())
                    continue;
                elements += outline.elementCount();
                glyphs.append({ outline, positions.at(i), placements.size(), outline.boundingRect() });
            }
        }
        placements.append(placement);
    }

    QTransform placing(const Glyph& glyph, const QTransform& transform) const
    {
        return QTransform::fromTranslate(glyph.position.x(), glyph.position.y()) * placements.at(glyph.placement)
            * transform;
    }

    // The whole outline, made once at its full size: adding a letter never copies the ones before.
    QPainterPath path() const
    {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.reserve(int(std::min<qsizetype>(elements + 1, std::numeric_limits<int>::max())));
        // Each glyph moved to its place in the line and by its piece's placement in one step.
        for (const Glyph& glyph : glyphs)
            path.addPath(placing(glyph, QTransform()).map(glyph.outline));
        return path;
    }
};

ECTextContainer::ECTextContainer(ECBaseObject* owner)
    : QObject(owner)
    , m_owner(owner)
    , m_text(tr("Text"))
{
}

template <class T> void ECTextContainer::setValue(const char* key, T& member, const T& value)
{
    if (member == value)
        return;
    m_storedLayout = {};
    forgetLaidOut();
    const QVariant oldValue = QVariant::fromValue(member);
    member = value;
    if (m_owner)
        ECPropertyUndo::record(m_owner->undoManager(), this, QString::fromLatin1(key), oldValue,
                               QVariant::fromValue(value));
    emit valueChanged(QString::fromLatin1(key));
    if (qstrcmp(key, "fontFamily") == 0 || qstrcmp(key, "fontStyleName") == 0 || qstrcmp(key, "fontSize") == 0)
        emit valueChanged(QStringLiteral("font"));
}

void ECTextContainer::setText(const QString& text)
{
    // A reader takes the text whole and refuses the document with the reason; an edit past
    // the limit is refused here.
    if (text.size() > ECDocumentLimits::maximumTextLength && !ECLoadScope::isLoading()) {
        qCWarning(ecCore).noquote() << "text:" << ECDocumentLimits::textTooLongReason(text.size());
        return;
    }
    setValue("text", m_text, text);
}
void ECTextContainer::setFontFamily(const QString& family)
{
    // A document being read names its family; looking the default up would load the fonts.
    if (m_fontFamily.isEmpty() && !ECLoadScope::isLoading())
        m_fontFamily = defaultFamily();
    setValue("fontFamily", m_fontFamily, family.isEmpty() ? defaultFamily() : family);
}
void ECTextContainer::setFontStyleName(const QString& style) { setValue("fontStyleName", m_fontStyleName, style); }

QFont ECTextContainer::font() const
{
    QFont font(fontFamily());
    if (!m_fontStyleName.isEmpty())
        font.setStyleName(m_fontStyleName);
    font.setPointSizeF(m_fontSize);
    return font;
}

QString ECTextContainer::fontIdentifier() const
{
    const QString family = fontFamily();
    return ECFontIdentity::identifier(family, ECFontIdentity::resolvedStyle(family, m_fontStyleName));
}

void ECTextContainer::setFont(const QFont& font)
{
    setFontFamily(font.family());
    QString style = font.styleName();
    if (style.isEmpty() && ECFontAccess::ensureAvailable())
        style = QFontDatabase::styleString(font);
    setFontStyleName(style);
    if (font.pointSizeF() > 0)
        setFontSize(font.pointSizeF());
}

void ECTextContainer::setFontSize(double size)
{
    setValue("fontSize", m_fontSize, std::clamp(finiteOr(size, m_fontSize), minimumFontSize, maximumFontSize));
}

void ECTextContainer::setAlignment(int alignment) { setValue("alignment", m_alignment, std::clamp(alignment, 0, 2)); }

void ECTextContainer::setLetterSpacing(double spacing)
{
    setValue("letterSpacing", m_letterSpacing, std::clamp(finiteOr(spacing, m_letterSpacing), -1000.0, 1000.0));
}

void ECTextContainer::setLineSpacing(double factor)
{
    setValue("lineSpacing", m_lineSpacing, std::clamp(finiteOr(factor, m_lineSpacing), 0.1, 10.0));
}

void ECTextContainer::setLetterTransforms(const QVariantList& transforms)
{
    // Trailing identities carry nothing.
    QVariantList list = transforms;
    while (!list.isEmpty()) {
        const QVariantMap last = list.last().toMap();
        if (!last.isEmpty())
            break;
        list.removeLast();
    }
    setValue("letterTransforms", m_letterTransforms, list);
}

ECTextContainer::LetterTransform ECTextContainer::letterTransformAtIndex(int index) const
{
    LetterTransform t;
    if (index < 0 || index >= m_letterTransforms.size())
        return t;
    const QVariantMap map = m_letterTransforms.at(index).toMap();
    t.offset = QPointF(finiteOr(map.value(QStringLiteral("dx")).toDouble(), 0),
                       finiteOr(map.value(QStringLiteral("dy")).toDouble(), 0));
    t.rotation = finiteOr(map.value(QStringLiteral("rotation")).toDouble(), 0);
    t.scale = map.contains(QStringLiteral("scale")) ? finiteOr(map.value(QStringLiteral("scale")).toDouble(), 1) : 1.0;
    t.scale = std::clamp(t.scale, 0.01, 100.0);
    return t;
}

void ECTextContainer::setLetterTransformAtIndex(int index, const LetterTransform& transform)
{
    if (index < 0 || index > 100000)
        return;
    QVariantList list = m_letterTransforms;
    while (list.size() <= index)
        list.append(QVariantMap());
    QVariantMap map;
    if (!transform.offset.isNull()) {
        map.insert(QStringLiteral("dx"), transform.offset.x());
        map.insert(QStringLiteral("dy"), transform.offset.y());
    }
    if (transform.rotation != 0)
        map.insert(QStringLiteral("rotation"), transform.rotation);
    if (transform.scale != 1)
        map.insert(QStringLiteral("scale"), transform.scale);
    list[index] = map;
    setLetterTransforms(list);
}

void ECTextContainer::resetAllLetterTransformProperties() { setLetterTransforms({}); }

int ECTextContainer::numberOfLetters() const { return int(graphemes(m_text).size()); }

void ECTextContainer::setAlignedToObjectIdentifier(const QString& identifier)
{
    setValue("alignedToObjectIdentifier", m_alignedToObjectIdentifier, identifier);
}

void ECTextContainer::setAlignmentOffset(double offset)
{
    setValue("alignmentOffset", m_alignmentOffset, std::clamp(finiteOr(offset, m_alignmentOffset), 0.0, 1.0));
}

bool ECTextContainer::forEachLetter(double boxWidth, const QPainterPath& guide, QSizeF* layoutSize,
                                    const LetterVisitor& visit) const
{
    if (!ECFontAccess::ensureAvailable()) {
        if (layoutSize)
            *layoutSize = QSizeF();
        return false;
    }
    const double factor = m_fontSize / kLayoutSize;
    QFont layoutFont(fontFamily());
    if (!m_fontStyleName.isEmpty())
        layoutFont.setStyleName(m_fontStyleName);
    layoutFont.setPixelSize(int(kLayoutSize));
    layoutFont.setHintingPreference(QFont::PreferNoHinting);
    layoutFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferQuality));
    layoutFont.setKerning(true);
    if (m_letterSpacing != 0)
        layoutFont.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing / factor);

    const bool onGuide = !guide.isEmpty() && guide.length() > 0;
    QString text = m_text.left(ECDocumentLimits::maximumTextLength);
    if (onGuide)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(text, layoutFont);
    QTextOption option;
    option.setWrapMode(boxWidth > 0 && !onGuide ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    const double wrapWidth = boxWidth > 0 ? boxWidth / factor : 1e9;
    double y = 0;
    double widest = 0;
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth);
        line.setPosition(QPointF(0, y));
        y += line.height() * m_lineSpacing;
        widest = std::max(widest, line.naturalTextWidth());
        lines << line;
    }
    layout.endLayout();
    const double height = lines.isEmpty() ? 0 : y - lines.last().height() * (m_lineSpacing - 1);
    const double width = boxWidth > 0 ? wrapWidth : widest;
    if (layoutSize)
        *layoutSize = QSizeF(width, std::max(0.0, height)) * factor;

    const QList<QPair<int, int>> letters = graphemes(text);
    const double guideLength = onGuide ? guide.length() : 0;

    // Letters placed one by one (their own transforms, a guide) take their glyphs from short
    // piece lines of the same text, each moved onto its line by its offset; whole lines are
    // asked only for their plain runs.
    struct Piece {
        QTextLine line;
        QPointF offset;
    };
    std::optional<QTextLayout> pieceLayout;
    QList<Piece> pieces;
    if ((onGuide || !m_letterTransforms.isEmpty()) && layableInPieces(text)) {
        pieceLayout.emplace(text, layoutFont);
        QTextOption pieceOption = option;
        pieceOption.setWrapMode(QTextOption::WrapAnywhere);
        pieceLayout->setTextOption(pieceOption);
        bool fits = true;
        QList<qsizetype> owners;
        pieceLayout->beginLayout();
        for (qsizetype l = 0; l < lines.size() && fits; ++l) {
            const int end = lines.at(l).textStart() + lines.at(l).textLength();
            for (int at = lines.at(l).textStart(); at < end && fits;) {
                QTextLine piece = pieceLayout->createLine();
                if (!piece.isValid()) {
                    fits = false;
                    break;
                }
                piece.setNumColumns(std::min(kPieceLetters, end - at));
                piece.setPosition(QPointF(0, lines.at(l).y()));
                // A piece must hold what was asked of the line and nothing of the next one.
                fits = piece.textStart() == at && piece.textLength() > 0 && at + piece.textLength() <= end;
                at += piece.textLength();
                pieces.append({ piece, {} });
                owners.append(l);
            }
        }
        pieceLayout->endLayout();
        if (!fits)
            pieces.clear();
        for (qsizetype p = 0; p < pieces.size(); ++p) {
            const QTextLine& line = lines.at(owners.at(p));
            const QTextLine& piece = pieces.at(p).line;
            pieces[p].offset = QPointF(line.cursorToX(piece.textStart()) - piece.cursorToX(piece.textStart()),
                                       (line.y() + line.ascent()) - (piece.y() + piece.ascent()));
        }
    }

    qsizetype lineIndex = 0;
    qsizetype pieceIndex = 0;
    for (qsizetype i = 0; i < letters.size();) {
        const int letterStart = letters.at(i).first;
        while (lineIndex < lines.size()
               && letterStart >= lines.at(lineIndex).textStart() + lines.at(lineIndex).textLength())
            ++lineIndex;
        if (lineIndex >= lines.size())
            break;
        const QTextLine& line = lines.at(lineIndex);
        const int lineEnd = line.textStart() + line.textLength();
        // Lines are aligned by moving their letters: left, centred or right in the box.
        const double shift = m_alignment * (width - line.naturalTextWidth()) / 2.0;
        const Piece* piece = nullptr;
        if (!pieces.isEmpty()) {
            while (pieceIndex < pieces.size()
                   && letterStart >= pieces.at(pieceIndex).line.textStart() + pieces.at(pieceIndex).line.textLength())
                ++pieceIndex;
            if (pieceIndex < pieces.size() && letterStart >= pieces.at(pieceIndex).line.textStart())
                piece = &pieces.at(pieceIndex);
        }
        // Where this letter's glyphs are asked for, and what moves them onto its line.
        const QTextLine& source = piece ? piece->line : line;
        const QTransform toLine
            = piece ? QTransform::fromTranslate(piece->offset.x(), piece->offset.y()) : QTransform();
        const double sourceToLine = piece ? piece->offset.x() : 0.0;
        const int sourceEnd = piece ? source.textStart() + source.textLength() : lineEnd;
        if (!onGuide) {
            // Letters that sit where their line puts them are visited a run at a time: a long
            // text costs its length, not its length squared.
            qsizetype end = i;
            while (end < letters.size() && letters.at(end).first < sourceEnd
                   && letterTransformAtIndex(int(end)).isIdentity())
                ++end;
            if (end > i) {
                const int from = letterStart;
                const int to = letters.at(end - 1).first + letters.at(end - 1).second;
                const QList<QGlyphRun> runs = source.glyphRuns(from, to - from);
                if (hasOutline(runs))
                    visit(runs, toLine * QTransform::fromTranslate(shift, 0) * QTransform::fromScale(factor, factor));
                i = end;
                continue;
            }
        }
        const int letterLength = letters.at(i).second;
        const QList<QGlyphRun> runs = source.glyphRuns(letterStart, letterLength);
        if (!hasOutline(runs)) {
            ++i;
            continue;
        }
        const LetterTransform own = letterTransformAtIndex(int(i));
        QTransform placement;
        if (onGuide) {
            // Asked only here: each answer walks the line (or its piece) up to the letter.
            const double x0 = source.cursorToX(letterStart) + sourceToLine + shift;
            const double x1 = source.cursorToX(letterStart + letterLength) + sourceToLine + shift;
            // The letter's baseline centre goes onto the guide, turned along it.
            const double along = m_alignmentOffset * guideLength + (x0 + x1) / 2 * factor;
            if (along > guideLength) {
                ++i;
                continue;
            }
            const double t = guide.percentAtLength(along);
            const QPointF at = guide.pointAtPercent(t);
            QTransform onPath;
            onPath.translate(at.x(), at.y());
            onPath.rotate(-guide.angleAtPercent(t));
            onPath.scale(factor, factor);
            onPath.translate(-(x0 + x1) / 2, -(line.y() + line.ascent()));
            placement = onPath;
        } else {
            placement = QTransform::fromScale(factor, factor);
        }
        placement = toLine * QTransform::fromTranslate(shift, 0) * placement;
        if (!own.isIdentity()) {
            const QPointF centre = placement.map(glyphsPath(runs)).boundingRect().center();
            QTransform t;
            t.translate(centre.x() + own.offset.x(), centre.y() + own.offset.y());
            t.rotate(own.rotation);
            t.scale(own.scale, own.scale);
            t.translate(-centre.x(), -centre.y());
            placement = placement * t;
        }
        visit(runs, placement);
        ++i;
    }
    return true;
}

QString ECTextContainer::fontFamily() const
{
    // Resolved when asked for: the font list is read only once something needs a font.
    return m_fontFamily.isEmpty() ? defaultFamily() : m_fontFamily;
}

void ECTextContainer::setStoredLayout(const QPainterPath& outline, const QSizeF& layoutSize, double boxWidth)
{
    m_storedLayout = { outline, layoutSize, boxWidth, true };
}

void ECTextContainer::forgetLaidOut()
{
    QMutexLocker locker(&m_laidOutMutex);
    m_laidOut = {};
}

std::shared_ptr<const ECTextContainer::LaidOutGlyphs> ECTextContainer::laidOutGlyphs(double boxWidth,
                                                                                     QSizeF* layoutSize) const
{
    // The last layout stands until a value changes: reading, measuring and drawing a text
    // ask for the same letters several times.
    {
        QMutexLocker locker(&m_laidOutMutex);
        if (m_laidOut.glyphs && m_laidOut.boxWidth == boxWidth) {
            if (layoutSize)
                *layoutSize = m_laidOut.layoutSize;
            return m_laidOut.glyphs;
        }
    }
    auto glyphs = std::make_shared<LaidOutGlyphs>();
    // About a glyph a letter: the list is made once at its size rather than grown by copies.
    glyphs->glyphs.reserve(std::min<qsizetype>(m_text.size(), ECDocumentLimits::maximumTextLength));
    QSizeF size;
    const bool laidOut
        = forEachLetter(boxWidth, {}, &size, [&](const QList<QGlyphRun>& runs, const QTransform& placement) {
              glyphs->add(runs, placement);
          });
    if (layoutSize)
        *layoutSize = size;
    // Without fonts nothing is kept: a later call may find them.
    if (!laidOut)
        return nullptr;
    QMutexLocker locker(&m_laidOutMutex);
    m_laidOut = { glyphs, size, boxWidth };
    return glyphs;
}

QPainterPath ECTextContainer::outlinePath(double boxWidth, const QPainterPath& guide, QSizeF* layoutSize) const
{
    if (m_storedLayout.valid && guide.isEmpty() && m_storedLayout.boxWidth == boxWidth) {
        if (layoutSize)
            *layoutSize = m_storedLayout.layoutSize;
        return m_storedLayout.outline;
    }
    if (!guide.isEmpty()) {
        LaidOutGlyphs glyphs;
        forEachLetter(boxWidth, guide, layoutSize,
                      [&](const QList<QGlyphRun>& runs, const QTransform& placement) { glyphs.add(runs, placement); });
        return glyphs.path();
    }
    const std::shared_ptr<const LaidOutGlyphs> glyphs = laidOutGlyphs(boxWidth, layoutSize);
    if (!glyphs) {
        QPainterPath empty;
        empty.setFillRule(Qt::WindingFill);
        return empty;
    }
    return glyphs->path();
}

QSizeF ECTextContainer::layoutSize(double boxWidth) const
{
    if (m_storedLayout.valid && m_storedLayout.boxWidth == boxWidth)
        return m_storedLayout.layoutSize;
    QSizeF size;
    (void)laidOutGlyphs(boxWidth, &size);
    return size;
}

QPainterPath ECTextContainer::takeOutlinePath(double boxWidth, QSizeF* layoutSize) const
{
    // The document's stored layout stays its own: shared, the caller's first move copies it.
    // Laid-out letters are made into a new path for each caller.
    return outlinePath(boxWidth, {}, layoutSize);
}

void ECTextContainer::forEachOutlinePiece(double boxWidth, const QTransform& transform, const PieceVisitor& visit) const
{
    QPainterPath piece;
    piece.setFillRule(Qt::WindingFill);
    if (m_storedLayout.valid && m_storedLayout.boxWidth == boxWidth) {
        // Bounded when read (a few pages of text): one piece of the reader's own.
        appendMapped(piece, m_storedLayout.outline, transform);
        piece.setFillRule(m_storedLayout.outline.fillRule());
        if (!piece.isEmpty())
            visit(piece);
        return;
    }
    const std::shared_ptr<const LaidOutGlyphs> glyphs = laidOutGlyphs(boxWidth, nullptr);
    if (!glyphs)
        return;
    piece.reserve(int(std::min<qsizetype>(glyphs->elements, kPieceElements) + 1));
    for (const LaidOutGlyphs::Glyph& glyph : glyphs->glyphs) {
        if (piece.elementCount() > 0 && piece.elementCount() + glyph.outline.elementCount() > kPieceElements) {
            visit(piece);
            piece.clear(); // keeps its memory for the next piece
            piece.setFillRule(Qt::WindingFill);
        }
        appendMapped(piece, glyph.outline, glyphs->placing(glyph, transform));
    }
    if (!piece.isEmpty())
        visit(piece);
}

QRectF ECTextContainer::outlineBoundingRect(double boxWidth, const QTransform& transform) const
{
    if (m_storedLayout.valid && m_storedLayout.boxWidth == boxWidth)
        return transform.map(m_storedLayout.outline).boundingRect();
    const std::shared_ptr<const LaidOutGlyphs> glyphs = laidOutGlyphs(boxWidth, nullptr);
    if (!glyphs)
        return {};
    QRectF bounds;
    for (const LaidOutGlyphs::Glyph& glyph : glyphs->glyphs) {
        const QTransform placing = glyphs->placing(glyph, transform);
        // A turned letter's bounds are its turned outline's, not its turned box.
        const QRectF rect = placing.type() <= QTransform::TxScale ? placing.mapRect(glyph.bounds)
                                                                  : placing.map(glyph.outline).boundingRect();
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    return bounds;
}

qsizetype ECTextContainer::outlineElementCount(double boxWidth) const
{
    if (m_storedLayout.valid && m_storedLayout.boxWidth == boxWidth)
        return m_storedLayout.outline.elementCount();
    const std::shared_ptr<const LaidOutGlyphs> glyphs = laidOutGlyphs(boxWidth, nullptr);
    return glyphs ? glyphs->elements : 0;
}

void ECTextContainer::drawLetters(QPainter* painter, const QBrush& brush, double boxWidth,
                                  const QPainterPath& guide) const
{
    if (!painter)
        return;
    painter->save();
    painter->setPen(QPen(brush, 0));
    painter->setBrush(Qt::NoBrush);
    const QTransform base = painter->transform();
    forEachLetter(boxWidth, guide, nullptr, [&](const QList<QGlyphRun>& runs, const QTransform& placement) {
        painter->setTransform(placement * base);
        for (const QGlyphRun& run : runs)
            painter->drawGlyphRun(QPointF(), run);
    });
    painter->restore();
}
