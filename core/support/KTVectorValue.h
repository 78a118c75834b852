// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QObject>

// A three-component vector (light directions, offsets in depth) held by value in a QVariant.
struct KTVectorValue {
    Q_GADGET
    Q_PROPERTY(float x MEMBER x)
    Q_PROPERTY(float y MEMBER y)
    Q_PROPERTY(float z MEMBER z)

public:
    float x = 0;
    float y = 0;
    float z = 0;

    static KTVectorValue vectorWithXYZ(float x, float y, float z) { return KTVectorValue { x, y, z }; }
    friend bool operator==(const KTVectorValue& a, const KTVectorValue& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend bool operator!=(const KTVectorValue& a, const KTVectorValue& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(KTVectorValue)
