// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/KTNormalValue.h"

#include <QCborMap>
#include <QImage>
#include <QList>
#include <QObject>

class ECColorHandle;
class ECShadedMaterialLight;
class QUndoStack;

// Posted (object: the material) whenever a material, its lights or its colour change.
extern const QString ECShadedMaterialChangedNotificationName;

// A surface lit by coloured lights over a base (background) colour. Shapes are shaded by
// looking their surface normals up in the material's lit sphere.
class ECShadedMaterial : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(ECColorHandle* backgroundColorHandle READ backgroundColorHandle STORED false)

public:
    // A new material: a mid blue base lit by one white light from the upper left.
    explicit ECShadedMaterial(QObject* owner = nullptr);
    ~ECShadedMaterial() override;

    // The undo stack of the document the owning filter's object is in, or nullptr.
    QUndoStack* undoManager() const;
    QList<ECShadedMaterialLight*> lights() const { return m_lights; }
    // Takes ownership; announced and undoable.
    void addLight(ECShadedMaterialLight* light);
    // Takes the light out (the undo step keeps it until it is dropped); announced and
    // undoable.
    void removeLight(ECShadedMaterialLight* light);
    ECColorHandle* backgroundColorHandle() const { return m_backgroundColorHandle; }
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

    // A lit sphere: pixel (u, v) inside the disk shows the colour of a surface whose
    // normal is (u, v, √(1−u²−v²)) turned by rotation degrees about the view axis.
    // Transparent outside the disk. Size is clamped to 1..2048.
    QImage sphereMapWithSuggestedSize(const QSize& size, double rotation) const;
    // The lit colour of a surface with the given normal.
    QColor shadedColorForNormal(const KTNormalValue& normal) const;

    void postShadedMaterialChangedNotification();
    ECShadedMaterial* copy(QObject* owner = nullptr) const;
    void copyFrom(const ECShadedMaterial& other);

    QCborMap archive() const;
    bool restoreFromArchive(const QCborMap& map);

private:
    void attachLight(ECShadedMaterialLight* light, int index);
    void detachLight(ECShadedMaterialLight* light);

    QList<ECShadedMaterialLight*> m_lights;
    ECColorHandle* m_backgroundColorHandle;
};
