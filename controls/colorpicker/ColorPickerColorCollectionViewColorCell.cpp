// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerColorCollectionViewColorCell.h"

#include "controls/colorpicker/ColorPickerColorCollectionView.h"
#include "core/model/ECColor.h"

#include <QMouseEvent>
#include <QPainter>

// Draws one swatch and reports clicks on it. The constructor takes a private copy of the given
// colour and makes the cell its parent, so the pointer from color() lives no longer than the cell.
// Changes to that copy come back through valueChanged and refresh the drawing or the tooltip. A
// left click passes the cell itself to the collection view, which can then read the colour from
// it.
ColorPickerColorCollectionViewColorCell::ColorPickerColorCollectionViewColorCell(
    ECColor* color, ColorPickerColorCollectionView* andCollectionView, QWidget* parent)
    : QWidget(parent)
    , m_collectionView(andCollectionView)
{
    if (color) {
        m_color = color->copy();
        m_color->setParent(this);
        setToolTip(m_color->userColorDescription());
        setCursor(Qt::PointingHandCursor);
        // Only two keys matter here: one affects what is painted, the other only the tooltip text.
        // Other keys cause no repaint.
        connect(m_color, &ECColor::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("colorHash"))
                update();
            else if (key == QLatin1String("userColorDescription"))
                setToolTip(m_color->userColorDescription());
        });
    }
}

ColorPickerColorCollectionViewColorCell::~ColorPickerColorCollectionViewColorCell() = default;

void ColorPickerColorCollectionViewColorCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ECColor::drawColorIndicatorOfColor(m_color, &painter, QRectF(rect()), true, false);
}

// An empty slot has a null m_color, so clicking it reports nothing. Other buttons are ignored as
// well.
void ColorPickerColorCollectionViewColorCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_color && m_collectionView)
        m_collectionView->cellWasClicked(this);
}
