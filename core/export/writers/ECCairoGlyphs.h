// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <cairo.h>

#include <vector>

class QTextItem;

// The glyphs of a text item, in the font files they come from, so that vector targets
// (PDF, PostScript) get real text: embedded fonts that other programs can search and copy.
class ECCairoGlyphs {
public:
    // Glyphs of one font face at one size, positioned in the item's logical coordinates.
    struct Run {
        cairo_font_face_t* face = nullptr; // one reference, released by the destructor
        double pixelSize = 0;
        std::vector<cairo_glyph_t> glyphs;
        Run() = default;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        Run(Run&& other) noexcept;
        ~Run();
    };

    // Splits the item into runs, one per font face. False when any glyph's font has no file
    // cairo can load, or is made bold or slanted by the font engine rather than its file: such
    // text is drawn as outlines instead. bounds receives the glyphs' extent.
    static bool runsForTextItem(const QPointF& origin, const QTextItem& item, std::vector<Run>* runs, QRectF* bounds);
};
