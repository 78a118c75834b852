// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPathObject.h"
#include "core/archive/ECDocumentLimits.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "core/support/ECLogging.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QCborArray>
#include <QImage>
#include <QLineF>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// The constant exists for its initializer: registration runs during static initialization, before
// anything in this file is called. The tools mode registered here is 0; the symmetry button in
// propertyEditDictionaries uses mode 1.
const bool registered = ECBaseObject::registerKind<ECPathObject>(QStringLiteral("Path"), QSizeF(100, 100),
                                                                 { { QStringLiteral("singleObjectToolsMode"), 0 } });

// NaN or infinity in either coordinate fails the point. The element reader and the normalizing
// both rely on this to keep such values out of the stored path.
bool finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

QVariantList pointList(const QPointF& p) { return { p.x(), p.y() }; }

// Takes a flat list x, y, x, y and refuses an odd count or a value that is no finite number. On
// failure the points read so far stay in out, so the caller must discard it. A value that is not a
// list reads as empty and succeeds, which is why the caller checks the number of points itself.
bool readPoints(const QVariant& value, QList<QPointF>* out)
{
    const QVariantList list = value.toList();
    if (list.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i < list.size(); i += 2) {
        bool okX = false, okY = false;
        const QPointF p(list.at(i).toDouble(&okX), list.at(i + 1).toDouble(&okY));
        if (!okX || !okY || !finite(p))
            return false;
        out->append(p);
    }
    return true;
}

// Mirrors across a vertical line and leaves y alone: with the axis at 100, x = 70 becomes 2 * 100
// - 70 = 130.
QPointF reflect(const QPointF& p, double axis) { return { 2 * axis - p.x(), p.y() }; }

// Each move opens a run and belongs to it. Joining the runs in order gives the same elements
// again, which removeNodeAtIndex and mirroredPathElements use to rebuild the list.
QList<QList<ECPathElement>> splitRuns(const QList<ECPathElement>& elements)
{
    QList<QList<ECPathElement>> runs;
    for (const ECPathElement& e : elements) {
        if (e.type == ECPathElement::MoveTo || runs.isEmpty())
            runs.append(QList<ECPathElement>());
        runs.last().append(e);
    }
    return runs;
}

// Looking at the last element is enough in a normalized list: there a close can be followed by
// nothing but a move, which begins the next run.
bool isRunClosed(const QList<ECPathElement>& run) { return !run.isEmpty() && run.last().type == ECPathElement::Close; }

// Elements before the first move start a run at their own point; stray closes go. Done in
// place: nothing is added, so what is kept is written over what has been read.
void normalizeInPlace(QList<ECPathElement>& elements)
{
    // The write position never passes the read position: each turn reads one element and adds at
    // most one. So out[i] is still unread when the loop reaches it.
    ECPathElement* out = elements.data();
    qsizetype kept = 0;
    bool inRun = false;
    bool runClosed = false;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        ECPathElement e = out[i];
        // The whole element goes, not just the bad point, so the next kept element is drawn from
        // the last kept node.
        if (!finite(e.point) || (e.type == ECPathElement::CurveTo && !(finite(e.control1) && finite(e.control2))))
            continue;
        if (e.type == ECPathElement::Close) {
            // A close counts when its run has drawn something. A close right after a move, a
            // second close and one outside a run are dropped. inRun guarantees that kept is at
            // least 1 here.
            if (inRun && !runClosed && out[kept - 1].type != ECPathElement::MoveTo) {
                // Packing looks at all three points of an element when it picks floats or doubles,
                // so values left in unused points would change the packed form of an otherwise
                // equal path.
                e.point = QPointF();
                e.control1 = e.control2 = QPointF();
                out[kept++] = e;
                runClosed = true;
            }
            continue;
        }
        // M A, L B, Z, L C, L D becomes M A, L B, Z, M C, L D: the element that turned into a move
        // keeps its point but loses its own segment.
        if (e.type != ECPathElement::MoveTo && (!inRun || runClosed)) {
            // After a close, drawing goes on from the run's start; keep the user's point as a new run.
            e.type = ECPathElement::MoveTo;
        }
        if (e.type == ECPathElement::MoveTo) {
            if (inRun && out[kept - 1].type == ECPathElement::MoveTo)
                --kept; // a move followed by a move draws nothing
            e.control1 = e.control2 = QPointF();
            inRun = true;
            runClosed = false;
        } else if (e.type == ECPathElement::LineTo) {
            e.control1 = e.control2 = QPointF();
        }
        out[kept++] = e;
    }
    // A move at the very end draws nothing either. One step back is enough, because moves in a row
    // were already merged into one; a list with a single move ends up empty.
    if (kept > 0 && out[kept - 1].type == ECPathElement::MoveTo)
        --kept;
    elements.resize(kept);
}

