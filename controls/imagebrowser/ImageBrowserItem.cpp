// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserItem.h"

// Stores the image and the name under the inherited mutex. Copies of a QImage share their pixels
// until one is changed, so handing an image out holds the lock only briefly.
QImage ImageBrowserItem::imageRef() const
{
    QMutexLocker locker(&m_mutex);
    return m_image;
}

void ImageBrowserItem::setImageRef(const QImage& image)
{
    QImage old;
    {
        QMutexLocker locker(&m_mutex);
        old = std::exchange(m_image, image);
    }
    // The old image is released outside the lock.
}

bool ImageBrowserItem::hasImage() const
{
    QMutexLocker locker(&m_mutex);
    return !m_image.isNull();
}

QString ImageBrowserItem::displayName() const
{
    QMutexLocker locker(&m_mutex);
    return m_displayName;
}

void ImageBrowserItem::setDisplayName(const QString& name)
{
    QMutexLocker locker(&m_mutex);
    m_displayName = name;
}
