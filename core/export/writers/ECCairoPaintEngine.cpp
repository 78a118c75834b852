// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECCairoPaintEngine.h"

#include "core/export/writers/ECCairoGlyphs.h"
#include "core/export/writers/ECWriterSupport.h"

#include <QImage>
#include <QPixmap>

#include <cairo.h>

#include <cmath>
#include <vector>

namespace {

// Translates QPainter drawing into calls on a cairo context. updateState copies the painter's
// state into members, and the drawing methods rebuild clip, matrix and source from them between a
// cairo save and restore, so one primitive's settings do not leak into the next. Shapes meet in
// fillAndStroke, while text kept as text and images take their own routes through the same clip
// and opacity state. The context has to be set before begin, and finishDocument closes the page
// and collects cairo's errors at the end.
cairo_matrix_t cairoMatrix(const QTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    return m;
}

void setSourceColor(cairo_t* cr, const QColor& color)
{
    const QColor rgb = color.toRgb();
    cairo_set_source_rgba(cr, rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

cairo_extend_t extendForSpread(QGradient::Spread spread)
{
    switch (spread) {
    case QGradient::RepeatSpread:
        return CAIRO_EXTEND_REPEAT;
    case QGradient::ReflectSpread:
        return CAIRO_EXTEND_REFLECT;
    case QGradient::PadSpread:
        break;
    }
    return CAIRO_EXTEND_PAD;
}

// A cairo image surface holding a copy of the image (premultiplied ARGB or plain RGB).
cairo_surface_t* surfaceForImage(const QImage& image)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage source
        = ECWriterSupport::imageInSRGB(image, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    cairo_surface_t* surface
        = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, source.width(), source.height());
    // A surface that could not be created comes back in its error state, not as null. The caller
    // owns the result in either case and has to destroy it.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || source.isNull())
        return surface;
    // Cairo requires a flush before its pixels are written directly and a dirty mark afterwards;
    // without them it may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t rowBytes = size_t(source.width()) * 4;
    // Rows are copied one by one because cairo's stride may differ from QImage's. Both formats use
    // four bytes per pixel.
    for (int y = 0; y < source.height(); ++y)
        memcpy(data + qsizetype(y) * stride, source.constScanLine(y), rowBytes);
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

// QPainter works around features that are not declared here, conical gradients among them.
// Declaring another one means that the drawing code below has to handle it itself.
ECCairoPaintEngine::ECCairoPaintEngine()
    : QPaintEngine(PaintEngineFeatures(AlphaBlend | Antialiasing | BrushStroke | ConstantOpacity | LinearGradientFill
                                       | RadialGradientFill | ObjectBoundingModeGradients | PainterPaths
                                       | PrimitiveTransform | PixmapTransform | PatternTransform))
{
}

ECCairoPaintEngine::~ECCairoPaintEngine() = default;

// Stores the pointer without taking a reference, so the caller must keep the context alive while
// the engine paints.
void ECCairoPaintEngine::setCairoContext(cairo_t* context) { m_context = context; }

bool ECCairoPaintEngine::begin(QPaintDevice*)
{
    // A cairo error is permanent for its context and silences later drawing, so painting does not
    // start on a context that has already failed.
    if (!m_context || cairo_status(m_context) != CAIRO_STATUS_SUCCESS)
        return false;
    // Clips, opacity and transform from an earlier painting must not affect a new one on the same
    // engine.
    m_pen = QPen();
    m_brush = QBrush();
    m_brushOrigin = QPointF();
    m_transform = QTransform();
    m_clips.clear();
    m_clipEnabled = false;
    m_opacity = 1.0;
    setActive(true);
    return true;
}

bool ECCairoPaintEngine::end()
{
    setActive(false);
    // Because the error state sticks, this one check reports a failure in any drawing call since
    // begin.
    return m_context && cairo_status(m_context) == CAIRO_STATUS_SUCCESS;
}

void ECCairoPaintEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyBrushOrigin)
        m_brushOrigin = state.brushOrigin();
    if (flags & DirtyOpacity)
        m_opacity = qBound(0.0, state.opacity(), 1.0);
    if (flags & DirtyHints)
        m_smoothImages = state.renderHints() & QPainter::SmoothPixmapTransform;
    // Switching clipping off leaves the stored clips in place, so switching it on again brings the
    // same clip back.
    if (flags & DirtyClipEnabled)
        m_clipEnabled = state.isClipEnabled();
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
        QPainterPath clip;
        if (flags & DirtyClipPath) {
            clip = state.clipPath();
        } else {
            clip.addRegion(state.clipRegion());
        }
        // Clips are kept in device space: the transform may change before the next drawing.
        const QPainterPath deviceClip = state.transform().map(clip);
        switch (state.clipOperation()) {
        case Qt::NoClip:
            m_clips.clear();
            m_clipEnabled = false;
            break;
        case Qt::ReplaceClip:
            m_clips = { Clip { deviceClip } };
            m_clipEnabled = true;
            break;
        case Qt::IntersectClip:
            // Intersections are collected instead of computed. applyClip applies them one after
            // another, and cairo narrows its clip each time.
            m_clips.append(Clip { deviceClip });
            m_clipEnabled = true;
            break;
        }
    }
}