QList<ECPathElement> normalized(QList<ECPathElement> elements)
{
    normalizeInPlace(elements);
    return elements;
}

} // namespace

// The end point comes first in "points", then the two controls. A close carries its type alone,
// and a corner node is left out because a missing "node" reads back as a corner.
QVariantMap ECPathElement::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("type"), int(type));
    if (type != Close) {
        QVariantList points = pointList(point);
        if (type == CurveTo)
            points << pointList(control1) << pointList(control2);
        map.insert(QStringLiteral("points"), points);
        if (nodeType != Corner)
            map.insert(QStringLiteral("node"), int(nodeType));
    }
    return map;
}

// Builds the element aside and assigns it at the end, so out is untouched when false is returned.
// The range check must come before the cast to Type, as the number may come from any source.
bool ECPathElement::fromVariantMap(const QVariantMap& map, ECPathElement* out)
{
    bool ok = false;
    const int t = map.value(QStringLiteral("type")).toInt(&ok);
    if (!ok || t < MoveTo || t > Close)
        return false;
    ECPathElement e;
    e.type = Type(t);
    if (e.type != Close) {
        QList<QPointF> points;
        if (!readPoints(map.value(QStringLiteral("points")), &points))
            return false;
        // A curve needs exactly three points, six numbers, and a move or line one point, two
        // numbers. The fixed indexes below depend on this check.
        if (points.size() != (e.type == CurveTo ? 3 : 1))
            return false;
        e.point = points.at(0);
        if (e.type == CurveTo) {
            e.control1 = points.at(1);
            e.control2 = points.at(2);
        }
        // An unknown node value does not refuse the element; it becomes a corner.
        e.nodeType = map.value(QStringLiteral("node")).toInt() == Smooth ? Smooth : Corner;
    }
    *out = e;
    return true;
}

// Works in two passes, measuring and then writing, so the buffer is allocated once at its exact
// size. An element takes one tag byte and its points, each as two floats if that loses nothing,
// else as two doubles. The list must be normalized already.
ECPackedPathElements::ECPackedPathElements(const QList<ECPathElement>& normalized)
    : m_count(normalized.size())
{
    // True when a trip through float gives back the same double: 10.5 passes, 0.1 does not. So the
    // smaller form never changes a coordinate.
    auto exactFloat = [](const QPointF& p) { return double(float(p.x())) == p.x() && double(float(p.y())) == p.y(); };
    qsizetype size = 0;
    for (const ECPathElement& e : normalized) {
        // A line to (10, 20) takes 1 + 8 = 9 bytes, and one to (0.1, 20) takes 1 + 16 = 17. A
        // curve takes 25 or 49, a close just its tag.
        const qsizetype points = e.type == ECPathElement::CurveTo ? 3 : e.type == ECPathElement::Close ? 0 : 1;
        const bool floats = exactFloat(e.point) && exactFloat(e.control1) && exactFloat(e.control2);
        size += 1 + points * (floats ? 8 : 16);
    }
    m_bytes.resize(size);
    char* at = m_bytes.data();
    for (const ECPathElement& e : normalized) {
        // Must be the same test as in the measuring pass. If the two differed, the writes would no
        // longer match the buffer size.
        const bool floats = exactFloat(e.point) && exactFloat(e.control1) && exactFloat(e.control2);
        *at++ = char(uchar(e.type) | (e.nodeType == ECPathElement::Smooth ? SmoothBit : 0) | (floats ? FloatsBit : 0));
        // The tag byte leaves the numbers at odd addresses, so they are copied with memcpy rather
        // than stored through a float or double pointer.
        auto put = [&at, floats](const QPointF& p) {
            if (floats) {
                const float xy[2] = { float(p.x()), float(p.y()) };
                std::memcpy(at, xy, sizeof xy);
                at += sizeof xy;
            } else {
                const double xy[2] = { p.x(), p.y() };
                std::memcpy(at, xy, sizeof xy);
                at += sizeof xy;
            }
        };
        // Controls go before the end point here, unlike in the variant maps and the packed
        // document form, where the end point is first. Code reading these bytes has to follow this
        // order.
        if (e.type == ECPathElement::CurveTo) {
            put(e.control1);
            put(e.control2);
        }
        if (e.type != ECPathElement::Close)
            put(e.point);
    }
}

// Unpacks into a separate list. The node editing methods change such a copy and hand it to
// storeElements; changing it alone has no effect on the object.
QList<ECPathElement> ECPackedPathElements::elements() const
{
    QList<ECPathElement> list;
    list.reserve(m_count);
    forEach([&list](const ECPathElement& e) { list.append(e); });
    return list;
}

ECPathObject::ECPathObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

