// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditLineDashSheetPreviewView.h"

#include "controls/BackgroundView.h"

#include <QPainter>

// Draws the edited dash pattern as a horizontal line through the middle of the widget. The sheet
// hands over its optional descriptor after each change; the view stores a copy and schedules a
// repaint, and paintEvent builds the pen afresh from it.
EditLineDashSheetPreviewView::EditLineDashSheetPreviewView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EditLineDashSheetPreviewView"));
}

void EditLineDashSheetPreviewView::setLineDashDescriptor(const std::optional<ECLineDashDescriptor>& descriptor)
{
    m_lineDashDescriptor = descriptor;
    update();
}

void EditLineDashSheetPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds, QColor(128, 128, 128));
    // The one-pixel inset leaves the grey fill visible as a border.
    const QRectF inner = bounds.adjusted(1, 1, -1, -1);
    painter.fillRect(inner, BackgroundView::checkerboardPattern());
    // White at alpha 230 (229.5 rounded up) fades the checkerboard.
    painter.fillRect(inner, QColor(255, 255, 255, int(0.9 * 255 + 0.5)));
    // Flat caps end each dash at its exact length; square or round caps would reach into the gaps.
    QPen pen(Qt::black, LineWidth, Qt::SolidLine, Qt::FlatCap);
    if (m_lineDashDescriptor) {
        // Qt counts dashes in pen widths; the descriptor converts its points.
        const QList<qreal> pattern = m_lineDashDescriptor->qtDashPatternForPenWidth(LineWidth);
        // An empty pattern leaves the pen solid.
        if (!pattern.isEmpty()) {
            pen.setDashPattern(pattern);
            pen.setDashOffset(m_lineDashDescriptor->qtDashOffsetForPenWidth(LineWidth));
        }
    }
    painter.setPen(pen);
    const double y = bounds.height() / 2.0;
    painter.drawLine(QPointF(0, y), QPointF(bounds.width(), y));
}
