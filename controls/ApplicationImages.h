// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own single-colour icons (resources/icons/<Name>.svg), drawn at any size and
// screen scale in the colours of the current look.
class ApplicationImages {
public:
    // Paints in the button-text colour, the disabled text colour when disabled and the
    // highlighted-text colour when selected. An unknown name logs and answers a null icon.
    static QIcon iconNamed(const QString& name);
    // The icon at a size (device-independent pixels) and device pixel ratio, in one colour.
    static QPixmap imageNamed(const QString& name, const QSize& size, const QColor& color,
                              qreal devicePixelRatio = 1.0);
    static bool hasImageNamed(const QString& name);
    // The colour an icon takes in a mode and state, from a palette.
    static QColor colorForMode(const QPalette& palette, QIcon::Mode mode, QIcon::State state);
};