ECPathObject* ECPathObject::pathObjectWithPainterPath(const QPainterPath& containerPath, ECObjectsContainer* container)
{
    // Tested before the object is created, so a path that draws nothing gives null and leaves no
    // object to delete.
    if (elementsFromPainterPath(containerPath).isEmpty())
        return nullptr;
    auto* object = new ECPathObject(container);
    object->setPathFromPainterPath(containerPath);
    return object;
}

// The start curve is laid out in fractions of the frame: for 100 x 100 it runs from (10, 80) to
// (90, 20) with controls (30, 0) and (70, 100).
QList<ECPathElement> ECPathObject::newPathElementsForFrameSize(const QSizeF& size)
{
    const auto at = [&](double x, double y) { return QPointF(size.width() * x, size.height() * y); };
    ECPathElement start;
    start.type = ECPathElement::MoveTo;
    start.point = at(0.1, 0.8);
    ECPathElement curve;
    curve.type = ECPathElement::CurveTo;
    curve.control1 = at(0.3, 0.0);
    curve.control2 = at(0.7, 1.0);
    curve.point = at(0.9, 0.2);
    return { start, curve };
}

// QPainterPath has no close element; closing a subpath leaves at most a line back to its start. So
// closing is recognized by geometry: a rectangle stored as a move and four lines becomes a move,
// three lines and a close.
QList<ECPathElement> ECPathObject::elementsFromPainterPath(const QPainterPath& path)
{
    QList<ECPathElement> elements;
    int runStart = -1;
    auto finishRun = [&]() {
        // A run needs a move and at least one segment before its two ends can be compared.
        if (runStart < 0 || elements.size() - runStart < 2)
            return;
        const ECPathElement& first = elements.at(runStart);
        ECPathElement& last = elements.last();
        if (QLineF(first.point, last.point).length() > 1e-9)
            return;
        // A run that returns to its start is closed; a plain line back is the close itself.
        if (last.type == ECPathElement::LineTo && elements.size() - runStart > 2)
            elements.removeLast();
        // A curve that returns to the start is kept and the close follows it, since removing it
        // would lose its shape. A single line back onto its own start is kept too, so that the run
        // still has a segment to close.
        ECPathElement close;
        close.type = ECPathElement::Close;
        elements.append(close);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& source = path.elementAt(i);
        ECPathElement e;
        switch (source.type) {
        case QPainterPath::MoveToElement:
            // The run before must be finished while runStart still points at it.
            finishRun();
            runStart = int(elements.size());
            e.type = ECPathElement::MoveTo;
            e.point = source;
            break;
        case QPainterPath::LineToElement:
            e.type = ECPathElement::LineTo;
            e.point = source;
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 >= path.elementCount())
                return normalized(std::move(elements));
            e.type = ECPathElement::CurveTo;
            e.control1 = source;
            e.control2 = path.elementAt(i + 1);
            e.point = path.elementAt(i + 2);
            // A painter path spreads a cubic over three elements: the first control, then two data
            // elements with the second control and the end point. The two just read are stepped
            // over.
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            continue;
        }
        elements.append(e);
    }
    // No move follows the last run, so it is finished here.
    finishRun();
    return normalized(std::move(elements));
}

namespace {

// forEach is called with a visitor and passes it the elements in order. It is called twice, for
// counting and for building, so it must give the same sequence both times. This lets a plain list
// and the packed elements share the code.
template <class Elements> QPainterPath painterPathOf(const Elements& forEach, bool winding)
{
    QPainterPath path;
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    // Made at its size at once, not grown: small paths are made anew for each draw.
    qsizetype places = 0;
    // A cubic takes three places in a painter path, the others one; a close is counted for the
    // line it may add.
    forEach([&places](const ECPathElement& e) { places += e.type == ECPathElement::CurveTo ? 3 : 1; });
    // reserve takes an int, so a larger count is capped instead of wrapping to a negative number.
    path.reserve(int(std::min<qsizetype>(places, std::numeric_limits<int>::max())));
    forEach([&path](const ECPathElement& e) {
        switch (e.type) {
        case ECPathElement::MoveTo:
            path.moveTo(e.point);
            break;
        case ECPathElement::LineTo:
            path.lineTo(e.point);
            break;
        case ECPathElement::CurveTo:
            path.cubicTo(e.control1, e.control2, e.point);
            break;
        case ECPathElement::Close:
            path.closeSubpath();
            break;
        }
    });
    return path;
}

} // namespace

QPainterPath ECPathObject::painterPathFromElements(const QList<ECPathElement>& elements, bool winding)
{
    return painterPathOf(
        [&elements](auto&& each) {
            for (const ECPathElement& e : elements)
                each(e);
        },
        winding);
}

