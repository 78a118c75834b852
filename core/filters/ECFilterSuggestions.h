// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPair>

class ECObjectsContainer;

// Colours of an artboard that make good filter suggestions.
class ECFilterSuggestions {
public:
    // Distinct colours most used first (the background colour when the artboard has none).
    static QList<QColor> usableColors(const ECObjectsContainer* container, int maximum);
    // Pairs for two-colour suggestions: each usable colour with a lighter and a darker
    // companion, then the colours with each other.
    static QList<QPair<QColor, QColor>> colorPairs(const ECObjectsContainer* container, int maximum);
};
