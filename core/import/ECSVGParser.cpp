// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGParser.h"

#include "core/archive/ECDocumentLimits.h"

#include "core/import/ECSVGPathParser.h"
#include "core/import/ECSVGStyleSheet.h"
#include "core/import/ECSVGValueParser.h"
#include "platform/foundation/StringTables.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QLibrary>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtMath>

#include <zlib.h>

#include <cmath>
#include <deque>
#include <functional>

namespace {

// Turns SVG bytes, plain or gzip-packed, into an ECSVGDocument. ECSVGParser::parse reads the XML
// into a tree of Element and hands the root to Builder, whose build first indexes ids and style
// sheets, since later lookups of references and styles rely on them. It then walks the tree
// through buildElement, computing an element's Style from its parent's and taking paint, clip and
// mask from that. Builder holds the viewport stack, the set of references being expanded and the
// counts that bound the work; what is pushed for an expansion is popped after it. A filled error
// ends the build, while warn records a loss and goes on.
const QString svgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString xlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
const QString xmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// The elements the importer tells apart, named once when an element is read. Anything else
// is Unknown and keeps its name for the warnings.
enum class Tag {
    Unknown,
    CharacterData, // "#text"
    A,
    Circle,
    ClipPath,
    Defs,
    Desc,
    Ellipse,
    G,
    Image,
    Line,
    LinearGradient,
    Marker,
    Mask,
    Metadata,
    Path,
    Pattern,
    Polygon,
    Polyline,
    RadialGradient,
    Rect,
    Script,
    Stop,
    Style,
    Svg,
    Switch,
    Symbol,
    Text,
    TextPath,
    Title,
    Tref,
    Tspan,
    Use,
};

// The lookup is exact, case included: "linearGradient" has a tag while "lineargradient" is
// Unknown, as XML names are case-sensitive. "#text" cannot clash with a name from a file, since an
// XML name may not hold "#". A tag added here also needs a place in buildElement, which otherwise
// reports the element as not supported.
Tag tagOfName(const QString& name)
{
    static const QHash<QString, Tag> tags {
        { QStringLiteral("a"), Tag::A },
        { QStringLiteral("#text"), Tag::CharacterData },
        { QStringLiteral("circle"), Tag::Circle },
        { QStringLiteral("clipPath"), Tag::ClipPath },
        { QStringLiteral("defs"), Tag::Defs },
        { QStringLiteral("desc"), Tag::Desc },
        { QStringLiteral("ellipse"), Tag::Ellipse },
        { QStringLiteral("g"), Tag::G },
        { QStringLiteral("image"), Tag::Image },
        { QStringLiteral("line"), Tag::Line },
        { QStringLiteral("linearGradient"), Tag::LinearGradient },
        { QStringLiteral("marker"), Tag::Marker },
        { QStringLiteral("mask"), Tag::Mask },
        { QStringLiteral("metadata"), Tag::Metadata },
        { QStringLiteral("path"), Tag::Path },
        { QStringLiteral("pattern"), Tag::Pattern },
        { QStringLiteral("polygon"), Tag::Polygon },
        { QStringLiteral("polyline"), Tag::Polyline },
        { QStringLiteral("radialGradient"), Tag::RadialGradient },
        { QStringLiteral("rect"), Tag::Rect },
        { QStringLiteral("script"), Tag::Script },
        { QStringLiteral("stop"), Tag::Stop },
        { QStringLiteral("style"), Tag::Style },
        { QStringLiteral("svg"), Tag::Svg },
        { QStringLiteral("switch"), Tag::Switch },
        { QStringLiteral("symbol"), Tag::Symbol },
        { QStringLiteral("text"), Tag::Text },
        { QStringLiteral("textPath"), Tag::TextPath },
        { QStringLiteral("title"), Tag::Title },
        { QStringLiteral("tref"), Tag::Tref },
        { QStringLiteral("tspan"), Tag::Tspan },
        { QStringLiteral("use"), Tag::Use },
    };
    return tags.value(name, Tag::Unknown);
}

// A node of the markup tree. A parent owns its children through unique_ptr, so an Element keeps
// its address while the tree grows; that lets `parent` be a plain pointer and lets Builder use
// addresses as keys of its caches. `name` and `tag` belong together and are set through setName;
// writing `name` alone would leave the tag behind.
struct Element {
    QString name; // local name; "#text" for character data
    Tag tag = Tag::Unknown;
    QHash<QString, QString> attributes;
    QString text;
    Element* parent = nullptr;
    std::vector<std::unique_ptr<Element>> children;

    void setName(const QString& localName)
    {
        name = localName;
        tag = tagOfName(localName);
    }
    QString attribute(const QString& key) const { return attributes.value(key); }
    bool has(const QString& key) const { return attributes.contains(key); }
    // The plain attribute wins, and the older xlink form is read when the plain one is missing or
    // empty. The "xlink:" prefix is the one parse puts on attributes of that namespace, whatever
    // prefix the file itself declared for it.
    QString href() const
    {
        const QString value = attributes.value(QStringLiteral("href"));
        return value.isEmpty() ? attributes.value(QStringLiteral("xlink:href")) : value;
    }
};

// Decides which elements get "#text" children while the XML is read; characters directly inside
// other elements are dropped there. This keeps the white space between shapes out of the tree. A
// new element whose characters matter to the drawing has to be added here.
bool keepsCharacters(Tag tag)
{
    return tag == Tag::Text || tag == Tag::Tspan || tag == Tag::Style || tag == Tag::A || tag == Tag::TextPath;
}

// Properties that may be given as presentation attributes, and whether they inherit.
const QHash<QString, bool>& knownProperties()
{
    // Being in this table is what lets an attribute count as a style declaration. A property that
    // applyProperty handles but that is missing here would work from style sheets and from the
    // style attribute, yet be passed over when written as an attribute of its own.
    static const QHash<QString, bool> properties {
        { QStringLiteral("fill"), true },
        { QStringLiteral("fill-opacity"), true },
        { QStringLiteral("fill-rule"), true },
        { QStringLiteral("stroke"), true },
        { QStringLiteral("stroke-width"), true },
        { QStringLiteral("stroke-opacity"), true },
        { QStringLiteral("stroke-linecap"), true },
        { QStringLiteral("stroke-linejoin"), true },
        { QStringLiteral("stroke-miterlimit"), true },
        { QStringLiteral("stroke-dasharray"), true },
        { QStringLiteral("stroke-dashoffset"), true },
        { QStringLiteral("color"), true },
        { QStringLiteral("font-family"), true },
        { QStringLiteral("font-size"), true },
        { QStringLiteral("font-weight"), true },
        { QStringLiteral("font-style"), true },
        { QStringLiteral("text-anchor"), true },
        { QStringLiteral("visibility"), true },
        { QStringLiteral("clip-rule"), true },
        { QStringLiteral("opacity"), false },
        { QStringLiteral("display"), false },
        { QStringLiteral("clip-path"), false },
        { QStringLiteral("mask"), false },
        { QStringLiteral("stop-color"), false },
        { QStringLiteral("stop-opacity"), false },
        { QStringLiteral("transform"), false },
        { QStringLiteral("transform-origin"), false },
        { QStringLiteral("paint-order"), true },
        { QStringLiteral("marker-start"), true },
        { QStringLiteral("marker-mid"), true },
        { QStringLiteral("marker-end"), true },
        { QStringLiteral("marker"), true },
        { QStringLiteral("image-rendering"), true },
        { QStringLiteral("mix-blend-mode"), false },
        { QStringLiteral("isolation"), false },
        { QStringLiteral("mask-type"), false },
        { QStringLiteral("color-interpolation"), true },
    };
    return properties;
}

// The computed properties of one element. Paints, stroke width and dashes stay text because their
// meaning depends on where they are used: a percentage on the viewport of the moment, a url on the
// painted shape's box, currentColor on the `color` of the element that inherits it. Inheritance is
// a copy of the parent's Style, so a new member that does not inherit must also be reset in
// computeStyle.
struct Style {
    // Inherited
    QString fill = QStringLiteral("black");
    QString stroke = QStringLiteral("none");
    QColor color = Qt::black;
    double fillOpacity = 1, strokeOpacity = 1;
    Qt::FillRule fillRule = Qt::WindingFill, clipRule = Qt::WindingFill;
    QString strokeWidth = QStringLiteral("1");
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin = Qt::SvgMiterJoin;
    double miterLimit = 4;
    QString dashArray = QStringLiteral("none");
    QString dashOffset = QStringLiteral("0");
    QString markerStart, markerMid, markerEnd;
    QString fontFamily = QStringLiteral("sans-serif");
    double fontSize = 16;
    int fontWeight = 400;
    bool italic = false;
    int textAnchor = 0; // start, middle, end
    bool visible = true;
    // Not inherited
    double opacity = 1;
    bool displayed = true;
    QString clipPath, mask;
    QString stopColor = QStringLiteral("black");
    double stopOpacity = 1;
    QString transform, transformOrigin;
    int blendMode = 0; // a QPainter::CompositionMode, or one of ECSVGNode's own
    bool isolate = false;
    bool strokeBelowFill = false; // inherited
    // Where markers come among the three layers of paint-order: 0 first, 2 last (inherited).
    int markersLayer = 2;
    bool pixelated = false; // image-rendering asks for the pixels (inherited)
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// "50%" gives 0.5 and "1.7" gives 1. Text that is not a number gives nothing rather than a
// default, so that the caller can keep the value it already had, as for a declaration that was not
// there.
std::optional<double> parseOpacity(const QString& text)
{
    QString value = text.trimmed();
    const bool percent = value.endsWith(u'%');
    if (percent)
        value.chop(1);
    const auto v = ECSVGValueParser::parseNumber(value);
    if (!v)
        return std::nullopt;
    return clamp01(percent ? *v / 100 : *v);
}

// `valid` says that four numbers were read, not that the box has an area. A viewBox without area
// shows nothing, which is different from having none, so the callers test the sides themselves.
struct ViewBox {
    QRectF rect;
    bool valid = false;
};

ViewBox parseViewBox(const QString& text)
{
    ViewBox box;
    if (text.trimmed().isEmpty())
        return box;
    bool ok = false;
    const QList<double> n = ECSVGValueParser::parseNumberList(text, &ok);
    if (ok && n.size() == 4) {
        box.rect = QRectF(n[0], n[1], n[2], n[3]);
        box.valid = true;
    }
    return box;
}

// viewBox → viewport, following preserveAspectRatio.
QTransform viewBoxTransform(const QRectF& viewBox, const QRectF& viewport, const QString& preserveAspectRatio,
                            bool* slice = nullptr)
{
    // The words may stand in either order. Anything other than slice, meet and defer is taken as
    // the alignment. An alignment that names neither Mid nor Max for an axis leaves the content at
    // the start of that axis, which is what Min means.
    const QStringList parts = preserveAspectRatio.simplified().split(u' ', Qt::SkipEmptyParts);
    QString align = QStringLiteral("xMidYMid");
    bool isSlice = false;
    for (const QString& part : parts) {
        if (part == QLatin1String("slice"))
            isSlice = true;
        else if (part != QLatin1String("meet") && part != QLatin1String("defer"))
            align = part;
    }
    if (slice)
        *slice = isSlice;
    // A viewBox side of zero would make these infinite. The callers either refuse such a box
    // beforehand or test the result with finiteTransform.
    double sx = viewport.width() / viewBox.width();
    double sy = viewport.height() / viewBox.height();
    QTransform t;
    // Both axes stretch on their own here, so nothing is left over to align. The calls read
    // backwards: a point is first taken relative to the viewBox corner, then scaled, then moved to
    // the viewport corner.
    if (align == QLatin1String("none")) {
        t.translate(viewport.x(), viewport.y());
        t.scale(sx, sy);
        t.translate(-viewBox.x(), -viewBox.y());
        return t;
    }
    // Meet takes the smaller scale so that the whole viewBox fits, slice the larger so that the
    // viewport is covered. For a viewBox of 100 × 50 in a viewport of 200 × 200 the scales are 2
    // and 4. Meet uses 2, leaves 100 free vertically and with YMid moves down by 50; slice uses 4,
    // has -200 free horizontally and with xMid moves left by 100.
    const double s = isSlice ? std::max(sx, sy) : std::min(sx, sy);
    double tx = viewport.x() - viewBox.x() * s;
    double ty = viewport.y() - viewBox.y() * s;
    const double freeX = viewport.width() - viewBox.width() * s;
    const double freeY = viewport.height() - viewBox.height() * s;
    if (align.contains(QLatin1String("xMid")))
        tx += freeX / 2;
    else if (align.contains(QLatin1String("xMax")))
        tx += freeX;
    if (align.contains(QLatin1String("YMid")))
        ty += freeY / 2;
    else if (align.contains(QLatin1String("YMax")))
        ty += freeY;
    t.translate(tx, ty);
    t.scale(s, s);
    return t;
}

// An angle with its unit (deg, rad, grad, turn; none is degrees).
std::optional<double> angleInDegrees(const QString& text)
{
    static const std::pair<QLatin1String, double> units[] = {
        { QLatin1String("deg"), 1.0 },
        { QLatin1String("grad"), 0.9 },
        { QLatin1String("rad"), 180 / M_PI },
        { QLatin1String("turn"), 360.0 },
    };
    const QString value = text.trimmed();
    // A unit whose front part is no number does not end the search; the loop goes on, and in the
    // end the whole text is tried as plain degrees. "100grad" ends with "grad" and gives 90, and
    // "0.25turn" gives 90 as well.
    for (const auto& [unit, factor] : units)
        if (value.endsWith(unit))
            if (const auto number = ECSVGValueParser::parseNumber(value.chopped(unit.size())))
                return *number * factor;
    return ECSVGValueParser::parseNumber(value);
}

// Looks at the six entries of an affine transform. It says nothing about an inverse: a scale of
// zero is finite, so callers that go on to invert a transform test isInvertible as well.
bool finiteTransform(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22())
        && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// The first family of a CSS font list that is installed, spelled as the font database spells it,
// or an empty text when none is. Generic names are turned into DejaVu families first, so "Foo,
// serif" gives DejaVu Serif when Foo is missing and DejaVu Serif is there. Callers that need a
// font fall back to DejaVu Sans on an empty result.
QString installedFamily(const QString& familyList)
{
    // Read once, at the first call; fonts that are added while the program runs are not seen by
    // later calls.
    static const QStringList families = QFontDatabase::families();
    for (QString name : familyList.split(u',', Qt::SkipEmptyParts)) {
        name = name.trimmed();
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\''))
            name = name.mid(1, name.size() - 2);
        const QString lower = name.toLower();
        if (lower == QLatin1String("sans-serif") || lower == QLatin1String("system-ui"))
            name = QStringLiteral("DejaVu Sans");
        else if (lower == QLatin1String("serif"))
            name = QStringLiteral("DejaVu Serif");
        else if (lower == QLatin1String("monospace"))
            name = QStringLiteral("DejaVu Sans Mono");
        for (const QString& family : families)
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
    }
    return {};
}

// CSS transforms may carry units ("rotate(45deg)", "translate(10px, 5px)"); the transform
// list takes plain numbers in degrees and user units.
QString withoutCSSUnits(const QString& text)
{
    // The digit before the unit is captured and put back, so letters that follow something else
    // are left alone. "translate(10px, 5px)" becomes "translate(10, 5)"; other units stay in the
    // text for the transform parser to judge.
    static const QRegularExpression units(QStringLiteral("(\\d)(deg|px)\\b"));
    return QString(text).replace(units, QStringLiteral("\\1"));
}

// Whether a fill or stroke value can be read; one that cannot is ignored.
bool isPaint(const QString& value)
{
    const QString v = value.trimmed();
    if (v == QLatin1String("none") || v.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0
        || v == QLatin1String("context-fill") || v == QLatin1String("context-stroke"))
        return true;
    if (v.startsWith(QLatin1String("url("))) {
        // An unclosed reference runs to the end of the value, as CSS reads it.
        const qsizetype close = v.indexOf(u')');
        if (close < 0)
            return true;
        // What follows the reference must itself be readable: "url(#a) red" is a paint, "url(#a)
        // url(#b)" is not. Refusing a second reference here agrees with resolvePaint, which does
        // not follow one as a fallback.
        const QString fallback = v.mid(close + 1).trimmed();
        return fallback.isEmpty() || (!fallback.startsWith(QLatin1String("url(")) && isPaint(fallback));
    }
    return ECSVGValueParser::parseColor(v).has_value();
}

// zlib is not linked into the core; the system's copy, which Qt already loads, is resolved
// once at run time.
struct Inflater {
    decltype(&::inflateInit2_) init = nullptr;
    decltype(&::inflate) inflate = nullptr;
    decltype(&::inflateEnd) end = nullptr;
    bool isValid() const { return init && inflate && end; }
};

// The lookup runs in the initialiser of a local static, so it is tried once however many drawings
// are read. When the library or one of its functions is missing, isValid stays false and gunzip
// returns nothing; parse then reports the drawing as one that could not be unpacked.
const Inflater& inflater()
{
    static const Inflater functions = [] {
        Inflater f;
        // The function pointers outlive this object: destroying a QLibrary does not unload what it
        // loaded. The 1 asks for that major version of the library.
        QLibrary library(QStringLiteral("z"), 1);
        if (library.load()) {
            f.init = reinterpret_cast<decltype(&::inflateInit2_)>(library.resolve("inflateInit2_"));
            f.inflate = reinterpret_cast<decltype(&::inflate)>(library.resolve("inflate"));
            f.end = reinterpret_cast<decltype(&::inflateEnd)>(library.resolve("inflateEnd"));
        }
        return f;
    }();
    return functions;
}

