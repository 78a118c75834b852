// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECShadedMaterial.h"

#include "core/filters/ECBaseFilter.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "core/model/ECAttachStep.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCborArray>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

// Holds a base colour and a list of lights, and computes from them the colour of a surface facing
// a given way, either for one normal or as a picture of a lit sphere. Edits to lights go through
// attachLight and detachLight, which undo steps call again, and end in a change notification on
// this name. Colour edits arrive by another path: they go into the colour handle, whose signal
// triggers the same notification. Copying and restoring replace the lights wholesale and mute the
// handle while setting the colour.
const QString ECShadedMaterialChangedNotificationName = QStringLiteral("ECShadedMaterialChangedNotificationName");

namespace {
// Most materials keep a handful of lights; more only slow shading down.
constexpr int maximumLights = 16;
}

ECShadedMaterial::ECShadedMaterial(QObject* owner)
    : QObject(owner)
    , m_backgroundColorHandle(new ECColorHandle(nullptr, nullptr, this))
{
    // Set before the signal is connected, so building a material does not announce its initial
    // colour. The first light is likewise appended directly, without notification or undo step.
    setBackgroundColor(QColor(60, 110, 200));
    m_lights.append(new ECShadedMaterialLight(this));
    connect(m_backgroundColorHandle, &ECColorHandle::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("color"))
            postShadedMaterialChangedNotification();
    });
}

ECShadedMaterial::~ECShadedMaterial() = default;

// Works through the QObject parent, so a material whose owner is not a filter has no undo manager.
QUndoStack* ECShadedMaterial::undoManager() const
{
    auto* filter = qobject_cast<ECBaseFilter*>(parent());
    return filter ? filter->undoManager() : nullptr;
}

// Shared by addLight and the undo steps. The index is clamped because the list may have changed
// length since it was recorded.
void ECShadedMaterial::attachLight(ECShadedMaterialLight* light, int index)
{
    light->setShadedMaterial(this);
    m_lights.insert(std::clamp<qsizetype>(index, 0, m_lights.size()), light);
    postShadedMaterialChangedNotification();
}

void ECShadedMaterial::detachLight(ECShadedMaterialLight* light)
{
    if (!m_lights.removeOne(light))
        return;
    // Without a parent the light is no longer deleted along with the material; the undo step takes
    // over from here.
    light->setParent(nullptr);
    postShadedMaterialChangedNotification();
}

void ECShadedMaterial::addLight(ECShadedMaterialLight* light)
{
    // Null, a light already in the list and a full list are ignored silently. The caller then
    // still owns the light it passed.
    if (!light || m_lights.contains(light) || m_lights.size() >= maximumLights)
        return;
    const int index = int(m_lights.size());
    attachLight(light, index);
    ECAttachStep::recordAdded(this, light, index, tr("Add Light"), &ECShadedMaterial::attachLight,
                              &ECShadedMaterial::detachLight);
}

void ECShadedMaterial::removeLight(ECShadedMaterialLight* light)
{
    // Taken before detaching, so that undo can put the light back in its old place in the list.
    const int index = int(m_lights.indexOf(light));
    if (index < 0)
        return;
    detachLight(light);
    ECAttachStep::recordRemoved(this, light, index, tr("Remove Light"), &ECShadedMaterial::attachLight,
                                &ECShadedMaterial::detachLight);
}

QColor ECShadedMaterial::backgroundColor() const
{
    ECColor* c = m_backgroundColorHandle->color();
    // Gray stands in when the handle holds no colour; setBackgroundColor does nothing in that
    // case.
    return c ? c->platformColor() : QColor(Qt::gray);
}

void ECShadedMaterial::setBackgroundColor(const QColor& color)
{
    if (ECColor* c = m_backgroundColorHandle->color())
        c->setR(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()),
                m_backgroundColorHandle);
}

// Sums the contribution of each light per channel and clamps at the end, so several lights can add
// up to full brightness. Alpha comes from the base alone. For a base channel of 0.3 facing a white
// light directly: 0.09 ambient, 0.24 diffuse and 0.6 highlight make 0.93.
QColor ECShadedMaterial::shadedColorForNormal(const KTNormalValue& normal) const
{
    const QColor base = backgroundColor();
    const double br = base.redF(), bg = base.greenF(), bb = base.blueF();
    // Ambient share of the base colour, diffuse light tinted by the base, and a tight
    // highlight of the light's own colour around its direction.
    double r = br * 0.3, g = bg * 0.3, b = bb * 0.3;
    for (const ECShadedMaterialLight* light : m_lights) {
        const double d = std::max(0.0, ECShadedMaterialLight::dot(normal, light->normal()));
        // A light behind the surface or level with it adds nothing.
        if (d <= 0)
            continue;
        const QColor lc = light->color();
        // The high power keeps the highlight small: at d = 1 it adds 0.6, at d = 0.9 less than
        // 0.01.
        const double shine = std::pow(d, 40.0) * 0.6;
        r += br * lc.redF() * d * 0.8 + lc.redF() * shine;
        g += bg * lc.greenF() * d * 0.8 + lc.greenF() * shine;
        b += bb * lc.blueF() * d * 0.8 + lc.blueF() * shine;
    }
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), base.alphaF());
}

