// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>

class ECDocumentCanvasView;
class QPainter;

// Something another part of the application draws on the canvas above the artboards
// (markers, previews). Its place is in document points; the canvas owns added layers.
class ECDocumentCanvasViewCustomExternalLayer : public QObject {
    Q_OBJECT

public:
    explicit ECDocumentCanvasViewCustomExternalLayer(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The area the layer covers, in view coordinates.
    virtual QRectF frameInView(const ECDocumentCanvasView* canvas) const = 0;
    // Painter in view coordinates.
    virtual void paint(ECDocumentCanvasView* canvas, QPainter* painter) = 0;
    // A left click inside frameInView; true when the layer used it.
    virtual bool handleClick(ECDocumentCanvasView* canvas, const QPointF& viewPoint)
    {
        (void)canvas;
        (void)viewPoint;
        return false;
    }
};
