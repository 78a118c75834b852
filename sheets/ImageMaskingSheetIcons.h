// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The masking sheet's monochrome icons (SVGs among the resources), tinted for the current look.
class ImageMaskingSheetIcons {
public:
    // A null pixmap for an unknown name. Tinted for the general tint, or in the given colour
    // (for surfaces that keep their own look, such as popovers).
    static QPixmap templateIcon(const QString& name, int side, qreal devicePixelRatio = 1.0,
                                const QColor& colour = QColor());
};