// This is the editable form, one map per element, and also the value recorded for undo.
// packedPathElements gives the compact form of the same elements.
QVariantList ECPathObject::pathElementsData() const
{
    QVariantList list;
    list.reserve(m_elements.count());
    m_elements.forEach([&list](const ECPathElement& e) { list.append(e.toVariantMap()); });
    return list;
}

// An unreadable entry is skipped and the rest is kept, so the path may come out shorter but the
// call does not fail. The skipped ones are counted and logged in a single warning.
void ECPathObject::setPathElementsData(const QVariantList& data)
{
    QList<ECPathElement> elements;
    int refused = 0;
    for (const QVariant& entry : data) {
        ECPathElement e;
        if (ECPathElement::fromVariantMap(entry.toMap(), &e))
            elements.append(e);
        else
            ++refused;
    }
    if (refused)
        qCWarning(ecCore) << "path object: skipped" << refused << "unreadable path elements";
    assignElements(std::move(elements));
}

// Both setters, from maps and from the packed form, end here, so whatever they store is normalized
// first. Equal elements cause neither an undo step nor a change notice.
void ECPathObject::assignElements(QList<ECPathElement> elements)
{
    normalizeInPlace(elements);
    ECPackedPathElements packed(elements);
    // Releases the unpacked list before element maps may be built, so the two large forms are not
    // held together.
    elements = {};
    if (packed == m_elements)
        return;
    // The element maps only for an undo step: a document being read records none, and
    // building them twice for each of its paths was a good part of reading it.
    QUndoStack* stack = undoManager();
    if (!stack || !ECUndo::isRecording(stack)) {
        m_elements = std::move(packed);
    } else {
        // Has to be read before the move below replaces the elements.
        const QVariant oldValue = pathElementsData();
        m_elements = std::move(packed);
        recordPropertyUndo("pathElementsData", oldValue, pathElementsData());
    }
    didChangeValue(QStringLiteral("pathElementsData"));
}

namespace {

// The bytes of numbers of `width` bytes each, grouped by their place in the number: signs and
// exponents together, apart from the busy low bytes, which packs far better.
QByteArray byteRows(const QByteArray& numbers, qsizetype width)
{
    // The size must be a multiple of width, or the bytes left over in rows would stay
    // uninitialized. With two numbers of 8 bytes, byte 3 of the second goes to 3 * 2 + 1 = 7.
    const qsizetype count = numbers.size() / width;
    QByteArray rows(numbers.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        for (qsizetype k = 0; k < width; ++k)
            rows[k * count + i] = numbers[i * width + k];
    }
    return rows;
}

} // namespace

// Gives two byte strings: one byte per element for its type and node type, and the coordinates as
// byte rows. Coordinates are written as little-endian doubles whatever the machine, and whatever
// width they have in memory.
QCborValue ECPathObject::packedPathElements() const
{
    QByteArray types;
    types.reserve(m_elements.count());
    QByteArray coordinates;
    // Room for one point per element; a curve needs 48 bytes, so the array may still grow.
    coordinates.reserve(m_elements.count() * 16);
    auto append = [&coordinates](const QPointF& p) {
        char bytes[16];
        qToLittleEndian<double>(p.x(), bytes);
        qToLittleEndian<double>(p.y(), bytes + 8);
        coordinates.append(bytes, sizeof bytes);
    };
    m_elements.forEach([&](const ECPathElement& e) {
        // The type fills the two low bits and the node type sits above them. setPackedPathElements
        // takes the byte apart in the same way.
        types.append(char(int(e.type) | int(e.nodeType) << 2));
        if (e.type == ECPathElement::Close)
            return;
        // End point first, then the controls; the reader depends on this order.
        append(e.point);
        if (e.type == ECPathElement::CurveTo) {
            append(e.control1);
            append(e.control2);
        }
    });
    return QCborArray { types, byteRows(coordinates, 8) };
}

