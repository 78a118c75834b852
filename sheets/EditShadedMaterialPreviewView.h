// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECShadedMaterialLight.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class ECShadedMaterial;
class EditShadedMaterialSheet;

// The material lit on a sphere, with one round handle per light sitting on that light's
// highlight. Dragging a handle aims its light.
class EditShadedMaterialPreviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr double HandleSize = 24.0;

    explicit EditShadedMaterialPreviewView(EditShadedMaterialSheet* sheet, QWidget* parent = nullptr);
    ~EditShadedMaterialPreviewView() override;

    EditShadedMaterialSheet* sheet() const { return m_sheet; }
    void setSheet(EditShadedMaterialSheet* sheet);
    ECShadedMaterialLight* clickedLight() const { return m_clickedLight; }
    bool isDraggingLight() const { return m_dragging; }

    // The handle of a light: centred where the sphere shows its highlight.
    QRectF rectForLight(const ECShadedMaterialLight* light) const;
    // The first light in the material's order whose handle holds the point.
    ECShadedMaterialLight* lightAtPoint(const QPointF& point) const;

    // While a handle is dragged the sphere is drawn at the resolution half a frame can
    // shade (learnt from earlier renders), so the handle keeps up with the pointer; the
    // release draws it sharp again.
    static void setReducesResolutionWhileDragging(bool reduce);
    // The pixel size of the cached sphere image (tests, benchmark).
    QSize sphereImagePixelSize() const { return m_sphere.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ECShadedMaterial* material() const;
    void observeMaterial();
    void materialChanged();
    void drawHandle(QPainter& painter, const QRectF& rect, bool selected) const;

    EditShadedMaterialSheet* m_sheet = nullptr; // not owned; the sheet clears it when it goes
    QPointer<ECShadedMaterialLight> m_clickedLight;
    bool m_dragging = false;
    QImage m_sphere;
    bool m_sphereIsCurrent = false;
    NotificationCenter::Token m_observation;
};