void ECCairoPaintEngine::setMatrix(const QTransform& transform)
{
    const cairo_matrix_t m = cairoMatrix(transform);
    cairo_set_matrix(m_context, &m);
}

// Cairo transforms points as they are added, so the wanted matrix must be current before this
// call. Any earlier path is discarded.
void ECCairoPaintEngine::appendPath(const QPainterPath& path)
{
    cairo_new_path(m_context);
    QPointF subpathStart;
    QPointF current;
    int subpathElements = 0;
    // The element count excludes a lone move, whose current point equals its start without there
    // being anything to close.
    auto closeIfReturned = [&]() {
        // Qt treats a subpath that ends where it began as closed (joined, no caps).
        if (subpathElements > 1 && current == subpathStart)
            cairo_close_path(m_context);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfReturned();
            cairo_move_to(m_context, e.x, e.y);
            subpathStart = current = e;
            subpathElements = 1;
            break;
        case QPainterPath::LineToElement:
            cairo_line_to(m_context, e.x, e.y);
            current = e;
            ++subpathElements;
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic curve as three elements: the first control point here, then the
            // second control point and the end point as data elements. The index skips the two
            // already read, and a curve cut short at the end of the path is ignored.
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                cairo_curve_to(m_context, e.x, e.y, c2.x, c2.y, end.x, end.y);
                current = end;
                ++subpathElements;
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeIfReturned();
}

cairo_pattern_t* ECCairoPaintEngine::gradientPattern(const QGradient& gradient)
{
    cairo_pattern_t* pattern = nullptr;
    switch (gradient.type()) {
    case QGradient::LinearGradient: {
        const auto& linear = static_cast<const QLinearGradient&>(gradient);
        pattern = cairo_pattern_create_linear(linear.start().x(), linear.start().y(), linear.finalStop().x(),
                                              linear.finalStop().y());
        break;
    }
    case QGradient::RadialGradient: {
        const auto& radial = static_cast<const QRadialGradient&>(gradient);
        // Cairo runs stops from the first circle to the second, so the focal circle comes first to
        // place offset 0 at the focal point.
        pattern = cairo_pattern_create_radial(radial.focalPoint().x(), radial.focalPoint().y(), radial.focalRadius(),
                                              radial.center().x(), radial.center().y(), radial.centerRadius());
        break;
    }
    default:
        // For other gradient types, setSourceBrush falls back to the brush's plain colour.
        return nullptr;
    }
    for (const QGradientStop& stop : cairoStops(gradient.stops())) {
        const QColor c = stop.second.toRgb();
        cairo_pattern_add_color_stop_rgba(pattern, stop.first, c.redF(), c.greenF(), c.blueF(), c.alphaF());
    }
    cairo_pattern_set_extend(pattern, extendForSpread(gradient.spread()));
    return pattern;
}

// Adds stops so that cairo's separate blending of colour and opacity follows a premultiplied
// blend. Stretches whose two ends have the same opacity get no extra stops, because both ways of
// blending agree there.
QGradientStops ECCairoPaintEngine::cairoStops(const QGradientStops& stops)
{
    if (stops.size() < 2)
        return stops;
    struct Premultiplied {
        double r, g, b, a;
    };
    const auto premultiplied = [](const QColor& c) {
        return Premultiplied { c.redF() * c.alphaF(), c.greenF() * c.alphaF(), c.blueF() * c.alphaF(), c.alphaF() };
    };
    // A clear stop shows nothing of its own colour when blended premultiplied: it takes the
    // colour of the other end of its stretch.
    const auto clearAs = [](const QColor& c, const QColor& other) {
        // From opaque red to transparent black, the clear end becomes transparent red, so the fade
        // does not darken on its way out.
        return c.alpha() == 0 ? QColor(other.red(), other.green(), other.blue(), 0) : c;
    };
    // Steps of at most 2 % of the gradient: blending plainly between two of them differs
    // too little to see.
    constexpr double spacing = 0.02;
    QGradientStops result;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const double fromAt = stops.at(i).first;
        const double toAt = stops.at(i + 1).first;
        const QColor from = stops.at(i).second.toRgb();
        const QColor to = stops.at(i + 1).second.toRgb();
        const QGradientStop start(fromAt, clearAs(from, to));
        // The previous stretch has already added its end, which is usually this same stop. It is
        // added again only when its colour differs.
        if (result.isEmpty() || result.last() != start)
            result.append(start); // two stops at one offset where a clear stop joins two colours
        if (from.alpha() != to.alpha()) {
            const Premultiplied a = premultiplied(from);
            const Premultiplied b = premultiplied(to);
            // A stretch from 0 to 0.25 gives ceil(12.5) = 13 parts, so 12 stops are inserted
            // between its ends. Two stops at the same offset give 0 parts and the loop does not
            // run.
            const int parts = int(std::ceil((toAt - fromAt) / spacing));
            for (int j = 1; j < parts; ++j) {
                const double t = double(j) / parts;
                // The opacities differ, so the blend is never clear inside the stretch.
                const double alpha = a.a + (b.a - a.a) * t;
                // Dividing by the blended opacity turns the premultiplied value back into a plain
                // colour. Halfway from opaque red to clear blue, red is 0.5 / 0.5 = 1 and blue 0,
                // so the stop is pure red at half opacity. The bounds absorb rounding.
                const auto channel
                    = [&](double x, double y) { return float(qBound(0.0, (x + (y - x) * t) / alpha, 1.0)); };
                result.append(QGradientStop(
                    fromAt + (toAt - fromAt) * t,
                    QColor::fromRgbF(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), float(alpha))));
            }
        }
        result.append(QGradientStop(toAt, clearAs(to, from)));
    }
    return result;
}

void ECCairoPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    if (!m_context || !m_transform.isInvertible())
        return;
    std::vector<ECCairoGlyphs::Run> runs;
    QRectF bounds;
    // runsForTextItem can fail after it has already added runs. The whole item then goes to the
    // outline route, so no item is drawn partly one way and partly the other.
    if (!m_keepsTextAsText || !ECCairoGlyphs::runsForTextItem(p, textItem, &runs, &bounds)) {
        QPaintEngine::drawTextItem(p, textItem); // as outlines
        return;
    }
    // Text is coloured by the pen, not by the painter's brush.
    const QBrush brush = m_pen.brush();
    if (runs.empty() || brush.style() == Qt::NoBrush)
        return;
    cairo_save(m_context);
    applyClip();
    beginOpacityGroup();
    setMatrix(m_transform);
    cairo_font_options_t* options = cairo_font_options_create();
    // Outlines as the font draws them: hinting would move glyphs off Qt's layout.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    for (const ECCairoGlyphs::Run& run : runs) {
        cairo_set_font_face(m_context, run.face);
        cairo_set_font_size(m_context, run.pixelSize);
        // The bounds are those of the whole item, so a gradient that follows the object's box
        // spans the text instead of starting again at each change of font.
        setSourceBrush(brush, bounds, QTransform());
        cairo_show_glyphs(m_context, run.glyphs.data(), int(run.glyphs.size()));
    }
    endOpacityGroup();
    cairo_restore(m_context);
}

