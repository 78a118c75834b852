// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>

// The masking sheet's monochrome icons (SVGs among the resources), tinted for the current look.
class ImageMaskingSheetIcons {
public:
    // A null pixmap for an unknown name.
    static QPixmap templateIcon(const QString& name, int side, qreal devicePixelRatio = 1.0);
};