QImage ECShadedMaterial::sphereMapWithSuggestedSize(const QSize& size, double rotation) const
{
    const int w = std::clamp(size.width(), 1, 2048);
    const int h = std::clamp(size.height(), 1, 2048);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double radians = (std::isfinite(rotation) ? rotation : 0.0) * M_PI / 180.0;
    const double cs = std::cos(radians), sn = std::sin(radians);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Samples at pixel centres, so the map is symmetric: a height of 2 gives v = -0.5 and 0.5.
        const double v = (2.0 * y + 1.0) / h - 1.0;
        for (int x = 0; x < w; ++x) {
            const double u = (2.0 * x + 1.0) / w - 1.0;
            const double rr = u * u + v * v;
            // Outside the disk there is no normal, and the square root below would get a negative
            // number.
            if (rr > 1.0)
                continue;
            // Turning the sphere by rotation shows the normal turned back by it.
            const KTNormalValue n
                = ECShadedMaterialLight::normalizedNormal(u * cs + v * sn, -u * sn + v * cs, std::sqrt(1.0 - rr));
            // The shaded colour has straight alpha, while the image format expects premultiplied
            // pixels.
            line[x] = qPremultiply(shadedColorForNormal(n).rgba());
        }
    }
    return image;
}

void ECShadedMaterial::postShadedMaterialChangedNotification()
{
    NotificationCenter::defaultCenter().post(ECShadedMaterialChangedNotificationName, this);
}

ECShadedMaterial* ECShadedMaterial::copy(QObject* owner) const
{
    auto* material = new ECShadedMaterial(owner);
    material->copyFrom(*this);
    return material;
}

// Replaces the contents but keeps this object and its colour handle, so pointers to them remain
// valid. Lights are duplicated through their archives, leaving the two materials independent.
void ECShadedMaterial::copyFrom(const ECShadedMaterial& other)
{
    if (&other == this)
        return;
    qDeleteAll(m_lights);
    m_lights.clear();
    for (const ECShadedMaterialLight* light : other.m_lights) {
        auto* copy = new ECShadedMaterialLight(this);
        copy->restoreFromArchive(light->archive());
        m_lights.append(copy);
    }
    // Keeps the colour change from posting its own notification, ahead of the single one sent
    // below.
    const QSignalBlocker blocker(m_backgroundColorHandle);
    setBackgroundColor(other.backgroundColor());
    postShadedMaterialChangedNotification();
}

QCborMap ECShadedMaterial::archive() const
{
    QCborArray lights;
    for (const ECShadedMaterialLight* light : m_lights)
        lights.append(light->archive());
    const QColor c = backgroundColor();
    return QCborMap { { QStringLiteral("lights"), lights },
                      { QStringLiteral("background"), QCborArray { c.redF(), c.greenF(), c.blueF(), c.alphaF() } } };
}

// Parses into temporaries first and swaps them in at the end, so a false return leaves the
// material unchanged. An empty list of lights is accepted.
bool ECShadedMaterial::restoreFromArchive(const QCborMap& map)
{
    const QCborValue lightsValue = map.value(QStringLiteral("lights"));
    const QCborArray background = map.value(QStringLiteral("background")).toArray();
    if (!lightsValue.isArray() || background.size() != 4 || lightsValue.toArray().size() > maximumLights)
        return false;
    QList<ECShadedMaterialLight*> restored;
    for (const QCborValue& value : lightsValue.toArray()) {
        // These lights have no parent until the swap, so each failing path has to delete them
        // itself.
        auto* light = new ECShadedMaterialLight(nullptr);
        if (!value.isMap() || !light->restoreFromArchive(value.toMap())) {
            delete light;
            qDeleteAll(restored);
            return false;
        }
        restored.append(light);
    }
    float c[4];
    for (int i = 0; i < 4; ++i) {
        const double v = background.at(i).toDouble(-1);
        // A non-number reads as -1 and fails here. Written as a negated range test, it rejects NaN
        // as well.
        if (!(v >= 0.0 && v <= 1.0)) {
            qDeleteAll(restored);
            return false;
        }
        c[i] = float(v);
    }
    qDeleteAll(m_lights);
    m_lights.clear();
    for (ECShadedMaterialLight* light : restored) {
        light->setShadedMaterial(this);
        m_lights.append(light);
    }
    const QSignalBlocker blocker(m_backgroundColorHandle);
    setBackgroundColor(QColor::fromRgbF(c[0], c[1], c[2], c[3]));
    return true;
}
