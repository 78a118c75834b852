// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborMap>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>

class ECFreeformGradientGeometry;
class QUndoStack;

// A gradient without a direction: colour points and lines placed freely over the area
// (unit coordinates, (0,0) top left). Every position takes a blend of all enabled points
// and lines, weighted by inverse squared distance and each point's spread; at a point its
// own colour shows exactly.
class ECFreeformGradient : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/filters/ECFreeformGradientGeometry.h")
    Q_PROPERTY(QList<ECFreeformGradientGeometry*> gradientGeometries READ gradientGeometries STORED false)

public:
    // A new gradient has four points near the corners.
    explicit ECFreeformGradient(QObject* owner = nullptr);
    ~ECFreeformGradient() override;

    QList<ECFreeformGradientGeometry*> gradientGeometries() const { return m_geometries; }
    // Undoable additions and removal.
    ECFreeformGradientGeometry* addPointGeometry(const QPointF& position, const QColor& color);
    ECFreeformGradientGeometry* addLineGeometry(const QList<QPointF>& positions, const QList<QColor>& colors);
    void removeGeometry(ECFreeformGradientGeometry* geometry);
    void removeAllGeometries();

    // The colour at a unit position of an area of the given size (distances are measured
    // in the area's units, so spreads stay round). Transparent without enabled points.
    QColor colorAt(const QPointF& unitPosition, const QSizeF& areaSize) const;
    // The area rect rendered into an image of the given pixel size (premultiplied).
    QImage renderImage(const QSize& pixels, const QSizeF& areaSize) const;

    void copyFrom(const ECFreeformGradient& other);
    // {"geometries": [[type, enabled, [[x, y, r, g, b, a, spread], …]], …]}. Damaged data
    // answers false and changes nothing.
    QCborMap archive() const;
    bool restoreFromArchive(const QCborMap& map);

    QUndoStack* undoManager() const;
    // Called by geometries after a change.
    void geometryDidChange();

signals:
    void valueChanged(const QString& key);

private:
    friend class ECFreeformGradientGeometry;
    void attachGeometry(ECFreeformGradientGeometry* geometry, int index);
    void detachGeometry(ECFreeformGradientGeometry* geometry);
    ECFreeformGradientGeometry* addGeometry(ECFreeformGradientGeometry* geometry, const QString& stepText);
    void clearGeometries();

    QList<ECFreeformGradientGeometry*> m_geometries;
};
