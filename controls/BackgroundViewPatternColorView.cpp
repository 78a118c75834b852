// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BackgroundViewPatternColorView.h"

#include "core/support/ECAppearanceHelper.h"

#include <QPainter>

// Draws two layers at each paint: the stored brush, then a veil whose colour is fetched afresh
// from the appearance helper.
BackgroundViewPatternColorView::BackgroundViewPatternColorView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BackgroundViewPatternColorView"));
}

BackgroundViewPatternColorView::~BackgroundViewPatternColorView() { teardown(); }

void BackgroundViewPatternColorView::setPatternColor(const QBrush& pattern)
{
    if (pattern == m_patternColor)
        return;
    m_patternColor = pattern;
    update();
}

void BackgroundViewPatternColorView::teardown() { m_patternColor = QBrush(); }

void BackgroundViewPatternColorView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A default QBrush has no style, so before a pattern is set only the veil shows.
    p.fillRect(rect(), m_patternColor);
    QColor over = ECAppearanceHelper::sharedAppearanceHelper()->opaqueBackgroundColor();
    // Replaces whatever alpha the helper's colour carried.
    over.setAlphaF(0.9);
    p.fillRect(rect(), over);
}
