// SPDX-License-Identifier: GPL-3.0-or-later
// The only place that looks inside Qt's text items: a text item handed to a paint engine
// carries its glyphs and font engine, which the public interface does not expose.
#include "core/export/writers/ECCairoGlyphs.h"

#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace {

// One cairo face per font file and face index for the whole run of the program; cairo
// opens and locks the file itself, so faces may be shared between export threads.
cairo_font_face_t* faceForFile(const QByteArray& file, int index)
{
    static QMutex mutex;
    static QHash<QPair<QByteArray, int>, cairo_font_face_t*> faces;
    QMutexLocker locker(&mutex);
    const QPair<QByteArray, int> key(file, index);
    if (cairo_font_face_t* face = faces.value(key))
        return cairo_font_face_reference(face);
    // Only real files: memory fonts and resources have names cairo cannot open.
    if (file.isEmpty() || file.startsWith(':') || !QFileInfo(QString::fromLocal8Bit(file)).isFile())
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.constData()));
    FcPatternAddInteger(pattern, FC_INDEX, index);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        if (face)
            cairo_font_face_destroy(face);
        return nullptr;
    }
    faces.insert(key, face); // the cache keeps this reference
    return cairo_font_face_reference(face);
}

} // namespace

ECCairoGlyphs::Run::Run(Run&& other) noexcept
    : face(other.face)
    , pixelSize(other.pixelSize)
    , glyphs(std::move(other.glyphs))
{
    other.face = nullptr;
}

ECCairoGlyphs::Run::~Run()
{
    if (face)
        cairo_font_face_destroy(face);
}

bool ECCairoGlyphs::runsForTextItem(const QPointF& origin, const QTextItem& item, std::vector<Run>* runs,
                                    QRectF* bounds)
{
    const auto& ti = static_cast<const QTextItemInt&>(item);
    QFontEngine* engine = ti.fontEngine;
    if (!engine || !runs)
        return false;
    QVarLengthArray<glyph_t> glyphs;
    QVarLengthArray<QFixedPoint> positions;
    engine->getGlyphPositions(ti.glyphs, QTransform(), ti.flags, glyphs, positions);
    if (glyphs.isEmpty())
        return true;
    const bool multi = engine->type() == QFontEngine::Multi;
    QRectF extent;
    QFontEngine* current = nullptr;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        QFontEngine* glyphEngine = engine;
        glyph_t glyph = glyphs[i];
        if (multi) {
            glyphEngine = static_cast<QFontEngineMulti*>(engine)->engine(int(glyph >> 24));
            glyph &= 0x00ffffff;
        }
        if (!glyphEngine || glyphEngine->synthesized() != 0)
            return false;
        if (glyphEngine != current) {
            const QFontEngine::FaceId id = glyphEngine->faceId();
            Run run;
            run.face = faceForFile(id.filename, id.index);
            run.pixelSize = glyphEngine->fontDef.pixelSize;
            if (!run.face || !(run.pixelSize > 0))
                return false;
            runs->push_back(std::move(run));
            current = glyphEngine;
        }
        const QPointF at(origin.x() + positions[i].x.toReal(), origin.y() + positions[i].y.toReal());
        runs->back().glyphs.push_back(cairo_glyph_t { glyph, at.x(), at.y() });
        const glyph_metrics_t metrics = glyphEngine->boundingBox(glyph);
        const QRectF box(at.x() + metrics.x.toReal(), at.y() + metrics.y.toReal(), metrics.width.toReal(),
                         metrics.height.toReal());
        extent = extent.isNull() ? box : extent.united(box);
    }
    if (bounds)
        *bounds = extent;
    return true;
}
