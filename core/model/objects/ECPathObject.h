// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"

#include <QByteArray>
#include <QCborValue>
#include <QList>
#include <QVariantList>

#include <cstring>

// One element of an editable path. A curve's control points lead from the previous node
// (control1) to this node (control2). A smooth node keeps the controls on both of its
// sides on one line.
struct ECPathElement {
    enum Type { MoveTo = 0, LineTo = 1, CurveTo = 2, Close = 3 };
    enum NodeType { Corner = 0, Smooth = 1 };
    // The two kinds side by side: 56 bytes an element, not 64, in drawings of millions of them.
    Type type = MoveTo;
    NodeType nodeType = Corner;
    QPointF point;
    QPointF control1;
    QPointF control2;

    bool operator==(const ECPathElement& other) const = default;
    QVariantMap toVariantMap() const;
    // False for a map that is not an element (wrong type, missing or non-finite numbers).
    static bool fromVariantMap(const QVariantMap& map, ECPathElement* out);
};

/*
 * Path elements as a path keeps them: a byte for each (its type, node type and whether its
 * points are held as floats), then its points: one for a move or a line, three for a curve,
 * none for a close. Points are floats where that loses nothing, doubles otherwise. For
 * elements as normalizing leaves them (no control points on moves, lines and closes, no
 * point on closes), which is all a path holds: a drawing of hundreds of thousands of small
 * paths holds a sixth of what the elements at their full size would take.
 */
class ECPackedPathElements {
public:
    ECPackedPathElements() = default;
    explicit ECPackedPathElements(const QList<ECPathElement>& normalized);

    QList<ECPathElement> elements() const;
    qsizetype count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // Each element in order, made as it is read.
    template <class Each> void forEach(Each&& each) const;
    bool operator==(const ECPackedPathElements& other) const = default;

private:
    enum : uchar { TypeMask = 3, SmoothBit = 4, FloatsBit = 8 };
    QByteArray m_bytes;
    qsizetype m_count = 0;
};

template <class Each> void ECPackedPathElements::forEach(Each&& each) const
{
    const char* at = m_bytes.constData();
    const char* const end = at + m_bytes.size();
    while (at < end) {
        const uchar byte = uchar(*at++);
        ECPathElement e;
        e.type = ECPathElement::Type(byte & TypeMask);
        e.nodeType = (byte & SmoothBit) ? ECPathElement::Smooth : ECPathElement::Corner;
        auto next = [&at, byte]() {
            if (byte & FloatsBit) {
                float xy[2];
                std::memcpy(xy, at, sizeof xy);
                at += sizeof xy;
                return QPointF(xy[0], xy[1]);
            }
            double xy[2];
            std::memcpy(xy, at, sizeof xy);
            at += sizeof xy;
            return QPointF(xy[0], xy[1]);
        };
        if (e.type == ECPathElement::CurveTo) {
            e.control1 = next();
            e.control2 = next();
        }
        if (e.type != ECPathElement::Close)
            e.point = next();
        each(e);
    }
}

/*
 * ECPathObject — a free path of runs (subpaths), each starting with a move. The elements
 * are kept in object coordinates of the frame size `pathSize` they were made for; the
 * outline scales them to the current frame, so resizing the object stretches the path.
 */
class ECPathObject : public ECBaseObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList pathElementsData READ pathElementsData WRITE setPathElementsData)
    Q_PROPERTY(QSizeF pathSize READ pathSize WRITE setPathSize)
    Q_PROPERTY(bool windingFill READ windingFill WRITE setWindingFill)
    Q_PROPERTY(
        int selectedRunIndexToMirror READ selectedRunIndexToMirror WRITE setSelectedRunIndexToMirror STORED false)

