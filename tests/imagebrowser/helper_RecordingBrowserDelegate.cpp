// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingBrowserDelegate.h"

#include <QMenu>

// Answers the browser's requests with solid fills or prepared values and keeps count of what was
// asked. An image request is counted as running, logged under the mutex, then counted as entered,
// and may finally wait at the gate. The log is shared between the worker threads and the test, so
// its readers take the same mutex.
QImage RecordingBrowserDelegate::imageBrowserViewRequestsImageForItem(ImageBrowserView*,
                                                                      const ImageBrowserItemPtr& item,
                                                                      double withBackingScaleFactor)
{
    ++inProgress;
    // Lowers the count on both return paths, and only after any wait at the gate, so a held
    // request still counts as running.
    struct Leave {
        std::atomic<int>& count;
        ~Leave() { --count; }
    } leave { inProgress };
    if (onRequest)
        onRequest();
    const QString identifier = item->identifier();
    {
        QMutexLocker locker(&m_mutex);
        m_requests.append({ identifier, withBackingScaleFactor, currentBatch.load() });
    }
    // Raised after the log entry, so a test that sees the new count also finds the request in
    // requests().
    ++entered;
    if (useGate.load())
        gate.acquire();
    if (nullIdentifiers.contains(identifier))
        return {};
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(imageColor);
    return image;
}

void RecordingBrowserDelegate::imageBrowserViewDidClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr&,
                                                              ImageBrowserItemView*)
{
    ++clicks;
}

void RecordingBrowserDelegate::imageBrowserViewDidDoubleClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr&,
                                                                    ImageBrowserItemView*)
{
    ++doubleClicks;
}

QMenu* RecordingBrowserDelegate::contextualMenuForItem(const ImageBrowserItemPtr& item, ImageBrowserView*)
{
    if (!returnsMenu)
        return nullptr;
    // Has no parent, so whoever receives the menu must dispose of it.
    auto* menu = new QMenu;
    menu->addAction(item->identifier());
    return menu;
}

QList<QImage> RecordingBrowserDelegate::imageBrowserViewRequestsAnimationImagesForItem(ImageBrowserView*,
                                                                                       const ImageBrowserItemPtr&,
                                                                                       ImageBrowserItemView*)
{
    return animationFrames;
}

QList<RecordingBrowserDelegate::Request> RecordingBrowserDelegate::requests() const
{
    QMutexLocker locker(&m_mutex);
    // A copy, so the caller can walk it while workers go on appending.
    return m_requests;
}

int RecordingBrowserDelegate::requestCount(const QString& identifier) const
{
    QMutexLocker locker(&m_mutex);
    int count = 0;
    for (const Request& request : m_requests)
        count += request.identifier == identifier ? 1 : 0;
    return count;
}
