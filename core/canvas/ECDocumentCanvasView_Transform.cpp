// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the selection by keys; the drags that move, resize and rotate it are in ECCanvasDrags.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECCanvasDrags.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainerBatches.h"

#include <QKeyEvent>

#include <cmath>

// Turns arrow keys into moves of the selected root objects. arrowKeyPress maps the key to a unit
// direction, scales it by 1, or by 10 with Shift, and hands it to moveSelectionByDelta, so
// Shift+Left gives (-10, 0). A null or non-finite delta is refused before any object is touched,
// locked roots are skipped, and one batch object spans the whole loop.
void ECDocumentCanvasView::moveSelectionByDelta(const QPointF& delta)
{
    if (!m_isUserEditable || m_toolsMode || !std::isfinite(delta.x()) || !std::isfinite(delta.y()) || delta.isNull())
        return;
    const QList<ECBaseObject*> roots = allSelectedRootObjects();
    const ECObjectsContainerBatches batch(roots);
    for (ECBaseObject* object : roots) {
        if (!object->locked())
            object->moveByDelta(delta);
    }
}

bool ECDocumentCanvasView::arrowKeyPress(QKeyEvent* event)
{
    QPointF direction;
    switch (event->key()) {
    case Qt::Key_Left:
        direction = QPointF(-1, 0);
        break;
    case Qt::Key_Right:
        direction = QPointF(1, 0);
        break;
    case Qt::Key_Up:
        direction = QPointF(0, -1);
        break;
    case Qt::Key_Down:
        direction = QPointF(0, 1);
        break;
    default:
        return false;
    }
    // An active drag blocks the nudge unless that drag allows it.
    if (m_toolsMode || (m_drag && !m_drag->allowsNudging()) || selectedObjects().isEmpty())
        return false;
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10.0 : 1.0;
    moveSelectionByDelta(direction * step);
    // The key counts as handled even when nothing moved, for example because every selected root
    // is locked.
    return true;
}
