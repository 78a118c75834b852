// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/VisualEffectView.h"

#include "core/support/ECAppearanceHelper.h"

#include <QPainter>

VisualEffectView::VisualEffectView(QWidget* parent)
    : QWidget(parent)
{
}

void VisualEffectView::setMaterial(int material)
{
    if (material == m_material)
        return;
    m_material = material;
    update();
}

void VisualEffectView::paintEvent(QPaintEvent*)
{
    const QColor color = ECAppearanceHelper::sharedAppearanceHelper()->materialColor(m_material);
    if (color.isValid())
        QPainter(this).fillRect(rect(), color);
}
