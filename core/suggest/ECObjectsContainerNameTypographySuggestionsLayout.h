// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGenerator.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <functional>

class ECObjectsContainer;
class ECTextObject;

// Where the letters of one line of a typography design land, laid out exactly as a text
// object lays out its text, so each letter's place is known before any object is made.
namespace ECTypographyLayout {

struct LineLayout {
    QList<double> x0; // each letter's advance, left and right (points, layout box)
    QList<double> x1;
    QList<QRectF> letterInk; // each letter's glyph bounds; empty for white space
    QList<int> graphemeStart; // each letter's first grapheme index in the line's text
    double ascent = 0;
    double descent = 0;
    double width = 0;
    double height = 0;
    QRectF inkRect;
};

LineLayout layoutLetters(const QStringList& strings, const QString& family, const QString& style, double size,
                         double letterSpacing);

// A text object on the artboard (not added) set in the font, filled with the colour.
ECTextObject* makeTextObject(ECObjectsContainer* board, const QString& text, const QString& family,
                             const QString& style, double size, double letterSpacing, const QColor& color);

using PlacementSink
    = std::function<void(quint64, const ECObjectsContainerNameTypographySuggestionsGeneratorResult::LetterPlacement&)>;

// Makes the objects of one line at `origin` (its layout box's top left): one text object, or,
// around replaced letters, runs of text at their laid-out positions and the replacements, in
// a group. Reports where every letter went.
QList<ECBaseObject*> makeLineObjects(ECObjectsContainer* board, const QList<ECTypographyInputLetterPtr>& letters,
                                     const QStringList& strings, const LineLayout& layout, const QString& family,
                                     const QString& style, double size, double letterSpacing, const QColor& color,
                                     const QPointF& origin,
                                     const QHash<quint64, ECTypographyInputLetterPtr>& substitutions,
                                     const PlacementSink& sink);

} // namespace ECTypographyLayout