// Checks sizes and type bytes before it builds anything. On failure the object keeps its elements,
// and reason is filled in if the caller passed one.
bool ECPathObject::setPackedPathElements(const QCborValue& packed, qint64 maxElements, QString* reason)
{
    auto fail = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    const QCborArray parts = packed.toArray();
    if (!packed.isArray() || parts.size() != 2 || !parts.at(0).isByteArray() || !parts.at(1).isByteArray())
        return fail(QStringLiteral("the packed elements of a path are damaged"));
    const QByteArray types = parts.at(0).toByteArray();
    const QByteArray coordinates = parts.at(1).toByteArray();
    // There is one byte per element, so the size is the element count, and the limit applies
    // before a list of that length is allocated.
    if (types.size() > maxElements)
        return fail(ECDocumentLimits::pathTooLargeReason(types.size()));
    qsizetype points = 0;
    for (const char byte : types) {
        const int type = uchar(byte) & 3;
        // The mask leaves two bits for the type, so what remains to be checked is the node type
        // above them.
        if ((uchar(byte) >> 2) > ECPathElement::Smooth)
            return fail(QStringLiteral("the packed elements of a path are damaged"));
        points += type == ECPathElement::CurveTo ? 3 : type == ECPathElement::Close ? 0 : 1;
    }
    // Demands an exact match: a move, a curve and a close have 1 + 3 + 0 = 4 points and need 64
    // bytes. This keeps the reads below inside the array.
    if (coordinates.size() != points * 16)
        return fail(QStringLiteral("the packed elements of a path are damaged"));
    // Each number gathered from its byte rows (byteRows) as it is read: no unpacked copy.
    const auto* rows = reinterpret_cast<const uchar*>(coordinates.constData());
    // The number of coordinates, which is also the length of a row: byte k of number index lies at
    // k * count + index.
    const qsizetype count = coordinates.size() / 8;
    qsizetype index = 0;
    auto number = [&]() {
        uchar bytes[8];
        for (qsizetype k = 0; k < 8; ++k)
            bytes[k] = rows[k * count + index];
        ++index;
        return qFromLittleEndian<double>(bytes);
    };
    auto next = [&number]() {
        // x is read in a statement of its own because the order in which arguments are evaluated
        // is not fixed; two calls inside the constructor could swap x and y.
        const double x = number();
        return QPointF(x, number());
    };
    QList<ECPathElement> elements;
    elements.reserve(types.size());
    for (const char byte : types) {
        ECPathElement e;
        e.type = ECPathElement::Type(uchar(byte) & 3);
        if (e.type != ECPathElement::Close) {
            e.nodeType = ECPathElement::NodeType(uchar(byte) >> 2);
            e.point = next();
            if (e.type == ECPathElement::CurveTo) {
                e.control1 = next();
                e.control2 = next();
            }
        }
        elements.append(e);
    }
    // Points that are not finite are dropped as the normalizing drops them from any source.
    assignElements(std::move(elements));
    return true;
}

// Belongs with copyAdditionalDataFrom, which takes over the packed elements directly, so no
// element maps are needed for a copy.
bool ECPathObject::copiesStoredPropertyItself(const char* name) const
{
    return qstrcmp(name, "pathElementsData") == 0 || ECBaseObject::copiesStoredPropertyItself(name);
}

void ECPathObject::copyAdditionalDataFrom(const ECBaseObject& source)
{
    ECBaseObject::copyAdditionalDataFrom(source);
    // Assigns the member directly, with no undo step and no change notice. A source of another
    // kind leaves the elements as they are.
    if (const auto* path = qobject_cast<const ECPathObject*>(&source))
        m_elements = path->m_elements;
}

void ECPathObject::setPathSize(const QSizeF& size)
{
    // NaN, infinite and negative sides become 0, so (-5, 40) is stored as (0, 40). pathToObject
    // treats a side of 0 as "do not scale".
    QSizeF valid(std::isfinite(size.width()) ? std::max(0.0, size.width()) : 0.0,
                 std::isfinite(size.height()) ? std::max(0.0, size.height()) : 0.0);
    setValueWithUndo("pathSize", m_pathSize, valid);
}

void ECPathObject::setWindingFill(bool winding) { setValueWithUndo("windingFill", m_windingFill, winding); }

// The elements are measured in the path size, so the two are set together: storing one without the
// other would stretch or shrink the outline. Going through the maps brings the elements to
// assignElements, which normalizes them.
void ECPathObject::storeElements(const QList<ECPathElement>& elements, const QSizeF& forSize)
{
    setPathSize(forSize);
    QVariantList data;
    for (const ECPathElement& e : elements)
        data.append(e.toVariantMap());
    setPathElementsData(data);
}

// Taking the current frame size as path size means the given elements are in object coordinates,
// and pathToObject becomes the identity.
void ECPathObject::setPathElements(const QList<ECPathElement>& elements) { storeElements(elements, scale()); }

void ECPathObject::setPathInObjectCoordinates(const QPainterPath& path)
{
    setWindingFill(path.fillRule() == Qt::WindingFill);
    storeElements(elementsFromPainterPath(path), scale());
}

// Fits the frame around the path so that it appears where it was in the container. Rotation and
// mirroring are cleared first, because the path is given along the container's axes.
void ECPathObject::setPathFromPainterPath(const QPainterPath& containerPath)
{
    const QRectF bounds = containerPath.boundingRect();
    setRotation(0);
    setMirroredHorizontally(false);
    setMirroredVertically(false);
    setFrame(bounds);
    setWindingFill(containerPath.fillRule() == Qt::WindingFill);
    // The elements are moved so that their bounds begin at the origin: a path from (50, 20) to
    // (150, 80) is stored from (0, 0) to (100, 60). The bounds are those of the curve itself, so
    // control points may lie outside.
    storeElements(elementsFromPainterPath(containerPath.translated(-bounds.topLeft())), bounds.size());
}