// Cairo wants the matrix from user space to pattern space, so the opposite mapping is built step
// by step and inverted at the end. User space is normally the logical coordinates; for cosmetic
// strokes it is device space, and logicalToUser supplies the difference.
void ECCairoPaintEngine::setSourceBrush(const QBrush& brush, const QRectF& objectBounds,
                                        const QTransform& logicalToUser)
{
    const Qt::BrushStyle style = brush.style();
    cairo_pattern_t* pattern = nullptr;
    QTransform patternToUser; // maps pattern space to logical coordinates
    if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern) {
        const QGradient& gradient = *brush.gradient();
        pattern = gradientPattern(gradient);
        // Maps the unit square onto the object: for a box of 200 by 100 at (10, 20), the point
        // (0.5, 0.5) becomes (110, 70).
        const QTransform box(objectBounds.width(), 0, 0, objectBounds.height(), objectBounds.x(), objectBounds.y());
        switch (gradient.coordinateMode()) {
        case QGradient::ObjectMode:
            // In a QTransform product the left factor applies first. Here the brush transform
            // works inside the unit square and the box follows; the bounding mode below takes the
            // opposite order, so the brush transform then works in logical units.
            patternToUser = brush.transform() * box;
            break;
        case QGradient::ObjectBoundingMode:
            patternToUser = box * brush.transform();
            break;
        case QGradient::StretchToDeviceMode: {
            const QTransform device(qreal(deviceSize().width()), 0, 0, qreal(deviceSize().height()), 0, 0);
            // The gradient is defined over the whole device, so the inverse transform cancels the
            // painter's transform that cairo applies later.
            patternToUser = brush.transform() * device * m_transform.inverted();
            break;
        }
        case QGradient::LogicalMode:
            patternToUser = brush.transform();
            break;
        }
    } else if (style == Qt::TexturePattern) {
        cairo_surface_t* surface = surfaceForImage(brush.textureImage());
        pattern = cairo_pattern_create_for_surface(surface);
        // The pattern holds its own reference, so the surface lives on until the pattern is
        // released.
        cairo_surface_destroy(surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        patternToUser = brush.transform();
    } else {
        setSourceColor(m_context, brush.color());
        return;
    }
    if (!pattern) {
        setSourceColor(m_context, brush.color());
        return;
    }
    // The brush origin is a shift in logical coordinates, so it comes after the pattern's own
    // mapping and before the step to user space.
    patternToUser = patternToUser * QTransform::fromTranslate(m_brushOrigin.x(), m_brushOrigin.y()) * logicalToUser;
    bool invertible = false;
    const QTransform userToPattern = patternToUser.inverted(&invertible);
    // A box without width or height, such as that of a vertical line, cannot be inverted. The
    // pattern then keeps its identity matrix, since a singular one would put cairo into an error
    // state.
    if (invertible) {
        const cairo_matrix_t m = cairoMatrix(userToPattern);
        cairo_pattern_set_matrix(pattern, &m);
    }
    // Cairo ties the pattern to the matrix current at this moment, so callers set the matrix
    // before they choose the source. The context takes its own reference, which lets the local one
    // go.
    cairo_set_source(m_context, pattern);
    cairo_pattern_destroy(pattern);
}

