// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFreeformGradientPoint.h"

#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/model/ECPropertyUndo.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Stores one point's position, colour and spread, and sends every accepted change through
// setWithUndo: store, record for undo, emit valueChanged, then notify the geometry, which tells
// its gradient. The setters check or clamp first, so the template sees only usable values. The
// undo stack is found through the parent chain, so a point outside a gradient changes without one.
ECFreeformGradientPoint::ECFreeformGradientPoint(QObject* owner)
    : QObject(owner)
{
}

ECFreeformGradientPoint::~ECFreeformGradientPoint() = default;

template <class T> void ECFreeformGradientPoint::setWithUndo(const char* key, T& member, const T& value)
{
    if (member == value)
        return;
    // Copied before the assignment, because member refers to the field itself.
    const QVariant old = QVariant::fromValue(member);
    member = value;
    auto* geometry = qobject_cast<ECFreeformGradientGeometry*>(parent());
    ECFreeformGradient* gradient = geometry ? geometry->gradient() : nullptr;
    ECPropertyUndo::record(gradient ? gradient->undoManager() : nullptr, this, QString::fromLatin1(key), old,
                           QVariant::fromValue(value));
    emit valueChanged(QString::fromLatin1(key));
    if (geometry)
        geometry->pointDidChange();
}

void ECFreeformGradientPoint::setPosition(const QPointF& position)
{
    if (std::isfinite(position.x()) && std::isfinite(position.y()))
        setWithUndo("position", m_position, position);
}

void ECFreeformGradientPoint::setColor(const QColor& color)
{
    // QColor equality also compares the colour model, so storing RGB keeps the unchanged test in
    // setWithUndo from tripping over an HSV version of the same colour.
    if (color.isValid())
        setWithUndo("color", m_color, color.toRgb());
}

void ECFreeformGradientPoint::setSpread(double spread)
{
    // NaN passes through std::clamp unchanged, so non-finite input is replaced by 0.5 first. An
    // input of 3 becomes 1, and 0 becomes 0.05.
    setWithUndo("spread", m_spread, std::clamp(std::isfinite(spread) ? spread : 0.5, 0.05, 1.0));
}

QString ECFreeformGradientPoint::title() const
{
    auto* geometry = qobject_cast<ECFreeformGradientGeometry*>(parent());
    const int index = geometry ? int(geometry->subGeometries().indexOf(const_cast<ECFreeformGradientPoint*>(this))) : 0;
    return localized(QStringLiteral("_ECFreeformGradient_SubGeometryTitle")).arg(index + 1);
}

QImage ECFreeformGradientPoint::iconPlatformImage() const
{
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1.5));
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(5, 5, 22, 22));
    return icon;
}
