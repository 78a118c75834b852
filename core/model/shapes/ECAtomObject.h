// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// Elliptical orbits crossing around a round nucleus.
class ECAtomObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfOrbits READ numberOfOrbits WRITE setNumberOfOrbits)
    Q_PROPERTY(double orbitWidth READ orbitWidth WRITE setOrbitWidth)
    Q_PROPERTY(double orbitThickness READ orbitThickness WRITE setOrbitThickness)
    Q_PROPERTY(double nucleusRadius READ nucleusRadius WRITE setNucleusRadius)

public:
    explicit ECAtomObject(ECObjectsContainer* container = nullptr);
    // A virtual call made inside the base class constructor would not reach this override, as the
    // ECAtomObject part does not exist yet at that point.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Atom; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Works from the values it is given and cannot see the fields below, so a changed field shows
    // in the outline only if it is handed in through values.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfOrbits() const { return m_numberOfOrbits; }
    // The key is also the name of the Q_PROPERTY. Renaming the parameter means changing the
    // property, this setter, the default below, kindParameters and kindOutline together.
    void setNumberOfOrbits(int value) { setShapeParameter("numberOfOrbits", m_numberOfOrbits, value); }
    double orbitWidth() const { return m_orbitWidth; }
    void setOrbitWidth(double value) { setShapeParameter("orbitWidth", m_orbitWidth, value); }
    double orbitThickness() const { return m_orbitThickness; }
    void setOrbitThickness(double value) { setShapeParameter("orbitThickness", m_orbitThickness, value); }
    double nucleusRadius() const { return m_nucleusRadius; }
    void setNucleusRadius(double value) { setShapeParameter("nucleusRadius", m_nucleusRadius, value); }

private:
    // Read as an int because the parameter is declared with P::integer; a new atom starts with 3
    // orbits.
    int m_numberOfOrbits = parameterDefault<int>(ECShapeGeometry::Kind::Atom, "numberOfOrbits");
    double m_orbitWidth = parameterDefault<double>(ECShapeGeometry::Kind::Atom, "orbitWidth");
    double m_orbitThickness = parameterDefault<double>(ECShapeGeometry::Kind::Atom, "orbitThickness");
    // Starts at 0.16. These initialisers run after the ECShapeObject constructor, which therefore
    // cannot use the fields.
    double m_nucleusRadius = parameterDefault<double>(ECShapeGeometry::Kind::Atom, "nucleusRadius");
};
