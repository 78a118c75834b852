// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserGroupItem.h"

// Reads and writes a header row's settings under the mutex inherited from the base item. That
// mutex is not recursive, so an accessor must not call another while it holds the lock; the row
// height is therefore worked out from useLargeFont without locking first. Setters only store the
// value and start no repaint or relayout.
QString ImageBrowserGroupItem::groupTitle() const
{
    QMutexLocker locker(&m_mutex);
    return m_groupTitle;
}

void ImageBrowserGroupItem::setGroupTitle(const QString& title)
{
    QMutexLocker locker(&m_mutex);
    m_groupTitle = title;
}

bool ImageBrowserGroupItem::drawsBackground() const
{
    QMutexLocker locker(&m_mutex);
    return m_drawsBackground;
}

void ImageBrowserGroupItem::setDrawsBackground(bool draws)
{
    QMutexLocker locker(&m_mutex);
    m_drawsBackground = draws;
}

bool ImageBrowserGroupItem::useLargeFont() const
{
    QMutexLocker locker(&m_mutex);
    return m_useLargeFont;
}

void ImageBrowserGroupItem::setUseLargeFont(bool large)
{
    QMutexLocker locker(&m_mutex);
    m_useLargeFont = large;
}

bool ImageBrowserGroupItem::useBoldFont() const
{
    QMutexLocker locker(&m_mutex);
    return m_useBoldFont;
}

void ImageBrowserGroupItem::setUseBoldFont(bool bold)
{
    QMutexLocker locker(&m_mutex);
    m_useBoldFont = bold;
}

qint64 ImageBrowserGroupItem::textAlignment() const
{
    QMutexLocker locker(&m_mutex);
    return m_textAlignment;
}

void ImageBrowserGroupItem::setTextAlignment(qint64 alignment)
{
    QMutexLocker locker(&m_mutex);
    m_textAlignment = alignment;
}