// A gzip stream unpacked, or nothing when it is broken or would pass `limit` bytes.
std::optional<QByteArray> gunzip(const QByteArray& data, qint64 limit)
{
    const Inflater& z = inflater();
    if (!z.isValid())
        return std::nullopt;
    // Zeroed, which makes zlib use its own allocation functions.
    z_stream stream {};
    // 16 + 15: a gzip header, the largest window.
    if (z.init(&stream, 16 + MAX_WBITS, ZLIB_VERSION, int(sizeof(z_stream))) != Z_OK)
        return std::nullopt;
    // zlib's interface takes a pointer to non-const input although inflate does not write through
    // it, hence the cast. `data` has to stay alive until the loop is done.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[65536];
    int status = Z_OK;
    // Unpacks 64 KiB at a time. Z_STREAM_END, where the stream's own checksum has been met, is the
    // one status accepted after the loop; whatever else ends it makes the result nothing.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = z.inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof(chunk) - stream.avail_out));
        // Tested after each chunk, so the output outgrows the limit by at most one chunk before it
        // is given up. Without this test a small file could unpack to an enormous one.
        if (out.size() > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        // Input used up while the chunk still had room means inflate had nothing more to give and
        // the end mark never came. A completely filled chunk goes round again instead, because
        // more output may be waiting inside zlib.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // truncated
    }
    // Reached by every way out of the loop, as the loop is left with break and not with return;
    // otherwise zlib's internal memory would be lost.
    z.end(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// Builds the node tree of one document. It keeps plain pointers into the Element tree as map keys
// and values, so that tree has to outlive it, and it writes into the caller's warning list through
// a reference. Counts and caches are not reset, so one Builder serves one call of build.
class Builder {
public:
    Builder(const QString& baseDirectory, const QString& rootDirectory, int imageDepth, QStringList& warnings)
        : m_baseDirectory(baseDirectory)
        , m_rootDirectory(rootDirectory)
        , m_warnings(warnings)
        , m_imageDepth(imageDepth)
    {
    }

    // Empty while all is well. The first reason is kept, since later failures are usually its
    // consequences, and the loops that build children test it to stop early.
    QString error;

    std::optional<ECSVGDocument> build(Element* root);

private:
    void index(Element* e);
    // A repeated text is recorded once, and the list stops growing at 100 entries, so a drawing
    // with thousands of like mistakes stays readable. Texts that should be told apart need
    // something that differs in them, such as an id.
    void warn(const QString& text)
    {
        if (m_warnings.size() < 100 && !m_warnings.contains(text))
            m_warnings.append(text);
    }
    // A path no document could hold ends the reading there, before it costs more.
    void refusePathOverLimit()
    {
        if (error.isEmpty())
            error = localized(QStringLiteral("_SVGImport_TooLargeToSave")).arg(ECDocumentLimits::pathOverLimitReason());
    }
    // Charges one node to the drawing and says whether work may go on; it is also false when an
    // earlier error was set. Content reached through use, markers and patterns is charged again
    // for each copy, which bounds short files that would expand to huge drawings.
    bool spend()
    {
        if (++m_nodeCount > ECSVGParser::maximumNodeCount) {
            if (error.isEmpty())
                error = localized(QStringLiteral("_SVGImport_TooManyNodes")).arg(ECSVGParser::maximumNodeCount);
            return false;
        }
        return error.isEmpty();
    }

    const QList<QPair<QString, QString>>& declarations(const Element* e);
    Style computeStyle(const Element* e, const Style& parent);
    // The style an element has where it stands in the document.
    Style documentStyle(const Element* e);
    void applyProperty(Style& s, const QString& name, const QString& value, const Style& parent);

    double length(const Element* e, const QString& key, int axis, double fallback, const Style& style);
    double lengthValue(const QString& text, int axis, double fallback, double fontSize);
    QPointF transformOrigin(const QString& text, const Style& style);
    // `t` about the element's transform-origin, for the transforms of clip paths, gradients
    // and patterns (in the coordinates those transforms apply in).
    QTransform aboutOrigin(const Element* e, const QTransform& t);
    // What 100% means along an axis: 0 is the viewport's width, 1 its height, and anything else
    // the normalised diagonal used for radii and stroke widths. For a viewport of 300 × 400 the
    // diagonal is the root of (90000 + 160000) / 2, about 353.6. The viewport stack must not be
    // empty here; build puts the first entry on it.
    double percentBase(int axis) const
    {
        const QSizeF v = m_viewports.last();
        return axis == 0 ? v.width()
            : axis == 1  ? v.height()
                         : std::sqrt((v.width() * v.width() + v.height() * v.height()) / 2);
    }

    std::unique_ptr<ECSVGNode> buildElement(const Element* e, const Style& parentStyle);
    bool passesConditions(const Element* e);
    void buildChildren(const Element* e, ECSVGNode* node, const Style& style);
    std::unique_ptr<ECSVGNode> buildShape(const Element* e, const Style& style);
    std::vector<std::unique_ptr<ECSVGNode>> buildMarkers(const ECSVGNode& shape, const Style& style);
    static ECSVGPaint paintSeenFrom(const ECSVGPaint& paint, const QRectF& shapeBox, const QTransform& shapeToOwn);
    std::unique_ptr<ECSVGNode> buildUse(const Element* e, const Style& style);
    std::unique_ptr<ECSVGNode> buildViewport(const Element* e, const Style& style, const QRectF& viewport);
    std::unique_ptr<ECSVGNode> buildText(const Element* e, const Style& style);
    std::unique_ptr<ECSVGNode> buildImage(const Element* e, const Style& style);
    void applyPaint(ECSVGNode& node, const Style& style);
    ECSVGPaint resolvePaint(const QString& spec, const QColor& currentColor, const QRectF& box);
    QList<const Element*> hrefChain(const Element* e, const std::function<bool(Tag)>& accepts) const;
    static QString inheritedAttribute(const QList<const Element*>& chain, const QString& key);
    std::shared_ptr<const ECSVGPattern> resolvePattern(const Element* e, const QRectF& box);
    std::shared_ptr<const ECSVGGradient> resolveGradient(const Element* e);
    void applyClipAndMask(const Element* e, ECSVGNode& node, const Style& style);
    std::optional<QPainterPath> clipPathOutline(const QString& id, const QRectF& bbox, int depth);
    void collectOutline(const Element* e, const Style& parentStyle, const QTransform& t, QPainterPath& into, int depth,
                        bool useClipRule);
    // At most one of `image` and `drawing` is filled. With both empty the picture failed, and
    // `found` then tells a picture that was there but unreadable from one that was missing.
    struct ImageSource {
        QImage image;
        std::shared_ptr<ECSVGDocument> drawing; // an SVG placed as an image
        bool found = false; // there were bytes, readable or not
    };
    // `name` names the picture in warnings (its element's id, else its address).
    ImageSource loadImage(const QString& href, const QString& name);

    // The folder that relative image addresses start from.
    QString m_baseDirectory;
    // Empty for the outermost drawing. For a drawing placed as an image it is the outermost one's
    // folder, which is where the files it may read are bounded.
    QString m_rootDirectory;
    QStringList& m_warnings;
    int m_imageDepth = 0;
    // Filled by index before anything is built, so a reference may point forwards as well as
    // backwards in the document.
    QHash<QString, const Element*> m_ids;
    ECSVGStyleSheet m_sheet;
    // The three caches below use the element's address as key. They rely on the tree staying
    // unchanged while it is built, and an element that lives on the stack must not get into them.
    QHash<const Element*, QList<QPair<QString, QString>>> m_declarations;
    QHash<const Element*, std::shared_ptr<const ECSVGGradient>> m_gradients;
    // Styles by position in the document. A style computed below a use depends on that use and
    // does not belong here.
    QHash<const Element*, Style> m_documentStyles;
    // The fill and stroke that context-fill and context-stroke stand for (markers, use).
    // A paint server named by a use is resolved where it is used, for the box of the shape
    // it paints (the use itself has no outline of its own yet): its text is kept.
    struct ContextPaint {
        ECSVGPaint fill, stroke;
        QString fillServer, strokeServer;
        QColor color;
    };
    // A stack with the innermost marker or use last.
    QList<ContextPaint> m_contextPaint;
    QSet<const Element*> m_active; // use, clip and mask references being expanded
    // A stack of the sizes that percentages refer to, innermost last, in the units of the content:
    // the viewBox's size where there is one. Whoever appends to it removes the entry again once
    // the content is built.
    QList<QSizeF> m_viewports;
    int m_nodeCount = 0;
    // How many uses, markers and patterns are open inside one another. It stops long chains of
    // different references, which the set of active elements does not catch because nothing in
    // them repeats.
    int m_depth = 0;
    // What the drawing would produce beyond its own elements, and what was left out for it.
    qint64 m_markerPoints = 0;
    qint64 m_markersLeftOut = 0;
    qint64 m_textRunsLeftOut = 0;

public:
    // The sentences about content dropped for the limits. They state totals, so they are asked for
    // after build has finished; parse appends them to the warnings itself, past the cap that warn
    // keeps.
    QStringList leftOut() const
    {
        QStringList notes;
        if (m_markersLeftOut > 0)
            notes << QCoreApplication::translate(
                         "ECSVGParser",
                         "%1 markers were left out: the copies of markers may hold at most %2 points in all.")
                         .arg(m_markersLeftOut)
                         .arg(ECSVGParser::maximumMarkerPoints);
        if (m_textRunsLeftOut > 0)
            notes << QCoreApplication::translate(
                         "ECSVGParser",
                         "%1 parts of texts were left out: a text may have at most %2 separately styled parts.")
                         .arg(m_textRunsLeftOut)
                         .arg(ECSVGParser::maximumTextRuns);
        return notes;
    }
};

// One pass that gathers the ids and the style sheets of the whole document. It has to run before
// the first style is computed: declarations are cached, and a sheet that was added later would not
// reach elements already looked at.
void Builder::index(Element* e)
{
    // Iterative, so that deep trees cannot exhaust the stack.
    std::vector<Element*> stack { e };
    while (!stack.empty()) {
        Element* el = stack.back();
        stack.pop_back();
        const QString id = el->attribute(QStringLiteral("id"));
        // With a duplicate id the first element in document order wins.
        if (!id.isEmpty() && !m_ids.contains(id))
            m_ids.insert(id, el);
        if (el->tag == Tag::Style) {
            const QString type = el->attribute(QStringLiteral("type"));
            if (type.isEmpty() || type == QLatin1String("text/css")) {
                QString css;
                for (const auto& child : el->children)
                    if (child->tag == Tag::CharacterData)
                        css += child->text;
                m_sheet.addSheet(css);
            }
        }
        // Pushed last to first, so that the first child is taken off next and the walk follows
        // document order. Both the rule about duplicate ids and the order in which the sheets are
        // added, and so their precedence, depend on that.
        for (auto it = el->children.rbegin(); it != el->children.rend(); ++it)
            stack.push_back(it->get());
    }
}

// The declarations that hold for an element, weakest first, so that applying them in order lets
// the last one win. The result is a reference into the cache: another call may insert an element
// and move the entries, so it should be used up before declarations is called again.
const QList<QPair<QString, QString>>& Builder::declarations(const Element* e)
{
    auto it = m_declarations.find(e);
    if (it != m_declarations.end())
        return it.value();
    QList<QPair<QString, QString>> list;
    // "marker" is a shorthand of style sheets only, not an attribute.
    for (auto a = e->attributes.cbegin(); a != e->attributes.cend(); ++a)
        if (knownProperties().contains(a.key()) && a.key() != QLatin1String("marker"))
            list.append({ a.key(), a.value().trimmed() });
    // Attributes, then the sheets, then the style attribute; important declarations of
    // the sheets and then of the style attribute come last.
    ECSVGStyleSheet::Declarations important;
    if (!m_sheet.isEmpty()) {
        // The element and its ancestors, as selectors see them.
        auto describe = [](const Element* a) {
            ECSVGStyleSheet::Subject subject;
            subject.type = a->name;
            subject.classes = a->attribute(QStringLiteral("class")).simplified().split(u' ', Qt::SkipEmptyParts);
            subject.id = a->attribute(QStringLiteral("id"));
            // Captures the element's address, not a copy; the subjects are gone again before the
            // tree is.
            subject.attribute = [a](const QString& name) -> std::optional<QString> {
                if (!a->has(name))
                    return std::nullopt;
                return a->attribute(name);
            };
            // An element counts as the first child when nothing but character data stands before
            // it. The loop stops at the element itself or at the first real sibling ahead of it.
            // The root has no parent and keeps true.
            subject.firstChild = true;
            if (a->parent)
                for (const auto& sibling : a->parent->children) {
                    if (sibling.get() == a)
                        break;
                    if (sibling->tag != Tag::CharacterData) {
                        subject.firstChild = false;
                        break;
                    }
                }
            return subject;
        };
        // Stable storage: subjects point at each other.
        std::deque<ECSVGStyleSheet::Subject> subjects;
        std::vector<ECSVGStyleSheet::Subject*> chain;
        // Element first, then its ancestors outwards, at most 300 in all. The size of the chain is
        // what later bounds the links and the sibling search.
        for (const Element* a = e; a && chain.size() < 300; a = a->parent) {
            subjects.push_back(describe(a));
            chain.push_back(&subjects.back());
        }
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            chain[i]->parent = chain[i + 1];
        if (m_sheet.usesSiblings()) {
            // Earlier siblings of the element and of its ancestors, a bounded number each.
            const Element* a = e;
            for (size_t level = 0; level < chain.size() && a; ++level, a = a->parent) {
                if (!a->parent)
                    continue;
                ECSVGStyleSheet::Subject* later = chain[level];
                const auto& siblings = a->parent->children;
                auto it = std::find_if(siblings.begin(), siblings.end(), [a](const auto& s) { return s.get() == a; });
                // Walks backwards from the element and links up to 64 siblings, nearest first;
                // character data is passed over without being counted. The siblings get the parent
                // pointer of their level, so the loop that sets the parents has to run before
                // this.
                for (int count = 0; it != siblings.begin() && count < 64;) {
                    --it;
                    if ((*it)->tag == Tag::CharacterData)
                        continue;
                    subjects.push_back(describe(it->get()));
                    subjects.back().parent = chain[level]->parent;
                    later->previous = &subjects.back();
                    later = &subjects.back();
                    ++count;
                }
            }
        }
        // Normal declarations join the list here, while the important ones are set aside. They are
        // appended at the very end, where they override even the style attribute.
        list.append(m_sheet.declarationsForElement(*chain.front(), &important));
    }
    if (e->has(QStringLiteral("style")))
        list.append(ECSVGStyleSheet::parseDeclarations(e->attribute(QStringLiteral("style")), &important));
    list.append(important);
    return m_declarations.insert(e, list).value();
}

// Starts from a copy of the parent's style, so an inherited property that is not mentioned keeps
// the parent's value, and puts back the properties that do not inherit. The declarations are then
// applied in order of strength. Fill and stroke keep "currentColor" as a word, so it does not
// matter whether `color` is declared before or after them.
Style Builder::computeStyle(const Element* e, const Style& parent)
{
    Style s = parent;
    const Style defaults;
    s.opacity = 1;
    s.displayed = true;
    s.clipPath.clear();
    s.mask.clear();
    s.stopColor = defaults.stopColor;
    s.stopOpacity = 1;
    s.transform.clear();
    s.transformOrigin.clear();
    s.blendMode = 0;
    s.isolate = false;
    for (const auto& [name, value] : declarations(e))
        applyProperty(s, name, value, parent);
    return s;
}

// Follows the element's real ancestors, unlike the style passed down while building, which below a
// use comes from the use. Markers, patterns, gradients, clip paths and masks take their inherited
// properties this way. No element at all gives the initial style.
Style Builder::documentStyle(const Element* e)
{
    if (!e)
        return Style();
    if (const auto it = m_documentStyles.constFind(e); it != m_documentStyles.constEnd())
        return it.value();
    // Iterative from the root down, so deep documents cannot exhaust the stack.
    QList<const Element*> chain;
    for (const Element* a = e; a && !m_documentStyles.contains(a); a = a->parent)
        chain.prepend(a);
    // The chain stopped either at the root or below an ancestor whose style is cached, so the
    // parent of its first entry is null or can be looked up. The chain is not empty, as the
    // element itself was not in the cache.
    Style style = chain.first()->parent ? m_documentStyles.value(chain.first()->parent) : Style();
    for (const Element* a : chain) {
        style = computeStyle(a, style);
        m_documentStyles.insert(a, style);
    }
    return style;
}

// Applies one declaration to the style under construction. `parent` serves the word inherit and
// the values that are relative to the parent, such as em sizes or "bolder". Names it does not know
// fall through without effect.
void Builder::applyProperty(Style& s, const QString& name, const QString& value, const Style& parent)
{
    const bool inherit = value == QLatin1String("inherit");
    // A value that cannot be read is ignored, as if the declaration were not there.
    if (name == QLatin1String("fill")) {
        if (inherit || isPaint(value))
            s.fill = inherit ? parent.fill : value;
    } else if (name == QLatin1String("stroke")) {
        if (inherit || isPaint(value))
            s.stroke = inherit ? parent.stroke : value;
    } else if (name == QLatin1String("color")) {
        // For the property `color` itself, currentColor cannot mean its own value, so it stands
        // for the parent's.
        if (inherit || value.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0)
            s.color = parent.color;
        else if (const auto c = ECSVGValueParser::parseColor(value))
            s.color = *c;
    } else if (name == QLatin1String("fill-opacity")) {
        if (const auto v = parseOpacity(inherit ? QString::number(parent.fillOpacity) : value))
            s.fillOpacity = *v;
    } else if (name == QLatin1String("stroke-opacity")) {
        if (const auto v = parseOpacity(inherit ? QString::number(parent.strokeOpacity) : value))
            s.strokeOpacity = *v;
    } else if (name == QLatin1String("opacity")) {
        if (const auto v = parseOpacity(inherit ? QString::number(parent.opacity) : value))
            s.opacity = *v;
    } else if (name == QLatin1String("fill-rule")) {
        s.fillRule = inherit ? parent.fillRule : value == QLatin1String("evenodd") ? Qt::OddEvenFill : Qt::WindingFill;
    } else if (name == QLatin1String("clip-rule")) {
        s.clipRule = inherit ? parent.clipRule : value == QLatin1String("evenodd") ? Qt::OddEvenFill : Qt::WindingFill;
    } else if (name == QLatin1String("stroke-width")) {
        s.strokeWidth = inherit ? parent.strokeWidth : value;
    } else if (name == QLatin1String("stroke-linecap")) {
        if (inherit)
            s.lineCap = parent.lineCap;
        else if (value == QLatin1String("round"))
            s.lineCap = Qt::RoundCap;
        else if (value == QLatin1String("square"))
            s.lineCap = Qt::SquareCap;
        else if (value == QLatin1String("butt"))
            s.lineCap = Qt::FlatCap;
    } else if (name == QLatin1String("stroke-linejoin")) {
        if (inherit)
            s.lineJoin = parent.lineJoin;
        else if (value == QLatin1String("round"))
            s.lineJoin = Qt::RoundJoin;
        else if (value == QLatin1String("bevel"))
            s.lineJoin = Qt::BevelJoin;
        else if (value == QLatin1String("miter"))
            s.lineJoin = Qt::SvgMiterJoin;
    } else if (name == QLatin1String("stroke-miterlimit")) {
        // A limit under 1 is an error, and ignored.
        if (inherit)
            s.miterLimit = parent.miterLimit;
        else if (const auto v = ECSVGValueParser::parseNumber(value); v && *v >= 1)
            s.miterLimit = std::min(*v, 1e6);
    } else if (name == QLatin1String("stroke-dasharray")) {
        s.dashArray = inherit ? parent.dashArray : value;
    } else if (name == QLatin1String("stroke-dashoffset")) {
        s.dashOffset = inherit ? parent.dashOffset : value;
    } else if (name == QLatin1String("font-family")) {
        s.fontFamily = inherit ? parent.fontFamily : value;
    } else if (name == QLatin1String("font-size")) {
        if (inherit) {
            s.fontSize = parent.fontSize;
            return;
        }
        // Named sizes are fixed numbers. The relative forms take the parent's size rather than the
        // one in `s`, so a second font-size declaration on the same element does not build on the
        // first: 150% under a parent of 16 gives 24 each time.
        static const QHash<QString, double> named {
            { QStringLiteral("xx-small"), 9 },  { QStringLiteral("x-small"), 10 }, { QStringLiteral("small"), 13 },
            { QStringLiteral("medium"), 16 },   { QStringLiteral("large"), 18 },   { QStringLiteral("x-large"), 24 },
            { QStringLiteral("xx-large"), 32 },
        };
        if (named.contains(value))
            s.fontSize = named.value(value);
        else if (value == QLatin1String("larger"))
            s.fontSize = parent.fontSize * 1.2;
        else if (value == QLatin1String("smaller"))
            s.fontSize = parent.fontSize / 1.2;
        else if (const auto l = ECSVGValueParser::parseLength(value))
            s.fontSize = ECSVGValueParser::lengthToUserUnits(*l, parent.fontSize, parent.fontSize);
        // Keeps a negative size at 0 and a huge one within bounds, since text is later scaled by
        // size / 1000 and measured.
        s.fontSize = std::clamp(s.fontSize, 0.0, 100000.0);
    } else if (name == QLatin1String("font-weight")) {
        // Relative weights move by 300 and stop at 100 and 900: bolder takes 400 to 700 and 700 to
        // 900, lighter takes 400 to 100. A number is kept between 1 and 1000, the range QFont
        // accepts.
        if (inherit)
            s.fontWeight = parent.fontWeight;
        else if (value == QLatin1String("bold"))
            s.fontWeight = 700;
        else if (value == QLatin1String("normal"))
            s.fontWeight = 400;
        else if (value == QLatin1String("bolder"))
            s.fontWeight = std::min(900, parent.fontWeight + 300);
        else if (value == QLatin1String("lighter"))
            s.fontWeight = std::max(100, parent.fontWeight - 300);
        else if (const auto v = ECSVGValueParser::parseNumber(value))
            s.fontWeight = int(std::clamp(*v, 1.0, 1000.0));
    } else if (name == QLatin1String("font-style")) {
        s.italic = inherit ? parent.italic : (value == QLatin1String("italic") || value == QLatin1String("oblique"));
    } else if (name == QLatin1String("text-anchor")) {
        s.textAnchor = inherit                 ? parent.textAnchor
            : value == QLatin1String("middle") ? 1
            : value == QLatin1String("end")    ? 2
                                               : 0;
    } else if (name == QLatin1String("visibility")) {
        s.visible = inherit ? parent.visible : value == QLatin1String("visible");
    } else if (name == QLatin1String("display")) {
        // The word inherit has no special meaning here: whatever is not none displays the element.
        s.displayed = value != QLatin1String("none");
    } else if (name == QLatin1String("clip-path")) {
        s.clipPath = value;
    } else if (name == QLatin1String("mask")) {
        s.mask = value;
    } else if (name == QLatin1String("marker-start")) {
        s.markerStart = inherit ? parent.markerStart : value;
    } else if (name == QLatin1String("marker-mid")) {
        s.markerMid = inherit ? parent.markerMid : value;
    } else if (name == QLatin1String("marker-end")) {
        s.markerEnd = inherit ? parent.markerEnd : value;
    } else if (name == QLatin1String("marker")) {
        // The shorthand sets all three.
        s.markerStart = s.markerMid = s.markerEnd = inherit ? parent.markerStart : value;
    } else if (name == QLatin1String("transform")) {
        s.transform = inherit ? parent.transform : value;
    } else if (name == QLatin1String("transform-origin")) {
        s.transformOrigin = inherit ? parent.transformOrigin : value;
    } else if (name == QLatin1String("paint-order")) {
        // Only whether the stroke comes before the fill matters to the objects.
        if (inherit) {
            s.strokeBelowFill = parent.strokeBelowFill;
            s.markersLayer = parent.markersLayer;
        } else if (value == QLatin1String("normal")) {
            s.strokeBelowFill = false;
            s.markersLayer = 2;
        } else {
            const QStringList parts = value.simplified().split(u' ');
            static const QStringList known { QStringLiteral("fill"), QStringLiteral("stroke"),
                                             QStringLiteral("markers") };
            // A valid list names one to three of the layers, none of them twice. Otherwise the
            // whole value is ignored and the inherited order stays.
            bool valid = !parts.isEmpty() && parts.size() <= 3;
            for (const QString& part : parts)
                valid = valid && known.contains(part) && parts.count(part) == 1;
            if (valid) {
                const qsizetype fill = parts.indexOf(QStringLiteral("fill")),
                                stroke = parts.indexOf(QStringLiteral("stroke"));
                // A stroke that is named while the fill is not comes first as well, because
                // unnamed layers follow. "stroke" alone therefore puts the stroke below the fill.
                s.strokeBelowFill = stroke >= 0 && (fill < 0 || stroke < fill);
                // Layers not named follow those named, in their usual order.
                QStringList order = parts;
                // Completes the list so that the markers always have a place. "fill markers"
                // becomes fill, markers, stroke and gives layer 1; "stroke" becomes stroke, fill,
                // markers and gives 2; "markers stroke" gives 0.
                for (const QString& layer : known)
                    if (!order.contains(layer))
                        order.append(layer);
                s.markersLayer = int(order.indexOf(QStringLiteral("markers")));
            }
        }
    } else if (name == QLatin1String("image-rendering")) {
        const QString v = value.trimmed().toLower();
        if (inherit)
            s.pixelated = parent.pixelated;
        else if (v == QLatin1String("optimizespeed") || v == QLatin1String("pixelated")
                 || v == QLatin1String("crisp-edges"))
            s.pixelated = true;
        else if (v == QLatin1String("auto") || v == QLatin1String("optimizequality") || v == QLatin1String("smooth")
                 || v == QLatin1String("high-quality"))
            s.pixelated = false;
    } else if (name == QLatin1String("mix-blend-mode")) {
        // The value for normal is 0 in Qt, which is why a blendMode of 0 is tested elsewhere as no
        // blending. The last four carry numbers of 1000 and up, outside QPainter's range. A word
        // that is not in the table leaves the mode as it was.
        static const QHash<QString, int> modes {
            { QStringLiteral("normal"), QPainter::CompositionMode_SourceOver },
            { QStringLiteral("multiply"), QPainter::CompositionMode_Multiply },
            { QStringLiteral("screen"), QPainter::CompositionMode_Screen },
            { QStringLiteral("overlay"), QPainter::CompositionMode_Overlay },
            { QStringLiteral("darken"), QPainter::CompositionMode_Darken },
            { QStringLiteral("lighten"), QPainter::CompositionMode_Lighten },
            { QStringLiteral("color-dodge"), QPainter::CompositionMode_ColorDodge },
            { QStringLiteral("color-burn"), QPainter::CompositionMode_ColorBurn },
            { QStringLiteral("hard-light"), QPainter::CompositionMode_HardLight },
            { QStringLiteral("soft-light"), QPainter::CompositionMode_SoftLight },
            { QStringLiteral("difference"), QPainter::CompositionMode_Difference },
            { QStringLiteral("exclusion"), QPainter::CompositionMode_Exclusion },
            { QStringLiteral("hue"), ECSVGNode::BlendHue },
            { QStringLiteral("saturation"), ECSVGNode::BlendSaturation },
            { QStringLiteral("color"), ECSVGNode::BlendColor },
            { QStringLiteral("luminosity"), ECSVGNode::BlendLuminosity },
        };
        if (const auto it = modes.constFind(value.trimmed().toLower()); it != modes.constEnd())
            s.blendMode = it.value();
    } else if (name == QLatin1String("isolation")) {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("isolate") || v == QLatin1String("auto"))
            s.isolate = v == QLatin1String("isolate");
    } else if (name == QLatin1String("stop-color")) {
        // Kept as text after the check, because currentColor depends on the `color` of the stop,
        // which may be declared after this property. resolveGradient reads it once the stop's
        // style is complete.
        if (inherit)
            s.stopColor = parent.stopColor;
        else if (value.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0
                 || ECSVGValueParser::parseColor(value))
            s.stopColor = value;
    } else if (name == QLatin1String("stop-opacity")) {
        if (const auto v = parseOpacity(inherit ? QString::number(parent.stopOpacity) : value))
            s.stopOpacity = *v;
    }
}

// In a viewport of 200 × 100, "right" becomes "right center" and gives (200, 50). "top" becomes
// "top center", is swapped to "center top" and gives (100, 0). A third value is not read.
QPointF Builder::transformOrigin(const QString& text, const Style& style)
{
    // Keywords, lengths and percentages of the viewport; one value centres the other axis.
    QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() == 1)
        parts.append(QStringLiteral("center"));
    // "top left" names the vertical one first.
    if (parts.size() >= 2 && (parts[0] == QLatin1String("top") || parts[0] == QLatin1String("bottom"))
        && (parts[1] == QLatin1String("left") || parts[1] == QLatin1String("right")
            || parts[1] == QLatin1String("center")))
        std::swap(parts[0], parts[1]);
    auto value = [&](const QString& part, int axis) {
        if (part == QLatin1String("left") || part == QLatin1String("top"))
            return 0.0;
        if (part == QLatin1String("center"))
            return percentBase(axis) / 2;
        if (part == QLatin1String("right") || part == QLatin1String("bottom"))
            return percentBase(axis);
        // Text that cannot be read counts as 0. Percentages are of the viewport on top of the
        // stack, so the result depends on being called while the element's own surroundings are
        // still the current ones.
        return lengthValue(QString(part).remove(QLatin1String("px")), axis, 0, style.fontSize);
    };
    return QPointF(value(parts.value(0), 0), value(parts.value(1), 1));
}

