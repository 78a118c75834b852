// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditShadedMaterialPreviewView.h"

#include "core/filters/effects/ECShadedMaterial.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "sheets/EditShadedMaterialSheet.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Draws a shaded material on a sphere with a handle for each light, and turns a handle drag into a
// new light direction. A change notification from the material only marks the cached sphere image
// stale; paintEvent renders it again when it is stale or its pixel size no longer fits. Each
// render also updates a cost per pixel, shared by all instances, from which the image size during
// a drag is chosen. The sheet supplies the material and the selection through a plain pointer, so
// it must call setSheet(nullptr) before it goes.
bool s_reduceWhileDragging = true;
// Time one sphere pixel takes to shade, learnt from the renders so far (0: not yet known).
double s_nanosecondsPerPixel = 0;
// Half a frame for the sphere; the rest is for the handles, the events and the screen.
constexpr double DragBudgetNanoseconds = 8e6;

}

EditShadedMaterialPreviewView::EditShadedMaterialPreviewView(EditShadedMaterialSheet* sheet, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EditShadedMaterialPreviewView"));
    setSheet(sheet);
}

// The callback captures this view, so the observation ends with it.
EditShadedMaterialPreviewView::~EditShadedMaterialPreviewView() { m_observation.release(); }

void EditShadedMaterialPreviewView::setSheet(EditShadedMaterialSheet* sheet)
{
    // The pointer is set first because the calls below find the material through it. A null sheet
    // ends the observation and any drag, and paintEvent then draws nothing.
    m_sheet = sheet;
    m_clickedLight = nullptr;
    m_dragging = false;
    observeMaterial();
    materialChanged();
}

void EditShadedMaterialPreviewView::setReducesResolutionWhileDragging(bool reduce) { s_reduceWhileDragging = reduce; }

ECShadedMaterial* EditShadedMaterialPreviewView::material() const
{
    return m_sheet ? m_sheet->shadedMaterial() : nullptr;
}

void EditShadedMaterialPreviewView::observeMaterial()
{
    m_observation.release();
    if (ECShadedMaterial* shaded = material())
        m_observation = NotificationCenter::defaultCenter().addObserver(
            ECShadedMaterialChangedNotificationName, shaded, [this](const Notification&) { materialChanged(); }, this);
}

void EditShadedMaterialPreviewView::materialChanged()
{
    // Rendering waits for paintEvent, so several changes before the next paint cost one render.
    m_sphereIsCurrent = false;
    update();
}

QRectF EditShadedMaterialPreviewView::rectForLight(const ECShadedMaterialLight* light) const
{
    if (!light)
        return {};
    // The sphere map runs v down the image, so a light's highlight sits at (y + 1)·h/2.
    const float w = float(width()), h = float(height());
    // Maps a normal's x and y from -1..1 to the view's width and height; z is not needed. In a 300
    // by 300 view, x = 0.5 and y = -0.5 give the centre (225, 75). mouseMoveEvent does the
    // reverse.
    const float cx = (light->normal().x + 1.0f) * w / 2.0f;
    const float cy = (light->normal().y + 1.0f) * h / 2.0f;
    return QRectF(cx - HandleSize / 2, cy - HandleSize / 2, HandleSize, HandleSize);
}

ECShadedMaterialLight* EditShadedMaterialPreviewView::lightAtPoint(const QPointF& point) const
{
    ECShadedMaterial* shaded = material();
    if (!shaded)
        return nullptr;
    for (ECShadedMaterialLight* light : shaded->lights())
        if (rectForLight(light).contains(point))
            return light;
    return nullptr;
}

