// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECRenderRecording.h"

#include "core/render/ECUnsharedPath.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <QPixmap>

namespace {

// Texture brushes may hold a pixmap; images are what crosses threads.
QBrush imageBacked(const QBrush& brush)
{
    // Other styles hold no pixmap, so the brush can be recorded as it is.
    if (brush.style() != Qt::TexturePattern)
        return brush;
    QBrush copy(brush.textureImage());
    // A brush built from an image starts with an identity transform, so the original's has to be
    // carried over or the texture would shift or scale.
    copy.setTransform(brush.transform());
    return copy;
}

QPen imageBacked(const QPen& pen)
{
    if (pen.brush().style() != Qt::TexturePattern)
        return pen;
    // Starting from a copy keeps width, dashes, caps and joins; only the brush is exchanged.
    QPen copy = pen;
    copy.setBrush(imageBacked(pen.brush()));
    return copy;
}

} // namespace

// Receives every painter call as state changes and primitives; QPainter turns rectangles,
// ellipses, lines and text into paths or polygons before they arrive here.
class ECRecordingPaintEngine : public QPaintEngine {
public:
    explicit ECRecordingPaintEngine(ECRenderRecording* recording)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_r(recording)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // QPainter reports just what changed since the last update, so the operations are differences.
    // Replay therefore has to run them from the start and in order. Values too large for an
    // operation go into the list of their kind, and the operation keeps their index; small ones
    // such as opacity or hints are stored in the operation itself.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        // The transform first: a clip set in the same update is in its coordinates.
        if (flags & DirtyTransform) {
            m_r->m_transforms.append(state.transform());
            // The newest transform's index is remembered because add() stamps it on the operations
            // that follow. The first transform gets index 0, and a clip recorded after it carries
            // transformIndex 0.
            m_transformIndex = int(m_r->m_transforms.size() - 1);
            add(Op::SetTransform, 0, m_transformIndex);
        }
        if (flags & DirtyPen)
            setPen(state.pen());
        if (flags & DirtyBrush)
            setBrush(state.brush());
        if (flags & DirtyBrushOrigin) {
            m_r->m_points.append(state.brushOrigin());
            add(Op::SetBrushOrigin, 0, int(m_r->m_points.size() - 1));
        }
        if (flags & DirtyOpacity)
            add(Op::SetOpacity, 0, 0, state.opacity());
        if (flags & DirtyCompositionMode)
            add(Op::SetCompositionMode, int(state.compositionMode()));
        if (flags & DirtyHints)
            add(Op::SetHints, int(state.renderHints()));
        if (flags & DirtyBackground) {
            m_r->m_brushes.append(imageBacked(state.backgroundBrush()));
            add(Op::SetBackground, 0, int(m_r->m_brushes.size() - 1));
        }
        if (flags & DirtyBackgroundMode)
            add(Op::SetBackgroundMode, int(state.backgroundMode()));
        if (flags & DirtyClipPath) {
            m_r->m_paths.append(recordedPath(state.clipPath()));
            // The mode tells replay whether the path replaces, narrows or removes the clip.
            add(Op::ClipPath, int(state.clipOperation()), int(m_r->m_paths.size() - 1));
        }
        if (flags & DirtyClipRegion) {
            m_r->m_regions.append(state.clipRegion());
            add(Op::ClipRegion, int(state.clipOperation()), int(m_r->m_regions.size() - 1));
        }
        if (flags & DirtyClipEnabled)
            add(Op::ClipEnabled, state.isClipEnabled() ? 1 : 0);
    }

    void drawPath(const QPainterPath& path) override
    {
        // Pictures end on pixels, where a custom dash is filled as a shape (as drawing into
        // an image does), so that every area and strip shows the same dashes.
        if (m_pen.style() == Qt::CustomDashLine && !m_pen.isCosmetic() && m_pen.widthF() > 0) {
            // Copies, because setPen() and setBrush() below overwrite the members they come from.
            const QPen pen = m_pen;
            const QBrush brush = m_brush;
            // Without a pen, the first path paints the fill alone. A dashed shape with a fill
            // becomes: no pen, path, pen's brush, stroke shape, then the pen and brush put back.
            setPen(QPen(Qt::NoPen));
            if (brush.style() != Qt::NoBrush)
                addPath(path);
            // The dashes are now an area, so the pen's brush has to fill them.
            setBrush(pen.brush());
            addPath(QPainterPathStroker(pen).createStroke(path));
            // QPainter knows nothing of this detour and sends a pen or brush again only when it
            // changes. Left as they are, the next shape would be drawn with no pen and the wrong
            // brush.
            setPen(pen);
            setBrush(brush);
            return;
        }
        addPath(path);
    }

    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override
    {
        if (pointCount <= 0)
            return;
        // The points belong to the caller and are only good during this call, so they are copied.
        m_r->m_polygons.append(QPolygonF(QList<QPointF>(points, points + pointCount)));
        add(Op::DrawPolygon, int(mode), int(m_r->m_polygons.size() - 1));
    }

    // Rectangles, lines and ellipses stay what they are: the target strokes them as it would
    // have, not as general paths.
    void drawRects(const QRectF* rects, int rectCount) override
    {
        if (rectCount <= 0)
            return;
        // Taken before appending, so it points at the first new rectangle. The operation's mode
        // holds the count: with 5 rectangles stored and 3 arriving, index is 5 and mode is 3, and
        // replay draws entries 5 to 7.
        const int start = int(m_r->m_rects.size());
        m_r->m_rects.append(QList<QRectF>(rects, rects + rectCount));
        add(Op::DrawRects, rectCount, start);
    }
    void drawRects(const QRect* rects, int rectCount) override
    {
        // Integer rectangles are widened so that one list and one operation serve both kinds; an
        // empty batch is dropped by the overload called below.
        QList<QRectF> converted;
        converted.reserve(rectCount);
        for (int i = 0; i < rectCount; ++i)
            converted.append(QRectF(rects[i]));
        drawRects(converted.constData(), int(converted.size()));
    }
    void drawLines(const QLineF* lines, int lineCount) override
    {
        if (lineCount <= 0)
            return;
        // Start and count are stored as for rectangles, in a list of their own.
        const int start = int(m_r->m_lines.size());
        m_r->m_lines.append(QList<QLineF>(lines, lines + lineCount));
        add(Op::DrawLines, lineCount, start);
    }
    void drawLines(const QLine* lines, int lineCount) override
    {
        QList<QLineF> converted;
        converted.reserve(lineCount);
        for (int i = 0; i < lineCount; ++i)
            converted.append(QLineF(lines[i]));
        drawLines(converted.constData(), int(converted.size()));
    }
    void drawEllipse(const QRectF& rect) override
    {
        // Shares the list with drawRects(). That is harmless to their runs, since each batch is
        // appended whole and found by its start and count.
        m_r->m_rects.append(rect);
        add(Op::DrawEllipse, 1, int(m_r->m_rects.size() - 1));
    }
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }

    // Images, never pixmaps, cross threads.
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        // The conversion happens here, on the recording thread, so that replay handles images
        // alone.
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override
    {
        // The values follow the order of ImageDraw's fields: target rectangle, source rectangle,
        // image.
        m_r->m_images.append({ r, sr, image });
        add(Op::DrawImage, int(flags), int(m_r->m_images.size() - 1));
    }