QTransform Builder::aboutOrigin(const Element* e, const QTransform& t)
{
    QString text;
    // Reads the declarations rather than a computed Style, as the elements that use this are never
    // given one by buildElement. The last entry wins, which is the strongest.
    for (const auto& [key, value] : declarations(e))
        if (key == QLatin1String("transform-origin"))
            text = value;
    if (text.trimmed().isEmpty())
        return t;
    const QPointF origin = transformOrigin(text, Style());
    // Moves the origin to zero, applies the transform and moves back. Scaling by 2 about (10, 10)
    // leaves that point in place and takes (15, 10) to (20, 10).
    return QTransform::fromTranslate(-origin.x(), -origin.y()) * t * QTransform::fromTranslate(origin.x(), origin.y());
}

// Resolves a length in user units. The fallback, already in user units, is returned for text that
// cannot be read and for a result that is not finite, so infinities from absurd numbers do not get
// into the geometry.
double Builder::lengthValue(const QString& text, int axis, double fallback, double fontSize)
{
    const auto l = ECSVGValueParser::parseLength(text);
    if (!l)
        return fallback;
    const double v = ECSVGValueParser::lengthToUserUnits(*l, percentBase(axis), fontSize);
    return std::isfinite(v) ? v : fallback;
}

// For a missing attribute the fallback is returned as it is; it is not resolved against the
// viewport, so a default of 100% has to be passed in as percentBase.
double Builder::length(const Element* e, const QString& key, int axis, double fallback, const Style& style)
{
    if (!e->has(key))
        return fallback;
    return lengthValue(e->attribute(key), axis, fallback, style.fontSize);
}

// Works in a fixed order: ids and sheets, the root's style, the drawing's size, the viewBox
// transform, the children, and at last the root's own clip and mask. An empty result comes with a
// reason in `error`. The root does not go through buildElement, so the properties it needs are set
// here.
std::optional<ECSVGDocument> Builder::build(Element* root)
{
    index(root);
    const Style rootStyle = computeStyle(root, Style());
    const ViewBox viewBox = parseViewBox(root->attribute(QStringLiteral("viewBox")));
    const QSizeF fallbackSize = viewBox.valid ? viewBox.rect.size() : QSizeF(100, 100);
    // A provisional entry. It is replaced below, before the children are built, by the viewBox's
    // size or by the final size of the drawing.
    m_viewports.append(fallbackSize);

    // Resolves one side of the drawing and is false when the text is no length. A missing or
    // "auto" side takes the natural size, and a percentage is taken of it: 50% with a viewBox 200
    // wide gives 100.
    auto side = [&](const QString& key, int axis, double& out) -> bool {
        const QString text = root->attribute(key).trimmed();
        out = axis == 0 ? fallbackSize.width() : fallbackSize.height();
        if (text.isEmpty() || text == QLatin1String("auto"))
            return true;
        const auto l = ECSVGValueParser::parseLength(text);
        if (!l) {
            error = localized(QStringLiteral("_SVGImport_BadLength")).arg(key, text.left(40));
            return false;
        }
        out = ECSVGValueParser::lengthToUserUnits(*l, axis == 0 ? fallbackSize.width() : fallbackSize.height(),
                                                  rootStyle.fontSize);
        // A negative size is an error the drawing survives: it takes its natural size.
        if (out < 0)
            out = axis == 0 ? fallbackSize.width() : fallbackSize.height();
        return true;
    };
    double width = 0, height = 0;
    if (!side(QStringLiteral("width"), 0, width) || !side(QStringLiteral("height"), 1, height))
        return std::nullopt;
    // With one side given, the other follows the viewBox's proportions.
    // (A percentage is of the viewBox itself, and stays so.)
    auto absolute = [&](const QString& key) {
        const QString text = root->attribute(key).trimmed();
        return !text.isEmpty() && text != QLatin1String("auto") && !text.endsWith(u'%');
    };
    const bool hasWidth = absolute(QStringLiteral("width"));
    const bool hasHeight = absolute(QStringLiteral("height"));
    // A width of 300 with a viewBox of 100 × 50 and no height gives a height of 150. The sides are
    // tested first because they are divided by.
    if (viewBox.valid && viewBox.rect.width() > 0 && viewBox.rect.height() > 0) {
        if (hasWidth && root->attribute(QStringLiteral("height")).trimmed().isEmpty())
            height = width * viewBox.rect.height() / viewBox.rect.width();
        else if (hasHeight && root->attribute(QStringLiteral("width")).trimmed().isEmpty())
            width = height * viewBox.rect.width() / viewBox.rect.height();
    }
    // The negated comparisons also catch NaN, which is not above zero either. After this the sides
    // can be divided by and multiplied without further tests.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        error = localized(QStringLiteral("_SVGImport_NoArea"));
        return std::nullopt;
    }
    if (width > ECSVGParser::maximumSideLength || height > ECSVGParser::maximumSideLength) {
        error = localized(QStringLiteral("_SVGImport_TooLarge"))
                    .arg(width, 0, 'g', 6)
                    .arg(height, 0, 'g', 6)
                    .arg(ECSVGParser::maximumSideLength, 0, 'g', 7);
        return std::nullopt;
    }

    ECSVGDocument document;
    document.size = QSizeF(width, height);
    auto rootNode = std::make_unique<ECSVGNode>();
    rootNode->elementName = QStringLiteral("svg");
    rootNode->id = root->attribute(QStringLiteral("id"));
    if (viewBox.valid) {
        if (viewBox.rect.width() <= 0 || viewBox.rect.height() <= 0) {
            // A viewBox without area shows nothing.
            document.root = std::move(rootNode);
            return document;
        }
        // The root's transform takes viewBox units to the drawing's size, so its children keep the
        // coordinates written in the file.
        rootNode->transform = viewBoxTransform(viewBox.rect, QRectF(0, 0, width, height),
                                               root->attribute(QStringLiteral("preserveAspectRatio")));
        // The inverse must exist as well: clip outlines are carried back through transforms like
        // this one.
        if (!finiteTransform(rootNode->transform) || !rootNode->transform.isInvertible()) {
            error = localized(QStringLiteral("_SVGImport_BadViewBox"));
            return std::nullopt;
        }
        // From here on percentages mean parts of the viewBox, in its units, and not of the page
        // size.
        m_viewports.last() = viewBox.rect.size();
    } else {
        m_viewports.last() = document.size;
    }
    rootNode->opacity = rootStyle.opacity;
    rootNode->blendMode = rootStyle.blendMode;
    // A drawing that is not displayed keeps its size and shows nothing.
    if (rootStyle.displayed)
        buildChildren(root, rootNode.get(), rootStyle);
    // An error deep in the tree lets the building functions return early with partial results; it
    // is turned into a failure here, once they have unwound.
    if (!error.isEmpty())
        return std::nullopt;
    // Comes after the children, because clips and masks in bounding-box units are measured on the
    // outline of what was built.
    applyClipAndMask(root, *rootNode, rootStyle);
    document.root = std::move(rootNode);
    return document;
}

bool Builder::passesConditions(const Element* e)
{
    // We claim no extensions and speak English.
    if (e->has(QStringLiteral("requiredExtensions")))
        return false;
    // One entry beginning with "en" is enough: "de, en-GB" passes, "fr" does not, and an empty
    // list does not either.
    if (e->has(QStringLiteral("systemLanguage"))) {
        const QString languages = e->attribute(QStringLiteral("systemLanguage"));
        if (languages.trimmed().isEmpty()
            || !languages.split(u',').filter(QRegularExpression(QStringLiteral("^\\s*en"))).size())
            return false;
    }
    return true;
}

