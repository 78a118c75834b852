// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECFillToolsModeGeometry.h"
#include "core/model/ECObjectsContainer.h"

#include <QPainter>

#include <limits>

// Previews one run of a path mirrored across a vertical axis and lets the user bake the result in.
// The chosen run index lives on the path, not here: the setter writes it there, and the path's
// change signal triggers the repaint. Painting asks the path for its mirrored elements and maps
// them to view coordinates. An index of -1 means no choice, and both the end of the mode and
// destruction write it back.
ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor*
ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::adaptorForObject(ECDocumentCanvasView* canvas,
                                                                          ECBaseObject* object)
{
    auto* path = qobject_cast<ECPathObject*>(object);
    return path ? new ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor(canvas, path) : nullptr;
}

ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor(
    ECDocumentCanvasView* canvas, ECPathObject* path)
    : m_canvas(canvas)
    , m_path(path)
{
    if (m_path) {
        // Whatever chose the run (the panel, undo of the path), the preview follows.
        connect(m_path, &ECBaseObject::valueChanged, this, [this](const QString& key) {
            // Only the run choice is passed on as a signal of this object. The repaint below runs
            // for every key, since other changes to the path can alter the mirrored outline too.
            if (key == QLatin1String("selectedRunIndexToMirror"))
                emit valueChanged(key);
            if (m_canvas)
                m_canvas->update();
        });
    }
}

ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::~ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor()
{
    // The choice is stored on the path and would outlive this object, so it is cleared here as
    // well in case modeWillEnd() did not run.
    if (m_path)
        m_path->setSelectedRunIndexToMirror(-1);
}

void ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::setSelectedRunIndexToMirror(int index)
{
    if (m_path)
        m_path->setSelectedRunIndexToMirror(index);
}

bool ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::incorporateMirroredPathElements()
{
    if (!m_path)
        return false;
    const bool done = m_path->incorporateMirroredPathElements();
    if (m_canvas)
        m_canvas->update();
    return done;
}

QTransform ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::pathToView() const
{
    // The fallback is the identity transform, so callers then get path coordinates unchanged.
    if (!m_path || !m_canvas || !m_path->objectsContainer())
        return {};
    // QTransform applies the left operand first: path to object, then object to view. The order
    // can't be swapped.
    return m_path->pathToObject() * ECFillToolsModeGeometry::objectToView(m_path, m_canvas);
}

QPainterPath ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::previewPathInView() const
{
    if (!m_path || m_path->selectedRunIndexToMirror() < 0)
        return {};
    return pathToView().map(
        ECPathObject::painterPathFromElements(m_path->mirroredPathElements(), m_path->windingFill()));
}

QLineF ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::axisInView() const
{
    if (!m_path)
        return {};
    const int index = m_path->selectedRunIndexToMirror();
    const QList<QList<ECPathElement>> runs = m_path->pathRuns();
    // The index is checked against the runs as they are now: with two runs, index 2 gives a null
    // line.
    if (index < 0 || index >= runs.size())
        return {};
    // The same axis the path mirrors across: the vertical through the run's rightmost node.
    double axis = -std::numeric_limits<double>::infinity();
    for (const ECPathElement& e : runs.at(index)) {
        // Close elements are left out, so the point they carry can't move the axis. Nodes at x 10,
        // 40 and 25 put it at 40.
        if (e.type != ECPathElement::Close)
            axis = std::max(axis, e.point.x());
    }
    // A run without a node leaves the axis at minus infinity, which can't be mapped to a line.
    if (!std::isfinite(axis))
        return {};
    const QRectF bounds
        = ECPathObject::painterPathFromElements(m_path->mirroredPathElements(), m_path->windingFill()).boundingRect();
    // The margin is in path units, a tenth of the height but at least 4: a height of 200 gives 20,
    // a height of 30 gives 4.
    const double margin = std::max(4.0, bounds.height() * 0.1);
    return pathToView().map(QLineF(axis, bounds.top() - margin, axis, bounds.bottom() + margin));
}

void ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::paintOverlay(ECDocumentCanvasView*, QPainter* painter)
{
    const QPainterPath preview = previewPathInView();
    // Without a preview the axis is not drawn either.
    if (preview.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    QPen pen(QColor(0, 122, 255), 1.5, Qt::DashLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawPath(preview);
    QPen axisPen(QColor(255, 59, 48), 1.0, Qt::DashDotLine);
    axisPen.setCosmetic(true);
    painter->setPen(axisPen);
    painter->drawLine(axisInView());
    painter->restore();
}

void ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::modeWillEnd(ECDocumentCanvasView*)
{
    if (m_path)
        m_path->setSelectedRunIndexToMirror(-1);
}
