// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewCustomExternalLayer.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>

// A round marker at a document position that keeps its size on screen whatever the zoom.
// A click on it calls the action on the target with the user data.
class ECDocumentCanvasViewPointOfInterestExternalCustomLayer : public ECDocumentCanvasViewCustomExternalLayer {
    Q_OBJECT

public:
    // position in document points, size in view points.
    ECDocumentCanvasViewPointOfInterestExternalCustomLayer(const QPointF& position, const QVariant& andUserData,
                                                           const QSizeF& andSize, ECDocumentCanvasView* andView);

    QPointF position() const { return m_position; }
    QVariant userData() const { return m_userData; }
    QSizeF size() const { return m_size; }
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    QString action() const { return m_action; }
    void setAction(const QString& selector) { m_action = selector; }

    QRectF frameInView(const ECDocumentCanvasView* canvas) const override;
    void paint(ECDocumentCanvasView* canvas, QPainter* painter) override;
    bool handleClick(ECDocumentCanvasView* canvas, const QPointF& viewPoint) override;

private:
    QPointF m_position;
    QVariant m_userData;
    QSizeF m_size;
    QPointer<QObject> m_target;
    QString m_action;
};
