// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerColorCollectionView.h"

#include "core/model/ECColor.h"
#include "core/support/ECAppearanceHelper.h"
#include "controls/colorpicker/ColorPickerColorCollectionViewColorCell.h"

#include <QPainter>

ColorPickerColorCollectionView::ColorPickerColorCollectionView(const QList<ECColor*>& colors, const QString& andTitle, QWidget* parent)
    : QWidget(parent)
    , m_title(andTitle)
{
    setColors(colors);
}

ColorPickerColorCollectionView::~ColorPickerColorCollectionView() = default;

QList<ECColor*> ColorPickerColorCollectionView::colors() const
{
    QList<ECColor*> result;
    for (const auto& color : m_colors)
        if (color)
            result.append(color);
    return result;
}

void ColorPickerColorCollectionView::setColors(const QList<ECColor*>& colors)
{
    m_colors.clear();
    for (ECColor* color : colors)
        m_colors.append(color);
    rebuild();
}

void ColorPickerColorCollectionView::rebuild()
{
    qDeleteAll(m_colorCells);
    m_colorCells.clear();
    const int w = width(), h = height();
    const QList<ECColor*> list = colors();
    int x = 0;
    bool colorsRanOut = true;
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto* cell = new ColorPickerColorCollectionViewColorCell(list[i], this, this);
        cell->setGeometry(x, 16, 34, h - 16);
        cell->show();
        m_colorCells.append(cell);
        const bool full = x + 72 > w;
        x += 38;
        if (full) {
            colorsRanOut = i + 1 == list.size();
            break;
        }
    }
    if (colorsRanOut) {
        while (x + 34 < w) {
            auto* cell = new ColorPickerColorCollectionViewColorCell(nullptr, this, this);
            cell->setGeometry(x, 16, 34, h - 16);
            cell->show();
            m_colorCells.append(cell);
            x += 38;
        }
    }
}

void ColorPickerColorCollectionView::cellWasClicked(ColorPickerColorCollectionViewColorCell* cell)
{
    if (cell && cell->color())
        emit didSelectColor(this, cell->color());
}

void ColorPickerColorCollectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(ECAppearanceHelper::sharedAppearanceHelper()->opaqueSecondaryLabelColor());
    painter.drawText(QRectF(0, 0, width(), 14), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void ColorPickerColorCollectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}
