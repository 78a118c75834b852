// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECColor.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECPropertyUndo.h"
#include "core/support/ECUndo.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QUuid>

#include <cmath>
#include <cstring>

namespace {

float clamp01(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

// A random (version 4) identifier from the process's seeded generator. Every colour gets one
// when it is made, most only to have it replaced as a document is read: asking the system's
// generator each time was a noticeable part of reading a large document.
ECIdentifier newIdentifier()
{
    quint64 words[2];
    QRandomGenerator::global()->fillRange(words);
    uchar bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    bytes[6] = uchar((bytes[6] & 0x0f) | 0x40);
    bytes[8] = uchar((bytes[8] & 0x3f) | 0x80);
    return ECIdentifier::fromUuid(
        QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes), sizeof bytes)));
}

} // namespace

// Up to this many handles a colour keeps them in a plain list.
constexpr qsizetype handlesListedPlainly = 16;

ECColor::ECColor(ECColorsContainer* container)
    : m_uniqueIdentifier(newIdentifier())
    , m_container(container)
{
}

ECColor::~ECColor()
{
    for (const HandleEntry& entry : std::as_const(m_handles)) {
        if (isCurrent(entry) && entry.handle->m_color == this)
            entry.handle->m_color = nullptr;
    }
}

bool ECColor::isCurrent(const HandleEntry& entry) const
{
    if (!m_indexed)
        return true;
    const auto known = m_handleIndex.constFind(entry.handle);
    return known != m_handleIndex.constEnd() && known.value() == entry.serial;
}

QUndoStack* ECColor::undoManager() const { return m_container ? m_container->undoManager() : nullptr; }

void ECColor::setComponentsRaw(float r, float g, float b, float a)
{
    const ECColorsContainer::ComponentsKey old
        = m_container ? ECColorsContainer::componentsKeyOf(this) : ECColorsContainer::ComponentsKey();
    m_r = clamp01(r);
    m_g = clamp01(g);
    m_b = clamp01(b);
    m_a = clamp01(a);
    if (m_container)
        m_container->colorComponentsDidChange(this, old);
}

void ECColor::setR(float r, float g, float b, float a, ECColorHandle* fromColorHandle)
{
    setComponentsThrough(r, g, b, a, fromColorHandle ? fromColorHandle->slot() : nullptr);
}

void ECColor::setComponentsThrough(float r, float g, float b, float a, ECColorSlot* use)
{
    const float nr = clamp01(r), ng = clamp01(g), nb = clamp01(b), na = clamp01(a);
    if (nr == m_r && ng == m_g && nb == m_b && na == m_a)
        return;
    // An edit made through one handle (picker wheel, sliders, swatches) is about that use only:
    // a generated colour that other handles share is left to them and the handle gets a colour
    // of its own, in the same undo step. A user-created colour is a document colour on purpose
    // and changes for every user, as do writes naming no handle (the colours list's chooser).
    if (use && use->color() == this && !m_isUserCreated && m_container && use->colorsContainer() == m_container
        && m_container->colors().contains(this) && ECColorsContainer::usageCount(this) > 1) {
        auto* own = new ECColor(m_container);
        own->setComponentsRaw(nr, ng, nb, na);
        m_container->addColor(own);
        use->setColor(own);
        return;
    }
    const float or_ = m_r, og = m_g, ob = m_b, oa = m_a;
    setComponentsRaw(nr, ng, nb, na);
    // Only a recorded step guards the colour: a guard stays with the colour for good, and a
    // colour read from a file records nothing.
    if (QUndoStack* stack = undoManager(); ECUndo::isRecording(stack)) {
        QPointer<ECColor> self = this;
        ECUndo::record(
            stack, tr("Change Color"),
            [self, or_, og, ob, oa] {
                if (self) {
                    self->setComponentsRaw(or_, og, ob, oa);
                    self->announceComponents();
                }
            },
            [self, nr, ng, nb, na] {
                if (self) {
                    self->setComponentsRaw(nr, ng, nb, na);
                    self->announceComponents();
                }
            });
    }
    announceComponents();
}

