// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFreeformGradientGeometry.h"

#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientPoint.h"
#include "core/model/ECAttachStep.h"
#include "core/model/ECPropertyUndo.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

// Keeps an ordered list of colour points and passes edits upwards: a point calls pointDidChange,
// which emits valueChanged and then tells the gradient. Adding and removing run through
// attachPoint and detachPoint, and the undo callbacks call the same two, so undo and redo notify
// just as the first edit did. The gradient is looked up through the QObject parent; without one,
// edits still work but a null undo stack is passed and nobody above is told. An out-of-range type
// is clamped to point or line.
ECFreeformGradientGeometry::ECFreeformGradientGeometry(int type, QObject* owner)
    : QObject(owner)
    , m_type(std::clamp(type, 0, 1))
{
}

ECFreeformGradientGeometry::~ECFreeformGradientGeometry() = default;

ECFreeformGradient* ECFreeformGradientGeometry::gradient() const { return qobject_cast<ECFreeformGradient*>(parent()); }

void ECFreeformGradientGeometry::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    ECFreeformGradient* owner = gradient();
    // The early return lets only a real flip through, so the old value is simply the opposite of
    // the new one.
    ECPropertyUndo::record(owner ? owner->undoManager() : nullptr, this, QStringLiteral("enabled"), !enabled, enabled);
    emit valueChanged(QStringLiteral("enabled"));
    if (owner)
        owner->geometryDidChange();
}

void ECFreeformGradientGeometry::pointDidChange()
{
    emit valueChanged(QStringLiteral("subGeometries"));
    if (ECFreeformGradient* owner = gradient())
        owner->geometryDidChange();
}

void ECFreeformGradientGeometry::attachPoint(ECFreeformGradientPoint* point, int index)
{
    point->setParent(this);
    // An index beyond the list appends: with two points, index 5 becomes 2.
    m_points.insert(std::clamp<qsizetype>(index, 0, m_points.size()), point);
    pointDidChange();
}

void ECFreeformGradientGeometry::detachPoint(ECFreeformGradientPoint* point)
{
    if (!m_points.removeOne(point))
        return;
    // Without a parent the point no longer dies with this geometry, so an undo callback can attach
    // it again.
    point->setParent(nullptr);
    pointDidChange();
}

ECFreeformGradientPoint* ECFreeformGradientGeometry::addSubGeometry(const QPointF& position, const QColor& color)
{
    auto* point = new ECFreeformGradientPoint(nullptr);
    // Set while the point has no parent, so neither setter reaches the gradient's undo stack or
    // notifies it. A non-finite position is refused and leaves the point at its default.
    point->setPosition(position);
    point->setColor(color);
    const int index = int(m_points.size());
    attachPoint(point, index);
    ECFreeformGradient* owner = gradient();
    // An undo step may outlive this geometry; the QPointer then turns null and the callbacks do
    // nothing.
    QPointer<ECFreeformGradientGeometry> self = this;
    ECAttachStep::record(
        owner ? owner->undoManager() : nullptr, point, tr("Add Gradient Point"),
        [self, point] {
            if (self)
                self->detachPoint(point);
        },
        [self, point, index] {
            if (self)
                self->attachPoint(point, index);
        });
    return point;
}

void ECFreeformGradientGeometry::removeSubGeometry(ECFreeformGradientPoint* point)
{
    const int index = int(m_points.indexOf(point));
    if (index < 0)
        return;
    ECFreeformGradient* owner = gradient();
    // Inside a gradient the last point is not detached, so the geometry leaves whole, with its
    // point still in it.
    if (m_points.size() == 1 && owner) {
        owner->removeGeometry(this);
        return;
    }
    detachPoint(point);
    QPointer<ECFreeformGradientGeometry> self = this;
    ECAttachStep::record(
        owner ? owner->undoManager() : nullptr, point, tr("Remove Gradient Point"),
        [self, point, index] {
            if (self)
                self->attachPoint(point, index);
        },
        [self, point] {
            if (self)
                self->detachPoint(point);
        });
}

QString ECFreeformGradientGeometry::title() const
{
    ECFreeformGradient* owner = gradient();
    const int index
        = owner ? int(owner->gradientGeometries().indexOf(const_cast<ECFreeformGradientGeometry*>(this))) : 0;
    return localized(m_type == LineGeometry ? QStringLiteral("_ECFreeformGradient_LineTitle")
                                            : QStringLiteral("_ECFreeformGradient_PointTitle"))
        .arg(index + 1);
}

QImage ECFreeformGradientGeometry::iconPlatformImage() const
{
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_points.isEmpty())
        return icon;
    if (m_type == PointGeometry || m_points.size() == 1) {
        painter.setPen(QPen(QColor(0, 0, 0, 140), 1.5));
        painter.setBrush(m_points.first()->color());
        painter.drawEllipse(QRectF(5, 5, 22, 22));
        return icon;
    }
    // The line's points spread across the icon, each segment blending its two colours.
    const int n = int(m_points.size());
    // Spacing follows list order, not the points' real positions: three points land at x 5, 16 and
    // 27. The single-point case has returned above, so n - 1 is at least 1.
    auto at = [n](int i) { return QPointF(5 + 22.0 * i / (n - 1), 16); };
    for (int i = 1; i < n; ++i) {
        QLinearGradient blend(at(i - 1), at(i));
        blend.setColorAt(0, m_points.at(i - 1)->color());
        blend.setColorAt(1, m_points.at(i)->color());
        painter.setPen(QPen(QBrush(blend), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at(i - 1), at(i));
    }
    // The dots come after all segments so that they cover the joints.
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
    for (int i = 0; i < n; ++i) {
        painter.setBrush(m_points.at(i)->color());
        painter.drawEllipse(at(i), 3.5, 3.5);
    }
    return icon;
}