private:
    using Op = ECRenderRecording::Op;
    // Every operation gets the current transform index, but replay reads it only for clips, which
    // may have to be applied again after the transform has moved on.
    void add(Op::Kind kind, int mode = 0, int index = 0, qreal number = 0)
    {
        m_r->m_ops.append({ kind, mode, index, m_transformIndex, number });
    }
    void setPen(const QPen& pen)
    {
        // Kept as well as recorded, because drawPath() looks at the current pen to find custom
        // dashes.
        m_pen = imageBacked(pen);
        // Stays true once set, even if the textured pen is never drawn with.
        m_r->m_hasTextures = m_r->m_hasTextures || m_pen.brush().style() == Qt::TexturePattern;
        m_r->m_pens.append(m_pen);
        add(Op::SetPen, 0, int(m_r->m_pens.size() - 1));
    }
    void setBrush(const QBrush& brush)
    {
        m_brush = imageBacked(brush);
        m_r->m_hasTextures = m_r->m_hasTextures || m_brush.style() == Qt::TexturePattern;
        m_r->m_brushes.append(m_brush);
        add(Op::SetBrush, 0, int(m_r->m_brushes.size() - 1));
    }
    // A recording is replayed on several threads at once, and kept while its drawing shows:
    // a small path is drawn from a copy of its own each time (Qt's drawing form of it, made
    // lazily into the path, would be a race, and three times the path's size kept beside it);
    // a large one has that form made once, here.
    static QPainterPath recordedPath(const QPainterPath& path)
    {
        // Copied before preparing, so that the caches are built in the recording's own data and
        // not in the path the caller still holds.
        QPainterPath recorded = ecUnsharedCopy(path);
        ecPrepareForSharedReading(recorded);
        return recorded;
    }
    void addPath(const QPainterPath& path)
    {
        // A shape's fill and its stroke draw one outline, one after the other: it is kept once.
        if (m_r->m_paths.isEmpty() || !identicalPaths(m_r->m_paths.constLast(), path))
            m_r->m_paths.append(recordedPath(path));
        // The last entry is right in both cases: it was either just appended or found identical.
        add(Op::DrawPath, 0, int(m_r->m_paths.size() - 1));
    }
    // Exactly equal, not within QPainterPath's fuzzy comparison: a hair's difference shows.
    static bool identicalPaths(const QPainterPath& a, const QPainterPath& b)
    {
        // The fill rule counts too, as the same elements can cover different areas under another
        // rule.
        if (a.fillRule() != b.fillRule() || a.elementCount() != b.elementCount())
            return false;
        for (int i = 0; i < a.elementCount(); ++i) {
            const QPainterPath::Element x = a.elementAt(i), y = b.elementAt(i);
            if (x.type != y.type || x.x != y.x || x.y != y.y)
                return false;
        }
        return true;
    }

    ECRenderRecording* m_r;
    // Stays -1 until a transform arrives; replay takes that to mean the recording transform.
    int m_transformIndex = -1;
    QPen m_pen;
    QBrush m_brush;
};