void ECColor::announceComponents()
{
    // Made once: a document being read sets the components of thousands of colours.
    static const QStringList keys { QStringLiteral("r"),
                                    QStringLiteral("g"),
                                    QStringLiteral("b"),
                                    QStringLiteral("a"),
                                    QStringLiteral("colorHash"),
                                    QStringLiteral("isOpaque"),
                                    QStringLiteral("generatedColorDescription") };
    for (const QString& key : keys)
        emit valueChanged(key);
    const QList<ECColorSlot*> slotList = colorSlots();
    for (ECColorSlot* slot : slotList)
        slot->colorDidChange();
    for (ECBaseObject* object : findReferencingBaseObjectsOfColor())
        object->didChangeValue(QStringLiteral("colors"));
}

void ECColor::setIsUserCreated(bool flag)
{
    if (flag == m_isUserCreated)
        return;
    m_isUserCreated = flag;
    ECPropertyUndo::record(undoManager(), this, QStringLiteral("isUserCreated"), !flag, flag);
    emit valueChanged(QStringLiteral("isUserCreated"));
    if (m_container)
        m_container->announceColorsChanged();
}

void ECColor::setUserColorDescription(const QString& text)
{
    if (text == m_userColorDescription)
        return;
    const QString old = m_userColorDescription;
    m_userColorDescription = text;
    ECPropertyUndo::record(undoManager(), this, QStringLiteral("userColorDescription"), old, text,
                           QStringLiteral("userColorDescription:") + m_uniqueIdentifier.toString());
    emit valueChanged(QStringLiteral("userColorDescription"));
    for (ECColorSlot* slot : colorSlots()) {
        if (ECColorHandle* handle = slot->existingHandle())
            emit handle->valueChanged(QStringLiteral("userColorDescription"));
    }
}

QString ECColor::generatedColorDescription() const
{
    float h, s, l, alpha;
    QColor::fromRgbF(m_r, m_g, m_b, m_a).getHslF(&h, &s, &l, &alpha);
    QString name;
    if (s < 0.12f || h < 0) {
        name = l < 0.08f ? tr("Black")
            : l > 0.92f  ? tr("White")
            : l < 0.4f   ? tr("Dark Grey")
            : l > 0.7f   ? tr("Light Grey")
                         : tr("Grey");
    } else {
        static const char* hues[] = { "Red",   "Orange", "Yellow", "Lime",   "Green",   "Mint", "Cyan",
                                      "Azure", "Blue",   "Violet", "Purple", "Magenta", "Red" };
        const int index = int(std::lround(h * 12.0f)) % 13;
        name = tr(hues[index]);
        if (l < 0.3f)
            name = tr("Dark %1").arg(name);
        else if (l > 0.75f)
            name = tr("Light %1").arg(name);
    }
    if (m_a < 1.0f)
        name += tr(" (%1% opaque)").arg(int(std::lround(m_a * 100)));
    return name;
}

QString ECColor::colorHash() const
{
    return QStringLiteral("%1,%2,%3,%4").arg(double(m_r)).arg(double(m_g)).arg(double(m_b)).arg(double(m_a));
}

QList<ECColorSlot*> ECColor::colorSlots() const
{
    QList<ECColorSlot*> found;
    for (const HandleEntry& entry : m_handles) {
        // Entries not yet swept name slots that left.
        if (isCurrent(entry))
            found.append(entry.handle);
    }
    return found;
}

QList<ECColorHandle*> ECColor::colorHandles() const
{
    QList<ECColorHandle*> handles;
    for (ECColorSlot* slot : colorSlots())
        handles.append(slot->handle());
    return handles;
}

QSet<ECBaseObject*> ECColor::findReferencingBaseObjectsOfColor() const
{
    QSet<ECBaseObject*> objects;
    for (ECColorSlot* slot : colorSlots()) {
        for (QObject* p = slot->owner(); p; p = p->parent()) {
            if (auto* object = qobject_cast<ECBaseObject*>(p)) {
                objects.insert(object);
                break;
            }
        }
    }
    return objects;
}

ECColor* ECColor::copy() const
{
    auto* color = new ECColor(nullptr);
    color->m_uniqueIdentifier = m_uniqueIdentifier;
    color->setComponentsRaw(m_r, m_g, m_b, m_a);
    color->m_isUserCreated = m_isUserCreated;
    color->m_userColorDescription = m_userColorDescription;
    return color;
}

QColor ECColor::platformColor() const { return QColor::fromRgbF(m_r, m_g, m_b, m_a); }

QColor ECColor::opaquePlatformColor() const { return QColor::fromRgbF(m_r, m_g, m_b, 1.0f); }