// Resizing the frame leaves the elements alone; this scale stretches them when they are drawn. A
// path size of 100 x 50 in a frame of 200 x 50 gives factors 2 and 1. A side of 0, as in a
// straight vertical line, gets 1 instead of a division by zero.
QTransform ECPathObject::pathToObject() const
{
    const QSizeF frame = scale();
    const double sx = m_pathSize.width() > 0 ? frame.width() / m_pathSize.width() : 1.0;
    const double sy = m_pathSize.height() > 0 ? frame.height() / m_pathSize.height() : 1.0;
    return QTransform::fromScale(sx, sy);
}

QPainterPath ECPathObject::outlinePath() const
{
    // Visits the packed elements directly, without first unpacking them into a list.
    return pathToObject().map(painterPathOf([this](auto&& each) { m_elements.forEach(each); }, m_windingFill));
}

bool ECPathObject::hasAnyContentToPreview() const { return !m_elements.isEmpty(); }

QImage ECPathObject::createIconImage(const QSize& size) const
{
    QPainterPath path = outlinePath();
    if (path.isEmpty()) {
        // An empty path still shows what the kind is: a curved stroke.
        QPainterPath sample;
        // The upper edge is the curve that newPathElementsForFrameSize gives for 100 x 100. The
        // lower edge is the same curve moved down by 20 and walked backwards, so the two enclose a
        // band.
        sample.moveTo(10, 80);
        sample.cubicTo(30, 0, 70, 100, 90, 20);
        sample.lineTo(90, 40);
        sample.cubicTo(70, 120, 30, 20, 10, 100);
        sample.closeSubpath();
        path = sample;
    }
    return ECObjectIconPainter::iconFromPath(path, size);
}

QVariantList ECPathObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    // Titles and values are paired by position: false is even-odd, true is non-zero, as in
    // painterPathOf.
    list << valueDescription(
        QStringLiteral("PopUpValueEditor"), QStringLiteral("ECPathObject.windingFill"), 800,
        QStringLiteral("windingFill"), tr("Fill Rule"),
        { { ECValueDescriptionKeys::PopUpMenuTitles, QStringList { tr("Even-Odd"), tr("Non-Zero") } },
          { ECValueDescriptionKeys::PopUpMenuRepresentedObjects, QVariantList { false, true } } });
    list << valueDescription(
        QStringLiteral("ButtonValueEditor"), QStringLiteral("ECPathObject.EditPathButtonPlaceholder"), 790, {}, {},
        { { ECValueDescriptionKeys::PlaceholderType, QStringLiteral("EditPathButtonPlaceholder") } });
    // The symmetry tool mirrors a chosen run, so it is not offered while the path has none.
    if (!pathRuns().isEmpty())
        list << valueDescription(
            QStringLiteral("EnterSingleObjectsToolsModeValueEditor"), QStringLiteral("ECPathObject.makeSymmetrical"),
            785, {}, {},
            { { ECValueDescriptionKeys::ToolsMode, 1 },
              { ECValueDescriptionKeys::ObjectForToolsMode,
                QVariant::fromValue<QObject*>(const_cast<ECPathObject*>(this)) },
              { ECValueDescriptionKeys::Title, localized(QStringLiteral("_ECPathObject_MakeSymmetrical")) } });
    return list;
}

// Moves a node with the handles on both sides, so the curve keeps its shape near it. The incoming
// handle is control2 of the node's own element; the outgoing one is control1 of the element after
// it. A bad index, a close or a point that is not finite changes nothing.
void ECPathObject::moveNodeAtIndex(int index, const QPointF& to)
{
    QList<ECPathElement> elements = pathElements();
    if (index < 0 || index >= elements.size() || elements.at(index).type == ECPathElement::Close || !finite(to))
        return;
    // Kept as a copy: the element is moved below, and its old place is still needed to find a last
    // node lying on the start.
    const QPointF from = elements.at(index).point;
    const QPointF delta = to - from;
    auto moveWithControls = [&](int i) {
        ECPathElement& e = elements[i];
        e.point += delta;
        if (e.type == ECPathElement::CurveTo)
            e.control2 += delta;
        if (i + 1 < elements.size() && elements.at(i + 1).type == ECPathElement::CurveTo)
            elements[i + 1].control1 += delta;
    };
    moveWithControls(index);
    // The start of a closed run and a last node lying on it are one node.
    if (elements.at(index).type == ECPathElement::MoveTo) {
        int end = index + 1;
        while (end < elements.size() && elements.at(end).type != ECPathElement::MoveTo)
            ++end;
        // Compares with the old place of the start, which has already moved. The index test makes
        // sure a drawn element lies between the start and the close. In a loop of one curve, the
        // first call moved control1 and this one moves control2 and the end point.
        if (end - 1 > index + 1 && elements.at(end - 1).type == ECPathElement::Close
            && QLineF(elements.at(end - 2).point, from).length() < 1e-9)
            moveWithControls(end - 2);
    }
    // Passes the unchanged path size, so the scale from path to frame stays the same and the other
    // nodes do not shift.
    storeElements(elements, m_pathSize);
}

