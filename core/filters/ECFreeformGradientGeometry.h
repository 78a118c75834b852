// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QObject>

class ECFreeformGradient;
class ECFreeformGradientPoint;

// One geometry of a freeform gradient: a single colour point, or a line through several
// points whose colours blend along it. Its points are its sub-geometries.
class ECFreeformGradientGeometry : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/filters/ECFreeformGradientPoint.h")
    Q_PROPERTY(int geometryType READ geometryType STORED false)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QList<ECFreeformGradientPoint*> subGeometries READ subGeometries STORED false)
    Q_PROPERTY(QString title READ title STORED false)
    Q_PROPERTY(QImage iconPlatformImage READ iconPlatformImage STORED false)

public:
    enum GeometryType { PointGeometry = 0, LineGeometry = 1 };

    explicit ECFreeformGradientGeometry(int type = PointGeometry, QObject* owner = nullptr);
    ~ECFreeformGradientGeometry() override;

    ECFreeformGradient* gradient() const;
    int geometryType() const { return m_type; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled); // undoable
    QList<ECFreeformGradientPoint*> subGeometries() const { return m_points; }
    // Adds a point at the end (a line grows). Undoable.
    ECFreeformGradientPoint* addSubGeometry(const QPointF& position, const QColor& color);
    // Undoable; removing the last point removes the whole geometry from its gradient.
    void removeSubGeometry(ECFreeformGradientPoint* point);
    // "Point N" or "Line N" by its place in the gradient.
    QString title() const;
    QImage iconPlatformImage() const;

    // Called by points after a change.
    void pointDidChange();

signals:
    void valueChanged(const QString& key);

private:
    friend class ECFreeformGradient;
    void attachPoint(ECFreeformGradientPoint* point, int index);
    void detachPoint(ECFreeformGradientPoint* point);

    int m_type;
    bool m_enabled = true;
    QList<ECFreeformGradientPoint*> m_points;
};
