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

// A QPainter back end that forwards paths, pens, brushes (solid, linear and radial gradients,
// textures), transforms, clipping and images to a cairo context. Text arrives as outlines
// (QPaintEngine's own text-to-path step). Whatever cairo's target cannot show natively, such as
// transparency in PostScript, cairo itself turns into images.
class ECCairoPaintEngine : public QPaintEngine
{
public:
    ECCairoPaintEngine();
    ~ECCairoPaintEngine() override;

    // The context to draw into; not owned, must outlive the painting.
    void setCairoContext(cairo_t *context);

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;

    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPoints(const QPointF *points, int pointCount) override;
    void drawRects(const QRectF *rects, int rectCount) override;
    void drawLines(const QLineF *lines, int lineCount) override;
    void drawEllipse(const QRectF &rect) override;
    void drawImage(const QRectF &rectangle, const QImage &image, const QRectF &sourceRect,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    void drawPixmap(const QRectF &rectangle, const QPixmap &pixmap, const QRectF &sourceRect) override;
    void drawTiledPixmap(const QRectF &rectangle, const QPixmap &pixmap, const QPointF &offset) override;

    Type type() const override;

private:
    struct Clip {
        QPainterPath path; // in device coordinates
    };

    void fillAndStroke(const QPainterPath &path, bool fill, bool stroke);
    void applyClip();
    // objectBounds are in logical coordinates; logicalToUser maps them to cairo's user space.
    void setSourceBrush(const QBrush &brush, const QRectF &objectBounds, const QTransform &logicalToUser);
    void setStrokeStyle();
    void appendPath(const QPainterPath &path);
    void setMatrix(const QTransform &transform);
    void beginOpacityGroup();
    void endOpacityGroup();
    cairo_pattern_t *gradientPattern(const QGradient &gradient);
    QSize deviceSize() const;

    cairo_t *m_context = nullptr;
    QPen m_pen;
    QBrush m_brush;
    QPointF m_brushOrigin;
    QTransform m_transform;
    QList<Clip> m_clips;
    bool m_clipEnabled = false;
    qreal m_opacity = 1.0;
    bool m_smoothImages = true;
};