// Adds to `node` what the children of `e` produce. A child that yields nothing is skipped without
// a gap, so the node's children do not line up one to one with the element's.
void Builder::buildChildren(const Element* e, ECSVGNode* node, const Style& style)
{
    if (e->tag == Tag::Switch) {
        // The first child that applies.
        for (const auto& child : e->children) {
            if (child->tag == Tag::CharacterData || !passesConditions(child.get()))
                continue;
            // The choice falls on the first child whose conditions hold, even if it then draws
            // nothing. The return after it keeps later alternatives from being used in its place.
            if (auto built = buildElement(child.get(), style))
                node->children.push_back(std::move(built));
            return;
        }
        return;
    }
    for (const auto& child : e->children) {
        // Tested for each child, so that after a refusal the rest of a large drawing is not built
        // for nothing.
        if (!error.isEmpty())
            return;
        if (auto built = buildElement(child.get(), style))
            node->children.push_back(std::move(built));
    }
}

// Turns one element into a node, or into nothing. A null result is ordinary: an element that is
// not displayed, has no size or is drawn only by reference gives it, and only `error` tells a
// failure. The kind decides which builder makes the node. What elements have in common, such as
// opacity, transform, clip and mask, is added here afterwards, and callers that bypass this
// function must do so themselves.
std::unique_ptr<ECSVGNode> Builder::buildElement(const Element* e, const Style& parentStyle)
{
    const Tag tag = e->tag;
    const QString& name = e->name;
    switch (tag) {
    case Tag::CharacterData:
    case Tag::Defs:
    case Tag::Symbol:
    case Tag::ClipPath:
    case Tag::Mask:
    case Tag::LinearGradient:
    case Tag::RadialGradient:
    case Tag::Style:
    case Tag::Title:
    case Tag::Desc:
    case Tag::Metadata:
    case Tag::Script:
    case Tag::Stop:
    case Tag::Pattern:
    case Tag::Marker:
        return nullptr; // drawn only where something refers to them, or never
    default:
        break;
    }
    const bool isGroup = tag == Tag::G || tag == Tag::A || tag == Tag::Switch;
    const bool isShape = tag == Tag::Path || tag == Tag::Rect || tag == Tag::Circle || tag == Tag::Ellipse
        || tag == Tag::Line || tag == Tag::Polyline || tag == Tag::Polygon;
    const bool known
        = isGroup || isShape || tag == Tag::Use || tag == Tag::Svg || tag == Tag::Text || tag == Tag::Image;
    if (!known) {
        warn(QStringLiteral("<%1> is not supported and was left out.").arg(name));
        return nullptr;
    }
    // Charged before the style is looked at, so elements that turn out hidden count too; computing
    // their style is work as well.
    if (!spend())
        return nullptr;
    const Style style = computeStyle(e, parentStyle);
    if (!style.displayed)
        return nullptr;
    // Conditions apply everywhere, not only in a switch.
    if (!passesConditions(e))
        return nullptr;

    std::unique_ptr<ECSVGNode> node;
    if (isGroup) {
        node = std::make_unique<ECSVGNode>();
        buildChildren(e, node.get(), style);
    } else if (isShape) {
        node = buildShape(e, style);
    } else if (tag == Tag::Use) {
        node = buildUse(e, style);
    } else if (tag == Tag::Svg) {
        // A nested svg without a size fills the viewport around it, hence the defaults of 100%.
        // This must be read before buildViewport makes its own size the current one.
        const QRectF viewport(length(e, QStringLiteral("x"), 0, 0, style), length(e, QStringLiteral("y"), 1, 0, style),
                              length(e, QStringLiteral("width"), 0, percentBase(0), style),
                              length(e, QStringLiteral("height"), 1, percentBase(1), style));
        node = buildViewport(e, style, viewport);
    } else if (tag == Tag::Text) {
        node = buildText(e, style);
    } else if (tag == Tag::Image) {
        node = buildImage(e, style);
    }
    // Covers both a builder that found nothing to draw and one that stopped part way on an error;
    // in the second case the half-built node is dropped.
    if (!node || !error.isEmpty())
        return nullptr;
    node->elementName = name;
    node->id = e->attribute(QStringLiteral("id"));
    node->opacity = style.opacity;
    node->blendMode = style.blendMode;
    node->isolate = style.isolate;
    node->strokeBelowFill = style.strokeBelowFill;
    // A nested svg may carry a transform too; the root's is the viewBox's business.
    if (!style.transform.isEmpty() && style.transform != QLatin1String("none")) {
        if (auto t = ECSVGValueParser::parseTransform(withoutCSSUnits(style.transform))) {
            if (!t->isInvertible())
                return nullptr; // a singular transform collapses the element to nothing
            if (!style.transformOrigin.isEmpty()) {
                const QPointF origin = transformOrigin(style.transformOrigin, style);
                *t = QTransform::fromTranslate(-origin.x(), -origin.y()) * *t
                    * QTransform::fromTranslate(origin.x(), origin.y());
            }
            // The node may already have a transform, the offset of a use or the viewBox mapping of
            // a nested svg, and that one applies first. With x = 10 on a use and scale(2), the
            // point 0 goes to 10 and then to 20.
            node->transform = node->transform * *t;
        } else {
            warn(QStringLiteral("A transform could not be read: \"%1\".").arg(style.transform.left(60)));
        }
    }
    // Comes last, since both kinds of clipping measure the finished node's outline and a mask may
    // change the opacity set above.
    applyClipAndMask(e, *node, style);
    return node;
}

// Builds the outline, resolves the paint and adds markers. The result is usually a shape, but a
// path, line or polygon with markers comes back as a group, so callers cannot count on the kind.
// Null means there is nothing to draw, or that `error` was set.
std::unique_ptr<ECSVGNode> Builder::buildShape(const Element* e, const Style& style)
{
    auto node = std::make_unique<ECSVGNode>();
    node->kind = ECSVGNode::Shape;
    const Tag tag = e->tag;
    auto len = [&](const char* key, int axis, double fallback = 0) {
        return length(e, QString::fromLatin1(key), axis, fallback, style);
    };
    if (tag == Tag::Path) {
        node->shapeType = ECSVGNode::ShapePath;
        bool ok = true;
        bool tooLarge = false;
        // The limit stops the path parser while it reads. Going over it ends the whole import,
        // because the result could not be saved, while a syntax error costs only the rest of this
        // path.
        node->path = ECSVGPathParser::parsePathData(e->attribute(QStringLiteral("d")), &ok,
                                                    ECDocumentLimits::maximumPathElements, &tooLarge);
        if (tooLarge) {
            refusePathOverLimit();
            return nullptr;
        }
        if (!ok)
            warn(QStringLiteral("Path data with an error was drawn up to the error."));
    } else if (tag == Tag::Rect) {
        const QRectF rect(len("x", 0), len("y", 1), len("width", 0), len("height", 1));
        if (!(rect.width() > 0) || !(rect.height() > 0))
            return nullptr;
        // -1 marks a radius that is not given, and a missing one takes the other's value. On a
        // rectangle of 100 × 20 with rx = 15, ry becomes 15 as well; capping at half the sides
        // then gives 15 and 10.
        double rx = len("rx", 0, -1), ry = len("ry", 1, -1);
        if (rx < 0 && ry < 0)
            rx = ry = 0;
        else if (rx < 0)
            rx = ry;
        else if (ry < 0)
            ry = rx;
        // The cap has to follow the copying above. The other way round, the second radius would
        // take the already shortened first one.
        rx = std::min(rx, rect.width() / 2);
        ry = std::min(ry, rect.height() / 2);
        node->shapeType = ECSVGNode::ShapeRect;
        node->rect = rect;
        node->rx = rx;
        node->ry = ry;
        if (rx > 0 && ry > 0)
            node->path.addRoundedRect(rect, rx, ry);
        else
            node->path.addRect(rect);
    } else if (tag == Tag::Circle || tag == Tag::Ellipse) {
        const bool circle = tag == Tag::Circle;
        // A circle's radius measures percentages on the diagonal, axis 2, since it belongs to
        // neither side. For an ellipse one missing radius takes the other's value; with both
        // missing the -1 stays and the test below refuses the shape.
        const double rx = circle ? len("r", 2) : len("rx", 0, -1);
        double ry = circle ? rx : len("ry", 1, -1);
        const double rxx = rx < 0 ? ry : rx;
        ry = ry < 0 ? rxx : ry;
        if (!(rxx > 0) || !(ry > 0))
            return nullptr;
        node->shapeType = ECSVGNode::ShapeEllipse;
        node->rect = QRectF(len("cx", 0) - rxx, len("cy", 1) - ry, 2 * rxx, 2 * ry);
        node->rx = rxx;
        node->ry = ry;
        node->path.addEllipse(node->rect);
    } else if (tag == Tag::Line) {
        node->shapeType = ECSVGNode::ShapeLine;
        node->path.moveTo(len("x1", 0), len("y1", 1));
        node->path.lineTo(len("x2", 0), len("y2", 1));
    } else {
        bool ok = true;
        QList<double> points = ECSVGValueParser::parseNumberList(e->attribute(QStringLiteral("points")), &ok);
        // A coordinate without a partner is dropped: five numbers make two points. The count is
        // then even, which the loop that joins the points relies on.
        if (points.size() % 2)
            points.removeLast();
        if (points.size() / 2 > ECDocumentLimits::maximumPathElements) {
            refusePathOverLimit();
            return nullptr;
        }
        // Fewer than two points draw nothing.
        if (points.size() < 4)
            return nullptr;
        node->shapeType = tag == Tag::Polygon ? ECSVGNode::ShapePolygon : ECSVGNode::ShapePolyline;
        node->path.moveTo(points[0], points[1]);
        for (qsizetype i = 2; i + 1 < points.size(); i += 2)
            node->path.lineTo(points[i], points[i + 1]);
        if (node->shapeType == ECSVGNode::ShapePolygon)
            node->path.closeSubpath();
    }
    // A path of one point still shows its caps (below).
    // (A lone moveto is not stroked; a segment that goes nowhere is, though the outline
    // drops it.)
    static const QRegularExpression drawing(QStringLiteral("[LlHhVvCcSsQqTtAaZz]"));
    // "M5 5" moves without drawing and is not counted, while "M5 5z" is a segment that goes
    // nowhere and may show a dot. The text of the path is searched because the finished outline no
    // longer tells the two apart.
    const bool onePoint = node->path.elementCount() > 0 && node->path.controlPointRect().isNull()
        && (tag == Tag::Line || (tag == Tag::Path && e->attribute(QStringLiteral("d")).contains(drawing)));
    if (node->path.isEmpty() && !onePoint)
        return nullptr;
    // Has to follow the outline, since gradients and patterns are resolved for its bounds. It also
    // sets the fill rule that is copied into the path next; outline() returns the path with its
    // rule.
    applyPaint(*node, style);
    node->path.setFillRule(node->fillRule);
    // A path that stays on one point shows only its round or square cap: a dot in the
    // stroke's paint.
    const QRectF extent = node->path.controlPointRect();
    if (extent.width() == 0 && extent.height() == 0 && (onePoint || tag == Tag::Polyline)) {
        if (node->stroke.isNone() || node->lineCap == Qt::FlatCap)
            return nullptr;
        // A stroke of width 4 at (5, 5) gives a box from 3 to 7 on both axes, a circle for round
        // caps and a square for square ones.
        const double half = node->strokeWidth / 2;
        const QRectF box(extent.center() - QPointF(half, half), QSizeF(2 * half, 2 * half));
        node->shapeType = node->lineCap == Qt::RoundCap ? ECSVGNode::ShapeEllipse : ECSVGNode::ShapeRect;
        node->rect = box;
        node->rx = node->ry = node->lineCap == Qt::RoundCap ? half : 0;
        node->path = QPainterPath();
        if (node->lineCap == Qt::RoundCap)
            node->path.addEllipse(box);
        else
            node->path.addRect(box);
        // The dot is the cap itself, filled: the stroke's paint and opacity become the fill's and
        // the stroke goes, or the dot would be outlined and grow by another half width.
        node->fill = node->stroke;
        node->fillOpacity = node->strokeOpacity;
        node->fillRule = Qt::WindingFill;
        node->stroke = ECSVGPaint();
        return node;
    }
    // Rectangles, circles and ellipses take no markers, so these shapes are returned as they are,
    // whatever marker properties they inherited.
    if (tag == Tag::Rect || tag == Tag::Circle || tag == Tag::Ellipse
        || (style.markerStart.isEmpty() && style.markerMid.isEmpty() && style.markerEnd.isEmpty()))
        return node;
    // (The shape keeps its own paint order inside the group.)
    node->strokeBelowFill = style.strokeBelowFill;
    // Markers join the shape in a group, over it or, as paint-order asks, under it or
    // between its fill and its stroke.
    auto markers = buildMarkers(*node, style);
    if (markers.empty())
        return node;
    auto group = std::make_unique<ECSVGNode>();
    std::unique_ptr<ECSVGNode> over;
    if (style.markersLayer == 1 && !node->fill.isNone() && !node->stroke.isNone()) {
        // The shape is split in two: the layer painted first under the markers, the other
        // over them (a fill without area paints nothing).
        Style overStyle = style;
        // The second shape is built by this same function. Without markers it returns before it
        // gets here again, which ends the recursion after one level, and switching one paint off
        // leaves it a single layer.
        overStyle.markerStart.clear();
        overStyle.markerMid.clear();
        overStyle.markerEnd.clear();
        (style.strokeBelowFill ? overStyle.stroke : overStyle.fill) = QStringLiteral("none");
        const QRectF extent = node->path.controlPointRect();
        if (style.strokeBelowFill && (!(extent.width() > 0) || !(extent.height() > 0)))
            node->fill = ECSVGPaint();
        else if ((over = buildShape(e, overStyle)))
            (style.strokeBelowFill ? node->fill : node->stroke) = ECSVGPaint();
    }
    // At layer 1 a shape may have just one paint left, and that decides the side. With fill,
    // markers, stroke in order, a shape with only a stroke goes over the markers and one with only
    // a fill goes under them. With the stroke below the fill it is the other way round.
    const bool markersUnder
        = style.markersLayer == 0 || (style.markersLayer == 1 && node->fill.isNone() != style.strokeBelowFill);
    if (!markersUnder)
        group->children.push_back(std::move(node));
    for (auto& marker : markers)
        group->children.push_back(std::move(marker));
    if (markersUnder)
        group->children.push_back(std::move(node));
    if (over)
        group->children.push_back(std::move(over));
    return group;
}

// A shape's resolved paint as another element sees it: a gradient or pattern spans the
// shape's box in the shape's space, which `shapeToOwn` maps into the element's.
ECSVGPaint Builder::paintSeenFrom(const ECSVGPaint& paint, const QRectF& shapeBox, const QTransform& shapeToOwn)
{
    ECSVGPaint seen = paint;
    if (paint.kind == ECSVGPaint::Gradient && paint.gradient) {
        // A copy, because the resolved gradient sits in the cache and is shared by the shapes that
        // name it.
        auto gradient = std::make_shared<ECSVGGradient>(*paint.gradient);
        if (gradient->objectBoundingBox)
            gradient->transform = gradient->transform
                * QTransform(shapeBox.width(), 0, 0, shapeBox.height(), shapeBox.x(), shapeBox.y());
        // Box fractions would be measured on the shape inside the marker, which has a box of its
        // own. Multiplying the shape's box into the transform and switching the flag off pins the
        // gradient to the original shape.
        gradient->objectBoundingBox = false;
        gradient->transform = gradient->transform * shapeToOwn;
        seen.gradient = std::move(gradient);
    } else if (paint.kind == ECSVGPaint::Pattern && paint.pattern) {
        auto pattern = std::make_shared<ECSVGPattern>(*paint.pattern);
        // The tile was already sized for the original shape when the pattern was resolved, so only
        // the way from pattern space changes.
        pattern->transform = pattern->transform * shapeToOwn;
        seen.pattern = std::move(pattern);
    }
    return seen;
}

