// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGImporter.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECLineDashDescriptor.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/import/ECSVGNode.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"

#include <QtMath>

#include <cmath>
#include <functional>

namespace {

// Places `object` so that its frame shows `rect` (in node coordinates) under `t`. Only a
// transform that keeps right angles (rotation, scale, mirror) can be shown by a frame.
bool placeFrame(ECBaseObject* object, const QRectF& rect, const QTransform& t)
{
    const QPointF a(t.m11(), t.m12()), b(t.m21(), t.m22());
    const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
    if (la <= 0 || lb <= 0 || std::abs(a.x() * b.x() + a.y() * b.y()) > 1e-9 * la * lb || t.type() == QTransform::TxProject)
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
void applyPaint(ECBaseObject* object, const ECSVGNode& node, const std::function<QPointF(QPointF)>& toUnit, const QRectF& nodeBounds, double scale, QStringList& warnings)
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
        for (const auto& stop : g.stops)
            gradient->addGradientStep(stop.first, withOpacity(stop.second, node.fillOpacity));
        // Gradient space → node coordinates.
        QTransform space = g.transform;
        if (g.objectBoundingBox)
            space = space * QTransform(nodeBounds.width(), 0, 0, nodeBounds.height(), nodeBounds.x(), nodeBounds.y());
        if (g.type == ECSVGGradient::Linear) {
            gradient->setGradientType(ECGradient::Linear);
            gradient->setStartPoint(toUnit(space.map(QPointF(g.x1, g.y1))));
            gradient->setEndPoint(toUnit(space.map(QPointF(g.x2, g.y2))));
        } else {
            gradient->setGradientType(ECGradient::Radial);
            gradient->setStartPoint(toUnit(space.map(QPointF(g.cx, g.cy))));
            gradient->setEndPoint(toUnit(space.map(QPointF(g.cx + g.r, g.cy))));
        }
        if (g.spread != QGradient::PadSpread && !warnings.contains(QStringLiteral("Reflected and repeated gradients were imported as padded ones.")))
            warnings.append(QStringLiteral("Reflected and repeated gradients were imported as padded ones."));
        object->addFilter(filter);
    } else {
        // Without a fill filter an object shows its plain fill, so "none" is a clear colour.
        auto* filter = new ECFillWithColorFilter(object);
        filter->setColor(node.fill.isNone() ? QColor(0, 0, 0, 0) : withOpacity(node.fill.color, node.fillOpacity));
        object->addFilter(filter);
    }
    if (node.stroke.isNone())
        return;
    auto* stroke = new ECStrokeFilter(object);
    // A gradient stroke keeps its first colour.
    stroke->setColor(withOpacity(node.stroke.color, node.strokeOpacity));
    stroke->setWidth(node.strokeWidth * scale);
    stroke->setLineJoin(node.lineJoin == Qt::RoundJoin ? ECStrokeFilter::JoinRound : node.lineJoin == Qt::BevelJoin ? ECStrokeFilter::JoinBevel : ECStrokeFilter::JoinMiter);
    stroke->setLineCap(node.lineCap == Qt::RoundCap ? ECStrokeFilter::CapRound : node.lineCap == Qt::SquareCap ? ECStrokeFilter::CapSquare : ECStrokeFilter::CapButt);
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

bool isFinite(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22())
        && std::isfinite(t.dx()) && std::isfinite(t.dy()) && std::abs(t.dx()) < 1e9 && std::abs(t.dy()) < 1e9;
}

class ObjectMapper {
public:
    ObjectMapper(ECObjectsContainer* container, QStringList& warnings) : m_container(container), m_warnings(warnings) {}

    // Adds the object for a node to `group` (the artboard's top level when null) and
    // answers it, or nullptr when the node draws nothing; `parentTransform` maps the
    // node's parent coordinates to the artboard. Groups join their parent before their
    // members join them, so every edit goes through the artboard.
    ECBaseObject* map(const ECSVGNode& node, const QTransform& parentTransform, ECGroupObject* group)
    {
        const QTransform t = node.transform * parentTransform;
        if (!isFinite(t)) {
            warn(QStringLiteral("An element whose transforms overflow was left out."));
            return nullptr;
        }
        ECBaseObject* object = nullptr;
        switch (node.kind) {
        case ECSVGNode::Group:
            if (!drawsSomething(node))
                return nullptr;
            object = new ECGroupObject(m_container);
            break;
        case ECSVGNode::Shape:
            object = mapShape(node, t);
            break;
        case ECSVGNode::Text:
        case ECSVGNode::Image:
            warn(QStringLiteral("<%1> elements cannot be imported yet.").arg(node.elementName));
            break;
        }
        if (!object)
            return nullptr;
        if (!node.id.isEmpty())
            object->setUserName(node.id);
        if (node.opacity < 1)
            object->setOpacity(object->opacity() * node.opacity);
        if (node.clipPath)
            warn(QStringLiteral("Clipping cannot be imported yet."));
        if (group)
            group->addSubObject(object);
        else
            m_container->addObject(object);
        if (auto* newGroup = qobject_cast<ECGroupObject*>(object)) {
            for (const auto& child : node.children)
                map(*child, t, newGroup);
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
    ECBaseObject* mapShape(const ECSVGNode& node, const QTransform& t)
    {
        const double scale = std::sqrt(std::abs(t.determinant()));
        const QRectF box = node.rect;
        auto unitOfRect = [box](QPointF p) { return QPointF((p.x() - box.x()) / box.width(), (p.y() - box.y()) / box.height()); };
        ECBaseObject* object = nullptr;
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
            warn(QStringLiteral("Paths cannot be imported yet."));
            return nullptr;
        }
        applyPaint(object, node, unitOfRect, node.path.boundingRect(), scale, m_warnings);
        return object;
    }

    ECObjectsContainer* m_container;
    QStringList& m_warnings;
};

} // namespace

QList<ECBaseObject*> ECSVGImporter::createObjects(const ECSVGDocument& document)
{
    ObjectMapper mapper(m_container, m_warnings);
    QTransform placement;
    const bool placing = !m_container->objects().isEmpty();
    if (!placing) {
        m_container->setSize(document.size);
    } else {
        // Into a used artboard the drawing goes as one group in the middle.
        const QSizeF free = m_container->size();
        placement = QTransform::fromTranslate((free.width() - document.size.width()) / 2, (free.height() - document.size.height()) / 2);
    }
    QList<ECBaseObject*> objects;
    if (placing && ObjectMapper::drawsSomething(*document.root)) {
        auto* wrapper = new ECGroupObject(m_container);
        wrapper->setUserName(document.root->id);
        m_container->addObject(wrapper);
        for (const auto& child : document.root->children)
            mapper.map(*child, document.root->transform * placement, wrapper);
        wrapper->updateFrameFromSubObjects();
        if (document.root->opacity < 1)
            wrapper->setOpacity(document.root->opacity);
        objects.append(wrapper);
    } else if (!placing) {
        // The root's own transform (the viewBox) and opacity apply to each top-level object.
        for (const auto& child : document.root->children)
            if (ECBaseObject* object = mapper.map(*child, document.root->transform * placement, nullptr)) {
                if (document.root->opacity < 1)
                    object->setOpacity(object->opacity() * document.root->opacity);
                objects.append(object);
            }
    }
    return objects;
}
