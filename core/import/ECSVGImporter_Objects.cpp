// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGImporter.h"

#include "core/archive/ECDocumentLimits.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECLineDashDescriptor.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/import/ECSVGNode.h"
#include "core/import/ECSVGNodePainter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"

#include <QFontDatabase>
#include <QPainter>
#include <QtMath>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Places `object` so that its frame shows `rect` (in node coordinates) under `t`. Only a
// transform that keeps right angles (rotation, scale, mirror) can be shown by a frame.
bool placeFrame(ECBaseObject* object, const QRectF& rect, const QTransform& t)
{
    const QPointF a(t.m11(), t.m12()), b(t.m21(), t.m22());
    const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
    if (la <= 0 || lb <= 0 || std::abs(a.x() * b.x() + a.y() * b.y()) > 1e-9 * la * lb
        || t.type() == QTransform::TxProject)
        return false;
    object->setScale(QSizeF(rect.width() * la, rect.height() * lb));
    object->setRotation(qRadiansToDegrees(std::atan2(a.y(), a.x())));
    object->setMirroredVertically(t.determinant() < 0);
    object->setPosition(t.map(rect.center()));
    return true;
}

// Fill and stroke of a node as filters. `toUnit` maps node coordinates to the unit square
// of the object's outline bounds (where gradient points live); `scale` is the transform's
// mean scale, for widths and dash lengths.
// A pattern as the tile of a pattern fill: drawn at a few pixels per point, shifted so that
// the fill's tiles (anchored at the outline's top-left corner, `anchor` in artboard
// coordinates) fall where the drawing has them.
ECFillWithPatternFilter* patternFill(ECBaseObject* object, const ECSVGPattern& pattern, double opacity,
                                     const QTransform& t, const QRectF& area)
{
    const QPointF anchor = area.topLeft();
    const QTransform toArtboard = pattern.transform * t;
    // Tiles scaled and turned (no skew, no mirror) are the fill's own tiles turned.
    const double sx = std::hypot(toArtboard.m11(), toArtboard.m12()),
                 sy = std::hypot(toArtboard.m21(), toArtboard.m22());
    const bool turnedOnly = toArtboard.determinant() > 0
        && std::abs(toArtboard.m11() * toArtboard.m21() + toArtboard.m12() * toArtboard.m22())
            <= 1e-9 * std::max(1.0, sx * sy);
    if (!turnedOnly) {
        // Skewed or mirrored tiles have no form in a pattern fill: one tile covers the
        // whole fill instead.
        if (!(area.width() > 0) || !(area.height() > 0))
            return nullptr;
        const double density = std::min(4.0, 4096 / std::max(area.width(), area.height()));
        const QSize pixels = (area.size() * density).toSize().expandedTo(QSize(1, 1));
        QImage tile(pixels, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        const QTransform device = t * QTransform::fromTranslate(-area.x(), -area.y())
            * QTransform::fromScale(pixels.width() / area.width(), pixels.height() / area.height());
        p.setTransform(device);
        ECSVGPaint paint;
        paint.kind = ECSVGPaint::Pattern;
        paint.pattern = std::shared_ptr<const ECSVGPattern>(&pattern, [](const ECSVGPattern*) {});
        QPainterPath cover;
        cover.addRect(area);
        p.fillPath(t.inverted().map(cover), ECSVGNodePainter::brushFor(paint, opacity, QRectF(), device));
        p.end();
        auto imported = ECPattern::patternWithImage(tile);
        if (!imported)
            return nullptr;
        auto* filter = new ECFillWithPatternFilter(object);
        filter->setCurrentPattern(imported);
        filter->setPatternScale(std::clamp(area.width() / pixels.width(), 0.05, 20.0));
        return filter;
    }
    double angle = qRadiansToDegrees(std::atan2(toArtboard.m12(), toArtboard.m11()));
    if (std::abs(angle) < 1e-9)
        angle = 0;
    const double width = pattern.tile.width() * sx, height = pattern.tile.height() * sy;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return nullptr;
    constexpr double pixelsPerPoint = 4;
    const int columns = std::clamp(int(std::lround(width * pixelsPerPoint)), 1, 2048);
    const double scale = std::clamp(width / columns, 0.05, 20.0);
    const int rows = std::clamp(int(std::lround(height / scale)), 1, 2048);
    QImage tile = ECSVGNodePainter::paintPatternTile(pattern, QSize(columns, rows));
    if (tile.isNull())
        return nullptr;
    // Where a tile starts, measured along the turned tiles from the fill's anchor.
    const QPointF origin = anchor + QTransform().rotate(-angle).map(toArtboard.map(pattern.tile.topLeft()) - anchor);
    auto wrap = [](double v, int period) {
        const double r = std::fmod(v, double(period));
        return int(std::lround(r < 0 ? r + period : r)) % period;
    };
    const int dx = wrap((origin.x() - anchor.x()) / scale, columns), dy = wrap((origin.y() - anchor.y()) / scale, rows);
    QImage shifted(tile.size(), QImage::Format_ARGB32_Premultiplied);
    shifted.fill(Qt::transparent);
    {
        QPainter p(&shifted);
        for (int x : { dx - columns, dx })
            for (int y : { dy - rows, dy })
                p.drawImage(x, y, tile);
        if (opacity < 1) {
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(shifted.rect(), QColor(0, 0, 0, int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255))));
        }
    }
    auto imported = ECPattern::patternWithImage(shifted);
    if (!imported)
        return nullptr;
    auto* filter = new ECFillWithPatternFilter(object);
    filter->setCurrentPattern(imported);
    filter->setPatternScale(scale);
    filter->setPatternRotation(angle);
    return filter;
}

