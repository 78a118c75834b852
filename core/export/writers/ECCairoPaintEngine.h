// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QList>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;

// A QPainter back end that forwards paths, pens, brushes (solid, linear and radial gradients,
// textures), transforms, clipping and images to a cairo context. Text becomes outlines, or,
// when asked, glyphs of the font files it uses, which the target embeds (text whose font has
// no file still becomes outlines). Whatever cairo's target cannot show natively, such as transparency in
// PostScript, cairo itself turns into images.
class ECCairoPaintEngine : public QPaintEngine {
public:
    // The type tells what the renderer must know without the class: code below this library
    // cannot refer to it (a checked downcast needs its type information at link time).
    static constexpr Type engineType = Type(User + 21);
    static constexpr Type textKeepingEngineType = Type(User + 22);

    ECCairoPaintEngine();
    ~ECCairoPaintEngine() override;

    // The context to draw into; not owned, must outlive the painting.
    void setCairoContext(cairo_t* context);
    // Text as glyphs with embedded fonts (PDF) rather than outlines (the default, for EPS).
    void setKeepsTextAsText(bool keeps) { m_keepsTextAsText = keeps; }
    bool keepsTextAsText() const { return m_keepsTextAsText; }

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;

    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawPoints(const QPointF* points, int pointCount) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawLines(const QLineF* lines, int lineCount) override;
    void drawEllipse(const QRectF& rect) override;
    void drawImage(const QRectF& rectangle, const QImage& image, const QRectF& sourceRect,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    void drawPixmap(const QRectF& rectangle, const QPixmap& pixmap, const QRectF& sourceRect) override;
    void drawTiledPixmap(const QRectF& rectangle, const QPixmap& pixmap, const QPointF& offset) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;

    Type type() const override;

private:
    struct Clip {
        QPainterPath path; // in device coordinates
    };

    void fillAndStroke(const QPainterPath& path, bool fill, bool stroke);
    void applyClip();
    // objectBounds are in logical coordinates; logicalToUser maps them to cairo's user space.
    void setSourceBrush(const QBrush& brush, const QRectF& objectBounds, const QTransform& logicalToUser);
    void setStrokeStyle();
    void appendPath(const QPainterPath& path);
    void setMatrix(const QTransform& transform);
    void beginOpacityGroup();
    void endOpacityGroup();

public:
    // A cairo gradient for a Qt one. Qt blends stops of different opacity premultiplied, cairo's
    // vector targets do not (a fade to transparent white would turn pale): such stretches get
    // intermediate stops, each the premultiplied blend of its ends.
    static cairo_pattern_t* gradientPattern(const QGradient& gradient);
    // The stops gradientPattern hands to cairo.
    static QGradientStops cairoStops(const QGradientStops& stops);
    // Ends a document: shows the last page, frees the context, finishes and frees the surface
    // (both left null). Empty when cairo reports no error, else cairo's description of it.
    static QString finishDocument(cairo_t*& context, cairo_surface_t*& surface);

private:
    QSize deviceSize() const;

    cairo_t* m_context = nullptr;
    QPen m_pen;
    QBrush m_brush;
    QPointF m_brushOrigin;
    QTransform m_transform;
    QList<Clip> m_clips;
    bool m_clipEnabled = false;
    qreal m_opacity = 1.0;
    bool m_smoothImages = true;
    bool m_keepsTextAsText = false;
};