// Finds the vertices of the shape's outline with the directions in and out of them, then builds
// one copy of the marker's content for each vertex that calls for it. The copies come back in path
// order, in the shape's coordinates. Vertices beyond 10000 are not looked at.
std::vector<std::unique_ptr<ECSVGNode>> Builder::buildMarkers(const ECSVGNode& shape, const Style& style)
{
    std::vector<std::unique_ptr<ECSVGNode>> result;
    // Vertices with the directions of the segments that arrive and leave.
    struct Vertex {
        QPointF point;
        double in = 0, out = 0;
        bool hasIn = false, hasOut = false;
    };
    QList<Vertex> vertices;
    const QPainterPath& path = shape.path;
    auto angle = [](QPointF a, QPointF b) { return qRadiansToDegrees(std::atan2(b.y() - a.y(), b.x() - a.x())); };
    for (int i = 0; i < path.elementCount() && vertices.size() < 10000; ++i) {
        const QPainterPath::Element el = path.elementAt(i);
        // A moveTo starts a subpath, so its vertex has no arriving direction until a segment says
        // otherwise.
        if (el.isMoveTo()) {
            vertices.append({ QPointF(el.x, el.y) });
            continue;
        }
        if (vertices.isEmpty())
            break;
        QPointF from = vertices.last().point, c1, c2, to;
        if (el.isLineTo()) {
            to = el;
            c1 = from;
            c2 = to;
        } else if (el.isCurveTo() && i + 2 < path.elementCount()) {
            c1 = el;
            c2 = path.elementAt(i + 1);
            to = path.elementAt(i + 2);
            // A curve takes three path elements, its first control point and two data elements;
            // the loop has to skip the two that were read here.
            i += 2;
        } else {
            continue;
        }
        // Tangents of a curve whose control points coincide with its ends fall back to
        // the next distinct point.
        const QPointF startDir = c1 != from ? c1 : (c2 != from ? c2 : to);
        const QPointF endDir = c2 != to ? c2 : (c1 != to ? c1 : from);
        // A reference into the list, so the direction out is written before the next vertex is
        // appended: appending may move the entries.
        Vertex& last = vertices.last();
        last.out = angle(from, startDir);
        last.hasOut = startDir != from;
        Vertex next { to };
        next.in = angle(endDir, to);
        next.hasIn = endDir != to;
        vertices.append(next);
    }
    if (vertices.isEmpty())
        return result;
    // The box the shape's own paint servers span.
    const QRectF shapeBox = shape.fill.kind > ECSVGPaint::Color || shape.stroke.kind > ECSVGPaint::Color
        ? shape.outline().boundingRect()
        : QRectF();
    // The direction half way through the turn at a vertex, for markers in the middle of a path.
    // Arriving at 170° and leaving at -170° differ by -340°, which is brought to 20°, and the
    // result is 180°. A plain average would give 0° and point backwards.
    auto bisect = [](const Vertex& v) {
        if (!v.hasIn)
            return v.out;
        if (!v.hasOut)
            return v.in;
        double d = v.out - v.in;
        while (d > 180)
            d -= 360;
        while (d < -180)
            d += 360;
        return v.in + d / 2;
    };
    // Builds one copy of the referenced marker at a vertex. It returns without a copy when the
    // reference leads to no marker element, when a limit is met or when nothing would be visible.
    // The cheap tests stand before the work of building.
    auto place = [&](const QString& reference, const Vertex& v, double direction, bool isStart) {
        const QString id = ECSVGValueParser::parseUrlReference(reference);
        if (id.isEmpty())
            return;
        const Element* marker = m_ids.value(id);
        if (!marker || marker->tag != Tag::Marker)
            return;
        // A marker whose content uses the same marker again would never end; the depth catches
        // longer chains of different markers.
        if (m_active.contains(marker) || m_depth > 16) {
            warn(QStringLiteral("A marker that draws itself was left out."));
            return;
        }
        // Every copy costs what its content holds: once the copies hold the most a drawing
        // may, the rest are left out (and counted for the warning) before they are built.
        if (m_markerPoints >= ECSVGParser::maximumMarkerPoints) {
            ++m_markersLeftOut;
            return;
        }
        if (!spend())
            return;
        // A marker is drawn where it is referenced, even with display: none on it or
        // around it.
        const Style markerStyle = documentStyle(marker);
        const double width = length(marker, QStringLiteral("markerWidth"), 0, 3, markerStyle);
        const double height = length(marker, QStringLiteral("markerHeight"), 1, 3, markerStyle);
        if (!(width > 0) || !(height > 0))
            return;
        // Anything that is neither a keyword nor an angle leaves the rotation at 0. With
        // auto-start-reverse the marker at the start is turned by half a circle, so that one
        // arrowhead can point outwards at both ends.
        const QString orient = marker->attribute(QStringLiteral("orient")).trimmed();
        double rotation = 0;
        if (orient == QLatin1String("auto"))
            rotation = direction;
        else if (orient == QLatin1String("auto-start-reverse"))
            rotation = isStart ? direction + 180 : direction;
        else if (const auto degrees = angleInDegrees(orient))
            rotation = *degrees;
        // By default a marker is measured in stroke widths: one 3 wide on a stroke of 2 covers 6
        // units. The scale comes before the rotation and the move to the vertex, so it does not
        // shift the vertex.
        QTransform t;
        if (marker->attribute(QStringLiteral("markerUnits")) != QLatin1String("userSpaceOnUse"))
            t = QTransform::fromScale(shape.strokeWidth, shape.strokeWidth);
        t = t * QTransform().rotate(rotation) * QTransform::fromTranslate(v.point.x(), v.point.y());
        const ViewBox box = parseViewBox(marker->attribute(QStringLiteral("viewBox")));
        QTransform content;
        if (box.valid) {
            if (!(box.rect.width() > 0) || !(box.rect.height() > 0))
                return;
            content = viewBoxTransform(box.rect, QRectF(0, 0, width, height),
                                       marker->attribute(QStringLiteral("preserveAspectRatio")));
        }
        // refX/refY are in the marker's content coordinates and land on the vertex.
        const QPointF ref = content.map(QPointF(length(marker, QStringLiteral("refX"), 0, 0, markerStyle),
                                                length(marker, QStringLiteral("refY"), 1, 0, markerStyle)));
        auto node = std::make_unique<ECSVGNode>();
        node->elementName = QStringLiteral("marker");
        node->id = marker->attribute(QStringLiteral("id"));
        // Reads from left to right: content to the marker's own size, reference point to zero,
        // then scale, turn and move to the vertex. With a viewBox of 10 shown at a width of 3, a
        // refX of 10 becomes 3 and lands exactly on the vertex.
        node->transform = content * QTransform::fromTranslate(-ref.x(), -ref.y()) * t;
        // The inverse is needed below for the context paint, so a transform without one ends here.
        if (!finiteTransform(node->transform) || !node->transform.isInvertible())
            return;
        const QString overflow = marker->attribute(QStringLiteral("overflow"));
        if (overflow != QLatin1String("visible") && overflow != QLatin1String("auto")) {
            // The marker's viewport, in its content's coordinates.
            QPainterPath clip;
            clip.addRect(QRectF(0, 0, width, height));
            node->clipPath = content.inverted().map(clip);
        }
        // From here to the matching removals there is no return, so the active set, the depth, the
        // viewport and the context paint come back as they were, even after an error.
        m_active.insert(marker);
        ++m_depth;
        m_viewports.append(box.valid ? box.rect.size() : QSizeF(width, height));
        // Marker content inherits from where the marker stands, with the shape's paint
        // as context-fill and context-stroke: a gradient or pattern keeps the shape's
        // space and box, seen from the marker's content.
        const QTransform shapeToContent = node->transform.inverted();
        m_contextPaint.append({ paintSeenFrom(shape.fill, shapeBox, shapeToContent),
                                paintSeenFrom(shape.stroke, shapeBox, shapeToContent),
                                {},
                                {},
                                {} });
        for (const auto& child : marker->children) {
            if (!error.isEmpty())
                break;
            if (auto built = buildElement(child.get(), markerStyle))
                node->children.push_back(std::move(built));
        }
        m_contextPaint.removeLast();
        m_viewports.removeLast();
        --m_depth;
        m_active.remove(marker);
        if (node->children.empty())
            return;
        // Counts one for each node of the copy plus its path elements: a marker node that holds a
        // single shape of four elements costs 1 + 5 = 6. The list of pending nodes replaces
        // recursion.
        qint64 cost = 0;
        std::vector<const ECSVGNode*> pending { node.get() };
        while (!pending.empty()) {
            const ECSVGNode* next = pending.back();
            pending.pop_back();
            cost += 1 + next->path.elementCount();
            for (const auto& child : next->children)
                pending.push_back(child.get());
        }
        // A copy that would pass the limit is thrown away and the count is set to the limit, so
        // later markers are turned away before they are built.
        if (m_markerPoints + cost > ECSVGParser::maximumMarkerPoints) {
            m_markerPoints = ECSVGParser::maximumMarkerPoints;
            ++m_markersLeftOut;
            return;
        }
        m_markerPoints += cost;
        result.push_back(std::move(node));
    };
    // The first vertex takes the start marker, the last the end marker, those between the middle
    // one. At the ends the one direction that exists is used, with the other as a stand-by.
    for (qsizetype i = 0; i < vertices.size() && error.isEmpty(); ++i) {
        const Vertex& v = vertices[i];
        if (i == 0)
            place(style.markerStart, v, v.hasOut ? v.out : v.in, true);
        else if (i == vertices.size() - 1)
            place(style.markerEnd, v, v.hasIn ? v.in : v.out, false);
        else
            place(style.markerMid, v, bisect(v), false);
    }
    // A path of one vertex is its own start and end; the loop gave it the start marker, so the end
    // marker is placed here.
    if (vertices.size() == 1)
        place(style.markerEnd, vertices.first(), 0, false);
    return result;
}

// Turns the paint properties of a Style into the node's resolved ones. The node's outline must be
// complete first, path or text with font and origin, since the box of a gradient or pattern is
// measured on it.
void Builder::applyPaint(ECSVGNode& node, const Style& style)
{
    // Paint servers in bounding-box units need the outline's bounds.
    QRectF box;
    auto needsBox = [](const QString& spec) {
        return spec.startsWith(QLatin1String("url(")) || spec.startsWith(QLatin1String("context-"));
    };
    // Measured only when one of the paints may need it: for text the outline means laying out the
    // font.
    if (needsBox(style.fill) || needsBox(style.stroke))
        box = node.outline().boundingRect();
    // An invisible element keeps its node and its outline and loses just its paint, so it still
    // counts in the bounds of a group.
    node.fill = style.visible ? resolvePaint(style.fill, style.color, box) : ECSVGPaint();
    node.stroke = style.visible ? resolvePaint(style.stroke, style.color, box) : ECSVGPaint();
    node.fillOpacity = style.fillOpacity;
    node.strokeOpacity = style.strokeOpacity;
    node.fillRule = style.fillRule;
    // Percentages are of the diagonal, and unreadable text gives a width of 1. A width of zero or
    // less removes the stroke, which also keeps later divisions by the width valid.
    node.strokeWidth = lengthValue(style.strokeWidth, 2, 1, style.fontSize);
    if (!(node.strokeWidth > 0))
        node.stroke = ECSVGPaint();
    node.lineCap = style.lineCap;
    node.lineJoin = style.lineJoin;
    node.miterLimit = style.miterLimit;
    node.dashOffset = lengthValue(style.dashOffset, 2, 0, style.fontSize);
    if (style.dashArray != QLatin1String("none")) {
        QList<double> dashes;
        bool valid = true;
        // Commas and spaces separate alike. The fallback of -1 lets an unreadable part be treated
        // like a negative one.
        for (const QString& part : QString(style.dashArray).replace(u',', u' ').split(u' ', Qt::SkipEmptyParts)) {
            const double v = lengthValue(part, 2, -1, style.fontSize);
            if (v < 0) {
                valid = false; // a negative or unreadable length makes the line solid
                break;
            }
            dashes.append(v);
        }
        double total = 0;
        for (double d : dashes)
            total += d;
        // An odd list is repeated so that dashes and gaps alternate: 5, 3, 2 becomes 5, 3, 2, 5,
        // 3, 2. Dashes that add up to zero leave the line solid.
        if (valid && total > 0) {
            if (dashes.size() % 2)
                dashes += dashes;
            node.dashArray = dashes;
        }
    }
}

// Resolves the text of a fill or stroke for a shape with the given bounds. It calls itself for the
// fallback after a reference and for a paint server named by a use. "none", an empty text and
// whatever cannot be resolved come back as no paint.
ECSVGPaint Builder::resolvePaint(const QString& spec, const QColor& currentColor, const QRectF& box)
{
    ECSVGPaint paint;
    const QString value = spec.trimmed();
    if (value.isEmpty() || value == QLatin1String("none"))
        return paint;
    if (value.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0) {
        paint.kind = ECSVGPaint::Color;
        paint.color = currentColor;
        return paint;
    }
    if (value == QLatin1String("context-fill") || value == QLatin1String("context-stroke")) {
        // Outside a marker or a use there is no context: nothing is painted.
        if (m_contextPaint.isEmpty())
            return paint;
        const bool fill = value == QLatin1String("context-fill");
        // A use that names a gradient or pattern leaves its text here; other paints are already
        // resolved and returned as they are.
        const QString server = fill ? m_contextPaint.last().fillServer : m_contextPaint.last().strokeServer;
        if (server.isEmpty())
            return fill ? m_contextPaint.last().fill : m_contextPaint.last().stroke;
        // Resolved in the context's own surroundings.
        const ContextPaint context = m_contextPaint.takeLast();
        paint = resolvePaint(server, context.color, box);
        m_contextPaint.append(context);
        return paint;
    }
    if (value.startsWith(QLatin1String("url("))) {
        const QString id = ECSVGValueParser::parseUrlReference(value);
        // An unclosed "url(" has no fallback; taking the whole value again would recurse forever.
        const qsizetype close = value.indexOf(u')');
        const QString fallbackText = close < 0 ? QString() : value.mid(close + 1).trimmed();
        auto fallback = [&]() {
            return fallbackText.isEmpty() || fallbackText.startsWith(QLatin1String("url("))
                ? ECSVGPaint()
                : resolvePaint(fallbackText, currentColor, box);
        };
        const Element* target = m_ids.value(id);
        // Servers measured on the bounding box have nothing to measure when a side is zero, as
        // with a horizontal line.
        const bool emptyBox = !(box.width() > 0) || !(box.height() > 0);
        if (target && (target->tag == Tag::LinearGradient || target->tag == Tag::RadialGradient)) {
            const auto gradient = resolveGradient(target);
            if (!gradient || gradient->stops.isEmpty())
                return paint;
            // A gradient over a box without area is not drawn; the fallback is.
            if (gradient->objectBoundingBox && emptyBox)
                return fallback();
            // Set before the kind is decided, so that a real gradient too carries a plain colour
            // to stand for it.
            paint.color = gradient->stops.first().second;
            // One stop, or a radial gradient without radius, is one colour: the last stop's.
            if (gradient->stops.size() == 1 || (gradient->type == ECSVGGradient::Radial && gradient->r == 0)) {
                paint.kind = ECSVGPaint::Color;
                paint.color = gradient->stops.last().second;
                return paint;
            }
            paint.kind = ECSVGPaint::Gradient;
            paint.gradient = gradient;
            return paint;
        }
        if (target && target->tag == Tag::Pattern) {
            // The pattern is being built at this moment, so this shape is part of its own content
            // and expanding it again would not end.
            if (m_active.contains(target)) {
                warn(QStringLiteral("A pattern that paints itself was left out."));
                return fallback();
            }
            if (auto pattern = resolvePattern(target, box)) {
                paint.kind = ECSVGPaint::Pattern;
                paint.pattern = std::move(pattern);
                // A pattern has no single colour that could represent it, so a transparent one is
                // set.
                paint.color = QColor(0, 0, 0, 0);
                return paint;
            }
            return fallback();
        }
        if (target)
            warn(QStringLiteral("<%1> paint is not supported; its fallback was used.").arg(target->name));
        else
            warn(QStringLiteral("The paint \"%1\" refers to nothing.").arg(value.left(60)));
        return fallback();
    }
    if (const auto color = ECSVGValueParser::parseColor(value)) {
        paint.kind = ECSVGPaint::Color;
        paint.color = *color;
        return paint;
    }
    warn(QStringLiteral("The colour \"%1\" could not be read.").arg(value.left(40)));
    return paint;
}

// The element and those it names by href, while they are of the accepted kind; bounded and
// free of cycles, since a document may name itself.
QList<const Element*> Builder::hrefChain(const Element* e, const std::function<bool(Tag)>& accepts) const
{
    QList<const Element*> chain;
    // The chain begins with the element itself when its kind is accepted. It ends at an element of
    // another kind, at a reference that leads outside the document or to nothing, at one already
    // in the chain, or after 32 entries.
    for (const Element* g = e; g && chain.size() < 32 && !chain.contains(g);) {
        if (!accepts(g->tag))
            break;
        chain.append(g);
        const QString href = g->href();
        g = href.startsWith(u'#') ? m_ids.value(href.mid(1)) : nullptr;
    }
    return chain;
}

// The first value of the attribute along the chain: the element's own, then inherited.
QString Builder::inheritedAttribute(const QList<const Element*>& chain, const QString& key)
{
    for (const Element* g : chain)
        if (g->has(key))
            return g->attribute(key);
    return {};
}

// Made anew for the shape it paints, because tile and content may be measured on that shape's box;
// this is why patterns are not cached as gradients are. A null result means the pattern cannot be
// drawn, and resolvePaint then takes the fallback.
std::shared_ptr<const ECSVGPattern> Builder::resolvePattern(const Element* e, const QRectF& box)
{
    // The chain of patterns this one takes missing attributes and children from.
    const QList<const Element*> chain = hrefChain(e, [](Tag tag) { return tag == Tag::Pattern; });
    auto attribute = [&](const QString& key) { return inheritedAttribute(chain, key); };
    // The content comes whole from the first pattern in the chain that has element children;
    // content of several patterns is not mixed.
    const Element* withChildren = nullptr;
    for (const Element* g : chain) {
        for (const auto& child : g->children)
            if (child->tag != Tag::CharacterData) {
                withChildren = g;
                break;
            }
        if (withChildren)
            break;
    }
    if (!withChildren)
        return nullptr;
    // The two defaults differ: the tile is measured on the shape's box unless stated otherwise,
    // its content in user units unless stated otherwise.
    const bool boxUnits = attribute(QStringLiteral("patternUnits")) != QLatin1String("userSpaceOnUse");
    const bool contentBoxUnits = attribute(QStringLiteral("patternContentUnits")) == QLatin1String("objectBoundingBox");
    const bool emptyBox = !(box.width() > 0) || !(box.height() > 0);
    if ((boxUnits || contentBoxUnits) && emptyBox)
        return nullptr;
    // Axes 0 and 1 are the corner, 2 and 3 the size; in box units only the corner includes the
    // box's position. With a box at x 50, 200 wide, x = 0.1 gives 70 and a width of 25% gives 50.
    auto coordinate = [&](const char* key, int axis) {
        auto l = ECSVGValueParser::parseLength(attribute(QString::fromLatin1(key)));
        if (!l)
            l = ECSVGValueParser::Length();
        if (boxUnits) {
            const double f = l->unit == ECSVGValueParser::UnitPercent ? l->value / 100 : l->value;
            return axis == 0 ? box.x() + f * box.width()
                : axis == 1  ? box.y() + f * box.height()
                : axis == 2  ? f * box.width()
                             : f * box.height();
        }
        // The remainder maps the four axes onto width and height: 0 and 2 are horizontal, 1 and 3
        // vertical.
        return ECSVGValueParser::lengthToUserUnits(*l, percentBase(axis % 2), 16);
    };
    const QRectF tile(coordinate("x", 0), coordinate("y", 1), coordinate("width", 2), coordinate("height", 3));
    if (!(tile.width() > 0) || !(tile.height() > 0) || !std::isfinite(tile.width()) || !std::isfinite(tile.height()))
        return nullptr;
    auto pattern = std::make_shared<ECSVGPattern>();
    pattern->tile = tile;
    QString patternTransform = attribute(QStringLiteral("patternTransform"));
    if (patternTransform.isEmpty())
        patternTransform = attribute(QStringLiteral("transform"));
    if (const QString t = withoutCSSUnits(patternTransform); !t.isEmpty()) {
        // An unreadable transform is ignored; one that flattens the tiles shows nothing.
        if (const auto transform = ECSVGValueParser::parseTransform(t)) {
            if (!transform->isInvertible())
                return nullptr;
            pattern->transform = aboutOrigin(e, *transform);
        }
    }
    // Content space → pattern space.
    QTransform content;
    const ViewBox viewBox = parseViewBox(attribute(QStringLiteral("viewBox")));
    if (viewBox.valid) {
        if (!(viewBox.rect.width() > 0) || !(viewBox.rect.height() > 0))
            return nullptr;
        // A viewBox decides the scale of the content by itself, and patternContentUnits is then
        // not looked at.
        content = viewBoxTransform(viewBox.rect, tile, attribute(QStringLiteral("preserveAspectRatio")));
    } else {
        // The content starts at the tile's corner. In box units it is scaled first: with a box 200
        // wide, 0.5 becomes 100, and the tile's x is added to that.
        if (contentBoxUnits)
            content = QTransform(box.width(), 0, 0, box.height(), 0, 0);
        content = content * QTransform::fromTranslate(tile.x(), tile.y());
    }
    if (!finiteTransform(content))
        return nullptr;
    auto group = std::make_unique<ECSVGNode>();
    group->transform = content;
    // The whole chain is marked, so content that paints with a pattern this one inherits from is
    // refused as well.
    for (const Element* g : chain)
        m_active.insert(g);
    ++m_depth;
    // The content inherits from the place in the document of the pattern that holds it, not from
    // the shape being painted.
    const Style style = documentStyle(withChildren);
    // Beyond 64 levels the content is left empty, and the pattern then paints nothing.
    if (m_depth <= 64) {
        // Percentages inside the content are of the viewBox, or of the tile when there is none.
        m_viewports.append(viewBox.valid ? viewBox.rect.size() : tile.size());
        for (const auto& child : withChildren->children) {
            if (!error.isEmpty())
                break;
            if (auto built = buildElement(child.get(), style))
                group->children.push_back(std::move(built));
        }
        m_viewports.removeLast();
    }
    --m_depth;
    for (const Element* g : chain)
        m_active.remove(g);
    pattern->content = std::move(group);
    return pattern;
}

