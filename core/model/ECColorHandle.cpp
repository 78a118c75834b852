// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECColorHandle.h"

#include "core/model/ECColor.h"
#include "core/model/ECColorHandleDelegate.h"
#include "core/model/ECColorsContainer.h"
#include "core/support/ECUndo.h"

ECColorHandle::ECColorHandle(ECColorsContainer* container, ECColorHandleDelegate* delegate, QObject* owner)
    : QObject(owner)
    , m_container(container)
    , m_delegate(delegate)
{
    if (container) {
        pointAtRaw(container->colorMatchingOrAdding(0, 0, 0, 1));
    } else {
        m_ownedColor = new ECColor(nullptr);
        m_ownedColor->setParent(this);
        pointAtRaw(m_ownedColor);
    }
}

ECColorHandle::~ECColorHandle()
{
    if (m_color)
        m_color->unregisterHandle(this);
}

QUndoStack* ECColorHandle::undoManager() const
{
    if (m_container && m_container->undoManager())
        return m_container->undoManager();
    return m_latestUndoManager.data();
}

void ECColorHandle::pointAtRaw(ECColor* color)
{
    if (m_color == color)
        return;
    if (m_color)
        m_color->unregisterHandle(this);
    m_color = color;
    if (color)
        color->registerHandle(this);
    colorDidChange();
}

void ECColorHandle::colorDidChange()
{
    emit valueChanged(QStringLiteral("color"));
    emit valueChanged(QStringLiteral("colorString"));
    if (m_delegate)
        m_delegate->colorInColorHandleDidChange(this);
}

void ECColorHandle::setColor(ECColor* color)
{
    if (!color || color == m_color)
        return;
    ECColor* target = color;
    if (m_container) {
        if (color->colorsContainer() != m_container) {
            target = m_container->colorMatchingOrAdding(color->r(), color->g(), color->b(), color->a());
        }
    } else {
        // A free handle keeps its own copy.
        ECColor* copy = color->copy();
        copy->setParent(this);
        ECColor* oldOwned = m_ownedColor;
        m_ownedColor = copy;
        target = copy;
        pointAtRaw(target);
        // The handle no longer points at it and nothing else may: deleted now, not queued
        // (a queued delete per handle makes every later thread move scan the event queue).
        delete oldOwned;
        return;
    }
    if (target == m_color)
        return;
    QPointer<ECColor> old = m_color;
    QPointer<ECColor> next = target;
    pointAtRaw(target);
    QPointer<ECColorHandle> self = this;
    ECUndo::record(
        undoManager(), tr("Change Color"),
        [self, old] {
            if (self && old)
                self->pointAtRaw(old);
        },
        [self, next] {
            if (self && next)
                self->pointAtRaw(next);
        });
}

QString ECColorHandle::colorString() const
{
    if (!m_color)
        return {};
    const QColor c = m_color->platformColor();
    return QStringLiteral("#%1%2%3%4")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.alpha(), 2, 16, QLatin1Char('0'));
}

void ECColorHandle::setColorString(const QString& text)
{
    QString value = text.trimmed();
    if (!value.startsWith(QLatin1Char('#')))
        value.prepend(QLatin1Char('#'));
    if (!m_color || (value.size() != 7 && value.size() != 9))
        return;
    bool ok = false;
    const uint rgb = value.mid(1, 6).toUInt(&ok, 16);
    if (!ok)
        return;
    uint alpha = 255;
    if (value.size() == 9) {
        alpha = value.mid(7, 2).toUInt(&ok, 16);
        if (!ok)
            return;
    }
    m_color->setR(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha / 255.0f,
                  this);
}

QString ECColorHandle::userColorDescription() const { return m_color ? m_color->userColorDescription() : QString(); }

void ECColorHandle::setUserColorDescription(const QString& text)
{
    if (m_color)
        m_color->setUserColorDescription(text);
}

void ECColorHandle::setColorsContainer(ECColorsContainer* container)
{
    if (container == m_container)
        return;
    const float r = m_color ? m_color->r() : 0, g = m_color ? m_color->g() : 0, b = m_color ? m_color->b() : 0,
                a = m_color ? m_color->a() : 1;
    m_container = container;
    if (container) {
        ECColor* oldOwned = m_ownedColor;
        m_ownedColor = nullptr;
        pointAtRaw(container->colorMatchingOrAdding(r, g, b, a));
        dropOwnedColor(oldOwned);
    } else {
        auto* copy = new ECColor(nullptr);
        copy->setParent(this);
        copy->setComponentsRaw(r, g, b, a);
        m_ownedColor = copy;
        pointAtRaw(copy);
    }
    emit valueChanged(QStringLiteral("colorsContainer"));
}

void ECColorHandle::attachToContainerColorRaw(ECColor* color)
{
    if (!color || !color->colorsContainer())
        return;
    const bool containerChanged = color->colorsContainer() != m_container;
    m_container = color->colorsContainer();
    ECColor* oldOwned = m_ownedColor;
    m_ownedColor = nullptr;
    pointAtRaw(color);
    dropOwnedColor(oldOwned);
    if (containerChanged)
        emit valueChanged(QStringLiteral("colorsContainer"));
}

void ECColorHandle::dropOwnedColor(ECColor* owned)
{
    delete owned;
    // The owned colour was the handle's only child; the emptied list of children would stay
    // allocated, once per handle of every path read from a file.
    if (d_ptr->children.isEmpty())
        d_ptr->children = QObjectList();
}

ECColorsContainer* ECColorHandle::colorsContainer() const { return m_container.data(); }

ECColor* ECColorHandle::color() const { return m_color; }
