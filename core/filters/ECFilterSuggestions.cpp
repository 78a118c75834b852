// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFilterSuggestions.h"

#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECObjectsContainer.h"

// Picks an artboard's distinct colours and combines them into pairs for two-colour suggestions.
// The background colour stands in only when no other colour was found, and a null container or a
// maximum of zero or less gives empty lists.
QList<QColor> ECFilterSuggestions::usableColors(const ECObjectsContainer* container, int maximum)
{
    QList<QColor> colors;
    if (!container || maximum <= 0)
        return colors;
    for (const ECColor* color : container->colorsContainer()->colorsSortedByUsage()) {
        const QColor c = color->platformColor();
        if (!colors.contains(c))
            colors.append(c);
        if (colors.size() >= maximum)
            return colors;
    }
    if (colors.isEmpty())
        colors.append(container->backgroundColor());
    return colors;
}

QList<QPair<QColor, QColor>> ECFilterSuggestions::colorPairs(const ECObjectsContainer* container, int maximum)
{
    QList<QPair<QColor, QColor>> pairs;
    const QList<QColor> colors = usableColors(container, maximum);
    for (const QColor& c : colors) {
        if (pairs.size() >= maximum)
            return pairs;
        // The pair holds a lighter and a darker version, not the colour itself. Two colours A and
        // B with maximum 5 give one such pair each and then (A, B), three in all.
        pairs.append({ c.lighter(150), c.darker(150) });
    }
    for (int i = 0; i < colors.size(); ++i) {
        for (int j = i + 1; j < colors.size(); ++j) {
            if (pairs.size() >= maximum)
                return pairs;
            pairs.append({ colors.at(i), colors.at(j) });
        }
    }
    return pairs;
}
