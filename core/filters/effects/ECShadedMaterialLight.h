// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/KTNormalValue.h"

#include <QCborMap>
#include <QColor>
#include <QObject>
#include <QVariantList>

class ECShadedMaterial;

// One light of a shaded material: where it shines from (a unit normal) and its colour.
class ECShadedMaterialLight : public QObject {
    Q_OBJECT
    Q_PROPERTY(KTNormalValue normal READ normal WRITE setNormal)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    // initWithShadedMaterial:
    explicit ECShadedMaterialLight(ECShadedMaterial* material = nullptr);

    ECShadedMaterial* shadedMaterial() const;
    void setShadedMaterial(ECShadedMaterial* material);
    KTNormalValue normal() const { return m_normal; }
    void setNormal(const KTNormalValue& normal); // normalised; undoable
    QColor color() const { return m_color; }
    void setColor(const QColor& color); // undoable

    QVariantList propertyEditDictionaries() const;

    // The unit vector along (x, y, z); a zero or broken vector faces the viewer (0, 0, 1).
    static KTNormalValue normalizedNormal(double x, double y, double z);
    static double dot(const KTNormalValue& a, const KTNormalValue& b)
    {
        return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    }

    QCborMap archive() const;
    // False (and unchanged) for malformed data.
    bool restoreFromArchive(const QCborMap& map);

signals:
    // Observers (the property editor) follow the light's values by key.
    void valueChanged(const QString& key);

private:
    void changed(const char* key, const QVariant& oldValue, const QVariant& newValue);

    KTNormalValue m_normal = normalizedNormal(-0.5, -0.5, 0.70710678);
    QColor m_color = QColor(255, 255, 255);
};