void applyPaint(ECBaseObject* object, const ECSVGNode& node, const std::function<QPointF(QPointF)>& toUnit,
                const QRectF& nodeBounds, double scale, const QTransform& t, const QRectF& area, QStringList& warnings,
                bool withStroke = true)
{
    auto withOpacity = [](QColor c, double opacity) {
        c.setAlphaF(float(c.alphaF() * opacity));
        return c;
    };
    if (node.fill.kind == ECSVGPaint::Gradient) {
        const ECSVGGradient& g = *node.fill.gradient;
        auto* filter = new ECFillWithGradientFilter(object);
        ECGradient* gradient = filter->gradient();
        gradient->removeAllGradientSteps();
        const bool radial = g.type == ECSVGGradient::Radial;
        const bool concentric = radial && g.fx == g.cx && g.fy == g.cy;
        // A focal circle (fr) about the centre starts the colours further out; one larger
        // than the end circle runs the colours inwards, from the focal circle to the end.
        const bool inwards = concentric && g.fr > 0 && g.fr >= g.r;
        const double start = concentric && g.r > 0 && !inwards ? std::clamp(g.fr / g.r, 0.0, 1.0) : 0.0;
        if (inwards) {
            const double inner = g.r / g.fr;
            for (qsizetype i = g.stops.size() - 1; i >= 0; --i)
                gradient->addGradientStep(1 - g.stops[i].first * (1 - inner),
                                          withOpacity(g.stops[i].second, node.fillOpacity));
        } else {
            if (start > 0 && !g.stops.isEmpty())
                gradient->addGradientStep(0, withOpacity(g.stops.first().second, node.fillOpacity));
            for (const auto& stop : g.stops)
                gradient->addGradientStep(start + stop.first * (1 - start), withOpacity(stop.second, node.fillOpacity));
        }
        if (radial && !concentric && g.fr > 0) {
            const QString note = QStringLiteral(
                "Radial gradients with a focal circle away from their centre were imported with a focal point.");
            if (!warnings.contains(note))
                warnings.append(note);
        }
        // Gradient space → node coordinates.
        QTransform space = g.transform;
        if (g.objectBoundingBox)
            space = space * QTransform(nodeBounds.width(), 0, 0, nodeBounds.height(), nodeBounds.x(), nodeBounds.y());
        if (radial) {
            // Gradient fills draw circles: a gradient squeezed or sheared into ellipses keeps
            // its centre and its radius along x.
            const QTransform m = space * t;
            const double ax = std::hypot(m.m11(), m.m12()), ay = std::hypot(m.m21(), m.m22());
            const double dot = m.m11() * m.m21() + m.m12() * m.m22();
            if (std::abs(ax - ay) > 0.01 * std::max(ax, ay) || std::abs(dot) > 0.01 * ax * ay) {
                const QString note = QStringLiteral(
                    "Radial gradients drawn as ellipses were imported as circles: gradient fills draw circles.");
                if (!warnings.contains(note))
                    warnings.append(note);
            }
        }
        if (g.type == ECSVGGradient::Linear) {
            gradient->setGradientType(ECGradient::Linear);
            gradient->setStartPoint(toUnit(space.map(QPointF(g.x1, g.y1))));
            gradient->setEndPoint(toUnit(space.map(QPointF(g.x2, g.y2))));
        } else {
            gradient->setGradientType(ECGradient::Radial);
            gradient->setStartPoint(toUnit(space.map(QPointF(g.cx, g.cy))));
            gradient->setEndPoint(toUnit(space.map(QPointF(g.cx + (inwards ? g.fr : g.r), g.cy))));
            if (g.fx != g.cx || g.fy != g.cy)
                gradient->setFocalPoint(toUnit(space.map(QPointF(g.fx, g.fy))));
        }
        gradient->setSpreadMethod(g.spread == QGradient::ReflectSpread      ? ECGradient::SpreadReflect
                                      : g.spread == QGradient::RepeatSpread ? ECGradient::SpreadRepeat
                                                                            : ECGradient::SpreadPad);
        object->addFilter(filter);
    } else if (node.fill.kind == ECSVGPaint::Pattern && node.fill.pattern) {
        if (auto* filter = patternFill(object, *node.fill.pattern, node.fillOpacity, t, area)) {
            object->addFilter(filter);
        } else {
            auto* clear = new ECFillWithColorFilter(object);
            clear->setColor(QColor(0, 0, 0, 0));
            object->addFilter(clear);
        }
    } else {
        // Without a fill filter an object shows its plain fill, so "none" is a clear colour.
        auto* filter = new ECFillWithColorFilter(object);
        filter->setColor(node.fill.isNone() ? QColor(0, 0, 0, 0) : withOpacity(node.fill.color, node.fillOpacity));
        object->addFilter(filter);
    }
    if (node.stroke.isNone() || !withStroke)
        return;
    auto* stroke = new ECStrokeFilter(object);
    // A stroke carries one colour: a gradient stroke keeps its first colour, and says so.
    if (node.stroke.kind == ECSVGPaint::Gradient) {
        const QString note
            = QStringLiteral("Gradient strokes were imported in their first colour: strokes carry a single colour.");
        if (!warnings.contains(note))
            warnings.append(note);
    } else if (node.stroke.kind == ECSVGPaint::Pattern) {
        const QString note = QStringLiteral("Pattern strokes were left out: strokes carry a single colour.");
        if (!warnings.contains(note))
            warnings.append(note);
        return;
    }
    stroke->setColor(withOpacity(node.stroke.color, node.strokeOpacity));
    stroke->setWidth(node.strokeWidth * scale);
    stroke->setLineJoin(node.lineJoin == Qt::RoundJoin       ? ECStrokeFilter::JoinRound
                            : node.lineJoin == Qt::BevelJoin ? ECStrokeFilter::JoinBevel
                                                             : ECStrokeFilter::JoinMiter);
    stroke->setLineCap(node.lineCap == Qt::RoundCap        ? ECStrokeFilter::CapRound
                           : node.lineCap == Qt::SquareCap ? ECStrokeFilter::CapSquare
                                                           : ECStrokeFilter::CapButt);
    stroke->setMiterLimit(node.miterLimit);
    if (!node.dashArray.isEmpty()) {
        ECLineDashDescriptor dash;
        QList<double> lengths;
        for (double d : node.dashArray)
            lengths.append(d * scale);
        dash.setDashLengthsCount(int(lengths.size()));
        dash.setDashLengths(lengths);
        dash.setPhase(node.dashOffset * scale);
        stroke->setLineDashDescriptor(dash);
    }
    object->addFilter(stroke);
}