QSize ECCairoPaintEngine::deviceSize() const
{
    return paintDevice() ? QSize(paintDevice()->width(), paintDevice()->height()) : QSize(1, 1);
}

void ECCairoPaintEngine::setStrokeStyle()
{
    qreal width = m_pen.widthF();
    if (width <= 0)
        width = 1; // a zero-width pen draws one device unit wide
    cairo_set_line_width(m_context, width);
    switch (m_pen.capStyle()) {
    case Qt::SquareCap:
        cairo_set_line_cap(m_context, CAIRO_LINE_CAP_SQUARE);
        break;
    case Qt::RoundCap:
        cairo_set_line_cap(m_context, CAIRO_LINE_CAP_ROUND);
        break;
    default:
        cairo_set_line_cap(m_context, CAIRO_LINE_CAP_BUTT);
        break;
    }
    switch (m_pen.joinStyle()) {
    case Qt::BevelJoin:
        cairo_set_line_join(m_context, CAIRO_LINE_JOIN_BEVEL);
        break;
    case Qt::RoundJoin:
        cairo_set_line_join(m_context, CAIRO_LINE_JOIN_ROUND);
        break;
    default:
        cairo_set_line_join(m_context, CAIRO_LINE_JOIN_MITER);
        // Qt measures the limit from the joint in pen widths, cairo as miter length over width.
        cairo_set_miter_limit(m_context, qMax(1.0, m_pen.miterLimit() * 2.0));
        break;
    }
    if (m_pen.style() != Qt::SolidLine && m_pen.style() != Qt::NoPen) {
        // Qt gives dashes and their offset in pen widths, cairo in user units: a pattern of 4, 2
        // with a width of 3 becomes 12, 6.
        const QList<qreal> pattern = m_pen.dashPattern();
        std::vector<double> dashes;
        dashes.reserve(size_t(pattern.size()));
        bool anyPositive = false;
        for (qreal d : pattern) {
            dashes.push_back(qMax(0.0, d) * width);
            anyPositive = anyPositive || d > 0;
        }
        // Cairo treats a pattern made up of zeros as an error that would stop all further drawing,
        // so such a pen is drawn solid.
        if (anyPositive && !dashes.empty())
            cairo_set_dash(m_context, dashes.data(), int(dashes.size()), m_pen.dashOffset() * width);
        else
            cairo_set_dash(m_context, nullptr, 0, 0);
    } else {
        cairo_set_dash(m_context, nullptr, 0, 0);
    }
}

