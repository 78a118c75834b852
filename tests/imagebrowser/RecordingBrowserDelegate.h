// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

// A thread-safe delegate that records every request. Images are solid colour fills; items
// listed in nullIdentifiers get no image. With a gate, every request waits until released.
class RecordingBrowserDelegate : public ImageBrowserViewDelegateProtocol {
public:
    struct Request {
        QString identifier;
        double scale = 0;
        int batch = -1;
    };

    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    void imageBrowserViewDidDoubleClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                              ImageBrowserItemView* withView) override;
    QMenu* contextualMenuForItem(const ImageBrowserItemPtr& item, ImageBrowserView* forImageBrowserView) override;
    bool providesAnimationImages() const override { return hasAnimation; }
    QList<QImage> imageBrowserViewRequestsAnimationImagesForItem(ImageBrowserView* view,
                                                                 const ImageBrowserItemPtr& item,
                                                                 ImageBrowserItemView* inView) override;

    QList<Request> requests() const;
    int requestCount(const QString& identifier) const;

    // Requests wait on this while useGate is set; entered counts requests that started.
    std::atomic<bool> useGate { false };
    QSemaphore gate;
    std::atomic<int> entered { 0 };
    // Requests running right now.
    std::atomic<int> inProgress { 0 };
    // Batches are counted by the test (imagesApplied), so a request knows its batch.
    std::atomic<int> currentBatch { 0 };
    // Called at the start of every request, on the worker thread.
    std::function<void()> onRequest;

    QSet<QString> nullIdentifiers;
    QColor imageColor { 200, 30, 30 };
    QSize imageSize { 100, 50 };

    int clicks = 0;
    int doubleClicks = 0;
    bool hasAnimation = false;
    QList<QImage> animationFrames;
    bool returnsMenu = false;

private:
    mutable QMutex m_mutex;
    QList<Request> m_requests;
};