int objectBlendMode(int nodeMode)
{
    switch (nodeMode) {
    case QPainter::CompositionMode_Multiply:
        return ECBaseObject::BlendMultiply;
    case QPainter::CompositionMode_Screen:
        return ECBaseObject::BlendScreen;
    case QPainter::CompositionMode_Overlay:
        return ECBaseObject::BlendOverlay;
    case QPainter::CompositionMode_Darken:
        return ECBaseObject::BlendDarken;
    case QPainter::CompositionMode_Lighten:
        return ECBaseObject::BlendLighten;
    case QPainter::CompositionMode_ColorDodge:
        return ECBaseObject::BlendColorDodge;
    case QPainter::CompositionMode_ColorBurn:
        return ECBaseObject::BlendColorBurn;
    case QPainter::CompositionMode_HardLight:
        return ECBaseObject::BlendHardLight;
    case QPainter::CompositionMode_SoftLight:
        return ECBaseObject::BlendSoftLight;
    case QPainter::CompositionMode_Difference:
        return ECBaseObject::BlendDifference;
    case QPainter::CompositionMode_Exclusion:
        return ECBaseObject::BlendExclusion;
    case ECSVGNode::BlendHue:
        return ECBaseObject::BlendHue;
    case ECSVGNode::BlendSaturation:
        return ECBaseObject::BlendSaturation;
    case ECSVGNode::BlendColor:
        return ECBaseObject::BlendColor;
    case ECSVGNode::BlendLuminosity:
        return ECBaseObject::BlendLuminosity;
    default:
        return ECBaseObject::BlendNormal;
    }
}

