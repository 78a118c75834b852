// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECShapeObject.h"

#include "core/model/ECValueDescriptionKeys.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Connects a shape object's Qt properties with the parameter lists and outline functions of
// ECShapeGeometry. The kind from shapeKind() selects a parameter list, and shapeValues() reads the
// property named by each key into the map from which both the outline and the icon are built. The
// same list yields the editor descriptions, where a kind can replace the slider by overriding
// parameterEditor(). Edits come back through the setShapeParameter() overloads, which hand key,
// member and new value to setValueWithUndo().
ECShapeObject::ECShapeObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

QVariantMap ECShapeObject::shapeValues() const
{
    QVariantMap values;
    // The lookup is by name, so a key without a matching property reads as 0, not as its declared
    // default.
    for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(shapeKind()))
        values.insert(p.key, property(p.key.toLatin1().constData()).toDouble());
    return values;
}

QPainterPath ECShapeObject::outlinePath() const
{
    return ECShapeGeometry::outline(shapeKind(), QRectF(QPointF(), scale()), shapeValues());
}

QImage ECShapeObject::createIconImage(const QSize& size) const
{
    const QSize pixels = size.expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The icon shows the kind's own outline at its current parameters, fitted into the
    // image with its proportions kept (a line or wave stays long and thin).
    QSizeF shape = scale();
    // The negated test also catches NaN, which fails both comparisons.
    if (!(shape.width() > 0 && shape.height() > 0))
        shape = standardSizeForKind(className());
    if (!(shape.width() > 0 && shape.height() > 0))
        shape = QSizeF(100, 100);
    // Very long, thin shapes (a line) are thickened so that they still read at icon size.
    shape = shape.expandedTo(QSizeF(shape.height() / 4, shape.width() / 4));
    const double inset = std::max(1.0, std::min(pixels.width(), pixels.height()) * 0.06);
    // The smaller ratio makes both sides fit. A 200 x 20 shape, thickened to 200 x 50, in a 64 x
    // 64 icon has inset 3.84 and factor 56.32 / 200 = 0.2816, giving a centred box of 56.32 x
    // 14.08.
    const double factor
        = std::min((pixels.width() - 2 * inset) / shape.width(), (pixels.height() - 2 * inset) / shape.height());
    // A side of 2 pixels or less is used up by the two 1-pixel insets, so the icon stays
    // transparent.
    if (!(factor > 0))
        return image;
    const QSizeF fitted = shape * factor;
    const QRectF box(QPointF((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2), fitted);
    const QPainterPath path = ECShapeGeometry::outline(shapeKind(), box, shapeValues());
    if (path.isEmpty())
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(122, 178, 255));
    fill.setColorAt(1, QColor(38, 98, 214));
    painter.fillPath(path, fill);
    painter.setPen(QPen(QColor(20, 52, 120), std::max(1.0, std::min(pixels.width(), pixels.height()) / 48.0)));
    painter.drawPath(path);
    return image;
}

QVariantList ECShapeObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    const QString prefix = className() + QLatin1Char('.');
    int order = 800;
    for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(shapeKind())) {
        const QString& key = p.key;
        const ParameterEditor edit = parameterEditor(p);
        // tr() looks the text up at run time in the ECShapeObject context, so kinds must mark
        // their labels with that context.
        list << valueDescription(edit.editor, prefix + key, order, key, p.text ? tr(p.text) : key, edit.extra);
        order -= 10;
    }
    return list;
}

ECShapeObject::ParameterEditor ECShapeObject::parameterEditor(const ECShapeGeometry::Parameter& p) const
{
    ParameterEditor edit { QStringLiteral("SliderValueEditor"), {} };
    edit.extra.insert(ECValueDescriptionKeys::MinValue, p.minimum);
    edit.extra.insert(ECValueDescriptionKeys::MaxValue, p.maximum);
    if (p.integral)
        edit.extra.insert(ECValueDescriptionKeys::RoundValue, true);
    return edit;
}

ECShapeObject::ParameterEditor ECShapeObject::popUpMenu(const QStringList& titles)
{
    QVariantList tags;
    // Each tag is the title's index, so the order of the titles decides the stored value.
    for (int tag = 0; tag < titles.size(); ++tag)
        tags << tag;
    QVariantMap extra;
    extra.insert(ECValueDescriptionKeys::PopUpMenuTitles, titles);
    extra.insert(ECValueDescriptionKeys::PopUpMenuTags, tags);
    return { QStringLiteral("PopUpValueEditor"), extra };
}

ECShapeObject::ParameterEditor ECShapeObject::cornerMenu()
{
    // The order must follow EdgeMode: Square is 0, Smooth is 4.
    return popUpMenu({ tr("Square"), tr("Rounded"), tr("Chamfered"), tr("Concave"), tr("Smooth") });
}

ECShapeObject::ParameterEditor ECShapeObject::lineEndMenu()
{
    // The order must follow CapStyle, from CapFlat 0 to CapPointed 2.
    return popUpMenu({ tr("Flat"), tr("Round"), tr("Pointed") });
}

void ECShapeObject::setShapeParameter(const char* key, double& member, double value)
{
    setValueWithUndo(key, member, ECShapeGeometry::clampedValue(shapeKind(), QString::fromLatin1(key), value));
}

void ECShapeObject::setShapeParameter(const char* key, int& member, int value)
{
    // An integral parameter is already rounded by the clamp, so the cast only changes the type.
    setValueWithUndo(key, member, int(ECShapeGeometry::clampedValue(shapeKind(), QString::fromLatin1(key), value)));
}

void ECShapeObject::setShapeParameter(const char* key, bool& member, bool value)
{
    setValueWithUndo(key, member, value);
}
