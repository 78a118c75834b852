// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECShadedMaterialLight.h"

#include "core/filters/effects/ECShadedMaterial.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECPropertyUndo.h"
#include "platform/foundation/StringTables.h"

#include <QCborArray>

#include <cmath>

// Holds one light's unit direction and colour, and reports each accepted change to the material
// that is its QObject parent. A setter cleans its input, returns early if nothing changes, stores
// the new value and then calls changed(), so anyone reacting already reads the new value.
// Archiving writes plain CBOR arrays; restoring validates them and assigns the fields directly,
// without undo or signals.
ECShadedMaterialLight::ECShadedMaterialLight(ECShadedMaterial* material)
    : QObject(material)
{
}

KTNormalValue ECShadedMaterialLight::normalizedNormal(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length also lands here; the second test
    // catches infinite components. For ordinary input, (3, 0, 4) has length 5 and becomes (0.6, 0,
    // 0.8).
    if (!(length > 1e-12) || !std::isfinite(length))
        return KTNormalValue::normalWithXYZ(0, 0, 1);
    return KTNormalValue::normalWithXYZ(float(x / length), float(y / length), float(z / length));
}

ECShadedMaterial* ECShadedMaterialLight::shadedMaterial() const { return qobject_cast<ECShadedMaterial*>(parent()); }

// Reparenting also moves ownership: the new material deletes this light with itself, and after a
// null argument no parent does.
void ECShadedMaterialLight::setShadedMaterial(ECShadedMaterial* material) { setParent(material); }

void ECShadedMaterialLight::changed(const char* key, const QVariant& oldValue, const QVariant& newValue)
{
    // A light without a material records no undo step, but its own observers still get
    // valueChanged.
    if (ECShadedMaterial* material = shadedMaterial()) {
        ECPropertyUndo::record(material->undoManager(), this, QString::fromLatin1(key), oldValue, newValue);
        material->postShadedMaterialChangedNotification();
    }
    emit valueChanged(QString::fromLatin1(key));
}

void ECShadedMaterialLight::setNormal(const KTNormalValue& normal)
{
    // Compared after normalising, so a vector that differs only in length, such as (0, 0, 5)
    // against (0, 0, 1), causes no undo step.
    const KTNormalValue n = normalizedNormal(normal.x, normal.y, normal.z);
    if (n == m_normal)
        return;
    const KTNormalValue old = m_normal;
    m_normal = n;
    changed("normal", QVariant::fromValue(old), QVariant::fromValue(n));
}

void ECShadedMaterialLight::setColor(const QColor& color)
{
    if (!color.isValid() || color == m_color)
        return;
    const QColor old = m_color;
    m_color = color;
    changed("color", old, color);
}

QVariantList ECShadedMaterialLight::propertyEditDictionaries() const
{
    return { ECBaseObject::valueDescription(QStringLiteral("ColorValueEditor"),
                                            QStringLiteral("ECShadedMaterialLight.color"), 900, QStringLiteral("color"),
                                            localized(QStringLiteral("_Filter_Color"))),
             ECBaseObject::valueDescription(
                 QStringLiteral("NormalValueEditor"), QStringLiteral("ECShadedMaterialLight.normal"), 890,
                 QStringLiteral("normal"), localized(QStringLiteral("_Effect_LightDirection"))) };
}

QCborMap ECShadedMaterialLight::archive() const
{
    return QCborMap {
        { QStringLiteral("normal"), QCborArray { double(m_normal.x), double(m_normal.y), double(m_normal.z) } },
        { QStringLiteral("color"), QCborArray { m_color.redF(), m_color.greenF(), m_color.blueF(), m_color.alphaF() } }
    };
}

bool ECShadedMaterialLight::restoreFromArchive(const QCborMap& map)
{
    const QCborArray normal = map.value(QStringLiteral("normal")).toArray();
    const QCborArray color = map.value(QStringLiteral("color")).toArray();
    if (normal.size() != 3 || color.size() != 4)
        return false;
    // Everything is parsed into locals first and the members are assigned only at the end, which
    // keeps a rejected archive from leaving a half-restored light.
    double n[3];
    for (int i = 0; i < 3; ++i) {
        if (!normal.at(i).isDouble() && !normal.at(i).isInteger())
            return false;
        n[i] = normal.at(i).toDouble();
        if (!std::isfinite(n[i]))
            return false;
    }
    float c[4];
    for (int i = 0; i < 4; ++i) {
        // An entry that is not a number reads as -1 and so fails the range test below, as NaN
        // does.
        const double v = color.at(i).toDouble(-1);
        if (!(v >= 0.0 && v <= 1.0))
            return false;
        c[i] = float(v);
    }
    // Normalised again because the archived vector need not have unit length.
    m_normal = normalizedNormal(n[0], n[1], n[2]);
    m_color = QColor::fromRgbF(c[0], c[1], c[2], c[3]);
    return true;
}