bool isFinite(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22())
        && std::isfinite(t.dx()) && std::isfinite(t.dy()) && std::abs(t.dx()) < 1e9 && std::abs(t.dy()) < 1e9;
}

// Shapes are built outside the undo record: only their joining the artboard is recorded.
// Every property set on a shape that is not placed yet would keep its old and new value
// on the stack (a path's points twice over), gigabytes for a large drawing, and taking
// back the placement takes back the object whole anyway. (Not text: a text object takes
// changes made while nothing records for an undo and leaves its frame alone.)
class UnrecordedScope {
public:
    explicit UnrecordedScope(QUndoStack* stack)
        : m_stack(stack)
    {
        if (m_stack)
            ECUndo::disableRegistration(m_stack);
    }
    ~UnrecordedScope()
    {
        if (m_stack)
            ECUndo::enableRegistration(m_stack);
    }
    UnrecordedScope(const UnrecordedScope&) = delete;
    UnrecordedScope& operator=(const UnrecordedScope&) = delete;

private:
    QUndoStack* m_stack;
};

class ObjectMapper {
public:
    ObjectMapper(ECObjectsContainer* container, QStringList& warnings)
        : m_container(container)
        , m_warnings(warnings)
    {
    }

    // Adds the object for a node to `group` (the artboard's top level when null) and
    // answers it, or nullptr when the node draws nothing; `parentTransform` maps the
    // node's parent coordinates to the artboard. Groups join their parent before their
    // members join them, so every edit goes through the artboard.
    ECBaseObject* map(const ECSVGNode& node, const QTransform& parentTransform, ECGroupObject* group,
                      const std::optional<QPainterPath>& parentClip = std::nullopt)
    {
        const QTransform t = node.transform * parentTransform;
        if (!isFinite(t)) {
            warn(QStringLiteral("An element whose transforms overflow was left out."));
            return nullptr;
        }
        // Clips are kept in artboard coordinates and cut into the outlines below them.
        std::optional<QPainterPath> clip = parentClip;
        if (node.clipPath) {
            // A clip that leaves everything showing (a viewport around its content) is
            // dropped: cutting outlines is costly and turns shapes into paths.
            // (Compared in the node's own coordinates, where a turned viewport is still a
            // rectangle; a hair inside, so that content that exactly fills it counts.)
            const QRectF painted = paintedBounds(node);
            const double hair = 1e-6 * std::max(painted.width(), painted.height());
            if (painted.isEmpty() || !node.clipPath->contains(painted.adjusted(hair, hair, -hair, -hair))) {
                const QPainterPath own = t.map(*node.clipPath);
                clip = clip ? clip->intersected(own) : own;
            }
        }
        if (clip && clip->isEmpty())
            return nullptr;
        ECBaseObject* object = nullptr;
        bool splitStroke = false;
        if (node.mask) {
            // What a mask of more than one opacity shows is an image with that mask.
            object = mapMasked(node, parentTransform, clip);
            if (!object)
                return nullptr;
            if (!node.id.isEmpty())
                object->setUserName(node.id);
            if (node.opacity < 1)
                object->setOpacity(node.opacity);
            if (node.blendMode != 0)
                object->setBlendMode(objectBlendMode(node.blendMode));
            if (group)
                group->addSubObject(object);
            else
                m_container->addObject(object);
            return object;
        }
        switch (node.kind) {
        case ECSVGNode::Group:
            if (!drawsSomething(node))
                return nullptr;
            // A marker of one shape is that shape, named after its marker.
            if (node.elementName == QLatin1String("marker") && node.children.size() == 1 && !clip.has_value()
                && node.opacity >= 1 && node.blendMode == 0 && !node.mask) {
                ECBaseObject* only = map(*node.children.front(), t, group, clip);
                if (only && only->userName().isEmpty())
                    only->setUserName(node.id);
                return only;
            }
            object = new ECGroupObject(m_container);
            if (node.isolate)
                static_cast<ECGroupObject*>(object)->setIsolatesBlending(true);
            break;
        case ECSVGNode::Shape:
        case ECSVGNode::Text:
            // A stroke that is clipped, or painted with more than one colour, becomes an
            // outline of its own: a stroke filter would follow the clip's edge, and carries
            // one colour.
            if (!node.stroke.isNone()
                && (clip || node.stroke.kind != ECSVGPaint::Color || (node.strokeBelowFill && !node.fill.isNone()))
                && !node.placeholder) {
                if (node.fill.isNone()) {
                    object = strokeObject(node, t, clip);
                } else {
                    object = new ECGroupObject(m_container);
                    splitStroke = true;
                }
            } else {
                object = node.kind == ECSVGNode::Shape ? mapShape(node, t, clip) : mapText(node, t, clip);
            }
            break;
        case ECSVGNode::Image:
            object = mapImage(node, t, clip);
            break;
        }
        if (!object)
            return nullptr;
        if (!node.id.isEmpty())
            object->setUserName(node.id);
        if (node.opacity < 1)
            object->setOpacity(object->opacity() * node.opacity);
        if (node.blendMode != 0)
            object->setBlendMode(objectBlendMode(node.blendMode));
        if (group)
            group->addSubObject(object);
        else
            m_container->addObject(object);
        if (splitStroke) {
            auto* pair = static_cast<ECGroupObject*>(object);
            m_withStroke = false;
            ECBaseObject* fill = node.kind == ECSVGNode::Shape ? mapShape(node, t, clip) : mapText(node, t, clip);
            m_withStroke = true;
            ECBaseObject* stroke = strokeObject(node, t, clip);
            // The first member added is the back one.
            for (ECBaseObject* member :
                 node.strokeBelowFill ? QList<ECBaseObject*> { stroke, fill } : QList<ECBaseObject*> { fill, stroke })
                if (member)
                    pair->addSubObject(member);
            if (pair->subObjectsCount() == 0) {
                m_container->removeObject(pair);
                return nullptr;
            }
            pair->updateFrameFromSubObjects();
            return pair;
        }
        if (auto* newGroup = qobject_cast<ECGroupObject*>(object)) {
            {
                const ECGroupObject::FrameFitDeferral fitOnce(newGroup);
                for (const auto& child : node.children)
                    map(*child, t, newGroup, clip);
            }
            if (newGroup->subObjectsCount() == 0) {
                // Everything in it was clipped away or left out.
                m_container->removeObject(newGroup);
                return nullptr;
            }
            newGroup->updateFrameFromSubObjects();
        }
        return object;
    }

private:
    void warn(const QString& text)
    {
        if (!m_warnings.contains(text))
            m_warnings.append(text);
    }

public:
    // Where a node may paint, in its own coordinates: outlines with their strokes.
    static QRectF paintedBounds(const ECSVGNode& node, int depth = 0)
    {
        QRectF bounds;
        if (node.kind == ECSVGNode::Group) {
            if (depth < 256)
                for (const auto& child : node.children)
                    bounds = bounds.united(child->transform.mapRect(paintedBounds(*child, depth + 1)));
        } else {
            // An image paints its whole picture; a slice clip cuts it to the viewport.
            bounds = node.kind == ECSVGNode::Image ? node.imageRect : node.outline().boundingRect();
            if (!node.stroke.isNone()) {
                const double reach = node.strokeWidth / 2 * std::max(node.miterLimit, 1.5);
                bounds.adjust(-reach, -reach, reach, reach);
            }
        }
        return bounds;
    }

