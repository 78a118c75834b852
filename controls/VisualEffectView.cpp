// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/VisualEffectView.h"

#include "core/support/ECAppearanceHelper.h"

#include <QPainter>

namespace {
// Every role set explicitly: entries the look leaves at the defaults would otherwise still
// be taken from the window.
QPalette explicitPalette(const QPalette& look)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role != QPalette::NoRole)
                palette.setBrush(group, QPalette::ColorRole(role), look.brush(group, QPalette::ColorRole(role)));
        }
    }
    return palette;
}
}

VisualEffectView::VisualEffectView(QWidget* parent)
    : QWidget(parent)
{
}

void VisualEffectView::setMaterial(int material)
{
    if (material == m_material)
        return;
    m_material = material;
    // The fixed light and dark materials carry their own look, so text on them stays
    // readable whatever the window's look; the sidebar material follows the window.
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    switch (material) {
    case 1:
    case 8:
        setPalette(explicitPalette(appearance->paletteForGeneralTint(ECAppearanceHelper::GeneralTintLight)));
        break;
    case 2:
    case 9:
        setPalette(explicitPalette(appearance->paletteForGeneralTint(ECAppearanceHelper::GeneralTintDark)));
        break;
    default:
        setPalette(QPalette()); // inherited again
        break;
    }
    update();
}

void VisualEffectView::paintEvent(QPaintEvent*)
{
    const QColor color = ECAppearanceHelper::sharedAppearanceHelper()->materialColor(m_material);
    if (color.isValid())
        QPainter(this).fillRect(rect(), color);
}
