// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>

/*
 * Fonts named the same way everywhere: "Family|Style". There are no PostScript names to
 * rely on here, so a font's identity is its family with the style it resolves to; a font
 * without a style name gets the style a plain QFont of its family picks.
 */
struct ECInstalledFont {
    QString family;
    QString style;
    QString identifier; // "Family|Style"
    QString displayName; // "Family" for the family's regular style, else "Family Style"
};

class ECFontIdentity {
public:
    static QString identifier(const QString& family, const QString& style);
    // The installed style a plain QFont(family) resolves to (empty for an unknown family).
    static QString regularStyleOfFamily(const QString& family);
    // The style, or the family's regular style when it is empty.
    static QString resolvedStyle(const QString& family, const QString& style);
    // Every installed font, families in the database's order; families beginning with "."
    // and families without styles are left out.
    static QList<ECInstalledFont> installedFonts();
    // The font of an identifier at the size (family alone when the style is missing).
    static QFont fontForIdentifier(const QString& identifier, double pointSize);
};