    static bool drawsSomething(const ECSVGNode& node)
    {
        if (node.kind != ECSVGNode::Group)
            return true;
        for (const auto& child : node.children)
            if (drawsSomething(*child))
                return true;
        return false;
    }

private:
    // A path object showing `outline` (artboard coordinates) painted as the node.
    ECBaseObject* pathObject(const ECSVGNode& node, const QPainterPath& outline, const QTransform& t)
    {
        UnrecordedScope building(m_container->undoManager());
        ECPathObject* path = ECPathObject::pathObjectWithPainterPath(outline, m_container);
        if (!path)
            return nullptr;
        path->setWindingFill(node.fillRule == Qt::WindingFill);
        const QRectF bounds = outline.boundingRect();
        auto toUnit = [bounds, t](QPointF p) {
            const QPointF q = t.map(p);
            return QPointF(bounds.width() > 0 ? (q.x() - bounds.x()) / bounds.width() : 0.5,
                           bounds.height() > 0 ? (q.y() - bounds.y()) / bounds.height() : 0.5);
        };
        applyPaint(path, node, toUnit, node.outline().boundingRect(), std::sqrt(std::abs(t.determinant())), t, bounds,
                   m_warnings, m_withStroke);
        return path;
    }

    ECBaseObject* mapMasked(const ECSVGNode& node, const QTransform& parentTransform,
                            const std::optional<QPainterPath>& clip)
    {
        const QTransform t = node.transform * parentTransform;
        QRectF area = t.mapRect(paintedBounds(node).intersected(node.mask->region));
        if (clip)
            area = area.intersected(clip->boundingRect());
        if (!(area.width() > 0) || !(area.height() > 0))
            return nullptr;
        const double density = std::min(3.0, 4096 / std::max(area.width(), area.height()));
        const QSize pixels = (area.size() * density).toSize().expandedTo(QSize(1, 1));
        const QTransform toPixels = QTransform::fromTranslate(-area.x(), -area.y())
            * QTransform::fromScale(pixels.width() / area.width(), pixels.height() / area.height());
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(parentTransform * toPixels);
            ECSVGNodePainter::paintNode(p, node, 0, false);
        }
        QImage mask = ECSVGNodePainter::paintMask(*node.mask, t * toPixels, pixels);
        if (clip) {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath outside;
            outside.addRect(QRectF(QPointF(), QSizeF(pixels)));
            p.fillPath(outside.subtracted(toPixels.map(*clip)), Qt::black);
        }
        auto* image = new ECImageObject(m_container);
        image->setImageRef(drawn);
        image->setMaskImageRef(mask);
        image->setScale(area.size());
        image->setPosition(area.center());
        warn(QStringLiteral("Masks of more than one opacity were imported as images with their masks."));
        return image;
    }

    // The stroke's own outline as a path filled with the stroke's paint.
    ECBaseObject* strokeObject(const ECSVGNode& node, const QTransform& t, const std::optional<QPainterPath>& clip)
    {
        QPainterPathStroker stroker;
        stroker.setWidth(node.strokeWidth);
        stroker.setCapStyle(node.lineCap);
        stroker.setJoinStyle(node.lineJoin);
        stroker.setMiterLimit(node.miterLimit);
        if (!node.dashArray.isEmpty()) {
            QList<qreal> dashes;
            for (double d : node.dashArray)
                dashes.append(std::max(d, 1e-3) / node.strokeWidth);
            stroker.setDashPattern(dashes);
            stroker.setDashOffset(node.dashOffset / node.strokeWidth);
        }
        QPainterPath outline = t.map(stroker.createStroke(node.outline())).simplified();
        if (clip)
            outline = outline.intersected(*clip);
        if (outline.isEmpty())
            return nullptr;
        ECSVGNode painted;
        painted.kind = ECSVGNode::Shape;
        painted.fill = node.stroke;
        painted.fillOpacity = node.strokeOpacity;
        // Paint servers in box units measure the shape, not its stroke.
        painted.path = node.outline();
        return pathObject(painted, outline, t);
    }

    ECBaseObject* mapShape(const ECSVGNode& node, const QTransform& t, const std::optional<QPainterPath>& clip)
    {
        const double scale = std::sqrt(std::abs(t.determinant()));
        const QRectF box = node.rect;
        auto unitOfRect
            = [box](QPointF p) { return QPointF((p.x() - box.x()) / box.width(), (p.y() - box.y()) / box.height()); };
        ECBaseObject* object = nullptr;
        if (clip) {
            // The clip becomes part of the outline.
            QPainterPath outline = t.map(node.path);
            outline.setFillRule(node.fillRule);
            return pathObject(node, outline.intersected(*clip), t);
        }
        UnrecordedScope building(m_container->undoManager());
        // A pattern fill lies in the frame of its object; on a turned rectangle or ellipse
        // its tiles would turn twice, so such a shape becomes a path, whose frame is the
        // artboard's.
        const bool turned = std::abs(t.m12()) > 1e-12 || std::abs(t.m21()) > 1e-12;
        if (node.fill.kind == ECSVGPaint::Pattern && turned) {
            QPainterPath outline = t.map(node.path);
            outline.setFillRule(node.fillRule);
            return pathObject(node, outline, t);
        }
        if (node.shapeType == ECSVGNode::ShapeRect && (node.rx == node.ry || node.rx == 0 || node.ry == 0)) {
            auto* rect = new ECRectObject(m_container);
            if (placeFrame(rect, node.rect, t)) {
                const double radius = std::min(node.rx, node.ry);
                if (radius > 0) {
                    rect->setEdgeMode(1);
                    rect->setCornerSize(radius / (std::min(node.rect.width(), node.rect.height()) / 2));
                } else {
                    rect->setEdgeMode(0);
                }
                object = rect;
            } else {
                delete rect;
            }
        } else if (node.shapeType == ECSVGNode::ShapeEllipse) {
            auto* ellipse = new ECEllipseObject(m_container);
            if (placeFrame(ellipse, node.rect, t))
                object = ellipse;
            else
                delete ellipse;
        }
        if (!object) {
            QPainterPath outline = t.map(node.path);
            outline.setFillRule(node.fillRule);
            return pathObject(node, outline, t);
        }
        applyPaint(object, node, unitOfRect, node.path.boundingRect(), scale, t, t.mapRect(node.rect), m_warnings,
                   m_withStroke);
        return object;
    }

    ECBaseObject* mapText(const ECSVGNode& node, const QTransform& t, const std::optional<QPainterPath>& clip)
    {
        const QPointF a(t.m11(), t.m12()), b(t.m21(), t.m22());
        const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
        const bool conformal = std::abs(la - lb) <= 1e-6 * la
            && std::abs(a.x() * b.x() + a.y() * b.y()) <= 1e-9 * la * lb && t.determinant() > 0;
        const double fontSize = node.fontSize * la;
        // Text stays text where its font exists and it is neither clipped nor distorted;
        // otherwise its letters become a path.
        if (node.fontFamily.isEmpty() || clip || !conformal || fontSize < ECTextContainer::minimumFontSize
            || fontSize > ECTextContainer::maximumFontSize) {
            QPainterPath outline = t.map(node.outline());
            if (clip)
                outline = outline.intersected(*clip);
            return pathObject(node, outline, t);
        }
        auto* text = new ECTextObject(m_container);
        ECTextContainer* container = text->textContainer();
        QFont font(node.fontFamily);
        font.setWeight(QFont::Weight(node.fontWeight));
        font.setItalic(node.italic);
        container->setFontFamily(node.fontFamily);
        const QString style = QFontDatabase::styleString(font);
        if (!style.isEmpty())
            container->setFontStyleName(style);
        container->setFontSize(fontSize);
        if (node.text.size() > ECDocumentLimits::maximumTextLength) {
            // Kept up to the limit (never between the halves of a character) and said so.
            qsizetype keep = ECDocumentLimits::maximumTextLength;
            if (node.text.at(keep - 1).isHighSurrogate())
                --keep;
            container->setText(node.text.left(keep));
            m_warnings.append(ECSVGImporter::textCutWarning(node.text.size()));
        } else {
            container->setText(node.text);
        }
        text->setRotation(qRadiansToDegrees(std::atan2(a.y(), a.x())));
        // Put the letters' outline where the drawing has it.
        const QRectF drawn = node.outline().boundingRect();
        const QRectF own = text->outlinePath().boundingRect();
        if (own.isEmpty() || drawn.isEmpty()) {
            delete text;
            return pathObject(node, t.map(node.outline()), t);
        }
        const QPointF offset = own.center() - QPointF(text->scale().width() / 2, text->scale().height() / 2);
        const QPointF rotated = QTransform().rotate(text->rotation()).map(offset);
        text->setPosition(t.map(drawn.center()) - rotated);
        const QRectF box = drawn;
        auto toUnit
            = [box](QPointF p) { return QPointF((p.x() - box.x()) / box.width(), (p.y() - box.y()) / box.height()); };
        applyPaint(text, node, toUnit, drawn, la, t, t.mapRect(drawn), m_warnings, m_withStroke);
        return text;
    }

    ECBaseObject* mapImage(const ECSVGNode& node, const QTransform& t, const std::optional<QPainterPath>& clip)
    {
        auto* image = new ECImageObject(m_container);
        QImage pixels = node.image;
        if (node.pixelated && !pixels.isNull()) {
            // Images are drawn smoothed; a bitmap that asks for its pixels is enlarged here
            // in whole squares to about the size it is shown at, so that smoothing blurs
            // only the hair between them.
            const QRectF shown = t.mapRect(node.imageRect);
            const int factor = int(
                std::clamp(std::ceil(std::max(shown.width() / pixels.width(), shown.height() / pixels.height())) * 2,
                           1.0, std::floor(4096.0 / std::max(pixels.width(), pixels.height()))));
            if (factor > 1)
                pixels = pixels.scaled(pixels.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        QTransform imageToArtboard = t;
        if (!placeFrame(image, node.imageRect, t)) {
            // A skewed image keeps its place and size but not the skew.
            const QRectF bounds = t.mapRect(node.imageRect);
            image->setScale(bounds.size());
            image->setPosition(bounds.center());
            imageToArtboard = QTransform();
            warn(QStringLiteral("Skewed images were imported without their skew."));
        }
        if (clip && !clip->contains(t.map(node.outline()).boundingRect())) {
            // A clip becomes the image's mask, drawn at the image's own resolution or at
            // a few pixels per point where the image is coarser than that.
            const QRectF shown = imageToArtboard.mapRect(node.imageRect);
            const double density = std::max({ pixels.width() / std::max(shown.width(), 1e-9), 2.0 });
            QSize maskSize = (QSizeF(shown.size()) * density).toSize().expandedTo(pixels.size());
            maskSize = maskSize.boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));
            if (maskSize != pixels.size())
                pixels = pixels.scaled(maskSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QImage mask(maskSize, QImage::Format_Grayscale8);
            mask.fill(0);
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            // Artboard → image pixels.
            const QRectF r = node.imageRect;
            const QTransform pixelToNode
                = QTransform::fromScale(r.width() / maskSize.width(), r.height() / maskSize.height())
                * QTransform::fromTranslate(r.x(), r.y());
            p.setTransform((pixelToNode * imageToArtboard).inverted());
            p.fillPath(*clip, Qt::white);
            p.end();
            image->setImageRef(pixels);
            image->setMaskImageRef(mask);
        } else {
            image->setImageRef(pixels);
        }
        return image;
    }

    ECObjectsContainer* m_container;
    QStringList& m_warnings;
    bool m_withStroke = true;
};

} // namespace

