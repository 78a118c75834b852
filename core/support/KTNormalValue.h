// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QObject>

// A surface normal; a type of its own (not KTVectorValue) because editors are chosen by the
// type of the value they edit.
struct KTNormalValue {
    Q_GADGET
    Q_PROPERTY(float x MEMBER x)
    Q_PROPERTY(float y MEMBER y)
    Q_PROPERTY(float z MEMBER z)

public:
    float x = 0;
    float y = 0;
    float z = 1;

    static KTNormalValue normalWithXYZ(float x, float y, float z) { return KTNormalValue { x, y, z }; }
    friend bool operator==(const KTNormalValue& a, const KTNormalValue& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend bool operator!=(const KTNormalValue& a, const KTNormalValue& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(KTNormalValue)