// Making a node smooth turns its handles onto one line and keeps their lengths. With the node at
// (0, 0) and handles at (-3, 0) and (0, 4), the direction is (3, 4) / 5 = (0.6, 0.8), and the
// handles go to (-1.8, -2.4) and (2.4, 3.2). Making it a corner changes the type and no geometry.
void ECPathObject::setNodeTypeAtIndex(int index, ECPathElement::NodeType type)
{
    QList<ECPathElement> elements = pathElements();
    if (index < 0 || index >= elements.size() || elements.at(index).type == ECPathElement::Close)
        return;
    ECPathElement& node = elements[index];
    node.nodeType = type;
    const bool hasIn = node.type == ECPathElement::CurveTo;
    const bool hasOut = index + 1 < elements.size() && elements.at(index + 1).type == ECPathElement::CurveTo;
    if (type == ECPathElement::Smooth && (hasIn || hasOut)) {
        const QPointF p = node.point;
        // The direction through the node: from the incoming control (or previous node) to
        // the outgoing control (or next node).
        QPointF before = hasIn ? node.control2 : (index > 0 ? elements.at(index - 1).point : p);
        QPointF after = hasOut ? elements.at(index + 1).control1
                               : (index + 1 < elements.size() && elements.at(index + 1).type != ECPathElement::MoveTo
                                      ? elements.at(index + 1).point
                                      : p);
        QLineF direction(before, after);
        // Two points that coincide give no direction, and dividing by their distance would give
        // values that are not finite; the handles then stay as they are.
        if (direction.length() > 1e-9) {
            const QPointF unit = (after - before) / direction.length();
            if (hasIn)
                node.control2 = p - unit * QLineF(p, node.control2).length();
            if (hasOut)
                elements[index + 1].control1 = p + unit * QLineF(p, elements.at(index + 1).control1).length();
        }
    }
    storeElements(elements, m_pathSize);
}

// The element after the removed node is then drawn from the node before it, with its own controls
// unchanged.
void ECPathObject::removeNodeAtIndex(int index)
{
    QList<ECPathElement> elements = pathElements();
    if (index < 0 || index >= elements.size() || elements.at(index).type == ECPathElement::Close)
        return;
    const bool wasMove = elements.at(index).type == ECPathElement::MoveTo;
    elements.removeAt(index);
    // The next node takes over as start and its own segment disappears: M A, L B, L C without A
    // becomes M B, L C.
    if (wasMove && index < elements.size() && elements.at(index).type != ECPathElement::Close)
        elements[index].type = ECPathElement::MoveTo;
    // Runs that no longer draw anything go.
    QList<ECPathElement> kept;
    for (const QList<ECPathElement>& run : splitRuns(elements)) {
        // Moves and closes do not count: M A, L B, Z without B leaves M A, Z, which draws nothing.
        int drawn = 0;
        for (const ECPathElement& e : run)
            drawn += (e.type == ECPathElement::LineTo || e.type == ECPathElement::CurveTo) ? 1 : 0;
        if (drawn > 0)
            kept << run;
    }
    storeElements(kept, m_pathSize);
}

// Worked out anew on each call. A position in this list is what selectedRunIndexToMirror refers
// to.
QList<QList<ECPathElement>> ECPathObject::pathRuns() const { return splitRuns(pathElements()); }

QVariantList ECPathObject::pathRunsToPathElementsArray() const
{
    QVariantList runs;
    for (const QList<ECPathElement>& run : pathRuns()) {
        QVariantList elements;
        for (const ECPathElement& e : run)
            elements.append(e.toVariantMap());
        // Wrapped in a QVariant so that the run is added as one entry; appending the bare list
        // would add its elements one by one and lose the run boundaries.
        runs.append(QVariant(elements));
    }
    return runs;
}

// -1 means that no run is chosen, and an index out of range is turned into it. The path may change
// afterwards, so the methods using the index check it again.
void ECPathObject::setSelectedRunIndexToMirror(int index)
{
    if (index < -1 || index >= pathRuns().size())
        index = -1;
    if (index == m_selectedRunIndexToMirror)
        return;
    m_selectedRunIndexToMirror = index;
    // A preview choice: announced, not an undo step.
    emit valueChanged(QStringLiteral("selectedRunIndexToMirror"));
}