QList<ECBaseObject*> ECSVGImporter::createObjects(ECSVGDocument& document)
{
    ObjectMapper mapper(m_container, m_warnings);
    QTransform placement;
    const bool placing = !m_container->objects().isEmpty();
    if (!placing) {
        m_container->setSize(document.size);
    } else {
        // Into a used artboard the drawing goes as one group in the middle.
        const QSizeF free = m_container->size();
        placement = QTransform::fromTranslate((free.width() - document.size.width()) / 2,
                                              (free.height() - document.size.height()) / 2);
    }
    QList<ECBaseObject*> objects;
    // A clip on the drawing itself cuts every object.
    std::optional<QPainterPath> rootClip;
    if (document.root->clipPath)
        rootClip = (document.root->transform * placement).map(*document.root->clipPath);
    if (document.root->mask) {
        // A mask on the whole drawing makes it one image carrying that mask, as any masked
        // element becomes.
        if (ECBaseObject* masked = mapper.map(*document.root, placement, nullptr))
            objects.append(masked);
    } else if (placing && ObjectMapper::drawsSomething(*document.root)) {
        auto* wrapper = new ECGroupObject(m_container);
        wrapper->setUserName(document.root->id);
        m_container->addObject(wrapper);
        for (auto& child : document.root->children) {
            mapper.map(*child, document.root->transform * placement, wrapper, rootClip);
            child.reset();
        }
        wrapper->updateFrameFromSubObjects();
        if (document.root->opacity < 1)
            wrapper->setOpacity(document.root->opacity);
        objects.append(wrapper);
    } else if (!placing) {
        // The root's own transform (the viewBox) and opacity apply to each top-level object.
        for (auto& child : document.root->children) {
            if (ECBaseObject* object = mapper.map(*child, document.root->transform * placement, nullptr, rootClip)) {
                if (document.root->opacity < 1)
                    object->setOpacity(object->opacity() * document.root->opacity);
                objects.append(object);
            }
            child.reset();
        }
    }
    return objects;
}