public:
    explicit ECPathObject(ECObjectsContainer* container = nullptr);

    // Builds a path object whose frame is the bounds of a path given in container
    // coordinates (an importer's or a conversion's result). Nullptr for an empty path.
    static ECPathObject* pathObjectWithPainterPath(const QPainterPath& containerPath,
                                                   ECObjectsContainer* container = nullptr);

    // What a path made with the Path tool starts as: one curve of two nodes across a frame
    // of the given size (object coordinates), something to edit rather than nothing.
    static QList<ECPathElement> newPathElementsForFrameSize(const QSizeF& size);

    QList<ECPathElement> pathElements() const { return m_elements.elements(); }
    qsizetype pathElementCount() const { return m_elements.count(); }
    // Elements in object coordinates of the current frame; one undo step. Elements before
    // the first move get a move inserted; a close outside a run is dropped.
    void setPathElements(const QList<ECPathElement>& elements);
    // The path in container coordinates: frame, rotation and mirroring are reset so that
    // the object shows the path where it is given.
    void setPathFromPainterPath(const QPainterPath& containerPath);
    // The path in object coordinates of the current frame; the frame stays.
    void setPathInObjectCoordinates(const QPainterPath& path);
    static QList<ECPathElement> elementsFromPainterPath(const QPainterPath& path);
    static QPainterPath painterPathFromElements(const QList<ECPathElement>& elements, bool winding);

    QVariantList pathElementsData() const;
    void setPathElementsData(const QVariantList& data);
    // The elements as the compact file keeps them: [types, coordinates], two byte strings.
    // Each type byte is the element's type plus its node type times four. The coordinates are
    // the points in order (one, three for a curve, none for a close), x then y, as
    // little-endian doubles laid out byte by byte: the first byte of every number, then the
    // second, and so on. Counted before anything is built: false with the reason for more
    // elements than maxElements or for a damaged packing.
    QCborValue packedPathElements() const;
    bool setPackedPathElements(const QCborValue& packed, qint64 maxElements, QString* reason);
    QSizeF pathSize() const { return m_pathSize; }
    void setPathSize(const QSizeF& size);
    bool windingFill() const { return m_windingFill; }
    void setWindingFill(bool winding);

    // Node editing (indices into pathElements; closes have no node).
    int elementCount() const { return int(m_elements.count()); }
    // Moves a node with the two control points attached to it.
    void moveNodeAtIndex(int index, const QPointF& to);
    // Smooth: the controls around the node are turned onto one line through it.
    void setNodeTypeAtIndex(int index, ECPathElement::NodeType type);
    // Removes a node; a run left without a drawn segment is removed entirely.
    void removeNodeAtIndex(int index);

    // Runs: one list per run, each a list of element maps (see ECPathElement::toVariantMap).
    QVariantList pathRunsToPathElementsArray() const;
    QList<QList<ECPathElement>> pathRuns() const;
    // Mirroring: the chosen run is mirrored across the vertical line through its
    // rightmost node. An open run continues into its mirror image and closes; a closed run
    // gets its mirror image as an extra run. -1 chooses nothing.
    int selectedRunIndexToMirror() const { return m_selectedRunIndexToMirror; }
    void setSelectedRunIndexToMirror(int index);
    // The elements the path would have after incorporating (object coordinates).
    QList<ECPathElement> mirroredPathElements() const;
    // Applies the mirror as one undo step; false when no valid run is chosen.
    bool incorporateMirroredPathElements();
    // From the stored elements' coordinates (a frame of pathSize()) to the object's.
    QTransform pathToObject() const;

    QPainterPath outlinePath() const override;
    QImage createIconImage(const QSize& size) const override;
    QVariantList propertyEditDictionaries() const override;
    bool hasAnyContentToPreview() const override;

protected:
    // Elements given for a frame of forSize (one undo step with the size).
    void storeElements(const QList<ECPathElement>& elements, const QSizeF& forSize);
    // A copy shares the packed elements, which are replaced, never changed in place: none is
    // read back into a list and packed again.
    bool copiesStoredPropertyItself(const char* name) const override;
    void copyAdditionalDataFrom(const ECBaseObject& source) override;

private:
    void assignElements(QList<ECPathElement> elements);

    ECPackedPathElements m_elements;
    QSizeF m_pathSize { 100, 100 };
    bool m_windingFill = true;
    int m_selectedRunIndexToMirror = -1;
};
