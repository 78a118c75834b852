// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasViewPointOfInterestExternalCustomLayer.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "platform/foundation/Selector.h"

#include <QPainter>
#include <QPainterPath>

// Draws a round marker centred on a document point and turns a click on it into a selector call.
// paint and handleClick both ask frameInView for their rectangle when they run, so the drawn disc
// and the clickable one stay together as the canvas scrolls and zooms. A size with a zero or
// negative side is replaced by 16 by 16.
ECDocumentCanvasViewPointOfInterestExternalCustomLayer::ECDocumentCanvasViewPointOfInterestExternalCustomLayer(
    const QPointF& position, const QVariant& userData, const QSizeF& size, ECDocumentCanvasView* view)
    : ECDocumentCanvasViewCustomExternalLayer(view)
    , m_position(position)
    , m_userData(userData)
    , m_size(size.isValid() && !size.isEmpty() ? size : QSizeF(16, 16))
{
}

QRectF ECDocumentCanvasViewPointOfInterestExternalCustomLayer::frameInView(const ECDocumentCanvasView* canvas) const
{
    const QPointF centre = canvas->convertPointFromDocumentToView(m_position);
    // Just the centre goes through the view transform, the size does not: a 16 by 16 marker whose
    // centre lands at (100, 50) gets a frame starting at (92, 42).
    return QRectF(centre.x() - m_size.width() / 2, centre.y() - m_size.height() / 2, m_size.width(), m_size.height());
}

void ECDocumentCanvasViewPointOfInterestExternalCustomLayer::paint(ECDocumentCanvasView* canvas, QPainter* painter)
{
    const QRectF frame = frameInView(canvas);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, 2));
    painter->setBrush(QColor(255, 149, 0));
    // The pen is 2 wide and centred on the outline, so the inset of 1 keeps the ring inside the
    // frame.
    painter->drawEllipse(frame.adjusted(1, 1, -1, -1));
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    // A radius, not a diameter: 3.2 for a 16 by 16 frame.
    const double dot = std::min(frame.width(), frame.height()) / 5;
    painter->drawEllipse(frame.center(), dot, dot);
    painter->restore();
}

bool ECDocumentCanvasViewPointOfInterestExternalCustomLayer::handleClick(ECDocumentCanvasView* canvas,
                                                                         const QPointF& viewPoint)
{
    QPainterPath disc;
    disc.addEllipse(frameInView(canvas));
    if (!disc.contains(viewPoint))
        return false;
    // A deleted target reads as null through the QPointer. The click still counts as handled then,
    // so it does not fall through to what lies below the marker.
    if (m_target && !m_action.isEmpty())
        invokeSelector(m_target, m_action, m_userData);
    return true;
}