namespace {

// An unbounded surface that only records; its other metrics are those of an image, so that
// whatever is measured against the device comes out as it would on pixels.
class RecordingDevice : public QPaintDevice {
public:
    // The engine keeps a plain pointer to the recording, so the recording must outlive this
    // device.
    explicit RecordingDevice(ECRenderRecording* recording)
        : m_engine(recording)
    {
    }
    // Qt asks for the engine through a const method but wants it writable, hence the mutable
    // member.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            // 16777216 units each way, large enough to act as unbounded while staying well within
            // int.
            return 1 << 24;
        case PdmWidthMM:
        case PdmHeightMM:
            // The same extent in millimetres at 72 units per inch: 16777216 * 25.4 / 72 gives
            // 5918628 after truncation.
            return int((1 << 24) * 25.4 / 72.0);
        default:
            return reference().metric(metric);
        }
    }

private:
    // QImage's metric() is protected; a subclass reaches it.
    struct Reference : QImage {
        // One pixel is enough, because width and height are answered above and only the remaining
        // metrics are read from it.
        Reference()
            : QImage(1, 1, QImage::Format_ARGB32_Premultiplied)
        {
        }
        int metric(PaintDeviceMetric m) const { return QImage::metric(m); }
    };
    static const Reference& reference()
    {
        // Built on first use and shared by all devices; C++ makes this initialization happen once
        // even if several threads record.
        static const Reference image;
        return image;
    }
    mutable ECRecordingPaintEngine m_engine;
};

} // namespace

std::shared_ptr<const ECRenderRecording> ECRenderRecording::record(const std::function<void(QPainter*)>& draw,
                                                                   const QTransform& recordingTransform)
{
    auto recording = std::make_shared<ECRenderRecording>();
    recording->m_recordingTransform = recordingTransform;
    RecordingDevice device(recording.get());
    QPainter painter;
    // A failed begin gives an empty recording, not a null pointer, so callers can replay the
    // result without a test.
    if (!painter.begin(&device))
        return recording;
    painter.setTransform(recordingTransform);
    if (draw)
        draw(&painter);
    // Ended before the lists are squeezed, because the engine may write to them for as long as the
    // painter is active.
    painter.end();
    // Kept while the drawing shows, so without room to grow.
    ECRenderRecording& r = *recording;
    [](auto&... lists) { (lists.squeeze(), ...); }(r.m_ops, r.m_transforms, r.m_pens, r.m_brushes, r.m_points,
                                                   r.m_paths, r.m_polygons, r.m_rects, r.m_lines, r.m_regions,
                                                   r.m_images);
    return recording;
}