// Returns the whole path with the chosen run made symmetrical, and changes nothing in the object.
// Without a valid choice it returns the elements as they are.
QList<ECPathElement> ECPathObject::mirroredPathElements() const
{
    const QList<QList<ECPathElement>> runs = pathRuns();
    if (m_selectedRunIndexToMirror < 0 || m_selectedRunIndexToMirror >= runs.size())
        return pathElements();
    const QList<ECPathElement>& run = runs.at(m_selectedRunIndexToMirror);
    // The axis is the largest x among the run's nodes; control points are not considered. Starting
    // from minus infinity lets a run with negative x values work too.
    double axis = -std::numeric_limits<double>::infinity();
    for (const ECPathElement& e : run) {
        if (e.type != ECPathElement::Close)
            axis = std::max(axis, e.point.x());
    }
    QList<ECPathElement> mirrored = run;
    const bool closed = isRunClosed(run);
    if (closed) {
        // A closed outline gets its mirror image beside it as a run of its own.
        for (const ECPathElement& e : run) {
            ECPathElement m = e;
            if (m.type != ECPathElement::Close) {
                m.point = reflect(e.point, axis);
                m.control1 = reflect(e.control1, axis);
                m.control2 = reflect(e.control2, axis);
            }
            mirrored.append(m);
        }
    } else {
        // An open run goes on into its mirror image, walked backwards, and closes.
        const ECPathElement& last = run.last();
        // A last node away from the axis is first joined to its own image. For nodes at x = 0, 50,
        // 30 the axis is 50, so the line goes from 30 to 70; the loop then adds 50 and 100, and
        // the close returns to 0. A last node on the axis is its own image and needs no line.
        if (std::abs(last.point.x() - axis) > 1e-9) {
            ECPathElement bridge;
            bridge.type = ECPathElement::LineTo;
            bridge.point = reflect(last.point, axis);
            mirrored.append(bridge);
        }
        // An element describes the segment that arrives at its point. Walked backwards, segment k
        // arrives at node k - 1, so the kind of segment comes from k, but the point and node type
        // come from k - 1.
        for (qsizetype k = run.size() - 1; k >= 1; --k) {
            const ECPathElement& e = run.at(k);
            ECPathElement m;
            m.type = e.type;
            m.nodeType = run.at(k - 1).nodeType;
            m.point = reflect(run.at(k - 1).point, axis);
            if (e.type == ECPathElement::CurveTo) {
                // The controls change places because the curve is now run through from its other
                // end.
                m.control1 = reflect(e.control2, axis);
                m.control2 = reflect(e.control1, axis);
            }
            mirrored.append(m);
        }
        ECPathElement close;
        close.type = ECPathElement::Close;
        mirrored.append(close);
    }
    // The other runs keep their order and place around the changed one.
    QList<ECPathElement> result;
    for (int i = 0; i < runs.size(); ++i)
        result << (i == m_selectedRunIndexToMirror ? mirrored : runs.at(i));
    return normalized(std::move(result));
}

// Makes the previewed mirror image permanent. False means that no valid run was chosen and nothing
// was changed.
bool ECPathObject::incorporateMirroredPathElements()
{
    if (m_selectedRunIndexToMirror < 0 || m_selectedRunIndexToMirror >= pathRuns().size())
        return false;
    const QList<ECPathElement> elements = mirroredPathElements();
    // The frame grows to the mirrored outline; the path keeps its place on the artboard.
    const QTransform toObject = pathToObject();
    // Works in object coordinates, because the new frame is measured in them and the path may be
    // stretched by its frame.
    QList<ECPathElement> inObject;
    for (ECPathElement e : elements) {
        e.point = toObject.map(e.point);
        e.control1 = toObject.map(e.control1);
        e.control2 = toObject.map(e.control2);
        inObject << e;
    }
    const QRectF bounds = painterPathFromElements(inObject, m_windingFill).boundingRect();
    // Must be taken while the object still has its old frame, since transform() belongs to that
    // frame. setPosition below then puts the centre of the new frame on this point.
    const QPointF newCentreInContainer = transform().map(bounds.center());
    for (ECPathElement& e : inObject) {
        // Shifts the outline so that its bounds start at the origin of the new frame.
        e.point -= bounds.topLeft();
        e.control1 -= bounds.topLeft();
        e.control2 -= bounds.topLeft();
    }
    setScale(bounds.size());
    setPosition(newCentreInContainer);
    // Path size and frame size are now equal, so the stretch is already part of the coordinates
    // and pathToObject no longer scales.
    storeElements(inObject, bounds.size());
    // The image is part of the elements now; with the index kept, mirroredPathElements would go on
    // to mirror the run once more.
    m_selectedRunIndexToMirror = -1;
    return true;
}