// Resolved once and shared by the shapes that use it. That works because box fractions are kept as
// fractions here and are turned into coordinates by whoever paints. The returned gradient may have
// no stops; resolvePaint tests for that.
std::shared_ptr<const ECSVGGradient> Builder::resolveGradient(const Element* e)
{
    if (const auto it = m_gradients.constFind(e); it != m_gradients.constEnd())
        return it.value();
    // The chain of gradients this one takes missing attributes and stops from.
    const QList<const Element*> chain
        = hrefChain(e, [](Tag tag) { return tag == Tag::LinearGradient || tag == Tag::RadialGradient; });
    auto attribute = [&](const QString& key) { return inheritedAttribute(chain, key); };
    auto gradient = std::make_shared<ECSVGGradient>();
    // The kind is the element's own; a radial gradient may take its stops from a linear one and
    // still be radial.
    gradient->type = e->tag == Tag::RadialGradient ? ECSVGGradient::Radial : ECSVGGradient::Linear;
    gradient->objectBoundingBox = attribute(QStringLiteral("gradientUnits")) != QLatin1String("userSpaceOnUse");
    // A transform written as "transform" means the gradient's transform.
    QString gradientTransform = attribute(QStringLiteral("gradientTransform"));
    if (gradientTransform.isEmpty())
        gradientTransform = attribute(QStringLiteral("transform"));
    if (const QString t = withoutCSSUnits(gradientTransform); !t.isEmpty())
        if (const auto transform = ECSVGValueParser::parseTransform(t); transform && transform->isInvertible())
            gradient->transform = aboutOrigin(e, *transform);
    const QString spread = attribute(QStringLiteral("spreadMethod"));
    gradient->spread = spread == QLatin1String("reflect") ? QGradient::ReflectSpread
        : spread == QLatin1String("repeat")               ? QGradient::RepeatSpread
                                                          : QGradient::PadSpread;
    // Points and radii come only from gradients of this one's own kind; units, transform,
    // spread and stops from any gradient it names.
    auto geometry = [&](const QString& key) {
        for (const Element* g : chain)
            if (g->tag == e->tag && g->has(key))
                return g->attribute(key);
        return QString();
    };
    // Reads a point or radius with a percentage as its default. In box units 50% becomes the
    // fraction 0.5; in user space it is half of the viewport along the axis, and for radii, axis
    // 2, half of its diagonal.
    auto coordinate = [&](const char* key, int axis, const char* fallback) {
        QString text = geometry(QString::fromLatin1(key));
        if (text.isEmpty())
            text = QString::fromLatin1(fallback);
        const auto l = ECSVGValueParser::parseLength(text);
        if (!l)
            return ECSVGValueParser::parseLength(QString::fromLatin1(fallback))->value / 100.0;
        if (gradient->objectBoundingBox)
            return l->unit == ECSVGValueParser::UnitPercent ? l->value / 100.0 : l->value;
        return ECSVGValueParser::lengthToUserUnits(*l, percentBase(axis), 16);
    };
    if (gradient->type == ECSVGGradient::Linear) {
        gradient->x1 = coordinate("x1", 0, "0%");
        gradient->y1 = coordinate("y1", 1, "0%");
        gradient->x2 = coordinate("x2", 0, "100%");
        gradient->y2 = coordinate("y2", 1, "0%");
    } else {
        gradient->cx = coordinate("cx", 0, "50%");
        gradient->cy = coordinate("cy", 1, "50%");
        // A negative radius is an error: the radius keeps its initial value.
        gradient->r = coordinate("r", 2, "50%");
        if (gradient->r < 0)
            gradient->r = gradient->objectBoundingBox ? 0.5 : 0.5 * percentBase(2);
        // A focal point that is not given lies in the centre. Centre and radius are therefore read
        // before it.
        gradient->fx = geometry(QStringLiteral("fx")).isEmpty() ? gradient->cx : coordinate("fx", 0, "50%");
        gradient->fy = geometry(QStringLiteral("fy")).isEmpty() ? gradient->cy : coordinate("fy", 1, "50%");
        gradient->fr = std::max(0.0, coordinate("fr", 2, "0%"));
        // A focal point outside the end circle moves onto it, just inside, towards the centre.
        const double distance = std::hypot(gradient->fx - gradient->cx, gradient->fy - gradient->cy);
        // With the centre at 0.5, a radius of 0.5 and fx = 1.5, the distance is 1 and k is 0.4995,
        // which brings fx to 0.9995. A radius of zero is left alone, as resolvePaint paints it as
        // one colour.
        if (gradient->r > 0 && distance > gradient->r * 0.999) {
            const double k = gradient->r * 0.999 / distance;
            gradient->fx = gradient->cx + (gradient->fx - gradient->cx) * k;
            gradient->fy = gradient->cy + (gradient->fy - gradient->cy) * k;
        }
    }
    // The first gradient in the chain that has stops supplies them all; lists are not merged. The
    // flag is needed because the loop is left for two reasons, no more children or no more room.
    for (const Element* g : chain) {
        bool any = false;
        double last = 0;
        for (const auto& child : g->children) {
            if (child->tag != Tag::Stop)
                continue;
            any = true;
            // Kept within what a document may hold (the importer may add one step before them).
            if (gradient->stops.size() >= ECDocumentLimits::maximumGradientSteps - 1)
                break;
            QString offsetText = child->attribute(QStringLiteral("offset")).trimmed();
            const bool percent = offsetText.endsWith(u'%');
            if (percent)
                offsetText.chop(1);
            double offset = ECSVGValueParser::parseNumber(offsetText).value_or(0);
            offset = clamp01(percent ? offset / 100 : offset);
            // Offsets do not go backwards: after 0.6 an offset of 0.4 counts as 0.6. This keeps
            // the list in the order that QGradientStops expects.
            offset = std::max(offset, last);
            last = offset;
            // Stops inherit from where the gradient stands, not from what it paints.
            const Style stopStyle = computeStyle(child.get(), documentStyle(g));
            QColor color = stopStyle.stopColor.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0
                ? stopStyle.color
                : ECSVGValueParser::parseColor(stopStyle.stopColor).value_or(QColor(Qt::black));
            // The colour's own alpha and stop-opacity multiply: 0.5 and 0.5 give 0.25.
            color.setAlphaF(float(color.alphaF() * stopStyle.stopOpacity));
            gradient->stops.append({ offset, color });
        }
        if (any)
            break;
    }
    m_gradients.insert(e, gradient);
    return gradient;
}

// Builds a copy of the referenced element inside a group that carries the offset of x and y. The
// copy inherits from the use and not from where the target stands, so two uses of one shape can
// have different colours. buildElement adds the use's own opacity, transform and clip to the
// group.
std::unique_ptr<ECSVGNode> Builder::buildUse(const Element* e, const Style& style)
{
    const QString href = e->href();
    if (!href.startsWith(u'#')) {
        if (!href.isEmpty())
            warn(QStringLiteral("A reference to another file (\"%1\") was left out.").arg(href.left(80)));
        return nullptr;
    }
    const Element* target = m_ids.value(href.mid(1));
    if (!target)
        return nullptr;
    // A use that contains its own target, directly or through other uses, draws nothing.
    for (const Element* a = e; a; a = a->parent)
        if (a == target)
            return nullptr;
    // A use within the target's copy may lead back to the target although it is no ancestor in the
    // document; the set of active elements notices that.
    if (m_active.contains(target) || m_depth > 64) {
        warn(QStringLiteral("A circular reference was left out."));
        return nullptr;
    }
    auto node = std::make_unique<ECSVGNode>();
    node->transform = QTransform::fromTranslate(length(e, QStringLiteral("x"), 0, 0, style),
                                                length(e, QStringLiteral("y"), 1, 0, style));
    // Matched by the removal below; the code between has no return, so the mark cannot be left
    // behind.
    m_active.insert(target);
    ++m_depth;
    {
        ContextPaint context;
        // Runs before the new context is pushed, so context-fill written on the use itself still
        // means the paint of the marker or use around it. A reference to a paint server is stored
        // as text, since its box is not known yet.
        auto take = [&](const QString& spec, ECSVGPaint& paint, QString& server) {
            if (spec.trimmed().startsWith(QLatin1String("url(")))
                server = spec;
            else
                paint = resolvePaint(spec, style.color, QRectF());
        };
        take(style.fill, context.fill, context.fillServer);
        take(style.stroke, context.stroke, context.strokeServer);
        context.color = style.color;
        m_contextPaint.append(context);
    }
    std::unique_ptr<ECSVGNode> child;
    // A symbol is not drawn by buildElement, and the sizes given on the use must reach the
    // viewport of a symbol or svg. Both are therefore built here directly, with the node charged
    // by hand.
    if (target->tag == Tag::Symbol || target->tag == Tag::Svg) {
        const Style targetStyle = computeStyle(target, style);
        if (targetStyle.displayed && spend()) {
            // A size on the use overrides the target's own, and without either the viewport around
            // is filled. The offsets x and y of an svg are its own, while a symbol starts at zero.
            auto side = [&](const QString& key, int axis) {
                return e->has(key) ? length(e, key, axis, 0, style)
                                   : length(target, key, axis, percentBase(axis), style);
            };
            const QRectF viewport(target->tag == Tag::Svg ? length(target, QStringLiteral("x"), 0, 0, style) : 0,
                                  target->tag == Tag::Svg ? length(target, QStringLiteral("y"), 1, 0, style) : 0,
                                  side(QStringLiteral("width"), 0), side(QStringLiteral("height"), 1));
            child = buildViewport(target, targetStyle, viewport);
            if (child) {
                // These fields are otherwise set by buildElement, which was not called for this
                // child.
                child->elementName = target->name;
                child->id = target->attribute(QStringLiteral("id"));
                child->opacity = targetStyle.opacity;
            }
        }
    } else {
        child = buildElement(target, style);
    }
    m_contextPaint.removeLast();
    --m_depth;
    m_active.remove(target);
    if (!child)
        return nullptr;
    node->children.push_back(std::move(child));
    return node;
}

// Makes the group for an svg or symbol: its coordinates are those of the content, and its
// transform takes them to the viewport in the parent. A viewport or viewBox without area gives
// nothing. Names, opacity and the element's own transform are left to the caller.
std::unique_ptr<ECSVGNode> Builder::buildViewport(const Element* e, const Style& style, const QRectF& viewport)
{
    if (!(viewport.width() > 0) || !(viewport.height() > 0))
        return nullptr;
    auto node = std::make_unique<ECSVGNode>();
    const ViewBox box = parseViewBox(e->attribute(QStringLiteral("viewBox")));
    if (box.valid && (box.rect.width() <= 0 || box.rect.height() <= 0))
        return nullptr;
    if (box.valid) {
        node->transform = viewBoxTransform(box.rect, viewport, e->attribute(QStringLiteral("preserveAspectRatio")));
        if (!finiteTransform(node->transform) || !node->transform.isInvertible())
            return nullptr;
    } else {
        node->transform = QTransform::fromTranslate(viewport.x(), viewport.y());
    }
    // Content outside the viewport is hidden, as overflow is hidden by default.
    const QString overflow = e->attribute(QStringLiteral("overflow"));
    if (overflow != QLatin1String("visible") && overflow != QLatin1String("auto")) {
        QPainterPath clip;
        clip.addRect(viewport);
        // The viewport is known in the parent's coordinates while a clip belongs to the node's
        // own, so the rectangle is taken back through the transform.
        node->clipPath = node->transform.inverted().map(clip);
    }
    // Pushed for the children alone. The viewport passed in was measured by the caller against the
    // surroundings, before this entry existed.
    m_viewports.append(box.valid ? box.rect.size() : viewport.size());
    buildChildren(e, node.get(), style);
    m_viewports.removeLast();
    return node;
}

// Lays text out in three steps. `walk` goes through the element and its spans with a pen and makes
// one run for each piece of characters in one style. Spaces at the end are then trimmed, and last
// the runs of a chunk are shifted to their anchor, which needs the final widths. A single run is
// returned as it is, several in a group.
std::unique_ptr<ECSVGNode> Builder::buildText(const Element* e, const Style& style)
{
    // Qt's font classes need a QGuiApplication; asking for metrics without one would end the
    // program.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        warn(QStringLiteral("Text needs fonts, which need a GUI application; it was left out."));
        return nullptr;
    }
    auto group = std::make_unique<ECSVGNode>();
    QPointF pen;
    // Starts true so that leading spaces disappear. It is shared by all spans of the text, so a
    // space that ends one span swallows the space that begins the next.
    bool lastWasSpace = true;
    // A stretch of runs that is anchored as a whole. It reaches from firstRun up to the firstRun
    // of the next chunk, or to the last run.
    struct Chunk {
        int firstRun = 0;
        int anchor = 0;
    };
    QList<Chunk> chunks { { 0, style.textAnchor } };
    std::vector<std::unique_ptr<ECSVGNode>> runs;

    // Lists of positions, one for each character, are not followed: "10 20 30" places the text at
    // 10. The fallback keeps the pen where it is.
    auto firstNumber = [&](const Element* el, const QString& key, int axis, double fallback, const Style& s) {
        const QString text = el->attribute(key).trimmed();
        if (text.isEmpty())
            return fallback;
        return lengthValue(text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts).value(0), axis,
                           fallback, s.fontSize);
    };
    // Widths are measured at 1000 pixels and scaled down, which avoids the rounding of small
    // sizes: an advance of 600 is 7.2 at size 12. ECSVGNode::outline and the anchoring below set
    // up the font in the same way; they must stay alike, or runs would overlap or drift apart.
    auto advanceFont = [](const Style& s) {
        QFont font;
        font.setFamily(installedFamily(s.fontFamily).isEmpty() ? QStringLiteral("DejaVu Sans")
                                                               : installedFamily(s.fontFamily));
        font.setPixelSize(1000);
        font.setWeight(QFont::Weight(s.fontWeight));
        font.setItalic(s.italic);
        return font;
    };

    std::function<void(const Element*, const Style&)> walk = [&](const Element* el, const Style& s) {
        const bool preserve = el->attribute(QStringLiteral("xml:space")) == QLatin1String("preserve");
        if (el->has(QStringLiteral("x")) || el->has(QStringLiteral("y"))) {
            const double x = firstNumber(el, QStringLiteral("x"), 0, pen.x(), s);
            pen = QPointF(x, firstNumber(el, QStringLiteral("y"), 1, pen.y(), s));
            // A given x begins a new chunk, because anchoring is relative to it, while y alone
            // only moves the pen. Before the first run there is nothing to separate, and the
            // initial chunk serves.
            if (el->has(QStringLiteral("x")) && !runs.empty())
                chunks.append({ int(runs.size()), s.textAnchor });
        }
        // Relative offsets add to the position, whether that was just set or is where the last run
        // ended.
        pen += QPointF(firstNumber(el, QStringLiteral("dx"), 0, 0, s), firstNumber(el, QStringLiteral("dy"), 1, 0, s));
        for (const auto& child : el->children) {
            if (!error.isEmpty())
                return;
            if (child->tag == Tag::CharacterData) {
                QString text = child->text;
                if (preserve) {
                    text.replace(u'\n', u' ').replace(u'\t', u' ').replace(u'\r', u' ');
                } else {
                    // Line breaks vanish and tabs become spaces, then runs of spaces shrink to
                    // one. With the space between "a" and "b" doubled, the first one is kept and
                    // the second is skipped.
                    text.remove(u'\n').remove(u'\r').replace(u'\t', u' ');
                    QString collapsed;
                    for (QChar c : text) {
                        if (c == u' ' && lastWasSpace)
                            continue;
                        collapsed.append(c);
                        lastWasSpace = c == u' ';
                    }
                    text = collapsed;
                }
                if (text.isEmpty())
                    continue;
                // Each part becomes an object of its own: a text of thousands of parts
                // keeps the first ones, and says how many it left out.
                if (runs.size() >= size_t(ECSVGParser::maximumTextRuns)) {
                    // Counted and passed over rather than ended with an error, so that the total
                    // for the warning is right.
                    ++m_textRunsLeftOut;
                    continue;
                }
                // A refusal here has set `error`, and the test at the top of the loop ends the
                // walk on the next round.
                if (!spend())
                    continue;
                auto run = std::make_unique<ECSVGNode>();
                run->kind = ECSVGNode::Text;
                run->elementName = QStringLiteral("text");
                run->text = text;
                run->fontFamily = installedFamily(s.fontFamily);
                run->fontSize = s.fontSize;
                run->fontWeight = s.fontWeight;
                run->italic = s.italic;
                run->textOrigin = pen;
                // Comes after text, font and origin are set: gradients and patterns are resolved
                // for the outline of this run, and the outline is laid out from those fields.
                applyPaint(*run, s);
                const QFontMetricsF metrics(advanceFont(s));
                // The pen is moved by the advance and not by the drawn width, so spaces take their
                // place as well.
                pen.rx() += metrics.horizontalAdvance(text) * s.fontSize / 1000.0;
                runs.push_back(std::move(run));
            } else if (child->tag == Tag::Tspan || child->tag == Tag::A) {
                if (!spend())
                    return;
                const Style childStyle = computeStyle(child.get(), s);
                if (childStyle.displayed)
                    walk(child.get(), childStyle);
            } else if (child->tag == Tag::Tref) {
                // The characters of the referenced element, as if written here.
                if (!spend())
                    return;
                const Style childStyle = computeStyle(child.get(), s);
                const Element* target = child->href().startsWith(u'#') ? m_ids.value(child->href().mid(1)) : nullptr;
                if (!childStyle.displayed || !target)
                    continue;
                QString characters;
                std::vector<const Element*> stack { target };
                // An explicit stack, with the children pushed last to first, gathers the
                // characters in document order. The size is tested before each element is taken,
                // so the total may exceed 100000 by one piece of text.
                while (!stack.empty() && characters.size() < 100000) {
                    const Element* el = stack.back();
                    stack.pop_back();
                    if (el->tag == Tag::CharacterData)
                        characters += el->text;
                    for (auto it = el->children.rbegin(); it != el->children.rend(); ++it)
                        stack.push_back(it->get());
                }
                // Stands in for a span written at this place: the tref's attributes move the pen
                // as a tspan's would, and the gathered characters are its one child. It lives on
                // the stack, which is fine because its style was computed from the real element,
                // so this address does not enter the caches.
                Element stand;
                stand.setName(QStringLiteral("tspan"));
                stand.attributes = child->attributes;
                stand.parent = child->parent;
                auto text = std::make_unique<Element>();
                text->setName(QStringLiteral("#text"));
                text->text = characters;
                text->parent = &stand;
                stand.children.push_back(std::move(text));
                walk(&stand, childStyle);
            }
        }
    };
    walk(e, style);
    if (!error.isEmpty())
        return nullptr;
    // Trailing spaces are not drawn.
    while (!runs.empty()) {
        ECSVGNode& last = *runs.back();
        if (e->attribute(QStringLiteral("xml:space")) == QLatin1String("preserve"))
            break;
        // A run that held nothing but spaces is removed, and the one before it is trimmed in turn.
        // This has to precede the anchoring, or invisible spaces would push right-aligned text to
        // the left.
        while (last.text.endsWith(u' '))
            last.text.chop(1);
        if (!last.text.isEmpty())
            break;
        runs.pop_back();
    }
    if (runs.empty())
        return nullptr;
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        const int begin = chunks[c].firstRun;
        const int end = c + 1 < chunks.size() ? chunks[c + 1].firstRun : int(runs.size());
        // Anchor 0 starts at x and stays where it is. The comparisons guard against chunks that
        // are empty or whose runs were trimmed away above.
        if (chunks[c].anchor == 0 || begin >= end || begin >= int(runs.size()))
            continue;
        // The chunk reaches from the first run's origin to the furthest end of a run, measured
        // again because trimming may have shortened the last one.
        double left = runs[begin]->textOrigin.x(), right = left;
        for (int i = begin; i < end && i < int(runs.size()); ++i) {
            QFont font;
            font.setFamily(runs[i]->fontFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : runs[i]->fontFamily);
            font.setPixelSize(1000);
            font.setWeight(QFont::Weight(runs[i]->fontWeight));
            font.setItalic(runs[i]->italic);
            right = std::max(right,
                             runs[i]->textOrigin.x()
                                 + QFontMetricsF(font).horizontalAdvance(runs[i]->text) * runs[i]->fontSize / 1000.0);
        }
        // For a chunk from 100 to 160, middle shifts it by 30 to start at 70, and end shifts it by
        // 60 to start at 40.
        const double shift = chunks[c].anchor == 1 ? (right - left) / 2 : right - left;
        for (int i = begin; i < end && i < int(runs.size()); ++i)
            runs[i]->textOrigin.rx() -= shift;
    }
    if (runs.size() == 1)
        return std::move(runs.front());
    for (auto& run : runs)
        group->children.push_back(std::move(run));
    return group;
}

