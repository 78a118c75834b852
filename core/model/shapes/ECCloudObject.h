// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A cloud of round bumps of uneven sizes.
class ECCloudObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfBumps READ numberOfBumps WRITE setNumberOfBumps)
    Q_PROPERTY(double bumpDepth READ bumpDepth WRITE setBumpDepth)

public:
    explicit ECCloudObject(ECObjectsContainer* container = nullptr);
    // Links an object to the parameters and outline registered for Kind::Cloud, so copying this
    // class for a new shape means changing the kind here too.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Cloud; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfBumps() const { return m_numberOfBumps; }
    // The range of 3 to 60 is not checked in this setter; it is declared in kindParameters, and
    // the value goes to setShapeParameter as given.
    void setNumberOfBumps(int value) { setShapeParameter("numberOfBumps", m_numberOfBumps, value); }
    double bumpDepth() const { return m_bumpDepth; }
    void setBumpDepth(double value) { setShapeParameter("bumpDepth", m_bumpDepth, value); }

private:
    // Starts at 8 by way of kindParameters; changing the default there changes new clouds without
    // touching this line.
    int m_numberOfBumps = parameterDefault<int>(ECShapeGeometry::Kind::Cloud, "numberOfBumps");
    double m_bumpDepth = parameterDefault<double>(ECShapeGeometry::Kind::Cloud, "bumpDepth");
};