void ECColor::setFromPlatformColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    setR(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

bool ECColor::hasSameComponents(const ECColor* other) const
{
    return other && other->m_r == m_r && other->m_g == m_g && other->m_b == m_b && other->m_a == m_a;
}

void ECColor::drawColorIndicatorOfColor(const ECColor* color, QPainter* painter, const QRectF& frame,
                                        bool withDarkerBorder, bool drawDescription)
{
    if (!painter || frame.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF inner = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    if (!color) {
        // Empty look: a diagonal stroke through a light box.
        painter->fillRect(inner, QColor(240, 240, 240));
        painter->setPen(QPen(QColor(200, 40, 40), 1));
        painter->drawLine(inner.bottomLeft(), inner.topRight());
    } else {
        if (color->a() < 1.0f) {
            const double cell = 4;
            painter->save();
            painter->setClipRect(inner);
            for (double y = inner.top(); y < inner.bottom(); y += cell) {
                for (double x = inner.left(); x < inner.right(); x += cell) {
                    const bool dark = (int((x - inner.left()) / cell) + int((y - inner.top()) / cell)) % 2;
                    painter->fillRect(QRectF(x, y, cell, cell), dark ? QColor(204, 204, 204) : Qt::white);
                }
            }
            painter->restore();
        }
        painter->fillRect(inner, color->platformColor());
        if (drawDescription && !color->userColorDescription().isEmpty()) {
            const QColor opaque = color->opaquePlatformColor();
            painter->setPen(opaque.lightnessF() > 0.55 ? Qt::black : Qt::white);
            painter->drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(color->userColorDescription(), Qt::ElideRight,
                                                                int(inner.width()) - 4));
        }
    }
    const QColor border = withDarkerBorder ? QColor(0, 0, 0, 110) : QColor(0, 0, 0, 50);
    painter->setPen(QPen(border, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(inner);
    painter->restore();
}

void ECColor::registerHandle(ECColorSlot* handle)
{
    if (!m_indexed) {
        // Most colours serve a few handles: a short list is walked and no set is kept, which
        // would cost a drawing of many colours about a kilobyte per handle.
        for (const HandleEntry& entry : std::as_const(m_handles)) {
            if (entry.handle == handle)
                return;
        }
        m_handles.append({ handle, m_nextSerial++ });
        if (m_handles.size() > handlesListedPlainly) {
            m_indexed = true;
            for (const HandleEntry& entry : std::as_const(m_handles))
                m_handleIndex.insert(entry.handle, entry.serial);
        }
        emit valueChanged(QStringLiteral("colorHandles"));
        return;
    }
    // Looked up in a set: a colour shared by many objects registers each in constant time.
    if (m_handleIndex.contains(handle))
        return;
    const quint64 serial = m_nextSerial++;
    m_handleIndex.insert(handle, serial);
    m_handles.append({ handle, serial });
    sweepHandles();
    emit valueChanged(QStringLiteral("colorHandles"));
}

void ECColor::unregisterHandle(ECColorSlot* handle)
{
    if (!m_indexed)
        m_handles.removeIf([handle](const HandleEntry& entry) { return entry.handle == handle; });
    else {
        m_handleIndex.remove(handle);
        sweepHandles();
    }
    emit valueChanged(QStringLiteral("colorHandles"));
}

void ECColor::sweepHandles()
{
    // Entries of handles that are gone or unregistered are swept once they could make up
    // half the list: constant time per registration, however many objects share the colour.
    if (m_handles.size() <= 2 * m_handleIndex.size() + 16)
        return;
    m_handles.removeIf([this](const HandleEntry& entry) { return !isCurrent(entry); });
}

ECColorsContainer* ECColor::colorsContainer() const { return m_container.data(); }

void ECColor::setUniqueIdentifier(const QString& identifier)
{
    ECIdentifier value(identifier);
    if (value == m_uniqueIdentifier)
        return;
    const ECIdentifier old = m_uniqueIdentifier;
    m_uniqueIdentifier = std::move(value);
    if (m_container)
        m_container->colorIdentifierDidChange(this, old);
    ECPropertyUndo::record(undoManager(), this, QStringLiteral("uniqueIdentifier"), old.toString(), identifier);
    emit valueChanged(QStringLiteral("uniqueIdentifier"));
}