// Fetches the bytes of a picture, from the address itself or from a file, and reads them as a
// drawing or as a bitmap. A failure is reported as a warning and returns a source without picture,
// so one bad image does not stop the import.
Builder::ImageSource Builder::loadImage(const QString& href, const QString& name)
{
    ImageSource source;
    QByteArray bytes;
    bool svg = false;
    QString folder;
    if (href.startsWith(QLatin1String("data:"))) {
        const qsizetype comma = href.indexOf(u',');
        if (comma < 0)
            return source;
        // The 5 skips "data:". For "data:image/png;base64,AAAA" the header is "image/png;base64"
        // and the payload is what follows the comma.
        const QString header = href.mid(5, comma - 5).toLower();
        const QByteArray payload = href.mid(comma + 1).toLatin1();
        // Line breaks and spaces, common where long data is wrapped in a file, are taken out
        // before decoding.
        bytes = header.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(
                    QByteArray(payload).replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', ""))
                                                          : QByteArray::fromPercentEncoding(payload);
        svg = header.startsWith(QLatin1String("image/svg"));
        // Embedded data has no folder of its own; if it is a drawing, its relative addresses start
        // from this drawing's folder.
        folder = m_baseDirectory;
    } else {
        const QUrl url(href);
        // An address without a scheme is a relative path. Addresses with another scheme than file
        // are not followed, so reading a drawing opens no network connection.
        if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file")) {
            warn(QStringLiteral("The image \"%1\" is not a file and was not fetched.").arg(href.left(80)));
            return source;
        }
        if (m_baseDirectory.isEmpty()) {
            warn(
                QStringLiteral("The image \"%1\" refers to a file, but the drawing has no folder.").arg(href.left(80)));
            return source;
        }
        const QString path
            = url.scheme() == QLatin1String("file") ? url.toLocalFile() : QUrl::fromPercentEncoding(href.toUtf8());
        // Only files below the folder the user opened: the drawing's own, or for an SVG
        // placed as an image, its outermost drawing's.
        const QString base
            = QFileInfo(m_rootDirectory.isEmpty() ? m_baseDirectory : m_rootDirectory).canonicalFilePath();
        // The path is looked up from the drawing's own folder, but compared with the outermost
        // folder. canonicalFilePath removes ".." and follows symbolic links, so the comparison is
        // made on the real place of the file; it is empty for a file that does not exist. The
        // slash added below keeps a folder "art2" from passing as being inside "art".
        const QString resolved = QFileInfo(QDir(m_baseDirectory).filePath(path)).canonicalFilePath();
        if (base.isEmpty() || resolved.isEmpty() || !resolved.startsWith(base + u'/')
            || !QFileInfo(resolved).isFile()) {
            warn(QStringLiteral("The image \"%1\" is outside the drawing's folder or missing and was left out.")
                     .arg(href.left(80)));
            return source;
        }
        QFile file(resolved);
        // The size is tested before a byte is read.
        if (file.size() > ECSVGParser::maximumInputBytes || !file.open(QIODevice::ReadOnly)) {
            warn(QStringLiteral("The image \"%1\" could not be read.").arg(href.left(80)));
            return source;
        }
        bytes = file.readAll();
        svg = resolved.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
            || resolved.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive);
        folder = QFileInfo(resolved).absolutePath();
    }
    // Set before decoding is tried: bytes that cannot be decoded still count as found, and
    // buildImage then keeps a frame in their place.
    source.found = !bytes.isEmpty();
    if (!svg) {
        // Without a type, markup is recognised by its start.
        const QByteArray head = bytes.left(512).trimmed();
        svg = head.startsWith("<?xml") || head.startsWith("<svg") || head.startsWith("<!DOCTYPE svg");
    }
    if (svg) {
        // A drawing placed as an image is read by a parser of its own, with the same
        // limits; drawings that place drawings stop after a few levels.
        if (m_imageDepth >= 4) {
            warn(QStringLiteral("Drawings placed in drawings more than four deep were left out."));
            return source;
        }
        // The new parser gets the picture's own folder for relative addresses and the outermost
        // folder as the bound, so a nested drawing gains no wider access. Its depth is one more,
        // which ends drawings that place themselves.
        ECSVGParser parser(folder, m_rootDirectory.isEmpty() ? m_baseDirectory : m_rootDirectory, m_imageDepth + 1);
        auto document = parser.parse(bytes);
        // Passed on one by one through warn, so repeats are dropped and the cap still holds.
        for (const QString& warning : parser.warnings())
            warn(warning);
        if (!document || !document->root) {
            warn(QStringLiteral("A drawing placed as an image could not be read: %1").arg(parser.errorReason()));
            return source;
        }
        source.drawing = std::make_shared<ECSVGDocument>(std::move(*document));
        return source;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Read from the header without decoding the pixels. A small file that declares a huge bitmap
    // is thus refused before memory is set aside for it.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() > ECSVGParser::maximumImagePixels) {
        // Named, so that many left out are told apart (and not said once for all).
        warn(QStringLiteral(
                 "The image \"%1\" of %2 × %3 pixels is larger than the limit of %4 megapixels and was left out.")
                 .arg(name.left(80))
                 .arg(size.width())
                 .arg(size.height())
                 .arg(ECSVGParser::maximumImagePixels / 1000000));
        return source;
    }
    if (!size.isValid() || size.isEmpty()) {
        warn(QStringLiteral("The image \"%1\" has no readable size and was left out.").arg(name.left(80)));
        return source;
    }
    source.image = reader.read();
    if (source.image.isNull())
        warn(QStringLiteral("An image could not be decoded: %1").arg(reader.errorString()));
    return source;
}

// Yields a bitmap node, a group with the content of a placed drawing, or an empty frame for a
// picture that was there but could not be read. An element that is not visible returns before its
// picture is loaded.
std::unique_ptr<ECSVGNode> Builder::buildImage(const Element* e, const Style& style)
{
    if (!style.visible)
        return nullptr;
    const QString id = e->attribute(QStringLiteral("id"));
    const ImageSource source = loadImage(e->href(), id.isEmpty() ? e->href() : id);
    // The size used where the element states none. It is empty when loading failed, and width and
    // height then have to come from the element.
    const QSizeF natural = source.drawing ? source.drawing->size : QSizeF(source.image.size());
    // A missing or "auto" side follows the other in the picture's own proportions, or is
    // the picture's own size when both are.
    auto given = [&](const QString& key) {
        const QString text = e->attribute(key).trimmed();
        return !text.isEmpty() && text != QLatin1String("auto");
    };
    const bool hasWidth = given(QStringLiteral("width")), hasHeight = given(QStringLiteral("height"));
    const bool sized = hasWidth && hasHeight;
    double width = hasWidth ? length(e, QStringLiteral("width"), 0, 0, style) : natural.width();
    double height = hasHeight ? length(e, QStringLiteral("height"), 1, 0, style) : natural.height();
    // A width of 200 for a picture of 400 × 300 gives a height of 150. The side divided by is
    // tested, as a failed picture has no size.
    if (hasWidth && !hasHeight && natural.width() > 0)
        height = width * natural.height() / natural.width();
    else if (hasHeight && !hasWidth && natural.height() > 0)
        width = height * natural.width() / natural.height();
    const QRectF viewport(length(e, QStringLiteral("x"), 0, 0, style), length(e, QStringLiteral("y"), 1, 0, style),
                          width, height);
    if (!(viewport.width() > 0) || !(viewport.height() > 0) || !std::isfinite(viewport.width())
        || !std::isfinite(viewport.height()))
        return nullptr;
    if (!source.drawing && source.image.isNull()) {
        // What could not be read keeps its place as an empty frame, so that it can be found
        // and replaced; the warning says why.
        if (!source.found || !sized)
            return nullptr;
        auto placeholder = std::make_unique<ECSVGNode>();
        placeholder->kind = ECSVGNode::Shape;
        placeholder->shapeType = ECSVGNode::ShapeRect;
        placeholder->rect = viewport;
        placeholder->path.addRect(viewport);
        placeholder->placeholder = true;
        return placeholder;
    }
    bool slice = false;
    const QString aspect = e->attribute(QStringLiteral("preserveAspectRatio"));
    const QTransform t = viewBoxTransform(QRectF(QPointF(), natural), viewport, aspect, &slice);
    if (!finiteTransform(t))
        return nullptr;
    if (source.drawing) {
        // A placed drawing stays vector: its objects in one group, fitted into the
        // image's frame and clipped to it.
        ECSVGNode* root = source.drawing->root.get();
        auto group = std::make_unique<ECSVGNode>();
        // Goes from the drawing's content to its page through its own viewBox mapping, and from
        // the page into the frame. The children can then be taken over with the coordinates they
        // have.
        group->transform = root->transform * t;
        if (!group->transform.isInvertible() || !finiteTransform(group->transform))
            return nullptr;
        group->opacity = root->opacity;
        QPainterPath clip;
        clip.addRect(viewport);
        // The frame is known outside the group and the clip is wanted inside it, hence the
        // inverse. A clip that the drawing's root already had is in those coordinates and can be
        // intersected directly.
        group->clipPath = group->transform.inverted().map(clip);
        if (root->clipPath)
            group->clipPath = group->clipPath->intersected(*root->clipPath);
        // Moved, not copied; the loaded drawing was made for this element alone and is not used
        // afterwards.
        for (auto& child : root->children)
            group->children.push_back(std::move(child));
        // The other parser counted its nodes separately. Adding them here makes placed drawings
        // use up this drawing's allowance too.
        m_nodeCount += group->subtreeCount();
        return group;
    }
    auto node = std::make_unique<ECSVGNode>();
    node->kind = ECSVGNode::Image;
    // With slice the picture is larger than its frame: 400 × 200 in a frame of 100 × 100 is drawn
    // 200 × 100 and sticks out by 50 at either side. With meet it fits, so a clip is set for slice
    // alone.
    node->imageRect = t.mapRect(QRectF(QPointF(), natural));
    node->rect = viewport;
    node->image = source.image;
    node->pixelated = style.pixelated;
    if (slice) {
        QPainterPath clip;
        clip.addRect(viewport);
        node->clipPath = clip;
    }
    return node;
}

// Adds the area of an element and what is below it to `into`, for clip paths and for masks that
// are plain outlines. `t` takes the element's coordinates to those of the clipped node. With
// useClipRule the inside follows clip-rule, as clip paths want, and otherwise fill-rule. Hidden
// elements add nothing.
void Builder::collectOutline(const Element* e, const Style& parentStyle, const QTransform& t, QPainterPath& into,
                             int depth, bool useClipRule)
{
    // Depth is bounded and each element is charged, because outlines reached through use can
    // multiply just as drawn content does.
    if (depth > 32 || !spend())
        return;
    const Style style = computeStyle(e, parentStyle);
    if (!style.displayed || !style.visible)
        return;
    QTransform transform = t;
    if (const auto own = ECSVGValueParser::parseTransform(e->attribute(QStringLiteral("transform"))))
        transform = *own * t;
    if (e->tag == Tag::Use) {
        const Element* target = m_ids.value(e->href().mid(1));
        if (!target || m_active.contains(target))
            return;
        // In a clip path a use may only stand for a shape or text.
        if (useClipRule && target->tag != Tag::Path && target->tag != Tag::Rect && target->tag != Tag::Circle
            && target->tag != Tag::Ellipse && target->tag != Tag::Line && target->tag != Tag::Polygon
            && target->tag != Tag::Polyline && target->tag != Tag::Text)
            return;
        // Marked while it is followed, so a use inside the target that leads back to it is noticed
        // by the test above.
        m_active.insert(target);
        collectOutline(target, style,
                       QTransform::fromTranslate(length(e, QStringLiteral("x"), 0, 0, style),
                                                 length(e, QStringLiteral("y"), 1, 0, style))
                           * transform,
                       into, depth + 1, useClipRule);
        m_active.remove(target);
        return;
    }
    // A group has no outline of its own; its members are joined one by one under its style and
    // transform.
    if (e->tag == Tag::G || e->tag == Tag::A) {
        for (const auto& child : e->children)
            collectOutline(child.get(), style, transform, into, depth + 1, useClipRule);
        return;
    }
    std::unique_ptr<ECSVGNode> node;
    if (e->tag == Tag::Text)
        node = buildText(e, style);
    else if (e->tag == Tag::Path || e->tag == Tag::Rect || e->tag == Tag::Circle || e->tag == Tag::Ellipse
             || e->tag == Tag::Polygon || e->tag == Tag::Polyline)
        node = buildShape(e, style);
    if (!node)
        return;
    QPainterPath outline = node->outline();
    outline.setFillRule(useClipRule ? style.clipRule : style.fillRule);
    // Each child's own rule decides its inside; the union joins them.
    outline = transform.map(outline).simplified();
    if (const auto own = clipPathOutline(ECSVGValueParser::parseUrlReference(style.clipPath),
                                         transform.mapRect(outline.boundingRect()), depth + 1))
        outline = outline.intersected(*own);
    // The first outline is taken over as it is, which spares a union with an empty path.
    into = into.isEmpty() ? outline : into.united(outline);
}

// The result has three meanings that callers must keep apart. Nothing at all means no clipping,
// for an empty id or one that leads to no clip path. An empty path means everything is clipped
// away. Otherwise it is the outline in the coordinates of the clipped node. `bbox` serves clip
// paths measured in box units.
std::optional<QPainterPath> Builder::clipPathOutline(const QString& id, const QRectF& bbox, int depth)
{
    if (id.isEmpty())
        return std::nullopt;
    const Element* clip = m_ids.value(id);
    if (!clip || clip->tag != Tag::ClipPath) {
        warn(QStringLiteral("The clip path \"%1\" does not exist.").arg(id));
        return std::nullopt;
    }
    if (m_active.contains(clip) || depth > 32)
        return QPainterPath(); // a clip path that clips itself clips everything away
    m_active.insert(clip);
    QTransform t;
    if (const auto own = ECSVGValueParser::parseTransform(clip->attribute(QStringLiteral("transform"))))
        t = aboutOrigin(clip, *own);
    // In box units the content is written as fractions, so the clip path's own transform applies
    // to the fractions and the box mapping follows it: with a box at x 10, 200 wide, 0.5 lands on
    // 110.
    if (clip->attribute(QStringLiteral("clipPathUnits")) == QLatin1String("objectBoundingBox"))
        t = t * QTransform(bbox.width(), 0, 0, bbox.height(), bbox.x(), bbox.y());
    QPainterPath outline;
    // Clip children inherit (clip-rule among others) from where the clip path stands.
    const Style clipStyle = documentStyle(clip);
    for (const auto& child : clip->children)
        if (child->tag != Tag::CharacterData)
            collectOutline(child.get(), clipStyle, t, outline, depth + 1, true);
    // A clip path can be clipped in turn, and what remains is the part inside both. This runs
    // while the element is still marked, so a pair that clip each other ends.
    if (const auto own = clipPathOutline(ECSVGValueParser::parseUrlReference(clipStyle.clipPath), bbox, depth + 1))
        outline = outline.intersected(*own);
    m_active.remove(clip);
    return outline;
}

