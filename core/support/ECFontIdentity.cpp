// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECFontIdentity.h"

#include "core/support/ECFontAccess.h"

#include <QFontDatabase>

#include <cstdlib>
#include <limits>

// Builds "Family|Style" identifiers, turns them back into fonts and lists the installed fonts
// under them. The functions keep no state of their own; those that query the font database first
// call ECFontAccess::ensureAvailable() and give an empty result when it fails.
QString ECFontIdentity::identifier(const QString& family, const QString& style)
{
    return family + QLatin1Char('|') + style;
}

QString ECFontIdentity::regularStyleOfFamily(const QString& family)
{
    if (!ECFontAccess::ensureAvailable())
        return {};
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.isEmpty())
        return {};
    // What the font matcher picks for the family alone: normal weight, upright.
    QString best;
    int bestScore = std::numeric_limits<int>::max();
    for (const QString& style : styles) {
        const int weight = QFontDatabase::weight(family, style);
        // The lowest score wins: the distance from normal weight (400), plus penalties. An upright
        // 400 scores 0, a light 300 scores 100, a bold 700 scores 300, a condensed 400 scores 500
        // and an italic 400 scores 1000.
        const int score = std::abs(weight - int(QFont::Normal)) + (QFontDatabase::italic(family, style) ? 1000 : 0)
            + (style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive) ? 500 : 0);
        // The strict comparison keeps the earlier style on a tie, as with weights 300 and 500,
        // which both score 100.
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

QString ECFontIdentity::resolvedStyle(const QString& family, const QString& style)
{
    return style.isEmpty() ? regularStyleOfFamily(family) : style;
}

QList<ECInstalledFont> ECFontIdentity::installedFonts()
{
    QList<ECInstalledFont> fonts;
    if (!ECFontAccess::ensureAvailable())
        return fonts;
    for (const QString& family : QFontDatabase::families()) {
        if (family.startsWith(QLatin1Char('.')) || QFontDatabase::isPrivateFamily(family))
            continue;
        const QString regular = regularStyleOfFamily(family);
        for (const QString& style : QFontDatabase::styles(family)) {
            ECInstalledFont font;
            font.family = family;
            font.style = style;
            font.identifier = identifier(family, style);
            font.displayName = style == regular ? family : family + QLatin1Char(' ') + style;
            fonts << font;
        }
    }
    return fonts;
}

QFont ECFontIdentity::fontForIdentifier(const QString& identifier, double pointSize)
{
    const qsizetype bar = identifier.indexOf(QLatin1Char('|'));
    // "Serif|Bold" has its bar at 5 and gives "Serif" and "Bold"; without a bar the whole text is
    // the family.
    QFont font(bar < 0 ? identifier : identifier.left(bar));
    const QString style = bar < 0 ? QString() : identifier.mid(bar + 1);
    if (!style.isEmpty())
        font.setStyleName(style);
    // QFont accepts only sizes above zero, so any other value leaves the default size.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}