void ECRenderRecording::replay(QPainter* painter, const QTransform& deviceTransform, const QRect& outerClip) const
{
    if (!painter || m_ops.isEmpty())
        return;
    // Recorded transforms include the recording transform; the target's takes its place.
    const QTransform toTarget = m_recordingTransform.inverted() * deviceTransform;
    // Pointers into m_ops stay valid because the recording does not change during replay.
    QList<const Op*> clips; // since the last replacing clip
    bool clipEnabled = false;
    QTransform current = m_recordingTransform * toTarget;
    const auto transformAt
        = [&](int index) { return index >= 0 ? m_transforms.at(index) * toTarget : m_recordingTransform * toTarget; };
    // Rebuilds the whole clip from outerClip inwards. Intersecting alone could not widen it again
    // when the drawing replaces, removes or disables its clip.
    const auto applyClip = [&] {
        // Identity, so that outerClip is taken as device pixels.
        painter->setTransform(QTransform());
        painter->setClipRect(outerClip, Qt::ReplaceClip);
        if (clipEnabled) {
            for (const Op* step : std::as_const(clips)) {
                // Each step is placed with the transform it was recorded under, not with the one
                // in force now.
                painter->setTransform(transformAt(step->transformIndex));
                if (step->kind == Op::ClipPath)
                    painter->setClipPath(ecReadableCopy(m_paths.at(step->index)), Qt::IntersectClip);
                else
                    painter->setClipRegion(m_regions.at(step->index), Qt::IntersectClip);
            }
        }
        // The steps above moved the transform, and the next shape needs the drawing's current one.
        painter->setTransform(current);
    };
    painter->save();
    painter->setClipRect(outerClip, Qt::IntersectClip);
    painter->setTransform(current);
    // A fresh painter's pen and brush, so that shapes recorded before any change do not pick up
    // those of the target.
    painter->setPen(QPen());
    painter->setBrush(Qt::NoBrush);
    // Read before the loop, since painter->opacity() changes with each SetOpacity. Recorded values
    // multiply it: a target at 0.5 and a recorded 0.4 paint at 0.2.
    const qreal baseOpacity = painter->opacity();
    for (const Op& op : m_ops) {
        switch (op.kind) {
        case Op::SetTransform:
            current = transformAt(op.index);
            painter->setTransform(current);
            break;
        case Op::SetPen:
            painter->setPen(m_pens.at(op.index));
            break;
        case Op::SetBrush:
            painter->setBrush(m_brushes.at(op.index));
            break;
        case Op::SetBrushOrigin:
            painter->setBrushOrigin(m_points.at(op.index));
            break;
        case Op::SetOpacity:
            painter->setOpacity(baseOpacity * op.number);
            break;
        case Op::SetCompositionMode:
            painter->setCompositionMode(QPainter::CompositionMode(op.mode));
            break;
        case Op::SetHints:
            // Turning hints on leaves others untouched, so a second call turns off all that were
            // not recorded.
            painter->setRenderHints(QPainter::RenderHints::fromInt(op.mode), true);
            painter->setRenderHints(~QPainter::RenderHints::fromInt(op.mode), false);
            break;
        case Op::SetBackground:
            painter->setBackground(m_brushes.at(op.index));
            break;
        case Op::SetBackgroundMode:
            painter->setBackgroundMode(Qt::BGMode(op.mode));
            break;
        case Op::ClipPath:
        case Op::ClipRegion:
            switch (Qt::ClipOperation(op.mode)) {
            case Qt::NoClip:
                // Forgets the steps as well, so enabling clipping later does not bring them back.
                clips.clear();
                clipEnabled = false;
                break;
            case Qt::ReplaceClip:
                // Earlier steps no longer matter. After clip A, an intersecting B and a replacing
                // C, the list goes from A to A, B to C alone, and the painter is clipped to
                // outerClip and C.
                clips = { &op };
                clipEnabled = true;
                break;
            case Qt::IntersectClip:
                clips.append(&op);
                clipEnabled = true;
                break;
            }
            applyClip();
            break;
        case Op::ClipEnabled:
            // The steps are kept while clipping is off, so turning it on again restores the same
            // clip; outerClip applies either way.
            clipEnabled = op.mode != 0;
            applyClip();
            break;
        case Op::DrawPath:
            // With the limit of 1024, a path of 1023 elements is copied for this draw, while one
            // of 1024 is used shared, as it was prepared when recorded.
            painter->drawPath(ecReadableCopy(m_paths.at(op.index)));
            break;
        case Op::DrawPolygon: {
            const QPolygonF& polygon = m_polygons.at(op.index);
            // A polyline is open and never filled; the other modes differ in fill rule or in the
            // promise that the shape is convex.
            switch (QPaintEngine::PolygonDrawMode(op.mode)) {
            case QPaintEngine::PolylineMode:
                painter->drawPolyline(polygon);
                break;
            case QPaintEngine::ConvexMode:
                painter->drawConvexPolygon(polygon);
                break;
            case QPaintEngine::OddEvenMode:
                painter->drawPolygon(polygon, Qt::OddEvenFill);
                break;
            case QPaintEngine::WindingMode:
                painter->drawPolygon(polygon, Qt::WindingFill);
                break;
            }
            break;
        }
        case Op::DrawRects:
            // Here mode is the number of rectangles and index the first of them.
            painter->drawRects(m_rects.constData() + op.index, op.mode);
            break;
        case Op::DrawLines:
            painter->drawLines(m_lines.constData() + op.index, op.mode);
            break;
        case Op::DrawEllipse:
            painter->drawEllipse(m_rects.at(op.index));
            break;
        case Op::DrawImage: {
            const ImageDraw& draw = m_images.at(op.index);
            painter->drawImage(draw.rect, draw.image, draw.sourceRect, Qt::ImageConversionFlags::fromInt(op.mode));
            break;
        }
        }
    }
    // Gives the target back its pen, brush, clip, transform, opacity and hints.
    painter->restore();
}
