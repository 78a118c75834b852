// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"
#include "core/model/shapes/ECShapeGeometry.h"

// The common part of the parametric shapes: the outline comes from ECShapeGeometry with the
// object's own parameters (its Q_PROPERTYs named like the geometry's parameter keys), the
// icon is drawn from that outline, and every parameter has a value description.
class ECShapeObject : public ECBaseObject {
    Q_OBJECT

public:
    explicit ECShapeObject(ECObjectsContainer* container = nullptr);

    virtual ECShapeGeometry::Kind shapeKind() const = 0;
    // The current parameter values by key.
    QVariantMap shapeValues() const;

    QPainterPath outlinePath() const override;
    QImage createIconImage(const QSize& size) const override;
    QVariantList propertyEditDictionaries() const override;

protected:
    // How the property editor edits one parameter. A slider over the declared range unless
    // the kind overrides it for a menu or a switch.
    struct ParameterEditor {
        QString editor;
        QVariantMap extra;
    };
    virtual ParameterEditor parameterEditor(const ECShapeGeometry::Parameter& parameter) const;
    // Menus whose titles are translated in this class's context, shared by the kinds.
    static ParameterEditor popUpMenu(const QStringList& titles); // tags 0, 1, 2…
    static ParameterEditor cornerMenu();
    static ParameterEditor lineEndMenu();

    // A parameter's declared default, for the kinds' member initialisers.
    template <typename T> static T parameterDefault(ECShapeGeometry::Kind kind, const char* key)
    {
        return T(ECShapeGeometry::defaultValue(kind, QString::fromLatin1(key)));
    }
    // Clamp into the parameter's range, then record the change (nothing for an equal value).
    void setShapeParameter(const char* key, double& member, double value);
    void setShapeParameter(const char* key, int& member, int value);
    void setShapeParameter(const char* key, bool& member, bool value);
};