void ECCairoPaintEngine::applyClip()
{
    // Cairo clips can only shrink, so each drawing starts from no clip and builds the current one.
    // The caller's save and restore keep this from lasting.
    cairo_reset_clip(m_context);
    if (!m_clipEnabled)
        return;
    // The clips are stored in device space. The matrix stays at identity afterwards, so callers
    // have to set theirs after this call. An empty clip path hides everything.
    cairo_identity_matrix(m_context);
    for (const Clip& clip : std::as_const(m_clips)) {
        appendPath(clip.path);
        cairo_set_fill_rule(
            m_context, clip.path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(m_context);
    }
}

void ECCairoPaintEngine::beginOpacityGroup()
{
    // Fill and stroke are drawn opaque into a group and faded together, so the fill does not show
    // through the inner half of the outline. endOpacityGroup tests the same opacity, which must
    // not change in between, or push and pop would no longer match.
    if (m_opacity < 1.0)
        cairo_push_group(m_context);
}

void ECCairoPaintEngine::endOpacityGroup()
{
    if (m_opacity < 1.0) {
        cairo_pop_group_to_source(m_context);
        cairo_identity_matrix(m_context);
        cairo_paint_with_alpha(m_context, m_opacity);
    }
}

void ECCairoPaintEngine::fillAndStroke(const QPainterPath& path, bool fill, bool stroke)
{
    if (!m_context || path.isEmpty())
        return;
    fill = fill && m_brush.style() != Qt::NoBrush;
    stroke = stroke && m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush;
    if (!fill && !stroke)
        return;
    // A flattened transform draws nothing, and handing it to cairo would spoil the whole page.
    if (!m_transform.isInvertible())
        return;
    // Fill and stroke share these logical bounds, which leave out the pen's width, so a bounding
    // box gradient lines up in both.
    const QRectF bounds = path.boundingRect();
    cairo_save(m_context);
    applyClip();
    beginOpacityGroup();
    // The fill comes first because the stroke is centred on the edge and has to cover the fill's
    // inner side.
    if (fill) {
        setMatrix(m_transform);
        appendPath(path);
        cairo_set_fill_rule(m_context,
                            path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        setSourceBrush(m_brush, bounds, QTransform());
        cairo_fill(m_context);
    }
    if (stroke) {
        if (m_pen.isCosmetic()) {
            // Cosmetic pens keep their width in device units whatever the transform.
            cairo_identity_matrix(m_context);
            appendPath(m_transform.map(path));
            // The path is already in device space but the brush is still defined in logical
            // coordinates, so the transform goes in here to keep the two aligned.
            setSourceBrush(m_pen.brush(), bounds, m_transform);
        } else {
            setMatrix(m_transform);
            appendPath(path);
            setSourceBrush(m_pen.brush(), bounds, QTransform());
        }
        setStrokeStyle();
        cairo_stroke(m_context);
    }
    endOpacityGroup();
    cairo_restore(m_context);
}

void ECCairoPaintEngine::drawPath(const QPainterPath& path) { fillAndStroke(path, true, true); }

void ECCairoPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount < 2)
        return;
    QPainterPath path;
    path.moveTo(points[0]);
    for (int i = 1; i < pointCount; ++i)
        path.lineTo(points[i]);
    // A polyline is neither filled nor closed here, though appendPath still joins its ends when
    // the last point equals the first.
    if (mode == PolylineMode) {
        fillAndStroke(path, false, true);
        return;
    }
    path.closeSubpath();
    // Convex polygons share the odd-even rule with the remaining modes; without self-crossings
    // both rules fill the same area.
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    fillAndStroke(path, true, true);
}

void ECCairoPaintEngine::drawPoints(const QPointF* points, int pointCount)
{
    QPainterPath path;
    for (int i = 0; i < pointCount; ++i) {
        path.moveTo(points[i]);
        path.lineTo(points[i]);
    }
    fillAndStroke(path, false, true);
}

// Each rectangle is a path of its own. In one shared path, overlaps would cancel out under the
// odd-even rule, and a bounding box gradient would stretch over the whole set.
void ECCairoPaintEngine::drawRects(const QRectF* rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        QPainterPath path;
        path.addRect(rects[i]);
        fillAndStroke(path, true, true);
    }
}

// One path for all lines means a single stroke, so a translucent pen does not darken where lines
// cross.
void ECCairoPaintEngine::drawLines(const QLineF* lines, int lineCount)
{
    QPainterPath path;
    for (int i = 0; i < lineCount; ++i) {
        path.moveTo(lines[i].p1());
        path.lineTo(lines[i].p2());
    }
    fillAndStroke(path, false, true);
}

void ECCairoPaintEngine::drawEllipse(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    fillAndStroke(path, true, true);
}

