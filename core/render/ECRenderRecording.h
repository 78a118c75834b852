// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <functional>
#include <memory>

/*
 * ECRenderRecording — what a drawing painted, kept as plain values (paths, polygons, pens,
 * brushes, images, transforms, clips, opacity), immutable once made. It is recorded on the
 * thread that owns the objects and replayed on any thread, any number of times, into
 * another painter; the live objects are not touched again. Replaying at the recording's
 * own density gives the same pixels as drawing directly.
 */
class ECRenderRecording {
public:
    // Records what draw paints through a painter whose transform starts at
    // recordingTransform (what the drawing sees as its device transform: raster effects
    // size their pixels by it).
    static std::shared_ptr<const ECRenderRecording> record(const std::function<void(QPainter*)>& draw,
                                                           const QTransform& recordingTransform = QTransform());

    // Plays the drawing into painter, whose own state is kept. deviceTransform maps the
    // recording's coordinates before recordingTransform (container points) to the target's
    // device; outerClip (device pixels) bounds every clip the drawing sets.
    void replay(QPainter* painter, const QTransform& deviceTransform, const QRect& outerClip) const;

    QTransform recordingTransform() const { return m_recordingTransform; }
    bool isEmpty() const { return m_ops.isEmpty(); }
    // Whether it paints pixels (images, texture brushes), made at the recording's density.
    bool containsImages() const { return !m_images.isEmpty() || m_hasTextures; }
    // The outlines it keeps: one drawn again straight after itself (a fill, then its stroke)
    // is kept once.
    qsizetype pathCount() const { return m_paths.size(); }

private:
    friend class ECRecordingPaintEngine;
    // Operations are small; what they carry lives in lists by kind and is found by index.
    struct Op {
        enum Kind : quint8 {
            SetTransform,
            SetPen,
            SetBrush,
            SetBrushOrigin,
            SetOpacity,
            SetCompositionMode,
            SetHints,
            SetBackground,
            SetBackgroundMode,
            ClipPath,
            ClipRegion,
            ClipEnabled,
            DrawPath,
            DrawPolygon,
            DrawImage,
            DrawRects,
            DrawLines,
            DrawEllipse
        };
        Kind kind;
        int mode = 0; // clip operation, polygon mode, composition mode, hints, background mode, flag, count
        int index = 0; // into the list of the kind's values
        int transformIndex = -1; // a clip's coordinates
        qreal number = 0;
    };
    struct ImageDraw {
        QRectF rect;
        QRectF sourceRect;
        QImage image;
    };
    QList<Op> m_ops;
    QList<QTransform> m_transforms;
    QList<QPen> m_pens;
    QList<QBrush> m_brushes;
    QList<QPointF> m_points;
    QList<QPainterPath> m_paths;
    QList<QPolygonF> m_polygons;
    QList<QRectF> m_rects;
    QList<QLineF> m_lines;
    QList<QRegion> m_regions;
    QList<ImageDraw> m_images;
    QTransform m_recordingTransform;
    bool m_hasTextures = false;
};
