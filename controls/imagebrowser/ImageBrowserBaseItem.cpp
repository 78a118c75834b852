// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserBaseItem.h"

#include <QMetaType>
#include <QObject>

// Guards an item's fields with the one mutex it holds, so worker threads and the GUI thread can
// read and write them. Getters return copies taken under the lock, which later writes leave
// unchanged. Two calls in a row are not one atomic step. The static comparison takes no lock, as
// it works on the caller's own values.
ImageBrowserBaseItem::~ImageBrowserBaseItem() = default;

QString ImageBrowserBaseItem::identifier() const
{
    QMutexLocker locker(&m_mutex);
    return m_identifier;
}

void ImageBrowserBaseItem::setIdentifier(const QString& identifier)
{
    QMutexLocker locker(&m_mutex);
    m_identifier = identifier;
}

QVariant ImageBrowserBaseItem::representedObject() const
{
    QMutexLocker locker(&m_mutex);
    return m_representedObject;
}

void ImageBrowserBaseItem::setRepresentedObject(const QVariant& object)
{
    QMutexLocker locker(&m_mutex);
    m_representedObject = object;
}

QVariant ImageBrowserBaseItem::userInfo() const
{
    QMutexLocker locker(&m_mutex);
    return m_userInfo;
}

void ImageBrowserBaseItem::setUserInfo(const QVariant& userInfo)
{
    QMutexLocker locker(&m_mutex);
    m_userInfo = userInfo;
}

bool ImageBrowserBaseItem::isSameObject(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    const bool aIsObject = a.metaType().flags().testFlag(QMetaType::PointerToQObject);
    const bool bIsObject = b.metaType().flags().testFlag(QMetaType::PointerToQObject);
    // Both sides are read as QObject pointers, so variants of different pointer types still match
    // when they hold one object.
    if (aIsObject || bIsObject)
        return aIsObject && bIsObject && a.value<QObject*>() == b.value<QObject*>();
    // Shared pointers compare by the object they hold, plain values by value.
    return a == b;
}