void ECCairoPaintEngine::drawImage(const QRectF& rectangle, const QImage& image, const QRectF& sourceRect,
                                   Qt::ImageConversionFlags)
{
    // An empty source rectangle would lead to a division by zero in the scale below.
    if (!m_context || image.isNull() || sourceRect.isEmpty() || rectangle.isEmpty() || !m_transform.isInvertible())
        return;
    cairo_surface_t* surface = surfaceForImage(image);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_save(m_context);
    applyClip();
    setMatrix(m_transform);
    // These three steps make user space equal to image pixels. A source of 100 by 50 at (20, 10)
    // drawn into 200 by 100 at the origin is scaled by 2, with pixel (20, 10) landing on the
    // target's corner.
    cairo_translate(m_context, rectangle.x(), rectangle.y());
    cairo_scale(m_context, rectangle.width() / sourceRect.width(), rectangle.height() / sourceRect.height());
    cairo_translate(m_context, -sourceRect.x(), -sourceRect.y());
    cairo_set_source_surface(m_context, surface, 0, 0);
    // The pattern belongs to the context and exists once the source is set, so filter and extend
    // are changed here and nothing is released.
    cairo_pattern_t* pattern = cairo_get_source(m_context);
    cairo_pattern_set_filter(pattern, m_smoothImages ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Padding keeps scaled edges from fading into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(m_context, sourceRect.x(), sourceRect.y(), sourceRect.width(), sourceRect.height());
    // An image is a single paint operation, so its opacity can be applied directly, without the
    // group that shapes use.
    if (m_opacity < 1.0) {
        cairo_clip(m_context);
        cairo_paint_with_alpha(m_context, m_opacity);
    } else {
        cairo_fill(m_context);
    }
    cairo_restore(m_context);
    cairo_surface_destroy(surface);
}

void ECCairoPaintEngine::drawPixmap(const QRectF& rectangle, const QPixmap& pixmap, const QRectF& sourceRect)
{
    drawImage(rectangle, pixmap.toImage(), sourceRect);
}

void ECCairoPaintEngine::drawTiledPixmap(const QRectF& rectangle, const QPixmap& pixmap, const QPointF& offset)
{
    if (!m_context || pixmap.isNull() || rectangle.isEmpty() || !m_transform.isInvertible())
        return;
    cairo_surface_t* surface = surfaceForImage(pixmap.toImage());
    cairo_save(m_context);
    applyClip();
    setMatrix(m_transform);
    // The offset is the point of the pixmap shown at the rectangle's corner: with the rectangle at
    // x 100 and an offset of 10, a tile starts at 90.
    cairo_set_source_surface(m_context, surface, rectangle.x() - offset.x(), rectangle.y() - offset.y());
    cairo_pattern_set_extend(cairo_get_source(m_context), CAIRO_EXTEND_REPEAT);
    cairo_rectangle(m_context, rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height());
    if (m_opacity < 1.0) {
        cairo_clip(m_context);
        cairo_paint_with_alpha(m_context, m_opacity);
    } else {
        cairo_fill(m_context);
    }
    cairo_restore(m_context);
    cairo_surface_destroy(surface);
}

// The reported type follows the same switch that drawTextItem checks, so callers can tell which
// way text is handled.
QPaintEngine::Type ECCairoPaintEngine::type() const { return m_keepsTextAsText ? textKeepingEngineType : engineType; }

QString ECCairoPaintEngine::finishDocument(cairo_t*& context, cairo_surface_t*& surface)
{
    cairo_show_page(context);
    // The status has to be read now because the context is gone after the next call.
    const cairo_status_t drawStatus = cairo_status(context);
    cairo_destroy(context);
    context = nullptr;
    // Finishing writes out whatever is still pending, so output errors may first appear here. The
    // status is read before the surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t surfaceStatus = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    surface = nullptr;
    // A drawing error takes precedence, as it came first. An empty string means success, and both
    // of the caller's pointers are null by now, so they cannot be released twice.
    const cairo_status_t status = drawStatus != CAIRO_STATUS_SUCCESS ? drawStatus : surfaceStatus;
    return status == CAIRO_STATUS_SUCCESS ? QString() : QString::fromUtf8(cairo_status_to_string(status));
}