// Adds clip and mask to a finished node. A clip becomes an outline that is intersected with one
// the node already has, such as a viewport's. A mask is reduced to an outline and an opacity where
// that gives the same picture, because that is simpler to carry on, and is otherwise kept whole.
void Builder::applyClipAndMask(const Element* e, ECSVGNode& node, const Style& style)
{
    if (style.clipPath.isEmpty() && style.mask.isEmpty())
        return;
    // Measured before the clip is set below, so that box units refer to the unclipped content.
    const QRectF bbox = node.outline().boundingRect();
    auto intersect
        = [&](const QPainterPath& clip) { node.clipPath = node.clipPath ? node.clipPath->intersected(clip) : clip; };
    // Clip and mask apply in the element's user space, inside its transform.
    Q_UNUSED(e);
    if (auto clip = clipPathOutline(ECSVGValueParser::parseUrlReference(style.clipPath), bbox, 0))
        intersect(*clip);
    const QString maskId = ECSVGValueParser::parseUrlReference(style.mask);
    if (maskId.isEmpty())
        return;
    const Element* mask = m_ids.value(maskId);
    if (!mask || mask->tag != Tag::Mask || m_active.contains(mask)) {
        // A mask that is met inside its own content hides what it is put on, whereas a reference
        // to a missing mask has no effect.
        if (mask && m_active.contains(mask))
            intersect(QPainterPath());
        return;
    }
    // Several ways lead out from here, and each of them removes the mark first.
    m_active.insert(mask);
    const bool boxUnits = mask->attribute(QStringLiteral("maskUnits")) != QLatin1String("userSpaceOnUse");
    const Style maskStyle = computeStyle(mask, documentStyle(mask->parent));
    // The part of the node that the mask may show. The defaults reach a tenth beyond the box on
    // every side: for a box from 0 to 100 it runs from -10 to 110. Axes 0 and 1 are the corner, 2
    // and 3 the size.
    auto region = [&](const char* key, int axis, double fraction) {
        const QString text = mask->attribute(QString::fromLatin1(key));
        if (boxUnits) {
            const auto l = ECSVGValueParser::parseLength(text);
            const double f = l ? (l->unit == ECSVGValueParser::UnitPercent ? l->value / 100 : l->value) : fraction;
            return axis == 0 ? bbox.x() + f * bbox.width()
                : axis == 1  ? bbox.y() + f * bbox.height()
                : axis == 2  ? f * bbox.width()
                             : f * bbox.height();
        }
        const double base = axis % 2 == 0 ? percentBase(0) : percentBase(1);
        return lengthValue(text, axis % 2, base * fraction, maskStyle.fontSize);
    };
    const QRectF regionRect(region("x", 0, -0.1), region("y", 1, -0.1), region("width", 2, 1.2),
                            region("height", 3, 1.2));
    QPainterPath regionPath;
    regionPath.addRect(regionRect);
    QTransform contentTransform;
    const bool contentBoxUnits
        = mask->attribute(QStringLiteral("maskContentUnits")) == QLatin1String("objectBoundingBox");
    if (contentBoxUnits)
        contentTransform = QTransform(bbox.width(), 0, 0, bbox.height(), bbox.x(), bbox.y());
    QString type = mask->attribute(QStringLiteral("mask-type"));
    QString interpolation;
    // The declarations include the attribute and run from weak to strong, so the last match is the
    // value that counts.
    for (const auto& [key, value] : declarations(mask)) {
        if (key == QLatin1String("mask-type"))
            type = value;
        else if (key == QLatin1String("color-interpolation"))
            interpolation = value.trimmed();
    }
    const bool luminance = type.trimmed() != QLatin1String("alpha");
    const bool linearRGB = interpolation == QLatin1String("linearRGB");
    auto linear = [linearRGB](double v) {
        return !linearRGB ? v : v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    auto content = std::make_shared<ECSVGNode>();
    content->transform = contentTransform;
    // A mask of shapes in one plain colour is their outline at one opacity; anything else
    // (gradients, several opacities, images, text, strokes) is kept whole.
    if (!(regionRect.width() > 0) || !(regionRect.height() > 0) || ((boxUnits || contentBoxUnits) && bbox.isEmpty())) {
        // A mask without area shows nothing.
        m_active.remove(mask);
        intersect(QPainterPath());
        return;
    }
    bool plain = true;
    double level = -1;
    // Checks whether the mask is simple enough to become an outline: filled shapes in plain
    // colours without strokes, clips or blending, and the same resulting opacity for them all.
    // `opacity` gathers the opacities on the way down. One exception makes `plain` false, and it
    // stays so.
    std::function<void(const ECSVGNode&, double)> inspect = [&](const ECSVGNode& n, double opacity) {
        opacity *= n.opacity;
        if (n.kind == ECSVGNode::Group) {
            if (n.clipPath || n.blendMode)
                plain = false;
            for (const auto& child : n.children)
                inspect(*child, opacity);
            return;
        }
        if (n.kind != ECSVGNode::Shape || n.fill.kind != ECSVGPaint::Color || !n.stroke.isNone() || n.clipPath) {
            plain = false;
            return;
        }
        const QColor c = n.fill.color;
        // What a pixel of this shape lets through. White with a fill opacity of 0.5 gives 0.5 and
        // black gives 0. An alpha mask leaves the colour out and counts the opacity alone.
        const double own
            = (luminance ? 0.2125 * linear(c.redF()) + 0.7154 * linear(c.greenF()) + 0.0721 * linear(c.blueF()) : 1.0)
            * c.alphaF() * n.fillOpacity * opacity;
        // Compared with the shape before, with a small tolerance for rounding. A level below zero
        // means that no shape has been seen yet.
        if (level >= 0 && std::abs(level - own) > 1e-3)
            plain = false;
        level = own;
    };
    for (const auto& child : mask->children) {
        if (child->tag == Tag::CharacterData)
            continue;
        // Built while the mask is marked as active, so content that refers to this mask again is
        // recognised.
        if (auto built = buildElement(child.get(), maskStyle)) {
            inspect(*built, 1);
            content->children.push_back(std::move(built));
        }
    }
    if (plain) {
        // The outlines are collected from the elements anew, which joins them under their own
        // rules; the nodes built for the check are dropped. Without content the outline stays
        // empty and hides the node.
        QPainterPath shown;
        for (const auto& child : mask->children)
            if (child->tag != Tag::CharacterData)
                collectOutline(child.get(), maskStyle, contentTransform, shown, 0, false);
        m_active.remove(mask);
        intersect(shown.intersected(regionPath));
        // A white shape at half opacity thus becomes a clip and halves the node's opacity. With no
        // shape there is no level, and the opacity stays.
        if (level >= 0)
            node.opacity *= level;
        return;
    }
    m_active.remove(mask);
    auto kept = std::make_shared<ECSVGMask>();
    kept->content = std::move(content);
    kept->region = regionRect;
    kept->luminance = luminance;
    kept->linearRGB = linearRGB;
    node.mask = std::move(kept);
}

} // namespace

// The area a node covers, in its own coordinates. Boxes for gradients, clips and masks are
// measured on it, and the painter draws shapes and texts with it. Stroke widths are not included,
// and neither are the clips of a group's members.
QPainterPath ECSVGNode::outline() const
{
    switch (kind) {
    case Shape:
        return path;
    case Image: {
        QPainterPath p;
        // A clipped picture may be larger than its frame, and what lies outside the frame should
        // not count in its bounds.
        p.addRect(clipPath ? imageRect.intersected(rect) : imageRect);
        return p;
    }
    case Text: {
        QFont font;
        font.setFamily(fontFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : fontFamily);
        // The same large size at which buildText measures, so the drawn letters fit the positions
        // of the runs.
        font.setPixelSize(1000);
        font.setWeight(QFont::Weight(fontWeight));
        font.setItalic(italic);
        QPainterPath p;
        p.addText(QPointF(), font, text);
        // Scaled about the start of the baseline and moved afterwards; the other order would scale
        // the position too.
        return QTransform::fromScale(fontSize / 1000.0, fontSize / 1000.0).map(p).translated(textOrigin);
    }
    case Group: {
        QPainterPath p;
        // A child's outline is in the child's coordinates, so its transform brings it into this
        // node's.
        for (const auto& child : children)
            p.addPath(child->transform.map(child->outline()));
        return p;
    }
    }
    return {};
}

namespace {

// Characters that all uses of the declared entities expand to, counted from the markup before
// any of them is expanded: the XML reader bounds each entity alone, so one large entity used
// many times, or entities that use each other, could otherwise grow without end. Uses are
// counted anywhere in the markup (inside the declarations too), which only overestimates.
qint64 entityExpansionTotal(const QByteArray& data, const QXmlStreamEntityDeclarations& declarations, qint64 limit)
{
    // Matches references by name. Numeric ones such as "&#65;" are not matched; they stand for one
    // character and cannot grow.
    static const QRegularExpression reference(QStringLiteral("&([A-Za-z_:][A-Za-z0-9_:.\\-]*);"));
    QHash<QString, QString> values;
    for (const QXmlStreamEntityDeclaration& declaration : declarations) {
        // An external entity has no text in the file that could be counted, so it is passed over.
        if (declaration.systemId().isEmpty() && declaration.publicId().isEmpty())
            values.insert(declaration.name().toString(), declaration.value().toString());
    }
    if (values.isEmpty())
        return 0;
    // Expanded length of each entity, capped just above the limit; a loop counts as over.
    QHash<QString, qint64> lengths;
    QSet<QString> open;
    // Works out the expanded length of one entity, with those it uses, and remembers it, so that
    // an entity used a thousand times is measured once. Nothing is expanded in the process;
    // lengths are merely added.
    std::function<qint64(const QString&)> lengthOf = [&](const QString& name) -> qint64 {
        if (const auto known = lengths.constFind(name); known != lengths.cend())
            return *known;
        // An entity that is still open uses itself, directly or through others. It is given a
        // length over the limit, which makes the document be refused; nesting of more than 64 is
        // treated alike.
        if (open.contains(name) || open.size() > 64)
            return limit + 1;
        open.insert(name);
        const QString& value = values[name];
        qint64 length = value.size();
        for (auto it = reference.globalMatch(value); it.hasNext() && length <= limit;) {
            const QRegularExpressionMatch match = it.next();
            // The reference's own characters go and the expansion comes in. With a standing for
            // "xx", the value "&a;&a;" has 6 characters and becomes 6 - 3 + 2 - 3 + 2 = 4.
            length -= match.capturedLength();
            const QString used = match.captured(1);
            if (values.contains(used))
                length += lengthOf(used);
        }
        open.remove(name);
        // Capped so that sums of many lengths cannot overflow; beyond the limit the exact length
        // no longer matters.
        length = qMin(length, limit + 1);
        lengths.insert(name, length);
        return length;
    };
    qint64 total = 0;
    const QString markup = QString::fromUtf8(data);
    // Stops as soon as the total is over, so a hostile document costs little more than the search
    // up to that point.
    for (auto it = reference.globalMatch(markup); it.hasNext() && total <= limit;) {
        const QString used = it.next().captured(1);
        if (values.contains(used))
            total += lengthOf(used);
    }
    return total;
}

} // namespace

int ECSVGNode::subtreeCount() const
{
    int count = 1;
    for (const auto& child : children)
        count += child->subtreeCount();
    return count;
}

ECSVGParser::ECSVGParser(const QString& baseDirectory)
    : m_baseDirectory(baseDirectory)
{
}

// For a drawing placed inside another one. The root directory bounds the files it may read, and
// the depth says how many drawings are around it, which loadImage tests before going further in.
ECSVGParser::ECSVGParser(const QString& baseDirectory, const QString& rootDirectory, int imageDepth)
    : m_baseDirectory(baseDirectory)
    , m_rootDirectory(rootDirectory)
    , m_imageDepth(imageDepth)
{
}

// The public way in. State from an earlier call is cleared first, so one parser can read several
// drawings. An empty result comes with a text in m_errorReason, while warnings may be there in
// both cases. Size, nesting, number of elements and entity growth are checked while reading,
// before Builder starts its own counts.
std::optional<ECSVGDocument> ECSVGParser::parse(const QByteArray& data)
{
    m_errorReason.clear();
    m_warnings.clear();
    m_leftOut.clear();
    if (data.size() > maximumInputBytes) {
        m_errorReason = localized(QStringLiteral("_SVGImport_FileTooLarge")).arg(maximumInputBytes / (1024 * 1024));
        return std::nullopt;
    }
    if (data.startsWith("\x1f\x8b")) {
        // Compressed drawings (.svgz) are unpacked, no larger than any drawing may be.
        const std::optional<QByteArray> unpacked = gunzip(data, maximumInputBytes);
        // (Once: a stream that unpacks to another would never end.)
        if (!unpacked || unpacked->startsWith("\x1f\x8b")) {
            m_errorReason = localized(QStringLiteral("_SVGImport_Compressed"));
            return std::nullopt;
        }
        // The unpacked bytes go through the whole function again, the tests for size and emptiness
        // included.
        return parse(*unpacked);
    }
    if (data.trimmed().isEmpty()) {
        m_errorReason = localized(QStringLiteral("_SVGImport_Empty"));
        return std::nullopt;
    }

    QXmlStreamReader xml(data);
    xml.setNamespaceProcessing(true);
    // Each internal entity may expand to at most this many characters; their total is
    // bounded when the declarations are read.
    xml.setEntityExpansionLimit(65536);

    std::unique_ptr<Element> root;
    Element* current = nullptr;
    // `depth` and `elementCount` include elements of other vocabularies. `skipDepth` is zero
    // outside such content and otherwise counts its open elements.
    int depth = 0, skipDepth = 0, elementCount = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // Declarations come before any use: the total is known before anything grows.
            if (entityExpansionTotal(data, xml.entityDeclarations(), maximumEntityExpansion) > maximumEntityExpansion) {
                m_errorReason = localized(QStringLiteral("_SVGImport_EntityExpansion")).arg(maximumEntityExpansion);
                return std::nullopt;
            }
        } else if (token == QXmlStreamReader::StartElement) {
            // The limits are tested before content is skipped, so foreign elements use them up
            // too. The nesting limit matters beyond reading, since building the nodes is
            // recursive.
            ++depth;
            if (depth > maximumNestingDepth) {
                m_errorReason = localized(QStringLiteral("_SVGImport_TooDeep")).arg(maximumNestingDepth);
                return std::nullopt;
            }
            if (++elementCount > maximumElementCount) {
                m_errorReason = localized(QStringLiteral("_SVGImport_TooManyElements")).arg(maximumElementCount);
                return std::nullopt;
            }
            // Everything inside a foreign element is skipped, even elements of the SVG namespace.
            // Only the level is counted, so that the matching end can be found.
            if (skipDepth > 0) {
                ++skipDepth;
                continue;
            }
            const QString ns = xml.namespaceUri().toString();
            // Elements without a namespace are accepted, which lets in files that leave out the
            // declaration. A foreign root is an error, while further inside a foreign element
            // starts the skipping.
            if (!ns.isEmpty() && ns != svgNamespace) {
                if (!root) {
                    m_errorReason = localized(QStringLiteral("_SVGImport_NotSVG")).arg(xml.name().toString());
                    return std::nullopt;
                }
                skipDepth = 1; // elements of other vocabularies (editor metadata) are left out
                continue;
            }
            auto element = std::make_unique<Element>();
            element->setName(xml.name().toString());
            // Attributes are told apart by namespace and not by the prefix written in the file.
            // The two known namespaces get a fixed prefix under which the rest of the code looks
            // them up; attributes of others, such as an editor's own, are dropped.
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QString ans = a.namespaceUri().toString();
                if (ans.isEmpty())
                    element->attributes.insert(a.name().toString(), a.value().toString());
                else if (ans == xlinkNamespace)
                    element->attributes.insert(QStringLiteral("xlink:") + a.name().toString(), a.value().toString());
                else if (ans == xmlNamespace)
                    element->attributes.insert(QStringLiteral("xml:") + a.name().toString(), a.value().toString());
            }
            if (!root) {
                if (element->tag != Tag::Svg) {
                    m_errorReason = localized(QStringLiteral("_SVGImport_NotSVG")).arg(element->name);
                    return std::nullopt;
                }
                root = std::move(element);
                current = root.get();
            } else {
                // The parent is set before the element is handed over, and `current` then follows
                // it to its new owner. Growing the list moves the owning pointers, not the
                // elements themselves.
                element->parent = current;
                current->children.push_back(std::move(element));
                current = current->children.back().get();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            // The end of a skipped element only lowers the count. The foreign element that started
            // it brings it back to zero, and `current` has not moved in the meantime.
            if (skipDepth > 0) {
                --skipDepth;
                continue;
            }
            if (current)
                current = current->parent;
        } else if (token == QXmlStreamReader::Characters) {
            if (skipDepth > 0 || !current || !keepsCharacters(current->tag))
                continue;
            // The reader may deliver one text in several pieces, for instance around an entity or
            // a comment. They are joined, or buildText would make a run of each.
            if (!current->children.empty() && current->children.back()->tag == Tag::CharacterData) {
                current->children.back()->text += xml.text();
            } else {
                auto text = std::make_unique<Element>();
                text->setName(QStringLiteral("#text"));
                text->text = xml.text().toString();
                text->parent = current;
                current->children.push_back(std::move(text));
            }
        }
    }
    // Tested after the loop, because the reader also ends there on malformed markup; a tree read
    // up to the mistake is not used.
    if (xml.hasError()) {
        m_errorReason = localized(QStringLiteral("_SVGImport_BadXML"))
                            .arg(xml.errorString())
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber());
        return std::nullopt;
    }
    if (!root) {
        m_errorReason = localized(QStringLiteral("_SVGImport_NoDrawing"));
        return std::nullopt;
    }

    // Declared after the tree and so destroyed before it, as it keeps pointers into the tree.
    // Warnings go straight into this parser's list.
    Builder builder(m_baseDirectory, m_rootDirectory, m_imageDepth, m_warnings);
    auto document = builder.build(root.get());
    // Fetched even when the build failed, so the notes on what was left out are kept with the
    // other warnings.
    m_leftOut = builder.leftOut();
    m_warnings << m_leftOut;
    if (!document) {
        m_errorReason = builder.error;
        return std::nullopt;
    }
    return document;
}
