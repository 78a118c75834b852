// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PropertyEditorViewTextView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

// Draws a rounded background on the viewport and lets the text view paint its text over it. The
// base colour is transparent and the viewport's automatic fill is off, as either could cover or
// square off that shape. A change of the window's active state schedules a repaint, which looks
// the colour up again.
PropertyEditorViewTextView::PropertyEditorViewTextView(QWidget* parent)
    : VibrancyTextView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(4);
    setViewportMargins(2, 2, 2, 2);
}

QColor PropertyEditorViewTextView::currentBackgroundColor() const
{
    return ECAppearanceHelper::sharedAppearanceHelper()->opaqueBackgroundColorForTextFields(
        windowIsInActiveState(const_cast<PropertyEditorViewTextView*>(this)));
}

void PropertyEditorViewTextView::paintEvent(QPaintEvent* event)
{
    {
        // A scroll area's paint events are for its viewport, so the painter must open there. It is
        // closed before the base class paints.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The top pixel row stays free: a viewport 50 high gets a shape 49 high.
        path.addRoundedRect(QRectF(viewport()->rect()).adjusted(0, 1, 0, 0), 3, 3);
        painter.fillPath(path, currentBackgroundColor());
    }
    VibrancyTextView::paintEvent(event);
}

bool PropertyEditorViewTextView::event(QEvent* event)
{
    // Updating the scroll area itself would not repaint the viewport.
    if (isWindowActiveStateChange(event))
        viewport()->update();
    return VibrancyTextView::event(event);
}
