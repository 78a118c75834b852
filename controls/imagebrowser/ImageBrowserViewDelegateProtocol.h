// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserItem.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

class ImageBrowserItemView;
class ImageBrowserView;
class QMenu;
class QPainter;

// The client side of an ImageBrowserView. Everything is called on the main thread except
// imageBrowserViewRequestsImageForItem. The browser does not own its delegate; an owner that
// goes away calls the browser's teardown() (or setDelegate(nullptr)) first: once either has
// returned, the old delegate is never called again.
class ImageBrowserViewDelegateProtocol {
public:
    virtual ~ImageBrowserViewDelegateProtocol() = default;

    // Mouse up in an image cell with click count 1 (or 0). The browser changes no selection
    // itself; a client that shows one calls setSelectedItems().
    virtual void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                ImageBrowserItemView* withView)
        = 0;

    // Called on worker threads, several at once: the image for the item, or a null image.
    // Must be thread-safe, must touch no widget and must never wait for the main thread. Use
    // `view` for identity only (and its thread-safe cellSize()).
    virtual QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                        double withBackingScaleFactor)
        = 0;

    // Optional hover animation: a delegate that has frames answers true here; the frames are
    // asked for 0.1 s after the pointer enters a cell. An empty list means no animation.
    virtual bool providesAnimationImages() const { return false; }
    virtual QList<QImage> imageBrowserViewRequestsAnimationImagesForItem(ImageBrowserView* view,
                                                                         const ImageBrowserItemPtr& item,
                                                                         ImageBrowserItemView* inView)
    {
        (void)view, (void)item, (void)inView;
        return {};
    }

    // Mouse up with click count exactly 2 (the click of the first mouse up came before).
    virtual void imageBrowserViewDidDoubleClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                      ImageBrowserItemView* withView)
    {
        (void)view, (void)item, (void)withView;
    }

    // Draws the image of a cell itself; true when done. The painter is in the cell's
    // coordinates (top-left origin); its state is saved and restored around the call.
    virtual bool drawImage(const QImage& image, const ImageBrowserItemPtr& ofItem, QPainter* inContext,
                           const QRectF& inViewBounds, const QRectF& withProposedImageRect, bool isHovered,
                           bool isSelected)
    {
        (void)image, (void)ofItem, (void)inContext, (void)inViewBounds, (void)withProposedImageRect;
        (void)isHovered, (void)isSelected;
        return false;
    }

    // Draws the background of a cell itself, before anything else; true when done.
    virtual bool drawBackgroundOfItem(const ImageBrowserItemPtr& item, QPainter* painter, const QRectF& inBounds,
                                      ImageBrowserView* forImageBrowserView, bool isHovered, bool isSelected)
    {
        (void)item, (void)painter, (void)inBounds, (void)forImageBrowserView, (void)isHovered, (void)isSelected;
        return false;
    }

    // The colour of the rounded cell background in every state; an invalid colour keeps the
    // standard look.
    virtual QColor backgroundColorOfItem(const ImageBrowserItemPtr& item, ImageBrowserView* forImageBrowserView,
                                         bool isHovered, bool isSelected)
    {
        (void)item, (void)forImageBrowserView, (void)isHovered, (void)isSelected;
        return {};
    }

    // A menu to pop up on a right click in an image cell, or nullptr. A menu without a parent
    // passes to the browser, which deletes it once it has closed.
    virtual QMenu* contextualMenuForItem(const ImageBrowserItemPtr& item, ImageBrowserView* forImageBrowserView)
    {
        (void)item, (void)forImageBrowserView;
        return nullptr;
    }
};
