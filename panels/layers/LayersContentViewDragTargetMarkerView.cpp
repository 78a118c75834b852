// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewDragTargetMarkerView.h"

#include "core/support/ECAppearanceHelper.h"

#include <QPainter>
#include <QPainterPath>

// Paints the drop marker as an overlay that takes no part in mouse handling. The mode given here
// or through setDropTargetMode decides what paintEvent draws, while the position comes from the
// widget's geometry.
LayersContentViewDragTargetMarkerView::LayersContentViewDragTargetMarkerView(const QRect& frame, int dropTargetMode,
                                                                             QWidget* parent)
    : QWidget(parent)
    , m_dropTargetMode(dropTargetMode)
{
    setObjectName(QStringLiteral("dragTargetMarkerView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame);
}

void LayersContentViewDragTargetMarkerView::setDropTargetMode(int mode)
{
    // The mode may be set again on each drag move; an unchanged value causes no repaint.
    if (m_dropTargetMode == mode)
        return;
    m_dropTargetMode = mode;
    update();
}

void LayersContentViewDragTargetMarkerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = ECAppearanceHelper::sharedAppearanceHelper()->selectionStartColor(true);
    const QRectF m = rect();
    if (m_dropTargetMode == 2) {
        QColor half = fill;
        // Halving the alpha leaves the row underneath readable.
        half.setAlphaF(half.alphaF() * 0.5f);
        painter.fillRect(m, half);
        return;
    }
    QPainterPath path;
    // For a height of 8 the line covers y 3 to 5. It starts at x 9, inside the knob's 4 to 12, and
    // its excess on the right is clipped by the widget.
    path.addRect(QRectF(m.left() + 9, m.top() + m.height() / 2 - 1, m.width(), 2));
    path.addEllipse(QRectF(m.left() + 4, m.top() + m.height() / 2 - 4, 8, 8));
    // The default odd-even rule would leave a hole where line and knob overlap.
    path.setFillRule(Qt::WindingFill);
    // A soft shadow under a light outline keeps the line visible on selected rows.
    for (int blur = 3; blur >= 1; --blur) {
        // The strokes are 9, 7 and 5 wide, each with alpha 21, so the shadow is densest near the
        // shape.
        painter.setPen(
            QPen(QColor(0, 0, 0, int(255 * 0.25 / 3)), 3 + 2 * blur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path.translated(0, 1));
    }
    // The fill drawn afterwards covers the inner half of this stroke, leaving 1.5 units visible
    // outside.
    painter.setPen(QPen(QColor::fromRgbF(0.875f, 0.875f, 0.875f, 1.0f), 3));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
}