void EditShadedMaterialPreviewView::paintEvent(QPaintEvent*)
{
    ECShadedMaterial* shaded = material();
    if (!shaded)
        return;
    // Sharp when still; during a drag at as many pixels as half a frame can shade.
    qreal ratio = devicePixelRatioF();
    if (m_dragging && s_reduceWhileDragging) {
        const double area = std::max(1.0, double(width()) * height());
        // With no cost learnt yet the budget equals the area, which gives a ratio of 1. At 400 ns
        // per pixel the budget is 20000 pixels; for a 300 by 300 view the ratio is sqrt(20000 /
        // 90000), about 0.47, so the image is 141 by 141. The root is taken because the ratio
        // applies to both sides.
        const double budget = s_nanosecondsPerPixel > 0 ? DragBudgetNanoseconds / s_nanosecondsPerPixel : area;
        // Never coarser than a quarter of the view's size, nor finer than the screen.
        ratio = std::clamp(std::sqrt(budget / area), 0.25, double(ratio));
    }
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    // The size test also catches resizes and a change of ratio when a drag begins, without a
    // notification from the material.
    if (!m_sphereIsCurrent || m_sphere.size() != pixels) {
        QElapsedTimer timer;
        timer.start();
        m_sphere = shaded->sphereMapWithSuggestedSize(pixels, 0);
        m_sphereIsCurrent = true;
        const double perPixel = double(timer.nsecsElapsed()) / std::max(1, pixels.width() * pixels.height());
        // The first measurement is taken whole; later ones are blended so that one slow render
        // does not upset the size. A cost of 400 followed by a measured 600 gives 460.
        s_nanosecondsPerPixel = s_nanosecondsPerPixel > 0 ? 0.7 * s_nanosecondsPerPixel + 0.3 * perPixel : perPixel;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A reduced image is stretched over the whole view, while the handles are drawn on top at full
    // resolution.
    painter.drawImage(QRectF(rect()), m_sphere);
    painter.setRenderHint(QPainter::Antialiasing);
    ECShadedMaterialLight* selected = m_sheet ? m_sheet->selectedLight() : nullptr;
    for (ECShadedMaterialLight* light : shaded->lights())
        drawHandle(painter, rectForLight(light), light == selected);
}

void EditShadedMaterialPreviewView::drawHandle(QPainter& painter, const QRectF& r, bool selected) const
{
    painter.save();
    const QRectF outer = r.adjusted(2, 2, -2, -2);
    QPainterPath outerPath;
    outerPath.addEllipse(outer);
    // The clip cuts off the outer half of the 2-point pen below, leaving a 1-point rim inside the
    // ring. The save and restore around it keep the clip from reaching the next handle.
    painter.setClipPath(outerPath);
    // Top to bottom: the lighter colour is at the top.
    QLinearGradient fill(QPointF(r.x(), r.top() + 2), QPointF(r.x(), r.bottom() - 2));
    if (selected) {
        fill.setColorAt(0, QColor::fromRgbF(0.5f, 0.8f, 1.0f, 0.75f));
        fill.setColorAt(1, QColor::fromRgbF(0.3f, 0.6f, 0.8f, 0.75f));
    } else {
        fill.setColorAt(0, QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.5f));
        fill.setColorAt(1, QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.5f));
    }
    painter.fillPath(outerPath, fill);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.5f), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(outer);
    // An inset of 8 on each side leaves a disc 8 points wide in a 24-point handle.
    const QRectF inner = r.adjusted(8, 8, -8, -8);
    QPainterPath innerPath;
    innerPath.addEllipse(inner);
    painter.setClipPath(innerPath, Qt::IntersectClip);
    QLinearGradient disc(QPointF(r.x(), r.top() + 8), QPointF(r.x(), r.bottom() - 8));
    disc.setColorAt(0, QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.5f));
    disc.setColorAt(1, QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.5f));
    painter.fillPath(innerPath, disc);
    painter.restore();
}

void EditShadedMaterialPreviewView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press beside the handles changes neither the selection nor the material.
    ECShadedMaterialLight* light = lightAtPoint(event->position());
    if (!light)
        return;
    m_clickedLight = light;
    m_dragging = true;
    if (m_sheet)
        m_sheet->setSelectedLight(light);
    update();
}

void EditShadedMaterialPreviewView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !m_clickedLight || !(event->buttons() & Qt::LeftButton))
        return;
    const double w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    const QPointF p = event->position();
    // The point (225, 75) in a 300 by 300 view gives nx = 0.5, ny = -0.5 and s = 0.5, so z is
    // about 0.707. Beyond s = 1 the root would be of a negative number; the light keeps its last
    // aim there.
    const double nx = (p.x() - w / 2) / (w / 2);
    const double ny = (p.y() - h / 2) / (h / 2);
    const double s = nx * nx + ny * ny;
    // Outside the sphere's circle there is no surface to aim at.
    if (s > 1.0)
        return;
    // A unit normal already: the handle stays under the pointer.
    m_clickedLight->setNormal(KTNormalValue::normalWithXYZ(float(nx), float(ny), float(std::sqrt(1.0 - s))));
    update();
}

void EditShadedMaterialPreviewView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_clickedLight = nullptr;
    // Cleared before the notification below: the sheet skips its object preview while
    // isDraggingLight() is true, and this last post is what brings that preview up to date.
    m_dragging = false;
    m_sphereIsCurrent = false;
    update();
    if (ECShadedMaterial* shaded = material())
        shaded->postShadedMaterialChangedNotification();
}
